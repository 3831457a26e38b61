/*
 * Reads a flat XML document into a juce::ValueTree: one root element whose children carry
 * attributes and hold nothing but white space, comments and processing instructions. The whole
 * text is first checked as strict UTF-8. A cursor from at to end then moves through it by take,
 * name and skipSpace, and each of these consumes only what matches. Any broken rule, or any count
 * beyond maxChildren or maxAttributes, gives an invalid tree rather than a partial one. Attributes
 * become string properties, with entities and character references decoded.
 */
#include "plugin/FlatXmlReader.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

namespace bh {

namespace {
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Only ASCII name characters: a byte of a multi-byte UTF-8 sequence ends a name, so non-ASCII
// names do not parse.
bool isNameStart(char c) { return isLetter(c) || c == '_' || c == ':'; }
bool isNameChar(char c) { return isNameStart(c) || isDigit(c) || c == '-' || c == '.'; }

// Names are ASCII here; the framework's case-blind comparison asks the C library, whose letter cases
// depend on the locale (a Turkish "i").
bool sameLettersIgnoringCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return lower(x) == lower(y); });
}

// Code points XML allows in a document.
bool isXmlChar(juce::uint32 c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Strict UTF-8: no overlong forms (an overlong "<" must not pass for markup later), no surrogates, nothing
// above U+10FFFF, no code point XML forbids.
bool isValidUtf8(const unsigned char* s, size_t length)
{
    for (size_t i = 0; i < length;) {
        const unsigned lead = s[i];
        // The lead byte's high bits give the number of continuation bytes; a continuation byte, or
        // 0xF8 and above, as a lead gives -1.
        const int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
        // The lead and its extra bytes must all lie inside the text: with length 3, a three-byte
        // lead at index 1 needs indices 2 and 3, so it fails.
        if (extra < 0 || length - i <= size_t(extra))
            return false;
        juce::uint32 c = extra == 0 ? lead : lead & (0x3Fu >> extra);
        for (int k = 1; k <= extra; ++k) {
            if ((s[i + size_t(k)] & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (s[i + size_t(k)] & 0x3Fu);
        }
        static constexpr juce::uint32 smallest[] = {0, 0x80, 0x800, 0x10000};
        // C0 80 decodes to 0, which is below 0x80, so that overlong form fails; surrogates and
        // values above U+10FFFF fail isXmlChar. Control bytes such as 0x01 fail too, and that
        // rejects the whole text.
        if (c < smallest[extra] || !isXmlChar(c))
            return false;
        i += size_t(extra) + 1;
    }
    return true;
}

// Safe for an empty view at the end of the text, which juce::String(const char*, size_t) would read.
juce::String asString(std::string_view text) { return juce::String::fromUTF8(text.data(), int(text.size())); }

void appendUtf8(std::string& out, juce::uint32 c)
{
    // Four bytes hold any code point up to U+10FFFF, and n comes from the same encoder, so only
    // the written bytes are appended.
    char bytes[8] = {};
    const auto n = juce::CharPointer_UTF8(bytes).getBytesRequiredFor(static_cast<juce::juce_wchar>(c));
    juce::CharPointer_UTF8(bytes).write(static_cast<juce::juce_wchar>(c));
    out.append(bytes, n);
}
} // namespace

juce::ValueTree FlatXmlReader::read(const char* text, size_t length, const juce::Identifier& rootType)
{
    if (text == nullptr || !isValidUtf8(reinterpret_cast<const unsigned char*>(text), length))
        return {};
    return FlatXmlReader(text, length).document(rootType);
}

juce::ValueTree FlatXmlReader::document(const juce::Identifier& rootType)
{
    take("\xEF\xBB\xBF"); // a byte-order mark
    if (!declaration() || !skipMisc() || !take("<"))
        return {};
    const auto rootName = name();
    // The root's name matches rootType in any letter case, but its end tag must repeat the text's
    // own spelling.
    if (!sameLettersIgnoringCase(rootName, rootType.toString().toStdString()))
        return {};
    juce::ValueTree root(rootType);
    bool empty = false;
    if (!restOfTag(root, empty))
        return {};
    while (!empty) {
        if (!skipMisc())
            return {};
        if (take("</")) {
            if (!endTag(rootName))
                return {};
            break;
        }
        // Anything but an element here (text, CDATA, a DTD) has no name.
        if (!take("<") || root.getNumChildren() >= maxChildren)
            return {};
        const auto childName = name();
        if (childName.empty())
            return {};
        juce::ValueTree child{juce::Identifier(asString(childName))};
        bool childEmpty = false;
        if (!restOfTag(child, childEmpty))
            return {};
        // A child that is not self-closed may hold only what skipMisc skips before its end tag, so
        // text or a nested element fails the read.
        if (!childEmpty && !(skipMisc() && take("</") && endTag(childName)))
            return {};
        root.appendChild(child, nullptr);
    }
    return skipMisc() && at == end ? root : juce::ValueTree();
}

// The XML declaration, when the text starts with one: version, then optionally encoding and standalone.
// The encoding's name is not checked: the text is read as UTF-8 whatever it says.
bool FlatXmlReader::declaration()
{
    // Without a space after "<?xml" there is no declaration here, and a processing instruction
    // such as "<?xml-stylesheet" is left for skipMisc.
    if (size_t(end - at) < 6 || std::string_view(at, 5) != "<?xml" || !isSpace(at[5]))
        return true;
    at += 5;
    static constexpr std::string_view pseudoAttributes[] = {"version", "encoding", "standalone"};
    size_t next = 0;
    for (;;) {
        const bool spaced = skipSpace();
        // A "?>" before any pseudo-attribute returns false: version is required.
        if (take("?>"))
            return next > 0;
        const auto attribute = name();
        size_t k = next;
        // The search starts after the last one found, so the three keep their order and none
        // repeats: version then standalone passes, but encoding after standalone is not found.
        while (k < std::size(pseudoAttributes) && pseudoAttributes[k] != attribute)
            ++k;
        if (!spaced || k == std::size(pseudoAttributes) || (next == 0 && k != 0))
            return false;
        skipSpace();
        if (!take("="))
            return false;
        skipSpace();
        if (at == end || (*at != '"' && *at != '\''))
            return false;
        const char quote = *at++;
        const char* const valueStart = at;
        while (at != end && *at != quote)
            ++at;
        if (at == end)
            return false;
        const std::string_view value(valueStart, size_t(at++ - valueStart));
        const auto isEncodingChar = [](char c) { return isLetter(c) || isDigit(c) || c == '.' || c == '_' || c == '-'; };
        // Version is "1." followed by at least one digit: "1.0" passes, while "1." and "2.0" do
        // not.
        const bool valid = k == 0   ? value.size() > 2 && value.substr(0, 2) == "1." &&
                                        std::all_of(value.begin() + 2, value.end(), isDigit)
                           : k == 1 ? !value.empty() && isLetter(value[0]) && std::all_of(value.begin(), value.end(), isEncodingChar)
                                    : value == "yes" || value == "no";
        if (!valid)
            return false;
        next = k + 1;
    }
}

// White space, comments and processing instructions, which may stand around and between elements.
bool FlatXmlReader::skipMisc()
{
    for (;;) {
        skipSpace();
        if (take("<!--")) {
            // "--" may only end a comment.
            const auto dashes = std::string_view(at, size_t(end - at)).find("--");
            if (dashes == std::string_view::npos)
                return false;
            at += dashes + 2;
            if (!take(">"))
                return false;
        } else if (take("<?")) {
            const auto target = name();
            // A target of "xml" in any letter case is reserved, so a second declaration fails
            // here.
            if (target.empty() || sameLettersIgnoringCase(target, "xml"))
                return false;
            if (take("?>"))
                continue;
            if (!skipSpace())
                return false;
            const auto close = std::string_view(at, size_t(end - at)).find("?>");
            if (close == std::string_view::npos)
                return false;
            at += close + 2;
        } else {
            return true;
        }
    }
}

// The attributes after an element's name, up to and including "/>" (empty set) or ">".
bool FlatXmlReader::restOfTag(juce::ValueTree& element, bool& empty)
{
    for (;;) {
        const bool spaced = skipSpace();
        if (take("/>")) {
            empty = true;
            return true;
        }
        if (take(">")) {
            empty = false;
            return true;
        }
        const auto attribute = name();
        // Each attribute needs white space before it: in "<a x='1'y='2'>" the y fails.
        if (!spaced || attribute.empty() || element.getNumProperties() >= maxAttributes)
            return false;
        skipSpace();
        if (!take("="))
            return false;
        skipSpace();
        std::string value;
        if (!attributeValue(value))
            return false;
        const juce::Identifier id(asString(attribute));
        // A repeated attribute name fails the read; it does not overwrite the first value.
        if (element.hasProperty(id))
            return false;
        element.setProperty(id, asString(value), nullptr);
    }
}

// The name after "</", then optional white space and ">".
bool FlatXmlReader::endTag(std::string_view elementName)
{
    // name() reads nothing if white space follows "</", so "</ a>" fails, and the match is
    // case-sensitive.
    if (name() != elementName)
        return false;
    skipSpace();
    return take(">");
}

bool FlatXmlReader::attributeValue(std::string& out)
{
    if (at == end || (*at != '"' && *at != '\''))
        return false;
    const char quote = *at++;
    while (at != end) {
        const char c = *at;
        if (c == quote) {
            ++at;
            return true;
        }
        if (c == '<' || (static_cast<unsigned char>(c) < 0x20 && !isSpace(c)))
            return false;
        if (c == '&') {
            if (!reference(out))
                return false;
            continue;
        }
        out += c;
        ++at;
    }
    return false;
}

// One of the five predefined entities or a character reference, from "&" to ";".
bool FlatXmlReader::reference(std::string& out)
{
    ++at;
    static constexpr std::pair<std::string_view, char> entities[] = {
        {"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"quot;", '"'}, {"apos;", '\''}};
    for (const auto& [entity, c] : entities)
        if (take(entity)) {
            out += c;
            return true;
        }
    if (!take("#"))
        return false;
    // Only a lowercase x marks hex, so "&#X41;" fails on the X.
    const bool hex = take("x");
    juce::uint32 c = 0;
    int digits = 0;
    for (; at != end && *at != ';'; ++at, ++digits) {
        const int v = hex ? juce::CharacterFunctions::getHexDigitValue(juce::juce_wchar(*at)) : isDigit(*at) ? *at - '0' : -1;
        if (v < 0)
            return false;
        c = c * (hex ? 16 : 10) + juce::uint32(v);
        // The value is checked after each digit, so c never exceeds 0x10FFFF times 16 plus 15 and
        // the arithmetic cannot wrap.
        if (c > 0x10FFFF)
            return false;
    }
    // "&#;" fails because it has no digits, and "&#0;" fails isXmlChar.
    if (digits == 0 || !take(";") || !isXmlChar(c))
        return false;
    // "&#x41;" yields 0x41, appended as the single byte "A"; "&#233;" is appended as two bytes.
    appendUtf8(out, c);
    return true;
}

std::string_view FlatXmlReader::name()
{
    const char* start = at;
    // Returns an empty view, with at unchanged, when the next byte cannot start a name.
    if (at != end && isNameStart(*at))
        while (++at != end && isNameChar(*at)) {
        }
    return {start, size_t(at - start)};
}

bool FlatXmlReader::skipSpace()
{
    const char* start = at;
    while (at != end && isSpace(*at))
        ++at;
    return at != start;
}

bool FlatXmlReader::take(std::string_view expected)
{
    if (size_t(end - at) < expected.size() || std::string_view(at, expected.size()) != expected)
        return false;
    at += expected.size();
    return true;
}

} // namespace bh
