#pragma once
// The saved state as the host stores it: "VC2!", a 32-bit byte count, the state tree as one line of XML
// without a declaration, and a zero byte.
#include <juce_audio_processors/juce_audio_processors.h>

namespace bh::PluginStateBlock {

inline constexpr const char* rootType = "QuillStormID";

// Replaces dest's content with the block for a state tree.
void write(const juce::ValueTree& state, juce::MemoryBlock& dest);

// The root element of a block, or null when the block is too short, has another magic, holds no text or
// text that is not XML. A count larger than the bytes that follow is read up to the block's end.
std::unique_ptr<juce::XmlElement> read(const void* data, int size);

// Whether a processor restores a block with this root element (null: no block): its name is rootType,
// compared without regard to case.
inline bool accepted(const juce::XmlElement* root)
{
    return root != nullptr && root->getTagName().equalsIgnoreCase(rootType);
}

} // namespace bh::PluginStateBlock
