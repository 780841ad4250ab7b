#pragma once
// Picture files for the tests that turn pictures into clips and back.
#include "tests/common/TestSupport.h"

#include <QImage>
#include <QString>

namespace testsupport
{

// A 64x48 picture of one colour written to Path; Path.
inline QString SolidPng(const QString &Path, QRgb Colour)
{
    QImage image(64, 48, QImage::Format_ARGB32);
    image.fill(Colour);
    image.save(Path);
    return Path;
}

// The clip's first frame by the ffmpeg program, through the picture file Png; null when that fails.
inline QImage FirstFrame(const QString &Clip, const QString &Png)
{
    if (!RunFfmpeg({QStringLiteral("-i"), Clip, QStringLiteral("-frames:v"), QStringLiteral("1")}, Png))
        return QImage();
    return QImage(Png);
}

} // namespace testsupport
