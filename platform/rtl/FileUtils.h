#pragma once
// File and folder routines. PathDelim is '/'; the path-splitting routines also accept '\' so that
// Windows-style relative paths ("Data\ClearTemplate.brtz") split the same way.
#include "platform/rtl/DateTime.h"

#include <QString>
#include <cstdint>
#include <memory>

constexpr QChar PathDelim = u'/';

// Turns every '\' into '/'.
QString NormalizePath(const QString &path);

bool FileExists(const QString &fileName);      // an existing entry that is not a folder
bool DirectoryExists(const QString &dirName);  // an existing folder
bool CreateDir(const QString &dirName);        // one level
bool ForceDirectories(const QString &dirName); // every missing level; true when the folder exists at the end
bool RemoveDir(const QString &dirName);        // an empty folder only
bool DeleteFile(const QString &fileName);      // not a folder
bool RenameFile(const QString &oldName, const QString &newName);
// Copies contents and permissions; with failIfExists an existing destination is left alone and the
// result is false. The destination is written to a temporary name first, so a failed copy leaves no
// partial file.
bool CopyFile(const QString &source, const QString &dest, bool failIfExists);

QString ExtractFileName(const QString &fileName);  // after the last delimiter (or drive colon)
QString ExtractFilePath(const QString &fileName);  // up to and including the last delimiter
QString ExtractFileDir(const QString &fileName);   // as ExtractFilePath without the trailing delimiter
QString ExtractFileExt(const QString &fileName);   // from the last '.' of the name, point included
QString ExtractFileDrive(const QString &fileName); // "C:" or "\\server\share"; empty on plain paths
QString ChangeFileExt(const QString &fileName, const QString &extension);
QString IncludeTrailingPathDelimiter(const QString &path);
QString ExcludeTrailingPathDelimiter(const QString &path);
// Absolute path with "." and ".." resolved against the current folder.
QString ExpandFileName(const QString &fileName);

// Last modification time in local time; false when the file does not exist.
bool FileAge(const QString &fileName, TDateTime &fileDateTime);
// Size in bytes, -1 when there is no such file.
int64_t FileSizeByName(const QString &fileName);
// An existing file that is not to be written: its mode gives no write permission to anyone (which
// the super-user's access() ignores), or this process may not write it.
bool FileIsReadOnly(const QString &fileName);

// Attributes of a search. faReadOnly: the owner may not write; faHidden: the name starts with '.';
// faSysFile: devices, pipes and sockets; faArchive: every regular file.
constexpr int32_t faReadOnly = 0x01;
constexpr int32_t faHidden = 0x02;
constexpr int32_t faSysFile = 0x04;
constexpr int32_t faDirectory = 0x10;
constexpr int32_t faArchive = 0x20;
constexpr int32_t faNormal = 0x80;
constexpr int32_t faAnyFile = 0x1FF;

struct TSearchState;

struct TSearchRec {
    QString Name;         // bare name
    int64_t Size = 0;     // 0 for folders
    int32_t Attr = 0;     // fa… bits
    TDateTime Time = 0.0; // last modification, local time
    std::shared_ptr<TSearchState> FindHandle;
};

// Lists the folder of path in the order the file system gives, entries whose names match the pattern
// ("*" and "?", case-insensitive; "*.*" matches every name). Hidden, system and folder entries are
// returned only when attr includes faHidden, faSysFile or faDirectory; "." and ".." are folders too.
// Return 0 with f filled, or a nonzero error code when nothing (more) matches.
int FindFirst(const QString &path, int32_t attr, TSearchRec &f);
int FindNext(TSearchRec &f);
void FindClose(TSearchRec &f);
