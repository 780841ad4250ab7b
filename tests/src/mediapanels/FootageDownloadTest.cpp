// Footage clips fetched from a server on this machine: a tagged file is unpacked into place, an
// untagged, missing or short one reports an error and leaves nothing, Cancel leaves nothing and no
// error.
#include "src/mediapanels/FootageDownload.h"

#include "tests/common/TestSupport.h"
#include "tests/platform/net/LocalHttpServer.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{

using testsupport::ReadFileBytes;
using testsupport::TempDir;

QByteArray SampleClip(qsizetype Size)
{
    QByteArray clip(Size, '\0');
    for (qsizetype i = 0; i < Size; ++i)
        clip[i] = static_cast<char>((i * 7) % 251);
    return clip;
}

nettest::THttpReply Reply(const QByteArray &Body, int Status = 200)
{
    nettest::THttpReply reply;
    reply.Status = Status;
    reply.Reason = Status == 200 ? "OK" : "Not Found";
    reply.Body = Body;
    return reply;
}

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
    const QByteArray clip = SampleClip(200000);
    nettest::TLocalHttpServer server([&](const nettest::THttpRequest &R) {
        if (R.Target == "/sea.plvcvdt")
            return Reply(PackFootage(clip));
        if (R.Target == "/plain.plvcvdt")
            return Reply(clip);
        if (R.Target == "/short.plvcvdt") {
            nettest::THttpReply cut = Reply(PackFootage(clip));
            cut.AnnouncedLength = cut.Body.size() + 4;
            return cut;
        }
        return Reply("no such file", 404);
    });
    TempDir dir;
    const QString temp = dir.file("tmp");
    const std::atomic<bool> noStop{false};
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
    EXPECT_TRUE(QDir(temp).isEmpty());
}

TEST(FootageDownload, CancelLeavesNoFileAndNoError)
{
    // The server sends part of the clip and stalls: Cancel must not wait for the read time-out.
    const QByteArray clip = SampleClip(4 * 1024 * 1024);
    nettest::TLocalHttpServer server([&](const nettest::THttpRequest &) {
        nettest::THttpReply reply = Reply(PackFootage(clip));
        reply.StallAfter = 256 * 1024;
        return reply;
    });
    TempDir dir;
    std::atomic<bool> stop{false};
    // Cancel comes once the server has the request, so it falls within the transfer however fast
    // or slow the machine: the body never ends.
    std::thread canceller([&] {
        server.WaitForRequests(1, 20000);
        stop = true;
    });
    const auto start = std::chrono::steady_clock::now();
    const footage::TDownloadOutcome cancelled = footage::DownloadFootage(
        server.Url("/big.plvcvdt"), dir.file("big.plvcvdt"), dir.file("tmp"), {}, stop);
    const auto took = std::chrono::steady_clock::now() - start;
    canceller.join();
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_TRUE(cancelled.Cancelled);
    EXPECT_TRUE(cancelled.Error.isEmpty()) << cancelled.Error.toStdString();
    EXPECT_LT(took, std::chrono::seconds(5)); // the read time-out is 10 s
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
        while (!thread.Finished() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(thread.Finished());
        EXPECT_TRUE(thread.Outcome().Succeeded());
    }
    EXPECT_EQ(done, 1);
    EXPECT_EQ(ReadFileBytes(dir.file("a.plvcvdt")), clip);

    // Destroyed while running: stopped and joined, nothing left.
    nettest::TLocalHttpServer silent([&](const nettest::THttpRequest &) {
        nettest::THttpReply reply;
        reply.Silent = true;
        return reply;
    });
    {
        footage::TDownloadTemplateThread thread(silent.Url("/b.plvcvdt"), dir.file("b.plvcvdt"),
                                                dir.file("tmp"), {}, {});
    }
    EXPECT_FALSE(QFile::exists(dir.file("b.plvcvdt")));
}

} // namespace
