#pragma once
// A host controller for tests: keeps every packet sent, answers a chosen result, and may be read while
// another thread posts.
#include "StubController.h"

#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace aax2test {

struct SentPacket {
    uint32_t id;
    std::vector<uint8_t> bytes;
    bool operator==(const SentPacket& o) const { return id == o.id && bytes == o.bytes; }
};

class RecordingController : public StubController {
public:
    AAX_Result sendResult = 0;

    std::vector<SentPacket> take()
    {
        std::lock_guard<std::mutex> lock(guard);
        return std::exchange(sent, {});
    }

    AAX_Result SendPacket(uint32_t id, const void* data, uint32_t size) override
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        std::lock_guard<std::mutex> lock(guard);
        sent.push_back({id, std::vector<uint8_t>(bytes, bytes + size)});
        return sendResult;
    }

private:
    std::mutex guard;
    std::vector<SentPacket> sent;
};

} // namespace aax2test
