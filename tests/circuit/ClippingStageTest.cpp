// The clipping, tone and level stage: knob laws, nodal and state-space matrices, rate changes, the
// knob-set hand-off, non-finite input and the allocation-free sample path.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <thread>

#include <Eigen/Eigenvalues>

#include "circuit/Model_qs_body2.h"
#include "support/AllocationCounter.h"

namespace {

// Each knob has 65 positions, 0 to 64, and the index reads them as a base-65 number (4225 is 65 ×
// 65). For example knob(0, 16, 32) = 1040 + 32 = 1072, the default below, and knob(64, 64, 64) =
// 274624, the last valid index.
constexpr unsigned int knob(unsigned int drive, unsigned int tone, unsigned int level) {
    return drive * 4225 + tone * 65 + level;
}

// The rate-dependent tests loop over all six.
constexpr std::array<double, 6> modelRates{88200.0, 176400.0, 352800.0, 96000.0, 192000.0, 384000.0};

// A stage set up the way the holder does it: knob index first, then the component set and curves.
ClippingStage preparedStage(double rate, unsigned int index = 1072) {
    ClippingStage stage(rate);
    stage.setKnobIndex(index);
    stage.buildNodalMatrix();
    // CircuitVariantEndsAtTheRememberedKnobs expects the set left by this call to equal
    // makeKnobSet of the index set above.
    stage.setCircuitVariant(5);
    return stage;
}

double largestEigenMagnitude(const Eigen::Matrix<double, 5, 5>& a) {
    // The false argument skips eigenvectors. The largest absolute eigenvalue is the spectral
    // radius, which must stay below 1 for repeated multiplication by A to decay.
    return Eigen::EigenSolver<Eigen::Matrix<double, 5, 5>>(a, false).eigenvalues().cwiseAbs().maxCoeff();
}

void expectRelNear(double expected, double actual, double rel) {
    // Tolerance scales with the expected value; the 1e-300 floor keeps it positive when the
    // expected value is 0.
    EXPECT_NEAR(expected, actual, std::abs(expected) * rel + 1e-300) << "expected " << expected;
}

} // namespace

// One expected row per knob index. curveIndex is the drive position, e.g. knob(32, 32, 32) expects
// 32 and 1072 (drive 0) expects 0.
struct KnobLawCase {
    unsigned int index;
    unsigned int curveIndex;
    double Rdrive, RtoneA, RtoneB, RlevelA, RlevelB;
};

TEST(ClippingStageKnobs, LawsAtTheEndsMiddleAndHolderStart) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // In each row the two halves of a pot add up to its total: tone 20000, level 100000. The 1072
    // row marks its tone values NaN so they are skipped; level 32 splits into 50499.5 and 49500.5.
    const KnobLawCase cases[] = {
        {0, 0, 51000.0, 1.0172484885442827, 19998.982751511456, 1000.0, 99000.0},
        {274624, 64, 551000.0, 19999.982751511456, 0.017248488544282736, 99999.0, 1.0},
        {1072, 0, 51000.0, nan, nan, 50499.5, 49500.5},
        {knob(32, 32, 32), 32, 142371.9988157784, 10000.5, 9999.5, 50499.5, 49500.5},
        {knob(64, 0, 0), 64, 551000.0, 1.0172484885442827, 19998.982751511456, 1000.0, 99000.0},
        {knob(0, 64, 0), 0, 51000.0, 19999.982751511456, 0.017248488544282736, 1000.0, 99000.0},
        {knob(0, 0, 64), 0, 51000.0, 1.0172484885442827, 19998.982751511456, 99999.0, 1.0},
    };
    ClippingStage stage(176400.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        stage.setKnobIndex(c.index);
        const auto& pots = stage.knobSet().pots;
        EXPECT_EQ(c.index, stage.knobIndex());
        EXPECT_EQ(c.curveIndex, stage.curveIndex());
        expectRelNear(c.Rdrive, pots.Rdrive, 1e-13);
        if (!std::isnan(c.RtoneA)) {
            expectRelNear(c.RtoneA, pots.RtoneA, 1e-12);
            expectRelNear(c.RtoneB, pots.RtoneB, 1e-9);  // a difference of two near-equal numbers at tone 64
        }
        expectRelNear(c.RlevelA, pots.RlevelA, 1e-13);
        expectRelNear(c.RlevelB, pots.RlevelB, 1e-13);
        // Checked for every row, including 1072, whose individual tone halves are skipped.
        EXPECT_NEAR(20000.0, pots.RtoneA + pots.RtoneB, 1e-9);
        EXPECT_NEAR(100000.0, pots.RlevelA + pots.RlevelB, 1e-9);
    }
}

// Indices past 274624, up to the largest unsigned int, must act as 274624: same index, curve 64,
// same Rdrive and K, and a finite output.
TEST(ClippingStageKnobs, IndexPastTheLastSettingIsClampedNotReadOutOfRange) {
    ClippingStage stage = preparedStage(176400.0);
    const auto last = stage.makeKnobSet(274624);
    for (unsigned int index : {274625u, 274625u + 4225u, 300000u, std::numeric_limits<unsigned int>::max()}) {
        SCOPED_TRACE(index);
        stage.setKnobIndex(index);
        stage.buildNodalMatrix();
        EXPECT_EQ(274624u, stage.knobIndex());
        EXPECT_EQ(64u, stage.curveIndex());
        EXPECT_EQ(last.pots.Rdrive, stage.knobSet().pots.Rdrive);
        EXPECT_EQ(last.K(0, 0), stage.knobSet().K(0, 0));
        EXPECT_EQ(64u, stage.makeKnobSet(index).pots.curveIndex);
        EXPECT_TRUE(std::isfinite(stage.processSample(0.3)));
    }
}

TEST(ClippingStageMatrices, NodalStampsFollowTheCircuit) {
    ClippingStage stage(176400.0);
    stage.setKnobIndex(knob(10, 20, 30));
    stage.buildNodalMatrix();
    const auto n = stage.nodalSystem();
    const auto& m = n.nodalMatrix;
    const auto& pots = stage.knobSet().pots;
    // Companion conductance of the 3e-11 capacitor, 2 · rate · C = 1.0584e-5 at 176400 Hz. It sits
    // in parallel with Rdrive between nodes 2 and 4, hence the expected m(2, 4).
    const double gc2 = 2.0 * 176400.0 * 3e-11;
    // Conductance block: symmetric, each row summing to zero (every branch leaves through another node).
    const auto g = m.topLeftCorner<11, 11>();
    // Conductance stamps add +g on the two diagonal entries and -g on the two off-diagonal ones,
    // giving a symmetric block with zero row sums.
    EXPECT_LT((g - g.transpose()).cwiseAbs().maxCoeff(), 1e-15);
    for (int r = 0; r < 11; ++r)
        EXPECT_NEAR(0.0, g.row(r).sum(), 1e-12 * g.row(r).cwiseAbs().sum()) << "row " << r;
    EXPECT_NEAR(-(1.0 / pots.Rdrive + gc2), m(2, 4), 1e-15);
    EXPECT_NEAR(-1.0 / 1000.0, m(1, 2), 1e-18);
    EXPECT_NEAR(-1.0 / pots.RtoneA, m(1, 9), 1e-15);
    EXPECT_NEAR(-1.0 / pots.RlevelB, m(5, 10), 1e-15);
    EXPECT_NEAR(1.0 / pots.RlevelB + 1.0 / pots.RlevelA, m(10, 10), 1e-15);
    // Op-amps and the input source.
    EXPECT_EQ(1.0, m(2, 11));
    EXPECT_EQ(1.0, m(11, 4));
    EXPECT_EQ(-1.0, m(11, 7));
    EXPECT_EQ(1.0, m(5, 12));
    EXPECT_EQ(1.0, m(12, 6));
    EXPECT_EQ(-1.0, m(12, 1));
    EXPECT_EQ(1.0, m(7, 13));
    EXPECT_EQ(-1.0, m(0, 13));
    EXPECT_EQ(1.0, m(13, 7));
    EXPECT_EQ(-1.0, m(13, 0));
    // Rows 11 to 13 carry exactly two nonzero entries each, and their lower-right 3 × 3 block is
    // empty.
    EXPECT_EQ(6, (m.bottomRows<3>().array() != 0.0).count());  // rows 11..13: two entries each
    EXPECT_EQ(0.0, (m.bottomRightCorner<3, 3>().cwiseAbs().sum()));
    // Incidence and companion gains.
    const int pairs[5][2] = {{1, 0}, {2, 4}, {3, 4}, {9, 8}, {6, 5}};
    const double caps[5] = {2.2e-07, 3e-11, 4.7e-08, 2.2e-07, 1e-12};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(1.0, n.stateIncidence(pairs[k][0], k));
        EXPECT_EQ(-1.0, n.stateIncidence(pairs[k][1], k));
        EXPECT_EQ(0.0, n.stateIncidence.col(k).cwiseAbs().sum() - 2.0);
        // The companion gain is 4 · rate · C, twice the nodal conductance: for 3e-11 at 176400 Hz,
        // 2.1168e-5.
        expectRelNear(4.0 * 176400.0 * caps[k], n.companionGain.diagonal()(k), 1e-14);
        EXPECT_EQ(-1.0, n.minusIdentity.diagonal()(k));
    }
    EXPECT_EQ(1.0, n.inputIncidence(13, 0));
    EXPECT_EQ(1.0, n.inputIncidence.cwiseAbs().sum());
    // The port spans nodes 2 and 4, across Rdrive and the 3e-11 capacitor.
    EXPECT_EQ(1.0, n.portIncidence(2, 0));
    EXPECT_EQ(-1.0, n.portIncidence(4, 0));
    EXPECT_EQ(2.0, n.portIncidence.cwiseAbs().sum());
}

TEST(ClippingStageMatrices, PortResponseKAt176400) {
    ClippingStage stage(176400.0);
    for (unsigned int tone : {0u, 16u, 64u})
        for (unsigned int level : {0u, 32u, 64u}) {
            SCOPED_TRACE(testing::Message() << "tone " << tone << " level " << level);
            stage.setKnobIndex(knob(0, tone, level));
            stage.buildNodalMatrix();
            // K(0, 0) is minus Rdrive in parallel with 1/(2 · rate · C). At drive 0, 51000 ∥ 94482
            // gives 33121.53; at drive 64, 551000 ∥ 94482 gives 80652.43, whatever the tone and
            // level.
            EXPECT_NEAR(-33121.5287, stage.knobSet().K(0, 0), 1e-4);
            stage.setKnobIndex(knob(64, tone, level));
            stage.buildNodalMatrix();
            EXPECT_NEAR(-80652.4328, stage.knobSet().K(0, 0), 1e-4);
        }
}

TEST(ClippingStageMatrices, PortSideDependsOnlyOnDriveAndRate) {
    for (double rate : modelRates)
        for (unsigned int drive : {0u, 17u, 32u, 64u}) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, drive " << drive);
            ClippingStage stage(rate);
            const auto ref = stage.makeKnobSet(knob(drive, 0, 0));
            const double rdrive = ref.pots.Rdrive;
            const double rc2 = 1.0 / (2.0 * rate * 3e-11);
            // The same parallel formula, checked at every rate; tone and level changes below must
            // leave K, H and G equal to a relative 1e-9.
            expectRelNear(-(rdrive * rc2 / (rdrive + rc2)), ref.K(0, 0), 1e-9);
            // C1, C4 and C5 sit behind op-amp 1's ideal output: zero in exact arithmetic.
            for (int k : {0, 3, 4})
                EXPECT_LT(std::abs(ref.G(0, k)), 1e-11) << "G(" << k << ")";
            for (unsigned int tone : {13u, 64u})
                for (unsigned int level : {0u, 50u}) {
                    const auto other = stage.makeKnobSet(knob(drive, tone, level));
                    EXPECT_NEAR(ref.K(0, 0), other.K(0, 0), 1e-9 * std::abs(ref.K(0, 0)));
                    EXPECT_NEAR(ref.H(0, 0), other.H(0, 0), 1e-9 * std::abs(ref.H(0, 0)));
                    EXPECT_LT((ref.G - other.G).cwiseAbs().maxCoeff(), 1e-9 * ref.G.cwiseAbs().maxCoeff());
                }
        }
}

TEST(ClippingStageMatrices, StateMatrixIsStableOnAKnobGrid) {
    // Below 1 everywhere, and under 0.9997 at the six model rates: a constant input settles.
    for (double rate : modelRates) {
        ClippingStage stage(rate);
        double worst = 0.0;
        for (unsigned int d = 0; d <= 64; d += 8)
            for (unsigned int t = 0; t <= 64; t += 8)
                for (unsigned int l = 0; l <= 64; l += 16) {
                    // Nine drive × nine tone × five level positions: 405 sets per rate.
                    const double rho = largestEigenMagnitude(stage.makeKnobSet(knob(d, t, l)).A);
                    EXPECT_LT(rho, 0.9997) << rate << " Hz, knobs " << d << " " << t << " " << l;
                    worst = std::max(worst, rho);
                }
        EXPECT_GT(worst, 0.99) << rate << " Hz";  // the grid reaches the slow filter poles
    }
}

TEST(ClippingStageRun, ConstantInputSettlesToTheLevelDividerOfTheFilteredInput) {
    struct Case { unsigned int drive, tone, level; double u; };
    const Case cases[] = {{0, 16, 32, 1.0}, {32, 0, 32, 0.5}, {64, 64, 32, -1.0}, {64, 32, 0, 2.0}, {16, 48, 64, -0.25}};
    ClippingStage stage = preparedStage(176400.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.drive << " " << c.tone << " " << c.level << " u " << c.u);
        stage.setKnobIndex(knob(c.drive, c.tone, c.level));
        stage.buildNodalMatrix();
        stage.resetState();
        double y = 0.0;
        // 300000 steps shrink a 0.9997 pole to about e^-90 of its start, so the output has
        // settled.
        for (int n = 0; n < 300000; ++n)
            y = stage.processSample(c.u);
        // At level 32, RlevelA is 50499.5, so 10/11 × 0.504995 gives 0.4590864 × u, the constant
        // checked below.
        const double expected = 10.0 / 11.0 * stage.knobSet().pots.RlevelA / 100000.0 * c.u;
        EXPECT_NEAR(expected, y, 1e-7);
        if (c.level == 32)
            EXPECT_NEAR(0.4590863636 * c.u, y, 1e-7);
    }
}

TEST(ClippingStageRun, KnobChangeKeepsTheStates) {
    ClippingStage stage = preparedStage(176400.0);
    for (int n = 0; n < 500; ++n)
        stage.processSample(0.4 * std::sin(0.05 * n));
    const auto before = stage.state();
    stage.setKnobIndex(knob(50, 10, 60));
    stage.buildNodalMatrix();
    // Rebuilding for new knobs keeps the state vector bit for bit, and the curve follows the new
    // drive position, 50.
    EXPECT_EQ(before, stage.state());
    EXPECT_EQ(50u, stage.curveIndex());
}

TEST(ClippingStageRun, LoudInputClipsBeyondTheLinearGain) {
    // Drive 64 raises the first op-amp's gain to about 118; the diodes hold its swing near a volt.
    ClippingStage stage = preparedStage(176400.0, knob(64, 32, 64));
    double peak = 0.0;
    // 17640 samples are 0.1 s of a 1 kHz sine at 176400 Hz; the peak is taken only after the first
    // 8820 samples.
    for (int n = 0; n < 176400 / 10; ++n) {
        const double y = stage.processSample(0.5 * std::sin(2.0 * M_PI * 1000.0 * n / 176400.0));
        if (n > 176400 / 20)
            peak = std::max(peak, std::abs(y));
    }
    EXPECT_GT(peak, 0.5);
    EXPECT_LT(peak, 3.0);
    EXPECT_GT(std::abs(stage.lastPortCurrent()), 0.0);
}

TEST(ClippingStageRate, SameRateKeepsStatesNewRateClearsThem) {
    ClippingStage stage = preparedStage(176400.0);
    for (int n = 0; n < 300; ++n)
        stage.processSample(0.3);
    const auto states = stage.state();
    ASSERT_NE(0.0, states.cwiseAbs().sum());
    const double K = stage.knobSet().K(0, 0);

    // NaN and the current rate both count as no change: rate, states and K stay bit-identical.
    for (double same : {176400.0, std::numeric_limits<double>::quiet_NaN()}) {
        stage.setSampleRate(same);
        EXPECT_EQ(176400.0, stage.sampleRate());
        EXPECT_EQ(states, stage.state());
        EXPECT_EQ(K, stage.knobSet().K(0, 0));
    }

    // A real change clears the state and last output but keeps index 1072. The running set is
    // rebuilt for 88200 Hz exactly as makeKnobSet(1072) builds it.
    stage.setSampleRate(88200.0);
    EXPECT_EQ(88200.0, stage.sampleRate());
    EXPECT_EQ(0.0, stage.state().cwiseAbs().sum());
    EXPECT_EQ(0.0, stage.lastOutput());
    EXPECT_EQ(1072u, stage.knobIndex());
    const auto rebuilt = stage.makeKnobSet(1072);
    EXPECT_EQ(rebuilt.K, stage.knobSet().K);
    EXPECT_EQ(rebuilt.A, stage.knobSet().A);
    EXPECT_EQ(88200.0, stage.knobSet().sampleRate);
}

TEST(ClippingStageRate, UnusableRatesLeaveTheStageAlone) {
    ClippingStage stage = preparedStage(96000.0);
    stage.processSample(0.2);
    const auto states = stage.state();
    // Zero, negative and infinite rates are ignored rather than clearing the state.
    for (double bad : {0.0, -48000.0, std::numeric_limits<double>::infinity()}) {
        stage.setSampleRate(bad);
        EXPECT_EQ(96000.0, stage.sampleRate());
        EXPECT_EQ(states, stage.state());
    }
}

TEST(ClippingStageSetup, CircuitVariantEndsAtTheRememberedKnobs) {
    ClippingStage stage = preparedStage(192000.0, knob(40, 5, 9));
    EXPECT_EQ(knob(40, 5, 9), stage.knobIndex());
    const auto expected = stage.makeKnobSet(knob(40, 5, 9));
    EXPECT_EQ(expected.A, stage.knobSet().A);
    EXPECT_EQ(expected.K, stage.knobSet().K);
    EXPECT_EQ(expected.D, stage.knobSet().D);

    // Only variant 5 exists; another number changes nothing.
    const double before = stage.curveBank().clipperCurrent(1.0, 40);
    stage.setCircuitVariant(4);
    EXPECT_EQ(before, stage.curveBank().clipperCurrent(1.0, 40));
}

TEST(ClippingStageHandOff, SetBuiltAsideEqualsTheInPlaceBuildAndLeavesTheStageAlone) {
    ClippingStage stage = preparedStage(176400.0);
    const auto running = stage.knobSet();
    // makeKnobSet builds a set without touching the running stage: A and the knob index are
    // unchanged afterwards.
    const auto set = stage.makeKnobSet(knob(21, 42, 63));
    EXPECT_EQ(running.A, stage.knobSet().A);
    EXPECT_EQ(1072u, stage.knobIndex());

    ClippingStage inPlace = preparedStage(176400.0);
    inPlace.setKnobIndex(knob(21, 42, 63));
    inPlace.buildNodalMatrix();
    // A set built at the stage's own rate is accepted, and the result equals the in-place build
    // bit for bit.
    ASSERT_TRUE(stage.applyKnobSet(set));
    EXPECT_EQ(inPlace.knobSet().A, stage.knobSet().A);
    EXPECT_EQ(inPlace.knobSet().B, stage.knobSet().B);
    EXPECT_EQ(inPlace.knobSet().C, stage.knobSet().C);
    EXPECT_EQ(inPlace.knobSet().D, stage.knobSet().D);
    EXPECT_EQ(inPlace.knobSet().G, stage.knobSet().G);
    EXPECT_EQ(inPlace.knobSet().K, stage.knobSet().K);
    EXPECT_EQ(21u, stage.curveIndex());
    // What describes the circuit follows the set taken: the nodal system, and the matrices derived again.
    EXPECT_EQ(inPlace.nodalSystem().nodalMatrix, stage.nodalSystem().nodalMatrix);
    EXPECT_EQ(inPlace.nodalSystem().companionGain.diagonal(), stage.nodalSystem().companionGain.diagonal());
    stage.deriveStateSpace();
    EXPECT_EQ(inPlace.knobSet().A, stage.knobSet().A);
    EXPECT_EQ(inPlace.knobSet().K, stage.knobSet().K);
    EXPECT_EQ(inPlace.knobSet().F, stage.knobSet().F);
    // EXPECT_EQ, not NEAR: the stage given the set must produce the same bits as the one built in
    // place.
    for (int n = 0; n < 200; ++n) {
        const double u = 0.7 * std::sin(0.01 * n);
        EXPECT_EQ(inPlace.processSample(u), stage.processSample(u));
    }

    // A set built for another rate would not match the curves: refused.
    ClippingStage other(88200.0);
    // A set from an 88200 Hz stage is refused, and the stage keeps its current set at curve index
    // 21.
    EXPECT_FALSE(stage.applyKnobSet(other.makeKnobSet(0)));
    EXPECT_EQ(21u, stage.curveIndex());
}

// The configuring thread builds sets while the audio thread runs samples: building touches nothing the
// sample step reads or writes (ThreadSanitizer checks this run), and the sets it builds are complete.
TEST(ClippingStageHandOff, BuildingASideRacesWithNothingOnTheAudioThread) {
    ClippingStage stage = preparedStage(176400.0);
    const ClippingStage::KnobSet expected = preparedStage(176400.0).makeKnobSet(knob(60, 3, 17));
    // Written only by the configuring thread and read after join, so the flag is not shared while
    // both threads run.
    bool allComplete = true;
    std::thread configuring([&] {
        for (unsigned int k = 0; k < 200; ++k) {
            // The three positions step through 0 to 64 at strides 1, 7 and 13, so the 200 sets mix
            // many combinations; each must carry its requested index.
            const auto set = stage.makeKnobSet(knob(k % 65, (k * 7) % 65, (k * 13) % 65));
            allComplete = allComplete && set.pots.knobIndex == knob(k % 65, (k * 7) % 65, (k * 13) % 65);
        }
        allComplete = allComplete && stage.makeKnobSet(knob(60, 3, 17)).A == expected.A;
    });
    double sink = 0.0;
    for (int n = 0; n < 200000; ++n)
        sink += stage.processSample(0.6 * std::sin(0.003 * n));
    configuring.join();
    EXPECT_TRUE(allComplete);
    EXPECT_TRUE(std::isfinite(sink));
}

TEST(ClippingStageFaults, NonFiniteInputDoesNotPoisonLaterOutput) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // 1e308 is finite but near the top of the double range; it is tested alongside NaN and both
    // infinities.
    for (double bad : {nan, inf, -inf, 1e308}) {
        SCOPED_TRACE(bad);
        ClippingStage stage = preparedStage(176400.0, knob(48, 30, 40));
        // Copied before any sample runs, so fresh is the stage at rest with the same knobs.
        ClippingStage fresh = stage;
        for (int n = 0; n < 1000; ++n)
            stage.processSample(0.5 * std::sin(0.02 * n));
        for (int n = 0; n < 3; ++n)
            stage.processSample(bad);
        EXPECT_TRUE(stage.state().allFinite());
        // From the first finite sample on, the stage behaves like one started from rest.
        for (int n = 0; n < 2000; ++n) {
            const double u = 0.5 * std::sin(0.03 * n);
            const double y = stage.processSample(u);
            ASSERT_TRUE(std::isfinite(y)) << "sample " << n;
            // A bit-exact match with the rested copy: after non-finite input the state must be
            // back at rest, not merely finite.
            EXPECT_EQ(fresh.processSample(u), y);
        }
    }
}

TEST(ClippingStageRealTime, SampleStepAndKnobChangeNeitherAllocateNorLock) {
    ClippingStage stage = preparedStage(176400.0);
    // Declared outside the scope so its construction is not counted; only the assignment below
    // runs inside.
    ClippingStage::KnobSet set;
    double sink = 0.0;
    {
        bh::test::AllocationScope scope;
        for (int n = 0; n < 1000; ++n)
            sink += stage.processSample(0.8 * std::sin(0.01 * n));
        set = stage.makeKnobSet(knob(33, 44, 55));
        sink += stage.applyKnobSet(set) ? 1.0 : 0.0;
        stage.setKnobIndex(knob(1, 2, 3));
        stage.buildNodalMatrix();
        // Includes a NaN sample, so the no-allocation and no-lock check also covers the non-finite
        // input path.
        sink += stage.processSample(std::numeric_limits<double>::quiet_NaN());
        EXPECT_EQ(0u, scope.allocations());
        EXPECT_EQ(0u, scope.locks());
    }
    EXPECT_TRUE(std::isfinite(sink));
}
