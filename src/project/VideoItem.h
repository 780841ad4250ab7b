#pragma once
// A storyboard item: one clip of the storyboard and every per-clip setting, with its own layer
// document kept as text and a template folder of its own. The kinds (video file, photo, slide,
// title card) derive from it; TypeItem holds the kind number.
#include "platform/gr32/GR32.h"
#include "platform/rtl/Types.h"
#include "src/project/BlurredBackground.h"
#include "src/project/layers/ItemMotion.h"
#include "src/project/layers/LayerFilters.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

class TBitmap32;
class TCensors;
class TContainerXML;
class TElementDocXML;
class TProjectFile;
class TProjectStream;
class TSnapshotPictures;
class TVyqProjectView;
class TVyqView;

enum TMode : uint8_t { tmMixing, tmReplace };

// No item lasts longer than a day: a stored length beyond it is damage, and reading it would make a
// film that takes weeks to export.
constexpr int64_t MaxItemDurationMs = 24LL * 60 * 60 * 1000;
// The speeds a clip can be given.
constexpr float MinClipSpeed = 0.25f;
constexpr float MaxClipSpeed = 10.0f;

struct TTransition {
    int32_t Index = 0;
    int32_t Duration = 2000; // ms
};

struct TUpdateVideo {
    int32_t Brightness = 0;
    int32_t Contrast = 0;
    int32_t Saturation = 0;
    int32_t Hue = 0;
    bool AutoLevels = false;
    bool AutoContrastAndSatur = false;
    int32_t VideoStabFilter = 0;
    float SpeedVideo = 1.0f;
    int32_t SpeedItemIndex = 3;
    TSharpnessFilter SharpnessFilter;
    TNoiseReductionFilter NoiseReductionFilter;
};

struct TPositionInfo {
    // 0 fill the frame, 1 fit inside it, 2 the rectangle below.
    int32_t Tp = 1;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};

struct TCropInfo {
    bool FApply = false;
    TPoint SrcSize{0, 0};
    int32_t AngleRotate = 0;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t W = -1;
    int32_t H = -1;
    int32_t ProportionsIndex = 0;
};

struct TPanZoomInfo {
    bool Apply = false;
    // Relative to the program folder.
    QString PresetName;
    int32_t PresetIndex = 0;
    TMotionType TpMotion = mtLinear;
    // Fractions 0..1 of the picture.
    TFloatRect RectBgn{};
    TFloatRect RectEnd{};
    int64_t TimeBgn = -1;
    int64_t Duration = -1;
    TFilterMode FilterMode = fmThreeLine;
    TFloatRect PaintRect{}; // never stored
};

struct TAudioFile {
    QString FileName;
    QString EndFile;
    int64_t TimeStart = 0; // ms
    int64_t TimeLength = 0;
    QString Title; // never stored
    // The file was not found when the item was read; the entry is kept so later saves carry it.
    bool Missing = false;
};

class TAudioList
{
public:
    // Empties EndFile of every entry; the list's own stays.
    void ResetEndFileName();

    std::vector<TAudioFile> AudioFiles;
    QString EndFile;
    TMode Mode = tmMixing;
};

// Folders searched in order for files missing at their stored place.
using TStringArray = QStringList;
using PStringArray = const TStringArray *;

constexpr int64_t FirstFramePosition = std::numeric_limits<int64_t>::min();

class TVideoItem
{
public:
    TVideoItem();
    // Removes the item's template folder with everything in it.
    virtual ~TVideoItem();
    TVideoItem(const TVideoItem &) = delete;
    TVideoItem &operator=(const TVideoItem &) = delete;

    int32_t ID() const { return FID; }
    void SetID(int32_t Value) { FID = Value; }
    const TBitmap32 *PreviewMini() const { return FPreviewMini.get(); }
    // The mini preview to change in place; an undo snapshot still holding it keeps its own copy.
    TBitmap32 *EditPreviewMini();
    std::shared_ptr<const TBitmap32> SharedPreviewMini() const { return FPreviewMini; }
    const QString &VyqTempDir() const { return FVyqTempDir; }
    int64_t CutDuration() const { return GetCutDuration(); }
    TColor BackgroundColor() const { return FBackgroundColor; }
    void SetBackgroundColor(TColor Value) { FBackgroundColor = Value; }
    bool UseBackgroundColor() const { return FUseBackgroundColor; }
    void SetUseBackgroundColor(bool Value) { FUseBackgroundColor = Value; }
    TCensors *Censors() const { return FCensors; }

    // Project file and stream layouts of the "Item" element.
    virtual void SaveToFile(TElementDocXML *Element, TProjectFile *ProjectFile);
    virtual void LoadFromFile(TElementDocXML *Element, TProjectFile *ProjectFile, PStringArray Paths);
    virtual void LoadFromFile(TElementDocXML *Element, TProjectFile *ProjectFile, const QString &NewFileName);
    virtual void SaveToStream(TElementDocXML *Element, TProjectStream *ProjectStream);
    virtual void LoadFromStream(TElementDocXML *Element, TProjectStream *ProjectStream);
    // The clip's source picture into BitMap.
    virtual void GetPreview(TBitmap32 *BitMap, const QString &VideoFilters);
    // A new picture of Size showing the clip as it will look; null when it cannot be made.
    virtual std::unique_ptr<TBitmap32> GetPreview(TPoint Size, int64_t Position, bool ADisableImageEffects);
    virtual std::unique_ptr<TBitmap32> GetPreviewToVyq(TPoint Size, TVyqProjectView *Vyq);
    virtual int64_t GetCutDuration() const;

    void CreateCensors();

    // Rotation and flips live as system effects in EffectsData.
    int32_t GetAngleRotate() const;
    int32_t GetAngleRotate(bool &HFlip, bool &VFlip) const;
    void GetFlips(bool &HFlip, bool &VFlip) const;
    void SetAngleRotate(int32_t Value);

    // APTS: ms on the source's own time line.
    bool GetCurrentRectPanAndZoom(int64_t APTS, TFloatRect &CurRect) const;
    // Fills PanZoomInfo from a preset file for a picture of ImgSize pixels. A preset that cannot be
    // read leaves Apply false.
    void LoadMotionPreset(TPanZoomInfo &APanZoomInfo, const QString &AFileName, TPoint ImgSize,
                          bool NotChangeProportions) const;

    // Layer document and template folder. A new template folder replaces (and removes) the
    // item's earlier one.
    void InitTemplateFolder();
    static void RemoveTemplateFolder(const QString &Folder);
    // The folder that holds the template folders ("Temp/" of the per-user data folder).
    static QString TemplateFoldersBase();
    // Removes the template folders in Base (TemplateFoldersBase() when empty) that a process which no
    // longer runs made: left by a copy that crashed or was killed. Run once at start-up.
    static void RemoveStaleTemplateFolders(const QString &Base = QString());
    QString LoadLayersFromTemplateFile(QString &ErrorKey, const QString &FileName);
    bool SaveLayersToTemplateFile(const QString &FileName);

    // The kind-independent start of a cut on the source time line (CutBegin for video files).
    virtual int64_t SourceCutBegin() const { return 0; }

    // A copy that makes this item's pictures (GetPreview) on another thread while the item itself
    // goes on being used: the fields pictures read, without a template folder, censors or audio
    // of its own. Null for the kinds that are not copied.
    virtual std::unique_ptr<TVideoItem> NewPictureCopy() const;
    // Takes what making pictures changed on Copy, a picture copy of this item.
    virtual void TakePictureChanges(const TVideoItem &Copy);

    int32_t TypeItem = 0;
    int64_t Duration = 7000; // ms
    TTransition Transition;
    std::unique_ptr<TAudioList> AudioList;
    TUpdateVideo UpdateVideo;
    int32_t Tag = -1;
    QString Data;
    TVyqProjectView *PaintVYQ = nullptr;
    TPoint Size{0, 0};
    TPoint OrigSize{0, 0};
    TPositionInfo PositionInfo;
    TCropInfo CropInfo;
    TPanZoomInfo PanZoomInfo;
    TBlurInfo BlurInfo;
    TElementDocXML *NewElement = nullptr;
    QString ProjectVYQ;
    QString EffectsData;
    QString EffectsQtData;
    QString LayersData;
    int32_t Volume = 128;
    double GainVolume = 1.0;
    bool Mute = false;
    uint16_t NumberToReplace = 0;
    bool AutoCrop = false;
    bool AudioUnplugged = false;
    int64_t time_offset_abs = 0;
    int64_t time_offset_us = 0;

protected:
    enum TReader { rdPaths, rdReplace, rdStream };

    struct TPictureCopyTag {
    };
    // The base of a picture copy (NewPictureCopy); it makes no template folder.
    TVideoItem(TPictureCopyTag, const TVideoItem &From);

    // Writes the base keys under a new "Item" child of Element into NewElement. Pictures (stream
    // layout only) keeps the small preview out of the stream.
    void WriteBase(TContainerXML &XML, TElementDocXML *Element, bool StreamLayout,
                   TSnapshotPictures *Pictures = nullptr);
    // Refuses the stored item of Item as damaged (an exception of the run-time layer naming it): it
    // would last longer than MaxItemDurationMs.
    [[noreturn]] static void RaiseTooLong(TContainerXML &XML, TElementDocXML *Item);
    // Refuses the stored item of Item as damaged: a length or cut point it cannot hold.
    [[noreturn]] static void RaiseBadLength(TContainerXML &XML, TElementDocXML *Item);
    // Refuses the stored item of Item as damaged with Message, "%S" in it naming the item.
    [[noreturn]] static void RaiseDamaged(TContainerXML &XML, TElementDocXML *Item, QString Message);
    // Refuses a stored playback speed outside the speeds a clip can be given.
    void CheckStoredSpeed(TContainerXML &XML, TElementDocXML *Item) const;
    // The replacement reader reads the stored names; its kinds put the replacement in their own field.
    void ReadBase(TContainerXML &XML, TElementDocXML *Item, TReader Reader, PStringArray Paths,
                  const TSnapshotPictures *Pictures = nullptr);
    // Source copied into the template folder as the bare file name NameImage. A source outside the
    // project's own folders is refused unless it is Allowed (the file the user added).
    bool CopyIntoTemplateFolder(const QString &Source, QString &NameImage, const QString &Allowed) const;
    // Prints the first page of the layer document onto Working (Pixels96: the document is set to
    // pixels at 96 dots per inch first) and returns a picture of Size with Working fitted into it,
    // centred. Null when the layer text does not load. A live PaintVYQ view given as Live replaces
    // the layer step with its buffer.
    std::unique_ptr<TBitmap32> ComposePreview(TBitmap32 &Working, TPoint Size, bool FillBlack, bool Pixels96,
                                              TVyqProjectView *Live) const;
    // FileName, or the first folder of Paths holding its bare name, or FileName when none does.
    static QString SearchInPaths(const QString &FileName, PStringArray Paths);
    // LayersData packed into ProjectVYQ as PackLayersText does. A document without picture files
    // packs to the same bytes every time: those are remembered and written (or kept) directly.
    void PackLayers(const QString &WorkFolder, bool RepointAll);

    int32_t FID = -1;
    std::shared_ptr<TBitmap32> FPreviewMini;
    TColor FBackgroundColor = 0;
    bool FUseBackgroundColor = false;
    TCensors *FCensors = nullptr;
    QString FVyqTempDir;
    // A picture copy reads its item's folder but never removes it: the folder stays the item's.
    bool FOwnsVyqTempDir = true;

private:
    // LayersData from the program's blank template FileName (see InitTemplateFolder).
    void TakeBlankTemplate(const QString &FileName);

    void WriteCensors(TContainerXML &XML, TElementDocXML *Item, bool StreamLayout) const;
    // Reads the censor areas. With Whole, data that cannot be read whole (areas or key points the
    // counts name but the file lacks, counts that are no numbers) refuses the item as damaged: read
    // in part, the film would show what the areas hide.
    void ReadCensors(TContainerXML &XML, TElementDocXML *Item, bool Whole);
};

// Document text into a view: empty text gives the blank 720 x 408 page; text before the XML header
// is skipped. False when the text does not load (the first page is then stripped of layers).
bool LoadVyqTemplateFromString(TVyqProjectView *VyqView, const QString &TemplateValue);
bool LoadVyqTemplateFromString(TVyqView *Document, const QString &TemplateValue);
bool SaveVyqTemplateToString(TVyqProjectView *VyqView, QString &TemplateValue);
bool SaveVyqTemplateToString(TVyqView *Document, QString &TemplateValue);

// The layer text as stored in "VideoItemStream": UTF-8 behind its byte-order mark. Text without the
// mark is read in the Windows code page of older projects.
QByteArray EncodeLayersText(const QString &Text);
QString DecodeLayersText(const QByteArray &Bytes);
