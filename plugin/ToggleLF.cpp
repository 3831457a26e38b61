#include "ToggleLF.h"

#include "circuit/EmbeddedResources.h"

namespace bh {

namespace {

FilmStrip twoFrames(const juce::Image& image)
{
    return {&image, 2, false, image.getWidth(), image.getHeight() / 2};
}

} // namespace

ToggleLF_led::ToggleLF_led()
    : image(juce::ImageCache::getFromMemory(resources::bh_led_png, resources::bh_led_pngSize)), strip(twoFrames(image))
{
}

void ToggleLF_led::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    strip.drawFrame(g, button.getToggleState() ? 1 : 0);
}

ToggleLF_stereo::ToggleLF_stereo()
    : image(juce::ImageCache::getFromMemory(resources::bh_stereo_png, resources::bh_stereo_pngSize)),
      strip(twoFrames(image))
{
}

void ToggleLF_stereo::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    strip.drawFrame(g, button.getToggleState() ? 1 : 0);
}

} // namespace bh
