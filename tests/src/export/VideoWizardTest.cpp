// The save-video wizard run modally and offscreen against a stand-in driver that records the
// events; message boxes are answered by the test.
#include "src/export/VideoWizard.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/FileUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "platform/win/Windows.h"
#include "src/export/VideoWizardParams.h"
#include "src/export/VideoWizardSideForms.h"
#include "src/foundation/AppDataManager.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/presets/QorvVideoPresets.h"
#include "tests/common/TestSupport.h"
#include "tests/src/export/WizardGuard.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// Answers the wizard's message boxes in order (IDYES, IDNO ...; none left: the box is cancelled)
// and keeps their texts.
class TBoxAnswers
{
public:
    // The message box runs its own event loop inside the click that opened it, so the code that
    // clicked cannot answer it. A timer still fires in that inner loop, which is why the answers
    // are given by polling.
    TBoxAnswers()
    {
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
        FTimer.start();
    }
    // Queue the answers before the box can appear. They are taken first in, first out, and once
    // the queue is empty a box gets IDCANCEL.
    void Add(int32_t Button) { FAnswers.push_back(Button); }
    // One entry per box, in the order the boxes were found. A form without a message adds an empty
    // string, so the count still matches the number of boxes.
    QStringList Texts;

private:
    // Looks through the visible top-level windows for a message form it has not answered yet.
    // Other windows, the wizard among them, fail the cast and are passed over.
    void Poll()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            // An answered box can stay visible until its modal loop ends. Without the handled set,
            // the next tick could take it again, use up the answer meant for the following box and
            // record its text twice.
            if (!w->isVisible() || FHandled.contains(w))
                continue;
            if (auto *form = dynamic_cast<TMessageForm *>(TControl::FromWidget(w))) {
                FHandled.insert(w);
                // A freed window's address may come back for the next one.
                QObject::connect(w, &QObject::destroyed, &FTimer, [this, w] { FHandled.remove(w); });
                Texts << (form->Message ? form->Message->Caption() : QString());
                int32_t answer = IDCANCEL;
                if (!FAnswers.empty()) {
                    answer = FAnswers.front();
                    FAnswers.pop_front();
                }
                // Setting the modal result ends the box as if its button had been pressed, and the
                // wizard's code goes on from the call that opened it.
                form->SetModalResult(answer);
            }
        }
    }
    std::deque<int32_t> FAnswers;
    QSet<QWidget *> FHandled;
    // Declared last, so it is destroyed first. That drops both connections, including the one on a
    // window's destruction that uses the timer as its context, before the set and the queue they
    // touch are gone.
    QTimer FTimer;
};

// Runs Action from the event loop, after the current event.
void Post(std::function<void()> Action)
{
    // A zero timer fires in whichever event loop runs next, the wizard's modal loop included.
    // Whatever the action captured by reference must still exist then.
    QTimer::singleShot(0, qApp, std::move(Action));
}

// The stand-in driver: records what the wizard raises and finishes the job the way the render
// engine does, through the entry routines.
struct TDriver {
    QStringList Events;
    // Set when the wizard asks whether the job may start. Finish writes and reports this path, and
    // the tests read it after the wizard has gone.
    QString DstFileName;
    int32_t PresetMode = 0;
    // A shared pointer, so the flag can still be read after the wizard is destroyed. The driver
    // sees it as const and cannot set it.
    std::shared_ptr<const bool> StopFlag;
    // Read at the moment the wizard asks, so a test can change it between two presses of the save
    // button.
    bool AllowStart = true;
    // What the job does once started: by default it writes the file and succeeds.
    std::function<void()> Job;
    // What happens once the final page has been shown: by default it is closed.
    std::function<void()> AfterFinal;

    // The handlers keep a pointer to this driver, so it has to stay in place while the parameters
    // are in use. Job and AfterFinal are looked up when they run, so a test may set them after
    // this call.
    void Plug(TVideoWizardParams &Params)
    {
        // Zero lets the wizard open in the mode it was given. PrepareEventsChooseTheModeOrRefuse
        // swaps in handlers that return other values.
        Params.OnPrepareConvertEvent1 = [this](TObject *) {
            Events << "prepare1";
            return 0;
        };
        Params.OnPrepareConvertEvent2 = [this](TObject *) {
            Events << "prepare2";
            return 0;
        };
        Params.OnCanStartConvertEvent = [this](TObject *Sender, const QString &Dst,
                                               const Qorv::TPreset *Preset, int32_t Mode, bool) {
            Events << "canstart";
            // The wizard must pass itself as the sender and already be reachable through the
            // global accessor when this event comes.
            EXPECT_EQ(Sender, OpenVideoWizard());
            EXPECT_NE(Preset, nullptr);
            DstFileName = Dst;
            PresetMode = Mode;
            return AllowStart;
        };
        Params.OnStartConvertEvent = [this](TObject *, std::shared_ptr<const bool> Stop) {
            Events << "start";
            StopFlag = Stop;
            // The job is posted rather than run here, so the save click returns first with the
            // wizard on its progress page. Save relies on this when it looks at the active page
            // after the click.
            Post([this] {
                if (Job)
                    Job();
                else
                    Finish(true, true);
            });
            return true;
        };
        Params.OnFinishConvertEvent = [this](TObject *) {
            Events << "finish";
            // Closing is posted too, so the wizard is not closed from inside its own finish event.
            // The accessor is checked because the wizard may have gone by the time the action
            // runs.
            Post([this] {
                if (AfterFinal)
                    AfterFinal();
                else if (TFormVideoWizard *wizard = OpenVideoWizard())
                    wizard->ButtonCloseBottom2->Click();
            });
        };
    }

    // Stands for the end of the job. Mode is handed on unchanged; with -1 a successful plain
    // export ends in final mode 0, while 4 ends in final mode 4.
    void Finish(bool Success, bool WriteFile, int32_t Mode = -1)
    {
        // The file must be there before the notification, because the wizard reports vwrFailed for
        // a job that claims success but left no file.
        if (WriteFile)
            testsupport::WriteFileBytes(DstFileName, QByteArray("video"));
        SetVideoWizardProgress(3, 1, 1);
        NotifyVideoWizardFinished(DstFileName, Success, Mode);
    }
};

class VideoWizardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Another test in the same process may have left an application object. One is created
        // here, and later released, only when there is none.
        if (!Application)
            FApplication = std::make_unique<TApplication>();
        // The recorder client logs its steps.
        FOwnLog = AppLog == nullptr;
        // The log is started only if nobody else did, and the flag makes TearDown close just the
        // log that this fixture opened.
        if (FOwnLog)
            AppLogInitialization();
        FProgramFolder = ProgramFolder;
        // Program data such as the presets is looked up relative to this global. The trailing
        // slash matters because names like "Presets2/" are appended to it directly.
        ProgramFolder = testsupport::BinDir() + QLatin1Char('/');
        // The defaults go in first, so that the fields and handlers set below are what the wizard
        // finds.
        InitVideoWizardParams(Params);
        Params.ProjectFileName = QStringLiteral("My project");
        Params.TitleForm = QStringLiteral("Save video");
        Driver.Plug(Params);
    }
    // Puts the globals back for the next test: the program folder, then the log if it is ours,
    // then the application. Resetting an empty pointer does nothing when the application belonged
    // to someone else.
    void TearDown() override
    {
        ProgramFolder = FProgramFolder;
        if (FOwnLog)
            AppLogFinalization();
        FApplication.reset();
    }

    // Runs the wizard; OnShow runs from the event loop once it is shown.
    int32_t Run(std::function<void(TFormVideoWizard &)> OnShow)
    {
        // Replaced on each run, so the parameters can be used for several wizards in one test. The
        // action is posted and thus acts on a wizard whose show event has finished.
        Params.OnShowEvent = [this, OnShow](TObject *) {
            Driver.Events << "show";
            Post([OnShow] {
                if (TFormVideoWizard *wizard = OpenVideoWizard())
                    OnShow(*wizard);
            });
        };
        testsupport::TWizardGuard guard(30000);
        // Blocks until the wizard closes. The show action, the driver's job and the final action
        // run inside this call, which is why tests may let them capture locals by reference.
        const int32_t result = ShowVideoWizard(nullptr, Params);
        // The global accessor must be empty again once the modal call returns, or later code would
        // reach a destroyed wizard.
        EXPECT_EQ(OpenVideoWizard(), nullptr);
        return result;
    }

    // Fills the name and folder and presses the save button; closes the wizard when no job started.
    std::function<void(TFormVideoWizard &)> Save(const QString &Folder, const QString &Name)
    {
        // Folder and name are captured by value, since the returned function runs later from the
        // event loop, when the arguments of Save are gone.
        return [Folder, Name](TFormVideoWizard &wizard) {
            wizard.EditPath->SetText(Folder);
            wizard.EditFileName->SetText(Name);
            // The checks, their message boxes and the start question are finished when Click
            // returns, so the active page then tells whether a job started.
            wizard.ButtonSave->Click();
            // Still being on the first page means a check or the driver refused. No job will end
            // this wizard, so it has to be closed here for Run to return.
            if (wizard.PageControlMain->ActivePage() == wizard.PageParams)
                wizard.ButtonCloseBottom1->Click();
        };
    }

    // The file extension of the first format's default preset, as a wizard saves with it.
    QString Extension() const
    {
        // A test may ask for the extension before any wizard has loaded the presets, so they are
        // loaded here if the database is empty.
        if (Qorv::PresetDatabase().CountSections() == 0)
            Qorv::ReloadPresetDatabase(ProgramFolder + QStringLiteral("Presets2/"), QString());
        // Group, device and default preset are each checked in turn; if one is missing the result
        // is an empty string rather than a crash.
        Qorv::TGroupDevices *group = Qorv::PresetDatabase().GetGroup(0, 0);
        Qorv::TDevicePresets *device = group ? group->GetDevice(0) : nullptr;
        const int32_t preset = device ? device->GetDefaultPreset() : -1;
        return preset >= 0 ? device->GetPreset(preset)->OO.FileExt : QString();
    }

    TVideoWizardParams Params;
    // The driver, like the parameters, lasts for the whole test. Events and handlers carry over
    // from one run to the next unless the test clears or replaces them.
    TDriver Driver;
    testsupport::TempDir Dir;

private:
    std::unique_ptr<TApplication> FApplication;
    QString FProgramFolder;
    bool FOwnLog = false;
};

} // namespace

TEST_F(VideoWizardTest, EventsInOrderAndTheFinalPage)
{
    // A value no final page uses, so a final action that never ran cannot pass for mode 0.
    int32_t finalMode = -99;
    bool finalShown = false;
    Driver.AfterFinal = [&] {
        TFormVideoWizard *wizard = OpenVideoWizard();
        finalShown = wizard->PageControlMain->ActivePage() == wizard->PageFinal;
        finalMode = wizard->FinalFileMode;
        wizard->ButtonCloseBottom2->Click();
    };
    EXPECT_EQ(Run(Save(Dir.path(), QStringLiteral("clip"))), vwrDone);
    // The full order matters: both prepare events come before the window shows, the start question
    // comes with the save click, and the finish event comes last.
    EXPECT_EQ(Driver.Events, QStringList({"prepare1", "prepare2", "show", "canstart", "start", "finish"}));
    EXPECT_EQ(Driver.DstFileName, Dir.path() + "/clip." + Extension());
    EXPECT_EQ(Driver.PresetMode, 1);
    EXPECT_TRUE(finalShown);
    EXPECT_EQ(finalMode, 0);
    // Read after the wizard has closed. A job that ended by itself must leave the flag unset.
    EXPECT_FALSE(*Driver.StopFlag);
}

TEST_F(VideoWizardTest, PrepareEventsChooseTheModeOrRefuse)
{
    struct TRow {
        int32_t Prepare1, Prepare2;
        bool Refused;       // the window sits off-screen, 1 by 1, and closes on its first activation
        int32_t ModeButton; // the mode button down at the first show
    };
    // A 1 from either prepare event refuses the wizard. From the second event, 2 selects the third
    // mode button and 3 the fourth, while 0 keeps the starting mode 1.
    const TRow rows[] = {
        {1, 0, true, 1}, {0, 1, true, 1}, {0, 0, false, 1}, {0, 2, false, 3}, {0, 3, false, 4},
    };
    for (const TRow &row : rows) {
        Params.Mode = 1;
        // These replace the driver's handlers and capture the row by reference, which holds
        // because Run returns before the loop moves on.
        Params.OnPrepareConvertEvent1 = [&](TObject *) { return row.Prepare1; };
        Params.OnPrepareConvertEvent2 = [&](TObject *) { return row.Prepare2; };
        int32_t down = 0;
        int32_t width = 0;
        const int32_t result = Run([&](TFormVideoWizard &wizard) {
            TsSpeedButton *buttons[4] = {wizard.ButtonMode1, wizard.ButtonMode2, wizard.ButtonMode3,
                                         wizard.ButtonMode4};
            for (int i = 0; i < 4; ++i)
                if (buttons[i]->Down())
                    down = i + 1;
            // Read while the window is open; a refused wizard shows a width of 1 and a normal one
            // 830.
            width = wizard.Width();
            // A refused wizard closes by itself, so the close button is pressed just for the
            // others. Both ways must end in vwrClosed.
            if (!row.Refused)
                wizard.ButtonCloseBottom1->Click();
        });
        EXPECT_EQ(result, vwrClosed) << row.Prepare1 << row.Prepare2;
        EXPECT_EQ(width, row.Refused ? 1 : 830) << row.Prepare1 << row.Prepare2;
        EXPECT_EQ(down, row.ModeButton) << row.Prepare1 << row.Prepare2;
    }
}

TEST_F(VideoWizardTest, StartingModes)
{
    struct TRow {
        int32_t Mode;
        int32_t ModeButton;
        int32_t ListTag; // 999: the list of further groups
    };
    // Modes 5 and 6 have no button of their own. Both show the first button down and differ in the
    // tag of the format list: 5 for mode 5, 999 for mode 6.
    const TRow rows[] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {5, 1, 5}, {6, 1, 999}};
    for (const TRow &row : rows) {
        Params.Mode = row.Mode;
        int32_t down = 0, tag = 0;
        bool dvdPage = false;
        Run([&](TFormVideoWizard &wizard) {
            TsSpeedButton *buttons[4] = {wizard.ButtonMode1, wizard.ButtonMode2, wizard.ButtonMode3,
                                         wizard.ButtonMode4};
            for (int i = 0; i < 4; ++i)
                if (buttons[i]->Down())
                    down = i + 1;
            tag = int32_t(wizard.ListBoxFormats->Tag());
            dvdPage = wizard.PageControlModes->ActivePage() == wizard.PageModeDVD;
            // A mode-6 start goes back to the short list; a mode-5 start keeps its tag.
            EXPECT_EQ(wizard.ButtonMode1->Tag(), row.Mode == 5 ? 5 : 1);
            wizard.ButtonCloseBottom1->Click();
        });
        EXPECT_EQ(down, row.ModeButton) << row.Mode;
        EXPECT_EQ(tag, row.ListTag) << row.Mode;
        // Mode 4 is the one starting mode that opens the DVD page; the other rows must show a
        // different page.
        EXPECT_EQ(dvdPage, row.Mode == 4) << row.Mode;
    }
}

TEST_F(VideoWizardTest, SaveChecks)
{
    const QString existing = Dir.path();
    // Two levels are missing, so answering Yes has to create the whole path and not just its last
    // folder.
    const QString missing = Dir.path() + "/new/deeper";
    // The name must carry the extension the wizard will add. Otherwise "taken" would not collide
    // with this file and no replace question would come.
    testsupport::WriteFileBytes(existing + "/taken." + Extension(), QByteArray("old"));
    struct TRow {
        const char *Case;
        QString Folder, Name;
        std::vector<int32_t> Answers;
        QStringList Boxes;
        bool Started;
    };
    // The order of the rows matters. Refusing to create the missing folder must be tried before
    // the row that agrees, because that one leaves the folder on disk and the question would not
    // come again.
    const TRow rows[] = {
        {"blank folder", QStringLiteral("  "), QStringLiteral("a"), {}, {MSG_VW_INF_PATH_EMPTY}, false},
        {"dots only", QStringLiteral(".."), QStringLiteral("a"), {}, {MSG_VW_INF_NO_CORRECT_PATH}, false},
        {"dots and blanks",
         QStringLiteral(" . "),
         QStringLiteral("a"),
         {},
         {MSG_VW_INF_NO_CORRECT_PATH},
         false},
        {"blank name", existing, QStringLiteral("   "), {}, {MSG_VW_INF_FILENAME_EMPTY}, false},
        {"missing folder, No", missing, QStringLiteral("a"), {IDNO}, {MSG_VW_QUE_PATH_NOT_EXIST}, false},
        {"missing folder, Cancel",
         missing,
         QStringLiteral("a"),
         {IDCANCEL},
         {MSG_VW_QUE_PATH_NOT_EXIST},
         false},
        {"existing file, No",
         existing,
         QStringLiteral("taken"),
         {IDNO},
         {QString(MSG_VW_QUE_REPLACE_FILE).replace("%s", "taken." + Extension())},
         false},
        {"missing folder, Yes", missing, QStringLiteral("a"), {IDYES}, {MSG_VW_QUE_PATH_NOT_EXIST}, true},
        {"existing file, Yes",
         existing,
         QStringLiteral("taken"),
         {IDYES},
         {QString(MSG_VW_QUE_REPLACE_FILE).replace("%s", "taken." + Extension())},
         true},
    };
    for (const TRow &row : rows) {
        Driver.Events.clear();
        // A new object per row, so neither unused answers nor texts from the previous row leak
        // into this one.
        TBoxAnswers answers;
        for (int32_t a : row.Answers)
            answers.Add(a);
        const int32_t result = Run(Save(row.Folder, row.Name));
        EXPECT_EQ(answers.Texts, row.Boxes) << row.Case;
        EXPECT_EQ(Driver.Events.contains("start"), row.Started) << row.Case;
        EXPECT_EQ(result, row.Started ? vwrDone : vwrClosed) << row.Case;
        // The folder may appear on disk only when the user agreed. After No or Cancel it must
        // still be absent.
        if (QString(row.Case).startsWith("missing folder")) {
            EXPECT_EQ(QDir(missing).exists(), row.Started) << row.Case;
        }
    }
}

TEST_F(VideoWizardTest, EmptyNameFallsBackToTheProjectName)
{
    // With no project name there is nothing to fall back to, so leaving the field turns the blanks
    // into an empty name and saving brings up the box.
    Params.ProjectFileName.clear();
    TBoxAnswers answers;
    Run([&](TFormVideoWizard &wizard) {
        wizard.EditFileName->SetText(QStringLiteral("  "));
        // The leave handler is called directly because setting the text does not move the focus.
        // It is this handler that fills in the project name, not the save button: in SaveChecks a
        // blank name is refused even though a project name is set.
        wizard.EditFileNameExit(wizard.EditFileName);
        EXPECT_EQ(wizard.EditFileName->Text(), QString());
        wizard.ButtonSave->Click();
        wizard.ButtonCloseBottom1->Click();
    });
    EXPECT_EQ(answers.Texts, QStringList{MSG_VW_INF_FILENAME_EMPTY});

    Params.ProjectFileName = QStringLiteral("Project");
    Run([&](TFormVideoWizard &wizard) {
        wizard.EditFileName->SetText(QString());
        wizard.EditFileNameExit(wizard.EditFileName);
        EXPECT_EQ(wizard.EditFileName->Text(), QStringLiteral("Project"));
        wizard.ButtonCloseBottom1->Click();
    });
}

TEST_F(VideoWizardTest, RefusedStartStaysOnTheFirstPageAndMayBeRetried)
{
    // Refuses the first press. Permission is given between the two presses of the same wizard, so
    // the second one starts the job.
    Driver.AllowStart = false;
    Run([&](TFormVideoWizard &wizard) {
        wizard.EditPath->SetText(Dir.path());
        wizard.ButtonSave->Click();
        EXPECT_EQ(wizard.PageControlMain->ActivePage(), wizard.PageParams);
        Driver.AllowStart = true;
        wizard.ButtonSave->Click();
        EXPECT_EQ(wizard.PageControlMain->ActivePage(), wizard.PageProgress);
    });
    // Both presses ask the driver, but just the accepted one starts a job. The wizard then closes
    // through the driver's default job and final action.
    EXPECT_EQ(Driver.Events.count("canstart"), 2);
    EXPECT_EQ(Driver.Events.count("start"), 1);
}

TEST_F(VideoWizardTest, EndOfTheJob)
{
    struct TRow {
        const char *Case;
        bool Success, WriteFile, Stop;
        int32_t Mode;
        int32_t Result;
        int32_t FinalMode; // -1: no final page
    };
    // Success alone is not enough: "no file" ends in vwrFailed. A stop request does not decide the
    // result either: when the job still reports success with a file, the wizard ends in vwrDone
    // with a final page.
    const TRow rows[] = {
        {"done", true, true, false, -1, vwrDone, 0},
        {"cutting fragments", true, true, false, 4, vwrDone, 4},
        {"failed", false, true, false, -1, vwrFailed, -1},
        {"no file", true, false, false, -1, vwrFailed, -1},
        {"stopped, no file", false, false, true, -1, vwrStopped, -1},
        {"stopped, file kept", true, true, true, -1, vwrDone, 0},
    };
    for (const TRow &row : rows) {
        Driver.Events.clear();
        int32_t finalMode = -1;
        bool open1 = false;
        // Takes the place of the driver's default job, so the row alone decides whether the stop
        // button is pressed and how the job ends.
        Driver.Job = [&] {
            TFormVideoWizard *wizard = OpenVideoWizard();
            if (row.Stop)
                wizard->ButtonCancelConvert->Click();
            EXPECT_EQ(*Driver.StopFlag, row.Stop) << row.Case;
            Driver.Finish(row.Success, row.WriteFile, row.Mode);
            // The final page is already active when the notification returns. Its mode is read
            // here, in the job, before the posted finish action closes the wizard.
            if (wizard->PageControlMain->ActivePage() == wizard->PageFinal) {
                finalMode = wizard->FinalFileMode;
                open1 = wizard->ButtonFinalOpen1->Visible();
            }
            // A second notification for the same job changes nothing.
            NotifyVideoWizardFinished(Driver.DstFileName, false, -1);
        };
        // The row's index in the array gives the names end0 to end5. With a shared name, the "no
        // file" row would find the previous row's file and a replace question would interrupt the
        // saves.
        const QString name = QStringLiteral("end") + QString::number(&row - rows);
        EXPECT_EQ(Run(Save(Dir.path(), name)), row.Result) << row.Case;
        EXPECT_EQ(finalMode, row.FinalMode) << row.Case;
        // The first open button is offered in final modes 0 and 1 and hidden from 2 up. Without a
        // final page there is nothing to compare.
        if (row.FinalMode >= 0) {
            EXPECT_EQ(open1, row.FinalMode < 2) << row.Case;
        }
        // The finish event belongs to the final page: failed and stopped jobs without that page
        // must not raise it.
        EXPECT_EQ(Driver.Events.contains("finish"), row.FinalMode >= 0) << row.Case;
    }
}

// The finish event waits on a short timer after the final page shows; a wizard closed before it
// runs out still hands it to the driver, while the wizard is there, and only once.
TEST_F(VideoWizardTest, ClosedBeforeTheFinishTimerTheFinishStillComesOnce)
{
    struct TRow {
        const char *Case;
        std::function<void(TFormVideoWizard &)> Close;
        int32_t Result;
    };
    // The close buttons keep the result of the finished job, while closing the window itself
    // returns mrCancel. The finish event has to come in all three cases.
    const TRow rows[] = {
        {"bottom close button", [](TFormVideoWizard &w) { w.ButtonCloseBottom2->Click(); }, vwrDone},
        {"title close button", [](TFormVideoWizard &w) { w.ButtonClose->Click(); }, vwrDone},
        {"window closed", [](TFormVideoWizard &w) { w.Close(); }, mrCancel},
    };
    for (const TRow &row : rows) {
        Driver.Events.clear();
        bool wizardThere = false;
        Driver.Job = [&] {
            Driver.Finish(true, true);
            TFormVideoWizard *wizard = OpenVideoWizard();
            ASSERT_EQ(wizard->PageControlMain->ActivePage(), wizard->PageFinal);
            // An enabled timer proves that the finish event is still pending, so the close that
            // follows really happens ahead of it.
            ASSERT_TRUE(wizard->TimerFinishConvert->Enabled());
            row.Close(*wizard);
        };
        // The driver's handler is put aside and restored after the run. The replacement posts no
        // closing click, since the row has already closed the wizard itself.
        const TOnFinishConvertEvent plugged = Params.OnFinishConvertEvent;
        Params.OnFinishConvertEvent = [&](TObject *Sender) {
            // Checks that the wizard can still be reached as the sender while the event is
            // handled, not just that the event arrives.
            wizardThere = Sender != nullptr && Sender == OpenVideoWizard();
            Driver.Events << "finish";
        };
        const QString name = QStringLiteral("early") + QString::number(&row - rows);
        EXPECT_EQ(Run(Save(Dir.path(), name)), row.Result) << row.Case;
        Params.OnFinishConvertEvent = plugged;
        EXPECT_EQ(Driver.Events.count("finish"), 1) << row.Case;
        EXPECT_TRUE(wizardThere) << row.Case;
    }
}

TEST_F(VideoWizardTest, StoppingWithoutAStopHandler)
{
    std::vector<bool> closes;
    // This job never reports its end, as if the engine did not react to the stop request. The
    // wizard must still be possible to leave.
    Driver.Job = [&] {
        TFormVideoWizard *wizard = OpenVideoWizard();
        // With no stop handler plugged, the click itself raises the stop flag. The button is then
        // disabled, so the request cannot be repeated.
        wizard->ButtonCancelConvert->Click();
        EXPECT_FALSE(wizard->ButtonCancelConvert->Enabled());
        for (int i = 0; i < 3; ++i) {
            wizard->SetModalResult(mrCancel);
            // The first two attempts to close are refused while the job is being stopped; the
            // third is let through.
            closes.push_back(wizard->CloseQuery());
        }
    };
    EXPECT_EQ(Run(Save(Dir.path(), QStringLiteral("stop"))), vwrClosed);
    EXPECT_EQ(closes, std::vector<bool>({false, false, true}));
    // The job still holds the flag after the wizard has gone.
    ASSERT_TRUE(Driver.StopFlag);
    EXPECT_TRUE(*Driver.StopFlag);
}

TEST_F(VideoWizardTest, StoppingThroughTheStopHandler)
{
    struct TRow {
        bool Agree;
    };
    for (const TRow row : {TRow{false}, TRow{true}}) {
        int32_t asked = 0;
        // The handler decides whether the stop goes ahead. It is asked once, with the button
        // already disabled, and its answer settles both the flag and the button.
        Params.OnStopConvertEvent = [&](TObject *Sender) {
            ++asked;
            auto *wizard = static_cast<TFormVideoWizard *>(Sender);
            EXPECT_FALSE(wizard->ButtonCancelConvert->Enabled());
            // A handler that agrees also sets the wizard's result; the job then ends without any
            // notification.
            if (row.Agree)
                wizard->SetModalResult(vwrStopped);
            return row.Agree;
        };
        bool enabledAfter = false;
        Driver.Job = [&] {
            TFormVideoWizard *wizard = OpenVideoWizard();
            wizard->ButtonCancelConvert->Click();
            // Read straight after the click: a refusal must enable the button again so that the
            // user can ask once more, while agreement leaves it disabled.
            enabledAfter = wizard->ButtonCancelConvert->Enabled();
            // After a refusal the job carries on and ends normally, so the run gives vwrDone.
            if (!row.Agree)
                Driver.Finish(true, true);
        };
        const int32_t result = Run(Save(Dir.path(), QStringLiteral("handler") + QString::number(row.Agree)));
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(result, row.Agree ? vwrStopped : vwrDone);
        EXPECT_EQ(enabledAfter, !row.Agree);
        EXPECT_EQ(*Driver.StopFlag, row.Agree);
    }
}

TEST_F(VideoWizardTest, OwnWebsiteExportWritesThePlayerPage)
{
    auto preview = std::make_unique<TBitmap32>(800, 450);
    preview->Clear(0xFF3060A0);
    // A plain pointer to the test's own bitmap, which therefore has to outlive the wizards run
    // below.
    Params.ProjectPreview = preview.get();
    Params.Mode = 3;
    // Marks the chosen device as the user's own website once the wizard is shown, then runs the
    // usual save steps on it. The label must be set before the save click, which depends on it.
    const auto ownSite = [this](const QString &Name) {
        return [this, Name](TFormVideoWizard &wizard) {
            wizard.ActiveDevice->SpecLabel = QStringLiteral("web,UserSite");
            Save(Dir.path(), Name)(wizard);
        };
    };
    int32_t finalMode = -1;
    QString finalName;
    Driver.AfterFinal = [&] {
        TFormVideoWizard *wizard = OpenVideoWizard();
        finalMode = wizard->FinalFileMode;
        finalName = wizard->FinalFileName;
        wizard->ButtonCloseBottom2->Click();
    };
    ASSERT_EQ(Run(ownSite(QString::fromUtf8("Мой клип"))), vwrDone);
    // Taken from the path the driver received, because Extension looks at the first format while
    // this run starts in mode 3.
    const QString ext = QFileInfo(Driver.DstFileName).suffix();
    // The Cyrillic name is transliterated, put in lower case and its blank replaced by an
    // underscore. The video gets a folder of the same name, which the page and poster share.
    EXPECT_EQ(Driver.DstFileName, Dir.path() + "/moy_klip/moy_klip." + ext);
    EXPECT_EQ(finalMode, 1);
    // For this kind of export the final page points to the HTML page and not to the video.
    EXPECT_EQ(finalName, Dir.path() + "/moy_klip/code.html");

    const QByteArray page = testsupport::ReadFileBytes(Dir.path() + "/moy_klip/code.html");
    // The page starts with the UTF-8 byte order mark.
    ASSERT_TRUE(page.startsWith("\xEF\xBB\xBF"));
    EXPECT_FALSE(page.contains('#')) << page.constData();
    EXPECT_TRUE(page.contains("moy_klip." + ext.toUtf8()));
    EXPECT_TRUE(page.contains("moy_klip.jpg"));
    EXPECT_TRUE(page.contains("width=\"480\""));
    EXPECT_TRUE(page.contains(QString(CAPTION_VW_HTML_TITLE).replace("%s", "moy_klip." + ext).toUtf8()));
    const QImage poster(Dir.path() + "/moy_klip/moy_klip.jpg");
    ASSERT_FALSE(poster.isNull());
    EXPECT_LE(poster.width(), 480);
    EXPECT_LE(poster.height(), 360);
    // The 800 by 450 preview is fitted into 480 by 360 with its proportions kept: the factors are
    // 0.6 and 0.8, the smaller one wins, and the width becomes exactly 480.
    EXPECT_EQ(poster.width(), 480);

    // The same name again goes into a new folder.
    ASSERT_EQ(Run(ownSite(QString::fromUtf8("Мой клип"))), vwrDone);
    // The counter is added to the folder alone; the video inside keeps its name.
    EXPECT_EQ(Driver.DstFileName, Dir.path() + "/moy_klip_1/moy_klip." + ext);
    EXPECT_TRUE(QFile::exists(Dir.path() + "/moy_klip_1/code.html"));

    // Without the template there is no page to offer.
    testsupport::TempDir empty;
    // The program folder is switched just around the end of the job, when the template is needed.
    // The presets are loaded from the real folder before that, and the old value is put back at
    // once.
    Driver.Job = [&] {
        const QString kept = ProgramFolder;
        ProgramFolder = empty.path() + QLatin1Char('/');
        Driver.Finish(true, true);
        ProgramFolder = kept;
    };
    ASSERT_EQ(Run(ownSite(QStringLiteral("bare"))), vwrDone);
    // The export still counts as done. The final page falls back to mode 0 and offers the video
    // itself.
    EXPECT_EQ(finalMode, 0);
    EXPECT_EQ(finalName, Driver.DstFileName);
    EXPECT_FALSE(QFile::exists(Dir.path() + "/bare/code.html"));
}

TEST_F(VideoWizardTest, KeyFilters)
{
    // Built directly and never shown: the handlers are called by hand, so no modal loop or driver
    // is needed.
    TFormVideoWizard wizard(nullptr);
    struct TRow {
        char16_t Key;
        bool NameKeeps, PathKeeps;
    };
    // The slash and the colon are refused in a file name but allowed in a folder. The backslash is
    // refused in both fields.
    const TRow rows[] = {
        {u'a', true, true},    {u'"', false, false}, {u'*', false, false}, {u'/', false, true},
        {u':', false, true},   {u'<', false, false}, {u'>', false, false}, {u'?', false, false},
        {u'\\', false, false}, {u'|', false, false}, {u' ', true, true},   {u'ж', true, true},
    };
    for (const TRow &row : rows) {
        QChar key(row.Key);
        // Reset for each row to a path without a colon, because the folder filter also looks at
        // the text already there.
        wizard.EditPath->SetText(QStringLiteral("/home"));
        wizard.EditFileNameKeyPress(wizard.EditFileName, key);
        EXPECT_EQ(key == QChar(row.Key), row.NameKeeps) << char(row.Key);
        // The filters take the key by reference and clear it when they refuse it, so it is
        // restored before the second filter sees it.
        key = QChar(row.Key);
        wizard.EditPathKeyPress(wizard.EditPath, key);
        EXPECT_EQ(key == QChar(row.Key), row.PathKeeps) << char(row.Key);
    }
    // A second colon is refused in the folder field.
    QChar colon(u':');
    wizard.EditPath->SetText(QStringLiteral("/a:b"));
    wizard.EditPathKeyPress(wizard.EditPath, colon);
    EXPECT_TRUE(colon.isNull());
    EXPECT_EQ(wizard.EditFileName->MaxLength(), 150);
}

TEST_F(VideoWizardTest, OutputFolderIsRemembered)
{
    testsupport::TempDir chosen;
    {
        // The scopes matter: the folder is stored by the time one wizard is destroyed and read
        // when the next one is built.
        TFormVideoWizard wizard(nullptr);
        wizard.EditPath->SetText(chosen.path());
    }
    {
        TFormVideoWizard wizard(nullptr);
        EXPECT_EQ(wizard.EditPath->Text(), chosen.path());
        // This folder does not exist. The next wizard must not offer it, and starts instead with
        // some other folder that ends in a slash.
        wizard.EditPath->SetText(chosen.path() + "/gone");
    }
    TFormVideoWizard wizard(nullptr);
    EXPECT_NE(wizard.EditPath->Text(), chosen.path() + "/gone");
    EXPECT_TRUE(wizard.EditPath->Text().endsWith('/'));
}

// A caller's own folder is where the folder field starts; what the user picks then stays the caller's
// and the next wizard starts where the last one without such a folder ended.
TEST_F(VideoWizardTest, ACallersFolderIsWhereTheFieldStartsAndIsNotRemembered)
{
    testsupport::TempDir stored, own;
    {
        // Leaves a remembered folder behind, so the end of the test can tell it apart from the
        // caller's.
        TFormVideoWizard wizard(nullptr);
        wizard.EditPath->SetText(stored.path());
    }
    Params.OutputFolder = own.path();
    QString shown;
    Run([&](TFormVideoWizard &wizard) {
        shown = wizard.EditPath->Text();
        wizard.EditPath->SetText(own.path() + QStringLiteral("/elsewhere"));
        wizard.ButtonCloseBottom1->Click();
    });
    // The caller's folder is shown with a slash added, although it was passed without one.
    EXPECT_EQ(shown, own.path() + QLatin1Char('/'));
    TFormVideoWizard wizard(nullptr);
    // Neither the caller's folder nor the one typed over it may replace the folder remembered
    // earlier.
    EXPECT_EQ(wizard.EditPath->Text(), stored.path());
}

TEST_F(VideoWizardTest, ProgressRowsAndTimes)
{
    TFormVideoWizard wizard(nullptr);
    wizard.ResetProgress();
    wizard.PageControlMain->SetActivePage(wizard.PageProgress);
    // Called by hand after the page switch; it decides whether the fourth row is visible, which
    // outside DVD mode it is not.
    wizard.PageControlMainChange(wizard.PageControlMain);
    EXPECT_FALSE(wizard.PanelProgress4->Visible());
    // 187000 ms are 3 minutes and 7 seconds, hence 0:03:07 below. The test has just under a second
    // before the caption would change to 0:03:08.
    wizard.StartProgressTime = GetTickCount() - 187000;
    // The gauges run from 0 to 1000, so 1000 is a finished row and 250 reads as 25%.
    wizard.GaugeProgress1->SetProgress(1000);
    wizard.GaugeProgress2->SetProgress(250);
    wizard.TimerProgressUpdateTimer(wizard.TimerProgressUpdate);
    EXPECT_EQ(wizard.LabelTimeProgressLeft->Caption(), CAPTION_VW_LEFT_TIME + QStringLiteral(" 0:03:07"));
    EXPECT_EQ(wizard.LabelTimeProgressRight->Caption(), CAPTION_VW_RIGHT_TIME + QStringLiteral(" ..."));
    // The tag holds the row's state: 2 for finished, 1 for running, 0 for waiting. The running row
    // is also the one in bold.
    EXPECT_EQ(wizard.ImageProgress1->Tag(), 2);
    EXPECT_EQ(wizard.ImageProgress2->Tag(), 1);
    EXPECT_EQ(wizard.ImageProgress3->Tag(), 0);
    EXPECT_EQ(wizard.LabelProgressTitle2->Caption(), QStringLiteral("25%"));
    EXPECT_TRUE(wizard.LabelProgress2->Font().Style.Contains(fsBold));
    EXPECT_FALSE(wizard.LabelProgress1->Font().Style.Contains(fsBold));

    // A quarter of the video was first seen 10 s ago and half is done now: 20 s remain at that pace,
    // shown on every 20th tick.
    wizard.GaugeProgress3->SetProgress(500);
    (void)wizard.VideoRemaining.Estimate(GetTickCount() - 10000, 0.25);
    // The tag counts timer ticks. At 19 the next tick is the twentieth, which refreshes the
    // remaining time and sets the count back to 0.
    wizard.TimerProgressUpdate->SetTag(19);
    wizard.TimerProgressUpdateTimer(wizard.TimerProgressUpdate);
    EXPECT_EQ(wizard.TimerProgressUpdate->Tag(), 0);
    EXPECT_EQ(wizard.LabelTimeProgressRight->Caption(), CAPTION_VW_RIGHT_TIME + QStringLiteral(" 0:00:20"));

    // In DVD mode the fourth row shows, and a full video row keeps " ...".
    wizard.PageControlModes->SetActivePage(wizard.PageModeDVD);
    wizard.PageControlMainChange(wizard.PageControlMain);
    EXPECT_TRUE(wizard.PanelProgress4->Visible());
    wizard.GaugeProgress3->SetProgress(1000);
    wizard.TimerProgressUpdateTimer(wizard.TimerProgressUpdate);
    EXPECT_EQ(wizard.LabelTimeProgressRight->Caption(), CAPTION_VW_RIGHT_TIME + QStringLiteral(" ..."));

    // Entry routine: rows 1 to 4 only, rounded.
    FormVideoWizard = &wizard;
    // One of three is 333.3 thousandths, stored as 333. Rows 5 and 0 in the next calls lie outside
    // the range and must be ignored.
    SetVideoWizardProgress(2, 1, 3);
    SetVideoWizardProgress(5, 1, 1);
    SetVideoWizardProgress(0, 1, 1);
    // The wizard is a local object, so the global pointer is cleared before it can dangle. Other
    // tests also expect it to be null at their start.
    FormVideoWizard = nullptr;
    EXPECT_EQ(wizard.GaugeProgress2->Progress(), 333);
    wizard.ResetProgress();
    EXPECT_EQ(wizard.ImageProgress1->Tag(), 0);
    EXPECT_EQ(wizard.GaugeProgress1->Progress(), 0);
    EXPECT_EQ(wizard.LabelProgressTitle1->Caption(), QStringLiteral("0%"));
}

TEST_F(VideoWizardTest, EntryRoutinesWithoutAWizardDoNothing)
{
    // The precondition for what follows: a wizard left open by another test would make these calls
    // reach it instead of doing nothing.
    ASSERT_EQ(OpenVideoWizard(), nullptr);
    TBitmap32 picture(4, 4);
    NotifyVideoWizardFinished(QStringLiteral("x"), true, -1);
    SetVideoWizardPreview(picture);
    SetVideoWizardProgress(1, 1, 1);
    struct TRow {
        TCreateVideoPreset Preset;
        int32_t Mode;
    };
    // Starting without a preset and starting with HD both lead to mode 1; the other kinds each
    // have their own mode.
    const TRow rows[] = {{CRV_NONE, 1},    {CRV_AVI, 5},      {CRV_DVD, 4},  {CRV_HD, 1},
                         {CRV_DEVICES, 2}, {CRV_INTERNET, 3}, {CRV_OTHER, 6}};
    for (const TRow &row : rows)
        EXPECT_EQ(VideoWizardModeFor(row.Preset), row.Mode) << int(row.Preset);
}

TEST_F(VideoWizardTest, ShadowCoversTheFormExactly)
{
    TForm form(nullptr);
    form.SetBounds(20, 30, 5000, 4000); // larger than any work area
    form.Show();
    ShowFormShadow(&form);
    ASSERT_NE(FormShadow, nullptr);
    // The shadow must match the form's bounds even though the form is larger than the screen, so
    // it may not be clipped to the work area.
    EXPECT_EQ(FormShadow->BoundsRect(), form.BoundsRect());
    const TBitmap32 &shade = FormShadow->Image32->Bitmap();
    ASSERT_FALSE(shade.Empty());
    // Black with an alpha of 0x50, which is 80 of 255 and so a little under a third opaque.
    EXPECT_EQ(shade.Pixel(0, 0), 0x50000000u);
    HideFormShadow();
    EXPECT_EQ(FormShadow, nullptr);

    // A minimized form gets no shadow. Hiding is then called with no shadow present and must cope
    // with that.
    form.SetWindowState(wsMinimized);
    ShowFormShadow(&form);
    EXPECT_EQ(FormShadow, nullptr);
    HideFormShadow();
}

TEST_F(VideoWizardTest, InformationDialogs)
{
    TFormVideoWizard wizard(nullptr);
    struct TRow {
        bool Borders;
        bool Download;
    };
    for (const TRow row : {TRow{false, true}, TRow{true, false}}) {
        bool seen = false, download = false;
        QString text;
        QTimer poll;
        // The dialog is modal, so the label click below does not return until this timer closes
        // the dialog. The global pointer is checked first because it is null while no dialog
        // exists.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (FormVideoWizardCodecs && FormVideoWizardCodecs->Visible()) {
                seen = true;
                download = FormVideoWizardCodecs->LabelDownload->Visible();
                text = FormVideoWizardCodecs->LabelText->Caption();
                FormVideoWizardCodecs->SetModalResult(mrCancel);
            }
        });
        poll.start(5);
        testsupport::TWizardGuard guard(30000);
        if (row.Borders)
            wizard.LabelInfoBordersClick(nullptr);
        else
            wizard.LabelInfoCodecsClick(nullptr);
        EXPECT_TRUE(seen);
        EXPECT_EQ(download, row.Download);
        // Compares two truth values: the borders text must appear for the borders label and must
        // not for the codecs label.
        EXPECT_EQ(text == CAPTION_VW_DELETE_BORDERS, row.Borders);
        EXPECT_EQ(FormVideoWizardCodecs, nullptr);
    }
}

TEST_F(VideoWizardTest, EnglishCaptions)
{
    // The language is global and has to be loaded before the wizard is built for its captions to
    // be English.
    LoadLanguageFile(LANG_ENGLISH);
    {
        // This scope destroys both forms before the language is switched back below.
        TFormVideoWizard wizard(nullptr);
        EXPECT_EQ(wizard.ButtonCloseBottom1->Caption(), QStringLiteral("CANCEL"));
        EXPECT_EQ(wizard.ButtonCancelConvert->Caption(), QStringLiteral("STOP"));
        EXPECT_EQ(wizard.ButtonClose->Hint(), QStringLiteral("Close"));
        TFormVideoWizardCodecs codecs(&wizard);
        EXPECT_EQ(codecs.Caption(), QStringLiteral("Information"));
        EXPECT_TRUE(codecs.LabelText->Caption().contains(QStringLiteral("media packages")));
    }
    LoadLanguageFile(LANG_CUSTOM); // no such file: the built-in texts again
}

TEST_F(VideoWizardTest, DvdFoldersAndImageThroughTheDvdSteps)
{
    testsupport::TempDir media;
    const QString vob = media.file(QStringLiteral("title.vob"));
    // Makes a real two-second PAL DVD clip with picture and sound, since the DVD steps need video
    // they can process and the driver's usual "video" bytes would not do.
    ASSERT_TRUE(
        testsupport::RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=720x576:rate=25", "-f", "lavfi", "-i",
                                "sine=frequency=440", "-t", "2", "-target", "pal-dvd", "-aspect", "16:9"},
                               vob));
    TAppDataManager data;
    data.UpdateAppDirectory();
    // A plain pointer to a local object declared ahead of the loop, so it outlives both runs.
    Params.AppDataManager = &data;
    Params.Mode = 4;

    struct TRow {
        int32_t Row;        // DVD folders, disc image
        const char *Picked; // what the folder picker or the image dialog is given, in the chosen folder
        int32_t FinalMode;
        const char *Result; // the final page's target, in the chosen folder
        const char *Left;   // all that is left in the chosen folder
    };
    const TRow rows[] = {
        {1, "", 2, "/DVD_VIDEO/VIDEO_TS/", "DVD_VIDEO"},
        {2, "/disc.iso", 3, "/disc.iso", "disc.iso"},
    };
    for (const TRow &row : rows) {
        // Blanks, quotes, "&", ";" and Cyrillic reach the DVD tools intact.
        testsupport::TempDir scratch;
        const QString chosen = scratch.path() + QString::fromUtf8("/Мой 'DVD' & ; диск");
        ASSERT_TRUE(QDir().mkpath(chosen));
        const QString picked = chosen + QLatin1String(row.Picked);
        int32_t pickers = 0;
        QTimer picker;
        QObject::connect(&picker, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<QFileDialog *>(w);
                // The property marks a dialog as answered. Without it, a later tick could accept
                // the same dialog again and the count of pickers would be wrong.
                if (!dialog || !dialog->isVisible() || dialog->property("answered").toBool())
                    continue;
                dialog->setProperty("answered", true);
                ++pickers;
                dialog->setDirectory(chosen);
                dialog->selectFile(picked);
                // For the disc image the file name is also written into the dialog's own edit
                // field. The folder row has no file name and leaves the field alone.
                if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                    edit && row.Row == 2)
                    edit->setText(QFileInfo(picked).fileName());
                // Queued, so the dialog closes after this timer handler has returned. It is
                // invoked by name because accept is protected in QFileDialog.
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            }
        });
        picker.start(5);

        Driver.Job = [&] {
            // Puts the real clip where the wizard expects the rendered file. Finish is then told
            // not to write, as that would overwrite the clip with dummy bytes.
            ASSERT_TRUE(QFile::copy(vob, Driver.DstFileName));
            Driver.Finish(true, false);
        };
        int32_t finalMode = -1;
        QString finalName;
        Driver.AfterFinal = [&] {
            TFormVideoWizard *wizard = OpenVideoWizard();
            finalMode = wizard->FinalFileMode;
            finalName = wizard->FinalFileName;
            wizard->ButtonCloseBottom2->Click();
        };
        // No answers are queued: any box that appears is cancelled and its text recorded, which
        // makes the empty list check below fail.
        TBoxAnswers boxes;
        const int32_t result = Run([&](TFormVideoWizard &wizard) {
            EXPECT_EQ(wizard.PageControlModes->ActivePage(), wizard.PageModeDVD);
            wizard.ListBoxFormats->SetItemIndex(row.Row);
            // The click handler is called by hand, so that the wizard takes over the row selected
            // in code.
            wizard.ListBoxFormatsClick(wizard.ListBoxFormats);
            wizard.ButtonSave->Click();
            if (wizard.PageControlMain->ActivePage() == wizard.PageParams)
                wizard.ButtonCloseBottom1->Click();
        });
        EXPECT_EQ(result, vwrDone) << row.Row;
        EXPECT_EQ(boxes.Texts, QStringList()) << row.Row;
        EXPECT_EQ(pickers, 1) << row.Row;
        EXPECT_EQ(Driver.PresetMode, 4);
        // The render goes to a temporary VOB first; the DVD steps turn it into the folders or the
        // image the user chose.
        EXPECT_TRUE(Driver.DstFileName.endsWith(QStringLiteral("/TEMP_DVD_VIDEO_1.vob")))
            << Driver.DstFileName.toStdString();
        EXPECT_EQ(finalMode, row.FinalMode) << row.Row;
        EXPECT_EQ(finalName, chosen + QLatin1String(row.Result)) << row.Row;
        // The final name for folders ends in a slash, so the file name can be appended to it
        // directly.
        if (row.Row == 1)
            EXPECT_TRUE(QFile::exists(finalName + "VIDEO_TS.IFO"));
        else
            EXPECT_GT(QFileInfo(finalName).size(), 0);
        // Nothing but the result may remain in the chosen folder, so a leftover temporary file or
        // working folder fails here.
        EXPECT_EQ(QDir(chosen).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{QLatin1String(row.Left)})
            << row.Row;
    }
}

TEST_F(VideoWizardTest, DraggingByTheTitleAndThePreview)
{
    TFormVideoWizard wizard(nullptr);
    wizard.SetBounds(100, 100, 830, 600);
    // The drag follows the global mouse position and not the coordinates passed to the handlers,
    // so the cursor is placed before the button goes down.
    Mouse->SetCursorPos(Point(300, 120));
    wizard.LabelTitleMouseDown(wizard.LabelTitle, mbLeft, {}, 5, 5);
    Mouse->SetCursorPos(Point(350, 90));
    wizard.LabelTitleMouseMove(wizard.LabelTitle, {}, 0, 0);
    // The cursor went 50 to the right and 30 up, so the form moves from 100, 100 to 150, 70.
    EXPECT_EQ(wizard.Left(), 150);
    EXPECT_EQ(wizard.Top(), 70);
    wizard.LabelTitleMouseUp(wizard.LabelTitle, mbLeft, {}, 0, 0);
    // After the button is released a further move must leave the form where it is.
    Mouse->SetCursorPos(Point(400, 400));
    wizard.LabelTitleMouseMove(wizard.LabelTitle, {}, 0, 0);
    EXPECT_EQ(wizard.Left(), 150);

    TBitmap32 frame(64, 36);
    frame.Clear(0xFF102030);
    FormVideoWizard = &wizard;
    SetVideoWizardPreview(frame);
    FormVideoWizard = nullptr;
    // The preview keeps the frame at its own size of 64 by 36; fitting it to the control is left
    // to the scale mode.
    EXPECT_EQ(wizard.Image32Preview->Bitmap().Width(), 64);
    EXPECT_EQ(wizard.Image32Preview->Bitmap().Pixel(10, 10), 0xFF102030u);
    EXPECT_EQ(wizard.Image32Preview->ScaleMode(), smOptimalScaled);
}

TEST_F(VideoWizardTest, BurningWithoutAWriterStartsNothing)
{
    TAppDataManager data;
    data.UpdateAppDirectory();
    Params.AppDataManager = &data;
    Params.Mode = 4;
    TBoxAnswers boxes;
    int32_t writers = 0;
    const int32_t result = Run([&](TFormVideoWizard &wizard) {
        // The first row of the DVD list is burning to disc, ahead of the folders and the image.
        wizard.ListBoxFormats->SetItemIndex(0);
        wizard.ListBoxFormatsClick(wizard.ListBoxFormats);
        writers = wizard.BurnerCount();
        // Saving is tried only where no writer was found, so the test never starts a burn on a
        // machine that has one.
        if (writers == 0)
            wizard.ButtonSave->Click();
        wizard.ButtonCloseBottom1->Click();
    });
    // Skipping returns from the current function, so it is done here in the test body with the
    // count carried out of the callback.
    if (writers > 0)
        GTEST_SKIP() << "this machine has a disc writer";
    EXPECT_EQ(result, vwrClosed);
    EXPECT_EQ(boxes.Texts, QStringList{MSG_VW_ERR_DVD_BURN_1});
    // The missing writer is reported before the driver is even asked whether a job may start.
    EXPECT_FALSE(Driver.Events.contains("canstart"));
}
