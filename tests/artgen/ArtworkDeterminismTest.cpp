// The generator draws the same pixels on every run, and they are the pixels committed under resources/.
#include "ArtworkFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace bh::test {
namespace {

juce::File runGenerator(const juce::String& folderName)
{
    // Tests run in the build folder; the reruns land there.
    auto folder = juce::File::getCurrentWorkingDirectory().getChildFile(folderName);
    folder.deleteRecursively();
    const auto command = juce::String(BH_ARTGEN).quoted() + " " + folder.getFullPathName().quoted();
    EXPECT_EQ(std::system(command.toRawUTF8()), 0) << command;
    return folder;
}

TEST(ArtworkDeterminism, TwoRunsAndTheCommittedFilesAgreePixelForPixel)
{
    const auto first = runGenerator("artgen_rerun_first");
    const auto second = runGenerator("artgen_rerun_second");
    for (const auto& f : artworkFiles()) {
        const auto a = loadPng(first.getChildFile(f.name));
        const auto b = loadPng(second.getChildFile(f.name));
        const auto committed = loadPng(resourcesFolder().getChildFile(f.name));
        ASSERT_TRUE(a.isValid() && b.isValid() && committed.isValid()) << f.name;
        std::string where;
        EXPECT_TRUE(samePixels(a, b, where)) << f.name << " between runs: " << where;
        EXPECT_TRUE(samePixels(a, committed, where)) << f.name << " against resources/ (rerun bh_artgen): " << where;
    }
    first.deleteRecursively();
    second.deleteRecursively();
}

} // namespace
} // namespace bh::test
