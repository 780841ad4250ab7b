/*
 * Draws a small picture of a saved project from the first storyboard item able to give one.
 * GetPrjPreview turns a list index into a path; GetProjectFilePreview opens that file, walks the
 * root's Item elements in stored order and offers each usable one to the renderer.
 * TItemPrjPreviewRenderer builds a temporary item of the matching type, loads it from the element,
 * works out a height that keeps the proportions and copies out the resulting mini picture. A false
 * from the renderer means that the next item is tried, so the caller's bitmap is assigned only
 * after a success.
 */
#include "src/project/ProjectPreview.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/SysUtils.h"
#include "src/foundation/PictureLoading.h"
#include "src/project/DiscSources.h"
#include "src/project/RecentProjects.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServices.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/SimploXML.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <climits>

namespace
{
// The last component of a stored path, whichever separator it was written with.
QString StoredNamePart(const QString &FileName)
{
    // lastIndexOf gives -1 for a separator that is absent, so a bare name yields cut + 1 = 0 and
    // comes back whole. For "C:\clips/a.avi" the separators are at 2 and 8, and mid(9) gives
    // "a.avi".
    const qsizetype cut =
        std::max(FileName.lastIndexOf(QLatin1Char('/')), FileName.lastIndexOf(QLatin1Char('\\')));
    return FileName.mid(cut + 1);
}

// Stored names come from the file: only absolute paths are looked at, never the working folder.
bool StoredFileExists(const QString &FileName)
{
    return !FileName.isEmpty() && QDir::isAbsolutePath(FileName) && QFileInfo(FileName).isFile();
}

// Picture AWidth wide of a W x H picture's proportions; 0 for an empty one.
int32_t HeightFor(int32_t AWidth, int32_t W, int32_t H)
{
    return PreviewHeight(AWidth, {TSize{W, H}});
}

// Copies the mini picture because the item that owns it is freed when the drawing method returns.
// An item without one leaves Picture as it was.
void TakeMini(const TVideoItem &Item, TBitmap32 &Picture)
{
    if (const TBitmap32 *mini = Item.PreviewMini())
        Picture.Assign(*mini);
}
} // namespace

bool TItemPrjPreviewRenderer::DrawItemPreview(const TPrjPreviewItem &Item, TBitmap32 &Picture)
{
    if (!Item.File || !Item.Element || Item.Width <= 0)
        return false;
    switch (Item.TypeItem) {
    case 1:
        return DrawVideo(Item, Picture);
    case 2:
        return DrawPhoto(Item, Picture);
    case 3:
        return DrawSlide(Item, Picture);
    default:
        return false;
    }
}

bool TItemPrjPreviewRenderer::DrawVideo(const TPrjPreviewItem &Item, TBitmap32 &Picture) const
{
    const TVideoItemServices &services = VideoItemServices();
    auto video = std::make_unique<TVideoItemFile>();
    video->VideoFile = Item.FileName;
    video->LoadFromFile(Item.Element, Item.File, Item.FileName);
    // A disc title is looked for in the drives, where a negative index means not found; a plain
    // clip must exist at its path. Both are settled before the probe opens anything.
    if (video->isDVD) {
        if (FindItemDisc(*video) < 0)
            return false;
    } else if (!StoredFileExists(video->VideoFile)) {
        return false;
    }
    if (services.ProbeVideo) {
        TVideoProbe probe;
        probe.WantInterlace = false;
        if (services.ProbeVideo(video->VideoFile, video->isDVD, probe)) {
            // Square pixels with the probed size as the aspect: a 720 x 576 clip drawn 320 wide
            // gets Round(320 / 720 * 576) = 256 lines. When no probe is set or it fails, the
            // loaded aspect stays.
            video->PARInfo = {1, 1};
            video->DARInfo = {probe.Width, probe.Height};
        }
    }
    const int32_t height = PreviewHeight(Item.Width, {TSize{video->DARInfo.X, video->DARInfo.Y},
                                                      TSize{video->OrigSize.X, video->OrigSize.Y},
                                                      TSize{video->VideoSize.X, video->VideoSize.Y}});
    // Without any size the clip's picture stays empty, as a new item has it.
    if (height > 0) {
        // A damaged cut start must not overflow the position.
        const int64_t cut = std::clamp<int64_t>(video->CutBegin, 0, INT64_MAX / 1000);
        // The position is a thousand times finer than CutBegin: a cut start of 2500 is passed as
        // 2500000.
        UpdatePreviewVideoItem(video.get(), Item.Width, height, nullptr, cut * 1000, FOnAfterUpdateItem);
    }
    TakeMini(*video, Picture);
    return true;
}

bool TItemPrjPreviewRenderer::DrawPhoto(const TPrjPreviewItem &Item, TBitmap32 &Picture) const
{
    auto photo = std::make_unique<TVideoItemPhoto>();
    photo->PhotoFile = Item.File->ReadString(Item.Element, QStringLiteral("FileName"), QString());
    // An empty FileName means that neither the stored path nor a file of the same name in the
    // folders was found, so the item gets the folder list instead.
    if (!Item.FileName.isEmpty())
        photo->LoadFromFile(Item.Element, Item.File, Item.FileName);
    else
        photo->LoadFromFile(Item.Element, Item.File, &Item.Paths);
    if (!StoredFileExists(photo->PhotoFile))
        return false;
    // A copy, because the next load fills the same item, PhotoFile included, and the decoder must
    // get the path that was just checked.
    const QString found = photo->PhotoFile;
    photo->LoadFromFile(Item.Element, Item.File, found);
    TBitmap32 loaded;
    LoadPictureToBitmap32(&loaded, found, Item.Width, Item.Width);
    const int32_t height = HeightFor(Item.Width, loaded.Width(), loaded.Height());
    // A file that is no picture gives none; the next item is tried.
    if (height <= 0)
        return false;
    photo->PhotoSize = {loaded.Width(), loaded.Height()};
    photo->OrigSize = photo->PhotoSize;
    UpdatePreviewVideoItem(photo.get(), Item.Width, height, nullptr, FirstFramePosition, FOnAfterUpdateItem);
    TakeMini(*photo, Picture);
    return true;
}

bool TItemPrjPreviewRenderer::DrawSlide(const TPrjPreviewItem &Item, TBitmap32 &Picture) const
{
    auto slide = std::make_unique<TVideoItemSlide>();
    slide->LoadFromFile(Item.Element, Item.File, PStringArray(nullptr));
    if (!StoredFileExists(slide->SlideFile))
        return false;
    slide->SlideTemplateFile = slide->VyqTempDir() + QStringLiteral("ClearTemplate.brtz");
    slide->SlideFile = slide->VyqTempDir() + slide->NameImage;
    // The slide's own drawing gives the proportions. A null preview becomes height 0 and is
    // refused like one without a size.
    const std::unique_ptr<TBitmap32> shown = slide->GetPreview(slide->SlideSize, FirstFramePosition, false);
    const int32_t height = shown ? HeightFor(Item.Width, shown->Width(), shown->Height()) : 0;
    if (height <= 0)
        return false;
    UpdatePreviewVideoItem(slide.get(), Item.Width, height, nullptr, FirstFramePosition, FOnAfterUpdateItem);
    TakeMini(*slide, Picture);
    return true;
}

QStringList ProjectSearchFolders(const QString &ProjectFile)
{
    const QString folder = QFileInfo(ProjectFile).absolutePath() + QLatin1Char('/');
    QStringList folders{folder};
    const QStringList subs = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // The project's own folder stays first, so a file beside the project wins over one of the same
    // name in a subfolder; the subfolders follow sorted by name.
    for (const QString &sub : subs)
        folders.append(folder + sub + QLatin1Char('/'));
    return folders;
}

QString FindFileInFolders(const QString &FileName, const QStringList &Folders)
{
    const QString name = StoredNamePart(FileName);
    if (name.isEmpty() || name == u"." || name == u"..")
        return QString();
    // Taken by value because a missing trailing separator is appended to it.
    for (QString folder : Folders) {
        if (folder.isEmpty())
            continue;
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        if (QFileInfo(folder + name).isFile())
            return folder + name;
    }
    return QString();
}

int32_t PreviewHeight(int32_t AWidth, std::initializer_list<TSize> Sizes)
{
    for (const TSize &s : Sizes) {
        if (s.cx != 0 && s.cy != 0) {
            // The first size with both values set decides, even when its height is then refused.
            // Sizes {0, 0} and {1920, 1080} at width 320 give 180. Heights above 4096 * 16 = 65536
            // become 0, which also keeps the cast to 32 bits in range.
            const int64_t h = Round(double(AWidth) / s.cx * s.cy);
            return h > 0 && h <= MaxPrjPreviewWidth * 16 ? int32_t(h) : 0;
        }
    }
    return 0;
}

bool GetProjectFilePreview(const QString &ProjectFile, int32_t AWidth, std::unique_ptr<TBitmap32> &APreview,
                           TPrjPreviewRenderer &Renderer)
{
    if (AWidth <= 0 || AWidth > MaxPrjPreviewWidth || !QFileInfo(ProjectFile).isFile())
        return false;
    TProjectFile file;
    file.SetFileName(ProjectFile);
    file.OpenFile(true);
    TElementDocXML *root = file.GetRoot();
    if (!root || root->Elements().empty())
        return false;
    const QStringList folders = ProjectSearchFolders(ProjectFile);

    for (const auto &child : root->Elements()) {
        TElementDocXML *e = child.get();
        if (e->Name() != u"Item")
            continue;
        TPrjPreviewItem item;
        item.TypeItem = int32_t(file.ReadInteger(e, QStringLiteral("TypeItem"), 0));
        item.File = &file;
        item.Element = e;
        item.Width = AWidth;
        const QString stored = file.ReadString(e, QStringLiteral("FileName"), QString());
        switch (item.TypeItem) {
        case 1:
            // Refused before an item is built: a stored clip name must be a disc source or an
            // existing absolute path, and unlike a photo it is not searched for by name.
            if (!IsDiscSource(stored) && !StoredFileExists(stored))
                continue;
            item.FileName = stored;
            item.Paths = folders;
            break;
        case 2:
            item.FileName = StoredFileExists(stored) ? stored : FindFileInFolders(stored, folders);
            item.Paths = folders;
            break;
        case 3:
            break;
        default:
            continue;
        }
        // A fresh bitmap for each item, so that nothing a failed attempt drew shows up in the next
        // one.
        TBitmap32 picture;
        if (!Renderer.DrawItemPreview(item, picture))
            continue;
        if (!APreview)
            APreview = std::make_unique<TBitmap32>();
        APreview->Assign(picture);
        return true;
    }
    return false;
}

bool GetPrjPreview(const TRecentFile &Recent, int32_t Index, int32_t AWidth,
                   std::unique_ptr<TBitmap32> &APreview, TPrjPreviewRenderer &Renderer)
{
    const QString path = Recent.RecentProjectAt(Index);
    return !path.isEmpty() && GetProjectFilePreview(path, AWidth, APreview, Renderer);
}
