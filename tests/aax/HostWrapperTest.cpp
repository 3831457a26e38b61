// Every host-interface wrapper against the simulated host: each operation reaches one host method by position
// with its arguments unchanged and passes the result back; an absent interface answers its fixed value without a
// call; construction and destruction take and drop exactly the references they should.
#include "AAX_VAutomationDelegate.h"
#include "AAX_VCollection.h"
#include "AAX_VComponentDescriptor.h"
#include "AAX_VController.h"
#include "AAX_VEffectDescriptor.h"
#include "AAX_VHostServices.h"
#include "AAX_VPropertyMap.h"
#include "AAX_VTransport.h"
#include "AAX_VViewContainer.h"
#include "SimHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace simhost;

namespace {

// Pointers handed to out-arguments; the host records them unchanged.
float gFloat;
// Two of each type give operations with two out-arguments of one type, such as QueryMeter and
// QueryLoop, distinct addresses, so the recorded order shows which pointer went where.
int32_t gInt32a, gInt32b;
uint32_t gUint32;
double gDouble;
bool gBool;
int64_t gInt64a, gInt64b;
void* gPointer;
// Only the addresses of these arrays reach the host, and each is compared as the pointer itself.
const float gSize[2] = {300.f, 500.f};
const uint32_t gMeters[2] = {1, 2};
const char gData[4] = {1, 0, 0, 0};
// Never called: their addresses are passed as function-pointer arguments and compared with what
// the host records.
IACFUnknown* DummyCreate() { return nullptr; }
void DummyProcess(void** const*, const void*) {}

// One row per wrapper operation: how to call it, which interface and host method it must reach,
// the arguments the host must record, and the result expected with the interface absent and
// present.
template <class W>
struct SlotCase {
    const char* op;
    int version;  // interface the operation needs: 0 first, 1 second, 2 third
    int slot;
    std::function<int64_t(W&)> call;
    std::vector<Arg> args;
    int64_t absent;
    int64_t present = kHostResult;  // what the host's answer comes back as
    // A sentinel: a row leaving present at -1 expects HostResult(slot) rather than a literal
    // value.
    static constexpr int64_t kHostResult = -1;
};

int64_t HostResult(int slot)
{
    // Distinct per slot, so a result passed back from the wrong method shows: slot 8 answers 1008.
    return 1000 + slot;
}

// Builds a wrapper on a host whose objects of `kind` answer their first `versions` interfaces.
template <class W>
struct Builder {
    // byFactory picks how the host hands out the object: true for kinds made through the host's
    // factory, false for kinds the host's unknown answers on query.
    Kind kind;
    bool byFactory;
    std::unique_ptr<W> Build(Host& host, int versions) const
    {
        // With a factory, 0 versions refuses the factory so no object exists; otherwise
        // SetVersions limits how many interfaces the made object answers. Without one, 0 versions
        // attaches nothing.
        if (byFactory) {
            if (versions == 0)
                host.RefuseFactory();
            else
                host.SetVersions(kind, versions);
        } else if (versions > 0) {
            host.AttachRunTime(kind, versions);
        }
        // Held by unique_ptr so CheckSlots can destroy the wrapper at a chosen point and only then
        // check the host's reference balance.
        return std::make_unique<W>(host.Unknown());
    }
    Object* HostObject(Host& host) const
    {
        // Null when no object of this kind was made, which CheckSlots asserts against before
        // calling.
        return host.Created(kind).empty() ? nullptr : host.Created(kind).front();
    }
};

std::vector<Call> AllOperations(Host& host)
{
    // Gathers the calls on the host's unknown and on every created object, so a stray call on any
    // of them breaks the exact-list comparisons.
    std::vector<Call> calls = host.UnknownObject().Operations();
    for (Object* object : host.Created())
        for (const Call& call : object->Operations())
            calls.push_back(call);
    return calls;
}

template <class W>
void CheckSlots(const Builder<W>& builder, int allVersions, const std::vector<SlotCase<W>>& cases,
                const std::function<void(Object&)>& prepare = {})
{
    // Each case runs on two fresh hosts: one answering every interface, where exactly the one
    // expected call must happen, and one lacking the interface the operation needs, where no call
    // may happen.
    for (const SlotCase<W>& c : cases) {
        SCOPED_TRACE(c.op);
        {
            Host host;
            // Slots 3 to 25 reach the highest slot any row uses, Forward25's; each answers 1000
            // plus its slot unless the row's present overrides the expectation.
            for (int slot = 3; slot < 26; ++slot)
                host.SetDefaultResult(builder.kind, slot, HostResult(slot));
            // allVersions is the number of interfaces the kind has, so in this run every interface
            // the operation could need is answered.
            auto wrapper = builder.Build(host, allVersions);
            Object* object = builder.HostObject(host);
            ASSERT_NE(object, nullptr);
            // prepare sets host-side state after construction and before the call, as the
            // property-map rows need for property 12.
            if (prepare)
                prepare(*object);
            const int64_t result = c.call(*wrapper);
            // Exactly one call, at the row's interface version and slot, with arguments equal to
            // the row's list and nothing else on any object.
            EXPECT_EQ(AllOperations(host), (std::vector<Call>{Call{c.version, c.slot, c.args}}));
            EXPECT_EQ(result, c.present == SlotCase<W>::kHostResult ? HostResult(c.slot) : c.present);
            // Destroying the wrapper must release everything it took while constructing, whatever
            // the call did.
            wrapper.reset();
            EXPECT_EQ(host.Unbalanced(), std::vector<std::string>{});
        }
        {
            Host host;
            // Building with c.version versions answers only the interfaces below the one the
            // operation needs: a row with version 1 gets a host answering interface 0 only, a row
            // with version 0 gets none at all.
            auto wrapper = builder.Build(host, c.version);
            // The fixed answer must come back without any call reaching the host.
            EXPECT_EQ(c.call(*wrapper), c.absent);
            EXPECT_EQ(AllOperations(host), std::vector<Call>{});
            wrapper.reset();
            EXPECT_EQ(host.Unbalanced(), std::vector<std::string>{});
        }
    }
}

// The two fixed answers used in the absent column; the rows show which operations give which.
constexpr int64_t kNull = -20004;
constexpr int64_t kNotImpl = -20009;

} // namespace

TEST(HostWrappers, CollectionForwardsEachOperationToItsSlot)
{
    using W = AAX_VCollection;
    // The collection has one interface, so every row needs version 0 and the absent run is a
    // refused factory.
    CheckSlots<W>({Kind::Collection, true}, 1,
                  {
                      {"SetManufacturer", 0, 8, [](W& w) { return w.SetManufacturer("Halvorn"); }, {S("Halvorn")}, kNull},
                      {"AppendPackageName", 0, 9, [](W& w) { return w.AppendPackageName("pkg"); }, {S("pkg")}, kNull},
                      {"AssignPackageVersion", 0, 10, [](W& w) { return w.AssignPackageVersion(0x10200); },
                       {I(0x10200)}, kNull},
                      {"SetCollectionProperties(null)", 0, 11,
                       [](W& w) { return w.SetCollectionProperties(nullptr); }, {P(nullptr)}, kNull},
                  });
}

TEST(HostWrappers, EffectDescriptorForwardsEachOperationToItsSlot)
{
    using W = AAX_VEffectDescriptor;
    // Forward11 alone sits on the second interface: with only the first answered it gives
    // kNotImpl, while every first-interface operation gives kNull when no object exists.
    CheckSlots<W>({Kind::EffectDescriptor, true}, 2,
                  {
                      {"AddComponentDescriptor(null)", 0, 3, [](W& w) { return w.AddComponentDescriptor(nullptr); },
                       {P(nullptr)}, kNull},
                      {"AddDisplayName", 0, 4, [](W& w) { return w.AddDisplayName("Brine"); }, {S("Brine")}, kNull},
                      {"AddCategoryBits", 0, 5, [](W& w) { return w.AddCategoryBits(64); }, {I(64)}, kNull},
                      {"Forward6", 0, 6, [](W& w) { return w.Forward6(66); }, {I(66)}, kNull},
                      {"AddCreateProc", 0, 7, [](W& w) { return w.AddCreateProc(&DummyCreate, 1); },
                       {P(reinterpret_cast<const void*>(&DummyCreate)), I(1)}, kNull},
                      {"Forward8(null)", 0, 8, [](W& w) { return w.Forward8(nullptr); }, {P(nullptr)}, kNull},
                      {"Forward9", 0, 9, [](W& w) { return w.Forward9(99); }, {I(99)}, kNull},
                      {"Forward10", 0, 10, [](W& w) { return w.Forward10(1, 2, nullptr); }, {I(1), I(2), P(nullptr)},
                       kNull},
                      {"Forward11", 1, 11, [](W& w) { return w.Forward11(11); }, {I(11)}, kNotImpl},
                  });
}

TEST(HostWrappers, ComponentDescriptorForwardsEachOperationToItsSlot)
{
    using W = AAX_VComponentDescriptor;
    // The rows are not in slot order; each still checks its own slot, and Forward19 is the one
    // operation on the second interface.
    CheckSlots<W>(
        {Kind::ComponentDescriptor, true}, 2,
        {
            {"Forward3", 0, 3, [](W& w) { return w.Forward3(3); }, {I(3)}, kNull},
            {"DeclareInputBuffers", 0, 5, [](W& w) { return w.DeclareInputBuffers(0); }, {I(0)}, kNull},
            {"DeclareOutputBuffers", 0, 6, [](W& w) { return w.DeclareOutputBuffers(1); }, {I(1)}, kNull},
            {"DeclareBlockLength", 0, 7, [](W& w) { return w.DeclareBlockLength(2); }, {I(2)}, kNull},
            {"Forward8", 0, 8, [](W& w) { return w.Forward8(8); }, {I(8)}, kNull},
            {"Forward9", 0, 9, [](W& w) { return w.Forward9(9); }, {I(9)}, kNull},
            {"DeclareSideChainBuffer", 0, 10, [](W& w) { return w.DeclareSideChainBuffer(7); }, {I(7)}, kNull},
            {"DeclareHostDataPort", 0, 11, [](W& w) { return w.DeclareHostDataPort(3, 4, 1); }, {I(3), I(4), I(1)},
             kNull},
            {"DeclareExtraOutput", 0, 12, [](W& w) { return w.DeclareExtraOutput(0, 0xFFFFFFFF, "Aux"); },
             {I(0), I(0xFFFFFFFF), S("Aux")}, kNull},
            {"DeclarePrivateBlock", 0, 13, [](W& w) { return w.DeclarePrivateBlock(4, 8, 0); }, {I(4), I(8), I(0)},
             kNull},
            {"Forward19", 1, 19, [](W& w) { return w.Forward19(19); }, {I(19)}, kNotImpl},
            {"Forward14", 0, 14, [](W& w) { return w.Forward14(14); }, {I(14)}, kNull},
            {"DeclareMeterTaps", 0, 18, [](W& w) { return w.DeclareMeterTaps(6, gMeters, 2); },
             {I(6), P(gMeters), I(2)}, kNull},
            {"Forward15", 0, 15, [](W& w) { return w.Forward15(15); }, {I(15)}, kNull},
            {"Forward4", 0, 4, [](W& w) { return w.Forward4(4); }, {I(4)}, kNull},
            {"RegisterProcessCallback(null map)", 0, 16,
             [](W& w) { return w.RegisterProcessCallback(&DummyProcess, nullptr, nullptr, &gFloat, nullptr); },
             {P(reinterpret_cast<const void*>(&DummyProcess)), P(nullptr), P(nullptr), P(&gFloat), P(nullptr)},
             kNull},
            {"Forward17", 0, 17, [](W& w) { return w.Forward17(1, 2, nullptr); }, {I(1), I(2), P(nullptr)}, kNull},
        });
}

TEST(HostWrappers, PropertyMapForwardsEachOperationToItsSlot)
{
    using W = AAX_VPropertyMap;
    // QueryProperty returns a bool, widened here: 1 for property 12, which prepare sets, 0 for the
    // missing 13, and 0 when no map exists; Forward7 on the second interface likewise gives 1 or
    // 0.
    CheckSlots<W>(
        {Kind::PropertyMap, true}, 2,
        {
            {"QueryProperty", 0, 3, [](W& w) { return int64_t(w.QueryProperty(12, &gInt32a)); },
             {I(12), P(&gInt32a)}, 0, 1},
            {"QueryProperty(missing)", 0, 3, [](W& w) { return int64_t(w.QueryProperty(13, &gInt32a)); },
             {I(13), P(&gInt32a)}, 0, 0},
            {"AddProperty", 0, 4, [](W& w) { return w.AddProperty(11, -5); }, {I(11), I(-5)}, kNull},
            {"Forward5", 0, 5, [](W& w) { return w.Forward5(5); }, {I(5)}, kNull},
            {"Forward6", 1, 6, [](W& w) { return w.Forward6(6); }, {I(6)}, kNotImpl},
            {"Forward7", 1, 7, [](W& w) { return int64_t(w.Forward7(7)); }, {I(7)}, 0, 1},
        },
        [](Object& map) { map.SetProperty(12, 34); });
}

TEST(HostWrappers, HostServicesForwardEachOperationToItsSlot)
{
    using W = AAX_VHostServices;
    // Forward5 needs the second interface; HostTrace passes the level and text unchanged to slot
    // 4.
    CheckSlots<W>({Kind::HostServices, true}, 2,
                  {
                      {"Forward3", 0, 3, [](W& w) { return w.Forward3(3); }, {I(3)}, kNull},
                      {"HostTrace", 0, 4, [](W& w) { return w.HostTrace(0x08000000, "msg"); },
                       {I(0x08000000), S("msg")}, kNull},
                      {"Forward5", 1, 5, [](W& w) { return w.Forward5(5); }, {I(5)}, kNotImpl},
                  });
}

TEST(HostWrappers, ControllerForwardsEachOperationToItsSlot)
{
    using W = AAX_VController;
    // Rows with typed arguments are written out; the pass-through operations are appended below
    // from a table.
    std::vector<SlotCase<W>> cases = {
        {"QuerySampleRate", 0, 4, [](W& w) { return w.QuerySampleRate(&gFloat); }, {P(&gFloat)}, kNull},
        {"QueryInputStemFormat", 0, 5, [](W& w) { return w.QueryInputStemFormat(&gInt32a); }, {P(&gInt32a)}, kNull},
        {"QueryOutputStemFormat", 0, 6, [](W& w) { return w.QueryOutputStemFormat(&gInt32b); }, {P(&gInt32b)},
         kNull},
        {"ReportSignalLatency", 0, 10, [](W& w) { return w.ReportSignalLatency(15); }, {I(15)}, kNull},
        {"SendPacket", 0, 12, [](W& w) { return w.SendPacket(3, gData, 4); }, {I(3), P(gData), I(4)}, kNull},
        {"Forward22", 1, 22, [](W& w) { return w.Forward22(&gPointer, 5); }, {P(&gPointer), I(5)}, kNotImpl},
    };
    // The pass-through rows, in the wrapper's order: (operation, interface, host method).
    using Fwd = AAX_Result (W::*)(AAX_PassThrough);
    // Fwd is a member pointer to an operation taking one AAX_PassThrough, so all pass-through
    // operations share one row shape.
    struct Row { const char* op; Fwd fn; int version; int slot; };
    const Row rows[] = {{"Forward3", &W::Forward3, 0, 3},     {"Forward7", &W::Forward7, 0, 7},
                        {"Forward8", &W::Forward8, 0, 8},     {"Forward9", &W::Forward9, 0, 9},
                        {"Forward11", &W::Forward11, 0, 11},  {"Forward20", &W::Forward20, 1, 20},
                        {"Forward13", &W::Forward13, 0, 13},  {"Forward14", &W::Forward14, 0, 14},
                        {"Forward15", &W::Forward15, 0, 15},  {"Forward18", &W::Forward18, 0, 18},
                        {"Forward16", &W::Forward16, 0, 16},  {"Forward17", &W::Forward17, 0, 17},
                        {"Forward19", &W::Forward19, 0, 19},  {"Forward21", &W::Forward21, 1, 21},
                        {"Forward23", &W::Forward23, 1, 23},  {"Forward24", &W::Forward24, 2, 24},
                        {"Forward25", &W::Forward25, 2, 25}};
    // Each pass-through argument is the slot times ten, so the recorded argument identifies the
    // operation: Forward20 must arrive as 200 at slot 20 of the second interface. A
    // first-interface row is absent as kNull, a later one as kNotImpl.
    for (const Row& row : rows)
        cases.push_back({row.op, row.version, row.slot, [fn = row.fn, slot = row.slot](W& w) {
                             return (w.*fn)(AAX_PassThrough(slot * 10));
                         },
                         {I(row.slot * 10)}, row.version == 0 ? kNull : kNotImpl});
    // Three interfaces answer because Forward24 and Forward25 need the third; the controller comes
    // from the unknown, not a factory.
    CheckSlots<W>({Kind::Controller, false}, 3, cases);
}

TEST(HostWrappers, TransportForwardsEachOperationToItsSlot)
{
    using W = AAX_VTransport;
    // Slots 3 to 12 are on the first interface and answer kNull with no object; 13 to 16 need the
    // second and answer kNotImpl without it.
    CheckSlots<W>(
        {Kind::Transport, false}, 2,
        {
            {"QueryTempo", 0, 3, [](W& w) { return w.QueryTempo(&gDouble); }, {P(&gDouble)}, kNull},
            {"QueryMeter", 0, 4, [](W& w) { return w.QueryMeter(&gInt32a, &gInt32b); }, {P(&gInt32a), P(&gInt32b)},
             kNull},
            {"QueryIsPlaying", 0, 5, [](W& w) { return w.QueryIsPlaying(&gBool); }, {P(&gBool)}, kNull},
            {"QueryTickPosition", 0, 6, [](W& w) { return w.QueryTickPosition(&gInt64a); }, {P(&gInt64a)}, kNull},
            {"QueryLoop", 0, 7, [](W& w) { return w.QueryLoop(&gBool, &gInt64a, &gInt64b); },
             {P(&gBool), P(&gInt64a), P(&gInt64b)}, kNull},
            {"QuerySamplePosition", 0, 8, [](W& w) { return w.QuerySamplePosition(&gInt64b); }, {P(&gInt64b)},
             kNull},
            {"Forward9", 0, 9, [](W& w) { return w.Forward9(9); }, {I(9)}, kNull},
            {"Forward10", 0, 10, [](W& w) { return w.Forward10(10); }, {I(10)}, kNull},
            {"Forward11", 0, 11, [](W& w) { return w.Forward11(11); }, {I(11)}, kNull},
            {"Forward12", 0, 12, [](W& w) { return w.Forward12(12); }, {I(12)}, kNull},
            {"QuerySelectionStart", 1, 13, [](W& w) { return w.QuerySelectionStart(&gInt64a); }, {P(&gInt64a)},
             kNotImpl},
            {"QueryTimeCode", 1, 14, [](W& w) { return w.QueryTimeCode(&gInt32a, &gInt32b); },
             {P(&gInt32a), P(&gInt32b)}, kNotImpl},
            {"Forward15", 1, 15, [](W& w) { return w.Forward15(15); }, {I(15)}, kNotImpl},
            {"Forward16", 1, 16, [](W& w) { return w.Forward16(16); }, {I(16)}, kNotImpl},
        });
}

TEST(HostWrappers, AutomationDelegateForwardsEachOperationToItsSlot)
{
    using W = AAX_VAutomationDelegate;
    // One interface; parameter ids and normalized values such as 0.25 and 0.75 pass through
    // unchanged.
    CheckSlots<W>(
        {Kind::AutomationDelegate, false}, 1,
        {
            {"RegisterControl", 0, 3, [](W& w) { return w.RegisterControl("stomp1_drive"); }, {S("stomp1_drive")},
             kNull},
            {"UnregisterControl", 0, 4, [](W& w) { return w.UnregisterControl("stomp1_drive"); },
             {S("stomp1_drive")}, kNull},
            {"RequestValue", 0, 5, [](W& w) { return w.RequestValue("stomp1_tone", 0.25); },
             {S("stomp1_tone"), D(0.25)}, kNull},
            {"ReportValue", 0, 6, [](W& w) { return w.ReportValue("stomp1_tone", 0.75); },
             {S("stomp1_tone"), D(0.75)}, kNull},
            {"RequestTouch", 0, 7, [](W& w) { return w.RequestTouch("MasterBypassID"); }, {S("MasterBypassID")},
             kNull},
            {"RequestRelease", 0, 8, [](W& w) { return w.RequestRelease("MasterBypassID"); },
             {S("MasterBypassID")}, kNull},
            {"Forward9", 0, 9, [](W& w) { return w.Forward9(9); }, {I(9)}, kNull},
        });
}

TEST(HostWrappers, ViewContainerForwardsEachOperationToItsSlot)
{
    using W = AAX_VViewContainer;
    // Absent answers differ by operation even on the first interface: QueryType, QueryNativeHandle
    // and RequestViewSize give 0, while QueryModifiers and the three mouse reports give kNotImpl.
    CheckSlots<W>(
        {Kind::ViewContainer, false}, 2,
        {
            {"QueryType", 0, 3, [](W& w) { return int64_t(w.QueryType()); }, {}, 0},
            {"QueryNativeHandle", 0, 4, [](W& w) { return int64_t(reinterpret_cast<intptr_t>(w.QueryNativeHandle())); },
             {}, 0},
            {"QueryModifiers", 0, 5, [](W& w) { return w.QueryModifiers(&gUint32); }, {P(&gUint32)}, kNotImpl},
            {"RequestViewSize", 0, 6, [](W& w) { return w.RequestViewSize(gSize); }, {P(gSize)}, 0},
            {"ReportParameterMouseDown", 0, 7, [](W& w) { return w.ReportParameterMouseDown("stomp1_level", 2); },
             {S("stomp1_level"), I(2)}, kNotImpl},
            {"ReportParameterMouseDrag", 0, 8, [](W& w) { return w.ReportParameterMouseDrag("stomp1_level", 0); },
             {S("stomp1_level"), I(0)}, kNotImpl},
            {"ReportParameterMouseUp", 0, 9, [](W& w) { return w.ReportParameterMouseUp("stomp1_level", 1); },
             {S("stomp1_level"), I(1)}, kNotImpl},
            {"Forward10", 1, 10, [](W& w) { return w.Forward10(10); }, {I(10)}, kNotImpl},
            {"Forward11", 1, 11, [](W& w) { return w.Forward11(11); }, {I(11)}, kNotImpl},
            {"Forward12", 1, 12, [](W& w) { return w.Forward12(12); }, {I(12)}, kNotImpl},
        });
}

TEST(HostWrappers, DescriptionWrappersAreMadeThroughTheFactoryThenAskTheFirstInterfaceForTheSecond)
{
    // keepsHost marks the wrappers that must still hold one reference on the host's unknown after
    // construction.
    struct Case { Kind kind; std::function<std::shared_ptr<void>(IACFUnknown*)> build; bool keepsHost; };
    const Case cases[] = {
        {Kind::Collection, [](IACFUnknown* h) { return std::make_shared<AAX_VCollection>(h); }, true},
        {Kind::EffectDescriptor, [](IACFUnknown* h) { return std::make_shared<AAX_VEffectDescriptor>(h); }, true},
        {Kind::ComponentDescriptor, [](IACFUnknown* h) { return std::make_shared<AAX_VComponentDescriptor>(h); },
         true},
        {Kind::PropertyMap, [](IACFUnknown* h) { return std::make_shared<AAX_VPropertyMap>(h); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(KindName(c.kind));
        Host host;
        // shared_ptr<void> made by make_shared still destroys each wrapper as its own type, so
        // reset runs the right destructor for all four kinds.
        auto wrapper = c.build(host.Unknown());
        const auto ids = InterfaceIds(c.kind);
        // The factory's slot 3 is the creation call: exactly one, with the kind's class id, a null
        // outer object and the first interface's id, all compared as strings.
        const auto create = host.FactoryObject().CallsAt(3);
        ASSERT_EQ(create.size(), 1u);
        EXPECT_EQ(create[0].args[0], Arg(ClassId(c.kind).ToString()));
        EXPECT_EQ(create[0].args[1], P(nullptr));  // no outer object
        EXPECT_EQ(create[0].args[2], Arg(ids[0].ToString()));
        Object& object = *host.Created(c.kind).at(0);
        // A kind with a second interface gets it by one query on the first, and then each of the
        // two interfaces holds one reference.
        if (ids.size() > 1) {
            const auto queries = object.CallsAt(0);
            ASSERT_EQ(queries.size(), 1u);
            EXPECT_EQ(queries[0].version, 0);
            EXPECT_EQ(queries[0].args[0], Arg(ids[1].ToString()));
            EXPECT_EQ(object.Itf(1)->references, 1);
        }
        EXPECT_EQ(object.Itf(0)->references, 1);
        EXPECT_EQ(host.FactoryObject().Itf()->references, 0);  // released once the object is made
        // The collection and both descriptors keep the host's unknown; the property map does not.
        EXPECT_EQ(host.UnknownObject().Itf()->references, c.keepsHost ? 1 : 0);
        wrapper.reset();
        EXPECT_EQ(host.Unbalanced(), std::vector<std::string>{});
        // Each interface released exactly once.
        for (int v = 0; v < object.Versions(); ++v) {
            int releases = 0;
            for (const Call& call : object.CallsAt(2))
                releases += call.version == v;
            EXPECT_EQ(releases, 1) << "version " << v;
        }
    }
}

TEST(HostWrappers, AFactoryAnsweringSuccessWithNullThrowsAndKeepsNothing)
{
    // Each constructor runs for its side effect only; a wrapper that did get made goes out of
    // scope at once.
    const std::function<void(IACFUnknown*)> builds[] = {
        [](IACFUnknown* h) { AAX_VCollection w(h); },       [](IACFUnknown* h) { AAX_VEffectDescriptor w(h); },
        [](IACFUnknown* h) { AAX_VComponentDescriptor w(h); }, [](IACFUnknown* h) { AAX_VPropertyMap w(h); },
        [](IACFUnknown* h) { AAX_VHostServices w(h); },
    };
    for (const auto& build : builds) {
        Host host;
        host.AnswerNullFactory();
        // The constructor must throw rather than keep a null object, and must have released
        // whatever it took before throwing.
        try {
            build(host.Unknown());
            ADD_FAILURE() << "no exception";
        } catch (AAX_Result code) {
            EXPECT_EQ(code, AAX_Result(0x80000005u));
        }
        EXPECT_EQ(host.Unbalanced(), std::vector<std::string>{});
    }
}

TEST(HostWrappers, ACollectionWithoutFactoryStillHandsOutUsableDescriptors)
{
    Host host;
    // With the factory refused the collection has no host object, yet descriptors, components and
    // maps made through it still answer their fixed values.
    host.RefuseFactory();
    AAX_VCollection collection(host.Unknown());
    EXPECT_EQ(collection.HostCollection(), nullptr);
    AAX_IEffectDescriptor* effect = collection.CreateEffectDescriptor();
    ASSERT_NE(effect, nullptr);
    // A non-null descriptor still gets -20004 because there is no host collection to add it to.
    EXPECT_EQ(collection.AddEffectDescriptor("com.halvorn.QZT1", effect), -20004);
    EXPECT_EQ(effect->AddDisplayName("Brine Hammer"), -20004);
    EXPECT_EQ(effect->Forward11(0), -20009);
    AAX_IComponentDescriptor* component = effect->CreateComponentDescriptor();
    EXPECT_EQ(component->DeclareInputBuffers(0), -20004);
    AAX_IPropertyMap* map = component->CreatePropertyMap();
    int32_t value = 0;
    EXPECT_FALSE(map->QueryProperty(11, &value));
    // None of these calls reached the host.
    EXPECT_EQ(AllOperations(host), std::vector<Call>{});
}

TEST(HostWrappers, AddEffectDescriptorRefusesANullDescriptor)
{
    Host host;
    AAX_VCollection collection(host.Unknown());
    // The null is refused before the host collection, which exists here, is called.
    EXPECT_EQ(collection.AddEffectDescriptor("com.halvorn.QZT1", nullptr), -20004);
    EXPECT_EQ(host.Created(Kind::Collection).at(0)->Operations(), std::vector<Call>{});
}

TEST(HostWrappers, WrapperArgumentsReachTheHostAsTheInterfacesTheyWrap)
{
    Host host;
    {
        // Nothing here deletes the returned descriptors or maps: the collection owns them, as the
        // balance check after the scope shows.
        AAX_VCollection collection(host.Unknown());
        AAX_IEffectDescriptor* effect = collection.CreateEffectDescriptor();
        AAX_IComponentDescriptor* component = effect->CreateComponentDescriptor();
        AAX_IPropertyMap* componentMap = component->CreatePropertyMap();
        AAX_IPropertyMap* effectMap = effect->CreatePropertyMap();
        // Made in this order so that maps[0], maps[1] and maps[2] are the component's, the
        // effect's and the collection's; each wrapper argument must reach the host as the
        // interface it wraps.
        AAX_IPropertyMap* collectionMap = collection.CreatePropertyMap();
        component->RegisterProcessCallback(&DummyProcess, componentMap, nullptr, nullptr, nullptr);
        component->Forward17(1, 2, componentMap);
        effect->AddComponentDescriptor(component);
        effect->Forward8(effectMap);
        effect->Forward10(3, 4, effectMap);
        collection.AddEffectDescriptor("com.halvorn.QZT1", effect);
        collection.SetCollectionProperties(collectionMap);

        Object& hostCollection = *host.Created(Kind::Collection).at(0);
        Object& hostEffect = *host.Created(Kind::EffectDescriptor).at(0);
        Object& hostComponent = *host.Created(Kind::ComponentDescriptor).at(0);
        const auto maps = host.Created(Kind::PropertyMap);
        ASSERT_EQ(maps.size(), 3u);  // component's, effect's, collection's, in creation order
        EXPECT_EQ(hostComponent.Operations(),
                  (std::vector<Call>{{0, 16, {P(reinterpret_cast<const void*>(&DummyProcess)), P(maps[0]->Itf()),
                                              P(nullptr), P(nullptr), P(nullptr)}},
                                     {0, 17, {I(1), I(2), P(maps[0]->Itf())}}}));
        EXPECT_EQ(hostEffect.Operations(), (std::vector<Call>{{0, 3, {P(hostComponent.Itf())}},
                                                              {0, 8, {P(maps[1]->Itf())}},
                                                              {0, 10, {I(3), I(4), P(maps[1]->Itf())}}}));
        EXPECT_EQ(hostCollection.Operations(),
                  (std::vector<Call>{{0, 7, {S("com.halvorn.QZT1"), P(hostEffect.Itf())}},
                                     {0, 11, {P(maps[2]->Itf())}}}));
    }
    // Destroying the collection deleted every wrapper made through it and dropped every reference.
    EXPECT_EQ(host.Unbalanced(), std::vector<std::string>{});
}

TEST(HostWrappers, CopyPropertyMapCopiesPropertiesTenTo401)
{
    Host host;
    AAX_VComponentDescriptor component(host.Unknown());
    AAX_VPropertyMap source(host.Unknown());
    Object& hostSource = *host.Created(Kind::PropertyMap).at(0);
    // 9 and 402 lie just outside the copied range; 10, 400 and 401 sit inside it at its ends.
    for (auto [id, value] : {std::pair{9, 1}, {10, 2}, {400, 3}, {401, 4}, {402, 5}})
        hostSource.SetProperty(id, value);
    // The copy queries every id from 10 to 401 on the source and adds only those found, so 9 and
    // 402 are never added.
    AAX_IPropertyMap* copy = component.CopyPropertyMap(&source);
    ASSERT_NE(copy, nullptr);
    Object& hostCopy = *host.Created(Kind::PropertyMap).at(1);
    EXPECT_EQ(hostCopy.CallsAt(4), (std::vector<Call>{{0, 4, {I(10), I(2)}}, {0, 4, {I(400), I(3)}},
                                                      {0, 4, {I(401), I(4)}}}));
    const auto queried = hostSource.CallsAt(3);
    // 401 minus 10 plus 1 gives 392 queries, one per id, found or not.
    ASSERT_EQ(queried.size(), 392u);
    EXPECT_EQ(queried.front().args[0], I(10));
    EXPECT_EQ(queried.back().args[0], I(401));
    // A null source gives a null copy.
    EXPECT_EQ(component.CopyPropertyMap(nullptr), nullptr);
}

TEST(HostWrappers, CopyPropertyMapSkipsTheCopyWhenTheNewMapHasNoHost)
{
    Host host;
    AAX_VPropertyMap source(host.Unknown());
    host.Created(Kind::PropertyMap).at(0)->SetProperty(10, 1);
    Host other;
    // The component's host refuses the factory, so the new map has no host object; the copy is
    // skipped and the source sees no query, though a map is still returned.
    other.RefuseFactory();
    AAX_VComponentDescriptor component(other.Unknown());
    EXPECT_NE(component.CopyPropertyMap(&source), nullptr);
    EXPECT_EQ(host.Created(Kind::PropertyMap).at(0)->Operations(), std::vector<Call>{});
}

TEST(HostWrappers, RunTimeWrappersAskTheUnknownForEachVersionInOrder)
{
    struct Case { Kind kind; std::function<std::shared_ptr<void>(IACFUnknown*)> build; };
    const Case cases[] = {
        {Kind::Controller, [](IACFUnknown* h) { return std::make_shared<AAX_VController>(h); }},
        {Kind::Transport, [](IACFUnknown* h) { return std::make_shared<AAX_VTransport>(h); }},
        {Kind::AutomationDelegate, [](IACFUnknown* h) { return std::make_shared<AAX_VAutomationDelegate>(h); }},
        {Kind::ViewContainer, [](IACFUnknown* h) { return std::make_shared<AAX_VViewContainer>(h); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(KindName(c.kind));
        const auto ids = InterfaceIds(c.kind);
        // answered runs from 0 to the number of interfaces: with 0 nothing is attached, with all
        // of them every query succeeds.
        for (int answered = 0; answered <= int(ids.size()); ++answered) {
            Host host;
            if (answered > 0)
                host.AttachRunTime(c.kind, answered);
            auto wrapper = c.build(host.Unknown());
            std::vector<Arg> asked;
            for (const Call& call : host.UnknownObject().CallsAt(0))
                asked.push_back(call.args[0]);
            std::vector<Arg> expected;
            for (const ACFUID& id : ids)
                expected.push_back(id.ToString());
            // The unknown is asked for every interface id, in order, however many it actually
            // answers.
            EXPECT_EQ(asked, expected);
            EXPECT_EQ(host.UnknownObject().Itf()->references, 0);  // the unknown itself is not kept
            wrapper.reset();
            EXPECT_EQ(host.Unbalanced(), std::vector<std::string>{});
            if (answered > 0) {
                Object& object = *host.Created(c.kind).at(0);
                std::vector<int> releases(ids.size(), 0);
                for (const Call& call : object.CallsAt(2))
                    ++releases[call.version];
                for (int v = 0; v < int(ids.size()); ++v)
                    EXPECT_EQ(releases[v], v < answered ? 1 : 0) << "version " << v;
            }
        }
    }
}

TEST(HostWrappers, RunTimeWrappersOnANullUnknownAnswerTheirFixedValues)
{
    // A null unknown gives wrappers with no interface at all; each operation answers its fixed
    // value.
    AAX_VController controller(nullptr);
    EXPECT_EQ(controller.SendPacket(3, gData, 4), -20004);
    gPointer = &gFloat;
    // Forward22 sets its out pointer to null even with the interface absent, and a null out
    // pointer is also accepted.
    EXPECT_EQ(controller.Forward22(&gPointer, 0), -20009);
    EXPECT_EQ(gPointer, nullptr);
    EXPECT_EQ(controller.Forward22(nullptr, 0), -20009);
    AAX_VViewContainer view(nullptr);
    EXPECT_EQ(view.QueryType(), 0);
    EXPECT_EQ(view.QueryNativeHandle(), nullptr);
    EXPECT_EQ(view.QueryModifiers(&gUint32), -20009);
    EXPECT_EQ(view.RequestViewSize(gSize), 0);
    AAX_VTransport transport(nullptr);
    EXPECT_EQ(transport.QuerySamplePosition(&gInt64a), -20004);
    AAX_VAutomationDelegate automation(nullptr);
    EXPECT_EQ(automation.ReportValue("stomp1_drive", 0.5), -20004);
    AAX_VHostServices services(nullptr);
    EXPECT_EQ(services.HostTrace(0, "x"), -20004);
}

TEST(HostWrappers, HostAnswersComeBackThroughOutArguments)
{
    Host host;
    Object& controllerHost = host.AttachRunTime(Kind::Controller, 1);
    // SetOut writes into an out-argument of a slot: QuerySampleRate's slot 4 fills its first
    // argument with 48000.
    controllerHost.SetOut(4, 0, 48000.0);
    Object& transportHost = host.AttachRunTime(Kind::Transport, 1);
    // QueryMeter's slot 4 fills out-arguments 0 and 1 with 7 and 8, replacing the 4 and 4 set
    // beforehand.
    transportHost.SetOut(4, 0, 7);
    transportHost.SetOut(4, 1, 8);
    // Both wrappers find their objects through the same unknown, one attached object per kind,
    // each answering only its first interface.
    AAX_VController controller(host.Unknown());
    float rate = 0;
    EXPECT_EQ(controller.QuerySampleRate(&rate), 0);
    EXPECT_EQ(rate, 48000.f);
    AAX_VTransport transport(host.Unknown());
    int32_t numerator = 4, denominator = 4;
    EXPECT_EQ(transport.QueryMeter(&numerator, &denominator), 0);
    EXPECT_EQ(numerator, 7);
    EXPECT_EQ(denominator, 8);
    int64_t start = 5;
    EXPECT_EQ(transport.QuerySelectionStart(&start), -20009);  // second version absent: untouched
    EXPECT_EQ(start, 5);
}
