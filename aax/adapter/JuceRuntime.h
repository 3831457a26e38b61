#pragma once
// JUCE's runtime for the objects the AAX host creates: the library initialised for as long as one of them lives,
// and, as in the framework's Linux plug-in wrappers, a message thread that runs JUCE's event loop between host
// calls. A host call that builds or shows GUI holds a HostCallEventLoop: for its length the calling thread is
// the message thread.
#include <memory>
#include <type_traits>

namespace bh::aax {

// Throws once the module has ended (a host making objects in its exit-time cleanup): the object is not made.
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
// back from inside the module's callbacks. False once the module's statics have gone while the host still had
// objects of it: the call then returns at once and touches nothing of JUCE.
class HostCallEventLoop {
public:
    HostCallEventLoop();
    ~HostCallEventLoop();
    HostCallEventLoop(const HostCallEventLoop&) = delete;
    HostCallEventLoop& operator=(const HostCallEventLoop&) = delete;

    explicit operator bool() const { return usable; }

private:
    bool tookTheRole = false;
    bool usable = false;
};

// Where the module has ended, what the host lets go of is kept, for destroying it would need the JUCE that has
// gone; the process's end takes it.
void KeepToTheEnd(const void* object);

template <class T>
void KeepToTheEnd(std::unique_ptr<T>& object)
{
    if (object == nullptr)
        return;
    // The start of the whole object, where its allocation starts.
    if constexpr (std::is_polymorphic_v<T>)
        KeepToTheEnd(dynamic_cast<const void*>(object.release()));
    else
        KeepToTheEnd(static_cast<const void*>(object.release()));
}

} // namespace bh::aax
