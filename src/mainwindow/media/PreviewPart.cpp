// The preview part's own pieces: its controls and timers, its engines, its buffers and what the rest
// of the window reads and sets through it.
#include "src/mainwindow/media/PreviewPart.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/audio/BassPlayer.h"
#include "src/clipeditors/panel/FiltersSection.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/graphics/VyqProjectView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/ClipOptions.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/media/PreviewParts.h"
#include "src/mainwindow/shell/PlayerIcons.h"
#include "src/preview/PlayerVideoLayers.h"
#include "src/preview/Players.h"
#include "src/timeline/LayerTrack.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace
{

using screenscale::Scaled;

// The form is passed as owner, so the part keeps plain pointers and deletes none of these controls
// itself. A null Parent leaves the control without one.
template <class T> T *Make(TMainForm &Form, TWinControl *Parent, const char *Name)
{
    auto *c = new T(&Form);
    c->SetName(QString::fromLatin1(Name));
    if (Parent)
        c->SetParent(Parent);
    return c;
}

// Gives a bare container without edge or caption; a panel that has to show text, such as
// PanelWaitPlay, turns its caption on again afterwards.
TPanel *MakePanel(TMainForm &Form, TWinControl *Parent, const char *Name, TAlign Align)
{
    auto *p = Make<TPanel>(Form, Parent, Name);
    p->SetBevelOuter(bvNone);
    p->SetShowCaption(false);
    p->SetAlign(Align);
    return p;
}

// Width is given unscaled and scaled here, so callers must not scale it first. The left alignment
// is only a start: CreateBar clears it for the player bar.
TSpeedButton *MakeButton(TMainForm &Form, TWinControl *Parent, const char *Name, int32_t Width)
{
    auto *b = Make<TSpeedButton>(Form, Parent, Name);
    b->SetCaption(QString());
    b->SetFlat(true);
    b->SetWidth(Scaled(Width));
    b->SetAlign(alLeft);
    return b;
}

// The timer is switched off before its interval is set and stays off, so it cannot tick until
// other code enables it. Interval is in milliseconds.
TTimer *MakeTimer(TMainForm &Form, const char *Name, uint32_t Interval)
{
    auto *t = new TTimer(&Form);
    t->SetName(QString::fromLatin1(Name));
    t->SetEnabled(false);
    t->SetInterval(Interval);
    return t;
}

// Measures in the control's own font, so the result is already in screen pixels and must not be
// scaled again.
int32_t TextWidth(const TControl &C, const QString &Text)
{
    return QFontMetrics(C.Font().ToQFont()).horizontalAdvance(Text);
}

} // namespace

// Only keeps the form. The controls, buffers and players come from the Create methods, which must
// run before the methods that use them.
TPreviewPart::TPreviewPart(TMainForm &Form) : FForm(Form) {}

// Defaulted here, where the included headers make the held classes complete, as unique_ptr needs
// to delete them.
TPreviewPart::~TPreviewPart() = default;

void TPreviewPart::CreateBar(TPanel *PanelPlayer, TControl *RatioButton)
{
    // The player bar: the position bar across the top, under it the time at the left, the step and
    // play buttons in the middle, the ratio, sound and full-screen buttons at the right.
    PanelPlayerControls = MakePanel(FForm, PanelPlayer, "PanelPlayerControls", alBottom);
    // Together with the 20 of the position bar this leaves 34 unscaled pixels for the row of
    // buttons.
    PanelPlayerControls->SetHeight(Scaled(54));
    ProgressBar = Make<TTrackBar>(FForm, PanelPlayerControls, "ProgressBar");
    ProgressBar->SetAlign(alTop);
    ProgressBar->SetHeight(Scaled(20));
    ProgressBar->SetTickStyle(tsNone);
    ButtonBackStep = MakeButton(FForm, PanelPlayerControls, "ButtonBackStep", 34);
    ButtonPlay = MakeButton(FForm, PanelPlayerControls, "ButtonPlay", 42);
    // A group of its own with all-up allowed makes the button a toggle that a second click
    // releases. ButtonMute uses another group, so neither button releases the other.
    ButtonPlay->SetGroupIndex(1);
    ButtonPlay->SetAllowAllUp(true);
    ButtonNextStep = MakeButton(FForm, PanelPlayerControls, "ButtonNextStep", 34);
    LabelTime = Make<TLabel>(FForm, PanelPlayerControls, "LabelTime");
    LabelTime->SetAutoSize(true);
    LabelTime->SetCaption(QStringLiteral("00:00:00.000"));
    // The ratio button is created elsewhere; here it only moves into this bar and is laid out with
    // the rest.
    FRatioButton = RatioButton;
    FRatioButton->SetParent(PanelPlayerControls);
    ButtonMute = MakeButton(FForm, PanelPlayerControls, "ButtonMute", 28);
    ButtonMute->SetGroupIndex(2);
    ButtonMute->SetAllowAllUp(true);
    ButtonPlayFullScreen = MakeButton(FForm, PanelPlayerControls, "ButtonPlayFullScreen", 28);
    ButtonFrameSave = MakeButton(FForm, PanelPlayerControls, "ButtonFrameSave", 28);
    ButtonFrameSave->SetHint(ReadLangString(QStringLiteral("MainForm"),
                                            QStringLiteral("MainForm.ButtonFrameSave.Hint"),
                                            QString::fromUtf16(u"Сохранить текущий кадр")));
    ButtonFrameSave->SetShowHint(true);
    for (TControl *c :
         std::initializer_list<TControl *>{ButtonBackStep, ButtonPlay, ButtonNextStep, LabelTime,
                                           FRatioButton, ButtonMute, ButtonPlayFullScreen, ButtonFrameSave})
        c->SetAlign(alNone);
    // The icons are given as functions, so a button whose state changes needs only a repaint to
    // show the right one. Those that capture this need the part to live as long as the buttons are
    // painted.
    SetPlayerButtonIcon(ButtonBackStep, [] { return TPlayerIcon::StepBack; });
    SetPlayerButtonIcon(ButtonNextStep, [] { return TPlayerIcon::StepForward; });
    SetPlayerButtonIcon(ButtonFrameSave, [] { return TPlayerIcon::Camera; });
    SetPlayerButtonIcon(ButtonPlay,
                        [this] { return ButtonPlay->Down() ? TPlayerIcon::Pause : TPlayerIcon::Play; });
    // The sound icon follows the tag, which OnAfterSeek reads as the mute state too, and not the
    // button's pressed look.
    SetPlayerButtonIcon(
        ButtonMute, [this] { return ButtonMute->Tag() == 1 ? TPlayerIcon::SoundOff : TPlayerIcon::SoundOn; });
    SetPlayerButtonIcon(ButtonPlayFullScreen, [this] {
        return FForm.IsFullScreen() ? TPlayerIcon::FullScreenOff : TPlayerIcon::FullScreen;
    });
    // Set after all the controls exist, because LayOutPlayerBar uses each of them without a null
    // check. Nothing is placed here; the first layout comes with the next resize.
    PanelPlayerControls->OnResize = [this](TObject *) { LayOutPlayerBar(); };
    ButtonPlay->OnClick = [this](TObject *Sender) { ButtonPlayClick(Sender); };
}

// Places the player bar's controls in the row under the position bar: nothing overlaps, and at the
// player's smallest width every control still shows whole.
void TPreviewPart::LayOutPlayerBar()
{
    // Works inwards from the right edge, then places the time at the left and centres the step and
    // play buttons in what remains.
    const int32_t gap = Scaled(4);
    const int32_t top = ProgressBar->Top() + ProgressBar->Height();
    // A panel lower than the position bar gives a row of height 0 and not a negative one.
    // Unscaled, a client height of 54 and a bar of 20 give a row of 34, and a 28 pixel button
    // starts at 20 + 3 = 23.
    const int32_t rowHeight = std::max(0, PanelPlayerControls->ClientHeight() - top);
    const int32_t button = std::min(Scaled(28), rowHeight);
    const auto place = [&](TControl *C, int32_t Left, int32_t Width, int32_t Height) {
        C->SetBounds(Left, top + (rowHeight - Height) / 2, Width, Height);
    };
    // This is the free edge, moved left after each control. Unscaled and 500 wide, it starts at
    // 496, the three buttons land at 468, 438 and 408, and it stands at 406 afterwards.
    int32_t right = PanelPlayerControls->ClientWidth() - gap;
    for (TControl *c : {static_cast<TControl *>(ButtonPlayFullScreen),
                        static_cast<TControl *>(ButtonFrameSave), static_cast<TControl *>(ButtonMute)}) {
        right -= button;
        place(c, right, button, button);
        right -= gap / 2;
    }
    // Wide enough for each caption the ratio button takes.
    int32_t ratio = 0;
    for (const QString &t : {QStringLiteral("16:9"), QStringLiteral("9:16"), CAPTION_RATIO_AUTO,
                             CAPTION_RATIO_OTHER, FRatioButton->Caption()})
        ratio = std::max(ratio, TextWidth(*FRatioButton, t));
    // Room for the button's own margins around the text.
    ratio += Scaled(14);
    // The edge goes one gap further than the button, so the centred group keeps its distance. With
    // a ratio width of 50, 406 becomes 352 and the button stands at 356.
    right -= ratio + gap;
    place(FRatioButton, right + gap, ratio, button);
    // The caption is measured as well, so the text fits even if the label's own width lags behind
    // it.
    const int32_t timeWidth = std::max(LabelTime->Width(), TextWidth(*LabelTime, LabelTime->Caption()));
    const int32_t timeHeight = std::min(rowHeight, std::max(LabelTime->Height(), button));
    place(LabelTime, gap * 2, timeWidth, timeHeight);
    // The step and play buttons as one group, centred between the time and the ratio button.
    const int32_t step = Scaled(34), play = Scaled(42), group = step * 2 + play;
    const int32_t from = LabelTime->Left() + LabelTime->Width() + gap;
    // With the time ending at 78, from is 82 and the group 110 wide; an edge at 352 gives 82 + 160
    // / 2 = 162. When the space is too small the sum falls below from, and the maximum keeps the
    // group off the time.
    const int32_t left = std::max(from, from + (right - from - group) / 2);
    const int32_t groupHeight = std::min(Scaled(29), rowHeight);
    place(ButtonBackStep, left, step, groupHeight);
    place(ButtonPlay, left + step, play, groupHeight);
    place(ButtonNextStep, left + step + play, step, groupHeight);
}

void TPreviewPart::CreatePlayerComponents()
{
    // The timers are created stopped and without handlers. The intervals are in milliseconds, so
    // TimerPosition at 20 can tick about fifty times a second.
    TimerView = MakeTimer(FForm, "TimerView", 100);
    TimerPosition = MakeTimer(FForm, "TimerPosition", 20);
    TimerLoadVideo = MakeTimer(FForm, "TimerLoadVideo", 100);
    TimerStartPlay = MakeTimer(FForm, "TimerStartPlay", 50);
    TimerPlay = MakeTimer(FForm, "TimerPlay", 50);
    TimerBassPlayerReinit = MakeTimer(FForm, "TimerBassPlayerReinit", 40);
    TimerVyqUpdateVisibleLayer = MakeTimer(FForm, "TimerVyqUpdateVisibleLayer", 10);
    TimerVyqProjectViewRealign = MakeTimer(FForm, "TimerVyqProjectViewRealign", 100);
    // The view is sized and centred in its panel by the project's proportions.
    FForm.LayerView()->SetAlign(alNone);
    FForm.PlayerPanel()->Constraints().SetMinWidth(Scaled(330));
    FForm.WorkPanel()->Constraints().SetMinWidth(Scaled(550));
    PanelWaitPlay = MakePanel(FForm, FForm.LayerViewPanel(), "PanelWaitPlay", alNone);
    // MakePanel turned the caption off, but this panel exists to show its text. It stays hidden
    // until playback needs it, and SetVideoPosition hides it again.
    PanelWaitPlay->SetShowCaption(true);
    PanelWaitPlay->SetCaption(QString::fromUtf16(u"Пожалуйста, ждите. Идет подготовка к воспроизведению."));
    PanelWaitPlay->SetWidth(Scaled(360));
    PanelWaitPlay->SetHeight(Scaled(40));
    PanelWaitPlay->SetVisible(false);
}

// Must run before CreatePlayers, which hands this frame size to the players. 800 by 450 is a 16:9
// picture.
void TPreviewPart::CreateBuffers()
{
    _FFrameWidth = 800;
    _FFrameHeight = 450;
    FSource32 = std::make_unique<TBitmap32>();
    FSource32->SetSize(_FFrameWidth, _FFrameHeight);
    // Opaque black, so the source shows a black frame and not leftover memory until a picture
    // arrives.
    FSource32->Clear(0xFF000000);
    FDestination32 = std::make_unique<TBitmap32>();
    FDestination32->SetSize(_FFrameWidth, _FFrameHeight);
}

void TPreviewPart::CreatePlayers()
{
    // The clips' sharpness and noise filters run on the slots' GPU threads.
    FFPlayers = std::make_unique<TPlayers>(FForm.TimeLineControl()->Model(), true);
    FFPlayers->SetVyqViewColor(FForm.LayerView()->EffectiveColor());
    FFPlayers->SetFrameSize(_FFrameWidth, _FFrameHeight);
    // A clip's GPU filters that gave a black picture: the shown choices go back to ones that work.
    FFPlayers->SetOnResetFilterChoices([this] {
        ResetOptionsSharpnessAndNoise(FForm.ClipOptions().Panel());
        // The layer's filter choices are reset only while their options are on show.
        if (FForm.LayerOptions().OptionsContainerVisible())
            FForm.LayerOptions().FiltersReset();
    });
    fPlayerVideoLayers = std::make_unique<TPlayerVideoLayers>(FForm.TimeLineControl()->Model());
    // The lock and the held mark are lent by address, not copied, so both sides work on the same
    // objects, which must outlive the layer players.
    fPlayerVideoLayers->FCS_UpdateLayer = &CS_UpdateLayer;
    fPlayerVideoLayers->FDocumentsLock = &FLayerPassLock;
    fPlayerVideoLayers->FDocumentsHeld = &FLayerPassesHeld;
}

// Init needs the form's window handle, so the form must be able to give one by now. The form is
// the owner, and DestroyPlayers leaves this player alone.
void TPreviewPart::CreateBassPlayer()
{
    FBassPlayer = new TBassPlayer(&FForm);
    FBassPlayer->SetName(QStringLiteral("BassPlayer"));
    FBassPlayer->Init(FForm.Handle());
}

// Resets the look of the controls only and does not stop the engine.
void TPreviewPart::ResetPlayerControls()
{
    ButtonPlay->SetDown(false);
    ProgressBar->SetPosition(ProgressBar->Min());
    EnablePlayerConrtols(false);
}

void TPreviewPart::StopTimers()
{
    // A timer that has not been created is passed over.
    for (TTimer *t : {TimerView, TimerPosition, TimerLoadVideo, TimerStartPlay, TimerPlay,
                      TimerBassPlayerReinit, TimerVyqUpdateVisibleLayer, TimerVyqProjectViewRealign})
        if (t)
            t->SetEnabled(false);
}

// From here on FFPlayersSeek, TimerPositionTimer and PlayerPositionEvent see a null FFPlayers and
// return early.
void TPreviewPart::DestroyPlayers()
{
    FFPlayers.reset();
    fPlayerVideoLayers.reset();
}

// May be repeated, since resetting an empty pointer does nothing. After it, CreateBuffers must run
// before the two bitmaps are used again.
void TPreviewPart::FreeBuffers()
{
    FDestination32.reset();
    FSource32.reset();
    PreviewCurFrameRec.FPreview.reset();
}

void TPreviewPart::ResetCurFrame()
{
    // With -1 as both index and time, the record matches no real frame.
    PreviewCurFrameRec.FIndex = -1;
    PreviewCurFrameRec.FPTS = -1;
}

// In milliseconds, like the timeline cursor.
int32_t TPreviewPart::Position() const
{
    return ProgressBar->Position();
}

// Moves the bar only: no seek is made and the timeline cursor is not set here.
void TPreviewPart::SetPosition(int32_t Value)
{
    ProgressBar->SetPosition(Value);
}

int32_t TPreviewPart::PositionMax() const
{
    return ProgressBar->Max();
}

// The bar counts milliseconds in 32 bits, which covers a little under 25 days.
void TPreviewPart::SetPositionMax(int32_t Value)
{
    ProgressBar->SetMax(Value);
}

// Tells the button's state, not the engine's. The two can differ, as when a seek has stopped
// playback and OnAfterSeek is to start it again.
bool TPreviewPart::PlayDown() const
{
    return ButtonPlay->Down();
}

void TPreviewPart::TogglePlay()
{
    ButtonPlayClick(ButtonPlay);
}

void TPreviewPart::PressPlay()
{
    // Goes through the assigned handler, so one put in place of the default is respected, while
    // TogglePlay calls ButtonPlayClick directly.
    if (ButtonPlay->OnClick)
        ButtonPlay->OnClick(ButtonPlay);
    else
        ButtonPlayClick(ButtonPlay);
}

bool TPreviewPart::ViewTimerEnabled() const
{
    return TimerView->Enabled();
}

void TPreviewPart::SetViewTimerEnabled(bool Value)
{
    TimerView->SetEnabled(Value);
}

void TPreviewPart::SetPositionTimerEnabled(bool Value)
{
    TimerPosition->SetEnabled(Value);
}

void TPreviewPart::SetLoadVideoTimerEnabled(bool Value)
{
    TimerLoadVideo->SetEnabled(Value);
}

void TPreviewPart::SetLoadingHold(bool Value)
{
    // The tag is what LoadingClip reads.
    if (TimerLoadVideo)
        TimerLoadVideo->SetTag(Value ? 1 : 0);
    // The exchange sets the new state and returns the old one in a single step, so the layer time
    // is renewed once per release: a second call with false finds false and does nothing.
    const bool was = FLoadingHeld.exchange(Value);
    if (was && !Value)
        RenewLayerTime();
}

// Raises both flags, so the frame counts as changed even if the position did not move.
void TPreviewPart::InvalidateFrame()
{
    FUpdatePosition = true;
    FSource32Update = true;
}

void TPreviewPart::ScheduleBassPlayerReinit()
{
    // Switching off and on starts the interval anew, so a burst of requests ends in one wait.
    // Calls at 0 and 30 ms give the first tick at about 70 ms, not at 40.
    TimerBassPlayerReinit->SetEnabled(false);
    TimerBassPlayerReinit->SetEnabled(true);
}

void TPreviewPart::FullScreenChanged(bool FullScreen)
{
    // The icon function asks the form for its state when it paints, so the form must already have
    // switched. The hint goes by the parameter instead.
    ButtonPlayFullScreen->Invalidate();
    ButtonPlayFullScreen->SetHint(FullScreen ? HINT_PLAYER_FULLSCREEN_OFF : HINT_PLAYER_FULLSCREEN_ON);
}

// Does nothing before CreatePlayers or after DestroyPlayers, when no layer player exists to let
// the track go.
void TPreviewPart::StopVideoLayerContext(TVideoLayerTrack &Track)
{
    // Joined without the layer lock: the players' threads take it too.
    if (fPlayerVideoLayers != nullptr)
        fPlayerVideoLayers->ReleaseTrack(Track);
}
