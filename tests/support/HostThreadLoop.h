#pragma once
// A host's thread that calls into the plug-in again and again, for as long as the process runs.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace bh::test {

// Starts `step` looping on a thread of its own and returns once it has run a few times.
inline void LoopOnAHostThread(std::function<void()> step)
{
    auto runs = std::make_shared<std::atomic<int>>(0);
    std::thread([step = std::move(step), runs] {
        for (;;) {
            step();
            ++*runs;
        }
    }).detach();
    while (runs->load() < 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace bh::test
