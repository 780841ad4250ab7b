// Layers: identity, transparency and its undo, documents, buffer hit tests, placement, viewport,
// the rendering pipeline of bitmap, polygon and text layers, and painting with animations.
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Polygon32.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqLayer.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerFilter.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqStroke.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqXml.h"

#include <QString>
#include <cmath>

#include <gtest/gtest.h>

namespace
{
const QString kFace = QStringLiteral("DejaVu Sans");

// A page with a layer collection recording into a history.
struct Page {
    // Declared before page so that it is destroyed after it; the layer collection holds a plain
    // pointer to this object.
    TVyqHistory history;
    TVyqPtr<TVyqGraphic3> page{VyqCreate<TVyqGraphic3>(nullptr)};
    TVyqLayerCollection *layers = VyqCreate<TVyqLayerCollection>(page.get());
    explicit Page(float W = 100, float H = 100)
    {
        // Tests that count notes enable the history after creating their layer, which keeps the
        // setup out of the count.
        layers->History = &history;
        page->SetLocation(TFloatRect{0, 0, W, H});
    }
    // Releases the page, and the layers with it, in the destructor body, before the destruction of
    // the members begins and while the history is still there.
    ~Page() { page.reset(); }
    // The layer belongs to the collection, so callers must not delete the returned pointer. It is
    // rendered once with its defaults; after further setters call Render again.
    template <class T> T *Add(const TFloatRect &Position)
    {
        T *layer = VyqCreate<T>(layers);
        layer->SetPosition(Position);
        Render(layer);
        return layer;
    }
    static void Render(TVyqLayer *Layer)
    {
        Layer->BeginUpdate();
        Layer->EndUpdate(2);
    }
};

uint32_t Alpha(TColor32 c)
{
    return c >> 24;
}

// Bounds of the pixels with an alpha above 0; empty when none.
TRect Painted(const TBitmap32 &B)
{
    // Starts inside out, so the first painted pixel sets all four sides. Right and Bottom are one
    // past the last pixel: a single pixel at (20, 30) gives {20, 30, 21, 31}. With no painted
    // pixel Right stays 0 and the empty rectangle is returned.
    TRect r{B.Width(), B.Height(), 0, 0};
    for (int32_t y = 0; y < B.Height(); ++y)
        for (int32_t x = 0; x < B.Width(); ++x)
            if (Alpha(B.Pixel(x, y)) > 0) {
                r.Left = std::min(r.Left, x);
                r.Top = std::min(r.Top, y);
                r.Right = std::max(r.Right, x + 1);
                r.Bottom = std::max(r.Bottom, y + 1);
            }
    return r.Right > r.Left ? r : TRect{0, 0, 0, 0};
}

int32_t CountPainted(const TBitmap32 &B)
{
    int32_t n = 0;
    // Any alpha above 0 counts in full, so faint edge and shadow pixels weigh as much as solid
    // ones.
    for (int32_t y = 0; y < B.Height(); ++y)
        for (int32_t x = 0; x < B.Width(); ++x)
            n += Alpha(B.Pixel(x, y)) > 0;
    return n;
}

// Clears the target first, so what is measured afterwards comes from this call alone. The
// animation and its phase stay set on the layer until the next call.
void PaintAt(TVyqLayer *Layer, TBitmap32 &T, TVyqLayerAnimation A, float P)
{
    T.Clear(0);
    Layer->SetLayerAnimation(A);
    Layer->SetProgressAnimation(P);
    Layer->Paint(&T, TVyqPaintFlag{pf_Bitmap});
}
} // namespace

// Layer base --------------------------------------------------------------------------------

TEST(VyqLayer, NewLayerHasItsMembersAndLiesOnItsPage)
{
    Page p;
    auto *layer = VyqCreate<TVyqLayer>(p.layers);
    EXPECT_EQ(layer->Page(), p.page.get());
    EXPECT_EQ(layer->ID(), -1);
    // Transparency runs opposite to alpha: 0 is fully visible and 1 is hidden.
    EXPECT_EQ(layer->Transparent(), 0.0f);
    EXPECT_EQ(layer->ProgressAnimation(), 1.0f);
    ASSERT_EQ(layer->Filters()->Count(), 1);
    EXPECT_NE(dynamic_cast<TVyqFilterMask *>(layer->Filters()->Items(0)), nullptr);
    ASSERT_EQ(layer->Effects()->Count(), 5);
    // Positions are checked as well as types: outline first, shadow at 3, reflection at 4. Code
    // that reorders the default effects breaks this test.
    EXPECT_NE(dynamic_cast<TVyqEffectConture *>(layer->Effects()->Items(0)), nullptr);
    EXPECT_NE(dynamic_cast<TVyqEffectShadow *>(layer->Effects()->Items(3)), nullptr);
    EXPECT_NE(dynamic_cast<TVyqEffectReflect *>(layer->Effects()->Items(4)), nullptr);
    // Without an owner there is no page to lie on. The temporary layer lives until the end of this
    // statement.
    EXPECT_EQ(VyqMake<TVyqLayer>()->Page(), nullptr);
}

TEST(VyqLayer, TransparentIsClampedAndRecordedOnlyWhenItChanges)
{
    Page p;
    auto *layer = VyqCreate<TVyqLayer>(p.layers);
    p.history.SetEnable(true);
    // Each stored value differs from the one before it, 0 to 1 to 0 to 0.25, so the three calls
    // must leave three notes.
    const struct {
        float set, stored;
    } cases[] = {{1.7f, 1.0f}, {-0.2f, 0.0f}, {0.25f, 0.25f}};
    for (const auto &c : cases) {
        layer->SetTransparent(c.set);
        EXPECT_EQ(layer->Transparent(), c.stored) << c.set;
    }
    const int32_t notes = p.history.Count();
    EXPECT_EQ(notes, 3);
    // Setting the value already held adds no note.
    layer->SetTransparent(0.25f);
    EXPECT_EQ(p.history.Count(), notes);

    // Takes back the last change, 0 to 0.25, and Redo brings it again.
    p.history.Undo();
    EXPECT_EQ(layer->Transparent(), 0.0f);
    p.history.Redo();
    EXPECT_EQ(layer->Transparent(), 0.25f);

    // In this mode the value is stored as usual but bypasses the history, so the count stays at 3.
    layer->FastChangeTransparent = true;
    layer->SetTransparent(0.75f);
    EXPECT_EQ(layer->Transparent(), 0.75f);
    EXPECT_EQ(p.history.Count(), notes);

    // The animation setter records nothing either.
    layer->SetLayerAnimation(laZoomIn);
    EXPECT_EQ(layer->LayerAnimation(), laZoomIn);
    EXPECT_EQ(p.history.Count(), notes);
}

TEST(VyqLayer, DocumentKeepsIdTransparencyAndCollections)
{
    const struct {
        int64_t id;
        bool written;
    } cases[] = {{-1, false}, {0, true}, {70000, true}};
    for (const auto &c : cases) {
        auto layer = VyqMake<TVyqLayer>();
        layer->SetID(c.id);
        layer->SetTransparent(0.5f);
        QString xml;
        ASSERT_TRUE(layer->SaveToString(xml));
        EXPECT_EQ(xml.contains(QStringLiteral("ID=")), c.written) << qPrintable(xml);
        auto back = VyqMake<TVyqLayer>();
        // A foreign ID goes in first to show that loading overwrites it. For -1 the document has
        // no ID attribute, and the layer must still end with -1 and not keep 5.
        back->SetID(5);
        ASSERT_TRUE(back->LoadFromString(xml));
        EXPECT_EQ(back->ID(), c.id);
        EXPECT_EQ(back->Transparent(), 0.5f);
        EXPECT_EQ(back->Filters()->Count(), 1);
        EXPECT_EQ(back->Effects()->Count(), 5);
    }

    // Empty collections are not written, and loading does not bring the defaults back.
    auto bare = VyqMake<TVyqLayer>();
    bare->Filters()->Clear(true);
    bare->Effects()->Clear(true);
    QString xml;
    ASSERT_TRUE(bare->SaveToString(xml));
    EXPECT_FALSE(xml.contains(QStringLiteral("TVyqFilterCollection"))) << qPrintable(xml);
    EXPECT_FALSE(xml.contains(QStringLiteral("TVyqEffectCollection"))) << qPrintable(xml);
    // The new layer starts with one filter and five effects, so a count of 0 proves that loading a
    // document without the collections empties them.
    auto back = VyqMake<TVyqLayer>();
    ASSERT_TRUE(back->LoadFromString(xml));
    EXPECT_EQ(back->Filters()->Count(), 0);
    EXPECT_EQ(back->Effects()->Count(), 0);

    // A transparency outside 0..1 in a document stays as read.
    xml.replace(QStringLiteral("<TVyqLayer"), QStringLiteral("<TVyqLayer Transparent=\"1.5\""));
    ASSERT_TRUE(back->LoadFromString(xml));
    EXPECT_EQ(back->Transparent(), 1.5f);
}

TEST(VyqLayer, CopyCarriesTheSameIdAndUserDataIsReleased)
{
    // Static so that the deleter can count without capturing anything. It is set to 0 again on the
    // next line because it keeps its value when the test is repeated in one process.
    static int released = 0;
    released = 0;
    {
        auto a = VyqMake<TVyqLayer>();
        a->SetID(42);
        a->SetHitAlphaSize(9);
        a->SetUserData(new int(3), [](void *d) {
            delete static_cast<int *>(d);
            ++released;
        });
        auto b = VyqMake<TVyqLayer>();
        b->Assign(a.get(), nullptr);
        EXPECT_EQ(b->ID(), 42);
        EXPECT_EQ(b->HitAlphaSize(), 9);
    }
    // Both layers are gone by now. A count of 1 shows that Assign left the user data with the
    // first layer; a shared pointer would have been deleted twice.
    EXPECT_EQ(released, 1);
}

TEST(VyqLayer, BufferHitTestProbesASquareOfPixels)
{
    auto layer = VyqMake<TVyqLayer>();
    layer->SetPosition(TFloatRect{0, 0, 20, 20});
    // The hit test is asked in page coordinates, so the transformation is brought up to date after
    // SetPosition and before the first probe.
    layer->UpdateTransformation();
    layer->SetHitAlphaSize(1);
    TBitmap32 &b = *layer->Buffer();
    // The limit lies between the first two cases: alpha 33 is a hit and 32 is not. The buffer is
    // filled by hand here instead of being rendered.
    const struct {
        int32_t w, h;
        TColor32 pixel;
        TFloatPoint at;
        bool hit;
    } cases[] = {
        {20, 20, 0x21000000, {10, 10}, true},  // alpha 33
        {20, 20, 0x20000000, {10, 10}, false}, // alpha 32
        {1, 20, 0xFF000000, {0, 10}, false},   // no width to probe
        {20, 20, 0xFF000000, {30, 10}, false}, // wholly beyond the right edge
    };
    for (const auto &c : cases) {
        b.SetSize(c.w, c.h);
        b.Clear(0);
        // Column 10 does not exist in the buffer that is 1 pixel wide, so there the pixel goes to
        // column 0.
        b.SetPixel(std::min(10, c.w - 1), 10, c.pixel);
        EXPECT_EQ(layer->BufferHitTest(c.at), c.hit) << c.w << " " << c.at.X;
    }
    b.SetSize(20, 20);
    b.Clear(0);
    b.SetPixel(15, 15, 0xFF000000);
    // The pixel at (15, 15) lies within 12 to 16 on both axes, but not within 2 to 8.
    EXPECT_TRUE(layer->BufferHitTest(TFloatRect{12, 12, 16, 16}));
    EXPECT_FALSE(layer->BufferHitTest(TFloatRect{2, 2, 8, 8}));
}

TEST(VyqLayer, DefaultLocationCentresAShareOfThePage)
{
    Page p(800, 600);
    auto *layer = VyqCreate<TVyqLayer>(p.layers);
    layer->DefaultLocation(0.5f, 0.5f);
    // Half of 800 x 600 is 400 x 300, and half of the remaining space goes to each side: (800 -
    // 400) / 2 = 200 and (600 - 300) / 2 = 150.
    EXPECT_EQ(layer->Position(), (TFloatRect{200, 150, 600, 450}));

    // A polygon layer keeping proportions takes a square of the page's client.
    auto *polygon = VyqCreate<TVyqLayerPolygon>(p.layers);
    polygon->SetProp(true);
    polygon->DefaultLocation(0.5f, 0.5f);
    // The shorter of 400 and 300 becomes the side of the square, so x starts at (800 - 300) / 2 =
    // 250.
    EXPECT_EQ(polygon->Position(), (TFloatRect{250, 150, 550, 450}));

    auto lone = VyqMake<TVyqLayer>();
    // With no page there is nothing to take a share of, and the position must stay as it was set.
    lone->SetPosition(TFloatRect{1, 2, 3, 4});
    lone->DefaultLocation(0.5f, 0.5f);
    EXPECT_EQ(lone->Position(), (TFloatRect{1, 2, 3, 4}));
}

TEST(VyqLayer, ViewportSkipsThePageBorder)
{
    Page p(800, 600);
    p.page->SetBorder(TFloatRect{10, 0, 0, 0});
    auto *layer = VyqCreate<TVyqLayer>(p.layers);
    TFloatPoint handed{0, 0};
    layer->OnSetViewport = [&](TObject *, const TFloatPoint &Shift, const TFloatPoint &) { handed = Shift; };
    layer->SetViewport(TFloatPoint{100, 0}, TFloatPoint{2, 2});
    // At scale 2 the left border of 10 takes 5 off the shift: 100 arrives as 95.
    EXPECT_EQ(handed.X, 95.0f);

    TFloatPoint shift{0, 0}, scale{1, 1};
    // With no handler the shift of 0 that was passed in is the starting point, and at scale 1 the
    // whole border of 10 is added to it.
    layer->OnGetViewport = nullptr;
    layer->GetViewport(shift, scale);
    EXPECT_EQ(shift.X, 10.0f);

    // The border keeps its size but no longer counts, so the shift passes through unchanged.
    p.page->SetBorderEnable(false);
    layer->SetViewport(TFloatPoint{100, 0}, TFloatPoint{2, 2});
    EXPECT_EQ(handed.X, 100.0f);
}

// Bitmap, polygon and text layers ---------------------------------------------------------------

TEST(VyqLayerBitmap, RendersAnOpaqueRedRectangleInItsTurnedPlace)
{
    Page p;
    auto *layer = p.Add<TVyqLayerBitmap>(TFloatRect{20, 30, 60, 50});
    TBitmap32 &b = *layer->Buffer();
    ASSERT_EQ(b.Width(), 40);
    ASSERT_EQ(b.Height(), 20);
    // No colour was set: a plain TVyqLayerBitmap renders itself opaque red. The painting tests
    // further down rely on that to tell its pixels from the cleared target.
    EXPECT_EQ(b.Pixel(20, 10), 0xFFFF0000u);
    EXPECT_EQ(layer->Bitmap()->Width(), 40);

    layer->SetAngle(90);
    // The new angle reaches the buffer through this render; the buffer holds the layer already
    // turned.
    Page::Render(layer);
    // Turned by a quarter the buffer is as high as the layer is wide.
    EXPECT_EQ(layer->Buffer()->Width(), 20);
    EXPECT_EQ(layer->Buffer()->Height(), 40);
    EXPECT_EQ(layer->Buffer()->Pixel(10, 20), 0xFFFF0000u);
}

TEST(VyqLayerBitmap, PropIsAlwaysWritten)
{
    for (bool prop : {false, true}) {
        auto layer = VyqMake<TVyqLayerBitmap>();
        layer->SetProp(prop);
        layer->SetHitAlpha(false);
        QString xml;
        ASSERT_TRUE(layer->SaveToString(xml));
        EXPECT_TRUE(xml.contains(QStringLiteral("Prop="))) << qPrintable(xml);
        auto back = VyqMake<TVyqLayerBitmap>();
        ASSERT_TRUE(back->LoadFromString(xml));
        EXPECT_EQ(back->Prop(), prop);
        EXPECT_FALSE(back->HitAlpha());
    }
    // A document without the attribute loads as true. That is why false has to be written out:
    // left away, it would come back as true.
    auto back = VyqMake<TVyqLayerBitmap>();
    ASSERT_TRUE(back->LoadFromString(QStringLiteral("<TVyqLayerBitmap/>")));
    EXPECT_TRUE(back->Prop());
}

TEST(VyqLayerPolygon, MarginMakesRoomForGrowAndStroke)
{
    Page p;
    auto *polygon = p.Add<TVyqLayerPolygon>(TFloatRect{0, 0, 100, 100});
    polygon->Stroke()->SetEnable(true);
    polygon->Stroke()->SetPersent(false);
    polygon->Stroke()->SetWidth(4);
    Page::Render(polygon);
    // A stroke of 4 pixels gives 4 / 1.2 + 1, about 4.33. Once the stroke is disabled the constant
    // 1 is left, although its width is still 4.
    EXPECT_NEAR(polygon->Margin().Left, 4 / 1.2 + 1, 1e-4);
    polygon->Stroke()->SetEnable(false);
    Page::Render(polygon);
    EXPECT_NEAR(polygon->Margin().Top, 1, 1e-6);

    // A relative stroke of a shape is a share of its shorter client side.
    auto *shape = VyqCreate<TVyqLayerShape>(p.layers);
    shape->Stroke()->SetPersent(true);
    shape->Stroke()->SetWidth(0.1f);
    shape->SetClient(TFloatRect{0, 0, 200, 50});
    // The client is 200 x 50, so the shorter side is 50, and a relative width of 0.1 means 5
    // pixels.
    EXPECT_NEAR(shape->GetClientMinDimention(), 50, 1e-4);
    EXPECT_NEAR(shape->GetClientMinDimention() * shape->Stroke()->Width(), 5, 1e-4);
}

TEST(VyqLayerPolygon, NoPointsLeaveTheContentClearAndAFilledSquareFillsIt)
{
    Page p;
    auto *polygon = p.Add<TVyqLayerPolygon>(TFloatRect{0, 0, 50, 50});
    EXPECT_EQ(CountPainted(*polygon->Bitmap()), 0);

    polygon->Stroke()->SetEnable(false);
    polygon->Stroke()->SetWidth(0);
    polygon->Fill()->SetSolid(0xFF00FF00);
    // The points are added to the layer's own polygon through this reference. They span 0 to 1,
    // and the Render call after the loop draws them at the size of the client.
    TPolygon32 &poly = *polygon->Polygon();
    for (auto pt : {TFloatPoint{0, 0}, TFloatPoint{1, 0}, TFloatPoint{1, 1}, TFloatPoint{0, 1}})
        poly.Add(FixedPoint(pt));
    Page::Render(polygon);
    // Fitted to the client: the margin stays clear, the middle is the fill.
    const TBitmap32 &b = *polygon->Bitmap();
    EXPECT_EQ(b.Pixel(25, 25), 0xFF00FF00u);
    EXPECT_EQ(Alpha(b.Pixel(0, 0)), 0u);

    // Copies take the points; documents do not.
    auto copy = VyqMake<TVyqLayerPolygon>();
    copy->Assign(polygon, nullptr);
    EXPECT_EQ(copy->Polygon()->PointCount(), 4);
    QString xml;
    ASSERT_TRUE(polygon->SaveToString(xml));
    auto back = VyqMake<TVyqLayerPolygon>();
    ASSERT_TRUE(back->LoadFromString(xml));
    EXPECT_EQ(back->Polygon()->PointCount(), 0);
    EXPECT_EQ(back->Fill()->Solid(), 0xFF00FF00u);
}

namespace
{
// Shared text layer, rendered and owned by the page. Its 200 x 80 rectangle is centred at (200,
// 160), the middle of a 400 x 320 page. Half its diagonal is about 108, so turning it about its
// centre keeps it on such a page.
TVyqLayerText *HelloLayer(Page &p, float Angle)
{
    auto *text = VyqCreate<TVyqLayerText>(p.layers);
    text->Text()->SetFont(kFace);
    text->Text()->SetText(QStringLiteral("Hello"));
    text->Fill()->SetSolid(0xFFFFFF00);
    text->Stroke()->SetEnable(true);
    text->Stroke()->SetPersent(true);
    text->Stroke()->SetWidth(0.05f);
    text->Stroke()->SetSolid(0xFF0000FF);
    auto *shadow = text->Effects()->FindIs<TVyqEffectShadow>();
    shadow->SetMode(esm_Soft);
    shadow->SetSmooth(3);
    shadow->SetEnable(true);
    text->SetPosition(TFloatRect{100, 120, 300, 200});
    text->SetAngle(Angle);
    Page::Render(text);
    return text;
}
} // namespace

TEST(VyqLayerText, HelloWithStrokeAndShadowPaintsInsideItsTurnedRectangle)
{
    Page p(400, 320);
    auto *text = HelloLayer(p, 30);
    EXPECT_FALSE(text->HitAlpha());
    TBitmap32 target(400, 320);
    target.Clear(0);
    text->Paint(&target, TVyqPaintFlag{pf_Bitmap});
    // Guards the check below: an empty target would have no pixel outside and would pass without
    // testing anything.
    ASSERT_GT(CountPainted(target), 500);

    // Every painted pixel lies in the turned Position (one pixel of slack for edges).
    const TFloatPoint c0 = text->GetCornerPosition(0), c2 = text->GetCornerPosition(2),
                      c8 = text->GetCornerPosition(8), c6 = text->GetCornerPosition(6);
    // Signed distance of q from the line through a and b, by the cross product over the edge
    // length. For a (0, 0), b (10, 0) and q (5, 3) it is 30 / 10 = 3; on the other side of the
    // line the sign turns.
    auto side = [](TFloatPoint a, TFloatPoint b, TFloatPoint q) {
        const float len = std::hypot(b.X - a.X, b.Y - a.Y);
        return ((b.X - a.X) * (q.Y - a.Y) - (b.Y - a.Y) * (q.X - a.X)) / len;
    };
    int32_t outside = 0;
    for (int32_t y = 0; y < target.Height(); ++y)
        for (int32_t x = 0; x < target.Width(); ++x) {
            if (Alpha(target.Pixel(x, y)) == 0)
                continue;
            const TFloatPoint q{x + 0.5f, y + 0.5f};
            // A point inside a convex shape lies on the same side of all four edges. Which sign
            // that is depends on the direction of the walk, so both are accepted, each with a
            // slack of 1.5.
            const float s[] = {side(c0, c2, q), side(c2, c8, q), side(c8, c6, q), side(c6, c0, q)};
            const bool allPos = std::all_of(std::begin(s), std::end(s), [](float v) { return v >= -1.5f; });
            const bool allNeg = std::all_of(std::begin(s), std::end(s), [](float v) { return v <= 1.5f; });
            outside += !(allPos || allNeg);
        }
    EXPECT_EQ(outside, 0);

    // Fill and stroke colours both reach the page.
    bool yellow = false, blue = false;
    for (int32_t y = 0; y < target.Height(); ++y)
        for (int32_t x = 0; x < target.Width(); ++x) {
            const TColor32 c = target.Pixel(x, y);
            // Only opaque pixels close to the pure colour count: full red and green with little
            // blue for the fill, no red or green with strong blue for the stroke. Blended edges
            // and the shadow cannot pass for either.
            yellow |= Alpha(c) == 255 && (c & 0xFFFF00) == 0xFFFF00 && (c & 0xFF) < 64;
            blue |= Alpha(c) == 255 && (c & 0xFFFF00) == 0 && (c & 0xFF) > 192;
        }
    EXPECT_TRUE(yellow);
    EXPECT_TRUE(blue);
}

// The text is fitted to the box it is drawn in, whatever face the name resolves to: a small box
// as on the preview, a large one as on an exported frame, and a name no machine has.
TEST(VyqLayerText, FittedTextFillsItsBoxAndStaysInside)
{
    struct Case {
        const char *face;
        TFloatRect position;
    };
    const Case cases[] = {
        {"DejaVu Sans", {117, 85, 219, 103}},       {"DejaVu Sans Mono", {117, 85, 219, 103}},
        {"DejaVu Sans Mono", {40, 60, 622, 163}},   {"Qv Face Nobody Has", {117, 85, 219, 103}},
        {"Qv Face Nobody Has", {40, 60, 622, 163}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.face << " " << c.position.Right - c.position.Left);
        Page p(700, 240);
        auto *text = VyqCreate<TVyqLayerText>(p.layers);
        text->Text()->SetFont(QString::fromLatin1(c.face));
        text->Text()->SetText(QStringLiteral("Caption text"));
        text->Fill()->SetSolid(0xFFFFFFFF);
        // Without a stroke the painted pixels are the glyphs alone, so their bounds can be
        // compared with the client.
        text->Stroke()->SetEnable(false);
        text->SetPosition(c.position);
        Page::Render(text);
        TBitmap32 target(700, 240);
        target.Clear(0);
        text->Paint(&target, TVyqPaintFlag{pf_Bitmap});

        const TRect ink = Painted(target);
        ASSERT_GT(ink.Right, ink.Left);
        // Inside the client, which lies a margin within the layer's bitmap: text drawn too large
        // would be cut at the bitmap's edges instead.
        const TFloatRect client = text->Client();
        // The client may have fractional edges while ink is counted in whole pixels, so each limit
        // is rounded outwards.
        EXPECT_GE(ink.Left, std::floor(client.Left));
        EXPECT_GE(ink.Top, std::floor(client.Top));
        EXPECT_LE(ink.Right, std::ceil(client.Right));
        EXPECT_LE(ink.Bottom, std::ceil(client.Bottom));
        // Staying inside is not enough, since tiny text would do that too. For a client 100 wide
        // the ink must be at least 95 wide.
        EXPECT_GE(ink.Right - ink.Left, 0.95f * (client.Right - client.Left));
        EXPECT_GE(ink.Bottom - ink.Top, 0.9f * (client.Bottom - client.Top));
    }
}

TEST(VyqLayerText, DocumentKeepsTextFillAndStroke)
{
    Page p(400, 320);
    auto *text = HelloLayer(p, 0);
    QString xml;
    ASSERT_TRUE(text->SaveToString(xml));
    // The second page has the same size, and both layers are painted on targets of equal size, so
    // bounds and pixel counts can be compared directly.
    Page q(400, 320);
    auto *back = VyqCreate<TVyqLayerText>(q.layers);
    ASSERT_TRUE(back->LoadFromString(xml));
    EXPECT_EQ(back->Text()->Text(), QStringLiteral("Hello"));
    EXPECT_EQ(back->Fill()->Solid(), 0xFFFFFF00u);
    EXPECT_EQ(back->Stroke()->Solid(), 0xFF0000FFu);
    // The width has been through text and back, so it is compared with a few rounding steps of
    // tolerance; the colours must match exactly.
    EXPECT_FLOAT_EQ(back->Stroke()->Width(), 0.05f);
    Page::Render(back);
    TBitmap32 a(400, 320), b(400, 320);
    a.Clear(0);
    b.Clear(0);
    text->Paint(&a, TVyqPaintFlag{pf_Bitmap});
    back->Paint(&b, TVyqPaintFlag{pf_Bitmap});
    EXPECT_EQ(Painted(a), Painted(b));
    EXPECT_EQ(CountPainted(a), CountPainted(b));
}

TEST(VyqLayerText, DatabaseTagIsRecordedAndUndoneWithoutTheText)
{
    Page p;
    auto *text = VyqCreate<TVyqLayerText>(p.layers);
    p.history.SetEnable(true);
    text->SetDatabaseTag(QStringLiteral("Name"));
    EXPECT_EQ(p.history.Count(), 1);
    // The same tag again is no change and adds no note.
    text->SetDatabaseTag(QStringLiteral("Name"));
    EXPECT_EQ(p.history.Count(), 1);
    p.history.Undo();
    EXPECT_TRUE(text->DatabaseTag().isEmpty());
    QString xml;
    ASSERT_TRUE(text->SaveToString(xml));
    // After the undo the tag is empty, and an empty tag is left out of the document.
    EXPECT_FALSE(xml.contains(QStringLiteral("DatabaseTag=")));
}

// Painting and animations -------------------------------------------------------------------------

TEST(VyqLayerPaint, TransparencySetsMasterAlphaAndOneHidesTheLayer)
{
    Page p;
    auto *layer = p.Add<TVyqLayerBitmap>(TFloatRect{20, 20, 80, 60});
    TBitmap32 t(100, 100);
    t.Clear(0);
    // The master alpha is (1 - transparency) * 255 with the fraction dropped: 0.5 gives 127.5 and
    // so 127, 0.25 gives 191.25 and so 191.
    const struct {
        float transparent;
        uint32_t master;
    } cases[] = {{0, 255}, {0.5f, 127}, {0.25f, 191}};
    for (const auto &c : cases) {
        layer->SetTransparent(c.transparent);
        PaintAt(layer, t, laNone, 1);
        EXPECT_EQ(layer->Buffer()->MasterAlpha(), c.master) << c.transparent;
        EXPECT_EQ(Painted(t), (TRect{20, 20, 80, 60}));
    }
    layer->SetTransparent(1);
    PaintAt(layer, t, laNone, 1);
    EXPECT_EQ(CountPainted(t), 0);
}

TEST(VyqLayerPaint, AnimationsPlaceTheLayerAtTheirPhase)
{
    Page p;
    auto *layer = p.Add<TVyqLayerBitmap>(TFloatRect{20, 20, 80, 60});
    // A 10 x 10 square on a 100 x 100 target runs from -10 to 100, a path of 110. From the top
    // left at 0.25 it starts at -10 + 27.5 = 17.5, painted from 18; from the bottom right at 0.75
    // it gets to the same place, 100 - 82.5.
    auto *square = p.Add<TVyqLayerBitmap>(TFloatRect{45, 45, 55, 55});
    TBitmap32 t(100, 100);
    t.Clear(0);
    // At half phase the zoom shows 60 x 40 as 30 x 20 around the centre (50, 40). Rolling in from
    // the left covers 80 pixels, so halfway the layer lies at -20 to 40 and is cut at the target's
    // edge to 0 to 40.
    const struct {
        TVyqLayer *layer;
        TVyqLayerAnimation animation;
        float p;
        TRect painted;
    } cases[] = {
        {layer, laZoomIn, 0.5f, {35, 30, 65, 50}},
        {layer, laZoomOut, 0.5f, {35, 30, 65, 50}},
        {layer, laZoomIn, 1.0f, {20, 20, 80, 60}},
        {layer, laRollInLeft, 0.5f, {0, 20, 40, 60}},
        {layer, laRollInRight, 0.5f, {60, 20, 100, 60}},
        {layer, laDrawLeftToRight, 0.5f, {20, 20, 50, 60}},
        {layer, laEraseTopToBottom, 0.5f, {20, 40, 80, 60}},
        {layer, laStretchFromCenter, 0.5f, {35, 20, 65, 60}},
        {layer, laRunLineBottomToTop, 1.0f, {0, 0, 0, 0}},
        {square, laRunLineFromCornerLT, 0.5f, {45, 45, 55, 55}},
        {square, laRunLineFromCornerLT, 0.25f, {18, 18, 28, 28}},
        {square, laRunLineFromCornerLT, 0.0f, {0, 0, 0, 0}},
        {square, laRunLineFromCornerRB, 0.75f, {18, 18, 28, 28}},
        {layer, laRollFromLeft, 1.0f, {20, 20, 80, 60}},
        // Out of range phases draw the layer plainly.
        {layer, laZoomIn, 1.5f, {20, 20, 80, 60}},
    };
    for (const auto &c : cases) {
        PaintAt(c.layer, t, c.animation, c.p);
        EXPECT_EQ(Painted(t), c.painted) << int(c.animation) << " at " << c.p;
    }
}

TEST(VyqLayerPaint, RollLeavesTheFarSideClear)
{
    Page p;
    auto *layer = p.Add<TVyqLayerBitmap>(TFloatRect{20, 20, 80, 60});
    TBitmap32 t(100, 100);
    t.Clear(0);
    // Half unrolled from the left: flat to x 50, the rolled band 6 wide after it.
    PaintAt(layer, t, laRollFromLeft, 0.5f);
    const TRect r = Painted(t);
    EXPECT_EQ(r.Left, 20);
    // The layer is 60 wide, so half of it is flat from 20 to 50, and the band of 6 ends at 56.
    EXPECT_EQ(r.Right, 56);
    EXPECT_EQ(t.Pixel(30, 30), 0xFFFF0000u);
    // The band is shaded darker than the flat part.
    EXPECT_LT((t.Pixel(55, 30) >> 16) & 0xFF, 0xFFu);

    PaintAt(layer, t, laRollVertFromCenter, 0.5f);
    const TRect v = Painted(t);
    // Unrolling from the centre leaves rows free at both the top and the bottom at half phase.
    EXPECT_GT(v.Top, 20);
    EXPECT_LT(v.Bottom, 60);
}

TEST(VyqLayerPaint, CharByCharDrawsTheFirstCharacters)
{
    Page p(400, 320);
    auto *text = HelloLayer(p, 0);
    text->Effects()->FindIs<TVyqEffectShadow>()->SetEnable(false);
    // HelloLayer has rendered the text with its shadow, so the layer is rendered again once the
    // shadow is off. The counts below then follow the characters.
    Page::Render(text);
    TBitmap32 t(400, 320);
    t.Clear(0);
    PaintAt(text, t, laCharByCharIn, 1);
    const int32_t whole = CountPainted(t);
    // 0.4 of five characters is 2. The count is stored at once because the next PaintAt clears the
    // target.
    PaintAt(text, t, laCharByCharIn, 0.4f); // "He"
    const int32_t part = CountPainted(t);
    PaintAt(text, t, laCharByCharIn, 0);
    EXPECT_GT(whole, part);
    EXPECT_GT(part, 0);
    EXPECT_EQ(CountPainted(t), 0);
}

TEST(VyqLayerPaint, PrintRendersAnewAndRestoresTheBuffer)
{
    Page p;
    auto *layer = p.Add<TVyqLayerBitmap>(TFloatRect{10, 10, 30, 30});
    layer->Buffer()->Clear(0xFF00FF00); // stands for a stale screen buffer
    TBitmap32 t(100, 100);
    t.Clear(0);
    // Red on the target shows that printing did not use the green buffer. The checks below show
    // that the screen buffer kept its content and that the temporary one was emptied again.
    layer->Paint(&t, TVyqPaintFlag{pf_Print});
    EXPECT_EQ(t.Pixel(20, 20), 0xFFFF0000u);
    EXPECT_EQ(layer->Buffer()->Pixel(5, 5), 0xFF00FF00u);
    EXPECT_TRUE(layer->TempBuffer()->Empty());
}

TEST(VyqLayerPaint, ShadeBandDarkensRowsAndColumnsButKeepsAlpha)
{
    TBitmap32 b(4, 4);
    b.Clear(0x80101010);
    // A shade of 0 changes nothing, and neither does the next call with a band of 1.
    ShadeBandRows(&b, 0, 4);
    ShadeBandRows(&b, 32, 1);
    EXPECT_EQ(b.Pixel(0, 0), 0x80101010u);
    ShadeBandRows(&b, 0x120, 4); // only the low byte counts: 32
    // 0x10 is 16, less than the 32 taken off, so the channels stop at 0 instead of wrapping round.
    // The alpha of 0x80 is untouched.
    EXPECT_EQ(b.Pixel(0, 0), 0x80000000u);
    EXPECT_EQ(Alpha(b.Pixel(3, 3)), 0x80u);

    b.Clear(0xFF808080);
    ShadeBandColumns(&b, 8, 1, 2);
    EXPECT_EQ(b.Pixel(0, 0), 0xFF808080u);
    // Column 1 loses 8 in each colour channel, 0x80 to 0x78, while columns 0 and 3 stay as they
    // were.
    EXPECT_EQ(b.Pixel(1, 0), 0xFF787878u);
    EXPECT_EQ(b.Pixel(3, 3), 0xFF808080u);
}
