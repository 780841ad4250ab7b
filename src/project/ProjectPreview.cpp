#include "src/project/ProjectPreview.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/SysUtils.h"
#include "src/project/ProjectFile.h"
#include "src/project/RecentProjects.h"
#include "src/project/SimploXML.h"

#include <QDir>
#include <QFileInfo>

namespace
{
// The last component of a stored path, whichever separator it was written with.
QString StoredNamePart(const QString &FileName)
{
    const qsizetype cut =
        std::max(FileName.lastIndexOf(QLatin1Char('/')), FileName.lastIndexOf(QLatin1Char('\\')));
    return FileName.mid(cut + 1);
}

// Stored names come from the file: only absolute paths are looked at, never the working folder.
bool StoredFileExists(const QString &FileName)
{
    return !FileName.isEmpty() && QDir::isAbsolutePath(FileName) && QFileInfo(FileName).isFile();
}

bool IsDiscSource(const QString &FileName)
{
    return FileName.startsWith(QLatin1String("opendvd:"), Qt::CaseInsensitive);
}
} // namespace

QStringList ProjectSearchFolders(const QString &ProjectFile)
{
    const QString folder = QFileInfo(ProjectFile).absolutePath() + QLatin1Char('/');
    QStringList folders{folder};
    const QStringList subs = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &sub : subs)
        folders.append(folder + sub + QLatin1Char('/'));
    return folders;
}

QString FindFileInFolders(const QString &FileName, const QStringList &Folders)
{
    const QString name = StoredNamePart(FileName);
    if (name.isEmpty() || name == u"." || name == u"..")
        return QString();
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
