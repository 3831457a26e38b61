#pragma once
// The host's automation delegate as the library sees it: parameters register, send value requests and reports,
// and touch gestures through it.
#include "AAX_Result.h"
#include "HostInterfacePtr.h"

class AAX_IAutomationDelegate {
public:
    virtual ~AAX_IAutomationDelegate() = default;
    virtual AAX_Result RegisterControl(const char* parameterId) = 0;
    virtual AAX_Result UnregisterControl(const char* parameterId) = 0;
    virtual AAX_Result RequestValue(const char* parameterId, double normalizedValue) = 0;
    virtual AAX_Result ReportValue(const char* parameterId, double normalizedValue) = 0;
    virtual AAX_Result RequestTouch(const char* parameterId) = 0;
    virtual AAX_Result RequestRelease(const char* parameterId) = 0;
    virtual AAX_Result Forward9(AAX_PassThrough arg) = 0;
};
