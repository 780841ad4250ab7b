/*
 * Tests the one TApplication of a program: its global pointer, its handling of exceptions, its
 * work for waiting threads and its answer to end signals. The fixture creates the object for each
 * test and gathers reported errors in Reported. The end signals are tested first inside this
 * process, with a grace far longer than the test. A main thread that does not react can only be
 * tested in a process of its own, so a test starts this program again with BackstopChild as its
 * only test and examines the exit code and output.
 */
#include "platform/vcl/Application.h"
#include "VclTestSupport.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Timer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace
{

// Each test gets the program object a real main() would make, and drops it afterwards.
class TApplicationTest : public ::testing::Test
{
protected:
    TApplication App;
    QStringList Reported;

    void SetUp() override
    {
        App.OnException = [this](TObject *, const Exception &E) {
            // The class name goes in front, so the tests see which type arrived as well as its
            // text.
            Reported.append(QString::fromLatin1(E.ClassName()) + QStringLiteral(": ") + E.Message());
        };
    }
};

TEST_F(TApplicationTest, IsTheOneGlobalProgramObject)
{
    EXPECT_EQ(Application, &App);
    EXPECT_THROW(TApplication second, EInvalidOperation);
    // The refused second object must not have changed the global pointer on its way out.
    EXPECT_EQ(Application, &App);
    EXPECT_EQ(App.MainForm(), nullptr);

    const QFileInfo exe(App.ExeName());
    EXPECT_TRUE(exe.isAbsolute());
    EXPECT_TRUE(exe.exists());
    EXPECT_EQ(App.Title(), exe.completeBaseName());
    App.SetTitle(QStringLiteral("Quorvel"));
    EXPECT_EQ(App.Title(), QStringLiteral("Quorvel"));
}

TEST_F(TApplicationTest, HandleExceptionPassesErrorsToOnExceptionAndKeepsEAbortSilent)
{
    // Throws inside try and reports from the catch block, because HandleException has to find the
    // current exception by itself.
    auto handle = [&](auto raise) {
        try {
            raise();
        } catch (...) {
            App.HandleException(&App);
        }
    };
    handle([] { throw EConvertError(QStringLiteral("bad number")); });
    handle([] { Abort(); });
    handle([] { throw std::runtime_error("plain"); });
    // Abort leaves no entry, and the standard exception arrives as a plain Exception with its text
    // kept.
    EXPECT_EQ(Reported, QStringList({"EConvertError: bad number", "Exception: plain"}));
}

TEST_F(TApplicationTest, ErrorsOfTimerTicksAndQueuedCallsReachOnException)
{
    TTimer timer(&App);
    timer.SetInterval(10);
    timer.SetOnTimer([&](TObject *) {
        // Switched off before the throw; a later tick would add another entry, and the wait for
        // exactly two could miss its moment.
        timer.SetEnabled(false);
        throw EInOutError(QStringLiteral("tick failed"));
    });
    TLambdaThread worker(true, [](TLambdaThread &self) {
        self.Queue([] { throw EListError(QStringLiteral("queued failed")); });
    });
    worker.Start();
    // A queued call does not hold up the worker, so waiting here before the main thread has served
    // the queue cannot lock up.
    worker.WaitFor();
    ASSERT_TRUE(PumpUntil([&] { return Reported.size() == 2; }));
    // The tick and the queued call may arrive in either order.
    Reported.sort();
    EXPECT_EQ(Reported, QStringList({"EInOutError: tick failed", "EListError: queued failed"}));
}

TEST_F(TApplicationTest, ProcessMessagesServesAWorkerWaitingInSynchronize)
{
    std::atomic<bool> done{false};
    TLambdaThread worker(true, [&](TLambdaThread &self) {
        // Blocks the worker until the main thread has run the call, so done can only become true
        // if ProcessMessages serves it.
        self.Synchronize([] {});
        done = true;
    });
    worker.Start();
    // Bounded, so a call that is not served shows as a failed check: 5000 rounds with at least a
    // millisecond each.
    for (int i = 0; i < 5000 && !done; ++i) {
        App.ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(done);
    worker.WaitFor();
}

} // namespace

TEST_F(TApplicationTest, EndSignalsReachOnEndSessionOnTheMainThreadAndASecondOneEndsTheProcess)
{
    int ended = 0;
    bool onMainThread = false;
    App.OnEndSession = [&](TObject *Sender) {
        EXPECT_EQ(Sender, &App);
        onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        ++ended;
    };
    // The window's end is what is tested here: the backstop waits far longer.
    App.CatchEndSession(600000);
    // The handlers are installed once for both rounds, so the first signal must leave the catching
    // of the second in place.
    for (const int signal : {SIGTERM, SIGHUP}) {
        ended = 0;
        onMainThread = false;
        // Raised from another thread and joined at once; the callback must still run on the main
        // thread, once events are pumped.
        std::thread([signal] { ::kill(::getpid(), signal); }).join();
        EXPECT_TRUE(PumpUntil([&] { return ended > 0; }, 5000)) << signal;
        EXPECT_EQ(ended, 1);
        EXPECT_TRUE(onMainThread);
        // Should the closing hang, the next such signal finds the default action.
        struct sigaction now {
        };
        // With no new action given, sigaction only reads the present one.
        ASSERT_EQ(::sigaction(signal, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << signal;
    }
}

namespace
{

// Set only for the child process. Its value chooses the busy or the hold case, and without it
// BackstopChild skips itself.
const char BackstopCase[] = "QV_BACKSTOP_CASE";
// The grace of the children; the main thread's hold lasts several graces, well inside the limit
// the backstop gives a hold.
constexpr int32_t ChildGraceMs = 300;
const char HoldReleased[] = "hold released";

// The main thread neither serves events nor ends; a minute is only the test's guard.
void StayBusy()
{
    QElapsedTimer t;
    t.start();
    // Longer than the 50 seconds the parent waits, so a child that is not ended is still running
    // when the parent gives up.
    while (t.elapsed() < 60000)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

} // namespace

TEST_F(TApplicationTest, BackstopChild)
{
    const QString which = qEnvironmentVariable(BackstopCase);
    if (which.isEmpty())
        GTEST_SKIP() << "runs as a child of TApplicationTest.AMainThreadThatDoesNotEndAfterTheSignal...";
    App.CatchEndSession(ChildGraceMs);
    if (which == QLatin1String("busy")) {
        ::kill(::getpid(), SIGTERM);
        StayBusy();
    } else if (which == QLatin1String("hold")) {
        {
            // Lives until the end of the inner block. The signal comes while it is held, so the
            // process must outlast the 300 ms grace.
            const TEndSessionHold hold;
            ::kill(::getpid(), SIGTERM);
            // Five graces, 1500 ms: without the hold the process would be gone before the line
            // below is printed.
            std::this_thread::sleep_for(std::chrono::milliseconds(5 * ChildGraceMs));
            std::printf("%s\n", HoldReleased);
            // Output to a pipe is buffered, and the text could be lost when the process is ended
            // from outside the main thread.
            std::fflush(stdout);
        }
        StayBusy();
    }
    // Reached only if the process outlives StayBusy; the parent looks for this text in the output.
    ADD_FAILURE() << "the process was not ended";
}

TEST_F(TApplicationTest, AMainThreadThatDoesNotEndAfterTheSignalIsEndedOnceNoHoldIsLeft)
{
    for (const char *which : {"busy", "hold"}) {
        SCOPED_TRACE(which);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(BackstopCase), QString::fromLatin1(which));
        child.setProcessEnvironment(env);
        // Starts this same test program, limited to the one child test.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=TApplicationTest.BackstopChild")});
        const bool ended = child.waitForFinished(50000);
        if (!ended) {
            child.kill();
            // After kill the process still has to be waited for before its output is read.
            child.waitForFinished(5000);
        }
        const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(child.readAllStandardError());
        ASSERT_TRUE(ended) << out.toStdString();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        // A normal exit with 128 + 15 = 143, the code a shell shows for SIGTERM, and not a death
        // by the signal itself.
        EXPECT_EQ(child.exitCode(), 128 + SIGTERM) << out.toStdString() << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("the process ends now"))) << err.toStdString();
        EXPECT_FALSE(out.contains(QStringLiteral("the process was not ended"))) << out.toStdString();
        // A backup being written is finished before the end.
        EXPECT_EQ(out.contains(QString::fromLatin1(HoldReleased)), std::string(which) == "hold")
            << out.toStdString();
    }
}
