// The editor told to end by SIGTERM, with an unsaved project, in each state a user can leave it
// in: idle, a modal window, a box over one, a nested loop, a wait that serves events but never
// ends, and a main thread that serves nothing. It ends every time, and the project is in the backup
// that the settings name for the next start. The program runs on its own X server.
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>

#include <gtest/gtest.h>

namespace
{

// Hang guards only: how long the start may take, and the end.
constexpr int StartGuardMs = 180000;
constexpr int EndGuardMs = 60000;

QString Program()
{
    return testsupport::BinDir() + QStringLiteral("/quorvel");
}

struct TEndCase {
    const char *State;
    // Whether the window's own end can finish: then it must, however long it takes here; else the
    // process is ended without it, after the program's own grace.
    bool WindowEnds;
};

class EndSignal : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QFileInfo(Program()).isExecutable())
            GTEST_SKIP() << "the program is not built beside the tests";
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "no X server (the test runs under OwnXServer.sh)";
    }

    struct TRun {
        bool Entered = false;
        bool Ended = false;
        QProcess::ExitStatus Status = QProcess::NormalExit;
        int Code = -1;
        QString Err;
    };

    // Starts the editor with Photo in a new project under Home, waits until it is in State, sends
    // SIGTERM and waits for the end.
    static TRun RunUntilSignalled(const TEndCase &Case, const QString &Home, const QString &Photo)
    {
        for (const char *sub : {"config", "data", "cache", "run", "tmp"})
            QDir().mkpath(Home + QLatin1Char('/') + QString::fromLatin1(sub));
        QFile::setPermissions(Home + QStringLiteral("/run"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
        env.insert(QStringLiteral("HOME"), Home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), Home + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), Home + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), Home + QStringLiteral("/cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Home + QStringLiteral("/run"));
        env.insert(QStringLiteral("TMPDIR"), Home + QStringLiteral("/tmp"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("QUORVEL_TEST_END_STATE"), QString::fromLatin1(Case.State));
        if (Case.WindowEnds)
            env.insert(QStringLiteral("QUORVEL_TEST_END_GRACE_MS"), QString::number(10 * EndGuardMs));
        TRun run;
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(Program(), {Photo});
        if (!p.waitForStarted(10000))
            return run;
        const QByteArray mark = "quorvel-test-state: " + QByteArray(Case.State) + '\n';
        QByteArray err;
        QElapsedTimer t;
        t.start();
        while (!err.contains(mark) && p.state() == QProcess::Running && t.elapsed() < StartGuardMs) {
            p.waitForReadyRead(100);
            err += p.readAllStandardError();
        }
        run.Entered = err.contains(mark);
        if (run.Entered) {
            ::kill(pid_t(p.processId()), SIGTERM);
            run.Ended = p.waitForFinished(EndGuardMs);
        }
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(10000);
        }
        run.Status = p.exitStatus();
        run.Code = p.exitCode();
        run.Err = QString::fromLocal8Bit(err + p.readAllStandardError());
        return run;
    }

    static QStringList Backups(const QString &Home)
    {
        QStringList found;
        QDirIterator it(Home + QStringLiteral("/data"), {QStringLiteral("*.bkpve")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    }

    // Whether the file holds Name, in the UTF-16 the project container stores its texts in.
    static bool Holds(const QString &File, const QString &Name)
    {
        const QByteArray name(reinterpret_cast<const char *>(Name.utf16()), Name.size() * 2);
        return testsupport::ReadFileBytes(File).contains(name);
    }

    testsupport::TempDir Dir;
};

TEST_F(EndSignal, EndsInEveryStateAndKeepsTheUnsavedProjectInTheBackupForTheNextStart)
{
    const QString photo = Dir.file(QStringLiteral("end-photo.png"));
    QImage img(64, 36, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    ASSERT_TRUE(img.save(photo));

    const TEndCase cases[] = {
        {"idle", true}, {"modal", true}, {"box", true}, {"loop", true}, {"wait", false}, {"busy", false},
    };
    for (const TEndCase &c : cases) {
        SCOPED_TRACE(c.State);
        const QString home = Dir.file(QString::fromLatin1(c.State));
        const TRun run = RunUntilSignalled(c, home, photo);
        ASSERT_TRUE(run.Entered) << run.Err.toStdString();
        EXPECT_TRUE(run.Ended) << "SIGTERM did not end the editor\n" << run.Err.toStdString();
        EXPECT_EQ(run.Status, QProcess::NormalExit) << run.Err.toStdString();
        // The window's end is status 0; one the window could not finish is the signal's.
        EXPECT_EQ(run.Code, c.WindowEnds ? 0 : 128 + SIGTERM) << run.Err.toStdString();
        EXPECT_EQ(run.Err.contains(QStringLiteral("the process ends now")), !c.WindowEnds)
            << run.Err.toStdString();

        const QStringList backups = Backups(home);
        ASSERT_EQ(backups.size(), 1) << backups.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(Holds(backups.front(), QStringLiteral("end-photo.png")))
            << "the backup lacks the photo: " << backups.front().toStdString();
        // The next start offers the backup the settings name.
        const QByteArray settings =
            testsupport::ReadFileBytes(home + QStringLiteral("/config/QORV Software/Quorvel/registry.json"));
        EXPECT_TRUE(settings.contains(backups.front().toUtf8())) << settings.toStdString();
    }
}

} // namespace
