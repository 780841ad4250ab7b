// The media bin's thumbnail maker: real thumbnails and durations for photos, sounds (with and
// without cover) and videos (turned, anamorphic), three tries for a broken file, a result dropped
// when the list was refilled meanwhile, and a thread that always ends.
#include "src/mediapanels/BinPreviewThreads.h"

#include "platform/gr32/Bitmap32.h"
#include "tests/common/MainThreadWait.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mediapanels/BinTestMedia.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <thread>

using namespace mediabin;
using bintest::Media;
using bintest::TBinMedia;

namespace
{

class TTestHost : public TBinThumbHost
{
public:
    TBinList &ThumbList() override { return List; }
    int32_t FirstVisibleItem() const override { return Visible; }
    QSize ThumbSize() const override { return {140, 104}; }
    QImage PhotoPlaceholder() const override { return Placeholder; }
    void ThumbnailChanged(int32_t Index) override
    {
        Tags[List.Item(Index).Path].push_back(List.Item(Index).Tag);
    }
    bool Settled() const
    {
        for (const TBinItem &Item : List.Items())
            if (BinState(Item.Tag) != bsMade && BinState(Item.Tag) != bsGivenUp)
                return false;
        return true;
    }

    TBinList List;
    int32_t Visible = 0;
    QImage Placeholder = QImage(140, 104, QImage::Format_RGB32);
    std::map<QString, std::vector<int32_t>> Tags;
};

class BinPreviewThreadsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        M = Media();
        if (!M)
            GTEST_SKIP() << "ffmpeg could not make the media files";
    }
    const TBinMedia *M = nullptr;
};

TEST_F(BinPreviewThreadsTest, ThumbnailsAndDurationsOfEveryKind)
{
    TTestHost Host;
    Host.List.AppendNew({M->Jpeg, M->Mp3, M->Mp3Cover, M->Turned, M->Anamorphic, M->Folder + "/gone.jpg"});
    {
        TThreadPreview Thread(Host);
        Thread.ResumeLoad();
        ASSERT_TRUE(testsupport::WaitUntil([&] { return Host.Settled(); }));
    }
    const TBinList &L = Host.List;
    auto Item = [&](const QString &Path) -> const TBinItem & { return L.Item(L.IndexOf(Path)); };

    EXPECT_EQ(Item(M->Jpeg).Tag, 10);
    EXPECT_NEAR(Item(M->Jpeg).Picture.width(), 139, 1);
    EXPECT_EQ(Item(M->Jpeg).Picture.height(), 104);
    // A photo that cannot be read shows the bin's placeholder and counts as made.
    EXPECT_EQ(Item(M->Folder + "/gone.jpg").Tag, 10);
    EXPECT_EQ(Item(M->Folder + "/gone.jpg").Picture.size(), Host.Placeholder.size());

    EXPECT_EQ(Item(M->Mp3).Tag, 11);
    EXPECT_TRUE(Item(M->Mp3).Picture.isNull());
    EXPECT_NEAR(Item(M->Mp3).Duration, 1000, 80);
    EXPECT_EQ(Item(M->Mp3Cover).Tag, 11);
    EXPECT_NEAR(Item(M->Mp3Cover).Picture.width(), 139, 1);
    EXPECT_EQ(Item(M->Mp3Cover).Picture.height(), 104);
    EXPECT_NEAR(Item(M->Mp3Cover).Duration, 1000, 80);

    // The turned clip's middle frame stands upright; the 16:15 clip shows at 4:3.
    EXPECT_EQ(Item(M->Turned).Tag, 12);
    EXPECT_NEAR(Item(M->Turned).Duration, 2000, 50);
    const QSize Turned = Item(M->Turned).Picture.size();
    EXPECT_EQ(Turned.height(), 104);
    EXPECT_NEAR(Turned.width(), 58, 1);
    EXPECT_EQ(Item(M->Anamorphic).Tag, 12);
    EXPECT_NEAR(Item(M->Anamorphic).Picture.width(), 139, 1);
}

TEST_F(BinPreviewThreadsTest, TheMiddleFrameIsTurnedAndShownAtItsDisplayAspect)
{
    TBinThumbnailMaker Maker;
    TBitmap32 Bmp;
    int64_t Duration = 0;
    ASSERT_TRUE(Maker.DecodeFrameAt(M->Turned, 1'000'000, Bmp, Duration));
    EXPECT_EQ(Bmp.Width(), 180);
    EXPECT_EQ(Bmp.Height(), 320);
    EXPECT_NEAR(Duration, 2'000'000, 50'000);
    // The frame at 1 s differs from the first one (testsrc moves).
    TBitmap32 First;
    ASSERT_TRUE(Maker.DecodeFrameAt(M->Turned, 0, First, Duration));
    EXPECT_NE(Bmp.Image(), First.Image());
    ASSERT_TRUE(Maker.DecodeFrameAt(M->Anamorphic, 0, Bmp, Duration));
    EXPECT_EQ(Bmp.Width(), 720);
    EXPECT_EQ(Bmp.Height(), 540);
    EXPECT_EQ(Maker.GetVideoDuration(M->TextAsVideo), -1);
    EXPECT_FALSE(Maker.DecodeFrameAt(M->Truncated, 0, Bmp, Duration));
}

TEST_F(BinPreviewThreadsTest, ABrokenFileIsTriedThreeTimesAndKeepsItsPlaceholder)
{
    TTestHost Host;
    Host.List.AppendNew({M->Truncated, M->TextAsVideo, M->Mp3});
    {
        TThreadPreview Thread(Host);
        Thread.ResumeLoad();
        ASSERT_TRUE(testsupport::WaitUntil([&] { return Host.Settled(); }));
    }
    for (const QString &Path : {M->Truncated, M->TextAsVideo}) {
        EXPECT_EQ(Host.Tags[Path], (std::vector<int32_t>{22, 32, 42})) << Path.toStdString();
        EXPECT_TRUE(Host.List.Item(Host.List.IndexOf(Path)).Picture.isNull());
    }
    // The good file was not held up behind the retries.
    EXPECT_EQ(Host.Tags[M->Mp3], (std::vector<int32_t>{11}));
}

TEST_F(BinPreviewThreadsTest, ARefillDuringAJobDropsItsResult)
{
    testsupport::TempDir Dir;
    // A pipe named like a photo holds the job until the list has been refilled.
    const QString Pipe = Dir.file("held.jpg");
    ASSERT_EQ(::mkfifo(QFile::encodeName(Pipe).constData(), 0600), 0);
    TTestHost Host;
    Host.List.AppendNew({Pipe});
    TThreadPreview Thread(Host);
    Thread.ResumeLoad();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Thread.FirstIndex() == 0; }));
    Thread.PauseLoad();
    Host.List.Clear();
    Host.List.AppendNew({M->Jpeg});
    const QByteArray Bytes = testsupport::ReadFileBytes(M->Jpeg);
    const int Fd = ::open(QFile::encodeName(Pipe).constData(), O_WRONLY);
    ASSERT_GE(Fd, 0);
    EXPECT_EQ(::write(Fd, Bytes.constData(), size_t(Bytes.size())), Bytes.size());
    ::close(Fd);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Thread.FirstIndex() == -1; }));
    // The held result never reached the new item; the new one is made once resumed.
    EXPECT_EQ(Host.List.Item(0).Tag, 0);
    EXPECT_TRUE(Host.Tags.empty());
    Thread.ResumeLoad();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Host.Settled(); }));
    EXPECT_EQ(Host.Tags[M->Jpeg], (std::vector<int32_t>{10}));
}

TEST_F(BinPreviewThreadsTest, ThreadsEndWhetherPausedIdleOrWorking)
{
    const int Before = testsupport::ThreadCount();
    for (int Round = 0; Round < 3; ++Round) {
        TTestHost Host;
        Host.List.AppendNew({M->Turned, M->Anamorphic});
        TThreadPreview Thread(Host);
        if (Round > 0)
            Thread.ResumeLoad();
        if (Round == 2)
            testsupport::WaitUntil([&] { return Host.Settled(); });
        // Idle with nothing to do: it sleeps until the list changes, and Stop wakes it.
    }
    EXPECT_TRUE(testsupport::WaitUntil([&] { return testsupport::ThreadCount() <= Before; }, 5000));
}

} // namespace
