// bh_idle: holds a plug-in as a host does with nothing playing, then reports what each of the process's threads
// cost meanwhile: CPU time (as a share of one core) and how often it woke (context switches).
//   bh_idle <plugin.so> [seconds]                   a VST 2 plug-in, resumed at 44.1 kHz
//   bh_idle --aax [--editor] <module.so> [seconds]  an AAX module: one initialised effect through the simulated
//                                                   host, its editor shown in a host window with --editor
// Seconds default to 10.
#include "AaxSession.h"
#include "ThreadCosts.h"
#include "VstPlugin.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace {

// A VST 2 plug-in opened and resumed.
class VstSession {
public:
    explicit VstSession(const std::string& path) : library(path), plugin(library) { plugin.start(44100.0, 512); }
    ~VstSession() { plugin.stop(); }

private:
    vsthost::VstLibrary library;
    vsthost::VstPlugin plugin;
};

int usage()
{
    std::fprintf(stderr, "usage: bh_idle <plugin.so> [seconds]\n       bh_idle --aax [--editor] <module.so> [seconds]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    bool aax = false, editor = false;
    int arg = 1;
    for (; arg < argc && argv[arg][0] == '-' && argv[arg][1] == '-'; ++arg) {
        const std::string flag = argv[arg];
        if (flag == "--aax")
            aax = true;
        else if (flag == "--editor")
            editor = true;
        else
            return usage();
    }
    if (arg >= argc || (editor && !aax))
        return usage();
    const std::string path = argv[arg];
    const double seconds = arg + 1 < argc ? std::atof(argv[arg + 1]) : 10.0;
    try {
        std::shared_ptr<void> session;
        if (aax)
            session = std::make_shared<bh::tools::AaxSession>(path, editor);
        else
            session = std::make_shared<VstSession>(path);
        std::this_thread::sleep_for(std::chrono::seconds(1)); // start-up work settles
        const auto before = bh::tools::SnapshotThreads();
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        const auto after = bh::tools::SnapshotThreads();
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        bh::tools::PrintThreadCosts(before, after, elapsed);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bh_idle: %s\n", e.what());
        return 1;
    }
    return 0;
}
