#pragma once
// A UDF file system laid over the files of an ISO 9660 image, as DVD players and libdvdread read
// DVD video only through UDF. The image keeps its ISO 9660 tree; the UDF structures take sectors
// from 256 on, which the image builder keeps free with a hidden pad file placed first, and one
// sector appended for the second anchor.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

struct TUdfEntry {
    QString Path; // "/VIDEO_TS/VIDEO_TS.IFO"; directories without a trailing "/"
    bool Directory = false;
    uint32_t Lba = 0; // files: the first sector of the data
    uint64_t Size = 0;
};

// The files of xorriso's "File data lba:" report lines and the directories of "'/path'" lines.
std::vector<TUdfEntry> ParseImageReport(const QStringList &FileLines, const QStringList &DirLines);

// Sectors the UDF structures take from sector 256 on.
uint32_t UdfBridgeSectors(const std::vector<TUdfEntry> &Entries);

// The pad file that keeps sectors free: Sectors sectors, each beginning with Key and its index.
bool WriteUdfPad(const QString &Path, const QByteArray &Key, uint32_t Sectors);
// The first sector of the pad in Image, found through sector 256; -1 when that sector is no pad.
int64_t FindUdfPad(const QString &Image, const QByteArray &Key);

// Writes the structures into Image. Empty on success, else why.
QString WriteUdfBridge(const QString &Image, const std::vector<TUdfEntry> &Entries, const QString &VolumeID);
