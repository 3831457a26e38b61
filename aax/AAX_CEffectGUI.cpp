/*
 * Manages the host objects an editor works with. InitializeGUI creates the controller and
 * transport wrappers, queries the effect-parameters interface and builds the view content, and
 * UninitializeGUI releases those three. AssignViewContainer swaps the view container wrapper and
 * opens or closes the view. RefreshAllParameters reads the count and each ID through table slots
 * of the effect-parameters interface and reports each ID to OnParameterUpdated.
 */
#include "AAX_CEffectGUI.h"

#include "AAX_CString.h"
#include "AAX_Guard.h"
#include "AAX_VController.h"
#include "AAX_VTransport.h"
#include "AAX_VViewContainer.h"

namespace {
// Table slots (order - 1) of the two effect-parameters operations the refresh uses. The host's answer is called
// through its table only: it need not be an object of this module.
constexpr int kGetParameterCountSlot = 6;
constexpr int kGetParameterIDAtIndexSlot = 18;
} // namespace

AAX_CEffectGUI::~AAX_CEffectGUI()
{
    // The host objects go first; the view container wrapper, which UninitializeGUI leaves alone,
    // is deleted after them.
    UninitializeGUI();
    delete viewContainer;
}

AAX_Result AAX_CEffectGUI::InitializeGUI(IACFUnknown* hostController)
{
    return AAX_Guarded([&] {
        // A second InitializeGUI replaces what the first obtained instead of leaking its references.
        UninitializeGUI();
        controller = new AAX_VController(hostController);
        // The controller wrapper exists even without a host; only the query, the transport and the
        // view content are skipped.
        if (hostController == nullptr)
            return AAXResult::kGUIWithoutHost;
        void* parameters = nullptr;
        // If the query leaves the pointer null, RefreshAllParameters returns at once.
        HostQueryInterface(hostController, IID_EffectParameters, &parameters);
        effectParameters = static_cast<IACFUnknown*>(parameters);
        transport = new AAX_VTransport(hostController);
        BuildViewContent();
        return AAXResult::kSuccess;
    });
}

AAX_Result AAX_CEffectGUI::UninitializeGUI()
{
    return AAX_Guarded([&] {
        if (effectParameters != nullptr) {
            IACFUnknown* parameters = effectParameters;
            // The field is cleared before the release, so nothing reached during HostRelease finds
            // the interface still set.
            effectParameters = nullptr;
            HostRelease(parameters);
        }
        delete controller;
        controller = nullptr;
        delete transport;
        transport = nullptr;
        return AAXResult::kSuccess;
    });
}

AAX_Result AAX_CEffectGUI::AssignViewContainer(IACFUnknown* container)
{
    return AAX_Guarded([&] {
        delete viewContainer;
        viewContainer = nullptr;
        // The old wrapper is deleted before a new one is made; a null container only closes the
        // view.
        if (container == nullptr) {
            CloseViewContainer();
            return AAXResult::kSuccess;
        }
        viewContainer = new AAX_VViewContainer(container);
        OpenViewContainer();
        RefreshAllParameters();
        return AAXResult::kSuccess;
    });
}

void AAX_CEffectGUI::RefreshAllParameters()
{
    if (effectParameters == nullptr)
        return;
    int32_t count = 0;
    // A failed count or a negative count refreshes nothing.
    if (CallHostMethod<AAX_Result, int32_t*>(effectParameters, kGetParameterCountSlot, &count) != AAXResult::kSuccess
        || count < 0)
        return;
    for (int32_t index = 0; index < count; ++index) {
        AAX_CString id;
        // An ID that cannot be read is skipped, and the other IDs are still reported.
        if (CallHostMethod<AAX_Result, int32_t, AAX_IString*>(effectParameters, kGetParameterIDAtIndexSlot, index, &id)
            == AAXResult::kSuccess)
            OnParameterUpdated(id.CStr());
    }
}

int32_t AAX_CEffectGUI::ViewContainerKind() const
{
    return viewContainer != nullptr ? viewContainer->QueryType() : 0;
}

void* AAX_CEffectGUI::ViewContainerHandle() const
{
    return viewContainer != nullptr ? viewContainer->QueryNativeHandle() : nullptr;
}
