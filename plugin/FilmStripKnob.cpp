/*
 * Knobs pick the strip frame for the slider's value through filmStripFrame and stretch it over
 * their whole bounds. Each subclass decodes its own embedded strip and hands the strip's address
 * to setFilmStrip.
 */
#include "FilmStripKnob.h"

#include "circuit/EmbeddedResources.h"
#include "plugin/FilmStrip.h"
#include "plugin/FilmStripFrame.h"

namespace bh {

void FilmStripKnob::setFilmStrip(const juce::Image* image, std::int32_t n, bool horizontal)
{
    filmStrip = image;
    // With no image the earlier frame settings stay, but paint and currentFrameRectangle check the
    // pointer first and draw nothing.
    if (image == nullptr)
        return;
    numFrames = n;
    isHorizontal = horizontal;
    setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    // Integer division: a vertical strip of 65 frames that is 4680 pixels tall gives 72-pixel
    // frames, and any leftover pixels are never shown.
    frameWidth = horizontal ? image->getWidth() / n : image->getWidth();
    frameHeight = horizontal ? image->getHeight() : image->getHeight() / n;
}

juce::Rectangle<int> FilmStripKnob::currentFrameRectangle() const
{
    if (filmStrip == nullptr)
        return {};
    const FilmStrip strip{filmStrip, numFrames, isHorizontal, frameWidth, frameHeight};
    return strip.frameRectangle(filmStripFrame(numFrames, getValue(), getMinimum(), getMaximum()));
}

void FilmStripKnob::paint(juce::Graphics& g)
{
    if (filmStrip == nullptr)
        return;
    const auto source = currentFrameRectangle();
    g.drawImage(*filmStrip, 0, 0, getWidth(), getHeight(), source.getX(), source.getY(), source.getWidth(),
                source.getHeight());
}

KnobQSDrive::KnobQSDrive(const juce::String& componentName)
    : FilmStripKnob(componentName),
      image(juce::ImageCache::getFromMemory(resources::bh_drive_png, resources::bh_drive_pngSize))
{
    // The image member is initialised before this body runs, and its address stays valid for the
    // knob's life.
    setFilmStrip(&image, 65, false);
}

KnobQSLevel::KnobQSLevel(const juce::String& componentName)
    : FilmStripKnob(componentName),
      image(juce::ImageCache::getFromMemory(resources::bh_level_png, resources::bh_level_pngSize))
{
    setFilmStrip(&image, 65, false);
}

KnobQSTone::KnobQSTone(const juce::String& componentName)
    : FilmStripKnob(componentName),
      image(juce::ImageCache::getFromMemory(resources::bh_tone_png, resources::bh_tone_pngSize))
{
    setFilmStrip(&image, 65, false);
}

} // namespace bh
