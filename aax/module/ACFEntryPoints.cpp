// The seven functions the host finds by name. Each runs its implementation inside a handler that catches every
// exception, so none leaves the module.
#include "ACFModule.h"

#define ACF_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
template <class Impl>
AAX_Result Guarded(Impl impl) noexcept
{
    try {
        return impl();
    } catch (...) {
        return AAXResult::kUnexpected;
    }
}
} // namespace

ACF_EXPORT AAX_Result ACFRegisterPlugin(IACFUnknown* host, IACFUnknown** out)
{
    return Guarded([&] { return RegisterPluginImpl(host, out); });
}

ACF_EXPORT AAX_Result ACFRegisterComponent(IACFUnknown*, const ACFUID*, IACFUnknown** out)
{
    return Guarded([&] { return RegisterComponentImpl(out); });
}

ACF_EXPORT AAX_Result ACFGetClassFactory(IACFUnknown*, const ACFUID*, const ACFUID*, IACFUnknown** out)
{
    return Guarded([&] { return GetClassFactoryImpl(out); });
}

ACF_EXPORT AAX_Result ACFCanUnloadNow(IACFUnknown*)
{
    return Guarded([] { return CanUnloadNowImpl(); });
}

ACF_EXPORT AAX_Result ACFStartup(IACFUnknown* host)
{
    return Guarded([&] { return StartupImpl(host); });
}

ACF_EXPORT AAX_Result ACFShutdown(IACFUnknown*)
{
    return Guarded([] { return ShutdownImpl(); });
}

ACF_EXPORT AAX_Result ACFGetSDKVersion(uint64_t* out)
{
    return Guarded([&] { return GetSDKVersionImpl(out); });
}
