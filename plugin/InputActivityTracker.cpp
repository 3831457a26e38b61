#include "plugin/InputActivityTracker.h"

#include <algorithm>
#include <cmath>

namespace bh {

namespace {

// Runs the smoothed mean and mean square over n samples of input(i); the variance only matters at the end.
template <class Input>
void track(InputActivityTracker& t, int n, Input input)
{
    if (n <= 0)
        return;
    const float a = t.coefficient;
    float mean = t.mean, meanSquare = t.meanSquare;
    for (int i = 0; i < n; ++i) {
        const float x = input(i);
        mean = a * x + (1.0f - a) * mean;
        meanSquare = a * (x * x) + (1.0f - a) * meanSquare;
    }
    t.mean = mean;
    t.meanSquare = meanSquare;
    t.variance = meanSquare - mean * mean;
}

} // namespace

void InputActivityTracker::selectMode(int chans, int outs)
{
    const int key = 2 * std::clamp(chans, 0, 2) + std::clamp(outs, 0, 2);
    switch (key) {
    case 3:
    case 4:
    case 5: update = &updateMono; break;
    case 6: update = &updateStereo; break;
    default: update = &updateNone; break;
    }
}

int InputActivityTracker::channelsRead() const
{
    if (update == &updateStereo)
        return 2;
    return update == &updateMono ? 1 : 0;
}

void InputActivityTracker::updateMono(InputActivityTracker& t, juce::AudioBuffer<float>& buffer)
{
    const float* x = buffer.getWritePointer(0);
    track(t, buffer.getNumSamples(), [x](int i) { return x[i]; });
}

void InputActivityTracker::updateStereo(InputActivityTracker& t, juce::AudioBuffer<float>& buffer)
{
    const float* left = buffer.getWritePointer(0);
    const float* right = buffer.getWritePointer(1);
    track(t, buffer.getNumSamples(), [left, right](int i) { return std::abs(left[i]) + std::abs(right[i]); });
}

float InputActivityTracker::coefficientFor(double sampleRate)
{
    return static_cast<float>(1.0 - std::exp(-5.0 / sampleRate));
}

} // namespace bh
