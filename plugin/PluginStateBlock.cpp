#include "plugin/PluginStateBlock.h"

#include "plugin/FlatXmlReader.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

namespace bh::PluginStateBlock {

namespace {
constexpr int magic = 0x21324356; // "VC2!" read little-endian

juce::String textOf(const juce::ValueTree& tree)
{
    const auto xml = tree.createXml();
    return xml != nullptr ? xml->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader()) : juce::String();
}

bool isParameterAttribute(const juce::Identifier& name) { return name == juce::Identifier("id") || name == juce::Identifier("value"); }

// Removes element's attributes from the last one on, sparing a parameter's own, until at most `limit` remain.
void dropAttributes(juce::ValueTree element, bool parameter, int limit)
{
    for (int i = element.getNumProperties(); --i >= 0 && element.getNumProperties() > limit;)
        if (const auto name = element.getPropertyName(i); !parameter || !isParameterAttribute(name))
            element.removeProperty(name, nullptr);
}

bool withinCounts(const juce::ValueTree& state)
{
    if (state.getNumChildren() > FlatXmlReader::maxChildren || state.getNumProperties() > FlatXmlReader::maxAttributes)
        return false;
    return std::all_of(state.begin(), state.end(),
                       [](const juce::ValueTree& c) { return c.getNumProperties() <= FlatXmlReader::maxAttributes; });
}

// The text of a copy of state cut down until read accepts it.
juce::String fittedText(const juce::ValueTree& state, int kept)
{
    auto tree = state.createCopy();
    dropAttributes(tree, false, FlatXmlReader::maxAttributes);
    for (int i = 0; i < tree.getNumChildren(); ++i)
        dropAttributes(tree.getChild(i), i < kept, FlatXmlReader::maxAttributes);
    while (tree.getNumChildren() > std::max(kept, FlatXmlReader::maxChildren))
        tree.removeChild(tree.getNumChildren() - 1, nullptr);

    // The single-line text is the root's tags around its children's texts, one after another.
    auto text = textOf(tree);
    auto excess = static_cast<long long>(text.getNumBytesAsUTF8()) - maxTextBytes;
    while (excess > 0 && tree.getNumChildren() > kept) {
        excess -= static_cast<long long>(textOf(tree.getChild(tree.getNumChildren() - 1)).getNumBytesAsUTF8());
        tree.removeChild(tree.getNumChildren() - 1, nullptr);
    }
    text = textOf(tree);
    if (text.getNumBytesAsUTF8() > size_t(maxTextBytes)) {
        // Only the parameters are left, and they or the root carry too much: keep the parameters' own.
        dropAttributes(tree, false, 0);
        for (int i = 0; i < kept; ++i)
            dropAttributes(tree.getChild(i), true, 0);
        text = textOf(tree);
    }
    return text;
}
} // namespace

void write(const juce::ValueTree& state, juce::MemoryBlock& dest, int kept)
{
    auto text = textOf(state);
    if (text.getNumBytesAsUTF8() > size_t(maxTextBytes) || !withinCounts(state))
        text = fittedText(state, kept);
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
    // Only ASCII white space is trimmed: the framework's test asks the C library, whose answer for other
    // characters (U+3000, U+2029) depends on the locale.
    constexpr std::string_view space = " \t\n\v\f\r";
    std::string_view all(text.toRawUTF8(), text.getNumBytesAsUTF8());
    const auto first = all.find_first_not_of(space);
    if (first == std::string_view::npos)
        return std::nullopt;
    all = all.substr(first, all.find_last_not_of(space) + 1 - first);
    const char* begin = all.data();
    const char* const end = begin + all.size();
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
