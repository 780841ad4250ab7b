// What the project document asks of the window while it loads and saves.
#include "platform/win/Windows.h"
#include "src/foundation/MessageBox.h"
#include "src/mainwindow/MainForm.h"
#include "src/preview/Refresher.h"
#include "src/project/DlgFileNotFound.h"
#include "src/timeline/control/TimeLineBlock.h"
#include "src/timeline/control/TimeLineEx.h"

void TMainForm::SetCaption(const QString &Value)
{
    TForm::SetCaption(Value);
}

void TMainForm::ShowMessage(const QString &Text, uint32_t Flags)
{
    ShowMessageBoxStyled(Text, Flags, QString(), nullptr);
}

int32_t TMainForm::FileNotFound(QString &FileName)
{
    switch (ShowFileNotFound(FileName)) {
    case mrOk:
        return FileNotFoundFound;
    case mrAbort:
        return FileNotFoundCancel;
    default:
        return FileNotFoundIgnore;
    }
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
