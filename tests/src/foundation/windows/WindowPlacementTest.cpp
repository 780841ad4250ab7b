#include "src/foundation/WindowPlacement.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Forms.h"
#include "platform/views/ImgView32.h"
#include "platform/win/Registry.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/SettingsKey.h"

#include <gtest/gtest.h>

namespace
{

int32_t ReadPlacement(const QString &Name)
{
    TRegistry reg;
    EXPECT_TRUE(OpenSettingsKey(&reg));
    return reg.ValueExists(Name) ? reg.ReadInteger(Name) : -12345;
}

// A multi-view stand-in with the members the thumbnail layout reads and writes.
struct TFakeMultiView {
    int32_t FWidth = 500, FClientWidth = 500, FClientHeight = 400;
    int32_t FThumbWidth = 100, FThumbHeight = 100, FImageCount = 3, FSelectionWidth = 1;
    bool FShadow = false, FBar = false;
    int32_t HorizBorder = -99, GridWidth = -99, Invalidated = 0;
    int32_t Width() const { return FWidth; }
    int32_t ClientWidth() const { return FClientWidth; }
    int32_t ClientHeight() const { return FClientHeight; }
    int32_t ThumbWidth() const { return FThumbWidth; }
    int32_t ThumbHeight() const { return FThumbHeight; }
    int32_t ImageCount() const { return FImageCount; }
    int32_t SelectionWidth() const { return FSelectionWidth; }
    bool EnableSoftShadow() const { return FShadow; }
    bool VertScrollBarShown() const { return FBar; }
    void SetHorizBorder(int32_t V) { HorizBorder = V; }
    void SetGridWidth(int32_t V) { GridWidth = V; }
    void Invalidate() { ++Invalidated; }
};

} // namespace

TEST(WindowPlacement, SavedNormalBoundsComeBackAndAMaximisedFormKeepsThem)
{
    TForm form(nullptr);
    form.SetName(QStringLiteral("FormPlacementProbe"));
    EXPECT_FALSE(RestoreFormPlacement(&form, ProductName)); // nothing saved yet
    form.SetBounds(40, 50, 320, 200);
    SaveFormPlacement(&form, ProductName);
    EXPECT_EQ(ReadPlacement(QStringLiteral("FormPlacementProbe_WS")), 0);
    EXPECT_EQ(ReadPlacement(QStringLiteral("FormPlacementProbe_W")), 320);

    form.SetBounds(0, 0, 900, 700);
    form.SetWindowState(wsMaximized);
    SaveFormPlacement(&form, ProductName);
    EXPECT_EQ(ReadPlacement(QStringLiteral("FormPlacementProbe_WS")), 2);
    EXPECT_EQ(ReadPlacement(QStringLiteral("FormPlacementProbe_L")), 40);
    EXPECT_EQ(ReadPlacement(QStringLiteral("FormPlacementProbe_H")), 200);

    TForm again(nullptr);
    again.SetName(QStringLiteral("FormPlacementProbe"));
    ASSERT_TRUE(RestoreFormPlacement(&again, ProductName));
    EXPECT_EQ(again.BoundsRect(), Bounds(40, 50, 320, 200));
    EXPECT_FALSE(RestoreFormPlacement(nullptr, ProductName));
}

TEST(WindowPlacement, FitImgView32ScaleShowsTheWholeBitmap)
{
    struct TCase {
        int32_t ViewW, ViewH, BitmapW, BitmapH, Border;
        float Expected;
    };
    const TCase cases[] = {
        {500, 500, 1000, 500, 0, 0.495f}, // a 1 % margin without a border
        {409, 209, 400, 300, 9, 200.0f / 300.0f},
        {300, 300, 100, 50, 0, 2.97f}, // small bitmaps grow
        {5, 5, 100, 100, 9, 1.0f},     // no room left: the scale stays
        {100, 100, 0, 0, 0, 1.0f},     // empty bitmap: nothing happens
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.ViewW << "x" << c.ViewH << " / " << c.BitmapW << "x" << c.BitmapH);
        TImgView32 view(nullptr);
        view.SetBounds(0, 0, c.ViewW, c.ViewH);
        view.Bitmap().SetSize(c.BitmapW, c.BitmapH);
        FitImgView32Scale(&view, c.Border);
        EXPECT_FLOAT_EQ(view.Scale(), c.Expected);
    }
    FitImgView32Scale(nullptr, 0);
}

TEST(WindowPlacement, ThumbnailColumnsSpreadEvenlyAndLeaveRoomForTheSelection)
{
    struct TCase {
        const char *Name;
        TThumbnailLayoutInput In;
        int32_t Columns, HorizBorder, GridWidth;
    };
    const auto in = [](int32_t W, int32_t CW, int32_t Count, int32_t Sel, bool Shadow, bool Bar) {
        TThumbnailLayoutInput i;
        i.Width = W;
        i.ClientWidth = CW;
        i.ClientHeight = 300;
        i.ThumbWidth = 100;
        i.ThumbHeight = 100;
        i.ImageCount = Count;
        i.SelectionWidth = Sel;
        i.SoftShadow = Shadow;
        i.VertScrollBar = Bar;
        i.ScrollBarWidth = 16;
        return i;
    };
    TThumbnailLayoutInput noThumb = in(500, 500, 3, 1, false, false);
    noThumb.ThumbWidth = 0;
    const TCase cases[] = {
        {"border wide enough", in(530, 530, 3, 1, false, false), 5, 5, -1},
        {"border too thin: one column less", in(500, 500, 3, 1, false, false), 4, 16, -1},
        {"selection width 3 needs more than 8", in(545, 545, 3, 3, false, false), 4, 25, -1},
        {"selection width 3 satisfied", in(560, 560, 3, 3, false, false), 5, 10, -1},
        {"soft shadow takes 4", in(534, 534, 3, 1, true, false), 5, 5, -1},
        {"scroll bar shown", in(500, 484, 9, 1, false, true), 4, 16, -1},
        {"one column overflowing acts as with the bar", in(150, 150, 10, 1, false, false), 1, 17, -1},
        {"one column fitting", in(150, 150, 2, 1, false, false), 1, 25, -1},
        {"narrower than a thumbnail", in(80, 80, 10, 1, false, false), 0, 0, 1},
        {"border never negative", in(104, 104, 2, 1, false, false), 1, 0, -1},
        {"no thumbnail width", noThumb, 0, 0, 1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const TThumbnailLayout out = ComputeThumbnailLayout(c.In);
        EXPECT_EQ(out.Columns, c.Columns);
        EXPECT_EQ(out.HorizBorder, c.HorizBorder);
        EXPECT_EQ(out.GridWidth, c.GridWidth);
    }

    TFakeMultiView view;
    view.FWidth = view.FClientWidth = 530;
    AlignImageEnThumbnails(&view);
    EXPECT_EQ(view.HorizBorder, 5);
    EXPECT_EQ(view.GridWidth, -1);
    EXPECT_EQ(view.Invalidated, 1);
    AlignImageEnThumbnails<TFakeMultiView>(nullptr);
}
