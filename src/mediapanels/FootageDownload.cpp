/*
 * Turns a server setting into a clip address, transfers the file under a temporary name and writes
 * the unscrambled clip to its place. DownloadFootage works on the calling thread;
 * TDownloadTemplateThread runs it on a thread of its own, with FStop as the shared flag that cuts
 * the transfer. The outcome is stored under FLock before FFinished is set, and Done is called
 * after both. PackFootage produces the form that UnpackFootageFile reads.
 */
#include "src/mediapanels/FootageDownload.h"

#include "platform/net/IdHTTP.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SwallowedException.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>
#include <QUuid>
#include <cmath>
#include <memory>

// The shift changes the pattern from one 256-byte block to the next: position 0 gives 91, position
// 1 gives 258 cut to 2, and position 256 gives 91 ^ 1 = 90.
uint8_t FootageScrambleByte(qsizetype Position)
{
    // Any position-derived value serves; this one never repeats within 256 bytes.
    return static_cast<uint8_t>((Position * 167 + 91) ^ (Position >> 8));
}

void ScrambleFootageBody(QByteArray &Body)
{
    // Positions count from the start of the clip, not of the tag, so Body must begin at the clip's
    // first byte. A shorter body is scrambled whole.
    const qsizetype count = std::min(Body.size(), kFootageScrambledBytes);
    char *data = Body.data();
    for (qsizetype i = 0; i < count; ++i)
        data[i] = static_cast<char>(static_cast<uint8_t>(data[i]) ^ FootageScrambleByte(i));
}

QByteArray PackFootage(const QByteArray &Clip)
{
    QByteArray body = Clip;
    ScrambleFootageBody(body);
    return QByteArray(kFootageTag) + body;
}

bool UnpackFootageFile(const QString &PackedFile, const QString &DstFile)
{
    QFile in(PackedFile);
    // Reading the four tag bytes also leaves the file positioned at the body.
    if (!in.open(QIODevice::ReadOnly) || in.read(4) != QByteArray(kFootageTag))
        return false;
    // QSaveFile replaces DstFile only on commit, so an early return leaves an existing file as it
    // was.
    QSaveFile out(DstFile);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // The clip passes in pieces: only its scrambled start is unscrambled.
    QByteArray piece = in.read(kFootageScrambledBytes);
    ScrambleFootageBody(piece);
    while (!piece.isEmpty()) {
        if (out.write(piece) != piece.size())
            return false;
        piece = in.read(256 * 1024);
    }
    // An empty read means either the end or a failure; the error state tells them apart before the
    // commit.
    return in.error() == QFileDevice::NoError && out.commit();
}

QString FootageDownloadURL(const QString &Server, const QString &ClipFile)
{
    const QUrl server(Server.trimmed());
    if (!server.isValid() || server.scheme() != QLatin1String("https") || server.host().isEmpty())
        return QString();
    QString base = server.toString();
    if (!base.endsWith(u'/'))
        base += u'/';
    // Only the file name is appended, never the local folder, and it is encoded: a space becomes
    // "%20".
    return base + QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(ClipFile).fileName()));
}

namespace footage
{

TDownloadOutcome DownloadFootage(const QString &URL, const QString &DstFile, const QString &TempFolder,
                                 const std::function<void(int32_t)> &Progress, const std::atomic<bool> &Stop)
{
    TDownloadOutcome outcome;
    QString tempFile;
    try {
        if (TempFolder.isEmpty() || !QDir().mkpath(TempFolder))
            throw EInOutError(QStringLiteral("No temporary folder for the download"));
        // A fresh UUID keeps downloads that share the folder from writing to the same file.
        tempFile = QDir(TempFolder)
                       .filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + u'.' +
                                 QFileInfo(DstFile).suffix());
        {
            // The enclosing block closes the stream before UnpackFootageFile opens the same file.
            TFileStream stream(tempFile, fmCreate);
            TIdHTTP http;
            http.SetHandleRedirects(true);
            http.SetReadTimeout(10000);
            http.SetMaxContentLength(kMaxFootageDownloadBytes);
            int64_t expected = 0;
            http.OnWorkBegin = [&](TWorkMode Mode, int64_t Max) {
                if (Mode == wmRead)
                    expected = Max;
            };
            http.SetStopFlag(&Stop);
            http.OnWork = [&](TWorkMode Mode, int64_t Count) {
                // Without a known total there is nothing to divide by, so no percentage is
                // reported; 50 of 200 bytes gives 25.
                if (Mode == wmRead && expected > 0 && Progress)
                    Progress(static_cast<int32_t>(std::lround(double(Count) / double(expected) * 100)));
            };
            try {
                http.Get(URL, &stream);
            } catch (...) {
                // A cut transfer ends in an exception; only the user's Cancel is expected here.
                if (!Stop)
                    throw;
            }
        }
        // Read again after the transfer, so a Cancel that arrives just as it completes still
        // prevents unpacking.
        outcome.Cancelled = Stop;
        if (Progress)
            Progress(100);
        if (!outcome.Cancelled) {
            const bool unpacked = UnpackFootageFile(tempFile, DstFile);
            QFile::remove(tempFile);
            if (!unpacked)
                outcome.Error = QStringLiteral("EFootageFormat: the server's file is no footage clip");
        }
    } catch (const Exception &E) {
        QFile::remove(DstFile);
        // Once Stop is set, an exception counts as the cancellation and leaves no error text.
        if (!Stop)
            outcome.Error = QString::fromLatin1(E.ClassName()) + QStringLiteral(": ") + E.Message();
        outcome.Cancelled = Stop;
    } catch (const std::exception &E) {
        QFile::remove(DstFile);
        if (!Stop)
            outcome.Error = QStringLiteral("Exception: ") + QString::fromLocal8Bit(E.what());
        outcome.Cancelled = Stop;
    }
    // Covers the cancelled and failed paths; the name is still empty if the folder could not be
    // made.
    if (!tempFile.isEmpty())
        QFile::remove(tempFile);
    return outcome;
}

TDownloadTemplateThread::TDownloadTemplateThread(const QString &URL, const QString &DstFile,
                                                 const QString &TempFolder,
                                                 std::function<void(int32_t)> Progress,
                                                 std::function<void(const TDownloadOutcome &)> Done)
{
    // Started in the constructor's body, when the flags, the lock and the outcome it uses already
    // exist.
    FThread =
        std::thread([this, URL, DstFile, TempFolder, Progress = std::move(Progress), Done = std::move(Done)] {
            TDownloadOutcome outcome = DownloadFootage(URL, DstFile, TempFolder, Progress, FStop);
            {
                std::lock_guard lock(FLock);
                FOutcome = outcome;
            }
            // Set after the outcome is stored, so whoever sees Finished can read a complete
            // Outcome.
            FFinished = true;
            if (Done) {
                // An exception leaving a thread's function would end the whole program.
                try {
                    Done(outcome);
                } catch (...) {
                    LogSwallowedException("TDownloadTemplateThread.Done", DstFile);
                }
            }
        });
}

TDownloadTemplateThread::~TDownloadTemplateThread()
{
    // The worker uses this object's members, so it has to end first. The destructor must not run
    // on the worker itself, for instance from Done, because a thread cannot join itself.
    FStop = true;
    if (FThread.joinable())
        FThread.join();
}

TDownloadOutcome TDownloadTemplateThread::Outcome() const
{
    std::lock_guard lock(FLock);
    return FOutcome;
}

} // namespace footage
