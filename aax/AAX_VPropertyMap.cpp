/*
 * Wraps one host property map, created in two versions from the host, and forwards property reads
 * and writes to it. HostInterfaceOf lets other wrappers pass such a map on to the host.
 */
#include "AAX_VPropertyMap.h"

#include "HostForwarder.h"
#include "HostObjectFactory.h"

using namespace AAXResult;

AAX_VPropertyMap::AAX_VPropertyMap(IACFUnknown* host)
{
    CreateHostObjectWithV2(host, CLSID_HostPropertyMap, IID_HostPropertyMap, IID_HostPropertyMapV2, mFirst, mSecond);
}

AAX_VPropertyMap::~AAX_VPropertyMap()
{
    // The later version is released first, the reverse of creation.
    mSecond.ReleaseHostInterface();
    mFirst.ReleaseHostInterface();
}

IACFUnknown* AAX_VPropertyMap::HostInterfaceOf(const AAX_IPropertyMap* map)
{
    auto* wrapper = dynamic_cast<const AAX_VPropertyMap*>(map);
    return wrapper != nullptr ? wrapper->HostInterface() : nullptr;
}

bool AAX_VPropertyMap::QueryProperty(int32_t propertyId, int32_t* value) const
{
    // Answers false when the first interface is absent; the result is a bool, not a result code.
    return HostForwarder(mFirst, 3, false, propertyId, value);
}

AAX_Result AAX_VPropertyMap::AddProperty(int32_t propertyId, int32_t value)
{
    return HostForwarder(mFirst, 4, kNullObject, propertyId, value);
}

AAX_Result AAX_VPropertyMap::Forward5(AAX_PassThrough arg)
{
    return HostForwarder(mFirst, 5, kNullObject, arg);
}

AAX_Result AAX_VPropertyMap::Forward6(AAX_PassThrough arg)
{
    return HostForwarder(mSecond, 6, kNotImplemented, arg);
}

bool AAX_VPropertyMap::Forward7(AAX_PassThrough arg)
{
    return HostForwarder(mSecond, 7, false, arg);
}
