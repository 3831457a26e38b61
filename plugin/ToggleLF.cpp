/*
 * Decodes an embedded PNG into a two-frame strip; a toggle draws frame 1 when on and frame 0 when
 * off.
 */
#include "ToggleLF.h"

#include "circuit/EmbeddedResources.h"

namespace bh {

// strip is built from image, so image must stay declared before strip; a 40-pixel-tall image gives
// 20-pixel frames.
TwoFrameToggleLF::TwoFrameToggleLF(const void* png, int pngSize)
    : image(juce::ImageCache::getFromMemory(png, pngSize)),
      strip{&image, 2, false, image.getWidth(), image.getHeight() / 2}
{
}

void TwoFrameToggleLF::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    // The highlight and down flags are ignored, so hovering or pressing never changes the drawing.
    strip.drawFrame(g, button.getToggleState() ? 1 : 0);
}

ToggleLF_led::ToggleLF_led() : TwoFrameToggleLF(resources::bh_led_png, resources::bh_led_pngSize) {}

ToggleLF_stereo::ToggleLF_stereo() : TwoFrameToggleLF(resources::bh_stereo_png, resources::bh_stereo_pngSize) {}

} // namespace bh
