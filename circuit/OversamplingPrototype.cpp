#include "OversamplingPrototype.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace bh {

namespace {

// Modified Bessel function of the first kind, order 0, by its power series (converges fast for the
// small arguments of a window).
double besselI0(double x)
{
    const double q = 0.25 * x * x;
    double term = 1.0;
    double sum = 1.0;
    for (int k = 1; k < 200 && term > 1e-18 * sum; ++k) {
        term *= q / (double(k) * double(k));
        sum += term;
    }
    return sum;
}

double sinc(double x)
{
    if (x == 0.0)
        return 1.0;
    const double px = M_PI * x;
    return std::sin(px) / px;
}

// Keeps ten significant digits, as the factor-8 table has always been held.
double toTenDigits(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9e", v);
    return std::strtod(text, nullptr);
}

template <int L, class Round>
OversamplingPrototype<L> designed(double beta, Round round)
{
    const std::vector<double> g = designKaiserLowpass(L, beta);
    OversamplingPrototype<L> h{};
    for (int k = 0; k < 16 * L; ++k)
        h[k] = round(g[k]);
    return h;
}

} // namespace

std::vector<double> designKaiserLowpass(int factor, double beta)
{
    const int n = 16 * factor;
    const double m = n - 1;
    const double c = m / 2.0;
    const double fc = 19000.0 / (factor * 44100.0);
    const double i0Beta = besselI0(beta);
    std::vector<double> g(n);
    double sum = 0.0;
    // Computed for the first half and mirrored, so the taps are exactly symmetric.
    for (int k = 0; k < n / 2; ++k) {
        const double r = 2.0 * k / m - 1.0;
        const double w = besselI0(beta * std::sqrt(std::max(0.0, 1.0 - r * r))) / i0Beta;
        g[k] = g[n - 1 - k] = w * sinc(2.0 * fc * (k - c));
    }
    for (int k = 0; k < n; ++k)
        sum += g[k];
    for (double& v : g)
        v /= sum;
    return g;
}

template <>
const OversamplingPrototype<2>& oversamplingPrototype<2>()
{
    // Taps h[0..15]; the second half mirrors them. Held in single precision.
    static const OversamplingPrototype<2> taps = [] {
        const float half[16] = {-0.00032448888f, -0.00059540203f, 0.00054770155f, 0.0031600806f,
                                0.003150685f,    -0.003818592f,   -0.012281874f,  -0.0068119387f,
                                0.017125072f,    0.033466768f,    0.00589994f,    -0.05684182f,
                                -0.07919692f,    0.016293664f,    0.20975196f,    0.370763f};
        OversamplingPrototype<2> h{};
        for (int k = 0; k < 16; ++k)
            h[k] = h[31 - k] = double(half[k]);
        return h;
    }();
    return taps;
}

template <>
const OversamplingPrototype<4>& oversamplingPrototype<4>()
{
    static const OversamplingPrototype<4> taps =
        designed<4>(4.0, [](double v) { return double(float(v)); });
    return taps;
}

template <>
const OversamplingPrototype<8>& oversamplingPrototype<8>()
{
    static const OversamplingPrototype<8> taps = designed<8>(7.0, toTenDigits);
    return taps;
}

} // namespace bh
