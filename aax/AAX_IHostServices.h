#pragma once
// The host's module-wide services as the library sees them: used for trace messages.
#include "AAX_Result.h"
#include "HostInterfacePtr.h"

class AAX_IHostServices {
public:
    virtual ~AAX_IHostServices() = default;
    virtual AAX_Result Forward3(AAX_PassThrough arg) = 0;
    virtual AAX_Result HostTrace(uint32_t priority, const char* text) = 0;
    virtual AAX_Result Forward5(AAX_PassThrough arg) = 0;
};
