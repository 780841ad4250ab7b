// Closing the shown window in the program's own loop: Exit answered No ends the run, Cancel keeps
// it and a later close still works, and SIGTERM ends it without a question, keeping the unsaved
// project in its backup and leaving alone the backup of another copy that crashed. Running the
// loop ends this process's queue for worker threads, so each case runs in a child copy of this
// test program.
#include "src/mainwindow/shell/MenuBarPart.h"
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/shell/OtherCopy.h"

#include "platform/rtl/FileUtils.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Registry.h"
#include "platform/win/Windows.h"
#include "src/foundation/SettingsKey.h"
#include "src/foundation/StringTable.h"
#include "src/project/ProjectBackups.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemPhoto.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "tests/common/TestSupport.h"

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>
#include <functional>
#include <unistd.h>

using testsupport::MainWindowTest;
using testsupport::TModalAnswers;
using testsupport::TOtherCopy;

namespace
{

const char CaseVariable[] = "QV_CLOSING_CASE";

bool QuestionShown()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && dynamic_cast<TMessageForm *>(TControl::FromWidget(w)))
            return true;
    return false;
}

class ClosingChild : public MainWindowTest
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty(CaseVariable))
            GTEST_SKIP() << "runs as a child of Closing.InTheProgramLoop";
        MainWindowTest::SetUp();
    }

    // An unsaved project with one photo.
    void Fill(TMainForm &F)
    {
        QImage img(64, 36, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        const QString photo = Dir.file(QStringLiteral("photo.png"));
        ASSERT_TRUE(img.save(photo));
        auto *item = new TVideoItemPhoto;
        item->PhotoFile = photo;
        item->Duration = 3000;
        F.ProjectEditor()->AddItem(item, true);
        F.ProjectEditor()->SetModified(true);
    }

    // Shows F as the program's main window and runs the loop with Start queued; false when the
    // loop had to be ended from outside.
    static bool RunUntilClosed(TMainForm &F, const std::function<void()> &Start)
    {
        Application->SetMainForm(&F);
        F.Show();
        bool stuck = false;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&stuck] {
            stuck = true;
            QCoreApplication::exit(1);
        });
        watchdog.start(60000);
        QTimer::singleShot(0, Start);
        Application->Run();
        Application->SetMainForm(nullptr);
        return !stuck;
    }

    static QString StoredBackup()
    {
        TRegistry reg;
        return OpenSettingsKey(&reg) ? reg.ReadString(QStringLiteral("LastBackupFile")) : QString();
    }

    testsupport::TempDir Dir;
};

TEST_F(ClosingChild, Run)
{
    const QString which = qEnvironmentVariable(CaseVariable);
    TMainForm &f = Make();
    Fill(f);
    if (which == QLatin1String("ExitNo")) {
        TModalAnswers answers;
        answers.Box(IDNO);
        EXPECT_TRUE(RunUntilClosed(f, [&f] { f.MenuBar().Item("MenuItemFileExit")->Click(); }));
        EXPECT_EQ(answers.BoxTexts, QStringList{MSG_QUERY_SAVE_PROJECT});
        EXPECT_TRUE(AppClosing);
    } else if (which == QLatin1String("CancelThenCloseButton")) {
        TModalAnswers answers;
        answers.Box(IDCANCEL);
        answers.Box(IDNO);
        bool openAfterCancel = false;
        EXPECT_TRUE(RunUntilClosed(f, [&] {
            f.MenuBar().Item("MenuItemFileExit")->Click();
            openAfterCancel = !AppClosing && f.Visible() && !Application->Terminated();
            // The window system's close button asks again.
            f.Widget()->close();
        }));
        EXPECT_TRUE(openAfterCancel);
        EXPECT_EQ(answers.BoxTexts, (QStringList{MSG_QUERY_SAVE_PROJECT, MSG_QUERY_SAVE_PROJECT}));
    } else if (which == QLatin1String("Sigterm") || which == QLatin1String("SigtermDuringQuestion")) {
        Application->OnEndSession = [&f](TObject *) { f.EndSession(); };
        // The window's own end is tested here: the backstop waits far longer.
        Application->CatchEndSession(600000);
        const bool duringQuestion = which == QLatin1String("SigtermDuringQuestion");
        // Nobody answers: the signal comes while the question waits, or with none shown.
        QTimer signal;
        QObject::connect(&signal, &QTimer::timeout, [&] {
            if (duringQuestion && !QuestionShown())
                return;
            signal.stop();
            ::kill(::getpid(), SIGTERM);
        });
        EXPECT_TRUE(RunUntilClosed(f, [&] {
            signal.start(20);
            if (duringQuestion)
                f.MenuBar().Item("MenuItemFileExit")->Click();
        }));
        EXPECT_TRUE(AppClosing);
        const QString backup = StoredBackup();
        EXPECT_FALSE(backup.isEmpty());
        EXPECT_TRUE(FileExists(backup)) << backup.toStdString();
        Application->OnEndSession = nullptr;
    } else if (which == QLatin1String("SigtermAfterOtherCopyCrashed")) {
        // This copy opened a saved project another copy had open and made no edit; the other copy,
        // whose edit is in the project's backup, is killed; then SIGTERM ends this one.
        const QString project = Dir.file(QStringLiteral("shared.zerazo"));
        {
            TModalAnswers answers;
            answers.File(project);
            f.MenuItemFileSaveProjectAsClick(nullptr);
            ASSERT_EQ(f.ProjectEditor()->PrjFileName(), project);
        }
        Form.reset();
        const QString backup = TProjectBackups::BackupNameBeside(project);
        const QByteArray work = "the other copy's edit";
        testsupport::WriteFileBytes(backup, work);
        TOtherCopy other(backup);
        ASSERT_TRUE(other.Holds());
        TMainForm &b = Make();
        {
            TModalAnswers answers;
            ASSERT_TRUE(b.OpenProjectWithSavePrompt(project));
            ASSERT_TRUE(answers.BoxTexts.isEmpty());
        }
        other.Kill();
        Application->OnEndSession = [&b](TObject *) { b.EndSession(); };
        Application->CatchEndSession(600000);
        EXPECT_TRUE(RunUntilClosed(b, [] { ::kill(::getpid(), SIGTERM); }));
        EXPECT_TRUE(AppClosing);
        EXPECT_EQ(testsupport::ReadFileBytes(backup), work);
        Application->OnEndSession = nullptr;
    } else {
        FAIL() << which.toStdString();
    }
}

TEST(Closing, InTheProgramLoop)
{
    for (const char *which : {"ExitNo", "CancelThenCloseButton", "Sigterm", "SigtermDuringQuestion",
                              "SigtermAfterOtherCopyCrashed"}) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(CaseVariable), QString::fromLatin1(which));
        env.remove(QStringLiteral("QV_KEEP_XDG"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=ClosingChild.Run")});
        const bool ended = child.waitForFinished(100000);
        if (!ended)
            child.kill();
        const QString out = QString::fromLocal8Bit(child.readAll());
        EXPECT_TRUE(ended) << which;
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << which << "\n" << out.toStdString();
        EXPECT_EQ(child.exitCode(), 0) << which << "\n" << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << which << "\n"
                                                                         << out.toStdString();
    }
}

} // namespace
