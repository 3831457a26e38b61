// Rotary knobs drawn from a film strip: the frame for the slider's value, scaled to the knob's bounds.
// FilmStripKnob is the base; KnobQSDrive, KnobQSLevel and KnobQSTone each own their decoded strip.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace bh {

class FilmStripKnob : public juce::Slider {
public:
    using juce::Slider::Slider;
    ~FilmStripKnob() override = default;

    void setFilmStrip(const juce::Image* image, std::int32_t numFrames, bool isHorizontal);

    // The strip's rectangle that paint draws for the current value (empty without a strip).
    juce::Rectangle<int> currentFrameRectangle() const;

    void paint(juce::Graphics& g) override;
    void resized() override {}

private:
    const juce::Image* filmStrip = nullptr;
    std::int32_t numFrames = 0;
    bool isHorizontal = false;
    std::int32_t frameWidth = 0;
    std::int32_t frameHeight = 0;
};

class KnobQSDrive : public FilmStripKnob {
public:
    explicit KnobQSDrive(const juce::String& componentName);

private:
    juce::Image image;
};

class KnobQSLevel : public FilmStripKnob {
public:
    explicit KnobQSLevel(const juce::String& componentName);

private:
    juce::Image image;
};

class KnobQSTone : public FilmStripKnob {
public:
    explicit KnobQSTone(const juce::String& componentName);

private:
    juce::Image image;
};

} // namespace bh
