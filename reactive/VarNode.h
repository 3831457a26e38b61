#pragma once
// An input variable: the input manager writes a pending value, and a commit applies it when it differs.
#include "reactive/Equals.h"
#include "reactive/IInputNode.h"
#include "reactive/SignalNode.h"
#include "reactive/ToposortEngine.h"

namespace react::impl {

template <typename Dom, typename S>
class VarNode final : public SignalNode<Dom, S>, public IInputNode {
public:
    explicit VarNode(const S& initial) : SignalNode<Dom, S>(initial), newValue(initial) {}

    const char* NodeTypeName() const override { return "VarNode"; }
    void Tick(toposort::SeqTurn&) override {} // inputs are never in a successor list
    bool IsSource() const override { return true; }
    bool IsSink() const override { return false; }
    std::int32_t PredecessorCount() const override { return 0; }

    bool CommitPending(toposort::SeqTurn& turn) override {
        if (!hasPendingValue)
            return false;
        hasPendingValue = false;
        if (Equals(newValue, this->value))
            return false;
        this->value = newValue;
        EngineInstance().PulseNode(*this, turn);
        return true;
    }

    void DiscardPending() override { hasPendingValue = false; }

    S newValue;
    bool hasPendingValue = false;
};

} // namespace react::impl
