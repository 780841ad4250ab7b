/*
 * Makes short ffmpeg clips and can swap the dvdauthor found on PATH, so DVD tests can run against
 * the real tool or a scripted one. The clip helpers pass a file name and ffmpeg arguments to
 * mediafixtures::Make and return its result. HaveDvdAuthor and TFakeDvdAuthor share the PATH
 * variable, so ask for the real tool before a fake is created.
 */
#pragma once
// Five-second DVD program streams made with the ffmpeg program, and a stand-in dvdauthor for the
// failure cases.
#include "platform/ffmedia/MediaFixtures.h"

#include <QFile>
#include <QStandardPaths>

namespace dvdexport
{

inline bool HaveDvdAuthor()
{
    return !QStandardPaths::findExecutable(QStringLiteral("dvdauthor")).isEmpty();
}

// Target is "pal-dvd" or "ntsc-dvd", Aspect "16:9" or "4:3".
inline QString DvdStream(const QString &Target, const QString &Aspect)
{
    // Both parameters go into the name, so each combination has its own file: "pal-dvd" with
    // "16:9" gives dvd-pal-dvd-16x9.mpg. Aspect is copied first because replace() changes the
    // string in place.
    const QString Name = QStringLiteral("dvd-%1-%2.mpg")
                             .arg(Target, QString(Aspect).replace(QLatin1Char(':'), QLatin1Char('x')));
    const bool Pal = Target.startsWith(QLatin1String("pal"));
    return mediafixtures::Make(Name, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                      Pal ? QStringLiteral("testsrc=s=720x576:r=25:d=5")
                                          : QStringLiteral("testsrc=s=720x480:r=30000/1001:d=5"),
                                      QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                      QStringLiteral("sine=f=440:r=48000:d=5"), QStringLiteral("-target"),
                                      Target, QStringLiteral("-aspect"), Aspect, QStringLiteral("-f"),
                                      QStringLiteral("dvd")});
}

inline QString PalWide()
{
    return DvdStream(QStringLiteral("pal-dvd"), QStringLiteral("16:9"));
}

inline QString NtscNarrow()
{
    return DvdStream(QStringLiteral("ntsc-dvd"), QStringLiteral("4:3"));
}

// A short MPEG-4 file in an MP4 container, which dvdauthor refuses.
inline QString Mp4Clip()
{
    return mediafixtures::Make(QStringLiteral("dvd-refused.mp4"),
                               {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                QStringLiteral("testsrc=s=320x240:r=25:d=1"), QStringLiteral("-c:v"),
                                QStringLiteral("mpeg4"), QStringLiteral("-f"), QStringLiteral("mp4")});
}

// Puts a "dvdauthor" shell script running Body first on PATH for the object's life.
class TFakeDvdAuthor
{
public:
    TFakeDvdAuthor(const QString &Folder, const QByteArray &Body) : FOldPath(qgetenv("PATH"))
    {
        const QString Script = Folder + QStringLiteral("/dvdauthor");
        QFile File(Script);
        if (File.open(QIODevice::WriteOnly)) {
            File.write("#!/bin/sh\n" + Body + "\n");
            File.close();
            // Without the execute bit, findExecutable and a lookup along PATH pass over the
            // script.
            File.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // The folder goes in front so the script wins over an installed dvdauthor; the rest of
        // PATH stays for commands used in Body.
        qputenv("PATH", Folder.toLocal8Bit() + ':' + FOldPath);
    }
    // Overlapping fakes must end in reverse order of creation, as each puts back the PATH it
    // found.
    ~TFakeDvdAuthor() { qputenv("PATH", FOldPath); }
    TFakeDvdAuthor(const TFakeDvdAuthor &) = delete;
    TFakeDvdAuthor &operator=(const TFakeDvdAuthor &) = delete;

private:
    QByteArray FOldPath;
};

} // namespace dvdexport
