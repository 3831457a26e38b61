/*
 * A derived signal's node uses this to compute its value and to join the graph: Evaluate applies
 * the function to the dependencies' current values, Attach and Detach link or unlink the node with
 * each dependency through the engine, and ReleaseDependencies drops the owning references.
 */
#pragma once
// The operation of a derived signal: shared owning references to its dependencies, in declared order, and
// the function that computes its value from theirs.
#include "reactive/SignalNode.h"
#include "reactive/ToposortEngine.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <tuple>
#include <utility>

namespace react::impl {

template <typename Dom, typename S, typename F, typename... Deps>
class FunctionOp {
public:
    static constexpr std::int32_t dependencyCount = static_cast<std::int32_t>(sizeof...(Deps));

    template <typename FIn>
    explicit FunctionOp(FIn&& f, std::shared_ptr<SignalNode<Dom, Deps>>... deps)
        : dependencies(std::move(deps)...), function(std::forward<FIn>(f)) {}

    S Evaluate() {
        // Reads each dependency's value through its pointer, so it must not run after
        // ReleaseDependencies has reset them.
        return std::apply([this](const auto&... dep) { return static_cast<S>(function(dep->value...)); },
                          dependencies);
    }

    // Both run from the last declared dependency to the first.
    void Attach(toposort::SeqNode& node) { Attach(node, Reversed()); }
    void Detach(toposort::SeqNode& node) { Detach(node, Reversed()); }

    void ReleaseDependencies() { Release(std::index_sequence_for<Deps...>{}); }

private:
    template <std::size_t... I>
    static auto ReversedImpl(std::index_sequence<I...>) {
        return std::index_sequence<(sizeof...(Deps) - 1 - I)...>{};
    }
    static auto Reversed() { return ReversedImpl(std::index_sequence_for<Deps...>{}); }

    template <std::size_t... I>
    void Attach(toposort::SeqNode& node, std::index_sequence<I...>) {
        (EngineInstance().AttachNode(node, *std::get<I>(dependencies)), ...);
    }

    template <std::size_t... I>
    void Detach(toposort::SeqNode& node, std::index_sequence<I...>) {
        (EngineInstance().DetachNode(node, *std::get<I>(dependencies)), ...);
    }

    template <std::size_t... I>
    void Release(std::index_sequence<I...>) {
        (std::get<I>(dependencies).reset(), ...);
    }

    std::tuple<std::shared_ptr<SignalNode<Dom, Deps>>...> dependencies;
    F function;
};

} // namespace react::impl
