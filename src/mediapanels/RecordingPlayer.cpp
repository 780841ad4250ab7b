/*
 * Plays a recording in a panel with a video surface above a bar of play, stop, gauge and time. The
 * panel drives an abstract backend, by default one around TFFPlayer, and hears back through three
 * hooks for opening, position and state. Opening a file disables the controls until the open hook
 * delivers the length. Dragging the gauge stores a target that a 400 ms timer seeks to, while
 * releasing it seeks at once. The player counts in microseconds and the gauge in milliseconds, so
 * values are converted wherever they cross.
 */
#include "src/mediapanels/RecordingPlayer.h"

#include "platform/ffmedia/FFPlayer.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"
#include "src/cutting/ClipVideoSurface.h"
#include "src/cutting/FormParts.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/TimeTexts.h"

#include <algorithm>
#include <cmath>

using cutting::Make;

namespace
{

// Passes calls straight to the player and its events to the hooks. A hook is tested before each
// call because the panel clears them when it is destroyed.
class TFFRecordPlayer : public TRecordPlayerBackend
{
public:
    TFFRecordPlayer()
    {
        FPlayer.VideoHookBitsPixel = 32;
        // The hooks end in code that changes controls, so the events have to arrive on the main
        // thread.
        FPlayer.SetTriggerEventInMainThread(true);
        // Failing to set up sound is logged and not fatal; the video can still be played.
        if (!FPlayer.InitSDL() && AppLog)
            AppLog->LogE(QStringLiteral("Recording player without sound: ") + FPlayer.LastErrMsg());
        FPlayer.SetOnFileOpen([this](TObject *, int64_t D, int32_t, int32_t, int32_t &W, int32_t &H) {
            if (OnFileOpen)
                OnFileOpen(D, W, H);
        });
        FPlayer.SetOnPosition([this](TObject *, int64_t P) {
            if (OnPosition)
                OnPosition(P);
        });
        FPlayer.SetOnPlayState([this](TObject *, TPlayState S) {
            if (OnState)
                OnState(S);
        });
    }
    ~TFFRecordPlayer() override { FPlayer.Stop(true); }
    bool Open(const QString &FileName, TFFVideoSurface *Surface, bool Paused) override
    {
        return FPlayer.Open(FileName, Surface, Paused);
    }
    void Stop() override { FPlayer.Stop(true); }
    void Pause() override { FPlayer.Pause(); }
    void Resume() override { FPlayer.Resume(); }
    bool Paused() const override { return FPlayer.Paused(); }
    int64_t CurrentPTS() const override { return FPlayer.CurrentPTS(); }
    void SetMute(bool Value) override { FPlayer.SetMute(Value); }
    void Seek(int64_t PTS, bool Backward, bool Wait) override
    {
        FPlayer.Seek(PTS, Backward ? TSeekFlags{sfBackward} : TSeekFlags{}, Wait);
    }
    QString LastErrMsg() const override { return FPlayer.LastErrMsg(); }
    bool HasFile() const override { return FPlayer.HasPlayState(); }
    // A recording without a picture has a file but a frame width of 0, so HasFile and HasVideo can
    // differ.
    bool HasVideo() const override { return FPlayer.HasPlayState() && FPlayer.FrameWidth() > 0; }
    void ResizeScreen() override { FPlayer.UploadScreen(); }

private:
    TFFPlayer FPlayer;
};

} // namespace

// Both times take the same Hours flag, chosen by the length, so they share one form; it is on from
// 61 whole minutes. A length of 125500 ms gives M = 2 and S = 5, and is written as 125 seconds.
QString RecordTimeText(int64_t PositionMs, int64_t LengthMs)
{
    const int64_t M = LengthMs / 60000;
    const int64_t S = (LengthMs / 1000) % 60;
    const bool Hours = M > 60;
    return SecToTimeStr(PositionMs / 1000, Hours) + QStringLiteral(" / ") + SecToTimeStr(M * 60 + S, Hours);
}

// Tells how far the buttons move left on a scaled screen. The curve gives 0 at 1.0, so it joins
// the unscaled case without a jump; 1.5 gives 54 - 69 + 22 = 7 and 2.0 gives 26.
int32_t PlayerButtonShift(double Scale)
{
    if (Scale <= 1.0)
        return 0;
    return int32_t(std::lround(24 * Scale * Scale - 46 * Scale + 22));
}

// Takes over the backend it is given, or makes the TFFPlayer one if there is none.
TRecordPlayerPanel::TRecordPlayerPanel(TComponent *AOwner, std::unique_ptr<TRecordPlayerBackend> Backend)
    : TsPanel(AOwner), FPlayer(Backend ? std::move(Backend) : std::make_unique<TFFRecordPlayer>())
{
    SetName(QStringLiteral("PanelPlayer"));
    SetBevelOuter(bvNone);
    SetShowCaption(false);
    SetVisible(false);

    PanelPlayerBottom = Make<TsPanel>(this, this, "PanelPlayerBottom");
    PanelPlayerBottom->SetBevelOuter(bvNone);
    PanelPlayerBottom->SetShowCaption(false);
    PanelPlayerBottom->SetAlign(alBottom);
    PanelPlayerBottom->SetHeight(40);
    PanelPlayerBottom->SetColor(TColor(4934475));
    PanelVideoPreview = Make<TClipVideoSurface>(this, this, "PanelVideoPreview");
    PanelVideoPreview->SetAlign(alClient);
    PanelVideoPreview->SetColor(clBlack);

    const int32_t D = PlayerButtonShift(ScreenScale);
    ButtonPlay = Make<TImageButton>(this, PanelPlayerBottom, "ButtonPlay");
    ButtonPlay->SetText(QStringLiteral("\u25B6"));
    ButtonPlay->SetBounds(15 - D, 0, 33, PanelPlayerBottom->Height());
    ButtonStop = Make<TImageButton>(this, PanelPlayerBottom, "ButtonStop");
    ButtonStop->SetText(QStringLiteral("\u25A0"));
    ButtonStop->SetHint(ReadLangString(QStringLiteral("FormCaptureWeb"), QStringLiteral("HINT_STOP"),
                                       QStringLiteral("Остановить")));
    ButtonStop->SetShowHint(true);
    ButtonStop->SetBounds(52 - D, (PanelPlayerBottom->Height() - 33) / 2, 33, 33);
    ImageTimeBg = Make<TsPanel>(this, PanelPlayerBottom, "ImageTimeBg");
    ImageTimeBg->SetBevelOuter(bvNone);
    ImageTimeBg->SetShowCaption(false);
    ImageTimeBg->SetBounds(0, 8, 100, 24);
    LabelTime = Make<TsLabel>(this, PanelPlayerBottom, "LabelTime");
    LabelTime->SetCaption(QStringLiteral("00:00 / 00:00"));
    LabelTime->Font().Color = clWhite;
    LabelTime->SetTop(12);
    ProgressBar = Make<TPosbar>(this, PanelPlayerBottom, "ProgressBar");
    ProgressBar->SetStyle(pbsGauge);
    ProgressBar->SetBounds(96, 14, 200, 12);
    // There is nothing to play yet; PlayerPreviewFileOpen enables these three.
    ButtonPlay->SetEnabled(false);
    ButtonStop->SetEnabled(false);
    ProgressBar->SetEnabled(false);

    TimerSeekPosition = new TTimer(this);
    TimerSeekPosition->SetInterval(400);
    TimerSeekPosition->SetOnTimer([this](TObject *S) { TimerSeekPositionTimer(S); });
    TimerSeekPosition->SetEnabled(true);

    // Connected after the controls are made, because the handlers use them without testing.
    FPlayer->OnFileOpen = [this](int64_t Duration, int32_t &W, int32_t &H) {
        PlayerPreviewFileOpen(Duration, W, H);
    };
    FPlayer->OnPosition = [this](int64_t P) { PlayerPreviewPosition(P); };
    FPlayer->OnState = [this](TPlayState S) { PlayerPreviewState(S); };
    ButtonPlay->OnClick = [this](TObject *S) { ButtonPlayClick(S); };
    ButtonStop->OnClick = [this](TObject *S) { ButtonStopClick(S); };
    ProgressBar->OnChangePosBegin = [this](TObject *S, TMovingState, int64_t) {
        ProgressBarChangePosBegin(S);
    };
    ProgressBar->OnChangePosMoving = [this](TObject *S, TMovingState, int64_t) {
        ProgressBarChangePosMoving(S);
    };
    ProgressBar->OnChangePosEnd = [this](TObject *S, TMovingState, int64_t) { ProgressBarChangePosEnd(S); };
    PanelVideoPreview->OnResize = [this](TObject *S) { PanelVideoPreviewResize(S); };
    PanelPlayerBottom->OnResize = [this](TObject *) { UpdateTimeLabel(); };
}

TRecordPlayerPanel::~TRecordPlayerPanel()
{
    // The timer and the hooks go first, so neither a waiting seek nor an event raised by the stop
    // can reach a panel that is being taken down.
    TimerSeekPosition->SetEnabled(false);
    FPlayer->OnFileOpen = nullptr;
    FPlayer->OnPosition = nullptr;
    FPlayer->OnState = nullptr;
    // The player draws into the surface: it stops before the surface goes.
    FPlayer->Stop();
}

// True while a seek is waiting for its timer.
bool TRecordPlayerPanel::SeekArmed() const
{
    return TimerSeekPosition->Enabled();
}

void TRecordPlayerPanel::ArmSeek()
{
    // Enabling an armed timer does not restart it: seeks run at most every 400 ms.
    TimerSeekPosition->SetEnabled(true);
}

void TRecordPlayerPanel::StopPlayer()
{
    FPlayer->Stop();
}

// Returns whether the open was accepted; length and controls follow in PlayerPreviewFileOpen. If
// it fails the message is shown and the controls stay disabled.
bool TRecordPlayerPanel::OpenRecordInPlayer(const QString &FileName)
{
    FFileName = FileName;
    FPTS = 0;
    // Until the open event clears this, releasing the gauge does not resume playback.
    FOpening = true;
    ButtonPlay->SetEnabled(false);
    ButtonStop->SetEnabled(false);
    ProgressBar->SetEnabled(false);
    FPlayer->Stop();
    ProgressBar->SetPosition(0);
    // The last argument asks for a paused start. It is false only when FWasPlaying is 1, that is,
    // when the video was running as the gauge was last grabbed.
    if (!FPlayer->Open(FileName, PanelVideoPreview, FWasPlaying != 1)) {
        ShowMessageBox(FPlayer->LastErrMsg(), MB_OK);
        return false;
    }
    return true;
}

void TRecordPlayerPanel::PlayerPreviewFileOpen(int64_t Duration, int32_t &ScreenWidth, int32_t &ScreenHeight)
{
    // The two references carry the wanted picture size back to the player, here that of the
    // surface.
    ScreenWidth = PanelVideoPreview->Width();
    ScreenHeight = PanelVideoPreview->Height();
    FDuration = Duration;
    ProgressBar->SetMax(Duration / 1000);
    FOpening = false;
    ButtonPlay->SetEnabled(true);
    ButtonStop->SetEnabled(ButtonPlay->Enabled());
    ProgressBar->SetEnabled(true);
    UpdateTimeLabel();
}

void TRecordPlayerPanel::PlayerPreviewPosition(int64_t PTS)
{
    // Scales the time to the gauge: 45000000 of 90000000 with a maximum of 90000 gives 45000. The
    // test keeps an unknown length from causing a division by zero, and a negative time leaves the
    // gauge where it is.
    if (PTS >= 0 && FDuration > 0)
        ProgressBar->SetPosition(PTS * ProgressBar->Max() / FDuration);
    FPTS = PTS;
    UpdateTimeLabel();
}

void TRecordPlayerPanel::PlayerPreviewState(TPlayState State)
{
    switch (State) {
    case psEnd:
        FPlayer->Pause();
        FPlayer->SetMute(true);
        ButtonPlay->SetDown(false);
        ButtonStop->SetEnabled(ButtonPlay->Enabled());
        // The return to the start is left to the timer, so the seek does not run inside the
        // player's own event.
        FSeekPosition = 0;
        ArmSeek();
        break;
    case psPause:
    case psStop:
        FPlayer->SetMute(true);
        ButtonPlay->SetDown(false);
        // FPTS is set to -1 by the stop button and by grabbing the gauge; until the next position
        // event, a current time of 0 or more does not pass this test.
        if (FPlayer->CurrentPTS() < FPTS)
            ButtonStop->SetEnabled(ButtonPlay->Enabled());
        break;
    case psPlay:
    case psResume:
    case psStep:
        FPlayer->SetMute(false);
        break;
    }
}

void TRecordPlayerPanel::ButtonPlayClick(TObject *)
{
    if (ButtonPlay->Down()) {
        FPlayer->Pause();
    } else {
        // With the gauge at its start, the player is first brought to the same place, as it may
        // still stand elsewhere.
        if (ProgressBar->Position() == ProgressBar->Min())
            FPlayer->Seek(ProgressBar->Position() * 1000, false, false);
        // The last 50 ms count as the end: with a length of 10000000, playback resumes below
        // 9950000 and otherwise goes back to the start.
        if (FPlayer->CurrentPTS() + 50000 < FDuration)
            FPlayer->Resume();
        else
            FPlayer->Seek(0, true, true); // at the end: back to the start, paused
        ButtonStop->SetEnabled(true);
    }
    // Follows what the player reports and not what was asked, so the button stays up if the resume
    // did not take.
    ButtonPlay->SetDown(!FPlayer->Paused());
}

void TRecordPlayerPanel::ButtonStopClick(TObject *)
{
    FPlayer->Pause();
    FPTS = -1;
    ButtonPlay->SetDown(false);
    ProgressBar->SetPosition(ProgressBar->Min());
    if (FPlayer->Paused())
        FPlayer->SetMute(true);
    FPlayer->Seek(ProgressBar->Min() * 1000, true, true);
    // Set a second time because a position event during the seek may have moved the gauge.
    ProgressBar->SetPosition(ProgressBar->Min());
}

void TRecordPlayerPanel::ProgressBarChangePosBegin(TObject *)
{
    // Has to be read before the pause on the next line, which would make it 0 every time.
    FWasPlaying = FPlayer->Paused() ? 0 : 1;
    FPlayer->Pause();
    FPTS = -1;
    FSeekPosition = ProgressBar->Position() * 1000;
    ArmSeek();
}

void TRecordPlayerPanel::ProgressBarChangePosMoving(TObject *)
{
    // Each move overwrites the target, so several moves within one interval end in a single seek
    // to the latest place.
    FSeekPosition = ProgressBar->Position() * 1000;
    ArmSeek();
}

void TRecordPlayerPanel::ProgressBarChangePosEnd(TObject *)
{
    // Drops the waiting seek, since the final one is made right here.
    TimerSeekPosition->SetEnabled(false);
    FSeekPosition = ProgressBar->Position() * 1000;
    try {
        FPlayer->Seek(FSeekPosition, true, true);
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogE(QStringLiteral("Recording player seek: ") + QString::fromUtf8(E.what()));
    }
    // Runs after a failed seek too, so an error does not leave a playing video paused.
    if (!FOpening && FWasPlaying == 1) {
        FPlayer->Resume();
        ButtonPlay->SetDown(true);
    }
}

void TRecordPlayerPanel::TimerSeekPositionTimer(TObject *)
{
    // Makes the timer fire once for each ArmSeek. The target is read at this moment, not when the
    // timer was armed.
    TimerSeekPosition->SetEnabled(false);
    try {
        FPlayer->Seek(FSeekPosition, true, true);
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogE(QStringLiteral("Recording player seek: ") + QString::fromUtf8(E.what()));
    }
}

void TRecordPlayerPanel::PanelVideoPreviewResize(TObject *)
{
    if (FPlayer->HasVideo())
        FPlayer->ResizeScreen();
}

// Lays the bar out from the right edge, and does nothing until a file is open.
void TRecordPlayerPanel::UpdateTimeLabel()
{
    if (FFileName.isEmpty() || !FPlayer->HasFile())
        return;
    LabelTime->SetCaption(RecordTimeText(ProgressBar->Position(), ProgressBar->Max()));
    // Read after the caption is set, as the width depends on the text. With a bar 400 wide and a
    // label of 80, the background is 90 wide at 298, the label sits at 303 and the gauge runs from
    // 78 with a width of 216.
    const int32_t LabelWidth = LabelTime->Width();
    ImageTimeBg->SetWidth(LabelWidth + 10);
    ImageTimeBg->SetLeft(PanelPlayerBottom->Width() - ImageTimeBg->Width() - 12);
    LabelTime->SetLeft(ImageTimeBg->Left() + ImageTimeBg->Width() - LabelWidth - 5);
    ProgressBar->SetLeft(78);
    // On a very narrow panel the gauge keeps 10 pixels and does not get a negative width.
    ProgressBar->SetWidth(std::max(10, ImageTimeBg->Left() - ProgressBar->Left() - 4));
    ProgressBar->Invalidate();
}
