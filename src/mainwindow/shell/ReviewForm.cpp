/*
 * Decides from registry values kept per program version whether to ask for a rating, records how a
 * showing ended, and builds the window that asks. The version suffix is part of each value's name,
 * so deciding and storing must be given the same one. "ReviewShow5Days_" marks that a first
 * showing has taken place and "ReviewNoShow_" ends the prompt for good. The window itself does not
 * touch the registry: it closes with mrOk after a rating and mrCancel after a dismissal, the
 * distinction StoreReviewResult takes as Rated.
 */
#include "src/mainwindow/shell/ReviewForm.h"

#include "platform/rtl/DateTime.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Registry.h"
#include "src/foundation/FolderDialogs.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/WindowPlacement.h"

#include <cmath>
#include <cstdlib>

namespace
{

constexpr TColor KLinkColor = TColor(0xA98B00);
constexpr TColor KLinkHoverColor = TColor(0x8A7100);

QString Name(const char *Value, const QString &Suffix)
{
    return QString::fromLatin1(Value) + Suffix;
}

} // namespace

QString ReviewVersionSuffix(const QString &Version)
{
    // The position is taken before the point is removed, since the digits after it are counted
    // from it.
    const qsizetype point = Version.indexOf(QLatin1Char('.'));
    QString suffix = Version;
    suffix.remove(QLatin1Char('.'));
    // "26.5" has one digit after the point and gives "2650"; "26" has no point and stays "26". At
    // most one zero is added.
    if (point >= 0 && Version.size() - point - 1 < 2)
        suffix += QLatin1Char('0');
    return suffix;
}

TReviewDecision DecideReviewPrompt(TRegistry &Reg, const QString &Suffix, double Now)
{
    // Both flags start false, so each early return below means that nothing is shown.
    TReviewDecision d;
    if (Reg.ValueExists(Name("ReviewNoShow_", Suffix)))
        return d;
    const QString countName = Name("RemindLaterCount_", Suffix);
    const int32_t count = Reg.ValueExists(countName) ? Reg.ReadInteger(countName) : 0;
    const QString firstName = Name("LastReviewDate_", Suffix);
    if (!Reg.ValueExists(firstName)) {
        Reg.WriteDateTime(firstName, Now);
        return d;
    }
    // A first date of another kind is not ours to read or replace.
    if (Reg.GetDataType(firstName) != rdBinary || Reg.GetDataSize(firstName) != int32_t(sizeof(double)))
        return d;
    const double first = Reg.ReadDateTime(firstName);
    // Eight stored bytes can also form a NaN or an infinity, from which no day count can be made.
    if (!std::isfinite(first))
        return d;
    // The distance counts, not the direction: after the clock was set back, a first date six days
    // ahead still gives 6.
    const int64_t days = std::llabs(DaysBetween(Now, first));
    // Days run from the first closing, not from the first showing. A prompt first shown and
    // dismissed on day 12 can therefore return on day 15. HideRemindLater is set even when Show
    // stays false, so it has a meaning only together with Show.
    if (Reg.ValueExists(Name("ReviewShow5Days_", Suffix))) {
        d.Show = count < 3 && days >= 15;
        d.HideRemindLater = true;
    } else {
        d.Show = days >= 5 && count < 3;
    }
    return d;
}

void StoreReviewResult(TRegistry &Reg, const QString &Suffix, bool Rated, double Now)
{
    // Read before any write, because the branches below create this very value.
    const bool shownBefore = Reg.ValueExists(Name("ReviewShow5Days_", Suffix));
    if (Rated) {
        // A rating at the first showing leaves the same marker as a dismissal would, with a count
        // of 0, and then ends the prompt.
        if (!shownBefore) {
            Reg.WriteBool(Name("ReviewShow5Days_", Suffix), true);
            Reg.WriteInteger(Name("RemindLaterCount_", Suffix), 0);
        }
        Reg.WriteBool(Name("ReviewNoShow_", Suffix), true);
    } else if (shownBefore) {
        // The second dismissal ends the prompt just as a rating does. The first one, below, only
        // sets the marker that moves the limit from 5 to 15 days.
        Reg.WriteBool(Name("ReviewNoShow_", Suffix), true);
    } else {
        Reg.WriteBool(Name("ReviewShow5Days_", Suffix), true);
        Reg.WriteInteger(Name("RemindLaterCount_", Suffix), 1);
    }
    // DecideReviewPrompt does not read this date; its waiting time depends on "LastReviewDate_"
    // alone.
    Reg.WriteDateTime(Name("LastNewReviewDate_", Suffix), Now);
}

TFormNewReview::TFormNewReview(TComponent *AOwner, const QString &FeedbackURL, const QString &ReviewURL)
    : TForm(AOwner), OpenAddress([](const QString &Address) { ShellOpen(Address); }),
      FFeedbackURL(FeedbackURL), FReviewURL(ReviewURL)
{
    SetName(QStringLiteral("FormNewReview"));
    SetCaption(QStringLiteral("Your Feedback"));
    SetBorderStyle(bsNone);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(740);
    SetClientHeight(354);

    PanelMain = new TPanel(this);
    PanelMain->SetName(QStringLiteral("PanelMain"));
    PanelMain->SetParent(this);
    PanelMain->SetAlign(alClient);
    PanelMain->SetBevelOuter(bvNone);
    PanelMain->SetCaption(QString());
    PanelMain->SetColor(clWhite);

    LabelText = new TLabel(this);
    LabelText->SetName(QStringLiteral("LabelText"));
    LabelText->SetParent(PanelMain);
    LabelText->SetCaption(QStringLiteral("Please rate your level of satisfaction with Quorvel"));
    LabelText->SetBounds(20, 40, 700, 24);
    LabelText->SetAlignment(taCenter);

    // Makes one rating button, owned by the form and placed on the panel. The lefts passed in are
    // 143 apart, a width of 130 plus a gap of 13, so the last one ends at 727 of 740.
    const auto button = [this](const char *Name, const char *Caption, int32_t Left) {
        auto *b = new TButton(this);
        b->SetName(QString::fromLatin1(Name));
        b->SetParent(PanelMain);
        b->SetCaption(QString::fromLatin1(Caption));
        b->SetBounds(Left, 100, 130, 119);
        return b;
    };
    ButtonVeryPoor = button("ButtonVeryPoor", "Very poor", 25);
    ButtonPoor = button("ButtonPoor", "Poor", 168);
    ButtonAverage = button("ButtonAverage", "Average", 311);
    ButtonGood = button("ButtonGood", "Good", 454);
    ButtonExcellent = button("ButtonExcellent", "Excellent", 597);
    ButtonClose = button("ButtonClose", "x", 710);
    // Replaces the large rating-button bounds set by the helper with a small square in the top
    // right corner.
    ButtonClose->SetBounds(710, 8, 22, 22);
    ButtonClose->SetHint(QStringLiteral("Close"));
    ButtonClose->SetShowHint(true);

    LabelRemindLater = new TLabel(this);
    LabelRemindLater->SetName(QStringLiteral("LabelRemindLater"));
    LabelRemindLater->SetParent(PanelMain);
    LabelRemindLater->SetCaption(QStringLiteral("Remind me later"));
    LabelRemindLater->SetAutoSize(true);
    LabelRemindLater->SetTop(260);
    LabelRemindLater->SetCursor(crHandPoint);
    TFont link = LabelRemindLater->Font();
    link.Style.Include(fsUnderline);
    link.Color = KLinkColor;
    LabelRemindLater->SetFont(link);

    for (TButton *b : {ButtonVeryPoor, ButtonPoor, ButtonAverage})
        b->OnClick = [this](TObject *Sender) { ButtonProblemsClick(Sender); };
    for (TButton *b : {ButtonGood, ButtonExcellent})
        b->OnClick = [this](TObject *Sender) { ButtonExcellentClick(Sender); };
    ButtonClose->OnClick = [this](TObject *Sender) { ButtonCloseClick(Sender); };
    LabelRemindLater->OnClick = [this](TObject *Sender) { ButtonCloseClick(Sender); };
    LabelRemindLater->OnMouseEnter = [this](TObject *Sender) { LabelRemindLaterMouseEnter(Sender); };
    LabelRemindLater->OnMouseLeave = [this](TObject *Sender) { LabelRemindLaterMouseLeave(Sender); };
    PanelMain->OnResize = [this](TObject *Sender) { PanelMainResize(Sender); };
    // A window without a border has no title bar to move it by, so the form, the panel and the
    // text all serve as drag handles. The casts give the list one element type.
    for (TControl *c : {static_cast<TControl *>(this), static_cast<TControl *>(PanelMain),
                        static_cast<TControl *>(LabelText)})
        WireWindowDrag(*this, *c);
    // Needs all controls to exist. Translation can change the width of the link's text, so the
    // link is centred after it.
    FormCreate();
    PanelMainResize(PanelMain);
    DoCreate();
}

TFormNewReview::~TFormNewReview()
{
    DoDestroy();
    // The handler captures this form, and the panel outlives this body. A resize while the base
    // class tears down would otherwise call into a form already half destroyed.
    PanelMain->OnResize = nullptr;
}

void TFormNewReview::FormCreate()
{
    TranslateForm(this, QString());
    for (const char *section : {"VERSION200", "VERSION210"})
        TranslateForm(this, QString::fromLatin1(section));
    // A scale of zero or less is ignored. At 1.5 the first button's 25, 100, 130, 119 become 38,
    // 150, 195, 179, with halves rounded up.
    if (ScreenScale > 0 && ScreenScale != 1.0f) {
        for (TButton *b :
             {ButtonVeryPoor, ButtonPoor, ButtonAverage, ButtonGood, ButtonExcellent, ButtonClose})
            b->SetBounds(int32_t(std::lround(b->Left() * ScreenScale)),
                         int32_t(std::lround(b->Top() * ScreenScale)),
                         int32_t(std::lround(b->Width() * ScreenScale)),
                         int32_t(std::lround(b->Height() * ScreenScale)));
    }
}

// Shared by the three lower ratings. Which of them was clicked is not kept: the result is mrOk, as
// for the high ratings, and only the address differs.
void TFormNewReview::ButtonProblemsClick(TObject *)
{
    OpenAddress(FFeedbackURL);
    SetModalResult(mrOk);
}

void TFormNewReview::ButtonExcellentClick(TObject *)
{
    OpenAddress(FReviewURL);
    SetModalResult(mrOk);
}

// Serves both the close button and "Remind me later", so the two count as the same dismissal.
// Close also ends a window that was not shown modally, where the modal result alone would do
// nothing.
void TFormNewReview::ButtonCloseClick(TObject *)
{
    SetModalResult(mrCancel);
    Close();
}

void TFormNewReview::LabelRemindLaterMouseEnter(TObject *)
{
    // The font is a copy; the label changes only when it is set back.
    TFont f = LabelRemindLater->Font();
    f.Color = KLinkHoverColor;
    LabelRemindLater->SetFont(f);
}

void TFormNewReview::LabelRemindLaterMouseLeave(TObject *)
{
    TFont f = LabelRemindLater->Font();
    f.Color = KLinkColor;
    LabelRemindLater->SetFont(f);
}

void TFormNewReview::PanelMainResize(TObject *)
{
    // Runs again at each panel resize; a link 100 wide on a panel of 740 gets left 320.
    LabelRemindLater->SetLeft((PanelMain->Width() - LabelRemindLater->Width()) / 2);
}
