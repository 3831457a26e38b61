// The adapter in this process, where a test can act as the plug-in's own editor and watch the audio thread.
#include "support/AllocationCounter.h"
#include "EffectAdapter.h"
#include "PluginHost.h"
#include "plugin/Processor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace simhost;

namespace {

struct Adapter : public ::testing::Test {
    void SetUp() override
    {
        effect = new bh::aax::EffectAdapter();
        effect->AddRef();
        ASSERT_EQ(effect->Initialize(instance.Unknown()), 0);
    }
    void TearDown() override
    {
        EXPECT_EQ(effect->Uninitialize(), 0);
        EXPECT_EQ(effect->Release(), 0u);
        EXPECT_EQ(host.Unbalanced(), std::vector<std::string>{});
    }
    juce::RangedAudioParameter& Parameter(const char* id) { return *effect->processor().parameters.getParameter(id); }

    Host host;
    InstanceHost instance{host, 44100.0, AAXHost::StemStereo, AAXHost::StemStereo};
    bh::aax::EffectAdapter* effect = nullptr;
};

} // namespace

TEST_F(Adapter, AnEditorChangeReachesTheHostAndWaitsForItsApplication)
{
    juce::RangedAudioParameter& tone = Parameter("stomp1_tone");
    // What the editor's control does when it is dragged.
    tone.beginChangeGesture();
    tone.setValueNotifyingHost(0.25f);
    tone.endChangeGesture();
    EXPECT_EQ(instance.automation.Operations(),
              (std::vector<Call>{{0, 3, {S("MasterBypassID")}}, {0, 3, {S("global_in_level")}},
                                 {0, 3, {S("global_out_level")}}, {0, 3, {S("stomp1_on")}},
                                 {0, 3, {S("stomp1_drive")}}, {0, 3, {S("stomp1_tone")}},
                                 {0, 3, {S("stomp1_level")}}, {0, 3, {S("ovrsampling_type")}},
                                 {0, 3, {S("stereo_proc")}}, {0, 7, {S("stomp1_tone")}},
                                 {0, 5, {S("stomp1_tone"), D(0.25)}}, {0, 8, {S("stomp1_tone")}}}));
    // Not applied yet: the processor keeps the host's value.
    EXPECT_EQ(tone.getValue(), 0.5f);
    double value = 0;
    EXPECT_EQ(effect->GetParameterNormalized("stomp1_tone", &value), 0);
    EXPECT_EQ(value, 0.5);

    EXPECT_EQ(effect->ApplyParameterNormalized("stomp1_tone", 0.25), 0);
    EXPECT_EQ(tone.getValue(), 0.25f);
    EXPECT_EQ(instance.automation.CallsAt(5).size(), 1u);  // applying is no new request

    // A host that applies requests at once: the change holds as soon as the control sets it.
    host.onRequestValue = [this](const std::string& id, double v) { effect->ApplyParameterNormalized(id.c_str(), v); };
    Parameter("stomp1_drive").setValueNotifyingHost(0.75f);
    EXPECT_EQ(Parameter("stomp1_drive").getValue(), 0.75f);
    EXPECT_EQ(effect->GetParameterNormalized("stomp1_drive", &value), 0);
    EXPECT_EQ(value, 0.75);
    host.onRequestValue = nullptr;
}

TEST_F(Adapter, SteadyBlocksDoNotAllocate)
{
    ContextBlock block(*effect, 2, 2, 256);
    int frame = 0;
    const auto fill = [&] {
        for (size_t i = 0; i < 256; ++i, ++frame)
            block.in[0][i] = block.in[1][i] = float(0.3 * std::sin(0.03 * frame));
    };
    for (int warm = 0; warm < 4; ++warm) {
        fill();
        block.Run(&bh::aax::EffectAdapter::ProcessCallback);
    }
    fill();
    bh::test::AllocationScope scope;
    for (int n = 0; n < 8; ++n)
        block.Run(&bh::aax::EffectAdapter::ProcessCallback);
    EXPECT_EQ(scope.allocations(), 0u);
    // The processor's callback lock, uncontended, once per block; nothing else.
    EXPECT_LE(scope.locks(), 8u);
    EXPECT_GT(std::abs(block.out[0][100]), 0.0f);
}

TEST_F(Adapter, BlocksAreSilentWhileProcessingIsSuspendedOrItsPreparationWouldWait)
{
    ContextBlock block(*effect, 2, 2, 256);
    const auto run = [&] {
        for (size_t i = 0; i < 256; ++i) {
            block.in[0][i] = block.in[1][i] = float(0.3 * std::sin(0.03 * double(i)));
            block.out[0][i] = block.out[1][i] = 0.7f; // what a stale or dry block would leave
        }
        block.Run(&bh::aax::EffectAdapter::ProcessCallback);
        float peak = 0.0f;
        for (const auto& channel : block.out)
            for (const float x : channel)
                peak = std::max(peak, std::abs(x));
        return peak;
    };

    // The first block must prepare while another thread changes the settings: it neither waits nor plays.
    std::mutex m;
    std::condition_variable cv;
    bool held = false, release = false;
    std::thread settings([&] {
        const juce::ScopedLock lock(effect->processor().getSettingsLock());
        std::unique_lock<std::mutex> l(m);
        held = true;
        cv.notify_all();
        cv.wait(l, [&] { return release; });
    });
    {
        std::unique_lock<std::mutex> l(m);
        cv.wait(l, [&] { return held; });
    }
    EXPECT_EQ(run(), 0.0f);
    EXPECT_EQ(block.prepared, 0);
    {
        const std::lock_guard<std::mutex> l(m);
        release = true;
    }
    cv.notify_all();
    settings.join();
    EXPECT_GT(run(), 0.0f);
    EXPECT_EQ(block.prepared, 1);

    effect->processor().suspendProcessing(true);
    EXPECT_EQ(run(), 0.0f);
    effect->processor().suspendProcessing(false);
    EXPECT_GT(run(), 0.0f);
}
