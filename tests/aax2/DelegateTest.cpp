// Tapers and displays: conversion tables, text limits, and text that reads the same under any locale.
#include "AAX_CBinaryDisplayDelegate.h"
#include "AAX_CBinaryTaperDelegate.h"
#include "AAX_CLinearTaperDelegate.h"
#include "AAX_CNumberDisplayDelegate.h"
#include "AAX_NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <locale>
#include <memory>
#include <string>

namespace {

// A float quiet NaN shared by the tables. Every comparison with NaN is false, so the rows that
// pass it check that a taper or clamp sends it to the lower bound instead of passing it through.
const float nan = std::numeric_limits<float>::quiet_NaN();

// The tables expect ToReal to scale a normalized value onto [min, max] and to clamp inputs outside
// [0, 1]. For example, the level taper at 0.33 gives 0 + 0.33 × 10 = 3.3f, and the unit taper at
// 1.5 stops at 1.0f.
TEST(LinearTaper, ConvertsAndClampsAsTabled)
{
    const AAX_CLinearTaperDelegate<float, 0> unit(0.0f, 1.0f);
    const AAX_CLinearTaperDelegate<float, 0> level(0.0f, 10.0f);
    const AAX_CLinearTaperDelegate<float, 0> offset(-2.0f, 2.0f);
    // A pointer to the taper lets one table cover all three ranges.
    struct Case { const AAX_CLinearTaperDelegate<float, 0>* taper; double normalized; float real; };
    // Offset row worked through: -2 + 0.5 × (2 - -2) = 0. A NaN normalized input is expected to
    // land on the minimum.
    const Case toReal[] = {
        {&unit, 1.5, 1.0f}, {&unit, -0.2, 0.0f}, {&unit, 0.25, 0.25f}, {&unit, 0.7, 0.7f},
        {&level, 0.33, 3.3f}, {&level, 1.0, 10.0f}, {&offset, 0.5, 0.0f}, {&offset, 0.0, -2.0f},
        {&unit, std::nan(""), 0.0f},
    };
    for (const auto& c : toReal)
        EXPECT_EQ(c.taper->ToReal(c.normalized), c.real) << c.normalized;

    struct Back { const AAX_CLinearTaperDelegate<float, 0>* taper; float real; double normalized; };
    // This is the inverse mapping, also clamped. The offset taper at 1.0f gives (1 - -2) / 4 =
    // 0.75, and the level taper at 5.0f gives 5 / 10 = 0.5.
    const Back toNormalized[] = {
        {&unit, 2.0f, 1.0}, {&unit, -1.0f, 0.0}, {&unit, 0.5f, 0.5}, {&level, 5.0f, 0.5},
        {&offset, 1.0f, 0.75}, {&unit, nan, 0.0},
    };
    for (const auto& c : toNormalized)
        EXPECT_EQ(c.taper->ToNormalized(c.real), c.normalized) << c.real;

    // ClampReal is expected to pull values below the range up to the minimum, leave values inside
    // it unchanged, and send NaN to the minimum.
    EXPECT_EQ(unit.ClampReal(nan), 0.0f);
    EXPECT_EQ(offset.ClampReal(-3.0f), -2.0f);
    EXPECT_EQ(offset.ClampReal(0.5f), 0.5f);
    EXPECT_EQ(level.MinReal(), 0.0f);
    EXPECT_EQ(level.MaxReal(), 10.0f);
}

// ToReal narrows 0.7 to the float 0.7f, so ToNormalized can only return double(0.7f). That value
// lies just below the double 0.7, which is why the last check is a strict less-than and not an
// equality.
TEST(LinearTaper, RoundTripGoesThroughFloat)
{
    const AAX_CLinearTaperDelegate<float, 0> unit(0.0f, 1.0f);
    const float real = unit.ToReal(0.7);
    EXPECT_EQ(real, 0.7f);
    EXPECT_EQ(unit.ToNormalized(real), double(0.7f));
    EXPECT_LT(unit.ToNormalized(real), 0.7);
}

// With min equal to max the range width is zero. ToNormalized is expected to give 0.0 for every
// input, NaN included, rather than divide by that width. ToReal is expected to give the single
// value for any normalized input, even one above 1.
TEST(LinearTaper, WithoutRangeHasOneValueAndNoDivisionByZero)
{
    const AAX_CLinearTaperDelegate<float, 0> point(3.0f, 3.0f);
    for (const float v : {-1.0f, 3.0f, 7.0f, nan}) {
        const double n = point.ToNormalized(v);
        EXPECT_EQ(n, 0.0) << v;
    }
    for (const double n : {0.0, 0.5, 1.0, 2.0})
        EXPECT_EQ(point.ToReal(n), 3.0f) << n;
}

// The source is destroyed before the clone is read, so the clone must hold its own copy of the
// range. Reading a range still owned by the source would touch freed memory.
TEST(LinearTaper, CloneIsIndependent)
{
    auto source = std::make_unique<AAX_CLinearTaperDelegate<float, 0>>(1.0f, 5.0f);
    std::unique_ptr<AAX_ITaperDelegate<float>> clone(source->Clone());
    source.reset();
    EXPECT_EQ(clone->MinReal(), 1.0f);
    EXPECT_EQ(clone->MaxReal(), 5.0f);
}

// Only values strictly above zero map to true, even ones as small as 1e-9 or as large as 7.0.
// Zero, negative values and NaN all give false, because NaN > 0 is false.
TEST(BinaryTaper, TrueOnlyAboveZero)
{
    const AAX_CBinaryTaperDelegate<bool> taper;
    struct Case { double normalized; bool real; };
    const Case cases[] = {{0.0, false}, {-0.5, false}, {std::nan(""), false}, {1e-9, true}, {1.0, true}, {7.0, true}};
    for (const auto& c : cases)
        EXPECT_EQ(taper.ToReal(c.normalized), c.real) << c.normalized;
    EXPECT_EQ(taper.ToNormalized(true), 1.0);
    EXPECT_EQ(taper.ToNormalized(false), 0.0);
    EXPECT_TRUE(taper.MaxReal());
    EXPECT_FALSE(taper.MinReal());
    EXPECT_TRUE(taper.ClampReal(true));
    EXPECT_FALSE(taper.ClampReal(false));
}

// The table expects the fixed three-decimal text to be cut to maxChars, with a trailing point then
// dropped. For example, "123.000" cut to 4 is "123." and comes out as "123". A limit of 0 or below
// gives an empty string.
TEST(NumberDisplay, FormatsWithThreeDecimalsAndLimits)
{
    const AAX_CNumberDisplayDelegate<float, 3, 0> display;
    struct Case { float value; int32_t maxChars; const char* text; };
    const Case cases[] = {
        {0.5f, 3, "0.5"},  {0.5f, 2, "0"},     {0.5f, 0, ""},          {0.5f, -1, ""},
        {0.5f, 5, "0.500"}, {0.5f, 9, "0.500"}, {123.0f, 4, "123"},     {123.0f, 3, "123"},
        {12.5f, 6, "12.500"}, {-0.25f, 6, "-0.250"}, {-0.25f, 2, "-0"}, {1.0f, 1, "1"},
    };
    for (const auto& c : cases) {
        // The "stale" prefill shows that FormatValue replaces the string's contents rather than
        // appending to them.
        AAX_CString out("stale");
        EXPECT_TRUE(display.FormatValue(c.value, c.maxChars, out));
        EXPECT_STREQ(out.CStr(), c.text) << c.value << " in " << c.maxChars;
    }
    // The overload without a limit always gives all three decimals.
    struct Whole { float value; const char* text; };
    const Whole whole[] = {{0.5f, "0.500"}, {12.5f, "12.500"}, {-0.25f, "-0.250"}, {0.0f, "0.000"}, {64.0f, "64.000"}};
    for (const auto& c : whole) {
        AAX_CString out("stale");
        EXPECT_TRUE(display.FormatValue(c.value, out));
        EXPECT_STREQ(out.CStr(), c.text);
    }
}

// Accepted: leading spaces, trailing text after the number, either sign, a bare leading or
// trailing point, and an exponent. Rejected: an empty string, a lone sign or point, doubled signs,
// "nan" and "inf" spelled out, and a value too large for a float.
TEST(NumberDisplay, ParsesDecimalText)
{
    const AAX_CNumberDisplayDelegate<float, 3, 0> display;
    struct Case { const char* text; bool ok; float value; };
    const Case cases[] = {
        {"0.25", true, 0.25f}, {"  1.5 dB", true, 1.5f}, {"-2", true, -2.0f}, {"+3.5", true, 3.5f},
        {".5", true, 0.5f},    {"5.", true, 5.0f},       {"1e2", true, 100.0f}, {"5", true, 5.0f},
        {"", false, 0.0f},     {"abc", false, 0.0f},     {"-", false, 0.0f},    {"nan", false, 0.0f},
        {"inf", false, 0.0f},  {"+-1", false, 0.0f},     {".", false, 0.0f},    {"1e999", false, 0.0f},
    };
    for (const auto& c : cases) {
        // Every failing row expects 0, so a failed parse must overwrite the 42 rather than leave
        // it in place.
        float out = 42.0f;
        EXPECT_EQ(display.ParseValue(AAX_CString(c.text), &out), c.ok) << c.text;
        EXPECT_EQ(out, c.value) << c.text;
    }
}

// A locale whose decimal separator is a comma, as many hosts' users have.
struct CommaDecimal : std::numpunct<char> {
    // With a comma as the decimal point, a formatter that followed the global locale would print
    // "1234,500" instead of "1234.500".
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // "\3" makes groups of three digits with '.' between them, so locale-aware output would show
    // "1.234,500".
    std::string do_grouping() const override { return "\3"; }
};

// Each test installs the comma locale as the global one. TearDown puts the previous locale back so
// later tests see it unchanged.
class CommaLocale : public ::testing::Test {
protected:
    // std::locale::global returns the locale it replaces, and that value is kept for TearDown. The
    // locale built here owns the new facet and deletes it when the last copy goes.
    void SetUp() override { previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal)); }
    void TearDown() override { std::locale::global(previous); }
    std::locale previous;
};

// Both number formatting and parsing are expected to ignore the global locale. Output keeps a
// point and has no grouping, input "0.25" parses with its point, and AAX_FormatFixed gives the
// same text as it would under the classic locale.
TEST_F(CommaLocale, NumberTextKeepsItsPoint)
{
    const AAX_CNumberDisplayDelegate<float, 3, 0> display;
    AAX_CString out;
    display.FormatValue(1234.5f, out);
    EXPECT_STREQ(out.CStr(), "1234.500");
    float parsed = 0.0f;
    EXPECT_TRUE(display.ParseValue(AAX_CString("0.25"), &parsed));
    EXPECT_EQ(parsed, 0.25f);
    EXPECT_EQ(AAX_FormatFixed(-0.125, 2), "-0.12");
}

TEST(NumberText, FormatsLikeAStreamWithFixedPrecision)
{
    struct Case { double value; int32_t precision; const char* text; };
    const Case cases[] = {
        {0.5, 3, "0.500"}, {2.0, 3, "2.000"}, {-0.0, 3, "-0.000"}, {1e6, 1, "1000000.0"},
        {0.0005, 3, "0.001"}, {2.5, 0, "2"}, {0.1, -1, "0.100000"},
        {std::numeric_limits<double>::infinity(), 3, "inf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AAX_FormatFixed(c.value, c.precision), c.text) << c.value;
    // 1e308 has 309 integer digits. Adding the point and three decimals gives 313 characters, so
    // the result must not be cut short at any fixed size.
    EXPECT_EQ(AAX_FormatFixed(1e308, 3).size(), 313u);
}

// True shows the second constructor text and false the first. With no short strings added, a limit
// of 2 or -1 still returns the whole "bypass".
TEST(BinaryDisplay, FormatsAndParsesItsTwoTexts)
{
    const AAX_CBinaryDisplayDelegate<bool> display("bypass", "on");
    AAX_CString out;
    EXPECT_TRUE(display.FormatValue(true, out));
    EXPECT_STREQ(out.CStr(), "on");
    EXPECT_TRUE(display.FormatValue(false, 2, out));
    EXPECT_STREQ(out.CStr(), "bypass");
    EXPECT_TRUE(display.FormatValue(false, -1, out));
    EXPECT_STREQ(out.CStr(), "bypass");

    struct Case { const char* text; bool ok; bool value; };
    const Case cases[] = {{"on", true, true}, {"bypass", true, false}, {"off", false, false},
                          {"On", false, false}, {"", false, false}, {"on ", false, false}};
    for (const auto& c : cases) {
        // Each value starts as the opposite of the expected one, so a success must write it. A
        // failed parse is expected to leave false.
        bool value = !c.value;
        EXPECT_EQ(display.ParseValue(AAX_CString(c.text), &value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

// Short strings are tried from the last added backwards, and the first that fits the limit wins,
// after the full text. At 4, "bypas" is too long, so the pair added before it, "b", is chosen and
// not "byp". With 0 or -1 nothing fits, and the first added pair is used.
TEST(BinaryDisplay, ShortTextsChosenFromTheLastThatFits)
{
    AAX_CBinaryDisplayDelegate<bool> display("bypassed", "active");
    display.AddShortStrings(3, "byp", "act");
    display.AddShortStrings(1, "b", "a");
    display.AddShortStrings(5, "bypas", "activ");
    struct Case { bool value; int32_t maxChars; const char* text; };
    const Case cases[] = {
        {true, 8, "active"}, {false, 20, "bypassed"}, {true, 5, "activ"}, {false, 4, "b"},
        {true, 3, "a"},      {true, 1, "a"},          {false, 0, "byp"},  {true, -1, "act"},
    };
    for (const auto& c : cases) {
        AAX_CString out;
        EXPECT_TRUE(display.FormatValue(c.value, c.maxChars, out));
        EXPECT_STREQ(out.CStr(), c.text) << c.maxChars;
    }
}

// Only the clone is alive when it is read, so both the full texts and the added short strings must
// have been copied into it.
TEST(BinaryDisplay, CloneOutlivesItsSource)
{
    auto source = std::make_unique<AAX_CBinaryDisplayDelegate<bool>>("bypass", "on");
    source->AddShortStrings(1, "b", "o");
    std::unique_ptr<AAX_IDisplayDelegate<bool>> clone(source->Clone());
    source.reset();
    AAX_CString out;
    clone->FormatValue(false, out);
    EXPECT_STREQ(out.CStr(), "bypass");
    clone->FormatValue(true, 1, out);
    EXPECT_STREQ(out.CStr(), "o");
}

} // namespace
