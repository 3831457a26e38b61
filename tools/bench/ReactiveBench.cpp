// Turns and transactions of the reactive graph: one knob change, one level event, and a transaction that
// changes every input of a graph shaped like the model holder's.
#include "ProgramShapedGraph.h"

#include <benchmark/benchmark.h>

namespace {

using namespace react;

void KnobTurn(benchmark::State& state) {
    test::ProgramShapedGraph g;
    auto& im = InputManager<D>::Instance();
    unsigned int v = 0;
    for (auto _ : state) {
        im.SubmitInput(g.driveVar, ++v % 64);
        g.log.Clear();
    }
    benchmark::DoNotOptimize(g.knobIndexSignal.Value());
}
BENCHMARK(KnobTurn);

void LevelEventTurn(benchmark::State& state) {
    test::ProgramShapedGraph g;
    auto& im = InputManager<D>::Instance();
    double v = 0.0;
    for (auto _ : state) {
        im.SubmitInput(g.inputLevelEvents, v += 0.001);
        g.log.Clear();
    }
    benchmark::DoNotOptimize(g.inputLevel);
}
BENCHMARK(LevelEventTurn);

void EveryInputTransaction(benchmark::State& state) {
    test::ProgramShapedGraph g;
    unsigned int step = 0;
    for (auto _ : state) {
        g.ChangeEveryInput(step++);
        g.log.Clear();
    }
    benchmark::DoNotOptimize(g.processingModeSignal.Value());
}
BENCHMARK(EveryInputTransaction);

void BuildAndReleaseGraph(benchmark::State& state) {
    for (auto _ : state) {
        test::ProgramShapedGraph g;
        benchmark::DoNotOptimize(g.knobIndexSignal.Value());
    }
}
BENCHMARK(BuildAndReleaseGraph);

} // namespace

BENCHMARK_MAIN();
