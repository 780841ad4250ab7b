// The clip tool strip under the work area: its buttons follow the selection. Also the timeline's
// delete command, its track balloons, the start of a drag and select-all.
#include "platform/ffmedia/FFPlayer.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Hints.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqProjectView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/ClipOptions.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/editing/TimelineDelete.h"
#include "src/mainwindow/editing/ToolButtons.h"
#include "src/mainwindow/editing/ToolsPage.h"
#include "src/mainwindow/media/ImportCommands.h"
#include "src/mainwindow/media/MainFormMedia.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/shell/MenuBarPart.h"
#include "src/preview/PlayerVideoLayers.h"
#include "src/preview/Players.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/start/HintBalloons.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/tracking/TrackingAPI.h"

#include <cmath>

namespace
{

// The tool buttons in their order on the strip, with their built-in captions.
struct TToolButton {
    // The component's name as well as the table key: CreateToolButtons sets it, and Control later
    // finds the button by it, so both sides must read it from here.
    const char *Name;
    const char16_t *Caption;
};
// The order matters twice: it is the order from left to right, and on a narrow strip the entries
// at the end are the first to move into the "»" menu.
constexpr TToolButton ToolButtons[] = {
    {"SpeedButtonToolsDivide", u"Разделить"},
    {"SpeedButtonToolsCut", u"Обрезать"},
    {"SpeedButtonToolsDel", u"Удалить"},
    {"SpeedButtonToolsRotate", u"Повернуть"},
    {"SpeedButtonToolsPanZoom", u"Панорама"},
    {"SpeedButtonToolsCrop", u"Кадрировать"},
    {"SpeedButtonSpeed", u"Скорость"},
    {"SpeedButtonQuality", u"Качество"},
    {"SpeedButtonAddVideoLayer", u"Видео поверх"},
    {"SpeedButtonCensorship", u"Цензура"},
    {"SpeedButtonToolsStretchInFrame", u"Растянуть"},
    {"SpeedButtonOptions", u"Свойства"},
};

// Finds a control by component name among those the form owns. The result is null when there is no
// such component or it is not a TControl, so callers test it before use.
TControl *Control(const TMainForm &F, const char *Name)
{
    return dynamic_cast<TControl *>(F.FindComponent(QString::fromLatin1(Name)));
}

// The buttons in their order while they fit on the strip; those after the first that does not fit
// are hidden and the "»" button at the strip's end lists them.
void FitToolButtons(TMainForm &F)
{
    // Does nothing until both the strip and its "»" button exist.
    TControl *strip = Control(F, "PanelClipTools");
    TControl *more = Control(F, "SpeedButtonToolsMore");
    if (!strip || !more)
        return;
    // The full width is summed first, because room for the "»" button is set aside only when the
    // buttons do not all fit. Hidden buttons count too, so a widened strip can show them again.
    int32_t total = 0;
    for (const TToolButton &t : ToolButtons)
        if (TControl *b = Control(F, t.Name))
            total += b->Width();
    const bool overflow = total > strip->ClientWidth();
    // For example, twelve buttons of 76 px need 912. A strip of 500 with a "»" button of 28 leaves
    // 472, so six buttons (456) are shown and the other six go to the menu.
    int32_t room = overflow ? strip->ClientWidth() - more->Width() : strip->ClientWidth();
    for (const TToolButton &t : ToolButtons)
        if (TControl *b = Control(F, t.Name)) {
            const bool fits = b->Width() <= room;
            // Once a button fails to fit, the room drops to zero, so a narrower button later in
            // the table cannot slip in and break the order.
            room = fits ? room - b->Width() : 0;
            b->SetVisible(fits);
        }
    more->SetVisible(overflow);
}

// The hidden buttons as items that act as the buttons would.
void FillToolsMoreMenu(TMainForm &F, TPopupMenu &Menu)
{
    // The menu is built anew each time it opens, so captions, hints and enabled states are those
    // the buttons have at that moment.
    Menu.Items()->Clear();
    for (const TToolButton &t : ToolButtons) {
        auto *b = dynamic_cast<TSpeedButton *>(Control(F, t.Name));
        // A button that is visible on the strip needs no menu item; what remains is what
        // FitToolButtons hid.
        if (!b || b->Visible())
            continue;
        auto *item = new TMenuItem(&F);
        item->SetCaption(b->Caption());
        item->SetHint(b->Hint());
        item->SetEnabled(b->Enabled());
        // The item goes through the button's own Click, so the command is bound in one place only.
        // The button belongs to the form, as the item does, so the captured pointer stays good
        // while the menu is in use.
        item->OnClick = [b](TObject *) { b->Click(); };
        Menu.Items()->Add(item);
    }
}

} // namespace

// Builds the strip, its buttons from the table, the "»" button with its menu, and the timeline
// handlers. The form owns each component and each gets a name, which is what lets Control find it
// later.
void TMainForm::CreateToolButtons()
{
    // Right of the view switch, which stands at a fixed place on the strip.
    auto *strip = new TsPanel(this);
    strip->SetName(QStringLiteral("PanelClipTools"));
    strip->SetParent(PanelToolsButton);
    strip->SetBevelOuter(bvNone);
    strip->SetShowCaption(false);
    strip->SetAlign(alClient);
    strip->SetAlignWithMargins(true);
    // Pixel sizes here are given for a scale of 1 and rounded after scaling: at 1.25 the margin of
    // 150 becomes 188 and a button's width of 76 becomes 95.
    strip->Margins().SetBounds(int32_t(std::lround(150 * double(ScreenScale))), 0, 0, 0);
    int32_t left = 0;
    for (const TToolButton &t : ToolButtons) {
        auto *b = new TSpeedButton(this);
        b->SetName(QString::fromLatin1(t.Name));
        b->SetParent(strip);
        b->SetCaption(QString::fromUtf16(t.Caption));
        b->SetFlat(true);
        b->SetShowHint(true);
        // Placed one after another, so that the left alignment keeps the table's order.
        b->SetWidth(int32_t(std::lround(76 * double(ScreenScale))));
        b->SetLeft(left);
        left += b->Width();
        b->SetAlign(alLeft);
        // Buttons start disabled, since no selection has been looked at yet;
        // SpeedButtonsToolsTestEnable brings their state up to date.
        b->SetEnabled(false);
    }
    auto *more = new TSpeedButton(this);
    more->SetName(QStringLiteral("SpeedButtonToolsMore"));
    more->SetParent(strip);
    more->SetCaption(QStringLiteral("»"));
    more->SetFlat(true);
    more->SetWidth(int32_t(std::lround(28 * double(ScreenScale))));
    more->SetAlign(alRight);
    // FitToolButtons decides when this button shows, so it stays hidden until the strip is first
    // measured.
    more->SetVisible(false);
    auto *moreMenu = new TPopupMenu(this);
    moreMenu->SetName(QStringLiteral("PopupMenuToolsMore"));
    moreMenu->OnPopup = [this, moreMenu](TObject *) { FillToolsMoreMenu(*this, *moreMenu); };
    more->OnClick = [more, moreMenu](TObject *) {
        // The menu opens at the button's lower left corner; Popup takes screen coordinates, hence
        // the conversion.
        const TPoint at = more->ClientToScreen(TPoint{0, more->Height()});
        moreMenu->PopupComponent = more;
        moreMenu->Popup(at.X, at.Y);
    };
    // Set after the buttons are in place, so the fitting does not run on a half-filled strip.
    strip->OnResize = [this](TObject *) { FitToolButtons(*this); };
    if (auto *divide = Control(*this, "SpeedButtonToolsDivide"))
        divide->SetHint(ReadLangString(QStringLiteral("MainForm"),
                                       QStringLiteral("MainForm.SpeedButtonToolsDivide.Hint"),
                                       QString::fromUtf16(u"Разделить выбранный клип в текущей позиции")));
    // The timeline's events these commands answer.
    TimeLine->OnTrackMouseEnter = [this](TObject *, TObject *Row, int32_t Index) {
        TimeLineTrackMouseEnter(Row, Index);
    };
    TimeLine->OnTrackMouseLeave = [this](TObject *, TObject *Row, int32_t Index) {
        TimeLineTrackMouseLeave(Row, Index);
    };
    // Dragging clips, layers or tracks needs the same preparation, so the three events share one
    // handler.
    for (TNotifyEvent *e :
         {&TimeLine->OnStartMoveFrames, &TimeLine->OnStartMoveLayers, &TimeLine->OnStartMoveTracks})
        *e = [this](TObject *Sender) { TimeLineStartMoveFrames(Sender); };
}

// Gathers what the button rules depend on: the timeline's model, the frame the tools act on, the
// project's ratio and the kind of the active layer. TimeLine and Editor must exist.
TToolButtonsState TMainForm::ToolButtonsState() const
{
    // During a refresh this returns a copy of the state already worked out, so the rules agree
    // with each other and the work is not repeated for each button.
    if (FHeldToolButtonsState)
        return *FHeldToolButtonsState;
    const TTimeLineModel &m = *TimeLine->Model();
    TActiveLayerKind active;
    // Without a project view or an active layer the flags keep their defaults. A layer that is not
    // a picture sets Any alone, and a picture without an image leaves Video and AnimatedGIF
    // untouched.
    if (TVyqLayer *layer = VyqProjectView ? VyqProjectView->GetActiveLayer() : nullptr) {
        active.Any = true;
        if (auto *picture = dynamic_cast<TVyqLayerPicture *>(layer)) {
            active.Picture = true;
            if (const TVyqImage *image = picture->Image()) {
                active.Video = image->IsVideo();
                active.AnimatedGIF = image->AnimatedGIF();
            }
        }
    }
    // The leading "::" is needed: inside the class the plain name would mean this method, not the
    // free function that applies the rules.
    return ::ToolButtonsState(m, ToolFrameIndex(m), Editor->Ratio(), active);
}

// Brings the strip in line with the selection; to be called after anything that changes it. The
// order counts: the frame index is settled first, the state is computed from it, the buttons are
// refreshed, and only then are hints and balloons adjusted.
void TMainForm::SpeedButtonsToolsTestEnable()
{
    // May be called while the window is still being built, when these parts are not there yet.
    if (!TimeLine || !Editor || !FMenuBar)
        return;
    UndoRedoTestEnable();
    TTimeLineModel &m = *TimeLine->Model();
    const int32_t index = ToolFrameIndex(m);
    // A lost frame (-1) is always passed on to the model, but a real index only replaces another
    // real one. With the tools at 3, a model at 2 moves to 3, while a model at -1 stays at -1.
    if (index != m.FrameIndex() && (index == -1 || m.FrameIndex() >= 0))
        m.SetFrameIndex(index);
    // Computed before the pointer below is set, so this call does the full work instead of
    // returning a held state.
    const TToolButtonsState s = ToolButtonsState();
    {
        // Every button's rule reads the one state worked out above.
        struct THold {
            const TToolButtonsState *&Held;
            // The pointer refers to a local variable, so it is cleared on every way out of the
            // block, an exception included; otherwise later calls would read a dead object.
            ~THold() { Held = nullptr; }
        } hold{FHeldToolButtonsState};
        FHeldToolButtonsState = &s;
        // These names repeat the ToolButtons table, so a tool added there has to be listed here as
        // well to be refreshed with the others.
        MenuBar().RefreshCommands({"SpeedButtonToolsDivide", "SpeedButtonToolsCut", "SpeedButtonToolsDel",
                                   "SpeedButtonToolsRotate", "SpeedButtonToolsPanZoom",
                                   "SpeedButtonToolsCrop", "SpeedButtonSpeed", "SpeedButtonQuality",
                                   "SpeedButtonAddVideoLayer", "SpeedButtonCensorship",
                                   "SpeedButtonToolsStretchInFrame", "SpeedButtonOptions"});
    }
    if (FClipOptions)
        FClipOptions->ToolStateChanged();
    if (TControl *cut = Control(*this, "SpeedButtonToolsCut"))
        cut->SetHint(
            s.CutHintAudio
                ? ReadLangString(QStringLiteral("VERSION100"), QStringLiteral("CAPTION_HINT_CUT_AUDIO"),
                                 QString::fromUtf16(u"Обрезать выбранный трек"))
                : ReadLangString(QStringLiteral("VERSION100"), QStringLiteral("CAPTION_HINT_CUT_VIDEO"),
                                 QString::fromUtf16(u"Обрезать выбранный клип")));
    // The pan-zoom balloon's timer waits for the button; a balloon whose tool went goes unrecorded.
    if (ProgramOptions.HintPanZoomFlag && s.PanZoom && TimerHintPanZoom && !TimerHintPanZoom->Enabled())
        TimerHintPanZoom->SetEnabled(true);
    // This check and the next read the button's own Enabled, not the computed state, so they
    // belong after the refresh.
    if (TControl *stretch = Control(*this, "SpeedButtonToolsStretchInFrame");
        stretch && !stretch->Enabled() && IsHintStretchInFrameVisible())
        CloseHintStretchInFrame(false);
    if (TControl *panZoom = Control(*this, "SpeedButtonToolsPanZoom");
        panZoom && !panZoom->Enabled() && IsHintPanZoomVisible())
        CloseHintPanZoom(false);
    // The hint names what the next click does, chosen by LastTp: 1 gives the text about removing
    // black bars, any other value the one about fitting in the frame. While pan-zoom is
    // unavailable the last hint stays.
    if (s.PanZoom)
        if (TControl *stretch = Control(*this, "SpeedButtonToolsStretchInFrame"))
            stretch->SetHint(s.LastTp == 1
                                 ? ReadLangString(QStringLiteral("MainForm"),
                                                  QStringLiteral("MainForm.ItemStretchInFrame.Caption"),
                                                  QString::fromUtf16(u"Убрать чёрные полосы"))
                                 : ReadLangString(QStringLiteral("MainForm"),
                                                  QStringLiteral("MainForm.ItemFitInFrame.Caption"),
                                                  QString::fromUtf16(u"Уместить в кадре")));
    if (FToolsPage)
        FToolsPage->RepaintListIfShown();
}

// Deletes by kind of selection. Transitions exclude the rest, whereas clips, tracks or recordings,
// and layers are handled one after another in the same call if several are selected.
void TMainForm::TimeLineDeleteSelectedObjects(TObject *Sender)
{
    // Previews stop before anything is removed, so they are not playing a clip or layer while it
    // is deleted.
    FEditingHost->StopPreviews(true);
    const TTimeLineModel &m = *TimeLine->Model();
    // Returns at once, so clips or layers selected together with a transition are kept.
    if (m.IsTransitionSelect() > 0) {
        TimeLineDeleteSelectedTransitions(*Editor, *HistoryManager, *FEditingHost);
        return;
    }
    if (m.IsSelect() > 0) {
        DeleteSelectedClips();
        // The cached picture of the current slide may show a clip that went.
        Preview().CurFrameRec().FIndex = -1;
        Preview().CurFrameRec().FPTS = -1;
    }
    if (m.IsTracksSelect() > 0 || m.IsRecordsSelect() > 0) {
        DeleteSelectedTracks(*Editor, *HistoryManager, *FEditingHost);
        // Only a sender that is a TsBitBtn is disabled; for a menu item or a null sender the cast
        // gives null and nothing happens.
        if (auto *button = dynamic_cast<TsBitBtn *>(Sender))
            button->SetEnabled(false);
    }
    if (m.IsLayersSelect() > 0 || m.IsVideoLayersSelect() > 0)
        DeleteSelectedLayerTracks(*Editor, *HistoryManager, *FEditingHost);
    // With no clips left there is nothing to show, so the view timer and the players stop. The
    // count is taken after the deletions above.
    if (m.FrameList()->Count() == 0) {
        Preview().SetViewTimerEnabled(false);
        if (Preview().Players())
            Preview().Players()->PlayersStop(true);
    }
}

void TMainForm::TimeLineTrackMouseEnter(TObject *Row, int32_t TrackIndex)
{
    const TTimeLineBlock &block = *TimeLine->TimeLineBlock();
    // TrackIndex counts within its own row, so the row decides the list: the recordings row uses
    // the recordings, any other row the music tracks.
    const TTrackList *tracks = Row == block.LayerRecords.get() ? TimeLine->Model()->RecordsTrackList()
                                                               : TimeLine->Model()->TrackList();
    const QString text = TrackHintText(*tracks, TrackIndex);
    TCustomHint &balloon = TimeLine->BallonHint();
    if (!text.isEmpty()) {
        balloon.SetTitle(text);
        // Switching the timer off and on restarts its interval, so the balloon appears only after
        // the pointer has rested on this track for the full delay.
        TimerTimelineShowHint->SetEnabled(false);
        TimerTimelineShowHint->SetEnabled(true);
    } else {
        if (balloon.Showing())
            balloon.HideHint();
        balloon.SetTitle(QString());
        TimerTimelineShowHint->SetEnabled(false);
    }
    // The show timer runs here only if the track has a text. In that case a hide still pending
    // from the track just left is cancelled, or it would close the new balloon.
    if (TimerTimelineShowHint->Enabled())
        TimerTimelineHideHint->SetEnabled(false);
}

void TMainForm::TimeLineTrackMouseLeave(TObject *, int32_t)
{
    // The balloon is not hidden at once but by a restarted timer, which gives
    // TimeLineTrackMouseEnter the chance to cancel it when the pointer moves straight to another
    // track.
    TimeLine->BallonHint().SetTitle(QString());
    TimerTimelineHideHint->SetEnabled(false);
    TimerTimelineHideHint->SetEnabled(true);
}

void TMainForm::TimeLineStartMoveFrames(TObject *)
{
    // The play head's position is kept from before the drag changes anything.
    FTimePositionLayerOld = Preview().Position();
    FMoveTimeLineElements = true;
    if (TPlayers *players = Preview().Players()) {
        // The seek timer is switched off before the running seek is aborted, so that it cannot
        // start another one in between.
        players->TimerSeekDisable();
        players->SeekAbort(false);
    }
}

void TMainForm::MenuItemEditSelectAllClick(TObject *)
{
    // SelectAll works on the model, so the timeline's repaint and the tool buttons have to be
    // brought up to date here.
    TimeLine->Model()->SelectAll();
    TimeLine->InvalidateComponent(false);
    SpeedButtonsToolsTestEnable();
}

void TMainFormEditingHost::SpeedButtonsToolsTestEnable()
{
    FForm.SpeedButtonsToolsTestEnable();
}

void TMainFormEditingHost::UsageEvent(const QString &Name, const QStringList &Values)
{
    // At most three values are sent. QStringList::value gives an empty string past the end, so
    // shorter lists are fine, and without a tracking object the event is dropped.
    if (TrackingAPI)
        TrackingAPI->SendEvent(Name, Values.value(0), Values.value(1), Values.value(2));
}

void TMainFormEditingHost::CutVideoLayersToInterval(int64_t Start, int64_t End)
{
    // The preview may have no video layer players, or none for a given track; the callback then
    // does nothing and the trimming goes on without it.
    TPlayerVideoLayers *players = FForm.Preview().VideoLayers();
    TrimVideoLayersToInterval(
        *FForm.TimeLineModel()->VideoLayersList(), Start, End, [players](TVideoLayerTrack &Track) {
            if (TFFPlayer *player = players ? players->GetPlayerForLayer(&Track) : nullptr)
                player->Stop(false);
        });
}
