// Effect and filter collections and the image mask filter: room, shadow queries, drawing order,
// the bleed rule, passes, masking and documents.
#include "platform/gr32/Bitmap32.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerFilter.h"
#include "src/graphics/VyqXml.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/imageio/Fixtures.h"
#include "tests/src/graphics/TestObjects.h"

#include <QImage>

#include <gtest/gtest.h>

using testsupport::TempDir;

namespace
{
template <class T> T *Add(TVyqObject *Owner, bool Enable = true)
{
    T *item = VyqCreate<T>(Owner);
    item->SetEnable(Enable);
    return item;
}

QString Picture(const TempDir &dir, const QString &name, const QImage &img)
{
    const QString path = dir.file(name);
    EXPECT_TRUE(fixtures::WriteBytes(path, fixtures::Encode(img, "png")));
    return path;
}

QImage Solid(int w, int h, QRgb c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}
} // namespace

TEST(VyqEffectCollection, EmptyOrDisabledNeedsNothing)
{
    auto effects = VyqMake<TVyqEffectCollection>();
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(effects->CalcBorder(nullptr), (TFloatRect{0, 0, 0, 0}));
        EXPECT_EQ(effects->GetOffsetShadow(), (TFloatPoint{0, 0}));
        EXPECT_EQ(effects->GetSmoothShadow(), 0.0f);
        TBitmap32 buffer(8, 8);
        buffer.Clear(0xFF102030);
        effects->Apply(nullptr, &buffer, TFloatRect{2, 2, 6, 6});
        EXPECT_EQ(buffer.Pixel(0, 0), 0xFF102030u);
        // The second round has every kind of effect, all switched off.
        Add<TVyqEffectConture>(effects.get(), false);
        Add<TVyqEffectShadow>(effects.get(), false);
        Add<TVyqEffectGlow>(effects.get(), false);
        Add<TVyqEffectReflect>(effects.get(), false);
    }
}

TEST(VyqEffectCollection, ShadowsAddUpAndTheLastOneAnswers)
{
    auto effects = VyqMake<TVyqEffectCollection>();
    auto *first = Add<TVyqEffectShadow>(effects.get());
    first->SetOffset(TFloatPoint{3, 4}); // 7.5 of room, no smoothing room
    auto *second = Add<TVyqEffectShadow>(effects.get());
    second->SetOffset(TFloatPoint{6, 8});
    second->SetSmooth(1.5f); // 3 + 15
    EXPECT_EQ(effects->CalcBorder(nullptr), (TFloatRect{25.5f, 25.5f, 25.5f, 25.5f}));
    EXPECT_EQ(effects->GetOffsetShadow(), (TFloatPoint{6, 8}));
    EXPECT_EQ(effects->GetSmoothShadow(), 1.5f);

    // A relative shadow adds no room but does cover its part of the shadow area.
    auto *relative = Add<TVyqEffectShadow>(effects.get());
    relative->SetPersent(true);
    relative->SetSmooth(0);
    relative->SetOffset(TFloatPoint{0.3f, 0.4f});
    EXPECT_EQ(effects->CalcBorder(nullptr), (TFloatRect{25.5f, 25.5f, 25.5f, 25.5f}));
    const TFloatRect location{0, 0, 10, 10};
    const TFloatRect shadows = effects->CalcShadow(location, location);
    EXPECT_FLOAT_EQ(shadows.Right, 10 + 25.5f + 5);
}

TEST(VyqEffectCollection, BleedNeedsAnEffectBeforeIt)
{
    for (const bool contourOn : {false, true}) {
        auto effects = VyqMake<TVyqEffectCollection>();
        auto *contour = Add<TVyqEffectConture>(effects.get(), contourOn);
        contour->SetColor(0xFF0000FF);
        contour->SetSize(TFloatRect{1, 1, 1, 1});
        Add<TVyqEffectBleed>(effects.get());
        TBitmap32 buffer(8, 8);
        buffer.Clear(0);
        buffer.SetCombineMode(cmMerge);
        buffer.FillRect(3, 3, 5, 5, 0xFFFFFFFF);
        effects->Apply(nullptr, &buffer, TFloatRect{3, 3, 5, 5});
        if (contourOn) {
            EXPECT_EQ(buffer.Pixel(2, 2), 0xFF0000FFu); // the contour
            EXPECT_EQ(buffer.Pixel(0, 0), 0xFF0000FFu); // its edge repeated out to the corner
            EXPECT_EQ(buffer.Pixel(4, 4), 0xFFFFFFFFu);
        } else {
            EXPECT_EQ(buffer.Pixel(0, 0), 0u);
        }
    }
}

TEST(VyqFilterMask, LowersAlphaByTheMaskBrightness)
{
    TempDir dir;
    const QString white = Picture(dir, "white.png", Solid(2, 2, qRgb(255, 255, 255)));
    const QString black = Picture(dir, "black.png", Solid(2, 2, qRgb(0, 0, 0)));
    QImage halves(2, 1, QImage::Format_RGB32);
    halves.setPixel(0, 0, qRgb(0, 0, 0));
    halves.setPixel(1, 0, qRgb(255, 255, 255));
    const QString split = Picture(dir, "split.png", halves);
    struct Case {
        QString mask;
        bool inverse;
        TColor32 left, right; // pixels at x 1 and x 6 of an 8-wide picture
    } cases[] = {
        {white, false, 0xFF336699, 0x80336699}, {black, false, 0x00336699, 0x00336699},
        {white, true, 0x00336699, 0x00336699},  {black, true, 0xFF336699, 0x80336699},
        {split, false, 0x00336699, 0x80336699}, // stretched over the whole rectangle
    };
    for (const Case &c : cases) {
        auto mask = VyqMake<TVyqFilterMask>();
        mask->SetEnable(true);
        mask->Image()->SetFileName(c.mask);
        mask->SetInverse(c.inverse);
        TBitmap32 buffer(8, 2);
        buffer.Clear(0xFF336699);
        buffer.FillRect(4, 0, 8, 2, 0x80336699); // half-transparent right half never gains alpha
        mask->Apply(&buffer, TFloatRect{0, 0, 8, 2});
        EXPECT_EQ(buffer.Pixel(1, 1), c.left) << qPrintable(c.mask) << c.inverse;
        EXPECT_EQ(buffer.Pixel(6, 1), c.right) << qPrintable(c.mask) << c.inverse;
        EXPECT_EQ(buffer.ClipRect(), buffer.BoundsRect());
        EXPECT_TRUE(mask->Image()->Bitmap()->Empty());
    }

    // A rectangle under half a pixel wide, or a mask that cannot be read, changes nothing.
    auto mask = VyqMake<TVyqFilterMask>();
    mask->Image()->SetFileName(black);
    TBitmap32 buffer(4, 4);
    buffer.Clear(0xFF336699);
    mask->Apply(&buffer, TFloatRect{1, 1, 1.4f, 3});
    mask->Image()->SetFileName(dir.file("missing.png"));
    mask->Apply(&buffer, TFloatRect{0, 0, 4, 4});
    EXPECT_EQ(buffer.Pixel(1, 1), 0xFF336699u);
}

TEST(VyqFilterCollection, RunsOnePassOfEnabledFilters)
{
    TempDir dir;
    const QString black = Picture(dir, "black.png", Solid(2, 2, qRgb(0, 0, 0)));
    auto filters = VyqMake<TVyqFilterCollection>();
    auto *post = Add<TVyqFilterMask>(filters.get());
    post->SetTypes(ft_Post);
    post->Image()->SetFileName(black);
    auto *off = Add<TVyqFilterMask>(filters.get(), false);
    off->Image()->SetFileName(black);

    TBitmap32 buffer(4, 4);
    buffer.Clear(0xFF000000);
    filters->Apply(&buffer, TFloatRect{0, 0, 4, 4}, ft_Pre);
    EXPECT_EQ(buffer.Pixel(2, 2), 0xFF000000u);
    filters->Apply(&buffer, TFloatRect{0, 0, 2, 4}, ft_Post);
    EXPECT_EQ(buffer.Pixel(1, 2), 0x00000000u);
    EXPECT_EQ(buffer.Pixel(3, 2), 0xFF000000u);

    // The collection and its items travel as elements named after their classes.
    TVyqXml xml;
    ASSERT_TRUE(filters->Save(&xml, nullptr));
    auto back = VyqMake<TVyqFilterCollection>();
    ASSERT_TRUE(back->Load(&xml, nullptr)) << qPrintable(xml.SaveToString());
    ASSERT_EQ(back->Count(), 2);
    auto *mask = dynamic_cast<TVyqFilterMask *>(back->Items(0));
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->Types(), ft_Post);
    EXPECT_TRUE(mask->Enable());
    EXPECT_EQ(mask->Image()->FileName(), black);
    EXPECT_FALSE(back->Items(1)->InheritsFrom(TVyqEffect::StaticClass()));
}

TEST(VyqEffectCollection, ChangesReachTheOwnerAsNewRendering)
{
    auto shape = VyqMake<TTestShape>();
    auto *effects = VyqCreate<TVyqEffectCollection>(shape.get());
    auto *filters = VyqCreate<TVyqFilterCollection>(shape.get());
    auto *shadow = Add<TVyqEffectShadow>(effects);
    auto *mask = Add<TVyqFilterMask>(filters);
    shape->mLevelSeen = -1;
    shadow->SetColor(0xFF00FF00);
    EXPECT_EQ(shape->mLevelSeen, 2);
    shape->mLevelSeen = -1;
    mask->Image()->SetCrop(TFloatRect{0, 0, 0.5f, 0.5f});
    EXPECT_EQ(shape->mLevelSeen, 2);
    effects->Free();
    filters->Free();
}
