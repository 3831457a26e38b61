// Look-and-feels of the LED and the processing-mode switch: a toggle button drawn as frame 0 of a
// two-frame strip when off (LED dark, mono) and frame 1 when on (LED lit, stereo).
#pragma once

#include "plugin/FilmStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace bh {

class ToggleLF_led : public juce::LookAndFeel_V3 {
public:
    ToggleLF_led();
    const FilmStrip& getStrip() const { return strip; }
    void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                          bool shouldDrawButtonAsDown) override;

private:
    juce::Image image;
    FilmStrip strip;
};

class ToggleLF_stereo : public juce::LookAndFeel_V3 {
public:
    ToggleLF_stereo();
    const FilmStrip& getStrip() const { return strip; }
    void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                          bool shouldDrawButtonAsDown) override;

private:
    juce::Image image;
    FilmStrip strip;
};

} // namespace bh
