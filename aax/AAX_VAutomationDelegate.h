#pragma once
// Wraps the host's automation delegate of one plug-in instance, obtained by QueryInterface on the IACFUnknown
// the host handed to the effect's Initialize.
#include "AAX_IAutomationDelegate.h"

constexpr ACFUID IID_HostAutomationDelegate = ACFUIDFromText("{9D5E3D3D-42DC-5EFA-2217-EEE2E8E53E2E}");

class AAX_VAutomationDelegate final : public AAX_IAutomationDelegate {
public:
    explicit AAX_VAutomationDelegate(IACFUnknown* host);

    AAX_Result RegisterControl(const char* parameterId) override;
    AAX_Result UnregisterControl(const char* parameterId) override;
    AAX_Result RequestValue(const char* parameterId, double normalizedValue) override;
    AAX_Result ReportValue(const char* parameterId, double normalizedValue) override;
    AAX_Result RequestTouch(const char* parameterId) override;
    AAX_Result RequestRelease(const char* parameterId) override;
    AAX_Result Forward9(AAX_PassThrough arg) override;

private:
    HostInterfacePtr mFirst;
};
