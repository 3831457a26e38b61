// The six network records, one table: their format and fixed values, their operating points, and how the
// stage runs with them against the reference law and against the given 88.2 kHz record.
#include "circuit/EmbeddedResources.h"
#include "circuit/InputStage.h"
#include "tools/recordgen/NetworkRecord.h"
#include "tools/recordgen/RecordGenerator.h"

#include <gtest/gtest.h>
#include <cmath>
#include <complex>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// One record under test: its resource name, the rate its stage runs at (twice the name's base
// rate), and the state it must store.
struct RecordCase {
    const char* name;
    double rate;
    double x0, x1; // initialState as tabled
};

// The stored state roughly doubles with the rate. For example, x0 is 0.012 at 88200, 0.024 at
// 176400 and 0.048 at 352800.
const RecordCase cases[] = {
    {"qs_b0_dat_44100x2", 88200, 0.012003923098951638, -0.5219419638590281},
    {"qs_b0_dat_44100x4", 176400, 0.024006810250697484, -1.043764541901242},
    {"qs_b0_dat_44100x8", 352800, 0.04800998469129013, -2.0870060459563584},
    {"qs_b0_dat_48000x2", 96000, 0.013065452356276841, -0.5680940297376041},
    {"qs_b0_dat_48000x4", 192000, 0.02612966405980087, -1.1360418476041012},
    {"qs_b0_dat_48000x8", 384000, 0.05225509252653814, -2.271474370473463},
};

class NetworkRecords : public testing::TestWithParam<RecordCase> {};

// Returns a pointer into the embedded resource without copying it. A wrong size is only reported.
const char* bytesOf(const RecordCase& c) {
    int size = 0;
    const char* data = resources::lookupResource(c.name, size);
    EXPECT_EQ(size, 544);
    return data;
}

// Loads the record with both operating-point flags set, then resets the circuit state, so every
// run starts from the record's operating point.
std::unique_ptr<InputStage> stageWith(const char* bytes, double rate) {
    auto s = std::make_unique<InputStage>(rate);
    s->loadParameters(bytes, true, true);
    s->resetToOperatingPoint();
    return s;
}

// Feeds the samples one by one through a single stage, so its state carries from each sample to
// the next. Reserving the output avoids reallocating while it runs.
std::vector<double> run(InputStage& s, const std::vector<double>& input) {
    std::vector<double> out;
    out.reserve(input.size());
    for (double x : input)
        out.push_back(s.processSample(x));
    return out;
}

// Level of (a - b) relative to b, in dB.
double deviationDb(const std::vector<double>& a, const std::vector<double>& b) {
    // Sums the error energy and the reference energy. 10 log10 of their ratio then gives, for
    // example, -100 dB when the error energy is 1e-10 of the reference's.
    double e = 0, r = 0;
    for (std::size_t n = 0; n < a.size(); ++n) {
        e += (a[n] - b[n]) * (a[n] - b[n]);
        r += b[n] * b[n];
    }
    return 10 * std::log10(e / r);
}

// Worst deviation of the stage with `bytes` from the reference law at `rate`, over the level and frequency grid.
double worstDeviationFromReference(const char* bytes, double rate) {
    const ReferenceCurrents reference(rate);
    // -400 is only a floor for the maximum. Each of the 5 amplitudes times 3 frequencies, 15 runs
    // in all, raises it.
    double worst = -400;
    for (double amplitude : {0.1, 0.5, 1.0, 2.0, 4.0})
        for (double frequency : {100.0, 1000.0, 5000.0}) {
            const std::vector<double> input = sine(rate, frequency, amplitude, 0.04);
            // A new stage for every tone, so no run inherits state from the one before.
            auto stage = stageWith(bytes, rate);
            worst = std::max(worst, deviationDb(run(*stage, input), runStage(rate, reference, input)));
        }
    return worst;
}

TEST_P(NetworkRecords, ParsesWithTheFixedValues) {
    const RecordCase c = GetParam();
    NetworkRecord r;
    ASSERT_TRUE(NetworkRecord::fromBytes(bytesOf(c), r));
    EXPECT_EQ(r.currentMin, Eigen::Vector2d(-1.1875503841922849e-11, 1.1252984599949281e-11));
    EXPECT_EQ(r.initialState, Eigen::Vector2d(c.x0, c.x1));
    EXPECT_EQ(r.outputReserved, Eigen::Vector2d(0, 0));
    // Rewriting the parsed values gives the same 544 bytes: nothing in the record is left unread.
    const NetworkRecord::Bytes again = r.toBytes();
    // Comparing the re-encoded bytes with the resource byte for byte catches any field that the
    // parser skips or the writer fills differently.
    EXPECT_TRUE(std::equal(again.begin(), again.end(), reinterpret_cast<const unsigned char*>(bytesOf(c))));
}

TEST_P(NetworkRecords, TransformIsConsistent) {
    NetworkRecord r;
    ASSERT_TRUE(NetworkRecord::fromBytes(bytesOf(GetParam()), r));
    for (int k = 0; k < 2; ++k)
        EXPECT_NEAR(r.normScale(k) * r.inputTransform.row(k).norm(), 1.0, 1e-12);
    EXPECT_LT((r.inverseTransform * r.inputTransform - Eigen::Matrix2d::Identity()).cwiseAbs().maxCoeff(), 1e-12);
    EXPECT_TRUE((r.pMin.array() < r.initialP.array()).all() && (r.initialP.array() < r.pMax.array()).all());
}

TEST_P(NetworkRecords, ForwardAtTheOperatingPointGivesTheInitialCurrent) {
    const RecordCase c = GetParam();
    auto s = stageWith(bytesOf(c), c.rate);
    // Setting the prediction to the record's initialP and running forward() must return the
    // record's initialCurrent to within 0.1 percent.
    s->portPrediction = s->initialP;
    s->forward();
    for (int k = 0; k < 2; ++k)
        EXPECT_NEAR(s->portCurrents(k), s->initialCurrent(k), 1e-3 * std::abs(s->initialCurrent(k))) << k;
}

TEST_P(NetworkRecords, SilenceStaysAtTheOperatingPointAndASinePassesAsABuffer) {
    const RecordCase c = GetParam();
    auto s = stageWith(bytesOf(c), c.rate);
    // 20 ms of silence: at 88200 this is lround(1764.0) = 1764 samples.
    const int silence = static_cast<int>(std::lround(0.02 * c.rate));
    for (int n = 0; n < silence; ++n) {
        const double y = s->processSample(0.0);
        // The assertions stop at the first sample that leaves the operating point, so one failure
        // does not flood the log.
        ASSERT_LE(std::abs(y), 0.001) << "sample " << n;
        for (int k = 0; k < 2; ++k)
            ASSERT_NEAR(s->portCurrents(k), s->initialCurrent(k), 1e-3 * std::abs(s->initialCurrent(k)))
                << "sample " << n;
    }
    // The peak once the coupling capacitors' start-up swing has died away.
    const std::vector<double> tone = sine(c.rate, 440, 0.5, 0.1);
    double peak = 0;
    for (std::size_t n = 0; n < tone.size(); ++n) {
        const double y = s->processSample(tone[n]);
        // Only the second half of the 0.1 s tone counts. At 88200 that is samples 4410 to 8819.
        if (n >= tone.size() / 2)
            peak = std::max(peak, std::abs(y));
    }
    // A 0.5 V tone should peak at 0.49, which is a gain of about 0.98, within 5 mV.
    EXPECT_NEAR(peak, 0.49, 0.005);
}

TEST_P(NetworkRecords, FollowsTheReferenceLawWithin100dB) {
    const RecordCase c = GetParam();
    const double worst = worstDeviationFromReference(bytesOf(c), c.rate);
    std::printf("%s: worst deviation from the reference %.1f dB\n", c.name, worst);
    EXPECT_LT(worst, -100.0);
}

// Amplitudes of harmonics 1..5 of the settled output, over a whole number of periods.
std::vector<double> harmonics(const char* bytes, double rate, double frequency, double amplitude) {
    auto s = stageWith(bytes, rate);
    const std::vector<double> input = sine(rate, frequency, amplitude, 0.4);
    const std::vector<double> y = run(*s, input);
    // The window is 0.1 s: 8820 samples at 88200. It holds 11 periods of 110 Hz or 110 of 1100 Hz,
    // a whole number, so each single-bin sum below is free of leakage.
    const std::size_t window = static_cast<std::size_t>(std::lround(rate / 10)); // 11 or 110 periods
    // The input lasts 0.4 s, so the window is its last quarter, after the start-up swing.
    const std::size_t start = y.size() - window;
    std::vector<double> amplitudes;
    for (int k = 1; k <= 5; ++k) {
        std::complex<double> sum = 0;
        for (std::size_t n = start; n < y.size(); ++n)
            sum += y[n] * std::polar(1.0, -2 * M_PI * k * frequency * double(n) / rate);
        // Twice the magnitude of the bin sum divided by the window length gives the amplitude of a
        // real sinusoid at harmonic k.
        amplitudes.push_back(2.0 * std::abs(sum) / double(window));
    }
    return amplitudes;
}

TEST_P(NetworkRecords, HarmonicsAgreeWithTheGivenRecord) {
    const RecordCase c = GetParam();
    int size = 0;
    const char* given = resources::lookupResource("qs_b0_dat_44100x2", size);
    double worst = -400;
    for (double frequency : {110.0, 1100.0})
        for (double amplitude : {0.5, 2.0, 4.0}) {
            const auto here = harmonics(bytesOf(c), c.rate, frequency, amplitude);
            const auto base = harmonics(given, 88200, frequency, amplitude);
            for (int k = 0; k < 5; ++k) {
                // Each difference is measured against the given record's fundamental. Adding
                // 1e-300 keeps the logarithm finite when the two agree exactly.
                const double db = 20 * std::log10(std::abs(here[k] - base[k]) / base[0] + 1e-300);
                worst = std::max(worst, db);
                EXPECT_LT(db, -90.0) << "harmonic " << k + 1 << " at " << frequency << " Hz, " << amplitude << " V";
            }
        }
    std::printf("%s: harmonics differ from the 88.2 kHz record's by at most %.1f dB\n", c.name, worst);
}

INSTANTIATE_TEST_SUITE_P(AllSix, NetworkRecords, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<RecordCase>& info) {
                             // Drops the first 10 characters, "qs_b0_dat_", so the test names end
                             // in, for example, 44100x2.
                             return std::string(info.param.name).substr(10);
                         });

TEST(NetworkRecordsCheck, TellsCopiedWeightsApart) {
    // The given record run at 384 kHz as if it were that rate's: the reference check must reject it.
    int size = 0;
    const char* given = resources::lookupResource("qs_b0_dat_44100x2", size);
    // Uses the same 15-tone grid as the per-record check. A deviation above -100 dB shows that the
    // check can tell a record built for another rate from the right one.
    const double worst = worstDeviationFromReference(given, 384000);
    std::printf("copied 88.2 kHz weights at 384 kHz: %.1f dB\n", worst);
    EXPECT_GT(worst, -100.0);
}

} // namespace
