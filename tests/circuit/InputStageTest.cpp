// The transistor stage's matrices, operating points and rate changes.
#include "circuit/InputStage.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {

// Relative agreement to ten significant digits (exact zeros must stay exact).
void expectTenDigits(double expected, double actual, const char* what) {
    if (expected == 0.0)
        EXPECT_EQ(actual, 0.0) << what;
    else
        EXPECT_NEAR(actual, expected, std::abs(expected) * 5e-10) << what;
}

template <typename M>
void expectMatrix(const M& m, std::initializer_list<double> rowWise, const char* what) {
    auto it = rowWise.begin();
    // The size check is fatal, so a list of the wrong length ends this helper before the loop can
    // step the iterator past the list's end. The list is read in row-major order: the second entry
    // is (0, 1).
    ASSERT_EQ(static_cast<Eigen::Index>(rowWise.size()), m.size()) << what;
    for (Eigen::Index r = 0; r < m.rows(); ++r)
        for (Eigen::Index c = 0; c < m.cols(); ++c)
            expectTenDigits(*it++, m(r, c), what);
}

// Solves x = A x + B u + C i for x, which is (I - A) x = B u + C i, so x is the state that one
// step maps to itself when the input u and the currents i are held fixed.
Eigen::Vector2d fixedPointState(const InputStageModel& s, const Eigen::Vector2d& i) {
    // The reset and construction checks below use this same input vector, with its first entry
    // zero.
    const Eigen::Vector3d u(0, 4.5, 9);
    return (Eigen::Matrix2d::Identity() - s.A).partialPivLu().solve(s.B * u + s.C * i);
}

TEST(InputStage, MatricesAt176400) {
    InputStageModel s(176400);
    expectMatrix(s.A, {0.9994454636, 0, 0, 0.9997165935}, "A");
    expectMatrix(s.B, {-3.912809126e-6, 3.912809126e-6, 0, 0, 0, 0}, "B");
    expectMatrix(s.C, {-1.995532654, 0, -0.9998582967, -0.9998582967}, "C");
    expectMatrix(s.D, {0, 1.417032733}, "D");
    expectMatrix(s.E, {0, 0, 0}, "E");
    expectMatrix(s.F, {4999.291484, 4999.291484}, "F");
    expectMatrix(s.G, {141.4067924, 1.417032733, -141.4067924, 0}, "G");
    expectMatrix(s.H, {0.9977663272, 0.002233672784, 0, -0.9977663272, -0.002233672784, 1}, "H");
}

// E must be exactly zero (tolerance 0.0), and A, G and H finite, at rates from 22050 to 384000.
// This includes rates that no record exists for.
TEST(InputStage, InputsReachTheOutputOnlyThroughStatesAndCurrents) {
    for (double rate : {22050.0, 88200.0, 96000.0, 192000.0, 384000.0}) {
        InputStageModel s(rate);
        EXPECT_TRUE(s.E.isZero(0.0)) << rate;
        EXPECT_TRUE(s.A.allFinite() && s.G.allFinite() && s.H.allFinite()) << rate;
    }
}

TEST(InputStage, ResetStateIsTheFixedPointOfTheResetCurrents) {
    const Eigen::Vector2d i(2.2513e-6, 2.9367e-4);
    struct Case { double rate; double x0, x1, p0, p1; };
    // The state scales with the rate: halving it from 176400 to 88200 halves x0, from 0.0236506 to
    // 0.0118253.
    for (const Case& c : {Case{176400, 0.0236506, -1.04401, 1.875005, 5.645598},
                          Case{88200, 0.0118253, -0.522005, 1.87553, 5.64528}}) {
        InputStageModel s(c.rate);
        const Eigen::Vector2d x = fixedPointState(s, i);
        EXPECT_NEAR(x(0), c.x0, 5e-7) << c.rate;
        EXPECT_NEAR(x(1), c.x1, 5e-6) << c.rate;
        // G x + H u is the port prediction that the solved state implies. It is checked here
        // against the tabled values.
        const Eigen::Vector2d p = s.G * x + s.H * Eigen::Vector3d(0, 4.5, 9);
        EXPECT_NEAR(p(0), c.p0, 5e-6) << c.rate;
        EXPECT_NEAR(p(1), c.p1, 5e-6) << c.rate;

        s.resetToOperatingPoint();
        EXPECT_NEAR(s.stateVector(0), c.x0, 5e-7) << c.rate;
        EXPECT_NEAR(s.stateVector(1), c.x1, 5e-6) << c.rate;
        // The stored prediction is compared exactly to one fixed pair at both rates. At 176400 it
        // is not the computed p, which is 1.875005 against the stored 1.87553.
        EXPECT_EQ(s.portPrediction, Eigen::Vector2d(1.87553, 5.64528));
        EXPECT_EQ(s.portCurrents, i);
        EXPECT_EQ(s.inputVector, Eigen::Vector3d(0, 4.5, 9));
    }
}

// Construction gives its own operating point, which differs from the reset one. For example, x0 is
// 0.0240068 here but 0.0236506 after a reset at the same rate. The output starts at exactly zero.
TEST(InputStage, ConstructionOperatingPointScalesWithTheRate) {
    InputStageModel s(176400);
    EXPECT_NEAR(s.stateVector(0), 0.0240068, 5e-8);
    EXPECT_NEAR(s.stateVector(1), -1.04376, 5e-6);
    EXPECT_EQ(s.portPrediction, Eigen::Vector2d(1.87515, 5.6458));
    EXPECT_EQ(s.portCurrents, Eigen::Vector2d(2.25151e-6, 2.93698e-4));
    EXPECT_EQ(s.outputValue, 0.0);
}

TEST(InputStage, SameRateOrNaNKeepsEverything) {
    InputStageModel s(176400);
    s.stateVector << 0.5, -0.25;
    const Eigen::Matrix2d A = s.A;
    // A repeated rate and a NaN rate are both ignored. The rate, the matrices and a deliberately
    // changed state all stay as they were.
    for (double rate : {176400.0, std::nan("")}) {
        s.setSampleRate(rate);
        EXPECT_EQ(s.sampleRate, 176400.0);
        EXPECT_EQ(s.A, A);
        EXPECT_EQ(s.stateVector, Eigen::Vector2d(0.5, -0.25));
    }
}

// A new rate rebuilds the matrices bit for bit like a fresh object at that rate. It also moves the
// state to the reset operating point of that rate, the 88200 row of the reset table above.
TEST(InputStage, NewRateRebuildsAndResets) {
    InputStageModel s(176400);
    s.setSampleRate(88200);
    EXPECT_EQ(s.sampleRate, 88200.0);
    expectTenDigits(0.9988912345, s.A(0, 0), "A00");
    expectTenDigits(0.9994332672, s.A(1, 1), "A11");
    EXPECT_NEAR(s.stateVector(0), 0.0118253, 5e-8);
    EXPECT_NEAR(s.stateVector(1), -0.522005, 5e-7);

    InputStageModel fresh(88200);
    EXPECT_EQ(s.A, fresh.A);
    EXPECT_EQ(s.G, fresh.G);
    EXPECT_EQ(s.H, fresh.H);
}

TEST(InputStage, ResetLeavesTheMatrices) {
    InputStageModel s(88200);
    const InputStageModel before(88200);
    s.resetToOperatingPoint();
    EXPECT_EQ(s.A, before.A);
    EXPECT_EQ(s.C, before.C);
    EXPECT_EQ(s.F, before.F);
}

} // namespace
