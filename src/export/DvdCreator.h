#pragma once
// The DVD structure builder: turns rendered DVD program streams (".vob" titles) into a DVD-Video
// folder (VIDEO_TS) by writing a dvdauthor control file and running dvdauthor on it. Main thread
// only; the wait for dvdauthor keeps the event loop running.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TDvdTitle
{
public:
    QString TitleFile;
};

class TDvdCreator
{
public:
    // Finds dvdauthor; raises when it is not installed, since no DVD can be made without it.
    TDvdCreator();
    ~TDvdCreator();
    TDvdCreator(const TDvdCreator &) = delete;
    TDvdCreator &operator=(const TDvdCreator &) = delete;

    // Appends a title (null is ignored).
    void AddTitle(std::unique_ptr<TDvdTitle> DvdTitle);
    void ClearTitles();
    const std::vector<std::unique_ptr<TDvdTitle>> &Titles() const { return FTitles; }

    // Builds the structure of the titles in DvdPath: one title set whose title has a program chain per
    // title file. TempPath is deleted afterwards. Raises with dvdauthor's text when it fails, EAbort
    // when IsStopped asked to stop.
    void Generate();

    // The control file for the titles as Generate writes it. Norm and aspect come from the first
    // title's video stream; empty attributes are left out.
    static QByteArray ControlFile(const QString &DvdPath, const QStringList &TitleFiles,
                                  const QString &Format, const QString &Aspect);

    // Every output line of dvdauthor, in arrival order.
    const QStringList &Log() const { return FLog; }

    // The last output line since Generate started that began with "err" (any case).
    QString Errors;
    // Working folder for the control file; deleted with its content at the end of Generate.
    QString TempPath;
    // Destination of the DVD structure, without trailing "/".
    QString DvdPath;
    // Asked while dvdauthor runs; true stops it.
    std::function<bool()> IsStopped;
    // Longest time dvdauthor may take.
    int32_t TimeoutMs = 60 * 60 * 1000;

private:
    void OutputLine(const QString &Line);
    [[noreturn]] void RaiseWithLastLines(const QString &Reason, qsizetype FirstLine) const;

    QStringList FLog;
    std::vector<std::unique_ptr<TDvdTitle>> FTitles;
    QString FDvdAuthor; // the program's path
};

// Deletes Folder with everything in it (links are removed, never followed); Recursive false removes
// only an empty folder. True when the folder is gone.
bool vyq_delete_folder(const QString &Folder, bool Recursive);
