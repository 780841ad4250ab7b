/*
 * Fetches one remote file on a worker thread and derives names and tags for local audio files. The
 * worker writes the body to a temporary file, judges the answer by status, content type and size,
 * and puts the file in its final place only when all of them agree. Progress and the final result
 * reach the main thread through Synchronize, so the transfer waits while a handler runs. A stop is
 * a flag plus a disconnect, and the flag is what later keeps a partial file from being stored. The
 * free functions after the thread keep no state.
 */
#include "src/audio/QorvMusicLibraryUtils.h"

#include "platform/net/IdHTTP.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SwallowedException.h"
#include "src/audio/BassPlayer.h"
#include "src/graphics/VyqUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstdio>

namespace
{
QString ErrorLine(const Exception &E)
{
    return QString::fromLatin1(E.ClassName()) + QStringLiteral(": ") + E.Message();
}
} // namespace

// The base class is given true whatever CreateSuspended says, so that the handlers and the
// self-freeing are in place before the worker can run.
TDownloadTemplateThread::TDownloadTemplateThread(bool CreateSuspended, const QString &AURL,
                                                 const QString &ATempFile, const QString &AFinalFile,
                                                 TDownloadProgressEvent ADownloadProgressEvent,
                                                 TDownloadFinalEvent ADownloadFinalEvent)
    : TThread(true), URL(AURL), TempFile(ATempFile), FinalFile(AFinalFile),
      DownloadProgressEvent(std::move(ADownloadProgressEvent)),
      DownloadFinalEvent(std::move(ADownloadFinalEvent)), IdHTTPDownloader(std::make_unique<TIdHTTP>())
{
    IdHTTPDownloader->SetHandleRedirects(true);
    IdHTTPDownloader->SetReadTimeout(ReadTimeout);
    IdHTTPDownloader->SetMaxContentLength(MaxDownloadSize);
    IdHTTPDownloader->OnWorkBegin = [this](TWorkMode Mode, int64_t Max) {
        if (Mode == wmRead)
            LastMax = Max;
    };
    IdHTTPDownloader->OnWork = [this](TWorkMode Mode, int64_t Count) {
        // Without a known total the percentage stays where it was. With LastMax 3000000 and Count
        // 1000000 it becomes 33.
        if (Mode == wmRead && LastMax > 0)
            LastProgress = int32_t(std::lround(double(Count) / double(LastMax) * 100.0));
        bool Served = true;
        try {
            Synchronize([this] { DoProgress(); });
        } catch (...) {
            // The main loop has ended: the download has nobody to report to.
            LogSwallowedException("TDownloadTemplateThread.HTTPWork", URL);
            Served = false;
        }
        // Tested after the progress call, so a Stop set by the handler ends the transfer on this
        // same block.
        if (!Served || DownloadStop.load() != 0 || Terminated())
            IdHTTPDownloader->Disconnect();
    };
    // Reports 0 percent directly on the creating thread. The constructor has not returned yet, so
    // the handler can only know the object by its Sender argument.
    DoProgress();
    SetFreeOnTerminate(true);
    if (!CreateSuspended)
        Start();
}

TDownloadTemplateThread::~TDownloadTemplateThread() = default;

void TDownloadTemplateThread::StopThread()
{
    // The flag comes before the disconnect: a worker thrown out of Get by the cut connection must
    // already find it set.
    DownloadStop.exchange(1);
    IdHTTPDownloader->Disconnect();
}

void TDownloadTemplateThread::DoProgress()
{
    if (Terminated() || !DownloadProgressEvent)
        return;
    try {
        bool Stop = false;
        DownloadProgressEvent(this, LastProgress.load(), Stop);
        if (Stop)
            StopThread();
    } catch (...) {
        LogSwallowedException("TDownloadTemplateThread.DoProgress", URL);
    }
}

void TDownloadTemplateThread::DoFinal()
{
    if (Terminated() || !DownloadFinalEvent)
        return;
    try {
        DownloadFinalEvent(this, DownloadStop.load() == 1);
    } catch (...) {
        LogSwallowedException("TDownloadTemplateThread.DoFinal", URL);
    }
}

void TDownloadTemplateThread::Execute()
{
    ResponseCode = 200;
    ResponseText.clear();
    ErrMessage.clear();
    QString StatusText;
    bool Stored = false;
    try {
        // This scope closes the temporary file before it is renamed or copied below.
        int64_t Received = 0;
        {
            TFileStream Temp(TempFile, fmCreate);
            try {
                IdHTTPDownloader->Get(URL, &Temp);
            } catch (const EIdHTTPProtocolException &E) {
                // For 403 and 404 ErrMessage stays empty, and the owner learns of them from
                // ResponseCode alone.
                if (E.ErrorCode() != 403 && E.ErrorCode() != 404)
                    ErrMessage = ErrorLine(E);
            } catch (const Exception &E) {
                ErrMessage = ErrorLine(E);
            }
            const TIdHTTPResponse &R = IdHTTPDownloader->Response;
            // Also reached after a failed Get; -1 then stands for no answer at all and keeps the
            // empty-body rule below from turning it into a 404.
            ResponseCode = R.ResponseCode > 0 ? R.ResponseCode : -1;
            StatusText = R.ResponseText;
            Received = Temp.Size();
            // A web page in place of a track: a login portal or the server's error page.
            if (ErrMessage.isEmpty() && ResponseCode == 200 &&
                R.ContentType.startsWith(QStringLiteral("text/html"), Qt::CaseInsensitive))
                ErrMessage = QStringLiteral("EIdException: The server sent a web page, not a track.");
        }
        // An empty body counts as a missing file: a 200 answer with 0 bytes becomes a 404.
        if (ResponseCode != 404 && ResponseCode != 403 && ResponseCode != -1 && Received == 0) {
            ResponseCode = 404;
            StatusText = QStringLiteral("QORV: 404 Stream.Size = 0");
        }
        if (!Terminated() && ResponseCode != 200) {
            // A server can put its own message in the status line: "Error:{limit reached}" gives
            // "limit reached". Without the closing brace the whole status text is used.
            const qsizetype Open = StatusText.indexOf(QStringLiteral(":{"));
            const qsizetype Close = Open >= 0 ? StatusText.indexOf(u'}', Open + 2) : -1;
            ResponseText = Close >= 0 ? StatusText.mid(Open + 2, Close - Open - 2) : StatusText;
        }
        if (!Terminated() && DownloadStop.load() == 0 && ErrMessage.isEmpty() && ResponseCode == 200 &&
            ResponseText.isEmpty()) {
            Stored = StoreDownloadedFile(TempFile, FinalFile);
            // Not stored is not success: the owner would look for a file that is not there.
            if (!Stored)
                ErrMessage = QStringLiteral("EInOutError: The downloaded file could not be stored as %1")
                                 .arg(QDir::toNativeSeparators(FinalFile));
        }
    } catch (const Exception &E) {
        ErrMessage = ErrorLine(E);
    } catch (...) {
        LogSwallowedException("TDownloadTemplateThread.Execute", URL);
        ErrMessage = QStringLiteral("Exception: The download failed.");
    }
    // After a rename there is nothing left to remove; after a copy, a stop or a failure this
    // deletes the leftover.
    QFile::remove(TempFile);
    ErrMessage.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    ErrMessage.replace(u'\n', u' ');
    try {
        Synchronize([this] { DoFinal(); });
    } catch (...) {
        // The main loop has ended: nobody to tell.
        LogSwallowedException("TDownloadTemplateThread.Execute", URL);
    }
}

bool StoreDownloadedFile(const QString &Source, const QString &Destination)
{
    if (!QFileInfo(Source).isFile() || !QFileInfo(QFileInfo(Destination).absolutePath()).isDir())
        return false;
    // Renamed when on the same file system; else copied beside the destination and renamed over it,
    // so a half-written track never takes the place of a whole one.
    if (std::rename(QFile::encodeName(Source).constData(), QFile::encodeName(Destination).constData()) == 0)
        return true;
    const QString Part = Destination + QStringLiteral(".part");
    // QFile::copy does not overwrite, so a part file left by an interrupted run would make every
    // later copy fail.
    QFile::remove(Part);
    if (!QFile::copy(Source, Part))
        return false;
    if (std::rename(QFile::encodeName(Part).constData(), QFile::encodeName(Destination).constData()) != 0) {
        QFile::remove(Part);
        return false;
    }
    // On this path Source still exists, and removing it is left to the caller, as Execute does.
    return true;
}

// With the separator "_" the candidates are song.mp3, song_0.mp3, song_1.mp3. The name is not
// reserved: a second call before the file is created returns the same path.
QString GetUniqueFilePath(const QString &Folder, const QString &Name, const QString &Ext,
                          const QString &Separator)
{
    const QString Base = IncludeTrailingPathDelimiter(Folder) + Name;
    QString Path = Base + Ext;
    for (int64_t i = 0; QFileInfo::exists(Path); ++i)
        Path = Base + Separator + QString::number(i) + Ext;
    return Path;
}

void GetAudioFileInfo(const QString &FileName, TBassPlayer *Player, int64_t &Duration, QString &Author,
                      QString &Title)
{
    Duration = 0;
    Author.clear();
    Title.clear();
    if (Player) {
        try {
            Player->ClearParams();
            Player->FileName = FileName;
            if (Player->Open(0) != 0) {
                Duration = Player->Length();
                Player->Close();
            }
        } catch (...) {
            LogSwallowedException("GetAudioFileInfo", FileName);
            Duration = 0;
        }
    }
    const QString Text = ExtractFileTitle(FileName).replace(u'_', u' ');
    // Skips a leading track number, but never the whole name or all but its last letter.
    qsizetype p = 0;
    // "07 Artist - Song_Name" has become "07 Artist - Song Name"; p stops at 3, and the split
    // below gives "Artist" and "Song Name". For "1999" p stops at the last character, so the whole
    // name is kept.
    while (p < Text.size() - 1 && (Text[p] == u' ' || (Text[p] >= u'0' && Text[p] <= u'9')))
        ++p;
    Title = p < Text.size() - 1 ? Text.mid(p) : Text;
    const qsizetype Dash = Title.indexOf(QStringLiteral(" - "));
    if (Dash >= 0) {
        Author = Title.left(Dash);
        Title = Title.mid(Dash + 3);
    }
    // A name that ends right after the dash would leave no title, so the full text is used.
    if (Title.isEmpty())
        Title = Text;
}
