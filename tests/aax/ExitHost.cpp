// aax_exit_host <state> [status] [delay]: a host process that reaches one state with the deliverable and ends with
// exit(status) (0 by default) without releasing anything, as a host quitting, failing or scanning does. Any other
// status, or a signal, is the module's doing; states it could not reach end with status 3, and a process started
// during the exit (the module touching what it never started) ends it with status 8.
//   effect          an initialised effect, no GUI object
//   gui             and an initialised GUI object, no view
//   view            and the editor shown in a host window
//   in-report       the editor shown; exit() inside the mouse-down report, on the module's message thread
//   role-held       a host thread showing the editor, held inside the view container's first call, while another
//                   thread exits
//   cleanup-effect, cleanup-gui, cleanup-view
//                   as effect, gui and view, and a cleanup the host registered before it loaded the module releases
//                   every object, after the module's statics have gone
//   busy-gui        the editor shown; a host thread assigns the view container off and on back to back while the
//                   main thread exits, and on through the exit. Its first call after exit() stays in the host for a
//                   while, so that the end asks for the role meanwhile: the end must get the next turn, before any
//                   further call of that thread, and must not wait a second (status 6 otherwise)
//   audio           an effect whose process callback a host thread runs in a loop
//   automation      the editor shown; a host thread applies parameter values in a loop
//   creation        a host thread creates, initialises and releases effects in a loop
//   creation-alone  the same once the host has released its own effect, so that at times none lives
//   unload          a host thread tidies up as the main thread exits, `delay` microseconds into the exit: it
//                   releases the host's effect, asks whether the module may unload, shuts it down and unloads it
//   no-counter      every event counter the process asks for fails, as out of descriptors: the module still
//                   registers, shows its editor, releases and unloads
//   released        everything released in order and the module unloaded: then no thread of the module may be left
//                   (status 4); loaded again, the module makes an effect that plays as the first did (status 5
//                   otherwise), and goes as cleanly
#include "PluginHost.h"
#include "ViewContainer.h"
#include "support/Energy.h"
#include "support/HostThreadLoop.h"
#include "support/HostWindow.h"
#include "support/ProcessThreads.h"

#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace simhost;

namespace {

// A point on the drive knob, from the editor's layout.
constexpr int kDriveX = 237, kDriveY = 111;
// The module's end waits this long for a host thread stuck in a call; one merely busy must not make it wait so.
constexpr auto kStuckWait = std::chrono::seconds(1);
// Long enough for the exit to reach the module's end while a host thread's call stays in the host.
constexpr auto kEndAsks = std::chrono::milliseconds(250);

std::atomic<bool> failEventCounters{false};

int Unreached(const char* what)
{
    std::fprintf(stderr, "aax_exit_host: %s\n", what);
    return 3;
}

using bh::test::ProcessThreads;

// The host's exit-time cleanup, registered before the module is loaded, so that it runs after the module's statics
// have gone: it checks that nothing forked during the exit, for busy-gui how long the end took, and releases the
// objects it is given.
struct Cleanup {
    EffectParameters* effect = nullptr;
    AAX_IACFEffectGUI* gui = nullptr;
    bool timed = false;
    std::atomic<bool> heldThroughTheEnd{false};
    std::atomic<int> turnsAfterTheEnd{0};
    std::atomic<bool> exiting{false};
    std::atomic<int> forksDuringExit{0};
    std::chrono::steady_clock::time_point exitCalled;
};
Cleanup cleanup;

void RunCleanup()
{
    if (cleanup.forksDuringExit > 0) {
        std::fprintf(stderr, "aax_exit_host: a process was started during the exit\n");
        _exit(8);
    }
    if (cleanup.timed) {
        const auto took = std::chrono::steady_clock::now() - cleanup.exitCalled;
        const double ms = std::chrono::duration<double, std::milli>(took).count();
        std::fprintf(stderr, "aax_exit_host: the end took %.1f ms\n", ms);
        if (cleanup.turnsAfterTheEnd > 0)
            std::fprintf(stderr, "aax_exit_host: the busy thread had %d more turns\n", cleanup.turnsAfterTheEnd.load());
        if (took >= kStuckWait || cleanup.turnsAfterTheEnd > 0)
            _exit(6);
    }
    if (cleanup.gui != nullptr) {
        cleanup.gui->AssignViewContainer(nullptr);
        cleanup.gui->UninitializeGUI();
        cleanup.gui->Release();
    }
    if (cleanup.effect != nullptr) {
        cleanup.effect->Uninitialize();
        cleanup.effect->Release();
    }
}

// The next block of a tone on both inputs, run through the process callback: the model runs rather than resting
// on silence.
void PlayToneBlock(ContextBlock& block, ProcessProc callback, float& phase)
{
    for (size_t i = 0; i < block.in[0].size(); ++i, phase += 0.05f)
        block.in[0][i] = block.in[1][i] = 0.5f * std::sin(phase);
    block.Run(callback);
}

// A tone through a fresh effect, block by block: the left output.
std::vector<float> Play(EffectParameters& effect, ProcessProc callback)
{
    ContextBlock block(effect, 2, 2, 64);
    std::vector<float> out;
    float phase = 0.0f;
    for (int b = 0; b < 16; ++b) {
        PlayToneBlock(block, callback, phase);
        out.insert(out.end(), block.out[0].begin(), block.out[0].end());
    }
    return out;
}

int ReloadFault(const char* what)
{
    std::fprintf(stderr, "aax_exit_host: after a reload, %s\n", what);
    return 5;
}

// After an orderly unload: the module loaded again gives an effect that plays what the first played, and its
// release and unload leave no thread of the module either.
int PlayAfterAReload(const std::vector<float>& playedBefore, int threadsBefore)
{
    {
        Host host;
        LoadedModule module(BH_AAX_DELIVERABLE);
        Registration registration;
        try {
            registration = Register(module, host);
        } catch (const std::exception& e) {
            return ReloadFault(e.what());
        }
        InstanceHost instance(host, 44100.0, AAXHost::StemStereo, AAXHost::StemStereo);
        auto* effect = reinterpret_cast<EffectParameters*>(registration.createEffect());
        if (effect == nullptr)
            return ReloadFault("no effect was made");
        effect->AddRef();
        if (effect->Initialize(instance.Unknown()) != 0)
            return ReloadFault("the effect did not initialise");
        const std::vector<float> played = Play(*effect, registration.callbacks.front());
        effect->Uninitialize();
        effect->Release();
        if (played != playedBefore || bh::test::Energy(played) < 1e-3)
            return ReloadFault("the effect played otherwise");
    }
    if (const int threads = ProcessThreads(); threads != threadsBefore) {
        std::fprintf(stderr, "aax_exit_host: %d threads after the second unload, %d before the first load\n", threads,
                     threadsBefore);
        return 4;
    }
    return 0;
}

} // namespace

// Every event counter of the process, the module's among them, fails in the no-counter state.
extern "C" int eventfd(unsigned int count, int flags)
{
    if (failEventCounters) {
        errno = EMFILE;
        return -1;
    }
    using Real = int (*)(unsigned int, int);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "eventfd"));
    return real(count, flags);
}

int main(int argc, char** argv)
{
    const std::string state = argc > 1 ? argv[1] : "";
    const int status = argc > 2 ? std::atoi(argv[2]) : 0;
    const auto quit = [status] {
        cleanup.exitCalled = std::chrono::steady_clock::now();
        cleanup.exiting = true;
        std::exit(status);
    };
    const bool cleansUp = state.rfind("cleanup-", 0) == 0;
    const std::string reach = cleansUp ? state.substr(8) : state;
    std::atexit(RunCleanup);
    pthread_atfork([] { cleanup.forksDuringExit += cleanup.exiting ? 1 : 0; }, nullptr, nullptr);
    failEventCounters = state == "no-counter";

    std::thread([] {}).join(); // a sanitizer's helper thread starts with the process's first thread
    const int threadsBefore = ProcessThreads();
    Host host;
    std::optional<LoadedModule> module(std::in_place, BH_AAX_DELIVERABLE);
    const Registration registration = Register(*module, host);
    InstanceHost instance(host, 44100.0, AAXHost::StemStereo, AAXHost::StemStereo);
    auto* effect = reinterpret_cast<EffectParameters*>(registration.createEffect());
    effect->AddRef();
    if (effect->Initialize(instance.Unknown()) != 0)
        return Unreached("the effect did not initialise");
    if (cleansUp)
        cleanup.effect = effect;
    if (reach == "effect")
        quit();
    if (state == "unload") {
        const auto delay = std::chrono::microseconds(argc > 3 ? std::atoi(argv[3]) : 0);
        std::thread([effect, &module, delay] {
            while (!cleanup.exiting)
                std::this_thread::yield();
            std::this_thread::sleep_for(delay);
            effect->Uninitialize();
            effect->Release();
            if (module->CanUnloadNow(nullptr) == 0) {
                module->Shutdown(nullptr);
                module.reset();
            }
        }).detach();
        quit();
    }
    if (state == "audio") {
        auto block = std::make_shared<ContextBlock>(*effect, 2, 2, 64);
        const ProcessProc callback = registration.callbacks.front();
        bh::test::LoopOnAHostThread(
            [block, callback, phase = 0.0f]() mutable { PlayToneBlock(*block, callback, phase); });
        quit();
    }
    if (state == "creation" || state == "creation-alone") {
        if (state == "creation-alone") {
            effect->Uninitialize();
            effect->Release();
        }
        const auto create = registration.createEffect;
        IACFUnknown* const host = instance.Unknown();
        bh::test::LoopOnAHostThread([create, host] {
            if (auto* made = reinterpret_cast<EffectParameters*>(create())) {
                made->AddRef();
                made->Initialize(host);
                made->Release();
            }
        });
        quit();
    }

    instance.unknown.AnswerWithPlugin(kEffectParametersId, reinterpret_cast<IACFUnknown*>(effect));
    auto* gui = reinterpret_cast<AAX_IACFEffectGUI*>(registration.createGUI());
    gui->AddRef();
    if (gui->InitializeGUI(instance.Unknown()) != 0)
        return Unreached("the GUI object did not initialise");
    if (cleansUp)
        cleanup.gui = gui;
    if (reach == "gui")
        quit();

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
        quit();
    }
    if (gui->AssignViewContainer(container.Unknown()) != 0 || !bh::test::PaintedWithin(window, std::chrono::seconds(20)))
        return Unreached("the editor did not show");
    if (reach == "view")
        quit();

    if (state == "busy-gui") {
        cleanup.timed = true;
        container.calls.onOperation = [](int) {
            if (cleanup.exiting && !cleanup.heldThroughTheEnd) {
                std::this_thread::sleep_for(kEndAsks);
                cleanup.heldThroughTheEnd = true;
            }
        };
        IACFUnknown* const shown = container.Unknown();
        bh::test::LoopOnAHostThread([gui, shown] {
            const bool afterTheEnd = cleanup.heldThroughTheEnd;
            const bool took = gui->AssignViewContainer(nullptr) == 0;
            cleanup.turnsAfterTheEnd += afterTheEnd && took ? 1 : 0;
            gui->AssignViewContainer(shown);
        });
        quit();
    }
    if (state == "automation") {
        bh::test::LoopOnAHostThread([effect, value = 0.0]() mutable {
            value = value < 1.0 ? value + 0.01 : 0.0;
            effect->ApplyParameterNormalized("stomp1_tone", value);
        });
        quit();
    }

    if (state == "in-report") {
        container.calls.onOperation = [&quit](int slot) {
            if (slot == 7)
                quit();
        };
        window.Press(kDriveX, kDriveY);
        for (int i = 0; i < 1000; ++i) { // 20 s, waking the plug-in's window as a live display's traffic would
            window.Wake();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return Unreached("no mouse-down report");
    }

    if (state == "released" || state == "no-counter") {
        const std::vector<float> played = Play(*effect, registration.callbacks.front());
        gui->AssignViewContainer(nullptr);
        gui->UninitializeGUI();
        gui->Release();
        effect->Uninitialize();
        effect->Release();
        module.reset();
        if (ProcessThreads() != threadsBefore) {
            std::fprintf(stderr, "aax_exit_host: %d threads after the unload, %d before the load\n", ProcessThreads(),
                         threadsBefore);
            return 4;
        }
        if (state == "released") {
            if (const int end = PlayAfterAReload(played, threadsBefore); end != 0)
                return end;
        }
        quit();
    }
    return Unreached("no such state");
}
