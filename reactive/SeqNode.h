#pragma once
// The part of every node that the sequential engine reads and writes: level, queued flag and successors.
#include "reactive/IReactiveNode.h"
#include "reactive/KeptWhileUsed.h"

#include <cstdint>
#include <vector>

namespace react::impl::toposort {

class SeqNode : public IReactiveNode {
public:
    std::int32_t level = 0;
    bool queued = false;
    std::vector<SeqNode*> successors; // not owning, in attach order
    // While any node lives, the engine and the input managers stay.
    UseCount<SeqNode> alive;
};

} // namespace react::impl::toposort
