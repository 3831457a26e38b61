// The editor opened through the VST 2 interface by the command-line host: the window it shows on the X
// display is the same picture as the editor drawn in-process for the same parameter values.
#include "GuiTestSupport.h"

#include "plugin/ParameterTable.h"
#include "plugin/Processor.h"

#include <gtest/gtest.h>


namespace bh::test {
namespace {

TEST(VstEditorCapture, HostWindowShowsTheEditorForTheParametersSet)
{
    const auto file = juce::File(BH_SCREENSHOT_DIR).getChildFile("vst2-editor.png");
    const auto shown = vst2EditorScreenshot(BH_VSTHOST_PATH, BH_PLUGIN_PATH, file);
    ASSERT_EQ(shown.getWidth(), 370);
    ASSERT_EQ(shown.getHeight(), 476);

    Processor processor;
    const std::pair<const char*, float> values[] = {
        {ParameterTable::stompDrive, 40}, {ParameterTable::stompTone, 10}, {ParameterTable::stompLevel, 64},
        {ParameterTable::stompOn, 0},     {ParameterTable::stereoMode, 1}, {ParameterTable::quality, 1},
        {ParameterTable::globalInLevel, 6.5f}};
    for (const auto& [id, plain] : values) {
        auto* p = processor.parameters.getParameter(id);
        p->setValueNotifyingHost(p->convertTo0to1(plain));
    }
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditorIfNeeded());
    const auto drawn = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);

    EXPECT_LE(countPixelsApart(shown, drawn, 2), 0) << "see " << file.getFullPathName();
}

} // namespace
} // namespace bh::test
