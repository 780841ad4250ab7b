// The disc recorder client against a stand-in recorder that a test scripts, and the frames both
// ends exchange.
#include "src/export/MCDBurnerExe.h"
#include "platform/dvd/RecorderProtocol.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ProgramConsts.h"
#include "tests/common/CaptureLog.h"
#include "tests/common/EventLoopWait.h"
#include "tests/common/TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QTimer>

#include <functional>

using namespace recorder;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace
{

using testsupport::TCaptureLog;
using testsupport::WaitInEventLoop;

// A program folder whose recorder is a shell script; the stand-in recorder gets a script and a log.
class RecorderClientTest : public ::testing::Test
{
protected:
    // ProgramFolder is a global, so its old value is saved before it is pointed into the temp
    // folder. Without restoring it, later tests would look for their program files in a folder
    // that is gone.
    void SetUp() override
    {
        FSavedFolder = ProgramFolder;
        ProgramFolder = Tmp.path() + QStringLiteral("/program/");
        Owner = std::make_unique<TWinControl>(nullptr);
    }
    void TearDown() override
    {
        // The owner goes first, while ProgramFolder still points at the test's folder; whatever it
        // destroys sees the same path as during the test.
        Owner.reset();
        ProgramFolder = FSavedFolder;
    }

    // Built anew from ProgramFolder on each call, so it is right only between SetUp() and
    // TearDown().
    QString RecorderPath() const { return ProgramFolder + QStringLiteral("LibAV/DVD/DVDRecorder"); }
    QString LogPath() const { return Tmp.file(QStringLiteral("peer.log")); }

    void WriteRecorder(const QByteArray &Shell)
    {
        WriteFileBytes(RecorderPath(), "#!/bin/sh\n" + Shell + "\n");
        // The script needs the execute bit for its owner, or the client could not start it as a
        // program.
        QFile::setPermissions(RecorderPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The stand-in recorder with Script; with Exec false it runs as a child of the shell, so its
    // process is not the one the client started.
    void UsePeer(const QString &Script, bool Exec = true)
    {
        WriteFileBytes(Tmp.file(QStringLiteral("peer.script")), Script.toUtf8());
        // The shell line has the form exec 'peer' 'script' 'log' "$@". The single quotes keep
        // paths with spaces whole, and "$@" hands on the arguments that the client passed. With
        // exec the shell is replaced by the peer and the process id stays the same, which the
        // client's check of the connecting process needs.
        WriteRecorder(QStringLiteral("%1'%2' '%3' '%4' \"$@\"")
                          .arg(Exec ? QStringLiteral("exec ") : QString(), QStringLiteral(RECORDER_PEER),
                               Tmp.file(QStringLiteral("peer.script")), LogPath())
                          .toUtf8());
    }

    QStringList PeerLog() const
    {
        return QString::fromUtf8(ReadFileBytes(LogPath())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Gives the message of a failed construction, or an empty string when it succeeds. The client
    // lives only inside the try block, so a successful one is destroyed again before the return.
    QString ConstructionError()
    {
        try {
            TMCDBurnerExe Client(Owner.get());
        } catch (const Exception &E) {
            return E.Message();
        }
        return QString();
    }

    TempDir Tmp;
    std::unique_ptr<TWinControl> Owner;

private:
    QString FSavedFolder;
};

} // namespace

TEST(RecorderFrames, FramesComeBackAsSentAndBadOnesAreDropped)
{
    TFrameReader Reader;
    QByteArray Stream =
        CommandFrame(cmSetDeviceSpeed, 4, 8) + RecordFrame(rkVolumeID, QStringLiteral("Фильм"));
    // A record above the limit, one claiming more than its frame, a frame of unknown kind and one of
    // the wrong length for its kind: all skipped, and the stream stays in step.
    Stream += RawRecordFrame(rkVolumeID, MaxRecordBytes + 2, QByteArray(MaxRecordBytes + 2, 'A'));
    // The explicit length of 4 is needed because the text holds zero bytes, at which a plain C
    // string would end. The same goes for the lengths 5 and 6 below.
    Stream += RawRecordFrame(rkVolumeID, 100, QByteArray("A\0B\0", 4));
    Stream += QByteArray("\x01\x00\x00\x00\x09", 5);
    Stream += QByteArray("\x02\x00\x00\x00\x02\x00", 6);
    Stream += RecordFrame(rkErrorText, QString()) + ReplyFrame(-5) + WriteDoneFrame(3, 1) + CloseFrame();
    // Fed a byte at a time, as a socket may deliver it.
    std::vector<recorder::TFrame> Frames;
    for (char C : Stream) {
        Reader.Append(QByteArray(1, C));
        // Next() returns false until a whole frame has arrived, so it is asked again after every
        // byte. The loop also empties the reader should one byte make more than one frame
        // available.
        recorder::TFrame F;
        while (Reader.Next(F))
            Frames.push_back(F);
    }
    // Ten frames went in: two good ones, four bad ones and four good ones. Six come out, and the
    // reader's count of dropped frames has to account for the other four.
    ASSERT_EQ(Frames.size(), 6u);
    EXPECT_EQ(Frames[0].Kind, fkCommand);
    EXPECT_EQ(Frames[0].Message, cmSetDeviceSpeed);
    EXPECT_EQ(Frames[0].WParam, 4);
    EXPECT_EQ(Frames[0].LParam, 8);
    EXPECT_EQ(Frames[1].DwData, uint32_t(rkVolumeID));
    EXPECT_EQ(Frames[1].Data.size(), 12); // five characters and the zero, two bytes each
    EXPECT_EQ(RecordText(Frames[1].Data), QStringLiteral("Фильм"));
    EXPECT_EQ(Frames[2].DwData, uint32_t(rkErrorText));
    // An empty text is sent with no data at all, not even the closing zero, unlike the five-letter
    // text above.
    EXPECT_TRUE(Frames[2].Data.isEmpty());
    EXPECT_EQ(Frames[3].Kind, fkReply);
    // A negative reply keeps its sign on the way through the frame.
    EXPECT_EQ(Frames[3].LParam, -5);
    EXPECT_EQ(Frames[4].Kind, fkWriteDone);
    EXPECT_EQ(Frames[4].WParam, 3);
    EXPECT_EQ(Frames[5].Kind, fkClose);
    EXPECT_EQ(Reader.Dropped(), 4);
}

TEST_F(RecorderClientTest, MissingAndSilentRecordersFailTheConstruction)
{
    // SetUp() creates no recorder, so the first construction fails on the missing file and names
    // the full path. The two later cases have a program that starts but does not say hello, and
    // both end in the same message.
    EXPECT_EQ(ConstructionError(),
              QStringLiteral("Recorder not exists... (") + RecorderPath() + QLatin1Char(')'));
    WriteRecorder("exit 0");
    EXPECT_EQ(ConstructionError(), QStringLiteral("Recorder not starting..."));
    // A peer that connects and hangs up without a hello.
    UsePeer(QStringLiteral("start | exit\n"));
    EXPECT_EQ(ConstructionError(), QStringLiteral("Recorder not starting..."));
}

TEST_F(RecorderClientTest, OnlyTheStartedProgramMayConnectAndOnlyOnce)
{
    // The shell's child is another process than the one the client started: refused.
    UsePeer(QStringLiteral("start | record 1 G\n"), false);
    EXPECT_EQ(ConstructionError(), QStringLiteral("Recorder not starting..."));

    UsePeer(QStringLiteral("start | record 1 {guid-1}\n"));
    TMCDBurnerExe Client(Owner.get());
    EXPECT_TRUE(Client.Connected());
    EXPECT_EQ(Client.RecGuidStr(), QStringLiteral("{guid-1}"));
    QLocalSocket Second;
    // The server name is known and the first connection is still open, yet a second socket must
    // not get in. This keeps another program from taking part in the exchange.
    Second.connectToServer(Client.ServerName());
    EXPECT_FALSE(Second.waitForConnected(2000));
    Client.RecorderConnect(); // connected already: nothing new starts
    EXPECT_TRUE(Client.Connected());
}

TEST_F(RecorderClientTest, TheConnectionAndTheAnnouncementsAreLogged)
{
    // The actions after "start" run when the peer connects, and those after "cmd:" when that
    // command arrives. Here record 1 is the hello, and record 255 comes back while DeviceCount()
    // is still waiting for its reply.
    UsePeer(QStringLiteral("start | record 1 G\n"
                           "cmd:1120 | record 255 G | reply 2\n"));
    // The capture has to exist before the client, because the first expected lines are written
    // during construction.
    TCaptureLog Log;
    TMCDBurnerExe Client(Owner.get());
    EXPECT_EQ(Client.DeviceCount(), 2);
    const QStringList Expected = {
        QStringLiteral("I: RecorderConnect Bgn [Handle = ]"), // no server before the first start
        QStringLiteral("I: TMCDBurnerExe.WMCopyData Bgn"),
        QStringLiteral("I: TMCDBurnerExe.WMCopyData dwData= $01"),
        QStringLiteral("I: TMCDBurnerExe.WMCopyData Msg.From=%1").arg(Client.ServerName()),
        QStringLiteral("I: TMCDBurnerExe.WMCopyData lpData=G"),
        QStringLiteral("I: TEncoder.WMCopyData End"),
        QStringLiteral("I: RecorderConnect End"),
        QStringLiteral("I: TMCDBurnerExe.WMCopyData Bgn"),
        QStringLiteral("I: TMCDBurnerExe.WMCopyData dwData= $FF"),
    };
    ASSERT_GE(Log.Taken().size(), Expected.size());
    // Only the beginning of the log is compared, so lines written after the second announcement do
    // not matter. The record number appears as two hex digits: 1 as $01 and 255 as $FF.
    EXPECT_EQ(Log.Taken().mid(0, Expected.size()), Expected);
}

TEST_F(RecorderClientTest, EveryCallIsOneCommandAndItsReplyCutToTheResultType)
{
    // Some commands, such as 1111, have no line here, and the matching calls come out as 0.
    // Several replies are deliberately too large for the result type of their call.
    UsePeer(QStringLiteral("start | record 1\n"
                           "cmd:1100 | reply 1\n"
                           "cmd:1101 | reply 1\n"
                           "cmd:1106 | reply 1\n"
                           "cmd:1107 | reply 267\n"
                           "cmd:1108 | reply 70000\n"
                           "cmd:1109 | reply 2\n"
                           "cmd:1114 | reply 5000\n"
                           "cmd:1116 | reply 1\n"
                           "cmd:1120 | reply 2\n"
                           "cmd:1127 | reply 4294967303\n"
                           "cmd:1128 | record 255 other | reply 4\n"
                           "cmd:1150 | reply 1\n"));
    TMCDBurnerExe Client(Owner.get());
    EXPECT_TRUE(Client.RecGuidStr().isEmpty()); // a hello without text
    // One row holds a call, the line that the peer must log for it and the expected result. Calls
    // without a result use the comma operator to yield 0, so that they fit the same table.
    struct TCase {
        std::function<int64_t()> Call;
        const char *Sent;
        int64_t Result;
    };
    // Replies are cut to the width of the result: 267 - 256 = 11 in 8 bits, 70000 - 65536 = 4464
    // in 16 bits, and 4294967303 - 4294967296 = 7 in 32 bits. A yes-or-no call is true only for a
    // reply of 1, so the 2 for UnlockDrive() is false.
    const TCase Cases[] = {
        {[&] { return int64_t(Client.InitializeASPI(true)); }, "cmd 1100 0 1", 1},
        {[&] { return int64_t(Client.UDFBridge()); }, "cmd 1101 0 0", 1},
        {[&] { return (Client.SetUDFBridge(false), 0); }, "cmd 1102 0 0", 0},
        {[&] { return (Client.SetReplaceFile(true), 0); }, "cmd 1104 0 1", 0},
        {[&] { return int64_t(Client.SelectDevice(3)); }, "cmd 1106 0 3", 1},
        {[&] { return int64_t(Client.DiscIs()); }, "cmd 1107 0 0", mtDVDPLUSR}, // 267: low byte 11
        {[&] { return int64_t(Client.MaxWriteSpeed()); }, "cmd 1108 0 0", 70000 - 65536},
        {[&] { return int64_t(Client.UnlockDrive()); }, "cmd 1109 0 0", 0}, // only 1 means yes
        {[&] { return int64_t(Client.Writable()); }, "cmd 1111 0 0", 0},
        {[&] { return (Client.ClearAll(), 0); }, "cmd 1112 0 0", 0},
        {[&] { return int64_t(Client.Prepare()); }, "cmd 1114 0 0", 5000},
        {[&] { return (Client.EraseDisc(true), 0); }, "cmd 1115 0 1", 0},
        {[&] { return int64_t(Client.Burn()); }, "cmd 1116 0 0", 1},
        {[&] { return int64_t(Client.DeviceCount()); }, "cmd 1120 0 0", 2},
        {[&] { return (Client.SetDeviceSpeed(4, 8), 0); }, "cmd 1125 4 8", 0}, // wParam is the read speed
        {[&] { return int64_t(Client.ImageSize()); }, "cmd 1127 0 0", 7},
        // A re-announce with another text changes nothing.
        {[&] { return int64_t(Client.ComponentStatus()); }, "cmd 1128 0 0", 4},
        {[&] { return (Client.SetFinalizeDisc(true), 0); }, "cmd 1131 0 1", 0},
        {[&] { return (Client.SetISO9660v1999FS(true), 0); }, "cmd 1141 0 1", 0},
        {[&] { return (Client.SetJolietFileSystem(false), 0); }, "cmd 1143 0 0", 0},
        {[&] { return int64_t(Client.DeviceCan(27)); }, "cmd 1150 0 27", 1},
    };
    // The calls run in table order, and the peer's log is later compared in that order, so a row
    // can be moved but not run twice.
    for (const TCase &C : Cases)
        EXPECT_EQ(C.Call(), C.Result) << C.Sent;
    EXPECT_TRUE(Client.Connected());
    Client.RecorderDisconnect();
    EXPECT_FALSE(Client.Connected());
    EXPECT_FALSE(Client.Burn()); // not connected: no, 0 and empty
    EXPECT_EQ(Client.ImageSize(), 0u);
    EXPECT_TRUE(Client.ErrorStringW().isEmpty());

    QStringList Expected;
    for (const TCase &C : Cases)
        Expected << QString::fromLatin1(C.Sent);
    // A single "close" ends the log. The calls made after disconnecting leave no line, which shows
    // that they answer by themselves without sending anything.
    Expected << QStringLiteral("close");
    EXPECT_EQ(PeerLog(), Expected);
}

TEST_F(RecorderClientTest, TextsTravelAsRecordsBeforeTheReply)
{
    // Lines for the same command are used up in order, so the first VolumeID() gets "DVD Video"
    // and the second gets the line with the bad records. The doubled backslashes put the
    // characters \r\n into the script as text, from which the peer makes line breaks.
    UsePeer(QStringLiteral("start | record 1 G\n"
                           "cmd:1105 | record 17 DVD Video | reply 1\n"
                           "cmd:1105 | bigrecord 17 70000 | shortrecord 17 200 | record 17 ok | reply 1\n"
                           "cmd:1132 | record 240 Диск не пуст & \"полон\"; | reply 1\n"
                           "cmd:1132 | record 240 late | reply 0\n"
                           "cmd:1121 | record 16 0,/dev/sr0 A\\r\\n1,/dev/sr1 B C\\r\\n | reply 1\n"
                           "rec:19 | reply 1\n"
                           "rec:18 | reply 0\n"));
    TMCDBurnerExe Client(Owner.get());
    EXPECT_EQ(Client.VolumeID(), QStringLiteral("DVD Video"));
    EXPECT_EQ(Client.VolumeID(), QStringLiteral("ok")); // the bad records were dropped
    EXPECT_EQ(Client.ErrorStringW(), QStringLiteral("Диск не пуст & \"полон\";"));
    EXPECT_TRUE(Client.ErrorStringW().isEmpty()); // a reply of 0 gives no text
    // The stale entry shows that GetDevices() replaces the list's content instead of adding to it.
    // The device text is split at its line breaks, and the last break does not produce an empty
    // third entry.
    TStringList Items;
    Items.Add(QStringLiteral("stale"));
    Client.GetDevices(Items);
    EXPECT_EQ(Items.ToQStringList(),
              QStringList({QStringLiteral("0,/dev/sr0 A"), QStringLiteral("1,/dev/sr1 B C")}));
    EXPECT_EQ(Client.GetDeviceName(1), QStringLiteral("1,/dev/sr1 B C"));
    // An index past the last device gives an empty name.
    EXPECT_TRUE(Client.GetDeviceName(2).isEmpty());

    // The folder mixes Cyrillic letters, a space, an ampersand, a semicolon and quotes, because
    // the text must arrive exactly as given, without escaping.
    const QString Folder = QStringLiteral("/data/Мои видео/a&b;\"c\"/DVD_VIDEO");
    Client.SetVolumeID(QStringLiteral("DVD Video"));
    Client.SetVolumeID(QString());
    Client.InsertDir(QStringLiteral("\\"), Folder, QStringLiteral("*.*"), true, false);
    EXPECT_TRUE(Client.BuildISOImageW(QStringLiteral("/data/Кино.iso")));
    EXPECT_FALSE(Client.BuildISOImage(QStringLiteral("/data/a.iso")));
    Client.RecorderDisconnect();

    const QStringList Log = PeerLog();
    const QStringList Records = Log.filter(QRegularExpression(QStringLiteral("^rec ")));
    // InsertDir() sends its five arguments as one text, each followed by a line break, with the
    // flags as 1 and 0. Without the folder that makes 1 + 3 + 1 + 1 characters and five breaks of
    // two, which is 16; the closing zero makes 17. Each takes two bytes, hence (Folder.size() +
    // 17) * 2.
    const QString InsertText = QStringLiteral("\\\\r\\n%1\\r\\n*.*\\r\\n1\\r\\n0\\r\\n").arg(Folder);
    // The second number is the size in bytes with the closing zero: "DVD Video" has 9 characters,
    // so (9 + 1) * 2 = 20. The empty volume name is still sent, as a record of 0 bytes. The wide
    // call for the image uses record 19, the other one record 18.
    EXPECT_EQ(
        Records,
        QStringList({QStringLiteral("rec 17 20 DVD Video"), QStringLiteral("rec 17 0 "),
                     QStringLiteral("rec 21 %1 %2").arg((Folder.size() + 17) * 2).arg(InsertText),
                     QStringLiteral("rec 19 30 /data/Кино.iso"), QStringLiteral("rec 18 24 /data/a.iso")}));
    EXPECT_TRUE(Log.contains(QStringLiteral("cmd 1121 0 0")));
    EXPECT_TRUE(Log.contains(QStringLiteral("cmd 1121 0 1")));
}

TEST_F(RecorderClientTest, WriteDoneComesThroughTheEventLoopAndADeadRecorderAnswersZero)
{
    // The two lines for 1116 serve the two Burn() calls in turn. The device number is cut to 8
    // bits, so 259 arrives as 259 - 256 = 3. Of the second number, 1 reports a failed write and 2
    // a successful one.
    UsePeer(QStringLiteral("start | record 1 G\n"
                           "cmd:1116 | reply 1 | writedone 259 1\n"
                           "cmd:1116 | reply 1 | writedone 2 2\n"
                           "cmd:1120 | exit\n"));
    TMCDBurnerExe Client(Owner.get());
    std::vector<std::pair<int, bool>> Reports;
    Client.SetOnWriteDone([&](TObject *Sender, uint8_t DeviceId, bool WriteFailed) {
        EXPECT_EQ(Sender, &Client);
        Reports.emplace_back(DeviceId, WriteFailed);
    });
    EXPECT_TRUE(Client.Burn());
    EXPECT_TRUE(Reports.empty()); // not inside the command
    // The report is delivered while the event loop runs, so the test has to turn the loop until it
    // arrives. Waiting here before the next Burn() also keeps the two reports apart.
    ASSERT_TRUE(WaitInEventLoop([&] { return Reports.size() == 1; }));
    EXPECT_TRUE(Client.Burn());
    ASSERT_TRUE(WaitInEventLoop([&] { return Reports.size() == 2; }));
    EXPECT_EQ(Reports, (std::vector<std::pair<int, bool>>{{3, true}, {2, false}}));

    // The wait for a reply has to end when the connection breaks, with 0 as the result. The
    // command after it fails in the same way instead of blocking or throwing.
    EXPECT_EQ(Client.DeviceCount(), 0); // the recorder ends instead of answering
    EXPECT_FALSE(Client.InitializeASPI(true));
}
