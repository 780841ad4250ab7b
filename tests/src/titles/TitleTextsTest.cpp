// The texts of a title template offered for replacing: which layers, line breaks put back, a
// longer text kept on the page and, in a shipped lower third, in its box.
#include "src/titles/TitleTexts.h"

#include "TitlesFixture.h"

#include "platform/gr32/Bitmap32.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqShape.h"
#include "src/graphics/VyqText.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/titles/LayersTemplate.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

using titlesfixture::TPreview;

TEST(TitleTexts, OneLineBoxesGetTheirLineBreaksBack)
{
    struct TCase {
        const char *Old;
        const char *Typed;
        const char *Result;
    };
    const TCase cases[] = {
        {"Happy\r\nBirthday", "one two three four", "one\r\ntwo three four"},
        {"a\r\nb\r\nc", "x  y z", "x\r\n\r\ny z"}, // each of two blanks is a place for a break
        {"a\r\nb\r\nc", "xyz", "xyz"},             // no blank to break at
        {"single line", "two words", "two words"},
        {"a\r\nb", "a\r\nb c", "a\r\nb c"}, // as many lines as before already
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Typed);
        EXPECT_EQ(RestoreTitleLineBreaks(QString::fromLatin1(c.Old), QString::fromLatin1(c.Typed)),
                  QString::fromLatin1(c.Result));
    }
}

TEST(TitleTexts, ALayerBeyondThePageShrinksInProportion)
{
    const TFloatRect page{0, 0, 800, 450};
    struct TCase {
        TFloatRect In;
        TFloatRect Out;
    };
    const TCase cases[] = {
        {{100, 100, 300, 200}, {100, 100, 300, 200}}, // inside: unchanged
        // Past the right edge: clamped, the height shrunk around the middle (aspect 4).
        {{600, 200, 1000, 300}, {600, 225, 800, 275}},
        // Past the bottom: clamped, the width shrunk around the middle (aspect 4:3).
        {{300, 350, 500, 500}, {400 - 200.0f / 3, 350, 400 + 200.0f / 3, 450}},
        // Past both (aspect 2): the sides first (800 x 400 around the middle), then the bottom.
        {{-200, 0, 1000, 600}, {50, 100, 750, 450}},
        {{100, 100, 900, 100}, {100, 100, 900, 100}}, // no height: left alone
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.In.Left << "," << c.In.Top << "," << c.In.Right << "," << c.In.Bottom);
        const TFloatRect r = FitTitleRectIntoPage(c.In, page);
        EXPECT_FLOAT_EQ(r.Left, c.Out.Left);
        EXPECT_FLOAT_EQ(r.Top, c.Out.Top);
        EXPECT_FLOAT_EQ(r.Right, c.Out.Right);
        EXPECT_FLOAT_EQ(r.Bottom, c.Out.Bottom);
    }
}

TEST(TitleTexts, TextLayersAreTakenPageByPageAndTrimmed)
{
    TPreview p;
    p.AddPage();
    auto *second = p.Add<TVyqLayerText>(2, 1);
    second->Text()->SetText(QStringLiteral("  second\t"));
    auto *first = p.Add<TVyqLayerText>(1, 0);
    first->Text()->SetText(QStringLiteral("\r\nfirst \r\nline "));
    p.Add<TVyqLayerPicture>(3, 0);

    const std::vector<TVyqLayerText *> multi = CollectTitleTextLayers(*p.View(), true);
    ASSERT_EQ(multi.size(), 2u);
    EXPECT_EQ(multi[0], first);
    EXPECT_EQ(multi[1], second);
    EXPECT_EQ(second->Text()->Text(), QStringLiteral("  second\t"));

    const std::vector<TVyqLayerText *> single = CollectTitleTextLayers(*p.View(), false);
    ASSERT_EQ(single.size(), 2u);
    EXPECT_EQ(first->Text()->Text(), QStringLiteral("first \r\nline"));
    EXPECT_EQ(second->Text()->Text(), QStringLiteral("second"));
}

TEST(TitleTexts, ALongerTextIsKeptOnThePage)
{
    TPreview p;
    auto *layer = p.Add<TVyqLayerText>(1);
    layer->Text()->SetText(QStringLiteral("Hi"));
    layer->SetLocation(TFloatRect{500, 150, 600, 200});
    ReplaceTitleLayerText(*layer, QStringLiteral("A much longer greeting than before, for everyone"),
                          {640, 360});
    EXPECT_EQ(layer->Text()->Text(), QStringLiteral("A much longer greeting than before, for everyone"));
    const TFloatRect r = layer->Location();
    EXPECT_GE(r.Left, 0);
    EXPECT_GE(r.Top, 0);
    EXPECT_LE(r.Right, 640);
    EXPECT_LE(r.Bottom, 360);
    EXPECT_GT(r.Right - r.Left, 0);
}

// A text centred in a box the width of the page (a caption) grows about the middle as far as the
// box's margin above and below it; one at a margin from the left side keeps that margin, and both
// shrink in proportion where they would not fit.
TEST(TitleTexts, ALongerTextKeepsItsPlaceInItsBox)
{
    struct TCase {
        const char *Name;
        TFloatRect Text;
        const char *NewText;
    };
    const TFloatRect box{0, 280, 640, 340};
    const TCase cases[] = {
        {"centred", {260, 290, 380, 330}, "The next morning"},
        {"centred, too long", {260, 290, 380, 330}, "The next morning, far away over the hills and the sea"},
        {"at the left", {40, 290, 160, 330}, "The next morning"},
        {"at the left, too long",
         {40, 290, 160, 330},
         "The next morning, far away over the hills and the sea"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TPreview p;
        p.Add<TVyqLayerShapeRect>(1)->SetLocation(box);
        auto *layer = p.Add<TVyqLayerText>(2);
        layer->Text()->SetText(QStringLiteral("Meanwhile"));
        layer->SetLocation(c.Text);
        ReplaceTitleLayerText(*layer, QString::fromLatin1(c.NewText), {640, 360});
        const TFloatRect r = layer->Location();
        const float margin = std::min(c.Text.Left - box.Left, c.Text.Top - box.Top);
        EXPECT_GT(r.Right - r.Left, c.Text.Right - c.Text.Left);
        EXPECT_GE(r.Left, box.Left + margin - 0.5f);
        EXPECT_LE(r.Right, box.Right - margin + 0.5f);
        EXPECT_GE(r.Top, box.Top);
        EXPECT_LE(r.Bottom, box.Bottom);
        if (c.Text.Left == 40)
            EXPECT_NEAR(r.Left, 40, 0.5f);
        else
            EXPECT_NEAR((r.Left + r.Right) / 2, 320, 0.5f);
    }
}

namespace
{

// The bounds of the dark samples (the lower third's ink) of the page's layers as the preview paints
// them; Left >= Right when there are none.
TRect InkOf(TVyqPage &Page, TFloatPoint Size)
{
    TBitmap32 layers(int32_t(Size.X), int32_t(Size.Y));
    layers.SetDrawMode(dmBlend);
    layers.SetCombineMode(cmBlend);
    layers.Clear(0);
    Page.Layers()->Paint(&layers, TVyqPaintFlag{pf_Bitmap});
    TRect ink{layers.Width(), layers.Height(), -1, -1};
    for (int32_t y = 0; y < layers.Height(); ++y)
        for (int32_t x = 0; x < layers.Width(); ++x) {
            const TColor32 c = layers.Pixel(x, y);
            if ((c >> 24) > 200 && ((c >> 16) & 0xFF) < 110 && ((c >> 8) & 0xFF) < 110 && (c & 0xFF) < 110) {
                ink.Left = std::min(ink.Left, x);
                ink.Top = std::min(ink.Top, y);
                ink.Right = std::max(ink.Right, x + 1);
                ink.Bottom = std::max(ink.Bottom, y + 1);
            }
        }
    return ink;
}

} // namespace

// The shipped lower third "Place" (a light box low on the left, its dark texts at a margin from
// its left side) given a longer name, as the texts' dialog writes it: once the document is stored
// and read back, as the window's preview and the film read it, the name's ink stays inside the box
// with that margin.
TEST(TitleTexts, ALongerTextInALowerThirdStaysInItsBox)
{
    const char *names[] = {"Downtown", "Downtown Riverside Market Square"};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        TPreview p;
        TProjectVideoEditor project;
        TLayersTemplateTarget target;
        target.View = p.Control.get();
        target.TimeLine = &p.TimeLine;
        target.Project = &project;
        target.FrameWidth = 1280;
        target.FrameHeight = 720;
        ASSERT_EQ(LoadTemplateFromFile(target, testsupport::BinDir() +
                                                   QStringLiteral("/Templates/TITLES/STANDART/17.brtz")),
                  QString());
        TVyqLayerText *heading = nullptr, *line = nullptr;
        TVyqLayer *box = nullptr;
        for (int32_t i = 0; i < p.Page()->Layers()->Count(); ++i) {
            auto *layer = dynamic_cast<TVyqLayer *>(p.Page()->Layers()->Items(i));
            if (auto *text = dynamic_cast<TVyqLayerText *>(layer))
                (text->Text()->Text() == QStringLiteral("Place") ? heading : line) = text;
            else if (dynamic_cast<TVyqLayerPicture *>(layer))
                box = layer;
        }
        ASSERT_TRUE(heading && line && box);
        const TFloatRect b = box->Location();
        const float margin = heading->Location().Left - b.Left;
        ASSERT_GT(margin, 0);
        // The date line keeps its place: out of the picture, only the name's ink is measured.
        line->SetVisible(false);

        ReplaceTitleLayerText(*heading, QString::fromLatin1(name), p.View()->Format()->Size());
        QString stored;
        ASSERT_TRUE(p.View()->SaveToString(stored));
        TPreview shown;
        ASSERT_TRUE(shown.View()->LoadFromString(stored));
        ASSERT_NE(shown.Page(), nullptr);
        const TRect ink = InkOf(*shown.Page(), shown.View()->Format()->Size());
        EXPECT_LT(ink.Left, ink.Right);
        EXPECT_GE(float(ink.Left), b.Left + margin - 2);
        EXPECT_LE(float(ink.Right), b.Right - margin + 2);
        EXPECT_GE(float(ink.Top), b.Top);
        EXPECT_LE(float(ink.Bottom), b.Bottom);
    }
}
