#pragma once
// The antiparallel diode pair of the clipping stage: current and slope at a port voltage, in one
// dual-number evaluation. The two template integers are part of the type's name only.
#include "DualNumber.h"

template <int N1, int N2>
struct DualDiode_ext {
    DualNumber Is1{4e-10, 0.0};               // forward saturation current (A)
    DualNumber k1{13.365410318096766, 0.0};   // forward exponent factor (1/V)
    DualNumber Is2{4e-10, 0.0};               // reverse saturation current (A)
    DualNumber k2{-14.355440712029859, 0.0};  // reverse exponent factor (1/V), negative
    DualNumber offset{0.0, 0.0};              // Is2 - Is1: no current at 0 V

    void setForward(const DualNumber& is, const DualNumber& k) {
        Is1 = is;
        k1 = k;
        offset = Is2 - Is1;
    }

    void setReverse(const DualNumber& is, const DualNumber& k) {
        Is2 = is;
        k2 = k;
        offset = Is2 - Is1;
    }

    // i(v) = Is1·e^(k1 v) - Is2·e^(k2 v) + Is2 - Is1, with di/dv as the derivative.
    DualNumber evaluate(double v) const {
        const DualNumber w{v, 1.0};
        const DualNumber a = limitedExp(k2 * w);
        const DualNumber b = Is2 * a;
        const DualNumber c = limitedExp(k1 * w);
        const DualNumber e = Is1 * c;
        return (e - b) + offset;
    }
};
