// The pedal as it runs (curves read through their per-span quadratics, both channels side by side in
// SIMD lanes) against the straightforward evaluation: each stage's equations as plain Eigen products,
// one channel at a time, the diode current read from the fitted spline itself. Seconds of stereo at
// 44.1 kHz with quality on, a knob change and a level change on the way.
#include "HolderRig.h"
#include "circuit/ScopedFlushDenormals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

using namespace bh;
using namespace bh::test;

namespace {

// One channel's chain by the equations, its per-sample quantities its own; the matrices, network set
// and curves are read from a channel processor configured like the one under test.
class ReferenceChannel {
public:
    explicit ReferenceChannel(const ChannelProcessor& c) : source(c)
    {
        const auto& in = c.inputStage();
        inX = in.stateVector;
        inU = in.inputVector;
        clipX = c.clippingStage().state();
    }

    double step(double sample)
    {
        const auto& in = source.inputStage();
        inU(0) = sample;
        Eigen::Vector2d p = in.G * inX + in.H * inU;
        for (int k = 0; k < 2; ++k) {
            const double v = p(k) > in.pMin(k) ? p(k) : in.pMin(k);
            p(k) = v < in.pMax(k) ? v : in.pMax(k);
        }
        const Eigen::Vector4d a = in.foldedWeights * p + in.foldedBias;
        const Eigen::Vector4d h = a.array() / (1.0 + a.array().abs());
        const Eigen::Vector2d o = in.outBias + in.outWeights * h;
        Eigen::Vector2d i;
        for (int k = 0; k < 2; ++k)
            i(k) = in.currentMid(k) + in.currentHalf(k) * std::min(std::max(o(k), -1.0), 1.0);
        const double middle = (in.D * inX + in.E * inU + in.F * i)(0);
        inX = (in.A * inX + in.B * inU + in.C * i).eval();

        const auto& clip = source.clippingStage();
        const auto& k = clip.knobSet();
        const double pc = k.G.dot(clipX) + k.H(0, 0) * middle;
        const double ic = clip.curveBank().referenceCurrent(pc, k.pots.curveIndex);
        const double y = k.D.dot(clipX) + k.E(0, 0) * middle + k.F(0, 0) * ic;
        clipX = (k.A * clipX + k.B * middle + k.C * ic).eval();
        return y;
    }

private:
    const ChannelProcessor& source;
    Eigen::Vector2d inX;
    Eigen::Vector3d inU;
    Eigen::Matrix<double, 5, 1> clipX;
};

// A float output agrees with a double reference d to 1e-12 relative when it is what some value within
// 1e-12 of d narrows to (rounding to float is monotonic, so the two ends bound every such value).
bool agreesInFloat(float actual, double d)
{
    return actual == float(d) || actual == float(d * (1.0 + 1e-12)) || actual == float(d * (1.0 - 1e-12));
}

// Two stereo test signals: chords under a swelling envelope that drives the clipper hard, with a
// little deterministic noise on the right.
void testSignal(int frames, double rate, std::vector<float>& left, std::vector<float>& right)
{
    left.resize(std::size_t(frames));
    right.resize(std::size_t(frames));
    std::uint32_t seed = 12345;
    for (int n = 0; n < frames; ++n) {
        const double t = n / rate;
        const double envelope = 0.2 + 0.9 * std::abs(std::sin(2.0 * M_PI * 0.7 * t));
        seed = seed * 1664525u + 1013904223u;
        const double noise = (double(seed >> 8) / double(1u << 24) - 0.5) * 0.02;
        left[std::size_t(n)] = float(envelope * (0.6 * std::sin(2.0 * M_PI * 110.0 * t) + 0.3 * std::sin(2.0 * M_PI * 164.8 * t)));
        right[std::size_t(n)] = float(envelope * 0.8 * std::sin(2.0 * M_PI * 82.4 * t + 0.3) + noise);
    }
}

void configure(HolderRig& rig)
{
    rig.setRate(44100.0, 1);
    rig.setRouting(2, 2);
    rig.setKnobs(48, 20, 40);
    rig.set(rig.m->stompOnVar, true);
}

// Two holders configured alike, one to run both channels side by side, one each channel on its own,
// and the test signal for them.
struct TwinRigs {
    explicit TwinRigs(int frames)
    {
        configure(lanes);
        configure(single);
        testSignal(frames, 44100.0, inLeft, inRight);
    }
    // Channel c's model input at frame n.
    double input(int c, int n) const { return 0.8 * (c == 0 ? inLeft : inRight)[std::size_t(n)]; }

    HolderRig lanes, single;
    std::vector<float> inLeft, inRight;
};

} // namespace

TEST(ReferenceEvaluation, HolderOutputEqualsTheStraightforwardEvaluation)
{
    HolderRig fast, reference;
    configure(fast);
    configure(reference);
    auto& holder = reference.m->holder;
    ReferenceChannel left(holder.channel0), right(holder.channel1);

    const double rate = 44100.0;
    const int frames = int(3 * rate);
    std::vector<float> inLeft, inRight;
    testSignal(frames, rate, inLeft, inRight);

    int mismatches = 0, exact = 0;
    double peak = 0.0;
    const int blockSize = 512;
    for (int start = 0, block = 0; start < frames; start += blockSize, ++block) {
        if (block == 100) { // a knob change and a level change, between two blocks as they arrive
            for (HolderRig* rig : {&fast, &reference}) {
                rig->setKnobs(64, 50, 30);
                rig->set(rig->m->outputLevelEvents, 0.6);
            }
        }
        const int n = std::min(blockSize, frames - start);
        std::vector<float> l(inLeft.begin() + start, inLeft.begin() + start + n);
        std::vector<float> r(inRight.begin() + start, inRight.begin() + start + n);
        fast.run(l, r);

        // The reference: the block entry's hand-offs, then ramps, filters and chains frame by frame.
        holder.applyPendingChanges();
        ScopedFlushDenormals flush;
        auto& up0 = holder.channel0.upsampler<4>();
        auto& up1 = holder.channel1.upsampler<4>();
        auto& down0 = holder.channel0.downsampler<4>();
        auto& down1 = holder.channel1.downsampler<4>();
        for (int i = 0; i < n; ++i) {
            const float gIn = holder.inputRamp.nextGain();
            const float gOut = holder.outputRamp.nextGain();
            up0.pushInput(double(gIn * inLeft[std::size_t(start + i)]));
            up1.pushInput(double(gIn * inRight[std::size_t(start + i)]));
            for (int k = 0; k < 4; ++k) {
                down0.pushSubSample(left.step(up0.nextSubSample()));
                down1.pushSubSample(right.step(up1.nextSubSample()));
            }
            const double expected[2] = {double(gOut) * down0.takeOutput(), double(gOut) * down1.takeOutput()};
            const float actual[2] = {l[std::size_t(i)], r[std::size_t(i)]};
            for (int c = 0; c < 2; ++c) {
                peak = std::max(peak, std::abs(expected[c]));
                exact += actual[c] == float(expected[c]);
                if (!agreesInFloat(actual[c], expected[c]) && ++mismatches <= 5)
                    ADD_FAILURE() << "channel " << c << ", frame " << start + i << ": " << actual[c]
                                  << " against " << expected[c];
            }
        }
    }
    EXPECT_EQ(0, mismatches);
    EXPECT_GT(peak, 0.3); // the pedal was driven, not idle
    std::printf("%d of %d outputs bit-equal to the reference narrowed to float; peak %.3f\n", exact, 2 * frames, peak);
}

// The stereo tick against each channel run on its own (the scalar stages): equal in double to 1e-12 of
// the signal's peak, also while one channel leaves the pedal chain and comes back in the middle of a run
// (the pair hands its lanes back to the stages and takes them up again).
TEST(ReferenceEvaluation, ChannelPairEqualsEachChannelOnItsOwn)
{
    const int frames = 20000;
    TwinRigs twins(frames);
    auto& a = twins.lanes.m->holder;
    auto& b = twins.single.m->holder;
    double peak = 0.0, worst = 0.0;
    std::vector<double> out[2][2];
    {
        ChannelProcessor::Pair pair{a.channel0, a.channel1};
        for (int n = 0; n < frames; ++n) {
            if (n == 7000 || n == 12000) { // channel 1 out of the pedal chain for a while, then back
                a.channel1.selectBlock(n == 12000);
                b.channel1.selectBlock(n == 12000);
            }
            double x0 = twins.input(0, n), x1 = twins.input(1, n);
            const double y0 = b.channel0.oversampledTick<4>(x0), y1 = b.channel1.oversampledTick<4>(x1);
            pair.tick<4>(x0, x1);
            const double got[2] = {x0, x1}, want[2] = {y0, y1};
            for (int c = 0; c < 2; ++c) {
                out[c][0].push_back(got[c]);
                out[c][1].push_back(want[c]);
                peak = std::max(peak, std::abs(want[c]));
            }
        }
    }
    ASSERT_GT(peak, 0.1);
    for (int c = 0; c < 2; ++c)
        for (std::size_t n = 0; n < out[c][0].size(); ++n) {
            const double error = std::abs(out[c][0][n] - out[c][1][n]);
            worst = std::max(worst, error / peak);
            ASSERT_LE(error, 1e-12 * std::max(std::abs(out[c][1][n]), peak)) << "channel " << c << ", frame " << n;
        }
    // Handed back whole: the stages hold the same states after the pair has ended.
    EXPECT_NEAR(0.0, (a.channel0.clippingStage().state() - b.channel0.clippingStage().state()).norm(),
                1e-12 * b.channel0.clippingStage().state().norm());
    EXPECT_NEAR(0.0, (a.channel1.inputStage().stateVector - b.channel1.inputStage().stateVector).norm(),
                1e-12 * b.channel1.inputStage().stateVector.norm());
    std::printf("worst difference %.3g of the peak\n", worst);
}

// A non-finite model sample (one the block routines' guard would stop; here it goes straight into the
// tick) passes through the interpolator, then every stage it reaches starts afresh: side by side the
// channels give exactly what each gives on its own, frame by frame, and the pedal plays again once the
// interpolator has let the sample go. The pairs live for one host block as in the block routine, so a
// sample can enter under one pair and still be held when the next begins, or arrive while a channel is
// switched off.
struct RecoveryCase {
    const char* name;
    int framesPerPair;
    int badFrame[2];
    int offFrom, offTo; // channel 1 runs the pass-through in these frames (none when equal)
};

class ReferenceRecovery : public ::testing::TestWithParam<RecoveryCase> {};

TEST_P(ReferenceRecovery, ChannelsRecoverFromANonFiniteSampleSideBySideAsOnTheirOwn)
{
    const RecoveryCase& c = GetParam();
    const int frames = 8000;
    TwinRigs twins(frames);
    auto& a = twins.lanes.m->holder;
    auto& b = twins.single.m->holder;
    const double bad[2] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
    double after[2] = {0.0, 0.0}; // energy over the last 1000 frames
    for (int start = 0; start < frames; start += c.framesPerPair) {
        ChannelProcessor::Pair pair{a.channel0, a.channel1};
        for (int n = start; n < std::min(frames, start + c.framesPerPair); ++n) {
            const bool on = n < c.offFrom || n >= c.offTo;
            a.channel1.selectBlock(on);
            b.channel1.selectBlock(on);
            double x[2] = {twins.input(0, n), twins.input(1, n)};
            for (int ch = 0; ch < 2; ++ch)
                if (n == c.badFrame[ch])
                    x[ch] = bad[ch];
            const double want[2] = {b.channel0.oversampledTick<4>(x[0]), b.channel1.oversampledTick<4>(x[1])};
            pair.tick<4>(x[0], x[1]);
            for (int ch = 0; ch < 2; ++ch) {
                ASSERT_TRUE(std::isfinite(want[ch])) << "channel " << ch << ", frame " << n;
                ASSERT_NEAR(x[ch], want[ch], 1e-12) << "channel " << ch << ", frame " << n;
                if (n >= frames - 1000)
                    after[ch] += x[ch] * x[ch];
            }
        }
    }
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_GT(std::sqrt(after[ch] / 1000), 0.05) << "channel " << ch;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReferenceRecovery,
    ::testing::Values(RecoveryCase{"OnePair", 8000, {3000, 5000}, 0, 0},
                      RecoveryCase{"LastFrameOfABlock", 512, {3071, 5119}, 0, 0},
                      RecoveryCase{"NearTheEndOfABlock", 512, {3066, 5110}, 0, 0},
                      RecoveryCase{"BothChannelsAtOnce", 512, {4000, 4000}, 0, 0},
                      RecoveryCase{"WhileTheOtherChannelIsOff", 512, {3000, 5000}, 2995, 3005}),
    [](const ::testing::TestParamInfo<RecoveryCase>& info) { return std::string(info.param.name); });
