// The newer device catalogue loaded from small catalogues the tests write.
#include "common/TestSupport.h"

#include "platform/gr32/Bitmap32.h"
#include "src/foundation/PictureLoading.h"
#include "src/presets/QorvPresetFile.h"
#include "src/presets/QorvVideoPresets.h"
#include "src/project/storage/SimploXML.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace Qorv;

namespace
{

// Writes Presets.dat into the folder with the tree the builder makes under root "Presets".
void WriteCatalogue(const QString &Folder, const std::function<void(TPresetFile &, TElementDocXML *)> &Build)
{
    // Folder must end in a slash. Build runs before the flush, so whatever it adds under the root
    // is in the file when the function returns.
    TPresetFile file;
    file.SetFileName(Folder + QStringLiteral("Presets.dat"));
    file.OpenFile(false, 0, false);
    Build(file, file.AddElementXML(QStringLiteral("Presets"), nullptr));
    file.FlushXML();
}

// N becomes part of the element name, so 2 gives "Group2", and callers can leave gaps in the
// numbering. Section and DCount are 64-bit so that a test can store values no 32-bit integer
// holds. DCount is written as given and need not match the devices added later.
TElementDocXML *AddGroup(TPresetFile &F, TElementDocXML *Root, int32_t N, const QString &Name,
                         int64_t Section, int64_t DCount)
{
    TElementDocXML *g = F.AddElementXML(QStringLiteral("Group") + QString::number(N), Root);
    F.WriteString(g, QStringLiteral("Name"), Name);
    F.WriteInteger(g, QStringLiteral("Section"), Section);
    F.WriteInteger(g, QStringLiteral("DCount"), DCount);
    return g;
}

// The short name is the first three letters of the full one: "Television" gives "Tel". The group's
// DCount is not touched here.
TElementDocXML *AddDevice(TPresetFile &F, TElementDocXML *Group, int32_t M, const QString &Name,
                          const QString &Label = QString())
{
    TElementDocXML *d = F.AddElementXML(QStringLiteral("Device") + QString::number(M), Group);
    F.WriteString(d, QStringLiteral("FullName"), Name);
    F.WriteString(d, QStringLiteral("ShortName"), Name.left(3));
    F.WriteString(d, QStringLiteral("SpecLabel"), Label);
    return d;
}

// The caller picks the element name, which lets a test write names that the loader should accept
// or pass over. Apart from the video bitrate the parameters keep their defaults, so the bitrate
// tells one loaded preset from another.
TElementDocXML *AddPreset(TPresetFile &F, TElementDocXML *Device, const QString &ElementName, int32_t Bitrate,
                          bool Default = false)
{
    TElementDocXML *p = F.AddElementXML(ElementName, Device);
    F.WriteBoolean(p, QStringLiteral("Default"), Default);
    TVideoEncodeParams params;
    params.VideoBitrate = Bitrate;
    params.SaveToXML(&F, p);
    return p;
}

// Stores the cell of an icon sheet: its left and top corner, its size in pixels, and in PrevIdx
// the number that picks the sheet, so 2 means GroupIcons2.png.
void WriteIconPos(TPresetFile &F, TElementDocXML *E, int32_t X, int32_t Y, int32_t W, int32_t H, int32_t Idx)
{
    F.WriteInteger(E, QStringLiteral("PrevX"), X);
    F.WriteInteger(E, QStringLiteral("PrevY"), Y);
    F.WriteInteger(E, QStringLiteral("PrevW"), W);
    F.WriteInteger(E, QStringLiteral("PrevH"), H);
    F.WriteInteger(E, QStringLiteral("PrevIdx"), Idx);
}

// Each test gets its own temporary folder and an unloaded database, so no catalogue carries over
// from one test to the next.
class QorvVideoPresetsTest : public ::testing::Test
{
protected:
    // Adds the slash that WriteCatalogue and the icon paths rely on.
    QString Folder() const { return Dir.path() + QLatin1Char('/'); }
    testsupport::TempDir Dir;
    TDatabasePresets Database;
};

} // namespace

TEST_F(QorvVideoPresetsTest, GroupsAreTriedUpToTheRootsChildCount)
{
    // Groups 0 and 2 under a root of two children: group 2 is never asked for.
    WriteCatalogue(Folder(), [](TPresetFile &F, TElementDocXML *R) {
        // Two children under the root mean that Group0 and Group1 are tried. The missing Group1 is
        // passed over and Group2 lies beyond the limit.
        AddGroup(F, R, 0, QStringLiteral("Zero"), 0, 0);
        AddGroup(F, R, 2, QStringLiteral("Two"), 1, 0);
    });
    Database.LoadFromPath(Folder(), QString());
    // All sections exist after a good load, even those without groups.
    EXPECT_EQ(Database.CountSections(), TDatabasePresets::SectionCount);
    EXPECT_EQ(Database.CountGroups(0), 1);
    EXPECT_EQ(Database.CountGroups(1), 0);

    // A third child of any name lets group 2 load as well.
    WriteCatalogue(Folder(), [](TPresetFile &F, TElementDocXML *R) {
        AddGroup(F, R, 0, QStringLiteral("Zero"), 0, 0);
        AddGroup(F, R, 2, QStringLiteral("Two"), 1, 0);
        // This brings the child count to three, so indexes 0, 1 and 2 are tried. The added element
        // itself is not taken for a group.
        F.WriteString(R, QStringLiteral("Other"), QStringLiteral("x"));
    });
    Database.LoadFromPath(Folder(), QString());
    EXPECT_EQ(Database.CountGroups(0), 1);
    ASSERT_EQ(Database.CountGroups(1), 1);
    EXPECT_EQ(Database.GetGroup(1, 0)->Name, QStringLiteral("Two"));
    EXPECT_EQ(Database.GetGroup(1, 0)->Parent, Database.GetSection(1));
}

TEST_F(QorvVideoPresetsTest, BadGroupsAreSkippedAndLoadingGoesOn)
{
    WriteCatalogue(Folder(), [](TPresetFile &F, TElementDocXML *R) {
        // Valid sections run from 0 to 5, so 7 drops the group together with its device.
        TElementDocXML *g0 = AddGroup(F, R, 0, QStringLiteral("Seven"), 7, 1);
        AddDevice(F, g0, 0, QStringLiteral("Lost"));
        AddGroup(F, R, 1, QStringLiteral("Negative"), -3, 0);
        // Has no Section at all. The zero sum checked below shows that such a group is not put
        // into section 0 by default.
        TElementDocXML *g2 = F.AddElementXML(QStringLiteral("Group2"), R);
        F.WriteString(g2, QStringLiteral("Name"), QStringLiteral("No section"));
        // A count of 2 to the power 40 does not fit in 32 bits, and running through it would take
        // practically forever, so the loader has to bound it. Device0 and Device2 must both still
        // load.
        TElementDocXML *g3 = AddGroup(F, R, 3, QStringLiteral("Huge count"), 2, int64_t(1) << 40);
        AddDevice(F, g3, 0, QStringLiteral("Kept"));
        AddDevice(F, g3, 2, QStringLiteral("Gap"));
        // Text that is no number in Section drops the group, just as a missing one does.
        TElementDocXML *g4 = F.AddElementXML(QStringLiteral("Group4"), R);
        F.WriteString(g4, QStringLiteral("Section"), QStringLiteral("five"));
        F.WriteString(g4, QStringLiteral("DCount"), QStringLiteral("-4"));
        TElementDocXML *g5 = F.AddElementXML(QStringLiteral("Group5"), R);
        F.WriteInteger(g5, QStringLiteral("Section"), 5);
        F.WriteInteger(g5, QStringLiteral("DCount"), 1);
        F.AddElementXML(QStringLiteral("Device0"), g5);
    });
    Database.LoadFromPath(Folder(), QString());
    ASSERT_EQ(Database.CountSections(), 6);
    // Counts cannot be negative, so a sum of zero means that each of these sections is empty.
    EXPECT_EQ(Database.CountGroups(0) + Database.CountGroups(1) + Database.CountGroups(3) +
                  Database.CountGroups(4),
              0);
    ASSERT_EQ(Database.CountGroups(2), 1);
    const TGroupDevices *huge = Database.GetGroup(2, 0);
    // Devices are numbered by their place in the loaded list: Device2 follows Device0 directly and
    // gets index 1.
    ASSERT_EQ(huge->CountDevices(), 2);
    EXPECT_EQ(huge->GetDevice(0)->FullName, QStringLiteral("Kept"));
    EXPECT_EQ(huge->GetDevice(1)->FullName, QStringLiteral("Gap"));
    ASSERT_EQ(Database.CountGroups(5), 1);
    const TGroupDevices *defaults = Database.GetGroup(5, 0);
    EXPECT_EQ(defaults->Name, QStringLiteral("Group5"));
    ASSERT_EQ(defaults->CountDevices(), 1);
    EXPECT_EQ(defaults->GetDevice(0)->FullName, QStringLiteral("???"));
    EXPECT_EQ(defaults->GetDevice(0)->SpecLabel, QString());
    EXPECT_EQ(defaults->GetDevice(0)->CountPresets(), 0);
}

TEST_F(QorvVideoPresetsTest, PresetChildrenDefaultsAndLabels)
{
    WriteCatalogue(Folder(), [](TPresetFile &F, TElementDocXML *R) {
        TElementDocXML *g = AddGroup(F, R, 0, QStringLiteral("Devices"), 1, 2);
        TElementDocXML *d0 = AddDevice(F, g, 0, QStringLiteral("Television"), QStringLiteral("tv-players"));
        AddPreset(F, d0, QStringLiteral("Preset0"), 1000000);
        // Counts as a preset because its name contains "Preset". The match is by letter case,
        // which is why "preset2" below is passed over and the device ends with two.
        AddPreset(F, d0, QStringLiteral("HighPresetX"), 3000000);
        AddPreset(F, d0, QStringLiteral("preset2"), 5000000); // wrong capitalization: not a preset
        TElementDocXML *d1 = AddDevice(F, g, 1, QStringLiteral("Player"), QStringLiteral("dvd-pal"));
        AddPreset(F, d1, QStringLiteral("Preset0"), 1000000);
        AddPreset(F, d1, QStringLiteral("Preset1"), 2000000, true);
        AddPreset(F, d1, QStringLiteral("Preset2"), 3000000);
    });
    Database.LoadFromPath(Folder(), QString());
    ASSERT_EQ(Database.CountGroups(1), 1);
    // Labels are found in any letter case.
    TDevicePresets *tv = Database.GetDevice(QStringLiteral("TV-Players"));
    ASSERT_NE(tv, nullptr);
    EXPECT_EQ(tv->FullName, QStringLiteral("Television"));
    EXPECT_EQ(tv->ShortName, QStringLiteral("Tel"));
    ASSERT_EQ(tv->CountPresets(), 2);
    EXPECT_EQ(tv->GetPreset(0)->OO.VideoBitrate, 1000000);
    EXPECT_EQ(tv->GetPreset(1)->OO.VideoBitrate, 3000000);
    EXPECT_EQ(tv->GetPreset(1)->Parent, tv);
    // Neither preset was written as default, so the first one serves.
    EXPECT_EQ(tv->GetDefaultPreset(), 0);
    // A part of a label is enough. "-P" occurs in both "tv-players" and "dvd-pal", and the device
    // that comes first in the tree wins.
    EXPECT_EQ(Database.GetDevice(QStringLiteral("-P")), Database.GetGroup(1, 0)->GetDevice(0));
    EXPECT_EQ(Database.GetDevice(QStringLiteral("nothing")), nullptr);

    TDevicePresets *player = Database.GetDevice(QStringLiteral("dvd-pal"));
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetDefaultPreset(), 1);
    // With three presets the valid indexes are 0 to 2, so 3 is ignored and the default stays at 1.
    // Setting 2 then also clears the flag on preset 1, which keeps a single default.
    player->SetDefaultPreset(3);
    EXPECT_EQ(player->GetDefaultPreset(), 1);
    player->SetDefaultPreset(2);
    EXPECT_EQ(player->GetDefaultPreset(), 2);
    EXPECT_FALSE(player->GetPreset(1)->Default);
    // The search gives the index of a preset with the tag, or -1 when none carries it.
    EXPECT_EQ(player->GetPresetWithTag(1), -1);
    player->GetPreset(2)->Tag = 1;
    EXPECT_EQ(player->GetPresetWithTag(1), 2);

    TDevicePresets empty(nullptr);
    EXPECT_EQ(empty.GetDefaultPreset(), -1);
    EXPECT_EQ(empty.GetPreset(0), nullptr);

    // A copy carries names, label, parent and copies of the presets.
    TDevicePresets copy(nullptr);
    copy.CopyFrom(player);
    EXPECT_EQ(copy.Parent, player->Parent);
    EXPECT_EQ(copy.SpecLabel, QStringLiteral("dvd-pal"));
    ASSERT_EQ(copy.CountPresets(), 3);
    // Copied presets point at the new device, while the device itself keeps the group of its
    // source.
    EXPECT_EQ(copy.GetPreset(2)->Parent, &copy);
    EXPECT_EQ(copy.GetPreset(2)->Tag, 1);
    EXPECT_TRUE(copy.GetPreset(2)->EqualsPreset(player->GetPreset(2)));
    // Copying from null empties the presets but leaves the names as they were.
    copy.CopyFrom(nullptr);
    EXPECT_EQ(copy.CountPresets(), 0);
    EXPECT_EQ(copy.FullName, QStringLiteral("Player"));
}

TEST_F(QorvVideoPresetsTest, EqualsPresetIgnoresLetterCase)
{
    TPreset a(nullptr), b(nullptr);
    b.OO.VideoCodec = QStringLiteral("MPEG4");
    b.OO.FileExt = QStringLiteral("MP4");
    // The original frame width takes no part in the comparison, so a differing value still counts
    // as equal.
    b.OO.VideoFrameOriginalW = 99;
    EXPECT_TRUE(a.EqualsPreset(&b));
    // One changed encoding value is enough to make the presets differ.
    b.OO.VideoBitrate = 1;
    EXPECT_FALSE(a.EqualsPreset(&b));
    EXPECT_FALSE(a.EqualsPreset(nullptr));
}

TEST_F(QorvVideoPresetsTest, IconsAreCutFromTheSheetsAndBadCellsGiveNone)
{
    TBitmap32 sheet(128, 128);
    sheet.Clear(0xFF102030);
    // Paints red only where the first group's cell lies. A cut taken from the wrong place would
    // show the background colour instead.
    sheet.FillRect(16, 0, 32, 16, 0xFFFF0000);
    ASSERT_TRUE(SaveBitmap32ToFile(sheet, Folder() + QStringLiteral("GroupIcons1.png"), -1));
    // A second sheet in another colour shows that PrevIdx chooses the file.
    TBitmap32 second(128, 128);
    second.Clear(0xFF00FF00);
    ASSERT_TRUE(SaveBitmap32ToFile(second, Folder() + QStringLiteral("GroupIcons2.png"), -1));

    WriteCatalogue(Folder(), [](TPresetFile &F, TElementDocXML *R) {
        WriteIconPos(F, AddGroup(F, R, 0, QStringLiteral("Red"), 0, 0), 16, 0, 16, 16, 1);
        WriteIconPos(F, AddGroup(F, R, 1, QStringLiteral("Green"), 0, 0), 0, 0, 16, 16, 2);
        // 120 + 16 = 136 passes the right edge of the 128-pixel sheet.
        WriteIconPos(F, AddGroup(F, R, 2, QStringLiteral("Outside"), 0, 0), 120, 0, 16, 16, 1);
        // Each value still fits in 32 bits but is far larger than the sheet, so the size has to be
        // checked before a picture is made from it.
        WriteIconPos(F, AddGroup(F, R, 3, QStringLiteral("Huge"), 0, 0), 0, 0, 2000000000, 2000000000, 1);
        // No GroupIcons9.png is written, so there is nothing to cut from.
        WriteIconPos(F, AddGroup(F, R, 4, QStringLiteral("No sheet"), 0, 0), 0, 0, 16, 16, 9);
        AddGroup(F, R, 5, QStringLiteral("No icon"), 0, 0);
    });
    Database.LoadFromPath(Folder(), QString());
    // A bad icon costs a group only its picture; all six groups are there.
    ASSERT_EQ(Database.CountGroups(0), 6);
    const TBitmap32 *red = Database.GetGroup(0, 0)->IconImage();
    ASSERT_EQ(red->Width(), 16);
    EXPECT_EQ(red->Pixel(5, 5), 0xFFFF0000u);
    EXPECT_EQ(Database.GetGroup(0, 1)->IconImage()->Pixel(0, 0), 0xFF00FF00u);
    for (int32_t g = 2; g < 6; ++g)
        EXPECT_TRUE(Database.GetGroup(0, g)->IconImage()->Empty()) << g;
}

TEST_F(QorvVideoPresetsTest, ReloadsReplaceTheTreeAndBadFilesGiveNone)
{
    WriteCatalogue(Folder(), [](TPresetFile &F, TElementDocXML *R) {
        TElementDocXML *g = AddGroup(F, R, 0, QStringLiteral("Formats"), 0, 1);
        AddPreset(F, AddDevice(F, g, 0, QStringLiteral("MP4"), QStringLiteral("mp4info")),
                  QStringLiteral("Preset0"), 1);
    });
    Database.LoadFromPath(Folder(), QString());
    // Loading twice must replace the tree. Were groups appended, the count below would be 2.
    Database.LoadFromPath(Folder(), QString());
    EXPECT_EQ(Database.CountGroups(0), 1);
    EXPECT_EQ(Database.GetGroup(0, 0)->CountDevices(), 1);

    // Cut to 50 bytes, the file can no longer be read. The result has no sections at all, unlike a
    // good catalogue with empty groups, which has six.
    QFile::resize(Folder() + QStringLiteral("Presets.dat"), 50);
    Database.LoadFromPath(Folder(), QString());
    EXPECT_EQ(Database.CountSections(), 0);

    QFile::remove(Folder() + QStringLiteral("Presets.dat"));
    Database.LoadFromPath(Folder(), QString());
    EXPECT_EQ(Database.CountSections(), 0);
    // With no sections, an index of 0 is already out of range and gives null.
    EXPECT_EQ(Database.GetGroup(0, 0), nullptr);

    // Goes through the shared database instead of the fixture's own; a folder that does not exist
    // leaves it without sections.
    ReloadPresetDatabase(Folder() + QStringLiteral("missing/"), QString());
    EXPECT_EQ(PresetDatabase().CountSections(), 0);
}
