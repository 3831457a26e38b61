#include "plugin/Vst2ProcessEnd.h"

#include "plugin/FrameworkThreads.h"

// The wrapper's message thread is a framework class that names the X window system, which its header declares
// only on request.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>

#include <atomic>
#include <new>

// Every static of this library is registered for its destruction through here (the link wraps the C++ runtime's
// registration), so that the end can be registered again after each one made from the first host call on: exit()
// and the unload run them in reverse, so the end comes before any of them goes, whichever thread made it and when.
extern "C" void* __dso_handle __attribute__((visibility("hidden")));
extern "C" int __real___cxa_atexit(void (*destroy)(void*), void* object, void* dso);
extern "C" int __wrap___cxa_atexit(void (*destroy)(void*), void* object, void* dso);

namespace bh::Vst2ProcessEnd {

namespace {

// Trivially destroyed and made before the library runs any code: none of these ever goes.
EndGate gate;
std::atomic<bool> armed{false}, ended{false};
std::atomic<int> liveInstances{0};
std::atomic<bool> editorsOpened{false};

// The instances closed after the end began, one node each, never freed: the host has let go of them, and here
// they stay reachable to the process's end, as they were through the host.
struct Kept {
    const void* instance;
    Kept* next;
};
std::atomic<Kept*> kept{nullptr};

void End(void*)
{
    if (ended.exchange(true))
        return;
    // A host thread that stays inside a call: nothing of the framework can be touched under it.
    if (!gate.Close(kHostCallWait))
        return;
    // No instance: the last close shut the framework down, and none can start it again.
    if (liveInstances.load() == 0 || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;
    // The wrapper's message thread, which every instance shares.
    const juce::SharedResourcePointer<juce::MessageThread> messageThread;
    messageThread->signalThreadShouldExit();
    if (!messageThread->waitForThreadToExit(int(kHostCallWait.count())))
        return;
    StopFrameworkThreads(editorsOpened.load());
}

void RegisterEnd()
{
    __real___cxa_atexit(&End, nullptr, &__dso_handle);
}

} // namespace

EndGate::Pass EnterCall() noexcept
{
    if (!armed.load() && !armed.exchange(true))
        RegisterEnd();
    return EndGate::Pass(gate);
}

void InstanceMade()
{
    ++liveInstances;
}

void InstanceClosed()
{
    --liveInstances;
}

void EditorOpened()
{
    editorsOpened = true;
}

void KeepToTheEnd(const void* instance)
{
    auto* const node = new (std::nothrow) Kept{instance, kept.load()};
    if (node == nullptr)
        return;
    while (!kept.compare_exchange_weak(node->next, node)) {
    }
}

} // namespace bh::Vst2ProcessEnd

extern "C" int __wrap___cxa_atexit(void (*destroy)(void*), void* object, void* dso)
{
    const int result = __real___cxa_atexit(destroy, object, dso);
    if (bh::Vst2ProcessEnd::armed.load())
        bh::Vst2ProcessEnd::RegisterEnd();
    return result;
}
