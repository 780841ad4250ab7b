/*
 * Tests how worker threads and the main thread hand work to each other. A worker passes calls over
 * with Synchronize, which blocks until the call has run, or with Queue, which does not. Those
 * calls run only when the main thread serves them, through CheckSynchronize, WaitFor or PumpUntil,
 * so most tests turn on who is serving and when. Results come back in captured locals, which the
 * tests read after an event, a join or a finished flag. The last two tests form a pair: one starts
 * this binary again, the other runs in that child.
 */
#include "VclTestSupport.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/SyncObjs.h"
#include "platform/win/Windows.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace
{

void SleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

TEST(TThreadTest, SynchronizeRunsOnTheMainThreadWhileItWaitsInCheckSynchronize)
{
    std::atomic<bool> done{false};
    // Needs no atomic: the synchronized call writes it on the main thread, the same thread that
    // reads it below.
    uint32_t ranOn = 0;
    TLambdaThread worker(true, [&](TLambdaThread &self) {
        self.Synchronize([&] { ranOn = GetCurrentThreadId(); });
        done = true;
    });
    worker.Start();
    bool served = false;
    // CheckSynchronize must stay the left operand: with served first, the short circuit would stop
    // serving calls after the first success. The 200 turns bound the loop even if done is never
    // set.
    for (int i = 0; i < 200 && !done; ++i)
        served = CheckSynchronize(50) || served;
    EXPECT_TRUE(done);
    EXPECT_TRUE(served);
    EXPECT_EQ(ranOn, MainThreadID);
    EXPECT_NE(worker.ThreadID(), MainThreadID);
    EXPECT_NE(worker.ThreadID(), 0u);
}

TEST(TThreadTest, WaitForOnTheMainThreadServesAWorkerThatSynchronizes)
{
    // Filled without a lock, because each push_back runs on the main thread while the worker is
    // blocked in Synchronize.
    std::vector<int> calls;
    bool terminateRanOnMain = false;
    TLambdaThread worker(true, [&](TLambdaThread &self) {
        for (int i = 0; i < 5; ++i)
            self.Synchronize([&calls, i] { calls.push_back(i); });
        self.SetReturnValue(42);
    });
    worker.OnTerminate = [&](TObject *Sender) {
        terminateRanOnMain = Sender == &worker && GetCurrentThreadId() == MainThreadID;
    };
    worker.Start();
    // The main thread is blocked here while the worker needs it five times. If WaitFor merely
    // joined, both would wait for each other at the first Synchronize.
    EXPECT_EQ(worker.WaitFor(), 42u);
    EXPECT_EQ(calls, std::vector<int>({0, 1, 2, 3, 4}));
    // Read straight after WaitFor, so OnTerminate must have run before WaitFor returns.
    EXPECT_TRUE(terminateRanOnMain);
    EXPECT_TRUE(worker.Finished());
}

TEST(TThreadTest, ExecuteSeesTerminateAndCurrentThread)
{
    // Declared before worker, as are the other captured locals. If an ASSERT returns early, worker
    // is destroyed first and its destructor joins the thread while they still exist.
    TSimpleEvent running;
    TThread *seenCurrent = nullptr;
    TLambdaThread worker(true, [&](TLambdaThread &self) {
        seenCurrent = TThread::CurrentThread();
        running.SetEvent();
        while (!self.Terminated())
            SleepMs(1);
        self.SetReturnValue(7);
    });
    EXPECT_TRUE(worker.Suspended());
    worker.Start();
    // Makes sure the body has started and seenCurrent is written before Terminate is called; the
    // loop's flag is then seen changing from false to true.
    ASSERT_EQ(running.WaitFor(10000), wrSignaled);
    EXPECT_FALSE(worker.Finished());
    worker.Terminate();
    EXPECT_EQ(worker.WaitFor(), 7u);
    EXPECT_EQ(seenCurrent, &worker);
    // The main thread has no TThread object, so it gets null.
    EXPECT_EQ(TThread::CurrentThread(), nullptr);
    // A thread object runs once; a second start is refused even after a clean end.
    EXPECT_THROW(worker.Start(), EThread);
}

// A priority set before the start applies as the thread starts, one set while it runs at once; the
// kernel sees them as the thread's own nice value and scheduling class.
TEST(TThreadTest, PriorityReachesTheKernelBeforeAndWhileRunning)
{
    // The nice values are absolute: under a niced test run they say nothing of the mapping.
    if (getpriority(PRIO_PROCESS, 0) != 0)
        GTEST_SKIP() << "the tests run niced";
    // Two gates fix the order: checked reports that the starting nice value is recorded, and
    // lowered holds the worker until the second priority has been set.
    TSimpleEvent checked, lowered;
    std::atomic<int> niceAtStart{0}, niceLater{0}, classLater{-1};
    TLambdaThread worker(true, [&](TLambdaThread &self) {
        // On Linux, an id of 0 here means the calling thread, so the worker reads its own value
        // and not the main thread's.
        niceAtStart = getpriority(PRIO_PROCESS, 0);
        checked.SetEvent();
        lowered.WaitFor(10000);
        niceLater = getpriority(PRIO_PROCESS, 0);
        classLater = sched_getscheduler(0);
        while (!self.Terminated())
            SleepMs(1);
    });
    worker.SetPriority(tpLowest);
    worker.Start();
    ASSERT_EQ(checked.WaitFor(10000), wrSignaled);
    worker.SetPriority(tpIdle);
    lowered.SetEvent();
    // May arrive before the worker has taken its later readings. That is harmless, since they come
    // before the loop that looks at Terminated.
    worker.Terminate();
    worker.WaitFor();
    EXPECT_EQ(niceAtStart.load(), 10);
    EXPECT_EQ(niceLater.load(), 19);
    EXPECT_EQ(classLater.load(), SCHED_IDLE);
    EXPECT_EQ(getpriority(PRIO_PROCESS, 0), 0) << "the main thread keeps its own";
}

TEST(TThreadTest, AThreadCreatedRunningStartsFromTheMainLoop)
{
    std::atomic<bool> ran{false};
    // Execute uses FBody, which is built only after the TThread constructor returns. A start from
    // the main loop comes after that, so the test has to pump before the thread can finish.
    TLambdaThread worker(false, [&](TLambdaThread &) { ran = true; });
    EXPECT_TRUE(PumpUntil([&] { return worker.Finished(); }));
    EXPECT_TRUE(ran);
}

TEST(TThreadTest, AnExceptionEscapingExecuteIsKeptAndTheThreadStillEnds)
{
    bool terminated = false;
    TLambdaThread worker(true,
                         [](TLambdaThread &) { throw EConvertError(QStringLiteral("'x' is not a number")); });
    worker.OnTerminate = [&](TObject *) { terminated = true; };
    EXPECT_EQ(worker.FatalException(), nullptr);
    worker.Start();
    // Returns normally although Execute threw: the exception is stored in the object and not
    // raised in the waiting thread.
    worker.WaitFor();
    EXPECT_TRUE(terminated);
    // Must be an ASSERT, since rethrowing a null exception pointer is undefined.
    ASSERT_NE(worker.FatalException(), nullptr);
    try {
        std::rethrow_exception(worker.FatalException());
        FAIL() << "no exception kept";
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'x' is not a number"));
    }
}

TEST(TThreadTest, AnExceptionInASynchronizedCallIsRaisedInTheWorker)
{
    QString caught;
    TLambdaThread worker(true, [&](TLambdaThread &self) {
        try {
            // The lambda throws on the main thread, inside WaitFor, yet the catch around this call
            // in the worker receives it.
            self.Synchronize([] { throw EInOutError(QStringLiteral("disk full")); });
        } catch (const EInOutError &e) {
            caught = e.Message();
        }
    });
    worker.Start();
    worker.WaitFor();
    EXPECT_EQ(caught, QStringLiteral("disk full"));
    // The worker handled the exception itself, so none escaped Execute to be kept.
    EXPECT_EQ(worker.FatalException(), nullptr);
}

TEST(TThreadTest, QueuedCallsRunLaterOnTheMainThreadInOrder)
{
    std::vector<int> order;
    bool allOnMain = true;
    TLambdaThread worker(true, [&](TLambdaThread &self) {
        // The index is captured by value because the calls run after this loop has ended; a
        // reference to it would dangle.
        for (int i = 0; i < 100; ++i)
            self.Queue([&, i] {
                order.push_back(i);
                allOnMain = allOnMain && GetCurrentThreadId() == MainThreadID;
            });
    });
    worker.Start();
    // Wait without serving the queue: the worker must not have waited for its calls.
    for (int i = 0; i < 1000 && !worker.Finished(); ++i)
        SleepMs(5);
    ASSERT_TRUE(worker.Finished());
    EXPECT_TRUE(order.empty());
    // One call with no waiting time drains all 100 entries and reports that it ran something; the
    // later one finds the queue empty and returns false.
    EXPECT_TRUE(CheckSynchronize(0));
    std::vector<int> expected(100);
    for (int i = 0; i < 100; ++i)
        expected[i] = i;
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(allOnMain);
    EXPECT_FALSE(CheckSynchronize(0));
}

TEST(TThreadTest, RemoveQueuedEventsDropsCallsNotYetRun)
{
    int ran = 0;
    TLambdaThread worker(true, [&](TLambdaThread &self) {
        for (int i = 0; i < 3; ++i)
            self.Queue([&] { ++ran; });
    });
    worker.Start();
    // Sleeps instead of using PumpUntil, which would run the queued calls before they could be
    // removed.
    for (int i = 0; i < 1000 && !worker.Finished(); ++i)
        SleepMs(5);
    TThread::RemoveQueuedEvents(&worker);
    CheckSynchronize(0);
    EXPECT_EQ(ran, 0);
}

TEST(TThreadTest, FreeOnTerminateDeletesTheObjectOnTheMainThread)
{
    // Reports its own destruction through pointers to the test's locals, as the object can't be
    // asked once it is gone.
    struct TSelfFreeing : TThread {
        TSelfFreeing(bool *ADeleted, uint32_t *AOn) : TThread(true), Deleted(ADeleted), On(AOn) {}
        ~TSelfFreeing() override
        {
            *Deleted = true;
            *On = GetCurrentThreadId();
        }
        void Execute() override { SleepMs(10); }
        bool *Deleted;
        uint32_t *On;
    };
    bool deleted = false;
    uint32_t deletedOn = 0;
    auto *thread = new TSelfFreeing(&deleted, &deletedOn);
    thread->SetFreeOnTerminate(true);
    thread->Start();
    // The pointer is still valid even if Execute has ended, because the deletion happens on the
    // main thread, which serves nothing before PumpUntil. After that it must not be used.
    EXPECT_THROW(thread->WaitFor(), EThread);
    EXPECT_TRUE(PumpUntil([&] { return deleted; }));
    EXPECT_EQ(deletedOn, MainThreadID);
}

TEST(TThreadTest, WaitForRefusesANeverStartedThreadAndCheckSynchronizeRefusesWorkers)
{
    // Its destructor skips WaitFor because the thread was never started; otherwise the exception
    // expected below would be thrown from a destructor.
    TLambdaThread idle(true, [](TLambdaThread &) {});
    EXPECT_THROW(idle.WaitFor(), EThread);

    bool refused = false;
    std::thread other([&] {
        // Caught inside the lambda, as an exception leaving a std::thread body ends the process.
        try {
            CheckSynchronize(0);
        } catch (const EThread &) {
            refused = true;
        }
    });
    other.join();
    EXPECT_TRUE(refused);
}

TEST(TThreadTest, DeletingARunningThreadTerminatesAndJoinsItWithoutDeadlock)
{
    // Execute touches only the base class, so the base destructor may stop it.
    struct TSpinner : TThread {
        explicit TSpinner(std::atomic<int> *ACount) : TThread(true), Count(ACount) {}
        void Execute() override
        {
            while (!Terminated()) {
                // The call captures a copy of the pointer and not this, so it does not reach into
                // the object when it runs.
                std::atomic<int> *count = Count;
                Synchronize([count] { ++*count; });
            }
        }
        std::atomic<int> *Count;
    };
    std::atomic<int> count{0};
    auto spinner = std::make_unique<TSpinner>(&count);
    spinner->Start();
    // Three served calls show that the worker is well inside its Synchronize loop before the
    // object is destroyed.
    ASSERT_TRUE(PumpUntil([&] { return count.load() >= 3; }));
    // The worker may be blocked in Synchronize while the main thread is in the destructor, so a
    // plain join would never return. Getting past this line is the check.
    spinner.reset();
    SUCCEED();
}

// The main loop's end is final for the process, so it is checked in a child run of this binary.
constexpr char ShutdownChildVar[] = "QV_VCL_SHUTDOWN_CHILD";

TEST(TThreadShutdownTest, SynchronizeAfterTheMainLoopEndedRaisesInTheWorker)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(ShutdownChildVar), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=TThreadShutdownChild.*")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << qPrintable(output);
    // A skipped test also exits with 0, so the exit code alone would not show that the child test
    // really ran.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << qPrintable(output);
}

TEST(TThreadShutdownChild, QueuedCallsAreReleasedAndLaterCallsRefused)
{
    if (qEnvironmentVariableIsEmpty(ShutdownChildVar))
        GTEST_SKIP() << "runs only as the child of TThreadShutdownTest";
    TApplication app;
    TSimpleEvent aboutToSync;
    // Only the worker appends to it, and the main thread reads it after WaitFor, so it needs no
    // lock.
    QStringList log;
    std::atomic<bool> ran{false};
    TLambdaThread worker(true, [&](TLambdaThread &self) {
        auto attempt = [&](const QString &name) {
            try {
                self.Synchronize([&] { ran = true; });
                log.append(name + QStringLiteral(" ran"));
            } catch (const EThread &) {
                log.append(name + QStringLiteral(" refused"));
            }
        };
        aboutToSync.SetEvent();
        // This call is already waiting when the main loop ends and must be released with an
        // exception; the next one is made afterwards and must be refused outright.
        attempt(QStringLiteral("queued"));
        attempt(QStringLiteral("later"));
        try {
            self.Queue([&] { ran = true; });
        } catch (const EThread &) {
            log.append(QStringLiteral("queue refused"));
        }
    });
    worker.Start();
    ASSERT_EQ(aboutToSync.WaitFor(10000), wrSignaled);
    SleepMs(100); // the worker now waits inside Synchronize, unserved
    app.Terminate();
    app.Run(); // already terminated: the loop ends at once
    EXPECT_TRUE(app.Terminated());
    worker.WaitFor();
    EXPECT_FALSE(ran);
    EXPECT_EQ(log, QStringList({"queued refused", "later refused", "queue refused"}));
}

} // namespace
