/*
 * Builds the flip, background colour and background blur controls of the options panel and ties
 * them to the selected clip. Refresh copies the clip into the controls; clicks and bar moves go
 * the other way, through BackgroundValues or the host, and then the preview is redrawn. Controls
 * set from code are wrapped in TCodeSet guards, which the handlers test with SetByCode so that
 * they do not write back. Bar moves are gathered by a 200 ms timer, and the resize handlers lay
 * out the rows and settle the panel heights.
 */
#include "src/clipeditors/panel/BackgroundSection.h"

#include "platform/rtl/SwallowedException.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Registry.h"
#include "src/clipeditors/panel/BackgroundValues.h"
#include "src/clipeditors/panel/FormOptions.h"
#include "src/foundation/ImagePanel.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"
#include "src/media/PlayerCustom.h"
#include "src/preview/Players.h"
#include "src/project/VideoItem.h"

#include <QImage>
#include <algorithm>

namespace
{

constexpr int32_t RowLeft = 8;
constexpr int32_t MaxRowWidth = 600;
constexpr TColor Black = 0;
// Clip kind of a video file.
constexpr int32_t VideoKind = 1;

// The component owner frees the control, so the section keeps plain pointers and its destructor
// has nothing to delete.
template <class T> T *MakeOn(TComponent *Owner, TWinControl *Parent, const char *Name)
{
    auto *c = new T(Owner);
    c->SetName(QString::fromLatin1(Name));
    c->SetParent(Parent);
    return c;
}

int32_t BottomOf(const TControl *Control)
{
    return Control->Top() + Control->Height();
}

} // namespace

TBackgroundSection::TBackgroundSection(TFormOptions &AForm) : TPanelSection(AForm)
{
    BuildControls();
    // Colour is both the dialog's starting value and its result; after a cancel it keeps the value
    // it came with.
    ChooseColour = [this](TColor &Colour) {
        TColorDialog dialog(&Form);
        dialog.Color = Colour;
        if (!dialog.Execute())
            return false;
        Colour = dialog.Color;
        return true;
    };
}

TBackgroundSection::~TBackgroundSection() = default;

// The bounds given here are starting positions; the resize handlers later adjust widths and move
// the parts that share a row. The handlers capture this section, so it has to stay alive as long
// as the controls can fire them.
void TBackgroundSection::BuildControls()
{
    TPanel *flip = Form.PanelEditFlip;
    CheckBoxHFlip = MakeOn<TCheckBox>(&Form, flip, "CheckBoxHFlip");
    CheckBoxHFlip->SetCaption(QString::fromUtf16(u"Отразить по горизонтали"));
    CheckBoxHFlip->SetBounds(RowLeft, 30, 260, 22);
    CheckBoxHFlip->OnClick = [this](TObject *Sender) { CheckBoxHFlipClick(Sender); };
    CheckBoxVFlip = MakeOn<TCheckBox>(&Form, flip, "CheckBoxVFlip");
    CheckBoxVFlip->SetCaption(QString::fromUtf16(u"Отразить по вертикали"));
    CheckBoxVFlip->SetBounds(RowLeft + 270, 30, 260, 22);
    CheckBoxVFlip->OnClick = [this](TObject *Sender) { CheckBoxVFlipClick(Sender); };
    flip->OnResize = [this](TObject *) { PanelEditFlipResize(); };

    TPanel *back = Form.PanelEditBackground;
    CheckBoxBackground = MakeOn<TRadioButton>(&Form, back, "CheckBoxBackground");
    CheckBoxBackground->SetCaption(QString::fromUtf16(u"Цвет фона"));
    CheckBoxBackground->SetBounds(RowLeft, 30, 160, 22);
    CheckBoxBackground->OnClick = [this](TObject *Sender) { CheckBoxBackgroundClick(Sender); };
    CheckBoxBackgroundNone = MakeOn<TRadioButton>(&Form, back, "CheckBoxBackgroundNone");
    CheckBoxBackgroundNone->SetCaption(QStringLiteral("None"));
    CheckBoxBackgroundNone->SetVisible(false);
    // The hidden radio shares the colour radio's handler, which reads the state of
    // CheckBoxBackground and not of the sender.
    CheckBoxBackgroundNone->OnClick = [this](TObject *Sender) { CheckBoxBackgroundClick(Sender); };
    ShapeBackground = MakeOn<TWZShape>(&Form, back, "ShapeBackground");
    ShapeBackground->SetBounds(RowLeft + 170, 30, 40, 22);
    ShapeBackground->Brush().Color = Black;
    ShapeBackground->SetCursor(crHandPoint);
    ShapeBackground->OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int32_t, int32_t) {
        ShapeBackgroundMouseDown();
    };
    ButtonPipetteBackground = MakeOn<TSpeedButton>(&Form, back, "ButtonPipetteBackground");
    ButtonPipetteBackground->SetBounds(RowLeft + 216, 28, 26, 26);
    // A group of its own with all-up allowed makes the button stay down after a click and come up
    // on the next one.
    ButtonPipetteBackground->SetGroupIndex(1000);
    ButtonPipetteBackground->SetAllowAllUp(true);
    // While it is down the main window takes the next click on the preview as the colour.
    ButtonPipetteBackground->OnClick = [this](TObject *) {
        if (Host())
            Host()->ShowPipetteCursor(ButtonPipetteBackground->Down());
    };

    // The blur radio has a parent of its own: the panel unchecks the colour radio itself.
    PanelBgrBlur = MakeOn<TPanel>(&Form, back, "PanelBgrBlur");
    PanelBgrBlur->SetBevelOuter(bvNone);
    PanelBgrBlur->SetBounds(0, 56, 400, 26);
    CheckBoxBgrBlur = MakeOn<TRadioButton>(&Form, PanelBgrBlur, "CheckBoxBgrBlur");
    CheckBoxBgrBlur->SetCaption(QString::fromUtf16(u"Размытый фон"));
    CheckBoxBgrBlur->SetBounds(RowLeft, 2, 160, 22);
    CheckBoxBgrBlur->OnClick = [this](TObject *Sender) { CheckBoxBgrBlurClick(Sender); };
    ImageNew = MakeOn<TImage>(&Form, PanelBgrBlur, "ImageNew");
    ImageNew->SetBounds(RowLeft + 166, 5, 30, 16);
    QImage badge(30, 16, QImage::Format_ARGB32_Premultiplied);
    badge.fill(QColor(0xE0, 0x40, 0x30));
    ImageNew->SetPicture(badge);
    // 1 is the only value that hides the badge; 0 and 2 both leave it showing.
    ImageNew->SetVisible(ProgramOptions.FormOptionsBlurImageNewVisMode != 1);

    PanelBlgrBlurOption = MakeOn<TPanel>(&Form, back, "PanelBlgrBlurOption");
    PanelBlgrBlurOption->SetBevelOuter(bvNone);
    PanelBlgrBlurOption->SetBounds(0, 82, 400, 120);
    PanelBlgrBlurOption->OnResize = [this](TObject *) { PanelBlgrBlurOptionResize(); };
    back->OnResize = [this](TObject *) { PanelEditBackgroundResize(); };
    BarBlurRadius = MakeBlurBar("BarBlurRadius", u"Радиус размытия:", 4, BackgroundValues::RadiusMin,
                                BackgroundValues::RadiusMax, 6);
    BarBlurScale = MakeBlurBar("BarBlurScale", u"Масштаб:", 30, BackgroundValues::ScaleMin,
                               BackgroundValues::ScaleMax, 100);
    BarBlurTransparent = MakeBlurBar("BarBlurTransparent", u"Прозрачность:", 56,
                                     BackgroundValues::TransparentMin, BackgroundValues::TransparentMax, 100);
    CheckBoxBlurFlip = MakeOn<TCheckBox>(&Form, PanelBlgrBlurOption, "CheckBoxBlurFlip");
    CheckBoxBlurFlip->SetCaption(QString::fromUtf16(u"Отражение фона"));
    CheckBoxBlurFlip->SetBounds(RowLeft, 84, 260, 22);
    CheckBoxBlurFlip->OnClick = [this](TObject *Sender) { CheckBoxBlurFlipClick(Sender); };

    TimerBlur = new TTimer(&Form);
    TimerBlur->SetName(QStringLiteral("TimerBlur"));
    // The timer starts off and runs only after a bar has moved; its handler turns it off again, so
    // each start gives one shot.
    TimerBlur->SetEnabled(false);
    TimerBlur->SetInterval(200);
    TimerBlur->SetOnTimer([this](TObject *) { TimerBlurTimer(); });
}

// Makes one captioned bar of the blur options. The label's name is the bar's with "Label" in
// front, such as LabelBarBlurScale. The three bars share the same handlers, and the begin and end
// ones are told which bar moved.
TPosbar *TBackgroundSection::MakeBlurBar(const char *Name, const char16_t *Caption, int32_t Top, int32_t Min,
                                         int32_t Max, int32_t Position)
{
    const QByteArray labelName = QByteArray("Label") + Name;
    auto *label = MakeOn<TLabel>(&Form, PanelBlgrBlurOption, labelName.constData());
    label->SetCaption(QString::fromUtf16(Caption));
    label->SetBounds(RowLeft + 20, Top + 2, 150, 18);
    auto *bar = MakeOn<TPosbar>(&Form, PanelBlgrBlurOption, Name);
    bar->SetBounds(RowLeft + 180, Top, 300, 20);
    bar->SetMin(Min);
    bar->SetMax(Max);
    bar->SetPosition(Position);
    bar->SetStyle(pbsGauge);
    bar->SetBackColor(TColor(0xD7D7D7));
    bar->SetCursor(crHandPoint);
    // The handlers are attached after the position is set, so the starting value cannot reach
    // them. They use TimerBlur, which BuildControls makes only after the bars.
    bar->OnChangePosBegin = [this, bar](TObject *, TMovingState, int64_t) {
        BarBlurRadiusChangePosBegin(bar);
    };
    bar->OnChangePosMoving = [this](TObject *, TMovingState, int64_t) { BarBlurRadiusChangePosMoving(); };
    bar->OnChangePosEnd = [this, bar](TObject *, TMovingState, int64_t) { BarBlurRadiusChangePosEnd(bar); };
    return bar;
}

// Gives null both when nothing is selected and when the selected clip takes no background, so
// callers need a single test.
TVideoItem *TBackgroundSection::BackgroundItem() const
{
    TVideoItem *item = Services().SelectedItem();
    return item && BackgroundValues::TakesBackground(*item) ? item : nullptr;
}

void TBackgroundSection::Refresh()
{
    TVideoItem *item = BackgroundItem();
    if (!item)
        return;
    bool h = false, v = false;
    item->GetFlips(h, v);
    {
        // The guards last to the end of this block, and the click handlers ignore changes made
        // while they live.
        const TCodeSet hs(*CheckBoxHFlip), vs(*CheckBoxVFlip);
        CheckBoxHFlip->SetChecked(h);
        CheckBoxVFlip->SetChecked(v);
    }
    const bool blur = item->BlurInfo.UseBackgroundBlur;
    {
        // These two guards also cover the bars and the blur flip box below, because
        // ApplyBlurOptions and CheckBoxBlurFlipClick both test CheckBoxBgrBlur for being set by
        // code.
        const TCodeSet cs(*CheckBoxBackground), bs(*CheckBoxBgrBlur);
        // A clip with neither background shows the colour radio, black.
        CheckBoxBackground->SetChecked(!blur);
        CheckBoxBgrBlur->SetChecked(blur);
        const BackgroundValues::TBlurBars bars = BackgroundValues::BarsOf(item->BlurInfo);
        BarBlurRadius->SetPosition(bars.Radius);
        BarBlurScale->SetPosition(bars.Scale);
        BarBlurTransparent->SetPosition(bars.Transparent);
        CheckBoxBlurFlip->SetChecked(item->BlurInfo.BlurFlip);
    }
    ShowShapeColour(item->UseBackgroundColor() ? item->BackgroundColor() : Black);
    // Comes last, because the height depends on the blur radio set above.
    UpdatePanelBlgrBlurOptionHeight();
}

// Applies a bar move still waiting for the timer at once; with no timer running there is nothing
// to do.
void TBackgroundSection::FlushPending()
{
    if (TimerBlur->Enabled())
        TimerBlurTimer();
}

void TBackgroundSection::ShowShapeColour(TColor Colour)
{
    ShapeBackground->Brush().Color = Colour;
    ShapeBackground->Invalidate();
}

// The player's frame size, or (-1, -1) when there is no host or no players.
TPoint TBackgroundSection::OutRatio() const
{
    TOptionsPanelHost *host = Host();
    const TPlayers *players = host ? host->Players() : nullptr;
    return players ? TPoint{players->FrameWidth(), players->FrameHeight()} : TPoint{-1, -1};
}

// Drops the frames already processed for the selected clip and asks for the preview again.
// SetPlayerColour is passed as true where the choice of background changed, and false for flips
// and blur settings.
void TBackgroundSection::RedrawPreview(bool SetPlayerColour)
{
    TOptionsPanelHost *host = Host();
    if (!host)
        return;
    const TVideoItem *item = Services().SelectedItem();
    const int32_t index = Services().SelectedIndex();
    if (TPlayers *players = host->Players(); players && item && index >= 0) {
        for (int32_t i = 0; i < 3; ++i) {
            TPlayerContext *context = players->GetPlayerContext(i);
            // Up to three contexts are looked at, and those holding another clip keep their
            // frames.
            if (!context || context->IndexVideo() != index)
                continue;
            // The clip's own colour, black without a colour background: never one left from an
            // earlier choice in the dialog.
            if (SetPlayerColour && item->TypeItem == VideoKind)
                if (TPlayerCustom *player = context->FPlayer())
                    player->SetBackColor(BackgroundValues::PlayerBackColour(*item));
            context->ClearFrames(players->VyqViewColor());
            context->ResetProcessedFrames();
        }
    }
    // The update follows the clearing, so that the frame is not taken from the old ones. It runs
    // even when no context held the clip.
    host->UpdatePreviewFrame();
    host->AddCurSynchrToArray(0);
}

void TBackgroundSection::FlipClick(TCheckBox *Box, bool Vertical)
{
    TVideoItem *item = BackgroundItem();
    if (!item || SetByCode(*Box) || !Host())
        return;
    bool h = false, v = false;
    item->GetFlips(h, v);
    // A box that already agrees with the clip needs no work: with the clip flipped and the box
    // checked, MirrorClip is not called.
    if ((Vertical ? v : h) == Box->Checked())
        return;
    // The main window's flip takes the undo step and keeps its working stack with the clip.
    if (!Host()->MirrorClip(Vertical, Box->Checked()))
        return;
    Host()->MarkModified();
    if (!Services().FRefrData)
        RedrawPreview(false);
}

void TBackgroundSection::CheckBoxHFlipClick(TObject *)
{
    FlipClick(CheckBoxHFlip, false);
}

void TBackgroundSection::CheckBoxVFlipClick(TObject *)
{
    FlipClick(CheckBoxVFlip, true);
}

void TBackgroundSection::ShapeBackgroundMouseDown()
{
    TVideoItem *item = BackgroundItem();
    if (!item || !ChooseColour)
        return;
    // The dialog opens on a colour derived from the clip, and a cancel leaves the clip untouched.
    TColor colour = BackgroundValues::DialogColour(*item);
    if (ChooseColour(colour))
        TakeColour(*item, colour, "TFormOptions.ShapeBackgroundMouseDown");
}

bool TBackgroundSection::PipetteArmed() const
{
    return ButtonPipetteBackground->Down();
}

// The button's down state is the only record that the pipette is armed, so it has to be raised
// along with resetting the cursor.
void TBackgroundSection::ReleasePipette()
{
    ButtonPipetteBackground->SetDown(false);
    if (Host())
        Host()->ShowPipetteCursor(false);
}

void TBackgroundSection::TakePipetteColour(TColor Colour)
{
    if (TVideoItem *item = BackgroundItem())
        TakeColour(*item, Colour, "TFormOptions.TakePipetteColour");
}

// Common end of the colour dialog and the pipette: stores the colour, switches the radios to the
// colour background and shows it in the swatch. Where names the caller for the log.
void TBackgroundSection::TakeColour(TVideoItem &Item, TColor Colour, const char *Where)
{
    // Set inside the lambda and read after RunClick, so the preview is redrawn once the click is
    // complete, and only if the clip took the colour.
    bool changed = false;
    Services().RunClick([&] {
        changed = BackgroundValues::ChooseColour(Item, Colour);
        if (!changed)
            return false;
        {
            // The two radios have different parents and do not uncheck each other, so both are set
            // here, guarded against their own handlers.
            const TCodeSet cs(*CheckBoxBackground), bs(*CheckBoxBgrBlur);
            CheckBoxBackground->SetChecked(true);
            CheckBoxBgrBlur->SetChecked(false);
        }
        ShowShapeColour(Colour);
        // Focus and layout are extras: an exception here is logged, and the change is still marked
        // and reported as done.
        try {
            if (CheckBoxBackground->CanFocus())
                CheckBoxBackground->SetFocus();
            UpdatePanelBlgrBlurOptionHeight();
        } catch (...) {
            LogSwallowedException(Where);
        }
        Host()->MarkModified();
        return true;
    });
    if (changed)
        RedrawPreview(true);
}

void TBackgroundSection::CheckBoxBackgroundClick(TObject *)
{
    TVideoItem *item = BackgroundItem();
    if (!item || SetByCode(*CheckBoxBackground))
        return;
    const bool on = CheckBoxBackground->Checked();
    // A click that brings the radio to the state the clip already has skips the change and the
    // redraw, but the height is still updated below.
    if (on != item->UseBackgroundColor()) {
        Services().RunClick([&] {
            if (!BackgroundValues::SetColourBackground(*item, on))
                return false;
            if (on) {
                const TCodeSet bs(*CheckBoxBgrBlur);
                CheckBoxBgrBlur->SetChecked(false);
            }
            ShowShapeColour(item->UseBackgroundColor() ? item->BackgroundColor() : Black);
            Host()->MarkModified();
            return true;
        });
        RedrawPreview(true);
    }
    // The heights worked out there belong to the General category's panels, so other categories
    // leave them alone.
    if (Form.CurrentCategory() == TOptionsCategory::General)
        UpdatePanelBlgrBlurOptionHeight();
}

void TBackgroundSection::CheckBoxBgrBlurClick(TObject *)
{
    TVideoItem *selected = Services().SelectedItem();
    if (!selected || SetByCode(*CheckBoxBgrBlur))
        return;
    // The badge is dealt with before the test for a background clip, so checking the radio counts
    // for any selected clip.
    if (CheckBoxBgrBlur->Checked() && ProgramOptions.FormOptionsBlurImageNewVisMode == 0) {
        try {
            TRegistry reg;
            if (OpenSettingsKey(&reg)) {
                reg.WriteInteger(QStringLiteral("FormOptionsBlurImageNewVisMode"), 1);
                reg.CloseKey();
            }
        } catch (...) {
            LogSwallowedException("TFormOptions.CheckBoxBgrBlurClick");
        }
        // The badge stays for the rest of this run.
        ProgramOptions.FormOptionsBlurImageNewVisMode = 2;
    }
    TVideoItem *item = BackgroundItem();
    if (!item)
        return;
    const bool on = CheckBoxBgrBlur->Checked();
    if (on != item->BlurInfo.UseBackgroundBlur) {
        Services().RunClick([&] {
            // The swatch's current colour and the output frame size go along with the switch.
            if (!BackgroundValues::SetBlurBackground(*item, on, ShapeBackground->Brush().Color, OutRatio()))
                return false;
            if (on) {
                const TCodeSet cs(*CheckBoxBackground);
                CheckBoxBackground->SetChecked(false);
            }
            Host()->MarkModified();
            return true;
        });
        RedrawPreview(true);
    }
    if (Form.CurrentCategory() == TOptionsCategory::General)
        UpdatePanelBlgrBlurOptionHeight();
}

void TBackgroundSection::CheckBoxBlurFlipClick(TObject *)
{
    TVideoItem *item = BackgroundItem();
    // Both guards matter: Refresh sets this box while holding only the one on the blur radio.
    if (!item || SetByCode(*CheckBoxBgrBlur) || SetByCode(*CheckBoxBlurFlip))
        return;
    const bool on = CheckBoxBlurFlip->Checked();
    if (on == item->BlurInfo.BlurFlip)
        return;
    Services().RunClick([&] {
        if (!BackgroundValues::SetBlurFlip(*item, on, OutRatio()))
            return false;
        Host()->MarkModified();
        return true;
    });
    RedrawPreview(false);
}

// Notes which bar is being dragged and its starting position, which the end of the drag compares
// with.
void TBackgroundSection::BarBlurRadiusChangePosBegin(TPosbar *Bar)
{
    FDragBar = Bar;
    FBlurDrag.Begin(Services(), Bar->Position());
    TimerBlur->SetEnabled(false);
    TimerBlur->SetEnabled(true);
}

void TBackgroundSection::BarBlurRadiusChangePosMoving()
{
    // Turning the timer off and on restarts its 200 ms, so the clip is changed only when the bar
    // rests. Moves at 0, 100 and 250 ms lead to one update at about 450 ms.
    TimerBlur->SetEnabled(false);
    TimerBlur->SetEnabled(true);
}

void TBackgroundSection::BarBlurRadiusChangePosEnd(TPosbar *Bar)
{
    // The final position is applied directly below, so a pending timer shot would only repeat it.
    TimerBlur->SetEnabled(false);
    Services().UsageOnce(TPanelUsage::Blur, QStringLiteral("EdBlur"));
    ApplyBlurOptions();
    if (Services().TimerSynchr && Services().TimerSynchr->Enabled())
        Services().TimerSynchrTimer();
    // A drag that ends where it began leaves no undo step.
    FBlurDrag.End(FDragBar == Bar ? Bar->Position() : FBlurDrag.StartPosition() + 1);
    FDragBar = nullptr;
}

void TBackgroundSection::TimerBlurTimer()
{
    TimerBlur->SetEnabled(false);
    ApplyBlurOptions();
}

// Sends all three bar positions to the clip together, whichever bar moved. When ApplyBars answers
// false, neither the modified mark nor the redraw follows.
void TBackgroundSection::ApplyBlurOptions()
{
    TVideoItem *item = BackgroundItem();
    if (!item || SetByCode(*CheckBoxBgrBlur))
        return;
    const BackgroundValues::TBlurBars bars{int32_t(BarBlurRadius->Position()),
                                           int32_t(BarBlurScale->Position()),
                                           int32_t(BarBlurTransparent->Position())};
    if (!BackgroundValues::ApplyBars(*item, bars, OutRatio()))
        return;
    if (Host())
        Host()->MarkModified();
    RedrawPreview(false);
}

// Works from the inside out: the blur options give the background panel's height, and the visible
// panels with their margins add up to the general panel's.
void TBackgroundSection::UpdatePanelBlgrBlurOptionHeight()
{
    // At the built positions the flip box ends at 84 + 22 = 106, so the options take 109 and the
    // background panel 82 + 109 = 191; with blur off they take 0 and 82.
    PanelBlgrBlurOption->SetHeight(CheckBoxBgrBlur->Checked() ? BottomOf(CheckBoxBlurFlip) + 3 : 0);
    TPanel *back = Form.PanelEditBackground;
    back->SetHeight(BottomOf(PanelBlgrBlurOption));
    int32_t h = Form.PanelDuration->Height() + Form.PanelDuration->Margins().Top() +
                Form.PanelDuration->Margins().Bottom();
    if (Form.PanelEditFlip->Visible())
        h += Form.PanelEditFlip->Height() + Form.PanelEditFlip->Margins().Top() +
             Form.PanelEditFlip->Margins().Bottom();
    if (Form.PanelAudioVolume->Visible())
        h += Form.PanelAudioVolume->Height() + Form.PanelAudioVolume->Margins().Top() +
             Form.PanelAudioVolume->Margins().Bottom();
    if (Form.PanelEditTitles->Visible())
        h += Form.PanelEditTitles->Height() + Form.PanelEditTitles->Margins().Top();
    if (back->Visible())
        h += back->Height() + back->Margins().Top();
    Form.PanelGeneral->SetHeight(h);
    Form.PanelScroll->SetHeight(h + 10);
}

void TBackgroundSection::PanelEditFlipResize()
{
    constexpr int32_t BoxWidth = 260, Apart = 270, Line = 22;
    TPanel *flip = Form.PanelEditFlip;
    const int32_t width = flip->Width();
    // Both boxes fit on one line from a width of 8 + 270 + 260 = 538. At 500 the vertical box
    // moves down to 52 and the panel grows from 60 to 82.
    const bool oneLine = width >= RowLeft + Apart + BoxWidth;
    const int32_t boxWidth = std::clamp(width - RowLeft, 0, BoxWidth);
    CheckBoxHFlip->SetWidth(boxWidth);
    CheckBoxVFlip->SetBounds(oneLine ? RowLeft + Apart : RowLeft, oneLine ? 30 : 30 + Line, boxWidth, Line);
    const int32_t height = oneLine ? 60 : 60 + Line;
    // Setting the height resizes the panel again, so it is done only on a real change, which also
    // has to reach the totals of the panels around it.
    if (flip->Height() != height) {
        flip->SetHeight(height);
        UpdatePanelBlgrBlurOptionHeight();
    }
}

void TBackgroundSection::PanelEditBackgroundResize()
{
    // The swatch and the pipette stay right of the colour choice, which gives way first.
    constexpr int32_t ChoiceWidth = 160, ChoiceLeast = 60, Gap = 6;
    const int32_t width = Form.PanelEditBackground->Width();
    // With the built sizes this is 10 + 40 + 6 + 26 = 82. A panel 200 wide leaves the choice 110,
    // the swatch at 128 and the pipette at 174; at 400 the choice stops at its full 160.
    const int32_t tools = 10 + ShapeBackground->Width() + Gap + ButtonPipetteBackground->Width();
    const int32_t choice = std::clamp(width - RowLeft - tools, ChoiceLeast, ChoiceWidth);
    CheckBoxBackground->SetWidth(choice);
    ShapeBackground->SetLeft(RowLeft + choice + 10);
    ButtonPipetteBackground->SetLeft(ShapeBackground->Left() + ShapeBackground->Width() + Gap);
    PanelBgrBlur->SetWidth(width);
    const int32_t badge = ImageNew->Width() + Gap;
    CheckBoxBgrBlur->SetWidth(std::clamp(width - RowLeft - badge, 0, ChoiceWidth));
    ImageNew->SetLeft(CheckBoxBgrBlur->Left() + CheckBoxBgrBlur->Width() + Gap);
    // The new width reaches the bars through this panel's own resize handler.
    PanelBlgrBlurOption->SetWidth(width);
}

void TBackgroundSection::PanelBlgrBlurOptionResize()
{
    const int32_t width = PanelBlgrBlurOption->Width();
    // The right margin is at least 8 and grows once the row would pass 600. A width of 400 gives a
    // margin of 8 and a row of 384; 800 gives 192 and 600.
    const int32_t right = std::max(RowLeft, width - RowLeft - MaxRowWidth);
    const int32_t rowWidth = std::max(0, width - RowLeft - right);
    // The bars start to the right of their labels, so that offset comes off the row: with a bar at
    // 188, a row of 384 leaves 204. Narrow panels stop at 0.
    for (TPosbar *bar : {BarBlurRadius, BarBlurScale, BarBlurTransparent})
        bar->SetWidth(std::max(0, rowWidth - (bar->Left() - RowLeft)));
    CheckBoxBlurFlip->SetWidth(rowWidth);
}

std::unique_ptr<TPanelSection> MakeBackgroundSection(TFormOptions &Form)
{
    return std::make_unique<TBackgroundSection>(Form);
}
