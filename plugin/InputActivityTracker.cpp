#include "plugin/InputActivityTracker.h"

#include <algorithm>
#include <cmath>

namespace bh {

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
    const int n = buffer.getNumSamples();
    if (n <= 0)
        return;
    const float a = t.coefficient;
    const float* x = buffer.getWritePointer(0);
    float mean = t.mean, meanSquare = t.meanSquare, variance = t.variance;
    for (int i = 0; i < n; ++i) {
        mean = a * x[i] + mean * (1.0f - a);
        meanSquare = (x[i] * x[i]) * a + (1.0f - a) * meanSquare;
        variance = meanSquare - mean * mean;
    }
    t.mean = mean;
    t.meanSquare = meanSquare;
    t.variance = variance;
}

void InputActivityTracker::updateStereo(InputActivityTracker& t, juce::AudioBuffer<float>& buffer)
{
    const int n = buffer.getNumSamples();
    if (n <= 0)
        return;
    const float a = t.coefficient;
    const float* left = buffer.getWritePointer(0);
    const float* right = buffer.getWritePointer(1);
    float mean = t.mean, meanSquare = t.meanSquare, variance = t.variance;
    for (int i = 0; i < n; ++i) {
        const float x = std::abs(left[i]) + std::abs(right[i]);
        mean = (1.0f - a) * mean + a * x;
        meanSquare = (x * x) * a + (1.0f - a) * meanSquare;
        variance = meanSquare - mean * mean;
    }
    t.mean = mean;
    t.meanSquare = meanSquare;
    t.variance = variance;
}

float InputActivityTracker::coefficientFor(double sampleRate)
{
    return static_cast<float>(1.0 - std::exp(-5.0 / sampleRate));
}

} // namespace bh
