#pragma once
// Template content packages as the template server sends them: the signature "Plavicoretta", a
// signed 32-bit entry count, then named entries, each a zlib stream that inflates to one file or a
// copy of a file an earlier entry wrote. All integers are little-endian; names are UTF-16LE with
// "^^^" for the folder separator. Unpacking never writes outside its destination folder, makes no
// folder or file through a link, inflates each entry as a stream and stays within the limits below
// and the disk's free space.
#include "platform/rtl/Exceptions.h"

#include <QString>
#include <atomic>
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
// A template's content in all, copies included; a package writing more is hostile or broken.
inline constexpr int64_t kMaxTemplateTotalBytes = int64_t(2) << 30;
// A template's content is some dozens of files.
inline constexpr int32_t kMaxTemplateEntries = 10000;
// Disk space an unpacking run leaves to everything else.
inline constexpr int64_t kTemplateKeepFreeBytes = int64_t(64) << 20;

struct TTemplateUnpackLimits {
    int64_t MaxEntryBytes = kMaxTemplateEntryBytes;
    // All bytes written, copy entries included.
    int64_t MaxTotalBytes = kMaxTemplateTotalBytes;
    int32_t MaxEntries = kMaxTemplateEntries;
    // The run stops before the destination's disk has less free space than this.
    int64_t KeepFreeBytes = kTemplateKeepFreeBytes;
};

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
// raises, ends the run and removes the files and folders the run made: the file-open error for the
// package, EReadError for a truncated one, EZDecompressionError for a broken stream,
// ETemplatePackageError for an unsafe name or one that leads through a link, a data size of 0 or
// less, more entries than Limits allow or content past their sizes, EInOutError when the disk's free
// space would fall below what Limits keep (checked before the first file too), EInOutError /
// EFCreateError for folders and files that cannot be made, EAbort once Stop is set.
void UnpackTemplatePackage(const QString &Package, const QString &DstFolder,
                           const TTemplateUnpackLimits &Limits = {}, const std::atomic<bool> *Stop = nullptr);

// Installs the package's files below DstFolder all together: unpacks them into a new folder below
// TempFolder, then moves them into place, every ".vptex" marker last, so a failed run never leaves a
// template marked as installed. The folders the files need are checked before the first one is made:
// none is made, and no file written, through a link. Raises as UnpackTemplatePackage; the unpacked
// folder is removed in every case. A package UnpackTemplatePackage passes over quietly installs
// nothing; a Stop set before the files move installs nothing either.
void InstallTemplatePackage(const QString &Package, const QString &DstFolder, const QString &TempFolder,
                            const TTemplateUnpackLimits &Limits = {},
                            const std::atomic<bool> *Stop = nullptr);

} // namespace postcard
