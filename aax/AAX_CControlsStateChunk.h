#pragma once
// The settings chunk 'elck' "Complete Controls State": the value of every registered parameter but the
// excluded ones, captured into the chunk parser, written to the host's record, restored and compared.
// The effect owns the parser, the registry, the excluded identifiers and the size last answered; this
// view works on them for one chunk operation.
#include "AAX_CChunkDataParser.h"
#include "AAX_Result.h"

#include <set>
#include <string>

class AAX_CParameterRegistry;

class AAX_CControlsStateChunk {
public:
    AAX_CControlsStateChunk(AAX_CChunkDataParser& parser, const AAX_CParameterRegistry& registry,
                            const std::set<std::string>& excludedIDs, int32_t& chunkByteSize)
        : parser(parser), registry(registry), excludedIDs(excludedIDs), chunkByteSize(chunkByteSize)
    {
    }

    // Size of the data alone; remembered for the WriteChunk that must follow.
    AAX_Result GetChunkByteSize(uint32_t chunkID, uint32_t* size);
    // Fails with -20008, record untouched, unless the data still has the size last answered.
    AAX_Result WriteChunk(uint32_t chunkID, AAX_ChunkBlock* record);
    // Restores the stored values; a short, malformed or truncated record restores nothing.
    AAX_Result ReadChunk(uint32_t chunkID, const AAX_ChunkBlock* record);
    AAX_Result CompareChunkWithCurrent(const AAX_ChunkBlock* record, bool* equal);

private:
    void Capture();
    void Restore();
    bool MatchesCurrent();

    AAX_CChunkDataParser& parser;
    const AAX_CParameterRegistry& registry;
    const std::set<std::string>& excludedIDs;
    int32_t& chunkByteSize;
};
