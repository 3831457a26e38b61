#pragma once
// The 128-bit identifier that names every interface and class on the host boundary.
#include <cstdint>
#include <string>

struct ACFUID {
    uint32_t data1;   // bytes 0-3, little-endian
    uint16_t data2;   // bytes 4-5, little-endian
    uint16_t data3;   // bytes 6-7, little-endian
    uint8_t data4[8]; // bytes 8-15 in order

    // Hyphenated form, upper-case hex: {00000000-0000-0000-C000-000000000046}.
    std::string ToString() const;
};

static_assert(sizeof(ACFUID) == 16, "an identifier is exactly 16 bytes on the host boundary");

bool operator==(const ACFUID& a, const ACFUID& b) noexcept;
inline bool operator!=(const ACFUID& a, const ACFUID& b) noexcept { return !(a == b); }
