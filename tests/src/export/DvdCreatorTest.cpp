/*
 * Runs the DVD builder from the control file it writes to the folders it leaves behind. One test
 * parses the generated XML directly, another authors real discs and reads them back, and others
 * put a scripted dvdauthor in its place to force chosen output, exit codes and hangs. A failed run
 * shows itself as an exception, which a helper turns into text so that its class and message can
 * be compared together. The folder deletion that cleans up after a run is tested separately, with
 * symbolic links in the tree.
 */
#include "src/export/DvdCreator.h"

#include "DvdFixtures.h"
#include "common/TestSupport.h"
#include "platform/dvd/DvdReader.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QXmlStreamReader>

using namespace dvdexport;

namespace
{

// The message of the exception Generate raises; empty when it succeeds.
QString GenerateFailure(TDvdCreator &Creator)
{
    try {
        Creator.Generate();
    } catch (const Exception &E) {
        // The class name in front tells a stop from a failure: a stopped run gives "EAbort: ...",
        // a failed one "Exception: ...".
        return QString::fromUtf8(E.ClassName()) + QStringLiteral(": ") + E.Message();
    }
    return QString();
}

} // namespace

TEST(DvdCreator, ControlFileKeepsOddPathsIntact)
{
    // An XML parser turns a raw newline, return or tab inside an attribute into a space, so these
    // come back intact only if they were written as character references.
    const QString Dest = QStringLiteral("/tmp/a b \"q\" & ; <Пап'ка>\nline\r\tend");
    const QStringList Files{QStringLiteral("/x/one & \"two\".vob"), QStringLiteral("/x/Фильм ;'.vob")};
    QXmlStreamReader Xml(
        TDvdCreator::ControlFile(Dest, Files, QStringLiteral("ntsc"), QStringLiteral("16:9")));
    QString SeenDest;
    QStringList SeenFiles, Videos;
    int Titlesets = 0, Pgcs = 0;
    while (!Xml.atEnd()) {
        if (Xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString Name = Xml.name().toString();
        if (Name == QLatin1String("dvdauthor"))
            SeenDest = Xml.attributes().value(QLatin1String("dest")).toString();
        else if (Name == QLatin1String("titleset"))
            ++Titlesets;
        else if (Name == QLatin1String("pgc"))
            ++Pgcs;
        else if (Name == QLatin1String("vob"))
            SeenFiles << Xml.attributes().value(QLatin1String("file")).toString();
        else if (Name == QLatin1String("video"))
            Videos << Xml.attributes().value(QLatin1String("format")).toString() + QLatin1Char(' ') +
                          Xml.attributes().value(QLatin1String("aspect")).toString();
    }
    // atEnd() is also true after a parse error, so malformed XML ends the loop early; checking
    // here reports the parser's message before any mismatched counts.
    ASSERT_FALSE(Xml.hasError()) << Xml.errorString().toStdString();
    EXPECT_EQ(SeenDest, Dest);
    EXPECT_EQ(SeenFiles, Files);
    EXPECT_EQ(Titlesets, 1);
    EXPECT_EQ(Pgcs, 2);
    EXPECT_EQ(Videos, (QStringList{QStringLiteral("ntsc 16:9"), QStringLiteral("ntsc 16:9")}));
}

TEST(DvdCreator, AuthorsEveryTitleInOrderAndStartsAfreshNextTime)
{
    if (!HaveDvdAuthor())
        GTEST_SKIP() << "dvdauthor is not installed";
    const QString Pal = PalWide();
    ASSERT_FALSE(Pal.isEmpty());
    testsupport::TempDir Dir;
    TDvdCreator Creator;

    // A null title is ignored: three calls leave two titles.
    Creator.AddTitle(nullptr);
    Creator.AddTitle(std::make_unique<TDvdTitle>(TDvdTitle{Pal}));
    Creator.AddTitle(std::make_unique<TDvdTitle>(TDvdTitle{Pal}));
    EXPECT_EQ(Creator.Titles().size(), 2u);
    Creator.DvdPath = Dir.file(QStringLiteral("two"));
    Creator.TempPath = Dir.file(QStringLiteral("temp"));
    // The folder exists before the run, so its absence afterwards shows that Generate deletes even
    // a working folder it was handed.
    ASSERT_TRUE(QDir().mkpath(Creator.TempPath));
    EXPECT_EQ(GenerateFailure(Creator), QString());
    EXPECT_FALSE(QFileInfo::exists(Creator.TempPath)) << "the working folder is deleted";
    EXPECT_TRUE(Creator.Errors.isEmpty());
    EXPECT_FALSE(Creator.Log().isEmpty());
    std::vector<TDvdTitleInfo> Titles;
    ASSERT_EQ(ReadDvdTitles(Creator.DvdPath, Titles), QString());
    EXPECT_EQ(Titles.size(), 2u);

    // Titles survive a run; without clearing them the second disc would hold three instead of one.
    Creator.ClearTitles();
    Creator.AddTitle(std::make_unique<TDvdTitle>(TDvdTitle{Pal}));
    Creator.DvdPath = Dir.file(QStringLiteral("one"));
    // An empty TempPath must work too; the folder named for the first run is already gone.
    Creator.TempPath.clear();
    EXPECT_EQ(GenerateFailure(Creator), QString());
    ASSERT_EQ(ReadDvdTitles(Creator.DvdPath, Titles), QString());
    EXPECT_EQ(Titles.size(), 1u);
}

// What dvdauthor prints and how it ends decides; the working folder goes in every case.
TEST(DvdCreator, FailuresCarryDvdAuthorsText)
{
    struct TCase {
        const char *Name;
        QByteArray Script;
        QString Failure; // expected start of the message, empty for success
        QString Errors;
        int32_t TimeoutMs = 20000;
    };
    // An error line is recognised only at its start and in any case: "Error in stream" fails a run
    // that exits with 0 and leaves a VIDEO_TS.IFO, while "WARN: an err here, ERR: there" passes.
    // Without such a line Errors stays empty and the message quotes the output, lines joined by CR
    // LF and the STAT progress dropped. In the last case 300 ms appears as "0.3 s", and exec makes
    // sleep replace the shell, so no child outlives the killed process.
    const TCase Cases[] = {
        {"error line", "echo 'INFO: reading'; echo 'ERR:  no video format' >&2; exit 1",
         QStringLiteral("Exception: ERR:  no video format"), QStringLiteral("ERR:  no video format")},
        {"error word in any case",
         "echo 'Error in stream'; mkdir -p \"$DEST/VIDEO_TS\"; touch \"$DEST/VIDEO_TS/VIDEO_TS.IFO\"",
         QStringLiteral("Exception: Error in stream"), QStringLiteral("Error in stream")},
        {"error later in a line",
         "echo 'WARN: an err here, ERR: there'; mkdir -p \"$DEST/VIDEO_TS\"; "
         "touch \"$DEST/VIDEO_TS/VIDEO_TS.IFO\"",
         QString(), QString()},
        {"exit code alone", "echo 'INFO: one'; printf 'STAT: 1\\rSTAT: 2\\r'; echo 'WARN: two'; exit 2",
         QStringLiteral("Exception: dvdauthor failed (exit code 2).\r\nINFO: one\r\nWARN: two"), QString()},
        {"no VIDEO_TS.IFO", "echo 'INFO: done'",
         QStringLiteral("Exception: dvdauthor made no VIDEO_TS.IFO.\r\nINFO: done"), QString()},
        {"time-out", "echo 'INFO: hangs'; exec sleep 60",
         QStringLiteral("Exception: dvdauthor did not finish within 0.3 s.\r\nINFO: hangs"), QString(), 300},
    };
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // A new folder for each case keeps a VIDEO_TS.IFO made by one script from satisfying the
        // next.
        testsupport::TempDir Dir;
        const QString Dest = Dir.file(QStringLiteral("out"));
        // The stand-in finds its destination in the control file it is given.
        const TFakeDvdAuthor Fake(Dir.path(), "DEST='" + Dest.toLocal8Bit() + "'\n" + Case.Script);
        // Must come after the fake program is set up, because the constructor itself throws when
        // no dvdauthor is found.
        TDvdCreator Creator;
        Creator.AddTitle(std::make_unique<TDvdTitle>(TDvdTitle{Dir.file(QStringLiteral("title.vob"))}));
        Creator.DvdPath = Dest;
        Creator.TimeoutMs = Case.TimeoutMs;
        Creator.TempPath = Dir.file(QStringLiteral("temp"));
        ASSERT_TRUE(QDir().mkpath(Creator.TempPath));
        const QString Failure = GenerateFailure(Creator);
        // Every string starts with an empty one, so an expected success needs an exact comparison.
        if (Case.Failure.isEmpty())
            EXPECT_EQ(Failure, QString());
        else
            EXPECT_TRUE(Failure.startsWith(Case.Failure)) << Failure.toStdString();
        EXPECT_EQ(Creator.Errors, Case.Errors);
        EXPECT_FALSE(QFileInfo::exists(Creator.TempPath));
    }
}

TEST(DvdCreator, StopFlagEndsDvdAuthorSilently)
{
    testsupport::TempDir Dir;
    const TFakeDvdAuthor Fake(Dir.path(), "echo 'STAT: working'; exec sleep 60");
    TDvdCreator Creator;
    Creator.DvdPath = Dir.file(QStringLiteral("out"));
    // Stops once dvdauthor has said something, so it surely runs.
    Creator.IsStopped = [&Creator] { return !Creator.Log().isEmpty(); };
    EXPECT_TRUE(GenerateFailure(Creator).startsWith(QStringLiteral("EAbort:")));
}

TEST(DvdCreator, WithoutDvdAuthorNoBuilderIsMade)
{
    testsupport::TempDir Dir;
    const QByteArray OldPath = qgetenv("PATH");
    qputenv("PATH", Dir.path().toLocal8Bit());
    // EXPECT, not ASSERT, lets the test go on after a failure and restore PATH, which later tests
    // in this process need.
    EXPECT_THROW(TDvdCreator(), Exception);
    qputenv("PATH", OldPath);
}

TEST(DvdCreator, DeleteFolderRemovesLinksButNotWhatTheyPointAt)
{
    testsupport::TempDir Dir;
    const QString Kept = Dir.file(QStringLiteral("kept"));
    testsupport::WriteFileBytes(Kept + QStringLiteral("/file"), "x");
    const QString Work = Dir.file(QStringLiteral("work"));
    testsupport::WriteFileBytes(Work + QStringLiteral("/sub/file"), "x");
    ASSERT_TRUE(QFile::link(Kept, Work + QStringLiteral("/link")));
    ASSERT_TRUE(QFile::link(Kept, Dir.file(QStringLiteral("top-link"))));

    // The refusal must leave the tree as it was, since the next call deletes the same folder with
    // its contents.
    EXPECT_FALSE(vyq_delete_folder(Work, false)) << "not empty";
    EXPECT_TRUE(vyq_delete_folder(Work, true));
    EXPECT_TRUE(vyq_delete_folder(Dir.file(QStringLiteral("top-link")), true));
    EXPECT_FALSE(QFileInfo::exists(Work));
    // exists() follows a link and would answer for its target; isSymLink() asks about the link
    // itself.
    EXPECT_FALSE(QFileInfo(Dir.file(QStringLiteral("top-link"))).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(Kept + QStringLiteral("/file")));
    EXPECT_FALSE(vyq_delete_folder(Kept + QStringLiteral("/file"), true)) << "a file is no folder";
    // A folder that is already missing counts as deleted.
    EXPECT_TRUE(vyq_delete_folder(Dir.file(QStringLiteral("missing")), true));
}
