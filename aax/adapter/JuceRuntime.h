#pragma once
// JUCE's runtime for the objects the AAX host creates: the library initialised for as long as one of them lives,
// and, as in the framework's Linux plug-in wrappers, a message thread that runs JUCE's event loop between host
// calls. A host call that builds or shows GUI holds a HostCallEventLoop: for its length the calling thread is
// the message thread.

namespace bh::aax {

class JuceRuntime {
public:
    JuceRuntime();
    ~JuceRuntime();
    JuceRuntime(const JuceRuntime&) = delete;
    JuceRuntime& operator=(const JuceRuntime&) = delete;
};

// On a host thread: waits until no other host thread holds one, stops the module's message thread and makes the
// caller the message thread, and restarts it at the end. On a thread that already is the message thread (the
// module's own, calling the host, or a host thread inside an outer one) it does nothing, so that a host may call
// back from inside the module's callbacks.
class HostCallEventLoop {
public:
    HostCallEventLoop();
    ~HostCallEventLoop();
    HostCallEventLoop(const HostCallEventLoop&) = delete;
    HostCallEventLoop& operator=(const HostCallEventLoop&) = delete;

private:
    const bool tookTheRole;
};

} // namespace bh::aax
