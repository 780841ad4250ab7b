// A second copy of the program started beside a running one: a project, or else the media files
// given, go over to the running copy, which must be this user's on the same display; any other
// parameter is dropped and the user hears of it on standard error.
#include "platform/win/Mailslot.h"
#include "tests/common/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace
{

QString Program()
{
    return testsupport::BinDir() + QStringLiteral("/quorvel");
}

// The program's environment: its own settings folders under Home, the runtime folder Runtime
// (unset when empty), the temporary folder Temp and the display Display, on the offscreen platform.
QProcessEnvironment Environment(const QString &Home, const QString &Runtime, const QString &Temp,
                                const QString &Display)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    env.insert(QStringLiteral("HOME"), Home);
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        env.insert(QString::fromLatin1(name), Home + QLatin1Char('/') + QString::fromLatin1(name));
    if (Runtime.isEmpty())
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    else
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Runtime);
    env.insert(QStringLiteral("TMPDIR"), Temp);
    env.insert(QStringLiteral("DISPLAY"), Display);
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

// Serves this process's events (a mailslot here answers the copy) until P ends or Ms pass; true
// when it ended.
bool ServeUntilEnd(QProcess &P, int Ms)
{
    QElapsedTimer t;
    t.start();
    while (P.state() != QProcess::NotRunning && t.elapsed() < Ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        P.waitForFinished(20);
    }
    return P.state() == QProcess::NotRunning;
}

void Stop(QProcess &P)
{
    if (P.state() == QProcess::NotRunning)
        return;
    P.kill();
    P.waitForFinished(5000);
}

class SecondCopy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QFileInfo(Program()).isExecutable())
            GTEST_SKIP() << "the program is not built beside the tests";
        for (const QString &folder : {Runtime, Home, Temp})
            ASSERT_TRUE(QDir().mkpath(folder));
        QFile::setPermissions(Runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        testsupport::WriteFileBytes(Project, QByteArray());
    }

    testsupport::TempDir Dir;
    const QString Runtime = Dir.file(QStringLiteral("run"));
    const QString Home = Dir.file(QStringLiteral("home"));
    const QString Temp = Dir.file(QStringLiteral("tmp"));
    const QString Project = Dir.file(QStringLiteral("film.zerazo"));
};

TEST_F(SecondCopy, AProjectOrElseTheMediaFilesGoToTheRunningCopyAndOtherParametersAreReportedAsIgnored)
{
    // The running copy, as far as the second one can tell.
    TInstanceMailslot running(MailslotNameFor(Runtime, QString(), QStringLiteral(":5")));
    ASSERT_TRUE(running.IsOpen());
    const QString clip = Dir.file(QStringLiteral("clip.mp4"));
    const QString missing = Dir.file(QStringLiteral("missing.mp4"));
    const QString text = Dir.file(QStringLiteral("notes.txt"));
    testsupport::WriteFileBytes(text, "notes");

    const struct {
        const char *Case;
        QStringList Args;
        QStringList Taken;
        QStringList Ignored;
    } cases[] = {
        {"project", {clip, Project}, {Project}, {clip}},
        {"media", {clip}, {clip}, {}},
        {"media and others", {missing, text, clip}, {clip}, {missing, text}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        testsupport::WriteFileBytes(clip, "a clip");
        QProcess p;
        p.setProcessEnvironment(Environment(Home, Runtime, Temp, QStringLiteral(":5")));
        p.start(Program(), c.Args);
        ASSERT_TRUE(p.waitForStarted(10000));
        if (!ServeUntilEnd(p, 60000)) {
            Stop(p);
            FAIL() << "the second copy did not end";
        }
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
        for (const QString &ignored : c.Ignored)
            EXPECT_TRUE(err.contains(ignored + QStringLiteral(" is not a project; it is ignored.")))
                << err.toStdString();
        for (const QString &taken : c.Taken) {
            EXPECT_FALSE(err.contains(taken + QStringLiteral(" is not"))) << err.toStdString();
            EXPECT_EQ(running.ReadMailslotMessage(), QStringLiteral("e") + taken);
        }
        EXPECT_EQ(running.ReadMailslotMessage(), QString());
    }
}

TEST_F(SecondCopy, CopiesOnTwoDisplaysWithoutARuntimeFolderBothStayUp)
{
    const QString slotA = MailslotNameFor(QString(), Temp, QStringLiteral(":71"));
    const QString slotB = MailslotNameFor(QString(), Temp, QStringLiteral(":72"));
    ASSERT_NE(slotA, slotB);
    QProcess a;
    a.setProcessEnvironment(Environment(Home, QString(), Temp, QStringLiteral(":71")));
    a.start(Program(), {});
    ASSERT_TRUE(a.waitForStarted(10000));
    QElapsedTimer t;
    t.start();
    while (!QFileInfo::exists(slotA) && a.state() == QProcess::Running && t.elapsed() < 60000)
        a.waitForFinished(50);
    ASSERT_TRUE(QFileInfo::exists(slotA)) << "the first copy never listened";

    // A project given on the other display stays with the copy started there.
    QProcess b;
    b.setProcessEnvironment(Environment(Home, QString(), Temp, QStringLiteral(":72")));
    b.start(Program(), {Project});
    ASSERT_TRUE(b.waitForStarted(10000));
    t.restart();
    while (!QFileInfo::exists(slotB) && b.state() == QProcess::Running && t.elapsed() < 60000)
        b.waitForFinished(50);
    EXPECT_TRUE(QFileInfo::exists(slotB)) << "the second copy handed over or ended";
    EXPECT_EQ(a.state(), QProcess::Running);
    EXPECT_EQ(b.state(), QProcess::Running) << b.readAllStandardError().toStdString();
    Stop(a);
    Stop(b);
}

} // namespace
