// Mouse editing of layers inside a document: hit tests of bodies and handles (turned and scaled),
// the handle a press picks, grid snapping while dragging, curve vertex editing, the overlays of
// edited layers, picture handles, selecting by click and pasting a picture layer.
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Polygon32.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqGrid.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerCurve.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqStroke.h"
#include "src/graphics/VyqView.h"
#include "tests/common/TestSupport.h"

#include <QImage>
#include <cmath>

#include <gtest/gtest.h>

namespace
{
// Distinct cursors, so that every answer names its handle: corner i answers 100 + i.
TCursor CursorOf(int32_t Corner)
{
    return TCursor(100 + Corner);
}

constexpr TColor32 HandleFill = 0xFF00FF00;
constexpr TColor32 FrameStroke = 0xFF0000FF;
// Overlays are drawn over the picture of the document, which is opaque.
constexpr TColor32 Ground = 0xFF000000;

struct TEditDoc {
    TVyqPtr<TVyqView> view{VyqCreate<TVyqView>(nullptr)};
    TEditDoc(const TFloatPoint &Shift = {0, 0}, const TFloatPoint &Scale = {1, 1})
    {
        view->Format()->SetSize({400, 300});
        view->SetViewMode(vm_Custom);
        view->SetViewShift(Shift);
        view->SetViewScale(Scale);
        view->Empty();
        for (int32_t i = 0; i < 12; ++i) {
            view->GetCorner(i)->Cursor = int16_t(CursorOf(i));
            view->GetCorner(i)->FillColor = HandleFill;
            view->GetCorner(i)->StrokeColor = FrameStroke;
        }
    }
    TVyqPage *page() const { return dynamic_cast<TVyqPage *>(view->Pages()->Items(0)); }

    template <class T> T *Add(const TFloatRect &Location)
    {
        auto *layer = VyqCreate<T>(page()->Layers());
        layer->SetLocation(Location);
        layer->BeginUpdate();
        layer->EndUpdate(2);
        return layer;
    }
    TVyqLayerCurve *Curve(const std::vector<TFloatPoint> &Points)
    {
        auto *curve = VyqCreate<TVyqLayerCurve>(page()->Layers());
        curve->Fill()->SetPersent(false);
        curve->Fill()->SetWidth(4);
        for (const TFloatPoint &p : Points)
            curve->Polygon()->Add(FixedPoint(p));
        // The first update gives the margin for the stroke; the client is then fitted to the points.
        curve->BeginUpdate();
        curve->EndUpdate(2);
        curve->SetClient(curve->PointsBound());
        return curve;
    }
};

TFloatPoint Screen(const TVyqGraphic3 *Layer, int32_t Index)
{
    return Layer->ViewToScreen(Layer->GetCornerPosition(Index), false);
}

TFloatPoint Vertex(const TVyqLayerCurve *Curve, size_t Index)
{
    const TFixedPoint f = Curve->Polygon()->Points()[0][Index];
    return TFloatPoint{float(f.X / 65536.0), float(f.Y / 65536.0)};
}

TFloatPoint Plus(const TFloatPoint &P, float dx, float dy)
{
    return TFloatPoint{P.X + dx, P.Y + dy};
}

// Presses at From, moves in two steps by (dx, dy) screen pixels and releases.
void Drag(TVyqLayer *Layer, const TFloatPoint &From, float dx, float dy, TShiftState Shift = {})
{
    Layer->MouseDown(mbLeft, Shift, From);
    Layer->MouseMove(Shift, Plus(From, dx / 2, dy / 2));
    Layer->MouseMove(Shift, Plus(From, dx, dy));
    Layer->MouseUp(mbLeft, Shift, Plus(From, dx, dy));
}

TColor32 EditAt(const TBitmap32 &B, const TFloatPoint &P)
{
    return B.Pixel(int32_t(std::floor(P.X)), int32_t(std::floor(P.Y)));
}
} // namespace

TEST(VyqLayerEdit, HandlesAndBodyAnswerTheirCursorsAtAnyScale)
{
    const struct {
        TFloatPoint shift, scale;
    } views[] = {{{0, 0}, {1, 1}}, {{10, 20}, {2, 2}}, {{-30, 5}, {0.5f, 0.5f}}};
    for (const auto &v : views) {
        TEditDoc d(v.shift, v.scale);
        auto *layer = d.Add<TVyqLayerBitmap>({100, 100, 200, 160});
        const TFloatPoint body = layer->ViewToScreen(TFloatPoint{120, 150}, false);
        const TFloatPoint outside = layer->ViewToScreen(TFloatPoint{300, 250}, false);
        // Not selected: the body answers the plain cursor, the handles nothing.
        EXPECT_EQ(layer->HitTest(body, {htf_Bitmap}), CursorOf(0));
        EXPECT_EQ(layer->HitTest(Screen(layer, 0), {htf_Corner}), -1);

        d.view->SelectLayer(layer, false);
        ASSERT_EQ(layer->DragMode(), ldm_Transform);
        for (int32_t i = 0; i < 10; ++i)
            EXPECT_EQ(layer->HitTest(Screen(layer, i), {htf_Corner}), CursorOf(i + 1)) << i;
        // Handles are five screen pixels wide on every side whatever the scale.
        EXPECT_EQ(layer->HitTest(Plus(Screen(layer, 8), 4, -4), {htf_Corner}), CursorOf(9));
        EXPECT_EQ(layer->HitTest(Plus(Screen(layer, 8), 7, 0), {htf_Corner}), -1);
        EXPECT_EQ(layer->HitTest(body, {htf_Bitmap}), CursorOf(5));
        EXPECT_EQ(layer->HitTest(body, {htf_Corner}), -1);
        EXPECT_EQ(layer->HitTest(outside, {htf_Bitmap, htf_Corner}), -1);
        layer->SetEnable(false);
        EXPECT_EQ(layer->HitTest(body, {htf_Bitmap, htf_Corner}), -1);
    }
}

TEST(VyqLayerEdit, TurnedLayersTurnTheirResizeCursors)
{
    const struct {
        float angle;
        int32_t topCursor;
    } cases[] = {{0, 2}, {45, 1}, {90, 4}, {180, 8}, {350, 2}};
    for (const auto &c : cases) {
        TEditDoc d;
        auto *layer = d.Add<TVyqLayerBitmap>({100, 100, 200, 160});
        layer->SetAngle(c.angle);
        d.view->SelectLayer(layer, false);
        // The handles sit at the turned corner points.
        EXPECT_EQ(layer->HitTest(Screen(layer, 1), {htf_Corner}), CursorOf(c.topCursor)) << c.angle;
        EXPECT_EQ(layer->HitTest(Screen(layer, 4), {htf_Corner}), CursorOf(5)) << c.angle;
        EXPECT_EQ(layer->HitTest(Screen(layer, 9), {htf_Corner}), CursorOf(10)) << c.angle;
    }

    // A body tested by its shape follows the turn: at 90 degrees a 100 x 60 layer stands 60 x 100.
    TEditDoc d;
    auto *layer = d.Add<TVyqLayerBitmap>({100, 100, 200, 160});
    layer->SetAngle(90);
    layer->SetHitAlpha(false);
    EXPECT_EQ(layer->HitTest(layer->ViewToScreen(TFloatPoint{150, 175}, false), {htf_Bitmap}), CursorOf(0));
    EXPECT_EQ(layer->HitTest(layer->ViewToScreen(TFloatPoint{110, 130}, false), {htf_Bitmap}), -1);
}

TEST(VyqLayerEdit, PressPicksTheHandleAndTheDragFollowsIt)
{
    TEditDoc d({10, 20}, {2, 2});
    auto *layer = d.Add<TVyqLayerBitmap>({100, 100, 200, 160});
    layer->SetProp(false);
    d.view->SelectLayer(layer, false);
    const struct {
        int32_t point;
        float dx, dy;
        TFloatRect want;
    } cases[] = {
        {8, 20, 10, {100, 100, 210, 165}}, // bottom-right: 20 screen pixels are 10 units
        {0, -20, 0, {90, 100, 210, 165}},  // top-left
        {4, 40, 40, {110, 120, 230, 185}}, // centre: the whole layer
    };
    for (const auto &c : cases) {
        layer->MouseDown(mbLeft, {}, Screen(layer, c.point));
        EXPECT_EQ(layer->DragCorner(), c.point + 1);
        layer->MouseMove({}, Plus(Screen(layer, c.point), c.dx, c.dy));
        layer->MouseUp(mbLeft, {}, Screen(layer, c.point));
        const TFloatRect r = layer->Location();
        EXPECT_NEAR(r.Left, c.want.Left, 1e-3) << c.point;
        EXPECT_NEAR(r.Top, c.want.Top, 1e-3) << c.point;
        EXPECT_NEAR(r.Right, c.want.Right, 1e-3) << c.point;
        EXPECT_NEAR(r.Bottom, c.want.Bottom, 1e-3) << c.point;
    }
    // A press on the body away from every handle moves.
    layer->MouseDown(mbLeft, {}, layer->ViewToScreen(TFloatPoint{130, 130}, false));
    EXPECT_EQ(layer->DragCorner(), 5);
    layer->MouseUp(mbLeft, {}, {});
}

TEST(VyqLayerEdit, DragsSnapToThePageGrids)
{
    // Size handle and move onto the rectangle grid (cells of 100, pulled from 10 away).
    {
        TEditDoc d;
        TVyqGridRect *grid = d.page()->GridRect();
        grid->SetCenter(false);
        grid->SetEnable(true);
        auto *layer = d.Add<TVyqLayerBitmap>({20, 20, 93, 70});
        layer->SetProp(false);
        d.view->SelectLayer(layer, false);
        Drag(layer, Screen(layer, 5), 2, 0);
        EXPECT_EQ(layer->Location(), (TFloatRect{20, 20, 100, 70}));
        Drag(layer, Screen(layer, 4), 75, 0);
        EXPECT_EQ(layer->Location(), (TFloatRect{100, 20, 180, 70}));

        // A turned layer is not pulled.
        layer->SetAngle(10);
        const TFloatRect before = layer->Location();
        Drag(layer, Screen(layer, 4), 3, 0);
        EXPECT_NEAR(layer->Location().Left, before.Left + 3, 1e-3);
    }
    // The rotation handle turned by 3 degrees is pulled back onto the step; without steps it stays.
    for (const float step : {90.0f, 0.0f}) {
        TEditDoc d;
        d.page()->GridAngle()->SetStep(step);
        auto *layer = d.Add<TVyqLayerBitmap>({100, 100, 200, 160});
        d.view->SelectLayer(layer, false);
        const TFloatPoint c = Screen(layer, 4), h = Screen(layer, 9);
        const double a = 3 * 3.14159265358979 / 180, rx = h.X - c.X, ry = h.Y - c.Y;
        const TFloatPoint turned{float(c.X + rx * std::cos(a) - ry * std::sin(a)),
                                 float(c.Y + rx * std::sin(a) + ry * std::cos(a))};
        Drag(layer, h, turned.X - h.X, turned.Y - h.Y);
        const float angle = layer->Angle();
        if (step == 90)
            EXPECT_EQ(angle, 0.0f);
        else
            EXPECT_NEAR(std::min(angle, 360 - angle), 3, 0.2) << angle;
    }
}

TEST(VyqLayerEdit, CurveVerticesAndLineAreDragged)
{
    TEditDoc d;
    auto *curve = d.Curve({{50, 50}, {100, 80}, {150, 50}});
    d.view->SelectLayer(curve, false);
    ASSERT_EQ(curve->DragMode(), ldm_Polygon);
    const auto screenOf = [&](const TFloatPoint &P) { return curve->ViewToScreen(P, false); };
    const TFloatPoint onLine = screenOf({75, 65});
    EXPECT_EQ(curve->HitTest(screenOf(Vertex(curve, 1)), {htf_Corner}), CursorOf(11));
    EXPECT_EQ(curve->HitTest(onLine, {htf_Corner}), CursorOf(5));
    EXPECT_EQ(curve->HitTest(screenOf({100, 52}), {htf_Bitmap, htf_Corner}), -1);

    TVyqHistory *history = d.view->History;
    history->SetEnable(true);
    const int32_t before = history->Count();
    Drag(curve, screenOf(Vertex(curve, 1)), 10, 20);
    EXPECT_EQ(Vertex(curve, 1), (TFloatPoint{110, 100}));
    EXPECT_EQ(Vertex(curve, 0), (TFloatPoint{50, 50}));
    EXPECT_EQ(history->Count(), before + 1);
    // The rectangle follows the points when the drag ends.
    EXPECT_NEAR(curve->Client().Bottom, 100, 1e-3);
    history->Undo();
    EXPECT_EQ(Vertex(curve, 1), (TFloatPoint{100, 80}));

    // A press on the line moves every point.
    Drag(curve, onLine, 6, 4);
    EXPECT_NEAR(Vertex(curve, 0).X, 56, 1e-2);
    EXPECT_NEAR(Vertex(curve, 2).Y, 54, 1e-2);
    EXPECT_NEAR(Vertex(curve, 1).X, 106, 1e-2);

    // A dragged vertex is pulled onto the grid.
    d.page()->GridRect()->SetCenter(false);
    d.page()->GridRect()->SetEnable(true);
    const TFloatPoint v1 = Vertex(curve, 1);
    Drag(curve, screenOf(v1), 100 - v1.X - 3, 100 - v1.Y + 4);
    EXPECT_EQ(Vertex(curve, 1), (TFloatPoint{100, 100}));
}

TEST(VyqLayerEdit, OverlaysOfEditedLayers)
{
    TEditDoc d;
    auto *a = d.Add<TVyqLayerBitmap>({40, 40, 140, 100});
    auto *b = d.Add<TVyqLayerBitmap>({200, 150, 300, 250});
    TBitmap32 shot(400, 300);
    const auto overlay = [&](TVyqLayer *Layer) {
        shot.Clear(Ground);
        Layer->Paint(&shot, TVyqPaintFlag{pf_Corner});
    };
    // Inside a handle's square, off the frame lines.
    const auto inHandle = [&](TVyqLayer *Layer, int32_t Point) {
        return EditAt(shot, Plus(Screen(Layer, Point), 3, 3));
    };

    d.view->SelectLayer(a, false);
    overlay(a);
    for (int32_t i = 0; i < 10; ++i)
        EXPECT_EQ(inHandle(a, i), HandleFill) << i;
    const TFloatPoint top = Screen(a, 1), turn = Screen(a, 9);
    EXPECT_EQ(EditAt(shot, Plus(top, 0, (turn.Y - top.Y) / 2)), FrameStroke);
    EXPECT_EQ(EditAt(shot, Plus(Screen(a, 0), 25, 0)), FrameStroke);
    EXPECT_EQ(EditAt(shot, Plus(Screen(a, 4), 20, 10)), Ground);

    // Hover marks draw the frame only.
    d.view->UnSelectLayer(false);
    a->SetDragMode(ldm_HitTest);
    overlay(a);
    EXPECT_EQ(EditAt(shot, Plus(Screen(a, 0), 25, 0)), FrameStroke);
    EXPECT_EQ(inHandle(a, 1), Ground);

    // Several selected layers show the four outer handles.
    d.view->SelectLayer(a, true);
    d.view->SelectLayer(b, true);
    ASSERT_EQ(b->DragMode(), ldm_MultyTransform);
    overlay(b);
    for (int32_t i : {0, 2, 6, 8})
        EXPECT_EQ(inHandle(b, i), HandleFill) << i;
    for (int32_t i : {1, 3, 5, 7, 9})
        EXPECT_EQ(inHandle(b, i), Ground) << i;

    // Bezier editing draws only the lines from anchors to their control points.
    TEditDoc c;
    auto *curve = c.Curve({{10, 10}, {60, 10}, {60, 60}, {110, 60}, {160, 60}, {160, 110}, {210, 110}});
    curve->SetMode(lcm_CubicBezier);
    c.view->SelectLayer(curve, false);
    shot.Clear(Ground);
    curve->Paint(&shot, TVyqPaintFlag{pf_Corner});
    const auto mid = [&](size_t i, size_t j) {
        const TFloatPoint p = Vertex(curve, i), q = Vertex(curve, j);
        return EditAt(shot, curve->ViewToScreen(TFloatPoint{(p.X + q.X) / 2, (p.Y + q.Y) / 2}, false));
    };
    EXPECT_EQ(mid(0, 1), FrameStroke);
    EXPECT_EQ(mid(1, 2), Ground);
    EXPECT_EQ(mid(2, 3), FrameStroke);
    EXPECT_EQ(mid(4, 5), Ground);
    EXPECT_EQ(EditAt(shot, Plus(curve->ViewToScreen(Vertex(curve, 5), false), 3, 3)), HandleFill);
}

TEST(VyqLayerEdit, PictureHandles)
{
    testsupport::TempDir dir;
    QImage picture(6, 4, QImage::Format_ARGB32);
    picture.fill(qRgb(250, 20, 20));
    const QString file = dir.file(QStringLiteral("handle.png"));
    ASSERT_TRUE(picture.save(file));

    TEditDoc d;
    TVyqViewCorner *corner = d.view->GetCorner(3);
    corner->Style = vcs_Image;
    corner->SetImageFileName(file);
    EXPECT_EQ(corner->ImageFileName(), file);
    const TFloatPoint at{50, 50};
    EXPECT_EQ(corner->HitTest({56, 54}, at), CursorOf(3));
    EXPECT_EQ(corner->HitTest({57, 50}, at), -1);
    EXPECT_EQ(corner->HandleRect(at), (TRect{47, 48, 54, 53}));

    // Drawn centred and turned with the layer: upright it is 4 high, turned a quarter 6 high.
    TBitmap32 shot(100, 100);
    shot.Clear(Ground);
    corner->Paint(&shot, at, 0);
    EXPECT_EQ(shot.Pixel(50, 50), 0xFFFA1414u);
    EXPECT_EQ(shot.Pixel(50, 52), Ground);
    shot.Clear(Ground);
    corner->Paint(&shot, at, 90);
    EXPECT_EQ(shot.Pixel(50, 52), 0xFFFA1414u);
    EXPECT_EQ(shot.Pixel(52, 50), Ground);

    // A file that cannot be read leaves no picture.
    corner->SetImageFileName(dir.file(QStringLiteral("missing.png")));
    shot.Clear(Ground);
    corner->Paint(&shot, at, 0);
    EXPECT_EQ(shot.Pixel(50, 50), Ground);
}

TEST(VyqLayerEdit, ClickSelectsByPixelsThenByShape)
{
    TEditDoc d;
    // A polygon layer without points is see-through everywhere.
    auto *empty = d.Add<TVyqLayerPolygon>({10, 10, 110, 110});
    auto *solid = d.Add<TVyqLayerBitmap>({200, 10, 260, 60});
    const TFloatPoint inEmpty = empty->ViewToScreen(TFloatPoint{60, 60}, false);
    const TFloatPoint inSolid = solid->ViewToScreen(TFloatPoint{230, 30}, false);
    ASSERT_EQ(empty->HitTest(inEmpty, {htf_Bitmap}), -1);
    empty->MouseClick(mbLeft, {}, inEmpty);
    EXPECT_EQ(d.view->GetActiveLayer(), empty);
    EXPECT_TRUE(empty->HitAlpha());
    solid->MouseClick(mbLeft, TShiftState{ssShift}, inSolid);
    EXPECT_EQ(d.view->GetActiveLayerCount(), 2);
    solid->MouseClick(mbLeft, {}, empty->ViewToScreen(TFloatPoint{300, 200}, false));
    EXPECT_EQ(d.view->GetActiveLayerCount(), 2);
    // Shift on a selected layer takes it out of the selection.
    solid->MouseClick(mbLeft, TShiftState{ssShift}, inSolid);
    EXPECT_EQ(d.view->GetActiveLayerCount(), 1);
    EXPECT_EQ(d.view->GetActiveLayer(), empty);
}

TEST(VyqLayerEdit, PastedPictureKeepsItsProportionSwitchAndPlace)
{
    for (const bool prop : {false, true}) {
        TEditDoc d;
        auto *picture = d.Add<TVyqLayerPicture>({30, 40, 130, 90});
        picture->SetProp(prop);
        d.view->SelectLayer(picture, false);
        ASSERT_TRUE(d.view->Copy(vcm_ActiveLayer));
        ASSERT_TRUE(d.view->Paste(10));
        auto *pasted = dynamic_cast<TVyqLayerPicture *>(d.view->GetActiveLayer());
        ASSERT_NE(pasted, nullptr);
        ASSERT_NE(pasted, picture);
        EXPECT_EQ(pasted->Prop(), prop);
        if (!prop) {
            EXPECT_FALSE(pasted->Image()->AutoProp());
        }
        EXPECT_EQ(pasted->Location(), (TFloatRect{40, 50, 140, 100})) << prop;
    }
}
