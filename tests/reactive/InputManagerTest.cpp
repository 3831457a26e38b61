// Turns and transactions: what is committed, how often the graph propagates, and the turn ids.
#include "reactive/React.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace react;

InputManager<D>& Inputs() { return InputManager<D>::Instance(); }

// Three inputs with one derived signal over all of them that counts its runs.
struct Triple : ::testing::Test {
    VarHandle<unsigned int> a = CreateVar(1u);
    VarHandle<unsigned int> b = CreateVar(2u);
    VarHandle<unsigned int> c = CreateVar(3u);
    int runs = 0;
    SignalHandle<unsigned int> sum = CreateSignal(a, b, c, [this](unsigned int x, unsigned int y, unsigned int z) {
        ++runs;
        return x + y + z;
    });
    // The member initializers run before SetUp and have already evaluated sum once. Resetting runs
    // here means the counts in each test leave out that creation run.
    void SetUp() override { runs = 0; }
};

TEST_F(Triple, ThreeChangedInputsPropagateOnce) {
    Inputs().RunTransaction([&] {
        Inputs().SubmitInput(a, 10u);
        Inputs().SubmitInput(b, 20u);
        Inputs().SubmitInput(c, 30u);
        EXPECT_EQ(runs, 0); // nothing happens before the transaction ends
        // Inside a transaction, submitted values stay pending, and a still reads its old value.
        EXPECT_EQ(a.Value(), 1u);
    });
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(sum.Value(), 60u);
}

// a and b are given their current values and only c changes from 3 to 4. All three are still
// committed in one propagation: 1 + 2 + 4 = 7.
TEST_F(Triple, OnlyTheLastOfThreeChangedStillCommitsAllAndPropagatesOnce) {
    Inputs().RunTransaction([&] {
        Inputs().SubmitInput(a, 1u);
        Inputs().SubmitInput(b, 2u);
        Inputs().SubmitInput(c, 4u);
    });
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(sum.Value(), 7u);
    EXPECT_FALSE(a.Node()->hasPendingValue || b.Node()->hasPendingValue || c.Node()->hasPendingValue);
    EXPECT_EQ(Inputs().PendingInputCount(), 0u);
}

// The later submission replaces the earlier one before commit: 6 + 2 + 3 = 11.
TEST_F(Triple, ValueSetTwiceTakesTheLaterOnce) {
    Inputs().RunTransaction([&] {
        Inputs().SubmitInput(a, 5u);
        Inputs().SubmitInput(a, 6u);
    });
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(a.Value(), 6u);
    EXPECT_EQ(sum.Value(), 11u);
}

// The final pending value equals the held 1, so the commit changes nothing and sum does not run.
TEST_F(Triple, ValueSetAndSetBackPropagatesNothing) {
    Inputs().RunTransaction([&] {
        Inputs().SubmitInput(a, 5u);
        Inputs().SubmitInput(a, 1u);
    });
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(a.Value(), 1u);
}

// c keeps 3, so only two of the three turns reach sum.
TEST_F(Triple, OutsideATransactionEachInputIsATurnOfItsOwn) {
    Inputs().SubmitInput(a, 5u);
    Inputs().SubmitInput(b, 5u);
    Inputs().SubmitInput(c, 3u); // unchanged
    EXPECT_EQ(runs, 2);
}

// The inner RunTransaction commits and propagates everything submitted so far, a as well as b, and
// leaves no transaction active. The later c therefore runs as a turn of its own.
TEST_F(Triple, NestedTransactionCommitsTheOuterInputsAndLeavesTheRestToTurnsOfTheirOwn) {
    std::vector<unsigned int> sums;
    auto record = CreateSignal(sum, [&](unsigned int s) {
        sums.push_back(s);
        return s;
    });
    // record's first evaluation at creation already pushed 6, which is dropped here.
    sums.clear();
    Inputs().RunTransaction([&] {
        Inputs().SubmitInput(a, 10u);
        Inputs().RunTransaction([&] { Inputs().SubmitInput(b, 20u); });
        EXPECT_EQ(sums, (std::vector<unsigned int>{33u})); // a and b went together
        EXPECT_FALSE(InputManager<D>::TransactionActiveOnThisThread());
        Inputs().SubmitInput(c, 30u);
        EXPECT_EQ(sums, (std::vector<unsigned int>{33u, 60u})); // its own turn, at once
    });
    EXPECT_EQ(sums, (std::vector<unsigned int>{33u, 60u}));
    EXPECT_EQ(runs, 2);
}

TEST(Transactions, EventsAndVariablesTogetherMakeOneTurn) {
    auto source = CreateEventSource();
    auto level = CreateVar(0u);
    std::vector<std::string> log;
    auto observer = AddObserver(source, [&](double v) { log.push_back("event " + std::to_string(int(v))); });
    auto watch = CreateSignal(level, [&](unsigned int v) {
        log.push_back("level " + std::to_string(v));
        return v;
    });
    log.clear();
    Inputs().RunTransaction([&] {
        Inputs().SubmitInput(source, 7.0);
        Inputs().SubmitInput(level, 3u);
        Inputs().SubmitInput(source, 8.0);
    });
    // Both events reach the observer in one turn and in emit order, and the variable's change
    // comes through in that same turn.
    EXPECT_EQ(log, (std::vector<std::string>{"event 7", "event 8", "level 3"}));
    EXPECT_TRUE(source.Node()->delivered);
}

// Even a transaction that submits nothing takes a turn id.
TEST(Transactions, EmptyTransactionPropagatesNothingButUsesATurnId) {
    auto& im = Inputs();
    const std::int32_t before = im.TurnCounterForTesting();
    im.RunTransaction([] {});
    EXPECT_EQ(im.TurnCounterForTesting(), before + 1);
}

// Ids run up to the largest int32 and then continue at 1, never at 0 or a negative value.
TEST(TurnIds, WrapFromTheLargestInt32ToOne) {
    auto& im = Inputs();
    const std::int32_t saved = im.TurnCounterForTesting();
    const std::int32_t max = std::numeric_limits<std::int32_t>::max();
    im.SetTurnCounterForTesting(max - 1);
    std::vector<std::int32_t> ids;
    for (int i = 0; i < 4; ++i)
        ids.push_back(im.TakeTurnId());
    EXPECT_EQ(ids, (std::vector<std::int32_t>{max - 1, max, 1, 2}));

    im.SetTurnCounterForTesting(max);
    auto x = CreateVar(0u);
    im.SubmitInput(x, 1u); // a whole turn across the wrap
    EXPECT_EQ(im.TurnCounterForTesting(), 1);
    // The saved counter is restored so later tests see their usual ids.
    im.SetTurnCounterForTesting(saved);
}

} // namespace
