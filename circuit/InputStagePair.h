#pragma once
// The network input stage of both channels side by side (channel k in lane k): loaded from the two
// stages, stepped once per model sample with the stage's own arithmetic lane by lane, and stored back.
// It takes samples within trustedRange only: the caller keeps any other to the stages on their own,
// whose every step checks its result.
#include "LaneMatrix.h"

namespace bh {

template <class Stage>
class InputStagePair {
public:
    // Matrices, network set and per-sample quantities of both stages.
    void load(const Stage& s0, const Stage& s1)
    {
        A.pack(s0.A, s1.A);
        B.pack(s0.B, s1.B);
        C.pack(s0.C, s1.C);
        D.pack(s0.D, s1.D);
        E.pack(s0.E, s1.E);
        F.pack(s0.F, s1.F);
        G.pack(s0.G, s1.G);
        H.pack(s0.H, s1.H);
        weights.pack(s0.foldedWeights, s1.foldedWeights);
        bias.pack(s0.foldedBias, s1.foldedBias);
        outWeights.pack(s0.outWeights, s1.outWeights);
        outBias.pack(s0.outBias, s1.outBias);
        currentMid.pack(s0.currentMid, s1.currentMid);
        currentHalf.pack(s0.currentHalf, s1.currentHalf);
        pMin.pack(s0.pMin, s1.pMin);
        pMax.pack(s0.pMax, s1.pMax);
        p.pack(s0.portPrediction, s1.portPrediction);
        x.pack(s0.stateVector, s1.stateVector);
        u.pack(s0.inputVector, s1.inputVector);
        i.pack(s0.portCurrents, s1.portCurrents);
        y = Lanes(s0.outputValue, s1.outputValue);
        // The supply inputs u1 and u2 hold still while the stage runs: their share of each product
        // is summed once here.
        for (int k = 0; k < 2; ++k) {
            supplyH(k) = H(k, 1) * u(1) + H(k, 2) * u(2);
            supplyB(k) = B(k, 1) * u(1) + B(k, 2) * u(2);
        }
        supplyE(0) = E(0, 1) * u(1) + E(0, 2) * u(2);
    }

    // The per-sample quantities back into the stages (the only part a step changes).
    void store(Stage& s0, Stage& s1) const
    {
        p.unpack(s0.portPrediction, s1.portPrediction);
        x.unpack(s0.stateVector, s1.stateVector);
        u.unpack(s0.inputVector, s1.inputVector);
        i.unpack(s0.portCurrents, s1.portCurrents);
        s0.outputValue = y(0);
        s1.outputValue = y(1);
    }

    // Samples smaller in magnitude keep every result finite, with room to spare: the network's currents
    // are clamped and the circuit is stable.
    static constexpr double trustedRange = 1e100;

    // One model sample of both stages: p = G·x + H·u, the network's currents, y = D·x + E·u + F·i,
    // x <- A·x + B·u + C·i.
    EIGEN_ALWAYS_INLINE Lanes step(const Lanes& sample)
    {
        u(0) = sample;
        for (int k = 0; k < 2; ++k)
            p(k) = G.rowTimes(k, x) + (H(k, 0) * sample + supplyH(k));
        forward();
        y = D.rowTimes(0, x) + (E(0, 0) * sample + supplyE(0)) + F.rowTimes(0, i);
        LaneVector<2> next;
        for (int k = 0; k < 2; ++k)
            next(k) = A.rowTimes(k, x) + (B(k, 0) * sample + supplyB(k)) + C.rowTimes(k, i);
        x = next;
        return y;
    }

private:
    // The stage's network: p clamped (a NaN takes the lower bound), softsign hidden layer, outputs
    // clamped to [-1, 1] (a NaN takes -1), currents from the record's range.
    EIGEN_ALWAYS_INLINE void forward()
    {
        for (int k = 0; k < 2; ++k) {
            const Lanes v = (p(k) > pMin(k)).select(p(k), pMin(k));
            p(k) = (v < pMax(k)).select(v, pMax(k));
        }
        LaneVector<4> h;
        for (int j = 0; j < 4; ++j) {
            const Lanes a = weights.rowTimes(j, p) + bias(j);
            h(j) = a / (1.0 + a.abs());
        }
        for (int k = 0; k < 2; ++k) {
            const Lanes o = outBias(k) + ((outWeights(k, 0) * h(0) + outWeights(k, 1) * h(1)) +
                                          (outWeights(k, 2) * h(2) + outWeights(k, 3) * h(3)));
            Lanes v = (o > minusOne).select(o, minusOne);
            v = (v < plusOne).select(v, plusOne);
            i(k) = currentMid(k) + currentHalf(k) * v;
        }
    }

    LaneMatrix<2, 2> A, C, G;
    LaneMatrix<2, 3> B, H;
    LaneMatrix<1, 2> D, F;
    LaneMatrix<1, 3> E;
    LaneMatrix<4, 2> weights;
    LaneVector<4> bias;
    LaneMatrix<2, 4> outWeights;
    LaneVector<2> outBias, currentMid, currentHalf, pMin, pMax;
    LaneVector<2> p, x, i;
    LaneVector<3> u;
    Lanes y;
    LaneVector<2> supplyH, supplyB;
    LaneVector<1> supplyE;
    const Lanes minusOne = Lanes::Constant(-1.0), plusOne = Lanes::Constant(1.0);
};

} // namespace bh
