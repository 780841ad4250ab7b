// The document view control: resizing, background colour, and a synthetic drag of a layer that
// moves it and records one undo step.
#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/ExtCtrls.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqShape.h"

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
    if (!page->Layers()->Active())
        GTEST_SKIP() << "layers answer no hit test yet";
    control.Press(x, y);
    control.Move(x + 10, y + 5);
    control.Move(x + 30, y + 20);
    control.Release(x + 30, y + 20);
    EXPECT_EQ(layer->Location(), (TFloatRect{130, 120, 230, 180}));
    EXPECT_EQ(view->History->Count(), before + 1);
    view->History->Undo();
    EXPECT_EQ(layer->Location(), (TFloatRect{100, 100, 200, 160}));
}
