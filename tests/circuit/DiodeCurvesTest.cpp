// The diode pair, its damped Newton solve and the curve bank: values, range ends, shape, convergence at
// every model rate and containment of non-finite solves.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

#include "circuit/ClipperCurveBank.h"
#include "circuit/DualDiode_ext.h"
#include "circuit/Model_qs_body2.h"
#include "support/AllocationCounter.h"

namespace {

using Diode = DualDiode_ext<2, 3>;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double K0at176400 = -33121.52873390;

// The curves of a stage set up as the holder does it.
const ClippingStage& stageAt(double rate) {
    static std::array<std::unique_ptr<ClippingStage>, 6> stages;
    static const std::array<double, 6> rates{88200.0, 176400.0, 352800.0, 96000.0, 192000.0, 384000.0};
    for (int k = 0; k < 6; ++k)
        if (rates[k] == rate) {
            if (!stages[k]) {
                stages[k] = std::make_unique<ClippingStage>(rate);
                stages[k]->setKnobIndex(1072);
                stages[k]->buildNodalMatrix();
                stages[k]->setCircuitVariant(5);
            }
            return *stages[k];
        }
    throw std::invalid_argument("not a model rate");
}

} // namespace

TEST(DualDiode, CurrentAndSlopeAtZeroAndTheSteeperReverseBranch) {
    const Diode diode;
    const DualNumber at0 = diode.evaluate(0.0);
    EXPECT_EQ(0.0, at0.value);
    EXPECT_NEAR(1.108834041205065e-08, at0.derivative, 1e-22);
    for (double v : {0.3, 0.5, 0.7}) {
        EXPECT_GT(diode.evaluate(v).value, 0.0);
        EXPECT_GT(-diode.evaluate(-v).value, diode.evaluate(v).value) << v;
        const double h = 1e-7;
        const double quotient = (diode.evaluate(v + h).value - diode.evaluate(v - h).value) / (2 * h);
        EXPECT_NEAR(quotient, diode.evaluate(v).derivative, 1e-6 * quotient);
    }
    const double expected = 4e-10 * std::exp(13.365410318096766 * 0.5) - 4e-10 * std::exp(-14.355440712029859 * 0.5);
    EXPECT_NEAR(expected, diode.evaluate(0.5).value, 1e-15 * expected + 1e-25);
}

TEST(DualDiode, SettingABranchRecomputesTheOffset) {
    Diode diode;
    diode.setForward({5e-10, 0.0}, {12.0, 0.0});
    EXPECT_DOUBLE_EQ(4e-10 - 5e-10, diode.offset.value);
    diode.setReverse({5e-10, 0.0}, {-12.0, 0.0});
    EXPECT_EQ(0.0, diode.offset.value);
    EXPECT_EQ(0.0, diode.evaluate(0.0).value);
    // Symmetric parameters give a point-symmetric law.
    EXPECT_DOUBLE_EQ(diode.evaluate(0.4).value, -diode.evaluate(-0.4).value);
}

TEST(ClipperCurveBank, CurveParametersCrowdTowardsTheMiddle) {
    const auto& u = ClipperCurveBank::curveParameters();
    EXPECT_EQ(0.0, u[0]);
    EXPECT_NEAR(1.0, u[29], 1e-15);
    const double p[] = {-5.0, -4.2598, -3.5942, -2.9978};
    for (int j = 0; j < 4; ++j) {
        EXPECT_NEAR(p[j], u[j] * 10 - 5, 5e-5);
        EXPECT_NEAR(-p[j], u[29 - j] * 10 - 5, 5e-5);
    }
    EXPECT_NEAR(-0.0052339, u[14] * 10 - 5, 5e-8);
    EXPECT_NEAR(0.0052339, u[15] * 10 - 5, 5e-8);
    for (int j = 0; j < 29; ++j) {
        EXPECT_LT(u[j], u[j + 1]);
        EXPECT_NEAR(1.0, u[j] + u[29 - j], 1e-15);
    }
    EXPECT_LT(u[15] - u[14], u[1] - u[0]);
}

TEST(ClipperCurveBank, ZeroPredictionSolvesAtOnce) {
    ClipperCurveBank bank;
    const Diode diode;
    const auto r = bank.solveClipperPoint(0.0, K0at176400, diode);
    EXPECT_TRUE(r.converged);
    EXPECT_EQ(1, r.passes);
    EXPECT_EQ(0.0, bank.solverVoltage);
    EXPECT_EQ(0.0, bank.solverCurrent);
}

TEST(ClipperCurveBank, SolvedPointSatisfiesThePortEquation) {
    ClipperCurveBank bank;
    const Diode diode;
    for (double p : {-5.0, -1.0, -0.2, 0.05, 0.8, 3.0, 5.0}) {
        const auto r = bank.solveClipperPoint(p, K0at176400, diode);
        ASSERT_TRUE(r.converged) << p;
        EXPECT_LE(r.passes, 16);
        EXPECT_LT(std::abs(K0at176400 * bank.solverCurrent - bank.solverVoltage + p), 4e-5);
        EXPECT_EQ(diode.evaluate(bank.solverVoltage).value, bank.solverCurrent);
    }
}

TEST(ClipperCurveBank, DriveZeroCurveAt176400) {
    const auto& bank = stageAt(176400.0).curveBank();
    EXPECT_NEAR(-1.2436, bank.clipperCurrent(-5.0, 0) * 1e4, 5e-5);
    EXPECT_NEAR(1.2243, bank.clipperCurrent(5.0, 0) * 1e4, 5e-5);
    EXPECT_NEAR(0.0, bank.clipperCurrent(0.0, 0), 1e-11);
    EXPECT_EQ(0, bank.report(0).unconvergedPoints);
    EXPECT_TRUE(bank.report(0).finite);
}

TEST(ClipperCurveBank, SplineInsideTheRangeLinesOutside) {
    const auto& bank = stageAt(176400.0).curveBank();
    for (int d : {0, 31, 64}) {
        SCOPED_TRACE(d);
        const double y0 = bank.lowInterceptOf(d);  // the low line passes through (0, y0)
        const double y29 = bank.highSlopeOf(d) + bank.highInterceptOf(d);
        EXPECT_NEAR(y0 * 1e-4, bank.clipperCurrent(-5.0, d), 1e-15);
        EXPECT_NEAR(bank.curve(d)(0.0)(0) * 1e-4, bank.clipperCurrent(-5.0, d), 0.0);
        EXPECT_NEAR(bank.curve(d)(1.0)(0) * 1e-4, bank.clipperCurrent(5.0, d), 0.0);
        EXPECT_NEAR(y29 * 1e-4, bank.clipperCurrent(5.0, d), 1e-15);
        // Just past the ends, and far past them, the lines take over.
        for (double u : {-1e-12, -0.3, -4.0}) {
            const double p = (u - 0.5) * 10.0;
            const double uu = p * 0.1 + 0.5;
            EXPECT_EQ((uu * bank.lowSlopeOf(d) + bank.lowInterceptOf(d)) * 0.0001, bank.clipperCurrent(p, d));
        }
        for (double u : {1.0 + 1e-12, 1.4, 6.0}) {
            const double p = (u - 0.5) * 10.0;
            const double uu = p * 0.1 + 0.5;
            EXPECT_EQ((uu * bank.highSlopeOf(d) + bank.highInterceptOf(d)) * 0.0001, bank.clipperCurrent(p, d));
        }
        EXPECT_GT(bank.lowSlopeOf(d), 0.0);
        EXPECT_GT(bank.highSlopeOf(d), 0.0);
        // The spline passes through its points: the lines' slopes come from the two end segments.
        const auto& u = ClipperCurveBank::curveParameters();
        EXPECT_NEAR(bank.lowSlopeOf(d), (bank.curve(d)(u[1])(0) - bank.curve(d)(u[0])(0)) / (u[1] - u[0]), 1e-7);
    }
}

TEST(ClipperCurveBank, CurvesRiseWithThePrediction) {
    for (double rate : {88200.0, 384000.0}) {
        const auto& bank = stageAt(rate).curveBank();
        for (int d = 0; d < 65; d += 4) {
            double previous = -std::numeric_limits<double>::infinity();
            for (int k = -60; k <= 60; ++k) {
                const double i = bank.clipperCurrent(k * 0.1, d);
                EXPECT_GT(i, previous) << rate << " Hz, curve " << d << ", p " << k * 0.1;
                previous = i;
            }
        }
    }
}

TEST(ClipperCurveBank, EveryPointConvergesAtEveryModelRate) {
    for (double rate : {88200.0, 176400.0, 352800.0, 96000.0, 192000.0, 384000.0}) {
        const auto& bank = stageAt(rate).curveBank();
        for (int d = 0; d < 65; ++d) {
            const auto& r = bank.report(d);
            EXPECT_EQ(0, r.unconvergedPoints) << rate << " Hz, curve " << d;
            EXPECT_LE(r.maxPasses, 16);
            EXPECT_TRUE(r.finite);
        }
    }
}

TEST(ClipperCurveBank, HigherDriveClipsHarder) {
    // A larger drive resistance gives the port a larger |K|: less current for the same prediction.
    const auto& bank = stageAt(176400.0).curveBank();
    for (double p : {-3.0, -1.0, 1.0, 3.0})
        EXPECT_LT(std::abs(bank.clipperCurrent(p, 64)), std::abs(bank.clipperCurrent(p, 0))) << p;
}

// Only the solver's carried-over slope differs between two builds, so the curves agree to round-off; after
// a build at another rate they still agree to what the Newton tolerance allows (4e-5 V over |K|).
TEST(ClipperCurveBank, RebuildAgreesToRoundOffAtTheSameRateAndToTheToleranceAfterAnother) {
    ClippingStage stage(176400.0);
    stage.setKnobIndex(1072);
    stage.buildNodalMatrix();
    stage.setCircuitVariant(5);
    const ClipperCurveBank first = stage.curveBank();
    auto worstInRange = [&] {
        double worst = 0.0;
        for (int d = 0; d < 65; ++d)
            for (int k = -500; k <= 500; ++k)
                worst = std::max(worst, std::abs(first.clipperCurrent(k * 0.01, d) -
                                                 stage.curveBank().clipperCurrent(k * 0.01, d)));
        return worst;
    };
    stage.setCircuitVariant(5);
    EXPECT_LT(worstInRange(), 1e-11);
    stage.setSampleRate(96000.0);
    stage.setSampleRate(176400.0);
    EXPECT_LT(worstInRange(), 4e-5 / 33121.5);
}

TEST(ClipperCurveBankFaults, NaNResidualEndsTheSolveAndTheNextSolveStartsClean) {
    const Diode diode;
    ClipperCurveBank bank;
    const auto r = bank.solveClipperPoint(kNaN, K0at176400, diode);
    EXPECT_FALSE(r.converged);
    EXPECT_EQ(1, r.passes);

    ClipperCurveBank fresh;
    const auto a = bank.solveClipperPoint(1.3, K0at176400, diode);
    const auto b = fresh.solveClipperPoint(1.3, K0at176400, diode);
    EXPECT_TRUE(a.converged);
    EXPECT_EQ(b.passes, a.passes);
    EXPECT_EQ(fresh.solverVoltage, bank.solverVoltage);
    EXPECT_EQ(fresh.solverCurrent, bank.solverCurrent);
}

TEST(ClipperCurveBankFaults, NonFinitePortResponseLeavesOneCurveOpenAndSparesTheRest) {
    const Diode diode;
    ClipperCurveBank bank;
    for (double badK : {kNaN, -std::numeric_limits<double>::infinity()}) {
        const auto r = bank.buildCurve(7, badK, diode);
        EXPECT_FALSE(r.finite);
        for (double p : {-6.0, -1.0, 0.0, 2.0, 7.0})
            EXPECT_EQ(0.0, bank.clipperCurrent(p, 7)) << p;
    }
    ClipperCurveBank fresh;
    const auto r = bank.buildCurve(8, K0at176400, diode);
    fresh.buildCurve(8, K0at176400, diode);
    EXPECT_TRUE(r.finite);
    EXPECT_EQ(0, r.unconvergedPoints);
    for (int k = -60; k <= 60; ++k)
        EXPECT_EQ(fresh.clipperCurrent(k * 0.1, 8), bank.clipperCurrent(k * 0.1, 8));
}

TEST(ClipperCurveBankFaults, CurveNumberPastTheLastReadsTheLastCurve) {
    const auto& bank = stageAt(176400.0).curveBank();
    for (unsigned int d : {65u, 1000u, std::numeric_limits<unsigned int>::max()})
        EXPECT_EQ(bank.clipperCurrent(0.9, 64), bank.clipperCurrent(0.9, d));

    ClipperCurveBank other = bank;
    for (int d : {-1, 65, 1 << 20})
        EXPECT_FALSE(other.buildCurve(d, K0at176400, Diode()).finite);
    for (int d = 0; d < 65; d += 16)
        EXPECT_EQ(bank.clipperCurrent(-0.4, d), other.clipperCurrent(-0.4, d));
}

TEST(ClipperCurveBankRealTime, LookupNeitherAllocatesNorLocks) {
    const auto& bank = stageAt(176400.0).curveBank();
    double sum = 0.0;
    bh::test::AllocationScope scope;
    for (int k = -800; k <= 800; ++k)
        sum += bank.clipperCurrent(k * 0.01, static_cast<unsigned int>(k + 800) % 65);
    EXPECT_EQ(0u, scope.allocations());
    EXPECT_EQ(0u, scope.locks());
    EXPECT_TRUE(std::isfinite(sum));
}

// The quick lookup is the spline's own polynomial: over a dense grid of p (the knots themselves, both
// ends and beyond them included), every curve at every model rate agrees with Eigen's evaluation to
// 1e-12 relative; near zero current, where the relative error means nothing, to 1e-12 of the curve's
// current at the range's end.
TEST(ClipperCurveBank, QuickLookupAgreesWithTheSplineEverywhere) {
    for (double rate : {88200.0, 176400.0, 352800.0, 96000.0, 192000.0, 384000.0}) {
        const auto& bank = stageAt(rate).curveBank();
        const auto& grid = ClipperCurveBank::spanGrid();
        std::vector<double> ps;
        for (int k = -20000; k <= 20000; ++k)
            ps.push_back(k * 3e-4);
        for (int s = 0; s < ClipperCurveBank::SpanGrid::spanCount; ++s)
            for (double nudge : {-1e-15, 0.0, 1e-15})
                ps.push_back((grid.start(s) + nudge - 0.5) * 10.0);
        for (double p : {-5.0, 5.0, -5.0 - 1e-11, 5.0 + 1e-11, -1e6, 1e6})
            ps.push_back(p);
        double worst = 0.0;
        for (unsigned int d = 0; d < 65; ++d) {
            const double floor = 1e-12 * std::max(std::abs(bank.referenceCurrent(-5.0, d)),
                                                  std::abs(bank.referenceCurrent(5.0, d)));
            for (double p : ps) {
                const double expected = bank.referenceCurrent(p, d);
                const double error = std::abs(bank.clipperCurrent(p, d) - expected);
                const double bound = std::max(1e-12 * std::abs(expected), floor);
                worst = std::max(worst, error / std::max(std::abs(expected), floor * 1e12));
                ASSERT_LE(error, bound) << rate << " Hz, curve " << d << ", p " << p;
            }
        }
        std::printf("%g Hz: worst error %.3g of the current (or of the floor)\n", rate, worst);
    }
}

TEST(ClipperCurveBank, QuickLookupKeepsTheSplineValueAtTheKnotsAndEnds) {
    const auto& bank = stageAt(176400.0).curveBank();
    const auto& grid = ClipperCurveBank::spanGrid();
    for (unsigned int d : {0u, 40u, 64u}) {
        for (int s = 0; s + 1 < ClipperCurveBank::SpanGrid::spanCount; ++s)  // the last span is written about u = 1
            EXPECT_EQ(bank.curve(int(d))(grid.start(s))(0), bank.spanTable(int(d))(grid, grid.start(s))) << d << " " << s;
        EXPECT_EQ(bank.referenceCurrent(-5.0, d), bank.clipperCurrent(-5.0, d));  // u = 0
        EXPECT_EQ(bank.referenceCurrent(5.0, d), bank.clipperCurrent(5.0, d));    // u = 1
        for (double p : {kNaN, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
            const double expected = bank.referenceCurrent(p, d);
            const double actual = bank.clipperCurrent(p, d);
            EXPECT_TRUE(expected == actual || (std::isnan(expected) && std::isnan(actual))) << p;
        }
    }
}

// Starting from the last row read gives exactly the row the grid gives, whether the parameter creeps
// within a span, jumps across the curve, leaves the range on either side or is not a number.
TEST(ClipperCurveBank, RowHintGivesExactlyTheGridsRow) {
    const auto& bank = stageAt(176400.0).curveBank();
    const auto& grid = ClipperCurveBank::spanGrid();
    for (int d : {0, 33, 64}) {
        const auto& table = bank.spanTable(d);
        int hint = 0;
        for (int n = 0; n < 20000; ++n) {
            double u = 0.5 + 0.7 * std::sin(0.003 * n);  // creeps, and leaves [0, 1] at both ends
            if (n % 997 == 0)
                u = (n % 3) * 0.5;  // jumps onto 0, 0.5 (a knot) and 1
            if (n % 1999 == 0)
                u = kNaN;
            const double expected = table(grid, u);
            const double actual = table(grid, u, hint);
            ASSERT_TRUE(expected == actual || (std::isnan(expected) && std::isnan(actual))) << d << " " << n << " " << u;
            ASSERT_EQ(table.rowOf(grid, u), hint) << d << " " << n << " " << u;
        }
    }
}

// The grid finds a span for any parameter, however far outside [0, 1]: far beyond what a cell number
// can hold, and NaN, take the end spans like the values just outside the range.
TEST(ClipperCurveBankFaults, SpanOfAParameterFarOutsideTheRangeIsAnEndSpan) {
    const auto& grid = ClipperCurveBank::spanGrid();
    const int last = ClipperCurveBank::SpanGrid::spanCount - 1;
    for (double u : {1.5, 4e6, 1e9, 1e300})
        EXPECT_EQ(last, grid.span(u)) << u;
    for (double u : {-0.5, -4e6, -1e9, -1e300, kNaN})
        EXPECT_EQ(0, grid.span(u)) << u;
    // Through the bank: an absurd prediction reads the straight lines, as p just past the ends does.
    const auto& bank = stageAt(176400.0).curveBank();
    for (double p : {4e7, 1e12, -4e7, -1e12})
        EXPECT_NEAR(bank.referenceCurrent(p, 30), bank.clipperCurrent(p, 30),
                    1e-12 * std::abs(bank.referenceCurrent(p, 30))) << p;
}
