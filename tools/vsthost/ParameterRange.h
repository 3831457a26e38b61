#pragma once
// What a parameter takes as text, read from the plug-in itself: its display texts at both ends of the
// normalised range. Two words there (Off and On) make a switch; two numbers make a range.
#include "VstPlugin.h"

#include <optional>
#include <string>

namespace vsthost {

struct ParameterRange {
    std::string low, high; // the texts shown at normalised 0 and 1
    std::optional<double> min, max;

    bool isSwitch() const { return !min || !max; }
    bool accepts(const std::string& text) const;
    std::string describe() const; // "Off or On", "a number from 0 to 64"
};

// Probes the plug-in and leaves the parameter at the value it had.
ParameterRange probeRange(VstPlugin& plugin, int index);

// The whole text as one finite number, read the same in every locale.
std::optional<double> parseNumber(const std::string& text);

} // namespace vsthost
