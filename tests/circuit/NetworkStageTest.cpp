// The network input stage: loading and folding a record, the forward pass with its clamps, the per-sample
// step, copying between channels and the report of a missing record.
#include "circuit/EmbeddedResources.h"
#include "circuit/InputStage.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Returns the embedded record and ignores its size. A name not found is passed on as whatever the
// lookup returns.
const char* record(const char* name) {
    int size = 0;
    return resources::lookupResource(name, size);
}

// Loads the record with both flags set but does not reset the circuit state. Tests that need the
// operating point call the reset themselves.
std::unique_ptr<InputStage> loadedStage(double rate, const char* name = "qs_b0_dat_44100x2") {
    auto s = std::make_unique<InputStage>(rate);
    s->loadParameters(record(name), true, true);
    return s;
}

void expectWithin(const Eigen::Vector2d& actual, const Eigen::Vector2d& expected, double relative) {
    for (int k = 0; k < 2; ++k)
        EXPECT_NEAR(actual(k), expected(k), std::abs(expected(k)) * relative) << "component " << k;
}

// With no record loaded, forward() clears the prediction as well as the currents.
TEST(NetworkStage, UnloadedNetworkGivesNoCurrent) {
    InputStage s(88200);
    s.portPrediction << 1.2, 3.4;
    s.forward();
    EXPECT_EQ(s.portPrediction, Eigen::Vector2d(0, 0));
    EXPECT_EQ(s.portCurrents, Eigen::Vector2d(0, 0));
}

TEST(NetworkStage, ForwardAtTheRecordsOperatingPoint) {
    auto s = loadedStage(88200);
    s->portPrediction = s->initialP;
    s->forward();
    EXPECT_NEAR(s->portCurrents(0), 2.2515e-6, 0.00005e-6);
    EXPECT_NEAR(s->portCurrents(1), 2.93852e-4, 0.000005e-4);
    expectWithin(s->portCurrents, s->initialCurrent, 1e-3);
}

// The lower output clamp maps -1 to currentMid - currentHalf, which equals currentMin.
TEST(NetworkStage, ClampsTheInputAndTheOutput) {
    auto s = loadedStage(88200);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Eigen::Vector2d currentMin(-1.1875503841922849e-11, 1.1252984599949281e-11);

    s->portPrediction << 0, 0;
    s->forward();
    // Only p(0) is raised, to pMin(0) = 0.190. A zero p(1) already lies above pMin(1) = -0.446, so
    // it stays.
    EXPECT_EQ(s->portPrediction, Eigen::Vector2d(0.19018290795133042, 0));
    EXPECT_NEAR(s->portCurrents(0), currentMin(0), 1e-18); // both outputs clamped at -1
    EXPECT_NEAR(s->portCurrents(1), currentMin(1), 1e-18);

    s->portPrediction << 100, 100;
    s->forward();
    // Both inputs above the box are lowered to pMax.
    EXPECT_EQ(s->portPrediction, Eigen::Vector2d(8.019887484506512, 7.476643216957757));

    s->portPrediction << nan, 5.6;
    s->forward();
    // A NaN component becomes the lower bound of its own component. With that clamp, the currents
    // stay finite.
    EXPECT_EQ(s->portPrediction(0), 0.19018290795133042);
    EXPECT_TRUE(s->portCurrents.allFinite());
    s->portPrediction << 1.9, nan;
    s->forward();
    EXPECT_EQ(s->portPrediction(1), -0.4463471965526322);
    EXPECT_TRUE(s->portCurrents.allFinite());
}

// Folding must satisfy foldedWeights = W T and foldedBias = b - W T B. The folded pass then equals
// the unfolded one at any prediction, checked here at three points inside and near the box.
TEST(NetworkStage, FoldingKeepsTheNetworksFunction) {
    auto s = loadedStage(88200);
    const Eigen::Matrix2d T = s->inputScaling.inputTransform;
    // The store now holds the folded values; recompute the unfolded ones from the given record.
    Eigen::Matrix<double, 4, 2> W;
    W << -0.008707171376511244, 0.4707535672340729, 0.0011060596456731527, -0.04800519596419336,
        0.0019169070882227516, -0.09638334372164602, 0.0008168762566870087, -0.054768806655913486;
    const Eigen::Vector4d b(0.9760465234579744, 0.08845465661640321, -0.04197487309111966, 0.3887684613731642);
    const Eigen::Vector2d B = s->inputScaling.inputOffset;
    for (const Eigen::Vector2d p : {Eigen::Vector2d(1.87, 5.64), Eigen::Vector2d(0.5, 7.0), Eigen::Vector2d(6, 1)}) {
        const Eigen::Vector4d folded = s->foldedWeights * p + s->foldedBias;
        const Eigen::Vector4d direct = W * (T * (p - B)) + b;
        EXPECT_LT((folded - direct).cwiseAbs().maxCoeff(), 1e-12);
    }
    const Eigen::Vector2d min(-1.1875503841922849e-11, 1.1252984599949281e-11);
    const Eigen::Vector2d max(4.6231980057717895e-05, 0.0014771050175582485);
    // Exact equality requires the stage to form half as (max - min) * 0.5 and mid as half + min.
    // An algebraically equal order such as (max + min) / 2 may round differently.
    const Eigen::Vector2d half = (max - min) * 0.5;
    EXPECT_EQ(s->currentHalf, half);
    EXPECT_EQ(s->currentMid, half + min);
}

TEST(NetworkStage, InitialPointFlags) {
    InputStage reference(88200);
    struct Case { bool setP, setState, expectP, expectState; };
    // The state is taken from the record only when both flags are set. setState alone leaves the
    // prediction, the currents and the state as a freshly built stage has them.
    for (const Case c : {Case{true, true, true, true}, Case{true, false, true, false},
                         Case{false, true, false, false}, Case{false, false, false, false}}) {
        InputStage s(88200);
        s.loadParameters(record("qs_b0_dat_44100x2"), c.setP, c.setState);
        EXPECT_EQ(s.portPrediction == s.initialP, c.expectP);
        EXPECT_EQ(s.portCurrents == s.initialCurrent, c.expectP);
        EXPECT_EQ(s.stateVector == s.initialState, c.expectState);
        if (!c.expectP) {
            EXPECT_EQ(s.portPrediction, reference.portPrediction);
            EXPECT_EQ(s.portCurrents, reference.portCurrents);
        }
        if (!c.expectState)
            EXPECT_EQ(s.stateVector, reference.stateVector);
    }
}

TEST(NetworkStage, MissingRecordIsReportedOnceAndChangesNothing) {
    auto s = loadedStage(88200);
    auto untouched = loadedStage(88200);
    s->stateVector << 0.01, -0.5;
    untouched->stateVector << 0.01, -0.5;
    testing::internal::CaptureStdout();
    // Each null record prints the message once per call, whatever the flags: one line here, two
    // for the next two calls.
    s->loadParameters(nullptr, true, true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "MODEL NOT FOUNDED IN HASH (Extreme)\n");
    testing::internal::CaptureStdout();
    s->loadParameters(nullptr, false, false);
    s->loadParameters(nullptr, true, false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "MODEL NOT FOUNDED IN HASH (Extreme)\nMODEL NOT FOUNDED IN HASH (Extreme)\n");
    // After the null loads, the stage must run bit for bit like one that never saw them.
    for (double x : {0.0, 0.3, -1.5, 2.0})
        EXPECT_EQ(s->processSample(x), untouched->processSample(x));
}

TEST(NetworkStage, RejectedRecordKeepsThePreviousParameters) {
    auto s = loadedStage(88200);
    auto untouched = loadedStage(88200);
    int size = 0;
    const char* good = resources::lookupResource("qs_b0_dat_48000x2", size);
    std::vector<char> bad(good, good + size);
    // Offset 172 holds outputCount, which is 2 in this record. Setting its low byte makes the
    // count 3, which the store has no room for.
    bad[172] = 3; // outputCount
    testing::internal::CaptureStdout();
    s->loadParameters(bad.data(), true, true);
    // A rejected non-null record prints nothing, unlike a null one, and the previously loaded
    // parameters keep working.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    for (double x : {0.0, 0.7, -2.0})
        EXPECT_EQ(s->processSample(x), untouched->processSample(x));
}

TEST(NetworkStage, CopyTakesTheNetworkAndOperatingPointButNotTheCircuit) {
    auto source = loadedStage(88200);
    InputStage copy(176400);
    // The copy takes the network, its bounds and the operating point, but keeps its own rate and
    // the matrices built for that rate.
    copy.copyParametersFrom(*source, true, true);
    EXPECT_EQ(copy.foldedWeights, source->foldedWeights);
    EXPECT_EQ(copy.outWeights, source->outWeights);
    EXPECT_EQ(copy.pMax, source->pMax);
    EXPECT_EQ(copy.portPrediction, source->initialP);
    EXPECT_EQ(copy.portCurrents, source->initialCurrent);
    EXPECT_EQ(copy.stateVector, source->initialState);
    EXPECT_EQ(copy.sampleRate, 176400.0);
    EXPECT_EQ(copy.A, InputStageModel(176400).A);

    InputStage partial(88200);
    const Eigen::Vector2d x = partial.stateVector;
    // Without the first flag the state is not copied, matching the flag rule of loadParameters.
    // The prediction stays at the copy's own construction value.
    partial.copyParametersFrom(*source, false, true);
    EXPECT_EQ(partial.stateVector, x);
    EXPECT_EQ(partial.portPrediction, InputStageModel(88200).portPrediction);
    // Same parameters and state: the copy runs sample for sample like the source.
    InputStage twin(88200);
    twin.copyParametersFrom(*source, true, true);
    for (double v : {0.0, 0.25, -0.8, 1.6})
        EXPECT_EQ(twin.processSample(v), source->processSample(v));
}

TEST(NetworkStage, StepAllocatesNothingAndTakesNoLock) {
    auto s = loadedStage(88200);
    // Setup and reset happen before the scope opens, so only the per-sample path is counted.
    s->resetToOperatingPoint();
    double sum = 0;
    bh::test::AllocationScope scope;
    for (int n = 0; n < 4096; ++n)
        sum += s->processSample(0.5 * std::sin(0.01 * n));
    EXPECT_EQ(scope.allocations(), 0u);
    EXPECT_EQ(scope.locks(), 0u);
    // Summing the outputs keeps every result in use and checks that none is NaN or infinite.
    EXPECT_TRUE(std::isfinite(sum));
}

TEST(NetworkStage, NonFiniteInputDoesNotPoisonTheCurrents) {
    auto s = loadedStage(88200);
    s->resetToOperatingPoint();
    s->processSample(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(s->portCurrents.allFinite());
}

// After a non-finite input the stage recovers by itself: from the next finite sample on it runs exactly
// like a stage set to its operating point, instead of giving NaN until the next reset.
TEST(NetworkStage, NonFiniteInputDoesNotPoisonLaterOutput) {
    const double inf = std::numeric_limits<double>::infinity();
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), inf, -inf}) {
        SCOPED_TRACE(bad);
        auto s = loadedStage(88200);
        auto fresh = loadedStage(88200);
        s->resetToOperatingPoint();
        fresh->resetToOperatingPoint();
        for (int n = 0; n < 1000; ++n)
            s->processSample(0.5 * std::sin(0.02 * n));
        for (int n = 0; n < 3; ++n)
            EXPECT_EQ(s->processSample(bad), 0.0);
        EXPECT_TRUE(s->stateVector.allFinite());
        double peak = 0.0;
        for (int n = 0; n < 2000; ++n) {
            const double u = 0.5 * std::sin(0.03 * n);
            const double y = s->processSample(u);
            ASSERT_TRUE(std::isfinite(y)) << "sample " << n;
            // Exact equality with a stage freshly reset to its operating point: the non-finite
            // input has put this stage back at that point.
            ASSERT_EQ(fresh->processSample(u), y) << "sample " << n;
            peak = std::max(peak, std::abs(y));
        }
        // A 0.5 amplitude input must peak above 0.3 at the output.
        EXPECT_GT(peak, 0.3);  // the buffer passes the signal again
    }
}

} // namespace
