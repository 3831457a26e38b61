#pragma once
// The block routines: one straight loop per (processing mode, oversampling code), chosen from a table
// whenever the configuration changes. A routine steps the input and output gain ramps once per
// frame and runs each channel through its processor, directly or through the oversampled tick.
// Templates over the holder, so any per-channel processor with stepBlock / oversampledTick<L> fits.
#include "ChannelBlock.h"

#include <cmath>
#include <type_traits>

namespace bh {

template <class Holder>
struct ProcessRoutine {
    void (*run)(Holder&, const ChannelBlock&);
    int channelsWritten; // 0, 1 or 2: the channels the routine takes write access to
};

template <class Holder>
class BlockRoutines {
public:
    // key = code + 5 × mode; any key outside the table gives the empty routine.
    static const ProcessRoutine<Holder>* select(unsigned int mode, unsigned int code)
    {
        if (code > 4u || mode > 3u)
            return &table[0];
        return &table[code + 5u * mode];
    }

    static const ProcessRoutine<Holder>* emptyRoutine() { return &table[0]; }

private:
    // A non-finite sample from the host would stay in the models' states for ever; it enters as 0.
    static double guarded(double v) { return std::isfinite(v) ? v : 0.0; }

    template <int L, class P>
    static double runModel(P& p, double v)
    {
        if constexpr (L == 1)
            return p.stepBlock(v);
        else
            return p.template oversampledTick<L>(v);
    }

    static void processNothing(Holder&, const ChannelBlock&) {}

    template <int L>
    static void processMono(Holder& h, const ChannelBlock& b)
    {
        float* x0 = b.channels[0];
        for (int i = 0; i < b.numSamples; ++i) {
            const float gIn = h.inputRamp.nextGain();
            const float gOut = h.outputRamp.nextGain();
            const double s = runModel<L>(h.channel0, guarded(double(gIn * x0[i])));
            x0[i] = float(double(gOut) * s);
        }
    }

    template <int L>
    static void processMonoToStereo(Holder& h, const ChannelBlock& b)
    {
        float* x0 = b.channels[0];
        float* x1 = b.channels[1];
        for (int i = 0; i < b.numSamples; ++i) {
            const float gIn = h.inputRamp.nextGain();
            const float gOut = h.outputRamp.nextGain();
            const double s = runModel<L>(h.channel0, guarded(double(gIn * x0[i])));
            const float y = float(double(gOut) * s);
            x0[i] = y;
            x1[i] = y;
        }
    }

    template <int L>
    static void processStereo(Holder& h, const ChannelBlock& b)
    {
        float* x0 = b.channels[0];
        float* x1 = b.channels[1];
        using Processor = std::decay_t<decltype(h.channel0)>;
        typename Processor::Pair pair{h.channel0, h.channel1}; // both channels side by side
        for (int i = 0; i < b.numSamples; ++i) {
            const float gIn = h.inputRamp.nextGain();
            const float gOut = h.outputRamp.nextGain();
            double s0 = guarded(double(gIn * x0[i]));
            double s1 = guarded(double(gIn * x1[i]));
            pair.template tick<L>(s0, s1);
            x0[i] = float(double(gOut) * s0);
            x1[i] = float(double(gOut) * s1);
        }
    }

    static constexpr ProcessRoutine<Holder> none{&processNothing, 0};

    static constexpr ProcessRoutine<Holder> table[20] = {
        none, none, none, none, none,
        {&processMono<1>, 1}, {&processMono<2>, 1}, {&processMono<4>, 1}, none, none,
        {&processMonoToStereo<1>, 2}, {&processMonoToStereo<2>, 2}, {&processMonoToStereo<4>, 2}, none, none,
        {&processStereo<1>, 2}, {&processStereo<2>, 2}, {&processStereo<4>, 2}, none, none,
    };
};

} // namespace bh
