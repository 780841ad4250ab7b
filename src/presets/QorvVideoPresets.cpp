/*
 * Loads a preset catalogue from an XML container into a tree of sections, groups, devices and
 * presets, and cuts their icons out of numbered PNG sheets. TDatabasePresets::LoadFromPath drives
 * the work: it starts the icon managers, opens the container and lets each group read its devices,
 * which in turn read their presets. Parents own their children through unique pointers and
 * children point back with plain ones, so pointers returned by the lookups last until the tree is
 * cleared or reloaded. Exceptions during loading are logged and swallowed, which can leave a
 * partial or empty tree.
 */
#include "src/presets/QorvVideoPresets.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "src/foundation/PictureLoading.h"
#include "src/presets/QorvPresetFile.h"
#include "src/project/storage/SimploXML.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Qorv
{

namespace
{

// A value outside 32 bits gives Default rather than a truncated number.
int32_t ReadPresetInt32(const TPresetFile &File, TElementDocXML *Element, const QString &Tag, int32_t Default)
{
    const int64_t value = File.ReadInteger(Element, Tag, Default);
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return Default;
    return int32_t(value);
}

// The icon cell of a group or device element, or false when it has none.
bool ReadIconPos(const TPresetFile &File, TElementDocXML *Element, TPreviewIconPos &Pos)
{
    // PrevX alone decides whether there is an icon. A missing width or height reads as 0, which
    // GetImage answers with an empty image.
    if (!File.GetElementXML(QStringLiteral("PrevX"), Element))
        return false;
    Pos.X = ReadPresetInt32(File, Element, QStringLiteral("PrevX"), 0);
    Pos.Y = ReadPresetInt32(File, Element, QStringLiteral("PrevY"), 0);
    Pos.W = ReadPresetInt32(File, Element, QStringLiteral("PrevW"), 0);
    Pos.H = ReadPresetInt32(File, Element, QStringLiteral("PrevH"), 0);
    // Sheets are numbered from 1, so an icon without a sheet number is looked for on the first.
    Pos.IndexFile = ReadPresetInt32(File, Element, QStringLiteral("PrevIdx"), 1);
    return true;
}

// One past the highest n of the children named "Device" + n.
int64_t DeviceNumberBound(const TElementDocXML *Group)
{
    int64_t bound = 0;
    for (const auto &child : Group->Elements()) {
        const QString &name = child->Name();
        if (!name.startsWith(QLatin1String("Device")))
            continue;
        bool ok = false;
        const int32_t n = QStringView(name).mid(6).toInt(&ok);
        // Writing the number back and comparing rejects forms such as Device01, which a lookup by
        // "Device" + n would not ask for. The sum is 64-bit so that the highest int32_t does not
        // overflow.
        if (ok && n >= 0 && QString::number(n) == QStringView(name).mid(6))
            bound = std::max<int64_t>(bound, int64_t(n) + 1);
    }
    return bound;
}

} // namespace

// Icon sheets

TPreviewIconsManager::TPreviewIconsManager(int32_t PreviewSize, int32_t MaxCanvasSize, const QString &Path,
                                           const QString &SuffixNames)
    : FPreviewSize(PreviewSize), FMaxCanvasSize(MaxCanvasSize), FPath(Path), FSuffixNames(SuffixNames),
      FBitmap32(std::make_unique<TBitmap32>())
{
}

TPreviewIconsManager::~TPreviewIconsManager()
{
    Finish();
}

// The parts are joined as they are, so FPath must end with a separator: "presets/", "GroupIcons"
// and 1 give "presets/GroupIcons1.png".
QString TPreviewIconsManager::SheetFileName(int32_t Index) const
{
    return FPath + FSuffixNames + QString::number(Index) + QStringLiteral(".png");
}

void TPreviewIconsManager::LoadSheet(int32_t Index)
{
    // A missing or unreadable sheet leaves no pixels, so its cells give no icon.
    if (!LoadPictureToBitmap32(FBitmap32.get(), SheetFileName(Index), 0, 0).isEmpty())
        FBitmap32->SetSize(0, 0);
    FBitmap32->SetCombineMode(cmMerge);
    // The index is recorded even when loading failed, so further cells on the same missing sheet
    // do not go back to the disk.
    FCurrIndexFile = Index;
    FCurrentPos.IndexFile = Index;
}

// Read-only mode drops an earlier run and loads sheet 1 at once. The started flag is set last, so
// if loading throws, the manager stays stopped and GetImage does nothing.
void TPreviewIconsManager::Start(bool ReadOnly)
{
    try {
        if (ReadOnly) {
            Finish();
            FCurrentPos = TPreviewIconPos();
            LoadSheet(1);
        }
        FReadOnlyMode = ReadOnly;
        FIsProcessStarted = true;
    } catch (...) {
        LogSwallowedException("TPreviewIconsManager.Start");
    }
}

// Copies one cell into DstImage, switching sheets on demand. One sheet is held at a time, so cells
// grouped by sheet cost fewer loads. Before Start(true), DstImage is left untouched; for a cell
// not wholly on the sheet it is emptied.
void TPreviewIconsManager::GetImage(const TPreviewIconPos &Pos, TBitmap32 *DstImage)
{
    if (!FIsProcessStarted || !FReadOnlyMode || !DstImage)
        return;
    if (Pos.IndexFile != FCurrIndexFile)
        LoadSheet(Pos.IndexFile);
    const TBitmap32 &sheet = *FBitmap32;
    // The position is compared with size minus cell rather than by adding, which could overflow on
    // values from the file. On a sheet 1350 wide, a cell 90 wide may start at 1260 at most.
    const bool inside = Pos.W > 0 && Pos.H > 0 && Pos.X >= 0 && Pos.Y >= 0 && Pos.W <= sheet.Width() &&
                        Pos.H <= sheet.Height() && Pos.X <= sheet.Width() - Pos.W &&
                        Pos.Y <= sheet.Height() - Pos.H;
    if (!inside) {
        DstImage->SetSize(0, 0);
        return;
    }
    DstImage->SetSize(Pos.W, Pos.H);
    // Sheet and cell differ in width, so pixels are copied row by row.
    for (int32_t y = 0; y < Pos.H; ++y)
        std::memcpy(DstImage->ScanLine(y), sheet.PixelPtr(Pos.X, Pos.Y + y),
                    size_t(Pos.W) * sizeof(TColor32));
}

// Frees the pixels and may be called repeatedly. The sheet index is left as it was, which does no
// harm because Start(true) loads sheet 1 anew.
void TPreviewIconsManager::Finish()
{
    if (!FIsProcessStarted)
        return;
    FBitmap32->SetSize(0, 0);
    FIsProcessStarted = false;
}

// Presets

TPreset::TPreset(TDevicePresets *AParent) : Parent(AParent)
{
    Clear();
}

void TPreset::Clear()
{
    Tag = 0;
    Default = false;
    OO.Clear();
}

// Parent is not copied: the preset stays with the device it was created for.
void TPreset::CopyFrom(const TPreset *Preset)
{
    Clear();
    if (!Preset)
        return;
    Tag = Preset->Tag;
    Default = Preset->Default;
    OO.CopyFrom(&Preset->OO);
}

// An absent element leaves the cleared defaults. Tag is not read from the file and stays 0 after
// loading.
void TPreset::LoadFromXML(TPresetFile *PresetFile, const QString &ElementName, TElementDocXML *Root)
{
    Clear();
    try {
        if (!PresetFile)
            return;
        TElementDocXML *e = PresetFile->GetElementXML(ElementName, Root);
        if (!e)
            return;
        Default = PresetFile->ReadBoolean(e, QStringLiteral("Default"), false);
        OO.LoadFromXML(PresetFile, e);
    } catch (...) {
        LogSwallowedException("TPreset.LoadFromXML");
    }
}

// Compares the stored encode settings as text, ignoring case. Tag, Default and the original frame
// size take no part, and a null preset is unequal.
bool TPreset::EqualsPreset(const TPreset *Preset) const
{
    return Preset && OO.SaveToString().toLower() == Preset->OO.SaveToString().toLower();
}

// Devices

TDevicePresets::TDevicePresets(TGroupDevices *AParent)
    : Parent(AParent), FIconImage(std::make_unique<TBitmap32>())
{
}

TDevicePresets::~TDevicePresets() = default;

// Takes ownership and returns the new index, or -1 for null. Parent is not set here, so the preset
// must be created with the right device.
int32_t TDevicePresets::AddPreset(std::unique_ptr<TPreset> Preset)
{
    if (!Preset)
        return -1;
    FPresets.push_back(std::move(Preset));
    return CountPresets() - 1;
}

TPreset *TDevicePresets::GetPreset(int32_t Index) const
{
    return Index >= 0 && Index < CountPresets() ? FPresets[size_t(Index)].get() : nullptr;
}

// The first match wins when several presets share a tag.
int32_t TDevicePresets::GetPresetWithTag(int32_t Tag) const
{
    for (size_t i = 0; i < FPresets.size(); ++i)
        if (FPresets[i]->Tag == Tag)
            return int32_t(i);
    return -1;
}

// Without a flagged preset the first one serves as default; -1 means the device has none.
int32_t TDevicePresets::GetDefaultPreset() const
{
    for (size_t i = 0; i < FPresets.size(); ++i)
        if (FPresets[i]->Default)
            return int32_t(i);
    return FPresets.empty() ? -1 : 0;
}

void TDevicePresets::SetDefaultPreset(int32_t Index)
{
    if (Index < 0 || Index >= CountPresets())
        return;
    // All flags are dropped first so that a single default remains. An index out of range has
    // returned above, keeping the old default.
    for (const auto &preset : FPresets)
        preset->Default = false;
    FPresets[size_t(Index)]->Default = true;
}

void TDevicePresets::ClearPresets()
{
    FPresets.clear();
}

void TDevicePresets::LoadIcon(TPreviewIconsManager *Manager, const TPreviewIconPos &Pos)
{
    try {
        if (Manager)
            Manager->GetImage(Pos, FIconImage.get());
    } catch (...) {
        LogSwallowedException("TDevicePresets.LoadIcon");
    }
}

// GroupIndex is just checked for being negative; the device is found by DeviceIndex below
// ElementXML. If its element is absent, the presets are gone but names and icon stay as they were.
void TDevicePresets::LoadFromXML(TPresetFile *PresetFile, TElementDocXML *ElementXML, int32_t GroupIndex,
                                 int32_t DeviceIndex, TPreviewIconsManager *Manager)
{
    ClearPresets();
    if (!PresetFile || !ElementXML || GroupIndex < 0 || DeviceIndex < 0)
        return;
    try {
        TElementDocXML *e =
            PresetFile->GetElementXML(QStringLiteral("Device") + QString::number(DeviceIndex), ElementXML);
        if (!e)
            return;
        FullName = PresetFile->ReadString(e, QStringLiteral("FullName"), QStringLiteral("???"));
        ShortName = PresetFile->ReadString(e, QStringLiteral("ShortName"), QStringLiteral("???"));
        SpecLabel = PresetFile->ReadString(e, QStringLiteral("SpecLabel"), QString());
        for (const auto &child : e->Elements()) {
            // The word may stand anywhere in the name, and document order sets the preset indices.
            if (!child->Name().contains(QLatin1String("Preset")))
                continue;
            auto preset = std::make_unique<TPreset>(this);
            // The preset finds its element again by name, so preset names must be unique within a
            // device.
            preset->LoadFromXML(PresetFile, child->Name(), e);
            AddPreset(std::move(preset));
        }
        TPreviewIconPos pos;
        if (ReadIconPos(*PresetFile, e, pos))
            LoadIcon(Manager, pos);
    } catch (...) {
        LogSwallowedException("TDevicePresets.LoadFromXML");
    }
}

// A null source clears the presets and leaves names, icon and Parent alone.
void TDevicePresets::CopyFrom(const TDevicePresets *Device)
{
    ClearPresets();
    if (!Device)
        return;
    // The copy points to the source's group but is not added to it; whoever made the copy still
    // owns it.
    Parent = Device->Parent;
    FullName = Device->FullName;
    ShortName = Device->ShortName;
    SpecLabel = Device->SpecLabel;
    FIconImage->Assign(*Device->FIconImage);
    for (const auto &source : Device->FPresets) {
        // Copied presets get this device as their parent, not the source device.
        auto preset = std::make_unique<TPreset>(this);
        preset->CopyFrom(source.get());
        AddPreset(std::move(preset));
    }
}

// Groups

TGroupDevices::TGroupDevices(TSectionGroups *AParent)
    : Parent(AParent), FIconImage(std::make_unique<TBitmap32>())
{
}

TGroupDevices::~TGroupDevices() = default;

// Takes ownership and returns the new index, or -1 for null; the caller sets Parent at
// construction.
int32_t TGroupDevices::AddDevice(std::unique_ptr<TDevicePresets> NewDevice)
{
    if (!NewDevice)
        return -1;
    FDevices.push_back(std::move(NewDevice));
    return CountDevices() - 1;
}

TDevicePresets *TGroupDevices::GetDevice(int32_t Index) const
{
    return Index >= 0 && Index < CountDevices() ? FDevices[size_t(Index)].get() : nullptr;
}

void TGroupDevices::ClearDevices()
{
    FDevices.clear();
}

void TGroupDevices::LoadIcon(TPreviewIconsManager *Manager, const TPreviewIconPos &Pos)
{
    try {
        if (Manager)
            Manager->GetImage(Pos, FIconImage.get());
    } catch (...) {
        LogSwallowedException("TGroupDevices.LoadIcon");
    }
}

// Section is reset to -1 before anything can fail, so a group whose element is missing is
// recognised and dropped by LoadFromPath.
void TGroupDevices::LoadFromXML(TPresetFile *PresetFile, TElementDocXML *ElementXML, int32_t GroupIndex,
                                TPreviewIconsManager *GroupIconManager,
                                TPreviewIconsManager *DeviceIconManager)
{
    ClearDevices();
    Section = -1;
    Name.clear();
    if (!PresetFile || !ElementXML || GroupIndex < 0)
        return;
    const QString groupName = QStringLiteral("Group") + QString::number(GroupIndex);
    TElementDocXML *e = PresetFile->GetElementXML(groupName, ElementXML);
    if (!e)
        return;
    Name = PresetFile->ReadString(e, QStringLiteral("Name"), groupName);
    Section = ReadPresetInt32(*PresetFile, e, QStringLiteral("Section"), -1);
    // The count comes from the file: devices are looked for only up to the highest one present.
    const int64_t count =
        std::min<int64_t>(PresetFile->ReadInteger(e, QStringLiteral("DCount"), 0), DeviceNumberBound(e));
    try {
        // With DCount 5 and the elements Device0 and Device2, the bound is 3 and the two devices
        // land at indices 0 and 1. An index in the group can therefore differ from the number in
        // the file.
        for (int32_t m = 0; m < count; ++m) {
            // A device whose element is missing is skipped rather than shown empty.
            if (!PresetFile->GetElementXML(QStringLiteral("Device") + QString::number(m), e))
                continue;
            auto device = std::make_unique<TDevicePresets>(this);
            device->LoadFromXML(PresetFile, e, GroupIndex, m, DeviceIconManager);
            AddDevice(std::move(device));
        }
    } catch (...) {
        LogSwallowedException("TGroupDevices.LoadFromXML");
    }
    TPreviewIconPos pos;
    if (ReadIconPos(*PresetFile, e, pos))
        LoadIcon(GroupIconManager, pos);
}

// Sections

TSectionGroups::TSectionGroups(TDatabasePresets *Parent) : FParent(Parent) {}

TSectionGroups::~TSectionGroups() = default;

int32_t TSectionGroups::AddGroup(std::unique_ptr<TGroupDevices> GroupDevices)
{
    if (!GroupDevices)
        return -1;
    // LoadFromPath creates groups without a parent, since the section is known only after reading;
    // the link is made here.
    GroupDevices->Parent = this;
    FGroups.push_back(std::move(GroupDevices));
    return CountGroups() - 1;
}

TGroupDevices *TSectionGroups::GetGroup(int32_t Index) const
{
    return Index >= 0 && Index < CountGroups() ? FGroups[size_t(Index)].get() : nullptr;
}

void TSectionGroups::ClearGroups()
{
    FGroups.clear();
}

// The catalogue

TDatabasePresets::TDatabasePresets() : FGroupForFind(std::make_unique<TGroupDevices>(nullptr)) {}

TDatabasePresets::~TDatabasePresets()
{
    FGroupForFind.reset();
    ClearSections();
}

TSectionGroups *TDatabasePresets::GetSection(int32_t Index) const
{
    return Index >= 0 && Index < CountSections() ? FSections[size_t(Index)].get() : nullptr;
}

TGroupDevices *TDatabasePresets::GetGroup(int32_t Section, int32_t Index) const
{
    const TSectionGroups *section = GetSection(Section);
    return section ? section->GetGroup(Index) : nullptr;
}

int32_t TDatabasePresets::CountGroups(int32_t Section) const
{
    const TSectionGroups *section = GetSection(Section);
    return section ? section->CountGroups() : 0;
}

// The result tells whether there was anything to clear. Pointers obtained earlier to groups,
// devices or presets in the tree are invalid afterwards.
bool TDatabasePresets::ClearSections()
{
    const bool any = !FSections.empty();
    FSections.clear();
    return any;
}

// Searches sections, groups and devices in order and returns the first whose label contains the
// text. Stored labels are not lower-cased, so they must be in lower case to match, and an empty
// text matches the first device.
TDevicePresets *TDatabasePresets::GetDevice(const QString &SpecLabel) const
{
    const QString label = SpecLabel.toLower();
    for (const auto &section : FSections)
        for (int32_t g = 0; g < section->CountGroups(); ++g) {
            const TGroupDevices *group = section->GetGroup(g);
            for (int32_t d = 0; d < group->CountDevices(); ++d)
                if (group->GetDevice(d)->SpecLabel.contains(label))
                    return group->GetDevice(d);
        }
    return nullptr;
}

// Replaces the whole tree; without a catalogue file it stays empty. Path must end with a
// separator, as the file names are appended directly.
void TDatabasePresets::LoadFromPath(const QString &Path, const QString &)
{
    ClearSections();
    FGroupForFind->ClearDevices();
    const QString fileName = Path + QStringLiteral("Presets.dat");
    if (!FileExists(fileName))
        return;
    try {
        TPreviewIconsManager groupIcons(16, 128, Path, QStringLiteral("GroupIcons"));
        TPreviewIconsManager deviceIcons(90, 1350, Path, QStringLiteral("DeviceIcons"));
        // Both managers must be running before any group is read, because GetImage ignores
        // requests until then.
        groupIcons.Start(true);
        deviceIcons.Start(true);
        TPresetFile file;
        file.SetFileName(fileName);
        // A failure to open is swallowed inside OpenFile; the new container then has no root and
        // the loop below does not run.
        file.OpenFile(true, 0, false);
        TElementDocXML *root = file.GetRoot();
        // Groups are looked up by number below the count of root elements: with three elements,
        // Group0 to Group2 are tried. Numbers should therefore run from 0 without gaps.
        const int32_t count = root ? int32_t(root->Elements().size()) : 0;
        for (int32_t n = 0; n < count; ++n) {
            auto group = std::make_unique<TGroupDevices>(nullptr);
            group->LoadFromXML(&file, root, n, &groupIcons, &deviceIcons);
            // A group without a section, or with one this catalogue does not have, is left out.
            if (group->Section < 0 || group->Section >= SectionCount)
                continue;
            // The first group that is kept creates all sections at once, so the tree has either
            // none or SectionCount of them, and the index below is valid.
            while (CountSections() < SectionCount)
                FSections.push_back(std::make_unique<TSectionGroups>(this));
            // The section index is read before the pointer is moved into the argument, an order
            // the language guarantees since C++17.
            FSections[size_t(group->Section)]->AddGroup(std::move(group));
        }
        file.CloseFile();
    } catch (...) {
        LogSwallowedException("TDatabasePresets.LoadFromPath");
    }
}

// The single shared catalogue, built on the first call and kept until the program ends.
TDatabasePresets &PresetDatabase()
{
    static TDatabasePresets database;
    return database;
}

void ReloadPresetDatabase(const QString &Path, const QString &AppDataPath)
{
    try {
        // Clearing comes before the directory check, so a missing directory leaves an empty
        // catalogue instead of the previous one.
        PresetDatabase().ClearSections();
        if (DirectoryExists(Path))
            PresetDatabase().LoadFromPath(Path, AppDataPath);
    } catch (...) {
        LogSwallowedException("ReloadPresetDatabase");
    }
}

} // namespace Qorv
