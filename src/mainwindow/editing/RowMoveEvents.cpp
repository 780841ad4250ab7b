// A layer track dragged from an overlay row onto the slide row becomes a clip again.
#include "src/foundation/AppLog.h"
#include "src/foundation/ProgramConsts.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/ClipTiming.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/editing/RowMoves.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/timelinecontrol/TimeLineSlides.h"

#include <algorithm>
#include <exception>

// The dropped layer's file goes through the add-files queue as a new clip, then TakeLayerIntoSlide
// moves the track's settings to that clip and removes the track.
void TMainForm::TimeLineMoveLayerToLayerSlides(TObject *Sender, int64_t TimeUp)
{
    // Its destructor runs on each way out, early returns included, so the undo and redo state is
    // refreshed even when nothing was dropped.
    struct TAtEnd {
        TMainForm &F;
        ~TAtEnd() { F.UndoRedoTestEnable(); }
    } AtEnd{*this};
    // The layer drag's own step ends here: the layer did not move on its row.
    if (FTimelineBrackets)
        FTimelineBrackets->CloseBracket(false);
    TTimeLineModel &m = *TimeLine->Model();
    TTimeLineBlock &B = *TimeLine->TimeLineBlock();
    TAddFilesQueue *Queue = AddFilesQueue();
    // The queue must start empty: files already waiting in it would be added along with this one,
    // and the clip count would no longer rise by exactly one.
    if (!Queue || !Queue->NewFiles.empty() || !FEditingHost)
        return;
    const bool Video = Sender == static_cast<TObject *>(B.LayerVideoLayers.get());
    TTimeLineLayerLayers *Row = Video ? B.LayerVideoLayers.get() : B.LayerLayers.get();
    TlayersList *List = Video ? m.VideoLayersList() : m.LayersList();
    // The drop marker names the target clip; when it gives none, the clip under the release time
    // is used.
    int32_t Index = B.LayerSlides->GetIndexSlideForVisibleIndex(B.LayerSlides->GetIndexSlideForMovingPos());
    if (Index < 0)
        Index = GetFrameIndexToPos(*Editor, TimeUp);
    // With no selected layer, the track under the last mouse hit is taken.
    if (List->LastSelectIndex() < 0 && Row)
        List->SetLastSelectIndex(Row->LastHitTestInfo().LayerIndex);
    TLayerTrack *Track = List->GetLayer(List->LastSelectIndex());
    // A picture track must hold exactly one layer, while a video track may hold more, of which the
    // first supplies the file.
    if (!Track || Track->VyqCount() == 0 || (!Video && Track->VyqCount() != 1))
        return;
    const auto *Layer = dynamic_cast<TVyqLayerPicture *>(Track->GetVyqLayerFromIndex(0));
    if (!Layer || !Layer->Image())
        return;
    try {
        TEditTransaction Edit(History(), thssrtStandard);
        // Counted before the add, since a rise of exactly one is the proof that the file became a
        // clip.
        const int32_t Clips = m.FrameList()->Count();
        Queue->NewFiles.push_back(TNewFileRec{Video ? 0 : 1, 0, Layer->Image()->FileName()});
        Queue->AddNewFiles(true, Index, false);
        Queue->NewFiles.clear();
        Index = std::max(Index, 0);
        // A file the storyboard would not take leaves the layer where it was.
        if (m.FrameList()->Count() != Clips + 1 ||
            !TakeLayerIntoSlide(*Editor, *FEditingHost, *Track, *Layer, Index, Video)) {
            Edit.Commit(false);
            return;
        }
        Editor->UpdateFromTimeLine();
        m.DeselectAll(-1);
        m.SelectFrame(Index, false, true);
        // Offsets are recomputed before the seek below reads the new clip's time_offset_us.
        InitTimesOffset(*Editor);
        UpdateStatusBar();
        UpdateProgressBar();
        TimeLine->TimeLineBlock()->Resize();
        if (const TVideoItem *Item = m.FrameList()->GetFrame(Index)->DataPointer())
            FFPlayersSeekThread(Item->time_offset_us, false, true);
        SaveTemplate();
        Edit.Commit();
    } catch (const std::exception &E) {
        // An exception ends here as a log entry and does not reach the timeline control that
        // raised the event.
        if (AppLog)
            AppLog->LogW(QStringLiteral("TimeLineMoveLayerToLayerSlides: ") + QString::fromUtf8(E.what()));
    }
}
