#pragma once
// The small player in which the web-cam tool shows a finished recording: play and pause, stop, a
// position bar whose drags seek at most every 400 ms, and the time display.
#include "platform/ffmedia/FFTypes.h"
#include "platform/vcl/SkinControls.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class TClipVideoSurface;
class TFFVideoSurface;
class TImageButton;
class TPosbar;
class TTimer;

// What the panel needs of a player; the program's is the FFmpeg player, tests give their own.
class TRecordPlayerBackend
{
public:
    virtual ~TRecordPlayerBackend() = default;
    virtual bool Open(const QString &FileName, TFFVideoSurface *Surface, bool Paused) = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual bool Paused() const = 0;
    virtual int64_t CurrentPTS() const = 0;
    virtual void SetMute(bool Value) = 0;
    virtual void Seek(int64_t PTS, bool Backward, bool Wait) = 0;
    virtual QString LastErrMsg() const = 0;
    virtual bool HasFile() const = 0;
    virtual bool HasVideo() const = 0;
    virtual void ResizeScreen() = 0;

    // Raised on the main thread.
    std::function<void(int64_t Duration, int32_t &ScreenWidth, int32_t &ScreenHeight)> OnFileOpen;
    std::function<void(int64_t PTS)> OnPosition;
    std::function<void(TPlayState State)> OnState;
};

// "current / length" of a position and a length in milliseconds; both with hours past 60 minutes.
QString RecordTimeText(int64_t PositionMs, int64_t LengthMs);
// How far the bottom bar's buttons move left at a screen scale (0 up to 1).
int32_t PlayerButtonShift(double Scale);

class TRecordPlayerPanel : public TsPanel
{
public:
    // Without a backend the FFmpeg player is used.
    explicit TRecordPlayerPanel(TComponent *AOwner, std::unique_ptr<TRecordPlayerBackend> Backend = nullptr);
    ~TRecordPlayerPanel() override;

    // Opens FileName paused (playing when a drag left it playing); false after showing the error.
    bool OpenRecordInPlayer(const QString &FileName);
    void StopPlayer();

    void PlayerPreviewFileOpen(int64_t Duration, int32_t &ScreenWidth, int32_t &ScreenHeight);
    void PlayerPreviewPosition(int64_t PTS);
    void PlayerPreviewState(TPlayState State);
    void ButtonPlayClick(TObject *Sender);
    void ButtonStopClick(TObject *Sender);
    void ProgressBarChangePosBegin(TObject *Sender);
    void ProgressBarChangePosMoving(TObject *Sender);
    void ProgressBarChangePosEnd(TObject *Sender);
    void TimerSeekPositionTimer(TObject *Sender);
    void PanelVideoPreviewResize(TObject *Sender);
    void UpdateTimeLabel();

    TRecordPlayerBackend &Player() { return *FPlayer; }
    bool SeekArmed() const;

    TClipVideoSurface *PanelVideoPreview = nullptr;
    TsPanel *PanelPlayerBottom = nullptr;
    TsPanel *ImageTimeBg = nullptr;
    TImageButton *ButtonPlay = nullptr;
    TImageButton *ButtonStop = nullptr;
    TsLabel *LabelTime = nullptr;
    TPosbar *ProgressBar = nullptr;
    TTimer *TimerSeekPosition = nullptr;

    int64_t FDuration = 0;
    int64_t FPTS = -1;
    int64_t FSeekPosition = 0;
    bool FOpening = false;
    // 1 when a drag of the bar began while playing.
    int32_t FWasPlaying = 0;

private:
    void ArmSeek();
    std::unique_ptr<TRecordPlayerBackend> FPlayer;
    QString FFileName;
};
