#pragma once
// The eight automatable parameters: identifiers, names, ranges, defaults and the text functions of the
// two switches, as one layout the parameter state is built from.
#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace bh {

namespace ParameterTable {
inline constexpr const char* globalInLevel = "global_in_level";
inline constexpr const char* globalOutLevel = "global_out_level";
inline constexpr const char* stompOn = "stomp1_on";
inline constexpr const char* stompDrive = "stomp1_drive";
inline constexpr const char* stompTone = "stomp1_tone";
inline constexpr const char* stompLevel = "stomp1_level";
inline constexpr const char* quality = "ovrsampling_type";
inline constexpr const char* stereoMode = "stereo_proc";

inline constexpr int count = 8;
// Table order, which is also the parameter index order the hosts see.
inline constexpr const char* ids[count] = {globalInLevel, globalOutLevel, stompOn, stompDrive,
                                           stompTone,     stompLevel,     quality, stereoMode};

juce::AudioProcessorValueTreeState::ParameterLayout createLayout();

// The normalised value that a host's text (UTF-8) gives the parameter at index: the two switches read it
// with their own text functions, the others as a plain decimal number (PluginStateBlock::readNumber)
// clamped to the range. Nothing for a null or empty text, a text a number parameter cannot read or an
// index outside the table: the parameter then keeps its value. Every parameter takes text.
std::optional<float> normalisedValueForText(int index, const char* text);
} // namespace ParameterTable

juce::String onOffValueToText(float value);
float onOffTextToValue(const juce::String& text);
juce::String stereoModeValueToText(float value);
float stereoModeTextToValue(const juce::String& text);

} // namespace bh
