#pragma once
// Writes small project files from their directory text, for tests of what the loader accepts.
#include "tests/common/TestSupport.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <cstdint>

namespace testsupport
{

// A project container with no embedded data: the directory text, its unit count before it and its
// position after it.
inline void WriteDirectory(const QString &File, const QString &Text)
{
    QByteArray bytes;
    const int32_t count = qToLittleEndian(int32_t(Text.size()));
    bytes.append(reinterpret_cast<const char *>(&count), sizeof(count));
    for (const QChar c : Text) {
        const char16_t unit = qToLittleEndian(c.unicode());
        bytes.append(reinterpret_cast<const char *>(&unit), sizeof(unit));
    }
    const int64_t position = 0;
    bytes.append(reinterpret_cast<const char *>(&position), sizeof(position));
    WriteFileBytes(File, bytes);
}

} // namespace testsupport
