#pragma once
// The interface every graph node offers the engine: its tick within a turn and a few constant queries.
#include <cstdint>

namespace react::impl {

namespace toposort {
struct SeqTurn;
}

class IReactiveNode {
public:
    IReactiveNode() = default;
    IReactiveNode(const IReactiveNode&) = delete;
    IReactiveNode& operator=(const IReactiveNode&) = delete;
    virtual ~IReactiveNode() = default;

    virtual const char* NodeTypeName() const = 0;
    virtual void Tick(toposort::SeqTurn& turn) = 0;
    virtual bool IsSource() const = 0;
    virtual bool IsSink() const = 0;
    virtual bool HasDynamicInputs() const = 0;
    virtual std::int32_t PredecessorCount() const = 0;
    virtual bool ExceedsUpdateThreshold() const = 0;
};

} // namespace react::impl
