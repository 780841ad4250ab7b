#pragma once
// Spin edits that keep their value in their text: whole numbers, decimals with a fixed number of
// decimals, and durations in milliseconds shown as a clock text. A unit suffix (AddChar) stays at
// the end of the text while the user types; the duration edit steps the field under the caret.
#include "platform/vcl/StdCtrls.h"

#include <cstdint>

class QToolButton;

// An edit box with up and down buttons. The buttons (repeating while held) and the Up and Down
// arrow keys call UpClick and DownClick.
class TsBaseSpinEdit : public TEdit
{
public:
    explicit TsBaseSpinEdit(TComponent *AOwner);
    ~TsBaseSpinEdit() override;

    // Typing allowed.
    bool EditorEnabled() const { return FEditorEnabled; }
    void SetEditorEnabled(bool Value) { FEditorEnabled = Value; }
    bool AllowNegative() const { return FAllowNegative; }
    void SetAllowNegative(bool Value) { FAllowNegative = Value; }

    virtual void UpClick();
    virtual void DownClick();

    TNotifyEvent OnUpClick;
    TNotifyEvent OnDownClick;

protected:
    bool KeyDown(uint16_t &Key, TShiftState Shift) override;
    void Resize() override;
    static void Beep();

private:
    void PlaceButtons();
    bool FEditorEnabled = true;
    bool FAllowNegative = true;
    QToolButton *FUpButton;
    QToolButton *FDownButton;
};

class TsWzSpinEdit : public TsBaseSpinEdit
{
public:
    explicit TsWzSpinEdit(TComponent *AOwner);
    ~TsWzSpinEdit() override;

    const QString &AddChar() const { return FAddChar; }
    void SetAddChar(const QString &Value);
    int32_t MinValue() const { return FMinValue; }
    void SetMinValue(int32_t Value) { FMinValue = Value; }
    int32_t MaxValue() const { return FMaxValue; }
    void SetMaxValue(int32_t Value) { FMaxValue = Value; }
    int32_t LastGoodValue() const { return FLastGoodValue; }
    int32_t Increment() const { return FIncrement; }
    void SetIncrement(int32_t Value) { FIncrement = Value; }
    // Parses the text; an unreadable text gives the last good value.
    int32_t Value();
    void SetValue(int32_t Value);
    // The text up to its first character that cannot belong to a number.
    QString TextTrim() const;

    void UpClick() override;
    void DownClick() override;

    bool SetPropertyText(const QString &Name, const QString &Value) override;
    bool GetPropertyText(const QString &Name, QString &Value) const override;

protected:
    bool KeyPress(QChar &Key) override;
    void Change() override;
    void DoExit() override;
    bool DoMouseWheel(TShiftState Shift, int32_t WheelDelta, const TPoint &MousePos) override;

private:
    int32_t Clamp(int32_t Value) const;
    QString FAddChar;
    int32_t FMinValue = 0;
    int32_t FMaxValue = 0;
    int32_t FLastGoodValue = 0;
    int32_t FIncrement = 1;
};

class TsWzDecimalSpinEdit : public TsBaseSpinEdit
{
public:
    explicit TsWzDecimalSpinEdit(TComponent *AOwner);
    ~TsWzDecimalSpinEdit() override;

    const QString &AddChar() const { return FAddChar; }
    void SetAddChar(const QString &Value);
    double MinValue() const { return FMinValue; }
    void SetMinValue(double Value) { FMinValue = Value; }
    double MaxValue() const { return FMaxValue; }
    void SetMaxValue(double Value) { FMaxValue = Value; }
    double Increment() const { return FIncrement; }
    void SetIncrement(double Value) { FIncrement = Value; }
    int32_t DecimalPlaces() const { return fDecimalPlaces; }
    void SetDecimalPlaces(int32_t Value);
    double Value();
    void SetValue(double Value);
    QString TextTrim() const;

    void UpClick() override;
    void DownClick() override;

    bool SetPropertyText(const QString &Name, const QString &Value) override;
    bool GetPropertyText(const QString &Name, QString &Value) const override;

protected:
    bool KeyPress(QChar &Key) override;
    void Change() override;
    void DoExit() override;
    bool DoMouseWheel(TShiftState Shift, int32_t WheelDelta, const TPoint &MousePos) override;

private:
    double Clamp(double Value) const;
    QString FAddChar;
    double FOldValue = 0;
    double FMinValue = 0;
    double FMaxValue = 0;
    double FIncrement = 1.0;
    int32_t fDecimalPlaces = 2;
    bool NextUpExists = false;
    double NextUpValue = 0;
};

class TsDurationSpinEdit : public TsBaseSpinEdit
{
public:
    explicit TsDurationSpinEdit(TComponent *AOwner);
    ~TsDurationSpinEdit() override;

    // Milliseconds as "h:mm:ss.f", "m:ss.f" or "s.f" (full stop whatever the locale).
    static QString DurationToStr(int64_t Value);
    // Clock text to milliseconds; raises EConvertError for an empty field or seconds too large.
    static int64_t StrToDuration(const QString &Str);

    int64_t MinValue() const { return FMinValue; }
    void SetMinValue(int64_t Value) { FMinValue = Value; }
    int64_t MaxValue() const { return FMaxValue; }
    void SetMaxValue(int64_t Value) { FMaxValue = Value; }
    int64_t Increment() const { return FIncrement; }
    void SetIncrement(int64_t Value) { FIncrement = Value; }
    int64_t Value();
    void SetValue(int64_t Value);
    // Width of the value's text in the control's font plus room for the buttons.
    int32_t GetOptimalWidth();

    void UpClick() override;
    void DownClick() override;

protected:
    void DoExit() override;
    bool DoMouseWheel(TShiftState Shift, int32_t WheelDelta, const TPoint &MousePos) override;

private:
    int64_t Clamp(int64_t Value) const;
    void Step(bool Up);
    int64_t FMinValue = 0;
    int64_t FMaxValue = 0;
    int64_t FLastGoodValue = 0;
    int64_t FIncrement = 1;
};
