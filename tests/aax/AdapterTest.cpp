// The adapter in this process, where a test can act as the plug-in's own editor and watch the audio thread.
#include "support/AllocationCounter.h"
#include "AAX_IParameter.h"
#include "EffectAdapter.h"
#include "PluginHost.h"
#include "support/Watchdog.h"
#include "plugin/Processor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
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
    // The automation delegate's operations after the first `before` of them.
    std::vector<Call> OperationsSince(std::size_t before) const
    {
        const std::vector<Call> operations = instance.automation.Operations();
        if (operations.size() < before)
            return {};
        return {operations.begin() + std::ptrdiff_t(before), operations.end()};
    }

    Host host;
    InstanceHost instance{host, 44100.0, AAXHost::StemStereo, AAXHost::StemStereo};
    bh::aax::EffectAdapter* effect = nullptr;
};

// The host re-initialising: every old parameter leaves the automation delegate, then every new one comes.
std::vector<Call> ParametersReplaced()
{
    const char* ids[] = {"MasterBypassID", "global_in_level", "global_out_level", "stomp1_on", "stomp1_drive",
                         "stomp1_tone", "stomp1_level", "ovrsampling_type", "stereo_proc"};
    std::vector<Call> calls;
    for (const char* id : ids)
        calls.push_back({0, 4, {S(id)}});
    for (const char* id : ids)
        calls.push_back({0, 3, {S(id)}});
    return calls;
}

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
    const auto releaseSettings = [&] {
        {
            const std::lock_guard<std::mutex> l(m);
            release = true;
        }
        cv.notify_all();
    };
    // On the audio thread of its own: a block that waits for the change fails the test rather than hanging it.
    std::promise<float> blockPeak;
    std::future<float> finished = blockPeak.get_future();
    std::thread audio([&] { blockPeak.set_value(run()); });
    if (finished.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "the block waits for the settings change";
        releaseSettings(); // lets it finish, so that the test can end
        if (finished.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            std::fputs("the block still waits with the settings released\n", stderr);
            std::_Exit(1);
        }
    }
    audio.join();
    EXPECT_EQ(finished.get(), 0.0f);
    EXPECT_EQ(block.prepared, 0);
    releaseSettings();
    settings.join();
    EXPECT_GT(run(), 0.0f);
    EXPECT_EQ(block.prepared, 1);

    effect->processor().suspendProcessing(true);
    EXPECT_EQ(run(), 0.0f);
    effect->processor().suspendProcessing(false);
    EXPECT_GT(run(), 0.0f);
}

TEST(AdapterBypass, BlocksAreTheDryInputWhileSwitchesChangeOnAnotherThread)
{
    struct Layout {
        const char* name;
        int32_t input;
        int inputs;
    };
    for (const Layout& layout : {Layout{"stereo", AAXHost::StemStereo, 2}, Layout{"mono to stereo", AAXHost::StemMono, 1}}) {
        SCOPED_TRACE(layout.name);
        Host host;
        InstanceHost instance{host, 44100.0, layout.input, AAXHost::StemStereo};
        auto* effect = new bh::aax::EffectAdapter();
        effect->AddRef();
        ASSERT_EQ(effect->Initialize(instance.Unknown()), 0);

        ContextBlock block(*effect, layout.inputs, 2, 64);
        block.bypass = 1;
        // The host's automation thread: switch and quality changes, 150 per layout, each of which suspends processing.
        std::atomic<bool> changing{true};
        std::thread automation([&] {
            for (int n = 0; n < 150; ++n) {
                effect->ApplyParameterNormalized(n % 2 == 0 ? "ovrsampling_type" : "stereo_proc", (n / 2) % 2 == 0 ? 1.0 : 0.0);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            changing = false;
        });
        int blocks = 0, notDry = 0;
        for (int frame = 0; changing || blocks < 16; ++blocks) {
            for (size_t i = 0; i < 64; ++i, ++frame)
                for (int ch = 0; ch < layout.inputs; ++ch)
                    block.in[size_t(ch)][i] = float(0.3 * std::sin(0.05 * frame + ch));
            for (auto& channel : block.out)
                std::fill(channel.begin(), channel.end(), 0.7f);
            block.Run(&bh::aax::EffectAdapter::ProcessCallback);
            // Each output channel is the input channel of its number, or the only one.
            for (size_t ch = 0; ch < 2; ++ch)
                if (block.out[ch] != block.in[std::min(ch, size_t(layout.inputs - 1))]) {
                    ++notDry;
                    break;
                }
            // About the pace of a host's audio thread at small blocks.
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        automation.join();
        EXPECT_EQ(notDry, 0) << "of " << blocks << " blocks";
        EXPECT_EQ(effect->Uninitialize(), 0);
        EXPECT_EQ(effect->Release(), 0u);
    }
}

TEST_F(Adapter, EditsOnTheMessageThreadSurviveTheHostUninitialisingAndInitialisingAgain)
{
    // What the editor does while the user drags the tone knob: one edit per mouse event, which the window system
    // delivers to the module's message thread one after the other; the host applies each request at once.
    struct Drag {
        std::atomic<bool> queued{false};
        std::atomic<int> edits{0};
        juce::RangedAudioParameter* tone = nullptr;
    };
    const auto drag = std::make_shared<Drag>();
    drag->tone = &Parameter("stomp1_tone");
    // The host takes a moment over each request (its automation lane), then applies it.
    host.onRequestValue = [this](const std::string& id, double v) {
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        effect->ApplyParameterNormalized(id.c_str(), v);
    };
    std::atomic<bool> dragging{true};
    std::thread mouse([&] {
        while (dragging) {
            if (!drag->queued.exchange(true))
                juce::MessageManager::callAsync([drag] {
                    const int n = drag->edits;
                    drag->tone->beginChangeGesture();
                    drag->tone->setValueNotifyingHost(n % 2 == 0 ? 0.25f : 0.75f);
                    drag->tone->endChangeGesture();
                    ++drag->edits;
                    drag->queued = false;
                });
            std::this_thread::yield();
        }
    });

    // Each time after the message thread has edited again, so that the edits fall both between the two calls
    // (no parameters) and after them; the calls come at varying moments of the next edit.
    const auto afterAnEdit = [&] {
        const int before = drag->edits;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (drag->edits == before && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        static int step = 0;
        std::this_thread::sleep_for(std::chrono::microseconds(step++ * 137 % 700));
        return drag->edits != before;
    };
    constexpr int kRounds = 300;
    int round = 0;
    for (; round < kRounds; ++round) {
        if (!afterAnEdit())
            break;
        ASSERT_EQ(effect->Uninitialize(), 0);
        if (!afterAnEdit())
            break;
        ASSERT_EQ(effect->Initialize(instance.Unknown()), 0);
    }
    EXPECT_EQ(round, kRounds) << "the message thread stopped editing";
    EXPECT_TRUE(afterAnEdit());

    dragging = false;
    mouse.join();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (drag->queued && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_FALSE(drag->queued) << "the last edit never ran";
    host.onRequestValue = nullptr;
    // The processor holds the host's value of the parameter.
    AAX_IParameter* tone = nullptr;
    ASSERT_EQ(effect->FindParameter("stomp1_tone", &tone), 0);
    EXPECT_EQ(float(tone->GetNormalized()), Parameter("stomp1_tone").getValue());
}

namespace {

// A regression here stops or deadlocks the module's message thread, and the fixture's own host calls would then
// wait for it for ever: the watchdog fails the run instead.
struct AdapterOnTheMessageThread : public Adapter {
    // Runs `edit` on the module's message thread, as the editor's mouse handling does; false if it never ends.
    static bool OnTheMessageThread(const std::function<void()>& edit)
    {
        const auto done = std::make_shared<std::promise<void>>();
        std::future<void> finished = done->get_future();
        juce::MessageManager::callAsync([edit, done] {
            edit();
            done->set_value();
        });
        return finished.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    }

    Watchdog watchdog{std::chrono::seconds(120), ::testing::UnitTest::GetInstance()->current_test_info()->name()};
};

} // namespace

TEST_F(AdapterOnTheMessageThread, AHostThatInitialisesAgainInsideAnEditEndsItOnTheNewParameters)
{
    // The host re-initialises the effect from inside the editor's touch or request, on the thread that made it.
    struct Moment {
        const char* name;
        bool inTheRequest;  // else in the touch
    };
    juce::RangedAudioParameter& tone = Parameter("stomp1_tone");
    const std::thread::id testThread = std::this_thread::get_id();
    for (const Moment& moment : {Moment{"in the request", true}, Moment{"in the touch", false}}) {
        SCOPED_TRACE(moment.name);
        int reinitialised = 0;
        bool onTheMessageThread = false;
        AAX_Result uninitialised = -1, initialised = -1;
        const auto reinitialise = [&] {
            if (reinitialised++ > 0)
                return;
            onTheMessageThread = std::this_thread::get_id() != testThread
                                 && juce::MessageManager::getInstance()->isThisTheMessageThread();
            uninitialised = effect->Uninitialize();
            initialised = effect->Initialize(instance.Unknown());
        };
        // Set while the message thread makes no host call; it sees them through the posting of the edit.
        if (moment.inTheRequest)
            host.onRequestValue = [&](const std::string&, double) { reinitialise(); };
        else
            instance.automation.onOperation = [&](int slot) {
                if (slot == 7)
                    reinitialise();
            };
        const std::size_t before = instance.automation.Operations().size();
        ASSERT_TRUE(OnTheMessageThread([&] { tone.setValueNotifyingHost(0.25f); })) << "the edit never ended";
        host.onRequestValue = nullptr;
        instance.automation.onOperation = nullptr;
        EXPECT_EQ(reinitialised, 1);
        EXPECT_TRUE(onTheMessageThread);
        EXPECT_EQ(uninitialised, 0);
        EXPECT_EQ(initialised, 0);

        // What the edit sent before the host re-initialised; nothing of it reaches the new parameters, and the
        // released touch of a parameter the host removed is not sent.
        std::vector<Call> expected{{0, 7, {S("stomp1_tone")}}};
        if (moment.inTheRequest)
            expected.push_back({0, 5, {S("stomp1_tone"), D(0.25)}});
        for (const Call& call : ParametersReplaced())
            expected.push_back(call);
        EXPECT_EQ(OperationsSince(before), expected);
        // The processor follows the new parameter, at its default: the host never changed it.
        EXPECT_EQ(tone.getValue(), 0.5f);
        double value = -1.0;
        EXPECT_EQ(effect->GetParameterNormalized("stomp1_tone", &value), 0);
        EXPECT_EQ(value, 0.5);

        // The next edit on the message thread reaches the host, and the host's calls from its own thread work.
        ASSERT_TRUE(OnTheMessageThread([&] { tone.setValueNotifyingHost(0.75f); })) << "the next edit never ended";
        EXPECT_EQ(instance.automation.CallsAt(5).back(), (Call{0, 5, {S("stomp1_tone"), D(0.75)}}));
        EXPECT_EQ(effect->ApplyParameterNormalized("stomp1_tone", 0.75), 0);
        EXPECT_EQ(tone.getValue(), 0.75f);
        EXPECT_EQ(effect->GetParameterNormalized("stomp1_tone", &value), 0);
        EXPECT_EQ(value, 0.75);
    }
}
