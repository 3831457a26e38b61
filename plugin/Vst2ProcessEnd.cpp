#include "plugin/Vst2ProcessEnd.h"

#include "plugin/FrameworkThreads.h"

// The wrapper's message thread is a framework class that names the X window system, which its header declares
// only on request.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>

#include <atomic>

namespace bh::Vst2ProcessEnd {

namespace {

std::atomic<int> liveInstances{0};
std::atomic<bool> editorsOpened{false};

// How long the end waits for the message thread to finish its event; one stuck in a host callback is left.
constexpr int kStopWaitMs = 1000;

// Made with the first instance, after the framework's statics, so that it goes before them.
class EndHook {
public:
    EndHook() = default;
    EndHook(const EndHook&) = delete;
    EndHook& operator=(const EndHook&) = delete;
    ~EndHook()
    {
        // An unload: the last close has shut the framework down already.
        if (liveInstances.load() == 0)
            return;
        if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
            return;
        // The wrapper's message thread, which every instance shares.
        const juce::SharedResourcePointer<juce::MessageThread> messageThread;
        messageThread->signalThreadShouldExit();
        if (!messageThread->waitForThreadToExit(kStopWaitMs))
            return;
        StopFrameworkThreads(editorsOpened.load());
    }
};

} // namespace

void InstanceMade()
{
    static const EndHook hook;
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

} // namespace bh::Vst2ProcessEnd
