// The footage catalogue of a small installation in two languages with one add-on pack: captions
// with the sticky "english" fallback, which thumbnails each row lists, the order of the browser and
// how a thumbnail key finds its picture and clip.
#include "src/mediapanels/FootageCatalogue.h"

#include "platform/ffmedia/FFDecoder.h"
#include "src/titles/NewItemMarks.h"
#include "tests/common/TestSupport.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

namespace
{

using testsupport::TempDir;
using testsupport::WriteFileBytes;

QByteArray Utf16(const QString &Text)
{
    auto encode = QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    return encode(Text);
}

// Program folder with four built-in categories and one pack of two; the pack's names file has a
// German section that a German load must not use, since the main file sent it to "english".
struct TFootageInstall {
    TempDir Dir;
    QString Root = Dir.path() + QStringLiteral("/Templates/FOOTAGES/");

    TFootageInstall()
    {
        WriteFileBytes(Root + "CtgFtgNames.dat",
                       Utf16(QStringLiteral("[english]\r\n0=All\r\n1=Nature\r\n2=City\r\n3=Sea\r\n"
                                            "[russian]\r\n0=Все\r\n1=Природа\r\n2=Город\r\n3=Море\r\n")));
        WriteFileBytes(Root + "FootagesCtg.dat",
                       "1 Forest.jpg\n3 Sea.JPG\nx bad.jpg\n9 forest.jpg\n -2 forest.jpg\n"
                       "2 missing.jpg\n2city\n2 city.jpg\n");
        WriteFileBytes(Root + "FootagesToEnd.dat", "forest\n");
        for (const char *name : {"forest.jpg", "Sea.JPG", "city.jpg", "bad.jpg"})
            WriteFileBytes(Root + "BASE/" + name, "jpg");
        const QString info = Root + "ADDITIONS/Pack1/Info/";
        WriteFileBytes(info + "CtgFtgNames.dat",
                       "[german]\np1=Erstes\np2=Zweites\n[english]\np1= Pack One \np2=\n");
        WriteFileBytes(info + "FootagesCtg.dat",
                       "[a]\n1=one.jpg\n[b]\n1=two.jpg\n2=../../../etc.jpg\n3=\n[c]\n1=x.jpg\n");
        WriteFileBytes(info + "Icon_ctg.png", "png");
    }
};

TEST(FootageCatalogue, LoadsRowsCaptionsAndEntries)
{
    TFootageInstall install;
    TFootageCatalogue german;
    german.Load(install.Dir.path(), QStringLiteral("German"));
    // No German section in the main file: english there and, for the rest of the load, in the pack.
    EXPECT_EQ(german.Categories,
              (QStringList{"All", "Nature", "City", "Sea", "ADDITIONS/p1", "ADDITIONS/p2"}));
    EXPECT_EQ(german.InternalCount, 4);
    EXPECT_EQ(german.AssociateNames, QStringList{"ADDITIONS/p1=Pack One"});
    EXPECT_EQ(german.CategoryCaption("ADDITIONS/p1"), "Pack One");
    EXPECT_EQ(german.CategoryCaption("ADDITIONS/p2"), "ADDITIONS/p2");
    ASSERT_EQ(german.Lists.size(), 6u);
    // Lines without a number, out of range, led by a blank or naming a missing thumbnail are dropped.
    EXPECT_EQ(german.Lists[0], QStringList());
    EXPECT_EQ(german.Lists[1], QStringList{"forest.jpg"});
    EXPECT_EQ(german.Lists[2], QStringList{"city.jpg"});
    EXPECT_EQ(german.Lists[3], QStringList{"sea.jpg"});
    EXPECT_EQ(german.Lists[4], QStringList{"ADDITIONS/Pack1/one.jpg"});
    // An entry climbing out of the pack is not taken; the third section has no row left.
    EXPECT_EQ(german.Lists[5], QStringList{"ADDITIONS/Pack1/two.jpg"});
    EXPECT_EQ(german.PackIcons.size(), 1);

    TFootageCatalogue russian;
    russian.Load(install.Dir.path(), QStringLiteral("Russian"));
    EXPECT_EQ(russian.Categories.mid(0, 4), (QStringList{"Все", "Природа", "Город", "Море"}));

    EXPECT_TRUE(german.IsInCategory(3, "sea"));
    EXPECT_FALSE(german.IsInCategory(2, "sea"));
    EXPECT_FALSE(german.IsInCategory(42, "sea"));
    EXPECT_EQ(german.Find("city.jpg"), std::make_pair(2, 0));
    EXPECT_EQ(german.Find("nowhere.jpg"), std::make_pair(6, 0));
}

TEST(FootageCatalogue, NamesFileFormsAndMissingFiles)
{
    TempDir dir;
    const QString root = dir.path() + "/Templates/FOOTAGES/";
    TFootageCatalogue none;
    none.Load(dir.path(), "english", {"Designed"});
    EXPECT_EQ(none.Categories, QStringList{"Designed"});
    ASSERT_EQ(none.Lists.size(), 1u);
    EXPECT_TRUE(none.Lists[0].isEmpty());

    // Without sections the file is read as plain lines, blank ones skipped.
    WriteFileBytes(root + "CtgFtgNames.dat", "All\n\n  \nNature\n");
    TFootageCatalogue plain;
    plain.Load(dir.path(), "english", {"Designed"});
    EXPECT_EQ(plain.Categories, (QStringList{"All", "Nature"}));
}

TEST(FootageCatalogue, SortsListedLastThenNewThenCatalogueOrder)
{
    TFootageInstall install;
    TFootageCatalogue catalogue;
    catalogue.Load(install.Dir.path(), "english");
    TActionsNewFootages marks;
    marks.StringsNames = {"sea"};
    const struct {
        const char *A, *B;
        bool AFirst;
    } cases[] = {
        {"sea", "forest", true},    // forest is listed to go last
        {"city", "forest", true},   // even for an older one
        {"sea", "city", true},      // sea is new, city of a lower row is not
        {"city", "zeta", true},     // catalogued before uncatalogued
        {"item 2", "item 10", true} // natural order among the rest
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CompareFootageKeys(catalogue, &marks, c.A, c.B) < 0, c.AFirst) << c.A << " " << c.B;
        EXPECT_EQ(CompareFootageKeys(catalogue, &marks, c.B, c.A) < 0, !c.AFirst) << c.B << " " << c.A;
    }
}

TEST(FootageCatalogue, RowsListTheirKeys)
{
    TFootageInstall install;
    TempDir user;
    for (const char *name : {"forest.jpg", "sea.jpg", "city.jpg", "notes.txt"})
        WriteFileBytes(user.file(name), "x");
    TFootageCatalogue catalogue;
    catalogue.Load(install.Dir.path(), "english");
    TActionsNewFootages marks;
    marks.StringsNames = {"sea"};
    // All: the user's pictures and the packs', new first, listed-last at the end.
    EXPECT_EQ(FootageRowKeys(catalogue, 0, user.path(), &marks),
              (QStringList{"sea", "city", "ADDITIONS/Pack1/one", "ADDITIONS/Pack1/two", "forest"}));
    EXPECT_EQ(FootageRowKeys(catalogue, 3, user.path(), &marks), QStringList{"sea"});
    EXPECT_EQ(FootageRowKeys(catalogue, 5, user.path(), &marks), QStringList{"ADDITIONS/Pack1/two"});
    EXPECT_TRUE(FootageRowKeys(catalogue, 6, user.path(), &marks).isEmpty());
}

TEST(FootageCatalogue, KeysResolveToPictureAndClip)
{
    TFootageInstall install;
    TempDir user;
    WriteFileBytes(user.file("sea.jpg"), "jpg");
    WriteFileBytes(user.file("sea.plvcvdt"), "clip");
    WriteFileBytes(user.file("seaside.png"), "png");
    WriteFileBytes(install.Root + "ADDITIONS/Pack1/one.jpg", "jpg");

    const TFootageFiles sea = ResolveFootage("sea", install.Dir.path(), user.path() + "/");
    EXPECT_EQ(sea.Picture, user.file("sea.jpg"));
    EXPECT_EQ(sea.Clip, user.file("sea.plvcvdt"));
    const TFootageFiles pack = ResolveFootage("ADDITIONS/Pack1/one", install.Dir.path(), user.path() + "/");
    EXPECT_EQ(pack.Picture, install.Root + "ADDITIONS/Pack1/one.jpg");
    EXPECT_EQ(pack.Clip, install.Root + "ADDITIONS/Pack1/one.plvcvdt");
    for (const char *key : {"Sea", "se", "../sea", "/tmp/sea", "ADDITIONS/../../sea", ""})
        EXPECT_TRUE(ResolveFootage(key, install.Dir.path(), user.path() + "/").Picture.isEmpty()) << key;

    EXPECT_EQ(FootageKeyOfEntry("ADDITIONS/Pack1/one.jpg"), "ADDITIONS/Pack1/one");
    EXPECT_EQ(FootageKeyOfEntry("sea.jpg"), "sea");
}

TEST(FootageCatalogue, ShippedLibraryFillsEveryCategory)
{
    TFootageCatalogue c;
    c.Load(testsupport::BinDir(), "english");
    EXPECT_EQ(c.Categories.value(0), "All footages");
    for (int32_t row = 1; row < c.InternalCount; ++row)
        EXPECT_FALSE(c.Lists[static_cast<size_t>(row)].isEmpty()) << c.Categories[row].toStdString();
    EXPECT_TRUE(c.IsToEnd("traffic"));
}

// Each shipped footage plays with no server: its clip lies beside the thumbnail and decodes.
TEST(FootageCatalogue, ShippedFootagesHavePlayableClips)
{
    TFootageCatalogue c;
    c.Load(testsupport::BinDir(), "english");
    const QString base = testsupport::BinDir() + QStringLiteral("/Templates/FOOTAGES/BASE/");
    int32_t clips = 0;
    for (int32_t row = 1; row < c.InternalCount; ++row)
        for (const QString &entry : c.Lists[static_cast<size_t>(row)]) {
            SCOPED_TRACE(entry.toStdString());
            const TFootageFiles files = ResolveFootage(FootageKeyOfEntry(entry), testsupport::BinDir(), base);
            ASSERT_FALSE(files.Clip.isEmpty());
            TFFDecoder decoder;
            ASSERT_TRUE(decoder.LoadFile(files.Clip)) << decoder.LastErrMsg().toStdString();
            TVideoStreamInfo info;
            ASSERT_TRUE(decoder.GetFirstVideoStreamInfo(info));
            EXPECT_EQ(info.Width, 320);
            EXPECT_EQ(info.Height, 180);
            EXPECT_GE(decoder.GetFileStreamInfo().Duration, 2900000);
            EXPECT_TRUE(decoder.Decode());
            ++clips;
        }
    EXPECT_GE(clips, 9);
}

} // namespace
