#pragma once
// The camera settings dialog: recordings folder, frame size, frame rate, flips and the nine picture
// controls. Every change reaches the running camera at once; only saving keeps them, any other close
// puts the camera back as it was.
#include "platform/capture/CaptureGraph.h"
#include "platform/vcl/Forms.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

class TsBitBtn;
class TsCheckBox;
class TsComboBox;
class TsEdit;
class TsLabel;
class TsPanel;
class TsTrackBar;

// A folder shortened to fit: "/home/.../Videos/Web/", "/home/.../Web/", else "/.../Web/". Fits tells
// whether a text is narrower than the edit.
QString ShortOutputFolder(const QString &Path, const std::function<bool(const QString &)> &Fits);

class TFormWebCamSettings : public TForm
{
public:
    explicit TFormWebCamSettings(TComponent *AOwner);
    ~TFormWebCamSettings() override;

    // Takes the caller's record, remembers the camera's mode and flip, fills the lists and reads the
    // controls: everything before the dialog is shown.
    void Prepare(const TPreviewPanel *Preview, bool Recording, const TRecordOptions &Options);
    // After the dialog closed: saved, Options gets the new values (true); else the camera is put back.
    bool Finish(TRecordOptions &Options);

    void InitVideoModes();
    void GetCamOptions(bool Reset);
    void SaveCamOptions();
    void ShowOutputFolder(const QString &Path);
    void SaveRecordOptions();

    void ButtonApplyClick(TObject *Sender);
    void ButtonResetOptionsClick(TObject *Sender);
    void cboVideoModesChange(TObject *Sender);
    void cboVideoFPSChange(TObject *Sender);
    void chkHorizFlipClick(TObject *Sender);
    void TrkBarExposureChange(TObject *Sender);
    void EditFolderOutputChange(TObject *Sender);
    void EditFolderOutputEnter(TObject *Sender);
    void EditFolderOutputExit(TObject *Sender);
    void SelectPathButtonClick(TObject *Sender);

    struct TControlRow {
        TsLabel *Label = nullptr;
        TsTrackBar *TrkBar = nullptr;
        TsCheckBox *ChkAuto = nullptr;
        // The camera reported a range for the control.
        bool Enabled = false;
    };

    TsBitBtn *ButtonApply = nullptr;
    TsBitBtn *ButtonClose = nullptr;
    TsBitBtn *ButtonResetOptions = nullptr;
    TsPanel *GrBoxRecordOptions = nullptr;
    TsLabel *GrBoxRecordOptionsCaption = nullptr;
    TsLabel *LblPathCaption = nullptr;
    TsEdit *EditFolderOutput = nullptr;
    TsBitBtn *SelectPathButton = nullptr;
    TsLabel *LblFrameSizeCaption = nullptr;
    TsComboBox *cboVideoModes = nullptr;
    TsLabel *LblFPSCaption = nullptr;
    TsComboBox *cboVideoFPS = nullptr;
    TsPanel *PanelFlip = nullptr;
    TsCheckBox *chkHorizFlip = nullptr;
    TsCheckBox *chkVertFlip = nullptr;
    TsPanel *GrBoxCamOptions = nullptr;
    std::array<TControlRow, ccControlCount> Rows{};

    int32_t GrBoxRecordOptionsHeight = 0;
    int32_t FormHeight = 0;
    bool FApplySettings = false;
    TRecordOptions RecordOptions;
    TPreviewPanel FPreview;
    int32_t VideoModesOldIndex = -1;
    bool FCamReadOption = false;
    // Set around the dialog's own changes of the lists and flip boxes.
    bool FUpdating = false;

private:
    TCamera *Camera() const;
    void UpdateFlipRow(TCamera &C);
    int32_t FlipFromBoxes() const;
    void CheckFlipBoxes(int32_t Mode);

    bool FRecording = false;
    bool FCameraFound = false;
    bool FFolderEditing = false;
    std::optional<TCameraFormat> FStartMode;
    int32_t FStartFlip = 0;
};

// Shows the dialog modally for Options' camera; true when the user saved (Options then holds the
// new values, which are stored too).
bool ShowWebCamSettings(const TPreviewPanel *Preview, bool Recording, TRecordOptions &Options);
// Closes an open dialog as cancelled because its camera went away (the camera is not put back).
void CloseWebCamSettings();
// The last dialog was closed because its camera went away.
bool WebCamSettingsDeviceLost();
