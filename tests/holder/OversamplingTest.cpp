#include "DownsamplerFIR.h"
#include "OversamplingPrototype.h"
#include "UpsamplerFIR.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <vector>

using namespace bh;

namespace {

// Interpolator and decimator of one factor around an identity block.
template <int L>
struct Pair {
    UpsamplerFIR<L> up{&oversamplingPrototype<L>()};
    DownsamplerFIR<L> down{&oversamplingPrototype<L>()};

    double tick(double x)
    {
        up.pushInput(x);
        for (int p = 0; p < L; ++p)
            down.pushSubSample(up.nextSubSample());
        return down.takeOutput();
    }
    void clear()
    {
        up.clearHistory();
        down.clearHistory();
    }
};

// Straightforward evaluation: zero-stuff, filter with L·h, filter with h, keep the last sub-sample
// of every group of L.
template <int L>
std::vector<double> reference(const std::vector<double>& x)
{
    const auto& h = oversamplingPrototype<L>();
    const int n = int(x.size());
    std::vector<double> v(n * L, 0.0);
    for (int m = 0; m < n * L; ++m)
        for (int t = 0; t < 16 * L; ++t)
            if (m - t >= 0 && (m - t) % L == 0)
                v[m] += L * h[t] * x[(m - t) / L];
    std::vector<double> y(n, 0.0);
    for (int k = 0; k < n; ++k)
        for (int t = 0; t < 16 * L; ++t) {
            const int m = L * k + L - 1 - t;
            if (m >= 0)
                y[k] += h[t] * v[m];
        }
    return y;
}

template <int L>
std::vector<double> impulseResponse(Pair<L>& pair, int length)
{
    std::vector<double> y;
    for (int n = 0; n < length; ++n)
        y.push_back(pair.tick(n == 0 ? 1.0 : 0.0));
    return y;
}

template <int L>
void checkAgainstReference()
{
    std::mt19937 random(L);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    std::vector<double> x(200);
    for (double& v : x)
        v = noise(random);
    Pair<L> pair;
    const auto expected = reference<L>(x);
    for (int n = 0; n < int(x.size()); ++n)
        ASSERT_NEAR(pair.tick(x[n]), expected[n], 1e-13 * (1.0 + std::abs(expected[n]))) << "L=" << L << " n=" << n;
}

template <int L>
void checkImpulseSymmetry(double expectedPeak)
{
    Pair<L> pair;
    const auto y = impulseResponse(pair, 40);
    for (int k = 0; k <= 15; ++k)
        EXPECT_NEAR(y[15 - k], y[15 + k], 1e-15) << "L=" << L << " k=" << k;
    for (int k = 31; k < 40; ++k)
        EXPECT_EQ(y[k], 0.0);
    for (int k = 0; k < 40; ++k)
        EXPECT_LE(std::abs(y[k]), y[15]);
    if (expectedPeak > 0)
        EXPECT_NEAR(y[15], expectedPeak, 5e-10);
}

} // namespace

TEST(OversamplingPrototype, FactorTwoTapsAreTheGivenSinglePrecisionValues)
{
    const auto& h = oversamplingPrototype<2>();
    EXPECT_EQ(h[0], double(-0.00032448888f));
    EXPECT_EQ(h[15], double(0.370763f));
    double sum = 0;
    for (int k = 0; k < 32; ++k) {
        EXPECT_EQ(h[k], h[31 - k]);
        sum += h[k];
    }
    EXPECT_NEAR(sum, 1.0005756778991781, 1e-15);
}

// The prototypes' responses against figures worked out apart from the code that makes them (a separate
// design of the windowed sincs and their spectra; for factor 2 the response its taps are given with).
// Frequencies in units of the host rate; the prototype runs at L times it.
struct ResponseFigures {
    double peakDb, peakAt;     // largest gain below 0.35 and where it lies
    double minus3At;           // first frequency where the gain falls below -3 dB
    double minus6At;           // ... below -6.02 dB (the windowed sinc's cut-off), 0: not checked
    double stopFrom, stopDb;   // from here up to the model rate's Nyquist frequency, at most this
};

template <int L>
void checkResponse(const ResponseFigures& expected)
{
    const auto& h = oversamplingPrototype<L>();
    auto gainDb = [&](double f) {
        std::complex<double> sum = 0.0;
        for (int k = 0; k < 16 * L; ++k)
            sum += h[k] * std::polar(1.0, -2.0 * M_PI * f / L * k);
        return 20.0 * std::log10(std::abs(sum));
    };
    const double step = 1.0 / 4000.0;
    double peak = -1e9, peakAt = 0.0, minus3 = 0.0, minus6 = 0.0, stop = -1e9;
    for (int i = 0; i * step <= 0.5 * L; ++i) {
        const double f = i * step, g = gainDb(f);
        if (f < 0.35 && g > peak) {
            peak = g;
            peakAt = f;
        }
        if (minus3 == 0.0 && g < -3.0)
            minus3 = f;
        if (minus6 == 0.0 && g < -6.0206)
            minus6 = f;
        if (f >= expected.stopFrom)
            stop = std::max(stop, g);
    }
    EXPECT_NEAR(peak, expected.peakDb, 0.01);
    EXPECT_NEAR(peakAt, expected.peakAt, 0.01);
    EXPECT_NEAR(minus3, expected.minus3At, 0.002);
    if (expected.minus6At > 0.0)
        EXPECT_NEAR(minus6, expected.minus6At, 0.002);
    EXPECT_LE(stop, expected.stopDb);
    EXPECT_GT(stop, expected.stopDb - 1.0); // the level itself, not merely a bound far above it
}

TEST(OversamplingPrototype, FactorTwoRespondsAsItsTapsAreGiven)
{
    // +0.87 dB near 0.26, -3 dB at 0.353, -52 dB at 0.5 and equiripple at most -85 dB above 0.53.
    checkResponse<2>({0.879, 0.258, 0.3535, 0.0, 0.53, -84.99});
    const auto& h = oversamplingPrototype<2>();
    std::complex<double> half = 0.0;
    for (int k = 0; k < 32; ++k)
        half += h[k] * std::polar(1.0, -M_PI / 2.0 * k);
    EXPECT_NEAR(20.0 * std::log10(std::abs(half)), -52.08, 0.05);
}

TEST(OversamplingPrototype, FactorFourIsAKaiserSincWithBetaFour)
{
    // Unit gain at DC, a ripple of a few hundredths of a dB, -3 dB at 0.408, the cut-off 19 kHz at
    // 44.1 kHz (0.4308) at -6 dB, at most -50.9 dB from 0.55 up.
    checkResponse<4>({0.0237, 0.328, 0.4083, 0.4308, 0.55, -50.9});
    const auto& h = oversamplingPrototype<4>();
    EXPECT_EQ(h[0], double(0.00055654446f));
    EXPECT_EQ(h[31], double(0.21089174f));
    for (int k = 0; k < 64; ++k)
        EXPECT_EQ(h[k], h[63 - k]);
}

TEST(OversamplingPrototype, FactorEightIsAKaiserSincWithBetaSeven)
{
    // β = 7: a stop band near -72 dB (Kaiser's rule A = β / 0.1102 + 8.7), here at most -70.7 dB from
    // 0.58 up; a passband flat to three thousandths of a dB; -3 dB at 0.4015 and -6 dB at the cut-off.
    checkResponse<8>({0.0028, 0.277, 0.4015, 0.4310, 0.58, -70.7});
    const auto& h = oversamplingPrototype<8>();
    EXPECT_NEAR(h[0], 1.43592988e-05, 4e-9);
    EXPECT_NEAR(h[63], 0.1071766019, 4e-9);
    EXPECT_NEAR(h[64], 0.1071766019, 4e-9);
    for (int k = 0; k < 128; ++k)
        EXPECT_EQ(h[k], h[127 - k]);
}

TEST(Oversampling, FirstSubSamplesAreTheScaledLeadingTaps)
{
    UpsamplerFIR<2> up2(&oversamplingPrototype<2>());
    up2.pushInput(1.0);
    EXPECT_EQ(float(up2.nextSubSample()), -0.00064897776f);
    EXPECT_EQ(float(up2.nextSubSample()), -0.0011908041f);

    UpsamplerFIR<4> up4(&oversamplingPrototype<4>());
    up4.pushInput(1.0);
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(up4.nextSubSample(), 4 * oversamplingPrototype<4>()[p]);

    UpsamplerFIR<8> up8(&oversamplingPrototype<8>());
    for (int n = 0; n < 5; ++n) { // garbage, then cleared: the first sub-samples start over
        up8.pushInput(0.3 * n);
        for (int p = 0; p < 8; ++p)
            up8.nextSubSample();
    }
    up8.clearHistory();
    up8.pushInput(1.0);
    for (int p = 0; p < 8; ++p)
        EXPECT_EQ(up8.nextSubSample(), 8 * oversamplingPrototype<8>()[p]);
}

TEST(Oversampling, PolyphaseFiltersEqualTheDirectConvolution)
{
    checkAgainstReference<2>();
    checkAgainstReference<4>();
    checkAgainstReference<8>();
}

TEST(Oversampling, ImpulseResponseIsSymmetricAboutFifteenSamples)
{
    checkImpulseSymmetry<2>(0.7716412920);
    checkImpulseSymmetry<4>(0.8159162772);
    checkImpulseSymmetry<8>(-1);
}

TEST(Oversampling, ConstantInputSettlesToTheGivenGains)
{
    Pair<2> p2;
    Pair<4> p4;
    Pair<8> p8;
    double y2 = 0, y4 = 0, y8 = 0, y8at30 = 0;
    for (int n = 0; n < 60; ++n) {
        y2 = p2.tick(1.0);
        y4 = p4.tick(1.0);
        y8 = p8.tick(1.0);
        if (n == 30)
            y8at30 = y8;
    }
    EXPECT_NEAR(y2, 1.0011516872, 5e-11);
    EXPECT_NEAR(y2, std::pow(1.0005756778991781, 2), 1e-12);
    EXPECT_NEAR(y4, 1.0000005075, 5e-11);
    EXPECT_NEAR(y8, 1.0, 1e-5);
    EXPECT_NEAR(y8, y8at30, 1e-15);
}

TEST(Oversampling, ClearHistoryActsAsIfEverythingBeforeWasSilence)
{
    Pair<2> fresh2, used2;
    Pair<8> fresh8, used8;
    for (int n = 0; n < 37; ++n) { // an odd count leaves the indices mid-cycle
        used2.tick(std::sin(n * 0.7));
        used8.tick(std::sin(n * 0.7));
    }
    used2.clear();
    used8.clear();
    const auto a2 = impulseResponse(fresh2, 40), b2 = impulseResponse(used2, 40);
    const auto a8 = impulseResponse(fresh8, 40), b8 = impulseResponse(used8, 40);
    for (int n = 0; n < 40; ++n) {
        EXPECT_NEAR(a2[n], b2[n], 1e-15) << n;
        EXPECT_NEAR(a8[n], b8[n], 1e-15) << n;
    }
}

TEST(Oversampling, ZeroInGivesExactlyZeroOut)
{
    Pair<2> p2;
    Pair<4> p4;
    Pair<8> p8;
    for (int n = 0; n < 20; ++n) {
        p2.tick(1e6 * std::cos(n));
        p4.tick(1e6 * std::cos(n));
        p8.tick(1e6 * std::cos(n));
    }
    p2.clear();
    p4.clear();
    p8.clear();
    for (int n = 0; n < 300; ++n) {
        ASSERT_EQ(p2.tick(0.0), 0.0);
        ASSERT_EQ(p4.tick(0.0), 0.0);
        ASSERT_EQ(p8.tick(0.0), 0.0);
    }
}
