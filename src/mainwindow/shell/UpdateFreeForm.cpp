/*
 * Builds the update window in code and leads it from the running check to its outcome. The
 * constructor creates the controls, connects the check's outcome to ShowResult and lets FormCreate
 * translate and lay out. The first activation starts the check; ShowResult then either puts a
 * message on PanelCheck or swaps it for PanelClient with the version and its features.
 * CheckUpdatesIfDue takes the same path with the window unshown, by calling FormActivate itself.
 */
#include "src/mainwindow/shell/UpdateFreeForm.h"

#include "platform/rtl/DateTime.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Registry.h"
#include "src/foundation/FolderDialogs.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"
#include "src/foundation/StringTable.h"
#include "src/foundation/WindowPlacement.h"
#include "src/mainwindow/shell/UpdateCheck.h"

#include <cmath>

namespace
{

// Sizes before scaling. The two client heights leave out the title bar, which is added when the
// window is sized: 171 + 46 = 217 for the check at scale 1.
constexpr int32_t KTitleHeight = 46;
constexpr int32_t KCheckWidth = 480;
constexpr int32_t KCheckHeight = 171;
constexpr int32_t KClientWidth = 739;
constexpr int32_t KClientHeight = 415;

// Rounds to the nearest pixel: 46 at scale 1.5 gives 69, and 171 gives 256.5, so 257. A scale of
// zero or less counts as 1, so the layout cannot collapse.
int32_t ScaledOrOne(int32_t Value)
{
    return int32_t(std::lround(Value * double(ScreenScale > 0 ? ScreenScale : 1.0f)));
}

TFont MakeFont(const QString &Name, int32_t Height, bool Bold, TColor Color)
{
    TFont f;
    f.Name = Name;
    f.Height = Height;
    if (Bold)
        f.Style.Include(fsBold);
    f.Color = Color;
    return f;
}

// Adapts the pointer parameter of OpenSettingsKey to the reference that TUpdateCheck's callback
// takes.
bool OpenProgramKey(TRegistry &Reg)
{
    return OpenSettingsKey(&Reg);
}

} // namespace

TFormUpdateFree::TFormUpdateFree(TComponent *AOwner, const QString &URL, const QString &PageURL)
    : TForm(AOwner), FPageURL(PageURL),
      FCheck(std::make_unique<TUpdateCheck>(URL, ProgramVersion, OpenProgramKey))
{
    SetName(QStringLiteral("FormUpdateFree"));
    SetCaption(QString::fromUtf16(u"Обновление"));
    SetBorderStyle(bsNone);
    SetPosition(poOwnerFormCenter);
    SetFont(MakeFont(QStringLiteral("Tahoma"), 13, false, clBlack));

    const TFont body = MakeFont(QStringLiteral("Noto Sans"), 13, false, TColor(2171169));
    // The three helpers make the form the owner of what they create, so the raw pointers kept in
    // the fields are not deleted in this class.
    const auto label = [this](TWinControl *Parent, const char *Name, const QString &Text, const TFont &Font) {
        auto *l = new TLabel(this);
        l->SetName(QString::fromLatin1(Name));
        l->SetParent(Parent);
        l->SetFont(Font);
        l->SetCaption(Text);
        return l;
    };
    const auto button = [this](TWinControl *Parent, const char *Name, const QString &Text,
                               const TFont &Font) {
        auto *b = new TButton(this);
        b->SetName(QString::fromLatin1(Name));
        b->SetParent(Parent);
        b->SetFont(Font);
        b->SetCaption(Text);
        return b;
    };
    const auto panel = [this](TWinControl *Parent, const char *Name, TColor Color) {
        auto *p = new TPanel(this);
        p->SetName(QString::fromLatin1(Name));
        p->SetParent(Parent);
        p->SetBevelOuter(bvNone);
        p->SetCaption(QString());
        p->SetColor(Color);
        return p;
    };

    ImageFormCaption = panel(this, "ImageFormCaption", TColor(0x5A3A1E));
    ImageFormCaption->SetAlign(alTop);
    ImageFormCaption->SetHeight(ScaledOrOne(KTitleHeight));
    ButtonFormClose = button(ImageFormCaption, "ButtonFormClose", QStringLiteral("x"), body);
    ButtonFormClose->SetHint(QStringLiteral("Close"));
    ButtonFormClose->SetShowHint(true);
    // The left edge is only a placeholder; FormResize moves the button to the right end of the
    // title bar.
    ButtonFormClose->SetBounds(0, ScaledOrOne(16), ScaledOrOne(14), ScaledOrOne(14));
    const TFont caption = MakeFont(QStringLiteral("Open Sans"), 17, true, TColor(14935011));
    LabelCaptionVersion = label(ImageFormCaption, "LabelCaptionVersion", QString(), caption);
    LabelCaptionVersion->SetBounds(ScaledOrOne(16), ScaledOrOne(12), ScaledOrOne(80), ScaledOrOne(22));
    LabelCaptionVersion->SetVisible(false);
    LabelCaptionIsAvailable =
        label(ImageFormCaption, "LabelCaptionIsAvailable", QStringLiteral("is available"), caption);
    LabelCaptionIsAvailable->SetVisible(false);

    PanelCheck = panel(this, "PanelCheck", clWhite);
    PanelCheck->SetAlign(alClient);
    LabelCheck = label(PanelCheck, "LabelCheck", QStringLiteral("Checking for updates..."), body);
    LabelCheck->SetBounds(ScaledOrOne(32), ScaledOrOne(40), ScaledOrOne(400), ScaledOrOne(20));
    ButtonCancel = button(PanelCheck, "ButtonCancel", QStringLiteral("Close"),
                          MakeFont(QStringLiteral("Noto Sans"), 13, true, TColor(4798491)));
    // Placed at the origin for now, since its place depends on the client size that FormCreate
    // sets.
    ButtonCancel->SetBounds(0, 0, ScaledOrOne(100), ScaledOrOne(32));

    PanelClient = panel(this, "PanelClient", clWhite);
    PanelClient->SetAlign(alClient);
    // Both panels fill the same client area, so just one of them may be visible at a time.
    PanelClient->SetVisible(false);
    const TFont header = MakeFont(QStringLiteral("Noto Sans"), 20, true, TColor(4473924));
    // Three labels side by side form one headline, with the version in the middle. Its text comes
    // with the result, so their positions are worked out from the widths later.
    LabelTitle1 = label(PanelClient, "LabelTitle1", QStringLiteral("Quorvel "), header);
    LabelVersion = label(PanelClient, "LabelVersion", QString(), header);
    LabelTitle2 = label(PanelClient, "LabelTitle2", QStringLiteral(" is released!"), header);
    LabelTitle1->SetBounds(ScaledOrOne(32), ScaledOrOne(24), 0, 0);
    LabelText = label(PanelClient, "LabelText",
                      QStringLiteral("Your installed version is no longer supported.\n"
                                     "Get the new version and enjoy the following features:"),
                      body);
    LabelText->SetBounds(ScaledOrOne(32), ScaledOrOne(64), ScaledOrOne(660), ScaledOrOne(40));
    for (size_t i = 0; i < Labels.size(); ++i) {
        // Rows stand 30 apart: the first at 120, the fifth at 240, ending at 260, well above the
        // buttons at 415 - 72 = 343. The 9 pixel mark sits 5 down, about the middle of its 20
        // pixel row.
        const int32_t top = ScaledOrOne(120 + 30 * int32_t(i));
        ImageIconItems[i] = panel(PanelClient, "", TColor(10773270));
        // The helper takes a fixed name, so it gets an empty one and the numbered name follows,
        // counted from 1 while the array counts from 0.
        ImageIconItems[i]->SetName(QStringLiteral("ImageIconItem%1").arg(i + 1));
        ImageIconItems[i]->SetBounds(ScaledOrOne(36), top + ScaledOrOne(5), ScaledOrOne(9), ScaledOrOne(9));
        ImageIconItems[i]->SetVisible(false);
        Labels[i] = label(PanelClient, "", QString(), body);
        Labels[i]->SetName(QStringLiteral("Label%1").arg(i + 1));
        Labels[i]->SetBounds(ScaledOrOne(54), top, ScaledOrOne(620), ScaledOrOne(20));
    }
    ButtonDownload = button(PanelClient, "ButtonDownload", QStringLiteral("Download"),
                            MakeFont(QStringLiteral("Noto Sans"), 13, true, TColor(10773270)));
    ButtonDownload->SetBounds(ScaledOrOne(32), ScaledOrOne(KClientHeight - 72), ScaledOrOne(160),
                              ScaledOrOne(40));
    ButtonClose = button(PanelClient, "ButtonClose", QStringLiteral("Need to Think"), body);
    // 208 is the download button's left edge 32 plus its width 160 and a gap of 16.
    ButtonClose->SetBounds(ScaledOrOne(208), ScaledOrOne(KClientHeight - 72), ScaledOrOne(160),
                           ScaledOrOne(40));

    ButtonFormClose->OnClick = [this](TObject *Sender) { ButtonFormCloseClick(Sender); };
    ButtonCancel->OnClick = [this](TObject *Sender) { ButtonCancelClick(Sender); };
    ButtonClose->OnClick = [this](TObject *Sender) { ButtonCloseClick(Sender); };
    ButtonDownload->OnClick = [this](TObject *Sender) { ButtonDownloadClick(Sender); };
    OnActivate = [this](TObject *Sender) { FormActivate(Sender); };
    OnResize = [this](TObject *Sender) { FormResize(Sender); };
    // The title bar and the labels lie over the form, so each is wired for dragging on its own.
    // The buttons are left out and keep their plain clicks.
    WireWindowDrag(*this, *this);
    WireWindowDrag(*this, *ImageFormCaption);
    for (TControl *c : {static_cast<TControl *>(LabelCaptionVersion),
                        static_cast<TControl *>(LabelCaptionIsAvailable), static_cast<TControl *>(LabelCheck),
                        static_cast<TControl *>(LabelTitle1), static_cast<TControl *>(LabelVersion),
                        static_cast<TControl *>(LabelTitle2), static_cast<TControl *>(LabelText)})
        WireWindowDrag(*this, *c);
    for (TLabel *l : Labels)
        WireWindowDrag(*this, *l);

    // The callback holds this, which is sound because the destructor ends FCheck before the form's
    // members go.
    FCheck->OnOutcome = [this](const TUpdateListInfo &Info) { ShowResult(Info); };
    FormCreate();
    DoCreate();
}

TFormUpdateFree::~TFormUpdateFree()
{
    DoDestroy();
    // Events raised during the teardown must not reach the handlers: FormActivate, for one, uses
    // FCheck, which is about to go.
    OnActivate = nullptr;
    OnResize = nullptr;
    // Waits for a running download; its result is dropped.
    FCheck.reset();
}

bool TFormUpdateFree::UpdateCheckCancelled() const
{
    return FCheck->Cancelled();
}

void TFormUpdateFree::FormCreate()
{
    // Translation comes before all measuring, because new captions change the label widths used
    // below.
    TranslateForm(this, QString());
    for (const char *section : {"VERSION935", "VERSION100", "VERSION125", "VERSION150"})
        TranslateForm(this, QString::fromLatin1(section));
    // Set after the translation, so this text stands whatever the translation put there.
    ButtonCancel->SetCaption(CAPTION_CLOSE);
    // A translated text may lack the space that parts it from the version, and the headline would
    // run together. It is added only where missing, so it never doubles.
    if (!LabelTitle1->Caption().endsWith(QLatin1Char(' ')))
        LabelTitle1->SetCaption(LabelTitle1->Caption() + QLatin1Char(' '));
    if (!LabelTitle2->Caption().startsWith(QLatin1Char(' ')))
        LabelTitle2->SetCaption(QLatin1Char(' ') + LabelTitle2->Caption());
    // Each label starts where the one before it ends, so the order matters. The version is still
    // unknown here, and ShowResult places LabelTitle2 again.
    LabelVersion->SetLeft(LabelTitle1->Left() + LabelTitle1->Width());
    LabelVersion->SetTop(LabelTitle1->Top());
    LabelTitle2->SetLeft(LabelVersion->Left() + LabelVersion->Width());
    LabelTitle2->SetTop(LabelTitle1->Top());
    PanelClient->SetVisible(false);
    PanelCheck->SetVisible(true);
    FirstActive = true;
    // The window gets its size first, as the button is placed from it. At scale 1 its left edge is
    // 480 - 100 - 32 = 348.
    SetClientWidth(ScaledOrOne(KCheckWidth));
    SetClientHeight(ScaledOrOne(KCheckHeight) + ImageFormCaption->Height());
    ButtonCancel->SetLeft(ClientWidth() - ButtonCancel->Width() - ScaledOrOne(32));
    ButtonCancel->SetTop(PanelCheck->Height() - ButtonCancel->Height() - ScaledOrOne(29));
    // Called directly, so the close button is in place even if the sizing above raised no resize
    // event.
    FormResize(this);
}

void TFormUpdateFree::FormActivate(TObject *)
{
    // Coming back to the window must not start a second check. This also covers the automatic
    // check, which has called this method before the window is first shown.
    if (!FirstActive)
        return;
    FirstActive = false;
    FCheck->Start();
}

void TFormUpdateFree::ShowCheckText(const QString &Text, int32_t Outcome)
{
    PanelClient->SetVisible(false);
    PanelCheck->SetVisible(true);
    LabelCheck->SetCaption(Text);
    ButtonCancel->SetCaption(CAPTION_CLOSE);
    // The window only ever grows for a long message: at scale 1 a 500 pixel text needs 32 + 500 +
    // 32 = 564 instead of 480, while a short one leaves the width alone.
    SetClientWidth(std::max(ClientWidth(), LabelCheck->Left() + LabelCheck->Width() + ScaledOrOne(32)));
    FOutcome = Outcome;
}

void TFormUpdateFree::ShowResult(const TUpdateListInfo &Info)
{
    // Both of these outcomes return early, so a hidden window of the automatic check stays hidden.
    if (Info.Outcome == uoFailed) {
        ShowCheckText(MSG_ERR_NOT_CHECK_UPDATES, uoFailed);
        return;
    }
    if (Info.Outcome == uoNoNewerVersion) {
        ShowCheckText(MSG_INF_NONE_NEW_VERSION, uoNoNewerVersion);
        return;
    }
    LabelVersion->SetCaption(Info.Version);
    // The version's width is known only now, so the rest of the headline moves behind it.
    LabelTitle2->SetLeft(LabelVersion->Left() + LabelVersion->Width());
    for (size_t i = 0; i < Labels.size(); ++i) {
        // The list may bring fewer features than there are rows. With three, the last two rows get
        // an empty text and no mark.
        const bool present = int32_t(i) < Info.Features.size();
        Labels[i]->SetCaption(present ? Info.Features[int32_t(i)] : QString());
        ImageIconItems[i]->SetVisible(present);
    }
    LabelCaptionVersion->SetCaption(Info.Version);
    LabelCaptionIsAvailable->SetLeft(LabelCaptionVersion->Left() + LabelCaptionVersion->Width() +
                                     ScaledOrOne(6));
    LabelCaptionIsAvailable->SetTop(LabelCaptionVersion->Top());
    LabelCaptionVersion->SetVisible(true);
    LabelCaptionIsAvailable->SetVisible(true);
    // ButtonFormCloseClick reads this panel's visibility: once it is hidden, closing no longer
    // counts as cancelling the check.
    PanelCheck->SetVisible(false);
    PanelClient->SetVisible(true);
    SetClientWidth(ScaledOrOne(KClientWidth));
    SetClientHeight(ScaledOrOne(KClientHeight) + ImageFormCaption->Height());
    // Set before the window may open modally, since ShowModal returns only after it is closed and
    // Outcome must be right meanwhile.
    FOutcome = uoNewerVersion;
    // The automatic check found it with the window hidden.
    if (!Visible())
        ShowModal();
}

void TFormUpdateFree::ButtonCancelClick(TObject *)
{
    // Only the result is dropped; the download itself runs on, and the destructor waits for it.
    FCheck->Cancel();
    Close();
}

void TFormUpdateFree::ButtonFormCloseClick(TObject *)
{
    if (PanelCheck->Visible())
        FCheck->Cancel();
    Close();
}

void TFormUpdateFree::ButtonCloseClick(TObject *)
{
    // Nothing to cancel: this button's panel appears only once the result is in.
    Close();
}

void TFormUpdateFree::ButtonDownloadClick(TObject *)
{
    // The window stays open after the page is requested.
    ShellOpen(FPageURL);
}

void TFormUpdateFree::FormResize(TObject *)
{
    // Keeps the gap on the right equal to the gap above: at scale 1 a width of 739 gives 739 - 14
    // - 16 = 709.
    ButtonFormClose->SetLeft(Width() - ButtonFormClose->Width() - ButtonFormClose->Top());
}

TFormUpdateFree *CheckUpdatesIfDue(TComponent *Owner, const QString &URL, const QString &PageURL)
{
    TRegistry reg;
    // The key must be open before the date is read from it. A key that cannot be opened means no
    // check, while a missing date counts as due.
    if (!OpenProgramKey(reg) || !UpdateCheckDue(reg, Now()))
        return nullptr;
    auto *form = new TFormUpdateFree(Owner, URL, PageURL);
    // A window that is not shown gets no activation, so the check is started by hand.
    form->FormActivate(form);
    return form;
}
