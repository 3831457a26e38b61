#pragma once
// The input activity gate: a smoothed mean and mean square of the input whose variance tells the processor
// whether the block is worth running through the circuit model.
#include <juce_audio_basics/juce_audio_basics.h>

namespace bh {

struct InputActivityTracker {
    float mean = 0.0f;
    float meanSquare = 0.0f;
    float coefficient = 1.13372e-4f;
    float variance = 0.0f;
    void (*update)(InputActivityTracker&, juce::AudioBuffer<float>&) = &updateNone;

    // Chooses the update for a routing of chans processed channels and outs output channels.
    void selectMode(int chans, int outs);
    // Channels of the buffer the current update reads.
    int channelsRead() const;

    static void updateMono(InputActivityTracker& tracker, juce::AudioBuffer<float>& buffer);
    static void updateStereo(InputActivityTracker& tracker, juce::AudioBuffer<float>& buffer);
    static void updateNone(InputActivityTracker&, juce::AudioBuffer<float>&) {}

    // The smoothing coefficient for a sample rate: a one-pole low-pass with a time constant of 0.2 s.
    static float coefficientFor(double sampleRate);
};

} // namespace bh
