/*
 * Checks the curves preview from the bottom up: first the rectangle arithmetic alone, then the
 * painter on a synthetic frame, then the two players that supply frames. On the paint path the
 * source frame is cut, corrected for aspect and cropped into Work, then scaled onto Page, whose
 * size the caller gives. Decoding and seeking finish later than the calls that ask for them, so
 * the player tests poll with WaitUntil before they look at a frame. Expected rectangles are
 * written as left, top, width and height.
 */
#include "src/clipeditors/curves/CurvesPreview.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Curves.h"
#include "src/cutting/ClipPlayer.h"
#include "src/effects/ToneEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/media/PlayClipSettings.h"
#include "src/media/PlayerImage.h"
#include "src/project/VideoItem.h"
#include "tests/common/MainThreadWait.h"
#include "tests/src/clipeditors/CurvesTestMedia.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace curvespreview;
using curvestest::FrameCounter;
using testsupport::WaitUntil;

namespace
{

bool SameRect(const TRect &A, const TRect &B)
{
    return A.Left == B.Left && A.Top == B.Top && A.Right == B.Right && A.Bottom == B.Bottom;
}

// Failure text follows the order of the arguments of Bounds, so Bounds(0, 1, 632, 477) reads 0,1
// 632x477.
std::string Show(const TRect &R)
{
    return std::to_string(R.Left) + "," + std::to_string(R.Top) + " " + std::to_string(R.Width()) + "x" +
           std::to_string(R.Height());
}

} // namespace

TEST(CurvesExPreviewGeometry, LayoutBlockAspectPageAndPlacement)
{
    // At 16:9 a height of 400 allows a width of 711, and the 89 spare columns put the left edge at
    // 44, the half being dropped. The square area is limited by its width instead: 225 rows,
    // starting at 87. A ratio with a zero side gives the whole area.
    EXPECT_TRUE(SameRect(PreviewControlRect(800, 400, {16, 9}), Bounds(44, 0, 711, 400)));
    EXPECT_TRUE(SameRect(PreviewControlRect(400, 400, {16, 9}), Bounds(0, 87, 400, 225)));
    EXPECT_TRUE(SameRect(PreviewControlRect(400, 300, {0, 9}), Bounds(0, 0, 400, 300)));
    EXPECT_EQ(PreviewRatio({0, 0}, {640, 480}), (TPoint{640, 480}));
    EXPECT_EQ(PreviewRatio({16, 9}, {640, 480}), (TPoint{16, 9}));

    // 632 of 636 columns, the height in proportion around the middle.
    EXPECT_TRUE(SameRect(EightColumnBlock(636, 480), Bounds(0, 1, 632, 477)))
        << Show(EightColumnBlock(636, 480));
    EXPECT_TRUE(SameRect(EightColumnBlock(640, 480), Bounds(0, 0, 640, 480)));
    // Six columns hold no full block of eight, so the picture stays whole and is not cut to
    // nothing.
    EXPECT_TRUE(SameRect(EightColumnBlock(6, 4), Bounds(0, 0, 6, 4)));

    // The width is kept and the height follows: 640 * 9 / 16 = 360. Both 1:1 and a ratio with a
    // zero side leave the size as it is.
    EXPECT_EQ(DisplayAspectSize(640, 480, {16, 9}), (TPoint{640, 360}));
    EXPECT_EQ(DisplayAspectSize(640, 480, {1, 1}), (TPoint{640, 480}));
    EXPECT_EQ(DisplayAspectSize(640, 480, {0, 9}), (TPoint{640, 480}));

    EXPECT_EQ(PageSize(1920, {16, 9}), (TPoint{1920, 1080}));
    EXPECT_EQ(PageSize(1000, {4, 3}), (TPoint{1000, 750}));

    // Play and stop on a scaled screen: moved left by 7 at 1.5 and by 26 at 2, the stop button
    // centred in the bar; nothing moves at 1.
    EXPECT_FALSE(PlayButtonsPlace(1.0, 49).has_value());
    const auto At15 = PlayButtonsPlace(1.5, 74);
    ASSERT_TRUE(At15.has_value());
    EXPECT_EQ((std::vector<int32_t>{At15->PlayLeft, At15->PlayHeight, At15->StopLeft, At15->StopHeight,
                                    At15->StopTop}),
              (std::vector<int32_t>{8, 74, 45, 33, 20}));
    EXPECT_EQ(PlayButtonsPlace(2.0, 98)->StopLeft, 26);

    struct TCase {
        int32_t Tp;
        TRect Rect;
        TPoint Picture, Page;
        TRect Want;
    };
    // Tp 0 covers the page: 640x480 is scaled by 3 to 1920x1440, and 180 rows hang over at top and
    // bottom. Tp 1 fits inside it: the scale is 2.25, leaving 240 columns free on either side. Tp
    // 2 fits into the given rectangle: 400x300 is centred in 400x400, so the top is 50 + 50 = 100.
    const TCase Cases[] = {
        {0, {}, {640, 480}, {1920, 1080}, Bounds(0, -180, 1920, 1440)},
        // -166.5 rounds to the even -166.
        {0, {}, {480, 640}, {1000, 1000}, Bounds(0, -166, 1000, 1333)},
        {1, {}, {640, 480}, {1920, 1080}, Bounds(240, 0, 1440, 1080)},
        {1, {}, {1920, 800}, {1920, 1080}, Bounds(0, 140, 1920, 800)},
        {2, Bounds(100, 50, 400, 400), {640, 480}, {1920, 1080}, Bounds(100, 100, 400, 300)},
    };
    for (const TCase &C : Cases) {
        TPositionInfo P;
        P.Tp = C.Tp;
        P.X = C.Rect.Left;
        P.Y = C.Rect.Top;
        P.Width = C.Rect.Width();
        P.Height = C.Rect.Height();
        const TRect Got = PicturePlace(P, C.Picture, C.Page);
        EXPECT_TRUE(SameRect(Got, C.Want)) << C.Tp << ": " << Show(Got);
    }
}

TEST(CurvesExPreviewPainter, CutsAspectCropCurvesAndPlacement)
{
    // Green picture; the four columns past 632 are red and the first row blue: the cut drops both.
    TBitmap32 Frame(636, 480);
    Frame.Clear(Color32(0, 200, 0, 255));
    Frame.FillRectS(632, 0, 636, 480, Color32(255, 0, 0, 255));
    Frame.FillRectS(0, 0, 636, 1, Color32(0, 0, 255, 255));
    TVideoEffectsManager Effects;
    TBitmap32 Work, Page;
    TPaintClip Clip;
    PaintPreviewPage(Frame, Clip, Effects, true, {632, 477}, Work, Page);
    ASSERT_EQ(Page.Width(), 632);
    ASSERT_EQ(Page.Height(), 477);
    // The block starts at source row 1, so the corners and the centre must be green; an edge left
    // uncut would show at Y 0 or X 631.
    for (int32_t Y : {0, 238, 476})
        for (int32_t X : {0, 316, 631})
            EXPECT_EQ(Page.Pixel(X, Y) & 0xFFFFFF, 0x00C800u) << X << "," << Y;
    EXPECT_TRUE(Effects.FDinamicEffectPaint);

    // An inverting value curve is painted while the effect is on.
    auto *Curves = static_cast<TCurvesEffect *>(Effects.CreateEffByType(eftCurvesEffect));
    Effects.AddImageEffect(Curves);
    Curves->Enabled = true;
    for (int32_t I = 0; I < 256; ++I)
        Curves->FCurves.curve[0][I] = uint8_t(255 - I);
    // The end points are set to agree with the table, so both forms of the curve describe the same
    // inversion. Green 200 becomes 55 and the zero red and blue become 255, hence FF37FF.
    Curves->FCurves.points[0][0][1] = 255;
    Curves->FCurves.points[0][16][1] = 0;
    PaintPreviewPage(Frame, Clip, Effects, false, {632, 477}, Work, Page);
    EXPECT_EQ(Page.Pixel(300, 200) & 0xFFFFFF, 0xFF37FFu);

    // Display aspect, then crop; a still keeps its odd width.
    Curves->Enabled = false;
    Clip.Dar = {16, 9};
    Clip.CropApply = true;
    Clip.Crop = Bounds(10, 20, 100, 50);
    // The 100x50 crop is doubled to 200x100 on the square page and starts at row 50, so row 100 is
    // inside the picture and row 20 above it.
    PaintPreviewPage(Frame, Clip, Effects, true, {200, 200}, Work, Page);
    EXPECT_EQ(Work.Width(), 100);
    EXPECT_EQ(Work.Height(), 50);
    EXPECT_EQ(Page.Pixel(100, 100) & 0xFFFFFF, 0x00C800u);
    EXPECT_EQ(Page.Pixel(100, 20), 0u) << "fit leaves the rest clear";
    Clip = TPaintClip();
    // A still skips both the column cut and the aspect change: Work keeps 636x480 despite the 16:9
    // given, and column 634 is still red.
    Clip.VideoFrame = false;
    Clip.Dar = {16, 9};
    PaintPreviewPage(Frame, Clip, Effects, true, {636, 480}, Work, Page);
    EXPECT_EQ(Work.Width(), 636);
    EXPECT_EQ(Work.Height(), 480);
    EXPECT_EQ(Page.Pixel(634, 240) & 0xFFFFFF, 0xFF0000u);
}

TEST(CurvesExPreviewPlayers, OpeningAtZeroPaintsTheFirstFrameAndTheEndRewinds)
{
    const QString File = curvestest::Clip636();
    ASSERT_FALSE(File.isEmpty());
    TClipPlayback Playback;
    std::vector<TPlayState> States;
    Playback.OnState = [&](TPlayState S) { States.push_back(S); };
    ASSERT_TRUE(Playback.Open(File));
    // With no panel to draw on, frames are fetched through FrameOrAsk, which returns null until
    // one is ready.
    EXPECT_EQ(Playback.Player().VideoPanel(), nullptr);
    TBitmap32 *Frame = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (Frame = Playback.FrameOrAsk()) != nullptr; }));
    ASSERT_EQ(Frame->Width(), 636);
    EXPECT_EQ(FrameCounter(*Frame), 0);
    TVideoEffectsManager Effects;
    TBitmap32 Work, Page;
    PaintPreviewPage(*Frame, TPaintClip(), Effects, true, {632, 477}, Work, Page);
    EXPECT_EQ(FrameCounter(Page), 0);

    // Played to its end, the clip pauses at the start again.
    Playback.Player().Seek(1800000, true);
    Playback.Player().PlayPause();
    // Both conditions are needed: a paused player alone does not prove that the end was reached,
    // and psEnd alone does not prove that the pause after it has happened.
    ASSERT_TRUE(WaitUntil([&] {
        return std::find(States.begin(), States.end(), psEnd) != States.end() && Playback.Player().Paused();
    }));
    EXPECT_EQ(Playback.PlayState, psPause);
    EXPECT_LT(Playback.Player().Time(), 100000);
    ASSERT_TRUE(WaitUntil([&] {
        TBitmap32 *F = Playback.FrameOrAsk();
        return F && FrameCounter(*F) == 0;
    }));
}

TEST(CurvesExPreviewPlayers, PhotoPlayerHandsItsFramesToTheHookAndBarMovesSeekOnce)
{
    const QString File = curvestest::PhotoFile();
    ASSERT_FALSE(File.isEmpty());
    TVideoItem Item;
    Item.TypeItem = 2;
    Item.Duration = 3000;
    const auto Clip = PhotoPlayClip(Item);
    EXPECT_EQ(Clip->Kind, pckPhoto);
    TBitmap32 Shown;
    int32_t Frames = 0;
    auto Player = NewPhotoPlayer([&](const TBitmap32 &F) {
        // The frame is copied so that it can be examined after the hook has returned.
        Shown.Assign(F);
        ++Frames;
    });
    ASSERT_TRUE(Player->Open(File, Clip.get(), nullptr, nullptr, true, -1, -1))
        << Player->LastErrMsg().toStdString();
    Player->Seek(int64_t(0), TSeekFlags{sfAny}, true);
    ASSERT_TRUE(WaitUntil([&] { return Frames > 0; }));
    EXPECT_EQ(Shown.Width(), 320);
    EXPECT_EQ(Shown.Pixel(10, 10) & 0xFFFFFF, 0xC87828u);

    std::vector<int64_t> Seeks;
    // The debouncer knows the player only through these four callbacks: the seek itself, the
    // current position, the length of a frame and whether it is paused.
    TDebouncedSeek Seek(
        [&](int64_t T) {
            Seeks.push_back(T);
            Player->Seek(T, TSeekFlags{sfAny}, true);
        },
        [&] { return Player->CurrentPTS(); }, [&] { return Player->FrameDuration(); },
        [&] { return Player->Paused(); });
    // Moves in a row, with no turn of the main loop between them (the timer ticks only there, so
    // however slow the machine, none comes between two moves): nothing is sought yet.
    for (int64_t T : {500000, 900000, 1500000, 2100000}) {
        Seek.MoveTo(T);
        EXPECT_TRUE(Seek.Pending());
    }
    EXPECT_TRUE(Seeks.empty());
    ASSERT_TRUE(WaitUntil([&] { return !Seek.Pending(); }, 10000));
    ASSERT_EQ(Seeks.size(), 1u);
    EXPECT_EQ(Seeks.back(), 2100000);
    // A seek lands on a frame, not on the exact time, so one frame's length is allowed as
    // difference.
    EXPECT_NEAR(double(Player->CurrentPTS()), 2100000.0, double(Player->FrameDuration()));
    // The thread is stopped while Shown and Frames, which its hook writes to, still exist.
    Player->StopThread();
}
