#include "SliderLF.h"

namespace bh {

// The box opens its text editor on a single click, so the second click of a double-click lands in that
// editor, out of the slider's reach. The box watches its editor and hands such a double-click to the
// slider, which sets its double-click value; the half-typed text is dropped.
void SliderLF::SliderLabelComp::editorShown(juce::TextEditor* editor)
{
    juce::Label::editorShown(editor);
    editor->addMouseListener(this, false);
}

void SliderLF::SliderLabelComp::mouseDoubleClick(const juce::MouseEvent& event)
{
    auto* slider = findParentComponentOfClass<juce::Slider>();
    if (slider == nullptr || event.eventComponent != getCurrentTextEditor()) {
        juce::Label::mouseDoubleClick(event);
        return;
    }
    slider->mouseDoubleClick(event.getEventRelativeTo(slider));
    hideEditor(true);
}

void SliderLF::fillTextEditorBackground(juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    g.setColour(editor.findColour(juce::TextEditor::backgroundColourId));
    g.fillRect(0, 0, width, height);
    editor.setPopupMenuEnabled(false);
}

void SliderLF::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle style,
                                juce::Slider& slider)
{
    g.fillAll(slider.findColour(juce::Slider::backgroundColourId));

    if (style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical) {
        const float fx = (float) x, fy = (float) y, fw = (float) width, fh = (float) height;
        juce::Path bar;
        if (style == juce::Slider::LinearBarVertical)
            bar.addRectangle(fx, sliderPos, fw, 1.0f + fh - sliderPos);
        else
            bar.addRectangle(fx, fy, sliderPos - fx, fh);

        const auto base = slider.findColour(juce::Slider::thumbColourId)
                              .withMultipliedSaturation(slider.isEnabled() ? 1.0f : 0.5f)
                              .withMultipliedAlpha(0.8f);
        // The bar takes whatever fill the context holds (opaque black in this editor): no colour is set first.
        g.fillPath(bar);

        g.setColour(base.darker(0.2f));
        if (style == juce::Slider::LinearBarVertical)
            g.fillRect(fx, sliderPos, fw, 1.0f);
        else
            g.fillRect(sliderPos, fy, 1.0f, fh);
    } else {
        drawLinearSliderBackground(g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        drawLinearSliderThumb(g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
    }
}

juce::Label* SliderLF::createSliderTextBox(juce::Slider& slider)
{
    auto* label = new SliderLabelComp();
    label->setJustificationType(juce::Justification::centred);
    label->setKeyboardType(juce::TextInputTarget::decimalKeyboard);

    label->setColour(juce::Label::textColourId, slider.findColour(juce::Slider::textBoxTextColourId));
    label->setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label->setColour(juce::Label::outlineColourId, slider.findColour(juce::Slider::textBoxOutlineColourId));
    label->setColour(juce::TextEditor::textColourId, juce::Colour(112, 186, 114));
    label->setColour(juce::TextEditor::outlineColourId, slider.findColour(juce::Slider::textBoxOutlineColourId));
    label->setColour(juce::TextEditor::highlightColourId, juce::Colour(99, 164, 101));
    label->setColour(juce::CaretComponent::caretColourId, juce::Colour(87, 145, 89));

    // A bar's value box covers the whole bar and passes its mouse events on to the slider as a
    // mouse listener, wheel included: with the wheel off on the slider, a wheel over the box changes nothing.
    if (slider.isBar())
        slider.setScrollWheelEnabled(false);
    return label;
}

} // namespace bh
