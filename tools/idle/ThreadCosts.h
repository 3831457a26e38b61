#pragma once
// What each thread of this process has cost so far, read from /proc: CPU time and how often it woke.
#include <map>
#include <string>

namespace bh::tools {

struct ThreadCost {
    std::string name;
    long long ticks = 0; // user + system, in clock ticks
    long long wakes = 0; // voluntary + involuntary context switches
};

// Every thread of the process now, by its thread id.
std::map<int, ThreadCost> SnapshotThreads();

// One line per thread alive at `after`: its share of one core and its wakes a second over `seconds`.
void PrintThreadCosts(const std::map<int, ThreadCost>& before, const std::map<int, ThreadCost>& after,
                      double seconds);

} // namespace bh::tools
