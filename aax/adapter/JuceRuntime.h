#pragma once
// JUCE's runtime for the objects the AAX host creates: the library initialised for as long as one of them lives,
// and, as in the framework's Linux plug-in wrappers, a message thread that runs JUCE's event loop between host
// calls. A host call that builds or shows GUI holds a HostCallEventLoop: for its length the calling thread is
// the message thread.
#include <memory>

namespace bh::aax {

class JuceRuntime {
public:
    JuceRuntime();
    ~JuceRuntime();
    JuceRuntime(const JuceRuntime&) = delete;
    JuceRuntime& operator=(const JuceRuntime&) = delete;

private:
    struct Parts;
    std::unique_ptr<Parts> parts;
};

class HostCallEventLoop {
public:
    HostCallEventLoop();
    ~HostCallEventLoop();
    HostCallEventLoop(const HostCallEventLoop&) = delete;
    HostCallEventLoop& operator=(const HostCallEventLoop&) = delete;

private:
    struct Parts;
    std::unique_ptr<Parts> parts;
};

} // namespace bh::aax
