// The pedal window with a real processor: layout, bindings, mouse handling, threads and a screenshot.
#include "GuiTestSupport.h"

#include "circuit/EmbeddedResources.h"
#include "plugin/Editor.h"
#include "plugin/ParameterTable.h"
#include "plugin/Processor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace bh::test {
namespace {

// Each test gets a fresh Processor, so parameter values never carry over between tests.
class EditorTest : public ::testing::Test {
protected:
    Processor processor;

    // The editor the processor creates is handed to a unique_ptr. Resetting that pointer deletes
    // the editor, which is how these tests close the window.
    std::unique_ptr<Editor> open()
    {
        auto* editor = dynamic_cast<Editor*>(processor.createEditorIfNeeded());
        EXPECT_NE(editor, nullptr);
        return std::unique_ptr<Editor>(editor);
    }

    juce::RangedAudioParameter& parameter(const char* id) { return *processor.parameters.getParameter(id); }
    // getRawParameterValue gives the plain value in the parameter's own range, not the normalised
    // one, read atomically.
    float value(const char* id) { return processor.parameters.getRawParameterValue(id)->load(); }
    // As a host sets it: normalised value, listeners told on the calling thread.
    void set(const char* id, float plain)
    {
        // Converts through the parameter's own range, so tests can use plain units such as drive
        // 17.
        auto& p = parameter(id);
        p.setValueNotifyingHost(p.convertTo0to1(plain));
    }
    void setFromAnotherThread(const char* id, float plain)
    {
        // The thread is joined before returning, which keeps the by-reference capture valid.
        // Anything the listeners post to the message thread still waits until messages are pumped.
        std::thread([&] { set(id, plain); }).join();
    }
};

TEST_F(EditorTest, ControlsHaveTheirNamesBoundsAndStyles)
{
    auto editor = open();
    EXPECT_EQ(editor->getWidth(), 370);
    EXPECT_EQ(editor->getHeight(), 476);

    struct Expected {
        juce::Component* control;
        const char* name;
        juce::Rectangle<int> bounds;
    };
    // Rows follow the editor's child order. The knobs carry no name, so their name column is
    // empty.
    const Expected table[] = {
        {&editor->getStereoToggle(), "stereo_toggle", {50, 16, 34, 22}},
        {&editor->getInputGainSlider(), "input_gain", {107, 20, 150, 14}},
        {&editor->getQualitySwitch(), "quality_sw", {280, 16, 44, 22}},
        {&editor->getLevelKnob(), "", {91, 75, 70, 72}},
        {&editor->getDriveKnob(), "", {208, 75, 70, 72}},
        {&editor->getToneKnob(), "", {161, 165, 47, 47}},
        {&editor->getLedToggle(), "led_toggle", {162, 219, 44, 44}},
        {&editor->getFootSwitch(), "knob_toggle", {150, 336, 70, 67}},
    };
    // There must be exactly eight children; an added control would shift every index checked
    // below.
    ASSERT_EQ(editor->getNumChildComponents(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(editor->getChildComponent(i), table[i].control) << "creation order, child " << i;
        EXPECT_EQ(table[i].control->getName(), table[i].name);
        EXPECT_EQ(table[i].control->getBounds(), table[i].bounds) << table[i].name;
        EXPECT_TRUE(table[i].control->isVisible());
    }

    auto& input = editor->getInputGainSlider();
    EXPECT_EQ(input.getSliderStyle(), juce::Slider::LinearBar);
    EXPECT_EQ(input.getTextBoxPosition(), juce::Slider::TextBoxRight);
    EXPECT_TRUE(input.isTextBoxEditable());
    EXPECT_EQ(input.getTextBoxWidth(), 30);
    EXPECT_EQ(input.getTextBoxHeight(), 20);
    EXPECT_EQ(input.getMinimum(), 0.0);
    EXPECT_EQ(input.getMaximum(), 10.0);
    EXPECT_NEAR(input.getInterval(), 0.1, 1e-6);
    // These are ARGB values. Several have alpha 0, so those parts of the bar are fully transparent
    // over the background.
    const std::pair<int, juce::uint32> colours[] = {
        {juce::Slider::backgroundColourId, 0x00000000},        {juce::Slider::thumbColourId, 0xff515054},
        {juce::Slider::rotarySliderFillColourId, 0x000000ff},  {juce::Slider::rotarySliderOutlineColourId, 0x00000000},
        {juce::Slider::textBoxTextColourId, 0xff8c8b94},       {juce::Slider::textBoxBackgroundColourId, 0x7b292727},
        {juce::Slider::textBoxHighlightColourId, 0x00000000},  {juce::Slider::textBoxOutlineColourId, 0xff444246},
    };
    for (const auto& [id, argb] : colours)
        EXPECT_EQ(input.findColour(id).getARGB(), argb) << std::hex << id;

    auto& quality = editor->getQualitySwitch();
    EXPECT_EQ(quality.getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ(quality.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ(quality.getMaximum(), 1.0);
    EXPECT_EQ(quality.getInterval(), 1.0);

    for (juce::Slider* knob : {static_cast<juce::Slider*>(&editor->getLevelKnob()),
                               static_cast<juce::Slider*>(&editor->getDriveKnob()),
                               static_cast<juce::Slider*>(&editor->getToneKnob())}) {
        EXPECT_EQ(knob->getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_EQ(knob->getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_EQ(knob->getMinimum(), 0.0);
        EXPECT_EQ(knob->getMaximum(), 64.0);
        EXPECT_EQ(knob->getInterval(), 1.0);
        EXPECT_EQ(knob->findColour(juce::Slider::thumbColourId).getARGB(), 0xffffffffu);
        // Double-click returns each knob to 32, the middle of 0 to 64. The input bar returns to 5,
        // the middle of 0 to 10, and the quality switch returns to 0.
        EXPECT_EQ(knob->getDoubleClickReturnValue(), 32.0);
    }
    EXPECT_EQ(input.getDoubleClickReturnValue(), 5.0);
    EXPECT_EQ(quality.getDoubleClickReturnValue(), 0.0);
    // The LED is disabled, so it takes no clicks of its own and only shows the foot switch's
    // state.
    EXPECT_FALSE(editor->getLedToggle().isEnabled());
    for (juce::Button* b : {static_cast<juce::Button*>(&editor->getStereoToggle()),
                            static_cast<juce::Button*>(&editor->getLedToggle()),
                            static_cast<juce::Button*>(&editor->getFootSwitch())})
        EXPECT_TRUE(b->getButtonText().isEmpty());
}

TEST_F(EditorTest, ShowsTheParameterValuesItOpensWith)
{
    // Runs once with the pedal on and once with it off. Every value is set before the editor
    // opens, so the editor has to read them when it is built.
    for (float stomp : {1.0f, 0.0f}) {
        set(ParameterTable::stompOn, stomp);
        set(ParameterTable::stompDrive, 17);
        set(ParameterTable::stompTone, 64);
        set(ParameterTable::stompLevel, 5);
        set(ParameterTable::quality, 1);
        set(ParameterTable::stereoMode, 1);
        set(ParameterTable::globalInLevel, 7.5f);
        auto editor = open();
        EXPECT_EQ(editor->getLedToggle().getToggleState(), stomp == 1.0f);
        EXPECT_EQ(editor->getFootSwitch().getToggleState(), stomp == 1.0f);
        EXPECT_EQ(editor->getDriveKnob().getValue(), 17.0);
        EXPECT_EQ(editor->getToneKnob().getValue(), 64.0);
        EXPECT_EQ(editor->getLevelKnob().getValue(), 5.0);
        EXPECT_EQ(editor->getQualitySwitch().getValue(), 1.0);
        // Stereo mode was set to 1, so the toggle is on in both rounds.
        EXPECT_TRUE(editor->getStereoToggle().getToggleState());
        EXPECT_NEAR(editor->getInputGainSlider().getValue(), 7.5, 1e-6);
    }
}

TEST_F(EditorTest, ClosingAndReopeningShowsTheSameValues)
{
    auto editor = open();
    // Mouse events need the editor on the desktop. Points are in editor coordinates inside each
    // control's bounds; for example, (243, 111) lies in the drive knob, which spans x 208 to 278
    // and y 75 to 147.
    OnDesktop window(*editor);
    doubleClick(*editor, {243, 111});                   // drive to 32
    click(*editor, {185, 369});                          // foot switch off
    // Synchronous notification pushes the change to the parameter at once, without pumping
    // messages.
    editor->getQualitySwitch().setValue(1.0, juce::sendNotificationSync);
    editor->getStereoToggle().setToggleState(true, juce::sendNotificationSync);
    ASSERT_EQ(value(ParameterTable::stompDrive), 32.0f);
    ASSERT_EQ(value(ParameterTable::stompOn), 0.0f);

    // Closing the editor must reset nothing, because the values live in the processor's parameters
    // and the new editor reads them back.
    editor.reset();
    auto again = open();
    EXPECT_EQ(again->getDriveKnob().getValue(), 32.0);
    EXPECT_FALSE(again->getFootSwitch().getToggleState());
    EXPECT_FALSE(again->getLedToggle().getToggleState());
    EXPECT_EQ(again->getQualitySwitch().getValue(), 1.0);
    EXPECT_TRUE(again->getStereoToggle().getToggleState());
}

TEST_F(EditorTest, FootSwitchShowsThePressWhileHeldAndToggleOnRelease)
{
    set(ParameterTable::stompOn, 1);
    auto editor = open();
    OnDesktop window(*editor);
    auto& foot = editor->getFootSwitch();
    ASSERT_TRUE(editor->getLedToggle().getToggleState());

    // Press and release are sent separately so the state between them can be checked.
    mousePress(*editor, {185, 369});
    EXPECT_TRUE(foot.isPressed());
    EXPECT_EQ(value(ParameterTable::stompOn), 1.0f) << "the switch acts on release";
    // The foot switch strip stacks 70 by 67 frames vertically. Frame 1, at y 67, is the pressed
    // picture and frame 0 the released one.
    const auto strip = decode(resources::bh_knob_png, resources::bh_knob_pngSize);
    EXPECT_EQ(countDifferentPixels(snapshot(foot), crop(strip, {0, 67, 70, 67})), 0);

    mouseRelease(*editor, {185, 369});
    EXPECT_FALSE(foot.isPressed());
    EXPECT_EQ(countDifferentPixels(snapshot(foot), crop(strip, {0, 0, 70, 67})), 0);
    EXPECT_EQ(value(ParameterTable::stompOn), 0.0f);
    EXPECT_FALSE(editor->getLedToggle().getToggleState());

    // A full click turns the pedal back on, so the switch toggles rather than only switching off.
    click(*editor, {185, 369});
    EXPECT_EQ(value(ParameterTable::stompOn), 1.0f);
    EXPECT_TRUE(editor->getLedToggle().getToggleState());
}

TEST_F(EditorTest, ClickingTheLedChangesNothing)
{
    set(ParameterTable::stompOn, 0);
    auto editor = open();
    OnDesktop window(*editor);
    // (184, 241) lies inside the LED's bounds, x 162 to 206 and y 219 to 263.
    click(*editor, {184, 241});
    EXPECT_FALSE(editor->getLedToggle().getToggleState());
    EXPECT_EQ(value(ParameterTable::stompOn), 0.0f);
}

TEST_F(EditorTest, LedFollowsTheFootSwitchParameterSetFromAnotherThread)
{
    set(ParameterTable::stompOn, 0);
    auto editor = open();
    for (float v : {1.0f, 0.0f, 1.0f}) {
        // The change comes from another thread, so the LED updates only once the message thread
        // has handled it; pumpMessagesUntil keeps pumping while waiting for the condition.
        setFromAnotherThread(ParameterTable::stompOn, v);
        EXPECT_TRUE(pumpMessagesUntil([&] { return editor->getLedToggle().getToggleState() == (v == 1.0f); }))
            << "stomp1_on " << v;
        EXPECT_EQ(editor->getFootSwitch().getToggleState(), v == 1.0f);
    }
}

// One double-click case: the parameter, a point inside its control, its value before, and the
// value the double-click must leave.
struct DoubleClickCase {
    const char* id;
    juce::Point<int> where;
    float before, after;
};

// Lets gtest print a case by its identifier instead of as raw bytes.
void PrintTo(const DoubleClickCase& c, std::ostream* os) { *os << c.id; }

class EditorDoubleClick : public EditorTest, public ::testing::WithParamInterface<DoubleClickCase> {};

TEST_P(EditorDoubleClick, SetsTheEditorsValue)
{
    const auto& c = GetParam();
    set(c.id, c.before);
    auto editor = open();
    OnDesktop window(*editor);
    doubleClick(*editor, c.where);
    EXPECT_NEAR(value(c.id), c.after, 1e-6);
}

// Each before value differs from its after value, so the double-click has to change something. The
// after value is the control's double-click return value: 32 for the knobs and 5 for the input
// bar. Test names come from the identifiers.
INSTANTIATE_TEST_SUITE_P(Controls, EditorDoubleClick,
                         ::testing::Values(DoubleClickCase{ParameterTable::stompDrive, {243, 111}, 0, 32},
                                           DoubleClickCase{ParameterTable::stompTone, {184, 188}, 60, 32},
                                           DoubleClickCase{ParameterTable::stompLevel, {126, 111}, 64, 32},
                                           DoubleClickCase{ParameterTable::globalInLevel, {182, 27}, 8, 5}),
                         [](const auto& info) { return std::string(info.param.id); });

TEST_F(EditorTest, WheelOverTheInputBarChangesNothing)
{
    set(ParameterTable::globalInLevel, 3.3f);
    auto editor = open();
    OnDesktop window(*editor);
    // Positive and negative wheel deltas over the bar; none of them may move the value.
    for (float delta : {0.5f, -0.5f, 1.0f})
        wheel(*editor, {182, 27}, delta);
    EXPECT_NEAR(value(ParameterTable::globalInLevel), 3.3f, 1e-6);
}

TEST_F(EditorTest, AClickOnTheInputBarOpensItsValueForTyping)
{
    set(ParameterTable::globalInLevel, 3.3f);
    auto editor = open();
    OnDesktop window(*editor);
    click(*editor, {182, 27});
    juce::TextEditor* typing = nullptr;
    // The slider's text box is a Label child, and the click should have opened its text editor.
    for (auto* child : editor->getInputGainSlider().getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child))
            typing = label->getCurrentTextEditor();
    ASSERT_NE(typing, nullptr);
    typing->setText("7.2");
    typing->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));   // the editor posts its return key
    // The typed value reaches the parameter only after messages are handled, so the test pumps
    // until it arrives; 1e-5 allows for float rounding of 7.2.
    EXPECT_TRUE(pumpMessagesUntil([&] { return std::abs(value(ParameterTable::globalInLevel) - 7.2f) < 1e-5f; }))
        << value(ParameterTable::globalInLevel);
}

TEST_F(EditorTest, DraggingAKnobChangesItsParameter)
{
    set(ParameterTable::stompDrive, 10);
    auto editor = open();
    OnDesktop window(*editor);
    mousePress(*editor, {243, 111});
    // Moves up in 5-pixel steps with the button held, 60 pixels in all, which raises the knob's
    // value.
    for (int dy = 5; dy <= 60; dy += 5)
        mouseMove(*editor, {243, 111 - dy}, true);
    mouseRelease(*editor, {243, 51});
    EXPECT_GT(value(ParameterTable::stompDrive), 10.0f);
    // The knob and the parameter must agree after the drag, whatever amount it moved.
    EXPECT_EQ(value(ParameterTable::stompDrive), (float) editor->getDriveKnob().getValue());
}

TEST_F(EditorTest, HostAutomationTurnsTheKnob)
{
    set(ParameterTable::stompTone, 32);
    auto editor = open();
    setFromAnotherThread(ParameterTable::stompTone, 50);
    // The knob turns only after the change made on the other thread has been handled on the
    // message thread.
    EXPECT_TRUE(pumpMessagesUntil([&] { return editor->getToneKnob().getValue() == 50.0; }));
    // The tone strip stacks 47-pixel frames, so value 50 shows the frame at y = 50 × 47 = 2350.
    EXPECT_EQ(editor->getToneKnob().currentFrameRectangle(), juce::Rectangle<int>(0, 50 * 47, 47, 47));
}

// Parameter changes keep arriving from another thread while editors open and close: the attachments and
// listeners go before the controls, so no change reaches a destroyed control or a half-destroyed editor.
TEST_F(EditorTest, SurvivesParameterChangesInFlightWhileClosing)
{
    std::atomic<bool> stop{false};
    // Flips the pedal and stereo mode and sweeps drive through 0 to 64 as fast as it can. It
    // yields each pass so the main thread also gets to run.
    std::thread automation([&] {
        for (int i = 0; !stop.load(); ++i) {
            set(ParameterTable::stompOn, (float) (i & 1));
            set(ParameterTable::stompDrive, (float) (i % 65));
            set(ParameterTable::stereoMode, (float) ((i >> 1) & 1));
            std::this_thread::yield();
        }
    });
    // Twenty-five open and close rounds, with messages pumped on both sides of each close. Queued
    // changes therefore land both while an editor exists and just after it is gone.
    for (int round = 0; round < 25; ++round) {
        auto editor = open();
        pumpMessagesFor(4);
        editor.reset();
        pumpMessagesFor(2);
    }
    stop = true;
    automation.join();
    // Drains changes still queued by the automation thread before the final check.
    pumpMessagesFor(20);

    auto editor = open();
    // A new editor must still reflect the parameter, with on meaning a value of at least 0.5.
    EXPECT_EQ(editor->getLedToggle().getToggleState(), value(ParameterTable::stompOn) >= 0.5f);
}

// The window as a musician sees it: each control shows the frame of its strip for its value, over the
// background at the right place. The picture goes to the build folder for a person to look at.
TEST_F(EditorTest, ScreenshotShowsTheFramesOfTheValues)
{
    set(ParameterTable::stompOn, 1);
    set(ParameterTable::stompDrive, 17);
    set(ParameterTable::stompTone, 64);
    set(ParameterTable::stompLevel, 40);
    set(ParameterTable::quality, 1);
    set(ParameterTable::stereoMode, 0);
    set(ParameterTable::globalInLevel, 3.3f);
    auto editor = open();
    // A 370 by 476 image at scale 1, the same size as the expected picture below, so pixel
    // positions match one to one.
    const auto shot = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);

    const juce::File folder(BH_SCREENSHOT_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile("editor.png");
    // Deleting first stops a picture left from an earlier run from being taken for this one.
    file.deleteFile();
    {
        // The inner scope closes the stream, so the file is complete before its path is printed.
        juce::FileOutputStream out(file);
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(shot, out));
    }
    std::cout << "editor screenshot: " << file.getFullPathName() << "\n";

    // The expected picture: the window colour, the background, then each control's frame.
    juce::Image expected(juce::Image::ARGB, 370, 476, true);
    {
        juce::Graphics g(expected);
        // The window colour shows wherever the background image is transparent.
        g.fillAll(juce::Colour(0xff323e44));
        g.drawImageAt(decode(resources::bg_png, resources::bg_pngSize), 0, 0);
        // Each row gives a control's strip, the frame to take from it, and where that frame goes.
        // A frame's y is value × frame height: drive 17 × 72 = 1224, tone 64 × 47 = 3008, level 40
        // × 72 = 2880. Quality 1 takes the 22-pixel frame at 22, stereo 0 and the released foot
        // switch take frame 0, and the lit LED takes frame 1.
        const struct {
            const char* bytes;
            int size;
            juce::Rectangle<int> source, at;
        } frames[] = {
            {resources::bh_drive_png, resources::bh_drive_pngSize, {0, 17 * 72, 70, 72}, {208, 75, 70, 72}},
            {resources::bh_tone_png, resources::bh_tone_pngSize, {0, 64 * 47, 47, 47}, {161, 165, 47, 47}},
            {resources::bh_level_png, resources::bh_level_pngSize, {0, 40 * 72, 70, 72}, {91, 75, 70, 72}},
            {resources::bh_quality_png, resources::bh_quality_pngSize, {0, 22, 44, 22}, {280, 16, 44, 22}},
            {resources::bh_stereo_png, resources::bh_stereo_pngSize, {0, 0, 34, 22}, {50, 16, 34, 22}},
            {resources::bh_led_png, resources::bh_led_pngSize, {0, 44, 44, 44}, {162, 219, 44, 44}},
            {resources::bh_knob_png, resources::bh_knob_pngSize, {0, 0, 70, 67}, {150, 336, 70, 67}},
        };
        for (const auto& f : frames)
            g.drawImageAt(crop(decode(f.bytes, f.size), f.source), f.at.getX(), f.at.getY());
    }
    // Compares the seven control areas plus a full-width band from y 280 to 330 that holds no
    // control, so the background itself is checked too.
    for (auto area : {juce::Rectangle<int>{208, 75, 70, 72}, {161, 165, 47, 47}, {91, 75, 70, 72}, {280, 16, 44, 22},
                      {50, 16, 34, 22}, {162, 219, 44, 44}, {150, 336, 70, 67}, {0, 280, 370, 50}})
        EXPECT_EQ(countDifferentPixels(crop(shot, area), crop(expected, area)), 0) << area.toString();

    // The input bar: black up to 3.3 of 10 along its 148 pixels, the light scale beyond.
    EXPECT_EQ(shot.getPixelAt(112, 27), juce::Colours::black);
    EXPECT_GT(shot.getPixelAt(250, 22).getBrightness(), 0.6f);
}

} // namespace
} // namespace bh::test
