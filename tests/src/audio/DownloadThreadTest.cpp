// The music library's download thread against a server on this machine.
#include "src/audio/QorvMusicLibraryUtils.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/net/LocalHttpServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <optional>

namespace
{

using nettest::THttpReply;
using nettest::THttpRequest;
using nettest::TLocalHttpServer;

// Checks what a download thread reports and which files it leaves behind. Download starts one
// thread, keeps running CheckSynchronize until the final callback has filled this record, and
// hands it back to the test. A local server chooses its reply by path, or sends one large track,
// and the tests compare the reported code, text and error with the files on disk. The last test
// calls StoreDownloadedFile directly, without a thread or server.
struct TResult {
    std::optional<bool> IsStopped;
    int32_t ResponseCode = 0;
    QString ResponseText, ErrMessage;
    std::vector<int32_t> Progress;
};

// Runs one download to its final report; StopAt >= 0 answers Stop at that many progress reports.
TResult Download(const QString &URL, const QString &TempFile, const QString &FinalFile, int StopAt = -1)
{
    TResult R;
    auto *T = new TDownloadTemplateThread(
        true, URL, TempFile, FinalFile,
        [&R, StopAt](TObject *, int32_t Progress, bool &Stop) {
            R.Progress.push_back(Progress);
            // The new report is already counted here. With StopAt 1 the first report gives 1 > 1
            // and goes on, and the second gives 2 > 1 and stops.
            Stop = StopAt >= 0 && int(R.Progress.size()) > StopAt;
        },
        [&R](TObject *Sender, bool IsStopped) {
            auto *Thread = static_cast<TDownloadTemplateThread *>(Sender);
            R.IsStopped = IsStopped;
            // The results are copied out inside the callback because Download does not touch the
            // thread again after Start.
            R.ResponseCode = Thread->ResponseCode;
            R.ResponseText = Thread->ResponseText;
            R.ErrMessage = Thread->ErrMessage;
        });
    T->Start();
    QElapsedTimer Clock;
    Clock.start();
    // The loop ends once IsStopped holds a value, so a report of false ends it as well. After 20
    // seconds without a report it stays unset, which equals neither true nor false, and the
    // caller's check fails.
    while (!R.IsStopped && Clock.elapsed() < 20000)
        CheckSynchronize(20);
    // Lets the thread free itself.
    for (int i = 0; i < 5; ++i)
        CheckSynchronize(20);
    return R;
}

TEST(MusicDownload, AnswersEndInAStoredFileOrTheirStatus)
{
    const QByteArray Track(300000, 'm');
    // The handler captures Track by reference, so Track is declared first and outlives the server.
    TLocalHttpServer Server([&](const THttpRequest &Request) {
        THttpReply Reply;
        Reply.Headers = {{"Content-Type", "audio/mpeg"}};
        if (Request.Target.startsWith("/empty"))
            Reply.Body.clear();
        else if (Request.Target.startsWith("/missing")) {
            Reply.Status = 404;
            Reply.Reason = "Not Found";
        } else if (Request.Target.startsWith("/short")) {
            Reply.Body = Track;
            // Announces 300004 bytes but sends 300000, so the transfer ends four bytes early.
            Reply.AnnouncedLength = Track.size() + 4;
        } else if (Request.Target.startsWith("/page")) {
            Reply.Headers = {{"Content-Type", "text/html; charset=utf-8"}};
            Reply.Body = "<html>login</html>";
        } else
            Reply.Body = Track;
        return Reply;
    });
    testsupport::TempDir Dir;
    const QString Temp = Dir.file(QStringLiteral("TempDownload.dat"));
    const QString Final = Dir.file(QStringLiteral("a.mp3"));

    const TResult Ok = Download(Server.Url(QStringLiteral("/get.php")), Temp, Final);
    EXPECT_EQ(Ok.IsStopped, false);
    EXPECT_EQ(Ok.ResponseCode, 200);
    EXPECT_TRUE(Ok.ResponseText.isEmpty());
    EXPECT_TRUE(Ok.ErrMessage.isEmpty());
    EXPECT_EQ(testsupport::ReadFileBytes(Final), Track);
    ASSERT_FALSE(Ok.Progress.empty());
    EXPECT_EQ(Ok.Progress.front(), 0); // reported once as the thread is made
    EXPECT_EQ(Ok.Progress.back(), 100);
    // The cases below expect no final file, so the one just stored must not remain.
    QFile::remove(Final);

    // Code and Text are what the thread reports, not always what the server sent. For /empty the
    // server keeps its default status, which the first download saw as 200, yet the thread reports
    // 404 with its own text. The /page row shows that status 200 alone is no success.
    struct TCase {
        const char *Path;
        int32_t Code;
        const char *Text;
        bool Error;
    } Cases[] = {
        {"/empty", 404, "QORV: 404 Stream.Size = 0", false},
        {"/missing", 404, "Not Found", false},
        {"/page", 200, "", true},
        {"/short", 404, "QORV: 404 Stream.Size = 0", true},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Path);
        const TResult R = Download(Server.Url(QString::fromLatin1(C.Path)), Temp, Final);
        EXPECT_EQ(R.IsStopped, false);
        EXPECT_EQ(R.ResponseCode, C.Code);
        EXPECT_EQ(R.ResponseText, QString::fromLatin1(C.Text));
        EXPECT_EQ(R.ErrMessage.isEmpty(), !C.Error) << R.ErrMessage.toStdString();
        EXPECT_FALSE(QFileInfo::exists(Final));
        EXPECT_FALSE(QFileInfo::exists(Temp));
    }
}

TEST(MusicDownload, AStopOrAFailedStoreLeavesNoFileAndSaysSo)
{
    TLocalHttpServer Server([](const THttpRequest &) {
        THttpReply Reply;
        Reply.Headers = {{"Content-Type", "audio/mpeg"}};
        Reply.Body = QByteArray(4 << 20, 'm');
        return Reply;
    });
    testsupport::TempDir Dir;
    const QString Temp = Dir.file(QStringLiteral("TempDownload.dat"));
    const QString Final = Dir.file(QStringLiteral("a.mp3"));

    const TResult Stopped = Download(Server.Url(), Temp, Final, 1);
    EXPECT_EQ(Stopped.IsStopped, true);
    // A stop fills ErrMessage too, so only IsStopped tells it from a failure.
    EXPECT_FALSE(Stopped.ErrMessage.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Final));
    EXPECT_FALSE(QFileInfo::exists(Temp));

    // The track's folder is gone: the download is not a success.
    const QString Unstorable = Dir.file(QStringLiteral("Audio/a.mp3"));
    const TResult Failed = Download(Server.Url(), Temp, Unstorable);
    EXPECT_EQ(Failed.IsStopped, false);
    // The transfer itself succeeded, so the code stays 200 and only ErrMessage shows that storing
    // failed.
    EXPECT_EQ(Failed.ResponseCode, 200);
    EXPECT_TRUE(Failed.ErrMessage.contains(QStringLiteral("a.mp3"))) << Failed.ErrMessage.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Temp));
}

TEST(MusicDownload, StoreNeedsTheSourceAndTheDestinationFolder)
{
    testsupport::TempDir Dir;
    const QString Source = Dir.file(QStringLiteral("in.dat"));
    const QString Dest = Dir.file(QStringLiteral("out.mp3"));
    EXPECT_FALSE(StoreDownloadedFile(Source, Dest));
    testsupport::WriteFileBytes(Source, "new");
    testsupport::WriteFileBytes(Dest, "old");
    // A failed store must leave the source in place, as the next call stores the same file over
    // the old destination.
    EXPECT_FALSE(StoreDownloadedFile(Source, Dir.file(QStringLiteral("no/out.mp3"))));
    EXPECT_TRUE(StoreDownloadedFile(Source, Dest));
    EXPECT_EQ(testsupport::ReadFileBytes(Dest), "new");
}

} // namespace
