// Footage clips fetched from a server on this machine: a tagged file is unpacked into place, an
// untagged, missing or short one reports an error and leaves nothing, Cancel leaves nothing and no
// error.
#include "src/mediapanels/FootageDownload.h"

#include "tests/common/TestSupport.h"
#include "tests/platform/net/LocalHttpServer.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace
{

using testsupport::ReadFileBytes;
using testsupport::TempDir;

// Repeatable bytes that run through 0 to 250 and repeat every 251 positions: index 36 gives 252 %
// 251 = 1. As 251 is prime, a block shifted by a power of two does not match itself.
QByteArray SampleClip(qsizetype Size)
{
    QByteArray clip(Size, '\0');
    for (qsizetype i = 0; i < Size; ++i)
        clip[i] = static_cast<char>((i * 7) % 251);
    return clip;
}

// Every status other than 200 gets the reason "Not Found", so this suits only 200 and 404.
nettest::THttpReply Reply(const QByteArray &Body, int Status = 200)
{
    nettest::THttpReply reply;
    reply.Status = Status;
    reply.Reason = Status == 200 ? "OK" : "Not Found";
    reply.Body = Body;
    return reply;
}

// Answers one request with the head and the first part of Body, then drips one byte every 200 ms
// and never sends the last: the client's read time-out never fires, so only the client hanging up
// ends the transfer before the server gives up (60 s). The server records which of the two came.
class TDripServer
{
public:
    TDripServer(QByteArray Body, qsizetype FirstPart)
    {
        // The promise lives on this constructor's stack while the thread uses it by reference, so
        // Run must set it before anything else can hold it up. Body is moved into the lambda and
        // belongs to the thread.
        std::promise<quint16> ready;
        std::future<quint16> port = ready.get_future();
        FThread =
            std::thread([this, Body = std::move(Body), FirstPart, &ready] { Run(Body, FirstPart, ready); });
        // Blocks until the server has its port, so Url is usable as soon as the object exists.
        FPort = port.get();
    }
    ~TDripServer()
    {
        // Run looks at this flag between its bounded waits, so the join ends without waiting for
        // the 60 s limit.
        FStop = true;
        FThread.join();
    }
    TDripServer(const TDripServer &) = delete;
    TDripServer &operator=(const TDripServer &) = delete;

    QString Url(const QString &Path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(FPort).arg(Path);
    }
    bool WaitForRequest(int Ms)
    {
        // The flag stays set once raised, so a request that came before this call returns true at
        // once; false means the time ran out.
        std::unique_lock<std::mutex> l(FLock);
        return FCond.wait_for(l, std::chrono::milliseconds(Ms), [this] { return FRequested; });
    }
    bool WaitForEnd(int Ms)
    {
        std::unique_lock<std::mutex> l(FLock);
        return FCond.wait_for(l, std::chrono::milliseconds(Ms), [this] { return FEnded; });
    }
    // Settled only once WaitForEnd has returned true; until then false may just mean that the
    // transfer is still running.
    bool ClientHungUp() const { return FHungUp; }

private:
    void Run(const QByteArray &Body, qsizetype FirstPart, std::promise<quint16> &Ready)
    {
        // Server and socket are created on the thread that uses them, as Qt sockets require. The
        // thread runs no event loop, so the waitFor calls do all the network work.
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        Ready.set_value(server.serverPort());
        // The socket from nextPendingConnection is a child of the server. Declared after it, this
        // pointer deletes the socket first, which detaches it from its parent and avoids a second
        // delete.
        std::unique_ptr<QTcpSocket> s;
        while (!FStop && !s)
            if (server.waitForNewConnection(50))
                s.reset(server.nextPendingConnection());
        if (s) {
            QByteArray head;
            while (!FStop && !head.contains("\r\n\r\n") && s->state() == QAbstractSocket::ConnectedState)
                if (s->waitForReadyRead(100))
                    head += s->readAll();
            // Raised before the reply is written, so a waiting test may act before the first body
            // byte reaches the client.
            Signal(FRequested);
            // Announces the full length although the last byte is never sent, so the client keeps
            // expecting more.
            s->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                     QByteArray::number(Body.size()) + "\r\nConnection: close\r\n\r\n" +
                     Body.left(FirstPart));
            s->waitForBytesWritten(2000);
            std::chrono::steady_clock::time_point giveUp =
                std::chrono::steady_clock::now() + std::chrono::seconds(60);
            // Stops one byte short: with 10 bytes and a first part of 4, indexes 4 to 8 are sent
            // and 9 is held back.
            for (qsizetype at = FirstPart;
                 !FStop && at + 1 < Body.size() && std::chrono::steady_clock::now() < giveUp; ++at) {
                if (s->state() != QAbstractSocket::ConnectedState)
                    break;
                s->write(Body.mid(at, 1));
                s->waitForBytesWritten(200);
                // Serves as the pause between bytes and also lets the socket notice a closed
                // connection, which the state check at the top of the loop then sees.
                s->waitForReadyRead(200);
            }
            // The server has not closed the socket itself by now, so a lost connection is the
            // client's doing; leaving through FStop or the time limit with the client still there
            // gives false.
            FHungUp = s->state() != QAbstractSocket::ConnectedState;
        }
        // Also raised when no client ever connected. It follows the write to FHungUp, so whoever
        // sees the end sees the final answer.
        Signal(FEnded);
    }
    void Signal(bool &Flag)
    {
        {
            // The flag changes under the lock the waiters test it with, so a wake-up cannot slip
            // between their check and their sleep.
            std::lock_guard<std::mutex> g(FLock);
            Flag = true;
        }
        FCond.notify_all();
    }

    std::thread FThread;
    quint16 FPort = 0;
    std::atomic<bool> FStop{false};
    std::atomic<bool> FHungUp{false};
    std::mutex FLock;
    std::condition_variable FCond;
    bool FRequested = false, FEnded = false;
};

TEST(FootageDownload, ScrambleCoversTheFirst64KiBOnly)
{
    const QByteArray clip = SampleClip(kFootageScrambledBytes + 1000);
    const QByteArray packed = PackFootage(clip);
    ASSERT_EQ(packed.size(), clip.size() + 4);
    EXPECT_EQ(packed.left(4), QByteArray("PLVC"));
    const QByteArray body = packed.mid(4);
    qsizetype changed = 0;
    for (qsizetype i = 0; i < kFootageScrambledBytes; ++i)
        changed += body[i] != clip[i];
    EXPECT_GT(changed, kFootageScrambledBytes * 9 / 10);
    EXPECT_EQ(body.mid(kFootageScrambledBytes), clip.mid(kFootageScrambledBytes));
    QByteArray back = body;
    // Scrambling works in place and is its own inverse, so a second pass must restore the clip.
    ScrambleFootageBody(back);
    EXPECT_EQ(back, clip);
}

TEST(FootageDownload, ServerAddressIsHttpsOnly)
{
    const struct {
        const char *Server, *File, *URL;
    } cases[] = {
        {"", "sea.plvcvdt", ""},
        {"http://example.org/f", "sea.plvcvdt", ""},
        {"ftp://example.org/f", "sea.plvcvdt", ""},
        {"https://", "sea.plvcvdt", ""},
        {"https://example.org/f", "/home/u/Sea Side.plvcvdt", "https://example.org/f/Sea%20Side.plvcvdt"},
        {" https://example.org/f/ ", "a&b.plvcvdt", "https://example.org/f/a%26b.plvcvdt"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FootageDownloadURL(c.Server, c.File), c.URL) << c.Server;
}

TEST(FootageDownload, LoopbackDownloads)
{
    // Longer than the scrambled part, so the comparison covers both the restored bytes and those
    // stored as they are.
    const QByteArray clip = SampleClip(200000);
    nettest::TLocalHttpServer server([&](const nettest::THttpRequest &R) {
        if (R.Target == "/sea.plvcvdt")
            return Reply(PackFootage(clip));
        if (R.Target == "/plain.plvcvdt")
            return Reply(clip);
        if (R.Target == "/short.plvcvdt") {
            nettest::THttpReply cut = Reply(PackFootage(clip));
            // The body holds 200004 bytes with its tag, and 200008 are announced.
            cut.AnnouncedLength = cut.Body.size() + 4;
            return cut;
        }
        return Reply("no such file", 404);
    });
    TempDir dir;
    const QString temp = dir.file("tmp");
    const std::atomic<bool> noStop{false};
    // Starts outside the percent range, so a download that never reports progress fails the check
    // for 100.
    int32_t lastPercent = -1;
    const auto progress = [&](int32_t P) { lastPercent = P; };

    const footage::TDownloadOutcome ok =
        footage::DownloadFootage(server.Url("/sea.plvcvdt"), dir.file("sea.plvcvdt"), temp, progress, noStop);
    EXPECT_TRUE(ok.Succeeded()) << ok.Error.toStdString();
    EXPECT_EQ(ReadFileBytes(dir.file("sea.plvcvdt")), clip);
    EXPECT_EQ(lastPercent, 100);
    EXPECT_TRUE(QDir(temp).isEmpty());

    // Untagged: an error, no clip (the silent failure shows now).
    const footage::TDownloadOutcome plain = footage::DownloadFootage(
        server.Url("/plain.plvcvdt"), dir.file("plain.plvcvdt"), temp, progress, noStop);
    // A failure must be told apart from a cancel: Cancelled stays false and Error carries the
    // text.
    EXPECT_FALSE(plain.Cancelled);
    EXPECT_FALSE(plain.Error.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.file("plain.plvcvdt")));

    // Fewer bytes than the server announced: an error, no clip.
    const footage::TDownloadOutcome shortBody = footage::DownloadFootage(
        server.Url("/short.plvcvdt"), dir.file("short.plvcvdt"), temp, progress, noStop);
    EXPECT_TRUE(shortBody.Error.startsWith("EIdSocketError: ")) << shortBody.Error.toStdString();
    EXPECT_FALSE(QFile::exists(dir.file("short.plvcvdt")));

    const footage::TDownloadOutcome missing = footage::DownloadFootage(
        server.Url("/gone.plvcvdt"), dir.file("gone.plvcvdt"), temp, progress, noStop);
    EXPECT_TRUE(missing.Error.startsWith("EIdHTTPProtocolException: ")) << missing.Error.toStdString();
    EXPECT_FALSE(QFile::exists(dir.file("gone.plvcvdt")));
    // Looked at again after the three failures, since each of them could have left a partial file
    // here.
    EXPECT_TRUE(QDir(temp).isEmpty());
}

TEST(FootageDownload, CancelLeavesNoFileAndNoError)
{
    // Part of the clip, then a drip that keeps the read time-out from ever firing: the transfer
    // ends early only if Cancel cuts it.
    const QByteArray clip = SampleClip(4 * 1024 * 1024);
    // At one byte per 200 ms, 60 s adds about 300 bytes to the first 256 KiB, far from the 4 MiB
    // announced.
    TDripServer server(PackFootage(clip), 256 * 1024);
    TempDir dir;
    std::atomic<bool> stop{false};
    // Cancel comes once the server has the request, so it falls within the transfer however fast
    // or slow the machine: the body never ends.
    std::thread canceller([&] {
        // The wait is bounded and its result ignored: stop is set either way, so the join below
        // cannot hang on a request that never came.
        server.WaitForRequest(20000);
        stop = true;
    });
    const footage::TDownloadOutcome cancelled = footage::DownloadFootage(
        server.Url("/big.plvcvdt"), dir.file("big.plvcvdt"), dir.file("tmp"), {}, stop);
    canceller.join();
    EXPECT_TRUE(cancelled.Cancelled);
    EXPECT_TRUE(cancelled.Error.isEmpty()) << cancelled.Error.toStdString();
    // The client hung up while the server still dripped, not the server giving up.
    ASSERT_TRUE(server.WaitForEnd(90000));
    EXPECT_TRUE(server.ClientHungUp());
    EXPECT_FALSE(QFile::exists(dir.file("big.plvcvdt")));
    EXPECT_TRUE(QDir(dir.file("tmp")).isEmpty());
}

TEST(FootageDownload, ThreadReportsOnceAndJoins)
{
    const QByteArray clip = SampleClip(1000);
    nettest::TLocalHttpServer server([&](const nettest::THttpRequest &) { return Reply(PackFootage(clip)); });
    TempDir dir;
    std::atomic<int> done{0};
    {
        footage::TDownloadTemplateThread thread(server.Url("/a.plvcvdt"), dir.file("a.plvcvdt"),
                                                dir.file("tmp"), {},
                                                [&](const footage::TDownloadOutcome &) { ++done; });
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Polls with a 20 s limit, so a stuck worker fails the test instead of hanging it here.
        while (!thread.Finished() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(thread.Finished());
        EXPECT_TRUE(thread.Outcome().Succeeded());
    }
    // Read after the thread object is gone, so a second report made during its destruction would
    // be counted as well.
    EXPECT_EQ(done, 1);
    EXPECT_EQ(ReadFileBytes(dir.file("a.plvcvdt")), clip);

    // Destroyed while running: stopped and joined, nothing left.
    nettest::TLocalHttpServer silent([&](const nettest::THttpRequest &) {
        nettest::THttpReply reply;
        reply.Silent = true;
        return reply;
    });
    {
        // The block ends at once with no wait for Finished, so the destructor has to end the
        // transfer; both callbacks are empty here.
        footage::TDownloadTemplateThread thread(silent.Url("/b.plvcvdt"), dir.file("b.plvcvdt"),
                                                dir.file("tmp"), {}, {});
    }
    EXPECT_FALSE(QFile::exists(dir.file("b.plvcvdt")));
}

} // namespace
