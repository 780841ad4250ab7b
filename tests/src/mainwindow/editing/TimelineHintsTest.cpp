// The timeline hints' target and gates, the clip an add batch selects, and the layer rows'
// thumbnails, on their own and through the window's undo.
#include "src/mainwindow/editing/TimelineHintRules.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/BitmapOps.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include <QImage>
#include <gtest/gtest.h>

using testsupport::AddFilesAndWait;
using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::Model;
using testsupport::WaitFor;

namespace
{

TEST(TimelineHintRulesTest, CuttingHintSquareIsCentredOnTheTransition)
{
    // The square is 67 pixels wide and its left edge is Left - (67 - width) div 2. The division
    // drops the fraction towards zero, which matters when the transition is wider than the square:
    // for a width of 68, -1 div 2 is 0, while rounding down would give -1 and a left edge of 101.
    const struct {
        int32_t Left, Right, Expected;
    } cases[] = {
        {100, 120, 77},  // 100 - 47 div 2
        {100, 168, 100}, // (67 - 68) div 2 is 0: the rectangle's own left edge
        {100, 100, 67},  // an empty transition area: 100 - 33
    };
    // The slide's left edge differs from every transition's and its top from the transition's 60,
    // so the checks show that the horizontal place comes from the transition and the vertical one
    // from the slide: 17 to 84, again 67 pixels.
    const TRect slide{90, 40, 200, 110};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Right - c.Left);
        const TRect r = CuttingHintTarget(slide, TRect{c.Left, 60, c.Right, 90});
        EXPECT_EQ(r.Left, c.Expected);
        EXPECT_EQ(r.Right, c.Expected + 67);
        EXPECT_EQ(r.Top, 40 - 23);
        EXPECT_EQ(r.Bottom, 40 + 44);
    }
}

TEST(TimelineHintRulesTest, BalloonTimersWaitForEveryGateThenStopWhetherWantedOrNot)
{
    // Each of the first three rows fails exactly one gate and keeps Wanted true, so a Wait can
    // only come from that gate. Wanted counts only once the others are passed, where it decides
    // between Show and Stop.
    const struct {
        bool Enabled, Other, Active, Wanted;
        THintTick Expected;
    } cases[] = {
        {false, false, true, true, THintTick::Wait}, // the anchor button disabled
        {true, true, true, true, THintTick::Wait},   // the undo hint or another balloon is up
        {true, false, false, true, THintTick::Wait}, // a dialog in front
        {true, false, true, false, THintTick::Stop}, // past the gates with the flag off
        {true, false, true, true, THintTick::Show},
    };
    for (const auto &c : cases) {
        const THintGates gates{c.Enabled, c.Other, c.Active, c.Wanted};
        EXPECT_EQ(BalloonTick(gates), c.Expected) << c.Enabled << c.Other << c.Active << c.Wanted;
    }
}

TEST(TimelineHintRulesTest, AnEndedBatchSelectsItsFirstClipOrAfterTheHintTheFirstOne)
{
    // A batch with a first added clip selects that clip and leaves the state at 1. With -1 the
    // state decides: 2 selects clip 0 and drops to 1, while 0 and 1 keep their value and select 6,
    // the last index for the 7 passed in.
    const struct {
        int32_t FirstAdded, State, Selected, StateAfter;
    } cases[] = {
        {3, 0, 3, 1}, {3, 2, 3, 1}, {-1, 2, 0, 1}, {-1, 1, 6, 1}, {-1, 0, 6, 0},
    };
    for (const auto &c : cases) {
        // BatchSelection changes the state through its argument, so it gets a copy and the table
        // stays constant.
        int32_t state = c.State;
        EXPECT_EQ(BatchSelection(c.FirstAdded, 7, state), c.Selected) << c.FirstAdded << " " << c.State;
        EXPECT_EQ(state, c.StateAfter);
    }
}

TEST(TimelineHintRulesTest, ThumbnailSizesFollowTheKindAndProportions)
{
    // A video's box is 34 high with the width in proportion: 1920 * 34 / 1080 is 60 and 1080 * 34
    // / 1920 is 19, fractions dropped. The very narrow picture still gets a width of 1, and one
    // without width gets an empty box.
    const struct {
        int32_t W, H;
        bool Video;
        int32_t BoxW, BoxH;
        // With Fit the box is a limit and the proportions are kept, so one side can come out
        // smaller: 100x200 in a box of 32x28 becomes 14x28. Without it the bitmap takes the box's
        // size exactly.
        bool Fit;
        int32_t OutW, OutH; // after ResizeBitmap32
    } cases[] = {
        {1920, 1080, true, 60, 34, true, 60, 34},
        {1080, 1920, true, 19, 34, true, 19, 34}, // the same video turned by 90 degrees
        {100, 200, false, 32, 28, true, 14, 28},
        {10, 400, false, 1, 34, false, 1, 34},
        {400, 100, false, 28, 28, true, 28, 8},
        {0, 100, false, 0, 0, true, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.W << "x" << c.H);
        const TThumbnailSize s = LayerThumbnailSize(c.W, c.H, c.Video);
        EXPECT_EQ(s.W, c.BoxW);
        EXPECT_EQ(s.H, c.BoxH);
        EXPECT_EQ(s.Fit, c.Fit);
        // An empty box means there is no thumbnail to make, so the resize is left out.
        if (s.W == 0)
            continue;
        TBitmap32 b;
        b.SetSize(c.W, c.H);
        ResizeBitmap32(&b, s.W, s.H, s.Fit);
        EXPECT_EQ(b.Width(), c.OutW);
        EXPECT_EQ(b.Height(), c.OutH);
    }
}

TEST(TimelineHintRulesTest, MaskLowersAlphaToItsBlueByteAndKeepsColours)
{
    // The result takes the lower of the two values: 200 against 120 gives 120, or 0x78, and 100
    // against 150 stays 100, or 0x64. A mask can therefore hide more of a picture but never bring
    // back what was already transparent.
    TBitmap32 picture;
    picture.SetSize(2, 1);
    picture.SetPixel(0, 0, 0xC8112233); // alpha 200
    picture.SetPixel(1, 0, 0x64112233); // alpha 100
    TBitmap32 mask;
    mask.SetSize(2, 1);
    mask.SetPixel(0, 0, 0xFF000078); // blue 120
    mask.SetPixel(1, 0, 0xFF000096); // blue 150
    ApplyMaskAlpha(picture, mask);
    EXPECT_EQ(picture.Pixel(0, 0), 0x78112233u);
    EXPECT_EQ(picture.Pixel(1, 0), 0x64112233u);
}

TEST(TimelineHintRulesTest, QuarterTurnsFollowTheStoredAngle)
{
    // The 4x2 bitmap shows a quarter turn by its swapped sides. A half turn keeps the width, so
    // 180 looks the same here as 45, which is no quarter turn; -90 swaps them just as 270 does.
    for (const int32_t angle : {90, 180, 270, -90, 45}) {
        TBitmap32 b;
        b.SetSize(4, 2);
        RotateByMetaAngle(b, angle);
        const bool turned = angle == 90 || angle == 270 || angle == -90;
        EXPECT_EQ(b.Width(), turned ? 2 : 4) << angle;
    }
}

class TimelineThumbnailsTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Media = mediatest::MediaFiles();
        if (Media == nullptr)
            GTEST_SKIP() << "ffmpeg could not make the media files";
        TMainForm &f = Make();
        f.FormShow(nullptr);
        ASSERT_TRUE(AddFilesAndWait(f, {Media->Clip, Media->Jpeg}, 2));
        // Adding the files must not remain as an undo step, so that the test's undo reaches only
        // the layers it adds itself.
        f.ClearHistory();
    }
    const mediatest::TMediaFiles *Media = nullptr;
};

TEST_F(TimelineThumbnailsTest, UndoRemakesThePictureRowsThumbnailsAndLeavesTheVideoRows)
{
    TMainForm &f = *Form;
    TTimeLineModel &m = Model(f);
    // The picture layer goes in first and the video layer second, so a single undo takes away the
    // video layer alone and leaves a picture row to look at.
    f.AddFilesToLayers({Media->Jpeg}, 0);
    f.AddFilesToVideoLayers({Media->Clip}, 0);
    ASSERT_EQ(m.LayersList()->Count(), 1);
    ASSERT_EQ(m.VideoLayersList()->Count(), 1);
    // A project load makes both rows' thumbnails.
    f.InitTimeLineLayersPreview(true);
    TLayerTrack *picture = m.LayersList()->GetLayer(0);
    TLayerTrack *video = m.VideoLayersList()->GetLayer(0);
    ASSERT_FALSE(picture->BitmapPreview()->Empty());
    EXPECT_EQ(picture->BitmapPreview()->MasterAlpha(), 180u);
    EXPECT_LE(picture->BitmapPreview()->Width(), 28);
    EXPECT_LE(picture->BitmapPreview()->Height(), 28);
    ASSERT_FALSE(video->BitmapPreview()->Empty());
    EXPECT_EQ(video->BitmapPreview()->Height(), 34);

    // Undo of the video layer restores the rows: the picture row's thumbnail is made again, the
    // video row's are left as they were.
    f.SpeedButtonUndoClick();
    ASSERT_EQ(m.VideoLayersList()->Count(), 0);
    ASSERT_EQ(m.LayersList()->Count(), 1);
    // The layer is fetched again because the undo restores the rows; the pointer taken before it
    // must not be used any more.
    TLayerTrack *restored = m.LayersList()->GetLayer(0);
    EXPECT_NE(restored->BitmapPreview(), nullptr);
    EXPECT_FALSE(restored->BitmapPreview()->Empty());
    EXPECT_EQ(restored->BitmapPreview()->MasterAlpha(), 180u);
}

} // namespace

TEST_F(MainWindowTest, ClipsAddedUnderTheTextsArmTheirHintOnceTheCuttingHintWasTried)
{
    // The folder lives until the end of the test, as the clips refer to the photo inside it. The
    // photo is drawn by Qt, so this test needs no ffmpeg and is not skipped without it.
    testsupport::TempDir dir;
    QImage photo(160, 90, QImage::Format_RGB32);
    photo.fill(Qt::gray);
    ASSERT_TRUE(photo.save(dir.file(QStringLiteral("photo.png"))));
    TMainForm &f = Make();
    f.FormShow(nullptr);
    TLayerOptionsPanel &p = f.LayerOptions();
    TTimer *texts = p.TextTitlesHintTimer();
    // Clips is the total expected afterwards, not the number added: each call adds the one photo
    // again. The count alone is not enough to wait for, as the batch ends only when its timer is
    // off. A failed wait returns from this lambda, not from the test.
    const auto add = [&](int32_t Clips) {
        f.AddFilesQueue()->AddFiles({dir.file(QStringLiteral("photo.png"))}, false);
        ASSERT_TRUE(WaitFor([&] {
            return Model(f).FrameList()->Count() == Clips &&
                   !FindNamed<TTimer>(f, "TimerAddNewFiles")->Enabled();
        }));
    };
    // The titles page shows the texts of an empty project: nothing to drag them onto yet.
    f.ButtonTitlesClick(nullptr);
    p.ButtonsTitleClick(1);
    ASSERT_EQ(p.TitlesPageType(), 1);
    ASSERT_FALSE(texts->Enabled());
    // The tag stands in for a cutting hint that has had its turn, the condition under which the
    // next batch may arm the hint of the texts.
    FindNamed<TTimer>(f, "TimerCuttingHint")->SetTag(1);
    add(1);
    EXPECT_TRUE(texts->Enabled());

    // Tried once: more clips arm nothing.
    p.TimerTextTitlesHintTimer(texts);
    add(2);
    EXPECT_FALSE(texts->Enabled());
}
