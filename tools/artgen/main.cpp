// bh_artgen <folder>: writes the editor's eight PNGs (the names the resource table embeds) into <folder>.
#include "Artwork.h"

#include <cstdio>

namespace {

bool writePng(const juce::Image& image, const juce::File& file)
{
    // The existing file is deleted first because a JUCE FileOutputStream appends to an existing
    // file.
    file.deleteFile();
    juce::FileOutputStream out(file);
    if (out.failedToOpen())
        return false;
    juce::PNGImageFormat png;
    return png.writeImageToStream(image, out);
}

} // namespace

int main(int argc, char** argv)
{
    // Exit code 2 reports bad usage; every other failure returns 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    // A relative argument resolves against the working directory, and an absolute one is used as
    // given.
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    // An existing folder counts as created.
    if (!folder.createDirectory()) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }

    bh::art::Fonts fonts;
    juce::String error;
    // error holds one line for each font file that could not be read.
    if (!fonts.load(error)) {
        std::fprintf(stderr, "%s", error.toRawUTF8());
        return 1;
    }

    // The strip sizes match the layout rectangles: 70 x 72 for level and drive, 47 x 47 for tone,
    // and widths 44 and 34 for the switches.
    const std::pair<const char*, juce::Image> images[] = {
        {"bg.png", bh::art::drawBackground(fonts)},
        {"bh_drive.png", bh::art::drawKnobStrip(70, 72)},
        {"bh_level.png", bh::art::drawKnobStrip(70, 72)},
        {"bh_tone.png", bh::art::drawKnobStrip(47, 47)},
        {"bh_knob.png", bh::art::drawFootSwitch()},
        {"bh_led.png", bh::art::drawLed()},
        {"bh_quality.png", bh::art::drawSlideSwitch(44, 22)},
        {"bh_stereo.png", bh::art::drawSlideSwitch(34, 22)},
    };
    // The loop stops at the first write that fails, and files written before it remain.
    for (const auto& [name, image] : images) {
        if (!writePng(image, folder.getChildFile(name))) {
            std::fprintf(stderr, "cannot write %s\n", name);
            return 1;
        }
    }
    return 0;
}
