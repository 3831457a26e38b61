#pragma once
// One audio channel of the pedal model: the pedal chain (input stage, then clipping stage), a
// pass-through block, the pointer that picks which of the two runs, and an interpolator and a
// decimator for each oversampling factor. No virtual call on the sample path: the current block's
// type byte indexes a constant table of two step functions.
#include "BlockChain.h"
#include "ChannelPair.h"
#include "DownsamplerFIR.h"
#include "UpsamplerFIR.h"

#include <atomic>
#include <cmath>

namespace bh {

template <class ChainT>
class ProcessorST;

template <class Bypass, class PedalChain>
class ProcessorST<Chain<Blocks<Bypass, PedalChain>>> {
public:
    using PedalBlock = ChainBlock<PedalChain>;
    // Both channels side by side through a block of stereo frames (see ChannelPair).
    using Pair = ChannelPair<ProcessorST>;

    explicit ProcessorST(double rate)
        : pedal(rate),
          up2(&oversamplingPrototype<2>()), up4(&oversamplingPrototype<4>()), up8(&oversamplingPrototype<8>()),
          down2(&oversamplingPrototype<2>()), down4(&oversamplingPrototype<4>()), down8(&oversamplingPrototype<8>())
    {
        currentBlock.store(&bypass, std::memory_order_relaxed);
    }

    ProcessorST(const ProcessorST&) = delete;
    ProcessorST& operator=(const ProcessorST&) = delete;

    // One model-rate sample through the current block.
    double stepBlock(double x)
    {
        BlockHeader* block = currentBlock.load(std::memory_order_relaxed);
        return stepTable[block->type](block, x);
    }

    // L model-rate samples between the interpolator and the decimator of factor L.
    template <int L>
    double oversampledTick(double x)
    {
        auto& up = upsampler<L>();
        auto& down = downsampler<L>();
        up.pushInput(x);
        for (int p = 0; p < L; ++p)
            down.pushSubSample(stepBlock(up.nextSubSample()));
        return down.takeOutput();
    }

    // Two channels, each on its own: the same work as a tick of each, interleaved so the two
    // independent chains of state updates overlap in the processor's pipeline. The pair's fallback
    // while a channel is not running the pedal chain.
    static void stepBlockPair(ProcessorST& a, ProcessorST& b, double& x0, double& x1)
    {
        const double y0 = a.stepBlock(x0);
        const double y1 = b.stepBlock(x1);
        x0 = y0;
        x1 = y1;
    }

    // true: the pedal chain runs; false: the pass-through. Takes effect from the next sample.
    void selectBlock(bool on)
    {
        currentBlock.store(on ? static_cast<BlockHeader*>(&pedal) : static_cast<BlockHeader*>(&bypass),
                           std::memory_order_release);
    }

    bool pedalSelected() const { return currentBlock.load(std::memory_order_acquire) == &pedal; }

    // Brings both stages to the model rate; an equal or NaN new rate changes nothing (a stage built at
    // a NaN rate is rebuilt by the first real one).
    void setSampleRate(double rate)
    {
        auto& in = inputStage();
        if (!(std::isnan(rate) || rate == in.sampleRate)) {
            in.sampleRate = rate;
            in.buildNodalMatrix();
            in.resetToOperatingPoint();
        }
        clippingStage().setSampleRate(rate);
    }

    void clearFilters()
    {
        up2.clearHistory();
        up4.clearHistory();
        up8.clearHistory();
        down2.clearHistory();
        down4.clearHistory();
        down8.clearHistory();
    }

    auto& inputStage() { return pedal.body.first; }
    auto& clippingStage() { return pedal.body.second; }
    const auto& inputStage() const { return pedal.body.first; }
    const auto& clippingStage() const { return pedal.body.second; }

    template <int L>
    auto& upsampler()
    {
        static_assert(L == 2 || L == 4 || L == 8, "factors 2, 4 and 8");
        if constexpr (L == 2)
            return up2;
        else if constexpr (L == 4)
            return up4;
        else
            return up8;
    }

    template <int L>
    auto& downsampler()
    {
        static_assert(L == 2 || L == 4 || L == 8, "factors 2, 4 and 8");
        if constexpr (L == 2)
            return down2;
        else if constexpr (L == 4)
            return down4;
        else
            return down8;
    }

private:
    using StepFunction = double (*)(BlockHeader*, double);

    static double passThrough(BlockHeader*, double x) { return x; }
    static double runPedal(BlockHeader* block, double x) { return static_cast<PedalBlock*>(block)->body.processSample(x); }

    // Constant and shared by every channel: nothing writes it while another channel reads it.
    static constexpr StepFunction stepTable[2] = {&passThrough, &runPedal};

    PedalBlock pedal;
    Bypass bypass;
    std::atomic<BlockHeader*> currentBlock{nullptr};
    UpsamplerFIR<2> up2;
    UpsamplerFIR<4> up4;
    UpsamplerFIR<8> up8;
    DownsamplerFIR<2> down2;
    DownsamplerFIR<4> down4;
    DownsamplerFIR<8> down8;
};

} // namespace bh
