#pragma once
// The media the curves window tests open: a counter clip whose frame number can be read back from
// its pictures, and a flat-coloured still.
#include "platform/gr32/Bitmap32.h"
#include "tests/platform/ffmedia/MediaFixtures.h"

#include <QImage>

namespace curvestest
{

// 636 x 480, 25 fps, 2 s, with the frame number in the top rows.
inline QString Clip636()
{
    using namespace mediafixtures;
    return Make(QStringLiteral("counter-636.mp4"),
                {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("testsrc=s=636x480:r=25:d=2"), QStringLiteral("-vf"),
                 mediafixtures::CounterRows(), QStringLiteral("-c:v"), QStringLiteral("libx264"),
                 QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-qp"),
                 QStringLiteral("0"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                 QStringLiteral("-f"), QStringLiteral("mp4")});
}

// 320 x 240 filled with 200, 120, 40.
inline QString PhotoFile()
{
    return mediafixtures::MakeWith(QStringLiteral("curves-photo.png"), [](const QString &Part) {
        QImage I(320, 240, QImage::Format_RGB32);
        I.fill(QColor(200, 120, 40));
        return I.save(Part, "PNG");
    });
}

// The frame number drawn into a picture of the counter clip; -1 for an empty bitmap.
inline int FrameCounter(const TBitmap32 &B)
{
    return B.Empty() ? -1
                     : mediafixtures::ReadCounter(reinterpret_cast<const uint8_t *>(B.Bits()), B.Width() * 4,
                                                  B.Width(), B.Height());
}

} // namespace curvestest
