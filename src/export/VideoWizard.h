#pragma once
// The save-video wizard: a borderless modal window with three pages. The first page chooses what to
// make (formats, devices, sites or DVD, a list entry and a quality) and where; the progress page
// follows the job the caller's handlers run; the final page opens the result. The wizard renders
// nothing itself: the events of TVideoWizardParams start and stop the work. Main thread only.
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "src/export/ActionsVideoWizardDVD.h"
#include "src/export/RemainingTime.h"
#include "src/export/VideoWizardParams.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>

class TBevel;
class TBitmap32;
class TImage;
class TImage32;
class TImageEnMView;
class TMCDBurnerExe;
class TSaveDialog;
class TShape;
class TStringList;
class TTimer;
class TsComboBox;
class TsEdit;
class TsGauge;
class TsLabel;
class TsListBox;
class TsPageControl;
class TsPanel;
class TsRadioButton;
class TsSpeedButton;
class TsTabSheet;
namespace Qorv
{
class TDevicePresets;
class TGroupDevices;
} // namespace Qorv

class TFormVideoWizard : public TForm, public TDvdWizardHost
{
public:
    explicit TFormVideoWizard(TComponent *AOwner);
    ~TFormVideoWizard() override;

    // ---- Title area ----
    TShape *ShapeBorder = nullptr;
    TsPanel *PanelTitle = nullptr;
    TsLabel *LabelTitle = nullptr;
    TImage *ImageIconTitle = nullptr;
    TsSpeedButton *ButtonClose = nullptr;

    // ---- Pages ----
    TsPageControl *PageControlMain = nullptr;
    TsTabSheet *PageParams = nullptr;
    TsTabSheet *PageProgress = nullptr;
    TsTabSheet *PageFinal = nullptr;

    // ---- First page: modes, list, name and folder ----
    TsPanel *PanelModes = nullptr;
    TsSpeedButton *ButtonMode1 = nullptr;
    TsSpeedButton *ButtonMode2 = nullptr;
    TsSpeedButton *ButtonMode3 = nullptr;
    TsSpeedButton *ButtonMode4 = nullptr;
    TsPanel *PanelList = nullptr;
    TsLabel *LabelListFormats = nullptr;
    TsListBox *ListBoxFormats = nullptr;
    TsLabel *LabelMoreFormats = nullptr;
    // Row backgrounds of the list: selected and under the mouse; never shown themselves.
    TImage32 *Image32Selection = nullptr;
    TImage32 *Image32Moving = nullptr;
    TsPageControl *PageControlModes = nullptr;
    TsTabSheet *PageModeFormat = nullptr;
    TsTabSheet *PageModeDVD = nullptr;
    TsTabSheet *PageModeList = nullptr;
    TsPanel *PanelFileName = nullptr;
    TsLabel *LabelFileName = nullptr;
    TsPanel *PanelEditFileName = nullptr;
    TsEdit *EditFileName = nullptr;
    TsLabel *LabelPath = nullptr;
    TsPanel *PanelEditPath = nullptr;
    TsEdit *EditPath = nullptr;
    TsSpeedButton *ButtonSelectPath = nullptr;
    TsPanel *PanelBottom = nullptr;
    TsSpeedButton *ButtonBack = nullptr;
    TsSpeedButton *ButtonSave = nullptr;
    TsSpeedButton *ButtonCloseBottom1 = nullptr;

    // Formats, devices and sites (PageModeFormat).
    TsLabel *LabelFormatTitle = nullptr;
    TsLabel *LabelFormatQuality = nullptr;
    TsRadioButton *ButtonFormatQuality1 = nullptr;
    TsRadioButton *ButtonFormatQuality2 = nullptr;
    TsRadioButton *ButtonFormatQuality3 = nullptr;
    TsRadioButton *ButtonFormatQualityUser = nullptr;
    TsLabel *LabelFormatFrameSize = nullptr;
    TsLabel *LabelFormatFrameSizeInfo = nullptr;
    TBevel *BevelFormatHint = nullptr;
    TImage *ImageFormatHint = nullptr;
    TsLabel *LabelFormatHint = nullptr;
    TsPanel *PanelWebPlayerSize = nullptr;
    TsLabel *LabelWebPlayerSize = nullptr;
    TsPanel *PanelEditWebPlayerSizeX = nullptr;
    TsEdit *EditWebPlayerSizeX = nullptr;
    TsLabel *LabelWebPlayerSizeX = nullptr;
    TsPanel *PanelEditWebPlayerSizeY = nullptr;
    TsEdit *EditWebPlayerSizeY = nullptr;
    TsLabel *LabelWebPlayerSizePixels = nullptr;
    TsSpeedButton *ButtonFormatSettings = nullptr;

    // DVD (PageModeDVD).
    TsLabel *LabelDVDTitle = nullptr;
    TsLabel *LabelDVDType = nullptr;
    TsComboBox *ComboBoxDVDType = nullptr;
    TsPanel *PanelBurner = nullptr;
    TsLabel *LabelBurner = nullptr;
    TsComboBox *ComboBoxBurner = nullptr;
    TsLabel *LabelDVDQuality = nullptr;
    TsRadioButton *ButtonFormatDVDQuality1 = nullptr;
    TsRadioButton *ButtonFormatDVDQuality2 = nullptr;
    TsRadioButton *ButtonFormatDVDQuality3 = nullptr;
    TsRadioButton *ButtonFormatDVDQualityUser = nullptr;
    TsLabel *LabelDVDScreen = nullptr;
    TsRadioButton *ButtonFormatDVD16x9 = nullptr;
    TsRadioButton *ButtonFormatDVD4x3 = nullptr;
    TBevel *BevelDVDHint = nullptr;
    TImage *ImageDVDHint = nullptr;
    TsLabel *LabelDVDHint = nullptr;
    TsSpeedButton *ButtonFormatSettingsDVD = nullptr;

    // Device browser (PageModeList).
    TsLabel *LabelModeListTitle = nullptr;
    TImageEnMView *BrowserDevices = nullptr;

    // ---- Progress page ----
    TsPanel *PanelProgressGroup = nullptr;
    TsPanel *PanelProgress1 = nullptr;
    TsPanel *PanelProgress2 = nullptr;
    TsPanel *PanelProgress3 = nullptr;
    TsPanel *PanelProgress4 = nullptr;
    TsLabel *LabelProgress1 = nullptr;
    TsLabel *LabelProgress2 = nullptr;
    TsLabel *LabelProgress3 = nullptr;
    TsLabel *LabelProgress4 = nullptr;
    // The tag of each picture is its row's state: 0 idle, 1 running, 2 done.
    TImage *ImageProgress1 = nullptr;
    TImage *ImageProgress2 = nullptr;
    TImage *ImageProgress3 = nullptr;
    TImage *ImageProgress4 = nullptr;
    // Range 0 to 1000 each.
    TsGauge *GaugeProgress1 = nullptr;
    TsGauge *GaugeProgress2 = nullptr;
    TsGauge *GaugeProgress3 = nullptr;
    TsGauge *GaugeProgress4 = nullptr;
    TsLabel *LabelProgressTitle1 = nullptr;
    TsLabel *LabelProgressTitle2 = nullptr;
    TsLabel *LabelProgressTitle3 = nullptr;
    TsLabel *LabelProgressTitle4 = nullptr;
    TImage *ImageProgressDone = nullptr;
    TImage *ImageProgressRec = nullptr;
    TsPanel *PanelTimeProgress = nullptr;
    TsLabel *LabelTimeProgressLeft = nullptr;
    TsLabel *LabelTimeProgressRight = nullptr;
    TImage32 *Image32Preview = nullptr;
    TsPanel *PanelProgressBottom = nullptr;
    // Its tag counts stop requests and refused closes.
    TsSpeedButton *ButtonCancelConvert = nullptr;

    // ---- Final page ----
    TsLabel *LabelTitlePageFinal = nullptr;
    TsPanel *PanelFinalButtons = nullptr;
    TsSpeedButton *ButtonFinalOpen1 = nullptr;
    TsSpeedButton *ButtonFinalOpen2 = nullptr;
    TsLabel *LabelInfoCodecs = nullptr;
    TsLabel *LabelInfoBorders = nullptr;
    TsPanel *PanelFinalBottom = nullptr;
    TsSpeedButton *ButtonCloseBottom2 = nullptr;

    // ---- Timers and dialogs ----
    TTimer *TimerStartConvert = nullptr;   // 50 ms, one shot
    TTimer *TimerProgressUpdate = nullptr; // 50 ms while a job runs
    TTimer *TimerFinishConvert = nullptr;  // 50 ms, one shot
    TSaveDialog *SaveDialogISO = nullptr;

    // ---- State ----
    // The caller's record as copied in by ShowVideoWizard.
    TVideoWizardParams VideoWizardParams;
    // The disc recorder client, a child control; made when the DVD list first needs it, null
    // while there is none.
    TMCDBurnerExe *MCDBurner = nullptr;
    // Working copy of the chosen device with its presets.
    std::unique_ptr<Qorv::TDevicePresets> ActiveDevice;
    // Device taken from the browser; owned by the preset database.
    Qorv::TDevicePresets *AdditionalDevice = nullptr;
    std::unique_ptr<TStringList> AssociateCtgNamesList;
    QString PresetsPath;
    // Last row chosen in modes 1 to 4; -1 none.
    std::array<int32_t, 4> LastSelectionInModes{-1, -1, -1, -1};
    std::unique_ptr<TBitmap32> ListBoxSelection;
    std::unique_ptr<TBitmap32> ListBoxMoving;
    std::unique_ptr<TBitmap32> DefaultPreviewProject;
    // While above 0 the quality radio handlers do nothing.
    int32_t UpdatingComponents = 0;
    // The disc writers were just listed, before a mode change held the page from painting: the DVD
    // list's click lists them no second time under that hold.
    bool BurnersJustListed = false;
    bool FirstShow = true;
    bool FirstActive = true;
    // A prepare event refused: the wizard closes on its first activation.
    bool ErrorLoad = false;
    // The DVD steps; null when the caller gave no data folder manager.
    std::unique_ptr<TActionsVideoWizardDVD> ActionsDVD;
    // Set once a stop is requested; the running job holds the same flag, so that it may still read
    // it after the wizard has gone.
    std::shared_ptr<bool> StopProcess = std::make_shared<bool>(false);
    bool IsShowingFinal = false;
    int32_t FinalFileMode = 0;
    QString FinalFileName;
    uint32_t StartProgressTime = 0;
    // The estimate of the video stage's time left.
    TRemainingTime VideoRemaining;
    bool IsTitleMoving = false;
    TPoint TitleFirstPosForm;
    TPoint TitleFirstPointCursor;
    TPoint TitleLastPoint;

    // ---- Handlers ----
    void FormCreate(TObject *Sender);
    void FormDestroy(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormActivate(TObject *Sender);
    void FormCloseQuery(TObject *Sender, bool &CanClose);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void ButtonMode1Click(TObject *Sender);
    void EditFileNameEnter(TObject *Sender);
    void EditFileNameExit(TObject *Sender);
    void EditFileNameKeyPress(TObject *Sender, QChar &Key);
    void EditPathKeyPress(TObject *Sender, QChar &Key);
    void ButtonSelectPathClick(TObject *Sender);
    void PageControlMainChange(TObject *Sender);
    void TimerStartConvertTimer(TObject *Sender);
    void TimerProgressUpdateTimer(TObject *Sender);
    void TimerFinishConvertTimer(TObject *Sender);
    void ButtonSaveClick(TObject *Sender);
    void ButtonCancelConvertClick(TObject *Sender);
    void ButtonCloseClick(TObject *Sender);
    void ButtonCloseBottom2Click(TObject *Sender);
    void ButtonFinalOpen1Click(TObject *Sender);
    void ButtonFinalOpen2Click(TObject *Sender);
    void LabelInfoCodecsClick(TObject *Sender);
    void LabelInfoBordersClick(TObject *Sender);
    void MCDBurnerWriteDone(TObject *Sender, uint8_t DeviceId, bool WriteFailed);
    void LabelTitleMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    void LabelTitleMouseMove(TObject *Sender, TShiftState Shift, int32_t X, int32_t Y);
    void LabelTitleMouseUp(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);

    // ---- Operations ----
    void LoadOutputFolder();
    void SaveOutputFolder();
    // Enables or disables the buttons the expert settings must keep the user from while open.
    void EnableControls(bool Value);
    void CloseWizard(TModalResult Result);
    // The end of the job: the final page, or closing with 3 or 5.
    void ShowFinal(const QString &FileName, bool Success, int32_t Mode);
    void ResetProgress();
    void UpdateProgressRows();
    void UpdateProgressRow(TsLabel *Label, TImage *State, TsGauge *Gauge, TsLabel *Percent);
    void CenterFinalButtons();
    void CreateWebPlayerPage(const QString &FileName);
    // True when the active device is the own-website entry.
    bool IsUserSiteDevice() const;
    // Lists the disc writers into ComboBoxBurner, also when the wizard has no DVD steps.
    void ListBurners();

    // ---- What the DVD steps use ----
    // The recorder client, started on first use; null when it could not be started.
    TMCDBurnerExe *Burner() override;
    void ClearBurners() override;
    void AddBurner(const QString &Name) override;
    int32_t BurnerCount() const override;
    int32_t BurnerIndex() const override;
    void SetBurnerIndex(int32_t Index) override;
    void SetBurnersEnabled(bool Enabled) override;
    bool IsStopProcess() const override { return *StopProcess; }
    QString ISOFileName() const override;
    void SetISOFileName(const QString &FileName) override;
    bool ExecuteISODialog() override;
    QString ProjectFileName() const override { return VideoWizardParams.ProjectFileName; }
    bool BrowseForFolder(const QString &Title, QString &Folder) override;
    void SetBurnProgress(int32_t Percent) override;
    int32_t MessageBox(const QString &Text, uint32_t Flags) override;

    // ---- First page: mode lists, quality and format information ----
    // Made by the wizard before this runs: PanelModes with the mode buttons, PageControlModes with
    // its three sheets, the name and folder fields and PanelBottom with its buttons. This makes
    // PanelList with the list, its labels and the two row-background images, the controls of the
    // three sheets, and binds their handlers.
    void CreateFirstPageComponents();
    // The fixed renames of groups and devices, after the preset database has been loaded.
    void RenameFixedGroups();
    void SelectMode(int32_t Mode, int32_t Row);
    void FillFormatList(int32_t Mode);
    void FillGroupList();
    void ShowDeviceBrowser(Qorv::TGroupDevices *Group, bool SelectAdditional);
    void ChooseBrowserDevice(int32_t Index);
    void UpdateFormatQuality();
    void UpdateDVDQuality();
    void UpdateTitles();
    void LoadCategoryNames();
    QString LocalizeCategoryName(const QString &Name) const;
    void ListBoxFormatsClick(TObject *Sender);
    void ListBoxFormatsDrawItem(TWinControl *Control, int32_t Index, const TRect &Rect,
                                TOwnerDrawState State);
    void ListBoxFormatsMouseEnter(TObject *Sender);
    void ListBoxFormatsMouseMove(TObject *Sender, TShiftState Shift, int32_t X, int32_t Y);
    void LabelMoreFormatsClick(TObject *Sender);
    void ButtonBackClick(TObject *Sender);
    void ButtonFormatQuality2Click(TObject *Sender);
    void ButtonFormatDVDQuality2Click(TObject *Sender);
    void BrowserDevicesDblClick(TObject *Sender);
    void BrowserDevicesMouseUp(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    void BrowserDevicesImageDraw2(TObject *Sender, int32_t Idx, int32_t Left, int32_t Top,
                                  const TRect &ImageRect, TCanvas *Canvas);
    void ButtonFormatSettingsClick(TObject *Sender);
    // ---- End of the first page's block ----

private:
    void CreateComponents();
    void CreateProgressPage();
    void CreateFinalPage();
    // The skinned box with the wizard as its owner: OK and information for messages, the given
    // buttons and the question icon for questions.
    int32_t Message(const QString &Text);
    int32_t Question(const QString &Text, uint32_t Buttons);
    // The surrounding panel of an edit field.
    TsPanel *EditPanelOf(TObject *Sender) const;
    void ShowInfoDialog(bool Borders);
};

// The open wizard, null when none is open.
extern TFormVideoWizard *FormVideoWizard;
