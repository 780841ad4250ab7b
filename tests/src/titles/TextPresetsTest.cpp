// The add-text browser's rules without a window: preset order, new-item marks, the drag threshold
// and where a dropped box lands on the page.
#include "src/titles/TextPresets.h"
#include "src/titles/NewTextStyles.h"

#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace
{
// A list file with an old section, two sections inside the window and a gap in the names.
const QByteArray kList = "[1.0]\nName1=Old\n"
                         "[25.5]\nName1=Gold\nName2=Plain\n"
                         "[26.0]\nName1=Neon\nName2=\nName3=Skipped\n";

// Writes kList into the caller's temp folder and loads it, so a test can load the same file again
// under other settings through Dir. The window is set before the load, because the sections are
// picked by it as they are read.
TActionsNewTextStyles Marks(const TempDir &Dir, double Min, double Max)
{
    TActionsNewTextStyles marks;
    marks.MinVersion = Min;
    marks.MaxVersion = Max;
    const QString file = Dir.file(QStringLiteral("NewLabelStyles.dat"));
    WriteFileBytes(file, kList);
    marks.LoadNewTextStylesFromFile(file, true);
    return marks;
}
} // namespace

TEST(TextPresets, ListFileGivesMarksAndSortOrderOfTheVersionWindow)
{
    TempDir dir;
    const TActionsNewTextStyles marks = Marks(dir, 25.0, 26.0);
    // Names are stored in lower case and in file order. With the window 25.0 to 26.0, section 1.0
    // falls out, 25.5 gives gold and plain, and 26.0 gives neon. The empty Name2 ends its section,
    // so Name3 is not reached.
    EXPECT_EQ(marks.StringsNames, (QStringList{"gold", "plain", "neon"}));
    EXPECT_EQ(marks.SortStrings, (QStringList{"gold", "plain", "neon"}));
    EXPECT_TRUE(marks.IsNewTextStyles(QStringLiteral("GOLD")));
    EXPECT_FALSE(marks.IsNewTextStyles(QStringLiteral("Old")));
    // The lookup ignores case and counts from 0 across sections: neon follows the two names of
    // 25.5. An unlisted name gives -1.
    EXPECT_EQ(marks.GetIndexInSortStrings(QStringLiteral("Neon")), 2);
    EXPECT_EQ(marks.GetIndexInSortStrings(QStringLiteral("Skipped")), -1);

    // Past the marking period nothing is new, but the order stays.
    TActionsNewTextStyles expired;
    expired.MinVersion = 25.0;
    expired.MaxVersion = 26.0;
    // Set before the load, since it decides whether names are marked as new. The file read here is
    // the one Marks() wrote above.
    expired.DateOutNewTextStyles = 0;
    expired.LoadNewTextStylesFromFile(dir.file(QStringLiteral("NewLabelStyles.dat")), true);
    EXPECT_TRUE(expired.StringsNames.isEmpty());
    EXPECT_EQ(expired.SortStrings.size(), 3);
}

TEST(TextPresets, VersionTextReadsWithAPointOrGivesOne)
{
    EXPECT_DOUBLE_EQ(VersionTextToFloat(QStringLiteral("26.5")), 26.5);
    // Empty or unreadable text falls back to 1.0 rather than 0.
    EXPECT_DOUBLE_EQ(VersionTextToFloat(QString()), 1.0);
    EXPECT_DOUBLE_EQ(VersionTextToFloat(QStringLiteral("new")), 1.0);
}

TEST(TextPresets, SortListFirstThenNaturalOrder)
{
    TempDir dir;
    const TActionsNewTextStyles marks = Marks(dir, 25.0, 26.0);
    // Sign is the expected direction: -1 when A sorts before B, 1 when after, 0 when equal.
    struct TCase {
        const char *A, *B;
        int Sign;
    } cases[] = {
        {"Plain", "Gold", 1},      // both listed: by place
        {"Gold", "Neon", -1},      // both listed
        {"Neon", "Aardvark", -1},  // listed before unlisted
        {"Aardvark", "Plain", 1},  // unlisted after listed
        {"Text 9", "Text 10", -1}, // both unlisted: natural order
        {"text 10", "Text 10", 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::string(c.A) + " / " + c.B);
        const int32_t r = CompareTextPresetNames(QString::fromUtf8(c.A), QString::fromUtf8(c.B), &marks);
        // Reduces the result to -1, 0 or 1, as the size of the difference is no part of the
        // contract: 7 would give 1 - 0 = 1.
        EXPECT_EQ((r > 0) - (r < 0), c.Sign);
    }
    // Without a list, natural order alone decides, ignoring case. 2 comes before 10 as a number,
    // while a character comparison would put "b 10" first.
    EXPECT_LT(CompareTextPresetNames(QStringLiteral("B 2"), QStringLiteral("b 10"), nullptr), 0);
}

TEST(TextPresets, StyleFileReplacesThePictureExtension)
{
    EXPECT_EQ(TextStyleFileOf(QStringLiteral("/d/Label.Styles/Gold.png")),
              QStringLiteral("/d/Label.Styles/Gold.tdat"));
    // The dot in the folder name must not be taken for the start of an extension; a name without
    // one gets .tdat appended.
    EXPECT_EQ(TextStyleFileOf(QStringLiteral("/d/Label.Styles/Gold")),
              QStringLiteral("/d/Label.Styles/Gold.tdat"));
    EXPECT_EQ(TextStyleFileOf(QString()), QString());
}

TEST(TextPresets, DragStartsBeyondThreePixels)
{
    const TPoint press{50, 20};
    // The axes are measured separately: (47,17) is 3 away on both, about 4.2 diagonally, and still
    // does not start a drag. A distance of 4 on one axis is enough, in either direction.
    struct TCase {
        int32_t X, Y;
        bool Starts;
    } cases[] = {{53, 20, false}, {54, 20, true}, {47, 17, false},
                 {46, 20, true},  {50, 24, true}, {50, 16, true}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.X << "," << c.Y);
        EXPECT_EQ(TextPresetDragStarts(press, c.X, c.Y), c.Starts);
    }
}

TEST(TextPresets, DropBoxLandsOnThePageUnlessWhollyOutside)
{
    const TFloatPoint page{640, 360};
    const TFloatPoint box{100, 50};
    // Point and box size are both divided by the scale. For the first case 100 / 0.5 = 200 and 40
    // / 0.5 = 80, and the 100 x 50 box becomes 200 x 100, ending at 400, 180. A zero scale counts
    // as 1.
    struct TCase {
        TFloatPoint Point;
        TFloatPoint Scale;
        bool Lands;
        TFloatRect Box;
    } cases[] = {
        {{100, 40}, {0.5f, 0.5f}, true, {200, 80, 400, 180}},
        {{-40, 40}, {0.5f, 0.5f}, true, {-80, 80, 120, 180}}, // partly left of the page
        {{-150, 40}, {1, 1}, false, {-150, 40, -50, 90}},     // wholly left
        {{10, -60}, {1, 1}, false, {10, -60, 110, -10}},      // wholly above
        {{700, 10}, {1, 1}, false, {700, 10, 800, 60}},       // right of the page
        {{20, 30}, {0, 0}, true, {20, 30, 120, 80}},          // no scale yet
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Point.X << "," << c.Point.Y);
        TFloatRect landed{};
        EXPECT_EQ(TextDropBoxOnPage(c.Point, box, c.Scale, page, landed), c.Lands);
        // The box is filled in for a refused drop too, so it is compared in both outcomes.
        EXPECT_EQ(landed, c.Box);
    }
}
