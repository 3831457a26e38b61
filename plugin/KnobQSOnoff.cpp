/*
 * Paints the foot switch from its strip according to whether the mouse holds it down. The mouse
 * handlers set that flag and leave toggling to the base class.
 */
#include "KnobQSOnoff.h"

#include "circuit/EmbeddedResources.h"

namespace bh {

KnobQSOnoff::KnobQSOnoff(const juce::String& componentName)
    : juce::ToggleButton(componentName),
      image(juce::ImageCache::getFromMemory(resources::bh_knob_png, resources::bh_knob_pngSize)),
      strip{&image, 2, false, image.getWidth(), image.getHeight() / 2}
{
}

void KnobQSOnoff::mouseDown(const juce::MouseEvent& event)
{
    pressed = true;
    juce::ToggleButton::mouseDown(event);
}

void KnobQSOnoff::mouseUp(const juce::MouseEvent& event)
{
    pressed = false;
    juce::ToggleButton::mouseUp(event);
}

void KnobQSOnoff::paintButton(juce::Graphics& g, bool, bool)
{
    // The framework's highlight and down flags are ignored; only the flag from the mouse handlers
    // picks the frame.
    strip.drawFrame(g, pressed ? 1 : 0);
}

} // namespace bh
