// Text categories without a window: the names file, the catalogue of presets per category and its
// bad lines, the membership test, and the small rules of the badge and the drag feedback.
#include "src/titles/TextCategories.h"

#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace
{
// A presets folder holding "Gold.png", "ice.png" and "b 2.png".
class TextCatalogue : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The trailing slash is needed, because file names are appended to this text directly.
        Presets = Dir.path() + QStringLiteral("/LabelStyles/");
        for (const char *name : {"Gold.png", "ice.png", "b 2.png"})
            WriteFileBytes(Presets + QString::fromUtf8(name), "png");
        // Just the path is set. The file does not exist until a test writes it, and the
        // missing-file test depends on that.
        Catalogue = Dir.file(QStringLiteral("TextPresetsCtg.dat"));
    }
    TempDir Dir;
    QString Presets;
    QString Catalogue;
};
} // namespace

TEST(TextCategoryNames, LanguageSectionOrEnglishKeysInFileOrderCaptionsOnlyWhenNotBlank)
{
    TempDir dir;
    const QString file = dir.file(QStringLiteral("TextCtgNames.dat"));
    // In the English section, warm has blanks that must be trimmed, and cold has a key but no
    // caption. The German section lacks cold altogether, which shows whether the sections get
    // mixed.
    WriteFileBytes(file, "[english]\nall_text=All texts\nwarm=  Warm  \ncold=\n"
                         "[deutsch]\nall_text=Alle Texte\nwarm=Warm\n");
    // The language is matched to its section without regard to case. Cold is not filled in from
    // the English section, so the result has two keys.
    const TTextCategoryNames german = LoadTextCategoryNames(file, QStringLiteral("Deutsch"));
    EXPECT_EQ(german.Keys, (QStringList{"all_text", "warm"}));
    EXPECT_EQ(german.Captions, (QStringList{"all_text=Alle Texte", "warm=Warm"}));

    // No section has this name, so the English one is used. Cold is then listed as a key without a
    // caption, and a caller cannot expect the two lists to be equally long.
    const TTextCategoryNames other = LoadTextCategoryNames(file, QStringLiteral("Français"));
    EXPECT_EQ(other.Keys, (QStringList{"all_text", "warm", "cold"}));
    EXPECT_EQ(other.Captions, (QStringList{"all_text=All texts", "warm=Warm"}));

    const TTextCategoryNames missing = LoadTextCategoryNames(dir.file(QStringLiteral("none.dat")), "English");
    EXPECT_TRUE(missing.Keys.isEmpty());
    EXPECT_TRUE(missing.Captions.isEmpty());
}

TEST_F(TextCatalogue, ListsPresentPicturesUnderTheirCategoryAndSkipsBadLines)
{
    WriteFileBytes(Catalogue, "1 Gold.png\n"
                              "  2   ICE.png  \n" // blanks around, names without case
                              "1 b 2.png\n"       // the name may hold blanks
                              "1gold.png\n"       // no blank
                              "3 gold.png\n"      // past the last category
                              "-1 gold.png\n"     // negative
                              "x gold.png\n"      // no number
                              "1 missing.png\n"   // no such picture
                              "2 \n"              // no name
                              "\n"
                              "0 ice.png\n");
    // With three categories the valid numbers are 0 to 2, so the line numbered 3 is dropped. Names
    // come back in lower case although the file on disk is called Gold.png.
    const std::vector<QStringList> catalogue = LoadTextPresetsCatalogue(Catalogue, 3, Presets);
    ASSERT_EQ(catalogue.size(), 3u);
    EXPECT_EQ(catalogue[0], (QStringList{"ice.png"}));
    // Pictures keep the order of their lines: gold.png from the first, b 2.png from the third.
    EXPECT_EQ(catalogue[1], (QStringList{"gold.png", "b 2.png"}));
    EXPECT_EQ(catalogue[2], (QStringList{"ice.png"}));
}

TEST_F(TextCatalogue, MissingFileOrNoCategoriesGiveNothingListed)
{
    const std::vector<QStringList> noFile = LoadTextPresetsCatalogue(Catalogue, 2, Presets);
    // The result has one list per requested category even without a file, so callers can index it
    // by category straight away.
    ASSERT_EQ(noFile.size(), 2u);
    EXPECT_TRUE(noFile[0].isEmpty());
    EXPECT_TRUE(noFile[1].isEmpty());

    // A catalogue whose numbers run past the categories there are drives nothing past them.
    WriteFileBytes(Catalogue, "0 gold.png\n1000000 gold.png\n");
    EXPECT_TRUE(LoadTextPresetsCatalogue(Catalogue, 0, Presets).empty());
    // A negative count has to be treated as zero, because as a vector size it would turn into a
    // huge number.
    EXPECT_TRUE(LoadTextPresetsCatalogue(Catalogue, -4, Presets).empty());
    EXPECT_EQ(LoadTextPresetsCatalogue(Catalogue, 1, Presets)[0], (QStringList{"gold.png"}));
}

TEST(TextCategoryMembership, NameWithPictureExtensionInTheIndexedCategoryOnly)
{
    // The catalogue holds lower-case file names, while the query gives a name without extension.
    // Gold is looked up as gold.png and found, and Gold.png is not, as the extension is added once
    // more.
    const std::vector<QStringList> catalogue{{}, {"gold.png", "b 2.png"}};
    struct TCase {
        // The cases include one index before the first category and one past the last, 2 for a
        // catalogue of two. Both must give false without reading outside the vector.
        int32_t Index;
        const char *Name;
        bool In;
    } cases[] = {
        {1, "Gold", true},  {1, "b 2", true},    {1, "ice", false},      {0, "Gold", false},
        {2, "Gold", false}, {-1, "Gold", false}, {1, "Gold.png", false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Index << ' ' << c.Name);
        EXPECT_EQ(IsTextPresetInCategory(catalogue, c.Index, QString::fromUtf8(c.Name)), c.In);
    }
    // An empty key counts as the category of all texts, and so does all_text in any case.
    EXPECT_TRUE(TextCategoryShowsAll(QString()));
    EXPECT_TRUE(TextCategoryShowsAll(QStringLiteral("All_Text")));
    EXPECT_FALSE(TextCategoryShowsAll(QStringLiteral("warm")));
}

TEST(TextCategoryNames, ShippedCatalogueFilesEveryShippedPresetUnderACategory)
{
    const QString root = testsupport::BinDir() + QStringLiteral("/Data/");
    const TTextCategoryNames names = LoadTextCategoryNames(
        root + QStringLiteral("TitleImageCtg/TextCtgNames.dat"), QStringLiteral("English"));
    // Has to stop the test here, since asking an empty list for its first key is not allowed.
    ASSERT_FALSE(names.Keys.isEmpty());
    EXPECT_EQ(names.Keys.first(), QStringLiteral("all_text"));
    // The category count comes from the names file, so index i means the same category in
    // names.Keys and in the catalogue.
    const std::vector<QStringList> catalogue =
        LoadTextPresetsCatalogue(root + QStringLiteral("TitleImageCtg/TextPresetsCtg.dat"),
                                 int32_t(names.Keys.size()), root + QStringLiteral("LabelStyles/"));
    // Starts at 1 because index 0 is all_text, which shows every preset and so needs no entries of
    // its own.
    for (size_t i = 1; i < catalogue.size(); ++i)
        EXPECT_FALSE(catalogue[i].isEmpty()) << names.Keys[qsizetype(i)].toStdString();
    const QFileInfoList styles =
        QDir(root + QStringLiteral("LabelStyles")).entryInfoList({QStringLiteral("*.tdat")}, QDir::Files);
    // Without a lower bound, an empty folder would let the loop below pass with nothing checked.
    EXPECT_GE(styles.size(), 12);
    for (const QFileInfo &style : styles) {
        bool listed = false;
        // One category is enough. Once a style is found the flag stays set and the lookup is no
        // longer called.
        for (size_t i = 1; i < catalogue.size(); ++i)
            listed = listed || IsTextPresetInCategory(catalogue, int32_t(i), style.completeBaseName());
        EXPECT_TRUE(listed) << style.fileName().toStdString();
    }
}

TEST(NewItemBadge, KeyDropsThePresetsFolderAndBadgeSitsTopRight)
{
    // A bare name and a full path must give the same key. The folder is cut off without regard to
    // case, as the second path begins with /OPT, and the rest becomes lower case.
    EXPECT_EQ(NewTextStyleKey(QStringLiteral("Gold"), QStringLiteral("/opt/q/Data/LabelStyles/")), "gold");
    EXPECT_EQ(NewTextStyleKey(QStringLiteral("/OPT/q/Data/LabelStyles/Gold"),
                              QStringLiteral("/opt/q/Data/LabelStyles/")),
              "gold");
    // The badge ends at the right edge, 119 - 16 = 103, and sits two pixels below the top, 20 + 2
    // = 22.
    const TPoint at = NewItemBadgePosition({10, 20, 119, 60}, 16);
    EXPECT_EQ(at.X, 103);
    EXPECT_EQ(at.Y, 22);
}

TEST(TextDragFeedback, TimelineScrollsOnlyWhenTheLayersRowIsOutOfView)
{
    // Ruler 30 px high, timeline 200 px high.
    struct TCase {
        int32_t Top, Bottom;
        bool Scrolls;
    } cases[] = {
        {31, 66, false},  // right under the ruler
        {-10, 25, true},  // scrolled up under the ruler
        {20, 64, true},   // bottom above ruler + 35
        {40, 65, false},  // bottom at ruler + 35, top below the ruler
        {10, 157, true},  // top above the ruler, bottom above height - ruler - 12
        {10, 158, false}, // bottom at height - ruler - 12
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Top << ".." << c.Bottom);
        // The cases lie on both sides of two limits, 30 + 35 = 65 and 200 - 30 - 12 = 158. A
        // bottom equal to a limit still counts as in view, so 157 scrolls and 158 does not. An
        // empty result means leave the timeline where it is, which differs from scrolling to 0.
        const std::optional<int32_t> scroll = TextDragTimelineScroll(c.Top, c.Bottom, 30, 200);
        EXPECT_EQ(scroll.has_value(), c.Scrolls);
        if (scroll) {
            EXPECT_EQ(*scroll, 0);
        }
    }
    // Past the top only for a timeline hardly higher than its ruler.
    EXPECT_EQ(TextDragTimelineScroll(-40, -5, 30, 10), 34);

    // The values fit 2 / (100 x 10) = 0.002. A second argument of zero counts as one and gives 2 /
    // 100 = 0.02, and a first argument of zero gives a width of zero, avoiding the division.
    EXPECT_FLOAT_EQ(DroppedTextStrokeWidth(100, 10), 0.002f);
    EXPECT_FLOAT_EQ(DroppedTextStrokeWidth(100, 0), 0.02f);
    EXPECT_FLOAT_EQ(DroppedTextStrokeWidth(0, 10), 0.0f);
}
