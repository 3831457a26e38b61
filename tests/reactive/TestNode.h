#pragma once
// A bare engine node for queue and engine tests: ticking appends its name to a log.
#include "reactive/SeqNode.h"

#include <string>
#include <vector>

namespace react::test {

class TestNode : public impl::toposort::SeqNode {
public:
    TestNode(std::string nodeName, std::int32_t nodeLevel, std::vector<std::string>* tickLog = nullptr)
        : name(std::move(nodeName)), log(tickLog) {
        level = nodeLevel;
    }
    const char* NodeTypeName() const override { return "TestNode"; }
    void Tick(impl::toposort::SeqTurn&) override {
        if (log)
            log->push_back(name);
    }
    bool IsSource() const override { return false; }
    bool IsSink() const override { return false; }
    bool HasDynamicInputs() const override { return false; }
    std::int32_t PredecessorCount() const override { return 0; }
    bool ExceedsUpdateThreshold() const override { return false; }

    std::string name;
    std::vector<std::string>* log;
};

} // namespace react::test
