#pragma once
// The undo history: snapshots of the project taken before each edit, kept in memory, and the undo
// and redo walks that paste them back. What the history reads of and tells the window goes
// through THistoryHost, so the history works (and is tested) without one.
#include "platform/rtl/Types.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TMemoryStream;
class TProjectStream;
class TProjectVideoEditor;
class TSnapshotPacker;
class TSnapshotPictures;
class TVideoItem;
class THistoryVERecord;
class TEditTransaction;

// Which part of the project a snapshot holds.
enum THistoryVERecordType : uint8_t {
    thssrtNone,         // taken and pasted as thssrtStandard
    thssrtStandard,     // the whole project
    hssrtOnlyTracks,    // the music and voice rows
    hssrtOnlyLayers,    // the two layer rows and the layer parameters text
    hssrtOnlyFrameTrack // the slides' volume envelopes
};

// One runtime command for a filter of a playing graph.
struct TVideoFilterCommand {
    QString Target;
    QString Command;
    QString Argument;
};

class THistoryHost
{
public:
    virtual ~THistoryHost() = default;

    // Capture: the window's share of the view state (page, play position, options panel, scroll
    // bars, mute and row switches, active layer of the layer view, preset editor list).
    virtual void ReadViewState(THistoryVERecord &) {}
    // Restore, after the data: the same share given back (the page switch, the layer view's
    // layer, scroll bars, mute and row switches, options panel and preset editor list).
    virtual void ApplyViewState(const THistoryVERecord &) {}
    // The undo hint pointing at the Undo button; runs on the main thread.
    virtual void OfferHint() {}
    // The Undo and Redo commands' enabled state.
    virtual void UndoRedoEnabled(bool, bool) {}
    // The layer view's document deselects every layer without signalling.
    virtual void DeselectViewLayers() {}
    // The item-preview refresher: drop the item in work and pause, resume, queue positions.
    virtual void PauseItemPreviews() {}
    virtual void ResumeItemPreviews() {}
    virtual void QueueItemPreviews(const std::vector<int32_t> &) {}
    // Before clips are replaced: seek timer off, a running seek aborted, effect previews reset.
    virtual void BeforeFullRestore() {}
    // Players, timeline cursor and position bar to TimeMs.
    virtual void SeekPreview(int64_t, bool) {}
    // The clip the players have open, -1 for none.
    virtual int32_t FilePlayIndex() const { return -1; }
    virtual void StopPlayers() {}
    // The visible layers at the present position, from scratch.
    virtual void RefreshVisibleLayers() {}
    // Held, the preview's visible-layer thread keeps off the layer documents until the matching
    // release (holds nest); TLayerPassHold pairs them.
    virtual void HoldLayerPasses(bool) {}
    // Redraw of the current frame (one compositor tick).
    virtual void RefreshPreviewFrame() {}
    // The selected slide did not survive the restore: the main player context starts anew at 0.
    virtual void SelectedSlideLost() {}
    // An item the preview holds was restored: its effects reloaded, Commands (empty unless it is a
    // video file) sent to its player when that is the FFmpeg one.
    virtual void ItemRestoredInPreview(TVideoItem &, const std::vector<TVideoFilterCommand> &) {}
    // The project's ratio was changed by a restore (ratio menus, layout, the current clip's player).
    virtual void RatioRestored() {}
    // The project's ratio is automatic or unset: take it from the clips.
    virtual void SetAutoRatio() {}
    // The video-layer player forgets its levels before the layer rows are replaced.
    virtual void ResetVideoLayerLevels() {}
    // The layer rows were replaced: load the parameters text into the layer view and refresh
    // the rows' previews; Full also deselects the layers.
    virtual void LayersRestored(const QString &, bool) {}
    // The slide row changed its content: repaint and lay out the timeline.
    virtual void TimelineRestored() {}
    // Closing steps of every restore (player effects, envelopes, timeline layout, tool buttons).
    virtual void AfterRestore(THistoryVERecordType) {}
    // An edit was kept, or an undo or redo step was restored: the preview shows the project as it is.
    virtual void ProjectEdited() {}
    // The layer view's parameters text, when the window has one.
    virtual bool GetVYQParamsLayers(QString &) { return false; }
    // Capture of a whole project, which keeps the slides' pictures: the slide thumbnails still being
    // made reach their slides first.
    virtual void FinishSlideThumbnails() {}
    // A message box (flags as a message box takes them).
    virtual void ShowMessage(const QString &, uint32_t) {}
};

// One snapshot with the view state around it.
class THistoryVERecord
{
public:
    THistoryVERecord();
    ~THistoryVERecord();
    THistoryVERecord(const THistoryVERecord &) = delete;
    THistoryVERecord &operator=(const THistoryVERecord &) = delete;

    // Writes the snapshot of RecordType's part and reads the view state. Nothing without both.
    // A full snapshot keeps the pictures of the slides and clips beside the stream, shared with
    // the slides and clips until they change them. The snapshot is written into Scratch (a stream
    // of its own when null) and kept packed: a big project's text is megabytes, and memory the
    // process has not used before is slow to fill, while a packed copy is a few per cent of it.
    // Written into Scratch, it is packed on a worker thread, and Scratch must not change until
    // ReleaseScratch (or the record's end).
    void FillFromVideoEditor(TProjectVideoEditor *VEContainer, THistoryHost *Form,
                             TMemoryStream *Scratch = nullptr);
    // Waits for the pack of the bytes in Scratch (a few seconds at most; after that they are
    // copied unpacked), so that Scratch may be written again.
    void ReleaseScratch() const;

    // The snapshot, unpacked at the first call and kept in a project stream so that a restore
    // reads it where it lies; null before the first capture. A pack still running is stopped and
    // the bytes are taken from the scratch stream as they are.
    TProjectStream *SnapshotStream() const;
    // The snapshot's bytes (SnapshotStream's); null before the first capture.
    TMemoryStream *XMLData() const;

    THistoryVERecordType RecordType = thssrtStandard;
    // The pictures the full snapshot refers to; the snapshot's stream reads them from here.
    std::unique_ptr<TSnapshotPictures> Pictures;
    TPoint PrjRatio{0, 0};
    bool AutoRatioFlag = false;
    bool EditorModified = false;
    int32_t ActivePageIndex = 0;
    bool MusicMute = false;
    bool RecordsMute = false;
    bool LayersOn = false;
    bool VideoLayersOn = false;
    bool LayersLink = false;
    bool VideoLayersLink = false;
    bool MusicTracksLink = false;
    bool RecordTrackLink = false;
    int32_t PresetEffectIndex = -1;
    int32_t FrameIndex = 0;
    int64_t TimePosition = 0; // ms
    std::vector<bool> SelectSlides;
    int32_t TrackSelIndex = -1;
    int32_t RecordsSelIndex = -1;
    int32_t LayerSelIndex = -1;
    int32_t VideoLayerSelIndex = -1;
    int32_t VyqLayerSelID = -1;
    bool ContainerOptionsVisible = false;
    int32_t TimeLineHScrollPos = 0;
    int32_t TimeLineHScrollMax = 0;
    int32_t TimeLineVScrollPos = 0;
    int32_t TimeLineVScrollMax = 0;

private:
    // Joins the pack; TimeoutMs: how long it may still run before it is stopped. Its bytes go to
    // FPacked, or, stopped or failed, the scratch bytes are copied into FSnapshot.
    void FinishPack(int32_t TimeoutMs) const;

    std::unique_ptr<TProjectStream> FSnapshot;
    // The snapshot's bytes deflated, until SnapshotStream unpacks them into FSnapshot.
    mutable QByteArray FPacked;
    int64_t FUnpackedSize = 0;
    // The pack running on the scratch stream's bytes, and that stream.
    mutable std::unique_ptr<TSnapshotPacker> FPacker;
    mutable const TMemoryStream *FPackSource = nullptr;
};

class THistoryVEManager
{
public:
    static constexpr int32_t MaxRecords = 75;

    THistoryVEManager();
    ~THistoryVEManager();
    THistoryVEManager(const THistoryVEManager &) = delete;
    THistoryVEManager &operator=(const THistoryVEManager &) = delete;

    // Edits still open are let go of: they end without touching the new history.
    void Clear();
    // Ignored while locked. Drops the redo tail, captures, keeps at most MaxRecords.
    void AddRecord(THistoryVERecordType RecordType);
    // Removes the newest record. When it is the one the last AddRecord made, the redo tail that
    // call dropped comes back: an edit that changed nothing leaves Redo as it found it.
    void DelLastRecord();
    THistoryVERecord *GetItem(int32_t Index) const;
    int32_t Count() const { return int32_t(List.size()); }
    bool UndoActive() const;
    bool RedoActive() const;
    void Lock();
    bool Locked() const { return LockCounter > 0; }
    // May run on any thread; the hint is offered on the main thread.
    void Unlock();
    // Every edit still open (a drag or a spell of typing, or one its owner never ended) ends here,
    // kept, newest first: what comes after is a step of its own, never a part of one begun before.
    // Undo, Redo and a save of the project call it.
    void CloseOpenEdits();
    // An open edit announces itself and its end (TEditTransaction does).
    void EditOpened(TEditTransaction *Edit);
    void EditClosed(TEditTransaction *Edit);
    // False when the restore of the step failed (the project is then left as it was).
    bool Undo();
    bool Redo();

    int32_t HistoryIndex() const { return FHistoryIndex; }
    // Changes with every record added or removed and every undo and redo; never 0.
    int64_t StepMark() const { return FStepMark; }
    THistoryVERecordType LastRecordType = thssrtStandard;
    TProjectVideoEditor *VEContainer() const { return FVEContainer; }
    void SetVEContainer(TProjectVideoEditor *Value) { FVEContainer = Value; }
    THistoryHost *OwnerForm() const { return FOwnerForm; }
    void SetOwnerForm(THistoryHost *Value) { FOwnerForm = Value; }
    int32_t ShowHintState() const { return FShowHintState; }
    void SetShowHintState(int32_t Value) { FShowHintState = Value; }
    // Raised after every record added.
    std::function<void(THistoryVEManager *Sender)> OnAfterAddRecord;

private:
    bool Paste(THistoryVERecord *Record, bool ASeekFlag, bool ATracks);
    void RestoreTracksFrom(THistoryVERecord *Record);
    void RestoreLayersFrom(THistoryVERecord *Record);
    void EndWalk();

    std::vector<std::unique_ptr<THistoryVERecord>> List;
    // Where each capture writes its snapshot before packing it: it keeps the memory of the last
    // one, so the next is written into pages already in use.
    std::unique_ptr<TMemoryStream> FScratch;
    TProjectVideoEditor *FVEContainer = nullptr;
    THistoryHost *FOwnerForm = nullptr;
    int32_t LockCounter = 0;
    int64_t FStepMark = 1;
    // The open edits, oldest first.
    std::vector<TEditTransaction *> FOpenEdits;
    int32_t FHistoryIndex = -1;
    bool LastRedoFound = false;
    int32_t FShowHintState = 0;
    // What the last AddRecord dropped and changed, while its record is the newest.
    struct TDroppedTail {
        const THistoryVERecord *Added = nullptr;
        std::vector<std::unique_ptr<THistoryVERecord>> Records;
        int32_t HistoryIndex = -1;
        bool RedoFound = false;
    } FDroppedTail;
};
