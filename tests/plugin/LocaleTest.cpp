#include "plugin/ParameterTable.h"
#include "plugin/PluginStateBlock.h"
#include "plugin/Processor.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwctype>
#include <optional>
#include <string>
#include <vector>

namespace {

// Runs fn with LC_ALL set to `name`, then puts the previous locale back.
template <class Fn>
auto underLocale(const char* name, Fn&& fn)
{
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    EXPECT_NE(std::setlocale(LC_ALL, name), nullptr) << name;
    auto result = fn();
    std::setlocale(LC_ALL, previous.c_str());
    return result;
}

constexpr const char* utf8Locale = "C.UTF-8";

// Numbers padded with ASCII white space, and with characters that only a UTF-8 locale calls white space.
const std::pair<const char*, std::optional<double>> paddedNumbers[] = {
    {"12", 12.0},
    {" 12\t", 12.0},
    {"\r\n12\n", 12.0},
    {"\xE3\x80\x80" "12", std::nullopt},          // U+3000 ideographic space
    {"12\xE2\x80\xA9", std::nullopt},             // U+2029 paragraph separator
    {"\xE2\x80\x83" "12\xE2\x80\x83", std::nullopt}, // U+2003 em space
    {"\xE1\x9A\x80" "12", std::nullopt},          // U+1680 ogham space mark
    {"\xC2\x85" "12", std::nullopt},              // U+0085 next line
};

struct Answers {
    std::vector<std::optional<double>> numbers;
    std::vector<std::optional<float>> texts; // the drive knob's text rule
    std::vector<float> restoredDrive;        // a saved state whose drive value carries the padding
};

Answers answers()
{
    Answers a;
    for (const auto& [text, number] : paddedNumbers) {
        a.numbers.push_back(bh::PluginStateBlock::readNumber(juce::String::fromUTF8(text)));
        a.texts.push_back(bh::ParameterTable::normalisedValueForText(3, text));
        bh::Processor p;
        const std::string xml = std::string("<quillstormid><PARAM id=\"stomp1_drive\" value=\"") + text + "\"/></quillstormid>";
        juce::MemoryBlock block("VC2!", 4);
        const juce::uint32 n = juce::ByteOrder::swapIfBigEndian(juce::uint32(xml.size()));
        block.append(&n, 4);
        block.append(xml.data(), xml.size());
        block.append("", 1);
        p.setStateInformation(block.getData(), int(block.getSize()));
        a.restoredDrive.push_back(p.parameters.getRawParameterValue("stomp1_drive")->load());
    }
    return a;
}

TEST(Locale, NumbersInTextsAndSavedStatesReadTheSameInEveryLocale)
{
    // The UTF-8 locale is one where the C library calls U+3000 white space, so the answers below could differ.
    ASSERT_TRUE(underLocale(utf8Locale, [] { return std::iswspace(0x3000) != 0; }));

    const Answers plain = underLocale("C", answers);
    const Answers utf8 = underLocale(utf8Locale, answers);
    for (size_t i = 0; i < std::size(paddedNumbers); ++i) {
        SCOPED_TRACE(i);
        const auto expected = paddedNumbers[i].second;
        EXPECT_EQ(plain.numbers[i], expected);
        EXPECT_EQ(utf8.numbers[i], expected);
        EXPECT_EQ(plain.texts[i], utf8.texts[i]);
        EXPECT_EQ(plain.texts[i].has_value(), expected.has_value());
        // A value that does not read leaves the default drive (0) in place.
        const float drive = expected ? float(*expected) : 0.0f;
        EXPECT_EQ(plain.restoredDrive[i], drive);
        EXPECT_EQ(utf8.restoredDrive[i], drive);
    }
}

} // namespace
