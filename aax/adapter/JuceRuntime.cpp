/*
 * Each JuceRuntime registers a user of the module's message thread while holding a
 * HostCallEventLoop turn. A turn takes the message-thread role from other host threads, and gives
 * it back only if it took it.
 */
#include "JuceRuntime.h"

#include "ModuleMessageThread.h"

#include <stdexcept>

namespace bh::aax {

JuceRuntime::JuceRuntime()
{
    const HostCallEventLoop turn;
    if (!turn)
        throw std::runtime_error("the module has ended");
    ModuleMessageThread::Get().AddUser();
}

JuceRuntime::~JuceRuntime()
{
    const HostCallEventLoop turn;
    if (turn)
        ModuleMessageThread::Get().RemoveUser();
}

HostCallEventLoop::HostCallEventLoop()
{
    ModuleMessageThread& thread = ModuleMessageThread::Get();
    // A thread already holding the role (the running thread or an outer turn) takes nothing, so
    // nested host calls do not wait on themselves.
    if (ModuleMessageThread::IsCurrentThread())
        usable = !thread.HasEnded();
    else
        usable = tookTheRole = thread.Acquire();
}

HostCallEventLoop::~HostCallEventLoop()
{
    if (tookTheRole)
        ModuleMessageThread::Get().Release();
}

void KeepToTheEnd(const void* object)
{
    ModuleMessageThread::Get().KeepToTheEnd(object);
}

} // namespace bh::aax
