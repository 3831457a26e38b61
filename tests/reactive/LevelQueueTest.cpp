// The level queue's takes: which entries form a batch and in which order they tick.
#include "TestNode.h"
#include "reactive/LevelQueue.h"

#include <gtest/gtest.h>

#include <ostream>

#include <limits>
#include <memory>

namespace {

using react::impl::toposort::LevelQueue;
using react::test::TestNode;

// The cast is valid here only because every node these tests push is a TestNode.
std::vector<std::string> Names(const std::vector<react::impl::toposort::SeqNode*>& nodes) {
    std::vector<std::string> names;
    for (auto* n : nodes)
        names.push_back(static_cast<TestNode*>(n)->name);
    return names;
}

// Each entry is printed as name followed by level, for example "D2".
std::vector<std::string> EntryNames(const LevelQueue& q) {
    std::vector<std::string> names;
    for (const auto& e : q.Entries())
        names.push_back(static_cast<TestNode*>(e.first)->name + std::to_string(e.second));
    return names;
}

// queued lists name and level in push order; batches lists the names expected from each successive
// take.
struct QueueCase {
    const char* title;
    std::vector<std::pair<std::string, int>> queued;
    std::vector<std::vector<std::string>> batches;
};

void PrintTo(const QueueCase& c, std::ostream* os) { *os << c.title; }

class LevelQueueTakes : public ::testing::TestWithParam<QueueCase> {};

TEST_P(LevelQueueTakes, BatchesComeOutInPartitionOrder) {
    const QueueCase& c = GetParam();
    std::vector<std::unique_ptr<TestNode>> nodes;
    LevelQueue queue;
    for (const auto& [name, level] : c.queued) {
        nodes.push_back(std::make_unique<TestNode>(name, level));
        queue.Push(*nodes.back(), level);
    }
    for (const auto& expected : c.batches) {
        ASSERT_TRUE(queue.TakeLowestLevel());
        EXPECT_EQ(Names(queue.Batch()), expected);
    }
    EXPECT_FALSE(queue.TakeLowestLevel());
    EXPECT_TRUE(queue.Batch().empty());
    // Once every batch has been taken, a take fails, the batch is empty and the minimum level
    // reads the largest int32.
    EXPECT_EQ(queue.MinLevel(), std::numeric_limits<std::int32_t>::max());
}

INSTANTIATE_TEST_SUITE_P(
    Examples, LevelQueueTakes,
    ::testing::Values(
        QueueCase{"mixed", {{"A", 1}, {"B", 2}, {"C", 1}, {"D", 2}, {"E", 1}}, {{"C", "A", "E"}, {"D", "B"}}},
        QueueCase{"one_level_keeps_queue_order", {{"A", 3}, {"B", 3}, {"C", 3}}, {{"A", "B", "C"}}},
        QueueCase{"gap_between_levels", {{"X", 3}, {"Y", 1}, {"Z", 3}}, {{"Y"}, {"X", "Z"}}},
        QueueCase{"lowest_first_in_queue",
                  {{"P", 1}, {"Q", 1}, {"R", 2}, {"S", 1}},
                  {{"Q", "P", "S"}, {"R"}}},
        QueueCase{"nothing", {}, {}}),
    [](const auto& info) { return std::string(info.param.title); });

// After the first take, MinLevel still reports 1, the level of the batch just taken, and the
// remaining entries are listed D before B.
TEST(LevelQueue, FirstTakeOfTheExampleLeavesTheHigherEntriesInScanOrder) {
    TestNode a("A", 1), b("B", 2), c("C", 1), d("D", 2), e("E", 1);
    LevelQueue queue;
    for (TestNode* n : {&a, &b, &c, &d, &e})
        queue.Push(*n, n->level);
    ASSERT_TRUE(queue.TakeLowestLevel());
    EXPECT_EQ(queue.MinLevel(), 1);
    EXPECT_EQ(EntryNames(queue), (std::vector<std::string>{"D2", "B2"}));
}

TEST(LevelQueue, ClearResetsQueuedFlagsOfEntriesAndBatch) {
    TestNode a("A", 1), b("B", 2);
    // The flags are set by hand so the test can see that Clear resets them.
    a.queued = b.queued = true;
    LevelQueue queue;
    queue.Push(a, 1);
    queue.Push(b, 2);
    ASSERT_TRUE(queue.TakeLowestLevel());
    // Clear has to reach both a, now in the taken batch, and b, still among the entries.
    queue.Clear();
    EXPECT_FALSE(a.queued);
    EXPECT_FALSE(b.queued);
    EXPECT_TRUE(queue.Entries().empty());
    EXPECT_FALSE(queue.TakeLowestLevel());
}

} // namespace
