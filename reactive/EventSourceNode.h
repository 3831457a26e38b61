#pragma once
// An input event stream: the input manager buffers events, and a commit delivers them once to the observers.
#include "reactive/EventStreamNode.h"
#include "reactive/IInputNode.h"
#include "reactive/ToposortEngine.h"

namespace react::impl {

template <typename Dom, typename E>
class EventSourceNode final : public EventStreamNode<Dom, E>, public IInputNode {
public:
    const char* NodeTypeName() const override { return "EventSourceNode"; }
    void Tick(toposort::SeqTurn&) override {} // inputs are never in a successor list
    bool IsSource() const override { return true; }
    bool IsSink() const override { return false; }
    std::int32_t PredecessorCount() const override { return 0; }

    bool CommitPending(toposort::SeqTurn& turn) override {
        if (this->events.empty() || delivered)
            return false;
        delivered = true;
        EngineInstance().PulseNode(*this, turn);
        return true;
    }

    void DiscardPending() override {
        this->Access([this] { this->events.clear(); });
        delivered = false;
    }

    // Drops the events of an earlier, delivered turn before buffering the new one.
    void BufferEvent(const E& event) {
        this->Access([&] {
            if (delivered) {
                delivered = false;
                this->events.clear();
            }
            this->events.push_back(event);
        });
    }

    bool delivered = false;
};

} // namespace react::impl
