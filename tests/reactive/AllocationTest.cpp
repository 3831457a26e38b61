// A turn on a graph whose shape the engine has seen before allocates nothing.
#include "support/AllocationCounter.h"
#include "ProgramShapedGraph.h"

#include <gtest/gtest.h>

namespace {

using namespace react;

// The first three steps are not counted, so the engine has already met this graph's shape before
// the allocation scope opens; only the turns of steps 3 to 49 are measured.
TEST(Allocation, RepeatedTurnsOnAnExistingGraphAllocateNothing) {
    test::ProgramShapedGraph g;
    auto& im = InputManager<D>::Instance();
    for (unsigned int step = 0; step < 3; ++step) {
        g.ChangeEveryInput(step);
        im.SubmitInput(g.driveVar, step + 40);
        im.SubmitInput(g.inputLevelEvents, 0.1 * step);
    }

    bh::test::AllocationScope scope;
    for (unsigned int step = 3; step < 50; ++step) {
        g.log.Clear();
        g.ChangeEveryInput(step);
        im.SubmitInput(g.driveVar, step + 40);
        im.SubmitInput(g.sampleRateVar, step % 2 == 0 ? 48000.0 : 44100.0);
        im.SubmitInput(g.inputLevelEvents, 0.1 * step);
    }
    EXPECT_EQ(scope.allocations(), 0u);
    // The final step is 49: 89 is 49 + 40 as submitted to driveVar, and the other terms are 50 %
    // 64 and 51 % 64.
    EXPECT_EQ(g.knobIndexSignal.Value(), 89u * 4225u + 50u % 64 * 65u + 51u % 64);
    // Checks that observers still ran during the counted turns.
    EXPECT_GT(g.log.count, 0u);
}

} // namespace
