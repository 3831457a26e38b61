/*
 * Checks a channel wrapper whose block is either a bypass section or an input stage followed by a
 * clipping stage, using fakes that count how often they are stepped, rebuilt and reset. The tests
 * cover pass-through by default, block switching between samples, L block runs per oversampled
 * tick, and which rate changes rebuild the stages while the oversampling filters keep their
 * contents.
 */
#include "ProcessorST.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace bh;

namespace {

// Stand-ins with the operations the channel uses: counts rebuilds, keeps a running state.
struct FakeInputStage {
    explicit FakeInputStage(double rate) : sampleRate(rate) {}
    double processSample(double x)
    {
        // Counts processed samples, so a test can tell whether and how often a tick reached this
        // stage.
        state += 1.0;
        return x + 1.0;
    }
    void buildNodalMatrix() { ++builds; }
    void resetToOperatingPoint() { ++resets; }

    double sampleRate;
    double state = 0;
    int builds = 0, resets = 0;
};

struct FakeClippingStage {
    explicit FakeClippingStage(double rate) : rate(rate) {}
    double processSample(double x) { return 3.0 * x; }
    void setSampleRate(double r)
    {
        ++rateCalls;
        // A NaN or unchanged rate still counts as a call but rebuilds nothing.
        if (!(std::isnan(r) || r == rate)) {
            rate = r;
            ++rebuilds;
        }
    }
    double rate;
    int rateCalls = 0, rebuilds = 0;
};

using Channel = ProcessorST<Chain<Blocks<Model_bypass_section, Chain<FakeInputStage, FakeClippingStage>>>>;

template <int L>
double filtersOnly(UpsamplerFIR<L>& up, DownsamplerFIR<L>& down, double x)
{
    // Runs one sample through the filter pair with nothing between, which is what a bypassed
    // oversampled tick must give exactly.
    up.pushInput(x);
    for (int p = 0; p < L; ++p)
        down.pushSubSample(up.nextSubSample());
    return down.takeOutput();
}

template <int L>
void checkBypassIsTheFilterPair()
{
    auto channel = std::make_unique<Channel>(176400.0);
    UpsamplerFIR<L> up(&oversamplingPrototype<L>());
    DownsamplerFIR<L> down(&oversamplingPrototype<L>());
    for (int n = 0; n < 64; ++n) {
        const double x = std::sin(0.3 * n);
        // Exact equality: in bypass the channel adds nothing to the interpolator and decimator.
        ASSERT_EQ(channel->template oversampledTick<L>(x), filtersOnly<L>(up, down, x)) << L;
    }
}

} // namespace

TEST(ProcessorST, NewChannelPassesThrough)
{
    auto channel = std::make_unique<Channel>(176400.0);
    EXPECT_FALSE(channel->pedalSelected());
    for (double x : {0.0, 0.25, -1e-30, 1e30})
        EXPECT_EQ(channel->stepBlock(x), x);
    checkBypassIsTheFilterPair<2>();
    checkBypassIsTheFilterPair<4>();
    checkBypassIsTheFilterPair<8>();
}

TEST(ProcessorST, SelectBlockSwitchesAtTheNextSampleAndKeepsStageState)
{
    auto channel = std::make_unique<Channel>(88200.0);
    channel->selectBlock(true);
    // 0.5 becomes 1.5 in the input stage, then 3 × 1.5 = 4.5 in the clipping stage.
    EXPECT_EQ(channel->stepBlock(0.5), 4.5);
    EXPECT_EQ(channel->stepBlock(0.5), 4.5);
    channel->selectBlock(false);
    EXPECT_EQ(channel->stepBlock(0.5), 0.5);
    // Only the two selected steps advanced the state; the bypassed step left it at 2.
    EXPECT_EQ(channel->inputStage().state, 2.0);
    channel->selectBlock(true);
    channel->stepBlock(0.0);
    EXPECT_EQ(channel->inputStage().state, 3.0);
}

TEST(ProcessorST, OversampledTickRunsTheBlockLTimes)
{
    auto channel = std::make_unique<Channel>(88200.0);
    channel->selectBlock(true);
    channel->oversampledTick<4>(0.1);
    // Four sub-samples give 4; eight more then give 12.
    EXPECT_EQ(channel->inputStage().state, 4.0);
    channel->oversampledTick<8>(0.1);
    EXPECT_EQ(channel->inputStage().state, 12.0);
}

TEST(ProcessorST, SameRateRebuildsNothingNewRateRebuildsStagesButNotFilters)
{
    auto channel = std::make_unique<Channel>(176400.0);
    channel->setSampleRate(176400.0);
    channel->setSampleRate(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(channel->inputStage().builds, 0);
    EXPECT_EQ(channel->clippingStage().rebuilds, 0);
    // Both calls reach the clipping stage, yet neither rebuilds it.
    EXPECT_EQ(channel->clippingStage().rateCalls, 2);

    // Leave something in the factor-2 rings, then change the rate: the tail must still come out.
    auto reference = std::make_unique<Channel>(176400.0);
    for (int n = 0; n < 5; ++n) {
        channel->oversampledTick<2>(1.0);
        reference->oversampledTick<2>(1.0);
    }
    // Both channels are in bypass, so output is the filters' alone; matching the reference after
    // this shows the rate change left the rings intact.
    channel->setSampleRate(88200.0);
    EXPECT_EQ(channel->inputStage().sampleRate, 88200.0);
    EXPECT_EQ(channel->inputStage().builds, 1);
    EXPECT_EQ(channel->inputStage().resets, 1);
    EXPECT_EQ(channel->clippingStage().rebuilds, 1);
    for (int n = 0; n < 20; ++n)
        ASSERT_EQ(channel->oversampledTick<2>(0.0), reference->oversampledTick<2>(0.0));

    // With the rings emptied, zero input gives exact zeros.
    channel->clearFilters();
    for (int n = 0; n < 40; ++n)
        ASSERT_EQ(channel->oversampledTick<2>(0.0), 0.0);
}
