/*
 * Declares the component descriptor wrapper and the identifiers it uses to create its host object.
 * The class name is requested from the factory, the base interface is queried on the result, and
 * the later interface is optional. Destroying the wrapper releases its maps and all three host
 * references.
 */
#pragma once
// Wraps a host component descriptor created through the host's object factory; owns the property maps made
// through it.
#include "AAX_IComponentDescriptor.h"
#include "AAX_VPropertyMap.h"

#include <memory>
#include <vector>

// Each identifier is built from its text form when compiled and must match what the host
// registers.
constexpr ACFUID CLSID_HostComponentDescriptor = ACFUIDFromText("{94872C3D-95BC-413D-D0DB-D9B12AAD0CCA}");
constexpr ACFUID IID_HostComponentDescriptor = ACFUIDFromText("{96E42C2D-E2BC-51EF-61C7-48994AEB0CDA}");
constexpr ACFUID IID_HostComponentDescriptorV2 = ACFUIDFromText("{1895259E-AAA9-4F0F-A985-149837B76F89}");

class AAX_VComponentDescriptor final : public AAX_IComponentDescriptor {
public:
    explicit AAX_VComponentDescriptor(IACFUnknown* host);
    ~AAX_VComponentDescriptor() override;

    AAX_Result Forward3(AAX_PassThrough arg) override;
    AAX_Result DeclareInputBuffers(int32_t field) override;
    AAX_Result DeclareOutputBuffers(int32_t field) override;
    AAX_Result DeclareBlockLength(int32_t field) override;
    AAX_Result Forward8(AAX_PassThrough arg) override;
    AAX_Result Forward9(AAX_PassThrough arg) override;
    AAX_Result DeclareSideChainBuffer(int32_t field) override;
    AAX_Result DeclareHostDataPort(int32_t field, uint32_t sizeInBytes, int32_t kind) override;
    AAX_Result DeclareExtraOutput(int32_t field, uint32_t stemFormat, const char* name) override;
    AAX_Result DeclarePrivateBlock(int32_t field, uint32_t sizeInBytes, int32_t option) override;
    AAX_Result Forward19(AAX_PassThrough arg) override;
    AAX_Result Forward14(AAX_PassThrough arg) override;
    AAX_Result DeclareMeterTaps(int32_t field, const uint32_t* meterIds, uint32_t count) override;
    AAX_Result Forward15(AAX_PassThrough arg) override;
    AAX_Result Forward4(AAX_PassThrough arg) override;
    AAX_IPropertyMap* CreatePropertyMap() override;
    AAX_IPropertyMap* CopyPropertyMap(const AAX_IPropertyMap* source) override;
    AAX_Result RegisterProcessCallback(AAX_ProcessProc callback, AAX_IPropertyMap* properties, void* reserved1,
                                       void* reserved2, void* reserved3) override;
    AAX_Result Forward17(AAX_PassThrough arg1, AAX_PassThrough arg2, AAX_IPropertyMap* properties) override;

    // The pointer is borrowed and valid only while this wrapper keeps its reference. It is null
    // when creation failed.
    IACFUnknown* HostInterface() const { return mFirst.Get(); }

private:
    // This reference is held so that every property map is built on the same host.
    HostInterfacePtr mHost;
    HostInterfacePtr mFirst;
    // This stays empty on hosts that lack the later interface.
    HostInterfacePtr mSecond;
    // Each map lives until this descriptor is destroyed, so pointers returned by CreatePropertyMap
    // and CopyPropertyMap are valid until then.
    std::vector<std::unique_ptr<AAX_VPropertyMap>> mPropertyMaps;
};
