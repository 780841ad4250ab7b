// The hand-over mailslot: messages from another copy arrive and signal the event; oversized,
// malformed and stalled ones are dropped; a second mailslot on a name in use stays closed; a
// socket left by a crashed copy is taken over; the default name is private to the user and the
// display, in a folder nobody else can reach.
#include "platform/win/Mailslot.h"
#include "tests/common/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{

// Runs Fn on its own thread while the main thread serves the mailslot; gives Fn's result.
template <class Fn> auto WhileServing(Fn fn)
{
    decltype(fn()) result{};
    std::atomic<bool> done{false};
    std::thread sender([&] {
        result = fn();
        done = true;
    });
    QDeadlineTimer deadline(20000);
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    sender.join();
    return result;
}

// Writes raw bytes to the server and gives what it answered before hanging up.
QByteArray SendRaw(const QString &Name, const QByteArray &Bytes)
{
    QLocalSocket socket;
    socket.connectToServer(Name);
    if (!socket.waitForConnected(5000))
        return "no connection";
    socket.write(Bytes);
    socket.waitForBytesWritten(5000);
    QByteArray reply;
    while (socket.waitForReadyRead(10000))
        reply += socket.readAll();
    return reply;
}

QByteArray Framed(const QByteArray &Payload, uint32_t Length)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((Length >> (8 * i)) & 0xFF);
    return bytes + Payload;
}

class Mailslot : public ::testing::Test
{
protected:
    QString Name() const { return Dir.path() + QStringLiteral("/slot"); }
    QTemporaryDir Dir;
};

TEST_F(Mailslot, AMessageFromAnotherCopyArrivesAndSignalsTheEvent)
{
    TInstanceMailslot slot(Name());
    ASSERT_TRUE(slot.IsOpen());
    // Only this user may connect.
    struct stat st {
    };
    ASSERT_EQ(::stat(QFile::encodeName(Name()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u);

    EXPECT_EQ(slot.ReadMailslotMessage(), QString());
    EXPECT_FALSE(slot.Event().WaitFor(0));
    EXPECT_TRUE(
        WhileServing([&] { return SendToRunningCopy(QStringLiteral("/videos/Мой проект.zerazo"), Name()); }));
    EXPECT_TRUE(WhileServing([&] { return SendToRunningCopy(QStringLiteral("relative.zuvor"), Name()); }));
    // Signals not yet waited for merge into one; the reader then takes every waiting message.
    EXPECT_TRUE(slot.Event().WaitFor(1000));
    EXPECT_FALSE(slot.Event().WaitFor(0));
    EXPECT_EQ(slot.ReadMailslotMessage(), QStringLiteral("e/videos/Мой проект.zerazo"));
    EXPECT_EQ(slot.ReadMailslotMessage(),
              QStringLiteral("e") + QDir::currentPath() + QStringLiteral("/relative.zuvor"));
    EXPECT_EQ(slot.ReadMailslotMessage(), QString());
}

TEST_F(Mailslot, OversizedAndMalformedMessagesAreDropped)
{
    TInstanceMailslot slot(Name());
    ASSERT_TRUE(slot.IsOpen());
    const QByteArray longPath = "e/" + QByteArray(MaxMailslotMessage, 'a');
    struct TCase {
        const char *Name;
        QByteArray Bytes;
    };
    const TCase cases[] = {
        {"oversized text", Framed(longPath, uint32_t(longPath.size()))},
        {"zero length", Framed(QByteArray(), 0)},
        {"another letter", Framed("x/a.zerazo", 10)},
        {"relative path", Framed("ea.zerazo", 9)},
        {"zero character", Framed(QByteArray("e/a\0b", 5), 5)},
        {"empty path after a zero character", Framed(QByteArray("e/a\0", 4), 4)},
        {"broken UTF-8", Framed("e/\xC3\x28", 4)},
        {"cut short", Framed("e/a", 10)},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(WhileServing([&] { return SendRaw(Name(), c.Bytes); }), QByteArray());
    }
    EXPECT_EQ(slot.ReadMailslotMessage(), QString());
    EXPECT_FALSE(slot.Event().WaitFor(0));
    // The client side refuses a path too long to send, and the mailslot still works.
    EXPECT_FALSE(SendToRunningCopy(QString::fromLatin1(longPath.mid(1)), Name()));
    EXPECT_EQ(WhileServing([&] { return SendRaw(Name(), Framed("e/ok", 4)); }), QByteArray("k"));
    EXPECT_EQ(slot.ReadMailslotMessage(), QStringLiteral("e/ok"));
}

// Several paths go over in one message, a zero character between them, so that the running copy
// takes them in together.
TEST_F(Mailslot, SeveralPathsGoOverInOneMessage)
{
    TInstanceMailslot slot(Name());
    ASSERT_TRUE(slot.IsOpen());
    EXPECT_EQ(WhileServing([&] { return SendRaw(Name(), Framed(QByteArray("e/a\0/b", 6), 6)); }),
              QByteArray("k"));
    EXPECT_EQ(slot.ReadMailslotMessage(), QString::fromUtf8("e/a\0/b", 6));
    EXPECT_EQ(slot.ReadMailslotMessage(), QString());

    // The sender makes the paths absolute; those that do not fit go in the next message.
    EXPECT_TRUE(WhileServing([&] {
        return SendToRunningCopy(QStringList{QStringLiteral("/videos/one.mp4"), QStringLiteral("two.jpg")},
                                 Name());
    }));
    EXPECT_EQ(slot.ReadMailslotMessage(), QStringLiteral("e/videos/one.mp4") + QChar(0) +
                                              QDir::currentPath() + QStringLiteral("/two.jpg"));
    const QString half = QLatin1Char('/') + QString(MaxMailslotMessage / 2, QLatin1Char('a'));
    EXPECT_TRUE(WhileServing([&] { return SendToRunningCopy(QStringList{half, half + u'b'}, Name()); }));
    EXPECT_EQ(slot.ReadMailslotMessage(), QStringLiteral("e") + half);
    EXPECT_EQ(slot.ReadMailslotMessage(), QStringLiteral("e") + half + u'b');
    EXPECT_EQ(slot.ReadMailslotMessage(), QString());
}

TEST_F(Mailslot, WaitingMessagesAreBounded)
{
    TInstanceMailslot slot(Name());
    ASSERT_TRUE(slot.IsOpen());
    const int taken = WhileServing([&] {
        int n = 0;
        for (int i = 0; i < MaxWaitingMailslotMessages + 3; ++i)
            n += SendToRunningCopy(QStringLiteral("/p%1").arg(i), Name()) ? 1 : 0;
        return n;
    });
    EXPECT_EQ(taken, MaxWaitingMailslotMessages);
    int read = 0;
    while (!slot.ReadMailslotMessage().isEmpty())
        ++read;
    EXPECT_EQ(read, MaxWaitingMailslotMessages);
}

TEST_F(Mailslot, ASecondMailslotOnANameInUseStaysClosedAndACrashedOnesSocketIsTakenOver)
{
    {
        TInstanceMailslot first(Name());
        ASSERT_TRUE(first.IsOpen());
        TInstanceMailslot second(Name());
        EXPECT_FALSE(second.IsOpen());
        EXPECT_TRUE(WhileServing([&] { return SendToRunningCopy(QStringLiteral("/a.zerazo"), Name()); }));
        EXPECT_EQ(first.ReadMailslotMessage(), QStringLiteral("e/a.zerazo"));
    }
    // Without a copy nothing takes the file.
    EXPECT_FALSE(SendToRunningCopy(QStringLiteral("/a.zerazo"), Name(), 500));

    // A socket file nobody listens on, as a crashed copy leaves it.
    QFile stale(Name());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    TInstanceMailslot next(Name());
    EXPECT_TRUE(next.IsOpen());
}

TEST_F(Mailslot, ALockThatIsALinkOrAnotherUsersFileIsNotUsed)
{
    // Planted where the lock goes, as another user could in the shared temporary folder.
    const QString target = Dir.path() + QStringLiteral("/target");
    testsupport::WriteFileBytes(target, "keep");
    ASSERT_TRUE(QFile::link(target, Name() + QStringLiteral(".lock")));
    {
        TInstanceMailslot slot(Name());
        EXPECT_FALSE(slot.IsOpen());
    }
    EXPECT_EQ(testsupport::ReadFileBytes(target), "keep");
    EXPECT_FALSE(QFileInfo::exists(Name()));

    // A lock file of another user: only a superuser can make one to try it with.
    if (::getuid() != 0)
        return;
    ASSERT_TRUE(QFile::remove(Name() + QStringLiteral(".lock")));
    testsupport::WriteFileBytes(Name() + QStringLiteral(".lock"), "");
    ASSERT_EQ(::chown(QFile::encodeName(Name() + QStringLiteral(".lock")).constData(), 65534, 65534), 0);
    {
        TInstanceMailslot slot(Name());
        EXPECT_FALSE(slot.IsOpen());
    }
    // Its own lock, once the planted one is gone, works.
    ASSERT_TRUE(QFile::remove(Name() + QStringLiteral(".lock")));
    TInstanceMailslot slot(Name());
    EXPECT_TRUE(slot.IsOpen());
}

// Sets an environment variable while the object lives.
class EnvScope
{
public:
    EnvScope(const char *Name, const QByteArray &Value)
        : FName(Name), FOld(qgetenv(Name)), FHad(qEnvironmentVariableIsSet(Name))
    {
        qputenv(Name, Value);
    }
    ~EnvScope()
    {
        if (FHad)
            qputenv(FName, FOld);
        else
            qunsetenv(FName);
    }
    EnvScope(const EnvScope &) = delete;
    EnvScope &operator=(const EnvScope &) = delete;

private:
    const char *FName;
    QByteArray FOld;
    bool FHad;
};

int ModeOf(const QString &Path)
{
    struct stat st {
    };
    return ::lstat(QFile::encodeName(Path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

TEST(MailslotName, TheDisplayIsInTheNameAndTheFolderIsTheRuntimeOrAPrivateTemporaryOne)
{
    QTemporaryDir dir;
    const QString runtime = dir.path() + QStringLiteral("/run");
    ASSERT_TRUE(QDir().mkpath(runtime));
    ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
    const struct {
        const char *Display;
        const char *Name;
    } cases[] = {
        {":0", "quorvel-instance-_0"},
        {":1", "quorvel-instance-_1"},
        {"localhost:10.0", "quorvel-instance-localhost_10.0"},
        {"wayland-0", "quorvel-instance-wayland-0"},
        {"../../x", "quorvel-instance-.._.._x"},
        {"", "quorvel-instance-none"},
    };
    for (const auto &c : cases) {
        QString refusal;
        EXPECT_EQ(MailslotNameFor(runtime, QString(), QString::fromUtf8(c.Display), &refusal),
                  runtime + QLatin1Char('/') + QString::fromUtf8(c.Name))
            << c.Display;
        EXPECT_EQ(refusal, QString());
    }

    // Without a runtime folder: a per-user folder in the temporary folder, made owner-only.
    const QString temp = dir.path() + QStringLiteral("/tmp");
    ASSERT_TRUE(QDir().mkpath(temp));
    const QString folder =
        QFileInfo(temp).canonicalFilePath() + QStringLiteral("/quorvel-%1").arg(::geteuid());
    EXPECT_EQ(MailslotNameFor(QString(), temp, QStringLiteral(":1")),
              folder + QStringLiteral("/quorvel-instance-_1"));
    EXPECT_EQ(ModeOf(folder), 0700);
    // The environment: the same folder from TMPDIR, the display from DISPLAY.
    EnvScope noRuntime("XDG_RUNTIME_DIR", QByteArray());
    EnvScope tmp("TMPDIR", QFile::encodeName(temp));
    EnvScope display("DISPLAY", ":7");
    EXPECT_EQ(DefaultMailslotName(), folder + QStringLiteral("/quorvel-instance-_7"));
}

TEST(MailslotName, AFolderOthersCanReachOrOwnIsRefusedAndTheCopyRunsAlone)
{
    QTemporaryDir dir;
    const auto folder = [&](const char *Name, int Mode) {
        const QString path = dir.path() + QLatin1Char('/') + QString::fromUtf8(Name);
        EXPECT_TRUE(QDir().mkpath(path));
        EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(Mode)), 0);
        return path;
    };
    const QString own = folder("own", 0700);
    const QString link = dir.path() + QStringLiteral("/link");
    ASSERT_TRUE(QFile::link(own, link));
    // A temporary folder whose per-user folder is open to all.
    const QString sharedTemp = folder("tmp", 0755);
    folder(qPrintable(QStringLiteral("tmp/quorvel-%1").arg(::geteuid())), 0777);

    const struct {
        QString Runtime;
        QString Temp;
        const char *Why;
    } cases[] = {
        {folder("group", 0750), QString(), "open to other users"},
        {folder("world", 0703), QString(), "open to other users"},
        {link, QString(), "not a folder"},
        {dir.path() + QStringLiteral("/missing"), QString(), "No such file"},
        {QString(), sharedTemp, "open to other users"},
    };
    for (const auto &c : cases) {
        QString refusal;
        EXPECT_EQ(MailslotNameFor(c.Runtime, c.Temp, QStringLiteral(":0"), &refusal), QString()) << c.Why;
        EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.Why))) << refusal.toStdString();
    }
    // The refused per-user folder is left as it was found.
    EXPECT_EQ(ModeOf(sharedTemp + QStringLiteral("/quorvel-%1").arg(::geteuid())), 0777);

    // The mailslot on a refused default stays closed and says why; nothing is sent through it.
    {
        EnvScope runtime("XDG_RUNTIME_DIR", QFile::encodeName(dir.path() + QStringLiteral("/group")));
        TInstanceMailslot slot;
        EXPECT_FALSE(slot.IsOpen());
        EXPECT_TRUE(slot.Refusal().contains(QStringLiteral("open to other users")));
        EXPECT_FALSE(SendToRunningCopy(QStringLiteral("/a.zerazo"), QString(), 500));
        EXPECT_EQ(
            QDir(dir.path() + QStringLiteral("/group")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
            QStringList());
    }

    // A folder of another user: only a superuser can make one to try it with.
    if (::geteuid() != 0)
        return;
    const QString other = folder("other", 0700);
    ASSERT_EQ(::chown(QFile::encodeName(other).constData(), 65534, 65534), 0);
    QString refusal;
    EXPECT_EQ(MailslotNameFor(other, QString(), QStringLiteral(":0"), &refusal), QString());
    EXPECT_TRUE(refusal.contains(QStringLiteral("owned by another user"))) << refusal.toStdString();
}

TEST(InstanceEvent, TimedWaitReportsTheSignalOnce)
{
    TInstanceEvent event;
    EXPECT_FALSE(event.WaitFor(10));
    std::thread setter([&] { event.SetEvent(); });
    EXPECT_TRUE(event.WaitFor(10000));
    setter.join();
    EXPECT_FALSE(event.WaitFor(0));
}

} // namespace
