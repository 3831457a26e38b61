#include "JuceRuntime.h"

// The message thread names the framework's X window system, which its header declares only on request; the X
// headers stay in this file.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
// The framework's own plug-in message thread (its Linux wrappers use it the same way).
#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>

namespace bh::aax {

struct JuceRuntime::Parts {
    juce::ScopedJuceInitialiser_GUI library;
    juce::SharedResourcePointer<juce::MessageThread> messageThread;
};

JuceRuntime::JuceRuntime() : parts(std::make_unique<Parts>()) {}
JuceRuntime::~JuceRuntime() = default;

struct HostCallEventLoop::Parts {
    juce::SharedResourcePointer<juce::HostDrivenEventLoop> eventLoop;
};

HostCallEventLoop::HostCallEventLoop() : parts(std::make_unique<Parts>()) {}
HostCallEventLoop::~HostCallEventLoop() = default;

} // namespace bh::aax
