#pragma once
// Builds the engine and then the input manager when the module loads, in every translation unit that
// includes the graph, so both exist before any graph; at unload they go in reverse, the input manager first.
#include "reactive/Domain.h"
#include "reactive/InputManager.h"
#include "reactive/ToposortEngine.h"

namespace react::impl {

struct DomainStaticInit {
    DomainStaticInit() {
        EngineInstance();
        InputManager<D>::Instance();
    }
};

[[maybe_unused]] static const DomainStaticInit domainStaticInit;

} // namespace react::impl
