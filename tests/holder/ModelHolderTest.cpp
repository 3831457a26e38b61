#include "HolderRig.h"

#include <gtest/gtest.h>
#include <chrono>

using namespace bh;
using namespace bh::test;

TEST(ModelHolder, Builds)
{
    const auto t0 = std::chrono::steady_clock::now();
    HolderRig rig;
    const auto t1 = std::chrono::steady_clock::now();
    std::printf("construction %.1f ms\n", std::chrono::duration<double, std::milli>(t1 - t0).count());
    EXPECT_EQ(rig.m->knobIndexSignal.Value(), 1072u);
}
