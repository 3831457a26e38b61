#include "JuceRuntime.h"

#include "ModuleMessageThread.h"

namespace bh::aax {

JuceRuntime::JuceRuntime()
{
    const HostCallEventLoop turn;
    ModuleMessageThread::Get().AddUser();
}

JuceRuntime::~JuceRuntime()
{
    const HostCallEventLoop turn;
    ModuleMessageThread::Get().RemoveUser();
}

HostCallEventLoop::HostCallEventLoop() : tookTheRole(!ModuleMessageThread::IsCurrentThread())
{
    if (tookTheRole)
        ModuleMessageThread::Get().Acquire();
}

HostCallEventLoop::~HostCallEventLoop()
{
    if (tookTheRole)
        ModuleMessageThread::Get().Release();
}

} // namespace bh::aax
