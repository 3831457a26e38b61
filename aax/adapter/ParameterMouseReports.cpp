/*
 * Reports host-facing mouse events for the editor's parameter controls. One ControlListener is
 * attached to each bound control and its children. Each press, drag or release selects an
 * AAX_IViewContainer report method. When the event arrives, the listener asks the shared container
 * function for the current view container and sends it the parameter's identifier and modifiers.
 */
#include "ParameterMouseReports.h"

#include "AAX_Guard.h"
#include "AAX_IViewContainer.h"
#include "plugin/Editor.h"

#include <string>

namespace bh::aax {

class ParameterMouseReports::ControlListener final : public juce::MouseListener {
public:
    ControlListener(juce::Component& control, const char* parameterId,
                    const std::function<AAX_IViewContainer*()>& container)
        : control(control), parameterId(parameterId), container(container)
    {
        // The text box of the input bar is a child of its slider: a press there edits the same parameter.
        control.addMouseListener(this, true);
    }
    // The control must still exist here; the editor outliving this object keeps that true.
    ~ControlListener() override { control.removeMouseListener(this); }

    void mouseDown(const juce::MouseEvent&) override { report(&AAX_IViewContainer::ReportParameterMouseDown); }
    void mouseDrag(const juce::MouseEvent&) override { report(&AAX_IViewContainer::ReportParameterMouseDrag); }
    void mouseUp(const juce::MouseEvent&) override { report(&AAX_IViewContainer::ReportParameterMouseUp); }

private:
    using Report = AAX_Result (AAX_IViewContainer::*)(const char*, uint32_t);

    // Runs on the message thread, outside any host call: no exception may reach the framework.
    void report(Report operation)
    {
        // Exceptions from the host's view are caught here, so none reaches JUCE's mouse dispatch.
        AAX_Guarded([&] {
            AAX_IViewContainer* view = container();
            // With no view container assigned, the event is dropped and counted as success.
            if (view == nullptr)
                return AAXResult::kSuccess;
            // The value starts at zero, so it is zero unless the container writes flags into it.
            uint32_t modifiers = 0;
            view->QueryModifiers(&modifiers);
            return (view->*operation)(parameterId.c_str(), modifiers);
        });
    }

    juce::Component& control;
    // The identifier is copied, so the editor's string need not outlive the listener.
    const std::string parameterId;
    // This refers to ParameterMouseReports::container. That member is declared before `listeners`,
    // so it is destroyed after them, and copying the owner is deleted, so the reference never
    // dangles.
    const std::function<AAX_IViewContainer*()>& container;
};

ParameterMouseReports::ParameterMouseReports(Editor& editor, std::function<AAX_IViewContainer*()> containerNow)
    : container(std::move(containerNow))
{
    for (const Editor::BoundControl& bound : editor.getBoundControls())
        listeners.push_back(std::make_unique<ControlListener>(*bound.control, bound.parameterId, container));
}

// The destructor is defined here, where ControlListener is complete. It destroys the listeners,
// which detach from their controls, before the container function.
ParameterMouseReports::~ParameterMouseReports() = default;

} // namespace bh::aax
