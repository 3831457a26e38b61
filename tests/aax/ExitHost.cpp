// aax_exit_host <state>: a host process that reaches one state with the deliverable and ends with exit(0) without
// releasing anything, as a host quitting, failing or scanning does. Any other status than 0, or a signal, is the
// module's doing; states it could not reach end with status 3.
//   effect      an initialised effect, no GUI object
//   gui         and an initialised GUI object, no view
//   view        and the editor shown in a host window
//   in-report   the editor shown; exit() inside the mouse-down report, on the module's message thread
//   role-held   a host thread showing the editor, held inside the view container's first call, while another
//               thread exits
//   released    everything released in order and the module unloaded: then no thread of the module may be left
#include "PluginHost.h"
#include "ViewContainer.h"
#include "support/HostWindow.h"

#include <dirent.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

using namespace simhost;

namespace {

// A point on the drive knob, from the editor's layout.
constexpr int kDriveX = 237, kDriveY = 111;

int Unreached(const char* what)
{
    std::fprintf(stderr, "aax_exit_host: %s\n", what);
    return 3;
}

int Threads()
{
    int count = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (const dirent* e = readdir(dir))
            count += e->d_name[0] != '.';
        closedir(dir);
    }
    return count;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string state = argc > 1 ? argv[1] : "";
    std::thread([] {}).join();  // a sanitizer's helper thread starts with the process's first thread
    const int threadsBefore = Threads();
    Host host;
    std::optional<LoadedModule> module(std::in_place, BH_AAX_DELIVERABLE);
    const Registration registration = Register(*module, host);
    InstanceHost instance(host, 44100.0, AAXHost::StemStereo, AAXHost::StemStereo);
    auto* effect = reinterpret_cast<EffectParameters*>(registration.createEffect());
    effect->AddRef();
    if (effect->Initialize(instance.Unknown()) != 0)
        return Unreached("the effect did not initialise");
    if (state == "effect")
        std::exit(0);

    instance.unknown.AnswerWithPlugin(kEffectParametersId, reinterpret_cast<IACFUnknown*>(effect));
    auto* gui = reinterpret_cast<AAX_IACFEffectGUI*>(registration.createGUI());
    gui->AddRef();
    if (gui->InitializeGUI(instance.Unknown()) != 0)
        return Unreached("the GUI object did not initialise");
    if (state == "gui")
        std::exit(0);

    bh::test::HostWindow window(370, 476);
    if (!window.Open())
        return Unreached("no X display");
    Container container(host, window);
    if (state == "role-held") {
        std::mutex mutex;
        std::condition_variable held;
        bool inside = false;
        container.calls.onOperation = [&](int) {
            {
                const std::lock_guard<std::mutex> lock(mutex);
                inside = true;
            }
            held.notify_one();
            for (;;)
                std::this_thread::sleep_for(std::chrono::seconds(1));
        };
        std::thread([&] { gui->AssignViewContainer(container.Unknown()); }).detach();
        std::unique_lock<std::mutex> lock(mutex);
        if (!held.wait_for(lock, std::chrono::seconds(20), [&] { return inside; }))
            return Unreached("the module never called the view container");
        std::exit(0);
    }
    if (gui->AssignViewContainer(container.Unknown()) != 0 || !bh::test::PaintedWithin(window, std::chrono::seconds(20)))
        return Unreached("the editor did not show");
    if (state == "view")
        std::exit(0);

    if (state == "in-report") {
        container.calls.onOperation = [](int slot) {
            if (slot == 7)
                std::exit(0);
        };
        window.Press(kDriveX, kDriveY);
        for (int i = 0; i < 1000; ++i) { // 20 s, waking the plug-in's window as a live display's traffic would
            window.Wake();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return Unreached("no mouse-down report");
    }

    if (state == "released") {
        gui->AssignViewContainer(nullptr);
        gui->UninitializeGUI();
        gui->Release();
        effect->Uninitialize();
        effect->Release();
        module.reset();
        if (Threads() != threadsBefore) {
            std::fprintf(stderr, "aax_exit_host: %d threads after the unload, %d before the load\n", Threads(),
                         threadsBefore);
            return 4;
        }
        std::exit(0);
    }
    return Unreached("no such state");
}
