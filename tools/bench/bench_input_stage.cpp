// Cost of one model sample of the network input stage, on a loud sine and on near-silence.
#include "circuit/EmbeddedResources.h"
#include "circuit/InputStage.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Stage at 176.4 kHz (44.1 kHz four times); each iteration runs 4096 samples of a 441 Hz sine, 400
// samples per period, so about 10.24 periods.
void inputStage(benchmark::State& state, double amplitude) {
    const double rate = 176400;
    int size = 0;
    auto stage = std::make_unique<InputStage>(rate);
    stage->loadParameters(resources::lookupResource("qs_b0_dat_44100x4", size), true, true);
    // Started from its operating point, so the sine case and the quiet case begin from the same
    // state.
    stage->resetToOperatingPoint();
    std::vector<double> input(4096);
    for (std::size_t n = 0; n < input.size(); ++n)
        input[n] = amplitude * std::sin(2 * M_PI * 441.0 * double(n) / rate);
    for (auto _ : state) {
        double sum = 0;
        for (double x : input)
            sum += stage->processSample(x);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(input.size()));
    // Samples per second, inverted, gives the time for one sample.
    state.counters["ns_per_sample"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(input.size()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK_CAPTURE(inputStage, sine_2V, 2.0);
// A near-silent input for comparison with the loud case.
BENCHMARK_CAPTURE(inputStage, quiet_1e-9V, 1e-9);
BENCHMARK_MAIN();
