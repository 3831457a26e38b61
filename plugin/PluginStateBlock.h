#pragma once
// The saved state as the host stores it: "VC2!", a 32-bit byte count, the state tree as one line of XML
// without a declaration, and a zero byte.
#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace bh::PluginStateBlock {

inline constexpr const char* rootType = "QuillStormID";
// The most XML text a block may hold; what the plug-in writes is well under a kilobyte.
inline constexpr int maxTextBytes = 1 << 20;

// Replaces dest's content with the block for a state tree, leaving out what read would refuse once
// written (escaping can make the text longer than the one it was read from): attributes beyond the limit,
// then children from the end while there are too many or the text is too long, then every other
// attribute. The first `kept` children, the parameters, stay with their "id" and "value".
void write(const juce::ValueTree& state, juce::MemoryBlock& dest, int kept = 0);

// The state tree of a block, of type rootType, with its attributes as text; an invalid tree when the
// block is too short, has another magic, holds no text, more than maxTextBytes of it, or text that is not
// the flat XML of a state tree (see FlatXmlReader) with a root of that name in any ASCII letter case. A count
// larger than the bytes that follow is read up to the block's end; the text ends at its first zero byte.
juce::ValueTree read(const void* data, int size);

// A stored number: decimal, with optional sign, fraction and exponent, and ASCII white space around it;
// read the same in every locale. Nothing for any other text or for a number beyond the range of double.
std::optional<double> readNumber(const juce::String& text);

} // namespace bh::PluginStateBlock
