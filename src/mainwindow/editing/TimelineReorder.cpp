// Slides dropped at another place of the storyboard: one undo step, with the linked rows in step.
#include "platform/rtl/Exceptions.h"
#include "src/foundation/AppLog.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/LinkedReorder.h"
#include "src/mainwindow/shell/ProjectRatio.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"

#include <exception>

void TMainForm::TSlideReorderDeleter::operator()(TSlideReorder *P) const
{
    delete P;
}

void TMainForm::WireTimelineReorder()
{
    // The handlers below are set even without a project editor. They expect their calls in the
    // order they are set here, and each one tests FSlideReorder before using it.
    if (Editor)
        FSlideReorder.reset(new TSlideReorder(HistoryManager.get(), *Editor));
    TimeLine->OnBeforeMoveFrames = [this](TObject *Sender, int32_t FrameIndex) {
        TimeLineBeforeMoveFrames(Sender, FrameIndex);
    };
    TimeLine->Model()->OnBeforeMoveFrame = [this](TObject *Sender, int32_t OldIndex, int32_t NewIndex) {
        TimeLineBeforeMoveFrame(Sender, OldIndex, NewIndex);
    };
    TimeLine->OnMoveFrames = [this](TObject *Sender, int32_t FrameIndex, bool MovingComplete) {
        TimeLineMoveFrames(Sender, FrameIndex, MovingComplete);
    };
}

void TMainForm::TimeLineBeforeMoveFrames(TObject *, int32_t)
{
    // The layer rows fit their levels before the drop changes them.
    TTimeLineBlock *B = TimeLine->TimeLineBlock();
    bool Resized = false;
    // The cast gives both pointers one type, which the braced list needs. Either row may be null
    // and is then skipped.
    for (TTimeLineLayerLayers *Row :
         {B->LayerLayers.get(), static_cast<TTimeLineLayerLayers *>(B->LayerVideoLayers.get())}) {
        if (!Row)
            continue;
        const int32_t H = (Row->GetMaxLevel() + 1) * 35;
        if (Row->Height() != H) {
            Row->SetHeight(H);
            Resized = true;
        }
    }
    // The block is laid out once after both rows, and only when a height really changed.
    if (Resized)
        B->Resize();
    // Opens the undo step that the single moves add to and TimeLineMoveFrames ends.
    if (FSlideReorder)
        FSlideReorder->Begin();
    UndoRedoTestEnable();
}

void TMainForm::TimeLineBeforeMoveFrame(TObject *, int32_t OldIndex, int32_t NewIndex)
{
    if (FSlideReorder)
        FSlideReorder->Move(OldIndex, NewIndex);
}

void TMainForm::TimeLineMoveFrames(TObject *, int32_t FrameIndex, bool MovingComplete)
{
    // Runs for an abandoned drop too, so that a step begun is also ended; the flag tells the two
    // cases apart.
    if (FSlideReorder)
        FSlideReorder->End(MovingComplete);
    if (MovingComplete) {
        // The reorder has already ended here, so an exception while refreshing is only logged and
        // the two calls at the end still run.
        try {
            UpdateStatusBar();
            UpdateProgressBar();
            // A ratio of 0 by 0 counts as not chosen yet, and is worked out from the project just
            // as an automatic one is.
            const TPoint R = Editor->Ratio();
            if ((R.X == 0 && R.Y == 0) || Editor->AutoRatio())
                Ratio()->SetAutoRatio();
            // The start is read after the move, and the seek goes one microsecond past it, inside
            // the slide and not on its border with the one before.
            if (const TFrame *Slide = TimeLine->Model()->FrameList()->GetFrame(FrameIndex))
                if (const TVideoItem *Item = Slide->DataPointer())
                    FFPlayersSeekThread(Item->time_offset_us + 1, false, true);
        } catch (const std::exception &) {
            if (AppLog)
                AppLog->LogW(QStringLiteral("TimeLineMoveFrames exception"));
        }
    }
    UndoRedoTestEnable();
    TimeLine->TimeLineBlock()->Resize();
}
