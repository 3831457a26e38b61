/*
 * Implements the module entry points and keeps the single host-services wrapper that TraceToHost
 * uses. That wrapper is created at startup and deleted at shutdown.
 */
#include "ACFModule.h"

#include "CACFUnknown.h"

#include <cstdarg>
#include <cstdio>
#include <memory>

using namespace AAXResult;

std::atomic<AAX_VHostServices*> sHostServices{nullptr};

AAX_Result RegisterComponentImpl(IACFUnknown** out)
{
    if (out == nullptr)
        return kNullObject;
    *out = nullptr;
    return kSuccess;
}

AAX_Result GetClassFactoryImpl(IACFUnknown** out)
{
    if (out == nullptr)
        return kNullObject;
    *out = nullptr;
    return kNotImplemented;
}

AAX_Result CanUnloadNowImpl()
{
    // Returns the live-object count as the result: 0, which is success, only when no object is
    // alive; with two objects alive it answers 2.
    return sLiveObjectCount.load();
}

AAX_Result StartupImpl(IACFUnknown* host)
{
    // A second startup with a host keeps the existing wrapper, while a startup with a null host
    // acts as shutdown.
    if (sHostServices.load() == nullptr && host != nullptr) {
        // Stored only once the constructor has returned; a throwing constructor frees its storage.
        auto services = std::make_unique<AAX_VHostServices>(host);
        sHostServices.store(services.release());
    } else if (host == nullptr) {
        delete sHostServices.exchange(nullptr);
    }
    return kSuccess;
}

AAX_Result ShutdownImpl()
{
    delete sHostServices.exchange(nullptr);
    return kSuccess;
}

AAX_Result GetSDKVersionImpl(uint64_t* out)
{
    if (out == nullptr)
        return kNullObject;
    *out = kACFSDKVersion;
    return kSuccess;
}

AAX_Result TraceToHost(uint32_t priority, const char* format, ...)
{
    AAX_VHostServices* services = sHostServices.load();
    // Before startup a message is dropped and reported as success, even when the format is null.
    if (services == nullptr)
        return kSuccess;
    if (format == nullptr)
        return kNullObject;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return services->HostTrace(priority, text);
}
