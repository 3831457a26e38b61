#pragma once
// Chunk records for tests: hex text to bytes, and a record allocated to exactly its head and data, so
// that a read past the data is caught by AddressSanitizer.
#include "AAX_ChunkBlock.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace aax2test {

inline std::vector<uint8_t> hexBytes(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    std::string digits;
    for (char c : hex)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits += c;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(uint8_t(std::stoul(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

class ChunkRecord {
public:
    explicit ChunkRecord(std::size_t dataBytes, uint8_t fill = 0)
        : storage(new uint8_t[AAX_ChunkBlockHeadSize + dataBytes]), bytes(AAX_ChunkBlockHeadSize + dataBytes)
    {
        std::memset(storage.get(), fill, bytes);
    }
    // A record holding data, its size field set to the data's length.
    static ChunkRecord holding(const std::vector<uint8_t>& data, uint32_t identifier = AAX_ControlsStateChunkID)
    {
        ChunkRecord record(data.size());
        record.block()->size = int32_t(data.size());
        record.block()->version = 7;
        record.block()->identifier = identifier;
        if (!data.empty())
            std::memcpy(AAX_ChunkData(record.block()), data.data(), data.size());
        return record;
    }

    AAX_ChunkBlock* block() { return reinterpret_cast<AAX_ChunkBlock*>(storage.get()); }
    std::vector<uint8_t> all() const { return {storage.get(), storage.get() + bytes}; }
    std::vector<uint8_t> data() const { return {storage.get() + AAX_ChunkBlockHeadSize, storage.get() + bytes}; }

private:
    std::unique_ptr<uint8_t[]> storage;
    std::size_t bytes;
};

} // namespace aax2test
