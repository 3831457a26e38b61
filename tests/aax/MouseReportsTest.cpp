// The adapter's mouse reports on the plug-in's editor in this process, on an X display (label gui): each press,
// drag and release on a control goes to the view container assigned at that moment, nothing goes anywhere
// while none is, and the controls edit either way.
#include "AAX_VViewContainer.h"
#include "GuiTestSupport.h"
#include "ParameterMouseReports.h"
#include "plugin/Editor.h"
#include "plugin/Processor.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Report {
    char what; // 'D'own, d'r'ag, 'U'p
    std::string parameterId;
    uint32_t modifiers;
    bool operator==(const Report& other) const
    {
        return what == other.what && parameterId == other.parameterId && modifiers == other.modifiers;
    }
};

std::ostream& operator<<(std::ostream& out, const Report& r)
{
    return out << r.what << ' ' << r.parameterId << ' ' << r.modifiers;
}

// A host's view container that records the reports it gets; a drag reported several times in a row counts once.
class RecordingContainer final : public AAX_IViewContainer {
public:
    static constexpr uint32_t kModifiers = 0x21;
    std::vector<Report> reports;

    int32_t QueryType() override { return 0; }
    void* QueryNativeHandle() override { return nullptr; }
    AAX_Result QueryModifiers(uint32_t* flags) override
    {
        *flags = kModifiers;
        return AAXResult::kSuccess;
    }
    AAX_Result RequestViewSize(const float*) override { return AAXResult::kSuccess; }
    AAX_Result ReportParameterMouseDown(const char* id, uint32_t flags) override { return Record('D', id, flags); }
    AAX_Result ReportParameterMouseDrag(const char* id, uint32_t flags) override { return Record('r', id, flags); }
    AAX_Result ReportParameterMouseUp(const char* id, uint32_t flags) override { return Record('U', id, flags); }
    AAX_Result Forward10(AAX_PassThrough) override { return AAXResult::kSuccess; }
    AAX_Result Forward11(AAX_PassThrough) override { return AAXResult::kSuccess; }
    AAX_Result Forward12(AAX_PassThrough) override { return AAXResult::kSuccess; }

private:
    AAX_Result Record(char what, const char* id, uint32_t flags)
    {
        const Report report{what, id != nullptr ? id : "(null)", flags};
        if (!(what == 'r' && !reports.empty() && reports.back() == report))
            reports.push_back(report);
        return AAXResult::kSuccess;
    }
};

TEST(MouseReports, GesturesGoToTheContainerAssignedAtTheTimeAndTheControlsEditWithoutOne)
{
    bh::Processor processor;
    std::unique_ptr<bh::Editor> editor(dynamic_cast<bh::Editor*>(processor.createEditorIfNeeded()));
    ASSERT_NE(editor, nullptr);
    RecordingContainer recording;
    AAX_VViewContainer withoutInterfaces(nullptr);
    AAX_IViewContainer* assigned = nullptr;
    const bh::aax::ParameterMouseReports reports(*editor, [&] { return assigned; });
    const bh::test::OnDesktop window(*editor);

    // Each control bound to a parameter, with the identifier the host knows it by.
    const std::pair<juce::Component*, const char*> controls[] = {
        {&editor->getStereoToggle(), "stereo_proc"},       {&editor->getInputGainSlider(), "global_in_level"},
        {&editor->getQualitySwitch(), "ovrsampling_type"}, {&editor->getLevelKnob(), "stomp1_level"},
        {&editor->getDriveKnob(), "stomp1_drive"},         {&editor->getToneKnob(), "stomp1_tone"},
        {&editor->getFootSwitch(), "stomp1_on"}};
    std::vector<Report> everyGesture;
    for (const auto& [control, id] : controls)
        for (const char what : {'D', 'r', 'U'})
            everyGesture.push_back({what, id, RecordingContainer::kModifiers});

    // A container, then none (the one before must hear nothing more), then one whose host answers nothing.
    const struct {
        const char* name;
        AAX_IViewContainer* container;
        std::vector<Report> expected;
    } cases[] = {{"a container", &recording, everyGesture},
                 {"none assigned", nullptr, {}},
                 {"a container built on null", &withoutInterfaces, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        assigned = c.container;
        recording.reports.clear();
        const float driveBefore = processor.parameters.getRawParameterValue("stomp1_drive")->load();
        // A press, a drag and a release on each control.
        for (const auto& [control, id] : controls) {
            const juce::Point<int> from = control->getBounds().getCentre();
            const juce::Point<int> to = from.translated(20, 0);
            bh::test::mousePress(*editor, from);
            bh::test::mouseMove(*editor, to, true);
            bh::test::mouseRelease(*editor, to);
        }
        EXPECT_EQ(recording.reports, c.expected);
        EXPECT_NE(processor.parameters.getRawParameterValue("stomp1_drive")->load(), driveBefore);
    }
}

} // namespace
