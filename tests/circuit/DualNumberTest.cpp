// Dual numbers: the four operations the diode law uses, limitedExp's three ranges, the rest of the
// type's operations and the pot laws.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "circuit/DualNumber.h"
#include "circuit/DualNumberN.h"

namespace {
const double kNaN = std::numeric_limits<double>::quiet_NaN();
// Break point of limitedExp, e^40: for inputs above 40 the value is e40 × (1 + (x − 40)), so 41
// gives 2·e40 and 50 gives 11·e40.
const double e40 = std::exp(40.0);
} // namespace

// One limitedExp probe: an input dual number with the value and derivative it must return.
struct ExpCase {
    DualNumber in;
    double value, derivative;
};

// Three ranges: above 40 a line, from −10 to 40 the true exponential, and below −10 a hard zero.
// Zero starts just under −10 (−10.000001) and also covers NaN.
TEST(DualNumber, LimitedExpRanges) {
    const ExpCase cases[] = {
        {{40.0, 1.0}, e40, e40},
        {{41.0, 1.0}, 4.7077053367404e+17, 4.7077053367404e+17},
        {{50.0, 2.0}, 11.0 * e40, 22.0 * e40},  // the tangent line above 40, derivative scaled by the value
        {{-10.0, 1.0}, 4.5399929762484854e-05, 4.5399929762484854e-05},
        {{-10.000001, 1.0}, 0.0, 0.0},
        {{-700.0, 3.0}, 0.0, 0.0},
        {{kNaN, 1.0}, 0.0, 0.0},
        {{0.0, -2.0}, 1.0, -2.0},
        {{1.5, 0.0}, std::exp(1.5), 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.in.value << ", " << c.in.derivative << ")");
        const DualNumber r = limitedExp(c.in);
        // The tolerance is relative, so where the expected value is 0 the result must be exactly
        // 0.
        EXPECT_NEAR(c.value, r.value, std::abs(c.value) * 1e-13);
        EXPECT_NEAR(c.derivative, r.derivative, std::abs(c.derivative) * 1e-13);
    }
    // exp40() must agree with e^40 to double precision, matching the e40 constant used above.
    EXPECT_DOUBLE_EQ(2.3538526683702e+17, exp40());
}

// Product and quotient follow the chain rule. (3,1)·(2,0) gives 6 with derivative 1·2 + 3·0 = 2.
// (3,1)/(2,1) gives 1.5 with (1·2 − 3·1)/2² = −0.25.
TEST(DualNumber, ArithmeticFollowsTheChainRule) {
    const DualNumber a{3.0, 1.0}, b{2.0, 0.0};
    const DualNumber p = a * b;
    EXPECT_EQ(6.0, p.value);
    EXPECT_EQ(2.0, p.derivative);
    const DualNumber d = DualNumber{1.0, 0.0} - DualNumber{1.0, 0.0};
    EXPECT_EQ(0.0, d.value);
    EXPECT_EQ(0.0, d.derivative);
    const DualNumber s = DualNumber{1.5, 2.0} + DualNumber{-0.5, 0.25};
    EXPECT_EQ(1.0, s.value);
    EXPECT_EQ(2.25, s.derivative);
    const DualNumber m = DualNumber{-3.0, 0.5} * DualNumber{4.0, -2.0};
    EXPECT_EQ(-12.0, m.value);
    EXPECT_EQ(4.0 * 0.5 + (-3.0) * (-2.0), m.derivative);
    const DualNumber q = DualNumber{3.0, 1.0} / DualNumber{2.0, 1.0};
    EXPECT_DOUBLE_EQ(1.5, q.value);
    EXPECT_DOUBLE_EQ((2.0 - 3.0) / 4.0, q.derivative);
}

// A zero derivative stays zero through every operation, including limitedExp's linear branch at
// 45.
TEST(DualNumber, ConstantsStayConstant) {
    const DualNumber a{0.7, 0.0}, b{-2.5, 0.0};
    for (const DualNumber r : {a + b, a - b, a * b, limitedExp(a), limitedExp(DualNumber{45.0, 0.0})})
        EXPECT_EQ(0.0, r.derivative);
}

// Each function is seeded with derivative 1 at x. Its neighbours x ± 1e-6 are seeded with 0 and
// used only for their values in a central difference.
TEST(DualNumber, DerivativesMatchDifferenceQuotients) {
    using Fn = DualNumber (*)(const DualNumber&);
    // The sample points sit inside each domain and away from kinks: abs at −1.2 and relu at 0.9.
    const struct { const char* name; Fn f; double x; } cases[] = {
        {"cos", [](const DualNumber& a) { return cos(a); }, 0.8},
        {"log", [](const DualNumber& a) { return log(a); }, 2.5},
        {"pow", [](const DualNumber& a) { return pow(a, 1.7); }, 1.3},
        {"abs", [](const DualNumber& a) { return abs(a); }, -1.2},
        {"softplus", [](const DualNumber& a) { return softplus(a); }, 0.4},
        {"tanh", [](const DualNumber& a) { return tanh(a); }, -0.6},
        {"relu", [](const DualNumber& a) { return relu(a); }, 0.9},
        {"sqrt", [](const DualNumber& a) { return sqrt(a); }, 3.0},
        {"limitedExp", [](const DualNumber& a) { return limitedExp(a); }, 2.0},
    };
    const double h = 1e-6;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DualNumber r = c.f(DualNumber{c.x, 1.0});
        const double quotient = (c.f(DualNumber{c.x + h, 0.0}).value - c.f(DualNumber{c.x - h, 0.0}).value) / (2 * h);
        // Mixed tolerance: absolute near zero slopes, relative to the quotient for large ones.
        EXPECT_NEAR(quotient, r.derivative, 1e-6 * (1.0 + std::abs(quotient)));
    }
    EXPECT_NEAR(std::cos(0.8), cos(DualNumber{0.8, 1.0}).value, 1e-15);
    EXPECT_NEAR(std::tanh(-0.6), tanh(DualNumber{-0.6, 1.0}).value, 1e-15);
    EXPECT_NEAR(std::log1p(std::exp(0.4)), softplus(DualNumber{0.4, 1.0}).value, 1e-15);
}

// Outside their domain, pow and sqrt of a negative base and relu of a negative input return zero
// value and zero derivative. abs returns the magnitude with the seed's sign flipped.
TEST(DualNumber, GuardedOperationsOutsideTheirDomain) {
    const DualNumber neg{-4.0, 1.0};
    EXPECT_EQ(0.0, pow(neg, 2.0).value);
    EXPECT_EQ(0.0, pow(neg, 2.0).derivative);
    EXPECT_EQ(0.0, pow(DualNumber{2.0, 1.0}, 0.0).derivative);
    EXPECT_EQ(0.0, sqrt(neg).value);
    EXPECT_EQ(0.0, sqrt(neg).derivative);
    EXPECT_EQ(0.0, relu(neg).value);
    EXPECT_EQ(0.0, relu(neg).derivative);
    EXPECT_EQ(4.0, abs(neg).value);
    EXPECT_EQ(-1.0, abs(neg).derivative);
    // Far above 40 the exponential is a line, so softplus(x) ~ x and tanh stays finite.
    const DualNumber big = softplus(DualNumber{1000.0, 1.0});
    EXPECT_TRUE(std::isfinite(big.value));
    EXPECT_NEAR(1.0, big.derivative, 1e-12);
    // tanh saturates to exactly ±1 at ±500, and its derivative stays finite.
    EXPECT_EQ(1.0, tanh(DualNumber{500.0, 1.0}).value);
    EXPECT_EQ(-1.0, tanh(DualNumber{-500.0, 1.0}).value);
    EXPECT_TRUE(std::isfinite(tanh(DualNumber{-500.0, 1.0}).derivative));
}

// Every listed law, including type 100, maps 0 to 0 and 1 to 1 and rises. The exceptions checked
// after the loop are type 3, which starts at 1/17, and the values of types 1, 4, 7 and 12.
TEST(PotTaper, LawsRunFromZeroToOne) {
    for (unsigned int type : {0u, 1u, 2u, 4u, 5u, 6u, 7u, 8u, 9u, 100u}) {
        SCOPED_TRACE(type);
        EXPECT_NEAR(0.0, potTaper(0.0, type), 1e-15);
        EXPECT_NEAR(1.0, potTaper(1.0, type), 1e-15);
        EXPECT_LT(potTaper(0.3, type), potTaper(0.7, type));
    }
    EXPECT_NEAR(1.0 / 17.0, potTaper(0.0, 3), 1e-16);
    EXPECT_NEAR(1.0, potTaper(1.0, 3), 1e-15);
    EXPECT_EQ(0.25, potTaper(0.25, 7));
    EXPECT_EQ(potTaper(0.6, 1), potTaper(0.6, 12));
    // Type 1 at 0.5 equals (10^0.5 − 1)/9.
    EXPECT_NEAR((std::sqrt(10.0) - 1.0) / 9.0, potTaper(0.5, 1), 1e-15);
    EXPECT_NEAR(0.5, potTaper(0.5, 4), 1e-15);
}

namespace {
// f(x, y, z) built from every operation of the wider form, and its gradient by central differences.
template <class T>
T wideFunction(const T& x, const T& y, const T& z) {
    // The template lets the same expression run on plain values and on gradient-carrying duals.
    const T prod = x * y;
    const T sum = tanh(prod) + softplus(z) - cos(x) / (y + z);
    return sum * limitedExp(x - z) + log(y) * sqrt(z) + pow(y, 2.5) - pow135(z) + atan(prod) + relu(x);
}

// Zero gradients are passed because only the value feeds the difference quotients.
double wideValue(double x, double y, double z) {
    using D = DualNumberN<3>;
    return wideFunction(D{x, D::Gradient::Zero()}, D{y, D::Gradient::Zero()}, D{z, D::Gradient::Zero()}).value;
}
} // namespace

TEST(DualNumberN, GradientInThreeVariablesMatchesDifferenceQuotients) {
    using D = DualNumberN<3>;
    const double x = 0.7, y = 1.3, z = 0.4;
    // Seeding x, y and z with unit vectors makes gradient component k the partial derivative in
    // variable k.
    const D r = wideFunction(D{x, D::Gradient::Unit(0)}, D{y, D::Gradient::Unit(1)}, D{z, D::Gradient::Unit(2)});
    EXPECT_DOUBLE_EQ(wideValue(x, y, z), r.value);
    const double h = 1e-6;
    const double dx = (wideValue(x + h, y, z) - wideValue(x - h, y, z)) / (2 * h);
    const double dy = (wideValue(x, y + h, z) - wideValue(x, y - h, z)) / (2 * h);
    const double dz = (wideValue(x, y, z + h) - wideValue(x, y, z - h)) / (2 * h);
    EXPECT_NEAR(dx, r.derivative(0), 1e-6);
    EXPECT_NEAR(dy, r.derivative(1), 1e-6);
    EXPECT_NEAR(dz, r.derivative(2), 1e-6);
}

// The wider form's exponential keeps e^−20 where the scalar limitedExp would return 0. Above 40 it
// uses the same line: 41 gives 2·e40, with each gradient component scaled by the value.
TEST(DualNumberN, ExponentialHasNoFloorAndTheSameLineAbove40) {
    using D = DualNumberN<2>;
    const D low = limitedExp(D{-20.0, D::Gradient(1.0, 2.0)});
    EXPECT_DOUBLE_EQ(std::exp(-20.0), low.value);
    EXPECT_DOUBLE_EQ(2.0 * std::exp(-20.0), low.derivative(1));
    const D high = limitedExp(D{41.0, D::Gradient(1.0, 0.0)});
    EXPECT_DOUBLE_EQ(2.0 * e40, high.value);
    EXPECT_DOUBLE_EQ(2.0 * e40, high.derivative(0));
    EXPECT_EQ(0.0, high.derivative(1));
    // Guards outside the domain, component by component.
    const D neg{-2.0, D::Gradient(1.0, 1.0)};
    EXPECT_EQ(0.0, pow135(neg).value);
    // Every gradient component must be zero, checked as the sum of their absolute values.
    EXPECT_EQ(0.0, pow135(neg).derivative.cwiseAbs().sum());
    // The exponent's derivative is 3·2²·seed, so seed 0 gives 0 and seed 1 gives 12.
    EXPECT_EQ(0.0, pow(D{2.0, D::Gradient(0.0, 1.0)}, 3.0).derivative(0));
    EXPECT_DOUBLE_EQ(12.0, pow(D{2.0, D::Gradient(0.0, 1.0)}, 3.0).derivative(1));
}

// PlainDualNumber has no guards: exp grows freely at 50, and a negative base under pow(·, 0.5)
// yields NaN.
TEST(PlainDualNumber, ExponentialAndPowerAreUnguarded) {
    const PlainDualNumber e = exp(PlainDualNumber{50.0, 1.0});
    EXPECT_DOUBLE_EQ(std::exp(50.0), e.value);
    EXPECT_DOUBLE_EQ(std::exp(50.0), e.derivative);
    EXPECT_DOUBLE_EQ(std::exp(-20.0), exp(PlainDualNumber{-20.0, 1.0}).value);
    EXPECT_TRUE(std::isnan(pow(PlainDualNumber{-8.0, 1.0}, 0.5).value));
    const PlainDualNumber p = pow(PlainDualNumber{3.0, 2.0}, 2.0);
    EXPECT_DOUBLE_EQ(9.0, p.value);
    // Derivative 2·3·2 = 12, by the power rule with seed 2.
    EXPECT_DOUBLE_EQ(12.0, p.derivative);
    const PlainDualNumber q = (PlainDualNumber{3.0, 1.0} * PlainDualNumber{2.0, 0.0} - PlainDualNumber{1.0, 0.0}) /
                              (PlainDualNumber{2.0, 0.0} + PlainDualNumber{0.5, 0.0});
    // (3·2 − 1)/2.5 = 2. The derivative is 2/2.5 = 0.8, since only the first factor carries a
    // seed.
    EXPECT_DOUBLE_EQ(2.0, q.value);
    EXPECT_DOUBLE_EQ(0.8, q.derivative);
}
