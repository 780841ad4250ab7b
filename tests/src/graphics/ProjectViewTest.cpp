// The document view control: resizing, background colour, a synthetic drag of a layer that
// moves it and records one undo step, and the view with a selected layer's handles against a
// stored reference picture; a change made outside a paint is shown.
#include "common/TestSupport.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/ExtCtrls.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqShape.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QWidget>
#include <cmath>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

namespace
{
// Sends mouse input the way the window platform does.
struct Control : TVyqProjectView {
    using TVyqProjectView::TVyqProjectView;
    void Press(int32_t X, int32_t Y) { MouseDown(mbLeft, {}, X, Y); }
    void Hover(int32_t X, int32_t Y) { MouseMove({}, X, Y); }
    void Move(int32_t X, int32_t Y) { MouseMove(TShiftState{ssLeft}, X, Y); }
    void Release(int32_t X, int32_t Y) { MouseUp(mbLeft, {}, X, Y); }
};
} // namespace

TEST(VyqProjectView, ResizeColourAndDrag)
{
    TPanel panel(nullptr);
    panel.SetColor(clWhite);
    Control control(&panel);
    control.SetParent(&panel);
    control.SetParentColor(true);
    control.SetBounds(0, 0, 400, 300);
    // The panel is never shown, so the control could not take the focus.
    control.SetOptions({pvo_WantArrowKeys});
    EXPECT_EQ(control.View()->Buffer()->Width(), 400);
    EXPECT_EQ(control.View()->Buffer()->Height(), 300);
    EXPECT_EQ(Color32(ColorToRGB(control.EffectiveColor())), 0xFFFFFFFF);

    // A release without a press inside the control is ignored.
    control.Release(5, 5);
    EXPECT_FALSE(control.Down());

    TVyqView *view = control.View();
    view->Format()->SetSize({400, 300});
    view->SetViewMode(vm_Custom);
    view->Empty();
    auto *page = dynamic_cast<TVyqPage *>(view->Pages()->Items(0));
    auto *layer = VyqCreate<TVyqLayerShapeRect>(page->Layers());
    layer->SetLocation({100, 100, 200, 160});
    view->SelectLayer(layer, false);
    view->History->SetEnable(true);
    const int32_t before = view->History->Count();

    // Press inside the body, drag 30 right and 20 down in steps, release.
    const TFloatPoint centre = layer->ViewToScreen(layer->GetCornerPosition(4), false);
    const int32_t x = int32_t(centre.X), y = int32_t(centre.Y);
    control.Hover(x, y);
    ASSERT_EQ(page->Layers()->Active(), layer);
    control.Press(x, y);
    control.Move(x + 10, y + 5);
    control.Move(x + 30, y + 20);
    control.Release(x + 30, y + 20);
    EXPECT_EQ(layer->Location(), (TFloatRect{130, 120, 230, 180}));
    EXPECT_EQ(view->History->Count(), before + 1);
    view->History->Undo();
    EXPECT_EQ(layer->Location(), (TFloatRect{100, 100, 200, 160}));

    // The bottom-right handle resizes with the top-left corner in place, as one more undo step.
    const TFloatPoint corner = layer->ViewToScreen(layer->GetCornerPosition(8), false);
    const int32_t cx = int32_t(std::lrint(corner.X)), cy = int32_t(std::lrint(corner.Y));
    control.Hover(cx, cy);
    EXPECT_EQ(control.Cursor(), view->GetCorner(9)->Cursor);
    control.Press(cx, cy);
    control.Move(cx + 20, cy + 10);
    control.Release(cx + 20, cy + 10);
    EXPECT_EQ(layer->Location(), (TFloatRect{100, 100, 220, 170}));
    view->History->Undo();
    EXPECT_EQ(layer->Location(), (TFloatRect{100, 100, 200, 160}));
}

// With QV_UPDATE_REFERENCES=1 the picture is written instead of compared.
TEST(VyqProjectView, ShowsTheSelectedLayersHandlesLikeTheReference)
{
    auto view = VyqMake<TVyqView>();
    view->Format()->SetSize({200, 150});
    view->SetColor(0xFF404040);
    view->Resize(240, 180);
    view->Empty();
    auto *page = dynamic_cast<TVyqPage *>(view->Pages()->Items(0));
    auto *circle = VyqCreate<TVyqLayerShapeCircle>(page->Layers());
    circle->Fill()->SetSolid(0xFF2060C0);
    circle->SetLocation({20, 30, 100, 110});
    auto *rect = VyqCreate<TVyqLayerShapeRect>(page->Layers());
    rect->Fill()->SetSolid(0xFFE0A020);
    rect->SetLocation({90, 50, 170, 100});
    rect->SetAngle(20);
    view->SelectLayer(rect, false);

    // What the control shows: the rendered document with the editing overlay over it.
    TBitmap32 shown;
    shown.Assign(*view->Buffer());
    view->Paint(&shown, TVyqPaintFlag{pf_Corner});
    QImage shot(shown.Width(), shown.Height(), QImage::Format_RGB32);
    for (int32_t y = 0; y < shown.Height(); ++y)
        for (int32_t x = 0; x < shown.Width(); ++x)
            shot.setPixel(x, y, QRgb(shown.Pixel(x, y) | 0xFF000000));

    EXPECT_TRUE(testsupport::MatchesReferencePicture(
        shot, QStringLiteral(QV_GRAPHICS_TEST_DATA "/ProjectView.png"), 24, 1.0 / 200));
    if (testsupport::UpdatingReferences())
        GTEST_SKIP() << "reference written";
}

namespace
{
class TPaintCounter : public QObject
{
public:
    int Paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

void Pump(int Ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < Ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Serves the main loop until Done; the bound is only a guard against a hang.
bool PumpUntil(const std::function<bool()> &Done)
{
    QElapsedTimer t;
    t.start();
    while (!Done() && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return Done();
}
} // namespace

// The document is changed by commands and by worker threads, outside any paint: the control must
// show it without waiting for an unrelated repaint.
TEST(VyqProjectView, AChangeOutsideAPaintIsShown)
{
    TPanel panel(nullptr);
    panel.SetBounds(0, 0, 240, 180);
    Control control(&panel);
    control.SetParent(&panel);
    control.SetBounds(0, 0, 240, 180);
    TVyqView *view = control.View();
    view->Format()->SetSize({240, 180});
    view->Empty();
    auto *page = dynamic_cast<TVyqPage *>(view->Pages()->Items(0));
    panel.Widget()->show();
    Pump(100);
    TPaintCounter counter;
    control.Widget()->installEventFilter(&counter);

    auto *rect = VyqCreate<TVyqLayerShapeRect>(page->Layers());
    rect->Fill()->SetSolid(0xFFE0A020);
    rect->SetLocation({40, 40, 120, 100});
    EXPECT_TRUE(PumpUntil([&] { return counter.Paints >= 1; }));

    counter.Paints = 0;
    std::thread worker([&] { VyqBracketed(*rect, 0, [&] { rect->Fill()->SetSolid(0xFF2060C0); }); });
    worker.join();
    EXPECT_TRUE(PumpUntil([&] { return counter.Paints >= 1; }));
    control.Widget()->removeEventFilter(&counter);
}
