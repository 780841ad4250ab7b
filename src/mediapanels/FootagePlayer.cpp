/*
 * Opens clips handed over by the loader thread and copies their decoded frames into the host's
 * preview bitmap on a timer. ThreadPlayFootage queues a name, the loader calls OpenFootage on the
 * main thread, and a successful open starts the timer that drives CopyFrame. FClose is the shared
 * stop flag: PlayerStop sets it, a successful open or PlayerResume clears it, and while it is set,
 * play events and timer ticks are ignored. The play-state handler is taken off around the frame's
 * own pauses, so these do not bring up the play button.
 */
#include "src/mediapanels/FootagePlayer.h"

#include "platform/ffmedia/FFDecoder.h"
#include "platform/ffmedia/FFPlayer.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Thread.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/BitmapOps.h"
#include "src/foundation/ProgramConsts.h"
#include "src/media/DecoderFactory.h"
#include "src/mediapanels/MediaPanelHost.h"

#include <QElapsedTimer>
#include <QFileInfo>

namespace mediapages
{

namespace
{

constexpr TColor kPreviewColor = 0x202020;
// A seek the open waits to see aborted gives up after this long.
constexpr int kSeekAbortWaitMs = 1000;

void LogInfo(const QString &Line)
{
    if (AppLog)
        AppLog->LogI(Line);
}

bool IsFootageClip(const QString &File)
{
    return File.toLower().endsWith(QStringLiteral(".plvcvdt"));
}

} // namespace

TFramePlayerFootage::TFramePlayerFootage(TComponent *AOwner, TMediaPageHost &Host)
    : vcl::TFrame(AOwner), FHost(Host), FFPlayer(std::make_unique<TFFPlayer>())
{
    SetName(QStringLiteral("FFramePlayerFootage"));
    SetVisible(false);
    // The frame stays hidden and off screen, since the picture reaches the user through the host's
    // bitmap.
    SetBounds(-10000, 0, 510, 354);
    PanelFrame = new TPanel(this);
    PanelFrame->SetName(QStringLiteral("PanelFrame"));
    PanelFrame->SetParent(this);
    PanelFrame->SetAlign(alClient);
    PanelFrame->SetBevelOuter(bvNone);
    PanelFrame->SetColor(kPreviewColor);
    TimerPreview = new TTimer(this);
    TimerPreview->SetEnabled(false);
    TimerPreview->SetInterval(100);
    TimerPreview->SetOnTimer([this](TObject *Sender) { TimerPreviewTimer(Sender); });

    FFPlayer->DisableAudio = true;
    FFPlayer->SetTriggerEventInMainThread(true);
    FFPlayer->Setframedrop(10);
    FFPlayer->SetBackColor(kPreviewColor);
    InstallPlayState();
    if (!FFPlayer->InitSDL())
        LogInfo(QStringLiteral("FramePlayerFootage (FFPlayer): ") + FFPlayer->LastErrMsg());
    // Made last, because its thread may ask this frame to open a clip and needs a finished player
    // for that.
    FThreadLoaderFootageFile = std::make_unique<TThreadLoaderFootageFile>(*this);
}

TFramePlayerFootage::~TFramePlayerFootage()
{
    try {
        TimerPreview->SetEnabled(false);
        // The loader's pending open calls this frame: it ends first.
        FThreadLoaderFootageFile.reset();
        // The handlers are removed before Stop, so that stopping cannot call back into a frame
        // that is being destroyed.
        FFPlayer->SetOnPlayState({});
        FFPlayer->SetOnPosition({});
        FFPlayer->SetOnVideoHook({});
        FFPlayer->SetOnFileOpen({});
        FFPlayer->SetOnOpenFailed({});
        FFPlayer->Stop(true);
    } catch (...) {
        LogSwallowedException("TFramePlayerFootage.Destroy", FileName());
    }
}

void TFramePlayerFootage::InstallPlayState()
{
    FFPlayer->SetOnPlayState([this](TObject *S, TPlayState State) { FFPlayerPlayState(S, State); });
}

QString TFramePlayerFootage::FileName() const
{
    return FFPlayer->HasPlayState() ? FFPlayer->FileName() : QString();
}

bool TFramePlayerFootage::IsPlayng() const
{
    return FFPlayer->HasPlayState() && !FFPlayer->Paused();
}

// A stopped clip does not count as current even though its file is still open, so asking for it
// again opens it anew.
bool TFramePlayerFootage::IsCurrentFootage(const QString &File) const
{
    return !FClose && !File.isEmpty() && FileName() == File;
}

bool TFramePlayerFootage::OpenFootage(const QString &File)
{
    LogInfo(QStringLiteral("TThreadLoaderFootageFile.LoadFootage bgn"));
    FLoading = true;
    const bool Opened = !File.isEmpty() && QFileInfo(File).isFile() && PlayerFootageOpenFile(File);
    FLoading = false;
    LogInfo(QStringLiteral("TThreadLoaderFootageFile.LoadFootage end"));
    return Opened;
}

void TFramePlayerFootage::ThreadPlayFootage(const QString &File)
{
    FThreadLoaderFootageFile->SetLoadFileName(File);
}

// Pauses without closing the file. Tag and FClose are set before the pause, so its event is not
// taken for a pause by the user; a second call does nothing.
void TFramePlayerFootage::PlayerStop()
{
    if (FClose)
        return;
    FFPlayer->Tag = 1;
    FClose = true;
    if (FFPlayer->HasPlayState())
        FFPlayer->Pause();
}

void TFramePlayerFootage::PlayerResume()
{
    if (!FFPlayer->HasPlayState() || FFPlayer->FileName().isEmpty())
        return;
    FFPlayer->Resume();
    FClose = false;
    TimerPreview->SetInterval(33);
    TimerPreview->SetEnabled(true);
}

bool TFramePlayerFootage::PlayerFootageOpenFile(const QString &File)
{
    // The seek wait below runs queued main-thread calls, and one of them could ask for another
    // open. The flag turns such a nested call away.
    if (FLoadingFile)
        return false;
    LogInfo(QStringLiteral("TFramePlayerFootage.PlayerFootageOpenFile bgn"));
    FLoadingFile = true;
    bool Opened = false;
    const auto Done = [&](bool Result) {
        FLoadingFile = false;
        LogInfo(QStringLiteral("TFramePlayerFootage.PlayerFootageOpenFile end"));
        return Result;
    };
    if (File.isEmpty() || !QFileInfo(File).isFile())
        return Done(false);

    if (FFPlayer->HasPlayState())
        FFPlayer->Pause();
    FFrameDuration = 0;
    PanelFrame->SetVisible(true);
    TimerPreview->SetEnabled(false);
    FFPlayer->Tag = 0;
    // Clears what the previous clip may have set, so a deinterlacing filter does not carry over to
    // a clip that needs none.
    FFPlayer->SetVideoFilters(QString());
    // A clip shows at its own shape, never at the previous file's.
    FSize = {};

    if (FFPlayer->IsSeeking()) {
        LogInfo(QStringLiteral("TFramePlayerFootage.PlayerFootageOpenFile: -> FFPlayer.Seeking"));
        FFPlayer->SeekAbort();
        QElapsedTimer Waited;
        Waited.start();
        while (FFPlayer->IsSeeking() && Waited.elapsed() < kSeekAbortWaitMs) {
            // Lets queued main-thread calls run while waiting, so a stop can take effect here. The
            // open then returns false, which the loader treats as a failed try.
            CheckSynchronize(10);
            if (FClose)
                return Done(false);
        }
        LogInfo(QStringLiteral("TFramePlayerFootage.PlayerFootageOpenFile: FFPlayer.Seeking ->"));
    }

    // Footage clips play at once; other files wait paused on their first picture.
    const auto Open = [&](const QString &Step, bool Paused) {
        const QString Log = QStringLiteral("TFramePlayerFootage.PlayerFootageOpenFile: ") + Step;
        LogInfo(Log + QStringLiteral(" bgn"));
        // An exception is logged and leaves Opened false, so it ends like an ordinary failure to
        // open.
        try {
            Opened = FFPlayer->Open(File, nullptr, Paused);
        } catch (...) {
            LogSwallowedException((Log + QStringLiteral(" exception")).toUtf8().constData(), File);
        }
        LogInfo(Log + QStringLiteral(" end"));
    };
    TTitlePlayerControls Controls;
    if (IsFootageClip(File)) {
        Open(QStringLiteral("Pnt1 Open"), false);
    } else {
        if (FHost.DeinterlaceVideo() && FFLibIsInterlaced(File, 20) == 1) {
            LogInfo(QStringLiteral("TFramePlayerFootage.PlayerFootageOpenFile: Filters=yadif"));
            FFPlayer->SetVideoFilters(QStringLiteral(" yadif"));
        }
        if (FFPlayer->IsSeeking())
            return Done(false);
        FFPlayer->SetTriggerEventInMainThread(true);
        // Tag is 0 by now, so the pause that comes with a paused open would show the play button;
        // the handler is off until the open is done.
        FFPlayer->SetOnPlayState({});
        Open(QStringLiteral("Open"), true);
        InstallPlayState();
        if (Opened) {
            TVideoStreamInfo Info;
            // If no usable stream information comes back, FSize stays 0, 0 and CopyFrame keeps the
            // frame's own size. A 720 x 576 stream with a sample aspect of 16:15 gives 768 x 576.
            if (FFPlayer->Decoder() && FFPlayer->Decoder()->GetFirstVideoStreamInfo(Info) && Info.Width > 0)
                FSize = FootageDisplaySize(Info.Width, Info.Height, Info.SAR.num, Info.SAR.den);
            Controls.Enabled = true;
            Controls.BarMax = FFPlayer->MediaDuration() / 1000;
            Controls.NextEnabled = Controls.BarMax > 0;
        }
        FHost.ShowTitlePlayerControls(Controls);
    }
    // Microseconds per frame: 25/1 gives 40,000 and 30000/1001 gives 33,366. The multiplication is
    // done in 64 bits because it would overflow 32, and a failed open or a rate that is not
    // positive takes the default.
    const TAVRational Rate = Opened ? FFPlayer->VideoFrameRate() : TAVRational{};
    FFrameDuration =
        Rate.num > 0 && Rate.den > 0 ? int64_t(Rate.den) * 1'000'000 / Rate.num : kDefaultFrameDuration;

    if (Opened) {
        FClose = false;
        LogInfo(QStringLiteral("TFramePlayerFootage.PlayerFootageOpenFile: ClearFileNameIfEqual bgn"));
        // Withdraws the request only if it still names this file, so a newer one that came during
        // the open is kept.
        FThreadLoaderFootageFile->ClearFileNameIfEqual(File);
        LogInfo(QStringLiteral("TFramePlayerFootage.PlayerFootageOpenFile: ClearFileNameIfEqual end"));
        TimerPreview->SetInterval(33);
        TimerPreview->SetEnabled(true);
    }
    return Done(Opened);
}

void TFramePlayerFootage::FFPlayerPlayState(TObject *, TPlayState State)
{
    if (FClose)
        return;
    if (State == psEnd) {
        // The button is shown by hand, as the handler is off during the pause and the rewind that
        // follow.
        FHost.ShowPlayFootageButton(true);
        // The clip waits at its start, paused, without this pause showing the button twice.
        FFPlayer->SetOnPlayState({});
        FFPlayer->Pause();
        FFPlayer->Seek(0, {sfBackward}, false);
        InstallPlayState();
    } else if (State == psPause && FFPlayer->Tag == 0) {
        FHost.ShowPlayFootageButton(true);
    }
}

void TFramePlayerFootage::TimerPreviewTimer(TObject *)
{
    if (AppClosing || FClose)
        return;
    const bool WasOn = TimerPreview->Enabled();
    // About 30 ticks a second while playing or while a position update is due, 10 when idle.
    TimerPreview->SetInterval(FUpdatePosition || IsPlayng() ? 33 : 100);
    // A tick that arrives while a copy is still running leaves here, so copies never nest.
    if (FStartPaint)
        return;
    FStartPaint = true;
    try {
        // A positive Tag forces a copy even when paused or before the first copy time, and drops
        // by one each tick: a Tag of 2 allows two such ticks.
        if (IsPlayng() || FUpdatePosition || TimerPreview->Tag() > 0) {
            FUpdatePosition = false;
            if (!FClose && (FFPlayer->CurrentPTS() > kFirstCopyUs || TimerPreview->Tag() > 0))
                CopyFrame();
        }
    } catch (...) {
        LogSwallowedException("TFramePlayerFootage.TimerPreviewTimer", FileName());
    }
    TimerPreview->SetEnabled(WasOn);
    FStartPaint = false;
    if (TimerPreview->Tag() > 0)
        TimerPreview->SetTag(TimerPreview->Tag() - 1);
}

void TFramePlayerFootage::CopyFrame()
{
    TBitmap32 *Target = FHost.TitlePreviewBitmap();
    if (!Target)
        return;
    int64_t PTS = 0;
    if (!FFPlayer->CopyCurrentFrame(*Target, PTS) || Target->Empty())
        return;
    // Footage clips leave FSize at zero and keep the decoded size; other files are stretched in
    // place to their display shape before the host is told.
    if (FSize.X > 0 && FSize.Y > 0 && (FSize.X != Target->Width() || FSize.Y != Target->Height()))
        ResizeBitmap32(Target, FSize.X, FSize.Y, false);
    FHost.TitlePreviewUpdated();
}

} // namespace mediapages
