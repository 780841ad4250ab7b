/*
 * Draws, edits, compares and stores lists of censored areas and checks the results against
 * rectangles, pixels and counts worked out by hand. A TCensors list holds areas, each area holds
 * key points ordered by time, and the rectangle for a moment is worked out from the key points
 * around it, in fractions of the frame. DrawCensure turns those rectangles into pixels, so the
 * drawing tests rely on two PatternFrame calls of one size giving equal pictures. The storage
 * tests pass a list through a project file on a memory stream, and some alter the XML elements
 * between saving and loading.
 */
#include "src/effects/Censors.h"

#include "EffectTestSupport.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Graphics.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/SimploXML.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

// The tolerance is needed because interpolated and mirrored edges are float results such as 1 -
// 0.4f, which need not equal the written literal bit for bit.
void ExpectRect(const TFloatRect &r, float l, float t, float rr, float b)
{
    EXPECT_NEAR(r.Left, l, 1e-5);
    EXPECT_NEAR(r.Top, t, 1e-5);
    EXPECT_NEAR(r.Right, rr, 1e-5);
    EXPECT_NEAR(r.Bottom, b, 1e-5);
}

// An area with key points at 0 ms (0, 0, 0.5, 0.5) and 1000 ms (0.5, 0.5, 1, 1).
TCensorArea &TwoPointArea(TCensors &c)
{
    // AddCensorship returns the new area's index, so this also works on a list that already holds
    // areas.
    TCensorArea &a = *c.GetCensorArea(c.AddCensorship());
    a.GetCensorKeyPoint(0)->Rect = {0, 0, 0.5f, 0.5f};
    // The second rectangle is set after this call, since AddKeyPoint fills a new point from the
    // existing ones.
    a.AddKeyPoint(1000);
    a.GetCensorKeyPoint(1)->Rect = {0.5f, 0.5f, 1, 1};
    return a;
}

} // namespace

TEST(Censors, KeyPointsAndInterpolation)
{
    TCensors c;
    TCensorArea &fresh = *c.GetCensorArea(c.AddCensorship(100));
    // A new area starts with one key point at the given time, here 100, and a centred rectangle a
    // fifth of the frame wide and high. It holds for later times; before 100, and for
    // CensorNoTime, the answer is the all-zero rectangle.
    ExpectRect(fresh.GetRect(100, 0, false), 0.4f, 0.4f, 0.6f, 0.6f);
    ExpectRect(fresh.GetRect(5000, 0, false), 0.4f, 0.4f, 0.6f, 0.6f);
    ExpectRect(fresh.GetRect(50, 0, false), 0, 0, 0, 0);
    ExpectRect(fresh.GetRect(CensorNoTime, 0, false), 0, 0, 0, 0);

    TCensorArea &a = TwoPointArea(c);
    EXPECT_EQ(a.ID(), 2);
    // 250 is a quarter of the way from 0 to 1000, so each edge moves a quarter of 0.5: the left to
    // 0.125, the right to 0.625.
    ExpectRect(a.GetRect(250, 0, false), 0.125f, 0.125f, 0.625f, 0.625f);
    ExpectRect(a.GetRect(3000, 40, false), 0.5f, 0.5f, 1, 1);

    // A hidden point blanks the time that follows it, so 250 gives the all-zero rectangle. With 40
    // as the second argument even its own time 0 does.
    a.GetCensorKeyPoint(0)->Visible = false;
    ExpectRect(a.GetRect(250, 0, false), 0, 0, 0, 0);
    ExpectRect(a.GetRect(0, 0, false), 0, 0, 0.5f, 0.5f); // exact time still answers
    ExpectRect(a.GetRect(0, 40, false), 0, 0, 0, 0);

    EXPECT_EQ(a.AddKeyPoint(500), 1);
    // The new point lies between 0 and 1000, so it takes index 1 and the rectangle halfway between
    // its neighbours: 0.5 * 0.5 = 0.25 on the left. That point 0 is hidden makes no difference
    // here.
    ExpectRect(a.GetCensorKeyPoint(1)->Rect, 0.25f, 0.25f, 0.75f, 0.75f);
    // Adding at a time that already has a point returns that point's index and adds no second one.
    EXPECT_EQ(a.AddKeyPoint(500), 1);
    EXPECT_EQ(a.Count(), 3);

    // The point at 1000 now has index 2. The second argument is a half-open window in thousandths
    // of the time unit: 40000 covers 1000 to 1039, while 1040 finds nothing. A window of 0 matches
    // the exact time alone.
    for (int64_t t : {1000, 1020, 1039})
        EXPECT_EQ(a.GetPointIndex(t, 40000), 2) << t;
    EXPECT_EQ(a.GetPointIndex(1040, 40000), -1);
    EXPECT_EQ(a.GetPointIndex(1001, 0), -1);

    // An index out of range is ignored, and neither Clear nor Delete takes away the last key
    // point, so the area still has a rectangle to give.
    a.Delete(9);
    a.Clear();
    EXPECT_EQ(a.Count(), 1);
    a.Delete(0);
    EXPECT_EQ(a.Count(), 1);
}

TEST(Censors, OrientationRemapping)
{
    // Four different edges, so that a swapped or wrongly mirrored one shows.
    const TFloatRect r{0.1f, 0.2f, 0.3f, 0.4f};
    const struct {
        // Quarter turns, where -3 equals 1 and -1 equals 3. One turn maps (l, t, r, b) to (1 - b,
        // l, 1 - t, r), so 0.1, 0.2, 0.3, 0.4 becomes 0.6, 0.1, 0.8, 0.3.
        int32_t turns;
        // Flips apply after the turn: the last case turns to 0.6, 0.1, 0.8, 0.3 and then mirrors
        // to 0.2, 0.1, 0.4, 0.3. Flipping first would give 0.6, 0.7, 0.8, 0.9.
        bool h, v;
        TFloatRect want;
    } cases[] = {
        {0, false, false, {0.1f, 0.2f, 0.3f, 0.4f}},  {1, false, false, {0.6f, 0.1f, 0.8f, 0.3f}},
        {-3, false, false, {0.6f, 0.1f, 0.8f, 0.3f}}, {2, false, false, {0.7f, 0.6f, 0.9f, 0.8f}},
        {-1, false, false, {0.2f, 0.7f, 0.4f, 0.9f}}, {3, false, false, {0.2f, 0.7f, 0.4f, 0.9f}},
        {0, true, false, {0.7f, 0.2f, 0.9f, 0.4f}},   {0, false, true, {0.1f, 0.6f, 0.3f, 0.8f}},
        {1, true, false, {0.2f, 0.1f, 0.4f, 0.3f}},
    };
    for (const auto &c : cases) {
        const TFloatRect o = MapCensorRect(r, c.turns, c.h, c.v);
        ExpectRect(o, c.want.Left, c.want.Top, c.want.Right, c.want.Bottom);
    }

    TCensors c;
    TCensorArea &a = *c.GetCensorArea(c.AddCensorship());
    a.GetCensorKeyPoint(0)->Rect = r;
    // Only the returned rectangle is turned; asking again with angle 0 still gives the stored one.
    ExpectRect(a.GetRect(10, 0, 90, false, false), 0.6f, 0.1f, 0.8f, 0.3f);
    ExpectRect(a.GetRect(10, 0, 0, false, false), 0.1f, 0.2f, 0.3f, 0.4f);
    // RecalcAreas rewrites the stored rectangles and records the angle. GetRect then has no turn
    // left to make for 90; turning again would give 0.7, 0.6, 0.9, 0.8.
    c.RecalcAreas(90, false, false);
    EXPECT_EQ(c.AngleRotate, 90);
    ExpectRect(a.GetCensorKeyPoint(0)->Rect, 0.6f, 0.1f, 0.8f, 0.3f);
    ExpectRect(a.GetRect(10, 0, 90, false, false), 0.6f, 0.1f, 0.8f, 0.3f);
}

TEST(Censors, MosaicKeepsLastRowAndColumn)
{
    auto frame = PatternFrame(100, 100);
    auto orig = PatternFrame(100, 100);
    TCensors c;
    TCensorArea &a = *c.GetCensorArea(c.AddCensorship());
    a.GetCensorKeyPoint(0)->Rect = {0, 0, 1, 1};
    c.DrawCensure(*frame, 0, 0, 0, false, false);
    // The area covers the whole frame, yet the mosaic works on 99 x 99 pixels, so column 99 and
    // row 99 keep theirs.
    EXPECT_EQ(frame->Pixel(99, 10), orig->Pixel(99, 10));
    EXPECT_EQ(frame->Pixel(10, 99), orig->Pixel(10, 99));
    EXPECT_EQ(frame->Pixel(0, 0), frame->Pixel(24, 24)); // one 25 x 25 cell
    EXPECT_NE(frame->Pixel(24, 0), frame->Pixel(25, 0));
    // 99 columns make three cells of 25 and a last one from 75 to 98.
    EXPECT_EQ(frame->Pixel(75, 0), frame->Pixel(98, 0)); // last cell of 24 columns

    // Cells 11 high become 12 wide, as 99 divides by 11.
    frame = PatternFrame(100, 100);
    a.Pixelization = 11;
    c.DrawCensure(*frame, 0, 0, 0, false, false);
    // The first cell spans columns 0 to 11 and rows 0 to 10, so (11, 10) is its far corner and
    // column 12 opens the next cell.
    EXPECT_EQ(frame->Pixel(0, 0), frame->Pixel(11, 10));
    EXPECT_NE(frame->Pixel(11, 0), frame->Pixel(12, 0));
}

TEST(Censors, DegenerateAreasDrawNothing)
{
    auto frame = PatternFrame(100, 100);
    auto orig = PatternFrame(100, 100);
    TCensors c;
    TCensorArea &thin = *c.GetCensorArea(c.AddCensorship());
    thin.GetCensorKeyPoint(0)->Rect = {0.5f, 0.1f, 0.51f, 0.9f}; // one pixel wide
    TCensorArea &zero = *c.GetCensorArea(c.AddCensorship());
    zero.GetCensorKeyPoint(0)->Rect = {0.1f, 0.1f, 0.3f, 0.3f};
    // A cell size of 0 cannot divide the area into cells, so the area is skipped.
    zero.Pixelization = 0;
    TCensorArea &noBlur = *c.GetCensorArea(c.AddCensorship());
    noBlur.SetMode(tcmBlur);
    // The rectangle stays at the default 0.4 to 0.6, so a blur that ran would touch the middle of
    // the frame; the zero radius is what stops it.
    noBlur.BlurRadius = 0;
    c.DrawCensure(*frame, 0, 0, 0, false, false);
    for (int32_t y = 0; y < 100; ++y)
        for (int32_t x = 0; x < 100; ++x)
            ASSERT_EQ(frame->Pixel(x, y), orig->Pixel(x, y)) << x << "," << y;
}

TEST(Censors, ColourBlurAndEllipse)
{
    auto frame = PatternFrame(60, 40);
    TCensors c;
    TCensorArea &fill = *c.GetCensorArea(c.AddCensorship());
    fill.SetMode(tcmColor);
    fill.Color = 0x0000FF; // Windows red
    fill.SetShape(tcsEllipse);
    // On 60 x 40 pixels this is a box of 30 x 40, so (15, 20) is the middle of the ellipse, while
    // (0, 0) is inside the box but outside the curve.
    fill.GetCensorKeyPoint(0)->Rect = {0, 0, 0.5f, 1};
    c.DrawCensure(*frame, 0, 0, 0, false, false);
    // The area's colour has red in its low byte, the frame has it below the alpha: 0x0000FF is
    // painted as opaque 0xFFFF0000.
    EXPECT_EQ(frame->Pixel(15, 20), 0xFFFF0000u);
    auto orig = PatternFrame(60, 40);
    EXPECT_EQ(frame->Pixel(0, 0), orig->Pixel(0, 0)); // corner outside the ellipse

    auto blurFrame = PatternFrame(60, 40);
    TCensors b;
    TCensorArea &blur = *b.GetCensorArea(b.AddCensorship());
    blur.SetMode(tcmBlur);
    blur.GetCensorKeyPoint(0)->Rect = {0, 0, 1, 1};
    b.DrawCensure(*blurFrame, 0, 0, 0, false, false);
    // BlurRadius was left at its default, so this also shows that a new area's blur has an effect.
    EXPECT_NE(blurFrame->Pixel(30, 20), orig->Pixel(30, 20));
    EXPECT_EQ(AlphaComponent(blurFrame->Pixel(30, 20)), 255);
}

TEST(Censors, AssignCompareAndList)
{
    TCensors a;
    TwoPointArea(a);
    a.AddCensorship();
    a.SrcSize = TPoint{640, 480};
    a.HFlip = true;
    TCensors b;
    b.Assign(a);
    EXPECT_TRUE(b.IsEqual(&a));
    b.HFlip = false; // flips are not compared
    EXPECT_TRUE(b.IsEqual(&a));
    // IsEqual takes the source size into account; IsEqualToTracking leaves it out and still
    // compares the key points.
    b.SrcSize = TPoint{1, 1};
    EXPECT_FALSE(b.IsEqual(&a));
    EXPECT_TRUE(b.IsEqualToTracking(&a));
    // This also shows that Assign copied the key points: were they shared, both lists would change
    // together and stay equal.
    b.GetCensorArea(0)->GetCensorKeyPoint(1)->Rect.Left = 0.4f;
    EXPECT_FALSE(b.IsEqualToTracking(&a));

    TCensors empty;
    // A null list counts as equal to an empty one.
    EXPECT_TRUE(empty.IsEqual(nullptr));
    EXPECT_FALSE(a.IsEqual(&empty));
    EXPECT_FALSE(empty.Active());
    EXPECT_TRUE(a.Active());
    // The area changes places with the one before it and keeps its ID, so the order 1, 2 becomes
    // 2, 1.
    a.MoveUp(1);
    EXPECT_EQ(a.GetCensorArea(0)->ID(), 2);
    a.MoveDown(1);
    // 7 is no area's index, so just the second deletion removes one, and one of two remains.
    a.Delete(7);
    a.Delete(0);
    EXPECT_EQ(a.Count(), 1);
    EXPECT_EQ(a.GetCensorArea(3), nullptr);
}

TEST(Censors, PersistenceRoundTrip)
{
    TCensors a;
    TCensorArea &first = TwoPointArea(a);
    // Set to show that the selection is not stored: it reads back as false.
    first.GetCensorKeyPoint(1)->Select = true;
    first.Color = 0x123456;
    first.SetMode(tcmBlur);
    a.AddCensorship();
    // An ID unlike the area's position, so that the numbering from 1 on loading shows: it comes
    // back as 2.
    a.GetCensorArea(1)->FID = 40;
    a.AngleRotate = 270;
    a.VFlip = true;
    a.SrcSize = TPoint{1920, 1080};

    TMemoryStream store; // the key points are embedded in the container, not in the text
    TProjectFile xml;
    xml.AttachStream(&store, false);
    TElementDocXML *root = xml.AddElementXML("Item", nullptr);
    a.SaveToXML(xml, root);
    // The second project file reads the stream and not the elements of this one, so the flush must
    // come before it attaches.
    xml.FlushXML();
    TProjectFile back;
    back.AttachStream(&store, true);

    TCensors b;
    b.LoadFromXML(back, back.GetRoot());
    ASSERT_EQ(b.Count(), 2);
    EXPECT_EQ(b.GetCensorArea(0)->ID(), 1);
    EXPECT_EQ(b.GetCensorArea(1)->ID(), 2); // numbered anew
    EXPECT_EQ(b.AngleRotate, 270);
    EXPECT_TRUE(b.VFlip);
    EXPECT_EQ(b.GetCensorArea(0)->Color, 0x123456u);
    EXPECT_EQ(b.GetCensorArea(0)->Mode(), tcmBlur);
    ASSERT_EQ(b.GetCensorArea(0)->Count(), 2);
    EXPECT_FALSE(b.GetCensorArea(0)->GetCensorKeyPoint(1)->Select);
    // The ID is put back before comparing. The selection of the first area's second point still
    // differs, so IsEqual does not take it into account.
    b.GetCensorArea(1)->FID = 40;
    EXPECT_TRUE(b.IsEqual(&a));

    // An empty list writes nothing.
    TCensors none;
    TElementDocXML *other = xml.AddElementXML("Other", root);
    none.SaveToXML(xml, other);
    EXPECT_TRUE(other->FElements.empty());
}

TEST(Censors, DamagedStoredDataIsRefused)
{
    TCensors a;
    TwoPointArea(a);
    TMemoryStream store;
    TProjectFile xml;
    xml.AttachStream(&store, false);
    TElementDocXML *root = xml.AddElementXML("Item", nullptr);
    a.SaveToXML(xml, root);
    // The elements are altered in memory and loaded from the same project file, so the loader sees
    // the changes without a flush.
    TElementDocXML *data = xml.GetElementXML("CensorsData", root);
    TElementDocXML *area = xml.GetElementXML("CensorsAreaData_0", data);
    // A point count past the stored records reads only the records that exist.
    xml.GetElementXML("PointCount", area)->FText = "1000000";
    TCensors b;
    b.LoadFromXML(xml, root);
    ASSERT_EQ(b.Count(), 1);
    EXPECT_EQ(b.GetCensorArea(0)->Count(), 2);
    // A record size larger than a key point is refused.
    xml.GetElementXML("AreaDataSize", data)->FText = "4000";
    TCensors c;
    c.LoadFromXML(xml, root);
    // The refusal costs the area its key points but not its place in the list.
    ASSERT_EQ(c.Count(), 1);
    EXPECT_EQ(c.GetCensorArea(0)->Count(), 0);
}

TEST(Censors, StoredAreaCountIsBoundByAreasPresent)
{
    // Three areas told apart by their pixelization, stored as "CensorsAreaData_0" .. "_2".
    TCensors a;
    for (uint8_t p : {11, 12, 13})
        a.GetCensorArea(a.AddCensorship())->Pixelization = p;
    TMemoryStream store;
    TProjectFile xml;
    xml.AttachStream(&store, false);
    TElementDocXML *root = xml.AddElementXML("Item", nullptr);
    a.SaveToXML(xml, root);
    TElementDocXML *data = xml.GetElementXML("CensorsData", root);
    // After the renames the elements stand in the order 7, 01, 2, 5, which differs from the index
    // order expected below. The area with 12 is never loaded.
    xml.GetElementXML("CensorsAreaData_0", data)->FName = "CensorsAreaData_7";
    xml.GetElementXML("CensorsAreaData_1", data)->FName = "CensorsAreaData_01"; // not an index
    xml.AddElementXML("CensorsAreaData_5", data);                               // defaults

    // AreaCount acts as an upper limit on the index: 6 lets in 2 and 5, a negative count lets in
    // none, and the largest int still gives just the three areas present.
    struct {
        const char *count;
        std::vector<int> pixelization;
    } const cases[] = {
        {"2147483647", {13, 25, 11}}, // in index order: 2, 5, 7
        {"6", {13, 25}},              // 7 is past the count
        {"-5", {}},
    };
    for (const auto &c : cases) {
        xml.GetElementXML("AreaCount", data)->FText = c.count;
        TCensors b;
        b.LoadFromXML(xml, root);
        std::vector<int> got;
        for (int32_t i = 0; i < b.Count(); ++i)
            got.push_back(b.GetCensorArea(i)->Pixelization);
        EXPECT_EQ(got, c.pixelization) << c.count;
    }
}

TEST(Censors, VclBitmapIsDrawnAsAFrame)
{
    for (const TPixelFormat format : {pf24bit, pf32bit}) {
        const size_t bytes = format == pf32bit ? 4 : 3;
        // Nine pixels of three bytes make 27, which a bitmap row rounds up to 28.
        auto frame = PatternFrame(9, 6); // an odd width, so that 24-bit rows carry padding
        TBitmap bitmap;
        bitmap.SetPixelFormat(format);
        bitmap.SetSize(9, 6);
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = 0; x < 9; ++x) {
                const TColor32 c = frame->Pixel(x, y);
                // The bytes lie in the order blue, green, red, alpha, so copying three of them
                // drops the alpha alone.
                std::memcpy(bitmap.ScanLine(y) + x * bytes, &c, bytes);
            }
        // The bitmap's pixels must equal the frame's (opaque, so 24-bit ones compare too).
        auto expectSame = [&] {
            for (int32_t y = 0; y < 6; ++y)
                for (int32_t x = 0; x < 9; ++x) {
                    TColor32 got = 0xFF000000u;
                    std::memcpy(&got, bitmap.ScanLine(y) + x * bytes, bytes);
                    // A failed ASSERT leaves only the lambda, so the test goes on with its next
                    // step.
                    ASSERT_EQ(got, frame->Pixel(x, y)) << format << " " << x << "," << y;
                }
        };
        TCensors c;
        c.DrawCensure(bitmap, 0, 40, 0, false, false); // no area: nothing changes
        expectSame();

        TCensorArea &mosaic = *c.GetCensorArea(c.AddCensorship());
        mosaic.GetCensorKeyPoint(0)->Rect = {0, 0, 1, 1};
        mosaic.Pixelization = 3;
        TCensorArea &fill = *c.GetCensorArea(c.AddCensorship());
        fill.SetMode(tcmColor);
        fill.GetCensorKeyPoint(0)->Rect = {0.5f, 0, 1, 0.5f};
        c.DrawCensure(bitmap, 0, 40, 0, false, false);
        c.DrawCensure(*frame, 0, 40, 0, false, false);
        // (8, 0) is in the last column, which the mosaic leaves alone, so it shows the fill's
        // default colour, black.
        EXPECT_EQ(frame->Pixel(8, 0), 0xFF000000u); // the fill did paint
        expectSame();
    }
}
