#include "ModuleMessageThread.h"

// The running thread names the framework's X window system, which its header declares only on request; the X
// headers stay in this file.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>

namespace juce {
// The framework's Linux event loop: handles one message or window event, if any is waiting.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace bh::aax {

namespace {
thread_local bool hasTheRole = false;
thread_local bool isTheRunningThread = false;
} // namespace

ModuleMessageThread& ModuleMessageThread::Get()
{
    static ModuleMessageThread instance;
    return instance;
}

ModuleMessageThread::~ModuleMessageThread()
{
    // Unloading the module: a thread that shut JUCE down ends on its own; one still running belongs to objects
    // the host never released and cannot be stopped safely now.
    if (thread.joinable()) {
        if (users == 0)
            thread.join();
        else
            thread.detach();
    }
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

void ModuleMessageThread::start()
{
    stopRequested = false;
    std::promise<void> started;
    std::future<void> running = started.get_future();
    thread = std::thread([this, started = std::move(started)]() mutable { run(started); });
    running.wait();
}

void ModuleMessageThread::stop()
{
    if (!thread.joinable())
        return;
    stopRequested = true;
    thread.join();
}

void ModuleMessageThread::run(std::promise<void>& started)
{
    hasTheRole = isTheRunningThread = true;
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    juce::XWindowSystem::getInstance();
    started.set_value();
    while (!stopRequested && users > 0)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (users == 0)
        library.reset();
}

} // namespace bh::aax
