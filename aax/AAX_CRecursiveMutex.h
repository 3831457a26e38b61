#pragma once
// The packet dispatcher's lock: a thread that already holds it passes a nested guard without waiting
// and without releasing, so a packet handler may call back into the dispatcher.
#include <atomic>
#include <mutex>
#include <thread>

class AAX_CRecursiveMutex {
public:
    AAX_CRecursiveMutex() = default;
    AAX_CRecursiveMutex(const AAX_CRecursiveMutex&) = delete;
    AAX_CRecursiveMutex& operator=(const AAX_CRecursiveMutex&) = delete;

    // false, at once, when the calling thread holds the mutex already; else waits, takes it, true.
    bool Lock();
    // Releases the mutex when the calling thread holds it; otherwise does nothing.
    void Unlock();

private:
    // A thread only ever finds its own id here while it holds the mutex, so the relaxed comparison
    // against itself is exact; other threads' writes can only make it unequal.
    std::atomic<std::thread::id> ownerThreadID{};
    std::mutex handle;
};

class AAX_CRecursiveMutexGuard {
public:
    explicit AAX_CRecursiveMutexGuard(AAX_CRecursiveMutex* m) : mutex(m), locked(m != nullptr && m->Lock()) {}
    ~AAX_CRecursiveMutexGuard()
    {
        if (locked)
            mutex->Unlock();
    }
    // Whether this guard took the mutex (and will release it): false without a mutex or when nested.
    bool Locked() const { return locked; }
    AAX_CRecursiveMutexGuard(const AAX_CRecursiveMutexGuard&) = delete;
    AAX_CRecursiveMutexGuard& operator=(const AAX_CRecursiveMutexGuard&) = delete;

private:
    AAX_CRecursiveMutex* mutex;
    bool locked;
};
