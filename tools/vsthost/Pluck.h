#pragma once
// The default input: a short plucked-guitar phrase synthesised by the Karplus-Strong string model, so the
// host has something to play without a file.
#include "Wav.h"

namespace vsthost {

// A mono phrase at the given rate, peaking at -6 dBFS: 4.2 seconds, or cut to the given length.
Audio pluckedPhrase(double sampleRate, double seconds = 4.2);

} // namespace vsthost
