// The film-strip controls and look-and-feel classes: which frame each draws, and what reaches the screen.
#include "GuiTestSupport.h"

#include "circuit/EmbeddedResources.h"
#include "plugin/FilmStripKnob.h"
#include "plugin/KnobLF_quality_sw.h"
#include "plugin/KnobQSOnoff.h"
#include "plugin/SliderLF.h"
#include "plugin/ToggleLF.h"

#include <gtest/gtest.h>

#include <memory>

namespace bh::test {
namespace {

// Holds one row of the knob table. `source` is the frame the knob must draw, in the coordinates of
// its embedded strip.
struct KnobCase {
    const char* knob;
    double value;
    juce::Rectangle<int> source;
};

// Any name other than "drive" or "level" gives a tone knob. The name must match the one given to
// stripOf, so that the knob and the strip it is compared with agree.
std::unique_ptr<FilmStripKnob> makeKnob(const std::string& name)
{
    if (name == "drive")
        return std::make_unique<KnobQSDrive>("");
    if (name == "level")
        return std::make_unique<KnobQSLevel>("");
    return std::make_unique<KnobQSTone>("");
}

// Falls back to the tone strip for unknown names, the same way makeKnob does.
juce::Image stripOf(const std::string& name)
{
    if (name == "drive")
        return decode(resources::bh_drive_png, resources::bh_drive_pngSize);
    if (name == "level")
        return decode(resources::bh_level_png, resources::bh_level_pngSize);
    return decode(resources::bh_tone_png, resources::bh_tone_pngSize);
}

// googletest prints a parameter with this in failure messages, so a failing case reads as, for
// example, "drive at 17".
void PrintTo(const KnobCase& c, std::ostream* os) { *os << c.knob << " at " << c.value; }

class KnobFrames : public ::testing::TestWithParam<KnobCase> {};

TEST_P(KnobFrames, DrawTheValuesFrameIntoTheBounds)
{
    const auto& c = GetParam();
    auto knob = makeKnob(c.knob);
    // A range of 0 to 64 in steps of 1 makes the frame index equal the value. The expected source
    // rectangles bear this out: drive at 17 gives y = 17 × 72 = 1224, and tone at 64 gives y = 64
    // × 47 = 3008.
    knob->setRange(0.0, 64.0, 1.0);
    knob->setValue(c.value, juce::dontSendNotification);
    // The bounds are exactly one frame, so the frame is drawn unscaled and an exact pixel match is
    // possible.
    knob->setBounds(0, 0, c.source.getWidth(), c.source.getHeight());

    EXPECT_EQ(knob->currentFrameRectangle(), c.source);
    EXPECT_EQ(countDifferentPixels(snapshot(*knob), crop(stripOf(c.knob), c.source)), 0);
}

// The cases cover both ends of the range and a middle value, on strips of two frame sizes: 70 × 72
// and 47 × 47.
INSTANTIATE_TEST_SUITE_P(Values, KnobFrames,
                         ::testing::Values(KnobCase{"drive", 17, {0, 1224, 70, 72}},
                                           KnobCase{"drive", 0, {0, 0, 70, 72}},
                                           KnobCase{"level", 64, {0, 4608, 70, 72}},
                                           KnobCase{"level", 32, {0, 2304, 70, 72}},
                                           KnobCase{"tone", 64, {0, 3008, 47, 47}},
                                           KnobCase{"tone", 1, {0, 47, 47, 47}}),
                         [](const auto& info) {
                             // Builds test names such as "drive_17". The value is cast to int
                             // because test names may not contain a decimal point.
                             return std::string(info.param.knob) + "_" + std::to_string((int) info.param.value);
                         });

// A strip of three 10 x 10 frames side by side, red, green and blue.
juce::Image threeColourStrip()
{
    juce::Image image(juce::Image::ARGB, 30, 10, true);
    juce::Graphics g(image);
    g.setColour(juce::Colours::red);
    g.fillRect(0, 0, 10, 10);
    g.setColour(juce::Colours::lime);
    g.fillRect(10, 0, 10, 10);
    g.setColour(juce::Colours::blue);
    g.fillRect(20, 0, 10, 10);
    return image;
}

// Red, lime and blue strips each identify one frame at a glance. A pixel sampled anywhere shows
// which frame was drawn.
TEST(FilmStripKnob, HorizontalStripIsCutIntoColumnsAndScaledToTheBounds)
{
    const auto image = threeColourStrip();
    FilmStripKnob knob;
    // The third argument marks the strip as horizontal, so frames are cut as 10-pixel columns
    // rather than rows.
    knob.setFilmStrip(&image, 3, true);
    knob.setRange(0.0, 10.0);
    knob.setValue(6.0, juce::dontSendNotification); // 2 * 0.6 = 1.2: the middle frame
    knob.setBounds(0, 0, 20, 20);

    // The value 1.2 drops to frame 1, whose column starts at x = 10.
    EXPECT_EQ(knob.currentFrameRectangle(), juce::Rectangle<int>(10, 0, 10, 10));
    const auto shot = snapshot(knob);
    // Sampling near opposite corners of the 20 × 20 bounds shows the 10 × 10 frame stretched over
    // the whole knob, not drawn once at its own size.
    EXPECT_EQ(shot.getPixelAt(2, 2), juce::Colours::lime);
    EXPECT_EQ(shot.getPixelAt(17, 17), juce::Colours::lime);
    EXPECT_EQ(knob.getTextBoxPosition(), juce::Slider::NoTextBox);
}

TEST(FilmStripKnob, WithoutAStripDrawsNothing)
{
    FilmStripKnob knob;
    // A null strip is given with a frame count. The rectangle must still be empty and nothing may
    // be painted.
    knob.setFilmStrip(nullptr, 65, false);
    knob.setBounds(0, 0, 20, 20);
    knob.setValue(5.0, juce::dontSendNotification);
    EXPECT_TRUE(knob.currentFrameRectangle().isEmpty());
    const auto shot = snapshot(knob);
    // Every pixel must stay fully transparent. ASSERT stops at the first painted pixel instead of
    // reporting all 400.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(shot.getPixelAt(x, y).getAlpha(), 0);
}

TEST(QualitySwitchLook, DrawsFrameOfTheValue)
{
    KnobLF_quality_sw look;
    const auto strip = decode(resources::bh_quality_png, resources::bh_quality_pngSize);
    juce::Slider slider("quality_sw");
    // A range of 0 to 1 in steps of 1 makes the switch two-state. The frames are 44 × 22 and
    // stacked, so value 1 selects y = 22.
    slider.setRange(0.0, 1.0, 1.0);
    slider.setSliderStyle(juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle(juce::Slider::NoTextBox, true, 80, 20);
    slider.setLookAndFeel(&look);
    slider.setBounds(0, 0, 44, 22);

    // Value 1 is drawn before value 0. This shows the look goes back to the first frame once the
    // value changes, rather than only drawing its initial state.
    for (int value : {1, 0}) {
        slider.setValue(value, juce::dontSendNotification);
        const juce::Rectangle<int> source{0, 22 * value, 44, 22};
        EXPECT_EQ(look.frameRectangle(slider), source);
        EXPECT_EQ(countDifferentPixels(snapshot(slider), crop(strip, source)), 0) << "value " << value;
    }
    // Detaches the look so the slider no longer refers to it.
    slider.setLookAndFeel(nullptr);
}

struct ToggleCase {
    const char* name;
    bool on;
};

void PrintTo(const ToggleCase& c, std::ostream* os) { *os << c.name << (c.on ? " on" : " off"); }

class ToggleLooks : public ::testing::TestWithParam<ToggleCase> {};

TEST_P(ToggleLooks, DrawFrameOneExactlyWhenOn)
{
    const auto& c = GetParam();
    // Any name other than "led" takes the stereo look and strip.
    const bool led = std::string(c.name) == "led";
    std::unique_ptr<juce::LookAndFeel> look;
    juce::Image strip;
    if (led) {
        look = std::make_unique<ToggleLF_led>();
        strip = decode(resources::bh_led_png, resources::bh_led_pngSize);
    } else {
        look = std::make_unique<ToggleLF_stereo>();
        strip = decode(resources::bh_stereo_png, resources::bh_stereo_pngSize);
    }
    // The strip holds two frames stacked vertically. Each frame is the full width and half the
    // height: off at y = 0, on at y = h.
    const int w = strip.getWidth(), h = strip.getHeight() / 2;
    juce::ToggleButton button;
    // With no text, the snapshot can be compared against the strip frame alone.
    button.setButtonText({});
    button.setLookAndFeel(look.get());
    button.setBounds(0, 0, w, h);
    button.setToggleState(c.on, juce::dontSendNotification);
    // An exact match is required for both states: the lower frame when on, the upper frame when
    // off.
    EXPECT_EQ(countDifferentPixels(snapshot(button), crop(strip, {0, c.on ? h : 0, w, h})), 0);
    button.setLookAndFeel(nullptr);
}

INSTANTIATE_TEST_SUITE_P(States, ToggleLooks,
                         ::testing::Values(ToggleCase{"led", false}, ToggleCase{"led", true},
                                           ToggleCase{"stereo", false}, ToggleCase{"stereo", true}),
                         [](const auto& info) { return std::string(info.param.name) + (info.param.on ? "_on" : "_off"); });

// Builds a left-button event at (5, 5), with the component as both target and originator and a
// click count of 1. It is passed straight to mouseDown and mouseUp, so no desktop window is
// needed.
juce::MouseEvent eventOn(juce::Component& c)
{
    const juce::Point<float> p{5.0f, 5.0f};
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p,
                            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &c, &c, juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false);
}

TEST(FootSwitch, ShowsThePressedFrameOnlyWhileHeldWhateverItsState)
{
    KnobQSOnoff footSwitch("knob_toggle");
    const auto strip = decode(resources::bh_knob_png, resources::bh_knob_pngSize);
    footSwitch.setBounds(0, 0, 70, 67);
    // The foot switch strip has a released frame at y = 0 and a pressed frame at y = 67, both 70 ×
    // 67.
    const auto up = crop(strip, {0, 0, 70, 67});
    const auto down = crop(strip, {0, 67, 70, 67});

    // Runs the press and release in both toggle states. The picture must depend only on whether
    // the switch is held, never on whether it is on.
    for (bool on : {false, true}) {
        footSwitch.setToggleState(on, juce::dontSendNotification);
        EXPECT_EQ(countDifferentPixels(snapshot(footSwitch), up), 0);
        footSwitch.mouseDown(eventOn(footSwitch));
        EXPECT_TRUE(footSwitch.isPressed());
        EXPECT_EQ(countDifferentPixels(snapshot(footSwitch), down), 0);
        footSwitch.mouseUp(eventOn(footSwitch));
        EXPECT_FALSE(footSwitch.isPressed());
        EXPECT_EQ(countDifferentPixels(snapshot(footSwitch), up), 0);
    }
}

// The input level bar as the editor sets it up.
struct InputBar {
    // Declared before the slider, so the slider is destroyed first. The destructor also detaches
    // the look before either member goes.
    SliderLF look;
    juce::Slider slider{"input_gain"};
    // With withLook false, the same slider keeps the framework's default look. The wheel test uses
    // this as a control.
    explicit InputBar(bool withLook)
    {
        slider.setRange(0.0, 10.0, 0.1);
        slider.setSliderStyle(juce::Slider::LinearBar);
        slider.setTextBoxStyle(juce::Slider::TextBoxRight, false, 30, 20);
        slider.setColour(juce::Slider::backgroundColourId, juce::Colour(0x00000000));
        slider.setColour(juce::Slider::thumbColourId, juce::Colour(0xff515054));
        slider.setColour(juce::Slider::textBoxTextColourId, juce::Colour(0xff8c8b94));
        slider.setColour(juce::Slider::textBoxOutlineColourId, juce::Colour(0xff444246));
        // The value is set before the look is attached and before the bounds are set, so the value
        // box is created with 2.5 already in place.
        slider.setValue(2.5, juce::dontSendNotification);
        if (withLook)
            slider.setLookAndFeel(&look);
        slider.setBounds(0, 0, 150, 14);
    }
    ~InputBar() { slider.setLookAndFeel(nullptr); }
    // Returns the first Label child, which is the slider's value box. It returns null if the
    // slider has none.
    juce::Label* textBox()
    {
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*>(child))
                return label;
        return nullptr;
    }
};

TEST(InputBarLook, TextBoxTakesItsColoursFromTheSlider)
{
    InputBar bar(true);
    auto* label = bar.textBox();
    // Checks that the look built its own label class for the value box, not a plain Label.
    ASSERT_NE(dynamic_cast<SliderLF::SliderLabelComp*>(label), nullptr);
    EXPECT_EQ(label->getJustificationType(), juce::Justification::centred);
    // The label's text and outline colours come from the slider's textBoxTextColourId and
    // textBoxOutlineColourId set in InputBar.
    EXPECT_EQ(label->findColour(juce::Label::textColourId), juce::Colour(0xff8c8b94));
    EXPECT_EQ(label->findColour(juce::Label::backgroundColourId), juce::Colours::transparentBlack);
    EXPECT_EQ(label->findColour(juce::Label::outlineColourId), juce::Colour(0xff444246));
    // The text editor's text, highlight and caret colours are fixed values. None of them matches
    // any colour set on the slider.
    EXPECT_EQ(label->findColour(juce::TextEditor::textColourId), juce::Colour(112, 186, 114));
    EXPECT_EQ(label->findColour(juce::TextEditor::outlineColourId), juce::Colour(0xff444246));
    EXPECT_EQ(label->findColour(juce::TextEditor::highlightColourId), juce::Colour(99, 164, 101));
    EXPECT_EQ(label->findColour(juce::CaretComponent::caretColourId), juce::Colour(87, 145, 89));
    // Left as the label's own: transparent.
    EXPECT_EQ(label->findColour(juce::TextEditor::backgroundColourId), juce::Colours::transparentBlack);
}

TEST(InputBarLook, BarIsFilledBlackUpToTheValueWithAMarkThere)
{
    InputBar bar(true);
    const auto shot = snapshot(bar.slider);
    // Value 2.5 of 10 over the bar's 148 pixels from x = 1: the mark in column 1 + 37.
    EXPECT_EQ(shot.getPixelAt(10, 7), juce::Colours::black);
    EXPECT_EQ(shot.getPixelAt(37, 7), juce::Colours::black);
    // Past the value, nothing is painted. The slider's background colour was set fully
    // transparent.
    EXPECT_EQ(shot.getPixelAt(120, 7).getAlpha(), 0);
    // The mark is the thumb colour at 80% alpha, darkened by 0.2. A tolerance of 2 per channel
    // allows for rounding when the colour is blended.
    const auto mark = juce::Colour(0xff515054).withMultipliedAlpha(0.8f).darker(0.2f);
    const auto seen = shot.getPixelAt(38, 7);
    EXPECT_NEAR(seen.getRed(), mark.getRed(), 2);
    EXPECT_NEAR(seen.getGreen(), mark.getGreen(), 2);
    EXPECT_NEAR(seen.getBlue(), mark.getBlue(), 2);
    EXPECT_NEAR(seen.getAlpha(), mark.getAlpha(), 2);
}

TEST(InputBarLook, TextEditorBackgroundWithoutPopupMenu)
{
    SliderLF look;
    juce::TextEditor editor;
    editor.setColour(juce::TextEditor::backgroundColourId, juce::Colours::orange);
    // Confirms the editor starts with its popup menu enabled. The check after the call then shows
    // that the call itself turned the menu off.
    ASSERT_TRUE(editor.isPopupMenuEnabled());
    juce::Image image(juce::Image::ARGB, 20, 10, true);
    juce::Graphics g(image);
    look.fillTextEditorBackground(g, 20, 10, editor);
    // The far corner of the 20 × 10 area is checked, showing the fill covers the whole size passed
    // in, in the editor's own background colour.
    EXPECT_EQ(image.getPixelAt(19, 9), juce::Colours::orange);
    EXPECT_FALSE(editor.isPopupMenuEnabled());
}

// The wheel over the bar's value box must change nothing; the plain box of the framework's own look
// passes the wheel on to the slider, which shows that the test turns the wheel where it counts.
TEST(InputBarLook, WheelOverTheTextBoxChangesNothing)
{
    // Runs the control slider with the default look first, then the slider with the look.
    for (bool withLook : {false, true}) {
        InputBar bar(withLook);
        // Puts the slider in a window, because wheel delivers events through the component's peer.
        OnDesktop window(bar.slider);
        // The turns are not balanced: one up, then two down of the same size. A slider that takes
        // them all cannot come back to 2.5.
        wheel(bar.slider, {75, 7}, 0.5f);
        wheel(bar.slider, {20, 7}, -0.5f);
        wheel(bar.slider, {20, 7}, -0.5f);
        if (withLook)
            EXPECT_EQ(bar.slider.getValue(), 2.5);
        else
            EXPECT_NE(bar.slider.getValue(), 2.5);
    }
}

} // namespace
} // namespace bh::test
