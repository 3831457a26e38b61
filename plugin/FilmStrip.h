// One frame of a film strip (equal frames side by side or stacked) drawn at the origin, unscaled.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace bh {

struct FilmStrip {
    const juce::Image* image;   // not owned; null draws nothing
    std::int32_t numFrames;
    bool isHorizontal;
    std::int32_t frameWidth;
    std::int32_t frameHeight;

    // Where frame `frame` lies in the strip.
    juce::Rectangle<int> frameRectangle(std::int32_t frame) const;
    void drawFrame(juce::Graphics& g, std::int32_t frame) const;
};

} // namespace bh
