/*
 * Each helper fills a HostInterfacePtr through Receive, which releases the old interface first, so
 * a host that writes nothing leaves the holder empty.
 */
#include "HostObjectFactory.h"

bool QueryHostFactory(IACFUnknown* host, HostInterfacePtr& factory)
{
    if (host == nullptr || HostQueryInterface(host, IID_HostObjectFactory, factory.Receive()) != AAXResult::kSuccess)
        return false;
    factory.Use();  // a success with a null factory throws here
    return true;
}

void CreateHostObject(const HostInterfacePtr& factory, const ACFUID& classId, const ACFUID& interfaceId,
                      HostInterfacePtr& into)
{
    // Arguments in order: class id, a null outer object, interface id, then the cleared slot of
    // `into`.
    CallHostMethod<AAX_Result, const ACFUID*, IACFUnknown*, const ACFUID*, void**>(
        factory.Use(), 3, &classId, nullptr, &interfaceId, into.Receive());
}

void CreateHostObjectWithV2(IACFUnknown* host, const ACFUID& classId, const ACFUID& firstId, const ACFUID& secondId,
                            HostInterfacePtr& first, HostInterfacePtr& second)
{
    HostInterfacePtr factory;
    // The factory is held only for this call; its destructor releases it on every return.
    if (!QueryHostFactory(host, factory))
        return;
    CreateHostObject(factory, classId, firstId, first);
    // Without a first object, `second` is left untouched.
    if (first)
        HostQueryInterface(first.Get(), secondId, second.Receive());
}
