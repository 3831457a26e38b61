#pragma once
// Compile-time facts of a circuit stage's controls and sources: pot resolution, a second count (1 in both
// stages), how many of the inputs are constant supplies, and the number of inputs.

template <int PotPositions, int SecondCount, int ConstantInputs, int Inputs>
struct ModelTraits {
    static constexpr int potPositions = PotPositions;
    static constexpr int secondCount = SecondCount;
    static constexpr int constantInputs = ConstantInputs;
    static constexpr int inputs = Inputs;
    static_assert(ConstantInputs <= Inputs, "supply inputs are a subset of the inputs");
};
