#pragma once
// An observer of an event stream: each tick calls its function once per buffered event, in buffer order.
// It refers to its subject weakly; the subject owns it.
#include "reactive/EventStreamNode.h"
#include "reactive/GraphLock.h"
#include "reactive/ObserverNode.h"
#include "reactive/ToposortEngine.h"

#include <memory>
#include <stdexcept>
#include <utility>

namespace react::impl {

// Lets a function that returns nothing report "keep observing".
template <typename F>
struct AddDefaultReturnValueWrapper {
    template <typename... Args>
    bool operator()(Args&&... args) {
        function(std::forward<Args>(args)...);
        return true;
    }
    F function;
};

// Calls the wrapped function for each event of a buffer.
template <typename E, typename F>
struct AddObserverRangeWrapper {
    template <typename Range>
    void operator()(const Range& events) {
        for (const E& e : events)
            function(e);
    }
    F function;
};

template <typename Dom, typename E, typename F>
class EventObserverNode final : public ObserverNode<Dom> {
public:
    template <typename FIn>
    EventObserverNode(const std::shared_ptr<EventStreamNode<Dom, E>>& subjectNode, FIn&& f)
        : subject(subjectNode), function{AddDefaultReturnValueWrapper<F>{F(std::forward<FIn>(f))}} {}

    const char* NodeTypeName() const override { return "EventObserverNode"; }

    void Tick(toposort::SeqTurn&) override {
        std::shared_ptr<EventStreamNode<Dom, E>> source = subject.lock();
        if (!source)
            return;
        source->Access([&] { function(source->events); });
    }

    void UnlinkSubject() override {
        if (auto source = subject.lock())
            EngineInstance().DetachNode(*this, *source);
        subject.reset();
    }

    // Leaves the subject, which deletes this observer. Not allowed while a turn runs on this thread: the
    // observer may be queued or ticking.
    void RemoveFromSubject() override {
        if (TurnRunningOnThisThread())
            throw std::logic_error("react: an observer cannot detach while a turn runs");
        GraphLock lock;
        std::shared_ptr<EventStreamNode<Dom, E>> source = subject.lock();
        if (!source)
            return;
        EngineInstance().DetachNode(*this, *source);
        subject.reset();
        source->UnregisterObserver(this); // deletes this
    }

private:
    std::weak_ptr<EventStreamNode<Dom, E>> subject;
    AddObserverRangeWrapper<E, AddDefaultReturnValueWrapper<F>> function;
};

} // namespace react::impl
