/*
 * Wraps the host services in two versions built from the host's object factory. A failed factory
 * query leaves both empty, so HostTrace then answers kNullObject and Forward5 answers
 * kNotImplemented.
 */
#include "AAX_VHostServices.h"

#include "HostForwarder.h"
#include "HostObjectFactory.h"

using namespace AAXResult;

AAX_VHostServices::AAX_VHostServices(IACFUnknown* host)
{
    HostInterfacePtr factory;
    if (!QueryHostFactory(host, factory))
        return;
    // Both versions are asked for whatever came of the first.
    CreateHostObject(factory, CLSID_HostServices, IID_HostServices, mFirst);
    CreateHostObject(factory, CLSID_HostServices, IID_HostServicesV2, mSecond);
}

AAX_Result AAX_VHostServices::Forward3(AAX_PassThrough arg)
{
    return HostForwarder(mFirst, 3, kNullObject, arg);
}

AAX_Result AAX_VHostServices::HostTrace(uint32_t priority, const char* text)
{
    return HostForwarder(mFirst, 4, kNullObject, priority, text);
}

AAX_Result AAX_VHostServices::Forward5(AAX_PassThrough arg)
{
    // The only call here that needs the second version.
    return HostForwarder(mSecond, 5, kNotImplemented, arg);
}
