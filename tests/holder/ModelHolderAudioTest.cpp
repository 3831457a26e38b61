// The holder turning buffers into the pedal's output: bypass, routing, every host rate, bad input,
// and a process call that neither allocates nor locks.
#include "HolderRig.h"
#include "support/AllocationCounter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace bh;
using namespace bh::test;
using bh::test::AllocationScope;

namespace {

std::vector<float> sine(int n, double frequency, double rate, double amplitude, int offset = 0)
{
    std::vector<float> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = float(amplitude * std::sin(2.0 * M_PI * frequency * (i + offset) / rate));
    return v;
}

double rms(const std::vector<float>& v, int from)
{
    double s = 0;
    for (int i = from; i < int(v.size()); ++i)
        s += double(v[i]) * v[i];
    return std::sqrt(s / (int(v.size()) - from));
}

// Past the input ramp's fade-in, so both gains are exactly 1.
void settle(HolderRig& rig) { rig.runSilence(20000); }

} // namespace

TEST(ModelHolderAudio, BypassIsExactWithoutOversampling)
{
    HolderRig rig;
    rig.setRate(96000.0, 0);
    rig.setRouting(2, 2);
    settle(rig);
    auto left = sine(512, 440, 96000, 0.8), right = sine(512, 660, 96000, -0.3);
    const auto inLeft = left, inRight = right;
    rig.run(left, right);
    EXPECT_EQ(left, inLeft);
    EXPECT_EQ(right, inRight);
}

TEST(ModelHolderAudio, BypassWithOversamplingIsTheFilterPairDelayedFifteenSamples)
{
    for (const auto& [rate, quality] : {std::pair{44100.0, 0u}, std::pair{44100.0, 1u}, std::pair{48000.0, 1u}}) {
        SCOPED_TRACE(testing::Message() << rate << " quality " << quality);
        HolderRig rig;
        rig.setRate(rate, quality);
        rig.setRouting(1, 1);
        settle(rig);
        std::vector<float> left(40, 0.0f), right(40, 0.0f);
        left[0] = 1.0f;
        rig.run(left, right);
        for (int k = 1; k <= 15; ++k)
            EXPECT_NEAR(left[15 - k], left[15 + k], 1e-7f) << k;
        for (int k = 0; k < 40; ++k)
            EXPECT_LE(std::abs(left[k]), left[15]);
        EXPECT_GT(left[15], 0.75f);
    }
}

TEST(ModelHolderAudio, MonoToStereoWritesChannelZeroToBoth)
{
    HolderRig rig;
    rig.set(rig.m->stompOnVar, true);
    settle(rig);
    auto left = sine(1024, 220, 44100, 0.5);
    std::vector<float> right(1024, 0.0f);
    rig.run(left, right);
    EXPECT_EQ(left, right);
    EXPECT_GT(rms(left, 0), 0.01);
}

TEST(ModelHolderAudio, StereoChannelsInTheSameStateGiveTheSameOutput)
{
    HolderRig rig;
    rig.setRouting(2, 2);
    rig.set(rig.m->stompOnVar, true);
    rig.setKnobs(50, 30, 40);
    settle(rig);
    auto left = sine(2048, 330, 44100, 0.7), right = left;
    rig.run(left, right);
    EXPECT_EQ(left, right);
}

TEST(ModelHolderAudio, EveryHostRateAndQualityGivesThePedal)
{
    for (double rate : {22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0})
        for (unsigned int quality : {0u, 1u}) {
            SCOPED_TRACE(testing::Message() << rate << " quality " << quality);
            HolderRig rig;
            rig.setRate(rate, quality);
            rig.setRouting(2, 2);
            rig.set(rig.m->stompOnVar, true);
            rig.setKnobs(40, 32, 48);
            settle(rig);
            const int n = int(rate / 10);
            auto left = sine(n, 440, rate, 0.5), right = sine(n, 440, rate, 0.05);
            rig.run(left, right);
            const double loud = rms(left, n / 2), quiet = rms(right, n / 2);
            EXPECT_TRUE(std::isfinite(loud) && std::isfinite(quiet));
            EXPECT_GT(loud, 0.05);
            EXPECT_LT(loud, 5.0);
            EXPECT_GT(loud, quiet); // louder in, louder out, though clipped
        }
}

TEST(ModelHolderAudio, NonFiniteHostSamplesDoNotPoisonTheChannel)
{
    HolderRig rig;
    rig.setRouting(2, 2);
    rig.set(rig.m->stompOnVar, true);
    settle(rig);
    std::vector<float> bad(64, std::numeric_limits<float>::quiet_NaN());
    std::vector<float> inf(64, std::numeric_limits<float>::infinity());
    rig.run(bad, inf);
    auto left = sine(4096, 440, 44100, 0.5), right = left;
    rig.run(left, right);
    for (int i = 0; i < 4096; ++i) {
        ASSERT_TRUE(std::isfinite(left[i])) << i;
        ASSERT_TRUE(std::isfinite(right[i])) << i;
    }
    EXPECT_GT(rms(left, 2048), 0.05);
}

TEST(ModelHolderAudio, ModeZeroLeavesTheFrameworkBufferUntouchedAndClear)
{
    HolderRig rig;
    rig.setRouting(0, 0);
    juce::AudioBuffer<float> buffer(2, 256);
    buffer.clear();
    rig.m->process(buffer);
    EXPECT_TRUE(buffer.hasBeenCleared());

    rig.setRouting(1, 1); // mono writes channel 0 only
    rig.m->process(buffer);
    EXPECT_FALSE(buffer.hasBeenCleared());

    juce::AudioBuffer<float> one(1, 64); // a routine for two channels on a one-channel buffer: untouched
    rig.setRouting(2, 2);
    for (int i = 0; i < 64; ++i)
        one.setSample(0, i, 0.25f);
    rig.m->process(one);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(one.getSample(0, i), 0.25f);
}

TEST(ModelHolderAudio, ProcessNeitherAllocatesNorLocks)
{
    HolderRig rig;
    rig.setRouting(2, 2);
    rig.set(rig.m->stompOnVar, true);
    juce::AudioBuffer<float> buffer(2, 512);
    std::size_t allocations = 0, locks = 0;
    for (int block = 0; block < 300; ++block) {
        switch (block % 6) { // configuration between blocks, outside the counted scope
        case 0: rig.set(rig.m->driveVar, unsigned(block % 65)); break;
        case 1: rig.set(rig.m->toneVar, unsigned((block * 7) % 65)); break;
        case 2: rig.set(rig.m->levelVar, unsigned((block * 3) % 65)); break;
        case 3: rig.set(rig.m->inputLevelEvents, 0.5 + (block % 10) * 0.1); break;
        case 4: rig.set(rig.m->outputLevelEvents, 0.2 + (block % 7) * 0.2); break;
        case 5: rig.set(rig.m->stompOnVar, (block / 6) % 2 == 0); break;
        }
        if (block == 150)
            rig.setRate(48000.0, 0);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample(c, i, float(0.5 * std::sin(0.05 * (block * 512 + i) + c)));
        AllocationScope scope;
        rig.m->process(buffer);
        allocations += scope.allocations();
        locks += scope.locks();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(locks, 0u);
    EXPECT_GT(rig.m->holder.handOffCounters().knobSetsApplied, 100u);
    for (int i = 0; i < 512; ++i)
        ASSERT_TRUE(std::isfinite(buffer.getSample(0, i)));
}
