// Nodes: first evaluation, ticks, the equality rules that decide whether a change passes on, observers.
#include "reactive/React.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace react;
using RateSetup = std::tuple<double, unsigned int, unsigned int>;
// Quiet NaN used by the equality cases below.
const double nan = std::numeric_limits<double>::quiet_NaN();

InputManager<D>& Inputs() { return InputManager<D>::Instance(); }

// The function runs once while the signal is created, then once per turn that changes a
// dependency.
TEST(Nodes, CreateSignalEvaluatesOnceAtOnceAndEveryTickAfterwards) {
    auto a = CreateVar(1u);
    auto b = CreateVar(2u);
    int calls = 0;
    auto sum = CreateSignal(a, b, [&](unsigned int x, unsigned int y) {
        ++calls;
        return x + y;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sum.Value(), 3u);
    Inputs().SubmitInput(a, 5u);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(sum.Value(), 7u);
}

TEST(Nodes, UnchangedDerivedValueRunsItsFunctionButPassesNothingOn) {
    auto x = CreateVar(3u);
    int parityRuns = 0, downstreamRuns = 0;
    auto parity = CreateSignal(x, [&](unsigned int v) {
        ++parityRuns;
        return v % 2;
    });
    auto downstream = CreateSignal(parity, [&](unsigned int p) {
        ++downstreamRuns;
        return p * 10;
    });
    // parity runs for 5 but still gives 1, so downstream does not run. 6 gives 0, downstream runs,
    // and 0 * 10 = 0.
    Inputs().SubmitInput(x, 5u); // parity stays 1
    EXPECT_EQ(parityRuns, 2);
    EXPECT_EQ(downstreamRuns, 1);
    Inputs().SubmitInput(x, 6u);
    EXPECT_EQ(parityRuns, 3);
    EXPECT_EQ(downstreamRuns, 2);
    EXPECT_EQ(downstream.Value(), 0u);
}

// constant's value stays 0 and passes nothing on, but y changed, so both still runs once in the
// transaction's turn: 0 + 2 = 2.
TEST(Nodes, AnotherChangedDependencyStillTicksTheSharedSuccessor) {
    auto x = CreateVar(1u);
    auto y = CreateVar(1u);
    auto constant = CreateSignal(x, [](unsigned int) { return 0u; });
    int runs = 0;
    auto both = CreateSignal(constant, y, [&](unsigned int c, unsigned int v) {
        ++runs;
        return c + v;
    });
    Inputs().RunTransaction([&] {
        Inputs().SubmitInput(x, 2u);
        Inputs().SubmitInput(y, 2u);
    });
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(both.Value(), 2u);
}

// Input variables: the commit decides; derived signals: the tick decides. Both follow one rule for doubles.
struct DoubleCase {
    const char* title;
    double initial;
    double submitted;
    bool propagates;
    double held; // NaN: the variable must still hold NaN
};

void PrintTo(const DoubleCase& c, std::ostream* os) { *os << c.title; }

class DoubleEquality : public ::testing::TestWithParam<DoubleCase> {};

// A variable set directly and a derived signal whose value moves from initial to submitted are
// each watched by a counting signal. Each watcher already ran once at creation, so a count of 2
// means the change passed on.
TEST_P(DoubleEquality, VariableAndDerivedSignalAgree) {
    const DoubleCase& c = GetParam();
    auto var = CreateVar(c.initial);
    int varRuns = 0;
    // The watcher's own value is its run count, so each run gives a new value.
    auto watchVar = CreateSignal(var, [&](double) { return ++varRuns; });

    auto step = CreateVar(0u);
    auto derived = CreateSignal(step, [&](unsigned int s) { return s == 0 ? c.initial : c.submitted; });
    int derivedRuns = 0;
    auto watchDerived = CreateSignal(derived, [&](double) { return ++derivedRuns; });

    Inputs().SubmitInput(var, c.submitted);
    Inputs().SubmitInput(step, 1u);

    EXPECT_EQ(varRuns, c.propagates ? 2 : 1);
    EXPECT_EQ(derivedRuns, varRuns);
    for (double held : {var.Value(), derived.Value()}) {
        if (std::isnan(c.held))
            EXPECT_TRUE(std::isnan(held));
        else
            EXPECT_EQ(held, c.held);
    }
}

// -0.0 counts as equal to 0.0. A NaN on either side, submitted or held, also counts as no change,
// and the old value stays.
INSTANTIATE_TEST_SUITE_P(Rules, DoubleEquality,
                         ::testing::Values(DoubleCase{"new_value", 1.0, 2.0, true, 2.0},
                                           DoubleCase{"same_value", 1.0, 1.0, false, 1.0},
                                           DoubleCase{"negative_zero", 0.0, -0.0, false, 0.0},
                                           DoubleCase{"nan_submitted", 1.0, nan, false, 1.0},
                                           DoubleCase{"nan_held", nan, 3.0, false, nan}),
                         [](const auto& info) { return std::string(info.param.title); });

struct RateSetupCase {
    const char* title;
    RateSetup next;
    bool changes;
    RateSetup held;
};

void PrintTo(const RateSetupCase& c, std::ostream* os) { *os << c.title; }

class RateSetupEquality : public ::testing::TestWithParam<RateSetupCase> {};

TEST_P(RateSetupEquality, ComparesElementByElement) {
    const RateSetupCase& c = GetParam();
    auto step = CreateVar(0u);
    // The tuple holds a double and two unsigned ints. Step 1 switches the derived value from the
    // fixed starting tuple to the case's tuple.
    auto setup = CreateSignal(step, [&](unsigned int s) { return s == 0 ? RateSetup{44100.0, 2u, 1u} : c.next; });
    int runs = 0;
    auto watch = CreateSignal(setup, [&](const RateSetup&) { return ++runs; });
    Inputs().SubmitInput(step, 1u);
    EXPECT_EQ(runs, c.changes ? 2 : 1);
    const RateSetup& held = setup.Value();
    // The integers are compared directly. The double goes through isnan, because NaN never
    // compares equal to itself.
    EXPECT_EQ(std::get<1>(held), std::get<1>(c.held));
    EXPECT_EQ(std::get<2>(held), std::get<2>(c.held));
    if (std::isnan(std::get<0>(c.held)))
        EXPECT_TRUE(std::isnan(std::get<0>(held)));
    else
        EXPECT_EQ(std::get<0>(held), std::get<0>(c.held));
}

// A NaN rate alone counts as no change, and the old tuple with 44100 is kept. Once the ratio also
// differs, the whole new tuple is taken, NaN rate included.
INSTANTIATE_TEST_SUITE_P(
    Rules, RateSetupEquality,
    ::testing::Values(RateSetupCase{"same", {44100.0, 2u, 1u}, false, {44100.0, 2u, 1u}},
                      RateSetupCase{"rate", {48000.0, 2u, 1u}, true, {48000.0, 2u, 1u}},
                      RateSetupCase{"ratio", {44100.0, 4u, 1u}, true, {44100.0, 4u, 1u}},
                      RateSetupCase{"code", {44100.0, 2u, 2u}, true, {44100.0, 2u, 2u}},
                      RateSetupCase{"nan_rate_only", {nan, 2u, 1u}, false, {44100.0, 2u, 1u}},
                      RateSetupCase{"nan_rate_and_ratio", {nan, 4u, 1u}, true, {nan, 4u, 1u}}),
    [](const auto& info) { return std::string(info.param.title); });

TEST(Nodes, IntegerAndBoolInputsOfEqualValueDoNotPropagate) {
    auto u = CreateVar(7u);
    auto b = CreateVar(true);
    int runs = 0;
    auto watch = CreateSignal(u, b, [&](unsigned int, bool) { return ++runs; });
    // Submitting the value already held starts no propagation, for unsigned and bool alike.
    Inputs().SubmitInput(u, 7u);
    Inputs().SubmitInput(b, true);
    EXPECT_EQ(runs, 1);
    Inputs().SubmitInput(b, false);
    EXPECT_EQ(runs, 2);
}

// var and source are at level 0, one at 1, and two at 2 because it depends on one. The observer
// sits one level above its source.
TEST(Nodes, ReportTheirKindAndLevels) {
    auto var = CreateVar(0.0);
    auto source = CreateEventSource();
    auto one = CreateSignal(var, [](double v) { return v; });
    auto two = CreateSignal(var, one, [](double a, double b) { return a + b; });
    auto observer = AddObserver(source, [](double) {});

    const impl::IReactiveNode& v = *var.Node();
    const impl::IReactiveNode& s = *source.Node();
    const impl::IReactiveNode& t = *two.Node();
    const impl::IReactiveNode& o = *observer.Node();
    EXPECT_STREQ(v.NodeTypeName(), "VarNode");
    EXPECT_STREQ(s.NodeTypeName(), "EventSourceNode");
    EXPECT_STREQ(t.NodeTypeName(), "SignalOpNode");
    EXPECT_STREQ(o.NodeTypeName(), "EventObserverNode");
    EXPECT_TRUE(v.IsSource() && s.IsSource() && !t.IsSource() && !o.IsSource());
    EXPECT_TRUE(o.IsSink() && !t.IsSink() && !v.IsSink());
    EXPECT_EQ(t.PredecessorCount(), 2);
    EXPECT_EQ(o.PredecessorCount(), 1);
    EXPECT_EQ(v.PredecessorCount(), 0);
    EXPECT_FALSE(t.HasDynamicInputs() || t.ExceedsUpdateThreshold());
    EXPECT_EQ(two.Node()->level, 2);
    EXPECT_EQ(o.PredecessorCount(), 1);
    EXPECT_EQ(observer.Node()->level, 1);
}

TEST(Nodes, SameDependencyTwiceIsListedTwiceTicksOnceAndLeavesCompletely) {
    auto x = CreateVar(1u);
    int runs = 0;
    {
        // x is given twice, so x lists this node twice as a successor.
        auto twice = CreateSignal(x, x, [&](unsigned int a, unsigned int b) {
            ++runs;
            return a * b;
        });
        EXPECT_EQ(x.Node()->successors.size(), 2u);
        Inputs().SubmitInput(x, 3u);
        // The node still runs only once for the turn, after its run at creation: 3 * 3 = 9.
        EXPECT_EQ(runs, 2);
        EXPECT_EQ(twice.Value(), 9u);
    }
    // Destroying the node removes both of its entries from x's list.
    EXPECT_TRUE(x.Node()->successors.empty());
    Inputs().SubmitInput(x, 4u);
    EXPECT_EQ(runs, 2);
}

// Each observer handles both events in its one tick before the next observer runs.
TEST(Observers, TwoEventsInOneTurnReachEachObserverInOneTickInEmitOrder) {
    auto source = CreateEventSource();
    std::vector<std::string> log;
    auto first = AddObserver(source, [&](double v) { log.push_back("first " + std::to_string(int(v))); });
    auto second = AddObserver(source, [&](double v) { log.push_back("second " + std::to_string(int(v))); });
    EXPECT_TRUE(log.empty()); // not called at creation
    Inputs().RunTransaction([&] {
        Inputs().SubmitInput(source, 1.0);
        Inputs().SubmitInput(source, 2.0);
    });
    EXPECT_EQ(log, (std::vector<std::string>{"first 1", "first 2", "second 1", "second 2"}));
}

// Equal events are each delivered, unlike equal variable values. The source keeps only the events
// of its latest turn.
TEST(Observers, SeeOnlyTheEventsOfTheLatestTurnAndEveryEventEvenIfRepeated) {
    auto source = CreateEventSource();
    std::vector<double> seen;
    auto observer = AddObserver(source, [&](double v) { seen.push_back(v); });
    Inputs().SubmitInput(source, 1.0);
    Inputs().SubmitInput(source, 1.0);
    Inputs().SubmitInput(source, 2.0);
    EXPECT_EQ(seen, (std::vector<double>{1.0, 1.0, 2.0}));
    EXPECT_EQ(source.Node()->events, (std::vector<double>{2.0}));
    EXPECT_TRUE(source.Node()->delivered);
}

TEST(Observers, ReleasedHandleLeavesTheObserverWorking) {
    auto source = CreateEventSource();
    int calls = 0;
    // The returned handle is dropped at once, yet the observer stays attached to the source and
    // keeps being called.
    AddObserver(source, [&](double) { ++calls; });
    Inputs().SubmitInput(source, 1.0);
    Inputs().SubmitInput(source, 2.0);
    EXPECT_EQ(calls, 2);
}

TEST(Observers, DetachedObserverIsGoneAndTheOthersKeepWorking) {
    auto source = CreateEventSource();
    std::vector<std::string> log;
    auto leaving = AddObserver(source, [&](double) { log.push_back("leaving"); });
    auto staying = AddObserver(source, [&](double) { log.push_back("staying"); });
    Inputs().SubmitInput(source, 1.0);
    // Detach invalidates the handle and removes the observer from the source's successors and from
    // its observer count.
    leaving.Detach();
    EXPECT_FALSE(leaving.IsValid());
    EXPECT_EQ(source.Node()->successors.size(), 1u);
    EXPECT_EQ(source.Node()->ObserverCount(), 1u);
    Inputs().SubmitInput(source, 2.0);
    EXPECT_EQ(log, (std::vector<std::string>{"leaving", "staying", "staying"}));
    leaving.Detach(); // a second detach does nothing
}

} // namespace
