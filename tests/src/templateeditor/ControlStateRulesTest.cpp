// Which controls the template editor enables and shows for the edited layer and the choices made.
#include "src/templateeditor/ControlStateRules.h"
#include "src/templateeditor/BrowserGrid.h"

#include <gtest/gtest.h>

// Goes through the layer kinds one by one and checks that only the controls of that kind come on.
TEST(ControlStateRules, ByLayerKind)
{
    struct TCase {
        TEditLayerKind Kind;
        bool Span, Text, Picture, Shape, DeleteCutCopy, ResetText;
    };
    // ResetText is the odd column: it is off for a text layer and on for the others, even when no
    // layer is edited. Span and DeleteCutCopy are on for any real layer.
    const TCase cases[] = {
        {TEditLayerKind::None, false, false, false, false, false, true},
        {TEditLayerKind::Text, true, true, false, false, true, false},
        {TEditLayerKind::Picture, true, false, true, false, true, true},
        {TEditLayerKind::Shape, true, false, false, true, true, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(int(c.Kind));
        TControlChoices in;
        in.Kind = c.Kind;
        // Set in every row, so the animation flags checked below can differ only by kind.
        in.HasRecord = true;
        const TControlState s = ControlStateFor(in);
        EXPECT_EQ(s.Span, c.Span);
        EXPECT_EQ(s.Text, c.Text);
        EXPECT_EQ(s.Picture, c.Picture);
        EXPECT_EQ(s.Shape, c.Shape);
        EXPECT_EQ(s.DeleteCutCopy, c.DeleteCutCopy);
        EXPECT_EQ(s.ResetText, c.ResetText);
        EXPECT_EQ(s.TextAnim.InEnabled, c.Text);
        EXPECT_EQ(s.PictureAnim.InEnabled, c.Picture);
        EXPECT_EQ(s.ShapeAnim.InEnabled, c.Shape);
    }
}

// The same choices object is changed step by step, so earlier settings stay in force until it is
// reset before the last check.
TEST(ControlStateRules, FillsShapesAndPaste)
{
    TControlChoices in;
    in.Kind = TEditLayerKind::Shape;
    in.Shape = TEditShapeKind::Rect;
    in.ShapeFill = TEditFill::Gradient;
    in.Background = TEditBackground::Texture;
    TControlState s = ControlStateFor(in);
    // The fill picks one of the three shape panels: with a gradient, the solid and texture ones
    // are off. The background below makes its own choice and shows its texture.
    EXPECT_FALSE(s.ShapeSolid);
    EXPECT_TRUE(s.ShapeGradientVisible);
    EXPECT_FALSE(s.ShapeTextureVisible);
    EXPECT_TRUE(s.ShapeParamsCaption);
    EXPECT_EQ(s.ShapeOptions, TEditShapeKind::Rect);
    EXPECT_TRUE(s.BgTexture);
    EXPECT_FALSE(s.BgSolid);
    EXPECT_FALSE(s.Paste);

    in.Shape = TEditShapeKind::Other; // a circle has no options panel
    in.TrapezeIsosceles = true;
    s = ControlStateFor(in);
    EXPECT_FALSE(s.ShapeParamsCaption);
    EXPECT_FALSE(s.TrapezeSlopeRight);

    // Focus in the memo isn't enough to allow pasting; the clipboard must also hold text.
    in.MemoFocused = true;
    EXPECT_FALSE(ControlStateFor(in).Paste);
    in.ClipboardHasText = true;
    EXPECT_TRUE(ControlStateFor(in).Paste);
    in = {};
    // After the reset there is neither memo focus nor clipboard text, so the view being able to
    // paste is sufficient by itself.
    in.ViewCanPaste = true;
    EXPECT_TRUE(ControlStateFor(in).Paste);
}

TEST(ControlStateRules, AnimationPanels)
{
    // In and Out are the animation choices passed to the function, and the flags after them are
    // the expected panels in the order they are checked below. Kind false stands for a layer that
    // is not of the panel's kind.
    struct TCase {
        bool Kind, Record;
        int32_t In, Out;
        bool InOn, InTime, OutOn, OutTime, RunPanel, Horiz, Vert, Draw, Corner, InType, Erase, ToCorner,
            OutType;
    };
    // In the row with 6 and 3, the out choice and its time go off although 3 is chosen, yet
    // OutType stays on. In 9 and 13 also open the run line panel but leave the out choice on. The
    // last row shows that the type panels follow the choices even when the kind does not match.
    const TCase cases[] = {
        // A text layer without a record: no animation choices.
        {true, false, 0, 0, false, false, false, false, false, false, false, false, false, false, false,
         false, false},
        {true, true, 0, 0, true, false, true, false, false, false, false, false, false, false, false, false,
         false},
        {true, true, 1, 1, true, true, true, true, false, false, false, false, false, true, false, false,
         true},
        // Run lines take the whole span: the out choice goes off.
        {true, true, 6, 3, true, true, false, false, true, true, false, false, false, false, false, false,
         true},
        {true, true, 7, 0, true, true, false, false, true, false, true, false, false, false, false, false,
         false},
        {true, true, 12, 0, true, true, false, false, true, false, false, false, true, false, false, false,
         false},
        {true, true, 9, 7, true, true, true, true, true, false, false, true, false, true, true, false, true},
        {true, true, 13, 10, true, true, true, true, true, false, false, false, true, true, true, true, true},
        {false, true, 1, 1, false, false, false, false, false, false, false, false, false, true, false, false,
         true},
    };
    for (const TCase &c : cases) {
        // The rows have no names, so a failure is identified by its inputs.
        SCOPED_TRACE(testing::Message() << c.Kind << c.Record << " in " << c.In << " out " << c.Out);
        const TAnimationPanels p = AnimationPanelsFor(c.Kind, c.Record, {c.In, c.Out});
        EXPECT_EQ(p.InEnabled, c.InOn);
        EXPECT_EQ(p.InTimeEnabled, c.InTime);
        EXPECT_EQ(p.OutEnabled, c.OutOn);
        EXPECT_EQ(p.OutTimeEnabled, c.OutTime);
        EXPECT_EQ(p.RunLinePanel, c.RunPanel);
        EXPECT_EQ(p.RunLineHoriz, c.Horiz);
        EXPECT_EQ(p.RunLineVert, c.Vert);
        EXPECT_EQ(p.DrawDirection, c.Draw);
        EXPECT_EQ(p.StartCorner, c.Corner);
        EXPECT_EQ(p.InTypePanel, c.InType);
        EXPECT_EQ(p.ErasePanel, c.Erase);
        EXPECT_EQ(p.MoveToCorner, c.ToCorner);
        EXPECT_EQ(p.OutTypePanel, c.OutType);
    }
}

TEST(BrowserGridTest, ThumbnailsSpreadEvenlyAcrossTheWidth)
{
    // Columns is 1 only when not even one thumbnail fits; otherwise 0 is expected.
    struct TCase {
        int32_t Width, Thumb, Border;
        int32_t Gap, Columns;
    };
    // 400 px hold three 120 px thumbnails with 40 px to share among four gaps.
    for (const TCase c : {TCase{400, 120, 0, 10, 0}, TCase{404, 120, 4, 10, 0}, TCase{100, 120, 0, 0, 1},
                          TCase{120, 120, 0, 0, 0}}) {
        // The border comes off the width first: 404 less 4 leaves 400, and 400 less 3 times 120
        // leaves 40, which over four gaps is 10. At 120 one thumbnail fits with nothing to share,
        // and at 100 none fits, so the gap is 0 in both.
        const TBrowserGrid g = BrowserGridFor(c.Width, c.Thumb, c.Border);
        EXPECT_EQ(g.HorizBorder, c.Gap) << c.Width;
        EXPECT_EQ(g.Columns, c.Columns) << c.Width;
    }
}
