/*
 * Declares the effect-descriptor wrapper: one host reference, the descriptor's two version
 * pointers, and two lists of child wrappers that live exactly as long as the descriptor does.
 */
#pragma once
// Wraps a host effect descriptor created through the host's object factory; owns the component descriptors and
// property maps made through it.
#include "AAX_IEffectDescriptor.h"
#include "AAX_VComponentDescriptor.h"
#include "AAX_VPropertyMap.h"

#include <memory>
#include <vector>

constexpr ACFUID CLSID_HostEffectDescriptor = ACFUIDFromText("{89872C2D-75BC-423F-401B-F9A1BAAD0CCA}");
constexpr ACFUID IID_HostEffectDescriptor = ACFUIDFromText("{96D42C2D-EBBC-41EF-D1CB-499442E40FDA}");
constexpr ACFUID IID_HostEffectDescriptorV2 = ACFUIDFromText("{41ECCC52-416B-4072-84BD-40B05210A74C}");

class AAX_VEffectDescriptor final : public AAX_IEffectDescriptor {
public:
    explicit AAX_VEffectDescriptor(IACFUnknown* host);
    ~AAX_VEffectDescriptor() override;

    AAX_IComponentDescriptor* CreateComponentDescriptor() override;
    AAX_Result AddComponentDescriptor(AAX_IComponentDescriptor* component) override;
    AAX_Result AddDisplayName(const char* name) override;
    AAX_Result AddCategoryBits(uint32_t categoryBits) override;
    AAX_Result Forward6(AAX_PassThrough arg) override;
    AAX_Result AddCreateProc(AAX_CreateProc createProc, int32_t kind) override;
    AAX_IPropertyMap* CreatePropertyMap() override;
    AAX_Result Forward8(AAX_IPropertyMap* properties) override;
    AAX_Result Forward9(AAX_PassThrough arg) override;
    AAX_Result Forward10(AAX_PassThrough arg1, AAX_PassThrough arg2, AAX_IPropertyMap* properties) override;
    AAX_Result Forward11(AAX_PassThrough arg) override;

    // The first-version host descriptor, null when creation gave none.
    IACFUnknown* HostInterface() const { return mFirst.Get(); }

private:
    // Held for the descriptor's whole lifetime so that every child it creates shares one host.
    HostInterfacePtr mHost;
    HostInterfacePtr mFirst;
    HostInterfacePtr mSecond;
    // Each element is a unique_ptr, so each wrapper keeps a fixed address as the vector grows and
    // pointers handed out by the Create methods stay valid.
    std::vector<std::unique_ptr<AAX_VComponentDescriptor>> mComponents;
    std::vector<std::unique_ptr<AAX_VPropertyMap>> mPropertyMaps;
};
