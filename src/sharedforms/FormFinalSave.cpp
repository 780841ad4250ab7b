/*
 * Shows a message about a file with one button to open it and another to show it in its folder.
 * Execute stores the file name and blocks in ShowModal; the button handlers read that name and
 * pass it to the explorer with their own verb. Both buttons also end the box.
 */
#include "src/sharedforms/FormFinalSave.h"

#include "platform/rtl/FileUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Windows.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/Languages.h"

#include <QApplication>
#include <QStyle>

// The constructor does not set this; whoever creates the shared form assigns it, and the
// destructor clears it.
TFormFinalSave *FormFinalSave = nullptr;

namespace
{

// Each button made here gives mrOk, so the result of Execute does not tell which one was pressed.
TButton *NewButton(TFormFinalSave &Form, const char *Name, const char16_t *Caption, int32_t Left)
{
    auto *b = new TButton(&Form);
    b->SetName(QString::fromLatin1(Name));
    b->SetParent(&Form);
    b->SetCaption(QString::fromUtf16(Caption));
    b->SetBounds(Left, 70, 150, 28);
    b->SetModalResult(mrOk);
    return b;
}

// The desktop's handler opens what the explorer verb names; a failure is only logged.
void OpenWithShell(const QString &Verb, const QString &FileName)
{
    // The quotes keep a path with spaces in one piece: the verb "/select, " and C:/My clips/a.mp4
    // give /select, "C:/My clips/a.mp4".
    const intptr_t r = ShellExecute(nullptr, QStringLiteral("open"), QStringLiteral("explorer.exe"),
                                    Verb + QLatin1Char('"') + FileName + QLatin1Char('"'),
                                    ExtractFilePath(FileName), SW_SHOWNORMAL);
    // ShellExecute reports success with a value above 32; lower values are error codes.
    if (r <= 32 && AppLog)
        AppLog->LogW(
            QStringLiteral("TFormFinalSave: the desktop could not open \"%1\" (%2)").arg(FileName).arg(r));
}

} // namespace

TFormFinalSave::TFormFinalSave(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("FormFinalSave"));
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(403);
    SetClientHeight(108);
    ImageIcon = new TImage(this);
    ImageIcon->SetName(QStringLiteral("ImageIcon"));
    ImageIcon->SetParent(this);
    ImageIcon->SetBounds(12, 12, 35, 35);
    ImageIcon->SetCenter(true);
    LabelMsg = new TLabel(this);
    LabelMsg->SetName(QStringLiteral("LabelMsg"));
    LabelMsg->SetParent(this);
    LabelMsg->SetWordWrap(true);
    LabelMsg->SetBounds(58, 12, 333, 50);
    ButtonOpen1 = NewButton(*this, "ButtonOpen1", u"Открыть файл", 58);
    ButtonOpen2 = NewButton(*this, "ButtonOpen2", u"Открыть папку с файлом", 218);
    // 218 + 173 = 391, which lines the button up with the right edge of the message, 58 + 333.
    ButtonOpen2->SetWidth(173);
    ButtonOpen1->OnClick = [this](TObject *Sender) { ButtonOpen1Click(Sender); };
    ButtonOpen2->OnClick = [this](TObject *Sender) { ButtonOpen2Click(Sender); };
    // Called directly, and only after the controls are made, because it translates them and fills
    // ImageIcon.
    FormCreate(this);
    DoCreate();
}

TFormFinalSave::~TFormFinalSave()
{
    // Another form of this class may be the shared one, so the pointer is cleared only when it is
    // this form.
    if (FormFinalSave == this)
        FormFinalSave = nullptr;
    DoDestroy();
}

void TFormFinalSave::FormCreate(TObject *)
{
    TranslateForm(this, QString());
    FileName.clear();
    if (QApplication::style())
        ImageIcon->SetPicture(
            QApplication::style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32).toImage());
}

int32_t TFormFinalSave::Execute(const QString &Text, const QString &Caption, const QString &AFileName)
{
    LabelMsg->SetCaption(Text);
    SetCaption(Caption);
    // Must be set before ShowModal, as the click handlers read it while the box is open.
    FileName = AFileName;
    return ShowModal();
}

void TFormFinalSave::ButtonOpen1Click(TObject *)
{
    OpenWithShell(QStringLiteral("/open, "), FileName);
}

void TFormFinalSave::ButtonOpen2Click(TObject *)
{
    OpenWithShell(QStringLiteral("/select, "), FileName);
}
