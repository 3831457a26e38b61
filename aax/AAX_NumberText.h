#pragma once
// Decimal text for parameter values: fixed-point formatting and parsing that read and write
// the same text whatever locale the host process has set.
#include <cstdint>
#include <string>

// value in fixed notation with precision digits after the point ("0.500", "-0.250", "nan").
// A negative precision means 6, as a stream with no precision set would write.
std::string AAX_FormatFixed(double value, int32_t precision);

// Reads a decimal number from the start of text the way a stream extracts a double: leading white
// space is skipped, an optional sign, digits with an optional point and exponent; reading stops at the
// first byte that cannot continue the number. On failure (no number, out of range, null text) writes 0
// and answers false.
bool AAX_ParseDecimal(const char* text, double* out);
