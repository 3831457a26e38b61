// Draws the editor's eight images: the pedal background and the film strips of its controls.
// Everything is a pure function of the constants below, so every run yields the same pixels.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace bh::art {

// Where the editor places its controls; the background lines its labels and marks up with them.
namespace layout {
inline const juce::Rectangle<int> stereoToggle{50, 16, 34, 22};
inline const juce::Rectangle<int> inputBar{107, 20, 150, 14};
inline const juce::Rectangle<int> qualitySwitch{280, 16, 44, 22};
inline const juce::Rectangle<int> levelKnob{91, 75, 70, 72};
inline const juce::Rectangle<int> driveKnob{208, 75, 70, 72};
inline const juce::Rectangle<int> toneKnob{161, 165, 47, 47};
inline const juce::Rectangle<int> led{162, 219, 44, 44};
inline const juce::Rectangle<int> footSwitch{150, 336, 70, 67};
} // namespace layout

// A knob's pointer sweeps from 7 o'clock (frame 0) clockwise to 5 o'clock (last frame).
inline constexpr int knobFrames = 65;
inline constexpr float knobStartAngle = -150.0f * juce::MathConstants<float>::pi / 180.0f;
inline constexpr float knobEndAngle = 150.0f * juce::MathConstants<float>::pi / 180.0f;
float knobAngle(int frame);

// The centre of a knob's cap inside its frame (and so inside its bounds in the editor).
juce::Point<float> knobCentre(juce::Rectangle<int> frame);
float knobRadius(juce::Rectangle<int> frame);

// Fonts come from the files of fonts-dejavu-core, never from a font search, so the letters
// do not depend on which fonts a machine happens to prefer.
struct Fonts {
    juce::Typeface::Ptr sans, sansBold, serifBoldItalic;
    bool load(juce::String& error);
    juce::Font bold(float height) const { return juce::Font(sansBold).withHeight(height); }
};

// Text drawn centred in a box, with optional extra spacing between letters.
void drawLabel(juce::Graphics& g, const juce::Font& font, const juce::String& text,
               juce::Rectangle<float> box, juce::Colour colour, float extraKerning = 0.0f);

juce::Image drawBackground(const Fonts& fonts);                 // 370 x 476
juce::Image drawKnobStrip(int frameWidth, int frameHeight);      // 65 frames stacked
juce::Image drawFootSwitch();                                    // 70 x 134: up, pressed
juce::Image drawLed();                                           // 44 x 88: off, lit
juce::Image drawSlideSwitch(int width, int frameHeight);         // two frames: left, right

} // namespace bh::art
