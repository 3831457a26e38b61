/*
 * Every operation applies the chain rule to all N gradient entries at once through Eigen's vector
 * arithmetic, so one pass over an expression gives its value and its whole gradient. The
 * N-variable exponential keeps the linear continuation above 40 but, unlike DualNumber's, has no
 * floor below −10.
 */
#pragma once
// The wider members of the dual-number family: a value with derivatives in N independent variables
// (N = 2 or 3), and a plain one-variable form without the exponential's limits or the power's guards.
// The circuit models use DualNumber; these complete the family for work on several variables.
#include <algorithm>
#include <cmath>

#include <Eigen/Core>

// Seeding entry k of the gradient with 1 makes each result carry its partial derivative in
// variable k. A default-constructed value has a zero gradient.
template <int N>
struct DualNumberN {
    using Gradient = Eigen::Matrix<double, N, 1>;
    double value = 0.0;
    Gradient derivative = Gradient::Zero();
};

namespace dual_detail {
// exp continued linearly above 40; no floor, and e^40 is computed afresh.
inline double wideExp(double x) {
    return x > 40.0 ? (x - 39.0) * std::exp(40.0) : std::exp(x);
}
} // namespace dual_detail

template <int N>
DualNumberN<N> operator+(const DualNumberN<N>& a, const DualNumberN<N>& b) {
    return {a.value + b.value, a.derivative + b.derivative};
}

template <int N>
DualNumberN<N> operator-(const DualNumberN<N>& a, const DualNumberN<N>& b) {
    return {a.value - b.value, a.derivative - b.derivative};
}

template <int N>
DualNumberN<N> operator*(const DualNumberN<N>& a, const DualNumberN<N>& b) {
    return {b.value * a.value, b.value * a.derivative + a.value * b.derivative};
}

template <int N>
DualNumberN<N> operator/(const DualNumberN<N>& a, const DualNumberN<N>& b) {
    // Quotient rule with one reciprocal reused: (b·a′ − a·b′)/b², entry by entry.
    const double inv = 1.0 / b.value;
    return {a.value * inv, (b.value * a.derivative - a.value * b.derivative) * inv * inv};
}

template <int N>
DualNumberN<N> limitedExp(const DualNumberN<N>& a) {
    const double e = dual_detail::wideExp(a.value);
    return {e, e * a.derivative};
}

template <int N>
DualNumberN<N> cos(const DualNumberN<N>& a) {
    return {std::cos(a.value), -(std::sin(a.value) * a.derivative)};
}

template <int N>
DualNumberN<N> log(const DualNumberN<N>& a) {
    return {std::log(a.value), a.derivative / a.value};
}

template <int N>
DualNumberN<N> pow(const DualNumberN<N>& a, double p) {
    DualNumberN<N> r;
    // A zero, negative or NaN base returns the default: value 0 and a zero gradient.
    if (!(a.value > 0.0))
        return r;
    r.value = std::pow(a.value, p);
    const double scale = std::pow(a.value, p - 1.0);
    // Each entry is guarded on its own, so an infinite scale, as from a tiny base with p < 1,
    // cannot turn a zero entry into NaN.
    for (int k = 0; k < N; ++k)
        r.derivative(k) = (a.derivative(k) != 0.0 && p != 0.0) ? scale * (a.derivative(k) * p) : 0.0;
    return r;
}

// x^1.35, the fixed power the family carries beside the general one.
template <int N>
DualNumberN<N> pow135(const DualNumberN<N>& a) {
    if (!(a.value > 0.0))
        return {};
    // The slope is 1.35·x^0.35: at x = 1 the value is 1 and the gradient is scaled by 1.35.
    return {std::pow(a.value, 1.35), 1.35 * std::pow(a.value, 0.35) * a.derivative};
}

template <int N>
DualNumberN<N> softplus(const DualNumberN<N>& a) {
    const double e = dual_detail::wideExp(a.value);
    double value = std::log(1.0 + e);
    if (std::isnan(value))
        value = std::max(a.value, 0.0);
    return {value, (1.0 - 1.0 / (1.0 + e)) * a.derivative};
}

template <int N>
DualNumberN<N> tanh(const DualNumberN<N>& a) {
    const double e1 = dual_detail::wideExp(-2.0 * a.value);
    // Here s − 1 = e^(2v), so the slope 4(s − 1)/s² equals 1 − tanh², which is 1 at v = 0.
    const double s = dual_detail::wideExp(2.0 * a.value) + 1.0;
    return {2.0 / (1.0 + e1) - 1.0, (s * 4.0 - 4.0) / (s * s) * a.derivative};
}

template <int N>
DualNumberN<N> relu(const DualNumberN<N>& a) {
    // Zero counts as not positive: the value is clamped to 0 and the whole gradient is dropped.
    if (a.value > 0.0)
        return a;
    return {std::max(a.value, 0.0), DualNumberN<N>::Gradient::Zero()};
}

template <int N>
DualNumberN<N> sqrt(const DualNumberN<N>& a) {
    if (!(a.value > 0.0))
        return {};
    const double r = std::sqrt(a.value);
    return {r, a.derivative / (r + r)};
}

template <int N>
DualNumberN<N> atan(const DualNumberN<N>& a) {
    // The slope uses d/dv atan v = 1/(1 + v²), whose denominator is at least 1 for any finite v.
    return {std::atan(a.value), a.derivative / (a.value * a.value + 1.0)};
}

// One variable, unguarded: exp without limits and pow without domain checks.
struct PlainDualNumber {
    double value = 0.0;
    double derivative = 0.0;
};

inline PlainDualNumber operator+(const PlainDualNumber& a, const PlainDualNumber& b) {
    return {a.value + b.value, a.derivative + b.derivative};
}

inline PlainDualNumber operator-(const PlainDualNumber& a, const PlainDualNumber& b) {
    return {a.value - b.value, a.derivative - b.derivative};
}

inline PlainDualNumber operator*(const PlainDualNumber& a, const PlainDualNumber& b) {
    return {b.value * a.value, b.value * a.derivative + a.value * b.derivative};
}

inline PlainDualNumber operator/(const PlainDualNumber& a, const PlainDualNumber& b) {
    const double inv = 1.0 / b.value;
    return {a.value * inv, (b.value * a.derivative - a.value * b.derivative) * inv * inv};
}

// This exponential is unlimited: large values overflow to infinity, as std::exp does.
inline PlainDualNumber exp(const PlainDualNumber& a) {
    const double e = std::exp(a.value);
    return {e, e * a.derivative};
}

inline PlainDualNumber pow(const PlainDualNumber& a, double p) {
    // There is no domain check: the results are whatever std::pow gives, and the slope is
    // p·v^(p−1) times the derivative.
    return {std::pow(a.value, p), std::pow(a.value, p - 1.0) * p * a.derivative};
}
