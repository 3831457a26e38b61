/*
 * Tests the Processor from outside through its public calls and the fixture's turn hook. They
 * cover its identity and the bus layouts it accepts. They also cover which graph turns come from
 * preparation, program changes, parameter listeners and state restores, in what order, and whether
 * processing is suspended during them. Other tests check that a change made on another thread
 * during a switch change survives, and that the input activity tracker picks the channels it
 * watches and gates blocks. The last tests check that the audio path neither allocates nor locks
 * once prepared.
 */
#include "plugin/Processor.h"

#include "ProcessorFixture.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <cmath>
#include <thread>
#include <vector>

namespace {

using Turn = bh::ProcessorProbe::Turn;

using Fixture = bh::test::ProcessorFixture;
using bh::test::same;
using bh::test::sine;

// One unnamed program, no MIDI, no tail, and a stereo pair of buses by default.
TEST(Processor, IdentityAndPrograms)
{
    bh::Processor p;
    EXPECT_EQ(p.getName(), "Brine Hammer 1.2");
    EXPECT_EQ(p.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE(p.acceptsMidi());
    EXPECT_FALSE(p.producesMidi());
    EXPECT_TRUE(p.hasEditor());
    EXPECT_EQ(p.getNumPrograms(), 1);
    EXPECT_EQ(p.getCurrentProgram(), 0);
    EXPECT_EQ(p.getProgramName(0), "");
    EXPECT_EQ(p.getTotalNumInputChannels(), 2);
    EXPECT_EQ(p.getTotalNumOutputChannels(), 2);
}

// Every pairing is accepted except stereo in with mono out.
TEST(Processor, AcceptsMonoMonoToStereoAndStereoOnly)
{
    bh::Processor p;
    auto layout = [](juce::AudioChannelSet in, juce::AudioChannelSet out) {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add(in);
        l.outputBuses.add(out);
        return l;
    };
    using S = juce::AudioChannelSet;
    EXPECT_TRUE(p.checkBusesLayoutSupported(layout(S::mono(), S::mono())));
    EXPECT_TRUE(p.checkBusesLayoutSupported(layout(S::mono(), S::stereo())));
    EXPECT_TRUE(p.checkBusesLayoutSupported(layout(S::stereo(), S::stereo())));
    EXPECT_FALSE(p.checkBusesLayoutSupported(layout(S::stereo(), S::mono())));
}

// The shared input manager's turn counter must not move while a processor is built.
TEST(Processor, ConstructionSetsNoGraphInput)
{
    auto& inputs = react::InputManager<react::D>::Instance();
    const auto turnsBefore = inputs.TurnCounterForTesting();
    bh::Processor p;
    EXPECT_EQ(inputs.TurnCounterForTesting(), turnsBefore);
    // Every input keeps the graph's own initial value, where the parameter defaults differ.
    auto& h = p.holder();
    EXPECT_EQ(h.channelCountVar.Value(), 1u);
    EXPECT_EQ(h.outputCountVar.Value(), 2u);
    EXPECT_EQ(h.oversamplingVar.Value(), 1u);
    EXPECT_EQ(h.sampleRateVar.Value(), 44100.0);
    EXPECT_FALSE(h.stompOnVar.Value());
    EXPECT_EQ(h.driveVar.Value(), 0u);
    EXPECT_EQ(h.toneVar.Value(), 16u);
    EXPECT_EQ(h.levelVar.Value(), 32u);
    h.holder.applyPendingChanges(); // no level event either: both ramps still aim at 1
    EXPECT_EQ(h.holder.inputRamp.targetGain(), 1.0f);
    EXPECT_EQ(h.holder.outputRamp.targetGain(), 1.0f);
}

// The first preparation pushes every parameter default into the graph and then the playback
// settings. The channel count becomes 1 because the mode parameter defaults to 0, which is mono.
TEST(Processor, FirstPreparationRunsAllParametersThenPlaybackSettings)
{
    Fixture f;
    auto& inputs = react::InputManager<react::D>::Instance();
    const auto turnsBefore = inputs.TurnCounterForTesting();
    f.p.prepareToPlay(48000.0, 256);
    EXPECT_EQ(inputs.TurnCounterForTesting() - turnsBefore, 2); // exactly two graph turns
    EXPECT_EQ(f.turns, (std::vector<Turn>{Turn::allParameters, Turn::playbackSettings}));
    const auto& h = f.p.holder();
    EXPECT_EQ(h.sampleRateVar.Value(), 48000.0);
    EXPECT_EQ(h.channelCountVar.Value(), 1u); // mono mode processes one channel
    EXPECT_EQ(h.outputCountVar.Value(), 2u);
    EXPECT_TRUE(h.stompOnVar.Value());
    EXPECT_EQ(h.toneVar.Value(), 32u);
    EXPECT_EQ(h.levelVar.Value(), 64u);
    EXPECT_EQ(h.oversamplingVar.Value(), 0u);
}

// After the first preparation, only a new sample rate brings another push of every parameter. A
// new block size or new channel totals re-run the playback settings turn alone.
TEST(Processor, LaterPreparationsRederiveOnlyWhenSomethingChanged)
{
    Fixture f;
    f.p.prepareToPlay(44100.0, 512);
    f.turns.clear();
    f.p.prepareToPlay(44100.0, 1024); // block size alone changes nothing
    EXPECT_EQ(f.turns, (std::vector<Turn>{Turn::playbackSettings}));

    f.turns.clear();
    f.p.setPlayConfigDetails(1, 1, 44100.0, 512);
    f.p.prepareToPlay(44100.0, 512); // new channel totals: routing re-derived, no parameter push
    EXPECT_EQ(f.turns, (std::vector<Turn>{Turn::playbackSettings}));
    EXPECT_EQ(f.p.holder().outputCountVar.Value(), 1u);

    f.turns.clear();
    f.p.prepareToPlay(96000.0, 512); // new rate: every parameter first, then the rate
    EXPECT_EQ(f.turns, (std::vector<Turn>{Turn::allParameters, Turn::playbackSettings}));
    EXPECT_EQ(f.p.holder().sampleRateVar.Value(), 96000.0);
}

// Index 5 is outside the single program, yet the call still makes one turn that pushes every
// parameter.
TEST(Processor, ProgramChangeIgnoresItsIndexAndPushesEveryParameter)
{
    Fixture f;
    f.p.prepareToPlay(44100.0, 512);
    f.turns.clear();
    f.p.setCurrentProgram(5);
    EXPECT_EQ(f.turns, (std::vector<Turn>{Turn::allParameters}));
}

TEST(Processor, NoTurnHoldsTheCallbackLockAndThoseThatRebuildTheModelRunSuspended)
{
    // At every graph turn a stand-in for the audio thread tries the callback lock: it must get it at once,
    // since the wrappers take it around every block. Turns that rebuild what a block reads run with
    // processing suspended, so the blocks let through meanwhile are silent; a knob or level turn is not.
    struct Seen {
        Turn turn;
        bool audioCouldEnter, suspended;
    };
    Fixture f;
    std::vector<Seen> seen;
    f.onTurn() = [&](Turn t) {
        bool entered = false;
        std::thread audio([&] {
            entered = f.p.getCallbackLock().tryEnter();
            if (entered)
                f.p.getCallbackLock().exit();
        });
        audio.join();
        seen.push_back({t, entered, f.p.isSuspended()});
    };
    // Between them, these calls make every kind of turn: preparations, a program change, a switch,
    // a knob, a state restore and a preparation at a new rate.
    f.p.prepareToPlay(44100.0, 512);
    f.p.setCurrentProgram(0);
    f.set("ovrsampling_type", 1.0f);
    f.set("stomp1_drive", 20.0f);
    // A state saved with stereo mode on, so that restoring it changes a switch.
    bh::Processor saved;
    saved.parameters.getParameter("stereo_proc")->setValueNotifyingHost(1.0f);
    juce::MemoryBlock state;
    saved.getStateInformation(state);
    f.p.setStateInformation(state.getData(), int(state.getSize()));
    f.p.prepareToPlay(48000.0, 512);

    std::vector<Turn> kinds;
    for (const auto& s : seen) {
        EXPECT_TRUE(s.audioCouldEnter) << "turn " << int(s.turn);
        // Only the input turn, which a knob or level makes, runs without suspension.
        EXPECT_EQ(s.suspended, s.turn != Turn::input) << "turn " << int(s.turn);
        if (std::find(kinds.begin(), kinds.end(), s.turn) == kinds.end())
            kinds.push_back(s.turn);
    }
    EXPECT_EQ(kinds.size(), 4u) << "every kind of turn was seen";
    EXPECT_FALSE(f.p.isSuspended());
}

// Each of the three switch parameters suspends processing during its own turn, and resumes once
// that turn is over.
TEST(Processor, SwitchChangesSuspendProcessingAroundTheirTransaction)
{
    Fixture f;
    f.p.prepareToPlay(44100.0, 512);
    std::vector<bool> suspendedDuringTurn;
    f.onTurn() = [&](Turn t) {
        if (t == Turn::switchSettings)
            suspendedDuringTurn.push_back(f.p.isSuspended());
    };
    f.set("stomp1_on", 0.0f);
    f.set("ovrsampling_type", 1.0f);
    f.set("stereo_proc", 1.0f);
    EXPECT_EQ(suspendedDuringTurn, (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(f.p.isSuspended());
}

// The hook makes a second switch change from inside the first one's turn. Processing must still be
// suspended when the inner change returns, and resumed only after the outer change.
TEST(Processor, OverlappingSwitchChangesResumeOnlyWhenTheLastEnds)
{
    Fixture f;
    f.p.prepareToPlay(44100.0, 512);
    bool nestedDone = false, suspendedAfterNested = false;
    f.onTurn() = [&](Turn t) {
        if (t != Turn::switchSettings || nestedDone)
            return;
        nestedDone = true;
        f.set("stereo_proc", 1.0f); // a second change while the first is still suspended
        suspendedAfterNested = f.p.isSuspended();
    };
    f.set("ovrsampling_type", 1.0f);
    EXPECT_TRUE(nestedDone);
    EXPECT_TRUE(suspendedAfterNested);
    EXPECT_FALSE(f.p.isSuspended());
}

TEST(Processor, ChangeMadeWhileASwitchChangeIsUnderWayIsNotOverwritten)
{
    // A switch change to stereo is held between working out its routing and pushing it while another
    // thread makes a second change; the second must be what is in force afterwards.
    struct Case {
        const char* what;
        std::function<void(Fixture&)> second;
        unsigned chans, outs;
        bool stomp;
        bh::InputActivityTracker::Update update;
    };
    const Case cases[] = {
        {"foot switch off", [](Fixture& f) { f.set("stomp1_on", 0.0f); }, 0, 0, false,
         &bh::InputActivityTracker::updateNone},
        {"preparation for a mono bus",
         [](Fixture& f) {
             f.p.setPlayConfigDetails(1, 1, 44100.0, 512);
             f.p.prepareToPlay(44100.0, 512);
         },
         1, 1, true, &bh::InputActivityTracker::updateMono},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.p.prepareToPlay(44100.0, 512);
        std::thread other;
        std::mutex m;
        std::condition_variable cv;
        bool otherDone = false;
        // Runs between working out the stereo routing and pushing it. It starts the second change
        // on another thread, then waits up to 300 ms for it.
        bh::ProcessorProbe::onSwitchRoutingDerived(f.p) = [&] {
            // A later call of the hook, as from a switch change the other thread makes, returns at
            // once, so only one other thread is started.
            if (other.joinable())
                return;
            other = std::thread([&] {
                c.second(f);
                const std::lock_guard<std::mutex> lock(m);
                otherDone = true;
                cv.notify_all();
            });
            // The other thread may not be able to finish before this change is done; it is given the
            // chance to.
            std::unique_lock<std::mutex> lock(m);
            cv.wait_for(lock, std::chrono::milliseconds(300), [&] { return otherDone; });
        };
        f.set("stereo_proc", 1.0f);
        // Joined only after the first change has returned, since the other thread may be held
        // until then.
        other.join();
        const auto& h = f.p.holder();
        EXPECT_EQ(h.channelCountVar.Value(), c.chans) << c.what;
        EXPECT_EQ(h.outputCountVar.Value(), c.outs) << c.what;
        EXPECT_EQ(h.stompOnVar.Value(), c.stomp) << c.what;
        EXPECT_EQ(f.p.tracker().update, c.update) << c.what;
        EXPECT_FALSE(f.p.isSuspended()) << c.what;
    }
}

// Switching the foot switch off sets both counts to 0 and stops the tracker. Switching it on again
// brings back the mono routing of one channel and the mono tracker.
TEST(Processor, FootSwitchOffSendsNoRoutingAndStopsTheTracker)
{
    Fixture f;
    f.p.prepareToPlay(44100.0, 512);
    f.set("stomp1_on", 0.0f);
    EXPECT_FALSE(f.p.holder().stompOnVar.Value());
    EXPECT_EQ(f.p.holder().channelCountVar.Value(), 0u);
    EXPECT_EQ(f.p.holder().outputCountVar.Value(), 0u);
    EXPECT_EQ(f.p.tracker().update, &bh::InputActivityTracker::updateNone);
    f.set("stomp1_on", 1.0f);
    EXPECT_EQ(f.p.holder().channelCountVar.Value(), 1u);
    EXPECT_EQ(f.p.tracker().update, &bh::InputActivityTracker::updateMono);
}

// Without a preparation there are no bus totals yet, so the switch change pushes the empty routing
// of 0 and 0 and stops the tracker.
TEST(Processor, ModeChangeBeforeTheFirstPreparationSendsTheEmptyRouting)
{
    Fixture f;
    f.set("stereo_proc", 1.0f);
    EXPECT_EQ(f.turns, (std::vector<Turn>{Turn::switchSettings}));
    EXPECT_EQ(f.p.holder().channelCountVar.Value(), 0u);
    EXPECT_EQ(f.p.holder().outputCountVar.Value(), 0u);
    EXPECT_EQ(f.p.tracker().update, &bh::InputActivityTracker::updateNone);
}

TEST(Processor, StereoModeProcessesAsManyChannelsAsComeIn)
{
    struct Case {
        int ins, outs;
        float mode;
        unsigned chans;
    };
    // Stereo mode with 2 inputs gives 2 channels. A mono input, or mono mode, gives 1. The output
    // count always follows the bus.
    for (const auto c : {Case{2, 2, 1.0f, 2}, Case{1, 2, 1.0f, 1}, Case{2, 2, 0.0f, 1}, Case{1, 1, 1.0f, 1}}) {
        Fixture f(c.ins, c.outs);
        f.set("stereo_proc", c.mode);
        f.p.prepareToPlay(44100.0, 512);
        EXPECT_EQ(f.p.holder().channelCountVar.Value(), c.chans) << c.ins << " in, mode " << c.mode;
        EXPECT_EQ(f.p.holder().outputCountVar.Value(), unsigned(c.outs));
    }
}

TEST(Processor, EveryListenerFeedsItsGraphInput)
{
    Fixture f;
    // Five sets, each making one turn through its own listener.
    f.set("stomp1_drive", 12.0f);
    f.set("stomp1_tone", 13.0f);
    f.set("stomp1_level", 14.0f);
    f.set("global_in_level", 5.0f);
    f.set("global_out_level", 0.5f);
    EXPECT_EQ(f.p.holder().driveVar.Value(), 12u);
    EXPECT_EQ(f.p.holder().toneVar.Value(), 13u);
    EXPECT_EQ(f.p.holder().levelVar.Value(), 14u);
    EXPECT_EQ(f.turns.size(), 5u);
    auto& model = f.p.holder().holder;
    model.applyPendingChanges();
    EXPECT_EQ(model.inputRamp.targetGain(), 5.0f);
    // The input level reaches its ramp as set, while the output level is scaled by 0.35: 0.5 gives
    // a target of 0.175.
    EXPECT_EQ(model.outputRamp.targetGain(), float(0.5 * 0.35));
}

TEST(Processor, SettingTheSameValueAgainRunsNoListenerAfterTheFirstSet)
{
    Fixture f;
    // The second set equals the value now stored, so no listener runs and no turn is recorded.
    f.set("stomp1_tone", 32.0f); // the default: the first set after creation still notifies
    EXPECT_EQ(f.turns.size(), 1u);
    f.set("stomp1_tone", 32.0f);
    EXPECT_EQ(f.turns.size(), 1u);
}

TEST(Processor, ValuesThatAreNotNumbersNeverReachTheGraph)
{
    // Each input keeps the last finite value it had, both from the listener and from a push of every
    // parameter; a default or a converted NaN would show as something else.
    Fixture f;
    f.p.prepareToPlay(44100.0, 512);
    f.set("stomp1_drive", 12.0f);
    f.set("stomp1_tone", 13.0f);
    f.set("stomp1_level", 14.0f);
    f.set("global_in_level", 5.0f);
    f.set("global_out_level", 0.5f);
    f.set("ovrsampling_type", 1.0f);
    auto expectKept = [&](const char* when) {
        auto& h = f.p.holder();
        EXPECT_EQ(h.driveVar.Value(), 12u) << when;
        EXPECT_EQ(h.toneVar.Value(), 13u) << when;
        EXPECT_EQ(h.levelVar.Value(), 14u) << when;
        EXPECT_EQ(h.oversamplingVar.Value(), 1u) << when;
        h.holder.applyPendingChanges();
        EXPECT_EQ(h.holder.inputRamp.targetGain(), 5.0f) << when;
        EXPECT_EQ(h.holder.outputRamp.targetGain(), float(0.5 * 0.35)) << when;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const char* id : {"global_in_level", "global_out_level", "stomp1_drive", "stomp1_tone", "stomp1_level",
                           "ovrsampling_type"})
        f.p.parameters.getParameter(id)->setValueNotifyingHost(nan);
    expectKept("after the listeners");
    f.p.setCurrentProgram(0);
    expectKept("after a push of every parameter");
    f.p.prepareToPlay(48000.0, 512);
    expectKept("after a preparation");
}

// With no preparation, blocks pass untouched and the tracker sees nothing.
TEST(Processor, BlocksPassUnchangedBeforeTheFirstPreparation)
{
    Fixture f;
    juce::MidiBuffer midi;
    auto buffer = sine(2, 512, 0.5f);
    const auto before = buffer;
    for (int i = 0; i < 4; ++i)
        f.p.processBlock(buffer, midi);
    EXPECT_TRUE(same(buffer, before));
    EXPECT_EQ(f.p.tracker().variance, 0.0f);
}

// A silent block leaves the tracker's variance at 0 and the output silent.
TEST(Processor, SilenceKeepsTheGateClosed)
{
    Fixture f;
    f.p.prepareToPlay(44100.0, 512);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer(2, 512);
    buffer.clear();
    f.p.processBlock(buffer, midi);
    EXPECT_EQ(f.p.tracker().variance, 0.0f);
    EXPECT_EQ(buffer.getMagnitude(0, 512), 0.0f);
}

TEST(Processor, TrackerCoefficientAndChannels)
{
    bh::InputActivityTracker t;
    t.coefficient = bh::InputActivityTracker::coefficientFor(48000.0);
    // The coefficient is 1 - exp(-5 / rate). At 48000 Hz that is about 1.04e-4.
    EXPECT_FLOAT_EQ(t.coefficient, float(1.0 - std::exp(-5.0 / 48000.0)));
    // Channel 1 louder than channel 0: the stereo statistic is that of channel 1 alone.
    auto buffer = sine(2, 64, 0.3f);
    buffer.applyGain(1, 0, 64, 2.0f);
    juce::AudioBuffer<float> left(1, 64), right(1, 64);
    left.copyFrom(0, 0, buffer, 0, 0, 64);
    right.copyFrom(0, 0, buffer, 1, 0, 64);
    auto monoOf = [&](juce::AudioBuffer<float>& b) {
        bh::InputActivityTracker mono;
        mono.coefficient = t.coefficient;
        mono.selectMode(1, 2);
        // `update` is a function held in the tracker and chosen by selectMode. It takes the
        // tracker and the buffer.
        mono.update(mono, b);
        return mono.variance;
    };
    const float leftVariance = monoOf(left), rightVariance = monoOf(right);
    ASSERT_GT(rightVariance, leftVariance);
    t.selectMode(2, 2);
    t.update(t, buffer);
    EXPECT_EQ(t.variance, rightVariance);
    EXPECT_EQ(monoOf(buffer), leftVariance) << "mono watches channel 0 alone";

    // A block of zero frames leaves the statistic as it was.
    juce::AudioBuffer<float> empty(2, 0);
    const auto kept = t.variance;
    t.update(t, empty);
    EXPECT_EQ(t.variance, kept);
}

TEST(Processor, TrackerModeFollowsTheRouting)
{
    struct Case {
        int chans, outs;
        int read;
    };
    // No channels read when the channel count is 0 or below. Two only when both counts are at
    // least 2, as with 5 and 7. One otherwise.
    for (const auto c : {Case{1, 1, 1}, Case{1, 2, 1}, Case{2, 1, 1}, Case{2, 2, 2}, Case{0, 2, 0},
                         Case{2, 0, 1}, Case{5, 7, 2}, Case{-1, 2, 0}}) {
        bh::InputActivityTracker t;
        t.selectMode(c.chans, c.outs);
        EXPECT_EQ(t.channelsRead(), c.read) << c.chans << ", " << c.outs;
    }
}

// In mono-to-stereo bypass, channel 0 is copied into channel 1. A stereo layout is left as it is.
TEST(Processor, BypassCopiesTheInputToTheExtraOutput)
{
    Fixture monoToStereo(1, 2);
    juce::MidiBuffer midi;
    auto buffer = sine(2, 128, 0.4f);
    monoToStereo.p.processBlockBypassed(buffer, midi);
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(buffer.getSample(1, i), buffer.getSample(0, i));

    Fixture stereo(2, 2);
    auto both = sine(2, 128, 0.4f);
    const auto before = both;
    stereo.p.processBlockBypassed(both, midi);
    EXPECT_TRUE(same(both, before));

    auto narrow = sine(1, 128, 0.4f); // fewer channels than the layout: nothing past channel 0
    const auto narrowBefore = narrow;
    monoToStereo.p.processBlockBypassed(narrow, midi);
    EXPECT_TRUE(same(narrow, narrowBefore));
}

// Stereo mode routes two channels, so a one-channel block is left as it came in and the tracker
// does not read it.
TEST(Processor, BlockWithFewerChannelsThanTheRoutingNeedsIsLeftAlone)
{
    Fixture f;
    f.set("stereo_proc", 1.0f);
    f.p.prepareToPlay(44100.0, 512);
    juce::MidiBuffer midi;
    auto buffer = sine(1, 512, 0.5f);
    const auto before = buffer;
    f.p.processBlock(buffer, midi);
    EXPECT_TRUE(same(buffer, before));
    EXPECT_EQ(f.p.tracker().variance, 0.0f);
}

TEST(Processor, ModelTailPlaysAfterLoudInputThenTheGateCloses)
{
    Fixture f;
    // Drive 40, then 40 loud blocks so that the tracker opens and the model runs.
    f.set("stomp1_drive", 40.0f);
    f.p.prepareToPlay(44100.0, 512);
    juce::MidiBuffer midi;
    for (int block = 0; block < 40; ++block) {
        auto buffer = sine(2, 512, 0.5f, block * 512);
        const auto in = buffer;
        f.p.processBlock(buffer, midi);
        if (block == 39)
            EXPECT_FALSE(same(buffer, in)) << "the pedal changes a loud block";
    }
    int lastNonSilentBlock = -1;
    bool closedForGood = false;
    // 1300 blocks of 512 at 44100 Hz are about 15.1 s. The output must fall silent before block
    // 1200 (about 13.9 s), and the tracker's variance must end at 1e-13 or below.
    for (int block = 0; block < 1300; ++block) { // 15 s of silence
        juce::AudioBuffer<float> buffer(2, 512);
        buffer.clear();
        f.p.processBlock(buffer, midi);
        if (buffer.getMagnitude(0, 512) > 0.0f)
            lastNonSilentBlock = block;
        closedForGood = 1e-13f >= f.p.tracker().variance;
    }
    EXPECT_GE(lastNonSilentBlock, 0) << "the model's tail follows the input";
    EXPECT_LT(lastNonSilentBlock, 1200);
    EXPECT_TRUE(closedForGood);
}

// With the foot switch off, an input level of 10 and an output level of 0.1 still leave each block
// bit for bit as it came in.
TEST(Processor, FootSwitchOffPassesTheBlockDryWhateverTheLevels)
{
    Fixture f;
    f.set("stomp1_on", 0.0f);
    f.set("global_in_level", 10.0f);
    f.set("global_out_level", 0.1f);
    f.p.prepareToPlay(44100.0, 512);
    juce::MidiBuffer midi;
    for (int block = 0; block < 10; ++block) {
        auto buffer = sine(2, 512, 0.5f, block * 512);
        const auto in = buffer;
        f.p.processBlock(buffer, midi);
        ASSERT_TRUE(same(buffer, in)) << block;
    }
}

// Each knob has 65 positions (0..64), so the index is drive·65² + tone·65 + level: 10·4225 + 20·65
// + 30 = 43580.
TEST(Processor, KnobsReachTheModelAsOneIndex)
{
    Fixture f;
    f.set("stomp1_drive", 10.0f);
    f.set("stomp1_tone", 20.0f);
    f.set("stomp1_level", 30.0f);
    EXPECT_EQ(f.p.holder().knobIndexSignal.Value(), 10u * 4225u + 20u * 65u + 30u);
}

TEST(Processor, AudioPathNeitherAllocatesNorLocks)
{
    Fixture f;
    f.set("stomp1_drive", 40.0f);
    f.p.prepareToPlay(44100.0, 512);
    juce::MidiBuffer midi;
    auto buffer = sine(2, 512, 0.5f);
    f.p.processBlock(buffer, midi); // the first block may settle lazily built state
    // Counting starts only after the first block. Each block after that rewrites channel 0 with a
    // fresh sine and runs with no allocation and no lock.
    bh::test::AllocationScope scope;
    for (int block = 0; block < 50; ++block) {
        auto* l = buffer.getWritePointer(0);
        for (int i = 0; i < 512; ++i)
            l[i] = 0.5f * std::sin(0.01f * float(block * 512 + i));
        f.p.processBlock(buffer, midi);
    }
    EXPECT_EQ(scope.allocations(), 0u);
    EXPECT_EQ(scope.locks(), 0u);
}

TEST(Processor, BlocksTheGateSkipsNeitherAllocateNorLock)
{
    Fixture f;
    f.p.prepareToPlay(44100.0, 512);
    juce::MidiBuffer midi;
    // An amplitude of 1e-8 keeps the variance at 1e-13 or below. Each block changes one sample, so
    // no two inputs are the same.
    auto buffer = sine(2, 512, 1e-8f);
    bh::test::AllocationScope scope;
    for (int block = 0; block < 50; ++block) {
        buffer.getWritePointer(0)[block] = 1e-8f;
        f.p.processBlock(buffer, midi);
    }
    EXPECT_EQ(scope.allocations(), 0u);
    EXPECT_EQ(scope.locks(), 0u);
    EXPECT_LE(f.p.tracker().variance, 1e-13f) << "the blocks were skipped";
}

} // namespace
