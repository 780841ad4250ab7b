// The pictures and titles pages' catalogues without a window: categories and icons with their
// packs, exclusions, thumbnails, title order, drags and drops.
#include "platform/gr32/Bitmap32.h"
#include "platform/imageio/GifReader.h"
#include "src/titles/NewItemMarks.h"
#include "src/titles/PictureCatalogue.h"
#include "src/titles/TextPresets.h"
#include "src/titles/TitleCatalogue.h"
#include "src/titles/TitleRendering.h"

#include "tests/common/TestSupport.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace
{
// Makes the folders down to Path before writing, so a test can name a nested file straight away.
// The single byte "x" is no picture: tests built on it check names and presence, not image
// content.
void Touch(const QString &Path)
{
    QDir().mkpath(QFileInfo(Path).path());
    WriteFileBytes(Path, "x");
}

// How many frames of a GIF decode, each with something drawn; 0 when it does not load.
int32_t DecodedFrames(const QString &Path)
{
    TGifReader gif;
    if (!gif.LoadFromFile(Path))
        return 0;
    int32_t drawn = 0;
    for (int32_t i = 0; i < gif.ImageCount(); ++i) {
        TBitmap32 frame;
        gif.RenderFrame(i, frame);
        bool seen = false;
        // The top byte of a pixel is its alpha. The first pixel that is not fully transparent sets
        // seen, and the !seen in both conditions then ends the whole scan.
        for (int32_t y = 0; y < frame.Height() && !seen; ++y)
            for (int32_t x = 0; x < frame.Width() && !seen; ++x)
                seen = (frame.Pixel(x, y) >> 24) != 0;
        // A frame with nothing drawn is left out, so the result can be smaller than ImageCount.
        drawn += seen ? 1 : 0;
    }
    return drawn;
}

// Keeps just the last folder and the file name, so that expected values do not depend on where the
// temporary folder lies: "/tmp/q/Pictures/1.png" becomes "Pictures/1.png".
QStringList FileNames(const QStringList &Paths)
{
    QStringList names;
    for (const QString &p : Paths)
        names << QFileInfo(p).dir().dirName() + QLatin1Char('/') + QFileInfo(p).fileName();
    return names;
}
} // namespace

// The main file gives All, animals and gifs. The pack's two rows go in before gifs, and the icon
// of gifs, 3.png, has to move down with it, or each later row would show its neighbour's icon.
TEST(PictureCategories, PacksGoBeforeTheLastRowWithTheirIconsAligned)
{
    TempDir dir;
    const QString root = dir.file(QStringLiteral("Pictures/"));
    // The main file has the user's language; the pack only "english".
    WriteFileBytes(root + "PicturesCtgNames.dat", "[french]\nAll=Tout\nanimals=Animaux\n../evil=X\na/b=Y\n"
                                                  "gifs=Anim\n[english]\nAll=All\n");
    // Three icons for three usable keys: the keys "../evil" and "a/b" are dropped because they
    // hold a path, and they must not use up an icon number, or gifs would not get 3.png.
    for (const char *icon : {"1.png", "2.png", "3.png"})
        Touch(root + icon);
    // pack2 has an empty caption. Its key and icon still count as a row; it is only missing from
    // Captions.
    WriteFileBytes(root + "Pack/Info/PicturesCtgNames.dat", "[english]\npack1=One\npack2=\n");
    Touch(root + "Pack/Info/a.png");
    Touch(root + "Pack/Info/b.png");
    Touch(root + "Plain/x.png"); // no Info folder: no pack

    // "French" finds the section [french], so the language is matched without regard to case. The
    // pack has no such section and falls back to [english].
    const TPictureCategories c = LoadPictureCategories(root, QStringLiteral("French"));
    EXPECT_EQ(c.Keys, QStringList({"All", "animals", "pack1", "pack2", "gifs"}));
    EXPECT_EQ(FileNames(c.IconFiles), QStringList({"Pictures/1.png", "Pictures/2.png", "Info/a.png",
                                                   "Info/b.png", "Pictures/3.png"}));
    EXPECT_TRUE(c.Captions.contains("pack1=One"));
    // Joining the captions first makes this a search for the text anywhere in the list, where
    // contains on the list itself would only match a whole entry.
    EXPECT_FALSE(c.Captions.join(',').contains("pack2="));
    EXPECT_TRUE(IsAllPicturesCategory(c.Keys[0]));
    EXPECT_TRUE(IsAllPicturesCategory(QStringLiteral("ALL")));
}

// With no main names file there is no last row to insert before. Both rows must then land at the
// end in file order; an insert position of size minus one would be -1 here.
TEST(PictureCategories, APackReadIntoAnEmptyListIsAppended)
{
    TempDir dir;
    const QString root = dir.file(QStringLiteral("Pictures/"));
    QDir().mkpath(root);
    WriteFileBytes(root + "Pack/Info/PicturesCtgNames.dat", "[english]\nfirst=1\nsecond=2\n");
    Touch(root + "Pack/Info/a.png");
    Touch(root + "Pack/Info/b.png");
    const TPictureCategories c = LoadPictureCategories(root, QStringLiteral("english"));
    EXPECT_EQ(c.Keys, QStringList({"first", "second"}));
    EXPECT_EQ(FileNames(c.IconFiles), QStringList({"Info/a.png", "Info/b.png"}));
}

TEST(PictureCatalogue, ExclusionsFilesAndPreviews)
{
    TempDir dir;
    const QString exclude = dir.file(QStringLiteral("ExcludePictures.dat"));
    // An entry needs both a folder and a file name around the backslash. The blank lines,
    // "nofolder.png", "\x.png" and "folder\" each lack one or both, so one entry is left.
    WriteFileBytes(exclude, "animals\\cat.png\n\n   \nnofolder.png\n\\x.png\nfolder\\\n");
    const QStringList entries = LoadExcludePictures(exclude);
    EXPECT_EQ(entries, QStringList({"animals\\cat.png"}));
    // Category and file name are both compared without regard to case, and both have to match: the
    // same cat.png under birds stays visible.
    EXPECT_TRUE(IsPictureExcluded(entries, QStringLiteral("Animals"), QStringLiteral("Cat.PNG")));
    EXPECT_FALSE(IsPictureExcluded(entries, QStringLiteral("birds"), QStringLiteral("cat.png")));

    const QString folder = dir.file(QStringLiteral("animals/"));
    for (const char *f : {"b.GIF", "a.png", "c.jpg", "b.spng"})
        Touch(folder + f);
    // Only the .png and the .GIF are listed, sorted by name, with the extension recognised in any
    // case. The .spng is not a picture of its own but the still preview of b.GIF, found by
    // swapping the extension.
    EXPECT_EQ(CategoryPictureFiles(folder), QStringList({"a.png", "b.GIF"}));
    EXPECT_EQ(PicturePreviewFile(folder + "b.GIF"), folder + "b.spng");
}

// An 80 x 80 tile leaves 80 - 14 = 66 pixels each way. The 10 x 10 picture is enlarged to fill
// them, from 7 to 73. The 2000 x 1000 one becomes 66 x 33, and its top is (80 - 33) / 2 = 23.5,
// cut to 23, which puts the bottom at 56. A picture without width gives an empty rectangle instead
// of a division by zero.
TEST(PictureCatalogue, ThumbnailsFitTheTileLessFourteenPixels)
{
    EXPECT_EQ(PictureThumbnailPlace(10, 10, 80, 80), Rect(7, 7, 73, 73));
    EXPECT_EQ(PictureThumbnailPlace(2000, 1000, 80, 80), Rect(7, 23, 73, 56));
    EXPECT_EQ(PictureThumbnailPlace(0, 10, 80, 80), Rect(0, 0, 0, 0));
}

TEST(PictureCatalogue, NamesAnglesAndDrops)
{
    // A file below the pictures folder is named by category and file, in lower case and with a
    // backslash, the same form the exclusion list uses. A file from elsewhere keeps its bare name
    // and its case.
    EXPECT_EQ(PictureCatalogueName("/opt/q/Data/Pictures/Animals/Cat.png", "/opt/q/Data/Pictures/"),
              "animals\\cat.png");
    EXPECT_EQ(PictureCatalogueName("/home/u/Cat.png", "/opt/q/Data/Pictures/"), "Cat.png");

    struct AngleCase {
        const char *File;
        int32_t Orientation;
        int32_t Angle;
    };
    // The orientation only counts for the extension .jpg, in any case: 6 gives 270, 3 gives 180
    // and 8 gives 90. The same orientation 6 on a .jpeg or .png gives no turn.
    const AngleCase angles[] = {
        {"a.jpg", 6, 270}, {"a.JPG", 3, 180}, {"a.jpg", 8, 90},
        {"a.jpeg", 6, 0},  {"a.jpg", 1, 0},   {"a.png", 6, 0},
    };
    for (const AngleCase &c : angles)
        EXPECT_EQ(ExifAngleForPicture(c.File, c.Orientation), c.Angle) << c.File << ' ' << c.Orientation;

    for (const char *f : {"a.emf", "b.WMF", "c.pcx"})
        EXPECT_TRUE(IsUnreadablePictureFile(f));
    EXPECT_FALSE(IsUnreadablePictureFile("d.gif"));

    // A layer left of and above the page is shifted so that edge 1 stays reachable.
    const TFloatRect moved = KeepLayerReachable({-50, -40, -10, 0.5f});
    // The right edge at -10 is moved to 1, a shift of 11, so the left edge goes from -50 to -39.
    // The bottom at 0.5 needs a shift of 0.5, which takes the top from -40 to -39.5. Both edges of
    // an axis move together, so the size is kept.
    EXPECT_FLOAT_EQ(moved.Left, -39);
    EXPECT_FLOAT_EQ(moved.Right, 1);
    EXPECT_FLOAT_EQ(moved.Top, -39.5f);
    EXPECT_FLOAT_EQ(moved.Bottom, 1);

    // A drop time is held between 0 and the given end, both included; a time in between passes
    // unchanged.
    EXPECT_EQ(ClampDropTime(-300, 5000), 0);
    EXPECT_EQ(ClampDropTime(9000, 5000), 5000);
    EXPECT_EQ(ClampDropTime(1200, 5000), 1200);
}

// The distance is taken per axis, in either direction, and has to exceed the limit. The point
// (103, 97) is more than 4 pixels away in a straight line, yet 3 on each axis, so no drag starts;
// 4 on one axis is enough. Titles need 5 where the text presets need 4.
TEST(CatalogueDrags, PicturesStartPastThreeTitlesPastFour)
{
    const TPoint press{100, 100};
    EXPECT_FALSE(TextPresetDragStarts(press, 103, 97));
    EXPECT_TRUE(TextPresetDragStarts(press, 104, 100));
    EXPECT_FALSE(TitleDragStarts(press, 104, 96));
    EXPECT_TRUE(TitleDragStarts(press, 100, 105));
    EXPECT_EQ(StoryboardDropX(40), 90);
    EXPECT_EQ(StoryboardDropX(300), 300);
}

TEST(TitleCategories, BuiltInThenPacksWithThreeIconsEach)
{
    TempDir dir;
    const QString ctg = dir.file(QStringLiteral("TitleImageCtg/"));
    const QString additions = dir.file(QStringLiteral("ADDITIONS/"));
    // The text names have a [german] section and the title names do not, so one load shows both
    // the chosen language and the fallback to English.
    WriteFileBytes(ctg + "TextCtgNames.dat", "[german]\nall_text=Alle\n[english]\nall_text=All\n");
    WriteFileBytes(ctg + "TitleCtgNames.dat", "[english]\nall_title=All titles\nlove=\n");
    for (const char *icon : {"0.png", "1.png"})
        Touch(ctg + icon);
    // A pack's names file is TitleCtgName.dat, without the "s" of the built-in TitleCtgNames.dat.
    WriteFileBytes(additions + "pack/Info/TitleCtgName.dat", "[english]\nwedding=Wedding\n");
    Touch(additions + "pack/Info/Icon_ctg.png");

    const TTitleCategories c = LoadTitleCategories(ctg, additions, QStringLiteral("German"));
    EXPECT_EQ(c.TextKeys, QStringList({"all_text"}));
    EXPECT_EQ(c.TitleKeys, QStringList({"all_title", "love", "wedding"}));
    // Counts the title rows that come from the built-in file, all_title and love. The text row and
    // the pack's wedding are not in it. The presets catalogue takes this number to know where the
    // pack rows begin.
    EXPECT_EQ(c.InternalCount, 2);
    // love has an empty caption: it stays a key but gets no entry here.
    EXPECT_EQ(c.Captions, QStringList({"all_text=Alle", "all_title=All titles", "wedding=Wedding"}));
    // Two numbered files for the built-in rows and three entries for the pack's single row: 2 + 3
    // = 5.
    EXPECT_EQ(c.IconFiles.size(), 5);
    EXPECT_TRUE(c.IconFiles.last().endsWith("Icon_ctg.png"));
}

TEST(TitlePresets, BuiltInLinesCheckedAndPacksAfterTheBuiltInCategories)
{
    TempDir dir;
    const QString standard = dir.file(QStringLiteral("STANDART/"));
    const QString additions = dir.file(QStringLiteral("ADDITIONS/"));
    for (const char *f : {"1.jpg", "2.jpg", "Big.jpg"})
        Touch(standard + f);
    // This file really exists one level above the standard folder. The line "1 ../secret.jpg" must
    // therefore be refused for its path, not because nothing is found there.
    Touch(dir.file(QStringLiteral("secret.jpg")));
    const QString list = dir.file(QStringLiteral("TitlePresetsCtg.dat"));
    // Kept: 1.jpg, 2.jpg, big.jpg (lower-cased, found in any case). Skipped: no blank, a missing file, an
    // index out of range, a negative or non-numeric index, a name reaching out of the folder, blank lines.
    WriteFileBytes(list, "1 1.jpg\n  2   2.jpg  \n1 BIG.JPG\nnoblank\n1 missing.jpg\n3 1.jpg\n"
                         "-1 1.jpg\nx 1.jpg\n1 ../secret.jpg\n\n");
    // Pack b is written before pack a, so the order of the results has to come from the folder
    // names and not from the order of creation.
    WriteFileBytes(additions + "b/Info/TitlePresets.dat", "b\\Two.jpg\n\n  b\\One.jpg \n");
    WriteFileBytes(additions + "a/Info/TitlePresets.dat", "a\\x.jpg\n");

    // Three categories, all of them built in, so valid indices are 0 to 2 and the list's index 3
    // is refused. The two packs are added behind them as rows 3 and 4, which makes five.
    const std::vector<QStringList> p = LoadTitlePresetsCatalogue(list, standard, additions, 3, 3);
    ASSERT_EQ(p.size(), 5u);
    EXPECT_TRUE(p[0].isEmpty());
    EXPECT_EQ(p[1], QStringList({"1.jpg", "big.jpg"}));
    EXPECT_EQ(p[2], QStringList({"2.jpg"}));
    EXPECT_EQ(p[3], QStringList({"a\\x.jpg"}));
    // Within a pack the order of the file is kept, Two before One. Spaces around a name and blank
    // lines are dropped, but the case stays, unlike the lower-cased built-in names.
    EXPECT_EQ(p[4], QStringList({"b\\Two.jpg", "b\\One.jpg"}));
    // No categories: nothing; a missing list: empty categories.
    EXPECT_TRUE(LoadTitlePresetsCatalogue(list, standard, QString(), 0, 0).empty());
    EXPECT_EQ(LoadTitlePresetsCatalogue(dir.file("none.dat"), standard, QString(), 2, 2),
              std::vector<QStringList>(2));
}

// The 42 x 10 icon is halved to 21 x 5, keeping its proportions, while the 12 x 12 one already
// fits and is not enlarged. Loading ends at 2.png although 3.png is good: skipping the bad file
// would give 3.png the index of another row's icon.
TEST(TitleCategories, IconsFitTheirCellAndStopAtABrokenFile)
{
    TempDir dir;
    QImage wide(42, 10, QImage::Format_ARGB32);
    wide.fill(Qt::red);
    wide.save(dir.file("0.png"));
    QImage small(12, 12, QImage::Format_ARGB32);
    small.fill(Qt::blue);
    small.save(dir.file("1.png"));
    WriteFileBytes(dir.file("2.png"), "not a picture");
    small.save(dir.file("3.png"));
    const std::vector<QImage> icons =
        LoadCategoryIcons({dir.file("0.png"), dir.file("1.png"), dir.file("2.png"), dir.file("3.png")});
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0].size(), QSize(21, 5));
    EXPECT_EQ(icons[1].size(), QSize(12, 12));
}

TEST(TitleTemplates, OnlyPicturesWithATemplateInNameOrder)
{
    TempDir dir;
    const QString folder = dir.file(QStringLiteral("STANDART/"));
    const QString additions = dir.file(QStringLiteral("ADDITIONS/"));
    // A title needs both files: lonely.jpg has no template and c.brtz no picture, so neither is
    // listed. b comes before a here to show that the result is sorted.
    for (const char *f : {"b.jpg", "b.brtz", "a.jpg", "a.brtz", "lonely.jpg", "c.brtz"})
        Touch(folder + f);
    for (const char *f : {"Gold/x.jpg", "Gold/x.brtz"})
        Touch(additions + f);
    QStringList names;
    for (const TTitleEntry &t : ListTitleTemplates(folder, additions))
        names << t.Name;
    // A title from a pack carries its folder in lower case, "gold\x", which keeps it apart from a
    // built-in title called x.
    EXPECT_EQ(names, QStringList({"a", "b", "gold\\x"}));
    EXPECT_TRUE(ListTitleTemplates(dir.file("missing/"), QString()).empty());
}

TEST(TitleOrder, CategoryThenSortListThenNaturalOrder)
{
    TempDir dir;
    TActionsNewTitles marks;
    marks.MinVersion = 1;
    marks.MaxVersion = 26;
    const QString list = dir.file(QStringLiteral("NewTitles.dat"));
    // Zeta stands before alpha, against the alphabet, so the case zeta before alpha can only pass
    // if the list decides. The compared names are in lower case, so case must not matter.
    WriteFileBytes(list, "[26.0]\nName1=Zeta\nName2=alpha\n");
    marks.LoadNewTitlesFromFile(list, true);
    struct Case {
        const char *A;
        int32_t CtgA;
        const char *B;
        int32_t CtgB;
        int32_t Sign;
    };
    // The category decides first: z in -1 comes before a in 0. Within one category a listed title
    // precedes an unlisted one, as zeta does t10. Two unlisted titles compare by number, t2 before
    // t10, where plain text order would give the reverse.
    const Case cases[] = {
        {"z", -1, "a", 0, -1},       {"a", 2, "b", 1, 1},     {"zeta", 1, "alpha", 1, -1},
        {"alpha", 1, "beta", 1, -1}, {"t2", 1, "t10", 1, -1}, {"t10", 1, "zeta", 1, 1},
    };
    for (const Case &c : cases) {
        const int32_t r = CompareTitles(c.A, c.CtgA, c.B, c.CtgB, &marks);
        // Reduces the result to -1, 0 or 1, since only the sign of a comparison has a meaning.
        EXPECT_EQ((r > 0) - (r < 0), c.Sign) << c.A << " vs " << c.B;
    }
}

TEST(TitleRows, TargetRowAndNewItemKey)
{
    // Neither argument decides alone: a first argument of 0 gives Layers with 5 but Slides with 1,
    // and a second argument of 1 gives Layers with 4 but Slides with 0.
    EXPECT_EQ(TitleTargetRow(4, 1), TTitleTargetRow::Layers);
    EXPECT_EQ(TitleTargetRow(2, 5), TTitleTargetRow::Slides);
    EXPECT_EQ(TitleTargetRow(0, 5), TTitleTargetRow::Layers);
    EXPECT_EQ(TitleTargetRow(0, 1), TTitleTargetRow::Slides);
    EXPECT_EQ(TitleNewItemKey("/p/Templates/TITLES/ADDITIONS/Gold/x.jpg", "gold\\x"), "gold\\x");
    EXPECT_EQ(TitleNewItemKey("/p/Templates/TITLES/STANDART/Love.jpg", "Love"), "Love");
}

TEST(TitlePreview, PicturesAreScaledTo1080RowsAndBadFilesRefused)
{
    TempDir dir;
    struct Case {
        const char *File;
        QSize Stored; // 0 x 0: bytes that are no picture; invalid: no file
        QSize Shown;  // empty: refused
    };
    // Every accepted picture ends up 1080 rows high with its proportions kept, whether that
    // enlarges or shrinks it: 100 x 300 is scaled by 3.6 to 360 x 1080, and 4000 x 2000 by 0.54 to
    // 2160 x 1080.
    const Case cases[] = {
        {"wide.jpg", {64, 36}, {1920, 1080}},    {"tall.png", {100, 300}, {360, 1080}},
        {"big.png", {4000, 2000}, {2160, 1080}}, {"broken.jpg", {0, 0}, {}},
        {"missing.jpg", {-1, -1}, {}},
    };
    for (const Case &c : cases) {
        const QString path = dir.file(QLatin1String(c.File));
        // This has to be tested before isValid, because Qt counts a size of 0 x 0 as valid. Only a
        // negative size such as -1 x -1 is invalid, and for that no file is written.
        if (c.Stored == QSize(0, 0)) {
            WriteFileBytes(path, "not a picture");
        } else if (c.Stored.isValid()) {
            QImage picture(c.Stored, QImage::Format_RGB32);
            picture.fill(Qt::darkCyan);
            ASSERT_TRUE(picture.save(path));
        }
        TBitmap32 shown;
        // The bitmap starts with a size of its own, so a refused file has to empty it: the 0 x 0
        // expected below would fail if the old content were left.
        shown.SetSize(5, 5);
        EXPECT_EQ(LoadTitlePreviewPicture(shown, path), c.Shown.isValid()) << c.File;
        EXPECT_EQ(QSize(shown.Width(), shown.Height()), c.Shown.isValid() ? c.Shown : QSize(0, 0)) << c.File;
    }
    TBitmap32 none;
    EXPECT_FALSE(LoadTitlePreviewPicture(none, QString()));
    // A player that drew nothing gives no still.
    EXPECT_FALSE(ScaleToTitleStill(none));
    EXPECT_TRUE(none.Empty());
}

TEST(TitleBrowser, ShiftRangesAndTheDragPictureOfSeveralTitles)
{
    struct Case {
        int32_t Anchor, First, Hit;
        std::vector<int32_t> Range;
    };
    // The range runs from the anchor towards the hit and keeps that direction, so 5 to 3 gives 5,
    // 4, 3. Without an anchor it starts at First. If both are -1, or nothing was hit, it is empty.
    const Case cases[] = {
        {2, 0, 5, {2, 3, 4, 5}}, {5, 0, 3, {5, 4, 3}}, {-1, 1, 3, {1, 2, 3}},
        {4, 0, 4, {4}},          {-1, -1, 3, {}},      {2, 0, -1, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TitleShiftRange(c.Anchor, c.First, c.Hit), c.Range) << c.Anchor << " " << c.Hit;

    // The first title in front (bottom right), the others showing at the top left behind it.
    const auto filled = [](Qt::GlobalColor Colour) {
        QImage thumb(140, 90, QImage::Format_RGB32);
        thumb.fill(Colour);
        return thumb;
    };
    // The result keeps the size of one thumbnail, so with several titles each is drawn smaller and
    // shifted diagonally. Red, the first, covers the bottom right; blue shows at (18, 12) and
    // green, the last, at (10, 4). The top right corner is left transparent.
    const QImage picture =
        StackedDragPicture({filled(Qt::red), filled(Qt::blue), filled(Qt::green)}, 140, 90);
    ASSERT_EQ(picture.size(), QSize(140, 90));
    EXPECT_EQ(picture.pixelColor(130, 80), QColor(Qt::red));
    EXPECT_EQ(picture.pixelColor(10, 4), QColor(Qt::green));
    EXPECT_EQ(picture.pixelColor(18, 12), QColor(Qt::blue));
    EXPECT_EQ(picture.pixelColor(139, 0).alpha(), 0);
    // One title fills the picture; none leaves it clear.
    EXPECT_EQ(StackedDragPicture({filled(Qt::red)}, 140, 90).pixelColor(2, 2), QColor(Qt::red));
    EXPECT_EQ(StackedDragPicture({}, 140, 90).pixelColor(70, 45).alpha(), 0);
}

TEST(ShippedCatalogues, PicturesAndAnimationIconsAreComplete)
{
    const QString data = testsupport::BinDir() + QStringLiteral("/Data/");
    const TPictureCategories c =
        LoadPictureCategories(data + QStringLiteral("Pictures/"), QStringLiteral("english"));
    ASSERT_GE(c.Keys.size(), 9);
    EXPECT_TRUE(IsAllPicturesCategory(c.Keys.first()));
    EXPECT_EQ(c.IconFiles.size(), c.Keys.size());
    // Starts at 1 because row 0 is the row for all pictures. Every other key must name a folder
    // with at least one listed picture.
    for (qsizetype i = 1; i < c.Keys.size(); ++i)
        EXPECT_FALSE(CategoryPictureFiles(data + QStringLiteral("Pictures/") + c.Keys[i]).isEmpty())
            << c.Keys[i].toStdString();
    const TTitleCategories t =
        LoadTitleCategories(data + QStringLiteral("TitleImageCtg/"), QString(), QStringLiteral("english"));
    ASSERT_FALSE(t.TitleKeys.isEmpty());
    EXPECT_EQ(t.TitleKeys.first(), QStringLiteral("all_title"));
    // Every category row has its icons, every built-in title its preview, and every title the
    // catalogue lists is shipped.
    const QString titles = testsupport::BinDir() + QStringLiteral("/Templates/TITLES/");
    const TTitleCategories all =
        LoadTitleCategories(data + QStringLiteral("TitleImageCtg/"), titles + QStringLiteral("ADDITIONS/"),
                            QStringLiteral("english"));
    EXPECT_EQ(all.IconFiles.size(), 3 * (all.TextKeys.size() + all.TitleKeys.size()));
    // Loading stops at the first broken file, so an equal count proves that every icon can be
    // read.
    EXPECT_EQ(LoadCategoryIcons(all.IconFiles).size(), size_t(all.IconFiles.size()));
    const std::vector<TTitleEntry> shipped =
        ListTitleTemplates(titles + QStringLiteral("STANDART/"), titles + QStringLiteral("ADDITIONS/"));
    EXPECT_GE(shipped.size(), 24u);
    const std::vector<QStringList> presets = LoadTitlePresetsCatalogue(
        data + QStringLiteral("TitleImageCtg/TitlePresetsCtg.dat"), titles + QStringLiteral("STANDART/"),
        titles + QStringLiteral("ADDITIONS/"), int32_t(all.TitleKeys.size()), all.InternalCount);
    ASSERT_EQ(presets.size(), size_t(all.TitleKeys.size()));
    qsizetype listed = 0;
    for (size_t i = 1; i < presets.size(); ++i) {
        EXPECT_FALSE(presets[i].isEmpty()) << all.TitleKeys[qsizetype(i)].toStdString();
        listed += presets[i].size();
    }
    // Each shipped title is also looked up below. Together with equal totals this means that no
    // title is listed twice and no list entry lacks its title.
    EXPECT_EQ(listed, qsizetype(shipped.size()));
    for (const TTitleEntry &t : shipped) {
        EXPECT_FALSE(QImage(t.Picture).isNull()) << t.Name.toStdString();
        EXPECT_GE(TitleCategoryIndex(presets, t.Name), 1) << t.Name.toStdString();
    }
    // The number is how many animations a folder holds, counted from 0: TextIn has 0.png to
    // 14.png.
    for (const auto &[folder, count] :
         {std::pair{"TextIn", 15}, {"TextOut", 11}, {"ClipartIn", 14}, {"ClipartOut", 11}})
        for (int32_t i = 0; i < count; ++i) {
            const QString base = data + QStringLiteral("AnimLayer/%1/%2").arg(QLatin1String(folder)).arg(i);
            EXPECT_FALSE(QImage(base + QStringLiteral(".png")).isNull()) << folder << ' ' << i;
            // Every animation but "none" has a demo that plays.
            if (i > 0) {
                EXPECT_GT(DecodedFrames(base + QStringLiteral(".gif")), 1) << folder << ' ' << i;
            }
        }
    // The last category holds the animated stickers, each with its still preview.
    const QString animated = data + QStringLiteral("Pictures/") + c.Keys.last() + QLatin1Char('/');
    const QStringList gifs = CategoryPictureFiles(animated);
    ASSERT_FALSE(gifs.isEmpty());
    for (const QString &name : gifs) {
        const QString gif = animated + name;
        EXPECT_TRUE(gif.endsWith(QStringLiteral(".gif"))) << gif.toStdString();
        EXPECT_GT(DecodedFrames(gif), 1) << gif.toStdString();
        // Naming the format makes Qt read the preview as PNG, whatever its .spng extension
        // suggests.
        EXPECT_FALSE(QImage(PicturePreviewFile(gif), "PNG").isNull()) << gif.toStdString();
    }
}

TEST(TitleCategoryColumn, BothListsShareTheHeightWithinTheirLimits)
{
    struct Case {
        const char *Name;
        int32_t Free, Texts, Titles;
        double Scale;
        int32_t Margins;
        int32_t Item, TextList, TitleList, Gap;
    };
    // In the shared case the ten rows split 270 into 27 each, between the limits 23 and 30. A list
    // is then 5 x 27 + 10 = 145 high, and the gap of 5 is half of 270 + 30 - 290. The upper limit
    // and the extra 10 grow with the scale: at 2.0 they are 60 and 20, so two rows take 140. An
    // empty list gets 25 at either scale.
    const Case cases[] = {
        {"both empty", 500, 0, 0, 1.0, 0, 23, 25, 25, 7},
        {"both empty, large screen", 500, 0, 0, 1.5, 0, 23, 25, 25, 7},
        {"room to spare: 30 at most", 450, 5, 4, 1.0, 10, 30, 160, 130, 7},
        {"crowded: never below 23", 100, 10, 10, 1.0, 0, 23, 240, 240, 1},
        {"shared height", 270, 5, 5, 1.0, 30, 27, 145, 145, 5},
        {"large screen", 1000, 2, 2, 2.0, 0, 60, 140, 140, 7},
        {"no free height", -40, 1, 0, 1.0, 0, 23, 33, 25, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const TTitleCategoryColumn l =
            LayoutTitleCategoryColumn(c.Free, c.Texts, c.Titles, c.Scale, c.Margins);
        EXPECT_EQ(l.ItemHeight, c.Item);
        EXPECT_EQ(l.TextListHeight, c.TextList);
        EXPECT_EQ(l.TitleListHeight, c.TitleList);
        EXPECT_EQ(l.Gap, c.Gap);
    }
}
