#include "AAX_NumberText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

std::string AAX_FormatFixed(double value, int32_t precision)
{
    if (precision < 0)
        precision = 6;
    precision = std::min<int32_t>(precision, 100);
    // std::to_chars never consults a locale; 309 integer digits + sign + point + 100 decimals fit.
    std::array<char, 420> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, precision);
    if (result.ec != std::errc())
        return {};
    return std::string(buffer.data(), result.ptr);
}

namespace {
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
} // namespace

bool AAX_ParseDecimal(const char* text, double* out)
{
    double parsed = 0.0;
    bool ok = false;
    if (text != nullptr) {
        const char* p = text;
        while (isBlank(*p))
            ++p;
        const char* numberStart = p;
        if (*p == '+')
            numberStart = ++p; // std::from_chars takes a minus sign only
        else if (*p == '-')
            ++p;
        // Only plain decimal numbers: no "inf", "nan" or hexadecimal forms.
        const bool startsNumber = isDigit(*p) || (*p == '.' && isDigit(p[1]));
        if (startsNumber) {
            const char* end = p + std::strlen(p);
            const auto result = std::from_chars(numberStart, end, parsed, std::chars_format::general);
            ok = result.ec == std::errc();
        }
    }
    *out = ok ? parsed : 0.0;
    return ok;
}
