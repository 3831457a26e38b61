#include "EffectAdapter.h"

#include "AAX_CBinaryDisplayDelegate.h"
#include "AAX_CBinaryTaperDelegate.h"
#include "AAX_CLinearTaperDelegate.h"
#include "AAX_CNumberDisplayDelegate.h"
#include "AAX_CParameter.h"
#include "AAX_CString.h"
#include "AAX_Guard.h"
#include "AAX_HostValues.h"
#include "AAX_VController.h"
#include "LiveEffects.h"
#include "plugin/ParameterTable.h"
#include "plugin/PluginStateBlock.h"
#include "plugin/Processor.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <thread>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace bh::aax {

namespace {

// A host thread passing a host-applied value of an effect to its processor: the processor's notification of that
// change, on the same thread, is not a change of the plug-in's own. Places, not thread-local storage, which a
// library loaded at run time gets from the loader, allocated on each thread's first touch. With every place
// taken, the notification goes to the host as the plug-in's own would.
struct ApplyingPlace {
    std::atomic<std::thread::id> thread{};
    std::atomic<const EffectAdapter*> effect{nullptr};
};
std::array<ApplyingPlace, 16> applyingPlaces;

class HostApplyScope {
public:
    explicit HostApplyScope(const EffectAdapter* effect)
    {
        // Only a thread itself fills and frees its places, so a thread reading its own sees them as it left them.
        for (ApplyingPlace& place : applyingPlaces) {
            std::thread::id free{};
            if (place.thread.compare_exchange_strong(free, std::this_thread::get_id())) {
                place.effect = effect;
                taken = &place;
                return;
            }
        }
    }
    ~HostApplyScope()
    {
        if (taken == nullptr)
            return;
        taken->effect = nullptr;
        taken->thread = std::thread::id();
    }
    HostApplyScope(const HostApplyScope&) = delete;
    HostApplyScope& operator=(const HostApplyScope&) = delete;

    static bool Applies(const EffectAdapter* effect)
    {
        const std::thread::id self = std::this_thread::get_id();
        return std::any_of(applyingPlaces.begin(), applyingPlaces.end(), [&](const ApplyingPlace& place) {
            return place.thread.load() == self && place.effect.load() == effect;
        });
    }

private:
    ApplyingPlace* taken = nullptr;
};

bool isBypass(const char* id)
{
    return id != nullptr && std::strcmp(id, cDefaultMasterBypassID) == 0;
}

juce::AudioChannelSet channelSet(int32_t stemFormat)
{
    return AAXHost::StemChannels(stemFormat) == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
}

} // namespace

EffectAdapter::EffectAdapter()
{
    {
        const HostCallEventLoop eventLoop;
        if (!eventLoop)
            throw std::runtime_error("the module has ended");
        plugin.reset(static_cast<Processor*>(createPluginFilter()));
    }
    plugin->addListener(this);
    LiveEffects::Add(this);
}

EffectAdapter::~EffectAdapter()
{
    // No edit of the editor reaches this object once the message thread has stopped.
    const HostCallEventLoop eventLoop;
    LiveEffects::Remove(this);
    plugin->removeListener(this);
    // Host parameters go before the processor they describe.
    AAX_CEffectParameters::Uninitialize();
    if (eventLoop)
        plugin.reset();
    else
        KeepToTheEnd(plugin);
}

AAX_Result EffectAdapter::Initialize(IACFUnknown* hostController)
{
    return AAX_Guarded([&] {
        const HostCallEventLoop eventLoop;
        if (!eventLoop)
            return AAXResult::kUnexpected;
        return AAX_CEffectParameters::Initialize(hostController);
    });
}

AAX_Result EffectAdapter::Uninitialize()
{
    return AAX_Guarded([&] {
        const HostCallEventLoop eventLoop;
        if (!eventLoop)
            return AAXResult::kUnexpected;
        return AAX_CEffectParameters::Uninitialize();
    });
}

juce::RangedAudioParameter* EffectAdapter::pluginParameter(const char* id) const
{
    return id != nullptr && !isBypass(id) ? plugin->parameters.getParameter(id) : nullptr;
}

AAX_Result EffectAdapter::EffectInitHook()
{
    if (AAX_VController* host = Controller()) {
        float rate = 0.0f;
        if (host->QuerySampleRate(&rate) == AAXResult::kSuccess && rate > 0.0f)
            sampleRate = rate;
        int32_t in = AAXHost::StemStereo, out = AAXHost::StemStereo;
        host->QueryInputStemFormat(&in);
        host->QueryOutputStemFormat(&out);
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(channelSet(in));
        layout.outputBuses.add(channelSet(out));
        plugin->setBusesLayout(layout);
        inputChannels = plugin->getTotalNumInputChannels();
        outputChannels = plugin->getTotalNumOutputChannels();
    }

    auto* bypass = new AAX_CParameter<bool>(cDefaultMasterBypassID, AAX_CString("Master Bypass"), false,
                                            AAX_CBinaryTaperDelegate<bool>(),
                                            AAX_CBinaryDisplayDelegate<bool>("bypass", "on"), true);
    bypass->SetStepCount(2);
    bypass->SetKind(0);
    parameterRegistry.AddParameter(bypass);
    packetDispatcher.BindPacket(cDefaultMasterBypassID, AAXHost::BypassPacket,
                                AAX_CPacketHandler<AAX_CPacketDispatcher>(
                                    &packetDispatcher, &AAX_CPacketDispatcher::FillSingleValuePacket));

    for (juce::AudioProcessorParameter* p : plugin->getParameters()) {
        auto* source = dynamic_cast<juce::RangedAudioParameter*>(p);
        if (source == nullptr)
            continue;
        auto* parameter = new AAX_CParameter<float>(
            source->paramID.toRawUTF8(), AAX_CString(source->getName(31).toRawUTF8()), source->getDefaultValue(),
            AAX_CLinearTaperDelegate<float, 0>(0.0f, 1.0f), AAX_CNumberDisplayDelegate<float, 3, 0>(),
            source->isAutomatable());
        parameter->AddShortName(AAX_CString(source->getName(4).toRawUTF8()));
        parameter->SetStepCount(uint32_t(std::max(source->getNumSteps(), 0)));
        parameter->SetKind(source->isDiscrete() || source->isBoolean() ? 0 : 1);
        parameter->SetOrientationFlags(source->isOrientationInverted() ? AAXHost::OrientationInverted : 0);
        parameterRegistry.AddParameter(parameter);
    }
    return AAXResult::kSuccess;
}

AAX_Result EffectAdapter::GetParameterFullName(const char* id, AAX_IString* out)
{
    return AAX_Guarded([&] {
        juce::RangedAudioParameter* p = pluginParameter(id);
        if (p == nullptr || out == nullptr)
            return AAX_CEffectParameters::GetParameterFullName(id, out);
        out->Assign(p->getName(31).toRawUTF8());
        return AAXResult::kSuccess;
    });
}

AAX_Result EffectAdapter::GetParameterShortName(const char* id, AAX_IString* out, int32_t maxChars)
{
    return AAX_Guarded([&] {
        juce::RangedAudioParameter* p = pluginParameter(id);
        if (p == nullptr || out == nullptr)
            return AAX_CEffectParameters::GetParameterShortName(id, out, maxChars);
        out->Assign(p->getName(std::max(maxChars, 0)).toRawUTF8());
        return AAXResult::kSuccess;
    });
}

AAX_Result EffectAdapter::GetParameterDefaultNormalized(const char* id, double* out)
{
    return AAX_Guarded([&] {
        juce::RangedAudioParameter* p = pluginParameter(id);
        if (p == nullptr || out == nullptr)
            return AAX_CEffectParameters::GetParameterDefaultNormalized(id, out);
        *out = p->getDefaultValue();
        return AAXResult::kSuccess;
    });
}

AAX_Result EffectAdapter::ParseParameterText(const char* id, double* out, const AAX_IString& text)
{
    return AAX_Guarded([&] {
        juce::RangedAudioParameter* p = pluginParameter(id);
        if (p == nullptr || out == nullptr)
            return AAX_CEffectParameters::ParseParameterText(id, out, text);
        const auto value = ParameterTable::normalisedValueForText(p->getParameterIndex(), text.CStr());
        if (!value)
            return AAXResult::kBadText;
        *out = *value;
        return AAXResult::kSuccess;
    });
}

AAX_Result EffectAdapter::FormatParameterNormalized(const char* id, double value, AAX_IString* out, int32_t maxChars)
{
    return AAX_Guarded([&] {
        juce::RangedAudioParameter* p = pluginParameter(id);
        if (p == nullptr || out == nullptr)
            return AAX_CEffectParameters::FormatParameterNormalized(id, value, out, maxChars);
        out->Assign(p->getText(float(value), std::max(maxChars, 0)).toRawUTF8());
        return AAXResult::kSuccess;
    });
}

AAX_Result EffectAdapter::GetParameterNormalized(const char* id, double* out)
{
    return AAX_Guarded([&] {
        juce::RangedAudioParameter* p = pluginParameter(id);
        if (p == nullptr || out == nullptr || parameterRegistry.FindByID(id) == nullptr)
            return AAX_CEffectParameters::GetParameterNormalized(id, out);
        *out = p->getValue();
        return AAXResult::kSuccess;
    });
}

AAX_Result EffectAdapter::ApplyParameterNormalized(const char* id, double value)
{
    const AAX_Result applied = AAX_CEffectParameters::ApplyParameterNormalized(id, value);
    // The base ignores a value that is not a number; so does the processor.
    if (applied != AAXResult::kSuccess || !std::isfinite(value))
        return applied;
    return AAX_Guarded([&] {
        if (juce::RangedAudioParameter* p = pluginParameter(id)) {
            const HostApplyScope scope(this);
            p->setValueNotifyingHost(float(juce::jlimit(0.0, 1.0, value)));
        }
        return AAXResult::kSuccess;
    });
}

void EffectAdapter::audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value)
{
    if (HostApplyScope::Applies(this))
        return;
    // Called from the plug-in's own code (editor, restore), which must not see an exception of ours.
    try {
        auto* source = dynamic_cast<juce::RangedAudioParameter*>(plugin->getParameters()[index]);
        const char* id = source != nullptr ? source->paramID.toRawUTF8() : nullptr;
        float held = 0.0f;
        {
            // A host may uninitialise from inside the requests below: the parameter outlives them.
            const AAX_CParameterRegistry::DeletionHold hold(parameterRegistry);
            AAX_IParameter* parameter = parameterRegistry.FindByID(id);
            // Before Initialize, or after Uninitialize, there is no host to ask: the value stands.
            if (parameter == nullptr)
                return;
            parameter->SetNormalized(value);
            // The host may have removed or replaced it meanwhile: the processor follows the one registered now.
            parameter = parameterRegistry.FindByID(id);
            if (parameter == nullptr)
                return;
            held = float(parameter->GetNormalized());
        }
        // The processor follows the host's value: the new one once the host has applied it.
        if (source->getValue() != held) {
            const HostApplyScope scope(this);
            source->setValueNotifyingHost(held);
        }
    } catch (...) {
    }
}

AAX_Result EffectAdapter::ClearFieldData(int32_t fieldIndex, void* data, uint32_t size)
{
    if (fieldIndex == AAXHost::Field::Instance && data != nullptr && size >= sizeof(EffectAdapter*)) {
        EffectAdapter* self = this;
        std::memset(data, 0, size);
        std::memcpy(data, &self, sizeof self);
        return AAXResult::kSuccess;
    }
    return AAX_CEffectParameters::ClearFieldData(fieldIndex, data, size);
}

AAX_Result EffectAdapter::GetChunkCount(int32_t* out)
{
    const AAX_Result result = AAX_CEffectParameters::GetChunkCount(out);
    if (result == AAXResult::kSuccess)
        ++*out;
    return result;
}

AAX_Result EffectAdapter::GetChunkIDAt(int32_t index, uint32_t* out)
{
    int32_t baseCount = 0;
    AAX_CEffectParameters::GetChunkCount(&baseCount);
    if (index != baseCount || out == nullptr)
        return AAX_CEffectParameters::GetChunkIDAt(index, out);
    *out = kStateChunkID;
    return AAXResult::kSuccess;
}

AAX_Result EffectAdapter::GetChunkByteSize(uint32_t chunkID, uint32_t* out)
{
    if (chunkID != kStateChunkID)
        return AAX_CEffectParameters::GetChunkByteSize(chunkID, out);
    if (out == nullptr)
        return AAXResult::kNullObject;
    return AAX_Guarded([&] {
        stateChunk.reset();
        plugin->getStateInformation(stateChunk);
        stateChunkReady = true;
        *out = uint32_t(stateChunk.getSize());
        return AAXResult::kSuccess;
    });
}

AAX_Result EffectAdapter::WriteChunk(uint32_t chunkID, AAX_ChunkBlock* record)
{
    if (chunkID != kStateChunkID)
        return AAX_CEffectParameters::WriteChunk(chunkID, record);
    if (record == nullptr)
        return AAXResult::kNullObject;
    // Only the state whose size the host was given fits the record it made.
    if (!stateChunkReady)
        return AAXResult::kBadChunkSize;
    record->size = int32_t(stateChunk.getSize());
    record->identifier = kStateChunkID;
    std::memcpy(AAX_ChunkData(record), stateChunk.getData(), stateChunk.getSize());
    return AAXResult::kSuccess;
}

AAX_Result EffectAdapter::ReadChunk(uint32_t chunkID, const AAX_ChunkBlock* record)
{
    if (chunkID != kStateChunkID)
        return AAX_CEffectParameters::ReadChunk(chunkID, record);
    if (record == nullptr)
        return AAXResult::kNullObject;
    return AAX_Guarded([&] {
        const void* data = AAX_ChunkData(record);
        if (record->size < 0 || !PluginStateBlock::read(data, record->size).isValid())
            return AAXResult::kBadChunkSize;
        {
            // The host hands over the state: it takes effect at once.
            const HostApplyScope scope(this);
            plugin->setStateInformation(data, record->size);
        }
        // The host's parameters follow, as the host applies them.
        for (juce::AudioProcessorParameter* p : plugin->getParameters())
            if (auto* source = dynamic_cast<juce::RangedAudioParameter*>(p))
                if (AAX_IParameter* parameter = parameterRegistry.FindByID(source->paramID.toRawUTF8()))
                    parameter->SetNormalized(source->getValue());
        return AAXResult::kSuccess;
    });
}

void EffectAdapter::ProcessCallback(void** const* blocks, const void* blocksEnd)
{
    for (void** const* block = blocks; block < static_cast<void** const*>(blocksEnd); ++block) {
        auto* const* instance = static_cast<EffectAdapter* const*>((*block)[AAXHost::Field::Instance]);
        if (instance != nullptr && *instance != nullptr)
            (*instance)->process(*block);
    }
}

void EffectAdapter::prepare(int frames)
{
    plugin->setRateAndBufferSizeDetails(sampleRate, frames);
    plugin->prepareToPlay(sampleRate, frames);
    midi.ensureSize(0);
    preparedFrames = frames;
}

void EffectAdapter::process(void** block)
{
    using namespace AAXHost;
    const auto* in = static_cast<float* const*>(block[Field::InputChannels]);
    auto* out = static_cast<float* const*>(block[Field::OutputChannels]);
    const auto* length = static_cast<const int32_t*>(block[Field::BlockLength]);
    const auto* bypassed = static_cast<const int32_t*>(block[Field::Bypass]);
    auto* prepared = static_cast<int32_t*>(block[Field::Prepared]);
    const int frames = length != nullptr ? *length : 0;
    if (in == nullptr || out == nullptr || frames <= 0)
        return;

    // The processor works in place on the output channels: inputs first, the channels beyond them silent.
    // (No offered layout has more inputs than outputs.)
    for (int ch = 0; ch < outputChannels; ++ch) {
        if (ch < inputChannels && in[ch] != out[ch])
            std::memmove(out[ch], in[ch], sizeof(float) * size_t(frames));
        else if (ch >= inputChannels)
            std::fill(out[ch], out[ch] + frames, 0.0f);
    }
    juce::AudioBuffer<float> buffer(out, outputChannels, frames);

    // Preparing allocates: it happens on the first block and when a block outgrows every earlier one. It
    // runs outside the callback lock, which it suspends processing through, and only when no other change
    // of the settings is under way: this thread never waits for one, and the block is not processed instead.
    bool ready = true;
    if ((prepared != nullptr && *prepared == 0) || frames > preparedFrames) {
        const juce::ScopedTryLock settings(plugin->getSettingsLock());
        ready = settings.isLocked();
        if (ready) {
            prepare(std::max(frames, preparedFrames));
            if (prepared != nullptr)
                *prepared = 1;
        }
    }
    const juce::ScopedLock lock(plugin->getCallbackLock());
    // Bypass touches no model: the dry signal needs neither preparation nor settings at rest.
    if (bypassed != nullptr && *bypassed != 0)
        plugin->processBlockBypassed(buffer, midi);
    else if (!ready || plugin->isSuspended())
        buffer.clear();
    else
        plugin->processBlock(buffer, midi);
}

} // namespace bh::aax
