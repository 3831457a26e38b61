#pragma once
// The functions that build a graph: input variables, event sources, derived signals and observers. Each
// holds the graph lock, so no graph is built while a turn runs on another thread.
#include "reactive/EventObserverNode.h"
#include "reactive/EventSourceHandle.h"
#include "reactive/FunctionOp.h"
#include "reactive/GraphLock.h"
#include "reactive/ObserverHandle.h"
#include "reactive/SignalHandle.h"
#include "reactive/SignalOpNode.h"
#include "reactive/VarHandle.h"

#include <cstddef>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

namespace react {

template <typename S>
VarHandle<std::decay_t<S>> CreateVar(S&& initial) {
    using V = std::decay_t<S>;
    GraphLock lock;
    return VarHandle<V>(std::make_shared<impl::VarNode<D, V>>(std::forward<S>(initial)));
}

template <typename E = double>
EventSourceHandle<E> CreateEventSource() {
    GraphLock lock;
    return EventSourceHandle<E>(std::make_shared<impl::EventSourceNode<D, E>>());
}

namespace impl {

template <typename S>
std::shared_ptr<SignalNode<D, S>> DependencyNode(const SignalHandle<S>& handle) {
    return handle.NodePtr();
}

template <typename F, typename... Deps>
auto MakeSignal(F&& function, std::shared_ptr<SignalNode<D, Deps>>... deps) {
    using Fn = std::decay_t<F>;
    using S = std::decay_t<std::invoke_result_t<Fn&, const Deps&...>>;
    using Op = FunctionOp<D, S, Fn, Deps...>;
    GraphLock lock;
    // If the first evaluation throws, make_shared frees the node and its dependency references; if
    // attaching fails half way, the node's destructor detaches what was attached.
    auto node = std::make_shared<SignalOpNode<D, S, Op>>(std::forward<F>(function), std::move(deps)...);
    node->AttachToDependencies();
    return SignalHandle<S>(std::move(node));
}

template <typename Args, std::size_t... I>
auto CreateSignalFromArgs(Args&& args, std::index_sequence<I...>) {
    return MakeSignal(std::get<sizeof...(I)>(std::move(args)), DependencyNode(std::get<I>(args))...);
}

} // namespace impl

// CreateSignal(dependency handles in declared order..., function): the function receives the dependencies'
// values in that order and runs once before this returns.
template <typename... Args>
auto CreateSignal(Args&&... args) {
    static_assert(sizeof...(Args) >= 2, "CreateSignal needs at least one dependency and a function");
    return impl::CreateSignalFromArgs(std::forward_as_tuple(std::forward<Args>(args)...),
                                      std::make_index_sequence<sizeof...(Args) - 1>{});
}

// The observer is owned by its subject and first runs in a later turn.
template <typename E, typename F>
ObserverHandle AddObserver(const EventSourceHandle<E>& subject, F&& function) {
    using Observer = impl::EventObserverNode<D, E, std::decay_t<F>>;
    GraphLock lock;
    auto observer = std::make_unique<Observer>(subject.NodePtr(), std::forward<F>(function));
    Observer* raw = observer.get();
    impl::EventSourceNode<D, E>& source = *subject.Node();
    impl::EngineInstance().AttachNode(*raw, source);
    try {
        source.RegisterObserver(std::move(observer));
    } catch (...) {
        impl::EngineInstance().DetachNode(*raw, source);
        throw;
    }
    return ObserverHandle(raw, subject.NodePtr());
}

} // namespace react
