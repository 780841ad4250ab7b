/*
 * Lets the user enter a width and a height, shows the proportion they form and accepts it only
 * between 1:10 and 10:1. Two free functions do the arithmetic: CustomRatioLabel builds the text
 * and CorrectedProportion finds the nearest allowed pair. Changes in the edits restart a timer,
 * and its handler updates the label, so the text follows a pause in typing. Saving either closes
 * with mrOk and leaves values in range for the caller to read, or puts corrected values in the
 * edits and stays open.
 */
#include "src/start/FormCustomRatio.h"

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/SpinEdits.h"
#include "src/foundation/StringTable.h"
#include "src/project/BlurredBackground.h"

#include <algorithm>
#include <cmath>

// A side below Min shows as a question mark, and the width is tested first: 0 and 640 give
// "?:640", and two empty sides give "?:0".
QString CustomRatioLabel(int32_t W, int32_t H, int32_t Min)
{
    if (W < Min)
        return QStringLiteral("?:") + QString::number(H);
    if (H < Min)
        return QString::number(W) + QStringLiteral(":?");
    if (W > 0 && H > 0) {
        // Dividing both sides by their greatest common divisor reduces the pair: 800 and 640 share
        // 160, which gives "5:4".
        const int32_t g = GreatestCommonDivisor(W, H);
        if (g > 0)
            return QString::number(W / g) + QLatin1Char(':') + QString::number(H / g);
    }
    return QString::number(W) + QLatin1Char(':') + QString::number(H);
}

// Brings both sides into 1 .. Max first, then checks the proportion. With nullopt the clamped
// values are not handed back, so a caller that needs them in range has to clamp them itself, as
// ButtonSaveClick does.
std::optional<TPoint> CorrectedProportion(int32_t W, int32_t H, int32_t Max)
{
    W = std::clamp(W, 1, Max);
    H = std::clamp(H, 1, Max);
    // The cast keeps the fraction; whole-number division would turn 300 / 640 into 0.
    const double a = double(W) / H;
    // The limits themselves are allowed: 384 by 3840 passes unchanged.
    if (a >= 0.1 && a <= 10)
        return std::nullopt;
    if (a < 0.1) {
        if (W * 10 < Max) {
            // Too narrow: the width is kept and the height cut to ten times it, so 100 by 2000
            // becomes 100 by 1000.
            H = W * 10;
        } else {
            W = int32_t(std::nearbyint(H / 10.0));
            if (W < 1) {
                W = 1;
                H = 10;
            }
        }
    } else {
        if (H * 10 < Max) {
            // The same for a shape that is too flat: 3000 by 100 becomes 1000 by 100.
            W = H * 10;
        } else {
            H = int32_t(std::nearbyint(W / 10.0));
            if (H < 1) {
                W = 10;
                H = 1;
            }
        }
    }
    return TPoint{W, H};
}

namespace
{

// Makes a whole-number edit from 1 to 3840. Both sides come from here and so share their limits,
// which the label and the save step rely on when they ask only the width edit.
TsWzDecimalSpinEdit *MakeSide(TFormCustomRatio *Form, TWinControl *Parent, const char *Name, int32_t Y)
{
    auto *e = new TsWzDecimalSpinEdit(Form);
    e->SetName(QString::fromLatin1(Name));
    e->SetParent(Parent);
    e->SetBounds(120, Y, 100, 24);
    e->SetNumbersOnly(true);
    e->SetMaxLength(4);
    e->SetMinValue(1);
    e->SetMaxValue(3840);
    e->SetIncrement(1);
    e->SetDecimalPlaces(0);
    e->SetAllowNegative(false);
    return e;
}

// The form owns the label, so a caller may ignore the returned pointer, as the constructor does
// for the group heading.
TLabel *MakeText(TFormCustomRatio *Form, TWinControl *Parent, const char *Name, const QString &Caption,
                 int32_t X, int32_t Y)
{
    auto *l = new TLabel(Form);
    l->SetName(QString::fromLatin1(Name));
    l->SetParent(Parent);
    l->SetCaption(Caption);
    l->SetAutoSize(true);
    l->SetLeft(X);
    l->SetTop(Y);
    return l;
}

} // namespace

TFormCustomRatio::TFormCustomRatio(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("FormCustomRatio"));
    SetCaption(QString::fromUtf16(u"Соотношение сторон видео"));
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(428);
    SetClientHeight(174);

    PanelBottom = new TPanel(this);
    PanelBottom->SetName(QStringLiteral("PanelBottom"));
    PanelBottom->SetParent(this);
    PanelBottom->SetAlign(alBottom);
    PanelBottom->SetHeight(46);
    PanelBottom->SetBevelOuter(bvNone);
    PanelBottom->SetShowCaption(false);
    GroupBox = new TPanel(this);
    GroupBox->SetName(QStringLiteral("GroupBox"));
    GroupBox->SetParent(this);
    GroupBox->SetAlign(alClient);
    GroupBox->SetBevelOuter(bvNone);
    GroupBox->SetShowCaption(false);
    MakeText(this, GroupBox, "LabelGroup", QString::fromUtf16(u"Выбор пропорций:"), 12, 8);

    LabelWidth = MakeText(this, GroupBox, "LabelWidth", QString::fromUtf16(u"Ширина"), 24, 40);
    LabelHeight = MakeText(this, GroupBox, "LabelHeight", QString::fromUtf16(u"Высота"), 24, 76);
    sDecimalSpinEditWidth = MakeSide(this, GroupBox, "sDecimalSpinEditWidth", 36);
    sDecimalSpinEditHeight = MakeSide(this, GroupBox, "sDecimalSpinEditHeight", 72);
    // Set before the change handlers are attached, so the starting values do not set off the
    // timer.
    sDecimalSpinEditWidth->SetValue(800);
    sDecimalSpinEditHeight->SetValue(640);
    LabelTitleRatio =
        MakeText(this, GroupBox, "LabelTitleRatio", QString::fromUtf16(u"Пропорции видео:"), 250, 40);
    LabelRatio = MakeText(this, GroupBox, "LabelRatio", QStringLiteral("X:Y"), 250, 70);
    TFont big = LabelRatio->Font();
    big.Height = 20;
    big.Style.Include(fsBold);
    LabelRatio->SetFont(big);

    ButtonSave = new TButton(this);
    ButtonSave->SetName(QStringLiteral("ButtonSave"));
    ButtonSave->SetParent(PanelBottom);
    ButtonSave->SetCaption(QString::fromUtf16(u"Применить"));
    ButtonSave->SetBounds(200, 9, 104, 28);
    // Has no modal result of its own, unlike ButtonCancel: ButtonSaveClick decides whether the
    // window may close.
    ButtonSave->SetDefault(true);
    ButtonCancel = new TButton(this);
    ButtonCancel->SetName(QStringLiteral("ButtonCancel"));
    ButtonCancel->SetParent(PanelBottom);
    ButtonCancel->SetCaption(QString::fromUtf16(u"Отмена"));
    ButtonCancel->SetBounds(312, 9, 104, 28);
    ButtonCancel->SetCancel(true);
    ButtonCancel->SetModalResult(mrCancel);

    TimerCalc = new TTimer(this);
    TimerCalc->SetEnabled(false);
    TimerCalc->SetInterval(500);
    TimerCalc->SetOnTimer([this](TObject *Sender) { TimerCalcTimer(Sender); });

    for (TsWzDecimalSpinEdit *e : {sDecimalSpinEditWidth, sDecimalSpinEditHeight}) {
        e->OnChange = [this](TObject *) { RestartCalc(); };
        e->OnUpClick = [this](TObject *) { RestartCalc(); };
        e->OnDownClick = [this](TObject *) { RestartCalc(); };
    }
    ButtonSave->OnClick = [this](TObject *Sender) { ButtonSaveClick(Sender); };
    // Fills in the proportion as the window appears, replacing the "X:Y" placeholder without the
    // half-second wait.
    OnShow = [this](TObject *Sender) { TimerCalcTimer(Sender); };

    TranslateForm(this, QString());
    DoCreate();
}

TFormCustomRatio::~TFormCustomRatio()
{
    DoDestroy();
}

TPoint TFormCustomRatio::Values()
{
    return {int32_t(std::nearbyint(sDecimalSpinEditWidth->Value())),
            int32_t(std::nearbyint(sDecimalSpinEditHeight->Value()))};
}

void TFormCustomRatio::SetValues(TPoint Value)
{
    sDecimalSpinEditWidth->SetValue(Value.X);
    sDecimalSpinEditHeight->SetValue(Value.Y);
}

// Switching the timer off and on starts its 500 ms again. Changes at 0, 200 and 400 ms lead to a
// single update at about 900 ms.
void TFormCustomRatio::RestartCalc()
{
    TimerCalc->SetEnabled(false);
    TimerCalc->SetEnabled(true);
}

// Updates the label once and stops the timer, which would otherwise repeat. It also serves as a
// direct refresh when the window is shown and after a correction.
void TFormCustomRatio::TimerCalcTimer(TObject *)
{
    TimerCalc->SetEnabled(false);
    // Reads the text and not Value, so that an emptied edit can be told from a number and shown as
    // a question mark.
    const QString w = sDecimalSpinEditWidth->TextTrim(), h = sDecimalSpinEditHeight->TextTrim();
    // An emptied edit reads as below the minimum.
    const int32_t W = w.isEmpty() ? 0 : int32_t(std::nearbyint(w.toDouble()));
    const int32_t H = h.isEmpty() ? 0 : int32_t(std::nearbyint(h.toDouble()));
    LabelRatio->SetCaption(CustomRatioLabel(W, H, int32_t(sDecimalSpinEditWidth->MinValue())));
}

void TFormCustomRatio::ButtonSaveClick(TObject *)
{
    const TPoint v = Values();
    const auto corrected = CorrectedProportion(v.X, v.Y, int32_t(sDecimalSpinEditWidth->MaxValue()));
    if (!corrected) {
        // Writes the clamped numbers back before closing, so that Values gives the caller sides
        // within 1 .. 3840.
        SetValues({std::clamp(v.X, 1, 3840), std::clamp(v.Y, 1, 3840)});
        SetModalResult(mrOk);
        return;
    }
    ShowMessageBoxStyled(MSG_ERR_INVALID_PROPORTION, MB_OK | MB_ICONINFORMATION, QString(), nullptr);
    // The user sees the corrected pair and has to save again. It then passes, because 100 by 1000
    // lies exactly on the limit.
    SetValues(*corrected);
    // Refreshes the proportion at once and ends a countdown that the new values may have started.
    TimerCalcTimer(this);
    SetModalResult(mrNone);
}
