#pragma once
// The base of observer nodes: sinks of the graph with one subject, owned by that subject.
#include "reactive/IObserver.h"
#include "reactive/NodeBase.h"

namespace react::impl {

template <typename Dom>
class ObserverNode : public NodeBase<Dom>, public IObserver {
public:
    bool IsSource() const override { return false; }
    bool IsSink() const override { return true; }
    std::int32_t PredecessorCount() const override { return 1; }
};

} // namespace react::impl
