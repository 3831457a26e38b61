#pragma once
// Wraps the host's view container, in its two versions, obtained by QueryInterface. An absent interface answers
// -20009 (not 0) for the operations that return a result code.
#include "AAX_IViewContainer.h"

constexpr ACFUID IID_HostViewContainer = ACFUIDFromText("{22DA0BBC-D550-4D5E-8CC6-734483B8837F}");
constexpr ACFUID IID_HostViewContainerV2 = ACFUIDFromText("{9143A0BE-7A79-4D02-AE25-AADBA76A50B2}");

class AAX_VViewContainer final : public AAX_IViewContainer {
public:
    explicit AAX_VViewContainer(IACFUnknown* host);

    int32_t QueryType() override;
    void* QueryNativeHandle() override;
    AAX_Result QueryModifiers(uint32_t* modifierFlags) override;
    AAX_Result RequestViewSize(const float* size) override;
    AAX_Result ReportParameterMouseDown(const char* parameterId, uint32_t modifierFlags) override;
    AAX_Result ReportParameterMouseDrag(const char* parameterId, uint32_t modifierFlags) override;
    AAX_Result ReportParameterMouseUp(const char* parameterId, uint32_t modifierFlags) override;
    AAX_Result Forward10(AAX_PassThrough arg) override;
    AAX_Result Forward11(AAX_PassThrough arg) override;
    AAX_Result Forward12(AAX_PassThrough arg) override;

private:
    HostInterfacePtr mFirst;
    HostInterfacePtr mSecond;
};
