/*
 * Shows a modal note about saving a project and remembers in the settings that it was offered.
 * ShowFirstSaveNote looks for the mark, writes it, and builds the dialog on the stack just when
 * the mark was absent. The constructor places the controls at fixed positions and has the captions
 * translated; StackTexts then moves texts and buttons down to fit them. While the dialog runs,
 * FormFirstSave points to it.
 */
#include "src/start/FormFirstSave.h"

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Registry.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/Languages.h"
#include "src/foundation/SettingsKey.h"

#include <QPainter>

#include <algorithm>

TFormFirstSave *FormFirstSave = nullptr;

namespace
{

TLabel *MakeLabel(TFormFirstSave *Form, const char *Name, const QString &Caption, int32_t Y, int32_t Height)
{
    auto *l = new TLabel(Form);
    l->SetName(QString::fromLatin1(Name));
    l->SetParent(Form);
    l->SetAutoSize(false);
    l->SetWordWrap(true);
    l->SetBounds(80, Y, 480, Height);
    l->SetCaption(Caption);
    return l;
}

// Draws a blue disc with a white letter i. A new QImage holds undefined pixels, so it is filled
// with transparency before painting.
QImage InfoIcon()
{
    QImage img(48, 48, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1E, 0x88, 0xE5));
    p.drawEllipse(QRectF(2, 2, 44, 44));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(21, 10, 6, 6));
    p.drawRoundedRect(QRectF(21, 20, 6, 18), 2, 2);
    return img;
}

} // namespace

TFormFirstSave::TFormFirstSave(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("FormFirstSave"));
    SetCaption(QString::fromUtf16(u"Сохранение проекта"));
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientWidth(577);
    SetClientHeight(210);

    ImageInfo = new TImage(this);
    ImageInfo->SetName(QStringLiteral("ImageInfo"));
    ImageInfo->SetParent(this);
    ImageInfo->SetBounds(16, 16, 48, 48);
    ImageInfo->SetPicture(InfoIcon());
    LabelTitle = MakeLabel(this, "LabelTitle", QString::fromUtf16(u"Сохранение проекта"), 16, 22);
    // The font is changed in a copy, which reaches the label through SetFont.
    TFont bold = LabelTitle->Font();
    bold.Style.Include(fsBold);
    bold.Height = 16;
    LabelTitle->SetFont(bold);
    LabelInfo1 =
        MakeLabel(this, "LabelInfo1",
                  QString::fromUtf16(u"Сохранить проект - это значит сохранить все настройки и содержимое "
                                     u"вашего проекта для дальнейшей работы."),
                  46, 40);
    LabelInfo2 =
        MakeLabel(this, "LabelInfo2",
                  QString::fromUtf16(u"Чтобы сохранить проект в видео формате (для отправки по e-mail,\n"
                                     u"размещения на YouTube, в социальных сетях и т.п.) используйте"),
                  92, 40);
    LabelInfo3 =
        MakeLabel(this, "LabelInfo3",
                  QString::fromUtf16(u"кнопку \"СОХРАНИТЬ ВИДЕО\" в нижней части окна программы."), 132, 22);
    ButtonSave = new TButton(this);
    ButtonSave->SetName(QStringLiteral("ButtonSave"));
    ButtonSave->SetParent(this);
    ButtonSave->SetCaption(QString::fromUtf16(u"Сохранить проект"));
    // Counted from the right edge: Cancel starts at 577 - 8 - 112 = 457 and this button at 299, so
    // it ends at 449, 8 pixels before Cancel.
    ButtonSave->SetBounds(577 - 8 - 112 - 8 - 150, 170, 150, 30);
    ButtonSave->SetDefault(true);
    ButtonSave->SetModalResult(mrOk);
    ButtonCancel = new TButton(this);
    ButtonCancel->SetName(QStringLiteral("ButtonCancel"));
    ButtonCancel->SetParent(this);
    ButtonCancel->SetCaption(QString::fromUtf16(u"Отмена"));
    ButtonCancel->SetBounds(577 - 8 - 112, 170, 112, 30);
    ButtonCancel->SetCancel(true);
    ButtonCancel->SetModalResult(mrCancel);

    // Translation comes before StackTexts, which has to measure the final captions.
    TranslateForm(this, QString());
    StackTexts();
    DoCreate();
}

void TFormFirstSave::StackTexts()
{
    // Each text takes the lines its language needs; the second and third run on as one sentence,
    // so the third starts on the line after the second ends.
    for (TLabel *l : {LabelTitle, LabelInfo1, LabelInfo2, LabelInfo3})
        l->SetAutoSize(true);
    // With the constructor's heights this gives its layout back: 16 + 22 + 8 = 46, then 92, 132
    // and 132 + 22 + 16 = 170 for the buttons. The two lower bounds keep short texts from pulling
    // things above 46 and 170; from there, a taller text pushes down what follows.
    LabelInfo1->SetTop(std::max(46, LabelTitle->Top() + LabelTitle->Height() + 8));
    LabelInfo2->SetTop(LabelInfo1->Top() + LabelInfo1->Height() + 6);
    LabelInfo3->SetTop(LabelInfo2->Top() + LabelInfo2->Height());
    const int32_t buttons = std::max(170, LabelInfo3->Top() + LabelInfo3->Height() + 16);
    ButtonSave->SetTop(buttons);
    ButtonCancel->SetTop(buttons);
    SetClientHeight(buttons + ButtonSave->Height() + 10);
}

TFormFirstSave::~TFormFirstSave()
{
    DoDestroy();
}

bool ShowFirstSaveNote(TComponent *Owner)
{
    try {
        TRegistry reg;
        const QString mark = QStringLiteral("ShowFirstSave");
        // Settings that cannot be opened count as "already offered", so saving is not held up.
        if (!OpenSettingsKey(&reg) || reg.ValueExists(mark))
            return true;
        // Cancel in the dialog does not take the mark back: the next call returns true without
        // asking.
        reg.WriteBool(mark, true);
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("ShowFirstSaveNote: ") + QString::fromUtf8(E.what()));
        return true;
    }
    TFormFirstSave note(Owner);
    FormFirstSave = &note;
    // Declared after note and so destroyed before it: the global pointer is null again by the time
    // the dialog goes.
    struct TClear {
        ~TClear() { FormFirstSave = nullptr; }
    } clear;
    return note.ShowModal() == mrOk;
}
