// The storyboard's item operations: adding, inserting, copying, duplicating, deleting and
// reordering items, with the item list and the slide list kept in step.
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/FolderHelpers.h"
#include "src/project/ItemEditing.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/SlidePictureWorker.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServices.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <unordered_map>

namespace
{

// The copy gets the same class as the model, which later lets CopyItem copy the fields of that
// class. An item of none of the four classes gets a plain TVideoItem, so the result is never null.
std::unique_ptr<TVideoItem> NewItemOfKind(const TVideoItem &Like)
{
    if (dynamic_cast<const TVideoItemFile *>(&Like))
        return std::make_unique<TVideoItemFile>();
    if (dynamic_cast<const TVideoItemPhoto *>(&Like))
        return std::make_unique<TVideoItemPhoto>();
    if (dynamic_cast<const TVideoItemSlide *>(&Like))
        return std::make_unique<TVideoItemSlide>();
    if (dynamic_cast<const TVideoItemTitles *>(&Like))
        return std::make_unique<TVideoItemTitles>();
    return std::make_unique<TVideoItem>();
}

// A failed copy leaves the target as it was.
void CopyOver(const QString &From, const QString &To)
{
    // Equal paths have to stop here because the target is removed next: the only copy of the file
    // would be lost. A missing source also ends the call before the target is touched.
    if (From.isEmpty() || To.isEmpty() || From == To || !FileExists(From))
        return;
    // QFile::copy does not overwrite an existing file, so the target has to go first.
    QFile::remove(To);
    QFile::copy(From, To);
}

} // namespace

void TProjectVideoEditor::Invalidate()
{
    if (StoryBoard && StoryBoard->OnInvalidate)
        StoryBoard->OnInvalidate(false);
}

// Builds the slide but does not place it: the caller still owns the frame and hands it to the
// timeline. Item is kept by address, in the slide and possibly in a picture job, so it must not
// move or be freed while they refer to it. Adding also decides the letterbox and cut-begin
// handling of the pictures, which is why AddItem passes true and InsertItem false.
std::unique_ptr<TFrame> TProjectVideoEditor::MakeSlide(TVideoItem &Item, bool GenerateID,
                                                       bool AddVolumePoints, bool Adding,
                                                       TBitmap32 *PreviewItem)
{
    auto Slide = std::make_unique<TFrame>(StoryBoard->FrameList());
    FillSlideFromItem(*Slide, Item, AddVolumePoints, Adding);
    // Has to come before the job below, which records the ID. The counter is raised first, so with
    // FFrameIdCounter at 7 the item gets 8.
    if (GenerateID)
        Item.SetID(++FFrameIdCounter);
    TStoryBoardSizes Sizes;
    Sizes.Picture = StoryBoardRatio;
    Sizes.Thumbnail = SlideThumbnailSize;
    // A load or paste leaves the pictures it would make from the item itself to the worker.
    if (FLaterPictures && (!PreviewItem || PreviewItem->Empty())) {
        // An item that gives no picture copy falls through, and its pictures are made at once
        // below.
        if (std::unique_ptr<TVideoItem> Copy = Item.NewPictureCopy()) {
            TSlidePictureJob Job;
            // The job carries its own copy of the item to draw from, and the address and ID to
            // find the original again.
            Job.Item = &Item;
            Job.ItemID = Item.ID();
            Job.Copy = std::move(Copy);
            Job.Sizes = Sizes;
            Job.Letterbox = Adding;
            Job.ClipAtCutBegin = Adding;
            FLaterPictures->push_back(std::move(Job));
            return Slide;
        }
    }
    MakeSlidePictures(*Slide, Item, PreviewItem, Adding, Adding, Sizes);
    return Slide;
}

// Makes room for NewItem in front of the slide now at Index. It must run before the new slide is
// inserted, because it takes the slide at Index for the one that will follow. With an empty list,
// or an Index at or past the end, nothing follows and nothing is moved.
void TProjectVideoEditor::ShiftFollowing(int32_t Index, TVideoItem &NewItem)
{
    TFrameList *Frames = StoryBoard->FrameList();
    if (Frames->Count() == 0 || Index < 0 || Index >= Frames->Count())
        return;
    TVideoItem *Next = Frames->GetFrame(Index)->DataPointer();
    if (!Next)
        return;
    // The rows are shifted from the start of the following slide, brought down by 1000, plus half
    // the transition of the slide before it. With time_offset_us 10000000 and a previous
    // transition of 2000, At is 10000 + 1000 = 11000.
    int64_t At = Next->time_offset_us / 1000;
    if (Index > 0)
        if (const TVideoItem *Prev = Frames->GetFrame(Index - 1)->DataPointer())
            At += Prev->Transition.Duration / 2;
    const int64_t Shift = InsertedItemShift(NewItem);
    // Each row moves only while its link is on; AddItem with an index switches the links off
    // around its call for this reason.
    if (Links.Layers)
        StoryBoard->MoveLayers(StoryBoard->LayersList(), At, Shift);
    if (Links.VideoLayers)
        StoryBoard->MoveLayers(StoryBoard->VideoLayersList(), At, Shift);
    if (Links.Musics)
        StoryBoard->MoveTracks(StoryBoard->TrackList(), At, Shift);
    if (Links.Records)
        StoryBoard->MoveTracks(StoryBoard->RecordsTrackList(), At, Shift);
    // The new item takes over the start of the slide it pushes back, so this has to be read before
    // the loop raises it.
    NewItem.time_offset_abs = Next->time_offset_abs;
    NewItem.time_offset_us = Next->time_offset_us;
    const int64_t Offset = InsertedItemOffset(NewItem);
    const double Speed = ItemSpeed(NewItem);
    // The absolute offset grows by the full amount and the other by that amount divided by the new
    // item's speed: an Offset of 6000000 at Speed 2 adds 6000000 to time_offset_abs and 3000000 to
    // time_offset_us.
    for (int32_t i = Index; i < Frames->Count(); ++i) {
        if (TVideoItem *Item = Frames->GetFrame(i)->DataPointer()) {
            Item->time_offset_abs += Offset;
            Item->time_offset_us += int64_t(double(Offset) / Speed);
        }
    }
}

// A negative Index appends through the other overload and skips the list refresh. An Index at or
// past the end also appends, since Middle is then false, and only a place between slides goes
// through ShiftFollowing.
int32_t TProjectVideoEditor::AddItem(TVideoItem *VideoItem, bool GenerateID, int32_t Index,
                                     bool AddVolumePoints, TBitmap32 *PreviewItem)
{
    if (Index < 0)
        return AddItem(VideoItem, false, GenerateID, 0, AddVolumePoints, PreviewItem);
    // Placed without moving anything after it, and listed in slide order.
    TFrameList *Frames = StoryBoard ? StoryBoard->FrameList() : nullptr;
    const bool Middle = Frames && Index < Frames->Count();
    const TRowLinks Saved = Links;
    // With the links off, ShiftFollowing leaves the layers, music and voice rows where they are.
    // It still moves the slides' offsets, which is why they are saved next.
    if (Middle)
        Links = TRowLinks{false, false, false, false};
    std::vector<std::pair<int64_t, int64_t>> Offsets;
    if (Middle)
        for (int32_t i = 0; i < Frames->Count(); ++i)
            if (const TVideoItem *Item = Frames->GetFrame(i)->DataPointer())
                Offsets.emplace_back(Item->time_offset_abs, Item->time_offset_us);
    const int32_t Placed = AddItem(VideoItem, Middle, GenerateID, Index, AddVolumePoints, PreviewItem);
    // The call above logs and swallows the exceptions of its work, so the user's links are put
    // back after a failed add too.
    Links = Saved;
    // The saved pairs are in the old slide order, so the new slide is skipped without using one
    // up. With three slides and Placed 1, slide 0 gets pair 0, slide 2 gets pair 1 and slide 3
    // gets pair 2. Slides without an item are skipped in both loops, which keeps the pairs
    // aligned.
    if (Middle && Placed >= 0) {
        size_t k = 0;
        for (int32_t i = 0; i < Frames->Count() && k < Offsets.size(); ++i) {
            TVideoItem *Item = Frames->GetFrame(i)->DataPointer();
            if (i == Placed || !Item)
                continue;
            Item->time_offset_abs = Offsets[k].first;
            Item->time_offset_us = Offsets[k].second;
            ++k;
        }
    }
    // The call above put the item at the end of List; this moves it to the position of its slide.
    UpdateFromTimeLine();
    return Placed;
}

// Takes ownership of VideoItem from the start. A result of -1 means that no slide was placed and
// the item has been freed, so the caller must not use the pointer again.
int32_t TProjectVideoEditor::AddItem(TVideoItem *VideoItem, bool Drop, bool GenerateID, int32_t Index,
                                     bool AddVolumePoints, TBitmap32 *PreviewItem)
{
    if (!VideoItem)
        return -1;
    std::unique_ptr<TVideoItem> Owned(VideoItem);
    int32_t Placed = -1;
    bool Listed = false;
    try {
        if (!StoryBoard)
            throw EInvalidOperation(QStringLiteral("The document has no timeline"));
        TFrameList *Frames = StoryBoard->FrameList();
        std::unique_ptr<TFrame> Slide = MakeSlide(*VideoItem, GenerateID, AddVolumePoints, true, PreviewItem);
        // From here List owns the item and Owned is empty, so a later failure has to take the item
        // out of List; Listed tells the handler so.
        List.push_back(std::move(Owned));
        Listed = true;
        for (int32_t i = 0; i < Frames->Count(); ++i) {
            TFrame *F = Frames->GetFrame(i);
            // Unselecting a slide that is not selected changes nothing.
            if (F->Select() || F->SelectEffect())
                F->SetSelect(false);
            F->SetTextEnabled(false);
        }
        // Kept because Slide gives up its pointer when the timeline takes the frame.
        TFrame *New = Slide.get();
        // Through the timeline so that its storyboard layout (scroll range) follows.
        if (Drop) {
            // Comes before the insertion, while Index still names the slide that will follow.
            ShiftFollowing(Index, *VideoItem);
            Placed = StoryBoard->InsertFrame(std::clamp(Index, 0, Frames->Count()), Slide.release());
        } else {
            Placed = StoryBoard->AddFrame(Slide.release());
        }
        New->SetSelect(true);
        New->SetTextEnabled(false);
        New->SetImproveIconVisible(IsItemImproved(*VideoItem));
        Invalidate();
    } catch (...) {
        if (AppLog)
            AppLog->LogE(QStringLiteral("TProjectVideoEditor.AddItem except"));
        // An item whose slide was never placed must not stay listed.
        if (Placed < 0 && Listed) {
            // Erasing the entry frees the item. Once the slide is placed it refers to the item, so
            // a failure after that, for example while selecting, keeps both and still returns the
            // index.
            auto It =
                std::find_if(List.begin(), List.end(), [&](const auto &P) { return P.get() == VideoItem; });
            if (It != List.end())
                List.erase(It);
        }
    }
    return Placed;
}

// Differs from AddItem in that exceptions reach the caller, the selection stays alone and the item
// goes to FUnlisted rather than List. DoubleItem lists it itself; otherwise the next
// UpdateFromTimeLine does. VideoItem is owned from the start and is freed if the call throws
// before it is stored.
void TProjectVideoEditor::InsertItem(int32_t Index, TVideoItem *VideoItem, bool GenerateID,
                                     bool AddVolumePoints, bool MoveLayers, TBitmap32 *PreviewItem)
{
    if (!VideoItem)
        return;
    std::unique_ptr<TVideoItem> Owned(VideoItem);
    if (!StoryBoard)
        throw EInvalidOperation(QStringLiteral("The document has no timeline"));
    std::unique_ptr<TFrame> Slide = MakeSlide(*VideoItem, GenerateID, AddVolumePoints, false, PreviewItem);
    if (MoveLayers)
        ShiftFollowing(Index, *VideoItem);
    TFrame *New = Slide.get();
    // The item has its owner before the timeline receives a slide that refers to it.
    FUnlisted.push_back(std::move(Owned));
    StoryBoard->InsertFrame(std::clamp(Index, 0, StoryBoard->FrameList()->Count()), Slide.release());
    New->SetImproveIconVisible(IsItemImproved(*VideoItem));
}

// Copies content into ToItem, creating an item of the same class when it is null, which the caller
// then owns. The ID, the time offsets and the file paths of ProjectVYQ are not copied: the target
// keeps its own. If the two items differ in class, just the common part is copied.
void TProjectVideoEditor::CopyItem(const TVideoItem *FromItem, TVideoItem *&ToItem)
{
    if (!FromItem)
        return;
    if (!ToItem)
        ToItem = NewItemOfKind(*FromItem).release();
    const TVideoItem &F = *FromItem;
    TVideoItem &T = *ToItem;
    T.TypeItem = F.TypeItem;
    T.Duration = F.Duration;
    T.Transition = F.Transition;
    T.OrigSize = F.OrigSize;
    T.PositionInfo = F.PositionInfo;
    T.CropInfo = F.CropInfo;
    T.BlurInfo = F.BlurInfo;
    T.PanZoomInfo = F.PanZoomInfo;
    T.UpdateVideo = F.UpdateVideo;
    T.Volume = F.Volume;
    T.GainVolume = F.GainVolume;
    T.SetUseBackgroundColor(F.UseBackgroundColor());
    T.SetBackgroundColor(F.BackgroundColor());
    T.Data = F.Data;
    T.EffectsData = F.EffectsData;
    T.EffectsQtData = F.EffectsQtData;

    // A source without an audio list leaves the target's list as it is. Otherwise the resize makes
    // the counts equal, and entries the target already had are overwritten.
    if (F.AudioList) {
        if (!T.AudioList)
            T.AudioList = std::make_unique<TAudioList>();
        auto &To = T.AudioList->AudioFiles;
        const auto &From = F.AudioList->AudioFiles;
        To.resize(From.size());
        for (size_t i = 0; i < From.size(); ++i) {
            To[i].FileName = From[i].FileName;
            To[i].EndFile = From[i].EndFile;
            To[i].TimeStart = From[i].TimeStart;
            To[i].TimeLength = From[i].TimeLength;
            To[i].Title = From[i].Title;
        }
    }

    // The layer document travels as its packed file.
    if (!F.ProjectVYQ.isEmpty())
        const_cast<TVideoItem &>(F).SaveLayersToTemplateFile(F.ProjectVYQ);
    // The source has just written its current layers to its packed file, so the copy holds them as
    // they are now. The target then loads from its own file and shares no layer document with the
    // source.
    CopyOver(F.ProjectVYQ, T.ProjectVYQ);
    if (!T.ProjectVYQ.isEmpty()) {
        QString ErrorKey;
        T.LoadLayersFromTemplateFile(ErrorKey, T.ProjectVYQ);
    }

    if (const auto *FV = dynamic_cast<const TVideoItemFile *>(&F)) {
        if (auto *TV = dynamic_cast<TVideoItemFile *>(&T)) {
            TV->VideoFile = FV->VideoFile;
            TV->VideoSize = FV->VideoSize;
            TV->CutBegin = FV->CutBegin;
            TV->CutEnd = FV->CutEnd;
            TV->AudioStreamIndex = FV->AudioStreamIndex;
            TV->SetAudioStreamCount(FV->AudioStreamCount());
            TV->SetVideoStreamCount(FV->VideoStreamCount());
            TV->FrameRate = FV->FrameRate;
            TV->DARInfo = FV->DARInfo;
            TV->DARUserInfo = FV->DARUserInfo;
            TV->MetaInfo = FV->MetaInfo;
            TV->SetFrameDuration(FV->FrameDuration());
            TV->SetFileDuration(FV->FileDuration());
            TV->SetAudioDelayRelativeToVideo(FV->AudioDelayRelativeToVideo());
            TV->Mute = FV->Mute;
        }
    } else if (const auto *FP = dynamic_cast<const TVideoItemPhoto *>(&F)) {
        if (auto *TP = dynamic_cast<TVideoItemPhoto *>(&T)) {
            TP->PhotoFile = FP->PhotoFile;
            TP->PhotoSize = FP->PhotoSize;
        }
    } else if (const auto *FS = dynamic_cast<const TVideoItemSlide *>(&F)) {
        if (auto *TS = dynamic_cast<TVideoItemSlide *>(&T)) {
            TS->SlideFile = FS->SlideFile;
            TS->SlideSize = FS->SlideSize;
        }
    } else if (const auto *FT = dynamic_cast<const TVideoItemTitles *>(&F)) {
        if (auto *TT = dynamic_cast<TVideoItemTitles *>(&T)) {
            // The title file is copied under the same name into the target's temporary folder.
            // Without such a folder the target shares the source's path, and CopyOver does nothing
            // because both paths are equal.
            const QString Copy =
                T.VyqTempDir().isEmpty()
                    ? FT->TitleFile
                    : T.VyqTempDir() + ExtractFileName(QDir::fromNativeSeparators(FT->TitleFile));
            CopyOver(FT->TitleFile, Copy);
            TT->TitleFile = Copy;
            TT->TitleSize = FT->TitleSize;
        }
    }

    // The services are optional hooks, so each is tested before use. A source with no censor areas
    // leaves the target's censors untouched.
    const TVideoItemServices &S = VideoItemServices();
    if (const TCensors *From = F.Censors();
        From && S.CensorAreaCount && S.AssignCensors && S.CensorAreaCount(*From) > 0) {
        if (!T.Censors())
            T.CreateCensors();
        if (TCensors *To = T.Censors())
            S.AssignCensors(*To, *From);
    }
}

// Puts a copy of the slide at Index right after it, with a new ID. MoveLayers decides whether
// ShiftFollowing makes room for the copy.
void TProjectVideoEditor::DoubleItem(int32_t Index, bool MoveLayers)
{
    if (!StoryBoard || Index < 0 || Index >= StoryBoard->FrameList()->Count())
        return;
    const TVideoItem *Source = StoryBoard->FrameList()->GetFrame(Index)->DataPointer();
    if (!Source)
        return;
    std::unique_ptr<TVideoItem> New = NewItemOfKind(*Source);
    const bool Templated = Source->TypeItem == 3 || Source->TypeItem == 4;
    // The whole temporary folder goes over before CopyItem, so that the template files named
    // further down exist in the copy's folder too.
    if (Templated && !Source->VyqTempDir().isEmpty() && !New->VyqTempDir().isEmpty())
        CopyFolderTree(Source->VyqTempDir(), New->VyqTempDir(), true);
    TVideoItem *Target = New.get();
    CopyItem(Source, Target);
    // The template path is moved to the copy's folder with its file name kept, so the copy does
    // not depend on the source's files. The static_cast holds because NewItemOfKind gave the copy
    // the source's class.
    if (auto *FS = dynamic_cast<const TVideoItemSlide *>(Source))
        static_cast<TVideoItemSlide *>(Target)->SlideTemplateFile =
            New->VyqTempDir() + ExtractFileName(QDir::fromNativeSeparators(FS->SlideTemplateFile));
    else if (auto *FT = dynamic_cast<const TVideoItemTitles *>(Source))
        static_cast<TVideoItemTitles *>(Target)->TitleTemplateFile =
            New->VyqTempDir() + ExtractFileName(QDir::fromNativeSeparators(FT->TitleTemplateFile));
    InsertItem(Index + 1, New.release(), true, false, MoveLayers, nullptr);
    // Listed where its slide is.
    auto It =
        std::find_if(FUnlisted.begin(), FUnlisted.end(), [&](const auto &P) { return P.get() == Target; });
    // InsertItem left the item in FUnlisted. With Index 2 it goes to position 3 of List, or to the
    // end if List has no more than three entries.
    if (It != FUnlisted.end()) {
        std::unique_ptr<TVideoItem> Item = std::move(*It);
        FUnlisted.erase(It);
        const size_t At = size_t(Index) + 1;
        List.insert(At < List.size() ? List.begin() + ptrdiff_t(At) : List.end(), std::move(Item));
    }
    // Set again after the slide is made, as MakeSlide had the item as a modifiable reference; the
    // copy ends up with the source's values in any case.
    Target->PositionInfo = Source->PositionInfo;
    Target->CropInfo = Source->CropInfo;
    Invalidate();
}

// Erasing the entry destroys the item. The pointer is just compared, so one that neither list owns
// is left alone.
void TProjectVideoEditor::FreeItem(TVideoItem *Item)
{
    if (!Item)
        return;
    for (auto *Owner : {&List, &FUnlisted}) {
        auto It = std::find_if(Owner->begin(), Owner->end(), [&](const auto &P) { return P.get() == Item; });
        if (It != Owner->end()) {
            Owner->erase(It);
            return;
        }
    }
}

// Deletes the selected slides and then selects the one that took the place of the first. If slides
// 1 and 2 of five are selected, First is 1 and the new slide 1 is selected. If only slide 4 was,
// First is 4 but Last is 3, so slide 3 is selected.
void TProjectVideoEditor::Delete()
{
    if (!StoryBoard || StoryBoard->FrameList()->Count() == 0)
        return;
    TFrameList *Frames = StoryBoard->FrameList();
    int32_t First = -1;
    try {
        int32_t i = 0;
        while (i < Frames->Count()) {
            TFrame *Slide = Frames->GetFrame(i);
            if (!Slide->Select()) {
                ++i;
                continue;
            }
            if (First < 0)
                First = i;
            TVideoItem *Item = Slide->DataPointer();
            // The index stays where it is, since the next slide moves down into it. The item is
            // read beforehand and freed afterwards, so no slide in the list refers to a freed
            // item.
            StoryBoard->DelFrame(i);
            FreeItem(Item);
        }
    } catch (...) {
        LogSwallowedException("TProjectVideoEditor.Delete");
        return;
    }
    const int32_t Last = Frames->Count() - 1;
    try {
        // The timeline clamps a slide index, so a walk that deleted nothing clears the selection
        // itself rather than selecting the first slide.
        if (Frames->Count() == 0)
            StoryBoard->SelectFrame(-1, true, true);
        else if (First < 0)
            StoryBoard->DeselectAll(-1);
        else if (First <= Last)
            StoryBoard->SelectFrame(First, true, true);
        else if (First - 1 >= 0)
            StoryBoard->SelectFrame(First - 1, true, true);
    } catch (...) {
        LogSwallowedException("TProjectVideoEditor.Delete");
    }
    Invalidate();
}

// Does no selecting and no Invalidate of its own, unlike the overload above. An index out of range
// is ignored.
void TProjectVideoEditor::Delete(int32_t Index)
{
    try {
        if (!StoryBoard || Index < 0 || Index >= StoryBoard->FrameList()->Count())
            return;
        TVideoItem *Item = StoryBoard->FrameList()->GetFrame(Index)->DataPointer();
        StoryBoard->DelFrame(Index);
        FreeItem(Item);
    } catch (...) {
        LogSwallowedException("TProjectVideoEditor.Delete");
    }
}

// The new order is already in the frame list, and List just has to follow it.
void TProjectVideoEditor::MoveItem()
{
    UpdateFromTimeLine();
}

// Rebuilds List in slide order from the items of List and FUnlisted. With items A, B and C and
// slides showing C and A, List becomes C, A and B is destroyed. An item must therefore have its
// slide in place before this runs, and pointers to unshown items are invalid afterwards.
void TProjectVideoEditor::UpdateFromTimeLine()
{
    if (!StoryBoard)
        return;
    std::vector<std::unique_ptr<TVideoItem>> Old = std::move(List);
    for (auto &P : FUnlisted)
        Old.push_back(std::move(P));
    FUnlisted.clear();
    List.clear();
    // Linear in the item count: a load refreshes the list once per clip.
    std::unordered_map<const TVideoItem *, size_t> Where;
    Where.reserve(Old.size());
    for (size_t i = 0; i < Old.size(); ++i)
        if (Old[i])
            Where.emplace(Old[i].get(), i);
    TFrameList *Frames = StoryBoard->FrameList();
    List.reserve(size_t(Frames->Count()));
    for (int32_t i = 0; i < Frames->Count(); ++i) {
        // A slide without an item finds nothing here, because null pointers were not put in the
        // map.
        const auto It = Where.find(Frames->GetFrame(i)->DataPointer());
        // The second test catches an item shown by two slides: it was moved out at the first one
        // and is listed once.
        if (It != Where.end() && Old[It->second])
            List.push_back(std::move(Old[It->second]));
    }
    // What no slide shows any more is freed with Old.
}

void TProjectVideoEditor::UpdateItem(TVyqProjectView *PaintVYQ,
                                     const TItemEffectIconsReader &ManagerEffectItem)
{
    RefreshSelectedSlide(PaintVYQ, ManagerEffectItem, true);
}

// With Picture the slide's picture is made anew and OnAfterUpdateItem is told; without it the item
// just gets the layer view, and the icons are refreshed in both cases. Without a selected slide
// that has an item, nothing happens.
void TProjectVideoEditor::RefreshSelectedSlide(TVyqProjectView *PaintVYQ,
                                               const TItemEffectIconsReader &ManagerEffectItem, bool Picture)
{
    if (!StoryBoard)
        return;
    const int32_t Index = StoryBoard->FrameIndex();
    TFrame *Slide = StoryBoard->FrameList()->GetFrame(Index);
    TVideoItem *Item = Slide ? Slide->DataPointer() : nullptr;
    if (!Item)
        return;
    // A failed picture or effect stack must not break the edit that asked for the refresh.
    try {
        std::unique_ptr<TBitmap32> Made;
        if (Picture) {
            Made = UpdatedItemPicture(*Item, PaintVYQ, StoryBoardRatio);
            // The item argument is null when the slide is not a video file, so the handler has to
            // allow for that.
            if (OnAfterUpdateItem)
                OnAfterUpdateItem(Index, dynamic_cast<TVideoItemFile *>(Item), Made.get());
        } else {
            Item->PaintVYQ = PaintVYQ;
        }
        if (ManagerEffectItem) {
            const TItemEffectIcons Icons = ManagerEffectItem(Item->EffectsData);
            SetSlideIcons(*Slide, *Item, &Icons);
        } else {
            SetSlideIcons(*Slide, *Item, nullptr);
        }
        if (Made)
            KeepSlidePicture(*Slide, *Made, SlideThumbnailSize);
        UpdateFromTimeLine();
        Invalidate();
    } catch (...) {
        LogSwallowedException("TProjectVideoEditor.UpdateItem");
    }
}

int32_t TProjectVideoEditor::GetCountTextLayers(int32_t Index) const
{
    if (Index < 0 || !StoryBoard)
        return 0;
    const TFrame *Slide = StoryBoard->FrameList()->GetFrame(Index);
    const TVideoItem *Item = Slide ? Slide->DataPointer() : nullptr;
    // The leading :: reaches the free function, which the member of the same name would otherwise
    // hide.
    return Item ? ::GetCountTextLayers(*Item) : 0;
}

// Goes by TypeItem, not by the item's class, and gives -1 when no slide matches.
int32_t TProjectVideoEditor::GetFirstVideoIndex() const
{
    if (!StoryBoard)
        return -1;
    TFrameList *Frames = StoryBoard->FrameList();
    for (int32_t i = 0; i < Frames->Count(); ++i)
        if (const TVideoItem *Item = Frames->GetFrame(i)->DataPointer(); Item && Item->TypeItem == 1)
            return i;
    return -1;
}
