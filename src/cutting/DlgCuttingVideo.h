#pragma once
// The video cutting tool's window: the user picks one video, marks fragments of it between the two
// markers of a time ruler while a player shows the picture, and goes on to the save page. Three pages
// (choose, cut, save) share one window; the fragments and the marker rules live in CutFragments.
#include "platform/vcl/DragDrop.h"
#include "platform/vcl/Forms.h"
#include "src/cutting/CutFragments.h"
#include "src/cutting/CuttingSave.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class TBitmap32;
class TClipVideoSurface;
class TClipWindowsHost;
class TFFDecoder;
class TFFPlayer;
class TImage32;
class TImageButton;
class TListBox;
class TMaskEdit;
class TMenuItem;
class TPopupMenu;
class TPosbar;
class TsBitBtn;
class TsLabel;
class TsPanel;
class TTimePosbar;
class TTimePosbarSkin;
class TTimer;
class TVideoItemFile;

class TFormCuttingVideo : public TForm, public IDropTarget
{
public:
    // Throws when a part of the window cannot be made; Create turns that into a refusal.
    TFormCuttingVideo(TComponent *AOwner, TClipWindowsHost *Host);
    ~TFormCuttingVideo() override;
    // The whole window or none: a failure is logged, shown to the user and gives null.
    static std::unique_ptr<TFormCuttingVideo> Create(TComponent *AOwner, TClipWindowsHost *Host);

    // The first page's button: the open dialog, then the chosen file.
    void sBitBtnAddVideoClick();
    // A single video dragged onto the first page is taken as the source.
    HRESULT DragEnter(IDataObject *DataObj, uint32_t KeyState, TPoint Pt, uint32_t &Effect) override;
    HRESULT DragOver(uint32_t KeyState, TPoint Pt, uint32_t &Effect) override;
    HRESULT DragLeave() override;
    HRESULT Drop(IDataObject *DataObj, uint32_t KeyState, TPoint Pt, uint32_t &Effect) override;
    bool IsDragOnlyVideos = false;

    // Loads a source and moves to the cutting page; an empty name does nothing. False when refused.
    bool OpenSourceVideo(const QString &FileName);
    // The frame at Position (microseconds) of the source, decoded by the window's own grabber.
    bool GetVideoBitmap(int64_t Position, TBitmap32 &Bitmap);
    // The display aspect chosen for the source (0:0 the file's own): the item's size and the size
    // re-encoding produces follow it.
    void SetDisplayAspect(TPoint DAR);
    // The menu's choice: the preview, the player and the page follow it.
    void DisplayAspectClick(TPoint DAR);

    void SetActivePage(int32_t Index);
    // Gives the focus to the page shown.
    void FocusActivePage();
    int32_t ActivePage() const { return FActivePage; }
    void ButtonNextClick();
    void ButtonBackClick();

    // Fragment operations.
    void AddFragment();
    void DeleteSelectedFragment();
    void SelectFragment();
    void StoreMarkersInFragment(bool UpdateThumbnail);
    void CutBeginButtonClick();
    void CutEndButtonClick();
    // The user changes a typed time: playback pauses.
    void CutEditTyped(bool Begin);
    // Applies a typed time; Forced acts as after a button moved the markers.
    void CutBeginEditExit(bool Forced = false);
    void CutEndEditExit(bool Forced = false);
    // One frame: Begin (else End), Later (else earlier).
    void NudgeMarker(bool Begin, bool Later);

    // Saving: every fragment's streams copied into a file of its own, or the fragments re-encoded
    // through the export dialogs. The window hides while the dialog runs and closes after a save.
    void ButtonSourceFormatClick();
    void ButtonOtherFormatsClick();
    // An export of the fragments ended well since the window opened.
    // The main window's conversion flag, or without a host the tool's own.
    bool Converted() const;
    // The source-format route's name dialog; tests answer it in place of the file dialog.
    std::function<bool(QString &FileName)> AskSaveName;
    // An export of the fragments ended with Result: OK closes the window and keeps the fragments for
    // the next opening of the source, anything else comes back to the save page.
    void SavingEnded(int32_t Result);
    // Marked fragments are lost only after the user agreed: closing without a save, and deleting a row.
    bool CloseQuery() override;
    // More than the one fragment over the whole file that a source starts with.
    bool FragmentsMarked() const;

    // Player.
    void ButtonPlayClick();
    void ButtonBackStepClick();
    void ButtonNextStepClick();
    void PlayerPosition(int64_t APTS);
    // The sound popup over the mute button, and the player's sound as the popup sets it.
    void ButtonMuteClick();
    void VolumeChanged(bool NewMute, int32_t NewVolume);

    TCutFragmentList &Fragments() { return FFragments; }
    // The fragments as a save takes them, each with its pictures' stretch.
    std::vector<TCutRec> CutsToSave() const;
    const TCutMarkers &Markers() const { return FMarkers; }
    int64_t FrameDuration() const { return FFrameDuration; }
    TCutRate FrameRate() const { return FRate; }
    TFFPlayer *Player() const { return FPlayer.get(); }
    TVideoItemFile &Video() { return *FVideo; }
    TPoint OutputSize() const { return {VideoWidth, VideoHeigth}; }
    const QImage &SourcePreview() const { return FSourcePreview; }
    bool HasSource() const;

    TsPanel *PanelTop = nullptr;
    TsLabel *LabelPage = nullptr;
    TsPanel *PanelBottom = nullptr;
    TsBitBtn *ButtonClose = nullptr;
    TsBitBtn *ButtonNext = nullptr;
    TsBitBtn *ButtonBack = nullptr;
    TsBitBtn *ButtonSave = nullptr;
    TsPanel *PanelPageSelectVideo = nullptr;
    TsPanel *sPanelVideo = nullptr;
    TImage32 *Image2 = nullptr;
    TsBitBtn *sBitBtnAddVideo = nullptr;
    TsPanel *PanelPageCutting = nullptr;
    TListBox *ListBoxCutting = nullptr;
    TsBitBtn *ButtonAddCutting = nullptr;
    TClipVideoSurface *Panel1 = nullptr;
    TsPanel *PanelHint = nullptr;
    TsLabel *LabelHint = nullptr;
    TImageButton *ButtonCloseHint = nullptr;
    TsLabel *LabelCurTime = nullptr;
    TsLabel *LabelDuration = nullptr;
    TTimePosbar *TimePosbar = nullptr;
    TsPanel *sPaneCutBgnEnd = nullptr;
    TsBitBtn *CutBeginButton = nullptr;
    TsBitBtn *CutEndButton = nullptr;
    TMaskEdit *CutBeginEdit = nullptr;
    TMaskEdit *CutEndEdit = nullptr;
    TsBitBtn *ButtonCutBeginDown = nullptr;
    TsBitBtn *ButtonCutBeginUp = nullptr;
    TsBitBtn *ButtonCutEndDown = nullptr;
    TsBitBtn *ButtonCutEndUp = nullptr;
    TImageButton *ButtonBackStep = nullptr;
    TImageButton *ButtonPlay = nullptr;
    TImageButton *ButtonNextStep = nullptr;
    TImageButton *ButtonMute = nullptr;
    TsPanel *PanelPageCreate = nullptr;
    TsBitBtn *ButtonSourceFormat = nullptr;
    TsBitBtn *ButtonOtherFormats = nullptr;
    // Under the source-format button where copied ends may run over the mark.
    TsLabel *LabelCopyEnds = nullptr;
    TTimer *SeekTimer = nullptr;
    TTimer *TimerSeekPosition = nullptr;
    TTimer *TimerPosition = nullptr;
    // The display aspect on the preview and the player: automatic, 4:3, 5:4, 16:9.
    TPopupMenu *PopupMenuVideo = nullptr;
    TMenuItem *MenuItemDAR = nullptr;

private:
    void BuildLayout();
    void ApplyMarkers();
    void ShowEdits();
    bool BuildSourcePreview();
    void UpdateFragmentThumbnail(int32_t Index);
    bool OpenPlayer();
    void PausePlayback();
    void RequestSeek(int64_t Us);
    // The time of the picture on show (the seek's target without a player).
    int64_t ShownPictureUs() const;
    void SeekTimerTimer();
    void TimerSeekPositionTimer();
    void TimerPositionTimer();
    void SetConverted();
    void DrawFragment(int32_t Index, const TRect &Rect, bool Selected);
    void ListClick();
    void ReadPlace();
    void WritePlace();
    void LayoutBottomButtons();
    // Runs the older create-video dialog for the fragments: in the source format straight to its
    // progress page writing Name, else from its preset page. Answers its modal result; CopyFailed
    // tells whether the streams could not be copied.
    int32_t RunCreateVideoDialog(bool SourceFormat, const QString &Name, bool &CopyFailed);
    int32_t RunSaveVideoWizard();

    TClipWindowsHost *FHost = nullptr;
    std::unique_ptr<TVideoItemFile> FVideo;
    std::unique_ptr<TFFDecoder> FDecoder;
    std::unique_ptr<TFFPlayer> FPlayer;
    TCutFragmentList FFragments;
    TCutMarkers FMarkers;
    QImage FSourcePreview;
    int32_t FActivePage = 0;
    int32_t OldItemIndex = -2;
    int32_t FListIndexMouse = -1;
    bool FOverDeleteIcon = false;
    // The user changed an edit's text since the window last wrote it.
    bool FBeginTyped = false, FEndTyped = false;
    bool FShowingEdits = false;
    int64_t FFrameDuration = 0;
    // The source's rate when FFrameDuration is its frame: frame times from it are exact.
    TCutRate FRate;
    int64_t FDuration = 0;
    int64_t FSeekPosition = 0;
    int64_t FPlayerStopTime = -1;
    int32_t FAngleRotate = 0;
    bool FHourOut = false;
    // The ruler's pictures; the ruler keeps pointers into them.
    std::unique_ptr<TTimePosbarSkin> FRulerSkin;
    bool FPlayerOpen = false;
    TCuttingSaving FSaving;
    bool FPlayerMute = false;
    int32_t FPlayerAudioVolume = 128;
    bool FConverted = false;
    // Where the open dialog starts.
    QString FOpenFolder;
    int32_t VideoWidth = 0;
    int32_t VideoHeigth = 0;
    // Cleared by the destructor: positions the player queued do nothing afterwards.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};
