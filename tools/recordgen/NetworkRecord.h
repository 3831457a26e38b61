#pragma once
// A network parameter record as plain values, with its 544-byte form and the network it describes; the
// given 88.2 kHz record is the generator's one source.
#include <Eigen/Dense>
#include <array>

struct NetworkRecord {
    Eigen::Vector2d normScale, inputOffset;
    Eigen::Matrix2d inputTransform, inverseTransform; // n = T (p - inputOffset)
    Eigen::Vector2d pMin, pMax, initialP, initialState;
    Eigen::Vector2d outputReserved, currentMin, currentMax, initialCurrent;
    Eigen::Matrix<double, 4, 2> hiddenWeights; // shared by both outputs
    Eigen::Vector4d hiddenBias;
    Eigen::Matrix<double, 2, 4> outputWeights; // row o: output o
    Eigen::Vector2d outputBias;

    using Bytes = std::array<unsigned char, 544>;
    Bytes toBytes() const;
    // Reads a record through the plug-in's own parser; false for a record it rejects.
    static bool fromBytes(const void* bytes, NetworkRecord& record);

    // The network's outputs before the final clamp, and the port currents it gives (clamps included).
    Eigen::Vector2d rawOutput(const Eigen::Vector2d& p) const;
    Eigen::Vector2d currents(const Eigen::Vector2d& p) const;
};

// "qs_b0_dat_44100x2" as given, value for value.
NetworkRecord givenRecord();
