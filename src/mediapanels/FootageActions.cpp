/*
 * Builds a modal dialog in code and turns its buttons into a TFootageAction value. The click
 * handlers record the choice in FAction and then close the form, and ShowFootageActionsDialog
 * reads it back once ShowModal has returned. Cancelling or closing the window leaves FAction
 * untouched, so the initial faNone comes back.
 */
#include "src/mediapanels/FootageActions.h"

#include "platform/vcl/StdCtrls.h"
#include "src/foundation/Languages.h"

namespace mediapages
{

namespace
{

TButton *NewButton(TFormFootageActions &Form, const char *Name, const char16_t *Caption, int32_t Top)
{
    // The form is the owner and frees the button; the returned pointer is only for further access.
    auto *b = new TButton(&Form);
    b->SetName(QString::fromLatin1(Name));
    b->SetParent(&Form);
    b->SetCaption(QString::fromUtf16(Caption));
    b->SetBounds(40, Top, 392, 40);
    return b;
}

} // namespace

TFormFootageActions::TFormFootageActions(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("FormFootageActions"));
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(472);
    SetClientHeight(240);
    SetCaption(QStringLiteral("Скачивание видеофона завершено"));
    LabelTitle = new TLabel(this);
    LabelTitle->SetName(QStringLiteral("LabelTitle"));
    LabelTitle->SetParent(this);
    LabelTitle->SetBounds(40, 20, 392, 24);
    LabelTitle->SetCaption(QStringLiteral("Выберите действие для видеофона:"));
    ButtonPlay = NewButton(*this, "ButtonPlay", u"Воспроизвести видеофон в плеере", 56);
    ButtonAddToPrj = NewButton(*this, "ButtonAddToPrj", u"Добавить видеофон в проект", 108);
    ButtonCancel = NewButton(*this, "ButtonCancel", u"Отмена", 186);
    // Replaces the 392 by 40 bounds given by NewButton. 312 + 120 = 432 keeps the right edge in
    // line with the other buttons, which end at 40 + 392.
    ButtonCancel->SetBounds(312, 186, 120, 32);
    ButtonCancel->SetCancel(true);
    ButtonCancel->SetModalResult(mrCancel);
    ButtonPlay->OnClick = [this](TObject *Sender) { ButtonPlayClick(Sender); };
    ButtonAddToPrj->OnClick = [this](TObject *Sender) { ButtonAddToPrjClick(Sender); };
    TranslateForm(this, QString());
    DoCreate();
}

TFormFootageActions::~TFormFootageActions()
{
    DoDestroy();
}

void TFormFootageActions::ButtonPlayClick(TObject *)
{
    FAction = faPlay;
    Close();
}

void TFormFootageActions::ButtonAddToPrjClick(TObject *)
{
    FAction = faAddToProject;
    Close();
}

int32_t ShowFootageActionsDialog()
{
    TFormFootageActions Form(nullptr);
    // The modal result is ignored because the choice travels in FAction, read while Form still
    // exists.
    Form.ShowModal();
    return Form.Action();
}

} // namespace mediapages
