#include "AAX_NumberText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <locale>
#include <sstream>

std::string AAX_FormatFixed(double value, int32_t precision)
{
    if (precision < 0)
        precision = 6;
    precision = std::min(precision, AAX_FixedPrecisionLimit);
    // std::to_chars never consults a locale; 309 integer digits, sign, point and the decimals fit.
    std::array<char, 312 + AAX_FixedPrecisionLimit> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, precision);
    if (result.ec != std::errc())
        return {};
    return std::string(buffer.data(), result.ptr);
}

bool AAX_ParseDecimal(const char* text, double* out)
{
    double parsed = 0.0;
    bool ok = false;
    if (text != nullptr) {
        // A stream of its own in the classic locale: the host's global locale must not turn "0.25" into 0.
        std::istringstream stream{std::string(text)};
        stream.imbue(std::locale::classic());
        stream >> parsed;
        ok = !stream.fail();
    }
    *out = ok ? parsed : 0.0;
    return ok;
}
