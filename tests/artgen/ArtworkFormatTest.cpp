// The committed images: 8-bit RGBA PNG, not interlaced, in the sizes and frame layout the editor cuts them by.
#include "ArtworkFiles.h"

#include <gtest/gtest.h>

namespace bh::test {
namespace {

class ArtworkFormat : public ::testing::TestWithParam<ArtworkFile> {};

TEST_P(ArtworkFormat, IsEightBitRgbaNonInterlacedOfTheRightSize)
{
    const auto& f = GetParam();
    const auto h = readPngHeader(resourcesFolder().getChildFile(f.name));
    ASSERT_TRUE(h.valid) << f.name;
    EXPECT_EQ(h.width, f.width);
    EXPECT_EQ(h.height, f.height);
    EXPECT_EQ(h.bitDepth, 8);
    EXPECT_EQ(h.colourType, 6);
    EXPECT_EQ(h.interlace, 0);
    EXPECT_EQ(f.height % f.frames, 0);
}

// Every frame must show something different from the one before it: a strip with a repeated frame
// would leave a knob or switch looking stuck over part of its travel.
TEST(ArtworkFrames, NeighbouringFramesDiffer)
{
    for (const auto& f : artworkFiles()) {
        if (f.frames < 2)
            continue;
        const auto image = loadPng(resourcesFolder().getChildFile(f.name));
        ASSERT_TRUE(image.isValid()) << f.name;
        const int frameHeight = f.height / f.frames;
        for (int i = 1; i < f.frames; ++i) {
            bool differs = false;
            for (int y = 0; y < frameHeight && !differs; ++y)
                for (int x = 0; x < f.width && !differs; ++x)
                    differs = image.getPixelAt(x, (i - 1) * frameHeight + y) != image.getPixelAt(x, i * frameHeight + y);
            EXPECT_TRUE(differs) << f.name << ": frame " << i << " repeats frame " << i - 1;
        }
    }
}

// Round controls are drawn over the background, so their frames leave the corners clear; the
// background itself covers the whole window.
TEST(ArtworkFrames, BackgroundIsOpaqueRoundControlsLeaveCornersClear)
{
    const auto bg = loadPng(resourcesFolder().getChildFile("bg.png"));
    ASSERT_TRUE(bg.isValid());
    for (int y = 0; y < bg.getHeight(); ++y)
        for (int x = 0; x < bg.getWidth(); ++x)
            ASSERT_EQ(bg.getPixelAt(x, y).getAlpha(), 255) << x << ", " << y;

    for (const auto& f : artworkFiles()) {
        const std::string name = f.name;
        if (name == "bg.png" || name == "bh_quality.png" || name == "bh_stereo.png")
            continue;
        const auto image = loadPng(resourcesFolder().getChildFile(f.name));
        ASSERT_TRUE(image.isValid()) << f.name;
        const int frameWidth = f.width, frameHeight = f.height / f.frames;
        for (int i = 0; i < f.frames; ++i) {
            EXPECT_EQ(image.getPixelAt(0, i * frameHeight).getAlpha(), 0) << f.name << " frame " << i;
            EXPECT_EQ(image.getPixelAt(frameWidth - 1, i * frameHeight).getAlpha(), 0) << f.name << " frame " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Images, ArtworkFormat, ::testing::ValuesIn(artworkFiles()),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             return n.substr(0, n.find('.'));
                         });

} // namespace
} // namespace bh::test
