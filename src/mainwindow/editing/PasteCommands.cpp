// Paste of clips, layers and tracks: the edit menu's choice by what the clipboard holds, and the
// row menus' pastes at the point they were opened on.
#include "platform/vcl/Forms.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Windows.h"
#include "src/audio/ActionsMusic.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ImageScrollBar.h"
#include "src/foundation/ProgressForm.h"
#include "src/foundation/StringTable.h"
#include "src/graphics/VyqProjectView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/ClipPaste.h"
#include "src/mainwindow/editing/ClipboardRows.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/media/MediaEngineUtils.h"
#include "src/project/LayerClipboard.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/project/storage/ProjectStream.h"
#include "src/project/storage/SimploXML.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"

#include <algorithm>
#include <memory>

namespace
{

// The window's side of a clip paste: the waiting window with Cancel, title cards drawn by the
// layer document, thumbnails queued.
class TWindowClipPaste : public TClipPasteHost
{
public:
    // The host lives on the stack of the paste command. It owns the waiting window and gathers the
    // new clips' indexes, which the command reads once the paste is over.
    explicit TWindowClipPaste(TMainForm &Form) : FForm(Form) {}
    // The window is created on the first call, so a paste that never reports progress shows none.
    // The result tells the paste whether to go on: false once the user has pressed Cancel.
    bool Progress(int32_t Index, int32_t Count) override
    {
        if (!FProgress) {
            FProgress = std::make_unique<TProgressForm>(&FForm);
            FProgress->SetCaption(CAPTION_WAIT_PROCESSING);
            FProgress->SetSettingsDlg(&FForm, true);
            // Index counts from 0, so five clips run from 0 to 4. The lower bound covers a count
            // of 0.
            FProgress->ProgressBar->SetMax(std::max(Count - 1, 0));
            FProgress->Show();
            FProgress->Repaint();
            FForm.Preview().SetViewTimerEnabled(false);
        }
        FProgress->ProgressBar->SetPosition(Index);
        ProcessSynchronizeQueue();
        return !FProgress->Stop;
    }
    void RenderTitle(TVideoItem &Item, TBitmap32 &Bitmap) override
    {
        QString picture;
        // The call also hands back a string in picture, which is not needed here; the drawing
        // arrives in Bitmap.
        FForm.GetSlideOrTitle(Bitmap, Item.LayersData, Item.VyqTempDir(), picture);
    }
    void ClipPasted(int32_t Index) override { FPasted.push_back(Index); }
    // Null when Progress was never called, so the caller has to check.
    TProgressForm *ProgressWindow() const { return FProgress.get(); }
    const std::vector<int32_t> &Pasted() const { return FPasted; }

private:
    TMainForm &FForm;
    std::unique_ptr<TProgressForm> FProgress;
    std::vector<int32_t> FPasted;
};

// The preview's layer updates held off for the length of a paste, on every way out.
class TUpdatesPaused
{
public:
    explicit TUpdatesPaused(TMainForm &Form) : FForm(Form) { FForm.PrepareVYQUpdate(); }
    ~TUpdatesPaused() { FForm.VYQUpdated(); }
    // A copy would call VYQUpdated a second time for a single PrepareVYQUpdate.
    TUpdatesPaused(const TUpdatesPaused &) = delete;
    TUpdatesPaused &operator=(const TUpdatesPaused &) = delete;

private:
    TMainForm &FForm;
};

QString RootName(TProjectStream &Stream)
{
    return Stream.GetRoot() ? Stream.GetRoot()->Name() : QString();
}

} // namespace

// The clipboard is read as a project stream first. Only when that fails does a focused text memo
// get an ordinary text paste. Otherwise the root element's name picks the kind, and any name other
// than the two known ones is treated as clips.
void TMainForm::MenuItemEditPasteClick(TObject *Sender)
{
    TProjectStream stream;
    if (!stream.LoadFromClipboard()) {
        if (TMemo *memo = TextMemo(); memo && memo->Focused())
            memo->PasteFromClipboard();
        return;
    }
    const QString root = RootName(stream);
    if (root.isEmpty())
        return;
    if (root == QStringLiteral("CutLayer"))
        PasteLayerTracks(stream);
    else if (root == QStringLiteral("CutMusic"))
        PasteSoundTracks(stream, TimeLine->Model()->TrackList());
    else
        PopupMenuTimeLinePasteClick(Sender);
}

// List decides the row, music or recordings. The return value is the number of tracks added, and
// with 0 the timeline stays untouched and the transaction is closed without a record.
int32_t TMainForm::PasteSoundTracks(TProjectStream &Stream, TTrackList *List)
{
    TEditTransaction edit(HistoryManager.get(), hssrtOnlyTracks);
    TClipboardRows rows(*this);
    const int32_t n = PasteMusicTracksFromStream(Stream, rows, List);
    if (n > 0) {
        TimeLine->Resize();
        if (FActionsMusic)
            FActionsMusic->UpdateVolumeMapMaxDuration();
        TimeLine->SetWidth(TimeLine->Width() + 1);
        Editor->SetModified(true);
    }
    edit.Commit(n > 0);
    if (n > 0)
        TimeLine->Invalidate();
    return n;
}

int32_t TMainForm::PasteLayerTracks(TProjectStream &Stream)
{
    // Layers are not pasted onto a timeline without clips.
    if (TimeLine->Model()->FrameList()->Count() == 0)
        return 0;
    TEditTransaction edit(HistoryManager.get(), hssrtOnlyLayers);
    int32_t n = 0;
    {
        // The braces end the pause right after the paste, and a second pause covers the saving
        // below. UpdateVideoLayers therefore runs with no pause of this function in force.
        TUpdatesPaused paused(*this);
        TClipboardRows rows(*this);
        n = PasteLayerTracksFromStream(Stream, VyqProjectView, rows);
    }
    if (n > 0) {
        {
            TUpdatesPaused paused(*this);
            SettingsPanelToText(false);
            SaveTemplate();
        }
        UpdateVideoLayers();
        InitTimeLineLayersPreview(true);
        // A selected layer track is preferred; only without one are the video layer tracks
        // searched for the first selected one. The options panels are refreshed just for a complex
        // track.
        const TTimeLineModel &m = *TimeLine->Model();
        TLayerTrack *track = m.IsLayersSelect() > 0 ? m.FirstSelectLayer() : nullptr;
        if (!track && m.IsVideoLayersSelect() > 0)
            for (int32_t i = 0; i < m.VideoLayersList()->Count() && !track; ++i)
                if (m.VideoLayersList()->GetLayer(i)->Select())
                    track = m.VideoLayersList()->GetLayer(i);
        if (track && track->IsComplex())
            UpdateLayerOptionsPanels();
        Editor->SetModified(true);
    }
    edit.Commit(n > 0);
    if (n > 0)
        TimeLine->Invalidate();
    return n;
}

// Turns the last mouse press on a row into project time. Tracks chooses between sound and layer
// rows; VoiceRow matters only when it is true, VideoRow only when it is false.
int64_t TMainForm::TimeUnderRowPopup(bool VideoRow, bool VoiceRow, bool Tracks) const
{
    TTimeLineBlock &b = *TimeLine->TimeLineBlock();
    TPoint screen{-1, -1};
    if (Tracks)
        screen = (VoiceRow ? b.LayerRecords : b.LayerMusic)->LastMouseDown();
    else
        screen = (VideoRow ? static_cast<TTimeLineLayerLayers &>(*b.LayerVideoLayers) : *b.LayerLayers)
                     .LastMouseDown();
    // The stored press is in screen coordinates and has to become timeline coordinates before the
    // scroll position and scale are applied.
    const TPoint client = TimeLine->ScreenToClient(screen);
    const int32_t scroll = TimeLine->ScrollBar() ? TimeLine->ScrollBar()->Position() : 0;
    return TimeUnderRowX(client.X, TimeLine->Width(), scroll, b.Scale());
}

void TMainForm::MoveCursorToRowPopup(bool VideoRow, bool VoiceRow, bool Tracks)
{
    const int64_t time = TimeUnderRowPopup(VideoRow, VoiceRow, Tracks);
    // Clamped while still 64 bits wide: 3000000000 would not fit the 32-bit position and becomes
    // 2147483647, and a point before the start becomes 0.
    Preview().SetPosition(int32_t(std::clamp<int64_t>(time, 0, INT32_MAX)));
    // Read back from the preview rather than taken from time, so the timeline cursor shows where
    // the preview really went.
    TimeLine->TimeLineBlock()->SetTimePosition(Preview().Position());
}

// The cursor is moved first so that the paste happens at the point where the menu was opened. What
// gets pasted still depends on the clipboard, as with the edit menu's command.
void TMainForm::ItemPasteLayerClick(TObject *Sender)
{
    MoveCursorToRowPopup(false, false, false);
    TimeLine->Invalidate();
    MenuItemEditPasteClick(Sender);
    SetVideoPosition(true, true);
}

void TMainForm::ItemPasteVideoLayerClick(TObject *Sender)
{
    MoveCursorToRowPopup(true, false, false);
    TimeLine->Invalidate();
    MenuItemEditPasteClick(Sender);
    SetVideoPosition(true, true);
}

void TMainForm::ItemPasteAudioClick(TObject *)
{
    TProjectStream stream;
    // Checked before the cursor moves, so a clipboard without sound tracks leaves the position
    // alone.
    if (!stream.LoadFromClipboard() || RootName(stream) != QStringLiteral("CutMusic"))
        return;
    // Any sender other than the recordings row counts as music. The same flag picks the target
    // list and the row whose mouse press gives the time, so the two cannot disagree.
    const bool music = TimeLine->SenderMusicMenu != TimeLine->TimeLineBlock()->LayerRecords.get();
    TTrackList *list = music ? TimeLine->Model()->TrackList() : TimeLine->Model()->RecordsTrackList();
    MoveCursorToRowPopup(false, !music, true);
    PasteSoundTracks(stream, list);
    SetVideoPosition(true, true);
}

void TMainForm::PopupMenuTimeLinePasteClick(TObject *Sender)
{
    StopForClipboardCommand(true);
    // Loads the clipboard itself even when the edit menu's command has just done so, because the
    // command can also be started directly.
    TProjectStream stream;
    if (!stream.LoadFromClipboard() || !stream.GetRoot())
        return;
    const int32_t current = TimeLine->Model()->FrameIndex();
    TWindowClipPaste host(*this);
    // Held by pointer because it opens inside the paused block but has to outlive it: the commit
    // comes after the layer updates have resumed and the selection is set.
    std::unique_ptr<TEditTransaction> edit;
    TClipPaste pasted;
    {
        TUpdatesPaused paused(*this);
        edit = std::make_unique<TEditTransaction>(HistoryManager.get(), thssrtStandard);
        pasted = PasteClipsFromStream(stream, *Editor, current, host);
        if (pasted.Inserted > 0) {
            // The clips beside the pasted ones join new neighbours.
            FitEveryTransition(*Editor);
            InitTimesOffset(*Editor);
            TimeLine->Resize();
            // Previews are queued only now, from the indexes gathered during the paste, once the
            // transitions and time offsets have been brought up to date.
            for (int32_t index : host.Pasted())
                AddPreviewQueueItem(index, true);
            LoadVideo();
            if (FActionsMusic)
                FActionsMusic->UpdateVolumeMapMaxDuration();
            Editor->SetModified(true);
        }
        Editor->UpdateFromTimeLine();
    }
    // Keeps the position that was current before the paste. With none, the last clip is taken,
    // index 4 of 5; an empty list gives -1, which the next test turns away.
    const int32_t select = current >= 0 ? current : TimeLine->Model()->FrameList()->Count() - 1;
    if (pasted.Inserted > 0 && select >= 0) {
        TimeLine->Model()->SelectFrame(select, false, true);
        SelectTimeLineFrame(*this);
    }
    TimeLine->Invalidate();
    UpdateStatusBar();
    if (TProgressForm *progress = host.ProgressWindow())
        progress->Hide();
    // What was pasted stays, as one step.
    edit->Commit(pasted.Inserted > 0);
    // The transaction is gone before the error message and before the layer paste below, which
    // opens one of its own.
    edit.reset();
    if (!pasted.Error.isEmpty())
        ShowMessage(pasted.Error, MB_ICONERROR);
    // Layers are passed to the edit menu's command, which reads the clipboard again and chooses by
    // its root name. Layers pasted that way form a separate undo step.
    if (pasted.Layers) {
        MenuItemEditPasteClick(Sender);
        SetVideoPosition(true, true);
    }
}
