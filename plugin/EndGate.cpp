#include "plugin/EndGate.h"

#include <pthread.h>

#include <thread>

namespace bh {

EndGate::Pass::Pass(EndGate& owner) noexcept : gate(&owner)
{
    if (gate->calls.fetch_add(1) & kClosed) {
        gate->calls.fetch_sub(1);
        gate = nullptr;
        return;
    }
    slot = gate->SlotOfThisThread(true);
    if (slot >= 0)
        ++gate->depths[size_t(slot)];
}

EndGate::Pass::~Pass()
{
    if (gate == nullptr)
        return;
    if (slot >= 0 && --gate->depths[size_t(slot)] == 0)
        gate->threads[size_t(slot)] = 0;
    gate->calls.fetch_sub(1);
}

int EndGate::SlotOfThisThread(bool claim) noexcept
{
    // Only a thread itself claims, fills and frees its slot, so no other thread can take it from under it.
    const unsigned long self = pthread_self();
    for (int i = 0; i < kThreadSlots; ++i)
        if (threads[size_t(i)].load() == self)
            return i;
    for (int i = 0; claim && i < kThreadSlots; ++i)
        if (unsigned long free = 0; threads[size_t(i)].compare_exchange_strong(free, self))
            return i;
    return -1;
}

bool EndGate::Close(std::chrono::milliseconds limit) noexcept
{
    calls.fetch_or(kClosed);
    const int slot = SlotOfThisThread(false);
    const int own = slot >= 0 ? depths[size_t(slot)].load() : 0;
    const auto until = std::chrono::steady_clock::now() + limit;
    // Polled: the calls pass without anything to be woken by, and this runs once, as the process ends.
    while ((calls.load() & ~kClosed) > own) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace bh
