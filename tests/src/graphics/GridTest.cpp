// Snapping grids: pulling points, rectangle edges and angles, centring and drawing.
#include "platform/gr32/Bitmap32.h"
#include "src/graphics/VyqGraphicEx.h"
#include "src/graphics/VyqGrid.h"

#include <gtest/gtest.h>

namespace
{
// A page-like owner whose client holds a grid.
struct Page {
    TVyqPtr<TVyqGraphic2> page{VyqCreate<TVyqGraphic2>(nullptr)};
    TVyqGridRect *grid = nullptr;
    Page()
    {
        // The width of 550 is no multiple of the cell size, which gives the centring something to
        // share out; the height of 300 is.
        page->SetLocation({0, 0, 550, 300});
        grid = VyqCreate<TVyqGridRect>(page.get());
    }
    // The destructor body runs before the members are destroyed, so the grid goes while its page
    // still exists.
    ~Page() { grid->Free(); }
};
} // namespace

TEST(VyqGrid, NewGridsAndSetterLimits)
{
    Page p;
    EXPECT_FALSE(p.grid->Enable());
    EXPECT_FALSE(p.grid->Visible());
    // A new rectangular grid is off and returns its input, whereas a new angle grid pulls at once,
    // 93 to 90.
    EXPECT_EQ(p.grid->Align(TFloatPoint{95, 212}), (TFloatPoint{95, 212}));
    auto angle = VyqMake<TVyqGridAngle>();
    EXPECT_EQ(angle->Align(93), 90.0f);

    // Setters limit values instead of refusing them: Magnet is at least 1, Transparent at most
    // 0.8, and each axis of Size is held between 1 and 10000 on its own.
    p.grid->SetMagnet(0.5f);
    EXPECT_EQ(p.grid->Magnet(), 1.0f);
    p.grid->SetTransparent(0.95f);
    EXPECT_EQ(p.grid->Transparent(), 0.8f);
    p.grid->SetSize({0, 20000});
    EXPECT_EQ(p.grid->Size(), (TFloatPoint{1, 10000}));

    QString text;
    ASSERT_TRUE(p.grid->SaveToString(text));
    auto back = VyqMake<TVyqGridRect>();
    ASSERT_TRUE(back->LoadFromString(text));
    EXPECT_EQ(back->Size(), (TFloatPoint{1, 10000}));
    EXPECT_EQ(back->Transparent(), 0.8f);
    EXPECT_FALSE(back->Enable());
}

TEST(VyqGrid, CentringOffset)
{
    Page p;
    p.grid->SetEnable(true);
    // Five cells of 100 leave 50 of the 550 over, and half of that goes to each side. Three cells
    // fill 300 exactly, so y stays 0.
    EXPECT_EQ(p.grid->Offset().X, 25.0f);
    EXPECT_EQ(p.grid->Offset().Y, 0.0f);
    p.grid->SetCenter(false);
    EXPECT_EQ(p.grid->Offset(), (TFloatPoint{0, 0}));
}

TEST(VyqGrid, PullingTable)
{
    Page p;
    // Without centring the lines lie at multiples of 100: 95 is 5 away and is pulled, 212 is 12
    // away and is not.
    p.grid->SetCenter(false);
    p.grid->SetEnable(true);
    EXPECT_EQ(p.grid->Align(TFloatPoint{95, 212}), (TFloatPoint{100, 212}));

    struct Case {
        const char *what;
        TFloatRect in;
        int corner;
        bool prop;
        TFloatRect out;
    };
    // The first edge would leave a width of only 10 and is not moved. In the proportional case the
    // width falls from 100 to 95, so the height becomes 47.5 around the middle at 25, from 1.25 to
    // 48.75. The move shifts x by +3 (97 to 100) and y by -3 (3 to 0), keeping the size.
    const Case cases[] = {
        {"left edge too near its opposite", {95, 0, 110, 50}, 4, false, {95, 0, 110, 50}},
        {"left edge pulled", {95, 0, 180, 50}, 4, false, {100, 0, 180, 50}},
        {"left edge pulled, height around its middle", {95, 0, 195, 50}, 4, true, {100, 1.25f, 195, 48.75f}},
        {"bottom-right pulled with the top-left fixed", {0, 0, 195, 104}, 9, false, {0, 0, 200, 100}},
        {"move snaps by the right and top edges", {12, 3, 97, 50}, 5, false, {15, 0, 100, 47}},
        {"unknown handle", {95, 0, 180, 50}, 0, false, {95, 0, 180, 50}},
    };
    for (const Case &c : cases) {
        const TFloatRect r = p.grid->Align(c.in, c.corner, c.prop);
        EXPECT_NEAR(r.Left, c.out.Left, 1e-3) << c.what;
        EXPECT_NEAR(r.Top, c.out.Top, 1e-3) << c.what;
        EXPECT_NEAR(r.Right, c.out.Right, 1e-3) << c.what;
        EXPECT_NEAR(r.Bottom, c.out.Bottom, 1e-3) << c.what;
    }
}

TEST(VyqGrid, AngleSteps)
{
    auto angle = VyqMake<TVyqGridAngle>();
    // A distance of 3 is pulled and one of 5 is not. 358 goes up to 360 and is not turned into 0.
    for (auto [in, out] :
         {std::pair{93.0f, 90.0f}, {97.0f, 97.0f}, {358.0f, 360.0f}, {95.0f, 95.0f}, {2.0f, 0.0f}})
        EXPECT_EQ(angle->Align(in), out) << in;
    // A step of 0 gives no angles to snap to, so the input comes back unchanged.
    angle->SetStep(0);
    EXPECT_EQ(angle->Align(93), 93.0f);
}

TEST(VyqGrid, PaintsOnlyTheCornerPass)
{
    Page p;
    // Only Visible is set: a grid is drawn without being enabled for snapping.
    p.grid->SetVisible(true);
    TBitmap32 buffer(600, 320);
    buffer.Clear(0);
    p.grid->Paint(&buffer, TVyqPaintFlag{pf_Bitmap});
    EXPECT_EQ(*buffer.PixelPtr(25, 10), 0u);
    p.grid->Paint(&buffer, TVyqPaintFlag{pf_Corner});
    // Centred cells: the first vertical line lies at x = 25.
    EXPECT_NE(*buffer.PixelPtr(25, 10), 0u);
    // x = 30 and y = 10 lie between lines, so this pixel stays clear and shows that only lines are
    // drawn.
    EXPECT_EQ(*buffer.PixelPtr(30, 10), 0u);
}
