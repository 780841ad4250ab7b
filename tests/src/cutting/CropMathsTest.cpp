/*
 * Checks the arithmetic on crop rectangles with plain numbers, without a window or a picture. It
 * covers the way from a stored crop to the displayed one and back, the repair of bad records,
 * fitting to proportions and dragging the crop frame. Turns are counted in clockwise quarters from
 * 0 to 3. Most tests run a table of cases, and SCOPED_TRACE names the failing row.
 */
#include "src/cutting/CropMaths.h"

#include "src/effects/VideoEffectsManager.h"

#include <gtest/gtest.h>

namespace
{

// A place and a size, unlike the TRect values further down, which hold left, top, right and bottom
// edges.
struct TRectCase {
    int32_t X, Y, W, H;
};

// Opening and saving without a change, as the dialog does it: bound, turn, mirror; then mirror and
// turn back.
TCropInfo RoundTrip(const TCropInfo &Stored, const TPoint &S, int32_t Turn, bool HFlip, bool VFlip)
{
    TCropInfo crop = Stored;
    BoundStoredCrop(crop, S);
    // The turn writes its result into crop, so it reads the bounded rectangle from a separate
    // copy.
    const TCropInfo bounded = crop;
    TurnCropToDisplay(crop, bounded, S, Turn);
    MirrorCrop(crop, Turn, HFlip, VFlip);
    // What the dialog shows lies inside the shown picture.
    const TPoint shown = IsQuarterTurn(Turn) ? TPoint{S.Y, S.X} : S;
    // A quarter turn swaps the sides, so a 640 x 360 source is checked against 360 x 640.
    EXPECT_GE(crop.X, 0);
    EXPECT_GE(crop.Y, 0);
    EXPECT_LE(crop.X + crop.W, shown.X);
    EXPECT_LE(crop.Y + crop.H, shown.Y);

    // Mirroring is its own inverse, so the same call undoes it. It was applied last and therefore
    // has to be undone first, before the turn back.
    MirrorCrop(crop, Turn, HFlip, VFlip);
    TCropInfo back = Stored;
    TurnCropToSource(back, crop, S, Turn);
    return back;
}

} // namespace

TEST(CropMaths, OpenAndSaveGiveTheStoredRectangleBackForEveryTurnAndMirror)
{
    const TPoint s{640, 360};
    const TRectCase rects[] = {
        {10, 20, 300, 100},   // inside
        {340, 260, 300, 100}, // touching the right and bottom edges
        {0, 0, 640, 360},     // the whole picture
    };
    for (const TRectCase &r : rects)
        for (int32_t turn = 0; turn < 4; ++turn)
            for (int32_t mirror = 0; mirror < 4; ++mirror) {
                SCOPED_TRACE(testing::Message()
                             << "rect " << r.X << "," << r.Y << " turn " << turn << " mirror " << mirror);
                TCropInfo stored;
                stored.FApply = true;
                stored.SrcSize = s;
                stored.X = r.X;
                stored.Y = r.Y;
                stored.W = r.W;
                stored.H = r.H;
                // Bit 0 of mirror is the horizontal flip and bit 1 the vertical one, so 0 to 3
                // cover none, either and both.
                const TCropInfo back = RoundTrip(stored, s, turn, mirror & 1, mirror & 2);
                EXPECT_EQ(back.X, r.X);
                EXPECT_EQ(back.Y, r.Y);
                EXPECT_EQ(back.W, r.W);
                EXPECT_EQ(back.H, r.H);
            }
}

TEST(CropMaths, TurnedRectangleLandsWhereThePictureShowsIt)
{
    // A 40 x 20 rectangle at (10, 5) of a 200 x 100 picture.
    TCropInfo stored;
    stored.X = 10;
    stored.Y = 5;
    stored.W = 40;
    stored.H = 20;
    const TPoint s{200, 100};
    struct TCase {
        int32_t Turn;
        TRectCase Shown;
    };
    // Turn 1 gives X = 100 - 5 - 20 = 75 and Y = 10, with width and height swapped. Turn 2
    // measures from the opposite edges: 200 - 10 - 40 = 150 and 100 - 5 - 20 = 75. Turn 3 gives X
    // = 5 and Y = 150.
    const TCase cases[] = {
        {0, {10, 5, 40, 20}},
        {1, {75, 10, 20, 40}}, // turned right: the top edge becomes the right edge
        {2, {150, 75, 40, 20}},
        {3, {5, 150, 20, 40}}, // turned left: the left edge becomes the bottom edge
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Turn);
        TCropInfo shown;
        TurnCropToDisplay(shown, stored, s, c.Turn);
        EXPECT_EQ(shown.X, c.Shown.X);
        EXPECT_EQ(shown.Y, c.Shown.Y);
        EXPECT_EQ(shown.W, c.Shown.W);
        EXPECT_EQ(shown.H, c.Shown.H);
    }
}

TEST(CropMaths, BadStoredRecordsAreBoundedToThePicture)
{
    struct TCase {
        const char *Name;
        TPoint SrcSize;
        TRectCase In, Out;
    };
    const TPoint s{320, 240};
    // A size that is not positive or is too large becomes the whole picture. A usable size is kept
    // and the place moves instead: 300 + 100 passes 320, so X becomes 220. The record's own source
    // size sets the limits when it has one; otherwise the size passed in does.
    const TCase cases[] = {
        {"never set", {0, 0}, {0, 0, -1, -1}, {0, 0, 320, 240}},
        {"negative place", {320, 240}, {-50, -7, 100, 100}, {0, 0, 100, 100}},
        {"oversized", {320, 240}, {900, 900, 5000, 5000}, {0, 0, 320, 240}},
        {"zero size", {320, 240}, {10, 10, 0, 0}, {0, 0, 320, 240}},
        {"past the right edge", {320, 240}, {300, 230, 100, 50}, {220, 190, 100, 50}},
        {"own source size wins", {100, 50}, {0, 0, 200, 200}, {0, 0, 100, 50}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TCropInfo crop;
        crop.SrcSize = c.SrcSize;
        crop.X = c.In.X;
        crop.Y = c.In.Y;
        crop.W = c.In.W;
        crop.H = c.In.H;
        BoundStoredCrop(crop, s);
        EXPECT_EQ(crop.X, c.Out.X);
        EXPECT_EQ(crop.Y, c.Out.Y);
        EXPECT_EQ(crop.W, c.Out.W);
        EXPECT_EQ(crop.H, c.Out.H);
    }
}

TEST(CropMaths, TurnsFromAnglesAndEffects)
{
    // Angles wrap at full circles in both directions: 450 counts as 90 and -90 as 270. 44 degrees
    // is not enough for a turn.
    const std::pair<int32_t, int32_t> angles[] = {{0, 0},   {90, 1},  {180, 2}, {270, 3},
                                                  {360, 0}, {450, 1}, {-90, 3}, {44, 0}};
    for (const auto &[angle, turn] : angles)
        EXPECT_EQ(QuarterTurnsFromAngle(angle), turn) << angle;

    TVideoEffectsManager manager;
    EXPECT_EQ(RotationAngleOfEffects(manager), 0);
    // The manager is reused on purpose of the check: each angle replaces the one before and is not
    // added to it.
    for (const int32_t angle : {90, 180, 270}) {
        manager.SetAngleRotate(angle);
        EXPECT_EQ(RotationAngleOfEffects(manager), angle);
    }
}

TEST(CropMaths, ProportionsFitByWidthOrHeightWithinThePicture)
{
    struct TCase {
        const char *Name;
        int32_t A, B;
        TRect In;
        bool ByWidth;
        TPoint Limit;
        TRect Out;
    };
    // By width, 1080 * 9 / 16 = 607.5 rounds to 608. In the 4:3 case 800 wide needs 600 rows, but
    // only 500 are left below 100, so the width shrinks to 667. By height, 450 rows at 16:9 need
    // 800 columns; only 300 remain right of 500, which leaves 169 rows. Proportions of -1 change
    // nothing.
    const TCase cases[] = {
        {"16:9 on a portrait picture", 16, 9, {0, 0, 1080, 1920}, true, {1080, 1920}, {0, 0, 1080, 608}},
        {"16:9 on a landscape picture", 16, 9, {0, 0, 1920, 1080}, true, {1920, 1080}, {0, 0, 1920, 1080}},
        {"4:3 too tall, cut at the bottom", 4, 3, {0, 100, 800, 500}, true, {800, 600}, {0, 100, 667, 600}},
        {"by height", 4, 3, {10, 0, 100, 300}, false, {800, 600}, {10, 0, 410, 300}},
        {"by height, cut at the right", 16, 9, {500, 0, 600, 450}, false, {800, 600}, {500, 0, 800, 169}},
        {"any", -1, -1, {3, 4, 50, 60}, true, {800, 600}, {3, 4, 50, 60}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TRect r = c.In;
        FitCropToProportions(c.A, c.B, r, c.ByWidth, c.Limit);
        EXPECT_EQ(r, c.Out);
    }
}

TEST(CropMaths, CropLayerResizingKeepsTheFrameInsideThePicture)
{
    struct TCase {
        const char *Name;
        // Old is the frame before the drag and New the one the mouse asks for. Old also supplies
        // the ratio for a proportional drag, here 60 : 30.
        TFloatRect Old, New;
        TDragState State;
        bool Proportional;
        TRect Out;
    };
    // A 200 x 100 picture.
    const TCase cases[] = {
        {"move past the left edge slides back",
         {10, 10, 60, 40},
         {-15, 10, 35, 40},
         dsMove,
         false,
         {0, 10, 50, 40}},
        {"move past the bottom right slides back",
         {10, 10, 60, 40},
         {170, 80, 220, 110},
         dsMove,
         false,
         {150, 70, 200, 100}},
        {"left handle past the edge is cut",
         {10, 10, 60, 40},
         {-15, 10, 60, 40},
         dsSizeL,
         false,
         {0, 10, 60, 40}},
        {"halves round to even",
         {10, 10, 60, 40},
         {10.5f, 11.5f, 60.5f, 40},
         dsMove,
         false,
         {10, 12, 60, 40}},
        {"proportional corner past the right edge keeps 2:1",
         {100, 20, 160, 50},
         {100, 20, 240, 90},
         dsSizeBR,
         true,
         {100, 20, 200, 70}},
        {"proportional top past the top keeps 2:1",
         {100, 20, 160, 50},
         {80, -20, 160, 50},
         dsSizeTL,
         true,
         {60, 0, 160, 50}},
    };
    // A move keeps the size and shifts the frame back, while a handle is cut at the edge. In the
    // proportional corner case the right edge stops at 200, so the width is 100, the height 50 and
    // the bottom 70. Dragging the top left keeps the corner (160, 50) fixed: 50 rows remain, so
    // the left edge goes to 60.
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(CropLayerResizing(c.Old, c.New, c.State, c.Proportional, 200, 100), c.Out);
    }
}

TEST(CropMaths, ProjectProportionsNarrowAnAppliedCropCentred)
{
    // The index depends on the ratio alone, so 1920 x 1080 and 16 x 9 share one.
    EXPECT_EQ(ProjectProportionsIndex({16, 9}), 2);
    EXPECT_EQ(ProjectProportionsIndex({1920, 1080}), 2);
    EXPECT_EQ(ProjectProportionsIndex({4, 3}), 3);
    EXPECT_EQ(ProjectProportionsIndex({1, 1}), 4);

    TCropInfo crop;
    crop.X = 0;
    crop.Y = 0;
    crop.W = 640;
    crop.H = 480;
    // 640 * 9 / 16 = 360 rows, and the 120 rows taken away are split evenly, so Y = 60.
    FitCropToProject(crop, {16, 9});
    EXPECT_EQ(crop.H, 360);
    EXPECT_EQ(crop.Y, 60);
    EXPECT_EQ(crop.W, 640);
    // Starts from the crop already narrowed to 640 x 360, so the square is 360 wide and X = (640 -
    // 360) / 2 = 140.
    FitCropToProject(crop, {1, 1});
    EXPECT_EQ(crop.W, 360);
    EXPECT_EQ(crop.X, 140);
}
