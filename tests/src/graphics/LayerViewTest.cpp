// Layers inside a document: the selection they leave when shown again or freed, moving several selected
// layers together, the database that fills tagged texts, and the active layer drawn without animation.
#include "platform/gr32/Bitmap32.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"

#include <cmath>

#include <gtest/gtest.h>

namespace
{
// The members are initialised in declaration order and each needs the one before it: the page is
// made in the view's Pages(), the layer collection in the page. Only the view is held by a smart
// pointer; the other two are plain pointers that must not be used after it is gone.
struct Document {
    TVyqPtr<TVyqView> view{VyqCreate<TVyqView>(nullptr)};
    TVyqGraphic3 *page = VyqCreate<TVyqGraphic3>(view->Pages());
    TVyqLayerCollection *layers = VyqCreate<TVyqLayerCollection>(page);
    Document() { page->SetLocation(TFloatRect{0, 0, 100, 100}); }

    TVyqLayerBitmap *Add(const TFloatRect &Position)
    {
        auto *layer = VyqCreate<TVyqLayerBitmap>(layers);
        layer->SetPosition(Position);
        // Even a bracket with no change inside ends in a notification at the level given to
        // EndUpdate, as the bracket tests show for shapes, so the layer is updated at its new
        // position before a test uses it.
        layer->BeginUpdate();
        layer->EndUpdate(2);
        return layer;
    }
};
} // namespace

TEST(VyqLayerView, LayerFindsItsViewAndLeavesTheSelectionWhenShownOrFreed)
{
    Document d;
    auto *layer = d.Add(TFloatRect{10, 10, 30, 30});
    EXPECT_EQ(layer->View(), d.view.get());
    // The layer is hidden first so that SetVisible(true) is a real change. A hidden layer can
    // still be selected, which the count of 1 confirms.
    layer->SetVisible(false);
    d.view->SelectLayer(layer, false);
    ASSERT_EQ(d.view->GetActiveLayerCount(), 1);
    layer->SetVisible(true);
    EXPECT_EQ(d.view->GetActiveLayerCount(), 0);

    // Showing the layer has emptied the selection, so it is selected again to check freeing on its
    // own. An entry left behind here would be a dangling pointer in the view.
    d.view->SelectLayer(layer, false);
    layer->Free();
    EXPECT_EQ(d.view->GetActiveLayerCount(), 0);
}

TEST(VyqLayerView, SelectedLayersMoveTogether)
{
    Document d;
    auto *a = d.Add(TFloatRect{10, 10, 30, 30});
    auto *b = d.Add(TFloatRect{50, 50, 60, 70});
    d.view->SelectLayer(a, true);
    d.view->SelectLayer(b, true);
    ASSERT_EQ(d.view->GetActiveLayerCount(), 2);
    a->SetDragMode(ldm_MultyTransform);
    b->SetDragMode(ldm_MultyTransform);

    // Only a gets mouse events. The press at (20, 20) lies inside a and outside b, so whatever b
    // does from here on comes through the shared selection.
    a->MouseDown(mbLeft, TShiftState{}, TFloatPoint{20, 20});
    EXPECT_TRUE(a->Drag());
    EXPECT_TRUE(b->Drag());
    EXPECT_TRUE(b->Force());
    a->MouseMove(TShiftState{ssLeft}, TFloatPoint{30, 25});
    a->MouseMove(TShiftState{ssLeft}, TFloatPoint{40, 30});
    a->MouseUp(mbLeft, TShiftState{}, TFloatPoint{40, 30});
    EXPECT_FALSE(a->Drag());
    EXPECT_FALSE(b->Force());

    // The pointer travels (20, 10) in all. The test leaves the exact distance open and pins the
    // 2:1 direction, the same offset for b as for a, and b's width of 10, since a move must not
    // resize.
    const TFloatRect ma = a->Position(), mb = b->Position();
    const float dx = ma.Left - 10, dy = ma.Top - 10;
    EXPECT_GT(dx, 0);
    EXPECT_NEAR(dy * 2, dx, 1e-3);
    EXPECT_NEAR(mb.Left - 50, dx, 1e-3);
    EXPECT_NEAR(mb.Top - 50, dy, 1e-3);
    EXPECT_NEAR(mb.Right - mb.Left, 10, 1e-3);
}

TEST(VyqLayerView, DatabaseTagFillsTheText)
{
    Document d;
    d.view->SetDatabase(QStringList{QStringLiteral("Name=Alice"), QStringLiteral("City=Rome")});
    auto *text = VyqCreate<TVyqLayerText>(d.layers);
    text->SetDatabaseTag(QStringLiteral("City"));
    EXPECT_EQ(text->Text()->Text(), QStringLiteral("Rome"));
    // An unknown tag has to clear the text; otherwise "Rome" from the previous tag would stay on
    // show.
    text->SetDatabaseTag(QStringLiteral("Missing"));
    EXPECT_TRUE(text->Text()->Text().isEmpty());
}

TEST(VyqLayerView, ActiveLayerIsDrawnWithoutItsAnimation)
{
    Document d;
    auto *layer = d.Add(TFloatRect{20, 20, 80, 60});
    TBitmap32 t(100, 100);
    // With every pixel at 0, an alpha of 0 at (25, 25) means the layer drew nothing there,
    // although the point lies inside its rectangle. The shift by 24 leaves just the alpha byte.
    t.Clear(0);
    layer->SetLayerAnimation(laZoomIn);
    layer->SetProgressAnimation(0);
    layer->Paint(&t, TVyqPaintFlag{pf_Bitmap});
    EXPECT_EQ(t.Pixel(25, 25) >> 24, 0u);
    d.view->SelectLayer(layer, false);
    ASSERT_EQ(d.view->GetActiveLayer(), layer);
    // The animation is still at progress 0, so the selection alone accounts for the alpha going
    // from 0 to 255.
    layer->Paint(&t, TVyqPaintFlag{pf_Bitmap});
    EXPECT_EQ(t.Pixel(25, 25) >> 24, 255u);
}

TEST(VyqLayerView, TransformDragStopsAtTheMinimumSize)
{
    const struct {
        bool prop;
        // Width stops at 10 in both cases. With proportions kept, the height follows the 200:50
        // ratio down to 10 * 50 / 200 = 2.5; otherwise it stays 50.
        float wantW, wantH;
    } cases[] = {{false, 10, 50}, {true, 10, 10 * 50.0f / 200}};
    for (const auto &c : cases) {
        Document d;
        auto *layer = d.Add(TFloatRect{0, 0, 200, 50});
        layer->SetProp(c.prop);
        layer->SetDragMode(ldm_Transform);
        layer->MouseDown(mbLeft, TShiftState{}, TFloatPoint{50, 20});
        ASSERT_TRUE(layer->Drag());
        // The corner is set after the press, so the move pulls this handle although the press was
        // inside the body.
        layer->SetDragCorner(6); // the right handle
        // The pointer goes 450 to the left of the press, more than the width of 200, so without a
        // limit the rectangle would turn inside out.
        layer->MouseMove(TShiftState{ssLeft}, TFloatPoint{-400, 20});
        layer->MouseUp(mbLeft, TShiftState{}, TFloatPoint{-400, 20});
        EXPECT_FALSE(layer->Drag());
        const TFloatRect r = layer->Position();
        EXPECT_NEAR(r.Right - r.Left, c.wantW, 1e-3) << c.prop;
        EXPECT_NEAR(r.Bottom - r.Top, c.wantH, 1e-3) << c.prop;
        EXPECT_EQ(layer->Bitmap()->Width(), int32_t(std::lrint(c.wantW)));
    }
}

TEST(VyqLayerView, CtrlInvertsProportionsOnlyWhileHeld)
{
    Document d;
    auto *layer = d.Add(TFloatRect{0, 0, 100, 50});
    layer->SetDragMode(ldm_Transform);
    layer->MouseDown(mbLeft, TShiftState{}, TFloatPoint{50, 20});
    layer->SetDragCorner(9);
    layer->MouseMove(TShiftState{ssLeft, ssCtrl}, TFloatPoint{60, 20});
    EXPECT_TRUE(layer->Prop());
    const TFloatRect held = layer->Position();
    EXPECT_NEAR((held.Right - held.Left) / (held.Bottom - held.Top), 2, 1e-3);
    // The same drag goes on without Ctrl, so Prop must fall back during the move and not wait for
    // the button to be released.
    layer->MouseMove(TShiftState{ssLeft}, TFloatPoint{60, 40});
    EXPECT_FALSE(layer->Prop());
    // Body drags move without resizing.
    layer->SetDragCorner(5);
    // The rectangle is read after the resizing moves, so the comparison covers only the body drag
    // by (10, 10).
    const TFloatRect before = layer->Position();
    layer->MouseMove(TShiftState{ssLeft}, TFloatPoint{70, 50});
    layer->MouseUp(mbLeft, TShiftState{}, TFloatPoint{70, 50});
    const TFloatRect after = layer->Position();
    EXPECT_NEAR(after.Right - after.Left, before.Right - before.Left, 1e-3);
    EXPECT_GT(after.Left, before.Left);
}
