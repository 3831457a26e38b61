// Audio through the deliverable's process callback is the processor's own output for the same input, in each
// channel configuration with the quality switch off and on; with the bypass packet set it is the dry signal.
#include "PluginHost.h"
#include "plugin/ParameterTable.h"
#include "plugin/Processor.h"
#include "support/Energy.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace simhost;

namespace {

// At 44100 Hz, 24 blocks of 256 frames make 6144 frames, about 0.14 s of audio per run.
constexpr double kRate = 44100.0;
constexpr int kBlock = 256;
constexpr int kBlocks = 24;

// A plucked note on each channel, the second a little later and higher.
float Input(int channel, int frame)
{
    // Channel 1 starts 300 frames late: at frame 299 t is negative and the sample is 0, and from
    // frame 300 it rings at 246 Hz against channel 0's 196 Hz, both decaying by exp(-3t).
    const double t = double(frame - 300 * channel) / kRate;
    return t < 0 ? 0.0f : float(0.4 * std::exp(-3.0 * t) * std::sin(2.0 * M_PI * (196.0 + 50.0 * channel) * t));
}

// A parameter identifier and the normalized value to give it, applied the same way on both paths
// so their outputs can be compared.
struct Setting {
    const char* id;
    float normalized;
};

using Channels = std::vector<std::vector<float>>;

// The processor run directly, as a host runs it: inputs in the first channels of the block, the rest silent.
Channels RunDirectly(int inputs, int outputs, const std::vector<Setting>& settings)
{
    bh::Processor p;
    juce::AudioProcessor::BusesLayout layout;
    // canonicalChannelSet gives mono for 1 and stereo for 2, matching the formats chosen in
    // RunThroughModule.
    layout.inputBuses.add(juce::AudioChannelSet::canonicalChannelSet(inputs));
    layout.outputBuses.add(juce::AudioChannelSet::canonicalChannelSet(outputs));
    EXPECT_TRUE(p.setBusesLayout(layout));
    // Parameters are set before prepareToPlay, so the processor starts from these values rather
    // than ramping to them mid-run.
    for (const Setting& s : settings)
        p.parameters.getParameter(s.id)->setValueNotifyingHost(s.normalized);
    p.setRateAndBufferSizeDetails(kRate, kBlock);
    p.prepareToPlay(kRate, kBlock);
    // One empty vector per output channel, each grown by kBlock samples per block.
    Channels result{size_t(outputs)};
    juce::AudioBuffer<float> buffer(outputs, kBlock);
    juce::MidiBuffer midi;
    for (int b = 0; b < kBlocks; ++b) {
        // Clearing each block keeps channels beyond the inputs silent, as a host would leave them.
        buffer.clear();
        for (int ch = 0; ch < inputs; ++ch)
            for (int i = 0; i < kBlock; ++i)
                buffer.setSample(ch, i, Input(ch, b * kBlock + i));
        // Processing is in place, so the buffer holds the output afterwards.
        p.processBlock(buffer, midi);
        for (int ch = 0; ch < outputs; ++ch)
            result[size_t(ch)].insert(result[size_t(ch)].end(), buffer.getReadPointer(ch),
                                      buffer.getReadPointer(ch) + kBlock);
    }
    return result;
}

class PluginAudio : public ::testing::Test {
protected:
    // Each test registers anew, so callbacks and the creator come from the module loaded for that
    // test.
    void SetUp() override { registration = Register(module, host); }
    void TearDown() override
    {
        // Every effect created in RunThroughModule is released before the unload and balance
        // checks, which would otherwise fail on the held references.
        for (EffectParameters* e : effects)
            e->Release();
        EXPECT_EQ(module.CanUnloadNow(nullptr), 0);
        EXPECT_EQ(host.Unbalanced(), std::vector<std::string>{});
    }

    // The same through the module: component 0 mono, 1 mono to stereo, 2 stereo.
    Channels RunThroughModule(size_t component, int inputs, int outputs, const std::vector<Setting>& settings,
                              bool bypass = false)
    {
        const int32_t formats[] = {AAXHost::StemMono, AAXHost::StemStereo};
        // Instance hosts stay in the fixture, so each outlives its effect until after TearDown;
        // inputs - 1 indexes formats, so 1 gives mono and 2 gives stereo.
        instanceHosts.push_back(std::make_unique<InstanceHost>(host, kRate, formats[inputs - 1], formats[outputs - 1]));
        auto* effect = reinterpret_cast<EffectParameters*>(registration.createEffect());
        // This reference is the one TearDown releases.
        effect->AddRef();
        effects.push_back(effect);
        EXPECT_EQ(effect->Initialize(instanceHosts.back()->Unknown()), 0);
        for (const Setting& s : settings)
            EXPECT_EQ(effect->ApplyParameterNormalized(s.id, s.normalized), 0);
        if (bypass)
            effect->ApplyParameterNormalized("MasterBypassID", 1.0);
        // Packets are posted and then delivered to the block before the first Run, so the callback
        // sees the settings from frame 0.
        EXPECT_EQ(effect->PostDirtyPackets(), 0);
        ContextBlock block(*effect, inputs, outputs, kBlock);
        block.DeliverPackets(instanceHosts.back()->controller);
        Channels result{size_t(outputs)};
        for (int b = 0; b < kBlocks; ++b) {
            for (int ch = 0; ch < inputs; ++ch)
                for (int i = 0; i < kBlock; ++i)
                    block.in[size_t(ch)][size_t(i)] = Input(ch, b * kBlock + i);
            // The at() call stops the test if the component index has no registered callback.
            block.Run(registration.callbacks.at(component));
            for (int ch = 0; ch < outputs; ++ch)
                result[size_t(ch)].insert(result[size_t(ch)].end(), block.out[size_t(ch)].begin(),
                                          block.out[size_t(ch)].end());
        }
        return result;
    }

    Host host;
    LoadedModule module{BH_AAX_DELIVERABLE};
    Registration registration;
    std::vector<std::unique_ptr<InstanceHost>> instanceHosts;
    std::vector<EffectParameters*> effects;
};

} // namespace

TEST_F(PluginAudio, TheCallbackGivesTheProcessorsOwnOutput)
{
    struct Case { size_t component; int inputs, outputs; };
    // Component numbers pair with the layouts listed above RunThroughModule.
    const Case cases[] = {{0, 1, 1}, {1, 1, 2}, {2, 2, 2}};
    for (const Case& c : cases)
        for (float quality : {0.0f, 1.0f}) {
            SCOPED_TRACE(std::to_string(c.inputs) + " to " + std::to_string(c.outputs) + ", quality "
                         + std::to_string(int(quality)));
            // Tone 20/64 puts the knob at a step of a 64-step range; stereo_proc is on only for
            // two inputs.
            const std::vector<Setting> settings = {{"stomp1_drive", 0.5f},
                                                   {"stomp1_tone", 20.0f / 64},
                                                   {"ovrsampling_type", quality},
                                                   {"stereo_proc", c.inputs == 2 ? 1.0f : 0.0f}};
            const Channels expected = RunDirectly(c.inputs, c.outputs, settings);
            const Channels got = RunThroughModule(c.component, c.inputs, c.outputs, settings);
            ASSERT_EQ(got.size(), expected.size());
            for (size_t ch = 0; ch < got.size(); ++ch) {
                EXPECT_GT(bh::test::Energy(got[ch]), 1e-3) << "channel " << ch;  // the pedal sounded
                // Equality is exact, with no tolerance, so any difference in processing order or
                // parameter smoothing fails here.
                EXPECT_EQ(got[ch], expected[ch]) << "channel " << ch;
            }
        }
}

TEST_F(PluginAudio, TheDriveTheHostAppliesChangesTheSound)
{
    const Channels low = RunThroughModule(2, 2, 2, {{"stomp1_drive", 0.0f}, {"stereo_proc", 1.0f}});
    const Channels high = RunThroughModule(2, 2, 2, {{"stomp1_drive", 0.5f}, {"stereo_proc", 1.0f}});
    // Only the left channel is compared for the drive to make a difference; the full output must
    // still match the direct run.
    EXPECT_NE(low[0], high[0]);
    EXPECT_EQ(high, RunDirectly(2, 2, {{"stomp1_drive", 0.5f}, {"stereo_proc", 1.0f}}));
}

TEST_F(PluginAudio, TheBypassPacketGivesTheDrySignal)
{
    // With the bypass on, drive 0.5 must leave every sample equal to the input exactly.
    const Channels dry = RunThroughModule(2, 2, 2, {{"stomp1_drive", 0.5f}}, true);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < kBlocks * kBlock; ++i)
            ASSERT_EQ(dry[size_t(ch)][size_t(i)], Input(ch, i)) << ch << " " << i;
    // Bypassing mono to stereo copies the single input to both outputs.
    const Channels monoToStereo = RunThroughModule(1, 1, 2, {}, true);
    for (int i = 0; i < kBlocks * kBlock; ++i) {
        ASSERT_EQ(monoToStereo[0][size_t(i)], Input(0, i));
        ASSERT_EQ(monoToStereo[1][size_t(i)], Input(0, i));
    }
}
