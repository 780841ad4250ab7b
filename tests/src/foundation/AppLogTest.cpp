/*
 * Checks where the application log makes its folder, when it drops an old log file, how its lines
 * read and how the global log is made and freed, then turns to the trail of names collected while
 * an exception passes through handlers. Line texts are caught by a subclass that overrides the
 * sink, so no output has to be parsed. AppLog and ExceptionTrail are shared by the whole process:
 * tests that set AppLog finalize it, and tests that use the trail clear it before and after.
 */
#include "src/foundation/AppLog.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/Windows.h"
#include "src/foundation/ProductInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace
{

// Keeps the lines handed to the sink after construction.
class TRecordingLog : public TAppLog
{
public:
    QStringList Lines;

protected:
    // A line logged by the base constructor does not arrive here, since virtual calls made during
    // construction still go to the base class.
    void WriteLine(const QString &Line) override { Lines << Line; }
};

} // namespace

TEST(AppLog, OldLogDeletedOnlyAboveTheLimit)
{
    // The limit itself is still kept: 100000 bytes stay, 100001 are deleted.
    const struct {
        int64_t size;
        bool kept;
    } cases[] = {{0, true}, {100000, true}, {100001, false}, {250000, false}};
    const QString folder = GetTempPath() + QStringLiteral("QORV Software/Quorvel");
    for (const auto &c : cases) {
        ASSERT_TRUE(QDir().mkpath(folder)); // the folders exist already
        const QString log = folder + QStringLiteral("/log.txt");
        QFile f(log);
        // Opening for writing alone truncates, so a log kept by the case before does not add to
        // this size.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(c.size, 'a'));
        // Closing flushes the buffered bytes; the size on disk has to be complete before the log
        // object looks at it.
        f.close();

        // The check of the old log happens in the constructor, so making the object is the whole
        // action under test.
        TAppLog appLog;
        EXPECT_EQ(QFileInfo::exists(log), c.kept) << c.size;
        EXPECT_EQ(appLog.Path(), QFileInfo(folder).canonicalFilePath() + QLatin1Char('/'));
    }
    QFile::remove(folder + QStringLiteral("/log.txt"));
}

TEST(AppLog, MakesItsFolderInThePrivateTemporaryFolderAndWritesNoFile)
{
    const QString company = GetTempPath() + QStringLiteral("QORV Software");
    // Removes both folder levels, so the constructor has to create the parent as well as the
    // product folder.
    QDir(company).removeRecursively();
    {
        TAppLog appLog;
        appLog.LogI(QStringLiteral("TPlayerContext.OpenFile bgn"));
        EXPECT_EQ(appLog.Path(), company + QStringLiteral("/Quorvel/"));
        EXPECT_TRUE(QFileInfo(appLog.Path()).isDir());
    }
    EXPECT_TRUE(QDir(company + QStringLiteral("/Quorvel")).isEmpty());
}

TEST(AppLog, LineTexts)
{
    TRecordingLog appLog;
    appLog.LogI(QStringLiteral("wz_Consts: initialization bgn"));
    appLog.LogW(QStringLiteral("slow"));
    appLog.LogE(QStringLiteral("failed"));
    // The exception overload writes the class name, a dash and the message. With an empty message,
    // as in the next call, the dash stays: "E: EAbort - ".
    appLog.LogE(EConvertError(QStringLiteral("'x' is not a valid integer value")));
    appLog.LogE(EAbort(QString()));
    EXPECT_EQ(appLog.Lines,
              (QStringList{QStringLiteral("I: wz_Consts: initialization bgn"), QStringLiteral("W: slow"),
                           QStringLiteral("E: failed"),
                           QStringLiteral("E: EConvertError - 'x' is not a valid integer value"),
                           QStringLiteral("E: EAbort - ")}));

    const QString start = TAppLog::StartLine();
    const QString head = QStringLiteral("START (Version ") + ProgramVersion + QLatin1Char('[') +
                         GetFileVersionText() + QStringLiteral("]) ");
    EXPECT_TRUE(start.startsWith(head)) << start.toStdString();
    // The time is not fixed, so only the length of what follows the head is checked.
    EXPECT_GT(start.size(), head.size() + 8); // date and time follow
}

TEST(AppLog, FileVersionFromTheBuildVersion)
{
    // The version belongs to the whole process and is put back at the end for the tests that
    // follow.
    const QString saved = QCoreApplication::applicationVersion();
    const struct {
        const char *version;
        const char *text;
    } cases[] = {
        {"26.0.1.4512", "26.0.1.4512"},
        {"0.1.0", "0.1.0.0"},
        {"7", "7.0.0.0"},
        {"", ""},
        {"1.2.3.4.5", ""},
        {"1.x", ""},
        {"70000.1", ""},
    };
    for (const auto &c : cases) {
        QCoreApplication::setApplicationVersion(QString::fromUtf8(c.version));
        EXPECT_EQ(GetFileVersionText(), QString::fromUtf8(c.text)) << c.version;
    }
    QCoreApplication::setApplicationVersion(saved);
}

TEST(AppLog, GlobalLifecycle)
{
    AppLogInitialization();
    ASSERT_NE(AppLog, nullptr);
    TAppLog *first = AppLog;
    AppLogInitialization(); // a later module finds it made already
    EXPECT_EQ(AppLog, first);
    AppLogFinalization();
    EXPECT_EQ(AppLog, nullptr);
}

TEST(AppLog, SwallowedExceptionsGoToTheLogWhileItLives)
{
    auto *recording = new TRecordingLog; // AppLogInitialization finds it made, AppLogFinalization frees it
    AppLog = recording;
    AppLogInitialization();
    try {
        throw EConvertError(QStringLiteral("'x' is not a valid integer value"));
    } catch (...) {
        // Only the place is passed in; the message comes from the exception being handled, so the
        // call has to stand inside a catch block.
        LogSwallowedException("TVideoItem.Load");
    }
    // Read before AppLogFinalization, which frees the recording object.
    EXPECT_EQ(recording->Lines,
              QStringList{QStringLiteral("W: TVideoItem.Load: 'x' is not a valid integer value")});
    AppLogFinalization();

    // The run-time's sink is back: the line is a warning.
    static QStringList warnings;
    // The list is static because a Qt message handler is a plain function pointer, so its lambda
    // cannot capture. Clearing it lets the test run again in the same process.
    warnings.clear();
    const QtMessageHandler oldHandler = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &Text) { warnings << Text; });
    try {
        throw Exception(QStringLiteral("late"));
    } catch (...) {
        LogSwallowedException("TVideoItem.Free");
    }
    qInstallMessageHandler(oldHandler);
    EXPECT_EQ(warnings, QStringList{QStringLiteral("TVideoItem.Free: late")});
}

TEST(ExceptionTrail, HandlersAppendInOrderAndRethrowTheSameObject)
{
    ExceptionTrail.Clear();
    const Exception *raised = nullptr;
    try {
        try {
            try {
                EConvertError e(QStringLiteral("bad"));
                // Throwing makes a separate exception object, so the address noted in the handler
                // is that object's and not that of the local variable.
                throw e;
            } catch (const EConvertError &e) {
                raised = &e;
                // Appends the name, then raises the current exception again, which is why control
                // moves on to the next outer handler.
                TraceException(QStringLiteral("TInner.Load"));
            }
        } catch (const Exception &) {
            TraceException(QStringLiteral("TOuter.Open"));
        }
        FAIL() << "not raised again";
    } catch (const EConvertError &e) {
        // The same address and the derived type show that the object was passed on, not copied or
        // sliced by the middle handler that catches the base class.
        EXPECT_EQ(&e, raised);
        EXPECT_EQ(e.Message(), QStringLiteral("bad"));
    }
    EXPECT_EQ(ExceptionTrail.Text(), QStringLiteral("TInner.Load->TOuter.Open"));

    ExceptionTrail.Clear();
    EXPECT_TRUE(ExceptionTrail.Text().isEmpty());
    // With no exception in flight there is nothing to raise again, so EInvalidOperation is thrown,
    // but the name has been appended by then.
    EXPECT_THROW(TraceException(QStringLiteral("Lone.Call")), EInvalidOperation);
    EXPECT_EQ(ExceptionTrail.Text(), QStringLiteral("Lone.Call"));
    ExceptionTrail.Clear();
}

TEST(ExceptionTrail, AppendsFromManyThreadsLoseNothing)
{
    ExceptionTrail.Clear();
    constexpr int threads = 8, perThread = 500;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([t] {
            for (int i = 0; i < perThread; ++i) {
                try {
                    throw Exception(QStringLiteral("x"));
                } catch (const Exception &) {
                    // The inner try takes the exception that TraceException raises again; if it
                    // left the thread function, the process would be terminated.
                    try {
                        TraceException(QStringLiteral("T%1.Run").arg(t));
                    } catch (const Exception &) {
                    }
                }
            }
        });
    for (std::thread &w : workers)
        w.join();
    // The text is read after the joins, when no thread appends any more. A lost or torn append
    // would change the 8 * 500 = 4000 parts or the count for a name.
    const QStringList names = ExceptionTrail.Text().split(QStringLiteral("->"));
    ASSERT_EQ(names.size(), threads * perThread);
    // The order between threads is not fixed, so names are counted rather than compared in
    // sequence.
    for (int t = 0; t < threads; ++t)
        EXPECT_EQ(names.count(QStringLiteral("T%1.Run").arg(t)), perThread);
    ExceptionTrail.Clear();
}
