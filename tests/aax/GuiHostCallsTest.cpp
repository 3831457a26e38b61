// The deliverable's editor object when the host calls it back from inside the module's own callbacks, calls it
// from two threads at once, or takes the editor away while a mouse button is held on it (label gui).
#include "GuiFixture.h"
#include "support/Watchdog.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace simhost;

namespace {

using std::chrono::seconds;

// A point on the drive knob, from the editor's layout.
constexpr int kDriveX = 237, kDriveY = 111;
constexpr int64_t kNotYet = -1;

// A regression here deadlocks the module's message thread, and every later GUI call (the fixture's own) would wait
// on it for ever: the watchdog fails the run instead.
class GuiHostCalls : public Gui {
protected:
    void SetUp() override
    {
        Gui::SetUp();
        // A host that applies the editor's requests, so that a drag moves the value.
        host.onRequestValue = [this](const std::string& id, double value) {
            effect->ApplyParameterNormalized(id.c_str(), value);
        };
    }

    EffectParameters* NewEffect(InstanceHost& on)
    {
        auto* made = reinterpret_cast<EffectParameters*>(registration.createEffect());
        made->AddRef();
        EXPECT_EQ(made->Initialize(on.Unknown()), 0);
        on.unknown.AnswerWithPlugin(kEffectParametersId, reinterpret_cast<IACFUnknown*>(made));
        return made;
    }
    AAX_IACFEffectGUI* NewGui(InstanceHost& on)
    {
        auto* made = reinterpret_cast<AAX_IACFEffectGUI*>(registration.createGUI());
        made->AddRef();
        EXPECT_EQ(made->InitializeGUI(on.Unknown()), 0);
        return made;
    }

    Watchdog watchdog{seconds(120), ::testing::UnitTest::GetInstance()->current_test_info()->name()};
};

// Waits until `done`, waking the plug-in's window as a live display's traffic would, for at most `limit`.
bool Within(const HostWindow& window, seconds limit, const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        window.Wake();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void Show(AAX_IACFEffectGUI& gui, const HostWindow& window, Container& container)
{
    ASSERT_EQ(gui.AssignViewContainer(container.Unknown()), 0);
    ASSERT_TRUE(PaintedWithin(window, std::chrono::seconds(20))) << "the editor never painted in the host's window";
}

const std::vector<std::string> kFullGesture = {"down stomp1_drive 0", "drag stomp1_drive 0", "up stomp1_drive 0"};

// A user's press, drag and release on the drive knob of the editor shown through `container`: the host hears Down,
// Drag and Up in that order, and the drive moves.
void ExpectAFullGesture(EffectParameters& effect, const HostWindow& window, Container& container)
{
    double before = -1, after = -1;
    EXPECT_EQ(effect.GetParameterNormalized("stomp1_drive", &before), 0);
    window.Press(kDriveX, kDriveY);
    window.Drag(kDriveX + 5, kDriveY - 5);
    window.Drag(kDriveX + 10, kDriveY - 10);
    window.Release(kDriveX + 10, kDriveY - 10);
    EXPECT_TRUE(Within(window, seconds(20), [&] { return !container.calls.CallsAt(9).empty(); }))
        << "no release reported";
    EXPECT_EQ(ReportedGestures(container.calls), kFullGesture);
    EXPECT_EQ(effect.GetParameterNormalized("stomp1_drive", &after), 0);
    EXPECT_NE(after, before);
}

} // namespace

TEST_F(GuiHostCalls, TheHostClosingTheViewInsideTheModulesCallbacksGetsItsCallBack)
{
    instance.unknown.AnswerWithPlugin(kEffectParametersId, reinterpret_cast<IACFUnknown*>(effect));
    const auto apply = host.onRequestValue;
    // Both come on the module's message thread, from inside the editor's own mouse handling.
    for (const bool inAnAutomationRequest : {false, true}) {
        SCOPED_TRACE(inAnAutomationRequest ? "in an automation request of a drag" : "in the mouse-down report");
        ASSERT_EQ(gui->InitializeGUI(instance.Unknown()), 0);
        HostWindow window(370, 476);
        ASSERT_TRUE(window.Open()) << "needs an X display (tools/with-display.sh)";
        Container pressed(host, window), next(host, window);
        Show(*gui, window, pressed);

        std::atomic<int64_t> closed{kNotYet};
        const auto close = [&] {
            if (closed == kNotYet)
                closed = gui->AssignViewContainer(nullptr);
        };
        if (inAnAutomationRequest)
            host.onRequestValue = [&](const std::string&, double) { close(); };
        else
            pressed.calls.onOperation = [&](int slot) {
                if (slot == 7)
                    close();
            };
        window.Press(kDriveX, kDriveY);
        window.Drag(kDriveX + 5, kDriveY - 5);
        window.Drag(kDriveX + 10, kDriveY - 10);
        ASSERT_TRUE(Within(window, seconds(20), [&] { return closed != kNotYet; }))
            << "AssignViewContainer(null) made inside the module's callback never returned";
        EXPECT_EQ(closed, 0);
        EXPECT_EQ(window.Children(), 0u);
        // The press it heard ends with the view (the drag's report comes after its request: no container then).
        EXPECT_EQ(ReportedGestures(pressed.calls), (std::vector<std::string>{kFullGesture[0], kFullGesture[2]}));

        // The GUI object goes on working: another container, a gesture, a close (and the fixture's release).
        host.onRequestValue = apply;
        Show(*gui, window, next);
        ExpectAFullGesture(*effect, window, next);
        EXPECT_EQ(gui->AssignViewContainer(nullptr), 0);
        EXPECT_EQ(window.Children(), 0u);
    }
}

TEST_F(GuiHostCalls, TheHostReleasingTheLastObjectInsideAMouseReportGetsItsCallBack)
{
    instance.unknown.AnswerWithPlugin(kEffectParametersId, reinterpret_cast<IACFUnknown*>(effect));
    ASSERT_EQ(gui->InitializeGUI(instance.Unknown()), 0);
    HostWindow window(370, 476);
    ASSERT_TRUE(window.Open()) << "needs an X display (tools/with-display.sh)";
    Container pressed(host, window), next(host, window);
    Show(*gui, window, pressed);
    // The host lets go of the effect: only the GUI object's reference keeps it.
    EXPECT_EQ(effect->Uninitialize(), 0);
    EXPECT_EQ(effect->Release(), 1u);

    // The module's last object goes on its own message thread, inside the editor's mouse handling.
    std::atomic<int64_t> released{kNotYet};
    pressed.calls.onOperation = [&](int slot) {
        if (slot == 7 && gui->UninitializeGUI() == 0)
            released = gui->Release();
    };
    window.Press(kDriveX, kDriveY);
    ASSERT_TRUE(Within(window, seconds(20), [&] { return released != kNotYet; }))
        << "the GUI object's release inside the mouse-down report never returned";
    EXPECT_EQ(released, 0);
    EXPECT_EQ(window.Children(), 0u);
    EXPECT_TRUE(Within(window, seconds(20), [&] { return module.CanUnloadNow(nullptr) == 0; }));

    // A new instance of the module works as the first did.
    InstanceHost again(host, 44100.0, AAXHost::StemStereo, AAXHost::StemStereo);
    effect = NewEffect(again);
    gui = NewGui(again);
    Show(*gui, window, next);
    ExpectAFullGesture(*effect, window, next);
    EXPECT_EQ(gui->AssignViewContainer(nullptr), 0);
}

TEST_F(GuiHostCalls, AnEditorTakenAwayMidDragEndsTheGestureAndTheNextEditorSeesAFullOne)
{
    instance.unknown.AnswerWithPlugin(kEffectParametersId, reinterpret_cast<IACFUnknown*>(effect));
    struct Case {
        const char* name;
        bool releaseTheGuiObject;  // else the view is cleared
    };
    for (const Case& c : {Case{"the view is cleared", false}, Case{"the GUI object is released", true}}) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(gui->InitializeGUI(instance.Unknown()), 0);
        HostWindow window(370, 476);
        ASSERT_TRUE(window.Open()) << "needs an X display (tools/with-display.sh)";
        Container held(host, window), next(host, window);
        Show(*gui, window, held);
        window.Press(kDriveX, kDriveY);
        window.Drag(kDriveX + 5, kDriveY - 5);
        ASSERT_TRUE(Within(window, seconds(20), [&] { return !held.calls.CallsAt(8).empty(); })) << "no drag reported";

        if (c.releaseTheGuiObject) {
            EXPECT_EQ(gui->UninitializeGUI(), 0);
            EXPECT_EQ(gui->Release(), 0u);
            gui = NewGui(instance);
        } else {
            EXPECT_EQ(gui->AssignViewContainer(nullptr), 0);
        }
        EXPECT_EQ(window.Children(), 0u);
        // The host hears the release it is owed.
        EXPECT_EQ(ReportedGestures(held.calls), kFullGesture);

        Show(*gui, window, next);
        ExpectAFullGesture(*effect, window, next);
        EXPECT_EQ(gui->AssignViewContainer(nullptr), 0);
    }
}

TEST_F(GuiHostCalls, TwoHostThreadsOpenAndCloseViewsOnTwoEffectsAtOnce)
{
    InstanceHost otherInstance(host, 44100.0, AAXHost::StemStereo, AAXHost::StemStereo);
    EffectParameters* otherEffect = NewEffect(otherInstance);
    AAX_IACFEffectGUI* otherGui = NewGui(otherInstance);
    instance.unknown.AnswerWithPlugin(kEffectParametersId, reinterpret_cast<IACFUnknown*>(effect));
    ASSERT_EQ(gui->InitializeGUI(instance.Unknown()), 0);
    HostWindow first(370, 476), second(370, 476);
    ASSERT_TRUE(first.Open()) << "needs an X display (tools/with-display.sh)";
    Container a(host, first), b(host, second);

    constexpr int kRounds = 25;
    std::atomic<int> failed{0};
    const auto openAndClose = [&failed](AAX_IACFEffectGUI* on, Container* container) {
        for (int round = 0; round < kRounds; ++round) {
            failed += on->AssignViewContainer(container->Unknown()) != 0;
            failed += on->AssignViewContainer(nullptr) != 0;
        }
    };
    std::thread one(openAndClose, gui, &a), two(openAndClose, otherGui, &b);
    one.join();
    two.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(a.calls.CallsAt(6).size(), size_t(kRounds));  // each round showed the editor at its size
    EXPECT_EQ(b.calls.CallsAt(6).size(), size_t(kRounds));
    EXPECT_EQ(first.Children(), 0u);
    EXPECT_EQ(second.Children(), 0u);

    EXPECT_EQ(otherGui->UninitializeGUI(), 0);
    EXPECT_EQ(otherGui->Release(), 0u);
    EXPECT_EQ(otherEffect->Uninitialize(), 0);
    EXPECT_EQ(otherEffect->Release(), 0u);
}
