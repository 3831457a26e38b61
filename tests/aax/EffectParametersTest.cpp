// The effect-parameters base in this process, with parameters of the test's own making: the short-name rule,
// the preview notification, step-count overflow and a failing registration step.
#include "AAX_CBinaryDisplayDelegate.h"
#include "AAX_CBinaryTaperDelegate.h"
#include "AAX_CEffectParameters.h"
#include "AAX_CLinearTaperDelegate.h"
#include "AAX_CNumberDisplayDelegate.h"
#include "AAX_CParameter.h"
#include "AAX_CString.h"
#include "SimHost.h"

#include <gtest/gtest.h>

#include <functional>

using namespace simhost;

namespace {

AAX_IParameter* FloatParameter(const char* id, const char* name)
{
    // A float from 0 to 1 with a linear taper and a number display, whose long name is the given
    // text.
    return new AAX_CParameter<float>(id, AAX_CString(name), 0.0f, AAX_CLinearTaperDelegate<float, 0>(0.0f, 1.0f),
                                     AAX_CNumberDisplayDelegate<float, 3, 0>(), true);
}

AAX_IParameter* BoolParameter(const char* id)
{
    // A boolean named by its own id, shown as off or on.
    return new AAX_CParameter<bool>(id, AAX_CString(id), false, AAX_CBinaryTaperDelegate<bool>(),
                                    AAX_CBinaryDisplayDelegate<bool>("off", "on"), true);
}

// Registers what the test asks for, binds a packet of its own that always fills, then answers what the test
// says.
class Effect final : public AAX_CEffectParameters {
public:
    // Run from EffectInitHook during Initialize; the default registers nothing.
    std::function<void(AAX_CParameterRegistry&)> registers = [](AAX_CParameterRegistry&) {};
    AAX_Result hookResult = 0;
    // The base's Initialize calls this hook. It registers the test's parameters, binds packet
    // "own", and then returns hookResult, which Initialize passes on, as the failing-registration
    // test shows.
    AAX_Result EffectInitHook() override
    {
        registers(parameterRegistry);
        packetDispatcher.BindPacket("own", 7, AAX_CPacketHandler<Effect>(this, &Effect::Fill));
        return hookResult;
    }
    AAX_Result Fill(AAX_CPacketBuffer& packet)
    {
        // Writes one byte, so the bound packet always has data when posted.
        packet.PrepareData(1)[0] = 0x5A;
        return 0;
    }
};

struct EffectParameters : public ::testing::Test {
    // Creates the effect at count 1. TearDown releases it expecting deletion and no unbalanced
    // host references, so every test must call Make.
    Effect& Make()
    {
        effect = new Effect();
        effect->AddRef();
        return *effect;
    }
    void TearDown() override
    {
        EXPECT_EQ(effect->Release(), 0u);
        EXPECT_EQ(host.Unbalanced(), std::vector<std::string>{});
    }
    Host host;
    Object& unknown = host.NewUnknown();
    // The preview test reads slot 5 of this automation delegate, and the last test reads this
    // controller's packets.
    Object& automation = host.AttachRunTime(Kind::AutomationDelegate, 1, unknown);
    Object& controller = host.AttachRunTime(Kind::Controller, 3, unknown);
    Effect* effect = nullptr;
};

} // namespace

TEST_F(EffectParameters, TheShortNameIsTheLongestLineThatFits)
{
    Effect& e = Make();
    e.registers = [](AAX_CParameterRegistry& r) {
        AAX_IParameter* p = FloatParameter("gain", "Gain of the input stage");
        // Two short lines. The answer is the longest line within maxChars: 4 gives ABCD; 3 rules
        // out ABCD (four characters) and gives EF; 1 gives A; 0 gives nothing; 40 fits the full
        // 23-character long name.
        p->AddShortName(AAX_CString("ABCD\nEF\n"));
        r.AddParameter(p);
    };
    ASSERT_EQ(e.Initialize(unknown.Itf()->AsUnknown()), 0);
    struct Case { int32_t maxChars; const char* answer; };
    for (const Case& c : {Case{4, "ABCD"}, Case{3, "EF"}, Case{1, "A"}, Case{0, ""}, Case{40, "Gain of the input stage"}}) {
        AAX_CString out("unchanged");
        EXPECT_EQ(e.GetParameterShortName("gain", &out, c.maxChars), 0);
        EXPECT_STREQ(out.CStr(), c.answer) << c.maxChars;
    }
    AAX_CString out("x");
    // An unknown id still answers 0, and the string is emptied rather than left as it was.
    EXPECT_EQ(e.GetParameterShortName("other", &out, 4), 0);
    EXPECT_STREQ(out.CStr(), "");
}

TEST_F(EffectParameters, ThePreviewNotificationSetsThePreviewParameterOnly)
{
    Effect& e = Make();
    e.registers = [](AAX_CParameterRegistry& r) { r.AddParameter(BoolParameter("PreviewID")); };
    ASSERT_EQ(e.Initialize(unknown.Itf()->AsUnknown()), 0);
    const int32_t on = 1;
    // With a nonzero int, this notification sets PreviewID to 1.0 through automation slot 5. The
    // other notification id and the null payload below add no further call.
    EXPECT_EQ(e.HandleNotification(0x41535076, &on, sizeof on), 0);
    EXPECT_EQ(automation.CallsAt(5), (std::vector<Call>{{0, 5, {S("PreviewID"), D(1.0)}}}));
    EXPECT_EQ(e.HandleNotification(0x41424344, &on, sizeof on), 0);
    EXPECT_EQ(e.HandleNotification(0x41535076, nullptr, 4), 0);  // nothing to read: nothing done
    EXPECT_EQ(automation.CallsAt(5).size(), 1u);
}

TEST_F(EffectParameters, AStepCountBeyondInt32IsRefused)
{
    Effect& e = Make();
    e.registers = [](AAX_CParameterRegistry& r) {
        AAX_IParameter* p = FloatParameter("fine", "Fine");
        // 0x80000000 does not fit in int32_t, so the query fails and steps keeps its 5;
        // 0x7FFFFFFF, the largest that fits, comes back whole.
        p->SetStepCount(0x80000000u);
        r.AddParameter(p);
        AAX_IParameter* q = FloatParameter("coarse", "Coarse");
        q->SetStepCount(0x7FFFFFFFu);
        r.AddParameter(q);
    };
    ASSERT_EQ(e.Initialize(unknown.Itf()->AsUnknown()), 0);
    int32_t steps = 5;
    EXPECT_EQ(e.GetParameterStepCount("fine", &steps), -20033);
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(e.GetParameterStepCount("coarse", &steps), 0);
    EXPECT_EQ(steps, 0x7FFFFFFF);
}

TEST_F(EffectParameters, AFailingRegistrationStepIsPassedOnAndExcludesNothing)
{
    Effect& e = Make();
    e.hookResult = -20004;
    e.registers = [](AAX_CParameterRegistry& r) { r.AddParameter(BoolParameter("MasterBypassID")); };
    // Initialize returns the hook's -20004, yet the bypass registered before it stays in the
    // chunk: the size is above 8, and excluding the bypass afterwards shrinks it.
    EXPECT_EQ(e.Initialize(unknown.Itf()->AsUnknown()), -20004);
    // The bypass was not left out of the chunk: the chunk holds its entry.
    uint32_t withBypass = 0;
    EXPECT_EQ(e.GetChunkByteSize(0x656C636B, &withBypass), 0);
    EXPECT_GT(withBypass, 8u);
    e.ExcludeFromChunk("MasterBypassID");
    // A null id is passed as well; the comparison below only needs the bypass exclusion to reduce
    // the size.
    e.ExcludeFromChunk(nullptr);
    uint32_t without = 0;
    EXPECT_EQ(e.GetChunkByteSize(0x656C636B, &without), 0);
    EXPECT_LT(without, withBypass);
    // The wrappers made before the failure are released with the object.
}

TEST_F(EffectParameters, PacketsPostedAfterUninitializeFindNoController)
{
    Effect& e = Make();
    ASSERT_EQ(e.Initialize(unknown.Itf()->AsUnknown()), 0);
    ASSERT_EQ(e.Uninitialize(), 0);
    // The packet is still dirty and its handler fills it, but the controller it went to is gone.
    EXPECT_EQ(e.PostDirtyPackets(), -20004);
    EXPECT_TRUE(controller.Packets().empty());
}
