// Text style files applied to a text layer: the look they set, the box they keep, and the input
// they must survive.
#include "src/titles/TextStyles.h"

#include "TitlesFixture.h"

#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqGradient.h"
#include "src/graphics/VyqStroke.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqTexture.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

using testsupport::TempDir;
using testsupport::WriteFileBytes;
using titlesfixture::TPreview;

namespace
{
// A preview with one text layer in a 200 x 60 box. Shadow and stroke start switched on, so a style
// that switches them off leaves a visible difference.
struct TStyledText : TPreview {
    TStyledText()
    {
        Layer = Add<TVyqLayerText>(1);
        Layer->Text()->SetFont(QStringLiteral("DejaVu Sans"));
        Layer->Text()->SetText(QStringLiteral("Hello"));
        Layer->SetLocation({100, 100, 300, 160});
        Shadow()->SetEnable(true);
        Layer->Stroke()->SetEnable(true);
    }
    // Looked up anew on each call, so it turns null once the effect is freed. The constructor
    // relies on a new text layer already carrying a shadow.
    TVyqEffectShadow *Shadow() const { return Layer->Effects()->FindIs<TVyqEffectShadow>(); }
    // Writes the style file and applies it.
    bool ApplyStyle(const QByteArray &Text)
    {
        // The same file is overwritten by each call, so a test can apply several styles in turn.
        // The last argument is the folder relative texture paths are looked up in, with its
        // closing slash. The result tells whether the layer changed.
        const QString path = Dir.file(QStringLiteral("style.tdat"));
        WriteFileBytes(path, Text);
        return ApplyTextStyleToLayer(*Layer, path, Dir.path() + QLatin1Char('/'));
    }
    TempDir Dir;
    TVyqLayerText *Layer = nullptr;
};

// Colours are decimal ARGB values: 4294901760 is 0xFFFF0000, opaque red, and 2147483648 is
// 0x80000000, half-transparent black. Tests below compare the hexadecimal forms.
const QByteArray kGoldStyle = "[Main]\n"
                              "Text=Sample\n"
                              "FontName=Liberation Serif\n"
                              "FillMode=1\n"
                              "Color=4294901760\n"
                              "GrdStyle=10\n"
                              "GrdColorCount=2\n"
                              "GrdColor_0=4294956800\n"
                              "GrdColor_1=4288692224\n"
                              "fsBold=1\n"
                              "fsItalic=0\n"
                              "TextHeight=40\n"
                              "LctnWidth=160\n"
                              "LctnHeight=40\n"
                              "[Shadow]\n"
                              "Color=2147483648\n"
                              "Transparent=0.25\n"
                              "Smooth=3\n"
                              "Angle=1.5\n"
                              "Size=5\n"
                              "[Stroke]\n"
                              "Color=4278190335\n"
                              "Size=0.2\n";
} // namespace

TEST(TextStyles, SetsFontFillShadowAndStrokeKeepingTheBoxHeightAndCentre)
{
    TStyledText t;
    const TFloatRect before = t.Layer->Location();
    ASSERT_TRUE(t.ApplyStyle(kGoldStyle));

    EXPECT_EQ(t.Layer->Text()->Font(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(t.Layer->Text()->Style(), (TFontStyles{fsBold}));
    // The style's own Text is a sample and must not replace what the layer says.
    EXPECT_EQ(t.Layer->Text()->Text(), QStringLiteral("Hello"));
    EXPECT_EQ(t.Layer->Fill()->Mode(), fm_Gradient);
    EXPECT_EQ(t.Layer->Fill()->Solid(), 0xFFFF0000u);
    // GrdStyle=10 in the file stands for this style.
    EXPECT_EQ(t.Layer->Fill()->Gradient()->Style(), gsLinearV);
    EXPECT_EQ(t.Layer->Fill()->Gradient()->Colors(), (TArrayOfColor32{0xFFFFD700, 0xFFA04000}));
    EXPECT_TRUE(t.Shadow()->Enable());
    EXPECT_EQ(t.Shadow()->Color(), 0x80000000u);
    EXPECT_FLOAT_EQ(t.Shadow()->Transparent(), 0.25f);
    EXPECT_FLOAT_EQ(t.Shadow()->Smooth(), 3);
    EXPECT_FLOAT_EQ(t.Shadow()->Angle(), 1.5f);
    EXPECT_FLOAT_EQ(t.Shadow()->Size(), 5);
    EXPECT_TRUE(t.Layer->Stroke()->Enable());
    EXPECT_EQ(t.Layer->Stroke()->Solid(), 0xFF0000FFu);
    EXPECT_FLOAT_EQ(t.Layer->Stroke()->Width(), 0.2f);
    EXPECT_TRUE(t.Layer->Prop());

    const TFloatRect after = t.Layer->Location();
    EXPECT_NEAR(after.Top, before.Top, 0.01);
    EXPECT_NEAR(after.Bottom, before.Bottom, 0.01);
    // Left + Right is twice the centre, 400 here. An unchanged sum means the width grew or shrank
    // equally on both sides.
    EXPECT_NEAR(after.Left + after.Right, before.Left + before.Right, 0.01);
    // Only the width follows the style's proportions.
    EXPECT_GT(std::abs((after.Right - after.Left) - (before.Right - before.Left)), 1);
}

TEST(TextStyles, AnEqualLookChangesNothingWhateverItsSampleAndBox)
{
    TStyledText t;
    ASSERT_TRUE(t.ApplyStyle(kGoldStyle));
    const TFloatRect styled = t.Layer->Location();
    const float height = t.Layer->Text()->Height();
    // Only the sample text and the measures it was taken with differ. They serve to work out
    // proportions and are not part of the look, so the style counts as already applied: false is
    // returned and neither box nor text height moves.
    QByteArray other = kGoldStyle;
    other.replace("Text=Sample", "Text=Something much longer")
        .replace("TextHeight=40", "TextHeight=90")
        .replace("LctnWidth=160", "LctnWidth=900")
        .replace("LctnHeight=40", "LctnHeight=5");
    EXPECT_FALSE(t.ApplyStyle(other));
    EXPECT_EQ(t.Layer->Location(), styled);
    EXPECT_EQ(t.Layer->Text()->Height(), height);
}

TEST(TextStyles, MissingSectionsSwitchShadowAndStrokeOffKeepingTheirValues)
{
    TStyledText t;
    // Values set by hand first, to show that a missing section clears the enable flag and leaves
    // the rest for when the effect is switched on again.
    t.Shadow()->SetColor(0xFF123456);
    t.Shadow()->SetSize(7);
    t.Layer->Stroke()->SetSolid(0xFF654321);
    ASSERT_TRUE(t.ApplyStyle("[Main]\nFontName=Liberation Sans\n"));
    EXPECT_FALSE(t.Shadow()->Enable());
    EXPECT_EQ(t.Shadow()->Color(), 0xFF123456u);
    EXPECT_FLOAT_EQ(t.Shadow()->Size(), 7);
    EXPECT_FALSE(t.Layer->Stroke()->Enable());
    EXPECT_EQ(t.Layer->Stroke()->Solid(), 0xFF654321u);
    // Keys that fall back to fixed values rather than to the layer's.
    EXPECT_EQ(t.Layer->Fill()->Mode(), fm_Solid);
    // No fsBold or fsItalic key means a plain style, and likewise no FillMode key means a solid
    // fill.
    EXPECT_EQ(t.Layer->Text()->Style(), TFontStyles{});
}

TEST(TextStyles, ALayerWithoutShadowSkipsTheShadowKeys)
{
    TStyledText t;
    // The layer now has no effect for the [Shadow] section to act on. The style must still apply
    // its other keys and must not create a shadow.
    t.Shadow()->Free();
    ASSERT_EQ(t.Shadow(), nullptr);
    ASSERT_TRUE(t.ApplyStyle(kGoldStyle));
    EXPECT_EQ(t.Layer->Text()->Font(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(t.Shadow(), nullptr);
}

TEST(TextStyles, TextureScaleTakesAPointOrAComma)
{
    for (const char *scale : {"1.5", "1,5"}) {
        SCOPED_TRACE(scale);
        // A new layer for each spelling: a scale of 1.5 left from the first pass would hide a
        // failure to read the second, and the unchanged look would return false.
        TStyledText t;
        ASSERT_TRUE(t.ApplyStyle(QByteArray("[Main]\nFillMode=2\nTextureScail=") + scale + "\n"));
        EXPECT_EQ(t.Layer->Fill()->Mode(), fm_Texture);
        EXPECT_FLOAT_EQ(t.Layer->Fill()->Texture()->Scale(), 1.5f);
    }
}

TEST(TextStyles, TextureFileIsFoundUnderTheProgramFolder)
{
    TStyledText t;
    // The content is no real picture; the test checks just how the path is resolved.
    WriteFileBytes(t.Dir.file(QStringLiteral("Tex/gold.png")), "x");
    ASSERT_TRUE(t.ApplyStyle("[Main]\nFillMode=2\nTextureFile=Tex/gold.png\n"));
    EXPECT_EQ(t.Layer->Fill()->Texture()->FileName(), t.Dir.file(QStringLiteral("Tex/gold.png")));
    // A file found nowhere stays as written.
    ASSERT_TRUE(t.ApplyStyle("[Main]\nFillMode=2\nTextureFile=Tex/none.png\n"));
    EXPECT_EQ(t.Layer->Fill()->Texture()->FileName(), QStringLiteral("Tex/none.png"));
}

TEST(TextStyles, BadInputKeepsDefaultsAndBoundsTheColourCount)
{
    TStyledText t;
    // Starting values that differ from what the bad keys could produce, so a kept value can be
    // told from a reset one.
    t.Layer->Fill()->Gradient()->SetColors({0xFF000001, 0xFF000002});
    t.Layer->Fill()->Gradient()->SetStyle(gsDiamond);
    t.Layer->Fill()->SetSolid(0xFF00FF00);
    t.Layer->Stroke()->SetWidth(0.25f);
    // Bad values fall back in two ways. Unreadable colours and sizes and the unknown GrdStyle keep
    // the layer's value, while the unknown FillMode becomes solid. The colour count is cut to the
    // highest key present, GrdColor_3, giving 4 entries; taken literally, two billion 32-bit
    // colours would need about 8 GB.
    ASSERT_TRUE(t.ApplyStyle("[Main]\n"
                             "FontName=Liberation Mono\n"
                             "Color=green\n"
                             "FillMode=9\n"
                             "GrdStyle=99\n"
                             "GrdColorCount=2000000000\n"
                             "GrdColor_1=oops\n"
                             "GrdColor_3=255\n"
                             "[Stroke]\n"
                             "Size=wide\n"));
    EXPECT_EQ(t.Layer->Fill()->Solid(), 0xFF00FF00u);
    EXPECT_EQ(t.Layer->Fill()->Mode(), fm_Solid);
    EXPECT_EQ(t.Layer->Fill()->Gradient()->Style(), gsDiamond);
    // As far as the keys reach: current colours, 0 past them, then the key present.
    EXPECT_EQ(t.Layer->Fill()->Gradient()->Colors(), (TArrayOfColor32{0xFF000001, 0xFF000002, 0, 255}));
    // The [Stroke] section is there, so its unreadable Size keeps the width set above.
    EXPECT_FLOAT_EQ(t.Layer->Stroke()->Width(), 0.25f);
}

TEST(TextStyles, NoFileOrNoPathLeavesTheLayerAlone)
{
    TStyledText t;
    const TFloatRect before = t.Layer->Location();
    // Three ways of having no style: an empty path, a missing file and a folder in place of a
    // file.
    EXPECT_FALSE(ApplyTextStyleToLayer(*t.Layer, QString(), QString()));
    EXPECT_FALSE(ApplyTextStyleToLayer(*t.Layer, t.Dir.file(QStringLiteral("missing.tdat")), QString()));
    EXPECT_FALSE(ApplyTextStyleToLayer(*t.Layer, t.Dir.path(), QString()));
    EXPECT_EQ(t.Layer->Location(), before);
    // Had the missing file been read as an empty style, its lack of a [Shadow] section would have
    // switched the shadow off.
    EXPECT_TRUE(t.Shadow()->Enable());
}

TEST(TextStyles, ShippedPresetsEachHaveAPreviewAndChangeAPlainText)
{
    const QDir folder(testsupport::BinDir() + QStringLiteral("/Data/LabelStyles"));
    const QFileInfoList styles = folder.entryInfoList({QStringLiteral("*.tdat")}, QDir::Files);
    // Guards the loop below, which would pass without checking anything if the folder were missing
    // or empty.
    EXPECT_GE(styles.size(), 12);
    for (const QFileInfo &style : styles) {
        SCOPED_TRACE(style.fileName().toStdString());
        const QImage preview(folder.filePath(style.completeBaseName() + QStringLiteral(".png")));
        // A missing or unreadable picture gives a null QImage of size 0 x 0, so this check covers
        // the file's presence as well.
        EXPECT_EQ(preview.size(), QSize(109, 40));
        // A plain layer for each preset, so the result does not depend on the preset applied
        // before it.
        TStyledText t;
        EXPECT_TRUE(ApplyTextStyleToLayer(*t.Layer, style.filePath(), QString()));
    }
}
