// The pictures and titles pages' catalogues without a window: categories and icons with their
// packs, exclusions, thumbnails, title order, drags and drops.
#include "src/mainwindow/titles/NewItemMarks.h"
#include "src/mainwindow/titles/PictureCatalogue.h"
#include "src/mainwindow/titles/TextPresets.h"
#include "src/mainwindow/titles/TitleCatalogue.h"

#include "tests/common/TestSupport.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace
{
// Writes a single byte, which is no valid image. Tests built on this helper can therefore rely on
// names, places and existence of files, but not on decoding them.
void Touch(const QString &Path)
{
    // mkpath also succeeds when the folder is already there, so several files can be put into one
    // folder by repeated calls.
    QDir().mkpath(QFileInfo(Path).path());
    WriteFileBytes(Path, "x");
}

// Cuts each path down to its parent folder and file name. That drops the temporary folder, which
// differs from run to run, but still tells an icon of the main folder ("Pictures/1.png") from one
// of a pack ("Info/a.png").
QStringList FileNames(const QStringList &Paths)
{
    QStringList names;
    for (const QString &p : Paths)
        names << QFileInfo(p).dir().dirName() + QLatin1Char('/') + QFileInfo(p).fileName();
    return names;
}
} // namespace

// Keys and icons are parallel lists, so a pack's rows have to be inserted at the same place in
// both.
TEST(PictureCategories, PacksGoBeforeTheLastRowWithTheirIconsAligned)
{
    TempDir dir;
    // The slash at the end matters, because file names are appended to root directly.
    const QString root = dir.file(QStringLiteral("Pictures/"));
    // The main file has the user's language; the pack only "english".
    WriteFileBytes(root + "PicturesCtgNames.dat", "[french]\nAll=Tout\nanimals=Animaux\n../evil=X\na/b=Y\n"
                                                  "gifs=Anim\n[english]\nAll=All\n");
    // Three icons match the three main keys that are accepted: All, animals and gifs. The keys
    // "../evil" and "a/b" contain path separators and must not become categories, so they take no
    // icon either.
    for (const char *icon : {"1.png", "2.png", "3.png"})
        Touch(root + icon);
    // pack2 has an empty caption: it still becomes a category with an icon, but gets no caption
    // entry.
    WriteFileBytes(root + "Pack/Info/PicturesCtgNames.dat", "[english]\npack1=One\npack2=\n");
    Touch(root + "Pack/Info/a.png");
    Touch(root + "Pack/Info/b.png");
    Touch(root + "Plain/x.png"); // no Info folder: no pack

    // The language is given as "French" while the section is "[french]", so the lookup must ignore
    // case.
    const TPictureCategories c = LoadPictureCategories(root, QStringLiteral("French"));
    // The main rows All, animals, gifs receive pack1 and pack2 before gifs, which moves from index
    // 2 to index 4. Its icon 3.png has to move along with it.
    EXPECT_EQ(c.Keys, QStringList({"All", "animals", "pack1", "pack2", "gifs"}));
    EXPECT_EQ(FileNames(c.IconFiles), QStringList({"Pictures/1.png", "Pictures/2.png", "Info/a.png",
                                                   "Info/b.png", "Pictures/3.png"}));
    EXPECT_TRUE(c.Captions.contains("pack1=One"));
    // contains on a string list compares whole entries, so the list is joined first to search for
    // "pack2=" as a part of any caption.
    EXPECT_FALSE(c.Captions.join(',').contains("pack2="));
    EXPECT_TRUE(IsAllPicturesCategory(c.Keys[0]));
    EXPECT_TRUE(IsAllPicturesCategory(QStringLiteral("ALL")));
}

// With no main names file there is no last row to insert before, so the pack's rows simply become
// the list, in their own order.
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
    // Only the first line has both a folder and a file name. The empty line, the blanks, the name
    // without a folder, the one with an empty folder and the one with an empty file name are all
    // dropped.
    WriteFileBytes(exclude, "animals\\cat.png\n\n   \nnofolder.png\n\\x.png\nfolder\\\n");
    const QStringList entries = LoadExcludePictures(exclude);
    EXPECT_EQ(entries, QStringList({"animals\\cat.png"}));
    // Folder and file are compared without regard to case, and both must match: the same file name
    // under birds stays visible.
    EXPECT_TRUE(IsPictureExcluded(entries, QStringLiteral("Animals"), QStringLiteral("Cat.PNG")));
    EXPECT_FALSE(IsPictureExcluded(entries, QStringLiteral("birds"), QStringLiteral("cat.png")));

    const QString folder = dir.file(QStringLiteral("animals/"));
    for (const char *f : {"b.GIF", "a.png", "c.jpg", "b.spng"})
        Touch(folder + f);
    // Of the four files only the png and the GIF are listed, sorted by name. The .spng is not a
    // picture of its own here but serves as the preview of b.GIF.
    EXPECT_EQ(CategoryPictureFiles(folder), QStringList({"a.png", "b.GIF"}));
    EXPECT_EQ(PicturePreviewFile(folder + "b.GIF"), folder + "b.spng");
}

TEST(PictureCatalogue, ThumbnailsFitTheTileLessFourteenPixels)
{
    // An 80 pixel tile leaves 80 - 14 = 66 pixels, so a small square is enlarged to 7..73. A
    // 2000x1000 picture becomes 66x33, and its top is (80 - 33) / 2 = 23.5, cut to 23, which puts
    // the bottom at 56. A picture without width gives an empty rectangle.
    EXPECT_EQ(PictureThumbnailPlace(10, 10, 80, 80), Rect(7, 7, 73, 73));
    EXPECT_EQ(PictureThumbnailPlace(2000, 1000, 80, 80), Rect(7, 23, 73, 56));
    EXPECT_EQ(PictureThumbnailPlace(0, 10, 80, 80), Rect(0, 0, 0, 0));
}

TEST(PictureCatalogue, NamesAnglesAndDrops)
{
    // Below the root the name is folder and file in lower case with a backslash, the same form as
    // the entries of the exclusion list. A file from elsewhere keeps only its own name, with its
    // case.
    EXPECT_EQ(PictureCatalogueName("/opt/q/Data/Pictures/Animals/Cat.png", "/opt/q/Data/Pictures/"),
              "animals\\cat.png");
    EXPECT_EQ(PictureCatalogueName("/home/u/Cat.png", "/opt/q/Data/Pictures/"), "Cat.png");

    struct AngleCase {
        const char *File;
        int32_t Orientation;
        int32_t Angle;
    };
    // The orientation counts only for the extension jpg, in any case; jpeg and png give 0 whatever
    // the value is. Orientation 6 calls for a quarter turn clockwise, so its 270 is counted
    // counter-clockwise.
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
    // The right edge at -10 is moved to 1, a shift of 11 that takes the left edge from -50 to -39.
    // Vertically the shift is only 0.5. Both edges move together, so the size is kept.
    EXPECT_FLOAT_EQ(moved.Left, -39);
    EXPECT_FLOAT_EQ(moved.Right, 1);
    EXPECT_FLOAT_EQ(moved.Top, -39.5f);
    EXPECT_FLOAT_EQ(moved.Bottom, 1);

    EXPECT_EQ(ClampDropTime(-300, 5000), 0);
    EXPECT_EQ(ClampDropTime(9000, 5000), 5000);
    EXPECT_EQ(ClampDropTime(1200, 5000), 1200);
}

TEST(CatalogueDrags, PicturesStartPastThreeTitlesPastFour)
{
    const TPoint press{100, 100};
    // A move of 3 on both axes is still a click, while 4 on one axis alone starts the drag. Titles
    // need one pixel more.
    EXPECT_FALSE(TextPresetDragStarts(press, 103, 97));
    EXPECT_TRUE(TextPresetDragStarts(press, 104, 100));
    EXPECT_FALSE(TitleDragStarts(press, 104, 96));
    EXPECT_TRUE(TitleDragStarts(press, 100, 105));
    // A position of 40 is raised to 90, while 300 passes unchanged.
    EXPECT_EQ(StoryboardDropX(40), 90);
    EXPECT_EQ(StoryboardDropX(300), 300);
}

TEST(TitleCategories, BuiltInThenPacksWithThreeIconsEach)
{
    TempDir dir;
    const QString ctg = dir.file(QStringLiteral("TitleImageCtg/"));
    const QString additions = dir.file(QStringLiteral("ADDITIONS/"));
    // Only the text categories have a German section. The fallback to English works for each file
    // on its own, so the captions below mix "Alle" with "All titles".
    WriteFileBytes(ctg + "TextCtgNames.dat", "[german]\nall_text=Alle\n[english]\nall_text=All\n");
    WriteFileBytes(ctg + "TitleCtgNames.dat", "[english]\nall_title=All titles\nlove=\n");
    for (const char *icon : {"0.png", "1.png"})
        Touch(ctg + icon);
    // In a pack the file is called TitleCtgName.dat, unlike the built-in TitleCtgNames.dat.
    WriteFileBytes(additions + "pack/Info/TitleCtgName.dat", "[english]\nwedding=Wedding\n");
    Touch(additions + "pack/Info/Icon_ctg.png");

    const TTitleCategories c = LoadTitleCategories(ctg, additions, QStringLiteral("German"));
    EXPECT_EQ(c.TextKeys, QStringList({"all_text"}));
    EXPECT_EQ(c.TitleKeys, QStringList({"all_title", "love", "wedding"}));
    // Counts the built-in title keys, all_title and love, so title rows from index 2 on come from
    // packs.
    EXPECT_EQ(c.InternalCount, 2);
    EXPECT_EQ(c.Captions, QStringList({"all_text=Alle", "all_title=All titles", "wedding=Wedding"}));
    // Two built-in icons and three for the pack's one category, although the pack has a single
    // icon file on disk.
    EXPECT_EQ(c.IconFiles.size(), 5);
    EXPECT_TRUE(c.IconFiles.last().endsWith("Icon_ctg.png"));
}

TEST(TitleTemplates, OnlyPicturesWithATemplateInNameOrder)
{
    TempDir dir;
    const QString folder = dir.file(QStringLiteral("STANDART/"));
    const QString additions = dir.file(QStringLiteral("ADDITIONS/"));
    // A title needs both the picture and the .brtz of the same name, so lonely.jpg and c.brtz are
    // left out.
    for (const char *f : {"b.jpg", "b.brtz", "a.jpg", "a.brtz", "lonely.jpg", "c.brtz"})
        Touch(folder + f);
    for (const char *f : {"Gold/x.jpg", "Gold/x.brtz"})
        Touch(additions + f);
    QStringList names;
    for (const TTitleEntry &t : ListTitleTemplates(folder, additions))
        names << t.Name;
    // The files were created with b first, so the order comes from sorting. A pack's title carries
    // its folder in lower case before the name.
    EXPECT_EQ(names, QStringList({"a", "b", "gold\\x"}));
    EXPECT_TRUE(ListTitleTemplates(dir.file("missing/"), QString()).empty());
}

TEST(TitleOrder, CategoryThenSortListThenNaturalOrder)
{
    TempDir dir;
    TActionsNewTitles marks;
    // The version range is set before the file is loaded, and the section 26.0 lies inside it.
    marks.MinVersion = 1;
    marks.MaxVersion = 26;
    const QString list = dir.file(QStringLiteral("NewTitles.dat"));
    WriteFileBytes(list, "[26.0]\nName1=Zeta\nName2=alpha\n");
    marks.LoadNewTitlesFromFile(list, true);
    struct Case {
        const char *A;
        int32_t CtgA;
        const char *B;
        int32_t CtgB;
        int32_t Sign;
    };
    // The category decides first, so z in -1 precedes a in 0. Within a category listed titles
    // follow the list, which puts zeta before alpha, and they precede unlisted ones: zeta beats
    // t10 although t sorts before z. Unlisted titles compare their numbers by value, so t2
    // precedes t10.
    const Case cases[] = {
        {"z", -1, "a", 0, -1},       {"a", 2, "b", 1, 1},     {"zeta", 1, "alpha", 1, -1},
        {"alpha", 1, "beta", 1, -1}, {"t2", 1, "t10", 1, -1}, {"t10", 1, "zeta", 1, 1},
    };
    for (const Case &c : cases) {
        const int32_t r = CompareTitles(c.A, c.CtgA, c.B, c.CtgB, &marks);
        // Reduces the result to -1, 0 or 1, since only its sign has a meaning.
        EXPECT_EQ((r > 0) - (r < 0), c.Sign) << c.A << " vs " << c.B;
    }
}

TEST(TitleRows, TargetRowAndNewItemKey)
{
    // A first argument of 4 or 2 overrides what the second would give: (0, 1) is Slides but (4, 1)
    // is Layers, and (0, 5) is Layers but (2, 5) is Slides.
    EXPECT_EQ(TitleTargetRow(4, 1), TTitleTargetRow::Layers);
    EXPECT_EQ(TitleTargetRow(2, 5), TTitleTargetRow::Slides);
    EXPECT_EQ(TitleTargetRow(0, 5), TTitleTargetRow::Layers);
    EXPECT_EQ(TitleTargetRow(0, 1), TTitleTargetRow::Slides);
    EXPECT_EQ(TitleNewItemKey("/p/Templates/TITLES/ADDITIONS/Gold/x.jpg", "gold\\x"), "gold\\x");
    EXPECT_EQ(TitleNewItemKey("/p/Templates/TITLES/STANDART/Love.jpg", "Love"), "Love");
}

TEST(ShippedCatalogues, PicturesAndAnimationIconsAreComplete)
{
    // Reads the data folder beside the test binaries, so it must be in place before this test
    // runs.
    const QString data = testsupport::BinDir() + QStringLiteral("/Data/");
    const TPictureCategories c =
        LoadPictureCategories(data + QStringLiteral("Pictures/"), QStringLiteral("english"));
    // Stops the test here if the list is too short, because first() must not be called on an empty
    // list.
    ASSERT_GE(c.Keys.size(), 9);
    EXPECT_TRUE(IsAllPicturesCategory(c.Keys.first()));
    EXPECT_EQ(c.IconFiles.size(), c.Keys.size());
    // Starts at 1, since row 0 is the category for all pictures.
    for (qsizetype i = 1; i < c.Keys.size(); ++i)
        EXPECT_FALSE(CategoryPictureFiles(data + QStringLiteral("Pictures/") + c.Keys[i]).isEmpty())
            << c.Keys[i].toStdString();
    const TTitleCategories t =
        LoadTitleCategories(data + QStringLiteral("TitleImageCtg/"), QString(), QStringLiteral("english"));
    ASSERT_FALSE(t.TitleKeys.isEmpty());
    EXPECT_EQ(t.TitleKeys.first(), QStringLiteral("all_title"));
    // The icons are numbered from 0, so TextIn needs 0.png to 14.png. A null image means that the
    // file is absent or cannot be decoded, so both are caught.
    for (const auto &[folder, count] :
         {std::pair{"TextIn", 15}, {"TextOut", 11}, {"ClipartIn", 14}, {"ClipartOut", 11}})
        for (int32_t i = 0; i < count; ++i)
            EXPECT_FALSE(
                QImage(data + QStringLiteral("AnimLayer/%1/%2.png").arg(QLatin1String(folder)).arg(i))
                    .isNull())
                << folder << ' ' << i;
}
