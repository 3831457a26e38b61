// The module's host services in-process: ACFStartup's wrapper, ACFShutdown, and trace messages to the host.
#include "ACFModule.h"
#include "SimHost.h"

#include <gtest/gtest.h>

#include <string>

using namespace simhost;

namespace {

// The hosts outlive TearDown, which drops whatever wrapper a test left behind.
class ModuleState : public ::testing::Test {
protected:
    void TearDown() override { ShutdownImpl(); }
    Host host;
    Host second;
};

} // namespace

TEST_F(ModuleState, TraceBeforeStartupSendsNothing)
{
    // With no StartupImpl, tracing answers 0 and creates nothing on the host, unlike the -20004 a
    // startup without a first interface gives.
    EXPECT_EQ(TraceToHost(0x08000000, "error %d", 1), 0);
    EXPECT_EQ(host.Created(), std::vector<Object*>{});
}

TEST_F(ModuleState, TraceFormatsAndReachesHostMethodFour)
{
    host.SetDefaultResult(Kind::HostServices, 4, 17);
    ASSERT_EQ(StartupImpl(host.Unknown()), 0);
    ASSERT_EQ(host.Created(Kind::HostServices).size(), 2u);  // first and second version, asked separately
    EXPECT_EQ(TraceToHost(0x08000000, "AAX_CChunkDataParser::GetChunkData ERROR: %s", "too short"), 17);
    // The message reaches slot 4 of the first interface already formatted, with the level
    // unchanged, and 17, the host's default for that slot, comes back as TraceToHost's result.
    EXPECT_EQ(host.Traces(),
              (std::vector<Call>{{0, 4, {I(0x08000000), S("AAX_CChunkDataParser::GetChunkData ERROR: too short")}}}));
    EXPECT_EQ(ShutdownImpl(), 0);
    EXPECT_EQ(host.Unbalanced(), std::vector<std::string>{});
    // Once shut down, tracing answers 0 as before startup, and the host's trace count stays at
    // one.
    EXPECT_EQ(TraceToHost(0, "after"), 0);
    EXPECT_EQ(host.Traces().size(), 1u);
}

TEST_F(ModuleState, LongTraceIsCutToTheBuffer)
{
    ASSERT_EQ(StartupImpl(host.Unknown()), 0);
    const std::string longText(2000, 'x');
    // 2000 'x' characters in, exactly 511 out; the return value is not checked here.
    TraceToHost(1, "%s", longText.c_str());
    const auto traces = host.Traces();
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(std::get<std::string>(traces[0].args[1]), std::string(511, 'x'));
    // A null format answers -20004 even with a wrapper present.
    EXPECT_EQ(TraceToHost(1, nullptr), -20004);
}

TEST_F(ModuleState, TraceWithoutTheFirstHostInterfaceAnswersNullObject)
{
    // StartupImpl still succeeds when the factory is refused, but the wrapper then has no first
    // interface to trace through.
    host.RefuseFactory();
    ASSERT_EQ(StartupImpl(host.Unknown()), 0);
    EXPECT_EQ(TraceToHost(1, "x"), -20004);
}

TEST_F(ModuleState, SecondStartupKeepsTheFirstWrapperAndNullStartupDeletesIt)
{
    Host& first = host;
    ASSERT_EQ(StartupImpl(first.Unknown()), 0);
    // The second startup leaves the first wrapper in place: nothing is made on the second host,
    // and the trace lands on the first.
    ASSERT_EQ(StartupImpl(second.Unknown()), 0);
    EXPECT_EQ(second.Created(), std::vector<Object*>{});
    TraceToHost(1, "to the first");
    EXPECT_EQ(first.Traces().size(), 1u);
    // A null startup deletes the wrapper and drops the first host's references; repeating it and
    // then shutting down both still answer 0.
    EXPECT_EQ(StartupImpl(nullptr), 0);
    EXPECT_EQ(first.Unbalanced(), std::vector<std::string>{});
    EXPECT_EQ(TraceToHost(1, "nobody"), 0);
    EXPECT_EQ(StartupImpl(nullptr), 0);
    EXPECT_EQ(ShutdownImpl(), 0);
}

TEST_F(ModuleState, AThrowingStartupLeavesNoWrapperAndNoReference)
{
    host.AnswerNullFactory();
    // A factory answering success with a null object makes StartupImpl throw; no wrapper is
    // stored, no reference is held, and a later startup on another host succeeds.
    EXPECT_THROW(StartupImpl(host.Unknown()), AAX_Result);
    EXPECT_EQ(sHostServices.load(), nullptr);
    EXPECT_EQ(host.Unbalanced(), std::vector<std::string>{});
    EXPECT_EQ(StartupImpl(second.Unknown()), 0);
    EXPECT_NE(sHostServices.load(), nullptr);
}
