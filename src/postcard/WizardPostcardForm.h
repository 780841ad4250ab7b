#pragma once
// The video postcard wizard: five steps, one page each: a template chosen by theme (its content
// downloaded when missing), the photos and videos it asks for, its music, the editor with the
// preview, and the finish page.
#include "platform/ffmedia/FFTypes.h"
#include "platform/vcl/Forms.h"
#include "src/foundation/Posbar.h"
#include "src/postcard/FilesStep.h"
#include "src/postcard/TemplateCatalogue.h"
#include "src/project/WizardFileItems.h"

#include <QSize>
#include <QString>
#include <memory>
#include <vector>

class TBassPlayer;
class TButton;
class TFormCutMusic;
class TMenuItem;
class TPopupMenu;
class TFFPlayer;
class TScrollBox;
class TBitmap32;
class TTimeLineEx;
class TTimeLineSkinPreset;
class TVyqProjectView;
class TImage;
class TImageList;
class TSpeedButton;
class TTimer;
class TImageEnMView;
class TLabel;
class TListBox;
class TPanel;
class TPostcardHost;
class TProjectVideoEditor;
class TTimeLineModel;
class TTrackList;
class TVideoEffectsManager;

namespace postcard
{
class TWizardEditor;
class TTimeLinePreview;
class TWizardTimeLineEngine;
} // namespace postcard
namespace musictrim
{
struct TSoundParams;
}

class TFormWizardPostcard : public TForm
{
public:
    enum { PageTemplates = 0, PageFiles, PageMusic, PageEditor, PageFinish, PageCount };

    // ProgramTemplatesFolder: the shipped templates ("Templates/POSTCARD/STANDART/" of the program).
    TFormWizardPostcard(TComponent *AOwner, TPostcardHost &Host, const QString &ProgramTemplatesFolder);
    ~TFormWizardPostcard() override;

    int32_t Step() const { return FStep; }
    // WM_EXITSIZEMOVE: once the user has moved or sized the window, it fits into its monitor.
    void WndProc(TMessage &Message) override;
    void ButtonNextClick(TObject *Sender);
    void ButtonBackClick(TObject *Sender);
    void UpdateComponents();

    // Templates page.
    void LoadTemplatesBrowser();
    // The browser fills the page under its hint, laid out a moment after the page was resized.
    TTimer *TimerBrowserTemplates = nullptr;
    void PanelPageTemplatesResize();
    void TimerBrowserTemplatesTimer();
    void BrowserTemplatesImageSelect(int32_t Index);
    // Downloads the content of template Index; true when it is installed afterwards.
    bool DownloadTemplateContent(int32_t Index);
    const std::vector<postcard::TTemplateEntry> &Templates() const { return FTemplates; }
    // The browser's pointer events; X and Y in the browser's client coordinates.
    void BrowserTemplatesMouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    void BrowserTemplatesMouseMove(int32_t X, int32_t Y);
    void BrowserTemplatesMouseLeave();
    // The demo of a template over its thumbnail: muted, looping, with its time badge.
    void PlayTemplateDemo(int32_t Index);
    void StopTemplateDemo();
    void TimerTemplateDemoTimer();
    void TimerPreviewTimer();
    void TimerPlayerResumeTimer();
    void FFPlayerPlayState(TPlayState State);
    QString TemplateFile(int32_t Index) const;

    // Files page: the browser and FileItems change together.
    int32_t AddFiles(const QStringList &Files);
    void ButtonAddFilesClick();
    // The double click on a thumbnail: its file replaced through the open dialog.
    void ReplaceSelectedFile();
    // Thumbnail Index takes the first of Files that fits; false when none did.
    bool ReplaceFile(int32_t Index, const QStringList &Files);
    void DeleteSelectedFiles();
    void ClearFiles();
    void ButtonRandomClick();
    // Asks first; Yes removes every file.
    void ButtonClearFilesClick();
    // Moves the selected thumbnails one place left or right.
    void ButtonMoveFileClick(bool Left);
    void ButtonAddFolderClick();
    // Adds the pictures and videos of Folder the template still needs; gives how many.
    int32_t AddFolder(const QString &Folder);
    // The buttons over the selected thumbnail; hidden without one or when it is scrolled away.
    void PlaceClipButtons();
    // The file commands on the entry named by the clip buttons' Tag.
    void ButtonRotateClick();
    void ButtonCropClick();
    void ButtonCutClick();
    void ButtonMuteClick();
    // The thumbnail index whose duration badge holds the client point, -1 for none.
    int32_t TimePanelAtPos(int32_t X, int32_t Y) const;

    // Music page.
    bool LoadTemplateMusic(const QString &TemplateFile);
    void ListTemplateMusic();
    void DeleteSelectedMusic();
    void UpdateMusicDurationLabels();
    // Listens to track Index in its cut range, or stops it when it is the one playing.
    void PlayMusicTrack(int32_t Index);
    void StopMusicPreview();
    // The end of the play range: the preview pauses back at its start.
    void TimerBassPlayerPositionTimer();
    // Adds tracks from the music library (its three senders) or from files (the others).
    void ButtonAddMusic1Click(TObject *Sender);
    void ButtonAddMusicClick();
    // Adds Files (with Titles where given) end to end; the ones that do not open are listed in
    // one message. Gives how many were added.
    int32_t AddMusicFiles(const QStringList &Files, const QStringList &Titles);
    // A click on a row: its play picture plays or stops it, its right end opens the trim window,
    // elsewhere it only selects. Without a sender only the refresh.
    void ListBoxMusicClick(TObject *Sender);
    void ListBoxMusicDrawItem(int32_t Index, const TRect &R, bool Selected);
    void ListBoxMusicMouseMove(int32_t X, int32_t Y);
    void ListBoxMusicExit();
    void ButtonDeleteMusicClick();
    void ButtonClearMusicClick();
    void ButtonGoTopClick();
    void ButtonGoBottomClick();
    void ButtonMusicFadersClick();
    void FillMusicList(int32_t Index);
    void ApplyMusicCut();
    void BassPlayerEndPlaying();
    void BassPlayerPause();
    void PanelBoxMusicResize();

    // Editor page: the template loaded and filled with the user's files, its texts listed, the
    // preview at the start. False when the file is missing, refused or the preparation failed.
    bool PrepareEditorStep(const QString &TemplateFile, bool ReplaceMusic);
    // The template prepared last; empty while none.
    const QString &FileTemplate() const { return FFileTemplate; }
    // Plays or pauses the preview; at the end it starts again from 0.
    void ButtonPlayClick();
    bool GetPreviewPlaying() const;
    // The presenter's tick: the current frame under the layers, the bar and the time label.
    void TimerViewTimer();
    // The engine plays slide Index now (main thread): the timeline selects it.
    void OnChangeFilePlayIndex(int32_t Index);
    // Retries a start that had to wait for the engine.
    void TimerStartPlayTimer();
    // The view's active layer changed: its track and its text frame follow.
    void VyqProjectViewChangeActiveLayer();
    // The bar was moved by the program: the preview seeks there.
    void ProgressBarChange();
    // The timeline's and the bar's handlers.
    void TimeLineMouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    void TimeLineMouseUp();
    void TimeLineMoveChangeTime();
    void TimeLineSelectLayer(TObject *Sender);
    void TimeLineUnSelectLayer();
    TBitmap32 *TimeLineGetTransitionBitmap32(int32_t Group, int32_t Index);
    void ProgressBarChangePosBegin();
    void ProgressBarChangePosMoving(int64_t NewPosition);
    void ProgressBarChangePosEnd();
    // Loads the slide picked on the timeline into the preview.
    void TimeLineClick();
    void TimerLoadVideoTimer();
    // The play, step and progress controls, usable only with slides.
    void EnablePlayerControls(bool Enable);
    void ShowTimeLabel(int64_t Ms);
    // An edit made on the timeline: the slides' places, the length and the preview follow.
    void TimeLineChanged();
    // The presenter's tick: the engine's position on the bar, the cursor and the label.
    void TimerPositionTimer();
    // The preview engine's position event: Player's position in µs within its file.
    void OnPlayerPosition(TObject *Player, int64_t PosUs);
    // One frame forward or back; the preview stays paused.
    void ButtonNextStepClick();
    void ButtonBackStepClick();
    // After a step or a seek: the engine's position on the bar, the frame drawn on the next tick.
    void ShowSteppedPosition();
    void SaveTextLayersData();
    TProjectVideoEditor *Editor() const { return FEditor.get(); }
    TTimeLineModel *TimeLine() const { return FTimeLine; }
    postcard::TWizardEditor &EditorParts() { return *FEditorParts; }
    postcard::TTimeLinePreview &TimeLinePreview() { return *FTimeLinePreview; }
    TPostcardHost &Host() { return FHost; }

    // Finish page: each closes the wizard with OK; the caller then runs GenerateProject.
    void ButtonEditPostcardClick();
    void ButtonSavePostcardClick();
    // Hands the postcard to the main window through the host; false when nothing was opened.
    bool GenerateProject();

    postcard::TFileNeeds Need() const { return FNeed; }
    // The length each video place of the chosen template needs, by the video's rank.
    const std::vector<int64_t> &NeededVideoDurations() const { return fNeededVideoDurations; }
    TWizardFileItems FileItems;
    std::unique_ptr<TTrackList> TempTrackList;

    TPanel *PanelTop = nullptr;
    TLabel *LabelNumPage = nullptr;
    TLabel *LabelPage = nullptr;
    TPanel *PanelBottom = nullptr;
    TButton *ButtonClose = nullptr;
    TButton *ButtonBack = nullptr;
    TButton *ButtonNext = nullptr;
    TPanel *Pages[PageCount] = {};

    TLabel *LabelHintTemplate = nullptr;
    TImageEnMView *BrowserTemplates = nullptr;
    TImage *TemplateDemo = nullptr;
    TTimer *TimerTemplateDemo = nullptr;
    TTimer *TimerPreview = nullptr;
    TTimer *TimerPlayerResume = nullptr;
    std::unique_ptr<TFFPlayer> FFPlayer;

    TImageEnMView *BrowserFiles = nullptr;
    TLabel *LabelEmptyFiles = nullptr;
    TLabel *LabelHintFiles = nullptr;
    TButton *ButtonAddFiles = nullptr;
    TButton *ButtonDelFiles = nullptr;
    TButton *ButtonClearFiles = nullptr;
    TButton *ButtonRandom = nullptr;
    TButton *ButtonAddFolder = nullptr;
    TButton *ButtonMoveFile1 = nullptr;
    TButton *ButtonMoveFile2 = nullptr;
    TButton *ButtonRotate = nullptr;
    TButton *ButtonCrop = nullptr;
    TButton *ButtonCut = nullptr;
    TButton *ButtonMute = nullptr;
    // The file browser's popup; its shortcuts work while the files page shows.
    TPopupMenu *PopupBrowserFiles = nullptr;
    TMenuItem *ItemAddFiles = nullptr;
    TMenuItem *ItemAddFolder = nullptr;
    TMenuItem *ItemDelFiles = nullptr;
    TMenuItem *ItemClearFiles = nullptr;
    void FormShortCut(TWMKey &Msg, bool &Handled);
    // Over the template browser while a long listing loads.
    TPanel *PanelLoadFiles = nullptr;
    class TsProgressBar *ProgressBarLoadFiles = nullptr;
    void BuildFilesPopupAndLoadPanel();
    void ShowTemplatesLoading(int32_t Index, int32_t Count);
    // A file load runs its message loop: the window must not close under it.
    bool FLoadingFiles = false;

    TButton *ButtonMusicCollection = nullptr;
    TButton *ButtonAddMusicFile = nullptr;
    TPanel *PanelBoxMusic = nullptr;
    TListBox *ListBoxMusic = nullptr;
    TButton *ButtonMusicLibrary = nullptr;
    TButton *ButtonAddMusicFromFile = nullptr;
    TLabel *LabelHintMusic = nullptr;
    TButton *ButtonMusicFaders = nullptr;
    TButton *ButtonAddMusic1 = nullptr;
    TButton *ButtonDeleteMusic = nullptr;
    TLabel *LabelMoveMusic = nullptr;
    TButton *ButtonGoTop = nullptr;
    TButton *ButtonGoBottom = nullptr;
    TButton *ButtonClearMusic = nullptr;
    TPopupMenu *PopupMenuMusic = nullptr;
    TMenuItem *ItemMusicLibrary1 = nullptr;
    TMenuItem *ItemAddMusic = nullptr;
    // The program's trim window while this page has it open; made on first use.
    TFormCutMusic *FormCutMusic = nullptr;
    std::unique_ptr<musictrim::TSoundParams> ParamsFormCutMusic;
    TLabel *LabelMusicTime1 = nullptr;
    TLabel *LabelMusicTime2 = nullptr;
    // The music page's own preview player.
    TBassPlayer *BassPlayer = nullptr;
    TTimer *TimerBassPlayerPosition = nullptr;

    // The preview over its bar, the play buttons centred between the time and the sound switch; the
    // view fits its panel again a moment after the panel was resized.
    TPanel *PanelPlayer = nullptr;
    TPanel *PanelPlayerBottom = nullptr;
    TPanel *PanelPlayerBottomBtns = nullptr;
    TTimer *TimerVyqProjectViewRealign = nullptr;
    void PanelPlayerResize();
    void PanelPlayerBottomResize();
    void PanelVYQResize();
    void TimerVyqProjectViewRealignTimer();
    // Fits the view into its panel with the project's ratio; the players take its size.
    void RealignProjectView();
    TPanel *PanelVYQ = nullptr;
    TVyqProjectView *VyqProjectView = nullptr;
    TScrollBox *ListTextLayers = nullptr;
    // The component named "TimeLine"; its model is the wizard's timeline.
    TTimeLineEx *TimeLineControl = nullptr;
    TPosbarEx *ProgressBar = nullptr;
    TButton *ButtonPlay = nullptr;
    TButton *ButtonBackStep = nullptr;
    TButton *ButtonNextStep = nullptr;
    TLabel *LabelTime = nullptr;
    TTimer *TimerView = nullptr;
    TTimer *TimerStartPlay = nullptr;
    // Shown while a start waits for the engine.
    TPanel *PanelWaitPlay = nullptr;
    TLabel *LabelWait = nullptr;

    TLabel *LabelPostcardReady = nullptr;
    TButton *ButtonEditPostcard = nullptr;
    TButton *ButtonSavePostcard = nullptr;

    // The preview's sound switch; its Tag is 1 while muted. ImageListPlayer holds its two pictures,
    // sound on and muted.
    TSpeedButton *ButtonPlayerMute = nullptr;
    TImageList *ImageListPlayer = nullptr;
    void ButtonPlayerMuteClick();
    void UpdatePlayerMuteButton();
    // What the video layers' players ask (through a copy they read on their own threads).
    bool GetVideoLayersMute() const;
    // Finish page: a hint over the two choices, the picture and the choices centred below it.
    TPanel *PanelHintFinish = nullptr;
    TLabel *LabelHintFinish = nullptr;
    TPanel *PanelPageFinishArea = nullptr;
    TPanel *PanelPageFinishButtons = nullptr;
    TImage *ImageFinish = nullptr;
    TLabel *LabelFinishAction = nullptr;
    void PanelPageFinishAreaResize();

private:
    friend class postcard::TWizardTimeLineEngine;
    void BuildLayout();
    // At creation: into the primary monitor's work area, or another monitor's whole bounds.
    void FitFormToScreen();
    void FitFormToWorkArea();
    void BuildPageLayouts();
    // The monitor work area the window was fitted to last; empty until the first fit.
    TRect FMonWorkAreaRect{};
    void BuildMusicPage();
    void OpenMusicCut(int32_t Index);
    void BuildTimeLine(TPanel *Editor);
    void RefreshTimeLine();
    void BuildEditorPages();
    void BuildFinishPage();
    // Muted while the button is pressed or hidden: the music and the engine follow at once.
    void ApplyPlayerMute();
    void UpdatePreviewRange();
    void ShowPreviewPosition(int64_t Ms);
    void FormCloseQuery(bool &CanClose);
    QImage TemplateThumbnail(int32_t Index) const;
    void UpdateFilesHint();
    void BrowserFilesImageDraw2(int32_t Index, const TRect &ImageRect, TCanvas *Canvas);
    bool NextFromTemplates();
    bool NextFromFiles();
    void NextFromMusic();

    QSize DownloadBadgeSize() const;
    void PaintDemoBadges(QImage &Picture, int64_t PtsUs);
    int32_t FPointerItem = -1; // the thumbnail under the pointer, -1 for none
    bool FStartPaint = false;
    bool FUpdatePosition = false;
    bool FOpenVideo = false;
    QImage FileThumbnail(TWizardFileItem &Item) const;
    void RefreshFileThumbnail(int32_t Index);
    bool ClipIndexValid(int32_t Index) const;
    void BrowserFilesMouse(int32_t X, int32_t Y);
    bool FCropFlag = false;
    // The volume popup edits these copies; its close handler writes them back to the entry.
    bool FPopupMute = false;
    int32_t FPopupVolume = 100;
    std::vector<TRect> BrowserTimePanels;
    std::unique_ptr<TVideoEffectsManager> ManagerEffects;

    TPostcardHost &FHost;
    QString fBasePathTemplates;
    QString fAppPostcardPath;
    postcard::TTemplateNames AssociateTemplateNames;
    std::vector<postcard::TTemplateEntry> FTemplates;
    postcard::TFileNeeds FNeed;
    std::vector<int64_t> fNeededVideoDurations;
    int32_t FStep = 0;
    int32_t FOldIndexTemplate = -1;
    QString FFileTrackTemplate;
    int64_t FProjectDuration = 0;
    // The timeline control's model.
    TTimeLineModel *FTimeLine = nullptr;
    // The timeline's pictures; the control draws from its list.
    std::unique_ptr<TTimeLineSkinPreset> FTimeLineSkin;
    // Set while a layer is selected from the timeline, and while the wizard itself changes the
    // timeline's selection: the selection handlers stay out then.
    bool FSelectLayerFlag = false;
    std::unique_ptr<TProjectVideoEditor> FEditor;
    QString FFileTemplate;
    bool FProgressChanging = false;
    // The presenter draws the current frame again on its next tick.
    bool FSourceUpdate = false;
    // The presenter fetches the idle main player's frame again.
    bool FSource32Update = false;

    std::unique_ptr<postcard::TWizardTimeLineEngine> FTimeLineEngine;
    std::unique_ptr<postcard::TTimeLinePreview> FTimeLinePreview;

    // Last: the preview's players and worker read the members above.
    std::unique_ptr<postcard::TWizardEditor> FEditorParts;
};
