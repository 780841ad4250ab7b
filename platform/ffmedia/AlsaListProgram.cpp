#include "platform/ffmedia/AlsaListProgram.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QFileInfo>
#include <QList>
#include <QProcess>

#include <SDL.h>

#include <algorithm>
#include <mutex>

namespace
{

// The listing program's stand-in, for tests; empty: the one beside the executable.
std::mutex GAlsaListLock;
QString GAlsaListProgram;

// The listing program gets this long, its list this many bytes.
constexpr int KAlsaListMs = 3000;
constexpr qsizetype KAlsaListMaxBytes = 1 << 20;
// How often a wait for the program looks at the stop flag.
constexpr qint64 KStopLookMs = 50;

QString AlsaListProgram()
{
    {
        const std::lock_guard L(GAlsaListLock);
        if (!GAlsaListProgram.isEmpty())
            return GAlsaListProgram;
    }
    const QString Folder = QCoreApplication::instance()
                               ? QCoreApplication::applicationDirPath()
                               : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    return Folder + QStringLiteral("/quorvel-alsa-list");
}

} // namespace

TAlsaListEnd RunAlsaListProgram(QByteArray &Text, QString &Why, const std::atomic<bool> *Stop)
{
    const QString Program = AlsaListProgram();
    if (Stop && Stop->load()) {
        Why = QStringLiteral("%1 was stopped").arg(Program);
        return TAlsaListEnd::Stopped;
    }
    QProcess P;
    // ALSA's own complaints go where they would have gone had it run in this process.
    P.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QDeadlineTimer Deadline(KAlsaListMs);
    P.start(Program, QStringList());
    if (!P.waitForStarted(int(Deadline.remainingTime()))) {
        Why = QStringLiteral("%1 does not start: %2").arg(Program, P.errorString());
        return TAlsaListEnd::NotStarted;
    }
    P.closeWriteChannel();
    const auto End = [&](TAlsaListEnd How, const QString &Reason) {
        P.kill();
        P.waitForFinished(KAlsaListMs);
        Why = Reason;
        return How;
    };
    const auto TooLong = [&] {
        return QStringLiteral("%1 wrote more than %2 bytes").arg(Program).arg(KAlsaListMaxBytes);
    };
    while (P.state() != QProcess::NotRunning) {
        if (Deadline.hasExpired())
            return End(TAlsaListEnd::TimedOut,
                       QStringLiteral("%1 did not finish within %2 ms").arg(Program).arg(KAlsaListMs));
        if (Stop && Stop->load())
            return End(TAlsaListEnd::Stopped, QStringLiteral("%1 was stopped").arg(Program));
        // A program that closed its output but runs on is waited for the same way.
        const int Slice = int(std::min(Deadline.remainingTime(), KStopLookMs));
        if (!P.waitForReadyRead(Slice) && P.state() != QProcess::NotRunning)
            P.waitForFinished(Slice);
        Text += P.readAllStandardOutput();
        if (Text.size() > KAlsaListMaxBytes)
            return End(TAlsaListEnd::TooLong, TooLong());
    }
    Text += P.readAllStandardOutput();
    if (P.exitStatus() == QProcess::CrashExit) {
        Why = QStringLiteral("%1 crashed (signal %2)").arg(Program).arg(P.exitCode());
        return TAlsaListEnd::Crashed;
    }
    if (P.exitCode() != 0) {
        Why =
            QStringLiteral("%1 ended with code %2: ALSA cannot list its PCMs").arg(Program).arg(P.exitCode());
        return TAlsaListEnd::Failed;
    }
    if (Text.size() > KAlsaListMaxBytes) {
        Why = TooLong();
        return TAlsaListEnd::TooLong;
    }
    return TAlsaListEnd::Listed;
}

void SetAlsaListProgram(const QString &Path)
{
    const std::lock_guard L(GAlsaListLock);
    GAlsaListProgram = Path;
}

void KeepSdlAudioOffACrashingAlsa()
{
    static std::once_flag Once;
    std::call_once(Once, [] {
        // The user's own choice (SDL reads SDL_AUDIODRIVER here too) stands.
        if (SDL_GetHint(SDL_HINT_AUDIODRIVER))
            return;
        QByteArray Text;
        QString Why;
        const TAlsaListEnd End = RunAlsaListProgram(Text, Why);
        if (End != TAlsaListEnd::Crashed && End != TAlsaListEnd::TimedOut)
            return;
        // SDL's own order less ALSA and the drivers it takes only when asked (a file, silence); then
        // silence, so that playback keeps its time.
        QList<QByteArray> Drivers;
        for (int I = 0; I < SDL_GetNumAudioDrivers(); ++I) {
            const QByteArray D(SDL_GetAudioDriver(I));
            if (D != "alsa" && D != "disk" && D != "dummy")
                Drivers << D;
        }
        Drivers << "dummy";
        SDL_SetHint(SDL_HINT_AUDIODRIVER, Drivers.join(',').constData());
        qWarning().noquote() << QStringLiteral(
                                    "Sound output without ALSA, whose device listing fails here: ") +
                                    Why;
    });
}
