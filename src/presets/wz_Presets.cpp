/*
 * Loads, searches and saves a tree of encoding presets: a database holds sections, a section holds
 * groups, a group holds devices and a device holds presets. Loading starts at the database, which
 * reads the catalogue first and then the user's files, because those refer to groups and devices
 * by name; the lower levels then read themselves from their own XML elements. Icons are cut from
 * shared picture sheets or read from single files whose names are a checksum of the owner's name.
 * Groups keep one list of device pointers and a second list of the devices they own, so the recent
 * and search groups can borrow devices from elsewhere. Borrowed pointers must therefore be dropped
 * before the sections that own them. Read and write errors are mostly logged and swallowed, which
 * leaves whatever was loaded up to that point.
 */
#include "src/presets/wz_Presets.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "src/foundation/PictureLoading.h"
#include "src/foundation/StringTable.h"
#include "src/foundation/TimeTexts.h"
#include "src/graphics/VyqCrc32.h"
#include "src/presets/QorvFrameQuality.h"
#include "src/presets/wz_Codecs.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/SimploXML.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace wz
{

namespace
{

// Reads in 64 bits and then checks the range, so an oversized number gives Default instead of
// being cut to its low 32 bits: 3000000000 does not turn into a negative value.
int32_t ReadInt32(const TTypedXML *XML, TElementDocXML *E, const QString &Key, int32_t Default)
{
    const int64_t V = XML->ReadInteger(E, Key, Default);
    return V < std::numeric_limits<int32_t>::min() || V > std::numeric_limits<int32_t>::max() ? Default
                                                                                              : int32_t(V);
}

// An ordinal of an enumeration of Count values; anything else reads as the first value.
int32_t ReadOrdinal(const TTypedXML *XML, TElementDocXML *E, const QString &Key, int32_t Count)
{
    const int32_t V = ReadInt32(XML, E, Key, 0);
    return V >= 0 && V < Count ? V : 0;
}

// Not-a-number, infinity and values beyond the float range, such as 1e39, all give Default, so the
// narrowing cast below has a representable value.
float ReadSingle(const TTypedXML *XML, TElementDocXML *E, const QString &Key, float Default)
{
    const double V = XML->ReadDouble(E, Key, Default);
    return std::isfinite(V) && std::fabs(V) <= std::numeric_limits<float>::max() ? float(V) : Default;
}

// Gives the folder that holds the XML file; the slash is added because absolutePath() returns none
// at the end of an ordinary folder.
QString FolderOf(const TProjectFile *XMLFile)
{
    return QFileInfo(XMLFile->FileName()).absolutePath() + QLatin1Char('/');
}

// An empty path stays empty, so callers can still test for a missing path; adding the slash there
// would turn it into the root folder.
QString WithSlash(const QString &Path)
{
    return Path.isEmpty() || Path.endsWith(QLatin1Char('/')) ? Path : Path + QLatin1Char('/');
}

// A folder of that name does not count, since isFile() is false for it.
bool FileExists(const QString &FileName)
{
    return !FileName.isEmpty() && QFileInfo(FileName).isFile();
}

// Sheets are numbered from 1, hence the default for PrevIdx. A missing width or height reads as 0,
// and GetImage answers such a cell with an empty icon.
TPreviewIconPos ReadIconPos(const TTypedXML *XML, TElementDocXML *E)
{
    TPreviewIconPos Pos;
    Pos.X = ReadInt32(XML, E, QStringLiteral("PrevX"), 0);
    Pos.Y = ReadInt32(XML, E, QStringLiteral("PrevY"), 0);
    Pos.W = ReadInt32(XML, E, QStringLiteral("PrevW"), 0);
    Pos.H = ReadInt32(XML, E, QStringLiteral("PrevH"), 0);
    Pos.IndexFile = ReadInt32(XML, E, QStringLiteral("PrevIdx"), 1);
    return Pos;
}

// Picture file into an icon; a file that does not load leaves the icon empty.
bool LoadIconFile(TBitmap32 &Icon, const QString &FileName)
{
    try {
        // The loader reports success by returning an empty text, so a non-empty text is treated
        // like an exception and falls through to the emptying below.
        if (LoadPictureToBitmap32(&Icon, FileName, 0, 0).isEmpty())
            return true;
    } catch (...) {
        LogSwallowedException("wz.LoadIconFile");
    }
    Icon.SetSize(0, 0);
    return false;
}

} // namespace

// The checksum is written as eight upper-case hexadecimal digits padded with zeros, so a checksum
// of 0x1A2B gives "00001A2B.png". Saving and loading both derive the name from the same text, so a
// change to this format, or to the text passed in, makes icons already on disk impossible to find.
QString IconFileNameOfText(const QString &Text)
{
    return QString::number(Crc32OfString(Text), 16).toUpper().rightJustified(8, QLatin1Char('0')) +
           QStringLiteral(".png");
}

// ---------------------------------------------------------------------------------------------
// TPreset

TPreset::TPreset(TDevicePresets *AParent) : Parent(AParent)
{
    // Working settings for a preset that is created without being read from XML. LoadFromXML hands
    // OO to InitOldOutputOptions before it reads anything.
    OO.FileExt = QStringLiteral("mp4");
    OO.VideoCodec = QStringLiteral("mpeg4");
    OO.VideoBitrate = 572000;
    OO.FrameSize = QStringLiteral("320x240");
    OO.FrameRate = QStringLiteral("30");
    OO.AudioCodec = QStringLiteral("libmp3lame");
    OO.AudioSampleRate = 44100;
    OO.AudioBitrate = 192000;
    OO.AudioChannels = 2;
}

// Copies the settings but not Parent, so the copy still belongs to the device it was constructed
// for. A null source changes nothing.
void TPreset::CopyFrom(const TPreset *Preset)
{
    if (!Preset)
        return;
    Default = Preset->Default;
    OO = Preset->OO;
    FirstFrameSize = Preset->FirstFrameSize;
    FrameSizeMode = Preset->FrameSizeMode;
    FrameRateMode = Preset->FrameRateMode;
    VideoBitrateMode = Preset->VideoBitrateMode;
}

// Works in three steps: defaults, then the values of the child element if there is one, then the
// conversion of old encoder names. The last step runs even when the element is missing or reading
// broke off halfway. A key missing from an existing element takes the default given in its own
// line here, not the one set by InitOldOutputOptions.
void TPreset::LoadFromXML(const TTypedXML *XMLFile, TElementDocXML *ElementXML, const QString &ChildName)
{
    InitOldOutputOptions(OO);
    try {
        TElementDocXML *E = XMLFile && ElementXML ? XMLFile->GetElementXML(ChildName, ElementXML) : nullptr;
        if (E) {
            const TTypedXML *X = XMLFile;
            auto Text = [&](const char *Key) { return X->ReadString(E, QLatin1String(Key), QString()); };
            auto Int = [&](const char *Key, int32_t Def) { return ReadInt32(X, E, QLatin1String(Key), Def); };
            auto Bool = [&](const char *Key) { return X->ReadBoolean(E, QLatin1String(Key), false); };
            Default = Bool("Default");
            OO.FileExt = Text("FileExt");
            OO.ForceFormat = Text("ForceFormat");
            OO.PacketSize = Int("PacketSize", -1);
            OO.MuxRate = Int("MuxRate", -1);
            OO.MuxDelay = ReadSingle(X, E, QStringLiteral("MuxDelay"), -1);
            OO.MuxPreload = ReadSingle(X, E, QStringLiteral("MuxPreload"), -1);
            OO.AudioCodec = Text("AudioCodec");
            OO.AudioPreset = Text("AudioPreset");
            OO.DisableAudio = Bool("DisableAudio");
            OO.AudioVolume = Int("AudioVolume", 256);
            OO.AudioChannels = Int("AudioChannels", -1);
            OO.AudioSampleRate = Int("AudioSampleRate", -1);
            OO.AudioBitrate = Int("AudioBitrate", -1);
            OO.AudioBitRateTolerance = Int("AudioBitRateTolerance", -1);
            OO.AudioLanguage = Text("AudioLanguage");
            OO.AudioSyncMethod = Int("AudioSyncMethod", 0);
            OO.AudioTag = Text("AudioTag");
            OO.VideoCodec = Text("VideoCodec");
            OO.VideoPreset = Text("VideoPreset");
            OO.DisableVideo = Bool("DisableVideo");
            // The rate is read as a number and turned back into text, which gives it one spelling:
            // 25.0 becomes "25" and 29.97 stays "29.97". Fifteen significant digits keep the
            // rounding noise of binary fractions out of the text.
            double Rate = X->ReadDouble(E, QStringLiteral("FrameRate"), 24);
            if (!std::isfinite(Rate))
                Rate = 24;
            OO.FrameRate = QString::number(Rate, 'g', 15);
            OO.FrameSize = Text("FrameSize");
            OO.FrameAspectRatio = Text("FrameAspectRatio");
            OO.GroupPictureSize = Int("GroupPictureSize", -1);
            OO.VideoBitrate = Int("VideoBitrate", -1);
            OO.VideoMaxRate = Int("VideoMaxRate", -1);
            OO.VideoMinRate = Int("VideoMinRate", -1);
            OO.VideoBitRateTolerance = Int("VideoBitRateTolerance", -1);
            OO.VideoBufSize = Int("VideoBufSize", -1);
            OO.VideoSyncMethod = Int("VideoSyncMethod", -1);
            OO.VideoTag = Text("VideoTag");
            OO.VideoLanguage = Text("VideoLanguage");
            OO.SubtitleCodec = Text("SubtitleCodec");
            OO.SubtitlePreset = Text("SubtitlePreset");
            OO.DisableSubtitle = Bool("DisableSubtitle");
            OO.SubtitleLanguage = Text("SubtitleLanguage");
            OO.InputSync = Bool("InputSync");
            OO.CopyTimestamp = Bool("CopyTimestamp");
            // The last argument is the number of values in the enumeration and must grow with it,
            // or newly added values read back as the first one. Since SaveToXML stores plain
            // ordinals, reordering an enumeration changes the meaning of files already written.
            OO.TargetType = TOptionTargetType_(ReadOrdinal(X, E, QStringLiteral("TargetType"), 4));
            OO.NormType = TOptionNormType_(ReadOrdinal(X, E, QStringLiteral("NormType"), 3));
            OO.NormDefault = TOptionNormDefault_(ReadOrdinal(X, E, QStringLiteral("NormDefault"), 3));
            OO.ExtOptions = Text("ExtOptions");
            OO.Tag = Int("Tag", 0);
            FrameSizeMode = TFrameSizeMode(ReadOrdinal(X, E, QStringLiteral("FSM"), 2));
            FrameRateMode = TFrameRateMode(ReadOrdinal(X, E, QStringLiteral("FRM"), 2));
            VideoBitrateMode = TVideoBitrateMode(ReadOrdinal(X, E, QStringLiteral("VBM"), 2));
            // Not stored under a key of its own but derived from the frame size text, so "320x240"
            // gives 320 and 240. It keeps the size the preset was loaded with when SetFrameSize
            // later replaces the text.
            const TPoint S = ParseSizeText(OO.FrameSize);
            FirstFrameSize = {S.X, S.Y};
        }
    } catch (...) {
        LogSwallowedException("TPreset.LoadFromXML");
    }
    // The rate text uses a point as its decimal sign. QString::number already writes one, so this
    // matters only for text that did not come from the number conversion above.
    OO.FrameRate.replace(QLatin1Char(','), QLatin1Char('.'));
    // Stored presets name encoders that later versions replaced.
    if (OO.AudioCodec == QLatin1String("aac"))
        OO.AudioCodec = QStringLiteral("libfaac");
    // The rest concerns only presets stored with exactly "h263"; others are finished here. The
    // audio codec was renamed first, so the tests below see "libfaac" and not "aac".
    if (OO.VideoCodec != QLatin1String("h263"))
        return;
    // Plain h263 is kept for these three picture sizes only; a preset of 320x240, for example,
    // moves to h263p.
    if (OO.FrameSize != QLatin1String("128x96") && OO.FrameSize != QLatin1String("176x144") &&
        OO.FrameSize != QLatin1String("352x288"))
        OO.VideoCodec = QStringLiteral("h263p");
    // Makes container and audio codec fit each other. In 3gp, MP3 audio moves the file to avi,
    // while AMR and AAC stay as they are and other codecs become AMR. Outside 3gp, MP3 stays and
    // other audio moves the file to 3gp. A 3gp preset with "aac" thus ends as 3gp with libfaac,
    // and an avi preset with "aac" ends as 3gp with libfaac.
    const bool Is3gp = OO.FileExt == QLatin1String("3gp");
    if (OO.AudioCodec == QLatin1String("libmp3lame") && Is3gp) {
        OO.FileExt = QStringLiteral("avi");
    } else if (OO.AudioCodec != QLatin1String("libopencore_amrnb") &&
               OO.AudioCodec != QLatin1String("libfaac") && Is3gp) {
        // Narrowband AMR is a mono speech codec sampled at 8 kHz, and 12200 bit/s is its highest
        // rate, so channels, sample rate and bit rate have to change together with the codec.
        OO.AudioCodec = QStringLiteral("libopencore_amrnb");
        OO.AudioChannels = 1;
        OO.AudioSampleRate = 8000;
        OO.AudioBitrate = 12200;
    } else if (OO.AudioCodec != QLatin1String("libmp3lame") && !Is3gp) {
        OO.FileExt = QStringLiteral("3gp");
    }
}

// Writes the keys that LoadFromXML reads, so a key renamed or added here must change there too.
// FirstFrameSize is left out because loading derives it from FrameSize. A failure is logged and
// not reported to the caller, and the element may then hold only part of the settings.
void TPreset::SaveToXML(TTypedXML *XMLFile, TElementDocXML *ElementXML, const QString &ChildName) const
{
    try {
        if (!XMLFile || !ElementXML)
            return;
        TElementDocXML *E = XMLFile->AddElementXML(ChildName, ElementXML);
        TTypedXML *X = XMLFile;
        auto Text = [&](const char *Key, const QString &V) { X->WriteString(E, QLatin1String(Key), V); };
        auto Int = [&](const char *Key, int64_t V) { X->WriteInteger(E, QLatin1String(Key), V); };
        auto Bool = [&](const char *Key, bool V) { X->WriteBoolean(E, QLatin1String(Key), V); };
        Bool("Default", Default);
        Text("FileExt", OO.FileExt);
        Text("ForceFormat", OO.ForceFormat);
        Int("PacketSize", OO.PacketSize);
        Int("MuxRate", OO.MuxRate);
        X->WriteDouble(E, QStringLiteral("MuxDelay"), OO.MuxDelay);
        X->WriteDouble(E, QStringLiteral("MuxPreload"), OO.MuxPreload);
        Text("AudioCodec", OO.AudioCodec);
        Text("AudioPreset", OO.AudioPreset);
        Bool("DisableAudio", OO.DisableAudio);
        Int("AudioVolume", OO.AudioVolume);
        Int("AudioChannels", OO.AudioChannels);
        Int("AudioSampleRate", OO.AudioSampleRate);
        Int("AudioBitrate", OO.AudioBitrate);
        Int("AudioBitRateTolerance", OO.AudioBitRateTolerance);
        Text("AudioLanguage", OO.AudioLanguage);
        Int("AudioSyncMethod", OO.AudioSyncMethod);
        Text("AudioTag", OO.AudioTag);
        Text("VideoCodec", OO.VideoCodec);
        Text("VideoPreset", OO.VideoPreset);
        Bool("DisableVideo", OO.DisableVideo);
        Text("FrameRate", OO.FrameRate);
        Text("FrameSize", OO.FrameSize);
        Text("FrameAspectRatio", OO.FrameAspectRatio);
        Int("GroupPictureSize", OO.GroupPictureSize);
        Int("VideoBitrate", OO.VideoBitrate);
        Int("VideoMaxRate", OO.VideoMaxRate);
        Int("VideoMinRate", OO.VideoMinRate);
        Int("VideoBitRateTolerance", OO.VideoBitRateTolerance);
        Int("VideoBufSize", OO.VideoBufSize);
        Int("VideoSyncMethod", OO.VideoSyncMethod);
        Text("VideoTag", OO.VideoTag);
        Text("VideoLanguage", OO.VideoLanguage);
        Text("SubtitleCodec", OO.SubtitleCodec);
        Text("SubtitlePreset", OO.SubtitlePreset);
        Bool("DisableSubtitle", OO.DisableSubtitle);
        Text("SubtitleLanguage", OO.SubtitleLanguage);
        Bool("InputSync", OO.InputSync);
        Bool("CopyTimestamp", OO.CopyTimestamp);
        Int("TargetType", OO.TargetType);
        Int("NormType", OO.NormType);
        Int("NormDefault", OO.NormDefault);
        Text("ExtOptions", OO.ExtOptions);
        Int("Tag", OO.Tag);
        // The three modes are stored as ordinals under short keys; LoadFromXML reads an ordinal
        // outside the range as the first mode.
        Int("FSM", FrameSizeMode);
        Int("FRM", FrameRateMode);
        Int("VBM", VideoBitrateMode);
    } catch (...) {
        LogSwallowedException("TPreset.SaveToXML");
    }
}

// ---------------------------------------------------------------------------------------------
// TPreviewIconsManager

TPreviewIconsManager::TPreviewIconsManager(int32_t APreviewSize, int32_t AMaxCanvasSize, const QString &APath,
                                           const QString &ASuffixNames)
    : PreviewSize(APreviewSize), MaxCanvasSize(AMaxCanvasSize), Path(WithSlash(APath)),
      SuffixNames(ASuffixNames), FBitmap32(std::make_unique<TBitmap32>())
{
}

TPreviewIconsManager::~TPreviewIconsManager()
{
    Finish();
}

// Joins path, suffix and number without separators, which is why the constructor gives Path its
// closing slash. With the suffix "DeviceIcons", sheet 2 is the file "DeviceIcons2.png".
QString TPreviewIconsManager::SheetFileName(int32_t Index) const
{
    return Path + SuffixNames + QString::number(Index) + QStringLiteral(".png");
}

// The index is noted before the file is tried. A sheet that cannot be loaded is thus not read from
// disk again for the next icon that names it; the bitmap is empty by then, and such icons come out
// empty.
bool TPreviewIconsManager::LoadSheet(int32_t Index)
{
    FCurrIndexFile = Index;
    CurrentPos.IndexFile = Index;
    if (Index >= 1 && LoadIconFile(*FBitmap32, SheetFileName(Index))) {
        FBitmap32->SetCombineMode(cmMerge);
        return true;
    }
    return false;
}

// Ends a running process first, so a restart begins with sheet 1 again. Only the read-only mode
// starts a process. Sheet 1 has to load, otherwise the started flag stays false and later GetImage
// calls return without touching their target.
void TPreviewIconsManager::Start(bool ReadOnly)
{
    Finish();
    if (!ReadOnly)
        return;
    CurrentPos.X = 0;
    CurrentPos.Y = 0;
    if (!LoadSheet(1))
        return;
    FReadOnlyMode = ReadOnly;
    FIsProcessStarted = true;
}

// Copies one cell of a sheet into DstImage. A single sheet is held in memory at a time, so asking
// for icons in sheet order costs one load per sheet, while jumping between sheets reloads them.
void TPreviewIconsManager::GetImage(const TPreviewIconPos &Pos, TBitmap32 *DstImage)
{
    if (!FIsProcessStarted || !FReadOnlyMode || !DstImage)
        return;
    if (Pos.IndexFile != FCurrIndexFile)
        LoadSheet(Pos.IndexFile);
    const TBitmap32 &Sheet = *FBitmap32;
    // The cell must lie wholly inside the sheet, so its size is bounded by a picture we hold.
    const bool Inside = Pos.W > 0 && Pos.H > 0 && Pos.X >= 0 && Pos.Y >= 0 &&
                        int64_t(Pos.X) + Pos.W <= Sheet.Width() && int64_t(Pos.Y) + Pos.H <= Sheet.Height();
    // The sums are made in 64 bits because positions come from a file: an X near 2147483647 plus a
    // width of 90 would overflow 32 bits and could pass the test. A cell may touch the edge, so in
    // a sheet 1350 pixels wide X 1260 with W 90 is accepted and X 1261 is not.
    if (!Inside) {
        DstImage->SetSize(0, 0);
        return;
    }
    DstImage->SetSize(Pos.W, Pos.H);
    // Copied row by row, since a row of the sheet is usually longer than a row of the icon. The
    // bytes replace the target pixels, alpha included, with no blending.
    for (int32_t y = 0; y < Pos.H; ++y)
        std::memcpy(DstImage->ScanLine(y), Sheet.PixelPtr(Pos.X, Pos.Y + y),
                    size_t(Pos.W) * sizeof(TColor32));
}

// Frees the sheet's pixels; a second call finds the flag cleared and does nothing more. GetImage
// refuses to work until Start succeeds again.
void TPreviewIconsManager::Finish()
{
    if (FIsProcessStarted)
        FBitmap32->SetSize(0, 0);
    FIsProcessStarted = false;
}

// ---------------------------------------------------------------------------------------------
// TDevicePresets

TDevicePresets::TDevicePresets(TGroupDevices *AParent)
    : Parent(AParent), IconImage(std::make_unique<TBitmap32>())
{
}

TDevicePresets::~TDevicePresets() = default;

// Takes ownership and returns the index of the new preset, or -1 for null. Parent is not touched
// here, so the preset must have been constructed with this device.
int32_t TDevicePresets::AddPreset(std::unique_ptr<TPreset> Preset)
{
    if (!Preset)
        return -1;
    FPresets.push_back(std::move(Preset));
    return CountPresets() - 1;
}

// An index out of range gives null, which lets callers pass on the -1 of GetDefaultPreset. The
// device keeps ownership, and the pointer is valid until the presets are cleared.
TPreset *TDevicePresets::GetPreset(int32_t Index) const
{
    return Index >= 0 && Index < CountPresets() ? FPresets[size_t(Index)].get() : nullptr;
}

// The first marked preset wins if a file marks several. With none marked the first preset serves
// as default, and -1 is returned only for a device without presets.
int32_t TDevicePresets::GetDefaultPreset() const
{
    for (size_t i = 0; i < FPresets.size(); ++i)
        if (FPresets[i]->Default)
            return int32_t(i);
    return FPresets.empty() ? -1 : 0;
}

// Clears the mark on all presets before setting one, so exactly one is marked afterwards. An
// invalid index returns earlier and leaves the old choice in place.
void TDevicePresets::SetDefaultPreset(int32_t Index)
{
    if (Index < 0 || Index >= CountPresets())
        return;
    for (auto &P : FPresets)
        P->Default = false;
    FPresets[size_t(Index)]->Default = true;
}

void TDevicePresets::ClearPresets()
{
    FPresets.clear();
}

// A path without a file is forgotten, while the picture already in memory stays. A file that
// exists but cannot be decoded keeps its path and empties the picture.
void TDevicePresets::LoadIcon()
{
    if (FileExists(IconFile))
        LoadIconFile(*IconImage, IconFile);
    else
        IconFile.clear();
}

// Takes the icon from a sheet instead of a file and leaves IconFile alone. Without a manager the
// icon stays as it was.
void TDevicePresets::LoadIcon(TPreviewIconsManager *Manager, const TPreviewIconPos &Pos)
{
    try {
        if (Manager)
            Manager->GetImage(Pos, IconImage.get());
    } catch (...) {
        LogSwallowedException("TDevicePresets.LoadIcon");
    }
}

// Reads the element "Device" plus DeviceIndex below ElementXML; GroupIndex is only checked for
// being non-negative. False means bad arguments or no such element. An error while reading still
// gives true, and the device keeps what was read before it. The old presets are already gone when
// the element turns out to be missing.
bool TDevicePresets::LoadFromXML(TProjectFile *XMLFile, TElementDocXML *ElementXML, int32_t GroupIndex,
                                 int32_t DeviceIndex, TPreviewIconsManager *Manager)
{
    if (!XMLFile || !ElementXML || GroupIndex < 0 || DeviceIndex < 0)
        return false;
    ClearPresets();
    TElementDocXML *E =
        XMLFile->GetElementXML(QStringLiteral("Device") + QString::number(DeviceIndex), ElementXML);
    if (!E)
        return false;
    try {
        FullName = XMLFile->ReadString(E, QStringLiteral("FullName"), QStringLiteral("???"));
        ShortName = XMLFile->ReadString(E, QStringLiteral("ShortName"), QStringLiteral("???"));
        // The names first: reading a preset does not change the element's children.
        QStringList PresetNames;
        // Takes the children in document order by their names, so gaps in the numbering of the
        // presets do no harm.
        for (const auto &Child : E->Elements())
            if (Child->Name().contains(QLatin1String("Preset")))
                PresetNames.append(Child->Name());
        for (const QString &Name : PresetNames) {
            auto P = std::make_unique<TPreset>(this);
            P->LoadFromXML(XMLFile, E, Name);
            AddPreset(std::move(P));
        }
        // Must follow the presets, because their sizes take precedence: the stored text survives
        // only if no preset yields a usable width and height.
        FMaxFrameSize = XMLFile->ReadString(E, QStringLiteral("MFS"), QString());
        UpdateMaxFrameSize();
        // The presence of PrevX decides between the two icon sources. Without it the icon is a
        // file beside the XML file, named after "group - device", so a device without a parent has
        // no name to look for.
        if (XMLFile->GetElementXML(QStringLiteral("PrevX"), E)) {
            LoadIcon(Manager, ReadIconPos(XMLFile, E));
        } else if (Parent) {
            const QString File =
                FolderOf(XMLFile) + IconFileNameOfText(Parent->Name + QStringLiteral(" - ") + FullName);
            if (FileExists(File)) {
                IconFile = File;
                LoadIcon();
            }
        }
    } catch (...) {
        LogSwallowedException("TDevicePresets.LoadFromXML");
    }
    return true;
}

// Writes the icon as a separate file only when asked to and when no manager is given. The file
// name depends on the group name and FullName, so renaming either one leads to a new file.
void TDevicePresets::SaveToXML(TProjectFile *XMLFile, TElementDocXML *ElementXML, int32_t GroupIndex,
                               int32_t DeviceIndex, TPreviewIconsManager *Manager, bool IconFileSave) const
{
    if (!XMLFile || !ElementXML || GroupIndex < 0 || DeviceIndex < 0)
        return;
    TElementDocXML *E =
        XMLFile->AddElementXML(QStringLiteral("Device") + QString::number(DeviceIndex), ElementXML);
    if (IconFileSave && !Manager) {
        const QString GroupName = Parent ? Parent->Name : QString();
        const QString File =
            FolderOf(XMLFile) + IconFileNameOfText(GroupName + QStringLiteral(" - ") + FullName);
        // The picture in memory takes precedence over the file it may have come from. An empty or
        // one-pixel bitmap counts as no picture, and then the source file is copied instead.
        if (IconImage->Width() * IconImage->Height() > 1) {
            SaveBitmap32ToFile(*IconImage, File, -1);
        } else if (FileExists(IconFile) && QFileInfo(IconFile) != QFileInfo(File)) {
            // QFile::copy does not overwrite, so the old target has to go first. The comparison
            // above keeps this from deleting the source when both names mean the same file.
            QFile::remove(File);
            QFile::copy(IconFile, File);
        }
    }
    XMLFile->WriteString(E, QStringLiteral("FullName"), FullName);
    XMLFile->WriteString(E, QStringLiteral("ShortName"), ShortName);
    // Presets are numbered anew from 0 by their position, whatever their elements were called when
    // they were loaded.
    for (size_t i = 0; i < FPresets.size(); ++i)
        FPresets[i]->SaveToXML(XMLFile, E, QStringLiteral("Preset") + QString::number(i));
    XMLFile->WriteString(E, QStringLiteral("MFS"), FMaxFrameSize);
}

// Reads a file laid out as SaveToFile writes it: a root "PresetData" with a "Data" element that
// contains the device as number 0. A missing file or a different root leaves the device unchanged.
void TDevicePresets::LoadFromFile(const QString &FileName, TSectionGroups *SectionGroups)
{
    try {
        if (!FileExists(FileName))
            return;
        TProjectFile F;
        F.SetFileName(FileName);
        F.OpenFile(true);
        TElementDocXML *Root = F.GetRoot();
        if (!Root || Root->Name() != QLatin1String("PresetData"))
            return;
        TElementDocXML *Data = F.GetElementXML(QStringLiteral("Data"), Root);
        if (!Data)
            return;
        LoadFromXML(&F, Data, 0, 0, nullptr);
        const QString GroupName = F.ReadString(Data, QStringLiteral("GroupName"), QString());
        // A name that no group bears gives -1 from FindGroup, hence null from GetGroup, and the
        // device ends without a parent. If the file names no group, the present parent is kept.
        if (!GroupName.isEmpty())
            Parent = SectionGroups ? SectionGroups->GetGroup(SectionGroups->FindGroup(GroupName)) : nullptr;
        F.CloseFile();
    } catch (...) {
        LogSwallowedException("TDevicePresets.LoadFromFile");
    }
}

// The icon is not exported, as the last argument of SaveToXML is false. The parent is a pointer
// and cannot be stored, so its name is written for LoadFromFile to look up.
void TDevicePresets::SaveToFile(const QString &FileName) const
{
    try {
        TProjectFile F;
        F.SetFileName(FileName);
        F.OpenFile(false);
        TElementDocXML *Root = F.AddElementXML(QStringLiteral("PresetData"), nullptr);
        TElementDocXML *Data = F.AddElementXML(QStringLiteral("Data"), Root);
        SaveToXML(&F, Data, 0, 0, nullptr, false);
        if (Parent)
            F.WriteString(Data, QStringLiteral("GroupName"), Parent->Name);
        F.FlushXML();
        F.CloseFile();
    } catch (...) {
        LogSwallowedException("TDevicePresets.SaveToFile");
    }
}

// Makes an independent copy with its own icon pixels and its own presets, whose parent is this
// device. Later changes to one do not reach the other, which lets the last used device be edited
// apart from the catalogue. A null source empties the preset list and leaves names, parent and
// icon alone.
void TDevicePresets::CopyFrom(const TDevicePresets *Device)
{
    ClearPresets();
    if (!Device || Device == this)
        return;
    Parent = Device->Parent;
    FullName = Device->FullName;
    ShortName = Device->ShortName;
    IconFile = Device->IconFile;
    IconImage->Assign(*Device->IconImage);
    FMaxFrameSize = Device->FMaxFrameSize;
    UpdateMaxFrameSize();
    for (const auto &P : Device->FPresets) {
        auto Copy = std::make_unique<TPreset>(this);
        Copy->CopyFrom(P.get());
        AddPreset(std::move(Copy));
    }
}

// Width and height are maximized separately, so the result may be a size that no preset has:
// 640x360 and 480x480 give "640x480". If either maximum is 0, the previous text stays.
void TDevicePresets::UpdateMaxFrameSize()
{
    int32_t W = 0, H = 0;
    for (const auto &P : FPresets) {
        const TPoint S = ParseSizeText(P->OO.FrameSize);
        W = std::max(W, S.X);
        H = std::max(H, S.Y);
    }
    if (W > 0 && H > 0)
        FMaxFrameSize = QString::number(W) + QLatin1Char('x') + QString::number(H);
}

// ---------------------------------------------------------------------------------------------
// TGroupDevices

TGroupDevices::TGroupDevices(TSectionGroups *AParent)
    : Parent(AParent), IconImage(std::make_unique<TBitmap32>())
{
}

TGroupDevices::~TGroupDevices() = default;

// The group becomes the owner: the device stands in FDevices for order and lookup and in FOwned
// for its lifetime. The raw pointer has to be taken first, because the move leaves NewDevice
// empty.
int32_t TGroupDevices::AddDevice(std::unique_ptr<TDevicePresets> NewDevice)
{
    if (!NewDevice)
        return -1;
    FDevices.push_back(NewDevice.get());
    FOwned.push_back(std::move(NewDevice));
    return CountDevices() - 1;
}

// Borrows the device: it is listed but not entered in FOwned, so it must stay alive for as long as
// this group lists it.
int32_t TGroupDevices::AddDevice(TDevicePresets *NewDevice)
{
    if (!NewDevice)
        return -1;
    FDevices.push_back(NewDevice);
    return CountDevices() - 1;
}

// Borrows like the raw pointer form of AddDevice. The index is clamped instead of refused, so -5
// inserts at the front and 99 in a list of three appends.
bool TGroupDevices::InsertDevice(int32_t Index, TDevicePresets *NewDevice)
{
    if (!NewDevice)
        return false;
    Index = std::clamp(Index, 0, CountDevices());
    FDevices.insert(FDevices.begin() + Index, NewDevice);
    return true;
}

// NewIndex is the position in the finished list, since it is clamped and applied after the
// removal: moving 0 to 2 in A, B, C gives B, C, A. Ownership is not affected.
bool TGroupDevices::MoveDevice(int32_t OldIndex, int32_t NewIndex)
{
    if (OldIndex < 0 || OldIndex >= CountDevices())
        return false;
    TDevicePresets *D = FDevices[size_t(OldIndex)];
    FDevices.erase(FDevices.begin() + OldIndex);
    NewIndex = std::clamp(NewIndex, 0, CountDevices());
    FDevices.insert(FDevices.begin() + NewIndex, D);
    return true;
}

// Destroys the device if the group owns it and merely unlists it if it is borrowed. The owner
// entry is searched by pointer, because moves and borrowed devices make the order of the two lists
// differ.
bool TGroupDevices::DelDevice(int32_t Index)
{
    if (Index < 0 || Index >= CountDevices())
        return false;
    TDevicePresets *D = FDevices[size_t(Index)];
    FDevices.erase(FDevices.begin() + Index);
    const auto It = std::find_if(FOwned.begin(), FOwned.end(), [D](const auto &P) { return P.get() == D; });
    if (It != FOwned.end())
        FOwned.erase(It);
    return true;
}

TDevicePresets *TGroupDevices::GetDevice(int32_t Index) const
{
    return Index >= 0 && Index < CountDevices() ? FDevices[size_t(Index)] : nullptr;
}

// Owned devices are destroyed here and borrowed ones live on with their owner. Pointers to owned
// devices held by other groups must be dropped before this.
void TGroupDevices::ClearDevices()
{
    FDevices.clear();
    FOwned.clear();
}

// Ignores case and accepts the full or the short name. Devices are tested one after another, so a
// short name early in the list beats an equal full name further down.
int32_t TGroupDevices::FindDevice(const QString &Name) const
{
    for (size_t i = 0; i < FDevices.size(); ++i)
        if (FDevices[i]->FullName.compare(Name, Qt::CaseInsensitive) == 0 ||
            FDevices[i]->ShortName.compare(Name, Qt::CaseInsensitive) == 0)
            return int32_t(i);
    return -1;
}

// Compares addresses and not names, so a copy of a listed device, such as LastDevice, is not
// found.
int32_t TGroupDevices::FindDevice(const TDevicePresets *Device) const
{
    const auto It = std::find(FDevices.begin(), FDevices.end(), Device);
    return It == FDevices.end() ? -1 : int32_t(It - FDevices.begin());
}

void TGroupDevices::LoadIcon()
{
    if (FileExists(IconFile))
        LoadIconFile(*IconImage, IconFile);
    else
        IconFile.clear();
}

void TGroupDevices::LoadIcon(TPreviewIconsManager *Manager, const TPreviewIconPos &Pos)
{
    try {
        if (Manager)
            Manager->GetImage(Pos, IconImage.get());
    } catch (...) {
        LogSwallowedException("TGroupDevices.LoadIcon");
    }
}

// Section and Name are reset first, so a caller recognizes a missing element by a Section of -1,
// as LoadCatalogue does. Devices are appended to those already present; to reload a group, clear
// it beforehand.
void TGroupDevices::LoadFromXML(TProjectFile *XMLFile, TElementDocXML *ElementXML, int32_t GroupIndex,
                                TPreviewIconsManager *GroupIconManager,
                                TPreviewIconsManager *DeviceIconManager)
{
    Section = -1;
    Name.clear();
    if (!XMLFile || !ElementXML || GroupIndex < 0)
        return;
    const QString Tag = QStringLiteral("Group") + QString::number(GroupIndex);
    TElementDocXML *G = XMLFile->GetElementXML(Tag, ElementXML);
    if (!G)
        return;
    try {
        // The element's own tag, for example "Group3", stands in when the file gives no name.
        Name = XMLFile->ReadString(G, QStringLiteral("Name"), Tag);
        Section = ReadInt32(XMLFile, G, QStringLiteral("Section"), -1);
        // Every device is an element of the group, so the children bound the count.
        const int32_t D = std::min<int64_t>(ReadInt32(XMLFile, G, QStringLiteral("DCount"), 0),
                                            int64_t(G->Elements().size()));
        // The inner handler keeps the devices read before an error and lets the group's icon load
        // all the same. A negative count simply skips the loop.
        try {
            for (int32_t m = 0; m < D; ++m) {
                auto Device = std::make_unique<TDevicePresets>(this);
                if (Device->LoadFromXML(XMLFile, G, GroupIndex, m, DeviceIconManager))
                    AddDevice(std::move(Device));
            }
        } catch (...) {
            LogSwallowedException("TGroupDevices.LoadFromXML");
        }
        if (XMLFile->GetElementXML(QStringLiteral("PrevX"), G)) {
            LoadIcon(GroupIconManager, ReadIconPos(XMLFile, G));
        } else {
            // The path is set without checking, since LoadIcon clears it again when there is no
            // such file.
            IconFile = FolderOf(XMLFile) + IconFileNameOfText(Name);
            LoadIcon();
        }
    } catch (...) {
        LogSwallowedException("TGroupDevices.LoadFromXML");
    }
}

// ---------------------------------------------------------------------------------------------
// TSectionGroups

TSectionGroups::TSectionGroups(TDatabasePresets *AParent) : FParent(AParent) {}

TSectionGroups::~TSectionGroups() = default;

// Takes ownership and sets Parent to this section; ClearSections follows that link to tell which
// section a device belongs to. The raw pointer is stored before the move empties GroupDevices.
int32_t TSectionGroups::AddGroup(std::unique_ptr<TGroupDevices> GroupDevices)
{
    if (!GroupDevices)
        return -1;
    GroupDevices->Parent = this;
    FGroups.push_back(GroupDevices.get());
    FOwned.push_back(std::move(GroupDevices));
    return CountGroups() - 1;
}

// Lists a group owned elsewhere, which must outlive its entry here. Its Parent is redirected to
// this section as well.
int32_t TSectionGroups::AddGroup(TGroupDevices *GroupDevices)
{
    if (!GroupDevices)
        return -1;
    GroupDevices->Parent = this;
    FGroups.push_back(GroupDevices);
    return CountGroups() - 1;
}

TGroupDevices *TSectionGroups::GetGroup(int32_t Index) const
{
    return Index >= 0 && Index < CountGroups() ? FGroups[size_t(Index)] : nullptr;
}

void TSectionGroups::ClearGroups()
{
    FGroups.clear();
    FOwned.clear();
}

// Ignores case. The -1 for an unknown name is a valid argument to GetGroup, which turns it into
// null, so the two calls can be nested.
int32_t TSectionGroups::FindGroup(const QString &Name) const
{
    for (size_t i = 0; i < FGroups.size(); ++i)
        if (FGroups[i]->Name.compare(Name, Qt::CaseInsensitive) == 0)
            return int32_t(i);
    return -1;
}

// The default is kept as two names and looked up on demand, so it may be set before or after the
// groups are added. A name that no longer matches gives null.
TDevicePresets *TSectionGroups::GetDefaultDevice() const
{
    const TGroupDevices *G = GetGroup(FindGroup(FDefaultGroup));
    return G ? G->GetDevice(G->FindDevice(FDefaultDevice)) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// TDatabasePresets

TDatabasePresets::TDatabasePresets()
    : LastDevice(std::make_unique<TDevicePresets>(nullptr)),
      GroupRecent(std::make_unique<TGroupDevices>(nullptr)),
      GroupUser(std::make_unique<TGroupDevices>(nullptr)),
      GroupForFind(std::make_unique<TGroupDevices>(nullptr))
{
}

// Done explicitly so that the borrowed pointers are dropped while the sections still exist,
// whatever the order in which the members are destroyed.
TDatabasePresets::~TDatabasePresets()
{
    ClearSections();
}

TSectionGroups *TDatabasePresets::GetSection(int32_t Index) const
{
    return Index >= 0 && Index < CountSections() ? FSections[size_t(Index)].get() : nullptr;
}

int32_t TDatabasePresets::CountGroups(int32_t Section) const
{
    const TSectionGroups *S = GetSection(Section);
    return S ? S->CountGroups() : 0;
}

bool TDatabasePresets::ClearSections()
{
    // The recent and search groups borrow devices of the sections and must not outlive them.
    GroupRecent->ClearDevices();
    GroupForFind->ClearDevices();
    // Has to run before the sections are freed, as it follows Parent into a group that one of them
    // may own. LastDevice itself stays usable without a parent because its presets are copies.
    for (const auto &S : FSections)
        if (LastDevice->Parent && LastDevice->Parent->Parent == S.get())
            LastDevice->Parent = nullptr;
    // Noted before clearing, so the result tells whether there was anything to clear.
    const bool Had = !FSections.empty();
    FSections.clear();
    return Had;
}

// Index 0 means the search results in any section, even an invalid one. The section's own groups
// start at 1, so Index 3 is the group the section itself counts as 2.
TGroupDevices *TDatabasePresets::GetGroup(int32_t Section, int32_t Index) const
{
    if (Index == 0)
        return GroupForFind.get();
    const TSectionGroups *S = GetSection(Section);
    return S ? S->GetGroup(Index - 1) : nullptr;
}

// Returns the section's own index, counted from 0 and without the shift used by GetGroup.
int32_t TDatabasePresets::FindGroup(int32_t Section, const QString &Name) const
{
    const TSectionGroups *S = GetSection(Section);
    return S ? S->FindGroup(Name) : -1;
}

// With ShowAdditionals the recent and search groups come first, so the section's first group
// stands at row 2 instead of row 0. The result tells whether the list has any rows.
bool TDatabasePresets::GetGroups(TStrings &Strings, int32_t Index, bool ShowAdditionals) const
{
    Strings.Clear();
    if (ShowAdditionals) {
        Strings.Add(GroupRecent->Name);
        Strings.Add(GroupForFind->Name);
    }
    if (const TSectionGroups *S = GetSection(Index))
        for (int32_t i = 0; i < S->CountGroups(); ++i)
            Strings.Add(S->GetGroup(i)->Name);
    return Strings.Count() > 0;
}

// IndexGroup counts as in GetGroup, so 0 lists the devices of the last search. An unknown group
// gives an empty list and false.
bool TDatabasePresets::GetDevices(TStrings &Strings, int32_t Section, int32_t IndexGroup) const
{
    Strings.Clear();
    if (const TGroupDevices *G = GetGroup(Section, IndexGroup))
        for (int32_t i = 0; i < G->CountDevices(); ++i)
            Strings.Add(G->GetDevice(i)->FullName);
    return Strings.Count() > 0;
}

// Fills the search group with borrowed devices whose full or short name contains Str, ignoring
// case. A Category of -1 searches all sections. An empty Str is contained in every name and so
// lists all devices searched.
void TDatabasePresets::FindDevices(const QString &Str, int32_t Category)
{
    GroupForFind->ClearDevices();
    const QString Text = Str.toLower();
    for (int32_t s = 0; s < CountSections(); ++s) {
        if (Category != -1 && s != Category)
            continue;
        const TSectionGroups *S = GetSection(s);
        for (int32_t g = 0; g < S->CountGroups(); ++g) {
            const TGroupDevices *G = S->GetGroup(g);
            for (int32_t d = 0; d < G->CountDevices(); ++d) {
                TDevicePresets *D = G->GetDevice(d);
                if (D->FullName.toLower().contains(Text) || D->ShortName.toLower().contains(Text))
                    GroupForFind->AddDevice(D);
            }
        }
    }
}

// Keeps two things: LastDevice becomes an independent copy, while the recent group borrows Device
// itself. Device must therefore stay alive until the recent group is cleared or drops it.
void TDatabasePresets::SetLastDevice(TDevicePresets *Device)
{
    if (!Device)
        return;
    LastDevice->CopyFrom(Device);
    const int32_t i = GroupRecent->FindDevice(static_cast<const TDevicePresets *>(Device));
    // A device already listed moves to the front instead of being entered twice, so the list runs
    // from newest to oldest and the one cut off below is the oldest.
    if (i >= 0)
        GroupRecent->MoveDevice(i, 0);
    else
        GroupRecent->InsertDevice(0, Device);
    if (GroupRecent->CountDevices() > MaxRecent)
        GroupRecent->DelDevice(GroupRecent->CountDevices() - 1);
}

// Path must end with a slash, because file names are appended directly. The icon managers need to
// live only as long as this call, since GetImage copies pixels into the icons of the groups and
// devices.
void TDatabasePresets::LoadCatalogue(const QString &Path)
{
    try {
        TPreviewIconsManager GroupIcons(16, 128, Path, QStringLiteral("GroupIcons"));
        TPreviewIconsManager DeviceIcons(90, 1350, Path, QStringLiteral("DeviceIcons"));
        GroupIcons.Start(true);
        DeviceIcons.Start(true);
        TProjectFile F;
        F.SetFileName(Path + QStringLiteral("Presets.dat"));
        F.OpenFile(true);
        TElementDocXML *Root = F.GetRoot();
        if (!Root)
            return;
        // The number of children is only an upper bound for the group numbers, since the root also
        // holds elements that are not groups. Numbers without a group come back with Section -1
        // and are skipped below.
        const int32_t N = int32_t(Root->Elements().size());
        for (int32_t n = 0; n < N; ++n) {
            auto G = std::make_unique<TGroupDevices>(nullptr);
            G->LoadFromXML(&F, Root, n, &GroupIcons, &DeviceIcons);
            // Groups the file lacks, and groups of no section we have, are dropped.
            if (G->Section < 0 || G->Section >= SectionCount)
                continue;
            // The sections are created together when the first usable group appears, which makes
            // its section number a valid index. A catalogue without usable groups leaves the
            // database with no sections.
            while (CountSections() < SectionCount)
                FSections.push_back(std::make_unique<TSectionGroups>(this));
            FSections[size_t(G->Section)]->AddGroup(std::move(G));
        }
        // Must come before DefaultPreset is read, because GetDefaultDevice looks up the two names
        // set here. The keys carry the section number, as in SDG0 and SDD0.
        for (int32_t i = 0; i < CountSections(); ++i) {
            FSections[size_t(i)]->SetDefaultGroup(
                F.ReadString(Root, QStringLiteral("SDG") + QString::number(i), QString()));
            FSections[size_t(i)]->SetDefaultDevice(
                F.ReadString(Root, QStringLiteral("SDD") + QString::number(i), QString()));
        }
        if (TElementDocXML *D = F.GetElementXML(QStringLiteral("DefaultPreset"), Root)) {
            FDefaultSection = ReadInt32(&F, D, QStringLiteral("Section"), -1);
            // Without a default section LastDevice stays as it is. If a section is named but its
            // default device is not found, CopyFrom gets null and empties the presets of
            // LastDevice.
            if (FDefaultSection != -1) {
                const TSectionGroups *S = GetSection(FDefaultSection);
                LastDevice->CopyFrom(S ? S->GetDefaultDevice() : nullptr);
            }
        }
        F.CloseFile();
    } catch (...) {
        LogSwallowedException("TDatabasePresets.LoadFromPath");
    }
}

// Requires the catalogue to be loaded, since the last and recent devices are looked up by name in
// its sections, and P must end with a slash. The three files have handlers of their own, so a
// damaged one does not keep the others from loading.
void TDatabasePresets::LoadRecentAndUserGroups(const QString &P)
{
    GroupRecent->ClearDevices();
    GroupForFind->ClearDevices();
    if (FileExists(P + QStringLiteral("User.dat"))) {
        try {
            // A reload reads the user's devices afresh instead of adding them again.
            GroupUser->ClearDevices();
            TProjectFile F;
            F.SetFileName(P + QStringLiteral("User.dat"));
            F.OpenFile(true);
            if (TElementDocXML *Root = F.GetRoot())
                GroupUser->LoadFromXML(&F, Root, 777, nullptr, nullptr);
            F.CloseFile();
        } catch (...) {
            LogSwallowedException("TDatabasePresets.LoadRecentAndUserGroups");
        }
    }
    if (FileExists(P + QStringLiteral("Last.dat"))) {
        try {
            TProjectFile F;
            F.SetFileName(P + QStringLiteral("Last.dat"));
            F.OpenFile(true);
            if (TElementDocXML *Root = F.GetRoot()) {
                const QString GroupName = F.ReadString(Root, QStringLiteral("Group"), QString());
                const int32_t Section = ReadInt32(&F, Root, QStringLiteral("Section"), -1);
                if (!GroupName.isEmpty() && Section != -1) {
                    const TSectionGroups *S = GetSection(Section);
                    if (TGroupDevices *G = S ? S->GetGroup(S->FindGroup(GroupName)) : nullptr) {
                        // The parent is set before loading because LoadFromXML builds the icon's
                        // file name from the group name. If the group is not in the catalogue,
                        // LastDevice keeps what the catalogue gave it.
                        LastDevice->Parent = G;
                        LastDevice->LoadFromXML(&F, Root, 0, 0, nullptr);
                        // The stored path replaces whatever LoadFromXML found, and the picture is
                        // read again only if that file exists.
                        LastDevice->IconFile = F.ReadString(Root, QStringLiteral("IconFile"), QString());
                        if (FileExists(LastDevice->IconFile))
                            LastDevice->LoadIcon();
                    }
                }
            }
            F.CloseFile();
        } catch (...) {
            LogSwallowedException("TDatabasePresets.LoadRecentAndUserGroups");
        }
    }
    if (FileExists(P + QStringLiteral("Recent.lst"))) {
        try {
            TStringList Lines;
            Lines.LoadFromFile(P + QStringLiteral("Recent.lst"));
            // A group of three cut by the end of the file is ignored.
            for (int32_t i = 0; i + 2 < Lines.Count(); i += 3) {
                // An entry is made of section number, group name and device name. With seven lines
                // the loop handles those at 0 and 3 and stops, as 6 + 2 is not below 7. Entries
                // that no longer match the catalogue are skipped, and the rest keep their order.
                bool Ok = false;
                const int32_t Section = Lines[i].trimmed().toInt(&Ok);
                if (!Ok || Section == -1)
                    continue;
                const TSectionGroups *S = GetSection(Section);
                const TGroupDevices *G = S ? S->GetGroup(S->FindGroup(Lines[i + 1])) : nullptr;
                if (!G)
                    continue;
                if (TDevicePresets *D = G->GetDevice(G->FindDevice(Lines[i + 2])))
                    GroupRecent->AddDevice(D);
            }
        } catch (...) {
            LogSwallowedException("TDatabasePresets.LoadRecentAndUserGroups");
        }
    }
}

// The order matters: old sections go first, then the catalogue is read, then the user's files that
// refer to it. An empty path or a missing file or folder skips its step, so the database may end
// up empty without an error.
void TDatabasePresets::LoadFromPath(const QString &Path, const QString &AppDataPath)
{
    const QString P = WithSlash(Path);
    ClearSections();
    if (!P.isEmpty() && FileExists(P + QStringLiteral("Presets.dat")))
        LoadCatalogue(P);
    const QString U = WithSlash(AppDataPath);
    if (!U.isEmpty() && QFileInfo(U).isDir())
        LoadRecentAndUserGroups(U);
    try {
        // Set after loading, because reading the user group from XML overwrites its Name and
        // IconFile. LoadIcon clears a path again if the picture is absent.
        GroupRecent->Name = CAPTION_RECENT;
        GroupUser->Name = CAPTION_USER_GROUP;
        GroupForFind->Name = CAPTION_FIND_RESULT;
        GroupRecent->IconFile = P + QStringLiteral("icon_recent.png");
        GroupUser->IconFile = P + QStringLiteral("icon_user.png");
        GroupForFind->IconFile = P + QStringLiteral("icon_find.png");
        GroupUser->LoadIcon();
        GroupRecent->LoadIcon();
        GroupForFind->LoadIcon();
    } catch (...) {
        LogSwallowedException("TDatabasePresets.LoadFromPath");
    }
}

// Adapts the preset to the given size and rate, but only those settings whose mode asks for it;
// fixed values stay. The size is written as "1280x720", the form ParseSizeText takes apart
// elsewhere.
void TPreset::SetFrameSize(TSize Size, float FrameRate)
{
    if (FrameSizeMode == fsmOriginalSize)
        OO.FrameSize = QStringLiteral("%1x%2").arg(Size.cx).arg(Size.cy);
    if (FrameRateMode == frmOriginalRate)
        OO.FrameRate = Qorv::OriginalFrameRateText(FrameRate);
    if (VideoBitrateMode == vbmAuto) {
        const int32_t codec = IndexOfVideoCodecId(OO.VideoCodec);
        // A codec missing from the table counts with the neutral factor 1.0, so a bit rate is
        // still computed.
        const double factor = codec >= 0 ? VideoCodecFactor(codec) : 1.0;
        OO.VideoBitrate = Qorv::AutoVideoBitrate(Size.cx, Size.cy, FrameRate, factor);
    }
    // Set even if no mode applied, so it records that this call was made and not that a value
    // changed.
    IsSetAutoSettings = true;
}

namespace
{
// Reduces the presets to pairs of size text and codec name in preset order, so the calculations in
// Qorv need not know the device classes. The strings are copied, and the result stays valid if the
// device changes.
std::vector<Qorv::TPresetSizeCodec> SizesAndCodecs(const TDevicePresets &Device)
{
    std::vector<Qorv::TPresetSizeCodec> all;
    all.reserve(size_t(Device.CountPresets()));
    for (int32_t i = 0; i < Device.CountPresets(); ++i)
        all.push_back({Device.GetPreset(i)->OO.FrameSize, Device.GetPreset(i)->OO.VideoCodec});
    return all;
}
} // namespace

// Computed afresh for one codec name on each call, unlike FMaxFrameSize, which covers all presets
// and is kept as text.
TPoint TDevicePresets::GetMaxFrameSize(const QString &CodecName) const
{
    return Qorv::GetMaxFrameSize(SizesAndCodecs(*this), CodecName);
}

bool TDevicePresets::CodecExist(const QString &CodecName) const
{
    return Qorv::CodecExist(SizesAndCodecs(*this), CodecName);
}

} // namespace wz
