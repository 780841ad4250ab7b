// The bin's video preview over a real inline player: a selected video opens and plays, the bar
// drag pauses and resumes, steps stop at both ends, mute, the end of the clip, the frame save
// and full screen through the main window.
#include "platform/ffmedia/FFPlayer.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/StringTable.h"
#include "src/mediapanels/ProjectFilesFrame.h"
#include "tests/common/MainThreadWait.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mediapanels/BinStubHost.h"
#include "tests/src/mediapanels/BinTestMedia.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

#include <memory>

using namespace mediabin;

namespace
{

class ProjectFilesVideoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Media = bintest::Media();
        if (!Media)
            GTEST_SKIP() << "ffmpeg could not make the media files";
        Saved = LoadBinSortSettings();
        SaveBinSortSettings({tsfName, sdAsc});
        Host.RealPlayer = true;
        Clip = Media->Folder + "/plain.mp4";
    }
    void TearDown() override
    {
        if (Media)
            SaveBinSortSettings(Saved);
        Frame.reset();
    }
    // The clip selected and opened by the bin's loader.
    void OpenClip()
    {
        Host.Files = {Clip, Media->Jpeg};
        Frame = std::make_unique<TFrameProjectFiles>(nullptr, Host);
        Frame->SetBounds(0, 0, 500, 420);
        const int32_t I = Frame->ImageEnFilesFileExists(Clip);
        ASSERT_GE(I, 0);
        Frame->ImageEnFiles->SelectImages({I});
        Frame->ImageEnFiles->SetSelectedImage(I);
        Frame->ImageEnFilesImageSelect(Frame->ImageEnFiles, I);
        ASSERT_TRUE(
            testsupport::WaitUntil([&] { return Host.Player && Host.Player->FileName() == Clip; }, 5000));
        testsupport::WaitUntil([&] { return !Frame->TimerLoadVideo->Enabled(); }, 2000);
        ASSERT_NEAR(Host.Video.BarMax, 2000, 100);
        ASSERT_TRUE(Host.Video.BottomVisible);
    }
    TBinFFVideoPlayer &Player() { return static_cast<TBinFFVideoPlayer &>(*Host.Player); }
    bool Playing() { return !Host.Player->Paused(); }
    const bintest::TBinMedia *Media = nullptr;
    bintest::TStubHost Host;
    std::unique_ptr<TFrameProjectFiles> Frame;
    TBinSortSettings Saved;
    QString Clip;
};

TEST_F(ProjectFilesVideoTest, AStopWithNothingToStopShowsTheProjectPlayer)
{
    Host.Files = {};
    Frame = std::make_unique<TFrameProjectFiles>(nullptr, Host);
    Host.StillShown = true;
    Frame->StopVideo();
    EXPECT_EQ(Host.PlayerShown, 1);
    EXPECT_EQ(Host.PlayersMade, 0);
    EXPECT_TRUE(Host.Controls.empty());
}

TEST_F(ProjectFilesVideoTest, PlayPauseAndTheEndOfTheClip)
{
    OpenClip();
    EXPECT_EQ(Host.PlayersMade, 1);
    EXPECT_FALSE(Playing()) << "selecting opens without playing";
    Frame->PlayVideo();
    EXPECT_TRUE(Playing());
    EXPECT_TRUE(Host.Video.PlayDown);
    EXPECT_FALSE(Host.Video.PlayFootageVisible);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Host.Video.BarPosition >= 300; }, 5000))
        << "the position events move the bar";
    Frame->ButtonVideoPlayClick(nullptr);
    EXPECT_FALSE(Playing());
    EXPECT_FALSE(Host.Video.PlayDown);
    EXPECT_TRUE(Host.Video.PlayFootageVisible);

    // At the end the bar goes back to 0 and a moment later the player follows.
    Frame->PlayerStateEvent(psEnd);
    EXPECT_EQ(Host.Video.BarPosition, 0);
    EXPECT_EQ(Host.Video.TimeText, QStringLiteral("00:00:00.000"));
    EXPECT_TRUE(Frame->SeekTime() == 0);
    EXPECT_TRUE(Host.Video.PlayFootageVisible);

    // Play within one and a half frames of the end starts from the beginning.
    Frame->ProgressBarVideoChangePosBegin(Host.Video.BarMax);
    Frame->ProgressBarVideoChangePosEnd(Host.Video.BarMax);
    EXPECT_FALSE(Playing());
    Frame->ButtonVideoPlayClick(nullptr);
    EXPECT_TRUE(Playing());
    EXPECT_LT(Player().CurrentTime(), 500'000);
    Frame->ButtonVideoPlayClick(nullptr);

    // A photo's selection stops the video; a missing file at a start request stops it too.
    Frame->StartPlayVideoFile(Media->Folder + "/gone.mp4");
    EXPECT_FALSE(Playing());
    EXPECT_EQ(Host.Player->State(), psStop);
}

TEST_F(ProjectFilesVideoTest, ABarDragWhilePlayingPausesSeeksAndResumes)
{
    OpenClip();
    Frame->PlayVideo();
    ASSERT_TRUE(Playing());
    Frame->ProgressBarVideoChangePosBegin(400);
    EXPECT_FALSE(Playing());
    EXPECT_EQ(Host.Video.TimeText, QStringLiteral("00:00:00.400"));
    for (int64_t Ms = 450; Ms <= 900; Ms += 50) {
        Frame->ProgressBarVideoChangePosMoving(Ms);
        testsupport::WaitUntil([] { return false; }, 20);
    }
    // It plays on from the release: however long this thread is held meanwhile, it is no further
    // on than that time past the release.
    QElapsedTimer sinceRelease;
    sinceRelease.start();
    Frame->ProgressBarVideoChangePosEnd(1000);
    EXPECT_TRUE(Playing()) << "playback goes on after the release";
    EXPECT_TRUE(Host.Video.PlayDown);
    const int64_t releasedAt = Player().CurrentTime() / 1000;
    EXPECT_GE(releasedAt, 1000 - 120);
    EXPECT_LE(releasedAt, 1000 + 120 + sinceRelease.elapsed());
    EXPECT_FALSE(Frame->TimerSoundProgress->Enabled());

    // While paused the drag leaves it paused.
    Frame->ButtonVideoPlayClick(nullptr);
    Frame->ProgressBarVideoChangePosBegin(200);
    Frame->ProgressBarVideoChangePosEnd(600);
    EXPECT_FALSE(Playing());
    EXPECT_TRUE(Host.Video.PlayFootageVisible);
    EXPECT_NEAR(Player().CurrentTime() / 1000, 600, 60);
}

TEST_F(ProjectFilesVideoTest, StepsStopAtBothEndsAndMuteFollowsTheButton)
{
    OpenClip();
    // At 0 a step back does nothing.
    Frame->ButtonBackVideoStepClick(nullptr);
    EXPECT_EQ(Host.Video.BarPosition, 0);
    // The first step shows the first picture, the next one moves on.
    Frame->ButtonNextVideoStepClick(nullptr);
    // The next step waits for this one's picture: two steps at once are one.
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] {
            TBitmap32 Shown;
            int64_t PTS = -1;
            return Player().Player().CopyCurrentFrame(Shown, PTS);
        },
        10000));
    Frame->ButtonNextVideoStepClick(nullptr);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Host.Video.BarPosition >= 40; }, 3000))
        << "the position event moves the bar";
    Frame->TimerVideoProgressTimer(nullptr);
    EXPECT_TRUE(Host.Video.BackEnabled);

    Frame->ProgressBarVideoChangePosBegin(1000);
    Frame->ProgressBarVideoChangePosEnd(1000);
    Frame->ButtonBackVideoStepClick(nullptr);
    EXPECT_NEAR(Player().CurrentTime(), 960'000, 20'000);
    EXPECT_NEAR(Host.Video.BarPosition, 960, 20);

    // At the end of the bar a step forward does nothing.
    EXPECT_FALSE(Player().Player().FrameStepMode());
    const int64_t End = Host.Video.BarMax;
    Frame->ProgressBarVideoChangePosBegin(End);
    Frame->ButtonNextVideoStepClick(nullptr);
    EXPECT_FALSE(Player().Player().FrameStepMode());
    EXPECT_EQ(Host.Video.BarPosition, End);
    Frame->ProgressBarVideoChangePosEnd(1000);

    Frame->ButtonMuteTitleClick(nullptr);
    EXPECT_TRUE(Host.Video.Muted);
    EXPECT_TRUE(Player().Muted());
    Frame->PlayVideo();
    EXPECT_TRUE(Player().Muted()) << "play keeps the mute of the button";
    Frame->ButtonMuteTitleClick(nullptr);
    EXPECT_FALSE(Host.Video.Muted);
    EXPECT_FALSE(Player().Muted());
}

TEST_F(ProjectFilesVideoTest, AFrameIsSavedUnderTheClipsNameAndTime)
{
    OpenClip();
    testsupport::TempDir Dir;
    Host.Frame = QImage(320, 180, QImage::Format_RGB32);
    Host.Frame.fill(0xFF204080);
    Frame->ProgressBarVideoChangePosBegin(1250);
    Frame->ProgressBarVideoChangePosEnd(1250);
    for (const char *Ext : {"png", "bmp", "jpg"}) {
        Host.SaveAs = Dir.path() + "/frame." + Ext;
        Frame->ButtonTitleFrameSaveClick(nullptr);
        EXPECT_EQ(Host.Offered, CAPTION_FRAME + " plain (00-00-01.250)");
        ASSERT_FALSE(Host.Saved.isEmpty());
        EXPECT_EQ(Host.Saved.back(), Host.SaveAs);
        const QImage Back(Host.SaveAs);
        EXPECT_EQ(Back.size(), QSize(320, 180)) << Ext;
    }
    EXPECT_TRUE(Host.Video.FrameSaveEnabled);

    // Cancelled while playing: it plays on.
    Frame->PlayVideo();
    ASSERT_TRUE(Playing());
    Host.SaveAs.clear();
    Frame->ButtonTitleFrameSaveClick(nullptr);
    EXPECT_TRUE(Playing());
    // An unwritable place: the message names what failed.
    Frame->ButtonVideoPlayClick(nullptr);
    Host.SaveAs = Dir.path() + "/no/such/folder/frame.png";
    Frame->ButtonTitleFrameSaveClick(nullptr);
    ASSERT_FALSE(Host.Messages.isEmpty());
    EXPECT_TRUE(Host.Messages.back().startsWith(MSG_ERR_SAVE_IMAGE));
    // No picture on show: nothing is offered.
    Host.Frame = QImage();
    Host.Offered.clear();
    Frame->ButtonTitleFrameSaveClick(nullptr);
    EXPECT_TRUE(Host.Offered.isEmpty());
}

TEST_F(ProjectFilesVideoTest, FullScreenGoesThroughTheMainWindowAndKeepsPlaying)
{
    OpenClip();
    Frame->PlayVideo();
    Frame->ButtonPlayFullScreenTitleClick(nullptr);
    EXPECT_TRUE(Host.FullScreen);
    EXPECT_TRUE(Playing());
    Frame->ButtonPlayFullScreenTitleClick(nullptr);
    EXPECT_FALSE(Host.FullScreen);
    EXPECT_EQ(Host.FullScreenChanges, 2);
    EXPECT_TRUE(Playing());
    // A disabled button does nothing.
    Frame->ButtonPlayFullScreenTitleEnabled = false;
    Frame->ButtonPlayFullScreenTitleClick(nullptr);
    EXPECT_EQ(Host.FullScreenChanges, 2);
}

TEST_F(ProjectFilesVideoTest, APhotosPreviewStopsTheVideoAndIsNeverEnlarged)
{
    OpenClip();
    const int32_t Photo = Frame->ImageEnFilesFileExists(Media->Jpeg);
    Frame->ShowPhotoPreview(Photo);
    EXPECT_EQ(Host.Still.size(), QSize(400, 300));
    EXPECT_EQ(Host.Player->State(), psStop);
    EXPECT_TRUE(Host.Messages.isEmpty());
}

} // namespace

namespace
{

TEST_F(ProjectFilesVideoTest, AClipTaggedAsTurnedPlaysUpright)
{
    Clip = Media->Turned;
    OpenClip();
    TBitmap32 Picture;
    int64_t PTS = 0;
    ASSERT_TRUE(
        testsupport::WaitUntil([&] { return Player().Player().CopyCurrentFrame(Picture, PTS); }, 3000));
    // The 320 x 180 pictures stand on their side.
    EXPECT_EQ(Picture.Width(), 180);
    EXPECT_EQ(Picture.Height(), 320);
    // The next clip, not turned, is shown as it is.
    ASSERT_TRUE(Player().OpenFile(Media->Anamorphic));
    EXPECT_TRUE(Player().Player().VideoFilters().isEmpty());
}

} // namespace
