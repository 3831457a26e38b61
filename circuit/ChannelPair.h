#pragma once
// Two channel processors run side by side through one block of stereo frames. While both run the
// pedal chain, their stages are loaded into two-lane pairs and stepped together, one instruction stream
// for both channels; otherwise each channel runs on its own. The stages get their per-sample
// quantities back when a channel leaves the pedal chain and when the pair ends, so between blocks the
// stages hold the state as always. Knob sets are taken between blocks, so none changes under a pair.
// A sample beyond what the input stage pair takes is caught once per frame as it enters: while it can
// still reach the stages (the interpolators hold it), each channel runs on its own, where the stage
// checks every result.
#include "ClippingStagePair.h"
#include "InputStagePair.h"
#include "LaneMatrix.h"

#include <cmath>
#include <type_traits>
#include <utility>

namespace bh {

template <class Processor>
class ChannelPair {
public:
    using InputStageT = std::decay_t<decltype(std::declval<Processor&>().inputStage())>;
    using ClippingStageT = std::decay_t<decltype(std::declval<Processor&>().clippingStage())>;

    ChannelPair(Processor& channel0, Processor& channel1) : a(channel0), b(channel1) {}
    ~ChannelPair() { leaveLanes(); }
    ChannelPair(const ChannelPair&) = delete;
    ChannelPair& operator=(const ChannelPair&) = delete;

    // One host frame of both channels, in place: L model samples each, between the interpolator and
    // the decimator of factor L (L = 1: straight through). The block choice is read once per frame.
    template <int L>
    void tick(double& x0, double& x1)
    {
        // In lanes, every sample the interpolators hold was checked as it entered. A NaN is not trusted.
        if (a.pedalSelected() && b.pedalSelected() && std::abs(x0) < trustedRange && std::abs(x1) < trustedRange
            && (inLanes || ringsTrusted<L>())) {
            enterLanes();
            throughFilters<L>(x0, x1, [this](double& s0, double& s1) {
                const Lanes y = stepLanes(Lanes(s0, s1));
                s0 = y(0);
                s1 = y(1);
            });
        } else {
            aloneFrame<L>(x0, x1);
        }
    }

private:
    // L model samples of both channels between their interpolators and decimators, each stepped in place
    // by step (L = 1: straight through).
    template <int L, class Step>
    void throughFilters(double& x0, double& x1, Step step)
    {
        if constexpr (L == 1) {
            step(x0, x1);
        } else {
            auto& upA = a.template upsampler<L>();
            auto& upB = b.template upsampler<L>();
            auto& downA = a.template downsampler<L>();
            auto& downB = b.template downsampler<L>();
            upA.pushInput(x0);
            upB.pushInput(x1);
            for (int k = 0; k < L; ++k) {
                double s0 = upA.nextSubSample();
                double s1 = upB.nextSubSample();
                step(s0, s1);
                downA.pushSubSample(s0);
                downB.pushSubSample(s1);
            }
            x0 = downA.takeOutput();
            x1 = downB.takeOutput();
        }
    }

    Lanes stepLanes(const Lanes& s) { return clipping.step(input.step(s)); }

    // A frame of each channel on its own. Kept out of the frame loop, which the compiler then arranges
    // around the lanes.
    template <int L>
    EIGEN_DONT_INLINE void aloneFrame(double& x0, double& x1)
    {
        leaveLanes();
        throughFilters<L>(x0, x1, [this](double& s0, double& s1) { Processor::stepBlockPair(a, b, s0, s1); });
    }

    // Whether the interpolators hold only samples the lanes take: asked before the lanes begin, as they
    // may still hold one from before this pair or from a frame the channels ran alone.
    template <int L>
    bool ringsTrusted() const
    {
        if constexpr (L == 1)
            return true;
        else
            return a.template upsampler<L>().holdsWithin(trustedRange) && b.template upsampler<L>().holdsWithin(trustedRange);
    }

    void enterLanes()
    {
        if (inLanes)
            return;
        input.load(a.inputStage(), b.inputStage());
        clipping.load(a.clippingStage(), b.clippingStage());
        inLanes = true;
    }

    void leaveLanes()
    {
        if (!inLanes)
            return;
        input.store(a.inputStage(), b.inputStage());
        clipping.store(a.clippingStage(), b.clippingStage());
        inLanes = false;
    }

    Processor& a;
    Processor& b;
    bool inLanes = false;
    InputStagePair<InputStageT> input;
    ClippingStagePair<ClippingStageT> clipping;
    static constexpr double trustedRange = InputStagePair<InputStageT>::trustedRange;
};

} // namespace bh
