#pragma once
// A gain target posted by the configuring thread and taken by the audio thread: the target and a
// sequence number travel in one 64-bit word, so a target never arrives half written.
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace bh {

class RampTargetPost {
public:
    // A NaN is no target (the ramp ignores it), so it must not displace one posted before it.
    void post(float target)
    {
        if (std::isnan(target))
            return;
        std::uint32_t bits;
        std::memcpy(&bits, &target, sizeof bits);
        const std::uint64_t sequence = (word.load(std::memory_order_relaxed) >> 32) + 1;
        word.store((sequence << 32) | bits, std::memory_order_release);
    }

    // True, with the newest target, when one was posted since the last take.
    bool take(float& target)
    {
        const std::uint64_t w = word.load(std::memory_order_acquire);
        const std::uint32_t sequence = std::uint32_t(w >> 32);
        if (sequence == taken)
            return false;
        taken = sequence;
        const std::uint32_t bits = std::uint32_t(w);
        std::memcpy(&target, &bits, sizeof target);
        return true;
    }

private:
    std::atomic<std::uint64_t> word{0};
    std::uint32_t taken = 0; // reader's own
};

} // namespace bh
