#pragma once
// Decimal text for parameter values: fixed-point formatting and parsing that read and write
// the same text whatever locale the host process has set.
#include <cstdint>
#include <string>

// Most digits after the point that AAX_FormatFixed writes. A stream takes any precision but builds its
// text on the stack, so a huge one from a caller would crash; past 17 significant digits more say
// nothing about the double anyway.
constexpr int32_t AAX_FixedPrecisionLimit = 100;

// value in fixed notation with precision digits after the point ("0.500", "-0.250", "nan"), as a stream
// in the classic locale writes it. A negative precision means 6, as a stream with no precision set would
// write; a precision above AAX_FixedPrecisionLimit is taken as that limit.
std::string AAX_FormatFixed(double value, int32_t precision);

// Reads a number from the start of text exactly as a stream in the classic locale extracts a double:
// leading white space skipped, reading stops at the first byte that cannot continue the number, and a
// number cut short ("1e", "2.5e-x") fails, an underflow ("1e-400") succeeds with what it rounds to. On
// failure (no number, overflow, null text) writes 0 and answers false.
bool AAX_ParseDecimal(const char* text, double* out);
