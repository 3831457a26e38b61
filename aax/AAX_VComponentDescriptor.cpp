/*
 * Implements the component descriptor as a wrapper over two host interfaces created through the
 * host's factory. mFirst serves almost every call, while mSecond, the later version, serves only
 * Forward19. Property maps are created on mHost and owned here until destruction. Calls that take
 * a map pass the host object underneath it rather than the wrapper.
 */
#include "AAX_VComponentDescriptor.h"

#include "HostForwarder.h"
#include "HostObjectFactory.h"

using namespace AAXResult;

AAX_VComponentDescriptor::AAX_VComponentDescriptor(IACFUnknown* host)
{
    mHost.AddRefAndKeep(host);
    // Either output can stay empty. Calls on an empty mFirst answer kNullObject, and calls on an
    // empty mSecond answer kNotImplemented.
    CreateHostObjectWithV2(host, CLSID_HostComponentDescriptor, IID_HostComponentDescriptor,
                           IID_HostComponentDescriptorV2, mFirst, mSecond);
}

AAX_VComponentDescriptor::~AAX_VComponentDescriptor()
{
    mPropertyMaps.clear();
    // Maps are released first, then the interfaces in the reverse order of creation, and last the
    // host reference they were built from.
    mSecond.ReleaseHostInterface();
    mFirst.ReleaseHostInterface();
    mHost.ReleaseHostInterface();
}

AAX_Result AAX_VComponentDescriptor::Forward3(AAX_PassThrough arg)
{
    return HostForwarder(mFirst, 3, kNullObject, arg);
}

AAX_Result AAX_VComponentDescriptor::DeclareInputBuffers(int32_t field)
{
    return HostForwarder(mFirst, 5, kNullObject, field);
}

AAX_Result AAX_VComponentDescriptor::DeclareOutputBuffers(int32_t field)
{
    return HostForwarder(mFirst, 6, kNullObject, field);
}

AAX_Result AAX_VComponentDescriptor::DeclareBlockLength(int32_t field)
{
    return HostForwarder(mFirst, 7, kNullObject, field);
}

AAX_Result AAX_VComponentDescriptor::Forward8(AAX_PassThrough arg)
{
    return HostForwarder(mFirst, 8, kNullObject, arg);
}

AAX_Result AAX_VComponentDescriptor::Forward9(AAX_PassThrough arg)
{
    return HostForwarder(mFirst, 9, kNullObject, arg);
}

AAX_Result AAX_VComponentDescriptor::DeclareSideChainBuffer(int32_t field)
{
    return HostForwarder(mFirst, 10, kNullObject, field);
}

AAX_Result AAX_VComponentDescriptor::DeclareHostDataPort(int32_t field, uint32_t sizeInBytes, int32_t kind)
{
    return HostForwarder(mFirst, 11, kNullObject, field, sizeInBytes, kind);
}

AAX_Result AAX_VComponentDescriptor::DeclareExtraOutput(int32_t field, uint32_t stemFormat, const char* name)
{
    return HostForwarder(mFirst, 12, kNullObject, field, stemFormat, name);
}

AAX_Result AAX_VComponentDescriptor::DeclarePrivateBlock(int32_t field, uint32_t sizeInBytes, int32_t option)
{
    return HostForwarder(mFirst, 13, kNullObject, field, sizeInBytes, option);
}

AAX_Result AAX_VComponentDescriptor::Forward19(AAX_PassThrough arg)
{
    // This is the only call that uses the later interface. On a host without it the answer is
    // kNotImplemented rather than kNullObject, which separates an older host from a missing
    // descriptor.
    return HostForwarder(mSecond, 19, kNotImplemented, arg);
}

AAX_Result AAX_VComponentDescriptor::Forward14(AAX_PassThrough arg)
{
    return HostForwarder(mFirst, 14, kNullObject, arg);
}

AAX_Result AAX_VComponentDescriptor::DeclareMeterTaps(int32_t field, const uint32_t* meterIds, uint32_t count)
{
    // meterIds must point at count entries.
    return HostForwarder(mFirst, 18, kNullObject, field, meterIds, count);
}

AAX_Result AAX_VComponentDescriptor::Forward15(AAX_PassThrough arg)
{
    return HostForwarder(mFirst, 15, kNullObject, arg);
}

AAX_Result AAX_VComponentDescriptor::Forward4(AAX_PassThrough arg)
{
    return HostForwarder(mFirst, 4, kNullObject, arg);
}

AAX_IPropertyMap* AAX_VComponentDescriptor::CreatePropertyMap()
{
    mPropertyMaps.push_back(std::make_unique<AAX_VPropertyMap>(mHost.Get()));
    return mPropertyMaps.back().get();
}

AAX_IPropertyMap* AAX_VComponentDescriptor::CopyPropertyMap(const AAX_IPropertyMap* source)
{
    if (source == nullptr)
        return nullptr;
    // The cast holds because CreatePropertyMap only creates AAX_VPropertyMap objects.
    auto* copy = static_cast<AAX_VPropertyMap*>(CreatePropertyMap());
    // If the host could not make the map, the empty copy is still returned. Only a null source
    // gives null.
    if (copy->HostInterface() == nullptr)
        return copy;
    // The copy probes every id from 10 to 401, which is 392 queries, and ids outside that range
    // are never copied. For example, a source holding only property 12 leads to a single
    // AddProperty call.
    for (int32_t id = 10; id <= 401; ++id) {
        int32_t value = 0;
        if (source->QueryProperty(id, &value))
            copy->AddProperty(id, value);
    }
    return copy;
}

AAX_Result AAX_VComponentDescriptor::RegisterProcessCallback(AAX_ProcessProc callback, AAX_IPropertyMap* properties,
                                                             void* reserved1, void* reserved2, void* reserved3)
{
    // HostInterfaceOf swaps the wrapper for its host object. The three reserved pointers pass
    // through unchanged.
    return HostForwarder(mFirst, 16, kNullObject, callback, AAX_VPropertyMap::HostInterfaceOf(properties), reserved1,
                         reserved2, reserved3);
}

AAX_Result AAX_VComponentDescriptor::Forward17(AAX_PassThrough arg1, AAX_PassThrough arg2,
                                               AAX_IPropertyMap* properties)
{
    return HostForwarder(mFirst, 17, kNullObject, arg1, arg2, AAX_VPropertyMap::HostInterfaceOf(properties));
}
