/*
 * Keeps one balloon per kind in a small table and shows, moves and closes them for the main window
 * through TBalloonHintHost. A Show function tests its conditions, lets Make create or reuse the
 * balloon, switches the skin animations and the button highlight on, places the bubble and offers
 * it. While it fades in, FadeStep checks the conditions again before handing the step to the base
 * class. Closing passes through BeforeHide and AfterHide, and the latter writes the option flags
 * and registry values unless the tag of TimerShow is 100. That tag is how the closing code tells
 * AfterHide to record nothing.
 */
#include "src/start/HintBalloons.h"

#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "platform/win/Registry.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"

#include <QFont>
#include <QFontMetrics>
#include <algorithm>
#include <array>

namespace
{

// Indexed by TBalloonKind, so the size must follow the enumeration. An entry is null until Make
// fills it, and again once the balloon is destroyed.
std::array<TFormHintBalloon *, 3> Balloons{};

TFormHintBalloon *&Slot(TBalloonKind Kind)
{
    return Balloons[size_t(Kind)];
}

const QString LabelFont = QStringLiteral("Noto Sans");
constexpr int32_t LabelLeft = 22;
constexpr int32_t DesignWide = 330;

// The body is 51 high; the tail hangs from its lower edge between x 13 and 30 and ends at y 60,
// the picture height that the constructor passes to the base class.
THintBalloonShape ShapeFor(int32_t Width)
{
    return {Rect(0, 0, Width, 51), {{{13, 51}, {21, 60}, {22, 60}, {30, 51}}}};
}

QString PanZoomText(bool Video)
{
    return Video ? ReadLangString(QStringLiteral("VERSION150"), QStringLiteral("HINT_PANZOOM_VIDEO"),
                                  QString::fromUtf16(u"Оживите ваше видео с эффектом движения!"))
                 : ReadLangString(QStringLiteral("VERSION150"), QStringLiteral("HINT_PANZOOM_PHOTO"),
                                  QString::fromUtf16(u"Оживите ваше фото с эффектом движения!"));
}

const char16_t *const VideoLayersText = u"Накладывайте одно видео поверх другого";

// A failed write is logged and dropped so that the closing of the balloon goes on; the flag in
// ProgramOptions still holds for the current run.
void Remember(const QString &Name)
{
    try {
        TRegistry reg;
        if (OpenSettingsKey(&reg))
            reg.WriteBool(Name, true);
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("Balloon hint ") + Name + QStringLiteral(": ") +
                         QString::fromUtf8(E.what()));
    }
}

// The skin's window animations: on while a balloon shows; its closing turns the form ones off again
// and leaves dialogs animated.
void SwitchSkinAnimations(bool On)
{
    TsSkinManager *skin = TsSkinManager::DefaultManager();
    if (!skin)
        return;
    skin->AnimEffects.FormShow.Active = On;
    skin->AnimEffects.FormHide.Active = On;
    if (On)
        skin->AnimEffects.DialogShow.Active = true;
}

// Reuses the balloon of the kind when it was built for the same window. One built for another
// window is deleted first, since it is tied to that window and keeps a reference to its host.
TFormHintBalloon *Make(TBalloonHintHost &Host, TBalloonKind Kind)
{
    TFormHintBalloon *&slot = Slot(Kind);
    if (slot && slot->Host() != Host.Window()) {
        delete slot;
        slot = nullptr;
    }
    if (slot)
        return slot;
    switch (Kind) {
    case TBalloonKind::StretchInFrame:
        slot = new TFormHintBalloon(Host, Kind, QStringLiteral("FormHintStretchInFrame"), 215, 15000);
        // The built-in text goes in before the TranslateForm calls, so that a translation can
        // replace it.
        slot->LabelHint->SetCaption(QString::fromUtf16(u"Убрать черные полосы"));
        TranslateForm(slot, QString());
        TranslateForm(slot, QStringLiteral("VERSION127"));
        break;
    case TBalloonKind::PanZoom:
        // Both texts are measured because FadeStep may swap the caption later, when the picture
        // width is already fixed.
        slot =
            new TFormHintBalloon(Host, Kind, QStringLiteral("FormHintPanZoom"),
                                 BalloonWidthFor({PanZoomText(true), PanZoomText(false)}, DesignWide), 6000);
        slot->LabelHint->SetCaption(PanZoomText(false));
        TranslateForm(slot, QString());
        TranslateForm(slot, QStringLiteral("VERSION150"));
        break;
    case TBalloonKind::VideoLayers: {
        // The text is read ahead of TranslateForm because the width must be known before the
        // balloon is built.
        const QString text = ReadLangString(QStringLiteral("FormHintVideoLayers"),
                                            QStringLiteral("FormHintVideoLayers.LabelHint.Caption"),
                                            QString::fromUtf16(VideoLayersText));
        slot = new TFormHintBalloon(Host, Kind, QStringLiteral("FormHintVideoLayers"),
                                    BalloonWidthFor({text}, DesignWide), 6000);
        slot->LabelHint->SetCaption(QString::fromUtf16(VideoLayersText));
        TranslateForm(slot, QString());
        TranslateForm(slot, QStringLiteral("VERSION160"));
        break;
    }
    }
    return slot;
}

// Does nothing for a kind without a balloon, so the Move functions may be called before the first
// showing.
void Place(TFormHintBalloon *Balloon, int32_t X, int32_t Y)
{
    if (Balloon)
        Balloon->PlaceBubble(X, Y);
}

} // namespace

// Adds the label's left margin on both sides of the widest text. With a design width of 330, a
// text of 300 pixels gives 300 + 2 * 22 = 344, while one of 280 gives 324 and the result stays
// 330.
int32_t BalloonWidthFor(const QStringList &Texts, int32_t DesignWidth)
{
    QFont font(LabelFont);
    font.setPixelSize(13);
    const QFontMetrics metrics(font);
    int32_t widest = 0;
    for (const QString &t : Texts)
        widest = std::max(widest, int32_t(metrics.horizontalAdvance(t)));
    return std::max(DesignWidth, widest + 2 * LabelLeft);
}

// The host is kept by reference and used until after the balloon has closed, so it must outlive
// the balloon.
TFormHintBalloon::TFormHintBalloon(TBalloonHintHost &Host, TBalloonKind Kind, const QString &Name,
                                   int32_t PictureWidth, uint32_t CloseAfter)
    : THintBalloon(Host.Window(), Name, PictureWidth, 60, ShapeFor(PictureWidth), CloseAfter), FHost(Host),
      FKind(Kind)
{
    LabelHint->SetLeft(Scaled(LabelLeft));
    LabelHint->SetTop(Scaled(16));
    ButtonCloseHint->SetAnchors(TAnchors{akTop, akRight});
    // Takes over the fade timer from the base class, so that the conditions are checked ahead of
    // its own step.
    TimerShow->SetOnTimer([this](TObject *Sender) { FadeStep(Sender); });
    // TimerPlayer stays null for the other kinds, and AfterHide relies on that to tell whether
    // there is a blink to stop.
    if (Kind == TBalloonKind::StretchInFrame) {
        TimerPlayer = new TTimer(this);
        TimerPlayer->SetName(QStringLiteral("TimerPlayer"));
        TimerPlayer->SetEnabled(false);
        TimerPlayer->SetInterval(1300);
        TimerPlayer->SetOnTimer([this](TObject *Sender) { TimerPlayerTimer(Sender); });
    }
}

// Empties the table entry whoever deletes the balloon, so that Slot never hands out a dangling
// pointer.
TFormHintBalloon::~TFormHintBalloon()
{
    for (TFormHintBalloon *&b : Balloons)
        if (b == this)
            b = nullptr;
}

// Asked anew at every fade step, since the selection, the clips or the button's state may change
// after the balloon was offered.
bool TFormHintBalloon::ConditionHolds()
{
    TControl *anchor = FHost.Anchor(FKind);
    switch (FKind) {
    case TBalloonKind::StretchInFrame:
        return anchor && anchor->Enabled();
    case TBalloonKind::PanZoom:
        return anchor && anchor->Enabled() && FHost.SelectedClipKind() >= 0;
    case TBalloonKind::VideoLayers:
        return anchor && anchor->Enabled() && FHost.ClipCount() > 0;
    }
    return false;
}

void TFormHintBalloon::FadeStep(TObject *Sender)
{
    TimerShow->SetTag(0);
    if (!ConditionHolds()) {
        TimerShow->SetEnabled(false);
        // The tag has to be set before Close, because AfterHide reads it to leave the balloon
        // unrecorded and free to appear again.
        TimerShow->SetTag(100);
        Close();
        return;
    }
    // At alpha 0 nothing can be seen yet, so the caption can still follow the selected clip: kind
    // 1 gets the video text, any other the photo text.
    if (FKind == TBalloonKind::PanZoom && AlphaBlendValue() == 0)
        LabelHint->SetCaption(PanZoomText(FHost.SelectedClipKind() == 1));
    TimerShowTimer(Sender);
    // The base step leaves TimerShow enabled while the fade is still going on; what follows runs
    // once, when it has ended.
    if (TimerShow->Enabled() || FKind != TBalloonKind::StretchInFrame)
        return;
    // Faded in: the bars blink and the countdown starts now.
    TimerPlayer->SetTag(0);
    TimerPlayer->SetEnabled(true);
    ProgramOptions.MarkPlayerBlackArea = true;
    FHost.RefreshPreviewSource();
    // Switching the timer off and on restarts its interval, so the 15 seconds count from the full
    // appearance and not from the start of the fade.
    TimerClose->SetEnabled(false);
    TimerClose->SetEnabled(true);
}

// The tag alternates between 0 and 1, and the bars are marked at 0. FadeStep starts with tag 0 and
// the mark on, so the first tick, after 1300 ms, turns the mark off and the second turns it on
// again.
void TFormHintBalloon::TimerPlayerTimer(TObject *)
{
    TimerPlayer->SetTag(TimerPlayer->Tag() >= 1 ? 0 : TimerPlayer->Tag() + 1);
    ProgramOptions.MarkPlayerBlackArea = TimerPlayer->Tag() == 0;
    FHost.RefreshPreviewSource();
}

// A hidden balloon is left alone, so nothing gets recorded for it. With Record true the tag is not
// touched, and AfterHide then writes the flags.
void TFormHintBalloon::CloseHint(bool Record)
{
    if (!Visible())
        return;
    if (!Record)
        TimerShow->SetTag(100);
    Close();
}

void TFormHintBalloon::BeforeHide()
{
    SwitchSkinAnimations(false);
    FHost.SetAnchorHighlighted(FKind, false);
}

void TFormHintBalloon::AfterHide()
{
    // Comes before the test of the tag, because the blink must stop and the preview must lose its
    // marks however the balloon was closed.
    if (TimerPlayer) {
        TimerPlayer->SetEnabled(false);
        ProgramOptions.MarkPlayerBlackArea = false;
        FHost.RefreshPreviewSource();
    }
    const bool unrecorded = TimerShow->Tag() == 100;
    // Cleared for the next showing, which would otherwise go unrecorded as well.
    TimerShow->SetTag(0);
    if (unrecorded)
        return;
    switch (FKind) {
    case TBalloonKind::StretchInFrame:
        ProgramOptions.FormHintStretchInFrame = false;
        ProgramOptions.HintStretchInFrame = false;
        Remember(QStringLiteral("FormHintStretchInFrame"));
        break;
    case TBalloonKind::PanZoom: {
        // The selection at closing time decides what is recorded; without one (-1) neither branch
        // applies and the balloon may come again.
        const int32_t kind = FHost.SelectedClipKind();
        if (kind == 1 && ProgramOptions.FormHintPanZoomVideo) {
            ProgramOptions.FormHintPanZoomVideo = false;
            ProgramOptions.HintPanZoomFlag = false;
            Remember(QStringLiteral("FormHintPanZoomVideoShow"));
        } else if (kind >= 0 && ProgramOptions.FormHintPanZoomPhoto) {
            // Closing it on a photo also settles the video hint, whereas closing it on a video
            // leaves the photo hint still to come.
            ProgramOptions.FormHintPanZoomPhoto = false;
            ProgramOptions.FormHintPanZoomVideo = false;
            ProgramOptions.HintPanZoomFlag = false;
            Remember(QStringLiteral("FormHintPanZoomPhotoShow"));
            Remember(QStringLiteral("FormHintPanZoomVideoShow"));
        }
        break;
    }
    case TBalloonKind::VideoLayers:
        if (ProgramOptions.FormHintVideoLayers && FHost.ClipCount() > 0) {
            ProgramOptions.FormHintVideoLayers = false;
            Remember(QStringLiteral("FormHintVideoLayersShow"));
        }
        break;
    }
}

// Shows nothing once the option flag is cleared, which AfterHide does after a recorded closing.
void ShowHintStretchInFrame(TBalloonHintHost &Host, int32_t X, int32_t Y)
{
    if (!ProgramOptions.FormHintStretchInFrame || !Host.Window())
        return;
    TFormHintBalloon *b = Make(Host, TBalloonKind::StretchInFrame);
    SwitchSkinAnimations(true);
    Host.SetAnchorHighlighted(TBalloonKind::StretchInFrame, true);
    b->PlaceBubble(X, Y);
    TControl *anchor = Host.Anchor(TBalloonKind::StretchInFrame);
    const bool enabled = anchor && anchor->Enabled();
    // A missing or disabled button gets no balloon, and the highlight set above is taken back.
    if (!b->Visible() && enabled) {
        b->Offer();
        return;
    }
    Host.SetAnchorHighlighted(TBalloonKind::StretchInFrame, false);
}

// Kinds 1 and 2 have a flag each, so a user who has closed the hint on a video can still meet it
// on a photo. Other kinds and an empty selection show nothing.
void ShowHintPanZoom(TBalloonHintHost &Host, int32_t X, int32_t Y)
{
    const int32_t kind = Host.SelectedClipKind();
    const bool wanted = (kind == 1 && ProgramOptions.FormHintPanZoomVideo) ||
                        (kind == 2 && ProgramOptions.FormHintPanZoomPhoto);
    if (!wanted || !Host.WindowActive() || !Host.Window())
        return;
    TFormHintBalloon *b = Make(Host, TBalloonKind::PanZoom);
    SwitchSkinAnimations(true);
    Host.SetAnchorHighlighted(TBalloonKind::PanZoom, true);
    b->PlaceBubble(X, Y);
    b->Offer();
}

// Needs at least one clip, the same condition that ConditionHolds keeps checking during the fade.
void ShowHintVideoLayers(TBalloonHintHost &Host, int32_t X, int32_t Y)
{
    if (!Host.WindowActive() || Host.ClipCount() <= 0 || !Host.Window())
        return;
    TFormHintBalloon *b = Make(Host, TBalloonKind::VideoLayers);
    SwitchSkinAnimations(true);
    Host.SetAnchorHighlighted(TBalloonKind::VideoLayers, true);
    b->PlaceBubble(X, Y);
    b->Offer();
}

void MoveHintStretchInFrame(int32_t X, int32_t Y)
{
    Place(Slot(TBalloonKind::StretchInFrame), X, Y);
}

void MoveHintPanZoom(int32_t X, int32_t Y)
{
    Place(Slot(TBalloonKind::PanZoom), X, Y);
}

void MoveHintVideoLayers(int32_t X, int32_t Y)
{
    Place(Slot(TBalloonKind::VideoLayers), X, Y);
}

void MoveVisibleHintBalloons(TBalloonHintHost &Host)
{
    for (const TBalloonKind kind :
         {TBalloonKind::StretchInFrame, TBalloonKind::PanZoom, TBalloonKind::VideoLayers}) {
        TFormHintBalloon *b = Slot(kind);
        // A hidden or missing balloon counts as having no anchor and is skipped, so the host is
        // asked just for visible ones.
        TControl *anchor = b && b->Visible() ? Host.Anchor(kind) : nullptr;
        if (anchor == nullptr)
            continue;
        // For a button whose client area starts at (400, 200) on the screen, this gives (397, 205)
        // for the stretch-in-frame balloon and (413, 205) for the others.
        const TPoint p =
            anchor->ClientToScreen(kind == TBalloonKind::StretchInFrame ? TPoint{-3, 5} : TPoint{13, 5});
        Place(b, p.X, p.Y);
    }
}

bool IsHintStretchInFrameVisible()
{
    return Slot(TBalloonKind::StretchInFrame) && Slot(TBalloonKind::StretchInFrame)->Visible();
}

bool IsHintPanZoomVisible()
{
    return Slot(TBalloonKind::PanZoom) && Slot(TBalloonKind::PanZoom)->Visible();
}

bool IsHintVideoLayersVisible()
{
    return Slot(TBalloonKind::VideoLayers) && Slot(TBalloonKind::VideoLayers)->Visible();
}

// Does nothing before the first showing; CloseHint does the same for a hidden balloon.
void CloseHintStretchInFrame(bool Record)
{
    if (TFormHintBalloon *b = Slot(TBalloonKind::StretchInFrame))
        b->CloseHint(Record);
}

void CloseHintPanZoom(bool Record)
{
    if (TFormHintBalloon *b = Slot(TBalloonKind::PanZoom))
        b->CloseHint(Record);
}

// The pointer should not be kept, as Make deletes the balloon when the host's window has changed.
TFormHintBalloon *HintBalloon(TBalloonKind Kind)
{
    return Slot(Kind);
}
