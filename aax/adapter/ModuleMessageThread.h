#pragma once
// The module's one JUCE message thread and the role it plays: between host calls the thread sleeps in JUCE's event
// loop until there is work; a host thread calling in takes the role over (one host thread at a time) and hands it
// back. It also keeps JUCE initialised while the module has users, and ends with the module's statics.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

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
    // thread and makes the caller the message thread; Release hands the role back to a restarted thread. Once the
    // module has ended it answers false at once, and the caller touches nothing of JUCE.
    bool Acquire();
    void Release();

    // The module's statics have gone while the host still had objects of it: the process is ending.
    bool HasEnded();

    // With the role held. The first user initialises JUCE, the last shuts it down: at once on a host thread, on
    // the running thread once the event it handles is done (a thread cannot wait for itself to stop).
    void AddUser();
    void RemoveUser();

    // An editor was made, so JUCE's desktop exists: the end takes the editors out of the host's windows.
    void NoteEditorMade();

    // After the end: what the host lets go of then is kept here, not destroyed, for destroying it would need the
    // JUCE that has gone. The process's end takes it.
    void KeepToTheEnd(const void* object);

private:
    class Unload;

    enum class State {
        Running, // no host thread holds the role: the running thread has it while it runs
        Held,    // a host thread holds the role
        Ending,  // a host thread holds the role and the module's end waits for it: the end has the next turn
        Ended,   // the module's end took the role, or gave up waiting for it: no one has it again
    };

    ModuleMessageThread();
    ~ModuleMessageThread();

    // The module's statics are going: stops what can be stopped safely and tells whether nothing is left to
    // run, so that this object may go too.
    bool StopForUnload();
    bool TakeTheLastTurn();
    void StopFrameworkThreads();
    void start();
    void stop();
    void requestStop(); // the running thread leaves its loop after the event it handles, if any
    void run(std::promise<void>& started);

    std::mutex stateLock;
    std::condition_variable stateChanged;
    State state = State::Running;
    std::vector<const void*> kept; // under stateLock

    // The thread that is the message thread now, if any: the running one, or a host thread holding the role. Ids,
    // not thread-local storage: a library loaded at run time gets that from the loader, allocated on each
    // thread's first touch.
    std::atomic<std::thread::id> roleThread{};
    std::atomic<std::thread::id> runningThread{};

    std::thread thread;
    std::future<void> ended; // ready once the running thread has left its loop and finished with JUCE
    std::atomic<bool> stopRequested{false};
    // An event counter the running thread's loop also sleeps on; without one (the process out of descriptors)
    // the loop polls.
    const int wakeFd;
    // Changed only by the message thread of the moment: the running thread, or the host thread holding the role
    // while the running thread is stopped (starting and joining it order the two). JUCE is initialised while
    // `library` is there, which may outlast the last user until the running thread has finished its event.
    int users = 0;
    bool editorsMade = false;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> library;
};

} // namespace bh::aax
