// The built deliverable driven as an AAX host drives it: its description, an instance's effect-parameters
// object through the host's fifty-operation table, chunks, packets, teardown, and the host's threads at once.
#include "AAX_CString.h"
#include "AAX_ChunkBlock.h"
#include "HostInterfacePtr.h"
#include "ModuleMessageThread.h"
#include "PluginHost.h"
#include "ThreadCosts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace simhost;

namespace {

// The tests expect this result when an identifier names no parameter, such as "nope" or
// "stomp1_gain", and when an index is outside 0 to 8. GetParameterFullName is the exception: it
// answers 0 with empty text for an unknown identifier.
constexpr int32_t kUnknown = -20001;
// These are the nine identifiers in the order Initialize registers them and GetParameterIDAtIndex
// reports them. Index 4 is stomp1_drive, which FindParameterIndex must answer, and the threads
// test picks from indexes 1 to 8 so it never touches the bypass.
const char* const kIds[] = {"MasterBypassID",  "global_in_level", "global_out_level", "stomp1_on",       "stomp1_drive",
                            "stomp1_tone",     "stomp1_level",    "ovrsampling_type", "stereo_proc"};

// Each test gets the deliverable started against a fresh simulated host. Instance appends to
// instanceHosts and effects in step, so HostOf(n) is the host of the n-th instance a test made.
class Plugin : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ASSERT in SetUp stops the test before its body, so no test runs against a module that
        // failed to start.
        ASSERT_EQ(module.Startup(host.Unknown()), 0);
        // The registration holds what the description handed over: the createEffect and createGUI
        // factories, the property maps and the processing callbacks the audio tests call.
        registration = Register(module, host);
    }
    void TearDown() override
    {
        // Only the references Instance took are released here. A test that releases its own
        // instance clears effects first, as the teardown test does, so no reference goes back
        // twice.
        for (EffectParameters* e : effects)
            if (e != nullptr)
                e->Release();
        // Shutdown comes after the releases, so CanUnloadNow, which answers the live-object count
        // in the tests below, can reach 0.
        module.Shutdown(nullptr);
        EXPECT_EQ(module.CanUnloadNow(nullptr), 0);
        // An empty list from the host means every reference the plug-in took on a host object was
        // returned.
        EXPECT_EQ(host.Unbalanced(), std::vector<std::string>{});
    }

    // A new instance, held with one reference the fixture releases, initialised on its own controller.
    EffectParameters& Instance(int32_t in = AAXHost::StemStereo, int32_t out = AAXHost::StemStereo)
    {
        // Each instance gets its own host at 44100 Hz with the given stem formats. The unique_ptr
        // keeps the reference HostOf returns valid while the vector grows.
        instanceHosts.push_back(std::make_unique<InstanceHost>(host, 44100.0, in, out));
        // The factory's object is driven through EffectParameters, the test's view of the
        // operation table.
        auto* effect = reinterpret_cast<EffectParameters*>(registration.createEffect());
        // This is the fixture's own reference, matched by the Release in TearDown.
        effect->AddRef();
        effects.push_back(effect);
        // Initialize is where the nine parameters are registered with this instance's automation.
        // EXPECT is used because ASSERT cannot return from a function that returns a reference.
        EXPECT_EQ(effect->Initialize(instanceHosts.back()->Unknown()), 0);
        return *effect;
    }
    // at() throws for an instance number that was never made rather than reading past the vector.
    InstanceHost& HostOf(size_t instance) { return *instanceHosts.at(instance); }
    // Requests the plug-in sends are applied back at once, as a host in write mode does.
    void ApplyRequestsBack(EffectParameters& effect)
    {
        // The lambda captures this instance by reference, and it stays in force until
        // onRequestValue is reset. The chunk test resets it before making the next instance, so
        // requests never reach an instance from an earlier round.
        host.onRequestValue = [&effect](const std::string& id, double value) {
            effect.ApplyParameterNormalized(id.c_str(), value);
        };
    }

    // Starting at -1, outside the normalised range, makes a call that fails without writing show
    // as -1 rather than as a plausible value.
    static double Normalized(EffectParameters& effect, const char* id)
    {
        double value = -1.0;
        EXPECT_EQ(effect.GetParameterNormalized(id, &value), 0) << id;
        return value;
    }
    static std::string Text(EffectParameters& effect, const char* id)
    {
        AAX_CString text;
        // The current value is formatted within 31 characters. For stomp1_drive, 0.5 gives "32"
        // and 0.75 gives "48".
        EXPECT_EQ(effect.FormatParameterNormalized(id, Normalized(effect, id), &text, 31), 0) << id;
        return text.CStr();
    }

    Host host;
    // BH_AAX_DELIVERABLE is a macro naming what LoadedModule loads. Members are built in
    // declaration order and destroyed in reverse, so the module is unloaded before the host it was
    // started against goes away.
    LoadedModule module{BH_AAX_DELIVERABLE};
    Registration registration;
    // instanceHosts and effects gain one entry each per Instance call, so index n in both belongs
    // to the same instance.
    std::vector<std::unique_ptr<InstanceHost>> instanceHosts;
    std::vector<EffectParameters*> effects;
};

// A chunk record as the host makes it: head and data, sized from GetChunkByteSize.
struct Record {
    explicit Record(uint32_t size, uint32_t id = 0) : bytes(AAX_ChunkBlockHeadSize + size)
    {
        // size counts the data only; the vector itself is AAX_ChunkBlockHeadSize larger.
        block()->size = int32_t(size);
        // The identifier is 0 unless given; the compare case in the table test sets it afterwards
        // instead.
        block()->identifier = id;
    }
    AAX_ChunkBlock* block() { return reinterpret_cast<AAX_ChunkBlock*>(bytes.data()); }
    std::vector<uint8_t> bytes;
};

// This follows the host's two-step save: ask the byte size for the id, allocate a record that
// large, then let the plug-in fill it. The checks confirm the plug-in kept the identifier and the
// size it announced.
Record WriteChunk(EffectParameters& effect, uint32_t id)
{
    uint32_t size = 0;
    EXPECT_EQ(effect.GetChunkByteSize(id, &size), 0);
    Record record(size, id);
    EXPECT_EQ(effect.WriteChunk(id, record.block()), 0);
    EXPECT_EQ(record.block()->identifier, id);
    EXPECT_EQ(uint32_t(record.block()->size), size);
    return record;
}

// These are the two chunk identifiers the instance lists, at chunk indexes 0 and 1 in this order.
constexpr uint32_t kElck = 0x656C636B, kJuce = 0x6A756365;

} // namespace

TEST_F(Plugin, DescribesTheIdentityAndThreeComponents)
{
    // The simulated host recorded the description during Startup. at(0) takes the first object of
    // each kind and throws if none was made.
    Object& collection = *host.Created(Kind::Collection).at(0);
    Object& effect = *host.Created(Kind::EffectDescriptor).at(0);
    // The escaped bytes must reach the host unchanged in both the collection's and the effect's
    // calls.
    const std::string description = "Simulation of the Quill Storm\xC2\xAE overdrive stomp box";
    // The order matters: the effect descriptor and its identifier go first, then the names, then
    // the version as one integer.
    EXPECT_EQ(collection.Operations(), (std::vector<Call>{{0, 7, {S("com.halvorn.QZT1"), P(effect.Itf())}},
                                                          {0, 8, {S("Halvorn")}},
                                                          {0, 9, {S(description.c_str())}},
                                                          {0, 9, {S("Brine Hammer 1.2")}},
                                                          {0, 10, {I(0x10200)}}}));
    // Operation 4 on the effect descriptor is called twice, with the product name first and the
    // description second.
    EXPECT_EQ(effect.CallsAt(4), (std::vector<Call>{{0, 4, {S("Brine Hammer 1.2")}}, {0, 4, {S(description.c_str())}}}));
    EXPECT_EQ(effect.CallsAt(5), (std::vector<Call>{{0, 5, {I(64)}}}));
    // Operation 7 is also called twice, told apart by its second argument, 0 and then 1.
    ASSERT_EQ(effect.CallsAt(7).size(), 2u);
    EXPECT_EQ(effect.CallsAt(7)[0].args[1], I(0));
    EXPECT_EQ(effect.CallsAt(7)[1].args[1], I(1));

    const auto components = host.Created(Kind::ComponentDescriptor);
    ASSERT_EQ(components.size(), 3u);
    ASSERT_EQ(registration.propertyMaps.size(), 3u);
    // Operation 3 adds a component to the effect, once per component and in creation order; the
    // loop checks each call by pointer.
    EXPECT_EQ(effect.CallsAt(3).size(), 3u);
    struct Expected { int32_t in, out, native, audioSuite; };
    const Expected expected[] = {{0x10001, 0x10001, 0x6A636262, 0x6A796262},   // mono: 'jcbb', 'jybb'
                                 {0x10001, 0x20002, 0x6A636263, 0x6A796263},   // mono to stereo: 'jcbc', 'jybc'
                                 {0x20002, 0x20002, 0x6A636363, 0x6A796363}};  // stereo: 'jccc', 'jycc'
    for (size_t c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(effect.CallsAt(3)[c].args[0], P(components[c]->Itf()));
        const Object& component = *components[c];
        EXPECT_EQ(component.CallsAt(5), (std::vector<Call>{{0, 5, {I(0)}}}));
        EXPECT_EQ(component.CallsAt(6), (std::vector<Call>{{0, 6, {I(1)}}}));
        EXPECT_EQ(component.CallsAt(7), (std::vector<Call>{{0, 7, {I(2)}}}));
        // Every component gets the same calls for operations 5, 6, 7 and 11; only the property
        // maps below differ.
        EXPECT_EQ(component.CallsAt(11), (std::vector<Call>{{0, 11, {I(3), I(4), I(1)}}}));
        // The instance pointer, the prepared flag, and the meter field of a pedal without meters.
        EXPECT_EQ(component.CallsAt(13), (std::vector<Call>{{0, 13, {I(4), I(8), I(0)}},
                                                            {0, 13, {I(5), I(4), I(0)}},
                                                            {0, 13, {I(6), I(8), I(0)}}}));
        EXPECT_TRUE(component.CallsAt(10).empty());  // no side chain
        EXPECT_TRUE(component.CallsAt(18).empty());  // no meters
        // Each component's map receives eight operation-4 calls in exactly this order. The in and
        // out formats and the two type identifiers come from expected for that component; the
        // other four properties are the same for all three.
        const std::vector<Call> properties = registration.propertyMaps[c]->CallsAt(4);
        const std::vector<Call> wanted = {
            {0, 4, {I(10), I(0x486C766E)}}, {0, 4, {I(11), I(0x515A5431)}}, {0, 4, {I(22), I(1)}},
            {0, 4, {I(20), I(expected[c].in)}}, {0, 4, {I(21), I(expected[c].out)}},
            {0, 4, {I(12), I(expected[c].native)}}, {0, 4, {I(13), I(expected[c].audioSuite)}}, {0, 4, {I(23), I(1)}}};
        EXPECT_EQ(properties, wanted);
    }
}

TEST_F(Plugin, InitializeRegistersNineParametersBypassFirst)
{
    EffectParameters& effect = Instance();
    // A single live instance keeps the module loaded, so CanUnloadNow answers 1.
    EXPECT_EQ(module.CanUnloadNow(nullptr), 1);
    // Operation 3 on the instance's automation is the registration, once per parameter, with the
    // identifier as its first argument.
    std::vector<Call> registered = HostOf(0).automation.CallsAt(3);
    ASSERT_EQ(registered.size(), 9u);
    int32_t count = 0;
    EXPECT_EQ(effect.GetParameterCount(&count), 0);
    EXPECT_EQ(count, 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(registered[size_t(i)].args[0], S(kIds[i]));
        AAX_CString id;
        EXPECT_EQ(effect.GetParameterIDAtIndex(i, &id), 0);
        EXPECT_STREQ(id.CStr(), kIds[i]);
    }
}

// Every operation of the host's table, called on an initialised instance, answers as the effect-parameters
// object must: rows by the operation's order (1 to 3, QueryInterface, AddRef and Release, are covered by the
// module tests; 4 and 5 by the lifecycle tests).
TEST_F(Plugin, EverySlotOfTheTableAnswers)
{
    EffectParameters& e = Instance();
    // Each case names the slot it exercises, the call, the result expected, and the expected
    // output as text; an empty answer checks the result only.
    struct Case {
        int slot;  // the operation's order
        std::function<int32_t(EffectParameters&)> call;
        int32_t result;
        std::string answer;  // what the call wrote, as text
    };
    // The outputs start at values the plug-in would not write: -7, 7, false and null. A case that
    // must show whether a failing call writes sets its own sentinel first. For example, "nope"
    // with i = 3 must still read 3, while GetChunkIDAt(2) with u = 7 must clear it to 0.
    AAX_CString s;
    double d = -7.0;
    int32_t i = -7;
    bool b = false;
    uint32_t u = 7;
    AAX_IParameter* found = nullptr;
    const auto text = [&] { return std::string(s.CStr()); };
    const auto num = [](double v) { return std::to_string(v); };
    // The same two words pass through the notification and then ClearFieldData, which must turn
    // {5, 5} into "0 0".
    int32_t data[2] = {5, 5};
    // The cases run in order on one instance and share the outputs. For example, found is not
    // reset between cases, so FindParameter("nope") must write null over the pointer the case
    // before it set.
    const std::vector<Case> cases = {
        {6, [&](auto& x) { return x.HandleNotification(0x41535076, data, 4); }, 0, ""},
        {7, [&](auto& x) { return x.GetParameterCount(&i); }, 0, "9"},
        {8, [&](auto& x) { return x.GetMasterBypassParameterID(&s); }, 0, "MasterBypassID"},
        {9, [&](auto& x) { return x.IsParameterAutomatable("stomp1_drive", &b); }, 0, "1"},
        {9, [&](auto& x) { b = true; return x.IsParameterAutomatable("nope", &b); }, kUnknown, "0"},
        {10, [&](auto& x) { return x.GetParameterStepCount("MasterBypassID", &i); }, 0, "2"},
        {10, [&](auto& x) { return x.GetParameterStepCount("stomp1_drive", &i); }, 0, "65"},
        {10, [&](auto& x) { i = 3; return x.GetParameterStepCount("nope", &i); }, kUnknown, "3"},
        {11, [&](auto& x) { return x.GetParameterFullName("stomp1_drive", &s); }, 0, "Stomp Drive"},
        {11, [&](auto& x) { return x.GetParameterFullName("MasterBypassID", &s); }, 0, "Master Bypass"},
        {11, [&](auto& x) { s = "x"; return x.GetParameterFullName("nope", &s); }, 0, ""},
        {12, [&](auto& x) { return x.GetParameterShortName("stomp1_drive", &s, 4); }, 0, "Stom"},
        {12, [&](auto& x) { return x.GetParameterShortName("stomp1_drive", nullptr, 4); }, -20002, ""},
        {13, [&](auto& x) { return x.GetParameterDefaultNormalized("stomp1_tone", &d); }, 0, "0.5"},
        {14, [&](auto& x) { return x.SetParameterDefaultNormalized("nope", 0.5); }, kUnknown, ""},
        {15, [&](auto& x) { return x.GetParameterKind("MasterBypassID", &i); }, 0, "0"},
        {15, [&](auto& x) { return x.GetParameterKind("stomp1_drive", &i); }, 0, "1"},
        {16, [&](auto& x) { return x.GetParameterOrientationFlags("stomp1_drive", &i); }, 0, "0"},
        {17, [&](auto& x) { return x.FindParameter("stomp1_drive", &found); }, 0, "found"},
        {17, [&](auto& x) { return x.FindParameter("nope", &found); }, kUnknown, "null"},
        {18, [&](auto& x) { return x.FindParameterIndex("stomp1_drive", &i); }, 0, "4"},
        {18, [&](auto& x) { return x.FindParameterIndex("nope", &i); }, kUnknown, "-1"},
        {19, [&](auto& x) { return x.GetParameterIDAtIndex(8, &s); }, 0, "stereo_proc"},
        {19, [&](auto& x) { return x.GetParameterIDAtIndex(9, &s); }, kUnknown, ""},
        {19, [&](auto& x) { return x.GetParameterIDAtIndex(-1, &s); }, kUnknown, ""},
        {20, [&](auto& x) { i = 5; return x.QueryParameterValueInfo("stomp1_drive", 0, &i); }, -20009, "0"},
        {21, [&](auto& x) { return x.ParseParameterText("stomp1_drive", &d, AAX_CString("16")); }, 0, "0.25"},
        {21, [&](auto& x) { return x.ParseParameterText("nope", &d, AAX_CString("16")); }, kUnknown, ""},
        {22, [&](auto& x) { return x.FormatParameterNormalized("stomp1_drive", 0.75, &s, 8); }, 0, "48"},
        {22, [&](auto& x) { return x.FormatParameterNormalized("stereo_proc", 1.0, &s, 8); }, 0, "Stereo"},
        {22, [&](auto& x) { return x.FormatParameterNormalized("MasterBypassID", 1.0, &s, 8); }, 0, "on"},
        {23, [&](auto& x) { return x.GetParameterValueText("MasterBypassID", &s, 8); }, 0, "bypass"},
        {24, [&](auto& x) { return x.GetParameterNormalized("stomp1_level", &d); }, 0, "1"},
        {24, [&](auto& x) { d = 3; return x.GetParameterNormalized("nope", &d); }, kUnknown, "3"},
        {25, [&](auto& x) { return x.RequestParameterNormalized("nope", 0.5); }, kUnknown, ""},
        {26, [&](auto& x) { return x.RequestParameterNormalizedDelta("nope", 0.5); }, kUnknown, ""},
        {27, [&](auto& x) { return x.BeginParameterTouch("nope"); }, kUnknown, ""},
        {28, [&](auto& x) { return x.EndParameterTouch("nope"); }, kUnknown, ""},
        {29, [&](auto& x) { return x.Unnamed29(1); }, 0, ""},
        {30, [&](auto& x) { return x.ApplyParameterNormalized("nope", 0.5); }, kUnknown, ""},
        {31, [&](auto& x) { return x.ApplyParameterNormalizedDelta("nope", 0.5); }, kUnknown, ""},
        {32, [&](auto& x) { return x.PostDirtyPackets(); }, 0, ""},
        {33, [&](auto& x) { return x.ClearFieldData(0, data, sizeof data); }, 0, "0 0"},
        {34, [&](auto& x) { return x.GetChunkCount(&i); }, 0, "2"},
        {35, [&](auto& x) { return x.GetChunkIDAt(0, &u); }, 0, std::to_string(kElck)},
        {35, [&](auto& x) { return x.GetChunkIDAt(1, &u); }, 0, std::to_string(kJuce)},
        {35, [&](auto& x) { u = 7; return x.GetChunkIDAt(2, &u); }, -20006, "0"},
        {36, [&](auto& x) { return x.GetChunkByteSize(0x41424344, &u); }, -20007, "0"},
        {37, [&](auto& x) { return x.WriteChunk(0x41424344, nullptr); }, -20007, ""},
        {38, [&](auto& x) { return x.ReadChunk(0x41424344, nullptr); }, -20007, ""},
        {39, [&](auto& x) { Record other(4); other.block()->identifier = 0x41424344; b = false;
                            // A record whose identifier the plug-in does not list still compares
                            // as equal with result 0.
                            return x.CompareChunkWithCurrent(other.block(), &b); }, 0, "1"},
        {40, [&](auto& x) { return x.GetChangeCount(&i); }, 0, "0"},
        {41, [&](auto& x) { return x.Unnamed41(1); }, 0, ""},
        {42, [&](auto& x) { return x.Unnamed42(1); }, -20009, ""},
        {43, [&](auto& x) { i = 9; return x.Unnamed43(1, 2, 3, &i); }, 0, "0"},
        {44, [&](auto& x) { return x.Unnamed44(1); }, 0, ""},
        {45, [&](auto& x) { return x.Unnamed45(1); }, 0, ""},
        {46, [&](auto& x) { return x.Unnamed46(1); }, -20009, ""},
        {47, [&](auto& x) { return x.Unnamed47(1); }, 0, ""},
        {48, [&](auto& x) { return x.Unnamed48(1); }, 0, ""},
        {49, [&](auto& x) { return x.Unnamed49(1); }, -20009, ""},
        {50, [&](auto& x) { return x.Unnamed50(1); }, -20009, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("order " + std::to_string(c.slot) + " answering " + c.answer);
        // s is emptied before each call so a text answer can only come from that call. The numeric
        // outputs are not reset, which is why cases that need a fresh sentinel set it inside their
        // lambda.
        s = "";
        EXPECT_EQ(c.call(e), c.result);
        if (c.answer.empty())
            continue;
        // The slot picks the output variable: found for the find cases, the data words for 33, u
        // for 35 and 36, b for the flags, d for the doubles, i for the integers, and s otherwise.
        // Doubles pass within 1e-6 so std::to_string formatting cannot fail them: d = 0.25 matches
        // "0.25" through stod.
        const std::string got =
            c.answer == "found" || c.answer == "null" ? std::string(found != nullptr ? "found" : "null")
            : c.slot == 33 ? std::to_string(data[0]) + " " + std::to_string(data[1])
            : c.slot == 35 || c.slot == 36 ? std::to_string(u)
            : c.slot == 9 || c.slot == 39 ? std::to_string(int(b))
            : c.slot == 13 || c.slot == 21 || c.slot == 24 ? (std::abs(d - std::stod(c.answer)) < 1e-6 ? c.answer : num(d))
            : c.slot == 7 || c.slot == 10 || c.slot == 34 || c.slot == 15 || c.slot == 16 || c.slot == 18 || c.slot == 20
                    || c.slot == 40 || c.slot == 43
                ? std::to_string(i)
                : text();
        EXPECT_EQ(got, c.answer);
    }
    // Nothing the table was asked changed a value: no value reached the host's automation.
    EXPECT_TRUE(HostOf(0).automation.CallsAt(5).empty());
    EXPECT_TRUE(HostOf(0).automation.CallsAt(6).empty());
}

TEST_F(Plugin, AHostValueReachesTheProcessorAndCounts)
{
    EffectParameters& effect = Instance();
    EXPECT_EQ(effect.ApplyParameterNormalized("stomp1_drive", 0.5), 0);
    // Applying a host value reports it back once through operation 6, with the identifier and the
    // value.
    EXPECT_EQ(HostOf(0).automation.CallsAt(6), (std::vector<Call>{{0, 6, {S("stomp1_drive"), D(0.5)}}}));
    int32_t changes = -1;
    EXPECT_EQ(effect.GetChangeCount(&changes), 0);
    EXPECT_EQ(changes, 1);
    // Half of stomp1_drive's range formats as 32.
    EXPECT_EQ(Text(effect, "stomp1_drive"), "32");
    // The same value again still counts; an unknown identifier neither counts nor reports.
    EXPECT_EQ(effect.ApplyParameterNormalized("stomp1_drive", 0.5), 0);
    EXPECT_EQ(effect.ApplyParameterNormalized("stomp1_gain", 0.5), kUnknown);
    EXPECT_EQ(effect.GetChangeCount(&changes), 0);
    EXPECT_EQ(changes, 2);
    // The repeated 0.5 counted, but it was not reported again, so operation 6 still holds one
    // call.
    EXPECT_EQ(HostOf(0).automation.CallsAt(6).size(), 1u);

    // Deltas are limited to the normalised range and go to the host as requests.
    effect.ApplyParameterNormalized("stomp1_tone", 0.75);
    // 0.75 + 0.5 is 1.25, limited to 1.0. Further down, 0.2 - 0.5 is -0.3, limited to 0.0. Both go
    // out as requests through operation 5.
    EXPECT_EQ(effect.RequestParameterNormalizedDelta("stomp1_tone", 0.5), 0);
    effect.ApplyParameterNormalized("stomp1_level", 0.2);
    EXPECT_EQ(effect.RequestParameterNormalizedDelta("stomp1_level", -0.5), 0);
    const auto requests = HostOf(0).automation.CallsAt(5);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].args, (std::vector<Arg>{S("stomp1_tone"), D(1.0)}));
    EXPECT_EQ(requests[1].args, (std::vector<Arg>{S("stomp1_level"), D(0.0)}));
    // Requests take effect only once applied.
    EXPECT_EQ(Normalized(effect, "stomp1_tone"), 0.75);
}

TEST_F(Plugin, AValueThatIsNotANumberChangesNothing)
{
    EffectParameters& effect = Instance();
    ASSERT_EQ(effect.ApplyParameterNormalized("stomp1_drive", 0.5), 0);
    // Apply and Request answer 0 for NaN and both infinities, yet the value stays at 0.5.
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        EXPECT_EQ(effect.ApplyParameterNormalized("stomp1_drive", bad), 0);
        EXPECT_EQ(effect.RequestParameterNormalized("stomp1_drive", bad), 0);
    }
    // An infinite delta is limited to the range like any other; one that is not a number is ignored.
    EXPECT_EQ(effect.ApplyParameterNormalizedDelta("stomp1_drive", std::nan("")), 0);
    EXPECT_EQ(Normalized(effect, "stomp1_drive"), 0.5);
    EXPECT_EQ(Text(effect, "stomp1_drive"), "32");
    int32_t changes = -1;
    EXPECT_EQ(effect.GetChangeCount(&changes), 0);
    // Only the first apply counted. None of the rejected calls was counted, requested or reported,
    // so operation 5 stays empty and operation 6 holds one call.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(HostOf(0).automation.CallsAt(5).size(), 0u);
    EXPECT_EQ(HostOf(0).automation.CallsAt(6).size(), 1u);
}

TEST_F(Plugin, ParsedTextsMustReadAsFiniteNumbersAndClampToTheRange)
{
    EffectParameters& effect = Instance();
    const char* const numbers[] = {"global_in_level", "global_out_level", "stomp1_drive",
                                   "stomp1_tone",     "stomp1_level",     "ovrsampling_type"};
    for (const char* id : numbers) {
        // Each of these texts, including the empty one and one that overflows to infinity, must
        // fail with -20002 and leave out at -7.
        for (const char* text : {"nan", "-nan", "inf", "", "abc", "-inf", "1e999"}) {
            double out = -7.0;
            EXPECT_EQ(effect.ParseParameterText(id, &out, AAX_CString(text)), -20002) << id << " '" << text << "'";
            EXPECT_EQ(out, -7.0) << id << " '" << text << "'";
        }
        // Past either end of the range: the end.
        for (const auto& [text, normalised] : {std::pair{"1e9", 1.0}, std::pair{"-5", 0.0}}) {
            double out = -7.0;
            EXPECT_EQ(effect.ParseParameterText(id, &out, AAX_CString(text)), 0) << id << " " << text;
            EXPECT_EQ(out, normalised) << id << " " << text;
        }
    }
    struct Case {
        const char* id;
        const char* text;
        double normalised;
    };
    // The switches read their own words: anything but "Off" or "Mono" means on.
    for (const Case c : {Case{"global_in_level", " 6.5 ", 0.65}, Case{"stomp1_tone", "+16", 0.25},
                         Case{"stomp1_on", "Off", 0.0}, Case{"stomp1_on", "nan", 1.0},
                         Case{"stereo_proc", "Mono", 0.0}, Case{"stereo_proc", "abc", 1.0}}) {
        double out = -7.0;
        EXPECT_EQ(effect.ParseParameterText(c.id, &out, AAX_CString(c.text)), 0) << c.id << " " << c.text;
        EXPECT_NEAR(out, c.normalised, 1e-7) << c.id << " " << c.text;
    }
}

TEST_F(Plugin, ChunksCarryEveryValueToASecondInstance)
{
    EffectParameters& a = Instance();
    // Drive, tone and level are given in steps of 1/64.
    const std::pair<const char*, double> values[] = {{"global_in_level", 0.65}, {"global_out_level", 0.4},
                                                     {"stomp1_on", 0.0},        {"stomp1_drive", 40.0 / 64},
                                                     {"stomp1_tone", 10.0 / 64}, {"stomp1_level", 20.0 / 64},
                                                     {"ovrsampling_type", 1.0},  {"stereo_proc", 1.0}};
    for (const auto& [id, v] : values)
        ASSERT_EQ(a.ApplyParameterNormalized(id, v), 0);
    // Both chunks are written from the same state. elck is the controls state, and it alone
    // carries the name checked below.
    Record elck = WriteChunk(a, kElck);
    Record state = WriteChunk(a, kJuce);
    EXPECT_EQ(std::string(elck.block()->name), "Complete Controls State");

    // A fresh b is made each round, so each read starts from defaults. elck stays the comparison
    // reference even when the other chunk is read.
    for (uint32_t chunk : {kElck, kJuce}) {
        SCOPED_TRACE(chunk);
        EffectParameters& b = Instance();
        ApplyRequestsBack(b);
        bool equal = true;
        EXPECT_EQ(b.CompareChunkWithCurrent(elck.block(), &equal), 0);
        // A fresh instance compares unequal with a's controls before the read, and equal after it
        // for either chunk.
        EXPECT_FALSE(equal);
        EXPECT_EQ(b.ReadChunk(chunk, (chunk == kElck ? elck : state).block()), 0);
        for (const auto& [id, v] : values)
            EXPECT_NEAR(Normalized(b, id), v, 1e-6) << id;
        EXPECT_EQ(b.CompareChunkWithCurrent(elck.block(), &equal), 0);
        EXPECT_TRUE(equal);
        // This is reset because the lambda captures this round's b; the next round's requests must
        // reach its own instance.
        host.onRequestValue = nullptr;
    }
    // The bypass stays out of the controls state.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(AAX_ChunkData(elck.block())), elck.bytes.size() - 56)
                  .find("MasterBypassID"),
              std::string::npos);
}

TEST_F(Plugin, MalformedChunksRestoreNothingAndAnswerAnError)
{
    EffectParameters& a = Instance();
    // Drive at 1.0 makes a restore visible, since b's drive still reads 0.0 at the end only if
    // nothing was restored.
    a.ApplyParameterNormalized("stomp1_drive", 1.0);
    Record elck = WriteChunk(a, kElck);
    Record state = WriteChunk(a, kJuce);
    EffectParameters& b = Instance();
    ApplyRequestsBack(b);

    // Each malformed record keeps the first four bytes its constructor wrote and takes the rest
    // from a real chunk. This one's data is three bytes shorter than written.
    Record truncated(uint32_t(elck.block()->size - 3));
    std::memcpy(truncated.bytes.data() + 4, elck.bytes.data() + 4, truncated.bytes.size() - 4);
    EXPECT_NE(b.ReadChunk(kElck, truncated.block()), 0);
    // This record keeps the real head, but its data is overwritten with 'x' bytes of the same
    // length.
    Record garbage(uint32_t(state.block()->size));
    std::memcpy(garbage.bytes.data() + 4, state.bytes.data() + 4, 52);
    std::memset(AAX_ChunkData(garbage.block()), 'x', size_t(garbage.block()->size));
    EXPECT_NE(b.ReadChunk(kJuce, garbage.block()), 0);
    // This one is a real head followed by only eight bytes of data.
    Record cut(8);
    std::memcpy(cut.bytes.data() + 4, state.bytes.data() + 4, 60);
    EXPECT_NE(b.ReadChunk(kJuce, cut.block()), 0);
    // A null record answers this specific code rather than just any failure.
    EXPECT_EQ(b.ReadChunk(kJuce, nullptr), -20004);
    EXPECT_EQ(Normalized(b, "stomp1_drive"), 0.0);
    // No failed read sent a request to b's host, so nothing was half-restored before the error.
    EXPECT_TRUE(HostOf(1).automation.CallsAt(5).empty());
}

TEST_F(Plugin, PostDirtyPacketsSendsTheBypassWhenItChanged)
{
    EffectParameters& effect = Instance();
    const std::vector<uint8_t> off = {0, 0, 0, 0}, on = {1, 0, 0, 0};
    // The first post sends the bypass packet even though nothing changed; the second sends
    // nothing.
    EXPECT_EQ(effect.PostDirtyPackets(), 0);
    EXPECT_EQ(effect.PostDirtyPackets(), 0);
    // A packet is recorded as an identifier and four bytes, and the bypass state sits in the first
    // byte.
    EXPECT_EQ(HostOf(0).controller.Packets(), (std::vector<Object::Packet>{{3, off}}));
    effect.ApplyParameterNormalized("stomp1_drive", 0.3);  // bound to no packet
    EXPECT_EQ(effect.PostDirtyPackets(), 0);
    EXPECT_EQ(HostOf(0).controller.Packets().size(), 1u);
    effect.ApplyParameterNormalized("MasterBypassID", 1.0);
    EXPECT_EQ(effect.PostDirtyPackets(), 0);
    // Only a bypass change adds a packet; the drive change before it added none.
    EXPECT_EQ(HostOf(0).controller.Packets(), (std::vector<Object::Packet>{{3, off}, {3, on}}));
}

TEST_F(Plugin, TeardownLeavesNoReferenceAndNoLiveObject)
{
    EffectParameters& effect = Instance();
    // The editor object is made and held too, so two objects are live before teardown.
    IACFUnknown* gui = registration.createGUI();
    gui->AddRef();
    EXPECT_EQ(module.CanUnloadNow(nullptr), 2);
    // Uninitialize must unregister all nine controls through operation 4 and return every
    // reference it took on the controller, transport and automation.
    EXPECT_EQ(effect.Uninitialize(), 0);
    EXPECT_EQ(HostOf(0).automation.CallsAt(4).size(), 9u);  // every control unregistered
    for (Object* held : {&HostOf(0).controller, &HostOf(0).transport, &HostOf(0).automation})
        EXPECT_EQ(held->TotalReferences(), 0) << KindName(held->kind());
    // Release answers the remaining count, so 0 means this was the last reference.
    EXPECT_EQ(gui->Release(), 0u);
    EXPECT_EQ(effect.Release(), 0u);
    // effects is cleared so TearDown does not release the instance a second time.
    effects.clear();
    EXPECT_EQ(module.CanUnloadNow(nullptr), 0);
}

TEST_F(Plugin, CallsAfterUninitializeAreSafe)
{
    EffectParameters& effect = Instance();
    EXPECT_EQ(effect.Uninitialize(), 0);
    // After Uninitialize, a post still answers 0 but sends nothing, the parameters are unknown,
    // and a second Uninitialize answers 0.
    EXPECT_EQ(effect.PostDirtyPackets(), 0);
    EXPECT_EQ(effect.ApplyParameterNormalized("stomp1_drive", 0.5), kUnknown);
    double d = 0;
    EXPECT_EQ(effect.GetParameterNormalized("MasterBypassID", &d), kUnknown);
    EXPECT_EQ(effect.Uninitialize(), 0);
    EXPECT_TRUE(HostOf(0).controller.Packets().empty());
}

TEST_F(Plugin, ARepeatedInitializeOrNoUninitializeLeavesNoReference)
{
    EffectParameters& effect = Instance();
    // A second Initialize on the same host still yields nine parameters, not eighteen.
    EXPECT_EQ(effect.Initialize(HostOf(0).Unknown()), 0);
    int32_t count = 0;
    effect.GetParameterCount(&count);
    EXPECT_EQ(count, 9);
    EXPECT_EQ(HostOf(0).controller.TotalReferences(), 3);  // one wrapper's three interfaces
    // Released without Uninitialize: the fixture's TearDown finds every host reference returned.
}

TEST_F(Plugin, TheMeterFieldHoldsNoMeterValues)
{
    EffectParameters& effect = Instance();
    // The context has 2 inputs, 2 outputs and 64 samples. Its meters field starts null and must
    // stay null through a run of callback 2, the processing entry both audio tests use.
    ContextBlock block(effect, 2, 2, 64);
    EXPECT_EQ(block.meters, nullptr);
    block.Run(registration.callbacks.at(2));
    EXPECT_EQ(block.meters, nullptr);
    // The run leaves prepared at 1, the field the description declared for each component.
    EXPECT_EQ(block.prepared, 1);
}

TEST_F(Plugin, TheHostsAutomationAndAudioThreadsRunAtOnce)
{
    EffectParameters& effect = Instance();
    ContextBlock block(effect, 2, 2, 256);
    // Both channels get the same sine at 0.05 radians per sample.
    for (size_t i = 0; i < 256; ++i)
        block.in[0][i] = block.in[1][i] = float(std::sin(0.05 * double(i)));
    std::atomic<bool> done{false};
    // The automation thread makes 200 applies cycling through kIds 1 to 8, never the bypass, with
    // values 0.0 to 1.0 in tenths from n % 11. Each apply is followed by a post.
    std::thread automation([&] {
        for (int n = 0; n < 200; ++n) {
            effect.ApplyParameterNormalized(kIds[1 + n % 8], double(n % 11) / 10.0);
            effect.PostDirtyPackets();
        }
        done = true;
    });
    int blocks = 0;
    // Blocks keep running until the automation thread is done and at least 20 have run, so the two
    // threads overlap.
    while (!done || blocks < 20) {
        block.Run(registration.callbacks.at(2));
        ++blocks;
    }
    automation.join();
    // Only the first output channel of the last block is checked for finite samples.
    for (float v : block.out[0])
        ASSERT_TRUE(std::isfinite(v));
}

// The module's message thread sleeps in its event loop between events: a thread polling the loop would wake about a
// thousand times a second, whatever the load. It runs without a display: on a shared one, other clients' windows
// wake the thread for window events it has to serve.
TEST_F(Plugin, TheMessageThreadSleepsWhileNothingHappens)
{
    // DISPLAY is saved and removed for the test, then restored on destruction only if it was set;
    // an empty saved value counts as unset.
    struct NoDisplay {
        NoDisplay() : display(std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "") { unsetenv("DISPLAY"); }
        ~NoDisplay()
        {
            if (!display.empty())
                setenv("DISPLAY", display.c_str(), 1);
        }
        const std::string display;
    } noDisplay;  // before the instance: the framework connects when it is initialised
    Instance();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the start's own messages handled
    // This collects the id and wake count of each thread carrying the message thread's name.
    const auto messageThread = [](const std::map<int, bh::tools::ThreadCost>& threads) {
        std::vector<std::pair<int, long long>> found;
        for (const auto& [tid, cost] : threads)
            if (cost.name == bh::aax::ModuleMessageThread::kThreadName)
                found.emplace_back(tid, cost.wakes);
        return found;
    };
    const auto before = messageThread(bh::tools::SnapshotThreads());
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const auto after = messageThread(bh::tools::SnapshotThreads());
    // Exactly one such thread must exist in each snapshot.
    ASSERT_EQ(before.size(), 1u);
    ASSERT_EQ(after.size(), 1u);
    // It must be the same thread both times, so the difference is that thread's wakes over one
    // second.
    ASSERT_EQ(after[0].first, before[0].first);
    // The limit is 50 wakes a second, against about a thousand for a thread polling its loop.
    EXPECT_LE(after[0].second - before[0].second, 50);
}
