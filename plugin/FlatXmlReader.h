#pragma once
// Reads the one-level XML of the saved state: a root element holding only empty elements, each with
// attributes, with comments, processing instructions and an XML declaration where XML allows them.
// Refuses everything else, so a damaged or hostile text costs time and memory in proportion
// to its length and never reaches a general XML parser.
#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace bh {

class FlatXmlReader {
public:
    // Far above what the plug-in writes (eight children with two attributes each).
    static constexpr int maxChildren = 1024;
    static constexpr int maxAttributes = 64;

    // The tree of a UTF-8 text that holds exactly one such root, named rootType compared without regard to
    // letter case, after an optional byte-order mark and XML declaration, with nothing but white space,
    // comments and processing instructions around it and between its children: of type rootType, each
    // attribute a text property. An invalid tree for any other text: bad UTF-8, text, CDATA or deeper
    // elements inside the root, DTDs, references other than the five predefined entities and character
    // references, duplicate attributes, or more children or attributes than above.
    static juce::ValueTree read(const char* text, size_t length, const juce::Identifier& rootType);

private:
    FlatXmlReader(const char* text, size_t length) : at(text), end(text + length) {}

    juce::ValueTree document(const juce::Identifier& rootType);
    bool declaration();
    bool skipMisc();
    bool restOfTag(juce::ValueTree& element, bool& empty);
    bool endTag(std::string_view elementName);
    bool attributeValue(std::string& out);
    bool reference(std::string& out);
    std::string_view name();
    bool skipSpace();
    bool take(std::string_view expected);

    const char* at;
    const char* const end;
};

} // namespace bh
