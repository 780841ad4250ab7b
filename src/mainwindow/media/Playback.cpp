// Playing the preview: play and pause, the player controls and the position label.
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/TimeTexts.h"
#include "src/mainwindow/MainForm.h"
#include "src/preview/Players.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/Frame.h"
#include "src/timeline/control/TimeLineEx.h"

void TMainForm::ButtonPlayClick(TObject *)
{
    if (FFPlayers->Playing())
        PlaybackStop();
    else
        PlaybackStart();
}

void TMainForm::PlaybackStart()
{
    if (TimeLine->Model()->FrameList()->Count() == 0) {
        ButtonPlay->SetDown(false);
        return;
    }
    if (ProgressBar->Position() >= ProgressBar->Max())
        FFPlayers->Seek(0, true, true);
    FFPlayers->Resume();
    ButtonPlay->SetDown(true);
    TimerView->SetEnabled(true);
    TimerPosition->SetEnabled(true);
}

void TMainForm::PlaybackStop()
{
    FFPlayers->Pause();
    ButtonPlay->SetDown(false);
}

void TMainForm::EnablePlayerConrtols(bool Value)
{
    const bool on = Value && TimeLine->Model()->FrameList()->Count() > 0;
    for (TControl *c : {static_cast<TControl *>(ButtonPlay), static_cast<TControl *>(ButtonBackStep),
                        static_cast<TControl *>(ButtonNextStep), static_cast<TControl *>(ProgressBar)})
        c->SetEnabled(on);
}

void TMainForm::UpdatePlayerControls()
{
    EnablePlayerConrtols(true);
    ButtonPlay->SetDown(FFPlayers && FFPlayers->Playing());
}

void TMainForm::OutVideoPosition(int64_t Position)
{
    const int64_t total = Editor ? Editor->ProjectDuration() : 0;
    LabelTime->SetCaption(MsToTimeStrEx(Position, false, true, true) + QStringLiteral(" / ") +
                          MsToTimeStrEx(total, false, true, true));
}

void TMainForm::AfterProjectLoaded()
{
    TTimeLineModel *model = TimeLine->Model();
    if (model->FrameList()->Count() > 0) {
        model->SelectFrame(0, false, true);
        FFPlayers->Seek(0, false, true);
        TimerView->SetEnabled(true);
    }
    TimeLine->InvalidateComponent(false);
}
