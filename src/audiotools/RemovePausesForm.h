#pragma once
// The remove-pauses tool's window: the user picks one video, the pause search marks its quiet
// stretches on a waveform ruler, the user keeps or deletes them, and the video without them is saved
// as a file or put into the project. Three pages (choose, pauses, result) share one window.
#include "platform/vcl/DragDrop.h"
#include "platform/vcl/Forms.h"
#include "src/audio/ThreadSearchPauses.h"
#include "src/cutting/CutFragments.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class QImage;
class TAudioWavePosbar;
class TBitmap32;
class TClipVideoSurface;
class TFFPlayer;
class TImage32;
class TImageButton;
class TListBox;
class TMaskEdit;
class TMenuItem;
class TPopupMenu;
class TPosbar;
class TRemovePausesHost;
class TsBitBtn;
class TsEdit;
class TsLabel;
class TsPanel;
class TVideoItemFile;
struct TIntervalData;

class TFormRemovingPauses : public TForm, public TPauseIntervalList, public IDropTarget
{
public:
    // Throws when a part of the window cannot be made; Create turns that into a refusal.
    TFormRemovingPauses(TComponent *AOwner, TRemovePausesHost &Host);
    ~TFormRemovingPauses() override;
    // The whole window or none: a failure is logged, shown to the user and gives null.
    static std::unique_ptr<TFormRemovingPauses> Create(TComponent *AOwner, TRemovePausesHost &Host);

    // Loads a video and moves to the pauses page; an empty name does nothing. False when refused.
    bool LoadFile(const QString &FileName);
    // The tool works on a clip of the project: the result replaces it.
    void SetCallingFromTimeline(bool Value);
    bool CallingFromTimeline() const { return FCallingFromTimeline; }

    // Runs the search with the page's settings while a progress window waits for it.
    void ButtonFindPausesClick();
    void DeleteSelectedFragment();
    // Adds a half-second pause at the playhead, in time order; refused inside a pause or right before one.
    void ButtonAddFragmentClick();
    // The ruler's playhead, in milliseconds.
    void SetPlayhead(int64_t TimeMs);
    void SelectFragment(int32_t Index);
    // The selected pause's begin or end at the playhead; the other end gives way when crossed.
    void CutBeginButtonClick();
    void CutEndButtonClick();
    // The user changes a typed time: playback pauses.
    void CutEditTyped(bool Begin);
    // Applies a typed time; Forced acts even when nothing was typed.
    void CutBeginEditExit(bool Forced = false);
    void CutEndEditExit(bool Forced = false);
    // One frame: Begin (else End), Later (else earlier).
    void NudgeMarker(bool Begin, bool Later);
    // A marker of the selected pause dragged to TimeMs; Complete on the drop.
    void MarkerMoved(int32_t Index, int64_t TimeMs, bool Complete);
    // The player one frame back or on.
    void ButtonBackStepClick();
    void ButtonNextStepClick();
    // The volume popup over the mute button, and the player's sound as the popup sets it.
    void ButtonMuteClick();
    void VolumeChanged(bool NewMute, int32_t NewVolume);
    bool PlayerMute() const { return FPlayerMute; }
    TFFPlayer *Player() const { return FPlayer.get(); }
    // The ruler's zoom changed: its buttons follow it and the playhead stays in view.
    void AudioWavePosbarChangeScale();
    void ButtonNextClick();
    void ButtonBackClick();
    void ButtonPlayClick();
    void ButtonOtherFormatsClick();
    void ButtonAddToProjectClick();
    void SetActivePage(int32_t Index);
    int32_t ActivePage() const { return FActivePage; }

    const std::vector<TIntervalData> &Intervals() const;
    TVideoItemFile &VideoMain() { return *FVideoMain; }
    bool HasVideo() const;
    bool Playing() const;
    // The pause playback jumps over next, -1 for none.
    int32_t NextPauseIndex() const { return FNextPauseIndex; }
    // A player position: while playing, a reached pause is jumped over.
    void PlayerPosition(int64_t PositionUs);

    // The first page takes one video file dragged onto it.
    HRESULT DragEnter(IDataObject *DataObj, uint32_t KeyState, TPoint Pt, uint32_t &Effect) override;
    HRESULT DragOver(uint32_t KeyState, TPoint Pt, uint32_t &Effect) override;
    HRESULT DragLeave() override;
    HRESULT Drop(IDataObject *DataObj, uint32_t KeyState, TPoint Pt, uint32_t &Effect) override;
    // The aspect menu's choices: the ratio the video is shown and saved at, or as the file says.
    void PopupMenuVideoDARAutoClick();
    void PopupMenuVideoDAR4_3Click();
    void PopupMenuVideoDAR5_4Click();
    void PopupMenuVideoDAR16_9Click();
    // The first page's picture: the middle frame (else the first) at the chosen aspect, turned as
    // the video is. False when no frame can be decoded.
    bool ShowVideoStill();
    // Lays the still out again in the page as it is now sized, with the file's name under it.
    void RedrawVideoStill();
    // The file name as written under the still.
    QString StillCaption() const { return FStillCaption; }
    // The ratio the player shows the video at; 0 follows the file.
    double PlayerAspectRatio() const;

    // The folder the file dialog starts in.
    QString OpenFolder() const { return FOpenFolder; }

    // What the last search ended with: empty, or the error it gave.
    QString LastSearchError() const { return FSearchError; }

    TsPanel *PanelTop = nullptr;
    TsLabel *LabelPage = nullptr;
    TsPanel *PanelBottom = nullptr;
    TsBitBtn *ButtonNext = nullptr;
    TsBitBtn *ButtonSave = nullptr;
    TsBitBtn *ButtonBack = nullptr;
    TsBitBtn *ButtonClose = nullptr;
    TsPanel *PanelPageSelectVideo = nullptr;
    TsPanel *sPanelVideo = nullptr;
    TImage32 *Image2 = nullptr;
    TsBitBtn *sBitBtnAddVideo = nullptr;
    TsPanel *PanelPageCutting = nullptr;
    TsPanel *PanelHint = nullptr;
    TsLabel *LabelHint = nullptr;
    TImageButton *ButtonCloseHint = nullptr;
    TsEdit *EditVolumeThreshold = nullptr;
    TsEdit *EditMinPause = nullptr;
    TsEdit *EditSofteningBuffer = nullptr;
    TsBitBtn *ButtonFindPauses = nullptr;
    TListBox *ListBoxCutting = nullptr;
    TsBitBtn *ButtonDeleteFragment = nullptr;
    TsBitBtn *ButtonAddFragment = nullptr;
    TClipVideoSurface *PanelPreview = nullptr;
    TImageButton *ButtonPlay = nullptr;
    TImageButton *ButtonBackStep = nullptr;
    TImageButton *ButtonNextStep = nullptr;
    TImageButton *ButtonMute = nullptr;
    TsLabel *LabelCurTime = nullptr;
    TsLabel *LabelDuration = nullptr;
    TAudioWavePosbar *AudioWavePosbar = nullptr;
    TImageButton *ButtonAudioWavePosbarScale1 = nullptr;
    TImageButton *ButtonAudioWavePosbarScale2 = nullptr;
    TPosbar *PosbarScale = nullptr;
    TsPanel *sPaneCutBgnEnd = nullptr;
    TsBitBtn *CutBeginButton = nullptr;
    TsBitBtn *CutEndButton = nullptr;
    TMaskEdit *CutBeginEdit = nullptr;
    TMaskEdit *CutEndEdit = nullptr;
    TsBitBtn *ButtonCutBeginDown = nullptr;
    TsBitBtn *ButtonCutBeginUp = nullptr;
    TsBitBtn *ButtonCutEndDown = nullptr;
    TsBitBtn *ButtonCutEndUp = nullptr;
    TsPanel *PanelPageCreate = nullptr;
    TsBitBtn *ButtonAddToProject = nullptr;
    TsBitBtn *ButtonOtherFormats = nullptr;
    TPopupMenu *PopupMenuVideo = nullptr;
    TMenuItem *MenuItemDAR = nullptr;

    // TPauseIntervalList: the ruler's interval array, main thread only.
    TPauseIntervals PauseIntervals() const override;
    void StorePauseInterval(int32_t Index, const TPauseInterval &Interval) override;
    // The search's progress, 0..100, as it reaches the window.
    virtual void SearchProgress(int32_t Percent);

private:
    void BuildLayout();
    void ReadPlace();
    void WritePlace();
    void LayoutBottomButtons();
    void ClearFragments();
    void RefreshList();
    void RefreshRuler();
    void PausePlayback();
    // Plays on from the playhead, past the pause it lies in.
    void ResumeAtPlayhead();
    // The position beside the duration, to the nearest frame; answers the time shown.
    int64_t ShowCurrentTime(int64_t PositionUs);
    // The selection's markers on the ruler and in the edits, limited to the gap between its neighbours.
    void ShowSelectedFragment();
    void ApplyMarkers();
    void ShowEdits();
    void StoreMarkersToFragment(bool BeginChanged);
    void ApplyFocusedEdit();
    void SeekTo(int64_t Us);
    void CloseProgress();
    // Ends the running search, whatever it is doing, and keeps nothing of it.
    void StopSearch();
    void ReadSearchSettings(double &Threshold, int32_t &MinPauseMs, int32_t &BufferMs);
    void ClampSearchEdit(TsEdit *Edit);
    void DrawFragment(int32_t Index, const TRect &Rect, bool Selected);
    // The thumbnail of pause Index: its first frame; kept as it was when that cannot be decoded.
    void InitFragmentBitmap(int32_t Index);
    void UpdateFragmentButtons();
    std::vector<TIntervalData> &IntervalsRef() const;
    // Shows the video at a fixed display ratio.
    void SetUserAspect(int32_t X, int32_t Y);
    void ShowStill(const QImage &Frame);
    void PanelPageSelectVideoResize();

    TRemovePausesHost &FHost;
    std::unique_ptr<TVideoItemFile> FVideoMain;
    // The still at its aspect and turn, before it is fitted to the page.
    std::unique_ptr<TBitmap32> VideoBitMap;
    QString FStillCaption;
    QString FOpenFolder;
    std::unique_ptr<TFFPlayer> FPlayer;
    std::unique_ptr<TThreadSearchPauses> FThreadSearchPauses;
    class TProgressForm *FProgress = nullptr;
    QString FSearchError;
    int32_t FActivePage = 0;
    int64_t FDuration = 0;      // microseconds
    int64_t FFrameDuration = 0; // microseconds
    // The source's rate when FFrameDuration is its frame: frame times from it are exact.
    TCutRate FRate;
    int32_t FNextPauseIndex = -1;
    TCutMarkers FMarkers;
    bool FShowingEdits = false;
    bool FBeginTyped = false;
    bool FEndTyped = false;
    bool FPlayerMute = false;
    int32_t FPlayerAudioVolume = 128;
    int32_t FListIndexMouse = -1;
    bool FOverDeleteIcon = false;
    bool IsDragOnlyVideos = false;
    bool FCallingFromTimeline = false;
    bool FPlayerOpen = false;
    bool FHourOut = false;
    bool FClosedByButton = false;
    // The playhead drag began while the video played: its end resumes playback.
    bool FDragWhilePlaying = false;
    bool FSearchEnded = false;
    // Cleared by the destructor: player events queued earlier do nothing afterwards.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};
