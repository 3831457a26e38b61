// bh_idle: loads a VST 2 plug-in, resumes it at 44.1 kHz and lets it sit with nothing playing, then
// reports what each of the process's threads cost meanwhile: CPU time (as a share of one core) and how
// often it woke (context switches). Usage: bh_idle <plugin.so> [seconds, default 10]
#include "VstPlugin.h"

#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

struct ThreadCost {
    std::string name;
    long long ticks = 0; // user + system, in clock ticks
    long long wakes = 0; // voluntary + involuntary context switches
};

std::string read(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::map<int, ThreadCost> snapshot()
{
    std::map<int, ThreadCost> threads;
    DIR* dir = opendir("/proc/self/task");
    if (dir == nullptr)
        return threads;
    while (const dirent* e = readdir(dir)) {
        const int tid = std::atoi(e->d_name);
        if (tid <= 0)
            continue;
        const std::string base = "/proc/self/task/" + std::string(e->d_name);
        ThreadCost c;
        const std::string stat = read(base + "/stat");
        const auto open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos)
            continue;
        c.name = stat.substr(open + 1, close - open - 1);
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
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                c.wakes += std::stoll(line.substr(line.find(':') + 1));
        threads[tid] = c;
    }
    closedir(dir);
    return threads;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bh_idle <plugin.so> [seconds]\n");
        return 2;
    }
    const double seconds = argc > 2 ? std::atof(argv[2]) : 10.0;
    try {
        vsthost::VstLibrary library(argv[1]);
        vsthost::VstPlugin plugin(library);
        plugin.start(44100.0, 512);
        std::this_thread::sleep_for(std::chrono::seconds(1)); // start-up work settles
        const auto before = snapshot();
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        const auto after = snapshot();
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const double tick = double(sysconf(_SC_CLK_TCK));
        std::printf("%-8s %-16s %10s %12s\n", "thread", "name", "cpu %", "wakes/s");
        for (const auto& [tid, c] : after) {
            const auto b = before.find(tid);
            const ThreadCost start = b != before.end() ? b->second : ThreadCost{};
            std::printf("%-8d %-16s %10.3f %12.1f\n", tid, c.name.c_str(),
                        100.0 * double(c.ticks - start.ticks) / tick / elapsed, double(c.wakes - start.wakes) / elapsed);
        }
        plugin.stop();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bh_idle: %s\n", e.what());
        return 1;
    }
    return 0;
}
