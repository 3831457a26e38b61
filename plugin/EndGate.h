#pragma once
// Host calls that may start or stop instances, editors or the framework, and the end of a process, which must not
// overlap them: the end waits for the calls under way and turns away every call after it. A call passes without a
// lock, a wait or an allocation, so a host may make one on any thread, its audio thread included.
#include <array>
#include <atomic>
#include <chrono>

namespace bh {

class EndGate {
public:
    // A call's turn, for as long as the pass lives; false once the end has begun: the call then answers at once.
    class Pass {
    public:
        explicit Pass(EndGate& gate) noexcept;
        ~Pass();
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
        explicit operator bool() const noexcept { return gate != nullptr; }

    private:
        EndGate* gate;
        int slot = -1;
    };

    // The end: turns every later call away and waits up to `limit` for the calls under way on other threads (the
    // ending thread's own, exit() called inside one, never return). False when one has not left by then: a host
    // thread that stays inside one of its own callbacks.
    bool Close(std::chrono::milliseconds limit) noexcept;

private:
    static constexpr int kClosed = 1 << 30;
    // Threads with calls under way, so that an end can tell its own thread's (no thread-local storage: a library
    // loaded at run time gets that from the loader, allocated on each thread's first touch). A thread finding no
    // free slot goes unrecorded, and an end on it waits in vain for its calls, up to the limit.
    static constexpr int kThreadSlots = 16;

    int SlotOfThisThread(bool claim) noexcept;

    std::atomic<int> calls{0}; // calls under way, plus kClosed once the end has begun
    std::array<std::atomic<unsigned long>, kThreadSlots> threads{}; // the thread's id, 0 while free
    std::array<std::atomic<int>, kThreadSlots> depths{};            // its calls under way
};

} // namespace bh
