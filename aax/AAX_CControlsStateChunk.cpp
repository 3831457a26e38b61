/*
 * Moves parameter values between the registry and the chunk parser. Each parameter that is neither
 * null nor excluded is probed for a float, int32, bool, double or text value. The first read that
 * succeeds decides how Capture appends the value, how Restore looks it up and writes it back, and
 * how MatchesCurrent compares it. GetChunkByteSize captures and remembers the size, WriteChunk
 * captures again and writes only if that size still holds, and ReadChunk and
 * CompareChunkWithCurrent load before they restore or compare.
 */
#include "AAX_CControlsStateChunk.h"

#include "AAX_CParameterRegistry.h"
#include "AAX_CString.h"
#include "AAX_IParameter.h"

#include <algorithm>
#include <cstring>

namespace {

enum class Held { Nothing, Float, Int32, Bool, Double, Text };

// The first probe a parameter answers decides how its value is kept.
struct Probe {
    Held held = Held::Nothing;
    float f = 0.0f;
    int32_t i = 0;
    bool b = false;
    double d = 0.0;
    AAX_CString text;

    // The order of the reads matters: a parameter that answers ReadFloat is kept as a float even
    // if it would also answer ReadBool. A parameter that answers none is left out of the chunk.
    explicit Probe(const AAX_IParameter& p)
    {
        if (p.ReadFloat(&f))
            held = Held::Float;
        else if (p.ReadInt32(&i))
            held = Held::Int32;
        else if (p.ReadBool(&b))
            held = Held::Bool;
        else if (p.ReadDouble(&d))
            held = Held::Double;
        else if (p.ReadText(&text))
            held = Held::Text;
    }
};

// What the chunk holds for a parameter kept as `held`: floats and doubles are stored as doubles, booleans as
// 32-bit integers.
struct Stored {
    bool found = false;
    double d = 0.0;
    int32_t i = 0;
    AAX_CString text;

    // Only the lookup for the held type is made, so an entry stored under the same name with
    // another type counts as not found.
    Stored(AAX_CChunkDataParser& parser, const char* id, Held held)
    {
        switch (held) {
        case Held::Float:
        case Held::Double: found = parser.LookupDouble(id, &d); break;
        case Held::Int32:
        case Held::Bool: found = parser.LookupInt32(id, &i); break;
        case Held::Text: found = parser.LookupText(id, &text); break;
        case Held::Nothing: break;
        }
    }
};

// Parameters are visited in registry order; a visit that returns false stops the walk.
template <typename Visit>
void forEachChunkParameter(const AAX_CParameterRegistry& registry, const std::set<std::string>& excluded,
                           Visit&& visit)
{
    for (int32_t index = 0; index < registry.Count(); ++index) {
        AAX_IParameter* parameter = registry.ParameterAt(index);
        if (parameter == nullptr || excluded.count(parameter->Identifier()) != 0)
            continue;
        if (!visit(*parameter))
            return;
    }
}

} // namespace

void AAX_CControlsStateChunk::Capture()
{
    // Clear also sets the parser's version to -1, which WriteChunk then copies into the record.
    parser.Clear();
    forEachChunkParameter(registry, excludedIDs, [&](AAX_IParameter& parameter) {
        const Probe value(parameter);
        const char* id = parameter.Identifier();
        switch (value.held) {
        // The float is widened to a double here and narrowed back in Restore, so its value comes
        // back unchanged.
        case Held::Float: parser.AppendDouble(id, double(value.f)); break;
        case Held::Int32: parser.AppendInt32(id, value.i); break;
        case Held::Bool: parser.AppendInt32(id, value.b ? 1 : 0); break;
        case Held::Double: parser.AppendDouble(id, value.d); break;
        case Held::Text: parser.AppendText(id, value.text); break;
        case Held::Nothing: break;
        }
        return true;
    });
}

void AAX_CControlsStateChunk::Restore()
{
    forEachChunkParameter(registry, excludedIDs, [&](AAX_IParameter& parameter) {
        const Probe value(parameter);
        const Stored stored(parser, parameter.Identifier(), value.held);
        // A parameter with no matching entry keeps its current value.
        if (!stored.found)
            return true;
        switch (value.held) {
        case Held::Float: parameter.WriteFloat(float(stored.d)); break;
        case Held::Int32: parameter.WriteInt32(stored.i); break;
        case Held::Bool: parameter.WriteBool(stored.i != 0); break;
        case Held::Double: parameter.WriteDouble(stored.d); break;
        case Held::Text: parameter.WriteText(stored.text); break;
        case Held::Nothing: break;
        }
        return true;
    });
}

bool AAX_CControlsStateChunk::MatchesCurrent()
{
    bool equal = true;
    forEachChunkParameter(registry, excludedIDs, [&](AAX_IParameter& parameter) {
        const Probe value(parameter);
        const Stored stored(parser, parameter.Identifier(), value.held);
        switch (value.held) {
        case Held::Float: equal = stored.found && float(stored.d) == value.f; break;
        case Held::Int32: equal = stored.found && stored.i == value.i; break;
        case Held::Bool: equal = stored.found && (stored.i != 0) == value.b; break;
        // Doubles are compared at float precision, so 0.1 and 0.1 + 1e-12 count as equal.
        case Held::Double: equal = stored.found && float(stored.d) == float(value.d); break;
        case Held::Text: equal = stored.found && stored.text == value.text; break;
        case Held::Nothing: break;
        }
        // Returning false ends the walk at the first mismatch. A parameter that holds nothing
        // leaves the previous result as it was.
        return equal;
    });
    return equal;
}

AAX_Result AAX_CControlsStateChunk::GetChunkByteSize(uint32_t chunkID, uint32_t* size)
{
    if (size == nullptr)
        return AAXResult::kNullObject;
    // A wrong chunk ID also reports a size of 0.
    if (chunkID != AAX_ControlsStateChunkID) {
        *size = 0;
        return AAXResult::kBadChunkId;
    }
    Capture();
    // The size is stored in the owner's chunkByteSize, which outlives this view and is what
    // WriteChunk checks against.
    chunkByteSize = parser.ComputeChunkDataSize();
    if (chunkByteSize < 0)
        return AAXResult::kBadChunkSize;
    *size = uint32_t(chunkByteSize);
    return AAXResult::kSuccess;
}

AAX_Result AAX_CControlsStateChunk::WriteChunk(uint32_t chunkID, AAX_ChunkBlock* record)
{
    if (chunkID != AAX_ControlsStateChunkID)
        return AAXResult::kBadChunkId;
    if (record == nullptr)
        return AAXResult::kNullObject;
    Capture();
    // The host sized the record from the answer it was given; data of any other size would not fit it.
    const int32_t size = parser.ComputeChunkDataSize();
    // The write is refused if values have changed the data's size since the size query, such as a
    // longer text, or if no positive size was remembered.
    if (size != chunkByteSize || chunkByteSize <= 0)
        return AAXResult::kBadChunkSize;
    record->version = parser.Version();
    std::memset(record->name, 0, sizeof record->name);
    // The name is zero-filled and cut short so that at least one NUL remains at its end.
    std::memcpy(record->name, AAX_ControlsStateChunkName,
                std::min(std::strlen(AAX_ControlsStateChunkName), sizeof record->name - 1));
    return parser.GetChunkData(record);
}

AAX_Result AAX_CControlsStateChunk::ReadChunk(uint32_t chunkID, const AAX_ChunkBlock* record)
{
    if (chunkID != AAX_ControlsStateChunkID)
        return AAXResult::kBadChunkId;
    if (record == nullptr)
        return AAXResult::kNullObject;
    // A record that does not parse restores nothing, and the host hears that it was not read.
    if (!parser.LoadChunkData(record))
        return AAXResult::kBadChunkSize;
    Restore();
    return AAXResult::kSuccess;
}

AAX_Result AAX_CControlsStateChunk::CompareChunkWithCurrent(const AAX_ChunkBlock* record, bool* equal)
{
    if (record == nullptr || equal == nullptr)
        return AAXResult::kNullObject;
    // A chunk of another ID counts as equal to the current state.
    if (record->identifier != AAX_ControlsStateChunkID) {
        *equal = true;
        return AAXResult::kSuccess;
    }
    *equal = false;
    // When the record does not parse, no entries remain, so any parameter that holds a value
    // compares unequal. With no registered parameters, the state matches without comparing.
    parser.LoadChunkData(record);
    *equal = registry.Count() < 1 || MatchesCurrent();
    return AAXResult::kSuccess;
}
