/*
 * Finds a frame's rectangle within a strip and draws that frame unscaled at the origin.
 */
#include "FilmStrip.h"

namespace bh {

juce::Rectangle<int> FilmStrip::frameRectangle(std::int32_t frame) const
{
    // Frames are packed from the strip's origin: frame 3 of 40-pixel-wide horizontal frames starts
    // at x = 120.
    return isHorizontal ? juce::Rectangle<int>(frameWidth * frame, 0, frameWidth, frameHeight)
                        : juce::Rectangle<int>(0, frameHeight * frame, frameWidth, frameHeight);
}

void FilmStrip::drawFrame(juce::Graphics& g, std::int32_t frame) const
{
    if (image == nullptr)
        return;
    const auto source = frameRectangle(frame);
    g.drawImage(*image, 0, 0, frameWidth, frameHeight, source.getX(), source.getY(), source.getWidth(),
                source.getHeight());
}

} // namespace bh
