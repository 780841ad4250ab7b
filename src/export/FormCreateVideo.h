#pragma once
// The older create-video dialog: six pages without tabs (presets, quality, progress, end, sites,
// format buttons) that the bottom panel's buttons move between. It leads from a kind of export over
// a preset and the quality page to an output file, runs the export job on its progress page and
// offers the result on its end page. It is the job's sink; what it reads of the editor comes from
// its source (the main window, or the cutting tool). Its methods live in one file per topic:
// FormCreateVideo.cpp (pages and buttons), FormCreateVideoNavigation.cpp, FormCreateVideoRun.cpp
// and FormCreateVideoProgress.cpp. Main thread only.
#include "platform/vcl/Forms.h"
#include "src/export/CreateVideoRules.h"
#include "src/export/RemainingTime.h"
#include "src/foundation/ProgramConsts.h"
#include "src/media/FFmpegOptions.h"
#include "src/render/RenderHost.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TCreateVideoSource;
class TFrameQuality;
class TImage;
class TImage32;
class TSaveDialog;
class TSlideClipMaker;
class TTimer;
class TfrmMain;
class TsGauge;
class TsLabel;
class TsPageControl;
class TsPanel;
class TsSpeedButton;
class TsTabSheet;
namespace wz
{
class TFramePagePresets;
}

class TFormCreateVideo : public TForm, public TRenderHost
{
public:
    // Source must outlive the dialog.
    TFormCreateVideo(TComponent *AOwner, TCreateVideoSource &ASource);
    ~TFormCreateVideo() override;

    TCreateVideoSource &Source() const { return FSource; }

    // ---- Pages ----
    TsPageControl *PageControlMain = nullptr;
    TsTabSheet *PagePresets = nullptr;
    TsTabSheet *PageQuality = nullptr;
    TsTabSheet *PageProgress = nullptr;
    TsTabSheet *PageEndConvert = nullptr;
    TsTabSheet *PageSitePresets = nullptr;
    TsTabSheet *PageVideoButtons = nullptr;
    wz::TFramePagePresets *FramePagePresets = nullptr;
    TsPanel *PanelQuality = nullptr;
    // Made by the source's quality page call, owned by the dialog.
    TFrameQuality *FrameQuality = nullptr;

    // ---- Navigation ----
    TsPanel *PanelNavigation = nullptr;
    TsSpeedButton *SpeedButtonExit = nullptr;
    TsSpeedButton *SpeedButtonBack = nullptr;
    TsSpeedButton *SpeedButtonNext = nullptr;
    // Its Tag is the minimized mark.
    TsSpeedButton *SpeedButtonMinimize = nullptr;
    // Its Tag is the paused mark.
    TsSpeedButton *SpeedButtonPause = nullptr;

    // ---- Format and site buttons ----
    TsPanel *PanelVideoButtons = nullptr;
    TsSpeedButton *ButtonAVIVideo = nullptr;
    TsSpeedButton *ButtonHDVideo = nullptr;
    TsSpeedButton *ButtonVideoDevices = nullptr;
    TsSpeedButton *ButtonSitesVideo = nullptr;
    TsSpeedButton *ButtonOtherFormats = nullptr;
    TsSpeedButton *ButtonDVD = nullptr;
    TsPanel *PanelButtonSite = nullptr;
    TsSpeedButton *PanelSiteYou = nullptr;
    TsSpeedButton *PanelSiteVk = nullptr;
    TsSpeedButton *PanelSiteYoutube = nullptr;
    TsSpeedButton *PanelSiteOdnokl = nullptr;

    // ---- Progress page ----
    TsPanel *PanelPreviewCreate = nullptr;
    TsPanel *sPanel3 = nullptr;
    TImage32 *ImageDefault = nullptr;
    TsPanel *sPanel4 = nullptr;
    TsPanel *PanelLoadFiles = nullptr;
    TsPanel *PanelAudioCreate = nullptr;
    TsPanel *PanelVideoCreate = nullptr;
    TsPanel *PanelLoadSite = nullptr;
    TImage *ImagePrepare = nullptr;
    TImage *ImageAudio = nullptr;
    TImage *ImageVideo = nullptr;
    TImage *ImageWeb = nullptr;
    TsLabel *LabelPreparingFiles = nullptr;
    TsLabel *LabelCreateAudioTrack = nullptr;
    TsLabel *LabelCreateVideoTrack = nullptr;
    TsLabel *LabelProgressDownload = nullptr;
    TsGauge *GaugePrepareFiles = nullptr;
    TsGauge *GaugeAudio = nullptr;
    TsGauge *GaugeVideo = nullptr;
    TsGauge *GaugeProgressWeb = nullptr;
    TsPanel *PanelTime = nullptr;
    TsLabel *LabelTotalTime = nullptr;
    TsLabel *LabelFinishTime = nullptr;

    // ---- End page ----
    TsPanel *PanelFinishConvert = nullptr;
    TsPanel *sPanel10 = nullptr;
    TsSpeedButton *ButtonOpenFile = nullptr;
    TsSpeedButton *ButtonOpenFolderFile = nullptr;
    TsSpeedButton *ButtonOpenFilePlayer = nullptr;

    // ---- Timers and the save dialog ----
    TTimer *TimerVideo = nullptr;
    TTimer *TimerStartEnd = nullptr;
    TTimer *TimerStopConvertException = nullptr;
    TTimer *TimerClose = nullptr;
    TTimer *TimerFocus = nullptr;
    TSaveDialog *SaveDialog = nullptr;

    // ---- Route and run state ----
    TCreateVideoPreset CreateVideoPreset = CRV_NONE;
    bool ButtonsVideoSelect = false;
    bool ShowPresets = false;
    bool PresetsSelect = false;
    bool SiteSelect = false;
    int32_t CategoryIndex = 0;
    int32_t ModeIndex = 0;
    // -1 start, devices and sites; 2 HD; 3 AVI; 7 other formats.
    int32_t FConvMode = -1;
    bool FShown = false;
    TOldOutputOptions VideoOO;
    QString EndFileName;
    createvideo::TProgressClock Clock;
    // The time left as the finish label tells it.
    TRemainingTime Remaining;
    QString fVCodec;
    QString fACodec;
    QString fFrameSizeResult;
    uint32_t fTimeConvStart = 0;
    // The DVD button was pressed: the caller hands over to the wizard's DVD mode once closed.
    bool DvdRequested = false;
    // The slide items' renderer failed: closing asks nothing.
    bool PictureConvertError = false;
    // The job's render form, made by the run and freed with the dialog (or a new run).
    std::unique_ptr<TfrmMain> RenderForm;
    std::unique_ptr<TSlideClipMaker> PicToVideo;

    // ---- Pages and buttons (FormCreateVideo.cpp) ----
    void FormShow(TObject *Sender);
    void FormCloseQuery(TObject *Sender, bool &CanClose);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void FormResize(TObject *Sender);
    void ButtonAVIVideoClick(TObject *Sender);
    void ButtonHDVideoClick(TObject *Sender);
    void ButtonVideoDevicesClick(TObject *Sender);
    void ButtonSitesVideoClick(TObject *Sender);
    void ButtonOtherFormatsClick(TObject *Sender);
    void ButtonDVDClick(TObject *Sender);
    void PanelSiteYoutubeClick(TObject *Sender);
    void PanelSiteVkClick(TObject *Sender);
    void PanelSiteOdnoklClick(TObject *Sender);
    void PanelSiteYouClick(TObject *Sender);
    void FramePagePresetsDevicesListDblClick(TObject *Sender);
    void SpeedButtonExitClick(TObject *Sender);
    void SpeedButtonMinimizeClick(TObject *Sender);
    void PanelNavigationMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                  int32_t Y);
    // Brings the dialog back to the front; the main window runs it when it is activated.
    void TimerFocusTimer(TObject *Sender);
    // Next runs the page navigation, or the preset grid's double click on the preset page.
    void UseNextForPages();
    void UseNextForPresets();
    // What every source's ShowPagePresets and ShowPageQuality do around their own choices: the
    // preset page filled for CategoryIndex (the preset base loaded once, DataBaseLoaded remembering
    // it); the quality page made and reset; its codec buttons from From on hidden; the page finished
    // for Mode, its upload panel hidden while Lock's window is held from repainting.
    void FillPresetsPage(int32_t CategoryIndex, bool &DataBaseLoaded);
    TFrameQuality &BeginQualityPage();
    void HideCodecButtons(int32_t From);
    void ClickCodecButton(int32_t Button);
    void FinishQualityPage(int32_t Mode, TWinControl *Lock);

    // ---- Navigation (FormCreateVideoNavigation.cpp) ----
    void SpeedButtonNextClick(TObject *Sender);
    void SpeedButtonBackClick(TObject *Sender);
    void UpdateNavigation();
    // Asks for the output file; false when cancelled. Tests may answer in its place.
    std::function<bool(QString &FileName)> AskOutputFile;
    // Why the output cannot be written over: it is one of the export's inputs; empty when it can.
    QString OutputProblem(const QString &FileName) const;

    // ---- The run (FormCreateVideoRun.cpp) ----
    // Builds the job from the choices and the clips rendered from the slide items, and starts it.
    // A refusal (missing files, an output that is an input, a job that cannot start) closes the
    // dialog.
    void NextStep(const QStringList &SlideClips);
    // The rate text of the quality page; a rate the page leaves open ("film", words) is the project's.
    QString RunFrameRate(const QString &Text);
    // The items' layer pictures of the run, one per storyboard item (the source's PrepareRun).
    QStringList ItemImages;

    // ---- Progress and end pages (FormCreateVideoProgress.cpp) ----
    void StartConvert();
    void EndConvert(TObject *Sender);
    void UpdateProgress(TObject *Sender);
    void TimerVideoTimer(TObject *Sender);
    void TimerStopConvertExceptionTimer(TObject *Sender);
    void TimerCloseTimer(TObject *Sender);
    void SpeedButtonPauseClick(TObject *Sender);
    void ButtonOpenFileClick(TObject *Sender);
    void ButtonOpenFolderFileClick(TObject *Sender);
    void ButtonOpenFilePlayerClick(TObject *Sender);
    void TrackingSendCreateVideo();
    // The stage picture boxes: nothing, running or done.
    enum TStageIcon { siNone, siRunning, siDone };
    static TStageIcon StageIcon(const TImage *Image);
    void SetStageIcon(TImage *Image, TStageIcon Icon);
    // A run is going: the job or the slide renderer works.
    bool Running() const;

    // ---- The job's sink ----
    void ExportError(const QString &Text) override;
    void ExportFinished(const QString &FileName, bool Success) override;
    bool VideoWizardOpen() override { return false; }
    int32_t VideoWizardMode() override { return 0; }
    bool DvdFormat16x9() override { return true; }
    bool CreateVideoOpen() override { return true; }
    int32_t Gauge(TExportGauge Which) override;
    void SetGauge(TExportGauge Which, int32_t Value) override;
    void SetVideoWizardPreview(const TBitmap32 &) override {}
    void NotifyVideoWizardFinished(const QString &, bool, int32_t) override {}
    bool CreateVideoEndConvert(TObject *Sender) override;
    int32_t MessageBox(const QString &Text, uint32_t Flags, const QString &Caption) override;

    // ---- The job's source: the dialog's source ----
    TProjectVideoEditor *Editor() override;
    TTimeLineModel *TimeLine() override;
    TActionsMusic *ActionsMusic() override;
    TVyqProjectView *LayerView() override;
    TFloatPoint PageSize() override;
    TPoint StoryBoardRatio() override;
    bool LayersOn() override;
    bool VideoLayersOn() override;
    QString ProgramTemp() override;
    void ReloadLayerTemplate() override;
    void SetFinalDuration(int64_t Microseconds) override;
    void StopPreviewPlayers() override;
    bool IsFormCuttingVideoOpen() override;
    bool IsFormRemovingPausesOpen() override;
    bool GetVideoBitmap(int64_t Position, TBitmap32 &Bitmap) override;

private:
    void CreateComponents();
    void CreateProgressPage();
    void CreateEndPage();
    // The site buttons' common steps for a quality mode (0: the preset page only).
    void SiteButton(int32_t Mode);
    void LayoutSiteHint();
    // The Pause button for the running or the paused state.
    void ShowPauseState(bool Paused);
    // Pauses or resumes whatever of the run works.
    void PauseRun(bool Pause);
    // The end of the run, once.
    bool FEnded = false;
    // A message box the job showed, so that a failure is not told twice.
    bool FJobToldUser = false;
    QString FJobError;
    // What Pause paused, resumed by the second press.
    std::vector<std::function<void()>> FResumes;
    // Set while the stop question is up: the slide clips' end waits for the answer (No runs it,
    // Yes drops it), so that no job starts and no message shows meanwhile.
    bool FStopAsked = false;
    std::vector<std::function<void()>> FAfterStopQuestion;
    void AfterStopQuestion(std::function<void()> Call);
    TCreateVideoSource &FSource;
    TPoint FOldWorkingSize;
};

// The open dialog, null when none is open.
TFormCreateVideo *OpenCreateVideoForm();
