#include "plugin/InputActivityTracker.h"

#include <algorithm>
#include <cmath>

namespace bh {

namespace {

// One channel's smoothed mean and squared deviation from it over its n samples x, taken with their sign;
// returns the deviation they leave. The deviation grows by the offset from the mean times the step the
// mean really took: the two never differ in sign, so rounding cannot make it negative, and a mean that
// rounding holds still (constant input) adds nothing, so the gate closes on any constant.
float track(double a, double& mean, double& deviation, const float* x, int n)
{
    double m = mean, d = deviation;
    for (int i = 0; i < n; ++i) {
        const double offset = double(InputActivityTracker::tracked(x[i])) - m;
        const double next = m + a * offset;
        d = (1.0 - a) * (d + offset * (next - m));
        m = next;
    }
    mean = m;
    deviation = d;
    return float(d);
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
    mean = deviation = rightMean = rightDeviation = 0.0;
    variance = 0.0f;
}

void InputActivityTracker::updateMono(InputActivityTracker& t, juce::AudioBuffer<float>& buffer)
{
    const int n = buffer.getNumSamples();
    if (n <= 0)
        return;
    t.variance = track(t.coefficient, t.mean, t.deviation, buffer.getWritePointer(0), n);
}

void InputActivityTracker::updateStereo(InputActivityTracker& t, juce::AudioBuffer<float>& buffer)
{
    const int n = buffer.getNumSamples();
    if (n <= 0)
        return;
    const float left = track(t.coefficient, t.mean, t.deviation, buffer.getWritePointer(0), n);
    const float right = track(t.coefficient, t.rightMean, t.rightDeviation, buffer.getWritePointer(1), n);
    t.variance = std::max(left, right);
}

float InputActivityTracker::coefficientFor(double sampleRate)
{
    return static_cast<float>(1.0 - std::exp(-5.0 / sampleRate));
}

} // namespace bh
