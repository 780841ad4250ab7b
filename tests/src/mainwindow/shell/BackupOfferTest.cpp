// The start-up offer of a new project's backup: only a backup no running copy holds is a left-over.
// A copy holds the backup of its project by a lock the kernel lets go of when the copy ends.
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"
#include "tests/src/mainwindow/shell/OtherCopy.h"

#include "platform/rtl/FileUtils.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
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

#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <csignal>
#include <functional>
#include <memory>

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
    ASSERT_TRUE(SaveProject(project));
    struct TEnd {
        const char *Name;
        std::function<void(TMainForm &)> Run;
    };
    const TEnd ends[] = {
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

} // namespace
