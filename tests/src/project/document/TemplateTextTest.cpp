// Template text loaded into a preview control's document.
#include "src/project/TemplateText.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqText.h"

#include "DocFixture.h"

#include <gtest/gtest.h>

namespace
{
// Sums over all pages, so the result does not depend on which page a layer lands on. The cast
// result is used at once: the page list has to hold TVyqPage items.
int32_t LayerCount(TVyqProjectView &View)
{
    int32_t n = 0;
    for (int32_t p = 0; p < View.View()->Pages()->Count(); ++p)
        n += dynamic_cast<TVyqPage *>(View.View()->Pages()->Items(p))->Layers()->Count();
    return n;
}
} // namespace

TEST(TemplateText, LoadsTextAndFallsBackToAClearedDocument)
{
    TTestDoc source;
    source.add<TVyqLayerText>()->Text()->SetText(QStringLiteral("Title"));
    source.add<TVyqLayerText>();
    QString text;
    ASSERT_TRUE(source.view->SaveToString(text));
    ASSERT_TRUE(text.contains(QLatin1String("<?xml"))) << text.left(80).toStdString();

    TVyqProjectView view(nullptr);
    // A null view is the one case here that returns false; broken and empty text both report
    // success.
    EXPECT_FALSE(LoadTemplateFromString(nullptr, text, QStringLiteral("/tmp/")));

    // Bytes before the XML header are dropped first.
    EXPECT_TRUE(LoadTemplateFromString(&view, QStringLiteral("junk") + text, QStringLiteral("/tmp/")));
    EXPECT_EQ(LayerCount(view), 2);

    // An empty text keeps the document with its layers removed.
    EXPECT_TRUE(LoadTemplateFromString(&view, QString(), QStringLiteral("/tmp/")));
    EXPECT_EQ(LayerCount(view), 0);
    ASSERT_GE(view.View()->Pages()->Count(), 1);

    // Text that does not load leaves cleared, plain pages and still counts as loaded.
    ASSERT_TRUE(LoadTemplateFromString(&view, text, QStringLiteral("/tmp/")));
    auto *page = dynamic_cast<TVyqPage *>(view.View()->Pages()->Items(0));
    // A visible fill is set first, so that the colour 0 checked below shows that the failed load
    // cleared it.
    page->Fill()->SetSolid(0xFF123456);
    // The text has a header, so it gets past the header search and fails in parsing instead.
    EXPECT_TRUE(LoadTemplateFromString(&view, QStringLiteral("<?xml version=\"1.0\"?><broken"),
                                       QStringLiteral("/tmp/")));
    EXPECT_EQ(LayerCount(view), 0);
    for (int32_t p = 0; p < view.View()->Pages()->Count(); ++p) {
        auto *each = dynamic_cast<TVyqPage *>(view.View()->Pages()->Items(p));
        EXPECT_EQ(each->Fill()->Mode(), fm_Solid);
        EXPECT_EQ(each->Fill()->Solid(), 0u);
    }
}

TEST(TemplateText, EscapesTheMarkerAndTagCharactersBothWays)
{
    struct TCase {
        QString View;
        QString Stored;
    };
    // A lone ampersand is not escaped: in the third row a & b; passes unchanged, since only the
    // marker characters and the angle brackets are wrapped.
    const TCase cases[] = {
        // The byte-order mark becomes the three marker characters, escaped like any others.
        {QStringLiteral("\uFEFF<?xml?>"), QStringLiteral("&\u043F;&\u00BB;&\u0457;&#60;?xml?&#62;")},
        {QStringLiteral("\u00BB<>"), QStringLiteral("&\u00BB;&#60;&#62;")},
        {QStringLiteral("\u043F\u0457 a & b;"), QStringLiteral("&\u043F;&\u0457; a & b;")},
        {QString(), QString()},
    };
    for (const TCase &c : cases) {
        EXPECT_EQ(EscapeTemplateText(c.View), c.Stored) << qPrintable(c.View);
        // Unescaping does not rebuild the mark: it gives back three separate characters, so that
        // row grows by two and does not return to its View.
        const QString back = UnescapeTemplateText(c.Stored);
        // The mark stays as its markers; the loader skips everything before the header.
        EXPECT_EQ(back, c.View.startsWith(QChar(0xFEFF))
                            ? QStringLiteral("\u043F\u00BB\u0457") + c.View.mid(1)
                            : c.View);
    }
    // The five sequences stay reserved: stored projects hold them.
    EXPECT_EQ(UnescapeTemplateText(QStringLiteral("&&#60;&#61;&#62&\u043F;;&x;")),
              QStringLiteral("&<&#61;&#62\u043F;&x;"));
}

TEST(TemplateText, ADocumentWithMarkerCharactersComesBackThroughTheStoredText)
{
    TTestDoc source;
    // The title mixes marker characters, angle brackets and a literal that looks like a stored
    // sequence; an escape step that mistook one for the other would change it.
    source.add<TVyqLayerText>()->Text()->SetText(QStringLiteral("\u00BB<a> \u043F\u0457 &#60;"));
    QString text;
    ASSERT_TRUE(source.view->SaveToString(text));
    ASSERT_TRUE(text.startsWith(QChar(0xFEFF)));
    const QString stored = EscapeTemplateText(text);
    EXPECT_TRUE(stored.startsWith(QStringLiteral("&\u043F;&\u00BB;&\u0457;")));
    EXPECT_FALSE(stored.contains(QLatin1Char('<')) || stored.contains(QLatin1Char('>')));

    TVyqProjectView view(nullptr);
    // Unescaped text starts with the three marker characters in place of the mark, so this load
    // also depends on everything before the header being dropped.
    ASSERT_TRUE(LoadTemplateFromString(&view, UnescapeTemplateText(stored), QStringLiteral("/tmp/")));
    // An assert, since the item at index 0 is read next.
    ASSERT_EQ(LayerCount(view), 1);
    auto *page = dynamic_cast<TVyqPage *>(view.View()->Pages()->Items(0));
    EXPECT_EQ(dynamic_cast<TVyqLayerText *>(page->Layers()->Items(0))->Text()->Text(),
              QStringLiteral("\u00BB<a> \u043F\u0457 &#60;"));
}
