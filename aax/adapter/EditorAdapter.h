#pragma once
// The plug-in's editor object: shows the processor's Editor in the host's native window (on Linux an X11
// window id in a view container of type 3), reaching the processor only through one of this module's live
// effect objects.
#include "AAX_CEffectGUI.h"
#include "JuceRuntime.h"
#include "ParameterMouseReports.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace bh::aax {

class EditorAdapter final : public AAX_CEffectGUI {
public:
    EditorAdapter() = default;
    ~EditorAdapter() override;

    AAX_Result UninitializeGUI() override;
    AAX_Result AssignViewContainer(IACFUnknown* container) override;
    AAX_Result QueryViewSize(float* size) override;

    void BuildViewContent() override;
    AAX_Result OpenViewContainer() override;
    AAX_Result CloseViewContainer() override;

private:
    void deleteEditor();
    void leaveContainer();

    JuceRuntime runtime;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<ParameterMouseReports> mouseReports;
};

} // namespace bh::aax
