// Cost of the clipping stage's per-sample step, of a knob change (in place, and built aside then applied)
// and of a model-rate change, which rebuilds all 65 curves.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "circuit/Model_qs_body2.h"

namespace {

ClippingStage preparedStage(unsigned int index) {
    ClippingStage stage(176400.0);
    stage.setKnobIndex(index);
    stage.buildNodalMatrix();
    stage.setCircuitVariant(5);
    return stage;
}

// One model sample; the input is a loud guitar-like tone so the curves and both line ends are visited.
void BM_ProcessSample(benchmark::State& state) {
    ClippingStage stage = preparedStage(static_cast<unsigned int>(state.range(0)));
    std::vector<double> input(4096);
    for (std::size_t n = 0; n < input.size(); ++n)
        input[n] = 0.8 * std::sin(2.0 * M_PI * 220.0 * n / 176400.0) + 0.1 * std::sin(0.37 * n);
    std::size_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(stage.processSample(input[n]));
        n = (n + 1) & (input.size() - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProcessSample)->Arg(1072)->Arg(274624);

void BM_KnobChangeInPlace(benchmark::State& state) {
    ClippingStage stage = preparedStage(1072);
    unsigned int index = 0;
    for (auto _ : state) {
        stage.setKnobIndex(index);
        stage.buildNodalMatrix();
        benchmark::DoNotOptimize(stage.knobSet().K(0, 0));
        index = (index + 4289) % 274625;
    }
}
BENCHMARK(BM_KnobChangeInPlace);

void BM_KnobChangeBuiltAsideAndApplied(benchmark::State& state) {
    ClippingStage stage = preparedStage(1072);
    unsigned int index = 0;
    for (auto _ : state) {
        const ClippingStage::KnobSet set = stage.makeKnobSet(index);
        benchmark::DoNotOptimize(stage.applyKnobSet(set));
        index = (index + 4289) % 274625;
    }
}
BENCHMARK(BM_KnobChangeBuiltAsideAndApplied);

void BM_RateChange(benchmark::State& state) {
    ClippingStage stage = preparedStage(1072);
    bool high = false;
    for (auto _ : state) {
        stage.setSampleRate(high ? 176400.0 : 88200.0);
        high = !high;
    }
}
BENCHMARK(BM_RateChange)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
