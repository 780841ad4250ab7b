// The new-list drop folders: unversioned lists get the program's version as their first section,
// a recent one reopens its kind's marking window, and every list's names become new marks.
#include "src/mediapanels/NewItemLists.h"

#include "platform/rtl/DateTime.h"
#include "platform/win/Registry.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/SettingsKey.h"
#include "src/titles/NewItemMarks.h"
#include "tests/common/TestSupport.h"

#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>

using namespace mediapages;

namespace
{

// The marking windows of some kinds as this program version left them, each ending at End; the
// settings values are taken away again afterwards.
class TSettingsValues
{
public:
    TSettingsValues(const QStringList &Kinds, double End)
    {
        for (const QString &Kind : Kinds)
            FNames << "New" + Kind + "MaxDate"
                   << "New" + Kind + "MaxVer";
        TRegistry reg;
        EXPECT_TRUE(OpenSettingsKey(&reg));
        for (const QString &Kind : Kinds) {
            reg.WriteFloat("New" + Kind + "MaxVer", VersionTextToFloat(ProgramVersion));
            reg.WriteDateTime("New" + Kind + "MaxDate", End);
        }
    }
    ~TSettingsValues()
    {
        TRegistry reg;
        if (OpenSettingsKey(&reg))
            for (const QString &Name : FNames)
                reg.DeleteValue(Name);
    }
    double Date(const QString &Name)
    {
        TRegistry reg;
        return OpenSettingsKey(&reg) && reg.ValueExists(Name) ? reg.ReadDateTime(Name) : -1;
    }

private:
    QStringList FNames;
};

void WriteList(const QString &File, const QByteArray &Text, int32_t DaysOld = 0)
{
    testsupport::WriteFileBytes(File, Text);
    if (DaysOld > 0) {
        QFile f(File);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            f.setFileTime(QDateTime::currentDateTime().addDays(-DaysOld), QFileDevice::FileModificationTime));
    }
}

// A list's lines, whatever its line breaks.
QByteArray Lines(const QString &File)
{
    return testsupport::ReadFileBytes(File).replace("\r\n", "\n");
}

} // namespace

TEST(NewItemLists, UnversionedListsAreStampedRecentOnesReopenTheWindowAndAllAreLoaded)
{
    const double later = Now() + 3;
    TSettingsValues settings({"CtgFootages", "Footages"}, later);
    TActionsNewCtgFootages categories;
    TActionsNewFootages footages;

    testsupport::TempDir dir;
    const QByteArray stamped = "[" + ProgramVersion.toUtf8() + "]\n";
    WriteList(dir.file("sea.ctg"), "Name1=Sea\n");
    WriteList(dir.file("birds.dat"), stamped + "Name1=Bird 2\n");
    WriteList(dir.file("old.DAT"), "Name1=Old\n", 30);
    WriteList(dir.file("notes.txt"), "Name1=Notes\n");
    LoadNewFootageLists(dir.path(), categories, footages);

    // Only the unversioned lists change, whatever their age.
    EXPECT_EQ(Lines(dir.file("sea.ctg")), stamped + "Name1=Sea\n");
    EXPECT_EQ(testsupport::ReadFileBytes(dir.file("birds.dat")), stamped + "Name1=Bird 2\n");
    EXPECT_EQ(Lines(dir.file("old.DAT")), stamped + "Name1=Old\n");
    EXPECT_EQ(testsupport::ReadFileBytes(dir.file("notes.txt")), QByteArray("Name1=Notes\n"));
    // The fresh category list reopened its window; the item lists were stamped before or are old.
    EXPECT_NEAR(settings.Date("NewCtgFootagesMaxDate"), Now() + 20, 0.01);
    EXPECT_DOUBLE_EQ(settings.Date("NewFootagesMaxDate"), later);
    EXPECT_TRUE(categories.IsNewCtg("sea"));
    EXPECT_TRUE(footages.IsNewFootage("bird 2"));
    EXPECT_TRUE(footages.IsNewFootage("old"));
    EXPECT_FALSE(footages.IsNewFootage("notes"));
}

TEST(NewItemLists, SoundListsKeepTheirOwnWindows)
{
    const double later = Now() + 3;
    TSettingsValues settings({"CtgSounds", "Sounds"}, later);
    TActionsNewCtgSounds categories;
    TActionsNewSounds sounds;
    testsupport::TempDir dir;
    WriteList(dir.file("rain.dat"), "Name1=Rain\n");
    LoadNewSoundLists(dir.path(), categories, sounds);
    LoadNewSoundLists(dir.file("missing"), categories, sounds);
    EXPECT_TRUE(sounds.IsNewSounds("rain"));
    EXPECT_NEAR(settings.Date("NewSoundsMaxDate"), Now() + 20, 0.01);
    EXPECT_DOUBLE_EQ(settings.Date("NewCtgSoundsMaxDate"), later);
}
