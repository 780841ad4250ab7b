#pragma once
// The expert settings of the save-video wizard: a borderless dialog that edits a copy of the chosen
// entry's default preset (codecs, frame, rates, bit rates, the logo choice). Apply writes the
// controls into that copy; the opening routine stores it as the entry's user preset.
#include "platform/vcl/Forms.h"
#include "src/export/VideoWizardParams.h"

#include <QString>
#include <memory>

class TsButton;
class TsCheckBox;
class TsComboBox;
class TsLabel;
class TsPanel;
class TStrings;
namespace Qorv
{
class TDevicePresets;
class TFormatManager;
class TMediaFormat;
class TPreset;
class TAudioCodec;
class TVideoCodec;
} // namespace Qorv

class TFormFormatSettings : public TForm
{
public:
    explicit TFormFormatSettings(TComponent *AOwner);
    ~TFormFormatSettings() override;

    // Copies Source into Preset and fills the controls.
    void LoadFromPreset(const Qorv::TPreset *Source);
    // Stores both and sets the check box without running its handler.
    void SetLogoParams(bool ALogoActive, const TOnShowLogoEditorEvent &ALogoEditorEvent);
    // DVD entries keep their codec, frame size and frame rate; called before LoadFromPreset.
    void SetDVDMode(bool Value);
    // The rate a preset that leaves its rate open is encoded at (the project's); shown for such a
    // preset. Set before LoadFromPreset.
    QString ProjectFrameRate = QStringLiteral("25");
    // Raises the logo editor event with the owner as sender.
    void ShowLogoEditorForm(TObject *Sender, bool &ALogoActive);
    void PresetToComponents();
    // Apply writes the preset; this does nothing.
    void ComponentsToPreset() {}

    TsPanel *PanelTitle = nullptr;
    TsLabel *LabelTitle = nullptr;
    TsButton *ButtonClose = nullptr;
    TsPanel *GroupVideo = nullptr;
    TsLabel *LabelVideo = nullptr;
    TsPanel *PanelVideoCodec = nullptr;
    TsLabel *LabelVideoCodec = nullptr;
    TsComboBox *ComboBoxVideoCodec = nullptr;
    TsPanel *PanelVideoPreset = nullptr;
    TsLabel *LabelVideoPreset = nullptr;
    TsComboBox *ComboBoxVideoPreset = nullptr;
    TsPanel *PanelVideoFrameSize = nullptr;
    TsLabel *LabelVideoFrameSize = nullptr;
    TsComboBox *ComboBoxVideoFrameSize = nullptr;
    TsPanel *PanelVideoFrameRate = nullptr;
    TsLabel *LabelVideoFrameRate = nullptr;
    TsComboBox *ComboBoxVideoFrameRate = nullptr;
    TsPanel *PanelVideoBitrate = nullptr;
    TsLabel *LabelVideoBitrate = nullptr;
    TsComboBox *ComboBoxVideoBitrate = nullptr;
    TsPanel *GroupAudio = nullptr;
    TsLabel *LabelAudio = nullptr;
    TsPanel *PanelAudioCodec = nullptr;
    TsLabel *LabelAudioCodec = nullptr;
    TsComboBox *ComboBoxAudioCodec = nullptr;
    TsPanel *PanelAudioMode = nullptr;
    TsLabel *LabelAudioMode = nullptr;
    TsComboBox *ComboBoxAudioMode = nullptr;
    TsPanel *PanelAudioFrequency = nullptr;
    TsLabel *LabelAudioFrequency = nullptr;
    TsComboBox *ComboBoxAudioFrequency = nullptr;
    TsPanel *PanelAudioBitrate = nullptr;
    TsLabel *LabelAudioBitrate = nullptr;
    TsComboBox *ComboBoxAudioBitrate = nullptr;
    TsPanel *GroupLogo = nullptr;
    TsCheckBox *CheckBoxLogo = nullptr;
    TsButton *ButtonLogoParams = nullptr;
    TsPanel *PanelBottom = nullptr;
    TsButton *ButtonCancel = nullptr;
    TsButton *ButtonApply = nullptr;

    bool UpdatingComponents = false;
    // The container of the edited preset; null when none.
    Qorv::TMediaFormat *ActiveFormat = nullptr;
    // The edited copy, made without a device.
    const std::unique_ptr<Qorv::TPreset> Preset;
    bool LogoActive = false;
    TOnShowLogoEditorEvent LogoEditorEvent;
    bool IsDVD = false;

    void FormActivate(TObject *Sender);
    void ComboBoxVideoCodecChange(TObject *Sender);
    void ComboBoxAudioCodecChange(TObject *Sender);
    void ComboBoxVideoFrameSizeChange(TObject *Sender);
    void ComboBoxVideoFrameSizeKeyPress(TObject *Sender, QChar &Key);
    void ComboBoxVideoBitrateChange(TObject *Sender);
    void ComboBoxVideoBitrateKeyPress(TObject *Sender, QChar &Key);
    void ButtonApplyClick(TObject *Sender);
    void ButtonCloseClick(TObject *Sender);
    void ButtonLogoParamsClick(TObject *Sender);
    void CheckBoxLogoClick(TObject *Sender);

private:
    void FormCreate();
    void SetEditableComboHeights();
    void LayoutRows();
    // The codec objects behind the selected items; null when none is selected.
    Qorv::TVideoCodec *SelectedVideoCodec() const;
    Qorv::TAudioCodec *SelectedAudioCodec() const;

    const std::unique_ptr<Qorv::TFormatManager> FormatManager;
    // The rate text shown for a preset whose rate is open: Apply keeps the rate open while it is
    // still the one shown, so the film keeps following the project.
    QString FOpenRateShown;
};

// The open settings dialog, null when none is open.
extern TFormFormatSettings *FormFormatSettings;

// What the settings dialog needs of the window that opens it.
class IFormatSettingsHost
{
public:
    virtual ~IFormatSettingsHost() = default;
    // Owner of the dialog, centred over it.
    virtual TCustomForm *SettingsOwner() = 0;
    // The entry being edited; its default preset is what the dialog starts from.
    virtual Qorv::TDevicePresets &SettingsDevice() = 0;
    virtual bool SettingsForDVD() const = 0;
    // The project's frame rate text, taken by a preset that leaves its rate open.
    virtual QString SettingsProjectFrameRate() const = 0;
    virtual bool &SettingsLogoActive() = 0;
    virtual const TOnShowLogoEditorEvent &SettingsLogoEditorEvent() const = 0;
    // Disables the owner's buttons while the dialog is open, dims and undims it.
    virtual void SettingsOpening() = 0;
    virtual void SettingsClosed() = 0;
    // A user preset was stored: check the manual quality radio and apply it.
    virtual void SettingsStoredUserPreset() = 0;
};

// Opens the dialog modally on the host's entry; on Apply takes the logo choice and, when the
// preset changed, stores it as the entry's user preset. Returns the modal result.
int32_t ShowFormatSettings(IFormatSettingsHost &Host);
