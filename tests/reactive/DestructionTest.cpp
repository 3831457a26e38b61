// Taking graphs apart: who keeps whom alive, and in which order nodes and their functions go.
#include "reactive/React.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace react;

InputManager<D>& Inputs() { return InputManager<D>::Instance(); }

// Writes its name to a log when the node holding it frees its function.
struct Farewell {
    Farewell(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
    // The move leaves the source's log null, so a moved-from Farewell left behind when the lambda
    // captures it writes nothing. Only the last owner logs the name.
    Farewell(Farewell&& other) noexcept : log(std::exchange(other.log, nullptr)), name(std::move(other.name)) {}
    Farewell(const Farewell&) = delete;
    ~Farewell() {
        if (log)
            log->push_back(name);
    }
    std::vector<std::string>* log;
    std::string name;
};

TEST(Destruction, DerivedSignalOwnsItsDependenciesAndReleasesThemInDeclaredOrder) {
    std::vector<std::string> gone;
    int calls = 0;
    auto x = CreateVar(1u);
    // Each function captures a Farewell, so the log records the moment the node frees that
    // function.
    auto a = CreateSignal(x, [f = Farewell(&gone, "a"), &calls](unsigned int v) { return ++calls, v + 1; });
    auto b = CreateSignal(x, [f = Farewell(&gone, "b"), &calls](unsigned int v) { return ++calls, v + 2; });
    auto c = CreateSignal(a, b, [f = Farewell(&gone, "c"), &calls](unsigned int p, unsigned int q) {
        return ++calls, p * q;
    });

    // This drops only the handles. c still owns the nodes of a and b, so nothing is freed yet.
    a = SignalHandle<unsigned int>();
    b = SignalHandle<unsigned int>();
    EXPECT_TRUE(gone.empty());
    Inputs().SubmitInput(x, 2u); // a and b still tick for c
    // With x at 2, a is 3 and b is 4, so c is 12.
    EXPECT_EQ(c.Value(), 3u * 4u);

    const int callsBefore = calls;
    // The expected log shows a and b freed in the order they were given to c, and both before c's
    // own function.
    c = SignalHandle<unsigned int>();
    EXPECT_EQ(gone, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(calls, callsBefore); // destruction runs no function
    EXPECT_TRUE(x.Node()->successors.empty());
    // Once c has gone, x's own handle is the only owner left of its node.
    EXPECT_EQ(x.NodePtr().use_count(), 1);
}

TEST(Destruction, ReleasedDerivedSignalIsNoLongerScheduled) {
    auto x = CreateVar(1u);
    int runs = 0;
    auto keep = CreateSignal(x, [](unsigned int v) { return v; });
    auto drop = CreateSignal(x, [&](unsigned int v) { return ++runs, v; });
    // The node leaves x's successor list as soon as its last handle goes. So runs keeps the single
    // count from creation, and the turn with 2 does not add to it.
    drop = SignalHandle<unsigned int>();
    EXPECT_EQ(x.Node()->successors.size(), 1u);
    Inputs().SubmitInput(x, 2u);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(keep.Value(), 2u);
}

TEST(Destruction, EventSourceDeletesItsObserversInTheOrderTheyWereAdded) {
    std::vector<std::string> gone;
    auto source = CreateEventSource();
    AddObserver(source, [f = Farewell(&gone, "first")](double) {});
    AddObserver(source, [f = Farewell(&gone, "second")](double) {});
    // Releasing the only handle of the source frees its observers in the order they were added.
    source = EventSourceHandle<double>();
    EXPECT_EQ(gone, (std::vector<std::string>{"first", "second"}));
}

TEST(Destruction, ObserverHandleKeepsItsSubjectAndSoItsObserverAlive) {
    std::vector<std::string> gone;
    auto source = CreateEventSource();
    // A weak_ptr lets the test watch the source node's lifetime without keeping it alive.
    std::weak_ptr<impl::EventSourceNode<D, double>> watch = source.NodePtr();
    ObserverHandle observer = AddObserver(source, [f = Farewell(&gone, "observer")](double) {});
    source = EventSourceHandle<double>();
    EXPECT_FALSE(watch.expired());
    EXPECT_TRUE(gone.empty());
    // Only once the observer handle goes does the source node expire, taking the observer's
    // function with it.
    observer = ObserverHandle();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(gone, (std::vector<std::string>{"observer"}));
}

TEST(Destruction, HolderReleasingInReverseOrderLeavesNothingAttached) {
    auto x = CreateVar(0.0);
    auto y = CreateVar(0u);
    std::weak_ptr<impl::SignalNode<D, double>> wx = x.NodePtr();
    {
        auto s1 = CreateSignal(x, y, [](double a, unsigned int b) { return a + b; });
        auto s2 = CreateSignal(s1, [](double a) { return a * 2; });
        // s1 holds x's node, so the node survives until s1 and s2 are destroyed at the end of the
        // block.
        x = VarHandle<double>(); // the derived signals still own it
        EXPECT_FALSE(wx.expired());
    }
    EXPECT_TRUE(wx.expired());
    // y was a dependency only of s1, so its successor list empties when s1 goes.
    EXPECT_TRUE(y.Node()->successors.empty());
}

} // namespace
