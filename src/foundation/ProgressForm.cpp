#include "src/foundation/ProgressForm.h"

#include "platform/vcl/SkinControls.h"
#include "src/foundation/CaptionFrame.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"

#include <QWidget>

#include <cmath>

TProgressForm *ProgressForm = nullptr;

namespace
{

int32_t Scale(int32_t Value)
{
    return static_cast<int32_t>(std::lround(Value * static_cast<double>(ScreenScale)));
}

} // namespace

TProgressForm::TProgressForm(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("ProgressForm"));
    SetCaption(QString::fromUtf16(u"Загрузка..."));
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetColor(clBtnFace);
    Font().Name = QStringLiteral("Tahoma");
    Font().Height = Scale(13);
    FontChanged();
    SetClientWidth(Scale(400));
    SetClientHeight(Scale(118));
    SetKeyPreview(true);

    auto *group = new TCaptionFrame(this);
    GroupBox1 = group;
    group->SetName(QStringLiteral("GroupBox1"));
    group->SetParent(this);
    group->SetCaption(QString::fromUtf16(u"Пожалуйста, подождите..."));
    group->Margins().SetBounds(Scale(12), Scale(12), Scale(12), Scale(12));
    group->SetAlignWithMargins(true);
    group->SetHeight(Scale(57));
    group->SetAlign(alTop);

    ProgressBar = new TsProgressBar(this);
    ProgressBar->SetName(QStringLiteral("ProgressBar"));
    ProgressBar->SetParent(group);
    ProgressBar->Margins().SetBounds(Scale(12), Scale(7), Scale(12), Scale(12));
    ProgressBar->SetAlignWithMargins(true);
    ProgressBar->SetAlign(alClient);

    CancelBtn = new TsBitBtn(this);
    CancelBtn->SetName(QStringLiteral("CancelBtn"));
    CancelBtn->SetParent(this);
    CancelBtn->SetCaption(QString::fromUtf16(u"Отмена"));
    CancelBtn->SetBounds(Scale(271), Scale(75), Scale(113), Scale(33));
    CancelBtn->SetAnchors({akRight, akBottom});
    CancelBtn->SetCancel(true);
    CancelBtn->SetDefault(true);
    CancelBtn->SetModalResult(mrCancel);
    CancelBtn->SetEnabled(false);
    CancelBtn->OnClick = [this](TObject *Sender) { CancelBtnClick(Sender); };

    OnCreate = [this](TObject *Sender) { FormCreate(Sender); };
    OnActivate = [this](TObject *Sender) { FormActivate(Sender); };
    OnHide = [this](TObject *Sender) { FormHide(Sender); };
    OnCloseQuery = [this](TObject *Sender, bool &CanClose) { FormCloseQuery(Sender, CanClose); };
    OnKeyDown = [this](TObject *, uint16_t &Key, TShiftState Shift) {
        if (Shift.Empty())
            FormKeyDown(Key);
    };
    DoCreate();
}

TProgressForm::~TProgressForm()
{
    DoDestroy();
    // A dialog freed while shown must not leave its parent window disabled; the handlers go first,
    // as the base class may still hide the window after this object's members are gone.
    OnActivate = nullptr;
    OnHide = nullptr;
    OnCloseQuery = nullptr;
    OnKeyDown = nullptr;
    if (ParentForm && Visible())
        ParentForm->SetEnabled(true);
}

void TProgressForm::FormCreate(TObject *)
{
    ParentForm = nullptr;
    Stop = false;
    TranslateForm(this, QString());
}

void TProgressForm::SetSettingsDlg(TForm *AParentForm, bool ShowStopButton)
{
    Stop = false;
    if (AParentForm)
        ParentForm = AParentForm;
    CancelBtn->SetEnabled(ShowStopButton);
    CancelBtn->SetVisible(ShowStopButton);
    SetClientHeight(Scale(ShowStopButton ? 120 : 90));
    ProgressBar->SetPosition(0);
}

void TProgressForm::FormActivate(TObject *)
{
    // Stop is left alone here: see its declaration.
    if (!ParentForm)
        return;
    ParentForm->SetEnabled(false);
    // A dialog over its parent is a window within the parent's and goes grey with it, Cancel
    // included; as a window it may stay usable over a disabled parent.
    if (!Widget()->isEnabled() && Enabled())
        Widget()->setEnabled(true);
}

void TProgressForm::FormHide(TObject *)
{
    if (ParentForm)
        ParentForm->SetEnabled(true);
}

void TProgressForm::FormCloseQuery(TObject *, bool &CanClose)
{
    // The first close request only cancels; once Cancel is pressed (or not offered) it closes.
    if (CancelBtn->Enabled()) {
        CancelBtn->Click();
        CanClose = CancelBtn->Enabled();
    } else {
        CanClose = true;
    }
}

void TProgressForm::CancelBtnClick(TObject *)
{
    CancelBtn->SetEnabled(false);
    Stop = true;
}

void TProgressForm::FormKeyDown(uint16_t &Key)
{
    // Esc and Enter press the Cancel button while it is offered; otherwise they do nothing.
    if (Key != VK_ESCAPE && Key != VK_RETURN)
        return;
    if (CancelBtn->Enabled() && CancelBtn->Visible())
        CancelBtn->Click();
    Key = 0;
}
