// Draws the transitions catalogue's pictures and clips into the build's data folder: the two sample
// pictures, every transition's step at 40 % between them, and the overlay clips of the video-based
// transitions.
//
// Usage: make-transition-data MASK_FOLDER OUTPUT_FOLDER
#include "OverlayClips.h"
#include "SamplePictures.h"
#include "StepPictures.h"

#include <QDir>
#include <QImage>
#include <QString>
#include <cstdio>

namespace
{
QString WithSlash(const char *Path)
{
    QString folder = QDir::fromNativeSeparators(QString::fromLocal8Bit(Path));
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString Run(const QString &MaskFolder, const QString &Folder)
{
    if (!QDir().mkpath(Folder))
        return QStringLiteral("cannot make %1").arg(Folder);
    const QImage a = DrawSampleA();
    const QImage b = DrawSampleB();
    for (const auto &[picture, name] : {std::pair{&a, "A.jpg"}, std::pair{&b, "B.jpg"}})
        if (!picture->save(Folder + QLatin1String(name), "JPG", 90))
            return QStringLiteral("cannot write %1%2").arg(Folder, QLatin1String(name));
    // The clips encode on their own threads while the pictures are drawn.
    const QString videoFolder = Folder + QStringLiteral("WithVideo/");
    if (!QDir().mkpath(videoFolder))
        return QStringLiteral("cannot make %1").arg(videoFolder);
    TOverlayClips clips;
    QString error = clips.Start(videoFolder);
    if (error.isEmpty())
        error = WriteStepPictures(a, b, MaskFolder, Folder);
    const QString clipError = error.isEmpty() ? clips.Wait() : QString();
    return error.isEmpty() ? clipError : error;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-transition-data MASK_FOLDER OUTPUT_FOLDER\n");
        return 2;
    }
    const QString error = Run(WithSlash(argv[1]), WithSlash(argv[2]));
    if (!error.isEmpty()) {
        std::fprintf(stderr, "make-transition-data: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
