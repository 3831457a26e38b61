#include "plugin/PluginStateBlock.h"

#include "plugin/FlatXmlReader.h"

#include <charconv>
#include <cstring>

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

juce::ValueTree read(const void* data, int size)
{
    if (data == nullptr || size <= 8)
        return {};
    const auto* in = static_cast<const char*>(data);
    if (static_cast<int>(juce::ByteOrder::littleEndianInt(in)) != magic)
        return {};
    const auto n = static_cast<int>(juce::ByteOrder::littleEndianInt(in + 4));
    const int available = std::min(size - 8, n);
    if (available <= 0 || available > maxTextBytes)
        return {};
    return FlatXmlReader::read(in + 8, strnlen(in + 8, size_t(available)), rootType);
}

std::optional<double> readNumber(const juce::String& text)
{
    const auto trimmed = text.trim();
    const char* begin = trimmed.toRawUTF8();
    const char* const end = begin + trimmed.getNumBytesAsUTF8();
    // from_chars would take "inf", "nan" and hexadecimal digits: check the form first.
    const char* at = begin;
    const auto digits = [&] {
        const char* start = at;
        while (at != end && *at >= '0' && *at <= '9')
            ++at;
        return at - start;
    };
    if (at != end && (*at == '+' || *at == '-'))
        ++at;
    auto mantissa = digits();
    if (at != end && *at == '.') {
        ++at;
        mantissa += digits();
    }
    if (mantissa == 0)
        return std::nullopt;
    if (at != end && (*at == 'e' || *at == 'E')) {
        ++at;
        if (at != end && (*at == '+' || *at == '-'))
            ++at;
        if (digits() == 0)
            return std::nullopt;
    }
    if (at != end)
        return std::nullopt;
    if (*begin == '+') // which from_chars does not take
        ++begin;
    double value = 0.0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (stop != end || error != std::errc()) // out of range included
        return std::nullopt;
    return value;
}

} // namespace bh::PluginStateBlock
