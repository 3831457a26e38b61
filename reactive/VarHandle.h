#pragma once
// Shared owning handle of an input variable; usable wherever a signal handle is, e.g. as a dependency.
#include "reactive/SignalHandle.h"
#include "reactive/VarNode.h"

namespace react {

template <typename S>
class VarHandle : public SignalHandle<S> {
public:
    using VarNodeType = impl::VarNode<D, S>;

    VarHandle() = default;
    explicit VarHandle(std::shared_ptr<VarNodeType> varNode) : SignalHandle<S>(std::move(varNode)) {}

    VarNodeType* Node() const { return static_cast<VarNodeType*>(this->node.get()); }
};

} // namespace react
