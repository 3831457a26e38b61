/*
 * Tests CACFUnknown's reference counting and interface lookup through two small
 * ACFObject<IACFUnknown> subclasses. Each answers its own identifiers with its host-facing
 * interface via AnswerHostFacing and passes every other identifier to the base lookup. HostFacing
 * reaches an object through that interface, while GetPrivateUnknown reaches the base's own
 * unknown. The tests check that both pointers drive one count and that CanUnloadNowImpl follows
 * live objects. They also check that the last Release calls BeforeDelete before the destructor,
 * even when eight threads release at once.
 */
#include "ACFModule.h"
#include "CACFUnknown.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// ParamsLike answers these three identifiers with its host-facing interface, and GUILike answers
// only kGUIId, so each object's identifiers miss on the other object.
const ACFUID kParamsIds[] = {ACFUIDFromText("{964E333D-334C-533F-C2C7-3834C3C23E3E}"),
                             ACFUIDFromText("{F1F47D06-308F-4CC5-9C7C-50A83F8AB813}"),
                             ACFUIDFromText("{D2540E9D-9163-42BB-A6FD-81E10EA32498}")};
const ACFUID kGUIId = ACFUIDFromText("{964E323D-424C-5E1A-2227-282423222E1E}");

// Lets a test watch teardown after the object is gone; the counters are atomic because the
// threaded test releases from eight threads.
struct Lifetime {
    std::atomic<int> beforeDelete{0};
    std::atomic<int> destroyed{0};
    bool beforeDeleteCameFirst = true;
};

// Objects shaped like the effect-parameters and GUI objects: a host-facing interface first, CACFUnknown second.
class ParamsLike final : public ACFObject<IACFUnknown> {
public:
    // A null lifetime, the default, makes both teardown hooks do nothing.
    explicit ParamsLike(Lifetime* lifetime = nullptr) : mLifetime(lifetime) {}
    ~ParamsLike() override
    {
        if (mLifetime != nullptr)
            ++mLifetime->destroyed;
    }
    void BeforeDelete() override
    {
        if (mLifetime != nullptr) {
            // Read before the increment: this is true only if the destructor has not yet run,
            // which is the order the last Release must keep.
            mLifetime->beforeDeleteCameFirst = mLifetime->destroyed == 0;
            ++mLifetime->beforeDelete;
        }
    }
    AAX_Result PrivateQueryInterface(const ACFUID& id, void** out) override
    {
        // A null out skips the identifier match and falls to the base lookup, which the test below
        // expects to answer kNullObject even for a known identifier.
        if (out != nullptr)
            for (const ACFUID& known : kParamsIds)
                if (id == known)
                    return AnswerHostFacing(out);
        // Per the test table, the base answers IID_IACFUnknown with the private unknown and
        // answers kNoInterface for anything else.
        return CACFUnknown::PrivateQueryInterface(id, out);
    }

private:
    Lifetime* mLifetime;
};

class GUILike final : public ACFObject<IACFUnknown> {
public:
    AAX_Result PrivateQueryInterface(const ACFUID& id, void** out) override
    {
        if (out != nullptr && id == kGUIId)
            return AnswerHostFacing(out);
        return CACFUnknown::PrivateQueryInterface(id, out);
    }
};

// Picks the host-facing subobject, whose address differs from GetPrivateUnknown's, so calls go
// through the interface a host would hold.
IACFUnknown* HostFacing(ACFObject<IACFUnknown>* object)
{
    return static_cast<IACFUnknown*>(object);
}

} // namespace

// A new object reads a count of 0 yet already adds one to CanUnloadNowImpl. Counts are compared
// with the value read first, not with a fixed number.
TEST(CACFUnknown, StartsAtZeroAndCountsItselfAlive)
{
    const int32_t before = CanUnloadNowImpl();
    auto* params = new ParamsLike;
    EXPECT_EQ(params->GetRefCount(), 0);
    EXPECT_EQ(CanUnloadNowImpl(), before + 1);
    auto* gui = new GUILike;
    EXPECT_EQ(CanUnloadNowImpl(), before + 2);
    HostFacing(params)->AddRef();
    HostFacing(gui)->AddRef();
    // Takes params from 1 to 0 and deletes it, so only gui is still counted.
    HostFacing(params)->Release();
    EXPECT_EQ(CanUnloadNowImpl(), before + 1);
    HostFacing(gui)->Release();
    EXPECT_EQ(CanUnloadNowImpl(), before);
}

TEST(CACFUnknown, AnswersItsIdentifiersWithAReference)
{
    auto* params = new ParamsLike;
    auto* gui = new GUILike;
    HostFacing(params)->AddRef();
    HostFacing(gui)->AddRef();
    // HostFacingItf expects the object's host-facing pointer, PrivateUnknown expects the base's
    // unknown, and Nothing expects out set to null.
    enum Answer { HostFacingItf, PrivateUnknown, Nothing };
    struct Case { ACFObject<IACFUnknown>* object; ACFUID id; AAX_Result result; Answer answer; };
    const Case cases[] = {
        {params, kParamsIds[0], 0, HostFacingItf},
        {params, kParamsIds[1], 0, HostFacingItf},
        {params, kParamsIds[2], 0, HostFacingItf},
        {params, IID_IACFUnknown, 0, PrivateUnknown},
        {params, kGUIId, AAXResult::kNoInterface, Nothing},
        {gui, kGUIId, 0, HostFacingItf},
        {gui, IID_IACFUnknown, 0, PrivateUnknown},
        {gui, kParamsIds[0], AAXResult::kNoInterface, Nothing},
        {gui, ACFUIDFromText("{382B6A96-7FD0-11D6-BCFE-00306542A024}"), AAXResult::kNoInterface, Nothing},
    };
    for (const Case& c : cases) {
        const int32_t count = c.object->GetRefCount();
        void* out = reinterpret_cast<void*>(0x1);  // a stale value the lookup must overwrite
        EXPECT_EQ(HostFacing(c.object)->QueryInterface(c.id, &out), c.result) << c.id.ToString();
        void* expected = c.answer == HostFacingItf   ? static_cast<void*>(HostFacing(c.object))
                         : c.answer == PrivateUnknown ? static_cast<void*>(c.object->GetPrivateUnknown())
                                                      : nullptr;
        EXPECT_EQ(out, expected) << c.id.ToString();
        // A hit adds exactly one reference and a miss adds none. For example, params at 1 reads 2
        // after a hit, and the Release below brings it back to 1 for the next case.
        EXPECT_EQ(c.object->GetRefCount(), count + (c.answer == Nothing ? 0 : 1)) << c.id.ToString();
        if (out != nullptr)
            static_cast<IACFUnknown*>(out)->Release();
    }
    EXPECT_EQ(HostFacing(params)->QueryInterface(kParamsIds[0], nullptr), AAXResult::kNullObject);
    HostFacing(params)->Release();
    HostFacing(gui)->Release();
}

// One count sits behind both pointers. After two lookups the count is 2, and AddRef through either
// pointer returns the running total, 3 and then 4.
TEST(CACFUnknown, PrivateUnknownAndInterfaceShareOneCount)
{
    Lifetime lifetime;
    auto* params = new ParamsLike(&lifetime);
    void* itf = nullptr;
    ASSERT_EQ(HostFacing(params)->QueryInterface(kParamsIds[0], &itf), 0);
    EXPECT_EQ(itf, HostFacing(params));
    EXPECT_EQ(params->GetRefCount(), 1);
    void* priv = nullptr;
    ASSERT_EQ(HostFacing(params)->QueryInterface(IID_IACFUnknown, &priv), 0);
    EXPECT_NE(priv, itf);
    EXPECT_EQ(static_cast<IACFUnknown*>(priv)->AddRef(), 3u);
    EXPECT_EQ(static_cast<IACFUnknown*>(itf)->AddRef(), 4u);
    // The private unknown answers the object's own identifiers too: the derived lookup is virtual.
    void* again = nullptr;
    ASSERT_EQ(static_cast<IACFUnknown*>(priv)->QueryInterface(kParamsIds[2], &again), 0);
    EXPECT_EQ(again, itf);
    // Releases alternate between the two pointers, counting 4, 3, 2, 1, 0; deletion waits for the
    // final one whichever pointer makes it.
    EXPECT_EQ(static_cast<IACFUnknown*>(itf)->Release(), 4u);
    EXPECT_EQ(static_cast<IACFUnknown*>(priv)->Release(), 3u);
    EXPECT_EQ(static_cast<IACFUnknown*>(itf)->Release(), 2u);
    EXPECT_EQ(lifetime.destroyed, 0);
    EXPECT_EQ(static_cast<IACFUnknown*>(priv)->Release(), 1u);
    EXPECT_EQ(static_cast<IACFUnknown*>(itf)->Release(), 0u);
    EXPECT_EQ(lifetime.destroyed, 1);
    EXPECT_EQ(lifetime.beforeDelete, 1);
    EXPECT_TRUE(lifetime.beforeDeleteCameFirst);
}

// Two AddRefs from 0 give 2. The first Release returns 1 and keeps the object; the second returns
// 0, deletes it once and restores the live count.
TEST(CACFUnknown, SecondOfTwoReleasesDeletesOnce)
{
    Lifetime lifetime;
    const int32_t before = CanUnloadNowImpl();
    auto* params = new ParamsLike(&lifetime);
    HostFacing(params)->AddRef();
    HostFacing(params)->AddRef();
    EXPECT_EQ(HostFacing(params)->Release(), 1u);
    EXPECT_EQ(lifetime.destroyed, 0);
    EXPECT_EQ(HostFacing(params)->Release(), 0u);
    EXPECT_EQ(lifetime.destroyed, 1);
    EXPECT_EQ(CanUnloadNowImpl(), before);
}

TEST(CACFUnknown, EightThreadsCountWithoutLosingAReference)
{
    Lifetime lifetime;
    auto* params = new ParamsLike(&lifetime);
    IACFUnknown* itf = HostFacing(params);
    IACFUnknown* priv = params->GetPrivateUnknown();
    itf->AddRef();  // the test's own reference keeps the object alive while the threads run
    constexpr int kThreads = 8;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([=] {
            // Odd threads add through the interface and release through the private unknown, even
            // threads the reverse. 8 threads × 20000 pairs must net to zero, leaving only the
            // test's reference at 1.
            for (int i = 0; i < 20000; ++i) {
                (t % 2 ? itf : priv)->AddRef();
                (t % 2 ? priv : itf)->Release();
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(params->GetRefCount(), 1);
    EXPECT_EQ(lifetime.destroyed, 0);

    // Each thread now holds one reference and drops it at the same moment: exactly one Release deletes.
    for (int t = 0; t < kThreads; ++t)
        itf->AddRef();
    // The eight AddRefs on top of the test's one make 9; this Release gives up the test's own
    // reference, leaving 8, one per thread.
    itf->Release();
    std::atomic<int> zeros{0};
    // Every thread spins on go, so the eight Releases start as close together as possible.
    std::atomic<bool> go{false};
    threads.clear();
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            while (!go)
                std::this_thread::yield();
            // Only the Release that takes the count from 1 to 0 returns 0; a lost update would
            // leave no zero or two.
            if ((t % 2 ? itf : priv)->Release() == 0)
                ++zeros;
        });
    go = true;
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(zeros, 1);
    EXPECT_EQ(lifetime.destroyed, 1);
    EXPECT_EQ(lifetime.beforeDelete, 1);
}
