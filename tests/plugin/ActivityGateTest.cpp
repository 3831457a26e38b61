// The activity gate in front of the model: what its statistic sees, what a skipped block leaves, and
// where a resume starts from.
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using bh::InputActivityTracker;
using bh::test::ProcessorFixture;
using bh::test::same;
using bh::test::sine;

constexpr int blockSize = 512;

// A pulse wave of period `period` frames: `high` for the first duty × period frames, `low` after.
float pulse(int i, int period, float duty, float high, float low)
{
    return float(i % period) < duty * float(period) ? high : low;
}

// Fills channel ch of b with frames [offset, offset + size) of signal(i).
template <class Signal>
void fill(juce::AudioBuffer<float>& b, int ch, int offset, Signal signal)
{
    for (int i = 0; i < b.getNumSamples(); ++i)
        b.setSample(ch, i, signal(offset + i));
}

TEST(ActivityGate, StatisticIsTheVarianceOfSignedSamplesPerChannel)
{
    // Two-level signals keep |x| (and |left| + |right| for a mirrored pair) constant; the statistic must
    // still be their variance: A² for a ±A square, A²·d·(1 − d) for a 0/A pulse of duty d.
    struct Shape {
        const char* name;
        float duty, lowFactor, expectedFactor;
    };
    const Shape shapes[] = {{"square", 0.5f, -1.0f, 1.0f}, {"pulse", 0.25f, 0.0f, 0.1875f}};
    const int period = 400; // 110.25 Hz at 44.1 kHz
    for (const auto& shape : shapes)
        for (int step = 1; step <= 40; ++step) {
            const float amp = 0.02f * float(step);
            auto signal = [&](int i) { return pulse(i, period, shape.duty, amp, shape.lowFactor * amp); };
            InputActivityTracker mono, stereo;
            mono.selectMode(1, 2);
            stereo.selectMode(2, 2);
            juce::AudioBuffer<float> b(2, blockSize);
            for (int offset = 0; offset < 66150; offset += blockSize) { // 1.5 s
                fill(b, 0, offset, signal);
                fill(b, 1, offset, [&](int i) { return -signal(i); });
                mono.update(mono, b);
                stereo.update(stereo, b);
            }
            const float expected = amp * amp * shape.expectedFactor;
            EXPECT_NEAR(mono.variance, expected, 0.05f * expected) << shape.name << " at " << amp;
            EXPECT_NEAR(stereo.variance, expected, 0.05f * expected) << shape.name << " at " << amp;
        }
}

TEST(ActivityGate, OneBadSampleLeavesTheStatisticFiniteAndTheGateClosesInSilence)
{
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), 1e30f, -std::numeric_limits<float>::max()};
    for (const int chans : {1, 2})
        for (const float x : bad) {
            InputActivityTracker t;
            t.selectMode(chans, 2);
            auto loud = sine(2, blockSize, 0.5f);
            loud.setSample(0, 100, x);
            loud.setSample(1, 200, x);
            t.update(t, loud);
            EXPECT_TRUE(std::isfinite(t.variance)) << x << " in " << chans;
            juce::AudioBuffer<float> silence(2, blockSize);
            silence.clear();
            for (int block = 0; block < 2000; ++block) // 23 s
                t.update(t, silence);
            EXPECT_LE(t.variance, 1e-13f) << x << " in " << chans;
        }
}

TEST(ActivityGate, ProcessorRecoversFromANonFiniteBlock)
{
    ProcessorFixture f;
    f.p.prepareToPlay(44100.0, blockSize);
    juce::MidiBuffer midi;
    auto loud = sine(2, blockSize, 0.5f);
    loud.setSample(0, 10, std::numeric_limits<float>::quiet_NaN());
    f.p.processBlock(loud, midi);
    juce::AudioBuffer<float> silence(2, blockSize);
    for (int block = 0; block < 2000; ++block) {
        silence.clear();
        f.p.processBlock(silence, midi);
    }
    EXPECT_LE(f.p.tracker().variance, 1e-13f);
    EXPECT_EQ(silence.getMagnitude(0, blockSize), 0.0f); // every channel
}

// The last block after 1.5 s of a ±0.8 square at 110.25 Hz on the given input channels.
juce::AudioBuffer<float> lastSquareBlock(ProcessorFixture& f, int channels, bool left, bool right)
{
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> b(channels, blockSize);
    auto square = [](int i) { return pulse(i, 400, 0.5f, 0.8f, -0.8f); };
    for (int offset = 0; offset < 66150; offset += blockSize) {
        b.clear();
        if (left)
            fill(b, 0, offset, square);
        if (right && channels > 1)
            fill(b, 1, offset, [&](int i) { return -square(i); });
        f.p.processBlock(b, midi);
    }
    return b;
}

TEST(ActivityGate, LoudTwoLevelSignalsGoThroughTheModel)
{
    struct Case {
        int ins, outs;
        float mode;
    };
    for (const auto c : {Case{2, 2, 1.0f}, Case{2, 2, 0.0f}, Case{1, 2, 0.0f}, Case{1, 1, 0.0f}}) {
        const auto where = testing::Message() << c.ins << " in, " << c.outs << " out, mode " << c.mode;
        // With the output level at 0 the model gives silence: a raw block would show.
        ProcessorFixture muted(c.ins, c.outs);
        muted.set("stereo_proc", c.mode);
        muted.set("global_out_level", 0.0f);
        muted.p.prepareToPlay(44100.0, blockSize);
        auto out = lastSquareBlock(muted, std::max(c.ins, c.outs), true, true);
        for (int ch = 0; ch < c.outs; ++ch)
            EXPECT_EQ(out.getMagnitude(ch, 0, blockSize), 0.0f) << where;

        // At the default level the pedal's output is there, and it is not the input.
        ProcessorFixture open(c.ins, c.outs);
        open.set("stereo_proc", c.mode);
        open.p.prepareToPlay(44100.0, blockSize);
        out = lastSquareBlock(open, std::max(c.ins, c.outs), true, true);
        EXPECT_GT(out.getMagnitude(0, 0, blockSize), 0.01f) << where;
        EXPECT_NE(out.getSample(0, 7), 0.8f) << where;
    }
}

TEST(ActivityGate, MonoToStereoIgnoresTheRightInputAsTheModelDoes)
{
    ProcessorFixture f(2, 2); // stereo bus, mono mode: the model reads the left input only
    f.p.prepareToPlay(44100.0, blockSize);
    const auto out = lastSquareBlock(f, 2, false, true);
    EXPECT_EQ(out.getMagnitude(0, 0, blockSize), 0.0f);
    EXPECT_EQ(out.getMagnitude(1, 0, blockSize), 0.0f) << "a right-panned source must not pass dry";
}

TEST(ActivityGate, StereoInputOnTheRightAloneGoesThroughTheModel)
{
    ProcessorFixture f(2, 2);
    f.set("stereo_proc", 1.0f);
    f.p.prepareToPlay(44100.0, blockSize);
    const auto out = lastSquareBlock(f, 2, false, true);
    // A skipped block would leave both channels cleared.
    EXPECT_GT(out.getMagnitude(1, 0, blockSize), 0.01f);
}

// Frames [offset, offset + frames) of a 220 Hz sine of the given amplitude on a constant offset.
juce::AudioBuffer<float> offsetSine(int frames, float dc, float amplitude, int offset)
{
    juce::AudioBuffer<float> b(2, frames);
    for (int i = 0; i < frames; ++i) {
        const double phase = 2.0 * 3.141592653589793 * 220.0 * double(offset + i) / 44100.0;
        b.setSample(0, i, float(dc + amplitude * std::sin(phase)));
        b.setSample(1, i, b.getSample(0, i));
    }
    return b;
}

TEST(ActivityGate, QuietSignalsOnAnOffsetAreProcessed)
{
    // The statistic of a sine of amplitude A is A²/2 whatever the offset: from 5e-13 at A = 1e-6 up, above
    // the gate's 1e-13, so the model runs and the block never leaves as digital silence. The offset's own
    // onset has died away after 8 s (it decays as e^(−5 t)).
    constexpr int frames = 8 * 44100;
    const float offsets[] = {0.01f, 0.02f, 0.05f, 0.1f, 0.2f, 0.25f, 0.3f, 0.5f};
    const float amplitudes[] = {1e-2f, 3e-3f, 1e-3f, 3e-4f, 1e-4f, 3e-5f, 1e-5f, 3e-6f, 1e-6f};
    for (const float dc : offsets)
        for (const float amplitude : amplitudes) {
            InputActivityTracker t;
            t.selectMode(1, 2);
            for (int offset = 0; offset < frames; offset += blockSize) {
                auto b = offsetSine(blockSize, dc, amplitude, offset);
                t.update(t, b);
            }
            const float expected = 0.5f * amplitude * amplitude;
            EXPECT_NEAR(t.variance, expected, 0.1f * expected) << "offset " << dc << ", amplitude " << amplitude;
        }

    // Through the processor, the quietest of them.
    for (const float dc : {0.01f, 0.25f, 0.5f}) {
        ProcessorFixture f;
        f.p.prepareToPlay(44100.0, blockSize);
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> b;
        for (int offset = 0; offset < frames; offset += blockSize) {
            b = offsetSine(blockSize, dc, 1e-6f, offset);
            f.p.processBlock(b, midi);
        }
        EXPECT_GT(b.getMagnitude(0, 0, blockSize), 0.0f) << "offset " << dc;
    }
}

TEST(ActivityGate, ConstantInputClosesTheGate)
{
    // Up to the bound a sample is held at, where the mean's rounding step is widest.
    const float levels[] = {1e-3f, -0.01f, 0.25f, -0.5f, 1.0f, 3.0f, -100.0f, 1.0e4f, -InputActivityTracker::sampleBound};
    for (const float c : levels) {
        InputActivityTracker t;
        t.selectMode(2, 2);
        juce::AudioBuffer<float> b(2, blockSize);
        b.clear(1, 0, blockSize);
        for (int i = 0; i < blockSize; ++i)
            b.setSample(0, i, c);
        for (int block = 0; block < 1300; ++block) // 15 s
            t.update(t, b);
        EXPECT_LE(t.variance, 1e-13f) << c;
        EXPECT_GE(t.variance, 0.0f) << c;
    }

    // Through the processor: the model stops, and the skipped block leaves as silence.
    ProcessorFixture f;
    f.p.prepareToPlay(44100.0, blockSize);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> b(2, blockSize);
    for (int block = 0; block < 1300; ++block) {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                b.setSample(ch, i, 0.25f);
        f.p.processBlock(b, midi);
    }
    EXPECT_EQ(b.getMagnitude(0, 0, blockSize), 0.0f);
}

TEST(ActivityGate, NearSilenceLeavesAsSilence)
{
    struct Case {
        int ins, outs;
        float mode, amplitude;
    };
    const float denormal = std::numeric_limits<float>::denorm_min() * 64.0f;
    for (const auto c : {Case{2, 2, 1.0f, 1e-7f}, Case{2, 2, 0.0f, 1e-7f}, Case{1, 1, 0.0f, 1e-7f},
                         Case{1, 2, 0.0f, denormal}, Case{2, 2, 1.0f, denormal}}) {
        ProcessorFixture f(c.ins, c.outs);
        f.set("stereo_proc", c.mode);
        f.set("global_out_level", 0.0f);
        f.p.prepareToPlay(44100.0, blockSize);
        juce::MidiBuffer midi;
        for (int block = 0; block < 20; ++block) {
            auto b = sine(std::max(c.ins, c.outs), blockSize, c.amplitude, block * blockSize);
            f.p.processBlock(b, midi);
            for (int ch = 0; ch < c.outs; ++ch)
                ASSERT_EQ(b.getMagnitude(ch, 0, blockSize), 0.0f)
                    << c.ins << " in, mode " << c.mode << ", amplitude " << c.amplitude << ", block " << block;
        }
    }
}

// Plays `blocks` blocks of a sine of the given amplitude and returns what came out, block after block.
std::vector<float> play(ProcessorFixture& f, int blocks, float amplitude, int offset)
{
    juce::MidiBuffer midi;
    std::vector<float> out;
    for (int block = 0; block < blocks; ++block) {
        auto b = sine(2, blockSize, amplitude, offset + block * blockSize);
        f.p.processBlock(b, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.insert(out.end(), b.getReadPointer(ch), b.getReadPointer(ch) + blockSize);
    }
    return out;
}

float peak(const std::vector<float>& v)
{
    float m = 0.0f;
    for (const float x : v)
        m = std::max(m, std::abs(x));
    return m;
}

TEST(ActivityGate, ResumeStartsFromRest)
{
    ProcessorFixture f;
    f.set("stomp1_drive", 40.0f);
    f.p.prepareToPlay(44100.0, blockSize);

    auto afterResume = [&](float amplitudeBefore, int offsetBefore) {
        play(f, 40, amplitudeBefore, offsetBefore);
        f.p.releaseResources();
        f.p.prepareToPlay(44100.0, blockSize);
        EXPECT_EQ(peak(play(f, 20, 0.0f, 0)), 0.0f) << "no tail from before the stop";
        return play(f, 40, 0.3f, 12345);
    };
    const auto first = afterResume(0.5f, 0);
    const auto second = afterResume(0.9f, 777);
    ASSERT_GT(peak(first), 0.01f);
    EXPECT_EQ(first, second) << "the same input after a resume gives the same output";
}

TEST(ActivityGate, ResumeReachesFullLevelAtOnce)
{
    // The model at rest starts without a click: nothing fades in after a stop, so the first 10 ms block
    // after the resume peaks as high as the steady signal does.
    ProcessorFixture f;
    f.p.prepareToPlay(44100.0, 441);
    juce::MidiBuffer midi;
    auto block = [&](int index) {
        auto b = sine(2, 441, 0.3f, index * 441);
        f.p.processBlock(b, midi);
        return b.getMagnitude(0, 0, 441);
    };
    float steady = 0.0f;
    for (int index = 0; index < 100; ++index) // 1 s
        steady = block(index);
    ASSERT_GT(steady, 0.1f);
    f.p.releaseResources();
    f.p.prepareToPlay(44100.0, 441);
    EXPECT_GT(block(0), 0.9f * steady);
}

TEST(ActivityGate, PreparationWithoutAStopKeepsTheModelRunning)
{
    ProcessorFixture f;
    f.p.prepareToPlay(44100.0, blockSize);
    play(f, 40, 0.5f, 0);
    const float variance = f.p.tracker().variance;
    f.p.prepareToPlay(44100.0, blockSize); // as before a larger block, on the audio thread
    EXPECT_EQ(f.p.tracker().variance, variance);
    EXPECT_GT(peak(play(f, 2, 0.0f, 0)), 0.0f) << "the tail plays on";
}

} // namespace
