/*
 * Checks that a subnormal product flushes to zero only while a ScopedFlushDenormals object lives.
 */
#include "ScopedFlushDenormals.h"

#include <gtest/gtest.h>

TEST(ScopedFlushDenormals, SubnormalsBecomeZeroInsideTheScopeOnly)
{
    volatile double tiny = 1e-310; // subnormal
    volatile double one = 1.0;
    {
        bh::ScopedFlushDenormals flush;
        EXPECT_EQ(tiny * one, 0.0);
    }
    EXPECT_NE(tiny * one, 0.0);
}
