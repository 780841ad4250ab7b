#include "platform/vcl/Application.h"
#include "VclTestSupport.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Timer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <chrono>
#include <csignal>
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
            Reported.append(QString::fromLatin1(E.ClassName()) + QStringLiteral(": ") + E.Message());
        };
    }
};

TEST_F(TApplicationTest, IsTheOneGlobalProgramObject)
{
    EXPECT_EQ(Application, &App);
    EXPECT_THROW(TApplication second, EInvalidOperation);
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
    EXPECT_EQ(Reported, QStringList({"EConvertError: bad number", "Exception: plain"}));
}

TEST_F(TApplicationTest, ErrorsOfTimerTicksAndQueuedCallsReachOnException)
{
    TTimer timer(&App);
    timer.SetInterval(10);
    timer.SetOnTimer([&](TObject *) {
        timer.SetEnabled(false);
        throw EInOutError(QStringLiteral("tick failed"));
    });
    TLambdaThread worker(true, [](TLambdaThread &self) {
        self.Queue([] { throw EListError(QStringLiteral("queued failed")); });
    });
    worker.Start();
    worker.WaitFor();
    ASSERT_TRUE(PumpUntil([&] { return Reported.size() == 2; }));
    Reported.sort();
    EXPECT_EQ(Reported, QStringList({"EInOutError: tick failed", "EListError: queued failed"}));
}

TEST_F(TApplicationTest, ProcessMessagesServesAWorkerWaitingInSynchronize)
{
    std::atomic<bool> done{false};
    TLambdaThread worker(true, [&](TLambdaThread &self) {
        self.Synchronize([] {});
        done = true;
    });
    worker.Start();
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
    App.CatchEndSession();
    for (const int signal : {SIGTERM, SIGHUP}) {
        ended = 0;
        onMainThread = false;
        std::thread([signal] { ::kill(::getpid(), signal); }).join();
        EXPECT_TRUE(PumpUntil([&] { return ended > 0; }, 5000)) << signal;
        EXPECT_EQ(ended, 1);
        EXPECT_TRUE(onMainThread);
        // Should the closing hang, the next such signal finds the default action.
        struct sigaction now {
        };
        ASSERT_EQ(::sigaction(signal, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << signal;
    }
}
