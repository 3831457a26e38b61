#pragma once
// The processor's one door into the configuration graph of the model holder: a transaction (one turn for
// a group of inputs) and the submission of one input.
// Stand-in until the model holder lands: the holder records the inputs and leaves audio untouched.
#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace bh {

template <typename T>
struct RecordedInput {
    T value{};
    std::vector<T> submitted;
};

struct ModelHolderSignals {
    explicit ModelHolderSignals(double) {}
    void process(juce::AudioBuffer<float>&) {}

    RecordedInput<double> inputLevelEvents, outputLevelEvents;
    RecordedInput<unsigned int> channelCountVar{1}, outputCountVar{2}, oversamplingVar{1};
    RecordedInput<double> sampleRateVar{44100.0};
    RecordedInput<bool> stompOnVar{false};
    RecordedInput<unsigned int> driveVar{0}, toneVar{16}, levelVar{32};
};

namespace graph {
template <typename F>
void transaction(F&& f)
{
    f();
}
template <typename T, typename V>
void submit(RecordedInput<T>& input, V value)
{
    input.value = static_cast<T>(value);
    input.submitted.push_back(static_cast<T>(value));
}
} // namespace graph

} // namespace bh
