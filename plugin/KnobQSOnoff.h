// The foot switch: a toggle button drawn from a two-frame strip that shows whether the mouse holds it
// down (frame 1) or not (frame 0). Its toggle state is shown by the editor's LED, not by the switch.
#pragma once

#include "plugin/FilmStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace bh {

class KnobQSOnoff : public juce::ToggleButton {
public:
    explicit KnobQSOnoff(const juce::String& componentName);
    ~KnobQSOnoff() override = default;

    bool isPressed() const { return pressed; }
    const FilmStrip& getStrip() const { return strip; }

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paintButton(juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    bool pressed = false;
    juce::Image image;
    FilmStrip strip;
};

} // namespace bh
