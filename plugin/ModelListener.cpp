// The parameter listeners and the three transactions through which parameter values and playback
// settings reach the configuration graph of the model holder.
#include "plugin/Processor.h"

#include "plugin/ParameterTable.h"

#include <cmath>

namespace bh {

namespace {
// A knob position as the graph takes it: truncated toward zero, never below 0.
unsigned int knob(float v) { return v > 0.0f ? static_cast<unsigned int>(v) : 0u; }

// A value that is not a finite number (a host may send one) is not passed on: it would poison a gain
// ramp for ever, and its conversion to a knob position is undefined. The input keeps its last value.
template <typename Handle, typename Convert>
bool submitFinite(const Handle& input, float v, Convert convert)
{
    if (!std::isfinite(v))
        return false;
    graph::submit(input, convert(v));
    return true;
}

double level(float v) { return static_cast<double>(v); }
} // namespace

Processor::ModelListener::ModelListener(Processor& o, int t) : owner(o), target(t) {}

void Processor::ModelListener::parameterChanged(const juce::String&, float v)
{
    auto& h = owner.modelHolder;
    bool submitted = false;
    switch (target) {
    case 0: owner.switchChanged(); return;
    case 1: submitted = submitFinite(h.inputLevelEvents, v, level); break;
    case 2: submitted = submitFinite(h.outputLevelEvents, v, level); break;
    case 4: submitted = submitFinite(h.driveVar, v, knob); break;
    case 5: submitted = submitFinite(h.toneVar, v, knob); break;
    case 6: submitted = submitFinite(h.levelVar, v, knob); break;
    default: return;
    }
    if (submitted)
        owner.turnDone(Turn::input);
}

void Processor::switchChanged()
{
    // Worked out and pushed under one hold of the settings lock: a preparation, a program change or
    // another switch change in between would otherwise be overwritten by this older routing.
    const SettingsChange change(*this);
    const ChannelRouting routing = deriveRouting();
    applyRouting(routing);
    if (hooks.onSwitchRoutingDerived)
        hooks.onSwitchRoutingDerived();
    pushSwitchSettings(routing);
}

void Processor::turnDone(Turn turn)
{
    if (hooks.onTurn)
        hooks.onTurn(turn);
}

void Processor::pushAllParameters(ChannelRouting r)
{
    auto& h = modelHolder;
    graph::transaction([&] {
        submitFinite(h.inputLevelEvents, value(Index::inLevel), level);
        submitFinite(h.outputLevelEvents, value(Index::outLevel), level);
        graph::submit(h.channelCountVar, static_cast<unsigned int>(r.chans));
        graph::submit(h.outputCountVar, static_cast<unsigned int>(r.outs));
        submitFinite(h.oversamplingVar, value(Index::quality), knob);
        graph::submit(h.stompOnVar, value(Index::stomp) == 1.0f);
        submitFinite(h.driveVar, value(Index::drive), knob);
        submitFinite(h.toneVar, value(Index::tone), knob);
        submitFinite(h.levelVar, value(Index::level), knob);
    });
    turnDone(Turn::allParameters);
}

void Processor::pushPlaybackSettings(bool rederived, ChannelRouting r, double sampleRate)
{
    auto& h = modelHolder;
    graph::transaction([&] {
        if (rederived) {
            graph::submit(h.channelCountVar, static_cast<unsigned int>(r.chans));
            graph::submit(h.outputCountVar, static_cast<unsigned int>(r.outs));
        }
        graph::submit(h.sampleRateVar, sampleRate);
        submitFinite(h.oversamplingVar, value(Index::quality), knob);
    });
    turnDone(Turn::playbackSettings);
}

void Processor::pushSwitchSettings(ChannelRouting r)
{
    auto& h = modelHolder;
    graph::transaction([&] {
        graph::submit(h.stompOnVar, value(Index::stomp) == 1.0f);
        graph::submit(h.channelCountVar, static_cast<unsigned int>(r.chans));
        graph::submit(h.outputCountVar, static_cast<unsigned int>(r.outs));
        submitFinite(h.oversamplingVar, value(Index::quality), knob);
    });
    turnDone(Turn::switchSettings);
}

} // namespace bh
