#pragma once
// Runs audio through a plug-in in host-sized blocks, and measures levels.
#include "VstPlugin.h"
#include "Wav.h"

#include <string>
#include <vector>

namespace vsthost {

// Lays the plug-in out for the input's channel count and the given output count, prepares it at the
// input's rate and processes the whole input in blocks of blockSize frames (the last one shorter).
Audio render(VstPlugin& plugin, const Audio& input, int outputs, int blockSize);

struct Level {
    double peakDb;
    double rmsDb;
};
std::vector<Level> levels(const Audio& audio);

} // namespace vsthost
