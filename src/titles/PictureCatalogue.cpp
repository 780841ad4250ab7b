/*
 * Turns picture folders on disk into category lists, decides which files a category offers, and
 * works out how a picked picture is named, sized and placed. LoadPictureCategories reads the main
 * catalogue before the packs, because pack rows go in ahead of the main catalogue's last row.
 * LoadExcludePictures and IsPictureExcluded meet in one form of name, lower-cased with a
 * backslash, and PictureCatalogueName gives the same form for pictures inside the catalogue. The
 * functions share no state beyond a constant file name, and files are read afresh on every call.
 */
#include "src/titles/PictureCatalogue.h"

#include "src/titles/TextCategories.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>
#include <cmath>

namespace
{
const QString kNamesFile = QStringLiteral("PicturesCtgNames.dat");

QStringList PngFiles(const QString &Folder)
{
    // Gives bare names, so callers put the folder in front. A file matching both patterns is
    // listed once.
    return QDir(Folder).entryList({QStringLiteral("*.png"), QStringLiteral("*.PNG")}, QDir::Files,
                                  QDir::Name);
}

// Before the main catalogue's last row, which stays last; appended when the catalogue has none.
void InsertBeforeLast(QStringList &List, bool MainEmpty, const QString &Item)
{
    // Repeated calls keep their order: with [a, all], adding p and then q gives [a, p, q, all].
    // MainEmpty may be false only for a list that has a row, since the insert position is size -
    // 1.
    if (MainEmpty)
        List.append(Item);
    else
        List.insert(List.size() - 1, Item);
}
} // namespace

bool IsAllPicturesCategory(const QString &Key)
{
    return Key.trimmed().toLower() == QLatin1String(kAllPicturesCategory);
}

bool IsSafeCatalogueName(const QString &Name)
{
    const QString name = Name.trimmed();
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QStringLiteral(".."));
}

TPictureCategories LoadPictureCategories(const QString &Folder, const QString &Language)
{
    TPictureCategories result;
    for (const QString &icon : PngFiles(Folder))
        result.IconFiles << Folder + icon;
    const TTextCategoryNames main = LoadTextCategoryNames(Folder + kNamesFile, Language);
    for (const QString &key : main.Keys)
        if (IsSafeCatalogueName(key))
            result.Keys << key;
    result.Captions << main.Captions;
    // Measured once, before a pack adds anything. Tested again for every item, an empty catalogue
    // would stop counting as empty after the first pack row, and the second row would land before
    // the first.
    const bool noKeys = result.Keys.isEmpty(), noIcons = result.IconFiles.isEmpty();
    const QStringList packs = QDir(Folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &pack : packs) {
        const QString info = Folder + pack + QStringLiteral("/Info/");
        if (!QFileInfo(info).isDir())
            continue;
        for (const QString &icon : PngFiles(info))
            InsertBeforeLast(result.IconFiles, noIcons, info + icon);
        const TTextCategoryNames names = LoadTextCategoryNames(info + kNamesFile, Language);
        for (const QString &key : names.Keys)
            if (IsSafeCatalogueName(key))
                InsertBeforeLast(result.Keys, noKeys, key);
        result.Captions << names.Captions;
    }
    return result;
}

QStringList LoadExcludePictures(const QString &FileName)
{
    QStringList entries;
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return entries;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed().toLower().replace(QLatin1Char('/'), QLatin1Char('\\'));
        const qsizetype slash = line.indexOf(QLatin1Char('\\'));
        // indexOf gives -1 without a separator and 0 without a category; a separator in last
        // place, as in "nature\", leaves no file name.
        if (slash <= 0 || slash == line.size() - 1)
            continue;
        entries << line;
    }
    return entries;
}

bool IsPictureExcluded(const QStringList &Exclusions, const QString &Category, const QString &File)
{
    // Only the name asked for is lower-cased here, so Exclusions must already be in the form
    // LoadExcludePictures gives. Whole entries are compared, not parts of them.
    return Exclusions.contains((Category + QLatin1Char('\\') + File).toLower());
}

QStringList CategoryPictureFiles(const QString &Folder)
{
    QStringList files;
    for (const QString &name : QDir(Folder).entryList(QDir::Files, QDir::Name)) {
        const QString suffix = QFileInfo(name).suffix().toLower();
        if (suffix == QLatin1String("png") || suffix == QLatin1String("gif"))
            files << name;
    }
    return files;
}

QString PicturePreviewFile(const QString &Path)
{
    const QFileInfo info(Path);
    // Only the last extension is replaced: "a/b.c.png" becomes "a/b.c.spng".
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".spng");
}

TRect PictureThumbnailPlace(int32_t Width, int32_t Height, int32_t ThumbWidth, int32_t ThumbHeight)
{
    // A 200 x 100 picture in a 114 x 114 tile gets a 100 x 100 box and scale 0.5, so it is drawn
    // 100 x 50 at (7, 32). The floor of 1 keeps the scale above zero for tiles of 14 pixels or
    // less.
    const int32_t boxW = std::max(1, ThumbWidth - 14), boxH = std::max(1, ThumbHeight - 14);
    if (Width <= 0 || Height <= 0)
        return {0, 0, 0, 0};
    const double scale = std::min(double(boxW) / Width, double(boxH) / Height);
    // A very thin picture would round to nothing: 1000 x 1 at scale 0.1 has height 0.1, which is
    // raised to 1.
    const int32_t w = std::max(1, int32_t(std::lround(Width * scale)));
    const int32_t h = std::max(1, int32_t(std::lround(Height * scale)));
    const int32_t left = (ThumbWidth - w) / 2, top = (ThumbHeight - h) / 2;
    return {left, top, left + w, top + h};
}

bool IsUnreadablePictureFile(const QString &FileName)
{
    const QString suffix = QFileInfo(FileName).suffix().toLower();
    return suffix == QLatin1String("emf") || suffix == QLatin1String("wmf") || suffix == QLatin1String("pcx");
}

QString PictureCatalogueName(const QString &Path, const QString &PicturesFolder)
{
    const QString path = QDir::cleanPath(Path);
    // The closing slash stops "Pics2/a.png" from matching the folder "Pics". It also turns an
    // empty folder into "/", which would match absolute paths, hence the isEmpty test below.
    const QString folder = QDir::cleanPath(PicturesFolder) + QLatin1Char('/');
    if (!PicturesFolder.isEmpty() && path.startsWith(folder, Qt::CaseInsensitive)) {
        QString rest = path.mid(folder.size()).trimmed().toLower();
        rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
        if (!rest.isEmpty())
            return rest;
    }
    return QFileInfo(Path).fileName();
}

int32_t ExifAngleForPicture(const QString &FileName, int32_t Orientation)
{
    if (QFileInfo(FileName).suffix().toLower() != QLatin1String("jpg"))
        return 0;
    // Orientation 6 needs a quarter turn clockwise, which is 270 counted counter-clockwise, and 8
    // is its opposite. The mirrored orientations 2, 4, 5 and 7 get 0, like the upright 1.
    switch (Orientation) {
    case 3:
        return 180;
    case 6:
        return 270;
    case 8:
        return 90;
    default:
        return 0;
    }
}

TFloatRect KeepLayerReachable(const TFloatRect &Rect)
{
    TFloatRect r = Rect;
    // The size is taken before an edge moves, so the layer shifts without being resized: Left -50,
    // Right -10 becomes Left -39, Right 1.
    const float w = r.Right - r.Left, h = r.Bottom - r.Top;
    if (r.Right < 1) {
        r.Left = 1 - w;
        r.Right = 1;
    }
    if (r.Bottom < 1) {
        r.Top = 1 - h;
        r.Bottom = 1;
    }
    return r;
}

int64_t ClampDropTime(int64_t Time, int64_t Duration)
{
    // std::clamp needs its upper bound not to be below the lower one, so a negative Duration
    // counts as 0 and the result is 0.
    return std::clamp<int64_t>(Time, 0, std::max<int64_t>(0, Duration));
}
