/*
 * Draws the quality switch from one image of equal frames stacked top to bottom. The frame is
 * picked from the slider's value each time the thumb is drawn.
 */
#include "KnobLF_quality_sw.h"

#include "circuit/EmbeddedResources.h"
#include "plugin/FilmStripFrame.h"

namespace bh {

KnobLF_quality_sw::KnobLF_quality_sw()
    : image(juce::ImageCache::getFromMemory(resources::bh_quality_png, resources::bh_quality_pngSize)),
      frameWidth(image.getWidth()),
      frameHeight(image.getHeight() / numFrames)
{
}

juce::Rectangle<int> KnobLF_quality_sw::frameRectangle(const juce::Slider& slider) const
{
    const auto frame = filmStripFrame(numFrames, slider.getValue(), slider.getMinimum(), slider.getMaximum());
    // Frame n starts n frame heights down the strip.
    return {0, frameHeight * frame, frameWidth, frameHeight};
}

void KnobLF_quality_sw::drawLinearSliderThumb(juce::Graphics& g, int, int, int, int, float, float, float,
                                              const juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto source = frameRectangle(slider);
    // The track geometry passed in is ignored: the chosen frame is scaled over the whole slider.
    g.drawImage(image, 0, 0, slider.getWidth(), slider.getHeight(), source.getX(), source.getY(),
                source.getWidth(), source.getHeight());
}

} // namespace bh
