/*
 * Tests AAX_CString against the standard library: fixed-point appending and leading-number parsing
 * are each checked against what a stream in the classic locale produces, for picked rows and for a
 * seeded random sweep. ForeignString plays a host's AAX_IString, so copying from it and writing
 * into it can be seen through its virtual slots, and its Assign calls are counted. The other tests
 * cover null and empty input, erase bounds, comparison that stops at the first zero byte, and
 * copies that do not share text.
 */
#include "AAX_CString.h"

#include <locale>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iomanip>
#include <limits>
#include <random>
#include <sstream>
#include <string>

namespace {

// A foreign AAX_IString, as a host might hand one in: the class must read and fill it through its virtual slots.
class ForeignString : public AAX_IString {
public:
    uint32_t Size() const override { return uint32_t(text.size()); }
    uint32_t MaxSize() const override { return 100; }
    const char* CStr() const override { return text.c_str(); }
    void Assign(const char* t) override
    {
        text = t;
        // Counted so a test can prove its output arrived through this override and not through
        // direct access.
        ++assigns;
    }
    AAX_IString& operator=(const char* t) override
    {
        Assign(t);
        return *this;
    }
    AAX_IString& operator=(const AAX_IString& other) override
    {
        Assign(other.CStr());
        return *this;
    }
    std::string text;
    int assigns = 0;
};

// What a stream in the classic locale writes with the fixed flag and that precision.
std::string streamFixed(double value, int precision)
{
    std::ostringstream stream;
    // Imbued with the classic locale after construction, so the reference text stays the same even
    // while a test swaps the global locale.
    stream.imbue(std::locale::classic());
    stream << std::fixed << std::setprecision(precision) << value;
    return stream.str();
}

} // namespace

TEST(AAX_CString, StartsEmptyAndTakesNullAsEmpty)
{
    const AAX_CString empty;
    EXPECT_EQ(empty.Size(), 0u);
    EXPECT_STREQ(empty.CStr(), "");
    const AAX_CString fromNull(static_cast<const char*>(nullptr));
    EXPECT_EQ(fromNull.Size(), 0u);
    EXPECT_STREQ(fromNull.CStr(), "");
    // Both an empty string and a three-character one report the same limit, so it does not depend
    // on content.
    EXPECT_EQ(AAX_CString("abc").MaxSize(), 4294967294u);
    EXPECT_EQ(empty.MaxSize(), 4294967294u);
}

TEST(AAX_CString, AppendsFixedPointNumbers)
{
    struct Case { const char* start; double value; int precision; const char* expected; };
    for (const Case& c : {Case{"", 0.5, 3, "0.500"}, Case{"x", 2.0, 3, "x2.000"}, Case{"", -1.23456, 2, "-1.23"},
                          Case{"", 1e6, 0, "1000000"}, Case{"", 0.125, 2, "0.12"}, Case{"", 2.5, 0, "2"}}) {
        // Each row is first checked against a stream, so the table cannot claim a rounding the
        // library does not do. For example, 0.125 at precision 2 gives "0.12" and 2.5 at precision
        // 0 gives "2": exact binary ties go to the even digit.
        ASSERT_EQ(c.start + streamFixed(c.value, c.precision), c.expected) << "row disagrees with a stream";
        AAX_CString text(c.start);
        EXPECT_STREQ(text.AppendFixed(c.value, c.precision).CStr(), c.expected);
    }
}

// The rows above are picked cases; this sweeps magnitudes, signs, exact ties and precisions.
TEST(AAX_CString, FixedTextAgreesWithAStreamAcrossMagnitudes)
{
    // A fixed seed makes the sweep repeat exactly. ldexp of a mantissa in (-10, 10) and an
    // exponent in [-30, 30] spans magnitudes up to about 1e10 and far below one.
    std::mt19937_64 random(15);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-30, 30);
    std::vector<double> values = {0.0, -0.0, 0.5, 1.5, 2.5, 0.125, 0.375, 1e22, 1e-7, 9.9995, 0.0005,
                                  std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max()};
    for (int i = 0; i < 2000; ++i)
        values.push_back(std::ldexp(mantissa(random), exponent(random)));
    for (double value : values)
        for (int precision : {0, 1, 2, 3, 6, 17}) {
            AAX_CString text;
            ASSERT_STREQ(text.AppendFixed(value, precision).CStr(), streamFixed(value, precision).c_str())
                << value << " at " << precision;
        }
}

// A stream would take any precision, and crash building a huge one on the stack; the string stops at 100
// digits after the point and says so.
TEST(AAX_CString, FixedPrecisionIsCappedAtOneHundredDigits)
{
    const double third = 1.0 / 3.0;
    const std::string hundred = streamFixed(third, 100);
    // "0." plus 100 digits is 102 characters.
    ASSERT_EQ(hundred.size(), 102u);
    EXPECT_STREQ(AAX_CString().AppendFixed(third, 100).CStr(), hundred.c_str());
    EXPECT_STREQ(AAX_CString().AppendFixed(third, 101).CStr(), hundred.c_str());
    // Even the largest int precision is clamped to the same 100 digits.
    EXPECT_STREQ(AAX_CString().AppendFixed(third, std::numeric_limits<int32_t>::max()).CStr(), hundred.c_str());
    EXPECT_EQ(streamFixed(third, 101).size(), 103u); // the cap is ours, not the stream's
}

// One row per rule of a stream's extraction; every row is checked against a stream in the classic locale
// first, so the table cannot drift from the rules it claims.
TEST(AAX_CString, ParsesALeadingNumberAsAStreamDoes)
{
    struct Case { const char* text; bool ok; double value; };
    const Case cases[] = {
        {"0.25", true, 0.25},   {"  1.5 dB", true, 1.5}, {"-3e2", true, -300.0}, {"\t\n 7", true, 7.0},
        {"+.5", true, 0.5},     {"5.", true, 5.0},       {"1E3", true, 1000.0},  {"1e+2x", true, 100.0},
        {"00012", true, 12.0},  {"1.2.3", true, 1.2},    {"1,5", true, 1.0},     {"0x1p3", true, 0.0},
        {"1e-400", true, 0.0},  {"4e-320", true, 4e-320}, {"1.7976931348623157e308", true, 1.7976931348623157e308},
        {"1e", false, 0.0},     {"1e+", false, 0.0},     {"1e-", false, 0.0},    {"2.5e-x", false, 0.0},
        {"1e400", false, 0.0},  {"-1e400", false, 0.0},  {"", false, 0.0},       {" ", false, 0.0},
        {"abc", false, 0.0},    {".", false, 0.0},       {"-", false, 0.0},      {".e1", false, 0.0},
        {"+-1", false, 0.0},    {"e5", false, 0.0},      {"inf", false, 0.0},    {"nan", false, 0.0},
    };
    for (const Case& c : cases) {
        // The row's success flag, and its value when it succeeds, are verified against a stream
        // before AAX_CString is judged by them.
        std::istringstream stream{std::string(c.text)};
        stream.imbue(std::locale::classic());
        double streamed = 0.0;
        stream >> streamed;
        ASSERT_EQ(!stream.fail(), c.ok) << "row disagrees with a stream: " << c.text;
        if (c.ok)
            ASSERT_EQ(streamed, c.value) << "row disagrees with a stream: " << c.text;

        // The value starts at 99 while failing rows expect 0.0, so ParseDouble must write zero on
        // failure, not leave the old value. Rows such as "1,5" giving 1 and "0x1p3" giving 0 show
        // that parsing stops at the first character that cannot extend the number.
        double value = 99.0;
        EXPECT_EQ(AAX_CString(c.text).ParseDouble(&value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(AAX_CString, NumbersKeepTheirPointUnderACommaLocale)
{
    struct CommaDecimal : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // The locale facet makes ',' the decimal point. Both calls run under it, and the old locale is
    // restored before any check, so later tests see the usual locale.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    AAX_CString text;
    double value = 0.0;
    const bool parsed = AAX_CString("0.25").ParseDouble(&value);
    text.AppendFixed(0.5, 3);
    std::locale::global(previous);
    EXPECT_STREQ(text.CStr(), "0.500");
    EXPECT_TRUE(parsed);
    EXPECT_EQ(value, 0.25);
}

TEST(AAX_CString, ErasesARangeClippedToTheEnd)
{
    struct Case { uint32_t pos, count; const char* expected; };
    // pos 6 equals the size and erases nothing; counts that run past the end are clipped, so (3,
    // 10) leaves "abc".
    for (const Case& c : {Case{3, 2, "abcf"}, Case{3, 4, "abc"}, Case{3, 10, "abc"}, Case{6, 1, "abcdef"},
                          Case{0, 6, ""}}) {
        AAX_CString text("abcdef");
        EXPECT_STREQ(text.EraseRange(c.pos, c.count).CStr(), c.expected) << c.pos << "," << c.count;
    }
    AAX_CString text("abcdef");
    // A position past the size throws instead of clipping.
    EXPECT_THROW(text.EraseRange(7, 1), std::out_of_range);
}

TEST(AAX_CString, CopiesAPrefixIntoAnyString)
{
    const AAX_CString text("abcdef");
    ForeignString out;
    text.CopySubstring(0, 2, &out);
    EXPECT_EQ(out.text, "ab");
    // Asking for 10 characters from a 6-character string yields the whole text.
    text.CopySubstring(0, 10, &out);
    EXPECT_EQ(out.text, "abcdef");
    // One Assign per CopySubstring call.
    EXPECT_EQ(out.assigns, 2);  // filled through its own Assign
}

TEST(AAX_CString, ReadsForeignStringsThroughTheirText)
{
    ForeignString foreign;
    foreign.text = "host text";
    const AAX_CString copy(foreign);
    EXPECT_STREQ(copy.CStr(), "host text");
    AAX_CString assigned("old");
    AAX_IString& asInterface = assigned;
    // Assigning through the interface reference goes through the virtual operator=, which reads
    // the foreign string only by its CStr.
    asInterface = foreign;
    EXPECT_STREQ(assigned.CStr(), "host text");
    asInterface = "plain";
    EXPECT_STREQ(assigned.CStr(), "plain");
    EXPECT_EQ(assigned.Size(), 5u);
}

TEST(AAX_CString, HostStringWithoutTextReadsAsEmpty)
{
    class NullText final : public ForeignString {
    public:
        // A host string that reports no text at all.
        const char* CStr() const override { return nullptr; }
    };
    const NullText host;
    const AAX_CString copy(host);
    EXPECT_STREQ(copy.CStr(), "");
    AAX_CString assigned("old");
    static_cast<AAX_IString&>(assigned) = host;
    EXPECT_STREQ(assigned.CStr(), "");
    EXPECT_EQ(assigned.Size(), 0u);
    assigned.Assign(nullptr);
    EXPECT_STREQ(assigned.CStr(), "");
}

TEST(AAX_CString, ComparesBytesUpToTheFirstZero)
{
    EXPECT_TRUE(AAX_CString("on") == AAX_CString("on"));
    EXPECT_FALSE(AAX_CString("on") == AAX_CString("On"));
    AAX_CString withZero("onX");
    // Writing a zero byte keeps Size at 3, yet == stops at the first zero, so "on\0" equals "on".
    withZero[2] = '\0';
    EXPECT_TRUE(withZero == AAX_CString("on"));
    EXPECT_EQ(withZero.Size(), 3u);
}

TEST(AAX_CString, CopiesAndClearsWithoutSharing)
{
    AAX_CString a("first");
    AAX_CString b(a);
    // Clearing the copy leaves the original intact, so copies own separate text.
    b.ClearText();
    EXPECT_STREQ(a.CStr(), "first");
    EXPECT_EQ(b.Size(), 0u);
    b = a;
    EXPECT_STREQ(b.CStr(), "first");
    AAX_CString& self = b;
    // Self-assignment through a reference must keep the text.
    b = self;
    EXPECT_STREQ(b.CStr(), "first");
    b.Assign("second");
    EXPECT_STREQ(a.CStr(), "first");
}
