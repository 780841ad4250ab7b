#pragma once
// The transition preview that takes the project player's place while the transitions page shows a
// selection: the chosen transition plays between two sample pictures, with its own position bar,
// time label, step buttons and play button.
#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"

#include <QSize>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class TBitmap32;
class TButton;
class TFFPlayer;
class TLabel;
class TMainForm;
class TPanel;
class TTimer;
class TTrackBar;

// Draws one step of a numbered transition style between two pictures; when not manual, a timer on
// the window's thread steps the progress 0..100 over two seconds.
class TPicShowControl : public TGraphicControl
{
public:
    explicit TPicShowControl(TComponent *AOwner);
    ~TPicShowControl() override;

    int32_t Style() const { return FStyle; }
    void SetStyle(int32_t Value);
    // The mask picture of the mask styles; none draws through the program-wide mask.
    void SetMask(const TBitmap *Mask);
    // Source is shown at progress 0, Target at 100.
    void SetPictures(const TBitmap &Source, const TBitmap &Target);
    int32_t Progress() const { return FProgress; }
    // Kept within 0..100; fires OnProgress and redraws.
    void SetProgress(int32_t Value);
    bool Manual() const { return FManual; }
    void SetManual(bool Value) { FManual = Value; }
    bool Busy() const { return FBusy; }
    // Starts the transition; a manual one waits for SetProgress.
    void Execute();
    void Stop();
    // The picture now shown.
    QImage Frame() const;

    TNotifyEvent OnStart;
    TNotifyEvent OnProgress;
    TNotifyEvent OnStop;
    // After each drawn step, before it is shown: may draw over it.
    std::function<void(QImage &Screen)> OnAfterNewFrame;

    static constexpr int32_t DurationMs = 2000;
    static constexpr int32_t TickMs = 20;

protected:
    void PaintWindow(QPainter &Painter) override;

private:
    void Tick();

    int32_t FStyle = 0;
    int32_t FProgress = 0;
    bool FManual = false;
    bool FBusy = false;
    TBitmap FSource, FTarget, FMask;
    bool FHasMask = false;
    std::unique_ptr<TTimer> FTimer;
    int64_t FStartedMs = 0;
};

// The PicShow's box in a panel of W x H: 16:9, as high as the panel, or as wide when that is wider.
TRect TransitionPreviewBox(int32_t W, int32_t H);
// The time label's text of Pos milliseconds ("00:00:01.250").
QString TransitionTimeText(int32_t PosMs);

class TTransitionPreview
{
public:
    explicit TTransitionPreview(TMainForm &Form);
    ~TTransitionPreview();
    TTransitionPreview(const TTransitionPreview &) = delete;
    TTransitionPreview &operator=(const TTransitionPreview &) = delete;

    void CreateComponents();
    // Plays transition Index (a table index, or 1000 + v for video-based transition v) from the
    // other sample picture than last time. Nothing without both samples. A video-based one plays
    // its clip over the pictures, the clip's position driving the progress.
    void ShowTransition(int32_t Index);
    // The preview in place of the project player, and back.
    void PlayerTransitionShow();
    void Hide();
    bool Shown() const;

    void ButtonTransitionPlayClick(TObject *Sender);
    void Step(int32_t Delta);
    void UpdateTransitionTimeControls(int32_t PosMs);
    // The window closes: the clip's player stops (a pending seek dropped first) and so does PicShow.
    void Close();

    // The video-based transition's clip, empty for all others.
    const QString &TransitionVideoFile() const { return FTransitionVideoFile; }
    TFFPlayer &VideoPlayer() { return *FFPlayerTrancition; }
    TTimer *TimerUpdateVideoTransition = nullptr;
    // What the timer does once a picture is there: 1 start playing, 2 a seek ended.
    int32_t TimerUpdateVideoTransitionTag = 0;
    // Follows the clip's position (main thread).
    void SetPosTransitionForCurPTS();
    void FFPlayerTrancitionSeekBreak();
    void TimerUpdateVideoTransitionTimer(TObject *Sender);
    // Lays the newest clip picture over a drawn step, centred and kept in proportion: blended by
    // its alpha, or its light added when it has no transparency.
    void PicShowPreviewAfterNewFrame(QImage &Screen);
    // The newest clip picture's size (0 x 0 before the first).
    QSize VideoFrameSize();

    TPanel *PanelPlayerTransition = nullptr;
    TPanel *PanelPreviewTransitions = nullptr;
    TPicShowControl *PicShowPreview = nullptr;
    TPanel *PanelPlayerTransitionBottom = nullptr;
    TLabel *LabelTransitionTime = nullptr;
    TTrackBar *ProgressBarTransition = nullptr;
    TButton *ButtonBackTransitionStep = nullptr;
    TButton *ButtonTransitionPlay = nullptr;
    TButton *ButtonNextTransitionStep = nullptr;
    TButton *ButtonFrameSaveTransition = nullptr;
    bool Playing() const { return FPlaying; }

private:
    bool LoadSamples();
    void Align();
    void SetBar(int32_t Position);
    void SetPlaying(bool Value);
    // The video branch of ShowTransition; false when a video start is pending.
    void StartTransitionVideo();
    void SeekVideoTo(int32_t Percent);
    void FFPlayerTrancitionPosition(int64_t PTS);
    void FFPlayerTrancitionState(int32_t State);
    // The newest clip picture into FCurTransitionVideoFrame; false when the player has none.
    bool TakeVideoFrame();

    TMainForm &FForm;
    std::unique_ptr<TFFPlayer> FFPlayerTrancition;
    QString FTransitionVideoFile;
    // 100 after a picture-based transition: the clip is opened again next time.
    int32_t FPlayerTag = 100;
    std::unique_ptr<TBitmap32> FCurTransitionVideoFrame;
    bool FVideoFrameOpaque = false;
    std::mutex CS_TransitionVideoUpdater;
    std::atomic<int64_t> FVideoTransitionCurPTS{0};
    // Read on the player's thread.
    std::atomic<bool> FPlayDown{false};
    std::atomic<bool> FTimerRunning{false};
    // Cleared first by the destructor: calls still queued for the window's thread do nothing.
    std::shared_ptr<std::atomic<bool>> FAlive;
    TBitmap FSampleA, FSampleB;
    bool FSamplesLoaded = false;
    bool ImageIndexTransition = false;
    bool FPlaying = false;
    bool FSettingBar = false;
};
