#pragma once
// The quality page of the older create-video dialog: codec buttons, a frame-size slider and edit, a
// quality slider with the bitrate and file-size edits kept in step, and a panel of further audio
// and video parameters. It edits a private copy of one device of the older preset catalogue and
// writes the choices into that copy's default preset, where the dialog reads them. Main thread only.
#include "platform/rtl/Types.h"
#include "platform/vcl/Forms.h"
#include "src/export/CreateVideoRules.h"
#include "src/media/FFmpegOptions.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class TStringList;
class TsButton;
class TsCheckBox;
class TsComboBox;
class TsEdit;
class TsLabel;
class TsPanel;
class TsSpeedButton;
class TsTrackBar;

namespace wz
{
class TDatabasePresets;
class TDevicePresets;
class TFormatManager;
class TPreset;
} // namespace wz

// One codec button.
struct TCodecInfo {
    // A codec of the current format, or -1 for a codec setting found among the device's presets.
    int32_t FromFormat = -1;
    QString CodecName;
    QString CodecTag;
    QString CodecPreset;
    TOptionNormType_ NormType = ntAuto;
    TOptionTargetType_ TargetType = ttIgnore;
    QString FileExt;
};

class TFrameQuality : public vcl::TFrame
{
public:
    explicit TFrameQuality(TComponent *AOwner);
    ~TFrameQuality() override;

    // Loads a device and rebuilds the page; nothing for a null device.
    void LoadPresets(const wz::TDevicePresets *Device, TPoint OriginalSize, int64_t Duration,
                     wz::TDatabasePresets *Database, bool PresetMode);
    // From the slider when Sender is PosBarFrameSize, else from the edit's text.
    void SetFrameSize(TObject *Sender);
    // The quality rule from PosBarBitrate, EditBitrate or EditFileSize.
    void SetBitrateValue(TObject *Sender);
    void UpdateOtherParams();
    void SaveFromOtherParams();
    // The pressed button's entry (the highest pressed counts); null for none.
    const TCodecInfo *GetActiveCodec() const;
    // The default preset of the working copy; null without presets.
    wz::TPreset *DefaultPreset() const;

    // Handlers, wired to the controls; hosts and tests call them directly too.
    void ButtonCodec1Click(TObject *Sender);
    void EditFrameSizeChange(TObject *Sender);
    void EditFrameSizeKeyPress(TObject *Sender, QChar &Key);
    // The Enter processing of the size, bitrate and file-size edits.
    void EditEnter(TObject *Sender);
    void EditBitrateChange(TObject *Sender);
    void EditBitrateExit(TObject *Sender);
    void EditFileSizeChange(TObject *Sender);
    void ComboBoxAudioChange(TObject *Sender);
    void ComboBoxFPSKeyPress(TObject *Sender, QChar &Key);
    void ComboBoxBitratesExit(TObject *Sender);
    void ButtonSettingsClick(TObject *Sender);
    void EditLoginWebChange(TObject *Sender);

    TsPanel *PanelHint = nullptr;
    TsLabel *LabelHint = nullptr;
    TsPanel *PanelDevice = nullptr;
    TsPanel *PanelCodecs = nullptr;
    std::array<TsSpeedButton *, 6> ButtonCodec{};
    TsPanel *PanelBaloon = nullptr;
    TsPanel *PanelQuality = nullptr;
    TsLabel *LabelFrameSize = nullptr;
    TsTrackBar *PosBarFrameSize = nullptr;
    TsLabel *LabelQuality = nullptr;
    TsTrackBar *PosBarBitrate = nullptr;
    TsEdit *EditFrameSize = nullptr;
    TsEdit *EditBitrate = nullptr;
    TsLabel *LabelFileSize = nullptr;
    TsEdit *EditFileSize = nullptr;
    TsLabel *LabelMB = nullptr;
    TsButton *ButtonSettings = nullptr;
    TsPanel *PanelOther = nullptr;
    TsComboBox *ComboBoxFPS = nullptr;
    TsComboBox *ComboBoxAudio = nullptr;
    TsComboBox *ComboBoxModes = nullptr;
    TsComboBox *ComboBoxSamples = nullptr;
    TsComboBox *ComboBoxBitrates = nullptr;
    TsCheckBox *CheckBoxDeinterlace = nullptr;
    // The web-upload login panel; no upload helper ships, so the hosts keep it hidden.
    TsPanel *sPanel4 = nullptr;
    TsCheckBox *CheckBoxPostWeb = nullptr;
    TsEdit *EditLoginWeb = nullptr;
    TsEdit *EditPassWeb = nullptr;

    // ButtonSettings' pressed state and whether it was ever clicked (its Tag).
    bool SettingsDown = false;
    int32_t SettingsTag = 0;

    const std::unique_ptr<wz::TFormatManager> Formats;
    const std::unique_ptr<wz::TDevicePresets> EditDevice;
    wz::TDatabasePresets *DatabasePresets = nullptr;
    const std::unique_ptr<TStringList> HintsForButtons;
    const std::unique_ptr<TStringList> CaptionsForButtons;
    std::vector<TPoint> FFrameSizes;
    std::vector<TCodecInfo> FCodecs;
    int32_t MaxW = 1920;
    int32_t MaxH = 1080;
    // The film's own rate, which a preset that leaves the rate open keeps ("25" when unknown).
    QString FilmFrameRate;

    int64_t FDuration = 0;
    int32_t FVideoBitrate = 0;
    int32_t FAudioBitrate = 0;
    float FFrameRate = 25.0f;
    float FCodecQualityIndex = 1.0f;
    float FFrameSizeQualityIndex = 1.0f;
    QString FCodecVideo;
    TPoint FOriginalSize;
    TPoint FFrameSize;

private:
    void CreateControls();
    TOldOutputOptions *OO() const;
    // The device's group section; -1 when it has no group.
    bool DeviceSection() const { return FSection >= 0 && FSection != 2; }
    createvideo::TQualityInputs QualityInputs() const;
    void UpdateFrameSizeQualityIndex();
    void UpdateFileSize();
    void StoreFrameSizeAndBitrate();
    void LoadPresetValues();
    void BuildCodecButtons();
    void SelectCodecButton();
    void BuildFrameSizes();
    QString GetCodecButtonCaption(const TCodecInfo &Info) const;
    // Sets an edit's text with its change handler detached.
    void SetEditText(TsEdit *Edit, const QString &Text);
    float CodecFactor(const QString &Codec) const;

    int32_t FSection = -1;
    bool FUpdating = false;
};
