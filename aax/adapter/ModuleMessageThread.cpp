#include "ModuleMessageThread.h"

// The running thread names the framework's X window system, which its header declares only on request; the X
// headers stay in this file.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "plugin/FrameworkThreads.h"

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
// How often the loop looks for work when it has no event counter to sleep on.
constexpr auto kPollWithoutCounter = std::chrono::milliseconds(1);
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
    if (wakeFd >= 0)
        close(wakeFd);
}

bool ModuleMessageThread::IsCurrentThread()
{
    return Get().roleThread.load() == std::this_thread::get_id();
}

bool ModuleMessageThread::Acquire()
{
    {
        std::unique_lock<std::mutex> lock(stateLock);
        stateChanged.wait(lock, [this] { return state == State::Running || state == State::Ended; });
        if (state == State::Ended)
            return false;
        state = State::Held;
    }
    stop();
    if (library != nullptr)
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    roleThread = std::this_thread::get_id();
    return true;
}

void ModuleMessageThread::Release()
{
    roleThread = std::thread::id();
    {
        const std::lock_guard<std::mutex> lock(stateLock);
        switch (state) {
        case State::Held:
            if (users > 0)
                start();
            state = State::Running;
            break;
        case State::Ending: // the end takes the turn: nothing starts again
            state = State::Ended;
            break;
        default: // the end gave up waiting for this thread
            return;
        }
    }
    stateChanged.notify_all();
}

bool ModuleMessageThread::HasEnded()
{
    const std::lock_guard<std::mutex> lock(stateLock);
    return state == State::Ended;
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
    if (--users > 0 || runningThread.load() == std::this_thread::get_id())
        return;
    library.reset();
}

void ModuleMessageThread::NoteEditorMade()
{
    editorsMade = true;
}

void ModuleMessageThread::KeepToTheEnd(const void* object)
{
    const std::lock_guard<std::mutex> lock(stateLock);
    kept.push_back(object);
}

bool ModuleMessageThread::StopForUnload()
{
    // exit() inside one of the module's calls or events: this thread is the message thread and never returns
    // to them.
    if (IsCurrentThread()) {
        {
            const std::lock_guard<std::mutex> lock(stateLock);
            state = State::Ended;
        }
        stateChanged.notify_all();
        StopFrameworkThreads();
        return false;
    }
    // Another host thread holding the role for longer, stuck in the host: nothing of JUCE can be touched under it.
    if (!TakeTheLastTurn())
        return false;
    if (thread.joinable()) {
        requestStop();
        if (ended.wait_for(kHostCallWait) != std::future_status::ready) {
            thread.detach();
            return false;
        }
        thread.join();
    }
    if (users == 0)
        return true;
    // Objects the host never released, or releases later: they stay, with the JUCE they were made with.
    StopFrameworkThreads();
    return false;
}

bool ModuleMessageThread::TakeTheLastTurn()
{
    bool taken = true;
    {
        std::unique_lock<std::mutex> lock(stateLock);
        if (state == State::Held) {
            // A host thread that calls again at once does not get the role before the end does: a busy one hands
            // it over as its call returns, and only one stuck in a host callback makes the end wait it out.
            state = State::Ending;
            // The system clock's wait is one the thread sanitizer sees.
            taken = stateChanged.wait_until(lock, std::chrono::system_clock::now() + kHostCallWait,
                                            [this] { return state != State::Ending; });
        }
        state = State::Ended;
    }
    stateChanged.notify_all();
    return taken;
}

void ModuleMessageThread::StopFrameworkThreads()
{
    // JUCE itself is not shut down: the host's objects keep the message manager they were made with.
    if (library != nullptr)
        bh::StopFrameworkThreads(editorsMade);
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
    if (wakeFd < 0)
        return;
    const uint64_t one = 1;
    [[maybe_unused]] const auto written = write(wakeFd, &one, sizeof one);
}

void ModuleMessageThread::run(std::promise<void>& started)
{
    roleThread = runningThread = std::this_thread::get_id();
    pthread_setname_np(pthread_self(), kThreadName);
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    juce::XWindowSystem::getInstance();
    // The framework's thread registry, which each of its threads reads as it starts, is made before the hook too.
    juce::Thread::getCurrentThread();
    static const Unload unload(*this);
    if (wakeFd >= 0)
        juce::LinuxEventLoop::registerFdCallback(wakeFd, [](int fd) {
            uint64_t count = 0;
            [[maybe_unused]] const auto read = ::read(fd, &count, sizeof count);
        });
    started.set_value();
    // Sleeps until a message, a window event or a stop request; each pass handles one of them.
    while (!stopRequested && users > 0) {
        if (wakeFd >= 0)
            juce::dispatchNextMessageOnSystemQueue(false);
        else if (!juce::dispatchNextMessageOnSystemQueue(true))
            std::this_thread::sleep_for(kPollWithoutCounter);
    }
    if (wakeFd >= 0)
        juce::LinuxEventLoop::unregisterFdCallback(wakeFd);
    if (users == 0)
        library.reset();
    // A later thread may get this one's id. No host thread has the role yet: it takes it once this one has ended.
    roleThread = runningThread = std::thread::id();
}

} // namespace bh::aax
