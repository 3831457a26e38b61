// The pedal on 512-frame stereo host blocks at the common rates and both qualities: time per host
// frame and how many times faster than real time. Then where the time goes: each stage alone, the
// filters alone, and a decaying tail against a loud signal (denormals are flushed on the audio path).
#include "circuit/ModelHolderSignals.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace bh;

namespace {

constexpr int blockSize = 512;

struct Pedal {
    std::unique_ptr<ModelHolderSignals> m;
    std::vector<float> left, right, sourceLeft, sourceRight;

    Pedal(double rate, unsigned int quality, double amplitude)
        : m(std::make_unique<ModelHolderSignals>(rate)), left(blockSize), right(blockSize),
          sourceLeft(blockSize), sourceRight(blockSize)
    {
        auto& im = react::InputManager<react::D>::Instance();
        im.RunTransaction([&] {
            im.SubmitInput(m->sampleRateVar, rate);
            im.SubmitInput(m->oversamplingVar, quality);
            im.SubmitInput(m->channelCountVar, 2u);
            im.SubmitInput(m->outputCountVar, 2u);
            im.SubmitInput(m->stompOnVar, true);
            im.SubmitInput(m->driveVar, 40u);
            im.SubmitInput(m->toneVar, 32u);
            im.SubmitInput(m->levelVar, 40u);
        });
        for (int i = 0; i < blockSize; ++i) {
            sourceLeft[i] = float(amplitude * std::sin(2 * M_PI * 440.0 * i / rate));
            sourceRight[i] = float(amplitude * std::sin(2 * M_PI * 330.0 * i / rate));
        }
        for (int b = 0; b < 100; ++b) // past the fade-in
            run();
    }

    void run()
    {
        left = sourceLeft;
        right = sourceRight;
        ChannelBlock block;
        block.channels[0] = left.data();
        block.channels[1] = right.data();
        block.numChannels = 2;
        block.numSamples = blockSize;
        m->processBlock(block);
    }
};

void report(benchmark::State& state, double rate, double framesPerIteration)
{
    const double frames = framesPerIteration * double(state.iterations());
    state.counters["time_per_frame"] = benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["x_realtime"] = benchmark::Counter(frames / rate, benchmark::Counter::kIsRate);
}

void BM_ProcessStereo(benchmark::State& state)
{
    const double rate = double(state.range(0));
    const unsigned int quality = unsigned(state.range(1));
    Pedal pedal(rate, quality, 0.5);
    for (auto _ : state) {
        pedal.run();
        benchmark::DoNotOptimize(pedal.left.data());
    }
    report(state, rate, blockSize);
}
BENCHMARK(BM_ProcessStereo)
    ->ArgNames({"rate", "quality"})
    ->Args({22050, 0})->Args({22050, 1})
    ->Args({44100, 0})->Args({44100, 1})->Args({48000, 0})->Args({48000, 1})->Args({96000, 0})->Args({96000, 1})
    ->Args({176400, 0})->Args({176400, 1})->Args({192000, 0})->Args({192000, 1})
    ->Args({352800, 0})->Args({352800, 1})->Args({384000, 0})->Args({384000, 1})
    ->Unit(benchmark::kMicrosecond);

// A decaying tail: one loud stretch, then silence for ever; states fall towards the subnormal range.
void BM_DecayingTail(benchmark::State& state)
{
    Pedal pedal(44100.0, 1, 0.5);
    std::fill(pedal.sourceLeft.begin(), pedal.sourceLeft.end(), 0.0f);
    std::fill(pedal.sourceRight.begin(), pedal.sourceRight.end(), 0.0f);
    for (int b = 0; b < 2000; ++b)
        pedal.run();
    for (auto _ : state) {
        pedal.run();
        benchmark::DoNotOptimize(pedal.left.data());
    }
    report(state, 44100.0, blockSize);
}
BENCHMARK(BM_DecayingTail)->Unit(benchmark::kMicrosecond);

// The same tail through the block routine alone, outside the holder's flush-to-zero scope: what the
// subnormal states would cost without it.
void BM_DecayingTailWithoutFlush(benchmark::State& state)
{
    Pedal pedal(44100.0, 1, 0.5);
    std::fill(pedal.sourceLeft.begin(), pedal.sourceLeft.end(), 0.0f);
    std::fill(pedal.sourceRight.begin(), pedal.sourceRight.end(), 0.0f);
    auto& holder = pedal.m->holder;
    const auto* routine = holder.currentRoutine();
    auto runUnflushed = [&] {
        pedal.left = pedal.sourceLeft;
        pedal.right = pedal.sourceRight;
        ChannelBlock block;
        block.channels[0] = pedal.left.data();
        block.channels[1] = pedal.right.data();
        block.numChannels = 2;
        block.numSamples = blockSize;
        routine->run(holder, block);
    };
    for (int b = 0; b < 2000; ++b)
        runUnflushed();
    for (auto _ : state) {
        runUnflushed();
        benchmark::DoNotOptimize(pedal.left.data());
    }
    report(state, 44100.0, blockSize);
}
BENCHMARK(BM_DecayingTailWithoutFlush)->Unit(benchmark::kMicrosecond);

// The parts of one channel at 176.4 kHz (44.1 kHz, quality on), per model-rate sample.
void BM_InputStageSample(benchmark::State& state)
{
    Pedal pedal(44100.0, 1, 0.5);
    auto& stage = pedal.m->holder.channel0.inputStage();
    double x = 0.0, phase = 0.0;
    for (auto _ : state) {
        phase += 0.0157;
        x = stage.processSample(0.5 * std::sin(phase));
        benchmark::DoNotOptimize(x);
    }
}
BENCHMARK(BM_InputStageSample);

void BM_ClippingStageSample(benchmark::State& state)
{
    Pedal pedal(44100.0, 1, 0.5);
    auto& stage = pedal.m->holder.channel0.clippingStage();
    double x = 0.0, phase = 0.0;
    for (auto _ : state) {
        phase += 0.0157;
        x = stage.processSample(0.5 * std::sin(phase));
        benchmark::DoNotOptimize(x);
    }
}
BENCHMARK(BM_ClippingStageSample);

void BM_CurveLookup(benchmark::State& state)
{
    Pedal pedal(44100.0, 1, 0.5);
    const auto& bank = pedal.m->holder.channel0.clippingStage().curveBank();
    double p = -4.9, i = 0.0;
    for (auto _ : state) {
        p = p > 4.9 ? -4.9 : p + 0.0137;
        i = bank.clipperCurrent(p, 40);
        benchmark::DoNotOptimize(i);
    }
}
BENCHMARK(BM_CurveLookup);

// The sine used to drive the stages alone, so it can be subtracted from the two above.
void BM_SineOnly(benchmark::State& state)
{
    double x = 0.0, phase = 0.0;
    for (auto _ : state) {
        phase += 0.0157;
        x = 0.5 * std::sin(phase);
        benchmark::DoNotOptimize(x);
    }
}
BENCHMARK(BM_SineOnly);

// Interpolator and decimator of factor L around the pass-through block, per host sample.
template <int L>
void BM_FilterPair(benchmark::State& state)
{
    Pedal pedal(44100.0, 1, 0.5);
    auto& channel = pedal.m->holder.channel0;
    channel.selectBlock(false);
    double x = 0.3;
    for (auto _ : state) {
        x = channel.oversampledTick<L>(x) * 0.5 + 0.1;
        benchmark::DoNotOptimize(x);
    }
}
BENCHMARK_TEMPLATE(BM_FilterPair, 2);
BENCHMARK_TEMPLATE(BM_FilterPair, 4);
BENCHMARK_TEMPLATE(BM_FilterPair, 8);

void BM_KnobChange(benchmark::State& state)
{
    Pedal pedal(44100.0, 1, 0.5);
    auto& im = react::InputManager<react::D>::Instance();
    unsigned int drive = 0;
    for (auto _ : state) {
        drive = (drive + 1) % 65;
        im.SubmitInput(pedal.m->driveVar, drive);
    }
}
BENCHMARK(BM_KnobChange)->Unit(benchmark::kMicrosecond);

void BM_RateSetup(benchmark::State& state)
{
    Pedal pedal(44100.0, 1, 0.5);
    auto& im = react::InputManager<react::D>::Instance();
    bool high = false;
    for (auto _ : state) {
        high = !high;
        im.SubmitInput(pedal.m->sampleRateVar, high ? 48000.0 : 44100.0);
    }
}
BENCHMARK(BM_RateSetup)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
