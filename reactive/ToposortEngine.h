#pragma once
// The propagation engine of the domain: one sequential topological-sort engine shared by every graph.
#include "reactive/KeptWhileUsed.h"
#include "reactive/SeqEngineBase.h"

namespace react {

template <int mode>
class ToposortEngine;

template <>
class ToposortEngine<0> final : public impl::toposort::SeqEngineBase {};

namespace impl {

// Built on first use (at module load, by the domain's static initialiser); it goes at unload, but not while a
// node lives: a process may end with a host's threads still setting inputs.
inline ToposortEngine<0>& EngineInstance() {
    static const KeptWhileUsed<ToposortEngine<0>, &UseCount<toposort::SeqNode>::Any> engine;
    return engine.get();
}

} // namespace impl
} // namespace react
