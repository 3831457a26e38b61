// The adapter's mouse reports on the plug-in's editor in this process, on an X display (label gui): with no view
// container, or one whose host answers none of its interfaces, the editor's controls still edit and nothing
// breaks.
#include "AAX_VViewContainer.h"
#include "GuiTestSupport.h"
#include "ParameterMouseReports.h"
#include "plugin/Editor.h"
#include "plugin/Processor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

TEST(MouseReports, WithoutAContainerToTellTheControlsStillEdit)
{
    AAX_VViewContainer withoutInterfaces(nullptr);
    const std::pair<const char*, std::function<AAX_IViewContainer*()>> containers[] = {
        {"no container assigned", [] { return nullptr; }},
        {"a container built on null", [&] { return &withoutInterfaces; }},
    };
    for (const auto& [name, container] : containers) {
        SCOPED_TRACE(name);
        bh::Processor processor;
        std::unique_ptr<bh::Editor> editor(dynamic_cast<bh::Editor*>(processor.createEditorIfNeeded()));
        ASSERT_NE(editor, nullptr);
        const bh::aax::ParameterMouseReports reports(*editor, container);
        const bh::test::OnDesktop window(*editor);

        // A press, a drag and a release on each control bound to a parameter.
        juce::Component* const controls[] = {&editor->getStereoToggle(), &editor->getInputGainSlider(),
                                              &editor->getQualitySwitch(), &editor->getLevelKnob(),
                                              &editor->getDriveKnob(),     &editor->getToneKnob(),
                                              &editor->getFootSwitch()};
        for (juce::Component* control : controls) {
            const juce::Point<int> from = control->getBounds().getCentre();
            const juce::Point<int> to = from.translated(20, 0);
            bh::test::mousePress(*editor, from);
            bh::test::mouseMove(*editor, to, true);
            bh::test::mouseRelease(*editor, to);
        }
        EXPECT_GT(processor.parameters.getRawParameterValue("stomp1_drive")->load(), 0.0f);  // from its default 0
    }
}

} // namespace
