// The texts of a title template offered for replacing: which layers, line breaks put back, and a
// longer text kept on the page.
#include "src/titles/TitleTexts.h"

#include "TitlesFixture.h"

#include "src/graphics/VyqText.h"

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
