// libFuzzer target: any bytes as the data of a settings chunk record. The reader must stay inside the
// record, what it accepts must be sized exactly by the writer and survive a write and a second read
// unchanged (or be refused whole when the writer cannot express it). Restoring it into this plug-in's
// parameters answers 0 for a record the parser accepts; any other answers -20008 and restores nothing.
// Comparing it against the parameters must not fail.
#include "AAX_CChunkDataParser.h"
#include "AAX_CControlsStateChunk.h"
#include "AAX_CLinearTaperDelegate.h"
#include "AAX_CNumberDisplayDelegate.h"
#include "AAX_CParameter.h"
#include "AAX_CParameterRegistry.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>

namespace {

// Exactly the head and the data, so AddressSanitizer sees any read past the record.
std::unique_ptr<uint8_t[]> recordHolding(const uint8_t* data, size_t size)
{
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[AAX_ChunkBlockHeadSize + size]);
    auto* block = reinterpret_cast<AAX_ChunkBlock*>(bytes.get());
    std::memset(bytes.get(), 0, AAX_ChunkBlockHeadSize);
    block->size = int32_t(size);
    block->identifier = AAX_ControlsStateChunkID;
    if (data != nullptr && size > 0)
        std::memcpy(bytes.get() + AAX_ChunkBlockHeadSize, data, size);
    return bytes;
}

bool sameEntries(const AAX_CChunkDataParser& a, const AAX_CChunkDataParser& b)
{
    if (a.Entries().size() != b.Entries().size())
        return false;
    for (size_t i = 0; i < a.Entries().size(); ++i) {
        const auto& x = a.Entries()[i];
        const auto& y = b.Entries()[i];
        if (x.type != y.type || std::strcmp(x.name.CStr(), y.name.CStr()) != 0 || x.number != y.number ||
            std::strcmp(x.text.CStr(), y.text.CStr()) != 0)
            return false;
    }
    return true;
}

bool typed(const AAX_CChunkDataParser& parser)
{
    for (const auto& entry : parser.Entries())
        if (entry.type == ChunkValueNone)
            return false;
    return true;
}

// Written into a record of exactly the computed size, so AddressSanitizer sees any write past it. Typed
// entries must read back unchanged; a record with an entry of no type must be refused, size untouched.
void writeBackAndReread(const AAX_CChunkDataParser& parser)
{
    const int32_t size = parser.ComputeChunkDataSize();
    auto rewritten = recordHolding(nullptr, size_t(size));
    auto* block = reinterpret_cast<AAX_ChunkBlock*>(rewritten.get());
    block->size = -1;
    const AAX_Result result = parser.GetChunkData(block);
    if (!typed(parser)) {
        if (result != -333 || block->size != -1)
            std::abort();
        return;
    }
    if (result != 0 || block->size != size)
        std::abort();
    AAX_CChunkDataParser again;
    if (!again.LoadChunkData(block) || !sameEntries(parser, again))
        std::abort();
}

bool untouched(const AAX_CParameterRegistry& registry, float value)
{
    for (int32_t index = 0; index < registry.Count(); ++index) {
        float now = 0.0f;
        if (!registry.ParameterAt(index)->ReadFloat(&now) || now != value)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    auto record = recordHolding(data, size);
    const auto* block = reinterpret_cast<const AAX_ChunkBlock*>(record.get());

    AAX_CChunkDataParser parser;
    const bool readable = parser.LoadChunkData(block);
    if (readable)
        writeBackAndReread(parser);

    constexpr float kDefault = 0.5f;
    static const char* const ids[] = {"global_in_level", "global_out_level", "stomp1_on", "stomp1_drive",
                                      "stomp1_tone", "stomp1_level", "ovrsampling_type", "stereo_proc"};
    AAX_CParameterRegistry registry;
    for (const char* id : ids)
        registry.AddParameter(new AAX_CParameter<float>(id, AAX_CString(id), kDefault,
                                                        AAX_CLinearTaperDelegate<float, 0>(0.0f, 1.0f),
                                                        AAX_CNumberDisplayDelegate<float, 3, 0>(), true));
    std::set<std::string> excluded;
    int32_t chunkByteSize = 0;
    AAX_CChunkDataParser effectParser;
    AAX_CControlsStateChunk chunk(effectParser, registry, excluded, chunkByteSize);
    if (chunk.ReadChunk(AAX_ControlsStateChunkID, block) != (readable ? 0 : -20008))
        std::abort();
    if (!readable && !untouched(registry, kDefault))
        std::abort();
    bool equal = false;
    if (chunk.CompareChunkWithCurrent(block, &equal) != 0)
        std::abort();
    return 0;
}
