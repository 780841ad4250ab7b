/*
 * Builds the image correction rows of the quality panel and turns bar drags, typed numbers and the
 * reset button into changes of the selected clip. The bars hold the current numbers: a typed value
 * is moved to its bar first, and BrightnessBarChange then reads the four bars, writes the clip and
 * updates the effect stacks, the decoder filters and the preview. BrightnessBarMain's Tag is
 * shared state: at 1, during a drag or a reset, the bars drive the edits, and EditChange stays
 * out. Refresh goes the other way, from clip to controls, and has to settle a pending store before
 * it loads the new values.
 */
#include "src/clipeditors/panel/ImageSection.h"

#include "platform/ffmedia/FFPlayer.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "src/clipeditors/panel/FormOptions.h"
#include "src/clipeditors/panel/PanelControls.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/SpinEdits.h"
#include "src/media/PlayerNew.h"
#include "src/preview/PlayerContext.h"
#include "src/preview/Players.h"
#include "src/preview/VideoFilterCommands.h"
#include "src/project/VideoItem.h"

#include <algorithm>
#include <mutex>

using PanelControls::ContextOf;
using PanelControls::HasMainContext;
using PanelControls::Make;

namespace ClipImage
{

// The auto improvement adds 20 to contrast and saturation only, with no clamping. Contrast 30 and
// saturation -10 become 50 and 10, and contrast 100 becomes 120, so a result can lie outside the
// bars' -100..100.
TValues InForce(int32_t Brightness, int32_t Contrast, int32_t Saturation, int32_t Hue, bool AutoImprove)
{
    const int32_t add = AutoImprove ? 20 : 0;
    return TValues{Brightness, Contrast + add, Saturation + add, Hue};
}

// One non-zero value is enough, and so is either flag while the four values are zero.
bool ResetEnabled(const TValues &Values, bool AutoLevels, bool Stabilization)
{
    return Values.Brightness != 0 || Values.Contrast != 0 || Values.Saturation != 0 || Values.Hue != 0 ||
           AutoLevels || Stabilization;
}

} // namespace ClipImage

namespace
{

// Holds the stack's lock over both updates, so that other code taking the same lock can't see new
// colours with the old levels flag. An effect the stack doesn't have is skipped. Whether the
// colour effect is enabled is left to the caller, as the two stacks differ in that.
void SetStack(TVideoEffectsManager &Stack, const TBCSHValues &Values, bool AutoLevels)
{
    std::lock_guard lock(Stack.CS());
    if (TSysBCSHEffect *bcsh = Stack.SysBCSHEffect())
        bcsh->SetValues(Values);
    if (Stack.AutoLevels())
        Stack.AutoLevels()->Enabled = AutoLevels;
}

} // namespace

TImageSection::TImageSection(TFormOptions &AForm) : TPanelSection(AForm)
{
    TPanel *section = Form.PanelQuality;
    Form.MakeSectionHeading(section, "PanelQualityCaption", u"Параметры изображения");
    struct TRow {
        const char *Panel, *Label, *Bar, *Edit;
        const char16_t *Caption;
        TPosbar **BarField;
        TsWzDecimalSpinEdit **EditField;
    };
    // The table stores addresses of the member pointers, which lets one loop create the controls
    // and still fill the named fields. It lives only as long as the constructor, so the handlers
    // below capture the control pointers by value and never the row.
    const TRow rows[] = {
        {"PanelBrightness", "LabelBrightness", "BrightnessBarMain", "EditBrightnessMain", u"Яркость:",
         &BrightnessBarMain, &EditBrightnessMain},
        {"PanelContrast", "LabelContrast", "ContrastBarMain", "EditContrastMain", u"Контраст:",
         &ContrastBarMain, &EditContrastMain},
        {"PanelSaturation", "LabelSaturation", "SaturationBarMain", "EditSaturationMain", u"Насыщенность:",
         &SaturationBarMain, &EditSaturationMain},
        {"PanelHue", "LabelHue", "HueBarMain", "EditHueMain", u"Цветовой тон:", &HueBarMain, &EditHueMain},
    };
    // Tops start below the 25 pixel heading and grow by 48, a row's 44 plus its upper margin of 4.
    // The rows take 30, 78, 126 and 174, the reset row 222, and the section's height becomes 266.
    int32_t top = 30;
    size_t i = 0;
    for (const TRow &row : rows) {
        TPanel *panel = Make<TPanel>(&Form, section, row.Panel);
        panel->SetBevelOuter(bvNone);
        panel->SetShowCaption(false);
        panel->SetBounds(24, top, 500, 44);
        panel->SetAlign(alTop);
        panel->SetAlignWithMargins(true);
        panel->Margins().SetBounds(24, 4, 24, 0);
        Rows[i++] = panel;
        auto *label = Make<TLabel>(&Form, panel, row.Label);
        label->SetCaption(QString::fromUtf16(row.Caption));
        label->SetBounds(0, 0, 200, 18);
        auto *bar = Make<TPosbar>(&Form, panel, row.Bar);
        bar->SetMin(-100);
        bar->SetMax(100);
        bar->SetPosition(0);
        bar->SetStyle(pbsGauge);
        bar->SetUseMagnetization(false);
        bar->SetBounds(0, 22, 400, 20);
        auto *edit = Make<TsWzDecimalSpinEdit>(&Form, panel, row.Edit);
        edit->SetMinValue(-100);
        edit->SetMaxValue(100);
        edit->SetIncrement(1);
        edit->SetDecimalPlaces(0);
        edit->SetMaxLength(5);
        {
            // Marks the value as set by code, which EditChange tests, so filling in the start
            // value isn't taken for typing.
            TCodeSet code(*edit);
            edit->SetValue(0);
        }
        edit->SetBounds(420, 18, 70, 24);
        panel->OnResize = [label, bar, edit, panel](TObject *) {
            // The edit keeps the row's right end; the bar takes what is left of it.
            const int32_t width = panel->Width();
            label->SetWidth(std::min(200, width));
            // In a row 500 wide the 70 wide edit goes to 430 and the bar gets 410, leaving a gap
            // of 20. The lower limit of 0 keeps positions and widths from going negative in a very
            // narrow row.
            edit->SetLeft(std::max(width - edit->Width(), 0));
            bar->SetWidth(std::max(edit->Left() - 20, 0));
        };
        *row.BarField = bar;
        *row.EditField = edit;
        // Begin and end need to know the dragged bar for its start and end position; a move
        // doesn't, because BrightnessBarChange reads all four bars anyway.
        bar->OnChangePosBegin = [this, bar](TObject *, TMovingState, int64_t) { BarChangePosBegin(*bar); };
        bar->OnChangePosMoving = [this](TObject *, TMovingState, int64_t) { BrightnessBarChange(); };
        bar->OnChangePosEnd = [this, bar](TObject *, TMovingState, int64_t) { BarChangePosEnd(*bar); };
        edit->OnChange = [this, edit, bar](TObject *) { EditChange(*edit, *bar); };
        edit->OnEnter = [this, edit](TObject *) { EditEnter(*edit); };
        edit->OnExit = [this, edit](TObject *) { EditExit(*edit); };
        edit->OnKeyDown = [this, edit](TObject *, uint16_t &Key, TShiftState) {
            if (Key == VK_RETURN)
                EditEnterKey(*edit);
        };
        top += 48;
    }
    TPanel *resetRow = Make<TPanel>(&Form, section, "PanelMoreClear");
    resetRow->SetBevelOuter(bvNone);
    resetRow->SetShowCaption(false);
    resetRow->SetBounds(24, top, 500, 36);
    resetRow->SetAlign(alTop);
    resetRow->SetAlignWithMargins(true);
    resetRow->Margins().SetBounds(24, 4, 24, 0);
    Rows[4] = resetRow;
    MoreClearButton = Make<TsButton>(&Form, resetRow, "MoreClearButton");
    MoreClearButton->SetCaption(QString::fromUtf16(u"Сброс"));
    MoreClearButton->SetBounds(0, 4, 120, 28);
    MoreClearButton->SetEnabled(false);
    MoreClearButton->OnClick = [this](TObject *) { MoreClearButtonClick(); };
    section->SetHeight(top + 44);
    section->OnResize = [this](TObject *) { PanelQualityResize(); };
}

bool TImageSection::AutoImprove() const
{
    const TVideoItem *item = Services().SelectedItem();
    return item && item->UpdateVideo.AutoContrastAndSatur;
}

bool TImageSection::AutoLevels() const
{
    const TVideoItem *item = Services().SelectedItem();
    return item && item->UpdateVideo.AutoLevels;
}

// The filter setting counts only for a video clip; for other kinds the answer is false whatever
// the field holds.
bool TImageSection::Stabilization() const
{
    const TVideoItem *item = Services().SelectedItem();
    return item && item->TypeItem == 1 && item->UpdateVideo.VideoStabFilter == 1;
}

// Works from FApplied, so callers assign that before calling.
void TImageSection::UpdateResetEnabled()
{
    MoreClearButton->SetEnabled(ClipImage::ResetEnabled(FApplied, AutoLevels(), Stabilization()));
}

void TImageSection::Refresh()
{
    TVideoItem *item = Services().SelectedItem();
    if (!item)
        return;
    if (Services().fModifyQuality) {
        // A pending store of the earlier clip goes first, in the step of its change.
        if (Services().TimerSynchr->Enabled())
            Services().FlushSynchr();
        // Cleared only after the flush above, since the flag is what tells this method that an
        // image change may still be waiting to be stored.
        Services().fModifyQuality = false;
    }
    const TUpdateVideo &u = item->UpdateVideo;
    const std::array<std::pair<TPosbar *, TsWzDecimalSpinEdit *>, 4> pairs{
        std::pair{BrightnessBarMain, EditBrightnessMain}, std::pair{SaturationBarMain, EditSaturationMain},
        std::pair{ContrastBarMain, EditContrastMain}, std::pair{HueBarMain, EditHueMain}};
    // The order has to match the pairs above: saturation comes before contrast here, unlike in the
    // rows and in TValues.
    const std::array<int32_t, 4> values{u.Brightness, u.Saturation, u.Contrast, u.Hue};
    for (size_t i = 0; i < pairs.size(); ++i) {
        pairs[i].first->SetPosition(values[i]);
        TCodeSet code(*pairs[i].second);
        // The edit takes the bar's position rather than the clip's number, so the two controls
        // agree even if the bar limits what it was given.
        pairs[i].second->SetValue(double(pairs[i].first->Position()));
    }
    FApplied =
        ClipImage::TValues{int32_t(BrightnessBarMain->Position()), int32_t(ContrastBarMain->Position()),
                           int32_t(SaturationBarMain->Position()), int32_t(HueBarMain->Position())};
    UpdateResetEnabled();
}

// Applies the four bar positions to the clip and everything that shows it. FromAutoImprove says
// that the auto improvement itself was switched: the values in force then move by 20 while the
// stored fields may stay equal, so comparing fields alone would miss the change.
void TImageSection::BrightnessBarChange(bool FromAutoImprove)
{
    TVideoItem *item = Services().SelectedItem();
    // FRefrData is set while controls are being filled from the clip; writing back then would turn
    // a refresh into an edit.
    if (!item || !HasMainContext(Host()) || Services().FRefrData)
        return;
    Services().fModifyQuality = true;
    const int32_t b = int32_t(BrightnessBarMain->Position()), c = int32_t(ContrastBarMain->Position()),
                  s = int32_t(SaturationBarMain->Position()), h = int32_t(HueBarMain->Position());
    FApplied = ClipImage::InForce(b, c, s, h, AutoImprove());
    UpdateResetEnabled();
    const bool video = item->TypeItem == 1;
    // Video is corrected by its decoder's filters; the stacks' colour effect stays neutral for it.
    const TBCSHValues stack =
        video ? TBCSHValues{}
              : TBCSHValues{FApplied.Brightness, FApplied.Contrast, FApplied.Saturation, FApplied.Hue};
    // The edits follow the bars only in a drag or a reset. When the change came from typing,
    // rewriting the edit would disturb the text under the cursor.
    if (BrightnessBarMain->Tag() == 1)
        for (const auto &[bar, edit] :
             {std::pair{BrightnessBarMain, EditBrightnessMain}, std::pair{ContrastBarMain, EditContrastMain},
              std::pair{SaturationBarMain, EditSaturationMain}, std::pair{HueBarMain, EditHueMain}}) {
            TCodeSet code(*edit);
            edit->SetValue(double(bar->Position()));
        }
    TPlayers *players = Host()->Players();
    TPlayerContext *context = ContextOf(players, Services().SelectedIndex());
    if (context && context->EffectsManager()) {
        SetStack(*context->EffectsManager(), stack, AutoLevels());
        if (TSysBCSHEffect *bcsh = context->EffectsManager()->SysBCSHEffect())
            bcsh->Enabled = true;
    }
    if (TVideoEffectsManager *manager = Host()->ManagerEffects()) {
        SetStack(*manager, stack, AutoLevels());
        if (TSysBCSHEffect *bcsh = manager->SysBCSHEffect())
            bcsh->Enabled = !video;
    }
    bool changed = FromAutoImprove;
    TUpdateVideo &u = item->UpdateVideo;
    // The clip keeps the plain bar positions, not the values in force. Storing the latter would
    // add the 20 again at each change while the auto improvement is on.
    for (const auto &[field, value] : {std::pair{&u.Brightness, b}, std::pair{&u.Saturation, s},
                                       std::pair{&u.Contrast, c}, std::pair{&u.Hue, h}})
        if (*field != value) {
            *field = value;
            changed = true;
        }
    Host()->MarkModified();
    // A video with an open player gets the new values as live filter commands, without being
    // reopened. In the other cases the flag is dropped, so a paused preview takes the lighter path
    // below and has its processed frames reset instead of a seek.
    if (video && context && !context->IsImage() && context->PlayerNew()) {
        if (TFFPlayer *player = context->PlayerNew()->FFPlayer())
            for (const TLiveFilterCommand &command : VideoFilterCommands(
                     FApplied.Brightness, FApplied.Contrast, FApplied.Saturation, FApplied.Hue))
                player->SendVideoFilterCommand(command.Target, command.Command, command.Argument);
    } else {
        changed = false;
    }
    // Comes after the fields are written, because the context is refreshed from the clip.
    if (context)
        context->RefreshItem(*item);
    // A paused preview has to be redrawn explicitly; during playback this step is left out.
    if (!players || !players->Playing()) {
        if (changed)
            Services().RestartRequiredSeek();
        else if (context)
            context->ResetProcessedFrames();
        Host()->UpdatePreviewFrame();
    }
    // Every move of a drag passes here and restarts the delayed store, which the end of the drag
    // flushes.
    Services().RestartSynchr();
}

void TImageSection::BarChangePosBegin(TPosbar &Bar)
{
    // An edit with the focus closes its own step before the drag takes one.
    for (TsWzDecimalSpinEdit *edit : {EditBrightnessMain, EditContrastMain, EditSaturationMain, EditHueMain})
        if (edit->Focused()) {
            // Disabling the focused edit takes the focus from it, and it is enabled again at once
            // so that it stays usable.
            edit->SetEnabled(false);
            edit->SetEnabled(true);
            EditExit(*edit);
        }
    BrightnessBarMain->SetTag(1);
    // The start position is recorded before the first apply, for the comparison at the end of the
    // drag.
    FDrag.Begin(Services(), Bar.Position());
    BrightnessBarChange();
}

// The order matters: the final position is applied, the waiting store is run, and only then is the
// drag closed. The Tag returns to 0 last, so the final apply still copies the positions to the
// edits.
void TImageSection::BarChangePosEnd(TPosbar &Bar)
{
    Services().UsageOnce(TPanelUsage::Image, QStringLiteral("EdImage"));
    BrightnessBarChange();
    Services().FlushSynchr();
    // A drag that ends where it began leaves no step.
    FDrag.End(Bar.Position());
    BrightnessBarMain->SetTag(0);
}

void TImageSection::EditChange(TsWzDecimalSpinEdit &Edit, TPosbar &Bar)
{
    if (BrightnessBarMain->Tag() == 1 || SetByCode(Edit) || Services().FRefrData)
        return;
    if (Edit.Tag() == 2) {
        if (&Edit == EditBrightnessMain)
            Services().UsageOnce(TPanelUsage::Image, QStringLiteral("EdImage"));
        FTyping.Changed(Services(), Edit);
    }
    // A tag that is still non-zero after the typing step keeps the number from the bar and the
    // clip.
    if (Edit.Tag() != 0)
        return;
    // A typed 150 moves the bar to 100 and applies 100, while the edit keeps its text until Enter
    // or a refresh.
    Bar.SetPosition(Round(std::clamp(Edit.Value(), Edit.MinValue(), Edit.MaxValue())));
    BrightnessBarChange();
}

void TImageSection::EditEnter(TsWzDecimalSpinEdit &Edit)
{
    // Start and end values are both rounded, as the bar's position is, so typing is measured in
    // the whole numbers that reach the clip.
    FTyping.Enter(Edit, double(Round(Edit.Value())));
}

void TImageSection::EditExit(TsWzDecimalSpinEdit &Edit)
{
    FTyping.Exit(double(Round(Edit.Value())));
    if (Edit.Tag() == 2)
        Edit.SetTag(0);
}

// Brings an out-of-range number back into the edit itself, 150 to 100. It isn't marked as set by
// code, so a change it raises is handled like typing.
void TImageSection::EditEnterKey(TsWzDecimalSpinEdit &Edit)
{
    Edit.SetValue(std::clamp(Edit.Value(), Edit.MinValue(), Edit.MaxValue()));
}

void TImageSection::MoreClearButtonClick()
{
    TVideoItem *item = Services().SelectedItem();
    if (!item)
        return;
    Services().RunClick([&] {
        // A copy, not a reference: the fields are overwritten below and compared with it at the
        // end.
        const TUpdateVideo before = item->UpdateVideo;
        for (TPosbar *bar : {BrightnessBarMain, ContrastBarMain, SaturationBarMain, HueBarMain})
            bar->SetPosition(0);
        // Both flags are cleared before BrightnessBarChange, which reads them from the clip to
        // work out the values in force and the levels effect.
        item->UpdateVideo.AutoContrastAndSatur = false;
        item->UpdateVideo.AutoLevels = false;
        BrightnessBarMain->SetTag(1);
        // Puts the Tag back on every way out of the click, an exception included. Left at 1, it
        // would make EditChange ignore typing.
        struct TTagBack {
            TPosbar *Bar;
            ~TTagBack() { Bar->SetTag(0); }
        } back{BrightnessBarMain};
        // With the bars at 0 and the auto improvement on, no stored field changes, yet contrast
        // and saturation in force drop from 20 to 0. Passing the old flag still gets a paused
        // video its seek.
        BrightnessBarChange(before.AutoContrastAndSatur);
        // Stores within the click instead of waiting. The timer is stopped first so that it can't
        // store the same change a second time.
        if (Services().TimerSynchr->Enabled()) {
            Services().TimerSynchr->SetEnabled(false);
            Host()->SaveManagerEffect();
            Host()->AddCurSynchrToArray(0);
        }
        // Tells RunClick whether the reset changed one of these six settings.
        const TUpdateVideo &u = item->UpdateVideo;
        return u.Brightness != before.Brightness || u.Contrast != before.Contrast ||
               u.Saturation != before.Saturation || u.Hue != before.Hue ||
               u.AutoContrastAndSatur != before.AutoContrastAndSatur || u.AutoLevels != before.AutoLevels;
    });
    // The enhancement boxes show the cleared flags.
    if (Form.Enhance) {
        // While this is set, BrightnessBarChange and EditChange return at once, so filling the
        // boxes can't start another change.
        Form.Services().FRefrData = true;
        Form.Enhance->Refresh();
        Form.Services().FRefrData = false;
    }
}

void TImageSection::PanelQualityResize()
{
    TPanel *first = Rows[0];
    TMargins &m = first->Margins();
    // Limits a row to 600 pixels. With a left margin of 24, a panel 1000 wide gives a right margin
    // of 376 and a row of 600; below 648 the right margin stays equal to the left one. The first
    // row's margin serves for the others, which are built with the same 24.
    const int32_t right = std::max(m.Left(), Form.PanelQuality->Width() - m.Left() - 600);
    // Margins that already fit are left alone, which avoids needless realigning during a resize.
    for (TPanel *row : Rows)
        if (row->Margins().Right() != right)
            row->Margins().SetRight(right);
}

std::unique_ptr<TPanelSection> MakeImageSection(TFormOptions &Form)
{
    return std::make_unique<TImageSection>(Form);
}
