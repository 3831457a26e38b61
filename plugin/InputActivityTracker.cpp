#include "plugin/InputActivityTracker.h"

#include <algorithm>
#include <cmath>

namespace bh {

namespace {

// One channel's smoothed mean and mean square over its n samples x, taken with their sign; returns the
// variance they leave.
float track(float a, float& mean, float& meanSquare, const float* x, int n)
{
    float m = mean, ms = meanSquare;
    for (int i = 0; i < n; ++i) {
        const float v = InputActivityTracker::tracked(x[i]);
        m = a * v + (1.0f - a) * m;
        ms = (v * v) * a + (1.0f - a) * ms;
    }
    mean = m;
    meanSquare = ms;
    return ms - m * m;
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

void InputActivityTracker::clearStatistics()
{
    mean = meanSquare = variance = rightMean = rightMeanSquare = 0.0f;
}

void InputActivityTracker::updateMono(InputActivityTracker& t, juce::AudioBuffer<float>& buffer)
{
    const int n = buffer.getNumSamples();
    if (n <= 0)
        return;
    t.variance = track(t.coefficient, t.mean, t.meanSquare, buffer.getWritePointer(0), n);
}

void InputActivityTracker::updateStereo(InputActivityTracker& t, juce::AudioBuffer<float>& buffer)
{
    const int n = buffer.getNumSamples();
    if (n <= 0)
        return;
    const float left = track(t.coefficient, t.mean, t.meanSquare, buffer.getWritePointer(0), n);
    const float right = track(t.coefficient, t.rightMean, t.rightMeanSquare, buffer.getWritePointer(1), n);
    t.variance = std::max(left, right);
}

float InputActivityTracker::coefficientFor(double sampleRate)
{
    return static_cast<float>(1.0 - std::exp(-5.0 / sampleRate));
}

} // namespace bh
