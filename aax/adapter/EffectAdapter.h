#pragma once
// The plug-in's effect-parameters object: owns one Processor, registers the master bypass and one host
// parameter per processor parameter, carries values between the host and the processor, keeps the processor's
// saved state as a second chunk ('juce'), and runs the processor from the host's process callback.
#include "AAX_CEffectParameters.h"
#include "JuceRuntime.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace bh {
class Processor;
}

namespace bh::aax {

class EffectAdapter final : public AAX_CEffectParameters, private juce::AudioProcessorListener {
public:
    static constexpr uint32_t kStateChunkID = 0x6A756365; // 'juce'

    EffectAdapter();
    ~EffectAdapter() override;

    Processor& processor() { return *plugin; }

    // The host's process callback: runs each instance of a range of context blocks (fields: AAX_HostValues.h).
    static void ProcessCallback(void** const* blocks, const void* blocksEnd);

    // These add or delete the host parameters that the editor's edits reach on the module's message thread:
    // they run while that thread is stopped (between two of its events).
    AAX_Result Initialize(IACFUnknown* hostController) override;
    AAX_Result Uninitialize() override;
    AAX_Result EffectInitHook() override;
    AAX_Result GetParameterFullName(const char* id, AAX_IString* out) override;
    AAX_Result GetParameterShortName(const char* id, AAX_IString* out, int32_t maxChars) override;
    AAX_Result GetParameterDefaultNormalized(const char* id, double* out) override;
    AAX_Result ParseParameterText(const char* id, double* out, const AAX_IString& text) override;
    AAX_Result FormatParameterNormalized(const char* id, double value, AAX_IString* out, int32_t maxChars) override;
    AAX_Result GetParameterNormalized(const char* id, double* out) override;
    AAX_Result ApplyParameterNormalized(const char* id, double value) override;
    AAX_Result ClearFieldData(int32_t fieldIndex, void* data, uint32_t size) override;
    AAX_Result GetChunkCount(int32_t* out) override;
    AAX_Result GetChunkIDAt(int32_t index, uint32_t* out) override;
    AAX_Result GetChunkByteSize(uint32_t chunkID, uint32_t* out) override;
    AAX_Result WriteChunk(uint32_t chunkID, AAX_ChunkBlock* record) override;
    AAX_Result ReadChunk(uint32_t chunkID, const AAX_ChunkBlock* record) override;

private:
    juce::RangedAudioParameter* pluginParameter(const char* id) const;
    // A value the plug-in changed goes to the host as a request; the processor keeps the host's value until
    // the host applies the new one.
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override;
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void process(void** block);
    void prepare(int frames);

    JuceRuntime runtime; // first in, last out: the processor needs it
    std::unique_ptr<Processor> plugin;
    double sampleRate = 44100.0;
    int inputChannels = 2;
    int outputChannels = 2;
    int preparedFrames = 0;
    juce::MidiBuffer midi;
    juce::MemoryBlock stateChunk; // answered by GetChunkByteSize, written by the WriteChunk that follows
    bool stateChunkReady = false;
};

} // namespace bh::aax
