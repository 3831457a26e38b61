#pragma once
// The propagation engine of the domain: one sequential topological-sort engine shared by every graph.
#include "reactive/SeqEngineBase.h"

namespace react {

template <int mode>
class ToposortEngine;

template <>
class ToposortEngine<0> final : public impl::toposort::SeqEngineBase {};

namespace impl {

// Built on first use (at module load, by the domain's static initialiser); its storage goes at unload.
inline ToposortEngine<0>& EngineInstance() {
    static ToposortEngine<0> engine;
    return engine;
}

} // namespace impl
} // namespace react
