// bh_switch_wait: loads a VST 2 plug-in and plays 64-frame blocks at 44.1 kHz on an "audio" thread, paced
// as a host would, while a second thread flips the quality switch; then the same time again without
// flips. Reports how long the process calls took in each phase: the longest call of the flipping phase
// less the longest of the quiet one is the longest the audio thread waited for a switch change.
// Usage: bh_switch_wait <plugin.so> [flips, default 200] [block frames, default 64]
#include "VstPlugin.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double rate = 44100.0;

// A parameter's index, found by the name the plug-in reports, as a host's automation lane would.
int parameterNamed(vsthost::VstPlugin& plugin, const std::string& name)
{
    for (int i = 0; i < plugin.numParameters(); ++i)
        if (plugin.parameterName(i) == name)
            return i;
    throw std::runtime_error("the plug-in has no parameter named " + name);
}

struct Phase {
    std::vector<double> callMs; // duration of each process call
    int silentBlocks = 0;       // blocks that came back all zero (processing suspended)
};

// Plays paced blocks until `stop` is set, timing every process call.
Phase play(vsthost::VstPlugin& plugin, int block, const std::atomic<bool>& stop)
{
    std::vector<float> inL(block), inR(block), outL(block), outR(block);
    float* in[] = {inL.data(), inR.data()};
    float* out[] = {outL.data(), outR.data()};
    const auto period = std::chrono::duration<double>(block / rate);
    Phase phase;
    long long frame = 0;
    auto next = Clock::now();
    while (!stop.load(std::memory_order_acquire)) {
        for (int i = 0; i < block; ++i)
            inL[i] = inR[i] = 0.3f * std::sin(2.0f * 3.14159265f * 220.0f * float((frame + i) % 44100) / float(rate));
        frame += block;
        const auto t0 = Clock::now();
        plugin.process(in, out, block);
        const auto t1 = Clock::now();
        phase.callMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        if (std::all_of(outL.begin(), outL.end(), [](float x) { return x == 0.0f; }))
            ++phase.silentBlocks;
        next += std::chrono::duration_cast<Clock::duration>(period);
        std::this_thread::sleep_until(next);
    }
    return phase;
}

void report(const char* name, Phase p, double periodMs)
{
    auto& v = p.callMs;
    std::sort(v.begin(), v.end());
    const auto at = [&](double q) { return v.empty() ? 0.0 : v[std::min(v.size() - 1, size_t(q * double(v.size())))]; };
    const auto late = std::count_if(v.begin(), v.end(), [&](double ms) { return ms > periodMs; });
    std::printf("%-9s %7zu %9.4f %9.4f %9.4f %9.4f %8ld %8d\n", name, v.size(), at(0.5), at(0.99), at(0.999),
                v.empty() ? 0.0 : v.back(), long(late), p.silentBlocks);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bh_switch_wait <plugin.so> [flips] [block frames]\n");
        return 2;
    }
    const int flips = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
    const int block = argc > 3 ? std::max(1, std::atoi(argv[3])) : 64;
    try {
        vsthost::VstLibrary library(argv[1]);
        vsthost::VstPlugin plugin(library);
        const int qualityIndex = parameterNamed(plugin, "Quality");
        plugin.setParameterText(parameterNamed(plugin, "Stomp Drive"), "40");
        plugin.setLayout(2, 2);
        plugin.start(rate, block);

        // Flipping: a change every 4 ms, so blocks run between the changes as well as during them.
        std::atomic<bool> stop{false};
        const auto flipStart = Clock::now();
        std::thread flipper([&] {
            for (int i = 0; i < flips; ++i) {
                plugin.setParameter(qualityIndex, i % 2 == 0 ? 1.0f : 0.0f);
                std::this_thread::sleep_for(std::chrono::milliseconds(4));
            }
            stop.store(true, std::memory_order_release);
        });
        Phase flipping = play(plugin, block, stop);
        flipper.join();
        const auto flipTime = Clock::now() - flipStart;

        // Quiet: as long again with no change.
        stop.store(false);
        std::thread timer([&] {
            std::this_thread::sleep_for(flipTime);
            stop.store(true, std::memory_order_release);
        });
        Phase quiet = play(plugin, block, stop);
        timer.join();
        plugin.stop();

        const double periodMs = 1000.0 * block / rate;
        std::printf("%d quality flips, %d-frame blocks at 44.1 kHz (%.3f ms each); call times in ms\n", flips, block,
                    periodMs);
        std::printf("%-9s %7s %9s %9s %9s %9s %8s %8s\n", "phase", "blocks", "median", "p99", "p99.9", "longest",
                    "late", "silent");
        const double longestFlipping = *std::max_element(flipping.callMs.begin(), flipping.callMs.end());
        const double longestQuiet = *std::max_element(quiet.callMs.begin(), quiet.callMs.end());
        report("flipping", std::move(flipping), periodMs);
        report("quiet", std::move(quiet), periodMs);
        std::printf("longest wait for a switch change: %.4f ms\n", std::max(0.0, longestFlipping - longestQuiet));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bh_switch_wait: %s\n", e.what());
        return 1;
    }
    return 0;
}
