/*
 * Builds the about box in code, in two passes. The constructor creates the labels and the button
 * with fixed bounds, then FormCreate fills in the translated and product texts and places the two
 * links, whose widths depend on their captions. A click on a link goes through the OpenAddress
 * callback, which is looked up at the click, so it can be replaced after construction.
 */
#include "src/mainwindow/shell/AboutForm.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/StdCtrls.h"
#include "src/foundation/FolderDialogs.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/StringTable.h"

TAboutForm::TAboutForm(TComponent *AOwner)
    : TForm(AOwner), OpenAddress([](const QString &Address) { ShellOpen(Address); })
{
    SetName(QStringLiteral("AboutForm"));
    SetCaption(QString::fromUtf16(u"О программе..."));
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(565);
    SetClientHeight(380);
    SetColor(clWhite);

    // The form is both owner and parent of each label, so the raw pointers kept in the fields need
    // no delete.
    const auto label = [this](const char *Name, const QString &Caption, int32_t Top) {
        auto *l = new TLabel(this);
        l->SetName(QString::fromLatin1(Name));
        l->SetParent(this);
        l->SetCaption(Caption);
        l->SetBounds(32, Top, 500, 20);
        return l;
    };
    TextLabel1 = label("TextLabel1", QString(), 32);
    // The font is changed in a copy and takes effect only once it is set back on the label.
    TFont big = TextLabel1->Font();
    big.Height = 15;
    big.Style.Include(fsBold);
    TextLabel1->SetFont(big);
    TextLabel3 = label("TextLabel3", QString(), 64);
    TextLabel5 = label("TextLabel5", QString(), 88);
    TextLabelDesc =
        label("TextLabelDesc",
              QString::fromUtf16(u"Программа для монтажа видео из клипов, фотографий и музыки."), 128);
    TextLabelDesc->SetWordWrap(true);
    TextLabelDesc->SetHeight(120);
    SiteLabel1 = label("SiteLabel1", QString::fromUtf16(u"Сайт программы"), 290);
    SiteLabel2 = label("SiteLabel2", QString::fromUtf16(u"Техническая поддержка"), 290);
    for (TLabel *l : {SiteLabel1, SiteLabel2}) {
        TFont link = l->Font();
        link.Color = clNavy;
        link.Style.Include(fsUnderline);
        l->SetFont(link);
        l->SetCursor(crHandPoint);
        // Lets the width follow the caption; FormCreate relies on it to centre the links.
        l->SetAutoSize(true);
    }
    CloseButton = new TButton(this);
    CloseButton->SetName(QStringLiteral("CloseButton"));
    CloseButton->SetParent(this);
    // Enter and Escape both press this button, and its modal result ends a modal showing.
    CloseButton->SetDefault(true);
    CloseButton->SetCancel(true);
    CloseButton->SetModalResult(mrOk);
    CloseButton->SetBounds(232, 330, 100, 28);

    SiteLabel1->OnClick = [this](TObject *Sender) { SiteLabel1Click(Sender); };
    SiteLabel2->OnClick = [this](TObject *Sender) { SiteLabel2Click(Sender); };
    // Has to follow the creation of the controls: FormCreate uses the labels and the button
    // without null checks.
    FormCreate();
    DoCreate();
}

TAboutForm::~TAboutForm()
{
    DoDestroy();
}

void TAboutForm::FormCreate()
{
    // Translation goes first, so the captions set below have the last word.
    TranslateForm(this, QString());
    TextLabel1->SetCaption(ProgramName);
    TextLabel3->SetCaption(CAPTION_VERSION + QStringLiteral(": ") + ProgramVersion +
                           QStringLiteral(" (64-bit version)"));
    TextLabel5->SetCaption(CAPTION_AUTHOR + QStringLiteral(": ") + CompanyName);
    if (Application)
        Application->SetTitle(ProgramName);
    CloseButton->SetCaption(CAPTION_CLOSE);
    // The two links side by side, centred together.
    const int32_t gap = 40;
    // With links 120 and 160 wide in a client width of 565, left is (565 - 120 - 40 - 160) / 2 =
    // 122 and the second link starts at 122 + 120 + 40 = 282.
    const int32_t left = (ClientWidth() - SiteLabel1->Width() - gap - SiteLabel2->Width()) / 2;
    SiteLabel1->SetLeft(left);
    SiteLabel2->SetLeft(left + SiteLabel1->Width() + gap);
}

void TAboutForm::SiteLabel1Click(TObject *)
{
    OpenAddress(SiteRootUrl);
}

void TAboutForm::SiteLabel2Click(TObject *)
{
    OpenAddress(SupportUrl);
}
