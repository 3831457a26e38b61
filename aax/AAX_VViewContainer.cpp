/*
 * Forwards view calls to the host's view container in two versions queried from one host object.
 * When an interface is absent the fallback differs by call. QueryType gives 0, QueryNativeHandle
 * gives null, RequestViewSize gives kSuccess, and the others give kNotImplemented.
 */
#include "AAX_VViewContainer.h"

#include "HostForwarder.h"

using namespace AAXResult;

AAX_VViewContainer::AAX_VViewContainer(IACFUnknown* host)
{
    if (host == nullptr)
        return;
    HostQueryInterface(host, IID_HostViewContainer, mFirst.Receive());
    HostQueryInterface(host, IID_HostViewContainerV2, mSecond.Receive());
}

int32_t AAX_VViewContainer::QueryType()
{
    // The fallback is typed to match the method's return, so the forward yields an int32_t.
    return HostForwarder(mFirst, 3, int32_t(0));
}

void* AAX_VViewContainer::QueryNativeHandle()
{
    return HostForwarder(mFirst, 4, static_cast<void*>(nullptr));
}

AAX_Result AAX_VViewContainer::QueryModifiers(uint32_t* modifierFlags)
{
    return HostForwarder(mFirst, 5, kNotImplemented, modifierFlags);
}

AAX_Result AAX_VViewContainer::RequestViewSize(const float* size)
{
    // Unlike the other calls here, a missing first interface reports success, so callers see no
    // error when a size request has nowhere to go.
    return HostForwarder(mFirst, 6, kSuccess, size);
}

AAX_Result AAX_VViewContainer::ReportParameterMouseDown(const char* parameterId, uint32_t modifierFlags)
{
    return HostForwarder(mFirst, 7, kNotImplemented, parameterId, modifierFlags);
}

AAX_Result AAX_VViewContainer::ReportParameterMouseDrag(const char* parameterId, uint32_t modifierFlags)
{
    return HostForwarder(mFirst, 8, kNotImplemented, parameterId, modifierFlags);
}

AAX_Result AAX_VViewContainer::ReportParameterMouseUp(const char* parameterId, uint32_t modifierFlags)
{
    return HostForwarder(mFirst, 9, kNotImplemented, parameterId, modifierFlags);
}

AAX_Result AAX_VViewContainer::Forward10(AAX_PassThrough arg)
{
    return HostForwarder(mSecond, 10, kNotImplemented, arg);
}

AAX_Result AAX_VViewContainer::Forward11(AAX_PassThrough arg)
{
    return HostForwarder(mSecond, 11, kNotImplemented, arg);
}

AAX_Result AAX_VViewContainer::Forward12(AAX_PassThrough arg)
{
    return HostForwarder(mSecond, 12, kNotImplemented, arg);
}
