#pragma once
// Folder and file helpers beside the picture routines: file masks, folder tree copies, new GUIDs and
// 8-bit paths for libraries that take them. They report failure by their results and never raise.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

class TStrings;
class TStringList;

// Results of CopyFolderTree.
constexpr int32_t cftDone = 0;
constexpr int32_t cftSourceMissing = -1;
// A file or subfolder could not be copied, or the destination could not be made.
constexpr int32_t cftCopyFailed = -2;
constexpr int32_t cftException = -1000;

// True when at least one file (not a folder) in the folder matches the mask.
bool FolderHasFiles(const QString &folder, const QString &mask);
// Appends the bare names of the files matching path + mask (path ends with a delimiter); returns how
// many were added. The second form creates the list when it is null.
int32_t ListFilesByMask(const QString &path, TStrings &list, const QString &mask);
int32_t ListFilesByMask(const QString &path, std::unique_ptr<TStringList> &list, const QString &mask);
// Copies the source tree into the destination, creating it. overwrite replaces existing files of the
// top folder only; subfolders never replace existing files. Returns one of the cft… codes.
int32_t CopyFolderTree(const QString &source, const QString &destination, bool overwrite);
// A new GUID as 36 upper-case characters in 8-4-4-4-12 groups, without braces.
QString NewGuidString();
// True when the path (wildcards allowed) names an existing entry.
bool FileMaskExists(const QString &path);
// The file's path in the system's 8-bit code page (there are no short names here); empty when the
// file does not exist.
QByteArray GetShortPathAnsi(const QString &fileName);
