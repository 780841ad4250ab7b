// The stop question holds the export in every route that asks it (the save-video wizard of the
// project, of the cutting tool and of remove pauses, and the older create-video dialog), at its
// sound pass and at its last steps as well: while the question is up the job stays where it was and
// shows nothing; No lets it finish with its message, Yes leaves no file, no part and no "saved".
#include "platform/ffmedia/FFEncoder.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"
#include "src/audio/AudioConverter.h"
#include "src/export/CreateVideoSource.h"
#include "src/export/FormCreateVideo.h"
#include "src/export/FrameQuality.h"
#include "src/export/SaveVideoDriver.h"
#include "src/export/VideoWizard.h"
#include "src/export/VideoWizardParams.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/foundation/TempManager.h"
#include "src/presets/wz_Presets.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/render/ExportJob.h"
#include "src/render/FrmMain.h"
#include "src/render/HeadlessRenderHost.h"
#include "src/render/Video.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/EventLoopWait.h"
#include "tests/common/TestSupport.h"
#include "tests/src/export/Mp4TestDevice.h"
#include "tests/src/export/WizardGuard.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace
{

using testsupport::WaitFor;

// The main window's side of a job as the wizard sees it; a tool's window may be open.
class THoldHost : public THeadlessRenderHost
{
public:
    using THeadlessRenderHost::THeadlessRenderHost;
    bool IsFormCuttingVideoOpen() override { return Cutting; }
    bool IsFormRemovingPausesOpen() override { return RemovingPauses; }
    // Asks the application for the real wizard window and not a flag, so the answer follows the
    // window's own life: it is false in the dialog rows unless a wizard is really up.
    bool VideoWizardOpen() override { return OpenVideoWizard() != nullptr; }
    void NotifyVideoWizardFinished(const QString &FileName, bool Success, int32_t PageMode) override
    {
        // The base hears of the end first, then the free function of the same name. The leading ::
        // is needed: without it the name finds this member again and the call recurses without
        // end.
        THeadlessRenderHost::NotifyVideoWizardFinished(FileName, Success, PageMode);
        ::NotifyVideoWizardFinished(FileName, Success, PageMode);
    }
    int32_t MessageBox(const QString &Text, uint32_t Flags, const QString &Caption) override
    {
        // Shows a real message form with no parent, which is what lets the test's
        // TFormAnswer<TMessageForm> catch the stop question and the job's other boxes and answer
        // them.
        return ShowMessageBoxStyled(Text, Flags, Caption, nullptr);
    }
    void ExportStage(TExportStage Stage) override
    {
        // An empty std::function throws when called, so both hooks are tested first. They are
        // empty before the first row and again after each finished row.
        if (OnStage)
            OnStage(Stage);
    }
    void SetGauge(TExportGauge Which, int32_t Value) override
    {
        THeadlessRenderHost::SetGauge(Which, Value);
        if (OnGauge)
            OnGauge(Which, Value);
    }
    // The wizard's final page, once it shows, is closed as a user would.
    void ExportFinished(const QString &FileName, bool Success) override
    {
        THeadlessRenderHost::ExportFinished(FileName, Success);
        // The click is queued, so it runs from the event loop after this call has returned and the
        // wizard has had its chance to change page. Clicking here would close the wizard from
        // inside the job's own report.
        QMetaObject::invokeMethod(
            qApp,
            [] {
                // After a stop the wizard may be gone or on another page; then nothing is clicked
                // and the wizard ends by its own path.
                if (TFormVideoWizard *wizard = OpenVideoWizard())
                    if (wizard->PageControlMain->ActivePage() == wizard->PageFinal)
                        wizard->ButtonCloseBottom2->Click();
            },
            Qt::QueuedConnection);
    }
    bool Cutting = false;
    bool RemovingPauses = false;
    std::function<void(TExportStage)> OnStage;
    std::function<void(TExportGauge, int32_t)> OnGauge;
};

class TDialogSource;

// The dialog's slide clips made by hand: the test tells their end.
class TStandInSlides : public TSlideClipMaker
{
public:
    // The maker holds no state of its own. The dialog owns it through a unique_ptr, so its flags
    // and callbacks live in TDialogSource, where the test can reach them through EndSlides.
    explicit TStandInSlides(TDialogSource &ASource) : FSource(ASource) {}
    void Start(TEvents Events) override;
    bool Working() const override;
    bool Paused() const override;
    void Pause() override;
    void Resume() override;
    void Stop() override;

private:
    TDialogSource &FSource;
};

// What the main window is to the older dialog: its HD page with one MP4 preset.
class TDialogSource : public TCreateVideoSource
{
public:
    explicit TDialogSource(TExportSource &AHost) : Host(AHost) {}
    TExportSource &ExportSource() override { return Host; }
    void ShowPagePresets(int32_t Category, bool) override
    {
        Dialog->ShowPresets = true;
        Dialog->CategoryIndex = Category;
        Dialog->UseNextForPresets();
    }
    void ShowPageQuality(int32_t Mode) override
    {
        // The quality frame is made once for each dialog and kept, so coming back to this page
        // loads the presets again into the same frame. The 160x90 passed to it is the size of the
        // clip that SetUp makes.
        if (Dialog->FrameQuality == nullptr) {
            Dialog->FrameQuality = new TFrameQuality(Dialog);
            Dialog->FrameQuality->SetParent(Dialog->PanelQuality);
        }
        Dialog->FrameQuality->LoadPresets(Device.get(), {160, 90}, 3000, nullptr, false);
        Dialog->ShowPresets = false;
        Dialog->ModeIndex = Mode;
        Dialog->CategoryIndex = 1;
        Dialog->UseNextForPages();
    }
    QString ProposedName(const QString &Extension) override { return QStringLiteral("film") + Extension; }
    QString CloseCaption() override { return QString(); }
    bool IsCuttingTool() override { return false; }
    void PlayVideoFile(const QString &, TComponent *) override {}
    // Agrees to the run and leaves both output arguments as the caller passed them, so nothing but
    // the stop question stands between Next and the start.
    bool PrepareRun(const TOldOutputOptions &, QStringList &, QString &) override { return true; }
    TPoint WorkingSize() override { return Working; }
    void SetWorkingSize(TPoint Size) override { Working = Size; }
    void SetBackupTimer(bool) override {}
    void RememberWindowState() override {}
    void RestoreWindowState() override {}
    QString &ConvBtn() override { return Kind; }
    QString &InternetExportSource() override { return Tracker; }
    int64_t FinalDuration() override { return 3000000; }
    void ExportSaved() override {}
    std::unique_ptr<TSlideClipMaker> SlideClipMaker(const QStringList &, const TOldOutputOptions &) override
    {
        // A null maker means there are no slide clips to wait for, and the job exists as soon as
        // Next has been clicked. With a maker the dialog has no job until EndSlides reports the
        // clips; the test asserts both cases.
        return Slides ? std::make_unique<TStandInSlides>(*this) : nullptr;
    }
    // The slide clips' end, as their maker would tell it.
    void EndSlides(bool Fail)
    {
        // Cleared before the callback runs, so code that asks Working() from inside it already
        // sees the clips as ended.
        SlidesWorking = false;
        // The callbacks are copied because the dialog may call Stop() from inside one, and Stop()
        // empties SlideEvents; without the copy the function would be destroyed while it runs.
        // Start() must have come first, since it is what fills SlideEvents.
        const TSlideClipMaker::TEvents events = SlideEvents;
        if (Fail)
            events.Failed(QStringLiteral("no slide"));
        else
            events.Done(QStringList());
    }

    bool Slides = false;
    bool SlidesWorking = false;
    bool SlidesPaused = false;
    TSlideClipMaker::TEvents SlideEvents;

    TExportSource &Host;
    // Set by the test right after it builds the form and before it is shown. The page methods
    // above use it without a null check, so no button that leads to them may be clicked earlier.
    TFormCreateVideo *Dialog = nullptr;
    std::unique_ptr<wz::TDevicePresets> Device = exporttest::Mp4Device(QStringLiteral("160x90"), 500000);
    TPoint Working{720, 405};
    QString Kind;
    QString Tracker;
};

void TStandInSlides::Start(TEvents Events)
{
    // Starts no work: it keeps the callbacks and raises the flag, and the clips then count as
    // being made until EndSlides or Stop.
    FSource.SlideEvents = std::move(Events);
    FSource.SlidesWorking = true;
}
bool TStandInSlides::Working() const
{
    return FSource.SlidesWorking;
}
bool TStandInSlides::Paused() const
{
    return FSource.SlidesPaused;
}
void TStandInSlides::Pause()
{
    FSource.SlidesPaused = true;
}
void TStandInSlides::Resume()
{
    FSource.SlidesPaused = false;
}
void TStandInSlides::Stop()
{
    FSource.SlidesWorking = false;
    // Dropping the callbacks also lets go of whatever they captured from the dialog.
    FSource.SlideEvents = {};
}

void Later(std::function<void()> Action)
{
    // Queued even when called on the main thread, so the action runs only after the present
    // handler has returned to the event loop.
    QMetaObject::invokeMethod(qApp, std::move(Action), Qt::QueuedConnection);
}

void PressWizardStop()
{
    if (TFormVideoWizard *wizard = OpenVideoWizard())
        wizard->ButtonCancelConvert->Click();
}

enum class TRoute { WizardProject, WizardCutting, WizardRemovePauses, Dialog };
// Where Stop is pressed: as the sound pass begins, at the film's last frames, as the film's encoder
// has ended (its file still to be put in place), as the tool's parts begin, as the remove-pauses
// parts are joined; in the dialog, while its slide clips are made (they end, or fail, while the
// question is up).
enum class TAt { SoundPass, LastFrames, OutputEnd, ToolParts, Joining, SlidesDone, SlidesFailed };
// The steps that would carry the job forward. The test notes which of them are already posted when
// Stop is pressed, and while the question is up it accepts those and no others.
constexpr TJobStep WorkSteps[] = {TJobStep::StartVideo, TJobStep::StartJoin, TJobStep::Join,
                                  TJobStep::Finish};

// One length for the generated file, the project item, the tools' source and the "last frames"
// threshold, so they change together.
constexpr int ClipSeconds = 3;

class StopHoldTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        TempManagerInitialization();
        InstallVideoItemServices([] { return 16.0 / 9.0; });
    }
    StopHoldTest() : Host(&Doc, &TimeLine), Driver(Host), DialogSource(Host) { Doc.StoryBoard = &TimeLine; }
    void SetUp() override
    {
        // The application object and the log are process-wide and another test may have made them
        // already. The fixture creates just what is lacking and remembers it, so that TearDown
        // takes down no more than that.
        if (!Application)
            FApplication = std::make_unique<TApplication>();
        FOwnLog = AppLog == nullptr;
        if (FOwnLog)
            AppLogInitialization();
        // ProgramFolder is a global: the old value is kept for TearDown, and the new one needs its
        // closing slash because BinDir() is joined to one here by hand.
        FProgramFolder = ProgramFolder;
        ProgramFolder = testsupport::BinDir() + QLatin1Char('/');
        Host.FProgramTemp = Dir.file(QStringLiteral("temp/project.tmp"));
        QDir().mkpath(Dir.file(QStringLiteral("temp")));
        QDir().mkpath(Dir.file(QStringLiteral("out")));
        ClipFile = Dir.file(QStringLiteral("clip.mkv"));
        // A 160x90 test picture at 25 frames a second with a 440 Hz tone, 3 s long and so 75
        // frames, in FFV1 and PCM. If ffmpeg fails, the fatal assertion ends SetUp and googletest
        // skips the test body, while TearDown still runs.
        ASSERT_TRUE(testsupport::RunFfmpeg(
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("testsrc=s=160x90:r=25:d=%1").arg(ClipSeconds), QStringLiteral("-f"),
             QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("sine=f=440:d=%1").arg(ClipSeconds), QStringLiteral("-c:v"),
             QStringLiteral("ffv1"), QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")},
            ClipFile));
        auto *video = new TVideoItemFile;
        video->VideoFile = ClipFile;
        // Milliseconds: 3 * 1000 = 3000, with the cut ending at the same point, so the project
        // uses the whole clip.
        video->Duration = ClipSeconds * 1000;
        video->CutEnd = ClipSeconds * 1000;
        video->VideoSize = {160, 90};
        video->SetAudioStreamCount(1);
        video->Transition.Duration = 0;
        Doc.AddItem(video, true);
        // A second item over the same file, kept outside the project: RunWizard hands it to the
        // driver as the video of the cutting or remove-pauses tool.
        Source.VideoFile = ClipFile;
        Source.Duration = ClipSeconds * 1000;
        Source.VideoSize = {160, 90};
        Source.SetAudioStreamCount(1);
    }
    void TearDown() override
    {
        ProgramFolder = FProgramFolder;
        if (FOwnLog)
            AppLogFinalization();
        FApplication.reset();
    }

    // The wizard wired to the driver as the windows wire it, for the tool Route opens; its result.
    int32_t RunWizard(TRoute Route)
    {
        // Flags and pointers are set anew on each call because Host and Driver outlive a row. For
        // WizardProject both flags come out false and both pointers null, so a tool row leaves
        // nothing behind for the next one.
        Host.Cutting = Route == TRoute::WizardCutting;
        Host.RemovingPauses = Route == TRoute::WizardRemovePauses;
        Driver.CuttingVideo = Host.Cutting ? &Source : nullptr;
        Driver.CutArray = {{500, 2500}};
        Driver.RemovePausesVideo = Host.RemovingPauses ? &Source : nullptr;
        Driver.Pauses = {{1000, 1500}};
        TVideoWizardParams params;
        InitVideoWizardParams(params);
        params.OutputFolder = Out();
        // The wizard knows nothing of the driver; these four callbacks are their whole link. They
        // capture this, which is sound because ShowVideoWizard returns its result before params
        // goes out of scope.
        params.OnCanStartConvertEvent = [this](TObject *Sender, const QString &DstFileName,
                                               const Qorv::TPreset *Preset, int32_t PresetMode,
                                               bool LogoActive) {
            return Driver.CanStartSaveVideo(Sender, DstFileName, Preset, PresetMode, LogoActive);
        };
        params.OnStartConvertEvent = [this](TObject *Sender, std::shared_ptr<const bool>) {
            return Driver.StartSaveVideo(Sender);
        };
        params.OnStopConvertEvent = [this](TObject *Sender) { return Driver.StopSaveVideo(Sender); };
        params.OnFinishConvertEvent = [this](TObject *Sender) { Driver.FinishSaveVideo(Sender); };
        testsupport::TFormAnswer<TFormVideoWizard> answer([this](TFormVideoWizard &W) {
            W.ButtonMode1->Click();
            // Takes the first format whose name contains MP4 in any case. The click handler is
            // called by hand after the index is set, so the wizard takes up the choice as it would
            // from a mouse click.
            for (int32_t i = 0; i < W.ListBoxFormats->Count(); ++i)
                if (W.ListBoxFormats->Items().Strings(i).contains(QLatin1String("MP4"),
                                                                  Qt::CaseInsensitive)) {
                    W.ListBoxFormats->SetItemIndex(i);
                    W.ListBoxFormatsClick(W.ListBoxFormats);
                    break;
                }
            W.EditPath->SetText(Out());
            W.EditFileName->SetText(QStringLiteral("film"));
            W.ButtonSave->Click();
            // Save may lead to the parameters page or go straight on; its button is pressed only
            // in the first case.
            if (W.PageControlMain->ActivePage() == W.PageParams)
                W.ButtonCloseBottom1->Click();
        });
        testsupport::TWizardGuard guard(120000);
        const int32_t result = ShowVideoWizard(nullptr, params);
        // The result is already taken, so the render form can go; the next row then starts with a
        // job of its own.
        Driver.ReleaseRenderForm();
        return result;
    }

    QString Out() const { return Dir.file(QStringLiteral("out")); }
    QStringList OutFiles() const
    {
        // Hidden and system files are listed too, so a part file left under such an attribute
        // still fails the checks on the folder.
        return QDir(Out()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    // The order of these members matters: Host is built from Doc and TimeLine, and Driver and
    // DialogSource from Host. Members are constructed from the top down and destroyed from the
    // bottom up, so each outlives those that refer to it.
    testsupport::TempDir Dir;
    TTimeLineModel TimeLine;
    TProjectVideoEditor Doc;
    THoldHost Host;
    TSaveVideoDriver Driver;
    TDialogSource DialogSource;
    TVideoItemFile Source;
    QString ClipFile;

private:
    std::unique_ptr<TApplication> FApplication;
    QString FProgramFolder;
    bool FOwnLog = false;
};

} // namespace

// Every route, Stop pressed at an event of the job, the question kept up until the job reports
// itself held (or, unheld, ends or shows a box): then nothing of the job has moved on; the answer
// decides the rest.
TEST_F(StopHoldTest, TheStopQuestionHoldsTheExportInEveryRoute)
{
    struct TRow {
        const char *Case;
        TRoute Route;
        TAt At;
        int32_t Reply;
    } rows[] = {
        {"wizard, sound pass, yes", TRoute::WizardProject, TAt::SoundPass, IDYES},
        {"wizard, sound pass, no", TRoute::WizardProject, TAt::SoundPass, IDNO},
        {"wizard, last frames, yes", TRoute::WizardProject, TAt::LastFrames, IDYES},
        {"wizard, last frames, no", TRoute::WizardProject, TAt::LastFrames, IDNO},
        {"wizard, film encoded, yes", TRoute::WizardProject, TAt::OutputEnd, IDYES},
        {"cutting tool, parts, yes", TRoute::WizardCutting, TAt::ToolParts, IDYES},
        {"cutting tool, parts, no", TRoute::WizardCutting, TAt::ToolParts, IDNO},
        {"remove pauses, parts, yes", TRoute::WizardRemovePauses, TAt::ToolParts, IDYES},
        {"remove pauses, joining, yes", TRoute::WizardRemovePauses, TAt::Joining, IDYES},
        {"remove pauses, joining, no", TRoute::WizardRemovePauses, TAt::Joining, IDNO},
        {"dialog, sound pass, yes", TRoute::Dialog, TAt::SoundPass, IDYES},
        {"dialog, sound pass, no", TRoute::Dialog, TAt::SoundPass, IDNO},
        {"dialog, last frames, yes", TRoute::Dialog, TAt::LastFrames, IDYES},
        {"dialog, last frames, no", TRoute::Dialog, TAt::LastFrames, IDNO},
        {"dialog, film encoded, yes", TRoute::Dialog, TAt::OutputEnd, IDYES},
        {"dialog, film encoded, no", TRoute::Dialog, TAt::OutputEnd, IDNO},
        {"dialog, slide clips made, yes", TRoute::Dialog, TAt::SlidesDone, IDYES},
        {"dialog, slide clips made, no", TRoute::Dialog, TAt::SlidesDone, IDNO},
        {"dialog, slide clips failed, no", TRoute::Dialog, TAt::SlidesFailed, IDNO},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Case);
        // All rows share one fixture and one output folder. A film left by a "no" row would break
        // the file counts of the next, and might give its film another name.
        for (const QString &name : OutFiles())
            QFile::remove(Out() + QLatin1Char('/') + name);
        Host.Finished = false;
        Host.FinishedSuccess = false;
        const bool dialog = row.Route == TRoute::Dialog;
        const bool slides = row.At == TAt::SlidesDone || row.At == TAt::SlidesFailed;
        DialogSource.Slides = slides;
        std::unique_ptr<TFormCreateVideo> form;
        TExportJob *job = nullptr;
        // Looks the job up afresh on each call, since it lives in the dialog's RenderForm or in
        // the driver and may be null, replaced or gone. The handler below relies on this to notice
        // a change.
        const auto currentJob = [&]() -> TExportJob * {
            return dialog ? (form && form->RenderForm ? form->RenderForm.get() : nullptr) : Driver.Job();
        };

        // Stop, pressed once from the event of the row.
        bool pressed = false;
        TExportStage stageAtPress = TExportStage::Idle;
        std::vector<TJobStep> dueAtPress;
        const auto press = [&] {
            // The events that lead here can come more than once, as a stage or a gauge value may
            // be repeated; std::exchange lets the first through and turns the others away.
            if (std::exchange(pressed, true))
                return;
            // The press waits for the event loop because the caller is often inside one of the
            // job's own callbacks. Stage and posted steps are read just before the click, so they
            // describe the job as the question finds it.
            Later([&] {
                job = currentJob();
                ASSERT_NE(job, nullptr);
                stageAtPress = job->Stage();
                for (TJobStep step : WorkSteps)
                    if (job->Posted(step))
                        dueAtPress.push_back(step);
                if (dialog)
                    form->Close();
                else
                    PressWizardStop();
            });
        };
        // In the pictures' pass: at its last frames, or queued just before the end of the film's
        // encoder is handled (its end handler is wrapped once the pass runs).
        const auto pressInThePictures = [&](TExportJob &Job) {
            // The flag is shared by the copies of the frame handler and is atomic, and the handler
            // touches the interface through queued calls alone, so it does not depend on which
            // thread calls BeforeFrame.
            auto once = std::make_shared<std::atomic<bool>>(false);
            TExportJob *at = &Job;
            Job.BeforeFrame = [once, press, at, end = row.At == TAt::OutputEnd](int64_t TimeStamp) {
                if (end && !once->exchange(true)) {
                    QMetaObject::invokeMethod(
                        qApp,
                        [at, press] {
                            // The old handler is kept and called with the same arguments, so the
                            // job still learns of the encoder's end. For TaskIndex -1 press()
                            // comes first: its queued click then stands ahead of any event of
                            // equal priority that the old handler posts to the application.
                            auto handler = at->FFEncoderMain->OnTerminate;
                            at->FFEncoderMain->OnTerminate = [handler, press](TFFEncoder *S,
                                                                              const TTerminateInfo &I) {
                                if (I.TaskIndex == -1)
                                    press();
                                if (handler)
                                    handler(S, I);
                            };
                        },
                        Qt::QueuedConnection);
                } else if (!end && TimeStamp >= (ClipSeconds * 1000 - 120) * 1000 && !once->exchange(true)) {
                    // The threshold is (3 * 1000 - 120) * 1000 = 2880000 µs, 120 ms before the
                    // clip's end. At 25 frames a second, 40 ms each, that leaves the frames at
                    // 2.88, 2.92 and 2.96 s.
                    QMetaObject::invokeMethod(qApp, press, Qt::QueuedConnection);
                }
            };
        };
        Host.OnStage = [&](TExportStage Stage) {
            // The wizard's job is hooked here, before its pictures' pass, because the test has no
            // hold on it until it runs. In a dialog row the driver has no job to hook; the
            // dialog's is hooked after Next is clicked.
            TExportJob *now = Driver.Job();
            if (Stage == TExportStage::Prepare && now != nullptr &&
                (row.At == TAt::LastFrames || row.At == TAt::OutputEnd))
                pressInThePictures(*now);
            if ((Stage == TExportStage::Audio && row.At == TAt::SoundPass) ||
                (Stage == TExportStage::Video && row.At == TAt::ToolParts))
                press();
        };
        // The parts are made, their join begins.
        Host.OnGauge = [&](TExportGauge Which, int32_t Value) {
            // The value must match exactly: a job that passed over 500 would leave Stop unpressed,
            // and the row would then fail on its check of pressed.
            if (row.At == TAt::Joining && Which == egWizardVideo && Value == 500)
                press();
        };

        // The question, and every other box: none of the job while the question is up.
        bool asking = false;
        // Says that the question has been dealt with, not that the job passed the check; what went
        // wrong, if anything, stands in notHeld.
        bool held = false;
        QString notHeld;
        QStringList boxesWhileAsked;
        QStringList boxesAfter;
        QStringList parts;
        testsupport::TFormAnswer<TMessageForm> boxes([&](TMessageForm &Box) {
            const QString text = Box.Message ? Box.Message->Caption() : QString();
            // The handler can be entered again, because its wait below runs the event loop. A box
            // that comes up then is noted as a failure and closed, and its entry also ends the
            // wait.
            if (asking) {
                boxesWhileAsked << text;
                Box.SetModalResult(IDOK);
                return;
            }
            // Boxes before the press or after the answer are ordinary ones. The first box after
            // the press is taken for the stop question.
            if (!pressed || held) {
                boxesAfter << text;
                Box.SetModalResult(IDOK);
                return;
            }
            asking = true;
            // There is no job to wait for here, so the clips' end is told at once with the
            // question still open. The dialog must put it off: no render form yet, and after a
            // failure no enabled timer that would report it.
            if (slides) {
                DialogSource.EndSlides(row.At == TAt::SlidesFailed);
                held = true;
                if (form->RenderForm)
                    notHeld = QStringLiteral("the job started");
                else if (form->TimerStopConvertException->Enabled())
                    notHeld = QStringLiteral("the failure is due");
                asking = false;
                Box.SetModalResult(row.Reply);
                return;
            }
            const auto stopped = [&] {
                TExportJob *now = currentJob();
                // The identity test comes first, so Ended() is not called through a pointer to a
                // job that has been replaced or released.
                return now != job || job->Ended() || !boxesWhileAsked.isEmpty();
            };
            // Runs the event loop for up to 30 s, so that a job that does not hold has time to
            // give itself away by ending, showing a box or moving on.
            WaitFor([&] { return stopped() || job->Holding(); }, 30000);
            held = true;
            if (stopped())
                notHeld = QStringLiteral("the job ended or showed a box");
            else if (!job->Holding())
                notHeld = QStringLiteral("the job is not held");
            else if (job->Stage() != stageAtPress)
                notHeld = QStringLiteral("the job went on to another stage");
            else if (std::any_of(std::begin(WorkSteps), std::end(WorkSteps), [&](TJobStep Step) {
                         // A step that was due at the press may still be posted. If only StartJoin
                         // was due, StartJoin passes, but a posted Finish means that the work went
                         // on behind the question.
                         return job->Posted(Step) &&
                                std::find(dueAtPress.begin(), dueAtPress.end(), Step) == dueAtPress.end();
                     }))
                notHeld = QStringLiteral("the job's work went on to its next step");
            else if (!dialog &&
                     OpenVideoWizard()->PageControlMain->ActivePage() != OpenVideoWizard()->PageProgress)
                notHeld = QStringLiteral("the wizard left its progress page");
            else if (Host.Finished)
                notHeld = QStringLiteral("the job told its end");
            else if (OutFiles().contains(QStringLiteral("film.mp4")) ||
                     OutFiles().contains(QStringLiteral("film 01.mp4")))
                notHeld = QStringLiteral("the film was put in place");
            // The names are taken now, while the job still exists; after the answer it may be
            // gone, and the check for leftover parts needs them.
            for (const auto &video : job->VideoList)
                if (!video->CutFileName.isEmpty())
                    parts << video->CutFileName;
            // Cleared before the reply takes effect, so the boxes that follow the answer go to
            // boxesAfter and not among those shown during the question.
            asking = false;
            Box.SetModalResult(row.Reply);
        });

        int32_t result = -1;
        if (dialog) {
            form = std::make_unique<TFormCreateVideo>(nullptr, DialogSource);
            DialogSource.Dialog = form.get();
            form->ButtonsVideoSelect = true;
            form->CreateVideoPreset = CRV_NONE;
            // Stands in for the file chooser: it names out/film.mp4 and returns true as if the
            // user had agreed.
            form->AskOutputFile = [this](QString &FileName) {
                FileName = Out() + QStringLiteral("/film.mp4");
                return true;
            };
            form->Show();
            form->ButtonHDVideo->Click();
            ASSERT_EQ(form->PageControlMain->ActivePage(), form->PageQuality);
            form->SpeedButtonNext->Click();
            // Without slides the job must exist by the time the click returns, since
            // pressInThePictures dereferences it just below.
            ASSERT_EQ(!form->RenderForm, slides);
            // The sound pass runs first under the dialog: the pictures' pass has not begun.
            if (row.At == TAt::LastFrames || row.At == TAt::OutputEnd)
                pressInThePictures(*form->RenderForm);
            else if (slides)
                Later([&] {
                    // Set by hand because press() asserts that there is a job, and here there is
                    // none yet. The box handler needs the flag to know the question when it comes.
                    pressed = true;
                    form->Close();
                });
            else
                press();
            // The dialog is over when it has hidden itself, as after a stop, or when it shows its
            // end page. The second is mapped to vwrDone and the first to vwrStopped, so both kinds
            // of route share the checks below.
            const bool ended = WaitFor(
                [&] {
                    return !form->Visible() || form->PageControlMain->ActivePage() == form->PageEndConvert;
                },
                120000);
            EXPECT_TRUE(ended);
            result = form->PageControlMain->ActivePage() == form->PageEndConvert ? vwrDone : vwrStopped;
        } else {
            result = RunWizard(row.Route);
        }

        // Without these two a row whose Stop came too late, or whose question was not asked, could
        // pass as an export that simply ran to its end.
        EXPECT_TRUE(pressed);
        EXPECT_TRUE(held);
        EXPECT_TRUE(notHeld.isEmpty()) << notHeld.toStdString();
        EXPECT_EQ(boxesWhileAsked, QStringList());
        const QStringList out = OutFiles();
        // Tested before the reply: this row answers No, yet with its slide clips failed there is
        // no film to expect.
        if (row.At == TAt::SlidesFailed) {
            // The failure is told once the question is answered; nothing is written.
            EXPECT_EQ(boxesAfter.size(), 1) << boxesAfter.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(out, QStringList());
        } else if (row.Reply == IDNO) {
            // It went on to its end, and said so then.
            EXPECT_EQ(result, vwrDone);
            // Exactly one file: the film is there and no part is left beside it.
            EXPECT_EQ(out.size(), 1) << out.join(QLatin1Char(' ')).toStdString();
            // The dialog reports success in a message box, the wizard through the host's flag, so
            // each is checked where it speaks.
            if (dialog)
                EXPECT_EQ(boxesAfter, QStringList{MSG_END_CONVERT});
            else
                EXPECT_TRUE(Host.FinishedSuccess);
        } else {
            EXPECT_EQ(result, vwrStopped);
            EXPECT_EQ(out, QStringList());
            EXPECT_FALSE(Host.FinishedSuccess);
            EXPECT_FALSE(boxesAfter.contains(MSG_END_CONVERT));
        }
        // Nor is any part of remove pauses left in the temporary folder.
        if (row.Route == TRoute::WizardRemovePauses) {
            for (const QString &part : std::as_const(parts))
                EXPECT_FALSE(QFileInfo::exists(part)) << part.toStdString();
        }
        if (form)
            form->Close();
        form.reset();
        // Both hooks capture locals of this row by reference while Host lives on, so they are
        // emptied before those locals go out of scope.
        Host.OnStage = nullptr;
        Host.OnGauge = nullptr;
    }
}
