/*
 * Builds the voice-over recording panel and carries a recording from the start click to the
 * project. A start checks the device and folder, prepares an encoder task and plays a countdown;
 * when that ends the encoder runs, and a stop measures the written file and hands it to the host
 * for placing. The state between these steps lies in fCounterTag (1 during the countdown),
 * FRecording and FRecordFileName, and UpdateRecordButtons derives the buttons from it. Sound
 * levels take another path: the encoder hook and the microphone monitor feed a relay, which
 * refreshes the meter on the main thread.
 */
#include "src/audiotools/FrameAudioRecord.h"
#include "src/cutting/FormParts.h"

#include "src/audiotools/FrameAudioRecordHost.h"
#include "src/audiotools/VoiceFormatFields.h"

#include "platform/capture/DeviceListing.h"
#include "platform/capture/MicMixer.h"
#include "platform/capture/MicMonitor.h"
#include "platform/ffmedia/FFEncoder.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/imageio/GifReader.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Thread.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Registry.h"
#include "platform/win/Windows.h"
#include "src/audio/BassPlayer.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/FolderDialogs.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/PictureLoading.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"
#include "src/foundation/StringTable.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QSlider>
#include <QTimer>
#include <cmath>
#include <functional>

namespace
{

// The first two values lie directly in the key that OpenSettingsKey opens. The hint value is read
// and written after a further OpenKey("Settings"), so it needs that second step wherever it is
// used.
const QString KFrameParamsValue = QStringLiteral("FrameAudioParams");
const QString KPlayValue = QStringLiteral("FrameAudioProjectPlay");
const QString KHintValue = QStringLiteral("PanelHintAudioRecord");
// Must equal the number of entries given to ComboBoxCodec in the constructor, as the same count
// goes to the TVoiceRecorder base and to the parser of the stored format.
constexpr int32_t KFrameCodecCount = 5; // WAV, MP3, FLAC, AAC, OGG

// Turns a design size into screen pixels, rounding to the nearest: at a scale of 1.5 a size of 5
// gives 7.5 and so 8.
int32_t Scaled(double V)
{
    return int32_t(std::lround(V * double(ScreenScale)));
}

using cutting::Make;

// Top orders panels aligned to the same side.
TPanel *MakePanel(TComponent *Owner, TWinControl *Parent, const char *Name, TAlign Align, int32_t Height,
                  int32_t Top = 0)
{
    // The top is set before the alignment so that the panel already has its place in the order
    // when it is aligned. The width of 100 is only a start value: alignment or a later layout
    // replaces it.
    auto *P = Make<TPanel>(Owner, Parent, Name);
    P->SetShowCaption(false);
    P->SetBounds(0, Top, 100, Height);
    P->SetAlign(Align);
    return P;
}

TLabel *MakeLabel(TComponent *Owner, TWinControl *Parent, const char *Name, const QString &Text)
{
    auto *L = Make<TLabel>(Owner, Parent, Name);
    L->SetCaption(Text);
    return L;
}

TButton *MakeButton(TComponent *Owner, TWinControl *Parent, const char *Name, const QString &Caption,
                    int32_t Width)
{
    auto *B = Make<TButton>(Owner, Parent, Name);
    B->SetBounds(0, 0, Width, 30);
    B->SetCaption(Caption);
    return B;
}

TComboBox *MakeList(TComponent *Owner, TWinControl *Parent, const char *Name, const QStringList &Items)
{
    auto *C = Make<TComboBox>(Owner, Parent, Name);
    C->SetStyle(csDropDownList);
    C->SetBounds(0, 0, 96, 24);
    for (const QString &S : Items)
        C->Items().Add(S);
    return C;
}

// The bare width of the text in the control's own font. Room for anything else is the caller's to
// add, such as 24 pixels for the mark of a check box.
int32_t TextWidth(const TControl *C, const QString &Text)
{
    return QFontMetrics(C->Font().ToQFont()).horizontalAdvance(Text);
}

// What a record button shows when the panel is too narrow for its caption.
QString CompactSign(const QString &Name)
{
    // The sign is chosen by component name, so renaming a button changes what it shows. Any name
    // not listed gets the restart sign; InitLangResource relies on that when it passes the save
    // and delete buttons just to compare captions.
    if (Name == QLatin1String("ButtonStartRecord"))
        return QStringLiteral("●");
    if (Name == QLatin1String("ButtonStopRecord"))
        return QStringLiteral("■");
    if (Name == QLatin1String("ButtonPauseRecord"))
        return QStringLiteral("❚❚");
    if (Name == QLatin1String("ButtonPlayRecord"))
        return QStringLiteral("▶");
    return QStringLiteral("↺");
}

// The peaks of a frame the encoder read: 16-bit samples as they are, floats scaled to them.
TPeakLevels FramePeaks(const TAudioHookInfo &Info)
{
    const AVFrame *F = Info.Frame;
    // Without a frame, data or channels the result is a default TPeakLevels. The channel check
    // also protects the remainder by Info.Channels further down.
    if (!F || F->linesize[0] <= 0 || Info.Channels <= 0)
        return {};
    // FFmpeg counts nb_samples per channel, so a stereo frame of 1024 holds 2048 values, or 4096
    // bytes at 16 bits. The smaller of that and linesize is read, because a line may be padded
    // beyond its samples.
    const int32_t Samples = F->nb_samples * Info.Channels;
    if (Info.SampleFormat == AV_SAMPLE_FMT_S16)
        return MeasurePeakLevels(F->data[0], std::min(F->linesize[0], Samples * 2), Info.Channels);
    // Only the two interleaved formats are measured, as everything is read from data[0]. Planar
    // and other formats fall through to the default result.
    if (Info.SampleFormat == AV_SAMPLE_FMT_FLT) {
        TPeakLevels P;
        const auto *S = reinterpret_cast<const float *>(F->data[0]);
        const int32_t N = std::min(F->linesize[0] / 4, Samples);
        for (int32_t I = 0; I < N; ++I) {
            // A sample of -0.5 gives 16384. Anything at or beyond full scale is cut to 1.0 and
            // gives 32768, so an overdriven float cannot leave the range.
            const auto M = int32_t(std::min(1.0f, std::fabs(S[I])) * 32768.0f);
            // Even channels count as left and odd ones as right, so channel 2 of a surround frame
            // adds to the left peak. In a mono frame each sample is channel 0 and just the left
            // peak is filled.
            int32_t &Peak = (I % Info.Channels) % 2 == 0 ? P.Left : P.Right;
            Peak = std::max(Peak, M);
        }
        return P;
    }
    return {};
}

} // namespace

// Carries the latest peaks from the sound threads to the meter on the main thread; one refresh is
// queued at a time. The panel cuts the meter off before it goes.
struct TFrameAudioRecord::TLevelRelay {
    std::atomic<int32_t> Left{0};
    std::atomic<int32_t> Right{0};
    std::atomic<bool> Pending{false};
    TFrameAudioRecord *Frame = nullptr; // main thread only

    // Runs on a sound thread and must not touch the panel. The shared pointer goes into the queued
    // call, so the relay lives on even if the panel is destroyed before the main thread gets to
    // it.
    static void Update(const std::shared_ptr<TLevelRelay> &R, const TPeakLevels &P)
    {
        // The peaks are stored before Pending is tested, so a refresh already queued picks up the
        // newest ones. If 100, 200 and 300 arrive before the main thread runs, one refresh shows
        // 300.
        R->Left = P.Left;
        R->Right = P.Right;
        if (R->Pending.exchange(true))
            return;
        try {
            TThread::Queue(nullptr, [R] {
                // Cleared before the peaks are read: a block that arrives during the read then
                // queues its own refresh. Cleared afterwards, that block's levels could be left
                // unshown until the next one.
                R->Pending = false;
                if (R->Frame)
                    R->Frame->ShowPeaks({R->Left.load(), R->Right.load()});
            });
        } catch (const std::exception &) {
            // The main loop has ended: nobody shows levels any more.
            R->Pending = false;
        }
    }
};

// The order of the build matters. Controls, timers, player and encoder come first, then
// translation, then the saved design sizes and hints, then the settings and the device listing.
// Resize handlers are attached last, so building the panel does not run the layout on controls
// that are still null.
TFrameAudioRecord::TFrameAudioRecord(TComponent *AOwner, TFrameAudioRecordHost &Host)
    : vcl::TFrame(AOwner),
      TVoiceRecorder(TCaptureDeviceTable(), KFrameCodecCount, QStringLiteral("Voice-over recording")),
      FHost(Host), FMonitor(std::make_unique<TMicMonitor>()), FMixer(std::make_unique<TMicMixer>()),
      FRelay(std::make_shared<TLevelRelay>())
{
    SetName(QStringLiteral("FrameAudioRecord"));
    SetBounds(0, 0, 320, 520);
    FRelay->Frame = this;

    PanelFrameAudioRecord = MakePanel(this, this, "PanelFrameAudioRecord", alClient, 520);
    PanelHintAudioRecordShort =
        MakePanel(this, PanelFrameAudioRecord, "PanelHintAudioRecordShort", alTop, 36);
    LabelHint = MakeLabel(this, PanelHintAudioRecordShort, "LabelHint",
                          QString::fromUtf16(u"Используется микрофон по умолчанию"));
    LabelHint->SetBounds(8, 10, 260, 18);
    LabelHint->SetWordWrap(true);
    ButtonCloseHintSounds =
        MakeButton(this, PanelHintAudioRecordShort, "ButtonCloseHintSounds", QStringLiteral("×"), 20);
    ButtonCloseHintSounds->SetBounds(292, 8, 20, 20);
    ButtonCloseHintSounds->SetHint(QString::fromUtf16(u"Закрыть подсказку"));
    ButtonCloseHintSounds->OnClick = [this](TObject *Sender) { ButtonCloseHintSoundsClick(Sender); };

    // The top of 100 sorts this panel below the hint panel, which was made with 0; both are
    // aligned to the top. PanelInfo gets 200 for the same reason, to stay under PanelRecordMain.
    PanelAudioRecord = MakePanel(this, PanelFrameAudioRecord, "PanelAudioRecord", alTop, 200, 100);
    PanelRecordMain = MakePanel(this, PanelAudioRecord, "PanelRecordMain", alTop, 150);
    PanelRecordMain->SetAlignWithMargins(true);
    PanelRecord = MakePanel(this, PanelRecordMain, "PanelRecord", alClient, 150);
    LabelTime = MakeLabel(this, PanelRecord, "LabelTime", QStringLiteral("0:00:00"));
    LabelTime->SetAutoSize(false);
    LabelTime->SetAlignment(taCenter);
    LabelTime->Font().Size = 24;
    LabelTime->FontChanged();
    LabelTime->SetBounds(8, 8, 240, 44);
    ButtonStartRecord =
        MakeButton(this, PanelRecord, "ButtonStartRecord", QString::fromUtf16(u"Начать запись"), 150);
    ButtonRestartRecord =
        MakeButton(this, PanelRecord, "ButtonRestartRecord", QString::fromUtf16(u"Перезаписать"), 120);
    ButtonStopRecord =
        MakeButton(this, PanelRecord, "ButtonStopRecord", QString::fromUtf16(u"Остановить запись"), 150);
    ButtonPauseRecord = MakeButton(this, PanelRecord, "ButtonPauseRecord", CAPTION_PAUSE_REC, 100);
    ButtonPlayRecord = MakeButton(this, PanelRecord, "ButtonPlayRecord", CAPTION_REC_PLAY, 120);
    // The panel places a stopped record at once; the pause serves the main window's re-layout.
    ButtonPauseRecord->SetVisible(false);
    // Restarting is the same act as starting: each run takes a new file name, so both buttons
    // share one handler.
    for (TButton *B : {ButtonStartRecord, ButtonRestartRecord})
        B->OnClick = [this](TObject *Sender) { ButtonStartRecordClick(Sender); };
    ButtonStopRecord->OnClick = [this](TObject *Sender) { ButtonStopRecordClick(Sender); };
    PanelRecord->OnDblClick = [this](TObject *) { FHost.EnablePlayButton(); };
    ButtonPauseRecord->OnClick = [this](TObject *Sender) { ButtonPauseRecordClick(Sender); };

    // The meter runs under the time; the volume and mute take a column at the right.
    PBMicVolume = Make<TProgressBar>(this, PanelRecord, "PBMicVolume");
    PBMicVolume->SetBounds(8, 56, 240, 8);
    PBMicVolume->SetMax(100);
    PBMicVolume->SetEnabled(false);
    auto *PanelMic = MakePanel(this, PanelRecordMain, "PanelMic", alRight, 150);
    PanelMic->SetWidth(32);
    TrackBarMicVolume = Make<TTrackBar>(this, PanelMic, "TrackBarMicVolume");
    TrackBarMicVolume->SetAlign(alClient);
    TrackBarMicVolume->SetOrientation(trVertical);
    // The range is that of the mixer's 16-bit volume turned over: position = 65535 - volume.
    // OpenMicMonitor, MixerChanged and TrackBarMicVolumeChange all depend on this.
    TrackBarMicVolume->SetMax(65535);
    TrackBarMicVolume->SetPageSize(65535);
    TrackBarMicVolume->SetLineSize(0);
    TrackBarMicVolume->SetTickStyle(tsNone);
    TrackBarMicVolume->SetPosition(30000);
    // Position 0 is the loudest and sits at the top.
    if (QWidget *W = TrackBarMicVolume->Widget()) {
        // The platform widget may be the slider itself or a container with the slider inside, so
        // both are tried. If neither is found the bar keeps its normal direction.
        auto *Slider = qobject_cast<QSlider *>(W);
        if (!Slider)
            Slider = W->findChild<QSlider *>();
        if (Slider)
            Slider->setInvertedAppearance(true);
    }
    TrackBarMicVolume->OnChange = [this](TObject *Sender) { TrackBarMicVolumeChange(Sender); };
    // A press moves the bar straight to the point under the mouse instead of stepping by a page.
    // The release runs the same handler, so the bar ends where the button was let go.
    TrackBarMicVolume->OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int32_t, int32_t Y) {
        TrackBarMicVolumeMouseUp(Y);
    };
    TrackBarMicVolume->OnMouseUp = TrackBarMicVolume->OnMouseDown;
    ButtonMute = MakeButton(this, PanelMic, "ButtonMute", QString(), 24);
    ButtonMute->SetHeight(28);
    ButtonMute->SetAlign(alBottom);
    ButtonMute->SetHint(CAPTION_MIC_OFF);
    ButtonMute->SetShowHint(true);
    ButtonMute->OnClick = [this](TObject *Sender) { ButtonMuteClick(Sender); };

    PanelInfo = MakePanel(this, PanelAudioRecord, "PanelInfo", alTop, 30, 200);
    LabelCodecInfo =
        MakeLabel(this, PanelInfo, "LabelCodecInfo", QStringLiteral("MP3 (Mono), 44100 Hz, 128 KBit"));
    LabelCodecInfo->SetCursor(crHandPoint);
    LabelCodecInfo->Font().Color = TColor(0xC49127);
    LabelCodecInfo->FontChanged();
    ImageViewCheckParam = MakeLabel(this, PanelInfo, "ImageViewCheckParam", QStringLiteral("▾"));
    ImageViewCheckParam->SetCursor(crHandPoint);
    // The format text and its arrow act as one control: both toggle the block of format lists and
    // light up under the mouse. A press that arrives as a double click toggles too.
    for (TControl *C : std::initializer_list<TControl *>{LabelCodecInfo, ImageViewCheckParam}) {
        C->OnClick = [this](TObject *Sender) { LabelCodecInfoClick(Sender); };
        C->OnDblClick = C->OnClick;
        C->OnMouseEnter = [C](TObject *) {
            C->Font().Color = TColor(0xF3CE8E);
            C->FontChanged();
        };
        C->OnMouseLeave = [C](TObject *) {
            C->Font().Color = TColor(0xC49127);
            C->FontChanged();
        };
    }
    CheckBoxPlay = Make<TCheckBox>(this, PanelInfo, "CheckBoxPlay");
    CheckBoxPlay->SetCaption(QString::fromUtf16(u"Проигрывать видео во время записи"));
    CheckBoxPlay->SetBounds(0, 4, 200, 20);
    CheckBoxPlay->SetChecked(true);

    ScrollBoxParams = Make<TScrollBox>(this, PanelAudioRecord, "ScrollBoxParams");
    ScrollBoxParams->SetAlign(alClient);
    PanelBlockParams = MakePanel(this, ScrollBoxParams, "PanelBlockParams", alTop, 110);
    PanelBlockParams->SetVisible(false);
    PanelCodecInfo = MakePanel(this, PanelBlockParams, "PanelCodecInfo", alClient, 110);
    LabelCodec = MakeLabel(this, PanelCodecInfo, "LabelCodec", QString::fromUtf16(u"Формат:"));
    LabelMode = MakeLabel(this, PanelCodecInfo, "LabelMode", QString::fromUtf16(u"Каналы:"));
    LabelSample = MakeLabel(this, PanelCodecInfo, "LabelSample", QString::fromUtf16(u"Частота:"));
    LabelBitrate = MakeLabel(this, PanelCodecInfo, "LabelBitrate", QString::fromUtf16(u"Битрейт:"));
    ComboBoxCodec = MakeList(this, PanelCodecInfo, "ComboBoxCodec", {"WAV", "MP3", "FLAC", "AAC", "OGG"});
    ComboBoxMode = MakeList(this, PanelCodecInfo, "ComboBoxMode", {CAPTION_MONO, CAPTION_STEREO});
    // The monitor reads the rate from the text up to its first blank.
    ComboBoxSample =
        MakeList(this, PanelCodecInfo, "ComboBoxSample", {"48000 Hz", "44100 Hz", "32000 Hz", "22050 Hz"});
    ComboBoxBitrate = MakeList(this, PanelCodecInfo, "ComboBoxBitrate",
                               {"48 kbit/s", "64 kbit/s", "96 kbit/s", "128 kbit/s", "160 kbit/s",
                                "192 kbit/s", "256 kbit/s", "320 kbit/s"});
    // The four lists share one handler, which looks at the sender to tell whether the microphone
    // monitor has to be reopened.
    for (TComboBox *C : {ComboBoxCodec, ComboBoxMode, ComboBoxSample, ComboBoxBitrate})
        C->OnChange = [this](TObject *Sender) { ComboBoxCodecChange(Sender); };
    ButtonCloseCodec = MakeButton(this, PanelCodecInfo, "ButtonCloseCodec", QStringLiteral("×"), 20);
    ButtonCloseCodec->SetVisible(false);
    PanelPath = MakePanel(this, PanelCodecInfo, "PanelPath", alNone, 30);
    EditPath = Make<TEdit>(this, PanelPath, "EditPath");
    EditPath->SetReadOnly(true);
    ButtonSelectPath = MakeButton(this, PanelPath, "ButtonSelectPath", QString::fromUtf16(u"Обзор..."), 90);
    // An empty answer, or a path that is not an existing directory, leaves the records folder as
    // it was. The read-only path field gets this same handler below, so a click in it opens the
    // dialog too.
    ButtonSelectPath->OnClick = [this](TObject *) {
        EditPath->SetSelStart(0);
        const QString Folder = SelectFolderDialogEx(TSelectDirOptions{sdoNewDialogStyle}, EditPath->Text());
        if (!Folder.isEmpty() && QFileInfo(Folder).isDir())
            SetRecordsFolder(Folder);
    };
    EditPath->OnClick = ButtonSelectPath->OnClick;

    PanelAddProject = MakePanel(this, PanelFrameAudioRecord, "PanelAddProject", alBottom, 44);
    PanelAddProject->SetVisible(false);
    ButtonSave =
        MakeButton(this, PanelAddProject, "ButtonSave", QString::fromUtf16(u"Добавить в проект"), 140);
    ButtonSave->OnClick = [this](TObject *Sender) { ButtonSaveClick(Sender); };
    ButtonDelRec =
        MakeButton(this, PanelAddProject, "ButtonDelRec", QString::fromUtf16(u"Удалить запись"), 140);
    // The discard is put off to a timer, so StopRecorder runs after this click handler has
    // returned. The timer is created further down, which is fine because the member is read only
    // at the click.
    ButtonDelRec->OnClick = [this](TObject *) { TimerStopRecorder->SetEnabled(true); };
    // The microphone row sits under the folder row of the format block.
    LabelADevice = MakeLabel(this, PanelCodecInfo, "LabelADevice", QString::fromUtf16(u"Микрофон:"));
    ComboBoxADevice = Make<TComboBox>(this, PanelCodecInfo, "ComboBoxADevice");
    ComboBoxADevice->SetStyle(csDropDownList);
    ComboBoxADevice->SetBounds(0, 0, 200, 24);
    // The device table is still empty here, since the base was constructed with an empty one.
    // DevicesCameIn fills the list again when the listing is ready.
    FillDeviceList();
    // The choice is stored before the monitor reopens, so the reopened monitor works with the new
    // device.
    ComboBoxADevice->OnChange = [this](TObject *) {
        StoreRecordDevice(ComboItemText(ComboBoxADevice));
        ReopenMicMonitor();
    };
    LabelTest = MakeLabel(this, PanelFrameAudioRecord, "LabelTest", QString());
    LabelTest->SetVisible(false);

    // The timers belong to the panel as their owner, so no destructor code frees them.
    auto MakeTimer = [this](const char *Name, uint32_t Interval, bool Enabled, TNotifyEvent Event) {
        auto *T = new TTimer(this);
        T->SetName(QString::fromLatin1(Name));
        T->SetInterval(Interval);
        T->SetEnabled(Enabled);
        T->SetOnTimer(std::move(Event));
        return T;
    };
    // Runs from the start, twice a second. It passes itself as the sender, by which
    // UpdateRecordButtons knows to leave out the format update, and it polls the mixer for changes
    // made in other programs.
    TimerForBassPlayer = MakeTimer("TimerForBassPlayer", 500, true, [this](TObject *Sender) {
        UpdateRecordButtons(Sender);
        MixerChanged();
    });
    // This timer, TimerBreakRecord and TimerStopRecorder fire once per use: each handler switches
    // its own timer off first. TimerAnimation repeats until a stop switches it off.
    TimerCounterEnd =
        MakeTimer("TimerCounterEnd", 50, false, [this](TObject *S) { TimerCounterEndTimer(S); });
    TimerAnimation = MakeTimer("TimerAnimation", 30, false, [this](TObject *S) { TimerAnimationTimer(S); });
    TimerBreakRecord =
        MakeTimer("TimerBreakRecord", 50, false, [this](TObject *S) { TimerBreakRecordTimer(S); });
    TimerStopRecorder = MakeTimer("TimerStopRecorder", 30, false, [this](TObject *) {
        TimerStopRecorder->SetEnabled(false);
        StopRecorder();
    });

    BassPlayer = new TBassPlayer(this);
    BassPlayer->Init(nullptr);

    FFEncoder->ProgressInterval = 200;
    FFEncoder->PreviewInterval = 30;
    FFEncoder->OnProgress = [this](TFFEncoder *, const TProgressInfo &Info) { FFEncoderProgress(Info); };
    FFEncoder->OnTerminate = [this](TFFEncoder *, const TTerminateInfo &Info) { FFEncoderTerminate(Info); };
    // The hook holds the relay and not the panel, because it is called from a sound thread and may
    // still run while the panel is being taken down.
    FFEncoder->OnAudioInputHook = [Relay = FRelay](TFFEncoder *, const TAudioHookInfo &Info) {
        TLevelRelay::Update(Relay, FramePeaks(Info));
    };

    TranslateForm(this, QString());
    TranslateForm(this, QStringLiteral("VERSION180"));
    TranslateForm(this, QStringLiteral("VERSION190"));
    // The layout methods overwrite widths, captions and font sizes when room is short. These
    // copies are what they return to, so they must be taken before the first layout runs.
    fLabelTimeFontSize = LabelTime->Font().Size;
    fButtonStartRecordWidth = ButtonStartRecord->Width();
    fButtonPauseRecordWidth = ButtonPauseRecord->Width();
    fButtonStopRecordWidth = ButtonStopRecord->Width();
    fButtonPlayRecordWidth = ButtonPlayRecord->Width();
    fButtonRestartRecordWidth = ButtonRestartRecord->Width();
    fPanelCodecInfoHeight = Scaled(PanelCodecInfo->Height());
    fPanelInfoHeight = PanelInfo->Height();
    fButtonSelectPathWidth = ButtonSelectPath->Width();
    FSelectPathCaption = ButtonSelectPath->Caption();
    // FitRecordButtons puts a button's full caption back from its hint. Without this seeding a
    // wide button would come out of its first layout with no text.
    for (TButton *B : {ButtonDelRec, ButtonSave, ButtonStartRecord, ButtonStopRecord, ButtonPlayRecord,
                       ButtonRestartRecord, ButtonPauseRecord})
        B->SetHint(B->Caption());
    // Settings load before the first UpdateRecordButtons. That call may force the play box off for
    // want of slides and remembers its state at that moment, which must already be the stored one.
    LoadParams();
    FRecordFileName.clear();
    FDefaultFileName = CAPTION_DEF_REC_NAME;
    UpdateRecordButtons(nullptr);
    EditPath->SetText(FHost.RecordsFolder());
    // A missing key or value leaves the note visible, so a first-time user sees it. A failure is
    // logged and does not stop the panel from being built.
    try {
        TRegistry Reg;
        if (OpenSettingsKey(&Reg) && Reg.OpenKey(QStringLiteral("Settings"), false) &&
            Reg.ValueExists(KHintValue))
            PanelHintAudioRecordShort->SetVisible(Reg.ReadBool(KHintValue));
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogE(QStringLiteral("FrameAudioRecord hint: ") + QString::fromUtf8(E.what()));
    }
    // With the note gone nothing separates the recorder block from the top edge, so it gets a
    // margin of its own. ButtonCloseHintSoundsClick does the same when the user closes the note.
    if (!PanelHintAudioRecordShort->Visible())
        PanelRecordMain->Margins().SetTop(8);
    // A listing program that hangs must not hold up the window: the list comes in when it is ready.
    FListing = std::make_unique<TDeviceListing>(
        [&Host](const std::atomic<bool> &Stop) { return Host.ListCaptureDevices(Stop); },
        [this](const TCaptureDeviceTable &Devices) { DevicesCameIn(Devices); });
    // The first layout is run by hand, as the resize handlers are attached only below.
    PanelAudioRecordResize();
    PanelInfoResize();
    // Laying out moves and sizes children, which must not start another layout.
    auto Guarded = [this](std::function<void()> Layout) {
        return [this, Layout](TObject *) {
            // One flag serves all the panels' handlers, so a resize that one layout causes in
            // another panel is dropped too. A layout method must therefore itself call any other
            // layout it depends on, as PanelAudioRecordResize does with PanelCodecInfoResize.
            if (FLayingOut)
                return;
            FLayingOut = true;
            try {
                Layout();
            } catch (...) {
                // Without this reset a single exception would leave the flag set, and no resize
                // would be laid out again.
                FLayingOut = false;
                throw;
            }
            FLayingOut = false;
        };
    };
    PanelRecord->OnResize = Guarded([this] {
        PanelAudioRecordResize();
        PanelRecordResize();
    });
    PanelInfo->OnResize = Guarded([this] { PanelInfoResize(); });
    PanelCodecInfo->OnResize = Guarded([this] { PanelCodecInfoResize(); });
    PanelHintAudioRecordShort->OnResize = Guarded([this] { PanelHintResize(); });
    PanelHintResize();
}

TFrameAudioRecord::~TFrameAudioRecord()
{
    // The listing goes first, because its completion handler calls DevicesCameIn on this panel.
    FListing.reset();
    // Late events of the encoder and the sound threads must not reach a half-destroyed panel.
    FFEncoder->OnProgress = nullptr;
    // The handler is removed before the encoder is stopped. Otherwise the end of the run would go
    // through FFEncoderTerminate to ButtonStopRecordClick and place a record while the panel is
    // being destroyed.
    FFEncoder->OnTerminate = nullptr;
    FFEncoder->Stop(true);
    FFEncoder->OnAudioInputHook = nullptr;
    // Read from the controls, so it must happen while they still exist.
    SaveParams();
    if (BassPlayer->Mode() != bsmClose)
        BassPlayer->Close();
    CloseMicMonitor();
    // A refresh still waiting in the main thread's queue now finds no panel and does nothing. The
    // relay itself lives until the last holder lets go.
    FRelay->Frame = nullptr;
    // Takes the paint handler off the preview, which may outlive this panel and would otherwise
    // call into freed memory. It does no harm when no countdown is running.
    StopCounter();
}

// Plays the countdown picture into the frame bitmap, the mask's grey taken as the frame's
// opacity; tells when a frame is ready and when the last one has had its time.
class TGifRenderer
{
public:
    TGifRenderer(TGifReader &Gif, TBitmap32 &Target, const TBitmap32 *Mask)
        : FGif(Gif), FTarget(Target), FMask(Mask)
    {
    }
    TGifRenderer(const TGifRenderer &) = delete;
    TGifRenderer &operator=(const TGifRenderer &) = delete;
    // The handlers set on the picture capture this object, so they have to be removed before it
    // goes.
    ~TGifRenderer() { Stop(); }

    // OnFrame is called after each drawn frame, the first one before Start returns, so whatever it
    // uses must be ready. OnEnd is called at most once per start, and not at all after Stop.
    void Start(int32_t First, std::function<void()> OnFrame, std::function<void()> OnEnd)
    {
        FOnFrame = std::move(OnFrame);
        FOnEnd = std::move(OnEnd);
        FGif.Loop = false;
        // The change handler is off while the first index is set, so the jump draws nothing by
        // itself. The explicit Render below then shows that frame once.
        FGif.OnChange = nullptr;
        FGif.SetCurrentIndex(First);
        FGif.OnChange = [this] { Render(); };
        FGif.OnLoop = [this] { End(); };
        // Render and End do nothing while this flag is false, so it has to be set before the first
        // Render.
        FAnimating = true;
        Render();
        FGif.SetAnimate(true);
        // A single frame does not play: it is shown for its own delay.
        if (!FGif.Animate()) {
            FEnd = std::make_unique<QTimer>();
            FEnd->setSingleShot(true);
            QObject::connect(FEnd.get(), &QTimer::timeout, FEnd.get(), [this] { End(); });
            FEnd->start(FGif.FrameDelayMs(FGif.CurrentIndex()));
        }
    }
    // Ends the play silently: OnEnd is not called. A cancelled countdown therefore does not lead
    // to a recording.
    void Stop()
    {
        FAnimating = false;
        FEnd.reset();
        FGif.OnChange = nullptr;
        FGif.OnLoop = nullptr;
    }

private:
    void Render()
    {
        if (!FAnimating)
            return;
        FGif.RenderCurrent(FTarget);
        // A mask of another size is ignored and the picture shows unmasked, since the loop walks
        // both bitmaps by the same index.
        if (FMask && FMask->Width() == FTarget.Width() && FMask->Height() == FTarget.Height()) {
            TColor32 *p = FTarget.Bits();
            const TColor32 *m = FMask->Bits();
            for (size_t i = 0, n = size_t(FTarget.Width()) * size_t(FTarget.Height()); i < n; ++i) {
                // The frame's opacity is multiplied by the mask's grey, read from the lowest byte:
                // opacity 200 under grey 128 gives 100, and under black 0. The colour bytes stay
                // as they are.
                const uint32_t a = (p[i] >> 24) * (m[i] & 0xFF) / 255;
                p[i] = (p[i] & 0x00FFFFFF) | (a << 24);
            }
        }
        FTarget.Changed();
        if (FOnFrame)
            FOnFrame();
    }
    void End()
    {
        // The end can be announced by the picture's loop event or by the single-frame timer. The
        // flag is cleared before the callback, so a second announcement is ignored.
        if (!FAnimating)
            return;
        FAnimating = false;
        if (FOnEnd)
            FOnEnd();
    }

    // None of the three is owned, and all must outlive this object; the mask may be null.
    // StopCounter keeps to this by destroying the renderer before the picture and the bitmaps.
    TGifReader &FGif;
    TBitmap32 &FTarget;
    const TBitmap32 *FMask;
    bool FAnimating = false;
    std::unique_ptr<QTimer> FEnd;
    std::function<void()> FOnFrame;
    std::function<void()> FOnEnd;
};

// ---- State machine

void TFrameAudioRecord::ButtonStartRecordClick(TObject *)
{
    // A click during a recording or a countdown is ignored, as it would replace the task and the
    // file name of the run in progress.
    if (Working() || fCounterTag == 1)
        return;
    BassPlayerPause();
    FLastError.clear();
    // The cursor position now, before the countdown, is where the record will be placed and where
    // the preview returns afterwards. The play box is read here too, so a later change does not
    // affect this run.
    fOldTimePosition = FHost.TimePosition();
    fPrjPlayed = CheckBoxPlay->Checked();
    if (const TTrackList *Voices = FHost.Voices())
        FDefaultFileName = DefaultRecordName(CAPTION_DEF_REC_NAME, *Voices);
    FFEncoder->ClearTasks();
    TCaptureDevice Device;
    if (!SelectedDevice(Device)) {
        ReportError(QStringLiteral("No sound recording device was found."));
        UpdateRecordButtons(nullptr);
        return;
    }
    // Without a records folder the name would point at the file system's root.
    if (EditPath->Text().trimmed().isEmpty()) {
        ReportError(QStringLiteral("No folder for records is chosen."));
        UpdateRecordButtons(nullptr);
        return;
    }
    QDir().mkpath(EditPath->Text());
    FRecordFileName = NewRecordFileName(EditPath->Text());
    // On failure the file name is cleared along with the tasks. A name that is not empty stands
    // for a record to be placed or deleted, and here none was made.
    if (const QString Error = PrepareTask(Device); !Error.isEmpty()) {
        FFEncoder->ClearTasks();
        FRecordFileName.clear();
        ReportError(Error);
        UpdateRecordButtons(nullptr);
        return;
    }
    // Set before the countdown starts, because TimerCounterEndTimer acts only on 1. With or
    // without a picture the recording is started by that timer; without one it simply fires after
    // 50 ms.
    fCounterTag = 1;
    // Without a picture to show the recording starts at once.
    if (!StartCounter())
        TimerCounterEnd->SetEnabled(true);
    UpdateRecordButtons(nullptr);
}

void TFrameAudioRecord::TimerCounterEndTimer(TObject *)
{
    TimerCounterEnd->SetEnabled(false);
    // A stop or discard in the 50 ms before this tick has already put the tag back to 0, and a
    // cancelled countdown must not start a recording.
    if (fCounterTag != 1)
        return;
    // The countdown is dismantled here and not in the renderer's own end callback, because
    // StopCounter destroys the renderer while that callback would still be running.
    StopCounter();
    CountdownEnded();
}

void TFrameAudioRecord::CountdownEnded()
{
    TSelectInterval S = FHost.SelectInterval();
    S.isSelect = true;
    S.isRecWorking = true;
    // The marked interval starts with no length, both ends at the position remembered by the start
    // click. The two flags tell the host that it belongs to a recording.
    S.TimeBgn = S.TimeEnd = fOldTimePosition;
    S.PenColor = 0x00EFC778;
    S.BrushColor = 0x55EFC778;
    FHost.SetSelectInterval(S);
    FHost.ScrollToVoiceRow();
    fCounterTag = 0;
    // The project plays along only if it has slides, the user asked for it and the cursor is not
    // already at the end. PlayClick works as a toggle: the error path below uses the same call to
    // stop the preview again.
    if (FHost.SlideCount() > 0 && fPrjPlayed && FHost.TimePosition() < FHost.ProjectDuration())
        FHost.PlayClick();
    // Clears a pause left from an earlier run before the encoder starts; otherwise the new
    // recording could begin paused.
    FWavePauseFlag.exchange(0);
    // A failed start undoes all that was done for it: the preview, the encoder task, a file
    // already begun, its name and the marked interval. The message is read first, before the tasks
    // are cleared.
    if (!FFEncoder->Start(1)) {
        const QString Error = FFEncoder->LastErrMsg();
        if (FHost.PreviewPlaying())
            FHost.PlayClick();
        FFEncoder->ClearTasks();
        if (QFileInfo::exists(FRecordFileName))
            QFile::remove(FRecordFileName);
        FRecordFileName.clear();
        DisableSelectInterval();
        ReportError(Error);
        UpdateRecordButtons(nullptr);
        return;
    }
    // Stays true until a stop has been dealt with, even if the encoder has ended by itself.
    // Working() alone would miss that case and the record would not be placed.
    FRecording = true;
    fSTime = GetTickCount();
    TimerAnimation->SetEnabled(true);
    UpdateRecordButtons(nullptr);
}

// Serves the stop button, the panel itself and callers outside. It cancels a countdown, or ends a
// recording and places it; the sender decides whether the user is told about it afterwards.
void TFrameAudioRecord::ButtonStopRecordClick(TObject *Sender)
{
    // During the countdown the encoder has not started, so there is no record to place: the task
    // and the name are dropped and the buttons go back.
    if (fCounterTag == 1) {
        StopCounter();
        FFEncoder->ClearTasks();
        FRecordFileName.clear();
        UpdateRecordButtons(this);
        return;
    }
    // Both are asked because a run that broke off by itself is no longer working but still has a
    // record to finish.
    if (!Working() && !FRecording)
        return;
    TimerAnimation->SetEnabled(false);
    if (FHost.PreviewPlaying()) {
        FHost.PlayClick();
        FHost.ResetPreviewTag();
    }
    // Disabled for the length of the stop, so a second click cannot enter it again; the last line
    // of the method enables it.
    ButtonStopRecord->SetEnabled(false);
    try {
        FFEncoder->Stop(true);
        FRecording = false;
        // The end event may still be on its way; the run's end is read here once.
        const auto End = FFEncoder->TakeRunEnd();
        FFEncoder->ClearTasks();
        FWavePauseFlag.exchange(0);
        if (End && End->Exception) {
            // A failed recording is reported and not placed; what was written stays on disk.
            ReportError(End->ExceptionMsg);
            FRecordFileName.clear();
            DisableSelectInterval();
            UpdateRecordButtons(this);
        } else if (!QFileInfo::exists(FRecordFileName)) {
            // Stopped before the microphone gave any sound: a cancel, nothing to place or report.
            FRecordFileName.clear();
            DisableSelectInterval();
            UpdateRecordButtons(this);
            LabelTime->SetCaption(QStringLiteral("0:00:00"));
        } else {
            ButtonSaveClick(this);
        }
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogE(QStringLiteral("Voice-over stop: ") + QString::fromUtf8(E.what()));
    }
    PanelRecordResize();
    PBMicVolume->SetPosition(0);
    // A stop that comes from elsewhere than the button or the panel interrupts the user's
    // recording. The message about it is left to a timer, so the caller is not held up by a
    // message box.
    if (Sender != ButtonStopRecord && Sender != this)
        TimerBreakRecord->SetEnabled(true);
    ButtonStopRecord->SetEnabled(true);
}

void TFrameAudioRecord::ButtonPauseRecordClick(TObject *)
{
    // The same toggle pauses the preview and, at the next click, resumes it, which keeps the
    // project in step with the recording.
    if (FHost.SlideCount() > 0 && fPrjPlayed)
        FHost.PlayClick();
    TogglePause();
    UpdateRecordButtons(nullptr);
    PBMicVolume->SetPosition(0);
}

void TFrameAudioRecord::TimerBreakRecordTimer(TObject *)
{
    TimerBreakRecord->SetEnabled(false);
    FHost.EndTimelineDrag();
    ShowMessageBox(MSG_EXIT_MIC_RECORDER, 0x40);
    // Does no harm after the stop has placed the record: the name is then empty and
    // ButtonSaveClick skips the placing.
    ButtonSaveClick(this);
    if (TimerBreakRecord->Tag() == 1)
        DisableSelectInterval();
    TimerBreakRecord->SetTag(0);
}

// Throws the current record away: it cancels a countdown, or stops a recording without placing it,
// then deletes the file. It also serves a finished record that is still waiting with its name set.
void TFrameAudioRecord::StopRecorder()
{
    if (fCounterTag == 1) {
        ButtonStopRecordClick(this);
        return;
    }
    if (Working() || FRecording) {
        // Discarding stops without placing the record.
        TimerAnimation->SetEnabled(false);
        if (FHost.PreviewPlaying()) {
            FHost.PlayClick();
            FHost.ResetPreviewTag();
        }
        FFEncoder->Stop(true);
        FRecording = false;
        // The result is not needed, but taking it keeps this run's end from being read by the stop
        // of the next recording.
        FFEncoder->TakeRunEnd();
        FFEncoder->ClearTasks();
        FWavePauseFlag.exchange(0);
    }
    // Closed before the delete so that the player does not hold the file open.
    if (BassPlayer->Mode() != bsmClose)
        BassPlayer->Close();
    if (!FRecordFileName.isEmpty()) {
        if (QFileInfo::exists(FRecordFileName))
            QFile::remove(FRecordFileName);
        // If the file could not be deleted its name is kept, and the record can still be placed or
        // deleted later.
        if (QFileInfo::exists(FRecordFileName))
            return;
    }
    FRecordFileName.clear();
    UpdateRecordButtons(this);
    LabelTime->SetCaption(QStringLiteral("0:00:00"));
    DisableSelectInterval();
}

// Can be called at any time, also with no countdown running. Resetting the tag here is what turns
// a late TimerCounterEnd tick into nothing.
void TFrameAudioRecord::StopCounter()
{
    if (FCounterView) {
        FCounterView->View()->OnPaint32 = nullptr;
        FCounterView->RemoveFreeNotification(this);
        FCounterView->Invalidate();
        FCounterView = nullptr;
    }
    if (GifRenderer && Gif) {
        GifRenderer->Stop();
        Gif->SetAnimate(false);
    }
    // The renderer goes first, since it refers to the picture and both bitmaps.
    GifRenderer.reset();
    Gif.reset();
    BmpCounter.reset();
    BmpMask.reset();
    fCounterTag = 0;
}

bool TFrameAudioRecord::StartCounter()
{
    // A false result means that no countdown will show: none is set, there is no preview or the
    // picture cannot be loaded. The caller then starts the timer itself.
    TVyqProjectView *View = FHost.ProjectView();
    if (FCountdownSeconds <= 0 || !View)
        return false;
    const QString Data = ProgramFolderOrOwn() + QStringLiteral("Data/");
    auto Picture = std::make_unique<TGifReader>();
    if (!Picture->LoadFromFile(Data + QStringLiteral("Countdown.gif"))) {
        if (AppLog)
            AppLog->LogE(QStringLiteral("Voice-over: no countdown picture in ") + Data);
        return false;
    }
    // The last FCountdownSeconds of the picture play, at least its last frame.
    int32_t First = Picture->ImageCount() - 1;
    // Walks back from the last frame while the total stays within the countdown. With five frames
    // of 1000 ms and 3 seconds, it takes in frames 3 and 2 after frame 4 and stops at index 2,
    // because frame 1 would make 4000 ms.
    for (int64_t Left = Picture->FrameDelayMs(First);
         First > 0 && Left + Picture->FrameDelayMs(First - 1) <= int64_t(FCountdownSeconds) * 1000; --First)
        Left += Picture->FrameDelayMs(First - 1);
    Gif = std::move(Picture);
    // Blending makes the alpha that the renderer writes from the mask count when the frame is
    // drawn over the preview.
    BmpCounter = std::make_unique<TBitmap32>();
    BmpCounter->SetDrawMode(dmBlend);
    BmpCounter->SetCombineMode(cmBlend);
    const QString MaskFile = Data + QStringLiteral("CountdownMask.png");
    try {
        auto Mask = std::make_unique<TBitmap32>();
        if (QFileInfo::exists(MaskFile) && LoadPngToBitmap32(Mask.get(), MaskFile))
            BmpMask = std::move(Mask);
    } catch (const std::exception &E) {
        // The countdown shows unmasked.
        if (AppLog)
            AppLog->LogE(QStringLiteral("Voice-over: countdown mask: ") + QString::fromUtf8(E.what()));
    }
    // The view belongs to the host and may be freed during the countdown. It then reports to
    // Notification, which clears the pointer before StopCounter could use it.
    FCounterView = View;
    View->FreeNotification(this);
    View->View()->OnPaint32 = [this](TBitmap32 *&Bitmap) {
        if (Bitmap)
            PaintCounter(*Bitmap);
    };
    GifRenderer = std::make_unique<TGifRenderer>(*Gif, *BmpCounter, BmpMask.get());
    // The end callback only enables a timer. Starting the recording from here would destroy the
    // renderer inside its own call.
    GifRenderer->Start(
        First,
        [this] {
            if (FCounterView)
                FCounterView->Invalidate();
        },
        [this] { TimerCounterEnd->SetEnabled(true); });
    return true;
}

void TFrameAudioRecord::PaintCounter(TBitmap32 &Bitmap)
{
    // A repaint can come before the first frame is drawn or while the preview has no picture. The
    // check also keeps the division below from meeting a zero size.
    if (!BmpCounter || BmpCounter->Empty() || Bitmap.Empty())
        return;
    // In the middle of the preview, smaller where the preview is small.
    const int32_t W = BmpCounter->Width(), H = BmpCounter->Height();
    // The larger side of the picture gets at most 0.6 of the preview's smaller side and is not
    // enlarged. A 400 x 400 picture on a 640 x 360 preview gets the scale 0.54, so it is drawn 216
    // x 216 at (212, 72).
    const double Scale = std::min(1.0, 0.6 * std::min(Bitmap.Width(), Bitmap.Height()) / std::max(W, H));
    const int32_t DW = std::max(1, int32_t(std::lround(W * Scale))),
                  DH = std::max(1, int32_t(std::lround(H * Scale)));
    const int32_t X = (Bitmap.Width() - DW) / 2, Y = (Bitmap.Height() - DH) / 2;
    Bitmap.Draw(TRect{X, Y, X + DW, Y + DH}, BmpCounter->BoundsRect(), *BmpCounter);
}

void TFrameAudioRecord::Notification(TComponent *AComponent, TOperation Operation)
{
    vcl::TFrame::Notification(AComponent, Operation);
    // The pointer is just cleared: the view is on its way out, so its handler needs no removing.
    if (Operation == opRemove && AComponent == FCounterView)
        FCounterView = nullptr;
}

void TFrameAudioRecord::DisableSelectInterval()
{
    // The interval is read, changed in two flags and written back, so its times and colours stay
    // as the host has them.
    TSelectInterval S = FHost.SelectInterval();
    S.isSelect = false;
    S.isRecWorking = false;
    FHost.SetSelectInterval(S);
}

void TFrameAudioRecord::BassPlayerPause()
{
    if (BassPlayer->Mode() == bsmPlay)
        BassPlayer->Pause();
}

void TFrameAudioRecord::TimerAnimationTimer(TObject *)
{
    if (!Working())
        return;
    // The preview moves the cursor itself while it plays the project along.
    if (FHost.SlideCount() > 0 && FHost.PreviewPlaying() && FHost.TimePosition() < FHost.ProjectDuration() &&
        fPrjPlayed)
        return;
    // The unsigned 32-bit difference stays right when the tick count wraps to zero, which it does
    // after about 49.7 days: from 0xFFFFFF00 to 0x100 it gives 512 ms.
    const int64_t T = fOldTimePosition + int64_t(uint32_t(GetTickCount() - fSTime));
    FHost.SetTimePosition(T, fPrjPlayed);
}

void TFrameAudioRecord::FFEncoderProgress(const TProgressInfo &Info)
{
    // A report still on its way after a stop would show a time no record has.
    if (!FRecording)
        return;
    LabelTime->SetCaption(FormatRecordTime(Info.CurrentDuration / 1000));
    UpdateRecordButtons(nullptr);
}

void TFrameAudioRecord::FFEncoderTerminate(const TTerminateInfo &Info)
{
    // An index of 0 or more is taken as the end of a single task; just a negative one counts as
    // the end of the whole run. After a stop by the user FRecording is already false, so the event
    // does not stop a second time.
    if (Info.TaskIndex >= 0)
        return;
    // The recording ended by itself (the device went away, the disk filled): it ends as a stop does.
    if (FRecording)
        ButtonStopRecordClick(this);
    UpdateRecordButtons(nullptr);
}

// Brings the controls in line with the state of the encoder, the countdown, the file and the
// players. It can be called at any time and as often as needed, so each change of state ends with
// it.
void TFrameAudioRecord::UpdateRecordButtons(TObject *Sender)
{
    const bool Working = FFEncoder->Working();
    const bool Counting = fCounterTag == 1;
    const bool Active = Working || Counting || ButtonStartRecord->Tag() == 1;
    // The name alone is not enough: the file appears only once the encoder has written something,
    // and it may be removed from outside.
    const bool HasFile = !FRecordFileName.isEmpty() && QFileInfo::exists(FRecordFileName);
    try {
        ButtonSave->SetEnabled(HasFile && !Working && !Counting);
        ButtonDelRec->SetEnabled(ButtonSave->Enabled());
        ButtonSelectPath->SetEnabled(!Working && !Counting);
        EditPath->SetEnabled(ButtonSelectPath->Enabled());
        const bool Slides = FHost.SlideCount() > 0;
        CheckBoxPlay->SetEnabled(ButtonSelectPath->Enabled() && Slides);
        // Without slides the box is forced off, and Tag 1 records that. A user's tick is kept in
        // fCheckBoxPlayChecked and returns with the first slide; the tag also prevents the next
        // call from saving the forced state over it.
        if (!Slides && CheckBoxPlay->Tag() == 0) {
            fCheckBoxPlayChecked = CheckBoxPlay->Checked();
            CheckBoxPlay->SetChecked(false);
            CheckBoxPlay->SetTag(1);
        } else if (Slides && CheckBoxPlay->Tag() == 1) {
            CheckBoxPlay->SetChecked(fCheckBoxPlayChecked);
            CheckBoxPlay->SetTag(0);
        }
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogE(QStringLiteral("Voice-over buttons: ") + QString::fromUtf8(E.what()));
    }
    ButtonStopRecord->SetVisible(Active);
    ButtonStartRecord->SetVisible(!ButtonStopRecord->Visible());
    ButtonStartRecord->SetEnabled(!ButtonStopRecord->Visible() && HasDevice());
    ButtonPlayRecord->SetVisible(false);
    ButtonRestartRecord->SetVisible(false);
    ButtonPlayRecord->SetEnabled(!BassPlayer->FileName.isEmpty());
    // The hint carries the full text, and the caption repeats it or shows the compact sign.
    // ShowHint doubles as the mark of a compact button, set by FitRecordButtons.
    ButtonPauseRecord->SetHint(FWavePauseFlag.load() ? CAPTION_RESUME_REC : CAPTION_PAUSE_REC);
    ButtonPauseRecord->SetCaption(ButtonPauseRecord->ShowHint() ? CompactSign(ButtonPauseRecord->Name())
                                                                : ButtonPauseRecord->Hint());
    // The time is grey while nothing runs and black during a countdown or recording. The
    // comparison below spares a font change on each timer tick.
    const TColor TimeColor =
        !ButtonStopRecord->Visible() && !ButtonPlayRecord->Visible() ? TColor(0xC5C5C5) : TColor(0);
    if (LabelTime->Font().Color != TimeColor) {
        LabelTime->Font().Color = TimeColor;
        LabelTime->FontChanged();
    }
    ButtonPlayRecord->SetHint(BassPlayer->Mode() == bsmPlay ? CAPTION_REC_STOP : CAPTION_REC_PLAY);
    ButtonPlayRecord->SetCaption(ButtonPlayRecord->ShowHint() ? CompactSign(ButtonPlayRecord->Name())
                                                              : ButtonPlayRecord->Hint());
    // The half-second timer leaves this out, because it also sets the panel's height and fits the
    // time text again.
    if (Sender != TimerForBassPlayer)
        UpdateCodecInfo();
}

// ---- Placing the record

void TFrameAudioRecord::ButtonSaveClick(TObject *Sender)
{
    BassPlayerPause();
    // The preview that played along has moved the cursor, so it is put back to where the record
    // begins.
    if (FHost.SlideCount() > 0 && fPrjPlayed)
        FHost.SeekPreview(fOldTimePosition);
    // Tag 1 marks that placing is in progress. It is cleared on both ways out, also when an
    // exception passes through.
    ButtonSave->SetTag(1);
    try {
        // A second run after a stop from outside has nothing to place: no undo step either.
        if (!FRecordFileName.isEmpty()) {
            int64_t Len = 0;
            // The host's player opens the file only to learn its length, and is closed before and
            // after. With no player, or if opening fails, the length stays 0 and the record is not
            // placed.
            if (TBassPlayer *Player = FHost.Player()) {
                Player->Close();
                Player->FileName = FRecordFileName;
                if (Player->Open() != 0)
                    Len = Player->Length();
                Player->Close();
            }
            const QString File = FRecordFileName;
            // The name is given up before the host is called, so a second save during or after the
            // placing cannot put the same file in twice.
            FRecordFileName.clear();
            if (Len <= 0) {
                // Reported; the file stays where it is, nothing is placed.
                ReportError(::Format(MSG_ERR_OPEN_FILENAME_AUDIO, {File}));
                DisableSelectInterval();
            } else if (FHost.PlaceRecord(File, fOldTimePosition, Len) < 0) {
                ReportError(::Format(MSG_ERR_OPEN_FILENAME_AUDIO, {File}));
                DisableSelectInterval();
            } else {
                DisableSelectInterval();
            }
            UpdateRecordButtons(Sender);
            LabelTime->SetCaption(QStringLiteral("0:00:00"));
        }
    } catch (...) {
        ButtonSave->SetTag(0);
        throw;
    }
    ButtonSave->SetTag(0);
}

// ---- Formats and settings

TVoiceRecordFormat TFrameAudioRecord::Format() const
{
    return FormatFields().Read(PanelBlockParams->Visible());
}

void TFrameAudioRecord::SetFormat(const TVoiceRecordFormat &Value)
{
    // The lists are set before UpdateCodecInfo, which builds the format line from them and sizes
    // the panel by the visibility of the block.
    FormatFields().Apply(Value);
    PanelBlockParams->SetVisible(Value.BlockVisible);
    ImageViewCheckParam->SetCaption(Value.BlockVisible ? QStringLiteral("▴") : QStringLiteral("▾"));
    UpdateCodecInfo();
}

void TFrameAudioRecord::LoadParams()
{
    // Defaults come first, so a missing key or an unreadable value still leaves a complete format.
    // The stored text is then parsed with that format passed along.
    SetFormat(TVoiceRecordFormat{});
    try {
        TRegistry Reg;
        if (!OpenSettingsKey(&Reg))
            return;
        if (Reg.ValueExists(KFrameParamsValue))
            SetFormat(ParseVoiceRecordParams(Reg.ReadString(KFrameParamsValue), Format(), KFrameCodecCount));
        CheckBoxPlay->SetChecked(Reg.ValueExists(KPlayValue) ? Reg.ReadBool(KPlayValue) : true);
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogE(QStringLiteral("FrameAudioRecord settings: ") + QString::fromUtf8(E.what()));
    }
    fCheckBoxPlayChecked = CheckBoxPlay->Checked();
}

void TFrameAudioRecord::SaveParams()
{
    try {
        TRegistry Reg;
        if (!OpenSettingsKey(&Reg))
            return;
        Reg.WriteString(KFrameParamsValue, FormatVoiceRecordParams(Format()));
        // A box forced off for want of slides keeps the user's own choice.
        Reg.WriteBool(KPlayValue, CheckBoxPlay->Tag() == 1 ? fCheckBoxPlayChecked : CheckBoxPlay->Checked());
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogE(QStringLiteral("FrameAudioRecord settings: ") + QString::fromUtf8(E.what()));
    }
}

void TFrameAudioRecord::UpdateCodecInfo()
{
    const bool Locked = FFEncoder->Working() || fCounterTag == 1;
    const QString Info = FormatFields().Update(Locked);
    // During a countdown or recording the line keeps the format the run was started with.
    if (!Locked) {
        if (LabelCodecInfo->Caption() != Info) {
            LabelCodecInfo->SetCaption(Info);
            PanelInfoResize();
        }
    }
    PanelAudioRecord->SetAlign(alTop);
    // Heights are given at design size: with the format block shown, a scale of 1.5 makes 407
    // pixels out of 271. What does not fit is reached through the scroll box.
    PanelAudioRecord->SetHeight(Scaled(PanelBlockParams->Visible() ? 271 : 200));
    PanelRecordResize();
}

void TFrameAudioRecord::ComboBoxCodecChange(TObject *Sender)
{
    UpdateCodecInfo();
    // The monitor depends on the channels and the sample rate alone, so a change of codec or
    // bitrate leaves it running.
    if (Sender == ComboBoxMode || Sender == ComboBoxSample)
        ReopenMicMonitor();
}

void TFrameAudioRecord::LabelCodecInfoClick(TObject *)
{
    const bool Show = !PanelBlockParams->Visible();
    PanelBlockParams->SetVisible(Show);
    ImageViewCheckParam->SetCaption(Show ? QStringLiteral("▴") : QStringLiteral("▾"));
    UpdateCodecInfo();
    // The lists and the path row are placed anew once the block has been toggled, so that they fit
    // the present width.
    PanelCodecInfoResize();
}

void TFrameAudioRecord::InitLangResource()
{
    // The format is taken before the texts are replaced and set again afterwards, so a change of
    // language does not lose the user's choices in the lists.
    const TVoiceRecordFormat F = Format();
    TranslateForm(this, QString());
    TranslateForm(this, QStringLiteral("VERSION180"));
    TranslateForm(this, QStringLiteral("VERSION190"));
    // In a narrow panel the button has no caption at all. The earlier text is then kept, so that a
    // wider layout still has something to show.
    if (!ButtonSelectPath->Caption().isEmpty())
        FSelectPathCaption = ButtonSelectPath->Caption();
    // Compact buttons show their captions as hints: the new texts go there.
    for (TButton *B : {ButtonDelRec, ButtonSave, ButtonStartRecord, ButtonStopRecord, ButtonRestartRecord})
        if (B->Caption() != CompactSign(B->Name()))
            B->SetHint(B->Caption());
    // Written after the translation, which may have put the first-use note back into the label.
    // The hints of the pause and play buttons are left to UpdateRecordButtons, which SetFormat
    // does not call.
    ShowNoMicrophoneHint();
    SetFormat(F);
    PanelAudioRecordResize();
    PanelRecordResize();
    PanelInfoResize();
    PanelCodecInfoResize();
}

bool TFrameAudioRecord::DevicesListed() const
{
    // False until the list has come in, and also while the constructor is still at work and the
    // listing does not exist yet.
    return FListing && FListing->Done();
}

void TFrameAudioRecord::DevicesCameIn(const TCaptureDeviceTable &Devices)
{
    // The table is stored first, because the list, the note, the start button and the monitor all
    // work from it. This is also where the microphone is opened for the first time.
    FDevices = Devices;
    FillDeviceList();
    ShowNoMicrophoneHint();
    UpdateRecordButtons(nullptr);
    PanelCodecInfoResize();
    OpenMicMonitor();
}

void TFrameAudioRecord::ShowNoMicrophoneHint()
{
    // Before the list comes in nothing is known of the microphones.
    if (HasDevice() || !DevicesListed())
        return;
    // Shown even after the user closed the first-use note: without it Start would be off unexplained.
    LabelHint->SetCaption(NoMicrophoneText());
    PanelHintAudioRecordShort->SetVisible(true);
    PanelHintResize();
}

void TFrameAudioRecord::ButtonCloseHintSoundsClick(TObject *)
{
    PanelHintAudioRecordShort->SetVisible(false);
    try {
        TRegistry Reg;
        // The true lets the key be created, while the constructor, which only reads the value,
        // passes false. The stored false keeps the note closed at the next start.
        if (OpenSettingsKey(&Reg) && Reg.OpenKey(QStringLiteral("Settings"), true))
            Reg.WriteBool(KHintValue, false);
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogE(QStringLiteral("FrameAudioRecord hint: ") + QString::fromUtf8(E.what()));
    }
    PanelRecordMain->Margins().SetTop(8);
}

void TFrameAudioRecord::SetRecordsFolder(const QString &Folder)
{
    // The field and the host are set together: a recording takes its folder from the field, while
    // the host supplies it when the panel is next built.
    EditPath->SetText(Folder);
    FHost.SetRecordsFolder(Folder);
}

// ---- Layout

void TFrameAudioRecord::FitRecordButtons()
{
    const int32_t G = Scaled(8);
    const int32_t W = PanelRecord->Width();
    // A compact button shows its sign, its caption becomes its hint (the hint keeps the caption).
    auto Form = [](TButton *B, bool Compact, int32_t Width) {
        B->SetWidth(Width);
        B->SetShowHint(Compact);
        // A compact button gets just its sign and shows the hint in its place; a wide one takes
        // its caption back from the hint. The hint itself is not touched, so the change can be
        // made any number of times.
        B->SetCaption(Compact ? CompactSign(B->Name()) : B->Hint());
    };
    // With a width of 150 and a gap of 8 the button turns compact when the panel is narrower than
    // 166 pixels. It is then twice as wide as high.
    const bool StartCompact = W < fButtonStartRecordWidth + 2 * G;
    Form(ButtonStartRecord, StartCompact,
         StartCompact ? 2 * ButtonStartRecord->Height() : fButtonStartRecordWidth);
    const bool StopCompact = W < fButtonStopRecordWidth + G + 2 * G;
    Form(ButtonStopRecord, StopCompact,
         StopCompact ? 2 * ButtonStopRecord->Height() : fButtonStopRecordWidth);
    // The pause button follows the decision made for the stop button and takes its compact width,
    // so the stop button must be fitted first.
    Form(ButtonPauseRecord, StopCompact, StopCompact ? ButtonStopRecord->Width() : fButtonPauseRecordWidth);
    const bool PlayCompact = W - 6 < fButtonPlayRecordWidth + fButtonRestartRecordWidth + G + 2 * G;
    if (PlayCompact) {
        const int32_t H = ButtonPlayRecord->Height();
        // Two compact buttons are normally 60 pixels wide each at a height of 30. Below 134 pixels
        // of panel width they share what is left: a panel of 100 gives (100 - 8 - 6) / 2 = 43
        // each.
        const int32_t Width = W - 6 < G + 4 * H ? (W - G - 6) / 2 : 2 * H;
        Form(ButtonPlayRecord, true, Width);
        Form(ButtonRestartRecord, true, Width);
    } else {
        Form(ButtonPlayRecord, false, fButtonPlayRecordWidth);
        Form(ButtonRestartRecord, false, fButtonRestartRecordWidth);
    }
}

void TFrameAudioRecord::PanelHintResize()
{
    // The close box keeps the right edge; the note wraps in the room left of it and the panel grows
    // to its lines, so no word runs under the box.
    const int32_t G = Scaled(8);
    const int32_t W = PanelHintAudioRecordShort->Width();
    const int32_t Box = ButtonCloseHintSounds->Width();
    // In a very narrow panel the box stops at the left gap instead of sliding out of sight.
    ButtonCloseHintSounds->SetLeft(std::max(G, W - G - Box));
    LabelHint->SetWidth(std::max(1, ButtonCloseHintSounds->Left() - 2 * G));
    LabelHint->SetAutoSize(true); // the height follows the lines at the new width
    // The label's top is added twice, to leave as much room below the text as above it. One line
    // of 18 pixels at top 10 needs 38, two lines need 56.
    const int32_t Height = std::max(Scaled(36), LabelHint->Top() + LabelHint->Height() + LabelHint->Top());
    if (PanelHintAudioRecordShort->Height() != Height)
        PanelHintAudioRecordShort->SetHeight(Height);
}

void TFrameAudioRecord::PanelAudioRecordResize()
{
    // The widths come first, since the positions below are worked out from them.
    FitRecordButtons();
    const int32_t G = Scaled(8);
    const int32_t W = PanelRecord->Width();
    LabelTime->SetBounds(G, G, std::max(0, W - 2 * G), LabelTime->Height());
    PBMicVolume->SetBounds(2 * G, LabelTime->Top() + LabelTime->Height() + 2, std::max(0, W - 4 * G), 8);
    const int32_t A = PBMicVolume->Top() + PBMicVolume->Height();
    // The buttons are centred in the room under the meter. If the meter ends at 62 in a panel 150
    // high, buttons of 30 get the top 62 + (150 - 30 - 62) / 2 = 91.
    const int32_t Top = A + (PanelRecord->Height() - ButtonStartRecord->Height() - A) / 2;
    ButtonStartRecord->SetBounds((W - ButtonStartRecord->Width()) / 2, Top, ButtonStartRecord->Width(),
                                 ButtonStartRecord->Height());
    ButtonStopRecord->SetTop(Top);
    ButtonPauseRecord->SetTop(Top);
    ButtonPlayRecord->SetTop(Top);
    ButtonRestartRecord->SetTop(Top);
    ButtonStopRecord->SetLeft((W - ButtonStopRecord->Width() - G) / 2);
    ButtonPauseRecord->SetLeft((W - ButtonPauseRecord->Width() - ButtonStopRecord->Width() - G) / 2);
    // The pair is centred as one block with a gap between. Two buttons of 120 in a panel of 300
    // start at (300 - 240 - 8) / 2 = 26 and at 154.
    ButtonPlayRecord->SetLeft((W - ButtonPlayRecord->Width() - ButtonRestartRecord->Width() - G) / 2);
    ButtonRestartRecord->SetLeft(ButtonPlayRecord->Left() + ButtonPlayRecord->Width() + G);
    PanelCodecInfoResize();
}

void TFrameAudioRecord::PanelRecordResize()
{
    // The time shrinks to fit and never grows past its design size.
    const QString Text = LabelTime->Caption();
    // Each call starts again from the design size and goes down until the text is narrower than
    // the label, so the time also grows back when there is room. Sizes are measured on a copy of
    // the font; if none fits, the label keeps the size it has.
    for (int32_t Size = fLabelTimeFontSize, Tries = 0; Size > 0 && Tries < fLabelTimeFontSize;
         --Size, ++Tries) {
        TFont F = LabelTime->Font();
        F.Size = Size;
        if (QFontMetrics(F.ToQFont()).horizontalAdvance(Text) < LabelTime->Width()) {
            if (LabelTime->Font().Size != Size) {
                LabelTime->Font().Size = Size;
                LabelTime->FontChanged();
            }
            break;
        }
    }
}

void TFrameAudioRecord::PanelInfoResize()
{
    const int32_t M = 8;
    // The full caption and the automatic width are restored before measuring. Otherwise a panel
    // that had once been narrow would keep the short forms after it grew.
    CheckBoxPlay->SetCaption(CAPTION_PLAY_PROJECT_RECORDER);
    LabelCodecInfo->SetAutoSize(true);
    LabelCodecInfo->SetHint(QString());
    CheckBoxPlay->SetWidth(TextWidth(CheckBoxPlay, CheckBoxPlay->Caption()) + 24);
    const int32_t W = PanelInfo->Width();
    const int32_t Ind = ImageViewCheckParam->Width();
    // The sum is what both controls, the arrow and the gaps need in one row. With a format line of
    // 200, a box of 220 and an arrow of 10 that is 454 pixels; a narrower panel puts them in two
    // rows and becomes half as high again.
    if (W < LabelCodecInfo->Width() + CheckBoxPlay->Width() + 2 * M + Ind + 8) {
        PanelInfo->SetHeight(int32_t(std::lround(fPanelInfoHeight * 1.5)));
        CheckBoxPlay->SetBounds(M, 2, CheckBoxPlay->Width(), CheckBoxPlay->Height());
        LabelCodecInfo->SetTop(CheckBoxPlay->Top() + CheckBoxPlay->Height() + 2);
        LabelCodecInfo->SetLeft(M);
        // If the box is too wide even in a row of its own, it takes the shorter caption and is
        // measured again.
        if (CheckBoxPlay->Left() + CheckBoxPlay->Width() > W - 2) {
            CheckBoxPlay->SetCaption(CAPTION_PLAY_PROJECT_RECORDER_SHORT);
            CheckBoxPlay->SetWidth(TextWidth(CheckBoxPlay, CheckBoxPlay->Caption()) + 24);
        }
        // A format line that still does not fit is cut to the width left beside the arrow, and its
        // hint then carries the whole text.
        if (LabelCodecInfo->Left() + LabelCodecInfo->Width() + 4 + Ind > W - 2) {
            LabelCodecInfo->SetAutoSize(false);
            LabelCodecInfo->SetWidth(std::max(0, W - Ind - 4 - 2 - M));
            LabelCodecInfo->SetHint(LabelCodecInfo->Caption());
        }
    } else {
        PanelInfo->SetHeight(fPanelInfoHeight);
        LabelCodecInfo->SetLeft(M);
        LabelCodecInfo->SetTop((PanelInfo->Height() - LabelCodecInfo->Height()) / 2);
        CheckBoxPlay->SetLeft(W - CheckBoxPlay->Width() - M);
        CheckBoxPlay->SetTop(LabelCodecInfo->Top() - Scaled(1));
    }
    ImageViewCheckParam->SetLeft(LabelCodecInfo->Left() + LabelCodecInfo->Width() + 4);
    ImageViewCheckParam->SetTop(LabelCodecInfo->Top() +
                                (LabelCodecInfo->Height() - ImageViewCheckParam->Height()) / 2);
}

void TFrameAudioRecord::PanelCodecInfoResize()
{
    const int32_t S = Scaled(2);
    const int32_t C = ButtonCloseCodec->Visible() ? ButtonCloseCodec->Width() : 0;
    TComboBox *Lists[] = {ComboBoxCodec, ComboBoxMode, ComboBoxSample, ComboBoxBitrate};
    TLabel *Labels[] = {LabelCodec, LabelMode, LabelSample, LabelBitrate};
    // The 24 is a gap of 6 for each of the four lists. With lists 96 wide W becomes 408, and a
    // panel with less room than that gets the two-by-two arrangement.
    int32_t W = 24;
    for (TComboBox *L : Lists)
        W += L->Width();
    const int32_t Width = PanelCodecInfo->Width();
    const int32_t LH = 18;
    const int32_t Top = LH + 4;
    if (Width - C - S < W) {
        // Two columns are centred in the panel: a width of 320 with lists of 96 and S = 2 gives X
        // = 57 and a second column at 159. The limit of 3 keeps the first column inside a panel
        // that is too narrow.
        int32_t X = (Width - ComboBoxCodec->Width() - ComboBoxSample->Width() - C - 12 - S) / 2;
        if (X <= 2)
            X = 3;
        const int32_t X2 = X + ComboBoxCodec->Width() + 6;
        const int32_t Row2 = Top + ComboBoxCodec->Height() + Scaled(5);
        // The order follows Lists: the codec stands above the mode in the first column and the
        // sample rate above the bitrate in the second. Each row leaves 22 pixels above its list
        // for the label.
        const int32_t Pos[4][2] = {{X, Top}, {X, Row2 + LH + 4}, {X2, Top}, {X2, Row2 + LH + 4}};
        for (int I = 0; I < 4; ++I) {
            Lists[I]->SetLeft(Pos[I][0]);
            Lists[I]->SetTop(Pos[I][1]);
            Labels[I]->SetLeft(Pos[I][0]);
            Labels[I]->SetTop(Pos[I][1] - LH - 2);
        }
        // In the narrow arrangement the button becomes a square without text, which leaves more
        // room for the path.
        ButtonSelectPath->SetCaption(QString());
        ButtonSelectPath->SetWidth(ButtonSelectPath->Height());
    } else {
        int32_t X = (Width - W - C - S) / 2;
        for (int I = 0; I < 4; ++I) {
            Lists[I]->SetLeft(X);
            Lists[I]->SetTop(Top);
            Labels[I]->SetLeft(X);
            Labels[I]->SetTop(Top - LH - 2);
            X += Lists[I]->Width() + 6;
        }
        ButtonSelectPath->SetCaption(FSelectPathCaption);
        ButtonSelectPath->SetWidth(fButtonSelectPathWidth);
    }
    if (ButtonCloseCodec->Visible())
        ButtonCloseCodec->SetBounds(Width - S - C, S, C, C);
    // The bitrate list is in the last row and at the right edge in both arrangements, and the
    // codec list is at the left edge. The folder and microphone rows can therefore take their
    // bounds from these two.
    const int32_t PathTop = ComboBoxBitrate->Top() + ComboBoxBitrate->Height() + 4;
    const int32_t PathLeft = ComboBoxCodec->Left();
    const int32_t PathRight = ComboBoxBitrate->Left() + ComboBoxBitrate->Width();
    PanelPath->SetBounds(PathLeft, PathTop, std::max(0, PathRight - PathLeft), 30);
    ButtonSelectPath->SetLeft(PanelPath->Width() - ButtonSelectPath->Width());
    ButtonSelectPath->SetTop(0);
    EditPath->SetBounds(0, 3, std::max(0, ButtonSelectPath->Left() - 6), 24);
    const int32_t DeviceTop = PathTop + PanelPath->Height() + 4;
    const int32_t DeviceLabelWidth = TextWidth(LabelADevice, LabelADevice->Caption()) + 6;
    LabelADevice->SetBounds(PathLeft, DeviceTop + 3, DeviceLabelWidth, LH);
    ComboBoxADevice->SetBounds(PathLeft + DeviceLabelWidth, DeviceTop,
                               std::max(0, PathRight - PathLeft - DeviceLabelWidth), 24);
    // The block's height follows its contents, so the rows below the lists are not cut off. It is
    // set only when it differs, to avoid a needless resize.
    const int32_t Needed = DeviceTop + ComboBoxADevice->Height() + 4;
    if (PanelBlockParams->Height() != Needed)
        PanelBlockParams->SetHeight(Needed);
}

// ---- Microphone monitor and mixer

bool TFrameAudioRecord::OpenMicMonitor()
{
    // An open monitor is closed first, so this method can be called in any state. It returns false
    // if there is no device or the device cannot be opened, and the monitor then stays closed.
    CloseMicMonitor();
    const TVoiceRecordFormat F = Format();
    // The rate is read from its list's text, as far as the first blank.
    bool Ok = false;
    int32_t Rate = ComboItemText(ComboBoxSample).section(QLatin1Char(' '), 0, 0).trimmed().toInt(&Ok);
    if (!Ok || Rate <= 0)
        Rate = 44100;
    TCaptureDevice Device;
    if (!SelectedDevice(Device)) {
        ButtonMuteRefresh();
        return false;
    }
    // Runs on a sound thread, so it holds the relay and not the panel. The length is passed in
    // bytes: 480 frames in stereo make 480 * 2 * 2 = 1920.
    FMonitor->OnBlock = [Relay = FRelay](const int16_t *Samples, int32_t Frames, int32_t Channels) {
        TLevelRelay::Update(Relay, MeasurePeakLevels(Samples, Frames * Channels * 2, Channels));
    };
    if (!FMonitor->Open(Device, Rate, F.Channels())) {
        ButtonMuteRefresh();
        return false;
    }
    // True while the monitor is open; CloseMicMonitor does nothing unless it is set.
    fMicStop = true;
    // Without a sound server there is no mixer: the volume and mute stay disabled.
    FMixer->Open(Device.Format == QLatin1String("pulse") ? Device.Url : QString());
    bool Muted = false;
    // GetMicMute fails when no mixer is open, and that failure is what disables the button. Its
    // tag, 1 for muted, is the state the other mute methods read.
    ButtonMute->SetEnabled(GetMicMute(Muted));
    ButtonMute->SetTag(ButtonMute->Enabled() && Muted ? 1 : 0);
    uint16_t Volume = 0;
    const bool HasVolume = GetMicVolume(Volume);
    TrackBarMicVolume->SetEnabled(HasVolume);
    // Tag 1 tells TrackBarMicVolumeChange that the program is moving the bar, so the value just
    // read is not sent back to the mixer. A volume of 50000 gives position 15535; with no volume
    // the bar goes to the bottom.
    TrackBarMicVolume->SetTag(1);
    TrackBarMicVolume->SetPosition(HasVolume ? 65535 - Volume : 65535);
    TrackBarMicVolume->SetTag(0);
    ButtonMuteRefresh();
    return true;
}

void TFrameAudioRecord::CloseMicMonitor()
{
    // Makes repeated calls harmless, such as a close on reopening followed by the one at the start
    // of OpenMicMonitor.
    if (!fMicStop)
        return;
    fMicStop = false;
    FMixer->Close();
    FMonitor->Close();
}

void TFrameAudioRecord::ReopenMicMonitor()
{
    CloseMicMonitor();
    OpenMicMonitor();
}

bool TFrameAudioRecord::MonitorRunning() const
{
    return fMicStop && FMonitor->Running();
}

// Like the three methods after it, this answers false when no mixer is open. Muted has a meaning
// only after a true result.
bool TFrameAudioRecord::GetMicMute(bool &Muted)
{
    return FMixer->IsOpen() && FMixer->GetMute(Muted);
}

bool TFrameAudioRecord::GetMicVolume(uint16_t &Volume)
{
    return FMixer->IsOpen() && FMixer->GetVolume(Volume);
}

bool TFrameAudioRecord::SetMicMute(bool Muted)
{
    return FMixer->IsOpen() && FMixer->SetMute(Muted);
}

bool TFrameAudioRecord::SetMicVolume(uint16_t Volume)
{
    return FMixer->IsOpen() && FMixer->SetVolume(Volume);
}

void TFrameAudioRecord::ButtonMuteClick(TObject *)
{
    // The button shows the new state at once and the mixer is told afterwards. If the mixer's
    // state later turns out different, MixerChanged brings the button back in line with it.
    ButtonMute->SetTag(ButtonMute->Tag() == 1 ? 0 : 1);
    ButtonMuteRefresh();
    SetMicMute(ButtonMute->Tag() == 1);
}

void TFrameAudioRecord::ButtonMuteRefresh()
{
    const bool Muted = ButtonMute->Tag() == 1;
    ButtonMute->SetCaption(Muted ? QStringLiteral("✕") : QStringLiteral("●"));
    // The hint names what the next click will do, not the present state.
    ButtonMute->SetHint(Muted ? CAPTION_MIC_ON : CAPTION_MIC_OFF);
}

void TFrameAudioRecord::TrackBarMicVolumeChange(TObject *)
{
    // The bar runs opposite to the volume: position 0 sends 65535, and the bottom sends 0.
    if (TrackBarMicVolume->Tag() != 1)
        SetMicVolume(uint16_t(65535 - TrackBarMicVolume->Position()));
}

void TFrameAudioRecord::TrackBarMicVolumeMouseUp(int32_t Y)
{
    const int32_t M = Scaled(6);
    // The travel is the bar's height without a margin at each end, and at least 1 so the division
    // is valid. In a bar 112 high with a margin of 6, a click at Y = 56 gives 50 * 65535 / 100 =
    // 32767, about the middle.
    const int32_t Span = std::max(1, TrackBarMicVolume->Height() - 2 * M);
    TrackBarMicVolume->SetPosition(int32_t(int64_t(Y - M) * 65535 / Span));
}

void TFrameAudioRecord::MixerChanged()
{
    // Called twice a second, so it leaves at once when the mixer reports no change.
    if (!FMixer->PollChanges())
        return;
    bool Muted = false;
    if (GetMicMute(Muted) && (Muted ? 1 : 0) != ButtonMute->Tag()) {
        ButtonMute->SetTag(Muted ? 1 : 0);
        ButtonMuteRefresh();
    }
    uint16_t Volume = 0;
    if (GetMicVolume(Volume) && TrackBarMicVolume->Position() != 65535 - Volume) {
        // Set around the move, as in OpenMicMonitor; without it a change made in another program
        // would be written back to the mixer as if the user had dragged the bar.
        TrackBarMicVolume->SetTag(1);
        TrackBarMicVolume->SetPosition(65535 - Volume);
        TrackBarMicVolume->SetTag(0);
    }
}

// Called by the relay on the main thread, for both the monitor and the encoder. A stop or pause
// sets the meter to 0 directly, without going through here.
void TFrameAudioRecord::ShowPeaks(const TPeakLevels &Peaks)
{
    PBMicVolume->SetPosition(PeakMeterLevel(Peaks));
}
