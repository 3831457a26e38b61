#pragma once
// Shared owning handle of an input event stream; copies share ownership.
#include "reactive/Domain.h"
#include "reactive/EventSourceNode.h"

#include <memory>
#include <utility>

namespace react {

template <typename E>
class EventSourceHandle {
public:
    using EventType = E;
    using NodeType = impl::EventSourceNode<D, E>;

    EventSourceHandle() = default;
    explicit EventSourceHandle(std::shared_ptr<NodeType> sourceNode) : node(std::move(sourceNode)) {}

    bool IsValid() const { return node != nullptr; }
    NodeType* Node() const { return node.get(); }
    const std::shared_ptr<NodeType>& NodePtr() const { return node; }

private:
    std::shared_ptr<NodeType> node;
};

} // namespace react
