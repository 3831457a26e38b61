/*
 * Keeps one buffer per packet id, shared by every parameter bound to that id, and one cloned
 * handler per binding. BindPacket creates buffers dirty and MarkDirty flags the buffers bound to
 * an identifier. PostDirty walks the bindings in identifier order, lets the first binding of each
 * dirty buffer fill it, sends it through the controller given to Attach and clears the flag.
 * FillSingleValuePacket is the stock handler and reads the value back through the owner.
 */
#include "AAX_CPacketDispatcher.h"

#include "AAX_IController.h"
#include "AAX_IParameter.h"

#include <cstring>
#include <memory>
#include <new>

AAX_CPacketDispatcher::AAX_CPacketDispatcher() : mutex(new (std::nothrow) AAX_CRecursiveMutex) {}

AAX_CPacketDispatcher::~AAX_CPacketDispatcher()
{
    {
        AAX_CRecursiveMutexGuard guard(mutex);
        // Buffers are deleted through packets, not bindings, because several bindings can point at
        // one buffer; each handler clone belongs to exactly one binding.
        for (auto& packet : packets)
            delete packet.second;
        for (auto& binding : bindings)
            delete binding.second.second;
        packets.clear();
        bindings.clear();
    }
    // The mutex is deleted only after the guard's scope has closed, so the guard never unlocks
    // freed memory.
    delete mutex;
}

void AAX_CPacketDispatcher::Attach(AAX_IController* c, AAX_IParameterFinder* o)
{
    // PostDirty may run on another thread.
    AAX_CRecursiveMutexGuard guard(mutex);
    controller = c;
    owner = o;
}

AAX_Result AAX_CPacketDispatcher::BindPacket(const char* identifier, int32_t packetID,
                                             const AAX_IPacketHandler& handler)
{
    AAX_CRecursiveMutexGuard guard(mutex);
    if (identifier == nullptr || packetID < 0)
        return AAXResult::kSuccess;
    // The clone stays in the unique_ptr until emplace has succeeded, so it is freed if the insert
    // throws; release then hands ownership to the bindings.
    std::unique_ptr<AAX_IPacketHandler> clone(handler.Clone());
    AAX_CPacketBuffer*& buffer = packets[packetID];
    if (buffer == nullptr)
        buffer = new AAX_CPacketBuffer(packetID);
    bindings.emplace(identifier, std::make_pair(buffer, clone.get()));
    clone.release();
    return AAXResult::kSuccess;
}

AAX_Result AAX_CPacketDispatcher::MarkDirty(const char* identifier)
{
    AAX_CRecursiveMutexGuard guard(mutex);
    if (identifier == nullptr)
        return AAXResult::kSuccess;
    const auto range = bindings.equal_range(identifier);
    for (auto binding = range.first; binding != range.second; ++binding)
        binding->second.first->dirty = true;
    return AAXResult::kSuccess;
}

AAX_Result AAX_CPacketDispatcher::PostDirty()
{
    AAX_CRecursiveMutexGuard guard(mutex);
    AAX_Result result = AAXResult::kSuccess;
    for (auto& [identifier, binding] : bindings) {
        AAX_CPacketBuffer& buffer = *binding.first;
        if (!buffer.dirty)
            continue;
        if (binding.second->CallPacketHandler(identifier.c_str(), buffer) == AAXResult::kSuccess) {
            result = controller != nullptr
                         ? controller->SendPacket(uint32_t(buffer.packetID), buffer.data.data(), buffer.size)
                         : AAXResult::kNullObject;
        }
        // The flag is cleared even when the handler fails or there is no controller, so the packet
        // waits for the next MarkDirty; a second binding of the same buffer then sees it clean and
        // is not called.
        buffer.dirty = false;
    }
    return result;
}

AAX_Result AAX_CPacketDispatcher::FillSingleValuePacket(const char* identifier, AAX_CPacketBuffer& packet)
{
    AAX_IParameter* parameter = nullptr;
    // Without an owner from Attach or a registered parameter, the packet stays unfilled and
    // PostDirty sends nothing for it.
    if (owner == nullptr || owner->FindParameter(identifier, &parameter) != AAXResult::kSuccess ||
        parameter == nullptr)
        return AAXResult::kNullObject;

    bool boolValue = false;
    float floatValue = 0.0f;
    int32_t intValue = 0;
    double doubleValue = 0.0;
    // Reads are tried in the order bool, float, int32, double, and the first that succeeds decides
    // the packet's size.
    if (parameter->ReadBool(&boolValue)) {
        const int32_t asInt = boolValue ? 1 : 0;
        std::memcpy(packet.PrepareData(4), &asInt, 4);
    } else if (parameter->ReadFloat(&floatValue)) {
        std::memcpy(packet.PrepareData(4), &floatValue, 4);
    } else if (parameter->ReadInt32(&intValue)) {
        std::memcpy(packet.PrepareData(4), &intValue, 4);
    } else if (parameter->ReadDouble(&doubleValue)) {
        std::memcpy(packet.PrepareData(8), &doubleValue, 8);
    } else {
        return AAXResult::kNullObject;
    }
    return AAXResult::kSuccess;
}
