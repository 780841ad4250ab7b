#include "src/effects/VideoOverlayEffect.h"
#include "common/TestSupport.h"
#include "platform/ffmedia/FFDecoder.h"
#include "platform/gr32/Bitmap32.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/ProgramConsts.h"
#include "src/project/storage/ProjectFile.h"

#include <QDir>
#include <QFile>

namespace
{
// Two seconds at 10 frames a second; frame N is grey at level N x 10.
QString MakeRampClip(const testsupport::TempDir &Dir)
{
    const QString path = Dir.file(QStringLiteral("ramp.mkv"));
    const bool ok = testsupport::RunFfmpeg(
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("nullsrc=s=32x32:r=10:d=2,format=gray,geq=lum='N*10'"), QStringLiteral("-c:v"),
         QStringLiteral("ffv1"), QStringLiteral("-pix_fmt"), QStringLiteral("gray")},
        path);
    return ok ? path : QString();
}

// The grey level the effect leaves on a black frame at a frame time.
int PaintedLevel(TVideoOverlayEffect &E, TVideoEffectsManager &M, int64_t PTS)
{
    M.FCurrentPTS = PTS;
    TBitmap32 frame(32, 32);
    frame.Clear(0xFF000000u);
    E.OnPaint32(frame);
    return int(GreenComponent(frame.Pixel(16, 16)));
}
} // namespace

TEST(VideoOverlayEffect, OverlayTimeMapping)
{
    struct Case {
        int64_t PTS;
        double Speed;
        int64_t Duration;
        bool Repeat;
        int64_t Want;
    };
    for (const Case &c :
         {Case{3000000, 2.0, 10000000, true, 6000000}, Case{3000000, 2.0, 4000000, true, 2000000},
          Case{3000000, 1.0, 4000000, false, 3000000}, Case{3000000, 2.0, 4000000, false, -1},
          Case{1000000, 0.5, 4000000, true, 500000}, Case{4000000, 1.0, 4000000, true, 0}})
        EXPECT_EQ(TVideoOverlayEffect::OverlayTime(c.PTS, c.Speed, c.Duration, c.Repeat), c.Want)
            << c.PTS << " x" << c.Speed;
}

TEST(VideoOverlayEffect, TranscodeOptionsAndClampedSettings)
{
    const QString tail = QStringLiteral(" -f rawrgb -c:v rawvideo -pix_fmt bgr24");
    EXPECT_EQ(TVideoOverlayEffect::TranscodeOutputOptions(29.97, 1.0, {64, 36}),
              QStringLiteral("-r 30000:1001 -vf \"scale=64:36\"") + tail);
    EXPECT_TRUE(TVideoOverlayEffect::TranscodeOutputOptions(25, 1.0, {64, 36}).startsWith("-r 25 "));
    EXPECT_TRUE(TVideoOverlayEffect::TranscodeOutputOptions(23.976, 1.0, {64, 36}).startsWith("-r 24 "));
    EXPECT_TRUE(TVideoOverlayEffect::TranscodeOutputOptions(0, 1.0, {64, 36}).startsWith("-r 30 "));
    EXPECT_EQ(TVideoOverlayEffect::TranscodeOutputOptions(25, 0.5, {64, 36}),
              QStringLiteral("-r 25 -vf \"setpts=2*PTS, scale=64:36\"") + tail);

    TVideoOverlayEffect e;
    EXPECT_EQ(e.EFType(), eftVideoOverlayEffect);
    EXPECT_TRUE(e.isDinamic_);
    e.SetSpeed(0.01);
    EXPECT_DOUBLE_EQ(e.Speed(), 0.1);
    e.SetRenderOperaton(99);
    EXPECT_EQ(e.RenderOperaton(), 42);
    e.SetVideoFile(QStringLiteral("/no/such/clip.plvcvdt"));
    EXPECT_TRUE(e.VideoFile().isEmpty());
    // Nothing to transcode without a clip and an output size.
    e.SetTimeLength(5000000);
    EXPECT_EQ(e.TimeLength(), 0);
}

TEST(VideoOverlayEffect, DecodeByTimeFollowsTheFrameTime)
{
    testsupport::TempDir dir;
    const QString clip = MakeRampClip(dir);
    if (clip.isEmpty())
        GTEST_SKIP() << "ffmpeg could not make the overlay clip";
    TVideoEffectsManager manager;
    TVideoOverlayEffect e(false);
    e.FVideoEffectsManager = &manager;
    e.SetVideoFile(clip);
    ASSERT_EQ(e.VideoFile(), clip);
    EXPECT_EQ(e.FEffFrameDuration, 100000);
    // Without a player the still picture is the first frame.
    ASSERT_FALSE(e.FBitmap->Empty());
    e.FrameSize = {32, 32};
    e.SetUseDecoder(true);
    ASSERT_TRUE(e.UseDecoder());
    e.SetSpeed(2.0);

    // Frame time 0.5 s at speed 2 shows the overlay at 1 s: frame 10.
    EXPECT_NEAR(PaintedLevel(e, manager, 500000), 100, 6);
    EXPECT_NEAR(PaintedLevel(e, manager, 700000), 140, 6);
    // 1.5 s x 2 = 3 s, looped over the 2 s clip: frame 10 again.
    EXPECT_NEAR(PaintedLevel(e, manager, 1500000), 100, 6);

    // Without looping nothing is blended after the clip's end.
    e.FRepeatEffect = false;
    EXPECT_EQ(PaintedLevel(e, manager, 1500000), 0);
}

TEST(VideoOverlayEffect, StoredClipIsLookedUpInTheOverlayFolder)
{
    testsupport::TempDir dir;
    const QString clip = MakeRampClip(dir);
    if (clip.isEmpty())
        GTEST_SKIP() << "ffmpeg could not make the overlay clip";
    const QString saved = AppDataFolder;
    AppDataFolder = dir.path() + QStringLiteral("/");
    QDir().mkpath(AppDataFolder + QStringLiteral("VEff"));
    ASSERT_TRUE(QFile::copy(clip, AppDataFolder + QStringLiteral("VEff/snow.plvcvdt")));

    TProjectFile xml;
    TElementDocXML *root = xml.AddElementXML("Root", nullptr);
    TVideoOverlayEffect a;
    a.SetSpeed(1.5);
    a.SetRenderOperaton(5);
    a.FRepeatEffect = false;
    // A path written on another machine keeps only its file name.
    a.FVideoFile = QStringLiteral("D:\\Other\\VEff\\snow.plvcvdt");
    a.SaveToXML(xml, root);
    TVideoOverlayEffect b;
    b.LoadFromXML(xml, root);
    EXPECT_TRUE(b.Enabled == a.Enabled);
    EXPECT_DOUBLE_EQ(b.Speed(), 1.5);
    EXPECT_EQ(b.RenderOperaton(), 5);
    EXPECT_FALSE(b.FRepeatEffect);
    EXPECT_EQ(b.VideoFile(), AppDataFolder + QStringLiteral("VEff/snow.plvcvdt"));
    AppDataFolder = saved;
}

// The preview decoder switches to the effect rectangle's size instead of stretching each frame
// to it; the overlay keeps following the frame time across the switch.
TEST(VideoOverlayEffect, PreviewDecodesAtTheEffectRectangleSize)
{
    testsupport::TempDir dir;
    const QString clip = MakeRampClip(dir);
    if (clip.isEmpty())
        GTEST_SKIP() << "ffmpeg could not make the overlay clip";
    TVideoEffectsManager manager;
    TVideoOverlayEffect e(true);
    ASSERT_TRUE(e.FDecoderPlay);
    e.FVideoEffectsManager = &manager;
    e.SetVideoFile(clip);
    ASSERT_EQ(e.VideoFile(), clip);
    e.FEffectRect = Rect(0, 0, 16, 8);

    EXPECT_NEAR(PaintedLevel(e, manager, 350000), 30, 6);
    EXPECT_EQ(e.FDecoderPlay->VideoFilters(), QStringLiteral("scale=16:8"));
    EXPECT_NEAR(PaintedLevel(e, manager, 450000), 40, 6);
    EXPECT_NEAR(PaintedLevel(e, manager, 550000), 50, 6);
    TBitmap32 decoded;
    ASSERT_TRUE(e.FDecoderPlay->CopyToBitmap(decoded));
    EXPECT_EQ(decoded.Width(), 16);
    EXPECT_EQ(decoded.Height(), 8);
    // Once at that size the filter stays as it is.
    EXPECT_EQ(e.FDecoderPlay->VideoFilters(), QStringLiteral("scale=16:8"));
}
