// The timeline control offscreen: zoom and scroll arithmetic, the ruler's steps, the clip layout,
// snapping, the skin drawers, the repaint throttle, and gestures by simulated mouse.
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Bitmap32List.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Hints.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/ImageScrollBar.h"
#include "src/foundation/SpinEdits.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timeline/WavePaintData.h"
#include "src/timelinecontrol/TimeLineBitmaps.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineMoving.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/timelinecontrol/TimeLineSlides.h"
#include "tests/src/timelinecontrol/TimeLineControlFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace
{

using TimeLineScale = TControlFixture;

// The aliases of TControlFixture only give each group of tests its own suite name; the setup is
// the same. Here the scale is held between the smallest and the largest zoom factor, both when set
// directly and when stepped past an end.
TEST_F(TimeLineScale, ClampsStepsAndButtonsEnds)
{
    B().SetScale(0.001);
    EXPECT_DOUBLE_EQ(B().Scale(), 0.0166667);
    B().ScaleDown();
    EXPECT_DOUBLE_EQ(B().Scale(), 0.0166667);
    B().SetScale(5000);
    EXPECT_DOUBLE_EQ(B().Scale(), 1500);
    B().ScaleUp();
    EXPECT_DOUBLE_EQ(B().Scale(), 1500);
    // Index 11 is the factor 1, with 2 above it and 0.6667 below. One step up and two down
    // therefore end at 0.6667, one place under the start.
    B().SetScaleToIndex(11);
    B().ScaleUp();
    EXPECT_DOUBLE_EQ(B().Scale(), 2);
    B().ScaleDown();
    B().ScaleDown();
    EXPECT_DOUBLE_EQ(B().Scale(), 0.6667);
    // The valid indices run from 0 to 26. One past the end leaves the scale alone instead of
    // clamping it to the last factor.
    B().SetScaleToIndex(27); // ignored
    EXPECT_DOUBLE_EQ(B().Scale(), 0.6667);
}

TEST_F(TimeLineScale, ZoomButtonsAreDisabledAtTheEndsAndAClickReports)
{
    // The buttons live on the test's stack and the control keeps hold of them, so they have to be
    // detached before the test ends.
    TImageButton up(nullptr), down(nullptr);
    C->SetScaleButtons(&up, &down);
    int32_t changes = 0;
    C->OnChangeScale = [&](TObject *) { ++changes; };
    B().SetScaleToIndex(26);
    EXPECT_FALSE(up.Enabled());
    EXPECT_TRUE(down.Enabled());
    // OnClick is called directly, which gets past the disabled state a real click would stop at.
    // The count of 1 also shows that SetScaleToIndex itself did not report.
    up.OnClick(&up); // changes nothing, still reports
    EXPECT_DOUBLE_EQ(B().Scale(), 1500);
    EXPECT_EQ(changes, 1);
    B().SetScaleToIndex(0);
    EXPECT_TRUE(up.Enabled());
    EXPECT_FALSE(down.Enabled());
    up.OnClick(&up);
    EXPECT_DOUBLE_EQ(B().Scale(), 0.0333333333333);
    // Passing null takes the handlers off the old buttons again, so a button that outlives the
    // link cannot call into the control.
    C->SetScaleButtons(nullptr, nullptr);
    EXPECT_FALSE(up.OnClick);
}

// Up to 50 seconds the scale comes from a rule for short projects; beyond that the whole duration
// is fitted into 700 pixels. At 2 pixels a second for scale 1, 50.001 s gives 700 / 100.002, just
// under 7, while 50 s exactly gives 3, so the scale jumps up at that limit.
TEST_F(TimeLineScale, ScaleToDuration)
{
    const struct {
        int64_t Duration;
        double Scale;
    } cases[] = {{50000, 3},
                 {10000, 12},
                 {0, 12},
                 {37500, 4},
                 {25000, 6},
                 {17500, 7.5},
                 {50001, 1000 * 0.7 / (50.001 * 2)}};
    for (const auto &c : cases) {
        B().SetScaleToDuration(c.Duration);
        EXPECT_NEAR(B().Scale(), c.Scale, 1e-9) << c.Duration;
    }
    // The scale left by the last case, 50001 ms: 6.99986.
    EXPECT_NEAR(B().Scale(), 7.0, 0.001);
    // Project times far beyond 32 bits stay bounded.
    B().SetScaleToDuration(1000000000000000);
    // The fit would ask for a far smaller scale than the lowest factor, so the clamp decides. The
    // time passed to TimeToPx is 10^18 ms, which still fits 64 bits, but its pixel position does
    // not fit 32 and saturates instead of wrapping to a negative one.
    EXPECT_DOUBLE_EQ(B().Scale(), 0.0166667);
    EXPECT_EQ(B().TimeToPx(1000000000000000 * 1000), INT32_MAX);
}

// A labelled step lasts 60 / scale seconds at each of the 27 factors: at scale 1 that is 60 s, or
// 120 pixels. The ruler must also find the index of the factor it was given, so its steps and the
// zoom factors have to stay in the same order.
TEST_F(TimeLineScale, RulerStepAtEveryZoomFactorIs120Pixels)
{
    for (int32_t i = 0; i < 27; ++i) {
        B().SetScaleToIndex(i);
        B().LayerTime->UpdateRange();
        EXPECT_EQ(B().LayerTime->CurrentIndexScale(), i);
        EXPECT_NEAR(B().LayerTime->RangeInMs / 1000.0 * 2 * B().Scale(), 120.0, 0.01) << i;
    }
    // Just above a factor the ruler takes the step of the next finer one. Scale 60 has steps of
    // 1000 ms, and 60.01 already uses 750 ms, the step for scale 80, so the labels then stand
    // about 90 pixels apart.
    B().SetScale(60.01);
    B().LayerTime->UpdateRange();
    EXPECT_EQ(B().LayerTime->RangeInMs, 750);
    B().SetScale(0.125);
    B().LayerTime->UpdateRange();
    EXPECT_EQ(B().LayerTime->RangeInMs, 480000);
}

// Scale 1 is 2 pixels a second, so 60 s is 120 pixels. The time axis begins at x = 90; a mouse at
// x = 50 is over the left panel and gives time 0, not a negative time.
TEST_F(TimeLineScale, TimeAndPixels)
{
    B().SetScale(1);
    EXPECT_EQ(B().TimeToPx(60000), 120);
    EXPECT_EQ(B().GetTimeFromMousePos(50, 7), 0);
    EXPECT_EQ(C->GetPositionForTime(1000), 2);
    B().SetScaleToIndex(0);
    // One second at the lowest factor is 0.03 pixels, which comes out as 0.
    EXPECT_EQ(C->GetPositionForTime(1000), 0);
}

TEST_F(TimeLineScale, ThumbRectAndPlayheadScroll)
{
    AddClips({600000, 600000}, 0);
    B().SetScale(1);
    B().SetTimePosition(60000);
    // 60 s lies at 90 + 120 = 210. The thumb is 21 pixels wide with that column in its middle: 10
    // pixels on the left from 200, and 10 on the right up to the exclusive edge 221.
    EXPECT_EQ(B().LayerThumb->GetThumbRect(), (TRect{200, 5, 221, 29}));
    // A playhead past the right edge brings its thumb to the middle.
    B().SetTimePosition(600000);
    EXPECT_GT(C->ScrollBar()->Position(), 0);
    const TRect r = B().LayerThumb->GetThumbRect();
    EXPECT_LT(r.Right, C->Width());
}

using TimeLineClips = TControlFixture;

// At scale 1 a 4 s clip is 8 pixels and the 2 s transition 4. The clips overlap by the transition
// and meet at its middle, so each is drawn 6 pixels wide and the two together end at 90 + 12 =
// 102. The icon's rectangle is centred on the meeting point 96.
TEST_F(TimeLineClips, LayoutOfTwoClipsAndTheirTransition)
{
    B().SetScale(1);
    AddClips({4000, 4000}, 2000);
    // Bound by reference on purpose: the checks after the second Resize read the new layout
    // through the same name.
    const auto &v = B().LayerSlides->VisibleSlides;
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].Rect.Left, 90);
    EXPECT_EQ(v[0].Rect.Right, 96);
    EXPECT_EQ(v[1].Rect.Left, 96);
    EXPECT_EQ(v[1].Rect.Right, 102);
    EXPECT_EQ(v[0].TransitionRect.Left, 93);
    EXPECT_EQ(v[0].TransitionRect.Right, 99);
    // Speed 2 halves the drawn width; the slide rectangle ignores speed.
    C->FrameList()->GetFrame(1)->SetSpeed(2.0f);
    C->Resize();
    // At speed 2 the 4 s play in 2 s, or 4 pixels, and half the transition takes 2 of them.
    // GetSlideRect still counts 8 - 2 = 6.
    EXPECT_EQ(v[1].Rect.Width(), 2);
    EXPECT_EQ(B().LayerSlides->GetSlideRect(1).Rect.Width(), 6);
}

TEST_F(TimeLineClips, APositionGivesTheClipDrawnThere)
{
    B().SetScale(12);
    AddClips({4000, 4000, 4000}, 2000);
    const auto &v = B().LayerSlides->VisibleSlides;
    ASSERT_EQ(v.size(), 3u);
    ASSERT_EQ(v[0].Rect.Right, v[1].Rect.Left);
    // Neighbours share their border's coordinate: the pixel there is the later clip's first.
    const struct {
        int32_t X;
        int32_t Clip;
    } cases[] = {{v[0].Rect.Left, 0},      {v[1].Rect.Left - 1, 0}, {v[1].Rect.Left, 1},
                 {v[2].Rect.Left - 1, 1},  {v[2].Rect.Left, 2},     {v[2].Rect.Right, 2},
                 {v[2].Rect.Right + 1, -1}};
    for (const auto &c : cases) {
        // Starts at a value the lookup does not give, so an output left unwritten cannot pass for
        // the -1 that means no clip.
        int32_t clip = -2;
        int64_t time = -1;
        B().LayerSlides->GetSlideFromPos(c.X, clip, time);
        EXPECT_EQ(clip, c.Clip) << "at x " << c.X;
    }
}

// The search reaches 14 pixels to either outcome's limit: at 14 it returns the border's x and its
// time, at 15 both results are -1. The time is written on a miss too, so a caller cannot go on
// with the time of an earlier hit.
TEST_F(TimeLineClips, BorderSearchSnapsAt14NotAt15)
{
    B().SetScale(12);
    AddClips({4000}, 0);
    const int32_t right = B().LayerSlides->VisibleSlides[0].Rect.Right;
    int64_t t = 0;
    EXPECT_EQ(B().LayerSlides->FindNearBorderPosition(right + 14, -1, t), right);
    EXPECT_EQ(t, 4000);
    EXPECT_EQ(B().LayerSlides->FindNearBorderPosition(right + 15, -1, t), -1);
    EXPECT_EQ(t, -1);
}

// Times of 10^15 ms on both sides of zero at the largest scale, 3000 pixels a second, give
// positions of about 3 * 10^15 pixels. Every conversion to a 32-bit coordinate has to saturate.
TEST_F(TimeLineClips, HugeAndNegativeTimesStayWithin32Bits)
{
    AddClips({4000}, 0);
    for (const int64_t t : {int64_t(1000000000000000), int64_t(-1000000000000000)}) {
        auto *l = new TLayerTrack(C->Model()->LayersList());
        l->CutBegin = t;
        l->CutEnd = t + 1000;
        C->Model()->LayersList()->AddLayer(l, true);
    }
    B().SetScale(1500);
    C->Resize();
    EXPECT_EQ(C->ScrollBar()->Max(), INT32_MAX);
    // With the scroll position at the very end, any further addition to it in layout or painting
    // would overflow, so the layout and the paint are run once more from there.
    C->ScrollBar()->SetPosition(INT32_MAX);
    C->Resize();
    C->PaintBuffer();
    B().SetTimePosition(1000000000000000);
    C->PaintBuffer();
    // A wrapped sum would show here as a negative position.
    EXPECT_GE(C->ScrollBar()->Position(), 0);
}

// A speed of 0 would be a divisor of the clip's length, and equal cuts leave a length of 0. Layout
// and painting have to get through both, even with a volume point standing exactly on the empty
// cut.
TEST_F(TimeLineClips, SpeedZeroAndEmptyCutAreHarmless)
{
    AddClips({4000, 4000}, 0);
    TFrame *f = C->FrameList()->GetFrame(1);
    f->SetSpeed(0.0f);
    f->SetCutLeft(1000);
    f->SetCutRight(1000);
    f->VolumeMapControl()->AddPoint(TVolumePoint{1000, 50}, true);
    C->Resize();
    EXPECT_GT(B().GetWidth(), 0);
    C->PaintBuffer();
}

TEST_F(TimeLineClips, ButtonsAnswerRightToLeftAndMuteAtTheBottomLeft)
{
    B().SetScale(60); // a 4 s clip is 480 pixels
    AddClips({4000, 4000}, 1000);
    TFrame *f = C->FrameList()->GetFrame(1);
    TBitmap32 thumb(160, 90);
    thumb.Clear(0xFF808080);
    f->SetBitmap32(&thumb);
    // The icons get a known size, because the distances checked below depend on it.
    for (const int k : {7, 8, 9}) {
        C->FIcons[size_t(k)]->SetSize(16, 16);
        C->FIcons[size_t(k)]->Clear(0xFF000000);
    }
    f->SetRotateIconVisible(true);
    f->SetMuteIconVisible(true);
    f->SetPanZoomIconVisible(true);
    C->Resize();
    const TRect r = B().LayerSlides->VisibleSlides[1].Rect;
    // The first pixel that answers for each button. The scan goes row by row from the top and
    // keeps the first hit, so this is the button's top left corner.
    std::map<TBtnEffect, TPoint> found;
    for (int32_t y = r.Top; y < r.Bottom; ++y)
        for (int32_t x = std::max(r.Left, 90); x < std::min(r.Right, C->Width()); ++x) {
            // HitTestSlide takes screen coordinates, while the slide rectangles are in the
            // control's own. The -1 leaves the test open to any clip; an index restricts it to
            // that clip.
            const TPoint p = C->ClientToScreen(TPoint{x, y});
            const THitTestInfoSlide h = B().LayerSlides->HitTestSlide(p.X, p.Y, -1);
            if (h.IsBtnEffect != btnNone && !found.count(h.IsBtnEffect))
                found[h.IsBtnEffect] = TPoint{x, y};
        }
    ASSERT_EQ(found.size(), 3u);
    // Pan-zoom takes the place right after rotate: the mute button takes none in the strip.
    EXPECT_EQ(found[btnRotate].X - found[btnPanZoom].X, 20);
    EXPECT_EQ(found[btnRotate].Y, found[btnPanZoom].Y);
    EXPECT_EQ(found[btnMute].X, r.Left + 4);
    // The lowest 27 pixels of a clip are its sound strip, where the mute button stands.
    EXPECT_GE(found[btnMute].Y, r.Bottom - 27);
    // A disabled button does not answer.
    C->FBtnEffectsEnable = TBtnEffectsEnable{beRotate, beMute};
    const TPoint p = C->ClientToScreen(found[btnPanZoom]);
    EXPECT_EQ(B().LayerSlides->HitTestSlide(p.X, p.Y, -1).IsBtnEffect, btnNone);
}

// The icon reaches over both neighbours but belongs to the earlier clip. Asking about clip 1 alone
// at the same point therefore finds nothing, although clip 1 lies under it.
TEST_F(TimeLineClips, APointOnTheTransitionIconBelongsToItsClipOnly)
{
    B().SetScale(12);
    AddClips({4000, 4000}, 2000);
    const auto &v = B().LayerSlides->VisibleSlides;
    const TRect tr = v[0].TransitionRect;
    // The right half of the icon overlaps clip 1.
    const TPoint p = C->ClientToScreen(TPoint{tr.Right - 3, tr.Top + 5});
    const THitTestInfoSlide h = B().LayerSlides->HitTestSlide(p.X, p.Y, -1);
    EXPECT_TRUE(h.IsTransition);
    EXPECT_EQ(h.TransitionSlideIndex, 0);
    EXPECT_EQ(B().LayerSlides->HitTestSlide(p.X, p.Y, 1).SlideIndex, -1);
    // The clip's right border answers, on the last visible clip 5 pixels beyond its end too.
    const TPoint e = C->ClientToScreen(TPoint{v[1].Rect.Right + 3, v[1].Rect.Top + 5});
    EXPECT_TRUE(B().LayerSlides->HitTestSlide(e.X, e.Y, -1).IsSeparatorRight);
}

// The states are 0 for free, 1 for snapped and 2 for released from a border. Each step starts from
// the state and border the one before it left, so the table only holds in this order. State 2 is
// what lets a dragged item leave a border without being pulled straight back to it.
TEST(TimeLineSnapping, StateMachine)
{
    TTimeLineBlock b(nullptr);
    const struct {
        int32_t X, Border, State;
    } steps[] = {
        {200, 210, 1}, // a new border within reach snaps
        {205, 210, 1}, // still near
        {230, 210, 2}, // moving on lets go
        {215, 210, 2}, // the same border does not snap again
        {261, -1, 0},  // more than 50.4 away frees it
        {205, 210, 1}, // and it snaps again
        {300, -1, 2},  // no border: released
    };
    for (const auto &s : steps) {
        b.UpdateMagnetic(s.X, s.Border);
        EXPECT_EQ(b.FMagneticState, s.State) << s.X;
    }
}

using TimeLineSkin = TControlFixture;

// Assigning a skin copies the picture indices but leaves the row icons and the picture list of the
// target in place. The list counts most: the assigned set has none, and taking that over would
// strip the control of its pictures.
TEST_F(TimeLineSkin, AssignKeepsRowIconsAndListAndNoListClearsThePictures)
{
    TTimeLineBitmaps other(nullptr);
    Skin.ApplyTo(other);
    other.BitmapIdxSlidesIcon = 12;
    other.BitmapIdxTransitionNormal = 20;
    other.Bitmap32List = nullptr;
    C->SetTimeLineBitmaps(other);
    TTimeLineBitmaps &own = C->TimeLineBitmaps();
    // The row icon index keeps the 10 it had, not the 12 from the other set, while the transition
    // index is taken over.
    EXPECT_EQ(own.BitmapIdxSlidesIcon, 10);
    EXPECT_EQ(own.BitmapIdxTransitionNormal, 20);
    EXPECT_EQ(own.Bitmap32List, &Skin.List());
    // The drawer points into the list itself and holds no copy, so the list has to live as long as
    // the drawers use it.
    EXPECT_EQ(B().LayerSlides->FTransitionDrawer.NormalDrawer.BitmapLeft, &Skin.List()[20]);
    EXPECT_EQ(B().LayerSlides->FColorTrackWaveNormal, Color32(15714168));
    EXPECT_EQ(B().LayerSlides->FColorTrackWaveMute, 0x4B7E98A5u);
    // Without a list no row keeps a picture; the colours still apply and painting goes on.
    own.Bitmap32List = nullptr;
    // Setting the list alone does nothing to the rows; Change passes the new state on to the
    // drawers.
    own.Change();
    EXPECT_EQ(B().LayerSlides->FFrameDrawer.NormalDrawer.BitmapLeft, nullptr);
    EXPECT_EQ(B().LayerThumb->FThumbDrawer.NormalDrawer.BitmapLeft, nullptr);
    EXPECT_EQ(B().LayerSlides->FColorTrackWaveNormal, Color32(15714168));
    AddClips({4000}, 1000);
    C->PaintBuffer();
    EXPECT_EQ(Skin.List().Count(), 82);
    EXPECT_EQ(Skin.List()[0].Height(), 71); // the list's own pictures are not resized
}

// Every source row carries its own number in the blue channel, so a pixel of the result tells
// which row it came from.
TEST(TimeLineDrawers, ResizeKeepsBordersAndSqueezesTheMiddle)
{
    TBitmap32 src(3, 40);
    for (int32_t y = 0; y < 40; ++y)
        src.HorzLineS(0, y, 2, 0xFF000000u | uint32_t(y));
    TStretchDrawer d;
    d.SetPieces(&src, nullptr, nullptr);
    // From 40 rows to 36 with borders of 4: the top rows 0 to 3 stay, the bottom rows 36 to 39
    // move to 32 to 35, and the 32 rows between are squeezed into 28.
    d.ResizeBitmaps(36, 4, 4);
    ASSERT_EQ(d.BitmapLeft->Height(), 36);
    for (int32_t y = 0; y < 4; ++y) {
        EXPECT_EQ(d.BitmapLeft->Pixel(0, y) & 0xFF, uint32_t(y));
        EXPECT_EQ(d.BitmapLeft->Pixel(0, 32 + y) & 0xFF, uint32_t(36 + y));
    }
    EXPECT_EQ(d.BitmapLeft->Pixel(0, 4) & 0xFF, 4u);
    // The last squeezed row may come from row 35 at most; a higher number would mean that the
    // bottom border had been drawn into the middle.
    EXPECT_LE(d.BitmapLeft->Pixel(0, 31) & 0xFF, 35u);
    // Resizing again starts from the first picture; too small a height copies it.
    d.ResizeBitmaps(8, 4, 4);
    EXPECT_EQ(d.BitmapLeft->Height(), 40);
    TBitmap32 bm(8, 8);
    bm.Clear(0xFF00FF00);
    DarkenChannels(bm, 8, 255);
    // The alpha was 255 before the call and comes out as 0.
    EXPECT_EQ(bm.Pixel(3, 3) >> 24, 0u);
}

using TimeLineControl = TControlFixture;

// The control reads its time from the test's variable, so the throttle's clock moves only when the
// test moves it. The timer behind the delayed paint still runs in real time and needs the event
// loop.
TEST_F(TimeLineControl, ThrottleDropsThenPaintsAtTheWindowEnd)
{
    uint32_t now = 1000;
    C->SetTickSource([&] { return now; });
    C->InvalidateComponent(true);
    EXPECT_EQ(C->LastInvalidate, 1000u);
    now = 1020;
    C->InvalidateComponent(true); // dropped
    EXPECT_EQ(C->LastInvalidate, 1000u);
    // Set before the events are processed: the delayed paint stamps LastInvalidate with the time
    // it reads then. The request dropped at 1020 is thus made up for at 1080 without another call.
    now = 1080;
    QElapsedTimer t;
    t.start();
    while (C->LastInvalidate != 1080 && t.elapsed() < 2000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(C->LastInvalidate, 1080u);
    now = 1085;
    // Only 5 ms after the last paint, where a call with true would be held back.
    C->InvalidateComponent(false); // never throttled
    EXPECT_EQ(C->LastInvalidate, 1085u);
}

// Two locks need two unlocks. The third unlock must not take the depth to -1, because the next
// lock would then only bring it back to 0 and lock nothing.
TEST_F(TimeLineControl, ChangeLockNestsAndAnUnbalancedUnlockStaysAtZero)
{
    C->LockOnChange();
    C->LockOnChange();
    C->UnlockOnChange();
    EXPECT_EQ(C->ChangeLockDepth(), 1);
    C->UnlockOnChange();
    C->UnlockOnChange();
    EXPECT_EQ(C->ChangeLockDepth(), 0);
}

// A thread that is paused has to be woken before it can be joined, so destroying the control in
// this state would hang or leave a thread behind if the destructor only waited.
TEST_F(TimeLineControl, DestructionWhilePausedLeavesNoThread)
{
    // Linux lists one directory entry here for each thread of the process.
    auto threads = [] { return std::distance(std::filesystem::directory_iterator("/proc/self/task"), {}); };
    // The fixture's own control already runs threads, so it has to go before the base count is
    // taken. A new control adds three.
    C.reset();
    const auto before = threads();
    C = std::make_unique<TTimeLineEx>(nullptr);
    EXPECT_EQ(threads(), before + 3);
    C->WavesPauseExtract();
    EXPECT_TRUE(C->WavesRunning());
    C.reset();
    EXPECT_EQ(threads(), before);
}

// The checks read single pixels of the buffer, so each position is worked out from the scale: at
// scale 1 the first labelled tick after the start is 60 s, 120 pixels into the axis.
TEST_F(TimeLineControl, PaintedRulerAndClips)
{
    B().SetScale(1);
    AddClips({60000, 60000}, 0);
    C->PaintBuffer();
    const TBitmap32 &buf = C->TimeLineBuffer();
    const int32_t y0 = B().LayerTime->Bottom() - 1;
    // The labelled tick of 60 s at x = 90 + 120 in the ruler's line colour.
    EXPECT_EQ(buf.Pixel(210, y0), B().LayerTime->ColorLines);
    // Nine rows higher the same column is background again, which shows a short tick and not a
    // line through the whole ruler.
    EXPECT_EQ(buf.Pixel(210, y0 - 9), B().LayerTime->ColorBg);
    // Its label above the tick; none at the time axis' start.
    auto inked = [&](int32_t x1, int32_t x2) {
        int32_t n = 0;
        for (int32_t y = 0; y < y0 - 7; ++y)
            for (int32_t x = x1; x < x2; ++x)
                n += (buf.Pixel(x, y) & 0xFF) < 0x90 ? 1 : 0;
        return n;
    };
    EXPECT_GT(inked(180, 240), 10);
    EXPECT_EQ(inked(91, 120), 0);
    // At the finest zoom the labelled ticks are 40 ms apart and their labels carry milliseconds.
    B().SetScale(1500);
    C->Resize();
    C->PaintBuffer();
    // 40 ms at 3000 pixels a second are again 120 pixels, so the tick stands in the same column
    // 210 as before.
    EXPECT_EQ(B().LayerTime->RangeInMs, 40);
    EXPECT_EQ(buf.Pixel(210, y0), B().LayerTime->ColorLines);
    // The wider range has to hold more ink than the one the short label fitted into, so the text
    // really runs out on both sides.
    EXPECT_GT(inked(150, 270), inked(180, 240)); // a longer text, 00:00:00.040
    // The left panel of the clip row.
    EXPECT_EQ(buf.Pixel(40, B().LayerSlides->Top() + 2), B().LayerSlides->ColorLeftPanel);
}

// Each part of a painted clip is recognised by its own colour, counted in the area where it
// belongs. The middle clip is used because it has a neighbour and a transition on both sides.
TEST_F(TimeLineControl, PaintedClipsShowThumbnailTransitionWaveAndVolumeLine)
{
    B().SetScale(30); // a 4 s clip is 240 pixels
    AddClips({4000, 4000, 4000}, 1000);
    TBitmap32 thumb(160, 90);
    thumb.Clear(0xFF6A8CAF);
    for (int32_t i = 0; i < 3; ++i) {
        TFrame *f = C->FrameList()->GetFrame(i);
        f->SetBitmap32(&thumb);
        TWavePaintData &w = *f->WavePaintData();
        w.FileName = QStringLiteral("clip.mp4");
        w.EndTime = 4000;
        // The name and the end time are set before Init, and the data after it: fill without a
        // size keeps the array's length, so on an array not yet sized it would write nothing.
        w.Init();
        w.WaveData.fill(char(100));
        w.WaveDataPos = int32_t(w.WaveData.size());
        f->VolumeMapControl()->AddPoint(TVolumePoint{2000, 50}, true);
    }
    C->Resize();
    C->PaintBuffer();
    const TBitmap32 &buf = C->TimeLineBuffer();
    // Counts the pixels of a rectangle that satisfy the condition. The rectangle is cut to the
    // buffer first, since a clip may reach beyond it.
    auto count = [&](const TRect &r, auto pred) {
        int32_t n = 0;
        for (int32_t y = std::max(0, r.Top); y < std::min(r.Bottom, buf.Height()); ++y)
            for (int32_t x = std::max(0, r.Left); x < std::min(r.Right, buf.Width()); ++x)
                n += pred(buf.Pixel(x, y)) ? 1 : 0;
        return n;
    };
    const TSlideDrawInfo &v = B().LayerSlides->VisibleSlides[1];
    // Everything above the 27 pixel sound strip, so the wave and the volume line cannot add to the
    // count.
    const TRect body{v.Rect.Left, v.Rect.Top, v.Rect.Right, v.Rect.Bottom - 27};
    EXPECT_GT(count(body, [](TColor32 c) { return c == 0xFF6A8CAF; }), 1000); // the thumbnail
    const TRect band{v.Rect.Left + 4, v.Rect.Bottom - 25, v.Rect.Right - 4, v.Rect.Bottom};
    EXPECT_GT(count(band, [&](TColor32 c) { return c == B().LayerSlides->FColorTrackWaveNormal; }),
              100); // the wave
    EXPECT_GT(count(band,
                    [&](TColor32 c) {
                        // The alpha is left out of the comparison; only the three colour channels
                        // of the line have to match.
                        return (c & 0xFFFFFF) == (B().LayerSlides->FColorSoundLineNormal & 0xFFFFFF);
                    }),
              20); // the volume line
    // The transition icon between clips 0 and 1, with its length written in it.
    const TRect tr = B().LayerSlides->VisibleSlides[0].TransitionRect;
    // One second is 60 pixels at this scale, but the icon is 46 wide: its width is not simply the
    // transition's length in pixels.
    EXPECT_EQ(tr.Width(), 46);
    EXPECT_GT(count(TRect{tr.Left + 4, tr.Top + 29, tr.Right - 4, tr.Bottom - 2},
                    [&](TColor32 c) { return (c & 0xFF) < 0xC0; }),
              5);
}

TEST_F(TimeLineControl, ClipNamesKeepClearOfTransitionBoxesAndTheLastClipHasNone)
{
    B().SetScale(30);
    AddClips({4000, 4000, 4000}, 1000);
    TBitmap32 thumb(32, 18);
    thumb.Clear(0xFF6A8CAF);
    for (int32_t i = 0; i < 3; ++i)
        C->FrameList()->GetFrame(i)->SetBitmap32(&thumb);
    C->Resize();
    C->PaintBuffer();
    const auto &v = B().LayerSlides->VisibleSlides;
    ASSERT_EQ(v.size(), 3u);

    // The middle clip's name, long enough to run the clip's whole width, drawn alone.
    auto paintMiddle = [&](const QString &Name, TBitmap32 &Into) {
        C->FrameList()->GetFrame(1)->SetName(Name);
        Into.SetSize(C->Width(), C->Height());
        Into.Clear(0xFF000000);
        bool separator = false;
        B().LayerSlides->PaintSlide(v[1], Into, v[1].Rect, separator, true, 0, 0);
    };
    TBitmap32 bare, named;
    paintMiddle(QString(), bare);
    // Sixty wide letters are far more than the clip's 180 pixels can hold, so the text meets the
    // limit on the right for certain.
    paintMiddle(QString(60, QLatin1Char('W')), named);
    int32_t ink = 0, covered = 0;
    for (int32_t y = 0; y < bare.Height(); ++y)
        for (int32_t x = 0; x < bare.Width(); ++x)
            if (bare.Pixel(x, y) != named.Pixel(x, y)) {
                ++ink;
                covered +=
                    v[0].TransitionRect.Contains(TPoint{x, y}) || v[1].TransitionRect.Contains(TPoint{x, y});
            }
    // Guards the check below: with no name drawn at all, nothing would be covered either.
    EXPECT_GT(ink, 50);
    EXPECT_EQ(covered, 0);

    // Nothing stands after the last clip, and its end is no transition to press.
    const TBitmap32 &buf = C->TimeLineBuffer();
    const TRect after{v[2].Rect.Right + 1, v[2].TransitionRect.Top, v[2].Rect.Right + 30,
                      v[2].TransitionRect.Bottom};
    // Taken 60 pixels beyond the last clip, well clear of the 30 pixel stretch that is compared
    // with it.
    const TColor32 ground = buf.Pixel(v[2].Rect.Right + 60, v[2].TransitionRect.Top + 5);
    int32_t drawn = 0;
    for (int32_t y = after.Top; y < after.Bottom; ++y)
        for (int32_t x = after.Left; x < after.Right; ++x)
            drawn += buf.Pixel(x, y) != ground;
    EXPECT_EQ(drawn, 0);
    // The point where the icon's left half would lie if the last clip had one, although the clip
    // does have an effect duration. The point on the first icon afterwards shows that the height
    // is right for a hit.
    const TPoint end = C->ClientToScreen(TPoint{v[2].Rect.Right - 10, v[2].TransitionRect.Top + 5});
    EXPECT_FALSE(B().LayerSlides->HitTestSlide(end.X, end.Y, -1).IsTransition);
    const TPoint middle =
        C->ClientToScreen(TPoint{v[0].TransitionRect.Right - 10, v[0].TransitionRect.Top + 5});
    EXPECT_TRUE(B().LayerSlides->HitTestSlide(middle.X, middle.Y, -1).IsTransition);
}

// A name too long for its clip's room between the thumbnail and the transition box shows its start
// and an ellipsis, never letters cut at the box; one that fits shows whole.
TEST_F(TimeLineControl, AClipNameTooLongForItsRoomEndsInAnEllipsisNotACutLetter)
{
    AddClips({4000, 4000, 4000}, 1000);
    TBitmap32 thumb(32, 18);
    thumb.Clear(0xFF6A8CAF);
    for (int32_t i = 0; i < 3; ++i)
        C->FrameList()->GetFrame(i)->SetBitmap32(&thumb);
    // The middle clip's name at a scale, as the columns (from its first inked one) of the pixels it
    // darkens clearly over the clip painted without it.
    struct TInk {
        // Left and Right are the first and last inked columns, or -1 when nothing was inked.
        // RoomRight is where the name has to end, 2 pixels before the transition box.
        int32_t Left = -1, Right = -1, RoomRight = 0;
        std::vector<std::vector<bool>> Columns;
    };
    auto ink = [&](double Scale) {
        B().SetScale(Scale);
        C->Resize();
        // A copy, so the rectangles stay the same while the name is changed between the two
        // paintings.
        const TSlideDrawInfo v = B().LayerSlides->VisibleSlides.at(1);
        auto paint = [&](const QString &Name, TBitmap32 &Into) {
            C->FrameList()->GetFrame(1)->SetName(Name);
            Into.SetSize(C->Width(), C->Height());
            Into.Clear(0xFF000000);
            bool separator = false;
            B().LayerSlides->PaintSlide(v, Into, v.Rect, separator, true, 0, 0);
        };
        TBitmap32 bare, named;
        paint(QString(), bare);
        paint(QStringLiteral("clip2.mp4"), named);
        TInk r;
        r.RoomRight = v.TransitionRect.Left - 2;
        for (int32_t x = 0; x < bare.Width(); ++x) {
            std::vector<bool> column;
            bool any = false;
            for (int32_t y = v.Rect.Top; y < v.Rect.Bottom - 27; ++y) {
                const TColor32 a = bare.Pixel(x, y), b = named.Pixel(x, y);
                // A difference above 60 counts as ink; the faint edge pixels of the smoothed
                // letters stay out, as they could differ between two positions of the same text.
                const bool inked = std::abs(int32_t(a & 0xFF) - int32_t(b & 0xFF)) > 60;
                column.push_back(inked);
                any = any || inked;
            }
            // Columns before the first ink are skipped, so that names starting at different places
            // line up. Empty columns after it are kept, because the gaps between letters are part
            // of the pattern.
            if (!any && r.Left < 0)
                continue;
            if (r.Left < 0)
                r.Left = x;
            if (any)
                r.Right = x;
            r.Columns.push_back(std::move(column));
        }
        // Drops the empty columns after the last ink. Ink from x = 200 to 230, for example, leaves
        // 31 columns, the same number as the width.
        if (r.Right >= 0)
            r.Columns.resize(size_t(r.Right - r.Left + 1));
        return r;
    };
    const TInk whole = ink(40);
    ASSERT_GT(whole.Right, whole.Left);
    // The reference must end before the limit, otherwise it could already be a shortened name.
    ASSERT_LT(whole.Right, whole.RoomRight);
    const int32_t wide = whole.Right - whole.Left + 1;
    // A scale at which the room holds about half the name.
    TInk cut;
    // Goes from the large scale down in small steps and keeps the first match. A name 60 pixels
    // wide, for instance, needs a room of 21 to 39 pixels. The search goes by measured widths
    // because they depend on the font found on the machine.
    for (double scale = 40; scale >= 20 && cut.Columns.empty(); scale -= 0.25) {
        const TInk i = ink(scale);
        const int32_t room = i.RoomRight - i.Left;
        if (i.Left >= 0 && room > wide / 3 && room < wide * 2 / 3)
            cut = i;
    }
    ASSERT_FALSE(cut.Columns.empty()) << "no scale leaves the name half its width";
    EXPECT_LT(cut.Right, cut.RoomRight);
    EXPECT_LT(cut.Right - cut.Left + 1, wide);
    // A name cut at the box would be the whole name's first columns, letter for letter.
    bool prefix = true;
    // Both patterns begin at their first inked column and have the same height. Looking up whole
    // by the same index relies on the shortened name being the narrower one, as checked above.
    for (size_t x = 0; x < cut.Columns.size(); ++x)
        prefix = prefix && cut.Columns[x] == whole.Columns[x];
    EXPECT_FALSE(prefix);
}

// The widths are measured with the cache that the eliding uses, so the limits are exact whatever
// font stands in for Arial. A text exactly as wide as the room stays whole, and one pixel less
// already shortens it.
TEST(TimeLineTexts, ElidingKeepsWhatFitsWholeAndCutsTheRestToAnEllipsis)
{
    TTextPictureCache cache;
    TBitmap32 buffer(200, 40);
    buffer.Font().Name = QStringLiteral("Arial");
    buffer.Font().Size = 9;
    const QString name = QStringLiteral("clip1.mp4");
    const int32_t full = cache.Width(buffer, name);
    const QString dots(QChar(0x2026));
    const struct {
        int32_t Room;
        bool Whole;
        bool Empty;
    } cases[] = {{full + 20, true, false},
                 {full, true, false},
                 {full - 1, false, false},
                 {full / 2, false, false},
                 {cache.Width(buffer, dots) - 1, false, true},
                 {0, false, true}};
    for (const auto &c : cases) {
        const QString shown = ElideTextToRoom(cache, buffer, name, c.Room);
        if (c.Whole) {
            EXPECT_EQ(shown, name) << c.Room;
        } else if (c.Empty) {
            EXPECT_TRUE(shown.isEmpty()) << c.Room;
        } else {
            // The longest start that fits with its ellipsis.
            ASSERT_TRUE(shown.endsWith(dots)) << c.Room;
            // The ellipsis is a single character, so cutting off one leaves the start of the name.
            const QString start = shown.chopped(1);
            EXPECT_TRUE(name.startsWith(start)) << shown.toStdString();
            EXPECT_LE(cache.Width(buffer, shown), c.Room);
            // One more letter would no longer fit; without this check a result of the dots alone
            // would pass.
            EXPECT_GT(cache.Width(buffer, name.left(start.size() + 1) + dots), c.Room) << shown.toStdString();
        }
    }
    EXPECT_TRUE(ElideTextToRoom(cache, buffer, QString(), 0).isEmpty());
}

// A slide's picture as the add and the refresher compose it (a frame fitted onto a canvas, alpha left
// at zero) shows its colour on the screen, not the control's background.
TEST_F(TimeLineControl, AComposedThumbnailShowsItsPicture)
{
    B().SetScale(30);
    AddClips({4000, 4000}, 0);
    TBitmap32 thumb(160, 90);
    // Alpha 0 with a real colour. Blending by this alpha would let the background through, so the
    // thumbnail has to be painted as opaque.
    thumb.Clear(0x00C04020);
    TFrame *f = C->FrameList()->GetFrame(1);
    f->SetBitmap32(&thumb);
    C->Resize();
    C->PaintBuffer();
    const TSlideDrawInfo &v = B().LayerSlides->VisibleSlides[1];
    int32_t n = 0;
    for (int32_t y = v.Rect.Top; y < v.Rect.Bottom - 27; ++y)
        for (int32_t x = v.Rect.Left; x < v.Rect.Right; ++x)
            n += C->TimeLineBuffer().Pixel(x, y) == 0xFFC04020;
    EXPECT_GT(n, 1000);
}

// Scaled thumbnails are kept between paints: one redrawn in place or replaced shows at the next paint.
TEST_F(TimeLineControl, AThumbnailChangedInPlaceShowsAtTheNextPaint)
{
    B().SetScale(30);
    AddClips({4000, 4000}, 0);
    TBitmap32 thumb(160, 90);
    thumb.Clear(0xFF6A8CAF);
    TFrame *f = C->FrameList()->GetFrame(1);
    f->SetBitmap32(&thumb);
    C->Resize();
    const TSlideDrawInfo &v = B().LayerSlides->VisibleSlides[1];
    const TRect body{v.Rect.Left, v.Rect.Top, v.Rect.Right, v.Rect.Bottom - 27};
    // Paints first and counts then, so each call shows what the paint after the preceding change
    // made of it.
    auto count = [&](TColor32 Color) {
        C->PaintBuffer();
        const TBitmap32 &buf = C->TimeLineBuffer();
        int32_t n = 0;
        for (int32_t y = body.Top; y < body.Bottom; ++y)
            for (int32_t x = body.Left; x < body.Right; ++x)
                n += buf.Pixel(x, y) == Color;
        return n;
    };
    const int32_t shown = count(0xFF6A8CAF);
    ASSERT_GT(shown, 1000);
    // The bitmap object stays the same here and only its contents change. A scaled copy that is
    // looked up by the object alone would go on showing the old colour.
    f->EditBitmap32()->Clear(0xFFC04020);
    EXPECT_EQ(count(0xFF6A8CAF), 0);
    // The very same number of pixels as before: the new picture takes the whole place of the old
    // one.
    EXPECT_EQ(count(0xFFC04020), shown);
    // The same bitmap with the same size is handed over again, so neither its address nor its
    // measures tell that it is a new picture.
    thumb.Clear(0xFF20A060);
    f->SetBitmap32(&thumb);
    EXPECT_EQ(count(0xFF20A060), shown);
}

// The model tells the control of every change: what an add, an open or a delete leaves shows at the
// next paint, without a resize; so does a thumbnail stored under the paint lock.
TEST_F(TimeLineControl, ModelChangesShowAtTheNextPaintWithoutAResize)
{
    B().SetScale(30);
    // A paint of the empty timeline first, so that the next one has to notice the change and
    // cannot succeed merely by being the first.
    C->PaintBuffer();
    ASSERT_TRUE(B().LayerSlides->VisibleSlides.empty());
    for (int32_t i = 0; i < 3; ++i) {
        auto *f = new TFrame(C->FrameList());
        f->SetDuration(4000);
        f->SetCutRight(4000);
        C->Model()->AddFrame(f);
    }
    C->PaintBuffer();
    ASSERT_EQ(B().LayerSlides->VisibleSlides.size(), 3u);

    TBitmap32 thumb(160, 90);
    thumb.Clear(0xFF6A8CAF);
    // The change arrives while painting is locked. It has to be remembered until the lock is gone,
    // as nothing announces it a second time.
    C->LockPaint();
    C->FrameList()->GetFrame(1)->SetBitmap32(&thumb);
    C->UnlockPaint();
    C->PaintBuffer();
    const TSlideDrawInfo &v = B().LayerSlides->VisibleSlides[1];
    const TBitmap32 &buf = C->TimeLineBuffer();
    int32_t shown = 0;
    for (int32_t y = v.Rect.Top; y < v.Rect.Bottom - 27; ++y)
        for (int32_t x = v.Rect.Left; x < v.Rect.Right; ++x)
            shown += buf.Pixel(x, y) == 0xFF6A8CAF;
    EXPECT_GT(shown, 1000);

    C->Model()->DelFrame(C->FrameList()->GetFrame(0));
    C->PaintBuffer();
    EXPECT_EQ(B().LayerSlides->VisibleSlides.size(), 2u);
}

using TimeLineGestures = TControlFixture;

// The owner gets one begin, then a change for each step and one end at the release. Here that
// makes at least four entries: begin, two changes, end.
TEST_F(TimeLineGestures, RightTrimReportsInOrderAndKeepsTheMinimum)
{
    B().SetScale(12); // 24 px a second
    AddClips({4000, 4000}, 0);
    std::vector<std::string> log;
    C->OnBeginChangeFrame = [&](TObject *, int32_t i) { log.push_back("begin " + std::to_string(i)); };
    C->OnChangeFrame = [&](TObject *, int32_t i) { log.push_back("change " + std::to_string(i)); };
    C->OnEndChangeFrame = [&](TObject *, int32_t i) { log.push_back("end " + std::to_string(i)); };
    const TRect r = B().LayerSlides->VisibleSlides[0].Rect;
    const int32_t y = r.Top + 30;
    // Two pixels inside the border is near enough to take hold of it. The move to 26 pixels inside
    // is a way of 24 pixels, or one second, so the cut goes from 4000 to 3000.
    Send(QEvent::MouseButtonPress, r.Right - 2, y);
    Send(QEvent::MouseMove, r.Right - 26, y);
    EXPECT_EQ(C->FrameList()->GetFrame(0)->CutRight(), 3000);
    // 498 pixels are more than 20 s, far beyond the start of the 4 s clip.
    Send(QEvent::MouseMove, r.Right - 500, y);
    EXPECT_EQ(C->FrameList()->GetFrame(0)->CutRight(), 20); // never under 20 ms
    Send(QEvent::MouseButtonRelease, r.Right - 500, y);
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log.front(), "begin 0");
    EXPECT_EQ(log[1], "change 0");
    EXPECT_EQ(log.back(), "end 0");
}

// A clip cannot be trimmed shorter than the two transitions that lie on it: 500 ms from the clip
// before and 700 ms of its own leave 1200 ms, although the drag of 398 pixels asks for far more.
TEST_F(TimeLineGestures, TrimKeepsTheTransitionsOfBothSides)
{
    B().SetScale(12);
    AddClips({4000, 4000, 4000}, 0);
    C->FrameList()->GetFrame(0)->SetEffectDuration(500);
    C->FrameList()->GetFrame(1)->SetEffectDuration(700);
    C->Resize();
    const TRect r = B().LayerSlides->VisibleSlides[1].Rect;
    C->SetFrameIndex(1);
    // Above the transition icons, which cover the border lower down.
    Send(QEvent::MouseButtonPress, r.Right - 2, r.Top + 10);
    Send(QEvent::MouseMove, r.Right - 400, r.Top + 10);
    EXPECT_EQ(C->FrameList()->GetFrame(1)->CutRight(), 1200);
    Send(QEvent::MouseButtonRelease, r.Right - 400, r.Top + 10);
}

// Exactly 3 pixels are still a click and the fourth starts the drag, so a slightly unsteady click
// does not move a clip.
TEST_F(TimeLineGestures, DragStartsAfterThreePixelsAndReorders)
{
    B().SetScale(12);
    AddClips({4000, 4000, 4000}, 0);
    int32_t moved = -1;
    bool complete = false;
    C->OnMoveFrames = [&](TObject *, int32_t i, bool done) {
        moved = i;
        complete = done;
    };
    TFrame *first = C->FrameList()->GetFrame(0);
    const TRect r0 = B().LayerSlides->VisibleSlides[0].Rect;
    const TRect r2 = B().LayerSlides->VisibleSlides[2].Rect;
    const int32_t y = r0.Top + 30;
    Send(QEvent::MouseButtonPress, r0.Left + 40, y);
    Send(QEvent::MouseMove, r0.Left + 43, y);
    EXPECT_EQ(B().MovingMode, mmNone);
    Send(QEvent::MouseMove, r0.Left + 44, y);
    EXPECT_EQ(B().MovingMode, mmFrameFromComponent);
    // Released over the last clip, the first clip lands at index 2. The owner is told that index,
    // with the flag that says the move was carried out.
    Send(QEvent::MouseMove, r2.Right - 10, y);
    Send(QEvent::MouseButtonRelease, r2.Right - 10, y);
    EXPECT_EQ(B().MovingMode, mmNone);
    EXPECT_TRUE(complete);
    EXPECT_EQ(moved, 2);
    EXPECT_EQ(C->FrameList()->GetFrame(2), first);
}

// x = 210 is 120 pixels into the axis, or 60 s at scale 1. The double click goes to 330, which
// would be 120 s, so an unchanged 60 s shows that it was ignored.
TEST_F(TimeLineGestures, RulerClickMovesThePlayheadADoubleClickDoesNot)
{
    B().SetScale(1);
    AddClips({600000}, 0);
    int32_t moves = 0;
    C->OnMoveChangeTime = [&](TObject *) { ++moves; };
    Send(QEvent::MouseButtonPress, 210, 10);
    Send(QEvent::MouseButtonRelease, 210, 10);
    EXPECT_EQ(B().TimePosition(), 60000);
    EXPECT_GT(moves, 0);
    const QPointF local(330, 10);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, local, C->Widget()->mapToGlobal(local), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(C->Widget(), &dbl);
    EXPECT_EQ(B().TimePosition(), 60000);
}

// Near the edge it is not the mouse move that scrolls but a timer, so the view goes on moving
// while the mouse stands still. The position of the playhead stays as it is until the next move
// inside the view.
TEST_F(TimeLineGestures, PlayheadDraggedPastTheRightEdgeScrollsTheView)
{
    B().SetScale(12);
    AddClips({600000}, 0);
    Send(QEvent::MouseButtonPress, 500, 10);
    const int64_t t = B().TimePosition();
    Send(QEvent::MouseMove, C->Width() - 1, 10);
    EXPECT_EQ(B().TimePosition(), t); // the row waits; the timer scrolls
    QElapsedTimer e;
    e.start();
    // Waits for two ticks of 26 pixels, with an end after 3 seconds in case the timer never runs.
    while (C->ScrollBar()->Position() < 52 && e.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_GE(C->ScrollBar()->Position(), 52); // 26 pixels a tick this close to the edge
    // Back inside, the time follows the scrolled view.
    const int32_t x = C->Width() - 100;
    Send(QEvent::MouseMove, x, 10);
    // The axis begins at 90 and the scrolled pixels are added: with the view at 52, x = 990 means
    // 952 pixels, or about 39.7 s.
    EXPECT_EQ(B().TimePosition(), B().PxToTime(int64_t(x) - 90 + C->ScrollBar()->Position()));
    Send(QEvent::MouseButtonRelease, x, 10);
    // Without this stop the view would go on scrolling after the button is up.
    EXPECT_FALSE(C->TimerHelper()->Enabled());
}

TEST_F(TimeLineGestures, ContextMenuFollowsTheRowUnderTheMouse)
{
    B().SetScale(12);
    AddClips({4000}, 0);
    TPopupMenu tracks(nullptr), slideTrack(nullptr), general(nullptr);
    C->PopupTracksMenu = &tracks;
    C->PopupSlideTrackMenu = &slideTrack;
    C->SetPopupMenu(&general);
    // The menu is chosen by the global cursor and not by an event, so moving the cursor is enough
    // here.
    auto menuAt = [&](int32_t X, int32_t Y) {
        const QPointF g = C->Widget()->mapToGlobal(QPointF(X, Y));
        Mouse->SetCursorPos(TPoint{int32_t(g.x()), int32_t(g.y())});
        return C->GetPopupMenu();
    };
    const TTimeLineLayerTracks &music = *B().LayerMusic;
    EXPECT_EQ(menuAt(300, music.Top() + 5), &tracks);
    EXPECT_EQ(C->SenderMusicMenu, B().LayerMusic.get());
    // The point is kept in the control's own coordinates, although the cursor was set in screen
    // coordinates.
    EXPECT_EQ(C->SenderPopupMenuLastMousePos, (TPoint{300, music.Top() + 5}));
    // On the clip's sound strip after a press there, the clip's sound menu.
    const TRect r = B().LayerSlides->VisibleSlides[0].Rect;
    // The sound menu of a clip depends on what the last press hit, so the press has to come before
    // the question.
    Send(QEvent::MouseButtonPress, r.Left + 40, r.Bottom - 10, Qt::RightButton);
    Send(QEvent::MouseButtonRelease, r.Left + 40, r.Bottom - 10, Qt::RightButton);
    EXPECT_EQ(menuAt(r.Left + 40, r.Bottom - 10), &slideTrack);
    // Elsewhere the control's own menu.
    B().LayerSlides->ResetLastHitTestInfo();
    EXPECT_EQ(menuAt(r.Left + 40, r.Top + 10), &general);
}

// The hint lives for the length of the drag: shown at the press with the point's volume, updated
// at each move and hidden at the release. 9 pixels upward add 50 percent, so 40 becomes 90.
TEST_F(TimeLineGestures, VolumePointDragShowsItsVolumeInTheHintWindow)
{
    B().SetScale(12);
    AddClips({4000}, 0);
    TFrame *f = C->FrameList()->GetFrame(0);
    f->VolumeMapControl()->AddPoint(TVolumePoint{2000, 40}, true);
    C->Resize();
    const TPoint p = B().LayerSlides->VisibleSlides[0].SoundMarkers.at(0).P;
    Send(QEvent::MouseButtonPress, p.X, p.Y);
    // ASSERT, as the lines after it use the pointer.
    ASSERT_NE(C->VolumeHint(), nullptr);
    EXPECT_TRUE(C->VolumeHint()->Visible());
    EXPECT_EQ(C->VolumeHint()->LabelVolume()->Caption(), QStringLiteral("40%"));
    Send(QEvent::MouseMove, p.X, p.Y - 9);
    EXPECT_EQ(C->VolumeHint()->LabelVolume()->Caption(), QStringLiteral("90%"));
    Send(QEvent::MouseButtonRelease, p.X, p.Y - 9);
    EXPECT_FALSE(C->VolumeHint()->Visible());
}

TEST_F(TimeLineGestures, APressOnAClipsVolumePointMakesTheClipTheOnlySelection)
{
    B().SetScale(12);
    AddClips({4000}, 0);
    TFrame *f = C->FrameList()->GetFrame(0);
    f->VolumeMapControl()->AddPoint(TVolumePoint{2000, 40}, true);
    TTrackList &music = *C->Model()->TrackList();
    auto *track = new TMusicTrack(&music);
    track->Duration = track->CutEnd = 3000;
    music.AddTrack(track, true);
    C->Resize();
    // Sets up a mixed state: the clip was selected through the model, then its mark is taken off
    // by hand while the music track has one. The press must set the marks anew, even if the clip
    // already counts as the current one.
    C->Model()->SelectFrame(0, false, false);
    track->SetSelect(true);
    f->SetSelect(false);
    const TPoint p = B().LayerSlides->VisibleSlides[0].SoundMarkers.at(0).P;
    Send(QEvent::MouseButtonPress, p.X, p.Y);
    Send(QEvent::MouseButtonRelease, p.X, p.Y);
    EXPECT_TRUE(f->Select()) << "the clip pressed is not selected";
    EXPECT_FALSE(track->Select()) << "the music track stays selected";
}

TEST_F(TimeLineGestures, VolumePointDraggedUpAddsAHundredPercentCapped)
{
    B().SetScale(12);
    AddClips({4000}, 0);
    TFrame *f = C->FrameList()->GetFrame(0);
    f->VolumeMapControl()->AddPoint(TVolumePoint{2000, 0}, true);
    C->Resize();
    const TPoint p = B().LayerSlides->VisibleSlides[0].SoundMarkers.at(0).P;
    Send(QEvent::MouseButtonPress, p.X, p.Y);
    // 18 pixels stand for the full range from 0 to 100. Going 40 pixels up would give more than
    // 200, and the volume stays at 100.
    Send(QEvent::MouseMove, p.X, p.Y - 18);
    EXPECT_EQ(f->VolumeMapControl()->GetPoint(0).Volume, 100);
    Send(QEvent::MouseMove, p.X, p.Y - 40);
    EXPECT_EQ(f->VolumeMapControl()->GetPoint(0).Volume, 100);
    Send(QEvent::MouseButtonRelease, p.X, p.Y - 40);
}

// One editor is opened four times: Enter takes the value over, Escape drops it, an empty text
// changes nothing and a huge one is limited. The text is in seconds and the stored duration in
// milliseconds, so 1.5 becomes 1500.
TEST_F(TimeLineGestures, TransitionEditorEnterCommitsEscapeDropsTheEdit)
{
    OpenTransitionEditor();
    std::vector<std::string> log;
    C->OnBeginChangeFrame = [&](TObject *, int32_t i) { log.push_back("begin " + std::to_string(i)); };
    C->OnEndChangeFrame = [&](TObject *, int32_t i) { log.push_back("end " + std::to_string(i)); };
    C->Editor()->SetText(QStringLiteral("1.5"));
    Key(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_FALSE(C->Editor()->Visible());
    EXPECT_EQ(C->FrameList()->GetFrame(0)->EffectDuration(), 1500);
    // Exactly one pair: hiding the editor costs it the focus, and that must not commit the same
    // edit a second time.
    EXPECT_EQ(log, (std::vector<std::string>{"begin 0", "end 0"}));

    B().LayerSlides->ShowEditor(0);
    C->Editor()->SetText(QStringLiteral("0.5"));
    Key(Qt::Key_Escape, QStringLiteral("\x1b"));
    // Escape has already closed the edit, so this second close must find nothing left to commit;
    // otherwise the 0.5 would still get in.
    C->CloseEditor(false); // the focus loss that follows
    EXPECT_EQ(C->FrameList()->GetFrame(0)->EffectDuration(), 1500);

    // An empty field changes nothing; a length beyond the slide's range is limited.
    B().LayerSlides->ShowEditor(0);
    C->Editor()->SetText(QString());
    C->CloseEditor(false);
    EXPECT_EQ(C->FrameList()->GetFrame(0)->EffectDuration(), 1500);
    B().LayerSlides->ShowEditor(0);
    // As milliseconds this is about 10^11, more than 32 bits hold, so the limit has to apply
    // before the value is narrowed.
    C->Editor()->SetText(QStringLiteral("99999999"));
    C->CloseEditor(false);
    EXPECT_LE(C->FrameList()->GetFrame(0)->EffectDuration(), 9999000);
}

TEST_F(TimeLineGestures, HoverOnATransitionLengthShowsItsHint)
{
    B().SetScale(12);
    AddClips({4000, 4000}, 2000);
    C->FHintEffectDuration = QStringLiteral("Transition length");
    const TRect tr = B().LayerSlides->VisibleSlides[0].TransitionRect;
    // No button is held, which makes the move a hover and not a drag. The point is the middle of
    // the length text at the icon's lower edge, the same spot that opens the editor when pressed.
    Send(QEvent::MouseMove, tr.Left + tr.Width() / 2, tr.Bottom - 3, Qt::NoButton);
    EXPECT_EQ(C->CursorDragTag, 2);
    EXPECT_TRUE(C->BallonHint().Showing());
    EXPECT_EQ(C->BallonHint().Title(), QStringLiteral("Transition length"));
    // Over a clip's body the row hands the hover to the owner and leaves the hint alone.
    const TRect r = B().LayerSlides->VisibleSlides[1].Rect;
    int32_t entered = -1;
    C->OnSlideMouseEnter = [&](TObject *, int32_t i) { entered = i; };
    Send(QEvent::MouseMove, r.Right - 20, r.Top + 10, Qt::NoButton);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(C->CursorDragTag, 8);
}

// Leaving the timeline mode with the editor open must not lose what was typed: the switch closes
// the editor and takes the 1.2 s over.
TEST_F(TimeLineGestures, ModeChangeCommitsTheEditor)
{
    OpenTransitionEditor();
    C->Editor()->SetText(QStringLiteral("1.2"));
    C->SetMode(tlmStoryBoard);
    EXPECT_FALSE(C->Editor()->Visible());
    EXPECT_EQ(C->FrameList()->GetFrame(0)->EffectDuration(), 1200);
}

// Zooming keeps the playhead in place on the screen, not the point under the mouse. 300 s are 600
// pixels at scale 1 and 1200 at scale 2, so the view has to scroll by 600 for the thumb to stay
// where it was.
TEST_F(TimeLineGestures, CtrlWheelZoomsAroundThePlayhead)
{
    AddClips({600000, 600000}, 0);
    B().SetScale(1);
    C->Resize();
    B().SetTimePosition(300000);
    const int32_t before = B().LayerThumb->GetThumbRect().Left;
    Wheel(500, 150, 120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(B().Scale(), 2);
    // One pixel of tolerance for the rounding of the position.
    EXPECT_NEAR(B().LayerThumb->GetThumbRect().Left, before, 1);
    Wheel(500, 150, -120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(B().Scale(), 1);
    // Without Ctrl a notch scrolls 78 pixels.
    const int32_t pos = C->ScrollBar()->Position();
    // 120 is one notch of the wheel; a negative delta turns it towards the user and moves the view
    // to later times.
    Wheel(500, 150, -120, Qt::NoModifier);
    EXPECT_EQ(C->ScrollBar()->Position(), pos + 78);
}

TEST_F(TimeLineGestures, ALostReleaseIsCompletedByTheNextPress)
{
    B().SetScale(12);
    AddClips({4000, 4000}, 0);
    int32_t ends = 0;
    C->OnEndChangeFrame = [&](TObject *, int32_t) { ++ends; };
    const TRect r = B().LayerSlides->VisibleSlides[0].Rect;
    Send(QEvent::MouseButtonPress, r.Right - 2, r.Top + 30);
    EXPECT_TRUE(B().FMouseDown);
    // The release never came; the next press ends the trim first.
    Send(QEvent::MouseButtonPress, r.Left + 20, r.Top + 30);
    // Exactly one end, so the owner's begin is answered once, and the new press starts from a
    // finished gesture.
    EXPECT_EQ(ends, 1);
    Send(QEvent::MouseButtonRelease, r.Left + 20, r.Top + 30);
    EXPECT_FALSE(B().FMouseDown);
}

// The plain click on clip 1 sets the start of the range, and Shift extends it to clip 3: clips 1,
// 2 and 3. Ctrl on clip 2 then takes only that one out and leaves two.
TEST_F(TimeLineGestures, ShiftSelectsARangeCtrlToggles)
{
    B().SetScale(12);
    AddClips({4000, 4000, 4000, 4000}, 0);
    const auto &v = B().LayerSlides->VisibleSlides;
    const int32_t y = v[0].Rect.Top + 30;
    Send(QEvent::MouseButtonPress, v[1].Rect.Left + 30, y);
    Send(QEvent::MouseButtonRelease, v[1].Rect.Left + 30, y);
    Send(QEvent::MouseButtonPress, v[3].Rect.Left + 30, y, Qt::LeftButton, Qt::ShiftModifier);
    Send(QEvent::MouseButtonRelease, v[3].Rect.Left + 30, y, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(C->Model()->IsSelect(), 3);
    EXPECT_FALSE(C->FrameList()->GetFrame(0)->Select());
    Send(QEvent::MouseButtonPress, v[2].Rect.Left + 30, y, Qt::LeftButton, Qt::ControlModifier);
    Send(QEvent::MouseButtonRelease, v[2].Rect.Left + 30, y, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_FALSE(C->FrameList()->GetFrame(2)->Select());
    EXPECT_EQ(C->Model()->IsSelect(), 2);
}

// The owner hears before the change, then which clip and point were added, and last that the
// change is done. The order matters to an owner that has to keep the state from before.
TEST_F(TimeLineGestures, DoubleClickOnTheVolumeLineAddsAPoint)
{
    B().SetScale(12);
    AddClips({4000}, 0);
    TFrame *f = C->FrameList()->GetFrame(0);
    f->VolumeMapControl()->AddPoint(TVolumePoint{1000, 50}, true);
    C->Resize();
    std::vector<std::string> log;
    C->OnBeforeChangeFrameTrack = [&](TObject *) { log.push_back("before"); };
    C->OnSlideAddVolumePoint = [&](int32_t s, int32_t k, int64_t) {
        log.push_back("add " + std::to_string(s) + " " + std::to_string(k));
    };
    C->OnChangeSlideTrack = [&](TObject *) { log.push_back("changed"); };
    const TSlideDrawInfo &v = B().LayerSlides->VisibleSlides[0];
    const TPoint a = v.SoundMarkers[0].P;
    // Halfway between the only point and the clip's end. After the last point the line runs on
    // level, so its y is still the marker's: 114 and 186 give x = 150, or 2.5 s.
    const int32_t x = (a.X + v.Rect.Right) / 2;
    const QPointF local(x, a.Y);
    Send(QEvent::MouseButtonPress, x, a.Y);
    Send(QEvent::MouseButtonRelease, x, a.Y);
    log.clear(); // a click on the line reports a change of its own
    QMouseEvent dbl(QEvent::MouseButtonDblClick, local, C->Widget()->mapToGlobal(local), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(C->Widget(), &dbl);
    // The button counts as held after the double click, so this move would raise the new point if
    // it had been taken hold of. Its volume of 50 below shows that it was not.
    Send(QEvent::MouseMove, x, a.Y - 30); // does not drag the new point
    Send(QEvent::MouseButtonRelease, x, a.Y - 30);
    ASSERT_EQ(f->VolumeMapControl()->Count(), 2);
    EXPECT_EQ(f->VolumeMapControl()->GetPoint(1).Volume, 50);
    EXPECT_EQ(log, (std::vector<std::string>{"before", "add 0 1", "changed"}));
}

// A drop outside is still reported, with the clip's old index and false, so the owner can end what
// it began for the drag. The start values -2 and true make sure that the callback really ran.
TEST_F(TimeLineGestures, DropBelowTheControlMovesNothing)
{
    B().SetScale(12);
    AddClips({4000, 4000}, 0);
    int32_t reported = -2;
    bool complete = true;
    C->OnMoveFrames = [&](TObject *, int32_t i, bool done) {
        reported = i;
        complete = done;
    };
    TFrame *first = C->FrameList()->GetFrame(0);
    const TRect r = B().LayerSlides->VisibleSlides[0].Rect;
    Send(QEvent::MouseButtonPress, r.Left + 30, r.Top + 30);
    Send(QEvent::MouseMove, r.Left + 30, C->Height() + 40);
    Send(QEvent::MouseButtonRelease, r.Left + 30, C->Height() + 40);
    EXPECT_EQ(reported, 0);
    EXPECT_FALSE(complete);
    EXPECT_EQ(C->FrameList()->GetFrame(0), first);
}

// Video clips dragged from the clip row over the video layer rows: the drop marker shows there only
// when the clips are videos and the owner allows the drop, beside the overlay's left edge.
TEST_F(TimeLineGestures, VideoClipsOverTheVideoRowsShowTheDropMarker)
{
    B().SetScale(12);
    // Snapping could shift the place of the drop, so it is switched off for the comparison of
    // positions.
    B().UseMagneticTracks = false;
    AddClips({4000, 4000, 4000}, 0);
    bool video = false, allowed = true;
    // Both callbacks read the test's variables at each call, so the cases below change the answers
    // in the middle of one drag.
    C->SelectedSlidesIsVideo = [&] { return video; };
    C->FAbilityDragDropToTrackVideoLayers = [&](TObject *, bool &ok) { ok = allowed; };
    const TRect r = B().LayerSlides->VisibleSlides[0].Rect;
    const TTimeLineLayer &rows = *B().LayerVideoLayers;
    Send(QEvent::MouseButtonPress, r.Left + 30, r.Top + 30);
    Send(QEvent::MouseMove, r.Left + 300, rows.Top() + rows.Height() / 2);
    ASSERT_EQ(B().MovingMode, mmFrameFromComponent);
    const TBitmap32 &buf = C->TimeLineBuffer();
    // Paints and copies the pixels of the video rows, with a few lines above and below. Whole
    // buffer lines are taken, so an index modulo the buffer's width gives back the x.
    auto band = [&] {
        C->PaintBuffer();
        std::vector<TColor32> px;
        for (int32_t y = rows.Top() - 1; y < rows.Bottom() + 3; ++y)
            for (int32_t x = 0; x < buf.Width(); ++x)
                px.push_back(buf.Pixel(x, y));
        return px;
    };
    // The reference is taken while the clips do not count as videos, hence without a marker, but
    // with the drag already going on.
    const std::vector<TColor32> plain = band();
    const TFormTimeLineMoving *o = C->MovingForm();
    // The marker stands at the overlay's left edge, which is a screen position and has to be
    // converted. It does not go left of the time axis at 90. Without a visible overlay the mouse
    // position counts.
    const int32_t at = o && o->Visible()
                           ? std::max(90, C->ScreenToClient(TPoint{o->Left(), o->Top() + o->Height()}).X)
                           : r.Left + 300;
    // Half the marker's width, with one more pixel for odd widths and rounding.
    const int32_t half = B().LayerSlides->FSeparatorMoveBitmap->Width() / 2 + 1;
    struct TCase {
        bool Video, Allowed, Marker;
    };
    for (const TCase &k : {TCase{false, true, false}, TCase{true, false, false}, TCase{true, true, true}}) {
        SCOPED_TRACE(testing::Message() << k.Video << k.Allowed);
        video = k.Video;
        allowed = k.Allowed;
        const std::vector<TColor32> now = band();
        int32_t changed = 0, outside = 0;
        for (size_t i = 0; i < now.size(); ++i)
            if (now[i] != plain[i]) {
                ++changed;
                const int32_t x = int32_t(i % size_t(buf.Width()));
                outside += x < at - half || x > at + half;
            }
        EXPECT_EQ(changed > 20, k.Marker);
        // Checked in all three cases: the rows may change at the marker and nowhere else.
        EXPECT_EQ(outside, 0);
    }
    // The drag is ended below the control and with the videos switched off, so that no clip is
    // dropped into a layer.
    video = false;
    Send(QEvent::MouseButtonRelease, r.Left + 30, C->Height() + 40);
}

// The picture under the mouse is at most 300 pixels wide. A wider clip gives a section around the
// grab point, which then sits in the middle; a narrower one is shown whole, with the grab point
// where the mouse took hold of it.
TEST_F(TimeLineGestures, DragPictureWidthAndGrabPoint)
{
    B().SetScale(240); // a 4 s clip is 1920 pixels, past the right edge
    AddClips({4000, 4000}, 0);
    const TRect r = B().LayerSlides->VisibleSlides[0].Rect;
    Send(QEvent::MouseButtonPress, r.Left + 800, r.Top + 30);
    Send(QEvent::MouseMove, r.Left + 810, r.Top + 30);
    ASSERT_NE(C->MovingForm(), nullptr);
    EXPECT_EQ(C->MovingForm()->Picture().Width(), 300);
    EXPECT_EQ(B().MovingPoint.X, 150); // the grab point sits in the middle
    // The clip goes on past the control's right edge: the picture's right end fades out.
    EXPECT_EQ(C->MovingForm()->Picture().Pixel(299, 40) >> 24, 0u);
    EXPECT_EQ(C->MovingForm()->Picture().Pixel(150, 40) >> 24, 255u);
    Send(QEvent::MouseButtonRelease, r.Left + 810, r.Top + 30);

    B().SetScale(12); // 96 pixels: the picture is as wide as the clip
    C->Resize();
    const TRect s = B().LayerSlides->VisibleSlides[0].Rect;
    Send(QEvent::MouseButtonPress, s.Left + 20, s.Top + 30);
    Send(QEvent::MouseMove, s.Left + 30, s.Top + 30);
    // Now 4 s * 24 = 96 pixels, under the limit, and the grab point is the 20 pixels between the
    // clip's left edge and the press.
    EXPECT_EQ(C->MovingForm()->Picture().Width(), s.Width());
    EXPECT_EQ(B().MovingPoint.X, 20);
    Send(QEvent::MouseButtonRelease, s.Left + 30, s.Top + 30);
}

} // namespace

namespace
{

using TimeLineThumbRepaint = TControlFixture;

// The sizes are compared first, since memcmp reads as many bytes as A has and B must not be
// shorter.
bool ThumbRepaintSame(const TBitmap32 &A, const TBitmap32 &B)
{
    return A.Width() == B.Width() && A.Height() == B.Height() &&
           std::memcmp(A.Bits(), B.Bits(), size_t(A.Width()) * size_t(A.Height()) * sizeof(TColor32)) == 0;
}

} // namespace

// A move of the time position repaints the strips the thumb leaves and enters; the picture is the one
// a whole repaint gives, and a change asked for between two moves still shows.
TEST_F(TimeLineThumbRepaint, StripsGiveTheWholeRepaintsPicture)
{
    AddClips({4000, 6000, 3000}, 1000);
    C->PaintBuffer();
    ASSERT_GT(C->TimeLineBlock()->LayerThumb->GetThumbRect().Width(), 0);
    TBitmap32 wholePicture;
    // Paints everything anew and returns a copy. The copy matters, as the control's buffer is
    // painted over by the next step.
    const auto whole = [&]() -> const TBitmap32 & {
        C->Invalidate();
        C->PaintBuffer();
        wholePicture.Assign(C->TimeLineBuffer());
        return wholePicture;
    };
    const struct {
        const char *what;
        int64_t ms;
    } moves[] = {
        {"a frame on", 40},
        {"onto the next clip", 5000},
        {"back", 1000},
        {"less than the thumb's width", 1100},
    };
    for (const auto &m : moves) {
        SCOPED_TRACE(m.what);
        C->TimeLineBlock()->SetTimePosition(m.ms);
        C->PaintBuffer();
        TBitmap32 strips;
        // Has to be copied before whole() is called, which paints into the same buffer; compared
        // directly, the buffer would only be measured against itself.
        strips.Assign(C->TimeLineBuffer());
        EXPECT_TRUE(ThumbRepaintSame(strips, whole()));
    }
    C->Model()->FrameList()->GetFrame(1)->SetSelect(true);
    // Asks for a whole repaint, and the move follows before it is painted. The paint must then not
    // content itself with the thumb's strips, or the new selection of clip 1 would stay unseen.
    C->InvalidateComponent(false);
    C->TimeLineBlock()->SetTimePosition(2000);
    C->PaintBuffer();
    TBitmap32 selected;
    selected.Assign(C->TimeLineBuffer());
    EXPECT_TRUE(ThumbRepaintSame(selected, whole()));
}
