// The dialog's export run: the job's input from the chosen options, the project's clips (the slide
// items read from the clips rendered from them) and the start of the first pass.
#include "platform/vcl/SkinControls.h"
#include "src/audio/AudioConverter.h"
#include "src/export/CreateVideoSource.h"
#include "src/export/FormCreateVideo.h"
#include "src/export/FrameQuality.h"
#include "src/export/SaveVideoDriver.h"
#include "src/foundation/ProgramConsts.h"
#include "src/render/ExportJob.h"
#include "src/render/ExportQueries.h"
#include "src/render/FrmMain.h"
#include "src/render/RenderClipList.h"

QString TFormCreateVideo::RunFrameRate(const QString &Text)
{
    QString rate = Text.trimmed();
    rate.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = rate.toDouble(&ok);
    if (ok && value >= 1 && value <= 240)
        return rate;
    return ProjectFrameRateText(TimeLine());
}

void TFormCreateVideo::NextStep(const QStringList &SlideClips)
{
    // A new render form per run: its clip list starts empty.
    RenderForm = std::make_unique<TfrmMain>(nullptr, this);
    TfrmMain &job = *RenderForm;
    GaugePrepareFiles->SetProgress(100);
    if (FrameQuality && FrameQuality->ComboBoxFPS)
        VideoOO.FrameRate = FrameQuality->ComboBoxFPS->Text();
    VideoOO.FrameRate = RunFrameRate(VideoOO.FrameRate);
    TExportInput &input = job.Input;
    input.Options = VideoOO;
    input.Rate = render::FrameRateOf(VideoOO.FrameRate);
    const TPoint size = ExportFrameSize(VideoOO.FrameSize, VideoOO.VideoCodec);
    input.Width = size.X;
    input.Height = size.Y;
    job.SetName(QString());
    job.SetVisible(false);
    input.ClipNames.clear();

    TProjectVideoEditor *editor = Editor();
    TTimeLineModel *timeline = TimeLine();
    input.Kind = TExportKind::Project;
    input.SlideClips = SlideClips;
    input.StillEventsInMainThread = true;
    bool filled = false;
    if (FSource.IsCuttingTool())
        filled = FSource.FillToolRun(job, EndFileName);
    else if (editor != nullptr && timeline != nullptr)
        filled = FillProjectClipList(job, *editor, *timeline, TransitionStyleOfIndex);
    if (!filled) {
        // The user has been told which files are missing.
        PageControlMain->SetActivePage(PageQuality);
        Close();
        return;
    }

    job.TaskCountPrepared = 0;
    job.TaskCountPreparedOld = 0;
    job.FConverterFinished = false;
    job.FConverterFinishedOld = false;
    input.OutputFile = EndFileName;
    job.ImagePreview = ImageDefault;
    job.Images = ItemImages;
    if (FrameQuality && FrameQuality->CheckBoxDeinterlace)
        input.Deinterlace = FrameQuality->CheckBoxDeinterlace->Checked();
    if (!job.Start())
        return; // the job has told its end: the dialog closes there
    // A run started while paused stays paused, and goes on with the next press.
    if (SpeedButtonPause->Tag() == 1)
        PauseRun(true);
}
