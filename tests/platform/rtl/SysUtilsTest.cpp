/*
 * Checks number and text conversion, rounding, formatting and string helpers, mostly with tables
 * of inputs and expected results run through one loop. Tests that pass Dot() or Comma() do not
 * depend on the process-wide FormatSettings. The Format tests pass no settings and expect '.' and
 * ',', so the one test that changes the global restores it through SettingsGuard. Numbers turned
 * into text round exact halves away from zero, while Round sends them to the even neighbour; the
 * tables pin both.
 */
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

namespace
{

TFormatSettings Dot()
{
    TFormatSettings fs;
    fs.DecimalSeparator = QLatin1Char('.');
    fs.ThousandSeparator = QLatin1Char(',');
    return fs;
}

// Groups with a no-break space, so '.' has no role at all here and text such as "1.5" must be
// refused.
TFormatSettings Comma()
{
    TFormatSettings fs;
    fs.DecimalSeparator = QLatin1Char(',');
    fs.ThousandSeparator = QChar(0x00A0);
    return fs;
}

// Restores the process-wide settings after a test changes them.
class SettingsGuard
{
public:
    SettingsGuard() : FSaved(FormatSettings) {}
    // Runs on every way out of the test, including the early return of a failed ASSERT, so changed
    // separators do not leak into later tests.
    ~SettingsGuard() { FormatSettings = FSaved; }

private:
    TFormatSettings FSaved;
};

} // namespace

TEST(SysUtilsIntegers, IntToStrAndHex)
{
    EXPECT_EQ(IntToStr(0), "0");
    // Written as a difference because 2147483648 does not fit an int: the plain literal would have
    // a wider type and could select another overload.
    EXPECT_EQ(IntToStr(-2147483647 - 1), "-2147483648");
    // This is 2^53 + 1, which a double cannot hold; a detour through floating point would print
    // ...992.
    EXPECT_EQ(IntToStr(int64_t(9007199254740993)), "9007199254740993");
    EXPECT_EQ(UIntToStr(18446744073709551615ull), "18446744073709551615");

    struct Case {
        QString Got, Want;
    };
    // The second argument is a minimum width: 0x1234 keeps its four digits although 1 is asked
    // for. Negative values show all bits of the argument's type, so -1 gives eight F's as an int
    // and sixteen as an int64_t.
    const Case cases[] = {
        {IntToHex(255, 2), "FF"},
        {IntToHex(255, 4), "00FF"},
        {IntToHex(0x1234, 1), "1234"},
        {IntToHex(-1, 2), "FFFFFFFF"},
        {IntToHex(int64_t(-1), 2), "FFFFFFFFFFFFFFFF"},
        {IntToHex(uint8_t(10)), "0A"},
        {IntToHex(uint32_t(0xDEADBEEF), 8), "DEADBEEF"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.Got, c.Want);
}

TEST(SysUtilsIntegers, StrToIntAcceptsWhatTheClassicParserAccepts)
{
    struct Case {
        const char *Text;
        int32_t Want;
    };
    // Hexadecimal text may fill all 32 bits and is taken as a bit pattern, so "$FFFFFFFF" is -1.
    // Decimal text has to fit the signed range. Leading blanks are skipped and a sign may stand
    // before the hex prefix.
    const Case cases[] = {
        {"42", 42},
        {"  42", 42},
        {"-17", -17},
        {"+5", 5},
        {"$FF", 255},
        {"0x1f", 31},
        {"x10", 16},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"007", 7},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StrToInt(QString::fromLatin1(c.Text)), c.Want) << c.Text;

    EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(StrToInt64("$7FFFFFFFFFFFFFFF"), std::numeric_limits<int64_t>::max());
}

TEST(SysUtilsIntegers, InvalidIntegersRaiseOrFallBack)
{
    // Trailing blanks are refused although leading ones are accepted. "$100000000" needs 33 bits,
    // a bare prefix or sign has no digits, and the last entry uses full-width digits, which do not
    // count as digits here.
    const char *bad[] = {"",  " ",  "abc", "42 ",        "4 2",        "1.5",
                         "$", "0x", "-",   "2147483648", "$100000000", "１２"};
    for (const char *text : bad) {
        // The 99 shows that a failed parse leaves the caller's variable alone.
        int32_t v = 99;
        EXPECT_FALSE(TryStrToInt(QString::fromUtf8(text), v)) << text;
        EXPECT_EQ(v, 99);
        EXPECT_EQ(StrToIntDef(QString::fromUtf8(text), -3), -3) << text;
    }
    try {
        StrToInt("abc");
        FAIL() << "no exception";
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), "'abc' is not a valid integer value");
    }
    EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
}

TEST(SysUtilsFloat, FloatToStrGeneralFormat)
{
    struct Case {
        double Value;
        const char *Want;
    };
    // Values carry at most 15 significant digits. The notation is chosen after rounding:
    // 999999999999999.9 rounds up to sixteen digits and so prints as 1E15, while 999999999999999
    // stays plain. At the small end 0.0001 is plain and 0.00001 becomes 1E-5. Widening 0.1f to
    // double exposes its stored error, hence the long first result, and negative zero loses its
    // sign.
    const Case cases[] = {
        {0.1f, "0.100000001490116"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {100.0, "100"},
        {-2.5, "-2.5"},
        {1e14, "100000000000000"},
        {999999999999999.0, "999999999999999"},
        {-42.0, "-42"},
        {1e15, "1E15"},
        {123456789012345678.0, "1.23456789012346E17"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {1.5e-5, "1.5E-5"},
        {-1.5e-5, "-1.5E-5"},
        {1e-300, "1E-300"},
        {999999999999999.9, "1E15"},
        {1234567890123445.0, "1.23456789012345E15"}, // exact half: away from zero
        {0.0, "0"},
        {-0.0, "0"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FloatToStr(c.Value, Dot()), c.Want) << c.Want;
    // The general format does not group thousands, so only the decimal separator changes.
    EXPECT_EQ(FloatToStr(-1234.5, Comma()), "-1234,5");
}

// Away from exact halves, rounding to 15 digits on the exact value is what printf does: short and
// long digit runs over the whole range agree with it, digit for digit.
TEST(SysUtilsFloat, FifteenDigitsAgreeWithTheExactRounding)
{
    // A fixed seed repeats the same values on each run with the same library, so a failure can be
    // reproduced.
    std::mt19937_64 random(64);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-300, 300);
    for (int i = 0; i < 20000; ++i) {
        double v = mantissa(random) * std::pow(10.0, exponent(random));
        if (i % 2 == 0)
            v = std::round(v * 1000.0) / 1000.0; // short decimals such as the layers' values
        if (i % 3 == 0)
            v = -v;
        // Rounding to three decimals turns tiny values such as 1e-200 into zero, and printf would
        // print a minus sign for a negated zero. Subnormals are skipped as well.
        if (v == 0 || !std::isnormal(v))
            continue;
        // An exact half goes up here and to even in printf: not compared.
        char exact[64];
        // The sign is dropped so the columns stay fixed: one digit, the point, then decimals from
        // index 2. Fifteen significant digits end at index 15, so the 15 characters from index 16
        // are the discarded part, and a 5 followed by zeros there marks a half.
        std::snprintf(exact, sizeof exact, "%.30E", std::fabs(v));
        if (QByteArray(exact).mid(16, 15) == "500000000000000")
            continue;
        char want[64];
        // One digit before the point and 14 after it make the 15 significant digits asked of
        // FloatToStrF below.
        std::snprintf(want, sizeof want, "%.14E", v);
        const QString got = FloatToStrF(v, ffExponent, 15, 0, Dot());
        const QString w = QString::fromLatin1(want);
        ASSERT_EQ(got.section(QLatin1Char('E'), 0, 0), w.section(QLatin1Char('E'), 0, 0)) << want;
        // Exponents are compared as numbers because the two functions may pad them differently.
        ASSERT_EQ(got.section(QLatin1Char('E'), 1).toInt(), w.section(QLatin1Char('E'), 1).toInt()) << want;
    }
}

TEST(SysUtilsFloat, FloatToStrFFormats)
{
    struct Case {
        double Value;
        TFloatFormat Format;
        int Precision, Digits;
        const char *Want;
    };
    // The value is first brought to 15 significant digits and then rounded. 2.675 is stored
    // slightly below the half, but as 2.67500000000000 it rounds up to 2.68; 1.005 gives 1.01 in
    // the same way. For ffExponent, Precision counts significant digits and Digits sets the width
    // of the exponent: 4 and 2 give -1.230E-03. ffGeneral switches to an exponent when the integer
    // part has more digits than Precision, as with 123456 at 3.
    const Case cases[] = {
        {3.14159, ffFixed, 15, 2, "3.14"},
        {2.5, ffFixed, 15, 0, "3"},
        {-2.5, ffFixed, 15, 0, "-3"},
        {0.125, ffFixed, 15, 2, "0.13"},
        {2.675, ffFixed, 15, 2, "2.68"},
        {1.005, ffFixed, 15, 2, "1.01"},
        {-0.001, ffFixed, 15, 2, "0.00"},
        {5, ffFixed, 15, 3, "5.000"},
        {1234567.891, ffNumber, 15, 2, "1,234,567.89"},
        {-999.999, ffNumber, 15, 2, "-1,000.00"},
        {1234.5, ffExponent, 15, 3, "1.23450000000000E+003"},
        {-0.00123, ffExponent, 4, 2, "-1.230E-03"},
        {123456, ffGeneral, 3, 0, "1.23E5"},
        {0.5, ffGeneral, 15, 0, "0.5"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FloatToStrF(c.Value, c.Format, c.Precision, c.Digits, Dot()), c.Want) << c.Want;
}

TEST(SysUtilsFloat, FormatFloatPatterns)
{
    struct Case {
        const char *Pattern;
        double Value;
        const char *Want;
    };
    // A '0' forces a digit while '#' prints one only if it is needed, so "#" turns 0 into nothing
    // and "#.##" turns 0.5 into ".5". Quoted text is copied as it stands. Semicolons separate the
    // positive, negative and zero sections; the negative section receives the value without its
    // sign, so -5 gives "(5)". A negative value that rounds to zero loses its minus.
    const Case cases[] = {
        {"0", 2.5, "3"},
        {"0", -0.4, "0"},
        {"0.0", 1.25, "1.3"},
        {"0.00", 1, "1.00"},
        {"0.00", 2.675, "2.68"},
        {"0.00", -0.001, "0.00"},
        {"#", 0, ""},
        {"#", 12.4, "12"},
        {"#.##", 0.5, ".5"},
        {"#.##", 3, "3"},
        {"#.##", 3.14159, "3.14"},
        {"0.###", 2.5, "2.5"},
        {"0.###", 2, "2"},
        {"0.###", 1.23456, "1.235"},
        {"#,##0", 1234567, "1,234,567"},
        {"#,##0", 12, "12"},
        {"#,##0", 0, "0"},
        {"#,##0", -1234.6, "-1,235"},
        {"#,##0.00", 1234.5, "1,234.50"},
        {"00", 7, "07"},
        {"0 'px'", 12, "12 px"},
        {"0.0\" s\"", 1.5, "1.5 s"},
        {"0;(0)", -5, "(5)"},
        {"0.0;-0.0;'zero'", 0, "zero"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.Pattern), c.Value, Dot()), c.Want)
            << c.Pattern << " " << c.Value;
    // The '.' in a pattern marks the place of the decimal separator and is not itself the output
    // character.
    EXPECT_EQ(FormatFloat("0.00", 3.5, Comma()), "3,50");
    // An empty pattern falls back to the general format, with the same 15 digits as FloatToStr.
    EXPECT_EQ(FormatFloat("", 0.1f, Dot()), "0.100000001490116");
}

TEST(SysUtilsFloat, StrToFloatHonoursTheDecimalSeparator)
{
    struct Case {
        const char *Text;
        bool DotOk;
        double DotValue;
        bool CommaOk;
        double CommaValue;
    };
    // Each text is parsed under both settings. Thousand separators are not accepted on input, so
    // "1,000.5" fails under either. Blanks are allowed on both sides, unlike for integers. A
    // missing exponent, a value beyond the double range, hexadecimal and "INF" are refused, even
    // though FloatToStr itself can print INF.
    const Case cases[] = {
        {"1.5", true, 1.5, false, 0},       {"1,5", false, 0, true, 1.5},
        {" -2.25 ", true, -2.25, false, 0}, {"3", true, 3, true, 3},
        {".5", true, 0.5, false, 0},        {"5.", true, 5, false, 0},
        {"1e3", true, 1000, true, 1000},    {"1.5E-2", true, 0.015, false, 0},
        {"+7", true, 7, true, 7},           {"1,000.5", false, 0, false, 0},
        {"", false, 0, false, 0},           {"abc", false, 0, false, 0},
        {"1e", false, 0, false, 0},         {"1e999", false, 0, false, 0},
        {"0x10", false, 0, false, 0},       {"INF", false, 0, false, 0},
    };
    for (const Case &c : cases) {
        double v = -1;
        EXPECT_EQ(TryStrToFloat(QString::fromLatin1(c.Text), v, Dot()), c.DotOk) << c.Text;
        if (c.DotOk) {
            EXPECT_DOUBLE_EQ(v, c.DotValue) << c.Text;
        }
        // Reset so that the second check cannot pass on the value left by the first.
        v = -1;
        EXPECT_EQ(TryStrToFloat(QString::fromLatin1(c.Text), v, Comma()), c.CommaOk) << c.Text;
        if (c.CommaOk) {
            EXPECT_DOUBLE_EQ(v, c.CommaValue) << c.Text;
        }
    }
    EXPECT_EQ(StrToFloatDef("x", 4.5, Dot()), 4.5);
    try {
        StrToFloat("abc", Dot());
        FAIL() << "no exception";
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), "'abc' is not a valid floating point value");
    }
    float f = 0;
    // 1e39 fits a double but exceeds the largest float, about 3.4e38, so the float overload must
    // check its own range.
    EXPECT_FALSE(TryStrToFloat("1e39", f, Dot()));
    EXPECT_TRUE(TryStrToFloat("0.1", f, Dot()));
    EXPECT_EQ(f, 0.1f);
}

TEST(SysUtilsFloat, ProcessWideSettingsApplyAndRoundTrip)
{
    SettingsGuard guard;
    FormatSettings.DecimalSeparator = QLatin1Char(',');
    EXPECT_EQ(FloatToStr(0.25), "0,25");
    EXPECT_EQ(StrToFloat("0,25"), 0.25);
    // The half in 2.25 goes up to 2.3, and Format takes its comma from the global settings.
    EXPECT_EQ(Format("%.1f", {2.25}), "2,3");
    // Stored numbers do not follow the process-wide settings.
    EXPECT_EQ(FloatToStr(0.25, InvariantFormatSettings()), "0.25");
    // With '.' as separator the comma makes the text invalid, so the default comes back.
    EXPECT_EQ(StrToFloatDef("0,25", -1, InvariantFormatSettings()), -1);
    FormatSettings.DecimalSeparator = QLatin1Char('.');
    const double values[] = {0.1, 1.0 / 3.0, 12345.678, -1e-7, 6.02e23};
    // Fifteen digits do not always identify a double, 1/3 being one example, so the texts are
    // compared and not the values.
    for (double v : values)
        EXPECT_EQ(FloatToStr(StrToFloat(FloatToStr(v))), FloatToStr(v));
}

TEST(SysUtilsRounding, RoundTruncMulDiv)
{
    struct RoundCase {
        double Value;
        int64_t Want;
    };
    // Halves go to the even neighbour: 1.5 and 2.5 both give 2. At 1e15 a double can still hold
    // the .5, and the even neighbour is 1e15 itself.
    const RoundCase rounds[] = {{0.5, 0},    {1.5, 2},    {2.5, 2},
                                {-0.5, 0},   {-1.5, -2},  {-2.5, -2},
                                {2.4999, 2}, {2.5001, 3}, {1e15 + 0.5, 1000000000000000}};
    for (const RoundCase &c : rounds)
        EXPECT_EQ(Round(c.Value), c.Want) << c.Value;
    EXPECT_EQ(Trunc(-2.9), -2);
    EXPECT_EQ(Trunc(2.9), 2);
    // 1e19 is beyond the int64_t maximum of about 9.22e18, and NaN has no integer value; both
    // raise instead of returning some number.
    EXPECT_THROW(Round(1e19), EInvalidOperation);
    EXPECT_THROW(Trunc(std::nan("")), EInvalidOperation);

    struct MulDivCase {
        int32_t a, b, c, Want;
    };
    // The product is formed in more than 32 bits before the division, so 65536 * 65536 / 65536
    // comes back intact. A zero divisor and a result too large for 32 bits both return -1, which a
    // caller cannot tell from a genuine -1.
    const MulDivCase muldivs[] = {
        {10, 3, 4, 8},   // 7.5 -> 8
        {-10, 3, 4, -8}, // halves away from zero
        {10, -3, -4, 8},
        {7, 1, 3, 2},                 // 2.33
        {65536, 65536, 65536, 65536}, // product beyond 32 bits
        {2000000000, 2, 4, 1000000000},
        {5, 5, 0, -1},
        {2000000000, 2000000000, 1, -1}, // result beyond 32 bits
    };
    for (const MulDivCase &c : muldivs)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.Want) << c.a << "*" << c.b << "/" << c.c;
}

TEST(SysUtilsFormat, Specifiers)
{
    // Got is computed while the table is built, so a Format call that raises ends the test before
    // any row is compared.
    struct Case {
        QString Got;
        const char *Want;
    };
    // For integers, width pads with blanks and precision pads with zeros after the sign, so "%.3d"
    // of -7 is "-007". Precision cuts strings short, and for %e it counts significant digits:
    // "%.3e" gives 1.23E+003. A '*' takes width or precision from the arguments. An index moves
    // the argument cursor: after "%0:s" the next plain "%s" uses argument 1. Negative values under
    // %u and %x keep the argument's own width, so an int -1 gives 32 bits and an int64_t gives 64.
    const Case cases[] = {
        {Format("%d items", {5}), "5 items"},
        {Format("%5d|%-5d|", {42, 42}), "   42|42   |"},
        {Format("%05d", {42}), "   42"}, // width pads with blanks only
        {Format("%.3d", {7}), "007"},
        {Format("%.3d", {-7}), "-007"},
        {Format("%.2d:%.2d:%.2d.%.3d", {1, 2, 3, 4}), "01:02:03.004"},
        {Format("%u", {-1}), "4294967295"},
        {Format("%d", {int64_t(-5000000000)}), "-5000000000"},
        {Format("%x %X %.4x", {255, 255, 255}), "FF FF 00FF"},
        {Format("%x", {-1}), "FFFFFFFF"},
        {Format("%d %u %x", {3000000000u, 3000000000u, 3000000000u}), "3000000000 3000000000 B2D05E00"},
        {Format("%x", {int64_t(-1)}), "FFFFFFFFFFFFFFFF"},
        {Format("%u", {uint64_t(18446744073709551615ull)}), "18446744073709551615"},
        {Format("%s and %S", {"a", QString("b")}), "a and b"},
        {Format("[%6s][%-6s][%.2s]", {"abc", "abc", "abc"}), "[   abc][abc   ][ab]"},
        {Format("%f", {3.14159}), "3.14"},
        {Format("%.0f %.1f %.3f", {2.5, 0.05, 1.0}), "3 0.1 1.000"},
        {Format("%.2f", {2.675}), "2.68"},
        {Format("%.2f", {-0.004}), "0.00"},
        {Format("%g", {0.1}), "0.1"},
        {Format("%g", {1e20}), "1E020"},
        {Format("%e", {1234.5}), "1.23450000000000E+003"},
        {Format("%.3e", {1234.5}), "1.23E+003"},
        {Format("%n", {1234567.891}), "1,234,567.89"},
        {Format("100%%", {}), "100%"},
        {Format("%*d|%-*d|%.*f", {4, 7, 3, 7, 1, 2.25}), "   7|7  |2.3"},
        {Format("%1:s %0:s %s", {"a", "b"}), "b a b"},
        {Format("%s", {QChar(0x044F)}), "\u044F"},
        {Format("hue=b=%f:s=%f:H=%f", {0.5, 1.0, -0.25}), "hue=b=0.50:s=1.00:H=-0.25"},
        {Format("Ошибка создания %S.", {"x"}), "Ошибка создания x."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.Got, QString::fromUtf8(c.Want));
}

TEST(SysUtilsFormat, BadFormatsAndArgumentsRaise)
{
    // Arguments are not converted to suit the specifier: an int does not pass for %f, nor a bool
    // for %d. The later lines cover too few arguments, an unknown letter, a lone '%' at the end
    // and an index past the last argument.
    EXPECT_THROW(Format("%d", {"text"}), EConvertError);
    EXPECT_THROW(Format("%d", {1.5}), EConvertError);
    EXPECT_THROW(Format("%s", {5}), EConvertError);
    EXPECT_THROW(Format("%f", {5}), EConvertError);
    EXPECT_THROW(Format("%d", {true}), EConvertError);
    EXPECT_THROW(Format("%d %d", {1}), EConvertError);
    EXPECT_THROW(Format("%q", {1}), EConvertError);
    EXPECT_THROW(Format("50%", {}), EConvertError);
    EXPECT_THROW(Format("%5:d", {1}), EConvertError);
    try {
        Format("%d", {"x"});
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), "Format '%d' invalid or incompatible with argument");
    }
}

TEST(SysUtilsStrings, TrimCaseAndCompare)
{
    EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(TrimLeft("  a "), "a ");
    // Control characters are trimmed along with blanks.
    EXPECT_EQ(TrimRight("  a \x01"), "  a");
    EXPECT_EQ(Trim(QString(3, QLatin1Char(' '))), "");

    // Plain case functions change only ASCII letters; the Ansi variants also handle umlauts and
    // Cyrillic. The same split separates SameText from AnsiSameText below.
    EXPECT_EQ(UpperCase("abc äö"), "ABC äö");
    EXPECT_EQ(LowerCase("ABC ÄÖ"), "abc ÄÖ");
    EXPECT_EQ(AnsiUpperCase("abc äö я"), "ABC ÄÖ Я");
    EXPECT_EQ(AnsiLowerCase("ABC ÄÖ Я"), "abc äö я");

    EXPECT_EQ(CompareText("abc", "ABC"), 0);
    EXPECT_LT(CompareText("abc", "abd"), 0);
    EXPECT_GT(CompareText("abcd", "ABC"), 0);
    // 'A' is 65 and '_' is 95, so "a" sorts first. Folding to lower case would compare 97 with 95
    // and reverse the result.
    EXPECT_LT(CompareText("a", "_"), 0); // letters fold to upper case
    EXPECT_TRUE(SameText("Hello", "hELLO"));
    EXPECT_FALSE(SameText("Привет", "ПРИВЕТ"));
    EXPECT_TRUE(AnsiSameText("Привет", "ПРИВЕТ"));
    EXPECT_EQ(AnsiCompareText("Привет", "ПРИВЕТ"), 0);
    EXPECT_NE(CompareStr("a", "A"), 0);
    EXPECT_TRUE(SameStr("a", "a"));
    EXPECT_FALSE(SameStr("a", "A"));
}

TEST(SysUtilsStrings, PositionsAndPieces)
{
    // Positions start at 1, which leaves 0 to mean not found. With an offset the search starts
    // there, but the result still counts from the start of the string, hence 7. An empty search
    // text is not found.
    EXPECT_EQ(Pos("lo", "hello lo"), 4);
    EXPECT_EQ(Pos("lo", "hello lo", 5), 7);
    EXPECT_EQ(Pos("x", "hello"), 0);
    EXPECT_EQ(Pos("", "hello"), 0);
    // Counts characters, not the two bytes each of these letters takes in UTF-8.
    EXPECT_EQ(AnsiPos("б", "абв"), 2);

    EXPECT_EQ(Copy("hello", 2, 3), "ell");
    // A start of 0 is treated as 1 without shortening the count, so two characters come back. A
    // count past the end is cut to what remains.
    EXPECT_EQ(Copy("hello", 0, 2), "he");
    EXPECT_EQ(Copy("hello", 4, 100), "lo");
    EXPECT_EQ(Copy("hello", 6, 1), "");
    EXPECT_EQ(Copy("hello", 2, -1), "");

    // The first argument is a set of characters, and the last occurrence of any of them wins: the
    // backslash at 7, not the slash at 3.
    EXPECT_EQ(LastDelimiter("\\/", "C:/dir\\file.txt"), 7);
    EXPECT_EQ(LastDelimiter(".", "noext"), 0);
    EXPECT_EQ(StringOfChar(QLatin1Char('-'), 3), "---");
    EXPECT_EQ(StringOfChar(QLatin1Char('-'), -1), "");
    EXPECT_EQ(QuotedStr("it's"), "'it''s'");

    EXPECT_EQ(StringReplace("a-b-c", "-", "+", 0), "a+b-c");
    EXPECT_EQ(StringReplace("a-b-c", "-", "+", rfReplaceAll), "a+b+c");
    EXPECT_EQ(StringReplace("Ab ab AB", "ab", "x", rfReplaceAll | rfIgnoreCase), "x x x");
    // Without rfReplaceAll only the first match is replaced, here "Ab" because case is ignored.
    EXPECT_EQ(StringReplace("Ab ab", "ab", "x", rfIgnoreCase), "x ab");
    // Inserted text is not searched again; otherwise replacing "a" with "aa" would not end.
    EXPECT_EQ(StringReplace("aaa", "a", "aa", rfReplaceAll), "aaaaaa");
    EXPECT_EQ(StringReplace("abc", "", "x", rfReplaceAll), "abc");
}

TEST(SysUtilsStrings, Booleans)
{
    // True is -1 as a number, but on reading any non-zero number counts as true, so "2" is
    // accepted too. Words are limited to true and false in any case; "yes" raises, or yields the
    // default in the Def variant.
    EXPECT_EQ(BoolToStr(true), "-1");
    EXPECT_EQ(BoolToStr(false), "0");
    EXPECT_EQ(BoolToStr(true, true), "True");
    EXPECT_TRUE(StrToBool("true"));
    EXPECT_FALSE(StrToBool("FALSE"));
    EXPECT_TRUE(StrToBool("-1"));
    EXPECT_TRUE(StrToBool("2"));
    EXPECT_FALSE(StrToBool("0"));
    EXPECT_THROW(StrToBool("yes"), EConvertError);
    EXPECT_TRUE(StrToBoolDef("maybe", true));
}
