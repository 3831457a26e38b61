#pragma once
// A value and its derivative with respect to one variable, so that one evaluation of the diode law gives
// the current and the slope its Newton solve needs. Plain value type; nothing here allocates.
#include <cmath>

struct DualNumber {
    double value = 0.0;
    double derivative = 0.0;
};

inline DualNumber operator+(const DualNumber& a, const DualNumber& b) {
    return {a.value + b.value, a.derivative + b.derivative};
}

inline DualNumber operator-(const DualNumber& a, const DualNumber& b) {
    return {a.value - b.value, a.derivative - b.derivative};
}

inline DualNumber operator*(const DualNumber& a, const DualNumber& b) {
    return {b.value * a.value, b.value * a.derivative + a.value * b.derivative};
}

DualNumber operator/(const DualNumber& a, const DualNumber& b);

// e^40, computed once per process (thread-safe first use).
inline double exp40() {
    static const double e40 = std::exp(40.0);
    return e40;
}

// exp continued as its tangent line above 40 and cut to 0 below -10 (and for NaN), so the diode law
// neither overflows nor carries denormal noise.
inline DualNumber limitedExp(const DualNumber& a) {
    const double x = a.value;
    double e;
    if (x > 40.0)
        e = (x - 39.0) * exp40();
    else if (x >= -10.0)
        e = std::exp(x);
    else
        e = 0.0;
    return {e, e * a.derivative};
}

DualNumber cos(const DualNumber& a);
DualNumber log(const DualNumber& a);
DualNumber pow(const DualNumber& a, double p);
DualNumber abs(const DualNumber& a);
DualNumber softplus(const DualNumber& a);
DualNumber tanh(const DualNumber& a);
DualNumber relu(const DualNumber& a);
DualNumber sqrt(const DualNumber& a);

// Potentiometer laws: position x in 0..1 to a fraction in 0..1; types above 8 use law 1.
double potTaper(double x, unsigned int type);
