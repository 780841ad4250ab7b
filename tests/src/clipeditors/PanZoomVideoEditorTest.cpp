// The video motion editor on a 2 s counter clip: its stills, its range relative to the cut, and
// rectangles that come back unchanged through a turned clip.
#include "src/clipeditors/panzoom/FormPanZoomVideoEditor.h"

#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "src/clipeditors/panzoom/PanZoomRubLayer.h"
#include "src/cutting/ClipPlayer.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/StringTable.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemServices.h"
#include "src/project/VideoItemServicesBinding.h"
#include "tests/common/MainThreadWait.h"
#include "tests/common/ProgramFolderScope.h"
#include "tests/common/TestSupport.h"
#include "tests/src/clipeditors/CurvesTestMedia.h"

#include <QDir>
#include <QImage>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace
{

// A clip cut to 400..1600 ms of its file, so Duration is 1600 - 400 = 1200 ms. The editor's bar
// works in microseconds from the cut begin and therefore runs to 1200000.
std::unique_ptr<TVideoItemFile> CounterClip(int32_t Angle)
{
    auto item = std::make_unique<TVideoItemFile>();
    item->TypeItem = 1;
    item->VideoFile = curvestest::Clip636();
    item->VideoSize = {636, 480};
    item->OrigSize = {636, 480};
    item->CutBegin = 400;
    item->CutEnd = 1600;
    item->Duration = 1200;
    if (Angle != 0)
        item->SetAngleRotate(Angle);
    return item;
}

} // namespace

TEST(PanZoomVideoEditor, TurnedClipsKeepTheirRectanglesAndRangeThroughTheEditor)
{
    testsupport::TempDir program;
    testsupport::ProgramFolderScope scope(program.path() + QStringLiteral("/"));
    for (int32_t angle : {0, 90, -90, 180}) {
        auto item = CounterClip(angle);
        // A reference into the clip: what ApplyToVideoItem writes shows up in p, so the original
        // values need the separate copy below.
        TPanZoomInfo &p = item->PanZoomInfo;
        p.Apply = true;
        p.PresetIndex = 1;
        p.RectBgn = {0.1f, 0.2f, 0.6f, 0.7f};
        p.RectEnd = {0.3f, 0.3f, 0.9f, 0.9f};
        // Counted on the file's own timeline, not from the cut. The bar begins at 600 - 400 = 200
        // ms and ends at 200 + 800 = 1000 ms, which gives the 200000 and 1000000 expected below.
        p.TimeBgn = 600;
        p.Duration = 800;
        const TPanZoomInfo before = p;
        TFormPanZoomVideoEditor f(nullptr);
        f.LoadFromVideoItem(item.get());
        // A still was decoded; the range counts from the cut begin.
        const TBitmap32 &still = f.Image32Start->Bitmap();
        ASSERT_FALSE(still.Empty()) << angle;
        EXPECT_EQ(f.ProgressBar->Max(), 1200000);
        EXPECT_EQ(f.ProgressBar->CutBegin(), 200000);
        EXPECT_EQ(f.ProgressBar->CutEnd(), 1000000);
        // Loading changed nothing on the clip.
        EXPECT_EQ(p.RectBgn, before.RectBgn);
        f.ApplyToVideoItem(item.get());
        // Two pixels on the clip's shorter side, about 0.004: the fractions pass through
        // rectangles in whole pixels on the still and can't come back exactly.
        const float tol = 2.0f / 480;
        EXPECT_NEAR(p.RectBgn.Left, before.RectBgn.Left, tol) << angle;
        EXPECT_NEAR(p.RectBgn.Bottom, before.RectBgn.Bottom, tol) << angle;
        EXPECT_NEAR(p.RectEnd.Top, before.RectEnd.Top, tol) << angle;
        EXPECT_NEAR(p.RectEnd.Right, before.RectEnd.Right, tol) << angle;
        // Times and preset are not subject to pixel rounding, so they must return exactly.
        EXPECT_EQ(p.TimeBgn, 600);
        EXPECT_EQ(p.Duration, 800);
        EXPECT_EQ(p.PresetIndex, 1);
    }
}

TEST(PanZoomVideoEditor, MissingFileLoadsTheRangeOnlyAndOkKeepsTheRectangles)
{
    auto item = CounterClip(0);
    item->VideoFile = QStringLiteral("/nonexistent/clip.mp4");
    item->PanZoomInfo.RectBgn = {0.1f, 0.1f, 0.5f, 0.5f};
    TFormPanZoomVideoEditor f(nullptr);
    f.LoadFromVideoItem(item.get());
    EXPECT_EQ(f.ProgressBar->Max(), 1200000);
    // Without a still there is no picture to lay rectangles on, so no layer is created and
    // ApplyToVideoItem has to cope with the null pointer.
    EXPECT_EQ(f.RubLayerStart, nullptr);
    f.ApplyToVideoItem(item.get());
    // Compared exactly: with no layers to read from, the stored fractions must not be
    // recalculated.
    EXPECT_EQ(item->PanZoomInfo.RectBgn, (TFloatRect{0.1f, 0.1f, 0.5f, 0.5f}));
    EXPECT_TRUE(item->PanZoomInfo.Apply);
}

TEST(PanZoomVideoEditor, FilterTextDownscalesOnlyLargeFrames)
{
    // 1280 x 720 is still small enough to be previewed at full size.
    EXPECT_FALSE(TFormPanZoomVideoEditor::BuildVideoFilters({1280, 720}).contains(QStringLiteral("scale")));
    // With h=-1 FFmpeg works out the height from the width and the picture's aspect.
    EXPECT_TRUE(TFormPanZoomVideoEditor::BuildVideoFilters({1920, 1080})
                    .endsWith(QStringLiteral(", scale=w=1280:h=-1")));
    // A tall 1080 x 1920 frame: 1080 / 1920 * 1080 = 607.5, rounded to 608, a multiple of 8.
    EXPECT_TRUE(TFormPanZoomVideoEditor::BuildVideoFilters({1080, 1920})
                    .endsWith(QStringLiteral(", scale=w=608:h=-1")));
    EXPECT_TRUE(TFormPanZoomVideoEditor::BuildVideoFilters({640, 480}).startsWith(QStringLiteral(" hue=")));
}

// A file that says it is turned by a quarter, added as the program adds it (the clip takes the
// file's turn): both stills show the picture turned, the same as the upright file's stills turned.
TEST(PanZoomVideoEditor, QuarterTurnedFileShowsTurnedStills)
{
    InstallVideoItemServices();
    testsupport::TempDir dir;
    testsupport::ProgramFolderScope scope(dir.path() + QStringLiteral("/"));
    const QString upright = dir.file(QStringLiteral("upright.mp4"));
    // The test pattern has no symmetry that would make a quarter turn one way look like the other,
    // so a wrong direction shows up in the comparison.
    ASSERT_TRUE(testsupport::RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("testsrc=s=160x120:r=25:d=2"),
                                        QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
                                       upright));
    // Returns the clip so that the caller keeps it alive next to its editor. It uses EXPECT
    // because a failing ASSERT returns without a value, which a lambda returning the clip does not
    // allow.
    const auto open = [](const QString &File, TFormPanZoomVideoEditor &F) {
        auto item = std::make_unique<TVideoItemFile>();
        EXPECT_TRUE(item->LoadFromFileVideo(File));
        item->TypeItem = 1;
        if (item->MetaInfo.AngleRotate != 0)
            item->SetAngleRotate(item->MetaInfo.AngleRotate);
        F.LoadFromVideoItem(item.get());
        return item;
    };
    TFormPanZoomVideoEditor plain(nullptr);
    const auto plainItem = open(upright, plain);
    // A missing or resized upright still would make the comparisons below meaningless, so the test
    // stops here.
    ASSERT_EQ(plain.Image32Start->Bitmap().Width(), 160);
    for (const char *meta : {"90", "270"}) {
        const QString file = dir.file(QStringLiteral("turned%1.mp4").arg(QLatin1String(meta)));
        // The stream is copied, not encoded again, so the coded pictures match the upright file's
        // and only the rotation entry differs.
        ASSERT_TRUE(testsupport::RunFfmpeg({QStringLiteral("-i"), upright, QStringLiteral("-c"),
                                            QStringLiteral("copy"), QStringLiteral("-metadata:s:v:0"),
                                            QStringLiteral("rotate=%1").arg(QLatin1String(meta))},
                                           file));
        TFormPanZoomVideoEditor f(nullptr);
        const auto item = open(file, f);
        const int32_t angle = item->GetAngleRotate();
        // -90 and 270 name the same turn, and both end up in the Rotate270 branch below.
        ASSERT_TRUE(angle == 90 || angle == -90 || angle == 270) << meta << " " << angle;
        for (const auto &[turned, still] :
             {std::pair{f.Image32Start, plain.Image32Start}, std::pair{f.Image32End, plain.Image32End}}) {
            TBitmap32 want;
            // Turning works in place, so a copy is turned; the upright still is needed again for
            // the next file.
            want.Assign(still->Bitmap());
            if (angle == 90)
                want.Rotate90();
            else
                want.Rotate270();
            const TBitmap32 &got = turned->Bitmap();
            // The sizes are checked before the loops because those read both bitmaps at the same
            // coordinates.
            ASSERT_EQ(got.Width(), 120) << meta;
            ASSERT_EQ(got.Height(), 160) << meta;
            // Every fourth pixel on both axes makes 30 * 40 = 1200 samples. Fewer than 10 may
            // differ by more than 40 in red, which leaves room for small conversion differences at
            // edges but not for a picture turned the wrong way.
            int32_t far = 0;
            for (int32_t y = 0; y < got.Height(); y += 4)
                for (int32_t x = 0; x < got.Width(); x += 4) {
                    const TColor32 a = got.Pixel(x, y), b = want.Pixel(x, y);
                    far += std::abs(int32_t(RedComponent(a)) - int32_t(RedComponent(b))) > 40;
                }
            EXPECT_LT(far, 10) << meta;
        }
    }
}

TEST(PanZoomVideoEditor, DeinterlacerComesBeforeTheDownscale)
{
    // yadif works on the alternate lines of the two fields, and scaling first would blend them.
    // The last case shows that nothing is appended when neither filter is needed.
    const struct {
        TPoint Size;
        bool Deinterlace;
        const char *Tail;
    } cases[] = {
        {{720, 576}, true, "0, yadif"},
        {{1920, 1080}, true, "0, yadif, scale=w=1280:h=-1"},
        {{720, 576}, false, "0"},
    };
    for (const auto &c : cases) {
        const QString f = TFormPanZoomVideoEditor::BuildVideoFilters(c.Size, c.Deinterlace);
        EXPECT_TRUE(f.endsWith(QLatin1String(c.Tail))) << f.toStdString();
        // The tail alone would not notice a second yadif earlier in the text.
        EXPECT_EQ(f.count(QStringLiteral("yadif")), c.Deinterlace ? 1 : 0);
    }
}

// The typed range field, the frame-step buttons and the set-from-play-position buttons move the
// bar's range; the field shows what was taken.
TEST(PanZoomVideoEditor, RangeFieldAndStepButtonsMoveTheRange)
{
    testsupport::TempDir program;
    testsupport::ProgramFolderScope scope(program.path() + QStringLiteral("/"));
    auto item = CounterClip(0);
    TFormPanZoomVideoEditor f(nullptr);
    f.LoadFromVideoItem(item.get());
    ASSERT_EQ(f.ProgressBar->Max(), 1200000);
    EXPECT_EQ(f.CutEdit->Text(), QStringLiteral("00:00:00.000 - 00:00:01.200"));

    // In the second case the end wins: 300000 is kept and the begin is pulled back to 300000 -
    // 100000 = 200000, although 500 ms was typed. In the third the end is limited to the bar's
    // 1200000.
    const struct {
        const char *Typed;
        int64_t Begin, End;
        const char *Shown;
    } typed[] = {
        {"00:00:00.400 - 00:00:00.800", 400000, 800000, "00:00:00.400 - 00:00:00.800"},
        // An end before the begin keeps a tenth of a second.
        {"00:00:00.500 - 00:00:00.300", 200000, 300000, "00:00:00.200 - 00:00:00.300"},
        // Beyond the clip: its end.
        {"00:00:00.100 - 00:00:09.000", 100000, 1200000, "00:00:00.100 - 00:00:01.200"},
    };
    for (const auto &c : typed) {
        // The bar follows the text at once, while the field keeps what was typed until it is left.
        f.CutEdit->SetText(QString::fromLatin1(c.Typed));
        EXPECT_EQ(f.ProgressBar->CutBegin(), c.Begin) << c.Typed;
        EXPECT_EQ(f.ProgressBar->CutEnd(), c.End) << c.Typed;
        // Called directly in place of the focus leaving the field; this is when the text is
        // rewritten to the range actually taken.
        f.CutEdit->OnExit(f.CutEdit);
        EXPECT_EQ(f.CutEdit->Text(), QString::fromLatin1(c.Shown)) << c.Typed;
    }
    EXPECT_TRUE(f.IsModified);

    // One press moves a range end one frame on the frame grid at once; releasing stops it.
    const double frame = f.FFrameDuration > 0 ? f.FFrameDuration : 40000.0;
    // The order is length, begin, end. Neither end lies on a 40000 grid, so the steps below must
    // both align and move.
    f.SetRange({1200000, 410000, 810000});
    f.UpDownMouseDown(1);
    // With 40000 per frame: 410000 / 40000 = 10.25, rounded to 10, then one frame on gives 440000.
    EXPECT_EQ(f.ProgressBar->CutBegin(), std::lround(std::nearbyint(410000 / frame) * frame + frame));
    // The timer repeats the step while the button is held. No events are served between press and
    // release here, so exactly one step is taken.
    EXPECT_TRUE(f.TimerUpDown->Enabled());
    f.UpDownMouseUp();
    EXPECT_FALSE(f.TimerUpDown->Enabled());
    f.UpDownMouseDown(4);
    f.UpDownMouseUp();
    // The end is cut down to the grid, not rounded: 810000 / 40000 = 20.25 becomes 20, and one
    // frame back gives 760000.
    EXPECT_EQ(f.ProgressBar->CutEnd(), std::lround(std::trunc(810000 / frame) * frame - frame));
    EXPECT_EQ(f.CutEdit->Text(), panzoomedit::CutText(f.Range()));
}

TEST(PanZoomVideoEditor, SoundButtonMutesThePreview)
{
    testsupport::TempDir program;
    testsupport::ProgramFolderScope scope(program.path() + QStringLiteral("/"));
    auto item = CounterClip(0);
    TFormPanZoomVideoEditor f(nullptr);
    f.LoadFromVideoItem(item.get());
    // The starting state is read rather than assumed, so the test holds whether the player begins
    // muted or not.
    const bool before = f.FPlayer->Mute();
    f.SoundButton->Click();
    EXPECT_EQ(f.FPlayer->Mute(), !before);
    // Tag is 1 while muted and 0 otherwise, and the hint names what the next click does: once the
    // sound is back on, it offers to switch it off.
    EXPECT_EQ(f.SoundButton->Tag(), before ? 0 : 1);
    EXPECT_EQ(f.SoundButton->Hint(), before ? CAPTION_SOUND_OFF : CAPTION_SOUND_ON);
    // A second click has to bring back the state found at the start.
    f.SoundButton->Click();
    EXPECT_EQ(f.FPlayer->Mute(), before);
}

// A preset picked while the preview is paused shows in it at once. The clip is red on its left half and
// blue on its right; the preset's first window is the top-left quarter, all red.
TEST(PanZoomVideoEditor, APresetShowsInThePausedPreview)
{
    testsupport::TempDir program;
    testsupport::ProgramFolderScope scope(program.path() + QStringLiteral("/"));
    // The aspect hook is shared by the whole program. A destructor restores it even when a failing
    // ASSERT leaves the test early.
    struct TRestoreAspect {
        std::function<double()> Saved = VideoItemServices().ProjectAspect;
        ~TRestoreAspect() { VideoItemServices().ProjectAspect = Saved; }
    } restore;
    // 4:3 matches both the 320 x 240 clip and the preset's frame, so the preset's windows need no
    // fitting to another shape.
    VideoItemServices().ProjectAspect = [] { return 4.0 / 3.0; };
    const QString horz = program.path() + QStringLiteral("/Resources/PanZoomPresets/Horz/");
    QDir().mkpath(horz);
    // The first window is 160 x 120 out of 320 x 240, the top-left quarter; the last one is the
    // whole frame.
    ASSERT_TRUE(SavePanZoomPreset(PanZoomPresetFileName(horz, 1, QStringLiteral(".dat")), {0, 0, 160, 120},
                                  {320, 240}, {0, 0, 320, 240}, {320, 240}));
    QImage thumb(16, 12, QImage::Format_RGB32);
    thumb.fill(Qt::gray);
    // The thumbnail shares the preset's number and folder and differs only in its extension.
    ASSERT_TRUE(thumb.save(PanZoomPresetFileName(horz, 1, QStringLiteral(".png")), "PNG"));
    const QString clip = program.file(QStringLiteral("halves.mp4"));
    // The box covers x from 160 to the right border over the full height, so exactly half of the
    // picture is blue.
    ASSERT_TRUE(testsupport::RunFfmpeg(
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=c=red:s=320x240:r=25:d=2,drawbox=x=160:y=0:w=160:h=240:color=blue:t=fill"),
         QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
        clip));
    auto item = std::make_unique<TVideoItemFile>();
    item->TypeItem = 1;
    item->VideoFile = clip;
    item->VideoSize = item->OrigSize = {320, 240};
    item->CutEnd = item->Duration = 2000;
    TFormPanZoomVideoEditor f(nullptr);
    f.LoadFromVideoItem(item.get());
    ASSERT_FALSE(f.FPlayer->Playing());
    // The share of the shown picture that is blue; -1 before a picture is shown.
    const auto blue = [&] {
        TBitmap32 *shown = f.FPlayer->CurrentFrame();
        // A negative share keeps "nothing shown yet" apart from "no blue at all", which is 0.
        if (!shown || shown->Empty())
            return -1.0;
        int32_t n = 0, all = 0;
        for (int32_t y = 0; y < shown->Height(); y += 4)
            for (int32_t x = 0; x < shown->Width(); x += 4, ++all) {
                const TColor32 c = shown->Pixel(x, y);
                // The limits are wide because colours shift a little when the video is encoded and
                // converted back.
                n += BlueComponent(c) > 150 && RedComponent(c) < 100;
            }
        return double(n) / all;
    };
    // The whole picture is about 0.5 blue. Seeing that first proves that the later drop comes from
    // the preset and not from a preview that was still empty.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return blue() > 0.3; }, 10000)) << blue();
    f.SelectPresetEntry(1);
    ASSERT_EQ(f.PresetEntry(), 1);
    // The check for >= 0 is needed because the -1 of a missing picture would also be below 0.05.
    EXPECT_TRUE(testsupport::WaitUntil([&] { return blue() >= 0 && blue() < 0.05; }, 5000))
        << "the paused preview keeps the whole picture (blue " << blue() << ")";
    // The new picture must come without starting playback, since a moving preview would refresh by
    // itself.
    EXPECT_FALSE(f.FPlayer->Playing());
}
