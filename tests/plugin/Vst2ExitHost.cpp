// vst2_exit_host <state>: a host process whose threads are still inside the built VST 2 plug-in when the host ends
// with exit(0), as a host failing, scanning or quitting in a hurry does. Any other status than 0, or a signal, is the
// plug-in's doing.
//   audio            a host thread runs processReplacing on an open, resumed instance in a loop
//   automation       a host thread sets parameters of such an instance in a loop
//   both             the two at once
//   instances        a host thread opens instances, resumes them, plays four blocks and closes them, back to back
//   instances-held   the same beside an open, resumed instance of the host's own
//   editor-idle      the host's UI thread shows the editor in its window and keeps idling it
//   editor-reopen    the UI thread closes and reopens the editor, idling it, again and again
//   scan             a host thread loads the library, probes an instance of it, plays a block, closes it and
//                    unloads the library, pass after pass, as an in-process scanner does
//   scan-two         two such threads
//   scan-held        one such thread beside the host's own loaded library and resumed instance
//   cleanup-unload   an exit-time cleanup of the host's, run after the plug-in's end, closes the host's resumed
//                    instance and unloads the library
#include "VstPlugin.h"
#include "support/HostThreadLoop.h"
#include "support/HostWindow.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kFrames = 64;
// The host's, for as long as the process runs (the instance is only held: stored all the same).
vsthost::VstLibrary* library = nullptr;
vsthost::VstPlugin* volatile ownInstance = nullptr;

// A tone block by block, in and out buffers of two channels each.
class Tone {
public:
    void Play(vsthost::VstPlugin& plugin)
    {
        for (int i = 0; i < kFrames; ++i, phase += 0.05f)
            buffers[0][size_t(i)] = buffers[1][size_t(i)] = 0.5f * std::sin(phase);
        float* in[] = {buffers[0].data(), buffers[1].data()};
        float* out[] = {buffers[2].data(), buffers[3].data()};
        plugin.process(in, out, kFrames);
    }

private:
    std::vector<std::vector<float>> buffers{4, std::vector<float>(kFrames)};
    float phase = 0.0f;
};

vsthost::VstPlugin* OpenResumed()
{
    auto* plugin = new vsthost::VstPlugin(*library);
    plugin->start(44100.0, kFrames);
    return plugin;
}

void LoopAudio(vsthost::VstPlugin* plugin)
{
    bh::test::LoopOnAHostThread([plugin, tone = std::make_shared<Tone>()] { tone->Play(*plugin); });
}

void LoopAutomation(vsthost::VstPlugin* plugin)
{
    bh::test::LoopOnAHostThread([plugin, step = 0]() mutable {
        // Drive and tone, then quality and mode now and then: the last two suspend processing.
        ++step;
        plugin->setParameter(3 + step % 2, float(step % 100) / 100.0f);
        if (step % 50 == 0)
            plugin->setParameter(6 + step / 50 % 2, float(step / 100 % 2));
    });
}

void LoopInstances()
{
    bh::test::LoopOnAHostThread([tone = std::make_shared<Tone>()] {
        // After the process's end the plug-in may decline new instances.
        vsthost::VstPlugin* plugin = nullptr;
        try {
            plugin = OpenResumed();
        } catch (const std::exception&) {
            return;
        }
        for (int block = 0; block < 4; ++block)
            tone->Play(*plugin);
        delete plugin;
    });
}

// One scanner's pass: everything a scanner reads of an instance, a block played, then the library unloaded.
void Scan(Tone& tone)
{
    vsthost::VstLibrary scanned(BH_PLUGIN_PATH);
    // After the process's end the plug-in may decline new instances.
    std::unique_ptr<vsthost::VstPlugin> plugin;
    try {
        plugin = std::make_unique<vsthost::VstPlugin>(scanned);
    } catch (const std::exception&) {
        return;
    }
    plugin->effectName();
    for (int i = 0; i < plugin->numParameters(); ++i) {
        plugin->parameterName(i);
        plugin->parameterDisplay(i);
    }
    plugin->start(44100.0, kFrames);
    tone.Play(*plugin);
    plugin->stop();
}

void LoopScans(int threads)
{
    for (int i = 0; i < threads; ++i)
        bh::test::LoopOnAHostThread([tone = std::make_shared<Tone>()] { Scan(*tone); });
}

// Registered before the library is loaded, so that it runs after the plug-in's end. On a thread of its own, whose
// stack goes with it: the leak checker reads every live thread's stack for pointers, and one left on the exiting
// thread's would keep an instance the plug-in dropped in view.
void CloseAndUnload()
{
    std::thread([] {
        delete ownInstance;
        delete library;
    }).join();
}

void LoopEditor(bool reopen)
{
    // The window stays for as long as the process runs, as a host's own does.
    auto* const window = new bh::test::HostWindow(400, 300);
    auto* const plugin = OpenResumed();
    bh::test::LoopOnAHostThread([window, plugin, reopen, open = false]() mutable {
        if (open && reopen) {
            plugin->dispatch(effEditClose);
            open = false;
        }
        if (!open)
            open = plugin->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(window->Id())) != 0;
        plugin->dispatch(effEditIdle);
    });
}

} // namespace

int main(int argc, char** argv)
{
    const std::string state = argc > 1 ? argv[1] : "";
    const std::set<std::string> states{"audio",         "automation", "both",     "instances", "instances-held",
                                       "editor-idle",   "editor-reopen", "scan", "scan-two", "scan-held",
                                       "cleanup-unload"};
    if (states.count(state) == 0) {
        std::fprintf(stderr, "vst2_exit_host: no such state\n");
        return 3;
    }
    if (state == "cleanup-unload")
        std::atexit(CloseAndUnload);
    // Left to the process's end, as a host that quits leaves them; a scanner alone holds none of its own.
    if (state != "scan" && state != "scan-two")
        library = new vsthost::VstLibrary(BH_PLUGIN_PATH);
    if (state == "audio" || state == "both" || state == "automation") {
        auto* const plugin = OpenResumed();
        if (state != "automation")
            LoopAudio(plugin);
        if (state != "audio")
            LoopAutomation(plugin);
    } else if (state == "instances" || state == "instances-held") {
        if (state == "instances-held")
            ownInstance = OpenResumed();
        LoopInstances();
    } else if (state == "scan" || state == "scan-two") {
        LoopScans(state == "scan" ? 1 : 2);
    } else if (state == "scan-held") {
        ownInstance = OpenResumed();
        LoopScans(1);
    } else if (state == "cleanup-unload") {
        ownInstance = OpenResumed();
    } else {
        LoopEditor(state == "editor-reopen");
    }
    std::exit(0);
}
