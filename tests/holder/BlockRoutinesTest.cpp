/*
 * Drives BlockRoutines through a fake holder whose two channel processors double each sample and
 * record how they were called. select(mode, code) returns a routine whose run() takes a
 * ChannelBlock through the holder's input ramp, the processors and the output ramp. The tests
 * check which mode and code give which channels and factor, where the gains apply and when the
 * value is narrowed to float, how ramp steps are counted, and what happens with empty blocks, mode
 * 0 and non-finite samples.
 */
#include "BlockRoutines.h"
#include "GainRamp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace bh;

namespace {

// A channel processor that doubles its input and remembers how it was called.
struct FakeProcessor {
    // Calls through stepBlock and through oversampledTick are counted apart, so the table test can
    // tell which path ran.
    int directCalls = 0;
    int tickCalls = 0;
    int lastFactor = 0;
    // Every input handed to the processor, in call order. With one call per frame, index i is
    // frame i.
    std::vector<double> seen;

    double stepBlock(double x)
    {
        ++directCalls;
        seen.push_back(x);
        return 2.0 * x;
    }
    template <int L>
    double oversampledTick(double x)
    {
        ++tickCalls;
        lastFactor = L;
        seen.push_back(x);
        return 2.0 * x;
    }
    // Both channels through one frame, each on its own.
    struct Pair {
        FakeProcessor& a;
        FakeProcessor& b;
        // Factor 1 goes straight to stepBlock. Any other factor goes to oversampledTick<L> once
        // per frame, not L times.
        template <int L>
        void tick(double& x0, double& x1)
        {
            if constexpr (L == 1) {
                x0 = a.stepBlock(x0);
                x1 = b.stepBlock(x1);
            } else {
                x0 = a.oversampledTick<L>(x0);
                x1 = b.oversampledTick<L>(x1);
            }
        }
    };
};

struct FakeHolder {
    FakeProcessor channel0, channel1;
    // Built at 44100, so a full ramp spans 4410 steps. Until it is retargeted it holds unity gain.
    GainRamp inputRamp{44100.0};
    GainRamp outputRamp{44100.0};
};

struct Buffer {
    std::vector<float> left, right;
    explicit Buffer(int n) : left(n), right(n)
    {
        // Distinct, nonzero values on each side make any copied, swapped or untouched channel
        // visible.
        for (int i = 0; i < n; ++i) {
            left[i] = 0.1f * float(i + 1);
            right[i] = -0.05f * float(i + 1);
        }
    }
    ChannelBlock block()
    {
        ChannelBlock b;
        b.channels[0] = left.data();
        b.channels[1] = right.data();
        b.numChannels = 2;
        b.numSamples = int(left.size());
        return b;
    }
};

void run(FakeHolder& h, unsigned mode, unsigned code, Buffer& buffer)
{
    const auto* routine = BlockRoutines<FakeHolder>::select(mode, code);
    routine->run(h, buffer.block());
}

} // namespace

TEST(BlockRoutines, TableByModeAndCode)
{
    struct Case { unsigned mode, code; int written, factor; bool stereo, duplicate; };
    // Mode 0 writes nothing, 1 only the left, 2 the left copied to the right, and 3 both. Code 0,
    // 1 or 2 picks factor 1, 2 or 4. Any code or mode past those writes nothing.
    const Case cases[] = {
        {0, 0, 0, 0, false, false}, {0, 2, 0, 0, false, false},
        {1, 0, 1, 1, false, false}, {1, 1, 1, 2, false, false}, {1, 2, 1, 4, false, false},
        {2, 0, 2, 1, false, true},  {2, 1, 2, 2, false, true},  {2, 2, 2, 4, false, true},
        {3, 0, 2, 1, true, false},  {3, 1, 2, 2, true, false},  {3, 2, 2, 4, true, false},
        {1, 3, 0, 0, false, false}, {3, 4, 0, 0, false, false}, {4, 0, 0, 0, false, false},
        {7, 1, 0, 0, false, false}, {0, 4000000000u, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " code " << c.code);
        FakeHolder h;
        Buffer buffer(8);
        const Buffer original(8);
        EXPECT_EQ(BlockRoutines<FakeHolder>::select(c.mode, c.code)->channelsWritten, c.written);
        run(h, c.mode, c.code, buffer);
        const int model0 = h.channel0.directCalls + h.channel0.tickCalls;
        const int model1 = h.channel1.directCalls + h.channel1.tickCalls;
        if (c.written == 0) {
            EXPECT_EQ(buffer.left, original.left);
            EXPECT_EQ(buffer.right, original.right);
            EXPECT_EQ(model0 + model1, 0);
            continue;
        }
        // Eight frames mean eight processor calls even at factor 4, since the fake is ticked once
        // per frame.
        EXPECT_EQ(model0, 8);
        EXPECT_EQ(model1, c.stereo ? 8 : 0);
        if (c.factor == 1)
            EXPECT_EQ(h.channel0.directCalls, 8);
        else
            EXPECT_EQ(h.channel0.lastFactor, c.factor);
        for (int i = 0; i < 8; ++i) {
            // The ramps hold unity, so the result is the doubled sample narrowed back to float and
            // compared exactly.
            EXPECT_EQ(buffer.left[i], float(2.0 * double(original.left[i])));
            if (c.duplicate)
                EXPECT_EQ(buffer.right[i], buffer.left[i]);
            else if (c.stereo)
                EXPECT_EQ(buffer.right[i], float(2.0 * double(original.right[i])));
            else
                EXPECT_EQ(buffer.right[i], original.right[i]);
        }
    }
}

TEST(BlockRoutines, GainsScaleInFloatAndNarrowOnce)
{
    FakeHolder h;
    h.inputRamp.retarget(0.3f);
    h.outputRamp.retarget(0.7f);
    GainRamp in(44100.0), out(44100.0);
    in.retarget(0.3f);
    out.retarget(0.7f);
    Buffer buffer(64);
    const Buffer original(64);
    run(h, 3, 0, buffer);
    for (int i = 0; i < 64; ++i) {
        // The reference ramps advance one step per frame, in lockstep with the holder's.
        const float gIn = in.nextGain(), gOut = out.nextGain();
        // The input gain multiplies in float before the sample is widened for the model.
        EXPECT_EQ(h.channel0.seen[i], double(gIn * original.left[i]));
        // The output gain and the model result combine in double and are narrowed to float once.
        EXPECT_EQ(buffer.left[i], float(double(gOut) * 2.0 * double(gIn * original.left[i])));
        EXPECT_EQ(buffer.right[i], float(double(gOut) * 2.0 * double(gIn * original.right[i])));
    }
    // Both channels of a frame share one step of each ramp.
    EXPECT_EQ(h.inputRamp.remainingSteps(), 4410 - 64);
}

TEST(BlockRoutines, EmptyBufferAndModeZeroLeaveTheRampsAlone)
{
    FakeHolder h;
    h.inputRamp.restartFromZero();
    Buffer empty(0);
    // An empty block must not step the ramp, even in the stereo factor 4 routine.
    run(h, 3, 2, empty);
    EXPECT_EQ(h.inputRamp.remainingSteps(), 4410);
    Buffer some(16);
    run(h, 0, 0, some);
    EXPECT_EQ(h.inputRamp.remainingSteps(), 4410);
    run(h, 1, 0, some);
    // Mode 1 steps once per frame: 4410 − 16 = 4394.
    EXPECT_EQ(h.inputRamp.remainingSteps(), 4394);
}

TEST(BlockRoutines, MonoToStereoIgnoresChannelOne)
{
    FakeHolder h;
    Buffer buffer(4);
    const Buffer original(4);
    for (float& v : buffer.right)
        v = 0.0f;
    run(h, 2, 1, buffer);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(buffer.left[i], float(2.0 * double(original.left[i])));
        EXPECT_EQ(buffer.right[i], buffer.left[i]);
    }
}

TEST(BlockRoutines, NonFiniteHostSamplesEnterTheModelAsZero)
{
    FakeHolder h;
    Buffer buffer(4);
    buffer.left[1] = std::numeric_limits<float>::quiet_NaN();
    buffer.left[2] = std::numeric_limits<float>::infinity();
    buffer.right[3] = -std::numeric_limits<float>::infinity();
    run(h, 3, 2, buffer);
    // At factor 4 the fake is still called once per frame, so seen[i] is the cleaned input of
    // frame i.
    EXPECT_EQ(h.channel0.seen[1], 0.0);
    EXPECT_EQ(h.channel0.seen[2], 0.0);
    EXPECT_EQ(h.channel1.seen[3], 0.0);
    // The zeroed inputs double to zero, so no NaN or infinity reaches the output.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(std::isfinite(buffer.left[i]));
        EXPECT_TRUE(std::isfinite(buffer.right[i]));
    }
}
