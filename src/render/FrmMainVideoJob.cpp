// The video pass of a project export: the output encoder's set-up and start, and its end (finish,
// hardware encoder retry, failure).
#include "platform/ffmedia/FFAdapters.h"
#include "platform/ffmedia/FFEncoder.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Thread.h"
#include "platform/win/Windows.h"
#include "src/audio/AudioConverter.h"
#include "src/audio/BassPlaylistsConverter.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SystemRoutines.h"
#include "src/graphics/VyqView.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/render/ExportJob.h"
#include "src/render/FrmMainShared.h"
#include "src/render/LateSound.h"
#include "src/render/RenderHost.h"
#include "src/render/Video.h"
#include "src/render/VideoPassRules.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/tracking/TrackingAPI.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <cmath>

namespace
{

// How long a stop waits for a worker that is serving the main thread's calls.
constexpr auto StopServeLimit = std::chrono::seconds(10);
// Output frames composed ahead of the encoder: each holds a frame-sized picture. The encoder gives
// its canvas back once converted, before it encodes, so one lets composing overlap the encoding
// as well as two did.
constexpr int32_t ComposeAheadFrames = 1;

render::TGpuChoice GpuChoiceOf(const TExportJob &Form)
{
    render::TGpuChoice choice;
    choice.Nvidia = ProgramOptions.GPU_Nvidia;
    choice.Amd = ProgramOptions.GPU_Amd;
    choice.Intel = ProgramOptions.GPU_Intel;
    choice.NvidiaErrors = Form.GPU_Nvidia_Error_Count;
    choice.AmdErrors = Form.GPU_Amd_Error_Count;
    choice.IntelErrors = Form.GPU_Intel_Error_Count;
    choice.Off = Form.FGPUConvOff;
    return choice;
}

// Stops an encoder from the main thread; its workers may wait in a synchronous call, so the main
// thread goes on serving those until they have ended.
void StopServing(TFFEncoder &Encoder)
{
    Encoder.Stop(false);
    const auto limit = std::chrono::steady_clock::now() + StopServeLimit;
    while (Encoder.Working() && std::chrono::steady_clock::now() < limit)
        CheckSynchronize(5);
    Encoder.Stop(true);
}

// The preset file in the program's "LibAV2" folder when it is there, else the preset as written
// when that exists, else none.
QString PresetFile(const QString &Preset)
{
    if (Preset.isEmpty())
        return Preset;
    const QString beside =
        QCoreApplication::applicationDirPath() + QStringLiteral("/LibAV2/") + QFileInfo(Preset).fileName();
    if (QFileInfo::exists(beside))
        return beside;
    return QFileInfo::exists(Preset) ? Preset : QString();
}

using frmmain::IsHardwareCodec;

QString VideoJobLang(const char *Key, const char *Default)
{
    return ReadLangString(QStringLiteral("VERSION935"), QLatin1String(Key), QString::fromUtf8(Default));
}

} // namespace

void TExportJob::VideoSetupFailed(const QString &Why)
{
    LogMemo(Why);
    if (AppLog != nullptr)
        AppLog->LogE(QStringLiteral("TfrmMain.StartVideoCreate: ") + Why);
    MSG_Convert_Exception = Why;
    ButtonStopClick(nullptr);
    FExportSink.MessageBox(Why, MB_ICONERROR, QString());
    TellEnd(EndFileName, false, -1);
}

void TExportJob::StartVideoCreate()
{
    EnterStage(TExportStage::Video);
    // The work beside the sound (the storyboard's pictures, made on threads of their own) ends
    // with the stage's start: what it freed is not kept under the encoder's memory.
    FReleaseFreedMemory.Now();
    try {
        LogMemo(QStringLiteral("Собираем видео."));
        if (FExportSink.CreateVideoOpen()) {
            FExportSink.SetGauge(egDialogPrepare, 100);
            FExportSink.SetGauge(egDialogAudio, 100);
        }
        if (FExportSink.VideoWizardOpen()) {
            FExportSink.SetGauge(egWizardPrepare, 1000);
            FExportSink.SetGauge(egWizardAudio, 1000);
        }

        ClearEarlierVideoPass();
        if (!PrepareVideoPass())
            return;
        int64_t running = 0;
        for (int32_t i = 0; i < int32_t(VideoList.size()); ++i) {
            // The application's end stops the job as Stop does: its part files go.
            if (!Ended() && Application != nullptr && Application->Terminated())
                Stop();
            if (StopConvert || Ended())
                return;
            if (!PrepareClipTask(i, running))
                return;
            CheckSynchronize();
        }

        const int32_t task = AddOutputTask();
        if (task < 0 || !OpenOutput(task))
            return;
        if (!StopConvert && !FFEncoderMain->Start(1))
            VideoSetupFailed(QStringLiteral("The output cannot be started: ") + FFEncoderMain->LastErrMsg());
    } catch (const std::exception &E) {
        // A failure here leaves no job running: the dialog hears why rather than waiting.
        if (AppLog != nullptr)
            AppLog->LogE(QStringLiteral("TfrmMain.StartVideoCreate: ") + QString::fromUtf8(E.what()));
        VideoSetupFailed(QString::fromUtf8(E.what()));
    }
}

void TExportJob::ClearEarlierVideoPass()
{
    // What an earlier run left: its workers end before anything is rebuilt.
    FConverter->Stop(false);
    FFEncoder->Stop(false);
    if (FFEncoderMain->TasksCount() > 0) {
        StopConvert = true;
        WakeClipHooks();
        const int32_t last = std::min<int32_t>(NumberActiv.load(), int32_t(VideoList.size()) - 1);
        for (int32_t i = 0; i <= last; ++i) {
            TVideo &video = *VideoList[size_t(i)];
            if (!video.EncoderNew)
                continue;
            WithEncoderEventsHeld(*video.EncoderNew, [&] {
                StopServing(*video.EncoderNew);
                video.SetTag(-1);
            });
        }
        StopServing(*FFEncoderMain);
        FFEncoderMain->ClearTasks();
        StopConvert = false;
    }
}

bool TExportJob::PrepareVideoPass()
{
    TProjectVideoEditor *editor = FExportSource.Editor();
    if (FinishConvert == 0 && editor != nullptr)
        FinishConvert = editor->GetProjectDuration() * 1000;
    FExportSource.SetFinalDuration(FinishConvert);
    FIAs.clear();

    const render::TFrameRate presetRate = render::FrameRateOf(ConvertOO.FrameRate);
    const render::TFrameRate rate = Input.Rate;
    const render::TFrameSize size = render::ComposedFrameSize(ConvertOO.FrameSize);
    if (!presetRate.Valid || !rate.Valid) {
        VideoSetupFailed(QStringLiteral("The frame rate \"%1\" cannot be encoded.").arg(ConvertOO.FrameRate));
        return false;
    }
    if (!size.Valid) {
        VideoSetupFailed(QStringLiteral("The frame size \"%1\" cannot be encoded.").arg(ConvertOO.FrameSize));
        return false;
    }
    FFrameDuration = presetRate.FrameDuration;
    TTimeLineModel *timeLine = FExportSource.TimeLine();
    // The film ends with the timeline, also when the last clip fades out into the black tail.

    Arm(TJobTimer::AudioProgress, false);
    if (FExportSink.CreateVideoOpen())
        FExportSink.SetGauge(egDialogPrepare, 100);
    if (FExportSink.VideoWizardOpen())
        FExportSink.SetGauge(egWizardPrepare, 1000);
    FOldTimeStamp = 0;
    TimePreview = 0;
    VideoGauge.SetMax(int32_t(ConvertDurration));
    if (VideoGauge.Max == 0)
        VideoGauge.SetMax(int32_t(std::nearbyint(double(FinishConvert) / 10000)));
    if (FExportSink.CreateVideoOpen())
        FExportSink.SetGauge(egDialogVideo, 1);
    if (FExportSink.VideoWizardOpen())
        FExportSink.SetGauge(egWizardVideo, 1);
    FVYQSize.resize(VideoList.size());

    FFrameWidth = size.Width;
    FFrameHeight = size.Height;

    // Layers; a retry after a hardware encoder failure keeps the ones loaded.
    const render::TGpuChoice gpu = GpuChoiceOf(*this);
    const bool retry = !FGPUConvOff && ((gpu.Nvidia && gpu.NvidiaErrors > 0) ||
                                        (gpu.Amd && gpu.AmdErrors > 0) || (gpu.Intel && gpu.IntelErrors > 0));
    if (!retry)
        LoadVyqTemplateFromString();
    FVyqPrevTime = -1;
    FVyqNextTime = -1;
    if (FExportSource.VideoLayersOn() && timeLine != nullptr) {
        fDecoderVideoLayers.reset();
        TVyqView *view = VyqConv.get();
        fDecoderVideoLayers = std::make_unique<TDecoderVideoLayers>(
            &ArrDynLayer, timeLine->VideoLayersList(),
            [view](TBitmap32 &Target) { view->Paint(&Target, TVyqPaintFlag{pf_Print}); });
        fDecoderVideoLayers->OnFilterLeftOut = [this](const TLayerTrack &Track) {
            VideoLayerFilterLeftOut(Track);
        };
        fDecoderVideoLayers->PrepareLevels(0, true, false);
    }
    for (QString &image : Images)
        image.clear();

    // The transition's work pictures take their size when a transition starts.
    for (TBitmap *bitmap : {FSource.get(), FDestination.get()})
        bitmap->SetPixelFormat(pf32bit);
    FreeMixPictures();
    // The layer picture of a blended frame takes its size when layers are drawn over one.
    VyqBitMap2->SetSize(FFrameWidth, FFrameHeight);
    FClipStarted.assign(VideoList.size(), 0);
    // A run again asks every clip afresh: a request the last run left would never be served.
    for (auto &video : VideoList) {
        video->GetFrame = false;
        video->FrameFind = false;
        video->LoadFrame = false;
    }
    for (auto &clip : FPanZoomClip)
        clip = -1;
    {
        bool ok = false;
        const QStringList parts = render::FrameRateOption(rate).split(QLatin1Char('/'));
        const double num = parts.value(0).toDouble(&ok), den = parts.value(1).toDouble();
        FOutputFrameStep = ok && num > 0 && den > 0 ? int64_t(std::nearbyint(1e6 * den / num)) : 0;
    }
    return true;
}

int32_t TExportJob::AddOutputTask()
{
    const render::TFrameRate &rate = Input.Rate;
    // The output encoder reads the composed frames and the audio pass's sound.
    NumberActiv = 0;
    if (FFEncoderMain->TasksCount() > 0)
        FFEncoderMain->ClearTasks();
    TInputOptions input;
    input.Options =
        (QStringLiteral("-f frameinput -input_type canvas -pix_fmt bgr24 -r ") +
         render::FrameRateOption(rate) + QStringLiteral(" -s %1x%2").arg(FFrameWidth).arg(FFrameHeight))
            .toLocal8Bit();
    FIA->OnReadFrameCanvas = [this](TFrameInputAdapter *Sender, TBitmap32 &Canvas,
                                    const TInputFrameInfo &Info) {
        WaitWhilePaused();
        if (BeforeFrame)
            BeforeFrame(Info.TimeStamp);
        return FIAReadFrameCanvas(Sender, Canvas, Info);
    };
    // The next frames are composed while this one is converted and encoded.
    FIA->AheadFrames = ComposeAheadFrames;
    FIA->OnReadClose = [this](TFrameInputAdapter *Sender) { FIAReadClose(Sender); };
    FFEncoderMain->OnProgress = [this](TFFEncoder *Sender, const TProgressInfo &Info) {
        FFEncoderMainProgress(Sender, Info);
    };
    FFEncoderMain->OnTerminate = [this](TFFEncoder *Sender, const TTerminateInfo &Info) {
        FFEncoderMainTerminate(Sender, Info);
    };
    FIA->DisableFPUExceptions();
    FFEncoderMain->DisableFPUExceptions();
    const int32_t task = FFEncoderMain->AddTask(FIA->Name(), input);
    if (task < 0) {
        LogMemo(QString());
        LogMemo(QStringLiteral("***File open error: ") + FFEncoderMain->LastErrMsg());
        LogMemo(QString());
        VideoSetupFailed(QStringLiteral("The composed frames cannot be read: ") +
                         FFEncoderMain->LastErrMsg());
        return -1;
    }
    if (FLateSound) {
        TInputOptions sound;
        sound.Options = FLateSound->InputOptions();
        QString why;
        if (!FLateSound->Rewind(why) || FFEncoderMain->AddInput(task, FLateSound->InputName(), sound) < 0) {
            VideoSetupFailed(why.isEmpty()
                                 ? QStringLiteral("The sound cannot be read: ") + FFEncoderMain->LastErrMsg()
                                 : why);
            return -1;
        }
    } else if (FAudioConverter && FAudioConverter->Converter() != nullptr) {
        const QString sound = FAudioConverter->Converter()->FOutputFile;
        if (!sound.isEmpty() && QFileInfo::exists(sound))
            FFEncoderMain->AddInput(task, sound);
    }
    return task;
}

bool TExportJob::OpenOutput(int32_t Task)
{
    TProjectVideoEditor *editor = FExportSource.Editor();
    const render::TFrameRate &rate = Input.Rate;
    const render::TGpuChoice gpu = GpuChoiceOf(*this);
    // Taken before the codec's name is mapped.
    const TPoint encoded = render::EncodedFrameSize(ConvertOO.FrameSize, ConvertOO.VideoCodec);
    ConvertOO.TargetType = ttIgnore;
    render::MapPresetCodec(ConvertOO);
    ConvertOO.VideoPreset = PresetFile(ConvertOO.VideoPreset);
    const bool cutting = FExportSource.IsFormCuttingVideoOpen();
    if (!cutting && editor != nullptr)
        ConvertOO.TimeLength = editor->GetProjectDuration() * 1000;
    TOldOutputOptions options = ConvertOO;
    options.FrameSize = QStringLiteral("%1x%2").arg(encoded.X).arg(encoded.Y);
    // The encoder takes the exact rate, 30000/1001 rather than 29.97.
    options.FrameRate = render::FrameRateOption(rate);
    // The output ends with the timeline: a sound track running past it would lengthen the film.
    if (!cutting && editor != nullptr)
        options.TimeLength = editor->ProjectDuration() * 1000;

    render::TGpuVendor vendor = render::UsableGpuVendor(gpu);
    if (ConvertOO.VideoCodec.toLower() == QLatin1String("libx264") &&
        (FFrameWidth > 1920 || FFrameHeight > 1920)) {
        if (!options.VideoPreset.isEmpty())
            options.VideoPreset =
                QCoreApplication::applicationDirPath() + QStringLiteral("/LibAV2/libx264-default.ffpreset");
        // A frame this large takes the memory of the preview players and, encoded by the
        // processor, that of the audio converter; its sound file is attached already.
        FExportSource.StopPreviewPlayers();
        if (vendor == render::gvNone && FAudioConverter && !FAudioConverter->Working()) {
            FAudioConverter->Stop();
            FReleasedSoundFile = FAudioConverter->OutputAudioFile;
            FAudioConverter->OutputAudioFile.clear();
            FAudioConverter.reset();
        }
    }
    options.VideoPreset = PresetFile(options.VideoPreset);

    FTrackingVideoCodec.clear();
    if (vendor != render::gvNone) {
        options.VideoCodec = render::HardwareCodec(options.VideoCodec, vendor);
        FTrackingVideoCodec = options.VideoCodec;
    }
    if (IsHardwareCodec(options.VideoCodec) &&
        options.VideoPreset.contains(QLatin1String("mobile.ffpreset"))) {
        options.VideoPreset.replace(QLatin1String("mobile.ffpreset"),
                                    QLatin1String("libx264-default.ffpreset"));
        if (!QFileInfo::exists(options.VideoPreset))
            options.VideoPreset.clear();
    }

    TOutputOptions output;
    OldOutputOptionsToParams(options, output, 1.0);
    output.Options +=
        render::VideoOptionTail(ConvertOO.VideoCodec, vendor == render::gvNone, GetProcessorCount())
            .toLocal8Bit();

    // The film is written beside its target and takes its place only when complete: a failed
    // or stopped export leaves whatever file was there.
    const QString part = StagedOutput(EndFileName);
    if (AppLog != nullptr) {
        AppLog->LogI(QStringLiteral("_______________________________"));
        AppLog->LogI(QString::fromLocal8Bit(output.Options));
        AppLog->LogI(QStringLiteral("_______________________________"));
    }
    if (FFEncoderMain->SetOutput(Task, part, output) < 0) {
        const QString error = OutputNames(FFEncoderMain->LastErrMsg());
        FFEncoderMain->RemoveTask(Task);
        LogMemo(QString());
        LogMemo(QStringLiteral("***Cannot do convert, error: ") + error);
        LogMemo(QString());
        QString text;
        if (QFileInfo::exists(EndFileName) && error.contains(QLatin1String("denied"))) {
            text =
                VideoJobLang("MSG_ERROR_CONVERT4", "Не удалось создать видеопоток.") +
                QStringLiteral("\r\n") +
                VideoJobLang("MSG_ERROR_CONVERT2", "Возможно записываемый файл открыт в другой программе.") +
                QStringLiteral("\r\n(") + error + QStringLiteral(")");
            MSG_Convert_Exception = error;
        } else {
            text = VideoJobLang("MSG_ERROR_CONVERT1", "Ошибка создания  %S.")
                       .replace(QLatin1String("%S"),
                                QStringLiteral("\"%1\"").arg(QFileInfo(EndFileName).fileName())) +
                   QStringLiteral("\r\n") + VideoJobLang("MSG_ERROR_CONVERT3", "Описание ошибки:") +
                   QStringLiteral("\"%1\"").arg(error);
        }
        FExportSink.MessageBox(text, MB_ICONERROR, QString());
        ButtonStopClick(nullptr);
        TellEnd(EndFileName, false, -1);
        return false;
    }
    return true;
}

void TExportJob::FFEncoderMainProgress(TFFEncoder *, const TProgressInfo &Info)
{
    ProgressVideo = Info.CurrentDuration / 10000;
    if (!Armed(TJobTimer::UpdateProgress))
        Arm(TJobTimer::UpdateProgress, true);
}

void TExportJob::FFEncoderMainTerminate(TFFEncoder *, const TTerminateInfo &Info)
{
    if (Info.TaskIndex != -1)
        return;
    try {
        // The output's own end sets StopConvert too: only a stop of the job hides a failure, so
        // that a write error at the film's end is no success.
        if (Info.Exception && !FJobStopped) {
            if (AppLog != nullptr)
                AppLog->LogE(QStringLiteral("TfrmMain.FFEncoderMainTerminate: ") + Info.ExceptionMsg);
            render::TGpuChoice gpu = GpuChoiceOf(*this);
            const bool anySwitch = gpu.Nvidia || gpu.Amd || gpu.Intel;
            if (anySwitch && !FGPUConvOff) {
                // The vendor that was tried counts one failure more.
                if (gpu.Nvidia && GPU_Nvidia_Error_Count < 2)
                    ++GPU_Nvidia_Error_Count;
                else if (gpu.Amd && GPU_Amd_Error_Count < 2)
                    ++GPU_Amd_Error_Count;
                else if (gpu.Intel && GPU_Intel_Error_Count < 2)
                    ++GPU_Intel_Error_Count;
                gpu = GpuChoiceOf(*this);
                bool restart = render::UsableGpuVendor(gpu) != render::gvNone;
                if (!restart) {
                    QStringList vendors;
                    if (gpu.Nvidia)
                        vendors << QStringLiteral("NVidia");
                    if (gpu.Amd)
                        vendors << QStringLiteral("AMD");
                    if (gpu.Intel)
                        vendors << QStringLiteral("Intel");
                    if (TrackingAPI != nullptr)
                        TrackingAPI->SendEvent(QStringLiteral("BugExpGPU"), FTrackingVideoCodec,
                                               vendors.join(QStringLiteral(", ")));
                    const QString question = ReadLangString(
                        QStringLiteral("VERSION250"), QStringLiteral("MSG_QUERY_CONV_GPU_OFF"),
                        QStringLiteral("Процесс сохранения видео приостановлен из-за ошибки.\r\n"
                                       "Возможно сохранение без использования аппаратного ускорения.\r\n"
                                       "В этом случае процесс займет больше времени.\r\n"
                                       "Продолжить сохранение с отключенным аппаратным ускорением?"));
                    if (FExportSink.MessageBox(question, MB_YESNO | MB_ICONERROR, QString()) == IDYES) {
                        FGPUConvOff = true;
                        restart = true;
                    }
                }
                if (restart) {
                    StopConvert = true;
                    WakeClipHooks();
                    for (auto &video : VideoList)
                        if (video && video->EncoderNew)
                            StopServing(*video->EncoderNew);
                    StopServing(*FFEncoderMain);
                    StopConvert = false;
                    Post(TJobStep::StartVideo);
                    return;
                }
            }
            MSG_Convert_Exception = OutputNames(Info.ExceptionMsg);
            const QString text =
                VideoJobLang("MSG_ERROR_CONVERT1", "Ошибка создания  %S.")
                    .replace(QLatin1String("%S"),
                             QStringLiteral("\"%1\"").arg(QFileInfo(EndFileName).fileName())) +
                QStringLiteral("\r\n") + VideoJobLang("MSG_ERROR_CONVERT3", "Описание ошибки:") +
                QStringLiteral("\"%1\"").arg(MSG_Convert_Exception);
            // The job stops before the box shows: nothing of it comes in under the box.
            ButtonStopClick(nullptr);
            FExportSink.MessageBox(text, MB_ICONERROR, QString());
            TellEnd(EndFileName, false, -1);
            return;
        }
        // A restart already armed finishes nothing.
        if (Posted(TJobStep::StartVideo))
            return;
        // The project's sound is in the output now: its temporary file goes with the export, not
        // at the program's end.
        if (FAudioConverter && !FAudioConverter->OutputAudioFile.isEmpty()) {
            QFile::remove(FAudioConverter->OutputAudioFile);
            ArrFiles.removeAll(FAudioConverter->OutputAudioFile);
        }
        Post(TJobStep::Finish);
    } catch (const std::exception &E) {
        if (AppLog != nullptr)
            AppLog->LogE(QStringLiteral("TfrmMain.FFEncoderMainTerminate: ") + QString::fromUtf8(E.what()));
    }
}
