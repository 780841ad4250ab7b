/*
 * Keeps a project's undo steps as a list of records and walks that list backwards and forwards.
 * AddRecord captures the state before an edit, DelLastRecord takes that capture back, and Undo and
 * Redo paste records into the editor. The captures share one scratch stream, which a worker thread
 * deflates into the newest record while the edit goes on, so that record must let go of the stream
 * before the next capture. FHistoryIndex equals Count() after an edit and, once Undo has run, is
 * the index of the record on show. While LockCounter is above zero AddRecord does nothing, so
 * nested edits share the outer step.
 */
#include "src/mainwindow/editing/HistoryManager.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Thread.h"
#include "src/foundation/AppLog.h"
#include "src/mainwindow/MainFormGlobals.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryRestore.h"
#include "src/project/FrameVolumeMap.h"
#include "src/project/LayerSections.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/TrackSections.h"
#include "src/project/VideoItem.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/ProjectStream.h"
#include "src/project/storage/SimploXML.h"
#include "src/project/storage/SnapshotPictures.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/VolumeMapControl.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <zlib.h>

namespace
{

using applog::LogI;

// Partial snapshots: a container whose root "Root" holds the part.
template <class TWriter> void WritePartSnapshot(TMemoryStream &Stream, TWriter Write)
{
    TProjectFile File;
    File.AttachStream(&Stream, false);
    Write(File, File.AddElementXML(QStringLiteral("Root"), nullptr));
    // The caller reads the stream's size as soon as this returns, so the text must have reached
    // the stream by then.
    File.FlushXML();
    File.CloseFile();
}

void SaveTracksSnapshot(TMemoryStream &Stream, TTimeLineModel &TimeLine)
{
    WritePartSnapshot(Stream, [&](TProjectFile &File, TElementDocXML *Root) {
        WriteTracksDataInfo(&File, File.AddElementXML(QStringLiteral("MusicsData"), Root),
                            TimeLine.TrackList());
        WriteTracksDataInfo(&File, File.AddElementXML(QStringLiteral("RecordsData"), Root),
                            TimeLine.RecordsTrackList());
    });
}

void SaveLayersSnapshot(TMemoryStream &Stream, TProjectVideoEditor &Editor, const QString &VyqParamsLayers)
{
    WritePartSnapshot(Stream, [&](TProjectFile &File, TElementDocXML *Root) {
        WriteLayersDataStreams(File, File.AddElementXML(QStringLiteral("Layers"), Root),
                               Editor.StoryBoard->LayersList(), Editor.StoryBoard->VideoLayersList(),
                               VyqParamsLayers, Editor.LayerCensors);
    });
}

void SaveFrameTrackSnapshot(TMemoryStream &Stream, TTimeLineModel &TimeLine)
{
    WritePartSnapshot(Stream, [&](TProjectFile &File, TElementDocXML *Root) {
        TFrameList *Frames = TimeLine.FrameList();
        // One item per frame, in list order. A frame without data still gets its item, with ItemID
        // -1, so the items keep matching the frames by position.
        for (int32_t i = 0; i < Frames->Count(); ++i) {
            TFrame *Frame = Frames->GetFrame(i);
            TElementDocXML *Item = File.AddElementXML(QStringLiteral("Item"), Root);
            File.WriteInteger(Item, QStringLiteral("ItemID"),
                              Frame->DataPointer() ? Frame->DataPointer()->ID() : -1);
            if (Frame->VolumeMapControl() && Frame->VolumeMapControl()->Count() > 0)
                SaveFrameVolumeMapToFile(Frame, Item, &File);
        }
    });
}

// Deflated fast: the text repeats itself clip after clip, so even the quickest level packs it to a
// few per cent. Of the buffer only the pages the packed bytes fill are ever touched, and the rest
// is given back. False when zlib fails.
bool Deflate(TMemoryStream &Data, QByteArray &Packed)
{
    const auto Size = uLong(Data.Size());
    // Length goes in as the buffer's capacity and comes back as the bytes used. compressBound
    // covers the worst case, so a single compress2 call has room enough even for data that does
    // not shrink.
    uLongf Length = compressBound(Size);
    Packed = QByteArray(qsizetype(Length), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(Packed.data()), &Length,
                  reinterpret_cast<const Bytef *>(Data.Memory()), Size, Z_BEST_SPEED) != Z_OK) {
        Packed.clear();
        return false;
    }
    Packed.resize(qsizetype(Length));
    Packed.squeeze();
    return true;
}

} // namespace

// Deflates bytes on a worker thread while the edit goes on. The bytes must stay unchanged until
// Finish returns.
class TSnapshotPacker
{
public:
    TSnapshotPacker(const char *Data, int64_t Size) : FData(Data), FSize(Size), FThread([this] { Run(); }) {}
    // With a timeout of 0 an unfinished pack is stopped, not awaited, but the thread is still
    // joined before the members it uses go away. After an earlier Finish there is nothing left to
    // join.
    ~TSnapshotPacker() { Finish(0); }
    TSnapshotPacker(const TSnapshotPacker &) = delete;
    TSnapshotPacker &operator=(const TSnapshotPacker &) = delete;

    // Waits up to TimeoutMs for the pack, then stops it between blocks and joins. The packed
    // bytes; empty when stopped or failed.
    QByteArray Finish(int32_t TimeoutMs)
    {
        {
            // The wait tests FFinished even with a timeout of 0, so a pack that is already
            // complete is taken and not stopped. The lock must end with this block: Run needs the
            // mutex to report its end, and a join made while holding it would never return.
            std::unique_lock Lock(FMutex);
            if (!FDone.wait_for(Lock, std::chrono::milliseconds(TimeoutMs), [this] { return FFinished; }))
                FStop = true;
        }
        if (FThread.joinable())
            FThread.join();
        // Once the thread is joined nothing else touches FPacked. It can hold a full pack even
        // after a timeout, when the worker was already in its last block. A second call returns an
        // empty array, the bytes having been moved out.
        return std::move(FPacked);
    }

private:
    void Run()
    {
        // Stays false when Pack throws, so a half-filled buffer is cleared below. An empty FPacked
        // is the one sign of failure that Finish passes on.
        bool ok = false;
        try {
            ok = Pack();
        } catch (...) {
            // Out of memory for the packed copy: the snapshot is kept unpacked.
            LogSwallowedException("TSnapshotPacker.Run");
        }
        std::lock_guard Lock(FMutex);
        if (!ok)
            FPacked.clear();
        FFinished = true;
        FDone.notify_all();
    }

    // As Deflate, a block of the input at a time so that a stop is seen soon.
    bool Pack()
    {
        constexpr int64_t Block = 1 << 20;
        z_stream Z{};
        if (deflateInit(&Z, Z_BEST_SPEED) != Z_OK)
            return false;
        // Room for the worst case is reserved once, since the loop below moves the input on but
        // never supplies more output space.
        FPacked = QByteArray(qsizetype(deflateBound(&Z, uLong(FSize))), Qt::Uninitialized);
        Z.next_out = reinterpret_cast<Bytef *>(FPacked.data());
        Z.avail_out = uInt(FPacked.size());
        int64_t done = 0;
        int result = Z_OK;
        // An input of 2.5 MiB goes in as pieces of 1 MiB, 1 MiB and 0.5 MiB; the last makes done
        // equal FSize and is sent with Z_FINISH. Z_STREAM_END then ends the loop, as does an error
        // or a stop seen between two pieces.
        while (result == Z_OK && !FStop) {
            const int64_t piece = std::min(Block, FSize - done);
            Z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(FData + done));
            Z.avail_in = uInt(piece);
            done += piece;
            result = deflate(&Z, done == FSize ? Z_FINISH : Z_NO_FLUSH);
        }
        const auto length = qsizetype(Z.total_out);
        deflateEnd(&Z);
        // Z_OK at this point means that a stop came before the end of the stream. Such a pack is
        // cut short and could not be unpacked, so it counts as failed.
        if (result != Z_STREAM_END)
            return false;
        FPacked.resize(length);
        FPacked.squeeze();
        return true;
    }

    // Borrowed, not copied: it points into the stream that the record was captured to.
    const char *const FData;
    const int64_t FSize;
    QByteArray FPacked;
    std::atomic<bool> FStop{false};
    std::mutex FMutex;
    std::condition_variable FDone;
    bool FFinished = false;
    // Last, so that the thread starts with every other member made.
    std::thread FThread;
};

// Constructor and destructor are defined here, below TSnapshotPacker, because destroying the
// record deletes its FPacker and that needs the complete type.
THistoryVERecord::THistoryVERecord() = default;
THistoryVERecord::~THistoryVERecord() = default;

// Ends the background pack, if one is running, and frees the scratch stream for other use.
// Afterwards the bytes are in FPacked or, when the pack gave nothing, unpacked in the snapshot's
// own stream. A second call does nothing.
void THistoryVERecord::FinishPack(int32_t TimeoutMs) const
{
    if (!FPacker)
        return;
    FPacked = FPacker->Finish(TimeoutMs);
    FPacker.reset();
    if (FPacked.isEmpty() && FPackSource) {
        // Stopped or failed: the bytes are still in the scratch stream.
        try {
            FSnapshot->Stream()->WriteBuffer(FPackSource->Memory(), FUnpackedSize);
        } catch (...) {
            // An empty snapshot is refused by the restore, which says so.
            FSnapshot->Stream()->Clear();
            LogSwallowedException("THistoryVERecord.FinishPack");
        }
    }
    FPackSource = nullptr;
}

// AddRecord calls this on all records before it writes the scratch stream again. A pack that
// overruns the wait is stopped and its bytes are copied out unpacked, so the snapshot survives at
// the cost of memory.
void THistoryVERecord::ReleaseScratch() const
{
    // The pack of even a big project takes a fraction of this.
    constexpr int32_t PackWaitMs = 5000;
    FinishPack(PackWaitMs);
}

// Returns the snapshot with its bytes unpacked, or null when the record has never been captured.
// The unpacking happens once: FPacked is emptied and the stream keeps the bytes, so later calls
// return it directly.
TProjectStream *THistoryVERecord::SnapshotStream() const
{
    // An undo right after the edit copies the bytes rather than wait for their pack.
    FinishPack(0);
    if (FSnapshot && !FPacked.isEmpty()) {
        const QByteArray Packed = std::exchange(FPacked, QByteArray());
        TMemoryStream &Stream = *FSnapshot->Stream();
        try {
            Stream.SetSize(FUnpackedSize);
            auto Length = uLongf(FUnpackedSize);
            // Length carries the expected size in and the real size out. A result of another
            // length is refused as well, since the stream was sized from FUnpackedSize and would
            // otherwise end in bytes that were never written.
            if (uncompress(reinterpret_cast<Bytef *>(Stream.Memory()), &Length,
                           reinterpret_cast<const Bytef *>(Packed.constData()),
                           uLong(Packed.size())) != Z_OK ||
                int64_t(Length) != FUnpackedSize)
                throw EReadError(QStringLiteral("The undo snapshot could not be unpacked"));
            Stream.SetPosition(FUnpackedSize);
        } catch (...) {
            // An empty snapshot is refused by the restore, which says so.
            Stream.Clear();
            LogSwallowedException("THistoryVERecord.SnapshotStream");
        }
    }
    return FSnapshot.get();
}

TMemoryStream *THistoryVERecord::XMLData() const
{
    TProjectStream *Stream = SnapshotStream();
    return Stream ? Stream->Stream() : nullptr;
}

// Captures the part of the project named by RecordType, which must be set beforehand, and the view
// state with it. With Scratch the text is packed in the background, and the stream must stay
// untouched until FinishPack; without it the text is packed before this returns. When the editor,
// its storyboard or the form is missing, the record is left as it was.
void THistoryVERecord::FillFromVideoEditor(TProjectVideoEditor *VEContainer, THistoryHost *Form,
                                           TMemoryStream *Scratch)
{
    if (!VEContainer || !Form || !VEContainer->StoryBoard)
        return;
    TTimeLineModel &TimeLine = *VEContainer->StoryBoard;
    if (!FSnapshot)
        FSnapshot = std::make_unique<TProjectStream>();
    // A capture again drops the old one, its pack too.
    FPacker.reset();
    FPackSource = nullptr;
    // Used when no scratch stream is given. It dies with this call, so its bytes are deflated or
    // copied into the snapshot before the return and never handed to the worker.
    TMemoryStream Own;
    TMemoryStream &XMLData = Scratch ? *Scratch : Own;
    FSnapshot->Stream()->Clear();
    FPacked.clear();
    FUnpackedSize = 0;
    try {
        // Emptied, its memory kept for this snapshot; a whole project is written over the old
        // bytes and cuts them off itself.
        if (RecordType == hssrtOnlyTracks || RecordType == hssrtOnlyLayers ||
            RecordType == hssrtOnlyFrameTrack)
            XMLData.SetSize(0);
        FSnapshot->SimploXML()->Clear();
        // The snapshot holds a plain pointer to the pictures, so it is cleared before they are
        // destroyed.
        FSnapshot->SetPictures(nullptr);
        Pictures.reset();
        switch (RecordType) {
        case hssrtOnlyTracks:
            SaveTracksSnapshot(XMLData, TimeLine);
            break;
        case hssrtOnlyLayers:
            SaveLayersSnapshot(XMLData, *VEContainer, VEContainer->VyqParamsLayers);
            break;
        case hssrtOnlyFrameTrack:
            SaveFrameTrackSnapshot(XMLData, TimeLine);
            break;
        // A record of any other kind, thssrtStandard among them, holds the whole project together
        // with its pictures.
        default:
            Form->FinishSlideThumbnails();
            Pictures = std::make_unique<TSnapshotPictures>();
            FSnapshot->SetPictures(Pictures.get());
            VEContainer->SaveProjectToStream(&XMLData, Pictures.get());
            break;
        }
        if (XMLData.Size() == 0) {
            // Nothing written: the snapshot stays empty.
        } else if (Scratch) {
            FUnpackedSize = XMLData.Size();
            // From here on the record depends on Scratch. FPackSource remembers where the bytes
            // are, so that FinishPack can copy them if the pack is stopped or fails.
            FPackSource = Scratch;
            FPacker = std::make_unique<TSnapshotPacker>(Scratch->Memory(), FUnpackedSize);
        } else if (Deflate(XMLData, FPacked)) {
            FUnpackedSize = XMLData.Size();
        } else {
            LogI(QStringLiteral("THistoryVERecord.FillFromVideoEditor: the snapshot is kept unpacked"));
            FSnapshot->Stream()->WriteBuffer(XMLData.Memory(), XMLData.Size());
        }
    } catch (...) {
        // An empty snapshot pastes as nothing; the view state is still worth keeping.
        FPacker.reset();
        FPackSource = nullptr;
        FPacked.clear();
        FSnapshot->Stream()->Clear();
        LogSwallowedException("THistoryVERecord.FillFromVideoEditor");
    }
    // Placed after the try block, so that the view state is filled in even when the snapshot
    // failed.
    Form->ReadViewState(*this);
    // Read before AddRecord calls OnAfterAddRecord. Dropping the record of an edit that changed
    // nothing puts this value back into the editor.
    EditorModified = VEContainer->Modified();
    PrjRatio = VEContainer->Ratio();
    AutoRatioFlag = VEContainer->AutoRatio();
    FrameIndex = TimeLine.FrameIndex();
    TFrameList *Frames = TimeLine.FrameList();
    SelectSlides.assign(size_t(Frames->Count()), false);
    for (int32_t i = 0; i < Frames->Count(); ++i)
        SelectSlides[size_t(i)] = Frames->GetFrame(i)->Select();
    TrackSelIndex = TimeLine.TrackList()->LastSelectIndex();
    RecordsSelIndex = TimeLine.RecordsTrackList()->LastSelectIndex();
    LayerSelIndex = TimeLine.LayersList()->LastSelectIndex();
    VideoLayerSelIndex = TimeLine.VideoLayersList()->LastSelectIndex();
    LayersLink = VEContainer->Links.Layers;
    VideoLayersLink = VEContainer->Links.VideoLayers;
    MusicTracksLink = VEContainer->Links.Musics;
    RecordTrackLink = VEContainer->Links.Records;
}

THistoryVEManager::THistoryVEManager() : FScratch(std::make_unique<TMemoryStream>())
{
    Clear();
    FShowHintState = 0;
}

// Destroys the records while FScratch still exists, because the newest one may have a worker still
// reading it.
THistoryVEManager::~THistoryVEManager()
{
    Clear();
}

// Forgets all steps, also in the middle of an edit. The open transactions are abandoned first, so
// that they do not call back into the history when they end; as they will not unlock it either,
// the lock count is reset here.
void THistoryVEManager::Clear()
{
    for (TEditTransaction *Edit : std::exchange(FOpenEdits, {}))
        Edit->Abandon();
    LockCounter = 0;
    FHistoryIndex = -1;
    LastRedoFound = false;
    FDroppedTail = {};
    List.clear();
    ++FStepMark;
}

// RecordType tells what the coming edit will change, but the new record is captured with the kind
// of the edit before it. A tracks edit followed by a layers edit thus gives the second record the
// kind hssrtOnlyTracks: it holds the tracks as the first edit left them. thssrtStandard forces a
// full capture instead.
void THistoryVEManager::AddRecord(THistoryVERecordType RecordType)
{
    if (LockCounter != 0)
        return;
    // Every record lets go of the scratch bytes before they are written again, the Redo steps this
    // edit drops too: they come back when the edit changes nothing.
    for (const auto &Older : List)
        Older->ReleaseScratch();
    TDroppedTail Dropped;
    Dropped.HistoryIndex = FHistoryIndex;
    Dropped.RedoFound = LastRedoFound;
    // After an undo the record on show and those above it make way for the new one. With 3 records
    // and FHistoryIndex 1, records 1 and 2 move to Dropped, the new record becomes number 1 and
    // FHistoryIndex becomes 2.
    if (FHistoryIndex >= 0 && FHistoryIndex < Count()) {
        Dropped.Records.assign(std::make_move_iterator(List.begin() + FHistoryIndex),
                               std::make_move_iterator(List.end()));
        List.erase(List.begin() + FHistoryIndex, List.end());
    }
    LastRedoFound = false;
    if (RecordType == thssrtStandard)
        LastRecordType = thssrtStandard;
    auto Record = std::make_unique<THistoryVERecord>();
    // The new record holds the state before this edit: the part the previous edit may have
    // changed, or all of it before a full edit.
    Record->RecordType = LastRecordType;
    Record->FillFromVideoEditor(FVEContainer, FOwnerForm, FScratch.get());
    LastRecordType = RecordType;
    // Identifies the record this tail belongs to, so that DelLastRecord gives the tail back only
    // when that same record is removed.
    Dropped.Added = Record.get();
    List.push_back(std::move(Record));
    FHistoryIndex = Count();
    // Trimming at the front moves every record down by one, so both the current index and the one
    // kept for DelLastRecord move along.
    while (Count() > MaxRecords) {
        List.erase(List.begin());
        --FHistoryIndex;
        --Dropped.HistoryIndex;
    }
    FDroppedTail = std::move(Dropped);
    ++FStepMark;
    if (OnAfterAddRecord)
        OnAfterAddRecord(this);
}

// Takes back the newest record. If it is the one the last AddRecord made, the Redo steps dropped
// for it return, with the index and the redo flag from before; records trimmed from the front do
// not.
void THistoryVEManager::DelLastRecord()
{
    if (List.empty())
        return;
    const bool Restore = List.back().get() == FDroppedTail.Added;
    List.pop_back();
    ++FStepMark;
    // Emptied whether or not it is used, so that a tail is given back at most once.
    TDroppedTail Dropped = std::move(FDroppedTail);
    FDroppedTail = {};
    if (!Restore)
        return;
    for (auto &Record : Dropped.Records)
        List.push_back(std::move(Record));
    FHistoryIndex = Dropped.HistoryIndex;
    LastRedoFound = Dropped.RedoFound;
}

THistoryVERecord *THistoryVEManager::GetItem(int32_t Index) const
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    return List[size_t(Index)].get();
}

bool THistoryVEManager::UndoActive() const
{
    return Count() > 0 && FHistoryIndex > 0;
}

// After an edit FHistoryIndex is Count() and there is nothing to redo. After the first undo of 3
// edits there are 4 records and the index is 2, which is below 3, so record 3 can be pasted.
bool THistoryVEManager::RedoActive() const
{
    return Count() > 0 && FHistoryIndex < Count() - 1;
}

// Locks nest, and AddRecord works again when the last one is lifted. The first lock also moves
// FShowHintState from 0 to 1, which makes the hint due at the outermost unlock.
void THistoryVEManager::Lock()
{
    if (LockCounter == 0 && FShowHintState == 0)
        FShowHintState = 1;
    ++LockCounter;
}

void THistoryVEManager::Unlock()
{
    // Held at 0, because Clear may have reset the count while a caller still had an Unlock to
    // come.
    LockCounter = std::max(LockCounter - 1, 0);
    if (FShowHintState != 1 || LockCounter != 0 || NoHistoryHint)
        return;
    const auto Offer = [this] {
        if (FOwnerForm)
            FOwnerForm->OfferHint();
        // Set after OfferHint has returned, so an offer that throws is made again at the next
        // outermost unlock. From 2 the state does not go back, and the hint is offered once.
        FShowHintState = 2;
    };
    try {
        // Runs at once on the main thread.
        TThread::Synchronize(nullptr, Offer);
    } catch (...) {
        LogSwallowedException("THistoryVEManager.Unlock");
    }
}

void THistoryVEManager::EditOpened(TEditTransaction *Edit)
{
    FOpenEdits.push_back(Edit);
}

// An edit that is not on the list is ignored, which lets CloseOpenEdits call this after Commit has
// already removed it.
void THistoryVEManager::EditClosed(TEditTransaction *Edit)
{
    const auto It = std::find(FOpenEdits.begin(), FOpenEdits.end(), Edit);
    if (It != FOpenEdits.end())
        FOpenEdits.erase(It);
}

// Commits the innermost edit first, so the locks are lifted in the reverse order of their taking.
// The records are kept, and what the edits did so far can be undone.
void THistoryVEManager::CloseOpenEdits()
{
    while (!FOpenEdits.empty()) {
        TEditTransaction *Edit = FOpenEdits.back();
        LogI(QStringLiteral("THistoryVEManager.CloseOpenEdits: an edit was still open"));
        Edit->Commit(true);
        // Closing takes it off the list; never loop on one that did not.
        EditClosed(Edit);
    }
}

// A missing record counts as pasted, so the result is false only when a paste was tried and
// failed.
bool THistoryVEManager::Paste(THistoryVERecord *Record, bool ASeekFlag, bool ATracks)
{
    return !Record || PasteToVideoEditor(*Record, FVEContainer, FOwnerForm, ASeekFlag, ATracks);
}

void THistoryVEManager::RestoreTracksFrom(THistoryVERecord *Record)
{
    if (TProjectStream *Snapshot = Record ? Record->SnapshotStream() : nullptr; Snapshot && FVEContainer)
        PasteTracksFromProjectSnapshot(Snapshot, *FVEContainer);
}

void THistoryVEManager::RestoreLayersFrom(THistoryVERecord *Record)
{
    TProjectStream *Snapshot = Record ? Record->SnapshotStream() : nullptr;
    if (Snapshot && FVEContainer && FOwnerForm)
        PasteLayersFromProjectSnapshot(Snapshot, *FVEContainer, *FOwnerForm);
}

void THistoryVEManager::EndWalk()
{
    if (FOwnerForm)
        FOwnerForm->ResumeItemPreviews();
}

// Steps back by pasting the record below the current position. A partial record holds one part of
// the project, so the other parts are first brought back from older records. Returns false, with
// the position unmoved, when the target could not be pasted.
bool THistoryVEManager::Undo()
{
    LogI(QStringLiteral("THistoryVEManager.Undo bgn"));
    // The walk replaces the layer rows and the preview's layers.
    const TLayerPassHold hold(FOwnerForm);
    if (FOwnerForm)
        FOwnerForm->PauseItemPreviews();
    bool Done = true;
    // True for the first undo since the last edit, when the present state is not yet in the list.
    const bool First = !LastRedoFound;
    int32_t I = FHistoryIndex;
    try {
        if (First) {
            try {
                // The present state becomes the newest record, so that redo can come back to it.
                const THistoryVERecordType Remembered = LastRecordType;
                // Asking for thssrtStandard makes this a full capture, but also overwrites
                // LastRecordType. The walk below still needs the kind of the last edit, so that is
                // put back.
                AddRecord(thssrtStandard);
                LastRecordType = Remembered;
                // AddRecord left the index behind the new record, so one less is the present
                // state, and the undo target lies one below that.
                I = FHistoryIndex - 1;
            } catch (...) {
                LastRedoFound = true;
                throw;
            }
            LastRedoFound = true;
        }
        Lock();
        try {
            if (FOwnerForm)
                FOwnerForm->DeselectViewLayers();
            THistoryVERecord *Cur = GetItem(I);
            THistoryVERecord *Prev = GetItem(I - 1);
            const auto Kind = [](const THistoryVERecord *R) { return R->RecordType; };
            // Before the target is pasted, every other kind of part is brought back to the state
            // of its newest record below the target.
            const auto Walks = [&](bool FirstWalk) {
                for (int32_t i = I - 1; i >= 0; --i) {
                    THistoryVERecord *R = GetItem(i);
                    if (Kind(R) != Kind(Cur) && Kind(R) != thssrtStandard)
                        continue;
                    if (Kind(R) == thssrtStandard)
                        RestoreTracksFrom(R);
                    else
                        Paste(R, false,
                              FirstWalk ? (Kind(R) != Kind(Prev) && LastRecordType == hssrtOnlyTracks)
                                        : Kind(Prev) != hssrtOnlyTracks);
                    break;
                }
                // Going down from the target, the first record met of a kind is its newest, so
                // older ones of that kind are skipped.
                std::set<THistoryVERecordType> DoneKinds;
                for (int32_t i = I - 1; i >= 0; --i) {
                    THistoryVERecord *R = GetItem(i);
                    if (Kind(R) == thssrtStandard) {
                        // The search ends at a full record, since it holds the whole project. The
                        // layers come from it when the target holds tracks and no newer layers
                        // record was found.
                        if (Kind(Prev) == hssrtOnlyTracks && !DoneKinds.count(hssrtOnlyLayers))
                            RestoreLayersFrom(R);
                        break;
                    }
                    // On a later walk the target's own kind is left out, because the target itself
                    // is pasted afterwards.
                    if (!FirstWalk && Kind(R) == Kind(Prev))
                        continue;
                    if (DoneKinds.count(Kind(R)))
                        continue;
                    Paste(R, false, false);
                    DoneKinds.insert(Kind(R));
                }
            };
            // A later undo needs no walk when the target is a full record, as that brings all
            // parts with it.
            if (Cur && Prev) {
                if (First && Kind(Cur) != Kind(Prev))
                    Walks(true);
                else if (!First && Kind(Cur) != Kind(Prev) && Kind(Prev) != thssrtStandard)
                    Walks(false);
            }
            THistoryVERecord *Last = GetItem(I - 1);
            THistoryVERecord *Before = GetItem(I - 2);
            if (Last) {
                // The older record goes in first and the target over it, so that the target's part
                // wins and the rest comes from the record below.
                if (Before && Kind(Before) != Kind(Last))
                    Paste(Before, false,
                          LastRecordType != hssrtOnlyTracks && LastRecordType != hssrtOnlyFrameTrack);
                Done = Paste(Last, true, true);
                if (Done)
                    --I;
            }
            // If the paste failed on a first undo, this is the index of the present state just
            // added, so the position still matches what is on show.
            FHistoryIndex = I;
            ++FStepMark;
            THistoryVERecord *Shown = GetItem(I);
            // The next edit replaces the record on show with a new capture, and this makes that
            // capture hold the same part.
            LastRecordType = (I >= 0 && Shown) ? Kind(Shown) : thssrtStandard;
        } catch (...) {
            // A lock left behind would make AddRecord ignore all later edits.
            Unlock();
            throw;
        }
        Unlock();
    } catch (...) {
        EndWalk();
        throw;
    }
    EndWalk();
    if (FOwnerForm)
        FOwnerForm->ProjectEdited();
    LogI(QStringLiteral("THistoryVEManager.Undo end"));
    return Done;
}

// Steps forward by pasting the record above the one on show. With 4 records and FHistoryIndex 2,
// record 3 is pasted and the index becomes 3, after which RedoActive is false. The index moves
// only when the paste succeeds.
bool THistoryVEManager::Redo()
{
    LogI(QStringLiteral("THistoryVEManager.Redo bgn"));
    // The walk replaces the layer rows and the preview's layers.
    const TLayerPassHold hold(FOwnerForm);
    if (FOwnerForm)
        FOwnerForm->PauseItemPreviews();
    bool Done = true;
    try {
        THistoryVERecord *Next = GetItem(FHistoryIndex + 1);
        Lock();
        try {
            if (Next) {
                Done = Paste(Next, true, true);
                if (Done) {
                    ++FHistoryIndex;
                    ++FStepMark;
                    LastRecordType = Next->RecordType;
                }
            } else {
                // With nothing to redo, the next record will be a full capture.
                LastRecordType = thssrtStandard;
            }
        } catch (...) {
            Unlock();
            throw;
        }
        Unlock();
    } catch (...) {
        EndWalk();
        throw;
    }
    EndWalk();
    if (FOwnerForm)
        FOwnerForm->ProjectEdited();
    LogI(QStringLiteral("THistoryVEManager.Redo end"));
    return Done;
}
