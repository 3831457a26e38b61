#pragma once
// One turn of the sequential engine: lives on the stack of whoever runs the turn and carries its id.
#include <cstdint>

namespace react::impl::toposort {

struct SeqTurn {
    explicit SeqTurn(std::int32_t turnId) : id(turnId) {}
    std::int32_t id;
};

} // namespace react::impl::toposort
