/*
 * Builds a fixed-size modal box with a prompt, one text field and two buttons, all in code.
 * ShowModalEx fills in the texts and blocks until a button's modal result ends the box, and
 * FormShow moves the focus to the field on each showing. The field keeps what was typed after a
 * cancel too, so the caller must look at the result before reading it.
 */
#include "src/sharedforms/EditForm.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/foundation/Languages.h"

TEditForm::TEditForm(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("EditForm"));
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientWidth(388);
    SetClientHeight(132);

    sGroupBox1 = new TPanel(this);
    sGroupBox1->SetName(QStringLiteral("sGroupBox1"));
    sGroupBox1->SetParent(this);
    sGroupBox1->SetShowCaption(false);
    sGroupBox1->SetBounds(8, 8, 372, 76);
    MessageLabel = new TLabel(this);
    MessageLabel->SetName(QStringLiteral("MessageLabel"));
    MessageLabel->SetParent(sGroupBox1);
    MessageLabel->SetBounds(12, 10, 348, 18);
    TextEdit = new TEdit(this);
    TextEdit->SetName(QStringLiteral("TextEdit"));
    TextEdit->SetParent(sGroupBox1);
    TextEdit->SetBounds(12, 36, 348, 26);

    OKButton = new TButton(this);
    OKButton->SetName(QStringLiteral("OKButton"));
    OKButton->SetParent(this);
    OKButton->SetCaption(QStringLiteral("OK"));
    OKButton->SetBounds(196, 96, 88, 28);
    OKButton->SetDefault(true);
    OKButton->SetModalResult(mrOk);
    CancelButton = new TButton(this);
    CancelButton->SetName(QStringLiteral("CancelButton"));
    CancelButton->SetParent(this);
    CancelButton->SetCaption(QString::fromUtf16(u"Отмена"));
    CancelButton->SetBounds(292, 96, 88, 28);
    // Escape acts as this button, as Enter does as the default one above.
    CancelButton->SetCancel(true);
    CancelButton->SetModalResult(mrCancel);

    OnShow = [this](TObject *Sender) { FormShow(Sender); };
    // Runs once all the controls exist, since it is given the whole form to work on.
    TranslateForm(this, QString());
    DoCreate();
}

TEditForm::~TEditForm()
{
    DoDestroy();
}

int32_t TEditForm::ShowModalEx(const QString &Title, const QString &Msg, const QString &DefaultText)
{
    // All three texts are replaced on every call, so a form used again shows nothing of its last
    // use.
    SetCaption(Title);
    MessageLabel->SetCaption(Msg);
    TextEdit->SetText(DefaultText);
    return ShowModal();
}

void TEditForm::FormShow(TObject *)
{
    // The keys go to the text, proposed or not: a space must not press a button. The proposed text
    // stays as it is, caret at its end.
    try {
        if (TextEdit->CanFocus())
            TextEdit->SetFocus();
    } catch (...) {
        // A failure to set the focus is only logged; the box still opens and can be used.
        LogSwallowedException("TEditForm::FormShow");
    }
}
