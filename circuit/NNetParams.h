#pragma once
// The network stage's parameter store and the parser of the 544-byte NNetParamBlob records that fill it.
#include <Eigen/Dense>
#include <cstdint>
#include <vector>

// Size of a well-formed record: 2 inputs, 2 normalised inputs, 2 states, 2 outputs of 4 hidden units.
constexpr int nnetParamBlobSize = 544;

struct NNetInputScaling {
    std::uint32_t inputCount = 0;
    std::uint32_t normCount = 0;
    Eigen::Vector2d normScale = Eigen::Vector2d::Zero();
    Eigen::Vector2d inputOffset = Eigen::Vector2d::Zero();
    Eigen::Matrix2d inputTransform = Eigen::Matrix2d::Zero();   // n = T (p - inputOffset)
    Eigen::Matrix2d inverseTransform = Eigen::Matrix2d::Zero();
    Eigen::Vector2d pMin = Eigen::Vector2d::Zero();
    Eigen::Vector2d pMax = Eigen::Vector2d::Zero();
    Eigen::Vector2d initialP = Eigen::Vector2d::Zero();
    std::uint32_t stateCount = 0;
    Eigen::VectorXd initialState; // empty until the first record
};

struct NNetOutputScaling {
    std::uint32_t outputCount = 0;
    Eigen::Vector2d outputReserved = Eigen::Vector2d::Zero();
    Eigen::Vector2d currentMin = Eigen::Vector2d::Zero();
    Eigen::Vector2d currentMax = Eigen::Vector2d::Zero();
    Eigen::Vector2d initialCurrent = Eigen::Vector2d::Zero();
};

class NNetParams {
public:
    static constexpr int outputs = 2;
    static constexpr int hiddenUnits = 4;
    static constexpr int normInputs = 2;

    // The scaling records belong to the caller and must outlive the store.
    NNetParams(NNetInputScaling& inputScaling, NNetOutputScaling& outputScaling, int outputCount, int hiddenCount);

    // Copies a record into the store. False, with nothing changed, for a null record or one whose counts
    // differ from the store's sizes; such a record is never read beyond its 544 bytes.
    bool parseBlob(const void* record);

    NNetInputScaling& input;
    NNetOutputScaling& output;
    std::vector<Eigen::Matrix<double, hiddenUnits, normInputs>> hiddenWeights; // (j, k) = value j + 4k
    std::vector<Eigen::Matrix<double, 1, hiddenUnits>> outputWeights;
    std::vector<Eigen::Matrix<double, hiddenUnits, 1>> hiddenBias;
    std::vector<Eigen::Matrix<double, 1, 1>> outputBias;
};
