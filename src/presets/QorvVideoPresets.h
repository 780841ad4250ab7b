#pragma once
// The newer device preset catalogue: sections of groups of devices, each device with its presets,
// read from "Presets.dat" (a preset container) with the icons cut from sprite sheets beside it.
// Loading never raises: whatever fails keeps what was read before it.
#include "src/presets/QorvVideoEncodeParams.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TBitmap32;
class TElementDocXML;

namespace Qorv
{

class TPresetFile;
class TDevicePresets;
class TGroupDevices;
class TSectionGroups;
class TDatabasePresets;

// Where an icon lies in the numbered sprite sheets.
struct TPreviewIconPos {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t W = 0;
    int32_t H = 0;
    // Sheet number, from 1.
    int32_t IndexFile = 1;
};

// Reads cells of the sheets Path + SuffixNames + n + ".png" (n from 1).
class TPreviewIconsManager
{
public:
    TPreviewIconsManager(int32_t PreviewSize, int32_t MaxCanvasSize, const QString &Path,
                         const QString &SuffixNames);
    ~TPreviewIconsManager();
    TPreviewIconsManager(const TPreviewIconsManager &) = delete;
    TPreviewIconsManager &operator=(const TPreviewIconsManager &) = delete;

    // Only reading is supported: loads sheet 1. A failure leaves the manager not started.
    void Start(bool ReadOnly);
    // Copies the cell into DstImage; a cell that does not lie wholly inside its sheet gives an empty
    // picture, so sizes read from a file never decide an allocation on their own.
    void GetImage(const TPreviewIconPos &Pos, TBitmap32 *DstImage);
    void Finish();

    int32_t PreviewSize() const { return FPreviewSize; }
    int32_t MaxCanvasSize() const { return FMaxCanvasSize; }
    bool ReadOnlyMode() const { return FReadOnlyMode; }
    bool IsProcessStarted() const { return FIsProcessStarted; }
    const QString &Path() const { return FPath; }
    const QString &SuffixNames() const { return FSuffixNames; }
    // The sheet now held.
    TBitmap32 *Bitmap32() const { return FBitmap32.get(); }
    QString SheetFileName(int32_t Index) const;

private:
    void LoadSheet(int32_t Index);

    int32_t FPreviewSize;
    int32_t FMaxCanvasSize;
    bool FReadOnlyMode = true;
    bool FIsProcessStarted = false;
    TPreviewIconPos FCurrentPos;
    QString FPath;
    QString FSuffixNames;
    int32_t FCurrIndexFile = 1;
    std::unique_ptr<TBitmap32> FBitmap32;
};

class TPreset
{
public:
    explicit TPreset(TDevicePresets *AParent);

    void Clear();
    // Copies tag, default flag and parameters; the parent stays.
    void CopyFrom(const TPreset *Preset);
    // Reads the first child of Root named ElementName; a failure keeps what was read.
    void LoadFromXML(TPresetFile *PresetFile, const QString &ElementName, TElementDocXML *Root);
    // Whether both encode alike: their parameters' text forms are equal, letter case ignored.
    bool EqualsPreset(const TPreset *Preset) const;

    // 1 marks the user's own preset.
    int32_t Tag = 0;
    TVideoEncodeParams OO;
    TDevicePresets *Parent = nullptr;
    bool Default = false;
};

class TDevicePresets
{
public:
    explicit TDevicePresets(TGroupDevices *AParent);
    ~TDevicePresets();
    TDevicePresets(const TDevicePresets &) = delete;
    TDevicePresets &operator=(const TDevicePresets &) = delete;

    int32_t AddPreset(std::unique_ptr<TPreset> Preset);
    TPreset *GetPreset(int32_t Index) const;
    int32_t CountPresets() const { return int32_t(FPresets.size()); }
    int32_t GetPresetWithTag(int32_t Tag) const;
    // The first preset flagged default, else 0, or -1 without presets.
    int32_t GetDefaultPreset() const;
    void SetDefaultPreset(int32_t Index);
    void ClearPresets();
    void LoadIcon(TPreviewIconsManager *Manager, const TPreviewIconPos &Pos);
    void LoadFromXML(TPresetFile *PresetFile, TElementDocXML *ElementXML, int32_t GroupIndex,
                     int32_t DeviceIndex, TPreviewIconsManager *Manager);
    // Names, label, icon, parent and copies of the presets; null only clears the presets.
    void CopyFrom(const TDevicePresets *Device);

    TGroupDevices *Parent = nullptr;
    QString FullName;
    QString ShortName;
    // Machine label by which the wizard finds special devices ("usersite", "dvd-pal" ...).
    QString SpecLabel;
    TBitmap32 *IconImage() const { return FIconImage.get(); }

private:
    std::vector<std::unique_ptr<TPreset>> FPresets;
    std::unique_ptr<TBitmap32> FIconImage;
};

class TGroupDevices
{
public:
    explicit TGroupDevices(TSectionGroups *AParent);
    ~TGroupDevices();
    TGroupDevices(const TGroupDevices &) = delete;
    TGroupDevices &operator=(const TGroupDevices &) = delete;

    int32_t AddDevice(std::unique_ptr<TDevicePresets> NewDevice);
    TDevicePresets *GetDevice(int32_t Index) const;
    int32_t CountDevices() const { return int32_t(FDevices.size()); }
    void ClearDevices();
    void LoadIcon(TPreviewIconsManager *Manager, const TPreviewIconPos &Pos);
    // Reads "Group" + GroupIndex under ElementXML; Section stays -1 when there is no such group.
    void LoadFromXML(TPresetFile *PresetFile, TElementDocXML *ElementXML, int32_t GroupIndex,
                     TPreviewIconsManager *GroupIconManager, TPreviewIconsManager *DeviceIconManager);

    bool Sorting = false;
    QString Name;
    // Index of the section; -1 for a group not found in the file.
    int32_t Section = 0;
    TSectionGroups *Parent = nullptr;
    TBitmap32 *IconImage() const { return FIconImage.get(); }

private:
    std::vector<std::unique_ptr<TDevicePresets>> FDevices;
    std::unique_ptr<TBitmap32> FIconImage;
};

class TSectionGroups
{
public:
    explicit TSectionGroups(TDatabasePresets *Parent);
    ~TSectionGroups();
    TSectionGroups(const TSectionGroups &) = delete;
    TSectionGroups &operator=(const TSectionGroups &) = delete;

    // Takes the group and becomes its parent.
    int32_t AddGroup(std::unique_ptr<TGroupDevices> GroupDevices);
    TGroupDevices *GetGroup(int32_t Index) const;
    int32_t CountGroups() const { return int32_t(FGroups.size()); }
    void ClearGroups();
    TDatabasePresets *Parent() const { return FParent; }

private:
    TDatabasePresets *FParent;
    std::vector<std::unique_ptr<TGroupDevices>> FGroups;
};

class TDatabasePresets
{
public:
    // After a load that found a group there are exactly this many sections.
    static constexpr int32_t SectionCount = 6;

    TDatabasePresets();
    ~TDatabasePresets();
    TDatabasePresets(const TDatabasePresets &) = delete;
    TDatabasePresets &operator=(const TDatabasePresets &) = delete;

    TSectionGroups *GetSection(int32_t Index) const;
    int32_t CountSections() const { return int32_t(FSections.size()); }
    TGroupDevices *GetGroup(int32_t Section, int32_t Index) const;
    int32_t CountGroups(int32_t Section) const;
    // True when there were sections to free.
    bool ClearSections();
    // The first device, in section, group and device order, whose label contains SpecLabel in lower case.
    TDevicePresets *GetDevice(const QString &SpecLabel) const;
    // Replaces the tree with the catalogue Path + "Presets.dat"; AppDataPath is not used.
    void LoadFromPath(const QString &Path, const QString &AppDataPath);

    bool Sorting = false;
    TGroupDevices *GroupForFind() const { return FGroupForFind.get(); }

private:
    std::vector<std::unique_ptr<TSectionGroups>> FSections;
    std::unique_ptr<TGroupDevices> FGroupForFind;
};

// The program's catalogue of this generation, empty until the first reload.
TDatabasePresets &PresetDatabase();
// Clears the catalogue and loads Path (the folder of "Presets.dat", with its trailing separator) when
// that folder exists.
void ReloadPresetDatabase(const QString &Path, const QString &AppDataPath);

} // namespace Qorv
