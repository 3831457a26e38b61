/*
 * Builds the pedal window in a set order. Every control is created and shown, the window is sized,
 * and then seven controls are bound to the processor's parameter tree, each pair recorded in
 * boundControls through bind. paint draws the embedded picture under the controls, and resized
 * places them at fixed pixel positions on that 370 by 476 picture. The LED has no parameter of its
 * own: buttonClicked copies the foot switch's state into it, whether the user or the stomp
 * attachment changed the switch. The destructor takes listeners, attachments, controls and
 * look-and-feels down in that order.
 */
#include "Editor.h"

#include "circuit/EmbeddedResources.h"
#include "plugin/ParameterTable.h"
#include "plugin/Processor.h"

namespace bh {

namespace {

void setUpKnob(juce::Slider& knob)
{
    // The three knobs step through 0 to 64, which gives 65 values, one for each of the 65 frames
    // their strips are given, so value 32 shows frame 32.
    knob.setRange(0.0, 64.0, 1.0);
    knob.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle(juce::Slider::NoTextBox, true, 80, 20);
    knob.setColour(juce::Slider::thumbColourId, juce::Colour(0xffffffff));
}

// Binds a control to its parameter and notes the pair: the one place that says which control edits which parameter.
template <class Attachment, class Control>
std::unique_ptr<Attachment> bind(juce::AudioProcessorValueTreeState& state, const char* parameterId, Control& control,
                                 std::vector<Editor::BoundControl>& bound)
{
    // The pair holds a pointer to the control and a pointer to the identifier's text; the text
    // itself is not copied.
    bound.push_back({&control, parameterId});
    return std::make_unique<Attachment>(state, parameterId, control);
}

} // namespace

Editor::Editor(Processor& p) : juce::AudioProcessorEditor(p), processor(p)
{
    stereoToggle = std::make_unique<juce::ToggleButton>("stereo_toggle");
    addAndMakeVisible(*stereoToggle);
    stereoToggle->setButtonText({});
    // The editor listens to every control but the LED. buttonClicked acts only on the foot switch
    // and sliderValueChanged does nothing, so parameter changes travel through the attachments
    // alone.
    stereoToggle->addListener(this);

    inputGainSlider = std::make_unique<juce::Slider>("input_gain");
    addAndMakeVisible(*inputGainSlider);
    inputGainSlider->setRange(0.0, 10.0, 0.1);
    inputGainSlider->setSliderStyle(juce::Slider::LinearBar);
    inputGainSlider->setTextBoxStyle(juce::Slider::TextBoxRight, false, 30, 20);
    inputGainSlider->setColour(juce::Slider::backgroundColourId, juce::Colour(0x00000000));
    inputGainSlider->setColour(juce::Slider::thumbColourId, juce::Colour(0xff515054));
    inputGainSlider->setColour(juce::Slider::rotarySliderFillColourId, juce::Colour(0x000000ff));
    inputGainSlider->setColour(juce::Slider::rotarySliderOutlineColourId, juce::Colour(0x00000000));
    inputGainSlider->setColour(juce::Slider::textBoxTextColourId, juce::Colour(0xff8c8b94));
    inputGainSlider->setColour(juce::Slider::textBoxBackgroundColourId, juce::Colour(0x7b292727));
    inputGainSlider->setColour(juce::Slider::textBoxHighlightColourId, juce::Colour(0x00000000));
    inputGainSlider->setColour(juce::Slider::textBoxOutlineColourId, juce::Colour(0xff444246));
    inputGainSlider->addListener(this);

    qualitySwitch = std::make_unique<juce::Slider>("quality_sw");
    addAndMakeVisible(*qualitySwitch);
    // Two positions, 0 and 1, drawn by the quality look-and-feel set below.
    qualitySwitch->setRange(0.0, 1.0, 1.0);
    qualitySwitch->setSliderStyle(juce::Slider::LinearHorizontal);
    qualitySwitch->setTextBoxStyle(juce::Slider::NoTextBox, true, 80, 20);
    qualitySwitch->addListener(this);

    levelKnob = std::make_unique<KnobQSLevel>(juce::String());
    addAndMakeVisible(*levelKnob);
    setUpKnob(*levelKnob);
    levelKnob->addListener(this);
    driveKnob = std::make_unique<KnobQSDrive>(juce::String());
    addAndMakeVisible(*driveKnob);
    setUpKnob(*driveKnob);
    driveKnob->addListener(this);
    toneKnob = std::make_unique<KnobQSTone>(juce::String());
    addAndMakeVisible(*toneKnob);
    setUpKnob(*toneKnob);
    toneKnob->addListener(this);

    ledToggle = std::make_unique<juce::ToggleButton>("led_toggle");
    addAndMakeVisible(*ledToggle);
    // No listener and no attachment: the LED's state is only ever set by buttonClicked.
    ledToggle->setButtonText({});

    footSwitch = std::make_unique<KnobQSOnoff>("knob_toggle");
    addAndMakeVisible(*footSwitch);
    footSwitch->setButtonText({});
    footSwitch->addListener(this);

    // resized dereferences every control, so the size is set only after all of them exist.
    setSize(370, 476);

    // A button attachment clicks its button when the state it sets differs, so with "stomp1_on" at 1
    // the foot switch's attachment lights the LED through buttonClicked.
    auto& state = processor.parameters;
    // The binding order here is the order getBoundControls reports.
    inputGainAttachment = bind<SliderAttachment>(state, ParameterTable::globalInLevel, *inputGainSlider, boundControls);
    stompAttachment = bind<ButtonAttachment>(state, ParameterTable::stompOn, *footSwitch, boundControls);
    driveAttachment = bind<SliderAttachment>(state, ParameterTable::stompDrive, *driveKnob, boundControls);
    toneAttachment = bind<SliderAttachment>(state, ParameterTable::stompTone, *toneKnob, boundControls);
    levelAttachment = bind<SliderAttachment>(state, ParameterTable::stompLevel, *levelKnob, boundControls);
    stereoAttachment = bind<ButtonAttachment>(state, ParameterTable::stereoMode, *stereoToggle, boundControls);
    qualityAttachment = bind<SliderAttachment>(state, ParameterTable::quality, *qualitySwitch, boundControls);

    // getFromMemory goes through the image cache, so reopening the editor can reuse the decoded
    // picture.
    background = juce::ImageCache::getFromMemory(resources::bg_png, resources::bg_pngSize);

    // Deliberately not the parameters' defaults: a double-click centres a knob and sets the input to 5.
    driveKnob->setDoubleClickReturnValue(true, 32.0);
    toneKnob->setDoubleClickReturnValue(true, 32.0);
    levelKnob->setDoubleClickReturnValue(true, 32.0);
    inputGainSlider->setDoubleClickReturnValue(true, 5.0);

    ledLookAndFeel = std::make_unique<ToggleLF_led>();
    ledToggle->setLookAndFeel(ledLookAndFeel.get());
    stereoLookAndFeel = std::make_unique<ToggleLF_stereo>();
    stereoToggle->setLookAndFeel(stereoLookAndFeel.get());
    qualityLookAndFeel = std::make_unique<KnobLF_quality_sw>();
    qualitySwitch->setLookAndFeel(qualityLookAndFeel.get());
    inputLookAndFeel = std::make_unique<SliderLF>();
    inputGainSlider->setLookAndFeel(inputLookAndFeel.get());

    // Disabled so a click cannot change it; it only mirrors the foot switch.
    ledToggle->setEnabled(false);
}

Editor::~Editor()
{
    // Listeners first, then the attachments (which stop parameter changes from other threads reaching
    // the controls), then the controls, and the look-and-feels only once nothing uses them.
    stereoToggle->removeListener(this);
    inputGainSlider->removeListener(this);
    qualitySwitch->removeListener(this);
    levelKnob->removeListener(this);
    driveKnob->removeListener(this);
    toneKnob->removeListener(this);
    footSwitch->removeListener(this);

    // The attachments are declared before the controls, so member destruction alone would destroy
    // the controls first while attachments still refer to them; these explicit resets keep the
    // order above.
    inputGainAttachment.reset();
    stompAttachment.reset();
    driveAttachment.reset();
    toneAttachment.reset();
    levelAttachment.reset();
    stereoAttachment.reset();
    qualityAttachment.reset();

    stereoToggle.reset();
    inputGainSlider.reset();
    qualitySwitch.reset();
    levelKnob.reset();
    driveKnob.reset();
    toneKnob.reset();
    ledToggle.reset();
    footSwitch.reset();

    ledLookAndFeel.reset();
    stereoLookAndFeel.reset();
    qualityLookAndFeel.reset();
    inputLookAndFeel.reset();
}

void Editor::paint(juce::Graphics& g)
{
    // The fill shows only where the picture is transparent; the picture is stretched over the
    // whole 370 by 476 window whatever its own size.
    g.fillAll(juce::Colour(0xff323e44));
    g.drawImage(background, 0, 0, 370, 476, 0, 0, background.getWidth(), background.getHeight());
}

void Editor::resized()
{
    // Fixed pixel positions matching the background picture; nothing here scales with the window's
    // size.
    stereoToggle->setBounds(50, 16, 34, 22);
    inputGainSlider->setBounds(107, 20, 150, 14);
    qualitySwitch->setBounds(280, 16, 44, 22);
    levelKnob->setBounds(91, 75, 70, 72);
    driveKnob->setBounds(208, 75, 70, 72);
    toneKnob->setBounds(161, 165, 47, 47);
    ledToggle->setBounds(162, 219, 44, 44);
    footSwitch->setBounds(150, 336, 70, 67);
}

// The stereo toggle also reaches here and is ignored: its state goes to the parameter through its
// attachment alone.
void Editor::buttonClicked(juce::Button* button)
{
    // The foot switch's click follows every change of its state, the user's and the attachment's.
    if (button == footSwitch.get())
        ledToggle->setToggleState(footSwitch->getToggleState(), juce::sendNotification);
}

} // namespace bh
