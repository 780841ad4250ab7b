// The main window's settings: first-run defaults, the round trip through the registry, the window
// place clamps, the preview height bounds, folders, hardware switches, hint flags and values of the
// wrong type.
#include "src/mainwindow/shell/Settings.h"

#include "platform/rtl/FileUtils.h"
#include "platform/win/Registry.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"
#include "src/foundation/StringTable.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace
{

// A 1920 × 1080 screen with a 40-pixel task bar at the bottom.
TSettingsScreen FullHd()
{
    TSettingsScreen s;
    // The edges are left, top, right and bottom, so the bottom of 1040 is the screen's 1080 less
    // the task bar.
    s.WorkArea = TRect{0, 0, 1920, 1040};
    s.ScreenWidth = 1920;
    s.ScreenHeight = 1080;
    return s;
}

// Empty settings, the user's folders in a scratch home and the per-user data folder beside them.
class MainSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The registry is kept in a file; removing it gives every test a first run, whatever the
        // test before it stored.
        QFile::remove(RegistryFileName());
        SavedAppData = AppDataFolder;
        // AppDataFolder is a global, so the old value is kept for TearDown. The closing slash
        // matters, as subfolder names are appended to it directly.
        AppDataFolder = Home.path() + QStringLiteral("/data/QORV Software/Quorvel/");
        const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        QDir().mkpath(config);
        // The default media and project folders are looked up in this file. The four names differ
        // from the usual ones, so a result such as Home/Vids/ can only have come from here.
        testsupport::WriteFileBytes(config + QStringLiteral("/user-dirs.dirs"),
                                    QStringLiteral("XDG_DOCUMENTS_DIR=\"%1/Docs\"\n"
                                                   "XDG_MUSIC_DIR=\"%1/Music\"\n"
                                                   "XDG_PICTURES_DIR=\"%1/Pics\"\n"
                                                   "XDG_VIDEOS_DIR=\"%1/Vids\"\n")
                                        .arg(Home.path())
                                        .toUtf8());
    }
    void TearDown() override
    {
        // The file lies in the configuration folder of the whole test process, not in Home, so it
        // would outlive the fixture and redirect the folders of later tests.
        QFile::remove(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/user-dirs.dirs"));
        AppDataFolder = SavedAppData;
    }

    // Opens the "Settings" subkey (or the program's key) for writing test values.
    static void Put(const std::function<void(TRegistry &)> &Write, bool ProgramKey = false)
    {
        TRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        // The true creates the key when it is missing. A failed ASSERT leaves only Put, before
        // Write runs; the calling test goes on with the failure recorded.
        ASSERT_TRUE(
            reg.OpenKey(SettingsKeyPath() + (ProgramKey ? QString() : QStringLiteral("\\Settings")), true));
        Write(reg);
    }

    void Load(const TGpuVendorsFound &Gpu = {})
    {
        // Both structures start afresh, so a value left from an earlier Load in the same test
        // cannot pass for one just read. The registry is not cleared here, so repeated Put calls
        // add up.
        S = TMainSettings();
        O = TProgramOptions();
        LoadMainSettings(S, O, FullHd(), Gpu);
    }

    testsupport::TempDir Home;
    QString SavedAppData;
    TMainSettings S;
    TProgramOptions O;
};

TEST_F(MainSettings, FirstRunGivesDefaultsAndMakesTheDefaultFolders)
{
    Load();
    EXPECT_FALSE(S.PlaceStored);
    EXPECT_EQ(S.WindowState, 2);
    // The default window is centred: 510 from the left of the screen and 160 from the top, the
    // latter counted from the work area's 1040 rather than the full 1080.
    EXPECT_EQ(S.Left, (1920 - 900) / 2);
    EXPECT_EQ(S.Top, (1040 - 720) / 2);
    EXPECT_EQ(S.Width, 900);
    EXPECT_EQ(S.Height, 720);
    EXPECT_TRUE(S.Welcome);
    EXPECT_EQ(S.MaxFrameFilterHeight, 630);
    // These two have no default of their own; an empty optional says that nothing was stored.
    EXPECT_FALSE(S.DrawVolumePointOnlySelectTrack.has_value());
    EXPECT_FALSE(S.PanelTimeLineHeightHD.has_value());
    EXPECT_FALSE(S.StoryBoardMode);
    EXPECT_TRUE(S.UseMagneticLayers && S.UseMagneticTracks && S.ShowDlgAfterTitles &&
                S.ShowDlgAfterAddTextLayer);
    EXPECT_TRUE(O.TimelineSelectTrack);
    EXPECT_FALSE(O.TimeLineGetPositionAddFile);
    EXPECT_EQ(O.FVideoPath, Home.path() + QStringLiteral("/Vids/"));
    EXPECT_EQ(O.FAudioPath, Home.path() + QStringLiteral("/Music/"));
    EXPECT_EQ(O.FSpeechPath, O.FAudioPath);
    EXPECT_EQ(O.FImagePath, Home.path() + QStringLiteral("/Pics/"));
    EXPECT_EQ(O.FPathPrj, Home.path() + QStringLiteral("/Docs/") + ProjectsFolderName + QLatin1Char('/'));
    // Loading itself creates the folder, since the scratch home starts without it.
    EXPECT_TRUE(DirectoryExists(O.FPathPrj));
    EXPECT_EQ(O.FAudioRecordsPath,
              O.FAudioPath + ProductName + QLatin1Char('/') + MIC_FOLDER_NAME + QLatin1Char('/'));
    EXPECT_TRUE(DirectoryExists(O.FAudioRecordsPath));
    // Load was called without any vendor found, so all three switches are off.
    EXPECT_FALSE(O.GPU_Nvidia || O.GPU_Intel || O.GPU_Amd);
    EXPECT_TRUE(O.FormHintHistory && O.FormHintPanZoomPhoto && O.FormHintPanZoomVideo && O.FormHintImprove);
}

TEST_F(MainSettings, SavedValuesLoadBack)
{
    TMainSettings saved;
    saved.PlaceStored = true;
    saved.WindowState = 0;
    saved.Left = 30;
    saved.Top = 40;
    saved.Width = 1200;
    saved.Height = 800;
    saved.Deinterlacing = true;
    saved.MaxFrameFilterHeight = 480;
    saved.DrawVolumePointOnlySelectTrack = true;
    saved.UseMagneticLayers = false;
    saved.UseMagneticTracks = false;
    saved.ShowDlgAfterTitles = false;
    saved.ShowDlgAfterAddTextLayer = false;
    saved.PanelTimeLineHeightHD = 300;
    saved.WorkWidth = 777;
    saved.StoryBoardMode = true;
    TProgramOptions options;
    options.TimelineSelectTrack = false;
    options.TimeLineGetPositionAddFile = true;
    options.UseNewPanelFiles = true;
    const QString folder = Home.path() + QStringLiteral("/Mine/");
    // Only the projects folder is created, because a stored one that does not exist is replaced on
    // loading. The media folders below it are never made and must still load back, so their
    // existence is not required.
    QDir().mkpath(folder);
    options.FVideoPath = folder + QStringLiteral("v/");
    options.FAudioPath = folder + QStringLiteral("a/");
    options.FAudioRecordsPath = folder + QStringLiteral("r/");
    options.FSpeechPath = folder + QStringLiteral("s/");
    options.FImagePath = folder + QStringLiteral("i/");
    options.FPathPrj = folder;
    options.GPU_Nvidia = false;
    options.GPU_Intel = true;
    options.GPU_Amd = true;
    SaveMainSettings(saved, options);

    // All vendors are reported as found, as a switch stored on is dropped for missing hardware. It
    // also gives the stored off for Nvidia a meaning: a found vendor with nothing stored would
    // come out on.
    Load(TGpuVendorsFound{true, true, true});
    EXPECT_TRUE(S.PlaceStored);
    EXPECT_EQ(S.WindowState, 0);
    EXPECT_EQ(S.Left, 30);
    EXPECT_EQ(S.Top, 40);
    EXPECT_EQ(S.Width, 1200);
    EXPECT_EQ(S.Height, 800);
    EXPECT_TRUE(S.Deinterlacing);
    EXPECT_EQ(S.MaxFrameFilterHeight, 480);
    EXPECT_EQ(S.DrawVolumePointOnlySelectTrack, std::optional<bool>(true));
    EXPECT_FALSE(S.UseMagneticLayers || S.UseMagneticTracks || S.ShowDlgAfterTitles ||
                 S.ShowDlgAfterAddTextLayer);
    EXPECT_EQ(S.PanelTimeLineHeightHD, std::optional<int32_t>(300));
    EXPECT_EQ(S.WorkWidth, std::optional<int32_t>(777));
    EXPECT_TRUE(S.StoryBoardMode);
    EXPECT_FALSE(O.TimelineSelectTrack);
    EXPECT_TRUE(O.TimeLineGetPositionAddFile);
    EXPECT_TRUE(O.UseNewPanelFiles);
    EXPECT_EQ(O.FVideoPath, options.FVideoPath);
    EXPECT_EQ(O.FAudioPath, options.FAudioPath);
    EXPECT_EQ(O.FAudioRecordsPath, options.FAudioRecordsPath);
    EXPECT_EQ(O.FSpeechPath, options.FSpeechPath);
    EXPECT_EQ(O.FImagePath, options.FImagePath);
    EXPECT_EQ(O.FPathPrj, folder);
    EXPECT_FALSE(O.GPU_Nvidia);
    EXPECT_TRUE(O.GPU_Intel);
    EXPECT_TRUE(O.GPU_Amd);
}

TEST_F(MainSettings, WindowPlaceIsClampedToTheScreen)
{
    struct TCase {
        const char *Name;
        int Left, Top, Width, Height, State;
        bool AllFive;
        int WantLeft, WantTop, WantWidth, WantHeight, WantState;
    };
    // Size is settled before position: a width of 5000 is cut to 1920, which leaves only 0 for the
    // left edge. With a width of 1900 the left edge moves from 100 to 1920 - 1900 = 20. A width of
    // 10 and a height of -5 rise to 900 and 720, and state 7 becomes 2. Without the fifth value
    // the other four are ignored and the centred default is used.
    const TCase cases[] = {
        {"fits", 100, 50, 1000, 800, 0, true, 100, 50, 1000, 800, 0},
        {"wider than the screen", 600, 10, 5000, 800, 0, true, 0, 10, 1920, 800, 0},
        {"right edge past the screen", 100, 10, 1900, 800, 0, true, 20, 10, 1900, 800, 0},
        {"negative edges", -50, -3, 1000, 800, 2, true, 0, 0, 1000, 800, 2},
        {"below the minimum size", 10, 10, 10, -5, 0, true, 10, 10, 900, 720, 0},
        {"unknown state", 10, 10, 1000, 800, 7, true, 10, 10, 1000, 800, 2},
        {"only four values", 100, 50, 1000, 800, 0, false, 510, 160, 900, 720, 2},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Without this the last case would still find the EditPosition written by the case before
        // it and count as complete.
        QFile::remove(RegistryFileName());
        Put([&](TRegistry &r) {
            r.WriteInteger(QStringLiteral("EditLeft"), c.Left);
            r.WriteInteger(QStringLiteral("EditTop"), c.Top);
            r.WriteInteger(QStringLiteral("EditWidth"), c.Width);
            r.WriteInteger(QStringLiteral("EditHeight"), c.Height);
            if (c.AllFive)
                r.WriteInteger(QStringLiteral("EditPosition"), c.State);
        });
        Load();
        EXPECT_EQ(S.PlaceStored, c.AllFive);
        EXPECT_EQ(S.Left, c.WantLeft);
        EXPECT_EQ(S.Top, c.WantTop);
        EXPECT_EQ(S.Width, c.WantWidth);
        EXPECT_EQ(S.Height, c.WantHeight);
        EXPECT_EQ(S.WindowState, c.WantState);
    }
}

TEST_F(MainSettings, PreviewHeightIsKeptWithinBounds)
{
    // Stored numbers are held between 180 and 1080. Zero and negative ones go to the lower bound,
    // not to the 630 used when nothing is stored.
    const std::pair<int, int> cases[] = {{2160, 1080}, {1080, 1080}, {480, 480},
                                         {180, 180},   {0, 180},     {-20, 180}};
    for (const auto &[stored, want] : cases) {
        SCOPED_TRACE(stored);
        Put([&](TRegistry &r) { r.WriteInteger(QStringLiteral("MaxFrameFilterHeight"), stored); });
        Load();
        EXPECT_EQ(S.MaxFrameFilterHeight, want);
    }
}

// One damaged value costs only its own default; the values after it still load.
TEST_F(MainSettings, ValuesOfTheWrongTypeFallBackToTheirDefaults)
{
    // EditLeft is text, so the whole window place is dropped, including the valid width of 1000.
    // MaxFrameFilterHeight holds digits as text and is not converted: the result is the default
    // 630, not 2160 cut to 1080.
    Put([](TRegistry &r) {
        r.WriteInteger(QStringLiteral("EditPosition"), 0);
        r.WriteString(QStringLiteral("EditLeft"), QStringLiteral("left"));
        r.WriteInteger(QStringLiteral("EditTop"), 10);
        r.WriteInteger(QStringLiteral("EditWidth"), 1000);
        r.WriteInteger(QStringLiteral("EditHeight"), 800);
        r.WriteString(QStringLiteral("TimelineSelectTrack"), QStringLiteral("no"));
        r.WriteInteger(QStringLiteral("VideoPath"), 5);
        r.WriteString(QStringLiteral("MaxFrameFilterHeight"), QStringLiteral("2160"));
        r.WriteBinaryData(QStringLiteral("WorkWidth"), "ab", 2);
        // A valid value after the damaged ones. Its false differs from the default, which proves
        // that loading went on to reach it.
        r.WriteBool(QStringLiteral("UseMagneticTracks"), false);
    });
    // The hint flags lie in the program's key, not in the Settings subkey, hence the true.
    Put([](TRegistry &r) { r.WriteString(QStringLiteral("FormHintImprove"), QStringLiteral("1")); }, true);
    Load();
    EXPECT_FALSE(S.PlaceStored);
    EXPECT_EQ(S.Width, 900);
    EXPECT_TRUE(O.TimelineSelectTrack);
    EXPECT_EQ(O.FVideoPath, Home.path() + QStringLiteral("/Vids/"));
    EXPECT_EQ(S.MaxFrameFilterHeight, 630);
    EXPECT_FALSE(S.WorkWidth.has_value());
    EXPECT_FALSE(S.UseMagneticTracks);
    EXPECT_TRUE(O.FormHintImprove);
}

TEST_F(MainSettings, ProjectsFolderMustExistAndNotBeTheBackupFolder)
{
    const QString backup = AppDataFolder + QStringLiteral("LastBackup/");
    const QString backupOtherCase = AppDataFolder + QStringLiteral("lastbackup/");
    QDir().mkpath(backup);
    // Both folders must exist, or the second case would be refused for being missing. The names
    // are compared with case, so only the exact LastBackup/ is turned down and lastbackup/ is
    // kept.
    QDir().mkpath(backupOtherCase);
    const QString defaultFolder =
        Home.path() + QStringLiteral("/Docs/") + ProjectsFolderName + QLatin1Char('/');
    const std::pair<QString, QString> cases[] = {
        {backup, defaultFolder},
        {backupOtherCase, backupOtherCase},
        {Home.path() + QStringLiteral("/gone/"), defaultFolder},
        {QString(), defaultFolder},
    };
    for (const auto &[stored, want] : cases) {
        SCOPED_TRACE(stored.toStdString());
        Put([&](TRegistry &r) { r.WriteString(QStringLiteral("PathProjects"), stored); });
        Load();
        EXPECT_EQ(O.FPathPrj, want);
    }
}

TEST_F(MainSettings, SpeechFolderFollowsTheMusicFolderUnlessStored)
{
    // The folder does not exist, yet it is taken as stored, and the speech folder copies it
    // instead of the default music folder.
    Put([](TRegistry &r) { r.WriteString(QStringLiteral("AudioPath"), QStringLiteral("/music/")); });
    Load();
    EXPECT_EQ(O.FSpeechPath, QStringLiteral("/music/"));
    // AudioPath is still stored from the first step, so this shows the two folders parting once
    // both have values.
    Put([](TRegistry &r) { r.WriteString(QStringLiteral("SpeechPath"), QStringLiteral("/speech/")); });
    Load();
    EXPECT_EQ(O.FAudioPath, QStringLiteral("/music/"));
    EXPECT_EQ(O.FSpeechPath, QStringLiteral("/speech/"));
}

TEST_F(MainSettings, HardwareSwitchesNeedTheProbedHardware)
{
    Put([](TRegistry &r) {
        r.WriteBool(QStringLiteral("GPU_Nvidia"), true);
        r.WriteBool(QStringLiteral("GPU_Intel"), false);
    });
    // The fields are Nvidia, Intel and Amd in that order. A switch is on only if the vendor was
    // found and was not stored off.
    Load(TGpuVendorsFound{false, true, true});
    EXPECT_FALSE(O.GPU_Nvidia); // stored on, but not found
    EXPECT_FALSE(O.GPU_Intel);  // found, stored off
    EXPECT_TRUE(O.GPU_Amd);     // found, nothing stored
    // Saves the switches as loaded, so the stored true for Nvidia is overwritten by the false that
    // the missing hardware produced.
    SaveMainSettings(S, O);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(SettingsKeyPath() + QStringLiteral("\\Settings"), false));
    EXPECT_FALSE(reg.ReadBool(QStringLiteral("GPU_Nvidia")));
}

TEST_F(MainSettings, HintFlagsComeFromTheProgramKey)
{
    // The flags load inverted: a stored true turns the hint off, a stored false leaves it on. One
    // stored photo value governs both pan and zoom hints, so FormHintPanZoomVideo goes off with
    // it. FormHintVideoLayers has nothing stored and stays on.
    Put(
        [](TRegistry &r) {
            r.WriteBool(QStringLiteral("FormHintPanZoomPhotoShow"), true);
            r.WriteBool(QStringLiteral("FormHintHistoryShow"), true);
            r.WriteBool(QStringLiteral("FormHintImprove"), false);
        },
        true);
    Load();
    EXPECT_FALSE(O.FormHintPanZoomPhoto);
    EXPECT_FALSE(O.FormHintPanZoomVideo);
    EXPECT_FALSE(O.FormHintHistory);
    EXPECT_TRUE(O.FormHintImprove);
    EXPECT_TRUE(O.FormHintVideoLayers);
}

TEST_F(MainSettings, WelcomeIsSetUntilThisVersionWasWelcomed)
{
    // The version is part of the value's name, so an entry left by another version does not count.
    // This step relies on ProgramVersion not being 25.0.
    Put([](TRegistry &r) { r.WriteString(QStringLiteral("Welcome25.0"), QStringLiteral("x")); });
    Load();
    EXPECT_TRUE(S.Welcome);
    Put([](TRegistry &r) { r.WriteString(QStringLiteral("Welcome") + ProgramVersion, QStringLiteral("x")); });
    Load();
    EXPECT_FALSE(S.Welcome);
}

TEST_F(MainSettings, EmptyFoldersKeepTheirStoredValueButTheProjectsFolderIsAlwaysWritten)
{
    Put([](TRegistry &r) {
        r.WriteString(QStringLiteral("VideoPath"), QStringLiteral("/earlier/"));
        r.WriteString(QStringLiteral("PathProjects"), QStringLiteral("/earlier/"));
    });
    // Default options hold empty folder strings. An empty media folder is skipped, which keeps the
    // earlier value and creates no new one, while the projects folder is written even when empty;
    // the next load then falls back to the default folder.
    SaveMainSettings(TMainSettings(), TProgramOptions());
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(SettingsKeyPath() + QStringLiteral("\\Settings"), false));
    EXPECT_EQ(reg.ReadString(QStringLiteral("VideoPath")), QStringLiteral("/earlier/"));
    EXPECT_EQ(reg.ReadString(QStringLiteral("PathProjects")), QString());
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("AudioPath")));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("Deinterlacing")), 0);
}

TEST(MainSettingsPanels, DefaultPanelSizes)
{
    // 364 is 35 percent of 1040. For 800 that share would be 280, but the result does not go below
    // 300 here, and raising just the first argument to 400 lifts it to 400.
    EXPECT_EQ(DefaultTimeLinePanelHeight(200, 1040, 500), 364);
    EXPECT_EQ(DefaultTimeLinePanelHeight(200, 800, 500), 300);
    EXPECT_EQ(DefaultTimeLinePanelHeight(400, 800, 500), 400);
    // 1920: 840 + 100; 1366: round(597.625) = 598 + 100.
    EXPECT_EQ(DefaultWorkPanelWidth(1920, 100, 500, 4, 400), 940);
    EXPECT_EQ(DefaultWorkPanelWidth(1366, 100, 500, 4, 400), 698);
    // The player keeps its minimum width: 1366 - 2 - 4 - 700 - 5.
    EXPECT_EQ(DefaultWorkPanelWidth(1366, 100, 500, 4, 700), 655);
    // The share of the width is only 350 here, so the third argument, 600, acts as the minimum.
    // The player's limit of 800 - 2 - 4 - 100 - 5 = 689 leaves room for it.
    EXPECT_EQ(DefaultWorkPanelWidth(800, 0, 600, 4, 100), 600);
}

} // namespace
