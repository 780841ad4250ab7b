#pragma once
// TMainForm: the editor's one main window. It owns the project document, the timeline control, the
// preview engines and the audio player for the whole run. Its members are grouped by subject; each
// group's code lives in its own file under shell/, media/ or editing/.
#include "platform/vcl/Forms.h"
#include "src/mainwindow/shell/Settings.h"
#include "src/project/ProjectHost.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class TActionsMusic;
class TBassPlayer;
class TBitmap;
class TBitmap32;
class TEventWaitThread;
class TExceptionLog;
class TInstanceMailslot;
class TItemPreviewRefresher;
class TLabel;
class TLayerCensorsIO;
class TMainMenu;
class TMenuItem;
class TOpenDialog;
class TPageControl;
class TPanel;
class TPlayerVideoLayers;
class TPlayers;
class TProgressBar;
class TProjectVideoEditor;
class TRecentMenu;
class TSaveDialog;
class TSpeedButton;
class TSplitter;
class TTabSheet;
class TTimeLineEx;
class TTimeLineModel;
class TTimer;
class TTrackBar;
class TVyqProjectView;

class TMainFormHosts;
class TAddFilesQueue;
class TMainFormAddMediaHost;
class TMainFormImportHost;
class TMainFormDropHost;
class TMainDropTarget;
class TProjectRatio;
class TMainFormRatioHost;
class TMainFormEditingHost;
class THistoryVEManager;
class TUndoCommands;

// The cached picture of the current slide or video layer.
struct TPreviewCurFrameRec {
    std::unique_ptr<TBitmap32> FPreview;
    int32_t FIndex = -1;
    int64_t FPTS = -1;
    bool IsSlide = false;
};

// Set true by the construction at its completion point; read once by the start-up.
extern bool MainFormCreated;
// The one main window, from the moment its object exists.
extern class TMainForm *MainForm;

// Posted and sent messages of the main window.
constexpr uint32_t WM_INSTANCE_PARAMS = 0x0400 + 1;
constexpr uint32_t WM_MENU_ITEM_CLICK = 0x0400 + 2;
constexpr uint32_t WM_UPDATE_VISIBLE_LAYERS = 0x0400 + 10;
constexpr uint32_t WM_OPEN_RECENT_PROJECT = 0x0400 + 11;
constexpr uint32_t WM_DELETE_SELECTED_CLIP = 0x0400 + 13;
constexpr uint32_t WM_SELECT_PLAYING_CLIP = 0x0400 + 1002;
constexpr uint32_t WM_REINIT_BASS = 0x0400 + 1003;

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
    TPanel *PanelPlayerControls = nullptr;
    TSpeedButton *ButtonPlay = nullptr;
    TSpeedButton *ButtonBackStep = nullptr;
    TSpeedButton *ButtonNextStep = nullptr;
    TSpeedButton *ButtonMute = nullptr;
    TSpeedButton *ButtonPlayFullScreen = nullptr;
    TSpeedButton *ButtonPrjRatio = nullptr;
    TTrackBar *ProgressBar = nullptr;
    TLabel *LabelTime = nullptr;
    TSpeedButton *SpeedButtonUndo = nullptr;
    TSpeedButton *SpeedButtonRedo = nullptr;
    TTimeLineEx *TimeLine = nullptr;
    TOpenDialog *OpenPrjDialog = nullptr;
    TSaveDialog *SavePrjDialog = nullptr;

    // The menu tree; the menu bar is built from it.
    TMainMenu *MainMenu = nullptr;
    TMenuItem *MainMenuFile = nullptr;
    TMenuItem *MI_NewProject = nullptr;
    TMenuItem *MenuItemFileOpenProject = nullptr;
    TMenuItem *MenuItemFileOpenRecentFiles = nullptr;
    TMenuItem *MenuItemFileSaveProject = nullptr;
    TMenuItem *MenuItemFileSaveProjectAs = nullptr;
    TMenuItem *MenuItemExit = nullptr;
    TMenuItem *MainMenuEdit = nullptr;
    TMenuItem *MenuItemUndo = nullptr;
    TMenuItem *MenuItemRedo = nullptr;

    // Timers of the window.
    TTimer *TimerStart = nullptr;
    TTimer *TimerLoadBkp = nullptr;
    TTimer *TimerPrjBakup = nullptr;
    TTimer *TimerView = nullptr;
    TTimer *TimerPosition = nullptr;
    TTimer *TimerLoadVideo = nullptr;
    TTimer *TimerResize = nullptr;
    TTimer *TimerAddNewFiles = nullptr;
    // The files page's add command.
    TSpeedButton *ButtonAddFiles = nullptr;

    // ---- Project model, engines and players ----
    std::unique_ptr<TProjectVideoEditor> Editor;
    std::unique_ptr<TPlayers> FFPlayers;
    std::unique_ptr<TPlayerVideoLayers> fPlayerVideoLayers;
    std::unique_ptr<TActionsMusic> FActionsMusic;
    TBassPlayer *BassPlayer = nullptr;
    std::unique_ptr<TItemPreviewRefresher> PreviewRefresher;
    std::unique_ptr<TExceptionLog> Logger;
    // The hand-over from other copies: their messages and the thread that waits for them. Made at
    // the first show; a test may set Mailslot before it.
    std::unique_ptr<TInstanceMailslot> Mailslot;
    std::unique_ptr<TEventWaitThread> EventWaitThread;
    TTimeLineModel *TimeLineModel() const;

    // Guards the layer view's layers against the painting (see the players and the tick).
    std::mutex CS_UpdateLayer;
    std::mutex CS_CurPrewUpdater;
    std::mutex CS_TransitionVideoUpdater;
    std::recursive_mutex LockTemplate;

    QString AppDataPath;
    QString ProgramTemp;
    QStringList Params;

    // Compositing buffers of the preview and the current-frame picture.
    std::unique_ptr<TBitmap32> FDestination32;
    std::unique_ptr<TBitmap32> FSource32;
    TPreviewCurFrameRec PreviewCurFrameRec;
    int32_t _FFrameWidth = 800;
    int32_t _FFrameHeight = 450;

    // ---- First show (shell/FirstShow.cpp) ----
    void FormShow(TObject *Sender);
    void FormActivate(TObject *Sender);
    void TimerStartTimer(TObject *Sender);
    void TimerLoadBkpTimer(TObject *Sender);
    QString FBkpFile;
    bool FStart = true;
    bool FWelcome = false;
    bool FLockResizeTimeLine = true;

    // ---- Project lifecycle (shell/ProjectNew.cpp, ProjectOpen.cpp, ProjectSave.cpp) ----
    void MI_NewProjectClick(TObject *Sender);
    void MenuItemFileOpenProjectClick(TObject *Sender);
    void MenuItemFileOpenRecentFilesLoadClick(TObject *Sender);
    // Opens FileName after offering to save a changed project; false when the user cancelled.
    bool OpenProjectWithSavePrompt(const QString &FileName);
    void ProjectOpen(const QString &FileName);
    void MenuItemFileSaveProjectClick(TObject *Sender);
    void MenuItemFileSaveProjectAsClick(TObject *Sender);
    // A project has content: a slide, layer, video layer, music or voice track.
    bool ProjectHasContent() const;
    // Saves under the project's own name (".zuvor" becomes ".zerazo"); false with the error shown.
    bool SaveProjectUnderItsName();
    // Writes the project to FileName; false with the error shown (the backup timer runs on).
    bool WriteProjectFile(const QString &FileName);
    // Stores the layer view's document into the project.
    void SaveTemplate() override;
    void LoadEmptyTemplate();
    // VideoWidth and VideoHeigth from the first slide and the project's ratio.
    void TakeFrameSizeFromFirstSlide();
    int32_t fTrkTpPrj = 0;
    bool fTrkPrjSave = false;
    bool fTrkVideoCreate = false;

    // ---- Closing (shell/MainFormClose.cpp) ----
    void FormCloseQuery(TObject *Sender, bool &CanClose);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void UndoRedoTestEnable();
    // Stops and joins the window's worker threads (closing).
    void StopWorkerThreads();

    // ---- Settings (shell/Settings.cpp) ----
    void LoadSettings();
    void SaveSettings();

    // ---- Messages and status bar (shell/MainFormMessages.cpp) ----
    void WndProc(TMessage &Message) override;
    void UpdateStatusBar();
    void UpdateProgressBar();
    void UpdateRatioMenus();
    // Opens each project path handed over by another copy of the program.
    void InstanceParams();

    // ---- Preview playback (media/Playback.cpp) ----
    void ButtonPlayClick(TObject *Sender);
    void PlaybackStart();
    void PlaybackStop();
    void EnablePlayerConrtols(bool Value);
    void UpdatePlayerControls();
    void OutVideoPosition(int64_t Position);
    // The project just loaded: first slide selected, the preview at its start.
    void AfterProjectLoaded();

    // ---- Adding files (media/MainFormMedia.cpp) ----
    std::unique_ptr<TAddFilesQueue> AddQueue;
    void CreateMedia();
    void DestroyMedia();
    // The add-video-and-photo command; Source is a TAddClipSource.
    void AddVideoAndPhotoClick(int32_t Source);

    // ---- Project ratio (shell/MainFormRatio.cpp) ----
    std::unique_ptr<TProjectRatio> ProjectRatio;
    void CreateRatio();
    const TMainFormHosts &Hosts() const { return *FHosts; }
    TMainFormHosts &Hosts() { return *FHosts; }

    // ---- Undo history (editing/) ----
    std::unique_ptr<THistoryVEManager> HistoryManager;
    void CreateHistory();
    void SpeedButtonUndoClick();
    void SpeedButtonRedoClick();
    void DeleteSelectedClips();
    void ClearHistory();
    bool CanUndo() const;
    bool CanRedo() const;

    // ---- Timers (shell/MainFormTimers.cpp) ----
    void TimerPrjBakupTimer(TObject *Sender);

    // ---- Project host ----
    void SetCaption(const QString &Value) override;
    void ShowMessage(const QString &Text, uint32_t Flags) override;
    int32_t FileNotFound(QString &FileName) override;
    void FitScaleToDuration(int64_t Duration) override;
    void ResetTimeLineView() override;
    void WavesPauseExtract() override;
    void WavesResumeExtract() override;

    // ---- Preview playback, compositor, position, clip loading, layers and fitting (media/) ----
    // Builds the player timers the form resource lacks (called at the end of CreateComponents).
    void CreatePlayerComponents();
    // Binds the player controls, timers and the engines' events (called from the constructor).
    void WirePlayerEvents();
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
    TTimer *TimerStartPlay = nullptr;
    TTimer *TimerPlay = nullptr;
    TTimer *TimerBassPlayerReinit = nullptr;
    TTimer *TimerVyqUpdateVisibleLayer = nullptr;
    TTimer *TimerVyqProjectViewRealign = nullptr;
    TPanel *PanelWaitPlay = nullptr;
    // Holders of a paused playback that want it resumed; the one that brings it to 0 resumes.
    int32_t FPlayersTag = 0;
    bool FUpdatePosition = false;
    bool FSource32Update = false;
    bool FTimeLineMouseDown = false;
    bool FTrackChanging = false;
    bool FLoadVideoFlag = false;
    bool FIsFullScreen = false;
    int32_t FPanelPlayerMinWidth = 330;
    // The visible-layer state holds for times strictly between these (ms); -1 forces a pass.
    std::atomic<int64_t> FVyqPrevTime{-1};
    std::atomic<int64_t> FVyqNextTime{-1};
    std::atomic<int64_t> FVyqUpdateVisibleLayerTime{0};
    std::atomic<int64_t> FVyqUpdateVisibleLayerTimeOld{-1};
    // The position bar's position, for the visible-layer thread.
    std::atomic<int64_t> FProgressPosition{0};

private:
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
    std::unique_ptr<TMainFormEditingHost> FEditingHost;
    std::unique_ptr<TUndoCommands> FUndoCommands;
    std::unique_ptr<TMainFormAddMediaHost> FAddMediaHost;
    std::unique_ptr<TMainFormImportHost> FImportHost;
    std::unique_ptr<TMainFormDropHost> FDropHost;
    std::unique_ptr<TMainDropTarget> FDropTarget;
    std::unique_ptr<TMainFormRatioHost> FRatioHost;
    std::unique_ptr<TRecentMenu> FRecentMenu;
    std::unique_ptr<TLayerCensorsIO> FLayerCensors;
    // The settings as loaded; what the window does not change is written back as it came.
    TMainSettings FSettings;
    // The window's bounds in the normal state, kept while it is maximized.
    TRect FNormalBounds;
    bool FCreated = false;

    // Preview (media/): the visible-layer thread and the transition pictures.
    struct TPreviewParts;
    struct TPreviewPartsDeleter {
        void operator()(TPreviewParts *P) const;
    };
    std::unique_ptr<TPreviewParts, TPreviewPartsDeleter> FPreviewParts;
    std::atomic<bool> FVyqUpdateVisibleLayerLock{false};
    bool fVyqUpdating = false;
    bool FTmrLoadVideo = false;
    bool FTmrResize = false;
    // Cleared at destruction: calls handed to the main thread find the window gone.
    std::shared_ptr<bool> FPlayerAlive = std::make_shared<bool>(true);
};
