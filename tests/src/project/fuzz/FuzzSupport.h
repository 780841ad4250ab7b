#pragma once
// What every fuzz target shares: a private folder for the process, where the readers' temporary
// and settings files go and where inputs that a reader takes as a file are written.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace fuzzsupport
{

// Once per process, before any reader runs: makes the private folder and points TMPDIR and the
// XDG folders into it. The folder is removed when the process ends normally.
void SetUpPrivateFolder();

// The private folder, with a trailing '/'.
const QString &PrivateFolder();

// Writes Bytes over the file Name (relative to the private folder; its folders are made) and
// returns its full path. Each target reuses its own few names.
QString WriteInput(const QString &Name, const QByteArray &Bytes);

// The fuzzer's bytes without a copy; valid while the call that received them runs.
inline QByteArray Bytes(const uint8_t *Data, size_t Size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char *>(Data), qsizetype(Size));
}

} // namespace fuzzsupport
