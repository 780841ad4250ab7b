/*
 * Checks layers placed over a scaled bitmap view: moving and resizing a band with the mouse, the
 * handlers that watch or change this, ownership and order in the layer collection, hit tests and
 * painting. Mouse events go to the view's widget in control pixels, while a layer's location is in
 * bitmap pixels; at scale 2 a drag of 20 moves an edge by 10. Drag sends a whole gesture, and the
 * view passes it to the layer under the press or keeps it. Painting is checked on single pixels of
 * a grabbed picture.
 */
#include "platform/views/Layers.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/views/Image32.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include "tests/common/ControlShot.h"

namespace
{

// The event is delivered before this returns. A move carries no button of its own but the left one
// as held; a release carries the left one with none held.
void SendMouse(TControl *C, QEvent::Type Type, int X, int Y, Qt::KeyboardModifiers Mods = Qt::NoModifier)
{
    const QPointF local(X, Y);
    const Qt::MouseButtons buttons =
        Type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(Qt::LeftButton);
    const Qt::MouseButton button = Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(Type, local, C->Widget()->mapToGlobal(local), button, buttons, Mods);
    QApplication::sendEvent(C->Widget(), &e);
}

using testsupport::GrabView;

// Two moves, one halfway and one at the end, so a band that is dragged calls OnResizing exactly
// twice. The release comes at the end point and adds no further distance.
void Drag(TControl *C, TPoint From, TPoint To)
{
    SendMouse(C, QEvent::MouseButtonPress, From.X, From.Y);
    SendMouse(C, QEvent::MouseMove, (From.X + To.X) / 2, (From.Y + To.Y) / 2);
    SendMouse(C, QEvent::MouseMove, To.X, To.Y);
    SendMouse(C, QEvent::MouseButtonRelease, To.X, To.Y);
}

// A 100 x 50 bitmap shown at scale 2 from the top-left corner of a 300 x 200 view.
struct TBandFixture {
    TImage32 View{nullptr};
    // Not freed here: the layer belongs to the view's collection from its construction on, and the
    // view frees it.
    TRubberbandLayer *Band;
    TBandFixture()
    {
        View.SetBounds(0, 0, 300, 200);
        View.Bitmap().SetSize(100, 50);
        View.SetScaleMode(smScale);
        View.SetScale(2);
        Band = new TRubberbandLayer(&View.Layers());
        Band->SetScaled(true);
        Band->SetLocation(FloatRect(10, 10, 50, 30)); // control (20, 20)-(100, 60)
    }
};

} // namespace

TEST(RubberbandLayer, DraggingHandlesAndInsideResizesOrMovesInBitmapPixels)
{
    // Distances halve on their way to bitmap pixels: the move by (20, -10) shifts the band by (10,
    // -5), and the corner dragged by (-10, 20) takes the left edge from 10 to 5 and the bottom
    // from 30 to 40.
    struct TCase {
        const char *Name;
        TPoint From, To;
        TDragState State;
        TFloatRect Expected;
    };
    const TCase cases[] = {
        {"move", {60, 40}, {80, 30}, dsMove, FloatRect(20, 5, 60, 25)},
        {"right edge", {100, 40}, {120, 40}, dsSizeR, FloatRect(10, 10, 60, 30)},
        {"top edge", {60, 20}, {60, 10}, dsSizeT, FloatRect(10, 5, 50, 30)},
        {"bottom-left corner", {20, 60}, {10, 80}, dsSizeBL, FloatRect(5, 10, 50, 40)},
        // The left edge cannot pass the right one: the frame keeps its smallest width.
        {"left edge past the right", {20, 40}, {200, 40}, dsSizeL, FloatRect(49, 10, 50, 30)},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // A new view for each case, so that every drag starts from the same location.
        TBandFixture f;
        std::vector<TDragState> states;
        TFloatRect firstOld;
        f.Band->OnResizing = [&](TObject *Sender, const TFloatRect &Old, TFloatRect &, TDragState State,
                                 TShiftState) {
            EXPECT_EQ(Sender, f.Band);
            // Keeps the old location of the first call only, which must be the one from before the
            // drag.
            if (states.empty())
                firstOld = Old;
            states.push_back(State);
        };
        TCustomLayer *downLayer = nullptr;
        f.View.OnMouseDown = [&](TObject *, TMouseButton, TShiftState, int32_t, int32_t,
                                 TCustomLayer *Layer) { downLayer = Layer; };
        // Takes control pixels, like the mouse events, and tells what a press there would start
        // without starting it.
        EXPECT_EQ(f.Band->GetDragState(c.From.X, c.From.Y), c.State);
        Drag(&f.View, c.From, c.To);
        EXPECT_EQ(downLayer, f.Band);
        EXPECT_EQ(f.Band->Location(), c.Expected);
        // Stops the test here if the count is wrong, as the next line reads the first element.
        ASSERT_EQ(states.size(), 2u);
        EXPECT_EQ(states[0], c.State);
        EXPECT_EQ(firstOld, FloatRect(10, 10, 50, 30));
        EXPECT_EQ(f.Band->DragState(), dsNone);
    }
}

TEST(RubberbandLayer, ResizingHandlerAndProportionsShapeTheNewLocation)
{
    TBandFixture f;
    // The mouse stays at the same height, so the new height comes from the proportions alone: the
    // width grows from 40 to 60 and the height from 20 to 30.
    f.Band->SetOptions({roProportional});
    // Dragging the bottom-right corner 40 px right (20 bitmap px): the width leads, 2:1 kept.
    Drag(&f.View, {100, 60}, {140, 60});
    EXPECT_EQ(f.Band->Location(), FloatRect(10, 10, 70, 40));

    // The handler's answer is what the layer takes.
    f.Band->SetOptions({});
    f.Band->OnResizing = [](TObject *, const TFloatRect &, TFloatRect &New, TDragState, TShiftState) {
        if (New.Left < 0) {
            // The right edge must shift before Left is set to 0, as it needs the old value. The
            // band is still 60 wide from the first drag: -20 to 40 becomes 0 to 60, so it stops at
            // the border without shrinking.
            New.Right -= New.Left;
            New.Left = 0;
        }
    };
    Drag(&f.View, {60, 50}, {0, 50}); // move 30 bitmap px left: clamped at 0 by the handler
    EXPECT_FLOAT_EQ(f.Band->Location().Left, 0);
    EXPECT_FLOAT_EQ(f.Band->Location().Right, 60);
}

TEST(RubberbandLayer, PressOutsideGoesToTheViewAndHiddenLayersTakeNothing)
{
    TBandFixture f;
    // Starts as the band, so that a null afterwards shows the handler was called with no layer.
    TCustomLayer *downLayer = f.Band;
    int downs = 0;
    f.View.OnMouseDown = [&](TObject *, TMouseButton, TShiftState, int32_t, int32_t, TCustomLayer *Layer) {
        downLayer = Layer;
        ++downs;
    };
    // Outside the band and also outside the bitmap, which covers only 200 x 100 of the view.
    Drag(&f.View, {250, 150}, {260, 160});
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(downLayer, nullptr);
    EXPECT_EQ(f.Band->Location(), FloatRect(10, 10, 50, 30));
    // The next drag starts where the band would take it if it were visible.
    f.Band->SetVisible(false);
    Drag(&f.View, {60, 40}, {80, 40});
    EXPECT_EQ(downLayer, nullptr);
    EXPECT_EQ(f.Band->Location(), FloatRect(10, 10, 50, 30));
}

TEST(LayerCollection, OwnsItsLayersAndADeletedLayerLeavesIt)
{
    TImage32 view(nullptr);
    // Each layer adds itself to the end of the collection it is given, so the three get the
    // indexes 0, 1 and 2.
    auto *a = new TPositionedLayer(&view.Layers());
    auto *b = new TBitmapLayer(&view.Layers());
    auto *c = new TRubberbandLayer(&view.Layers());
    EXPECT_EQ(view.Layers().Count(), 3);
    EXPECT_EQ(b->Index(), 1);
    // A layer may be deleted directly: it leaves the collection, and those after it move down by
    // one.
    delete b;
    EXPECT_EQ(view.Layers().Count(), 2);
    EXPECT_EQ(c->Index(), 1);
    c->SendToBack();
    EXPECT_EQ(view.Layers().Items(0), c);
    EXPECT_EQ(a->Index(), 1);
    EXPECT_THROW(view.Layers().Items(2), EListError);
    // Index 0 is c since it went to the back, so a is the one that stays.
    view.Layers().Delete(0);
    EXPECT_EQ(view.Layers().Count(), 1);
    // The view frees what is left (checked by the sanitiser builds).
}

TEST(BitmapLayer, PaintsOverTheViewAndAlphaHitIgnoresClearPixels)
{
    TImage32 view(nullptr);
    view.SetBounds(0, 0, 40, 40);
    view.SetColor(clWhite);
    view.Bitmap().SetSize(20, 20);
    view.Bitmap().Clear(Color32(0, 0, 255));
    view.SetScaleMode(smScale);
    view.SetScale(2);
    auto *layer = new TBitmapLayer(&view.Layers());
    layer->SetScaled(true);
    layer->SetLocation(FloatRect(5, 5, 10, 10)); // control (10, 10)-(20, 20)
    // Two pixels stretched over 10 x 10 control pixels: the red one covers x from 10 to 14, the
    // clear one from 15 to 19. The points 12 and 17 lie well inside each half.
    layer->Bitmap().SetSize(2, 1);
    layer->Bitmap().SetPixel(0, 0, Color32(255, 0, 0));
    // Colour 0 has no alpha, so in blend mode the view's blue bitmap shows through here.
    layer->Bitmap().SetPixel(1, 0, 0);
    layer->Bitmap().SetDrawMode(dmBlend);
    layer->Bitmap().Changed();
    const QImage shot = GrabView(&view);
    EXPECT_EQ(QColor(shot.pixel(12, 15)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(shot.pixel(17, 15)), QColor(0, 0, 255)); // clear pixel: the bitmap shows
    EXPECT_EQ(QColor(shot.pixel(30, 30)), QColor(0, 0, 255));

    // By default the whole rectangle counts as hit, clear pixels included; with the alpha test on,
    // the same point finds nothing.
    EXPECT_EQ(view.Layers().FindLayerAtPos(17, 15), layer);
    layer->SetAlphaHit(true);
    EXPECT_EQ(view.Layers().FindLayerAtPos(12, 15), layer);
    EXPECT_EQ(view.Layers().FindLayerAtPos(17, 15), nullptr);
}

TEST(RubberbandLayer, PaintsItsFrameAndTheChosenHandles)
{
    TBandFixture f; // frame at control (20, 20)-(100, 60)
    f.View.SetColor(clWhite);
    f.View.Bitmap().Clear(Color32(0, 0, 255));
    f.Band->SetHandleFill(Color32(255, 255, 0));
    QImage shot = GrabView(&f.View);
    // x = 40 lies between the corner handle at 20 and the side handle around 60, so only the frame
    // is there.
    EXPECT_EQ(QColor(shot.pixel(40, 20)), QColor(0, 0, 0));     // plain frame
    EXPECT_EQ(QColor(shot.pixel(20, 20)), QColor(255, 255, 0)); // corner handle
    EXPECT_EQ(QColor(shot.pixel(59, 59)), QColor(255, 255, 0)); // bottom side handle
    EXPECT_EQ(QColor(shot.pixel(40, 40)), QColor(0, 0, 255));   // the picture inside

    f.Band->SetHandles({rhFrame});
    // Both entries have the same colour, so the line has no gaps and any point on it can be
    // checked.
    f.Band->SetFrameStipple({clGreen32, clGreen32});
    shot = GrabView(&f.View);
    EXPECT_EQ(QColor(shot.pixel(20, 20)), QColor(0, 255, 0));
    EXPECT_EQ(QColor(shot.pixel(59, 59)), QColor(0, 255, 0));
    // The row above the last one already shows the picture: the frame is one pixel thick.
    EXPECT_EQ(QColor(shot.pixel(59, 58)), QColor(0, 0, 255));
    // Without a frame handle the band draws nothing but still takes the mouse.
    f.Band->SetHandles({});
    shot = GrabView(&f.View);
    EXPECT_EQ(QColor(shot.pixel(40, 20)), QColor(0, 0, 255));
    EXPECT_EQ(f.Band->GetDragState(40, 40), dsMove);
}
