#pragma once
// The host's chunk record: a 56-byte head (little-endian) followed by the chunk's data.
#include <cstddef>
#include <cstdint>

struct AAX_ChunkBlock {
    int32_t size;          // bytes of data after the head
    int32_t version;
    uint8_t hostReserved[12];
    uint32_t identifier;   // four-character code, 'elck' for the controls state
    char name[32];         // NUL-terminated
    // the data follows at offset 56
};

constexpr std::size_t AAX_ChunkBlockHeadSize = 56;
static_assert(offsetof(AAX_ChunkBlock, identifier) == 20 && offsetof(AAX_ChunkBlock, name) == 24 &&
                  sizeof(AAX_ChunkBlock) == AAX_ChunkBlockHeadSize,
              "the chunk record head is laid out by the host");

inline uint8_t* AAX_ChunkData(AAX_ChunkBlock* record)
{
    return reinterpret_cast<uint8_t*>(record) + AAX_ChunkBlockHeadSize;
}
inline const uint8_t* AAX_ChunkData(const AAX_ChunkBlock* record)
{
    return reinterpret_cast<const uint8_t*>(record) + AAX_ChunkBlockHeadSize;
}

constexpr uint32_t AAX_ControlsStateChunkID = 0x656C636B; // 'elck'
constexpr const char* AAX_ControlsStateChunkName = "Complete Controls State";
