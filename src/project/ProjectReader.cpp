// Reading a whole project from a container file or stream, with the storyboard items it holds.
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SwallowedException.h"
#include "src/effects/SkippedEffects.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/FolderHelpers.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqUtils.h"
#include "src/project/ClipProbes.h"
#include "src/project/DamagedProject.h"
#include "src/project/DiscSources.h"
#include "src/project/ItemEditing.h"
#include "src/project/LayerSections.h"
#include "src/project/MissingFiles.h"
#include "src/project/PostcardTemplates.h"
#include "src/project/ProjectChecks.h"
#include "src/project/ProjectHost.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/SectionXML.h"
#include "src/project/SlidePictureWorker.h"
#include "src/project/TrackSections.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServices.h"
#include "src/project/layers/TemplateHelpers.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/SimploXML.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timeline/WavePaintData.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QSet>
#include <QSize>
#include <algorithm>
#include <cmath>
#include <unordered_map>

// What one load carries between its methods. LoadProject, LoadProjectFromStream and LoadTemplate
// each make one on the stack; Load, LoadItem, ReadLayers and FindMissing fill it, and the entry
// method reads it afterwards to decide what to report and how to name the document. A fresh one
// per load keeps the answers, probes and picture sizes of an earlier project out of this one.
struct TProjectVideoEditor::TLoadState {
    QStringList SearchFolders;
    // Empty for a stream and for a backup with no project beside it. FindMissing then asks nothing
    // about clips and audio files, and the missing ones are left out instead.
    QString ProjectFolder;
    bool Backup = false;
    // Read from a file rather than a stream.
    bool FromFile = false;
    // The layer texts are only collected while the elements are read; Load turns them into layers
    // after the loop, when the items are in place.
    QString LayersText;
    QString VideoLayersText;
    bool DvdNoticeShown = false;
    // The load's effect stack reader: the caller's, or one made for this load (may be empty).
    TItemEffectIconsReader Effects;
    // A missing file was replaced through the dialog.
    bool Changed = false;
    // Folders the user searched for missing files, with the files under each by name: the load's
    // other missing files are looked for there before the user is asked again.
    std::vector<std::pair<QString, QHash<QString, QString>>> UserFolders;
    // Missing files found in those folders without asking, told once when the load ends.
    int32_t FoundInUserFolders = 0;
    // Missing files found in the search folders without asking, reported once when the load ends.
    QStringList FoundElsewhere;
    // Clips left out because their files are missing and nobody was asked.
    QStringList LeftOut;
    // Cancelled is the user's Cancel in the missing-file dialog, after which the entry methods
    // start a new project. Refused is a file made by a later major version; it keeps LoadProject
    // from marking an opened backup as modified.
    bool Cancelled = false;
    bool Refused = false;
    // The progress dialog stopped the element loop.
    bool Stopped = false;
    // A postcard template: placeholders are kept, the window is left alone.
    bool Template = false;
    // The template's own layer view (may be null).
    TVyqProjectView *TemplateView = nullptr;
    // The clip sources probed in this load.
    TClipProbes Probes;
    // Picture sizes read in this load, by file: many slides often show one picture.
    QHash<QString, QSize> PictureSizes;
};

namespace
{

// nearbyint follows the current rounding mode, by default halves to the even neighbour: 2.5 gives
// 2 and 3.5 gives 4. Frame sizes go through here, so another rounding could change them by one.
int32_t RoundEven(double v)
{
    return int32_t(std::nearbyint(v));
}

// A stream that is absent and one that is empty both come back as an empty string; ReadLayers
// treats the two alike.
QString ReadTextStream(TProjectFile &File, TElementDocXML *Parent, const QString &Name)
{
    TMemoryStream ms;
    if (File.ReadStream(Parent, Name, &ms) <= 0)
        return {};
    return Utf16BytesToText(QByteArray(ms.Memory(), qsizetype(ms.Size())));
}

void AddSubfolders(QStringList &Folders)
{
    // Expands a list of exactly one folder. A backup's list is still empty at LoadProject's first
    // call and is filled before the second; a list that already has its subfolders is left alone,
    // so they are not taken one level deeper.
    if (Folders.size() != 1)
        return;
    const QDir dir(Folders.first());
    for (const QString &sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        Folders.append(IncludeTrailingPathDelimiter(dir.filePath(sub)));
}

// One message for all the files a load found in other folders by itself.
QString FoundElsewhereMessage(const QStringList &Files)
{
    // Keeps the message box to a usable height: 17 files give 15 names and a closing "..." line.
    constexpr qsizetype MaxListed = 15;
    QString text = MSG_FILES_FOUND_ELSEWHERE;
    for (qsizetype i = 0; i < Files.size() && i < MaxListed; ++i)
        text += QStringLiteral("\r\n") + Files[i];
    if (Files.size() > MaxListed)
        text += QStringLiteral("\r\n...");
    return text;
}

void LogError(const QString &Text)
{
    if (AppLog)
        AppLog->LogE(Text);
}

// The template text must start with the 14-character mark before its XML header.
void RepairTemplateText(QString &Text)
{
    // The + 1 makes the position one-based, with 0 for not found. A header at position 15 has
    // exactly the 14 characters of the mark before it, and such a text is left alone. At position
    // 5 the 4 characters in front are removed and the mark is put there, which brings the header
    // to 15. Positions beyond 15 are not touched.
    qsizetype p = Text.indexOf(QStringLiteral("?xml encoding")) + 1;
    if (p == 0)
        p = Text.indexOf(QStringLiteral("?xml version")) + 1;
    LogError(QStringLiteral("TProjectVideoEditor.LoadProject: N = ") + QString::number(p));
    if (p < 15) {
        LogError(QStringLiteral("TProjectVideoEditor.LoadProject: LayersData caption error. Correct"));
        if (p > 1)
            Text.remove(0, p - 1);
        Text.prepend(QStringLiteral("&п;&»;&ї;&#60;"));
    }
}

// Stream facts a project does not store: the aspect, the audio stream count and the audio delay.
void ProbeLoadedVideo(TVideoItemFile &Item, TClipProbes &Probes)
{
    // Load probes the clips in one go before its element loop, so this is a lookup. Without a
    // result the item keeps what the project gave it.
    const TVideoProbe *P = Probes.Find(Item.VideoFile, Item.isDVD);
    if (!P)
        return;
    // An aspect the user chose stays.
    if (!(Item.DARUserInfo.X >= 1 && Item.DARUserInfo.Y >= 1)) {
        Item.PARInfo = TPoint{1, 1};
        if (P->HasDAR && P->DAR.X != 0 && P->DAR.Y != 0)
            Item.DARInfo = P->DAR;
    }
    Item.SetAudioStreamCount(P->AudioStreamCount);
    // The delay needs both streams, since it is the difference of their start times: audio at
    // 540000 and video at 500000 give 40. It is positive when the audio starts later.
    if (P->AudioStreamCount > 0 && P->VideoStreamCount > 0)
        Item.SetAudioDelayRelativeToVideo((P->FirstAudioStartTimeScaled - P->FirstVideoStartTimeScaled) /
                                          1000);
}

// The window's waveform extraction is paused for as long as this lives.
class TWavesPaused
{
public:
    // The pause is taken in the constructor and given back in the destructor, so the extraction
    // resumes on an early return and on an exception too. Copying is deleted because a copy would
    // resume a second time for one pause.
    explicit TWavesPaused(TProjectHost &Host) : FHost(Host) { FHost.WavesPauseExtract(); }
    ~TWavesPaused() { FHost.WavesResumeExtract(); }
    TWavesPaused(const TWavesPaused &) = delete;
    TWavesPaused &operator=(const TWavesPaused &) = delete;

private:
    TProjectHost &FHost;
};

QString UnreadableItemText(const QString &Name)
{
    return MSG_ERR_PROJECT_LOAD + QStringLiteral("\r\n") +
           ReadLangString(QStringLiteral("ProjectReader"), QStringLiteral("MSG_ITEM_UNREADABLE"),
                          QStringLiteral("The item \"%S\" cannot be read."))
               .replace(QLatin1String("%S"), Name);
}

// The refusal of a container whose directory text is not well formed: the loss of everything after
// the fault would otherwise pass for the project. Names the item being read there by its file, or
// by its place among the items when its file name is not whole.
QString DamagedText(TProjectFile &File)
{
    // Damage().Open is the chain of element indexes that were open at the fault: first the root
    // (0), then the root's child, then that child's field. {0, 4, 2} means the fault lies in field
    // 2 of the root's child 4.
    const TXMLDamage &damage = File.SimploXML()->Damage();
    const TElementDocXML *root = File.GetRoot();
    const QString itemTag = QStringLiteral("Item");
    // Counts the Item elements among the first End children of the root, so that the number shown
    // counts storyboard items and not settings. Children Ratio, Item, Item, VersionInfo, Item with
    // the fault in the last one give 2 before it, hence "No. 3". End may exceed the number of
    // children, and a null root counts 0.
    const auto itemsBefore = [&](size_t End) {
        int32_t n = 0;
        for (size_t i = 0; root && i < End && i < root->Elements().size(); ++i)
            n += root->Elements()[i]->Name() == itemTag ? 1 : 0;
        return n;
    };
    QString name;
    int32_t before = 0;
    const bool inRoot = !damage.Open.empty() && damage.Open[0] == 0 && root;
    if (inRoot && damage.Open.size() >= 2 && size_t(damage.Open[1]) < root->Elements().size()) {
        TElementDocXML *e = root->Elements()[size_t(damage.Open[1])].get();
        before = itemsBefore(size_t(damage.Open[1]));
        if (e->Name() != itemTag) {
            name = e->Name();
        } else {
            // The file name the item reader takes; one the fault cut into is no name.
            const auto &fields = e->Elements();
            const auto file = std::find_if(fields.begin(), fields.end(), [](const auto &f) {
                return f->Name().compare(QLatin1String("FileName"), Qt::CaseInsensitive) == 0;
            });
            // A fault inside the FileName field itself may have cut its text short, so the name is
            // dropped and the number is used below. The comparison of indexes is meaningful only
            // when the field was found, which the next test checks as well.
            const bool cut =
                damage.Open.size() >= 3 && size_t(damage.Open[2]) == size_t(file - fields.begin());
            if (file != fields.end() && !cut)
                name = (*file)->Text();
        }
    } else {
        // No child was open at the fault. Inside the root it then lies after the children already
        // read; outside the root all of its children count as read; without a root the count is 0.
        before = itemsBefore(inRoot ? size_t(damage.ChildrenRead) : root ? root->Elements().size() : 0);
    }
    if (name.isEmpty())
        name = QStringLiteral("No. %1").arg(before + 1);
    return UnreadableItemText(name);
}

// The refusal of the item Element of the project's root that the load cannot read whole: named by
// its file, else by its place among the items.
[[noreturn]] void RaiseUnreadableItem(TProjectFile &File, TElementDocXML *Element)
{
    // Does not return: LoadItem relies on the throw to leave its checks. The place is one-based
    // and counts Item elements only, so an unnamed item after a Ratio and two Items is "No. 3".
    // The exception passes through Load and ends the whole load, not just this item.
    QString name = File.ReadString(Element, QStringLiteral("FileName"), QString());
    if (name.isEmpty()) {
        int32_t place = 1;
        if (const TElementDocXML *root = File.GetRoot())
            for (const auto &e : root->Elements()) {
                if (e.get() == Element)
                    break;
                place += e->Name() == QStringLiteral("Item") ? 1 : 0;
            }
        name = QStringLiteral("No. %1").arg(place);
    }
    throw EProjectDamaged(UnreadableItemText(name));
}

// One message for the effects the load leaves out, by item; empty when none is.
QString SkippedEffectsMessage(const std::vector<std::unique_ptr<TVideoItem>> &Items)
{
    // Builds one line per item in the form "file: effect, effect". An item without a file is shown
    // by its place in the list, i + 1, with empty entries counted too.
    QStringList lines;
    for (size_t i = 0; i < Items.size(); ++i) {
        if (!Items[i] || Items[i]->EffectsData.isEmpty())
            continue;
        const QStringList skipped = SkippedEffects(Items[i]->EffectsData);
        if (skipped.isEmpty())
            continue;
        QString name = ItemFile(*Items[i]);
        if (name.isEmpty())
            name = QStringLiteral("No. %1").arg(i + 1);
        lines << name + QStringLiteral(": ") + skipped.join(QStringLiteral(", "));
    }
    if (lines.isEmpty())
        return QString();
    return ReadLangString(QStringLiteral("ProjectReader"), QStringLiteral("MSG_EFFECTS_SKIPPED"),
                          QStringLiteral("These effects cannot be shown and are left out:")) +
           QStringLiteral("\r\n") + lines.join(QStringLiteral("\r\n"));
}

// A clip lasts as long as its cut, the other kinds as long as their Duration. The static_cast
// holds because LoadItem makes type 1 items as TVideoItemFile.
int64_t ItemLength(const TVideoItem *Item)
{
    if (Item->TypeItem == 1) {
        auto *video = static_cast<const TVideoItemFile *>(Item);
        return video->CutEnd - video->CutBegin;
    }
    return Item->Duration;
}

} // namespace

// Resolves a path that does not exist, in this order: the search folders, the folders the user has
// already searched, then the dialog. It returns false only when the user cancels, and the load
// must then stop. True covers three outcomes: FileName now names an existing file; nothing was
// asked and FileName is unchanged; or the user chose to go on without it and Ignored is set.
// Callers therefore test FileExists again and look at Ignored to tell the last two apart.
bool TProjectVideoEditor::FindMissing(QString &FileName, bool NeedProjectFolder, TLoadState &State,
                                      bool &Ignored)
{
    Ignored = false;
    if (FileName.isEmpty() || FileExists(FileName))
        return true;
    if (NeedProjectFolder && State.ProjectFolder.isEmpty())
        return true;
    // Backslashes are turned first so that the name part is cut correctly whichever separator was
    // stored: "D:\clips\a.avi" gives "a.avi".
    const QString bare = ExtractFileName(QString(FileName).replace(QLatin1Char('\\'), QLatin1Char('/')));
    // Taken by reference: the trailing separator is written back to the list, which LoadItem also
    // passes to the items and the track loader uses.
    for (QString &folder : State.SearchFolders) {
        folder = IncludeTrailingPathDelimiter(folder);
        if (FileExists(folder + bare)) {
            FileName = folder + bare;
            if (!State.FoundElsewhere.contains(FileName))
                State.FoundElsewhere.append(FileName);
            return true;
        }
    }
    // Searches the name indexes built from folders the user has already pointed to. The file is
    // tested again because an index is a picture of the folder at the time it was searched. Unlike
    // a hit in the search folders, one here sets Changed, so LoadProject leaves the document
    // modified and the new path can be saved.
    const auto inUserFolders = [&] {
        for (const auto &[folder, files] : State.UserFolders) {
            const auto it = files.constFind(bare);
            if (it != files.constEnd() && FileExists(it.value())) {
                FileName = it.value();
                State.Changed = true;
                ++State.FoundInUserFolders;
                return true;
            }
        }
        return false;
    };
    if (inUserFolders())
        return true;
    TMissingFileQuery query;
    query.FileName = FileName;
    query.ProjectFolder = State.ProjectFolder;
    // The dialog answers through the query as well as by its result: FileName may come back as the
    // chosen path and SearchedFolder as the folder that was looked through.
    const int32_t answer = Host().FileNotFound(query);
    if (answer != FileNotFoundCancel && !query.SearchedFolder.isEmpty()) {
        const QString searched = IncludeTrailingPathDelimiter(query.SearchedFolder);
        // Each searched folder is indexed once. The comparison works on the name with its trailing
        // separator, which is how the folders are kept in the list.
        const bool known = std::any_of(State.UserFolders.begin(), State.UserFolders.end(),
                                       [&](const auto &f) { return f.first == searched; });
        if (!known)
            State.UserFolders.emplace_back(searched, FilesUnderFolder(searched));
    }
    switch (answer) {
    case FileNotFoundCancel:
        State.Cancelled = true;
        return false;
    case FileNotFoundFound:
        // A "found" answer with an empty or unchanged name brings nothing new. It falls out of the
        // switch and counts as ignored, so the same missing path is not taken for a found file.
        if (!query.FileName.isEmpty() && query.FileName != FileName) {
            FileName = query.FileName;
            State.Changed = true;
            return true;
        }
        break;
    default:
        // A folder searched without finding this file may still hold it under another path.
        if (inUserFolders())
            return true;
        break;
    }
    Ignored = true;
    return true;
}

// With a fixed ratio the height is worked out from the width and H is dropped: W = 1920 at 4:3
// gives 1440. An odd height goes up by one: W = 852 at 16:9 gives 479.25, rounded to 479, then
// 480. With an automatic ratio FRatio is 0:0 and H is used, still made even.
void TProjectVideoEditor::ApplyFrameSize(int32_t W, int32_t H)
{
    VideoWidth = W;
    VideoHeigth = H;
    if (FRatio.X > 0 && FRatio.Y > 0)
        VideoHeigth = RoundEven(double(VideoWidth) / FRatio.X * FRatio.Y);
    if (VideoHeigth % 2 != 0)
        ++VideoHeigth;
}

void TProjectVideoEditor::OrientStoryBoard()
{
    // A storyboard size that already equals the frame in either orientation is kept. Otherwise the
    // longer side goes to X: 1920 x 1080 and 1080 x 1920 both give 1920 x 1080.
    const TPoint a{VideoWidth, VideoHeigth};
    const TPoint b{VideoHeigth, VideoWidth};
    if ((StoryBoardRatio.X == a.X && StoryBoardRatio.Y == a.Y) ||
        (StoryBoardRatio.X == b.X && StoryBoardRatio.Y == b.Y))
        return;
    StoryBoardRatio = VideoWidth > VideoHeigth ? a : b;
}

// Reads one Item element into the storyboard. Each kind finds its file, loads the item, lets the
// very first one set the frame size and hands it to AddItem; the volume map and slide icons follow
// for all kinds. True means that the load goes on, also when this item was left out; false means
// that the user cancelled. An item that cannot be read whole throws, except in a template, where
// it is skipped.
bool TProjectVideoEditor::LoadItem(TProjectFile &File, TElementDocXML *Element, TLoadState &State)
{
    const int64_t kind = File.ReadInteger(Element, QStringLiteral("TypeItem"), 0);
    // Taken before AddItem changes the count: the first item loaded sets the frame size for the
    // project, the later ones only fit into it.
    const bool first = StoryBoard->FrameList()->Count() == 0;
    const PStringArray paths = State.SearchFolders.isEmpty() ? nullptr : &State.SearchFolders;
    int32_t slide = -1;
    TVideoItem *added = nullptr;

    // Reads the item from the found path, else with the search folders.
    const auto read = [&](TVideoItem &item, const QString &found) {
        if (!found.isEmpty())
            item.LoadFromFile(Element, &File, found);
        else
            item.LoadFromFile(Element, &File, paths);
    };

    // The number of the slot that the user's own file will fill; 0 means the item is no
    // placeholder and needs its real file.
    const int64_t placeholder =
        State.Template ? File.ReadInteger(Element, QStringLiteral("NumberToReplace"), 0) : 0;
    // A template's fixed file is looked up by name and reported when missing everywhere.
    const auto resolveTemplateFile = [&](const QString &stored) {
        const TTemplateMediaFile r = ResolveTemplateMediaFile(stored, placeholder, State.SearchFolders);
        if (r.ReportMissing)
            Host().ShowMessage(TemplateMissingFileMessage(stored), 16);
        return r;
    };

    // An item of no kind this version knows, or one naming no file, cannot be read: dropped, it
    // would be lost without a word, and the next save would make the loss final.
    const bool damageRefused = !State.Template;
    // The known kinds are 1 for a clip, 2 for a photo, 3 for a slide picture and 4 for a title
    // card. In a template another number reaches the last branch below and is passed over.
    if (damageRefused && (kind < 1 || kind > 4))
        RaiseUnreadableItem(File, Element);
    if (damageRefused && (kind == 1 || kind == 2) &&
        File.ReadString(Element, QStringLiteral("FileName"), QString()).trimmed().isEmpty())
        RaiseUnreadableItem(File, Element);

    if (kind == 1) {
        auto item = std::make_unique<TVideoItemFile>();
        item->VideoFile = File.ReadString(Element, QStringLiteral("FileName"), QString());
        QString found = item->VideoFile;
        bool ignored = false;
        if (State.Template) {
            const TTemplateMediaFile r = resolveTemplateFile(item->VideoFile);
            if (!r.Keep)
                return true;
            found = r.FileName;
        } else {
            // A disc title has no path to search the folders for; FindItemDisc looks for its disc
            // further down.
            const bool dvd = File.ReadBoolean(Element, QStringLiteral("isDVD"), false);
            if (!dvd && !FindMissing(found, true, State, ignored))
                return false;
        }
        // The path is handed over only when the search changed it; otherwise the empty string
        // makes the item load with the search folders.
        read(*item, found != item->VideoFile ? found : QString());
        // The cut is held inside the file as it is now, whatever length the project stored.
        if (!item->isDVD && FileExists(item->VideoFile))
            if (const TVideoProbe *probe = State.Probes.Find(item->VideoFile, false);
                probe && probe->FileDuration > 0) {
                // The probed duration is a thousand times finer than the cut. Rounding up keeps
                // the last partial unit: 10000500 gives 10001, so a stored cut end of 12000
                // becomes 10001. The start is held to the same limit.
                const int64_t own = (probe->FileDuration + 999) / 1000;
                item->CutBegin = std::min(item->CutBegin, own);
                item->CutEnd = std::min(item->CutEnd, own);
            }
        // From here on len is not negative, which the transition limits below depend on.
        if (item->CutBegin > item->CutEnd)
            std::swap(item->CutBegin, item->CutEnd);
        const int64_t len = item->CutEnd - item->CutBegin;
        // A transition may take at most half of the clip. Comparing with len / 2.0 avoids touching
        // a fitting value: at length 3001 the limit is 1500.5, so 1500 stays and 1501 becomes
        // 1500.
        if (item->Transition.Duration > len / 2.0)
            item->Transition.Duration = int32_t(len / 2);
        TFrameList *frames = StoryBoard->FrameList();
        if (frames->Count() > 0) {
            TFrame *last = frames->GetFrame(frames->Count() - 1);
            // The transition of the slide before is held to half of this clip as well, since it
            // leads into it. The frame keeps its own copy of the duration, so both are set
            // together.
            if (TVideoItem *prev = last->DataPointer(); prev && prev->Transition.Duration > len / 2.0) {
                prev->Transition.Duration = int32_t(len / 2);
                last->SetEffectDuration(prev->Transition.Duration);
            }
        }
        if (State.Template) {
            // A template's disc source is a missing file: only a placeholder keeps it.
            if (item->NumberToReplace == 0 && (item->isDVD || !FileExists(item->VideoFile)))
                return true;
        } else if (item->isDVD) {
            if (FindItemDisc(*item) < 0) {
                // Told once per load, however many titles of the project need a disc; each of
                // those titles is left out.
                if (!State.DvdNoticeShown) {
                    State.DvdNoticeShown = true;
                    QString text = MSG_DISC_NOT_FOUND;
                    text.replace(QStringLiteral("%S"), item->DVDDisc, Qt::CaseInsensitive);
                    Host().ShowMessage(text, 64);
                }
                return true;
            }
        }
        // A clip the user chose to ignore stays, marked missing, so that saving keeps it. One left
        // out unasked (no project folder to search from) is told when the load ends.
        if (!State.Template && !item->isDVD && !FileExists(item->VideoFile) && !ignored) {
            State.LeftOut << item->VideoFile;
            return true;
        }
        // Done before OrientStoryBoard, which compares the storyboard size with the frame size set
        // here.
        if (first)
            ApplyFrameSize(item->VideoSize.X, item->VideoSize.Y);
        OrientStoryBoard();
        if ((item->isDVD && !State.Template) || FileExists(item->VideoFile))
            ProbeLoadedVideo(*item, State.Probes);
        // A negative ID means that the project stored none, so AddItem is asked to make one. The
        // raw pointer is kept first because release() empties the unique_ptr while the item is
        // still needed below.
        const bool generate = item->ID() < 0;
        added = item.get();
        slide = AddItem(item.release(), generate, -1, false);
        if (TFrame *frame = StoryBoard->FrameList()->GetFrame(slide)) {
            if (added->UpdateVideo.SpeedVideo != 1.0f)
                frame->SetSpeed(added->UpdateVideo.SpeedVideo);
            if (!State.Template)
                frame->AudioUnplugged = added->AudioUnplugged;
        }
        // The refresh's picture comes with the slide's others after the load.
        TSlidePictureJob *later =
            FLaterPictures && !FLaterPictures->empty() ? &FLaterPictures->back() : nullptr;
        // The refresh can be put off only when the last queued job belongs to this very item and
        // its slide is the selected one, because RefreshSelectedSlide works on the selection. In
        // any other case it is done at once.
        const TFrame *selected = StoryBoard->FrameList()->GetFrame(StoryBoard->FrameIndex());
        if (later && (later->Item != added || !selected || selected->DataPointer() != added))
            later = nullptr;
        if (later) {
            // The job gets the storyboard size as it is now, since a later item may change
            // StoryBoardRatio before the job runs.
            later->Refresh = true;
            later->RefreshSize = StoryBoardRatio;
            later->RefreshToHandler = bool(OnAfterUpdateItem);
        }
        RefreshSelectedSlide(nullptr, State.Effects, later == nullptr);
        // The extension of the first file decides for the whole list: with ".plvcvdt" there, all
        // of the clip's audio files are dropped.
        if (added->AudioList && !added->AudioList->AudioFiles.empty() &&
            ExtractFileExt(added->AudioList->AudioFiles.front().FileName).toLower() ==
                QStringLiteral(".plvcvdt"))
            added->AudioList->AudioFiles.clear();
    } else if (kind == 2) {
        auto item = std::make_unique<TVideoItemPhoto>();
        item->PhotoFile = File.ReadString(Element, QStringLiteral("FileName"), QString());
        QString found = item->PhotoFile;
        bool ignored = false;
        if (State.Template)
            found = resolveTemplateFile(item->PhotoFile).FileName;
        // A template's placeholder photo may stay missing, so nobody is asked about it. The false
        // argument means that a missing photo is asked about even without a project folder, as
        // when loading from a stream, where clips are not.
        if ((!State.Template || placeholder == 0) && !FindMissing(found, false, State, ignored))
            return false;
        read(*item, found != item->PhotoFile ? found : QString());
        const bool exists = FileExists(item->PhotoFile);
        if (State.Template) {
            if (!exists && placeholder == 0 && !ignored)
                return true;
        } else if (item->Duration <= 0) {
            RaiseUnreadableItem(File, Element);
        } else if (!exists && !ignored) {
            return true;
        }
        if (exists) {
            // The reader is asked for the size, not the picture. A photo turned by 90 degrees
            // swaps its sides, so 4000 x 3000 becomes 3000 x 4000; the tested bit is also set for
            // 270 degrees. An invalid size is remembered too, which saves opening an unreadable
            // file again for the next slide.
            auto known = State.PictureSizes.constFind(item->PhotoFile);
            if (known == State.PictureSizes.cend()) {
                QImageReader reader(item->PhotoFile);
                reader.setAutoTransform(true);
                QSize size = reader.size();
                if (reader.transformation() & QImageIOHandler::TransformationRotate90)
                    size.transpose();
                known = State.PictureSizes.insert(item->PhotoFile, size);
            }
            if (known->isValid())
                item->PhotoSize = TPoint{known->width(), known->height()};
        }
        item->OrigSize = item->PhotoSize;
        // The first photo sets a frame 1080 high in its own proportions: 4000 x 3000 gives 1440 x
        // 1080. PhotoSize takes the scaled size while OrigSize, set just before, keeps 4000 x
        // 3000. The height test guards the division.
        if (first && item->PhotoSize.Y > 0) {
            ApplyFrameSize(RoundEven(1080.0 / item->PhotoSize.Y * item->PhotoSize.X), 1080);
            item->PhotoSize = TPoint{RoundEven(1080.0 / item->OrigSize.Y * item->OrigSize.X), 1080};
        }
        OrientStoryBoard();
        const bool generate = item->ID() < 0;
        added = item.get();
        slide = AddItem(item.release(), generate, -1, true);
        if (TFrame *frame = StoryBoard->FrameList()->GetFrame(StoryBoard->FrameIndex())) {
            const TItemEffectIcons icons =
                State.Effects ? State.Effects(added->EffectsData) : TItemEffectIcons{};
            frame->SetEffectIconVisible(icons.Effect);
            frame->SetRotateIconVisible(icons.Rotate);
        }
    } else if (kind == 3 || kind == 4) {
        std::unique_ptr<TVideoItem> item;
        if (kind == 3)
            item = std::make_unique<TVideoItemSlide>();
        else
            item = std::make_unique<TVideoItemTitles>();
        item->LoadFromFile(Element, &File, PStringArray(nullptr));
        // Points at SlideSize or TitleSize inside the item, so that the code below serves both
        // kinds. It stays usable only while the item lives and is last used before the item is
        // handed to AddItem.
        TPoint *sizeField = nullptr;
        QString picture;
        if (auto *s = dynamic_cast<TVideoItemSlide *>(item.get())) {
            sizeField = &s->SlideSize;
            picture = s->SlideFile;
        } else if (auto *t = dynamic_cast<TVideoItemTitles *>(item.get())) {
            sizeField = &t->TitleSize;
            picture = t->TitleFile;
        }
        // The card's picture is stored in the project: without it the item is not whole.
        if (!FileExists(picture)) {
            if (damageRefused)
                RaiseUnreadableItem(File, Element);
            return true;
        }
        // The card works from its own template folder: its template file, its picture, and for a
        // title card the layer document rebuilt from the unpacked template.
        const QString dir = item->VyqTempDir();
        if (!dir.isEmpty()) {
            const QString templ = dir + QStringLiteral("ClearTemplate.brtz");
            // The picture in the card's own folder replaces the stored path only when it is really
            // there; otherwise the path checked above stays.
            const auto ownPicture = [&](QString &field, const QString &nameImage) {
                if (!nameImage.isEmpty() && FileExists(dir + nameImage))
                    field = dir + nameImage;
            };
            if (auto *s = dynamic_cast<TVideoItemSlide *>(item.get())) {
                s->SlideTemplateFile = templ;
                ownPicture(s->SlideFile, s->NameImage);
            } else if (auto *t = dynamic_cast<TVideoItemTitles *>(item.get())) {
                t->TitleTemplateFile = templ;
                ownPicture(t->TitleFile, t->NameImage);
                if (FileExists(templ)) {
                    const auto view = VyqMake<TVyqView>();
                    QString key;
                    QString text;
                    // The layer text is replaced only when the template unpacks, which an empty
                    // result stands for, and is then written back as text. If either fails, the
                    // LayersData read from the project stays.
                    if (LoadPackedTemplateToDocument(key, view.get(), templ, dir).isEmpty() &&
                        SaveVyqTemplateToString(view.get(), text))
                        t->LayersData = text;
                }
            }
        }
        if (first) {
            std::unique_ptr<TBitmap32> preview;
            // The first card is drawn once to learn its proportions. A failure is logged and does
            // not end the load: the stored size is used for the frame instead.
            try {
                preview = item->GetPreview(*sizeField, FirstFramePosition, false);
            } catch (const Exception &) {
                LogSwallowedException("TProjectVideoEditor.LoadItem");
            }
            if (preview && preview->Height() > 0) {
                // The frame is made 1080 high in the drawn proportions: a 1280 x 720 preview gives
                // 1920 x 1080.
                ApplyFrameSize(RoundEven(1080.0 / preview->Height() * preview->Width()), 1080);
                *sizeField = TPoint{RoundEven(1080.0 / preview->Height() * preview->Width()), 1080};
            } else {
                ApplyFrameSize(sizeField->X, sizeField->Y);
            }
            // Set before OrientStoryBoard runs, which then finds a matching size and keeps it. A
            // first title card of 1080 x 1920 thus leaves the storyboard upright.
            if (kind == 4)
                StoryBoardRatio = TPoint{VideoWidth, VideoHeigth};
        }
        // Read after the first-item scaling, so OrigSize agrees with the size the card now has.
        item->OrigSize = *sizeField;
        OrientStoryBoard();
        const bool generate = item->ID() < 0;
        added = item.get();
        slide = AddItem(item.release(), generate, -1, true);
    } else {
        return true;
    }

    TFrame *frame = StoryBoard->FrameList()->GetFrame(slide);
    if (!frame)
        return true;
    // The time scale is fitted to the first slide only; later ones are laid out in the scale
    // already chosen. A clip counts by its cut.
    if (StoryBoard->FrameList()->Count() == 1)
        Host().FitScaleToDuration(added->TypeItem == 1 ? added->GetCutDuration() : added->Duration);
    TElementDocXML *map = File.GetElementXML(QStringLiteral("VolumeMapControl"), Element);
    // Only the points stored are visited, whatever count the file gives.
    if (map && frame->VolumeMapControl() && !frame->WavePaintData()->FileName.isEmpty())
        ReadVolumeMapXML(File, map, *frame->VolumeMapControl());
    // These icons go to the slide that is selected now, not necessarily to the one just added, and
    // read their state from that slide's own item.
    if (TFrame *current = StoryBoard->FrameList()->GetFrame(StoryBoard->FrameIndex())) {
        const TVideoItem *item = current->DataPointer();
        current->SetSoundIconVisible(item && item->AudioList && !item->AudioList->AudioFiles.empty());
        current->SetTextIconVisible(GetCountTextLayers(StoryBoard->FrameIndex()) > 0);
        current->SetMuteIconVisible(item && item->Mute);
    }
    return true;
}

// Takes the layer view and the layer texts out of the Layers element. The view is loaded at once;
// the texts for the time line rows are only kept in State, because Load fills the rows after all
// items are read.
void TProjectVideoEditor::ReadLayers(TProjectFile &File, TElementDocXML *Layers, TLoadState &State)
{
    const QString folder = IncludeTrailingPathDelimiter(GetTempFolderPath());
    const QString temp = folder + NewGuidString();
    const QString stored = File.ReadFile(Layers, QStringLiteral("VyqProjectData"), QString());
    if (!stored.isEmpty() && FileExists(stored)) {
        // QFile::copy does not overwrite, so the target has to be gone first. The view is loaded
        // from this uniquely named copy, and both the copy and the extracted file are deleted
        // afterwards.
        QFile::remove(temp);
        if (QFile::copy(stored, temp)) {
            if (!State.Template) {
                Host().LoadLayerView(temp, folder);
            } else if (State.TemplateView) {
                QString key;
                LoadPackedTemplateToView(key, State.TemplateView, temp, folder);
            }
        }
        QFile::remove(temp);
        QFile::remove(stored);
    }
    // The plain field wins over the stream of the same data. When there is neither, FLayersData
    // keeps its present value.
    if (File.GetElementXML(QStringLiteral("LayersData"), Layers))
        FLayersData = File.ReadString(Layers, QStringLiteral("LayersData"), QString());
    else if (const QString text = ReadTextStream(File, Layers, QStringLiteral("StreamLayersData"));
             !text.isEmpty())
        FLayersData = text;
    RepairTemplateText(FLayersData);
    if (FLayersData.isEmpty())
        return;
    // The plain form carries no separate text for the video layers, so VideoLayersText stays empty
    // with it; the stream form may bring both.
    if (File.GetElementXML(QStringLiteral("LayersDataInfo"), Layers)) {
        State.LayersText = File.ReadString(Layers, QStringLiteral("LayersDataInfo"), QString());
    } else {
        State.LayersText = ReadTextStream(File, Layers, QStringLiteral("StreamLayersDataInfo"));
        State.VideoLayersText = ReadTextStream(File, Layers, QStringLiteral("StreamVideoLayersDataInfo"));
    }
}

// Limits each transition to half of its own item and half of the one after it. Lengths 4000 and
// 1000 with a transition of 1800 pass the first limit of 2000 and get 500 from the second. It runs
// after the element loop because the following item must be known. The cast is harmless, since the
// limit is below a duration that already fitted. The last slide has no next one and is held to its
// own length.
void TProjectVideoEditor::CapTransitions()
{
    TFrameList *frames = StoryBoard->FrameList();
    for (int32_t i = 0; i < frames->Count(); ++i) {
        TFrame *frame = frames->GetFrame(i);
        TVideoItem *item = frame->DataPointer();
        if (!item)
            continue;
        const auto cap = [&](int64_t limit) {
            if (item->Transition.Duration > limit) {
                item->Transition.Duration = int32_t(limit);
                frame->SetEffectDuration(item->Transition.Duration);
            }
        };
        cap(ItemLength(item) / 2);
        if (TFrame *next = frames->GetFrame(i + 1); next && next->DataPointer())
            cap(ItemLength(next->DataPointer()) / 2);
    }
}

// Applies an opened container to a document that BeginLoad has emptied. The order is: damage
// check, ratio and row settings, clip probes, the root's children in stored order, then layers,
// crops and transitions, which need the finished item list. It returns false without a root, for a
// later major version and after a cancel. When the progress dialog stops the loop it still
// finishes with what was read and returns true, with Stopped set.
bool TProjectVideoEditor::Load(TProjectFile &File, TLoadState &State)
{
    TElementDocXML *root = File.GetRoot();
    if (!root)
        return false;
    // Refused before any setting is read, so a partly readable file does not pass for a shorter
    // project.
    if (File.SimploXML()->Damage().Found)
        throw EProjectDamaged(DamagedText(File));
    if (!State.Template)
        FVideoPostCard = File.ReadBoolean(root, QStringLiteral("VideoPostCardFlag"), false);
    // Read ahead of the loop, because ApplyFrameSize needs FRatio for the first Item, wherever the
    // Ratio element stands among the children. 0:0 stands for an automatic ratio.
    if (TElementDocXML *ratio = File.GetElementXML(QStringLiteral("Ratio"), root)) {
        FRatio = TPoint{int32_t(File.ReadInteger(ratio, QStringLiteral("X"), 0)),
                        int32_t(File.ReadInteger(ratio, QStringLiteral("Y"), 0))};
        if (FRatio.X == 0 && FRatio.Y == 0) {
            FAutoRatio = true;
        } else {
            FAutoRatio = false;
            if (OnUpdateRatio)
                OnUpdateRatio(this);
            if (FRatio.X > 0 && FRatio.Y > 0 && !State.Template) {
                try {
                    // The storyboard thumbnails keep their height.
                    StoryBoardRatio.X = RoundEven(double(StoryBoardRatio.Y) / FRatio.Y * FRatio.X);
                    Host().LayoutForRatio(FRatio, VideoWidth, VideoHeigth);
                } catch (const Exception &) {
                    LogSwallowedException("TProjectVideoEditor.Load");
                }
            }
        }
    }
    Links.Layers = File.ReadBoolean(root, QStringLiteral("LayersLink"), true);
    Links.VideoLayers = File.ReadBoolean(root, QStringLiteral("VideoLayersLink"), true);
    Links.Musics = File.ReadBoolean(root, QStringLiteral("MusicsLink"), false);
    Links.Records = File.ReadBoolean(root, QStringLiteral("RecordsLink"), false);
    // Starts from the rows as the window has them, so the music and records rows keep their state
    // when the file does not mention them, while the layer rows default to on. The result is
    // collected in this copy and given to the host once, after the loop.
    TRowsOn on = Host().RowsOn();
    on.Layers = File.ReadBoolean(root, QStringLiteral("LayersOn"), true);
    on.VideoLayers = File.ReadBoolean(root, QStringLiteral("VideoLayersOn"), true);

    const auto &children = root->Elements();
    const int32_t count = int32_t(children.size());
    // A field the file lacks keeps the list's present value. The faders switch is the exception,
    // its default coming from the caller: the present state for music, off for records.
    const auto trackParams = [&](TElementDocXML *e, TTrackList *list, bool fadersDefault) {
        list->SetVolume(uint8_t(File.ReadInteger(e, QStringLiteral("Volume"), list->Volume())));
        list->SetFadersEnabled(File.ReadBoolean(e, QStringLiteral("FadersEnabled"), fadersDefault));
        list->SetFadersStart(
            int32_t(File.ReadInteger(e, QStringLiteral("FadersStart"), list->FadersStart())));
        list->SetFadersEnd(int32_t(File.ReadInteger(e, QStringLiteral("FadersEnd"), list->FadersEnd())));
    };
    const TShowMessageFunc show = [this](const QString &text, uint32_t flags) {
        Host().ShowMessage(text, flags);
    };
    // All the named clips are probed together here; LoadItem and ProbeLoadedVideo then pick the
    // results up from State.Probes.
    State.Probes.ProbeAll(NamedClipFiles(File, root, State.SearchFolders));
    for (int32_t i = 0; i < count; ++i) {
        // Called before each child with the last index as the maximum, so the final call reports i
        // = count - 1. A false ends the loop but not the load: the steps below still run on what
        // has been read.
        if (!Host().LoadProgress(i, count - 1)) {
            State.Stopped = true;
            break;
        }
        TElementDocXML *e = children[size_t(i)].get();
        const QString &name = e->Name();
        // Window and project-file settings a template does not carry over.
        if (State.Template &&
            (name == QStringLiteral("TrackListParams") || name == QStringLiteral("RecordsListParams") ||
             name == QStringLiteral("MusicOn") || name == QStringLiteral("RecordsOn") ||
             name == QStringLiteral("ProjectFiles")))
            continue;
        if (name == QStringLiteral("TextStyle")) {
            TextStyleCurIndex = int32_t(File.ReadInteger(e, QStringLiteral("CurIndex"), 0));
        } else if (name == QStringLiteral("TrackListParams")) {
            trackParams(e, StoryBoard->TrackList(), StoryBoard->TrackList()->FadersEnabled());
        } else if (name == QStringLiteral("RecordsListParams")) {
            trackParams(e, StoryBoard->RecordsTrackList(), false);
        } else if (name == QStringLiteral("MixMusic")) {
            FMixMusic = File.ReadBoolean(e, QStringLiteral("FMixMusic"), false);
            FMixVol = int32_t(File.ReadInteger(e, QStringLiteral("FMixVol"), 32));
        } else if (name == QStringLiteral("MusicOn")) {
            // The element is itself the value, so it is read from the root by its own tag, not
            // from inside e.
            on.Music = File.ReadBoolean(root, name, true);
        } else if (name == QStringLiteral("RecordsOn")) {
            on.Records = File.ReadBoolean(root, name, true);
        } else if (name == QStringLiteral("VersionInfo")) {
            FPrjMajor = int32_t(File.ReadInteger(e, QStringLiteral("MajNumber"), 0));
            FPrjMinor = int32_t(File.ReadInteger(e, QStringLiteral("MinNumber"), 0));
            int32_t major = 0, minor = 0;
            GetVersionNumbers(major, minor);
            // Only the major number refuses: program 6 turns down a project of version 7 but loads
            // one that differs in the minor number. Clear() removes whatever earlier children have
            // already put into the document.
            if (major < FPrjMajor) {
                Host().ShowMessage(State.Template ? MSG_TEMPLATE_LOAD_ERROR : MSG_PROJECT_LOAD, 16);
                Clear();
                State.Refused = true;
                return false;
            }
        } else if (name == QStringLiteral("Layers")) {
            ReadLayers(File, e, State);
        } else if (name == QStringLiteral("Musics") || name == QStringLiteral("MusicsData")) {
            // "Musics" wraps the track text in a field, while "MusicsData" is the text itself. The
            // records branch below follows the same pattern.
            const bool older = name == QStringLiteral("Musics");
            const QString text =
                older ? File.ReadString(e, QStringLiteral("MusicsData"), QString()) : e->Text();
            // A save writes a row's section whole, an empty row's too: one that is not would load as
            // no tracks and be saved back so. The older form leaves a row out by an empty text.
            if (!(older && text.isEmpty()) && !TracksSectionReadable(text))
                throw EProjectDamaged(ReadLangString(
                    QStringLiteral("ProjectReader"), QStringLiteral("MSG_MUSIC_DAMAGED"),
                    QStringLiteral("The project is damaged: its music tracks cannot be read.")));
            if (!text.isEmpty())
                LoadTracksFromXml(text, StoryBoard->TrackList(), State.SearchFolders, true, show);
        } else if (name == QStringLiteral("Records") || name == QStringLiteral("RecordsData")) {
            const bool older = name == QStringLiteral("Records");
            const QString text =
                older ? File.ReadString(e, QStringLiteral("RecordsData"), QString()) : e->Text();
            if (!(older && text.isEmpty()) && !TracksSectionReadable(text))
                throw EProjectDamaged(ReadLangString(
                    QStringLiteral("ProjectReader"), QStringLiteral("MSG_RECORDS_DAMAGED"),
                    QStringLiteral("The project is damaged: its voice-over tracks cannot be read.")));
            if (!text.isEmpty()) {
                TTrackList *records = StoryBoard->RecordsTrackList();
                LoadTracksFromXml(text, records, State.SearchFolders, true, show);
                // Voice-over tracks read from a file are all put on level 0 and then ordered by
                // time. A stream keeps the levels it was stored with, and so does a template.
                if (State.FromFile && !State.Template) {
                    for (int32_t t = 0; t < records->Count(); ++t)
                        records->GetTrack(t)->SetLevel(0);
                    records->SortTracksAscTime();
                }
            }
        } else if (name == QStringLiteral("Ratio")) {
            FRatio = TPoint{int32_t(File.ReadInteger(e, QStringLiteral("X"), 0)),
                            int32_t(File.ReadInteger(e, QStringLiteral("Y"), 0))};
            FAutoRatio = FRatio.X == 0 && FRatio.Y == 0;
        } else if (name == QStringLiteral("AudioProject")) {
            AudioList->AudioFiles.clear();
            for (const auto &child : e->Elements()) {
                TAudioFile f;
                f.FileName = File.ReadString(child.get(), QStringLiteral("FileName"), QString());
                bool ignored = false;
                if (!FindMissing(f.FileName, true, State, ignored))
                    return false;
                // A file missing without the user having said so is dropped. One the user chose to
                // ignore stays in the list, marked Missing. The same path is tested for the mark
                // because FindMissing may have replaced it.
                if (!FileExists(f.FileName) && !ignored)
                    continue;
                f.Missing = !FileExists(f.FileName);
                f.EndFile = File.ReadString(child.get(), QStringLiteral("EndFile"), QString());
                // The stored times are a thousand times coarser than those kept in memory: 1500
                // becomes 1500000.
                f.TimeStart = File.ReadInteger(child.get(), QStringLiteral("TimeStart"), 0) * 1000;
                f.TimeLength = File.ReadInteger(child.get(), QStringLiteral("TimeLength"), 0) * 1000;
                AudioList->AudioFiles.push_back(f);
            }
        } else if (name == QStringLiteral("ProjectFiles")) {
            FProjectFilesExists = true;
            for (const auto &child : e->Elements()) {
                const QString file = File.ReadString(child.get(), QStringLiteral("FileName"), QString());
                if (!file.isEmpty() && TestAddProjectFiles(FProjectFiles, file))
                    FProjectFiles.append(file);
            }
        } else if (name == QStringLiteral("Item")) {
            // False comes from a cancelled search for a missing file; the rest of the children is
            // then not read.
            if (!LoadItem(File, e, State))
                return false;
        }
    }
    if (!State.Template) {
        Host().SetRowsOn(on);
        if (FAutoRatio)
            Host().SetAutoRatio();
    }
    StoryBoard->LayersList()->Clear();
    StoryBoard->VideoLayersList()->Clear();
    // The video layers come first because loading the ordinary layers is given the finished video
    // layer list.
    if (!State.VideoLayersText.isEmpty())
        LoadLayersFromXml(State.VideoLayersText, StoryBoard->VideoLayersList(), lrkVideoLayers, nullptr,
                          LayerCensors);
    if (!State.LayersText.isEmpty())
        LoadLayersFromXml(State.LayersText, StoryBoard->LayersList(), lrkLayers,
                          StoryBoard->VideoLayersList(), LayerCensors);
    // A clip's original size comes with its pictures: its crop waits for them.
    std::unordered_map<const TVideoItem *, TSlidePictureJob *> laterClips;
    // Maps each item to its waiting job so that the loop below finds it quickly. The pointers lead
    // into FLaterPictures, so nothing may be added to that list while the map is in use.
    if (FLaterPictures)
        for (TSlidePictureJob &job : *FLaterPictures)
            if (job.Refresh)
                laterClips.emplace(job.Item, &job);
    for (auto &item : List) {
        const auto later = laterClips.find(item.get());
        // The size a crop refers to is still unknown for a clip whose pictures are put off, so its
        // job is told to take it. An item with no waiting refresh, no applied crop or a known size
        // is handled at once.
        if (later != laterClips.end() && item->CropInfo.FApply && item->CropInfo.SrcSize.X == 0)
            later->second->CropSource = true;
        else
            TakeCropSourceSize(*item);
        // Raised to the highest ID loaded, so that numbering can go on above it: items 3, 9 and 5
        // leave the counter at 9.
        FFrameIdCounter = std::max(FFrameIdCounter, item->ID());
    }
    if (!State.Template) {
        if (AppLog)
            AppLog->LogI(QStringLiteral("TProjectVideoEditor.LoadProject -> LoadTemplate"));
        Host().LoadTemplate(State.ProjectFolder + QStringLiteral("Image/Layers/"));
        Host().UpdateVideoLayers();
        Host().InitTimeLineLayersPreview(true);
        Host().SaveTemplate();
    }
    CapTransitions();
    if (!State.LeftOut.isEmpty())
        Host().ShowMessage(ReadLangString(QStringLiteral("ProjectReader"),
                                          QStringLiteral("MSG_CLIPS_LEFT_OUT"),
                                          QStringLiteral("These files are not found, so their clips are left "
                                                         "out:")) +
                               QStringLiteral("\r\n") + State.LeftOut.join(QStringLiteral("\r\n")),
                           48);
    return true;
}

// The effect stack reader of one load: the caller's, else one made for the load when the item
// services have one.
TItemEffectIconsReader TProjectVideoEditor::LoadEffectsReader(TItemEffectIconsReader Given)
{
    // A reader given by the caller comes first. The result may still be empty, which LoadItem
    // checks before using it for a photo's icons.
    if (!Given && VideoItemServices().NewEffectIconsReader)
        Given = VideoItemServices().NewEffectIconsReader();
    return Given;
}

bool TProjectVideoEditor::LoadFile(const QString &FileName, TLoadState &State)
{
    TProjectFile file;
    file.SetFileName(FileName);
    file.OpenFile(true);
    const bool ok = Load(file, State);
    file.CloseFile();
    return ok;
}

// What every load starts from: an empty document with counters and version reset.
void TProjectVideoEditor::BeginLoad()
{
    FProjectFilesExists = false;
    // Marks the document as loading. The end steps of the calling methods clear it again, so a new
    // caller of BeginLoad has to do the same.
    FPrjLoadFlag = true;
    Clear();
    FPrjMajor = FPrjMinor = 0;
    FFrameIdCounter = 0;
    ResetLayerIDCounter();
    FModified = false;
}

// The settings a file that does not name them loads with.
void TProjectVideoEditor::ResetLoadSettings()
{
    // Called after BeginLoad and before the file is read, so that a value in the file overrides
    // these. The volume of 32 is also what Load takes when a MixMusic element lacks the field.
    SetRatio(0, 0);
    FAutoRatio = true;
    FMixVol = 32;
    FMixMusic = false;
}

bool TProjectVideoEditor::IsProjectFile(const QString &FileName)
{
    return TProjectFile::HoldsContainer(FileName, QStringLiteral("Project"));
}

// Gives the damage text without loading the project into a document. An empty result means that no
// damage was found, but also that the file had no root or could not be opened, the latter being
// logged.
QString DamagedProjectFile(const QString &FileName)
{
    try {
        TProjectFile file;
        file.SetFileName(FileName);
        file.OpenFile(true, 0, true);
        if (file.GetRoot() && file.SimploXML()->Damage().Found)
            return DamagedText(file);
    } catch (const Exception &) {
        LogSwallowedException("DamagedProjectFile", FileName);
    }
    return QString();
}

// Makes the same major-number test as Load without touching a document, so a caller can learn of
// the refusal beforehand. A file that has no VersionInfo, or cannot be opened, gives an empty
// text.
QString LaterVersionProjectFile(const QString &FileName)
{
    try {
        TProjectFile file;
        file.SetFileName(FileName);
        file.OpenFile(true, 0, true);
        TElementDocXML *root = file.GetRoot();
        if (!root)
            return QString();
        int32_t major = 0, minor = 0;
        GetVersionNumbers(major, minor);
        for (const auto &e : root->Elements())
            if (e->Name() == QStringLiteral("VersionInfo") &&
                file.ReadInteger(e.get(), QStringLiteral("MajNumber"), 0) > major)
                return MSG_PROJECT_LOAD;
    } catch (const Exception &) {
        LogSwallowedException("LaterVersionProjectFile", FileName);
    }
    return QString();
}

// Loads a project, or a .bkpve backup, into this document. It first settles where missing files
// are searched for and which project a backup belongs to, then reads the content, and on success
// reports what was found or left out. Last it decides the document's file, backup name and
// caption. False is returned on a cancel, a refusal or a file without a root; damage is thrown.
bool TProjectVideoEditor::LoadProject(const QString &FileName, TItemEffectIconsReader ManagerEffects)
{
    if (!StoryBoard)
        throw EInvalidOperation(QStringLiteral("The document has no timeline"));
    FLoadCancelled = false;
    TLoadState state;
    state.Effects = LoadEffectsReader(std::move(ManagerEffects));
    state.FromFile = true;
    // Locals go in reverse order: the end steps declared further down run first, then the later
    // pictures are closed, and the waveform extraction resumes last.
    const TWavesPaused waves(Host());
    BeginLoad();
    const TLaterPictures later(*this);
    FProjectFiles.clear();
    const QString backupFolder = IncludeTrailingPathDelimiter(AppDataFolder) + QStringLiteral("LastBackup/");
    const QString folder = ExtractFilePath(FileName);
    // An ordinary project is searched for around its own file. A backup gets no folders yet, since
    // the folder it lies in says nothing about the media unless its project is found there.
    if (ExtractFileExt(FileName).toLower() != QStringLiteral(".bkpve")) {
        state.ProjectFolder = folder;
        state.SearchFolders.append(folder);
    } else {
        state.Backup = true;
        // A backup copied from elsewhere may be read-only; it is replaced and deleted later.
        if (folder.compare(backupFolder, Qt::CaseInsensitive) != 0 && FileExists(FileName))
            QFile::setPermissions(FileName,
                                  QFile::permissions(FileName) | QFile::ReadOwner | QFile::WriteOwner);
    }
    AddSubfolders(state.SearchFolders);
    QString working = FileName;
    if (state.Backup) {
        // A backup "show.bkpve" belongs to "show.zerazo" in the same folder. When that file
        // exists, the document takes its name and search folders, while the content is still read
        // from the backup.
        const QString project =
            folder + ExtractFileName(ChangeFileExt(FileName, QString())) + QStringLiteral(".zerazo");
        if (FileExists(project)) {
            SetPrjFileName(project);
            state.ProjectFolder = folder;
            state.SearchFolders.append(folder);
            working = project;
        } else {
            FPrjFileName.clear();
        }
        AddSubfolders(state.SearchFolders);
    } else {
        SetPrjFileName(FileName);
    }
    ResetLoadSettings();

    bool ok = false;
    // The end steps run however the load ends.
    struct TEnd {
        TProjectVideoEditor &Doc;
        TLoadState &State;
        // Runs after the method's last statement and also when an exception leaves it, so the
        // FModified set here is the one that stays. It is true when a missing file was replaced by
        // another path. FPrjLoadFlag, set by BeginLoad, is cleared here.
        ~TEnd()
        {
            Doc.FModified = State.Changed && !State.Cancelled;
            if (State.Backup && !State.Refused)
                Doc.FModified = true;
            Doc.Host().ButtonsLinkInvalidate();
            Doc.FPrjLoadFlag = false;
            Doc.VyqParamsLayers = Doc.Host().GetVYQParamsLayers();
        }
    } end{*this, state};
    ok = LoadFile(FileName, state);
    // A cancel leaves a new empty project instead of a half-read one. FLoadCancelled lets the
    // caller tell this false from the one for a file that could not be loaded.
    if (state.Cancelled) {
        FModified = false;
        NewProject();
        FLoadCancelled = true;
        return false;
    }
    if (!ok)
        return false;
    if (!state.FoundElsewhere.isEmpty())
        Host().ShowMessage(FoundElsewhereMessage(state.FoundElsewhere), 64);
    if (const QString skipped = SkippedEffectsMessage(List); !skipped.isEmpty())
        Host().ShowMessage(skipped, 48);
    if (state.FoundInUserFolders > 0)
        Host().ShowMessage(
            ReadLangString(QStringLiteral("MissingFiles"), QStringLiteral("MSG_FOUND_IN_CHOSEN_FOLDER"),
                           QString::fromUtf16(u"Другие ненайденные файлы найдены в выбранной папке: %1."))
                .arg(state.FoundInUserFolders),
            64);
    // A backup opened is this copy's work from now on: its successor replaces it.
    if (state.Backup)
        FBackups.TakeOver(FileName);
    // Chooses where the next backups go. With a project file they go beside it. A backup without
    // one is either from the program's own LastBackup folder, where it becomes the old backup and
    // a new name is generated, or from elsewhere: "x.bkpve" then continues as LastBackup/x.bkpve
    // with x.zuvor as its working file.
    if (!state.Backup || !FPrjFileName.isEmpty()) {
        FBackups.FFileNameBkp = TProjectBackups::BackupNameBeside(working);
    } else {
        state.Changed = true;
        if (folder.compare(backupFolder, Qt::CaseInsensitive) == 0) {
            FBackups.FFileNameBkpOld = FileName;
            working.clear();
            FBackups.GenFileNameBkp();
        } else {
            const QString base = ExtractFileName(ChangeFileExt(FileName, QString()));
            working = backupFolder + base + QStringLiteral(".zuvor");
            FBackups.FFileNameBkp = backupFolder + base + QStringLiteral(".bkpve");
        }
    }
    // For a backup without a project the working file becomes the document's file only if it
    // exists; otherwise the document stays unsaved and gets a generated name below.
    if (state.Backup) {
        if (!FPrjFileName.isEmpty())
            SetPrjFileName(working);
        else if (FileExists(working))
            FPrjFileName = working;
        else
            FPrjFileName.clear();
    } else {
        SetPrjFileName(FileName);
    }
    // Restored work of a saved project stays that project's: it saves to the file, and its next
    // backups go beside it, where the opening of that file finds them.
    if (!FPrjFileName.isEmpty()) {
        QString name = ExtractFileName(working);
        const QString ext = ExtractFileExt(working);
        if (!ext.isEmpty())
            name.remove(ext);
        Name = name;
    } else {
        Name = TProjectBackups::GenPrjCurrentName();
        FPrjFileName.clear();
    }
    UpdateCaption();
    RecordDiskStamp();
    if (StoryBoard->FrameList()->Count() > 0)
        StoryBoard->SelectFrame(0, true, true);
    return true;
}

// Loads a project held in memory. There is no folder to search, so missing clips and audio files
// are left out without a question, while missing photos are still asked about. The document ends
// without a file or backup name, under a generated name.
bool TProjectVideoEditor::LoadProjectFromStream(TMemoryStream *AStream, TItemEffectIconsReader ManagerEffects)
{
    // Tested before BeginLoad, so a null or empty stream leaves the present document as it is.
    if (!AStream || AStream->Size() == 0)
        return false;
    if (!StoryBoard)
        throw EInvalidOperation(QStringLiteral("The document has no timeline"));
    TLoadState state;
    state.Effects = LoadEffectsReader(std::move(ManagerEffects));
    const TWavesPaused waves(Host());
    BeginLoad();
    const TLaterPictures later(*this);
    FPrjFileName.clear();
    ResetLoadSettings();
    bool ok = false;
    struct TEnd {
        TProjectVideoEditor &Doc;
        ~TEnd()
        {
            // What came from a stream has no file of its own behind it, so it counts as unsaved.
            Doc.FModified = true;
            Doc.Host().ButtonsLinkInvalidate();
            Doc.FPrjLoadFlag = false;
            Doc.VyqParamsLayers = Doc.Host().GetVYQParamsLayers();
        }
    } end{*this};
    {
        // The block ends the container's life before the document is worked on further. The stream
        // is rewound because the caller may have left it at its end after writing.
        TProjectFile file;
        AStream->SetPosition(0);
        file.AttachStream(AStream, true);
        ok = Load(file, state);
        file.CloseFile();
    }
    if (state.Cancelled) {
        NewProject();
        return false;
    }
    if (!ok)
        return false;
    Name = TProjectBackups::GenPrjCurrentName();
    UpdateCaption();
    FPrjFileName.clear();
    FBackups.FFileNameBkp.clear();
    if (StoryBoard->FrameList()->Count() > 0)
        StoryBoard->SelectFrame(0, true, true);
    return true;
}

// Loads a postcard template through the same Load, with State.Template set: placeholders stay,
// unreadable items are skipped, and window settings are not taken over. The layer view goes to the
// view given, which may be null.
bool TProjectVideoEditor::LoadTemplate(const QString &FileName, TVyqProjectView *VyqProjectView,
                                       const QString &AppPostcardPath, TItemEffectIconsReader ManagerEffects)
{
    if (!StoryBoard)
        throw EInvalidOperation(QStringLiteral("The document has no timeline"));
    TLoadState state;
    state.Template = true;
    state.FromFile = true;
    state.TemplateView = VyqProjectView;
    state.Effects = LoadEffectsReader(std::move(ManagerEffects));
    const TWavesPaused waves(Host());
    BeginLoad();
    const TLaterPictures later(*this);
    state.SearchFolders = TemplateSearchFolders(FileName, AppPostcardPath);
    // value(0) gives an empty string for an empty list, where operator[] would not be allowed.
    state.ProjectFolder = state.SearchFolders.value(0);
    SetPrjFileName(FileName);
    ResetLoadSettings();

    // A template never counts as a change of the wizard's project.
    struct TEnd {
        TProjectVideoEditor &Doc;
        const QString &FileName;
        ~TEnd()
        {
            Doc.FModified = false;
            Doc.FPrjLoadFlag = false;
            // Taken from the file name, since Load does not read the postcard flag for a template.
            // This runs on every way out of the method.
            Doc.FVideoPostCard = IsVideoPostCard(FileName);
        }
    } end{*this, FileName};
    bool ok = false;
    ok = LoadFile(FileName, state);
    if (state.Cancelled) {
        NewProject();
        return false;
    }
    if (!ok)
        return false;
    FBackups.FFileNameBkp.clear();
    SetPrjFileName(FileName);
    if (FPrjFileName.isEmpty()) {
        Name = TProjectBackups::GenPrjCurrentName();
        UpdateCaption();
        FPrjFileName.clear();
    }
    if (StoryBoard->FrameList()->Count() > 0)
        StoryBoard->SelectFrame(0, true, true);
    // A template stopped by the progress dialog counts as not loaded for the caller, although the
    // slides read until then are in the document.
    return !state.Stopped;
}

bool TProjectVideoEditor::LoadTraksTemplate(const QString &FileName, const QString &AppPostcardPath,
                                            int64_t &PrjDuration)
{
    if (!StoryBoard)
        throw EInvalidOperation(QStringLiteral("The document has no timeline"));
    // The document's side of a music-only template load.
    class TTracksHost final : public TTemplateTracksHost
    {
    public:
        // The local class shares the member function's access, so it can reach the document's
        // private fields on behalf of the free function.
        explicit TTracksHost(TProjectVideoEditor &Doc) : FDoc(Doc) {}
        // Only the music row is emptied; slides, layers and voice-over stay. The pause taken here
        // is given back in EndTracksLoad, so the two calls have to come in pairs.
        void BeginTracksLoad() override
        {
            FDoc.FProjectFilesExists = false;
            FDoc.Host().WavesPauseExtract();
            FDoc.StoryBoard->TrackList()->Clear();
        }
        void SetPrjFileName(const QString &Name) override { FDoc.SetPrjFileName(Name); }
        void LoadMusicTracks(const QString &Text, const QStringList &Paths) override
        {
            const TShowMessageFunc show = [this](const QString &Message, uint32_t Flags) {
                FDoc.Host().ShowMessage(Message, Flags);
            };
            LoadTracksFromXml(Text, FDoc.StoryBoard->TrackList(), Paths, true, show);
        }
        void EndTracksLoad() override
        {
            FDoc.FPrjLoadFlag = false;
            FDoc.Host().WavesResumeExtract();
        }

    private:
        TProjectVideoEditor &FDoc;
    } host(*this);
    // The leading :: picks the free function; without it the lookup would find this member of the
    // same name. That function reads the file and calls back into the host for each step.
    return ::LoadTraksTemplate(FileName, AppPostcardPath, PrjDuration, host);
}
