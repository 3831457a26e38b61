#pragma once
// Compile-time composition of a channel's processing: Chain runs stages in series, Blocks is the
// run-time choice between a pass-through block (type 0) and the pedal chain (type 1). Every block
// object begins with its one-byte type, which indexes a constant table of step functions.
#include <cstdint>
#include <utility>

namespace bh {

struct BlockHeader {
    std::uint8_t type;
};

// The pass-through block used while the pedal is switched off.
struct Model_bypass_section : BlockHeader {
    Model_bypass_section() : BlockHeader{0} {}
};

template <class... Stages>
class Chain;

// Stages in series, each built at the construction rate; the output of one is the input of the next.
template <class First, class Second>
class Chain<First, Second> {
public:
    explicit Chain(double rate) : first(rate), second(rate) {}
    double processSample(double x) { return second.processSample(first.processSample(x)); }

    First first;
    Second second;
};

template <class A, class B>
struct Blocks {};

// The outer chain of a channel holds the one element Blocks<A, B>.
template <class A, class B>
class Chain<Blocks<A, B>> {};

// The pedal chain as a block: type byte 1, then the stages.
template <class Body>
struct ChainBlock : BlockHeader {
    explicit ChainBlock(double rate) : BlockHeader{1}, body(rate) {}
    Body body;
};

} // namespace bh
