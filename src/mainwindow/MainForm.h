#pragma once
// TMainForm: the editor's one main window. It owns the project document, the timeline control, the
// preview engines and the audio player for the whole run. Its members are grouped by subject; each
// group's code lives in its own file under shell/, media/ or editing/.
#include "platform/vcl/Forms.h"
#include "src/foundation/ProgramConsts.h"
#include "src/mainwindow/WindowMessages.h"
#include "src/mainwindow/shell/Settings.h"
#include "src/project/ProjectHost.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TActionsMusic;
class TMemoryStream;
class TLayersTemplateStore;
struct TVolumePointTarget;
class TFormAudioOptions;
class TBevel;
class TApplicationEvents;
class Exception;
struct TMsg;
class TPopupMenu;
class TsLabel;
class QObject;
class TBassPlayer;
class TBitmap;
class TBitmap32;
class TEventWaitThread;
class TExceptionLog;
class TInstanceMailslot;
class TItemPreviewRefresher;
class TLabel;
class TListBox;
class TLayerCensorsIO;
class TItemRefreshHandler;
class TMenuBarPart;
class TMenuItem;
class TOpenDialog;
class TPageControl;
class TPanel;
class TProgressBar;
class TProjectVideoEditor;
class TRecentMenu;
class TSaveDialog;
class TSpeedButton;
class TSplitter;
class TTabSheet;
class TTimeLineEx;
class TTimeLineModel;
class TlayersList;
class TTrackList;
class TMusicTrack;
class TTimer;
class TTrackBar;
class TVyqProjectView;
class TVyqLayer;
class TVyqLayerText;
class TLayerAnimation;
class TLayerTrack;
class TImageEnMView;
class TsWzDecimalSpinEdit;
class TsComboBox;
class TImageButton;
class TImageView;
class TImageList;
class TsPanel;
class TScrollBox;
class TMemo;
class TEdit;
class TShape;
class TPosbar;
class TsTrackBar;
class TsRadioButton;
class TsCheckBox;
class TsListBox;

class TMainFormHosts;
class TClipOptions;
class TPreviewPart;
class TAddFilesQueue;
class TMainFormAddMediaHost;
class TMainFormImportHost;
class TMainFormDropHost;
class TMainDropTarget;
class TLayerPreviews;
class TVyqLayerPicture;
class TProjectRatio;
class TMainFormRatioHost;
class TMainFormEditingHost;
class TVideoItem;
class THistoryVEManager;
class TUndoCommands;
class TEditTransaction;
class TFormUpdateFree;
class TMainFormRenderHost;
class TSaveVideoDriver;
class TTimeLineSkinPreset;
class TActionsNewTextStyles;
class TFormDrag;
class TFormAfterAddTextLayer;
class TLayerOptionsPanel;
class TTransitionsPage;
class TEffectsPage;
class TToolsPage;
class TMemo;
struct TFloatPoint;
class TVideoEffectsManager;
class TProjectStream;
class TTimelineBrackets;
class TSlideReorder;
struct TLayerSpeedPage;
struct TPreviewCurFrameRec;
struct TToolButtonsState;
namespace Qorv
{
class TPreset;
} // namespace Qorv
class TFormCutMusic;

// Set true by the construction at its completion point; read once by the start-up.
extern bool MainFormCreated;
// The one main window, from the moment its object exists.
extern class TMainForm *MainForm;

class TMainForm : public TForm, public TProjectHost
{
public:
    // Builds the components and runs the construction; Params are the program's command-line
    // arguments (without the program itself).
    TMainForm(TComponent *AOwner, const QStringList &Params);
    ~TMainForm() override;
    TMainForm(const TMainForm &) = delete;
    TMainForm &operator=(const TMainForm &) = delete;

    // ---- Construction (shell/MainFormCreate.cpp) ----
    void FormCreate(TObject *Sender);
    void FormDestroy(TObject *Sender);
    bool Created() const { return FCreated; }

    // ---- Form resource (shell/MainFormComponents.cpp) ----

    // Timers of the window.
    TTimeLineModel *TimeLineModel() const;
    // The window's model, engines and main controls, for its hosts and parts (null before the
    // construction made them and after the teardown).
    TProjectVideoEditor *ProjectEditor() const { return Editor.get(); }
    THistoryVEManager *History() const { return HistoryManager.get(); }
    // What the editing commands ask of the window.
    TMainFormEditingHost &EditingHost() { return *FEditingHost; }
    TTimeLineEx *TimeLineControl() const { return TimeLine; }
    TVyqProjectView *LayerView() const { return VyqProjectView; }
    TProjectRatio *Ratio() const { return ProjectRatio.get(); }
    TAddFilesQueue *AddFilesQueue() const { return AddQueue.get(); }
    // The wizards' music trim popup: made hidden at start and kept for the whole run.
    TFormCutMusic *FormCutMusic() const { return FFormCutMusic; }
    TActionsMusic *ActionsMusic() const { return FActionsMusic.get(); }
    TExceptionLog *ExceptionLog() const { return Logger.get(); }
    // Held while the layer view's document is read into or written from the project.
    std::recursive_mutex &TemplateLock() { return LockTemplate; }
    const QString &ProgramTempFolder() const { return ProgramTemp; }
    TItemPreviewRefresher *Refresher() const { return PreviewRefresher.get(); }
    // The project's after-update handler of storyboard items; null before the window is made.
    TItemRefreshHandler *ItemRefresh() const { return FItemRefresh.get(); }
    // The add queue's timer: disabled once the queue has no entry left.
    TTimer *AddFilesTimer() const { return TimerAddNewFiles; }
    TPanel *StartPanel() const { return sPanelStart; }
    // The panel of the side pages and the layer options.
    TPanel *WorkPanel() const { return PanelWork; }
    // The panel the layer view sits in.
    TPanel *LayerViewPanel() const { return PanelVYQ; }
    // The preview's panel, the splitter between it and the work panel, and the panel holding both.
    TPanel *PlayerPanel() const { return PanelPlayer; }
    TSplitter *PlayerSplitter() const { return SplitterPlayer; }
    TPanel *MainPanel() const { return PanelMain; }
    // The layout's resize timer; held off while the layer view's document is rebuilt.
    bool ResizeTimerEnabled() const;
    void SetResizeTimerEnabled(bool Value);
    // The layer rows' switches alone: the visible-layer pass reads them on its worker too, where the
    // music players' mutes must not be touched.
    bool LayersRowOn() const { return FRowsOn.Layers; }
    bool VideoLayersRowOn() const { return FRowsOn.VideoLayers; }
    // The pages beside the preview (files, titles, the layer options).
    TPageControl *SidePages() const { return PageControl; }
    TSpeedButton *RatioButton() const { return ButtonPrjRatio; }
    // The hand-over from other copies; a test may set it before the first show.
    TInstanceMailslot *InstanceMailslot() const { return Mailslot.get(); }
    void SetMailslot(std::unique_ptr<TInstanceMailslot> Value);

    // ---- First show (shell/FirstShow.cpp) ----
    void FormShow(TObject *Sender);
    void FormActivate(TObject *Sender);
    void TimerStartTimer(TObject *Sender);
    void TimerLoadBkpTimer(TObject *Sender);
    // The timeline's height follows the window only once the first show has run.
    void SetLockResizeTimeLine(bool Value) { FLockResizeTimeLine = Value; }

    // ---- Project lifecycle (shell/ProjectNew.cpp, ProjectOpen.cpp, ProjectSave.cpp) ----
    void MI_NewProjectClick(TObject *Sender);
    void MenuItemFileOpenProjectClick(TObject *Sender);
    void MenuItemFileOpenRecentFilesLoadClick(TObject *Sender);
    // Opens FileName after offering to save a changed project; false when nothing was opened (the
    // user cancelled, or the file is no project: then it says so and the project stays).
    bool OpenProjectWithSavePrompt(const QString &FileName);
    void ProjectOpen(const QString &FileName);
    // Opens a project saved into Stream (the postcard wizard's film) as ProjectOpen opens a file: the
    // same finish, a new project after a failed load, no file name, no recent entry.
    void ProjectOpenFromStream(TMemoryStream &Stream);
    // The postcard wizard (shell/PostcardWizard.cpp): the save prompt, the wizard; its postcard opens
    // in a new project in the editor, and until then the open project stays. Sender tells where it was
    // started from: the start screen's or the files panel's button, the File or the Tools menu.
    void ItemNewWizardPostcardClick(TObject *Sender);
    void MenuItemFileSaveProjectClick(TObject *Sender);
    void MenuItemFileSaveProjectAsClick(TObject *Sender);
    // A project has content: a slide, layer, video layer, music or voice track, or a file it was
    // saved to (emptied, it still differs from that file).
    bool ProjectHasContent() const;
    // Saves under the project's own name (".zuvor" becomes ".zerazo"); false with the error shown.
    bool SaveProjectUnderItsName();
    // Writes the project to FileName; false with the error shown (the backup timer runs on).
    bool WriteProjectFile(const QString &FileName);
    // Stores the layer view's document into the project under the template lock; empty, or the
    // message key when the writing failed.
    QString SaveTemplate() override;
    // The same without the lock, for commands that already run in the main thread.
    void SaveTemplateToString();
    // The layer view's layer parameters as the project and its undo snapshots keep them.
    QString GetVYQParamsLayers() override;
    // While it is set, the stores rewrite only Layer's part of the stored texts: see TTemplateChangeOf.
    void SetTemplateChangeLayer(TVyqLayer *Layer) { FTemplateChangeLayer = Layer; }
    void LoadEmptyTemplate();
    // VideoWidth and VideoHeigth from the first slide and the project's ratio.
    void TakeFrameSizeFromFirstSlide();

    // ---- Closing (shell/MainFormClose.cpp) ----
    void FormCloseQuery(TObject *Sender, bool &CanClose);
    void FormClose(TObject *Sender, TCloseAction &Action);
    // The process is asked to end or the session ends: the window closes as Exit closes it, asking
    // nothing; a changed project stays in its backup, which the next start offers.
    void EndSession();
    void UndoRedoTestEnable();
    // Stops and joins the window's worker threads (closing).
    void StopWorkerThreads();

    // ---- Settings (shell/Settings.cpp) ----
    void LoadSettings();
    void SaveSettings();
    void MenuItemDeinterlacingClick(TObject *Sender);

    // ---- Messages and status bar (shell/MainFormMessages.cpp) ----
    void WndProc(TMessage &Message) override;
    void UpdateStatusBar();
    void UpdateProgressBar();
    void UpdateRatioMenus();
    // Opens each project path handed over by another copy of the program.
    void InstanceParams();

    // ---- Preview playback: the preview part (media/PreviewPart.h) does the work ----
    TPreviewPart &Preview() { return *FPreview; }
    const TPreviewPart &Preview() const { return *FPreview; }
    void ButtonPlayClick(TObject *Sender);
    void PlaybackStart();
    void PlaybackStop();
    void EnablePlayerConrtols(bool Value);
    void UpdatePlayerControls();
    void OutVideoPosition(int64_t Position);
    // The project just loaded: first slide selected, the preview at its start.
    void AfterProjectLoaded();
    // One frame forward or back in the paused preview (media/FrameStep.cpp).
    void ButtonNextStepClick(TObject *Sender);
    void ButtonBackStepClick(TObject *Sender);
    // Saves the frame on show as the user sees it (media/SaveFrame.h).
    void ButtonFrameSaveClick(TObject *Sender);

    // ---- Adding files (media/MainFormMedia.cpp) ----
    void CreateMedia();
    void DestroyMedia();
    // The add-video-and-photo command; Source is a TAddClipSource.
    void AddVideoAndPhotoClick(int32_t Source);
    // Project > add footage: the files tab on its footage page.
    void ProjectAddFootageClick();
    // Pictures, or videos, as layers from StartTime (ms), one undo step (media/LayersFromFiles.h).
    void AddFilesToLayers(const QStringList &FileNames, int64_t StartTime);
    void AddFilesToVideoLayers(const QStringList &FileNames, int64_t StartTime);
    void SpeedButtonAddVideoLayerClick(TObject *Sender);
    // A media file's first audio stream as a file of its own; empty when nothing was made
    // (editing/UnplugAudio.h).
    QString UnplugAudioToFile(const QString &FileName, const QString &Codec);
    // The layer pictures' filters and the layer tracks' thumbnails (layers/LayerPreviews.h).
    TLayerPreviews &LayerPreviews() { return *FLayerPreviews; }
    // Both layer rows' video layers take their tracks' video data and show their first frames.
    void UpdateVideoLayers() override;
    void UppadePreviewLayer(TVyqLayerPicture *VyqLayer, TLayerTrack *LayerTrack);
    void UppadePreviewVideoLayer(TVyqLayer *VyqLayer, TLayerTrack *LayerTrack);

    // ---- Effect stack, thumbnail queue and the current-frame picture (media/PreviewQueue.cpp) ----
    // The window's working effect stack: loaded, applied and cleared by each caller in turn.
    TVideoEffectsManager &ManagerEffects();
    // Queues the slide for a thumbnail refresh; Forced queues it again even when it is waiting.
    void AddPreviewQueueItem(int32_t Index, bool Forced);
    // The timeline's current slide, when there is one, through AddPreviewQueueItem.
    void AddCurSynchrToArray(bool Forced);
    // Main thread only: Rec takes the mini preview of slide Index at Position (µs), unless it
    // shows that slide at that time already.
    void UpdatePreviewCurFrame(TPreviewCurFrameRec &Rec, int32_t Index, int64_t Position);
    // ---- Titles from the title browsers (media/TitleClips.cpp) ----
    // Each title selected in Browser becomes a title clip from Index on, as one undo step.
    void AddNewFile(bool Drop, int32_t Index, TImageEnMView *Browser);

    // ---- Project ratio (shell/MainFormRatio.cpp) ----
    void CreateRatio();
    const TMainFormHosts &Hosts() const { return *FHosts; }
    TMainFormHosts &Hosts() { return *FHosts; }
    // The clip properties panel and its docking.
    TClipOptions &ClipOptions() { return *FClipOptions; }

    // ---- Undo history (editing/) ----
    void CreateHistory();
    void SpeedButtonUndoClick();
    void SpeedButtonRedoClick();
    void DeleteSelectedClips();
    void ClearHistory();
    bool CanUndo() const;
    bool CanRedo() const;

    // ---- Timers (shell/MainFormTimers.cpp) ----
    void TimerPrjBakupTimer(TObject *Sender);
    // After an edit: the backup follows it within a moment rather than at the next periodic tick,
    // so that a process ended without its window's help leaves no edit behind.
    void BackupAfterEdit();

    // ---- Project host ----
    void SetCaption(const QString &Value) override;
    void ShowMessage(const QString &Text, uint32_t Flags) override;
    int32_t FileNotFound(TMissingFileQuery &Query) override;
    // The rows' playback switches, saved with the project.
    TRowsOn RowsOn() const override;
    void SetRowsOn(const TRowsOn &Value) override;
    void FitScaleToDuration(int64_t Duration) override;
    void ResetTimeLineView() override;
    void WavesPauseExtract() override;
    void WavesResumeExtract() override;
    TSlidePictureThread *SlidePictureThread() override;

    // ---- Preview playback, compositor, position, clip loading, layers and fitting (the part) ----
    // Pauses the engine, the music and voice players and the video layers; the tick redraws once.
    void PlayersPause();
    void TimerStartPlayTimer(TObject *Sender);
    void TimerPlayTimer(TObject *Sender);
    void OnBeforePlay();
    void PlayerStateEvent(TObject *Sender, int32_t AState);
    void ButtonMuteClick(TObject *Sender);
    // The audio output was reset: the music and voice players are made again where the preview is.
    void TimerBassPlayerReinitTimer(TObject *Sender);
    void ButtonMuteRefresh();
    bool GetMuteCallback() const;
    bool GetPlayingCallback() const;
    // The engine is busy: seeking, its seek timer armed or carrying a seek, or opening a clip.
    bool PlayersBusy() const;
    // The compositor tick: the current frame, transitions blended, into the layer view's first page.
    void TimerViewTimer(TObject *Sender);
    void TimerViewEnabled();
    void PlayerFileOpenEvent(TObject *Sender);
    // Seeks to the timeline's time position.
    void SetVideoPosition(bool AWait, bool APrepareNextPlayer);
    void SetVideoPositionThread(bool AWait, bool APrepareNextPlayer);
    // Position in microseconds; nothing once the program closes.
    void FFPlayersSeek(int64_t Position, bool AWaitForSeekEnd, bool APrepareNextPlayer);
    void FFPlayersSeekThread(int64_t Position, bool AWaitForSeekEnd, bool APrepareNextPlayer);
    void TimerPositionTimer(TObject *Sender);
    void PlayerPositionEvent(TObject *Sender, int64_t APTS);
    void OnAfterSeek();
    void ProgressBarChangePosBegin();
    void ProgressBarChangePosMoving(int32_t NewPosition);
    void ProgressBarChangePosEnd();
    // Loads the timeline's current slide into the preview.
    void LoadVideo();
    void TimerLoadVideoTimer(TObject *Sender);
    void OnChangeFilePlayIndex(int32_t FilePlayIndex);
    void ReloadMainPlayer();
    // One pass of the visible layers for ACurrentTime (ms); the bounds come back as the quiet interval.
    void VyqUpdateVisibleLayer(int64_t ACurrentTime, int64_t &AVyqPrevTime, int64_t &AVyqNextTime,
                               bool AUpdateCurrentLevels);
    void TimerVyqUpdateVisibleLayerTimer(TObject *Sender);
    void PrepareVYQUpdate();
    void VYQUpdated();
    // Stops and joins the visible-layer thread (closing).
    void StopVisibleLayerThread();
    void VyqProjectViewRealign();
    void CalcVYQViewScale();
    void PanelVYQResize(TObject *Sender);
    void TimerVyqProjectViewRealignTimer(TObject *Sender);
    void PlayerShow();
    void ButtonPlayFullScreenClick(TObject *Sender);
    void SplitterPlayerCanResize(TObject *Sender, int32_t &NewSize, bool &Accept);
    // ---- Menu bar, title bar, window layout and shortcuts (shell/MenuBarPart.cpp, MenuCommands.cpp,
    //      MainFormLayout.cpp, Shortcuts.cpp) ----
    // The menu tree, the bar's labels and menus, the commands' states (shell/MenuBarPart.h).
    TMenuBarPart &MenuBar() const;
    // The title bar: the menu labels (Tag = 1 + the item whose menu opened last, 0 for none).
    TPanel *MenuBarPanel() const { return PanelMainMenu; }

    // Turns the menu tree into the labels of the bar, each with its own drop-down menu (once).
    void BuildMenuBar();
    // The desktop's menu font size in points, at the window's screen resolution.
    static int32_t GetSystemMenuFontSize();
    void MenuBarLabelMouseEnter(TObject *Sender);
    void MenuBarLabelMouseLeave(TObject *Sender);
    void MenuBarLabelMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    void MenuBarPopupMenuPopup(TObject *Sender);
    // Refresh of a bar menu's items for the project's state, run as the menu opens.
    void MainMenuFileDrawItem(TObject *Sender);
    void MainMenuEditDrawItem(TObject *Sender);
    void MainMenuProjectDrawItem(TObject *Sender);
    void MainMenuVideoDrawItem(TObject *Sender);
    void MI_SettingsDrawItem(TObject *Sender);
    // Navigation between the bar's menus while one is open: arrows, the pointer over another label, Alt.
    void InstallMenuHook();
    void ReleaseMenuHook();
    TsLabel *FindNeighbourMenuLabel(bool Forward) const;
    // A label of the bar asked (by the navigation) to open its menu.
    void MenuItemClickMessage(int32_t Index);
    void TimerReleaseMenuHooksTimer(TObject *Sender);
    // The paste command's state for the clipboard and the focus.
    void UpdatePasteCommand();
    // Gives a key with its shift state to the bar's menus, in the bar's order; Handled when an item ran.
    void FormShortCut(TWMKey &Msg, bool &Handled);

    void MenuItemFileExitClick(TObject *Sender);
    void ButtonCloseClick(TObject *Sender);
    void MenuItemHelpClick(TObject *Sender);
    void MenuItemHelpUpdateClick(TObject *Sender);
    void MenuItemEditMoveBeginClick(TObject *Sender);
    void MenuItemEditMoveEndClick(TObject *Sender);
    void MI_YouTubeClick(TObject *Sender);
    void TitleMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    void TitleMouseMove(TObject *Sender, TShiftState Shift, int32_t X, int32_t Y);
    void TitleMouseUp(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    // Ends a drag by the title bar; also when a popup, a dialog or a lost grab took the release.
    void EndTitleDrag();
    bool TitleMoving() const { return IsTitleMoving; }
    // The switch between the storyboard and the timeline view: two buttons in one place, the one
    // that leads to the other view in front; FTimeLineLastHeight keeps the timeline's height.
    void ButtonModeStoryboardClick(TObject *Sender);
    void ButtonsModeInvalidate();
    // The playback and link switches left of the timeline rows; each click is one undo step.
    void CreateRowButtons();
    void ButtonLayersOnClick(TObject *Sender);
    void ButtonLayersLinkClick(TObject *Sender);
    void ButtonVideoLayersOnClick(TObject *Sender);
    void ButtonVideoLayersLinkClick(TObject *Sender);
    void ButtonMusicOnClick(TObject *Sender);
    void ButtonMusicLinkClick(TObject *Sender);
    void ButtonsSoundInvalidate();
    void ButtonLayersInvalidate(bool Value);
    void ButtonVideoLayersInvalidate(bool Value);
    void ButtonsLinkInvalidate() override;
    // Whether the split tool applies at the time cursor.
    bool ButtonDivideTestEnable();
    void TimeLineVertScrollBarOnChange(TObject *Sender);
    void TimeLineAddLayerClick(TObject *Sender, TlayersList *Layers);
    void TimeLineAddVideoLayerClick(TObject *Sender, TlayersList *Layers);
    void TimeLineAddTrackClick(TObject *Sender, TTrackList *Tracks);
    // The tracks' menu adds to the row it was opened on.
    void AddTrackToMenuRow();
    // Resizing by the window's own edges.
    void FrameMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    void FrameMouseMove(TObject *Sender, TShiftState Shift, int32_t X, int32_t Y);
    void FrameMouseUp(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);

    void FormResize(TObject *Sender);
    void ButtonMaximizeClick(TObject *Sender);
    // A maximized window that does not cover its screen's work area (no window manager placed it)
    // is made to.
    void FillWorkAreaWhenMaximized();
    void ButtonMinimizeClick(TObject *Sender);
    void SetFullScreenPlayer(bool FullScreen);
    bool IsFullScreen() const { return FIsFullScreen; }
    // The window's size before it was maximized, restored with it.
    TPoint OldFormSize() const { return {FOldFormWidth, FOldFormHeight}; }
    void SetOldFormSize(int32_t Width, int32_t Height)
    {
        FOldFormWidth = Width;
        FOldFormHeight = Height;
    }

    // Input of every window before any control sees it, and the application's events
    // (shell/AppMessages.cpp, AppEvents.cpp).
    void ApplicationEventsMessage(TMsg &Msg, bool &Handled);
    void ApplicationEventsDeactivate(TObject *Sender);
    void ApplicationEventsRestore(TObject *Sender);
    void ApplicationEventsSettingChange(TObject *Sender, int32_t Flag, const QString &Section,
                                        int32_t &Result);
    void ApplicationEventsException(TObject *Sender, const Exception &E);
    // The timeline's counts and current items, as the crash report shows them.
    QString TimeLineReportLine() const;

    // Language (shell/Language.cpp): a switch stores the choice and refreshes every text of the window.
    void SwitchLanguage(int32_t Index);
    void InitLangResource();
    void ApplyLanguage();
    void RefreshMenuBarCaptions();

    // ---- Older projects and layer tracks (editing/OldProjectConversion.cpp, MainFormConversion.cpp) ----
    // An older project's clip layers become layer tracks over the preview document.
    void MoveVideoItemLayersToLayersData();
    // An older project's music list becomes music tracks.
    void MoveMusicToTimeLine();
    // A layer already on the preview document's first page becomes a layer track from CutBegin to
    // CutEnd (ms).
    void AddVyqObjectToTimeLineAt(TVyqLayer *Layer, int64_t CutBegin, int64_t CutEnd,
                                  const TLayerAnimation &AnimationIn, const TLayerAnimation &AnimationOut,
                                  int64_t AnimTimeIn, int64_t AnimTimeOut);
    // The project's stored layers template into the preview document, its layer tracks bound to it
    // (the project calls it after a load).
    void LoadTemplate(const QString &CorrectPath) override;

    // ---- Timeline delete key, click and focus (editing/MainFormTimelineCommands.cpp) ----
    // The delete key and the delete commands: removes what is selected, by kind.
    void TimeLineDeleteDown(TObject *Sender);
    // The delete command of the timeline's menu and WM_DELETE_SELECTED_CLIP; nothing escapes it.
    void PopupMenuTimeLineDeleteClick(TObject *Sender);
    // The mouse was released on the timeline: the icon under it acts.
    void TimeLineClick(TObject *Sender);
    void TimeLineEnter(TObject *Sender);
    // The user moved the time cursor: the preview seeks there, the label and the position bar follow.
    void TimeLineMoveChangeTime(TObject *Sender);
    // Playback paused by a cursor move plays on.
    void TimeLineMouseUp(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    // Binds the timeline's click, focus, delete key and cursor moves (called from the constructor).
    void WireTimelineCommands();
    // A row of the timeline is being dragged.
    bool TimeLineRowMoving() const;

    // ---- Timeline events: undo brackets of the drags, selection, mouse and balloon hints
    //      (editing/TimelineEvents.cpp) ----
    // Binds the drags' before/after pairs, the selection of each row and the mouse (from
    // WireTimelineCommands).
    void WireTimelineEvents();
    // The undo brackets of the timeline's drags; null before the history exists.
    TTimelineBrackets *TimelineBrackets() const { return FTimelineBrackets.get(); }
    void TimeLineSelectFrame(TObject *Sender);
    void TimeLineUnSelectFrame(TObject *Sender);
    // A layer track became selected: its graphics layer becomes the preview's active one.
    void TimeLineSelectLayer(TObject *Sender);
    void TimeLineUnSelectLayer(TObject *Sender);
    void TimeLineSelectTrack(TObject *Sender);
    void TimeLineUnSelectTrack(TObject *Sender);
    void TimeLineMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    void TimeLineMouseMove(TObject *Sender, TShiftState Shift, int32_t X, int32_t Y);
    void TimeLineMouseEnter(TObject *Sender);
    void TimeLineMouseLeave(TObject *Sender);
    void TimeLineSlideMouseEnter(TObject *Sender, int32_t FrameIndex);
    void TimeLineSlideMouseLeave(TObject *Sender, int32_t FrameIndex);
    // The balloon text of the row icon under a timeline point; empty off the icons.
    QString TimeLineRowIconHint(int32_t X, int32_t Y) const;
    // The layer belongs to the selected track of the text and picture row.
    bool IsActiveComplexLayer(const TVyqLayer *VyqLayer) const;
    // The clip row's selection events, off while the add queue inserts clips.
    void DetachSelectionEvents();
    void AttachSelectionEvents();
    // A mouse button is down on the timeline's editing area.
    bool TimeLineMouseIsDown() const { return FTimeLineMouseDown; }

    // ---- Slides reordered with the linked rows (editing/TimelineReorder.cpp) ----
    // Binds the drop's three events (from WireTimelineEvents).
    void WireTimelineReorder();
    void TimeLineBeforeMoveFrames(TObject *Sender, int32_t FrameIndex);
    void TimeLineBeforeMoveFrame(TObject *Sender, int32_t OldIndex, int32_t NewIndex);
    void TimeLineMoveFrames(TObject *Sender, int32_t FrameIndex, bool MovingComplete);

    // ---- A layer track dropped on the slide row becomes a clip (editing/RowMoveEvents.cpp) ----
    void TimeLineMoveLayerToLayerSlides(TObject *Sender, int64_t TimeUp);
    // Selected photos dropped on the picture layer row, selected videos on the video layer row
    // (editing/SlideToLayerEvents.cpp).
    void TimeLineMoveSlideToLayers(TObject *Sender, int64_t TimeUp);
    void TimeLineMoveSlideToVideoLayers(TObject *Sender, int64_t TimeUp);
    void MoveSlidesToLayerRow(bool Video, int64_t TimeUp);

    // ---- The clip menu's copy, cut and duplicate (editing/ClipClipboardCommands.cpp) ----
    void PopupMenuTimeLineCopyClpbrdClick(TObject *Sender);
    void PopupMenuTimeLineCutClick(TObject *Sender);
    void PopupMenuTimeLineDoubleClick(TObject *Sender);

    // ---- Copy, cut and duplicate of layers and tracks, and the edit menu's choice between them
    //      and the clips (editing/LayerTrackCopyCommands.cpp) ----
    void MenuItemEditCopyClpbrdClick(TObject *Sender);
    void MenuItemEditCutClick(TObject *Sender);
    void MenuItemEditDoubleClick(TObject *Sender);
    void ItemCopyClpbrdAudioClick(TObject *Sender);
    void ItemCopyLayerClick(TObject *Sender);
    void ItemCopyTrackClick(TObject *Sender);
    // The selection's stream onto the clipboard; true once it is there. Error takes what failed.
    bool TimeLineCopyClpbrdSelectedLayers(QString *Error = nullptr);
    bool TimeLineCopyClpbrdSelectedTracks(QString *Error = nullptr);
    void TimeLineCopySelectedLayer();
    void TimeLineCopySelectedTrack();
    // The GIF frame bytes past which an animated GIF is not duplicated; a test may lower it.
    int64_t DuplicateGifLimit() const;
    void SetDuplicateGifLimit(int64_t Value) { FDuplicateGifLimit = Value; }

    // ---- Paste of clips, layers and tracks (editing/PasteCommands.cpp) ----
    // By the clipboard's root: layers, music at the cursor, else clips; no project stream: the
    // focused text memo takes the clipboard's text.
    void MenuItemEditPasteClick(TObject *Sender);
    // Clips in front of the current one (or at the end), as one undo step.
    void PopupMenuTimeLinePasteClick(TObject *Sender);
    void ItemPasteLayerClick(TObject *Sender);
    void ItemPasteVideoLayerClick(TObject *Sender);
    void ItemPasteAudioClick(TObject *Sender);
    // The stream's tracks into List at the cursor, or its layer tracks; one undo step each, none
    // when nothing was pasted. The number pasted.
    int32_t PasteSoundTracks(TProjectStream &Stream, TTrackList *List);
    int32_t PasteLayerTracks(TProjectStream &Stream);
    // The time under the point where a row's menu was opened, and the cursor moved there.
    int64_t TimeUnderRowPopup(bool VideoRow, bool VoiceRow, bool Tracks) const;
    void MoveCursorToRowPopup(bool VideoRow, bool VoiceRow, bool Tracks);

    // ---- The Edit menu's quarter turns, rotation reset, deselection and clearing
    //      (editing/EditMenuCommands.cpp) ----
    void MenuItemEditRotateRightClick(TObject *Sender);
    void MenuItemEditRotateLeftClick(TObject *Sender);
    void MI_RotateResetClick(TObject *Sender);
    // Takes the turn off clip Index, as one undo step when it had one.
    void ResetFrameRotation(int32_t Index);
    void MenuItemEditDeSelectClick(TObject *Sender);
    // Empties the project after a question, as one undo step.
    void MenuItemEditClearClick(TObject *Sender);
    // Hides the speed and dynamic-effect hints on the files and titles pages.
    void HintPanelsUpdate();

    // ---- The music row menu's mute, clear and delete (editing/TrackCommands.cpp) ----
    // The first selected music track's mute, else the first selected voice track's, as one step.
    void SpeedButtonTrackMuteClick(TObject *Sender);
    void ItemTrackSoundClick(TObject *Sender);
    void ItemClearAudioClick(TObject *Sender);
    void ItemDeleteAudioClick(TObject *Sender);

    // ---- Program options, about box, review prompt, automatic update check and project export
    //      (shell/MainFormSmallWindows.cpp, ProgramOptionsForm.cpp, AboutForm.cpp, ReviewForm.cpp) ----
    // Builds the update timer (called at the end of CreateComponents).
    void CreateSmallWindowComponents();
    // Binds the options, about and export items and the update timer (called from the constructor).
    void WireSmallWindows();
    void MenuItemProgramOptionsClick(TObject *Sender);
    void MenuItemHelpAboutClick(TObject *Sender);
    // The rating prompt at closing, when due by the stored dates; true when the user rated.
    bool ShowNewReview();
    // Once, a while after the start: the automatic update check.
    void TimerUpdateProgramTimer(TObject *Sender);
    void MenuItemExportProjectClick(TObject *Sender);
    // The hidden window of the automatic update check, null when none.
    TFormUpdateFree *UpdateCheckWindow() const { return FormUpdateFree; }

    // ---- Create-video commands and the export driver (media/CreateVideo.cpp, MainFormRenderHost.cpp) ----
    // Opens the wizard in the mode of the kind of export after the checks and preparations.
    void CreateVideo(TCreateVideoPreset CreateVideoPreset);
    void ButtonConvertClick(TObject *Sender);
    void MenuItemFileCreateInternetClick(TObject *Sender);
    // Where the running Internet export was started; empty outside its command.
    const QString &InternetExportSource() const { return SaveYouTubeParamTracker; }
    // The wizard's events, answered by the export driver.
    bool OnCanStartConvert(TObject *Sender, const QString &DstFileName, const Qorv::TPreset *Preset,
                           int32_t PresetMode, bool LogoActive);
    bool OnStartConvert(TObject *Sender, std::shared_ptr<const bool> StopProcess);
    bool OnStopConvert(TObject *Sender);
    void OnFinishConvertEvent(TObject *Sender);
    void OnShowDlgConvert(TObject *Sender);
    TSaveVideoDriver &SaveVideoDriver() { return *FSaveVideoDriver; }

    // ---- Titles and layer options: the part that holds the add-text browser, the text and
    //      picture property pages and the text style tab (layers/LayerOptionsPanel.h); the
    //      window's commands below call into it ----
    TLayerOptionsPanel &LayerOptions() { return *FLayerOptions; }
    // The transitions and effects pages of the side pages (catalogues/).
    TTransitionsPage &TransitionsPage() { return *FTransitionsPage; }
    TEffectsPage &EffectsPage() { return *FEffectsPage; }
    // The tools page of the side pages (editing/ToolsPage.h).
    TToolsPage &ToolsPage() { return *FToolsPage; }
    // A layer already on the preview document's first page gets a selected track of Duration ms at
    // the timeline cursor (a video picture: its cut length) and the option controls show it. Null
    // for a null layer.
    TLayerTrack *AddVyqObjectToTimeLine(TVyqLayer *Layer, int64_t Duration);
    // Layer (on the preview document's first page) joins Track under a new ID.
    void AddVyqLayerToTrack(TLayerTrack *Track, TVyqLayer *Layer);
    // The titles the browser's selection names become layers of one new track, as one undo step.
    void AddLayersTitles(TImageEnMView *Browser);
    void UpdateLayerTrackTitle(TLayerTrack *Track);
    // The active text layer's size in the font-size box.
    void UpdateTextFontSizeBox();
    // The text page into the active text layer; nothing while no text layer is active or the page
    // still shows another layer.
    void SettingsPanelToText(bool KeepInPage);
    void TextChange(bool Forced, bool KeepInPage);
    void ButtonDeleteTextClick(TObject *Sender);
    void ButtonDeleteClipartClick(TObject *Sender);
    void PanelBottomClipartPropDblClick(TObject *Sender);
    // The picture page into the active picture layer and the improvements into its track.
    void SettingsPanelToClipart();
    void PanelToLayerImproveData();
    void TrackBarClipartAlphaChange(TObject *Sender);
    void ShapeClipartContureMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                      int32_t Y);
    // The text page's single controls and both pages' animation combos.
    void ShapeTextSolidMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                 int32_t Y);
    void ShapeTextShadowMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                  int32_t Y);
    void ShapeTextContureMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                   int32_t Y);
    void ComboBoxFontsChange(TObject *Sender);
    void ComboBoxFontSizeChange(TObject *Sender);
    void ThickTextContureChange(TObject *Sender);
    void TrackBarTextAlphaChange(TObject *Sender);
    void UpdateTextAlphaLabel();
    void TextTypeInDirectionChange(TObject *Sender);
    void TextTypeOutDirectionChange(TObject *Sender);
    // The picture page of the selected video layer, the pictures page, the titles page from the
    // video menu, a video layer's sound switch.
    void MenuItemVideoUpdateClick(TObject *Sender);
    void ButtonLayersClick(TObject *Sender);
    void MenuItemVideoVYQClick(TObject *Sender);
    void SpeedButtonClipartMuteClick(TObject *Sender);
    // The text page's memo edited: the layer, its track's title and the template follow, one undo
    // step each.
    void MemoTextChange(TObject *Sender);
    void MemoTextExit(TObject *Sender);
    // A text layer with the default text, its style from the add-text browser, on a 7 s track at
    // the cursor, as one undo step.
    void ButtonAddTextClick(TObject *Sender);
    // The current slide's template drawn into Bitmap (sized by the caller) over transparency.
    void GetVYQImage(TBitmap32 *Bitmap);
    // LayersData (its pictures in TempDir) drawn at a page size in the project's ratio; an empty
    // Bitmap takes the page's size. PathImage takes the page's fill picture.
    void GetSlideOrTitle(TBitmap32 &Bitmap, const QString &LayersData, const QString &TempDir,
                         QString &PathImage);
    // The title catalogue's category of a title, -1 when none lists it.
    int32_t GetTitleCtgIndex(const QString &Name) const;
    // The full path of the title's preview picture in Folder (or the titles folder of the page
    // type); empty when none matches.
    QString GetTitleFileName(const QString &Name, const QString &Folder) const;
    QString GetTitleCategoryName(const QString &CategoryName) const;
    // Every preset of the program's "Data/LabelStyles/" whose picture has a style file beside it.
    void LoadTextPresetsBrowser(TImageEnMView *View);
    // The master list loaded and sorted, the add-text browser filled from it.
    void InitTextPresetsBrowsers();
    // Order of two items of the master list.
    int32_t CompareTextPresets(int32_t I, int32_t J) const;
    // The presets of the chosen text category into Dest (every preset when none is chosen or the
    // all-texts one is), the selection kept when it is still inside.
    void CopyTexts(TImageEnMView *Src, TImageEnMView *Dest, bool Realign);
    // The style file onto the preview's active text layer; the template is stored afterwards.
    void ApplyTextStyleToActiveLayer(const QString &StylePath);
    // The selected preset onto the active text layer, unless a drag has just started (Tag 1).
    void BrowserAddTextClick(TObject *Sender);
    void BrowserAddTextDblClick(TObject *Sender);
    void BrowserAddTextMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                 int32_t Y);
    void BrowserAddTextMouseMove(TObject *Sender, TShiftState Shift, int32_t X, int32_t Y);
    void BrowserAddTextMouseUp(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    void BrowserAddTextMouseWheel(TObject *Sender, TShiftState Shift, int32_t WheelDelta, TPoint MousePos,
                                  bool &Handled);
    void BrowserAddTextResize(TObject *Sender);
    // Reads which presets each text category holds (TextPresetsLst).
    void LoadTextStylesCatalogue();
    void ClearTextStylesCatalogue();
    // Whether the preset Name belongs to category CategoryIndex; false outside the categories.
    bool IsTextPresetInCategory(int32_t CategoryIndex, const QString &Name) const;
    void ListBoxSimpleTextCtgDrawItem(TWinControl *Control, int32_t Index, const TRect &Rect, bool Selected);
    // The "new" badge over a preset the new-item marks list.
    void BrowserAddTextImageDraw2(TObject *Sender, int32_t Idx, int32_t Left, int32_t Top,
                                  const TRect &ImageRect, TCanvas *Canvas);
    // Brings the enabled and shown state and the heights of the shown page in line with the active
    // layer, the timeline's layer selection, the chosen animations and the chosen tab.
    void UpdateLayerOptionsPanels();
    // The active text or picture layer into its page, then UpdateLayerOptionsPanels.
    void LayerToTextPanel();
    void LayerToClipartPanel();
    // The tab of Sender's Tag (a picture page call with another sender opens the general tab).
    void ImageButtonTextOptionClick(TObject *Sender);
    void ImageButtonClipartOptionClick(TObject *Sender);
    void ButtonMinimizeTitleTextBgClick(TObject *Sender);
    void ButtonMinimizeTitleTextShadowClick(TObject *Sender);
    void ButtonMinimizeTitleTextContureClick(TObject *Sender);
    void ClipartTypeInDirectionDropDown(TObject *Sender);
    void ClipartTypeOutDirectionDropDown(TObject *Sender);
    void ComboBoxTextGradientStyleDropDown(TObject *Sender);
    // Closes the options container and shows the side pages again.
    void ButtonOptionsCloseClick(TObject *Sender);
    // ---- The docked options of the selected music track or voice record
    //      (editing/AudioOptionsHost.cpp) ----
    // Made once, parented into the options container, shown on the page of Category (the dialog's
    // ButtonCtgGeneral or ButtonCtgSpeed; null: the general page).
    void ShowTrackOptions(TObject *Category);
    // Opens the options of the selection: the tracks' dialog or a video layer's properties.
    void MI_TimeLineMusicFadersClick(TObject *Sender);
    bool IsFormAudioOptionsVisible() const;
    void CloseFormAudioOptions();
    // The timeline's music or voice selection changed: an open dialog shows the selected track (or
    // disables itself without one), an open options container switches to the tracks' dialog.
    void AudioOptionsFollowSelection();
    TFormAudioOptions *AudioOptions() const { return FormAudioOptions; }
    // The selected video layer's speed, with its preview player (editing/VideoLayerSpeed.cpp).
    void SetVideoLayerSpeed(float X);
    // ---- Playback speed command and the video layers' speed page (editing/LayerSpeedPage.cpp) ----
    // Builds the speed page's controls (called from the constructor).
    void CreateLayerSpeedPage();
    // Opens the speed settings of the selection: video layers, music and voice tracks, clips.
    void MenuItemSpeedClick(TObject *Sender);
    void SpeedButtonSpeedClick(TObject *Sender);
    void SpeedBoxChange(TObject *Sender);
    void SpeedBoxEnter(TObject *Sender);
    void SpeedBoxExit(TObject *Sender);
    void SpeedBarChange(TObject *Sender);
    void SpeedBarEnter(TObject *Sender);
    void SpeedBarExit(TObject *Sender);
    void SpeedBarMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    void SpeedBarMouseUp(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    void PanelMarkerResize(TObject *Sender);
    // The page shows the selected video layer's speed; the layer is left as it is.
    void SpeedPageFromLayer();
    TLayerSpeedPage &LayerSpeedPage() { return *FLayerSpeedPage; }
    // ---- Crop, fit in frame and stretch in frame (editing/CropFitCommands.cpp) ----
    // The crop window for the selected clip, video layer or picture layer.
    void ItemCropClick(TObject *Sender);
    // Every selected video or photo clip shows its whole picture, or fills the frame.
    void ItemFitInFrameClick(TObject *Sender);
    void ItemStretchInFrameClick(TObject *Sender);
    // Fits or stretches, as the first selected video or photo clip does not show now.
    void SpeedButtonToolsStretchInFrameClick(TObject *Sender);
    // The preview's players let go of clips whose settings an edit, undo or redo has changed since
    // they were opened; true when the clip on show is one of them.
    bool DropOlderPreviewClips();
    // The preview's clips opened again at the preview position, showing their settings as they are.
    void ReopenPreviewClips();
    // ---- Detach and restore of a clip's or video layer's sound (editing/AudioDetach.cpp) ----
    void PopupMenuTimeLineUnplugAudioClick(TObject *Sender);
    void ItemVideoLayerUnplugAudioClick(TObject *Sender);
    void PopupMenuTimeLineRecoverAudioClick(TObject *Sender);
    void ItemVideoLayerRecoverAudioClick(TObject *Sender);
    // Restores the selected video layer's sound, else the current clip's.
    void ItemSlideTrackRecoverAudioClick(TObject *Sender);
    // Detaches the selected video layer's sound, else the current clip's.
    void ItemSlideTrackUnplugAudioClick(TObject *Sender);
    // The sound a detach plays: the video file itself when the audio player reads it, else the
    // extracted sound; empty when there is none. DurationMs is the length the player gave (0: none).
    QString DetachedSoundFile(const QString &FileName, int64_t &DurationMs);
    void ShowDetachedTrack(const TMusicTrack &Track);
    // ---- Volume point commands (editing/VolumePointCommands.cpp) ----
    // The music or voice row's menu: a point added, the marked point deleted, the points reset.
    void ItemAddSoundMarkerClick(TObject *Sender);
    void ItemDelSoundMarkerClick(TObject *Sender);
    void ItemResetSoundMarkerClick(TObject *Sender);
    // The clip's or video layer's sound row: the point under the mouse deleted, the points reset.
    void ItemSlideTrackDelSoundMarkerClick(TObject *Sender);
    void ItemSlideTrackResetSoundMarkerClick(TObject *Sender);
    // Runs one of the music actions' volume point commands on the row the menu opened on, as one
    // undo step when it changed anything.
    void RunTrackVolumePointCommand(bool (TActionsMusic::*Command)(const TVolumePointTarget &));
    // The volume point usage event, once per run for all the volume point commands.
    void SendWaveEventOnce();
    // Checks the sender among the fill choices; a texture without a file opens the gallery.
    void RadioButtonTextSolidClick(TObject *Sender);
    void TimerTextTextureTimer(TObject *Sender);
    // The gallery of textures for the active text layer; a choice becomes its fill in one undo step.
    void ButtonTextTextureClick(TObject *Sender);
    // The gallery of masks for the active picture layer; a choice becomes its mask in one undo step.
    void ButtonClipartMaskClick(TObject *Sender);
    // ---- The dialog after a text layer was added: its text and animations edited at once
    //      (layers/AfterAddTextLayerForm.cpp) ----
    // Offers the dialog for the active text layer when the user has not turned it off, then sends
    // the usage event "NewAddText"; returns the event's values (style file, appear and disappear
    // animation names).
    QStringList ShowAfterAddTextLayer();
    // The dialog exists and shows.
    bool IsAfterAddTextLayerVisible() const;
    // The text page's memo into the active text layer and the template stored.
    void TimerVYQUpdateTimer(TObject *Sender);
    bool ShowDlgAfterAddTextLayer() const;
    void SetShowDlgAfterAddTextLayer(bool Value);
    // The title text dialog is offered after a title is added.
    bool ShowDlgAfterTitles() const;
    void SetShowDlgAfterTitles(bool Value);
    // Refills the style browser with the chosen category, keeping the chosen preset's row in view;
    // the browser ends deselected.
    void ListBoxCtgTextStyleClick(TObject *Sender);
    // The clicked preset onto the active text layer; clicks on one layer make one undo step.
    void BrowserTextStyleClick(TObject *Sender);
    // The style file onto Layer, the text page refreshed and the template stored; the browser ends
    // deselected with its scroll kept.
    void ApplyTextStyleFile(TVyqLayerText *Layer, const QString &StylePath);
    void BrowserTextStyleMouseMove(TObject *Sender, TShiftState Shift, int32_t X, int32_t Y);
    void BrowserTextStyleMouseWheel(TObject *Sender, TShiftState Shift, int32_t WheelDelta, TPoint MousePos,
                                    bool &Handled);
    // The settings rows grow with the page to at most 600 pixels.
    void PanelPageTextOptionResize(TObject *Sender);
    // The settings sub-page follows the values panel's width while its tab is chosen.
    void PanelTextOptionValuesResize(TObject *Sender);
    // The style thumbnails spread over the browser's width, unless a style is being applied.
    void PanelTextStyleResize(TObject *Sender);
    // The animation browsers as tall as their icons need at the page's width, and the page and
    // values panel as tall as the animation panel.
    void PanelTextAnimationInCaptionResize(TObject *Sender);
    void PanelClipartAnimationInCaptionResize(TObject *Sender);

    // ---- Undo hint and the tools panel's category buttons (editing/UndoHint.cpp,
    //      editing/ToolsPanel.cpp) ----
    // The undo hint at the Undo button, and kept there while the window changes size.
    void OfferUndoHint();
    void PlaceUndoHint();
    // Category Index (0 files .. 5 tools) shown down, the others up; a pending effect reported
    // when the effects page is left.
    void PanelToolsRefrButtons(int32_t ActiveButtonIndex);
    void PanelToolsResize(TObject *Sender);
    void ButtonImportFilesClick(TObject *Sender);
    // The titles page from its side button.
    void ButtonTitlesClick(TObject *Sender);
    // An effect was applied on the effects page and is reported when the page is left.
    void SetPendingEffectEvent(int32_t Category, const QString &PresetName);

    // ---- Timeline hints and row thumbnails (editing/TimelineHints.cpp) ----
    // The layer rows' thumbnails from their tracks' first layers; the video-layer row too when
    // VideoLayerUpdate.
    void InitTimeLineLayersPreview(bool VideoLayerUpdate) override;
    void TimerCuttingHintTimer(TObject *Sender);
    void TimerHintImproveTimer(TObject *Sender);
    void TimerHintPanZoomTimer(TObject *Sender);
    void TimerHintStretchInFrameTimer(TObject *Sender);
    void TimerHintVideoLayersTimer(TObject *Sender);
    // The end of an add batch: the cutting hint tried at once when it never was, the clip to
    // select (see BatchSelection), and the balloon timers the batch asked for.
    void StartCuttingHintNow();
    int32_t SelectAfterBatch(int32_t FirstAdded, int32_t ClipCount);
    void ArmBatchHints();
    void ArmVideoLayersHint(bool Value);

    // ---- Timeline double clicks and the add-clip command's placing drag
    //      (editing/TimelineDoubleClicks.cpp) ----
    void TimeLineDblClickFrame(TObject *Sender, int32_t FrameIndex);
    void TimeLineDblClickLayer(TObject *Sender);
    void TimeLineDblClickTrack(TObject *Sender, int32_t TrackIndex);
    void TimeLineDblClickHintFrame(TObject *Sender);
    void PopupMenuTimeLineEditClick(TObject *Sender);
    // Restarts the options timer, whose tick opens the options of the selection.
    void TimeLineStarClick(int32_t FrameIndex);
    void TimerShowOptionsTimer(TObject *Sender);
    // The queued files follow the pointer until Esc or a click ends the drag.
    void StartFilePlacement();
    bool FilePlacementActive() const { return FFilePlacementActive; }
    // ---- The clip tool strip, the delete command, divide and trim (editing/ToolStrip.cpp,
    //      DivideCommand.cpp, TrimCommand.cpp) ----
    // The tool buttons beside Undo and Redo (called from CreateComponents).
    void CreateToolButtons();
    // The tool buttons, their hints and the balloons that point at them follow the selection.
    void SpeedButtonsToolsTestEnable();
    // What the tool buttons would show for the present selection.
    TToolButtonsState ToolButtonsState() const;
    // Removes the selected transitions, or else the selected clips, tracks and layers.
    void TimeLineDeleteSelectedObjects(TObject *Sender);
    void TimeLineTrackMouseEnter(TObject *Row, int32_t TrackIndex);
    void TimeLineTrackMouseLeave(TObject *Row, int32_t TrackIndex);
    // A drag of clips, layers or tracks begins: the preview's seeking rests until it ends.
    void TimeLineStartMoveFrames(TObject *Sender);
    void MenuItemEditSelectAllClick(TObject *Sender);
    // Splits the selected clip, track or video layer at the cursor.
    void SpeedButtonToolsDivideClick(TObject *Sender);
    // Splits video layer Index at the preview's position: the second part is a new layer track.
    void DivideVideoLayer(int32_t Index);
    // Opens the trim dialog for the selected clip, track or video layer and applies its answer.
    void SpeedButtonToolsCutClick(TObject *Sender);
    // The preview's position when the last drag of timeline objects began (ms).
    int64_t TimePositionLayerOld() const { return FTimePositionLayerOld; }
    // ---- Timeline context menus and their commands (editing/TimelineMenus.cpp, ClipMenu.cpp,
    //      TransitionMenu.cpp, PanZoomMenu.cpp) ----
    // Makes the timeline's context menus from their rows and gives them to the timeline.
    void CreateTimelineMenus();
    void PopupMenuTimeLinePopup(TObject *Sender);
    void PopupMenuTimeLineMusicPopup(TObject *Sender);
    void PopupMenuTimeLineLayerPopup(TObject *Sender);
    void PopupMenuTimeLineVideoLayerPopup(TObject *Sender);
    // The crop and rotate tool buttons' drop-down menus. While the crop menu is open the next
    // message lets the crop button come up again.
    void PopupMenuCropPopup(TObject *Sender);
    void PopupMenuFrameRotatePopup(TObject *Sender);
    bool FPopupMenuCropPopup = false;
    // The transition the menu acts on: the one last hit on the clip row, else the selected one; -1.
    int32_t TimelineTransitionTarget() const;
    // The transition commands; a duration item's Tag is its length in ms (0: typed in place).
    void MI_EffectsDur1Click(TObject *Sender);
    void MI_EffectsCopyClick(TObject *Sender);
    void MI_EffectsLengthCopyClick(TObject *Sender);
    void MI_EffectsDeleteClick(TObject *Sender);
    void MI_DeleteAllEffectsClick(TObject *Sender);
    // A volume point where the menu was opened, on the video layer or the clip there.
    void MI_AddSoundMarkerClick(TObject *Sender);
    // The clip menu's mirror and stabilization commands.
    void PopupMenuHFlipClick(TObject *Sender);
    void PopupMenuVFlipClick(TObject *Sender);
    void PopupMenuTimeStabClick(TObject *Sender);
    // The current clip's pan-zoom motion off; the refit of every clip's motion to the project frame.
    void MI_PanZoomOffClick(TObject *Sender);
    void FitPanZoomToRatio(bool Reshape);
    void FitItemPanZoomToRatio(int32_t Index, bool Reshape);
    // The current clip's motion set up in the motion editor that PanZoomEditor runs; nothing while
    // no editor is given.
    void MI_PanZoomSetupClick(TObject *Sender);
    std::function<bool(TVideoItem &Item, const QString &PresetFolder, int32_t Orient)> PanZoomEditor;
    // The motion editor of the clip's kind, modal; a photo's new length ripples through the
    // timeline. True on OK, after the motion was written.
    bool RunPanZoomEditor(TVideoItem &Item, const QString &PresetFolder, int32_t Orient);

private:
    // ProjectOpen's steps for a file or, with Stream, a project in memory.
    void LoadProjectReplacing(const QString &FileName, TMemoryStream *Stream);
    void CreateTimelineHintTimers();
    void WireTimelineDoubleClicks();
    // One balloon timer's tick; true when its balloon is due.
    bool BalloonTimerTick(TTimer *Timer, const char *Anchor, bool Wanted);
    // A clip is being loaded into the preview.
    bool LoadingClip() const;
    QImage FilePlacementPicture() const;
    bool PointerOverTimeline(const TPoint &Screen) const;
    // The placing drag's part of the application's messages.
    void FilePlacementMessage(const TMsg &Msg);
    // The tool buttons' state while one refresh applies it to every button: working it out reads each
    // clip's effects, too slow to do once a button while the preview plays.
    const TToolButtonsState *FHeldToolButtonsState = nullptr;
    TTimer *TimerCuttingHint = nullptr;
    TTimer *TimerHintImprove = nullptr;
    TTimer *TimerHintPanZoom = nullptr;
    TTimer *TimerHintStretchInFrame = nullptr;
    TTimer *TimerHintVideoLayers = nullptr;
    TTimer *TimerShowOptions = nullptr;
    bool FFilePlacementActive = false;
    std::unique_ptr<TFormDrag> FPlacingDrag;
    // A press only closed a volume popup: its release goes nowhere.
    bool FPopupPressSwallowed = false;

    void CreateToolsPanelComponents();
    void CreateComponents();
    void CreateMenu();
    void CreatePhase1();
    void CreatePhase2();
    void CreatePhase3();
    void CreatePhase4();
    void CreatePhase5();
    void CreatePhase6();
    // Frees what a construction made, so that it can be run again.
    void TearDown();
    // The tracking event of the work that ends (new, opened or quick project).
    void SendWorkEndEvent();
    // The save prompts before another project replaces this one; false when the command must end.
    bool SavePromptBeforeOpen();
    bool SavePromptBeforeNew();

    std::unique_ptr<TMainFormHosts> FHosts;
    std::unique_ptr<TClipOptions> FClipOptions;
    std::unique_ptr<TMainFormEditingHost> FEditingHost;
    std::unique_ptr<TUndoCommands> FUndoCommands;
    std::unique_ptr<TMainFormAddMediaHost> FAddMediaHost;
    std::unique_ptr<TMainFormImportHost> FImportHost;
    std::unique_ptr<TMainFormDropHost> FDropHost;
    std::unique_ptr<TMainDropTarget> FDropTarget;
    std::unique_ptr<TLayerPreviews> FLayerPreviews;
    std::unique_ptr<TMainFormRatioHost> FRatioHost;
    std::unique_ptr<TRecentMenu> FRecentMenu;
    std::unique_ptr<TLayerCensorsIO> FLayerCensors;
    // Shared with the project's after-update event, which a worker may still hold.
    std::shared_ptr<TItemRefreshHandler> FItemRefresh;
    // The settings as loaded; what the window does not change is written back as it came.
    TMainSettings FSettings;
    // The window's bounds in the normal state, kept while it is maximized.
    TRect FNormalBounds;

    // Form resource: panels, status bar, pages, the layer view, the timeline and the project dialogs.
    TPanel *PanelMainTop = nullptr;
    TPanel *PanelForm = nullptr;
    TPanel *PanelTimeLine = nullptr;
    TSplitter *SplitterTimeLine = nullptr;
    TPanel *PanelMain = nullptr;
    TPanel *PanelWork = nullptr;
    TSplitter *SplitterPlayer = nullptr;
    TPanel *PanelPlayer = nullptr;
    TPanel *PanelToolsButton = nullptr;
    TPanel *sPanelStart = nullptr;
    TPanel *PanelStatusBar = nullptr;
    TLabel *LabelPrjDuration = nullptr;
    TLabel *LabelPrjClipCount = nullptr;
    TLabel *LabelFPS = nullptr;
    TPageControl *PageControl = nullptr;
    TTabSheet *PageFiles = nullptr;
    TPanel *PanelVYQ = nullptr;
    TVyqProjectView *VyqProjectView = nullptr;
    TSpeedButton *ButtonPrjRatio = nullptr;
    TSpeedButton *SpeedButtonUndo = nullptr;
    TSpeedButton *SpeedButtonRedo = nullptr;
    TTimeLineEx *TimeLine = nullptr;
    TOpenDialog *OpenPrjDialog = nullptr;
    TSaveDialog *SavePrjDialog = nullptr;

    // Timers of the window.
    TTimer *TimerStart = nullptr;
    TTimer *TimerLoadBkp = nullptr;
    TTimer *TimerPrjBakup = nullptr;
    TTimer *TimerResize = nullptr;
    TTimer *TimerAddNewFiles = nullptr;
    // The files page's add command.

    // Project model and engines.
    std::unique_ptr<TProjectVideoEditor> Editor;
    std::unique_ptr<TActionsMusic> FActionsMusic;
    std::unique_ptr<TItemPreviewRefresher> PreviewRefresher;
    std::unique_ptr<TExceptionLog> Logger;
    // The hand-over from other copies: their messages and the thread that waits for them. Made at
    // the first show; a test may set Mailslot before it.
    std::unique_ptr<TInstanceMailslot> Mailslot;
    std::unique_ptr<TEventWaitThread> EventWaitThread;
    std::recursive_mutex LockTemplate;
    std::unique_ptr<TLayersTemplateStore> FTemplateStore;
    TVyqLayer *FTemplateChangeLayer = nullptr;
    QString AppDataPath;
    QString ProgramTemp;
    QStringList Params;

    // First show, project lifecycle, closing, adding files, ratio, undo history and the rows' switches.
    // The backup the start offers, and whether this start asked about it already: by its own offer,
    // or by the opening of the project it lies beside. A start asks about it once.
    QString FBkpFile;
    bool FBkpAsked = false;
    bool FStart = true;
    bool FWelcome = false;
    bool FLockResizeTimeLine = true;
    int32_t fTrkTpPrj = 0;
    bool fTrkPrjSave = false;
    bool fTrkVideoCreate = false;
    bool FEndingSession = false;
    std::unique_ptr<TAddFilesQueue> AddQueue;
    std::unique_ptr<TProjectRatio> ProjectRatio;
    std::unique_ptr<THistoryVEManager> HistoryManager;
    // Owned by the window as its component; freed by CloseFormAudioOptions.
    TFormAudioOptions *FormAudioOptions = nullptr;
    // Owned by the window as its component.
    TFormCutMusic *FFormCutMusic = nullptr;
    TRowsOn FRowsOn;
    // The speed the video layer's speed page shows.
    float FPlaybackSpeed = 1.0f;

    // Title bar, window layout and the application's events.
    TPanel *PanelMainMenu = nullptr;
    TSpeedButton *ButtonMinimize = nullptr;
    TSpeedButton *ButtonMaximize = nullptr;
    TSpeedButton *ButtonClose = nullptr;
    TLabel *LabelTitle = nullptr;
    TBevel *BevelForm = nullptr;
    bool IsTitleMoving = false;
    TPoint TitleLastPoint;
    std::unique_ptr<QObject> FTitleDragWatch;
    TSpeedButton *ButtonModeStoryboard = nullptr;
    TSpeedButton *ButtonModeTimeLine = nullptr;
    TImageButton *ButtonLayersOn = nullptr;
    TImageButton *ButtonLayersLink = nullptr;
    TImageButton *ButtonVideoLayersOn = nullptr;
    TImageButton *ButtonVideoLayersLink = nullptr;
    TImageButton *ButtonMusicOn = nullptr;
    TImageButton *ButtonMusicLink = nullptr;
    TImageButton *ButtonRecordsOn = nullptr;
    TImageButton *ButtonRecordsLink = nullptr;
    bool fOptDisableEndFlag = false;
    int32_t FTimeLineLastHeight = 0;
    TPoint FLeftTopOld;
    int32_t FOldFormWidth = 0;
    int32_t FOldFormHeight = 0;
    TApplicationEvents *ApplicationEvents = nullptr;

    // Small windows and create-video commands.
    TTimer *TimerUpdateProgram = nullptr;
    // The hidden window of the automatic update check (owned by the window), null when none.
    TFormUpdateFree *FormUpdateFree = nullptr;
    // The options usage event was sent in this run.
    bool fPlayerOptionsChangeEndFlag = false;
    // The command that saves the project as a video through the save-video wizard.
    TSpeedButton *ButtonConvert = nullptr;
    // Where an Internet export was started, for the usage report; set only while its command runs.
    QString SaveYouTubeParamTracker;

    // The Undo and Redo buttons' panel, and the tools panel's category buttons with their icons.
    TsPanel *PanelUndoRedoBtns = nullptr;
    TPanel *PanelTools = nullptr;
    TPanel *PanelTools_ = nullptr;
    TImageButton *ButtonImportFiles = nullptr;
    TImageButton *ButtonTitles = nullptr;
    TImageButton *ButtonLayers = nullptr;
    TImageButton *ButtonTransitions = nullptr;
    TImageButton *ButtonEffects = nullptr;
    TImageButton *ButtonTools = nullptr;
    TImageView *ImageViewImportFiles = nullptr;
    TImageView *ImageViewTitles = nullptr;
    TImageView *ImageViewLayers = nullptr;
    TImageView *ImageViewTransitions = nullptr;
    TImageView *ImageViewEffects = nullptr;
    TImageView *ImageViewTools = nullptr;
    TImageList *ImageListTools = nullptr;
    int32_t fSectionButtonsHeight = 0;
    bool fEffectFlag = false;
    int32_t fCtgEffect = -1;
    QString fPresetNameEffect;
    // The volume-point usage event was sent in this run.
    bool fWaveMenuEventSent = false;
    // The crop, fit and stretch usage events were sent in this run.
    bool fCropDlgEndFlag = false;
    bool fCropFitEndFlag = false;
    bool fCropStretchEndFlag = false;

    bool FCreated = false;

    std::unique_ptr<TPreviewPart> FPreview;
    // Menu bar, title bar and layout.
    void CreateTitleBarComponents();
    void WireShellEvents();
    void CreateApplicationEvents();
    std::unique_ptr<TMenuBarPart> FMenuBar;
    bool FFullScreenWorking = false;
    bool FIsFullScreen = false;
    TWindowState OldWindowState = wsNormal;
    TRect FFullScreenOldBounds;
    // The edge being dragged by hand (0 for none), the cursor and the bounds where it started.
    int32_t FFrameSizing = 0;
    TPoint FFrameSizingStart;
    TRect FFrameSizingBounds;
    // Create-video commands: the button (built at the end of CreateComponents), the events (bound
    // from the constructor) and the steps the commands share.
    void CreateVideoComponents();
    void WireCreateVideoEvents();
    // Shows the empty-project message when the timeline has no slide.
    bool CreateVideoProjectEmpty();
    void BackupBeforeExport();
    void StopPlayersForExport();
    // Runs the wizard in Mode; its modal result.
    int32_t ShowCreateVideoDialog(int32_t Mode);
    // The older create-video dialog's source reads the window's state.
    friend class TMainFormCreateVideo;
    // Runs the older create-video dialog, then the wizard's DVD mode when the user chose a DVD there.
    void ShowOlderCreateVideoDialog(TCreateVideoPreset Kind, bool FromMenu);
    // The host before the driver that holds it.
    std::unique_ptr<TMainFormRenderHost> FRenderHost;
    std::unique_ptr<TSaveVideoDriver> FSaveVideoDriver;
    // The timeline's pictures; the control keeps pointers into them.
    std::unique_ptr<TTimeLineSkinPreset> FTimeLineSkin;
    // The titles and layer-options part; made first in the constructor.
    std::unique_ptr<TLayerOptionsPanel> FLayerOptions;
    std::unique_ptr<TTransitionsPage> FTransitionsPage;
    std::unique_ptr<TEffectsPage> FEffectsPage;
    std::unique_ptr<TToolsPage> FToolsPage;
    // Made at its first use.
    struct TManagerEffectsDeleter {
        void operator()(TVideoEffectsManager *P) const;
    };
    std::unique_ptr<TVideoEffectsManager, TManagerEffectsDeleter> FManagerEffects;
    struct TTimelineBracketsDeleter {
        void operator()(TTimelineBrackets *P) const;
    };
    std::unique_ptr<TTimelineBrackets, TTimelineBracketsDeleter> FTimelineBrackets;
    struct TSlideReorderDeleter {
        void operator()(TSlideReorder *P) const;
    };
    std::unique_ptr<TSlideReorder, TSlideReorderDeleter> FSlideReorder;
    struct TLayerSpeedPageDeleter {
        void operator()(TLayerSpeedPage *P) const;
    };
    std::unique_ptr<TLayerSpeedPage, TLayerSpeedPageDeleter> FLayerSpeedPage;
    // The balloon of the timeline's row icons and slides: shown after 100 ms, hidden after 400 ms.
    TTimer *TimerTimelineShowHint = nullptr;
    TTimer *TimerTimelineHideHint = nullptr;
    bool FTimeLineMouseDown = false;
    bool FBgnChangeFrame = false;
    int64_t FTimePositionLayerOld = 0;
    bool FMoveTimeLineElements = false;
    // Usage events of the divide and trim commands, each sent once per run.
    bool fSplitVideoEndFlag = false;
    bool fSplitAudioEndFlag = false;
    bool fCutDlgEndFlag = false;
    bool fCutAudioDlgEndFlag = false;
    // Stops what plays before a clipboard command; TransitionToo the transition preview as well.
    void StopForClipboardCommand(bool TransitionToo);
    // The text page's memo.
    TMemo *TextMemo() const;
    int64_t FDuplicateGifLimit = 0;
    // The selected clips turned by Degrees, the preview following.
    void RotateClips(int32_t Degrees);
    // The rotate usage event was sent in this run.
    bool fEdRotateEndFlag = false;
    // After tracks went: the options window closed when nothing is selected, the rows laid out.
    void AfterTracksRemoved();
};

// For its lifetime only Layer changes in the preview document (a step of a slider drag), so the
// template stores made meanwhile rewrite only that layer's part of the project's texts.
class TTemplateChangeOf
{
public:
    TTemplateChangeOf(TMainForm &Form, TVyqLayer *Layer) : FForm(Form)
    {
        FForm.SetTemplateChangeLayer(Layer);
    }
    ~TTemplateChangeOf() { FForm.SetTemplateChangeLayer(nullptr); }
    TTemplateChangeOf(const TTemplateChangeOf &) = delete;
    TTemplateChangeOf &operator=(const TTemplateChangeOf &) = delete;

private:
    TMainForm &FForm;
};
