#include "src/tracking/TrackingAPI.h"
#include "platform/net/lkJSON.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/Registry.h"
#include "src/foundation/SettingsKey.h"
#include "src/tracking/TrackingThread.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/net/LocalHttpServer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>

using nettest::THttpReply;
using nettest::THttpRequest;
using nettest::TLocalHttpServer;

void PrintTo(const QString &S, std::ostream *Os)
{
    *Os << '"' << S.toStdString() << '"';
}

namespace
{
const QString DisabledValue = QStringLiteral("TrackingDisabled");

class Tracking : public ::testing::Test
{
protected:
    // The user switched tracking on; a first start has it off (see FirstStart below).
    void SetUp() override
    {
        ClearSettings();
        TTrackingAPI::EnableAPIInRegistry();
    }
    void TearDown() override { ClearSettings(); }

    static void ClearSettings()
    {
        TRegistry reg;
        if (OpenSettingsKey(&reg)) {
            reg.DeleteValue(TrackingGateValueName);
            reg.DeleteValue(DisabledValue);
        }
    }
    static void SetGate(const QString &Url)
    {
        TRegistry reg;
        ASSERT_TRUE(OpenSettingsKey(&reg));
        reg.WriteString(TrackingGateValueName, Url);
    }

    QString Logs() const { return Dir.path() + QStringLiteral("/LogsQuorvel/"); }
    QStringList LogFiles() const { return QDir(Logs()).entryList(QDir::Files | QDir::System, QDir::Name); }

    static QByteArray ReadBytes(const QString &Name)
    {
        QFile f(Name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QString FromUtf16LE(QByteArray Bytes)
    {
        if (Bytes.startsWith("\xff\xfe"))
            Bytes.remove(0, 2);
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(Bytes.constData()), Bytes.size() / 2);
    }
    static void WriteUtf16LE(const QString &Name, const QString &Text)
    {
        QFile f(Name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char *>(Text.utf16()), Text.size() * 2);
    }
    // The entry lines of a log with their times replaced by "T".
    static QStringList Entries(const QString &Log)
    {
        static const QRegularExpression time(
            QStringLiteral("\\d\\d\\.\\d\\d\\.\\d{4} \\d{1,2}:\\d\\d:\\d\\d"));
        QStringList out;
        for (QString line : Log.split(QStringLiteral("\r\n")))
            if (line.size() > 6 && line[0] == QLatin1Char('[') && line[3] == QLatin1Char('['))
                out << line.replace(time, QStringLiteral("T"));
        return out;
    }
    // The header members of a run as the gate receives them.
    static QString Head(const QString &Project, const QString &Version, const QString &AB,
                        const QString &Hard, const QString &Mac, const QString &Session)
    {
        const auto q = [](const QString &S) { return TlkJSON::QuoteString(S); };
        return QStringLiteral("\"ID-Project\":%1,\"ID-Version\":%2,\"ID-AB\":%3,\"HardID\":%4,\"MacID\":%5,"
                              "\"SessionID\":%6")
            .arg(q(Project), q(Version), q(AB), q(Hard), q(Mac), q(Session));
    }
    static QString Head(const TTrackingAPI &Api)
    {
        return Head(QStringLiteral("FBGRLM-GHBD"), QStringLiteral("26.0"), QStringLiteral("B"), Api.HardID(),
                    Api.MacID(), Api.SessionID());
    }
    static QString Body(const THttpRequest &R) { return QString::fromUtf8(R.Body); }

    bool Init(TTrackingAPI &Api)
    {
        return Api.InitSDK(QStringLiteral("FBGRLM-GHBD"), QStringLiteral("26.0"), QStringLiteral("B"), Logs(),
                           QString());
    }

    testsupport::TempDir Dir;
};

THttpReply Ok(const THttpRequest &)
{
    return THttpReply();
}
} // namespace

TEST_F(Tracking, StartPostsHelloThenSystemInfoWithTheHeaderInOrderAndLogsTheRun)
{
    TLocalHttpServer gate(Ok);
    SetGate(gate.Url());
    TTrackingAPI api;
    ASSERT_TRUE(Init(api));
    ASSERT_TRUE(gate.WaitForRequests(2, 20000));
    const QString head = Head(api);

    const TSystemInformationTracking &i = api.SystemInformation();
    ASSERT_TRUE(i.FoundInformation);
    QString sys;
    const QList<QPair<const char *, QString>> members = {
        {"OSVersion", i.OSVersion},
        {"OSBits", i.OSBits},
        {"OSLang", QString::number(i.OSLangID)},
        {"OSZone", QString::number(i.OSTimezone)},
        {"ScreenSize", i.ScreenSize},
        {"ScreenPPI", i.ScreenPPI},
        {"ScreenMonitors", QString::number(i.ScreenCountMonitors)},
        {"CPUVendor", i.CPUVendor},
        {"CPUModel", i.CPUModel},
        {"CPUCore", QString::number(i.CPUCoreCount)},
        {"RAM", QString::number(i.RAMSize)},
        {"GPUVendor", i.GPUVendor},
        {"GPUModel", i.GPUModel},
        {"GPUDrivers", i.GPUFoundDrivers},
        {"GPUOpenGL", i.GPUOpenGLVersion},
        {"AntivirusVendor", i.AntivirusVendor},
        {"AntivirusVendor2", i.AntivirusVendor2},
        {"EnvApps", i.EnvironmentApps},
    };
    for (const auto &m : members)
        sys += QStringLiteral(",\"%1\":%2").arg(QLatin1String(m.first), TlkJSON::QuoteString(m.second));

    EXPECT_TRUE(api.FinalSDK());
    const auto r = gate.Requests();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].Target, "/gate.php");
    EXPECT_EQ(r[0].Header("content-type"), "application/json; charset=utf-8");
    EXPECT_EQ(Body(r[0]), QStringLiteral("{\"Hello_Tracking\":{") + head + QStringLiteral("}}"));
    EXPECT_EQ(Body(r[1]), QStringLiteral("{\"SystemInfo\":{") + head + sys + QStringLiteral("}}"));
    EXPECT_EQ(Body(r[2]), QStringLiteral("{\"GoodBye_Tracking\":{") + head + QStringLiteral("}}"));
    EXPECT_EQ(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(api.SessionID()).hasMatch(), false)
        << "the run's identifiers are cleared at the end";

    ASSERT_EQ(LogFiles(), QStringList{QStringLiteral("Log1.log")});
    const QByteArray bytes = ReadBytes(Logs() + QStringLiteral("Log1.log"));
    EXPECT_FALSE(bytes.startsWith("\xff\xfe")); // no byte-order mark
    const QString log = FromUtf16LE(bytes);
    EXPECT_EQ(Entries(log), (QStringList{
                                QStringLiteral("[+][ ] T - BEGIN APP"),
                                QStringLiteral("[+][ ] T - UserID"),
                                QStringLiteral("[+][ ] T - Send_Old_Logs: No error"),
                                QStringLiteral("[+][!] T - Hello_Tracking"),
                                QStringLiteral("[+][!] T - SystemInfo"),
                                QStringLiteral("[+][!] T - GoodBye_Tracking"),
                                QStringLiteral("[+][ ] T - END APP"),
                            }));
    EXPECT_TRUE(log.contains(
        QStringLiteral(" - UserID\r\nID-Project=FBGRLM-GHBD\r\nID-Version=26.0\r\nID-AB=B\r\n")));
    EXPECT_TRUE(log.contains(QStringLiteral(" - SystemInfo\r\nOSVersion=")));
}

TEST_F(Tracking, MessagesBecomeMembersInTheirOrder)
{
    TLocalHttpServer gate(Ok);
    SetGate(gate.Url());
    TTrackingAPI api;
    ASSERT_TRUE(Init(api));
    api.SendEvent(QStringLiteral("SaveVideo"), QString(), QStringLiteral("mp4"));
    api.SendEvent(QString(), QStringLiteral("ignored"));
    api.SendEvent(QStringLiteral("Cut"), QStringLiteral("a; b=c; d"));
    api.SendOpenWindow(QStringLiteral("FormMain"));
    api.SendCloseWindow(QStringLiteral("FormMain"));
    api.SendCloseWindow(QStringLiteral("Never"));
    api.SendLogMessage(QStringLiteral("Only in the log"));
    const QString head = Head(api);
    ASSERT_TRUE(api.FinalSDK());

    const QStringList expected = {
        QStringLiteral("{\"Events\":{%1,\"EventName\":\"SaveVideo\",\"Value2\":\"mp4\"}}"),
        // "; " ends an item: an item with a name becomes a member, one without is dropped.
        QStringLiteral("{\"Events\":{%1,\"EventName\":\"Cut\",\"Value1\":\"a\",\"b\":\"c\"}}"),
        QStringLiteral("{\"Open_Window\":{%1,\"Window\":\"FormMain\"}}"),
        QStringLiteral("{\"Close_Window\":{%1,\"Window\":\"FormMain\",\"Duration\":\"0\"}}"),
        QStringLiteral("{\"Close_Window\":{%1,\"Window\":\"Never\",\"Duration\":\"0\"}}"),
        QStringLiteral("{\"GoodBye_Tracking\":{%1}}"),
    };
    const auto r = gate.Requests();
    ASSERT_EQ(r.size(), 2u + expected.size());
    for (int k = 0; k < expected.size(); ++k)
        EXPECT_EQ(Body(r[2 + k]), expected[k].arg(head));

    const QStringList entries = Entries(FromUtf16LE(ReadBytes(Logs() + QStringLiteral("Log1.log"))));
    EXPECT_TRUE(entries.contains(QStringLiteral("[+][!] T - Open_Window: Window=FormMain")));
    EXPECT_TRUE(entries.contains(QStringLiteral("[+][!] T - Close_Window: Window=FormMain; Duration=0")));
    EXPECT_TRUE(entries.contains(QStringLiteral("[+][ ] T - Only in the log")));
}

TEST_F(Tracking, FailedPostStopsTheRunAndTheNextRunResendsAndUploadsTheOldLog)
{
    std::atomic<int> count{0};
    TLocalHttpServer failing([&count](const THttpRequest &) {
        THttpReply r;
        if (++count > 2) {
            r.Status = 503;
            r.Reason = "Service Unavailable";
        }
        return r;
    });
    SetGate(failing.Url());
    QString oldHead;
    {
        TTrackingAPI api;
        ASSERT_TRUE(Init(api));
        ASSERT_TRUE(failing.WaitForRequests(2, 20000));
        api.SendEvent(QStringLiteral("A"));
        api.SendEvent(QStringLiteral("B"), QStringLiteral("x"));
        oldHead = Head(api);
        ASSERT_TRUE(api.FinalSDK());
    }
    EXPECT_EQ(failing.Requests().size(), 3u); // after the failed "A" nothing more was tried
    const QStringList firstRun = Entries(FromUtf16LE(ReadBytes(Logs() + QStringLiteral("Log1.log"))));
    EXPECT_EQ(firstRun.mid(3), (QStringList{
                                   QStringLiteral("[+][!] T - Hello_Tracking"),
                                   QStringLiteral("[+][!] T - SystemInfo"),
                                   QStringLiteral("[-][!] T - Events"),
                                   QStringLiteral("[-][!] T - Events"),
                                   QStringLiteral("[-][!] T - GoodBye_Tracking"),
                                   QStringLiteral("[+][ ] T - END APP"),
                               }));

    TLocalHttpServer gate(Ok);
    SetGate(gate.Url());
    TTrackingAPI api;
    ASSERT_TRUE(Init(api));
    ASSERT_TRUE(gate.WaitForRequests(6, 20000));
    const QString newHead = Head(api);
    ASSERT_TRUE(api.FinalSDK());

    const auto r = gate.Requests();
    ASSERT_EQ(r.size(), 7u);
    const QRegularExpression resent(
        QStringLiteral("^\\{\"(\\w+)\":\\{(.*),\"UserDate\":\"(\\d\\d\\.\\d\\d\\.\\d{4} "
                       "\\d{1,2}:\\d\\d:\\d\\d)\"\\}\\}$"));
    const QStringList names = {QStringLiteral("Events"), QStringLiteral("Events"),
                               QStringLiteral("GoodBye_Tracking")};
    const QStringList items = {oldHead + QStringLiteral(",\"EventName\":\"A\""),
                               oldHead + QStringLiteral(",\"EventName\":\"B\",\"Value1\":\"x\""), oldHead};
    for (int k = 0; k < 3; ++k) {
        const auto m = resent.match(Body(r[k]));
        ASSERT_TRUE(m.hasMatch()) << Body(r[k]).toStdString();
        EXPECT_EQ(m.captured(1), names[k]);
        EXPECT_EQ(m.captured(2), items[k]);
    }

    EXPECT_EQ(r[3].Target, "/gate.php?form=1");
    const auto parts = nettest::ParseMultipart(r[3]);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].Name, "json");
    EXPECT_EQ(parts[0].Headers.value("content-type"), "application/json; charset=utf-8");
    EXPECT_EQ(QString::fromUtf8(parts[0].Data),
              QStringLiteral("{\"Log_User\":{") + oldHead + QStringLiteral(",\"Successful\":\"1\"}}"));
    EXPECT_EQ(parts[1].Name, "log");
    EXPECT_EQ(parts[1].Headers.value("content-type"), "application/octet-stream; charset=utf-8");
    const QString uploaded = QString::fromUtf8(parts[1].Data);
    EXPECT_TRUE(uploaded.contains(QStringLiteral(" - END APP")));
    EXPECT_FALSE(uploaded.contains(QStringLiteral("[-][!]")));
    EXPECT_EQ(uploaded.count(QStringLiteral("[+][!]")), 5); // delivered now or before

    EXPECT_EQ(Body(r[4]), QStringLiteral("{\"Hello_Tracking\":{") + newHead + QStringLiteral("}}"));
    EXPECT_TRUE(Body(r[5]).startsWith(QStringLiteral("{\"SystemInfo\":{") + newHead));
    EXPECT_EQ(Body(r[6]), QStringLiteral("{\"GoodBye_Tracking\":{") + newHead + QStringLiteral("}}"));
    // The old log was delivered whole and is gone; this run's log is the only one left.
    EXPECT_EQ(LogFiles(), QStringList{QStringLiteral("Log2.log")});
}

TEST_F(Tracking, OldLogsWithFailedResendsAreWrittenBackAndNothingOutsideTheFolderIsRead)
{
    ASSERT_TRUE(QDir().mkpath(Logs()));
    WriteUtf16LE(
        Logs() + QStringLiteral("Log7.log"),
        QStringLiteral("[+][ ] 01.02.2026 9:00:00 - BEGIN APP\r\n"
                       "[+][ ] 01.02.2026 9:00:00 - UserID\r\nID-Project=P\r\nID-Version=1\r\nID-AB=\r\n"
                       "HardID=1\r\nMacID=2\r\nSessionID=old\r\n\r\n"
                       "[+][ ] 01.02.2026 9:00:00 - Send_Old_Logs: No error\r\n"
                       "[-][!] 01.02.2026 9:00:01 - Open_Window: Window=First\r\n"
                       "[-][!] 01.02.2026 9:00:02 - Events\r\nEventName=Second\r\n\r\n"
                       "[+][ ] 01.02.2026 9:00:03 - END APP\r\n"));
    WriteUtf16LE(Logs() + QStringLiteral("Log8.log"),
                 QStringLiteral("[-][!] 01.02.2026 9:00:00 - Events\r\n"));
    const QString secret = Dir.file(QStringLiteral("registry-like.json"));
    WriteUtf16LE(secret, QStringLiteral("[+][ ] 01.02.2026 9:00:00 - UserID\r\nID-Project=secret\r\n\r\n"
                                        "[-][!] 01.02.2026 9:00:00 - Events: EventName=secret\r\n"));
    ASSERT_TRUE(QFile::link(secret, Logs() + QStringLiteral("Log9.log")));

    std::atomic<int> count{0};
    TLocalHttpServer gate([&count](const THttpRequest &) {
        THttpReply r;
        if (++count > 1)
            r.Status = 503;
        return r;
    });
    SetGate(gate.Url());
    TTrackingAPI api;
    ASSERT_TRUE(Init(api));
    ASSERT_TRUE(api.FinalSDK());

    const auto r = gate.Requests();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(Body(r[0]), QStringLiteral("{\"Open_Window\":{") + Head("P", "1", "", "1", "2", "old") +
                              QStringLiteral(",\"Window\":\"First\",\"UserDate\":\"01.02.2026 9:00:01\"}}"));
    EXPECT_TRUE(Body(r[1]).startsWith(QStringLiteral("{\"Events\":{\"ID-Project\":\"P\"")));
    for (const THttpRequest &q : r)
        EXPECT_FALSE(q.Body.contains("secret"));

    // The log with the failed entry is back, with a byte-order mark and the delivered entry marked.
    const QByteArray back = ReadBytes(Logs() + QStringLiteral("Log7.log"));
    EXPECT_TRUE(back.startsWith("\xff\xfe"));
    const QStringList entries = Entries(FromUtf16LE(back));
    EXPECT_TRUE(entries.contains(QStringLiteral("[+][!] T - Open_Window: Window=First")));
    EXPECT_TRUE(entries.contains(QStringLiteral("[-][!] T - Events")));
    // A log without identification lines is dropped unsent; the link and its target stay untouched.
    EXPECT_FALSE(QFile::exists(Logs() + QStringLiteral("Log8.log")));
    EXPECT_TRUE(QFileInfo(Logs() + QStringLiteral("Log9.log")).isSymLink());
    EXPECT_TRUE(ReadBytes(secret).size() > 0);
    // This run took the first free number; its own messages were only logged after the failure.
    const QStringList run = Entries(FromUtf16LE(ReadBytes(Logs() + QStringLiteral("Log1.log"))));
    EXPECT_TRUE(run.contains(QStringLiteral("[-][!] T - Hello_Tracking")));
    EXPECT_TRUE(run.contains(QStringLiteral("[-][!] T - GoodBye_Tracking")));
}

TEST_F(Tracking, SwitchedOffInTheSettingsOrOnAFirstStartNothingIsPostedOrWritten)
{
    TLocalHttpServer gate(Ok);
    SetGate(gate.Url());
    // A first start stores no switch: tracking is off. Switched off by the user: the same.
    const std::function<void()> offStates[] = {[] { ClearSettings(); },
                                               [] { TTrackingAPI::DisableAPIInRegistry(); }};
    for (const auto &makeOff : offStates) {
        makeOff();
        EXPECT_FALSE(TTrackingAPI::IsEnabledAPIInRegistry());
        TTrackingAPI api;
        EXPECT_FALSE(Init(api));
        EXPECT_FALSE(api.IsInit());
        api.SendEvent(QStringLiteral("SaveVideo"));
        api.SendUnistallEvent(QStringLiteral("P"), QStringLiteral("1"), QString(), QString());
        EXPECT_FALSE(api.FinalSDK());
        EXPECT_FALSE(QFileInfo::exists(Logs()));
        EXPECT_TRUE(gate.Requests().empty());
    }
    {
        TRegistry reg;
        ASSERT_TRUE(OpenSettingsKey(&reg));
        EXPECT_EQ(reg.ReadInteger(DisabledValue), 1);
    }

    TTrackingAPI::EnableAPIInRegistry();
    EXPECT_TRUE(TTrackingAPI::IsEnabledAPIInRegistry());
    TRegistry reg;
    ASSERT_TRUE(OpenSettingsKey(&reg));
    EXPECT_EQ(reg.ReadInteger(DisabledValue), 0);
}

TEST_F(Tracking, ExceptionsThefirstIsPostedWithTheLogLaterOnesOnlyLogged)
{
    TLocalHttpServer gate(Ok);
    SetGate(gate.Url());
    TTrackingAPI api;
    ASSERT_TRUE(Init(api));
    const EConvertError first(QStringLiteral("bad number"));
    api.SendException(&first, QStringLiteral("FormMain"), QStringLiteral("Edit1"));
    api.SendException(QStringLiteral("EReadError"), QStringLiteral("short"), QStringLiteral("FormMain"),
                      QString());
    api.SendException(nullptr, QString(), QString());
    api.SendException(QString(), QStringLiteral("no class"), QString(), QString());
    const QString head = Head(api);
    ASSERT_TRUE(api.FinalSDK());

    const auto r = gate.Requests();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[2].Target, "/gate.php?form=1");
    const auto parts = nettest::ParseMultipart(r[2]);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(
        QString::fromUtf8(parts[0].Data),
        QStringLiteral("{\"Exception_Show\":{") + head +
            QStringLiteral(",\"Class\":\"EConvertError\",\"Message\":\"bad number\",\"Form\":\"FormMain\","
                           "\"Control\":\"Edit1\"}}"));
    EXPECT_EQ(parts[1].Name, "filename");
    EXPECT_EQ(parts[1].FileName, "Log1.log");
    EXPECT_EQ(parts[1].Headers.value("content-type"), "application/octet-stream");
    // The attached log already holds the exception.
    EXPECT_TRUE(
        FromUtf16LE(parts[1].Data).contains(QStringLiteral(" - Exception_Show\r\nClass=EConvertError")));
    EXPECT_TRUE(Body(r[3]).startsWith(QStringLiteral("{\"GoodBye_Tracking\"")));

    const QStringList entries = Entries(FromUtf16LE(ReadBytes(Logs() + QStringLiteral("Log1.log"))));
    EXPECT_EQ(entries.count(QStringLiteral("[+][ ] T - Exception_Show")), 2);
}

TEST_F(Tracking, LifecycleAndIdentifiers)
{
    TLocalHttpServer gate(Ok);
    SetGate(gate.Url());
    TTrackingAPI api;
    EXPECT_FALSE(api.FinalSDK());
    EXPECT_FALSE(api.InitSDK(QString(), QStringLiteral("26.0"), QString(), Logs(), QString()));
    EXPECT_FALSE(api.IsInit());

    ASSERT_TRUE(Init(api));
    const QString hard = api.HardID(), mac = api.MacID(), session = api.SessionID();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(session).hasMatch());
    EXPECT_TRUE(Init(api)); // no second sender
    EXPECT_EQ(api.SessionID(), session);
    ASSERT_TRUE(api.FinalSDK());
    EXPECT_FALSE(api.IsInit());

    ASSERT_TRUE(api.InitSDK(QStringLiteral("FBGRLM-GHBD"), QStringLiteral("26.0"), QString(), Logs(),
                            QStringLiteral("-x")));
    EXPECT_NE(api.SessionID(), session);
    EXPECT_EQ(api.HardID(), hard + QStringLiteral("-x"));
    EXPECT_EQ(api.MacID(), mac + QStringLiteral("-x"));
    ASSERT_TRUE(api.FinalSDK());

    int hellos = 0;
    for (const THttpRequest &q : gate.Requests())
        hellos += Body(q).startsWith(QStringLiteral("{\"Hello_Tracking\"")) ? 1 : 0;
    EXPECT_EQ(hellos, 2);
}

TEST_F(Tracking, UninstallEventIsPostedAtOnceWithTheHeaderOnly)
{
    TLocalHttpServer gate(Ok);
    SetGate(gate.Url());
    TTrackingAPI api;
    api.SendUnistallEvent(QStringLiteral("P"), QStringLiteral("1"), QStringLiteral("A"), QString());
    const auto r = gate.Requests();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(Body(r[0]), QStringLiteral("{\"Unistall_Event\":{") +
                              Head("P", "1", "A", api.HardID(), api.MacID(), QString()) +
                              QStringLiteral("}}"));
}

TEST_F(Tracking, WithoutAGateAddressNothingLeavesAndMessagesAreLoggedAsUndelivered)
{
    TTrackingAPI api;
    ASSERT_TRUE(Init(api));
    api.SendEvent(QStringLiteral("SaveVideo"));
    ASSERT_TRUE(api.FinalSDK());
    const QStringList entries = Entries(FromUtf16LE(ReadBytes(Logs() + QStringLiteral("Log1.log"))));
    EXPECT_EQ(entries.mid(3), (QStringList{
                                  QStringLiteral("[-][!] T - Hello_Tracking"),
                                  QStringLiteral("[-][!] T - SystemInfo"),
                                  QStringLiteral("[-][!] T - Events"),
                                  QStringLiteral("[-][!] T - GoodBye_Tracking"),
                                  QStringLiteral("[+][ ] T - END APP"),
                              }));
}

TEST_F(Tracking, ASilentGateHoldsTheExitNoLongerThanOneReadTimeout)
{
    TLocalHttpServer gate([](const THttpRequest &) {
        THttpReply r;
        r.Silent = true;
        return r;
    });
    SetGate(gate.Url());
    TTrackingAPI api;
    ASSERT_TRUE(Init(api));
    api.SendEvent(QStringLiteral("SaveVideo"));
    ASSERT_TRUE(api.FinalSDK());
    // One post waits for its read time-out; every later message is only logged. Each post that
    // waited reached the gate, which records it long before the client gives up.
    EXPECT_EQ(gate.Requests().size(), 1u);
    const QStringList entries = Entries(FromUtf16LE(ReadBytes(Logs() + QStringLiteral("Log1.log"))));
    EXPECT_EQ(entries.count(QStringLiteral("[-][!] T - GoodBye_Tracking")), 1);
    EXPECT_EQ(entries.count(QStringLiteral("[-][!] T - Hello_Tracking")), 1);
}

TEST_F(Tracking, AnOldLogOfARunThatDidNotEndIsUploadedAsUnsuccessful)
{
    ASSERT_TRUE(QDir().mkpath(Logs()));
    WriteUtf16LE(
        Logs() + QStringLiteral("Log1.log"),
        QStringLiteral("[+][ ] 01.02.2026 9:00:00 - BEGIN APP\r\n"
                       "[+][ ] 01.02.2026 9:00:00 - UserID\r\nID-Project=P\r\nSessionID=crashed\r\n\r\n"
                       "[+][!] 01.02.2026 9:00:01 - Hello_Tracking\r\n"));
    TLocalHttpServer gate(Ok);
    SetGate(gate.Url());
    TTrackingAPI api;
    ASSERT_TRUE(Init(api));
    ASSERT_TRUE(api.FinalSDK());

    const auto r = gate.Requests();
    ASSERT_GE(r.size(), 1u);
    const auto parts = nettest::ParseMultipart(r[0]);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(QString::fromUtf8(parts[0].Data),
              QStringLiteral(
                  "{\"Log_User\":{\"ID-Project\":\"P\",\"SessionID\":\"crashed\",\"Successful\":\"0\"}}"));
    EXPECT_TRUE(QString::fromUtf8(parts[1].Data).contains(QStringLiteral("9:00:01 - Hello_Tracking")));
    EXPECT_EQ(LogFiles(), QStringList{QStringLiteral("Log2.log")});
}

TEST(TrackingThread, MessagesQueuedWhileStoppingAreStillHandled)
{
    testsupport::TempDir dir;
    const QString logs = dir.path() + QStringLiteral("/logs");
    {
        TTrackingThread thread(logs, 0, QStringLiteral("ID-Project=P"));
        thread.Start();
        for (int i = 0; i < 30; ++i)
            thread.AddMessage(QStringLiteral("Early%1").arg(i), tmtLog, false, QString());
        // Queued right before the stop, as the last good-bye is: the stop flag is seen while these
        // still wait. A message added after Stop() may find the thread already gone, so none is.
        thread.AddMessage(QStringLiteral("Late"), tmtLog, false, QStringLiteral("v=1"));
        thread.Stop();
        thread.WaitFor();
    }
    QFile f(logs + QStringLiteral("/Log1.log"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const QString log =
        QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
    const int early = log.indexOf(QStringLiteral(" - Early29\r\n"));
    EXPECT_GT(early, 0);
    const int late = log.indexOf(QStringLiteral(" - Late: v=1\r\n"));
    EXPECT_GT(late, early);
    EXPECT_GT(log.indexOf(QStringLiteral(" - END APP")), late);
}
