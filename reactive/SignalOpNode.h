#pragma once
// A derived signal: its function runs once at creation and on every tick; only a changed result is stored
// and passed on to the successors.
#include "reactive/Equals.h"
#include "reactive/GraphLock.h"
#include "reactive/SignalNode.h"
#include "reactive/ToposortEngine.h"

#include <utility>

namespace react::impl {

template <typename Dom, typename S, typename Op>
class SignalOpNode final : public SignalNode<Dom, S> {
public:
    // The first evaluation happens here, before the node joins any successor list: if it throws, the node
    // never becomes visible to the engine.
    template <typename... Args>
    explicit SignalOpNode(Args&&... args) : op(std::forward<Args>(args)...) {
        this->value = op.Evaluate();
    }

    ~SignalOpNode() override {
        GraphLock lock;
        op.Detach(*this);
        op.ReleaseDependencies();
    }

    void AttachToDependencies() { op.Attach(*this); }

    const char* NodeTypeName() const override { return "SignalOpNode"; }
    bool IsSource() const override { return false; }
    bool IsSink() const override { return false; }
    std::int32_t PredecessorCount() const override { return Op::dependencyCount; }

    void Tick(toposort::SeqTurn& turn) override {
        S result = op.Evaluate();
        if (Equals(result, this->value))
            return;
        this->value = std::move(result);
        EngineInstance().PulseNode(*this, turn);
    }

private:
    Op op;
};

} // namespace react::impl
