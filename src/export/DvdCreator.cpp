/*
 * Generate turns the stored titles into a control file, hands it to dvdauthor through RunProcess,
 * and then judges from several signs whether the run worked. While the program runs, its output
 * passes through OutputLine, which keeps every line in FLog and notes error lines in Errors; both
 * feed the exception text. FLog grows across runs while Errors starts afresh, so a run remembers
 * where its own lines begin. Failures of the run are noted first and raised only after the working
 * folder has been dealt with.
 */
#include "src/export/DvdCreator.h"

#include "platform/dvd/ProcessRunner.h"
#include "platform/ffmedia/FFDecoder.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/Windows.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cmath>

namespace
{

// How many of dvdauthor's last lines a failure message carries.
constexpr qsizetype FailureLineCount = 6;

// toHtmlEscaped deals with ampersands itself, so those that the later replacements bring in are
// not escaped a second time. It leaves the apostrophe alone, which is why that is added here.
QString XmlEscaped(const QString &Text)
{
    QString Result = Text.toHtmlEscaped();
    Result.replace(QLatin1Char('\''), QStringLiteral("&apos;"));
    // A parser turns a plain line break or tab in an attribute into a blank.
    Result.replace(QLatin1Char('\n'), QStringLiteral("&#10;"));
    Result.replace(QLatin1Char('\r'), QStringLiteral("&#13;"));
    Result.replace(QLatin1Char('\t'), QStringLiteral("&#9;"));
    return Result;
}

// "pal" or "ntsc" and "16:9" or "4:3" of the file's first video stream; empty when unknown, so that
// dvdauthor reads them from the stream itself (or says why it cannot).
void ProbeNormAndAspect(const QString &FileName, QString &Format, QString &Aspect)
{
    Format.clear();
    Aspect.clear();
    TFFDecoder Decoder;
    if (!Decoder.LoadFile(FileName))
        return;
    TVideoStreamInfo Info;
    if (!Decoder.GetFirstVideoStreamInfo(Info))
        return;
    // The picture height decides before the frame rate does. A 576-line stream is pal at any rate;
    // a 720-line one at 25 fps is pal too, while 30000/1001 (29.97) lies 4.97 away from 25 and
    // gives ntsc. Without a usable rate Format stays empty.
    if (Info.Height == 576 || Info.Height == 288)
        Format = QStringLiteral("pal");
    else if (Info.Height == 480 || Info.Height == 240)
        Format = QStringLiteral("ntsc");
    else if (Info.FrameRate.num > 0 && Info.FrameRate.den > 0)
        Format = std::abs(double(Info.FrameRate.num) / Info.FrameRate.den - 25.0) < 0.5
                     ? QStringLiteral("pal")
                     : QStringLiteral("ntsc");
    if (Info.DisplayAspectRatio > 0)
        // Half-way between 4:3 and 16:9.
        Aspect = Info.DisplayAspectRatio > 1.555f ? QStringLiteral("16:9") : QStringLiteral("4:3");
}

} // namespace

TDvdCreator::TDvdCreator()
{
    FDvdAuthor = QStandardPaths::findExecutable(QStringLiteral("dvdauthor"));
    if (FDvdAuthor.isEmpty())
        throw Exception(QStringLiteral("Bad: dvdauthor was not found"));
}

TDvdCreator::~TDvdCreator() = default;

void TDvdCreator::AddTitle(std::unique_ptr<TDvdTitle> DvdTitle)
{
    if (DvdTitle)
        FTitles.push_back(std::move(DvdTitle));
}

void TDvdCreator::ClearTitles()
{
    FTitles.clear();
}

QByteArray TDvdCreator::ControlFile(const QString &DvdPath, const QStringList &TitleFiles,
                                    const QString &Format, const QString &Aspect)
{
    // The element stays open here because it is needed twice: the menu's copy closes plainly, the
    // titles' copy may take the widescreen attribute first.
    QString Video = QStringLiteral("<video");
    if (!Format.isEmpty())
        Video += QStringLiteral(" format=\"%1\"").arg(Format);
    if (!Aspect.isEmpty())
        Video += QStringLiteral(" aspect=\"%1\"").arg(Aspect);
    // A wide picture is shown letterboxed on a 4:3 set, never cut.
    const QString TitleVideo =
        Video + (Aspect == QLatin1String("16:9") ? QStringLiteral(" widescreen=\"nopanscan\"/>")
                                                 : QStringLiteral("/>"));
    Video += QStringLiteral("/>");

    QString Xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dvdauthor dest=\"%1\">\n")
                      .arg(XmlEscaped(DvdPath));
    // The video manager has no menu, yet dvdauthor needs its norm.
    Xml += QStringLiteral(" <vmgm><menus>%1</menus></vmgm>\n").arg(Video);
    Xml += QStringLiteral(" <titleset>\n  <titles>\n   %1\n").arg(TitleVideo);
    for (const QString &File : TitleFiles)
        Xml += QStringLiteral("   <pgc><vob file=\"%1\"/></pgc>\n").arg(XmlEscaped(File));
    Xml += QStringLiteral("  </titles>\n </titleset>\n</dvdauthor>\n");
    return Xml.toUtf8();
}

void TDvdCreator::OutputLine(const QString &Line)
{
    FLog.append(Line);
    if (Line.left(3).compare(QLatin1String("err"), Qt::CaseInsensitive) == 0)
        Errors = Line;
}

// Walks back from the newest line and puts each one in front, so the message keeps arrival order.
// FirstLine keeps earlier runs out. With 100 lines, FirstLine 90 and two STAT: lines at the end,
// it takes the lines at indexes 92 to 97.
void TDvdCreator::RaiseWithLastLines(const QString &Reason, qsizetype FirstLine) const
{
    // Progress lines say nothing about a failure.
    QStringList Last;
    for (qsizetype i = FLog.size() - 1; i >= FirstLine && Last.size() < FailureLineCount; --i)
        if (!FLog.at(i).startsWith(QLatin1String("STAT:")))
            Last.prepend(FLog.at(i).trimmed());
    throw Exception(Last.isEmpty() ? Reason
                                   : Reason + QStringLiteral("\r\n") + Last.join(QStringLiteral("\r\n")));
}

void TDvdCreator::Generate()
{
    Errors.clear();
    const qsizetype FirstLine = FLog.size();

    QStringList Files;
    for (const auto &Title : FTitles)
        Files << QFileInfo(Title->TitleFile).absoluteFilePath();
    QString Format, Aspect;
    if (!Files.isEmpty())
        ProbeNormAndAspect(Files.front(), Format, Aspect);

    QString Failure;
    bool Stopped = false;
    {
        // QTemporaryFile removes the control file when this block ends, after dvdauthor has
        // finished and before TempPath is deleted. An unset or missing TempPath falls back to
        // GetTempPath.
        const QString Folder = !TempPath.isEmpty() && QFileInfo(TempPath).isDir() ? TempPath : GetTempPath();
        QTemporaryFile Control(QDir(Folder).filePath(QStringLiteral("dvdauthor-XXXXXX.xml")));
        // dvdauthor opens the file by name while it is still open here, so the text must be
        // flushed out of the buffer before the start.
        if (!Control.open() ||
            Control.write(ControlFile(QFileInfo(DvdPath).absoluteFilePath(), Files, Format, Aspect)) < 0 ||
            !Control.flush())
            Failure =
                QStringLiteral("The dvdauthor control file could not be written: ") + Control.errorString();
        else {
            TProcessRunOptions Options;
            Options.Program = FDvdAuthor;
            Options.Arguments = {QStringLiteral("-x"), Control.fileName()};
            Options.TimeoutMs = TimeoutMs;
            Options.IsStopped = IsStopped;
            Options.OnLine = [this](const QString &Line) { OutputLine(Line); };
            const TProcessRunResult Result = RunProcess(Options);
            switch (Result.End) {
            case TProcessRunResult::peFinished:
                // An exit code of 0 is not enough: the run also counts as failed when the main IFO
                // file is not there.
                if (Result.ExitCode != 0)
                    Failure = QStringLiteral("dvdauthor failed (exit code %1).").arg(Result.ExitCode);
                else if (!QFileInfo::exists(DvdPath + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO")))
                    Failure = QStringLiteral("dvdauthor made no VIDEO_TS.IFO.");
                break;
            case TProcessRunResult::peNotStarted:
                Failure = QStringLiteral("dvdauthor could not be started: ") + Result.ErrorText;
                break;
            case TProcessRunResult::peCrashed:
                Failure = QStringLiteral("dvdauthor crashed.");
                break;
            case TProcessRunResult::peTimedOut:
                Failure = QStringLiteral("dvdauthor did not finish within %1 s.").arg(TimeoutMs / 1000.0);
                break;
            case TProcessRunResult::peStopped:
                Stopped = true;
                break;
            }
        }
    }

    // Only a folder named in TempPath is deleted; the fallback from GetTempPath stays.
    if (!TempPath.isEmpty() && QFileInfo(TempPath).isDir())
        vyq_delete_folder(TempPath, true);

    // The order ranks the outcomes: a stop comes first, then an error line, which raises even when
    // the exit code was 0, then Failure with the last output lines.
    if (Stopped)
        Abort();
    if (!Errors.isEmpty())
        throw Exception(Errors);
    if (!Failure.isEmpty())
        RaiseWithLastLines(Failure, FirstLine);
}

bool vyq_delete_folder(const QString &Folder, bool Recursive)
{
    const QFileInfo Info(Folder);
    // An empty name must end here, since QDir takes it for the current directory. A link whose
    // target is gone reports that it does not exist, so links are asked about separately and still
    // get removed below.
    if (Folder.isEmpty() || (!Info.exists() && !Info.isSymLink()))
        return true;
    // A link in place of the folder goes alone; what it points at is not ours.
    if (Info.isSymLink())
        return QFile::remove(Folder);
    if (!Info.isDir())
        return false;
    if (Recursive)
        return QDir(Folder).removeRecursively();
    return QDir().rmdir(Folder);
}
