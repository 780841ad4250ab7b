// Stopping a save through the save-video wizard with the real driver and job: the question holds the
// job, Yes closes the wizard as stopped and leaves nothing, No lets the save finish, and a stop before
// the job has started keeps it from starting.
#include "platform/rtl/StringList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"
#include "src/export/SaveVideoDriver.h"
#include "src/export/VideoWizard.h"
#include "src/export/VideoWizardParams.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/TempManager.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/render/ExportJob.h"
#include "src/render/HeadlessRenderHost.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/EventLoopWait.h"
#include "tests/common/TestSupport.h"
#include "tests/src/export/WizardGuard.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTimer>

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// The main window's side of a job as the wizard sees it; the remove-pauses tool may be open.
class TWizardHost : public THeadlessRenderHost
{
public:
    using THeadlessRenderHost::THeadlessRenderHost;
    bool IsFormRemovingPausesOpen() override { return RemovingPauses; }
    bool VideoWizardOpen() override { return OpenVideoWizard() != nullptr; }
    void NotifyVideoWizardFinished(const QString &FileName, bool Success, int32_t PageMode) override
    {
        ::NotifyVideoWizardFinished(FileName, Success, PageMode);
    }
    int32_t MessageBox(const QString &Text, uint32_t Flags, const QString &Caption) override
    {
        return ShowMessageBoxStyled(Text, Flags, Caption, nullptr);
    }
    void ExportStage(TExportStage Stage) override
    {
        if (OnStage)
            OnStage(Stage);
    }
    void ExportFinished(const QString &FileName, bool Success) override
    {
        THeadlessRenderHost::ExportFinished(FileName, Success);
        if (OnEnd)
            OnEnd();
    }
    bool RemovingPauses = false;
    std::function<void(TExportStage)> OnStage;
    std::function<void()> OnEnd;
};

void Later(std::function<void()> Action)
{
    QMetaObject::invokeMethod(qApp, std::move(Action), Qt::QueuedConnection);
}

using testsupport::WaitFor;

void PressStop()
{
    if (TFormVideoWizard *wizard = OpenVideoWizard())
        wizard->ButtonCancelConvert->Click();
}

class WizardStopTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        TempManagerInitialization();
        InstallVideoItemServices([] { return 16.0 / 9.0; });
    }
    WizardStopTest() : Host(&Doc, &TimeLine), Driver(Host) { Doc.StoryBoard = &TimeLine; }
    void SetUp() override
    {
        if (!Application)
            FApplication = std::make_unique<TApplication>();
        FOwnLog = AppLog == nullptr;
        if (FOwnLog)
            AppLogInitialization();
        FProgramFolder = ProgramFolder;
        ProgramFolder = testsupport::BinDir() + QLatin1Char('/');
        Host.FProgramTemp = Dir.file(QStringLiteral("temp/project.tmp"));
        QDir().mkpath(Dir.file(QStringLiteral("temp")));
        QDir().mkpath(Dir.file(QStringLiteral("out")));
    }
    void TearDown() override
    {
        ProgramFolder = FProgramFolder;
        if (FOwnLog)
            AppLogFinalization();
        FApplication.reset();
    }

    // Seconds of a test picture with a tone.
    QString Clip(int Seconds)
    {
        const QString path = Dir.file(QStringLiteral("clip.mkv"));
        const bool ok = testsupport::RunFfmpeg(
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("testsrc=s=64x48:r=10:d=%1").arg(Seconds), QStringLiteral("-f"),
             QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=f=440:d=%1").arg(Seconds),
             QStringLiteral("-c:v"), QStringLiteral("ffv1"), QStringLiteral("-c:a"),
             QStringLiteral("pcm_s16le")},
            path);
        return ok ? path : QString();
    }

    // A project of one clip of Seconds.
    bool MakeProject(int Seconds)
    {
        const QString file = Clip(Seconds);
        if (file.isEmpty())
            return false;
        auto *video = new TVideoItemFile;
        video->VideoFile = file;
        video->Duration = Seconds * 1000;
        video->CutEnd = Seconds * 1000;
        video->SetAudioStreamCount(1);
        Doc.AddItem(video, true);
        return true;
    }

    // The remove-pauses tool over a source of Seconds with one pause.
    bool MakeRemovePauses(int Seconds)
    {
        Source.VideoFile = Clip(Seconds);
        if (Source.VideoFile.isEmpty())
            return false;
        Source.Duration = Seconds * 1000;
        Source.VideoSize = {64, 48};
        Source.SetAudioStreamCount(1);
        Host.RemovingPauses = true;
        Driver.RemovePausesVideo = &Source;
        Driver.Pauses = {{1000, 2000}};
        return true;
    }

    // The wizard wired to the driver as the windows wire it; its result.
    int32_t RunWizard()
    {
        TVideoWizardParams params;
        InitVideoWizardParams(params);
        // A folder of the caller's: the user's stored choice stays as it was for the other tests.
        params.OutputFolder = Dir.file(QStringLiteral("out"));
        params.OnCanStartConvertEvent = [this](TObject *Sender, const QString &DstFileName,
                                               const Qorv::TPreset *Preset, int32_t PresetMode,
                                               bool LogoActive) {
            return Driver.CanStartSaveVideo(Sender, DstFileName, Preset, PresetMode, LogoActive);
        };
        params.OnStartConvertEvent = [this](TObject *Sender, std::shared_ptr<const bool>) {
            ++Starts;
            return Driver.StartSaveVideo(Sender);
        };
        params.OnStopConvertEvent = [this](TObject *Sender) { return Driver.StopSaveVideo(Sender); };
        params.OnFinishConvertEvent = [this](TObject *Sender) { Driver.FinishSaveVideo(Sender); };
        testsupport::TWizardGuard guard;
        const int32_t result = ShowVideoWizard(nullptr, params);
        Driver.ReleaseRenderForm();
        return result;
    }

    // On the wizard's show: the MP4 format and the output's name, then Save.
    void SaveAsMp4(TFormVideoWizard &Wizard)
    {
        Wizard.ButtonMode1->Click();
        for (int32_t i = 0; i < Wizard.ListBoxFormats->Count(); ++i)
            if (Wizard.ListBoxFormats->Items().Strings(i).contains(QLatin1String("MP4"),
                                                                   Qt::CaseInsensitive)) {
                Wizard.ListBoxFormats->SetItemIndex(i);
                Wizard.ListBoxFormatsClick(Wizard.ListBoxFormats);
                break;
            }
        Wizard.EditPath->SetText(Dir.file(QStringLiteral("out")));
        Wizard.EditFileName->SetText(QStringLiteral("film"));
        Wizard.ButtonSave->Click();
        if (Wizard.PageControlMain->ActivePage() == Wizard.PageParams)
            Wizard.ButtonCloseBottom1->Click();
    }

    QStringList OutFiles() const
    {
        return QDir(Dir.file(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    testsupport::TempDir Dir;
    TTimeLineModel TimeLine;
    TProjectVideoEditor Doc;
    TWizardHost Host;
    TSaveVideoDriver Driver;
    TVideoItemFile Source;
    int32_t Starts = 0;

private:
    std::unique_ptr<TApplication> FApplication;
    QString FProgramFolder;
    bool FOwnLog = false;
};

} // namespace

// Stop as the job enters its first working stage, Yes at the question's show: the wizard closes as
// stopped, back to its caller, with no output and no part; the question belongs to the wizard.
TEST_F(WizardStopTest, YesClosesTheWizardAsStoppedInEveryRoute)
{
    struct TRow {
        const char *Case;
        bool RemovePauses;
    } rows[] = {{"project", false}, {"remove pauses", true}};
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Case);
        ASSERT_TRUE(row.RemovePauses ? MakeRemovePauses(6) : MakeProject(6));
        bool stopPressed = false;
        Host.OnStage = [&](TExportStage Stage) {
            if (!stopPressed && (Stage == TExportStage::Audio || Stage == TExportStage::Video)) {
                stopPressed = true;
                Later(PressStop);
            }
        };
        int32_t asked = 0;
        bool ownedByWizard = false;
        testsupport::TFormAnswer<TMessageForm> answer([&](TMessageForm &Box) {
            ++asked;
            ownedByWizard = OpenVideoWizard() != nullptr && Box.Owner() == OpenVideoWizard();
            Box.SetModalResult(IDYES);
        });
        testsupport::TFormAnswer<TFormVideoWizard> wizard([&](TFormVideoWizard &W) { SaveAsMp4(W); });
        EXPECT_EQ(RunWizard(), vwrStopped);
        EXPECT_TRUE(stopPressed);
        EXPECT_EQ(OpenVideoWizard(), nullptr);
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(ownedByWizard);
        EXPECT_EQ(Driver.Job(), nullptr);
        EXPECT_EQ(OutFiles(), QStringList());
        Host.OnStage = nullptr;
    }
}

// While the question is up the film's pass is held between frames, and an end due meanwhile waits:
// Yes stops it with nothing written, also when asked as the last frames are made, and No lets it go
// on to a finished film.
TEST_F(WizardStopTest, TheStopQuestionHoldsTheExport)
{
    ASSERT_TRUE(MakeProject(2));
    struct TRow {
        const char *Case;
        int64_t From; // the frame (µs) at which Stop is pressed
        int32_t Reply;
        int32_t Result;
        bool Written;
    } rows[] = {{"first frame, yes", 0, IDYES, vwrStopped, false},
                {"last frames, yes", 1900000, IDYES, vwrStopped, false},
                {"first frame, no", 0, IDNO, vwrDone, true}};
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Case);
        // The hook is set before any pass runs.
        Host.OnStage = [&](TExportStage Stage) {
            if (Stage != TExportStage::Prepare || Driver.Job() == nullptr)
                return;
            auto pressed = std::make_shared<std::atomic<bool>>(false);
            Driver.Job()->BeforeFrame = [pressed, From = row.From](int64_t TimeStamp) {
                if (TimeStamp >= From && !pressed->exchange(true))
                    Later(PressStop);
            };
        };
        bool heldWhileAsked = false;
        testsupport::TFormAnswer<TMessageForm> answer([&](TMessageForm &Box) {
            TExportJob *job = Driver.Job();
            // Held, the job waits at its gate or has an end step waiting; else it would end (and
            // be freed) meanwhile.
            const auto same = [&] { return job != nullptr && Driver.Job() == job; };
            WaitFor([&] { return !same() || job->Holding() || job->Ended(); }, 60000);
            heldWhileAsked =
                same() && job->Holding() && !job->Ended() &&
                OpenVideoWizard()->PageControlMain->ActivePage() == OpenVideoWizard()->PageProgress;
            Box.SetModalResult(row.Reply);
        });
        Host.OnEnd = [] {
            Later([] {
                if (TFormVideoWizard *wizard = OpenVideoWizard())
                    if (wizard->PageControlMain->ActivePage() == wizard->PageFinal)
                        wizard->ButtonCloseBottom2->Click();
            });
        };
        testsupport::TFormAnswer<TFormVideoWizard> wizard([&](TFormVideoWizard &W) { SaveAsMp4(W); });
        EXPECT_EQ(RunWizard(), row.Result);
        EXPECT_EQ(answer.Shown, 1);
        EXPECT_TRUE(heldWhileAsked);
        EXPECT_EQ(OutFiles(), row.Written ? QStringList{QStringLiteral("film.mp4")} : QStringList());
        QFile::remove(Dir.file(QStringLiteral("out/film.mp4")));
        Host.OnStage = nullptr;
        Host.OnEnd = nullptr;
    }
}

// Stop pressed before the wizard's start timer has run: Yes closes the wizard with no job ever
// started; No lets the start come and the save finish.
TEST_F(WizardStopTest, StopBeforeTheStartKeepsTheJobFromStarting)
{
    ASSERT_TRUE(MakeProject(2));
    struct TRow {
        const char *Case;
        int32_t Reply;
        int32_t Result;
        int32_t Starts;
    } rows[] = {{"yes", IDYES, vwrStopped, 0}, {"no", IDNO, vwrDone, 1}};
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Case);
        Starts = 0;
        bool timerDue = false;
        testsupport::TFormAnswer<TMessageForm> answer(
            [&](TMessageForm &Box) { Box.SetModalResult(row.Reply); });
        Host.OnEnd = [] {
            Later([] {
                if (TFormVideoWizard *wizard = OpenVideoWizard())
                    if (wizard->PageControlMain->ActivePage() == wizard->PageFinal)
                        wizard->ButtonCloseBottom2->Click();
            });
        };
        testsupport::TFormAnswer<TFormVideoWizard> wizard([&](TFormVideoWizard &W) {
            SaveAsMp4(W);
            // In the same pass as Save: the start timer cannot have run yet.
            timerDue = W.TimerStartConvert->Enabled();
            W.ButtonCancelConvert->Click();
        });
        EXPECT_EQ(RunWizard(), row.Result);
        EXPECT_TRUE(timerDue);
        EXPECT_EQ(answer.Shown, 1);
        EXPECT_EQ(Starts, row.Starts);
        EXPECT_EQ(OutFiles(), row.Starts > 0 ? QStringList{QStringLiteral("film.mp4")} : QStringList());
        // Nothing comes after the wizard has gone.
        QCoreApplication::processEvents();
        EXPECT_EQ(Starts, row.Starts);
        QFile::remove(Dir.file(QStringLiteral("out/film.mp4")));
        Host.OnEnd = nullptr;
    }
}
