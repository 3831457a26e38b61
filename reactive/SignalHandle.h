#pragma once
// Shared owning handle of a signal node (an input variable's or a derived signal's); copies share ownership.
#include "reactive/Domain.h"
#include "reactive/SignalNode.h"

#include <memory>
#include <utility>

namespace react {

template <typename S>
class SignalHandle {
public:
    using ValueType = S;
    using NodeType = impl::SignalNode<D, S>;

    SignalHandle() = default;
    explicit SignalHandle(std::shared_ptr<NodeType> signalNode) : node(std::move(signalNode)) {}

    // The value after the latest turn; read it outside turns of this graph.
    const S& Value() const { return node->value; }

    bool IsValid() const { return node != nullptr; }
    NodeType* Node() const { return node.get(); }
    const std::shared_ptr<NodeType>& NodePtr() const { return node; }

protected:
    std::shared_ptr<NodeType> node;
};

} // namespace react
