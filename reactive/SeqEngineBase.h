#pragma once
// The sequential engine's machinery: keeping successor lists and levels, scheduling successors of a changed
// node, and ticking queued nodes level by level, lowest first, until nothing is queued.
#include "reactive/LevelQueue.h"
#include "reactive/SeqNode.h"
#include "reactive/SeqTurn.h"

#include <algorithm>

namespace react::impl {

template <typename TNode, typename TTurn>
class IReactiveEngine {
public:
    virtual ~IReactiveEngine() = default;
};

namespace toposort {

template <typename TNode, typename TTurn>
class EngineBase : public IReactiveEngine<TNode, TTurn> {
public:
    void AttachNode(TNode& node, TNode& parent) {
        parent.successors.push_back(&node);
        if (node.level <= parent.level)
            node.level = parent.level + 1;
    }

    void DetachNode(TNode& node, TNode& parent) {
        auto& list = parent.successors;
        auto it = std::find(list.begin(), list.end(), &node);
        if (it != list.end())
            list.erase(it);
    }

    void PulseNode(TNode& node, TTurn&) { ScheduleSuccessors(node); }

    virtual void ScheduleSuccessors(TNode& node) = 0;
};

class SeqEngineBase : public EngineBase<SeqNode, SeqTurn> {
public:
    void ScheduleSuccessors(SeqNode& node) override {
        for (SeqNode* successor : node.successors) {
            if (!successor->queued) {
                successor->queued = true;
                queue.Push(*successor, successor->level);
            }
        }
    }

    // A tick that throws leaves nothing queued, so the next turn starts clean.
    void RunPropagation(SeqTurn& turn) {
        try {
            while (queue.TakeLowestLevel()) {
                for (SeqNode* node : queue.Batch()) {
                    node->queued = false;
                    node->Tick(turn);
                }
            }
        } catch (...) {
            queue.Clear();
            throw;
        }
    }

    // Drops whatever a turn that ended by an exception left queued.
    void AbandonTurn() { queue.Clear(); }

    const LevelQueue& Queue() const { return queue; }

private:
    LevelQueue queue;
};

} // namespace toposort
} // namespace react::impl
