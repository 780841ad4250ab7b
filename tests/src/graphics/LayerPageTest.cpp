// A page of layers painted over a gradient background: a turned text with stroke and shadow and a
// masked picture, against a stored reference picture and after a round trip through its document.
#include "platform/gr32/Bitmap32.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqGradient.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqStroke.h"
#include "src/graphics/VyqText.h"
#include "tests/common/TestSupport.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace
{
using testsupport::TempDir;

// Stands in for the document's page: the page geometry owning its layer collection.
struct StandInPage {
    // Must stay declared before layers: members are built in declaration order, and the next
    // initialiser already calls page.get().
    TVyqPtr<TVyqGraphic3> page{VyqCreate<TVyqGraphic3>(nullptr)};
    TVyqLayerCollection *layers = VyqCreate<TVyqLayerCollection>(page.get());
    StandInPage() { page->SetLocation(TFloatRect{0, 0, 640, 360}); }

    // The order matters: the gradient covers the whole target, so it has to be drawn before the
    // layers that lie on it. The target size repeats the 640 x 360 page rectangle set in the
    // constructor.
    void Paint(TBitmap32 &Target) const
    {
        Target.SetSize(640, 360);
        auto fill = VyqMake<TVyqFill>();
        fill->SetMode(fm_Gradient);
        fill->Gradient()->SetStyle(gsLinearV);
        fill->Gradient()->SetColors(TArrayOfColor32{0xFF203060, 0xFF80A0E0});
        fill->Draw(&Target);
        layers->Paint(&Target, TVyqPaintFlag{pf_Bitmap});
    }
};

// The update bracket is empty on purpose. The setters come first, and closing the bracket renders
// the layer with the values they left, so call this after the last setter.
void Render(TVyqLayer *Layer)
{
    Layer->BeginUpdate();
    Layer->EndUpdate(2);
}

// Returns void because ASSERT_TRUE expands to a plain return. A failed save therefore leaves this
// function only, and the calling test goes on.
void BuildLayers(StandInPage &P, const TempDir &Dir)
{
    // A picture of four coloured quarters; its mask hides the right half.
    QImage picture(64, 64, QImage::Format_ARGB32);
    picture.fill(qRgb(220, 40, 40));
    {
        // The painter has its own block so that it is destroyed, and painting on the image has
        // ended, before the image is saved.
        QPainter painter(&picture);
        painter.fillRect(32, 0, 32, 32, QColor(40, 200, 40));
        painter.fillRect(0, 32, 32, 32, QColor(240, 220, 40));
        painter.fillRect(32, 32, 32, 32, QColor(40, 40, 220));
    }
    // White keeps the picture and black hides it, so columns 0 to 31 stay visible and columns 32
    // to 63 let the background through.
    QImage mask(64, 64, QImage::Format_RGB32);
    mask.fill(qRgb(0, 0, 0));
    {
        QPainter painter(&mask);
        painter.fillRect(0, 0, 32, 64, Qt::white);
    }
    ASSERT_TRUE(picture.save(Dir.file(QStringLiteral("picture.png"))));
    ASSERT_TRUE(mask.save(Dir.file(QStringLiteral("mask.png"))));

    auto *image = VyqCreate<TVyqLayerPicture>(P.layers);
    image->Image()->SetFileName(Dir.file(QStringLiteral("picture.png")));
    image->Image()->SetMaskFileName(Dir.file(QStringLiteral("mask.png")));
    image->Image()->SetMaskApply(true);
    image->SetPosition(TFloatRect{40, 180, 200, 340});
    Render(image);

    auto *text = VyqCreate<TVyqLayerText>(P.layers);
    text->Text()->SetFont(QStringLiteral("DejaVu Sans"));
    text->Text()->SetText(QStringLiteral("Hello"));
    text->Fill()->SetSolid(0xFFFFD020);
    text->Stroke()->SetEnable(true);
    text->Stroke()->SetPersent(true);
    // With SetPersent(true) the width is a fraction rather than a number of pixels, so the stroke
    // scales with the layer.
    text->Stroke()->SetWidth(0.06f);
    text->Stroke()->SetSolid(0xFF102040);
    // A new layer already carries its effects, so the shadow is looked up and switched on here.
    // Nothing is created, and the layer keeps the object.
    auto *shadow = text->Effects()->FindIs<TVyqEffectShadow>();
    shadow->SetMode(esm_Soft);
    shadow->SetSmooth(4);
    shadow->SetEnable(true);
    text->SetPosition(TFloatRect{220, 90, 560, 230});
    text->SetAngle(30);
    Render(text);
}

// Both formats hold a pixel as 0xAARRGGBB, so the value can be cast without moving channels. The
// alpha is forced to 255, which leaves just the colours to compare.
QImage ToImage(const TBitmap32 &B)
{
    QImage img(B.Width(), B.Height(), QImage::Format_RGB32);
    for (int32_t y = 0; y < B.Height(); ++y)
        for (int32_t x = 0; x < B.Width(); ++x)
            img.setPixel(x, y, QRgb(B.Pixel(x, y) | 0xFF000000));
    return img;
}
} // namespace

TEST(VyqLayerPage, PaintsLikeTheStoredReference)
{
    // Declared before the page and so destroyed after it: the picture layer refers to files in
    // this directory for as long as it lives.
    TempDir dir;
    StandInPage page;
    BuildLayers(page, dir);
    TBitmap32 target;
    page.Paint(target);
    const QImage shot = ToImage(target);

    // The masked half of the picture shows the background; the other half the picture.
    const QRgb kept = shot.pixel(60, 200), masked = shot.pixel(180, 200);
    EXPECT_GT(qRed(kept), 180);
    EXPECT_LT(qGreen(kept), 80);
    // The gradient's red runs from 0x20 to 0x80, at most 128, and its blue is higher than its red
    // at both ends. The red quarter with 220 would fail both checks.
    EXPECT_LT(qRed(masked), 160);
    EXPECT_GT(qBlue(masked), qRed(masked));

    EXPECT_TRUE(testsupport::MatchesReferencePicture(
        shot, QStringLiteral(QV_GRAPHICS_TEST_DATA "/LayerPage.png"), 8, 1.0 / 500));
    // A run that writes references ends as skipped, so it cannot be taken for a passed comparison.
    if (testsupport::UpdatingReferences())
        GTEST_SKIP() << "reference written";
}

TEST(VyqLayerPage, SavedAndLoadedLayersPaintTheSamePicture)
{
    TempDir dir;
    StandInPage page;
    BuildLayers(page, dir);
    TBitmap32 before;
    page.Paint(before);

    StandInPage copy;
    for (TVyqObject *item : page.layers->ItemList()) {
        auto *layer = dynamic_cast<TVyqLayer *>(item);
        ASSERT_NE(layer, nullptr);
        QString xml;
        ASSERT_TRUE(layer->SaveToString(xml));
        // ClassType() creates an object of the layer's own class, so one loop serves the picture
        // and the text. The cast holds because the source layer of that class has just passed the
        // dynamic_cast. The new layer belongs to copy.layers.
        auto *back = static_cast<TVyqLayer *>(layer->ClassType()->Create(copy.layers));
        ASSERT_TRUE(back->LoadFromString(xml)) << qPrintable(xml);
        // The copy is rendered after loading, as the originals were after their setters, so that
        // both pages paint finished layers.
        Render(back);
    }
    TBitmap32 after;
    copy.Paint(after);
    ASSERT_EQ(after.Width(), before.Width());
    int32_t differ = 0;
    // No tolerance here, unlike the reference picture: both pages are painted in the same run, so
    // each differing pixel adds 1 and the sum must be 0.
    for (int32_t y = 0; y < before.Height(); ++y)
        for (int32_t x = 0; x < before.Width(); ++x)
            differ += before.Pixel(x, y) != after.Pixel(x, y);
    EXPECT_EQ(differ, 0);
}

TEST(VyqLayerImage, ShowsItsPictureMirroredOnRequest)
{
    TempDir dir;
    QImage picture(40, 20, QImage::Format_ARGB32);
    picture.fill(qRgb(255, 0, 0));
    {
        QPainter painter(&picture);
        painter.fillRect(20, 0, 20, 20, QColor(0, 0, 255));
    }
    const QString file = dir.file(QStringLiteral("halves.png"));
    ASSERT_TRUE(picture.save(file));
    StandInPage page;
    auto *layer = VyqCreate<TVyqLayerImage>(page.layers);
    EXPECT_TRUE(layer->Prop());
    layer->Image()->SetFileName(file);
    // 80 x 40 has the 2 : 1 proportions of the 40 x 20 picture, so it fills the layer even with
    // Prop on. The colours meet at x 40; the probes at 10 and 70 stand for source columns 5 and
    // 35.
    layer->SetPosition(TFloatRect{0, 0, 80, 40});
    Render(layer);
    const TBitmap32 &b = *layer->Bitmap();
    ASSERT_EQ(b.Width(), 80);
    EXPECT_EQ(b.Pixel(10, 20), 0xFFFF0000u);
    EXPECT_EQ(b.Pixel(70, 20), 0xFF0000FFu);

    layer->SetFlipX(true);
    // SetFlipX takes effect without a Render call. The bitmap is fetched again instead of being
    // read through the earlier reference.
    EXPECT_EQ(layer->Bitmap()->Pixel(10, 20), 0xFF0000FFu);
    EXPECT_EQ(layer->Bitmap()->Pixel(70, 20), 0xFFFF0000u);

    // A still picture has no GIF preview, and the bitmap is left alone.
    TBitmap32 preview(3, 3);
    preview.Clear(0xFF123456);
    EXPECT_FALSE(layer->GetPreviewGifBitmap(preview));
    EXPECT_EQ(preview.Pixel(1, 1), 0xFF123456u);

    QString xml;
    ASSERT_TRUE(layer->SaveToString(xml));
    auto back = VyqMake<TVyqLayerImage>();
    ASSERT_TRUE(back->LoadFromString(xml));
    EXPECT_TRUE(back->FlipX());
    EXPECT_EQ(back->Image()->FileName(), file);
}

// A picture layer's outline, as pictures dropped on the layer row get it, follows the shape its mask
// leaves: a band of the outline's colour around the circle or the star, the corners and the
// notches outside it the page's own colour, the picture inside.
TEST(VyqLayerImage, AnOutlineFollowsTheShapeOfAMaskedPicture)
{
    TempDir dir;
    QImage picture(64, 64, QImage::Format_ARGB32);
    picture.fill(qRgb(220, 40, 40));
    ASSERT_TRUE(picture.save(dir.file(QStringLiteral("picture.png"))));
    // Saves a white shape on black and gives back its file name. It has to use EXPECT_TRUE, since
    // ASSERT_TRUE cannot return from a lambda that yields a value.
    const auto mask = [&](const char *Name, const QPainterPath &Shape) {
        QImage m(64, 64, QImage::Format_RGB32);
        m.fill(Qt::black);
        QPainter painter(&m);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(Shape, Qt::white);
        const QString file = dir.file(QString::fromLatin1(Name));
        EXPECT_TRUE(m.save(file));
        return file;
    };
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, 64, 64));
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        // Ten points 36 degrees apart, tips at radius 32 alternating with notches at 12. The angle
        // starts at -90 degrees, which is up because y grows downwards: point 0 is (32, 0), point
        // 1 about (39, 22).
        const double a = M_PI * (i / 5.0 - 0.5), r = i % 2 ? 12.0 : 32.0;
        const QPointF p(32 + r * std::cos(a), 32 + r * std::sin(a));
        i ? star.lineTo(p) : star.moveTo(p);
    }
    star.closeSubpath();

    struct TCase {
        const char *Name;
        QString Mask;
        // Page pixels, equal to layer pixels because the layer starts at 0, 0. For the circle the
        // picture reaches radius 45 and the band 50: (50, 2) is 48 from the centre, inside the
        // band, and (12, 12) is about 54 away, outside it.
        std::vector<TPoint> Outline, Outside;
    };
    // The layer takes 100 x 100 pixels; its outline, a twentieth of a side, insets the shape by 5.
    const TCase cases[] = {
        {"circle",
         mask("circle.png", circle),
         {{50, 2}, {2, 50}, {97, 50}, {50, 97}},
         {{1, 1}, {98, 1}, {1, 98}, {98, 98}, {12, 12}}},
        // Beside the sides of the top arm, where the band is whole (its sharp tip is softened).
        {"star",
         mask("star.png", star),
         {{58, 20}, {42, 20}},
         {{1, 1}, {98, 98}, {50, 97}, {20, 20}, {80, 20}, {50, 80}}},
    };
    constexpr TColor32 page = 0xFF2040A0, outline = 0xFFFFFFFF, red = 0xFFDC2828;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        StandInPage p;
        auto *layer = VyqCreate<TVyqLayerPicture>(p.layers);
        layer->Image()->SetFileName(dir.file(QStringLiteral("picture.png")));
        layer->Image()->SetMaskFileName(c.Mask);
        layer->Image()->SetMaskApply(true);
        auto *conture = layer->Effects()->FindIs<TVyqEffectConture>();
        ASSERT_NE(conture, nullptr);
        conture->SetPersent(true);
        // One fraction for each side: 0.05 of 100 pixels gives the band of 5.
        conture->SetSize(TFloatRect{0.05f, 0.05f, 0.05f, 0.05f});
        conture->SetColor(outline);
        conture->SetEnable(true);
        layer->SetPosition(TFloatRect{0, 0, 100, 100});
        Render(layer);
        TBitmap32 target(640, 360);
        // A flat colour replaces the gradient of StandInPage::Paint, so the pixels outside the
        // shape can be compared exactly.
        target.Clear(page);
        p.layers->Paint(&target, TVyqPaintFlag{pf_Bitmap});
        EXPECT_EQ(target.Pixel(50, 50), red);
        for (const TPoint &at : c.Outline)
            EXPECT_EQ(target.Pixel(at.X, at.Y), outline) << at.X << ", " << at.Y;
        for (const TPoint &at : c.Outside)
            EXPECT_EQ(target.Pixel(at.X, at.Y), page) << at.X << ", " << at.Y;
    }
}
