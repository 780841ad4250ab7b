/*
 * Checks that exceptions keep their class name and text when caught by a base class, and that
 * LogSwallowedException turns the exception being handled into one line for the current sink. Most
 * tests put a TRecordingSink in place, which collects the lines in Recorded and restores the
 * former sink when it goes. The default sink is watched through a Qt message handler instead. The
 * logging call belongs inside a catch block, since it takes the exception from there and not from
 * an argument.
 */
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SwallowedException.h"

#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

TEST(Exceptions, ClassNameAndMessageSurviveCatchByBase)
{
    try {
        throw EFOpenError(QStringLiteral("Не удалось открыть"));
    } catch (const Exception &e) {
        // The name is that of the class thrown, though e is only a reference to the base.
        EXPECT_STREQ(e.ClassName(), "EFOpenError");
        EXPECT_EQ(e.Message(), QStringLiteral("Не удалось открыть"));
        EXPECT_STREQ(e.what(), "Не удалось открыть");
        // Handlers written for EStreamError must catch a failed open as well.
        EXPECT_NE(dynamic_cast<const EStreamError *>(&e), nullptr);
    }
}

TEST(Exceptions, AbortRaisesEAbort)
{
    EXPECT_THROW(Abort(), EAbort);
}

namespace
{

// Guards Recorded while handlers log from several threads. The tests read the list without it,
// after their threads have been joined.
std::mutex RecordedLock;
QStringList Recorded;

void RecordLine(const QString &Line)
{
    std::lock_guard<std::mutex> lock(RecordedLock);
    Recorded << Line;
}

// Sends the lines to Recorded while it lives.
class TRecordingSink
{
public:
    // The old sink is kept so that the destructor can put it back, and lines left by an earlier
    // test are dropped.
    TRecordingSink() : FOld(SetSwallowedExceptionSink(RecordLine)) { Recorded.clear(); }
    ~TRecordingSink() { SetSwallowedExceptionSink(FOld); }
    TRecordingSink(const TRecordingSink &) = delete;
    TRecordingSink &operator=(const TRecordingSink &) = delete;

private:
    TSwallowedExceptionSink FOld;
};

// Filled without a lock, so it suits only tests that log from one thread.
QStringList Warnings;

void RecordWarning(QtMsgType Type, const QMessageLogContext &, const QString &Text)
{
    if (Type == QtWarningMsg)
        Warnings << Text;
}

} // namespace

TEST(SwallowedException, TheMessageReachesTheSinkWithTheRoutine)
{
    // The text comes from the message, or from the class name when the message is empty. A
    // standard exception gives its what(), and a thrown int has no text to give.
    const struct {
        std::function<void()> raise;
        const char *line;
    } cases[] = {
        {[] { throw EReadError(QStringLiteral("Ошибка чтения")); }, "TReader.Load: Ошибка чтения"},
        {[] { throw EAbort(QString()); }, "TReader.Load: EAbort"},
        {[] { throw std::runtime_error("bad header"); }, "TReader.Load: bad header"},
        {[] { throw 42; }, "TReader.Load: unknown exception"},
    };
    TRecordingSink sink;
    for (const auto &c : cases) {
        try {
            c.raise();
        } catch (...) {
            LogSwallowedException("TReader.Load");
        }
    }
    QStringList expected;
    for (const auto &c : cases)
        expected << QString::fromUtf8(c.line);
    EXPECT_EQ(Recorded, expected);
}

TEST(SwallowedException, TheLineNamesTheItemTheRoutineWorkedOn)
{
    TRecordingSink sink;
    try {
        throw EFOpenError(QStringLiteral("Cannot open file \"/tmp/a b.png\". No such file or directory"));
    } catch (const std::exception &) {
        // The item goes in brackets between the routine and the colon.
        LogSwallowedException("TVyqImage.LoadImageEn", QStringLiteral("/tmp/a b.png"));
    }
    LogSwallowedException("TLone.Call", QStringLiteral("x.ini")); // no exception is being handled
    EXPECT_EQ(Recorded,
              (QStringList{QStringLiteral("TVyqImage.LoadImageEn (/tmp/a b.png): Cannot open file \"/tmp/a "
                                          "b.png\". No such file or directory"),
                           QStringLiteral("TLone.Call (x.ini): no exception is being handled")}));
}

TEST(SwallowedException, DefaultSinkWarnsAndAFailingSinkStaysInside)
{
    Warnings.clear();
    // No TRecordingSink lives here, so the lines go to the default sink and arrive as Qt warnings.
    const QtMessageHandler oldHandler = qInstallMessageHandler(RecordWarning);
    LogSwallowedException("TLone.Call"); // no exception is being handled
    try {
        throw Exception(QStringLiteral("lost"));
    } catch (...) {
        LogSwallowedException("TPlayer.Seek");
    }
    // Put back before the check, so warnings of later tests do not land in Warnings.
    qInstallMessageHandler(oldHandler);
    EXPECT_EQ(Warnings, (QStringList{QStringLiteral("TLone.Call: no exception is being handled"),
                                     QStringLiteral("TPlayer.Seek: lost")}));

    const TSwallowedExceptionSink old =
        SetSwallowedExceptionSink([](const QString &) { throw std::bad_alloc(); });
    try {
        throw 1;
    } catch (...) {
        LogSwallowedException("TFailing.Sink"); // noexcept: a raise here would end the program
    }
    SetSwallowedExceptionSink(old);
}

TEST(SwallowedException, HandlersOnManyThreadsLoseNoLine)
{
    // Declared before the workers and joined within its life, so no thread logs to the sink after
    // it is gone.
    TRecordingSink sink;
    constexpr int threads = 8, perThread = 200;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([] {
            for (int i = 0; i < perThread; ++i) {
                try {
                    throw std::runtime_error("x");
                } catch (...) {
                    LogSwallowedException("TWorker.Execute");
                }
            }
        });
    for (std::thread &w : workers)
        w.join();
    EXPECT_EQ(Recorded.size(), threads * perThread);
    // The size shows that none of the 8 * 200 = 1600 lines was lost, and this count that none was
    // garbled.
    EXPECT_EQ(Recorded.count(QStringLiteral("TWorker.Execute: x")), threads * perThread);
}
