// The holder's configuration graph: what construction leaves, what each input change runs.
#include "HolderRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace bh;
using namespace bh::test;

namespace {

using Holder = ModelHolderSignals::Holder;

// Two values of a record's initial state. They are compared exactly, and the table is searched in
// order, so the first matching row wins.
struct Record {
    const char* name;
    double state0, state1;
};

// The records' own operating points tell which one a stage loaded.
const Record records[] = {
    {"44100x2", 0.012003923098951638, -0.5219419638590281}, {"44100x4", 0.024006810250697484, -1.043764541901242},
    {"44100x8", 0.04800998469129013, -2.0870060459563584},  {"48000x2", 0.013065452356276841, -0.5680940297376041},
    {"48000x4", 0.02612966405980087, -1.1360418476041012},  {"48000x8", 0.05225509252653814, -2.271474370473463},
};

// Names the record whose first two initial-state values equal the input stage's exactly. It
// returns "none" when no row matches, so an unexpected state fails the string comparison instead
// of crashing.
std::string loadedRecord(const ChannelProcessor& channel)
{
    const auto& s = channel.inputStage().initialState;
    for (const Record& r : records)
        if (s(0) == r.state0 && s(1) == r.state1)
            return r.name;
    return "none";
}

// Tests compare the returned pointers, so equality means the holder runs the very same routine
// object that select gives for that mode and code.
const ProcessRoutine<Holder>* routineFor(unsigned int mode, unsigned int code)
{
    return BlockRoutines<Holder>::select(mode, code);
}

} // namespace

// State after construction alone, with no input submitted. The rate setup is (44100, 4, 2), so
// both stages run at 44100 × 4 = 176400 Hz with the 44100x4 record. The output ramp sits at unity,
// and the input ramp starts a full 4410-step fade-in from 0. The knob index is 1072 = 0·4225 +
// 16·65 + 32.
TEST(ModelHolder, StateRightAfterConstruction)
{
    HolderRig rig;
    Holder& h = rig.m->holder;
    EXPECT_EQ(rig.m->rateSetupSignal.Value(), RateSetup(44100.0, 4u, 2u));
    for (const ChannelProcessor* c : {&h.channel0, &h.channel1}) {
        EXPECT_EQ(c->clippingStage().sampleRate(), 176400.0);
        EXPECT_EQ(c->inputStage().sampleRate, 176400.0);
        EXPECT_EQ(loadedRecord(*c), "44100x4");
        EXPECT_FALSE(c->pedalSelected());
        EXPECT_EQ(c->clippingStage().knobIndex(), 1072u);
    }
    EXPECT_EQ(rig.m->processingModeSignal.Value(), 2u);
    EXPECT_EQ(h.currentRoutine(), routineFor(2, 2));
    EXPECT_FALSE(rig.m->stompSignal.Value());
    EXPECT_EQ(rig.m->knobIndexSignal.Value(), 1072u);
    EXPECT_EQ(h.outputRamp.currentGain(), 1.0f);
    EXPECT_EQ(h.outputRamp.targetGain(), 1.0f);
    EXPECT_EQ(h.inputRamp.currentGain(), 0.0f);
    EXPECT_EQ(h.inputRamp.targetGain(), 1.0f);
    EXPECT_EQ(h.inputRamp.remainingSteps(), 4410);
    EXPECT_EQ(h.inputRamp.rampLength(), 4410);
}

// Whatever rate the constructor gets, including 0, a negative rate and NaN, the graph replaces it
// with its own setup: stages at 176400 Hz, finite matrices and a 4410-step input ramp.
TEST(ModelHolder, AnyStartRateEndsAtTheGraphsOwnSetup)
{
    for (double start : {44100.0, 48000.0, 96000.0, 0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(start);
        ModelHolderSignals m(start);
        for (const ChannelProcessor* c : {&m.holder.channel0, &m.holder.channel1}) {
            EXPECT_EQ(c->clippingStage().sampleRate(), 176400.0);
            EXPECT_EQ(c->inputStage().sampleRate, 176400.0);
            EXPECT_TRUE(c->inputStage().A.allFinite());
            EXPECT_TRUE(c->clippingStage().knobSet().A.allFinite());
        }
        EXPECT_EQ(m.holder.inputRamp.rampLength(), 4410);
        // Switches the pedal in, so the block below passes through the stages whose matrices were
        // just checked.
        react::InputManager<react::D>::Instance().SubmitInput(m.stompOnVar, true);
        std::vector<float> left(4096), right(4096);
        for (int i = 0; i < 4096; ++i)
            left[i] = right[i] = float(0.5 * std::sin(0.06 * i));
        ChannelBlock block;
        block.channels[0] = left.data();
        block.channels[1] = right.data();
        block.numChannels = 2;
        block.numSamples = 4096;
        m.processBlock(block);
        for (int i = 0; i < 4096; ++i)
            ASSERT_TRUE(std::isfinite(left[i]) && std::isfinite(right[i])) << i;
        // A nonzero last sample shows that sound gets through, although the input ramp began at
        // gain 0.
        EXPECT_NE(left[4095], 0.0f);
    }
}

// Each row maps a host rate and quality to a base rate, a ratio and a code, and the model rate is
// base × ratio. For example, 88200 Hz at quality 1 gives 44100 × 8 = 352800 Hz with code 2. At
// quality 0 the same rate gives 44100 × 2 = 88200 Hz, the host rate itself, with code 0.
TEST(ModelHolder, HostRateTable)
{
    struct Row { double rate; unsigned int quality; unsigned int code; double base; unsigned int ratio; const char* record; };
    const Row rows[] = {
        {22050, 0, 2, 44100, 2, "44100x2"}, {22050, 1, 2, 44100, 2, "44100x2"},
        {32000, 0, 1, 48000, 2, "48000x2"}, {32000, 1, 2, 48000, 2, "48000x2"},
        {44100, 0, 1, 44100, 2, "44100x2"}, {44100, 1, 2, 44100, 4, "44100x4"},
        {48000, 0, 1, 48000, 2, "48000x2"}, {48000, 1, 2, 48000, 4, "48000x4"},
        {88200, 0, 0, 44100, 2, "44100x2"}, {88200, 1, 2, 44100, 8, "44100x8"},
        {96000, 0, 0, 48000, 2, "48000x2"}, {96000, 1, 2, 48000, 8, "48000x8"},
        {176400, 0, 0, 44100, 4, "44100x4"}, {176400, 1, 1, 44100, 8, "44100x8"},
        {192000, 0, 0, 48000, 4, "48000x4"}, {192000, 1, 1, 48000, 8, "48000x8"},
        {352800, 0, 0, 44100, 8, "44100x8"}, {352800, 1, 0, 44100, 8, "44100x8"},
        {384000, 0, 0, 48000, 8, "48000x8"}, {384000, 1, 0, 48000, 8, "48000x8"},
    };
    HolderRig rig;
    // Routing (2, 2) selects mode 3, which every row's routine check expects.
    rig.setRouting(2, 2);
    Holder& h = rig.m->holder;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.rate << " Hz, quality " << row.quality);
        // All rows run on one rig in sequence, so each row also checks that changing from the
        // previous row's setup reloads the record and both stage rates.
        rig.setRate(row.rate, row.quality);
        EXPECT_EQ(rig.m->rateSetupSignal.Value(), RateSetup(row.base, row.ratio, row.code));
        const double modelRate = row.base * row.ratio;
        for (const ChannelProcessor* c : {&h.channel0, &h.channel1}) {
            EXPECT_EQ(c->clippingStage().sampleRate(), modelRate);
            EXPECT_EQ(c->inputStage().sampleRate, modelRate);
            EXPECT_EQ(loadedRecord(*c), row.record);
        }
        EXPECT_EQ(h.currentRoutine(), routineFor(3, row.code));
        // The ramps last a tenth of a second at the base rate, for example 44100 / 10 = 4410
        // steps. The int cast truncates.
        EXPECT_EQ(h.inputRamp.rampLength(), int(row.base / 10));
        EXPECT_EQ(h.outputRamp.rampLength(), int(row.base / 10));
    }
}

// Host rates with no sensible conversion (NaN, negative, huge or infinite) fall back to base 44100
// with ratio 2. The code still varies: 1 for NaN at quality 0, 2 for a negative rate at quality 1,
// and 0 for the huge rates. 132300 = 3 × 44100 gets ratio 3.
TEST(ModelHolder, RateRuleForHostRatesAConversionCannotHold)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(rateSetupFor(nan, 0), RateSetup(44100.0, 2u, 1u));
    EXPECT_EQ(rateSetupFor(-48000.0, 1), RateSetup(44100.0, 2u, 2u));
    EXPECT_EQ(rateSetupFor(1e300, 0), RateSetup(44100.0, 2u, 0u));
    EXPECT_EQ(rateSetupFor(std::numeric_limits<double>::infinity(), 0), RateSetup(44100.0, 2u, 0u));
    EXPECT_EQ(rateSetupFor(132300.0, 0), RateSetup(44100.0, 3u, 0u));
    // No factor of 1, 2 or 4 reaches the model rate: the plain rule's factor stays.
    EXPECT_EQ(rateSetupFor(11025.0, 0), RateSetup(48000.0, 2u, 1u));
    EXPECT_EQ(rateSetupFor(32000.0, 1), RateSetup(48000.0, 2u, 2u));
    // 44101 Hz, one hertz off 44100, moves to the 48000 base with ratio 3, while 44100.5 still
    // counts as 44100.
    EXPECT_EQ(rateSetupFor(44101.0, 1), RateSetup(48000.0, 3u, 2u));
    EXPECT_EQ(rateSetupFor(44100.5, 0), RateSetup(44100.0, 2u, 1u));
    EXPECT_EQ(rateSetupFor(768000.0, 1), RateSetup(48000.0, 8u, 2u));
    // recordNameFor gives a struct whose text field holds the name, so it is compared as a C
    // string.
    EXPECT_STREQ(recordNameFor(RateSetup(48000.0, 2u, 1u)).text, "qs_b0_dat_48000x2");
}

// Rate 132300 at quality 0 asks for 44100x3, and no such record exists. One line goes to stdout
// and the setup signal still moves. Both stages keep the 48000x2 record loaded before, while the
// clipping stage takes the new 132300 Hz rate.
TEST(ModelHolder, MissingRecordReportsOnceAndKeepsTheNetwork)
{
    HolderRig rig;
    // A known record is loaded first, so the kept record can be told apart from construction's
    // 44100x4.
    rig.setRate(48000.0, 0);
    testing::internal::CaptureStdout();
    rig.setRate(132300.0, 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "MODEL NOT FOUNDED IN HASH (Extreme)\n");
    EXPECT_EQ(rig.m->rateSetupSignal.Value(), RateSetup(44100.0, 3u, 0u));
    EXPECT_EQ(loadedRecord(rig.m->holder.channel0), "48000x2");
    EXPECT_EQ(loadedRecord(rig.m->holder.channel1), "48000x2");
    EXPECT_EQ(rig.m->holder.channel0.clippingStage().sampleRate(), 132300.0);
}

TEST(ModelHolder, SameRateAgainRunsNothing)
{
    HolderRig rig;
    rig.setRate(132300.0, 0); // a rate setup here would print the message again
    // 100 silent frames move the input ramp off its start, so a restart would show in
    // remainingSteps.
    rig.runSilence(100);
    const int remaining = rig.m->holder.inputRamp.remainingSteps();
    testing::internal::CaptureStdout();
    // Resubmitting the same rate alone, and then rate and quality together, leaves every input
    // unchanged, so the graph runs nothing.
    rig.set(rig.m->sampleRateVar, 132300.0);
    rig.setRate(132300.0, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(rig.m->holder.inputRamp.remainingSteps(), remaining); // no reset restarted the ramp
}

TEST(ModelHolder, RateSetupRunsBeforeTheModeInOneTurn)
{
    // One transaction changes the rate and the routing: the mode's routine must already use the new
    // code, and the rate setup runs once.
    HolderRig rig;
    testing::internal::CaptureStdout();
    rig.transaction([&] {
        // 132300 at quality 0 is the setup without a record, so the printed line counts how many
        // times the rate setup ran.
        rig.set(rig.m->sampleRateVar, 132300.0);
        rig.set(rig.m->oversamplingVar, 0u);
        rig.set(rig.m->channelCountVar, 2u);
        rig.set(rig.m->outputCountVar, 2u);
    });
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "MODEL NOT FOUNDED IN HASH (Extreme)\n");
    EXPECT_EQ(rig.m->processingModeSignal.Value(), 3u);
    // Code 0 shows that the mode read the new rate setup, not construction's code 2.
    EXPECT_EQ(rig.m->holder.currentRoutine(), routineFor(3, 0));
}

TEST(ModelHolder, OneTransactionChangingEveryInputRunsEachFunctionOnceInOrder)
{
    HolderRig rig;
    rig.setRate(132300.0, 1); // 44100x8 exists: silent
    // A zero-frame block lets the audio side take anything already published, so the stamp read
    // next is a clean baseline.
    rig.runSilence(0);
    const auto stampBefore = rig.m->holder.handOffCounters().lastStamp;
    testing::internal::CaptureStdout();
    rig.transaction([&] {
        rig.set(rig.m->inputLevelEvents, 0.8);
        rig.set(rig.m->outputLevelEvents, 2.0);
        rig.set(rig.m->channelCountVar, 2u);
        rig.set(rig.m->outputCountVar, 2u);
        rig.set(rig.m->oversamplingVar, 0u); // 132300 without quality: ratio 3, no record
        rig.set(rig.m->stompOnVar, true);
        rig.set(rig.m->driveVar, 10u);
        rig.set(rig.m->toneVar, 20u);
        rig.set(rig.m->levelVar, 30u);
    });
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "MODEL NOT FOUNDED IN HASH (Extreme)\n"); // rate setup once
    Holder& h = rig.m->holder;
    // The mode ran after the rate setup (its routine has the new code) ...
    EXPECT_EQ(rig.m->processingModeSignal.Value(), 3u);
    EXPECT_EQ(h.currentRoutine(), routineFor(3, 0));
    // ... and after the level observers: its restart ramps from 0 to the new input level.
    EXPECT_EQ(h.inputRamp.targetGain(), 0.8f);
    EXPECT_EQ(h.inputRamp.currentGain(), 0.0f);
    EXPECT_EQ(h.inputRamp.remainingSteps(), 4410);
    // Compared exactly, so the step must be the float quotient of the target over the 4410-step
    // length.
    EXPECT_EQ(h.inputRamp.stepSize(), 0.8f / 4410.0f);
    // Output level events are scaled by 0.35, so an event of 2.0 gives a target of 0.7.
    EXPECT_EQ(h.outputRamp.targetGain(), float(2.0 * 0.35));
    EXPECT_TRUE(h.channel0.pedalSelected());
    EXPECT_TRUE(h.channel1.pedalSelected());
    // The knob index ran once for three changed knobs: one set published.
    rig.runSilence(0);
    EXPECT_EQ(h.handOffCounters().lastStamp, stampBefore + 1);
    // The index packs the knobs as drive·4225 + tone·65 + level, here 10·4225 + 20·65 + 30 =
    // 43580.
    EXPECT_EQ(h.channel0.clippingStage().knobIndex(), 10u * 4225 + 20 * 65 + 30);
}

TEST(ModelHolder, ProcessingModeKeys)
{
    struct Case { unsigned int chans, outs, mode; };
    // Edge cases: zero channels gives mode 0 whatever the output count. (7, 9) gives the same mode
    // as (2, 2), and four billion outputs with one channel the same as two outputs.
    const Case cases[] = {{0, 0, 0}, {0, 2, 0}, {1, 0, 0}, {1, 1, 1}, {1, 2, 2}, {2, 0, 2}, {2, 1, 1},
                          {2, 2, 3}, {7, 9, 3}, {1, 4000000000u, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(processingModeFor(c.chans, c.outs), c.mode) << c.chans << "," << c.outs;

    HolderRig rig;
    rig.setRouting(2, 2);
    EXPECT_EQ(rig.m->processingModeSignal.Value(), 3u);
    EXPECT_EQ(rig.m->holder.currentRoutine(), routineFor(3, 2));
    rig.setRouting(0, 0);
    EXPECT_EQ(rig.m->processingModeSignal.Value(), 0u);
    // Mode 0's routine writes no channels.
    EXPECT_EQ(rig.m->holder.currentRoutine()->channelsWritten, 0);
}

TEST(ModelHolder, KnobIndexReachesBothStages)
{
    struct Case { unsigned int drive, tone, level, index; };
    HolderRig rig;
    // All knobs at 64 give 64·4225 + 64·65 + 64 = 274624, and all zero give 0.
    for (const Case c : {Case{64, 64, 64, 274624}, Case{0, 0, 0, 0}, Case{32, 16, 8, 32 * 4225 + 16 * 65 + 8}}) {
        rig.setKnobs(c.drive, c.tone, c.level);
        EXPECT_EQ(rig.m->knobIndexSignal.Value(), c.index);
        rig.runSilence(0); // the audio thread takes the new set at its next block
        EXPECT_EQ(rig.m->holder.channel0.clippingStage().knobIndex(), c.index);
        EXPECT_EQ(rig.m->holder.channel1.clippingStage().knobIndex(), c.index);
        // The circuit description follows the set taken, and deriving again keeps that set's matrices.
        auto& stage = rig.m->holder.channel1.clippingStage();
        // A stage built fresh at the same rate and given the index directly must agree on the
        // nodal matrix, so the handed-over set matches a direct computation.
        ClippingStage inPlace(stage.sampleRate());
        inPlace.setKnobIndex(c.index);
        EXPECT_EQ(stage.nodalSystem().nodalMatrix, inPlace.nodalSystem().nodalMatrix);
        const auto taken = stage.knobSet();
        stage.deriveStateSpace();
        EXPECT_EQ(stage.knobSet().A, taken.A);
        EXPECT_EQ(stage.knobSet().G, taken.G);
        EXPECT_EQ(stage.knobSet().D, taken.D);
    }
    const auto& counters = rig.m->holder.handOffCounters();
    // Across the three changes, no set was taken half-written and none was refused.
    EXPECT_EQ(counters.tornKnobSets, 0u);
    EXPECT_EQ(counters.knobSetsRefused, 0u);
}

TEST(ModelHolder, KnobSetInFlightIsSupersededByARateSetup)
{
    HolderRig rig;
    rig.setKnobs(40, 20, 10);     // published, not yet taken by any block
    rig.setRate(96000.0, 1);      // rebuilds at 384 kHz: the new knobs must survive it
    rig.runSilence(16);
    const auto& stage = rig.m->holder.channel0.clippingStage();
    EXPECT_EQ(stage.sampleRate(), 384000.0);
    EXPECT_EQ(stage.knobIndex(), 40u * 4225 + 20 * 65 + 10);
    // The comparison is against a set computed directly at 384 kHz, so a set derived at the old
    // rate would fail here.
    const auto fresh = stage.makeKnobSet(40u * 4225 + 20 * 65 + 10);
    EXPECT_EQ(stage.knobSet().A, fresh.A);
    EXPECT_EQ(stage.knobSet().K, fresh.K);
    EXPECT_EQ(rig.m->holder.handOffCounters().knobSetsRefused, 0u);
}

TEST(ModelHolder, LevelEventsRetargetTheRamps)
{
    HolderRig rig;
    Holder& h = rig.m->holder;
    rig.set(rig.m->outputLevelEvents, 1.0);
    rig.set(rig.m->inputLevelEvents, 0.5);
    rig.runSilence(0);
    // The output target is the event level times 0.35. Both forms check the same float value.
    EXPECT_EQ(h.outputRamp.targetGain(), float(1.0 * 0.35));
    EXPECT_EQ(h.outputRamp.targetGain(), 0.35f);
    EXPECT_EQ(h.inputRamp.targetGain(), 0.5f);
    rig.runSilence(10);
    const int remaining = h.outputRamp.remainingSteps();
    rig.set(rig.m->outputLevelEvents, 1.0); // the same level again changes nothing
    rig.runSilence(0);
    EXPECT_EQ(h.outputRamp.remainingSteps(), remaining);
    // A NaN level is ignored, and the target stays at 0.35.
    rig.set(rig.m->outputLevelEvents, std::numeric_limits<double>::quiet_NaN());
    rig.runSilence(0);
    EXPECT_EQ(h.outputRamp.targetGain(), 0.35f);
    // Events between two blocks: a NaN after a valid level leaves that level to the block.
    rig.set(rig.m->inputLevelEvents, 0.8);
    rig.set(rig.m->inputLevelEvents, std::numeric_limits<double>::quiet_NaN());
    rig.set(rig.m->outputLevelEvents, 2.0);
    rig.set(rig.m->outputLevelEvents, std::numeric_limits<double>::quiet_NaN());
    rig.runSilence(0);
    EXPECT_EQ(h.inputRamp.targetGain(), 0.8f);
    EXPECT_EQ(h.outputRamp.targetGain(), float(2.0 * 0.35));
}

TEST(ModelHolder, RampLengthFollowsTheBaseRate)
{
    HolderRig rig;
    // 96000 at quality 0 uses base 48000 and 22050 uses base 44100. The ramp length follows the
    // base rate, not the host rate.
    rig.setRate(96000.0, 0);
    EXPECT_EQ(rig.m->holder.outputRamp.rampLength(), 4800); // 0.05 s at 96 kHz
    rig.setRate(22050.0, 0);
    EXPECT_EQ(rig.m->holder.outputRamp.rampLength(), 4410); // 0.2 s at 22.05 kHz
}

TEST(ModelHolder, FootSwitchSelectsTheBlock)
{
    HolderRig rig;
    // The foot switch takes effect at once, with no block run in between.
    rig.set(rig.m->stompOnVar, true);
    EXPECT_TRUE(rig.m->holder.channel0.pedalSelected());
    EXPECT_TRUE(rig.m->holder.channel1.pedalSelected());
    rig.set(rig.m->stompOnVar, false);
    EXPECT_FALSE(rig.m->holder.channel0.pedalSelected());
    EXPECT_FALSE(rig.m->holder.channel1.pedalSelected());
}

// A rate, quality or routing change starts the models afresh: filters, both stages and the input ramp.
// A holder that played loud before the change then plays exactly like one that heard silence.
TEST(ModelHolder, ConfigurationChangeLeavesNoTraceOfWhatPlayedBefore)
{
    // Each change is named, carries the rig's start rate and quality, and is applied identically
    // to both rigs.
    struct Change {
        const char* what;
        double rate0;
        unsigned int quality0;
        std::function<void(HolderRig&)> apply;
    };
    const Change changes[] = {
        {"routing", 44100.0, 1, [](HolderRig& r) { r.setRouting(1, 2); r.setRouting(2, 2); }}, // and back
        {"rate, same setup", 22050.0, 0, [](HolderRig& r) { r.setRate(44100.0, 0); }}, // (44100, 2, 1) both
        {"rate, new setup", 44100.0, 1, [](HolderRig& r) { r.setRate(48000.0, 1); }},
        {"quality", 44100.0, 0, [](HolderRig& r) { r.setRate(44100.0, 1); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        // Both rigs get the same setup and 5000 silent frames. Only one of them then hears a loud
        // sine, so any state left over from it would make the outputs differ.
        HolderRig loud, quiet;
        for (HolderRig* r : {&loud, &quiet}) {
            r->setRate(c.rate0, c.quality0);
            r->setRouting(2, 2);
            r->setKnobs(48, 20, 40);
            r->set(r->m->stompOnVar, true);
            r->runSilence(5000);
        }
        std::vector<float> left(3000), right(3000);
        for (int i = 0; i < 3000; ++i) {
            left[i] = float(0.9 * std::sin(0.05 * i));
            right[i] = float(0.7 * std::cos(0.03 * i));
        }
        loud.run(left, right);
        quiet.runSilence(3000);
        c.apply(loud);
        c.apply(quiet);
        std::vector<float> l[2], r[2];
        for (int k = 0; k < 2; ++k) {
            l[k].resize(2000);
            r[k].resize(2000);
            for (int i = 0; i < 2000; ++i) {
                l[k][i] = float(0.4 * std::sin(0.02 * i));
                r[k][i] = float(0.3 * std::sin(0.07 * i));
            }
        }
        loud.run(l[0], r[0]);
        quiet.run(l[1], r[1]);
        // Exact equality requires every model, filter and ramp to be bit-identical after the
        // change.
        EXPECT_EQ(l[0], l[1]);
        EXPECT_EQ(r[0], r[1]);
    }
}
