// Look-and-feel of the quality switch: a horizontal slider drawn as one frame of a two-frame strip.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace bh {

class KnobLF_quality_sw : public juce::LookAndFeel_V3 {
public:
    KnobLF_quality_sw();

    // The strip's rectangle drawn for the slider's value.
    juce::Rectangle<int> frameRectangle(const juce::Slider& slider) const;

    void drawLinearSliderBackground(juce::Graphics&, int, int, int, int, float, float, float,
                                    const juce::Slider::SliderStyle, juce::Slider&) override
    {
    }
    void drawLinearSliderThumb(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                               float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle style,
                               juce::Slider& slider) override;

private:
    std::int32_t numFrames = 2;
    juce::Image image;
    std::int32_t frameWidth;
    std::int32_t frameHeight;
};

} // namespace bh
