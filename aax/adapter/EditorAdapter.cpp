#include "EditorAdapter.h"

#include "AAX_Guard.h"
#include "AAX_HostValues.h"
#include "AAX_VViewContainer.h"
#include "EffectAdapter.h"
#include "HeldMouseButtons.h"
#include "LiveEffects.h"
#include "ModuleMessageThread.h"
#include "plugin/Editor.h"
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
    if (!eventLoop) {
        KeepToTheEnd(mouseReports);
        KeepToTheEnd(editor);
        return;
    }
    // Reported to the container while the editor still has one.
    ReleaseMouseButtonsHeldOn(*editor);
    mouseReports.reset();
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
    if (!eventLoop)
        return;
    ModuleMessageThread::Get().NoteEditorMade();
    // The framework hands its one editor to every caller: a second GUI object on the same effect builds one of
    // its own, so that no editor has two owners.
    juce::AudioProcessor& processor = effect->processor();
    editor.reset(processor.getActiveEditor() == nullptr ? processor.createEditorIfNeeded() : processor.createEditor());
    if (auto* pedal = dynamic_cast<Editor*>(editor.get()))
        mouseReports = std::make_unique<ParameterMouseReports>(*pedal, [this] { return ViewContainerWrapper(); });
}

AAX_Result EditorAdapter::QueryViewSize(float* size)
{
    if (editor == nullptr || size == nullptr)
        return AAX_CEffectGUI::QueryViewSize(size);
    size[0] = float(editor->getHeight());
    size[1] = float(editor->getWidth());
    return AAXResult::kSuccess;
}

AAX_Result EditorAdapter::AssignViewContainer(IACFUnknown* container)
{
    // The message thread reads the container's wrapper for its mouse reports: it stays stopped while the
    // wrapper changes. The editor leaves the container it is in: a gesture held there ends, reported to it.
    return AAX_Guarded([&] {
        const HostCallEventLoop eventLoop;
        if (!eventLoop)
            return AAXResult::kUnexpected;
        if (editor != nullptr)
            ReleaseMouseButtonsHeldOn(*editor);
        return AAX_CEffectGUI::AssignViewContainer(container);
    });
}

AAX_Result EditorAdapter::OpenViewContainer()
{
    return AAX_Guarded([&] {
        if (editor == nullptr)
            return AAXResult::kSuccess;
        // A container assigned while the editor sits in an earlier one: the framework's addToDesktop leaves an
        // editor already on the desktop where it is, and the earlier window may go with the editor's in it.
        leaveContainer();
        if (ViewContainerKind() != AAXHost::ViewNativeWindow || ViewContainerHandle() == nullptr)
            return AAXResult::kSuccess;
        {
            const HostCallEventLoop eventLoop;
            if (!eventLoop)
                return AAXResult::kUnexpected;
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
        leaveContainer();
        return AAXResult::kSuccess;
    });
}

void EditorAdapter::leaveContainer()
{
    if (editor == nullptr || !editor->isOnDesktop())
        return;
    // A gesture held on it has ended already: AssignViewContainer, the one way here, ends it first.
    const HostCallEventLoop eventLoop;
    if (eventLoop)
        editor->removeFromDesktop();
}

} // namespace bh::aax
