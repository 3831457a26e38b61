// Parameters: construction, names, steps, text, the typed probes, and the requests and reports that
// reach the host's automation delegate.
#include "AAX_CBinaryDisplayDelegate.h"
#include "AAX_CBinaryTaperDelegate.h"
#include "AAX_CLinearTaperDelegate.h"
#include "AAX_CNumberDisplayDelegate.h"
#include "AAX_CParameter.h"
#include "AAX_IParameterValue.h"
#include "RecordingAutomationDelegate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using aax2test::RecordingAutomationDelegate;
using Strings = std::vector<std::string>;

// A taper and display shared by every parameter built through floatParameter.
const AAX_CLinearTaperDelegate<float, 0> unitTaper(0.0f, 1.0f);
const AAX_CNumberDisplayDelegate<float, 3, 0> numberDisplay;

std::unique_ptr<AAX_CParameter<float>> floatParameter(const char* id = "stomp1_tone", float defaultValue = 0.25f,
                                                      const char* name = "Stomp Tone")
{
    return std::make_unique<AAX_CParameter<float>>(id, AAX_CString(name), defaultValue, unitTaper, numberDisplay, true);
}

std::unique_ptr<AAX_CParameter<bool>> bypassParameter()
{
    return std::make_unique<AAX_CParameter<bool>>("MasterBypassID", AAX_CString("Master Bypass"), false,
                                                  AAX_CBinaryTaperDelegate<bool>(),
                                                  AAX_CBinaryDisplayDelegate<bool>("bypass", "on"), true);
}

// The default 0.25 on a 0..1 taper gives normalized 0.25. The table also pins the defaults of 128
// steps, kind 1 and no orientation flags. A default of 1.5 is clamped to 1.0 as both the real
// value and the normalized default.
TEST(Parameter, NewFloatParameterTakesItsDefaultThroughTheTaper)
{
    auto p = floatParameter();
    float value = 0.0f;
    EXPECT_TRUE(p->ReadFloat(&value));
    EXPECT_EQ(value, 0.25f);
    EXPECT_EQ(p->GetNormalized(), 0.25);
    EXPECT_EQ(p->GetStepCount(), 128u);
    EXPECT_EQ(p->GetKind(), 1);
    EXPECT_EQ(p->GetOrientationFlags(), 0);
    EXPECT_TRUE(p->IsAutomatable());
    EXPECT_STREQ(p->Name().CStr(), "Stomp Tone");

    auto clamped = floatParameter("x", 1.5f);
    clamped->ReadFloat(&value);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(clamped->GetNormalizedDefault(), 1.0);
}

// A 40-character identifier is cut to 31 characters. The value copy and its clone keep both that
// cut identifier and the value 0.25.
TEST(Parameter, LongIdentifierKeepsItsFirst31Characters)
{
    const std::string id40 = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
    auto p = floatParameter(id40.c_str());
    EXPECT_EQ(std::string(p->Identifier()), id40.substr(0, 31));
    std::unique_ptr<AAX_IParameterValue> copy(p->CopyValue());
    EXPECT_EQ(std::string(copy->Identifier()), id40.substr(0, 31));
    std::unique_ptr<AAX_IParameterValue> copyOfCopy(copy->Clone());
    EXPECT_EQ(std::string(copyOfCopy->Identifier()), id40.substr(0, 31));
    float value = 0.0f;
    EXPECT_TRUE(copyOfCopy->ReadFloat(&value));
    EXPECT_EQ(value, 0.25f);
}

TEST(Parameter, StepCountKindAndOrientationAreStored)
{
    auto p = floatParameter();
    // A step count of 0 is not stored; the count stays 128.
    p->SetStepCount(0);
    EXPECT_EQ(p->GetStepCount(), 128u);
    p->SetStepCount(65);
    p->SetKind(0);
    EXPECT_EQ(p->GetStepCount(), 65u);
    EXPECT_EQ(p->GetKind(), 0);
    p->SetOrientationFlags(0x21);
    EXPECT_EQ(p->GetOrientationFlags(), 0x21);
}

// The full name is used when it fits or when the limit is negative. Otherwise the longest short
// name that fits is chosen, and "GInL" is returned even when nothing fits, as at 3 and 0.
TEST(Parameter, ShortNameIsTheLongestThatFits)
{
    auto p = floatParameter("id", 0.0f, "Global Input Level"); // 18 bytes
    p->AddShortName(AAX_CString("GInL"));
    p->AddShortName(AAX_CString("GlobalIn"));
    struct Case { int32_t maxChars; const char* name; };
    const Case cases[] = {{20, "Global Input Level"}, {18, "Global Input Level"}, {-1, "Global Input Level"},
                          {10, "GlobalIn"}, {8, "GlobalIn"}, {5, "GInL"}, {3, "GInL"}, {0, "GInL"}};
    for (const auto& c : cases)
        EXPECT_STREQ(p->ShortName(c.maxChars).CStr(), c.name) << c.maxChars;

    // "GILv" has the same length as "GInL", and the later one wins at 5. After ClearShortNames the
    // full name comes back even though its 18 bytes exceed 5.
    p->AddShortName(AAX_CString("GILv"));
    EXPECT_STREQ(p->ShortName(5).CStr(), "GILv");
    p->ClearShortNames();
    EXPECT_STREQ(p->ShortName(5).CStr(), "Global Input Level");
}

// The table agrees with rounding normalized × (steps - 1) to the nearest whole number, with halves
// going up. For example, 128 steps at 0.5 gives 63.5, which becomes 64, and a single step always
// gives index 0.
TEST(Parameter, StepIndexFollowsTheNormalizedValue)
{
    struct Case { uint32_t steps; double normalized; uint32_t index; };
    const Case cases[] = {{128, 0.5, 64}, {2, 0.49, 0}, {2, 0.5, 1}, {1, 0.9, 0}, {3, 1.0, 2}, {65, 0.0, 0}, {65, 1.0, 64}};
    for (const auto& c : cases) {
        auto p = floatParameter();
        p->SetStepCount(c.steps);
        p->SetNormalized(c.normalized);
        EXPECT_EQ(p->GetStepIndex(), c.index) << c.steps << " steps at " << c.normalized;
    }
    struct Set { uint32_t steps; uint32_t step; double normalized; };
    // Setting a step gives step / (steps - 1), with steps past the end clamped: step 5 of 3 gives
    // 1.0. With one step there is no spacing, so the default 0.25 stays.
    const Set sets[] = {{2, 1, 1.0}, {3, 5, 1.0}, {3, 1, 0.5}, {5, 0, 0.0}, {1, 1, 0.25}};
    for (const auto& c : sets) {
        auto p = floatParameter();
        p->SetStepCount(c.steps);
        p->SetStepIndex(c.step);
        EXPECT_EQ(p->GetNormalized(), c.normalized) << c.steps << " steps, step " << c.step;
    }
}

// GetValueText ignores its limit of 4 and returns the whole "0.500", while FormatNormalized cuts
// the same value to "0.50". A null output makes both GetValueText and ReadText return false.
TEST(Parameter, ValueTextIsWholeWhileFormatNormalizedLimits)
{
    auto p = floatParameter("id", 0.5f);
    AAX_CString text;
    EXPECT_TRUE(p->GetValueText(4, &text));
    EXPECT_STREQ(text.CStr(), "0.500");
    EXPECT_TRUE(p->FormatNormalized(0.5, 4, &text));
    EXPECT_STREQ(text.CStr(), "0.50");
    EXPECT_TRUE(p->FormatNormalized(0.125, &text));
    EXPECT_STREQ(text.CStr(), "0.125");
    EXPECT_FALSE(p->GetValueText(nullptr));

    AAX_CString read;
    EXPECT_TRUE(p->ReadText(&read));
    EXPECT_STREQ(read.CStr(), "0.500");
    EXPECT_FALSE(p->ReadText(nullptr));
}

// Parsing "5" on a 0..1 taper returns false but still writes the clamped 1.0. Unparseable text
// leaves the output untouched. SetValueFromText accepts "5" and clamps it, unlike ParseNormalized.
TEST(Parameter, ParsedTextOutsideTheRange)
{
    auto p = floatParameter("id", 0.5f);
    double normalized = -1.0;
    EXPECT_FALSE(p->ParseNormalized(AAX_CString("5"), &normalized));
    EXPECT_EQ(normalized, 1.0);
    normalized = -1.0;
    EXPECT_TRUE(p->ParseNormalized(AAX_CString("0.75"), &normalized));
    EXPECT_EQ(normalized, 0.75);
    normalized = -1.0;
    EXPECT_FALSE(p->ParseNormalized(AAX_CString("loud"), &normalized));
    EXPECT_EQ(normalized, -1.0);

    EXPECT_TRUE(p->SetValueFromText(AAX_CString("5")));
    EXPECT_EQ(p->GetNormalized(), 1.0);
    EXPECT_FALSE(p->SetValueFromText(AAX_CString("loud")));
    EXPECT_EQ(p->GetNormalized(), 1.0);
    EXPECT_TRUE(p->WriteText(AAX_CString("0.25")));
    EXPECT_EQ(p->GetNormalized(), 0.25);
}

TEST(Parameter, OnlyTheHeldTypeCanBeReadOrWritten)
{
    auto f = floatParameter("f", 0.5f);
    auto b = bypassParameter();
    bool boolValue = false;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    double doubleValue = 0.0;
    AAX_CString text;
    struct Probe { const char* name; bool onFloat; bool onBool; };
    // A braced list evaluates its elements left to right. The float write of 0.75 therefore
    // happens before the read further down.
    const std::vector<std::pair<Probe, std::pair<bool, bool>>> probes = {
        {{"ReadBool", false, true}, {f->ReadBool(&boolValue), b->ReadBool(&boolValue)}},
        {{"ReadInt32", false, false}, {f->ReadInt32(&intValue), b->ReadInt32(&intValue)}},
        {{"ReadFloat", true, false}, {f->ReadFloat(&floatValue), b->ReadFloat(&floatValue)}},
        {{"ReadDouble", false, false}, {f->ReadDouble(&doubleValue), b->ReadDouble(&doubleValue)}},
        {{"WriteBool", false, true}, {f->WriteBool(true), b->WriteBool(true)}},
        {{"WriteInt32", false, false}, {f->WriteInt32(1), b->WriteInt32(1)}},
        {{"WriteFloat", true, false}, {f->WriteFloat(0.75f), b->WriteFloat(0.0f)}},
        {{"WriteDouble", false, false}, {f->WriteDouble(0.0), b->WriteDouble(0.0)}},
    };
    for (const auto& [probe, answers] : probes) {
        EXPECT_EQ(answers.first, probe.onFloat) << probe.name;
        EXPECT_EQ(answers.second, probe.onBool) << probe.name;
    }
    f->ReadFloat(&floatValue);
    EXPECT_EQ(floatValue, 0.75f);
    b->ReadBool(&boolValue);
    EXPECT_TRUE(boolValue); // WriteBool(true) took, WriteFloat(0) did not
}

// Attaching registers the parameter. With a delegate attached, SetNormalized only sends touch,
// request and release, and the value stays 0.5 until the host applies it. ApplyNormalized changes
// the value and reports it once, but a repeat of the same value is not reported again. Replacing
// the taper or the display reports the current value.
TEST(Parameter, AttachedDelegateTurnsChangesIntoRequests)
{
    RecordingAutomationDelegate host;
    auto p = floatParameter("stomp1_tone", 0.5f);
    p->AttachAutomationDelegate(&host);
    p->SetNormalized(0.25);
    EXPECT_EQ(host.calls, (Strings{"register stomp1_tone", "touch stomp1_tone", "request stomp1_tone 0.25",
                                   "release stomp1_tone"}));
    EXPECT_EQ(p->GetNormalized(), 0.5);

    host.calls.clear();
    p->ApplyNormalized(0.25);
    EXPECT_EQ(p->GetNormalized(), 0.25);
    p->ApplyNormalized(0.25);
    EXPECT_EQ(host.calls, (Strings{"report stomp1_tone 0.25"}));

    host.calls.clear();
    p->ReplaceTaper(AAX_CLinearTaperDelegate<float, 0>(0.0f, 1.0f), false);
    EXPECT_EQ(host.calls, (Strings{"report stomp1_tone 0.25"}));

    host.calls.clear();
    p->ReplaceDisplay(AAX_CNumberDisplayDelegate<float, 3, 0>());
    EXPECT_EQ(host.calls, (Strings{"report stomp1_tone 0.25"}));

    host.calls.clear();
    p->Touch();
    p->ReleaseTouch();
    // The refused double write sends nothing, so only the touch and release appear.
    EXPECT_FALSE(p->WriteDouble(0.5));
    EXPECT_EQ(host.calls, (Strings{"touch stomp1_tone", "release stomp1_tone"}));
}

// A write of the wrong type sends nothing to the host. The accepted bool write is requested with
// normalized value 1.
TEST(Parameter, WriteFloatOnBoolParameterSendsNothing)
{
    RecordingAutomationDelegate host;
    auto b = bypassParameter();
    b->AttachAutomationDelegate(&host);
    host.calls.clear();
    EXPECT_FALSE(b->WriteFloat(1.0f));
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(b->WriteBool(true));
    EXPECT_EQ(host.calls, (Strings{"touch MasterBypassID", "request MasterBypassID 1", "release MasterBypassID"}));
}

// Attaching a new delegate unregisters the parameter from the old one, attaching null only
// unregisters, and destruction unregisters from the current delegate. That gives "second" two
// register and unregister pairs.
TEST(Parameter, DelegateIsSwappedAndLeftOnDestruction)
{
    RecordingAutomationDelegate first, second;
    {
        auto p = floatParameter("a");
        p->AttachAutomationDelegate(&first);
        p->AttachAutomationDelegate(&second);
        p->AttachAutomationDelegate(nullptr);
        p->AttachAutomationDelegate(&second);
    }
    EXPECT_EQ(first.calls, (Strings{"register a", "unregister a"}));
    EXPECT_EQ(second.calls, (Strings{"register a", "unregister a", "register a", "unregister a"}));
}

// Keeping the real value 0.5 on a 0..2 taper gives normalized 0.5 / 2 = 0.25. Keeping the
// normalized 0.5 gives real 1.0. A taper of another value type is ignored.
TEST(Parameter, ReplacedTaperKeepsRealOrNormalizedValue)
{
    auto keepReal = floatParameter("a", 0.5f);
    keepReal->ReplaceTaper(AAX_CLinearTaperDelegate<float, 0>(0.0f, 2.0f), true);
    float real = 0.0f;
    keepReal->ReadFloat(&real);
    EXPECT_EQ(real, 0.5f);
    EXPECT_EQ(keepReal->GetNormalized(), 0.25);

    auto keepNormalized = floatParameter("b", 0.5f);
    keepNormalized->ReplaceTaper(AAX_CLinearTaperDelegate<float, 0>(0.0f, 2.0f), false);
    keepNormalized->ReadFloat(&real);
    EXPECT_EQ(real, 1.0f);
    EXPECT_EQ(keepNormalized->GetNormalized(), 0.5);

    keepNormalized->ReplaceTaper(AAX_CBinaryTaperDelegate<bool>(), false); // another value type: ignored
    EXPECT_EQ(keepNormalized->GetNormalized(), 0.5);
}

// The default is clamped from 1.25 to 1.0 without touching the value or calling the host.
// ResetToDefault goes through a request, so the value changes only because onRequest applies it.
TEST(Parameter, DefaultIsSetWithoutChangingTheValue)
{
    RecordingAutomationDelegate host;
    auto p = floatParameter("a", 0.5f);
    p->AttachAutomationDelegate(&host);
    host.calls.clear();
    p->SetNormalizedDefault(1.25);
    EXPECT_EQ(p->GetNormalizedDefault(), 1.0);
    EXPECT_EQ(p->GetNormalized(), 0.5);
    EXPECT_TRUE(host.calls.empty());
    host.onRequest = [&](const char*, double v) { p->ApplyNormalized(v); };
    p->ResetToDefault();
    EXPECT_EQ(p->GetNormalized(), 1.0);
}

// With no short strings, 0.0 still gives the whole "bypass" at a limit of 2. After setting two
// steps, step 1 reads back as 1.
TEST(Parameter, MasterBypassFormatsItsTwoTexts)
{
    auto b = bypassParameter();
    AAX_CString text;
    EXPECT_TRUE(b->FormatNormalized(1.0, 2, &text));
    EXPECT_STREQ(text.CStr(), "on");
    EXPECT_TRUE(b->FormatNormalized(0.0, 2, &text));
    EXPECT_STREQ(text.CStr(), "bypass");
    double normalized = -1.0;
    EXPECT_TRUE(b->ParseNormalized(AAX_CString("on"), &normalized));
    EXPECT_EQ(normalized, 1.0);
    EXPECT_FALSE(b->ParseNormalized(AAX_CString("off"), &normalized));
    EXPECT_EQ(b->GetStepCount(), 128u);
    b->SetStepCount(2);
    b->SetStepIndex(1);
    EXPECT_EQ(b->GetStepIndex(), 1u);
}

} // namespace
