#include "src/foundation/SpinEdits.h"

#include "src/foundation/PictureControlDraw.h"

#include "platform/rtl/Exceptions.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace
{
QChar DecimalSeparator()
{
    const QString s = QLocale().decimalPoint();
    return s.isEmpty() ? QChar(u'.') : s[0];
}

bool IsName(const QString &Name, const char *Expected)
{
    return Name.compare(QLatin1String(Expected), Qt::CaseInsensitive) == 0;
}

// The text up to its first character that is not in Allowed, a digit or the decimal separator.
QString CutAtForeign(const QString &Text, const QString &Allowed)
{
    const QChar sep = DecimalSeparator();
    int32_t n = 0;
    while (n < Text.size()) {
        const QChar ch = Text[n];
        if (!(ch >= u'0' && ch <= u'9') && ch != sep && !Allowed.contains(ch))
            break;
        ++n;
    }
    return Text.left(n);
}

// Keeps signs and digits; full stop, comma and the locale separator become the locale separator.
QString FilterNumberText(const QString &Text)
{
    const QChar sep = DecimalSeparator();
    QString out;
    for (const QChar ch : Text) {
        if (ch == u'+' || ch == u'-' || (ch >= u'0' && ch <= u'9'))
            out += ch;
        else if (ch == u'.' || ch == u',' || ch == sep)
            out += sep;
    }
    return out;
}

// One NUL character stands for no suffix.
QString NormalSuffix(const QString &Value)
{
    return Value == QString(QChar(0)) ? QString() : Value;
}

// Removes the suffix from inside the text and puts it back at the end, caret before it.
void KeepSuffixAtEnd(TEdit &Edit, const QString &Suffix)
{
    if (!Edit.Focused() || Suffix.isEmpty() || Edit.Text().isEmpty() || Edit.Text().endsWith(Suffix))
        return;
    QString t = Edit.Text();
    t.remove(Suffix);
    const QString trimmed = Suffix.trimmed();
    if (!trimmed.isEmpty())
        t.remove(trimmed);
    t += Suffix;
    Edit.SetText(t);
    Edit.SetSelStart(static_cast<int32_t>(t.size() - Suffix.size()));
}
} // namespace

// ---- TsBaseSpinEdit ----

TsBaseSpinEdit::TsBaseSpinEdit(TComponent *AOwner)
    : TEdit(AOwner), FUpButton(new QToolButton(Widget())), FDownButton(new QToolButton(Widget()))
{
    const struct {
        QToolButton *Button;
        Qt::ArrowType Arrow;
        bool Up;
    } buttons[] = {{FUpButton, Qt::UpArrow, true}, {FDownButton, Qt::DownArrow, false}};
    for (const auto &b : buttons) {
        b.Button->setArrowType(b.Arrow);
        b.Button->setAutoRepeat(true);
        b.Button->setFocusPolicy(Qt::NoFocus);
        b.Button->setCursor(Qt::ArrowCursor);
        const bool up = b.Up;
        QObject::connect(b.Button, &QToolButton::clicked, b.Button, [this, up] {
            if (up)
                UpClick();
            else
                DownClick();
        });
    }
    PlaceButtons();
}

TsBaseSpinEdit::~TsBaseSpinEdit() = default;

void TsBaseSpinEdit::Beep()
{
    QApplication::beep();
}

void TsBaseSpinEdit::UpClick()
{
    if (OnUpClick)
        OnUpClick(this);
}

void TsBaseSpinEdit::DownClick()
{
    if (OnDownClick)
        OnDownClick(this);
}

bool TsBaseSpinEdit::KeyDown(uint16_t &Key, TShiftState Shift)
{
    if (TEdit::KeyDown(Key, Shift))
        return true;
    if (Key == VK_UP || Key == VK_DOWN) {
        if (Key == VK_UP)
            UpClick();
        else
            DownClick();
        return true;
    }
    return false;
}

void TsBaseSpinEdit::Resize()
{
    PlaceButtons();
    TEdit::Resize();
}

void TsBaseSpinEdit::PlaceButtons()
{
    const int32_t bw = picturedraw::Scaled(16);
    const int32_t h = std::max(Height(), 2);
    FUpButton->setGeometry(Width() - bw, 0, bw, h / 2);
    FDownButton->setGeometry(Width() - bw, h / 2, bw, h - h / 2);
    static_cast<QLineEdit *>(Widget())->setTextMargins(0, 0, bw, 0);
}

// ---- TsWzSpinEdit ----

TsWzSpinEdit::TsWzSpinEdit(TComponent *AOwner) : TsBaseSpinEdit(AOwner)
{
    FLastGoodValue = Value();
}

TsWzSpinEdit::~TsWzSpinEdit() = default;

int32_t TsWzSpinEdit::Clamp(int32_t Value) const
{
    if (FMaxValue == FMinValue)
        return Value;
    return std::clamp(Value, FMinValue, std::max(FMinValue, FMaxValue));
}

int32_t TsWzSpinEdit::Value()
{
    if (Text().isEmpty())
        return FMinValue;
    const QString s = CutAtForeign(Text(), QStringLiteral("+,-.:"));
    if (s.isEmpty())
        return FMinValue;
    bool ok = false;
    const int32_t v = s.toInt(&ok, 10);
    if (ok) {
        FLastGoodValue = v;
        return v;
    }
    FLastGoodValue = Clamp(FLastGoodValue);
    // With a negative minimum a lone minus being typed stays in the box.
    if (FMinValue >= 0)
        SetText(QString::number(FLastGoodValue) + FAddChar);
    return FLastGoodValue;
}

void TsWzSpinEdit::SetValue(int32_t Value)
{
    // An empty edit reads as its last good value: 0 must still be written for it to show.
    if (Value == this->Value() && !TextTrim().isEmpty())
        return;
    const int32_t c = Clamp(Value);
    FLastGoodValue = c;
    SetText(QString::number(c) + FAddChar);
}

void TsWzSpinEdit::SetAddChar(const QString &Value)
{
    const QString s = NormalSuffix(Value);
    if (s == FAddChar)
        return;
    const int32_t v = this->Value();
    FAddChar = s;
    FLastGoodValue = Clamp(v);
    SetText(QString::number(FLastGoodValue) + FAddChar);
}

QString TsWzSpinEdit::TextTrim() const
{
    return CutAtForeign(Text(), QStringLiteral("+,-."));
}

void TsWzSpinEdit::UpClick()
{
    if (ReadOnly())
        Beep();
    else if (OnUpClick)
        OnUpClick(this);
    else
        SetValue(Value() + FIncrement);
}

void TsWzSpinEdit::DownClick()
{
    if (ReadOnly())
        Beep();
    else if (OnDownClick)
        OnDownClick(this);
    else
        SetValue(Value() - FIncrement);
}

bool TsWzSpinEdit::KeyPress(QChar &Key)
{
    const char16_t k = Key.unicode();
    const bool control = k < 32 && k != 13;
    bool accepted = k == u'-' || (k >= u'0' && k <= u'9') || control;
    if (k == u'-' && SelLength() != Text().size() && (SelStart() != 0 || Text().contains(u'-')))
        accepted = false;
    if (!EditorEnabled() && accepted && (k >= 32 || k == 8 || k == 46))
        return true;
    if (k == 13 || !accepted)
        return true;
    return TsBaseSpinEdit::KeyPress(Key);
}

void TsWzSpinEdit::Change()
{
    TsBaseSpinEdit::Change();
    if (Focused() && !FAddChar.isEmpty() && !Text().isEmpty()) {
        KeepSuffixAtEnd(*this, FAddChar);
        return;
    }
    // Reading may rewrite an unreadable text.
    if (!Text().isEmpty())
        Value();
}

void TsWzSpinEdit::DoExit()
{
    TsBaseSpinEdit::DoExit();
    const int32_t v = Value();
    const int32_t c = Clamp(v);
    if (c != v) {
        FLastGoodValue = c;
        SetText(QString::number(c) + FAddChar);
    }
}

bool TsWzSpinEdit::DoMouseWheel(TShiftState Shift, int32_t WheelDelta, const TPoint &MousePos)
{
    TsBaseSpinEdit::DoMouseWheel(Shift, WheelDelta, MousePos);
    if (WheelDelta / 120 != 0)
        SetValue(Value() + (WheelDelta / 120) * FIncrement);
    return true;
}

bool TsWzSpinEdit::SetPropertyText(const QString &Name, const QString &Value)
{
    if (IsName(Name, "AddChar")) {
        SetAddChar(Value);
        return true;
    }
    return TsBaseSpinEdit::SetPropertyText(Name, Value);
}

bool TsWzSpinEdit::GetPropertyText(const QString &Name, QString &Value) const
{
    if (IsName(Name, "AddChar")) {
        Value = FAddChar;
        return true;
    }
    return TsBaseSpinEdit::GetPropertyText(Name, Value);
}

// ---- TsWzDecimalSpinEdit ----

TsWzDecimalSpinEdit::TsWzDecimalSpinEdit(TComponent *AOwner) : TsBaseSpinEdit(AOwner)
{
    FOldValue = FMinValue;
}

TsWzDecimalSpinEdit::~TsWzDecimalSpinEdit() = default;

double TsWzDecimalSpinEdit::Clamp(double Value) const
{
    if (FMaxValue == FMinValue)
        return Value;
    if (Value < FMinValue)
        return FMinValue;
    if (Value > FMaxValue)
        return FMaxValue;
    return Value;
}

double TsWzDecimalSpinEdit::Value()
{
    const double result = Clamp(FOldValue);
    if (Text().isEmpty())
        return result;
    const QString s = CutAtForeign(Text(), QStringLiteral("+,-."));
    if (s.isEmpty())
        return result;
    bool ok = false;
    const double v = QLocale().toDouble(FilterNumberText(s), &ok);
    if (!ok || !std::isfinite(v))
        return result;
    FOldValue = v;
    return v;
}

void TsWzDecimalSpinEdit::SetValue(double Value)
{
    NextUpExists = false;
    Value = Clamp(Value);
    QString t = QString::number(Value, 'f', std::max(fDecimalPlaces, 0));
    t.replace(QChar(u'.'), DecimalSeparator());
    SetText(t + FAddChar);
}

void TsWzDecimalSpinEdit::SetDecimalPlaces(int32_t Value)
{
    if (Value == fDecimalPlaces)
        return;
    fDecimalPlaces = Value;
    SetValue(Clamp(this->Value()));
}

void TsWzDecimalSpinEdit::SetAddChar(const QString &Value)
{
    const QString s = NormalSuffix(Value);
    if (s == FAddChar)
        return;
    const double v = this->Value();
    FAddChar = s;
    SetValue(v);
}

QString TsWzDecimalSpinEdit::TextTrim() const
{
    return CutAtForeign(Text(), QStringLiteral("+,-."));
}

void TsWzDecimalSpinEdit::UpClick()
{
    if (ReadOnly()) {
        Beep();
        return;
    }
    if (OnUpClick) {
        OnUpClick(this);
        return;
    }
    if (NextUpExists)
        SetValue(NextUpValue);
    else
        SetValue(Value() + FIncrement);
    NextUpExists = false;
}

void TsWzDecimalSpinEdit::DownClick()
{
    if (ReadOnly()) {
        Beep();
        return;
    }
    if (OnDownClick) {
        OnDownClick(this);
        return;
    }
    NextUpExists = false;
    const double current = Value();
    const bool remember = FMaxValue != FMinValue && current - FIncrement < FMinValue && current != FMinValue;
    SetValue(current - FIncrement);
    // Set after the write, whose text change forgets any remembered step.
    if (remember) {
        NextUpValue = current;
        NextUpExists = true;
    }
}

bool TsWzDecimalSpinEdit::KeyPress(QChar &Key)
{
    const QChar sep = DecimalSeparator();
    const char16_t k = Key.unicode();
    bool accepted = k == u'-' || (k >= u'0' && k <= u'9') || Key == sep || (k < 32 && k != 13);
    const QString s = Text().left(std::max<qsizetype>(0, Text().size() - FAddChar.size()));
    if (k == u'-' && !AllowNegative())
        accepted = false;
    if (Key == sep) {
        // The separator never goes before the sign.
        bool signAfterCaret = false;
        for (qsizetype i = std::max(0, SelStart()); i < s.size(); ++i)
            signAfterCaret = signAfterCaret || s[i] == u'+' || s[i] == u'-';
        if (fDecimalPlaces <= 0 || s.contains(sep) || signAfterCaret)
            accepted = false;
    }
    if (k == u'-' && SelLength() != s.size() && (SelStart() != 0 || s.contains(u'-')))
        accepted = false;
    if (!EditorEnabled() && accepted && (k >= 32 || k == 8 || k == 46))
        return true;
    // Not passed on to the base handling: no beep and no OnKeyPress here.
    return k == 13 || !accepted;
}

void TsWzDecimalSpinEdit::Change()
{
    TsBaseSpinEdit::Change();
    NextUpExists = false;
    KeepSuffixAtEnd(*this, FAddChar);
}

void TsWzDecimalSpinEdit::DoExit()
{
    TsBaseSpinEdit::DoExit();
    const double v = Value();
    if (Clamp(v) != v)
        SetValue(Clamp(v));
}

bool TsWzDecimalSpinEdit::DoMouseWheel(TShiftState Shift, int32_t WheelDelta, const TPoint &MousePos)
{
    TsBaseSpinEdit::DoMouseWheel(Shift, WheelDelta, MousePos);
    if (WheelDelta / 120 != 0)
        SetValue(Value() + FIncrement * (WheelDelta / 120));
    return true;
}

bool TsWzDecimalSpinEdit::SetPropertyText(const QString &Name, const QString &Value)
{
    if (IsName(Name, "AddChar")) {
        SetAddChar(Value);
        return true;
    }
    return TsBaseSpinEdit::SetPropertyText(Name, Value);
}

bool TsWzDecimalSpinEdit::GetPropertyText(const QString &Name, QString &Value) const
{
    if (IsName(Name, "AddChar")) {
        Value = FAddChar;
        return true;
    }
    return TsBaseSpinEdit::GetPropertyText(Name, Value);
}

// ---- TsDurationSpinEdit ----

TsDurationSpinEdit::TsDurationSpinEdit(TComponent *AOwner) : TsBaseSpinEdit(AOwner)
{
    FLastGoodValue = Value();
}

TsDurationSpinEdit::~TsDurationSpinEdit() = default;

QString TsDurationSpinEdit::DurationToStr(int64_t Value)
{
    QString text;
    bool hours = false, minutes = false;
    if (Value >= 3600000) {
        text += QString::number(Value / 3600000) + u':';
        Value %= 3600000;
        hours = true;
    }
    if (Value >= 60000 || hours) {
        if (hours && Value < 600000)
            text += u'0';
        text += QString::number(Value / 60000) + u':';
        Value %= 60000;
        minutes = true;
    }
    if (minutes && Value < 10000)
        text += u'0';
    text += QString::number(Value / 1000);
    const int64_t r = Value % 1000;
    if (r == 0)
        text += QStringLiteral(".000");
    else if (r < 10)
        text += QStringLiteral(".00") + QString::number(r);
    else if (r < 100)
        text += QStringLiteral(".0") + QString::number(r);
    else
        text += u'.' + QString::number(r);
    if (r % 100 == 0)
        text.chop(2);
    else if (r % 10 == 0)
        text.chop(1);
    return text;
}

int64_t TsDurationSpinEdit::StrToDuration(const QString &Str)
{
    const QChar sep = DecimalSeparator();
    const QLocale locale;
    QString f;
    int32_t field = 0;
    int64_t total = 0;
    for (qsizetype i = Str.size() - 1; i >= 0; --i) {
        const QChar ch = Str[i];
        if (ch == u',' || ch == u'.')
            f.prepend(sep);
        else if ((ch >= u'0' && ch <= u'9') || ch == sep)
            f.prepend(ch);
        if (!(ch == u':' || (i == 0 && !f.isEmpty())))
            continue;
        if (f.isEmpty())
            throw EConvertError(QStringLiteral("'%1' is not a valid duration").arg(Str));
        if (f == QString(sep))
            f = QStringLiteral("0");
        else if (f.startsWith(sep))
            f.prepend(u'0');
        bool ok = false;
        if (field == 0) {
            double seconds = locale.toDouble(f, &ok);
            if (!ok)
                seconds = 0;
            const double ms = std::nearbyint(seconds * 1000.0);
            if (!std::isfinite(ms) || std::fabs(ms) >= 9.2e18)
                throw EConvertError(QStringLiteral("'%1' is not a valid duration").arg(Str));
            total = static_cast<int64_t>(ms);
        } else if (field <= 2) {
            int64_t n = f.toLongLong(&ok);
            if (!ok)
                n = 0;
            // Stays far from overflow: a field longer than that reads as nothing.
            if (std::llabs(n) > 1'000'000'000LL)
                n = 0;
            total += n * (field == 1 ? 60000 : 3600000);
        }
        f.clear();
        ++field;
    }
    return total;
}

int64_t TsDurationSpinEdit::Clamp(int64_t Value) const
{
    if (FMaxValue == FMinValue)
        return Value;
    return std::clamp(Value, FMinValue, std::max(FMinValue, FMaxValue));
}

int64_t TsDurationSpinEdit::Value()
{
    if (Text().isEmpty())
        return FMinValue;
    const QString s = CutAtForeign(Text(), QStringLiteral(",.:"));
    try {
        const int64_t v = StrToDuration(s);
        FLastGoodValue = v;
        return v;
    } catch (const EConvertError &) {
        FLastGoodValue = Clamp(FLastGoodValue);
        SetText(DurationToStr(FLastGoodValue));
        return FLastGoodValue;
    }
}

void TsDurationSpinEdit::SetValue(int64_t Value)
{
    if (Value == this->Value() && Text() == DurationToStr(Value))
        return;
    const int64_t c = Clamp(Value);
    FLastGoodValue = c;
    SetText(DurationToStr(c));
}

int32_t TsDurationSpinEdit::GetOptimalWidth()
{
    const QFontMetrics metrics(Font().ToQFont());
    return static_cast<int32_t>(metrics.horizontalAdvance(DurationToStr(Value()))) + picturedraw::Scaled(26);
}

void TsDurationSpinEdit::Step(bool Up)
{
    if (ReadOnly()) {
        Beep();
        return;
    }
    if (Up && OnUpClick) {
        OnUpClick(this);
        return;
    }
    if (!Up && OnDownClick) {
        OnDownClick(this);
        return;
    }
    const QString text = Text();
    const int32_t selEnd = SelStart() + SelLength();
    const int32_t after = static_cast<int32_t>(text.size()) - selEnd;
    // The field under the caret: colons after it (seconds, minutes, hours).
    int32_t colons = 0;
    for (qsizetype i = std::max(0, selEnd); i < text.size() && colons < 2; ++i)
        colons += text[i] == u':';
    static constexpr int64_t Amounts[] = {500, 60000, 3600000};
    const int64_t amount = Amounts[colons];
    const int64_t current = Value();
    if (Up)
        SetValue(current + amount);
    else if (current > amount)
        SetValue(current - amount);
    SetSelStart(std::max(0, static_cast<int32_t>(Text().size()) - after));

    const int32_t optimal = GetOptimalWidth();
    if (Width() < optimal) {
        if (Alignment() == taRightJustify)
            SetBounds(Left() + Width() - optimal, Top(), optimal, Height());
        else
            SetWidth(optimal);
    }
}

void TsDurationSpinEdit::UpClick()
{
    Step(true);
}

void TsDurationSpinEdit::DownClick()
{
    Step(false);
}

void TsDurationSpinEdit::DoExit()
{
    TsBaseSpinEdit::DoExit();
    const int64_t v = Value();
    const int64_t c = Clamp(v);
    if (c != v) {
        SetText(DurationToStr(c));
        FLastGoodValue = c;
    }
}

bool TsDurationSpinEdit::DoMouseWheel(TShiftState Shift, int32_t WheelDelta, const TPoint &MousePos)
{
    TsBaseSpinEdit::DoMouseWheel(Shift, WheelDelta, MousePos);
    const int32_t steps = std::abs(WheelDelta) / 120;
    for (int32_t i = 0; i < steps; ++i)
        Step(WheelDelta > 0);
    return true;
}
