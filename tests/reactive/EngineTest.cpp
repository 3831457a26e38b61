// The engine: levels and successor lists as nodes attach and detach, scheduling, and the order of ticks.
#include "ProgramShapedGraph.h"
#include "TestNode.h"
#include "reactive/React.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace react;
using react::impl::EngineInstance;
using react::impl::toposort::SeqTurn;
using react::test::TestNode;

// TestNode takes a name and a starting level. Each node ends one level above its highest parent:
// p1 is at 1, so x and y reach 2 whichever parent was attached first.
TEST(Engine, AttachRaisesLevelAboveEveryParentWhateverTheOrder) {
    TestNode p0("p0", 0), p1("p1", 1), x("x", 0), y("y", 0);
    auto& engine = EngineInstance();
    engine.AttachNode(x, p0);
    engine.AttachNode(x, p1);
    engine.AttachNode(y, p1);
    engine.AttachNode(y, p0);
    EXPECT_EQ(x.level, 2);
    EXPECT_EQ(y.level, 2);

    // A node that already sits above every parent keeps its level: 5 is more than p1's 1 + 1.
    TestNode high("high", 5);
    engine.AttachNode(high, p1);
    EXPECT_EQ(high.level, 5);
    // Successors are listed in the order they were attached.
    EXPECT_EQ(p1.successors, (std::vector<impl::toposort::SeqNode*>{&x, &y, &high}));
}

TEST(Engine, DetachRemovesOnlyTheFirstOccurrence) {
    TestNode parent("p", 0), a("a", 1), b("b", 1), stranger("s", 1);
    auto& engine = EngineInstance();
    engine.AttachNode(a, parent);
    engine.AttachNode(b, parent);
    // a is attached a second time, so it appears twice in parent's list.
    engine.AttachNode(a, parent);
    // Detaching a node that was never attached leaves the list as it was.
    engine.DetachNode(stranger, parent);
    EXPECT_EQ(parent.successors.size(), 3u);
    engine.DetachNode(a, parent);
    EXPECT_EQ(parent.successors, (std::vector<impl::toposort::SeqNode*>{&b, &a}));
}

TEST(Engine, SharedSuccessorIsQueuedOnceAndTicksOnceAfterLowerLevels) {
    std::vector<std::string> log;
    TestNode in1("in1", 0), in2("in2", 0);
    TestNode shared("shared", 0, &log), low("low", 0, &log), top("top", 0, &log);
    auto& engine = EngineInstance();
    // Levels after these attachments: shared 1, then 2 after its last parent low; low 1; top 2.
    engine.AttachNode(shared, in1);
    engine.AttachNode(shared, in2);
    engine.AttachNode(low, in2);
    engine.AttachNode(top, low);
    engine.AttachNode(top, in1);
    engine.AttachNode(shared, low); // shared now sits on level 2, beside top

    // A sequential turn with id 0.
    SeqTurn turn(0);
    engine.PulseNode(in1, turn);
    engine.PulseNode(in2, turn);
    engine.PulseNode(low, turn); // low has not ticked yet; its successors are queued already
    // in1 queues shared and top, in2 adds only low, and low adds nothing new, because a node
    // already queued is not pushed again.
    EXPECT_EQ(engine.Queue().Entries().size(), 3u);
    engine.RunPropagation(turn);
    // Queued: shared(2), top(2), low(1). low goes alone first; shared and top then keep their queue order.
    EXPECT_EQ(log, (std::vector<std::string>{"low", "shared", "top"}));
    EXPECT_FALSE(shared.queued || low.queued || top.queued);
    // An empty queue reports the largest int32 as its minimum level.
    EXPECT_EQ(engine.Queue().MinLevel(), std::numeric_limits<std::int32_t>::max());
}

TEST(Engine, PropagationWithNothingQueuedTicksNothing) {
    SeqTurn turn(0);
    EngineInstance().RunPropagation(turn);
    EXPECT_TRUE(EngineInstance().Queue().Batch().empty());
    EXPECT_EQ(EngineInstance().Queue().MinLevel(), std::numeric_limits<std::int32_t>::max());
}

// The first expectation is the order in which nodes were evaluated while the graph was built.
TEST(Engine, ChangingEveryInputTicksInTheProgramGraphOrder) {
    test::ProgramShapedGraph g;
    EXPECT_EQ(g.log.Names(),
              (std::vector<std::string>{"rateSetup", "processingMode", "stomp", "knobIndex"})); // creation
    g.log.Clear();
    g.ChangeEveryInput(0);
    EXPECT_EQ(g.log.Names(), (std::vector<std::string>{"outputLevelObserver", "inputLevelObserver", "rateSetup",
                                                       "stomp", "knobIndex", "processingMode"}));
    EXPECT_EQ(g.processingModeSignal.Value(), 3u);
    // 5 * 4225 + 65 + 2 = 21192, the same index the concurrency test expects for step 0.
    EXPECT_EQ(g.knobIndexSignal.Value(), 5u * 4225 + 1u * 65 + 2u);
    EXPECT_TRUE(g.stompSignal.Value());
    EXPECT_EQ(g.rateSetupSignal.Value(), (test::RateSetup{44100.0, 2u, 1u}));
    EXPECT_DOUBLE_EQ(g.inputLevel, 0.5);
    EXPECT_DOUBLE_EQ(g.outputLevel, 0.25);
}

// An input sits at level 0, and each derived node sits one level above its deepest dependency.
TEST(Engine, LevelsFollowDependencies) {
    test::ProgramShapedGraph g;
    EXPECT_EQ(g.channelCountVar.Node()->level, 0);
    EXPECT_EQ(g.rateSetupSignal.Node()->level, 1);
    EXPECT_EQ(g.processingModeSignal.Node()->level, 2);
    EXPECT_EQ(g.inputLevelObserver.Node()->level, 1);
    EXPECT_EQ(g.channelCountVar.Node()->successors.size(), 1u);
    EXPECT_EQ(g.inputLevelEvents.Node()->successors.size(), 1u);
}

} // namespace
