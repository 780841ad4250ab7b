// The timeline's time cursor moved by the user (a click or a drag on the ruler): the preview seeks
// there and the time label and the position bar follow; a playing preview pauses for the move and
// plays on after the release.
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"

void TMainForm::TimeLineMoveChangeTime(TObject *)
{
    Preview().TimeLineMoveChangeTime();
}

void TMainForm::TimeLineMouseUp(TObject *, TMouseButton, TShiftState, int32_t, int32_t)
{
    struct TReleased {
        bool &Down;
        ~TReleased() { Down = false; }
    } released{FTimeLineMouseDown};
    // A still picture's stretch allowance ends with the press.
    TTimeLineModel &m = *TimeLine->Model();
    if (TFrame *Slide = m.FrameList()->GetFrame(m.FrameIndex()))
        if (const TVideoItem *Item = Slide->DataPointer(); Item && Item->TypeItem != 1) {
            Slide->SetMinDuration(0);
            Slide->SetCutLeft(0);
        }
    if (FBgnChangeFrame)
        Preview().SetPositionUpdatePending(true);
    FBgnChangeFrame = false;
    Preview().TimeLineMouseUp();
}
