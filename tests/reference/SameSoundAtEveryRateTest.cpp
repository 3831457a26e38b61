// The pedal sounds the same at every host rate and both qualities: its small-signal gain, which moves
// whenever the models run at a rate other than the one their matrices and records were built for.
#include "PedalProbe.h"

#include <gtest/gtest.h>

using namespace bh;
using namespace bh::test;

namespace {

struct RateCase {
    double rate;
    unsigned int quality;
};

const std::vector<double> frequencies{200.0, 1000.0, 5000.0};

void expectSameGainEverywhere(Knobs knobs, const std::vector<RateCase>& cases, const double (&bounds)[3])
{
    const std::vector<double> reference = smallSignalGainDb(44100.0, 1, knobs, frequencies);
    for (const RateCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, quality " << c.quality);
        const std::vector<double> gains = smallSignalGainDb(c.rate, c.quality, knobs, frequencies);
        for (size_t k = 0; k < frequencies.size(); ++k)
            EXPECT_NEAR(gains[k], reference[k], bounds[k]) << frequencies[k] << " Hz";
    }
}

const std::vector<RateCase> tableRates{{44100, 0}, {48000, 0}, {48000, 1}, {88200, 0}, {88200, 1}, {96000, 0},
                                       {96000, 1}, {176400, 0}, {176400, 1}, {192000, 0}, {192000, 1}};

} // namespace

// 200 Hz and 1 kHz within 0.1 dB; 5 kHz within the passband ripple of the factor-2 filters (the
// largest departure is 44.1 kHz without quality, 0.31 dB).
TEST(SameSoundAtEveryRate, SmallSignalGainAtMiddleKnobs)
{
    expectSameGainEverywhere({32, 32, 32}, tableRates, {0.1, 0.1, 0.35});
}

TEST(SameSoundAtEveryRate, SmallSignalGainAtFullDriveAndTreble)
{
    expectSameGainEverywhere({64, 64, 64}, tableRates, {0.1, 0.1, 0.35});
}

TEST(SameSoundAtEveryRate, HighestAndLowestRatesOnTheTable)
{
    expectSameGainEverywhere({32, 32, 32}, {{352800, 0}, {352800, 1}, {384000, 0}, {384000, 1}, {22050, 0}, {22050, 1}},
                             {0.1, 0.1, 0.35});
}
