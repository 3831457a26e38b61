// The film strips: knobs, foot switch, LED and the two slide switches. Light always falls from
// the top left; a knob's body turns with its pointer, its shading does not.
#include "Artwork.h"

namespace bh::art {
namespace {

using juce::Colour;
using juce::ColourGradient;
using juce::Point;

// Screen y grows downward, hence the minus: angle 0 gives (cx, cy - r), and pi/2 gives (cx + r,
// cy).
Point<float> polar(Point<float> centre, float radius, float angle)
{
    // Angle 0 points up and grows clockwise, as the editor's knobs turn.
    return {centre.x + radius * std::sin(angle), centre.y - radius * std::cos(angle)};
}

// Both points have x = 0, so the colour varies only with y, from y0 to y1 in the current origin's
// coordinates.
ColourGradient vertical(Colour top, Colour bottom, float y0, float y1)
{
    return ColourGradient(top, 0.0f, y0, bottom, 0.0f, y1, false);
}

// The second point lies radius to the right of the centre, which sets the circle where the outer
// colour is reached.
ColourGradient radial(Colour inner, Point<float> centre, Colour outer, float radius)
{
    return ColourGradient(inner, centre, outer, centre.translated(radius, 0.0f), true);
}

// Layers go shadow, skirt, bevel, face, sheen, pointer; each covers the one before, so this order
// makes the result.
void drawKnob(juce::Graphics& g, Point<float> c, float r, float angle)
{
    // Soft shadow under the skirt.
    for (int i = 3; i >= 1; --i) {
        // Three rings at r+3, r+2 and r+1 overlap, so the shadow darkens inwards: the outermost
        // band has alpha 0.16, and under the skirt about 0.41 builds up.
        g.setColour(juce::Colours::black.withAlpha(0.16f));
        g.fillEllipse(juce::Rectangle<float>(2.0f * (r + i), 2.0f * (r + i)).withCentre(c.translated(0.0f, 2.5f)));
    }

    // Knurled skirt: its teeth turn with the knob, so the knob visibly rotates.
    juce::Path skirt;
    const int teeth = 30;
    // Sixty vertices, 6 degrees apart, alternate between radius r and a shallower radius, making
    // 30 teeth. For r = 25.2 the depth is 1.512. Vertex 0 sits at the pointer's angle, which is
    // what turns the teeth with the knob.
    for (int i = 0; i < 2 * teeth; ++i) {
        const float a = angle + juce::MathConstants<float>::pi * (float) i / (float) teeth;
        const auto p = polar(c, (i % 2 == 0) ? r : r - juce::jmax(1.2f, r * 0.06f), a);
        if (i == 0)
            skirt.startNewSubPath(p);
        else
            skirt.lineTo(p);
    }
    skirt.closeSubPath();
    // The gradient follows screen y, not the angle, so the skirt's light stays fixed while its
    // teeth turn.
    g.setGradientFill(vertical(Colour(0xff4a4b50), Colour(0xff0d0d0f), c.y - r, c.y + r));
    g.fillPath(skirt);

    // Bevel and top face.
    const float top = r * 0.80f;
    g.setGradientFill(vertical(Colour(0xff77787e), Colour(0xff141416), c.y - top, c.y + top));
    g.fillEllipse(juce::Rectangle<float>(2.0f * top, 2.0f * top).withCentre(c));
    // The face is inset from the bevel by at least 1.5 px, so small knobs still show a rim.
    const float face = top - juce::jmax(1.5f, r * 0.08f);
    g.setGradientFill(ColourGradient(Colour(0xff3a3b40), c.x - face * 0.5f, c.y - face * 0.7f,
                                     Colour(0xff1b1b1e), c.x + face * 0.5f, c.y + face * 0.8f, false));
    g.fillEllipse(juce::Rectangle<float>(2.0f * face, 2.0f * face).withCentre(c));

    // Sheen on the face, fixed to the light, not to the knob.
    g.setGradientFill(radial(juce::Colours::white.withAlpha(0.16f), c.translated(-face * 0.35f, -face * 0.45f),
                             juce::Colours::white.withAlpha(0.0f), face * 0.8f));
    g.fillEllipse(juce::Rectangle<float>(2.0f * face, 2.0f * face).withCentre(c));

    // The pointer: a cream line from near the centre out over the skirt's edge.
    const float width = juce::jmax(2.6f, r * 0.13f);
    juce::Path pointer;
    pointer.startNewSubPath(polar(c, r * 0.22f, angle));
    pointer.lineTo(polar(c, r * 0.97f, angle));
    // A darker stroke, 1.6 px wider, goes down first and outlines the cream line.
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.strokePath(pointer, juce::PathStrokeType(width + 1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour(Colour(0xfff6f0dc));
    g.strokePath(pointer, juce::PathStrokeType(width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Path hexagon(Point<float> c, float radius)
{
    juce::Path p;
    for (int i = 0; i < 6; ++i) {
        // Vertices sit every 60 degrees from 30 degrees, so two corners point straight up and down
        // and the left and right sides are vertical.
        const float a = juce::MathConstants<float>::pi / 3.0f * (float) i + juce::MathConstants<float>::pi / 6.0f;
        const Point<float> v{c.x + radius * std::cos(a), c.y + radius * std::sin(a)};
        if (i == 0)
            p.startNewSubPath(v);
        else
            p.lineTo(v);
    }
    p.closeSubPath();
    return p;
}

void drawFootSwitchFrame(juce::Graphics& g, Point<float> c, bool pressed)
{
    // Nut and collar stay put; the plunger sinks and darkens when pressed.
    g.setColour(juce::Colours::black.withAlpha(0.35f));
    // The nut's shadow is the same hexagon, 2.5 px lower, drawn before the nut.
    g.fillPath(hexagon(c.translated(0.0f, 2.5f), 30.0f));
    const auto nut = hexagon(c, 30.0f);
    g.setGradientFill(ColourGradient(Colour(0xffe4e6e9), c.x - 20.0f, c.y - 26.0f,
                                     Colour(0xff6e7278), c.x + 18.0f, c.y + 28.0f, false));
    g.fillPath(nut);
    g.setColour(Colour(0xff4a4e53));
    g.strokePath(nut, juce::PathStrokeType(1.0f));

    // The collar's 23 px radius lies inside the nut's flats, about 26 px from the centre for a 30
    // px hexagon.
    const auto collar = juce::Rectangle<float>(46.0f, 46.0f).withCentre(c);
    g.setGradientFill(vertical(Colour(0xff5d6166), Colour(0xffd3d6da), collar.getY(), collar.getBottom()));
    g.fillEllipse(collar);
    g.setColour(Colour(0xff2f3236));
    g.drawEllipse(collar, 1.0f);
    const auto throat = collar.reduced(4.0f);
    g.setColour(Colour(0xff15171a));
    g.fillEllipse(throat);

    // The cap sinks from c.y - 1 to c.y + 1 and shrinks from radius 16 to 14 when pressed. Only
    // the raised cap casts a shadow.
    const float sink = pressed ? 2.0f : 0.0f;
    const float capR = pressed ? 14.0f : 16.0f;
    const auto cap = juce::Rectangle<float>(2.0f * capR, 2.0f * capR).withCentre(c.translated(0.0f, sink - 1.0f));
    if (!pressed) {
        g.setColour(juce::Colours::black.withAlpha(0.5f));
        g.fillEllipse(cap.translated(0.0f, 2.5f));
    }
    const Colour light = pressed ? Colour(0xffaeb1b6) : Colour(0xfffbfbfc);
    const Colour dark = pressed ? Colour(0xff575a5f) : Colour(0xff84888e);
    g.setGradientFill(ColourGradient(light, cap.getX() + capR * 0.4f, cap.getY(), dark,
                                     cap.getRight() - capR * 0.3f, cap.getBottom(), false));
    g.fillEllipse(cap);
    const auto ring = cap.reduced(capR * 0.3f);
    g.setColour(pressed ? Colour(0xff4c4f54) : Colour(0xff9a9ea4));
    g.drawEllipse(ring, 1.2f);
    g.setColour(juce::Colours::white.withAlpha(pressed ? 0.15f : 0.55f));
    g.fillEllipse(juce::Rectangle<float>(capR * 0.7f, capR * 0.45f).withCentre(cap.getCentre().translated(-capR * 0.3f, -capR * 0.5f)));
}

void drawLedFrame(juce::Graphics& g, Point<float> c, bool lit)
{
    // The halo, 38 px across, is drawn first and fits inside the 44 px frame. The unlit frame has
    // none.
    if (lit) {
        g.setGradientFill(radial(Colour(0xb0ff3020), c, Colour(0x00ff2010), 19.0f));
        g.fillEllipse(juce::Rectangle<float>(38.0f, 38.0f).withCentre(c));
    }
    const auto bezel = juce::Rectangle<float>(18.0f, 18.0f).withCentre(c);
    g.setColour(juce::Colours::black.withAlpha(0.45f));
    g.fillEllipse(bezel.translated(0.0f, 1.5f).expanded(0.5f));
    g.setGradientFill(vertical(Colour(0xfff0f1f2), Colour(0xff5f6266), bezel.getY(), bezel.getBottom()));
    g.fillEllipse(bezel);
    // The bezel is 18 px, and the lens inside it is 12 px.
    const auto lens = bezel.reduced(3.0f);
    if (lit) {
        // The lens gets three stops: near-white at the centre, bright red at 0.45, and deep red at
        // the rim.
        ColourGradient glow(Colour(0xfffff3e6), c.translated(-1.0f, -1.0f), Colour(0xffd01008), c.translated(6.0f, 0.0f), true);
        glow.addColour(0.45, Colour(0xffff3a22));
        g.setGradientFill(glow);
    } else {
        g.setGradientFill(radial(Colour(0xff6a1410), c.translated(-1.0f, -1.0f), Colour(0xff240504), 6.5f));
    }
    g.fillEllipse(lens);
    g.setColour(juce::Colours::white.withAlpha(lit ? 0.7f : 0.35f));
    g.fillEllipse(juce::Rectangle<float>(3.5f, 2.5f).withCentre(c.translated(-2.0f, -2.5f)));
}

void drawSlideSwitchFrame(juce::Graphics& g, juce::Rectangle<float> area, bool right)
{
    // A black plate with a slot; the metal lever sits over the caption of the chosen state.
    const auto plate = area.reduced(0.5f);
    g.setColour(Colour(0xff0b0c0e));
    g.fillRoundedRectangle(plate, 4.0f);
    g.setColour(Colour(0xff565c62));
    g.drawRoundedRectangle(plate, 4.0f, 1.0f);
    // The slot is inset 3 px sideways and 6 px vertically, so a 22 px frame leaves a 10 px slot.
    const auto slot = area.reduced(3.0f, 6.0f);
    g.setColour(Colour(0xff000000));
    g.fillRoundedRectangle(slot, 2.5f);

    // The lever covers half the plate less 2 px margins. At width 44 the lever is 20 px wide and
    // sits at x 2 or x 22. At width 34 it is 15 px wide and sits at x 2 or x 17.
    const float leverWidth = std::floor(area.getWidth() * 0.5f) - 2.0f;
    const float x = right ? area.getRight() - 2.0f - leverWidth : area.getX() + 2.0f;
    const juce::Rectangle<float> lever{x, area.getY() + 3.0f, leverWidth, area.getHeight() - 6.0f};
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.fillRoundedRectangle(lever.translated(0.0f, 1.0f), 2.5f);
    g.setGradientFill(vertical(Colour(0xfff2f3f4), Colour(0xff7d8288), lever.getY(), lever.getBottom()));
    g.fillRoundedRectangle(lever, 2.5f);
    // Grip ridges and an amber tell-tale on the lever.
    g.setColour(Colour(0xff5a5f65));
    // Three ridges, 3 px apart, centred on the lever.
    for (int i = -1; i <= 1; ++i) {
        const float gx = lever.getCentreX() + 3.0f * (float) i;
        g.drawLine(gx, lever.getY() + 3.0f, gx, lever.getBottom() - 3.0f, 1.0f);
    }
    g.setColour(Colour(0xffffb02e));
    // The tell-tale is the lever's bottom 2.5 px, narrowed by 2 px each side and lifted 1 px.
    g.fillRect(lever.withTrimmedTop(lever.getHeight() - 2.5f).reduced(2.0f, 0.0f).translated(0.0f, -1.0f));
}

// A vertical strip whose frames are drawn one by one, each clipped to its own place with its own origin, so
// drawFrame(g, index) draws at (0, 0) and cannot spill into a neighbour.
template <class DrawFrame>
juce::Image drawStrip(int width, int frameHeight, int frames, DrawFrame drawFrame)
{
    // Passing true clears the image, so everything the frames leave unpainted stays transparent.
    juce::Image image(juce::Image::ARGB, width, frameHeight * frames, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    for (int i = 0; i < frames; ++i) {
        // setOrigin moves relative to the current origin and clips only intersect. Restoring state
        // after each frame keeps both from building up across frames.
        juce::Graphics::ScopedSaveState save(g);
        g.reduceClipRegion(0, i * frameHeight, width, frameHeight);
        g.setOrigin(0, i * frameHeight);
        drawFrame(g, i);
    }
    return image;
}

} // namespace

// The frame is placed at (0, 0) because drawStrip already moves the origin to each frame. A 70 x
// 72 frame gives a 70 x 4680 image.
juce::Image drawKnobStrip(int frameWidth, int frameHeight)
{
    const juce::Rectangle<int> frame{0, 0, frameWidth, frameHeight};
    return drawStrip(frameWidth, frameHeight, knobFrames, [&](juce::Graphics& g, int i) {
        drawKnob(g, knobCentre(frame), knobRadius(frame), knobAngle(i));
    });
}

juce::Image drawFootSwitch()
{
    // 70 x 67 frames centred at (35, 33.5); frame 1 is the pressed one.
    return drawStrip(70, 67, 2, [](juce::Graphics& g, int i) { drawFootSwitchFrame(g, {35.0f, 33.5f}, i == 1); });
}

juce::Image drawLed()
{
    // Frame 0 is off and frame 1 is lit, both centred in 44 x 44.
    return drawStrip(44, 44, 2, [](juce::Graphics& g, int i) { drawLedFrame(g, {22.0f, 22.0f}, i == 1); });
}

juce::Image drawSlideSwitch(int width, int frameHeight)
{
    return drawStrip(width, frameHeight, 2, [&](juce::Graphics& g, int i) {
        // Frame 0 has the lever left and frame 1 has it right.
        drawSlideSwitchFrame(g, juce::Rectangle<int>(width, frameHeight).toFloat(), i == 1);
    });
}

} // namespace bh::art
