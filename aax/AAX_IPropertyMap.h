#pragma once
// A host property map as the description code sees it: integer properties of one component or effect.
#include "AAX_Result.h"
#include "HostInterfacePtr.h"

class AAX_IPropertyMap {
public:
    virtual ~AAX_IPropertyMap() = default;
    // True when the map holds the property and *value was written.
    virtual bool QueryProperty(int32_t propertyId, int32_t* value) const = 0;
    virtual AAX_Result AddProperty(int32_t propertyId, int32_t value) = 0;
    virtual AAX_Result Forward5(AAX_PassThrough arg) = 0;
    virtual AAX_Result Forward6(AAX_PassThrough arg) = 0;
    virtual bool Forward7(AAX_PassThrough arg) = 0;
};
