// The timeline's time cursor moved by the user (a click or a drag on the ruler): the preview seeks
// there and the time label and the position bar follow; a playing preview pauses for the move and
// plays on after the release.
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/media/PreviewPart.h"

void TMainForm::TimeLineMoveChangeTime(TObject *)
{
    Preview().TimeLineMoveChangeTime();
}

void TMainForm::TimeLineMouseUp(TObject *, TMouseButton, TShiftState, int32_t, int32_t)
{
    Preview().TimeLineMouseUp();
}
