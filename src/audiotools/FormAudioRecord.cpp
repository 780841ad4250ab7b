/*
 * Records a capture device into a file through FFEncoder, plays the result in a player the caller
 * supplies, and leaves the file name for the opener to use. Start prepares and launches an encoder
 * run; its progress and end events, the button handlers and a half-second timer all lead to
 * UpdateRecordButtons, which works out the visible buttons anew from the encoder's state and the
 * file on disk. The device list is either given at construction or comes in later through
 * DevicesCameIn. Closing the dialog stops a running recording first, and the destructor saves the
 * chosen format. AddRecordAudio wraps the whole course for a host.
 */
#include "src/audiotools/FormAudioRecord.h"

#include "platform/capture/DeviceListing.h"
#include "src/cutting/FormParts.h"

#include "src/audiotools/VoiceFormatFields.h"
#include "src/audiotools/VoiceRecordHost.h"

#include "platform/audio/Bass.h"
#include "platform/ffmedia/FFEncoder.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Registry.h"
#include "src/audio/BassPlayer.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"
#include "src/foundation/StringTable.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace
{

// Name of the registry value that holds the format as text; SaveParams writes it and LoadParams
// reads it.
const QString KParamsValue = QStringLiteral("FormAudioParams");
// Must agree with the items of ComboBoxCodec; the recorder base and the parser of the stored
// settings both receive it.
constexpr int32_t KCodecCount = 3; // WAV, MP3, FLAC

using cutting::Make;

TLabel *MakeLabel(TComponent *Owner, TWinControl *Parent, const char *Name, const char16_t *Text, int32_t L,
                  int32_t Top, int32_t W)
{
    TLabel *C = Make<TLabel>(Owner, Parent, Name, L, Top, W, 18);
    C->SetCaption(QString::fromUtf16(Text));
    return C;
}

TButton *MakeButton(TComponent *Owner, TWinControl *Parent, const char *Name, const QString &Caption,
                    int32_t L, int32_t Top, int32_t W)
{
    TButton *B = Make<TButton>(Owner, Parent, Name, L, Top, W, 30);
    B->SetCaption(Caption);
    B->SetHint(Caption);
    return B;
}

// Fills the list without selecting anything; the constructor's SetFormat call makes the first
// choice.
TComboBox *MakeList(TComponent *Owner, TWinControl *Parent, const char *Name, int32_t L, int32_t W,
                    const QStringList &Items)
{
    auto *C = Make<TComboBox>(Owner, Parent, Name, L, 30, W, 24);
    C->SetStyle(csDropDownList);
    for (const QString &S : Items)
        C->Items().Add(S);
    return C;
}

} // namespace

// For a device table already at hand: no listing is started, so DevicesListed is true from the
// beginning.
TFormAudioRecord::TFormAudioRecord(TComponent *AOwner, TCaptureDeviceTable Devices)
    : TFormAudioRecord(AOwner, std::move(Devices), false)
{
}

// Starts with an empty device table, which leaves Start disabled until DevicesCameIn delivers the
// real one.
TFormAudioRecord::TFormAudioRecord(TComponent *AOwner,
                                   std::function<TCaptureDeviceTable(const std::atomic<bool> &Stop)> Source)
    : TFormAudioRecord(AOwner, TCaptureDeviceTable(), true)
{
    // Created after the shared constructor has finished, so the controls that DevicesCameIn
    // touches exist before a result can arrive.
    FListing = std::make_unique<TDeviceListing>(
        std::move(Source), [this](const TCaptureDeviceTable &Devices) { DevicesCameIn(Devices); });
}

// The shared constructor. Listing tells it that the empty table only means "not known yet", so the
// missing microphone note is held back.
TFormAudioRecord::TFormAudioRecord(TComponent *AOwner, TCaptureDeviceTable Devices, bool Listing)
    : TForm(AOwner), TVoiceRecorder(std::move(Devices), KCodecCount, QStringLiteral("Microphone recording"))
{
    SetName(QStringLiteral("FormAudioRecord"));
    SetCaption(QString::fromUtf16(u"Запись с микрофона"));
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(460);
    SetClientHeight(273);

    PanelInfo = Make<TPanel>(this, this, "PanelInfo", 0, 0, 460, 44);
    PanelInfo->SetShowCaption(false);
    LabelInfo = MakeLabel(this, PanelInfo, "LabelInfo",
                          u"Запись звука будет происходить с микрофона по умолчанию", 12, 13, 436);

    PanelRecord = Make<TPanel>(this, this, "PanelRecord", 0, 44, 460, 130);
    PanelRecord->SetShowCaption(false);
    LabelTime = MakeLabel(this, PanelRecord, "LabelTime", u"0:00:00", 12, 10, 436);
    LabelTime->SetAlignment(taCenter);
    LabelTime->SetHeight(28);
    LabelTime->Font().Size = 16;
    LabelTime->FontChanged();
    LabelCodecInfo = MakeLabel(this, PanelRecord, "LabelCodecInfo", u"", 12, 42, 436);
    LabelCodecInfo->SetAlignment(taCenter);
    LabelCodecInfo->SetCursor(crHandPoint);
    // In the VCL the second of two quick clicks arrives as a double click, so both events toggle
    // the panel; with OnClick alone that click would be lost.
    LabelCodecInfo->OnClick = [this](TObject *Sender) { LabelCodecInfoClick(Sender); };
    LabelCodecInfo->OnDblClick = [this](TObject *Sender) { LabelCodecInfoClick(Sender); };
    ButtonStartRecord = MakeButton(this, PanelRecord, "ButtonStartRecord",
                                   QString::fromUtf16(u"Начать запись"), 160, 80, 140);
    ButtonStartRecord->SetDefault(true);
    // Pause and Play share one place, Stop and Restart the other. They never overlap because
    // UpdateRecordButtons shows the first pair while the encoder works and the second only when it
    // is idle and a file exists.
    ButtonPauseRecord = MakeButton(this, PanelRecord, "ButtonPauseRecord", CAPTION_PAUSE_REC, 96, 80, 130);
    ButtonStopRecord = MakeButton(this, PanelRecord, "ButtonStopRecord", CAPTION_REC_STOP, 234, 80, 130);
    ButtonPlayRecord = MakeButton(this, PanelRecord, "ButtonPlayRecord", CAPTION_REC_PLAY, 96, 80, 130);
    ButtonRestartRecord = MakeButton(this, PanelRecord, "ButtonRestartRecord",
                                     QString::fromUtf16(u"Перезаписать"), 234, 80, 130);

    PanelCodecInfo = Make<TPanel>(this, this, "PanelCodecInfo", 0, 174, 460, 101);
    PanelCodecInfo->SetShowCaption(false);
    PanelCodecInfo->SetVisible(false);
    LabelCodec = MakeLabel(this, PanelCodecInfo, "LabelCodec", u"Формат:", 12, 8, 90);
    LabelMode = MakeLabel(this, PanelCodecInfo, "LabelMode", u"Каналы:", 118, 8, 90);
    LabelSample = MakeLabel(this, PanelCodecInfo, "LabelSample", u"Частота:", 224, 8, 100);
    LabelBitrate = MakeLabel(this, PanelCodecInfo, "LabelBitrate", u"Битрейт:", 340, 8, 90);
    ComboBoxCodec = MakeList(this, PanelCodecInfo, "ComboBoxCodec", 12, 100, {"WAV", "MP3", "FLAC"});
    ComboBoxMode = MakeList(this, PanelCodecInfo, "ComboBoxMode", 118, 100, {CAPTION_MONO, CAPTION_STEREO});
    ComboBoxSample = MakeList(this, PanelCodecInfo, "ComboBoxSample", 224, 110,
                              {"48000 Hz", "44100 Hz", "32000 Hz", "22050 Hz"});
    ComboBoxBitrate = MakeList(this, PanelCodecInfo, "ComboBoxBitrate", 340, 100,
                               {"48 kbit/s", "64 kbit/s", "96 kbit/s", "128 kbit/s", "160 kbit/s",
                                "192 kbit/s", "256 kbit/s", "320 kbit/s"});
    LabelADevice = MakeLabel(this, PanelCodecInfo, "LabelADevice", u"Микрофон:", 12, 67, 100);
    ComboBoxADevice = Make<TComboBox>(this, PanelCodecInfo, "ComboBoxADevice", 118, 64, 322, 24);
    ComboBoxADevice->SetStyle(csDropDownList);
    FillDeviceList();
    // A choice is passed on by its item text, not by its index in the list.
    ComboBoxADevice->OnChange = [this](TObject *) { StoreRecordDevice(ComboItemText(ComboBoxADevice)); };
    ButtonCloseCodec = Make<TButton>(this, PanelCodecInfo, "ButtonCloseCodec", 436, 2, 20, 20);
    ButtonCloseCodec->SetCaption(QStringLiteral("x"));
    ButtonCloseCodec->OnClick = [this](TObject *Sender) { LabelCodecInfoClick(Sender); };
    for (TComboBox *C : {ComboBoxCodec, ComboBoxMode, ComboBoxSample, ComboBoxBitrate})
        C->OnChange = [this](TObject *) { UpdateCodecInfo(); };

    PanelBottom = Make<TPanel>(this, this, "PanelBottom", 0, 0, 460, 48);
    PanelBottom->SetShowCaption(false);
    PanelBottom->SetAlign(alBottom);
    ButtonSave =
        MakeButton(this, PanelBottom, "ButtonSave", QString::fromUtf16(u"Добавить в проект"), 196, 9, 150);
    ButtonSave->SetModalResult(mrOk);
    ButtonCancel = MakeButton(this, PanelBottom, "ButtonCancel", QString::fromUtf16(u"Отмена"), 354, 9, 96);
    ButtonCancel->SetModalResult(mrCancel);
    ButtonCancel->SetCancel(true);

    // Recording again is the same as starting: the handler clears the old task and takes a new
    // file name.
    for (TButton *B : {ButtonStartRecord, ButtonRestartRecord})
        B->OnClick = [this](TObject *Sender) { ButtonStartRecordClick(Sender); };
    ButtonStopRecord->OnClick = [this](TObject *Sender) { ButtonStopRecordClick(Sender); };
    ButtonPauseRecord->OnClick = [this](TObject *Sender) { ButtonPauseRecordClick(Sender); };
    ButtonPlayRecord->OnClick = [this](TObject *Sender) { ButtonPlayRecordClick(Sender); };

    TimerForBassPlayer = new TTimer(this);
    TimerForBassPlayer->SetName(QStringLiteral("TimerForBassPlayer"));
    TimerForBassPlayer->SetInterval(500);
    // The timer passes itself as Sender, by which UpdateRecordButtons tells a tick from a real
    // change.
    TimerForBassPlayer->SetOnTimer([this](TObject *Sender) { UpdateRecordButtons(Sender); });

    FFEncoder->ProgressInterval = 200;
    // Both encoder events capture this dialog, which is why the destructor clears them before it
    // stops the encoder.
    FFEncoder->OnProgress = [this](TFFEncoder *, const TProgressInfo &Info) { FFEncoderProgress(Info); };
    FFEncoder->OnTerminate = [this](TFFEncoder *, const TTerminateInfo &Info) { FFEncoderTerminate(Info); };

    TranslateForm(this, QString());
    TranslateForm(this, QStringLiteral("VERSION935"));
    // Read after translation, so that DevicesCameIn can put back the note in the user's language.
    FInfoText = LabelInfo->Caption();
    // While the devices are listed nothing is known of the microphones.
    if (!Listing && !HasDevice())
        LabelInfo->SetCaption(NoMicrophoneText());
    // The defaults go in first: LoadParams hands the current Format() to the parser, and they stay
    // as they are when nothing is stored.
    SetFormat(TVoiceRecordFormat{1, 0, 1, 3, false});
    LoadParams();
    // Starting values only; AddRecordAudio replaces the name, and the folder too if the host has
    // one.
    FDefaultFileName = CAPTION_DEF_REC_NAME;
    FRecordsFolder = ProgramOptions.FAudioRecordsPath;
    UpdateRecordButtons(nullptr);
    DoCreate();
}

TFormAudioRecord::~TFormAudioRecord()
{
    // Goes first, because its callback calls into this dialog.
    FListing.reset();
    // Late events of the encoder must not reach a half-destroyed dialog.
    FFEncoder->OnProgress = nullptr;
    FFEncoder->OnTerminate = nullptr;
    FFEncoder->Stop(true);
    // An exception leaving a destructor would end the program, so a failed save is only logged.
    // The save must come while the controls are alive, as Format() reads them.
    try {
        SaveParams();
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogE(QStringLiteral("FormAudioRecord settings: ") + QString::fromUtf8(E.what()));
    }
    DoDestroy();
}

// The format also records whether the settings panel is open, so the dialog opens next time as it
// was left.
TVoiceRecordFormat TFormAudioRecord::Format() const
{
    return FormatFields().Read(PanelCodecInfo->Visible());
}

// The panel's visibility is set before UpdateCodecInfo, which computes the form's height from it.
void TFormAudioRecord::SetFormat(const TVoiceRecordFormat &Value)
{
    FormatFields().Apply(Value);
    PanelCodecInfo->SetVisible(Value.BlockVisible);
    UpdateCodecInfo();
}

// Failures are logged and not passed on, so unreadable settings leave the dialog usable with the
// format it already has.
void TFormAudioRecord::LoadParams()
{
    try {
        TRegistry Reg;
        if (OpenSettingsKey(&Reg) && Reg.ValueExists(KParamsValue))
            SetFormat(ParseVoiceRecordParams(Reg.ReadString(KParamsValue), Format(), KCodecCount));
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogE(QStringLiteral("FormAudioRecord settings: ") + QString::fromUtf8(E.what()));
    }
}

// Lets exceptions through; the destructor catches and logs them.
void TFormAudioRecord::SaveParams() const
{
    TRegistry Reg;
    if (OpenSettingsKey(&Reg))
        Reg.WriteString(KParamsValue, FormatVoiceRecordParams(Format()));
}

// Starts a new recording, or does nothing while one is running. Errors from preparing and from
// starting meet in one string, so both go through the same cleanup.
void TFormAudioRecord::ButtonStartRecordClick(TObject *)
{
    if (Working())
        return;
    // Playback of the previous recording must end before a new one begins.
    if (FBassPlayer && !FBassPlayer->FileName.isEmpty())
        FBassPlayer->Close();
    FFEncoder->ClearTasks();
    FLastError.clear();
    TCaptureDevice Device;
    // Checked before FRecordFileName changes, so without a device the previous recording is still
    // the current one.
    if (!SelectedDevice(Device)) {
        ReportError(QStringLiteral("No sound recording device was found."));
        return;
    }
    QDir().mkpath(FRecordsFolder);
    FRecordFileName = NewRecordFileName(FRecordsFolder);
    FLastDuration = 0;
    QString Error = PrepareTask(Device);
    if (Error.isEmpty()) {
        // A pause left over from an earlier run would otherwise hold for the new one.
        FWavePauseFlag.exchange(0);
        if (!FFEncoder->Start(1))
            Error = FFEncoder->LastErrMsg();
    }
    // Removes what the failed start may have left on disk and clears the name. UpdateRecordButtons
    // then finds no file and shows Start again, not Play and Restart.
    if (!Error.isEmpty()) {
        FFEncoder->ClearTasks();
        if (!FRecordFileName.isEmpty() && QFileInfo::exists(FRecordFileName))
            QFile::remove(FRecordFileName);
        FRecordFileName.clear();
        ReportError(Error);
    }
    UpdateRecordButtons(nullptr);
}

// Ends the run, reports its error if there was one, and loads the file into the player. The pause
// flag is reset before the buttons are updated, since the Pause caption is read from it.
void TFormAudioRecord::ButtonStopRecordClick(TObject *)
{
    FFEncoder->Stop(true);
    // The end event may still be on its way; the run's end is read here once.
    if (const auto End = FFEncoder->TakeRunEnd(); End && End->Exception)
        ReportError(End->ExceptionMsg);
    FFEncoder->ClearTasks();
    FWavePauseFlag.exchange(0);
    OpenRecordInPlayer();
    UpdateRecordButtons(nullptr);
}

void TFormAudioRecord::ButtonPauseRecordClick(TObject *)
{
    TogglePause();
    UpdateRecordButtons(nullptr);
}

// Play and stop in one button. Listening sets the file name and opens the file each time, because
// the player belongs to the caller and may hold something else; Open returns 0 on failure, and
// then nothing plays.
void TFormAudioRecord::ButtonPlayRecordClick(TObject *)
{
    if (!FBassPlayer)
        return;
    if (FBassPlayer->Mode() == bsmPlay) {
        FBassPlayer->Close();
    } else {
        FBassPlayer->FileName = FRecordFileName;
        if (FBassPlayer->Open() != 0) {
            FBassPlayer->Play();
            FLastDuration = FBassPlayer->Length();
        }
    }
    UpdateRecordButtons(nullptr);
}

// Opens the finished file without playing it, mainly to learn its length for the time label. If
// there is no player or file, or opening fails, FLastDuration keeps its value.
void TFormAudioRecord::OpenRecordInPlayer()
{
    if (!FBassPlayer || FRecordFileName.isEmpty() || !QFileInfo::exists(FRecordFileName))
        return;
    FBassPlayer->Close();
    FBassPlayer->FileName = FRecordFileName;
    if (FBassPlayer->Open() != 0)
        FLastDuration = FBassPlayer->Length();
}

void TFormAudioRecord::FFEncoderProgress(const TProgressInfo &Info)
{
    // The division gives milliseconds: a CurrentDuration of 65500000 becomes 65500, which is
    // second 65, an odd one, so the label below takes the full red 0xFF; even seconds take the
    // lighter 0x8080FF.
    const int64_t Ms = Info.CurrentDuration / 1000;
    LabelTime->SetCaption(FormatRecordTime(Ms));
    // Blinks between two reds while recording.
    LabelTime->Font().Color = TColor((Ms / 1000) % 2 ? 0xFF : 0x8080FF);
    LabelTime->FontChanged();
    UpdateRecordButtons(nullptr);
}

// Events with a task index of 0 or more are passed over; only a negative index is handled as the
// end of the run. This also covers a run that ends without the stop button, for example on an
// error.
void TFormAudioRecord::FFEncoderTerminate(const TTerminateInfo &Info)
{
    if (Info.TaskIndex >= 0)
        return;
    // A stop button that already read the end has reported it.
    if (const auto End = FFEncoder->TakeRunEnd(); End && End->Exception)
        ReportError(End->ExceptionMsg);
    UpdateRecordButtons(nullptr);
}

bool TFormAudioRecord::DevicesListed() const
{
    return !FListing || FListing->Done();
}

// Puts in the new table, then brings the list, the note and the Start button into line with it.
// The note can go either way, back to the translated text or to the missing microphone one.
void TFormAudioRecord::DevicesCameIn(const TCaptureDeviceTable &Devices)
{
    FDevices = Devices;
    FillDeviceList();
    LabelInfo->SetCaption(HasDevice() ? FInfoText : NoMicrophoneText());
    UpdateRecordButtons(nullptr);
}

// Derives the whole button row from three facts: encoder working, file present, player playing. No
// state is stored, so it can be called at any time after the controls exist; Sender matters only
// for telling timer ticks apart.
void TFormAudioRecord::UpdateRecordButtons(TObject *Sender)
{
    const bool Working = FFEncoder->Working();
    // Looks at the disk as well as the name, since the name is set before the encoder has written
    // anything.
    const bool HasFile = !FRecordFileName.isEmpty() && QFileInfo::exists(FRecordFileName);
    // Depends on the file alone, so it can be pressed during a recording; DoClose then stops the
    // run before the file is handed over.
    ButtonSave->SetEnabled(HasFile);
    ButtonStopRecord->SetVisible(Working);
    ButtonPauseRecord->SetVisible(Working);
    ButtonPauseRecord->SetCaption(FWavePauseFlag.load() ? CAPTION_RESUME_REC : CAPTION_PAUSE_REC);
    ButtonStartRecord->SetVisible(!Working && !HasFile);
    ButtonStartRecord->SetEnabled(!Working && HasDevice());
    const bool Done = HasFile && !Working;
    ButtonPlayRecord->SetVisible(Done);
    ButtonRestartRecord->SetVisible(Done);
    ButtonPlayRecord->SetEnabled(FBassPlayer && !FBassPlayer->FileName.isEmpty());
    if (!Working)
        LabelTime->Font().Color = TColor(0x8080FF);
    LabelTime->FontChanged();
    const bool Playing = FBassPlayer && FBassPlayer->Mode() == bsmPlay;
    ButtonPlayRecord->SetCaption(Playing ? CAPTION_REC_STOP : CAPTION_REC_PLAY);
    // While recording, FFEncoderProgress owns this caption. Afterwards it shows the position and
    // length during playback, or zero and the last known length.
    if (Done)
        LabelTime->SetCaption((Playing ? FormatRecordTime(FBassPlayer->Position()) + QStringLiteral(" / ") +
                                             FormatRecordTime(FBassPlayer->Length())
                                       : QStringLiteral("0:00:00 / ") + FormatRecordTime(FLastDuration)));
    // Timer ticks skip the format panel, so its lists and the form's height are not set again
    // twice a second.
    if (Sender != TimerForBassPlayer)
        UpdateCodecInfo();
}

// Refreshes the format lists and fits the form to its visible panels. During a recording the
// caption is left alone, so it keeps showing the format the run was started with.
void TFormAudioRecord::UpdateCodecInfo()
{
    const bool Working = FFEncoder->Working();
    const QString Info = FormatFields().Update(Working);
    if (!Working)
        LabelCodecInfo->SetCaption(Info);
    // With the constructor's heights this is 44 + 130 + 48 = 222, or 323 with the 101 of the open
    // format panel.
    const int32_t Rows = PanelInfo->Height() + PanelRecord->Height() + PanelBottom->Height();
    SetClientHeight(Rows + (PanelCodecInfo->Visible() ? PanelCodecInfo->Height() : 0));
}

void TFormAudioRecord::LabelCodecInfoClick(TObject *)
{
    PanelCodecInfo->SetVisible(!PanelCodecInfo->Visible());
    UpdateCodecInfo();
}

void TFormAudioRecord::DoShow()
{
    if (!FDeviceKeeper)
        FDeviceKeeper = std::make_unique<TBassDeviceKeeper>();
    TForm::DoShow();
}

// The order matters: stopping a recording opens its file in the player, so the player is closed
// after that, and the sound device keeper is released last.
void TFormAudioRecord::DoClose(TCloseAction &Action)
{
    // A closing dialog hands over a finished file.
    if (Working())
        ButtonStopRecordClick(ButtonStopRecord);
    if (FBassPlayer && !FBassPlayer->FileName.isEmpty())
        FBassPlayer->Close();
    FDeviceKeeper.reset();
    TForm::DoClose(Action);
}

// Returns true only if the user accepted, the file is on disk and the host took it.
bool AddRecordAudio(TComponent *Owner, TVoiceRecordHost &Host)
{
    Host.StopPlayback();
    // The listing holds a reference to Host, which therefore has to outlive the dialog; the dialog
    // is local and drops the listing in its destructor.
    TFormAudioRecord Dialog(Owner,
                            [&Host](const std::atomic<bool> &Stop) { return Host.ListCaptureDevices(Stop); });
    Dialog.ButtonSave->SetCaption(CAPTION_ADD_REC_TO_PROJECT);
    Dialog.FBassPlayer = Host.Player();
    Dialog.FDefaultFileName = DefaultRecordName(CAPTION_DEF_REC_NAME, Host.Voices());
    // An empty folder means the host has no place of its own, and the one from the program options
    // stays.
    const QString Folder = Host.RecordsFolder();
    if (!Folder.isEmpty())
        Dialog.FRecordsFolder = Folder;
    if (Dialog.ShowModal() != mrOk)
        return false;
    // Checked again after the dialog, because an error or an outside deletion may have left no
    // file behind.
    const QString File = Dialog.FRecordFileName;
    if (File.isEmpty() || !QFileInfo::exists(File))
        return false;
    return Host.AddVoiceRecord(File);
}
