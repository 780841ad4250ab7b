// The recorder program beside the test executables, driven through the client and, for what the
// client never sends, through a socket of the test's own. No test writes to a drive.
#include "platform/dvd/DvdFixtures.h"
#include "platform/dvd/DvdReader.h"
#include "platform/dvd/OpticalDrives.h"
#include "platform/dvd/RecorderProtocol.h"
#include "platform/rtl/StringList.h"
#include "src/export/MCDBurnerExe.h"
#include "src/foundation/ProgramConsts.h"
#include "tests/common/EventLoopWait.h"
#include "tests/common/TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTimer>

#include <optional>

using namespace recorder;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace
{

using testsupport::WaitInEventLoop;

// The path starts from BinDir, the same root that SetUp stores in ProgramFolder, so the check for
// the program and the client's own setting refer to one folder.
QString RecorderProgram()
{
    return testsupport::BinDir() + QStringLiteral("/LibAV/DVD/DVDRecorder");
}

// The real recorder from the test executables' folder.
class RecorderProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QFileInfo(RecorderProgram()).isFile())
            GTEST_SKIP() << "the recorder program is not built";
        if (XorrisoProgram().isEmpty())
            GTEST_SKIP() << "xorriso is not installed";
        FSavedFolder = ProgramFolder;
        ProgramFolder = testsupport::BinDir() + QLatin1Char('/');
        // As an optional, the client is not constructed before this point, when both programs have
        // been found and ProgramFolder already names the test folder.
        Client.emplace(&Owner);
        // Of each report only the failure flag is kept, so false in Reports stands for a write
        // that succeeded.
        Client->SetOnWriteDone([this](TObject *, uint8_t, bool Failed) { Reports.push_back(Failed); });
    }
    void TearDown() override
    {
        // Reports is declared after Client and would be destroyed before it. Resetting here ends
        // the client while the vector its callback writes to, and the Owner it was given, still
        // exist.
        Client.reset();
        ProgramFolder = FSavedFolder;
    }

    // A small DVD folder under a name with blanks, quotes, "&", ";" and Cyrillic.
    QString MakeDvdFolder()
    {
        const QString Dir = Tmp.file(QStringLiteral("Мой & \"DVD\"; 1/DVD_VIDEO"));
        // The contents are filler, so this folder serves for names and sizes, not for opening as a
        // DVD. 4096 bytes are exactly two blocks of 2048, while 300000 bytes end inside a block.
        WriteFileBytes(Dir + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO"), QByteArray(4096, 'I'));
        WriteFileBytes(Dir + QStringLiteral("/VIDEO_TS/VTS_01_1.VOB"), QByteArray(300000, 'V'));
        return Dir;
    }

    TempDir Tmp;
    TWinControl Owner{nullptr};
    std::optional<TMCDBurnerExe> Client;
    // One entry per finished write, true for a failure. Nothing clears it, so waiting for it to be
    // non-empty works for the first write of a test; a second one would need a clear before it.
    std::vector<bool> Reports;

private:
    QString FSavedFolder;
};

// xorriso's report lines about an image file.
QStringList XorrisoReport(const QString &Image, const QStringList &Commands)
{
    QStringList Lines;
    // The result of the run is not looked at: if xorriso fails, the expected lines are missing and
    // the caller's check fails.
    RunChild(XorrisoProgram(), QStringList{QStringLiteral("-indev"), Image} + Commands, 60000, nullptr,
             &Lines);
    return Lines;
}

} // namespace

TEST_F(RecorderProgramTest, BuildsALabelledImageFromTheHandedOverFolder)
{
    const QString Dir = MakeDvdFolder();
    const QString Image = Tmp.file(QStringLiteral("Образ & 'x'.iso"));
    ASSERT_TRUE(Client->InitializeASPI(true));
    // Each switch is read back below. The bridge is switched off here, yet the finished image is
    // still expected to carry a UDF anchor.
    Client->SetUDFBridge(false);
    Client->SetReplaceFile(true);
    Client->SetFinalizeDisc(true);
    Client->SetISO9660v1999FS(true);
    Client->SetJolietFileSystem(false);
    EXPECT_TRUE(Client->FinalizeDisc() && Client->ReplaceFile() && Client->ISO9660v1999FS());
    EXPECT_FALSE(Client->UDFBridge() || Client->JolietFileSystem());

    Client->ClearAll();
    // The backslash is the root of the image: what lies in Dir lands there without Dir's own name,
    // so the files are found later as /VIDEO_TS/...
    Client->InsertDir(QStringLiteral("\\"), Dir, QStringLiteral("*.*"), true, false);
    EXPECT_EQ(Client->DirsCount(), 2u); // the folder and its VIDEO_TS
    EXPECT_EQ(Client->FilesCount(), 2u);
    Client->SetVolumeID(QStringLiteral("DVD Video"));
    EXPECT_EQ(Client->VolumeID(), QStringLiteral("DVD Video"));
    const uint32_t Estimate = Client->Prepare();
    // Sizes are counted in blocks of 2048 bytes. The files alone hold 304096 bytes, which the
    // division cuts to 148 blocks; this is just a lower bound, as the file system's own structures
    // come on top.
    EXPECT_GE(Estimate, uint32_t((300000 + 4096) / 2048));
    EXPECT_EQ(Client->ImageSize(), Estimate);

    ASSERT_TRUE(Client->BuildISOImageW(Image));
    // A true result above means that the write was started. Its end arrives as a report, so the
    // event loop has to run until there is one.
    ASSERT_TRUE(WaitInEventLoop([&] { return !Reports.empty(); }, 60000));
    EXPECT_EQ(Reports, std::vector<bool>{false});
    EXPECT_EQ(Client->ComponentStatus(), stDone);
    // After the write ImageSize tells the real size instead of the estimate. Adding 2047 rounds up
    // to whole blocks: 2049 bytes would count as 2.
    EXPECT_EQ(Client->ImageSize(), uint32_t((QFileInfo(Image).size() + 2047) / 2048));
    EXPECT_EQ(Client->BlocksWritten(), Client->ImageSize());

    // The list's contains compares whole lines, so the label must match to its end and the spacing
    // of xorriso's report counts too.
    EXPECT_TRUE(XorrisoReport(Image, {QStringLiteral("-pvd_info")})
                    .contains(QStringLiteral("Volume Id    : DVD Video")));
    const QStringList Files = XorrisoReport(
        Image, {QStringLiteral("-find"), QStringLiteral("/"), QStringLiteral("-type"), QStringLiteral("f")});
    EXPECT_TRUE(Files.contains(QStringLiteral("'/VIDEO_TS/VIDEO_TS.IFO'")));
    EXPECT_TRUE(Files.contains(QStringLiteral("'/VIDEO_TS/VTS_01_1.VOB'")));
    // The UDF anchor that DVD players look for.
    EXPECT_EQ(testsupport::ReadFileBytes(Image).mid(256 * 2048, 2), QByteArray("\x02\x00", 2));
    // Nothing but the image is left beside it.
    EXPECT_EQ(QDir(Tmp.path()).entryList(QDir::Files), QStringList{QStringLiteral("Образ & 'x'.iso")});
}

TEST_F(RecorderProgramTest, AnImageOfADvdFolderOpensAsADvd)
{
    REQUIRE_DVD_FOLDER(Folder);
    const QString Image = Tmp.file(QStringLiteral("disc.iso"));
    ASSERT_TRUE(Client->InitializeASPI(true));
    Client->ClearAll();
    Client->InsertDir(QStringLiteral("\\"), Folder, QStringLiteral("*.*"), true, false);
    Client->SetVolumeID(QStringLiteral("DVD Video"));
    Client->Prepare();
    ASSERT_TRUE(Client->BuildISOImageW(Image));
    ASSERT_TRUE(WaitInEventLoop([&] { return !Reports.empty(); }, 60000));
    ASSERT_EQ(Reports, std::vector<bool>{false}) << Client->ErrorStringW().toStdString();
    std::vector<TDvdTitleInfo> Titles;
    // ReadDvdTitles answers with an error text, so an empty string is success.
    ASSERT_EQ(ReadDvdTitles(Image, Titles), QString());
    ASSERT_EQ(Titles.size(), 1u);
    EXPECT_NEAR(Titles[0].Length, 5.0, 0.5);
    QString Label;
    ASSERT_TRUE(ReadDvdVolumeLabel(Image, Label));
    // The label field of a volume has a fixed width and is padded, so blanks at its ends are cut
    // before the comparison.
    EXPECT_EQ(Label.trimmed(), QStringLiteral("DVD Video"));
}

TEST_F(RecorderProgramTest, RefusedAndFailedWritesSayWhy)
{
    ASSERT_TRUE(Client->InitializeASPI(true));
    // These checks depend on the machine: where a drive is present they are passed over and the
    // test goes on with the refusals below.
    if (Client->DeviceCount() == 0) {
        // Without drives: no device lines, nothing to select, no burn.
        TStringList Items;
        Client->GetDevices(Items);
        EXPECT_EQ(Items.Count(), 0);
        EXPECT_FALSE(Client->SelectDevice(0));
        EXPECT_EQ(Client->DiscIs(), mtUNKNOWN);
        EXPECT_FALSE(Client->DeviceIsBurner());
        EXPECT_FALSE(Client->Writable());
    }
    // Nothing handed over: neither a burn nor an image starts, and the error text says so.
    Client->ClearAll();
    EXPECT_FALSE(Client->Burn());
    EXPECT_FALSE(Client->BuildISOImageW(Tmp.file(QStringLiteral("a.iso"))));
    EXPECT_FALSE(Client->ErrorStringW().isEmpty());
    // A refused start is told by the return value and the error text; it must not also arrive as a
    // report, or the wait for the failing write further down would end too early.
    EXPECT_TRUE(Reports.empty());

    // An image file that is there already is kept unless replacing is allowed.
    const QString Kept = Tmp.file(QStringLiteral("kept.iso"));
    WriteFileBytes(Kept, "old");
    // With files handed over, the refusal below can be due to the existing image alone and not to
    // an empty list.
    Client->InsertDir(QStringLiteral("\\"), MakeDvdFolder(), QStringLiteral("*.*"), true, false);
    Client->SetReplaceFile(false);
    EXPECT_FALSE(Client->BuildISOImageW(Kept));
    EXPECT_EQ(testsupport::ReadFileBytes(Kept), QByteArray("old"));
    Client->SetReplaceFile(true);
    Client->ClearAll();

    // A folder that vanishes before the image is built: the write fails with xorriso's text.
    const QString Dir = MakeDvdFolder();
    Client->InsertDir(QStringLiteral("\\"), Dir, QStringLiteral("*.*"), true, false);
    // The folder is removed after InsertDir has taken it in, so the build still starts and returns
    // true; the failure comes later through the report.
    ASSERT_TRUE(QDir(Dir).removeRecursively());
    ASSERT_TRUE(Client->BuildISOImageW(Tmp.file(QStringLiteral("b.iso"))));
    ASSERT_TRUE(WaitInEventLoop([&] { return !Reports.empty(); }, 60000));
    EXPECT_EQ(Reports, std::vector<bool>{true});
    EXPECT_EQ(Client->ComponentStatus(), stFailed);
    EXPECT_FALSE(Client->ErrorStringW().isEmpty());
}

TEST(RecorderProgram, UnknownCommandsAnswerZeroAndCloseEndsIt)
{
    if (!QFileInfo(RecorderProgram()).isFile())
        GTEST_SKIP() << "the recorder program is not built";
    TempDir Tmp;
    QLocalServer Server;
    // The test takes the client's place: it listens, passes the server's name as the program's
    // argument and waits for the recorder to connect back.
    ASSERT_TRUE(Server.listen(Tmp.file(QStringLiteral("s"))));
    QProcess Recorder;
    Recorder.start(RecorderProgram(), {Server.fullServerName()});
    ASSERT_TRUE(Server.waitForNewConnection(20000));
    std::unique_ptr<QLocalSocket> Socket(Server.nextPendingConnection());
    TFrameReader Reader;
    // Gives the next whole frame. One read may bring several frames or a part of one, so the
    // reader's buffer is asked first and the socket is read when it holds no complete frame. The
    // 20 s cover the whole wait for a frame, not each read.
    auto Next = [&](recorder::TFrame &F) {
        QDeadlineTimer Deadline(20000);
        while (!Reader.Next(F)) {
            if (Deadline.hasExpired() || !Socket->waitForReadyRead(int(Deadline.remainingTime())))
                return false;
            Reader.Append(Socket->readAll());
        }
        return true;
    };
    recorder::TFrame Hello;
    ASSERT_TRUE(Next(Hello));
    EXPECT_EQ(Hello.DwData, uint32_t(rkHello));
    EXPECT_FALSE(RecordText(Hello.Data).isEmpty());

    // An unknown command, an unknown record and an oversized record (dropped, unanswered), then a
    // known command: three replies, the last one its answer.
    Socket->write(CommandFrame(1199, 0, 0) + RecordFrame(99, QStringLiteral("x")) +
                  RawRecordFrame(rkVolumeID, MaxRecordBytes + 2, QByteArray(MaxRecordBytes + 2, 'A')) +
                  RecordFrame(rkVolumeID, QStringLiteral("L")) + CommandFrame(cmGetVolumeID, 0, 0));
    std::vector<int64_t> Replies;
    QString Label;
    recorder::TFrame F;
    // The loop ends with the fourth reply, so the label's record has to arrive before the reply to
    // cmGetVolumeID to be seen at all.
    while (Replies.size() < 4 && Next(F)) {
        if (F.Kind == fkReply)
            Replies.push_back(F.LParam);
        else if (F.Kind == fkRecord && F.DwData == rkVolumeID)
            Label = RecordText(F.Data);
    }
    EXPECT_EQ(Replies, (std::vector<int64_t>{0, 0, 0, 1}));
    EXPECT_EQ(Label, QStringLiteral("L"));

    Socket->write(CloseFrame());
    // A write merely queues the bytes. Waiting for the process does not serve the socket, so the
    // close frame has to be pushed out first.
    Socket->flush();
    EXPECT_TRUE(Recorder.waitForFinished(10000));
    EXPECT_EQ(Recorder.exitCode(), 0);
}
