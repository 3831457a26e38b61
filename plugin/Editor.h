// The plug-in's window: the pedal picture with its knobs, foot switch, LED, input bar and two switches,
// every control bound to its parameter; the editor never talks to the model itself.
#pragma once

#include "plugin/FilmStripKnob.h"
#include "plugin/KnobLF_quality_sw.h"
#include "plugin/KnobQSOnoff.h"
#include "plugin/SliderLF.h"
#include "plugin/ToggleLF.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace bh {

class Processor;

class Editor : public juce::AudioProcessorEditor, public juce::Button::Listener, public juce::Slider::Listener {
public:
    // A control bound to a parameter, and that parameter's identifier.
    struct BoundControl {
        juce::Component* control;
        const char* parameterId;
    };

    explicit Editor(Processor& processor);
    ~Editor() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void sliderValueChanged(juce::Slider*) override {}

    // The controls, for tests and for hosts that look into the window.
    juce::ToggleButton& getStereoToggle() { return *stereoToggle; }
    juce::Slider& getInputGainSlider() { return *inputGainSlider; }
    juce::Slider& getQualitySwitch() { return *qualitySwitch; }
    KnobQSLevel& getLevelKnob() { return *levelKnob; }
    KnobQSDrive& getDriveKnob() { return *driveKnob; }
    KnobQSTone& getToneKnob() { return *toneKnob; }
    juce::ToggleButton& getLedToggle() { return *ledToggle; }
    KnobQSOnoff& getFootSwitch() { return *footSwitch; }
    // Every control bound to a parameter, in the order the bindings were made.
    const std::vector<BoundControl>& getBoundControls() const { return boundControls; }

private:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    Processor& processor;
    std::unique_ptr<SliderAttachment> inputGainAttachment;
    std::unique_ptr<SliderAttachment> levelAttachment;
    std::unique_ptr<SliderAttachment> driveAttachment;
    std::unique_ptr<SliderAttachment> toneAttachment;
    std::unique_ptr<SliderAttachment> qualityAttachment;
    std::unique_ptr<ButtonAttachment> stereoAttachment;
    std::unique_ptr<ButtonAttachment> stompAttachment;
    std::unique_ptr<ToggleLF_led> ledLookAndFeel;
    std::unique_ptr<ToggleLF_stereo> stereoLookAndFeel;
    std::unique_ptr<KnobLF_quality_sw> qualityLookAndFeel;
    std::unique_ptr<SliderLF> inputLookAndFeel;
    juce::Image background;

    std::unique_ptr<juce::ToggleButton> stereoToggle;
    std::unique_ptr<juce::Slider> inputGainSlider;
    std::unique_ptr<juce::Slider> qualitySwitch;
    std::unique_ptr<KnobQSLevel> levelKnob;
    std::unique_ptr<KnobQSDrive> driveKnob;
    std::unique_ptr<KnobQSTone> toneKnob;
    std::unique_ptr<juce::ToggleButton> ledToggle;
    std::unique_ptr<KnobQSOnoff> footSwitch;
    std::vector<BoundControl> boundControls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Editor)
};

} // namespace bh
