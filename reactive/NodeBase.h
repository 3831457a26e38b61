#pragma once
// The common base of every node of a domain: the engine's part of the node plus the (inactive) timing policy.
#include "reactive/ConditionalTimer.h"
#include "reactive/SeqNode.h"

namespace react::impl {

template <typename Dom>
class NodeBase : public toposort::SeqNode, public UpdateTimingPolicy<Dom, 500> {
public:
    bool HasDynamicInputs() const override { return false; }
    bool ExceedsUpdateThreshold() const override { return this->ExceedsThreshold(); }
};

} // namespace react::impl
