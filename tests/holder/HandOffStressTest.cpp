// Knobs and levels move continuously on one thread while another runs blocks: every knob set the
// audio thread takes must be whole (stamps and checksum agree), outputs stay finite, and the run is
// clean under ThreadSanitizer.
#include "HolderRig.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

using namespace bh;
using namespace bh::test;

TEST(HandOffStress, KnobsAndLevelsMoveWhileBlocksRun)
{
    HolderRig rig;
    rig.setRouting(2, 2);
    rig.set(rig.m->stompOnVar, true);

    std::atomic<bool> stop{false};
    // Counts set calls, five per pass, to show that the configurator really ran alongside the
    // blocks.
    std::atomic<long> turns{0};
    std::thread configurator([&] {
        unsigned int step = 0;
        while (!stop.load(std::memory_order_relaxed)) {
            ++step;
            // Modulo 65 keeps each knob in 0..64, while consecutive steps land on different
            // positions.
            rig.set(rig.m->driveVar, (step * 7) % 65);
            rig.set(rig.m->toneVar, (step * 11) % 65);
            rig.set(rig.m->levelVar, (step * 13) % 65);
            // The levels sweep 0.25–1.70 and 0.1–2.0, so consecutive passes post different values.
            rig.set(rig.m->inputLevelEvents, 0.25 + 0.05 * (step % 30));
            rig.set(rig.m->outputLevelEvents, 0.1 + 0.1 * (step % 20));
            turns.fetch_add(5, std::memory_order_relaxed);
        }
    });

    juce::AudioBuffer<float> buffer(2, 512);
    long blocks = 0;
    bool finite = true;
    std::uint64_t previousStamp = 0;
    bool stampsIncrease = true;
    // Bounded by wall-clock time, so the number of blocks depends on the machine. The checks below
    // only ask for more than 10.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < end) {
        // The sample index runs on across blocks, so each channel gets one continuous sine, with
        // the right channel offset by 1 radian.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample(c, i, float(0.6 * std::sin(0.031 * double(blocks * 512 + i) + c)));
        rig.m->process(buffer);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                finite = finite && std::isfinite(buffer.getSample(c, i));
        const auto& counters = rig.m->holder.handOffCounters();
        // The stamp of the last knob set taken may repeat from block to block but must never go
        // back.
        stampsIncrease = stampsIncrease && counters.lastStamp >= previousStamp;
        previousStamp = counters.lastStamp;
        ++blocks;
    }
    stop = true;
    // Joining before the final reads means no set can still be in flight when the counters and
    // stages are checked.
    configurator.join();

    const auto& counters = rig.m->holder.handOffCounters();
    EXPECT_TRUE(finite);
    EXPECT_TRUE(stampsIncrease);
    EXPECT_EQ(counters.tornKnobSets, 0u);
    EXPECT_EQ(counters.knobSetsRefused, 0u);
    EXPECT_GT(counters.knobSetsApplied, 10u);
    EXPECT_GT(turns.load(), 100);
    EXPECT_GT(blocks, 10);

    // Once the knobs rest, the next block brings the stages to exactly the last setting.
    rig.m->process(buffer);
    const unsigned int k = rig.m->knobIndexSignal.Value();
    for (const ChannelProcessor* c : {&rig.m->holder.channel0, &rig.m->holder.channel1}) {
        const auto& stage = c->clippingStage();
        EXPECT_EQ(stage.knobIndex(), k);
        // A knob set rebuilt from k is compared exactly with the one the stage holds, so a torn or
        // stale set would differ.
        const auto fresh = stage.makeKnobSet(k);
        EXPECT_EQ(stage.knobSet().A, fresh.A);
        EXPECT_EQ(stage.knobSet().D, fresh.D);
        EXPECT_EQ(stage.knobSet().K, fresh.K);
    }
    std::printf("blocks %ld, turns %ld, knob sets applied %llu\n", blocks, turns.load(),
                static_cast<unsigned long long>(counters.knobSetsApplied));
}
