/*
 * Checks ACFUID's text form both ways: ACFUIDFromText builds the 16 bytes at compile time,
 * ToString writes hyphenated upper-case text back, and == compares every byte.
 */
#include "ACFUID.h"
#include "SimHost.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(ACFUID, LaysOutItsPartsLittleEndianThenEightBytesInOrder)
{
    // 00EEF015 is stored as 15 F0 EE 00 and 7FD0 as D0 7F, while 8485 and 00306542A024 keep their
    // text order.
    constexpr ACFUID id = ACFUIDFromText("{00EEF015-7FD0-11D6-8485-00306542A024}");
    const unsigned char expected[16] = {0x15, 0xF0, 0xEE, 0x00, 0xD0, 0x7F, 0xD6, 0x11,
                                        0x84, 0x85, 0x00, 0x30, 0x65, 0x42, 0xA0, 0x24};
    EXPECT_EQ(std::memcmp(&id, expected, 16), 0);
}

TEST(ACFUID, WritesTheHyphenatedFormItWasReadFrom)
{
    for (const char* text : {"{00000000-0000-0000-C000-000000000046}", "{9D5E3E3D-52DC-5EFB-2018-DE1DE2E63F4E}",
                             "{A207EE9E-B442-11E4-A71E-12E3F512A338}"})
        EXPECT_EQ(simhost::ParseId(text).ToString(), text);
    // Lower-case hex is read as well, and written back in upper case.
    EXPECT_EQ(ACFUIDFromText("{964e323d-424c-5e1a-2227-282423222e1e}").ToString(),
              "{964E323D-424C-5E1A-2227-282423222E1E}");
}

TEST(ACFUID, IsEqualOnlyWhenAllSixteenBytesAre)
{
    const ACFUID a = ACFUIDFromText("{382B6A96-7FD0-11D6-BCFE-00306542A024}");
    EXPECT_TRUE(a == simhost::ParseId("{382B6A96-7FD0-11D6-BCFE-00306542A024}"));
    for (int byte = 0; byte < 16; ++byte) {
        ACFUID b = a;
        // Flipping the lowest bit of each byte in turn shows that no byte is left out of the
        // comparison.
        reinterpret_cast<unsigned char*>(&b)[byte] ^= 1;
        EXPECT_FALSE(a == b) << "byte " << byte;
        EXPECT_TRUE(a != b);
    }
}
