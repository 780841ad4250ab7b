/*
 * Tests the rectangles drawn over a pan/zoom still: how a drag is held inside the frame, when the
 * arrow from start to end appears and what is painted. The clamping is checked on bare numbers
 * first, then through the handler that is given a layer. The painting tests grab the widget and
 * probe single pixels, whose positions follow from the fixture's rectangles. The arrow hangs on
 * the end layer, which has to be linked to the start layer and given two marker pictures.
 */
#include "src/clipeditors/panzoom/PanZoomRubLayer.h"

#include "common/ProgramFolderScope.h"
#include "common/TestSupport.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/views/Image32.h"

#include <QDir>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{

std::string Text(const TFloatRect &R)
{
    // The cast drops fractions, so 20.4 and 20 give the same text; a test that cares about whole
    // pixels has to check that separately.
    return "(" + std::to_string(int(R.Left)) + ", " + std::to_string(int(R.Top)) + ", " +
           std::to_string(int(R.Right)) + ", " + std::to_string(int(R.Bottom)) + ")";
}

// A 200 x 100 grey picture shown 1:1 with a start and an end rectangle over it.
struct TViewFixture {
    TImage32 View{nullptr};
    TPanZoomRubLayer *Start;
    TPanZoomRubLayer *End;
    TViewFixture()
    {
        View.SetBounds(0, 0, 200, 100);
        View.Bitmap().SetSize(200, 100);
        View.Bitmap().Clear(0xFF808080);
        Start = new TPanZoomRubLayer(&View.Layers());
        End = new TPanZoomRubLayer(&View.Layers());
        // The centres are (50, 30) for the start and (150, 70) for the end, so the line between
        // them passes through (100, 50). The painting test probes these points.
        Start->SetLocation(FloatRect(10, 10, 90, 50));
        End->SetLocation(FloatRect(110, 50, 190, 90));
        // The link goes one way: only the end layer knows its partner, so only it can draw the
        // arrow.
        End->SetStartLayer(Start);
        TBitmap32 dot;
        dot.SetSize(6, 6);
        dot.Clear(0xFFFF0000);
        End->SetMarkerBitmap1(dot);
        End->SetMarkerBitmap2(dot);
    }
    QImage Painted()
    {
        View.Changed();
        return View.Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

} // namespace

TEST(PanZoomRubLayer, DraggingKeepsTheRectangleInsideTheFrame)
{
    // A 200 x 100 frame; the old rectangle is 80 x 40 at (60, 30).
    const TFloatRect old{60, 30, 140, 70};
    struct TCase {
        const char *Name;
        TDragState State;
        bool Proportional;
        TFloatRect Proposed;
        TFloatRect Expected;
    };
    // For "bottom-right past the right" the width is limited to 200 - 60 = 140, the height becomes
    // 140 / 2 = 70 and the bottom 30 + 70 = 100. The side opposite the dragged one stays put: in
    // "bottom-left past the bottom" the height is limited to 70, the width becomes 140, and with
    // the right edge at 140 the left one lands on 0.
    const TCase cases[] = {
        // A move stops at the border with its size kept.
        {"move left", dsMove, true, {-15, 30, 65, 70}, {0, 30, 80, 70}},
        {"move up", dsMove, false, {60, -5, 140, 35}, {60, 0, 140, 40}},
        {"move right", dsMove, true, {130, 30, 210, 70}, {120, 30, 200, 70}},
        {"move down", dsMove, true, {60, 70.4f, 140, 110.4f}, {60, 60, 140, 100}},
        {"inside", dsMove, true, {20.4f, 10.6f, 100.4f, 50.6f}, {20, 11, 100, 51}},
        // Without proportions only the dragged edge is clamped.
        {"free left edge", dsSizeL, false, {-20, 30, 140, 70}, {0, 30, 140, 70}},
        {"free corner", dsSizeBR, false, {60, 30, 230, 130}, {60, 30, 200, 100}},
        // With them the other side follows the old rectangle's 2:1.
        {"bottom-right past the right", dsSizeBR, true, {60, 30, 220, 110}, {60, 30, 200, 100}},
        {"bottom edge past the bottom", dsSizeB, true, {60, 30, 180, 105}, {60, 30, 200, 100}},
        {"right edge past the right", dsSizeR, true, {60, 30, 210, 105}, {60, 30, 200, 100}},
        {"bottom-left past the bottom", dsSizeBL, true, {-10, 30, 140, 105}, {0, 30, 140, 100}},
        {"top-left past the top", dsSizeTL, true, {0, -10, 140, 70}, {0, 0, 140, 70}},
        {"top edge past the left", dsSizeT, true, {-10, 10, 140, 70}, {0, 0, 140, 70}},
        {"left edge past the top", dsSizeL, true, {0, -5, 140, 70}, {0, 0, 140, 70}},
        {"top-right past the right", dsSizeTR, true, {60, 10, 210, 70}, {60, 0, 200, 70}},
    };
    for (const TCase &c : cases) {
        // The rectangle is corrected in place, so each case works on a copy of its proposal.
        TFloatRect n = c.Proposed;
        ConstrainPanZoomRect(old, n, c.State, c.Proportional, 200, 100);
        EXPECT_EQ(Text(n), Text(c.Expected)) << c.Name;
        // The text above hides fractions; this catches a left edge that was clamped but not
        // rounded, such as 20.4 in the "inside" case.
        EXPECT_EQ(n.Left, std::nearbyint(n.Left)) << c.Name;
    }
}

TEST(PanZoomRubLayer, TheResizingHandlerTouchesOnlyPanZoomRectangles)
{
    TViewFixture f;
    f.Start->SetOptions(TRBOptions{roProportional});
    TFloatRect n{-10, 0, 70, 40};
    EXPECT_TRUE(PanZoomRubResizing(f.Start, {10, 10, 90, 50}, n, dsMove, {200, 100}));
    // The move is pushed back by 10 as a whole, so the right edge goes from 70 to 80 and the width
    // stays 80.
    EXPECT_EQ(Text(n), Text({0, 0, 80, 40}));
    TFloatRect edge{-10, 10, 90, 50};
    EXPECT_TRUE(PanZoomRubResizing(f.Start, {10, 10, 90, 50}, edge, dsSizeL, {200, 100}));
    EXPECT_EQ(edge.Left, 0);
    auto *other = new TWzRubberbandLayer(&f.View.Layers());
    TFloatRect untouched{-10, 0, 70, 40};
    // The same proposal that was corrected above is refused for a plain rubber band layer: the
    // answer is false and the rectangle keeps its -10.
    EXPECT_FALSE(PanZoomRubResizing(other, {10, 10, 90, 50}, untouched, dsMove, {200, 100}));
    EXPECT_EQ(untouched.Left, -10);
}

TEST(PanZoomRubLayer, TheArrowNeedsAStartLayerTwoPicturesAndDistinctCentres)
{
    TViewFixture f;
    EXPECT_TRUE(f.End->DrawsArrow());
    EXPECT_FALSE(f.Start->DrawsArrow());
    // Centres 2 pixels apart on both axes: no arrow; 3 apart: an arrow.
    f.End->SetLocation(FloatRect(12, 12, 92, 52));
    // The centre is now (52, 32) against the start's (50, 30).
    EXPECT_FALSE(f.End->DrawsArrow());
    // This centre is (53, 30): a distance of 3 on one axis is enough, even with 0 on the other.
    f.End->SetLocation(FloatRect(13, 10, 93, 50));
    EXPECT_TRUE(f.End->DrawsArrow());
    f.End->SetStartLayer(nullptr);
    EXPECT_FALSE(f.End->DrawsArrow());
    // A fresh fixture has its link and distinct centres intact, so the emptied second marker is
    // the only reason left for no arrow.
    TViewFixture g;
    g.End->SetMarkerBitmap2(TBitmap32());
    EXPECT_FALSE(g.End->DrawsArrow());
}

TEST(PanZoomRubLayer, PaintDarkensAroundTheRectangleAndDrawsTheArrowBetweenCentres)
{
    TViewFixture f;
    // With the start layer hidden, the darkening seen below comes from the end layer alone.
    f.Start->SetVisible(false);
    const QImage b = f.Painted();
    // The grey 0x80 should come out near 0x44; one step either way is allowed for rounding.
    const auto darkened = [](QRgb c) { return qBlue(c) >= 0x43 && qBlue(c) <= 0x45; };
    // This point and the next lie outside the end rectangle (110, 50)-(190, 90), and (170, 65)
    // lies inside it.
    EXPECT_TRUE(darkened(b.pixel(20, 20)));
    EXPECT_TRUE(darkened(b.pixel(195, 95)));
    EXPECT_FALSE(darkened(b.pixel(170, 65)));
    // The arrow's origin picture sits on the start rectangle's centre (hidden or not), red.
    EXPECT_EQ(qRed(b.pixel(50, 30)), 0xFF);
    // Low green tells the red marker from the grey background, and from white, whose red is 0xFF
    // too.
    EXPECT_EQ(qGreen(b.pixel(50, 30)) < 0x40, true);
    // The line between the centres is stippled in greens.
    const QRgb mid = b.pixel(100, 50);
    // Only the channels' order is compared, since the stipple alternates between shades.
    EXPECT_GT(qGreen(mid), qRed(mid)) << std::hex << mid;
}

TEST(PanZoomRubLayer, TheHandlesTakeMarker3WhenItExists)
{
    testsupport::TempDir dir;
    QImage own(7, 5, QImage::Format_ARGB32);
    own.fill(Qt::green);
    QImage base(11, 11, QImage::Format_ARGB32);
    base.fill(Qt::white);
    // QImage::save does not create folders, so both must exist before the pictures are written.
    QDir().mkpath(dir.file(QStringLiteral("Resources")));
    QDir().mkpath(dir.file(QStringLiteral("Data")));
    // The two marker files differ in size, so the width alone tells which one a layer loaded.
    ASSERT_TRUE(base.save(dir.file(QStringLiteral("Data/Marker1.png"))));
    // Has to be in place before a layer is created, because the markers are looked up below the
    // program folder.
    const testsupport::ProgramFolderScope program(dir.path() + QLatin1Char('/'));
    {
        TImage32 view(nullptr);
        // Marker3 does not exist yet, so the layer falls back to Marker1 from Data.
        EXPECT_EQ((new TPanZoomRubLayer(&view.Layers()))->Marker().Width(), 11);
    }
    ASSERT_TRUE(own.save(dir.file(QStringLiteral("Resources/Marker3.png"))));
    TImage32 view(nullptr);
    // A layer created after the file appeared picks it up, so the earlier fallback must not be
    // remembered for later layers.
    const auto *layer = new TPanZoomRubLayer(&view.Layers());
    EXPECT_EQ(layer->Marker().Width(), 7);
    EXPECT_EQ(layer->Marker().Height(), 5);
}
