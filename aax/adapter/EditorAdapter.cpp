#include "EditorAdapter.h"

#include "AAX_Guard.h"
#include "AAX_HostValues.h"
#include "AAX_VViewContainer.h"
#include "EffectAdapter.h"
#include "LiveEffects.h"
#include "plugin/Processor.h"

namespace bh::aax {

EditorAdapter::~EditorAdapter()
{
    deleteEditor();
}

void EditorAdapter::deleteEditor()
{
    if (editor == nullptr)
        return;
    const HostCallEventLoop eventLoop;
    editor.reset();
}

AAX_Result EditorAdapter::UninitializeGUI()
{
    // The editor belongs to the effect's processor: it goes before the reference that keeps the effect alive.
    return AAX_Guarded([&] {
        deleteEditor();
        return AAX_CEffectGUI::UninitializeGUI();
    });
}

void EditorAdapter::BuildViewContent()
{
    deleteEditor();
    EffectAdapter* effect = LiveEffects::Find(ParametersInterface());
    if (effect == nullptr)
        return;
    const HostCallEventLoop eventLoop;
    editor.reset(effect->processor().createEditorIfNeeded());
}

AAX_Result EditorAdapter::QueryViewSize(float* size)
{
    if (editor == nullptr || size == nullptr)
        return AAX_CEffectGUI::QueryViewSize(size);
    size[0] = float(editor->getHeight());
    size[1] = float(editor->getWidth());
    return AAXResult::kSuccess;
}

AAX_Result EditorAdapter::OpenViewContainer()
{
    return AAX_Guarded([&] {
        if (editor == nullptr || ViewContainerKind() != AAXHost::ViewNativeWindow || ViewContainerHandle() == nullptr)
            return AAXResult::kSuccess;
        {
            const HostCallEventLoop eventLoop;
            editor->setVisible(false);
            editor->addToDesktop(0, ViewContainerHandle());
            editor->setVisible(true);
        }
        const float size[2] = {float(editor->getHeight()), float(editor->getWidth())};
        return ViewContainerWrapper()->RequestViewSize(size);
    });
}

AAX_Result EditorAdapter::CloseViewContainer()
{
    return AAX_Guarded([&] {
        if (editor != nullptr && editor->isOnDesktop()) {
            const HostCallEventLoop eventLoop;
            editor->removeFromDesktop();
        }
        return AAXResult::kSuccess;
    });
}

} // namespace bh::aax
