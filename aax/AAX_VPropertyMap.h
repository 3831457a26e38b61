#pragma once
// Wraps a host property map created through the host's object factory; keeps no IACFUnknown of its own.
#include "AAX_IPropertyMap.h"

constexpr ACFUID CLSID_HostPropertyMap = ACFUIDFromText("{A587AD3D-D53C-4ADC-D0DD-D9D12DDDDCDA}");
constexpr ACFUID IID_HostPropertyMap = ACFUIDFromText("{96EE2C2D-EECC-5EFF-E2D7-E849E3E2EEEE}");
constexpr ACFUID IID_HostPropertyMapV2 = ACFUIDFromText("{7177DF80-7C9C-11E2-B92A-0800200C9A66}");

class AAX_VPropertyMap final : public AAX_IPropertyMap {
public:
    explicit AAX_VPropertyMap(IACFUnknown* host);
    ~AAX_VPropertyMap() override;

    bool QueryProperty(int32_t propertyId, int32_t* value) const override;
    AAX_Result AddProperty(int32_t propertyId, int32_t value) override;
    AAX_Result Forward5(AAX_PassThrough arg) override;
    AAX_Result Forward6(AAX_PassThrough arg) override;
    bool Forward7(AAX_PassThrough arg) override;

    IACFUnknown* HostInterface() const { return mFirst.Get(); }
    // The host map behind one of this library's maps, as passed on to the host (null for null or a foreign map).
    static IACFUnknown* HostInterfaceOf(const AAX_IPropertyMap* map);

private:
    HostInterfacePtr mFirst;
    HostInterfacePtr mSecond;
};
