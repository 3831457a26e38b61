#pragma once
// Derives the network record for any model rate from the given 88.2 kHz record: the transistor's law does
// not depend on the rate, only the stage's port matrix K does, so the 88.2 kHz network's inputs are mapped
// to the new rate and a network of the same form is refitted to them.
#include "NetworkRecord.h"

#include <functional>
#include <vector>

struct GeneratedRecord {
    NetworkRecord record;
    double fitRms = 0;     // rms residual over the fit set, in network-output units
    int fitPoints = 0;
    int iterations = 0;
};

// The record's operating-point state for one of the six model rates (throws for any other rate).
Eigen::Vector2d recordInitialState(double modelRate);

// The record for one of the six model rates, derived from givenRecord().
GeneratedRecord generateRecord(double modelRate);

// The port currents at model rate `modelRate` that the 88.2 kHz network implies for the port prediction p:
// the solution of i = net88(p + dK i), dK = K(rate) - K(88200).
class ReferenceCurrents {
public:
    explicit ReferenceCurrents(double modelRate);
    Eigen::Vector2d operator()(const Eigen::Vector2d& p) const;
    const Eigen::Matrix2d& deltaK() const { return dK; }

private:
    NetworkRecord given;
    Eigen::Matrix2d dK;
};

// Runs the transistor stage at `modelRate` from its reset operating point with the port currents given by
// `currents`, on `input`; returns the stage output per sample (and the port predictions when asked).
using CurrentLaw = std::function<Eigen::Vector2d(const Eigen::Vector2d&)>;
std::vector<double> runStage(double modelRate, const CurrentLaw& currents, const std::vector<double>& input,
                             std::vector<Eigen::Vector2d>* predictions = nullptr);

// amplitude * sin(2 pi f t), `seconds` long at `rate`.
std::vector<double> sine(double rate, double frequency, double amplitude, double seconds);
