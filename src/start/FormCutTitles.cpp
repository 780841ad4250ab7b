/*
 * Shows a title's template in a disabled preview above a field for its duration in seconds.
 * ShowModalEx drives the whole exchange: it fills the controls, runs the window modally and writes
 * the results back only after mrOk. Callers count in milliseconds and the edit in seconds, so the
 * value is converted on the way in and again on the way out by TitleDurationResult. The window's
 * placement is saved as it is destroyed, whatever button closed it.
 */
#include "src/start/FormCutTitles.h"

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/Languages.h"
#include "src/foundation/SettingsKey.h"
#include "src/foundation/SpinEdits.h"
#include "src/graphics/VyqProjectView.h"
#include "src/project/TemplateText.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <exception>

// Caps the seconds at the maximum and turns them into whole milliseconds: 2.5 gives 2500, and
// 12000 with a maximum of 10800 gives 10800000. There is no lower cap here; the minimum is set on
// the edit.
int64_t TitleDurationResult(double Seconds, double MaxSeconds)
{
    return int64_t(std::nearbyint(1000 * std::min(Seconds, MaxSeconds)));
}

TFormCutTitles::TFormCutTitles(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("FormCutTitles"));
    SetCaption(QString::fromUtf16(u"Длительность титров"));
    SetBorderStyle(bsSizeable);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(894);
    SetClientHeight(572);
    SetColor(clWhite);

    PanelBottom = new TPanel(this);
    PanelBottom->SetName(QStringLiteral("PanelBottom"));
    PanelBottom->SetParent(this);
    PanelBottom->SetAlign(alBottom);
    PanelBottom->SetHeight(56);
    PanelBottom->SetBevelOuter(bvNone);
    PanelBottom->SetShowCaption(false);
    PanelBottom->SetParentColor(true);
    PanelPreview = new TPanel(this);
    PanelPreview->SetName(QStringLiteral("PanelPreview"));
    PanelPreview->SetParent(this);
    PanelPreview->SetAlign(alClient);
    PanelPreview->SetBevelOuter(bvNone);
    PanelPreview->SetShowCaption(false);
    PanelPreview->SetColor(RGB(172, 172, 172));
    ProjectViewMenu = new TVyqProjectView(this);
    ProjectViewMenu->SetName(QStringLiteral("ProjectViewMenu"));
    ProjectViewMenu->SetParent(PanelPreview);
    ProjectViewMenu->SetAlign(alClient);
    ProjectViewMenu->SetViewMode(vm_Fit);
    // The view only displays the template; disabled, it takes no mouse or keyboard input.
    ProjectViewMenu->SetEnabled(false);

    const auto label = [this](const char *Name, const QString &Caption, int32_t X) {
        auto *l = new TLabel(this);
        l->SetName(QString::fromLatin1(Name));
        l->SetParent(PanelBottom);
        l->SetCaption(Caption);
        l->SetAutoSize(true);
        l->SetLeft(X);
        l->SetTop(19);
        return l;
    };
    LabelDuration = label("LabelDuration", QString::fromUtf16(u"Длительность показа:"), 16);
    EditDuration = new TsWzDecimalSpinEdit(this);
    EditDuration->SetName(QStringLiteral("EditDuration"));
    EditDuration->SetParent(PanelBottom);
    EditDuration->SetBounds(170, 15, 90, 24);
    // Limits and step are in seconds: from 1 second to three hours, in steps of half a second.
    EditDuration->SetMinValue(1);
    EditDuration->SetMaxValue(10800);
    EditDuration->SetIncrement(0.5);
    EditDuration->SetMaxLength(12);
    LabelTime = label("LabelTime", QString::fromUtf16(u"сек."), 266);
    CheckBoxApplyAll = new TCheckBox(this);
    CheckBoxApplyAll->SetName(QStringLiteral("CheckBoxApplyAll"));
    CheckBoxApplyAll->SetParent(PanelBottom);
    CheckBoxApplyAll->SetCaption(QString::fromUtf16(u"Применить ко всем титрам"));
    CheckBoxApplyAll->SetBounds(310, 17, 330, 22);
    // Starts hidden, yet ShowModalEx reads its check mark all the same, so while it is unticked
    // the caller gets false.
    CheckBoxApplyAll->SetVisible(false);

    ButtonClose = new TButton(this);
    ButtonClose->SetName(QStringLiteral("ButtonClose"));
    ButtonClose->SetParent(PanelBottom);
    ButtonClose->SetCaption(QString::fromUtf16(u"Отмена"));
    // Counted from the client width of 894: this button starts at 763 and ButtonSave at 645. The
    // right anchors keep both at the same distance from the edge when the window is resized.
    ButtonClose->SetBounds(894 - 21 - 110, 12, 110, 30);
    ButtonClose->SetAnchors(TAnchors{akTop, akRight});
    ButtonClose->SetCancel(true);
    ButtonClose->SetModalResult(mrCancel);
    ButtonSave = new TButton(this);
    ButtonSave->SetName(QStringLiteral("ButtonSave"));
    ButtonSave->SetParent(PanelBottom);
    ButtonSave->SetCaption(QString::fromUtf16(u"Применить"));
    ButtonSave->SetBounds(ButtonClose->Left() - 8 - 110, 12, 110, 30);
    ButtonSave->SetAnchors(TAnchors{akTop, akRight});
    ButtonSave->SetDefault(true);
    ButtonSave->SetModalResult(mrOk);

    TranslateForm(this, QString());
    DoCreate();
}

TFormCutTitles::~TFormCutTitles()
{
    DoDestroy();
    // An exception that left a destructor would end the program, so a failed save is only logged,
    // and only if a log exists.
    try {
        SaveFormPlacement(this, QString());
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("FormCutTitles placement: ") + QString::fromUtf8(E.what()));
    }
}

// Works on a copy, because the first character may have to change before loading.
void TFormCutTitles::LoadPreviewTemplate(const QString &TemplateData)
{
    QString data = TemplateData;
    // The loader looks for the header after a byte-order mark.
    if (!data.isEmpty() && data[0] != QChar(0xFEFF) && data[0] != QLatin1Char('<'))
        data[0] = QChar(0xFEFF);
    // A text that does not load leaves one cleared page.
    LoadTemplateFromString(ProjectViewMenu, data, QDir::tempPath());
}

// Duration is in milliseconds and goes both ways: 5500 appears as 5.5 and returns as 5500 if
// unchanged. ApplyAll is output only; its incoming value does not preset the check box.
TModalResult TFormCutTitles::ShowModalEx(const QString &Title, const QString &TemplateData, int64_t &Duration,
                                         bool &ApplyAll)
{
    SetCaption(Title);
    EditDuration->SetValue(Duration / 1000.0);
    LoadPreviewTemplate(TemplateData);
    const TModalResult result = ShowModal();
    // On any other result both references keep the caller's values, so cancelling needs no undo.
    if (result != mrOk)
        return result;
    Duration = TitleDurationResult(EditDuration->Value(), EditDuration->MaxValue());
    ApplyAll = CheckBoxApplyAll->Checked();
    return mrOk;
}
