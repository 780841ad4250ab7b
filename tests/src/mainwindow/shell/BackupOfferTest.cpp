// The start-up offer of a new project's backup: only a backup no running copy holds is a left-over.
// A copy holds the backup of its project by a lock the kernel lets go of when the copy ends.
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"
#include "tests/src/mainwindow/shell/OtherCopy.h"

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Mailslot.h"
#include "platform/win/Registry.h"
#include "platform/win/Windows.h"
#include "src/foundation/SettingsKey.h"
#include "src/foundation/StringTable.h"
#include "src/project/ProjectBackups.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemPhoto.h"
#include "src/timeline/Frame.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "tests/common/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <atomic>
#include <csignal>
#include <functional>
#include <memory>
#include <thread>

using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::TFormAnswer;
using testsupport::TModalAnswers;
using testsupport::TOtherCopy;

namespace
{

// The answers a user gives a backup question: a press of Escape where the box has the focus, the
// window's close and a click on a button.
void PressEscape(TMessageForm &F)
{
    QWidget *target = QApplication::focusWidget();
    if (!target || target->window() != F.Widget())
        target = F.Widget();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    QApplication::sendEvent(target, &release);
}

void CloseBox(TMessageForm &F)
{
    F.Perform(WM_CLOSE, 0, 0);
}

void ClickNo(TMessageForm &F)
{
    auto *no = dynamic_cast<TButton *>(F.FindComponent(QStringLiteral("No")));
    ASSERT_NE(no, nullptr);
    no->Click();
}

struct TAnswerCase {
    const char *Name;
    void (*Answer)(TMessageForm &);
    bool Kept;
};
const TAnswerCase AnswerCases[] = {
    {"Escape", PressEscape, true}, {"close", CloseBox, true}, {"No", ClickNo, false}};

class BackupOffer : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        TProjectBackups::DelBkpFromRegisrty();
        OfferLastBackup = true;
        QImage img(64, 36, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        PhotoFile = Dir.file(QStringLiteral("photo.png"));
        ASSERT_TRUE(img.save(PhotoFile));
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        TProjectBackups::DelBkpFromRegisrty();
    }

    // A window with a modified new project writes its backup and goes without its closing steps,
    // as after a crash; the backup named in the settings is returned.
    QString LeaveBackup()
    {
        TMainForm &f = Make();
        AddPhoto(f, 3000);
        f.ProjectEditor()->SetModified(true);
        f.TimerPrjBakupTimer(nullptr);
        const QString backup = Registered();
        // Held by the window that wrote it.
        EXPECT_FALSE(TBackupHold(backup).Held());
        Form.reset();
        return backup;
    }

    // Puts a photo of Duration ms into F's project.
    void AddPhoto(TMainForm &F, int32_t Duration)
    {
        auto *photo = new TVideoItemPhoto;
        photo->PhotoFile = PhotoFile;
        photo->Duration = Duration;
        F.ProjectEditor()->AddItem(photo, true);
    }

    // Saves F's project as Project, the name answered in the save dialog.
    static ::testing::AssertionResult SaveAs(TMainForm &F, const QString &Project)
    {
        TModalAnswers answers;
        answers.File(Project);
        F.MenuItemFileSaveProjectAsClick(nullptr);
        const QString saved = F.ProjectEditor()->PrjFileName();
        if (saved == Project)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "saved as \"" << saved.toStdString() << '"';
    }

    // A window saves a project of one photo as Project and goes.
    ::testing::AssertionResult SaveProject(const QString &Project)
    {
        TMainForm &f = Make();
        AddPhoto(f, 3000);
        ::testing::AssertionResult saved = SaveAs(f, Project);
        Form.reset();
        return saved;
    }

    static QString Registered()
    {
        TRegistry reg;
        if (!OpenSettingsKey(&reg) || !reg.ValueExists(QStringLiteral("LastBackupFile")))
            return {};
        return reg.ReadString(QStringLiteral("LastBackupFile"));
    }

    // A new window's start: true when it offers a backup.
    bool StartOffers()
    {
        TMainForm &f = Make();
        f.FormShow(nullptr);
        const bool offers = FindNamed<TTimer>(f, "TimerLoadBkp")->Enabled();
        EXPECT_NE(offers, FindNamed<TTimer>(f, "TimerPrjBakup")->Enabled());
        return offers;
    }

    // The start's offer answered No: the offered Backup goes.
    void DeclineOffer(const QString &Backup)
    {
        TModalAnswers answers;
        answers.Box(IDNO);
        Form->TimerLoadBkpTimer(nullptr);
        EXPECT_EQ(answers.BoxTexts, QStringList{MSG_QUE_CREATE_BACKUP});
        EXPECT_FALSE(FileExists(Backup));
    }

    // Texts for the failure messages.
    static std::string Texts(const TModalAnswers &Answers)
    {
        return Answers.BoxTexts.join(QStringLiteral(" | ")).toStdString();
    }
    static std::string Text(const QString &S) { return S.toStdString(); }

    static int32_t Clips(TMainForm &F) { return F.TimeLineControl()->Model()->FrameList()->Count(); }

    static bool QuestionShown()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && dynamic_cast<TMessageForm *>(TControl::FromWidget(w)))
                return true;
        return false;
    }

    // F's start as the program runs it: the first show, then its timers in the event loop, until the
    // start has done all it does (the boxes are answered by the caller's answers).
    static void Start(TMainForm &F)
    {
        F.FormShow(nullptr);
        FinishStart(F);
    }
    static void FinishStart(TMainForm &F)
    {
        auto *start = FindNamed<TTimer>(F, "TimerStart");
        auto *offer = FindNamed<TTimer>(F, "TimerLoadBkp");
        auto *backups = FindNamed<TTimer>(F, "TimerPrjBakup");
        const auto done = [&] {
            return !start->Enabled() && !offer->Enabled() && backups->Enabled() && F.Enabled() &&
                   !QuestionShown();
        };
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_TRUE(done());
    }

    // An edit (a photo more), its backup written, and the window gone without its closing steps, as
    // when the program is killed.
    void EditAndCrash(TMainForm &F)
    {
        AddPhoto(F, 2000);
        F.ProjectEditor()->SetModified(true);
        F.TimerPrjBakupTimer(nullptr);
        Form.reset();
    }

    // Project saved with one photo, and a copy that opened it, added a photo and was killed: its
    // backup beside the project holds two.
    ::testing::AssertionResult SaveAndLeaveEditedBackup(const QString &Project)
    {
        if (::testing::AssertionResult saved = SaveProject(Project); !saved)
            return saved;
        TMainForm &f = Make();
        {
            TModalAnswers answers;
            if (!f.OpenProjectWithSavePrompt(Project) || !answers.BoxTexts.isEmpty())
                return ::testing::AssertionFailure() << "the project did not open without a question";
        }
        EditAndCrash(f);
        const QString backup = TProjectBackups::BackupNameBeside(Project);
        if (!FileExists(backup))
            return ::testing::AssertionFailure() << "no backup beside the project";
        return ::testing::AssertionSuccess();
    }

    testsupport::TempDir Dir;
    QString PhotoFile;
};

TEST_F(BackupOffer, ABackupAnotherCopyHoldsIsNotOfferedAndStaysForIt)
{
    const QString backup = LeaveBackup();
    ASSERT_FALSE(backup.isEmpty());
    ASSERT_TRUE(FileExists(backup));
    {
        // Another open of the lock file stands for the running copy that holds the project.
        TBackupHold running(backup);
        ASSERT_TRUE(running.Held());
        EXPECT_FALSE(StartOffers());
        Form.reset();
        EXPECT_TRUE(FileExists(backup));
        EXPECT_EQ(Registered(), backup);
    }
    // That copy gone, the backup is offered, and the offering copy holds it while it asks.
    ASSERT_TRUE(StartOffers());
    EXPECT_FALSE(TBackupHold(backup).Held());
    DeclineOffer(backup);
    // The lock file goes with the backup.
    EXPECT_FALSE(FileExists(TBackupHold::LockName(backup)));
}

TEST_F(BackupOffer, ABackupLoadedAtStartStaysHeldUntilItsSuccessorIsWritten)
{
    const QString backup = LeaveBackup();
    ASSERT_TRUE(StartOffers());
    TModalAnswers answers;
    answers.Box(IDYES);
    Form->TimerLoadBkpTimer(nullptr);
    EXPECT_EQ(answers.BoxTexts, QStringList{MSG_QUE_CREATE_BACKUP});
    ASSERT_EQ(Form->TimeLineControl()->Model()->FrameList()->Count(), 1);
    // Still named in the settings and still there, yet no left-over for a third copy.
    EXPECT_EQ(Registered(), backup);
    EXPECT_FALSE(TBackupHold(backup).Held());
    // The next backup replaces it, held in its turn.
    Form->ProjectEditor()->SetModified(true);
    Form->TimerPrjBakupTimer(nullptr);
    const QString next = Registered();
    ASSERT_NE(next, backup);
    EXPECT_FALSE(FileExists(backup));
    EXPECT_FALSE(TBackupHold(next).Held());
}

TEST_F(BackupOffer, TheBackupOfAKilledCopyIsOfferedOnceItIsGone)
{
    const QString backup = LeaveBackup();
    ASSERT_FALSE(backup.isEmpty());
    // A child process holds the backup as a running copy does, then is killed.
    TOtherCopy other(backup);
    ASSERT_TRUE(other.Holds());
    const bool offeredWhileHeld = StartOffers();
    Form.reset();
    other.Kill();
    EXPECT_FALSE(offeredWhileHeld);
    EXPECT_TRUE(FileExists(backup));
    EXPECT_TRUE(StartOffers());
}

// Only a click on No throws the offered backup away. Escape and the box's close keep it and the
// setting that names it, also through the window's closing steps, so the next start offers it again.
TEST_F(BackupOffer, OnlyAClickOnNoThrowsTheOfferedBackupAway)
{
    for (const TAnswerCase &c : AnswerCases) {
        SCOPED_TRACE(c.Name);
        const QString backup = LeaveBackup();
        ASSERT_FALSE(backup.isEmpty());
        ASSERT_TRUE(StartOffers());
        {
            TFormAnswer<TMessageForm> answer([&c](TMessageForm &F) {
                EXPECT_EQ(F.Message->Caption(), QString(MSG_QUE_CREATE_BACKUP));
                c.Answer(F);
            });
            Form->TimerLoadBkpTimer(nullptr);
            EXPECT_EQ(answer.Shown, 1);
        }
        EXPECT_EQ(Form->TimeLineControl()->Model()->FrameList()->Count(), 0);
        EXPECT_TRUE(FindNamed<TTimer>(*Form, "TimerPrjBakup")->Enabled());
        EXPECT_EQ(FileExists(backup), c.Kept);
        {
            TModalAnswers answers;
            answers.Box(IDNO);
            TCloseAction action = caFree;
            Form->FormClose(nullptr, action);
        }
        Form.reset();
        EXPECT_EQ(FileExists(backup), c.Kept);
        // After No the setting names a missing file, dropped at the next start.
        EXPECT_EQ(Registered(), backup);
        EXPECT_EQ(StartOffers(), c.Kept);
        if (c.Kept) {
            // Offered again: a click on No lets it go.
            DeclineOffer(backup);
        }
        Form.reset();
        TProjectBackups::DelBkpFromRegisrty();
    }
}

// A backup left at the start by Escape stays named for the next start while the user works on: the
// new project's own backup takes the name only while it is there.
TEST_F(BackupOffer, ABackupLeftAtTheStartIsNamedAgainWhenTheNewProjectsBackupGoes)
{
    struct TEnd {
        const char *Name;
        std::function<void(TMainForm &, const QString &)> Run;
    };
    const TEnd ends[] = {
        {"close",
         [](TMainForm &F, const QString &) {
             TCloseAction action = caFree;
             F.FormClose(nullptr, action);
         }},
        {"new project", [](TMainForm &F, const QString &) { F.MI_NewProjectClick(nullptr); }},
        {"save", [](TMainForm &F, const QString &Project) { EXPECT_TRUE(SaveAs(F, Project)); }},
    };
    for (const TEnd &end : ends) {
        SCOPED_TRACE(end.Name);
        const QString left = LeaveBackup();
        ASSERT_TRUE(StartOffers());
        {
            TFormAnswer<TMessageForm> answer(PressEscape);
            Form->TimerLoadBkpTimer(nullptr);
            ASSERT_EQ(answer.Shown, 1);
        }
        AddPhoto(*Form, 2000);
        Form->ProjectEditor()->SetModified(true);
        Form->TimerPrjBakupTimer(nullptr);
        const QString own = Form->ProjectEditor()->Backups().FFileNameBkp;
        ASSERT_NE(own, left);
        EXPECT_EQ(Registered(), own);
        {
            TModalAnswers answers;
            answers.Box(IDNO);
            end.Run(*Form, Dir.file(QStringLiteral("kept.zerazo")));
        }
        EXPECT_FALSE(FileExists(own));
        EXPECT_TRUE(FileExists(left));
        EXPECT_EQ(Registered(), left);
        Form.reset();
        ASSERT_TRUE(StartOffers());
        DeclineOffer(left);
        Form.reset();
        TProjectBackups::DelBkpFromRegisrty();
        QFile::remove(Dir.file(QStringLiteral("kept.zerazo")));
    }
}

// A saved project's backup beside it is offered when the project is opened, unless another running
// copy has that project open: there the backup is that copy's work in progress. A copy holds the
// backup of the saved project it has open.
TEST_F(BackupOffer, TheBackupOfAProjectOpenInAnotherCopyIsNotOffered)
{
    const QString project = Dir.file(QStringLiteral("u1.zerazo"));
    const QString backup = TProjectBackups::BackupNameBeside(project);
    {
        TMainForm &f = Make();
        AddPhoto(f, 3000);
        ASSERT_TRUE(SaveAs(f, project));
        // Saved, the project's backup is this copy's.
        EXPECT_FALSE(TBackupHold(backup).Held());
        f.ProjectEditor()->SetModified(true);
        f.TimerPrjBakupTimer(nullptr);
        ASSERT_TRUE(FileExists(backup));
        // Gone without its closing steps, as after a crash: the backup stays, held by nobody.
        Form.reset();
    }
    for (const bool openElsewhere : {true, false}) {
        SCOPED_TRACE(openElsewhere ? "open in another copy" : "open nowhere");
        // The other copy's hold on the project's backup.
        std::unique_ptr<TBackupHold> other;
        if (openElsewhere) {
            other = std::make_unique<TBackupHold>(backup);
            ASSERT_TRUE(other->Held());
        }
        TMainForm &f = Make();
        TModalAnswers answers;
        answers.Box(IDNO);
        ASSERT_TRUE(f.OpenProjectWithSavePrompt(project));
        EXPECT_EQ(answers.BoxTexts.contains(MSG_QUE_CREATE_OPEN_BACKUP), !openElsewhere);
        EXPECT_EQ(f.ProjectEditor()->PrjFileName(), project);
        // No keeps the backup.
        EXPECT_TRUE(FileExists(backup));
        // Held, by the copy that opened the project or by the other; a new project lets go of (and
        // deletes) this copy's and leaves the other copy's alone.
        EXPECT_FALSE(TBackupHold(backup).Held());
        f.MI_NewProjectClick(nullptr);
        EXPECT_EQ(FileExists(backup), openElsewhere);
        EXPECT_EQ(TBackupHold(backup).Held(), !openElsewhere);
        Form.reset();
    }
}

// A copy that opened a project another copy had open, and so was offered nothing, deletes no backup
// it did not write: when the other copy crashes before this one ends, however this one ends, the
// other's backup stays and is offered at the next opening.
TEST_F(BackupOffer, ACopyLeavesTheBackupOfACrashedCopyItNeverWrote)
{
    const QString project = Dir.file(QStringLiteral("shared.zerazo"));
    const QString backup = TProjectBackups::BackupNameBeside(project);
    const QString another = Dir.file(QStringLiteral("elsewhere.zerazo"));
    ASSERT_TRUE(SaveProject(project));
    ASSERT_TRUE(SaveProject(another));
    struct TEnd {
        const char *Name;
        std::function<void(TMainForm &)> Run;
    };
    const TEnd ends[] = {
        {"open another", [&another](TMainForm &f) { EXPECT_TRUE(f.OpenProjectWithSavePrompt(another)); }},
        // The end a SIGTERM takes, the window's close, and the commands that let go of the project.
        {"close",
         [](TMainForm &f) {
             TCloseAction action = caFree;
             f.FormClose(nullptr, action);
         }},
        {"new project", [](TMainForm &f) { f.MI_NewProjectClick(nullptr); }},
        {"save", [](TMainForm &f) { f.MenuItemFileSaveProjectClick(nullptr); }},
        // An edit here after the crash: its backup goes to the backup folder, named for the next start.
        {"edit",
         [](TMainForm &f) {
             f.ProjectEditor()->SetModified(true);
             f.TimerPrjBakupTimer(nullptr);
             const QString own = Registered();
             EXPECT_TRUE(!own.isEmpty() && FileExists(own)) << own.toStdString();
             EXPECT_EQ(own, f.ProjectEditor()->Backups().FFileNameBkp);
         }},
    };
    for (const TEnd &end : ends) {
        SCOPED_TRACE(end.Name);
        // The other copy's work in progress: its backup, held while it runs.
        const QByteArray work = "the other copy's edit";
        {
            QFile file(backup);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(work);
        }
        TOtherCopy other(backup);
        ASSERT_TRUE(other.Holds());
        TMainForm &f = Make();
        {
            TModalAnswers answers;
            ASSERT_TRUE(f.OpenProjectWithSavePrompt(project));
            EXPECT_TRUE(answers.BoxTexts.isEmpty()) << answers.BoxTexts.join(QLatin1Char('|')).toStdString();
        }
        other.Kill();
        {
            TModalAnswers answers;
            answers.Box(IDNO);
            end.Run(f);
        }
        EXPECT_TRUE(FileExists(backup));
        EXPECT_EQ(testsupport::ReadFileBytes(backup), work);
        Form.reset();

        // The next opening offers it.
        TMainForm &next = Make();
        TModalAnswers answers;
        answers.Box(IDNO);
        ASSERT_TRUE(next.OpenProjectWithSavePrompt(project));
        EXPECT_EQ(answers.BoxTexts, QStringList{MSG_QUE_CREATE_OPEN_BACKUP});
        Form.reset();
    }
}

// Escape or the box's close on the offer of a project's backup opens the project as saved and keeps
// the backup beside it, through the window's closing steps, for the next opening; a click on No lets
// it go with the project.
TEST_F(BackupOffer, OnlyAClickOnNoThrowsAProjectsBackupAway)
{
    const QString project = Dir.file(QStringLiteral("trip.zerazo"));
    const QString backup = TProjectBackups::BackupNameBeside(project);
    ASSERT_TRUE(SaveProject(project));
    const QByteArray work = testsupport::ReadFileBytes(project);
    for (const TAnswerCase &c : AnswerCases) {
        SCOPED_TRACE(c.Name);
        // The edit of a copy that crashed.
        testsupport::WriteFileBytes(backup, work);
        TMainForm &f = Make();
        {
            TFormAnswer<TMessageForm> answer([&c](TMessageForm &F) {
                EXPECT_EQ(F.Message->Caption(), QString(MSG_QUE_CREATE_OPEN_BACKUP));
                c.Answer(F);
            });
            ASSERT_TRUE(f.OpenProjectWithSavePrompt(project));
            EXPECT_EQ(answer.Shown, 1);
        }
        EXPECT_EQ(f.ProjectEditor()->PrjFileName(), project);
        EXPECT_TRUE(FileExists(backup));
        {
            TModalAnswers answers;
            answers.Box(IDNO);
            TCloseAction action = caFree;
            f.FormClose(nullptr, action);
        }
        Form.reset();
        EXPECT_EQ(FileExists(backup), c.Kept);
        if (!c.Kept)
            continue;
        TMainForm &next = Make();
        TModalAnswers answers;
        answers.Box(IDNO);
        ASSERT_TRUE(next.OpenProjectWithSavePrompt(project));
        EXPECT_EQ(answers.BoxTexts, QStringList{MSG_QUE_CREATE_OPEN_BACKUP});
        Form.reset();
    }
}

// A project named on the command line, edited and killed twice in a row: each start asks once about
// its backup, whichever of the start's offer and the opening's finds it, and Yes gives the last run's
// work, still the project's. Escape keeps the backup for the next start.
TEST_F(BackupOffer, AStartWithTheProjectOnTheCommandLineAsksOnceAfterEachKill)
{
    const QString project = Dir.file(QStringLiteral("dq.zerazo"));
    const QString backup = TProjectBackups::BackupNameBeside(project);
    ASSERT_TRUE(SaveProject(project));
    {
        TMainForm &f = Make({project});
        TModalAnswers answers;
        Start(f);
        EXPECT_EQ(Texts(answers), "");
        ASSERT_EQ(Clips(f), 1);
        EditAndCrash(f);
    }
    ASSERT_TRUE(FileExists(backup));
    for (int32_t kill = 1; kill <= 2; ++kill) {
        SCOPED_TRACE(kill);
        TMainForm &f = Make({project});
        TModalAnswers answers;
        answers.Box(IDYES);
        answers.Box(IDYES);
        Start(f);
        EXPECT_EQ(Texts(answers), Text(MSG_QUE_CREATE_OPEN_BACKUP));
        EXPECT_EQ(Clips(f), 1 + kill);
        EXPECT_EQ(Text(f.ProjectEditor()->PrjFileName()), Text(project));
        EXPECT_TRUE(f.ProjectEditor()->Modified());
        EditAndCrash(f);
    }
    {
        TMainForm &f = Make({project});
        TFormAnswer<TMessageForm> answer(PressEscape);
        Start(f);
        EXPECT_EQ(answer.Shown, 1);
        EXPECT_EQ(Clips(f), 1);
        EXPECT_EQ(Text(f.ProjectEditor()->PrjFileName()), Text(project));
        EXPECT_FALSE(f.ProjectEditor()->Modified());
        Form.reset();
    }
    ASSERT_TRUE(FileExists(backup));
    TMainForm &f = Make({project});
    TModalAnswers answers;
    answers.Box(IDYES);
    answers.Box(IDYES);
    Start(f);
    EXPECT_EQ(Texts(answers), Text(MSG_QUE_CREATE_OPEN_BACKUP));
    EXPECT_EQ(Clips(f), 4);
}

// Work restored from the backup of a saved project stays that project's, however it was restored:
// it shows as changed, its backups go beside the file unnamed in the settings, and Save writes the
// file without asking for a name.
TEST_F(BackupOffer, RestoredWorkOfASavedProjectSavesToItsFile)
{
    const QString project = Dir.file(QStringLiteral("trip.zerazo"));
    const QString backup = TProjectBackups::BackupNameBeside(project);
    struct TRoute {
        const char *Name;
        std::function<void(const QString &)> Restore;
    };
    const TRoute routes[] = {
        {"the opening's offer",
         [this](const QString &Project) {
             TMainForm &f = Make();
             TModalAnswers answers;
             answers.Box(IDYES);
             EXPECT_TRUE(f.OpenProjectWithSavePrompt(Project));
             EXPECT_EQ(Texts(answers), Text(MSG_QUE_CREATE_OPEN_BACKUP));
         }},
        {"the start's offer",
         [this](const QString &Project) {
             // As an earlier run left it: the settings name the backup beside the project.
             TRegistry reg;
             ASSERT_TRUE(OpenSettingsKey(&reg));
             reg.WriteString(QStringLiteral("LastBackupFile"), TProjectBackups::BackupNameBeside(Project));
             TMainForm &f = Make();
             TModalAnswers answers;
             answers.Box(IDYES);
             Start(f);
             EXPECT_EQ(Texts(answers), Text(MSG_QUE_CREATE_BACKUP));
         }},
        {"the backup itself opened",
         [this](const QString &Project) {
             TMainForm &f = Make();
             TModalAnswers answers;
             EXPECT_TRUE(f.OpenProjectWithSavePrompt(TProjectBackups::BackupNameBeside(Project)));
             EXPECT_EQ(Texts(answers), "");
         }},
    };
    for (const TRoute &route : routes) {
        SCOPED_TRACE(route.Name);
        ASSERT_TRUE(SaveAndLeaveEditedBackup(project));
        route.Restore(project);
        ASSERT_TRUE(Form);
        TMainForm &f = *Form;
        ASSERT_EQ(Clips(f), 2);
        EXPECT_EQ(Text(f.ProjectEditor()->PrjFileName()), Text(project));
        EXPECT_TRUE(f.ProjectEditor()->Modified());
        EXPECT_TRUE(f.Caption().startsWith(QStringLiteral("trip"))) << f.Caption().toStdString();
        // The next backup replaces the one beside the file, and the settings name none.
        AddPhoto(f, 1000);
        f.ProjectEditor()->SetModified(true);
        f.TimerPrjBakupTimer(nullptr);
        EXPECT_EQ(Text(f.ProjectEditor()->Backups().FFileNameBkp), Text(backup));
        EXPECT_TRUE(FileExists(backup));
        const QString named = Registered();
        EXPECT_TRUE(named.isEmpty() || (named == backup && std::string(route.Name) == "the start's offer"))
            << named.toStdString();
        {
            TModalAnswers answers;
            f.MenuItemFileSaveProjectClick(nullptr);
            EXPECT_EQ(answers.FileDialogs, 0);
        }
        EXPECT_EQ(Text(f.ProjectEditor()->PrjFileName()), Text(project));
        EXPECT_FALSE(f.ProjectEditor()->Modified());
        EXPECT_FALSE(FileExists(backup));
        EXPECT_EQ(Text(Registered()), "");
        Form.reset();
        TMainForm &reopened = Make();
        {
            TModalAnswers answers;
            ASSERT_TRUE(reopened.OpenProjectWithSavePrompt(project));
            EXPECT_EQ(Texts(answers), "");
        }
        EXPECT_EQ(Clips(reopened), 3);
        Form.reset();
        QFile::remove(project);
        TProjectBackups::DelBkpFromRegisrty();
    }
}

// No in the save question before another project opens throws away the changes, and with them
// that project's backup; so does No to a backup offered, once the project goes. A clean exit then
// leaves nothing for the next opening to offer.
TEST_F(BackupOffer, NoInASaveQuestionRemovesThatProjectsBackup)
{
    const QString project = Dir.file(QStringLiteral("first.zerazo"));
    const QString backup = TProjectBackups::BackupNameBeside(project);
    const QString another = Dir.file(QStringLiteral("another.zerazo"));
    ASSERT_TRUE(SaveProject(project));
    ASSERT_TRUE(SaveProject(another));
    struct TRoute {
        const char *Name;
        // The backup offered when the project opens is answered No, and nothing is edited.
        bool OfferedNo;
        std::function<void(TMainForm &, const QString &)> OpenAnother;
    };
    const TRoute routes[] = {
        {"File > Open", false,
         [](TMainForm &F, const QString &Another) {
             TModalAnswers answers;
             answers.Box(IDNO);
             answers.File(Another);
             F.MenuItemFileOpenProjectClick(nullptr);
             EXPECT_EQ(Texts(answers), Text(MSG_QUERY_SAVE_PROJECT));
         }},
        {"a path handed over", false,
         [](TMainForm &F, const QString &Another) {
             TModalAnswers answers;
             answers.Box(IDNO);
             EXPECT_TRUE(F.OpenProjectWithSavePrompt(Another));
             EXPECT_EQ(Texts(answers), Text(MSG_QUERY_SAVE_PROJECT));
         }},
        {"the recent list", false,
         [](TMainForm &F, const QString &Another) {
             TModalAnswers answers;
             answers.Box(IDNO);
             TMenuItem entry(nullptr);
             for (int32_t i = 0; i < F.ProjectEditor()->RecentProjectsCount(); ++i)
                 if (F.ProjectEditor()->GetRecentProject(i) == Another)
                     entry.SetTag(i);
             ASSERT_EQ(F.ProjectEditor()->GetRecentProject(int32_t(entry.Tag())), Another);
             F.MenuItemFileOpenRecentFilesLoadClick(&entry);
             EXPECT_EQ(answers.BoxTexts.size(), 1) << Texts(answers);
         }},
        // The postcard wizard asks before it starts; the project it makes replaces the open one.
        {"a postcard made", false,
         [](TMainForm &F, const QString &) {
             TMemoryStream postcard;
             ASSERT_TRUE(F.ProjectEditor()->SaveProjectToStream(&postcard));
             F.ProjectOpenFromStream(postcard);
         }},
        {"the offer answered No", true,
         [](TMainForm &F, const QString &Another) {
             TModalAnswers answers;
             EXPECT_TRUE(F.OpenProjectWithSavePrompt(Another));
             EXPECT_EQ(Texts(answers), "");
         }},
    };
    for (const TRoute &route : routes) {
        SCOPED_TRACE(route.Name);
        // The edit of a copy that crashed.
        if (route.OfferedNo)
            testsupport::WriteFileBytes(backup, testsupport::ReadFileBytes(project));
        TMainForm &f = Make();
        {
            // The other project first, so that the recent list holds it.
            TModalAnswers answers;
            answers.Box(IDNO);
            ASSERT_TRUE(f.OpenProjectWithSavePrompt(another));
            ASSERT_TRUE(f.OpenProjectWithSavePrompt(project));
            EXPECT_EQ(answers.BoxTexts.size(), route.OfferedNo ? 1 : 0) << Texts(answers);
        }
        ASSERT_EQ(Text(f.ProjectEditor()->PrjFileName()), Text(project));
        if (!route.OfferedNo) {
            AddPhoto(f, 2000);
            f.ProjectEditor()->SetModified(true);
            f.TimerPrjBakupTimer(nullptr);
        }
        ASSERT_TRUE(FileExists(backup));
        route.OpenAnother(f, another);
        EXPECT_NE(Text(f.ProjectEditor()->PrjFileName()), Text(project));
        EXPECT_FALSE(FileExists(backup));
        {
            TModalAnswers answers;
            TCloseAction action = caFree;
            f.FormClose(nullptr, action);
        }
        Form.reset();
        EXPECT_FALSE(FileExists(backup));
        QFile::remove(backup);
    }
}

// A start whose settings name the backup beside a project (as a restored project's backups were
// named before), with that project handed over by a second copy before the start's offer comes: the
// opening asks, and the start's offer does not ask again.
TEST_F(BackupOffer, AProjectHandedOverAtTheStartIsAskedAboutOnce)
{
    const QString project = Dir.file(QStringLiteral("handed.zerazo"));
    const QString backup = TProjectBackups::BackupNameBeside(project);
    ASSERT_TRUE(SaveAndLeaveEditedBackup(project));
    {
        TRegistry reg;
        ASSERT_TRUE(OpenSettingsKey(&reg));
        reg.WriteString(QStringLiteral("LastBackupFile"), backup);
    }
    TMainForm &f = Make();
    const QString slot = Dir.file(QStringLiteral("slot"));
    f.SetMailslot(std::make_unique<TInstanceMailslot>(slot));
    ASSERT_TRUE(f.InstanceMailslot()->IsOpen());
    ASSERT_TRUE(testsupport::HandOverFromAnotherCopy({project}, slot));
    TModalAnswers answers;
    answers.Box(IDYES);
    answers.Box(IDYES);
    // The hand-over is served before the start's offer comes.
    f.FormShow(nullptr);
    ASSERT_TRUE(FindNamed<TTimer>(f, "TimerLoadBkp")->Enabled());
    f.InstanceParams();
    FinishStart(f);
    EXPECT_EQ(Texts(answers), Text(MSG_QUE_CREATE_OPEN_BACKUP));
    EXPECT_EQ(Clips(f), 2);
    EXPECT_EQ(Text(f.ProjectEditor()->PrjFileName()), Text(project));
}

} // namespace
