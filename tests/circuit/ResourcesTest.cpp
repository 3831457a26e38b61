// The embedded resource table: named constants, lookup by hash, and the blocks' formats.
#include "circuit/EmbeddedResources.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>

namespace {

using resources::lookupResource;

// Pairs a lookup name with the data pointer and byte size exposed as named constants.
struct Block {
    const char* name;
    const char* data;
    int size;
};

// Every loop and prefix check below walks this table, so a resource added here is covered by all
// of them.
const Block blocks[] = {
    {"bg_png", resources::bg_png, resources::bg_pngSize},
    {"bh_drive_png", resources::bh_drive_png, resources::bh_drive_pngSize},
    {"bh_knob_png", resources::bh_knob_png, resources::bh_knob_pngSize},
    {"bh_led_png", resources::bh_led_png, resources::bh_led_pngSize},
    {"bh_level_png", resources::bh_level_png, resources::bh_level_pngSize},
    {"bh_quality_png", resources::bh_quality_png, resources::bh_quality_pngSize},
    {"bh_stereo_png", resources::bh_stereo_png, resources::bh_stereo_pngSize},
    {"bh_tone_png", resources::bh_tone_png, resources::bh_tone_pngSize},
    {"qs_b0_dat_44100x2", resources::qs_b0_dat_44100x2, resources::qs_b0_dat_44100x2Size},
    {"qs_b0_dat_44100x4", resources::qs_b0_dat_44100x4, resources::qs_b0_dat_44100x4Size},
    {"qs_b0_dat_44100x8", resources::qs_b0_dat_44100x8, resources::qs_b0_dat_44100x8Size},
    {"qs_b0_dat_48000x2", resources::qs_b0_dat_48000x2, resources::qs_b0_dat_48000x2Size},
    {"qs_b0_dat_48000x4", resources::qs_b0_dat_48000x4, resources::qs_b0_dat_48000x4Size},
    {"qs_b0_dat_48000x8", resources::qs_b0_dat_48000x8, resources::qs_b0_dat_48000x8Size},
};

TEST(Resources, ConstantsAndLookupAgree) {
    for (const Block& b : blocks) {
        // Starts at -1, so a lookup that never writes size fails the check.
        int size = -1;
        EXPECT_EQ(lookupResource(b.name, size), b.data) << b.name;
        EXPECT_EQ(size, b.size) << b.name;
        EXPECT_GT(b.size, 0) << b.name;
    }
    // Checks each pair once. Two names sharing one block would show up as equal pointers.
    for (std::size_t a = 0; a < std::size(blocks); ++a)
        for (std::size_t c = a + 1; c < std::size(blocks); ++c)
            EXPECT_NE(blocks[a].data, blocks[c].data);
}

TEST(Resources, NamesNotInTheTable) {
    const char* missing[] = {
        nullptr, "", "qs_b0_dat_44100x3", "qs_b0_dat_44100x5", "qs_b0_dat_44100x6", "qs_b0_dat_44100x7",
        "qs_b0_dat_48000x1", "QS_B0_DAT_44100X2", "Bg_png", "bg_png ", "bg.png", "qs_b0_dat_32000x2",
    };
    for (const char* name : missing) {
        // A nonzero start value shows that a failed lookup clears size to 0.
        int size = 12345;
        EXPECT_EQ(lookupResource(name, size), nullptr) << (name ? name : "(null)");
        EXPECT_EQ(size, 0) << (name ? name : "(null)");
    }
}

TEST(Resources, RecordsAre544Bytes) {
    int size = 0;
    EXPECT_NE(lookupResource("qs_b0_dat_48000x4", size), nullptr);
    EXPECT_EQ(size, 544);
    // Matches the 10-character "qs_b0_dat_" prefix, so every data block in the table must be 544
    // bytes.
    for (const Block& b : blocks)
        if (std::strncmp(b.name, "qs_b0_dat_", 10) == 0)
            EXPECT_EQ(b.size, 544) << b.name;
}

TEST(Resources, HashTakesBytesAsSignedAndWraps) {
    // Each byte is added after multiplying by 31: ((97·31 + 98)·31 + 99) = 96354.
    EXPECT_EQ(resources::resourceNameHash("abc"), 96354u);
    // 0xff is added as the signed value -1, and 0 − 1 wraps to 0xFFFFFFFF.
    EXPECT_EQ(resources::resourceNameHash("\xff"), 0xFFFFFFFFu);
    // 0x80 counts as -128: 97 times 31, minus 128.
    EXPECT_EQ(resources::resourceNameHash("a\x80"), 97u * 31u - 128u);
    // Long names wrap modulo 2^32 instead of overflowing.
    unsigned int h = 0;
    const std::string longName(64, 'z');
    for (char c : longName)
        h = h * 31u + static_cast<unsigned char>(c);
    EXPECT_EQ(resources::resourceNameHash(longName.c_str()), h);
}

TEST(Resources, AnyTextWithATableHashFindsTheBlock) {
    // Raising one byte by 1 and lowering the next by 31 keeps the hash: "bg_png" and "cH_png" collide.
    ASSERT_EQ(resources::resourceNameHash("cH_png"), resources::resourceNameHash("bg_png"));
    int size = 0;
    // A name whose hash matches a table entry returns that block, without its text being compared.
    EXPECT_EQ(lookupResource("cH_png", size), resources::bg_png);
    EXPECT_EQ(size, resources::bg_pngSize);
}

// Most significant byte first, the order in which PNG stores its header integers.
std::uint32_t bigEndian32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3];
}

TEST(Resources, ImagesAreRgbaPngsOfTheEditorsSizes) {
    struct Image { const char* data; int size; std::uint32_t width, height; };
    const Image images[] = {
        {resources::bg_png, resources::bg_pngSize, 370, 476},
        {resources::bh_drive_png, resources::bh_drive_pngSize, 70, 4680},
        {resources::bh_knob_png, resources::bh_knob_pngSize, 70, 134},
        {resources::bh_led_png, resources::bh_led_pngSize, 44, 88},
        {resources::bh_level_png, resources::bh_level_pngSize, 70, 4680},
        {resources::bh_quality_png, resources::bh_quality_pngSize, 44, 44},
        {resources::bh_stereo_png, resources::bh_stereo_pngSize, 34, 44},
        {resources::bh_tone_png, resources::bh_tone_pngSize, 47, 3055},
    };
    const char signature[] = "\x89PNG\r\n\x1a\n";
    for (const Image& im : images) {
        // The signature (8 bytes) plus the IHDR length, type, 13 data bytes and CRC (4+4+13+4)
        // make 33, so every offset read below lies inside the block.
        ASSERT_GT(im.size, 33);
        EXPECT_EQ(std::memcmp(im.data, signature, 8), 0);
        // The first chunk's type follows the signature and a 4-byte length field.
        EXPECT_EQ(std::memcmp(im.data + 12, "IHDR", 4), 0);
        EXPECT_EQ(bigEndian32(im.data + 16), im.width);
        EXPECT_EQ(bigEndian32(im.data + 20), im.height);
        // IHDR data starts at offset 16: width, then height, then bit depth at 24, colour type at
        // 25 and interlace at 28.
        EXPECT_EQ(im.data[24], 8) << "bit depth";
        EXPECT_EQ(im.data[25], 6) << "colour type RGBA";
        EXPECT_EQ(im.data[28], 0) << "not interlaced";
        // IEND has no data, so its type sits just before its 4-byte CRC. Finding it 8 bytes from
        // the end shows that the size stops right after that CRC.
        EXPECT_EQ(std::memcmp(im.data + im.size - 8, "IEND", 4), 0) << "size ends at the last chunk";
    }
}

} // namespace
