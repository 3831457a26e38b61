#pragma once
// The base interface of everything passed between the AAX host and this library: lookup and reference counting.
// No virtual destructor, so the three operations sit at table positions 0, 1 and 2 as the host expects.
#include "ACFUID.h"
#include "AAX_Result.h"

#include <cstdint>

class IACFUnknown {
public:
    virtual AAX_Result QueryInterface(const ACFUID& id, void** out) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    ~IACFUnknown() = default;
};

constexpr ACFUID IID_IACFUnknown = ACFUIDFromText("{00000000-0000-0000-C000-000000000046}");
