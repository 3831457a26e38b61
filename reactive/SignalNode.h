#pragma once
// A node that holds a value of type S: an input variable or a derived signal.
#include "reactive/ObservableNode.h"

#include <utility>

namespace react::impl {

template <typename Dom, typename S>
class SignalNode : public ObservableNode<Dom> {
public:
    using ValueType = S;

    SignalNode() = default;
    explicit SignalNode(S initial) : value(std::move(initial)) {}

    S value{};
};

} // namespace react::impl
