// Whole plug-in cost per host block through the VST 2 interface: the framework's wrapper, the processor
// with its activity gate and the pedal model, stereo at 44.1 kHz with the quality switch off and on.
#include "Pluck.h"
#include "VstPlugin.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void wholePlugin(benchmark::State& state)
{
    constexpr double rate = 44100.0;
    constexpr int block = 512;
    static vsthost::VstLibrary library(BH_PLUGIN_PATH);
    vsthost::VstPlugin plugin(library);
    plugin.setParameterText(3, "40");                         // drive
    plugin.setParameterText(6, state.range(0) ? "1" : "0");   // quality
    plugin.setParameterText(7, "Stereo");
    plugin.setLayout(2, 2);
    plugin.start(rate, block);

    // A plucked phrase, the right channel a little late, played in a loop so the gate stays open.
    const auto phrase = vsthost::pluckedPhrase(rate).channels[0];
    const int frames = static_cast<int>(phrase.size());
    std::vector<float> inL(block), inR(block), outL(block), outR(block);
    float* in[] = {inL.data(), inR.data()};
    float* out[] = {outL.data(), outR.data()};
    int position = 0;
    for (auto _ : state) {
        for (int i = 0; i < block; ++i) {
            inL[i] = phrase[(position + i) % frames];
            inR[i] = phrase[(position + i + 300) % frames];
        }
        position = (position + block) % frames;
        plugin.process(in, out, block);
        benchmark::DoNotOptimize(outL.data());
        benchmark::DoNotOptimize(outR.data());
    }
    const double framesDone = double(state.iterations()) * block;
    state.counters["x_realtime"] = benchmark::Counter(framesDone / rate, benchmark::Counter::kIsRate);
    state.counters["ns_per_frame"] =
        benchmark::Counter(framesDone, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel(state.range(0) ? "stereo 44.1 kHz, quality on" : "stereo 44.1 kHz, quality off");
}

} // namespace

BENCHMARK(wholePlugin)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
