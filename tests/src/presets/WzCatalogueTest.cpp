/*
 * Writes small catalogues, recent lists, saved devices and icon pictures into a temporary folder,
 * loads them with LoadFromPath and checks the resulting tree. The files have to be on disk before
 * the load, and a later load replaces what an earlier one built. Ownership is a main concern: the
 * sections' groups own their devices, the recent and search groups only borrow them, and the last
 * device is a separate copy. Damaged input is covered as well, where the loader should keep
 * whatever it can still read. The final test works on groups and devices alone, without any files.
 */
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/StringList.h"
#include "src/foundation/PictureLoading.h"
#include "src/foundation/StringTable.h"
#include "src/presets/wz_Presets.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/SimploXML.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <zlib.h>

using namespace wz;

namespace
{

// One group to be written. Its place in the list gives the element name GroupN, and the place of a
// name in Devices gives DeviceN.
struct TFixtureGroup {
    QString Name;
    int32_t Section;
    QStringList Devices;
};

// The catalogue every test starts from: "Phones" holds eleven devices so that picks overflow the
// recent list.
QList<TFixtureGroup> BaseGroups()
{
    QStringList Phones;
    for (int i = 1; i <= 11; ++i)
        Phones << QStringLiteral("Phone %1").arg(i);
    // "MP4" occurs in a device of section 0 and in one of section 2, which lets the search test
    // tell a search of all sections from a search of one.
    return {{QStringLiteral("Video files"), 0, {QStringLiteral("MP4 Video"), QStringLiteral("AVI Video")}},
            {QStringLiteral("Phones"), 1, Phones},
            {QStringLiteral("Sites"), 2, {QStringLiteral("Video Site"), QStringLiteral("Site MP4")}}};
}

// The prefix occurs in no full name, so a search text that includes it can only match through the
// short name.
QString ShortOf(const QString &Full)
{
    return QStringLiteral("S-") + Full;
}

void AddPreset(TProjectFile &F, TElementDocXML *Device, int32_t Index, const QString &Size)
{
    TPreset P(nullptr);
    // Only the frame size is set; the other values keep their defaults.
    P.OO.FrameSize = Size;
    P.SaveToXML(&F, Device, QStringLiteral("Preset%1").arg(Index));
}

// Writes Presets.dat with the groups; Extra adds to the root before the file is written.
void WriteCatalogue(const QString &Folder, const QList<TFixtureGroup> &Groups,
                    const std::function<void(TProjectFile &, TElementDocXML *)> &Extra = {})
{
    TProjectFile F;
    F.SetFileName(Folder + QStringLiteral("/Presets.dat"));
    F.OpenFile(false);
    TElementDocXML *Root = F.AddElementXML(QStringLiteral("Presets"), nullptr);
    for (int32_t g = 0; g < Groups.size(); ++g) {
        TElementDocXML *G = F.AddElementXML(QStringLiteral("Group%1").arg(g), Root);
        F.WriteString(G, QStringLiteral("Name"), Groups[g].Name);
        F.WriteInteger(G, QStringLiteral("Section"), Groups[g].Section);
        // DCount matches the devices written here; tests that need a wrong count overwrite it
        // through Extra.
        F.WriteInteger(G, QStringLiteral("DCount"), Groups[g].Devices.size());
        for (int32_t d = 0; d < Groups[g].Devices.size(); ++d) {
            TElementDocXML *D = F.AddElementXML(QStringLiteral("Device%1").arg(d), G);
            F.WriteString(D, QStringLiteral("FullName"), Groups[g].Devices[d]);
            F.WriteString(D, QStringLiteral("ShortName"), ShortOf(Groups[g].Devices[d]));
            // The larger size comes second, so a maximum taken from the first preset alone would
            // be noticed.
            AddPreset(F, D, 0, QStringLiteral("640x360"));
            AddPreset(F, D, 1, QStringLiteral("1280x720"));
        }
    }
    // Names the default group and device of section 0. The device is written in lower case on
    // purpose: it must still lead to "AVI Video".
    F.WriteString(Root, QStringLiteral("SDG0"), QStringLiteral("Video files"));
    F.WriteString(Root, QStringLiteral("SDD0"), QStringLiteral("avi video"));
    TElementDocXML *Def = F.AddElementXML(QStringLiteral("DefaultPreset"), Root);
    F.WriteInteger(Def, QStringLiteral("Section"), 0);
    // An empty std::function throws when called, hence the check. It runs after the normal
    // content, so it can change groups and devices already there as well as add new ones.
    if (Extra)
        Extra(F, Root);
    F.FlushXML();
    F.CloseFile();
}

// Joins the lines without a final newline, so the file holds exactly as many lines as the list. A
// failed ASSERT leaves only this helper, not the test that called it.
void WriteLines(const QString &File, const QStringList &Lines)
{
    QFile F(File);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Lines.join(QLatin1Char('\n')).toUtf8());
}

// A solid square picture.
void WritePng(const QString &File, int32_t W, int32_t H, TColor32 Colour)
{
    TBitmap32 B(W, H);
    B.Clear(Colour);
    ASSERT_TRUE(SaveBitmap32ToFile(B, File, -1));
}

// Computes the checksum with zlib itself, as an independent check on the icon names. Each
// character gives two bytes, low byte first, whatever the byte order of the machine: "A" becomes
// 41 00 in hexadecimal.
uint32_t ZlibCrcOfUtf16(const QString &S)
{
    QByteArray Bytes;
    for (QChar C : S) {
        Bytes.append(char(C.unicode() & 0xFF));
        Bytes.append(char(C.unicode() >> 8));
    }
    return uint32_t(crc32(0, reinterpret_cast<const Bytef *>(Bytes.constData()), uInt(Bytes.size())));
}

class WzCatalogue : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both paths end in a slash, so tests append file names directly.
        Shipped = Tmp.path() + QStringLiteral("/Presets/");
        User = Tmp.path() + QStringLiteral("/User/");
        QDir().mkpath(Shipped);
        QDir().mkpath(User);
    }
    // Lists the full names in group order. It reads through every device pointer, which is what
    // makes a stale one show up in the reload test.
    QStringList Names(const TGroupDevices *G) const
    {
        QStringList L;
        for (int32_t i = 0; i < G->CountDevices(); ++i)
            L << G->GetDevice(i)->FullName;
        return L;
    }
    testsupport::TempDir Tmp;
    QString Shipped, User;
};

} // namespace

TEST_F(WzCatalogue, LoadsSectionsDefaultsAndLookups)
{
    WriteCatalogue(Shipped, BaseGroups());
    TDatabasePresets Db;
    Db.LoadFromPath(Shipped, User);
    ASSERT_EQ(Db.CountSections(), 6);
    EXPECT_EQ(Db.CountGroups(1), 1);
    // A section without groups still exists and counts zero.
    EXPECT_EQ(Db.CountGroups(5), 0);
    // GetGroup puts the search group at index 0, so a section's own groups start at 1. CountGroups
    // leaves the search group out, which is why section 1 counts one group here yet answers at
    // index 1.
    EXPECT_EQ(Db.GetGroup(1, 0), Db.GroupForFind.get());
    ASSERT_NE(Db.GetGroup(1, 1), nullptr);
    EXPECT_EQ(Db.GetGroup(1, 1)->Name, QStringLiteral("Phones"));
    EXPECT_EQ(Db.GetGroup(1, 2), nullptr);
    // FindGroup counts only the section's own groups: the result 0 stands for the group that
    // GetGroup returns at index 1. Letter case is ignored, and a section out of range gives -1.
    EXPECT_EQ(Db.FindGroup(2, QStringLiteral("SITES")), 0);
    EXPECT_EQ(Db.FindGroup(7, QStringLiteral("Sites")), -1);

    TDevicePresets *Avi = Db.GetGroup(0, 1)->GetDevice(1);
    EXPECT_EQ(Db.GetSection(0)->GetDefaultDevice(), Avi);
    EXPECT_EQ(Db.DefaultSection(), 0);
    // No Last.dat was written, so the last device starts as the default device of the catalogue.
    EXPECT_EQ(Db.LastDevice->FullName, QStringLiteral("AVI Video"));
    EXPECT_EQ(Db.LastDevice->CountPresets(), 2);
    // The larger of 640x360 and 1280x720.
    EXPECT_EQ(Avi->MaxFrameSize(), QStringLiteral("1280x720"));
    EXPECT_EQ(Avi->GetPreset(0)->Parent, Avi);
    EXPECT_EQ(Avi->GetDefaultPreset(), 0);

    TStringList L;
    EXPECT_TRUE(Db.GetGroups(L, 1, true));
    // Two rows come ahead of the section's only group, so "Phones" is at index 2.
    EXPECT_EQ(L.Count(), 3);
    EXPECT_EQ(L[2], QStringLiteral("Phones"));
    EXPECT_TRUE(Db.GetDevices(L, 2, 1));
    EXPECT_EQ(L[1], QStringLiteral("Site MP4"));
    // Index 0 is the search group, which holds nothing before a search, and the call reports
    // false.
    EXPECT_FALSE(Db.GetDevices(L, 2, 0));

    // Two loads give the same tree.
    Db.LoadFromPath(Shipped, User);
    EXPECT_EQ(Db.CountGroups(0), 1);
    EXPECT_EQ(Db.GetGroup(0, 1)->CountDevices(), 2);
}

TEST_F(WzCatalogue, IconsComeFromCrcNamedPicturesAndSheetCells)
{
    const QString Group = QStringLiteral("Video files");
    // A device picture is named after the group and the device together, joined by " - ", so
    // devices of the same name in two groups can have different pictures.
    const QString Device = Group + QStringLiteral(" - MP4 Video");
    const QString GroupFile = IconFileNameOfText(Group);
    // The name is the checksum as eight upper-case hexadecimal digits, padded with zeros on the
    // left, plus ".png": 8 + 4 = 12 characters.
    EXPECT_EQ(GroupFile,
              QString::number(ZlibCrcOfUtf16(Group), 16).toUpper().rightJustified(8, QLatin1Char('0')) +
                  QStringLiteral(".png"));
    EXPECT_EQ(IconFileNameOfText(Device).size(), 12);
    WritePng(Shipped + GroupFile, 16, 16, clRed32);
    WritePng(Shipped + IconFileNameOfText(Device), 90, 90, clBlue32);
    WritePng(Shipped + QStringLiteral("DeviceIcons1.png"), 180, 90, clGreen32);
    WritePng(Shipped + QStringLiteral("icon_find.png"), 16, 16, clWhite32);
    // Phones' devices take sheet cells: one inside, the others outside or larger than the sheet.
    struct TCell {
        int32_t X, Y, W, H, Idx;
    };
    // The sheet is 180 by 90. The first cell fits exactly, as 90 + 90 = 180; the second ends at
    // 181. The rest are too large, start left of the sheet, name a sheet that does not exist, or
    // have no size. In the last one top plus height is 0, which looks in range, so the negative
    // top has to be caught by itself.
    const TCell Cells[] = {
        {90, 0, 90, 90, 1},     {91, 0, 90, 90, 1}, {0, 0, 100000, 100000, 1},          {-5, 0, 10, 10, 1},
        {0, 0, 90, 90, 999999}, {0, 0, 0, 0, 1},    {0, -2147483647, 90, 2147483647, 1}};
    WriteCatalogue(Shipped, BaseGroups(), [&](TProjectFile &F, TElementDocXML *Root) {
        TElementDocXML *Phones = F.GetElementXML(QStringLiteral("Group1"), Root);
        int i = 0;
        // Cell n goes to device n of "Phones", so the first cell belongs to "Phone 1".
        for (const TCell &C : Cells) {
            TElementDocXML *D = F.GetElementXML(QStringLiteral("Device%1").arg(i++), Phones);
            F.WriteInteger(D, QStringLiteral("PrevX"), C.X);
            F.WriteInteger(D, QStringLiteral("PrevY"), C.Y);
            F.WriteInteger(D, QStringLiteral("PrevW"), C.W);
            F.WriteInteger(D, QStringLiteral("PrevH"), C.H);
            F.WriteInteger(D, QStringLiteral("PrevIdx"), C.Idx);
        }
    });
    TDatabasePresets Db;
    Db.LoadFromPath(Shipped, User);
    const TGroupDevices *Files = Db.GetGroup(0, 1);
    EXPECT_EQ(Files->IconFile, Shipped + GroupFile);
    EXPECT_EQ(Files->IconImage->Width(), 16);
    EXPECT_EQ(Files->GetDevice(0)->IconImage->Width(), 90);
    EXPECT_EQ(Files->GetDevice(0)->IconImage->Pixel(5, 5), clBlue32);
    // "AVI Video" has neither a picture of its own nor a sheet cell; its icon object exists but is
    // empty.
    EXPECT_TRUE(Files->GetDevice(1)->IconImage->Empty());
    EXPECT_TRUE(Files->GetDevice(1)->IconFile.isEmpty());
    const TGroupDevices *Phones = Db.GetGroup(1, 1);
    EXPECT_TRUE(Phones->IconImage->Empty());
    EXPECT_TRUE(Phones->IconFile.isEmpty());
    EXPECT_EQ(Phones->GetDevice(0)->IconImage->Width(), 90);
    EXPECT_EQ(Phones->GetDevice(0)->IconImage->Pixel(0, 0), clGreen32);
    for (int32_t i = 1; i < int32_t(std::size(Cells)); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Phones->GetDevice(i)->IconImage->Empty());
    }
    // This one comes from icon_find.png. No picture was written for the recent group, so that
    // stays empty.
    EXPECT_EQ(Db.GroupForFind->IconImage->Width(), 16);
    EXPECT_TRUE(Db.GroupRecent->IconImage->Empty());
    EXPECT_TRUE(Db.GroupRecent->IconFile.isEmpty());
}

TEST_F(WzCatalogue, DamagedCataloguesKeepWhatLoads)
{
    WriteCatalogue(Shipped, BaseGroups(), [](TProjectFile &F, TElementDocXML *Root) {
        // Huge and negative counts, sections out of range, a group with no section.
        auto SetCount = [&](const char *Group, const char *Count) {
            TElementDocXML *G = F.GetElementXML(QLatin1String(Group), Root);
            // Overwrites the count already written, leaving the device elements as they are.
            F.GetElementXML(QStringLiteral("DCount"), G)->SetText(QLatin1String(Count));
        };
        SetCount("Group1", "2147483647");
        SetCount("Group2", "-4");
        const struct {
            // Section 6 is one past the last valid index, -3 lies below the first, "two" is no
            // number, and null writes no Section element at all.
            const char *Section;
        } Bad[] = {{"6"}, {"-3"}, {"two"}, {nullptr}};
        // Groups 0 to 2 are already taken, so the bad ones become 3 to 6 and the duplicate gets 7.
        int n = 3;
        for (const auto &B : Bad) {
            TElementDocXML *G = F.AddElementXML(QStringLiteral("Group%1").arg(n++), Root);
            F.WriteString(G, QStringLiteral("Name"), QStringLiteral("Bad"));
            if (B.Section)
                F.WriteString(G, QStringLiteral("Section"), QLatin1String(B.Section));
        }
        TElementDocXML *Dup = F.AddElementXML(QStringLiteral("Group%1").arg(n), Root);
        F.WriteString(Dup, QStringLiteral("Name"), QStringLiteral("Phones"));
        F.WriteInteger(Dup, QStringLiteral("Section"), 1);
    });
    TDatabasePresets Db;
    Db.LoadFromPath(Shipped, User);
    ASSERT_EQ(Db.CountSections(), 6);
    // DCount is bounded by the group's elements; the first of two same-named groups is found.
    EXPECT_EQ(Db.GetGroup(1, 1)->CountDevices(), 11);
    // A duplicate name does not drop a group: both are kept, and a search by name returns the
    // first.
    EXPECT_EQ(Db.CountGroups(1), 2);
    EXPECT_EQ(Db.FindGroup(1, QStringLiteral("Phones")), 0);
    // A negative count loads no devices, but the group itself stays.
    EXPECT_EQ(Db.GetGroup(2, 1)->CountDevices(), 0);
    // The one group is "Video files". The groups with a missing or unreadable section therefore
    // did not slip into section 0.
    EXPECT_EQ(Db.CountGroups(0) + Db.CountGroups(3) + Db.CountGroups(4) + Db.CountGroups(5), 1);

    // A file that is no container leaves an empty catalogue.
    WriteLines(Shipped + QStringLiteral("Presets.dat"), {QStringLiteral("garbage")});
    // The same object is loaded again, so this also shows that the earlier tree is cleared when
    // the new file fails.
    Db.LoadFromPath(Shipped, User);
    EXPECT_EQ(Db.CountSections(), 0);
    EXPECT_EQ(Db.GetGroup(0, 1), nullptr);
}

TEST_F(WzCatalogue, RecentListReadsWholeGroupsOfThree)
{
    WriteCatalogue(Shipped, BaseGroups());
    // Lines are read in threes: section, group, device. The second triple has "x" for a section
    // and is skipped without shifting those after it. Names match in any letter case, and the last
    // two lines make no full triple. Three devices remain, in file order.
    WriteLines(User + QStringLiteral("Recent.lst"),
               {"1", "phones", "PHONE 3", "x", "Phones", "Phone 4", "2", "Sites", "Site MP4", "1", "Phones",
                "Phone 5", "1", "Phones"});
    TDatabasePresets Db;
    Db.LoadFromPath(Shipped, User);
    EXPECT_EQ(Names(Db.GroupRecent.get()), QStringList({"Phone 3", "Site MP4", "Phone 5"}));

    // Seven lines give at most two devices; the seventh is ignored.
    WriteLines(User + QStringLiteral("Recent.lst"),
               {"1", "Phones", "Phone 1", "0", "Video files", "MP4 Video", "2"});
    Db.LoadFromPath(Shipped, User);
    EXPECT_EQ(Names(Db.GroupRecent.get()), QStringList({"Phone 1", "MP4 Video"}));
    // Recent devices are borrowed from their groups.
    EXPECT_EQ(Db.GroupRecent->GetDevice(0), Db.GetGroup(1, 1)->GetDevice(0));
}

TEST_F(WzCatalogue, PicksKeepTheNineNewestFirst)
{
    WriteCatalogue(Shipped, BaseGroups());
    TDatabasePresets Db;
    Db.LoadFromPath(Shipped, User);
    TGroupDevices *Phones = Db.GetGroup(1, 1);
    // Each pick goes to the front and the list holds nine, so after eleven picks "Phone 11" leads
    // and "Phone 1" and "Phone 2" have dropped out.
    for (int32_t i = 0; i < 11; ++i)
        Db.SetLastDevice(Phones->GetDevice(i));
    QStringList Want;
    for (int i = 11; i >= 3; --i)
        Want << QStringLiteral("Phone %1").arg(i);
    EXPECT_EQ(Names(Db.GroupRecent.get()), Want);
    EXPECT_EQ(Db.LastDevice->FullName, QStringLiteral("Phone 11"));
    EXPECT_EQ(Db.LastDevice->Parent, Phones);
    // The last device is a copy with its own address, though its parent is still the real group.
    EXPECT_NE(Db.LastDevice.get(), Phones->GetDevice(10));

    // Index 5 is "Phone 6", which is already listed. It must move to the front and not appear
    // twice, so the list still has nine entries.
    Db.SetLastDevice(Phones->GetDevice(5));
    Want.removeAll(QStringLiteral("Phone 6"));
    Want.prepend(QStringLiteral("Phone 6"));
    EXPECT_EQ(Names(Db.GroupRecent.get()), Want);
    // Picking null changes nothing.
    Db.SetLastDevice(nullptr);
    EXPECT_EQ(Db.LastDevice->FullName, QStringLiteral("Phone 6"));
    // The sections still own the devices the recent group let go.
    EXPECT_EQ(Phones->CountDevices(), 11);
}

TEST_F(WzCatalogue, FindDevicesSearchesNamesInAnyCase)
{
    WriteCatalogue(Shipped, BaseGroups());
    TDatabasePresets Db;
    Db.LoadFromPath(Shipped, User);
    // Section -1 searches all sections; a section number limits the search to that one. Each
    // search replaces the result of the one before.
    Db.FindDevices(QStringLiteral("MP4"), -1);
    EXPECT_EQ(Names(Db.GroupForFind.get()), QStringList({"MP4 Video", "Site MP4"}));
    Db.FindDevices(QStringLiteral("MP4"), 2);
    EXPECT_EQ(Names(Db.GroupForFind.get()), QStringList({"Site MP4"}));
    // Short names count too.
    Db.FindDevices(QStringLiteral("s-phone 1"), 1);
    EXPECT_EQ(Names(Db.GroupForFind.get()), QStringList({"Phone 1", "Phone 10", "Phone 11"}));
    Db.FindDevices(QStringLiteral("nothing"), -1);
    EXPECT_EQ(Db.GroupForFind->CountDevices(), 0);
}

TEST_F(WzCatalogue, LastDatAndUserGroup)
{
    WriteCatalogue(Shipped, BaseGroups());
    // Saves a device straight under the root, next to the name and section of its group. These two
    // let the load tie the device back to a live group.
    auto WriteLast = [&](const QString &Group, int32_t Section) {
        TProjectFile F;
        F.SetFileName(User + QStringLiteral("Last.dat"));
        F.OpenFile(false);
        TElementDocXML *Root = F.AddElementXML(QStringLiteral("Last"), nullptr);
        F.WriteString(Root, QStringLiteral("Group"), Group);
        F.WriteInteger(Root, QStringLiteral("Section"), Section);
        TDevicePresets D(nullptr);
        D.FullName = QStringLiteral("Phone 7");
        D.AddPreset(std::make_unique<TPreset>(&D));
        D.SaveToXML(&F, Root, 0, 0, nullptr, false);
        // Points at a picture that does not exist; the device must load all the same.
        F.WriteString(Root, QStringLiteral("IconFile"), User + QStringLiteral("gone.png"));
        F.FlushXML();
        F.CloseFile();
    };
    WriteLast(QStringLiteral("Phones"), 1);
    {
        TProjectFile F;
        F.SetFileName(User + QStringLiteral("User.dat"));
        F.OpenFile(false);
        TElementDocXML *Root = F.AddElementXML(QStringLiteral("U"), nullptr);
        TElementDocXML *G = F.AddElementXML(QStringLiteral("Group777"), Root);
        // The stored name shows up only in the icon's file name below. The loaded group takes
        // CAPTION_USER_GROUP as its name.
        F.WriteString(G, QStringLiteral("Name"), QStringLiteral("Mine"));
        F.WriteInteger(G, QStringLiteral("DCount"), 1);
        F.WriteString(F.AddElementXML(QStringLiteral("Device0"), G), QStringLiteral("FullName"),
                      QStringLiteral("My player"));
        F.FlushXML();
        F.CloseFile();
    }
    WritePng(User + IconFileNameOfText(QStringLiteral("Mine - My player")), 90, 90, clRed32);
    TDatabasePresets Db;
    Db.LoadFromPath(Shipped, User);
    EXPECT_EQ(Db.LastDevice->FullName, QStringLiteral("Phone 7"));
    EXPECT_EQ(Db.LastDevice->Parent, Db.GetGroup(1, 1));
    // The device in Last.dat has one preset, while "Phone 7" in the catalogue has two, so the
    // count shows that the saved copy was used.
    EXPECT_EQ(Db.LastDevice->CountPresets(), 1);
    EXPECT_EQ(Db.GroupUser->Name, CAPTION_USER_GROUP);
    ASSERT_EQ(Db.GroupUser->CountDevices(), 1);
    EXPECT_EQ(Db.GroupUser->GetDevice(0)->IconImage->Width(), 90);
    // The user group must be refilled by a second load, not grow to two devices.
    Db.LoadFromPath(Shipped, User);
    EXPECT_EQ(Db.GroupUser->CountDevices(), 1);

    // A group that is no longer there leaves the catalogue's own last device.
    WriteLast(QStringLiteral("Old phones"), 1);
    Db.LoadFromPath(Shipped, User);
    EXPECT_EQ(Db.LastDevice->FullName, QStringLiteral("AVI Video"));
}

TEST_F(WzCatalogue, SingleDeviceFilesNeedTheirRoot)
{
    WriteCatalogue(Shipped, BaseGroups());
    TDatabasePresets Db;
    Db.LoadFromPath(Shipped, User);
    TDevicePresets *Phone = Db.GetGroup(1, 1)->GetDevice(2);
    Phone->SaveToFile(User + QStringLiteral("one.dat"));
    TDevicePresets Back(nullptr);
    // The section is passed so that the device can find its parent group there.
    Back.LoadFromFile(User + QStringLiteral("one.dat"), Db.GetSection(1));
    EXPECT_EQ(Back.FullName, QStringLiteral("Phone 3"));
    EXPECT_EQ(Back.Parent, Db.GetGroup(1, 1));
    EXPECT_EQ(Back.CountPresets(), 2);
    EXPECT_EQ(Back.GetPreset(1)->OO.FrameSize, QStringLiteral("1280x720"));

    // Another root, even in other letter case, is not read.
    TProjectFile F;
    F.SetFileName(User + QStringLiteral("two.dat"));
    F.OpenFile(false);
    // The element "Data" is spelled as usual, so the lower-case root is what makes the load refuse
    // this file.
    TElementDocXML *Data =
        F.AddElementXML(QStringLiteral("Data"), F.AddElementXML(QStringLiteral("presetdata"), nullptr));
    TDevicePresets Other(nullptr);
    Other.FullName = QStringLiteral("Other");
    Other.SaveToXML(&F, Data, 0, 0, nullptr, false);
    F.FlushXML();
    F.CloseFile();
    Back.LoadFromFile(User + QStringLiteral("two.dat"), Db.GetSection(1));
    // A refused file leaves the device as it was, still holding "Phone 3" from the earlier load. A
    // missing file does the same.
    EXPECT_EQ(Back.FullName, QStringLiteral("Phone 3"));
    Back.LoadFromFile(User + QStringLiteral("missing.dat"), Db.GetSection(1));
    EXPECT_EQ(Back.CountPresets(), 2);
}

// Run under AddressSanitizer too: the recent and search groups must not keep freed devices.
TEST_F(WzCatalogue, AReloadWithoutTheUserFolderLeavesNoBorrowedDevices)
{
    WriteCatalogue(Shipped, BaseGroups());
    WriteLines(User + QStringLiteral("Recent.lst"), {"1", "Phones", "Phone 2"});
    TDatabasePresets Db;
    Db.LoadFromPath(Shipped, User);
    // Index 4 is "Phone 5". Together with "Phone 2" from the file the recent group now borrows two
    // devices, and the search below adds eleven borrowed ones.
    Db.SetLastDevice(Db.GetGroup(1, 1)->GetDevice(4));
    Db.FindDevices(QStringLiteral("phone"), 1);
    ASSERT_EQ(Db.GroupRecent->CountDevices(), 2);
    ASSERT_EQ(Db.GroupForFind->CountDevices(), 11);

    // This folder does not exist, so no recent list is read that could refill the group. The
    // reload frees the old devices, and the borrowing groups have to let go of them.
    Db.LoadFromPath(Shipped, Tmp.path() + QStringLiteral("/none/"));
    // Reading the names would touch freed devices were any left.
    EXPECT_EQ(Names(Db.GroupRecent.get()), QStringList());
    EXPECT_EQ(Names(Db.GroupForFind.get()), QStringList());
    // The last device is a copy; it no longer points at a freed group.
    EXPECT_EQ(Db.LastDevice->FullName, QStringLiteral("AVI Video"));
    EXPECT_EQ(Db.LastDevice->Parent, Db.GetGroup(0, 1));
    // The recent list must work again after the reload and hold only the new pick.
    Db.SetLastDevice(Db.GetGroup(1, 1)->GetDevice(0));
    EXPECT_EQ(Names(Db.GroupRecent.get()), QStringList({"Phone 1"}));

    // Without any catalogue the last device keeps its copy but no group.
    QFile::remove(Shipped + QStringLiteral("Presets.dat"));
    Db.LoadFromPath(Shipped, QString());
    // With no sections left there is no group to point at, so the parent must be null.
    EXPECT_EQ(Db.LastDevice->Parent, nullptr);
    EXPECT_EQ(Db.GroupRecent->CountDevices(), 0);
}

TEST(WzGroupDevices, ListOperations)
{
    // G owns the devices it is given as unique_ptr, while Borrower later takes a plain pointer to
    // one of them.
    TGroupDevices G(nullptr), Borrower(nullptr);
    for (const char *N : {"A", "B", "C"}) {
        auto D = std::make_unique<TDevicePresets>(&G);
        D->FullName = QLatin1String(N);
        D->ShortName = QLatin1String(N) + QStringLiteral("s");
        G.AddDevice(std::move(D));
    }
    // The cast selects the overload that borrows, since a bare nullptr would also convert to a
    // unique_ptr. Null is refused with -1.
    EXPECT_EQ(G.AddDevice(static_cast<TDevicePresets *>(nullptr)), -1);
    // Found by the short name "Bs", in any letter case.
    EXPECT_EQ(G.FindDevice(QStringLiteral("bs")), 1);
    EXPECT_EQ(G.FindDevice(QStringLiteral("Z")), -1);
    // Turns A, B, C into C, A, B. Three devices have indexes 0 to 2, so moving from 3 is refused.
    EXPECT_TRUE(G.MoveDevice(2, 0));
    EXPECT_FALSE(G.MoveDevice(3, 0));
    EXPECT_EQ(G.GetDevice(0)->FullName, QStringLiteral("C"));
    Borrower.AddDevice(G.GetDevice(0));
    // Removing a borrowed device only drops the pointer; C must still be readable in G afterwards.
    EXPECT_TRUE(Borrower.DelDevice(0));
    EXPECT_FALSE(Borrower.DelDevice(0));
    EXPECT_EQ(G.GetDevice(0)->FullName, QStringLiteral("C"));
    // Here the group is the owner, so the count goes from three to two.
    EXPECT_TRUE(G.DelDevice(0));
    EXPECT_EQ(G.CountDevices(), 2);
    EXPECT_FALSE(G.InsertDevice(0, nullptr));

    TDevicePresets D(nullptr);
    for (int i = 0; i < 3; ++i)
        D.AddPreset(std::make_unique<TPreset>(&D));
    EXPECT_EQ(D.GetDefaultPreset(), 0);
    // Index 3 is one past the last preset and leaves the default unchanged.
    D.SetDefaultPreset(3);
    EXPECT_EQ(D.GetDefaultPreset(), 0);
    D.SetDefaultPreset(2);
    EXPECT_EQ(D.GetDefaultPreset(), 2);
    // The greatest width and the greatest height come from different presets, 3840 from the first
    // and 2160 from the second, and are combined into 3840x2160. Both "x" and ":" are read as
    // separators.
    D.GetPreset(0)->OO.FrameSize = QStringLiteral("3840x1600");
    D.GetPreset(1)->OO.FrameSize = QStringLiteral("1920:2160");
    // The sizes were set directly on the presets, so the maximum has to be worked out again before
    // it is read.
    D.UpdateMaxFrameSize();
    EXPECT_EQ(D.MaxFrameSize(), QStringLiteral("3840x2160"));
    D.ClearPresets();
    // Once the presets are gone there is no index to give, not even the one chosen before.
    EXPECT_EQ(D.GetDefaultPreset(), -1);
}
