/*
 * Converts integers, floats and booleans to and from text, fills printf-like and picture patterns,
 * and gives QString helpers whose positions count from 1. Floating-point output shares one path:
 * ToDecimal turns the double into decimal digits with a power-of-ten exponent, RoundDecimals cuts
 * them to a number of places, and SplitFixed or Scientific lays them out for FloatToStrF,
 * FormatFloat and Format. Input goes through ParseInt and ParseFloat, where the Try functions
 * report failure as false, the plain ones throw EConvertError and the Def ones return the caller's
 * default. Overloads without a settings argument read the global FormatSettings at each call, so
 * text that must not vary with the locale needs explicit settings.
 */
#include "platform/rtl/SysUtils.h"

#include <cstring>

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale.h>

// Filled from the system locale during static initialisation, so static initialisers in other
// source files must not count on it being ready. It is writable, and a change affects later calls
// that pass no settings.
TFormatSettings FormatSettings = TFormatSettings::Create();

// Holds the member defaults of TFormatSettings, untouched by the locale. The local static is built
// on first use, so it also works during static initialisation.
const TFormatSettings &InvariantFormatSettings()
{
    static const TFormatSettings settings;
    return settings;
}

// ---------------------------------------------------------------------------------------------
// Format settings

namespace
{

// Qt date/time patterns use M for months, m for minutes and AP for the day half; ours use m
// for both (by context), n for minutes and "ampm".
QString QtToDelphiFormat(const QString &qt, bool time)
{
    // With time set, "HH:mm:ss t" becomes "hh:nn:ss"; without it, "dd.MM.yyyy" becomes
    // "dd.mm.yyyy".
    QString r;
    for (qsizetype i = 0; i < qt.size(); ++i) {
        const QChar c = qt[i];
        if (c == QLatin1Char('\'')) {
            // Quoted literals change from single to double quotes, the only kind FirstSeparator
            // skips. An unclosed quote ends the conversion, keeping what was built so far.
            const qsizetype end = qt.indexOf(QLatin1Char('\''), i + 1);
            if (end < 0)
                break;
            if (end > i + 1)
                r += QLatin1Char('"') + qt.mid(i + 1, end - i - 1) + QLatin1Char('"');
            i = end;
            continue;
        }
        switch (c.unicode()) {
        case 'M':
            r += QLatin1Char('m');
            break;
        case 'm':
            // Months and minutes both end up as "m" in a date pattern, so minutes need their own
            // letter in a time pattern.
            r += time ? QLatin1Char('n') : QLatin1Char('m');
            break;
        case 'H':
            r += QLatin1Char('h');
            break;
        case 'A':
        case 'a':
            // "AP" or "ap" is one marker, so its second letter is consumed here; otherwise the
            // default case would copy a stray "p".
            if (i + 1 < qt.size() && qt[i + 1].toLower() == QLatin1Char('p'))
                ++i;
            r += QStringLiteral("ampm");
            break;
        case 't':
            break; // time zone: not shown
        default:
            r += c;
        }
    }
    // Dropping the time zone can leave the space that stood before it.
    return r.trimmed();
}

// Expects a pattern already converted by QtToDelphiFormat. For "dd.mm.yyyy" it returns '.'; a
// pattern of letters, spaces and quoted text alone gives the fallback.
QChar FirstSeparator(const QString &fmt, QChar fallback)
{
    bool quoted = false;
    for (QChar c : fmt) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && !c.isLetter() && c != QLatin1Char(' '))
            return c;
    }
    return fallback;
}

} // namespace

TFormatSettings TFormatSettings::Create()
{
    TFormatSettings s;
    const QLocale loc = QLocale::system();
    // The C locale keeps the built-in defaults, the same values InvariantFormatSettings returns.
    if (loc.language() == QLocale::C)
        return s;
    const QString dec = loc.decimalPoint();
    if (dec.size() == 1)
        s.DecimalSeparator = dec[0];
    const QString group = loc.groupSeparator();
    // The setting is a single QChar, so an empty or longer group separator is replaced by a space.
    s.ThousandSeparator = group.size() == 1 ? group[0] : QChar(QLatin1Char(' '));
    s.ShortDateFormat = QtToDelphiFormat(loc.dateFormat(QLocale::ShortFormat), false);
    s.ShortTimeFormat = QtToDelphiFormat(loc.timeFormat(QLocale::ShortFormat), true);
    s.LongTimeFormat = QtToDelphiFormat(loc.timeFormat(QLocale::LongFormat), true);
    // The separators are taken from the patterns converted just above, so these two lines must
    // stay after them.
    s.DateSeparator = FirstSeparator(s.ShortDateFormat, s.DateSeparator);
    s.TimeSeparator = FirstSeparator(s.LongTimeFormat, s.TimeSeparator);
    if (!loc.amText().isEmpty())
        s.TimeAMString = loc.amText();
    if (!loc.pmText().isEmpty())
        s.TimePMString = loc.pmText();
    return s;
}

// ---------------------------------------------------------------------------------------------
// Integers

QString IntToStr(int64_t Value)
{
    return QString::number(static_cast<qlonglong>(Value));
}

QString UIntToStr(uint64_t Value)
{
    return QString::number(static_cast<qulonglong>(Value));
}

// Digits is a minimum width: longer values are never cut, and zero or a negative count adds no
// padding.
QString IntToHexBits(uint64_t Value, int Digits)
{
    QString s = QString::number(static_cast<qulonglong>(Value), 16).toUpper();
    if (s.size() < Digits)
        s.prepend(QString(Digits - s.size(), QLatin1Char('0')));
    return s;
}

namespace
{

// Leading spaces, sign, "$"/"x"/"0x" hex. Hex may use the whole unsigned range of Bits bits
// (so "$FFFFFFFF" is -1 for 32 bits); decimal must fit the signed range.
bool ParseInt(const QString &S, int Bits, int64_t &Value)
{
    // Value is written only on success. Spaces are accepted at the front only, so "12 " and "- 5"
    // both fail.
    qsizetype i = 0;
    const qsizetype n = S.size();
    while (i < n && S[i] == QLatin1Char(' '))
        ++i;
    bool neg = false;
    if (i < n && (S[i] == QLatin1Char('-') || S[i] == QLatin1Char('+'))) {
        neg = S[i] == QLatin1Char('-');
        ++i;
    }
    bool hex = false;
    if (i < n && (S[i] == QLatin1Char('$') || S[i] == QLatin1Char('x') || S[i] == QLatin1Char('X'))) {
        hex = true;
        ++i;
    } else if (i + 1 < n && S[i] == QLatin1Char('0') &&
               (S[i + 1] == QLatin1Char('x') || S[i + 1] == QLatin1Char('X'))) {
        hex = true;
        i += 2;
    }
    // Catches empty text and a sign or hex prefix with no digits after it, such as "-", "$" or
    // "0x".
    if (i >= n)
        return false;
    // Largest magnitude allowed. For 32 bits that is 4294967295 in hex, 2147483647 in decimal, and
    // 2147483648 after a minus because the negative range reaches one further. 64-bit hex is a
    // separate case since shifting a 64-bit value by 64 is undefined.
    const uint64_t limit = hex ? (Bits == 64 ? ~uint64_t(0) : (uint64_t(1) << Bits) - 1)
                               : (uint64_t(1) << (Bits - 1)) - (neg ? 0 : 1);
    uint64_t v = 0;
    for (; i < n; ++i) {
        const char16_t c = S[i].unicode();
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        const uint64_t base = hex ? 16 : 10;
        // Tests before multiplying, so v cannot wrap. With limit 2147483647 and v at 214748364, a
        // next digit 7 gives (limit - 7) / 10 = 214748364 and passes, while 8 gives 214748363 and
        // is refused.
        if (v > (limit - d) / base)
            return false;
        v = v * base + d;
    }
    // Two's complement at the target width: hex keeps the bit pattern, decimal is in range.
    const uint64_t bits = neg ? 0 - v : v;
    // At 32 bits the value is narrowed first and then sign-extended, which turns "$FFFFFFFF" into
    // -1 rather than 4294967295.
    Value =
        Bits == 32 ? int64_t(static_cast<int32_t>(static_cast<uint32_t>(bits))) : static_cast<int64_t>(bits);
    return true;
}

[[noreturn]] void RaiseInt(const QString &S)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(S));
}

[[noreturn]] void RaiseFloat(const QString &S)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(S));
}

} // namespace

// Leaves Value untouched on failure. The narrowing loses nothing, because ParseInt has already
// held the result to 32 bits.
bool TryStrToInt(const QString &S, int32_t &Value)
{
    int64_t v;
    if (!ParseInt(S, 32, v))
        return false;
    Value = static_cast<int32_t>(v);
    return true;
}

bool TryStrToInt64(const QString &S, int64_t &Value)
{
    return ParseInt(S, 64, Value);
}

int32_t StrToInt(const QString &S)
{
    int32_t v;
    if (!TryStrToInt(S, v))
        RaiseInt(S);
    return v;
}

int64_t StrToInt64(const QString &S)
{
    int64_t v;
    if (!TryStrToInt64(S, v))
        RaiseInt(S);
    return v;
}

int32_t StrToIntDef(const QString &S, int32_t Default)
{
    int32_t v;
    return TryStrToInt(S, v) ? v : Default;
}

int64_t StrToInt64Def(const QString &S, int64_t Default)
{
    int64_t v;
    return TryStrToInt64(S, v) ? v : Default;
}

// ---------------------------------------------------------------------------------------------
// Decimal digits of a double

namespace
{

// |value| = 0.Digits × 10^Exponent; Digits has no trailing zeros and is empty for zero.
struct TDecimal {
    // Set for negative zero too, so code that prints a sign must also check that Digits is not
    // empty.
    bool Negative = false;
    // ASCII digits, most significant first: 123.45 is "12345" with Exponent 3, and 0.05 is "5"
    // with Exponent -1.
    QByteArray Digits;
    int Exponent = 0;
};

// Adds one unit at the last digit of d.Digits.
void IncrementLast(TDecimal &d)
{
    // The digit count stays the same: "199" becomes "200", and "999" becomes "100" with Exponent
    // one higher. Digits must not be empty, since the prepended 1 would be chopped off again.
    qsizetype i = d.Digits.size() - 1;
    while (i >= 0 && d.Digits[i] == '9') {
        d.Digits[i] = '0';
        --i;
    }
    if (i < 0) {
        d.Digits.prepend('1');
        d.Digits.chop(1);
        ++d.Exponent;
    } else {
        d.Digits[i] = char(d.Digits[i] + 1);
    }
}

// Restores the TDecimal rules after rounding. Zero must end as empty Digits with Exponent 0,
// because callers recognise it by the empty digits.
void StripZeros(TDecimal &d)
{
    while (!d.Digits.isEmpty() && d.Digits.endsWith('0'))
        d.Digits.chop(1);
    if (d.Digits.isEmpty())
        d.Exponent = 0;
}

// Digits (with decimal exponent) of |v| as printf's exact conversion gives them.
void ExactDigits(double v, int count, QByteArray &digits, int &exp10)
{
    // Room for the largest request, 1080 digits, plus the point, the exponent and the closing zero
    // byte. The conversion is given one byte less than the buffer so that the terminator always
    // fits.
    char buf[1100];
    // The standard conversion is exact at any precision and much faster than printf's.
    const std::to_chars_result r =
        std::to_chars(buf, buf + sizeof buf - 1, std::fabs(v), std::chars_format::scientific, count - 1);
    if (r.ec == std::errc())
        *r.ptr = '\0';
    else
        std::snprintf(buf, sizeof buf, "%.*e", count - 1, std::fabs(v));
    // Keeps only the mantissa digits. exp10 belongs to the d.ddd form, so it is one less than the
    // Exponent of a TDecimal.
    digits.clear();
    const char *p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits.append(*p);
    exp10 = *p == 'e' ? std::atoi(p + 1) : 0;
}

// The finite value v with Precision significant digits, rounded half away from zero on the
// exact binary value.
TDecimal ToDecimal(double v, int Precision)
{
    TDecimal d;
    // signbit also sees the sign of -0.0, which a comparison with zero would miss.
    d.Negative = std::signbit(v);
    if (v == 0)
        return d;
    // The shortest text that reads back as v lies within half a unit in the last place of it; at
    // up to 15 digits that is less than half a unit of the rounding, so when it is that short it is
    // the rounded value, and the slow exact expansion is not needed.
    if (Precision <= 15 && std::isnormal(v)) {
        char buf[40];
        const std::to_chars_result r =
            std::to_chars(buf, buf + sizeof buf - 1, std::fabs(v), std::chars_format::scientific);
        // Pointing e at the start of the buffer marks a failed conversion, which then falls
        // through to the exact path.
        const char *e = r.ec == std::errc() ? std::find(buf, r.ptr, 'e') : buf;
        if (e != buf && e != r.ptr) {
            *r.ptr = '\0';
            QByteArray shortest;
            for (const char *p = buf; p != e; ++p)
                if (*p != '.')
                    shortest.append(*p);
            // 1.005 is stored slightly below 1.005, but its shortest text has four digits and is
            // taken as it stands. Rounding to two places afterwards therefore gives 1.01, not
            // 1.00.
            if (shortest.size() <= Precision) {
                d.Digits = shortest;
                d.Exponent = std::atoi(e + 1) + 1;
                StripZeros(d);
                return d;
            }
        }
    }
    QByteArray digits;
    int exp10;
    // Eight guard digits follow the kept ones, and digits[Precision] is the first one dropped. The
    // last guard digit is itself rounded, which is why a 5 followed by zeros proves nothing yet.
    ExactDigits(v, Precision + 8, digits, exp10);
    bool up = digits[Precision] > '5';
    if (digits[Precision] == '5') {
        bool rest = false;
        for (qsizetype i = Precision + 1; i < digits.size(); ++i)
            rest = rest || digits[i] != '0';
        // A non-zero digit after the 5 puts the value above the half, since rounding the guard
        // digits moves it by at most half a unit of the last one.
        if (rest) {
            up = true;
        } else {
            // Possibly an exact half: the full expansion decides (an exact half rounds up).
            QByteArray all;
            int e2;
            // A double has at most 767 significant digits, so this expansion is complete. It
            // separates a true half from something like 4.999999999 that the guard digits rounded
            // up to 5.
            ExactDigits(v, 1080, all, e2);
            up = e2 != exp10 || all[Precision] >= '5';
        }
    }
    d.Digits = digits.left(Precision);
    // ToDecimal changes from the d.ddd form to 0.ddd here, hence the extra one.
    d.Exponent = exp10 + 1;
    if (up)
        IncrementLast(d);
    StripZeros(d);
    return d;
}

// Rounds d to Decimals digits after the point, halves away from zero.
void RoundDecimals(TDecimal &d, int Decimals)
{
    // Number of leading digits that survive. 123.456 to two places is "123456" with Exponent 3, so
    // keep is 5, the dropped 6 rounds up, and the result is "12346", or 123.46.
    const qsizetype keep = qsizetype(d.Exponent) + Decimals;
    if (keep >= d.Digits.size())
        return;
    // The first digit lies beyond the place that decides rounding, so the value becomes zero:
    // 0.004 to one place gives keep = -1.
    if (keep < 0) {
        d.Digits.clear();
        d.Exponent = 0;
        return;
    }
    const bool up = d.Digits[keep] >= '5';
    d.Digits.truncate(keep);
    if (up) {
        // No digit is left to increment, so the 1 is set by hand. 0.06 to one place has Exponent
        // -1 and keep 0, and becomes "1" with Exponent 0, or 0.1.
        if (keep == 0) {
            d.Digits = "1";
            ++d.Exponent;
        } else {
            IncrementLast(d);
        }
    }
    StripZeros(d);
}

QString SpecialText(double v)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// minDigits only pads, so a longer exponent is printed whole. The plus flag affects zero and
// positive exponents.
QString ExponentText(int exp, int minDigits, bool plus)
{
    QString s = exp < 0 ? QStringLiteral("-") : (plus ? QStringLiteral("+") : QString());
    QString n = QString::number(std::abs(exp));
    if (n.size() < minDigits)
        n.prepend(QString(minDigits - n.size(), QLatin1Char('0')));
    return s + n;
}

// Writes no minus for the value itself; the caller adds it. 12345 gives "1.2345E4" with no
// mantissa padding, no minimum exponent width and no plus, and "1.23450000000000E+004" with 15, 3
// and plus.
QString Scientific(const TDecimal &d, int mantissaDigits, int expDigits, bool plus, QChar sep)
{
    QByteArray m = d.Digits.isEmpty() ? QByteArray("0") : d.Digits;
    if (m.size() < mantissaDigits)
        m.append(QByteArray(mantissaDigits - m.size(), '0'));
    QString s = QString::fromLatin1(m.left(1));
    if (m.size() > 1)
        s += sep + QString::fromLatin1(m.mid(1));
    // Moving the point behind the first digit of 0.Digits lowers the exponent by one.
    const int exp = d.Digits.isEmpty() ? 0 : d.Exponent - 1;
    return s + QLatin1Char('E') + ExponentText(exp, expDigits, plus);
}

// Integer part of d (at least "0") and its fraction digits (exactly Decimals, or as many as
// there are when Decimals < 0).
void SplitFixed(const TDecimal &d, int Decimals, QString &intPart, QString &frac)
{
    const QString digits = QString::fromLatin1(d.Digits);
    // Three layouts, by where the point falls: 0.05 ("5", -1) gives "0" and "05"; 12300 ("123", 5)
    // gives "12300" and no fraction; 123.45 ("12345", 3) gives "123" and "45".
    if (d.Exponent <= 0) {
        intPart = QStringLiteral("0");
        frac = QString(-d.Exponent, QLatin1Char('0')) + digits;
    } else if (d.Exponent >= digits.size()) {
        intPart = digits + QString(d.Exponent - digits.size(), QLatin1Char('0'));
        frac.clear();
    } else {
        intPart = digits.left(d.Exponent);
        frac = digits.mid(d.Exponent);
    }
    if (d.Digits.isEmpty())
        frac.clear();
    // Only pads. Extra fraction digits are not cut here, so callers that want a fixed number of
    // places run RoundDecimals first.
    if (Decimals >= 0 && frac.size() < Decimals)
        frac += QString(Decimals - frac.size(), QLatin1Char('0'));
}

QString Grouped(const QString &intPart, QChar thousand)
{
    // A null separator switches grouping off.
    if (thousand.isNull())
        return intPart;
    QString r;
    const qsizetype n = intPart.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Counts the digits still to come: in "1234567" a separator goes in before i = 1 and i =
        // 4. The text must hold digits only, as a sign would be counted like a digit.
        if (i > 0 && (n - i) % 3 == 0)
            r += thousand;
        r += intPart[i];
    }
    return r;
}

QString GeneralText(double v, int precision, int expDigits, QChar sep)
{
    TDecimal d = ToDecimal(v, precision);
    if (d.Digits.isEmpty())
        return QStringLiteral("0");
    QString s;
    // Plain notation reaches down to 0.0001, whose Exponent is -3; 0.00001 has -4 and is written
    // "1E-5". At the top it holds as long as the integer part fits in precision digits.
    if (d.Exponent > precision || d.Exponent < -3) {
        s = Scientific(d, 0, expDigits, false, sep);
    } else {
        QString intPart, frac;
        SplitFixed(d, -1, intPart, frac);
        s = frac.isEmpty() ? intPart : intPart + sep + frac;
    }
    return d.Negative ? QLatin1Char('-') + s : s;
}

int ClampPrecision(int p)
{
    return std::clamp(p, 1, 18);
}

} // namespace

QString FloatToStr(double Value)
{
    return FloatToStr(Value, FormatSettings);
}

QString FloatToStr(double Value, const TFormatSettings &Settings)
{
    // Fifteen digits hide binary noise: 0.1 + 0.2 prints as "0.3" rather than 0.30000000000000004.
    return FloatToStrF(Value, ffGeneral, 15, 0, Settings);
}

QString FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits)
{
    return FloatToStrF(Value, Format, Precision, Digits, FormatSettings);
}

QString FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits,
                    const TFormatSettings &Settings)
{
    // Must come before everything else, because ToDecimal handles finite values only.
    if (!std::isfinite(Value))
        return SpecialText(Value);
    Precision = ClampPrecision(Precision);
    const QChar sep = Settings.DecimalSeparator;
    switch (Format) {
    case ffGeneral:
        // Whole numbers of up to 15 digits are written as they are: the documents are full of them.
        if (Precision >= 15 && std::fabs(Value) < 1e15 && Value == std::trunc(Value))
            return QString::number(int64_t(Value));
        // In the general and exponent formats Digits is the minimum number of exponent digits; in
        // the fixed and number formats it is the number of decimal places.
        return GeneralText(Value, Precision, std::clamp(Digits, 0, 4), sep);
    case ffExponent: {
        const TDecimal d = ToDecimal(Value, Precision);
        const QString s = Scientific(d, Precision, std::clamp(Digits, 0, 4), true, sep);
        return d.Negative && !d.Digits.isEmpty() ? QLatin1Char('-') + s : s;
    }
    case ffFixed:
    case ffNumber: {
        TDecimal d = ToDecimal(Value, Precision);
        // More integer digits than Precision would need invented zeros, so such values go to
        // scientific form: 1e20 at precision 15 gives "1E20".
        if (d.Exponent > Precision)
            return GeneralText(Value, Precision, 0, sep);
        Digits = std::clamp(Digits, 0, 18);
        // The value was already rounded to Precision significant digits, and this second rounding
        // works on that decimal result, not on the binary value.
        RoundDecimals(d, Digits);
        QString intPart, frac;
        SplitFixed(d, Digits, intPart, frac);
        if (Format == ffNumber)
            intPart = Grouped(intPart, Settings.ThousandSeparator);
        QString s = Digits > 0 ? intPart + sep + frac : intPart;
        // The sign depends on what is left after rounding, so -0.001 with two places prints
        // "0.00".
        return d.Negative && !d.Digits.isEmpty() ? QLatin1Char('-') + s : s;
    }
    }
    // Reached only for a format with no case above, which yields an empty string.
    return QString();
}

// ---------------------------------------------------------------------------------------------
// FormatFloat

namespace
{

// Splits at ";" outside quotes.
QStringList FormatSections(const QString &fmt)
{
    // Quotes stay in the pieces because ApplyPattern reads them again. At least one section comes
    // back, even an empty one, so the caller can always use the first.
    QStringList r;
    QString cur;
    QChar quote;
    for (QChar c : fmt) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            r << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    r << cur;
    return r;
}

// Works on the magnitude and writes no sign. It reports through zero whether the value vanished in
// rounding, and FormatFloat uses that to decide on the minus.
QString ApplyPattern(const QString &fmt, double v, const TFormatSettings &fs, bool &zero)
{
    // First pass: count placeholders.
    int intZeros = 0;      // '0' placeholders before the point, from the first '0' on
    int intHolders = 0;    // all placeholders before the point
    int fracHolders = 0;   // placeholders after the point
    int fracMinDigits = 0; // position of the last '0' after the point
    bool point = false, thousands = false, seenZero = false;
    {
        QChar quote;
        for (QChar c : fmt) {
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                continue;
            }
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            } else if (c == QLatin1Char('.')) {
                point = true;
            } else if (c == QLatin1Char(',')) {
                // A comma switches grouping on only when it stands before the point; its exact
                // position does not matter.
                thousands = thousands || !point;
            } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
                if (point) {
                    ++fracHolders;
                    // Digits up to the last '0' are compulsory: "0.0#" has two fraction
                    // placeholders but a minimum of one digit.
                    if (c == QLatin1Char('0'))
                        fracMinDigits = fracHolders;
                } else {
                    ++intHolders;
                    seenZero = seenZero || c == QLatin1Char('0');
                    // Once a '0' has appeared, later '#' count as compulsory too: "#,##0" needs
                    // one digit and "0##" needs three.
                    if (seenZero)
                        ++intZeros;
                }
            }
        }
    }
    // A pattern without placeholders is plain text. It is returned without its quote marks, and
    // points and commas in it are copied literally.
    if (intHolders + fracHolders == 0) {
        zero = v == 0;
        QString r;
        QChar quote;
        for (QChar c : fmt) {
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                else
                    r += c;
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            } else {
                r += c;
            }
        }
        return r;
    }

    TDecimal d = ToDecimal(std::fabs(v), 15);
    RoundDecimals(d, fracHolders);
    zero = d.Digits.isEmpty();
    QString intPart, frac;
    SplitFixed(d, -1, intPart, frac);
    // A zero integer part is dropped and comes back only if the pattern demands digits: 0.5 gives
    // ".5" with "#.##" and "0.5" with "0.##".
    if (intPart == QLatin1String("0"))
        intPart.clear();
    if (intPart.size() < intZeros)
        intPart.prepend(QString(intZeros - intPart.size(), QLatin1Char('0')));
    // RoundDecimals has already limited the places, so nothing significant is lost here. The
    // fraction then settles between the minimum and the maximum: 1.5 with "0.00#" has "5" padded
    // to "50".
    frac = frac.left(fracHolders);
    while (frac.size() > fracMinDigits && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    if (frac.size() < fracMinDigits)
        frac += QString(fracMinDigits - frac.size(), QLatin1Char('0'));
    // Grouping comes after the zero padding so that added zeros are grouped as well: 5 with
    // "0,000" is padded to "0005" and then split before the last three digits.
    if (thousands)
        intPart = Grouped(intPart, fs.ThousandSeparator);

    // Second pass: integer digits fill the placeholders from the right, the first one takes
    // any surplus; fraction digits fill from the left.
    QString r;
    QChar quote;
    int intSeen = 0, fracSeen = 0;
    bool afterPoint = false;
    for (QChar c : fmt) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                r += c;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('.')) {
            // The separator appears only when fraction digits follow, so 5 with "0.##" gives "5"
            // and not "5" with a dangling separator.
            if (!afterPoint && !frac.isEmpty())
                r += fs.DecimalSeparator;
            afterPoint = true;
        } else if (c == QLatin1Char(',')) {
            // Grouping is done on the whole integer part.
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (afterPoint) {
                if (fracSeen < frac.size())
                    r += frac[fracSeen];
                ++fracSeen;
            } else {
                ++intSeen;
                if (thousands) {
                    // Separators have shifted the digit positions, so the whole grouped number
                    // goes in at the first placeholder and the later integer placeholders write
                    // nothing.
                    if (intSeen == 1)
                        r += intPart;
                    continue;
                }
                // Placeholder k of n takes the k-th digit from the right end; the first one also
                // takes every digit left over.
                const qsizetype size = intPart.size();
                if (intSeen == 1) {
                    // Leaves one digit for each later placeholder. 12345 with "00-00" puts "12"
                    // here, then 3, the dash, 4 and 5, giving "123-45".
                    r += intPart.left(std::max<qsizetype>(0, size - (intHolders - 1)));
                } else {
                    const qsizetype idx = size - (intHolders - intSeen) - 1;
                    // A negative index means the number has fewer digits than there are
                    // placeholders, so this '#' stays blank: 7 with "###" gives "7".
                    if (idx >= 0)
                        r += intPart[idx];
                }
            }
        } else {
            r += c;
        }
    }
    return r;
}

} // namespace

QString FormatFloat(const QString &Format, double Value)
{
    return FormatFloat(Format, Value, FormatSettings);
}

QString FormatFloat(const QString &Format, double Value, const TFormatSettings &Settings)
{
    // Infinities and NaN ignore the pattern, as no digits can be made from them.
    if (!std::isfinite(Value))
        return SpecialText(Value);
    if (Format.isEmpty())
        return FloatToStr(Value, Settings);
    const QStringList sections = FormatSections(Format);
    qsizetype section = 0;
    // The second section gets the magnitude and must supply its own minus or brackets. If it is
    // missing or empty, the first section is used.
    if (Value < 0 && sections.size() > 1 && !sections[1].isEmpty())
        section = 1;
    // The choice rests on the value before rounding: 0.001 with "0.00;-0.00;none" stays in the
    // first section and gives a rounded zero, not "none".
    if (Value == 0 && sections.size() > 2 && !sections[2].isEmpty())
        section = 2;
    bool zero = false;
    QString text = ApplyPattern(sections[section], Value, Settings, zero);
    // A value that rounds to zero shows no sign ("-0.001" with "0.00" gives "0.00").
    if (Value < 0 && section == 0 && !zero)
        text.prepend(QLatin1Char('-'));
    return text;
}

// ---------------------------------------------------------------------------------------------
// StrToFloat

namespace
{

locale_t CLocale()
{
    // Created once and kept for the life of the process. It makes strtod_l expect '.' whatever
    // locale the program has set.
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", nullptr);
    return loc;
}

// Rebuilds the number as plain ASCII with '.' as the point. Only the characters checked here reach
// strtod_l, so forms it would accept by itself, such as "inf", "nan" or hex, are refused.
bool ParseFloat(const QString &S, QChar decimal, double &Value)
{
    const QString t = S.trimmed();
    QByteArray a;
    a.reserve(t.size());
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        a.append(char(t[i++].unicode()));
    int mantissaDigits = 0;
    while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
        a.append(char(t[i++].unicode()));
        ++mantissaDigits;
    }
    // Only the configured separator counts: with ',' the text "1,5" is read as 1.5, while "1.5"
    // stops here and fails the end check.
    if (i < n && t[i] == decimal) {
        a.append('.');
        ++i;
        while (i < n && t[i].unicode() >= '0' && t[i].unicode() <= '9') {
            a.append(char(t[i++].unicode()));
            ++mantissaDigits;
        }
    }
    // ".5" and "5." both pass, since a digit on either side is enough; a lone separator does not.
    if (mantissaDigits == 0)
        return false;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        a.append('e');
        ++i;
        if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
            a.append(char(t[i++].unicode()));
        int expDigits = 0;
        while (i < n && t[i].unicode() >= '0' && t[i].unicode() <= '9') {
            a.append(char(t[i++].unicode()));
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    // Anything left over fails the whole text, thousand separators included.
    if (i != n)
        return false;
    const double v = strtod_l(a.constData(), nullptr, CLocale());
    // An exponent too large, as in "1e400", gives infinity and counts as failure. Text too small
    // for a double is still accepted.
    if (!std::isfinite(v))
        return false;
    Value = v;
    return true;
}

} // namespace

bool TryStrToFloat(const QString &S, double &Value, const TFormatSettings &Settings)
{
    return ParseFloat(S, Settings.DecimalSeparator, Value);
}

bool TryStrToFloat(const QString &S, double &Value)
{
    return TryStrToFloat(S, Value, FormatSettings);
}

bool TryStrToFloat(const QString &S, float &Value, const TFormatSettings &Settings)
{
    double d;
    // Parsed as a double and then narrowed. The range check comes first because converting a
    // double beyond the float range is undefined.
    if (!ParseFloat(S, Settings.DecimalSeparator, d) || std::fabs(d) > FLT_MAX)
        return false;
    Value = static_cast<float>(d);
    return true;
}

bool TryStrToFloat(const QString &S, float &Value)
{
    return TryStrToFloat(S, Value, FormatSettings);
}

double StrToFloat(const QString &S, const TFormatSettings &Settings)
{
    double v;
    if (!TryStrToFloat(S, v, Settings))
        RaiseFloat(S);
    return v;
}

double StrToFloat(const QString &S)
{
    return StrToFloat(S, FormatSettings);
}

double StrToFloatDef(const QString &S, double Default, const TFormatSettings &Settings)
{
    double v;
    return TryStrToFloat(S, v, Settings) ? v : Default;
}

double StrToFloatDef(const QString &S, double Default)
{
    return StrToFloatDef(S, Default, FormatSettings);
}

// ---------------------------------------------------------------------------------------------
// Rounding

namespace
{
// Must run before the cast to int64_t, since casting an out-of-range double is undefined. The
// condition is written negated so that NaN, for which every comparison is false, throws as well.
void CheckInt64Range(double v)
{
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (!(v > -9223372036854775808.0 - 1024.0 && v < 9223372036854775808.0))
        throw EInvalidOperation(QStringLiteral("Invalid floating point operation"));
}
} // namespace

// With halves going to even, 2.5 gives 2 and 3.5 gives 4; use Trunc to cut toward zero.
int64_t Round(double Value)
{
    const double r = std::nearbyint(Value); // default rounding mode: halves to even
    CheckInt64Range(r);
    return static_cast<int64_t>(r);
}

int64_t Trunc(double Value)
{
    const double r = std::trunc(Value);
    CheckInt64Range(r);
    return static_cast<int64_t>(r);
}

int32_t MulDiv(int32_t a, int32_t b, int32_t c)
{
    // -1 stands for a zero divisor and for a result outside 32 bits, but it is also an ordinary
    // result, so callers cannot tell them apart by the value.
    if (c == 0)
        return -1;
    // The product of two 32-bit values always fits in 64 bits.
    const int64_t p = int64_t(a) * b;
    const uint64_t up = p < 0 ? uint64_t(0) - uint64_t(p) : uint64_t(p);
    const uint64_t uc = c < 0 ? uint64_t(0) - uint64_t(int64_t(c)) : uint64_t(c);
    // Adding half the divisor to the magnitudes rounds halves away from zero: 7 * 1 / 2 is (7 + 1)
    // / 2 = 4, and with -7 it is -4.
    const uint64_t q = (up + uc / 2) / uc;
    const bool neg = (p < 0) != (c < 0);
    // The negative range reaches one further, to 2^31, so that magnitude is accepted only with a
    // minus.
    if (q > (neg ? uint64_t(1) << 31 : (uint64_t(1) << 31) - 1))
        return -1;
    return neg ? static_cast<int32_t>(-static_cast<int64_t>(q)) : static_cast<int32_t>(q);
}

// ---------------------------------------------------------------------------------------------
// Format

namespace
{

[[noreturn]] void RaiseBadFormat(const QString &fmt)
{
    throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(fmt));
}

[[noreturn]] void RaiseNoArgument(const QString &fmt)
{
    throw EConvertError(QStringLiteral("No argument for format '%1'").arg(fmt));
}

bool IsInteger(const TVarRec &a)
{
    return a.Kind == TVarRec::vtInteger || a.Kind == TVarRec::vtInt64 || a.Kind == TVarRec::vtUInt64;
}

// Takes digits without a sign; the minus is added afterwards, so -42 with "%.5d" becomes "-00042".
QString ZeroPad(QString digits, int precision)
{
    if (precision > digits.size())
        digits.prepend(QString(precision - digits.size(), QLatin1Char('0')));
    return digits;
}

} // namespace

QString Format(const QString &Fmt, std::initializer_list<TVarRec> Args)
{
    return Format(Fmt, Args, FormatSettings);
}

QString Format(const QString &Fmt, std::initializer_list<TVarRec> Args, const TFormatSettings &Settings)
{
    const TVarRec *args = Args.begin();
    const int argCount = int(Args.size());
    // Shared by values and "*" numbers, so for "%*.*f" the arguments are taken in the order width,
    // precision, value.
    int next = 0;
    QString r;
    const qsizetype n = Fmt.size();
    qsizetype i = 0;

    auto takeArg = [&]() -> const TVarRec & {
        if (next >= argCount)
            RaiseNoArgument(Fmt);
        return args[next++];
    };
    // Digits or "*"; -1 when neither is there.
    auto readNumber = [&]() -> int {
        if (i < n && Fmt[i] == QLatin1Char('*')) {
            ++i;
            const TVarRec &a = takeArg();
            if (a.Kind != TVarRec::vtInteger)
                RaiseBadFormat(Fmt);
            return int(a.VInt);
        }
        if (i >= n || !(Fmt[i] >= QLatin1Char('0') && Fmt[i] <= QLatin1Char('9')))
            return -1;
        int64_t v = 0;
        while (i < n && Fmt[i] >= QLatin1Char('0') && Fmt[i] <= QLatin1Char('9')) {
            // Literal numbers are capped at 1048576, so a long run of digits cannot overflow or
            // ask for enormous padding.
            v = std::min<int64_t>(v * 10 + (Fmt[i].unicode() - '0'), 1 << 20);
            ++i;
        }
        return int(v);
    };

    while (i < n) {
        const QChar c = Fmt[i++];
        if (c != QLatin1Char('%')) {
            r += c;
            continue;
        }
        if (i >= n)
            RaiseBadFormat(Fmt);
        if (Fmt[i] == QLatin1Char('%')) {
            r += QLatin1Char('%');
            ++i;
            continue;
        }
        // This number may be an argument index or a width; only a following ':' tells which.
        int width = readNumber();
        if (i < n && Fmt[i] == QLatin1Char(':')) {
            ++i;
            if (width < 0)
                width = 0;
            // The index also moves the running position: "%1:s %s" uses arguments 1 and 2, counted
            // from 0, and "%0:s %0:s" repeats the first.
            next = width;
            width = -1;
        }
        bool left = false;
        if (width < 0 && i < n && Fmt[i] == QLatin1Char('-')) {
            left = true;
            ++i;
        }
        // In "%-8s" the first read stopped at the '-', so the width is read here, after the flag.
        if (width < 0)
            width = readNumber();
        int precision = -1;
        if (i < n && Fmt[i] == QLatin1Char('.')) {
            ++i;
            precision = readNumber();
            if (precision < 0)
                precision = 0;
        }
        if (i >= n)
            RaiseBadFormat(Fmt);
        // Type letters work in either case, but "%x" and "%X" both give upper-case hex digits.
        const char16_t type = Fmt[i++].toLower().unicode();
        const TVarRec &a = takeArg();
        QString s;
        switch (type) {
        case 'd':
        case 'u': {
            if (!IsInteger(a))
                RaiseBadFormat(Fmt);
            bool neg = false;
            uint64_t mag;
            if (a.Kind == TVarRec::vtUInt64) {
                mag = uint64_t(a.VInt);
            } else if (type == 'u') {
                // A 32-bit value is narrowed to unsigned 32 bits first, so -1 prints 4294967295
                // and not its sign-extended 64-bit form.
                mag = a.Kind == TVarRec::vtInteger ? uint64_t(uint32_t(a.VInt)) : uint64_t(a.VInt);
            } else {
                neg = a.VInt < 0;
                // Subtracting in unsigned arithmetic gives the right magnitude even for the lowest
                // int64_t, which has no positive counterpart.
                mag = neg ? uint64_t(0) - uint64_t(a.VInt) : uint64_t(a.VInt);
            }
            s = ZeroPad(QString::number(qulonglong(mag)), precision);
            if (neg)
                s.prepend(QLatin1Char('-'));
            break;
        }
        case 'x': {
            if (!IsInteger(a))
                RaiseBadFormat(Fmt);
            // As for 'u', the width of the argument is respected: a 32-bit -1 gives FFFFFFFF,
            // eight digits and not sixteen.
            const uint64_t bits =
                a.Kind == TVarRec::vtInteger ? uint64_t(uint32_t(a.VInt)) : uint64_t(a.VInt);
            s = IntToHexBits(bits, precision);
            break;
        }
        case 's':
            if (a.Kind != TVarRec::vtString && a.Kind != TVarRec::vtChar)
                RaiseBadFormat(Fmt);
            // For strings the precision is a maximum length, and anything beyond it is cut.
            s = precision >= 0 ? a.VString.left(precision) : a.VString;
            break;
        case 'f':
        case 'e':
        case 'g':
        case 'n': {
            // Integers are not converted for the float types; passing one raises the error.
            if (a.Kind != TVarRec::vtExtended)
                RaiseBadFormat(Fmt);
            // For 'f' and 'n' the precision counts decimal places, 2 if not given, over 15
            // significant digits. For 'e' and 'g' it is the number of significant digits, 15 if
            // not given, and the 3 asks for at least three exponent digits.
            if (type == 'f')
                s = FloatToStrF(a.VFloat, ffFixed, 15, precision < 0 ? 2 : precision, Settings);
            else if (type == 'n')
                s = FloatToStrF(a.VFloat, ffNumber, 15, precision < 0 ? 2 : precision, Settings);
            else if (type == 'e')
                s = FloatToStrF(a.VFloat, ffExponent, precision < 0 ? 15 : precision, 3, Settings);
            else
                s = FloatToStrF(a.VFloat, ffGeneral, precision < 0 ? 15 : precision, 3, Settings);
            break;
        }
        default:
            RaiseBadFormat(Fmt);
        }
        // Width only pads and never cuts; with no width given it is -1 and nothing is added.
        if (width > s.size()) {
            const QString pad(width - s.size(), QLatin1Char(' '));
            s = left ? s + pad : pad + s;
        }
        r += s;
    }
    return r;
}

// ---------------------------------------------------------------------------------------------
// Strings

QString Trim(const QString &S)
{
    // Removes every code unit up to the space, control characters and NUL included. Unicode spaces
    // such as the no-break space stay, unlike with QString::trimmed.
    qsizetype b = 0, e = S.size();
    while (b < e && S[b].unicode() <= ' ')
        ++b;
    while (e > b && S[e - 1].unicode() <= ' ')
        --e;
    return S.mid(b, e - b);
}

QString TrimLeft(const QString &S)
{
    qsizetype b = 0;
    while (b < S.size() && S[b].unicode() <= ' ')
        ++b;
    return S.mid(b);
}

QString TrimRight(const QString &S)
{
    qsizetype e = S.size();
    while (e > 0 && S[e - 1].unicode() <= ' ')
        --e;
    return S.left(e);
}

namespace
{
// Changes only a to z, so UpperCase and the comparisons built on it give the same result under any
// locale.
char16_t AsciiUpper(char16_t c)
{
    return c >= 'a' && c <= 'z' ? char16_t(c - 32) : c;
}
char16_t AsciiLower(char16_t c)
{
    return c >= 'A' && c <= 'Z' ? char16_t(c + 32) : c;
}
} // namespace

QString UpperCase(const QString &S)
{
    QString r = S;
    for (QChar &c : r)
        c = QChar(AsciiUpper(c.unicode()));
    return r;
}

QString LowerCase(const QString &S)
{
    QString r = S;
    for (QChar &c : r)
        c = QChar(AsciiLower(c.unicode()));
    return r;
}

QString AnsiUpperCase(const QString &S)
{
    return S.toUpper();
}
QString AnsiLowerCase(const QString &S)
{
    return S.toLower();
}

int CompareText(const QString &S1, const QString &S2)
{
    // Both sides are folded to upper case, which decides where punctuation sorts: '_' (95) comes
    // after 'B' (66), so "a_" is greater than "ab". The result is a difference of code units or
    // lengths, so only its sign matters.
    const qsizetype n = std::min(S1.size(), S2.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int d = int(AsciiUpper(S1[i].unicode())) - int(AsciiUpper(S2[i].unicode()));
        if (d != 0)
            return d;
    }
    return int(S1.size() - S2.size());
}

bool SameText(const QString &S1, const QString &S2)
{
    // Comparing the lengths first settles most unequal pairs without reading the text.
    return S1.size() == S2.size() && CompareText(S1, S2) == 0;
}

int CompareStr(const QString &S1, const QString &S2)
{
    const qsizetype n = std::min(S1.size(), S2.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int d = int(S1[i].unicode()) - int(S2[i].unicode());
        if (d != 0)
            return d;
    }
    return int(S1.size() - S2.size());
}

bool SameStr(const QString &S1, const QString &S2)
{
    return S1 == S2;
}

int AnsiCompareText(const QString &S1, const QString &S2)
{
    // Orders by the rules of the user's locale, so sorted results can vary between systems;
    // CompareText does not depend on it.
    return QString::localeAwareCompare(S1.toLower(), S2.toLower());
}

bool AnsiSameText(const QString &S1, const QString &S2)
{
    // Tests equality by Unicode case folding, not by locale collation, so it need not agree with
    // AnsiCompareText returning 0.
    return S1.compare(S2, Qt::CaseInsensitive) == 0;
}

int AnsiCompareStr(const QString &S1, const QString &S2)
{
    return QString::localeAwareCompare(S1, S2);
}

QString QuotedStr(const QString &S)
{
    QString r = S;
    // Inner quotes are doubled: it's becomes 'it''s'.
    r.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + r + QLatin1Char('\'');
}

QString StringReplace(const QString &S, const QString &OldPattern, const QString &NewPattern,
                      TReplaceFlags Flags)
{
    // An empty pattern would match between all characters, so the text is returned unchanged.
    if (OldPattern.isEmpty())
        return S;
    const Qt::CaseSensitivity cs = (Flags & rfIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (Flags & rfReplaceAll) {
        QString r = S;
        return r.replace(OldPattern, NewPattern, cs);
    }
    const qsizetype p = S.indexOf(OldPattern, 0, cs);
    if (p < 0)
        return S;
    // Without rfReplaceAll only the first match is replaced.
    return S.left(p) + NewPattern + S.mid(p + OldPattern.size());
}

int Pos(const QString &Substr, const QString &S, int Offset)
{
    // The result counts from 1 and 0 means not found, which is also the answer for an empty Substr
    // or an Offset outside the text.
    if (Substr.isEmpty() || Offset < 1 || Offset > S.size())
        return 0;
    // Offset sets only where the search begins; the result still counts from the start of S.
    // Pos("b", "abcb", 3) gives 4, and a miss turns -1 into 0.
    return int(S.indexOf(Substr, Offset - 1)) + 1;
}

int AnsiPos(const QString &Substr, const QString &S)
{
    return Pos(Substr, S);
}

QString Copy(const QString &S, int Index, int Count)
{
    // Count is not reduced when Index is raised to 1, so Copy("abc", 0, 2) gives "ab". A Count
    // reaching past the end takes what is there.
    if (Index < 1)
        Index = 1;
    if (Count <= 0 || Index > S.size())
        return QString();
    return S.mid(Index - 1, Count);
}

// Delimiters is a set of single characters, not a substring. With "/" and "a/b/c" the result is 4,
// counted from 1; 0 means none was found.
int LastDelimiter(const QString &Delimiters, const QString &S)
{
    for (qsizetype i = S.size() - 1; i >= 0; --i)
        if (Delimiters.contains(S[i]))
            return int(i) + 1;
    return 0;
}

QString StringOfChar(QChar Ch, int Count)
{
    return Count > 0 ? QString(Count, Ch) : QString();
}

QString BoolToStr(bool B, bool UseBoolStrs)
{
    if (UseBoolStrs)
        return B ? QStringLiteral("True") : QStringLiteral("False");
    // True is written as "-1", which TryStrToBool reads back as true because it accepts any
    // non-zero number.
    return B ? QStringLiteral("-1") : QStringLiteral("0");
}

bool TryStrToBool(const QString &S, bool &Value)
{
    double d;
    // Numbers are tried first, using the decimal separator of the global FormatSettings. The words
    // are then matched in any case, and Value stays untouched if neither fits.
    if (TryStrToFloat(S, d)) {
        Value = d != 0;
        return true;
    }
    const QString t = S.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        Value = true;
        return true;
    }
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        Value = false;
        return true;
    }
    return false;
}

bool StrToBool(const QString &S)
{
    bool b;
    if (!TryStrToBool(S, b))
        throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(S));
    return b;
}

bool StrToBoolDef(const QString &S, bool Default)
{
    bool b;
    return TryStrToBool(S, b) ? b : Default;
}

QString SysErrorMessage(int ErrorCode)
{
    // ErrorCode is an errno value. strerror may reuse its buffer, so the text is copied into a
    // QString at once.
    return QString::fromLocal8Bit(std::strerror(ErrorCode));
}
