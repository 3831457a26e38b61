#pragma once
// The pedal model as the processor owns it: two channel processors, the input and output gain ramps
// and the block routine in use. Knob sets and ramp targets arrive from the configuring thread through
// lock-free hand-offs and are taken between two blocks; everything else is configured while no block
// runs (rate, quality, routing and foot switch changes suspend processing).
#include "BlockRoutines.h"
#include "GainRamp.h"
#include "HandOff.h"
#include "ModelHolderBase.h"
#include "ScopedFlushDenormals.h"

#include <atomic>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace bh {

template <class ProcessorT>
class ModelHolderST final : public ModelHolderBase {
public:
    using ClippingStageT = std::decay_t<decltype(std::declval<ProcessorT&>().clippingStage())>;
    using KnobSet = typename ClippingStageT::KnobSet;

    // A knob set as published: the stamps and the checksum let the reader prove it is whole.
    struct StampedKnobSet {
        std::uint64_t stamp = 0;
        KnobSet set;
        double checksum = 0.0;
        std::uint64_t stampCheck = 0;
    };

    struct HandOffCounters {
        std::uint64_t knobSetsApplied = 0;
        std::uint64_t knobSetsRefused = 0; // built for another model rate: superseded by a rate setup
        std::uint64_t tornKnobSets = 0;    // stamps or checksum disagree: never applied
        std::uint64_t lastStamp = 0;
    };

    explicit ModelHolderST(double rate)
        : channel0(rate), channel1(rate), inputRamp(rate), outputRamp(rate),
          routine(BlockRoutines<ModelHolderST>::emptyRoutine())
    {
    }

    ModelHolderST(const ModelHolderST&) = delete;
    ModelHolderST& operator=(const ModelHolderST&) = delete;

    void process(juce::AudioBuffer<float>& buffer) override
    {
        const auto* r = routine.load(std::memory_order_acquire);
        processBlock(writableChannels(buffer, r->channelsWritten));
    }

    // The plain-buffer entry: the host's audio thread, or an offline run.
    void processBlock(const ChannelBlock& block)
    {
        ScopedFlushDenormals flush;
        applyPendingChanges();
        const auto* r = routine.load(std::memory_order_acquire);
        if (block.numSamples <= 0 || block.numChannels < r->channelsWritten)
            return;
        r->run(*this, block);
    }

    void selectProcessRoutine(unsigned int mode, unsigned int code)
    {
        routine.store(BlockRoutines<ModelHolderST>::select(mode, code), std::memory_order_release);
    }

    const ProcessRoutine<ModelHolderST>* currentRoutine() const { return routine.load(std::memory_order_acquire); }

    // Configuring side, safe while a block runs: a complete knob set for both channels.
    void publishKnobSet(const KnobSet& set)
    {
        StampedKnobSet& slot = knobSets.writeSlot();
        slot.stamp = ++publishedStamp;
        slot.set = set;
        slot.checksum = checksum(set);
        slot.stampCheck = slot.stamp;
        knobSets.publish();
    }

    // Configuring side, safe while a block runs: new ramp targets.
    void postInputTarget(float target) { inputPost.post(target); }
    void postOutputTarget(float target) { outputPost.post(target); }

    // Takes what the configuring side handed over. Runs at the start of every block; the configuring
    // side calls it itself before any change made while no block runs, so a rate setup supersedes a
    // knob set still in flight and a ramp restart sees the newest target.
    void applyPendingChanges()
    {
        if (const StampedKnobSet* s = knobSets.take()) {
            if (s->stamp != s->stampCheck || checksum(s->set) != s->checksum) {
                ++counters.tornKnobSets;
            } else {
                const bool applied = channel0.clippingStage().applyKnobSet(s->set) &&
                                     channel1.clippingStage().applyKnobSet(s->set);
                ++(applied ? counters.knobSetsApplied : counters.knobSetsRefused);
                counters.lastStamp = s->stamp;
            }
        }
        float target;
        if (inputPost.take(target))
            inputRamp.retarget(target);
        if (outputPost.take(target))
            outputRamp.retarget(target);
    }

    // Read by the thread that runs the blocks (or by anyone once blocks have stopped).
    const HandOffCounters& handOffCounters() const { return counters; }

    static double checksum(const KnobSet& s)
    {
        return s.A.sum() + s.B.sum() + s.C.sum() + s.D.sum() + s.E.sum() + s.F.sum() + s.G.sum() + s.H.sum() +
               s.K.sum() + s.sampleRate + double(s.pots.knobIndex) + double(s.pots.curveIndex) + s.pots.Rdrive +
               s.pots.RtoneA + s.pots.RtoneB + s.pots.RlevelA + s.pots.RlevelB;
    }

    ProcessorT channel0;
    ProcessorT channel1;
    GainRamp inputRamp;
    GainRamp outputRamp;

private:
    std::atomic<const ProcessRoutine<ModelHolderST>*> routine;
    KnobSetExchange<StampedKnobSet> knobSets;
    RampTargetPost inputPost;
    RampTargetPost outputPost;
    std::uint64_t publishedStamp = 0; // writer's own
    HandOffCounters counters;         // reader's own
};

} // namespace bh
