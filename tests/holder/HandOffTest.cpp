#include "KnobSetExchange.h"
#include "RampTargetPost.h"

#include <gtest/gtest.h>

#include <limits>

using namespace bh;

TEST(KnobSetExchange, TakesTheNewestPublishedSlotOnce)
{
    KnobSetExchange<int> exchange;
    EXPECT_EQ(exchange.take(), nullptr);
    exchange.writeSlot() = 1;
    exchange.publish();
    exchange.writeSlot() = 2;
    exchange.publish(); // supersedes 1 before anyone took it
    const int* taken = exchange.take();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(*taken, 2);
    EXPECT_EQ(exchange.take(), nullptr);
    for (int v = 3; v < 20; ++v) { // slots keep rotating without the reader seeing a stale one
        exchange.writeSlot() = v;
        exchange.publish();
        ASSERT_EQ(*exchange.take(), v);
        ASSERT_EQ(exchange.take(), nullptr);
    }
}

TEST(KnobSetExchange, ATakenSlotIsNotReusedByTheWriterUntilTheNextTake)
{
    KnobSetExchange<int> exchange;
    exchange.writeSlot() = 7;
    exchange.publish();
    const int* held = exchange.take();
    for (int v = 100; v < 110; ++v) { // the writer keeps publishing while the reader holds its slot
        exchange.writeSlot() = v;
        exchange.publish();
        ASSERT_EQ(*held, 7);
    }
    EXPECT_EQ(*exchange.take(), 109);
}

TEST(RampTargetPost, DeliversTheLatestTargetOnceBitForBit)
{
    RampTargetPost post;
    float target = -1.0f;
    EXPECT_FALSE(post.take(target));
    post.post(0.25f);
    post.post(0.35f);
    ASSERT_TRUE(post.take(target));
    EXPECT_EQ(target, 0.35f);
    EXPECT_FALSE(post.take(target));
    post.post(0.35f); // the same value again is a new post; the ramp itself ignores it
    EXPECT_TRUE(post.take(target));
    post.post(std::numeric_limits<float>::denorm_min());
    ASSERT_TRUE(post.take(target));
    EXPECT_EQ(target, std::numeric_limits<float>::denorm_min());
}

TEST(RampTargetPost, ANaNDoesNotDisplaceTheTargetPostedBeforeIt)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    RampTargetPost post;
    float target = -1.0f;
    post.post(nan);
    EXPECT_FALSE(post.take(target)); // nothing to take: no target was posted
    post.post(0.5f);
    post.post(nan);
    ASSERT_TRUE(post.take(target));
    EXPECT_EQ(target, 0.5f);
    post.post(0.25f);
    post.post(nan);
    post.post(0.75f); // the newest finite target wins
    post.post(nan);
    ASSERT_TRUE(post.take(target));
    EXPECT_EQ(target, 0.75f);
    EXPECT_FALSE(post.take(target));
}
