#pragma once
// The default input: a short plucked-guitar phrase synthesised by the Karplus-Strong string model, so the
// host has something to play without a file.
#include "Wav.h"

#include <cstdint>
#include <vector>

namespace vsthost {

// Adds one plucked string to out: a noise burst one period long in a tuned, lossy delay loop, starting at
// start seconds and falling by 60 dB over decay seconds.
void addPluckedString(std::vector<float>& out, double sampleRate, double start, double frequency, double decay,
                      std::uint32_t& seed);

// A mono phrase at the given rate, peaking at -6 dBFS: 4.2 seconds, or cut to the given length.
Audio pluckedPhrase(double sampleRate, double seconds = 4.2);

} // namespace vsthost
