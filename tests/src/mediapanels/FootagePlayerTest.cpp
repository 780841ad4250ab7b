// The footage preview player over real clips: a clip handed to the loader plays and its pictures
// reach the title preview; the clip on show is not opened again; its end leaves it paused at the
// start with the play button; other files open paused at their display size, broken ones disable
// the title controls; the first 50 ms are not copied unless asked.
#include "src/mediapanels/FootagePlayer.h"

#include "platform/ffmedia/FFPlayer.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Thread.h"
#include "platform/vcl/Timer.h"
#include "src/mediapanels/MediaPanelHost.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mediapanels/MediaPagesStub.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace mediapages;

namespace
{

void PumpFootage(int Ms, const std::function<bool()> &Done = {})
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < Ms) {
        QCoreApplication::processEvents();
        CheckSynchronize(10);
        if (Done && Done())
            return;
    }
}

struct TClips {
    QString Red, Anamorphic, Broken;
};

// Made once per run with the ffmpeg program; null when it could not make them.
const TClips *Clips()
{
    static testsupport::TempDir *Dir = new testsupport::TempDir; // kept for the run
    static TClips C;
    static const bool Made = [] {
        const QString D = Dir->path();
        C.Red = D + "/sea.plvcvdt";
        C.Anamorphic = D + "/hdv.mp4";
        C.Broken = D + "/broken.mp4";
        const QStringList H264{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-f", "mp4"};
        testsupport::WriteFileBytes(C.Broken, "not a video\n");
        return testsupport::RunFfmpeg(
                   QStringList{"-f", "lavfi", "-i", "color=c=red:s=160x90:r=25:d=0.6"} + H264, C.Red) &&
               testsupport::RunFfmpeg(QStringList{"-f", "lavfi", "-i", "color=c=blue:s=1440x1080:r=25:d=0.2",
                                                  "-vf", "setsar=4/3"} +
                                          H264,
                                      C.Anamorphic);
    }();
    return Made ? &C : nullptr;
}

class FootagePlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Media = Clips();
        if (!Media)
            GTEST_SKIP() << "ffmpeg could not make the clips";
        Host.TitlePreview = &Preview;
        Frame = std::make_unique<TFramePlayerFootage>(nullptr, Host);
    }
    void TearDown() override { Frame.reset(); }

    const TClips *Media = nullptr;
    TBitmap32 Preview;
    mediatest::TMediaPagesStub Host;
    std::unique_ptr<TFramePlayerFootage> Frame;
};

TEST_F(FootagePlayerTest, AClipFromTheLoaderPlaysIntoTheTitlePreviewOnceAndWaitsAtItsStart)
{
    Frame->ThreadPlayFootage(Media->Red);
    PumpFootage(5000, [&] { return Host.Copies > 0; });
    EXPECT_EQ(Frame->FileName(), Media->Red);
    EXPECT_EQ(Frame->Loader().OpenCount(), 1);
    EXPECT_TRUE(Frame->Loader().LoadFileName().isEmpty());
    EXPECT_EQ(Frame->FrameDuration(), 40000);
    ASSERT_GT(Host.Copies, 0);
    ASSERT_EQ(Preview.Width(), 160);
    const QColor Centre = Preview.Image().pixelColor(80, 45);
    EXPECT_GT(Centre.red(), 200);
    EXPECT_LT(Centre.green(), 60);
    // Footage clips are never shown through the title player's controls.
    EXPECT_EQ(Host.TitleControlUpdates, 0);

    // Asking again for the clip on show opens nothing.
    Frame->ThreadPlayFootage(Media->Red);
    PumpFootage(300);
    EXPECT_EQ(Frame->Loader().OpenCount(), 1);

    // The end: play button, paused at the start.
    PumpFootage(5000, [&] { return Host.PlayButton; });
    EXPECT_TRUE(Host.PlayButton);
    PumpFootage(500, [&] { return Frame->Player().CurrentPTS() < 100'000; });
    EXPECT_FALSE(Frame->IsPlayng());
    EXPECT_LT(Frame->Player().CurrentPTS(), 100'000);
}

TEST_F(FootagePlayerTest, PlayerStopPausesWithoutThePlayButtonAndStopsTheCopies)
{
    ASSERT_TRUE(Frame->PlayerFootageOpenFile(Media->Red));
    PumpFootage(5000, [&] { return Host.Copies > 0; });
    Frame->PlayerStop();
    EXPECT_TRUE(Frame->Closed());
    EXPECT_EQ(Frame->Player().Tag, 1);
    const int32_t Copies = Host.Copies;
    PumpFootage(400);
    EXPECT_FALSE(Host.PlayButton);
    EXPECT_EQ(Host.Copies, Copies);
    // The clip on show counts as not playing once stopped, so the loader opens it again.
    EXPECT_FALSE(Frame->IsCurrentFootage(Media->Red));
    Frame->PlayerResume();
    EXPECT_FALSE(Frame->Closed());
    EXPECT_TRUE(Frame->TimerPreview->Enabled());
}

TEST_F(FootagePlayerTest, OtherFilesOpenPausedAtTheirDisplaySizeAndBrokenOnesDisableTheControls)
{
    ASSERT_TRUE(Frame->PlayerFootageOpenFile(Media->Anamorphic));
    EXPECT_FALSE(Frame->IsPlayng());
    EXPECT_EQ(Frame->Size().X, 1920);
    EXPECT_EQ(Frame->Size().Y, 1080);
    EXPECT_TRUE(Host.TitleControls.Enabled);
    EXPECT_NEAR(Host.TitleControls.BarMax, 200, 60);
    EXPECT_FALSE(Host.TitleControls.BackEnabled);
    EXPECT_TRUE(Host.TitleControls.NextEnabled);

    // Paused at 0: the first 50 ms are copied only when the timer's tag asks for it.
    PumpFootage(300);
    Frame->SetUpdatePosition(true);
    Frame->TimerPreviewTimer(Frame->TimerPreview);
    EXPECT_EQ(Host.Copies, 0);
    Frame->TimerPreview->SetTag(1);
    Frame->TimerPreviewTimer(Frame->TimerPreview);
    EXPECT_EQ(Host.Copies, 1);
    EXPECT_EQ(Frame->TimerPreview->Tag(), 0);
    EXPECT_EQ(Preview.Width(), 1920);
    EXPECT_EQ(Preview.Height(), 1080);

    const struct {
        QString File;
    } Failing[] = {{Media->Broken}, {Media->Broken + ".missing"}, {QString()}};
    for (const auto &F : Failing) {
        EXPECT_FALSE(Frame->PlayerFootageOpenFile(F.File)) << F.File.toStdString();
    }
    EXPECT_FALSE(Host.TitleControls.Enabled);
    EXPECT_EQ(Host.TitleControls.BarMax, 0);
    EXPECT_EQ(Frame->Size().X, 0);
}

} // namespace
