/*
 * Builds, as fields of one struct, a reactive graph whose nodes are created in declaration order:
 * eight vars and two event sources feed four signals and two observers. Each of their functions
 * records its name in the shared RunLog. The lambdas capture this and write to log, inputLevel and
 * outputLevel, so those fields are declared first and are constructed before any node exists.
 * ChangeEveryInput submits nine inputs at once, so a test can clear the log, run one turn and
 * compare Names() with the functions it expects to rerun.
 */
#pragma once
// A graph of the same shape as the model holder's: ten inputs, four derived signals and two observers.
// Every function run is written to a fixed-size log, so a turn can be checked without allocating.
#include "reactive/React.h"

#include <array>
#include <cstddef>
#include <string>
#include <tuple>
#include <vector>

namespace react::test {

using RateSetup = std::tuple<double, unsigned int, unsigned int>;

// Holds up to 64 pointers to the literals passed to Add. Any name past the 64th is dropped
// silently, so Names() then shows only the first 64 of a turn.
struct RunLog {
    void Add(const char* name) {
        if (count < entries.size())
            entries[count++] = name;
    }
    // Unlike Add, this allocates, because it copies each recorded literal into a string.
    std::vector<std::string> Names() const { return {entries.begin(), entries.begin() + count}; }
    // Resets only the count; the old pointers stay in entries, but nothing reads past count.
    void Clear() { count = 0; }
    std::array<const char*, 64> entries{};
    std::size_t count = 0;
};

struct ProgramShapedGraph {
    RunLog log;
    double inputLevel = 0.0;
    double outputLevel = 0.0;

    EventSourceHandle<double> inputLevelEvents = CreateEventSource();
    EventSourceHandle<double> outputLevelEvents = CreateEventSource();
    VarHandle<unsigned int> channelCountVar = CreateVar(1u);
    VarHandle<unsigned int> outputCountVar = CreateVar(2u);
    VarHandle<unsigned int> oversamplingVar = CreateVar(1u);
    VarHandle<double> sampleRateVar = CreateVar(44100.0);
    VarHandle<bool> stompOnVar = CreateVar(false);
    VarHandle<unsigned int> driveVar = CreateVar(0u);
    VarHandle<unsigned int> toneVar = CreateVar(16u);
    VarHandle<unsigned int> levelVar = CreateVar(32u);

    // Quality 0 maps to code 1 and any other quality to code 2, so the tuple is (rate, 2, 1) or
    // (rate, 4, 2); for example q = 1 at 44100 gives {44100, 4, 2}.
    SignalHandle<RateSetup> rateSetupSignal = CreateSignal(sampleRateVar, oversamplingVar, [this](double rate, unsigned int q) {
        log.Add("rateSetup");
        const unsigned int code = q == 0 ? 1u : 2u;
        return RateSetup{rate, 1u << code, code};
    });
    // The tuple argument is ignored; rateSetupSignal is an input only so that this signal reruns
    // when it changes. Zero channels give 0, two channels give 3 whatever outs is, and otherwise
    // two outputs give 2 and anything else 1.
    SignalHandle<unsigned int> processingModeSignal =
        CreateSignal(channelCountVar, outputCountVar, rateSetupSignal,
                     [this](unsigned int chans, unsigned int outs, const RateSetup&) {
                         log.Add("processingMode");
                         if (chans == 0)
                             return 0u;
                         return chans == 2 ? 3u : (outs == 2 ? 2u : 1u);
                     });
    SignalHandle<bool> stompSignal = CreateSignal(stompOnVar, [this](bool on) {
        log.Add("stomp");
        return on;
    });
    SignalHandle<unsigned int> knobIndexSignal =
        CreateSignal(driveVar, toneVar, levelVar, [this](unsigned int d, unsigned int t, unsigned int l) {
            log.Add("knobIndex");
            // Packs the three knobs into one index with 65 steps each (65 * 65 = 4225); drive 1,
            // tone 2, level 3 give 4225 + 130 + 3 = 4358.
            return d * 4225u + t * 65u + l;
        });
    ObserverHandle inputLevelObserver = AddObserver(inputLevelEvents, [this](double v) {
        log.Add("inputLevelObserver");
        inputLevel = v;
    });
    ObserverHandle outputLevelObserver = AddObserver(outputLevelEvents, [this](double v) {
        log.Add("outputLevelObserver");
        outputLevel = v;
    });

    // Changes every input but the sample rate, in the order the processor submits them.
    void ChangeEveryInput(unsigned int step) {
        auto& im = InputManager<D>::Instance();
        // All nine submissions go into one transaction rather than one per input.
        im.RunTransaction([&] {
            // The event values grow with step, so each turn's observers store a value different
            // from the one stored before.
            im.SubmitInput(inputLevelEvents, 0.5 + step);
            im.SubmitInput(outputLevelEvents, 0.25 + step);
            // Even steps give two channels, one output, quality 0 and the stomp on; odd steps give
            // the opposite, so consecutive steps change all four.
            im.SubmitInput(channelCountVar, step % 2 == 0 ? 2u : 1u);
            im.SubmitInput(outputCountVar, step % 2 == 0 ? 1u : 2u);
            im.SubmitInput(oversamplingVar, step % 2 == 0 ? 0u : 1u);
            im.SubmitInput(stompOnVar, step % 2 == 0);
            // The knob values wrap at 64 with different offsets, so within a step they differ from
            // each other and each one changes on every step.
            im.SubmitInput(driveVar, (step + 5) % 64);
            im.SubmitInput(toneVar, (step + 1) % 64);
            im.SubmitInput(levelVar, (step + 2) % 64);
        });
    }
};

} // namespace react::test
