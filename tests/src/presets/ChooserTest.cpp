// The preset chooser frame on a small catalogue the tests write, offscreen, with its handlers driven
// directly (the hover timer's handler is called, never waited for).
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/AppDataManager.h"
#include "src/foundation/FileRoutines.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/presets/FramePresets.h"
#include "src/presets/WZStringGrid.h"
#include "src/presets/wz_Presets.h"
#include "src/project/storage/ProjectFile.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace wz;

namespace
{

struct TDeviceFixture {
    const char *FullName;
    const char *ShortName;
};

struct TGroupFixture {
    const char *Name;
    int32_t Section;
    std::vector<TDeviceFixture> Devices;
};

// Formats: row 3 of the list (group 2) holds seven devices, group 3 none; ten groups in all.
const std::vector<TGroupFixture> KCatalogue = {
    {"Popular", 0, {{"MP4 video", "MP4"}, {"AVI video", "AVI"}, {"Web video", "mp4-web"}}},
    {"Audio", 0, {{"MP3 audio", "MP3"}, {"AAC audio", "M4A"}}},
    {"Seven",
     0,
     {{"MKV 480p", "MKV"},
      {"MKV 720p", "MKV"},
      {"MKV 1080p", "MKV"},
      {"WebM 480p", "WebM"},
      {"WebM 720p", "WebM"},
      {"WebM 1080p", "WebM"},
      {"MOV 4K", "MOV"}}},
    {"Nothing", 0, {}},
    {"DVD", 0, {{"DVD PAL", "PAL"}}},
    {"HEVC", 0, {{"HEVC 4K", "H.265"}}},
    {"FLV", 0, {{"FLV 360p", "FLV"}}},
    {"3GP", 0, {{"3GP 176x144", "3GP"}}},
    {"WMV", 0, {{"WMV 720p", "WMV"}}},
    {"MPEG-2", 0, {{"MPEG-2 576p", "MPG"}}},
    {"Phones", 1, {{"Phone 720p", "Phone MP4"}}},
    {"Tablets", 1, {{"Tablet 1080p", "Tablet"}}},
    {"TV", 1, {{"TV 4K", "TV"}}},
    {"Video sites", 2, {{"Video site 1080p", "Site"}}},
    {"Social", 2, {{"Social 720p", "Social"}}},
};

QColor IconColour(int32_t Index)
{
    static const QColor colours[] = {QColor(0xE0, 0x40, 0x40), QColor(0x40, 0xA0, 0x40),
                                     QColor(0x40, 0x60, 0xD0), QColor(0xD0, 0xA0, 0x20)};
    return colours[Index % 4];
}

// "Presets/Presets.dat" with its CRC-named device icons and "PresetsCtgNames.dat" under Folder.
void WriteChooserCatalogue(const QString &Folder)
{
    const QString presets = Folder + QStringLiteral("Presets/");
    ASSERT_TRUE(ForceFolderPath(presets));
    TProjectFile file;
    file.SetFileName(presets + QStringLiteral("Presets.dat"));
    file.OpenFile(false);
    TElementDocXML *root = file.AddElementXML(QStringLiteral("Presets"), nullptr);
    int32_t icon = 0;
    for (size_t n = 0; n < KCatalogue.size(); ++n) {
        const TGroupFixture &fixture = KCatalogue[n];
        TElementDocXML *element = file.AddElementXML(QStringLiteral("Group%1").arg(n), root);
        file.WriteString(element, QStringLiteral("Name"), QString::fromUtf8(fixture.Name));
        file.WriteInteger(element, QStringLiteral("Section"), fixture.Section);
        file.WriteInteger(element, QStringLiteral("DCount"), int64_t(fixture.Devices.size()));
        TGroupDevices group(nullptr);
        group.Name = QString::fromUtf8(fixture.Name);
        for (size_t m = 0; m < fixture.Devices.size(); ++m) {
            TDevicePresets device(&group);
            device.FullName = QString::fromUtf8(fixture.Devices[m].FullName);
            device.ShortName = QString::fromUtf8(fixture.Devices[m].ShortName);
            device.SaveToXML(&file, element, int32_t(n), int32_t(m), nullptr, false);
            QImage picture(64, 64, QImage::Format_ARGB32);
            picture.fill(IconColour(icon++));
            ASSERT_TRUE(picture.save(
                presets + IconFileNameOfText(group.Name + QStringLiteral(" - ") + device.FullName)));
        }
    }
    const char *defaults[][2] = {
        {"Popular", "AVI video"}, {"Phones", "Phone 720p"}, {"Social", "Social 720p"}};
    for (int32_t i = 0; i < 3; ++i) {
        file.WriteString(root, QStringLiteral("SDG%1").arg(i), QString::fromUtf8(defaults[i][0]));
        file.WriteString(root, QStringLiteral("SDD%1").arg(i), QString::fromUtf8(defaults[i][1]));
    }
    file.FlushXML();
    file.CloseFile();

    QFile names(presets + QStringLiteral("PresetsCtgNames.dat"));
    ASSERT_TRUE(names.open(QIODevice::WriteOnly));
    names.write("[english]\nPopular=Popular formats\nAudio=  \nSeven=Seven formats\n");
}

// The program folder and the per-user folder of one test; the program folder is put back after it.
class Chooser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FSavedProgramFolder = ProgramFolder;
        ProgramFolder = FProgram.path() + QStringLiteral("/");
        WriteChooserCatalogue(ProgramFolder);
        FManager.AppDirectory = FUser.path() + QStringLiteral("/");
    }
    void TearDown() override { ProgramFolder = FSavedProgramFolder; }

    // A frame on a shown form, loaded and prepared as a host prepares the page.
    struct THosted {
        std::unique_ptr<TForm> Form;
        TFramePagePresets *Frame;
    };
    THosted Host(int32_t CategoryIndex)
    {
        THosted h{std::make_unique<TForm>(nullptr), nullptr};
        h.Form->SetBounds(0, 0, 660, 420);
        h.Frame = new TFramePagePresets(h.Form.get());
        h.Frame->SetParent(h.Form.get());
        h.Frame->SetAlign(alClient);
        h.Form->Show();
        h.Frame->LoadDataBase(FManager);
        h.Frame->LastPreset->CopyFrom(h.Frame->DatabasePresets->LastDevice.get());
        h.Frame->FrameOnCreate();
        h.Frame->SelectCategory(CategoryIndex);
        h.Frame->SelectLastPresets();
        return h;
    }

    static std::vector<QString> Cells(const TFramePagePresets &Frame)
    {
        std::vector<QString> cells;
        for (int32_t r = 0; r < Frame.DevicesList->RowCount(); ++r)
            for (int32_t c = 0; c < Frame.DevicesList->ColCount(); ++c)
                cells.push_back(Frame.DevicesList->Cells(c, r));
        return cells;
    }

    testsupport::TempDir FProgram;
    testsupport::TempDir FUser;
    TAppDataManager FManager;

private:
    QString FSavedProgramFolder;
};

} // namespace

TEST_F(Chooser, EachCategoryOpensOnItsHighlightedRow)
{
    const struct {
        int32_t Category;
        int32_t Row;
        int32_t Rows; // group rows, the search row included
        std::vector<QString> Cells;
    } cases[] = {
        {0,
         3,
         11,
         {"MKV 480p", "MKV 720p", "MKV 1080p", "WebM 480p", "WebM 720p", "WebM 1080p", "MOV 4K", "", ""}},
        {1, 2, 4, {"Tablet 1080p", "", ""}},
        {2, 1, 3, {"Video site 1080p", "", ""}},
    };
    THosted h = Host(0);
    TFramePagePresets &f = *h.Frame;
    for (const auto &c : cases) {
        f.SelectCategory(c.Category);
        EXPECT_EQ(f.Category, c.Category);
        EXPECT_EQ(f.GroupsList->Count(), c.Rows) << c.Category;
        EXPECT_EQ(f.GroupsList->Items()[0], CAPTION_FIND_RESULT);
        EXPECT_EQ(f.GroupsList->ItemIndex(), c.Row) << c.Category;
        EXPECT_EQ(f.SelectGroupIndex, c.Row) << c.Category;
        EXPECT_EQ(Cells(f), c.Cells) << c.Category;
        EXPECT_FALSE(f.PanelNoPresets->Visible());
    }

    // Captions come from section "english"; a blank caption or none keeps the catalogue's name.
    f.SelectCategory(0);
    EXPECT_EQ(f.GroupsList->Items()[1], QStringLiteral("Popular formats"));
    EXPECT_EQ(f.GroupsList->Items()[2], QStringLiteral("Audio"));
    EXPECT_EQ(f.GroupsList->Items()[5], QStringLiteral("DVD"));

    // Seven devices fill rows of 3, 3 and 1; an empty group shows the no-presets text instead.
    EXPECT_EQ(f.DevicesList->RowCount(), 3);
    f.SelectGroup(4);
    EXPECT_EQ(f.DevicesList->RowCount(), 1);
    EXPECT_TRUE(f.PanelNoPresets->Visible());
    EXPECT_EQ(f.LabelNoPresets->Caption(), CAPTION_EMPTY);
    f.SelectGroup(0);
    EXPECT_TRUE(f.PanelNoPresets->Visible());
    EXPECT_EQ(f.LabelNoPresets->Caption(), CAPTION_NOT_FIND_1);
}

TEST_F(Chooser, SearchListsTheCategorysMatchesInRowZero)
{
    THosted h = Host(0);
    TFramePagePresets &f = *h.Frame;
    const struct {
        const char *Typed;
        std::vector<QString> Cells;
        QString NoPresets; // empty when devices are shown
    } cases[] = {
        // Full or short name, any case; the phone whose short name has "MP4" is in another category.
        {"mp4", {"MP4 video", "Web video", ""}, {}},
        {"mKv 1", {"MKV 1080p", "", ""}, {}},
        {"zzz", {"", "", ""}, CAPTION_NOT_RESULTS},
    };
    for (const auto &c : cases) {
        f.FindEdit->SetText(QString::fromUtf8(c.Typed)); // raises FindEditChange
        EXPECT_EQ(f.GroupsList->ItemIndex(), 0) << c.Typed;
        EXPECT_EQ(f.SelectGroupIndex, 0) << c.Typed;
        EXPECT_EQ(Cells(f), c.Cells) << c.Typed;
        EXPECT_EQ(f.PanelNoPresets->Visible(), !c.NoPresets.isEmpty()) << c.Typed;
        if (!c.NoPresets.isEmpty()) {
            EXPECT_EQ(f.LabelNoPresets->Caption(), c.NoPresets);
        }
    }

    // An emptied box changes nothing by itself; the placeholder comes back when the box is left.
    f.SelectGroup(3);
    f.FindEdit->SetText(QString());
    EXPECT_EQ(f.SelectGroupIndex, 3);
    f.FindEditExit(nullptr);
    EXPECT_EQ(f.FindEdit->Text(), CAPTION_FIND_1);
    EXPECT_EQ(f.FindEdit->Font().Color, clGray);
    EXPECT_EQ(f.SelectGroupIndex, 3);
    f.FindEditEnter(nullptr);
    EXPECT_TRUE(f.FindEdit->Text().isEmpty());
    EXPECT_EQ(f.FindEdit->Font().Color, clBlack);
}

TEST_F(Chooser, APickIsWrittenAndANewFrameRestoresIt)
{
    {
        THosted h = Host(0);
        TFramePagePresets &f = *h.Frame;
        // No "LastPsk/" files yet: the formats start on the catalogue's default device.
        EXPECT_EQ(f.LastDevice, QStringLiteral("AVI video"));
        EXPECT_EQ(f.SelectGroupIndex, 1);
        f.SelectGroup(3);
        f.SelectDevice(4);
        f.SelectDevice(7); // outside the group: ignored
        EXPECT_EQ(f.LastGroup, QStringLiteral("Seven"));
        EXPECT_EQ(f.LastDevice, QStringLiteral("WebM 720p"));
        EXPECT_EQ(f.LastPreset->FullName, QStringLiteral("WebM 720p"));
        EXPECT_EQ(f.DatabasePresets->GroupRecent->GetDevice(0)->FullName, QStringLiteral("WebM 720p"));
        EXPECT_TRUE(FileExists(FUser.path() + QStringLiteral("/Presets/Last.dat")));
        EXPECT_FALSE(FileExists(FUser.path() + QStringLiteral("/Presets/LastPsk/LastFormat.dat")));
    }
    const QString psk = FUser.path() + QStringLiteral("/Presets/LastPsk/");
    for (const char *name : {"LastFormat.dat", "LastDevice.dat", "LastSite.dat"})
        EXPECT_TRUE(FileExists(psk + QString::fromLatin1(name))) << name;

    THosted h = Host(0);
    TFramePagePresets &f = *h.Frame;
    // "Last.dat" gave the catalogue its last device; "LastFormat.dat" the formats' choice.
    EXPECT_EQ(f.DatabasePresets->LastDevice->FullName, QStringLiteral("WebM 720p"));
    EXPECT_EQ(f.SelectGroupIndex, 3);
    EXPECT_EQ(f.GroupsList->ItemIndex(), 3);
    EXPECT_EQ(f.DevicesList->Selection(), (TGridRect{1, 1, 1, 1}));
    EXPECT_EQ(f.LastDevice, QStringLiteral("WebM 720p"));
    EXPECT_EQ(f.LastPreset->FullName, QStringLiteral("WebM 720p"));

    // The devices category restores nothing, although the catalogue names a default for it; the
    // sites restore their default.
    f.LastDevice.clear();
    f.SelectCategory(1);
    f.SelectLastPresets();
    EXPECT_TRUE(f.LastDevice.isEmpty());
    EXPECT_EQ(f.SelectGroupIndex, 2);
    f.SelectCategory(2);
    f.SelectLastPresets();
    EXPECT_EQ(f.LastDevice, QStringLiteral("Social 720p"));
    EXPECT_EQ(f.SelectGroupIndex, 2);
}

TEST_F(Chooser, RememberedDeviceThatIsGoneRestoresItsGroupOrNothing)
{
    const struct {
        const char *Group;
        int32_t Row; // the group row shown after restoring
        const char *LastDevice;
    } cases[] = {
        {"Seven", 3, "Gone"}, // the group is shown with no device picked
        {"Vanished", 3, ""},  // nothing is restored: the category's own row stays
        {"Audio", 2, "Gone"},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(ForceFolderPath(FUser.path() + QStringLiteral("/Presets/LastPsk/")));
        TGroupDevices group(nullptr);
        group.Name = QString::fromUtf8(c.Group);
        TDevicePresets device(&group);
        device.FullName = QStringLiteral("Gone");
        device.SaveToFile(FUser.path() + QStringLiteral("/Presets/LastPsk/LastFormat.dat"));

        THosted h = Host(0);
        TFramePagePresets &f = *h.Frame;
        EXPECT_EQ(f.SelectGroupIndex, c.Row) << c.Group;
        EXPECT_EQ(f.LastDevice, QString::fromUtf8(c.LastDevice)) << c.Group;
        EXPECT_EQ(f.DevicesList->Selection(), (TGridRect{-1, -1, -1, -1})) << c.Group;
        EXPECT_FALSE(FileExists(FUser.path() + QStringLiteral("/Presets/Last.dat"))) << c.Group;
    }
}

TEST_F(Chooser, HoveredGroupAppearsWhenTheTimerEnds)
{
    THosted h = Host(0);
    TFramePagePresets &f = *h.Frame;
    ASSERT_EQ(f.SelectGroupIndex, 1);
    const TRect row2 = f.GroupsList->ItemRect(2);
    f.GroupsListMouseMove(f.GroupsList, {}, row2.Left + 5, (row2.Top + row2.Bottom) / 2);
    EXPECT_TRUE(f.UpdateDevicesTimer->Enabled());
    EXPECT_EQ(f.GroupsList->ItemIndex(), 2);
    EXPECT_EQ(f.SelectGroupIndex, 1);

    // Moving into the grid first cancels the switch.
    f.DevicesListMouseMove(f.DevicesList, {}, 5, 5);
    EXPECT_FALSE(f.UpdateDevicesTimer->Enabled());
    EXPECT_EQ(f.GroupsList->ItemIndex(), 1);
    EXPECT_EQ(f.DevicesList->Selection(), (TGridRect{0, 0, 0, 0}));
    f.DevicesListMouseLeave(f.DevicesList);
    EXPECT_EQ(f.DevicesList->Selection(), (TGridRect{-1, -1, -1, -1}));

    // Below the last item counts as the last row.
    f.GroupsListMouseMove(f.GroupsList, {}, 5, f.GroupsList->Height() - 2);
    EXPECT_EQ(f.GroupsList->ItemIndex(), f.GroupsList->Count() - 1);
    f.GroupsListMouseMove(f.GroupsList, {}, row2.Left + 5, (row2.Top + row2.Bottom) / 2);
    f.UpdateDevicesTimerTimer(f.UpdateDevicesTimer);
    EXPECT_FALSE(f.UpdateDevicesTimer->Enabled());
    EXPECT_EQ(f.SelectGroupIndex, 2);
    EXPECT_EQ(f.DevicesList->Cells(1, 0), QStringLiteral("AAC audio"));
}

TEST_F(Chooser, DoubleClickRaisesOnlyOnADeviceCell)
{
    THosted h = Host(0);
    TFramePagePresets &f = *h.Frame;
    f.SelectGroup(3);
    int raised = 0;
    f.OnDblClickDevice = [&](TObject *Sender) {
        EXPECT_EQ(Sender, &f);
        ++raised;
    };
    const auto doubleClickAt = [&](int32_t Col, int32_t Row) {
        const TRect cell = f.DevicesList->CellRect(Col, Row);
        Mouse->SetCursorPos(f.DevicesList->ClientToScreen(TPoint{cell.Left + 10, cell.Top + 10}));
        f.DevicesListDblClick(f.DevicesList);
    };
    f.DevicesList->SetTopRow(2);
    doubleClickAt(2, 2); // after the seventh device
    doubleClickAt(1, 2);
    EXPECT_EQ(raised, 0);
    doubleClickAt(0, 2);
    EXPECT_EQ(raised, 1);
}

// The grid with the last pick framed and a hovered cell, compared with the stored picture. With
// QV_UPDATE_REFERENCES=1 the picture is written instead.
TEST_F(Chooser, GridMatchesItsReferencePicture)
{
    THosted h = Host(0);
    TFramePagePresets &f = *h.Frame;
    f.SelectGroup(3);
    f.SelectDevice(1);
    f.SetDeviceItemIndex(2, 0, false);
    const QImage shot = f.DevicesList->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);

    // The source's name as the compiler got it: relative names are relative to the build folder, the
    // parent of the executables' folder.
    const QString source =
        QDir(testsupport::BinDir() + QStringLiteral("/..")).absoluteFilePath(QString::fromUtf8(__FILE__));
    const QString path = QFileInfo(source).absolutePath() + QStringLiteral("/data/ChooserGrid.png");
    if (qEnvironmentVariable("QV_UPDATE_REFERENCES") == QStringLiteral("1")) {
        ASSERT_TRUE(ForceFolderPath(QFileInfo(path).absolutePath() + QStringLiteral("/")));
        ASSERT_TRUE(shot.save(path, "PNG"));
        GTEST_SKIP() << "reference written";
    }
    const QImage reference(path);
    ASSERT_FALSE(reference.isNull()) << "missing " << path.toStdString();
    const QImage ref = reference.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(ref.size(), shot.size());
    // Anti-aliased text may differ slightly; the layout and colours must not.
    int off = 0;
    for (int y = 0; y < ref.height(); ++y)
        for (int x = 0; x < ref.width(); ++x) {
            const QRgb a = ref.pixel(x, y), b = shot.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > 24 || std::abs(qGreen(a) - qGreen(b)) > 24 ||
                std::abs(qBlue(a) - qBlue(b)) > 24)
                ++off;
        }
    EXPECT_LE(off, ref.width() * ref.height() / 200) << off << " pixels differ";
}
