/*
 * Pastes history snapshots back into the open project. PasteToVideoEditor chooses the paste by the
 * record's kind, then puts back selection, row links and view state through THistoryHost. A
 * whole-project snapshot is restored in two passes: the first reads the clips into staged entries
 * while the project is untouched, the second changes the slides, so nothing that alters the
 * project may move into the first. Live slides are matched by clip ID and stay the same objects,
 * and a clip is loaded again only when its saved form differs. Two further functions take just the
 * tracks or the layers out of a whole-project snapshot.
 */
#include "src/mainwindow/editing/HistoryRestore.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/Languages.h"
#include "src/mainwindow/editing/ClipTiming.h"
#include "src/project/FrameVolumeMap.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/SectionXML.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemKinds.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/ProjectStream.h"
#include "src/project/storage/SimploXML.h"
#include "src/project/storage/SnapshotPictures.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timeline/WavePaintData.h"

#include <QFileInfo>
#include <cmath>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace
{

using applog::LogI;

// The first direct child of that name. A null Parent gives null, so the root of an empty snapshot
// can be passed in without a check.
TElementDocXML *Child(TElementDocXML *Parent, const QString &Name)
{
    if (!Parent)
        return nullptr;
    for (const auto &E : Parent->Elements())
        if (E->Name() == Name)
            return E.get();
    return nullptr;
}

// A full snapshot, read where it lies. Null root when it is empty or not a container.
class TSnapshotReader
{
public:
    // A null or empty snapshot leaves Embedded unattached and is no error. Bytes that cannot be
    // parsed throw EReadError, so a reader has to be constructed inside the caller's try block.
    explicit TSnapshotReader(TProjectStream *Snapshot) : Data(Snapshot)
    {
        if (!Data || Data->Stream()->Size() == 0)
            return;
        // The tree stays with the snapshot for its next restore (a capture empties it).
        QString Text;
        // With a tree already there, neither call runs. Otherwise both must succeed: the directory
        // text is read from the start of the stream, then parsed into the tree that Root() hands
        // out.
        if (!Data->GetRoot() && (!TContainerXML::ReadDirectory(Data->Stream(), 0, Text) ||
                                 !Data->SimploXML()->LoadFromString(Text)))
            throw EReadError(QStringLiteral("The undo snapshot is damaged"));
        // Embedded streams of the same bytes, for the project's readers that take a container
        // file: attached for writing, it only holds the stream and writes nothing unless flushed.
        Embedded.AttachStream(Data->Stream(), false);
    }
    ~TSnapshotReader() { Embedded.CloseFile(); }
    TElementDocXML *Root() const { return Data ? Data->GetRoot() : nullptr; }

    // Borrowed from the caller and not freed here. Elements taken from Root() live in its tree, so
    // they are good only as long as the snapshot keeps that tree.
    TProjectStream *Data;
    TProjectFile Embedded;
};

// A partial snapshot, written by a container file.
class TPartReader
{
public:
    // The stream is rewound before it is attached, since an earlier use may have left its position
    // elsewhere. A null or empty stream is not attached at all; the pastes check Root() and return
    // before they touch the project.
    explicit TPartReader(TMemoryStream *Stream)
    {
        if (!Stream || Stream->Size() == 0)
            return;
        Stream->SetPosition(0);
        File.AttachStream(Stream, true);
    }
    ~TPartReader() { File.CloseFile(); }
    TElementDocXML *Root() const { return File.GetRoot(); }

    TProjectFile File;
};

// Never returns null: an unknown kind throws instead. The full restore calls it only in its
// reading pass, so a snapshot with such a clip is refused before the project changes.
std::unique_ptr<TVideoItem> MakeItem(int64_t TypeItem)
{
    if (std::unique_ptr<TVideoItem> item = NewVideoItemOfType(TypeItem))
        return item;
    throw EReadError(QStringLiteral("Unknown clip kind %1 in the undo snapshot").arg(TypeItem));
}

// The layers text embedded in a clip's element. A missing stream and an empty one both give an
// empty string, which equals the LayersData of a clip without layers.
QString EmbeddedText(TProjectStream &XML, TElementDocXML *Item)
{
    TMemoryStream Bytes;
    if (!XML.GetElementXML(QStringLiteral("VideoItemStream"), Item) ||
        XML.ReadStream(Item, QStringLiteral("VideoItemStream"), &Bytes) <= 0)
        return {};
    return DecodeLayersText(QByteArray(Bytes.Memory(), qsizetype(Bytes.Size())));
}

// Writes items one after another into the same stream to compare them with stored elements.
class TItemComparer
{
public:
    // Pictures are never compared: none is copied for the comparison.
    TItemComparer() { Scratch.SetPictures(&NoPictures); }

    // Saves Item the way a snapshot does and compares the element it wrote with the stored one.
    // NewElement is cleared afterwards because it points into Scratch's tree, which the next
    // comparison writes anew. An exception counts as a difference, so the clip is loaded again
    // rather than wrongly left alone.
    bool Same(TVideoItem &Item, TElementDocXML *Element)
    {
        try {
            // Emptied but not released: the next item is written into memory already in use.
            Scratch.Stream()->SetSize(0);
            TElementDocXML *Root = Scratch.AddElementXML(QStringLiteral("Project"), nullptr);
            Item.SaveToStream(Root, &Scratch);
            const bool Equal = SameElementXML(Item.NewElement, Element);
            Item.NewElement = nullptr;
            return Equal;
        } catch (...) {
            LogSwallowedException("SameVideoItemXML");
            return false;
        }
    }

private:
    // Declared before Scratch, which holds a pointer to it: members are destroyed in reverse
    // order, so the pictures outlive the stream.
    TSnapshotPictures NoPictures{TSnapshotPictures::ReferenceOnly};
    TProjectStream Scratch;
};

// One "Item" of the snapshot as read before anything changes.
struct TStagedItem {
    // Points into the snapshot's tree, so a staged entry must not be used after the snapshot
    // reader's data is gone.
    TElementDocXML *Element = nullptr;
    TFrame *Frame = nullptr; // the live slide holding the item, when there is one
    // Set only together with Frame; a clip in Created is loaded in the reading pass and needs no
    // second load.
    bool Changed = false;
    std::unique_ptr<TVideoItem> Created; // for a clip that is not in the project
};

// Replaces the slide's volume envelope. A slide without wave data, or whose wave data names no
// file, is skipped, and a null Map leaves the present points in place instead of clearing them.
void ReadVolumeMap(TContainerXML &XML, TElementDocXML *Map, TFrame &Frame)
{
    TVolumeMapControl *Control = Frame.VolumeMapControl();
    if (!Control || !Frame.WavePaintData() || Frame.WavePaintData()->FileName.isEmpty() || !Map)
        return;
    Control->Clear();
    ReadVolumeMapXML(XML, Map, *Control);
}

// Copies the clip's cut and length to its slide. The left edge goes to 0 first, so the new right
// edge is not set against the old left one. A video cut from 2000 to 5000 gets right edge 5000,
// then left edge 2000, then duration 3000.
void SetSlideTimes(TFrame &Frame, TVideoItem &Item)
{
    if (auto *Video = dynamic_cast<TVideoItemFile *>(&Item); Video && Item.TypeItem == 1) {
        Frame.SetCutLeft(0);
        Frame.SetCutRight(int32_t(Video->CutEnd));
        Frame.SetCutLeft(int32_t(Video->CutBegin));
        // The clip's own length: a cut from 0 keeps the slide's minimum as its left end.
        Frame.SetDuration(int32_t(Video->CutEnd - Video->CutBegin));
        Frame.SetSpeed(Item.UpdateVideo.SpeedVideo);
        Frame.AudioUnplugged = Item.AudioUnplugged;
    } else {
        // Other clips have no cut and span their whole duration. The length is computed from the
        // edges as the slide holds them after the setters, not from Item.Duration directly.
        Frame.SetCutLeft(0);
        Frame.SetCutRight(int32_t(Item.Duration));
        Frame.SetDuration(Frame.CutRight() - Frame.CutLeft());
    }
}

// The slide's picture and icon flags from its "TimeLine_" element; false when the picture is
// broken.
bool ReadSlideView(TProjectStream &XML, TElementDocXML *View, TFrame &Frame, bool Picture)
{
    using TSetter = void (TFrame::*)(bool);
    // Element names paired with the setters they feed. An icon missing from the element reads as
    // false, so it is switched off and does not keep its present state.
    static const std::pair<const char *, TSetter> Icons[] = {
        {"EffectIconVisible", &TFrame::SetEffectIconVisible},
        {"RotateIconVisible", &TFrame::SetRotateIconVisible},
        {"SoundIconVisible", &TFrame::SetSoundIconVisible},
        {"ImproveIconVisible", &TFrame::SetImproveIconVisible},
        {"CutIconVisible", &TFrame::SetCutIconVisible},
        {"SpeedIconVisible", &TFrame::SetSpeedIconVisible},
        {"CropIconVisible", &TFrame::SetCropIconVisible},
        {"TextIconVisible", &TFrame::SetTextIconVisible},
        {"MuteIconVisible", &TFrame::SetMuteIconVisible},
        {"PanZoomIconVisible", &TFrame::SetPanZoomIconVisible}};
    bool Ok = true;
    if (Picture) {
        try {
            TMemoryStream Bytes;
            // A picture kept beside the snapshot is preferred, and the embedded stream is decoded
            // only when there is none. With neither, the slide's present picture stays. A failure
            // here does not stop the icon flags below from being read.
            if (const TBitmap32 *Kept =
                    XML.Pictures() ? XML.Pictures()->Read(XML, View, QStringLiteral("Preview")) : nullptr) {
                Frame.SetBitmap32(Kept);
            } else if (XML.GetElementXML(QStringLiteral("Preview"), View) &&
                       XML.ReadStream(View, QStringLiteral("Preview"), &Bytes) > 0) {
                Bytes.SetPosition(0);
                TBitmap32 Bitmap;
                Bitmap.LoadFromStream(&Bytes);
                Frame.SetBitmap32(&Bitmap);
            }
        } catch (...) {
            LogSwallowedException("PasteRecordToVEContainer");
            Ok = false;
        }
    }
    for (const auto &[Name, Set] : Icons)
        (Frame.*Set)(XML.ReadBoolean(View, QLatin1String(Name), false));
    return Ok;
}

// Points a title clip without a template file at the item's temp folder. The picture keeps its
// file name and changes only its folder; the template takes the title file's name up to the last
// dot, so "intro.v2.txt" gives "intro.v2.brtz". A title that already names a template is left as
// it is.
void TitleTemplateFix(TVideoItem &Item)
{
    auto *Titles = dynamic_cast<TVideoItemTitles *>(&Item);
    if (!Titles || !Titles->TitleTemplateFile.isEmpty())
        return;
    // A title without a page picture keeps naming none (never the folder itself).
    if (const QString name = QFileInfo(Titles->PathImage).fileName(); !name.isEmpty())
        Titles->PathImage = Item.VyqTempDir() + name;
    Titles->TitleTemplateFile =
        Item.VyqTempDir() + QFileInfo(Titles->TitleFile).completeBaseName() + QStringLiteral(".brtz");
}

// A bitmap of zero width counts as no picture, so the restore then takes the one from the
// snapshot.
bool HasPicture(const TFrame &Frame)
{
    return Frame.Bitmap32() && Frame.Bitmap32()->Width() > 0;
}

void TellNotUndone(THistoryHost &Form)
{
    Form.ShowMessage(ReadLangString(QStringLiteral("History"), QStringLiteral("MSG_UNDO_STEP_FAILED"),
                                    QStringLiteral("Не удалось восстановить проект: шаг не отменён.")),
                     48);
}

} // namespace

// Searches the slides in timeline order and returns the first match, skipping slides without a
// clip. The slide still belongs to the frame list; null means no storyboard or no such clip.
TFrame *FindFrameByItemID(int32_t ID, const TProjectVideoEditor &VEContainer)
{
    if (!VEContainer.StoryBoard)
        return nullptr;
    TFrameList *Frames = VEContainer.StoryBoard->FrameList();
    for (int32_t i = 0; i < Frames->Count(); ++i)
        if (TFrame *F = Frames->GetFrame(i); F->DataPointer() && F->DataPointer()->ID() == ID)
            return F;
    return nullptr;
}

// Compares names, texts and children recursively. Children are compared by position, so the same
// children in another order count as different.
bool SameElementXML(const TElementDocXML *A, const TElementDocXML *B)
{
    // An element whose single child is BeginPos only says where embedded bytes lie. Two saves of
    // the same clip may place them differently, so BeginPos 100 against 900 is no difference. The
    // bytes themselves are not compared here, which is why the restore compares the layers text
    // separately.
    const auto OnlyBeginPos = [](const TElementDocXML *E) {
        return E && E->Elements().size() == 1 && E->Elements()[0]->Name() == QStringLiteral("BeginPos");
    };
    if (OnlyBeginPos(A))
        return true;
    // The stored side has one exception: a VideoItemStream there goes on to the ordinary
    // comparison, so it differs from an element without children.
    if (OnlyBeginPos(B) && B->Name() != QStringLiteral("VideoItemStream"))
        return true;
    if (!A || !B)
        return !A && !B;
    if (A->Name() != B->Name() || A->Text() != B->Text() || A->Elements().size() != B->Elements().size())
        return false;
    for (size_t i = 0; i < A->Elements().size(); ++i)
        if (!SameElementXML(A->Elements()[i].get(), B->Elements()[i].get()))
            return false;
    return true;
}

// For a single comparison. A loop over many clips should keep one TItemComparer, which reuses its
// stream's memory.
bool SameVideoItemXML(TVideoItem &Item, TElementDocXML *Element)
{
    TItemComparer Comparer;
    return Comparer.Same(Item, Element);
}

// Returns false only when the reading pass fails, with the project unchanged. No storyboard or an
// empty snapshot returns true, as there is nothing to paste. Once the reading pass is over,
// exceptions are not caught here and go to the caller.
bool PasteRecordToVEContainer(TProjectStream *Snapshot, TProjectVideoEditor &VEContainer, THistoryHost &Form,
                              const THistoryVERecord &Record, bool ATracks, bool ASeekFlag)
{
    LogI(QStringLiteral("PasteRecordToVEContainer bgn"));
    if (!VEContainer.StoryBoard) {
        LogI(QStringLiteral("PasteRecordToVEContainer end"));
        return true;
    }
    TTimeLineModel &TimeLine = *VEContainer.StoryBoard;
    TFrameList *Frames = TimeLine.FrameList();
    std::unique_ptr<TSnapshotReader> Reader;
    std::vector<TStagedItem> Staged;
    std::map<int32_t, TElementDocXML *> Views;
    TElementDocXML *TextStyle = nullptr, *Layers = nullptr, *Musics = nullptr, *Records = nullptr;

    // Everything is read first: a snapshot that fails here has changed nothing.
    try {
        Reader = std::make_unique<TSnapshotReader>(Snapshot);
        TElementDocXML *Root = Reader->Root();
        if (!Root) {
            LogI(QStringLiteral("PasteRecordToVEContainer end"));
            return true;
        }
        TProjectStream &XML = *Reader->Data;
        // Live slides by clip ID. emplace keeps the first entry, so if two slides carried the same
        // ID the earlier one would be matched.
        std::unordered_map<int32_t, TFrame *> ByID;
        for (int32_t i = 0; i < Frames->Count(); ++i)
            if (TFrame *F = Frames->GetFrame(i); F->DataPointer())
                ByID.emplace(F->DataPointer()->ID(), F);
        TItemComparer Comparer;
        const QString ViewPrefix = QStringLiteral("TimeLine_");
        for (const auto &E : Root->Elements()) {
            const QString &Name = E->Name();
            if (Name == QStringLiteral("TextStyle")) {
                TextStyle = E.get();
            } else if (Name == QStringLiteral("Layers")) {
                Layers = E.get();
            } else if (Name == QStringLiteral("MusicsData")) {
                Musics = E.get();
            } else if (Name == QStringLiteral("RecordsData")) {
                Records = E.get();
            } else if (Name.startsWith(ViewPrefix)) {
                // The number after the prefix is a slide's place, not a clip ID: "TimeLine_2"
                // belongs to the third slide. A suffix that is not a number is ignored.
                bool Ok = false;
                const int32_t n = Name.mid(ViewPrefix.size()).toInt(&Ok);
                if (Ok)
                    Views.emplace(n, E.get());
            } else if (Name == QStringLiteral("Item")) {
                const int64_t ID = XML.ReadInteger(E.get(), QStringLiteral("ID"), -1);
                if (ID == -1)
                    continue;
                TStagedItem S;
                S.Element = E.get();
                if (auto It = ByID.find(int32_t(ID)); It != ByID.end()) {
                    S.Frame = It->second;
                    TVideoItem &Item = *S.Frame->DataPointer();
                    // The layers text is compared on its own because SameElementXML passes over
                    // embedded streams. It comes first, so a clip whose text differs is not saved
                    // just to be compared.
                    S.Changed =
                        EmbeddedText(XML, S.Element) != Item.LayersData || !Comparer.Same(Item, S.Element);
                    if (S.Changed) {
                        // Read once into a spare item so that a damaged element stops the restore
                        // before the live one is touched.
                        auto Spare = MakeItem(Item.TypeItem);
                        Spare->LoadFromStream(S.Element, &XML);
                    }
                } else {
                    // A deleted clip is built completely here, while the staged entry still owns
                    // it; if a later element fails, it is freed with the list and the project
                    // never sees it.
                    S.Created = MakeItem(XML.ReadInteger(E.get(), QStringLiteral("TypeItem"), 0));
                    S.Created->LoadFromStream(S.Element, &XML);
                    TitleTemplateFix(*S.Created);
                }
                Staged.push_back(std::move(S));
            }
        }
    } catch (...) {
        LogSwallowedException("PasteRecordToVEContainer");
        LogI(QStringLiteral("PasteRecordToVEContainer end"));
        return false;
    }

    TProjectStream &XML = *Reader->Data;
    // The project changes from here on. The players are told first, while the clips they may hold
    // are still the old ones.
    Form.BeforeFullRestore();
    // Position and pointer are both taken now, because the additions and deletions below shift
    // positions.
    const int32_t SelectedPos = TimeLine.FrameIndex();
    TFrame *Selected = Frames->GetFrame(SelectedPos);
    if (TextStyle)
        VEContainer.TextStyleCurIndex = int32_t(XML.ReadInteger(TextStyle, QStringLiteral("CurIndex"), 0));

    // NewList holds the slides in snapshot order without owning them. Refresh collects places
    // whose previews must be made again and may repeat a place; Refreshed marks slides whose clip
    // was reloaded or created, which decides below whether they take the snapshot's picture.
    std::vector<TFrame *> NewList;
    std::vector<int32_t> Refresh;
    std::unordered_set<const TFrame *> Refreshed;
    NewList.reserve(Staged.size());
    for (TStagedItem &S : Staged) {
        TFrame *Frame = S.Frame;
        TVideoItem *Item = nullptr;
        if (Frame) {
            Item = Frame->DataPointer();
            NewList.push_back(Frame);
            if (S.Changed) {
                Refresh.push_back(int32_t(NewList.size()) - 1);
                Refreshed.insert(Frame);
                Item->LoadFromStream(S.Element, &XML);
                // The slide has its own copies of these two values, so loading the clip alone
                // would leave the old ones on the slide.
                Frame->GainVolume = Item->GainVolume;
                Frame->AudioUnplugged = Item->AudioUnplugged;
            }
        } else {
            // Ownership leaves the staged entry here and goes to the project with AddItem. The
            // slide is then looked up by the returned position, as the list makes it.
            Item = S.Created.release();
            const int32_t Pos = VEContainer.AddItem(Item, false, Item->ID() < 0, 0, true, nullptr);
            Frame = Frames->GetFrame(Pos);
            if (Frame) {
                NewList.push_back(Frame);
                Refreshed.insert(Frame);
            }
            Refresh.push_back(int32_t(NewList.size()) - 1);
            if (!Frame)
                continue;
        }
        // From here to the end of the loop unchanged slides are handled too: envelope, player
        // commands and slide times are set again for each staged clip that has a slide.
        ReadVolumeMap(XML, XML.GetElementXML(QStringLiteral("VolumeMapControl"), S.Element), *Frame);
        // The host skips items no preview player holds.
        std::vector<TVideoFilterCommand> Commands;
        if (Item->TypeItem == 1)
            for (TLiveFilterCommand &C : VideoFilterCommands(Item->UpdateVideo))
                Commands.push_back({std::move(C.Target), std::move(C.Command), std::move(C.Argument)});
        Form.ItemRestoredInPreview(*Item, Commands);
        SetSlideTimes(*Frame, *Item);
    }

    const std::unordered_set<const TFrame *> Kept(NewList.begin(), NewList.end());
    const bool SelectedLost = SelectedPos >= 0 && Selected && !Kept.count(Selected);
    // The index does not advance after a deletion, because the next slide moves into the freed
    // place: of A, B, C with B dropped, C is found at 1 next. The loop relies on Delete taking the
    // slide out of the list.
    for (int32_t i = 0; i < Frames->Count();) {
        if (Kept.count(Frames->GetFrame(i))) {
            ++i;
            continue;
        }
        Refresh.push_back(i);
        VEContainer.Delete(i);
    }
    // Places whose clip will change through reordering alone. Live A, B against snapshot B, A
    // queues both 0 and 1, though neither clip was reloaded.
    for (size_t r = 0; r < NewList.size() && int32_t(r) < Frames->Count(); ++r)
        if (Frames->GetFrame(int32_t(r))->DataPointer() != NewList[r]->DataPointer())
            Refresh.push_back(int32_t(r));

    // The slides again in snapshot order, the same objects.
    std::vector<std::unique_ptr<TFrame>> Owned = Frames->ClearWithoutFree();
    // Holds the slides while the list is empty, so they survive the reordering. std::move is only
    // a cast, so P.get() is still read before the pointer is taken over. Anything left in the map
    // is freed when the function ends.
    std::unordered_map<const TFrame *, std::unique_ptr<TFrame>> ByPointer;
    for (auto &P : Owned)
        ByPointer.emplace(P.get(), std::move(P));
    for (TFrame *F : NewList) {
        // The entry is erased once used, so a slide that stands twice in NewList is added only
        // once and never gets two owners.
        auto It = ByPointer.find(F);
        if (It == ByPointer.end())
            continue;
        Frames->AddFrame(It->second.release());
        ByPointer.erase(It);
        // Transition length and kind are copied from the clip, as the slide holds its own values
        // for them.
        F->SetEffectDuration(F->DataPointer()->Transition.Duration);
        F->SetEffectIndex(F->DataPointer()->Transition.Index);
    }
    VEContainer.MoveItem();

    if (SelectedLost)
        Form.SelectedSlideLost();
    // Views are matched by place, so this must follow the reordering. A picture that cannot be
    // read puts the slide's place on the refresh list instead of ending the restore.
    for (int32_t n = 0; n < Frames->Count(); ++n) {
        TFrame *F = Frames->GetFrame(n);
        if (auto It = Views.find(n); It != Views.end()) {
            // An unchanged slide keeps its picture, which may be newer than the snapshot's.
            const bool Picture = Refreshed.count(F) || !HasPicture(*F);
            if (!ReadSlideView(XML, It->second, *F, Picture))
                Refresh.push_back(n);
        }
        // The clip decides about mute: this overrides the MuteIconVisible just read from the
        // snapshot.
        F->SetMuteIconVisible(F->DataPointer() && F->DataPointer()->Mute);
    }
    std::vector<int32_t> Queue;
    // Drops the -1 that gets in when a created clip has no slide and NewList is still empty.
    for (int32_t r : Refresh)
        if (r >= 0)
            Queue.push_back(r);
    Form.QueueItemPreviews(Queue);

    if (Record.PrjRatio != VEContainer.Ratio() || Record.AutoRatioFlag != VEContainer.AutoRatio()) {
        VEContainer.SetRatio(Record.PrjRatio);
        VEContainer.SetAutoRatio(Record.AutoRatioFlag);
        Form.RatioRestored();
    }
    // Without a Layers element the layer rows and their text stay, and the call after this block
    // hands the present text to the view again.
    if (Layers) {
        Form.ResetVideoLayerLevels();
        VEContainer.VyqParamsLayers.clear();
        VEContainer.PastePartParamsLayersData(Reader->Embedded, Layers, VEContainer.VyqParamsLayers);
    }
    Form.LayersRestored(VEContainer.VyqParamsLayers, true);
    TimeLine.DeselectLayers(-1);
    // When ATracks is false, the music and voice rows are left as they are even if the snapshot
    // holds them.
    if (ATracks) {
        if (Musics)
            VEContainer.PasteTracksData(Reader->Embedded, Musics, nullptr, false);
        if (Records)
            VEContainer.PasteTracksData(Reader->Embedded, Records, nullptr, false);
    }
    if (ASeekFlag) {
        if (Frames->Count() > 0)
            Form.SeekPreview(Record.TimePosition, Form.FilePlayIndex() == -1);
        else
            Form.StopPlayers();
    }
    InitTimesOffset(VEContainer);
    Form.TimelineRestored();
    LogI(QStringLiteral("PasteRecordToVEContainer end"));
    return true;
}

// Each of the two rows is replaced only if the snapshot has its element. An error is logged and
// not passed on, and an empty snapshot returns without a timeline update.
void PasteTracksSnapshot(TMemoryStream *Stream, TProjectVideoEditor &VEContainer, THistoryHost &Form)
{
    try {
        TPartReader Reader(Stream);
        if (!Reader.Root())
            return;
        for (const char *Name : {"MusicsData", "RecordsData"})
            if (TElementDocXML *E = Child(Reader.Root(), QLatin1String(Name)))
                VEContainer.PasteTracksData(Reader.File, E, nullptr, false);
        Form.TimelineRestored();
    } catch (...) {
        LogSwallowedException("PasteTracksSnapshot");
    }
}

void PasteLayersSnapshot(TMemoryStream *Stream, TProjectVideoEditor &VEContainer, THistoryHost &Form)
{
    try {
        TPartReader Reader(Stream);
        if (!Reader.Root())
            return;
        Form.ResetVideoLayerLevels();
        // The text goes to the view through a local string, and VyqParamsLayers is not written
        // here. PasteToVideoEditor takes it back from the view at its end.
        QString Params;
        VEContainer.PastePartParamsLayersData(Reader.File, Child(Reader.Root(), QStringLiteral("Layers")),
                                              Params);
        Form.LayersRestored(Params, false);
        Form.TimelineRestored();
    } catch (...) {
        LogSwallowedException("PasteLayersSnapshot");
    }
}

void PasteFrameTrackSnapshot(TMemoryStream *Stream, TProjectVideoEditor &VEContainer, THistoryHost &Form)
{
    try {
        TPartReader Reader(Stream);
        if (!Reader.Root() || !VEContainer.StoryBoard)
            return;
        TFrameList *Frames = VEContainer.StoryBoard->FrameList();
        int32_t n = 0;
        for (const auto &E : Reader.Root()->Elements()) {
            if (E->Name() != QStringLiteral("Item"))
                continue;
            // Counts Item elements and advances on a mismatch too, so element n is tried only on
            // slide n, and only if the IDs agree. Stored IDs 7, 9 against live 7, 8 restore the
            // first envelope and leave the second slide alone.
            TFrame *F = Frames->GetFrame(n++);
            if (F && F->DataPointer() &&
                F->DataPointer()->ID() == Reader.File.ReadInteger(E.get(), QStringLiteral("ItemID"), -1))
                LoadFrameVolumeMapFromFile(F, E.get(), &Reader.File);
        }
        Form.TimelineRestored();
    } catch (...) {
        LogSwallowedException("PasteFrameTrackSnapshot");
    }
}

// Restores only the music and voice rows of a whole-project snapshot. No host is involved, so the
// timeline is not told to repaint from here.
void PasteTracksFromProjectSnapshot(TProjectStream *Snapshot, TProjectVideoEditor &VEContainer)
{
    try {
        TSnapshotReader Reader(Snapshot);
        for (const char *Name : {"MusicsData", "RecordsData"})
            if (TElementDocXML *E = Child(Reader.Root(), QLatin1String(Name)))
                VEContainer.PasteTracksData(Reader.Embedded, E, nullptr, false);
    } catch (...) {
        LogSwallowedException("PasteTracksFromProjectSnapshot");
    }
}

// Unlike the layers-only paste, this writes the text straight into VyqParamsLayers and deselects
// the layers. A snapshot without layers returns before anything is cleared.
void PasteLayersFromProjectSnapshot(TProjectStream *Snapshot, TProjectVideoEditor &VEContainer,
                                    THistoryHost &Form)
{
    try {
        TSnapshotReader Reader(Snapshot);
        TElementDocXML *Layers = Child(Reader.Root(), QStringLiteral("Layers"));
        if (!Layers)
            return;
        Form.ResetVideoLayerLevels();
        VEContainer.VyqParamsLayers.clear();
        VEContainer.PastePartParamsLayersData(Reader.Embedded, Layers, VEContainer.VyqParamsLayers);
        Form.LayersRestored(VEContainer.VyqParamsLayers, true);
        if (VEContainer.StoryBoard)
            VEContainer.StoryBoard->DeselectLayers(-1);
    } catch (...) {
        LogSwallowedException("PasteLayersFromProjectSnapshot");
    }
}

// Restores one record and then the view around it. Returns true when the project, window or
// storyboard is missing, and false only when a whole-project snapshot could not be read.
bool PasteToVideoEditor(const THistoryVERecord &Record, TProjectVideoEditor *VEContainer, THistoryHost *Form,
                        bool ASeekFlag, bool ATracks)
{
    if (!VEContainer || !Form || !VEContainer->StoryBoard)
        return true;
    LogI(QStringLiteral("HistoryVERecord.PasteToVideoEditor bgn"));
    TTimeLineModel &TimeLine = *VEContainer->StoryBoard;
    TMemoryStream *Stream = Record.XMLData();
    bool Done = true;
    try {
        switch (Record.RecordType) {
        case hssrtOnlyTracks:
            PasteTracksSnapshot(Stream, *VEContainer, *Form);
            break;
        case hssrtOnlyLayers:
            PasteLayersSnapshot(Stream, *VEContainer, *Form);
            break;
        case hssrtOnlyFrameTrack:
            PasteFrameTrackSnapshot(Stream, *VEContainer, *Form);
            break;
        // thssrtNone arrives here as well and is pasted as a whole project.
        default:
            Done = PasteRecordToVEContainer(Record.SnapshotStream(), *VEContainer, *Form, Record, ATracks,
                                            ASeekFlag);
            break;
        }
        // Returns before the modified flag, selection and view state are touched, and without
        // AfterRestore, so a refused step leaves the project as it was.
        if (!Done) {
            TellNotUndone(*Form);
            LogI(QStringLiteral("HistoryVERecord.PasteToVideoEditor end"));
            return false;
        }
        LogI(QStringLiteral("HistoryVERecord.PasteToVideoEditor Pnt-1"));
        // Set after the paste, so the recorded value stands whatever the paste did to the flag.
        VEContainer->FModified = Record.EditorModified;
        TFrameList *Frames = TimeLine.FrameList();
        // Limited to the slides there are: a recorded 5 with three slides selects 2, and an empty
        // list gives -1.
        TimeLine.SetFrameIndex(std::min(Record.FrameIndex, Frames->Count() - 1));
        // The partial pastes do not seek by themselves. A whole-project paste has already done so,
        // but before the current slide was set just above.
        if (ASeekFlag) {
            if (Frames->Count() == 0)
                Form->StopPlayers();
            else
                Form->SeekPreview(Record.TimePosition, false);
        } else {
            Form->RefreshVisibleLayers();
        }
        Form->RefreshPreviewFrame();
        LogI(QStringLiteral("HistoryVERecord.PasteToVideoEditor Pnt-2"));
        TimeLine.DeselectAll(-1);
        for (int32_t i = 0; i < Frames->Count(); ++i) {
            // The recorded flags may be fewer than the slides; slides beyond them stay deselected.
            if (size_t(i) < Record.SelectSlides.size() && Record.SelectSlides[size_t(i)])
                TimeLine.SelectFrame(i, false, true);
            TFrame *F = Frames->GetFrame(i);
            F->SetMuteIconVisible(F->DataPointer() && F->DataPointer()->Mute);
        }
        // In these four fields -1 means nothing was selected, so the call is skipped.
        if (Record.LayerSelIndex != -1)
            TimeLine.SelectLayer(Record.LayerSelIndex);
        if (Record.VideoLayerSelIndex != -1)
            TimeLine.SelectVideoLayer(Record.VideoLayerSelIndex);
        if (Record.TrackSelIndex != -1)
            TimeLine.SelectMusic(Record.TrackSelIndex);
        if (Record.RecordsSelIndex != -1)
            TimeLine.SelectRecord(Record.RecordsSelIndex);
        // Read after the paste, so it is the restored ratio that decides.
        const TPoint Ratio = VEContainer->Ratio();
        if ((Ratio.X == 0 && Ratio.Y == 0) || VEContainer->AutoRatio())
            Form->SetAutoRatio();
        VEContainer->Links.Layers = Record.LayersLink;
        VEContainer->Links.VideoLayers = Record.VideoLayersLink;
        VEContainer->Links.Musics = Record.MusicTracksLink;
        VEContainer->Links.Records = Record.RecordTrackLink;
        Form->ApplyViewState(Record);
        LogI(QStringLiteral("HistoryVERecord.PasteToVideoEditor Pnt-3"));
    } catch (...) {
        LogSwallowedException("HistoryVERecord.PasteToVideoEditor");
    }
    // A block of its own, so the closing steps still run when something above threw.
    try {
        Form->AfterRestore(Record.RecordType);
        QString Params;
        // The project takes over the view's text when there is one; after a layers-only paste this
        // is how the restored text reaches VyqParamsLayers.
        if (Form->GetVYQParamsLayers(Params))
            VEContainer->VyqParamsLayers = Params;
    } catch (...) {
        LogSwallowedException("HistoryVERecord.PasteToVideoEditor");
    }
    LogI(QStringLiteral("HistoryVERecord.PasteToVideoEditor end"));
    return Done;
}
