// The record generator: from the given 88.2 kHz record it reproduces that record, fits the other rates
// to well within the network's precision, and gives exactly the records committed in resources/.
#include "circuit/EmbeddedResources.h"
#include "tools/recordgen/NetworkRecord.h"
#include "tools/recordgen/RecordGenerator.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>

namespace {

// Compares by the largest absolute coefficient difference. On failure it prints both matrices.
template <typename A, typename B>
void expectClose(const Eigen::MatrixBase<A>& actual, const Eigen::MatrixBase<B>& expected, double tolerance,
                 const char* what) {
    EXPECT_LE((actual - expected).cwiseAbs().maxCoeff(), tolerance) << what << "\n" << actual << "\n" << expected;
}

TEST(RecordGenerator, RegeneratingTheGivenRateReproducesTheGivenRecord) {
    const NetworkRecord given = givenRecord();
    // At the given rate the fitted weights, transforms and offsets must come within 1e-10 of the
    // given record. The bounds, operating point and currents must match exactly, and the fit
    // residual must be below 1e-12.
    const GeneratedRecord g = generateRecord(88200);
    const NetworkRecord& r = g.record;
    expectClose(r.inputTransform, given.inputTransform, 1e-10, "inputTransform");
    expectClose(r.inverseTransform, given.inverseTransform, 1e-10, "inverseTransform");
    expectClose(r.normScale, given.normScale, 1e-10, "normScale");
    expectClose(r.inputOffset, given.inputOffset, 1e-10, "inputOffset");
    expectClose(r.hiddenWeights, given.hiddenWeights, 1e-10, "hiddenWeights");
    expectClose(r.hiddenBias, given.hiddenBias, 1e-10, "hiddenBias");
    expectClose(r.outputWeights, given.outputWeights, 1e-10, "outputWeights");
    expectClose(r.outputBias, given.outputBias, 1e-10, "outputBias");
    EXPECT_EQ(r.pMin, given.pMin);
    EXPECT_EQ(r.pMax, given.pMax);
    EXPECT_EQ(r.initialP, given.initialP);
    EXPECT_EQ(r.initialState, given.initialState);
    EXPECT_EQ(r.currentMin, given.currentMin);
    EXPECT_EQ(r.currentMax, given.currentMax);
    EXPECT_EQ(r.initialCurrent, given.initialCurrent);
    EXPECT_LT(g.fitRms, 1e-12);
}

struct Target {
    const char* name;
    double rate;
};
// The five rates other than 88200, each with the name of its committed record.
const Target targets[] = {
    {"qs_b0_dat_44100x4", 176400}, {"qs_b0_dat_44100x8", 352800}, {"qs_b0_dat_48000x2", 96000},
    {"qs_b0_dat_48000x4", 192000}, {"qs_b0_dat_48000x8", 384000},
};

TEST(RecordGenerator, FitsEveryRateAndGivesTheCommittedRecords) {
    for (const Target& t : targets) {
        const GeneratedRecord g = generateRecord(t.rate);
        // The printed fit summary lets the residual, point count and iteration count be compared
        // between builds.
        std::printf("%s: fit rms %.3g over %d points, %d iterations\n", t.name, g.fitRms, g.fitPoints, g.iterations);
        EXPECT_LE(g.fitRms, 1e-6) << t.name;
        EXPECT_GT(g.iterations, 0) << t.name;

        int size = 0;
        const char* committedBytes = resources::lookupResource(t.name, size);
        ASSERT_EQ(size, 544);
        NetworkRecord committed;
        ASSERT_TRUE(NetworkRecord::fromBytes(committedBytes, committed));
        const NetworkRecord::Bytes bytes = g.record.toBytes();
        // The bytes are compared first. Only if they differ are the fields checked with
        // tolerances: 1e-9 for the transform, 1e-7 for the weights and biases, 1e-12 for the
        // offset, bounds and initialP, and exact equality for the initial state.
        if (std::memcmp(bytes.data(), committedBytes, 544) != 0) {
            // Another compiler or optimisation level may round differently; the fit must still land on the
            // committed record.
            const NetworkRecord& r = g.record;
            expectClose(r.inputTransform, committed.inputTransform, 1e-9, t.name);
            expectClose(r.inputOffset, committed.inputOffset, 1e-12, t.name);
            expectClose(r.hiddenWeights, committed.hiddenWeights, 1e-7, t.name);
            expectClose(r.hiddenBias, committed.hiddenBias, 1e-7, t.name);
            expectClose(r.outputWeights, committed.outputWeights, 1e-7, t.name);
            expectClose(r.outputBias, committed.outputBias, 1e-7, t.name);
            expectClose(r.pMin, committed.pMin, 1e-12, t.name);
            expectClose(r.pMax, committed.pMax, 1e-12, t.name);
            expectClose(r.initialP, committed.initialP, 1e-12, t.name);
            EXPECT_EQ(r.initialState, committed.initialState);
        }
    }
}

TEST(RecordGenerator, IsDeterministic) {
    // Two generations at the same rate must give byte-identical records.
    const NetworkRecord::Bytes a = generateRecord(192000).record.toBytes();
    const NetworkRecord::Bytes b = generateRecord(192000).record.toBytes();
    EXPECT_EQ(a, b);
}

TEST(RecordGenerator, ReferenceCurrentsSolveTheMappedLaw) {
    const NetworkRecord given = givenRecord();
    const ReferenceCurrents reference(384000);
    for (const Eigen::Vector2d p : {Eigen::Vector2d(1.8755, 5.6454), Eigen::Vector2d(0.9, 6.5), Eigen::Vector2d(3.0, 2.0)}) {
        const Eigen::Vector2d i = reference(p);
        // reference(p) must return the currents i with i = given.currents(p + deltaK i), a fixed
        // point of the given record's law, to within 1e-18.
        expectClose(i, given.currents(p + reference.deltaK() * i), 1e-18, "fixed point");
    }
    // At 88200 deltaK is exactly zero, so the reference there is the given record's current law
    // unchanged.
    EXPECT_TRUE(ReferenceCurrents(88200).deltaK().isZero(0.0));
}

TEST(RecordGenerator, OnlyTheSixRatesHaveAnOperatingState) {
    // 132300 is not one of the six record rates, so it has no tabled state and must throw.
    EXPECT_THROW(recordInitialState(132300), std::invalid_argument);
    // The 192000 state matches the one tabled for qs_b0_dat_48000x4 in the network record tests.
    EXPECT_EQ(recordInitialState(192000), Eigen::Vector2d(0.02612966405980087, -1.1360418476041012));
}

} // namespace
