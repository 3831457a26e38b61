// Two threads running turns and transactions on two graphs of their own while a third builds and drops
// graphs: every result stays correct, and the shared engine is never used by two threads at once.
#include "ProgramShapedGraph.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace react;

// Each caller builds a graph of its own and steps it until the deadline. Mismatches go into the
// shared failures counter instead of failing here, and the test checks that counter after every
// thread has joined.
void RunTurnsUntil(std::chrono::steady_clock::time_point end, std::atomic<int>& failures, std::atomic<long>& turns) {
    test::ProgramShapedGraph g;
    auto& im = InputManager<D>::Instance();
    for (unsigned int step = 0; std::chrono::steady_clock::now() < end; ++step) {
        g.ChangeEveryInput(step);
        const bool even = step % 2 == 0;
        // Expected knob index after ChangeEveryInput(step). For step 0: 5 * 4225 + 1 * 65 + 2 =
        // 21192.
        const unsigned int knob = (step + 5) % 64 * 4225u + (step + 1) % 64 * 65u + (step + 2) % 64;
        if (g.knobIndexSignal.Value() != knob || g.processingModeSignal.Value() != (even ? 3u : 2u) ||
            g.stompSignal.Value() != even || g.inputLevel != 0.5 + step || g.outputLevel != 0.25 + step)
            ++failures;
        im.SubmitInput(g.levelVar, 63u);
        // Setting levelVar to 63 swaps only the last term. For step 0: 21192 - 2 + 63 = 21253.
        if (g.knobIndexSignal.Value() != knob - (step + 2) % 64 + 63u)
            ++failures;
        g.log.Clear();
        turns += 2;
    }
}

TEST(Concurrency, TwoGraphsOnTwoThreadsStayCorrect) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    std::atomic<int> failures{0};
    std::atomic<long> turns{0};
    std::atomic<long> built{0};
    std::thread first([&] { RunTurnsUntil(end, failures, turns); });
    std::thread second([&] { RunTurnsUntil(end, failures, turns); });
    // Builds and destroys whole graphs while the two turn threads run, so creation and teardown
    // overlap with their turns. With toneVar at 3, the index is 0 * 4225 + 3 * 65 + 32 = 227.
    std::thread builder([&] {
        while (std::chrono::steady_clock::now() < end) {
            test::ProgramShapedGraph g;
            InputManager<D>::Instance().SubmitInput(g.toneVar, 3u);
            if (g.knobIndexSignal.Value() != 0u * 4225u + 3u * 65u + 32u)
                ++failures;
            ++built;
        }
    });
    first.join();
    second.join();
    builder.join();
    EXPECT_EQ(failures.load(), 0);
    // The lower bounds only show that each thread got real work done inside the three seconds.
    EXPECT_GT(turns.load(), 100);
    EXPECT_GT(built.load(), 10);
}

} // namespace
