// The job's components, its set-up and tear-down, its timers and its stages' start and end.
#include "src/render/ExportJob.h"

#include "src/render/ClipFileFacts.h"
#include "src/render/LateSound.h"

#include "platform/ffmedia/FFAdapters.h"
#include "platform/ffmedia/FFDecoder.h"
#include "platform/ffmedia/FFEncoder.h"
#include "platform/ffmedia/FFJoiner.h"
#include "platform/ffmedia/FFLogger.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Resamplers.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/StagedFile.h"
#include "platform/win/Windows.h"
#include "src/audio/AudioConverter.h"
#include "src/effects/ThreadRGBFilters.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/Languages.h"
#include "src/graphics/VyqGraphic.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/media/DecoderOld.h"
#include "src/media/DvdSources.h"
#include "src/media/EncoderOld.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/storage/SimploXML.h"
#include "src/render/FrmMainShared.h"
#include "src/render/ThreadOpenGLRender.h"
#include "src/render/Video.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <soundtouch/SoundTouch.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/prctl.h>
#endif

namespace
{

QString JobText(const char *Key, const char *English)
{
    return ReadLangString(QStringLiteral("ExportJob"), QLatin1String(Key), QString::fromUtf8(English));
}

// The timeline keeps its times in 32-bit milliseconds: a longer film is none it can show.
constexpr int64_t MaxFilmDurationMs = INT32_MAX;

std::unique_ptr<TBitmap32> NewBlendBitmap()
{
    auto bitmap = std::make_unique<TBitmap32>();
    bitmap->SetDrawMode(dmBlend);
    return bitmap;
}

} // namespace

TExportJob::TExportJob(TExportSource &ASource, TExportSink &ASink)
    : FOwner(std::make_unique<TComponent>(nullptr)), FExportSource(ASource), FExportSink(ASink),
      FPostTarget(std::make_unique<QObject>())
{
    // The progress timers, with the intervals and the first state of the form's.
    struct TTimerRow {
        TJobTimer Which;
        uint32_t Interval;
        void (TExportJob::*Handler)(TObject *);
    };
    for (const TTimerRow &row :
         {TTimerRow{TJobTimer::UpdateProgress, 1000, &TExportJob::TimerUpdateProgressTimer},
          TTimerRow{TJobTimer::AudioProgress, 500, &TExportJob::TimerAudioProgressTimer},
          TTimerRow{TJobTimer::PreviewUpdate, 500, &TExportJob::TimerPreviewUpdateTimer}}) {
        auto timer = std::make_unique<QTimer>();
        timer->setInterval(int(row.Interval));
        QObject::connect(timer.get(), &QTimer::timeout,
                         [this, Handler = row.Handler] { (this->*Handler)(nullptr); });
        FTimers[size_t(row.Which)] = std::move(timer);
    }
    FTimers[size_t(TJobTimer::UpdateProgress)]->start();

    FFEncoderMain = std::make_unique<TFFEncoder>();
    FFEncoderMain->OnProgress = [this](TFFEncoder *Sender, const TProgressInfo &Info) {
        (void)Sender;
        ProgressVideo = Info.CurrentDuration / 10000;
        if (!Armed(TJobTimer::UpdateProgress))
            Arm(TJobTimer::UpdateProgress, true);
    };
    FIA = std::make_unique<TFrameInputAdapter>();
    FFEncoder = std::make_unique<TFFEncoder>();
    FFEncoder->OnProgress = [this](TFFEncoder *Sender, const TProgressInfo &Info) {
        FFEncoderProgress(Sender, Info);
    };
    FFEncoder->OnTerminate = [this](TFFEncoder *Sender, const TTerminateInfo &Info) {
        FFEncoderTerminate(Sender, Info);
    };
    WIA = std::make_unique<TWaveInputAdapter>();
    FFEncoderCutting = std::make_unique<TFFEncoder>();
    FFEncoderRemovePauses = std::make_unique<TFFEncoder>();
    FFEncoderVideoJoin = std::make_unique<TFFEncoder>();
    FFJoiner = std::make_unique<TFFJoiner>();
    FFLogger = std::make_unique<TFFLogger>();
    ClipFiles = std::make_unique<TClipFiles>();

    try {
        FormCreate(nullptr);
    } catch (const std::exception &E) {
        // FormCreate has passed it through the trace; the form stays as far as it got.
        if (AppLog != nullptr)
            AppLog->LogE(QStringLiteral("TExportJob.Create: ") + QString::fromUtf8(E.what()));
    }
}

TExportJob::~TExportJob()
{
    FormDestroy(nullptr);
}

TExportJob::TReleaseFreedMemory::TReleaseFreedMemory()
{
#if defined(__GLIBC__)
    // A fixed threshold: the allocator's own one rises with each large block freed, and then keeps
    // every later frame in its lists.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    // What the work before the export freed (the storyboard's pictures, decoded on threads of
    // their own) goes back to the system rather than stay under the encoder's memory.
    malloc_trim(0);
#endif
#if defined(__linux__)
    // The encoder asks for huge pages for its frames: each then holds whole 2 MiB pages, tens of
    // MiB more at 1080p for no gain in speed worth having.
    HugePagesWereOff = prctl(PR_GET_THP_DISABLE, 0, 0, 0, 0) == 1;
    if (!HugePagesWereOff && prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0) != 0 && AppLog != nullptr)
        AppLog->LogI(QStringLiteral("TExportJob: huge pages stay on"));
#endif
}

void TExportJob::TReleaseFreedMemory::Now()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

TExportJob::TReleaseFreedMemory::~TReleaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
#if defined(__linux__)
    if (!HugePagesWereOff)
        prctl(PR_SET_THP_DISABLE, 0, 0, 0, 0);
#endif
}

void TExportJob::FormCreate(TObject *)
{
    try {
        MSG_Convert_Exception.clear();
        FGPUConvOff = false;
        GPU_Nvidia_Error_Count = 0;
        GPU_Amd_Error_Count = 0;
        GPU_Intel_Error_Count = 0;
        FJoin = false;

        fBmp32_1 = std::make_unique<TBitmap32>();
        fBmp32_1->SetResampler(std::make_unique<TDraftResampler>());
        fBmp32_2 = std::make_unique<TBitmap32>();
        fBmp32_2->SetResampler(std::make_unique<TDraftResampler>());

        Element = std::make_unique<TElementDocXML>();

        FConverter = std::make_unique<TFFEncoder>();
        FConverter->OnProgress = [this](TFFEncoder *Sender, const TProgressInfo &Info) {
            FFEncoderProgress(Sender, Info);
        };
        FConverter->OnTerminate = [this](TFFEncoder *Sender, const TTerminateInfo &Info) {
            FFEncoderTerminate(Sender, Info);
        };
        FConverter->DisableFPUExceptions();
        FFEncoderCutting->DisableFPUExceptions();
        FFEncoderRemovePauses->DisableFPUExceptions();
        FFEncoderVideoJoin->DisableFPUExceptions();

        // The libraries are linked into the program, so the load of step 6 cannot fail here.
        // Disc titles are opened by their names wherever the media layer reads a file.
        RegisterDvdSourceOpener();
        FFDecoder1Old = std::make_unique<TDecoderOld>();
        FConverterOld = std::make_unique<TEncoderOld>();
        FConverterOld->SetOnProgress([this](void *, TProgressInfo *Info) {
            if (Info != nullptr)
                FFEncoderProgress(nullptr, *Info);
        });
        FConverterOld->SetOnTerminate(
            [this](void *Sender, const TTerminateInfo &Info) { FFEncoderTerminateOld(Sender, Info); });

        FSource = std::make_unique<TBitmap>();
        FDestination = std::make_unique<TBitmap>();
        Bit1 = NewBlendBitmap();
        Bit2 = NewBlendBitmap();
        VyqBitMap1 = NewBlendBitmap();
        VyqBitMap2 = NewBlendBitmap();
        VyqPicture2 = std::make_unique<TVideoPicture>();
        FPlainConverter = std::make_unique<TPictureConverter>();
        FMixOld = std::make_unique<TVideoPicture>();
        FMixNew = std::make_unique<TVideoPicture>();
        FBlender = std::make_unique<TPictureBlender>();
        VyqBitMap1->SetResampler(std::make_unique<TDraftResampler>());
        VyqBitMap2->SetResampler(std::make_unique<TDraftResampler>());
        FindBitMap1 = std::make_unique<TBitmap32>();
        FindBitMap2 = std::make_unique<TBitmap32>();

        FWaveInput = QStringLiteral("a=%1;r=%2;c=%3;f=16").arg(WIA->Name()).arg(44100).arg(2);
        FBuffer.reset();
        FBufSize = 0;
        FFEncoder->DisableFPUExceptions();

        WorkFolder = QFileInfo(FExportSource.ProgramTemp()).path() + QStringLiteral("/VideoEditor-Files/");
        ArrFiles.clear();

        VyqConv = VyqMake<TVyqView>();
        BmpVyqConv = NewBlendBitmap();
        BmpVyqConv->SetResampler(std::make_unique<TDraftResampler>());

        if (TVyqProjectView *mainView = FExportSource.LayerView())
            if (CountAnimatedGifLayers(mainView->View()) > 10)
                mainView->View()->Empty();
        LoadVyqTemplateFromString();

        if (FExportSource.VideoLayersOn() && FExportSource.TimeLine() != nullptr) {
            if (!fDecoderVideoLayers) {
                TVyqView *view = VyqConv.get();
                fDecoderVideoLayers = std::make_unique<TDecoderVideoLayers>(
                    &ArrDynLayer, FExportSource.TimeLine()->VideoLayersList(),
                    [view](TBitmap32 &Target) { view->Paint(&Target, TVyqPaintFlag{pf_Print}); });
                fDecoderVideoLayers->OnFilterLeftOut = [this](const TLayerTrack &Track) {
                    VideoLayerFilterLeftOut(Track);
                };
            }
            fDecoderVideoLayers->PrepareLevels(0, true, false);
        }

        FAudioConverter = std::make_unique<TAudioConverter>(FOwner.get(), FExportSource.ActionsMusic(),
                                                            fDecoderVideoLayers.get());

        FIA->DisableFPUExceptions();
        FFEncoderMain->DisableFPUExceptions();
        FCreated = true;
    } catch (const Exception &) {
        TraceException(QStringLiteral("TfrmMain.FormCreate"));
    }
}

void TExportJob::FormDestroy(TObject *)
{
    if (FDestroyed)
        return;
    FDestroyed = true;
    StopConvert = true;
    WakeClipHooks();
    for (TThreadOpenGLRender *render : {FThreadOpenGLRender1.get(), FThreadOpenGLRender2.get()})
        if (render != nullptr)
            render->Stop();
    if (FThreadRGBFilters)
        FThreadRGBFilters->Stop();
    try {
        // Nothing runs after the job's end, not even a step already queued.
        for (int32_t i = 0; i < JobTimerCount; ++i)
            Arm(TJobTimer(i), false);
        for (int32_t i = 0; i < JobStepCount; ++i)
            Cancel(TJobStep(i));

        FFEncoder->Stop(true);
        FFEncoderMain->Stop(true);
        FLateSound.reset();
        FFDecoder1Old.reset();

        Bit1.reset();
        Bit2.reset();
        FindBitMap1.reset();
        FindBitMap2.reset();
        FDestination.reset();
        FSource.reset();

        // Their threads end before the encoders go, so none calls back into a freed form.
        if (FConverter)
            FConverter->Stop(true);
        FConverter.reset();
        if (FConverterOld)
            FConverterOld->Stop(true);
        FConverterOld.reset();
        FFEncoderCutting->Stop(true);
        FFEncoderRemovePauses->Stop(true);
        FFEncoderVideoJoin->Stop(true);

        if (FExportSource.IsFormRemovingPausesOpen()) {
            FFJoiner->Reset();
            for (const auto &video : VideoList)
                if (video && !video->CutFileName.isEmpty() && QFileInfo::exists(video->CutFileName))
                    QFile::remove(video->CutFileName);
        }

        // Every clip decoder ends before any clip goes: a running hook looks its clip up in the list.
        for (auto &video : VideoList) {
            if (!video)
                continue;
            video->SetTag(-1);
            if (video->EncoderNew)
                video->EncoderNew->Stop(true);
            if (video->EncoderOld)
                video->EncoderOld->Stop(true);
        }
        for (auto &video : VideoList)
            video.reset();
        VideoList.clear();

        Element.reset();
        FBuffer.reset();
        FBufSize = 0;
        VyqBitMap1.reset();
        VyqBitMap2.reset();
        VyqPicture2.reset();
        FPlainConverter.reset();
        FMixOld.reset();
        FMixNew.reset();
        FBlender.reset();

        Images.clear();
        ArrFiles.clear();
        FreeAudioDecoders();

        BmpVyqConv.reset();
        ArrDynLayer.clear();

        fDecoderVideoLayers.reset();
        if (FAudioConverter)
            FAudioConverter->Stop();
        FAudioConverter.reset();
        if (!FReleasedSoundFile.isEmpty())
            QFile::remove(FReleasedSoundFile);
        VyqConv.reset();
        FRenderOpenGL.reset();
        fBmp32_1.reset();
        fBmp32_2.reset();

        FIAs.clear();
        // Their destructors wait for the loops to end; the clips' decoders, which ask them for
        // frames, are gone by now.
        FThreadOpenGLRender1.reset();
        FThreadOpenGLRender2.reset();
        FThreadRGBFilters.reset();
    } catch (const std::exception &E) {
        if (AppLog != nullptr)
            AppLog->LogE(QStringLiteral("TfrmMain.FormDestroy: ") + QString::fromUtf8(E.what()));
    }
}

void TExportJob::Arm(TJobTimer Which, bool On)
{
    QTimer &timer = *FTimers[size_t(Which)];
    // As the form's timers: arming again starts the countdown afresh.
    timer.stop();
    if (On)
        timer.start();
    TimerChanged(Which, On, uint32_t(timer.interval()));
}

bool TExportJob::Armed(TJobTimer Which) const
{
    return FTimers[size_t(Which)]->isActive();
}

void TExportJob::SetInterval(TJobTimer Which, uint32_t Milliseconds)
{
    QTimer &timer = *FTimers[size_t(Which)];
    const bool active = timer.isActive();
    timer.setInterval(int(Milliseconds));
    if (active)
        timer.start();
    TimerChanged(Which, active, Milliseconds);
}

void TExportJob::Post(TJobStep Step)
{
    // Steps are the job's thread's: a worker's post travels there first.
    if (QThread::currentThread() != FPostTarget->thread()) {
        QMetaObject::invokeMethod(
            FPostTarget.get(), [this, Step] { Post(Step); }, Qt::QueuedConnection);
        return;
    }
    bool &posted = FPosted[size_t(Step)];
    if (posted)
        return;
    posted = true;
    StepChanged(Step, true);
    QMetaObject::invokeMethod(
        FPostTarget.get(), [this, Step] { RunPostedStep(Step); }, Qt::QueuedConnection);
}

void TExportJob::RunPostedStep(TJobStep Step)
{
    bool &waiting = FPosted[size_t(Step)];
    // Taken back meanwhile.
    if (!waiting)
        return;
    // A held job runs it when it goes on; it still counts as posted.
    if (Paused()) {
        FHeldCalls.push_back([this, Step] { RunPostedStep(Step); });
        return;
    }
    waiting = false;
    StepChanged(Step, false);
    RunStep(Step);
}

void TExportJob::RunOrHold(std::function<void()> Call)
{
    // The held calls are the job's thread's: a worker's travels there first.
    if (QThread::currentThread() != FPostTarget->thread()) {
        QMetaObject::invokeMethod(
            FPostTarget.get(), [this, Call = std::move(Call)]() mutable { RunOrHold(std::move(Call)); },
            Qt::QueuedConnection);
        return;
    }
    if (Paused())
        FHeldCalls.push_back(std::move(Call));
    else
        Call();
}

void TExportJob::Pause()
{
    {
        std::lock_guard<std::mutex> lock(FPauseLock);
        if (FPaused)
            return;
        FPaused = true;
    }
    if (!Ended())
        HoldWorkers();
}

void TExportJob::HoldWorkers()
{
    // Only the job's own encoders, which live as long as it does; the clips' decoders wait for the
    // composing thread, held at its gate, to ask for their frames.
    for (TFFEncoder *encoder :
         {FFEncoderMain.get(), FFEncoder.get(), FConverter.get(), FFEncoderCutting.get(),
          FFEncoderRemovePauses.get(), FFEncoderVideoJoin.get()}) {
        if (encoder == nullptr)
            continue;
        if (encoder->Working() && !encoder->Paused()) {
            encoder->Pause();
            FHeldEncoders.push_back(encoder);
        }
        // An encoder past its last read still writes its end (the container's index) and tells it;
        // its end may be queued already. It is kept until the job goes on. (The hold is asked for
        // from a Stop button, never from within such an end: a box one shows is modal.)
        if (encoder->TriggerEventInMainThread && encoder->OnTerminate) {
            FHeldEnds.emplace_back(encoder, std::move(encoder->OnTerminate));
            encoder->OnTerminate = [this](TFFEncoder *Sender, const TTerminateInfo &Info) {
                FHeldCalls.push_back([Sender, Info] {
                    if (Sender->OnTerminate)
                        Sender->OnTerminate(Sender, Info);
                });
            };
        }
    }
    if (FConverterOld && FConverterOld->Working() && !FConverterOld->Paused()) {
        FConverterOld->Pause();
        FHeldOldConverter = true;
    }
    if (FAudioConverter) {
        if (FAudioConverter->Working() && !FAudioConverter->Paused()) {
            FAudioConverter->Pause();
            FHeldSoundPass = FAudioConverter->Paused();
        }
        if (FAudioConverter->FOnFinishConvert) {
            FHeldSoundEnd = std::move(FAudioConverter->FOnFinishConvert);
            FSoundEndHeld = true;
            FAudioConverter->FOnFinishConvert = [this](TObject *Sender) {
                FHeldCalls.push_back([this, Sender] {
                    if (FAudioConverter && FAudioConverter->FOnFinishConvert)
                        FAudioConverter->FOnFinishConvert(Sender);
                });
            };
        }
    }
}

void TExportJob::ReleaseEnds()
{
    for (auto &[encoder, handler] : FHeldEnds)
        encoder->OnTerminate = std::move(handler);
    FHeldEnds.clear();
    if (std::exchange(FSoundEndHeld, false) && FAudioConverter)
        FAudioConverter->FOnFinishConvert = std::move(FHeldSoundEnd);
    FHeldSoundEnd = nullptr;
}

void TExportJob::ResumeWorkers()
{
    for (TFFEncoder *encoder : std::exchange(FHeldEncoders, {}))
        encoder->Resume();
    if (std::exchange(FHeldOldConverter, false) && FConverterOld)
        FConverterOld->Resume();
    if (std::exchange(FHeldSoundPass, false) && FAudioConverter)
        FAudioConverter->Resume();
}

void TExportJob::Resume()
{
    {
        std::lock_guard<std::mutex> lock(FPauseLock);
        if (!FPaused)
            return;
        FPaused = false;
    }
    FPauseChanged.notify_all();
    ReleaseEnds();
    ResumeWorkers();
    // From the event loop, in the order they came, as they would have run.
    for (auto &call : std::exchange(FHeldCalls, {}))
        QMetaObject::invokeMethod(
            FPostTarget.get(), [this, Call = std::move(call)]() mutable { RunOrHold(std::move(Call)); },
            Qt::QueuedConnection);
}

bool TExportJob::Paused() const
{
    std::lock_guard<std::mutex> lock(FPauseLock);
    return FPaused;
}

bool TExportJob::Holding() const
{
    {
        std::lock_guard<std::mutex> lock(FPauseLock);
        if (!FPaused)
            return false;
        if (FGateWaiters > 0)
            return true;
    }
    return !FHeldCalls.empty() || !FHeldEncoders.empty() || FHeldSoundPass || FHeldOldConverter;
}

void TExportJob::WaitWhilePaused()
{
    std::unique_lock<std::mutex> lock(FPauseLock);
    ++FGateWaiters;
    // The stop's joins wait for this thread: its flags let it go.
    while (FPaused && !FJobStopped && !StopConvert)
        FPauseChanged.wait_for(lock, std::chrono::milliseconds(10));
    --FGateWaiters;
}

void TExportJob::Cancel(TJobStep Step)
{
    FPosted[size_t(Step)] = false;
    StepChanged(Step, false);
}

bool TExportJob::Posted(TJobStep Step) const
{
    return FPosted[size_t(Step)];
}

void TExportJob::RunStep(TJobStep Step)
{
    switch (Step) {
    case TJobStep::StartVideo:
        TimerStartCreateVideoTimer(nullptr);
        break;
    case TJobStep::StartJoin:
        TimerStartJoinTimer(nullptr);
        break;
    case TJobStep::Join:
        TimerJoinTimer(nullptr);
        break;
    case TJobStep::Finish:
        TimerFreeTimer(nullptr);
        break;
    case TJobStep::CloseView:
        TimerCloseTimer(nullptr);
        break;
    }
}

bool TExportJob::Start()
{
    FEndTold = false;
    FStage = TExportStage::Idle;
    EnterStage(TExportStage::Prepare);
    // Stopped as it began.
    if (Ended())
        return false;
    QString problem;
    if (!FCreated)
        problem =
            JobText("MSG_NOT_SET_UP", "The export could not be set up; details are in the program's log.");
    else if (Input.Clips.empty())
        problem = JobText("MSG_NO_CLIP", "The export has no clip to save.");
    else if (Input.OutputFile.isEmpty())
        problem = JobText("MSG_NO_OUTPUT", "The export has no output file.");
    else if (TProjectVideoEditor *editor = FExportSource.Editor();
             Input.Kind == TExportKind::Project && editor != nullptr &&
             editor->GetProjectDuration() > MaxFilmDurationMs)
        problem = JobText("MSG_TOO_LONG", "The film is longer than the timeline allows.");
    if (!problem.isEmpty()) {
        MSG_Convert_Exception = problem;
        if (AppLog != nullptr)
            AppLog->LogE(QStringLiteral("TExportJob.Start: ") + problem);
        TellEnd(EndFileName, false, -1, false);
        return false;
    }
    switch (Input.Kind) {
    case TExportKind::Cutting:
        StartCuttingVideo();
        break;
    case TExportKind::RemovePauses:
        StartRemovePauses();
        break;
    case TExportKind::Project:
        StartAudioCreateNew();
        break;
    }
    return true;
}

void TExportJob::Stop()
{
    if (Ended())
        return;
    {
        std::lock_guard<std::mutex> lock(FPauseLock);
        FJobStopped = true;
    }
    FPauseChanged.notify_all();
    // What the hold kept back goes: the stop tells the end itself.
    ReleaseEnds();
    FHeldCalls.clear();
    if (Input.Kind == TExportKind::RemovePauses) {
        FJobStopped = true;
        StopConvert = true;
        for (TFFEncoder *encoder : {FFEncoderRemovePauses.get(), FFEncoderVideoJoin.get()})
            if (encoder != nullptr && encoder->Working())
                encoder->Stop(true);
        if (FFJoiner)
            FFJoiner->Reset();
        for (const auto &video : VideoList)
            if (!video->CutFileName.isEmpty() && QFileInfo(video->CutFileName).isFile())
                QFile::remove(video->CutFileName);
        DiscardOutputs();
    } else {
        if (FAudioConverter && FAudioConverter->Working())
            FAudioConverter->Stop();
        ButtonStopClick(nullptr);
    }
    Arm(TJobTimer::AudioProgress, false);
    Arm(TJobTimer::PreviewUpdate, false);
    for (TJobStep step : {TJobStep::StartVideo, TJobStep::StartJoin, TJobStep::Join, TJobStep::Finish})
        Cancel(step);
    // The stopped job's own steps (its view closed) are not held; its stopped workers are let go.
    FHeldCalls.clear();
    Resume();
    TellEnd(EndFileName, false, -1, false);
}

void TExportJob::EnterStage(TExportStage Stage)
{
    const TExportStage now = FStage.load();
    if (now == Stage || (ExportStageEnded(now) && Stage != TExportStage::Prepare))
        return;
    // A pass that ends before the progress timer ticks still shows as complete.
    const bool forward =
        Stage == TExportStage::Video || Stage == TExportStage::Finish || Stage == TExportStage::Done;
    if ((now == TExportStage::Audio || now == TExportStage::Video) && forward)
        FExportSink.ExportProgress(now, 1.0);
    FStage = Stage;
    FExportSink.ExportStage(Stage);
    Changed();
}

void TExportJob::TellEnd(const QString &FileName, bool Success, int32_t PageMode, bool NotifyWizard)
{
    if (NotifyWizard)
        FExportSink.NotifyVideoWizardFinished(FileName, Success, PageMode);
    if (FEndTold)
        return;
    FEndTold = true;
    if (Success) {
        if (const QStringList leftOut = FiltersLeftOut(); !leftOut.isEmpty())
            FExportSink.MessageBox(JobText("MSG_FILTERS_LEFT_OUT",
                                           "The sharpness or noise filter of these clips could not run and "
                                           "is left out of the video:") +
                                       QStringLiteral("\r\n") + leftOut.join(QStringLiteral("\r\n")),
                                   MB_ICONWARNING, QString());
        EnterStage(TExportStage::Done);
    } else if (!MSG_Convert_Exception.isEmpty() || !FJobStopped) {
        EnterStage(TExportStage::Failed);
        FExportSink.ExportError(MSG_Convert_Exception.isEmpty()
                                    ? JobText("MSG_FAILED", "The export failed: %1").arg(FileName)
                                    : MSG_Convert_Exception);
    } else {
        EnterStage(TExportStage::Stopped);
    }
    FExportSink.ExportFinished(FileName, Success);
}

void TExportJob::FilterLeftOut(const QString &Name)
{
    std::lock_guard lock(FLeftOutLock);
    if (!FFiltersLeftOut.contains(Name))
        FFiltersLeftOut.append(Name);
}

void TExportJob::VideoLayerFilterLeftOut(const TLayerTrack &Track)
{
    const auto *video = dynamic_cast<const TVideoLayerTrack *>(&Track);
    FilterLeftOut(
        frmmain::LayerMessageName(Track.Title, video != nullptr ? video->VideoFileName : QString()));
}

QStringList TExportJob::FiltersLeftOut() const
{
    std::lock_guard lock(FLeftOutLock);
    return FFiltersLeftOut;
}

void TExportJob::TellProgress(double Share)
{
    const TExportStage stage = FStage.load();
    if (stage == TExportStage::Audio || stage == TExportStage::Video)
        FExportSink.ExportProgress(stage, std::clamp(Share, 0.0, 1.0));
}
