#include "Pluck.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vsthost {

namespace {
struct Note {
    double start;     // seconds
    double frequency; // Hz
    double decay;     // seconds to fall by 60 dB
};

// An open E-minor strum, then a little riff on the low strings and a final chord.
const Note phrase[] = {
    {0.00, 82.41, 3.0},  {0.02, 123.47, 3.0}, {0.04, 164.81, 3.0}, {0.06, 196.00, 3.0},
    {0.08, 246.94, 3.0}, {0.10, 329.63, 3.0}, {1.20, 82.41, 0.6},  {1.45, 98.00, 0.6},
    {1.70, 110.00, 0.6}, {1.95, 123.47, 0.6}, {2.20, 110.00, 0.5}, {2.45, 98.00, 0.5},
    {2.70, 82.41, 1.8},  {2.72, 123.47, 1.8}, {2.74, 164.81, 1.8},
};

// Adds one plucked string: a burst of noise one period long feeds a loop that delays by one period and
// averages neighbouring samples (the string's loss); a first-order allpass in the loop tunes it between
// whole samples, and the loop gain sets the decay.
void pluck(std::vector<float>& out, double rate, const Note& note, uint32_t& seed)
{
    const double period = rate / note.frequency;
    const int n = static_cast<int>(period - 0.5 - 1e-9); // the averager adds half a sample
    const double d = period - 0.5 - n;                  // fractional rest, in (0, 1]
    const double c = (1.0 - d) / (1.0 + d);
    const double gain = std::pow(10.0, -3.0 / (note.decay * note.frequency));

    const int size = n + 2;
    std::vector<double> y(size, 0.0);
    double previousIn = 0.0, previousOut = 0.0, noisePrevious = 0.0;
    const size_t begin = static_cast<size_t>(note.start * rate);
    const size_t count = static_cast<size_t>(note.decay * rate);
    for (size_t i = 0; i < count && begin + i < out.size(); ++i) {
        double excitation = 0.0;
        if (i < static_cast<size_t>(n)) {
            seed = seed * 1664525u + 1013904223u;
            const double noise = (seed >> 8) / double(1u << 24) * 2.0 - 1.0;
            excitation = 0.5 * (noise + noisePrevious); // a softer pick
            noisePrevious = noise;
        }
        const int at = static_cast<int>(i % size);
        const double delayed = 0.5 * (y[(at + size - n) % size] + y[(at + size - n - 1) % size]);
        const double tuned = c * delayed + previousIn - c * previousOut;
        previousIn = delayed;
        previousOut = tuned;
        y[at] = excitation + gain * tuned;
        out[begin + i] += static_cast<float>(0.18 * y[at]);
    }
}
} // namespace

Audio pluckedPhrase(double sampleRate, double seconds)
{
    Audio audio;
    audio.sampleRate = sampleRate;
    audio.channels.assign(1, std::vector<float>(static_cast<size_t>(4.2 * sampleRate)));
    uint32_t seed = 20261212u;
    for (const auto& note : phrase)
        pluck(audio.channels[0], sampleRate, note, seed);
    float peak = 0.0f;
    for (float v : audio.channels[0])
        peak = std::max(peak, std::abs(v));
    if (peak > 0.0f)
        for (float& v : audio.channels[0])
            v *= 0.5f / peak;
    audio.channels[0].resize(static_cast<size_t>(std::max(0.0, seconds) * sampleRate));
    return audio;
}

} // namespace vsthost
