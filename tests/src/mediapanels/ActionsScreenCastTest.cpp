// The screen recorder link: recorded paths arriving close together are added in one batch 100 ms
// after the last; messages with a non-zero dwData, folders, missing files, odd or oversized
// lengths add nothing; only the recorder we started may talk to us; without a recorder the user
// is told so.
#include "src/mediapanels/ActionsScreenCast.h"

#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"
#include "tests/common/MainThreadWait.h"
#include "tests/common/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QThread>
#include <gtest/gtest.h>

namespace
{

class TStubCastHost : public TScreenCastHost
{
public:
    void RestoreApplication() override { ++Restored; }
    void StopPreviewPlaying() override { ++Stops; }
    void UpdateRecentRecord(const QString &Path) override { Recent << Path; }
    bool StartScreenShowing() const override { return StartShown; }
    void CloseStartScreen() override { StartShown = false; }
    void SetAddingBusy(bool Busy) override { BusyCalls.push_back(Busy); }
    void AddFiles(const QStringList &Files) override
    {
        Batches.push_back(Files);
        AddedAt = Clock.elapsed();
    }
    void ShowMessage(const QString &Text, uint32_t) override { Messages << Text; }

    int Restored = 0, Stops = 0;
    QStringList Recent, Messages;
    bool StartShown = false;
    std::vector<bool> BusyCalls;
    std::vector<QStringList> Batches;
    QElapsedTimer Clock;
    qint64 AddedAt = -1;
};

// The main window's side: every WM_COPYDATA goes to the link and is answered with 1.
class TMainWindowStub : public TMessageReceiver
{
public:
    void WndProc(TMessage &Message) override
    {
        if (Message.Msg == WM_COPYDATA) {
            // Taken before the link restarts its timer, so a stall here only lengthens the wait.
            ArrivedAt.push_back(Clock.elapsed());
            if (Link)
                Link->ParseWMCopyData(Message);
            Message.Result = 1;
            return;
        }
        TMessageReceiver::WndProc(Message);
    }
    TActionsScreenCast *Link = nullptr;
    QElapsedTimer Clock;
    std::vector<qint64> ArrivedAt;
};

LRESULT SendPath(HWND Wnd, uintptr_t DwData, const QString &Path, int32_t DropBytes = 0)
{
    COPYDATASTRUCT Data;
    Data.dwData = DwData;
    Data.cbData = static_cast<uint32_t>(Path.size() * 2 - DropBytes);
    Data.lpData = const_cast<char16_t *>(reinterpret_cast<const char16_t *>(Path.utf16()));
    return SendMessage(Wnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&Data));
}

class ActionsScreenCastTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Host.Clock.start();
        Window.Clock = Host.Clock;
        Link = std::make_unique<TActionsScreenCast>(nullptr, &Window, Host);
        Window.Link = Link.get();
        File = Dir.file("rec1.mp4");
        testsupport::WriteFileBytes(File, "x");
    }
    testsupport::TempDir Dir;
    TStubCastHost Host;
    TMainWindowStub Window;
    std::unique_ptr<TActionsScreenCast> Link;
    QString File;
};

TEST_F(ActionsScreenCastTest, MessagesThatAreNotAnExistingRecordingAddNothing)
{
    // Answered with 1 even before the link exists.
    Window.Link = nullptr;
    EXPECT_EQ(SendPath(&Window, 0, File), 1);
    Window.Link = Link.get();
    EXPECT_EQ(SendPath(&Window, 1, File), 1);
    EXPECT_EQ(Host.Restored, 0);
    SendPath(&Window, 0, Dir.path());
    SendPath(&Window, 0, Dir.file("missing.mp4"));
    // An odd byte count takes the whole characters: here one short of the name.
    SendPath(&Window, 0, File, 1);
    const QString Long = Dir.path() + "/" + QString(5000, QChar('a'));
    SendPath(&Window, 0, Long);
    // A missing file still brings the editor back, but nothing is queued.
    EXPECT_EQ(Host.Restored, 4);
    EXPECT_TRUE(Link->FilesAddList.isEmpty());
    EXPECT_FALSE(Link->TimerAddFiles->Enabled());
    testsupport::WaitUntil([] { return false; }, 200);
    EXPECT_TRUE(Host.Batches.empty());
}

TEST_F(ActionsScreenCastTest, PathsCloseTogetherAreAddedAsOneBatch)
{
    const QString File2 = Dir.file("rec2.mp4"), File3 = Dir.file("rec3.mp4");
    testsupport::WriteFileBytes(File2, "x");
    testsupport::WriteFileBytes(File3, "x");
    Host.StartShown = true;
    // 50 ms apart with no event served between them: the batch's timer cannot run out in a gap
    // however slow the machine, and it counts from the last path.
    for (const QString &P : {File, File2, File3}) {
        SendPath(&Window, 0, P);
        QThread::msleep(50);
    }
    ASSERT_EQ(Window.ArrivedAt.size(), 3u);
    const qint64 Third = Window.ArrivedAt[2];
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !Host.Batches.empty(); }, 2000));
    EXPECT_GE(Host.AddedAt - Third, 95);
    ASSERT_EQ(Host.Batches.size(), 1u);
    EXPECT_EQ(Host.Batches[0], (QStringList{File, File2, File3}));
    EXPECT_EQ(Host.Recent, (QStringList{File, File2, File3}));
    // From the start screen: it closes, the window is held while adding and freed after.
    EXPECT_FALSE(Host.StartShown);
    EXPECT_EQ(Host.BusyCalls, (std::vector<bool>{true, false}));
    EXPECT_TRUE(Link->FilesAddList.isEmpty());
}

TEST_F(ActionsScreenCastTest, WithoutARecorderTheUserIsTold)
{
    Link->Program.clear();
    if (!TActionsScreenCast::FindRecorder(QString()).isEmpty())
        GTEST_SKIP() << "a recorder is installed on this machine";
    EXPECT_FALSE(Link->StartScreenRecorder());
    ASSERT_EQ(Host.Messages.size(), 1);
    EXPECT_FALSE(Host.Messages[0].isEmpty());
}

TEST_F(ActionsScreenCastTest, OnlyTheStartedRecorderReachesTheEditor)
{
    const QString File2 = Dir.file("rec2.mp4");
    testsupport::WriteFileBytes(File2, "x");
    // The recorder: this test program again, running only the sender below.
    Link->Program = QCoreApplication::applicationFilePath();
    qputenv("GTEST_FILTER", "ScreenCastSender.*");
    // Sent in one write: the two accepted paths fall within one batch however slowly either
    // process runs.
    const QStringList Plan{"1|" + File2, "0|" + Dir.path(), "0|" + File, "0|" + File2};
    qputenv("QV_SCREENCAST_SEND", Plan.join('\n').toUtf8());
    const bool Started = Link->StartScreenRecorder();
    qunsetenv("GTEST_FILTER");
    qunsetenv("QV_SCREENCAST_SEND");
    ASSERT_TRUE(Started);
    // Another process of this user knows the socket's name: it is turned away.
    QLocalSocket Intruder;
    Intruder.connectToServer(Link->ServerName());
    if (Intruder.waitForConnected(2000)) {
        Intruder.write(TActionsScreenCast::Frame(
            0, QByteArray(reinterpret_cast<const char *>(File.utf16()), File.size() * 2)));
        Intruder.flush();
    }
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !Host.Batches.empty(); }, 20000));
    testsupport::WaitUntil([] { return false; }, 300);
    ASSERT_EQ(Host.Batches.size(), 1u);
    // dwData 1 and the folder are ignored; the intruder's copy of File never arrived.
    EXPECT_EQ(Host.Batches[0], (QStringList{File, File2}));
    EXPECT_EQ(Window.ArrivedAt.size(), 4u);
}

// Runs only inside the recorder started above.
TEST(ScreenCastSender, Send)
{
    const QString Plan = qEnvironmentVariable("QV_SCREENCAST_SEND");
    const QStringList Args = QCoreApplication::arguments();
    if (Plan.isEmpty() || Args.size() < 2)
        GTEST_SKIP() << "only as the test recorder";
    QLocalSocket Socket;
    Socket.connectToServer(Args[1]);
    ASSERT_TRUE(Socket.waitForConnected(5000));
    QByteArray Frames;
    for (const QString &Line : Plan.split('\n')) {
        const QString Path = Line.section('|', 1);
        const QByteArray Bytes(reinterpret_cast<const char *>(Path.utf16()), Path.size() * 2);
        Frames += TActionsScreenCast::Frame(Line.section('|', 0, 0).toULongLong(), Bytes);
    }
    Socket.write(Frames);
    Socket.waitForBytesWritten(5000);
    if (Socket.state() == QLocalSocket::ConnectedState)
        Socket.waitForDisconnected(3000);
}

} // namespace
