#pragma once
// The pedal driven offline as a host would: a holder at a host rate and quality, mono, switched on,
// faded in and settled; runs a signal with the filters' latency removed, and measures its small-signal
// gain from a small sine.
#include "HolderRig.h"

#include <cmath>
#include <complex>
#include <vector>

namespace bh::test {

struct Knobs {
    unsigned int drive, tone, level;
};

struct PedalProbe {
    HolderRig rig;

    PedalProbe(double hostRate, unsigned int quality, Knobs knobs)
    {
        rig.transaction([&] {
            rig.set(rig.m->sampleRateVar, hostRate);
            rig.set(rig.m->oversamplingVar, quality);
            rig.set(rig.m->channelCountVar, 1u);
            rig.set(rig.m->outputCountVar, 1u);
            rig.set(rig.m->stompOnVar, true);
            rig.set(rig.m->driveVar, knobs.drive);
            rig.set(rig.m->toneVar, knobs.tone);
            rig.set(rig.m->levelVar, knobs.level);
        });
        rig.runSilence(int(hostRate / 2)); // past the fade-in; the buffer's operating point settles
    }

    // Host samples the oversampling filters delay the signal by.
    int latency() const { return rateCodeOf(rig.m->rateSetupSignal.Value()) == 0 ? 0 : 15; }

    std::vector<double> run(const std::vector<double>& input)
    {
        const int delay = latency();
        std::vector<float> left(input.size() + delay, 0.0f), right(left.size(), 0.0f);
        for (size_t i = 0; i < input.size(); ++i)
            left[i] = float(input[i]);
        rig.run(left, right);
        return std::vector<double>(left.begin() + delay, left.end());
    }
};

// Gain in dB at each frequency for a sine small enough to keep every stage linear (1 mV), measured
// over 0.2 s (a whole number of periods at every measured frequency) after 0.2 s to settle.
inline std::vector<double> smallSignalGainDb(double rate, unsigned int quality, Knobs knobs,
                                             const std::vector<double>& frequencies)
{
    constexpr double amplitude = 1e-3;
    PedalProbe probe(rate, quality, knobs);
    const size_t settle = size_t(rate * 0.2), window = size_t(rate * 0.2);
    std::vector<double> gains;
    for (double f : frequencies) {
        std::vector<double> input(settle + window);
        for (size_t n = 0; n < input.size(); ++n)
            input[n] = amplitude * std::sin(2.0 * M_PI * f * double(n) / rate);
        const std::vector<double> output = probe.run(input);
        std::complex<double> sum = 0.0;
        for (size_t n = settle; n < input.size(); ++n)
            sum += output[n] * std::polar(1.0, -2.0 * M_PI * f * double(n) / rate);
        gains.push_back(20.0 * std::log10(2.0 * std::abs(sum) / double(window) / amplitude));
    }
    return gains;
}

} // namespace bh::test
