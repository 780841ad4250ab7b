/*
 * Checks where a bitmap lands inside its view for each scale mode, how points map between control
 * and bitmap, and what is actually drawn. The drawing tests set up a view, render it with GrabView
 * and read single pixels, picked so that each tells one area from another. Others count how often
 * a custom paint stage runs, to show when the view renders again and when it reuses its buffer.
 * The last test covers the scrolling view, whose bars take room from the viewport and so shift the
 * centred bitmap.
 */
#include "platform/views/Image32.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/views/ImgView32.h"
#include "platform/views/Layers.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include "tests/common/ControlShot.h"

namespace
{

using testsupport::GrabView;

// One row of the placement table. Expected is in control coordinates with right and bottom
// exclusive, so an unscaled 40 x 20 bitmap at the origin gives (0, 0, 40, 20).
struct TPlaceCase {
    const char *Name;
    int32_t BitmapW, BitmapH;
    TScaleMode Mode;
    TBitmapAlign Align;
    float Scale;
    TRect Expected;
};

class ScaleModePlacement : public ::testing::TestWithParam<TPlaceCase>
{
};

} // namespace

TEST_P(ScaleModePlacement, PutsTheBitmapWhereTheModeSays)
{
    const TPlaceCase &c = GetParam();
    TImage32 view(nullptr);
    view.SetBounds(0, 0, 100, 60);
    view.Bitmap().SetSize(c.BitmapW, c.BitmapH);
    view.SetScale(c.Scale);
    view.SetBitmapAlign(c.Align);
    // Set for each row, though only the baCustom row expects them: the others also show that the
    // offsets are ignored under their alignment.
    view.SetOffsetHorz(7);
    view.SetOffsetVert(9);
    view.SetScaleMode(c.Mode);
    EXPECT_EQ(view.GetBitmapRect(), c.Expected);
}

// The view is 100 x 60. Centring a 40 x 20 bitmap leaves (100 - 40) / 2 = 30 and (60 - 20) / 2 =
// 20. At scale 1.5 it is 60 x 30, so it starts at (20, 15). The optimal modes take the smaller of
// the two ratios: 200 x 60 shrinks by 0.5 to 100 x 30 with top 15, and 40 x 20 grows by 2.5, not
// 3, to 100 x 50 with top 5.
INSTANTIATE_TEST_SUITE_P(
    Image32, ScaleModePlacement,
    ::testing::Values(
        TPlaceCase{"normal", 40, 20, smNormal, baTopLeft, 1, Rect(0, 0, 40, 20)},
        TPlaceCase{"normal centred", 40, 20, smNormal, baCenter, 1, Rect(30, 20, 70, 40)},
        TPlaceCase{"custom offsets", 40, 20, smNormal, baCustom, 1, Rect(7, 9, 47, 29)},
        TPlaceCase{"stretch ignores proportions", 40, 20, smStretch, baCenter, 1, Rect(0, 0, 100, 60)},
        TPlaceCase{"scale 1.5 centred", 40, 20, smScale, baCenter, 1.5f, Rect(20, 15, 80, 45)},
        // 33 x 1.25 = 41.25 rounds to 41.
        TPlaceCase{"scale rounds the size", 33, 21, smScale, baTopLeft, 1.25f, Rect(0, 0, 41, 26)},
        TPlaceCase{"optimal keeps a small bitmap", 40, 20, smOptimal, baCenter, 1, Rect(30, 20, 70, 40)},
        TPlaceCase{"optimal shrinks a large one", 200, 60, smOptimal, baCenter, 1, Rect(0, 15, 100, 45)},
        TPlaceCase{"optimal scaled grows to fit", 40, 20, smOptimalScaled, baCenter, 1, Rect(0, 5, 100, 55)},
        TPlaceCase{"empty bitmap", 0, 0, smStretch, baTopLeft, 1, Rect(0, 0, 0, 0)}),
    [](const ::testing::TestParamInfo<TPlaceCase> &info) {
        std::string n = info.param.Name;
        // Test names may hold only letters, digits and underscores, so "scale 1.5 centred" becomes
        // "scale_1_5_centred". Row names must stay distinct after this. The cast is needed because
        // isalnum is undefined for negative char values.
        for (char &ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST(Image32, ResizeModeSizesTheControlToTheBitmap)
{
    TImage32 view(nullptr);
    view.SetBounds(5, 6, 100, 60);
    view.SetScaleMode(smResize);
    view.Bitmap().SetSize(33, 17);
    // Bounds takes a width and height where Rect takes edges: the control keeps its corner at (5,
    // 6) and only its size follows the bitmap.
    EXPECT_EQ(view.BoundsRect(), Bounds(5, 6, 33, 17));
    EXPECT_EQ(view.GetBitmapRect(), Rect(0, 0, 33, 17));
}

TEST(Image32, ControlAndBitmapCoordinatesRoundTrip)
{
    TImage32 view(nullptr);
    view.SetBounds(0, 0, 300, 200);
    view.Bitmap().SetSize(37, 23);
    view.SetScaleMode(smScale);
    view.SetBitmapAlign(baCenter);
    // From a scale of 1 up, each bitmap pixel covers at least one control pixel, so the way there
    // and back loses nothing. Factors such as 1.1 and 3.7 bring in the rounding that could put a
    // point one pixel off.
    for (float scale : {1.0f, 1.1f, 1.5f, 2.0f, 3.7f}) {
        view.SetScale(scale);
        for (int32_t y = 0; y < 23; ++y)
            for (int32_t x = 0; x < 37; ++x) {
                const TPoint p{x, y};
                ASSERT_EQ(view.ControlToBitmap(view.BitmapToControl(p)), p) << "scale " << scale;
            }
    }
    // Below a scale of 1 the control side round-trips instead.
    view.SetScale(0.4f);
    // At 0.4 the 37 x 23 bitmap takes up only about 15 x 9 control pixels, so several bitmap
    // pixels share one and can't all be recovered.
    const TRect r = view.GetBitmapRect();
    for (int32_t y = r.Top; y < r.Bottom; ++y)
        for (int32_t x = r.Left; x < r.Right; ++x)
            ASSERT_EQ(view.BitmapToControl(view.ControlToBitmap(TPoint{x, y})), (TPoint{x, y}));
    // The float forms are exact inverses and put the bitmap's origin at the rectangle's corner.
    view.SetScale(2.5f);
    const TFloatPoint corner = view.BitmapToControl(TFloatPoint{0, 0});
    EXPECT_FLOAT_EQ(corner.X, float(view.GetBitmapRect().Left));
    // 12.25 x 2.5 is 30.625, a position between whole pixels, so this fails if the float forms
    // round on the way.
    const TFloatPoint back = view.ControlToBitmap(view.BitmapToControl(TFloatPoint{12.25f, 3.5f}));
    EXPECT_FLOAT_EQ(back.X, 12.25f);
    EXPECT_FLOAT_EQ(back.Y, 3.5f);
}

TEST(Image32, GrabShowsTheBitmapPixelsOverTheBackground)
{
    TImage32 view(nullptr);
    view.SetBounds(0, 0, 60, 30);
    view.SetColor(clRed);
    view.SetScaleMode(smScale);
    // Each bitmap pixel becomes a 10 x 10 block and the whole a 40 x 20 area. Pixel (3, 1) then
    // covers 30..39 by 10..19, with (35, 15) in its middle, while (50, 25) lies outside the bitmap
    // and shows the control's colour.
    view.SetScale(10);
    view.Bitmap().SetSize(4, 2);
    view.Bitmap().Clear(Color32(0, 0, 255));
    view.Bitmap().SetPixel(3, 1, Color32(0, 255, 0));
    // Alpha 0 as a device-context copy leaves it: the view still shows the colour.
    view.Bitmap().SetPixel(1, 0, Color32(255, 255, 0, 0));
    view.Bitmap().Changed();
    const QImage shot = GrabView(&view);
    EXPECT_EQ(QColor(shot.pixel(5, 5)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(shot.pixel(35, 15)), QColor(0, 255, 0));
    EXPECT_EQ(QColor(shot.pixel(15, 5)), QColor(255, 255, 0));
    EXPECT_EQ(QColor(shot.pixel(50, 25)), QColor(255, 0, 0));

    // A new bitmap colour shows after the change notification.
    view.Bitmap().Clear(Color32(255, 255, 255));
    EXPECT_EQ(QColor(GrabView(&view).pixel(5, 5)), QColor(255, 255, 255));
}

TEST(Image32, PaintStagesCustomStageAndOverlay)
{
    TImage32 view(nullptr);
    view.SetBounds(0, 0, 20, 20);
    view.SetColor(clRed);
    std::vector<uint32_t> stages;
    int overlays = 0;
    view.OnPaintStage = [&](TObject *, TBitmap32 *Buffer, uint32_t StageNum) {
        stages.push_back(StageNum);
        Buffer->FillRectS(0, 0, 5, 5, Color32(0, 255, 0));
    };
    view.OnGDIOverlay = [&](TObject *Sender) {
        ++overlays;
        EXPECT_EQ(Sender, &view);
    };
    // Turning the clearing stage into a custom one leaves no background fill.
    ASSERT_EQ(view.PaintStages()[0].Stage, PST_CLEAR_BACKGND);
    view.PaintStages()[0].Stage = PST_CUSTOM;
    view.PaintStages().Changed();
    const QImage shot = GrabView(&view);
    // The stage number is the index in the list, not the stage kind. The braces make a vector with
    // the single element 0, so this also checks that the stage ran exactly once.
    EXPECT_EQ(stages, std::vector<uint32_t>{0});
    EXPECT_EQ(overlays, 1);
    EXPECT_EQ(QColor(shot.pixel(2, 2)), QColor(0, 255, 0));
    // Nothing fills this area any more, so the test only rules out the background colour and
    // expects no particular one.
    EXPECT_NE(QColor(shot.pixel(15, 15)), QColor(255, 0, 0));
    EXPECT_THROW(view.PaintStages().Items(3), EListError);
}

TEST(Image32, UpdateBracketRepaintsOnceAtTheEnd)
{
    TImage32 view(nullptr);
    view.SetBounds(0, 0, 20, 20);
    view.SetColor(clWhite);
    int renders = 0;
    // Serves as a render counter: its handler draws nothing and only counts.
    view.PaintStages().Add(PST_CUSTOM);
    view.OnPaintStage = [&](TObject *, TBitmap32 *, uint32_t) { ++renders; };
    // The first grab has to render, so its count is thrown away before measuring.
    GrabView(&view);
    renders = 0;
    // Without a change the buffer is reused: painting again renders nothing.
    GrabView(&view);
    EXPECT_EQ(renders, 0);

    view.BeginUpdate();
    view.Bitmap().SetSize(10, 10);
    view.Bitmap().Clear(Color32(0, 0, 0));
    view.SetScaleMode(smStretch);
    view.EndUpdate();
    const QImage shot = GrabView(&view);
    EXPECT_EQ(renders, 1);
    // At its natural 10 x 10 size the bitmap would not reach this corner and it would be white;
    // black shows that the new bitmap and the stretch mode both took effect.
    EXPECT_EQ(QColor(shot.pixel(19, 19)), QColor(0, 0, 0));
}

TEST(ImgView32, ScrollBarsAppearForALargeBitmapAndSmallOnesAreCentred)
{
    TImgView32 view(nullptr);
    view.SetBounds(0, 0, 100, 80);
    view.Bitmap().SetSize(40, 20);
    EXPECT_FALSE(view.HorzScrollBarShown());
    EXPECT_FALSE(view.VertScrollBarShown());
    EXPECT_EQ(view.GetBitmapRect(), Rect(30, 30, 70, 50));

    view.SetScale(3); // 120 x 60: wider than the view only
    EXPECT_TRUE(view.HorzScrollBarShown());
    EXPECT_FALSE(view.VertScrollBarShown());
    // The horizontal bar takes 16 pixels of the height, 80 - 16 = 64. The 60 pixel high bitmap is
    // centred in what remains, hence its top at 2, while the overflowing width starts at 0.
    EXPECT_EQ(view.GetViewportRect(), Rect(0, 0, 100, 64));
    EXPECT_EQ(view.GetBitmapRect(), Rect(0, 2, 120, 62));
    view.Scroll(15, 0);
    EXPECT_EQ(view.GetBitmapRect(), Rect(-15, 2, 105, 62));
    // The bitmap is 120 wide in a 100 wide viewport, so the range is 20. From 15, a further 100
    // stops at 20 and the right edge lands on 100.
    view.Scroll(100, 0); // the range ends where the bitmap's right edge meets the viewport's
    EXPECT_EQ(view.GetBitmapRect().Right, 100);

    view.ScrollBars().SetVisibility(svHidden);
    EXPECT_FALSE(view.HorzScrollBarShown());
    // With the bars hidden the viewport gets back the strip they took, although the bitmap is
    // still too wide.
    EXPECT_EQ(view.GetViewportRect(), view.ClientRect());
}
