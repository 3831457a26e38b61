// The pedal as a musician hears it, against an independent circuit simulation: stored ngspice outputs
// (tools/spiceref) at knob corners for a low sine that stays linear, a sine that clips and a plucked
// phrase, and ngspice's small-signal gain over a sweep of knob settings. Offline at 44.1 kHz, quality
// on and off, the filters' latency removed.
#include "PedalProbe.h"
#include "ReferenceSignals.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

using namespace bh;
using namespace bh::test;

namespace {

struct TransientCase {
    Knobs knobs;
    std::string signal;
    std::vector<double> output;
};

struct AcCase {
    Knobs knobs;
    std::vector<double> gainsDb;
};

struct References {
    std::vector<TransientCase> transients;
    std::vector<double> frequencies;
    std::vector<AcCase> ac;
};

const std::string dataFolder = BH_REFERENCE_DATA;

std::vector<double> readFloats(const std::string& file, int count)
{
    std::ifstream in(dataFolder + "/" + file, std::ios::binary);
    std::vector<float> raw(size_t(count), 0.0f);
    in.read(reinterpret_cast<char*>(raw.data()), std::streamsize(raw.size() * sizeof(float)));
    EXPECT_TRUE(in.good()) << file;
    return std::vector<double>(raw.begin(), raw.end());
}

const References& references()
{
    static const References refs = [] {
        References r;
        std::ifstream index(dataFolder + "/index.txt");
        EXPECT_TRUE(index.good()) << dataFolder;
        std::string line;
        while (std::getline(index, line)) {
            std::istringstream words(line);
            std::string kind;
            words >> kind;
            if (kind == "tran") {
                TransientCase c;
                int samples = 0;
                std::string file;
                words >> c.knobs.drive >> c.knobs.tone >> c.knobs.level >> c.signal >> samples >> file;
                c.output = readFloats(file, samples);
                r.transients.push_back(std::move(c));
            } else if (kind == "freq") {
                for (double f; words >> f;)
                    r.frequencies.push_back(f);
            } else if (kind == "ac") {
                AcCase c;
                words >> c.knobs.drive >> c.knobs.tone >> c.knobs.level;
                for (double g; words >> g;)
                    c.gainsDb.push_back(g);
                r.ac.push_back(std::move(c));
            }
        }
        return r;
    }();
    return refs;
}

double decibels(double powerRatio) { return 10.0 * std::log10(powerRatio); }

double errorToSignalDb(const std::vector<double>& model, const std::vector<double>& reference)
{
    double error = 0.0, signal = 0.0;
    for (size_t n = 0; n < reference.size(); ++n) {
        error += (model[n] - reference[n]) * (model[n] - reference[n]);
        signal += reference[n] * reference[n];
    }
    return decibels(error / signal);
}

std::vector<double> modelOutput(const TransientCase& c, unsigned int quality)
{
    PedalProbe probe(44100.0, quality, c.knobs);
    return probe.run(referenceSignal(c.signal, int(c.output.size()), 44100.0));
}

} // namespace

TEST(SpiceReference, StoredReferencesAreComplete)
{
    const References& r = references();
    EXPECT_EQ(r.transients.size(), 24u);
    EXPECT_EQ(r.frequencies.size(), 8u);
    EXPECT_EQ(r.ac.size(), 29u);
    for (const AcCase& c : r.ac)
        EXPECT_EQ(c.gainsDb.size(), r.frequencies.size());
}

// Error-to-signal ratio bounds in dB (quality off, quality on), about 1 dB above the first measurement.
// The level pot only scales the output, so both level corners share a bound.
struct EsrBound {
    unsigned int drive, tone;
    const char* signal;
    double off, on;
};
const EsrBound esrBounds[] = {
    {0, 0, "low", -49.0, -56.5},    {0, 0, "clip", -47.5, -48.5},    {0, 0, "phrase", -48.5, -49.0},
    {0, 64, "low", -48.0, -57.0},   {0, 64, "clip", -44.5, -45.5},   {0, 64, "phrase", -46.5, -46.5},
    {64, 0, "low", -49.0, -58.0},   {64, 0, "clip", -53.5, -57.0},   {64, 0, "phrase", -54.5, -54.5},
    {64, 64, "low", -48.0, -58.5},  {64, 64, "clip", -49.0, -53.0},  {64, 64, "phrase", -51.0, -49.5},
};

TEST(SpiceReference, ErrorToSignalRatioAtKnobCorners)
{
    for (unsigned int quality : {0u, 1u})
        for (const TransientCase& c : references().transients) {
            SCOPED_TRACE(testing::Message() << "quality " << quality << ", drive " << c.knobs.drive << ", tone "
                                            << c.knobs.tone << ", level " << c.knobs.level << ", " << c.signal);
            const EsrBound* bound = nullptr;
            for (const EsrBound& b : esrBounds)
                if (b.drive == c.knobs.drive && b.tone == c.knobs.tone && c.signal == b.signal)
                    bound = &b;
            ASSERT_NE(bound, nullptr);
            EXPECT_LT(errorToSignalDb(modelOutput(c, quality), c.output), quality ? bound->on : bound->off);
        }
}

// The low 1 kHz sine's level over its last 20 ms (measured at most 0.030 dB off, 0.012 dB with quality on).
TEST(SpiceReference, OutputLevelAtOneKilohertz)
{
    for (unsigned int quality : {0u, 1u})
        for (const TransientCase& c : references().transients) {
            if (c.signal != "low")
                continue;
            SCOPED_TRACE(testing::Message() << "quality " << quality << ", drive " << c.knobs.drive << ", tone "
                                            << c.knobs.tone << ", level " << c.knobs.level);
            const std::vector<double> model = modelOutput(c, quality);
            double modelPower = 0.0, referencePower = 0.0;
            for (size_t n = model.size() - 882; n < model.size(); ++n) {
                modelPower += model[n] * model[n];
                referencePower += c.output[n] * c.output[n];
            }
            EXPECT_NEAR(decibels(modelPower / referencePower), 0.0, quality ? 0.02 : 0.04);
        }
}

// Gain in dB for small signals against ngspice's AC analysis, per frequency of the stored sweep
// (50 Hz .. 10 kHz): about a fifth above the largest difference first measured. Without quality the
// 10 kHz gain departs by up to 1.2 dB (the models at 88.2 kHz, and the factor-2 filters' edge).
TEST(SpiceReference, SmallSignalGainAgainstAcAnalysis)
{
    const double bounds[2][8] = {{0.025, 0.025, 0.025, 0.03, 0.04, 0.08, 0.4, 1.4},
                                 {0.015, 0.015, 0.015, 0.015, 0.03, 0.075, 0.04, 0.16}};
    const References& r = references();
    ASSERT_EQ(r.frequencies.size(), 8u);
    for (unsigned int quality : {0u, 1u})
        for (const AcCase& c : r.ac) {
            SCOPED_TRACE(testing::Message() << "quality " << quality << ", drive " << c.knobs.drive << ", tone "
                                            << c.knobs.tone << ", level " << c.knobs.level);
            const std::vector<double> gains = smallSignalGainDb(44100.0, quality, c.knobs, r.frequencies);
            for (size_t k = 0; k < gains.size(); ++k)
                EXPECT_NEAR(gains[k], c.gainsDb[k], bounds[quality][k]) << r.frequencies[k] << " Hz";
        }
}
