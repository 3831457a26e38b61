// The packet dispatcher: first post, dirty marking, shared buffers, failing handlers, value widths,
// re-entry from a handler, and posting while another thread applies values.
#include "AAX_CBinaryDisplayDelegate.h"
#include "AAX_CBinaryTaperDelegate.h"
#include "AAX_CLinearTaperDelegate.h"
#include "AAX_CNumberDisplayDelegate.h"
#include "AAX_CPacketDispatcher.h"
#include "AAX_CParameter.h"
#include "AAX_CParameterRegistry.h"
#include "RecordingController.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>

namespace {

using aax2test::RecordingController;
using aax2test::SentPacket;
using Bytes = std::vector<uint8_t>;
using Handler = AAX_CPacketHandler<AAX_CPacketDispatcher>;

// Returned as a raw pointer, which each test hands straight to the registry's AddParameter; the
// tests never delete it. The default false is what the first post sends.
AAX_CParameter<bool>* bypassParameter()
{
    return new AAX_CParameter<bool>("MasterBypassID", AAX_CString("Master Bypass"), false,
                                    AAX_CBinaryTaperDelegate<bool>(), AAX_CBinaryDisplayDelegate<bool>("bypass", "on"),
                                    true);
}

// A float parameter that answers another probe, to see each packet width.
class ProbeParameter : public AAX_CParameter<float> {
public:
    // The chosen Answer decides which probe succeeds. ReadFloat always refuses, so the dispatcher
    // cannot fall back to a float-width packet.
    enum Answer { Int32, Double, Nothing };
    ProbeParameter(const char* id, Answer a)
        : AAX_CParameter<float>(id, AAX_CString(id), 0.0f, AAX_CLinearTaperDelegate<float, 0>(0.0f, 1.0f),
                                AAX_CNumberDisplayDelegate<float, 3, 0>(), true),
          answer(a)
    {
    }
    bool ReadFloat(float*) const override { return false; }
    // Fixed answers (-2 and 0.5) keep the expected bytes constant.
    bool ReadInt32(int32_t* out) const override { return answer == Int32 && (*out = -2, true); }
    bool ReadDouble(double* out) const override { return answer == Double && (*out = 0.5, true); }

private:
    Answer answer;
};

// The effect's side of the dispatcher: parameters found in a registry.
class Effect : public AAX_IParameterFinder {
public:
    // When the registry has no such identifier, out is set to null and a nonzero result is
    // returned. That is how a handler's lookup fails in
    // FailingHandlerLeavesThePacketCleanAndUnsent.
    AAX_Result FindParameter(const char* id, AAX_IParameter** out) override
    {
        *out = registry.FindByID(id);
        return *out != nullptr ? 0 : -20001;
    }
    AAX_CParameterRegistry registry;
};

class PacketDispatcher : public ::testing::Test {
protected:
    // Attaching in the constructor means every fixture test starts with the dispatcher wired to
    // this controller and effect.
    PacketDispatcher() { dispatcher.Attach(&controller, &effect); }
    void bind(const char* id, int32_t packet)
    {
        // Each binding uses FillSingleValuePacket as its handler, and the binding itself is
        // expected to report 0.
        EXPECT_EQ(dispatcher.BindPacket(id, packet, Handler(&dispatcher, &AAX_CPacketDispatcher::FillSingleValuePacket)), 0);
    }
    void applyBypass(bool on)
    {
        // The value is applied first and the identifier marked dirty after it. Any post that sees
        // the mark therefore reads at least this value, which PostsWhileAnotherThreadAppliesValues
        // relies on.
        effect.registry.FindByID("MasterBypassID")->ApplyNormalized(on ? 1.0 : 0.0);
        dispatcher.MarkDirty("MasterBypassID");
    }

    RecordingController controller;
    Effect effect;
    // Declared after controller and effect, so the dispatcher is built after them and destroyed
    // before them. The pointers it was attached with stay valid for its whole life.
    AAX_CPacketDispatcher dispatcher;
};

// The first post sends every bound packet without any MarkDirty and returns the controller's send
// result, 5 here. A post with nothing dirty returns 0 and sends nothing. Marking an identifier
// that has no binding is ignored.
TEST_F(PacketDispatcher, FirstPostSendsEachPacketOnce)
{
    effect.registry.AddParameter(bypassParameter());
    bind("MasterBypassID", 3);
    controller.sendResult = 5;
    EXPECT_EQ(dispatcher.PostDirty(), 5);
    // Four bytes for the bool parameter; the first byte follows the bypass state.
    EXPECT_EQ(controller.take(), (std::vector<SentPacket>{{3, Bytes{0, 0, 0, 0}}}));
    EXPECT_EQ(dispatcher.PostDirty(), 0);
    EXPECT_TRUE(controller.take().empty());

    applyBypass(true);
    EXPECT_EQ(dispatcher.PostDirty(), 5);
    EXPECT_EQ(controller.take(), (std::vector<SentPacket>{{3, Bytes{1, 0, 0, 0}}}));

    dispatcher.MarkDirty("stomp1_drive"); // no binding
    EXPECT_EQ(dispatcher.PostDirty(), 0);
    EXPECT_TRUE(controller.take().empty());
}

// Both identifiers fill packet 7, but only one packet goes out per post. Its eight bytes have the
// double's width from "AAA_double", which sorts before "MasterBypassID". Even when only the bypass
// is marked, the first identifier in sort order fills the buffer.
TEST_F(PacketDispatcher, SharedBufferIsSentOnceFilledByTheFirstIdentifier)
{
    effect.registry.AddParameter(bypassParameter());
    effect.registry.AddParameter(new ProbeParameter("AAA_double", ProbeParameter::Double));
    bind("MasterBypassID", 7);
    bind("AAA_double", 7);
    dispatcher.PostDirty();
    EXPECT_EQ(controller.take(), (std::vector<SentPacket>{{7, Bytes{0, 0, 0, 0, 0, 0, 0xE0, 0x3F}}}));

    dispatcher.MarkDirty("MasterBypassID");
    dispatcher.PostDirty();
    EXPECT_EQ(controller.take(), (std::vector<SentPacket>{{7, Bytes{0, 0, 0, 0, 0, 0, 0xE0, 0x3F}}}));
}

// Bool, float and int32 values give four-byte packets and doubles give eight. Packets leave in
// identifier order, and in ASCII the uppercase 'M' comes before every lowercase letter.
TEST_F(PacketDispatcher, PacketWidthFollowsTheValueType)
{
    effect.registry.AddParameter(bypassParameter());
    effect.registry.AddParameter(new AAX_CParameter<float>("float", AAX_CString("f"), 0.5f,
                                                           AAX_CLinearTaperDelegate<float, 0>(0.0f, 1.0f),
                                                           AAX_CNumberDisplayDelegate<float, 3, 0>(), true));
    effect.registry.AddParameter(new ProbeParameter("int32", ProbeParameter::Int32));
    effect.registry.AddParameter(new ProbeParameter("double", ProbeParameter::Double));
    bind("MasterBypassID", 1);
    bind("float", 2);
    bind("int32", 3);
    bind("double", 4);
    dispatcher.PostDirty();
    const std::vector<SentPacket> expected = {
        {1, Bytes{0, 0, 0, 0}},                           // "MasterBypassID" sorts first
        {4, Bytes{0, 0, 0, 0, 0, 0, 0xE0, 0x3F}},          // "double"
        {2, Bytes{0, 0, 0, 0x3F}},                        // "float" 0.5f
        {3, Bytes{0xFE, 0xFF, 0xFF, 0xFF}},               // "int32" -2
    };
    EXPECT_EQ(controller.take(), expected);
}

// Three handlers fail here: one whose parameter does not exist, one whose parameter answers no
// probe, and one with a null callback. Nothing is sent and the post returns 0. The failed pass
// still clears their dirty marks.
TEST_F(PacketDispatcher, FailingHandlerLeavesThePacketCleanAndUnsent)
{
    effect.registry.AddParameter(new ProbeParameter("silent", ProbeParameter::Nothing));
    bind("missing", 1);
    bind("silent", 2);
    // Binding with a null member callback is accepted; the failure only shows when the packet is
    // posted.
    EXPECT_EQ(dispatcher.BindPacket("none", 3, Handler(&dispatcher, Handler::IDPacketCallback(nullptr))), 0);
    EXPECT_EQ(dispatcher.PostDirty(), 0);
    EXPECT_TRUE(controller.take().empty());

    // Clean: once the parameter exists, nothing goes out until the packet is marked again.
    effect.registry.AddParameter(bypassParameter()); // not "missing", still nothing to find
    effect.registry.AddParameter(new ProbeParameter("missing", ProbeParameter::Int32));
    // "missing" now exists, but its mark was cleared by the failed pass, so nothing is sent until
    // it is marked again.
    EXPECT_EQ(dispatcher.PostDirty(), 0);
    EXPECT_TRUE(controller.take().empty());
    dispatcher.MarkDirty("missing");
    dispatcher.PostDirty();
    EXPECT_EQ(controller.take(), (std::vector<SentPacket>{{1, Bytes{0xFE, 0xFF, 0xFF, 0xFF}}}));
}

// A failed send is returned from PostDirty, yet the packet counts as clean afterwards. Even once
// the controller succeeds again, nothing is resent without a new mark.
TEST_F(PacketDispatcher, FailedSendIsReportedAndNotRepeated)
{
    effect.registry.AddParameter(bypassParameter());
    bind("MasterBypassID", 3);
    controller.sendResult = -20004;
    EXPECT_EQ(dispatcher.PostDirty(), -20004);
    controller.take();
    controller.sendResult = 0;
    EXPECT_EQ(dispatcher.PostDirty(), 0);
    EXPECT_TRUE(controller.take().empty());
}

// A negative packet id or a null identifier is accepted with 0 but creates no binding.
// MarkDirty(nullptr) is tolerated.
TEST_F(PacketDispatcher, NegativePacketIdMakesNoBinding)
{
    effect.registry.AddParameter(bypassParameter());
    EXPECT_EQ(dispatcher.BindPacket("MasterBypassID", -1, Handler(&dispatcher, &AAX_CPacketDispatcher::FillSingleValuePacket)), 0);
    EXPECT_EQ(dispatcher.BindPacket(nullptr, 4, Handler(&dispatcher, &AAX_CPacketDispatcher::FillSingleValuePacket)), 0);
    dispatcher.MarkDirty("MasterBypassID");
    dispatcher.MarkDirty(nullptr);
    EXPECT_EQ(dispatcher.PostDirty(), 0);
    EXPECT_TRUE(controller.take().empty());
}

// Without Attach there is no effect to read from, so the handler fails and nothing is sent.
// Calling FillSingleValuePacket directly returns -20004 and leaves the packet with size 0.
TEST(PacketDispatcherAlone, PostBeforeAttachSendsNothing)
{
    AAX_CPacketDispatcher dispatcher;
    dispatcher.BindPacket("MasterBypassID", 3, Handler(&dispatcher, &AAX_CPacketDispatcher::FillSingleValuePacket));
    EXPECT_EQ(dispatcher.PostDirty(), 0); // no effect to read the value from: the handler fails, nothing is sent
    AAX_CPacketBuffer packet(3);
    EXPECT_EQ(dispatcher.FillSingleValuePacket("MasterBypassID", packet), -20004);
    EXPECT_EQ(packet.size, 0u);
}

// Runs body on a thread and fails, ending the test program, when it has not finished in time: a deadlock
// must not hang the suite.
void finishesInTime(std::function<void()> body)
{
    // The packaged task makes the future ready once body returns or throws.
    std::packaged_task<void()> task(std::move(body));
    auto done = task.get_future();
    std::thread runner(std::move(task));
    // On timeout the runner is still blocked. Joining would hang, and destroying a joinable
    // std::thread would call std::terminate, so std::_Exit ends the process at once without
    // unwinding.
    if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "deadlocked";
        std::_Exit(1);
    }
    runner.join();
}

// A packet handler that calls back into its dispatcher on the posting thread.
class ReentrantHandler : public AAX_IPacketHandler {
public:
    // Copies made by Clone share the dispatcher and the caller's counter, so calls from whichever
    // copy was bound add up in the test's one int.
    ReentrantHandler(AAX_CPacketDispatcher* d, int* calls) : dispatcher(d), calls(calls) {}
    ReentrantHandler* Clone() const override { return new ReentrantHandler(*this); }
    // This runs inside the dispatcher's post on the same thread, so both MarkDirty calls re-enter
    // it. The nested locking must not block.
    AAX_Result CallPacketHandler(const char* id, AAX_CPacketBuffer& packet) const override
    {
        ++*calls;
        dispatcher->MarkDirty(id);
        dispatcher->MarkDirty("other");
        *packet.PrepareData(4) = 9;
        return 0;
    }

private:
    AAX_CPacketDispatcher* dispatcher;
    int* calls;
};

// A lock that blocked on re-entry would hang PostDirty, so it runs under the ten-second limit.
// calls ending at 2 shows that marks made during the pass do not call a handler again within that
// same pass.
TEST_F(PacketDispatcher, HandlerMayMarkPacketsDirtyWhilePosting)
{
    int calls = 0;
    dispatcher.BindPacket("a", 1, ReentrantHandler(&dispatcher, &calls));
    dispatcher.BindPacket("other", 2, ReentrantHandler(&dispatcher, &calls));
    finishesInTime([&] { dispatcher.PostDirty(); });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(controller.take().size(), 2u);

    // The outer guard released the mutex at the end of the pass: a post from another thread gets through.
    finishesInTime([&] { EXPECT_EQ(dispatcher.PostDirty(), 0); });
}

// The first Lock returns true and a nested Lock by the owner returns false. Ending the nested
// guard must not release the outer hold, so the other thread stays blocked until the explicit
// Unlock.
TEST(RecursiveMutex, NestedLockOnTheOwnerNeitherWaitsNorUnlocks)
{
    AAX_CRecursiveMutex mutex;
    std::atomic<bool> otherHasIt{false};
    finishesInTime([&] {
        ASSERT_TRUE(mutex.Lock());
        EXPECT_FALSE(mutex.Lock());
        {
            AAX_CRecursiveMutexGuard nested(&mutex);
        }
        // Still held after the nested guard: another thread must wait for the outer unlock.
        std::thread other([&] {
            AAX_CRecursiveMutexGuard guard(&mutex);
            otherHasIt = true;
        });
        // The 50 ms pause gives the other thread time to try for the mutex. It can only show that
        // the mutex was not taken in that window.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(otherHasIt.load());
        mutex.Unlock();
        other.join();
    });
    EXPECT_TRUE(otherHasIt.load());
}

// Unlock from a thread that does not own the mutex is expected to do nothing, so the contender
// stays blocked until the owner unlocks. The final Lock returning true shows the guard left the
// mutex fully free.
TEST(RecursiveMutex, UnlockByAnotherThreadDoesNothing)
{
    AAX_CRecursiveMutex mutex;
    ASSERT_TRUE(mutex.Lock());
    std::thread([&] { mutex.Unlock(); }).join();
    std::atomic<bool> taken{false};
    std::thread contender([&] {
        AAX_CRecursiveMutexGuard guard(&mutex);
        taken = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(taken.load());
    mutex.Unlock();
    contender.join();
    EXPECT_TRUE(taken.load());
    EXPECT_TRUE(mutex.Lock());
    mutex.Unlock();
}

// The real-lock check runs only when AllocationScope can count locks in this build. The check that
// a null guard takes no lock is made in every build.
TEST(RecursiveMutex, GuardWithoutMutexRunsUnlocked)
{
    // A guard on a real mutex takes a lock (so the count sees one); a guard on none takes none and,
    // at its end, releases nothing.
    AAX_CRecursiveMutex mutex;
    std::size_t realLocks = 0, nullLocks = 0;
    {
        bh::test::AllocationScope scope;
        { AAX_CRecursiveMutexGuard guard(&mutex); }
        realLocks = scope.locks();
    }
    {
        bh::test::AllocationScope scope;
        { AAX_CRecursiveMutexGuard guard(nullptr); }
        nullLocks = scope.locks();
    }
    if (bh::test::AllocationScope::countsLocks())
        EXPECT_GE(realLocks, 1u);
    EXPECT_EQ(nullLocks, 0u);
    // Nothing was left held: another thread takes the mutex at once.
    std::thread other([&] { EXPECT_TRUE(mutex.Lock()); mutex.Unlock(); });
    other.join();
}

// A host thread toggles the bypass 20000 times while this thread keeps posting. Every packet must
// hold one of the two whole states. The last iteration, i = 19999, is odd and applies false, so
// after the final post the last packet is all zeros.
TEST_F(PacketDispatcher, PostsWhileAnotherThreadAppliesValues)
{
    effect.registry.AddParameter(bypassParameter());
    bind("MasterBypassID", 3);
    std::atomic<bool> stop{false};
    std::thread host([&] {
        for (int i = 0; i < 20000; ++i)
            applyBypass(i % 2 == 0);
        stop = true;
    });
    std::size_t sent = 0;
    Bytes lastSent;
    auto collect = [&] {
        for (const auto& packet : controller.take()) {
            ++sent;
            EXPECT_TRUE(packet.bytes == Bytes({0, 0, 0, 0}) || packet.bytes == Bytes({1, 0, 0, 0}));
            lastSent = packet.bytes;
        }
    };
    while (!stop.load()) {
        dispatcher.PostDirty();
        collect();
    }
    host.join();
    // This post after the join picks up the mark from the last change, which may have come after
    // the loop's final post.
    dispatcher.PostDirty();
    collect();
    // Every change is marked after it is applied, so the last packet carries the last value.
    EXPECT_EQ(lastSent, Bytes({0, 0, 0, 0}));
    // At least one packet is certain, because the first post sends every binding.
    EXPECT_GE(sent, 1u);
}

} // namespace
