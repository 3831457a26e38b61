/*
 * Samples every thread of this process from /proc/self/task and prints what each cost between two
 * samples. SnapshotThreads reads each thread's stat and status files into a ThreadCost.
 * PrintThreadCosts subtracts an earlier snapshot from a later one, so the earlier one must be
 * taken first.
 */
#include "ThreadCosts.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace bh::tools {

namespace {

std::string read(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

std::map<int, ThreadCost> SnapshotThreads()
{
    std::map<int, ThreadCost> threads;
    DIR* dir = opendir("/proc/self/task");
    if (dir == nullptr)
        return threads;
    // The "." and ".." entries give atoi 0 and fall to the tid check below.
    while (const dirent* e = readdir(dir)) {
        const int tid = std::atoi(e->d_name);
        if (tid <= 0)
            continue;
        const std::string base = "/proc/self/task/" + std::string(e->d_name);
        ThreadCost c;
        const std::string stat = read(base + "/stat");
        // The thread name may itself hold spaces or parentheses, so it is cut between the first
        // '(' and the last ')', and the fields are counted only after that last ')'.
        const auto open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos)
            continue; // the thread ended meanwhile
        c.name = stat.substr(open + 1, close - open - 1);
        // Skipping ") " makes the first token field 3. The loop stops once field 15 is read, so
        // utime is field 14 and stime field 15.
        std::istringstream fields(stat.substr(close + 2));
        std::string field;
        long long utime = 0, stime = 0;
        for (int i = 3; fields >> field; ++i) { // field 3 is the state
            if (i == 14)
                utime = std::stoll(field);
            else if (i == 15) {
                stime = std::stoll(field);
                break;
            }
        }
        c.ticks = utime + stime;
        std::istringstream status(read(base + "/status"));
        // rfind with position 0 is a prefix test; both switch counts are summed into one figure.
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                c.wakes += std::stoll(line.substr(line.find(':') + 1));
        threads[tid] = c;
    }
    closedir(dir);
    return threads;
}

void PrintThreadCosts(const std::map<int, ThreadCost>& before, const std::map<int, ThreadCost>& after,
                      double seconds)
{
    // Ticks divided by ticks a second give CPU seconds; dividing by wall seconds and scaling by
    // 100 gives percent of one core. For example, 50 ticks at 100 a second over 10 s is 5%.
    const double tick = double(sysconf(_SC_CLK_TCK));
    std::printf("%-8s %-16s %10s %12s\n", "thread", "name", "cpu %", "wakes/s");
    for (const auto& [tid, c] : after) {
        const auto b = before.find(tid);
        // A thread started after `before` was taken is measured from zero.
        const ThreadCost start = b != before.end() ? b->second : ThreadCost{};
        std::printf("%-8d %-16s %10.3f %12.1f\n", tid, c.name.c_str(),
                    100.0 * double(c.ticks - start.ticks) / tick / seconds, double(c.wakes - start.wakes) / seconds);
    }
}

} // namespace bh::tools
