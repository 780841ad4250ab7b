// The upload helper link with a stand-in helper: status keywords, the login check and its wait,
// the upload's reports, which addresses open, who may connect, and where the password goes.
#include "src/export/UploadHelperLink.h"
#include "platform/dvd/RecorderProtocol.h"
#include "platform/win/Registry.h"
#include "tests/common/EventLoopWait.h"
#include "tests/common/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalSocket>
#include <gtest/gtest.h>

using testsupport::TempDir;

namespace
{

using testsupport::WaitFor;

class UploadHelperLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Log = Dir.file(QStringLiteral("peer.log"));
        qputenv("QV_UPLOAD_LOG", Log.toUtf8());
        // Switches of an earlier test must not reach this one's helper, since the environment
        // belongs to the whole test process.
        qunsetenv("QV_UPLOAD_SECOND");
        qunsetenv("QV_UPLOAD_LIFE_MS");
        Link.Program = QStringLiteral(UPLOAD_PEER);
    }
    void TearDown() override
    {
        qunsetenv("QV_UPLOAD_SAY");
        qunsetenv("QV_UPLOAD_SECOND");
        qunsetenv("QV_UPLOAD_LIFE_MS");
    }
    // Sets what the helper will report, with "|" between separate reports. It has to be called
    // before the helper is started, because a running process does not see later changes to this
    // environment.
    void Say(const char *Texts) { qputenv("QV_UPLOAD_SAY", Texts); }
    // Reads the log afresh on each call, so a copy taken earlier does not show later lines.
    QString PeerLog() const { return QString::fromUtf8(testsupport::ReadFileBytes(Log)); }

    TempDir Dir;
    QString Log;
    TUploadHelperLink Link;
};

} // namespace

TEST(UploadStatus, KeywordsInTheirOrder)
{
    // The first two rows hold two keywords each and fix which one wins: LoginOk over Position, and
    // ErrorToLogin over LoginOk. Spaces before a number are skipped. Without a number a size falls
    // back to 100 and a position to 0.
    const struct {
        const char *Text;
        TUploadStatusKind Kind;
        int32_t Number;
    } rows[] = {
        {"LoginOk and Position: 5", TUploadStatusKind::LoginOk, 0},
        {"ErrorToLogin LoginOk", TUploadStatusKind::LoginRefused, 0},
        {"ErrorConnect", TUploadStatusKind::ConnectError, 0},
        {"SivePostVideo: 250", TUploadStatusKind::Size, 250},
        {"SivePostVideo:   77", TUploadStatusKind::Size, 77},
        {"SivePostVideo: ", TUploadStatusKind::Size, 100},
        {"Position: 42", TUploadStatusKind::Position, 42},
        {"Position: none", TUploadStatusKind::Position, 0},
        {"Hello there", TUploadStatusKind::None, 0},
    };
    for (const auto &r : rows) {
        const TUploadStatus s = ParseUploadStatus(QLatin1String(r.Text));
        EXPECT_EQ(s.Kind, r.Kind) << r.Text;
        EXPECT_EQ(s.Number, r.Number) << r.Text;
    }
    EXPECT_EQ(ParseUploadStatus(QStringLiteral("PostVideoOk: https://video.example/v/1")).Url,
              QStringLiteral("https://video.example/v/1"));

    for (const char *url : {"https://video.example/v/1", "http://video.example/"})
        EXPECT_TRUE(IsWebAddress(QLatin1String(url))) << url;
    for (const char *url : {"file:///etc/passwd", "javascript:alert(1)", "https://", "-x https://a.b", ""})
        EXPECT_FALSE(IsWebAddress(QLatin1String(url))) << url;
}

TEST_F(UploadHelperLinkTest, LoginCheckTakesTheFirstAnswerAndThePasswordOnlyOverTheSocket)
{
    Say("LoginOk Position: 3");
    ASSERT_TRUE(Link.CheckSiteLogin(QStringLiteral(" user "), QStringLiteral("s3cret \"pass\"")));
    // WaitLogin answers 1 for an accepted login, 0 for a refused one and 2 when no answer came.
    EXPECT_EQ(Link.WaitLogin(10000), 1);
    const QString log = PeerLog();
    // The user name travels as an argument with its outer spaces intact. The password, quotes
    // included, appears on the log's "password" line, and the single occurrence counted below
    // shows that no "arg" line holds it too.
    EXPECT_TRUE(log.contains(QStringLiteral("arg  user \n"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("password s3cret \"pass\"\n"))) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("s3cret")), 1) << log.toStdString();
    // The helper serves one login check and is gone once the wait returns.
    EXPECT_EQ(Link.HelperProcessId(), 0);

    // The login is kept, the password never.
    TRegistry reg;
    StoreUploadLogin(reg, QStringLiteral(" user "));
    EXPECT_EQ(StoredUploadLogin(reg), QStringLiteral(" user "));
    reg.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("\\Software\\QORV Software\\Quorvel\\Settings")));
    EXPECT_FALSE(reg.ReadString(QStringLiteral("FRest")).contains(QLatin1String("s3cret")));
}

TEST_F(UploadHelperLinkTest, ARefusedOrSilentLoginEnds)
{
    Say("ErrorToLogin");
    ASSERT_TRUE(Link.CheckSiteLogin(QStringLiteral("user"), QStringLiteral("pw")));
    EXPECT_EQ(Link.WaitLogin(10000), 0);

    // A helper that never answers: no answer, within the wait, and our helper ended.
    Say("");
    ASSERT_TRUE(Link.CheckSiteLogin(QStringLiteral("user"), QStringLiteral("pw")));
    // Taken before the wait, since the id is back to 0 afterwards.
    const int64_t pid = Link.HelperProcessId();
    EXPECT_GT(pid, 0);
    EXPECT_EQ(Link.WaitLogin(300), 2);
    EXPECT_EQ(Link.HelperProcessId(), 0);

    // No helper at all.
    Link.Program = Dir.file(QStringLiteral("none"));
    EXPECT_FALSE(Link.CheckSiteLogin(QStringLiteral("user"), QStringLiteral("pw")));
    // With no helper started the wait still gives the "no answer" code, so a caller needs no
    // separate case for it.
    EXPECT_EQ(Link.WaitLogin(100), 2);
}

TEST_F(UploadHelperLinkTest, UploadReportsReachTheEndAndOnlyWebAddressesOpen)
{
    Say("SivePostVideo: 250|Position: 120|PostVideoOk: https://video.example/v/9");
    // Starting at -1 tells a report that never came from one that carried 0.
    int32_t size = -1, position = -1;
    QString posted;
    // The handlers are in place before StartUpload, so the first report already finds them.
    Link.OnUploadSize = [&](int32_t N) { size = N; };
    Link.OnUploadPosition = [&](int32_t N) { position = N; };
    Link.OnPosted = [&](const QString &Url) { posted = Url; };
    QStringList opened;
    // Replaces the opening of a browser with a list, which later shows exactly which addresses got
    // through.
    Link.OpenUrl = [&](const QString &Url) { opened << Url; };
    const QString film = Dir.file(QStringLiteral("My film.mp4"));
    ASSERT_TRUE(Link.StartUpload(QStringLiteral("user"), QStringLiteral("pw"), film, false));
    // True from the start of the upload until the posted address has arrived.
    EXPECT_TRUE(Link.FZUdazAvoz);
    // The posted address is the last of the three reports, so once it is here the size and the
    // position have been handled as well.
    ASSERT_TRUE(WaitFor([&] { return !posted.isEmpty(); }, 10000));
    EXPECT_EQ(size, 250);
    EXPECT_EQ(position, 120);
    EXPECT_EQ(posted, QStringLiteral("https://video.example/v/9"));
    EXPECT_FALSE(Link.FZUdazAvoz);
    const QString log = PeerLog();
    // The order of the arguments matters to the helper: the title, which is the file name without
    // folder and extension, then a single space, the category, "1", and the full path.
    EXPECT_TRUE(log.contains(QStringLiteral("arg My film\narg  \narg Entertainment\narg 1\narg ") + film))
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("arg pw")));

    EXPECT_TRUE(Link.OpenUploadedVideo(Link.URLVideo));
    EXPECT_FALSE(Link.OpenUploadedVideo(QStringLiteral("file:///etc/passwd")));
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://video.example/v/9")});

    // The helper is still running after the upload. Its log shows that it was told to end, and the
    // id of 0 that it is no longer held.
    Link.Terminate();
    EXPECT_TRUE(PeerLog().contains(QStringLiteral("terminate")));
    EXPECT_EQ(Link.HelperProcessId(), 0);
}

TEST_F(UploadHelperLinkTest, ASecondOrForeignPeerIsRefused)
{
    qputenv("QV_UPLOAD_SECOND", "1");
    Say("LoginOk");
    ASSERT_TRUE(Link.CheckSiteLogin(QStringLiteral("user"), QStringLiteral("pw")));
    // A process that is not our helper tries the socket first.
    QLocalSocket foreign;
    // The server's name is known only after CheckSiteLogin has started listening, so the stranger
    // cannot come earlier than this.
    foreign.connectToServer(Link.ServerName());
    const bool reached = foreign.waitForConnected(2000);
    // Failing to connect is as good as being dropped, so the frames are sent only on a connection
    // that came about; the login result is checked either way.
    if (reached) {
        // The stranger keeps to the protocol, a greeting and then a status, so it has to be turned
        // away for who it is and not for a malformed frame.
        foreign.write(recorder::RecordFrame(urHello, QStringLiteral("stranger")));
        foreign.write(recorder::RecordFrame(urStatus, QStringLiteral("ErrorToLogin")));
        foreign.flush();
    }
    // Neither the stranger nor the helper's second connection says "ErrorToLogin" to the link.
    EXPECT_EQ(Link.WaitLogin(10000), 1);
    // Holds the text of the accepted peer's greeting; "stranger" here would mean the wrong
    // connection had been taken.
    EXPECT_EQ(Link.ZUdazAvoz_GUID_Str, QStringLiteral("helper-1"));
    if (reached) {
        EXPECT_TRUE(WaitFor([&] { return foreign.state() != QLocalSocket::ConnectedState; }, 3000));
    }
}
