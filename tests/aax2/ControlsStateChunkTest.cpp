// The settings chunk 'elck' of an effect: the record written for this plug-in's eight parameters, the
// size handshake with the host, restoring and comparing.
#include "AAX_CBinaryDisplayDelegate.h"
#include "AAX_CBinaryTaperDelegate.h"
#include "AAX_CControlsStateChunk.h"
#include "AAX_CLinearTaperDelegate.h"
#include "AAX_CNumberDisplayDelegate.h"
#include "AAX_CParameter.h"
#include "AAX_CParameterRegistry.h"
#include "ChunkBytes.h"
#include "HeldParameter.h"
#include "RecordingAutomationDelegate.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace {

using aax2test::ChunkRecord;
using aax2test::HeldParameter;
using aax2test::hexBytes;
using aax2test::RecordingAutomationDelegate;

// The eight processor parameters as the AAX wrapper registers them: unit taper, normalized defaults.
struct ProcessorParameter { const char* id; const char* name; float normalizedDefault; };
// Each default is the normalized value of a unit taper, so the value read back equals it. For
// example, 3.3f / 10.0f gives 0.33 and 32.0f / 64.0f gives 0.5. The order of the rows is the
// registration order, and the byte test at 411 expects the entries in that same order.
const ProcessorParameter processorParameters[] = {
    {"global_in_level", "Global Input Level", 3.3f / 10.0f}, {"global_out_level", "Global Output Level", 1.0f},
    {"stomp1_on", "Stomp", 1.0f},                            {"stomp1_drive", "Stomp Drive", 0.0f},
    {"stomp1_tone", "Stomp Tone", 32.0f / 64.0f},            {"stomp1_level", "Stomp Level", 1.0f},
    {"ovrsampling_type", "Quality", 0.0f},                   {"stereo_proc", "Processing Mode", 0.0f},
};

// The record's data: a 4-byte header, then one double entry per row. Each entry is a key padded to
// a 4-byte word, followed by 8 value bytes, the same layout as the parser's single-entry cases.
// The entry lengths are 28, 28, 20, 24, 24, 24, 28 and 24, which sum to 200; with the header that
// makes the 204 checked at 429.
const char* const eightParametersData =
    "01 01 01 01"
    " 64 5F 67 6C 6F 62 61 6C 5F 69 6E 5F 6C 65 76 65 6C 00 00 00  3F D5 1E B8 40 00 00 00"
    " 64 5F 67 6C 6F 62 61 6C 5F 6F 75 74 5F 6C 65 76 65 6C 00 00  3F F0 00 00 00 00 00 00"
    " 64 5F 73 74 6F 6D 70 31 5F 6F 6E 00                          3F F0 00 00 00 00 00 00"
    " 64 5F 73 74 6F 6D 70 31 5F 64 72 69 76 65 00 00              00 00 00 00 00 00 00 00"
    " 64 5F 73 74 6F 6D 70 31 5F 74 6F 6E 65 00 00 00              3F E0 00 00 00 00 00 00"
    " 64 5F 73 74 6F 6D 70 31 5F 6C 65 76 65 6C 00 00              3F F0 00 00 00 00 00 00"
    " 64 5F 6F 76 72 73 61 6D 70 6C 69 6E 67 5F 74 79 70 65 00 00  00 00 00 00 00 00 00 00"
    " 64 5F 73 74 65 72 65 6F 5F 70 72 6F 63 00 00 00              00 00 00 00 00 00 00 00";

// Every chunk() call builds a fresh AAX_CControlsStateChunk over the same registry, parser,
// exclusion set and chunkByteSize. Whatever one call answers as the size is therefore what a later
// WriteChunk is checked against.
class ControlsStateChunk : public ::testing::Test {
protected:
    // The bypass goes into the registry and also into the exclusion set, so it is left out of
    // written records, reads and compares (see 435, 486 and 537).
    void registerBypass()
    {
        registry.AddParameter(new AAX_CParameter<bool>("MasterBypassID", AAX_CString("Master Bypass"), false,
                                                       AAX_CBinaryTaperDelegate<bool>(),
                                                       AAX_CBinaryDisplayDelegate<bool>("bypass", "on"), true));
        excluded.insert("MasterBypassID");
    }
    // Every parameter is a float with a linear 0..1 taper, which is why value() can be compared
    // with normalizedDefault directly at 523.
    void registerProcessorParameters()
    {
        for (const auto& p : processorParameters)
            registry.AddParameter(new AAX_CParameter<float>(p.id, AAX_CString(p.name), p.normalizedDefault,
                                                            AAX_CLinearTaperDelegate<float, 0>(0.0f, 1.0f),
                                                            AAX_CNumberDisplayDelegate<float, 3, 0>(), true));
    }
    // Returned by value each time; the object holds no state between calls beyond what lives in
    // the fixture members it is given.
    AAX_CControlsStateChunk chunk() { return AAX_CControlsStateChunk(parser, registry, excluded, chunkByteSize); }
    // Starts at -1, which none of the expected values equal, so a failed ReadFloat shows up as a
    // mismatch rather than a silent pass.
    float value(const char* id)
    {
        float v = -1.0f;
        registry.FindByID(id)->ReadFloat(&v);
        return v;
    }
    // The size must be asked for first, because WriteChunk refuses (-20008) until a size has been
    // answered (see 445). The 0xAB fill makes any byte the write skips visible. The identifier is
    // set before the write.
    ChunkRecord writeChunk()
    {
        uint32_t size = 0;
        EXPECT_EQ(chunk().GetChunkByteSize(AAX_ControlsStateChunkID, &size), 0);
        ChunkRecord record(size, 0xAB);
        record.block()->identifier = AAX_ControlsStateChunkID;
        EXPECT_EQ(chunk().WriteChunk(AAX_ControlsStateChunkID, record.block()), 0);
        return record;
    }

    RecordingAutomationDelegate host; // outlives the registry, whose parameters unregister from it
    AAX_CParameterRegistry registry;
    AAX_CChunkDataParser parser;
    std::set<std::string> excluded;
    // 0 means no size has been answered yet; GetChunkByteSize stores its answer here (418).
    int32_t chunkByteSize = 0;
};

TEST_F(ControlsStateChunk, EightParametersGive204BytesOfData)
{
    registerBypass();
    registerProcessorParameters();
    uint32_t size = 0;
    EXPECT_EQ(chunk().GetChunkByteSize(AAX_ControlsStateChunkID, &size), 0);
    EXPECT_EQ(size, 204u);
    EXPECT_EQ(chunkByteSize, 204);

    ChunkRecord record(size, 0xAB);
    record.block()->identifier = AAX_ControlsStateChunkID;
    ASSERT_EQ(chunk().WriteChunk(AAX_ControlsStateChunkID, record.block()), 0);

    // CC 00 00 00 is the size 204 in little-endian order. The twelve AB bytes are head bytes the
    // write leaves as filled. The four bytes after them must equal the identifier set at 421.
    std::vector<uint8_t> head = hexBytes("CC 00 00 00  FF FF FF FF"
                                         "  AB AB AB AB AB AB AB AB AB AB AB AB  6B 63 6C 65");
    // A 32-byte array initialized from a shorter literal is zero-filled after the text, so all 32
    // name bytes, NULs included, are part of the expected head.
    const char name[32] = "Complete Controls State";
    head.insert(head.end(), name, name + 32);
    const auto data = hexBytes(eightParametersData);
    ASSERT_EQ(data.size(), 204u);
    std::vector<uint8_t> expected = head;
    expected.insert(expected.end(), data.begin(), data.end());
    EXPECT_EQ(record.all(), expected);
}

// With the bypass as the only parameter, and excluded, the data is just the 4-byte header. Reading
// that back leaves the parser with no entries.
TEST_F(ControlsStateChunk, OnlyTheExcludedBypassLeavesTheHeader)
{
    registerBypass();
    auto record = writeChunk();
    EXPECT_EQ(record.block()->size, 4);
    EXPECT_EQ(record.data(), hexBytes("01 01 01 01"));
    EXPECT_EQ(chunk().ReadChunk(AAX_ControlsStateChunkID, record.block()), 0);
    EXPECT_TRUE(parser.Entries().empty());
}

// Walks every refusal in turn: no size answered, a registry grown since the last answer, and an
// unknown chunk ID. Each refusal must leave all 300 bytes exactly as filled.
TEST_F(ControlsStateChunk, WriteNeedsTheSizeLastAnswered)
{
    registerProcessorParameters();
    // Filled the same way as record, so comparing all() catches a refused write that still touched
    // a byte.
    ChunkRecord untouched(300, 0xAB);
    ChunkRecord record(300, 0xAB);
    EXPECT_EQ(chunk().WriteChunk(AAX_ControlsStateChunkID, record.block()), -20008); // no size answered yet
    EXPECT_EQ(record.all(), untouched.all());

    uint32_t size = 0;
    chunk().GetChunkByteSize(AAX_ControlsStateChunkID, &size);
    registry.AddParameter(new AAX_CParameter<float>("extra", AAX_CString("Extra"), 0.0f,
                                                    AAX_CLinearTaperDelegate<float, 0>(0.0f, 1.0f),
                                                    AAX_CNumberDisplayDelegate<float, 3, 0>(), true));
    // The size answered at 454 covered eight parameters; the ninth makes the computed size differ,
    // so the stale answer no longer fits.
    EXPECT_EQ(chunk().WriteChunk(AAX_ControlsStateChunkID, record.block()), -20008); // grown since
    EXPECT_EQ(record.all(), untouched.all());

    // Any identifier other than AAX_ControlsStateChunkID is refused with -20007, and
    // GetChunkByteSize also sets the size to 0.
    EXPECT_EQ(chunk().WriteChunk('juce', record.block()), -20007);
    EXPECT_EQ(record.all(), untouched.all());
    EXPECT_EQ(chunk().GetChunkByteSize('juce', &size), -20007);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(chunk().ReadChunk('juce', record.block()), -20007);

    chunk().GetChunkByteSize(AAX_ControlsStateChunkID, &size);
    EXPECT_EQ(chunk().WriteChunk(AAX_ControlsStateChunkID, record.block()), 0);
    EXPECT_EQ(uint32_t(record.block()->size), size);
}

// Values changed after the write must come back from the record. The bypass is excluded, so its
// later change survives the read.
TEST_F(ControlsStateChunk, ReadRestoresEveryStoredValue)
{
    registerBypass();
    registerProcessorParameters();
    auto record = writeChunk();
    registry.FindByID("stomp1_drive")->SetNormalized(0.75);
    registry.FindByID("global_in_level")->SetNormalized(0.0);
    registry.FindByID("MasterBypassID")->WriteBool(true);

    EXPECT_EQ(chunk().ReadChunk(AAX_ControlsStateChunkID, record.block()), 0);
    EXPECT_EQ(value("stomp1_drive"), 0.0f);
    EXPECT_EQ(value("global_in_level"), 3.3f / 10.0f);
    bool bypass = false;
    registry.FindByID("MasterBypassID")->ReadBool(&bypass);
    EXPECT_TRUE(bypass); // the bypass is not part of the chunk
}

// A read is all or nothing: a record that fails to parse applies none of its entries.
TEST_F(ControlsStateChunk, BrokenRecordRestoresNothing)
{
    registerProcessorParameters();
    auto good = writeChunk();
    auto data = good.data();
    registry.FindByID("stomp1_tone")->SetNormalized(0.25);
    registry.FindByID("stereo_proc")->SetNormalized(1.0);

    // Cut inside the last entry's value: the entries before it must not be restored either.
    data.resize(data.size() - 3);
    // Cutting 3 bytes leaves the last double with 5 of its 8 value bytes, which the parser rejects
    // as a truncated entry.
    auto truncated = ChunkRecord::holding(data);
    EXPECT_EQ(chunk().ReadChunk(AAX_ControlsStateChunkID, truncated.block()), -20008);
    EXPECT_EQ(value("stomp1_tone"), 0.25f);
    EXPECT_EQ(value("stereo_proc"), 1.0f);

    auto wrongHeader = ChunkRecord::holding(hexBytes("02 01 01 01"));
    EXPECT_EQ(chunk().ReadChunk(AAX_ControlsStateChunkID, wrongHeader.block()), -20008);
    EXPECT_EQ(value("stomp1_tone"), 0.25f);
    // A null record gets its own code, -20004, distinct from the -20008 returned for unreadable
    // data.
    EXPECT_EQ(chunk().ReadChunk(AAX_ControlsStateChunkID, nullptr), -20004);
}

// With an automation delegate set, restoring goes out as host requests. onRequest applies each
// one, playing the host's part. Each of the eight parameters sees one request, touch and release.
// No report is issued because every value already equals what is stored. The second pass shows
// that re-reading the same record repeats this exactly.
TEST_F(ControlsStateChunk, RestoreGoesToTheHostAsRequests)
{
    registry.SetAutomationDelegate(&host);
    host.onRequest = [&](const char* id, double v) { registry.FindByID(id)->ApplyNormalized(v); };
    registerProcessorParameters();
    auto record = writeChunk();
    for (int pass = 0; pass < 2; ++pass) {
        host.calls.clear();
        EXPECT_EQ(chunk().ReadChunk(AAX_ControlsStateChunkID, record.block()), 0);
        EXPECT_EQ(host.count("request"), 8u) << pass;
        EXPECT_EQ(host.count("touch"), 8u) << pass;
        EXPECT_EQ(host.count("release"), 8u) << pass;
        EXPECT_EQ(host.count("report"), 0u) << pass; // nothing changed
        for (const auto& p : processorParameters)
            EXPECT_EQ(value(p.id), p.normalizedDefault) << p.id;
    }
}

// Compare checks only stored, non-excluded values. A record under another identifier is answered
// as equal without being loaded, so the parser keeps its single "kept" entry.
TEST_F(ControlsStateChunk, CompareWithCurrent)
{
    registerBypass();
    registerProcessorParameters();
    auto record = writeChunk();
    bool equal = false;
    EXPECT_EQ(chunk().CompareChunkWithCurrent(record.block(), &equal), 0);
    EXPECT_TRUE(equal);

    registry.FindByID("MasterBypassID")->WriteBool(true); // excluded: still equal
    chunk().CompareChunkWithCurrent(record.block(), &equal);
    EXPECT_TRUE(equal);

    registry.FindByID("stomp1_level")->SetNormalized(0.5);
    chunk().CompareChunkWithCurrent(record.block(), &equal);
    EXPECT_FALSE(equal);

    // A one-byte record under another chunk ID; its content is never parsed.
    auto other = ChunkRecord::holding(hexBytes("00"), 'juce');
    parser.Clear();
    parser.AppendInt32("kept", 1);
    chunk().CompareChunkWithCurrent(other.block(), &equal);
    EXPECT_TRUE(equal);
    EXPECT_EQ(parser.Entries().size(), 1u); // not read
}

// The entry has the right key but the int32 type. The float parameter keeps its 0.5 default, and
// compare reports the mismatch instead of skipping the entry.
TEST_F(ControlsStateChunk, Int32EntryDoesNotRestoreAFloatParameter)
{
    registerProcessorParameters();
    std::string data = "01 01 01 01 6C 5F 73 74 6F 6D 70 31 5F 74 6F 6E 65 00 00 00 00 00 00 01"; // l_stomp1_tone = 1
    auto record = ChunkRecord::holding(hexBytes(data));
    chunk().ReadChunk(AAX_ControlsStateChunkID, record.block());
    EXPECT_EQ(value("stomp1_tone"), 0.5f);
    bool equal = true;
    chunk().CompareChunkWithCurrent(record.block(), &equal);
    EXPECT_FALSE(equal);
}

// One effect's chunk state with a single parameter of the kind under test.
struct OneParameterEffect {
    // The registry is handed the parameter, and the raw pointer is kept so tests can set and read
    // it directly. Nothing is excluded, so it is always in the chunk.
    explicit OneParameterEffect(AAX_IParameter* p) : parameter(p) { registry.AddParameter(p); }
    AAX_CControlsStateChunk chunk() { return AAX_CControlsStateChunk(parser, registry, excluded, chunkByteSize); }
    // Unlike writeChunk at 394, no identifier is set before the write, and only the data bytes
    // after the head are returned.
    std::vector<uint8_t> written()
    {
        uint32_t size = 0;
        EXPECT_EQ(chunk().GetChunkByteSize(AAX_ControlsStateChunkID, &size), 0);
        ChunkRecord record(size, 0xAB);
        EXPECT_EQ(chunk().WriteChunk(AAX_ControlsStateChunkID, record.block()), 0);
        return record.data();
    }
    bool matches(ChunkRecord& record)
    {
        // Seeded with the opposite of the expected answer, so a compare that never writes equal
        // makes matches() fail.
        bool equal = !expectedAnswer; // a compare that leaves it unwritten fails
        EXPECT_EQ(chunk().CompareChunkWithCurrent(record.block(), &equal), 0);
        return equal;
    }

    AAX_IParameter* parameter;
    AAX_CParameterRegistry registry;
    AAX_CChunkDataParser parser;
    std::set<std::string> excluded;
    int32_t chunkByteSize = 0;
    bool expectedAnswer = true;
};

struct KindCase {
    const char* what;
    std::function<AAX_IParameter*()> make;
    // true writes the value the record will hold; false writes a different one, which must show
    // differently (checked at 632).
    std::function<void(AAX_IParameter&, bool stored)> set; // the value to be stored, or another one
    std::function<std::string(const AAX_IParameter&)> show;
    const char* stored; // shown
    const char* entry;  // written for the stored value
};

// The bool case writes the same int32 entry form as the int32 case, with value 1. The text "abcd"
// plus its NUL is padded to the next word, giving four zero bytes, as in the parser's
// text-with-padding case.
const KindCase kindCases[] = {
    {"bool",
     [] { return new AAX_CParameter<bool>("b", AAX_CString("b"), false, AAX_CBinaryTaperDelegate<bool>(),
                                          AAX_CBinaryDisplayDelegate<bool>("off", "on"), true); },
     [](AAX_IParameter& p, bool stored) { p.WriteBool(stored); },
     [](const AAX_IParameter& p) { bool v = false; return p.ReadBool(&v) ? std::to_string(v) : "?"; }, "1",
     "6C 5F 62 00 00 00 00 01"},
    {"int32", [] { return new HeldParameter("i", HeldParameter::Int32); },
     [](AAX_IParameter& p, bool stored) { p.WriteInt32(stored ? -2 : 7); },
     [](const AAX_IParameter& p) { int32_t v = 0; return p.ReadInt32(&v) ? std::to_string(v) : "?"; }, "-2",
     "6C 5F 69 00 FF FF FF FE"},
    {"double", [] { return new HeldParameter("d", HeldParameter::Double); },
     [](AAX_IParameter& p, bool stored) { p.WriteDouble(stored ? 0.25 : 0.75); },
     [](const AAX_IParameter& p) { double v = 0; return p.ReadDouble(&v) ? std::to_string(v) : "?"; }, "0.250000",
     "64 5F 64 00 3F D0 00 00 00 00 00 00"},
    {"text", [] { return new HeldParameter("t", HeldParameter::Text); },
     [](AAX_IParameter& p, bool stored) { p.WriteText(AAX_CString(stored ? "abcd" : "xy")); },
     [](const AAX_IParameter& p) { AAX_CString v; return p.ReadText(&v) ? std::string(v.CStr()) : "?"; }, "abcd",
     "72 5F 74 00 61 62 63 64 00 00 00 00"},
};

// For each kind: write and check the exact entry bytes, confirm an equal compare, change the value
// and get an unequal compare, then read the record and compare equal again.
TEST(ControlsStateChunkKinds, CaptureRestoreAndCompareEachValueKind)
{
    for (const auto& c : kindCases) {
        OneParameterEffect effect(c.make());
        c.set(*effect.parameter, true);
        auto record = ChunkRecord::holding(effect.written());
        EXPECT_EQ(record.data(), hexBytes(std::string("01 01 01 01 ") + c.entry)) << c.what;
        EXPECT_TRUE(effect.matches(record)) << c.what;

        c.set(*effect.parameter, false);
        ASSERT_NE(c.show(*effect.parameter), c.stored) << c.what;
        effect.expectedAnswer = false;
        EXPECT_FALSE(effect.matches(record)) << c.what;

        EXPECT_EQ(effect.chunk().ReadChunk(AAX_ControlsStateChunkID, record.block()), 0) << c.what;
        EXPECT_EQ(c.show(*effect.parameter), c.stored) << c.what;
        effect.expectedAnswer = true;
        EXPECT_TRUE(effect.matches(record)) << c.what;
    }
}

// The entry holds 5, not 1; reading it sets the bool true, and compare treats the nonzero integer
// as matching true.
TEST(ControlsStateChunkKinds, AnyNonZeroIntegerIsTrueForABool)
{
    OneParameterEffect effect(new AAX_CParameter<bool>("b", AAX_CString("b"), false, AAX_CBinaryTaperDelegate<bool>(),
                                                       AAX_CBinaryDisplayDelegate<bool>("off", "on"), true));
    auto five = ChunkRecord::holding(hexBytes("01 01 01 01 6C 5F 62 00 00 00 00 05"));
    effect.chunk().ReadChunk(AAX_ControlsStateChunkID, five.block());
    bool value = false;
    EXPECT_TRUE(effect.parameter->ReadBool(&value));
    EXPECT_TRUE(value);
    EXPECT_TRUE(effect.matches(five));
}

// Near 0.25 adjacent floats are 2^-25, about 3e-8, apart. So 0.25 + 1e-12 rounds to the same float
// as 0.25, while 0.25 + 1e-6 lands about 34 steps away.
TEST(ControlsStateChunkKinds, DoublesCompareAtFloatPrecision)
{
    OneParameterEffect effect(new HeldParameter("d", HeldParameter::Double));
    auto quarter = ChunkRecord::holding(hexBytes("01 01 01 01 64 5F 64 00 3F D0 00 00 00 00 00 00")); // 0.25
    effect.parameter->WriteDouble(0.25 + 1e-12); // the same float
    EXPECT_TRUE(effect.matches(quarter));
    effect.parameter->WriteDouble(0.25 + 1e-6); // a different float
    effect.expectedAnswer = false;
    EXPECT_FALSE(effect.matches(quarter));
}

// With no parameters registered, a header-only record has nothing to differ on and compares equal.
TEST_F(ControlsStateChunk, NoParametersCompareEqual)
{
    auto record = ChunkRecord::holding(hexBytes("01 01 01 01"));
    bool equal = false;
    EXPECT_EQ(chunk().CompareChunkWithCurrent(record.block(), &equal), 0);
    EXPECT_TRUE(equal);
}

} // namespace
