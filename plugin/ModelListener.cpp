// The parameter listeners and the three transactions through which parameter values and playback
// settings reach the configuration graph of the model holder.
#include "plugin/Processor.h"

#include "plugin/ParameterTable.h"

#include <cmath>

namespace bh {

namespace {
// A knob position as the graph takes it: truncated toward zero; a value that is not a number (a host may
// send one) counts as 0 instead of being undefined in the conversion.
unsigned int knob(float v) { return std::isfinite(v) && v > 0.0f ? static_cast<unsigned int>(v) : 0u; }
} // namespace

Processor::ModelListener::ModelListener(Processor& o, int t) : owner(o), target(t) {}

void Processor::ModelListener::parameterChanged(const juce::String&, float v)
{
    auto& h = owner.modelHolder;
    switch (target) {
    case 0: owner.switchChanged(); return;
    case 1:
        // A level that is not a number would poison the gain ramp for ever: it is not passed on.
        if (!std::isfinite(v))
            return;
        graph::submit(h.inputLevelEvents, static_cast<double>(v));
        break;
    case 2:
        if (!std::isfinite(v))
            return;
        graph::submit(h.outputLevelEvents, static_cast<double>(v));
        break;
    case 4: graph::submit(h.driveVar, knob(v)); break;
    case 5: graph::submit(h.toneVar, knob(v)); break;
    case 6: graph::submit(h.levelVar, knob(v)); break;
    default: return;
    }
    owner.turnDone(Turn::input);
}

void Processor::switchChanged()
{
    // The routing is derived under the callback lock too, so a preparation on another thread cannot
    // change the channel totals halfway through.
    ChannelRouting routing;
    {
        const juce::ScopedLock audioLock(getCallbackLock());
        routing = deriveRouting();
        if (suspensions++ == 0)
            suspendProcessing(true);
        applyRouting(routing);
    }
    // Processing resumes only when the last of several overlapping switch changes is done, and also when
    // the transaction throws.
    struct Resume {
        Processor& p;
        ~Resume()
        {
            const juce::ScopedLock audioLock(p.getCallbackLock());
            if (--p.suspensions == 0)
                p.suspendProcessing(false);
        }
    } resume{*this};
    pushSwitchSettings(routing);
}

void Processor::turnDone(Turn turn)
{
    if (onTurn)
        onTurn(turn);
}

void Processor::pushAllParameters(ChannelRouting r)
{
    auto& h = modelHolder;
    graph::transaction([&] {
        if (std::isfinite(value(Index::inLevel)))
            graph::submit(h.inputLevelEvents, static_cast<double>(value(Index::inLevel)));
        if (std::isfinite(value(Index::outLevel)))
            graph::submit(h.outputLevelEvents, static_cast<double>(value(Index::outLevel)));
        graph::submit(h.channelCountVar, static_cast<unsigned int>(r.chans));
        graph::submit(h.outputCountVar, static_cast<unsigned int>(r.outs));
        graph::submit(h.oversamplingVar, knob(value(Index::quality)));
        graph::submit(h.stompOnVar, value(Index::stomp) == 1.0f);
        graph::submit(h.driveVar, knob(value(Index::drive)));
        graph::submit(h.toneVar, knob(value(Index::tone)));
        graph::submit(h.levelVar, knob(value(Index::level)));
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
        graph::submit(h.oversamplingVar, knob(value(Index::quality)));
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
        graph::submit(h.oversamplingVar, knob(value(Index::quality)));
    });
    turnDone(Turn::switchSettings);
}

} // namespace bh
