#pragma once
// Packets of parameter-derived data for one effect: parameters are bound to packets, a host update of a
// bound parameter marks its packet dirty, and PostDirty fills every dirty packet and sends it to the host.
#include "AAX_CRecursiveMutex.h"
#include "AAX_Result.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class AAX_IController;
class AAX_IParameter;

// What the dispatcher needs of its effect: a parameter found by identifier (the effect's FindParameter).
class AAX_IParameterFinder {
public:
    virtual ~AAX_IParameterFinder() = default;
    virtual AAX_Result FindParameter(const char* identifier, AAX_IParameter** parameter) = 0;
};

class AAX_CPacketBuffer {
public:
    explicit AAX_CPacketBuffer(int32_t id) : packetID(id) {}

    // size = n, storage resized to n bytes (new bytes zero); answers the first byte. n is at least 1.
    uint8_t* PrepareData(uint32_t n)
    {
        size = n;
        data.resize(n);
        return data.data();
    }

    int32_t packetID;
    bool dirty = true;
    uint32_t size = 0;
    std::vector<uint8_t> data = std::vector<uint8_t>(8, 0);
};

class AAX_IPacketHandler {
public:
    virtual ~AAX_IPacketHandler() = default;
    virtual AAX_IPacketHandler* Clone() const = 0;
    virtual AAX_Result CallPacketHandler(const char* identifier, AAX_CPacketBuffer& packet) const = 0;
};

template <typename Owner>
class AAX_CPacketHandler : public AAX_IPacketHandler {
public:
    using PacketCallback = AAX_Result (Owner::*)(AAX_CPacketBuffer&);
    using IDPacketCallback = AAX_Result (Owner::*)(const char*, AAX_CPacketBuffer&);

    AAX_CPacketHandler(Owner* o, PacketCallback callback) : owner(o), packetCallback(callback) {}
    AAX_CPacketHandler(Owner* o, IDPacketCallback callback) : owner(o), idPacketCallback(callback) {}

    AAX_CPacketHandler* Clone() const override { return new AAX_CPacketHandler(*this); }

    AAX_Result CallPacketHandler(const char* identifier, AAX_CPacketBuffer& packet) const override
    {
        if (owner != nullptr && idPacketCallback != nullptr)
            return (owner->*idPacketCallback)(identifier, packet);
        if (owner != nullptr && packetCallback != nullptr)
            return (owner->*packetCallback)(packet);
        return AAXResult::kNullObject;
    }

private:
    Owner* owner;
    PacketCallback packetCallback = nullptr;
    IDPacketCallback idPacketCallback = nullptr;
};

class AAX_CPacketDispatcher {
public:
    AAX_CPacketDispatcher();
    ~AAX_CPacketDispatcher();
    AAX_CPacketDispatcher(const AAX_CPacketDispatcher&) = delete;
    AAX_CPacketDispatcher& operator=(const AAX_CPacketDispatcher&) = delete;

    void Attach(AAX_IController* controller, AAX_IParameterFinder* owner);

    // Binds a parameter to a packet (created on first use, dirty). A negative packet id or a null
    // identifier makes no binding: there would be no buffer to fill.
    AAX_Result BindPacket(const char* identifier, int32_t packetID, const AAX_IPacketHandler& handler);
    AAX_Result MarkDirty(const char* identifier);
    // Fills and sends every dirty packet once; answers the last send's result, or 0 when none was sent.
    AAX_Result PostDirty();

    // Packet callback for a packet carrying one parameter's value (bool as int32 0/1, float, int32 or
    // double), in the machine's byte order.
    AAX_Result FillSingleValuePacket(const char* identifier, AAX_CPacketBuffer& packet);

private:
    std::map<int32_t, AAX_CPacketBuffer*> packets;
    std::multimap<std::string, std::pair<AAX_CPacketBuffer*, AAX_IPacketHandler*>> bindings;
    AAX_IController* controller = nullptr;
    AAX_IParameterFinder* owner = nullptr;
    AAX_CRecursiveMutex* mutex;
};
