// The gate between a host's calls and the end of the process: the end waits for the calls under way on other
// threads, and no call passes after it.
#include "plugin/EndGate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

using bh::EndGate;
using namespace std::chrono_literals;

TEST(EndGate, CallsPassUntilTheEndAndNoneAfter)
{
    EndGate gate;
    {
        const EndGate::Pass first(gate);
        const EndGate::Pass nested(gate);
        EXPECT_TRUE(first);
        EXPECT_TRUE(nested);
    }
    EXPECT_TRUE(gate.Close(0ms));
    const EndGate::Pass late(gate);
    EXPECT_FALSE(late);
    // A refused call leaves nothing behind for a second end to wait for.
    EXPECT_TRUE(gate.Close(0ms));
}

TEST(EndGate, TheEndWaitsForACallUnderWayOnAnotherThread)
{
    EndGate gate;
    std::promise<void> entered, leave;
    std::atomic<bool> left{false};
    std::thread host([&] {
        const EndGate::Pass call(gate);
        entered.set_value();
        leave.get_future().wait();
        left = true;
    });
    entered.get_future().wait();
    std::thread releaser([&] {
        std::this_thread::sleep_for(50ms);
        leave.set_value();
    });
    EXPECT_TRUE(gate.Close(10s));
    EXPECT_TRUE(left);
    host.join();
    releaser.join();
}

TEST(EndGate, TheEndGivesUpOnACallThatStaysAndTurnsLaterOnesAway)
{
    EndGate gate;
    std::promise<void> entered, leave;
    std::thread host([&] {
        const EndGate::Pass call(gate);
        entered.set_value();
        leave.get_future().wait();
    });
    entered.get_future().wait();
    EXPECT_FALSE(gate.Close(20ms));
    EXPECT_FALSE(EndGate::Pass(gate));
    leave.set_value();
    host.join();
}

// exit() inside a call: that call never returns, so the end on its thread does not wait for it.
TEST(EndGate, TheEndDoesNotWaitForItsOwnThreadsCall)
{
    EndGate gate;
    const EndGate::Pass call(gate);
    EXPECT_TRUE(gate.Close(5s));
}

// Threads that have made calls and left give their places back: an end on a later thread still knows its own call.
TEST(EndGate, AThreadsPlaceComesBackWhenItsCallsEnd)
{
    EndGate gate;
    // More threads at once than there are places.
    std::atomic<int> inside{0};
    std::vector<std::thread> callers;
    for (int i = 0; i < 40; ++i)
        callers.emplace_back([&] {
            const EndGate::Pass call(gate);
            ++inside;
            while (inside.load() < 40)
                std::this_thread::yield();
        });
    for (std::thread& caller : callers)
        caller.join();
    const EndGate::Pass call(gate);
    EXPECT_TRUE(gate.Close(2s));
}
