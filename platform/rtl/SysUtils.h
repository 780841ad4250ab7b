#pragma once
// Number and text routines of the run-time layer. Their results reach files and the screen, so they
// follow the classic rules exactly: 1-based positions, 15 significant digits, halves to even in
// Round. Decimal texts take the value to its significant digits first (15 unless a precision is
// given) and then round at the decimals with halves away from zero, so 2.675 with two decimals
// shows "2.68", as the user reads the number.
#include "platform/rtl/Exceptions.h"
#include <QChar>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

// ---------------------------------------------------------------------------------------------
// Format settings

struct TFormatSettings {
    QChar DecimalSeparator = QLatin1Char('.');
    QChar ThousandSeparator = QLatin1Char(',');
    QChar DateSeparator = QLatin1Char('/');
    QChar TimeSeparator = QLatin1Char(':');
    QString ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString ShortTimeFormat = QStringLiteral("hh:nn");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    QString TimeAMString = QStringLiteral("AM");
    QString TimePMString = QStringLiteral("PM");

    // Settings of the user's locale (QLocale::system()). A default-constructed record has the
    // fixed settings: "." decimals, "," thousands.
    static TFormatSettings Create();
};

// Process-wide settings used by every routine without a settings argument. Filled from the
// user's locale at start-up; the program may change any field.
extern TFormatSettings FormatSettings;

// Fixed settings for numbers that go into files: "." decimals and "," thousands, whatever the
// user's locale and whatever the program sets in FormatSettings.
const TFormatSettings &InvariantFormatSettings();

// ---------------------------------------------------------------------------------------------
// Integers

// The system's text for an errno value.
QString SysErrorMessage(int ErrorCode);

QString IntToStr(int64_t Value);
QString UIntToStr(uint64_t Value);

// Upper-case hex, zero-padded to Digits. Negative values show their two's complement at the
// width of their type (IntToHex(-1, 1) == "FFFFFFFF" for a 32-bit int).
QString IntToHexBits(uint64_t Value, int Digits);
template <typename T>
requires std::is_integral_v<T> QString IntToHex(T Value, int Digits = int(sizeof(T) * 2))
{
    return IntToHexBits(static_cast<uint64_t>(static_cast<std::make_unsigned_t<T>>(Value)), Digits);
}

// Leading blanks, a sign, and hex with "$", "0x" or "x" are accepted; anything else (trailing
// blanks included) or an overflow raises EConvertError "'text' is not a valid integer value".
int32_t StrToInt(const QString &S);
int64_t StrToInt64(const QString &S);
int32_t StrToIntDef(const QString &S, int32_t Default);
int64_t StrToInt64Def(const QString &S, int64_t Default);
bool TryStrToInt(const QString &S, int32_t &Value);
bool TryStrToInt64(const QString &S, int64_t &Value);

// ---------------------------------------------------------------------------------------------
// Floating point

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber };

// General format, 15 significant digits: "0.1", "1E15", "1.5E-5", "NAN", "INF", "-INF".
QString FloatToStr(double Value);
QString FloatToStr(double Value, const TFormatSettings &Settings);
// Precision: significant digits (1..18). Digits: decimals for ffFixed/ffNumber, minimum
// exponent digits (0..4) for ffGeneral/ffExponent.
QString FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits);
QString FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits,
                    const TFormatSettings &Settings);
// Patterns of "0", "#", ".", "," and quoted literals, with up to three sections
// (positive;negative;zero): "0.00", "#.##", "#,##0". An empty pattern gives FloatToStr's text.
QString FormatFloat(const QString &Format, double Value);
QString FormatFloat(const QString &Format, double Value, const TFormatSettings &Settings);

// Leading and trailing blanks, a sign, digits with the settings' decimal separator, an optional
// exponent. Invalid text raises EConvertError "'text' is not a valid floating point value".
double StrToFloat(const QString &S);
double StrToFloat(const QString &S, const TFormatSettings &Settings);
double StrToFloatDef(const QString &S, double Default);
double StrToFloatDef(const QString &S, double Default, const TFormatSettings &Settings);
bool TryStrToFloat(const QString &S, double &Value);
bool TryStrToFloat(const QString &S, double &Value, const TFormatSettings &Settings);
bool TryStrToFloat(const QString &S, float &Value);
bool TryStrToFloat(const QString &S, float &Value, const TFormatSettings &Settings);

// Halves to even; values beyond the 64-bit range raise EInvalidOperation.
int64_t Round(double Value);
int64_t Trunc(double Value);
// a * b / c with a 64-bit product, rounded with halves away from zero; -1 when c is 0 or the
// result does not fit in 32 bits.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

// ---------------------------------------------------------------------------------------------
// Format

// One argument of Format: an integer, a float, a text, a character or a boolean.
struct TVarRec {
    enum TKind { vtInteger, vtInt64, vtUInt64, vtExtended, vtString, vtChar, vtBoolean };

    TKind Kind = vtInteger;
    int64_t VInt = 0; // vtInteger, vtInt64, vtUInt64 (bit pattern), vtBoolean
    double VFloat = 0;
    QString VString; // vtString, vtChar

    TVarRec(bool v) : Kind(vtBoolean), VInt(v ? 1 : 0) {}
    TVarRec(double v) : Kind(vtExtended), VFloat(v) {}
    TVarRec(float v) : Kind(vtExtended), VFloat(v) {}
    TVarRec(const QString &v) : Kind(vtString), VString(v) {}
    TVarRec(const char *v) : Kind(vtString), VString(QString::fromUtf8(v)) {}
    TVarRec(QChar v) : Kind(vtChar), VString(v) {}
    template <typename T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>) TVarRec(T v)
    {
        if constexpr (std::is_signed_v<T>) {
            Kind = sizeof(T) <= 4 ? vtInteger : vtInt64;
            VInt = static_cast<int64_t>(v);
        } else if constexpr (sizeof(T) < 4) {
            Kind = vtInteger;
            VInt = static_cast<int64_t>(v);
        } else if constexpr (sizeof(T) == 4) {
            // Every 32-bit unsigned value fits in the signed 64-bit field.
            Kind = vtInt64;
            VInt = static_cast<int64_t>(v);
        } else {
            Kind = vtUInt64;
            VInt = static_cast<int64_t>(v);
        }
    }
    template <typename T>
    requires std::is_enum_v<T> TVarRec(T v) : TVarRec(static_cast<std::underlying_type_t<T>>(v)) {}
    TVarRec(char v) : Kind(vtChar), VString(QChar(QLatin1Char(v))) {}
};

// %[index:][-][width][.precision]type with type d u x s f e g n (any case) and %%; width and
// precision may be "*" (taken from the arguments). %x gives upper-case hex; width pads with
// blanks, precision pads integers with zeros ("%.3d" -> "007"). A bad format, a missing or
// mismatched argument raises EConvertError.
QString Format(const QString &Fmt, std::initializer_list<TVarRec> Args);
QString Format(const QString &Fmt, std::initializer_list<TVarRec> Args, const TFormatSettings &Settings);

// ---------------------------------------------------------------------------------------------
// Strings

// Remove characters up to and including the blank (controls count as blanks).
QString Trim(const QString &S);
QString TrimLeft(const QString &S);
QString TrimRight(const QString &S);

// ASCII letters only.
QString UpperCase(const QString &S);
QString LowerCase(const QString &S);
// All letters of the text.
QString AnsiUpperCase(const QString &S);
QString AnsiLowerCase(const QString &S);

// <0, 0, >0. CompareText folds ASCII letters only; CompareStr is ordinal; the Ansi forms fold
// all letters.
int CompareText(const QString &S1, const QString &S2);
bool SameText(const QString &S1, const QString &S2);
int CompareStr(const QString &S1, const QString &S2);
bool SameStr(const QString &S1, const QString &S2);
int AnsiCompareText(const QString &S1, const QString &S2);
bool AnsiSameText(const QString &S1, const QString &S2);
int AnsiCompareStr(const QString &S1, const QString &S2);

// Encloses in single quotes, doubling the quotes inside.
QString QuotedStr(const QString &S);

enum TReplaceFlag { rfReplaceAll = 1, rfIgnoreCase = 2 };
using TReplaceFlags = int;
QString StringReplace(const QString &S, const QString &OldPattern, const QString &NewPattern,
                      TReplaceFlags Flags);

// 1-based position of Substr in S, 0 when absent.
int Pos(const QString &Substr, const QString &S, int Offset = 1);
int AnsiPos(const QString &Substr, const QString &S);
// Count characters from the 1-based Index; out-of-range parts are clipped.
QString Copy(const QString &S, int Index, int Count);
// 1-based position of the last character of S that is one of Delimiters, 0 when none.
int LastDelimiter(const QString &Delimiters, const QString &S);
QString StringOfChar(QChar Ch, int Count);

// "True"/"False" when UseBoolStrs, else "-1"/"0".
QString BoolToStr(bool B, bool UseBoolStrs = false);
// "True"/"False" (any case) or a number (0 is false); anything else raises EConvertError.
bool StrToBool(const QString &S);
bool StrToBoolDef(const QString &S, bool Default);
bool TryStrToBool(const QString &S, bool &Value);
