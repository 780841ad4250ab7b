// Layer effects: shadow geometry and units, the room each effect needs, contour, reflection,
// frame and bleed drawing, their documents and undo.
#include "platform/gr32/Bitmap32.h"
#include "src/graphics/VyqEffect.h"

#include <QString>
#include <cmath>

#include <gtest/gtest.h>

namespace
{
// Length of the default offset (2, 2): the root of 2*2 + 2*2, about 2.83.
const float kRoot8 = float(std::sqrt(8.0));
// The angle of the offset (2, 2), taken as the arc sine of X over the length. The tests compare it
// with EXPECT_EQ, so another way of writing a quarter of pi could differ in the last bit.
const float kQuarterPi = float(std::asin(2 / std::sqrt(8.0)));

// Takes the top byte of an ARGB colour: 0x80FF0000 gives 0x80.
uint32_t Alpha(TColor32 c)
{
    return c >> 24;
}
} // namespace

TEST(VyqEffectShadow, DefaultsAreNotWrittenAndReadBack)
{
    auto shadow = VyqMake<TVyqEffectShadow>();
    EXPECT_FALSE(shadow->Enable());
    QString xml;
    ASSERT_TRUE(shadow->SaveToString(xml));
    for (const char *key :
         {"Mode=", "Color=", "Smooth=", "Offset", "Size=", "Angle=", "Transparent=", "Persent="})
        EXPECT_FALSE(xml.contains(QLatin1String(key))) << key << qPrintable(xml);

    auto back = VyqMake<TVyqEffectShadow>();
    // The target first moves away from the default, so reading (2, 2) afterwards proves that a
    // missing attribute resets the value instead of leaving the old one.
    back->SetOffset(TFloatPoint{7, 7});
    ASSERT_TRUE(back->LoadFromString(xml));
    EXPECT_EQ(back->Offset(), (TFloatPoint{2, 2}));
    EXPECT_EQ(back->Size(), kRoot8);
    EXPECT_EQ(back->Angle(), kQuarterPi);

    // The differing XML defaults of glow and contour: new objects write their values.
    auto glow = VyqMake<TVyqEffectGlow>();
    auto contour = VyqMake<TVyqEffectConture>();
    QString g, c;
    ASSERT_TRUE(glow->SaveToString(g));
    ASSERT_TRUE(contour->SaveToString(c));
    // The colour is written as alpha, red, green, blue: this is opaque yellow.
    EXPECT_TRUE(g.contains(QStringLiteral("Color=\"$FFFFFF00\""))) << qPrintable(g);
    EXPECT_TRUE(c.contains(QStringLiteral("Size.X1=\"2\""))) << qPrintable(c);
    // Without its attribute the colour falls back to the XML default, opaque black, although a new
    // glow is yellow. That gap is why saving has to write the value of an untouched object.
    g.remove(QStringLiteral(" Color=\"$FFFFFF00\""));
    ASSERT_TRUE(glow->LoadFromString(g));
    EXPECT_EQ(glow->Color(), 0xFF000000u);
}

TEST(VyqEffectShadow, OffsetFollowsAngleAndSize)
{
    auto shadow = VyqMake<TVyqEffectShadow>();
    TVyqHistory history;
    shadow->History = &history;
    // Recording starts here, so the two setters below give exactly the two steps that are undone
    // later.
    history.SetEnable(true);

    // The angle is measured from the downward axis: X is size times sine and Y is size times
    // cosine. Angle 0 therefore puts the whole length of 2.83 into Y.
    shadow->SetAngle(0);
    EXPECT_NEAR(shadow->Offset().X, 0, 1e-6);
    EXPECT_FLOAT_EQ(shadow->Offset().Y, kRoot8);
    shadow->SetSize(0);
    EXPECT_EQ(shadow->Offset(), (TFloatPoint{0, 0}));
    // The size comes back first and the offset is worked out again from it, still at angle 0. The
    // second undo restores the angle and with it (2, 2).
    history.Undo();
    EXPECT_FLOAT_EQ(shadow->Offset().Y, kRoot8);
    history.Undo();
    EXPECT_FLOAT_EQ(shadow->Offset().X, 2);
    EXPECT_FLOAT_EQ(shadow->Offset().Y, 2);

    // The dependence runs one way: setting the offset leaves angle and size as they were, even
    // though (5, 0) has a length of 5.
    shadow->SetOffset(TFloatPoint{5, 0});
    EXPECT_EQ(shadow->Angle(), kQuarterPi);
    EXPECT_EQ(shadow->Size(), kRoot8);
    // The history was declared after the shadow and is destroyed before it, so the pointer must be
    // cleared while both still exist.
    shadow->History = nullptr;
}

TEST(VyqEffectShadow, UnitsFollowTheDesignScaleUnlessRelative)
{
    auto shadow = VyqMake<TVyqEffectShadow>();
    // With a design scale of 2 the setter halves and the getter doubles: 4 is stored as 2 and read
    // as 4, while the XML shows the stored 2.
    shadow->OnGetDesign = [](TObject *, float &s) { s = 2; };
    shadow->SetSmooth(4);
    EXPECT_EQ(shadow->Smooth(), 4.0f);
    QString xml;
    ASSERT_TRUE(shadow->SaveToString(xml));
    EXPECT_TRUE(xml.contains(QStringLiteral("Smooth=\"2\""))) << qPrintable(xml);
    // The polar form keeps stored units: the offset length is the stored size.
    shadow->SetSize(10);
    shadow->SetAngle(0);
    EXPECT_FLOAT_EQ(shadow->Offset().Y, 10);

    // In relative mode the scale no longer applies, so the stored 2 is read as it is. New values
    // are then limited to 1, which is what the 4 becomes.
    shadow->SetPersent(true);
    EXPECT_EQ(shadow->Smooth(), 2.0f);
    shadow->SetSmooth(4);
    EXPECT_EQ(shadow->Smooth(), 1.0f);
    // Values below 0 are raised to 0.
    shadow->SetTransparent(-3);
    EXPECT_EQ(shadow->Transparent(), 0.0f);
}

TEST(VyqEffect, RoomAroundTheObject)
{
    const TFloatRect border{0, 0, 100, 50};
    auto shadow = VyqMake<TVyqEffectShadow>();
    auto glow = VyqMake<TVyqEffectGlow>();
    auto contour = VyqMake<TVyqEffectConture>();
    auto reflect = VyqMake<TVyqEffectReflect>();
    auto frame = VyqMake<TVyqEffectFrame>();
    // The object's rectangle with the same room e added on each side.
    const auto grown = [&](float e) { return TFloatRect{-e, -e, 100 + e, 50 + e}; };

    shadow->SetOffset(TFloatPoint{0, 0});
    EXPECT_EQ(shadow->CalcBorder(nullptr, border), border); // Round(0.5) is 0
    shadow->SetSmooth(1.5f);
    EXPECT_EQ(shadow->CalcBorder(nullptr, border), grown(3));
    shadow->SetSmooth(0);
    // The offset (3, 4) has a length of 5, and the room of 7.5 is one and a half times that. It is
    // added on all four sides, not just where the shadow falls.
    shadow->SetOffset(TFloatPoint{3, 4});
    EXPECT_EQ(shadow->CalcBorder(nullptr, border), grown(7.5f));
    // An inner shadow stays inside the object, so it asks for no room even with the offset still
    // at (3, 4).
    shadow->SetMode(esm_Inner);
    EXPECT_EQ(shadow->CalcBorder(nullptr, border), border);

    EXPECT_EQ(glow->CalcBorder(nullptr, border), grown(3));
    // Each side has its own width, in the order left, top, right, bottom: the right edge goes to
    // 100 + 3 and the bottom to 50 + 4.
    contour->SetSize(TFloatRect{1, 2, 3, 4});
    EXPECT_EQ(contour->CalcBorder(nullptr, border), (TFloatRect{-1, -2, 103, 54}));
    // A reflection lies below the object, so only the bottom edge moves.
    EXPECT_EQ(reflect->CalcBorder(nullptr, border), (TFloatRect{0, 0, 100, 53}));
    frame->SetSegmentWidth(5);
    // The segment width counts in segment mode alone; in the default mode the 5 is ignored.
    EXPECT_EQ(frame->CalcBorder(nullptr, border), border);
    frame->SetMode(efm_Segment);
    EXPECT_EQ(frame->CalcBorder(nullptr, border), grown(5));
}

TEST(VyqEffectConture, DrawsOpaqueBandsOfRoundedWidths)
{
    // The alpha of the contour colour is ignored: the first colour has alpha 0 and still paints
    // opaque red.
    for (const TColor32 colour : {0x00FF0000u, 0xFFFF0000u}) {
        auto contour = VyqMake<TVyqEffectConture>();
        contour->SetColor(colour);
        // The painted width is rounded, 2.5 to 2, so the band takes columns 2 and 3 and column 1
        // stays clear.
        contour->SetSize(TFloatRect{2.5f, 0, 0, 0});
        TBitmap32 buffer(10, 4);
        buffer.Clear(0);
        buffer.SetCombineMode(cmMerge); // as layer buffers are, so bands show on transparent room
        TFloatRect rect{4, 0, 10, 4};
        // The band runs along the picture: an opaque one fills the rectangle.
        buffer.FillRect(4, 0, 10, 4, 0xFF0000FF);
        contour->Apply(nullptr, &buffer, rect);
        EXPECT_EQ(buffer.Pixel(1, 1), 0u);
        EXPECT_EQ(buffer.Pixel(2, 1), 0xFFFF0000u);
        EXPECT_EQ(buffer.Pixel(3, 3), 0xFFFF0000u);
        EXPECT_EQ(buffer.Pixel(4, 1), 0xFF0000FFu);
        // Apply hands back the enlarged rectangle through its argument, and here the width is not
        // rounded: 4 - 2.5 is 1.5.
        EXPECT_EQ(rect, (TFloatRect{1.5f, 0, 10, 4}));
    }
}

TEST(VyqEffectReflect, MirrorsBelowThePictureAndKeepsItsDepth)
{
    auto reflect = VyqMake<TVyqEffectReflect>();
    QString xml;
    ASSERT_TRUE(reflect->SaveToString(xml));
    EXPECT_FALSE(xml.contains(QStringLiteral("Depth"))) << qPrintable(xml);
    reflect->SetDepth(3.5f);
    reflect->SetSmooth(4);
    ASSERT_TRUE(reflect->SaveToString(xml));
    auto back = VyqMake<TVyqEffectReflect>();
    ASSERT_TRUE(back->LoadFromString(xml));
    EXPECT_EQ(back->Depth(), 3.5f);
    EXPECT_EQ(back->Offset(), 1.0f);
    // The smoothing of 4 does not come back from the document: the loaded effect reads 0, while
    // the depth survives.
    EXPECT_EQ(back->Smooth(), 0.0f);

    // A picture of 2 rows with a depth of 10: both rows and no more are mirrored.
    reflect->SetDepth(10);
    TBitmap32 buffer(1, 8);
    buffer.Clear(0);
    buffer.SetPixel(0, 0, 0xFF0000FF);
    buffer.SetPixel(0, 1, 0xFF00FF00);
    TFloatRect rect{0, 0, 1, 2};
    reflect->Apply(nullptr, &buffer, rect);
    // The row nearest the picture's lower edge comes first: green row 1 lands in row 2, blue row 0
    // in row 3. The mask drops alpha, which the reflection lowers.
    EXPECT_EQ(buffer.Pixel(0, 2) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(buffer.Pixel(0, 3) & 0xFFFFFF, 0x0000FFu);
    EXPECT_LT(Alpha(buffer.Pixel(0, 3)), 255u);
    EXPECT_EQ(buffer.Pixel(0, 4), 0u);
    // The returned bottom is 2 + 10 + 1, so it follows the depth that was set and not the two rows
    // that could be mirrored.
    EXPECT_EQ(rect, (TFloatRect{0, 0, 1, 13}));
}

TEST(VyqEffectFrame, KeepsItsImagesAndLosesTheSegmentWidth)
{
    auto frame = VyqMake<TVyqEffectFrame>();
    TVyqHistory history;
    frame->History = &history;
    history.SetEnable(true);
    frame->SetMode(efm_Segment);
    // A change of mode leaves no undo step; the segment width and the art rectangle below leave
    // one each.
    EXPECT_EQ(history.Count(), 0);
    frame->SetSegmentWidth(5);
    // The negative left edge is raised to 0 and the other edges pass unchanged.
    frame->SetArtRect(TFloatRect{-4, 1, 2, 3});
    EXPECT_EQ(frame->ArtRect(), (TFloatRect{0, 1, 2, 3}));
    EXPECT_EQ(history.Count(), 2);
    frame->Image()->SetFileName(QStringLiteral("/nowhere/frame.png"));
    // The history is destroyed before the frame, so the frame must let go of it first.
    frame->History = nullptr;

    QString xml;
    ASSERT_TRUE(frame->SaveToString(xml));
    const qsizetype inter = xml.indexOf(QStringLiteral("<TVyqEffectFrameMaskInter"));
    const qsizetype outer = xml.indexOf(QStringLiteral("<TVyqEffectFrameMaskOuter"));
    const qsizetype image = xml.indexOf(QStringLiteral("<TVyqEffectFrameImage"));
    // A missing element gives -1, so the first test together with the rising order proves that the
    // three are present.
    EXPECT_TRUE(inter >= 0 && inter < outer && outer < image) << qPrintable(xml);
    auto back = VyqMake<TVyqEffectFrame>();
    ASSERT_TRUE(back->LoadFromString(xml));
    EXPECT_EQ(back->Mode(), efm_Segment);
    EXPECT_EQ(back->ArtRect(), (TFloatRect{0, 1, 2, 3}));
    // The segment width of 5 is not carried by the document, and Assign below drops it too, while
    // mode, art rectangle and image name are kept.
    EXPECT_EQ(back->SegmentWidth(), 0.0f);
    EXPECT_EQ(back->Image()->FileName(), QStringLiteral("/nowhere/frame.png"));

    auto copy = VyqMake<TVyqEffectFrame>();
    copy->Assign(frame.get(), nullptr);
    EXPECT_EQ(copy->SegmentWidth(), 0.0f);
    EXPECT_EQ(copy->Image()->FileName(), QStringLiteral("/nowhere/frame.png"));
}

TEST(VyqEffectBleed, RepeatsEdgesOnlyWhenThePictureIsSmaller)
{
    auto bleed = VyqMake<TVyqEffectBleed>();
    // A new bleed is switched on from the start, unlike a new shadow.
    EXPECT_TRUE(bleed->Enable());
    TBitmap32 buffer(6, 6);
    buffer.Clear(0);
    buffer.FillRect(2, 2, 4, 4, 0xFF112233);
    // Rounded, these edges are 0, 0, 6 and 6, the whole buffer. Nothing lies outside the picture,
    // so the clear corner is not painted over.
    TFloatRect whole{0.2f, -0.3f, 6.4f, 5.6f};
    bleed->Apply(nullptr, &buffer, whole);
    EXPECT_EQ(buffer.Pixel(0, 0), 0u);
    TFloatRect inner{2, 2, 4, 4};
    bleed->Apply(nullptr, &buffer, inner);
    // Outside the 2 by 2 picture the nearest edge pixel is repeated: the corner pixel fills (0, 0)
    // and the right edge of row 3 fills (5, 3).
    EXPECT_EQ(buffer.Pixel(0, 0), 0xFF112233u);
    EXPECT_EQ(buffer.Pixel(5, 3), 0xFF112233u);
    // The bleed fills room that is already there, so the rectangle comes back unchanged, unlike
    // with contour and reflection.
    EXPECT_EQ(inner, (TFloatRect{2, 2, 4, 4}));
}
