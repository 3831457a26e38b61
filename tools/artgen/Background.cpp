// The pedal's face: a teal hammertone enclosure, the control strip along its top edge, the
// knob scales and labels, the LED and foot-switch mounts and the product name.
#include "Artwork.h"

#include <cstdint>

namespace bh::art {
namespace {

using juce::Colour;
using juce::Rectangle;

const Colour cream(0xfff3ead2);
const Colour panelText(0xffd9d4c4);

// A fixed linear congruential sequence: the hammertone dimples land in the same places every run.
struct Dimples {
    std::uint32_t state = 0x2545f491u;
    float next()
    {
        state = state * 1664525u + 1013904223u;
        return (float) (state >> 8) / 16777216.0f;
    }
};

void drawEnclosure(juce::Graphics& g, Rectangle<float> body)
{
    g.fillAll(Colour(0xff131618));
    juce::Path shell;
    shell.addRoundedRectangle(body, 18.0f);
    g.setGradientFill(juce::ColourGradient(Colour(0xff2f8c8e), 0.0f, body.getY(), Colour(0xff15525a), 0.0f,
                                           body.getBottom(), false));
    g.fillPath(shell);

    // Hammertone: overlapping shallow dimples, lit on top and shaded below.
    juce::Graphics::ScopedSaveState save(g);
    g.reduceClipRegion(shell);
    Dimples rng;
    for (int i = 0; i < 900; ++i) {
        const float x = body.getX() + rng.next() * body.getWidth();
        const float y = body.getY() + rng.next() * body.getHeight();
        const float r = 2.5f + rng.next() * 6.0f;
        g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(0.055f), x, y - r,
                                               juce::Colours::black.withAlpha(0.075f), x, y + r, false));
        g.fillEllipse(x - r, y - r, 2.0f * r, 2.0f * r);
    }
    // A broad sheen from the top left, then the folded edge.
    g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(0.12f), 0.0f, 0.0f,
                                           juce::Colours::white.withAlpha(0.0f), 220.0f, 300.0f, false));
    g.fillPath(shell);
    g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(0.45f), 0.0f, body.getY(),
                                           juce::Colours::black.withAlpha(0.55f), 0.0f, body.getBottom(), false));
    g.strokePath(shell, juce::PathStrokeType(2.0f));
}

void drawScrew(juce::Graphics& g, juce::Point<float> c, float angle)
{
    const auto head = Rectangle<float>(12.0f, 12.0f).withCentre(c);
    g.setColour(juce::Colours::black.withAlpha(0.4f));
    g.fillEllipse(head.translated(0.0f, 1.2f));
    g.setGradientFill(juce::ColourGradient(Colour(0xffeceef0), 0.0f, head.getY(), Colour(0xff6b6f74), 0.0f,
                                           head.getBottom(), false));
    g.fillEllipse(head);
    juce::Path cross;
    cross.addRectangle(-4.0f, -0.8f, 8.0f, 1.6f);
    cross.addRectangle(-0.8f, -4.0f, 1.6f, 8.0f);
    g.setColour(Colour(0xff3c3f43));
    g.fillPath(cross, juce::AffineTransform::rotation(angle).translated(c.x, c.y));
}

void drawRecess(juce::Graphics& g, Rectangle<int> bounds, float radius)
{
    const auto r = bounds.toFloat().expanded(2.0f);
    g.setColour(Colour(0xff08090a));
    g.fillRoundedRectangle(r, radius);
    g.setColour(juce::Colours::white.withAlpha(0.12f));
    g.drawLine(r.getX() + radius, r.getBottom() + 0.5f, r.getRight() - radius, r.getBottom() + 0.5f, 1.0f);
}

// The caption row under the control strip's switches and input bar.
const float captionY = 41.0f, captionH = 11.0f;

// A slide switch's recess with the names of its two lever positions either side of its centre.
void drawSlideSwitchRecess(juce::Graphics& g, const juce::Font& caption, Rectangle<int> bounds, const char* left,
                           const char* right, float rightWidth)
{
    drawRecess(g, bounds, 5.0f);
    const float mid = (float) bounds.getCentreX();
    g.setColour(panelText);
    g.setFont(caption.withExtraKerningFactor(0.06f));
    g.drawText(left, Rectangle<float>(mid - 40.0f, captionY, 38.0f, captionH), juce::Justification::centredRight);
    g.drawText(right, Rectangle<float>(mid + 2.0f, captionY, rightWidth, captionH), juce::Justification::centredLeft);
}

void drawControlStrip(juce::Graphics& g, const Fonts& fonts)
{
    const Rectangle<float> panel{8.0f, 5.0f, 354.0f, 52.0f};
    g.setColour(juce::Colours::black.withAlpha(0.35f));
    g.fillRoundedRectangle(panel.translated(0.0f, 1.5f), 9.0f);
    g.setGradientFill(juce::ColourGradient(Colour(0xff262b2f), 0.0f, panel.getY(), Colour(0xff171a1d), 0.0f,
                                           panel.getBottom(), false));
    g.fillRoundedRectangle(panel, 9.0f);
    g.setColour(Colour(0xff3d454b));
    g.drawRoundedRectangle(panel.reduced(0.5f), 9.0f, 1.0f);

    const auto caption = fonts.bold(8.0f);

    // Processing mode: lever left is mono, right is stereo.
    drawSlideSwitchRecess(g, caption, layout::stereoToggle, "MONO", "STEREO", 44.0f);

    // Input level: the bar fills black from the left over a light scale, one pixel inside its
    // bounds, and the slider writes the value centred over it; ticks keep to the edges, clear of the text.
    const auto bar = layout::inputBar.reduced(1);
    drawRecess(g, layout::inputBar, 3.0f);
    g.setGradientFill(juce::ColourGradient(Colour(0xfff7f3e6), 0.0f, (float) bar.getY(), Colour(0xffe0d8bf), 0.0f,
                                           (float) bar.getBottom(), false));
    g.fillRect(bar);
    g.setColour(Colour(0xff6d6756));
    for (int i = 1; i < 10; ++i) {
        const float x = (float) bar.getX() + (float) bar.getWidth() * (float) i / 10.0f;
        const float tick = (i == 5) ? 3.0f : 2.0f;
        g.drawLine(x, (float) bar.getY(), x, (float) bar.getY() + tick, 1.0f);
        g.drawLine(x, (float) bar.getBottom() - tick, x, (float) bar.getBottom(), 1.0f);
    }
    drawLabel(g, caption, "INPUT", Rectangle<float>((float) bar.getX(), captionY, (float) bar.getWidth(), captionH),
              panelText, 0.2f);

    // Quality: lever left is normal, right is high.
    const auto& q = layout::qualitySwitch;
    drawSlideSwitchRecess(g, caption, q, "NORM", "HIGH", 38.0f);
    // Side titles in a smaller size, so that QUALITY stays clear of the panel's edge.
    const auto title = fonts.bold(7.0f);
    drawLabel(g, title, "QUALITY", Rectangle<float>((float) q.getRight() + 1.0f, 16.0f, 36.0f, 22.0f),
              panelText.withAlpha(0.75f), 0.0f);
    drawLabel(g, title, "MODE", Rectangle<float>(12.0f, 16.0f, 36.0f, 22.0f), panelText.withAlpha(0.75f), 0.1f);
}

// Scale marks around a knob: eleven ticks, longer at both ends and in the middle.
void drawScale(juce::Graphics& g, Rectangle<int> bounds)
{
    const auto c = knobCentre(bounds).translated((float) bounds.getX(), (float) bounds.getY());
    const float r = knobRadius(bounds);
    const float gap = juce::jmax(2.0f, r * 0.1f);
    for (int i = 0; i <= 10; ++i) {
        const float a = knobStartAngle + (knobEndAngle - knobStartAngle) * (float) i / 10.0f;
        const bool major = (i % 5) == 0;
        const float r0 = r + gap, r1 = r + gap + (major ? r * 0.22f : r * 0.13f);
        const juce::Point<float> dir{std::sin(a), -std::cos(a)};
        g.setColour(cream.withAlpha(major ? 0.95f : 0.7f));
        g.drawLine(c.x + dir.x * r0, c.y + dir.y * r0, c.x + dir.x * r1, c.y + dir.y * r1, major ? 1.8f : 1.2f);
    }
}

void drawKnobLabel(juce::Graphics& g, const Fonts& fonts, Rectangle<int> bounds, const juce::String& text,
                   float top, float height)
{
    const Rectangle<float> box{(float) bounds.getX() - 10.0f, top, (float) bounds.getWidth() + 20.0f, height};
    drawLabel(g, fonts.bold(height - 1.0f), text, box.translated(0.0f, 1.0f), juce::Colours::black.withAlpha(0.45f), 0.15f);
    drawLabel(g, fonts.bold(height - 1.0f), text, box, cream, 0.15f);
}

void drawMount(juce::Graphics& g, juce::Point<float> c, float radius, float alpha)
{
    g.setGradientFill(juce::ColourGradient(juce::Colours::black.withAlpha(alpha), c, juce::Colours::black.withAlpha(0.0f),
                                           c.translated(radius, 0.0f), true));
    g.fillEllipse(Rectangle<float>(2.0f * radius, 2.0f * radius).withCentre(c));
}

void drawName(juce::Graphics& g, const Fonts& fonts)
{
    const auto title = juce::Font(fonts.serifBoldItalic).withHeight(40.0f);
    const Rectangle<float> box{0.0f, 266.0f, 370.0f, 46.0f};
    drawLabel(g, title, "Brine Hammer", box.translated(1.5f, 2.0f), juce::Colours::black.withAlpha(0.5f));
    drawLabel(g, title, "Brine Hammer", box, cream);
    drawLabel(g, fonts.bold(10.0f), "OVERDRIVE", {0.0f, 311.0f, 370.0f, 14.0f}, cream.withAlpha(0.85f), 0.6f);
    g.setColour(cream.withAlpha(0.6f));
    g.drawLine(92.0f, 318.0f, 130.0f, 318.0f, 1.0f);
    g.drawLine(240.0f, 318.0f, 278.0f, 318.0f, 1.0f);
}

} // namespace

juce::Image drawBackground(const Fonts& fonts)
{
    juce::Image image(juce::Image::ARGB, 370, 476, true, juce::SoftwareImageType());
    juce::Graphics g(image);

    drawEnclosure(g, {1.0f, 1.0f, 368.0f, 474.0f});
    drawScrew(g, {22.0f, 76.0f}, 0.4f);
    drawScrew(g, {348.0f, 76.0f}, 1.1f);
    drawScrew(g, {22.0f, 454.0f}, 0.9f);
    drawScrew(g, {348.0f, 454.0f}, 0.2f);
    drawControlStrip(g, fonts);

    for (auto knob : {layout::levelKnob, layout::driveKnob, layout::toneKnob})
        drawScale(g, knob);
    drawKnobLabel(g, fonts, layout::levelKnob, "LEVEL", 147.0f, 14.0f);
    drawKnobLabel(g, fonts, layout::driveKnob, "DRIVE", 147.0f, 14.0f);
    drawKnobLabel(g, fonts, layout::toneKnob, "TONE", 208.0f, 11.0f);

    drawMount(g, layout::led.toFloat().getCentre(), 13.0f, 0.55f);
    drawMount(g, layout::footSwitch.toFloat().getCentre().translated(0.0f, 2.0f), 38.0f, 0.45f);
    drawName(g, fonts);
    drawLabel(g, fonts.bold(9.0f), "HALVORN", {0.0f, 430.0f, 370.0f, 12.0f}, cream.withAlpha(0.7f), 0.5f);
    return image;
}

} // namespace bh::art
