/*
 * Derivative rules for DualNumber, each returning f(value) with f′(value)·derivative as the slope,
 * plus the knob laws. The local exponential keeps the linear continuation above 40 but, unlike
 * limitedExp, has no floor.
 */
#include "DualNumber.h"

#include <algorithm>

namespace {
// exp continued linearly above 40, without the floor of limitedExp.
double upperLimitedExp(double x) {
    return x > 40.0 ? (x - 39.0) * exp40() : std::exp(x);
}
} // namespace

DualNumber operator/(const DualNumber& a, const DualNumber& b) {
    const double inv = 1.0 / b.value;
    return {a.value * inv, (b.value * a.derivative - a.value * b.derivative) * inv * inv};
}

DualNumber cos(const DualNumber& a) {
    return {std::cos(a.value), -(std::sin(a.value) * a.derivative)};
}

DualNumber log(const DualNumber& a) {
    return {std::log(a.value), a.derivative / a.value};
}

DualNumber pow(const DualNumber& a, double p) {
    // A zero, negative or NaN base gives value and slope 0. A zero seed or p = 0 gives a slope of
    // exactly 0, even if v^(p−1) is infinite.
    if (!(a.value > 0.0))
        return {0.0, 0.0};
    const double derivative =
        (a.derivative != 0.0 && p != 0.0) ? std::pow(a.value, p - 1.0) * (a.derivative * p) : 0.0;
    return {std::pow(a.value, p), derivative};
}

DualNumber abs(const DualNumber& a) {
    return a.value >= 0.0 ? a : DualNumber{-a.value, -a.derivative};
}

DualNumber softplus(const DualNumber& a) {
    const double e = upperLimitedExp(a.value);
    double value = std::log(1.0 + e);
    if (std::isnan(value))
        value = std::max(a.value, 0.0);
    // The slope 1 − 1/(1 + e) is the logistic of the value: at 0, e = 1 gives the value log 2 and
    // the slope 0.5.
    return {value, (1.0 - 1.0 / (1.0 + e)) * a.derivative};
}

DualNumber tanh(const DualNumber& a) {
    const double e1 = upperLimitedExp(-2.0 * a.value);
    const double e2 = upperLimitedExp(2.0 * a.value);
    const double s = e2 + 1.0;
    // With s = e^(2v) + 1, the slope 4(s − 1)/s² equals 1 − tanh²: at v = 0 it gives slope 1 and
    // value 0.
    return {2.0 / (1.0 + e1) - 1.0, (s * 4.0 - 4.0) / (s * s) * a.derivative};
}

DualNumber relu(const DualNumber& a) {
    return a.value > 0.0 ? a : DualNumber{std::max(a.value, 0.0), 0.0};
}

DualNumber sqrt(const DualNumber& a) {
    if (!(a.value > 0.0))
        return {0.0, 0.0};
    const double r = std::sqrt(a.value);
    return {r, a.derivative / (r + r)};
}

double potTaper(double x, unsigned int type) {
    switch (type) {
    // Every law maps 0 to 0 and 1 to 1, for example (17 − 1)·0.0625 = 1. Law 3 is the exception:
    // it starts at 1/17.
    case 0: return (std::pow(17.0, x) - 1.0) * 0.0625;
    case 2: return (std::exp(x) - 1.0) * 0.5819767068693265;
    case 3: return std::pow(17.0, x) * 0.058823529411764705;
    case 4: return (1.0 / (std::exp(-10.0 * (x - 0.5)) + 1.0) - 0.0066928509242848554) * 1.0135673098126083;
    case 5: return (std::pow(4.0, x) - 1.0) * 0.3333333333333333;
    case 6: return std::pow(2.0, x) - 1.0;
    case 7: return x;
    case 8: return (std::pow(500.0, x) - 1.0) * 0.002004008016032064;
    default: return (std::pow(10.0, x) - 1.0) * 0.1111111111111111;
    }
}
