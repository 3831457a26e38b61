/*
 * Lock records the calling thread as owner only after taking the std::mutex; Unlock clears that
 * record before unlocking, so another thread never finds a stale owner id.
 */
#include "AAX_CRecursiveMutex.h"

bool AAX_CRecursiveMutex::Lock()
{
    const auto self = std::this_thread::get_id();
    if (ownerThreadID.load(std::memory_order_relaxed) == self)
        return false;
    handle.lock();
    ownerThreadID.store(self, std::memory_order_relaxed);
    return true;
}

void AAX_CRecursiveMutex::Unlock()
{
    if (ownerThreadID.load(std::memory_order_relaxed) != std::this_thread::get_id())
        return;
    ownerThreadID.store(std::thread::id(), std::memory_order_relaxed);
    handle.unlock();
}
