#pragma once
// Base of a plug-in's editor object: connects to the instance's effect-parameters object and the host's
// controller and transport, keeps the host's view container while the window is open, and leaves building,
// attaching and detaching the view content to the derived class.
#include "AAX_IEffectGUI.h"

class AAX_VController;
class AAX_VTransport;
class AAX_VViewContainer;

class AAX_CEffectGUI : public AAX_IEffectGUI {
public:
    AAX_CEffectGUI() = default;
    ~AAX_CEffectGUI() override;

    AAX_Result InitializeGUI(IACFUnknown* hostController) override;
    AAX_Result UninitializeGUI() override;
    AAX_Result Unnamed6(AAX_PassThrough) override { return AAXResult::kSuccess; }
    AAX_Result AssignViewContainer(IACFUnknown* viewContainer) override;
    AAX_Result QueryViewSize(float*) override { return AAXResult::kSuccess; }
    AAX_Result Unnamed9(AAX_PassThrough) override { return AAXResult::kSuccess; }
    AAX_Result Unnamed10(AAX_PassThrough) override { return AAXResult::kSuccess; }
    AAX_Result OnParameterUpdated(const char*) override { return AAXResult::kSuccess; }
    AAX_Result GUIReturnNullObject(AAX_PassThrough) override { return AAXResult::kNullObject; }
    AAX_Result SetControlHighlight(const char*, bool, int32_t) override { return AAXResult::kSuccess; }

    virtual void BuildViewContent() = 0;
    virtual AAX_Result OpenViewContainer() = 0;
    virtual AAX_Result CloseViewContainer() = 0;
    // One OnParameterUpdated per parameter of the effect, in its order.
    virtual void RefreshAllParameters();

    // The interface the host answered for the instance's effect-parameters object: a host interface, reached
    // only through its table (it need not be one of this module's objects).
    IACFUnknown* ParametersInterface() const { return effectParameters; }
    AAX_VViewContainer* ViewContainerWrapper() const { return viewContainer; }
    int32_t ViewContainerKind() const;
    void* ViewContainerHandle() const;
    AAX_VController* Controller() const { return controller; }
    AAX_VTransport* Transport() const { return transport; }

private:
    AAX_VController* controller = nullptr;
    IACFUnknown* effectParameters = nullptr;
    AAX_VViewContainer* viewContainer = nullptr;
    AAX_VTransport* transport = nullptr;
};
