#include "plugin/PluginStateBlock.h"

namespace bh::PluginStateBlock {

namespace {
constexpr int magic = 0x21324356; // "VC2!" read little-endian
}

void write(const juce::ValueTree& state, juce::MemoryBlock& dest)
{
    const auto xml = state.createXml();
    const auto text = xml != nullptr
                          ? xml->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader())
                          : juce::String();
    const auto bytes = text.toRawUTF8();
    const auto n = text.getNumBytesAsUTF8();

    dest.setSize(n + 9);
    auto* out = static_cast<char*>(dest.getData());
    const juce::uint32 header[2] = {juce::ByteOrder::swapIfBigEndian(static_cast<juce::uint32>(magic)),
                                    juce::ByteOrder::swapIfBigEndian(static_cast<juce::uint32>(n))};
    std::memcpy(out, header, sizeof header);
    std::memcpy(out + 8, bytes, n);
    out[8 + n] = 0;
}

std::unique_ptr<juce::XmlElement> read(const void* data, int size)
{
    if (data == nullptr || size <= 8)
        return nullptr;
    const auto* in = static_cast<const char*>(data);
    if (static_cast<int>(juce::ByteOrder::littleEndianInt(in)) != magic)
        return nullptr;
    const auto n = static_cast<int>(juce::ByteOrder::littleEndianInt(in + 4));
    if (n <= 0)
        return nullptr;
    // Text that is not valid UTF-8 is garbage: never hand it to the decoder, which trusts its input.
    const int length = std::min(size - 8, n);
    if (!juce::CharPointer_UTF8::isValidString(in + 8, length))
        return nullptr;
    return juce::parseXML(juce::String::fromUTF8(in + 8, length));
}

} // namespace bh::PluginStateBlock
