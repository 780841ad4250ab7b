#pragma once
// A DVD-Video folder authored once per build folder: the counter clip with a tone as a PAL DVD
// program stream, one title with chapters at 0, 2 and 4 seconds.
#include "platform/ffmedia/MediaFixtures.h"

#include <QStandardPaths>

namespace dvdfixtures
{

inline bool HaveDvdAuthor()
{
    return !QStandardPaths::findExecutable(QStringLiteral("dvdauthor")).isEmpty();
}

inline QString DvdProgramStream()
{
    QString Src = mediafixtures::CounterClip();
    if (Src.isEmpty())
        return QString();
    return mediafixtures::Make(QStringLiteral("dvd-title.mpg"),
                               {QStringLiteral("-i"), Src, QStringLiteral("-f"), QStringLiteral("lavfi"),
                                QStringLiteral("-i"), QStringLiteral("sine=f=440:r=48000:d=5"),
                                QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-target"),
                                QStringLiteral("pal-dvd"), QStringLiteral("-aspect"), QStringLiteral("4:3"),
                                QStringLiteral("-f"), QStringLiteral("dvd")});
}

// The folder Name in the fixtures folder holding a VIDEO_TS of one PAL 4:3 title authored from the
// program stream Mpg with chapters starting at the times Chapters lists; empty when it cannot be made.
inline QString AuthoredFolder(const QString &Name, const QString &Mpg, const QString &Chapters)
{
    const QString Dir = mediafixtures::Folder() + QLatin1Char('/') + Name;
    if (QFileInfo::exists(Dir + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO")))
        return Dir;
    if (Mpg.isEmpty() || !HaveDvdAuthor())
        return QString();
    // Authored under a scratch name and renamed, so test processes running at once never see half of it.
    const QString Part = Dir + QStringLiteral(".") + QUuid::createUuid().toString(QUuid::Id128);
    const QString Xml = Part + QStringLiteral(".xml");
    {
        QFile F(Xml);
        if (!F.open(QIODevice::WriteOnly))
            return QString();
        F.write(
            QStringLiteral("<dvdauthor dest=\"%1\">\n"
                           "<vmgm><menus><video format=\"pal\"/></menus></vmgm>\n"
                           "<titleset><titles><video format=\"pal\" aspect=\"4:3\"/><audio lang=\"en\"/>\n"
                           "<pgc><vob file=\"%2\" chapters=\"%3\"/></pgc>\n"
                           "</titles></titleset></dvdauthor>\n")
                .arg(Part.toHtmlEscaped(), Mpg.toHtmlEscaped(), Chapters)
                .toUtf8());
    }
    const int Rc = testsupport::RunProgram(QStringLiteral("dvdauthor"), {QStringLiteral("-x"), Xml});
    QFile::remove(Xml);
    if (Rc != 0 || !QFileInfo::exists(Part + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO"))) {
        QDir(Part).removeRecursively();
        return QString();
    }
    if (!QDir().rename(Part, Dir))
        QDir(Part).removeRecursively();
    return QFileInfo::exists(Dir + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO")) ? Dir : QString();
}

// The folder that holds VIDEO_TS, or empty when it cannot be made.
inline QString DvdFolder()
{
    return AuthoredFolder(QStringLiteral("dvd"), DvdProgramStream(),
                          QStringLiteral("0,00:00:02.000,00:00:04.000"));
}

} // namespace dvdfixtures

// Skips the test when the DVD folder cannot be authored here.
#define REQUIRE_DVD_FOLDER(Var)                                                                              \
    const QString Var = dvdfixtures::DvdFolder();                                                            \
    if (Var.isEmpty()) {                                                                                     \
        if (!dvdfixtures::HaveDvdAuthor())                                                                   \
            GTEST_SKIP() << "dvdauthor is not installed";                                                    \
        FAIL() << "the DVD folder could not be authored";                                                    \
    }
