/*
 * Supplies the knob geometry that the background's scales and the knob strips both use, so marks
 * and pointers line up, and loads typefaces from font files rather than from a system search.
 */
#include "Artwork.h"

namespace bh::art {

float knobAngle(int frame)
{
    // Linear in frame: frame 0 gives knobStartAngle, frame 64 gives knobEndAngle, and frame 32
    // gives 0, pointing straight up.
    return knobStartAngle + (knobEndAngle - knobStartAngle) * (float) frame / (float) (knobFrames - 1);
}

juce::Point<float> knobCentre(juce::Rectangle<int> frame)
{
    // Both coordinates come from the width, so the cap sits a square's width from the top: a 70 x
    // 72 frame puts it at (35, 35).
    return {frame.getWidth() * 0.5f, frame.getWidth() * 0.5f};
}

float knobRadius(juce::Rectangle<int> frame)
{
    return frame.getWidth() * 0.36f;
}

static juce::Typeface::Ptr loadFace(const char* file, juce::String& error)
{
    juce::MemoryBlock data;
    const juce::File path(juce::String("/usr/share/fonts/truetype/dejavu/") + file);
    if (!path.loadFileAsData(data)) {
        error << "cannot read " << path.getFullPathName() << " (package fonts-dejavu-core)\n";
        return nullptr;
    }
    return juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize());
}

bool Fonts::load(juce::String& error)
{
    // Each face loads even after an earlier one fails, so error names every unreadable file at
    // once.
    sans = loadFace("DejaVuSans.ttf", error);
    sansBold = loadFace("DejaVuSans-Bold.ttf", error);
    serifBoldItalic = loadFace("DejaVuSerif-BoldItalic.ttf", error);
    return sans != nullptr && sansBold != nullptr && serifBoldItalic != nullptr;
}

void drawLabel(juce::Graphics& g, const juce::Font& font, const juce::String& text,
               juce::Rectangle<float> box, juce::Colour colour, float extraKerning)
{
    g.setColour(colour);
    g.setFont(font.withExtraKerningFactor(extraKerning));
    g.drawText(text, box, juce::Justification::centred, false);
}

} // namespace bh::art
