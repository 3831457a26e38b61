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

namespace acfuid_detail {
constexpr uint32_t HexDigit(char c)
{
    return c >= '0' && c <= '9'   ? uint32_t(c - '0')
           : c >= 'A' && c <= 'F' ? uint32_t(c - 'A' + 10)
           : c >= 'a' && c <= 'f' ? uint32_t(c - 'a' + 10)
                                  : throw "not a hexadecimal digit";
}
constexpr uint32_t Hex(const char* text, int from, int digits)
{
    uint32_t value = 0;
    for (int i = 0; i < digits; ++i)
        value = value * 16 + HexDigit(text[from + i]);
    return value;
}
} // namespace acfuid_detail

// Builds an identifier from its hyphenated form; a malformed text fails to compile in a constant expression.
constexpr ACFUID ACFUIDFromText(const char (&text)[39])
{
    using acfuid_detail::Hex;
    if (text[0] != '{' || text[9] != '-' || text[14] != '-' || text[19] != '-' || text[24] != '-' || text[37] != '}')
        throw "identifier must read {xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}";
    return ACFUID{Hex(text, 1, 8),
                  uint16_t(Hex(text, 10, 4)),
                  uint16_t(Hex(text, 15, 4)),
                  {uint8_t(Hex(text, 20, 2)), uint8_t(Hex(text, 22, 2)), uint8_t(Hex(text, 25, 2)),
                   uint8_t(Hex(text, 27, 2)), uint8_t(Hex(text, 29, 2)), uint8_t(Hex(text, 31, 2)),
                   uint8_t(Hex(text, 33, 2)), uint8_t(Hex(text, 35, 2))}};
}

bool operator==(const ACFUID& a, const ACFUID& b) noexcept;
inline bool operator!=(const ACFUID& a, const ACFUID& b) noexcept { return !(a == b); }
