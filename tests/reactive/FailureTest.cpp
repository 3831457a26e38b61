// Exceptions from functions: at creation, in the middle of a turn and inside a transaction. The graph must
// stay usable: nothing half attached, nothing left queued or pending, the graph lock released.
#include "reactive/React.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using namespace react;

InputManager<D>& Inputs() { return InputManager<D>::Instance(); }

// The probe runs on a separate thread, so a lock still held by this thread shows as taken rather
// than being taken again.
bool GraphLockIsFreeForAnotherThread() {
    bool free = false;
    std::thread probe([&] {
        // The probe unlocks straight away, so the lock is left as it was found.
        if (impl::GraphMutex().try_lock()) {
            free = true;
            impl::GraphMutex().unlock();
        }
    });
    probe.join();
    return free;
}

// The four conditions every failure must leave behind: lock free, no transaction active, no
// pending inputs and an empty queue.
void ExpectCleanState() {
    EXPECT_TRUE(GraphLockIsFreeForAnotherThread());
    EXPECT_FALSE(InputManager<D>::TransactionActiveOnThisThread());
    EXPECT_EQ(Inputs().PendingInputCount(), 0u);
    EXPECT_TRUE(impl::EngineInstance().Queue().Entries().empty());
}

TEST(Failure, ThrowingCreateSignalLeavesNothingAttached) {
    auto x = CreateVar(1u);
    auto y = CreateSignal(x, [](unsigned int v) { return v * 2; });
    // Owner counts taken before the failing creation; a failed creation must give back every
    // reference it took.
    const long xOwners = x.NodePtr().use_count();
    const long yOwners = y.NodePtr().use_count();
    int calls = 0;
    // The first evaluation happens inside CreateSignal, so the exception comes out of CreateSignal
    // itself.
    EXPECT_THROW(CreateSignal(x, y, [&](unsigned int, unsigned int) -> unsigned int {
                     ++calls;
                     throw std::runtime_error("first evaluation fails");
                 }),
                 std::runtime_error);
    EXPECT_EQ(calls, 1);
    // x keeps only y as a successor, and y keeps none: the failed node was never left attached.
    EXPECT_EQ(x.Node()->successors.size(), 1u);
    EXPECT_TRUE(y.Node()->successors.empty());
    EXPECT_EQ(x.NodePtr().use_count(), xOwners);
    EXPECT_EQ(y.NodePtr().use_count(), yOwners);
    Inputs().SubmitInput(x, 5u);
    EXPECT_EQ(y.Value(), 10u);
    // calls stays 1, so the turn with 5 never reached the failed function.
    EXPECT_EQ(calls, 1);
    ExpectCleanState();
}

// fragile and sibling both depend on x, and above depends on both. Only fragile throws, and only
// for the value 13.
struct MidTurn : ::testing::Test {
    VarHandle<unsigned int> x = CreateVar(0u);
    std::vector<unsigned int> seen;
    SignalHandle<unsigned int> fragile = CreateSignal(x, [this](unsigned int v) {
        if (v == 13)
            throw std::runtime_error("unlucky");
        return v;
    });
    SignalHandle<unsigned int> sibling = CreateSignal(x, [this](unsigned int v) {
        seen.push_back(v);
        return v;
    });
    SignalHandle<unsigned int> above = CreateSignal(fragile, sibling, [](unsigned int a, unsigned int b) { return a + b; });
};

TEST_F(MidTurn, ThrowingNodeInATurnLeavesTheGraphUsable) {
    EXPECT_THROW(Inputs().SubmitInput(x, 13u), std::runtime_error);
    EXPECT_FALSE(sibling.Node()->queued); // it was still waiting in the batch
    ExpectCleanState();
    seen.clear();
    Inputs().SubmitInput(x, 14u);
    EXPECT_EQ(seen, (std::vector<unsigned int>{14u}));
    // After the failure the graph works again: 14 + 14 = 28.
    EXPECT_EQ(above.Value(), 28u);
}

TEST_F(MidTurn, ThrowingNodeInATransactionLeavesTheGraphUsable) {
    auto y = CreateVar(0u);
    EXPECT_THROW(Inputs().RunTransaction([&] {
        Inputs().SubmitInput(x, 13u);
        Inputs().SubmitInput(y, 1u);
    }),
                 std::runtime_error);
    ExpectCleanState();
    EXPECT_EQ(y.Value(), 1u); // committed before the propagation failed
    Inputs().RunTransaction([&] { Inputs().SubmitInput(x, 2u); });
    // 2 + 2 = 4, so both branches ticked in the transaction's turn.
    EXPECT_EQ(above.Value(), 4u);
}

// The exception leaves the transaction function itself, before anything is committed.
TEST(Failure, ThrowingTransactionFunctionDiscardsWhatItRecorded) {
    auto x = CreateVar(1u);
    auto source = CreateEventSource();
    std::vector<double> events;
    auto observer = AddObserver(source, [&](double v) { events.push_back(v); });
    EXPECT_THROW(Inputs().RunTransaction([&] {
        Inputs().SubmitInput(x, 2u);
        Inputs().SubmitInput(source, 9.0);
        throw std::runtime_error("abandoned");
    }),
                 std::runtime_error);
    ExpectCleanState();
    EXPECT_FALSE(x.Node()->hasPendingValue);
    // Neither the pending value of x nor the recorded event survives the abandoned transaction.
    EXPECT_TRUE(source.Node()->events.empty());

    Inputs().RunTransaction([&] { Inputs().SubmitInput(source, 1.0); });
    // x still holds 1: the submitted 2 was discarded and not carried into the next transaction.
    EXPECT_EQ(x.Value(), 1u);
    EXPECT_EQ(events, (std::vector<double>{1.0}));

    Inputs().SubmitInput(x, 3u); // outside a transaction again: a turn at once
    EXPECT_EQ(x.Value(), 3u);
}

TEST(Failure, NodeFunctionThatSetsAnInputIsRefused) {
    auto x = CreateVar(0u);
    auto other = CreateVar(0u);
    // At creation v is 0, so the function submits nothing then. It submits only during the turn
    // started by x = 1.
    auto meddler = CreateSignal(x, [&](unsigned int v) {
        if (v != 0)
            Inputs().SubmitInput(other, v);
        return v;
    });
    EXPECT_THROW(Inputs().SubmitInput(x, 1u), std::logic_error);
    // The refused submission did not reach other.
    EXPECT_EQ(other.Value(), 0u);
    ExpectCleanState();
    auto plain = CreateVar(0u);
    Inputs().SubmitInput(plain, 4u);
    EXPECT_EQ(plain.Value(), 4u);
}

// A default-constructed handle has no node to submit to.
TEST(Failure, EmptyHandleIsRejected) {
    VarHandle<unsigned int> none;
    EXPECT_THROW(Inputs().SubmitInput(none, 1u), std::invalid_argument);
    ExpectCleanState();
}

} // namespace
