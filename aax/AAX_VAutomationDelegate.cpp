/*
 * Implements the automation delegate by passing each call straight to the host's own automation
 * interface, which the constructor looks up once. When host is null or the lookup gives nothing,
 * mFirst stays empty and every method answers kNullObject.
 */
#include "AAX_VAutomationDelegate.h"

#include "HostForwarder.h"

using namespace AAXResult;

AAX_VAutomationDelegate::AAX_VAutomationDelegate(IACFUnknown* host)
{
    if (host != nullptr)
        HostQueryInterface(host, IID_HostAutomationDelegate, mFirst.Receive());
}

AAX_Result AAX_VAutomationDelegate::RegisterControl(const char* parameterId)
{
    // The number picks which host method is called; from 3 to 9, each wrapper passes its arguments
    // through unchanged.
    return HostForwarder(mFirst, 3, kNullObject, parameterId);
}

AAX_Result AAX_VAutomationDelegate::UnregisterControl(const char* parameterId)
{
    return HostForwarder(mFirst, 4, kNullObject, parameterId);
}

AAX_Result AAX_VAutomationDelegate::RequestValue(const char* parameterId, double normalizedValue)
{
    return HostForwarder(mFirst, 5, kNullObject, parameterId, normalizedValue);
}

AAX_Result AAX_VAutomationDelegate::ReportValue(const char* parameterId, double normalizedValue)
{
    return HostForwarder(mFirst, 6, kNullObject, parameterId, normalizedValue);
}

AAX_Result AAX_VAutomationDelegate::RequestTouch(const char* parameterId)
{
    return HostForwarder(mFirst, 7, kNullObject, parameterId);
}

AAX_Result AAX_VAutomationDelegate::RequestRelease(const char* parameterId)
{
    return HostForwarder(mFirst, 8, kNullObject, parameterId);
}

AAX_Result AAX_VAutomationDelegate::Forward9(AAX_PassThrough arg)
{
    return HostForwarder(mFirst, 9, kNullObject, arg);
}
