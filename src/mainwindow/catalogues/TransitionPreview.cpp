/*
 * Plays a chosen transition between two sample pictures in a panel of the main form.
 * TPicShowControl draws the step for a progress of 0 to 100, and TTransitionPreview feeds it
 * style, mask and pictures and ties it to the bar, the buttons and a TFFPlayer. A plain transition
 * advances by the control's own timer; a video-based one, marked by a non-empty
 * FTransitionVideoFile, runs the control in manual mode while the player's positions set the
 * progress and its frames are laid over each step. CreateComponents must run before a transition
 * is shown. The current video frame is shared with the player's thread under
 * CS_TransitionVideoUpdater.
 */
#include "src/mainwindow/catalogues/TransitionPreview.h"

#include "platform/ffmedia/FFPlayer.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Thread.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"
#include "src/effects/TransitionStep.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgramConsts.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/PlainPanel.h"
#include "src/mainwindow/catalogues/TransitionCatalogueRules.h"
#include "src/mainwindow/catalogues/VideoTransitionRules.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/media/SoundPreview.h"
#include "src/preview/PreviewTiming.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace
{

// Sizes below 1 are raised to 1. The result is converted back to ARGB32 because Qt's smooth
// scaling may return a premultiplied format.
TBitmap Scaled(const TBitmap &From, int32_t W, int32_t H)
{
    TBitmap out;
    out.SetPixelFormat(pf32bit);
    out.AssignImage(
        From.Image()
            .scaled(std::max(W, 1), std::max(H, 1), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_ARGB32));
    return out;
}

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2, 3.5 gives 4.
int32_t Nearest(double X)
{
    return int32_t(std::nearbyint(X));
}

void LogNote(const QString &Text)
{
    if (AppLog)
        AppLog->LogI(Text);
}

int64_t NowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

TPicShowControl::TPicShowControl(TComponent *AOwner)
    : TGraphicControl(AOwner), FTimer(std::make_unique<TTimer>(nullptr))
{
    FTimer->SetEnabled(false);
    FTimer->SetInterval(TickMs);
    FTimer->SetOnTimer([this](TObject *) { Tick(); });
}

TPicShowControl::~TPicShowControl()
{
    FTimer->SetEnabled(false);
}

void TPicShowControl::SetStyle(int32_t Value)
{
    FStyle = Value;
    Invalidate();
}

// Copies the picture. Null only switches the mask off, and nothing is redrawn until the next
// Invalidate.
void TPicShowControl::SetMask(const TBitmap *Mask)
{
    FHasMask = Mask != nullptr;
    if (Mask)
        FMask = *Mask;
}

void TPicShowControl::SetPictures(const TBitmap &Source, const TBitmap &Target)
{
    FSource = Source;
    FTarget = Target;
    Invalidate();
}

// Values outside the range are clamped, which Step relies on at both ends. OnProgress fires even
// when the value stays the same, so the bar and the time label are refreshed too.
void TPicShowControl::SetProgress(int32_t Value)
{
    FProgress = std::clamp(Value, 0, 100);
    Invalidate();
    if (OnProgress)
        OnProgress(this);
}

void TPicShowControl::Execute()
{
    // In manual mode the control is busy without its timer, and the progress moves only through
    // calls to SetProgress.
    FBusy = true;
    if (OnStart)
        OnStart(this);
    if (FManual)
        return;
    // Resumes from the progress it stands at.
    FStartedMs = NowMs() - int64_t(FProgress) * DurationMs / 100;
    FTimer->SetEnabled(true);
}

void TPicShowControl::Stop()
{
    FTimer->SetEnabled(false);
    // Remembers the state so that OnStop fires once per run: a second Stop finds FBusy false and
    // stays silent. The flag is cleared before the handler is called, so the handler sees an idle
    // control.
    const bool was = FBusy;
    FBusy = false;
    if (was && OnStop)
        OnStop(this);
}

void TPicShowControl::Tick()
{
    // Execute moved FStartedMs back by the share already shown, so a run resumed at 40 starts
    // counting from about 40 percent of DurationMs.
    const int64_t elapsed = NowMs() - FStartedMs;
    // The last step is shown and reported as 100 before Stop raises OnStop.
    SetProgress(int32_t(std::min<int64_t>(100, elapsed * 100 / DurationMs)));
    if (FProgress >= 100)
        Stop();
}

// Builds the whole picture anew for each paint. Without both sample pictures it returns a black
// image of the control's size.
QImage TPicShowControl::Frame() const
{
    const int32_t w = std::max(Width(), 1), h = std::max(Height(), 1);
    if (FSource.Width() == 0 || FTarget.Width() == 0) {
        QImage blank(w, h, QImage::Format_ARGB32);
        blank.fill(Qt::black);
        return blank;
    }
    // The step is drawn into these scaled copies, so FSource and FTarget stay intact for the next
    // progress value.
    TBitmap display = Scaled(FSource, w, h);
    TBitmap incoming = Scaled(FTarget, w, h);
    TBitmap mask;
    TBitmap *maskPtr = nullptr;
    // Styles below 181 get a null mask even when FMask still holds a picture from an earlier
    // selection.
    if (FHasMask && FStyle >= 181) {
        mask = FMask;
        mask.AssignImage(FMask.Image().scaled(TransitionMaskWidth(w), h, Qt::IgnoreAspectRatio));
        maskPtr = &mask;
    }
    DrawTransitionStep(FProgress / 100.0, display, incoming, w, h, FStyle, maskPtr);
    // A separate copy, since the handler below paints the clip's frame onto it.
    QImage screen = display.Image().copy();
    if (OnAfterNewFrame)
        OnAfterNewFrame(screen);
    return screen;
}

void TPicShowControl::PaintWindow(QPainter &Painter)
{
    Painter.drawImage(0, 0, Frame());
}

// Fits a 16:9 box by height first, then by width when that is too wide. A 1600 x 450 panel gives
// 800 x 450 at left 400; an 800 x 600 panel gives 800 x 450 at top 75.
TRect TransitionPreviewBox(int32_t W, int32_t H)
{
    int32_t height = H;
    int32_t width = int32_t(std::nearbyint(height * 16.0 / 9.0));
    int32_t left = (W - width) / 2;
    int32_t top = 0;
    if (width > W) {
        left = 0;
        width = W;
        height = int32_t(std::nearbyint(width * 9.0 / 16.0));
        top = (H - height) / 2;
    }
    return TRect{left, top, left + width, top + height};
}

// 3723004 ms reads 01:02:03.004; negative positions read as zero.
QString TransitionTimeText(int32_t PosMs)
{
    const int32_t ms = std::max(PosMs, 0);
    return QStringLiteral("%1:%2:%3.%4")
        .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

TTransitionPreview::TTransitionPreview(TMainForm &Form)
    : FForm(Form), FFPlayerTrancition(std::make_unique<TFFPlayer>()),
      FAlive(std::make_shared<std::atomic<bool>>(true))
{
}

TTransitionPreview::~TTransitionPreview()
{
    // Lowered first: Close may run queued calls while it waits for a seek to end, and calls still
    // queued afterwards hold their own reference to the flag. Those that find it false leave this
    // object alone.
    FAlive->store(false);
    Close();
    FFPlayerTrancition->SetOnPosition(nullptr);
    FFPlayerTrancition->SetOnPlayState(nullptr);
}

void TTransitionPreview::Close()
{
    // The seek is ended before Stop. The controls below are tested for null because the destructor
    // comes here even when CreateComponents never ran.
    FFPlayerTrancitionSeekBreak();
    FFPlayerTrancition->Stop(true);
    if (TimerUpdateVideoTransition)
        TimerUpdateVideoTransition->SetEnabled(false);
    FTimerRunning = false;
    if (PicShowPreview)
        PicShowPreview->Stop();
    SetPlaying(false);
}

void TTransitionPreview::CreateComponents()
{
    PanelPlayerTransition = NewPlainPanel(FForm, FForm.MainPanel(), "PanelPlayerTransition", alClient);
    PanelPlayerTransition->SetVisible(false);
    PanelPlayerTransitionBottom =
        NewPlainPanel(FForm, PanelPlayerTransition, "PanelPlayerTransitionBottom", alBottom);
    PanelPlayerTransitionBottom->SetHeight(36);
    PanelPreviewTransitions =
        NewPlainPanel(FForm, PanelPlayerTransition, "PanelPreviewTransitions", alClient);
    PanelPreviewTransitions->SetColor(TColor(0));
    PicShowPreview = new TPicShowControl(&FForm);
    PicShowPreview->SetName(QStringLiteral("PicShowPreview"));
    PicShowPreview->SetParent(PanelPreviewTransitions);
    LabelTransitionTime = new TLabel(&FForm);
    LabelTransitionTime->SetName(QStringLiteral("LabelTransitionTime"));
    LabelTransitionTime->SetParent(PanelPlayerTransitionBottom);
    LabelTransitionTime->SetCaption(TransitionTimeText(0));
    LabelTransitionTime->SetBounds(8, 10, 90, 17);
    const auto button = [this](const char *Name, const QString &Caption, int32_t Left) {
        auto *b = new TButton(&FForm);
        b->SetName(QString::fromLatin1(Name));
        b->SetParent(PanelPlayerTransitionBottom);
        b->SetCaption(Caption);
        b->SetBounds(Left, 4, 32, 28);
        return b;
    };
    ButtonBackTransitionStep = button("ButtonBackTransitionStep", QStringLiteral("◀◀"), 104);
    ButtonTransitionPlay = button("ButtonTransitionPlay", QStringLiteral("▶"), 138);
    ButtonNextTransitionStep = button("ButtonNextTransitionStep", QStringLiteral("▶▶"), 172);
    // Saves the project players' frame, not the preview's.
    ButtonFrameSaveTransition = button("ButtonFrameSaveTransition", QStringLiteral("Кадр"), 518);
    ButtonFrameSaveTransition->SetWidth(80);
    ProgressBarTransition = new TTrackBar(&FForm);
    ProgressBarTransition->SetName(QStringLiteral("ProgressBarTransition"));
    ProgressBarTransition->SetParent(PanelPlayerTransitionBottom);
    // The bar counts milliseconds of the picture transition, so its position goes straight into
    // the time label, while the control's progress is a percentage. Handlers convert between the
    // two.
    ProgressBarTransition->SetMax(TPicShowControl::DurationMs);
    ProgressBarTransition->SetTickStyle(tsNone);
    ProgressBarTransition->SetBounds(212, 6, 300, 24);
    TimerUpdateVideoTransition = new TTimer(&FForm);
    TimerUpdateVideoTransition->SetName(QStringLiteral("TimerUpdateVideoTransition"));
    TimerUpdateVideoTransition->SetEnabled(false);
    TimerUpdateVideoTransition->SetInterval(25);
    TimerUpdateVideoTransition->SetOnTimer(
        [this](TObject *Sender) { TimerUpdateVideoTransitionTimer(Sender); });

    ButtonTransitionPlay->OnClick = [this](TObject *Sender) { ButtonTransitionPlayClick(Sender); };
    ButtonNextTransitionStep->OnClick = [this](TObject *) { Step(1); };
    ButtonBackTransitionStep->OnClick = [this](TObject *) { Step(-1); };
    ButtonFrameSaveTransition->OnClick = [this](TObject *Sender) {
        FForm.Preview().ButtonFrameSaveClick(Sender);
    };
    // Also fires when the program moves the bar. FSettingBar filters those moves out; otherwise
    // each progress report would count as a seek by hand and stop the running transition.
    ProgressBarTransition->OnChange = [this](TObject *) {
        if (FSettingBar)
            return;
        // Seeking by hand: the transition follows the bar.
        if (PicShowPreview->Busy() && !PicShowPreview->Manual()) {
            PicShowPreview->Stop();
            SetPlaying(false);
        }
        PicShowPreview->SetManual(true);
        const int32_t p = Nearest(ProgressBarTransition->Position() * 100.0 / ProgressBarTransition->Max());
        // With a clip the picture is not redrawn here: the seek's timer does it once the frame for
        // the new position has arrived.
        if (!FTransitionVideoFile.isEmpty()) {
            SeekVideoTo(p);
            return;
        }
        PicShowPreview->SetProgress(p);
    };
    // Carries each progress change to the bar and the label, so code that calls SetProgress need
    // not update them itself.
    PicShowPreview->OnProgress = [this](TObject *) {
        const int32_t pos = Nearest(ProgressBarTransition->Max() / 100.0 * PicShowPreview->Progress());
        SetBar(pos);
        UpdateTransitionTimeControls(pos);
    };
    PicShowPreview->OnStop = [this](TObject *) {
        if (!FTransitionVideoFile.isEmpty() && !FFPlayerTrancition->Paused())
            FFPlayerTrancition->Pause();
        SetPlaying(false);
    };
    PicShowPreview->OnAfterNewFrame = [this](QImage &Screen) { PicShowPreviewAfterNewFrame(Screen); };
    PanelPreviewTransitions->OnResize = [this](TObject *) { Align(); };

    // The clip's pictures only feed the preview: no sound, no subtitles, no window of its own.
    TFFPlayer &player = *FFPlayerTrancition;
    player.DisableAudio = true;
    player.DisableSubtitle = true;
    player.VideoHook = false;
    player.VideoHookBitsPixel = 32;
    // Player events arrive on the player's own thread, so the handlers below pass work on controls
    // to the main thread.
    player.SetTriggerEventInMainThread(false);
    player.SetOnPosition([this](TObject *, int64_t PTS) { FFPlayerTrancitionPosition(PTS); });
    // Queue returns without waiting, so the preview may be gone when the call runs; the captured
    // flag is checked before this is used.
    player.SetOnPlayState([this, alive = FAlive](TObject *, TPlayState State) {
        try {
            TThread::Queue(nullptr, [this, alive, State] {
                if (alive->load())
                    FFPlayerTrancitionState(int32_t(State));
            });
        } catch (...) {
            LogSwallowedException("FFPlayerTrancitionState");
        }
    });
}

// Loads the two sample pictures once. A missing or unreadable file leaves FSamplesLoaded false, so
// the next selection tries again.
bool TTransitionPreview::LoadSamples()
{
    if (!FSamplesLoaded) {
        const QString a = ProgramFolder + QStringLiteral("Transitions/A.jpg");
        const QString b = ProgramFolder + QStringLiteral("Transitions/B.jpg");
        if (!QFileInfo::exists(a) || !QFileInfo::exists(b))
            return false;
        const QImage ia(a), ib(b);
        if (ia.isNull() || ib.isNull())
            return false;
        FSampleA.SetPixelFormat(pf32bit);
        FSampleA.AssignImage(ia.convertToFormat(QImage::Format_ARGB32));
        FSampleB.SetPixelFormat(pf32bit);
        FSampleB.AssignImage(ib.convertToFormat(QImage::Format_ARGB32));
        FSamplesLoaded = true;
    }
    return true;
}

// Does nothing while the panel is hidden, which is why PlayerTransitionShow makes it visible
// first.
void TTransitionPreview::Align()
{
    if (!PanelPlayerTransition->Visible())
        return;
    const TRect r = TransitionPreviewBox(PanelPreviewTransitions->Width(), PanelPreviewTransitions->Height());
    PicShowPreview->SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

bool TTransitionPreview::Shown() const
{
    return PanelPlayerTransition && PanelPlayerTransition->Visible();
}

void TTransitionPreview::PlayerTransitionShow()
{
    if (Shown())
        return;
    FForm.PlayerPanel()->SetVisible(false);
    HideSoundPreview(FForm);
    PanelPlayerTransition->SetVisible(true);
    Align();
}

// Pauses the clip but keeps it open, so selecting the same transition again can rewind it. The
// project's player panel is not brought back here.
void TTransitionPreview::Hide()
{
    if (!Shown())
        return;
    PicShowPreview->Stop();
    if (!FTransitionVideoFile.isEmpty() && !FFPlayerTrancition->Paused())
        FFPlayerTrancition->Pause();
    // A tick still pending for the first frame would otherwise start the play behind the hidden
    // panel.
    TimerUpdateVideoTransition->SetEnabled(false);
    FTimerRunning = false;
    SetPlaying(false);
    PanelPlayerTransition->SetVisible(false);
}

void TTransitionPreview::SetBar(int32_t Position)
{
    FSettingBar = true;
    ProgressBarTransition->SetPosition(Position);
    FSettingBar = false;
}

// FPlayDown mirrors FPlaying for the player's thread, which reads it to decide whether positions
// move the bar.
void TTransitionPreview::SetPlaying(bool Value)
{
    FPlaying = Value;
    FPlayDown = Value;
}

void TTransitionPreview::ShowTransition(int32_t Index)
{
    if (!LoadSamples())
        return;
    // Stopped while the old file name is still set, because OnStop needs it to pause the old clip.
    PicShowPreview->Stop();
    FTransitionVideoFile.clear();
    int32_t t = Index;
    // The table's own entries for the video-based transitions stand for 1000 + v.
    if (t >= 0 && t < int32_t(TransitionStyles.size()) &&
        TransitionStyles[size_t(t)] >= kVideoTransitionIndexBase)
        t = TransitionStyles[size_t(t)];
    int32_t style = 0;
    if (t >= kVideoTransitionIndexBase &&
        t - kVideoTransitionIndexBase < int32_t(VideoTransitionFiles.size())) {
        const size_t v = size_t(t - kVideoTransitionIndexBase);
        style = VideoTransitionNumbers[v];
        FTransitionVideoFile = VideoTransitionFiles[v];
    } else {
        // The tag 100 makes the next video-based selection open its clip afresh;
        // StartTransitionVideo rewinds an open clip only at tag 0.
        style = TransitionStyleOfIndex(t);
        FPlayerTag = 100;
    }
    PicShowPreview->SetStyle(style);
    if (const QString mask = TransitionMaskFile(style); !mask.isEmpty()) {
        // A missing mask picture keeps the previous one.
        TBitmap m;
        const QImage grey(mask);
        if (!grey.isNull()) {
            m.SetPixelFormat(pf32bit);
            m.AssignImage(grey.convertToFormat(QImage::Format_ARGB32));
            PicShowPreview->SetMask(&m);
        }
    }
    // Must precede StartTransitionVideo: showing the panel aligns the picture, whose width goes
    // into the clip's scale filter.
    PlayerTransitionShow();
    StartTransitionVideo();
    // Each selection plays the other way round.
    ImageIndexTransition = !ImageIndexTransition;
    if (ImageIndexTransition)
        PicShowPreview->SetPictures(FSampleA, FSampleB);
    else
        PicShowPreview->SetPictures(FSampleB, FSampleA);
    SetBar(0);
    PicShowPreview->SetManual(true);
    PicShowPreview->SetProgress(0);
    // The click handler is a toggle, so the flag has to be false for the call at the end to start
    // the play rather than pause it.
    SetPlaying(false);
    // An opened clip starts the play itself once its first picture is there.
    if (TimerUpdateVideoTransition->Enabled() && TimerUpdateVideoTransitionTag == 1)
        return;
    ButtonTransitionPlayClick(nullptr);
}

// Readies the player for the selected transition: stops it when there is no clip, rewinds the clip
// already open, or opens the new one and lets the timer wait for its first frame.
void TTransitionPreview::StartTransitionVideo()
{
    TFFPlayer &player = *FFPlayerTrancition;
    if (FTransitionVideoFile.isEmpty()) {
        player.Stop(true);
        TimerUpdateVideoTransition->SetEnabled(false);
        FTimerRunning = false;
        TimerUpdateVideoTransitionTag = 0;
        return;
    }
    const QString path = ProgramFolder + QStringLiteral("Transitions/WithVideo/") + FTransitionVideoFile;
    if (player.IsSeeking()) {
        LogNote(QStringLiteral("FFPlayerTrancition.SeekAbort bgn"));
        FFPlayerTrancitionSeekBreak();
        LogNote(QStringLiteral("FFPlayerTrancition.SeekAbort end"));
    }
    if (player.HasPlayState() && player.FileName() == path && FPlayerTag == 0) {
        player.Seek(0, {}, false);
        return;
    }
    FPlayerTag = 0;
    player.Stop(true);
    {
        // Drops the previous clip's frame so that it is not laid over the new transition.
        std::lock_guard<std::mutex> guard(CS_TransitionVideoUpdater);
        FCurTransitionVideoFrame.reset();
    }
    player.SetVideoFilters(VideoTransitionScaleFilter(PicShowPreview->Width()));
    if (!player.Open(path, nullptr, true)) {
        // Without its clip the preview would wait for positions that never come: the picture
        // transition plays alone.
        LogNote(QStringLiteral("FFPlayerTrancition: %1").arg(player.LastErrMsg()));
        FTransitionVideoFile.clear();
        FPlayerTag = 100;
        TimerUpdateVideoTransition->SetEnabled(false);
        FTimerRunning = false;
        TimerUpdateVideoTransitionTag = 0;
        ShowMessageBox(ReadLangString(QStringLiteral("Catalogues"),
                                      QStringLiteral("MSG_TRANSITION_VIDEO_OPEN"),
                                      QStringLiteral("The transition's video cannot be opened:")) +
                           QStringLiteral("\r\n") + path,
                       MB_OK | MB_ICONWARNING);
        return;
    }
    const TVideoTransitionPlayback pace = VideoTransitionPlayback(player.MediaDuration());
    player.SetPlaybackSpeed(pace.Speed);
    player.SetSyncType(Tav_sync_type(pace.SyncType));
    player.Setframedrop(pace.FrameDrop);
    player.RequestRefresh();
    // Tag 1 means start the play when the first frame arrives, tag 2 means redraw after a seek,
    // and 0 means nothing is pending.
    TimerUpdateVideoTransitionTag = 1;
    // While this is set, the position callback takes no frames outside a seek and leaves them to
    // the timer.
    FTimerRunning = true;
    TimerUpdateVideoTransition->SetEnabled(true);
}

// Toggles between play and pause. Besides the button, the code calls it with a null sender to
// start a fresh selection, to pause before a step and to finish at the clip's end.
void TTransitionPreview::ButtonTransitionPlayClick(TObject *)
{
    TFFPlayer &player = *FFPlayerTrancition;
    const bool video = !FTransitionVideoFile.isEmpty();
    if (FPlaying) {
        if (video) {
            TimerUpdateVideoTransition->SetEnabled(false);
            FTimerRunning = false;
            player.Pause();
        }
        if (!PicShowPreview->Manual())
            PicShowPreview->Stop();
        SetPlaying(false);
        return;
    }
    // If the control is busy, this raises OnStop, which pauses the clip and clears the playing
    // flags. It therefore has to come before SetPlaying(true) and Resume.
    PicShowPreview->Stop();
    // At the end it starts again, the other way round.
    if (ProgressBarTransition->Position() >= ProgressBarTransition->Max()) {
        ImageIndexTransition = !ImageIndexTransition;
        if (ImageIndexTransition)
            PicShowPreview->SetPictures(FSampleA, FSampleB);
        else
            PicShowPreview->SetPictures(FSampleB, FSampleA);
        SetBar(0);
        if (video)
            player.Seek(0, {}, false);
    }
    const int32_t p = Nearest(ProgressBarTransition->Position() * 100.0 / ProgressBarTransition->Max());
    // Set before Resume, so the first positions that arrive already move the bar.
    SetPlaying(true);
    if (video) {
        // The clip's position drives the progress.
        PicShowPreview->SetManual(true);
        if (TimerUpdateVideoTransitionTag == 1) {
            FTimerRunning = true;
            TimerUpdateVideoTransition->SetEnabled(true);
        }
        player.Resume();
    } else {
        PicShowPreview->SetManual(false);
    }
    // Execute derives its start time from the progress, so the progress is set first.
    PicShowPreview->SetProgress(p);
    PicShowPreview->Execute();
}

void TTransitionPreview::Step(int32_t Delta)
{
    if (PicShowPreview->Busy() && !PicShowPreview->Manual())
        PicShowPreview->Stop();
    // FPlaying is true here, so this call takes the pause branch and halts the clip before the
    // seek.
    if (FPlaying && !FTransitionVideoFile.isEmpty())
        ButtonTransitionPlayClick(nullptr);
    SetPlaying(false);
    PicShowPreview->SetManual(true);
    if (!FTransitionVideoFile.isEmpty()) {
        // Counts from the bar and not from the control, whose progress follows only after the
        // seek. From 100 a step forward stays at 100.
        const int32_t p = std::clamp(
            Nearest(ProgressBarTransition->Position() * 100.0 / ProgressBarTransition->Max()) + Delta, 0,
            100);
        const int32_t bar = Nearest(ProgressBarTransition->Max() / 100.0 * p);
        SetBar(bar);
        UpdateTransitionTimeControls(bar);
        SeekVideoTo(p);
        return;
    }
    PicShowPreview->SetProgress(PicShowPreview->Progress() + Delta);
}

void TTransitionPreview::SeekVideoTo(int32_t Percent)
{
    TFFPlayer &player = *FFPlayerTrancition;
    if (!player.HasPlayState())
        return;
    // Percent is turned into a position within the clip, whose length may differ from the bar's.
    const int64_t target = VideoTransitionSeekTarget(player.MediaDuration(), player.FrameDelay(), Percent);
    if (target == player.CurrentPTS())
        return;
    FFPlayerTrancitionSeekBreak();
    player.Seek(target, {}, false);
    TimerUpdateVideoTransitionTag = 2;
    FTimerRunning = true;
    TimerUpdateVideoTransition->SetEnabled(true);
}

void TTransitionPreview::FFPlayerTrancitionSeekBreak()
{
    TFFPlayer &player = *FFPlayerTrancition;
    if (!player.IsSeeking())
        return;
    LogNote(QStringLiteral("FFPlayerTrancitionSeekBreak bgn"));
    player.SeekAbort();
    // Bounded: a player that never leaves its seek is left to Stop.
    const int64_t until = NowMs() + 2000;
    // CheckSynchronize runs calls handed to the main thread. Without it a player thread waiting in
    // Synchronize, as the position callback does, would stay blocked while this loop waits for its
    // seek. Main thread only.
    while (player.IsSeeking() && NowMs() < until)
        CheckSynchronize(5);
    LogNote(QStringLiteral("FFPlayerTrancitionSeekBreak end"));
}

bool TTransitionPreview::TakeVideoFrame()
{
    // Copied into a new bitmap outside the lock, so the lock covers just the swap. When there is
    // no frame or an empty one, the stored frame stays.
    auto frame = std::make_unique<TBitmap32>();
    int64_t pts = 0;
    if (!FFPlayerTrancition->CopyCurrentFrame(*frame, pts) || frame->Width() <= 0 || frame->Height() <= 0)
        return false;
    // A clip without transparency (its container keeps none) is laid on by adding its light.
    bool opaque = true;
    const TColor32 *bits = frame->Bits();
    // Ends at the first pixel whose alpha is below 255; one such pixel is enough to treat the
    // frame as transparent.
    for (int64_t i = 0, n = int64_t(frame->Width()) * frame->Height(); i < n && opaque; ++i)
        opaque = (bits[i] >> 24) == 0xFF;
    // Frame and flag change under one lock, so the painter cannot combine a new picture with the
    // old blending mode.
    std::lock_guard<std::mutex> guard(CS_TransitionVideoUpdater);
    FCurTransitionVideoFrame = std::move(frame);
    FVideoFrameOpaque = opaque;
    return true;
}

void TTransitionPreview::FFPlayerTrancitionPosition(int64_t PTS)
{
    // The player's thread: only the picture (under its lock) and the position are touched here.
    if (!FTimerRunning && !FFPlayerTrancition->IsSeeking())
        TakeVideoFrame();
    // While paused, frames may still be taken above, but the bar and the progress stay put.
    if (!FPlayDown)
        return;
    // Stored before Synchronize, which blocks this thread until the main thread has read the
    // value.
    FVideoTransitionCurPTS = PTS;
    try {
        TThread::Synchronize(nullptr, [this, alive = FAlive] {
            if (alive->load())
                SetPosTransitionForCurPTS();
        });
    } catch (...) {
        LogSwallowedException("FFPlayerTrancitionPosition");
    }
}

void TTransitionPreview::SetPosTransitionForCurPTS()
{
    const int64_t duration = FFPlayerTrancition->MediaDuration();
    if (duration <= 0 || FTransitionVideoFile.isEmpty())
        return;
    const int32_t p = VideoTransitionPercent(FVideoTransitionCurPTS, duration);
    const int32_t max = ProgressBarTransition->Max();
    // The bar runs one percent behind the clip: 50 puts it at 49 percent of its length, and 0
    // would give -1, which is raised to 0.
    const int32_t bar = std::max(0, Nearest(max / 100.0 * std::min(p - 1, 100)));
    SetBar(bar);
    // Taken back from the rounded bar position, so bar and picture show the same step.
    PicShowPreview->SetProgress(Nearest(bar * 100.0 / max));
    UpdateTransitionTimeControls(ProgressBarTransition->Position());
}

void TTransitionPreview::FFPlayerTrancitionState(int32_t State)
{
    // The state comes through the queue, so by now the user may have paused or chosen a transition
    // without a clip; such a late end is ignored.
    if (!FPlaying || FTransitionVideoFile.isEmpty() || State != psEnd)
        return;
    // With the bar at its maximum, the next click on play starts over with the pictures swapped.
    SetBar(ProgressBarTransition->Max());
    PicShowPreview->SetProgress(100);
    UpdateTransitionTimeControls(ProgressBarTransition->Max());
    ButtonTransitionPlayClick(nullptr);
}

void TTransitionPreview::TimerUpdateVideoTransitionTimer(TObject *)
{
    // Until the seek is over and a frame can be copied, the timer stays on and tries again at its
    // next tick.
    if (FFPlayerTrancition->IsSeeking() || !TakeVideoFrame())
        return;
    TimerUpdateVideoTransition->SetEnabled(false);
    FTimerRunning = false;
    if (TimerUpdateVideoTransitionTag == 1) {
        // Cleared before the click, which would otherwise see tag 1 and switch the timer on again.
        TimerUpdateVideoTransitionTag = 0;
        ButtonTransitionPlayClick(nullptr);
    } else if (TimerUpdateVideoTransitionTag == 2) {
        TimerUpdateVideoTransitionTag = 0;
        // The bar was already moved when the seek began; this redraws the step at that place with
        // the new frame on top.
        PicShowPreview->SetProgress(
            Nearest(ProgressBarTransition->Position() * 100.0 / ProgressBarTransition->Max()));
        UpdateTransitionTimeControls(ProgressBarTransition->Position());
    }
}

// An empty size means that no frame has been taken yet or that the last one was dropped for a new
// clip.
QSize TTransitionPreview::VideoFrameSize()
{
    std::lock_guard<std::mutex> guard(CS_TransitionVideoUpdater);
    return FCurTransitionVideoFrame
               ? QSize(FCurTransitionVideoFrame->Width(), FCurTransitionVideoFrame->Height())
               : QSize();
}

void TTransitionPreview::PicShowPreviewAfterNewFrame(QImage &Screen)
{
    // Leaves the step bare while the player still has another clip open than the selected one.
    if (FTransitionVideoFile.isEmpty() ||
        FFPlayerTrancition->FileName() !=
            ProgramFolder + QStringLiteral("Transitions/WithVideo/") + FTransitionVideoFile)
        return;
    // Held to the end, as the player's thread may replace the frame while it is being scaled and
    // drawn.
    std::lock_guard<std::mutex> guard(CS_TransitionVideoUpdater);
    if (!FCurTransitionVideoFrame || FCurTransitionVideoFrame->Width() <= 0)
        return;
    // The clip's picture over the step, kept in proportion and centred.
    const QImage frame = FCurTransitionVideoFrame->Image().scaled(Screen.size(), Qt::KeepAspectRatio,
                                                                  Qt::SmoothTransformation);
    QPainter painter(&Screen);
    // Plus adds the channels and caps them at 255, so black parts of the clip leave the step
    // unchanged. A frame with transparency is blended by its alpha instead.
    if (FVideoFrameOpaque)
        painter.setCompositionMode(QPainter::CompositionMode_Plus);
    painter.drawImage((Screen.width() - frame.width()) / 2, (Screen.height() - frame.height()) / 2, frame);
}

// Takes a bar position in milliseconds and disables the step button that would lead past the end
// already reached.
void TTransitionPreview::UpdateTransitionTimeControls(int32_t PosMs)
{
    LabelTransitionTime->SetCaption(TransitionTimeText(PosMs));
    ButtonBackTransitionStep->SetEnabled(PosMs > 0);
    ButtonNextTransitionStep->SetEnabled(PosMs < ProgressBarTransition->Max());
}
