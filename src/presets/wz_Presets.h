#pragma once
// The older device preset catalogue: sections of groups of devices, each device with its presets
// (a full output-options record each), read from "Presets/Presets.dat" beside the program and the
// per-user files "User.dat", "Last.dat" and "Recent.lst". Three special groups hold the devices used
// recently, the user's own devices and the results of a search. Loading never raises: whatever fails
// keeps what was read before it.
#include "platform/rtl/Types.h"
#include "src/media/FFmpegOptions.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TBitmap32;
class TElementDocXML;
class TProjectFile;
class TStrings;
class TTypedXML;

namespace wz
{

class TDevicePresets;
class TGroupDevices;
class TSectionGroups;
class TDatabasePresets;

enum TFrameSizeMode : uint8_t { fsmSize, fsmOriginalSize };
enum TFrameRateMode : uint8_t { frmRate, frmOriginalRate };
enum TVideoBitrateMode : uint8_t { vbmBitrate, vbmAuto };

// The PNG name of an icon kept as a single picture: the CRC-32 of the text's UTF-16LE bytes as 8
// upper-case hexadecimal digits and ".png". A group uses its name, a device "<group> - <full name>".
QString IconFileNameOfText(const QString &Text);

// One older preset: an output-options record and three switches that let it follow its source.
class TPreset
{
public:
    explicit TPreset(TDevicePresets *AParent);

    // Copies Default, the record, FirstFrameSize and the modes (not Parent, not IsSetAutoSettings).
    void CopyFrom(const TPreset *Preset);
    // Reads the 47 keys of the child ChildName of ElementXML; missing keys take their defaults, and
    // the codec fix-ups of stored presets always apply. Never raises.
    void LoadFromXML(const TTypedXML *XMLFile, TElementDocXML *ElementXML, const QString &ChildName);
    // Adds the child ChildName with the 47 keys; a failure is logged and leaves what was written.
    void SaveToXML(TTypedXML *XMLFile, TElementDocXML *ElementXML, const QString &ChildName) const;
    // Follows the source as the modes say: its size, its rate (two decimals), and a bitrate chosen
    // from its size, rate and the codec's factor (1.0 for a codec the table lacks).
    void SetFrameSize(TSize Size, float FrameRate);

    TOldOutputOptions OO;
    // The preset's own size, kept while OO.FrameSize may follow the source.
    TSize FirstFrameSize;
    bool IsSetAutoSettings = false;
    TFrameSizeMode FrameSizeMode = fsmSize;
    TFrameRateMode FrameRateMode = frmRate;
    TVideoBitrateMode VideoBitrateMode = vbmBitrate;
    TDevicePresets *Parent;
    bool Default = false;
};

// Where an icon lies in a numbered sprite sheet (IndexFile from 1).
struct TPreviewIconPos {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t W = 0;
    int32_t H = 0;
    int32_t IndexFile = 1;
};

// Reads icons out of the sheets Path + SuffixNames + n + ".png"; this system only reads them.
class TPreviewIconsManager
{
public:
    TPreviewIconsManager(int32_t APreviewSize, int32_t AMaxCanvasSize, const QString &APath,
                         const QString &ASuffixNames);
    ~TPreviewIconsManager();
    TPreviewIconsManager(const TPreviewIconsManager &) = delete;
    TPreviewIconsManager &operator=(const TPreviewIconsManager &) = delete;

    // Loads sheet 1; a failure leaves the manager not started.
    void Start(bool ReadOnly);
    // Copies the cell into DstImage; a cell that is not wholly inside its sheet gives an empty image.
    void GetImage(const TPreviewIconPos &Pos, TBitmap32 *DstImage);
    void Finish();

    bool ReadOnlyMode() const { return FReadOnlyMode; }
    bool IsProcessStarted() const { return FIsProcessStarted; }
    int32_t CurrIndexFile() const { return FCurrIndexFile; }
    QString SheetFileName(int32_t Index) const;

    const int32_t PreviewSize;
    const int32_t MaxCanvasSize;
    const QString Path;
    const QString SuffixNames;
    TPreviewIconPos CurrentPos;

private:
    bool LoadSheet(int32_t Index);

    bool FReadOnlyMode = true;
    bool FIsProcessStarted = false;
    int32_t FCurrIndexFile = 1;
    std::unique_ptr<TBitmap32> FBitmap32;
};

// A device, format or site with its presets.
class TDevicePresets
{
public:
    explicit TDevicePresets(TGroupDevices *AParent);
    ~TDevicePresets();
    TDevicePresets(const TDevicePresets &) = delete;
    TDevicePresets &operator=(const TDevicePresets &) = delete;

    // Appends and returns the index; -1 for null.
    int32_t AddPreset(std::unique_ptr<TPreset> Preset);
    TPreset *GetPreset(int32_t Index) const;
    int32_t CountPresets() const { return int32_t(FPresets.size()); }
    // The first flagged preset; 0 when none is flagged, -1 without presets.
    int32_t GetDefaultPreset() const;
    void SetDefaultPreset(int32_t Index);
    void ClearPresets();

    // From IconFile when that file exists; otherwise IconFile is emptied.
    void LoadIcon();
    void LoadIcon(TPreviewIconsManager *Manager, const TPreviewIconPos &Pos);
    // Reads "Device" + DeviceIndex of ElementXML; false when that element is missing.
    bool LoadFromXML(TProjectFile *XMLFile, TElementDocXML *ElementXML, int32_t GroupIndex,
                     int32_t DeviceIndex, TPreviewIconsManager *Manager);
    // Writes "Device" + DeviceIndex; with IconFileSave and no manager the icon goes to the CRC-named
    // PNG beside the XML file.
    void SaveToXML(TProjectFile *XMLFile, TElementDocXML *ElementXML, int32_t GroupIndex, int32_t DeviceIndex,
                   TPreviewIconsManager *Manager, bool IconFileSave) const;
    // The single-device files ("PresetData" root). Failures are logged.
    void LoadFromFile(const QString &FileName, TSectionGroups *SectionGroups);
    void SaveToFile(const QString &FileName) const;
    // Presets are cleared; with a device, its names, icon, largest size and presets are copied.
    void CopyFrom(const TDevicePresets *Device);
    // The greatest preset width and height; kept as it was when either is 0.
    void UpdateMaxFrameSize();

    // The greatest width and, apart, height of the presets of CodecName (all for an empty name),
    // capped at 1920 x 1080 unless the codec goes beyond; (0, 0) when none counts.
    TPoint GetMaxFrameSize(const QString &CodecName) const;
    // Whether some preset uses exactly that video codec; never for an empty name.
    bool CodecExist(const QString &CodecName) const;

    const QString &MaxFrameSize() const { return FMaxFrameSize; }
    void SetMaxFrameSize(const QString &Value) { FMaxFrameSize = Value; }

    TGroupDevices *Parent;
    QString FullName;
    QString ShortName;
    // The picture the icon came from; empty for a sheet icon or none.
    QString IconFile;
    // The 90-pixel icon.
    const std::unique_ptr<TBitmap32> IconImage;

private:
    std::vector<std::unique_ptr<TPreset>> FPresets;
    QString FMaxFrameSize;
};

// A group of devices. The group owns the devices added as its own; the recent and search groups
// only borrow theirs from the sections.
class TGroupDevices
{
public:
    explicit TGroupDevices(TSectionGroups *AParent);
    ~TGroupDevices();
    TGroupDevices(const TGroupDevices &) = delete;
    TGroupDevices &operator=(const TGroupDevices &) = delete;

    // Takes the device; -1 for null.
    int32_t AddDevice(std::unique_ptr<TDevicePresets> NewDevice);
    // Lists a device owned elsewhere; -1 for null.
    int32_t AddDevice(TDevicePresets *NewDevice);
    // Lists a device owned elsewhere at Index (kept inside the list); false for null.
    bool InsertDevice(int32_t Index, TDevicePresets *NewDevice);
    bool MoveDevice(int32_t OldIndex, int32_t NewIndex);
    // Frees the device when the group owns it.
    bool DelDevice(int32_t Index);
    TDevicePresets *GetDevice(int32_t Index) const;
    int32_t CountDevices() const { return int32_t(FDevices.size()); }
    void ClearDevices();
    // By full or short name, without regard to case; -1 when none.
    int32_t FindDevice(const QString &Name) const;
    int32_t FindDevice(const TDevicePresets *Device) const;

    void LoadIcon();
    void LoadIcon(TPreviewIconsManager *Manager, const TPreviewIconPos &Pos);
    // Reads "Group" + GroupIndex of ElementXML and appends its devices.
    void LoadFromXML(TProjectFile *XMLFile, TElementDocXML *ElementXML, int32_t GroupIndex,
                     TPreviewIconsManager *GroupIconManager, TPreviewIconsManager *DeviceIconManager);

    bool Sorting = false;
    QString Name;
    // The section index; -1 for a group the file did not have.
    int32_t Section = 0;
    TSectionGroups *Parent;
    QString IconFile;
    // The 16-pixel icon.
    const std::unique_ptr<TBitmap32> IconImage;

private:
    std::vector<TDevicePresets *> FDevices;
    std::vector<std::unique_ptr<TDevicePresets>> FOwned;
};

// One category of groups: formats, devices or sites.
class TSectionGroups
{
public:
    explicit TSectionGroups(TDatabasePresets *AParent);
    ~TSectionGroups();
    TSectionGroups(const TSectionGroups &) = delete;
    TSectionGroups &operator=(const TSectionGroups &) = delete;

    // Takes the group and becomes its parent; -1 for null.
    int32_t AddGroup(std::unique_ptr<TGroupDevices> GroupDevices);
    // Lists a group owned elsewhere (such as the catalogue's user group) and becomes its parent.
    int32_t AddGroup(TGroupDevices *GroupDevices);
    TGroupDevices *GetGroup(int32_t Index) const;
    int32_t CountGroups() const { return int32_t(FGroups.size()); }
    void ClearGroups();
    // Without regard to case; -1 when none.
    int32_t FindGroup(const QString &Name) const;
    // The default device in the default group; null when either is missing.
    TDevicePresets *GetDefaultDevice() const;

    TDatabasePresets *Parent() const { return FParent; }
    const QString &DefaultGroup() const { return FDefaultGroup; }
    void SetDefaultGroup(const QString &Value) { FDefaultGroup = Value; }
    const QString &DefaultDevice() const { return FDefaultDevice; }
    void SetDefaultDevice(const QString &Value) { FDefaultDevice = Value; }

private:
    TDatabasePresets *FParent;
    std::vector<TGroupDevices *> FGroups;
    std::vector<std::unique_ptr<TGroupDevices>> FOwned;
    QString FDefaultGroup;
    QString FDefaultDevice;
};

// The catalogue with its six sections and the recent, user and search groups.
class TDatabasePresets
{
public:
    TDatabasePresets();
    ~TDatabasePresets();
    TDatabasePresets(const TDatabasePresets &) = delete;
    TDatabasePresets &operator=(const TDatabasePresets &) = delete;

    static constexpr int32_t SectionCount = 6;
    static constexpr int32_t MaxRecent = 9;

    TSectionGroups *GetSection(int32_t Index) const;
    int32_t CountSections() const { return int32_t(FSections.size()); }
    int32_t CountGroups(int32_t Section) const;
    // Frees the sections, and with them empties the groups that borrow their devices; true when
    // there were any.
    bool ClearSections();
    // Index is a row of the chooser's group list: 0 the search results, k group k - 1.
    TGroupDevices *GetGroup(int32_t Section, int32_t Index) const;
    int32_t FindGroup(int32_t Section, const QString &Name) const;
    // The names of section Index's groups, after the recent and search groups when ShowAdditionals.
    bool GetGroups(TStrings &Strings, int32_t Index, bool ShowAdditionals) const;
    // The full names of the devices of GetGroup (Section, IndexGroup).
    bool GetDevices(TStrings &Strings, int32_t Section, int32_t IndexGroup) const;
    // Fills GroupForFind with the devices whose full or short name contains Str (any case), in
    // section Category or, for -1, in every section.
    void FindDevices(const QString &Str, int32_t Category);
    // Copies the device into LastDevice and moves it to the front of the recent devices.
    void SetLastDevice(TDevicePresets *Device);
    // Path: the folder of "Presets.dat"; AppDataPath: the per-user presets folder.
    void LoadFromPath(const QString &Path, const QString &AppDataPath);

    int32_t DefaultSection() const { return FDefaultSection; }

    bool Sorting = false;
    // A copy of the device used last; its Parent is cleared when the sections go.
    const std::unique_ptr<TDevicePresets> LastDevice;
    const std::unique_ptr<TGroupDevices> GroupRecent;
    const std::unique_ptr<TGroupDevices> GroupUser;
    const std::unique_ptr<TGroupDevices> GroupForFind;

private:
    void LoadCatalogue(const QString &Path);
    void LoadRecentAndUserGroups(const QString &P);

    std::vector<std::unique_ptr<TSectionGroups>> FSections;
    int32_t FDefaultSection = -1;
};

} // namespace wz
