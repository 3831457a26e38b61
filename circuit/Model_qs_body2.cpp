/*
 * Builds and runs the clipping stage's discretised circuit. A knob index is decoded into pot
 * resistances. The resistors, capacitor companions, two op-amp constraints and the input source
 * are then stamped into a 14-variable nodal matrix. Inverting its ground-free part yields the
 * state-space matrices A to K that processSample reads. A complete set can be built aside by
 * makeKnobSet and copied in by applyKnobSet, or rebuilt in place by setKnobIndex followed by
 * buildNodalMatrix. Clipper curves are built from the port term K at each drive position, so rate
 * and component changes rebuild them.
 */
#include "Model_qs_body2.h"

#include <algorithm>

#include <Eigen/LU>

namespace {

// Nodal stamp of conductance g between a and b; entries touching node 0 land in the ground row and
// column, which deriveKnobSet discards.
template <class Matrix>
void stampConductance(Matrix& m, int a, int b, double g) {
    m(a, a) += g;
    m(b, b) += g;
    m(a, b) -= g;
    m(b, a) -= g;
}

// Equals 2·fs·c; e.g. C3 = 47 nF at 192000 gives about 0.018 S.
double companionConductance(double fs, double c) {
    return 1.0 / (1.0 / (2.0 * fs * c));
}

} // namespace

// Parts take the Components defaults; A..K stay zero until deriveStateSpace runs.
template <class Diode, class MT, class ST>
Model_qs_body2<Diode, MT, ST>::Model_qs_body2(double rate_) : rate(rate_) {
    // The pots start decoded at index 0, so a build before the first knob change sees a regular circuit.
    knobs.pots = decodeKnobIndex(0, parts);
}

template <class Diode, class MT, class ST>
typename Model_qs_body2<Diode, MT, ST>::Pots
Model_qs_body2<Diode, MT, ST>::decodeKnobIndex(unsigned int index, const Components& parts) {
    // Indices past maxKnobIndex (65³ − 1 = 274624 at radix 65) clamp to it. The index holds
    // base-radix digits drive, tone, level: e.g. 4300 gives drive 1, rest 75, tone 1, level 10.
    index = std::min(index, maxKnobIndex);
    const unsigned int drive = index / (knobRadix * knobRadix);
    const unsigned int rest = index - knobRadix * knobRadix * drive;
    const unsigned int tone = rest / knobRadix;
    const unsigned int level = rest - knobRadix * tone;

    Pots pots;
    pots.knobIndex = index;
    pots.curveIndex = drive;
    // With potStep 1/64, drive runs 0..64 and 20^(drive/64) − 1 runs 0..19, which the factor
    // scales to 0..1, so Rdrive sweeps exponentially from RdriveMin to RdriveMax.
    pots.Rdrive = (std::pow(20.0, drive * parts.potStep) - 1.0) * (parts.RdriveMax - parts.RdriveMin) *
                      0.05263157894736842 +
                  parts.RdriveMin;
    // Tone follows a tanh curve centred on the middle position; RtoneA and RtoneB always sum to
    // 20000.
    pots.RtoneA = std::tanh((tone * parts.potStep - 0.5) * 5.0) * 0.5067827807373891 * 19999.0 + 9999.5 + 1.0;
    pots.RtoneB = 20000.0 - pots.RtoneA;
    // Level 0 gives RlevelA 1000 and RlevelB 99000; level 64 gives 99999 and 1.
    pots.RlevelA = level * parts.potStep * 98999.0 + 1000.0;
    pots.RlevelB = 100000.0 - pots.RlevelA;
    return pots;
}

template <class Diode, class MT, class ST>
void Model_qs_body2<Diode, MT, ST>::stampNodalSystem(const Components& c, const Pots& pots, double fs,
                                                     NodalSystem& out) {
    auto& m = out.nodalMatrix;
    // Rows 11 and 12 carry the op-amp output currents and row 13 the input source current; row and
    // column 0 are ground.
    m.setZero();
    stampConductance(m, 1, 2, 1.0 / c.R1);
    stampConductance(m, 3, 0, 1.0 / c.R2);
    stampConductance(m, 2, 4, 1.0 / pots.Rdrive);
    stampConductance(m, 1, 0, 1.0 / c.R3);
    stampConductance(m, 5, 6, 1.0 / c.R4);
    stampConductance(m, 7, 0, 1.0 / c.R5);
    stampConductance(m, 8, 0, 1.0 / c.R6);
    const std::array<double, 5> caps{c.C1, c.C2, c.C3, c.C4, c.C5};
    std::array<double, 5> gc{};
    for (int k = 0; k < 5; ++k) {
        gc[k] = companionConductance(fs, caps[k]);
        // Each capacitor adds its companion conductance across its state node pair; gc is kept for
        // the companion gain below.
        stampConductance(m, statePairs[k].first, statePairs[k].second, gc[k]);
    }
    stampConductance(m, 1, 9, 1.0 / pots.RtoneA);
    stampConductance(m, 9, 6, 1.0 / pots.RtoneB);
    stampConductance(m, 5, 10, 1.0 / pots.RlevelB);
    stampConductance(m, 10, 0, 1.0 / pots.RlevelA);

    // Op-amp 1: output current into node 2, inputs 4 and 7 held equal.
    m(2, 11) = 1.0;
    m(11, 4) = 1.0;
    m(11, 7) = -1.0;
    // Op-amp 2: output current into node 5, inputs 6 and 1 held equal.
    m(5, 12) = 1.0;
    m(12, 6) = 1.0;
    m(12, 1) = -1.0;
    // Input source: node 7 held at u above ground.
    m(7, 13) = 1.0;
    // The ground-row entry is discarded with the rest of row 0; row 13 reads v7 − v0 = u through
    // inputIncidence(13, 0).
    m(0, 13) = -1.0;
    m(13, 7) = 1.0;
    m(13, 0) = -1.0;

    out.stateIncidence.setZero();
    for (int k = 0; k < 5; ++k) {
        out.stateIncidence(statePairs[k].first, k) = 1.0;
        out.stateIncidence(statePairs[k].second, k) = -1.0;
    }
    out.inputIncidence.setZero();
    out.inputIncidence(13, 0) = 1.0;
    out.portIncidence.setZero();
    // The port current enters node 2 and leaves node 4, while portPairs reads its voltage as v4 −
    // v2.
    out.portIncidence(2, 0) = 1.0;
    out.portIncidence(4, 0) = -1.0;
    for (int k = 0; k < 5; ++k) {
        out.companionGain.diagonal()(k) = 2.0 * gc[k];
        out.minusIdentity.diagonal()(k) = -1.0;
    }
}

template <class Diode, class MT, class ST>
void Model_qs_body2<Diode, MT, ST>::deriveKnobSet(const NodalSystem& n, KnobSet& out) {
    constexpr int rows = ST::nodes;
    constexpr int reduced = rows - 1;
    using Reduced = typename ST::ReducedNodalMatrix;
    // Dropping ground leaves a 13×13 matrix, LU-inverted once per set.
    const Reduced withoutGround = n.nodalMatrix.template bottomRightCorner<reduced, reduced>();
    const Reduced S = Eigen::PartialPivLU<Reduced>(withoutGround).inverse();

    // Row k: the voltage of node k (or the current of variable k) per unit state, input and port current.
    typename ST::StateIncidence Xx = ST::StateIncidence::Zero();
    typename ST::InputIncidence Xu = ST::InputIncidence::Zero();
    typename ST::PortIncidence Xn = ST::PortIncidence::Zero();
    // Row 0 of each X stays zero, so ground reads 0 V in every pair difference below.
    Xx.template bottomRows<reduced>().noalias() = S * n.stateIncidence.template bottomRows<reduced>();
    Xu.template bottomRows<reduced>().noalias() = S * n.inputIncidence.template bottomRows<reduced>();
    Xn.template bottomRows<reduced>().noalias() = S * n.portIncidence.template bottomRows<reduced>();

    typename ST::MatrixA Vx;
    typename ST::MatrixB Vu;
    typename ST::MatrixC Vn;
    for (int k = 0; k < ST::states; ++k) {
        const auto [a, b] = statePairs[k];
        // Row k is the voltage across capacitor k per unit state, input and port current.
        Vx.row(k) = Xx.row(a) - Xx.row(b);
        Vu.row(k) = Xu.row(a) - Xu.row(b);
        Vn.row(k) = Xn.row(a) - Xn.row(b);
    }
    out.A = n.companionGain * Vx;
    out.A += n.minusIdentity.toDenseMatrix();
    out.B = n.companionGain * Vu;
    out.C = n.companionGain * Vn;

    const auto [pa, pb] = portPairs[0];
    // The port prediction v4 − v2 from states and input, and K its response to the port current.
    out.G = Xx.row(pa) - Xx.row(pb);
    out.H = Xu.row(pa) - Xu.row(pb);
    out.K = Xn.row(pa) - Xn.row(pb);

    const auto [oa, ob] = outputPairs[0];
    // Output is v10 against ground.
    out.D = Xx.row(oa) - Xx.row(ob);
    out.E = Xu.row(oa) - Xu.row(ob);
    out.F = Xn.row(oa) - Xn.row(ob);
}

template <class Diode, class MT, class ST>
void Model_qs_body2<Diode, MT, ST>::setKnobIndex(unsigned int index) {
    // Only the pots change; A..K remain those of the earlier index until buildNodalMatrix runs.
    knobs.pots = decodeKnobIndex(index, parts);
}

template <class Diode, class MT, class ST>
typename Model_qs_body2<Diode, MT, ST>::NodalSystem Model_qs_body2<Diode, MT, ST>::nodalSystem() const {
    NodalSystem n;
    stampNodalSystem(parts, knobs.pots, rate, n);
    return n;
}

template <class Diode, class MT, class ST>
void Model_qs_body2<Diode, MT, ST>::deriveStateSpace() {
    deriveKnobSet(nodalSystem(), knobs);
    // Recorded so applyKnobSet can refuse sets from another rate.
    knobs.sampleRate = rate;
}

template <class Diode, class MT, class ST>
typename Model_qs_body2<Diode, MT, ST>::KnobSet Model_qs_body2<Diode, MT, ST>::makeKnobSet(unsigned int index) const {
    KnobSet set;
    set.pots = decodeKnobIndex(index, parts);
    set.sampleRate = rate;
    // A local nodal system leaves the stage untouched, which lets the method be const.
    NodalSystem scratch;
    stampNodalSystem(parts, set.pots, rate, scratch);
    deriveKnobSet(scratch, set);
    return set;
}

template <class Diode, class MT, class ST>
bool Model_qs_body2<Diode, MT, ST>::applyKnobSet(const KnobSet& set) {
    // Exact comparison: a set built before a setSampleRate call is refused and the stage keeps its
    // current knobs.
    if (set.sampleRate != rate)
        return false;
    knobs = set;
    return true;
}

template <class Diode, class MT, class ST>
void Model_qs_body2<Diode, MT, ST>::buildClipperCurves() {
    // Each of the 65 curves is built at tone 0 and level 0 with drive d, from K(0,0) for that
    // drive and rate. The remembered index is then restored and rebuilt, so A..K match the knobs
    // again.
    const unsigned int remembered = knobs.pots.knobIndex;
    for (unsigned int d = 0; d < knobRadix; ++d) {
        setKnobIndex(d * knobRadix * knobRadix);
        buildNodalMatrix();
        bank.buildCurve(static_cast<int>(d), knobs.K(0, 0), diodePair);
    }
    setKnobIndex(remembered);
    buildNodalMatrix();
}

template <class Diode, class MT, class ST>
void Model_qs_body2<Diode, MT, ST>::setSampleRate(double newRate) {
    // NaN counts as the current rate; a rate the companion models cannot use is ignored too.
    if (std::isnan(newRate) || newRate == rate)
        return;
    // Zero, negative and infinite rates are ignored, e.g. 0.0 leaves the rate as it was.
    if (!(newRate > 0.0) || std::isinf(newRate))
        return;
    rate = newRate;
    // K depends on the rate through gc, so the curves are rebuilt before the states are cleared.
    buildClipperCurves();
    resetState();
}

template <class Diode, class MT, class ST>
void Model_qs_body2<Diode, MT, ST>::setCircuitVariant(CircuitVariant variant) {
    if (variant != 5)
        return;  // the only component set this circuit has
    // R5 and potStep keep their defaults; the diode pair is set before the rebuild because
    // buildCurve reads it.
    parts.R1 = 1000.0;
    parts.R4 = 1000.0;
    parts.C2 = 3e-11;
    parts.C5 = 1e-12;
    parts.R2 = 4700.0;
    parts.C3 = 4.7e-08;
    parts.RdriveMax = 551000.0;
    parts.C1 = 2.2e-07;
    parts.C4 = 2.2e-07;
    parts.R6 = 220.0;
    parts.R3 = 10000.0;
    parts.RdriveMin = 51000.0;
    diodePair.setForward({4e-10, 0.0}, {13.365410318096766, 0.0});
    diodePair.setReverse({4e-10, 0.0}, {-14.355440712029859, 0.0});
    buildClipperCurves();
}

template <class Diode, class MT, class ST>
void Model_qs_body2<Diode, MT, ST>::resetState() {
    // Knobs, curves and rate are kept; only per-sample history is zeroed.
    stateVector.setZero();
    inputVector.setZero();
    portPrediction = 0.0;
    portCurrents.setZero();
    outputValue = 0.0;
}

// The single instantiation, matching the ClippingStage alias and the extern template declared with
// the class.
template class Model_qs_body2<DualDiode_ext<2, 3>, ModelTraits<65, 1, 0, 1>, SolverTraitsN<5, 1, 1, 1, 1, 14, double>>;
