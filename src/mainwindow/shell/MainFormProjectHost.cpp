// What the project document asks of the window while it loads and saves.
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Windows.h"
#include "src/audio/ActionsMusic.h"
#include "src/foundation/MessageBox.h"
#include "src/mainwindow/MainForm.h"
#include "src/preview/Refresher.h"
#include "src/project/DlgFileNotFound.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"

void TMainForm::SetCaption(const QString &Value)
{
    TForm::SetCaption(Value);
    // The frameless window shows its caption in its own title bar.
    if (LabelTitle)
        LabelTitle->SetCaption(Value);
}

void TMainForm::ShowMessage(const QString &Text, uint32_t Flags)
{
    ShowMessageBoxStyled(Text, Flags, QString(), nullptr);
}

int32_t TMainForm::FileNotFound(TMissingFileQuery &Query)
{
    switch (ShowFileNotFound(Query.FileName, Query.ProjectFolder, &Query.SearchedFolder)) {
    case mrOk:
        return FileNotFoundFound;
    case mrAbort:
        return FileNotFoundCancel;
    default:
        return FileNotFoundIgnore;
    }
}

TRowsOn TMainForm::RowsOn() const
{
    TRowsOn on = FRowsOn;
    // The sound rows' switches are the music actions' mutes.
    if (FActionsMusic) {
        on.Music = !FActionsMusic->MusicMute();
        on.Records = !FActionsMusic->RecordsMute();
    }
    return on;
}

void TMainForm::SetRowsOn(const TRowsOn &Value)
{
    FRowsOn = Value;
    if (FActionsMusic) {
        FActionsMusic->SetMusicMute(!Value.Music);
        FActionsMusic->SetRecordsMute(!Value.Records);
    }
    ButtonLayersInvalidate(Value.Layers);
    ButtonVideoLayersInvalidate(Value.VideoLayers);
    ButtonsSoundInvalidate();
    if (TimeLine)
        TimeLine->InvalidateComponent(false);
}

void TMainForm::FitScaleToDuration(int64_t Duration)
{
    TimeLine->TimeLineBlock()->SetScaleToDuration(Duration);
}

void TMainForm::ResetTimeLineView()
{
    TimeLine->TimeLineBlock()->SetTimePosition(0);
    TimeLine->InvalidateComponent(false);
}

void TMainForm::WavesPauseExtract()
{
    TimeLine->WavesPauseExtract();
}

void TMainForm::WavesResumeExtract()
{
    TimeLine->WavesResumeExtract();
}

TSlidePictureThread *TMainForm::SlidePictureThread()
{
    // One background path for slide pictures: a load's go through the refresher's thread too.
    return PreviewRefresher.get();
}
