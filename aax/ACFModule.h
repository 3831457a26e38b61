#pragma once
// Module-wide state and the implementations behind the seven ACF entry points, the description hook that the
// plug-in supplies, and trace messages to the host.
#include "AAX_ICollection.h"
#include "AAX_VHostServices.h"
#include "IACFUnknown.h"

#include <atomic>
#include <cstdint>

// The one host-services wrapper, set between ACFStartup and ACFShutdown; constant-initialised.
extern std::atomic<AAX_VHostServices*> sHostServices;

constexpr ACFUID IID_HostPluginDefinition = ACFUIDFromText("{00EEF015-7FD0-11D6-8485-00306542A024}");
constexpr uint64_t kACFSDKVersion = 0x0000020200A32D42ull;

// Supplied by the plug-in: describes its effects through the collection; 0 or a result ACFRegisterPlugin passes on.
AAX_Result DescribeEffects(AAX_ICollection* collection);

AAX_Result RegisterPluginImpl(IACFUnknown* host, IACFUnknown** out);
AAX_Result RegisterComponentImpl(IACFUnknown** out);
AAX_Result GetClassFactoryImpl(IACFUnknown** out);
AAX_Result CanUnloadNowImpl();
AAX_Result StartupImpl(IACFUnknown* host);
AAX_Result ShutdownImpl();
AAX_Result GetSDKVersionImpl(uint64_t* out);

// Sends one printf-formatted message (at most 511 bytes, longer ones cut) to the host's trace facility.
// 0 without a message before ACFStartup; -20004 when the host services have no first interface.
AAX_Result TraceToHost(uint32_t priority, const char* format, ...) __attribute__((format(printf, 2, 3)));
