/*
 * Builds an effect description on a host descriptor object. The constructor keeps a reference on
 * the host and creates the host descriptor in two versions. Create methods make child wrappers
 * from that same host and keep them. Add methods pass a child's host interface, not the wrapper,
 * to the descriptor.
 */
#include "AAX_VEffectDescriptor.h"

#include "HostForwarder.h"
#include "HostObjectFactory.h"

using namespace AAXResult;

AAX_VEffectDescriptor::AAX_VEffectDescriptor(IACFUnknown* host)
{
    // Kept so that child wrappers made later are created from the same host.
    mHost.AddRefAndKeep(host);
    CreateHostObjectWithV2(host, CLSID_HostEffectDescriptor, IID_HostEffectDescriptor, IID_HostEffectDescriptorV2,
                           mFirst, mSecond);
}

AAX_VEffectDescriptor::~AAX_VEffectDescriptor()
{
    // Children go before the descriptor's own interfaces, and the host reference is dropped last,
    // the reverse of acquisition.
    mComponents.clear();
    mPropertyMaps.clear();
    mSecond.ReleaseHostInterface();
    mFirst.ReleaseHostInterface();
    mHost.ReleaseHostInterface();
}

AAX_IComponentDescriptor* AAX_VEffectDescriptor::CreateComponentDescriptor()
{
    // Each call adds a new wrapper; the returned pointer stays owned here and valid until this
    // descriptor is destroyed.
    mComponents.push_back(std::make_unique<AAX_VComponentDescriptor>(mHost.Get()));
    return mComponents.back().get();
}

AAX_Result AAX_VEffectDescriptor::AddComponentDescriptor(AAX_IComponentDescriptor* component)
{
    // A component not made by this library reaches the host as null rather than as a foreign
    // pointer.
    auto* wrapper = dynamic_cast<AAX_VComponentDescriptor*>(component);
    return HostForwarder(mFirst, 3, kNullObject, wrapper != nullptr ? wrapper->HostInterface() : nullptr);
}

AAX_Result AAX_VEffectDescriptor::AddDisplayName(const char* name)
{
    return HostForwarder(mFirst, 4, kNullObject, name);
}

AAX_Result AAX_VEffectDescriptor::AddCategoryBits(uint32_t categoryBits)
{
    return HostForwarder(mFirst, 5, kNullObject, categoryBits);
}

AAX_Result AAX_VEffectDescriptor::Forward6(AAX_PassThrough arg)
{
    return HostForwarder(mFirst, 6, kNullObject, arg);
}

AAX_Result AAX_VEffectDescriptor::AddCreateProc(AAX_CreateProc createProc, int32_t kind)
{
    return HostForwarder(mFirst, 7, kNullObject, createProc, kind);
}

AAX_IPropertyMap* AAX_VEffectDescriptor::CreatePropertyMap()
{
    mPropertyMaps.push_back(std::make_unique<AAX_VPropertyMap>(mHost.Get()));
    return mPropertyMaps.back().get();
}

AAX_Result AAX_VEffectDescriptor::Forward8(AAX_IPropertyMap* properties)
{
    return HostForwarder(mFirst, 8, kNullObject, AAX_VPropertyMap::HostInterfaceOf(properties));
}

AAX_Result AAX_VEffectDescriptor::Forward9(AAX_PassThrough arg)
{
    return HostForwarder(mFirst, 9, kNullObject, arg);
}

AAX_Result AAX_VEffectDescriptor::Forward10(AAX_PassThrough arg1, AAX_PassThrough arg2, AAX_IPropertyMap* properties)
{
    return HostForwarder(mFirst, 10, kNullObject, arg1, arg2, AAX_VPropertyMap::HostInterfaceOf(properties));
}

AAX_Result AAX_VEffectDescriptor::Forward11(AAX_PassThrough arg)
{
    return HostForwarder(mSecond, 11, kNotImplemented, arg);
}
