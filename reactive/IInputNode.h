#pragma once
// The second interface of input nodes (variables and event sources): what the input manager commits in a turn.

namespace react::impl {

namespace toposort {
struct SeqTurn;
}

class IInputNode {
public:
    virtual ~IInputNode() = default;
    // Applies what was submitted; true when the input changed and its successors were scheduled.
    virtual bool CommitPending(toposort::SeqTurn& turn) = 0;
    // Drops what was submitted but not committed, when a transaction is abandoned by an exception.
    virtual void DiscardPending() = 0;
};

} // namespace react::impl
