// The seven functions the host finds by name. Each runs its implementation inside a handler that catches every
// exception, so none leaves the module.
#include "AAX_Guard.h"
#include "ACFModule.h"

#define ACF_EXPORT extern "C" __attribute__((visibility("default")))

ACF_EXPORT AAX_Result ACFRegisterPlugin(IACFUnknown* host, IACFUnknown** out)
{
    return AAX_Guarded([&] { return RegisterPluginImpl(host, out); });
}

ACF_EXPORT AAX_Result ACFRegisterComponent(IACFUnknown*, const ACFUID*, IACFUnknown** out)
{
    return AAX_Guarded([&] { return RegisterComponentImpl(out); });
}

ACF_EXPORT AAX_Result ACFGetClassFactory(IACFUnknown*, const ACFUID*, const ACFUID*, IACFUnknown** out)
{
    return AAX_Guarded([&] { return GetClassFactoryImpl(out); });
}

ACF_EXPORT AAX_Result ACFCanUnloadNow(IACFUnknown*)
{
    return AAX_Guarded([] { return CanUnloadNowImpl(); });
}

ACF_EXPORT AAX_Result ACFStartup(IACFUnknown* host)
{
    return AAX_Guarded([&] { return StartupImpl(host); });
}

ACF_EXPORT AAX_Result ACFShutdown(IACFUnknown*)
{
    return AAX_Guarded([] { return ShutdownImpl(); });
}

ACF_EXPORT AAX_Result ACFGetSDKVersion(uint64_t* out)
{
    return AAX_Guarded([&] { return GetSDKVersionImpl(out); });
}
