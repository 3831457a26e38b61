/*
 * Pins GainRamp's behaviour. The rate given to the constructor or to setRampLength sets the ramp
 * length to a tenth of it, truncated and saturated, and a fresh ramp holds unity. retarget starts
 * a linear ramp from the gain reached, nextGain takes one step and lands exactly on the target,
 * and restartFromZero climbs again from zero.
 */
#include "GainRamp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using bh::GainRamp;

TEST(GainRamp, HoldsUnityAfterConstruction)
{
    GainRamp ramp(176400.0);
    EXPECT_EQ(ramp.rampLength(), 17640);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(ramp.nextGain(), 1.0f);
}

TEST(GainRamp, LengthFollowsTheBaseRate)
{
    struct Case { double baseRate; int length; };
    // A tenth of the rate, truncated: 22050.5 gives 2205, and 0.0 gives no steps at all.
    for (const Case c : {Case{44100.0, 4410}, Case{48000.0, 4800}, Case{0.0, 0}, Case{22050.5, 2205}}) {
        GainRamp ramp(176400.0);
        ramp.setRampLength(c.baseRate);
        EXPECT_EQ(ramp.rampLength(), c.length) << c.baseRate;
        ramp.retarget(0.5f);
        int frames = 0;
        while (ramp.remainingSteps() > 0) {
            ramp.nextGain();
            ++frames;
        }
        EXPECT_EQ(frames, c.length);
        // Once the steps run out, the gain is exactly the target, not an accumulated approximation
        // of it.
        EXPECT_EQ(ramp.nextGain(), 0.5f);
    }
}

TEST(GainRamp, RestartFromZeroRisesLinearlyAndArrivesExactly)
{
    GainRamp ramp(44100.0);
    ramp.retarget(3.3f);
    while (ramp.remainingSteps() > 0)
        ramp.nextGain();
    ramp.restartFromZero();
    // The step is the target over the length, so the first gain after the restart is one step, not
    // zero.
    const float step = 3.3f / 4410.0f;
    EXPECT_EQ(ramp.nextGain(), step);
    float previous = step;
    for (int i = 2; i <= 4410; ++i) {
        const float g = ramp.nextGain();
        ASSERT_GT(g, previous);
        // Float accumulation lets each increment drift slightly from the ideal step.
        ASSERT_NEAR(g - previous, step, 1e-6f);
        previous = g;
    }
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ramp.nextGain(), 3.3f);
}

TEST(GainRamp, RetargetRedirectsFromTheGainReached)
{
    GainRamp ramp(1000.0); // 100 steps
    ramp.retarget(2.0f);
    for (int i = 0; i < 50; ++i)
        ramp.nextGain();
    const float reached = ramp.currentGain();
    ramp.retarget(0.0f);
    // A retarget restarts the full length from the gain reached, whatever was left of the previous
    // ramp.
    EXPECT_EQ(ramp.remainingSteps(), 100);
    EXPECT_EQ(ramp.stepSize(), (0.0f - reached) / 100.0f);
}

TEST(GainRamp, SameTargetOrNanChangesNothingEvenMidRamp)
{
    GainRamp ramp(1000.0);
    ramp.retarget(2.0f);
    ramp.nextGain();
    const float current = ramp.currentGain(), step = ramp.stepSize();
    const int remaining = ramp.remainingSteps();
    // A repeated target in the middle of a ramp must not restart the count or recompute the step.
    ramp.retarget(2.0f);
    ramp.retarget(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(ramp.currentGain(), current);
    EXPECT_EQ(ramp.stepSize(), step);
    EXPECT_EQ(ramp.remainingSteps(), remaining);
    EXPECT_EQ(ramp.targetGain(), 2.0f);
}

TEST(GainRamp, ZeroLengthJumps)
{
    GainRamp ramp(0.0);
    ramp.retarget(0.25f);
    EXPECT_EQ(ramp.currentGain(), 0.25f);
    EXPECT_EQ(ramp.nextGain(), 0.25f);
    ramp.restartFromZero(); // keeps its step; the next gain is the target
    EXPECT_EQ(ramp.nextGain(), 0.25f);
}

TEST(GainRamp, SetRampLengthLetsARampUnderWayFinishWithItsOldStep)
{
    GainRamp ramp(1000.0);
    ramp.retarget(0.0f);
    ramp.nextGain();
    const float step = ramp.stepSize();
    ramp.setRampLength(48000.0);
    EXPECT_EQ(ramp.stepSize(), step);
    // Only the next ramp uses the new length of 4800. The ramp under way keeps its 99 remaining
    // steps.
    EXPECT_EQ(ramp.remainingSteps(), 99);
    EXPECT_EQ(ramp.rampLength(), 4800);
}

TEST(GainRamp, AbsurdRatesSaturateTheLength)
{
    GainRamp ramp(1.0);
    ramp.setRampLength(std::numeric_limits<double>::infinity());
    // Infinity saturates to INT_MAX, and NaN or a negative rate gives zero.
    EXPECT_EQ(ramp.rampLength(), 2147483647);
    ramp.setRampLength(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(ramp.rampLength(), 0);
    ramp.setRampLength(-44100.0);
    EXPECT_EQ(ramp.rampLength(), 0);
}
