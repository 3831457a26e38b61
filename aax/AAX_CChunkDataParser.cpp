/*
 * Encodes the parser's entries into a chunk record and decodes a record back into entries. Each
 * entry is a two-character type prefix and the name, NUL-terminated and padded to a multiple of 4
 * bytes, then the value big-endian in its own padded slot. ComputeChunkDataSize and GetChunkData
 * walk the same layout, so the buffer sized by one is filled exactly by the other. LoadData builds
 * entries in a scratch vector and keeps them only when the whole record parsed. Lookups go through
 * LocateEntry, which resumes after the last hit.
 */
#include "AAX_CChunkDataParser.h"

#include "ACFModule.h"

#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>

namespace {

constexpr uint8_t header[4] = {1, 1, 1, 1};

// Rounds up to a multiple of 4: 5 becomes 8, 8 stays 8 and 0 stays 0.
std::size_t alignUp(std::size_t n)
{
    return (n + 3) & ~std::size_t(3);
}

const char* prefixOf(ChunkValueType type)
{
    switch (type) {
    case ChunkValueFloat: return "f_";
    case ChunkValueInt32: return "l_";
    case ChunkValueDouble: return "d_";
    case ChunkValueInt16: return "s_";
    case ChunkValueText: return "r_";
    default: return nullptr; // only read entries are of no type, and the writer refuses them
    }
}

// The value's bytes, most significant first, from the low `width` bytes of number.
void putBigEndian(uint8_t* to, uint64_t number, std::size_t width)
{
    // Example: 0x01020304 with width 4 gives 01 02 03 04; with width 2 only the low bytes 03 04
    // are written.
    for (std::size_t i = 0; i < width; ++i)
        to[i] = uint8_t(number >> (8 * (width - 1 - i)));
}

uint64_t getBigEndian(const uint8_t* from, std::size_t width)
{
    uint64_t number = 0;
    // Inverse of putBigEndian: bytes 01 02 read with width 2 give 0x0102, which is 258.
    for (std::size_t i = 0; i < width; ++i)
        number = (number << 8) | from[i];
    return number;
}

// Bytes the value takes up to the next entry; an entry of no type has none.
std::size_t valueSlot(const AAX_CChunkDataEntry& entry)
{
    switch (entry.type) {
    case ChunkValueDouble: return 8;
    case ChunkValueFloat:
    case ChunkValueInt32:
    case ChunkValueInt16: return 4;
    // The text plus its NUL, rounded up: "abc" takes 4 bytes and "abcd" takes 8.
    case ChunkValueText: return alignUp(entry.text.Size() + 1);
    default: return 0;
    }
}

bool sameName(const AAX_CString& a, const char* b)
{
    // A null name compares as the empty one; the comparison is exact and case-sensitive.
    return std::strcmp(a.CStr(), b != nullptr ? b : "") == 0;
}

} // namespace

void AAX_CChunkDataParser::Clear()
{
    lastFoundIndex = -1;
    version = -1;
    entries.clear();
}

void AAX_CChunkDataParser::AppendDouble(const char* name, double value)
{
    AAX_CChunkDataEntry entry;
    entry.type = ChunkValueDouble;
    entry.name = AAX_CString(name);
    // The double's bit pattern is kept unchanged in number, so LookupDouble copies back exactly
    // the value stored.
    std::memcpy(&entry.number, &value, sizeof value);
    entries.push_back(std::move(entry));
}

void AAX_CChunkDataParser::AppendInt32(const char* name, int32_t value)
{
    AAX_CChunkDataEntry entry;
    entry.type = ChunkValueInt32;
    entry.name = AAX_CString(name);
    // A negative value keeps its 32-bit two's-complement bits: -1 is stored as 0xFFFFFFFF, and
    // LookupInt32 turns it back into -1.
    entry.number = uint32_t(value);
    entries.push_back(std::move(entry));
}

void AAX_CChunkDataParser::AppendText(const char* name, const AAX_CString& text)
{
    AAX_CChunkDataEntry entry;
    entry.type = ChunkValueText;
    entry.name = AAX_CString(name);
    entry.text = text;
    entries.push_back(std::move(entry));
}

int32_t AAX_CChunkDataParser::ComputeChunkDataSize() const
{
    std::size_t size = sizeof header;
    for (const auto& entry : entries)
        size += alignUp(entry.name.Size() + 3) + valueSlot(entry);
    return int32_t(size);
}

AAX_Result AAX_CChunkDataParser::GetChunkData(AAX_ChunkBlock* record) const
{
    if (record == nullptr)
        return AAXResult::kChunkWriteFailed;
    const int32_t computed = ComputeChunkDataSize();
    // A size below the four header bytes is refused before any byte of the record is written.
    if (computed < int32_t(sizeof header))
        return AAXResult::kChunkWriteFailed;
    const std::size_t size = std::size_t(computed);
    try {
        uint8_t* data = AAX_ChunkData(record);
        // Zeroing the whole buffer first makes every padding byte 0, which is also what ends a key
        // when the reader looks for its NUL.
        std::memset(data, 0, size);
        std::memcpy(data, header, sizeof header);
        std::size_t pos = sizeof header;
        for (const auto& entry : entries) {
            // An entry read under an unknown key letter has no prefix that would read back as that key.
            if (entry.type == ChunkValueNone)
                throw std::invalid_argument("aborting: chunk entry has no value type");
            uint8_t value[8] = {};
            const uint8_t* valueBytes = value;
            // Int32, float and any other typed entry write 4 bytes; a text value is copied
            // straight from the string, NUL included.
            std::size_t width = 4;
            switch (entry.type) {
            case ChunkValueDouble: width = 8; putBigEndian(value, entry.number, 8); break;
            case ChunkValueInt16: width = 2; putBigEndian(value, entry.number, 2); break;
            case ChunkValueText:
                width = entry.text.Size() + 1;
                valueBytes = reinterpret_cast<const uint8_t*>(entry.text.CStr());
                break;
            default: putBigEndian(value, entry.number, 4); break;
            }
            const std::size_t nameLength = entry.name.Size();
            // The value starts at the first multiple of 4 after the prefix, the name and its NUL:
            // at pos 4 with name "Gain", 4 + 2 + 4 + 1 = 11 rounds up to 12.
            const std::size_t valuePos = alignUp(pos + 2 + nameLength + 1);
            const std::size_t end = valuePos + valueSlot(entry);
            // The check stops any entry from writing past the buffer, whatever the entries hold.
            if (end > size)
                throw std::out_of_range("aborting: chunk data will overflow buffer");
            std::memcpy(data + pos, prefixOf(entry.type), 2);
            std::memcpy(data + pos + 2, entry.name.CStr(), nameLength + 1);
            std::memcpy(data + valuePos, valueBytes, width);
            pos = end;
        }
    } catch (const std::exception& e) {
        // Exceptions become kChunkWriteFailed for the host instead of propagating, and
        // record->size stays as it was.
        const char* what = e.what();
        TraceToHost(0x08000000, "AAX_CChunkDataParser::GetChunkData ERROR: %s",
                        what != nullptr && *what != '\0' ? what : "Unknown exception");
        return AAXResult::kChunkWriteFailed;
    } catch (...) {
        return AAXResult::kChunkWriteFailed;
    }
    // The size is set only once every entry has been written.
    record->size = computed;
    return 0;
}

bool AAX_CChunkDataParser::LoadChunkData(const AAX_ChunkBlock* record)
{
    if (record == nullptr) {
        // A null record leaves the parser empty, with version -1.
        Clear();
        return false;
    }
    return LoadData(AAX_ChunkData(record), record->size, record->version);
}

bool AAX_CChunkDataParser::LoadData(const uint8_t* data, int32_t signedSize, int32_t recordVersion)
{
    // Entries and the last hit are reset, and the version is taken, before the header check. A
    // rejected record therefore still leaves no entries and the record's version.
    entries.clear();
    lastFoundIndex = -1;
    version = recordVersion;
    if (signedSize < int32_t(sizeof header) || std::memcmp(data, header, sizeof header) != 0)
        return false;

    // Every read below is bounded by size; an entry that would run past it rejects the whole chunk,
    // so a truncated record never restores half of its values.
    const std::size_t size = std::size_t(signedSize);
    std::vector<AAX_CChunkDataEntry> read;
    std::size_t pos = sizeof header;
    while (pos < size) {
        // The NUL that ends a key is searched for within at most 255 bytes, or within what remains
        // if that is less.
        const std::size_t keyLimit = std::min<std::size_t>(255, size - pos);
        const auto* keyStart = data + pos;
        const auto* keyEnd = static_cast<const uint8_t*>(std::memchr(keyStart, 0, keyLimit));
        if (keyEnd == nullptr && size - pos <= 255)
            return false; // the key runs into the data's end without its NUL
        const std::size_t keyLength = keyEnd != nullptr ? std::size_t(keyEnd - keyStart) : 255;
        const std::string key(reinterpret_cast<const char*>(keyStart), keyLength);
        // Example: key "d_Gain" at pos 4 has its NUL at 10, so the value starts at alignUp(11) =
        // 12.
        pos = alignUp(pos + keyLength + 1);

        AAX_CChunkDataEntry entry;
        std::size_t width = 0;
        // Only the first letter picks the type; the second character is skipped unchecked, and the
        // name is what follows it.
        switch (keyLength > 0 ? key[0] : '\0') {
        case 'd': entry.type = ChunkValueDouble; width = 8; break;
        case 'f': entry.type = ChunkValueFloat; width = 4; break;
        case 'l': entry.type = ChunkValueInt32; width = 4; break;
        case 's': entry.type = ChunkValueInt16; width = 2; break;
        case 'r': entry.type = ChunkValueText; break;
        // A key with an unknown letter reads no value bytes, so the next key starts right after
        // this key's padding.
        default: entry.type = ChunkValueNone; break;
        }
        if (entry.type == ChunkValueText) {
            if (pos >= size)
                return false;
            const auto* textStart = data + pos;
            // The text's NUL must lie inside the data; a text that runs to the end rejects the
            // whole chunk.
            const auto* textEnd = static_cast<const uint8_t*>(std::memchr(textStart, 0, size - pos));
            if (textEnd == nullptr)
                return false;
            entry.text = AAX_CString(std::string(textStart, textEnd).c_str());
            pos = alignUp(pos + std::size_t(textEnd - textStart) + 1);
        } else if (entry.type != ChunkValueNone) {
            // pos is compared with size before subtracting, so the unsigned size - pos cannot wrap
            // around.
            if (pos > size || size - pos < width)
                return false;
            entry.number = getBigEndian(data + pos, width);
            // A 2-byte value still takes a 4-byte slot, matching what valueSlot gives the writer.
            pos += width == 2 ? 4 : width;
        }
        // A key shorter than two characters gives an empty name.
        entry.name = AAX_CString(keyLength >= 2 ? key.c_str() + 2 : "");
        read.push_back(std::move(entry));
    }
    entries = std::move(read);
    return true;
}

int32_t AAX_CChunkDataParser::LocateEntry(const AAX_CString& name)
{
    const int32_t count = int32_t(entries.size());
    // After a hit on the last entry, or when there are no entries, the search starts again from
    // the first entry.
    if (lastFoundIndex >= count - 1)
        lastFoundIndex = -1;
    // The search runs from just after the last hit to the end, then wraps to the start. Example
    // with entries A, B, C and the last hit on A: looking up B checks index 1 first. Looking up A
    // next checks C, then wraps and finds A at 0. With duplicate names, the next one after the
    // last hit wins.
    for (int32_t i = lastFoundIndex + 1; i < count; ++i)
        if (sameName(entries[std::size_t(i)].name, name.CStr()))
            return lastFoundIndex = i;
    for (int32_t i = 0; i <= lastFoundIndex; ++i)
        if (sameName(entries[std::size_t(i)].name, name.CStr()))
            return lastFoundIndex = i;
    return -1;
}

const AAX_CChunkDataEntry* AAX_CChunkDataParser::Find(const char* name, ChunkValueType type)
{
    const int32_t index = LocateEntry(AAX_CString(name));
    // A name found with another type answers null; no later entry of the same name is tried.
    if (index < 0 || entries[std::size_t(index)].type != type)
        return nullptr;
    return &entries[std::size_t(index)];
}

bool AAX_CChunkDataParser::LookupDouble(const char* name, double* out)
{
    const auto* entry = Find(name, ChunkValueDouble);
    if (entry == nullptr)
        return false;
    std::memcpy(out, &entry->number, sizeof *out);
    return true;
}

bool AAX_CChunkDataParser::LookupInt32(const char* name, int32_t* out)
{
    // Only the entry's low 32 bits are used, read back as a signed value.
    const auto* entry = Find(name, ChunkValueInt32);
    if (entry == nullptr)
        return false;
    *out = int32_t(uint32_t(entry->number));
    return true;
}

bool AAX_CChunkDataParser::LookupText(const char* name, AAX_IString* out)
{
    const auto* entry = Find(name, ChunkValueText);
    if (entry == nullptr || out == nullptr)
        return false;
    out->Assign(entry->text.CStr());
    return true;
}
