#pragma once
// File-system routines shared by windows and engines: path parts, media kinds by extension, folder
// listings in natural order, recursive search, folder trees, file sizes and the program's own fonts.
// None of them raises: failures become their results.
#include <QString>
#include <QStringList>
#include <cstdint>

class TStrings;

// Lower-cased extensions, point included.
const QStringList &ImageExtensions();
const QStringList &VideoExtensions();
const QStringList &AudioExtensions();

// The last path component without its extension (".hidden" gives the empty text).
QString ExtractFileNameWithoutExt(const QString &path);
// Expands "%Name%" environment references ("%AppData%" is the per-user data root).
QString ExpandEnvironmentStr(const QString &text);

bool HasImageExtension(const QString &path);
bool HasVideoExtension(const QString &path);
bool HasAudioExtension(const QString &path);
// True when the path's extension, ASCII letters lower-cased, is one of `extensions`.
bool HasExtensionIn(const QString &path, const QStringList &extensions);

// Appends the full paths of matching files; depth first when recursive. The list is not cleared.
void FindFilesByExtensions(const QString &folder, TStrings *list, const QStringList &extensions,
                           bool recursive);
// Fills the given lists (either may be null) with bare names in natural order. With images and/or
// videos set only names with such extensions pass; without a folder list subfolders go to the file
// list. maxFiles (-1 = no limit) keeps the first names the file system returns. False when the
// folder does not exist (the lists are then left alone).
bool ListFolderContents(const QString &folder, TStrings *folders, TStrings *files, int32_t maxFiles,
                        bool images, bool videos);
void ListSubfolders(const QString &folder, TStrings *list);
// Order of folder listings: case-insensitive, "_" counts as a blank, digit runs compare as numbers.
int32_t NaturalCompareText(const QString &a, const QString &b);

// True when the folder holds no entry, hidden ones included; a missing folder counts as empty.
bool IsFolderEmpty(const QString &folder);
// Deletes the folder with everything in it; true when it no longer exists. Symbolic links inside
// are removed, never followed.
bool DeleteFolderTree(const QString &folder);
// Creates every missing level of an absolute path; true when all exist at the end.
bool ForceFolderPath(const QString &path);
// base/name/, or base/name_0/, base/name_1/ … : the first that names no existing folder.
QString GetUniqueFolderPath(const QString &base, const QString &name);
// Size of the first entry matching the path (wildcards allowed; folders 0); -1 when none.
int64_t GetFileSizeByName(const QString &path);
// "1.50 KB" style, with the locale's decimal separator; above 950 of a unit the next unit is used.
QString FormatFileSize(int64_t bytes, const QString &kbCaption, const QString &mbCaption,
                       const QString &gbCaption);
// Adds the ".ttf" and ".otf" files of the folder to the application's fonts, or takes them out.
void RegisterPrivateFonts(const QString &folder, bool remove);
