// The editor opened through the VST 2 interface by the command-line host: the window it shows on the X
// display is the same picture as the editor drawn in-process for the same parameter values.
#include "GuiTestSupport.h"

#include "plugin/ParameterTable.h"
#include "plugin/Processor.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace bh::test {
namespace {

TEST(VstEditorCapture, HostWindowShowsTheEditorForTheParametersSet)
{
    const juce::File folder(BH_SCREENSHOT_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile("vst2-editor.png");
    file.deleteFile();
    const juce::String command = juce::String(BH_VSTHOST_PATH).quoted() + " " + juce::String(BH_PLUGIN_PATH).quoted()
        + " --set stomp1_drive=40 --set stomp1_tone=10 --set stomp1_level=64 --set stomp1_on=Off"
          " --set stereo_proc=Stereo --set ovrsampling_type=1 --set global_in_level=6.5 --screenshot "
        + file.getFullPathName().quoted();
    ASSERT_EQ(std::system(command.toRawUTF8()), 0) << command;

    juce::FileInputStream in(file);
    ASSERT_TRUE(in.openedOk());
    const auto shown = juce::PNGImageFormat().decodeImage(in);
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
