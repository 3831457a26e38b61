#pragma once
// Codec of a settings chunk's data: typed name/value entries laid out big-endian and 4-byte aligned
// behind the header 01 01 01 01. Filled from parameters and written, or read and looked up by name.
#include "AAX_CString.h"
#include "AAX_ChunkBlock.h"
#include "AAX_Result.h"

#include <cstddef>
#include <cstdint>
#include <vector>

enum ChunkValueType : int32_t {
    ChunkValueNone = 0,
    ChunkValueFloat = 1,  // "f_"
    ChunkValueInt32 = 2,  // "l_"
    ChunkValueDouble = 3, // "d_"
    ChunkValueInt16 = 4,  // "s_"
    ChunkValueText = 5,   // "r_"
};

struct AAX_CChunkDataEntry {
    ChunkValueType type = ChunkValueNone;
    AAX_CString name;
    uint64_t number = 0; // the double's bits, or a 4- or 2-byte value in the low bytes
    AAX_CString text;
};

class AAX_CChunkDataParser {
public:
    AAX_CChunkDataParser() = default;
    virtual ~AAX_CChunkDataParser() = default;

    void Clear(); // no entries, no last hit, version -1

    void AppendDouble(const char* name, double value);
    void AppendInt32(const char* name, int32_t value);
    void AppendText(const char* name, const AAX_CString& text);

    int32_t ComputeChunkDataSize() const;
    // Writes the data and its size into record, which must hold ComputeChunkDataSize() bytes of data.
    // -333, traced to the host and size field untouched, when an entry has no value type (read under an
    // unknown key letter, it could not be read back as written).
    AAX_Result GetChunkData(AAX_ChunkBlock* record) const;

    // Replaces the entries with those of the record. Never reads past record->size bytes of data; a
    // record that is short, has the wrong header, or whose last entry runs past its end loads no entries
    // at all and answers false.
    bool LoadChunkData(const AAX_ChunkBlock* record);

    bool LookupDouble(const char* name, double* out);
    bool LookupInt32(const char* name, int32_t* out);
    bool LookupText(const char* name, AAX_IString* out);
    int32_t LocateEntry(const AAX_CString& name);

    int32_t Version() const { return version; }
    const std::vector<AAX_CChunkDataEntry>& Entries() const { return entries; }

private:
    bool LoadData(const uint8_t* data, int32_t size, int32_t recordVersion);
    const AAX_CChunkDataEntry* Find(const char* name, ChunkValueType type);

    int32_t lastFoundIndex = -1;
    int32_t version = -1;
    std::vector<AAX_CChunkDataEntry> entries;
};
