// Replaces the global allocation functions and interposes pthread_mutex_lock for the test executable.
#include "AllocationCounter.h"

#include <cstdlib>
#include <dlfcn.h>
#include <new>
#include <pthread.h>

namespace {
// All three are thread_local, so allocations and locks on other threads never count toward a scope
// opened on this one.
thread_local bool armed = false;
thread_local std::size_t allocationCount = 0;
thread_local std::size_t lockCount = 0;

// Counts before allocating, so a failed allocation still counts. Size 0 becomes 1 because malloc
// may return null for 0, which would otherwise throw bad_alloc.
void* allocate(std::size_t size, std::size_t alignment = 0) {
    if (armed)
        ++allocationCount;
    if (size == 0)
        size = 1;
    void* p = nullptr;
    // Only over-aligned requests use posix_memalign, because malloc already meets
    // alignof(std::max_align_t).
    if (alignment > alignof(std::max_align_t)) {
        if (posix_memalign(&p, alignment, size) != 0)
            p = nullptr;
    } else {
        p = std::malloc(size);
    }
    if (!p)
        throw std::bad_alloc();
    return p;
}
} // namespace

// Each throwing form goes through allocate; the nothrow forms below turn its bad_alloc into
// nullptr.
void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) { return allocate(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return allocate(n, static_cast<std::size_t>(a)); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try { return allocate(n); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try { return allocate(n); } catch (...) { return nullptr; }
}
// Every delete form calls free, which releases memory from both malloc and posix_memalign, so the
// sized and aligned overloads need no separate handling.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

// The sanitizers interpose the lock themselves; under them no lock is counted.
#if !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
#define BH_COUNTS_LOCKS 1
extern "C" int pthread_mutex_lock(pthread_mutex_t* m) {
    using Fn = int (*)(pthread_mutex_t*);
    // Resolves the next definition of the symbol once, on the first call, and forwards every lock
    // to it after counting.
    static Fn next = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
    if (armed)
        ++lockCount;
    return next(m);
}
#endif

namespace bh::test {

// Snapshots both counters and the previous arming, so a nested scope sees only its own span and
// the outer scope stays armed when the inner one ends.
AllocationScope::AllocationScope()
    : allocationsAtStart(allocationCount), locksAtStart(lockCount), wasArmed(armed) {
    armed = true;
}

AllocationScope::~AllocationScope() { armed = wasArmed; }

// Counts everything since construction, including what happened inside any nested scope.
std::size_t AllocationScope::allocations() const { return allocationCount - allocationsAtStart; }
std::size_t AllocationScope::locks() const { return lockCount - locksAtStart; }

bool AllocationScope::countsLocks() {
#ifdef BH_COUNTS_LOCKS
    return true;
#else
    return false;
#endif
}

} // namespace bh::test
