#pragma once
// Compile-time sizes of the circuit stages: the knob side (ModelTraits) and the nodal solver side
// (SolverTraitsN), with the fixed-size Eigen types a stage's per-sample path is built from.
#include <Eigen/Core>

// PotPositions: positions of each pot (the radix of a knob index). Second: carried in the type, read by
// no stage. ConstantInputs: inputs that hold supply voltages. Inputs: all inputs, audio included.
template <int PotPositions, int Second, int ConstantInputs, int Inputs>
struct ModelTraits {
    static_assert(ConstantInputs <= Inputs, "supply inputs are a subset of the inputs");
    static constexpr int potPositions = PotPositions;
    static constexpr int second = Second;
    static constexpr int secondCount = Second;
    static constexpr int constantInputs = ConstantInputs;
    static constexpr int inputs = Inputs;
};

// One sample of a stage is p = G·x + H·u, port currents i from p, y = D·x + E·u + F·i,
// x <- A·x + B·u + C·i, and the port voltage is v = p + K·i. Nodes counts ground as row 0.
template <int States, int Inputs, int Ports, int PortDimension, int Outputs, int Nodes, typename ScalarType>
struct SolverTraitsN {
    using Scalar = ScalarType;
    static constexpr int states = States;
    static constexpr int inputs = Inputs;
    static constexpr int ports = Ports;
    static constexpr int portDimension = PortDimension;
    static constexpr int outputs = Outputs;
    static constexpr int nodes = Nodes;
    static constexpr int nodalRows = Nodes; // including ground

    using StateVector = Eigen::Matrix<Scalar, States, 1>;
    using InputVector = Eigen::Matrix<Scalar, Inputs, 1>;
    using PortVector = Eigen::Matrix<Scalar, Ports, 1>;
    using PredictionVector = Eigen::Matrix<Scalar, PortDimension, 1>;
    using OutputVector = Eigen::Matrix<Scalar, Outputs, 1>;

    using MatrixA = Eigen::Matrix<Scalar, States, States>;
    using MatrixB = Eigen::Matrix<Scalar, States, Inputs>;
    using MatrixC = Eigen::Matrix<Scalar, States, Ports>;
    using MatrixD = Eigen::Matrix<Scalar, Outputs, States>;
    using MatrixE = Eigen::Matrix<Scalar, Outputs, Inputs>;
    using MatrixF = Eigen::Matrix<Scalar, Outputs, Ports>;
    using MatrixG = Eigen::Matrix<Scalar, PortDimension, States>;
    using MatrixH = Eigen::Matrix<Scalar, PortDimension, Inputs>;
    using MatrixK = Eigen::Matrix<Scalar, PortDimension, Ports>;

    using NodalMatrix = Eigen::Matrix<Scalar, Nodes, Nodes>;
    using ReducedNodalMatrix = Eigen::Matrix<Scalar, Nodes - 1, Nodes - 1>;
    using StateIncidence = Eigen::Matrix<Scalar, Nodes, States>;
    using InputIncidence = Eigen::Matrix<Scalar, Nodes, Inputs>;
    using PortIncidence = Eigen::Matrix<Scalar, Nodes, Ports>;
    using StateDiagonal = Eigen::DiagonalMatrix<Scalar, States>;
};
