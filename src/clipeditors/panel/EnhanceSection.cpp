/*
 * Shows and applies a clip's automatic improvements, its stabilisation and its curves. Refresh
 * copies the clip's flags into the boxes, and each click handler ignores changes made that way.
 * Auto levels and curves exist twice, in the clip's saved effect string and in the player's
 * running effect stack, so their handlers write the clip first and then bring the player in step.
 * Stabilisation is switched by the host, and the box afterwards follows the clip.
 */
#include "src/clipeditors/panel/EnhanceSection.h"

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/clipeditors/curves/FormCurvesEx.h"
#include "src/clipeditors/curves/FormCurvesPhotoEx.h"
#include "src/clipeditors/panel/FormOptions.h"
#include "src/clipeditors/panel/ImageSection.h"
#include "src/clipeditors/panel/PanelControls.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/ProgramConsts.h"
#include "src/preview/PlayerContext.h"
#include "src/preview/Players.h"
#include "src/project/VideoItem.h"

#include <algorithm>
#include <mutex>

using PanelControls::ContextOf;
using PanelControls::HasMainContext;
using PanelControls::Make;

TEnhanceSection::TEnhanceSection(TFormOptions &AForm) : TPanelSection(AForm)
{
    TPanel *section = Form.PanelImprovement;
    Form.MakeSectionHeading(section, "PanelImprovementCaption", u"Улучшения");
    PanelImprovementMain = Make<TPanel>(&Form, section, "PanelImprovementMain");
    PanelImprovementMain->SetBevelOuter(bvNone);
    PanelImprovementMain->SetShowCaption(false);
    PanelImprovementMain->SetBounds(0, 25, 500, 110);
    PanelImprovementMain->SetAlign(alTop);
    // The box helper advances this by 22 a call, so the order of the calls is the order on screen.
    // Three boxes from 4 end at 70, where the curves row starts; its height of 37 ends at 107,
    // inside the panel's 110.
    int32_t top = 4;
    const auto box = [&](const char *Name, const char16_t *Caption) {
        auto *b = Make<TCheckBox>(&Form, PanelImprovementMain, Name);
        b->SetCaption(QString::fromUtf16(Caption));
        b->SetBounds(24, top, 400, 22);
        top += 22;
        return b;
    };
    AutoContrastAndSaturBox = box("AutoContrastAndSaturBox", u"Комплексное улучшение");
    AutoLevelsBox = box("AutoLevelsBox", u"Автоуровни");
    VideoStabFilterBox = box("VideoStabFilterBox", u"Стабилизация изображения");
    PanelCurves = Make<TPanel>(&Form, PanelImprovementMain, "PanelCurves");
    PanelCurves->SetBevelOuter(bvNone);
    PanelCurves->SetShowCaption(false);
    PanelCurves->SetBounds(0, top, 500, 37);
    ButtonCurves = Make<TsButton>(&Form, PanelCurves, "ButtonCurves");
    ButtonCurves->SetCaption(QString::fromUtf16(u"Коррекция с помощью кривых"));
    ButtonCurves->SetBounds(24, 4, 250, 28);
    section->SetHeight(25 + 110 + 142);
    AutoContrastAndSaturBox->OnClick = [this](TObject *) { AutoContrastAndSaturBoxClick(); };
    AutoLevelsBox->OnClick = [this](TObject *) { AutoLevelsBoxClick(); };
    VideoStabFilterBox->OnClick = [this](TObject *) { VideoStabFilterBoxClick(); };
    ButtonCurves->OnClick = [this](TObject *) { ButtonCurvesClick(); };
    PanelImprovementMain->OnResize = [this](TObject *) { PanelImprovementMainResize(); };
}

void TEnhanceSection::PanelImprovementMainResize()
{
    // Boxes and button keep their design widths where there is room and shrink where there is not.
    const int32_t width = PanelImprovementMain->Width();
    // A panel 200 wide gives boxes of 200 - 24 - 8 = 168. The lower limit of 0 keeps a very narrow
    // panel from producing a negative width.
    for (TCheckBox *b : {AutoContrastAndSaturBox, AutoLevelsBox, VideoStabFilterBox})
        b->SetWidth(std::clamp(width - b->Left() - 8, 0, 400));
    PanelCurves->SetWidth(width);
    // A scaled screen gives the button the wider right margin of its bigger texts.
    const int32_t right = ScreenScale != 1.0f ? 24 : 8;
    ButtonCurves->SetWidth(std::clamp(width - ButtonCurves->Left() - right, 0, 250));
}

// Null when the form holds no image section of this type, so callers test the result before using
// it.
TImageSection *TEnhanceSection::Image() const
{
    return dynamic_cast<TImageSection *>(Form.Image.get());
}

void TEnhanceSection::Refresh()
{
    TVideoItem *item = Services().SelectedItem();
    if (!item)
        return;
    const TUpdateVideo &u = item->UpdateVideo;
    for (const auto &[b, on] :
         {std::pair{AutoContrastAndSaturBox, u.AutoContrastAndSatur}, std::pair{AutoLevelsBox, u.AutoLevels},
          std::pair{VideoStabFilterBox, u.VideoStabFilter == 1}}) {
        // Each box is marked as set by code while its state is copied, so its click handler
        // returns early and no undo step is taken for a mere refresh.
        TCodeSet code(*b);
        b->SetChecked(on);
    }
    // Stabilisation is offered for video clips only. With no clip selected the method has already
    // returned, and the boxes keep their last state.
    VideoStabFilterBox->SetVisible(item->TypeItem == 1);
}

void TEnhanceSection::AutoContrastAndSaturBoxClick()
{
    TVideoItem *item = Services().SelectedItem();
    if (SetByCode(*AutoContrastAndSaturBox) || Form.FRefrOptionsFlag || !item)
        return;
    Services().UsageOnce(TPanelUsage::Enhance, QStringLiteral("EdEnhance"));
    Services().RunClick([&] {
        // Kept to tell at the end whether the click changed anything, which is the result RunClick
        // gets.
        const bool before = item->UpdateVideo.AutoContrastAndSatur;
        item->UpdateVideo.AutoContrastAndSatur = AutoContrastAndSaturBox->Checked();
        // Runs after the flag is stored, so the image section works from the clip's new state.
        if (TImageSection *image = Image())
            image->BrightnessBarChange(true);
        // If a timer tick is already waiting, its work is done now, inside this undo step;
        // otherwise the host is called directly.
        if (Services().TimerSynchr->Enabled())
            Services().TimerSynchrTimer();
        else if (Host())
            Host()->AddCurSynchrToArray(0);
        return before != item->UpdateVideo.AutoContrastAndSatur;
    });
}

void TEnhanceSection::AutoLevelsBoxClick()
{
    TVideoItem *item = Services().SelectedItem();
    if (SetByCode(*AutoLevelsBox) || !item || !HasMainContext(Host()))
        return;
    Services().fModifyQuality = true;
    const bool on = AutoLevelsBox->Checked();
    // During a data refresh neither the clip nor the player is written; only the reset button and
    // the preview below are updated.
    if (!Services().FRefrData) {
        Services().UsageOnce(TPanelUsage::Enhance, QStringLiteral("EdEnhance"));
        Services().RunClick([&] {
            // The clip keeps its effects as a string, so the stack is loaded into a temporary
            // manager, changed and saved back. A stack without an auto levels effect is saved
            // without one, while the clip's own flag is still set.
            TVideoEffectsManager stack;
            stack.LoadFromString(item->EffectsData, true, false);
            if (stack.AutoLevels())
                stack.AutoLevels()->Enabled = on;
            item->EffectsData = stack.SaveToString();
            // Compared before the flag is overwritten; afterwards the two would always be equal.
            const bool changed = item->UpdateVideo.AutoLevels != on;
            item->UpdateVideo.AutoLevels = on;
            Host()->MarkModified();
            return changed;
        });
        // The player has its own copy of the stack, which the string written above does not reach.
        // It is changed under the manager's lock, and the processed frames are reset because they
        // were made with the old setting.
        if (TPlayerContext *context = ContextOf(Host()->Players(), Services().SelectedIndex())) {
            if (TVideoEffectsManager *m = context->EffectsManager()) {
                std::lock_guard lock(m->CS());
                if (m->AutoLevels())
                    m->AutoLevels()->Enabled = on;
            }
            context->RefreshItem(*item);
            context->ResetProcessedFrames();
        }
    }
    if (TImageSection *image = Image())
        image->UpdateResetEnabled();
    if (Host()) {
        Host()->UpdatePreviewFrame();
        Host()->AddCurSynchrToArray(0);
    }
}

void TEnhanceSection::VideoStabFilterBoxClick()
{
    TVideoItem *item = Services().SelectedItem();
    if (SetByCode(*VideoStabFilterBox) || !item || !HasMainContext(Host()))
        return;
    Services().fModifyQuality = true;
    if (Services().FRefrData || !Host())
        return;
    // Clearing the source after sending makes this event go out once for each time a source is
    // set.
    if (!Form.TrackingSourceImprove.isEmpty()) {
        Host()->SendEvent(QStringLiteral("EdStabilization"), Form.TrackingSourceImprove);
        Form.TrackingSourceImprove.clear();
    }
    // The main window's switch takes the undo step, marks the project and rebuilds the filters.
    if ((item->UpdateVideo.VideoStabFilter == 1) != VideoStabFilterBox->Checked() &&
        Host()->ToggleStabilization())
        if (TPlayerContext *context = ContextOf(Host()->Players(), Services().SelectedIndex()))
            context->RefreshItem(*item);
    // The box is set from the clip again, so if the host did not switch, it returns to the real
    // state. The mark keeps this from counting as another click.
    TCodeSet code(*VideoStabFilterBox);
    VideoStabFilterBox->SetChecked(item->UpdateVideo.VideoStabFilter == 1);
    if (TImageSection *image = Image())
        image->UpdateResetEnabled();
}

void TEnhanceSection::ButtonCurvesClick()
{
    TVideoItem *item = Services().SelectedItem();
    // Tag 1 means that the editor opened by an earlier click is still up, so a second click does
    // nothing.
    if (!item || !HasMainContext(Host()) || ButtonCurves->Tag() == 1 || !Host())
        return;
    TCodeSet busy(*ButtonCurves);
    TPlayers *players = Host()->Players();
    // This call toggles playback, so it is made only when the preview is playing or its button is
    // down; otherwise it would start playing.
    if ((players && players->Playing()) || Host()->PlayButtonDown())
        Host()->ButtonPlayClick();
    TPlayerContext *context = ContextOf(players, Services().SelectedIndex());
    // A video's editor opens at the frame the player is on, or at 0 without a player context; a
    // photo has a single picture and uses 0.
    const int64_t position = item->TypeItem == 1 && context ? context->CurrentPTS() : 0;
    // The panel's step holds the editor's write into the clip; cancelled, it is dropped.
    auto edit = Host()->BeginEdit();
    const int32_t result = item->TypeItem == 1
                               ? ShowFormCurvesEx(*item, position, nullptr, TPoint{0, 0})
                               : ShowFormCurvesPhotoEx(*item, position, nullptr, TPoint{0, 0});
    // Only a result of 1 keeps the step. Any other result also returns before the player and the
    // project are touched.
    edit->Commit(result == 1);
    if (result != 1)
        return;
    Services().UsageOnce(TPanelUsage::Enhance, QStringLiteral("EdEnhance"));
    if (context) {
        // The editor wrote its curves into the clip's effect string; the running stack is loaded
        // from it again, under its lock, before the frames are reset and the preview is redrawn.
        if (TVideoEffectsManager *m = context->EffectsManager()) {
            std::lock_guard lock(m->CS());
            m->LoadFromString(item->EffectsData, true, false);
        }
        context->RefreshItem(*item);
        context->ResetProcessedFrames();
    }
    Host()->LoadManagerEffect();
    Host()->AddCurSynchrToArray(0);
    Host()->MarkModified();
    Host()->UpdatePreviewFrame();
}

// Hands the section out as its base type, so the caller does not need the class's declaration.
std::unique_ptr<TPanelSection> MakeEnhanceSection(TFormOptions &Form)
{
    return std::make_unique<TEnhanceSection>(Form);
}
