/*
 * Simulates an AAX host's objects for tests. Each Kind has a row in a leaked table giving its
 * name, optional class identifier and interface identifiers. Table builds one shared array of 26
 * function pointers per kind, where each slot logs the call on its Object, writes any out values a
 * test set, runs onOperation and returns the test's result (0 by default). An Object carries one
 * Interface per version, all pointing at its kind's array, plus call and packet logs, answers and
 * reference counts; Host owns every Object, and its unknown answers the factory, whose
 * CreateInstance makes objects by class identifier.
 */
#include "SimHost.h"

#include <cstdio>
#include <iomanip>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace simhost {

// Texts are printed in single quotes so an empty or spaced text stays visible in a printed Call;
// integers, doubles and pointers use the stream's own output.
std::ostream& operator<<(std::ostream& out, const Arg& arg)
{
    std::visit(
        [&out](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>)
                out << '\'' << v << '\'';
            else
                out << v;
        },
        arg);
    return out;
}

std::ostream& operator<<(std::ostream& out, const Call& call)
{
    // For example Call{1, 4, {I(3), S("x")}} prints as v1 slot 4 (3, 'x'); the first argument gets
    // no separator because i is 0.
    out << "v" << call.version << " slot " << call.slot << " (";
    for (size_t i = 0; i < call.args.size(); ++i)
        out << (i ? ", " : "") << call.args[i];
    return out << ")";
}

ACFUID ParseId(const std::string& text)
{
    unsigned d1, d2, d3, b[8];
    // All 11 fields and both braces must match or invalid_argument is thrown; the widths are
    // maxima, so a field with fewer digits still scans, and text after the closing brace is
    // ignored.
    if (std::sscanf(text.c_str(), "{%8x-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x}", &d1, &d2, &d3, &b[0], &b[1], &b[2], &b[3],
                    &b[4], &b[5], &b[6], &b[7])
        != 11)
        throw std::invalid_argument("not an identifier: " + text);
    // The scan widths bound d2, d3 and each byte to 4 and 2 hex digits, so narrowing them to 16
    // and 8 bits loses nothing.
    ACFUID id{d1, uint16_t(d2), uint16_t(d3), {}};
    for (int i = 0; i < 8; ++i)
        id.data4[i] = uint8_t(b[i]);
    return id;
}

namespace {

struct KindInfo {
    Kind kind;
    const char* name;
    const char* classId;  // empty when the factory does not create it
    // Position v holds the identifier of interface version v: QueryInterface, AttachRunTime and
    // CreateInstance all match versions to identifiers by this index.
    std::vector<const char*> interfaceIds;
};

const std::vector<KindInfo>& Kinds()
{
    // Never destroyed, as the tables below.
    static const auto* const kinds = new std::vector<KindInfo>{
        {Kind::Unknown, "unknown", "", {"{00000000-0000-0000-C000-000000000046}"}},
        {Kind::Factory, "factory", "", {"{382B6A96-7FD0-11D6-BCFE-00306542A024}"}},
        {Kind::Collection, "collection", "{89882C2D-77BC-42EF-707B-7981B7BD0CCA}",
         {"{96D42C2D-EBBC-41DF-B1AB-9991A2EE0CCA}"}},
        {Kind::EffectDescriptor, "effect descriptor", "{89872C2D-75BC-423F-401B-F9A1BAAD0CCA}",
         {"{96D42C2D-EBBC-41EF-D1CB-499442E40FDA}", "{41ECCC52-416B-4072-84BD-40B05210A74C}"}},
        {Kind::ComponentDescriptor, "component descriptor", "{94872C3D-95BC-413D-D0DB-D9B12AAD0CCA}",
         {"{96E42C2D-E2BC-51EF-61C7-48994AEB0CDA}", "{1895259E-AAA9-4F0F-A985-149837B76F89}"}},
        {Kind::PropertyMap, "property map", "{A587AD3D-D53C-4ADC-D0DD-D9D12DDDDCDA}",
         {"{96EE2C2D-EECC-5EFF-E2D7-E849E3E2EEEE}", "{7177DF80-7C9C-11E2-B92A-0800200C9A66}"}},
        {Kind::HostServices, "host services", "{88882C2D-EBBC-42EF-C0AB-8981B0BD0CCA}",
         {"{96D42C2D-EBBC-41EF-B0AB-9991A0ED0CCA}", "{A207EE9E-B442-11E4-A71E-12E3F512A338}"}},
        {Kind::Controller, "controller", "",
         {"{9D5E3E3D-52DC-5EFB-2018-DE1DE2E63F4E}", "{4C59AA0E-D7C0-4205-8B6C-32468D42D202}",
          "{DD6F168C-DA86-44F8-B864-D6CD221926E7}"}},
        {Kind::Transport, "transport", "",
         {"{5CEE4EF4-6337-4359-B63B-FE58DC36543A}", "{203CBD9F-982C-4FE6-A827-07480257AEC3}"}},
        {Kind::AutomationDelegate, "automation delegate", "", {"{9D5E3D3D-42DC-5EFA-2217-EEE2E8E53E2E}"}},
        {Kind::ViewContainer, "view container", "",
         {"{22DA0BBC-D550-4D5E-8CC6-734483B8837F}", "{9143A0BE-7A79-4D02-AE25-AADBA76A50B2}"}},
        {Kind::PluginDefinition, "plug-in definition", "", {"{00EEF015-7FD0-11D6-8485-00306542A024}"}},
        {Kind::EffectParameters, "effect parameters", "", {"{964E333D-334C-533F-C2C7-3834C3C23E3E}"}},
    };
    return *kinds;
}

const KindInfo& Info(Kind kind)
{
    // Linear search over the rows; a Kind with no row throws logic_error, so each enumerator needs
    // one.
    for (const KindInfo& info : Kinds())
        if (info.kind == kind)
            return info;
    throw std::logic_error("unknown kind");
}

// ---- the typed slot functions ----

template <class T>
Arg ToArg(T v)
{
    // A null text is recorded as a null pointer because a std::string cannot be built from null;
    // function pointers need reinterpret_cast since static_cast cannot turn them into void
    // pointers, and the remaining argument types in the tables are data pointers.
    if constexpr (std::is_same_v<T, const char*>)
        return v != nullptr ? Arg(std::string(v)) : Arg(static_cast<const void*>(nullptr));
    else if constexpr (std::is_integral_v<T>)
        return int64_t(v);
    else if constexpr (std::is_floating_point_v<T>)
        return double(v);
    else if constexpr (std::is_function_v<std::remove_pointer_t<T>>)
        return reinterpret_cast<const void*>(v);
    else
        return static_cast<const void*>(v);
}

// Writes back only through non-const arithmetic pointers, and only when the test set an out value
// for this slot and argument position; the double is converted to the pointee, so SetOut(5, 0,
// 48000) stores 48000 in an int32_t and a nonzero value stores true in a bool.
template <class T>
void WriteOut(const Object& object, int slot, int index, T v)
{
    if constexpr (std::is_pointer_v<T>) {
        using U = std::remove_pointer_t<T>;
        if constexpr (std::is_arithmetic_v<U> && !std::is_const_v<U>) {
            double value = 0;
            if (v != nullptr && object.Out(slot, index, &value))
                *v = U(value);
        }
    }
}

// Turns the stored 64-bit result into the slot's return type: pointers through uintptr_t, bool as
// nonzero, others by plain conversion, so a void*-returning slot with no result set returns null.
template <class R>
R Convert(int64_t v)
{
    if constexpr (std::is_pointer_v<R>)
        return reinterpret_cast<R>(uintptr_t(v));
    else if constexpr (std::is_same_v<R, bool>)
        return v != 0;
    else
        return R(v);
}

// The library calls each slot with the interface pointer it was given, which is the Interface
// itself because the table pointer is its first member, so the cast recovers it.
Interface* Self(IACFUnknown* self)
{
    return reinterpret_cast<Interface*>(self);
}

// Records first, then writes outs, then runs onOperation, and reads the result last, so a hook
// that calls SetResult changes what this very call returns. index counts every argument, pointer
// or not, so for Transport slot 7 (bool*, int64_t*, int64_t*) the outs are at positions 0, 1 and
// 2.
template <int Slot, class R, class... A>
R Operation(IACFUnknown* self, A... args)
{
    Interface* itf = Self(self);
    Object& object = *itf->owner;
    object.Record(itf, Slot, {ToArg(args)...});
    int index = 0;
    (WriteOut(object, Slot, index++, args), ...);
    if (object.onOperation)
        object.onOperation(Slot);
    return Convert<R>(object.Result(Slot));
}

int32_t QueryInterfaceSlot(IACFUnknown* self, const ACFUID* id, void** out)
{
    return Self(self)->owner->QueryInterface(Self(self), *id, out);
}

// Records slot 1 without arguments and returns the new count; counts are kept per interface, not
// per object.
uint32_t AddRefSlot(IACFUnknown* self)
{
    Interface* itf = Self(self);
    itf->owner->Record(itf, 1, {});
    return uint32_t(++itf->references);
}

// A count below zero is kept as it is, and Unbalanced lists it like any other nonzero count.
uint32_t ReleaseSlot(IACFUnknown* self)
{
    Interface* itf = Self(self);
    itf->owner->Record(itf, 2, {});
    return uint32_t(--itf->references);
}

// Records the pointer, not the value, then answers from the owner's properties; an unknown id
// returns false and leaves *value unchanged.
bool QueryPropertySlot(IACFUnknown* self, int32_t id, int32_t* value)
{
    Interface* itf = Self(self);
    itf->owner->Record(itf, 3, {ToArg(id), ToArg(value)});
    return itf->owner->QueryProperty(id, value);
}

// AddProperty overwrites a property already held under the same id, and returns the slot's
// configured result whatever the map holds.
int32_t AddPropertySlot(IACFUnknown* self, int32_t id, int32_t value)
{
    Interface* itf = Self(self);
    itf->owner->Record(itf, 4, {ToArg(id), ToArg(value)});
    itf->owner->SetProperty(id, value);
    return int32_t(itf->owner->Result(4));
}

// The bytes are copied, so the caller's buffer may change after the call;
// ContextBlock::DeliverPackets later reads them from the controller.
int32_t SendPacketSlot(IACFUnknown* self, uint32_t id, const void* data, uint32_t size)
{
    Interface* itf = Self(self);
    itf->owner->Record(itf, 12, {ToArg(id), ToArg(data), ToArg(size)});
    itf->owner->RecordPacket(id, data, size);
    return int32_t(itf->owner->Result(12));
}

// The hook runs on the calling thread after the call is recorded, and only for a non-null text; it
// does not change the returned result.
int32_t RequestValueSlot(IACFUnknown* self, const char* id, double value)
{
    Interface* itf = Self(self);
    itf->owner->Record(itf, 5, {ToArg(id), ToArg(value)});
    Host* host = itf->owner->host;
    if (host != nullptr && host->onRequestValue && id != nullptr)
        host->onRequestValue(id, value);
    return int32_t(itf->owner->Result(5));
}

// Identifiers are recorded as text so tests compare them by value; a successful creation has its
// reference counted by Host::CreateInstance.
int32_t CreateInstanceSlot(IACFUnknown* self, const ACFUID* classId, IACFUnknown* outer, const ACFUID* interfaceId,
                           void** out)
{
    Interface* itf = Self(self);
    itf->owner->Record(itf, 3, {classId->ToString(), ToArg(outer), interfaceId->ToString(), ToArg(out)});
    return itf->owner->host->CreateInstance(*classId, *interfaceId, out);
}

template <int Slot, class R, class... A>
void* Op()
{
    return reinterpret_cast<void*>(&Operation<Slot, R, A...>);
}

// Every slot starts as a function that records one argument read as an integer and returns the
// configured result; BuildTable overwrites the slots whose signatures it knows.
template <size_t... K>
std::vector<void*> GenericTable(std::index_sequence<K...>)
{
    return {Op<int(K), int32_t, uintptr_t>()...};
}

using U = uintptr_t;
using Unk = IACFUnknown*;

std::vector<void*> BuildTable(Kind kind)
{
    // 26 entries indexed by slot number; slots a kind does not type keep the generic function.
    std::vector<void*> t = GenericTable(std::make_index_sequence<26>());
    // Slots 0 to 2 are the same for every kind.
    t[0] = reinterpret_cast<void*>(&QueryInterfaceSlot);
    t[1] = reinterpret_cast<void*>(&AddRefSlot);
    t[2] = reinterpret_cast<void*>(&ReleaseSlot);
    switch (kind) {
    case Kind::Factory:
        t[3] = reinterpret_cast<void*>(&CreateInstanceSlot);
        break;
    case Kind::Collection:
        t[7] = Op<7, int32_t, const char*, Unk>();
        t[8] = Op<8, int32_t, const char*>();
        t[9] = Op<9, int32_t, const char*>();
        t[10] = Op<10, int32_t, uint32_t>();
        t[11] = Op<11, int32_t, Unk>();
        break;
    case Kind::EffectDescriptor:
        t[3] = Op<3, int32_t, Unk>();
        t[4] = Op<4, int32_t, const char*>();
        t[5] = Op<5, int32_t, uint32_t>();
        // Register in PluginHost.h reads args[0] as the creation procedure and args[1] as the
        // integer it compares with CreateEffectGUI, so these two argument types must stay.
        t[7] = Op<7, int32_t, IACFUnknown* (*)(), int32_t>();
        t[8] = Op<8, int32_t, Unk>();
        t[10] = Op<10, int32_t, U, U, Unk>();
        break;
    case Kind::ComponentDescriptor:
        t[5] = Op<5, int32_t, int32_t>();
        t[6] = Op<6, int32_t, int32_t>();
        t[7] = Op<7, int32_t, int32_t>();
        t[10] = Op<10, int32_t, int32_t>();
        t[11] = Op<11, int32_t, int32_t, uint32_t, int32_t>();
        t[12] = Op<12, int32_t, int32_t, uint32_t, const char*>();
        t[13] = Op<13, int32_t, int32_t, uint32_t, int32_t>();
        // Register reads args[0] as the process callback and matches args[1] against property
        // maps' interface pointers, so both argument types must stay.
        t[16] = Op<16, int32_t, void (*)(void** const*, const void*), Unk, void*, void*, void*>();
        t[17] = Op<17, int32_t, U, U, Unk>();
        t[18] = Op<18, int32_t, int32_t, const uint32_t*, uint32_t>();
        break;
    case Kind::PropertyMap:
        t[3] = reinterpret_cast<void*>(&QueryPropertySlot);
        t[4] = reinterpret_cast<void*>(&AddPropertySlot);
        t[7] = Op<7, bool, U>();
        break;
    case Kind::HostServices:
        t[4] = Op<4, int32_t, uint32_t, const char*>();
        break;
    case Kind::Controller:
        // InstanceHost fills slots 4 to 6 with SetOut; slot 4 writes through a float, so the rate
        // is narrowed to float.
        t[4] = Op<4, int32_t, float*>();
        t[5] = Op<5, int32_t, int32_t*>();
        t[6] = Op<6, int32_t, int32_t*>();
        t[10] = Op<10, int32_t, int32_t>();
        t[12] = reinterpret_cast<void*>(&SendPacketSlot);
        t[22] = Op<22, int32_t, void**, U>();
        break;
    case Kind::Transport:
        t[3] = Op<3, int32_t, double*>();
        t[4] = Op<4, int32_t, int32_t*, int32_t*>();
        t[5] = Op<5, int32_t, bool*>();
        t[6] = Op<6, int32_t, int64_t*>();
        t[7] = Op<7, int32_t, bool*, int64_t*, int64_t*>();
        t[8] = Op<8, int32_t, int64_t*>();
        t[13] = Op<13, int32_t, int64_t*>();
        t[14] = Op<14, int32_t, int32_t*, int32_t*>();
        break;
    case Kind::AutomationDelegate:
        t[3] = Op<3, int32_t, const char*>();
        t[4] = Op<4, int32_t, const char*>();
        t[5] = reinterpret_cast<void*>(&RequestValueSlot);
        t[6] = Op<6, int32_t, const char*, double>();
        t[7] = Op<7, int32_t, const char*>();
        t[8] = Op<8, int32_t, const char*>();
        break;
    case Kind::ViewContainer:
        t[3] = Op<3, int32_t>();
        t[4] = Op<4, void*>();
        t[5] = Op<5, int32_t, uint32_t*>();
        t[6] = Op<6, int32_t, const float*>();
        t[7] = Op<7, int32_t, const char*, uint32_t>();
        t[8] = Op<8, int32_t, const char*, uint32_t>();
        t[9] = Op<9, int32_t, const char*, uint32_t>();
        break;
    case Kind::EffectParameters:
        t[6] = Op<6, int32_t, int32_t*>();  // GetParameterCount
        t[18] = Op<18, int32_t, int32_t, U>(); // GetParameterIDAtIndex
        break;
    default:
        break;
    }
    return t;
}

// Each kind's array is built once, under the lock, on first use and shared by every Object of that
// kind; the pointer returned stays valid because map nodes never move and the vector is not
// changed after insertion.
void* const* Table(Kind kind)
{
    // A host's interface tables last as long as its code: never destroyed, so that a host's exit-time cleanup
    // still calls through them after the statics have gone.
    static std::mutex* const mutex = new std::mutex;
    static auto* const tables = new std::map<Kind, std::vector<void*>>;
    std::lock_guard<std::mutex> lock(*mutex);
    auto it = tables->find(kind);
    if (it == tables->end())
        it = tables->emplace(kind, BuildTable(kind)).first;
    return it->second.data();
}

} // namespace

const char* KindName(Kind kind)
{
    return Info(kind).name;
}

// Each identifier is parsed anew from the table text on every call.
ACFUID FactoryId()
{
    return ParseId(Info(Kind::Factory).interfaceIds[0]);
}
ACFUID UnknownId()
{
    return ParseId(Info(Kind::Unknown).interfaceIds[0]);
}
ACFUID PluginDefinitionId()
{
    return ParseId(Info(Kind::PluginDefinition).interfaceIds[0]);
}
ACFUID ClassId(Kind kind)
{
    return ParseId(Info(kind).classId);
}
std::vector<ACFUID> InterfaceIds(Kind kind)
{
    std::vector<ACFUID> ids;
    for (const char* text : Info(kind).interfaceIds)
        ids.push_back(ParseId(text));
    return ids;
}

// ---- Object ----

Object::Object(Kind kind, int versions) : mKind(kind)
{
    // One Interface per version, its version equal to its position and its reference count
    // starting at 0.
    for (int v = 0; v < versions; ++v) {
        auto itf = std::make_unique<Interface>();
        itf->table = Table(kind);
        itf->owner = this;
        itf->version = v;
        mInterfaces.push_back(std::move(itf));
    }
}

std::vector<Call> Object::Calls() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mCalls;
}

std::vector<Call> Object::Operations() const
{
    std::vector<Call> result;
    for (const Call& call : Calls())
        if (call.slot >= 3)
            result.push_back(call);
    return result;
}

std::vector<Call> Object::CallsAt(int slot) const
{
    std::vector<Call> result;
    for (const Call& call : Calls())
        if (call.slot == slot)
            result.push_back(call);
    return result;
}

int Object::QueryCount() const
{
    return int(CallsAt(0).size());
}

std::vector<Object::Packet> Object::Packets() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mPackets;
}

void Object::RecordPacket(uint32_t id, const void* data, uint32_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    std::lock_guard<std::mutex> lock(mMutex);
    // A null data pointer is stored as an empty packet whatever size says, so no bytes are read
    // from it.
    mPackets.push_back(Packet{id, bytes != nullptr ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>{}});
}

void Object::SetProperty(int32_t id, int32_t value)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mProperties[id] = value;
}

int Object::TotalReferences() const
{
    // Sums the atomic counts without the object's lock, so the total is a snapshot.
    int total = 0;
    for (const auto& itf : mInterfaces)
        total += itf->references;
    return total;
}

void Object::Record(Interface* itf, int slot, std::vector<Arg> args)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mCalls.push_back(Call{itf->version, slot, std::move(args)});
}

int64_t Object::Result(int slot) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = mResults.find(slot);
    // A slot without a configured result returns 0.
    return it != mResults.end() ? it->second : 0;
}

bool Object::Out(int slot, int index, double* value) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = mOuts.find({slot, index});
    // No out value set: returns false and leaves *value alone.
    if (it == mOuts.end())
        return false;
    *value = it->second;
    return true;
}

bool Object::QueryProperty(int32_t id, int32_t* value) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = mProperties.find(id);
    if (it == mProperties.end())
        return false;
    if (value != nullptr)
        *value = it->second;
    return true;
}

int32_t Object::QueryInterface(Interface* itf, const ACFUID& id, void** out)
{
    // Every query is recorded first, even one with a null out, which returns at once. The
    // IACFUnknown identifier gives interface 0, then the object's own identifiers by version, then
    // Answer entries in the order added, so the earliest of duplicate identifiers wins; a null
    // Answer still succeeds, writing null without counting a reference. Plug-in answers are
    // forwarded, the plug-in counting its own reference, and anything else is refused with *out
    // nulled unless leaveOutOnRefusal is set.
    Record(itf, 0, {id.ToString(), ToArg(out)});
    if (out == nullptr)
        return -20004;
    Interface* answer = nullptr;
    bool found = false;
    if (id == UnknownId()) {
        answer = Itf(0);
        found = true;
    }
    const std::vector<ACFUID> own = InterfaceIds(mKind);
    // Versions beyond the kind's identifier list are never matched, because the loop stops at the
    // shorter of the two.
    for (int v = 0; !found && v < Versions() && v < int(own.size()); ++v)
        if (own[v] == id) {
            answer = Itf(v);
            found = true;
        }
    for (auto& [known, target] : mAnswers)
        if (!found && known == id) {
            answer = target;
            found = true;
        }
    if (!found)
        for (auto& [known, plugin] : mPluginAnswers)
            if (known == id)
                return plugin->QueryInterface(id, out);
    if (!found) {
        if (!leaveOutOnRefusal)
            *out = nullptr;
        return int32_t(0x80000004u);
    }
    *out = answer;
    // A successful answer holds one reference, which Unbalanced reports until it is released.
    if (answer != nullptr)
        ++answer->references;
    return 0;
}

// ---- Host ----

Host::Host()
{
    // The unknown and factory are made directly, so neither is listed by Created, though
    // Unbalanced still checks them.
    mUnknown = &Make(Kind::Unknown, 1);
    mFactory = &Make(Kind::Factory, 1);
    mUnknown->Answer(FactoryId(), mFactory->Itf());
}

Host::~Host() = default;

Object& Host::Make(Kind kind, int versions)
{
    // mObjects owns every object, and the returned reference stays valid as the vector grows
    // because unique_ptr keeps the object in place.
    mObjects.push_back(std::make_unique<Object>(kind, versions));
    Object& object = *mObjects.back();
    object.host = this;
    // Default results are copied in at creation, so SetDefaultResult affects only objects made
    // after it.
    for (auto& [slot, value] : mDefaultResults[kind])
        object.SetResult(slot, value);
    return object;
}

void Host::RefuseFactory()
{
    // The old unknown stays owned; only callers that take Unknown() afterwards get the new one,
    // which refuses the factory, so call this before handing Unknown() to the library.
    mUnknown = &Make(Kind::Unknown, 1);
}

void Host::AnswerNullFactory()
{
    mUnknown = &Make(Kind::Unknown, 1);
    // The replacement answers the factory identifier with a null interface, which QueryInterface
    // treats as a success.
    mUnknown->Answer(FactoryId(), nullptr);
}

Object& Host::AttachRunTime(Kind kind, int versions)
{
    // Uses whichever unknown is current when called, so attach after RefuseFactory or
    // AnswerNullFactory for the attachment to land on the replacement.
    return AttachRunTime(kind, versions, *mUnknown);
}

Object& Host::NewUnknown()
{
    // Locked so this append to mObjects cannot interleave with one made by CreateInstance on
    // another thread.
    std::lock_guard<std::mutex> lock(mMutex);
    return Make(Kind::Unknown, 1);
}

Object& Host::AttachRunTime(Kind kind, int versions, Object& unknown)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // The object always gets every version its kind has, while only the first `versions` are
    // answered through the unknown; versions must not exceed the identifier count, or ids[v] is
    // out of range.
    Object& object = Make(kind, int(Info(kind).interfaceIds.size()));
    mCreated.push_back(&object);
    const std::vector<ACFUID> ids = InterfaceIds(kind);
    for (int v = 0; v < versions; ++v)
        unknown.Answer(ids[v], object.Itf(v));
    return object;
}

int32_t Host::CreateInstance(const ACFUID& classId, const ACFUID& interfaceId, void** out)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // Makes the first kind whose class identifier matches and lists it in Created even when no
    // version then matches the interface identifier. A collection also gets a plug-in definition
    // object, not listed in Created, unless refusePluginDefinition is set. Only the first Versions
    // identifiers are tried, so after SetVersions(Kind::Collection, 0) every created collection is
    // refused.
    for (const KindInfo& info : Kinds()) {
        if (*info.classId == '\0' || ParseId(info.classId) != classId)
            continue;
        auto versions = mVersions.find(info.kind);
        Object& object = Make(info.kind, versions != mVersions.end() ? versions->second : int(info.interfaceIds.size()));
        mCreated.push_back(&object);
        if (info.kind == Kind::Collection) {
            if (refusePluginDefinition) {
                object.leaveOutOnRefusal = true;
            } else {
                Object& definition = Make(Kind::PluginDefinition, 1);
                object.Answer(PluginDefinitionId(), definition.Itf());
            }
        }
        const std::vector<ACFUID> ids = InterfaceIds(info.kind);
        for (int v = 0; v < object.Versions(); ++v)
            if (ids[v] == interfaceId) {
                *out = object.Itf(v);
                ++object.Itf(v)->references;
                return 0;
            }
        *out = nullptr;
        return int32_t(0x80000004u);
    }
    *out = nullptr;
    return int32_t(0x80000004u);
}

std::vector<Object*> Host::Created() const
{
    // Returns a copy in creation order, so the caller may keep it while more objects are made.
    return mCreated;
}

std::vector<Object*> Host::Created(Kind kind) const
{
    std::vector<Object*> result;
    for (Object* object : mCreated)
        if (object->kind() == kind)
            result.push_back(object);
    return result;
}

std::vector<Call> Host::Traces() const
{
    std::vector<Call> traces;
    // Trace calls are gathered object by object, so calls from two host services objects are not
    // interleaved by time.
    for (Object* object : Created(Kind::HostServices))
        for (const Call& call : object->CallsAt(4))
            traces.push_back(call);
    return traces;
}

std::vector<std::string> Host::Unbalanced() const
{
    std::vector<std::string> result;
    // i is the position in mObjects, which counts every object made, not only those in Created:
    // the host's unknown is #0 and its factory #1, so the first object the factory creates is #2
    // or later.
    for (size_t i = 0; i < mObjects.size(); ++i)
        for (int v = 0; v < mObjects[i]->Versions(); ++v) {
            int refs = mObjects[i]->Itf(v)->references;
            if (refs != 0)
                result.push_back(std::string(KindName(mObjects[i]->kind())) + "#" + std::to_string(i) + " v"
                                 + std::to_string(v) + ": " + std::to_string(refs));
        }
    return result;
}

} // namespace simhost
