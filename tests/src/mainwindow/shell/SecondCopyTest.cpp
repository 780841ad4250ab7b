// A second copy of the program started beside a running one: a project goes over to the running
// copy; any other parameter is dropped and the user hears of it on standard error.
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

TEST(SecondCopy, AProjectGoesToTheRunningCopyAndOtherParametersAreReportedAsIgnored)
{
    const QString program = testsupport::BinDir() + QStringLiteral("/quorvel");
    if (!QFileInfo(program).isExecutable())
        GTEST_SKIP() << "the program is not built beside the tests";
    testsupport::TempDir dir;
    const QString runtime = dir.file(QStringLiteral("run"));
    const QString home = dir.file(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(runtime));
    ASSERT_TRUE(QDir().mkpath(home));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The running copy, as far as the second one can tell.
    TInstanceMailslot running(runtime + QStringLiteral("/quorvel-instance"));
    ASSERT_TRUE(running.IsOpen());

    const QString project = dir.file(QStringLiteral("film.zerazo"));
    QFile file(project);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString clip = dir.file(QStringLiteral("clip.mp4"));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home);
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        env.insert(QString::fromLatin1(name), home + QLatin1Char('/') + QString::fromLatin1(name));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, {clip, project});
    ASSERT_TRUE(p.waitForStarted(10000));
    // The hand-over is answered by this process's event loop.
    QElapsedTimer t;
    t.start();
    while (p.state() != QProcess::NotRunning && t.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        p.waitForFinished(20);
    }
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
        FAIL() << "the second copy did not end";
    }
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(err.contains(clip + QStringLiteral(" is not a project; it is ignored.")))
        << err.toStdString();
    EXPECT_FALSE(err.contains(project + QStringLiteral(" is not"))) << err.toStdString();
    EXPECT_EQ(running.ReadMailslotMessage(), QStringLiteral("e") + project);
}
