#pragma once
// The default input: a short plucked-guitar phrase synthesised by the Karplus-Strong string model, so the
// host has something to play without a file.
#include "Wav.h"

namespace vsthost {

// A mono phrase of about four seconds at the given rate, peaking near -6 dBFS.
Audio pluckedPhrase(double sampleRate);

} // namespace vsthost
