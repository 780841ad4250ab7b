#pragma once
// The pictures page's catalogue without a window: categories and icons from the names files of
// the catalogue and its add-on packs, the exclusion list, the pictures of a category folder, the
// thumbnail geometry and where a dragged picture lands.
#include "platform/gr32/GR32.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// The key of the category that shows every picture.
inline constexpr const char *kAllPicturesCategory = "all";

// Whether a category key shows every picture (any case).
bool IsAllPicturesCategory(const QString &Key);

struct TPictureCategories {
    // Category keys in list order: the catalogue's, with each pack's before the catalogue's last.
    QStringList Keys;
    // "key=caption" for every key with a caption.
    QStringList Captions;
    // Icon files, one per row, lined up with Keys the same way.
    QStringList IconFiles;
};

// A name from a catalogue that stays inside its folder: not empty, no separator, no "..".
bool IsSafeCatalogueName(const QString &Name);

// The categories of Folder ("Data/Pictures/", ending in "/") in the UI Language (its "english"
// section where a names file lacks it). Keys naming no folder of their own (separators, "..")
// are skipped. Packs are sub-folders with an "Info" folder, read in name order.
TPictureCategories LoadPictureCategories(const QString &Folder, const QString &Language);

// The exclusion file's entries ("category\file"), lower-cased; blank lines and lines without a
// category and a file are skipped.
QStringList LoadExcludePictures(const QString &FileName);
bool IsPictureExcluded(const QStringList &Exclusions, const QString &Category, const QString &File);

// The ".png" and ".gif" files of a category folder (any case), by name.
QStringList CategoryPictureFiles(const QString &Folder);
// The thumbnail picture beside a picture: same name, extension ".spng".
QString PicturePreviewFile(const QString &Path);

// A picture of Width x Height fitted (enlarged or reduced, aspect kept) into the thumbnail less
// 14 pixels each way; its place centred in the tile.
TRect PictureThumbnailPlace(int32_t Width, int32_t Height, int32_t ThumbWidth, int32_t ThumbHeight);

// Pictures we cannot read (metafiles, PCX): named to the user, never added.
bool IsUnreadablePictureFile(const QString &FileName);

// A picture's name within the catalogue, lower-cased ("category\file.png"), as the new marks and
// usage events name it; the plain file name for a picture from elsewhere.
QString PictureCatalogueName(const QString &Path, const QString &PicturesFolder);

// The angle a ".jpg" file (any case, not ".jpeg") is turned by for its EXIF orientation; 0 when
// none applies.
int32_t ExifAngleForPicture(const QString &FileName, int32_t Orientation);

// A layer's rectangle moved so that its right and bottom edges lie at least at 1.
TFloatRect KeepLayerReachable(const TFloatRect &Rect);

// A time on the timeline kept inside the project (ms).
int64_t ClampDropTime(int64_t Time, int64_t Duration);
