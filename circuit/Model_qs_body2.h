#pragma once
// The pedal's clipping amplifier, tone control and level pot as one discretised nodal state-space model:
// five capacitor states, one diode-pair port read from precomputed curves, one sample per call.
//
// Knob changes while audio runs: everything processSample reads that depends on the knobs lives in one
// KnobSet. makeKnobSet builds a complete set aside (any thread, no allocation, stage untouched);
// applyKnobSet copies it in between two samples on the audio thread. setKnobIndex + buildNodalMatrix do
// the same in place, for callers that own the stage while no block runs.
#include <array>
#include <cmath>
#include <utility>

#include "ClipperCurveBank.h"
#include "DualDiode_ext.h"
#include "ModelTraits.h"

using CircuitVariant = int;

namespace bh {
template <class Stage>
class ClippingStagePair;
}

template <class Diode, class MT, class ST>
class Model_qs_body2 {
public:
    using Traits = ST;
    using Scalar = typename ST::Scalar;
    using Bank = ClipperCurveBank;
    static constexpr unsigned int knobRadix = MT::potPositions;
    static constexpr unsigned int knobIndexCount = knobRadix * knobRadix * knobRadix;
    static constexpr unsigned int maxKnobIndex = knobIndexCount - 1;
    static_assert(MT::potPositions == ClipperCurveBank::curveCount, "one curve per drive position");
    static_assert(ST::states == 5 && ST::inputs == 1 && ST::ports == 1 && ST::portDimension == 1 &&
                      ST::outputs == 1 && ST::nodes == 14,
                  "the circuit has five capacitors, one input, one diode port, one output, 14 nodal variables");

    // Fixed parts (ohms, farads) and the pot limits.
    struct Components {
        double R1 = 1000.0, R2 = 4700.0, R3 = 10000.0, R4 = 1000.0, R5 = 1000000.0, R6 = 220.0;
        double C1 = 2.2e-07, C2 = 3e-11, C3 = 4.7e-08, C4 = 2.2e-07, C5 = 1e-12;
        double RdriveMax = 551000.0, RdriveMin = 51000.0;
        double potStep = 0.015625;
    };

    // Pot resistances decoded from a knob index.
    struct Pots {
        unsigned int knobIndex = 0;
        unsigned int curveIndex = 0;  // drive position = curve in use
        double Rdrive = 0.0, RtoneA = 0.0, RtoneB = 0.0, RlevelA = 0.0, RlevelB = 0.0;
    };

    // Everything the per-sample step reads that a knob change alters, as one copyable block.
    struct KnobSet {
        Pots pots;
        double sampleRate = 0.0;  // the rate the matrices were built for
        typename ST::MatrixA A = ST::MatrixA::Zero();
        typename ST::MatrixB B = ST::MatrixB::Zero();
        typename ST::MatrixC C = ST::MatrixC::Zero();
        typename ST::MatrixD D = ST::MatrixD::Zero();
        typename ST::MatrixE E = ST::MatrixE::Zero();
        typename ST::MatrixF F = ST::MatrixF::Zero();
        typename ST::MatrixG G = ST::MatrixG::Zero();
        typename ST::MatrixH H = ST::MatrixH::Zero();
        typename ST::MatrixK K = ST::MatrixK::Zero();
    };

    // The stamped circuit, ground included as variable 0.
    struct NodalSystem {
        typename ST::NodalMatrix nodalMatrix = ST::NodalMatrix::Zero();
        typename ST::StateIncidence stateIncidence = ST::StateIncidence::Zero();
        typename ST::InputIncidence inputIncidence = ST::InputIncidence::Zero();
        typename ST::PortIncidence portIncidence = ST::PortIncidence::Zero();
        typename ST::StateDiagonal companionGain{ST::StateVector::Zero()};
        typename ST::StateDiagonal minusIdentity{ST::StateVector::Zero()};
    };

    using NodePair = std::pair<int, int>;
    static constexpr std::array<NodePair, 5> statePairs{{{1, 0}, {2, 4}, {3, 4}, {9, 8}, {6, 5}}};
    static constexpr std::array<NodePair, 1> portPairs{{{4, 2}}};
    static constexpr std::array<NodePair, 1> outputPairs{{{10, 0}}};

    // At model rate `rate`; neither the matrices nor the curves are built yet.
    explicit Model_qs_body2(double rate);

    // Knob positions from a KnobIndex; an index past the last setting is clamped to it.
    void setKnobIndex(unsigned int index);
    // Both derive A..K from the nodal system of the current knob positions and rate. The stage keeps no
    // nodal system of its own, so none can lag behind a knob set taken from the hand-off.
    void buildNodalMatrix() { deriveStateSpace(); }
    void deriveStateSpace();

    double processSample(double u) {
        const Scalar p = knobs.G.dot(stateVector) + knobs.H(0, 0) * u;
        const Scalar i = bank.clipperCurrent(p, knobs.pots.curveIndex);
        const Scalar y = knobs.D.dot(stateVector) + knobs.E(0, 0) * u + knobs.F(0, 0) * i;
        const typename ST::StateVector next =
            knobs.A * stateVector + knobs.B.col(0) * u + knobs.C.col(0) * i;
        if (!std::isfinite(y + next.sum())) {
            // A non-finite input (or an overflow) would stay in the states for ever: start afresh.
            resetState();
            return 0.0;
        }
        inputVector(0) = u;
        portPrediction = p;
        portCurrents(0) = i;
        outputValue = y;
        stateVector = next;
        return y;
    }

    void buildClipperCurves();
    void setSampleRate(double rate);
    void setCircuitVariant(CircuitVariant variant);
    void resetState();

    // Builds the complete set for `index` at the current rate without touching the stage.
    KnobSet makeKnobSet(unsigned int index) const;
    // Takes a set built by makeKnobSet; refuses (false) one built for another rate.
    bool applyKnobSet(const KnobSet& set);

    static Pots decodeKnobIndex(unsigned int index, const Components& parts);
    static void stampNodalSystem(const Components& parts, const Pots& pots, double fs, NodalSystem& out);
    static void deriveKnobSet(const NodalSystem& nodal, KnobSet& out);

    const KnobSet& knobSet() const { return knobs; }
    // The stamped circuit of the current knob positions and rate (read it where no block runs).
    NodalSystem nodalSystem() const;
    const Components& components() const { return parts; }
    const ClipperCurveBank& curveBank() const { return bank; }
    const Diode& diode() const { return diodePair; }
    double sampleRate() const { return rate; }
    unsigned int knobIndex() const { return knobs.pots.knobIndex; }
    unsigned int curveIndex() const { return knobs.pots.curveIndex; }
    const typename ST::StateVector& state() const { return stateVector; }
    Scalar lastPortPrediction() const { return portPrediction; }
    Scalar lastPortCurrent() const { return portCurrents(0); }
    Scalar lastOutput() const { return outputValue; }

private:
    // Runs two stages side by side on the audio thread and hands their per-sample quantities back.
    friend class bh::ClippingStagePair<Model_qs_body2>;

    Scalar portPrediction = 0.0;
    typename ST::StateVector stateVector = ST::StateVector::Zero();
    typename ST::InputVector inputVector = ST::InputVector::Zero();
    Scalar outputValue = 0.0;
    typename ST::PortVector portCurrents = ST::PortVector::Zero();
    KnobSet knobs;
    ClipperCurveBank bank;
    Diode diodePair;
    double rate;
    Components parts;
};

using ClippingStage = Model_qs_body2<DualDiode_ext<2, 3>, ModelTraits<65, 1, 0, 1>,
                                     SolverTraitsN<5, 1, 1, 1, 1, 14, double>>;
extern template class Model_qs_body2<DualDiode_ext<2, 3>, ModelTraits<65, 1, 0, 1>,
                                     SolverTraitsN<5, 1, 1, 1, 1, 14, double>>;
