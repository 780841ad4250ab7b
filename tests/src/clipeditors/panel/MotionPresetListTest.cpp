/*
 * Checks how a folder of preset pictures becomes the cells of the motion list, and which cell a
 * clip's stored motion selects. Cells 0 and 1 are the fixed entries for no motion and custom
 * motion; the presets found on disk follow in the order of their numbers. A missing picture closes
 * the gap, so a cell's index and its preset's number can drift apart, and most cases here turn on
 * that. The last test covers the orientation and picture size taken from a clip, and which clips
 * take a motion.
 */
#include "src/clipeditors/panel/MotionPresetList.h"

#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace MotionPresetList;

namespace
{

// A fatal assertion can stand only in a function that returns void, which is why the writing is
// separate from MakeFolder. On failure it leaves this function alone and the calling test goes on.
void WriteText(const QString &Path, const QByteArray &Text)
{
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Text);
}

// A preset folder holding the pictures of the presets numbered in Present.
QString MakeFolder(const testsupport::TempDir &Dir, const QString &Name, std::initializer_list<int> Present)
{
    // The name ends with a slash because file names are appended to it directly, here and in the
    // expected values.
    const QString folder = Dir.path() + QLatin1Char('/') + Name + QLatin1Char('/');
    QDir().mkpath(folder);
    // The files hold the text "png" and no image data, so the listing has to work from the files
    // being there and not from decoding them.
    for (int k : Present)
        WriteText(folder + QStringLiteral("Preset%1.png").arg(k), "png");
    return folder;
}

} // namespace

TEST(MotionPresetListTest, ListingSkipsMissingPicturesAndKeepsCaptionsByPresetNumber)
{
    testsupport::TempDir dir;
    // Four of the eight pictures exist, which with the two fixed entries makes six cells. The
    // caption of preset k is entry k + 1 of the catalogue: preset 4 takes entry 5, "P4", while
    // preset 8 would need entry 9 of a list that ends at 5.
    const QString folder = MakeFolder(dir, QStringLiteral("Horz"), {1, 2, 4, 8});
    const QStringList captions = {QStringLiteral("None"), QStringLiteral("Custom"), QStringLiteral("P1"),
                                  QStringLiteral("P2"),   QStringLiteral("P3"),     QStringLiteral("P4")};
    const std::vector<TMotionItem> items = ListItems(folder, PresetCount, captions);
    ASSERT_EQ(items.size(), 6u);
    EXPECT_TRUE(items[0].FileName.isEmpty());
    EXPECT_EQ(items[0].Caption, "None");
    EXPECT_TRUE(items[1].FileName.isEmpty());
    EXPECT_EQ(items[1].Caption, "Custom");
    EXPECT_EQ(items[2].FileName, folder + "Preset1.png");
    EXPECT_EQ(items[3].Caption, "P2");
    // Preset 3 is missing: preset 4 moves up but keeps its own caption.
    EXPECT_EQ(items[4].FileName, folder + "Preset4.png");
    EXPECT_EQ(items[4].Caption, "P4");
    // The catalogue has no entry for preset 8.
    EXPECT_EQ(items[5].FileName, folder + "Preset8.png");
    EXPECT_TRUE(items[5].Caption.isEmpty());
}

TEST(MotionPresetListTest, ACaptionWithLineBreaksMakesTheCellsTaller)
{
    // One line break: Round(1 x (line height / 2) x 1.3) + 108.
    EXPECT_EQ(CellHeightFor({QStringLiteral("a"), QStringLiteral("b\r\nc")}, 14, 90), 117);
    // Captions without a line break give 104. With no captions at all the height passed in, 90,
    // comes back unchanged.
    EXPECT_EQ(CellHeightFor({QStringLiteral("a"), QStringLiteral("b")}, 14, 90), 104);
    EXPECT_EQ(CellHeightFor({}, 14, 90), 90);
}

TEST(MotionPresetListTest, TheClipsMotionSelectsItsCell)
{
    testsupport::TempDir dir;
    const QString all = MakeFolder(dir, QStringLiteral("All"), {1, 2, 3, 4, 5, 6, 7, 8});
    const QString gaps = MakeFolder(dir, QStringLiteral("Gaps"), {2, 5});
    // The full list has ten cells, with preset k in cell k + 1. The sparse one has four: the two
    // fixed ones, then preset 2 in cell 2 and preset 5 in cell 3. Neither list has captions, which
    // the selection does not need.
    const std::vector<TMotionItem> full = ListItems(all, PresetCount, {});
    const std::vector<TMotionItem> sparse = ListItems(gaps, PresetCount, {});
    struct Case {
        bool Apply;
        int32_t PresetIndex;
        const char *PresetName;
        const std::vector<TMotionItem> *Items;
        int32_t Expected;
    };
    // A motion that is not applied selects the first cell whatever else is stored, and index 1
    // selects the custom cell. Otherwise the index has to lie within the cells, and then the
    // number in the name decides. Preset 7 with index 3 passes the first check but has no cell in
    // the sparse list, so the fallback remains.
    const Case cases[] = {
        {false, 5, "Resources/PanZoomPresets/Horz/Preset4.dat", &full, NoMotionItem},
        {true, 1, "", &full, CustomItem},
        {true, 5, "Resources/PanZoomPresets/Horz/Preset4.dat", &full, 5},
        // Index 5 but the name is the second preset: its cell is 3.
        {true, 5, "Resources/PanZoomPresets/Horz/Preset2.dat", &full, 3},
        {true, 5, "Resources\\PanZoomPresets\\Horz\\Preset2.dat", &full, 3},
        // Presets 2 and 5 only: preset 5 sits in cell 3.
        {true, 2, "Resources/PanZoomPresets/Horz/Preset5.dat", &sparse, 3},
        // An index past the cells leaves the restored selection, whatever the name.
        {true, 6, "Resources/PanZoomPresets/Horz/Preset5.dat", &sparse, 9},
        {true, 3, "Resources/PanZoomPresets/Horz/Preset7.dat", &sparse, 9},
        {true, 40, "Resources/PanZoomPresets/Horz/Preset2.dat", &full, 9},
        {true, -2, "", &full, 9},
    };
    for (const Case &c : cases) {
        TPanZoomInfo info;
        info.Apply = c.Apply;
        info.PresetIndex = c.PresetIndex;
        info.PresetName = QString::fromUtf8(c.PresetName);
        // The 9 is the selection to fall back on, and a case that expects 9 found no cell of its
        // own.
        EXPECT_EQ(ItemOfMotion(info, *c.Items, 9), c.Expected) << c.PresetIndex << " " << c.PresetName;
    }
}

TEST(MotionPresetListTest, OrientationFollowsThePictureTurnedByTheClip)
{
    InstallVideoItemServices();
    TVideoItemPhoto portrait;
    portrait.TypeItem = 2;
    // The two sizes have the same shape but different numbers, so the expected width of 960 shows
    // that the picture size comes from OrigSize.
    portrait.PhotoSize = {480, 640};
    portrait.OrigSize = {960, 1280};
    EXPECT_EQ(OrientationOf(portrait), OrientVert);
    EXPECT_EQ(PresetPictureSize(portrait).X, 960);
    // A quarter turn in either direction swaps the sides and makes the portrait horizontal; the
    // half turn below leaves it vertical.
    for (int32_t angle : {90, -90, 270}) {
        portrait.SetAngleRotate(angle);
        EXPECT_EQ(OrientationOf(portrait), OrientHorz) << angle;
    }
    portrait.SetAngleRotate(180);
    EXPECT_EQ(OrientationOf(portrait), OrientVert);

    TVideoItemFile video;
    video.TypeItem = 1;
    video.VideoSize = {640, 480};
    EXPECT_EQ(OrientationOf(video), OrientHorz);
    EXPECT_EQ(PresetPictureSize(video).Y, 480);
    EXPECT_TRUE(TakesMotion(video));
    TVideoItemTitles title;
    title.TypeItem = 4;
    EXPECT_FALSE(TakesMotion(title));
}
