#pragma once
// Template content packages as the template server sends them: the signature "Plavicoretta", a
// signed 32-bit entry count, then named entries, each a zlib stream that inflates to one file or a
// copy of a file an earlier entry wrote. All integers are little-endian; names are UTF-16LE with
// "^^^" for the folder separator. Unpacking never writes outside its destination folder and inflates
// each entry as a stream, at most kMaxTemplateEntryBytes of it.
#include "platform/rtl/Exceptions.h"

#include <QString>
#include <cstdint>

class QIODevice;

namespace postcard
{

inline constexpr char kTemplatePackageSignature[] = "Plavicoretta";
inline constexpr qsizetype kTemplatePackageSignatureSize = 12;
// No template file comes near this; a stream inflating past it is hostile or broken.
inline constexpr int64_t kMaxTemplateEntryBytes = int64_t(1) << 30;
// Longer entry names are no path of a template's content.
inline constexpr int32_t kMaxTemplateEntryNameLength = 4096;

QV_EXCEPTION_CLASS(EZDecompressionError, Exception);
// A package that is no valid package: a name leaving the folder, a size no entry can have.
QV_EXCEPTION_CLASS(ETemplatePackageError, Exception);

// Reads one entry name at the device's position. When fewer than 2 bytes remain it reads nothing and
// leaves Name as it was. A length below 0 or above kMaxTemplateEntryNameLength raises
// ETemplatePackageError; too few bytes for the name raise EReadError.
void ReadPackageEntryName(QIODevice &Package, QString &Name);

// The entry count that follows the signature; 0 when the file is missing, shorter than the signature
// or does not start with it.
int32_t TemplatePackageEntryCount(const QString &Package);

// The entry's path below the destination folder, with "/" between components, or empty when the
// name is absolute, names a drive, climbs out with "..", or has an empty component. Name is the
// entry name after "^^^" became "\"; a "/" inside it counts as a separator too.
QString TemplateEntryPath(const QString &Name);

// Writes the package's files below DstFolder, creating folders as the names require. A wrong
// signature or an entry count of 0 or less writes nothing and raises nothing. Every other failure
// raises and ends the run: the file-open error for the package, EReadError for a truncated one,
// EZDecompressionError for a broken stream, ETemplatePackageError for an unsafe name, a data size of
// 0 or less or an entry past the limit, EInOutError / EFCreateError for folders and files that
// cannot be made. Files of complete earlier entries stay; the entry being written is removed.
// MaxEntryBytes bounds each inflated entry.
void UnpackTemplatePackage(const QString &Package, const QString &DstFolder,
                           int64_t MaxEntryBytes = kMaxTemplateEntryBytes);

} // namespace postcard
