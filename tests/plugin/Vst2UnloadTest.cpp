// A host that closes every instance of the built VST 2 plug-in and unloads it is left with none of the plug-in's
// threads, and a load after that gives instances that play as before.
#include "VstPlugin.h"
#include "support/Energy.h"
#include "support/ProcessThreads.h"
#include "support/ThreadStorage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace {

// Loads the library, plays a tone through a fresh instance, closes it and unloads the library: the left output.
std::vector<float> PlayOnce()
{
    constexpr int kFrames = 64;
    vsthost::VstLibrary library(BH_PLUGIN_PATH);
    vsthost::VstPlugin plugin(library);
    plugin.start(44100.0, kFrames);
    std::vector<float> in(kFrames), outL(kFrames), outR(kFrames), played;
    float phase = 0.0f;
    for (int b = 0; b < 16; ++b) {
        for (float& v : in)
            v = 0.5f * std::sin(phase += 0.05f);
        float* ins[] = {in.data(), in.data()};
        float* outs[] = {outL.data(), outR.data()};
        plugin.process(ins, outs, kFrames);
        played.insert(played.end(), outL.begin(), outL.end());
    }
    return played;
}

} // namespace

TEST(Vst2Unload, AnOrderlyUnloadLeavesNoThreadAndALaterLoadPlaysAsBefore)
{
    std::thread([] {}).join(); // a sanitizer's helper thread starts with the process's first thread
    const int threadsBefore = bh::test::ProcessThreads();
    const std::vector<float> first = PlayOnce();
    EXPECT_EQ(bh::test::ProcessThreads(), threadsBefore);
    const std::vector<float> second = PlayOnce();
    EXPECT_EQ(bh::test::ProcessThreads(), threadsBefore);
    EXPECT_GT(bh::test::Energy(first), 1e-3);
    EXPECT_EQ(second, first);
}

// A library loaded at run time gets its thread-local storage from the loader, allocated on each thread's first
// touch, the audio thread's included: the plug-in has none.
TEST(Vst2Unload, ThePlugInHasNoThreadLocalStorage)
{
    EXPECT_FALSE(bh::test::HasThreadLocalStorage(BH_PLUGIN_PATH));
}
