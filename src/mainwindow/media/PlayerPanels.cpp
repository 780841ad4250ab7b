// The project player among the preview panels: showing it, the sound preview, the full-screen player
// and the limit of the splitter between the work area and the player.
#include "platform/audio/Bass.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/audio/BassPlayer.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/Languages.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/ProgramConsts.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/PlainPanel.h"
#include "src/mainwindow/catalogues/TransitionsPage.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/media/PreviewParts.h"
#include "src/mainwindow/media/SoundPreview.h"
#include "src/mainwindow/shell/PlayerIcons.h"
#include "src/mediapanels/MediaPanelHost.h"

#include <cmath>

// Brings the project player back in place of the sound preview. The sound player is paused even
// when the panel is already visible; the rest is then skipped.
void TPreviewPart::PlayerShow()
{
    try {
        if (FBassPlayer && FBassPlayer->Mode() == bsmPlay)
            FBassPlayer->Pause();
        if (FForm.PlayerPanel()->Visible())
            return;
        FForm.PlayerPanel()->SetVisible(true);
        // Both panels share the main panel's area, so the sound preview has to go before the view
        // is measured and aligned again.
        HideSoundPreview(FForm);
        VyqProjectViewRealign();
        PanelVYQResize(FForm.LayerViewPanel());
        FForm.MainPanel()->Invalidate();
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("PlayrShow exception: ") + QString::fromUtf8(E.what()));
    }
}

void TPreviewPart::ButtonPlayFullScreenClick(TObject *)
{
    // A disabled button makes the call do nothing, whichever way it arrives.
    if (!ButtonPlayFullScreen->Enabled())
        return;
    FForm.SetFullScreenPlayer(!FForm.IsFullScreen());
    // The view is realigned on a timer tick and not at once; off and on restarts the wait if one
    // was already running.
    TimerVyqProjectViewRealign->SetEnabled(false);
    TimerVyqProjectViewRealign->SetEnabled(true);
}

// NewSize is the width of the work area. With a main panel of 1000, a splitter of 5, a player
// minimum of 300 and a work minimum of 200, sizes from 200 to 689 are accepted; 690 leaves 305 for
// the player, which is refused.
void TPreviewPart::SplitterPlayerCanResize(TObject *, int32_t &NewSize, bool &Accept)
{
    Accept =
        !(NewSize < FForm.WorkPanel()->Constraints().MinWidth() ||
          FPanelPlayerMinWidth + 5 >= FForm.MainPanel()->Width() - FForm.PlayerSplitter()->Width() - NewSize);
}

namespace soundpreview
{
namespace
{

const QString kSoundPreviewName = QStringLiteral("SoundPreviewPanel");

using screenscale::Scaled;

// Makes a flat button without a caption, owned by the form and shown in Parent. Width is given
// unscaled; the place is set later by the caller or by a resize handler.
TSpeedButton *SoundButton(TMainForm &Form, TWinControl *Parent, const char *Name, int32_t Width)
{
    auto *b = new TSpeedButton(&Form);
    b->SetName(QString::fromLatin1(Name));
    b->SetParent(Parent);
    b->SetCaption(QString());
    b->SetFlat(true);
    b->SetBounds(0, 0, Scaled(Width), Scaled(26));
    return b;
}

} // namespace

// Builds the whole panel hidden. The object registers with the form under a fixed name, which is
// how SoundPreviewOf finds it, so the name must stay unique in the form.
TSoundPreviewPanel::TSoundPreviewPanel(TMainForm &Form) : TComponent(&Form), FForm(Form)
{
    SetName(kSoundPreviewName);
    PanelPlayerSound = NewPlainPanel(Form, Form.MainPanel(), "PanelPlayerSound", alClient);
    PanelPlayerSound->SetVisible(false);
    PanelPlayerSound->SetColor(TColor(0xACACAC));
    PanelPlayerSoundBottom = NewPlainPanel(Form, PanelPlayerSound, "PanelPlayerSoundBottom", alBottom);
    PanelPlayerSoundBottom->SetHeight(Scaled(54));
    // Not aligned by the parent: PanelPlayerSoundResize sets its bounds.
    ImagePreviewSound = NewPlainPanel(Form, PanelPlayerSound, "ImagePreviewSound", alNone);
    ImagePreviewSound->SetColor(TColor(0));
    LabelSoundName = new TLabel(&Form);
    LabelSoundName->SetName(QStringLiteral("LabelSoundName"));
    LabelSoundName->SetParent(ImagePreviewSound);
    LabelSoundName->SetAlignment(taCenter);
    LabelSoundName->SetAutoSize(false);
    LabelSoundName->Font().Color = TColor(0xFFFFFF);
    LabelSoundName->SetCaption(QString());

    ProgressBarSound = new TPosbarEx(&Form);
    ProgressBarSound->SetName(QStringLiteral("ProgressBarSound"));
    ProgressBarSound->SetParent(PanelPlayerSoundBottom);
    ProgressBarSound->SetAlign(alTop);
    ProgressBarSound->SetHeight(Scaled(17));
    ProgressBarSound->SetBackColor(TColor(0xE7E7E7));
    ProgressBarSound->SetForeColor(TColor(0x3CB7F5));
    ProgressBarSound->SetBorderColor(TColor(0xACACAC));
    ProgressBarSound->SetSize(5);
    ProgressBarSound->SetMin(0);
    // With a maximum of 0 the bar has no range until a sound supplies its length.
    ProgressBarSound->SetMax(0);
    ProgressBarSound->SetPosition(0);
    LabelSoundTime = new TLabel(&Form);
    LabelSoundTime->SetName(QStringLiteral("LabelSoundTime"));
    LabelSoundTime->SetParent(PanelPlayerSoundBottom);
    LabelSoundTime->SetAutoSize(true);
    LabelSoundTime->Font().Color = TColor(0x333D61);
    LabelSoundTime->SetCaption(QStringLiteral("00:00:00.000"));

    PanelPlayerSoundBottomBtns =
        NewPlainPanel(Form, PanelPlayerSoundBottom, "PanelPlayerSoundBottomBtns", alNone);
    PanelPlayerSoundBottomBtns->SetBounds(0, 0, Scaled(110), Scaled(29));
    ButtonBackSoundStep = SoundButton(Form, PanelPlayerSoundBottomBtns, "ButtonBackSoundStep", 34);
    ButtonSoundPlay = SoundButton(Form, PanelPlayerSoundBottomBtns, "ButtonSoundPlay", 42);
    // A group of its own with AllowAllUp lets the button stay down while playing and come up again
    // on the next click.
    ButtonSoundPlay->SetGroupIndex(1);
    ButtonSoundPlay->SetAllowAllUp(true);
    ButtonNextSoundStep = SoundButton(Form, PanelPlayerSoundBottomBtns, "ButtonNextSoundStep", 34);
    // Unscaled, the three buttons stand at 0, 34 and 76 and end at 110, the width of their panel;
    // changing one width means changing the panel too.
    ButtonSoundPlay->SetLeft(ButtonBackSoundStep->Width());
    ButtonNextSoundStep->SetLeft(ButtonSoundPlay->Left() + ButtonSoundPlay->Width());
    SetPlayerButtonIcon(ButtonBackSoundStep, [] { return TPlayerIcon::StepBack; });
    SetPlayerButtonIcon(ButtonNextSoundStep, [] { return TPlayerIcon::StepForward; });
    // The icon is chosen by a function and not fixed, so it follows the button's Down state.
    SetPlayerButtonIcon(ButtonSoundPlay,
                        [this] { return ButtonSoundPlay->Down() ? TPlayerIcon::Pause : TPlayerIcon::Play; });

    // The project player's other buttons keep their places here, greyed: a sound has no frame.
    ButtonPrjRatioSound = SoundButton(Form, PanelPlayerSoundBottom, "ButtonPrjRatioSound", 26);
    ButtonMuteSound = SoundButton(Form, PanelPlayerSoundBottom, "ButtonMuteSound", 26);
    ButtonFrameSaveSound = SoundButton(Form, PanelPlayerSoundBottom, "ButtonFrameSaveSound", 26);
    ButtonPlayFullScreenSound = SoundButton(Form, PanelPlayerSoundBottom, "ButtonPlayFullScreenSound", 26);
    ButtonPrjRatioSound->SetCaption(QStringLiteral("16:9"));
    SetPlayerButtonIcon(ButtonMuteSound, [] { return TPlayerIcon::SoundOn; });
    SetPlayerButtonIcon(ButtonFrameSaveSound, [] { return TPlayerIcon::Camera; });
    SetPlayerButtonIcon(ButtonPlayFullScreenSound, [] { return TPlayerIcon::FullScreen; });
    ButtonFrameSaveSound->SetHint(ReadLangString(QStringLiteral("MainForm"),
                                                 QStringLiteral("MainForm.ButtonFrameSaveSound.Hint"),
                                                 QString::fromUtf16(u"Сохранить текущий кадр")));
    for (TSpeedButton *b :
         {ButtonPrjRatioSound, ButtonMuteSound, ButtonFrameSaveSound, ButtonPlayFullScreenSound})
        b->SetEnabled(false);
    // These three start disabled as well, but Apply enables them according to the sound; the four
    // above are not touched by it.
    for (TSpeedButton *b : {ButtonBackSoundStep, ButtonSoundPlay, ButtonNextSoundStep})
        b->SetEnabled(false);

    // The handlers reach for many of the controls, so they are bound only after all of these
    // exist. The two resize calls at the end make up for the sizes set earlier.
    PanelPlayerSound->OnResize = [this](TObject *) { PanelPlayerSoundResize(); };
    PanelPlayerSoundBottom->OnResize = [this](TObject *) { PanelPlayerSoundBottomResize(); };
    ImagePreviewSound->OnResize = [this](TObject *) { ImagePreviewSoundResize(); };
    ButtonSoundPlay->OnClick = [this](TObject *Sender) { ClickPlay(Sender); };
    // Pauses the sound player directly, without going through the bound handlers, and releases the
    // button.
    ButtonSoundPlay->OnDblClick = [this](TObject *) {
        TBassPlayer *player = FForm.Preview().BassPlayer();
        if (player && player->Mode() == bsmPlay)
            player->Pause();
        ButtonSoundPlay->SetDown(false);
    };
    // The handler is looked up in FHandlers when the event comes, so Bind may be called later or
    // again; an unset one is skipped.
    const auto step = [](const TNotifyEvent &Handler, TObject *Sender) {
        if (Handler)
            Handler(Sender);
    };
    ButtonBackSoundStep->OnClick = [this, step](TObject *Sender) { step(FHandlers.Back, Sender); };
    ButtonBackSoundStep->OnDblClick = ButtonBackSoundStep->OnClick;
    ButtonNextSoundStep->OnClick = [this, step](TObject *Sender) { step(FHandlers.Next, Sender); };
    ButtonNextSoundStep->OnDblClick = ButtonNextSoundStep->OnClick;
    const auto bar = [](const std::function<void(int64_t)> &Handler, int64_t Position) {
        if (Handler)
            Handler(Position);
    };
    ProgressBarSound->OnChangePosBegin = [this, bar](TObject *, TMovingState, int64_t Position) {
        bar(FHandlers.BarBegin, Position);
    };
    ProgressBarSound->OnChangePosMoving = [this, bar](TObject *, TMovingState, int64_t Position) {
        bar(FHandlers.BarMoving, Position);
    };
    ProgressBarSound->OnChangePosEnd = [this, bar](TObject *, TMovingState, int64_t Position) {
        bar(FHandlers.BarEnd, Position);
    };
    HookPlayer();
    PanelPlayerSoundResize();
    PanelPlayerSoundBottomResize();
}

TSoundPreviewPanel::~TSoundPreviewPanel()
{
    // The player may go before or after this panel as the window closes: its end event checks.
    *FAlive = false;
}

// Sets the player's end event, replacing an earlier handler. The lambda holds its own share of the
// alive flag and can therefore test it after the panel is gone, before it touches the panel.
// Without a player nothing is bound, and the call has to be repeated once there is one.
void TSoundPreviewPanel::HookPlayer()
{
    if (TBassPlayer *player = FForm.Preview().BassPlayer())
        player->OnEndPlaying = [this, alive = FAlive](TObject *) {
            if (*alive)
                BassPlayerEndPlaying();
        };
}

bool TSoundPreviewPanel::Shown() const
{
    return PanelPlayerSound->Visible();
}

// Puts the sound preview in the place of the project player and of the title and transition
// previews. A second call while shown changes nothing.
void TSoundPreviewPanel::Show()
{
    if (Shown())
        return;
    // Kept for as long as the panel is shown and released by Hide.
    if (!FDeviceKeeper)
        FDeviceKeeper = std::make_unique<TBassDeviceKeeper>();
    PanelPlayerSound->SetAlign(alClient);
    PanelPlayerSound->SetVisible(true);
    PanelPlayerSound->BringToFront();
    FForm.PlayerPanel()->SetVisible(false);
    FForm.LayerOptions().HideTitleSlidePreview();
    FForm.TransitionsPage().HidePreview();
    // The layout is done again, as sizes may have changed while the panel was hidden.
    PanelPlayerSoundResize();
    PanelPlayerSoundBottomResize();
}

// Only hides the panel and lets go of the device keeper. It neither pauses the sound nor shows the
// project player; that is up to the caller, as in PlayerShow.
void TSoundPreviewPanel::Hide()
{
    PanelPlayerSound->SetVisible(false);
    FDeviceKeeper.reset();
}

// Takes over a complete state of the controls at once, so each field of C must be filled in, not
// only the changed ones.
void TSoundPreviewPanel::Apply(const TBinSoundControls &C)
{
    LabelSoundName->SetCaption(C.Name);
    // The maximum is set before the position, which is clamped to it: a BarMax of 5000 with a
    // BarPosition of 7000 gives 5000, and a negative maximum becomes 0.
    ProgressBarSound->SetMax(std::max<int64_t>(0, C.BarMax));
    ProgressBarSound->SetPosition(std::clamp<int64_t>(C.BarPosition, 0, ProgressBarSound->Max()));
    ProgressBarSound->Invalidate();
    LabelSoundTime->SetCaption(C.TimeText.isEmpty() ? QStringLiteral("00:00:00.000") : C.TimeText);
    ButtonSoundPlay->SetEnabled(C.PlayEnabled);
    ButtonSoundPlay->SetDown(C.PlayDown);
    ButtonSoundPlay->Invalidate();
    ButtonBackSoundStep->SetEnabled(C.BackEnabled);
    ButtonNextSoundStep->SetEnabled(C.NextEnabled);
    // The time label sizes itself to its text, so a new text can shift the centre of the button
    // group.
    PanelPlayerSoundBottomResize();
}

// Replaces the whole set of handlers; those left empty in the new set no longer do anything.
void TSoundPreviewPanel::Bind(THandlers Handlers)
{
    FHandlers = std::move(Handlers);
}

// Returns whether a play handler was bound and called, not whether a sound started.
bool TSoundPreviewPanel::ClickPlay(TObject *Sender)
{
    if (!FHandlers.Play)
        return false;
    FHandlers.Play(Sender);
    return true;
}

void TSoundPreviewPanel::PanelPlayerSoundResize()
{
    // The picture reaches 3 pixels past the top edge of the bottom panel.
    ImagePreviewSound->SetBounds(0, 0, PanelPlayerSound->Width(), PanelPlayerSoundBottom->Top() + 3);
}

void TSoundPreviewPanel::PanelPlayerSoundBottomResize()
{
    // The right-hand buttons from the edge inwards, the step and play group centred in what is left.
    const int32_t top = ProgressBarSound->Top() + ProgressBarSound->Height() + Scaled(6);
    int32_t right = PanelPlayerSoundBottom->Width() - Scaled(4);
    // Goes from right to left. Unscaled, with a panel width of 500, the buttons land at 470, 442,
    // 414 and 386.
    for (TSpeedButton *b :
         {ButtonPlayFullScreenSound, ButtonFrameSaveSound, ButtonMuteSound, ButtonPrjRatioSound}) {
        right -= b->Width();
        b->SetBounds(right, top, b->Width(), b->Height());
        right -= Scaled(2);
    }
    LabelSoundTime->SetLeft(Scaled(8));
    LabelSoundTime->SetTop(top + Scaled(5));
    const int32_t l = LabelSoundTime->Left() + LabelSoundTime->Width();
    // Half of the spare room goes to each side: with the label ending at 78, the first button at
    // 386 and a group width of 110, the group starts at 78 + 198 / 2 = 177.
    const int32_t left = l + (ButtonPrjRatioSound->Left() - l - PanelPlayerSoundBottomBtns->Width()) / 2;
    PanelPlayerSoundBottomBtns->SetBounds(left, top - Scaled(2), PanelPlayerSoundBottomBtns->Width(),
                                          PanelPlayerSoundBottomBtns->Height());
}

void TSoundPreviewPanel::ImagePreviewSoundResize()
{
    const int32_t h = ImagePreviewSound->Height();
    // Puts the name 5 pixels under a 125 pixel high area centred in the panel: at a height of 325
    // that area runs from 100 to 225 and the label starts at 230.
    LabelSoundName->SetBounds(0, (h - 125) / 2 + 130, ImagePreviewSound->Width(), Scaled(24));
}

// Called from the player's end event, so standard exceptions from OnSoundEnded are logged here and
// do not pass into the player.
void TSoundPreviewPanel::BassPlayerEndPlaying()
{
    try {
        if (OnSoundEnded)
            OnSoundEnded();
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("BassPlayerEndPlaying: ") + QString::fromUtf8(E.what()));
    }
}

} // namespace soundpreview

using soundpreview::TSoundPreviewPanel;

// Keeps one panel per form. An existing panel is hooked again, because the player may have been
// made, or replaced, since the last call.
TSoundPreviewPanel *CreateSoundPreviewPanel(TMainForm &Form)
{
    if (TSoundPreviewPanel *panel = SoundPreviewOf(Form)) {
        panel->HookPlayer();
        return panel;
    }
    return new TSoundPreviewPanel(Form);
}

// Finds the panel by its component name; the result is null when there is none yet, so callers
// have to check.
TSoundPreviewPanel *SoundPreviewOf(const TMainForm &Form)
{
    return dynamic_cast<TSoundPreviewPanel *>(Form.FindComponent(soundpreview::kSoundPreviewName));
}

void PlayerSoundShow(TMainForm &Form)
{
    TSoundPreviewPanel *panel = SoundPreviewOf(Form);
    if (!panel)
        return;
    try {
        panel->Show();
        // The bar takes its range from the player only when a file is named and the player is not
        // closed; otherwise it keeps the range it had.
        TBassPlayer *player = Form.Preview().BassPlayer();
        if (player && !player->FileName.isEmpty() && player->Mode() != bsmClose)
            panel->ProgressBarSound->SetMax(player->Length());
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("PlayerSoundShow: ") + QString::fromUtf8(E.what()));
    }
}

// Does nothing when no panel was ever made; hiding does not create one.
void HideSoundPreview(TMainForm &Form)
{
    if (TSoundPreviewPanel *panel = SoundPreviewOf(Form))
        panel->Hide();
}

// A panel that was never made counts as not shown.
bool SoundPreviewShown(const TMainForm &Form)
{
    const TSoundPreviewPanel *panel = SoundPreviewOf(Form);
    return panel && panel->Shown();
}
