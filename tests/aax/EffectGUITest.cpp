// The effect-GUI base in this process, with a derived class that records what the base asks of it.
#include "AAX_CEffectGUI.h"
#include "SimHost.h"

#include <gtest/gtest.h>

using namespace simhost;

namespace {

// Logs each hook the base calls, in order, with the container kind current at open and close.
class RecordingGUI final : public AAX_CEffectGUI {
public:
    void BuildViewContent() override { log.push_back("build"); }
    AAX_Result OpenViewContainer() override
    {
        // The kind is read while the base is inside the hook; in the test below, the close after a
        // null assignment logs 0.
        log.push_back("open " + std::to_string(ViewContainerKind()));
        return 0;
    }
    AAX_Result CloseViewContainer() override
    {
        log.push_back("close " + std::to_string(ViewContainerKind()));
        return 0;
    }
    AAX_Result OnParameterUpdated(const char* id) override
    {
        log.push_back(std::string("updated ") + id);
        return 0;
    }
    std::vector<std::string> log;
};

// Each test starts with the GUI at count 1 from the AddRef below. TearDown expects that one
// Release to delete it and the host to report no unbalanced references.
struct EffectGUI : public ::testing::Test {
    void TearDown() override
    {
        EXPECT_EQ(gui->Release(), 0u);
        EXPECT_EQ(host.Unbalanced(), std::vector<std::string>{});
    }
    Host host;
    Object& unknown = host.NewUnknown();
    // A controller on the same host unknown; the container test checks it holds no references
    // after UninitializeGUI.
    Object& controller = host.AttachRunTime(Kind::Controller, 3, unknown);
    RecordingGUI* gui = [] {
        auto* g = new RecordingGUI();
        g->AddRef();
        return g;
    }();
};

} // namespace

TEST_F(EffectGUI, WithoutAHostNothingIsBuilt)
{
    // With no host unknown, InitializeGUI fails and builds nothing, yet the later calls still
    // answer; QueryViewSize leaves the size as it was.
    EXPECT_EQ(gui->InitializeGUI(nullptr), -20011);
    EXPECT_EQ(gui->log, std::vector<std::string>{});
    EXPECT_EQ(gui->ParametersInterface(), nullptr);
    EXPECT_EQ(gui->UninitializeGUI(), 0);
    float size[2] = {1, 2};
    EXPECT_EQ(gui->QueryViewSize(size), 0);
    EXPECT_EQ(size[0], 1.0f);
    EXPECT_EQ(gui->GUIReturnNullObject(0), -20004);
    EXPECT_EQ(gui->Unnamed6(0) + gui->Unnamed9(0) + gui->Unnamed10(0), 0);
    EXPECT_EQ(gui->SetControlHighlight("x", true, 1), 0);
}

TEST_F(EffectGUI, ContainersComeAndGoAndEveryParameterIsReported)
{
    Object& effect = host.AttachRunTime(Kind::EffectParameters, 1, unknown);
    // Slot 6 is the count the refresh reads, 3 here. Each container assignment is followed by
    // three identifier calls on slot 18, six in all.
    effect.SetOut(6, 0, 3);
    ASSERT_EQ(gui->InitializeGUI(unknown.Itf()->AsUnknown()), 0);
    EXPECT_EQ(effect.TotalReferences(), 1);
    EXPECT_EQ(gui->ViewContainerKind(), 0);
    EXPECT_EQ(gui->ViewContainerHandle(), nullptr);

    Object& firstUnknown = host.NewUnknown();
    Object& first = host.AttachRunTime(Kind::ViewContainer, 2, firstUnknown);
    // Slot 3 of each container gives its kind; slot 4 of the second gives its handle, so the
    // second reads kind 7 and handle 0x1234.
    first.SetResult(3, 3);
    Object& secondUnknown = host.NewUnknown();
    Object& second = host.AttachRunTime(Kind::ViewContainer, 2, secondUnknown);
    second.SetResult(3, 7);
    second.SetResult(4, 0x1234);
    ASSERT_EQ(gui->AssignViewContainer(firstUnknown.Itf()->AsUnknown()), 0);
    // The first container holds two references while assigned; swapping straight to the second
    // drops both, with no close logged between the two opens.
    EXPECT_EQ(first.TotalReferences(), 2);
    // A second container without a null in between: the first wrapper goes first.
    ASSERT_EQ(gui->AssignViewContainer(secondUnknown.Itf()->AsUnknown()), 0);
    EXPECT_EQ(first.TotalReferences(), 0);
    EXPECT_EQ(gui->ViewContainerKind(), 7);
    EXPECT_EQ(gui->ViewContainerHandle(), reinterpret_cast<void*>(0x1234));
    ASSERT_EQ(gui->AssignViewContainer(nullptr), 0);
    EXPECT_EQ(second.TotalReferences(), 0);
    EXPECT_EQ(gui->ViewContainerKind(), 0);
    // The host's effect answers the count but no identifiers (its slot answers 0 with nothing written): each
    // index is reported as the host answered it.
    EXPECT_EQ(effect.CallsAt(18).size(), 6u);
    EXPECT_EQ(gui->log, (std::vector<std::string>{"build", "open 3", "updated ", "updated ", "updated ", "open 7",
                                                  "updated ", "updated ", "updated ", "close 0"}));
    EXPECT_EQ(gui->UninitializeGUI(), 0);
    EXPECT_EQ(effect.TotalReferences(), 0);
    EXPECT_EQ(controller.TotalReferences(), 0);
}

TEST_F(EffectGUI, AFailingCountEndsTheRefreshAndAFailingIndexIsSkipped)
{
    Object& effect = host.AttachRunTime(Kind::EffectParameters, 1, unknown);
    effect.SetOut(6, 0, 2);
    // With the count at 2 and slot 18 failing, both indices are still asked for and each is
    // skipped.
    effect.SetResult(18, -20001);
    ASSERT_EQ(gui->InitializeGUI(unknown.Itf()->AsUnknown()), 0);
    gui->RefreshAllParameters();
    EXPECT_EQ(effect.CallsAt(18).size(), 2u);
    effect.SetResult(6, -20004);
    // Once slot 6 itself fails, the refresh stops before any index call, so the total stays at 2.
    gui->RefreshAllParameters();
    EXPECT_EQ(effect.CallsAt(18).size(), 2u);
    // No index answered, so nothing but the build is logged.
    EXPECT_EQ(gui->log, std::vector<std::string>{"build"});
    // Released with the effect reference still held: the destructor gives it back.
}
