/*
 * Builds the plug-in description. The constructor keeps a reference on host and creates the host
 * collection object through the host's factory. Effect descriptors and property maps created here
 * are owned by this object. The forwarding methods give the host the underlying host interfaces,
 * not the wrappers.
 */
#include "AAX_VCollection.h"

#include "HostForwarder.h"
#include "HostObjectFactory.h"

using namespace AAXResult;

AAX_VCollection::AAX_VCollection(IACFUnknown* host)
{
    // The reference is kept because every descriptor and map created later is built from mHost.
    mHost.AddRefAndKeep(host);
    HostInterfacePtr factory;
    if (QueryHostFactory(host, factory))
        CreateHostObject(factory, CLSID_HostCollection, IID_HostCollection, mCollection);
}

AAX_VCollection::~AAX_VCollection()
{
    // Children are freed first, so each one releases its host objects while this collection still
    // holds its references.
    mEffects.clear();
    mPropertyMaps.clear();
    mCollection.ReleaseHostInterface();
    mHost.ReleaseHostInterface();
}

AAX_IEffectDescriptor* AAX_VCollection::CreateEffectDescriptor()
{
    mEffects.push_back(std::make_unique<AAX_VEffectDescriptor>(mHost.Get()));
    return mEffects.back().get();
}

AAX_Result AAX_VCollection::AddEffectDescriptor(const char* effectId, AAX_IEffectDescriptor* descriptor)
{
    // Only descriptors made by CreateEffectDescriptor carry a host interface. Any other
    // implementation, or a null pointer, gets kNullObject.
    auto* wrapper = dynamic_cast<AAX_VEffectDescriptor*>(descriptor);
    if (wrapper == nullptr)
        return kNullObject;
    return HostForwarder(mCollection, 7, kNullObject, effectId, wrapper->HostInterface());
}

AAX_Result AAX_VCollection::SetManufacturer(const char* name)
{
    return HostForwarder(mCollection, 8, kNullObject, name);
}

AAX_Result AAX_VCollection::AppendPackageName(const char* name)
{
    return HostForwarder(mCollection, 9, kNullObject, name);
}

AAX_Result AAX_VCollection::AssignPackageVersion(uint32_t version)
{
    return HostForwarder(mCollection, 10, kNullObject, version);
}

AAX_IPropertyMap* AAX_VCollection::CreatePropertyMap()
{
    mPropertyMaps.push_back(std::make_unique<AAX_VPropertyMap>(mHost.Get()));
    return mPropertyMaps.back().get();
}

AAX_Result AAX_VCollection::SetCollectionProperties(AAX_IPropertyMap* properties)
{
    return HostForwarder(mCollection, 11, kNullObject, AAX_VPropertyMap::HostInterfaceOf(properties));
}
