// Where a queued title's template is, the template name of a title picture, the project height a
// first title gives and where several dropped titles start.
#include "src/titles/TitleClipRules.h"

#include "tests/common/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(TitleClipRules, AQueuedTitleIsFoundByPathElseByItsName)
{
    testsupport::TempDir dir;
    const QString stem = dir.file(QStringLiteral("Card"));
    QStringList asked;
    const auto byName = [&asked](const QString &Name) {
        asked << Name;
        return Name == QStringLiteral("Card") ? QStringLiteral("/titles/Card.jpg") : QString();
    };
    // Not there yet: looked up by its file-name part.
    EXPECT_EQ(QueuedTitleTemplate(stem, byName), QStringLiteral("/titles/Card.jpg"));
    EXPECT_EQ(asked, QStringList{QStringLiteral("Card")});
    QFile file(stem + QStringLiteral(".brtz"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(QueuedTitleTemplate(stem, byName), stem + QStringLiteral(".brtz"));
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(QueuedTitleTemplate(QStringLiteral("Other"), byName), QString());
    EXPECT_EQ(QueuedTitleTemplate(QStringLiteral("Other"), {}), QString());
}

TEST(TitleClipRules, TheTemplateOfATitleFile)
{
    const std::pair<const char *, const char *> cases[] = {
        {"/t/Card.jpg", "/t/Card.brtz"},
        {"/t/Card.brtz", "/t/Card.brtz"},
        // Every occurrence of the extension's text goes.
        {"/t.jpg/Card.jpg", "/t.brtz/Card.brtz"},
        {"/t/Card", "/t/Card"},
        {"", ""},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(TitleTemplateOf(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

TEST(TitleClipRules, TheFirstTitleGivesTheProjectAnEvenHeight)
{
    struct TCase {
        TPoint Picture, Ratio;
        int32_t Height;
    };
    const TCase cases[] = {
        {{1280, 720}, {0, 0}, 406}, // 405 raised to even
        {{1280, 720}, {4, 3}, 540},  {{1920, 1080}, {16, 9}, 406},
        {{1000, 1000}, {0, 0}, 720}, {{640, 480}, {1, 0}, 540}, // a ratio with a zero part is no ratio
        {{0, 0}, {0, 0}, 0},         {{0, 0}, {9, 16}, 1280},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(FirstTitleFrameHeight(c.Picture, c.Ratio), c.Height)
            << c.Picture.X << "x" << c.Picture.Y << " " << c.Ratio.X << ":" << c.Ratio.Y;
}

TEST(TitleClipRules, DroppedTitlesStartAtTheDropOrAtTheBeginning)
{
    EXPECT_EQ(FirstTitlePosition(2), 2);
    EXPECT_EQ(FirstTitlePosition(0), 0);
    EXPECT_EQ(FirstTitlePosition(-1), 0);
}
