// A clip's still machinery: the transition mask picture and the frames of an animated GIF.
#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Graphics.h"
#include "src/foundation/ProgramConsts.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/render/FrmMain.h"
#include "src/render/HeadlessRenderHost.h"
#include "src/render/Video.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>
#include <vector>

using testsupport::TempDir;

namespace
{

// A GIF of 1 x 1 pixel frames with the given delays (hundredths of a second).
QByteArray GifWithDelays(const std::vector<int> &Delays)
{
    QByteArray gif("GIF89a");
    gif.append("\x01\x00\x01\x00\x80\x00\x00", 7);                 // 1 x 1, a global table of two colours
    gif.append("\x00\x00\xFF\xFF\xFF\xFF", 6);                     // black, white
    gif.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19); // loop for ever
    for (int delay : Delays) {
        gif.append("\x21\xF9\x04\x00", 4);
        gif.append(char(delay & 0xFF));
        gif.append(char(delay >> 8));
        gif.append("\x00\x00", 2);
        gif.append("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
        gif.append("\x02\x02\x44\x01\x00", 5); // one pixel of colour 0
    }
    gif.append('\x3B');
    return gif;
}

class VideoClipTest : public ::testing::Test
{
protected:
    VideoClipTest() : Host(&Doc, &TimeLine), Form(nullptr, &Host)
    {
        Doc.StoryBoard = &TimeLine;
        Host.FProgramTemp = Dir.file(QStringLiteral("project.tmp"));
        SavedProgramFolder = ProgramFolder;
        ProgramFolder = Dir.path() + QStringLiteral("/");
    }
    ~VideoClipTest() override { ProgramFolder = SavedProgramFolder; }

    TempDir Dir;
    TTimeLineModel TimeLine;
    TProjectVideoEditor Doc;
    THeadlessRenderHost Host;
    TfrmMain Form;
    QString SavedProgramFolder;
};

TEST_F(VideoClipTest, MaskPictureIsTheBlueChannelAtTheOutputSizeWidenedToAMultipleOfFour)
{
    QDir().mkpath(Dir.file(QStringLiteral("Transitions/Mask")));
    QImage picture(64, 8, QImage::Format_RGB32);
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 8; ++y)
            picture.setPixel(x, y, qRgb(255, 0, x < 32 ? 40 : 200));
    ASSERT_TRUE(picture.save(Dir.file(QStringLiteral("Transitions/Mask/0.jpg")), "JPEG", 100));

    Form.FFrameWidth = 1366;
    Form.FFrameHeight = 10;
    TVideo video(&Form);
    video.Transition.Index = 181;
    video.LoadTransitionMask();
    ASSERT_EQ(video.FTransitionData.TransitionIndex, 181);
    const TBitmap &mask = *video.FTransitionData.TransitionMask;
    EXPECT_EQ(mask.Width(), 1368);
    EXPECT_EQ(mask.Height(), 10);
    // Grey: the blend reads the first byte of each pixel.
    EXPECT_NEAR(mask.ScanLine(5)[3 * 100], 40, 6);
    EXPECT_NEAR(mask.ScanLine(5)[3 * 1300], 200, 6);
    EXPECT_EQ(mask.ScanLine(5)[3 * 1300 + 2], mask.ScanLine(5)[3 * 1300]);

    // Style 241 asks for picture 60, which is not there: the mask is emptied.
    video.Transition.Index = 241;
    video.LoadTransitionMask();
    EXPECT_EQ(video.FTransitionData.TransitionIndex, -1);
    EXPECT_EQ(video.FTransitionData.TransitionMask->Width(), 0);
    video.FreeTransitionMask();
    EXPECT_FALSE(video.FTransitionData.TransitionMask);
}

TEST_F(VideoClipTest, GifFrameForATime)
{
    struct TRow {
        std::vector<int> Delays;
        TFrameRatMode Mode;
        int64_t FrameDuration; // microseconds
        int32_t LoopMs;
        std::vector<std::pair<int64_t, int32_t>> Times; // milliseconds -> frame
    };
    const TRow rows[] = {
        {{10, 10, 10}, frmConst, 100000, 300, {{0, 0}, {250, 2}, {350, 0}, {-5, 0}}},
        {{10, 20, 10}, frmVar, 100000, 400, {{50, 0}, {250, 1}, {350, 2}, {-5, 0}}},
    };
    for (const TRow &row : rows) {
        const QString file = Dir.file(QStringLiteral("anim%1.gif").arg(int(row.Mode)));
        testsupport::WriteFileBytes(file, GifWithDelays(row.Delays));
        TVideo video(&Form);
        video.FileName = file;
        video.FAnimatedGIF = true;
        video.FGifParams.DelayTime = 100; // the first frame's delay, as the picture reader gives it
        video.FGifParams.ImageCount = 3;
        video.LoadGif();
        ASSERT_EQ(video.FGifFrames.size(), 3u);
        EXPECT_EQ(video.FGifParams.FrameRatMode, row.Mode);
        EXPECT_EQ(video.FGifDurFrame, row.FrameDuration);
        EXPECT_EQ(video.FGifParams.Duration, row.LoopMs);
        ASSERT_TRUE(video.BmpOrigPhoto);
        EXPECT_EQ(video.BmpOrigPhoto->Pixel(0, 0) >> 24, 0xFFu);
        for (const auto &[ms, frame] : row.Times)
            EXPECT_EQ(video.GetGifFrameIndex(ms * 1000), frame) << ms;
    }

    // Not an animated GIF, or no delay known.
    TVideo still(&Form);
    EXPECT_EQ(still.GetGifFrameIndex(1000), -1);
    still.FAnimatedGIF = true;
    EXPECT_EQ(still.GetGifFrameIndex(1000), 0);
}

} // namespace
