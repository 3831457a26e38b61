#pragma once
// The single entry for setting graph inputs: one input as a turn of its own, or a transaction whose inputs
// are committed together and propagate as one turn. Every turn holds the graph lock from start to end, and
// a turn or transaction ended by an exception leaves nothing pending, queued or flagged behind it.
#include "reactive/EventSourceHandle.h"
#include "reactive/EventSourceNode.h"
#include "reactive/GraphLock.h"
#include "reactive/IInputNode.h"
#include "reactive/KeptWhileUsed.h"
#include "reactive/SeqTurn.h"
#include "reactive/ToposortEngine.h"
#include "reactive/VarHandle.h"
#include "reactive/VarNode.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <thread>
#include <vector>

namespace react {
namespace impl {

class IContinuationTarget {
public:
    virtual ~IContinuationTarget() = default;
    virtual void AcceptContinuation() {}
};

template <typename Dom>
class InputManager final : public IContinuationTarget {
public:
    // Kept, like the engine, while a node lives.
    static InputManager& Instance() {
        static const KeptWhileUsed<InputManager, &UseCount<toposort::SeqNode>::Any> instance;
        return instance.get();
    }

    template <typename S>
    void SubmitInput(VarNode<Dom, S>& node, const typename VarNode<Dom, S>::ValueType& value) {
        if (TransactionActiveOnThisThread()) {
            changedInputs.push_back(&node);
            node.newValue = value;
            node.hasPendingValue = true;
            return;
        }
        RunInputTurn(node, [&] {
            node.newValue = value;
            node.hasPendingValue = true;
        });
    }

    template <typename E>
    void SubmitInput(EventSourceNode<Dom, E>& node, const typename EventSourceNode<Dom, E>::EventType& event) {
        if (TransactionActiveOnThisThread()) {
            changedInputs.push_back(&node);
            node.BufferEvent(event);
            return;
        }
        RunInputTurn(node, [&] { node.BufferEvent(event); });
    }

    template <typename S>
    void SubmitInput(const VarHandle<S>& handle, const typename VarHandle<S>::ValueType& value) {
        SubmitInput(Checked(handle.Node()), value);
    }

    template <typename E>
    void SubmitInput(const EventSourceHandle<E>& handle, const typename EventSourceHandle<E>::EventType& event) {
        SubmitInput(Checked(handle.Node()), event);
    }

    // Calls the function, whose SubmitInput calls on this thread only record their inputs, then commits
    // them all in submit order and propagates once. A nested call runs as a turn of its own and also commits
    // what the outer function had recorded so far.
    template <typename F>
    void RunTransaction(F&& function) {
        RefuseInsideTurn();
        GraphLock lock;
        Cleanup cleanup(*this);
        transactionThread = std::this_thread::get_id();
        toposort::SeqTurn turn(TakeTurnId());
        function();
        transactionThread = std::thread::id();
        cleanup.EnterTurn();
        bool changed = false;
        for (IInputNode* input : changedInputs)
            if (input->CommitPending(turn))
                changed = true;
        changedInputs.clear();
        if (changed)
            EngineInstance().RunPropagation(turn);
        cleanup.Dismiss();
    }

    // Ids run 0, 1, ..., 2147483647, 1, 2, ...: 0 is issued once only.
    std::int32_t TakeTurnId() {
        const std::int32_t id = turnCounter.fetch_add(1);
        if (id == std::numeric_limits<std::int32_t>::max())
            turnCounter.fetch_add(std::numeric_limits<std::int32_t>::min() + 1);
        return id;
    }

    // Test hooks: the counter that the next turn id comes from.
    std::int32_t TurnCounterForTesting() const { return turnCounter.load(); }
    void SetTurnCounterForTesting(std::int32_t value) { turnCounter.store(value); }

    std::size_t PendingInputCount() const { return changedInputs.size(); }
    static bool TransactionActiveOnThisThread() { return transactionThread.load() == std::this_thread::get_id(); }

private:
    template <typename, bool (*)()>
    friend class react::KeptWhileUsed;
    InputManager() = default;

    // Restores a clean state when a turn ends by an exception: no transaction flag, no pending input and
    // nothing queued in the engine. The graph lock is released by the caller's guard.
    class Cleanup {
    public:
        explicit Cleanup(InputManager& owner, IInputNode* single = nullptr)
            : manager(owner), input(single), turnWasRunning(TurnRunningOnThisThread()) {}
        ~Cleanup() {
            turnThread = turnWasRunning ? std::this_thread::get_id() : std::thread::id();
            if (dismissed)
                return;
            transactionThread = std::thread::id();
            if (input)
                input->DiscardPending();
            for (IInputNode* pending : manager.changedInputs)
                pending->DiscardPending();
            manager.changedInputs.clear();
            EngineInstance().AbandonTurn();
        }
        void EnterTurn() { turnThread = std::this_thread::get_id(); }
        void Dismiss() { dismissed = true; }

    private:
        InputManager& manager;
        IInputNode* input;
        bool turnWasRunning;
        bool dismissed = false;
    };

    template <typename Buffer>
    void RunInputTurn(IInputNode& node, Buffer&& buffer) {
        RefuseInsideTurn();
        GraphLock lock;
        Cleanup cleanup(*this, &node);
        toposort::SeqTurn turn(TakeTurnId());
        buffer();
        cleanup.EnterTurn();
        if (node.CommitPending(turn))
            EngineInstance().RunPropagation(turn);
        cleanup.Dismiss();
    }

    // A node function that sets inputs would start a turn inside the running one and corrupt its queue.
    static void RefuseInsideTurn() {
        if (TurnRunningOnThisThread())
            throw std::logic_error("react: inputs cannot be set while a turn runs");
    }

    template <typename Node>
    static Node& Checked(Node* node) {
        if (!node)
            throw std::invalid_argument("react: input submitted through an empty handle");
        return *node;
    }

    std::atomic<std::int32_t> turnCounter{0};
    std::vector<IInputNode*> changedInputs;
    // The thread whose transaction records inputs, if one does: set under the graph lock only.
    static inline std::atomic<std::thread::id> transactionThread{};
};

} // namespace impl

template <typename Dom>
using InputManager = impl::InputManager<Dom>;

} // namespace react
