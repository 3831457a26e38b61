// The process-wide objects' storage: destroyed with its static only when nothing uses the object, and the count of
// users follows copies and moves of the objects that hold one.
#include "reactive/KeptWhileUsed.h"
#include "reactive/React.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace {

bool inUse = false;
int destroyed = 0;
bool InUse() { return inUse; }

struct Shared {
    ~Shared() { ++destroyed; }
    int value = 7;
};

struct User {
    react::UseCount<User> use;
};

TEST(KeptWhileUsed, TheObjectGoesWithItsStorageOnlyWhenUnused)
{
    for (const bool used : {false, true}) {
        inUse = used;
        destroyed = 0;
        {
            const react::KeptWhileUsed<Shared, &InUse> storage;
            EXPECT_EQ(storage.get().value, 7);
        }
        EXPECT_EQ(destroyed, used ? 0 : 1) << (used ? "in use" : "unused");
    }
}

TEST(KeptWhileUsed, UsersAreCountedThroughCopiesAndMoves)
{
    EXPECT_FALSE(react::UseCount<User>::Any());
    {
        std::optional<User> first(std::in_place);
        User copy = *first;
        User moved = std::move(*first);
        first.reset();
        std::vector<User> more(3);
        more.clear();
        EXPECT_TRUE(react::UseCount<User>::Any());
        copy = moved;
    }
    EXPECT_FALSE(react::UseCount<User>::Any());
}

// The graph's engine and input manager stay while any node does.
TEST(KeptWhileUsed, NodesKeepTheGraphsStatics)
{
    using Nodes = react::UseCount<react::impl::toposort::SeqNode>;
    const bool before = Nodes::Any();
    {
        auto x = react::CreateVar(1u);
        EXPECT_TRUE(Nodes::Any());
    }
    EXPECT_EQ(Nodes::Any(), before);
}

} // namespace
