#pragma once
// Counts heap allocations and pthread mutex locks made by the calling thread while a scope is open,
// so tests can prove that an audio path neither allocates nor locks.
#include <cstddef>

namespace bh::test {

class AllocationScope {
public:
    AllocationScope();
    ~AllocationScope();
    AllocationScope(const AllocationScope&) = delete;
    AllocationScope& operator=(const AllocationScope&) = delete;

    std::size_t allocations() const;
    std::size_t locks() const;
    // False in sanitizer builds, where locks() stays 0.
    static bool countsLocks();

private:
    std::size_t allocationsAtStart;
    std::size_t locksAtStart;
    bool wasArmed;
};

} // namespace bh::test
