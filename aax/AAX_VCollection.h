#pragma once
// Wraps the host collection for one registration; owns every effect descriptor and property map made through it,
// so destroying it frees the whole description and every reference held on host objects.
#include "AAX_ICollection.h"
#include "AAX_VEffectDescriptor.h"
#include "AAX_VPropertyMap.h"

#include <memory>
#include <vector>

constexpr ACFUID CLSID_HostCollection = ACFUIDFromText("{89882C2D-77BC-42EF-707B-7981B7BD0CCA}");
constexpr ACFUID IID_HostCollection = ACFUIDFromText("{96D42C2D-EBBC-41DF-B1AB-9991A2EE0CCA}");

class AAX_VCollection final : public AAX_ICollection {
public:
    explicit AAX_VCollection(IACFUnknown* host);
    ~AAX_VCollection() override;

    AAX_IEffectDescriptor* CreateEffectDescriptor() override;
    AAX_Result AddEffectDescriptor(const char* effectId, AAX_IEffectDescriptor* descriptor) override;
    AAX_Result SetManufacturer(const char* name) override;
    AAX_Result AppendPackageName(const char* name) override;
    AAX_Result AssignPackageVersion(uint32_t version) override;
    AAX_IPropertyMap* CreatePropertyMap() override;
    AAX_Result SetCollectionProperties(AAX_IPropertyMap* properties) override;

    // The host collection object, asked for the plug-in definition at the end of registration; null when absent.
    IACFUnknown* HostCollection() const { return mCollection.Get(); }

private:
    HostInterfacePtr mHost;
    HostInterfacePtr mCollection;
    std::vector<std::unique_ptr<AAX_VEffectDescriptor>> mEffects;
    std::vector<std::unique_ptr<AAX_VPropertyMap>> mPropertyMaps;
};
