/*
 * Wraps the media player for the bin's inline preview and turns position bar drags into a limited
 * number of seeks. During a drag the transport pauses the player and stores the newest position; a
 * timer tick seeks there without waiting, and the release does a last seek that waits. The bar
 * works in milliseconds and the player in microseconds, so positions are multiplied by 1000 on the
 * way. A seek in progress is aborted before the next one starts.
 */
#include "src/mediapanels/ProjectFilesPreview.h"

#include "platform/ffmedia/FFDecoder.h"
#include "platform/ffmedia/FFPlayer.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/StringTable.h"
#include "src/media/DecoderFactory.h"
#include "src/media/MediaEngineUtils.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

QString RotationFilter(int32_t Degrees)
{
    // Brings negative and large angles into 0 to 359: -90 becomes 270 and 450 becomes 90. Angles
    // that are not a quarter turn get no filter.
    switch (((Degrees % 360) + 360) % 360) {
    case 90:
        return QStringLiteral("transpose=clock");
    case 180:
        return QStringLiteral("hflip,vflip");
    case 270:
        return QStringLiteral("transpose=cclock");
    default:
        return {};
    }
}

TBinFFVideoPlayer::TBinFFVideoPlayer(TFFVideoSurface *Surface)
    : FFPlayer(std::make_unique<TFFPlayer>()), FSurface(Surface)
{
    FFPlayer->SetTriggerEventInMainThread(true);
}

TBinFFVideoPlayer::~TBinFFVideoPlayer()
{
    // Stops playback while the members are still alive, before FFPlayer is destroyed.
    FFPlayer->Stop(true);
}

bool TBinFFVideoPlayer::Paused() const
{
    // With nothing open the player counts as paused, so the transport does not try to pause it or
    // plan to resume it.
    return !FFPlayer->HasPlayState() || FFPlayer->Paused();
}

bool TBinFFVideoPlayer::Seeking() const
{
    return FFPlayer->IsSeeking();
}

void TBinFFVideoPlayer::Pause()
{
    FFPlayer->Pause();
}

void TBinFFVideoPlayer::Resume()
{
    FClosed = false;
    FFPlayer->Resume();
}

void TBinFFVideoPlayer::Seek(int64_t Time, bool Wait)
{
    FFPlayer->Seek(Time, {sfBackward}, Wait);
}

void TBinFFVideoPlayer::SeekAbort()
{
    FFPlayer->SeekAbort();
}

void TBinFFVideoPlayer::StepToNextFrame()
{
    FFPlayer->StepToNextFrame();
}

void TBinFFVideoPlayer::SetMute(bool Value)
{
    FFPlayer->SetMute(Value);
}

bool TBinFFVideoPlayer::Muted() const
{
    return FFPlayer->Mute();
}

QString TBinFFVideoPlayer::FileName() const
{
    return FFPlayer->HasPlayState() ? FFPlayer->FileName() : QString();
}

bool TBinFFVideoPlayer::OpenFile(const QString &Path)
{
    // FLoadingFile turns away a second open that arrives while the first is still running.
    if (FLoadingFile || !QFileInfo(Path).isFile())
        return false;
    FLoadingFile = true;
    if (FFPlayer->HasPlayState()) {
        FFPlayer->Pause();
        if (FFPlayer->IsSeeking())
            FFPlayer->SeekAbort();
    }
    // The previous file's turn must not apply to this one's first picture.
    FFPlayer->SetVideoFilters(QString());
    const bool Ok = FFPlayer->Open(Path, FSurface, true);
    FLoadingFile = false;
    if (!Ok)
        return false;
    // A clip filmed on its side is shown upright, as its rotation tag says.
    const QString Turn = RotationFilter(
        FFPlayer->Decoder() ? ParseRotateFromInfoText(FFPlayer->Decoder()->FileInfoText()) : 0);
    if (!Turn.isEmpty()) {
        FFPlayer->SetVideoFilters(Turn);
        // The turn is known only once the file is open, so the first picture is fetched again to
        // pass through the filter.
        FFPlayer->Seek(0, {sfBackward}, true);
    }
    const double Delay = FFPlayer->FrameDelay();
    // Seconds to whole microseconds: a delay of 0.04 gives 40000. The 0 for an unknown delay makes
    // StepBack do nothing.
    FFrameDuration = Delay > 0 ? static_cast<int64_t>(std::llround(Delay * 1'000'000)) : 0;
    FClosed = false;
    return true;
}

TPlayState TBinFFVideoPlayer::State() const
{
    // FClosed goes first: after PlayerStop the file is still open and merely paused, yet it must
    // be reported as stopped. The end of the stream likewise goes before the pause.
    if (FClosed || !FFPlayer->HasPlayState())
        return psStop;
    if (FFPlayer->EndOfStream())
        return psEnd;
    return FFPlayer->Paused() ? psPause : FFPlayer->PlayState();
}

int64_t TBinFFVideoPlayer::CurrentTime() const
{
    return FFPlayer->HasPlayState() ? FFPlayer->CurrentPTS() : 0;
}

int64_t TBinFFVideoPlayer::Duration() const
{
    return FFPlayer->MediaDuration();
}

void TBinFFVideoPlayer::PlayerResume()
{
    if (FFPlayer->HasPlayState() && !FFPlayer->FileName().isEmpty())
        Resume();
}

void TBinFFVideoPlayer::PlayerStop()
{
    if (FClosed)
        return;
    FClosed = true;
    if (FFPlayer->HasPlayState())
        FFPlayer->Pause();
}

void TBinFFVideoPlayer::SetEvents(TPositionEvent Position, TStateEvent State)
{
    // The lambdas keep their own copies of the callbacks, and the tests allow empty ones, which
    // would throw when called.
    FFPlayer->SetOnPosition([Position](TObject *, int64_t PTS) {
        if (Position)
            Position(PTS);
    });
    FFPlayer->SetOnPlayState([State](TObject *, TPlayState S) {
        if (State)
            State(S);
    });
}

// Player is held by reference and must outlive the transport. The timer is owned, so its handler's
// captured this stays valid as long as the timer exists.
TBinVideoTransport::TBinVideoTransport(TBinVideoPlayer &Player)
    : FPlayer(Player), FSeekTimer(std::make_unique<TTimer>(nullptr))
{
    FSeekTimer->SetEnabled(false);
    FSeekTimer->SetInterval(kSeekIntervalMs);
    FSeekTimer->SetOnTimer([this](TObject *) { SeekTimerTimer(); });
}

TBinVideoTransport::~TBinVideoTransport() = default;

void TBinVideoTransport::PauseIfPlaying()
{
    if (!FPlayer.Paused())
        FPlayer.Pause();
}

void TBinVideoTransport::BarBegin(int64_t PositionMs, bool ResumeAfter)
{
    // The one-argument form reads Paused() before this call, so the pause below cannot spoil the
    // answer.
    FResumeAfterDrag = ResumeAfter;
    PauseIfPlaying();
    FSeekTime = PositionMs * 1000;
    FSeekTimer->SetEnabled(true);
}

void TBinVideoTransport::BarMoving(int64_t PositionMs)
{
    FSeekTime = PositionMs * 1000;
    // A running timer is not restarted: the seeks follow the drag at most once per interval.
    if (!FSeekTimer->Enabled())
        FSeekTimer->SetEnabled(true);
}

// Gives up after a second, so the player may still be seeking on return; BarEnd checks for that
// again.
void TBinVideoTransport::AbortSeekAndWait()
{
    if (!FPlayer.Seeking())
        return;
    FPlayer.SeekAbort();
    // The player's own threads finish the seek through the main thread's call queue.
    QElapsedTimer Clock;
    Clock.start();
    while (FPlayer.Seeking() && Clock.elapsed() < 1000)
        ProcessSynchronizeQueue(false);
}

void TBinVideoTransport::SeekTimerTimer()
{
    FTimerSeeking = true;
    // One seek per start of the timer; the next BarMoving starts it again. Moves to 1000, 1040 and
    // 1090 ms within one interval end in a single seek to 1090000.
    FSeekTimer->SetEnabled(false);
    try {
        AbortSeekAndWait();
        FPlayer.Seek(FSeekTime, false);
    } catch (...) {
        FTimerSeeking = false;
        throw;
    }
    FTimerSeeking = false;
}

bool TBinVideoTransport::BarEnd(int64_t PositionMs)
{
    // Stops the timer first, so that no late tick seeks again after the release.
    FSeekTimer->SetEnabled(false);
    FSeekTime = PositionMs * 1000;
    AbortSeekAndWait();
    if (!FPlayer.Seeking())
        FPlayer.Seek(FSeekTime, true);
    // Reading the flag also clears it, so a second release without a new drag does not resume
    // playback.
    return std::exchange(FResumeAfterDrag, false);
}

void TBinVideoTransport::StepBack(int64_t PositionMs)
{
    const int64_t Frame = FPlayer.FrameDuration();
    if (Frame <= 0 || PositionMs <= 0)
        return;
    PauseIfPlaying();
    // At 1000 ms with frames of 40000 the target is 960000; at 20 ms it would be -20000 and is
    // held at 0.
    FPlayer.Seek(std::max<int64_t>(0, PositionMs * 1000 - Frame), true);
}

void TBinVideoTransport::StepNext(int64_t PositionMs, int64_t MaxMs)
{
    if (PositionMs >= MaxMs)
        return;
    PauseIfPlaying();
    FPlayer.StepToNextFrame();
}

bool TBinVideoTransport::ToggleMute()
{
    FMuted = !FMuted;
    FPlayer.SetMute(FMuted);
    return FMuted;
}

QString FrameSaveFileName(const QString &File, int64_t PositionUs)
{
    // 3725042000 microseconds become 3725042 ms and give 01-02-05.042. Dashes part the fields
    // because Windows file names cannot hold colons.
    const int64_t Ms = std::max<int64_t>(PositionUs, 0) / 1000;
    const QString Time =
        QString::asprintf("%02lld-%02lld-%02lld.%03lld", static_cast<long long>(Ms / 3'600'000),
                          static_cast<long long>(Ms / 60'000 % 60), static_cast<long long>(Ms / 1000 % 60),
                          static_cast<long long>(Ms % 1000));
    return CAPTION_FRAME + QLatin1Char(' ') + QFileInfo(File).completeBaseName() + QStringLiteral(" (") +
           Time + QLatin1Char(')');
}
