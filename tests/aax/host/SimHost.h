#pragma once
// A simulated AAX host for tests: host objects are hand-made tables of typed functions, one per slot, that record
// every call with its arguments and count the references held on each interface pointer. The host's unknown
// answers the object factory (and any run-time interfaces a test attaches); the factory creates collections,
// descriptors, property maps and host services on request.
#include "ACFUID.h"
#include "IACFUnknown.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace simhost {

// One recorded argument: integers (any width), floating point, texts (copied), pointers.
using Arg = std::variant<int64_t, double, std::string, const void*>;
inline Arg I(int64_t v) { return v; }
inline Arg D(double v) { return v; }
inline Arg S(const char* v) { return std::string(v); }
inline Arg P(const void* v) { return v; }
std::ostream& operator<<(std::ostream& out, const Arg& arg);

struct Call {
    int version;  // which interface of the object: 0 first, 1 second, 2 third
    int slot;
    std::vector<Arg> args;
    bool operator==(const Call& other) const
    {
        return version == other.version && slot == other.slot && args == other.args;
    }
};
std::ostream& operator<<(std::ostream& out, const Call& call);

// The identifier from its hyphenated text, parsed here independently of the library.
ACFUID ParseId(const std::string& text);

enum class Kind {
    Unknown,          // the IACFUnknown the host hands to the entry points and objects
    Factory,
    Collection,
    EffectDescriptor,
    ComponentDescriptor,
    PropertyMap,
    HostServices,
    Controller,
    Transport,
    AutomationDelegate,
    ViewContainer,
    PluginDefinition,
    EffectParameters,  // a host object answering the effect-parameters identifier (not a plug-in's)
};
const char* KindName(Kind kind);

class Object;

// One interface pointer of a host object. The table pointer comes first: it is all the library reads.
struct Interface {
    void* const* table;
    Object* owner;
    int version;
    std::atomic<int> references{0};  // held by the library (and by tests that take some)
    IACFUnknown* AsUnknown() { return reinterpret_cast<IACFUnknown*>(this); }
};

class Object {
public:
    Object(Kind kind, int versions);
    Kind kind() const { return mKind; }
    Interface* Itf(int version = 0) { return mInterfaces.at(version).get(); }
    int Versions() const { return int(mInterfaces.size()); }

    std::vector<Call> Calls() const;
    // Calls at slot 3 and above: the operations beyond QueryInterface, AddRef and Release.
    std::vector<Call> Operations() const;
    std::vector<Call> CallsAt(int slot) const;
    int QueryCount() const;  // QueryInterface calls received

    // What a slot returns (default 0) and what it writes through its pointer argument `index`.
    void SetResult(int slot, int64_t value) { mResults[slot] = value; }
    void SetOut(int slot, int index, double value) { mOuts[{slot, index}] = value; }
    // Properties a property map holds (AddProperty adds to them too).
    void SetProperty(int32_t id, int32_t value);
    // QueryInterface answers: its own interfaces by their identifiers, IACFUnknown with the first, and these.
    void Answer(const ACFUID& id, Interface* itf) { mAnswers.emplace_back(id, itf); }
    // QueryInterface with `id` is passed to a plug-in object, which answers with a reference of its own count
    // (as a host hands the effect-parameters object of an instance to its GUI object).
    void AnswerWithPlugin(const ACFUID& id, IACFUnknown* plugin) { mPluginAnswers.emplace_back(id, plugin); }
    // A refused identifier leaves *out as it was instead of writing null.
    bool leaveOutOnRefusal = false;
    // Called on the caller's thread after each operation at a typed slot is recorded and before it returns: a
    // host that answers a callback with calls of its own makes them here. Set it before the library can call.
    std::function<void(int slot)> onOperation;
    // Packets a controller was sent (SendPacket), with their bytes, in order.
    struct Packet {
        uint32_t id;
        std::vector<uint8_t> bytes;
        bool operator==(const Packet& other) const { return id == other.id && bytes == other.bytes; }
    };
    std::vector<Packet> Packets() const;
    void RecordPacket(uint32_t id, const void* data, uint32_t size);
    class Host* host = nullptr;

    int TotalReferences() const;

    // Used by the slot functions.
    void Record(Interface* itf, int slot, std::vector<Arg> args);
    int64_t Result(int slot) const;
    bool Out(int slot, int index, double* value) const;
    bool QueryProperty(int32_t id, int32_t* value) const;
    int32_t QueryInterface(Interface* itf, const ACFUID& id, void** out);

private:
    Kind mKind;
    std::vector<std::unique_ptr<Interface>> mInterfaces;
    std::vector<std::pair<ACFUID, Interface*>> mAnswers;
    std::vector<std::pair<ACFUID, IACFUnknown*>> mPluginAnswers;
    std::vector<Packet> mPackets;
    std::map<int, int64_t> mResults;
    std::map<std::pair<int, int>, double> mOuts;
    std::map<int32_t, int32_t> mProperties;
    mutable std::mutex mMutex;
    std::vector<Call> mCalls;
};

class Host {
public:
    Host();
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The IACFUnknown handed to the library.
    IACFUnknown* Unknown() { return mUnknown->Itf()->AsUnknown(); }
    Object& UnknownObject() { return *mUnknown; }
    Object& FactoryObject() { return *mFactory; }

    // The unknown does not answer the factory identifier / answers it with success and a null pointer.
    void RefuseFactory();
    void AnswerNullFactory();
    // How many interface versions objects of a kind created by the factory answer (default: all they have).
    void SetVersions(Kind kind, int versions) { mVersions[kind] = versions; }
    // Collections refuse the plug-in definition identifier (and leave *out alone).
    bool refusePluginDefinition = false;
    // Called by an automation delegate for each value request (RequestValue) after recording it: a host that
    // applies requests back calls the effect's ApplyParameterNormalized from here, or queues it for its
    // automation thread.
    std::function<void(const std::string& id, double value)> onRequestValue;
    // Results every new object of a kind starts with.
    void SetDefaultResult(Kind kind, int slot, int64_t value) { mDefaultResults[kind][slot] = value; }

    // A run-time interface object (controller, transport, automation delegate, view container) answered by the
    // unknown with its first `versions` identifiers.
    Object& AttachRunTime(Kind kind, int versions);
    // The same on another unknown, such as one instance's own (made by NewUnknown).
    Object& AttachRunTime(Kind kind, int versions, Object& unknown);
    Object& NewUnknown();

    // Every object the factory created or a test attached, in order, and those of one kind.
    std::vector<Object*> Created() const;
    std::vector<Object*> Created(Kind kind) const;
    // The trace calls (slot 4) made on every host services object, in order of the objects, then of the calls.
    std::vector<Call> Traces() const;
    // The interfaces that still hold references, described ("collection#0 v0: 1"); empty when balanced.
    std::vector<std::string> Unbalanced() const;

    // Used by the factory's slot function.
    int32_t CreateInstance(const ACFUID& classId, const ACFUID& interfaceId, void** out);

private:
    Object& Make(Kind kind, int versions);
    std::vector<std::unique_ptr<Object>> mObjects;
    std::vector<Object*> mCreated;
    Object* mUnknown;
    Object* mFactory;
    std::map<Kind, int> mVersions;
    std::map<Kind, std::map<int, int64_t>> mDefaultResults;
    std::mutex mMutex;
};

// Identifiers as the host knows them.
ACFUID FactoryId();
ACFUID UnknownId();
ACFUID PluginDefinitionId();
ACFUID ClassId(Kind kind);
std::vector<ACFUID> InterfaceIds(Kind kind);

} // namespace simhost
