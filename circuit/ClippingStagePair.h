#pragma once
// The clipping, tone and level stage of both channels side by side (channel k in lane k): loaded from
// the two stages, stepped once per model sample with the stage's own equations lane by lane (each lane
// reads its own curve bank), and stored back.
//
// The sample's chain of dependent steps runs through the diode current: i -> next states -> next
// prediction p -> curve -> i. To keep that chain short, the part of the next p that the states carry,
// G·x' = (G·A)·x + (G·B)·u + (G·C)·i, is formed from the products G·A, G·B and G·C taken once per block,
// so the new current reaches the next p through one product instead of through all five states.
#include "LaneMatrix.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bh {

template <class Stage>
class ClippingStagePair {
public:
    // Knob set, curves and per-sample quantities of both stages.
    void load(const Stage& s0, const Stage& s1)
    {
        const auto& k0 = s0.knobSet();
        const auto& k1 = s1.knobSet();
        A.pack(k0.A, k1.A);
        B.pack(k0.B, k1.B);
        C.pack(k0.C, k1.C);
        D.pack(k0.D, k1.D);
        E.pack(k0.E, k1.E);
        F.pack(k0.F, k1.F);
        G.pack(k0.G, k1.G);
        H.pack(k0.H, k1.H);
        GA.pack((k0.G * k0.A).eval(), (k1.G * k1.A).eval());
        GB.pack((k0.G * k0.B).eval(), (k1.G * k1.B).eval());
        GC.pack((k0.G * k0.C).eval(), (k1.G * k1.C).eval());
        banks[0] = &s0.curveBank();
        banks[1] = &s1.curveBank();
        curves[0] = k0.pots.curveIndex;
        curves[1] = k1.pots.curveIndex;
        grid = &Stage::Bank::spanGrid();
        for (int k = 0; k < 2; ++k)
            tables[k] = &banks[k]->spanTable(int(std::min(curves[k], unsigned(Stage::Bank::curveCount - 1))));
        x.pack(s0.stateVector, s1.stateVector);
        u = Lanes(s0.inputVector(0), s1.inputVector(0));
        p = Lanes(s0.portPrediction, s1.portPrediction);
        i = Lanes(s0.portCurrents(0), s1.portCurrents(0));
        y = Lanes(s0.outputValue, s1.outputValue);
        carried = G.rowTimes(0, x);
    }

    // The per-sample quantities back into the stages.
    void store(Stage& s0, Stage& s1) const
    {
        x.unpack(s0.stateVector, s1.stateVector);
        Stage* stages[2] = {&s0, &s1};
        for (int k = 0; k < 2; ++k) {
            stages[k]->inputVector(0) = u(k);
            stages[k]->portPrediction = p(k);
            stages[k]->portCurrents(0) = i(k);
            stages[k]->outputValue = y(k);
        }
    }

    // One model sample of both stages: p = G·x + H·u, i from the curve, y = D·x + E·u + F·i,
    // x <- A·x + B·u + C·i; a lane whose result is not finite starts afresh from zero and gives 0.
    EIGEN_ALWAYS_INLINE Lanes step(const Lanes& in)
    {
        const Lanes pNow = carried + H(0) * in;
        const Lanes iNow = current(pNow);
        const Lanes yNow = D.rowTimes(0, x) + E(0) * in + F(0) * iNow;
        LaneVector<5> next;
        for (int r = 0; r < 5; ++r)
            next(r) = A.rowTimes(r, x) + B(r) * in + C(r) * iNow;
        carried = (GA.rowTimes(0, x) + GB(0) * in) + GC(0) * iNow;
        const Lanes check = (yNow + carried) + ((next(0) + next(1)) + (next(2) + next(3)) + next(4));
        u = in;
        p = pNow;
        i = iNow;
        y = yNow;
        x = next;
        if (!((check - check) == 0.0).all())  // inf - inf and NaN - NaN are NaN
            restartLanes(check);
        return y;
    }

private:
    // Each lane's diode current from its own curve: the bank's quick lookup, taken apart so the
    // parameter is computed for both lanes at once, the tables are found once per block and each lane
    // starts from the row it read last.
    EIGEN_ALWAYS_INLINE Lanes current(const Lanes& pNow)
    {
        const Lanes u = pNow * 0.1 + 0.5;
        if (!(u.abs() < std::numeric_limits<double>::infinity()).all())  // NaN or infinite: the bank's own rules
            return Lanes(banks[0]->clipperCurrent(pNow(0), curves[0]), banks[1]->clipperCurrent(pNow(1), curves[1]));
        return Lanes((*tables[0])(*grid, u(0), rowHints[0]), (*tables[1])(*grid, u(1), rowHints[1])) * 0.0001;
    }

    void restartLanes(const Lanes& check)
    {
        for (int k = 0; k < 2; ++k)
            if (!std::isfinite(check(k))) {
                for (int r = 0; r < 5; ++r)
                    x(r)(k) = 0.0;
                u(k) = p(k) = i(k) = y(k) = carried(k) = 0.0;
            }
    }

    LaneMatrix<5, 5> A;
    LaneVector<5> B, C;
    LaneMatrix<1, 5> D, G;
    LaneVector<1> E, F, H;
    LaneMatrix<1, 5> GA;
    LaneVector<1> GB, GC;
    const typename Stage::Bank* banks[2] = {nullptr, nullptr};
    unsigned int curves[2] = {0, 0};
    const typename Stage::Bank::SpanGrid* grid = nullptr;
    const typename Stage::Bank::SpanTable* tables[2] = {nullptr, nullptr};
    int rowHints[2] = {0, 0};  // the curve row each lane read last
    LaneVector<5> x;
    Lanes u, p, i, y;
    Lanes carried;  // G·x for the coming sample
};

} // namespace bh
