#include "ModuleMessageThread.h"

// The running thread names the framework's X window system, which its header declares only on request; the X
// headers stay in this file.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>

namespace juce {
// The framework's Linux event loop: handles one message or window event, sleeping until one comes unless asked
// to return at once.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace bh::aax {

namespace {
thread_local bool hasTheRole = false;
thread_local bool isTheRunningThread = false;

// How long a process that ends with objects alive waits for the running thread to finish its event, or for a
// host thread to hand the role back; one stuck in a host callback, perhaps waiting for the thread that ends the
// process, is left to the process's end.
constexpr auto kUnloadWait = std::chrono::seconds(1);
} // namespace

// Made when the running thread first starts, after the framework's first singletons, so that it goes before the
// framework's statics: when the host unloads the module, and when the process ends with objects the host never
// released.
class ModuleMessageThread::Unload {
public:
    explicit Unload(ModuleMessageThread& thread) : messageThread(thread) {}
    ~Unload()
    {
        if (messageThread.StopForUnload())
            delete &messageThread;
    }

private:
    ModuleMessageThread& messageThread;
};

ModuleMessageThread& ModuleMessageThread::Get()
{
    // Made on the heap: a process that ends with the module in use leaves it, and JUCE, to the process's end.
    static ModuleMessageThread* const instance = new ModuleMessageThread;
    return *instance;
}

ModuleMessageThread::ModuleMessageThread() : wakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

ModuleMessageThread::~ModuleMessageThread()
{
    close(wakeFd);
}

bool ModuleMessageThread::IsCurrentThread()
{
    return hasTheRole;
}

void ModuleMessageThread::Acquire()
{
    std::unique_lock<std::mutex> myTurn(turn);
    stop();
    if (library != nullptr)
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    hasTheRole = true;
    myTurn.release();  // until Release
}

void ModuleMessageThread::Release()
{
    hasTheRole = false;
    if (users > 0)
        start();
    turn.unlock();
}

void ModuleMessageThread::AddUser()
{
    if (users++ > 0 || library != nullptr)
        return;
    library = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
}

void ModuleMessageThread::RemoveUser()
{
    // The running thread leaves its loop when it sees no users, and shuts JUCE down there.
    if (--users > 0 || isTheRunningThread)
        return;
    library.reset();
}

bool ModuleMessageThread::StopForUnload()
{
    // exit() inside one of the module's calls or events: this thread is the message thread and never returns
    // to them.
    if (hasTheRole) {
        StopFrameworkThreads();
        return false;
    }
    // Another host thread holding the role for longer, stuck in the host: nothing of JUCE can be touched under it.
    if (!TakeTurnWithin(kUnloadWait))
        return false;
    if (thread.joinable()) {
        requestStop();
        if (ended.wait_for(kUnloadWait) != std::future_status::ready) {
            thread.detach();
            return false;
        }
        thread.join();
    }
    if (users == 0) {
        turn.unlock();
        return true;
    }
    // Objects the host never released: the turn stays taken so that nothing starts the thread again.
    StopFrameworkThreads();
    return false;
}

bool ModuleMessageThread::TakeTurnWithin(std::chrono::milliseconds limit)
{
    // Polled: the timed lock of the C library is one the thread sanitizer does not see taken.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!turn.try_lock()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void ModuleMessageThread::StopFrameworkThreads()
{
    // The framework's singletons go, its timer thread with them, which would otherwise run on into the
    // destruction of the statics it uses; editors leave the host's windows first, as their windows go with the
    // window system. JUCE itself is not shut down: the host's objects keep the message manager they were made
    // with, and the process's end takes the rest.
    if (library == nullptr)
        return;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        desktop.getComponent(i)->removeFromDesktop();
    juce::DeletedAtShutdown::deleteAll();
}

void ModuleMessageThread::start()
{
    stopRequested = false;
    std::promise<void> started, finished;
    std::future<void> running = started.get_future();
    ended = finished.get_future();
    thread = std::thread([this, started = std::move(started), finished = std::move(finished)]() mutable {
        run(started);
        finished.set_value();
    });
    running.wait();
}

void ModuleMessageThread::stop()
{
    if (!thread.joinable())
        return;
    requestStop();
    thread.join();
}

void ModuleMessageThread::requestStop()
{
    stopRequested = true;
    const uint64_t one = 1;
    [[maybe_unused]] const auto written = write(wakeFd, &one, sizeof one);
}

void ModuleMessageThread::run(std::promise<void>& started)
{
    hasTheRole = isTheRunningThread = true;
    pthread_setname_np(pthread_self(), kThreadName);
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    juce::XWindowSystem::getInstance();
    // The framework's thread registry, which each of its threads reads as it starts, is made before the hook too.
    juce::Thread::getCurrentThread();
    static const Unload unload(*this);
    juce::LinuxEventLoop::registerFdCallback(wakeFd, [](int fd) {
        uint64_t count = 0;
        [[maybe_unused]] const auto read = ::read(fd, &count, sizeof count);
    });
    started.set_value();
    // Sleeps until a message, a window event or a stop request; each pass handles one of them.
    while (!stopRequested && users > 0)
        juce::dispatchNextMessageOnSystemQueue(false);
    juce::LinuxEventLoop::unregisterFdCallback(wakeFd);
    if (users == 0)
        library.reset();
}

} // namespace bh::aax
