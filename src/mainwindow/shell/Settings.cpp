/*
 * Moves the main window's settings between the registry and two records, and works out panel sizes
 * for when none are stored. Loading first sets the hint defaults, then reads the settings key
 * through a type-checking reader, with helpers for the window place and the folders, and last
 * reads the hint flags from a second key. Saving writes the settings key directly and leaves the
 * hint flags alone. The value names are spelled out on both sides, so a name changed in loading
 * must be changed in saving too. Loading logs its failures and goes on, while saving lets them out
 * to the caller.
 */
#include "src/mainwindow/shell/Settings.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Registry.h"
#include "platform/win/Windows.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/FileRoutines.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"
#include "src/foundation/StringTable.h"
#include "src/graphics/VyqUtils.h"

#include <algorithm>

namespace
{

// Typed reads that treat a value of the wrong type as missing, so one damaged value costs only
// its own default.
class TSettingsReader
{
public:
    // Keeps only a reference, so the registry object must outlive the reader and have its key open
    // before the first read.
    explicit TSettingsReader(TRegistry &Reg) : FReg(Reg) {}

    // Looks at presence alone, whatever the type; the other reads check the type as well.
    bool Exists(const QString &Name) { return FReg.ValueExists(Name); }

    std::optional<int32_t> Int(const QString &Name)
    {
        if (!Typed(Name, rdInteger))
            return std::nullopt;
        return FReg.ReadInteger(Name);
    }
    std::optional<bool> Bool(const QString &Name)
    {
        if (!Typed(Name, rdInteger))
            return std::nullopt;
        // Switches are stored as integers, and every value but zero counts as true.
        return FReg.ReadInteger(Name) != 0;
    }
    std::optional<QString> Str(const QString &Name)
    {
        if (!FReg.ValueExists(Name))
            return std::nullopt;
        const TRegDataType type = FReg.GetDataType(Name);
        // Two registry types hold text, so this read does its own check instead of calling Typed,
        // which compares with one.
        if (type != rdString && type != rdExpandString) {
            Wrong(Name);
            return std::nullopt;
        }
        return FReg.ReadString(Name);
    }

private:
    bool Typed(const QString &Name, TRegDataType Type)
    {
        // A missing value is normal, on a first run for example, and is not logged; only a wrong
        // type is.
        if (!FReg.ValueExists(Name))
            return false;
        if (FReg.GetDataType(Name) == Type)
            return true;
        Wrong(Name);
        return false;
    }
    static void Wrong(const QString &Name)
    {
        if (AppLog != nullptr)
            AppLog->LogW(QStringLiteral("LoadMainSettings: value \"%1\" has the wrong type").arg(Name));
    }

    TRegistry &FReg;
};

// The window place of the stored values, or the first-run place.
void LoadPlace(TSettingsReader &R, TMainSettings &S, const TSettingsScreen &Screen)
{
    const std::optional<int32_t> state = R.Int(QStringLiteral("EditPosition"));
    const std::optional<int32_t> left = R.Int(QStringLiteral("EditLeft"));
    const std::optional<int32_t> top = R.Int(QStringLiteral("EditTop"));
    const std::optional<int32_t> width = R.Int(QStringLiteral("EditWidth"));
    const std::optional<int32_t> height = R.Int(QStringLiteral("EditHeight"));
    // The place is taken only as a whole: if one of the five values is missing or has the wrong
    // type, the first-run place below is used.
    if (state && left && top && width && height) {
        S.PlaceStored = true;
        // The form's constraints keep the minimum size; the screen cuts it.
        S.Width = std::min(std::max(*width, Screen.MinWidth), Screen.ScreenWidth);
        S.Height = std::min(std::max(*height, Screen.MinHeight), Screen.ScreenHeight);
        // Expects a size already cut to the screen, so the last result cannot be negative. With
        // size 1000 on a screen of 1920, a stored 100 stays 100, -50 becomes 0, and 1500 would end
        // at 2500 and becomes 920.
        auto edge = [](int32_t Stored, int32_t Size, int32_t ScreenSize) {
            if (Stored > 0 && Stored + Size <= ScreenSize)
                return Stored;
            if (Stored <= 0)
                return 0;
            return ScreenSize - Size;
        };
        S.Left = edge(*left, S.Width, Screen.ScreenWidth);
        S.Top = edge(*top, S.Height, Screen.ScreenHeight);
        // A state outside 0 to 2, say 7, opens the window maximized.
        S.WindowState = (*state >= 0 && *state <= 2) ? *state : 2;
        return;
    }
    S.PlaceStored = false;
    const TRect &wa = Screen.WorkArea;
    S.Width = Screen.MinWidth;
    S.Height = Screen.MinHeight;
    // In a work area 1040 high starting at 0, a minimum height of 720 gives top 160. In one only
    // 700 high the centred value would be -10, and the maximum keeps the window's top edge at the
    // area's start.
    S.Top = std::max(wa.Top, (wa.Height() - Screen.MinHeight) / 2);
    S.Left = std::max(wa.Left, (wa.Width() - Screen.MinWidth) / 2);
    S.WindowState = 2;
}

void LoadFolders(TSettingsReader &R, TProgramOptions &O)
{
    // Missing, wrongly typed and empty values all end as an empty string here and so get the
    // system's video folder.
    O.FVideoPath = R.Str(QStringLiteral("VideoPath")).value_or(QString());
    if (O.FVideoPath.isEmpty())
        O.FVideoPath = GetSpecialFolderPath(CSIDL_MYVIDEO);

    O.FAudioPath = R.Str(QStringLiteral("AudioPath")).value_or(QString());
    if (O.FAudioPath.isEmpty())
        O.FAudioPath = GetSpecialFolderPath(CSIDL_MYMUSIC);
    O.FAudioRecordsPath = R.Str(QStringLiteral("AudioRecordsPath")).value_or(QString());
    if (O.FAudioRecordsPath.isEmpty()) {
        // Only this default folder is created; a stored folder is taken over without a look at the
        // disk.
        O.FAudioRecordsPath = IncludeTrailingPathDelimiter(GetSpecialFolderPath(CSIDL_MYMUSIC)) +
                              ProductName + QLatin1Char('/') + MIC_FOLDER_NAME + QLatin1Char('/');
        if (!DirectoryExists(O.FAudioRecordsPath))
            ForceFolderPath(O.FAudioRecordsPath);
    }

    // Must follow the audio block, since its fallback is the audio folder already settled there.
    // Only a missing or wrongly typed value falls back; a stored empty string stays empty.
    O.FSpeechPath = R.Str(QStringLiteral("SpeechPath")).value_or(O.FAudioPath);
    O.FImagePath = R.Str(QStringLiteral("ImagePath")).value_or(QString());
    if (O.FImagePath.isEmpty())
        O.FImagePath = GetSpecialFolderPath(CSIDL_MYPICTURES);

    // The projects folder must exist and must not be the backup folder.
    O.FPathPrj = R.Str(QStringLiteral("PathProjects")).value_or(QString());
    if (!O.FPathPrj.isEmpty() && !DirectoryExists(O.FPathPrj))
        O.FPathPrj.clear();
    // This compares plain text, so the trailing delimiter matters; WriteProjectFile stores its
    // folder with one.
    if (O.FPathPrj == IncludeTrailingPathDelimiter(AppDataFolder) + QStringLiteral("LastBackup/"))
        O.FPathPrj.clear();
    // Three cases meet here: nothing stored, a stored folder that is gone, and the backup folder.
    if (O.FPathPrj.isEmpty()) {
        O.FPathPrj = GetSpecialFolderPath(CSIDL_PERSONAL) + ProjectsFolderName + QLatin1Char('/');
        if (!DirectoryExists(O.FPathPrj))
            ForceFolderPath(O.FPathPrj);
    }
}

// The hint flags of the program's key hold "shown"; the options hold "still to show".
void LoadHintFlags(TProgramOptions &O)
{
    // The flags lie under another key than the other settings, hence a registry object of their
    // own. If that key cannot be opened, the defaults set by LoadMainSettings stand.
    TRegistry reg;
    if (!OpenSettingsKey(&reg))
        return;
    TSettingsReader r(reg);
    // Turns the meaning round: a stored 1, already shown, gives false, nothing left to show. A
    // missing value or one of the wrong type leaves the field as it was.
    auto hint = [&r](const char *Name, bool &Field) {
        if (const std::optional<bool> shown = r.Bool(QString::fromLatin1(Name)))
            Field = !*shown;
    };
    hint("FormHintHistoryShow", O.FormHintHistory);
    hint("FormHintStretchInFrame", O.FormHintStretchInFrame);
    hint("FormHintPanZoomType", O.FormHintPanZoomType);
    hint("FormHintPanZoomRegion", O.FormHintPanZoomRegion);
    hint("FormHintPanZoomVideoShow", O.FormHintPanZoomVideo);
    hint("FormHintPanZoomPhotoShow", O.FormHintPanZoomPhoto);
    // Having seen the photo hint also settles the video hint, but not the other way round. It has
    // to come after both reads, or the video flag would be set again.
    if (!O.FormHintPanZoomPhoto)
        O.FormHintPanZoomVideo = false;
    hint("FormHintVideoLayersShow", O.FormHintVideoLayers);
    hint("FormHintTextSpeech", O.FormHintTextSpeech);
    hint("FormHintImprove", O.FormHintImprove);
}

} // namespace

void LoadMainSettings(TMainSettings &S, TProgramOptions &O, const TSettingsScreen &Screen,
                      const TGpuVendorsFound &Gpu)
{
    // Set outside the try blocks, so these fields have values even if no key can be read.
    O.FormHintHistory = true;
    O.FormHintStretchInFrame = true;
    O.FormHintPanZoomType = true;
    O.FormHintPanZoomRegion = true;
    O.FormHintImprove = true;
    O.FormHintTextSpeech = true;
    O.FormOptionsBlurImageNewVisMode = 0;
    O.FormHintPanZoomPhoto = true;
    O.FormHintPanZoomVideo = true;
    O.HintPanZoomPhotoCnt = 0;
    O.HintPanZoomVideoCnt = 0;
    O.FormHintVideoLayers = true;

    // One exception ends all reads that follow in this block; the fields not yet reached keep what
    // the caller passed in.
    try {
        TRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        // The second argument creates a missing key, so a first run finds an empty key and takes
        // the defaults.
        reg.OpenKey(SettingsValuesKeyPath(), true);
        TSettingsReader r(reg);

        LoadPlace(r, S, Screen);

        O.TimelineSelectTrack = r.Bool(QStringLiteral("TimelineSelectTrack")).value_or(true);
        O.TimeLineGetPositionAddFile = r.Bool(QStringLiteral("TimeLineGetPositionAddFile")).value_or(false);
        O.UseNewPanelFiles = r.Bool(QStringLiteral("UseNewPanelFiles")).value_or(false);

        LoadFolders(r, O);

        S.Deinterlacing = r.Int(QStringLiteral("Deinterlacing")).value_or(0) == 1;
        O.FormOptionsBlurImageNewVisMode =
            r.Int(QStringLiteral("FormOptionsBlurImageNewVisMode")).value_or(0);
        // The version is part of the value's name, so each new version finds its own value missing
        // and counts as a first run. SaveMainSettings does not write this value.
        S.Welcome = !r.Exists(QStringLiteral("Welcome") + ProgramVersion);

        // A stored 2000 becomes 1080 and 100 becomes 180; with nothing stored the record keeps its
        // own value.
        if (const std::optional<int32_t> h = r.Int(QStringLiteral("MaxFrameFilterHeight")))
            S.MaxFrameFilterHeight = std::clamp(*h, MinFrameFilterHeight, MaxFrameFilterHeightLimit);
        // Stays an optional, so that absent remains different from false; SaveMainSettings then
        // writes nothing for it.
        S.DrawVolumePointOnlySelectTrack = r.Bool(QStringLiteral("DrawVolumePointOnlySelectTrack"));
        S.UseMagneticLayers = r.Bool(QStringLiteral("UseMagneticLayers")).value_or(true);
        S.UseMagneticTracks = r.Bool(QStringLiteral("UseMagneticTracks")).value_or(true);
        S.ShowDlgAfterTitles = r.Bool(QStringLiteral("ShowDlgAfterTitles")).value_or(true);
        S.ShowDlgAfterAddTextLayer = r.Bool(QStringLiteral("ShowDlgAfterAddTextLayer")).value_or(true);

        S.PanelTimeLineHeightHD = r.Int(QStringLiteral("PanelTimeLineHeightHD"));
        S.WorkWidth = r.Int(QStringLiteral("WorkWidth"));
        // The stored number is the reverse of the flag: 0 is the storyboard, and a missing value
        // counts as 1, the timeline. Saving turns it round in the same way.
        S.StoryBoardMode = r.Int(QStringLiteral("TimeLineMode")).value_or(1) == 0;

        // A switch of hardware the probe did not find stays off whatever was stored.
        O.GPU_Nvidia = Gpu.Nvidia && r.Bool(QStringLiteral("GPU_Nvidia")).value_or(true);
        O.GPU_Intel = Gpu.Intel && r.Bool(QStringLiteral("GPU_Intel")).value_or(true);
        O.GPU_Amd = Gpu.Amd && r.Bool(QStringLiteral("GPU_Amd")).value_or(true);
    } catch (const std::exception &E) {
        if (AppLog != nullptr)
            AppLog->LogE(QStringLiteral("LoadMainSettings: ") + QString::fromUtf8(E.what()));
    }

    // A separate block, so that a failure in the settings key does not cost the hint flags.
    try {
        LoadHintFlags(O);
    } catch (const std::exception &E) {
        if (AppLog != nullptr)
            AppLog->LogE(QStringLiteral("LoadMainSettings hints: ") + QString::fromUtf8(E.what()));
    }
}

void SaveMainSettings(const TMainSettings &S, const TProgramOptions &O)
{
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    reg.OpenKey(SettingsValuesKeyPath(), true);
    // Skipping an empty path leaves the folder stored earlier in place instead of wiping it.
    auto folder = [&reg](const char *Name, const QString &Path) {
        if (!Path.isEmpty())
            reg.WriteString(QString::fromLatin1(Name), Path);
    };
    reg.WriteInteger(QStringLiteral("EditTop"), S.Top);
    reg.WriteInteger(QStringLiteral("EditLeft"), S.Left);
    reg.WriteInteger(QStringLiteral("EditWidth"), S.Width);
    reg.WriteInteger(QStringLiteral("EditHeight"), S.Height);
    reg.WriteInteger(QStringLiteral("EditPosition"), S.WindowState);
    // Written even when empty; loading treats an empty value as missing and goes back to the
    // default projects folder.
    reg.WriteString(QStringLiteral("PathProjects"), O.FPathPrj);
    reg.WriteBool(QStringLiteral("TimelineSelectTrack"), O.TimelineSelectTrack);
    reg.WriteBool(QStringLiteral("TimeLineGetPositionAddFile"), O.TimeLineGetPositionAddFile);
    reg.WriteBool(QStringLiteral("UseNewPanelFiles"), O.UseNewPanelFiles);
    folder("VideoPath", O.FVideoPath);
    folder("AudioPath", O.FAudioPath);
    folder("AudioRecordsPath", O.FAudioRecordsPath);
    folder("SpeechPath", O.FSpeechPath);
    folder("ImagePath", O.FImagePath);
    reg.WriteBool(QStringLiteral("ShowDlgAfterTitles"), S.ShowDlgAfterTitles);
    reg.WriteBool(QStringLiteral("ShowDlgAfterAddTextLayer"), S.ShowDlgAfterAddTextLayer);
    reg.WriteInteger(QStringLiteral("Deinterlacing"), S.Deinterlacing ? 1 : 0);
    reg.WriteInteger(QStringLiteral("FilePreview"), S.FilePreview ? 1 : 0);
    reg.WriteInteger(QStringLiteral("MaxFrameFilterHeight"), S.MaxFrameFilterHeight);
    // An absent optional is not written, so the next start finds no value and again leaves the
    // choice open.
    if (S.DrawVolumePointOnlySelectTrack)
        reg.WriteBool(QStringLiteral("DrawVolumePointOnlySelectTrack"), *S.DrawVolumePointOnlySelectTrack);
    reg.WriteBool(QStringLiteral("UseMagneticLayers"), S.UseMagneticLayers);
    reg.WriteBool(QStringLiteral("UseMagneticTracks"), S.UseMagneticTracks);
    if (S.PanelTimeLineHeightHD)
        reg.WriteInteger(QStringLiteral("PanelTimeLineHeightHD"), *S.PanelTimeLineHeightHD);
    if (S.WorkWidth)
        reg.WriteInteger(QStringLiteral("WorkWidth"), *S.WorkWidth);
    reg.WriteInteger(QStringLiteral("TimeLineMode"), S.StoryBoardMode ? 0 : 1);
    reg.WriteBool(QStringLiteral("GPU_Nvidia"), O.GPU_Nvidia);
    reg.WriteBool(QStringLiteral("GPU_Intel"), O.GPU_Intel);
    reg.WriteBool(QStringLiteral("GPU_Amd"), O.GPU_Amd);
    reg.CloseKey();
}

int32_t DefaultTimeLinePanelHeight(int32_t CurrentHeight, int32_t MonitorHeight, int32_t FixedAbove)
{
    // With a monitor height of 1080 and 500 above, 580 are left: a panel of 300 gets 364, and so
    // does one of 500, which shrinks. With only 200 left, a panel of 150 gets 200, while one of
    // 250 keeps its height.
    const int32_t avail = MonitorHeight - FixedAbove;
    if (CurrentHeight < avail)
        return std::min(avail, 364);
    return CurrentHeight;
}

int32_t DefaultWorkPanelWidth(int32_t WorkAreaWidth, int32_t EffectCtgWidth, int32_t MinWidth,
                              int32_t SplitterWidth, int32_t PlayerMinWidth)
{
    // The division is done in floating point; in whole numbers every width below 1920 would give
    // 0. A work area of 1366 gives 597.625, rounded to 598, before the catalogue's width is added.
    const int32_t w = static_cast<int32_t>(Round(WorkAreaWidth / 1920.0 * 840.0)) + EffectCtgWidth;
    int32_t width = std::max(w, MinWidth);
    const int32_t room = WorkAreaWidth - 2 - SplitterWidth - width;
    // Applied last, so the player's room wins over MinWidth. For a work area of 1366, a catalogue
    // of 300, a splitter of 5 and a player minimum of 480, the width of 898 leaves 461, less than
    // 485, and is cut to 874, which leaves exactly 485.
    if (room < PlayerMinWidth + 5)
        width = WorkAreaWidth - 2 - SplitterWidth - PlayerMinWidth - 5;
    return width;
}
