#include "src/foundation/TimeTexts.h"

#include "platform/rtl/SysUtils.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace
{

// A field with one "0" in front when its text is a single character; never cut.
QString TwoDigits(int64_t v)
{
    QString s = QString::number(v);
    if (s.size() == 1)
        s.prepend(QLatin1Char('0'));
    return s;
}

QString JoinHms(int64_t h, int64_t m, int64_t s)
{
    return TwoDigits(h) + QLatin1Char(':') + TwoDigits(m) + QLatin1Char(':') + TwoDigits(s);
}

// A decimal integer field; 0 when the text is not one.
int32_t DecimalOrZero(const QString &s)
{
    bool ok = false;
    const int32_t v = s.toInt(&ok, 10);
    return ok ? v : 0;
}

int64_t Pow10(int32_t digits)
{
    int64_t p = 1;
    for (int32_t i = 0; i < digits; ++i)
        p *= 10;
    return p;
}

QString SplitDecimal(float value, int32_t digits, QChar separator)
{
    int64_t intPart = int64_t(std::trunc(value));
    if (digits <= 0)
        return QString::number(intPart);
    float frac = value - float(intPart);
    for (int32_t i = 0; i < digits; ++i)
        frac *= 10.0f;
    int64_t fracPart = Round(double(frac));
    if (fracPart >= Pow10(digits)) {
        fracPart = 0;
        ++intPart;
    }
    QString fracText = IntToStrZeroPad(fracPart, digits);
    if (fracText == QLatin1String("00"))
        fracText.clear();
    QString result = QString::number(intPart);
    if (!fracText.isEmpty())
        result += separator + fracText;
    return result;
}

} // namespace

QString MsToTimeStr(int64_t ms, bool withMs, bool forceHours, bool padMinutes, bool hoursWhenNonzero)
{
    const int32_t seconds = int32_t(ms / 1000);
    const int32_t totalMinutes = seconds / 60;
    const int32_t hours = totalMinutes / 60;
    const int32_t minutes = totalMinutes % 60;
    const int32_t secs = seconds % 60;
    QString text =
        (padMinutes ? TwoDigits(minutes) : QString::number(minutes)) + QLatin1Char(':') + TwoDigits(secs);
    if (forceHours || (hoursWhenNonzero && hours > 0))
        text = QString::number(hours) + QLatin1Char(':') + text;
    if (withMs)
        text += QLatin1Char('.') + IntToStrZeroPad(ms % 1000, 3);
    return text;
}

QString MsToShortTimeStr(int64_t ms)
{
    const int32_t seconds = int32_t(ms / 1000);
    const int32_t totalMinutes = seconds / 60;
    const int32_t hours = totalMinutes / 60;
    const int32_t minutes = totalMinutes % 60;
    const int32_t secs = seconds % 60;
    const int32_t hundredths = int32_t((ms % 1000) / 10);

    QString text;
    if (ms >= 3600000) {
        text = QString::number(hours) + QLatin1Char(':');
        if (minutes < 10)
            text += QLatin1Char('0');
    }
    if (ms >= 60000)
        text += QString::number(minutes) + QLatin1Char(':') + TwoDigits(secs);
    else
        text += QString::number(secs);
    if (hundredths % 10 == 0)
        text += QLatin1Char('.') + QString::number(hundredths / 10);
    else
        text += QLatin1Char('.') + TwoDigits(hundredths);
    return text;
}

QString MsToTimeStrEx(int64_t ms, bool forceHours, bool forceMinutes, bool withMs)
{
    const int64_t seconds = ms / 1000;
    const int64_t hours = seconds / 3600;
    const int64_t minutes = (seconds % 3600) / 60;
    const int64_t secs = seconds % 60;
    if (forceHours || hours > 0)
        return JoinHms(hours, minutes, secs);
    QString text;
    if (seconds / 60 != 0 || forceMinutes)
        text = TwoDigits(seconds / 60) + QLatin1Char(':') + TwoDigits(secs);
    else
        text = TwoDigits(secs);
    if (withMs)
        text += QLatin1Char('.') + IntToStrZeroPad(ms % 1000, 3);
    return text;
}

QString SecToTimeStr(int64_t seconds, bool forceHours)
{
    const int64_t hours = seconds / 3600;
    const int64_t minutes = (seconds % 3600) / 60;
    const int64_t secs = seconds % 60;
    if (forceHours || hours > 0)
        return JoinHms(hours, minutes, secs);
    return TwoDigits(seconds / 60) + QLatin1Char(':') + TwoDigits(secs);
}

QString SecToClockStr(int32_t seconds)
{
    return SecToTimeStr(seconds, false);
}

QString UsToTimeStr(int64_t us, bool forceHours, bool withMs)
{
    const double total = double(us) / 1000000.0;
    int64_t wholeSeconds = int64_t(std::trunc(total));
    int64_t ms = Round((total - double(wholeSeconds)) * 1000.0);
    if (ms == 1000) {
        ++wholeSeconds;
        ms = 0;
    }
    const int32_t seconds = int32_t(wholeSeconds);
    const int32_t hours = seconds / 3600;
    const int32_t minutes = (seconds % 3600) / 60;
    const int32_t secs = seconds % 60;
    QString text;
    if (forceHours || hours > 0)
        text = JoinHms(hours, minutes, secs);
    else
        text = TwoDigits(seconds / 60) + QLatin1Char(':') + TwoDigits(secs);
    if (withMs)
        text += QLatin1Char('.') + IntToStrZeroPad(ms, 3);
    return text;
}

QString UsToDurationText(int64_t us, const QString &hourCaption, const QString &minCaption,
                         const QString &secCaption)
{
    const int32_t seconds = int32_t(us / 1000000);
    const int32_t hours = seconds / 3600;
    if (hours == 0)
        return TwoDigits(seconds / 60) + minCaption + TwoDigits(seconds % 60) + secCaption;
    return TwoDigits(hours) + hourCaption + TwoDigits((seconds % 3600) / 60) + minCaption +
           TwoDigits(seconds % 60) + secCaption;
}

int64_t TimeStrToMs(const QString &source)
{
    QString text = source;
    text.replace(QLatin1Char(' '), QLatin1Char('0'));
    int64_t result = -1;
    int64_t fraction = 0;
    QStringList fields;
    while (!text.isEmpty()) {
        result = 0;
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        if (colon >= 0) {
            fields << text.left(colon);
            text = text.mid(colon + 1);
            continue;
        }
        const qsizetype point = text.indexOf(QLatin1Char('.'));
        if (point >= 0) {
            fields << text.left(point);
            // A decimal fraction of a second: "5" is 500 ms, "05" 50 ms; digits past the
            // millisecond are cut.
            QString digits = text.mid(point + 1).left(3);
            bool ok = !digits.isEmpty();
            for (QChar c : digits)
                ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
            if (ok) {
                while (digits.size() < 3)
                    digits += QLatin1Char('0');
                fraction = digits.toInt();
            }
            break;
        }
        fields << text;
        text.clear();
    }
    if (result != 0)
        return result;
    static constexpr int64_t weights[] = {1, 60, 3600};
    int64_t secondsSum = 0;
    for (int i = 0; i < 3 && i < fields.size(); ++i)
        secondsSum += int64_t(DecimalOrZero(fields[fields.size() - 1 - i])) * weights[i];
    return secondsSum * 1000 + fraction;
}

QString IntToStrZeroPad(int64_t value, int32_t width)
{
    QString s = QString::number(value);
    while (s.size() < width)
        s.prepend(QLatin1Char('0'));
    return s;
}

QString FloatToDecimalStr(float value, int32_t digits, QChar separator)
{
    return SplitDecimal(value, digits, separator);
}

QString FloatToRoundedDecimalStr(float value, int32_t digits, QChar separator)
{
    const float scale = float(Pow10(digits > 0 ? digits : 0));
    const float rounded = float(Round(double(value * scale))) / scale;
    return SplitDecimal(rounded, digits, separator);
}

double StrToFloatDefAnySep(const QString &text, double defaultValue)
{
    QString s = text;
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    return StrToFloatDef(s, defaultValue, InvariantFormatSettings());
}

double StrToFloatAnySep(const QString &text)
{
    return StrToFloatDefAnySep(text, 0.0);
}

bool TryParseFloatDot(const QString &text, double &value)
{
    value = 0;
    if (text.isEmpty())
        return false;
    QString s = text;
    const qsizetype comma = s.indexOf(QLatin1Char(','));
    if (comma >= 0)
        s[comma] = QLatin1Char('.');
    static const QRegularExpression number(
        QStringLiteral("^ *[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    if (!number.match(s).hasMatch())
        return false;
    bool ok = false;
    const double v = s.trimmed().toDouble(&ok);
    if (!ok)
        return false;
    value = v;
    return true;
}

TPoint ParseSizeText(const QString &text)
{
    QString lowered = text;
    for (QChar &c : lowered)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    static const QChar separators[] = {QLatin1Char('x'), QLatin1Char(':'), QLatin1Char('*'), QChar(0x0445),
                                       QChar(0x0425)};
    qsizetype p = -1;
    for (QChar sep : separators) {
        p = lowered.indexOf(sep);
        if (p >= 0)
            break;
    }
    if (p < 0)
        return {DecimalOrZero(text), 0};
    return {DecimalOrZero(text.left(p)), DecimalOrZero(text.mid(p + 1))};
}

QString SizeToText(const TPoint &size)
{
    return QString::number(size.X) + QLatin1Char('x') + QString::number(size.Y);
}

QString MicrosecondsToTimeText(int64_t Microseconds, bool WithMilliseconds, QChar Separator)
{
    // Times just after the start (a first frame's offset) read as the start.
    const int64_t V = Microseconds < 70000 ? 0 : Microseconds;
    const int64_t S = V / 1000000;
    const auto Pad = [](int64_t N, int W) { return QString::number(N).rightJustified(W, QLatin1Char('0')); };
    QString Text = Pad(S / 3600, 2) + Separator + Pad((S / 60) % 60, 2) + Separator + Pad(S % 60, 2);
    if (WithMilliseconds)
        Text += QLatin1Char('.') + Pad((V % 1000000) / 1000, 3);
    return Text;
}
