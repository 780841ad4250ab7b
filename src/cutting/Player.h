#pragma once
// TPlayerFrm: the modal window that plays one media file: play and pause, stop, a seek bar, the time,
// a snapshot of the picture on show, full screen with a self-hiding control strip, and an overlay at
// the end of the file ("Закрыть плеер", "Открыть папку", "Повторить"). The caller sets NameFile (and
// Host for the deinterlacing choice), calls ShowModal and frees the window.
#include "platform/ffmedia/FFTypes.h"
#include "platform/vcl/Forms.h"

#include <QString>
#include <cstdint>
#include <memory>

class TBitmap32;
class TButton;
class TClipVideoSurface;
class TClipWindowsHost;
class TFFPlayer;
class TLabel;
class TPanel;
class TPosbar;
class TSaveDialog;
class TSpeedButton;
class TTimer;

// The proposed snapshot name: Format (CAPTION_FRAME_OF) with the position in milliseconds and
// NameFile's file name, NameFile's extension replaced by "." + DefaultExt.
QString SnapshotFileName(const QString &Format, int64_t PositionMs, const QString &NameFile,
                         const QString &DefaultExt);
// Writes Frame as a Windows bitmap when FileName ends in ".bmp" (any case), else as JPEG. Empty on
// success, else the reason.
QString SaveSnapshot(const TBitmap32 &Frame, const QString &FileName);

class TPlayerFrm : public TForm
{
public:
    explicit TPlayerFrm(TComponent *AOwner);
    ~TPlayerFrm() override;

    // The file to play; set before ShowModal.
    QString NameFile;
    // Whether deinterlacing is wanted comes from here; may be null.
    TClipWindowsHost *Host = nullptr;

    TClipVideoSurface *Panel1 = nullptr;
    TPanel *sPanel2 = nullptr;
    TPanel *sPanel3 = nullptr;
    TButton *CloseBtn = nullptr;
    TButton *Open = nullptr;
    TButton *Refresh = nullptr;
    TPanel *PanelHint = nullptr;
    TPanel *PlayerBottomPanel = nullptr;
    TLabel *TimeLabel = nullptr;
    TPosbar *ProgressBar = nullptr;
    TSpeedButton *FullScreenButton = nullptr;
    TSpeedButton *CameraButton = nullptr;
    TSpeedButton *StopButton = nullptr;
    TSpeedButton *PlayButton = nullptr;
    TPanel *sPanel4 = nullptr;
    TButton *ButtonClose = nullptr;
    TSaveDialog *SavePictureDialog1 = nullptr;
    TTimer *Timer1 = nullptr;
    TTimer *Timer2 = nullptr;
    TTimer *Timer3 = nullptr;
    TTimer *Timer4 = nullptr;
    TTimer *TimerSeekPosition = nullptr;
    TTimer *TimerPosition = nullptr;

    TFFPlayer *FFPlayer() const { return FPlayer.get(); }
    int64_t Duration() const { return FDuration; }
    bool FullScreenOn() const { return chkFullScreen; }

    void PlayButtonClick(TObject *Sender);
    void StopButtonClick(TObject *Sender);
    void RefreshClick(TObject *Sender);
    void OpenClick(TObject *Sender);
    void CameraButtonClick(TObject *Sender);
    void FullScreenButtonClick(TObject *Sender);
    void ProgressBarMouseDown();
    void ProgressBarChangePosBegin(int64_t NewPosition);
    void ProgressBarChangePosMoving(int64_t NewPosition);
    void ProgressBarChangePosEnd(int64_t NewPosition);
    void MaxOrNormalForm(TForm *AForm, bool AMax, TWindowState AWS);

    // Asks for the snapshot's file name; the default shows SavePictureDialog1. False when cancelled.
    std::function<bool(QString &FileName)> AskSnapshotName;
    // Opens the file manager with FileName selected; the default opens its folder.
    std::function<void(const QString &FileName)> ShowInFolder;

protected:
    void DoShow() override;

private:
    void FormCreate();
    void FormResize();
    void FormClose();
    void FullScreen();
    void ShowTime(int64_t CurrentSeconds);
    void MoveBar(int64_t PositionUs);
    void OpenFailed();
    void PlayerFileOpen(int64_t ADuration, int32_t &AScreenWidth, int32_t &AScreenHeight);
    void PlayerPosition(int64_t APTS);
    void PlayerState(TPlayState AState);
    void TimerPositionTimer();
    void TimerSeekPositionTimer();
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();
    void Timer4Timer();
    bool Panel1FillsWindow() const;
    TMonitor WindowMonitor() const;

    std::unique_ptr<TFFPlayer> FPlayer;
    int64_t FDuration = 0;
    bool chkFullScreen = false;
    bool FClose = false;
    int64_t FSeekPosition = 0;
    bool FPausePlayer = false;
    // Saved on entering full screen.
    TRect FSavedPanelBounds;
    TWindowState FSavedState = wsNormal;
    TPoint FMousePos;
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};
