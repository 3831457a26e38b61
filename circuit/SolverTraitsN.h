#pragma once
// Compile-time sizes of a nodal state-space stage: they fix every matrix of the stage, so the per-sample
// path works on fixed-size types only.

template <int States, int Inputs, int Ports, int PortDimension, int Outputs, int NodalRows, typename ScalarType>
struct SolverTraitsN {
    static constexpr int states = States;
    static constexpr int inputs = Inputs;
    static constexpr int ports = Ports;
    static constexpr int portDimension = PortDimension;
    static constexpr int outputs = Outputs;
    static constexpr int nodalRows = NodalRows; // including ground
    using Scalar = ScalarType;
};
