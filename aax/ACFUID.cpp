/*
 * Compares identifiers byte for byte and prints them in hyphenated form.
 */
#include "ACFUID.h"

#include <cstdio>
#include <cstring>

bool operator==(const ACFUID& a, const ACFUID& b) noexcept
{
    // The byte comparison covers the whole value because the four fields fill the asserted 16
    // bytes with no padding.
    return std::memcmp(&a, &b, sizeof(ACFUID)) == 0;
}

std::string ACFUID::ToString() const
{
    // The 38 printed characters plus the terminator fit in 40.
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(data1),
                  unsigned(data2), unsigned(data3), data4[0], data4[1], data4[2], data4[3], data4[4], data4[5],
                  data4[6], data4[7]);
    return text;
}
