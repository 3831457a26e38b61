// Look-and-feel of the input level bar: a plain bar filled from the left, a one-pixel mark at the value,
// and a value box that ignores the mouse wheel and whose editor has no popup menu.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace bh {

class SliderLF : public juce::LookAndFeel_V3 {
public:
    class SliderLabelComp : public juce::Label {
    public:
        SliderLabelComp() : juce::Label({}, {}) {}
        void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
        void mouseDoubleClick(const juce::MouseEvent& event) override;

    protected:
        void editorShown(juce::TextEditor* editor) override;
    };

    void fillTextEditorBackground(juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void drawTextEditorOutline(juce::Graphics&, int, int, juce::TextEditor&) override {}
    void drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                          float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle style,
                          juce::Slider& slider) override;
    void drawLinearSliderBackground(juce::Graphics&, int, int, int, int, float, float, float,
                                    const juce::Slider::SliderStyle, juce::Slider&) override
    {
    }
    juce::Label* createSliderTextBox(juce::Slider& slider) override;
};

} // namespace bh
