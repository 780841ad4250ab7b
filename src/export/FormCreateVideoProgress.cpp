// The dialog's running half: the progress page with its gauges, stage pictures and clock, the start
// of the run, pause and resume, the end of the run with the end page and its buttons, and the
// usage report of a saved film.
#include "platform/ffmedia/FFEncoder.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "platform/win/Windows.h"
#include "src/audio/AudioConverter.h"
#include "src/export/CreateVideoSource.h"
#include "src/export/FormCreateVideo.h"
#include "src/export/FormParts.h"
#include "src/export/FrameQuality.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/FolderDialogs.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/foundation/TimeTexts.h"
#include "src/media/EncoderOld.h"
#include "src/project/layers/EditorUtils.h"
#include "src/render/ExportJob.h"
#include "src/render/FrmMain.h"
#include "src/render/Video.h"
#include "src/timeline/TimeLineModel.h"
#include "src/tracking/TrackingAPI.h"

#include <QFileInfo>
#include <QImage>
#include <exception>

using namespace exportforms;

namespace
{

// The stage pictures: a ring while a stage runs, a filled disc once it is done.
QImage StagePicture(bool Done)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the ones outside the shape must be cleared first.
    image.fill(Qt::transparent);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // The centre of a 16 pixel square lies between pixels 7 and 8, hence 7.5, which keeps
            // the shape symmetric.
            const double dx = x - 7.5, dy = y - 7.5;
            const double r2 = dx * dx + dy * dy;
            // Squared radii: 36 is the outer edge (radius 6) and 16 the hole (radius 4). Pixel
            // (7,7) gives 0.5 and is painted only when done; pixel (12,7) gives 20.5 and is
            // painted in both pictures.
            if (r2 <= 36.0 && (Done || r2 >= 16.0))
                image.setPixel(x, y, Done ? 0xFF2EA043 : 0xFF3070D0);
        }
    return image;
}

// For handlers that must carry on after an exception: the text goes to the log if there is one,
// and nothing is rethrown.
void LogSwallowed(const char *Routine, const std::exception &E)
{
    if (AppLog)
        AppLog->LogE(QLatin1String(Routine) + QStringLiteral(": ") + QString::fromUtf8(E.what()));
}

} // namespace

// Builds the controls and wires the gauges; StartConvert later fits the stage panel to the rows in
// use. This must run before anything touches the gauges or stage pictures, since their pointers
// are filled here.
void TFormCreateVideo::CreateProgressPage()
{
    PanelPreviewCreate = MakePanel(this, PageProgress, "PanelPreviewCreate", alNone, 0);
    PanelPreviewCreate->SetBounds(0, 0, 640, 480);
    sPanel3 = MakePanel(this, PanelPreviewCreate, "sPanel3", alTop, 300);
    sPanel3->SetColor(clBlack);
    ImageDefault = Make<TImage32>(this, sPanel3, "ImageDefault");
    ImageDefault->SetAlign(alClient);
    ImageDefault->SetScaleMode(smOptimalScaled);
    ImageDefault->SetBitmapAlign(baCenter);
    ImageDefault->SetColor(clBlack);
    sPanel4 = MakePanel(this, PanelPreviewCreate, "sPanel4", alTop, 140);
    // The members are references to the dialog's own pointer fields, so assigning through a row in
    // the loop below fills those fields, even though the table itself is const.
    struct TRow {
        TsPanel *&Panel;
        TImage *&Icon;
        TsLabel *&Label;
        TsGauge *&Gauge;
        const char *Names[4];
        const char16_t *Caption;
    };
    const TRow rows[] = {
        {PanelLoadFiles,
         ImagePrepare,
         LabelPreparingFiles,
         GaugePrepareFiles,
         {"PanelLoadFiles", "ImagePrepare", "LabelPreparingFiles", "GaugePrepareFiles"},
         u"Подготовка файлов"},
        {PanelAudioCreate,
         ImageAudio,
         LabelCreateAudioTrack,
         GaugeAudio,
         {"PanelAudioCreate", "ImageAudio", "LabelCreateAudioTrack", "GaugeAudio"},
         u"Создание аудиодорожки"},
        {PanelVideoCreate,
         ImageVideo,
         LabelCreateVideoTrack,
         GaugeVideo,
         {"PanelVideoCreate", "ImageVideo", "LabelCreateVideoTrack", "GaugeVideo"},
         u"Создание видеодорожки"},
        {PanelLoadSite,
         ImageWeb,
         LabelProgressDownload,
         GaugeProgressWeb,
         {"PanelLoadSite", "ImageWeb", "LabelProgressDownload", "GaugeProgressWeb"},
         u"Прогресс загрузки на сайт"},
    };
    int32_t top = 0;
    for (const TRow &row : rows) {
        row.Panel = MakePanel(this, sPanel4, row.Names[0], alTop, 30);
        // Tops of 0, 31, 62 and 93 keep the docked rows in the order of the table.
        row.Panel->SetTop(top);
        top += 31;
        row.Icon = Make<TImage>(this, row.Panel, row.Names[1]);
        row.Icon->SetBounds(4, 7, 16, 16);
        row.Icon->SetCenter(true);
        row.Label = Make<TsLabel>(this, row.Panel, row.Names[2]);
        row.Label->SetCaption(QString::fromUtf16(row.Caption));
        row.Label->SetBounds(28, 7, 220, 18);
        row.Gauge = Make<TsGauge>(this, row.Panel, row.Names[3]);
        row.Gauge->SetBounds(260, 5, 360, 20);
        row.Gauge->SetSuffix(QStringLiteral("%"));
    }
    // Hidden until StartConvert finds the upload box checked.
    PanelLoadSite->SetVisible(false);
    // The three export gauges share one handler, which looks at all of them whichever has changed.
    // The upload gauge is not part of this chain.
    for (TsGauge *gauge : {GaugePrepareFiles, GaugeAudio, GaugeVideo})
        gauge->OnChange = [this](TObject *Sender) { UpdateProgress(Sender); };
    PanelTime = MakePanel(this, PanelPreviewCreate, "PanelTime", alBottom, 24);
    LabelTotalTime = Make<TsLabel>(this, PanelTime, "LabelTotalTime");
    LabelTotalTime->SetCaption(QString::fromUtf16(u"Время конвертации: 00:00:00"));
    LabelTotalTime->SetBounds(4, 4, 300, 18);
    LabelFinishTime = Make<TsLabel>(this, PanelTime, "LabelFinishTime");
    LabelFinishTime->SetCaption(QString::fromUtf16(u"Осталось: 00:00:00"));
    LabelFinishTime->SetBounds(330, 4, 300, 18);
    LabelFinishTime->SetAlignment(taRightJustify);
}

// Fills the button fields through a table of references, as the progress page does. EndConvert
// later decides which of the buttons are shown.
void TFormCreateVideo::CreateEndPage()
{
    PanelFinishConvert = MakePanel(this, PageEndConvert, "PanelFinishConvert", alNone, 0);
    PanelFinishConvert->SetBounds(0, 0, 640, 480);
    sPanel10 = MakePanel(this, PanelFinishConvert, "sPanel10", alClient, 0);
    struct TButton {
        TsSpeedButton *&Button;
        const char *Name;
        const char16_t *Caption;
        void (TFormCreateVideo::*Handler)(TObject *);
    };
    const TButton buttons[] = {
        {ButtonOpenFile, "ButtonOpenFile", u"  Открыть сохраненный видеофайл",
         &TFormCreateVideo::ButtonOpenFileClick},
        {ButtonOpenFolderFile, "ButtonOpenFolderFile", u"  Открыть папку с видеофайлом",
         &TFormCreateVideo::ButtonOpenFolderFileClick},
        {ButtonOpenFilePlayer, "ButtonOpenFilePlayer", u"  Открыть во встроенном плеере",
         &TFormCreateVideo::ButtonOpenFilePlayerClick},
    };
    int32_t top = 0;
    for (const TButton &b : buttons) {
        b.Button = Make<TsSpeedButton>(this, sPanel10, b.Name);
        b.Button->SetCaption(QString::fromUtf16(b.Caption));
        b.Button->SetAlignWithMargins(true);
        b.Button->Margins().SetBounds(100, 10, 100, 0);
        b.Button->SetBounds(100, top, 440, 50);
        b.Button->SetAlign(alTop);
        // Copied out of the row because the click handler outlives the local table; capturing the
        // row by reference would leave it dangling.
        const auto handler = b.Handler;
        b.Button->OnClick = [this, handler](TObject *Sender) { (this->*handler)(Sender); };
        top += 60;
    }
}

TFormCreateVideo::TStageIcon TFormCreateVideo::StageIcon(const TImage *Image)
{
    // The stage is kept in the image's Tag, so no separate field has to follow the picture.
    return TStageIcon(Image->Tag());
}

void TFormCreateVideo::SetStageIcon(TImage *Image, TStageIcon Icon)
{
    // Tag and picture change together here; setting one elsewhere would make UpdateProgress act on
    // a stage that is not shown.
    Image->SetTag(Icon);
    Image->SetPicture(Icon == siNone ? QImage() : StagePicture(Icon == siDone));
}

bool TFormCreateVideo::Running() const
{
    // A render form that still exists but has ended does not count, nor does a clip maker that is
    // no longer working. With neither object the answer is false.
    return (RenderForm && !RenderForm->Ended()) || (PicToVideo && PicToVideo->Working());
}

// Lays out the progress page, prepares the items and then either renders the slide clips first or
// goes straight to NextStep. Called from UpdateNavigation, which makes sure that no run exists
// yet.
void TFormCreateVideo::StartConvert()
{
    PanelLoadSite->SetVisible(FrameQuality && FrameQuality->CheckBoxPostWeb->Checked());
    TsPanel *lastRow = PanelLoadSite->Visible() ? PanelLoadSite : PanelVideoCreate;
    // Docking has to be off first, or the alignment would override the bounds set below.
    sPanel4->SetAlign(alNone);
    // Ends just under the last visible row: Top 62, height 30 and a bottom margin of 3 give 62 +
    // 30 + 3 + 4 = 99.
    sPanel4->SetHeight(lastRow->Top() + lastRow->Height() + lastRow->Margins().Bottom() + 4);
    sPanel4->SetLeft(sPanel3->Left());
    sPanel4->SetWidth(sPanel3->Width());
    // With the preview ending at 300, the time panel at 456 and a height of 99, the top becomes
    // 300 + (156 - 99) / 2 = 328 in whole numbers.
    const int32_t below = sPanel3->Top() + sPanel3->Height();
    // Centred between the preview and the time labels at the bottom of the same panel.
    sPanel4->SetTop(below + (PanelTime->Top() - below - sPanel4->Height()) / 2);
    PanelPreviewCreate->Repaint();

    // The layer pictures of the items come first: an export without them would lack them.
    QString error;
    if (!FSource.PrepareRun(VideoOO, ItemImages, error)) {
        // Set before the message and the exit, so that UpdateNavigation starts nothing new and
        // EndConvert returns at once.
        FEnded = true;
        ShowMessageBoxStyled(error, MB_ICONERROR, QString(), nullptr);
        SpeedButtonExitClick(SpeedButtonExit);
        return;
    }
    // The slide clips take the run's rate: an open one is the project's.
    VideoOO.FrameRate = RunFrameRate(VideoOO.FrameRate);
    // Size and codecs are kept for the usage report sent at the end of the run.
    fFrameSizeResult = VideoOO.FrameSize;
    fVCodec = VideoOO.VideoCodec;
    fACodec = VideoOO.AudioCodec;
    // Taken after PrepareRun, so the time spent on the layer pictures is not in the reported
    // duration.
    fTimeConvStart = GetTickCount();

    PicToVideo = FSource.SlideClipMaker(ItemImages, VideoOO);
    // No maker means there are no slide clips to render, so the export starts at once with an
    // empty list.
    if (!PicToVideo) {
        NextStep(QStringList());
        return;
    }
    TSlideClipMaker::TEvents events;
    events.Progress = [this](int32_t Percent) { GaugePrepareFiles->SetProgress(Percent); };
    // An end reported while the stop question is up waits for its answer.
    events.Done = [this](const QStringList &Clips) { AfterStopQuestion([this, Clips] { NextStep(Clips); }); };
    // The failure only arms a timer. The message and the closing of the dialog then happen in the
    // timer's own tick, not inside the clip maker's callback.
    events.Failed = [this](const QString &Why) {
        AfterStopQuestion([this, Why] {
            if (AppLog)
                AppLog->LogE(QStringLiteral("TFormCreateVideo.PictureToVideo: ") + Why);
            PictureConvertError = true;
            TimerStopConvertException->SetEnabled(true);
        });
    };
    PicToVideo->Start(std::move(events));
}

// Runs the call now, or queues it in order of arrival while the stop question is open. A queued
// call may run long after its event, so the callers capture the clip list and error text by value.
void TFormCreateVideo::AfterStopQuestion(std::function<void()> Call)
{
    if (FStopAsked)
        FAfterStopQuestion.push_back(std::move(Call));
    else
        Call();
}

void TFormCreateVideo::TimerStopConvertExceptionTimer(TObject *)
{
    // One tick is enough: the message box below keeps handling messages, and a running timer could
    // open a second one.
    TimerStopConvertException->SetEnabled(false);
    // A failed pause must not keep the user from the message or the dialog from closing, so the
    // exception stays in this block.
    try {
        if (PicToVideo && PicToVideo->Working())
            PicToVideo->Pause();
    } catch (const std::exception &E) {
        LogSwallowed("TFormCreateVideo.TimerStopConvertException", E);
    }
    // One enabled GPU option is enough to choose the message about hardware encoding.
    const bool gpu = ProgramOptions.GPU_Nvidia || ProgramOptions.GPU_Amd || ProgramOptions.GPU_Intel;
    ShowMessageBoxStyled(gpu ? MSG_CONV_WAS_GPU_EXCEPTION : MSG_CONV_WAS_EXCEPTION, MB_ICONINFORMATION,
                         QString(), nullptr);
    Close();
}

void TFormCreateVideo::TimerCloseTimer(TObject *)
{
    // One tick: a second would press Exit again while its question is open.
    TimerClose->SetEnabled(false);
    // A modal result of mrNo closes directly; any other goes through the Exit button's handler.
    if (ModalResult() == mrNo)
        Close();
    else
        SpeedButtonExitClick(SpeedButtonExit);
}

void TFormCreateVideo::TimerVideoTimer(TObject *)
{
    try {
        const uint32_t now = GetTickCount();
        const bool prepare = PanelLoadFiles->Visible();
        // The preparation gauge counts only while its row is visible. With 100 prepared, 100 audio
        // and 40 video the clock gets 240.
        const int32_t progress =
            GaugeVideo->Progress() + GaugeAudio->Progress() + (prepare ? GaugePrepareFiles->Progress() : 0);
        Clock.Tick(now, progress, prepare);
        LabelTotalTime->SetCaption(CAPTION_TOTAL_TIME + QLatin1Char(' ') +
                                   SecToTimeStr(Clock.CountTime, true));
        // The estimate rests on the video gauge alone. Milliseconds are rounded up to whole
        // seconds, so 1 shows as 1 second and 1500 as 2, and zero appears only when nothing is
        // left. Without an estimate the label shows dots.
        const std::optional<int64_t> left =
            ExportTimeLeft(Remaining, now, GaugeVideo->Progress(), GaugeVideo->MaxValue());
        LabelFinishTime->SetCaption(
            CAPTION_FINISH_TIME + QLatin1Char(' ') +
            (left ? SecToTimeStr((*left + 999) / 1000, true) : QStringLiteral("...")));
    } catch (const std::exception &E) {
        LogSwallowed("TFormCreateVideo.TimerVideoTimer", E);
    }
}

// Derives the stage pictures from the three gauges on each change. A picture moves on only from
// siNone, so repeated calls in the same stage change nothing.
void TFormCreateVideo::UpdateProgress(TObject *)
{
    // Gauge changes before the dialog is shown must not mark a stage as running.
    if (!FShown)
        return;
    auto atMax = [](const TsGauge *Gauge) { return Gauge->Progress() == Gauge->MaxValue(); };
    // Until preparation is full, the audio and video stages are not looked at.
    if (!atMax(GaugePrepareFiles)) {
        if (StageIcon(ImagePrepare) == siNone)
            SetStageIcon(ImagePrepare, siRunning);
        return;
    }
    if (!atMax(GaugeAudio) && StageIcon(ImageAudio) == siNone) {
        SetStageIcon(ImagePrepare, siDone);
        SetStageIcon(ImageAudio, siRunning);
    }
    if (atMax(GaugeVideo)) {
        SetStageIcon(ImageVideo, siDone);
    } else {
        // Video progress implies that the audio stage is over, so its gauge is filled even if its
        // last step was never reported. Should that change call back here, the inner pass sets the
        // pictures and the outer one finds them already set.
        if (GaugeVideo->Progress() > 0 && !atMax(GaugeAudio))
            GaugeAudio->SetProgress(GaugeAudio->MaxValue());
        if (StageIcon(ImageVideo) == siNone && GaugeVideo->Progress() > 0) {
            SetStageIcon(ImageAudio, siDone);
            SetStageIcon(ImageVideo, siRunning);
        }
    }
}

// Holds whichever part of the run is active and remembers how to release it. Only what this call
// paused gets a resume entry, so a part that was already held is left alone.
void TFormCreateVideo::PauseRun(bool Pause)
{
    if (!Pause) {
        // What the first press paused, in the order it was paused.
        for (const auto &resume : FResumes)
            resume();
        FResumes.clear();
        return;
    }
    // Entries of an earlier hold are dropped. NextStep relies on this when it pauses a new render
    // form after the clip maker's part is over.
    FResumes.clear();
    if (RenderForm) {
        // The job's own hold: its passes, its last steps and its messages all wait.
        if (!RenderForm->Paused()) {
            RenderForm->Pause();
            // The render form is looked up again at resume time, since it may be gone by then.
            FResumes.push_back([this] {
                if (RenderForm)
                    RenderForm->Resume();
            });
        }
    } else if (PicToVideo && PicToVideo->Working() && !PicToVideo->Paused()) {
        // The stored call uses this raw pointer, so PicToVideo must keep the same maker until
        // FResumes is run or cleared.
        TSlideClipMaker *maker = PicToVideo.get();
        maker->Pause();
        FResumes.push_back([maker] { maker->Resume(); });
    }
}

void TFormCreateVideo::SpeedButtonPauseClick(TObject *)
{
    // Tag 0 means running and 1 means paused. NextStep reads the same tag, so a pause pressed
    // during the slide clips carries over to the render.
    if (SpeedButtonPause->Tag() == 0) {
        ShowPauseState(true);
        PauseRun(true);
        // With the timer off, neither the clock nor the estimate of the time left is updated
        // during a pause.
        TimerVideo->SetEnabled(false);
        SpeedButtonPause->SetTag(1);
    } else {
        TimerVideo->SetEnabled(true);
        ShowPauseState(false);
        PauseRun(false);
        SpeedButtonPause->SetTag(0);
    }
}

bool TFormCreateVideo::CreateVideoEndConvert(TObject *Sender)
{
    // The result is true even if EndConvert found the run already ended.
    EndConvert(Sender);
    return true;
}

void TFormCreateVideo::ExportError(const QString &Text)
{
    // Only stored here; EndConvert shows it if the render form has no failure text of its own. A
    // later error replaces an earlier one.
    FJobError = Text;
}

void TFormCreateVideo::ExportFinished(const QString &, bool Success)
{
    // A job that fails before its finish step ends here; a finished one came through its end event.
    if (!Success)
        EndConvert(this);
}

// The single end of a run, reached both from the job's end event and from a failed ExportFinished.
// It sorts failure from success, then shows the end page or leaves through Exit.
void TFormCreateVideo::EndConvert(TObject *)
{
    // Both notices can arrive for one run; the flag keeps the second from repeating the messages
    // or the usage report.
    if (FEnded)
        return;
    FEnded = true;
    try {
        if (SpeedButtonMinimize->Tag() == 1) {
            TimerFocus->SetTag(1);
            // The focus handler is run directly, with its tag set first, instead of waiting for
            // the next tick.
            TimerFocusTimer(TimerFocus);
            SpeedButtonMinimize->SetTag(0);
        }
        SpeedButtonMinimize->SetVisible(false);
        SpeedButtonPause->SetVisible(false);
        TimerVideo->SetEnabled(false);
        // The render's error first: a failed export gets no end page and counts as nothing saved.
        const bool failed = !RenderForm || !RenderForm->Failure().isEmpty() || !FJobError.isEmpty() ||
                            RenderForm->Stage() == TExportStage::Failed ||
                            RenderForm->Stage() == TExportStage::Stopped;
        if (failed) {
            const QString why =
                RenderForm && !RenderForm->Failure().isEmpty() ? RenderForm->Failure() : FJobError;
            // Silent if the job has already told the user or if there is no text to show.
            if (!FJobToldUser && !why.isEmpty())
                ShowMessageBoxStyled(why, MB_ICONERROR, QString(), nullptr);
            SpeedButtonExitClick(SpeedButtonExit);
            TimerFocus->SetTag(0);
            return;
        }
        const bool cutting = FSource.IsCuttingTool();
        ButtonOpenFile->SetVisible(!cutting);
        ButtonOpenFilePlayer->SetVisible(!cutting);
        if (cutting) {
            // Undocked first, or the new top would not hold. As the only button left it is
            // centred: a panel 480 high and a button 50 high give 215.
            ButtonOpenFolderFile->SetAlign(alNone);
            ButtonOpenFolderFile->SetTop((sPanel10->Height() - ButtonOpenFolderFile->Height()) / 2);
            ButtonOpenFolderFile->SetCaption(CAPTION_BTN_OPENFLDRFILE);
        } else {
            ButtonOpenFolderFile->SetAlign(alTop);
        }
        // A successful run ends with a full gauge even if the last progress report fell short of
        // the maximum.
        GaugeVideo->SetProgress(GaugeVideo->MaxValue());
        SetStageIcon(ImageVideo, siDone);
        PageControlMain->SetActivePage(PageEndConvert);
        FSource.ExportSaved();
        TrackingSendCreateVideo();
        UpdateNavigation();
        // Must follow UpdateNavigation, which can make Back visible again.
        SpeedButtonBack->SetVisible(false);
        if (RenderForm)
            RenderForm->Hide();
        // Comes last because it waits for the user; the end page is already in place behind it.
        ShowMessageBoxStyled(MSG_END_CONVERT, MB_ICONINFORMATION, Caption(), nullptr);
    } catch (const std::exception &E) {
        LogSwallowed("TFormCreateVideo.EndConvert", E);
    }
    TimerFocus->SetTag(0);
}

// Sends two events for a saved film, and none for the cutting tool or when there is no tracking
// object.
void TFormCreateVideo::TrackingSendCreateVideo()
{
    if (FSource.IsCuttingTool() || TrackingAPI == nullptr)
        return;
    // Both durations are cut to whole seconds: 90500000 becomes 90 here, and 90500 ticks become 90
    // below. The elapsed time is plain clock time, so pauses are included.
    const int64_t duration = FSource.FinalDuration() / 1000000;
    const int64_t elapsed = int64_t(double(GetTickCount() - fTimeConvStart) / 1000.0);
    TTimeLineModel *timeline = TimeLine();
    // Without a timeline the count is 0, which falls into the lowest group.
    const int32_t slides = timeline != nullptr ? timeline->FrameList()->Count() : 0;
    // Each limit is the first count of the next group: 4 is still in the lowest, 5 and 10 share
    // the second, 50 is in the fourth and 51 in the last.
    const QString count = slides < 5    ? QStringLiteral("Менее 5")
                          : slides < 11 ? QStringLiteral("5-10")
                          : slides < 21 ? QStringLiteral("11-20")
                          : slides < 51 ? QStringLiteral("21-50")
                                        : QStringLiteral("Более 50");
    const QString &convBtn = FSource.ConvBtn();
    TrackingAPI->SendEvent(QStringLiteral("SaveVideo"), DurationBucketText(duration), convBtn, count);
    TrackingAPI->SendEvent(QStringLiteral("CreateVideo"), convBtn, fVCodec, fACodec, fFrameSizeResult,
                           DurationBucketText(duration), DurationBucketText(elapsed));
}

void TFormCreateVideo::ButtonOpenFileClick(TObject *)
{
    // Checked at each click, since the file can be moved or deleted while the end page is open.
    if (QFileInfo(EndFileName).isFile())
        ShellOpen(EndFileName);
    else
        ShowMessageBoxStyled(MSG_FILE_NOT_FOUND, MB_ICONINFORMATION, QString(), nullptr);
}

void TFormCreateVideo::ButtonOpenFolderFileClick(TObject *)
{
    // A cut can produce several files, and the first one is selected in its folder. With an empty
    // list the check falls through to EndFileName.
    if (FSource.IsCuttingTool() && RenderForm && !RenderForm->VideoList.empty())
        ShowInExplorer(RenderForm->VideoList.front()->CutFileName);
    else if (QFileInfo(EndFileName).isFile())
        ShowInExplorer(EndFileName);
    else
        ShowMessageBoxStyled(MSG_FILE_NOT_FOUND, MB_ICONINFORMATION, QString(), nullptr);
}

void TFormCreateVideo::ButtonOpenFilePlayerClick(TObject *)
{
    // Needs the file to exist, like the other two buttons, but plays it through the source object
    // with this dialog passed along.
    if (QFileInfo(EndFileName).isFile())
        FSource.PlayVideoFile(EndFileName, this);
    else
        ShowMessageBoxStyled(MSG_FILE_NOT_FOUND, MB_ICONINFORMATION, QString(), nullptr);
}
