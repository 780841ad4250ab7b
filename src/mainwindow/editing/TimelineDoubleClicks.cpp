// Double clicks on the timeline, the clip options' timer, and the add-clip command's placing drag:
// the chosen files follow the pointer until a click places them on the storyboard.
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/ApplicationEvents.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/FolderDialogs.h"
#include "src/graphics/VyqLayer.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/AddClipRules.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/LayerContextCommands.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/media/ImportCommands.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/media/TitleEditorHost.h"
#include "src/preview/Players.h"
#include "src/sharedforms/FormDrag.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/timelinecontrol/TimeLineSlides.h"

#include <QFont>
#include <QGuiApplication>

namespace
{

// The drag window's picture: the 98-pixel box 3 pixels in from each side.
constexpr int32_t DragSide = 104;
constexpr int32_t SingleThumb = 94;

// Ctrl+Break ends a placing drag as Esc does.
constexpr uintptr_t VK_CANCEL_KEY = 3;

// Does nothing before the log exists. The text is read as Latin-1.
void Log(const char *Text)
{
    if (AppLog)
        AppLog->LogI(QString::fromLatin1(Text));
}

} // namespace

// Most of these handlers end in TimeLineStarClick, which opens the options after a short wait. The
// layer handlers drop the index because the selection is read from the model.
void TMainForm::WireTimelineDoubleClicks()
{
    // Bound after the layer options part, whose layer double clicks these replace.
    TimeLine->OnDblClickFrame = [this](TObject *Sender, int32_t Index) {
        TimeLineDblClickFrame(Sender, Index);
    };
    TimeLine->OnDblClickLayer = [this](TObject *Sender, int32_t) { TimeLineDblClickLayer(Sender); };
    TimeLine->OnDblClickVideoLayer = [this](TObject *Sender, int32_t) { TimeLineDblClickLayer(Sender); };
    TimeLine->OnDblClickTrack = [this](TObject *Row, int32_t Index) { TimeLineDblClickTrack(Row, Index); };
    TimeLine->OnDblClickHintFrame = [this](TObject *Sender) { TimeLineDblClickHintFrame(Sender); };
    TimeLine->OnStarClick = [this](TObject *, int32_t Index) { TimeLineStarClick(Index); };
}

// The loading timer is found by name, and its Tag of 1 marks a load under way. Without such a
// timer the answer is false.
bool TMainForm::LoadingClip() const
{
    const auto *timer = dynamic_cast<const TTimer *>(FindComponent(QStringLiteral("TimerLoadVideo")));
    return timer != nullptr && timer->Tag() == 1;
}

// Switching the timer off and on starts its interval afresh, so several quick clicks open the
// options once. The index is not needed: the tick works on whatever is selected by then.
void TMainForm::TimeLineStarClick(int32_t)
{
    TimerShowOptions->SetEnabled(false);
    TimerShowOptions->SetEnabled(true);
}

void TMainForm::PopupMenuTimeLineEditClick(TObject *)
{
    TimeLineStarClick(TimeLine->FrameIndex());
}

// Tag guards against a second entry: a tick that comes while the options are still opening finds 1
// and leaves. While a clip is loading the method leaves with the timer still running, so later
// ticks try again until the load is over.
void TMainForm::TimerShowOptionsTimer(TObject *)
{
    if (TimerShowOptions->Tag() == 1 || LoadingClip())
        return;
    TimerShowOptions->SetTag(1);
    TimerShowOptions->SetEnabled(false);
    try {
        // Whatever goes wrong is caught here so that Tag gets back to 0; left at 1 it would block
        // each later opening.
        OpenOptionsOfSelection(*this, true);
    } catch (...) {
        LogSwallowedException("TimerShowOptionsTimer");
    }
    TimerShowOptions->SetTag(0);
}

// The cases are tried in order: a title clip opens its editor, a selected transition only stops
// playback, and the rest brings up the player and the clip's options.
void TMainForm::TimeLineDblClickFrame(TObject *, int32_t FrameIndex)
{
    TFrame *frame = FrameIndex >= 0 ? TimeLineModel()->FrameList()->GetFrame(FrameIndex) : nullptr;
    // The row marks a transition it was double-clicked on as selected; a title clip opens its editor.
    if (frame != nullptr && !frame->SelectEffect() && OpenTitleEditor(*this, FrameIndex))
        return;
    if (frame != nullptr && frame->SelectEffect()) {
        Log("TimeLineDblClickFrame (EffectIndex) Begin");
        if (Preview().Players() && Preview().Players()->Playing())
            ButtonPlayClick(this);
        // The transitions page opens here once it is built.
        Log("TimeLineDblClickFrame (EffectIndex) End");
        return;
    }
    PlayerShow();
    // An index of -1 means no clip was hit; the player is shown but no options open.
    if (FrameIndex != -1) {
        Log("TimeLineDblClickFrame Begin");
        TimeLineStarClick(FrameIndex);
        Log("TimeLineDblClickFrame End");
    }
}

void TMainForm::TimeLineDblClickLayer(TObject *)
{
    TTimeLineModel &m = *TimeLineModel();
    if ((m.IsLayersSelect() <= 0 && m.IsVideoLayersSelect() <= 0) || LoadingClip())
        return;
    // A track can be selected while the canvas has no active layer. The first layer of the first
    // selected track is then activated, so that the options opened below have a layer to work on.
    if (VyqProjectView->GetActiveLayer() == nullptr)
        if (TLayerTrack *track = m.FirstSelectLayer())
            if (TVyqLayer *layer = track->GetVyqLayerFromIndex(0))
                VyqProjectView->View()->SelectLayer(layer, false);
    TimeLineStarClick(-1);
}

void TMainForm::TimeLineDblClickTrack(TObject *Sender, int32_t TrackIndex)
{
    auto *row = dynamic_cast<TTimeLineLayerTracks *>(Sender);
    if (row == nullptr || TrackIndex < 0)
        return;
    TTimeLineBlock &block = *TimeLine->TimeLineBlock();
    // The voice row is recognised by its address; a different sender of this row type is taken as
    // the music row.
    TTrackList *tracks =
        row == block.LayerRecords.get() ? TimeLineModel()->RecordsTrackList() : TimeLineModel()->TrackList();
    TMusicTrack *track = tracks->GetTrack(TrackIndex);
    // Only a track whose volume map is still empty gets a point. Once it has one, a double click
    // just opens the options.
    if (track != nullptr && track->VolumeMapControl() != nullptr && track->VolumeMapControl()->Count() == 0) {
        TEditTransaction edit(History(), hssrtOnlyTracks);
        int32_t index = -1;
        int64_t time = 0;
        // Reads the pointer anew to learn the time under it. The point goes to the track found
        // there, not to the one named by TrackIndex.
        row->GetTrackFromPos(TimeLine->ScreenToClient(Mouse->CursorPos()), index, time);
        TMusicTrack *under = index >= 0 ? tracks->GetTrack(index) : nullptr;
        bool added = false;
        if (under != nullptr && under->VolumeMapControl() != nullptr) {
            const int32_t point = under->VolumeMapControl()->AddDefPoint(time);
            added = true;
            if (TimeLine->OnAddVolumePoint)
                TimeLine->OnAddVolumePoint(tracks, index, point, time);
        }
        // Passes on whether a point was added, so a double click that changed nothing isn't
        // committed as a change.
        edit.Commit(added);
    }
    TimeLineStarClick(-1);
}

void TMainForm::TimeLineDblClickHintFrame(TObject *Sender)
{
    AddVideoAndPhotoClick(int32_t(Sender == TimeLine ? TAddClipSource::Timeline : TAddClipSource::Other));
}

// Returns a null image when a single file has no thumbnail, and StartFilePlacement then shows its
// other picture. In a pile, files without a thumbnail are left out of the drawing, yet the number
// passed on still counts them all.
QImage TMainForm::FilePlacementPicture() const
{
    QImage background(DragSide, DragSide, QImage::Format_ARGB32);
    background.fill(QColor(0xF0, 0xF0, 0xF0));
    const std::vector<TNewFileRec> &files = AddQueue->NewFiles;
    if (files.size() == 1) {
        const std::unique_ptr<TBitmap> thumb = GetShellThumbnail(files[0].FileName, SingleThumb, SingleThumb);
        return thumb ? DrawDragSingle(background, thumb->Image()) : QImage();
    }
    const TDragPilePlan plan = DragPilePlan(int32_t(files.size()));
    std::vector<QImage> thumbs;
    for (int32_t i = plan.First; i <= plan.Last; ++i)
        if (const std::unique_ptr<TBitmap> thumb =
                GetShellThumbnail(files[size_t(i)].FileName, plan.ThumbSize, plan.ThumbSize))
            thumbs.push_back(thumb->Image());
    return DrawDragPile(background, thumbs, int32_t(files.size()), QGuiApplication::font());
}

// Starts the mode in which FilePlacementMessage follows the pointer. The timeline is disabled as
// the last step so that it doesn't answer clicks itself, and it stays so until that method ends
// the drag.
void TMainForm::StartFilePlacement()
{
    FFilePlacementActive = true;
    TTimeLineBlock &block = *TimeLine->TimeLineBlock();
    block.LayerSlides->SetSelect(true);
    const TPoint cursor = Mouse->CursorPos();
    TimeLine->StartMoving(mmFrame, TimeLine->ScreenToClient(cursor));
    Screen->SetCursor(crDefault);
    if (!FPlacingDrag)
        FPlacingDrag = std::make_unique<TFormDrag>(this);
    // The window may be left from an earlier drag; its exit timer is stopped so that a late tick
    // can't interfere with this one.
    FPlacingDrag->TimerExit->SetEnabled(false);
    const QImage picture = FilePlacementPicture();
    FPlacingDrag->SetClientWidth(DragSide);
    FPlacingDrag->SetClientHeight(DragSide);
    FPlacingDrag->Image1->SetVisible(!picture.isNull());
    FPlacingDrag->Image2->SetVisible(picture.isNull());
    FPlacingDrag->Image1->SetPicture(picture);
    FPlacingDrag->SetBounds(cursor.X, cursor.Y, FPlacingDrag->Width(), FPlacingDrag->Height());
    if (!FPlacingDrag->Visible()) {
        // A window that can't be shown is only logged, because the placing works without its
        // picture.
        try {
            FPlacingDrag->Show();
        } catch (...) {
            LogSwallowedException("StartFilePlacement");
        }
    }
    TimeLine->SetEnabled(false);
}

// Takes screen coordinates. The edges count as inside, so a pointer exactly on the border still
// drops on the timeline.
bool TMainForm::PointerOverTimeline(const TPoint &Screen) const
{
    const TPoint p = TimeLine->ScreenToClient(Screen);
    return p.Y >= 0 && p.Y <= TimeLine->Height() && p.X >= 0 && p.X <= TimeLine->BoundsRect().Right;
}

// Mouse moves carry the window and the drop mark along; Esc, Ctrl+Break or a left press ends the
// drag. Other messages are ignored.
void TMainForm::FilePlacementMessage(const TMsg &Msg)
{
    const bool key = Msg.message == WM_KEYDOWN && (Msg.wParam == VK_CANCEL_KEY || Msg.wParam == VK_ESCAPE);
    if (Msg.message == WM_MOUSEMOVE) {
        TimeLine->TimeLineBlock()->LayerSlides->SetSelect(true);
        const TPoint p = Mouse->CursorPos();
        if (FPlacingDrag)
            FPlacingDrag->SetBounds(p.X, p.Y, FPlacingDrag->Width(), FPlacingDrag->Height());
        TimeLine->StartMoving(mmFrame, TimeLine->ScreenToClient(p));
        // Off the timeline the cursor shows that a drop isn't possible. Back over it, the default
        // returns unless the drag cursor is already set.
        if (!PointerOverTimeline(p))
            Screen->SetCursor(crNo);
        else if (Screen->Cursor() != crDrag)
            Screen->SetCursor(crDefault);
        return;
    }
    if (!key && Msg.message != WM_LBUTTONDOWN)
        return;
    FFilePlacementActive = false;
    Screen->SetCursor(crDefault);
    TTimeLineBlock &block = *TimeLine->TimeLineBlock();
    block.LayerSlides->SetSelect(false);
    block.LayerMusic->SetSelect(false);
    block.LayerRecords->SetSelect(false);
    // The drop position is what StopMoving returns, so it is kept here for EndFilePlacement.
    const int32_t drop = TimeLine->StopMoving();
    TimeLine->SetEnabled(true);
    TimeLine->InvalidateComponent(true);
    // The variable is cleared before the window goes.
    std::unique_ptr<TFormDrag> window = std::move(FPlacingDrag);
    window.reset();
    // The key is looked at first, so Esc counts as a key ending wherever the pointer is. Only a
    // click is sorted by its position.
    const TPlacementEnd how = key                                       ? TPlacementEnd::Key
                              : PointerOverTimeline(Mouse->CursorPos()) ? TPlacementEnd::ClickInside
                                                                        : TPlacementEnd::ClickOutside;
    // Comes last, when the timeline is enabled again and the drag window is gone, because handling
    // the files may change the timeline.
    EndFilePlacement(*AddQueue, how, drop);
}
