#pragma once
// The rules of the holder's configuration as plain functions: the model rate and oversampling code for
// a host rate, the processing mode for a channel routing, the knob index for three knob positions and
// the name of the network record for a model rate.
#include <cmath>
#include <cstdio>
#include <tuple>

namespace bh {

// (base rate 44100 or 48000, ratio 2..8, RateCode 0 none / 1 factor 2 / 2 factor 4)
using RateSetup = std::tuple<double, unsigned int, unsigned int>;

inline double baseRateOf(const RateSetup& s) { return std::get<0>(s); }
inline unsigned int ratioOf(const RateSetup& s) { return std::get<1>(s); }
inline unsigned int rateCodeOf(const RateSetup& s) { return std::get<2>(s); }

// A host rate as an unsigned 32-bit count, truncated toward zero; a NaN, negative or too large rate
// (which a plain conversion would make undefined) counts as 0.
inline unsigned int hostRateAsUnsigned(double sampleRate)
{
    if (!(sampleRate >= 0.0) || sampleRate >= 4294967296.0)
        return 0u;
    return static_cast<unsigned int>(sampleRate);
}

inline RateSetup rateSetupFor(double sampleRate, unsigned int quality)
{
    const unsigned int code = quality != 0 ? 2u : (sampleRate > 48000.0 ? 0u : 1u);
    const unsigned int multiplier = 1u << code;
    const unsigned int b = hostRateAsUnsigned(sampleRate) * multiplier; // wraps like the 32-bit original
    const unsigned int base = b % 44100u == 0 ? 44100u : 48000u;
    unsigned int ratio = b / base;
    ratio = ratio < 2u ? 2u : (ratio > 8u ? 8u : ratio);
    // The models' matrices and record are built for base × ratio: run them at that rate wherever a factor
    // of 1, 2 or 4 reaches it, or the pedal's tone would move with the host rate.
    const double modelRate = double(base) * ratio;
    for (unsigned int c = 0; c <= 2u; ++c)
        if (sampleRate * double(1u << c) == modelRate)
            return RateSetup{double(base), ratio, c};
    return RateSetup{double(base), ratio, code};
}

// key = min(outs, 2) + 2 × min(chans, 2): 3 or 5 mono, 4 mono to stereo, 6 stereo, anything else none.
inline unsigned int processingModeFor(unsigned int chans, unsigned int outs)
{
    const unsigned int key = (outs < 2u ? outs : 2u) + 2u * (chans < 2u ? chans : 2u);
    switch (key) {
    case 3:
    case 5: return 1u;
    case 4: return 2u;
    case 6: return 3u;
    default: return 0u;
    }
}

inline unsigned int knobIndexFor(unsigned int drive, unsigned int tone, unsigned int level)
{
    return drive * 4225u + tone * 65u + level;
}

// "qs_b0_dat_<base>x<ratio>", written into a caller's buffer (no allocation).
struct RecordName {
    char text[40];
};

inline RecordName recordNameFor(const RateSetup& s)
{
    RecordName name;
    std::snprintf(name.text, sizeof name.text, "qs_b0_dat_%ux%u", static_cast<unsigned int>(baseRateOf(s)), ratioOf(s));
    return name;
}

} // namespace bh
