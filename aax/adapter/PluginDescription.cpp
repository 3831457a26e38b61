/*
 * Builds the AAX effect description from a temporary processor made under a message-thread turn.
 * Each preferred mono/stereo input and output pair that the processor accepts gets a component.
 * The component declares buffers, the bypass port and private blocks, carries properties with
 * per-pair plug-in ids, and uses EffectAdapter's process callback. The processor is destroyed
 * under a new turn, or kept when the module has ended.
 */
#include "PluginDescription.h"

// One effect with the plug-in's identity, its two creation procedures and one
// component per channel configuration the processor accepts, read from a temporary processor.
#include "ACFCreateProc.h"
#include "AAX_HostValues.h"
#include "EditorAdapter.h"
#include "EffectAdapter.h"
#include "JuceRuntime.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// This function is defined by the plug-in. It returns a new processor, which the caller owns.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace bh::aax {
namespace {

// Two levels are needed so that JucePlugin_AAXIdentifier is expanded before being stringized; one
// level would quote the macro's name.
#define BH_AAX_TEXT2(x) #x
#define BH_AAX_TEXT(x) BH_AAX_TEXT2(x)
constexpr const char* kEffectID = BH_AAX_TEXT(JucePlugin_AAXIdentifier);

struct Configuration {
    int inputs, outputs;
};
// The framework's preferred channel configurations: {1, 1}, {2, 2}, {1, 2}.
constexpr Configuration kPreferred[] = {{1, 1}, {2, 2}, {1, 2}};

// Linear scan: a pair is preferred only if it matches one kPreferred entry exactly.
bool preferred(int inputs, int outputs)
{
    for (const Configuration& c : kPreferred)
        if (c.inputs == inputs && c.outputs == outputs)
            return true;
    return false;
}

// The framework's default plug-in ids: base + 256 × input format index + output format index.
constexpr int32_t kNativeIDBase = 0x6A636161;     // 'jcaa'
constexpr int32_t kAudioSuiteIDBase = 0x6A796161; // 'jyaa'
// Format indices i and o give base + 256·i + o. Indices below 256 therefore keep each input and
// output pair distinct within a base.
constexpr int32_t pluginID(int32_t base, int32_t input, int32_t output)
{
    return base + 256 * AAXHost::StemIndex(input) + AAXHost::StemIndex(output);
}

void describeComponent(AAX_IEffectDescriptor& effect, int32_t input, int32_t output)
{
    // A null descriptor skips only this configuration; the rest are still described.
    AAX_IComponentDescriptor* component = effect.CreateComponentDescriptor();
    if (component == nullptr)
        return;
    using namespace AAXHost;
    component->DeclareInputBuffers(Field::InputChannels);
    component->DeclareOutputBuffers(Field::OutputChannels);
    component->DeclareBlockLength(Field::BlockLength);
    component->DeclareHostDataPort(Field::Bypass, sizeof(int32_t), DataPortUnbuffered);
    // Per-instance fields laid out for the process callback: the adapter pointer and an int32 for
    // its prepared state.
    component->DeclarePrivateBlock(Field::Instance, sizeof(EffectAdapter*), 0);
    component->DeclarePrivateBlock(Field::Prepared, sizeof(int32_t), 0);
    // The pedal has no meters: their field is laid out all the same, holding no meter values.
    component->DeclarePrivateBlock(Field::Meters, sizeof(const float*), 0);

    // If no property map is given, the callback below is registered with null properties.
    AAX_IPropertyMap* properties = component->CreatePropertyMap();
    if (properties != nullptr) {
        properties->AddProperty(Property::ManufacturerID, JucePlugin_AAXManufacturerCode);
        properties->AddProperty(Property::ProductID, JucePlugin_AAXProductId);
        properties->AddProperty(Property::CanBypass, JucePlugin_AAXDisableBypass ? 0 : 1);
        properties->AddProperty(Property::InputStemFormat, input);
        properties->AddProperty(Property::OutputStemFormat, output);
        properties->AddProperty(Property::PlugInIDNative, pluginID(kNativeIDBase, input, output));
        properties->AddProperty(Property::PlugInIDAudioSuite, pluginID(kAudioSuiteIDBase, input, output));
        properties->AddProperty(Property::MultiMonoSupport, JucePlugin_AAXDisableMultiMono ? 0 : 1);
    }
    component->RegisterProcessCallback(&EffectAdapter::ProcessCallback, properties, nullptr, nullptr, nullptr);
    effect.AddComponentDescriptor(component);
}

} // namespace

AAX_Result DescribePlugin(AAX_ICollection* collection)
{
    if (collection == nullptr)
        return AAXResult::kNullObject;
    AAX_IEffectDescriptor* effect = collection->CreateEffectDescriptor();
    if (effect == nullptr)
        return AAXResult::kNullObject;

    // Declared before the turn, so JUCE stays initialised until after the last turn below ends. If
    // the module has ended, the constructor throws and no description is made.
    const JuceRuntime runtime;
    std::unique_ptr<juce::AudioProcessor> plugin;
    {
        // Scoped to the processor's construction, so the role is handed back before the
        // host-facing describe calls.
        const HostCallEventLoop eventLoop;
        if (!eventLoop)
            return AAXResult::kUnexpected;
        plugin.reset(createPluginFilter());
    }

    effect->AddDisplayName(plugin->getName().toRawUTF8());
    effect->AddDisplayName(JucePlugin_Desc);
    effect->AddCategoryBits(JucePlugin_AAXCategory);
    effect->AddCreateProc(&ACFCreateProc<EffectAdapter, AAX_IACFEffectParameters_V3>, AAXHost::CreateEffectParameters);
    effect->AddCreateProc(&ACFCreateProc<EditorAdapter, AAX_IACFEffectGUI>, AAXHost::CreateEffectGUI);

    // Input format outer, output format inner.
    for (const int32_t input : {AAXHost::StemMono, AAXHost::StemStereo})
        for (const int32_t output : {AAXHost::StemMono, AAXHost::StemStereo}) {
            const int inputs = AAXHost::StemChannels(input), outputs = AAXHost::StemChannels(output);
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add(juce::AudioChannelSet::canonicalChannelSet(inputs));
            layout.outputBuses.add(juce::AudioChannelSet::canonicalChannelSet(outputs));
            // The processor is asked about single-bus layouts, one canonical set per side, only
            // for pairs already in kPreferred.
            if (preferred(inputs, outputs) && plugin->checkBusesLayoutSupported(layout))
                describeComponent(*effect, input, output);
        }

    // The effect is handed over only after all its components are added.
    collection->AddEffectDescriptor(kEffectID, effect);
    collection->SetManufacturer(JucePlugin_Manufacturer);
    collection->AppendPackageName(JucePlugin_Desc);
    collection->AppendPackageName(plugin->getName().toRawUTF8());
    collection->AssignPackageVersion(JucePlugin_VersionCode);

    // A second turn, because destroying the processor touches JUCE. If the module ended meanwhile,
    // the processor is kept to the process's end instead.
    const HostCallEventLoop eventLoop;
    if (eventLoop)
        plugin.reset();
    else
        KeepToTheEnd(plugin);
    return AAXResult::kSuccess;
}

} // namespace bh::aax
