#pragma once
// The web-cam recording tool: the camera is turned on through a small connection dialog, its live
// picture shows in the window, a recording goes to an MKV file in the recordings folder, and the
// result is saved under a chosen name or added to the project.
#include "platform/vcl/Forms.h"
#include "src/mediapanels/WebcamRecording.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>

class TPanel;
class TsBitBtn;
class TsComboBox;
class TsLabel;
class TTimer;
class TSaveDialog;
class TRecordPlayerPanel;
class TDeviceListing;

// What the tool needs of the main window.
class TWebcamHost
{
public:
    virtual ~TWebcamHost() = default;
    // Puts the recording on the storyboard as one undo step; false when it could not.
    virtual bool AddRecording(const QString &FileName) = 0;
    virtual void UsageEvent(const QString &Name, const QString &Value) = 0;
};

// A panel showing the newest picture, kept to its proportions on black.
class TWebcamPicture;

class TFormWebConnect : public TForm
{
public:
    explicit TFormWebConnect(TComponent *AOwner);
    ~TFormWebConnect() override;
    // Lists the devices; when they come in, WantedVideo and WantedAudio are chosen where listed.
    void InitDevices();
    void ShowVideoFormats();
    void SetBtnSts();
    void ComboBoxVDeviceChange(TObject *Sender);
    void ComboBoxFormatsChange(TObject *Sender);
    void ButtonConnectClick(TObject *Sender);
    // Starts the device poll.
    void FormActivate(TObject *Sender);
    // Picks up devices plugged in or pulled out while the dialog is open.
    void TimerDevicesTimer(TObject *Sender);

    TsComboBox *ComboBoxVDevice = nullptr;
    TsComboBox *ComboBoxFormats = nullptr;
    TsComboBox *ComboBoxADevice = nullptr;
    TsBitBtn *ButtonConnect = nullptr;
    TsBitBtn *ButtonCancel = nullptr;
    TTimer *TimerDevices = nullptr;
    bool WebNotFound = false;
    TRecordOptions RecordOptions;
    QString FFrameSizeName;
    QString WantedVideo, WantedAudio;

private:
    void DevicesListed(const TCaptureDeviceTable &Devices);
    void DevicesChecked(const TCaptureDeviceTable &Devices);
    // A listing that hangs must not hold up the dialog: the devices come in when they are ready.
    std::unique_ptr<TDeviceListing> FListing;
};

class TFormCaptureWeb : public TForm
{
public:
    TFormCaptureWeb(TComponent *AOwner, TWebcamHost &Host);
    ~TFormCaptureWeb() override;

    void FormActivate(TObject *Sender);
    void FormCloseQuery(TObject *Sender, bool &CanClose);
    void ButtonConnectionClick(TObject *Sender);
    void ButtonWebCamOptionsClick(TObject *Sender);
    void cboVideoDevicesChange();
    void ButtonStartClick(TObject *Sender);
    void ButtonSaveVideoClick(TObject *Sender);
    void ButtonAddToPrjClick(TObject *Sender);
    void ButtonNewRecordClick(TObject *Sender);
    void TimerDevicesTimer(TObject *Sender);
    void TimerEndRecordTimer(TObject *Sender);
    void UpdateControls();
    bool StartRecording();
    bool SaveRecording(const QString &Name);

    // Whether a camera is on (an entry other than "nothing chosen").
    bool CameraOn() const;
    bool Recording() const { return FRecording; }
    // The picture the window shows now.
    QImage ShownPicture() const;

    TPanel *PanelTop = nullptr;
    TsLabel *LabelCameraName = nullptr;
    TsBitBtn *ButtonConnection = nullptr;
    TsBitBtn *ButtonWebCamOptions = nullptr;
    TPanel *PanelMainPreview = nullptr;
    TWebcamPicture *PanelPreview = nullptr;
    // The finished recording, shown before it is saved.
    TRecordPlayerPanel *PanelPlayer = nullptr;
    TPanel *PanelStatus = nullptr;
    TsLabel *lblStatus1 = nullptr;
    TsLabel *lblStatus2 = nullptr;
    TPanel *PanelBottom = nullptr;
    TsBitBtn *ButtonStart = nullptr;
    TsBitBtn *ButtonAddToPrj = nullptr;
    TsBitBtn *ButtonSaveVideo = nullptr;
    TsBitBtn *ButtonNewRecord = nullptr;
    TsBitBtn *ButtonClose = nullptr;
    TTimer *TimerDevices = nullptr;
    TTimer *TimerEndRecord = nullptr;
    TSaveDialog *SaveDialog = nullptr;

    TRecordOptions RecordOptions;
    // Video devices then "nothing chosen"; audio devices then "without sound".
    QStringList cboVideoDevices, cboAudioDevices;
    int32_t VideoIndex = -1, AudioIndex = -1;
    QString FRegDeviceName, FRegADeviceName, OldVideoDevice, FOutFileName;
    int64_t FCurrentSize = 0, FCurrentDuration = 0;
    bool FRecExeption = false;
    bool fSave = false;
    // 0 show the recording, 1 camera lost, 2 discard.
    int32_t FEndAction = 0;

private:
    // The first list, and each later look for devices plugged in or pulled out.
    void DevicesListed(const TCaptureDeviceTable &Devices);
    void DevicesChecked(const TCaptureDeviceTable &Devices);
    void ShowResultButtons(bool Show);
    void HidePlayer();
    void CameraOff();
    void SaveCaptureSettings();

    TWebcamHost &FHost;
    TWebcamRecorder FRecorder;
    bool FRecording = false;
    bool FActivated = false;
    TPreviewPanel FPreviewPanel;
    // A listing that hangs must not hold up the window: the devices come in when they are ready.
    std::unique_ptr<TDeviceListing> FListing;
};

// The tool's current recording and the discarded ones whose deletion failed.
extern QString RecordFileName;
extern QStringList UndeletedFiles;

// Runs the tool modally: mrOk when the recording was added to the project, else mrCancel. What is
// left of recordings afterwards is deleted.
int32_t ExecuteCaptureWeb(TWebcamHost &Host);
