#pragma once
// The project document: the storyboard items in storyboard order (owned here; each slide of the
// timeline only points at its item), the ratio, the music mix, the layer texts and the naming of
// the project file. The rest of a project lives in the timeline model it is given.
#include "platform/rtl/Types.h"
#include "src/project/ProjectBackups.h"
#include "src/project/VideoItemServices.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TBitmap32;
class TElementDocXML;
class TFrame;
class TMemoryStream;
class TProjectFile;
class TProjectHost;
class TProjectStream;
class TRecentFile;
class TRecentMenu;
class TSlidePictureWorker;
class TSnapshotPictures;
class TStream;
class TTimeLineModel;
class TVideoItem;
class TVideoItemFile;
class TVyqProjectView;
struct TSlidePictureJob;
struct TSlidePictureResult;

// Raised after an item's picture was made again. Given a Preview for the slide at IndexUpdate
// showing the item, the handler only reads it; the slide then keeps Preview brought down to its
// thumbnail.
using TOnAfterUpdateItem =
    std::function<void(int32_t IndexUpdate, TVideoItemFile *Video, TBitmap32 *Preview)>;
using TOnUpdateRatio = std::function<void(void *Sender)>;

// Whether a timeline row moves in time with the storyboard.
struct TRowLinks {
    bool Layers = true;
    bool VideoLayers = true;
    bool Musics = false;
    bool Records = false;
};

class TProjectVideoEditor : public TProjectBackupHost
{
public:
    // Host: the window side; null for none. It must outlive the document.
    explicit TProjectVideoEditor(TProjectHost *Host = nullptr);
    ~TProjectVideoEditor() override;
    TProjectVideoEditor(const TProjectVideoEditor &) = delete;
    TProjectVideoEditor &operator=(const TProjectVideoEditor &) = delete;

    // Frees every item and empties the timeline.
    void Clear();
    void NewProject();
    int32_t GetCount() const { return int32_t(List.size()); }
    int32_t Count() const { return GetCount(); }
    TVideoItem *Item(int32_t Index) const { return List.at(size_t(Index)).get(); }

    void SetRatio(int32_t X, int32_t Y);
    void SetRatio(TPoint Value) { SetRatio(Value.X, Value.Y); }
    TPoint Ratio() const { return FRatio; }
    bool AutoRatio() const { return FAutoRatio; }
    void SetAutoRatio(bool Value) { FAutoRatio = Value; }
    bool MixMusic() const { return FMixMusic; }
    void SetMixMusic(bool Value) { FMixMusic = Value; }
    int32_t MixVol() const { return FMixVol; }
    void SetMixVol(int32_t Value) { FMixVol = Value; }
    int64_t ProjectDuration() const { return FProjectDuration; }
    const QString &LayersData() const { return FLayersData; }
    void SetLayersData(const QString &Value) { FLayersData = Value; }
    int32_t PrjMajor() const { return FPrjMajor; }
    int32_t PrjMinor() const { return FPrjMinor; }
    bool PrjLoadFlag() const { return FPrjLoadFlag; }
    const QString &FileNameBkp() const { return FBackups.FFileNameBkp; }
    QStringList &ProjectFiles() { return FProjectFiles; }
    bool ProjectFilesExists() const { return FProjectFilesExists; }
    bool VideoPostCard() const { return FVideoPostCard; }
    void SetVideoPostCard(bool Value) { FVideoPostCard = Value; }
    TProjectBackups &Backups() { return FBackups; }

    // Items: the document takes ownership. A negative Index appends; any other places the slide
    // there without moving what follows, the item list kept in slide order. Returns the slide's
    // index, -1 for no item.
    int32_t AddItem(TVideoItem *VideoItem, bool GenerateID, int32_t Index = -1, bool AddVolumePoints = false,
                    TBitmap32 *PreviewItem = nullptr);
    // Adds the item's slide and appends the item to List. With Drop the slide goes to Index (past
    // the end appends) and the items and linked rows after it move later; List then follows slide
    // order only after UpdateFromTimeLine. The new slide is the only one selected. PreviewItem
    // stays the caller's but may be resized. Returns the slide's index, -1 when none was placed.
    int32_t AddItem(TVideoItem *VideoItem, bool Drop, bool GenerateID, int32_t Index, bool AddVolumePoints,
                    TBitmap32 *PreviewItem);
    // Places the item's slide at Index without touching List or the selection (UpdateFromTimeLine
    // or MoveItem lists it). MoveLayers: what follows moves later as with a drop.
    void InsertItem(int32_t Index, TVideoItem *VideoItem, bool GenerateID, bool AddVolumePoints,
                    bool MoveLayers, TBitmap32 *PreviewItem);
    // ToItem (created of FromItem's kind when null) takes FromItem's settings, files and layers;
    // not its ID, previews, time offsets or probe-only values.
    static void CopyItem(const TVideoItem *FromItem, TVideoItem *&ToItem);
    // An equal item with a new ID right after Index.
    void DoubleItem(int32_t Index, bool MoveLayers);
    // Deletes the selected slides and their items, then selects a neighbour.
    void Delete();
    void Delete(int32_t Index);
    // List in slide order.
    void MoveItem();
    void UpdateFromTimeLine();
    // Refreshes the selected slide from its item: picture (a still item with PaintVYQ shows the
    // layer view), OnAfterUpdateItem, icons (effect icons only with ManagerEffectItem).
    void UpdateItem(TVyqProjectView *PaintVYQ, const TItemEffectIconsReader &ManagerEffectItem);
    // Text layers with text in the layer document of slide Index's item; 0 for a negative index.
    int32_t GetCountTextLayers(int32_t Index) const;
    // The first slide showing a video clip; -1 for none.
    int32_t GetFirstVideoIndex() const;
    // Lengths at each item's speed, less the transitions; a transition overlaps at most half of
    // the shorter of its two neighbours, as the render engine plays it.
    int64_t GetProjectDuration();

    // Writing. The file is replaced only once it was written whole.
    void SaveProject(const QString &FileName, bool fBackup, bool ASaveProjectFiles);
    void SaveProject(TMemoryStream *AStream, bool ASaveProjectFiles);
    // Pictures, when given, keeps the slide and clip pictures instead of the stream (undo
    // snapshots, read back with the same Pictures).
    bool SaveProjectToStream(TMemoryStream *Stream, TSnapshotPictures *Pictures = nullptr);

    // Reading; false when the project was refused or the load cancelled. Exceptions of the
    // container reach the caller after the document was brought to a consistent state.
    // ManagerEffects reads the items' effect stacks for their slide icons; empty takes one from the
    // item services for the load (none when not installed).
    bool LoadProject(const QString &FileName, TItemEffectIconsReader ManagerEffects = {});
    // Whether the last LoadProject ended because the user cancelled it (at a missing file).
    bool LoadCancelled() const { return FLoadCancelled; }
    // Whether FileName is a regular file that reads as a project (or its backup); a look that
    // leaves the document alone, does not wait on pipes or devices and never raises.
    static bool IsProjectFile(const QString &FileName);
    bool LoadProjectFromStream(TMemoryStream *AStream, TItemEffectIconsReader ManagerEffects = {});
    // A postcard template (a project whose numbered placeholders the wizard fills): placeholders
    // load even without their media; VyqProjectView (may be null) takes the template's layer
    // view. False when refused as newer or stopped.
    bool LoadTemplate(const QString &FileName, TVyqProjectView *VyqProjectView,
                      const QString &AppPostcardPath, TItemEffectIconsReader ManagerEffects = {});
    // Only the template's music into the music row; PrjDuration := the template's length.
    bool LoadTraksTemplate(const QString &FileName, const QString &AppPostcardPath, int64_t &PrjDuration);
    // The loads above leave the pictures of clip and photo slides (and their mini previews) to a
    // worker, which starts as the load returns; false makes them during the load.
    bool SlidePicturesAfterLoad = true;
    // Main thread: hands the slide pictures made so far to their slides and waits for the rest up to
    // TimeoutMs. True when none is left to make. Saving waits here first. A new load or freeing the
    // document stops the worker; a slide that got a picture meanwhile keeps it.
    bool WaitForSlidePictures(int32_t TimeoutMs);
    // While one lives (SlidePicturesAfterLoad on), the pictures of the slides the document adds are
    // left for later as a load leaves them: a worker starts on them when it goes. A paste of many
    // clips holds one too. Earlier pictures still to come keep coming.
    class TLaterPictures
    {
    public:
        explicit TLaterPictures(TProjectVideoEditor &Doc);
        ~TLaterPictures();
        TLaterPictures(const TLaterPictures &) = delete;
        TLaterPictures &operator=(const TLaterPictures &) = delete;

    private:
        TProjectVideoEditor &FDoc;
        std::vector<TSlidePictureJob> FJobs;
        // Another one was already gathering (a nested hold): it starts the worker.
        bool FNested = false;
    };

    // Layer and track rows from an element of an open container ("Layers", "Musics",
    // "MusicsData", "Records", "RecordsData"). Paths: folders searched for missing track files.
    void PasteLayersData(TProjectFile &ProjectFile, TElementDocXML *Element, const QStringList *Paths);
    // Element may be null (both layer rows are emptied); AVyqParamsLayers gets the layer parameters.
    void PastePartParamsLayersData(TProjectFile &ProjectFile, TElementDocXML *Element,
                                   QString &AVyqParamsLayers);
    void PasteTracksData(TProjectFile &ProjectFile, TElementDocXML *Element, const QStringList *Paths,
                         bool AClear);

    // Backups.
    bool Modified() const override { return FModified; }
    // The window marks its edits; loads and saves set and clear the flag themselves.
    void SetModified(bool Value) { FModified = Value; }
    QString PrjFileName() const override { return FPrjFileName; }
    void WriteProjectBackup(TProjectFile &File) override;
    void SetPrjFileName(const QString &Value);
    void SaveProjectBkp() { FBackups.SaveProjectBkp(); }
    // The project file was written by someone else (another copy of the program, say) since this
    // document last read or wrote it: saving over it would lose their work.
    bool ProjectFileChangedOnDisk() const;

    // Recent lists. ProgramTemp: the folder of their files (ending in a separator); setting it
    // hands the two menus below to RecentFile and loads the lists.
    const QString &ProgramTemp() const { return FProgramTemp; }
    void SetProgramTemp(const QString &Value);
    // Also installed on RecentFile at once.
    void SetOnAfterUpdateMenu(std::function<void(TRecentFile *Sender)> Value);
    const std::function<void(TRecentFile *Sender)> &OnAfterUpdateMenu() const
    {
        return FAfterUpdateMenuEvent;
    }
    void UpdateRecentRecord(const QString &FileName);
    // The path at Index when its file exists, else empty (the gone entry is dropped).
    QString GetRecentProject(int32_t Index);
    QString GetRecentRecord(int32_t Index);
    bool FoundRecentProjects() const;
    int32_t RecentProjectsCount() const;
    // The recent project at Index drawn AWidth wide from its file, without loading it (APreview is
    // made when null); false when there is none. Safe off the main thread: it touches no item of
    // this document, only OnAfterUpdateItem.
    bool GetPrjPreview(int32_t Index, int32_t AWidth, std::unique_ptr<TBitmap32> &APreview);
    std::unique_ptr<TRecentFile> RecentFile;
    TRecentMenu *MenuItemRecentProjects = nullptr;
    TRecentMenu *MenuItemRecentRecords = nullptr;

    TTimeLineModel *StoryBoard = nullptr;
    TRowLinks Links;
    // The storyboard's picture size, width by height.
    TPoint StoryBoardRatio{4, 3};
    std::vector<std::unique_ptr<TVideoItem>> List;
    std::unique_ptr<class TAudioList> AudioList;
    int32_t TextStyleCurIndex = 0;
    int32_t StickerCurIndex = 0;
    QString Name;
    bool FModified = false;
    QString VyqParamsLayers;
    // How layer censor areas are written and read (the effects library's binding, set by the
    // owner); without it they are left out of saves, snapshots and pastes.
    const class TLayerCensorsIO *LayerCensors = nullptr;
    int32_t VideoWidth = 0;
    int32_t VideoHeigth = 0;
    TOnAfterUpdateItem OnAfterUpdateItem;
    TOnUpdateRatio OnUpdateRatio;
    // The bound of the slide thumbnails the timeline draws (the window sets its own); 0 keeps
    // slide pictures at the storyboard size, a full frame each.
    TPoint SlideThumbnailSize{160, 160};

private:
    bool FLoadCancelled = false;
    struct TLoadState;

    TProjectHost &Host() const;
    void UpdateCaption();
    void ClearTimeline();
    void WriteProject(TProjectFile &File, bool FileLayout, bool ASaveProjectFiles);
    void WriteVyqProjectData(TProjectFile &File, TElementDocXML *Layers);
    void AlignItemsWithSlides();
    static TItemEffectIconsReader LoadEffectsReader(TItemEffectIconsReader Given);
    void BeginLoad();
    void ResetLoadSettings();
    bool Load(TProjectFile &File, TLoadState &State);
    bool LoadFile(const QString &FileName, TLoadState &State);
    void ReadLayers(TProjectFile &File, TElementDocXML *Layers, TLoadState &State);
    // False when the user cancelled the load.
    bool LoadItem(TProjectFile &File, TElementDocXML *Element, TLoadState &State);
    bool FindMissing(QString &FileName, bool NeedProjectFolder, TLoadState &State, bool &Ignored);
    void ApplyFrameSize(int32_t W, int32_t H);
    void OrientStoryBoard();
    void CapTransitions();
    // Moves the items and linked rows from slide Index on by what NewItem adds.
    void ShiftFollowing(int32_t Index, TVideoItem &NewItem);
    std::unique_ptr<TFrame> MakeSlide(TVideoItem &Item, bool GenerateID, bool AddVolumePoints, bool Adding,
                                      TBitmap32 *PreviewItem);
    // Takes the item out of List (or the inserted items awaiting it) and frees it.
    void FreeItem(TVideoItem *Item);
    void Invalidate();
    // UpdateItem; without Picture the slide's picture is left to the pictures made after a load.
    void RefreshSelectedSlide(TVyqProjectView *PaintVYQ, const TItemEffectIconsReader &ManagerEffectItem,
                              bool Picture);
    // Starts a worker on the jobs whose items the document still holds; the workers started before go
    // on.
    void StartSlidePictures(std::vector<TSlidePictureJob> Jobs);
    void TakeSlidePictures(TSlidePictureResult &Result);

    // A do-nothing host stands in when none is given.
    std::unique_ptr<TProjectHost> FOwnHost;
    TProjectHost *FHost;
    TPoint FRatio{0, 0};
    bool FAutoRatio = true;
    int64_t FProjectDuration = 0;
    int32_t FFrameIdCounter = 0;
    QString FLayersData;
    int32_t FPrjMajor = 0;
    int32_t FPrjMinor = 0;
    QStringList FProjectFiles;
    bool FVideoPostCard = false;
    bool FProjectFilesExists = false;
    QString FPrjFileName;
    // The project file as this document last read or wrote it.
    struct TDiskStamp {
        QString Path;
        int64_t Size = -1;
        int64_t Modified = 0;
    } FDiskStamp;
    void RecordDiskStamp();
    bool FPrjLoadFlag = false;
    TProjectBackups FBackups;
    bool FMixMusic = true;
    int32_t FMixVol = 32;
    QString FProgramTemp;
    std::function<void(TRecentFile *Sender)> FAfterUpdateMenuEvent;
    // Items on slides placed by InsertItem that List does not hold yet.
    std::vector<std::unique_ptr<TVideoItem>> FUnlisted;
    // While a load runs with SlidePicturesAfterLoad: the slide pictures it leaves for later.
    std::vector<TSlidePictureJob> *FLaterPictures = nullptr;
    // Oldest first; a new load or Clear stops them all.
    std::vector<std::unique_ptr<TSlidePictureWorker>> FSlidePictures;
};

// The UTF-16 little-endian code units of a text, without mark or terminator, and back (an odd
// last byte is dropped).
QByteArray TextToUtf16Bytes(const QString &Text);
QString Utf16BytesToText(const QByteArray &Bytes);
