/*
 * Runs a modal window that trims a video or audio clip, with the progress bar's two markers as the
 * one place where the cut is held. ShowModalEx loads the file, starts a background thread that
 * extracts the waveform and copies the markers back to the caller after OK. Typing, the bracket
 * buttons and the held arrow buttons all move the markers, set CutModified and refresh the texts
 * through UpdateCutInfo. Typing and the arrows don't seek at once: they store FSeekTime and
 * restart SeekTimer, so a burst of changes ends in one seek. Positions and durations are in
 * microseconds. SetIsAudio has to be called before ShowModalEx, since loading depends on it.
 */
#include "src/cutting/DlgCutVideo.h"

#include "platform/ffmedia/FFDecoder.h"
#include "platform/ffmedia/FFPlayer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/MaskEdit.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "platform/win/Registry.h"
#include "src/cutting/ClipGlyphs.h"
#include "src/cutting/ClipPlayer.h"
#include "src/cutting/CutMaths.h"
#include "src/cutting/FormParts.h"
#include "src/foundation/ControlScaling.h"
#include "src/foundation/CutMarkerPictures.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/foundation/TimeTexts.h"
#include "src/media/FFmpegOptions.h"
#include "src/preview/WaveExtractThreads.h"
#include "src/timeline/WavePaintData.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

TFormCutVideo *FormCutVideo = nullptr;

namespace
{

using cutting::Make;
using cutting::MakePanel;
using cutting::Scale;

// A null Hint leaves the button without one. Captions and hints are UTF-16 literals because they
// hold Cyrillic text and symbols.
TsBitBtn *MakeButton(TFormCutVideo *Form, TWinControl *Parent, const char *Name, const char16_t *Caption,
                     const char16_t *Hint)
{
    auto *b = Make<TsBitBtn>(Form, Parent, Name);
    b->SetCaption(QString::fromUtf16(Caption));
    if (Hint)
        b->SetHint(QString::fromUtf16(Hint));
    return b;
}

// Shared by the code that reads the hint panel's flag and the code that writes it, so both use the
// same key. The leading backslash makes TRegistry resolve the path from its root key.
QString SettingsSubkey()
{
    return QStringLiteral("\\Software\\") + CompanyName + QStringLiteral("\\") + ProductName +
           QStringLiteral("\\Settings");
}

} // namespace

TFormCutVideo::TFormCutVideo(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("FormCutVideo"));
    SetPosition(poOwnerFormCenter);
    SetColor(clWhite);
    SetShowHint(true);
    Font().Name = QStringLiteral("Tahoma");
    Font().Height = Scale(13);
    FontChanged();
    SetClientWidth(Scale(894));
    SetClientHeight(Scale(572));
    Constraints().SetMinWidth(Scale(800));
    Constraints().SetMinHeight(Scale(600));

    PanelPlayer = MakePanel(this, this, "PanelPlayer", alBottom);
    PanelPlayer->SetHeight(Scale(65));
    ButtonClose = MakeButton(this, PanelPlayer, "ButtonClose", u"Отмена", nullptr);
    // The left edge is worked out from the panel's current width; the right anchor set afterwards
    // keeps that distance when the window is resized.
    ButtonClose->SetBounds(PanelPlayer->Width() - Scale(21) - Scale(120), Scale(14), Scale(120), Scale(37));
    ButtonClose->SetAnchors({akTop, akRight});
    ButtonClose->SetModalResult(mrCancel);
    ButtonClose->SetCancel(true);
    ButtonSave = MakeButton(this, PanelPlayer, "ButtonSave", u"Применить", nullptr);
    ButtonSave->SetBounds(ButtonClose->Left() - Scale(8) - Scale(120), Scale(14), Scale(120), Scale(37));
    ButtonSave->SetAnchors({akTop, akRight});
    ButtonSave->Font().Style.Include(fsBold);
    ButtonSave->FontChanged();
    ButtonSave->SetModalResult(mrOk);
    PanelCut = MakePanel(this, PanelPlayer, "PanelCut", alNone);
    PanelCut->SetBounds(Scale(10), Scale(8), Scale(560), Scale(50));
    auto *cutLabel = Make<TsLabel>(this, PanelCut, "LabelCutTime");
    cutLabel->SetCaption(QString::fromUtf16(u"Время обрезки:"));
    cutLabel->SetBounds(0, Scale(16), Scale(100), Scale(18));
    CutBeginButton = MakeButton(this, PanelCut, "CutBeginButton", u"[", u"Установить как начало обрезки");
    CutBeginButton->SetBounds(Scale(104), Scale(10), Scale(34), Scale(30));
    CutPanel = MakePanel(this, PanelCut, "CutPanel", alNone);
    CutPanel->SetBounds(Scale(142), Scale(4), Scale(370), Scale(42));
    ButtonUpLeft = MakeButton(this, CutPanel, "ButtonUpLeft", u"▲", u"Увеличить  время начала обрезки");
    // The tags 1 to 4 on the arrow buttons choose the case in StepMarker: 1 and 2 move the begin
    // later and earlier, 3 and 4 do the same for the end. Changing a tag here means changing the
    // switch there.
    ButtonUpLeft->SetTag(1);
    ButtonUpLeft->SetBounds(0, 0, Scale(24), Scale(20));
    ButtonDownLeft = MakeButton(this, CutPanel, "ButtonDownLeft", u"▼", u"Уменьшить время начала обрезки");
    ButtonDownLeft->SetTag(2);
    ButtonDownLeft->SetBounds(0, Scale(21), Scale(24), Scale(20));
    CutEdit = Make<TMaskEdit>(this, CutPanel, "CutEdit");
    CutEdit->SetBounds(Scale(28), Scale(8), Scale(312), Scale(24));
    // The 1 in the mask's second field keeps the colons, dots and dash in Text(), so ParseCutEdit
    // receives the whole string. Two times of 12 characters and a separator of 3 make the 27 set
    // as the maximum length.
    CutEdit->SetEditMask(QStringLiteral("!99:99:99.999 - 99:99:99.999;1; "));
    CutEdit->SetMaxLength(27);
    CutEdit->SetAlignment(taCenter);
    CutEdit->SetText(QStringLiteral("00:00:00.000 - 00:00:00.000"));
    ButtonUpRight = MakeButton(this, CutPanel, "ButtonUpRight", u"▲", u"Увеличить время  конца обрезки");
    ButtonUpRight->SetTag(3);
    ButtonUpRight->SetBounds(Scale(344), 0, Scale(24), Scale(20));
    ButtonDownRight = MakeButton(this, CutPanel, "ButtonDownRight", u"▼", u"Уменьшить время  конца обрезки");
    ButtonDownRight->SetTag(4);
    ButtonDownRight->SetBounds(Scale(344), Scale(21), Scale(24), Scale(20));
    CutEndButton = MakeButton(this, PanelCut, "CutEndButton", u"]", u"Установить как конец обрезки");
    CutEndButton->SetBounds(Scale(516), Scale(10), Scale(34), Scale(30));

    PanelMain = MakePanel(this, this, "PanelMain", alClient);
    PanelCutHint = MakePanel(this, PanelMain, "PanelCutHint", alTop);
    PanelCutHint->SetHeight(Scale(34));
    LabelCutHint = Make<TsLabel>(this, PanelCutHint, "LabelCutHint");
    LabelCutHint->SetCaption(
        QString::fromUtf16(u"Для обрезки видео передвигайте синие маркеры внизу плеера."));
    LabelCutHint->SetBounds(Scale(12), Scale(9), Scale(700), Scale(18));
    ButtonCloseCutHint = Make<TImageButton>(this, PanelCutHint, "ButtonCloseCutHint");
    ButtonCloseCutHint->SetText(QStringLiteral("×"));
    ButtonCloseCutHint->SetShowText(true);
    ButtonCloseCutHint->SetBounds(PanelCutHint->Width() - Scale(28), Scale(6), Scale(22), Scale(22));
    ButtonCloseCutHint->SetAnchors({akTop, akRight});

    PanelCut2 = MakePanel(this, PanelMain, "PanelCut2", alBottom);
    PanelCut2->SetHeight(Scale(41));
    SoundButton = Make<TsSpeedButton>(this, PanelCut2, "SoundButton");
    SoundButton->SetBounds(Scale(10), Scale(8), Scale(26), Scale(26));
    PanelPlayerBottomBtns = MakePanel(this, PanelCut2, "PanelPlayerBottomBtns", alNone);
    PanelPlayerBottomBtns->SetBounds(Scale(300), 0, Scale(120), Scale(41));
    const auto glyphButton = [this](const char *Name, TClipGlyph Glyph, int32_t X) {
        auto *b = Make<TImageButton>(this, PanelPlayerBottomBtns, Name);
        // Drawn at the scaled size of the button, so the glyph fills it without being stretched.
        DrawClipGlyph(b->NormalImage(), Glyph, Scale(33), true);
        b->SetBounds(X, Scale(4), Scale(33), Scale(33));
        return b;
    };
    ButtonBackStep = glyphButton("ButtonBackStep", TClipGlyph::StepBack, 0);
    ButtonPlay = glyphButton("ButtonPlay", TClipGlyph::Play, Scale(43));
    DrawPlayPauseGlyphs(*ButtonPlay, Scale(33), true);
    ButtonNextStep = glyphButton("ButtonNextStep", TClipGlyph::StepNext, Scale(86));
    LabelCutDuration = Make<TsLabel>(this, PanelCut2, "LabelCutDuration");
    LabelCutDuration->SetCaption(QString::fromUtf16(u"Длительность эффекта:   00:00:00.000"));
    LabelCutDuration->SetAutoSize(false);
    LabelCutDuration->SetAlignment(taRightJustify);
    LabelCutDuration->SetBounds(PanelCut2->Width() - Scale(290), Scale(12), Scale(280), Scale(18));
    LabelCutDuration->SetAnchors({akTop, akRight});

    PanelCut1 = MakePanel(this, PanelMain, "PanelCut1", alBottom);
    PanelCut1->SetHeight(Scale(60));
    LabelTime = Make<TsLabel>(this, PanelCut1, "LabelTime");
    LabelTime->SetCaption(QStringLiteral("00:00:00.000"));
    LabelTime->SetBounds(Scale(10), Scale(20), Scale(90), Scale(18));
    LabelDuration = Make<TsLabel>(this, PanelCut1, "LabelDuration");
    LabelDuration->SetCaption(QStringLiteral("00:00:00.000"));
    LabelDuration->SetBounds(PanelCut1->Width() - Scale(100), Scale(20), Scale(90), Scale(18));
    LabelDuration->SetAnchors({akTop, akRight});
    PaintBoxWaveData = Make<TPaintBox>(this, PanelCut1, "PaintBoxWaveData");
    ProgressBar = Make<TPosbar>(this, PanelCut1, "ProgressBar");
    ProgressBar->Margins().SetBounds(Scale(8), 0, Scale(8), 0);
    // Tall enough for the markers under the bar.
    ProgressBar->SetBounds(Scale(108), Scale(14), Scale(600), Scale(32));
    ProgressBar->SetCutMode(true);
    SetCutMarkerPictures(*ProgressBar, Scale(11));
    // Placeholder values of a 10 s bar with its end marker at 5 s. ShowModalEx sets the real
    // minimum cut size, and LoadMediaFile the real maximum and markers, once a file is known.
    ProgressBar->SetMax(10000000);
    ProgressBar->SetPosition(50);
    ProgressBar->SetCutEnd(5000000);
    ProgressBar->SetMinCutSize(500000);
    ProgressBar->SetStyle(pbsGauge);
    ProgressBar->SetUseMagnetization(false);
    PaintBoxWaveData->SetBounds(ProgressBar->Left(), Scale(2), ProgressBar->Width(), Scale(56));

    PanelPreview = Make<TPanel>(this, PanelMain, "PanelPreview");
    PanelPreview->SetAlign(alClient);
    PanelPreview->SetColor(clBlack);
    // Shares the client area with PanelPreview. SetIsAudio shows one and hides the other; the
    // player draws its video into PanelPreview.
    ImagePreview = Make<TImage32>(this, PanelMain, "ImagePreview");
    ImagePreview->SetColor(clBlack);
    ImagePreview->SetVisible(false);

    ProgressTimer = cutting::MakeTimer(this, "ProgressTimer", 30, &TFormCutVideo::ProgressTimerTimer);
    SeekTimer = cutting::MakeTimer(this, "SeekTimer", 200, &TFormCutVideo::SeekTimerTimer);
    TimerUpDown = cutting::MakeTimer(this, "TimerUpDown", 400, &TFormCutVideo::TimerUpDownTimer);
    TimerRepaint = cutting::MakeTimer(this, "TimerRepaint", 300, &TFormCutVideo::TimerRepaintTimer);

    // Handlers are attached after the initial texts and bounds are set. CutEditChange uses Player,
    // which does not exist until FormCreate has run, so it must not be reachable from the SetText
    // above.
    CutEdit->OnChange = [this](TObject *Sender) { CutEditChange(Sender); };
    CutEdit->OnExit = [this](TObject *Sender) { CutEditExit(Sender); };
    CutBeginButton->OnClick = [this](TObject *Sender) { CutBeginButtonClick(Sender); };
    CutEndButton->OnClick = [this](TObject *Sender) { CutEndButtonClick(Sender); };
    // The arrows react to press and release instead of a click, because holding one down repeats
    // the step. The four share their handlers, which tell them apart by the sender's tag.
    for (TsBitBtn *b : {ButtonUpLeft, ButtonDownLeft, ButtonUpRight, ButtonDownRight}) {
        b->OnMouseDown = [this](TObject *Sender, TMouseButton, TShiftState, int32_t, int32_t) {
            UpDownMouseDown(Sender);
        };
        b->OnMouseUp = [this](TObject *Sender, TMouseButton, TShiftState, int32_t, int32_t) {
            UpDownMouseUp(Sender);
        };
    }
    SoundButton->OnClick = [this](TObject *Sender) { SoundButtonClick(Sender); };
    SoundButton->OnMouseEnter = [this](TObject *Sender) { SoundButtonMouseEnter(Sender); };
    ButtonCloseCutHint->OnClick = [this](TObject *Sender) { ButtonCloseCutHintClick(Sender); };
    ButtonPlay->OnClick = [this](TObject *Sender) { ButtonPlayClick(Sender); };
    ButtonNextStep->OnClick = [this](TObject *Sender) { ButtonNextStepClick(Sender); };
    ButtonBackStep->OnClick = [this](TObject *Sender) { ButtonBackStepClick(Sender); };
    PaintBoxWaveData->OnPaint = [this](TObject *Sender) { PaintBoxWaveDataPaint(Sender); };
    PanelCut1->OnResize = [this](TObject *Sender) { PanelCut1Resize(Sender); };
    PanelCut2->OnResize = [this](TObject *Sender) { PanelCut2Resize(Sender); };
    PanelPreview->OnResize = [this](TObject *Sender) { PanelPreviewResize(Sender); };
    ProgressBar->OnChangePosBegin = [this](TObject *S, TMovingState M, int64_t P) {
        ProgressBarChangePosBegin(S, M, P);
    };
    ProgressBar->OnChangePosMoving = [this](TObject *S, TMovingState M, int64_t P) {
        ProgressBarChangePosMoving(S, M, P);
    };
    ProgressBar->OnChangePosEnd = [this](TObject *S, TMovingState M, int64_t P) {
        ProgressBarChangePosEnd(S, M, P);
    };
    OnCreate = [this](TObject *Sender) { FormCreate(Sender); };
    OnClose = [this](TObject *Sender, TCloseAction &Action) { FormClose(Sender, Action); };
    OnDestroy = [this](TObject *Sender) { FormDestroy(Sender); };
    OnActivate = [this](TObject *Sender) { FormActivate(Sender); };
    OnCloseQuery = [this](TObject *Sender, bool &CanClose) { FormCloseQuery(Sender, CanClose); };
    // Has to stay last: it fires OnCreate, and FormCreate uses the controls and timers built
    // above.
    DoCreate();
}

TFormCutVideo::~TFormCutVideo()
{
    // Fires OnDestroy while the form's controls still exist, so FormDestroy can stop the thread
    // and the player that use them.
    DoDestroy();
}

// Translates the texts, adjusts the layout to the screen, creates the player and restores the hint
// panel's state. It runs inside the constructor, so Player is ready before a caller can reach
// ShowModalEx.
void TFormCutVideo::FormCreate(TObject *)
{
    TranslateForm(this, QString());
    TranslateForm(this, QStringLiteral("VERSION935"));
    // 96 dots per inch counts as scale 1. At 120 the scale is 1.25, and the cut panel below grows
    // by lround(12.5), which is 13 pixels.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        ScreenScale = float(screen->logicalDotsPerInch() / 96.0);
    if (ScreenScale != 1.0f) {
        CutPanel->SetWidth(CutPanel->Width() + int32_t(std::lround(10 * ScreenScale)));
        // Puts each lower arrow directly under its upper one again, from the heights the buttons
        // really have.
        ButtonDownLeft->SetTop(ButtonUpLeft->Top() + ButtonUpLeft->Height());
        ButtonDownRight->SetTop(ButtonUpRight->Top() + ButtonUpRight->Height());
        PanelCut1Resize(PanelCut1);
    }
    FClose = false;
    FIsAudio = false;
    Player = std::make_unique<TMyFFPlayer>();
    Player->SetVideoPanel(PanelPreview);
    Player->SetOnPosition([this](TObject *Sender, int64_t Position) { PlayerPosition(Sender, Position); });
    Player->SetOnState([this](TObject *Sender, TPlayState State) { PlayerStateChange(Sender, State); });
    // A missing value leaves the hint visible, so it shows until the user closes it once. A
    // registry failure is only logged, as it is no reason to refuse the dialog.
    try {
        TRegistry reg;
        if (reg.OpenKey(SettingsSubkey(), true) && reg.ValueExists(QStringLiteral("PnlDlgCutVideoHint")))
            PanelCutHint->SetVisible(reg.ReadBool(QStringLiteral("PnlDlgCutVideoHint")));
    } catch (const Exception &) {
        LogSwallowedException("TFormCutVideo.FormCreate", QString());
    }
    PanelCut2Resize(PanelCut2);
}

// Stops the repaint and seek timers and the waveform thread as soon as the window closes. The
// player lives on until FormDestroy, because the form object can outlast the window.
void TFormCutVideo::FormClose(TObject *, TCloseAction &)
{
    FClose = true;
    TimerRepaint->SetEnabled(false);
    SeekTimer->SetEnabled(false);
    StopWaveExtraction();
}

// Timers go first, so that no tick reaches the player while it is being taken down. The thread
// goes next because its callbacks invalidate a paint box of this form. The player is stopped
// before it is released, while its video panel still exists.
void TFormCutVideo::FormDestroy(TObject *)
{
    ProgressTimer->SetEnabled(false);
    SeekTimer->SetEnabled(false);
    StopWaveExtraction();
    if (Player)
        Player->Stop(true);
    Player.reset();
}

// Swaps the video panel for the still image. The flag also decides how LoadMediaFile finds the
// step and the length, and whether the bracket buttons read the bar or the player, so a change
// after loading would not redo that part.
void TFormCutVideo::SetIsAudio(bool Value)
{
    if (FIsAudio == Value)
        return;
    FIsAudio = Value;
    ImagePreview->SetVisible(Value);
    ImagePreview->SetAlign(alClient);
    PanelPreview->SetVisible(!Value);
}

// Returns the modal result. CutBegin and CutEnd are read as the starting cut and written only
// after OK with a change the user made. A FrameDuration of 0 makes LoadMediaFile take the step
// from the file.
int32_t TFormCutVideo::ShowModalEx(const QString &Title, const QString &FileName, const TCropInfo &CropInfo,
                                   int32_t AngleRotate, int64_t &CutBegin, int64_t &CutEnd,
                                   int64_t MaxDuration, bool Mute, double FrameDuration)
{
    CutModified = false;
    FFrameDuration = FrameDuration;
    ProgressBar->SetMinCutSize(MinCutSizeFor(FrameDuration));
    // The angle and the crop are handed over before the file is opened, so they are already in
    // place when the player starts on it.
    Player->SetAngleRotate(AngleRotate);
    Player->CropInfo = CropInfo;
    LoadMediaFile(FileName, CutBegin, CutEnd, MaxDuration);
    Player->SetMute(Mute);
    // Reads the mute state back from the player, so it has to follow SetMute.
    UpdateSoundButton();
    SetCaption(Title);
    // Needs FFileName and the bar's maximum, both of which LoadMediaFile sets.
    StartWaveExtraction();
    FormCutVideo = this;
    int32_t result;
    // The global must not keep pointing at this form when ShowModal throws, so it is cleared
    // before the exception goes on.
    try {
        result = ShowModal();
    } catch (...) {
        FormCutVideo = nullptr;
        throw;
    }
    FormCutVideo = nullptr;
    // OK can arrive while an out-of-order range is still waiting in the edit; without this call
    // the markers would be copied before the typed times reached them.
    if (result == mrOk)
        ApplyPendingCutEdit();
    // Markers that merely differ from the arguments are not enough. A CutEnd passed as 0 puts the
    // marker at the full length, for example, and must come back as 0 when the user changed
    // nothing.
    if (result == mrOk && CutModified) {
        if (CutMarkerChanged(CutBegin, ProgressBar->CutBegin()))
            CutBegin = ProgressBar->CutBegin();
        if (CutMarkerChanged(CutEnd, ProgressBar->CutEnd()))
            CutEnd = ProgressBar->CutEnd();
    }
    return result;
}

// Opens the file, settles the length of one step and then sets up the bar. MaxDuration is a local
// copy, so the value probed from an audio file carries on to the SetMax after the try block. An
// exception is shown to the user and ends the method before the bar and FFileName are touched.
void TFormCutVideo::LoadMediaFile(const QString &FileName, int64_t CutBegin, int64_t CutEnd,
                                  int64_t MaxDuration)
{
    try {
        if (Player->OpenFile(FileName, false)) {
            // Zero means the caller gave no step. It then comes from the frame rate, or is 50000
            // microseconds (20 steps a second) when there is no component player to ask. The
            // minimum cut size depends on the step and is worked out again with it.
            if (FFrameDuration == 0) {
                if (TFFPlayer *component = Player->ComponentPlayer()) {
                    const TAVRational rate = component->VideoFrameRate();
                    FFrameDuration = FrameDurationFromRate(rate.num, rate.den);
                    ProgressBar->SetMinCutSize(MinCutSizeFor(FFrameDuration));
                } else {
                    FFrameDuration = 50000;
                }
            }
            if (FIsAudio) {
                TFFDecoder decoder;
                if (decoder.LoadFile(FileName)) {
                    TAudioStreamInfo info;
                    const bool probed = decoder.GetFirstAudioStreamInfo(info);
                    // Raw PCM has no blocks of its own: its packets are as long as the demuxer
                    // reads (93 ms of a 22 kHz mono WAV), so the caller's step stays.
                    const bool rawPcm = probed && info.CodecName.startsWith(QLatin1String("pcm_"));
                    // The step for compressed audio is the duration of one decoded block,
                    // replacing whatever step was there before.
                    if (!rawPcm && decoder.DecodeAudio(-1))
                        FFrameDuration = double(decoder.WaveInfo().Duration);
                    if (MaxDuration <= 0) {
                        // Prefers DurationScaled, then Duration, and otherwise leaves MaxDuration
                        // as it was, in which case the player's own duration is used further down.
                        if (probed)
                            MaxDuration = info.DurationScaled >= 1 ? info.DurationScaled
                                          : info.Duration > 0      ? info.Duration
                                                                   : MaxDuration;
                        if (MaxDuration >= 0)
                            ProgressBar->SetMax(MaxDuration);
                    }
                    decoder.CloseFile();
                }
                // Arrow steps need a positive length, so a zero or negative one becomes 50000
                // microseconds.
                if (FFrameDuration <= 0)
                    FFrameDuration = 50000;
            }
        }
        Player->UpdateScreenPosition();
    } catch (const Exception &E) {
        ShowMessageBoxStyled(MSG_ERR_NOT_LOAD_FILE + QStringLiteral("\r\n") +
                                 QString::fromLatin1(E.ClassName()) + QStringLiteral(" :") + E.Message(),
                             0x30, QString(), nullptr);
        return;
    }
    // The order matters: the maximum first, so the markers fit, then the end, then the begin. With
    // the end still at 5 s from the constructor, a saved cut of 8 to 10 s would have its begin
    // clamped if that were set first. A CutEnd of 0 or less means the end of the bar.
    ProgressBar->SetMax(MaxDuration > 0 ? MaxDuration : Player->Duration());
    ProgressBar->SetCutEnd(CutEnd > 0 ? CutEnd : ProgressBar->Max());
    ProgressBar->SetCutBegin(CutBegin > 0 ? CutBegin : 0);
    FFileName = FileName;
    UpdateCutInfo();
}

// Rewrites the edit and both duration labels from the bar, so it is called after the markers have
// moved. Anything typed that has not reached the bar yet is overwritten.
void TFormCutVideo::UpdateCutInfo()
{
    LockWindowUpdateNested(Handle());
    const TNotifyEvent change = CutEdit->OnChange;
    // With the handler attached, this SetText would count as typing: it would pause the player and
    // set CutModified, even for the text filled in while a file loads.
    CutEdit->OnChange = nullptr;
    CutEdit->SetText(CutText(ProgressBar->CutBegin(), ProgressBar->CutEnd()));
    CutEdit->SetSelLength(0);
    CutEdit->OnChange = change;
    LockWindowUpdateNested(nullptr);
    // Shows the shorter of the two lengths: a bar limited to 5 s on an 8 s file reads 5 s.
    LabelDuration->SetCaption(
        FormatMicrosecondsTime(std::min(ProgressBar->Max(), Player->Duration()), true, true));
    LabelCutDuration->SetCaption((FIsAudio ? CAPTION_AUDIO_CUT_DURATION : CAPTION_VIDEO_CUT_DURATION) +
                                 QLatin1Char(' ') +
                                 UsToTimeStr(ProgressBar->CutEnd() - ProgressBar->CutBegin(), true, true));
    HideCaret();
}

void TFormCutVideo::HideCaret()
{
    // The field shows the cut as the bar holds it: no selection left over from typing.
    CutEdit->SetSelLength(0);
}

// Moves the markers in an order in which neither blocks the other. From 1-2 s to 3-4 s the new end
// is past the old one, so the end moves first and makes room for the begin. From 3-4 s to 1-2 s it
// is not, so the begin moves first and the end can follow it down.
void TFormCutVideo::SetTypedCut(const TCutEdit &Edit)
{
    // A begin past the bar's end would be clamped by it (and an end before its begin): that
    // marker goes second.
    const bool endFirst = Edit.SetEnd && Edit.End > ProgressBar->CutEnd();
    if (endFirst)
        ProgressBar->SetCutEnd(Edit.End);
    if (Edit.SetBegin)
        ProgressBar->SetCutBegin(Edit.Begin);
    if (Edit.SetEnd && !endFirst)
        ProgressBar->SetCutEnd(Edit.End);
}

// Commits a range that CutEditChange held back because its begin lay after its end. It does
// nothing when no range is waiting, so leaving the field and then pressing OK applies it once.
void TFormCutVideo::ApplyPendingCutEdit()
{
    if (!FCutEditPending)
        return;
    FCutEditPending = false;
    TCutEdit edit = ParseCutEdit(CutEdit->Text(), CutEdit->SelStart(), ProgressBar->CutBegin(),
                                 ProgressBar->CutEnd(), ProgressBar->Max());
    // Both markers are written whatever the parse asked for, since neither was moved while the
    // range was out of order.
    edit.SetBegin = edit.SetEnd = true;
    SetTypedCut(edit);
    FSeekTime = ProgressBar->CutBegin();
    // Switching the timer off and on restarts its countdown, so the seek happens only after the
    // changes pause.
    SeekTimer->SetEnabled(false);
    SeekTimer->SetEnabled(true);
}

// Runs on each change of the text, so a valid range moves the markers while the user is still
// typing. CutModified is set even when the range is held back; without it ShowModalEx would ignore
// the range that ApplyPendingCutEdit commits later.
void TFormCutVideo::CutEditChange(TObject *)
{
    Player->Pause();
    const TCutEdit edit = ParseCutEdit(CutEdit->Text(), CutEdit->SelStart(), ProgressBar->CutBegin(),
                                       ProgressBar->CutEnd(), ProgressBar->Max());
    FCutFlag = true;
    CutModified = true;
    // Typed place by place, a range passes through begins after their ends ("00:00:02.0 - 00:00:00.5"
    // on the way to "00:00:02.000 - 00:00:10.000"): correcting those would throw the typed begin
    // away. The order is put right when the field is left.
    FCutEditPending = edit.OutOfOrder;
    if (edit.OutOfOrder)
        return;
    SetTypedCut(edit);
    // A negative target means that this change calls for no seek.
    if (edit.SeekTarget >= 0) {
        SeekTimer->SetEnabled(false);
        FSeekTime = edit.SeekTarget;
        SeekTimer->SetEnabled(true);
    }
    // UpdateCutInfo replaces the typed text and drops the selection, so it is not run on every
    // keystroke.
    if (edit.Changed)
        UpdateCutInfo();
}

void TFormCutVideo::CutEditExit(TObject *)
{
    // The pending range is read from the edit's text, so it must be applied before UpdateCutInfo
    // writes the bar's times over that text.
    ApplyPendingCutEdit();
    UpdateCutInfo();
}

// Audio takes the bar's position. Video takes the player's time, read after SeekBack so that it
// reflects any move made by that call. The text is refreshed from the bar afterwards and so shows
// the marker as the bar accepted it.
void TFormCutVideo::CutBeginButtonClick(TObject *)
{
    if (FIsAudio) {
        ProgressBar->SetCutBegin(ProgressBar->Position());
    } else {
        SeekBack();
        ProgressBar->SetCutBegin(Player->Time());
    }
    CutModified = true;
    UpdateCutInfo();
}

void TFormCutVideo::CutEndButtonClick(TObject *)
{
    if (FIsAudio) {
        ProgressBar->SetCutEnd(ProgressBar->Position());
    } else {
        SeekBack();
        ProgressBar->SetCutEnd(Player->Time());
    }
    CutModified = true;
    UpdateCutInfo();
}

// Steps once at the press, again after 400 ms and then every 100 ms until the release. Holding a
// button for about a second gives some 8 steps: one at once and seven from 400 to 1000 ms.
void TFormCutVideo::UpDownMouseDown(TObject *Sender)
{
    Player->Pause();
    if (FCutFlag)
        FOldPosition = ProgressBar->Position();
    FCutFlag = true;
    // The timer carries the pressed button's tag, because its ticks have no other way to know
    // which marker to move.
    TimerUpDown->SetTag(static_cast<TComponent *>(Sender)->Tag());
    TimerUpDownTimer(TimerUpDown);
    // Must follow the direct call above, which sets the interval to 100; the other way round the
    // first pause would be lost and a short click could step twice.
    TimerUpDown->SetInterval(400);
    TimerUpDown->SetEnabled(true);
}

void TFormCutVideo::UpDownMouseUp(TObject *)
{
    TimerUpDown->SetEnabled(false);
    // Tag 0 matches no case in StepMarker, so a late tick moves nothing.
    TimerUpDown->SetTag(0);
}

// Shortens the interval on each call, which turns the first long wait into the fast repeat. A tick
// that throws is logged and switches the timer off, so the same failure does not come back ten
// times a second.
void TFormCutVideo::TimerUpDownTimer(TObject *)
{
    TimerUpDown->SetInterval(100);
    try {
        StepMarker(int32_t(TimerUpDown->Tag()));
    } catch (const Exception &) {
        LogSwallowedException("TFormCutVideo.TimerUpDownTimer", QString());
        TimerUpDown->SetEnabled(false);
    }
}

// Moves one marker by one step and schedules a seek to it, so the preview follows the marker being
// adjusted.
void TFormCutVideo::StepMarker(int32_t Tag)
{
    const double d = FFrameDuration;
    int64_t target;
    switch (Tag) {
    case 1:
        ProgressBar->SetCutBegin(CutStepUp(ProgressBar->CutBegin(), d));
        // Read back from the bar instead of reusing the computed step, because the bar can clamp a
        // marker; the seek then goes where the marker really is.
        target = ProgressBar->CutBegin();
        break;
    case 2:
        ProgressBar->SetCutBegin(CutStepDown(ProgressBar->CutBegin(), d));
        target = ProgressBar->CutBegin();
        break;
    case 3:
        ProgressBar->SetCutEnd(CutStepUp(ProgressBar->CutEnd(), d));
        target = ProgressBar->CutEnd();
        break;
    case 4:
        ProgressBar->SetCutEnd(CutStepDown(ProgressBar->CutEnd(), d));
        target = ProgressBar->CutEnd();
        break;
    default:
        // Leaves before CutModified is set, so an unknown tag does not count as an edit.
        return;
    }
    SeekTimer->SetEnabled(false);
    FSeekTime = target;
    SeekTimer->SetEnabled(true);
    CutModified = true;
    if (TimerUpDown->Tag() > 0)
        UpdateCutInfo();
}

// The button's tag holds the state, 1 for muted. It is flipped first, passed to the player, and
// then set again by UpdateSoundButton from what the player reports.
void TFormCutVideo::SoundButtonClick(TObject *Sender)
{
    SoundButton->SetTag(SoundButton->Tag() == 0 ? 1 : 0);
    Player->SetMute(SoundButton->Tag() == 1);
    SoundButtonMouseEnter(Sender);
    UpdateSoundButton();
    HideCaret();
}

void TFormCutVideo::UpdateSoundButton()
{
    const bool muted = Player->Mute();
    SoundButton->SetTag(muted ? 1 : 0);
    SoundButton->SetCaption(muted ? QStringLiteral("🔇") : QStringLiteral("🔊"));
    SoundButton->SetHint(muted ? CAPTION_SOUND_ON : CAPTION_SOUND_OFF);
}

void TFormCutVideo::SoundButtonMouseEnter(TObject *)
{
    SoundButton->SetHint(SoundButton->Tag() == 1 ? CAPTION_PLAYER_SOUND_ON : CAPTION_PLAYER_SOUND_OFF);
}

// Extracts the waveform of the loaded file over the bar's whole length. A thread from an earlier
// call is stopped first, so there is at most one. A failure is only logged: the cut works without
// the waveform.
void TFormCutVideo::StartWaveExtraction()
{
    StopWaveExtraction();
    try {
        // Both callbacks capture this form, which is why the thread has to be shut down before the
        // form's controls go.
        ThreadExtractWaveForTrack =
            std::make_unique<TThreadExtractWaveForTrack>([this] { PaintBoxWaveData->Invalidate(); });
        TWavePaintData *data = ThreadExtractWaveForTrack->WavePaintData();
        data->FileName = FFileName;
        data->StartTime = 0;
        data->EndTime = ProgressBar->Max();
        ThreadExtractWaveForTrack->OnFinishExtract = [this](TThreadExtractWaveForTrack *) {
            PaintBoxWaveData->Invalidate();
        };
        ThreadExtractWaveForTrack->Start();
    } catch (const Exception &) {
        LogSwallowedException("TFormCutVideo.StartWaveExtraction", FFileName);
    }
}

// Shuts the thread down before releasing the object it works with. Having no thread is fine, which
// lets FormClose and FormDestroy both call it. Once it has run, the paint handler finds a null
// pointer and draws nothing.
void TFormCutVideo::StopWaveExtraction()
{
    if (!ThreadExtractWaveForTrack)
        return;
    ThreadExtractWaveForTrack->ShutdownNoThrow();
    ThreadExtractWaveForTrack.reset();
}

// Draws nothing until the extraction is complete, so the paint never reads data the thread is
// still filling. The check on Max also keeps the division below from a zero length.
void TFormCutVideo::PaintBoxWaveDataPaint(TObject *)
{
    if (!ThreadExtractWaveForTrack || !ThreadExtractWaveForTrack->IsComplete || ProgressBar->Max() <= 0)
        return;
    const TWavePaintData *data = ThreadExtractWaveForTrack->WavePaintData();
    // Max is in microseconds: a box 600 pixels wide over 10000000 gives 60 pixels per second.
    const double pixelsPerSecond = PaintBoxWaveData->Width() / (double(ProgressBar->Max()) / 1000000.0);
    data->PaintWaveData(PaintBoxWaveData->Canvas(), 0xFFCECECE, 0, data->EndTime, 0, 0,
                        PaintBoxWaveData->Width(), PaintBoxWaveData->Height(), true, 0, data->EndTime, 100, 0,
                        0, nullptr, nullptr, 0, pixelsPerSecond, 1.0, 1.0);
}

// Hides the panel first, so it goes away even when the registry can't be written; in that case it
// is back the next time the dialog is created.
void TFormCutVideo::ButtonCloseCutHintClick(TObject *)
{
    PanelCutHint->SetVisible(false);
    try {
        TRegistry reg;
        if (reg.OpenKey(SettingsSubkey(), true))
            reg.WriteBool(QStringLiteral("PnlDlgCutVideoHint"), false);
    } catch (const Exception &) {
        LogSwallowedException("TFormCutVideo.ButtonCloseCutHintClick", QString());
    }
}

// Stretches the bar over the gap between the two time labels, less its own margins. With the
// current time at 10, 90 wide, and a margin of 8 it starts at 108; a duration label at 794 then
// leaves it 678 wide. The waveform box takes the same left edge and width, because its drawing has
// to line up with the bar's positions.
void TFormCutVideo::PanelCut1Resize(TObject *)
{
    ProgressBar->SetLeft(LabelTime->Left() + LabelTime->Width() + ProgressBar->Margins().Left());
    ProgressBar->SetWidth(LabelDuration->Left() - ProgressBar->Left() - ProgressBar->Margins().Right());
    PaintBoxWaveData->SetBounds(ProgressBar->Left(), PaintBoxWaveData->Top(), ProgressBar->Width(),
                                PaintBoxWaveData->Height());
}

// Centres the playback buttons but keeps them 10 pixels clear of the duration label. Unscaled, a
// panel 894 wide centres them at 387, while one 700 wide would centre them at 290 and the label at
// 410 holds them at 280.
void TFormCutVideo::PanelCut2Resize(TObject *)
{
    PanelPlayerBottomBtns->SetLeft(std::min((PanelCut2->Width() - PanelPlayerBottomBtns->Width()) / 2,
                                            LabelCutDuration->Left() - PanelPlayerBottomBtns->Width() - 10));
}
