// The ALSA capture list under a user's own ALSA configuration, and when its listing program fails.
#include "platform/capture/CaptureDevices.h"
#include "platform/ffmedia/AlsaListProgram.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
}

#include <atomic>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace
{

// Sets (or, with no value, clears) an environment variable for the scope and puts the old value back.
class TEnvScope
{
public:
    TEnvScope(const char *Name, const std::optional<QString> &Value) : FName(Name)
    {
        if (const char *Old = std::getenv(Name))
            FOld = Old;
        if (Value)
            setenv(Name, Value->toLocal8Bit().constData(), 1);
        else
            unsetenv(Name);
    }
    ~TEnvScope()
    {
        if (FOld)
            setenv(FName, FOld->c_str(), 1);
        else
            unsetenv(FName);
    }
    TEnvScope(const TEnvScope &) = delete;
    TEnvScope &operator=(const TEnvScope &) = delete;

private:
    const char *FName;
    std::optional<std::string> FOld;
};

// ALSA reads only this file: the machine's own configuration stays out. Name hints are shown
// for definitions without a hint section, as the stock configuration does.
QString WriteAlsaConfig(const testsupport::TempDir &Dir, const QByteArray &Pcms)
{
    const QString Path = Dir.file(QStringLiteral("asound.conf"));
    testsupport::WriteFileBytes(Path, "defaults.namehint.showall on\n" + Pcms);
    return Path;
}

// Runs Program in place of the listing program for the scope (empty: the real one), and keeps the
// warnings logged meanwhile.
class TListingScope
{
public:
    explicit TListingScope(const QString &Program)
    {
        SetAlsaListProgram(Program);
        GWarnings.clear();
        FOld = qInstallMessageHandler([](QtMsgType Type, const QMessageLogContext &, const QString &Text) {
            if (Type == QtWarningMsg)
                GWarnings << Text;
        });
    }
    ~TListingScope()
    {
        qInstallMessageHandler(FOld);
        SetAlsaListProgram(QString());
    }
    TListingScope(const TListingScope &) = delete;
    TListingScope &operator=(const TListingScope &) = delete;
    static QStringList Warnings() { return GWarnings; }

private:
    static inline QStringList GWarnings;
    QtMessageHandler FOld = nullptr;
};

// A shell script that stands in for the listing program.
QString WriteScript(const testsupport::TempDir &Dir, const QByteArray &Body)
{
    const QString Path = Dir.file(QStringLiteral("list.sh"));
    testsupport::WriteFileBytes(Path, "#!/bin/sh\n" + Body + "\n");
    QFile::setPermissions(Path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return Path;
}

} // namespace

// ALSA's own listing aborts the process on a PCM named with 124 characters or more in ~/.asoundrc:
// the list returns without it and the program lives on; a shorter name is listed.
TEST(AlsaDeviceListTest, AUsersLongPcmNameLeavesTheProgramRunning)
{
    for (const int Length : {123, 124, 300}) {
        SCOPED_TRACE(Length);
        testsupport::TempDir Home;
        const QByteArray Name(Length, 'p');
        testsupport::WriteFileBytes(Home.file(QStringLiteral(".asoundrc")),
                                    "pcm." + Name + " { type null }\n");
        // ALSA reads the machine's configuration and the user's, and nothing of this process's own.
        const TEnvScope Config("ALSA_CONFIG_PATH", std::nullopt);
        const TEnvScope HomeScope("HOME", Home.path());
        const TEnvScope ConfigHome("XDG_CONFIG_HOME", Home.file(QStringLiteral(".config")));
        const TEnvScope Pulse("PULSE_SERVER",
                              QStringLiteral("unix:") + Home.file(QStringLiteral("no-server")));
        const TListingScope Listing{QString()};
        std::vector<TCaptureSource> Sources;
        const bool Listed = AlsaCaptureSources(Sources);
        const bool Found = std::any_of(Sources.begin(), Sources.end(), [&](const TCaptureSource &S) {
            return S.Name == QString::fromLatin1(Name);
        });
        if (Length < 124) {
            EXPECT_TRUE(Listed);
            EXPECT_TRUE(Found);
        } else {
            // Listed at all only by an ALSA that no longer aborts.
            EXPECT_EQ(Found, Listed);
            if (!Listed) {
                ASSERT_FALSE(TListingScope::Warnings().isEmpty());
                EXPECT_TRUE(TListingScope::Warnings()[0].contains(QLatin1String("crashed")))
                    << TListingScope::Warnings()[0].toStdString();
            }
        }
        // The voice-over and camera lists go through the same listing.
        const TCaptureDeviceTable Table = TCaptureDeviceTable::FromSystem();
        for (const TCaptureDevice &D : Table.Devices(ckAudio))
            EXPECT_NE(D.Url, QString::fromLatin1(Name)) << "a PCM of no sound card records no microphone";
    }
}

// A listing program that fails in any way lists nothing, leaves the list as it was, and the log
// says why; one that hangs is killed.
TEST(AlsaDeviceListTest, AFailingListingProgramListsNothingAndIsLoggedWhy)
{
    testsupport::TempDir Dir;
    const QString Pid = Dir.file(QStringLiteral("pid"));
    struct TCase {
        const char *Name;
        QByteArray Script;
        const char *Why;
    };
    const TCase Cases[] = {
        {"hangs", "echo $$ > '" + Pid.toLocal8Bit() + "'\nexec sleep 100000",
         "did not finish within 3000 ms"},
        {"aborts", "ulimit -c 0\nprintf 'quorvel-alsa-list 1\\n'\nkill -ABRT $$", "crashed (signal 6)"},
        {"fails", "exit 1", "ended with code 1"},
        {"writes garbage", "printf 'garbage\\n'", "the list has no heading"},
        {"writes without end", "printf 'quorvel-alsa-list 1\\npcm\\tmic\\t\\n'", "the list has no end line"},
        {"miscounts", "printf 'quorvel-alsa-list 1\\npcm\\tmic\\t\\nend\\t2\\n'",
         "line 3 of the list counts other PCMs"},
        {"writes a bad code", "printf 'quorvel-alsa-list 1\\npcm\\tm\\\\x0\\t\\nend\\t1\\n'",
         "line 2 of the list does not read"},
        {"writes no UTF-8", "printf 'quorvel-alsa-list 1\\npcm\\tm\\377\\t\\nend\\t1\\n'",
         "line 2 of the list does not read"},
        {"writes without end of line", "printf 'quorvel-alsa-list 1\\nend\\t0'", "the list is cut short"},
        {"writes on and on", "exec yes", "wrote more than"},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        const TListingScope StandIn(WriteScript(Dir, C.Script));
        std::vector<TCaptureSource> Sources{{QStringLiteral("kept"), QString()}};
        EXPECT_FALSE(AlsaCaptureSources(Sources));
        ASSERT_EQ(Sources.size(), 1u);
        EXPECT_EQ(Sources[0].Name, QStringLiteral("kept"));
        ASSERT_EQ(TListingScope::Warnings().size(), 1);
        EXPECT_TRUE(TListingScope::Warnings()[0].contains(QLatin1String(C.Why)))
            << TListingScope::Warnings()[0].toStdString();
    }
    const int Hung = testsupport::ReadFileBytes(Pid).trimmed().toInt();
    ASSERT_GT(Hung, 0);
    EXPECT_EQ(kill(Hung, 0), -1) << "the program that hung still runs";
    EXPECT_EQ(errno, ESRCH);

    // A program missing from the folder, and no sound server: no microphone, and the reason.
    const TListingScope Missing(Dir.file(QStringLiteral("no-such-program")));
    const TEnvScope Pulse("PULSE_SERVER", QStringLiteral("unix:") + Dir.file(QStringLiteral("no-server")));
    EXPECT_TRUE(TCaptureDeviceTable::FromSystem().Devices(ckAudio).empty());
    ASSERT_EQ(TListingScope::Warnings().size(), 1);
    EXPECT_TRUE(TListingScope::Warnings()[0].contains(QLatin1String("does not start")));
}

// A listing that is stopped ends its program at once and lists nothing, without waiting for the
// program's time to run out.
TEST(AlsaDeviceListTest, AStoppedListingEndsItsProgram)
{
    testsupport::TempDir Dir;
    const QString Pid = Dir.file(QStringLiteral("pid"));
    // The program says it runs through a pipe the stopper waits on.
    const QString Started = Dir.file(QStringLiteral("started"));
    ASSERT_EQ(mkfifo(Started.toLocal8Bit().constData(), 0600), 0);
    const TListingScope StandIn(WriteScript(
        Dir, "echo $$ > '" + Pid.toLocal8Bit() + ".part'\nmv '" + Pid.toLocal8Bit() + ".part' '" +
                 Pid.toLocal8Bit() + "'\necho > '" + Started.toLocal8Bit() + "'\nexec sleep 100000"));
    const int Said = ::open(Started.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(Said, 0);
    int Done[2];
    ASSERT_EQ(pipe(Done), 0);
    std::atomic<bool> Stop{false};
    std::thread Stopper([&] {
        // Stops once the program runs; a listing that never starts it ends by itself and says so.
        pollfd Fds[2] = {{Said, POLLIN, 0}, {Done[0], POLLIN, 0}};
        ::poll(Fds, 2, 20000);
        Stop = true;
    });
    QByteArray Text;
    QString Why;
    const TAlsaListEnd End = RunAlsaListProgram(Text, Why, &Stop);
    Stop = true;
    EXPECT_EQ(::write(Done[1], "x", 1), 1);
    Stopper.join();
    ::close(Said);
    ::close(Done[0]);
    ::close(Done[1]);
    EXPECT_EQ(End, TAlsaListEnd::Stopped) << Why.toStdString();
    const int Hung = testsupport::ReadFileBytes(Pid).trimmed().toInt();
    ASSERT_GT(Hung, 0);
    EXPECT_EQ(kill(Hung, 0), -1) << "the stopped program still runs";
    std::vector<TCaptureSource> Sources;
    EXPECT_FALSE(AlsaCaptureSources(Sources, &Stop));
    EXPECT_TRUE(Sources.empty());
}

// The list's fields come back as written, codes read.
TEST(AlsaDeviceListTest, AStandInListIsReadWithItsCodes)
{
    testsupport::TempDir Dir;
    const TListingScope StandIn(
        WriteScript(Dir, "printf 'quorvel-alsa-list 1\\npcm\\thw:CARD=A\\\\x5cB\\tUSB Mic\\\\x0aHardware "
                         "\\303\\251\\npcm\\tnull\\t\\nend\\t2\\n'"));
    std::vector<TCaptureSource> Sources;
    ASSERT_TRUE(AlsaCaptureSources(Sources));
    ASSERT_EQ(Sources.size(), 2u);
    EXPECT_EQ(Sources[0].Name, QStringLiteral("hw:CARD=A\\B"));
    EXPECT_EQ(Sources[0].Description, QStringLiteral("Hardware \u00e9"));
    EXPECT_EQ(Sources[1].Name, QStringLiteral("null"));
    EXPECT_EQ(Sources[1].Description, QString());
    EXPECT_TRUE(TListingScope::Warnings().isEmpty());
}

// A default PCM of the user's own, as ~/.asoundrc defines it, has no description.
TEST(AlsaDeviceListTest, ADefaultPcmWithoutADescriptionIsListedWithoutACrash)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testsupport::TempDir Dir;
    const TEnvScope Config(
        "ALSA_CONFIG_PATH",
        WriteAlsaConfig(Dir, "pcm.null { type null hint { description \"Discard all samples\" } }\n"
                             "pcm.!default { type plug slave.pcm \"null\" }\n"));
    // No sound server answers, so the list falls back to ALSA's.
    const TEnvScope Pulse("PULSE_SERVER", QStringLiteral("unix:") + Dir.file(QStringLiteral("no-server")));
    EXPECT_EXIT(
        {
            const TCaptureDeviceTable Table = TCaptureDeviceTable::FromSystem();
            // Neither entry belongs to a sound card: no microphone.
            std::_Exit(Table.Devices(ckAudio).empty() ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

// Names and descriptions as libavdevice's list gives them, for entries with every field and
// entries missing some; playback-only entries are left out.
TEST(AlsaDeviceListTest, CapturePcmsAreListedByNameAndLastDescriptionLine)
{
    struct TCase {
        const char *Name;
        QByteArray Pcms;
        std::vector<std::pair<QString, QString>> Expected;
    };
    const TCase Cases[] = {
        {"a description over lines gives its last",
         "pcm.mic { type null hint { description \"USB Mic\nHardware device\" } }\n",
         {{QStringLiteral("mic"), QStringLiteral("Hardware device")}}},
        {"a description ending in a line break is kept whole",
         "pcm.mic { type null hint { description \"USB Mic\n\" } }\n",
         {{QStringLiteral("mic"), QStringLiteral("USB Mic\n")}}},
        {"no description gives an empty one",
         "pcm.!default { type plug slave.pcm \"null\" }\n",
         {{QStringLiteral("default"), QString()}}},
        {"only entries that capture",
         "pcm.in { type null hint { description \"Line in|IOIDInput\" } }\n"
         "pcm.out { type null hint { description \"Speakers|IOIDOutput\" } }\n"
         "pcm.both { type null hint { description \"Either way\" } }\n",
         {{QStringLiteral("in"), QStringLiteral("Line in")},
          {QStringLiteral("both"), QStringLiteral("Either way")}}},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        testsupport::TempDir Dir;
        const TEnvScope Config("ALSA_CONFIG_PATH", WriteAlsaConfig(Dir, C.Pcms));
        std::vector<TCaptureSource> Sources{{QStringLiteral("kept"), QString()}};
        ASSERT_TRUE(AlsaCaptureSources(Sources));
        std::vector<std::pair<QString, QString>> Got;
        for (const TCaptureSource &S : Sources)
            Got.emplace_back(S.Name, S.Description);
        std::vector<std::pair<QString, QString>> Want{{QStringLiteral("kept"), QString()}};
        Want.insert(Want.end(), C.Expected.begin(), C.Expected.end());
        EXPECT_EQ(Got, Want);
    }
}

// Where every entry has a description, the list is libavdevice's own.
TEST(AlsaDeviceListTest, DescribedPcmsAreListedAsLibavdeviceListsThem)
{
    testsupport::TempDir Dir;
    const TEnvScope Config(
        "ALSA_CONFIG_PATH",
        WriteAlsaConfig(Dir, "pcm.null { type null hint { description \"Discard all samples\" } }\n"
                             "pcm.mic { type null hint { description \"USB Mic\nHardware device\" } }\n"
                             "pcm.out { type null hint { description \"Speakers|IOIDOutput\" } }\n"
                             "pcm.in { type null hint { description \"Line in\n|IOIDInput\" } }\n"));
    avdevice_register_all();
    const AVInputFormat *Alsa = av_find_input_format("alsa");
    ASSERT_NE(Alsa, nullptr);
    AVDeviceInfoList *List = nullptr;
    ASSERT_GE(avdevice_list_input_sources(Alsa, nullptr, nullptr, &List), 0);
    std::vector<std::pair<QString, QString>> Theirs;
    for (int I = 0; I < List->nb_devices; ++I)
        Theirs.emplace_back(QString::fromUtf8(List->devices[I]->device_name),
                            QString::fromUtf8(List->devices[I]->device_description));
    avdevice_free_list_devices(&List);

    std::vector<TCaptureSource> Sources;
    ASSERT_TRUE(AlsaCaptureSources(Sources));
    std::vector<std::pair<QString, QString>> Ours;
    for (const TCaptureSource &S : Sources)
        Ours.emplace_back(S.Name, S.Description);
    EXPECT_EQ(Ours, Theirs);
    EXPECT_EQ(Ours.size(), 3u);
}
