#pragma once
// The input activity gate: a smoothed mean of the input and the smoothed squared deviation from it, whose
// size tells the processor whether the block is worth running through the circuit model.
#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace bh {

struct InputActivityTracker {
    using Update = void (*)(InputActivityTracker&, juce::AudioBuffer<float>&);

    // Channel 0's smoothed mean and squared deviation, in double: a quiet signal on a large offset must
    // not drown in the rounding of the mean.
    double mean = 0.0;
    double deviation = 0.0;
    float coefficient = 1.13372e-4f;
    // The gate's measure: the deviation, never negative.
    float variance = 0.0f;
    Update update = &updateNone;
    // Channel 1's, tracked apart in stereo.
    double rightMean = 0.0;
    double rightDeviation = 0.0;

    // Chooses the update for a routing of chans processed channels and outs output channels.
    void selectMode(int chans, int outs);
    // Channels of the buffer the current update reads.
    int channelsRead() const;
    // Back to silence: what a fresh instance starts from.
    void clearStatistics();

    // The variance of the signed samples of channel 0.
    static void updateMono(InputActivityTracker& tracker, juce::AudioBuffer<float>& buffer);
    // The larger of channel 0's and channel 1's variances: zero only while both are constant.
    static void updateStereo(InputActivityTracker& tracker, juce::AudioBuffer<float>& buffer);
    static void updateNone(InputActivityTracker&, juce::AudioBuffer<float>&) {}

    // The smoothing coefficient for a sample rate: a one-pole low-pass with a time constant of 0.2 s.
    static float coefficientFor(double sampleRate);

    // A sample as the statistic takes it: a non-finite one counts as silence and a huge one is held at a
    // bound whose square stays finite, so no single sample can leave the statistic NaN or infinite.
    static float tracked(float x) { return std::isfinite(x) ? juce::jlimit(-sampleBound, sampleBound, x) : 0.0f; }
    static constexpr float sampleBound = 1.0e6f;
};

} // namespace bh
