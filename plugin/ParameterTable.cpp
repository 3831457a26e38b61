#include "plugin/ParameterTable.h"

namespace bh {

juce::String onOffValueToText(float value) { return value >= 0.5f ? "On" : "Off"; }
float onOffTextToValue(const juce::String& text) { return text == "Off" ? 0.0f : 1.0f; }
juce::String stereoModeValueToText(float value) { return value >= 0.5f ? "Stereo" : "Mono"; }
float stereoModeTextToValue(const juce::String& text) { return text == "Mono" ? 0.0f : 1.0f; }

namespace ParameterTable {

namespace {
using Parameter = juce::AudioProcessorValueTreeState::Parameter;
using Attributes = juce::AudioProcessorValueTreeStateParameterAttributes;

std::unique_ptr<Parameter> make(const char* id, const char* name, float start, float end, float interval,
                                 float defaultValue, Attributes attributes = {})
{
    return std::make_unique<Parameter>(juce::ParameterID{id}, name,
                                       juce::NormalisableRange<float>(start, end, interval, 1.0f, false),
                                       defaultValue,
                                       attributes.withLabel({}).withAutomatable(true).withMeta(false).withDiscrete(false));
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
{
    const auto onOff = Attributes()
                           .withStringFromValueFunction([](float v, int) { return onOffValueToText(v); })
                           .withValueFromStringFunction([](const juce::String& t) { return onOffTextToValue(t); });
    const auto stereo = Attributes()
                            .withStringFromValueFunction([](float v, int) { return stereoModeValueToText(v); })
                            .withValueFromStringFunction([](const juce::String& t) { return stereoModeTextToValue(t); });

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add(make(globalInLevel, "Global Input Level", 0.0f, 10.0f, 0.1f, 3.3f),
               make(globalOutLevel, "Global Output Level", 0.0f, 1.0f, 0.0f, 1.0f),
               make(stompOn, "Stomp", 0.0f, 1.0f, 1.0f, 1.0f, onOff),
               make(stompDrive, "Stomp Drive", 0.0f, 64.0f, 1.0f, 0.0f),
               make(stompTone, "Stomp Tone", 0.0f, 64.0f, 1.0f, 32.0f),
               make(stompLevel, "Stomp Level", 0.0f, 64.0f, 1.0f, 64.0f),
               make(quality, "Quality", 0.0f, 1.0f, 1.0f, 0.0f),
               make(stereoMode, "Processing Mode", 0.0f, 1.0f, 1.0f, 0.0f, stereo));
    return layout;
}

} // namespace ParameterTable
} // namespace bh
