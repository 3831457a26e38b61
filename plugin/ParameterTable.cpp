/*
 * Builds the parameter layout from one table, with one entry per identifier, and turns host text
 * into normalised values using the same ranges and text functions. The switch text functions read
 * only the exact word for 0 as 0, so any unknown text turns a switch on. Number parameters go
 * through PluginStateBlock::readNumber and are clamped to their entry's range before normalising.
 */
#include "plugin/ParameterTable.h"

#include "plugin/PluginStateBlock.h"

namespace bh {

// Values from 0.5 up read "On", so a value between the two steps still names a side.
juce::String onOffValueToText(float value) { return value >= 0.5f ? "On" : "Off"; }
// The comparison is case-sensitive: "off" or "OFF" gives 1.
float onOffTextToValue(const juce::String& text) { return text == "Off" ? 0.0f : 1.0f; }
juce::String stereoModeValueToText(float value) { return value >= 0.5f ? "Stereo" : "Mono"; }
float stereoModeTextToValue(const juce::String& text) { return text == "Mono" ? 0.0f : 1.0f; }

namespace ParameterTable {

namespace {
using Parameter = juce::AudioProcessorValueTreeState::Parameter;
using Attributes = juce::AudioProcessorValueTreeStateParameterAttributes;

enum class Text { number, onOff, stereoMode };

struct Entry {
    const char* name;
    // An interval of 0 makes the range continuous; 1 on a 0 to 1 range gives a two-step switch.
    float start, end, interval, defaultValue;
    Text text;
};

// In the order of ids.
constexpr Entry entries[count] = {
    {"Global Input Level", 0.0f, 10.0f, 0.1f, 3.3f, Text::number},
    {"Global Output Level", 0.0f, 1.0f, 0.0f, 1.0f, Text::number},
    {"Stomp", 0.0f, 1.0f, 1.0f, 1.0f, Text::onOff},
    {"Stomp Drive", 0.0f, 64.0f, 1.0f, 0.0f, Text::number},
    {"Stomp Tone", 0.0f, 64.0f, 1.0f, 32.0f, Text::number},
    {"Stomp Level", 0.0f, 64.0f, 1.0f, 64.0f, Text::number},
    {"Quality", 0.0f, 1.0f, 1.0f, 0.0f, Text::number},
    {"Processing Mode", 0.0f, 1.0f, 1.0f, 0.0f, Text::stereoMode},
};

juce::NormalisableRange<float> rangeOf(const Entry& e)
{
    // A skew of 1 keeps the mapping linear, and false turns off the symmetric skew.
    return juce::NormalisableRange<float>(e.start, e.end, e.interval, 1.0f, false);
}

Attributes attributesOf(const Entry& e)
{
    switch (e.text) {
    case Text::onOff:
        return Attributes()
            .withStringFromValueFunction([](float v, int) { return onOffValueToText(v); })
            .withValueFromStringFunction([](const juce::String& t) { return onOffTextToValue(t); });
    case Text::stereoMode:
        return Attributes()
            .withStringFromValueFunction([](float v, int) { return stereoModeValueToText(v); })
            .withValueFromStringFunction([](const juce::String& t) { return stereoModeTextToValue(t); });
    case Text::number:
        break;
    }
    // Number entries keep the default attributes, so they show the framework's own number text.
    return Attributes();
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (int i = 0; i < count; ++i) {
        const Entry& e = entries[i];
        // Every parameter, switches included, is marked automatable, not a meta parameter and not
        // discrete.
        layout.add(std::make_unique<Parameter>(
            juce::ParameterID{ids[i]}, e.name, rangeOf(e), e.defaultValue,
            attributesOf(e).withLabel({}).withAutomatable(true).withMeta(false).withDiscrete(false)));
    }
    return layout;
}

std::optional<float> normalisedValueForText(int index, const char* text)
{
    // Returns before the table or the string is read, so a bad index or empty text costs nothing.
    if (index < 0 || index >= count || text == nullptr || *text == 0)
        return std::nullopt;
    const Entry& e = entries[index];
    const auto range = rangeOf(e);
    const auto utf8 = juce::String::fromUTF8(text);
    switch (e.text) {
    case Text::onOff:
        // For example, "On" gives 1.0, and over the 0 to 1 range convertTo0to1 leaves it at 1.0.
        return range.convertTo0to1(onOffTextToValue(utf8));
    case Text::stereoMode:
        return range.convertTo0to1(stereoModeTextToValue(utf8));
    case Text::number:
        break;
    }
    // readNumber reads no infinity or "nan"; a number past the range clamps before it narrows to float.
    const auto number = PluginStateBlock::readNumber(utf8);
    if (!number)
        return std::nullopt;
    // The clamp happens in double so a huge number never becomes an infinite float. For example,
    // "100" for Stomp Drive clamps to 64 and normalises to 1.0, and "-3" gives 0.0.
    return range.convertTo0to1(float(juce::jlimit(double(e.start), double(e.end), *number)));
}

} // namespace ParameterTable
} // namespace bh
