/*
 * Holds the open project in memory: its items, its storyboard and tracks, its file name, and the
 * slide pictures made by workers after a load. Clear empties this state in an order that respects
 * raw pointers, since slides and picture jobs point at items owned by List or FUnlisted. During a
 * load, a TLaterPictures scope gathers jobs; when it ends, StartSlidePictures hands them to
 * workers, and TakeSlidePictures puts each result on its slide if the item is still the same.
 * RecordDiskStamp has to run after the project file is read or written, because
 * ProjectFileChangedOnDisk compares against that stamp.
 */
#include "src/project/ProjectVideoEditor.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Cores.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/StringTable.h"
#include "src/project/ItemEditing.h"
#include "src/project/ProjectHost.h"
#include "src/project/ProjectPreview.h"
#include "src/project/RecentProjects.h"
#include "src/project/SlidePictureWorker.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timeline/WavePaintData.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <unordered_set>

namespace
{

// A photo is read whole for its pictures: a few at once at most.
constexpr size_t MaxSlidePictureWorkers = 4;

} // namespace

// Writes each UTF-16 unit low byte first, with no byte order mark or terminator: U+20AC becomes AC
// 20. A character outside the basic plane is two units and so takes four bytes.
QByteArray TextToUtf16Bytes(const QString &Text)
{
    QByteArray bytes;
    bytes.resize(Text.size() * 2);
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const char16_t c = Text.at(i).unicode();
        bytes[2 * i] = char(c & 0xFF);
        bytes[2 * i + 1] = char(c >> 8);
    }
    return bytes;
}

QString Utf16BytesToText(const QByteArray &Bytes)
{
    QString text;
    // Integer division drops an odd last byte: 5 bytes give 2 characters.
    const qsizetype n = Bytes.size() / 2;
    text.resize(n);
    // The casts to uint8_t matter where char is signed: a low byte of AC would otherwise widen to
    // FFAC and overwrite the high byte when the two are combined.
    for (qsizetype i = 0; i < n; ++i)
        text[i] = QChar(char16_t(uint8_t(Bytes[2 * i]) | (uint8_t(Bytes[2 * i + 1]) << 8)));
    return text;
}

// With a null Host the document creates and owns one, so FHost is set either way and Host() can
// dereference it untested. A host passed in is only pointed at and has to outlive the document.
TProjectVideoEditor::TProjectVideoEditor(TProjectHost *Host)
    : RecentFile(std::make_unique<TRecentFile>()), AudioList(std::make_unique<TAudioList>()),
      FOwnHost(Host ? nullptr : std::make_unique<TProjectHost>()), FHost(Host ? Host : FOwnHost.get()),
      FBackups(*this)
{
    Name = NEW_PROJECT_NAME_DEF;
    UpdateCaption();
    GetVersionNumbers(FPrjMajor, FPrjMinor);
}

TProjectVideoEditor::~TProjectVideoEditor()
{
    // Clear comes before StoryBoard is dropped, since ClearTimeline does nothing without a
    // storyboard.
    Clear();
    StoryBoard = nullptr;
}

TProjectHost &TProjectVideoEditor::Host() const
{
    return *FHost;
}

void TProjectVideoEditor::UpdateCaption()
{
    Host().SetCaption(Name + QStringLiteral(" - Quorvel"));
}

void TProjectVideoEditor::ClearTimeline()
{
    if (!StoryBoard)
        return;
    StoryBoard->Clear();
    StoryBoard->LayersList()->Clear();
    StoryBoard->VideoLayersList()->Clear();
    StoryBoard->TrackList()->Clear();
    StoryBoard->RecordsTrackList()->Clear();
}

// Used by both NewProject and the destructor. The project's file name and backup names are left
// alone here; NewProject resets those itself.
void TProjectVideoEditor::Clear()
{
    // Pictures still to come are for the items going now.
    FSlidePictures.clear();
    if (FLaterPictures)
        FLaterPictures->clear();
    // The slides point at the items: they go first.
    ClearTimeline();
    for (auto &item : List) {
        try {
            item.reset();
        } catch (...) {
            // One item failing to go must not keep the others.
            LogSwallowedException("TProjectVideoEditor.Clear");
        }
    }
    List.clear();
    FUnlisted.clear();
    AudioList->AudioFiles.clear();
    Name = NEW_PROJECT_NAME_DEF;
    FLayersData.clear();
    FVideoPostCard = false;
}

void TProjectVideoEditor::NewProject()
{
    FProjectFilesExists = true;
    Host().ResetVideoLayerPlayers();
    FModified = false;
    try {
        Clear();
        Host().ResetTimeLineView();
    } catch (...) {
        // A timeline that failed to reset must not keep the project from being renamed.
        LogSwallowedException("TProjectVideoEditor.NewProject");
    }
    // The backup names are emptied further down, after both of these calls, so the calls still see
    // the names of the project being left.
    FBackups.DelFileNameBkp();
    FBackups.DelFileNameBkpOld();
    Name = TProjectBackups::GenPrjCurrentName();
    SetPrjFileName(QString());
    UpdateCaption();
    FModified = false;
    FMixMusic = true;
    FMixVol = 32;
    TextStyleCurIndex = 0;
    FProjectDuration = 0;
    FFrameIdCounter = 0;
    FLayersData.clear();
    VyqParamsLayers.clear();
    FBackups.FFileNameBkp.clear();
    FBackups.FFileNameBkpOld.clear();
    ResetLayerIDCounter();
    FProjectFiles.clear();
}

void TProjectVideoEditor::SetRatio(int32_t X, int32_t Y)
{
    if (FRatio.X != X || FRatio.Y != Y)
        FRatio = TPoint{X, Y};
}

void TProjectVideoEditor::SetPrjFileName(const QString &Value)
{
    SetRecentPrjFileName(FPrjFileName, RecentFile.get(), Value);
}

namespace
{

// Size -1 means the file does not exist, which keeps it apart from an empty file of size 0.
struct TFileState {
    int64_t Size = -1;
    int64_t Modified = 0;
};

TFileState FileStateOf(const QString &FileName)
{
    const QFileInfo info(FileName);
    if (!info.exists())
        return {};
    return {info.size(), info.lastModified().toMSecsSinceEpoch()};
}

} // namespace

// Path is stored along with size and time, so a stamp taken for one file is not used to judge
// another after the project is renamed.
void TProjectVideoEditor::RecordDiskStamp()
{
    const TFileState state = FileStateOf(FPrjFileName);
    FDiskStamp = {FPrjFileName, state.Size, state.Modified};
}

bool TProjectVideoEditor::ProjectFileChangedOnDisk() const
{
    // Only a file this document has read or written is compared; a removed one loses nothing.
    if (FPrjFileName.isEmpty() || FDiskStamp.Path != FPrjFileName || FDiskStamp.Size < 0)
        return false;
    const TFileState now = FileStateOf(FPrjFileName);
    // Either difference is enough: the time catches an edit that leaves the size unchanged.
    return now.Size >= 0 && (now.Size != FDiskStamp.Size || now.Modified != FDiskStamp.Modified);
}

void TProjectVideoEditor::SetProgramTemp(const QString &Value)
{
    FProgramTemp = Value;
    // The menu items are handed over first, so RecentFile already has them when its own
    // SetProgramTemp runs.
    RecentFile->MenuItemRecentProjects = MenuItemRecentProjects;
    RecentFile->MenuItemRecentRecords = MenuItemRecentRecords;
    RecentFile->SetProgramTemp(Value);
}

void TProjectVideoEditor::SetOnAfterUpdateMenu(std::function<void(TRecentFile *Sender)> Value)
{
    FAfterUpdateMenuEvent = std::move(Value);
    if (RecentFile)
        RecentFile->OnAfterUpdateMenu = FAfterUpdateMenuEvent;
}

void TProjectVideoEditor::UpdateRecentRecord(const QString &FileName)
{
    RecentFile->UpdateRecentRecord(FileName);
}

QString TProjectVideoEditor::GetRecentProject(int32_t Index)
{
    return RecentFile->GetRecentProject(Index);
}

QString TProjectVideoEditor::GetRecentRecord(int32_t Index)
{
    return RecentFile->GetRecentRecord(Index);
}

bool TProjectVideoEditor::FoundRecentProjects() const
{
    return RecentFile->FoundRecentProjects();
}

int32_t TProjectVideoEditor::RecentProjectsCount() const
{
    return RecentFile->RecentProjectsCount();
}

bool TProjectVideoEditor::GetPrjPreview(int32_t Index, int32_t AWidth, std::unique_ptr<TBitmap32> &APreview)
{
    TItemPrjPreviewRenderer Renderer(OnAfterUpdateItem);
    // The leading :: is needed to reach the free function, because the member of the same name
    // hides it here.
    return ::GetPrjPreview(*RecentFile, Index, AWidth, APreview, Renderer);
}

// Adds up the played lengths and takes off the overlap of each transition between neighbours.
// Slides without an item are left out first, so neighbours are the slides that do have one. The
// result is also kept in FProjectDuration.
int64_t TProjectVideoEditor::GetProjectDuration()
{
    std::vector<const TVideoItem *> items;
    if (StoryBoard) {
        TFrameList *frames = StoryBoard->FrameList();
        for (int32_t i = 0; i < frames->Count(); ++i)
            if (const TVideoItem *item = frames->GetFrame(i)->DataPointer())
                items.push_back(item);
    }
    // The played length: a video clip runs its cut at its speed.
    const auto played = [](const TVideoItem *item) -> int64_t {
        const int64_t cut = item->GetCutDuration();
        if (item->TypeItem != 1)
            return cut;
        // A cut of 9000 at speed 2 plays for 4500. A speed of zero or less counts as normal speed,
        // which also avoids dividing by zero.
        const double speed = item->UpdateVideo.SpeedVideo;
        return speed > 0 ? int64_t(double(cut) / speed) : cut;
    };
    int64_t sum = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const int64_t len = played(items[i]);
        sum += len;
        if (i + 1 < items.size()) {
            // An overlap is held between 0 and half the shorter neighbour. With lengths 10000 and
            // 4000 and a transition of 3000, only 2000 comes off, giving 12000. The last item's
            // transition has no follower and is not counted.
            const int64_t shorter = std::min(len, played(items[i + 1]));
            sum -= std::min<int64_t>(std::max<int64_t>(items[i]->Transition.Duration, 0), shorter / 2);
        }
    }
    FProjectDuration = sum;
    return sum;
}

TProjectVideoEditor::TLaterPictures::TLaterPictures(TProjectVideoEditor &Doc) : FDoc(Doc)
{
    // Only the outermost scope lends its list to the document; an inner one leaves the jobs to
    // gather there, so they start once, when the whole load is over.
    FNested = FDoc.FLaterPictures != nullptr;
    if (FDoc.SlidePicturesAfterLoad && !FNested)
        FDoc.FLaterPictures = &FJobs;
}

TProjectVideoEditor::TLaterPictures::~TLaterPictures()
{
    if (FNested)
        return;
    // Detached before the jobs are moved out, so the document no longer points into a scope that
    // is ending. The catch below matters because an exception leaving a destructor would end the
    // program.
    FDoc.FLaterPictures = nullptr;
    try {
        FDoc.StartSlidePictures(std::move(FJobs));
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogE(QStringLiteral("TProjectVideoEditor.TLaterPictures: slide pictures: ") +
                         QString::fromLocal8Bit(E.what()));
    }
}

bool TProjectVideoEditor::WaitForSlidePictures(int32_t TimeoutMs)
{
    // One deadline covers all the workers: of 500 ms, if the first takes 300, the next gets about
    // 200. Once it has passed, the wait is clamped to 0, so a worker is still asked whether it has
    // finished.
    const auto Deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(TimeoutMs, 0));
    while (!FSlidePictures.empty()) {
        TSlidePictureWorker *Worker = FSlidePictures.front().get();
        const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(
            Deadline - std::chrono::steady_clock::now());
        if (!Worker->Wait(int32_t(std::clamp<int64_t>(Left.count(), 0, INT32_MAX))))
            return false;
        // A handler may have started another load meanwhile: only this worker is let go.
        if (!FSlidePictures.empty() && FSlidePictures.front().get() == Worker)
            FSlidePictures.erase(FSlidePictures.begin());
    }
    return true;
}

void TProjectVideoEditor::StartSlidePictures(std::vector<TSlidePictureJob> Jobs)
{
    // Workers that delivered everything have nothing left to do.
    std::erase_if(FSlidePictures, [](const auto &Worker) { return Worker->Delivered(); });
    // Jobs carry raw item pointers, so a job whose item has gone is dropped here by comparing
    // addresses, without touching the item.
    std::unordered_set<const TVideoItem *> Held;
    for (const auto &Item : List)
        Held.insert(Item.get());
    for (const auto &Item : FUnlisted)
        Held.insert(Item.get());
    Jobs.erase(std::remove_if(Jobs.begin(), Jobs.end(),
                              [&](const TSlidePictureJob &Job) { return !Held.count(Job.Item); }),
               Jobs.end());
    if (Jobs.empty())
        return;
    TSlidePictureThread *Thread = Host().SlidePictureThread();
    // Without the window's thread (an export from the command line) nothing else runs while the
    // pictures are made, and a run waits for all of them: they are shared among threads of their own,
    // in runs of the storyboard's order.
    const size_t Workers = Thread ? 1
                                  : std::clamp<size_t>(size_t(rtl::UsableCores()), 1,
                                                       std::min(Jobs.size(), MaxSlidePictureWorkers));
    // Rounded up so that no job is left over: 10 jobs for 4 workers make runs of 3, 3, 3 and 1. It
    // can also need fewer workers than allowed: 5 jobs make runs of 2, 2 and 1.
    const size_t Each = (Jobs.size() + Workers - 1) / Workers;
    for (size_t First = 0; First < Jobs.size(); First += Each) {
        std::vector<TSlidePictureJob> Run;
        for (size_t i = First; i < std::min(First + Each, Jobs.size()); ++i)
            Run.push_back(std::move(Jobs[i]));
        FSlidePictures.push_back(std::make_unique<TSlidePictureWorker>(
            std::move(Run), [this](TSlidePictureResult &Result) { TakeSlidePictures(Result); }, Thread));
    }
}

// Receives a worker's result. The slide is looked up by its item's address rather than a stored
// index, since slides may have moved while the picture was being made.
void TProjectVideoEditor::TakeSlidePictures(TSlidePictureResult &Result)
{
    if (!StoryBoard)
        return;
    const TSlidePictureJob &Job = Result.Job;
    TFrameList *Frames = StoryBoard->FrameList();
    int32_t Index = -1;
    for (int32_t i = 0; i < Frames->Count() && Index < 0; ++i)
        if (Frames->GetFrame(i)->DataPointer() == Job.Item)
            Index = i;
    // Without a match Index is still -1 and Slide has to come back null. Slide is tested before
    // Job.Item is read, because only a slide still pointing at the item shows that the pointer can
    // be followed; the ID then tells apart a new item at the same address.
    TFrame *Slide = Frames->GetFrame(Index);
    // The item went, or another took its place.
    if (!Slide || Job.Item->ID() != Job.ItemID)
        return;
    TVideoItem &Item = *Job.Item;
    // The item took another file meanwhile (a filled placeholder): the old file's picture and sizes
    // would replace the new file's.
    if (SlidePictureSource(Item) != SlidePictureSource(*Job.Copy))
        return;
    // A slide an edit gave a picture since keeps it.
    if (Result.Made && Slide->Bitmap32() && Slide->Bitmap32()->Empty()) {
        Item.TakePictureChanges(*Job.Copy);
        Slide->SetBitmap32(Result.Slide->Bitmap32());
        if (TBitmap32 *Mini = Item.EditPreviewMini(); Mini && Job.Copy->PreviewMini())
            Mini->Assign(*Job.Copy->PreviewMini());
        if (Job.RefreshToHandler) {
            if (OnAfterUpdateItem)
                OnAfterUpdateItem(Index, dynamic_cast<TVideoItemFile *>(&Item), Result.RefreshPicture.get());
            // Given a picture for a slide showing its item, the handler only reads it: the slide
            // keeps what the worker brought down, unless the thumbnail's size changed since.
            if (Result.RefreshKept && Job.Sizes.Thumbnail == SlideThumbnailSize)
                Slide->TakeBitmap32(*Result.RefreshKept);
            else if (Result.RefreshPicture)
                KeepSlidePicture(*Slide, *Result.RefreshPicture, SlideThumbnailSize);
        }
        Invalidate();
    }
    // Done even when no picture was placed, as long as the item and its source still match the
    // job.
    if (Job.CropSource)
        TakeCropSourceSize(Item);
}
