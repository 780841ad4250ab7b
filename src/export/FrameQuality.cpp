/*
 * Builds the controls for codec, frame size, video bitrate, file size and audio settings, and
 * keeps them in step with the default preset of a device copy held by the frame. LoadPresets fills
 * that copy, resolves automatic modes, then builds the codec buttons and size list before reading
 * the bitrate. Later edits go through SetFrameSize and SetBitrateValue, which recalculate the
 * linked controls and write the result to the preset. The codec objects in Formats sit between the
 * preset and the audio and frame rate boxes. Handlers are muted while code changes controls, by
 * FUpdating or by SetEditText.
 */
#include "src/export/FrameQuality.h"

#include "platform/rtl/StringList.h"
#include "platform/vcl/SkinControls.h"
#include "platform/win/Windows.h"
#include "src/export/FormParts.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/StringTable.h"
#include "src/presets/QorvFrameQuality.h"
#include "src/presets/wz_Codecs.h"
#include "src/presets/wz_Presets.h"

#include <QLocale>
#include <cmath>

using namespace createvideo;

using namespace exportforms;

namespace
{

// Gives the label a fixed 150x20 box and returns it, so a caller with a longer caption can widen
// it afterwards, as the deinterlacing label does.
TsLabel *MakeLabel(TComponent *Owner, TWinControl *Parent, const char *Name, const QString &Caption,
                   int32_t X, int32_t Y)
{
    auto *label = Make<TsLabel>(Owner, Parent, Name);
    label->SetCaption(Caption);
    label->SetBounds(X, Y, 150, 20);
    return label;
}

TsComboBox *MakeCombo(TComponent *Owner, TWinControl *Parent, const char *Name, const QStringList &Items,
                      int32_t X, int32_t Y)
{
    auto *combo = Make<TsComboBox>(Owner, Parent, Name);
    for (const QString &item : Items)
        combo->Items().Add(item);
    combo->SetBounds(X, Y, 120, 24);
    return combo;
}

// Accepts a comma or a point as the decimal sign, so "29,97" and "29.97" both give 29.97. Empty or
// non-numeric text gives Default; a parsed 0 or negative number is returned as it is, so callers
// that need a positive value must check for one.
double Number(const QString &Text, double Default)
{
    QString text = Text.trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : Default;
}

// The bitrate handlers strip this same caption and the spaces before parsing, so the text format
// here and the stripping there must change together.
QString KbitText(int32_t Value)
{
    return QString::number(Value) + QLatin1Char(' ') + CAPTION_KBIT;
}

} // namespace

// The helper objects are created in the initialiser list because the control handlers and
// DefaultPreset use them. TranslateForm comes last, once the controls and their captions exist.
TFrameQuality::TFrameQuality(TComponent *AOwner)
    : vcl::TFrame(AOwner), Formats(std::make_unique<wz::TFormatManager>()),
      EditDevice(std::make_unique<wz::TDevicePresets>(nullptr)),
      HintsForButtons(std::make_unique<TStringList>()), CaptionsForButtons(std::make_unique<TStringList>())
{
    SetName(QStringLiteral("FrameQuality"));
    SetBounds(0, 0, 660, 460);
    CreateControls();
    TranslateForm(this, QString());
}

TFrameQuality::~TFrameQuality() = default;

// Start values are set before each OnChange is assigned. In the other order, building the frame
// would run the size and bitrate calculations while the preset copy and FFrameSizes are still
// empty.
void TFrameQuality::CreateControls()
{
    PanelHint = MakePanel(this, this, "PanelHint", alTop, 40);
    LabelHint = Make<TsLabel>(this, PanelHint, "LabelHint");
    LabelHint->SetAlign(alClient);
    LabelHint->SetWordWrap(true);
    PanelDevice = MakePanel(this, this, "PanelDevice", alTop, 80);
    PanelCodecs = MakePanel(this, PanelDevice, "PanelCodecs", alClient, 0);
    static const char *const names[] = {"ButtonCodec1", "ButtonCodec2", "ButtonCodec3",
                                        "ButtonCodec4", "ButtonCodec5", "ButtonCodec6"};
    // The Tag of a button is its index into FCodecs, which is how one click handler serves all
    // six. The shared non-zero GroupIndex makes them exclusive, so pressing one releases the
    // others. They stay hidden until BuildCodecButtons has an entry for them.
    for (int32_t i = 0; i < 6; ++i) {
        TsSpeedButton *button = Make<TsSpeedButton>(this, PanelCodecs, names[i]);
        button->SetGroupIndex(4);
        button->SetTag(i);
        button->SetBounds(6 + i * 74, 8, 68, 64);
        button->SetVisible(false);
        button->OnClick = [this](TObject *Sender) { ButtonCodec1Click(Sender); };
        ButtonCodec[size_t(i)] = button;
    }
    PanelBaloon = MakePanel(this, this, "PanelBaloon", alTop, 168);
    PanelQuality = MakePanel(this, PanelBaloon, "PanelQuality", alClient, 0);
    LabelFrameSize = MakeLabel(this, PanelQuality, "LabelFrameSize", QStringLiteral("Размер кадра:"), 10, 12);
    PosBarFrameSize = Make<TsTrackBar>(this, PanelQuality, "PosBarFrameSize");
    PosBarFrameSize->SetBounds(160, 8, 330, 28);
    // Positions on this slider are indexes into FFrameSizes, not pixels; BuildFrameSizes sets the
    // maximum once the list is known.
    PosBarFrameSize->SetMin(0);
    PosBarFrameSize->OnChange = [this](TObject *Sender) {
        if (!FUpdating)
            SetFrameSize(Sender);
    };
    EditFrameSize = Make<TsEdit>(this, PanelQuality, "EditFrameSize");
    EditFrameSize->SetBounds(500, 10, 100, 24);
    EditFrameSize->SetMaxLength(9);
    EditFrameSize->SetText(QStringLiteral("1920x1080"));
    EditFrameSize->OnChange = [this](TObject *Sender) { EditFrameSizeChange(Sender); };
    EditFrameSize->OnKeyPress = [this](TObject *Sender, QChar &Key) { EditFrameSizeKeyPress(Sender, Key); };
    EditFrameSize->OnExit = [this](TObject *Sender) { EditEnter(Sender); };

    LabelQuality = MakeLabel(this, PanelQuality, "LabelQuality", QStringLiteral("Качество:"), 10, 52);
    PosBarBitrate = Make<TsTrackBar>(this, PanelQuality, "PosBarBitrate");
    PosBarBitrate->SetBounds(160, 48, 330, 28);
    PosBarBitrate->SetMin(SliderMin);
    PosBarBitrate->SetMax(SliderMax);
    PosBarBitrate->SetPosition(3000);
    // Code moves this slider too, when a bitrate or file size is typed. The flag check keeps such
    // a move from being taken for a user's drag and recalculating the bitrate from the rounded
    // position.
    PosBarBitrate->OnChange = [this](TObject *Sender) {
        if (!FUpdating)
            SetBitrateValue(Sender);
    };
    EditBitrate = Make<TsEdit>(this, PanelQuality, "EditBitrate");
    EditBitrate->SetBounds(500, 50, 100, 24);
    EditBitrate->SetMaxLength(10);
    EditBitrate->SetText(QStringLiteral("8000 Kbit"));
    EditBitrate->OnChange = [this](TObject *Sender) { EditBitrateChange(Sender); };
    EditBitrate->OnExit = [this](TObject *Sender) { EditBitrateExit(Sender); };

    LabelFileSize = MakeLabel(this, PanelQuality, "LabelFileSize", QStringLiteral("Размер файла:"), 10, 92);
    EditFileSize = Make<TsEdit>(this, PanelQuality, "EditFileSize");
    EditFileSize->SetBounds(160, 90, 80, 24);
    EditFileSize->SetMaxLength(4);
    EditFileSize->SetNumbersOnly(true);
    EditFileSize->SetText(QStringLiteral("9999"));
    EditFileSize->OnChange = [this](TObject *Sender) { EditFileSizeChange(Sender); };
    EditFileSize->OnExit = [this](TObject *Sender) { EditEnter(Sender); };
    LabelMB = MakeLabel(this, PanelQuality, "LabelMB", QStringLiteral("МБ"), 246, 92);
    // Lets Return finish an entry without leaving the box: the frame size and file size boxes get
    // the same EditEnter treatment as on losing focus.
    const TKeyEvent enter = [this](TObject *Sender, uint16_t &Key, TShiftState) {
        if (Key == VK_RETURN)
            EditEnter(Sender);
    };
    EditFrameSize->OnKeyDown = enter;
    EditBitrate->OnKeyDown = enter;
    EditFileSize->OnKeyDown = enter;
    ButtonSettings = Make<TsButton>(this, PanelQuality, "ButtonSettings");
    ButtonSettings->SetCaption(QStringLiteral("Дополнительно"));
    ButtonSettings->SetBounds(10, 128, 140, 28);
    ButtonSettings->OnClick = [this](TObject *Sender) { ButtonSettingsClick(Sender); };

    PanelOther = MakePanel(this, this, "PanelOther", alTop, 150);
    PanelOther->SetVisible(false);
    MakeLabel(this, PanelOther, "VideoFPSLabel", QStringLiteral("Частота кадров:"), 10, 8);
    ComboBoxFPS = MakeCombo(this, PanelOther, "ComboBoxFPS",
                            {QStringLiteral("5.00"), QStringLiteral("10.00"), QStringLiteral("15.00"),
                             QStringLiteral("23.97"), QStringLiteral("24.00"), QStringLiteral("25.00"),
                             QStringLiteral("29.97"), QStringLiteral("30.00"), QStringLiteral("50.00"),
                             QStringLiteral("60.00")},
                            160, 6);
    MakeLabel(this, PanelOther, "AudioCodecLabel", QStringLiteral("Кодек аудио:"), 10, 38);
    ComboBoxAudio = MakeCombo(this, PanelOther, "ComboBoxAudio", {}, 160, 36);
    MakeLabel(this, PanelOther, "LabelMode", QStringLiteral("Режим:"), 300, 38);
    ComboBoxModes = MakeCombo(this, PanelOther, "ComboBoxModes",
                              {QStringLiteral("Моно"), QStringLiteral("Стерео")}, 450, 36);
    MakeLabel(this, PanelOther, "AudioSampleRateLabel", QStringLiteral("Дискретизация:"), 10, 68);
    ComboBoxSamples = MakeCombo(this, PanelOther, "ComboBoxSamples",
                                {QStringLiteral("8000"), QStringLiteral("11025"), QStringLiteral("22050"),
                                 QStringLiteral("32000"), QStringLiteral("44100"), QStringLiteral("48000")},
                                160, 66);
    MakeLabel(this, PanelOther, "AudioBitrateLabel", QStringLiteral("Битрейт аудио:"), 300, 68);
    ComboBoxBitrates = MakeCombo(this, PanelOther, "ComboBoxBitrates", {}, 450, 66);
    ComboBoxBitrates->SetMaxLength(4);
    // A starting list only. UpdateOtherParams replaces it with the rates of the selected audio
    // codec.
    for (const char *rate : {"8", "12.2", "16", "24", "32", "48", "56", "64", "80", "96", "128", "160", "192",
                             "256", "320", "1411.2", "1024", "1536"})
        ComboBoxBitrates->Items().Add(QLatin1String(rate));
    // One handler serves all five boxes; it compares the sender with ComboBoxAudio, since a change
    // of audio codec also has to refill the other lists.
    for (TsComboBox *combo : {ComboBoxFPS, ComboBoxAudio, ComboBoxModes, ComboBoxSamples, ComboBoxBitrates})
        combo->OnChange = [this](TObject *Sender) { ComboBoxAudioChange(Sender); };
    ComboBoxFPS->OnKeyPress = [this](TObject *Sender, QChar &Key) { ComboBoxFPSKeyPress(Sender, Key); };
    ComboBoxBitrates->OnKeyPress = [this](TObject *Sender, QChar &Key) { ComboBoxFPSKeyPress(Sender, Key); };
    ComboBoxBitrates->OnExit = [this](TObject *Sender) { ComboBoxBitratesExit(Sender); };
    CheckBoxDeinterlace = Make<TsCheckBox>(this, PanelOther, "CheckBoxDeinterlace");
    CheckBoxDeinterlace->SetBounds(10, 104, 20, 20);
    MakeLabel(this, PanelOther, "LabelDeinterlacing",
              QStringLiteral("Убирать полосы на видео (деинтерлейсинг)"), 34, 106)
        ->SetWidth(400);

    sPanel4 = MakePanel(this, this, "sPanel4", alTop, 90);
    sPanel4->SetVisible(false);
    CheckBoxPostWeb = Make<TsCheckBox>(this, sPanel4, "CheckBoxPostWeb");
    CheckBoxPostWeb->SetCaption(QStringLiteral("Сразу загружать видео на YouTube"));
    CheckBoxPostWeb->SetBounds(10, 4, 400, 22);
    MakeLabel(this, sPanel4, "LabelLogin", QStringLiteral("Логин:"), 10, 34);
    EditLoginWeb = Make<TsEdit>(this, sPanel4, "EditLoginWeb");
    EditLoginWeb->SetBounds(160, 32, 240, 24);
    EditLoginWeb->SetMaxLength(300);
    EditLoginWeb->SetTextHint(QStringLiteral("Введите имя пользователя..."));
    MakeLabel(this, sPanel4, "LabelPassword", QStringLiteral("Пароль:"), 10, 62);
    EditPassWeb = Make<TsEdit>(this, sPanel4, "EditPassWeb");
    EditPassWeb->SetBounds(160, 60, 240, 24);
    EditPassWeb->SetMaxLength(300);
    EditPassWeb->SetPasswordChar(QLatin1Char('*'));
    EditPassWeb->SetTextHint(QStringLiteral("Введите пароль..."));
    for (TsEdit *edit : {EditLoginWeb, EditPassWeb})
        edit->OnChange = [this](TObject *Sender) { EditLoginWebChange(Sender); };
}

// Points into EditDevice, so whatever is changed through it lands in the frame's copy and not in
// the device passed to LoadPresets. It can be null, and callers test for that.
wz::TPreset *TFrameQuality::DefaultPreset() const
{
    return EditDevice->GetPreset(EditDevice->GetDefaultPreset());
}

// Hands out a writable pointer even from a const method, because the options belong to EditDevice.
// Null means there is no default preset.
TOldOutputOptions *TFrameQuality::OO() const
{
    wz::TPreset *preset = DefaultPreset();
    return preset != nullptr ? &preset->OO : nullptr;
}

// The name is lowered before the lookup, so "H264" and "h264" get the same factor. An unknown
// codec gets 1.0, which leaves a product unchanged.
float TFrameQuality::CodecFactor(const QString &Codec) const
{
    const int32_t index = wz::IndexOfVideoCodecId(Codec.toLower());
    const float factor = index >= 0 ? wz::VideoCodecFactor(index) : 1.0f;
    // A codec without a factor takes the table's neutral one.
    return factor > 0 ? factor : 1.0f;
}

// Sets the text with OnChange detached. Without this, writing the bitrate box from SetBitrateValue
// would call EditBitrateChange, which calls SetBitrateValue again. The handler is cleared
// explicitly after the move, because a moved-from object is not guaranteed to be empty.
void TFrameQuality::SetEditText(TsEdit *Edit, const QString &Text)
{
    TNotifyEvent handler = std::move(Edit->OnChange);
    Edit->OnChange = nullptr;
    Edit->SetText(Text);
    Edit->OnChange = std::move(handler);
}

// Takes a snapshot of the current fields, so the frame size, frame rate and both factors must be
// up to date before it is called. The audio bitrate is in kbit and the duration in milliseconds.
createvideo::TQualityInputs TFrameQuality::QualityInputs() const
{
    TQualityInputs in;
    in.Width = FFrameSize.X;
    in.Height = FFrameSize.Y;
    in.FrameRate = FFrameRate;
    in.CodecFactor = FCodecQualityIndex;
    in.SizeFactor = FFrameSizeQualityIndex;
    in.DurationMs = FDuration;
    in.AudioBitrate = FAudioBitrate;
    return in;
}

// The size is read from the preset, so the factor follows the last stored size and not text still
// being typed. The negated comparison also catches NaN, and 1.0 then stands in. With no preset the
// previous factor is kept.
void TFrameQuality::UpdateFrameSizeQualityIndex()
{
    if (const TOldOutputOptions *oo = OO()) {
        const TPoint size = ParseSize(oo->FrameSize);
        FFrameSizeQualityIndex = float(Qorv::FrameSizeQualityFactor(size.X, size.Y));
    }
    if (!(FFrameSizeQualityIndex > 0))
        FFrameSizeQualityIndex = 1.0f;
}

// Goes through SetEditText because EditFileSizeChange would otherwise turn the rounded file size
// back into a bitrate and shift the value it was estimated from.
void TFrameQuality::UpdateFileSize()
{
    SetEditText(EditFileSize, QString::number(FileSizeEstimate(FVideoBitrate, FAudioBitrate, FDuration)));
}

// FVideoBitrate is in kbit while the preset holds bits per second, so 8000 is stored as 8000000.
// Size and bitrate are written together, which means both fields must be valid before the call.
void TFrameQuality::StoreFrameSizeAndBitrate()
{
    if (TOldOutputOptions *oo = OO()) {
        oo->FrameSize = SizeText(FFrameSize);
        oo->VideoBitrate = FVideoBitrate * 1000;
    }
}

// Sender names the control whose value is the source: slider position, bitrate text or file size
// text. The other two are rewritten from the result and the source is left alone, so typing is not
// disturbed. The handlers also call this directly with a control of their choice to say which
// value should win.
void TFrameQuality::SetBitrateValue(TObject *Sender)
{
    UpdateFrameSizeQualityIndex();
    std::optional<TQualityResult> result;
    if (Sender == PosBarBitrate)
        result = BitrateFromSlider(QualityInputs(), PosBarBitrate->Position());
    else if (Sender == EditBitrate)
        result = BitrateFromText(QualityInputs(), EditBitrate->Text());
    else if (Sender == EditFileSize)
        result = BitrateFromFileSize(QualityInputs(), EditFileSize->Text());
    // Input that gives no result leaves the last bitrate, the controls and the preset as they
    // were.
    if (!result)
        return;
    FVideoBitrate = result->Bitrate;
    if (Sender != EditBitrate)
        SetEditText(EditBitrate, KbitText(FVideoBitrate));
    if (Sender != PosBarBitrate) {
        // FUpdating is a plain flag, not a counter. A guarded block must not call another one,
        // because the inner block would clear the flag and leave the rest of the outer one
        // unguarded.
        FUpdating = true;
        PosBarBitrate->SetPosition(result->SliderPosition);
        FUpdating = false;
    }
    if (Sender != EditFileSize)
        UpdateFileSize();
    StoreFrameSizeAndBitrate();
}

// Any sender other than the size slider means the text box is the source. Returning early keeps
// the previous FFrameSize.
void TFrameQuality::SetFrameSize(TObject *Sender)
{
    TPoint size;
    const bool fromSlider = Sender == PosBarFrameSize;
    if (fromSlider) {
        const int32_t index = PosBarFrameSize->Position();
        if (index < 0 || index >= int32_t(FFrameSizes.size()))
            return;
        size = FFrameSizes[size_t(index)];
    } else {
        size = ParseSize(EditFrameSize->Text());
    }
    // What is kept is the size returned by H263FrameSize for the preset's codec, which need not be
    // the size that was entered.
    if (const TOldOutputOptions *oo = OO())
        size = H263FrameSize(size, oo->VideoCodec);
    // A size of 0 keeps the last good one.
    if (size.X <= 0 || size.Y <= 0)
        return;
    FFrameSize = size;
    // Only the control that was not the source is updated. A typed size missing from the list
    // moves the slider to the nearest entry, while the text stays as typed.
    if (!fromSlider) {
        FUpdating = true;
        PosBarFrameSize->SetPosition(NearestSizeIndex(FFrameSizes, size));
        FUpdating = false;
    } else {
        SetEditText(EditFrameSize, SizeText(size));
    }
    // LoadPresets sets the bitrate to 0 before building the size list. Skipping this block then
    // matters: storing here would overwrite the preset's bitrate before LoadPresetValues has read
    // it.
    if (FVideoBitrate > 0) {
        // The quality slider stays where it is and the bitrate is worked out again for the new
        // size, so a size change keeps the chosen quality. The store below is still needed, as
        // SetBitrateValue returns before storing when it gets no result.
        SetBitrateValue(PosBarBitrate);
        StoreFrameSizeAndBitrate();
    }
}

// Copies the preset's values into the working fields, turning bits per second into kbit: 1500000
// becomes 1500. Frame rate, codec factor and size factor are set before SetBitrateValue because
// QualityInputs passes them to the calculation that places the slider.
void TFrameQuality::LoadPresetValues()
{
    TOldOutputOptions *oo = OO();
    if (oo == nullptr)
        return;
    FAudioBitrate = oo->AudioBitrate / 1000;
    FFrameRate = float(Number(oo->FrameRate, 25.0));
    // Number covers text that does not parse; this covers a rate that parses but is 0 or negative.
    if (!(FFrameRate > 0))
        FFrameRate = 25.0f;
    FCodecVideo = oo->VideoCodec;
    FCodecQualityIndex = CodecFactor(FCodecVideo);
    UpdateFrameSizeQualityIndex();
    SetEditText(EditBitrate, KbitText(oo->VideoBitrate / 1000));
    SetBitrateValue(EditBitrate);
}

// Entry point for showing a device. A null Device changes nothing. The device is copied first, and
// the modes that mean original or automatic are then replaced by concrete values in the copy.
void TFrameQuality::LoadPresets(const wz::TDevicePresets *Device, TPoint OriginalSize, int64_t Duration,
                                wz::TDatabasePresets *Database, bool)
{
    if (Device == nullptr)
        return;
    FVideoBitrate = 0;
    FDuration = Duration;
    FOriginalSize = OriginalSize;
    EditDevice->CopyFrom(Device);
    // Device sections drive several choices later on; -1 stands for a device without a parent.
    FSection = Device->Parent != nullptr ? Device->Parent->Section : -1;
    DatabasePresets = Database;
    wz::TPreset *preset = DefaultPreset();
    if (preset == nullptr)
        return;
    if (preset->FrameSizeMode == wz::fsmSize) {
        TPoint limit;
        int32_t pressed = -1;
        // The pressed button and FCodecs still belong to the previous load here, so the codec
        // chosen earlier sets the limit if the new device also has it. If it does not, the
        // preset's own codec is used, and with no button pressed the limit is asked for without a
        // codec name.
        for (int32_t i = 0; i < 6; ++i)
            if (ButtonCodec[size_t(i)]->Down()) {
                pressed = i;
                break;
            }
        if (pressed >= 0 && pressed < int32_t(FCodecs.size()))
            limit = EditDevice->CodecExist(FCodecs[size_t(pressed)].CodecName)
                        ? EditDevice->GetMaxFrameSize(FCodecs[size_t(pressed)].CodecName)
                        : EditDevice->GetMaxFrameSize(preset->OO.VideoCodec);
        else
            limit = EditDevice->GetMaxFrameSize(QString());
        // Section 2 keeps the limits already held and only scales them down, preserving their
        // shape. With MaxW 1920, MaxH 1080 and limit.Y 720, the width becomes 1920 / 1080 * 720 =
        // 1280. Rounding avoids losing a pixel to truncation, and the MaxH test prevents a
        // division by zero.
        if (FSection != 2) {
            MaxW = limit.X;
            MaxH = limit.Y;
        } else if (limit.Y <= MaxH && MaxH > 0) {
            MaxW = int32_t(std::nearbyint(double(MaxW) / MaxH * limit.Y));
            MaxH = limit.Y;
        }
    }
    // This comes after the limit block, which tests for fsmSize. A preset of original size
    // therefore takes the MaxW and MaxH already held and does not replace them with the device's
    // maximum.
    if (preset->FrameSizeMode == wz::fsmOriginalSize) {
        preset->FrameSizeMode = wz::fsmSize;
        preset->OO.FrameSize = SizeText({MaxW, MaxH});
    }
    if (preset->FrameRateMode == wz::frmOriginalRate) {
        preset->FrameRateMode = wz::frmRate;
        preset->OO.FrameRate = FilmFrameRate.isEmpty() ? QStringLiteral("25") : FilmFrameRate;
    }
    // Must follow the two blocks above, as it reads the frame size and frame rate they may just
    // have filled in.
    if (preset->VideoBitrateMode == wz::vbmAuto) {
        const TPoint size = ParseSize(preset->OO.FrameSize);
        preset->SetFrameSize(TSize{size.X, size.Y}, float(Number(preset->OO.FrameRate, 29.97)));
    }
    // The order matters. BuildCodecButtons loads the preset into Formats, BuildFrameSizes asks the
    // codec found there for its sizes and sets FFrameSize, and LoadPresetValues needs that size to
    // place the quality slider. The last SetBitrateValue then takes the bitrate from the slider
    // position.
    BuildCodecButtons();
    BuildFrameSizes();
    LoadPresetValues();
    SelectCodecButton();
    SetBitrateValue(PosBarBitrate);
    // ButtonSettingsClick sets SettingsTag, so this toggle happens on the first completed load
    // only and later loads leave the panel as the user has it.
    if (SettingsTag == 0)
        ButtonSettingsClick(ButtonSettings);
}

// Fills FCodecs from one of two sources: for sections above 0, the distinct codecs among the
// device's presets; otherwise, the codecs of the current format. Entries of the second kind record
// their codec index in FromFormat, and the other methods treat a negative FromFormat as the mark
// of the first kind.
void TFrameQuality::BuildCodecButtons()
{
    wz::TPreset *preset = DefaultPreset();
    if (preset == nullptr)
        return;
    // Has to run before the format is looked up below, so that Formats reflects this preset and
    // not the one loaded before.
    Formats->LoadParams(preset->OO);
    FCodecs.clear();
    if (FSection > 0) {
        for (int32_t i = 0; i < EditDevice->CountPresets(); ++i) {
            const TOldOutputOptions &oo = EditDevice->GetPreset(i)->OO;
            TCodecInfo info;
            info.CodecName = oo.VideoCodec;
            info.CodecTag = oo.VideoTag;
            info.CodecPreset = oo.VideoPreset;
            info.NormType = oo.NormType;
            info.TargetType = oo.TargetType;
            info.FileExt = oo.FileExt;
            // All six fields must match for an entry to count as known. Two presets that differ
            // only in frame size or bitrate share one button, while a different tag, norm or file
            // extension adds another.
            const bool known = std::any_of(FCodecs.begin(), FCodecs.end(), [&info](const TCodecInfo &C) {
                return C.CodecName == info.CodecName && C.CodecTag == info.CodecTag &&
                       C.CodecPreset == info.CodecPreset && C.NormType == info.NormType &&
                       C.TargetType == info.TargetType && C.FileExt == info.FileExt;
            });
            if (!known)
                FCodecs.push_back(info);
        }
    } else if (const wz::TMediaFormat *format = Formats->GetFormat(Formats->IndexFormat())) {
        for (int32_t i = 0; i < format->CountVideoCodecs(); ++i) {
            TCodecInfo info;
            info.FromFormat = i;
            info.CodecName = format->GetVideoCodec(i)->Name;
            info.FileExt = preset->OO.FileExt;
            FCodecs.push_back(info);
        }
    }
    // FCodecs can hold more than six entries; the ones beyond that get no button, which is why
    // other methods check the index against 6 before using ButtonCodec. Buttons are 74 pixels
    // apart, so the third one starts at 6 + 2 * 74 = 154.
    for (int32_t i = 0; i < 6; ++i) {
        TsSpeedButton *button = ButtonCodec[size_t(i)];
        const bool used = i < int32_t(FCodecs.size());
        button->SetVisible(used);
        button->SetLeft(6 + i * (68 + 6));
        button->SetWidth(68);
        button->SetCaption(used ? GetCodecButtonCaption(FCodecs[size_t(i)]) : QString());
    }
    SelectCodecButton();
}

// An entry from a preset carries no codec index, so a temporary options record is built from its
// fields and each codec of the format is asked whether it matches. The first match gives the
// caption; no match or no format gives an empty one.
QString TFrameQuality::GetCodecButtonCaption(const TCodecInfo &Info) const
{
    const wz::TMediaFormat *format = Formats->GetFormat(Formats->IndexFormat());
    if (format == nullptr)
        return QString();
    if (Info.FromFormat < 0) {
        TOldOutputOptions oo;
        oo.VideoCodec = Info.CodecName;
        oo.VideoTag = Info.CodecTag;
        oo.VideoPreset = Info.CodecPreset;
        oo.NormType = Info.NormType;
        oo.TargetType = Info.TargetType;
        for (int32_t i = 0; i < format->CountVideoCodecs(); ++i)
            if (format->GetVideoCodec(i)->IsThisCodec(oo))
                return format->GetVideoCodec(i)->GetUserName();
        return QString();
    }
    const wz::TVideoCodec *codec = format->GetVideoCodec(Info.FromFormat);
    return codec != nullptr ? codec->GetUserName() : QString();
}

// Finds the first entry of FCodecs that fits the preset and presses its button. It works from the
// preset, so a newly chosen codec must be saved there first. Without a match the button, hint and
// other settings stay as they are.
void TFrameQuality::SelectCodecButton()
{
    const TOldOutputOptions *oo = OO();
    const wz::TMediaFormat *format = Formats->GetFormat(Formats->IndexFormat());
    if (oo == nullptr)
        return;
    int32_t index = -1;
    for (size_t i = 0; i < FCodecs.size() && index < 0; ++i) {
        const TCodecInfo &info = FCodecs[i];
        if (info.FromFormat < 0) {
            if (oo->VideoCodec == info.CodecName && oo->VideoTag == info.CodecTag &&
                oo->VideoPreset == info.CodecPreset && oo->NormType == info.NormType &&
                oo->TargetType == info.TargetType)
                index = int32_t(i);
        } else if (format != nullptr && info.FromFormat < format->CountVideoCodecs() &&
                   format->GetVideoCodec(info.FromFormat)->IsThisCodec(*oo)) {
            index = int32_t(i);
        }
    }
    if (index < 0)
        return;
    if (index < 6)
        ButtonCodec[size_t(index)]->SetDown(true);
    // A single hint applies to every codec. With several, the hint at the codec's index is shown,
    // and an index past the end shows nothing: with 3 hints, index 4 clears the label.
    const int32_t hints = HintsForButtons->Count();
    if (hints == 1)
        LabelHint->SetCaption(HintsForButtons->Strings(0));
    else if (hints == 0 || index >= hints)
        LabelHint->SetCaption(QString());
    else
        LabelHint->SetCaption(HintsForButtons->Strings(index));
    UpdateOtherParams();
}

// Applies the codec to the format, saves it to the preset, and then refreshes factors, limits,
// lists and bitrate from there. A sender that is not a control, or an index without an entry,
// skips to the final bitrate update.
void TFrameQuality::ButtonCodec1Click(TObject *Sender)
{
    const auto *control = dynamic_cast<TControl *>(Sender);
    const int32_t index = control != nullptr ? control->Tag() : -1;
    wz::TPreset *preset = DefaultPreset();
    if (index >= 0 && index < int32_t(FCodecs.size()) && preset != nullptr) {
        if (index < 6)
            ButtonCodec[size_t(index)]->SetDown(true);
        // Read now because BuildFrameSizes overwrites the box with the preset's size.
        const QString sizeText = EditFrameSize->Text();
        // Refers to an element inside FCodecs, so nothing called while it is in use may rebuild
        // that list, as BuildCodecButtons does.
        const TCodecInfo &info = FCodecs[size_t(index)];
        if (wz::TMediaFormat *format = Formats->GetFormat(Formats->IndexFormat())) {
            if (info.FromFormat < 0) {
                TOldOutputOptions oo;
                InitOldOutputOptions(oo);
                oo.VideoCodec = info.CodecName;
                oo.VideoTag = info.CodecTag;
                oo.VideoPreset = info.CodecPreset;
                oo.NormType = info.NormType;
                oo.TargetType = info.TargetType;
                for (int32_t i = 0; i < format->CountVideoCodecs(); ++i)
                    if (format->GetVideoCodec(i)->IsThisCodec(oo)) {
                        format->SetIndexVideoCodec(i);
                        break;
                    }
            } else if (info.FromFormat < format->CountVideoCodecs()) {
                format->SetIndexVideoCodec(info.FromFormat);
            }
            // Must precede SelectCodecButton, which compares the entries with the preset and would
            // otherwise press the previous codec's button.
            format->SaveParams(preset->OO);
        }
        if (!info.CodecName.isEmpty()) {
            FCodecQualityIndex = CodecFactor(info.CodecName);
            UpdateFrameSizeQualityIndex();
        }
        // Section 2 keeps the limits worked out in LoadPresets. For the others, a maximum with a
        // side of 0 counts as no limit found and leaves the old one in place.
        if (FSection >= 0 && FSection != 2) {
            const TPoint limit = EditDevice->GetMaxFrameSize(info.CodecName);
            if (limit.X > 0 && limit.Y > 0) {
                MaxW = limit.X;
                MaxH = limit.Y;
            }
        }
        SelectCodecButton();
        BuildFrameSizes();
        if (MaxW > 0 && MaxH > 0) {
            TPoint size = ParseSize(sizeText);
            // Brings back the size shown before the click, cut to the new limits: 1920x1080 under
            // 1280x720 becomes 1280x720. SetText is used on purpose here, since its OnChange leads
            // to SetFrameSize, which stores the size and moves the slider.
            size = {std::min(size.X, MaxW), std::min(size.Y, MaxH)};
            if (size.X > 0 && size.Y > 0 && SizeText(size) != EditFrameSize->Text())
                EditFrameSize->SetText(SizeText(size));
        }
    }
    SetBitrateValue(PosBarBitrate);
}

void TFrameQuality::BuildFrameSizes()
{
    const TOldOutputOptions *oo = OO();
    TFrameSizeInputs in;
    if (const wz::TMediaFormat *format = Formats->GetFormat(Formats->IndexFormat()))
        if (const wz::TVideoCodec *codec = format->GetVideoCodec(format->IndexVideoCodec())) {
            TStringList sizes;
            codec->GetFrameSizeValues(sizes);
            for (int32_t i = 0; i < sizes.Count(); ++i)
                in.CodecSizes << sizes.Strings(i);
        }
    in.DeviceSection = DeviceSection();
    in.MaxW = MaxW;
    in.MaxH = MaxH;
    in.OriginalSize = FOriginalSize;
    in.PresetSize = oo != nullptr ? oo->FrameSize : QString();
    in.VideoCodec = oo != nullptr ? oo->VideoCodec : QString();
    // The namespace is needed because the member function of the same name hides the free one.
    FFrameSizes = createvideo::BuildFrameSizes(in);
    LabelFrameSize->SetVisible(true);
    PosBarFrameSize->SetVisible(true);
    EditFrameSize->SetVisible(true);
    PanelBaloon->SetHeight(168);
    // Changing the range can move the slider and fire its OnChange, which would take a frame size
    // from a position the user never chose.
    FUpdating = true;
    PosBarFrameSize->SetMin(0);
    PosBarFrameSize->SetMax(int32_t(FFrameSizes.size()) - 1);
    FUpdating = false;
    const TPoint presetSize = createvideo::PresetSizeOfShape(in);
    // Without a preset the last size in the list is shown. Otherwise the size from
    // PresetSizeOfShape is used if it is at least 32 wide, and failing that the preset's own text.
    SetEditText(EditFrameSize, oo == nullptr        ? SizeText(FFrameSizes.back())
                               : presetSize.X >= 32 ? SizeText(presetSize)
                                                    : oo->FrameSize);
    // Called by hand because SetEditText kept the box's handler from running.
    SetFrameSize(EditFrameSize);
}

// Runs on each keystroke, so a half-typed size, where one side is not yet above 0, is ignored here
// and dealt with by EditEnter when the entry ends.
void TFrameQuality::EditFrameSizeChange(TObject *)
{
    const TPoint size = ParseSize(EditFrameSize->Text());
    if (size.X > 0 && size.Y > 0)
        SetFrameSize(EditFrameSize);
}

void TFrameQuality::EditFrameSizeKeyPress(TObject *, QChar &Key)
{
    Key = FilterSizeKey(Key);
}

// Settles an entry once typing is over: it repairs an unusable frame size, or brings the file size
// box back in line with the bitrate.
void TFrameQuality::EditEnter(TObject *Sender)
{
    if (Sender == EditFrameSize) {
        const TOldOutputOptions *oo = OO();
        if (oo != nullptr && BreaksH263(ParseSize(EditFrameSize->Text()), oo->VideoCodec)) {
            ShowMessageBoxStyled(MSG_INF_INVALID_FRAME_SIZE, MB_ICONINFORMATION, QString(), nullptr);
            EditFrameSize->SetText(QStringLiteral("176x144"));
        }
        const TPoint size = ParseSize(EditFrameSize->Text());
        if (size.X > 0 && size.Y > 0)
            return;
        // Only a width was given, so a matching size is looked up in the list. SetText then fires
        // OnChange, which applies the completed size. If none is found, the text stays.
        if (size.X > 0 && size.Y == 0) {
            const TPoint completed = CompleteWidth(FFrameSizes, size.X);
            if (completed.X > 0)
                EditFrameSize->SetText(SizeText(completed));
            return;
        }
        // Nothing usable was typed, so the size at the slider position is restored. SetFrameSize
        // can return before writing the box, and the next step then puts the last accepted size
        // there.
        SetFrameSize(PosBarFrameSize);
        if (!FFrameSizes.empty())
            SetEditText(EditFrameSize, SizeText(FFrameSize));
    } else if (Sender == EditFileSize) {
        // The bitrate is the source here, so the file size box is rewritten with the estimate for
        // the bitrate in effect, replacing whatever was left in it.
        SetBitrateValue(EditBitrate);
    }
}

// Puts the caption back after each keystroke. The caret is read first and restored afterwards,
// because replacing the text would move it away from where the user is typing.
void TFrameQuality::EditBitrateChange(TObject *)
{
    QString text = EditBitrate->Text();
    const int32_t caret = EditBitrate->SelStart();
    text.remove(CAPTION_KBIT);
    text.remove(QLatin1Char(' '));
    // An empty box is left empty, so that the old number can be deleted before a new one is typed.
    if (text.isEmpty())
        return;
    bool ok = false;
    int32_t value = text.toInt(&ok);
    // Text that is not a whole number, or does not fit 32 bits, becomes the audio bitrate plus
    // 200: with 128 kbit audio the box shows 328.
    if (!ok)
        value = FAudioBitrate + 200;
    SetEditText(EditBitrate, KbitText(value));
    EditBitrate->SetSelStart(caret);
    SetBitrateValue(EditBitrate);
}

// The minimum is applied on leaving the box and not during typing; otherwise the "8" typed on the
// way to 8000 could be replaced at once. Empty or unreadable text counts as 0 and so ends up at
// the minimum.
void TFrameQuality::EditBitrateExit(TObject *)
{
    QString text = EditBitrate->Text();
    text.remove(CAPTION_KBIT);
    text.remove(QLatin1Char(' '));
    bool ok = false;
    int32_t value = text.isEmpty() ? 0 : text.toInt(&ok);
    value = std::max(value, MinimumBitrate(QualityInputs()));
    SetEditText(EditBitrate, KbitText(value));
    SetBitrateValue(EditBitrate);
}

void TFrameQuality::EditFileSizeChange(TObject *)
{
    SetBitrateValue(EditFileSize);
}

// Refills the audio and frame rate boxes from the codecs now selected in Formats. FUpdating stays
// set throughout, because a change event halfway would make SaveFromOtherParams write half-filled
// boxes back to the codecs.
void TFrameQuality::UpdateOtherParams()
{
    wz::TMediaFormat *format = Formats->GetFormat(Formats->IndexFormat());
    if (format == nullptr)
        return;
    TStringList list;
    const bool hasAudio = format->GetAudioCodecs(list) && list.Count() > 0;
    auto fill = [](TsComboBox *Combo, const TStringList &Items) {
        Combo->Items().Clear();
        for (int32_t i = 0; i < Items.Count(); ++i)
            Combo->Items().Add(Items.Strings(i));
    };
    FUpdating = true;
    fill(ComboBoxAudio, list);
    ComboBoxAudio->SetEnabled(hasAudio);
    for (TsComboBox *combo : {ComboBoxBitrates, ComboBoxSamples, ComboBoxModes})
        combo->SetEnabled(hasAudio);
    const wz::TVideoCodec *video = format->GetVideoCodec(format->IndexVideoCodec());
    if (video != nullptr) {
        TStringList rates;
        ComboBoxFPS->SetEnabled(video->GetFrameRateValues(rates) && rates.Count() > 0);
        fill(ComboBoxFPS, rates);
    }
    const wz::TAudioCodec *audio = format->GetAudioCodec(format->IndexAudioCodec());
    if (audio != nullptr) {
        TStringList values;
        const bool modes = audio->GetChannelsValues(values) && values.Count() > 0;
        fill(ComboBoxModes, values);
        // ComboBoxModes is settled first, since the bitrate and sample rate boxes below are
        // enabled only if it is. Each box needs both audio in the format and a non-empty list from
        // the codec.
        ComboBoxModes->SetEnabled(modes && ComboBoxModes->Enabled());
        values.Clear();
        const bool bitrates = audio->GetBitrateValues(values) && values.Count() > 0;
        fill(ComboBoxBitrates, values);
        ComboBoxBitrates->SetEnabled(bitrates && ComboBoxModes->Enabled());
        values.Clear();
        const bool samples = audio->GetSampleValues(values) && values.Count() > 0;
        fill(ComboBoxSamples, values);
        ComboBoxSamples->SetEnabled(samples && ComboBoxModes->Enabled());
    }
    if (!ComboBoxAudio->Enabled())
        ComboBoxAudio->SetItemIndex(-1);
    if (!ComboBoxFPS->Enabled())
        ComboBoxFPS->SetItemIndex(-1);
    ComboBoxAudio->SetItemIndex(format->IndexAudioCodec());
    if (audio != nullptr) {
        ComboBoxModes->SetItemIndex(audio->ChannelsIndex());
        ComboBoxSamples->SetItemIndex(ComboBoxSamples->Items().IndexOf(QString::number(audio->SampleRate())));
        // Divided as a floating-point number to keep fractional rates: 12200 is shown as 12.2.
        ComboBoxBitrates->SetText(ComboBoxBitrates->Enabled() ? QString::number(audio->Bitrate() / 1000.0)
                                                              : QString());
    }
    if (video != nullptr) {
        QString rate = video->FrameRate();
        // The list is searched for text with a point, so a rate written with the locale's comma,
        // such as "29,97", would not be found. A rate missing from the list is still shown as
        // plain text.
        rate.replace(QLocale().decimalPoint(), QStringLiteral("."));
        const int32_t at = ComboBoxFPS->Items().IndexOf(rate);
        ComboBoxFPS->SetItemIndex(at);
        if (at < 0)
            ComboBoxFPS->SetText(rate);
    }
    FUpdating = false;
}

// The reverse of UpdateOtherParams: values go from the boxes to the codec objects, from there to
// the preset, and finally into the working fields for a new bitrate calculation.
void TFrameQuality::SaveFromOtherParams()
{
    wz::TMediaFormat *format = Formats->GetFormat(Formats->IndexFormat());
    TOldOutputOptions *oo = OO();
    if (format == nullptr || oo == nullptr)
        return;
    if (wz::TVideoCodec *video = format->GetVideoCodec(format->IndexVideoCodec()))
        video->SetFrameRate(ComboBoxFPS->Text());
    if (format->IndexAudioCodec() < 0 && format->CountAudioCodecs() > 0)
        format->SetIndexAudioCodec(0);
    if (wz::TAudioCodec *audio = format->GetAudioCodec(format->IndexAudioCodec())) {
        audio->SetChannelsIndex(ComboBoxModes->ItemIndex());
        audio->SetSampleRate(int32_t(Number(ComboBoxSamples->Text(), 32000)));
        // Unreadable text counts as 128 kbit. Rounding guards against a product just below the
        // whole number, so 12.2 gives 12200 and not 12199.
        audio->SetBitrate(int32_t(std::nearbyint(Number(ComboBoxBitrates->Text(), 128) * 1000)));
    }
    format->SaveParams(*oo);
    if (oo->VideoCodec == QLatin1String("h263") && oo->FrameSize != QLatin1String("128x96") &&
        oo->FrameSize != QLatin1String("176x144") && oo->FrameSize != QLatin1String("352x288"))
        oo->FrameSize = QStringLiteral("176x144");
    // remove() changes the stored extension itself, not a copy: ".flv" becomes "flv" for the
    // comparison. The next step puts the leading dot back and must stay after this one.
    if (oo->FileExt.remove(QLatin1Char('.')).compare(QLatin1String("flv"), Qt::CaseInsensitive) == 0)
        oo->AudioSampleRate = FlvSampleRate(oo->AudioSampleRate);
    if (!oo->FileExt.isEmpty() && !oo->FileExt.startsWith(QLatin1Char('.')))
        oo->FileExt.prepend(QLatin1Char('.'));
    FAudioBitrate = oo->AudioBitrate / 1000;
    // A selected list entry takes precedence over the rate saved in the preset, which covers a
    // typed value. If neither gives a positive number, the old FFrameRate stays.
    const double fps = ComboBoxFPS->ItemIndex() >= 0
                           ? Number(ComboBoxFPS->Items().Strings(ComboBoxFPS->ItemIndex()), 0)
                           : Number(oo->FrameRate, 0);
    if (fps > 0)
        FFrameRate = float(fps);
    // Recalculates with the new frame rate and audio bitrate, then stores the frame size and video
    // bitrate again after SaveParams has written the preset.
    SetFrameSize(EditFrameSize);
}

void TFrameQuality::ComboBoxAudioChange(TObject *Sender)
{
    if (FUpdating)
        return;
    if (Sender == ComboBoxAudio) {
        if (ComboBoxAudio->ItemIndex() < 0)
            ComboBoxAudio->SetItemIndex(0);
        if (wz::TMediaFormat *format = Formats->GetFormat(Formats->IndexFormat()))
            format->SetIndexAudioCodec(ComboBoxAudio->ItemIndex());
        // The boxes must show the new codec's values before the save below. Otherwise the previous
        // codec's channels, sample rate and bitrate would be written to the new one.
        UpdateOtherParams();
    }
    SaveFromOtherParams();
}

void TFrameQuality::ComboBoxFPSKeyPress(TObject *, QChar &Key)
{
    Key = FilterRateKey(Key);
}

// Brings a typed audio bitrate into the codec's range and shows the value the codec then reports.
// The codec's limits are in kbit, and 0 or less means no limit on that side: with a maximum of
// 320, an entry of 500 is set as 320000.
void TFrameQuality::ComboBoxBitratesExit(TObject *)
{
    wz::TMediaFormat *format = Formats->GetFormat(Formats->IndexFormat());
    if (format == nullptr)
        return;
    FUpdating = true;
    ComboBoxAudio->SetItemIndex(format->IndexAudioCodec());
    FUpdating = false;
    wz::TAudioCodec *audio = format->GetAudioCodec(format->IndexAudioCodec());
    if (audio == nullptr)
        return;
    int32_t bitrate = int32_t(std::nearbyint(Number(ComboBoxBitrates->Text(), 128) * 1000));
    if (audio->GetMinBitrate() > 0)
        bitrate = std::max(bitrate, audio->GetMinBitrate() * 1000);
    if (audio->GetMaxBitrate() > 0)
        bitrate = std::min(bitrate, audio->GetMaxBitrate() * 1000);
    audio->SetBitrate(bitrate);
    ComboBoxBitrates->SetText(ComboBoxBitrates->Enabled() ? QString::number(audio->Bitrate() / 1000.0)
                                                          : QString());
}

void TFrameQuality::ButtonSettingsClick(TObject *)
{
    // Marks the panel as toggled once, which stops LoadPresets from toggling it again.
    SettingsTag = 1;
    SettingsDown = !SettingsDown;
    PanelOther->SetVisible(SettingsDown);
}

// Shows the box in italics while it is empty and only the hint is visible. The font is changed in
// a local copy, so it takes effect only through SetFont.
void TFrameQuality::EditLoginWebChange(TObject *Sender)
{
    if (auto *edit = dynamic_cast<TsEdit *>(Sender)) {
        TFont font = edit->Font();
        if (edit->Text().isEmpty())
            font.Style.Include(fsItalic);
        else
            font.Style.Exclude(fsItalic);
        edit->SetFont(font);
    }
    // Recomputed on each edit of either box, replacing a tick set by hand: text in one of them
    // ticks it, and clearing both removes the tick.
    CheckBoxPostWeb->SetChecked(!EditLoginWeb->Text().isEmpty() || !EditPassWeb->Text().isEmpty());
}

// Returns null if no button is down or the button has no entry. The pointer leads into FCodecs and
// is valid only until BuildCodecButtons fills the list again, so callers should not keep it across
// a LoadPresets call.
const TCodecInfo *TFrameQuality::GetActiveCodec() const
{
    int32_t pressed = -1;
    for (int32_t i = 0; i < 6; ++i)
        if (ButtonCodec[size_t(i)]->Down())
            pressed = i;
    if (pressed < 0 || pressed >= int32_t(FCodecs.size()))
        return nullptr;
    return &FCodecs[size_t(pressed)];
}
