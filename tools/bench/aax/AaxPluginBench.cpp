// The AAX deliverable's process callback next to the VST 2 plug-in, per frame, on the same input: stereo at
// 44.1 kHz, drive 40, quality off and on, in 512-frame blocks. The difference is what each wrapper adds.
#include "Pluck.h"
#include "PluginHost.h"
#include "VstPlugin.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Shared by both benchmarks so the AAX callback and the VST 2 plug-in run at the same rate and
// block length; 512 frames at 44.1 kHz is about 11.6 ms of audio per iteration.
constexpr double kRate = 44100.0;
constexpr int kBlock = 512;

// A plucked phrase, the right channel a little late, played in a loop so the gate stays open.
struct Phrase {
    // Only channel 0 of the phrase is kept; Fill reads both output channels from this one mono
    // sequence.
    std::vector<float> samples = vsthost::pluckedPhrase(kRate).channels[0];
    int position = 0;
    // Each call continues where the last stopped, and the modulo wraps reads so the phrase loops;
    // samples must not be empty. Example: with 1000 frames at position 800, left reads 800 to 1311
    // wrapped to 0 to 311, right starts at 1100 % 1000 = 100, and position becomes 312.
    void Fill(float* left, float* right)
    {
        const int frames = int(samples.size());
        for (int i = 0; i < kBlock; ++i) {
            left[i] = samples[size_t((position + i) % frames)];
            // 300 frames later than the left channel, about 6.8 ms at 44.1 kHz.
            right[i] = samples[size_t((position + i + 300) % frames)];
        }
        position = (position + kBlock) % frames;
    }
};

// Frames per second, inverted, gives time per frame; the label takes the quality from the
// benchmark argument, so 1 reads as on and anything else as off.
void Report(benchmark::State& state, const char* wrapper)
{
    const double frames = double(state.iterations()) * kBlock;
    state.counters["ns_per_frame"] = benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel(std::string(wrapper) + (state.range(0) == 1 ? ", quality on" : ", quality off"));
}

// Stereo in and out at 44.1 kHz; drive is normalised as 40 / 64 = 0.625, and the quality argument
// 0 or 1 is applied directly as the normalised value.
void Aax(benchmark::State& state)
{
    simhost::Host host;
    simhost::LoadedModule module(BH_AAX_DELIVERABLE);
    const simhost::Registration registration = simhost::Register(module, host);
    simhost::InstanceHost instance(host, kRate, AAXHost::StemStereo, AAXHost::StemStereo);
    // Reference added before Initialize and dropped by the Release below, after Uninitialize.
    auto* effect = reinterpret_cast<simhost::EffectParameters*>(registration.createEffect());
    effect->AddRef();
    effect->Initialize(instance.Unknown());
    effect->ApplyParameterNormalized("stomp1_drive", 40.0 / 64);
    effect->ApplyParameterNormalized("ovrsampling_type", double(state.range(0)));
    effect->ApplyParameterNormalized("stereo_proc", 1.0);
    {
        simhost::ContextBlock block(*effect, 2, 2, kBlock);
        Phrase phrase;
        for (auto _ : state) {
            phrase.Fill(block.in[0].data(), block.in[1].data());
            block.Run(registration.callbacks.at(2));
            benchmark::DoNotOptimize(block.out[0].data());
            benchmark::DoNotOptimize(block.out[1].data());
        }
    }
    effect->Uninitialize();
    effect->Release();
    Report(state, "AAX process callback");
}

void Vst2(benchmark::State& state)
{
    // Static, so the library is loaded once for every argument and repetition while a new plug-in
    // instance is made per run.
    static vsthost::VstLibrary library(BH_PLUGIN_PATH);
    vsthost::VstPlugin plugin(library);
    plugin.setParameterText(3, "40");
    plugin.setParameterText(6, state.range(0) == 1 ? "1" : "0");
    plugin.setParameterText(7, "Stereo");
    // Layout and start come before any process call.
    plugin.setLayout(2, 2);
    plugin.start(kRate, kBlock);
    std::vector<float> inL(kBlock), inR(kBlock), outL(kBlock), outR(kBlock);
    float* in[] = {inL.data(), inR.data()};
    float* out[] = {outL.data(), outR.data()};
    // A fresh Phrase starts at position 0, so this run is fed the same sequence as the AAX one.
    Phrase phrase;
    for (auto _ : state) {
        phrase.Fill(inL.data(), inR.data());
        plugin.process(in, out, kBlock);
        benchmark::DoNotOptimize(outL.data());
        benchmark::DoNotOptimize(outR.data());
    }
    Report(state, "VST 2 plug-in");
}

} // namespace

// The argument becomes state.range(0), the quality switch in both runs.
BENCHMARK(Aax)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(Vst2)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
