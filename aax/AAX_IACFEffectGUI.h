#pragma once
// The effect-GUI interface the host calls: thirteen operations in the host's order (the numbers below;
// QueryInterface is 1, at table slot 0), no virtual destructor. The unnamed operations are the host's; their arguments are not read.
#include "HostInterfacePtr.h"

class AAX_IACFEffectGUI : public IACFUnknown {
public:
    virtual AAX_Result InitializeGUI(IACFUnknown* hostController) = 0;                          // 4
    virtual AAX_Result UninitializeGUI() = 0;                                                  // 5
    virtual AAX_Result Unnamed6(AAX_PassThrough) = 0;                                          // 6
    virtual AAX_Result AssignViewContainer(IACFUnknown* viewContainer) = 0;                    // 7
    // size: height, then width, as the view container's RequestViewSize takes it.
    virtual AAX_Result QueryViewSize(float* size) = 0;                                         // 8
    virtual AAX_Result Unnamed9(AAX_PassThrough) = 0;                                          // 9
    virtual AAX_Result Unnamed10(AAX_PassThrough) = 0;                                         // 10
    virtual AAX_Result OnParameterUpdated(const char* id) = 0;                                 // 11
    virtual AAX_Result GUIReturnNullObject(AAX_PassThrough) = 0;                               // 12
    virtual AAX_Result SetControlHighlight(const char* id, bool highlighted, int32_t colour) = 0; // 13

protected:
    ~AAX_IACFEffectGUI() = default;
};
