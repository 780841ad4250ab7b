#pragma once
// The project media bin: every file of the project's list as a thumbnail in a sortable grid, from
// which the user previews files, puts them on the storyboard, deletes them from the list or asks
// about them. The items live in a TBinList; the view mirrors it and the thumbnail thread fills in
// pictures and durations.
#include "platform/ffmedia/FFTypes.h"
#include "platform/vcl/Forms.h"
#include "src/mediapanels/BinPreviewThreads.h"
#include "src/mediapanels/MediaPanelHost.h"
#include "src/mediapanels/ProjectFilesDrag.h"
#include "src/mediapanels/ProjectFilesList.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class TImageButton;
class TImageEnMView;
class TLabel;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TProjectFilesHost;
class TShape;
class TTimer;
class TCanvas;
class TFormDrag;
class TBinVideoPlayer;
class TBinVideoTransport;

class TFrameProjectFiles : public vcl::TFrame,
                           private mediabin::TBinThumbHost,
                           private mediabin::TBinStillHost
{
public:
    static constexpr int32_t kThumbWidth = 140;
    static constexpr int32_t kThumbHeight = 104;
    // The name band under a thumbnail.
    static constexpr int32_t kTextBand = 25;
    // Opening a video for the inline player: tries before the still stays and play is off.
    static constexpr int32_t kVideoOpenAttempts = 3;

    TFrameProjectFiles(TComponent *AOwner, TProjectFilesHost &Host);
    ~TFrameProjectFiles() override;

    // Adds the project's new files and sorts.
    void InitImageEnFiles();
    void ClearImageEnFiles();
    int32_t ImageEnFilesFileExists(const QString &FileName) const { return FList.IndexOf(FileName); }
    bool TestAddFile(const QString &FileName) const;
    void ButtonDeleteUpdate();
    void InitLangResource();
    void FillFrame();

    // Silences the inline video before any other use of the preview area; safe at any time.
    void StopVideo();
    // The film's player has the preview area back: a still or clip the bin is still preparing for
    // its last pick is not shown.
    void PreviewHandedBack();
    // The selected video from its start (the play button over the still).
    void PlayVideo();
    // Safe from a worker: a missing file stops the video in the main thread.
    void StartPlayVideoFile(const QString &Path);
    void ButtonVideoPlayClick(TObject *Sender);
    void PauseVideo();
    void HideFilePreview();
    void TimerPlayVideoTimer(TObject *Sender);
    void TimerLoadPreviewTimer(TObject *Sender);
    // The still of the photo at Index, at the preview's size; an error card when it cannot load.
    void ShowPhotoPreview(int32_t Index);
    void TimerVideoProgressTimer(TObject *Sender);
    void PlayerPositionEvent(int64_t PTS);
    void PlayerStateEvent(TPlayState State);
    void ProgressBarVideoChangePosBegin(int64_t PositionMs);
    void ProgressBarVideoChangePosMoving(int64_t PositionMs);
    void ProgressBarVideoChangePosEnd(int64_t PositionMs);
    void SeekTimerTimer(TObject *Sender);
    void ButtonBackVideoStepClick(TObject *Sender);
    void ButtonNextVideoStepClick(TObject *Sender);
    void ButtonMuteTitleClick(TObject *Sender);
    void ButtonTitleFrameSaveClick(TObject *Sender);
    void ButtonPlayFullScreenTitleClick(TObject *Sender);
    void SetPreviewFullScreen(bool On);
    // The video controls as the bin last set them.
    const TBinVideoControls &VideoControls() const { return FVideo; }
    int64_t SeekTime() const;
    bool ButtonPlayFullScreenTitleEnabled = true;

    // The sound preview of a selected audio item over the main window's shared player.
    void StartPlayAudioFile(const QString &Path);
    void ButtonSoundPlayClick(TObject *Sender);
    void ButtonBackSoundStepClick(TObject *Sender);
    void ButtonNextSoundStepClick(TObject *Sender);
    void ProgressBarSoundChangePosBegin(int64_t PositionMs);
    void ProgressBarSoundChangePosMoving(int64_t PositionMs);
    void ProgressBarSoundChangePosEnd(int64_t PositionMs);
    void TimerSoundProgressTimer(TObject *Sender);
    const TBinSoundControls &SoundControls() const { return FSound; }
    // Deletes the selected items from the view and the project list.
    void DeleteSelected();
    // Queues the selected files (or the current one) for the storyboard at InsertIndex.
    void AddSelectedToProject(int32_t InsertIndex);
    // The add dialog; the chosen files join the project and are selected.
    void SpeedButtonAddFileClick(TObject *Sender);
    // The double click: the item at the last press goes to the end of the storyboard; on empty
    // space the add dialog opens.
    void ImageEnFilesDblClick(TObject *Sender);
    void ImageEnFilesImageSelect(TObject *Sender, int32_t Idx);
    // The sort chosen from the menu or read at start; the selection follows the names.
    void SortFiles(TTypeSortFiles Order, TSortingDirection Direction, bool Store);
    void PopupMenuActionFilesPopup(TObject *Sender);
    void PopupMenuSortFilesPopup(TObject *Sender);
    void MI_SortNameClick(TObject *Sender);
    void TimerFilesNotExistsTimer(TObject *Sender);
    void TimerLoadVideoTimer(TObject *Sender);

    const mediabin::TBinList &List() const { return FList; }
    TTypeSortFiles SortOrder() const { return fTypeSortFiles; }
    TSortingDirection SortDirection() const { return fSortingDirection; }
    // The indexes of the items taken by a command: the selection, else the current item.
    std::vector<int32_t> TakenItems() const;
    // Opens of the current video tried so far (the inline player's loader).
    int32_t VideoOpenTries() const { return FVideoOpenTries; }
    // A drag of the pressed item (and the selection) begins: the timeline follows it.
    void BeginDrag();
    // The release of a drag with the pointer at the timeline client point Point.
    void DropAt(const TPoint &Point);
    // The row a drop at P (as DropAt takes it, less the press offset) would add to.
    mediabin::TBinDropTarget LitTarget(const TPoint &P) const;
    bool Dragging() const { return FDragging; }
    const mediabin::TBinDragKinds &DragKinds() const { return FDragKinds; }
    // Draws one cell as the view shows it.
    void ImageEnFilesImageDraw2(TObject *Sender, int32_t Idx, int32_t Left, int32_t Top, TCanvas *Canvas);

    TPanel *PanelProjectFiles = nullptr;
    TPanel *PanelHintFiles = nullptr;
    TLabel *LabelHintFiles = nullptr;
    TImageButton *ButtonAddFiles = nullptr;
    TImageButton *ButtonDelete = nullptr;
    TImageButton *ButtonInfo = nullptr;
    TImageButton *SpeedButtonSort = nullptr;
    TPanel *PanelBrowserFiles = nullptr;
    TShape *ShapeFiles = nullptr;
    TImageEnMView *ImageEnFiles = nullptr;
    TPopupMenu *PopupMenuSortFiles = nullptr;
    TMenuItem *MI_SortAddTime = nullptr;
    TMenuItem *MI_SortName = nullptr;
    TMenuItem *MI_SortType = nullptr;
    TMenuItem *MI_SortTime = nullptr;
    TMenuItem *MI_SortAsc = nullptr;
    TMenuItem *MI_SortDesc = nullptr;
    TPopupMenu *PopupMenuActionFiles = nullptr;
    TMenuItem *MI_AddBgn = nullptr;
    TMenuItem *MI_AddEnd = nullptr;
    TMenuItem *MI_AddPrj = nullptr;
    TMenuItem *MI_Insert = nullptr;
    TMenuItem *MI_ShowDirectory = nullptr;
    TMenuItem *MI_OpenPlayer = nullptr;
    TMenuItem *MI_FileInfo = nullptr;
    TMenuItem *MI_Delete = nullptr;
    TTimer *TimerFilesNotExists = nullptr;
    TTimer *TimerLoadVideo = nullptr;
    TTimer *TimerLoadPreview = nullptr;
    TTimer *TimerVideoProgress = nullptr;
    TTimer *TimerPlayVideo = nullptr;
    TTimer *TimerSoundProgress = nullptr;

    QImage NoLoadImgPhoto;
    QImage NoLoadImgVideo;

private:
    // TBinThumbHost
    mediabin::TBinList &ThumbList() override { return FList; }
    int32_t FirstVisibleItem() const override;
    QSize ThumbSize() const override { return {kThumbWidth, kThumbHeight}; }
    QImage PhotoPlaceholder() const override { return NoLoadImgPhoto; }
    void ThumbnailChanged(int32_t Index) override;
    // TBinStillHost
    bool StillSelection(mediabin::TBinJob &Item, int32_t &Tag) override;
    void StillPhotoStarting() override;
    int32_t StillHeight() override;
    void ApplyFilePreview(int32_t Tag, const QImage &Picture) override;
    void DisablePlayFootage() override;
    void PreviewTitleSlideShow() override {}
    void ShowFootagePlayControls() override;

    void BuildControls();
    void BuildMenus();
    void MakePlaceholders();
    // The view shows the list's items in the list's order.
    void SyncView();
    void SelectPaths(const QStringList &Paths);
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y);
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    QImage StubFor(int32_t Kind) const;
    void EndDrag();
    QStringList ExistingTakenFiles(int32_t &Missing) const;
    // The selected item's index, -1 for none.
    int32_t SelectedItem() const;
    // The inline player, made on first need; its transport follows it.
    TBinVideoPlayer *VideoPlayer(bool Create);
    void PublishVideo();
    void UpdateVideoTime();
    void PausePlayingVideo();
    void VideoItemSelected(const QString &Path);
    TBassPlayer *SoundPlayer() { return FHost.SoundPlayer(); }
    void SoundItemSelected(const mediabin::TBinItem &Item);
    void StopSound();
    bool OpenSelectedSound();
    bool OpenSoundFile(const QString &Path, const QString &Name);
    void PublishSound();
    void SoundOpenFailed();

    TProjectFilesHost &FHost;
    mediabin::TBinList FList;
    std::unique_ptr<mediabin::TThreadPreview> ThreadPreview;
    std::unique_ptr<mediabin::TThreadFilePreview> ThreadFilePreview;
    TTypeSortFiles fTypeSortFiles = tsfName;
    TSortingDirection fSortingDirection = sdAsc;
    QImage FStubs[3];
    QString FLastFileName;
    int32_t FVideoOpenTries = 0;
    TPoint FDownMousePos;
    TPoint OldPosition;
    // Where the press was inside the pressed thumbnail.
    TPoint FPosition;
    int32_t MouseDx = 0;
    int32_t MouseDy = 0;
    bool FNewPos = false;
    bool FDragging = false;
    mediabin::TBinDragKinds FDragKinds;
    std::unique_ptr<TFormDrag> FormDrag;
    int32_t FDragFileIndex = -1;
    int32_t ImageEnFilesStartIndex = -1;
    int32_t FImageEnFilesMouseIndex = -1;
    TBinVideoPlayer *FPlayer = nullptr;
    std::unique_ptr<TBinVideoTransport> FTransport;
    TBinVideoControls FVideo;
    // ProgressBarTitle's tag: the user drags it.
    bool FBarDragging = false;
    // FFPlayer's tag: playback ran when the bar was grabbed (the frame's own stop sets it too).
    bool FPlayerTag = false;
    // The bin's pick holds the preview area: from a selection until the area is handed back.
    bool FHoldsPreview = false;
    // A step button's click: the follow-up reads the player's time although it is paused.
    bool FStepping = false;
    TBinSoundControls FSound;
    bool FSoundBarDragging = false;
    // The player's events hold this weakly: a late one after the bin is gone does nothing.
    std::shared_ptr<int> FAlive = std::make_shared<int>(0);
};
