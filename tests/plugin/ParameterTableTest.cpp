/*
 * Checks the processor's eight parameters against a table of ids, names, ranges and defaults, and
 * then the text rules. Each test builds its own Processor and reads results back through the
 * parameter objects and the raw values they store. The switch tests cover the exact words "Off"
 * and "Mono" against anything else. The knob tests cover rounding to whole steps and clamping. The
 * last test covers which texts normalisedValueForText turns into a 0..1 value, keyed by a
 * parameter's position in the table.
 */
#include "plugin/ParameterTable.h"
#include "plugin/Processor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {

// One expected parameter. An interval of 0, as for the output level, is a range with no step.
struct Row {
    const char* id;
    const char* name;
    float start, end, interval, defaultValue;
};

// The rows are in the order the processor lists its parameters, so a row's position is also the
// index that normalisedValueForText takes: 0 is the input level, 2 is the stomp switch, 7 is the
// processing mode.
const Row table[] = {
    {"global_in_level", "Global Input Level", 0, 10, 0.1f, 3.3f},
    {"global_out_level", "Global Output Level", 0, 1, 0, 1},
    {"stomp1_on", "Stomp", 0, 1, 1, 1},
    {"stomp1_drive", "Stomp Drive", 0, 64, 1, 0},
    {"stomp1_tone", "Stomp Tone", 0, 64, 1, 32},
    {"stomp1_level", "Stomp Level", 0, 64, 1, 64},
    {"ovrsampling_type", "Quality", 0, 1, 1, 0},
    {"stereo_proc", "Processing Mode", 0, 1, 1, 0},
};

TEST(ParameterTable, EightParametersInTableOrderWithTheirRangesAndDefaults)
{
    bh::Processor p;
    const auto& params = p.getParameters();
    ASSERT_EQ(params.size(), 8);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(table[i].id);
        auto* param = dynamic_cast<juce::RangedAudioParameter*>(params[i]);
        ASSERT_NE(param, nullptr);
        EXPECT_EQ(param->paramID, table[i].id);
        EXPECT_EQ(param->getName(100), table[i].name);
        // No parameter carries a unit label.
        EXPECT_EQ(param->getLabel(), "");
        EXPECT_TRUE(param->isAutomatable());
        EXPECT_FALSE(param->isMetaParameter());
        const auto& range = param->getNormalisableRange();
        EXPECT_EQ(range.start, table[i].start);
        EXPECT_EQ(range.end, table[i].end);
        // Compared with a tolerance, since 0.1f is not held exactly; every other range field must
        // match bit for bit.
        EXPECT_FLOAT_EQ(range.interval, table[i].interval);
        EXPECT_EQ(range.skew, 1.0f);
        EXPECT_FALSE(range.symmetricSkew);
        // Defaults are read from the stored plain values, not from normalised ones.
        EXPECT_EQ(p.parameters.getRawParameterValue(table[i].id)->load(), table[i].defaultValue);
    }
}

TEST(ParameterTable, SwitchTextsFollowTheirExactWords)
{
    // A value shows "On" from 0.5 upward. NaN fails that comparison, so it shows "Off".
    EXPECT_EQ(bh::onOffValueToText(1.0f), "On");
    EXPECT_EQ(bh::onOffValueToText(0.5f), "On");
    EXPECT_EQ(bh::onOffValueToText(0.49f), "Off");
    EXPECT_EQ(bh::onOffValueToText(std::numeric_limits<float>::quiet_NaN()), "Off");
    EXPECT_EQ(bh::onOffTextToValue("Off"), 0.0f);
    EXPECT_EQ(bh::onOffTextToValue("off"), 1.0f); // only the exact word switches off
    // Empty text is not the word "Off", so it switches on as well.
    EXPECT_EQ(bh::onOffTextToValue(""), 1.0f);
    EXPECT_EQ(bh::stereoModeValueToText(0.7f), "Stereo");
    EXPECT_EQ(bh::stereoModeValueToText(0.2f), "Mono");
    EXPECT_EQ(bh::stereoModeTextToValue("Mono"), 0.0f);
    EXPECT_EQ(bh::stereoModeTextToValue("mono"), 1.0f);
}

// The parameter objects use the same switch rules. With a 0..1 range, the normalised value equals
// the plain one.
TEST(ParameterTable, ParametersShowAndParseTheirTexts)
{
    bh::Processor p;
    auto* stomp = p.parameters.getParameter("stomp1_on");
    auto* mode = p.parameters.getParameter("stereo_proc");
    EXPECT_EQ(stomp->getText(1.0f, 100), "On");
    EXPECT_EQ(stomp->getValueForText("off"), 1.0f);
    EXPECT_EQ(stomp->getValueForText("Off"), 0.0f);
    EXPECT_EQ(mode->getText(0.0f, 100), "Mono");
    EXPECT_EQ(mode->getValueForText("Stereo"), 1.0f);
}

// 31.6 rounds to the step of 1 and gives 32 in both the stored value and the graph's drive input.
// A normalised 2.0 clamps to the range end of 64.
TEST(ParameterTable, KnobValuesSnapToWholePositionsAndClamp)
{
    bh::Processor p;
    auto* drive = p.parameters.getParameter("stomp1_drive");
    drive->setValueNotifyingHost(drive->convertTo0to1(31.6f));
    EXPECT_EQ(p.parameters.getRawParameterValue("stomp1_drive")->load(), 32.0f);
    EXPECT_EQ(p.holder().driveVar.Value(), 32u);
    drive->setValueNotifyingHost(2.0f);
    EXPECT_EQ(p.parameters.getRawParameterValue("stomp1_drive")->load(), 64.0f);
}

struct TextCase {
    int index;
    const char* text;
    std::optional<float> normalised; // nothing: refused
};

// Numbers map through the row's range without snapping. For index 0 (0..10), "6.5" gives 0.65 and
// "12" clamps to 1. For index 3 (0..64), "31.6" gives 31.6/64. "1e39" overflows float but not
// double, so it clamps to 1. "1e999" leaves double's range and is refused, as are hex and trailing
// words.
TEST(ParameterTable, TextsGiveValuesOnlyWhenTheyReadAsNumbersOrSwitchWords)
{
    using bh::ParameterTable::normalisedValueForText;
    const std::optional<float> refused;
    const TextCase cases[] = {
        {0, "6.5", 0.65f},     {0, " 6.5 ", 0.65f},  {0, "12", 1.0f},       {0, "3.3e0", 0.33f},
        {1, "0.25", 0.25f},    {1, "-3", 0.0f},      {1, "+1", 1.0f},       {3, "16", 0.25f},
        {3, "31.6", 31.6f / 64}, {3, "1e3", 1.0f},   {4, "-0.5", 0.0f},     {5, "48", 0.75f},
        {6, "1", 1.0f},        {6, "0", 0.0f},       {3, "1e39", 1.0f},     {1, "-1e39", 0.0f},
        // Anything but the exact word switches on.
        {2, "Off", 0.0f},      {2, "off", 1.0f},     {2, "nan", 1.0f},      {7, "Mono", 0.0f},
        {7, "Stereo", 1.0f},   {7, "abc", 1.0f},
        // Empty, no number, or a number the range of double does not hold.
        {0, "", refused},      {1, "nan", refused},  {1, "-nan", refused},  {3, "inf", refused},
        {3, "-inf", refused},  {4, "abc", refused},  {5, "0x10", refused},  {5, "12 dB", refused},
        {6, "1e999", refused}, {3, " ", refused},    {2, "", refused},      {7, "", refused},
        // No parameter there.
        {-1, "1", refused},    {8, "1", refused},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " '" + c.text + "'");
        const auto value = normalisedValueForText(c.index, c.text);
        // Fails at once on a mismatch, so the dereference below only runs when both sides hold a
        // value.
        ASSERT_EQ(value.has_value(), c.normalised.has_value());
        if (value)
            EXPECT_FLOAT_EQ(*value, *c.normalised);
    }
    // A null text is refused at every valid index.
    for (int index = 0; index < bh::ParameterTable::count; ++index)
        EXPECT_FALSE(normalisedValueForText(index, nullptr)) << index;
}

} // namespace
