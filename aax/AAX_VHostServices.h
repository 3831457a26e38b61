#pragma once
// Wraps the host services, created through the host's object factory when the module starts.
#include "AAX_IHostServices.h"

constexpr ACFUID CLSID_HostServices = ACFUIDFromText("{88882C2D-EBBC-42EF-C0AB-8981B0BD0CCA}");
constexpr ACFUID IID_HostServices = ACFUIDFromText("{96D42C2D-EBBC-41EF-B0AB-9991A0ED0CCA}");
constexpr ACFUID IID_HostServicesV2 = ACFUIDFromText("{A207EE9E-B442-11E4-A71E-12E3F512A338}");

class AAX_VHostServices final : public AAX_IHostServices {
public:
    // Throws kNullHostInterface when the host answers the factory query with success and a null factory.
    explicit AAX_VHostServices(IACFUnknown* host);

    AAX_Result Forward3(AAX_PassThrough arg) override;
    AAX_Result HostTrace(uint32_t priority, const char* text) override;
    AAX_Result Forward5(AAX_PassThrough arg) override;

private:
    HostInterfacePtr mFirst;
    HostInterfacePtr mSecond;
};
