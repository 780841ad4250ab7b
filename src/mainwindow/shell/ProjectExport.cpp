/*
 * Copies the media a project uses into a folder of its own and writes a project file beside them.
 * CollectProjectExportLists gathers the files, ProjectExportSize and ProposeProjectExportFolder
 * prepare the choice of a target, and ExportProjectFolder does the work. Files that had to be
 * renamed on the way are put into the open model for the moment of saving and taken out again
 * afterwards, so the user goes on with the original paths. The host supplies the stop request,
 * progress, error display and the saving steps that lie outside the model.
 */
#include "src/mainwindow/shell/ProjectExport.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/win/Windows.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/FileRoutines.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/StringTable.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/timeline/Frame.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace
{

// Hidden folders count too, plain files do not. A folder that does not exist lists nothing and
// gives false.
bool HoldsSubfolders(const QString &Folder)
{
    return !QDir(Folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty();
}

// The same file, or one with the same bytes.
bool SameContent(const QString &A, const QString &B)
{
    const QFileInfo a(A);
    const QFileInfo b(B);
    // Canonical paths resolve symbolic links, so a link and its target count as the same file
    // without being read.
    if (a.canonicalFilePath() == b.canonicalFilePath())
        return true;
    // Unequal sizes settle most cases cheaply; equal ones also let both files reach their end
    // together in the loop below.
    if (!a.isFile() || !b.isFile() || a.size() != b.size())
        return false;
    QFile fa(A);
    QFile fb(B);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    // Compares 1 MiB at a time, so large videos are never held in memory whole.
    constexpr qint64 chunk = 1 << 20;
    while (!fa.atEnd()) {
        if (fa.read(chunk) != fb.read(chunk))
            return false;
    }
    return true;
}

// Name stays as it is, or "name_1.ext", "name_2.ext" … while the name holds a different file.
QString FreeTargetName(const QString &Source, const QString &Folder, bool &Exists)
{
    const QFileInfo info(Source);
    // The complete base name keeps inner dots: "a.b.mp4" splits into "a.b" and ".mp4", and its
    // first alternative is "a.b_1.mp4".
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QString candidate = Folder + info.fileName();
    for (int32_t i = 1;; ++i) {
        if (!QFileInfo::exists(candidate)) {
            Exists = false;
            return candidate;
        }
        // A candidate with the same content is reused, with Exists telling the caller not to copy.
        // Exporting again into the same folder therefore adds no "_1" copies of unchanged files.
        if (SameContent(Source, candidate)) {
            Exists = true;
            return candidate;
        }
        candidate = Folder + base + QLatin1Char('_') + QString::number(i) + suffix;
    }
}

// Model references swapped for the exported file while it is written, and given back.
class TReferenceSwap
{
public:
    // Remembers the address of the field, not only its text, so the lists that hold these fields
    // must not grow, shrink or move until Restore has run. Paths are compared without regard to
    // letter case, and an empty field is left alone.
    void Swap(QString &Field, const QString &From, const QString &To)
    {
        if (Field.isEmpty() || Field.compare(From, Qt::CaseInsensitive) != 0)
            return;
        FFields.push_back({&Field, Field});
        Field = To;
    }
    void Swap(TVyqImage &Image, const QString &From, const QString &To)
    {
        if (Image.FileName().isEmpty() || Image.FileName().compare(From, Qt::CaseInsensitive) != 0)
            return;
        FImages.push_back({&Image, Image.FileName()});
        Image.SetFileName(To);
    }
    // Must be asked before Restore, which empties both lists.
    bool TouchedImages() const { return !FImages.empty(); }
    void Restore()
    {
        for (auto &[field, old] : FFields)
            *field = old;
        for (auto &[image, old] : FImages)
            image->SetFileName(old);
        FFields.clear();
        FImages.clear();
    }

private:
    std::vector<std::pair<QString *, QString>> FFields;
    std::vector<std::pair<TVyqImage *, QString>> FImages;
};

// Visits the places where the model keeps a media path: clips and photos, the sound files of each
// item and of the whole project, both track lists, and the pictures on the pages. A new kind of
// reference has to be added here, or the exported project would keep its old path after a rename.
void SwapReferences(TReferenceSwap &Swap, TProjectVideoEditor &Editor, TTimeLineModel &TimeLine,
                    TVyqProjectView *View, const QString &From, const QString &To)
{
    for (const auto &item : Editor.List) {
        // TypeItem decides the static casts: 1 must be a TVideoItemFile and 2 a TVideoItemPhoto.
        // Other items carry no file of their own but may still have sounds.
        if (item->TypeItem == 1)
            Swap.Swap(static_cast<TVideoItemFile &>(*item).VideoFile, From, To);
        else if (item->TypeItem == 2)
            Swap.Swap(static_cast<TVideoItemPhoto &>(*item).PhotoFile, From, To);
        if (item->AudioList)
            for (TAudioFile &a : item->AudioList->AudioFiles)
                Swap.Swap(a.FileName, From, To);
    }
    if (Editor.AudioList)
        for (TAudioFile &a : Editor.AudioList->AudioFiles)
            Swap.Swap(a.FileName, From, To);
    for (TTrackList *tracks : {TimeLine.TrackList(), TimeLine.RecordsTrackList()})
        for (int32_t i = 0; tracks && i < tracks->Count(); ++i)
            if (TMusicTrack *t = tracks->GetTrack(i))
                Swap.Swap(t->FileName, From, To);
    if (!View || !View->View() || !View->View()->Pages())
        return;
    TVyqPageCollection *pages = View->View()->Pages();
    for (int32_t p = 0; p < pages->Count(); ++p) {
        auto *page = dynamic_cast<TVyqPage *>(pages->Items(p));
        for (int32_t l = 0; page && page->Layers() && l < page->Layers()->Count(); ++l)
            if (auto *picture = dynamic_cast<TVyqLayerPicture *>(page->Layers()->Items(l));
                picture && !picture->Sticker() && picture->Image())
                Swap.Swap(*picture->Image(), From, To);
    }
}

} // namespace

void TProjectExportHost::ShowError(const QString &Text)
{
    ShowMessageBoxStyled(Text, MB_OK | MB_ICONERROR, QString(), nullptr);
}

// Layer pictures stay in a list of their own because the export puts them in their own subfolder,
// whatever tag an entry carries.
TProjectExportLists CollectProjectExportLists(const TProjectVideoEditor &Editor,
                                              const TTimeLineModel &TimeLine, const TVyqProjectView *View)
{
    TProjectExportLists lists;
    CollectProjectMediaFiles(Editor, TimeLine, lists.Media);
    CollectPictureLayerFiles(View, lists.LayerPictures);
    return lists;
}

// An estimate of the space needed. Missing files add nothing, while files that already lie in
// their target folder are still counted. The project is saved into memory just to learn its size,
// and adds nothing if that fails.
int64_t ProjectExportSize(TProjectVideoEditor &Editor, const TProjectExportLists &Lists)
{
    int64_t sum = 0;
    for (const TTaggedFiles *list : {&Lists.Media, &Lists.LayerPictures})
        for (const TTaggedFile &f : *list)
            if (const QFileInfo info(f.FileName); info.isFile())
                sum += info.size();
    TMemoryStream stream;
    if (Editor.SaveProjectToStream(&stream))
        sum += stream.Size();
    return sum;
}

QString ProposeProjectExportFolder(const TProjectVideoEditor &Editor, const QString &ProjectsFolder)
{
    QString base;
    QString name;
    if (!Editor.PrjFileName().isEmpty()) {
        base = ExtractFilePath(Editor.PrjFileName());
        name = QFileInfo(Editor.PrjFileName()).completeBaseName();
    } else {
        base = !ProjectsFolder.isEmpty() && QDir(ProjectsFolder).exists()
                   ? ProjectsFolder
                   : GetSpecialFolderPath(CSIDL_PERSONAL, false);
        base = IncludeTrailingPathDelimiter(base);
        name = ProjectDefaultTitle;
    }
    base = base.trimmed();
    // A folder is acceptable when it does not exist yet or has no subfolders; loose files in it do
    // not matter.
    const auto usable = [](const QString &Folder) {
        return !QDir(Folder).exists() || !HoldsSubfolders(Folder);
    };
    QString proposal = base + name + QLatin1Char('/');
    // Numbering starts at 2: if "Trip/" already has subfolders, "Trip(2)/" is tried next, then
    // "Trip(3)/".
    for (int32_t i = 2; !usable(proposal); ++i)
        proposal = base + name + QLatin1Char('(') + QString::number(i) + QStringLiteral(")/");
    return proposal;
}

// Target must end with "/". The folder for layer pictures lies inside the one for photos.
QString ExportSubfolderForTag(const QString &Target, int32_t Tag)
{
    switch (Tag) {
    case MediaTagVideo:
        return Target + QStringLiteral("Video/");
    case MediaTagPhoto:
        return Target + QStringLiteral("Image/");
    case MediaTagSound:
        return Target + QStringLiteral("Audio/");
    case MediaTagLayerPicture:
        return Target + QStringLiteral("Image/Layers/");
    default:
        return Target;
    }
}

TProjectExportResult ExportProjectFolder(TProjectVideoEditor &Editor, TTimeLineModel &TimeLine,
                                         TVyqProjectView *View, const TProjectExportLists &Lists,
                                         const QString &Target, TProjectExportHost &Host)
{
    TProjectExportResult result;
    const QString target = IncludeTrailingPathDelimiter(Target.trimmed());
    // Shows the text, stores it in the result and returns a copy, so each failing path can leave
    // in one statement.
    const auto fail = [&](const QString &Text) {
        result.Error = Text;
        Host.ShowError(Text);
        return result;
    };
    if (Target.trimmed().isEmpty() || !ForceFolderPath(target))
        return fail(QString(MSG_ERR_CREATE_PATH_EXPORT).replace(QStringLiteral("%s"), target));

    // A subfolder that cannot be made leaves its files in the target itself.
    const auto destination = [&target](int32_t Tag) {
        const QString sub = ExportSubfolderForTag(target, Tag);
        return ForceFolderPath(sub) ? sub : target;
    };
    // All four folders are made once, before any copying, even when the project has no media of
    // that kind.
    const QString folders[] = {destination(MediaTagVideo), destination(MediaTagPhoto),
                               destination(MediaTagSound), destination(MediaTagLayerPicture)};
    const auto folderFor = [&folders](int32_t Tag) {
        switch (Tag) {
        case MediaTagVideo:
            return folders[0];
        case MediaTagPhoto:
            return folders[1];
        case MediaTagLayerPicture:
            return folders[3];
        default:
            // Sounds and unknown tags share the audio folder.
            return folders[2];
        }
    };

    const int32_t total = int32_t(Lists.Media.size() + Lists.LayerPictures.size());
    std::vector<std::pair<QString, QString>> renamed;
    QString copyError;
    int32_t position = 0;
    for (const TTaggedFiles *list : {&Lists.Media, &Lists.LayerPictures}) {
        for (const TTaggedFile &entry : *list) {
            if (Host.Stopped()) {
                // A stop ends the copying only. The steps after the loops still run, so the result
                // can have both Stopped and Written set.
                result.Stopped = true;
                break;
            }
            const QFileInfo source(entry.FileName);
            const QString dest = folderFor(list == &Lists.LayerPictures ? MediaTagLayerPicture : entry.Tag);
            // A missing source is left out; one already in its folder stays.
            if (source.isFile() && source.absolutePath().toLower() + QLatin1Char('/') != dest.toLower()) {
                bool exists = false;
                const QString to = FreeTargetName(entry.FileName, dest, exists);
                if (!exists) {
                    QFile file(entry.FileName);
                    if (!file.copy(to)) {
                        copyError = file.errorString() + QStringLiteral("\n") + to;
                        break;
                    }
                }
                // Only a changed name needs a new reference. With "clip.mp4" copied as
                // "clip_1.mp4" the pair is noted; a file that kept its name is not.
                if (QFileInfo(to).fileName() != source.fileName())
                    renamed.emplace_back(entry.FileName, to);
            }
            Host.Progress(++position, total);
        }
        if (result.Stopped || !copyError.isEmpty())
            break;
    }
    // Leaves before the model is touched, so nothing has to be restored. Files copied so far stay
    // in the target.
    if (!copyError.isEmpty())
        return fail(copyError);
    Host.Progress(total, total);

    TReferenceSwap swap;
    for (const auto &[from, to] : renamed)
        SwapReferences(swap, Editor, TimeLine, View, from, to);
    // Must come after the swap and before the project is written, so that the host's step works
    // with the exported image names.
    Host.SaveTemplate();

    const QString remembered = Editor.PrjFileName();
    // A project never saved has no file name and gives its own Name instead. "/p/Trip.zerazo"
    // exported to "/out/" becomes "/out/Trip.zerazo".
    const QString baseName = remembered.isEmpty() ? Editor.Name : QFileInfo(remembered).completeBaseName();
    result.ProjectFile = target + baseName + QStringLiteral(".zerazo");
    try {
        // The editor carries the exported path while the host's step and the save run; the
        // remembered one is put back below whether or not they succeeded.
        Editor.SetPrjFileName(result.ProjectFile);
        Host.SaveManagerEffect();
        // Written as a copy: the open project keeps its changed state and its backup.
        Editor.SaveProject(result.ProjectFile, true, false);
        result.Written = true;
    } catch (const Exception &E) {
        // The error is only kept here and shown at the end, after the model has its own names
        // back.
        result.Error = E.Message();
    }
    Editor.SetPrjFileName(remembered);
    const bool touchedImages = swap.TouchedImages();
    swap.Restore();
    // Repeats the host's step with the original names, but only if an image was really changed.
    if (touchedImages)
        Host.SaveTemplate();
    if (!result.Written)
        return fail(result.Error);
    return result;
}
