#pragma once
// Triple buffer from the configuring thread to the audio thread: the writer fills a private slot and
// publishes it with one atomic exchange; the reader takes the newest complete slot between two blocks.
// Neither side ever waits for the other.
#include <atomic>

namespace bh {

// One writer and one reader at a time.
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

} // namespace bh
