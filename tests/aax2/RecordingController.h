#pragma once
// A host controller for tests: keeps every packet sent, answers a chosen result, and may be read while
// another thread posts.
#include "AAX_IController.h"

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

class RecordingController : public AAX_IController {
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

    AAX_Result Forward3(AAX_PassThrough) override { return 0; }
    AAX_Result QuerySampleRate(float*) override { return 0; }
    AAX_Result QueryInputStemFormat(int32_t*) override { return 0; }
    AAX_Result QueryOutputStemFormat(int32_t*) override { return 0; }
    AAX_Result Forward7(AAX_PassThrough) override { return 0; }
    AAX_Result Forward8(AAX_PassThrough) override { return 0; }
    AAX_Result Forward9(AAX_PassThrough) override { return 0; }
    AAX_Result ReportSignalLatency(int32_t) override { return 0; }
    AAX_Result Forward11(AAX_PassThrough) override { return 0; }
    AAX_Result Forward20(AAX_PassThrough) override { return 0; }
    AAX_Result Forward13(AAX_PassThrough) override { return 0; }
    AAX_Result Forward14(AAX_PassThrough) override { return 0; }
    AAX_Result Forward15(AAX_PassThrough) override { return 0; }
    AAX_Result Forward18(AAX_PassThrough) override { return 0; }
    AAX_Result Forward16(AAX_PassThrough) override { return 0; }
    AAX_Result Forward17(AAX_PassThrough) override { return 0; }
    AAX_Result Forward19(AAX_PassThrough) override { return 0; }
    AAX_Result Forward21(AAX_PassThrough) override { return 0; }
    AAX_Result Forward22(void**, AAX_PassThrough) override { return 0; }
    AAX_Result Forward23(AAX_PassThrough) override { return 0; }
    AAX_Result Forward24(AAX_PassThrough) override { return 0; }
    AAX_Result Forward25(AAX_PassThrough) override { return 0; }

private:
    std::mutex guard;
    std::vector<SentPacket> sent;
};

} // namespace aax2test
