#pragma once
// The test signals the stored circuit references were made with (tools/spiceref/spiceref.py writes the
// same ones as ngspice sources), sampled at a given rate.
#include <cmath>
#include <string>
#include <vector>

namespace bh::test {

inline double referenceSignalAt(const std::string& name, double t)
{
    if (name == "low")
        return 0.001 * std::sin(2.0 * M_PI * 1000.0 * t);
    if (name == "clip")
        return 0.3 * std::sin(2.0 * M_PI * 220.0 * t);
    // "phrase": three plucked notes, two harmonics each, a 2 ms raised-cosine attack, then a decay.
    struct Note {
        double start, frequency, amplitude;
    };
    const Note notes[] = {{0.000, 110.0, 0.20}, {0.060, 146.83, 0.15}, {0.120, 220.0, 0.12}};
    double sum = 0.0;
    for (const Note& n : notes) {
        const double s = t - n.start;
        if (!(s > 0.0))
            continue;
        const double envelope = s < 0.002 ? 0.5 * (1.0 - std::cos(M_PI * s / 0.002)) : std::exp(-(s - 0.002) / 0.08);
        const double w = 2.0 * M_PI * n.frequency * s;
        sum += n.amplitude * envelope * (std::sin(w) + 0.5 * std::sin(2.0 * w) + 0.25 * std::sin(3.0 * w));
    }
    return sum;
}

inline std::vector<double> referenceSignal(const std::string& name, int samples, double rate)
{
    std::vector<double> v(static_cast<size_t>(samples));
    for (int n = 0; n < samples; ++n)
        v[size_t(n)] = referenceSignalAt(name, double(n) / rate);
    return v;
}

} // namespace bh::test
