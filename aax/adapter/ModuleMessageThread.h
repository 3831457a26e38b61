#pragma once
// The module's one JUCE message thread and the role it plays: between host calls the thread sleeps in JUCE's event
// loop until there is work; a host thread calling in takes the role over (one host thread at a time) and hands it
// back. It also keeps JUCE initialised while the module has users.
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace juce {
class ScopedJuceInitialiser_GUI;
}

namespace bh::aax {

class ModuleMessageThread {
public:
    // The running thread's name, as debuggers and /proc show it.
    static constexpr const char* kThreadName = "bh-aax-messages";

    static ModuleMessageThread& Get();

    // Whether the calling thread is the message thread now: the running one, or a host thread holding the role.
    static bool IsCurrentThread();

    // On a host thread without the role: waits for the host thread holding it, if any, then stops the running
    // thread and makes the caller the message thread. Release hands the role back to a restarted thread.
    void Acquire();
    void Release();

    // With the role held. The first user initialises JUCE, the last shuts it down: at once on a host thread, on
    // the running thread once the event it handles is done (a thread cannot wait for itself to stop).
    void AddUser();
    void RemoveUser();

private:
    class Unload;

    ModuleMessageThread();
    ~ModuleMessageThread();

    // The module's statics are going: stops what can be stopped safely and tells whether nothing is left to
    // run, so that this object may go too.
    bool StopForUnload();
    bool TakeTurnWithin(std::chrono::milliseconds limit);
    void StopFrameworkThreads();
    void start();
    void stop();
    void requestStop();  // the running thread leaves its loop after the event it handles, if any
    void run(std::promise<void>& started);

    // Host threads take their turns on this; the running thread never does (a holder waits for it to stop).
    std::mutex turn;
    std::thread thread;
    std::future<void> ended;  // ready once the running thread has left its loop and finished with JUCE
    std::atomic<bool> stopRequested{false};
    const int wakeFd;  // an event counter the running thread's loop also sleeps on
    // Changed only by the message thread of the moment: the running thread, or the host thread holding the role
    // while the running thread is stopped (starting and joining it order the two). JUCE is initialised while
    // `library` is there, which may outlast the last user until the running thread has finished its event.
    int users = 0;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> library;
};

} // namespace bh::aax
