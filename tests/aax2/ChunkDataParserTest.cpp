// The chunk data codec: entry layout byte for byte, and a reader that stays inside the record it is
// given. The reader table doubles as the fuzz corpus's regression set (tools/fuzz).
#include "AAX_CChunkDataParser.h"
#include "ACFModule.h"
#include "ChunkBytes.h"
#include "SimHost.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using aax2test::ChunkRecord;
using aax2test::hexBytes;

std::vector<uint8_t> written(AAX_CChunkDataParser& parser)
{
    ChunkRecord record(std::size_t(parser.ComputeChunkDataSize()));
    EXPECT_EQ(parser.GetChunkData(record.block()), 0);
    EXPECT_EQ(record.block()->size, parser.ComputeChunkDataSize());
    return record.data();
}

TEST(ChunkDataParser, SingleEntriesByteForByte)
{
    struct Case { const char* what; void (*fill)(AAX_CChunkDataParser&); const char* entry; };
    const Case cases[] = {
        {"double", [](AAX_CChunkDataParser& p) { p.AppendDouble("stomp1_tone", 0.5); },
         "64 5F 73 74 6F 6D 70 31 5F 74 6F 6E 65 00 00 00 3F E0 00 00 00 00 00 00"},
        {"int32", [](AAX_CChunkDataParser& p) { p.AppendInt32("ab", -2); }, "6C 5F 61 62 00 00 00 00 FF FF FF FE"},
        {"name filling its word", [](AAX_CChunkDataParser& p) { p.AppendInt32("a", 0x01020304); },
         "6C 5F 61 00 01 02 03 04"},
        {"empty name", [](AAX_CChunkDataParser& p) { p.AppendDouble(nullptr, -1.0); },
         "64 5F 00 00 BF F0 00 00 00 00 00 00"},
        {"text", [](AAX_CChunkDataParser& p) { p.AppendText("t", AAX_CString("abc")); }, "72 5F 74 00 61 62 63 00"},
        {"text with padding", [](AAX_CChunkDataParser& p) { p.AppendText("t", AAX_CString("abcd")); },
         "72 5F 74 00 61 62 63 64 00 00 00 00"},
    };
    for (const auto& c : cases) {
        AAX_CChunkDataParser parser;
        c.fill(parser);
        const auto expected = hexBytes(std::string("01 01 01 01 ") + c.entry);
        EXPECT_EQ(parser.ComputeChunkDataSize(), int32_t(expected.size())) << c.what;
        EXPECT_EQ(written(parser), expected) << c.what;
    }
}

TEST(ChunkDataParser, WrittenEntriesReadBack)
{
    AAX_CChunkDataParser writer;
    writer.AppendDouble("stomp1_drive", 0.125);
    writer.AppendText("label", AAX_CString("Brine"));
    writer.AppendInt32("count", -7);
    const auto data = written(writer);

    AAX_CChunkDataParser reader;
    auto record = ChunkRecord::holding(data);
    ASSERT_TRUE(reader.LoadChunkData(record.block()));
    EXPECT_EQ(reader.Version(), 7);
    double d = 0.0;
    int32_t i = 0;
    AAX_CString text;
    EXPECT_TRUE(reader.LookupDouble("stomp1_drive", &d));
    EXPECT_EQ(d, 0.125);
    EXPECT_TRUE(reader.LookupText("label", &text));
    EXPECT_STREQ(text.CStr(), "Brine");
    EXPECT_TRUE(reader.LookupInt32("count", &i));
    EXPECT_EQ(i, -7);
    EXPECT_FALSE(reader.LookupInt32("stomp1_drive", &i)); // wrong type
    EXPECT_FALSE(reader.LookupDouble("missing", &d));
}

TEST(ChunkDataParser, LocateResumesAfterTheLastHit)
{
    AAX_CChunkDataParser parser;
    parser.AppendInt32("a", 1);
    parser.AppendInt32("b", 2);
    parser.AppendInt32("a", 3);
    const AAX_CString a("a"), b("b"), missing("zz");
    EXPECT_EQ(parser.LocateEntry(a), 0);
    EXPECT_EQ(parser.LocateEntry(a), 2);
    EXPECT_EQ(parser.LocateEntry(a), 0);
    EXPECT_EQ(parser.LocateEntry(b), 1);
    EXPECT_EQ(parser.LocateEntry(missing), -1);
    EXPECT_EQ(parser.LocateEntry(a), 2); // the miss kept the last hit
    int32_t value = 0;
    EXPECT_TRUE(parser.LookupInt32("a", &value));
    EXPECT_EQ(value, 1);
}

// Each row: data bytes (the record's size is their count), whether the reader accepts them, and the
// entries it must produce as "type:name=value-bits" texts.
struct ReadCase {
    const char* what;
    const char* data;
    bool accepted;
    std::vector<std::string> entries;
};

std::vector<std::string> describe(const AAX_CChunkDataParser& parser)
{
    std::vector<std::string> out;
    for (const auto& e : parser.Entries()) {
        char number[32];
        std::snprintf(number, sizeof number, "%llx", static_cast<unsigned long long>(e.number));
        out.push_back(std::to_string(e.type) + ":" + e.name.CStr() + "=" +
                      (e.type == ChunkValueText ? std::string(e.text.CStr()) : std::string(number)));
    }
    return out;
}

const ReadCase readCases[] = {
    {"empty", "", false, {}},
    {"shorter than the header", "01 01 01", false, {}},
    {"wrong header", "01 01 01 02", false, {}},
    {"header only", "01 01 01 01", true, {}},
    {"one double", "01 01 01 01 64 5F 78 00 3F E0 00 00 00 00 00 00", true, {"3:x=3fe0000000000000"}},
    {"d without underscore is still a double named from the third byte",
     "01 01 01 01 64 78 79 7A 00 00 00 00 3F F0 00 00 00 00 00 00", true, {"3:yz=3ff0000000000000"}},
    {"one-letter key", "01 01 01 01 6C 00 00 00 00 00 00 05", true, {"2:=5"}},
    {"float and int16", "01 01 01 01 66 5F 66 00 3F 80 00 00 73 5F 73 00 FF FE 00 00", true,
     {"1:f=3f800000", "4:s=fffe"}},
    {"unknown letter: no value, next entry at the next word",
     "01 01 01 01 71 5F 61 62 00 00 00 00 6C 5F 6E 00 00 00 00 02", true, {"0:ab=0", "2:n=2"}},
    {"zero padding reads as empty entries", "01 01 01 01 00 00 00 00", true, {"0:=0"}},
    {"text followed by an entry", "01 01 01 01 72 5F 74 00 61 62 00 00 6C 5F 6E 00 00 00 00 03", true,
     {"5:t=ab", "2:n=3"}},
    {"text ending the data without padding", "01 01 01 01 72 5F 74 00 61 62 00", true, {"5:t=ab"}},
    {"truncated double", "01 01 01 01 64 5F 78 00 3F E0 00 00", false, {}},
    {"key without value at the end", "01 01 01 01 6C 5F 78 00", false, {}},
    {"key without its NUL", "01 01 01 01 64 5F 78 79", false, {}},
    {"text without its NUL", "01 01 01 01 72 5F 74 00 61 62 63 64", false, {}},
    {"text value missing", "01 01 01 01 72 5F 74 00", false, {}},
    {"good entry then a truncated one",
     "01 01 01 01 6C 5F 61 00 00 00 00 01 64 5F 62 00 3F F0 00", false, {}},
    {"int16 cut after two bytes", "01 01 01 01 73 5F 73 00 FF FE", true, {"4:s=fffe"}},
    {"int16 cut after one byte", "01 01 01 01 73 5F 73 00 FF", false, {}},
    // An entry of no type ahead of a text once made the writer run a byte past an exactly sized record;
    // the second row is the write-back fuzzer's own find, minimized.
    {"unknown letter before a padded text",
     "01 01 01 01 78 00 00 00 72 5F 61 62 00 00 00 00 61 62 63 64 00 00 00 00", true, {"0:=0", "5:ab=abcd"}},
    {"empty key, then an empty text under a two-byte key", "01 01 01 01 00 00 00 65 72 07 00 00 00", true,
     {"0:=0", "5:="}},
};

TEST(ChunkDataParser, ReaderStaysInsideItsRecord)
{
    for (const auto& c : readCases) {
        AAX_CChunkDataParser parser;
        parser.AppendInt32("stale", 1);
        auto record = ChunkRecord::holding(hexBytes(c.data));
        EXPECT_EQ(parser.LoadChunkData(record.block()), c.accepted) << c.what;
        EXPECT_EQ(describe(parser), c.entries) << c.what;
        EXPECT_EQ(parser.Version(), 7) << c.what;
    }
}

// What the reader accepts is written back into a record of exactly the computed size (AddressSanitizer
// sees a write past it) and read again unchanged. Entries of no type have no prefix that would read back
// as their key, so a record holding one is refused whole, size field untouched.
TEST(ChunkDataParser, AcceptedRecordsSurviveAWriteAndARead)
{
    for (const auto& c : readCases) {
        AAX_CChunkDataParser parser;
        auto record = ChunkRecord::holding(hexBytes(c.data));
        if (!parser.LoadChunkData(record.block()))
            continue;
        bool typed = true;
        for (const auto& e : parser.Entries())
            typed = typed && e.type != ChunkValueNone;
        ChunkRecord rewritten(std::size_t(parser.ComputeChunkDataSize()));
        rewritten.block()->size = -1;
        if (!typed) {
            EXPECT_EQ(parser.GetChunkData(rewritten.block()), -333) << c.what;
            EXPECT_EQ(rewritten.block()->size, -1) << c.what;
            continue;
        }
        ASSERT_EQ(parser.GetChunkData(rewritten.block()), 0) << c.what;
        EXPECT_EQ(rewritten.block()->size, parser.ComputeChunkDataSize()) << c.what;
        AAX_CChunkDataParser again;
        EXPECT_TRUE(again.LoadChunkData(rewritten.block())) << c.what;
        EXPECT_EQ(describe(again), c.entries) << c.what;
    }
}

// The host hears why a write was refused; the module's host services are dropped again at the end.
class ChunkDataParserTraced : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(StartupImpl(host.Unknown()), 0); }
    void TearDown() override { ShutdownImpl(); }
    simhost::Host host;
};

TEST_F(ChunkDataParserTraced, RefusedWriteAnswers333AndTracesWhy)
{
    AAX_CChunkDataParser parser;
    auto untyped = ChunkRecord::holding(hexBytes("01 01 01 01 71 5F 61 62 00 00 00 00"));
    ASSERT_TRUE(parser.LoadChunkData(untyped.block()));
    ChunkRecord out(std::size_t(parser.ComputeChunkDataSize()));
    out.block()->size = -1;
    EXPECT_EQ(parser.GetChunkData(out.block()), -333);
    EXPECT_EQ(out.block()->size, -1);
    using simhost::I;
    using simhost::S;
    EXPECT_EQ(host.Traces(), (std::vector<simhost::Call>{
                                 {0, 4, {I(0x08000000), S("AAX_CChunkDataParser::GetChunkData ERROR: aborting: chunk "
                                                          "entry has no value type")}}}));

    // A write that succeeds traces nothing.
    parser.Clear();
    parser.AppendInt32("a", 1);
    written(parser);
    EXPECT_EQ(host.Traces().size(), 1u);
}

TEST(ChunkDataParser, SizeFieldIsTheBound)
{
    // A record that claims less data than it holds is read only as far as it claims.
    auto record = ChunkRecord::holding(hexBytes("01 01 01 01 6C 5F 61 00 00 00 00 01 6C 5F 62 00 00 00 00 02"));
    AAX_CChunkDataParser parser;
    record.block()->size = 12;
    EXPECT_TRUE(parser.LoadChunkData(record.block()));
    EXPECT_EQ(describe(parser), (std::vector<std::string>{"2:a=1"}));
    record.block()->size = -4;
    EXPECT_FALSE(parser.LoadChunkData(record.block()));
    EXPECT_TRUE(parser.Entries().empty());
    EXPECT_FALSE(parser.LoadChunkData(nullptr));
}

TEST(ChunkDataParser, LongKeyIsCutAt255Bytes)
{
    std::string data = "01 01 01 01 6C 5F";
    for (int i = 0; i < 260; ++i)
        data += " 61";
    data += " 00 00 00 00 00"; // the key's NUL, alignment, and 4 bytes after the first 255
    AAX_CChunkDataParser parser;
    auto record = ChunkRecord::holding(hexBytes(data));
    parser.LoadChunkData(record.block()); // what the cut leaves is garbage; it only must stay in bounds
    ASSERT_FALSE(parser.Entries().empty());
    EXPECT_EQ(parser.Entries()[0].name.Size(), 253u);
}

} // namespace
