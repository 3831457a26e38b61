// Look-and-feels of the LED and the processing-mode switch: a toggle button drawn as frame 0 of a
// two-frame strip when off (LED dark, mono) and frame 1 when on (LED lit, stereo).
#pragma once

#include "plugin/FilmStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace bh {

// The drawing both share; each differs only in the embedded image it decodes.
class TwoFrameToggleLF : public juce::LookAndFeel_V3 {
public:
    const FilmStrip& getStrip() const { return strip; }
    void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                          bool shouldDrawButtonAsDown) override;

protected:
    TwoFrameToggleLF(const void* png, int pngSize);

private:
    juce::Image image;
    FilmStrip strip;
};

class ToggleLF_led : public TwoFrameToggleLF {
public:
    ToggleLF_led();
};

class ToggleLF_stereo : public TwoFrameToggleLF {
public:
    ToggleLF_stereo();
};

} // namespace bh
