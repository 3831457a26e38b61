#pragma once
// Lock-free hand-off from the configuring thread to the audio thread. KnobSetExchange is a triple
// buffer: the writer fills a private slot and publishes it with one atomic exchange; the reader takes
// the newest complete slot between two blocks. RampTargetPost carries a gain target and a sequence
// number in one 64-bit word, so a target never arrives without being whole.
#include <atomic>
#include <cstdint>
#include <cstring>

namespace bh {

// One writer and one reader at a time; neither ever waits for the other.
template <class T>
class KnobSetExchange {
public:
    // The writer's slot: fill it, then publish().
    T& writeSlot() { return slots[back]; }

    void publish() { back = middle.exchange(back | fresh, std::memory_order_acq_rel) & indexMask; }

    // The newest published slot not taken yet, or null. The slot stays valid until the next take.
    const T* take()
    {
        if ((middle.load(std::memory_order_relaxed) & fresh) == 0)
            return nullptr;
        front = middle.exchange(front, std::memory_order_acq_rel) & indexMask;
        return &slots[front];
    }

private:
    static constexpr unsigned int fresh = 4;
    static constexpr unsigned int indexMask = 3;

    T slots[3];
    std::atomic<unsigned int> middle{1};
    unsigned int back = 0;  // writer's own
    unsigned int front = 2; // reader's own
};

class RampTargetPost {
public:
    void post(float target)
    {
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
