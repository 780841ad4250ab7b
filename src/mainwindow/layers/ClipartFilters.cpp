// The picture page's image filters (sharpening and noise removal) written into the layer track,
// and the image sub-page's reset: a choice or a level drag is one undo step.
#include "platform/rtl/StringList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/SpinEdits.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqProjectView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/layers/LayerPreviews.h"
#include "src/project/BlurredBackground.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/layers/LayerFilters.h"
#include "src/timeline/LayerTrack.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/titles/ClipartPageRules.h"
#include "src/tracking/TrackingAPI.h"

#include <QScopeGuard>
#include <memory>
#include <optional>

void TLayerOptionsPanel::WireClipartFilters()
{
    SharpnessBox->OnChange = [this](TObject *Sender) { SharpnessBoxChange(Sender); };
    NoiseBox->OnChange = [this](TObject *Sender) { NoiseBoxChange(Sender); };
    for (TsComboBox *box : {SharpnessBox, NoiseBox}) {
        // A run of choices while the box keeps the focus is one undo step.
        box->OnEnter = [this](TObject *) { FHisState = 1; };
        // Leaving ends the run: with the step's box forgotten, the next choice opens a step of its
        // own.
        box->OnExit = [this](TObject *) {
            FHisState = 0;
            FFilterStepBox = nullptr;
        };
    }
    // Both bars share the begin and end handlers named after the sharpness bar, which is possible
    // because ApplyLayerFilters writes both levels whichever bar moved.
    for (TPosbar *bar : {SharpnessBar, NoiseBar}) {
        bar->OnChangePosBegin = [this](TObject *Sender, TMovingState, int64_t) {
            SharpnessBarChangePosBegin(Sender);
        };
        bar->OnChangePosMoving = [this](TObject *, TMovingState, int64_t) { ApplyLayerFilters(); };
        bar->OnChangePosEnd = [this](TObject *Sender, TMovingState, int64_t) {
            SharpnessBarChangePosEnd(Sender);
        };
    }
    SharpnessLevelEdit->OnChange = [this](TObject *Sender) { SharpnessLevelEditChange(Sender); };
    NoiseLevelEdit->OnChange = [this](TObject *Sender) { NoiseLevelEditChange(Sender); };
    for (TsWzDecimalSpinEdit *edit : {SharpnessLevelEdit, NoiseLevelEdit}) {
        // Tag 2 asks FilterLevelEditChange to open an undo step at the first change; entering
        // alone opens none.
        edit->OnEnter = [edit](TObject *) { edit->SetTag(2); };
        edit->OnExit = [this, edit](TObject *) {
            edit->SetTag(0);
            // Null when nothing was typed. The member is emptied before Commit runs, and the
            // transaction is freed on return.
            const std::unique_ptr<TEditTransaction> typed = std::move(FFilterEdit);
            if (typed != nullptr)
                typed->Commit();
        };
    }
    if (MoreClearButton != nullptr)
        MoreClearButton->OnClick = [this](TObject *Sender) { MoreClearButtonClick(Sender); };
}

// Null when the active layer is no picture or has no track; the callers then leave the project as
// it is.
TLayerTrack *TLayerOptionsPanel::ActivePictureTrack() const
{
    auto *layer = dynamic_cast<TVyqLayerPicture *>(FForm.LayerView()->GetActiveLayer());
    return layer != nullptr ? FForm.TimeLineControl()->TimeLineBlock()->FindLayerTrack(layer) : nullptr;
}

// Writes the filter boxes and bars into the active picture's track. It does not create the
// filters: until FilterBoxChange has given the track some, it returns without any effect.
void TLayerOptionsPanel::ApplyLayerFilters()
{
    TLayerTrack *track = FUpdatingLayerComponents ? nullptr : ActivePictureTrack();
    if (track == nullptr || track->LayerImproveData.Filters == nullptr)
        return;
    // Tag 1 means that a bar is being dragged, and the edits follow the bars. For a typed level it
    // is the other way round, so the edits are left alone then.
    if (SharpnessBar->Tag() == 1)
        for (const auto &[bar, edit] :
             {std::pair{SharpnessBar, SharpnessLevelEdit}, std::pair{NoiseBar, NoiseLevelEdit}}) {
            edit->SetTag(1);
            edit->SetValue(double(bar->Position()));
            edit->SetTag(0);
        }
    ApplyFilterLevels({SharpnessBox->ItemIndex(), int32_t(SharpnessBar->Position()), NoiseBox->ItemIndex(),
                       int32_t(NoiseBar->Position())},
                      *track->LayerImproveData.Filters);
    const bool active = IsLayerImproveActive(track->LayerImproveData, false);
    // Repaints the timeline only when the icon appears or goes, not at each move of a drag.
    if (active != track->ImproveIconVisible()) {
        track->SetImproveIconVisible(active);
        FForm.TimeLineControl()->ForceRepaint();
    }
    FForm.ProjectEditor()->SetModified(true);
    if (TimerFilter != nullptr) {
        // Off and on again restarts the interval, so the timer fires when the changes pause and
        // not for each step of a drag.
        TimerFilter->SetEnabled(false);
        TimerFilter->SetEnabled(true);
    }
}

// Handles a choice in either box: opens an undo step if the choice needs one, gives the track its
// filters, lets ApplyLayerFilters write the values, then commits. FHisState is 0 without the
// focus, 1 once the box is entered and 2 after a step was opened.
void TLayerOptionsPanel::FilterBoxChange(TsComboBox *Box, TObject *Sender, bool Sharpness)
{
    TPosbar *bar = Sharpness ? SharpnessBar : NoiseBar;
    TsWzDecimalSpinEdit *level = Sharpness ? SharpnessLevelEdit : NoiseLevelEdit;
    // Runs on every way out, so even a call that returns early leaves the bar and the edit enabled
    // just when an item above 0 is chosen.
    struct TFinally {
        TsComboBox *Box;
        TPosbar *Bar;
        TsWzDecimalSpinEdit *Level;
        ~TFinally()
        {
            Bar->SetEnabled(Box->ItemIndex() > 0);
            Level->SetEnabled(Bar->Enabled());
        }
    } done{Box, bar, level};
    if (Sender != Box || FUpdatingLayerComponents)
        return;
    const int32_t index = Box->ItemIndex();
    std::optional<TEditTransaction> edit;
    TLayerTrack *track = ActivePictureTrack();
    // A choice joins the step of its box's spell while that step is the newest; any other is a
    // step of its own, with the box's enter or without it. The reset's correction is no step.
    const bool joins = FHisState == 2 && FFilterStepBox == Box && FForm.History() &&
                       FForm.History()->StepMark() == FFilterStepMark;
    // Example: with the focus kept, item 1 and then item 2 are chosen. The first opens a step and
    // stores its mark; the second finds state 2, the same box and the same mark, and joins, so one
    // undo takes back both. If another step was made in between, the marks differ and the second
    // choice gets its own.
    if (track != nullptr && !joins && !FFiltersResetting) {
        auto &filters = track->LayerImproveData.Filters;
        // A track without filters counts as item 0, so choosing item 0 there creates neither a
        // step nor filters.
        const int32_t stored = filters == nullptr ? 0
                               : Sharpness        ? int32_t(filters->FSharpnessFilter.FilterType)
                                                  : int32_t(filters->FNoiseReductionFilter.FilterType);
        if (index != stored) {
            if (index > 0 && TrackingAPI) {
                const bool video = dynamic_cast<TVideoLayerTrack *>(track) != nullptr;
                TrackingAPI->SendEvent(
                    Sharpness ? QStringLiteral(" EdSharp") : QStringLiteral("EdNoise"),
                    Sharpness ? (video ? QStringLiteral("SharpVideo") : QStringLiteral("SharpPhoto"))
                              : (video ? QStringLiteral("NoiseVideo") : QStringLiteral("NoisePhoto")));
            }
            // The step's snapshot is taken before the track gets its filters: undo takes them away.
            edit.emplace(FForm.History(), hssrtOnlyLayers);
            FHisState = 2;
            FFilterStepBox = Box;
            if (filters == nullptr)
                filters = std::make_shared<TLayerFilters>();
        }
    }
    // Filters that run on the graphics card are checked at the next frame.
    FForm.LayerPreviews().SetGpuFilterCheckPending(Sharpness ? index > 1 : index > 0);
    ApplyLayerFilters();
    FForm.SaveTemplate();
    if (edit) {
        // Committed after the track holds the new values. The mark is read after the commit, so
        // that it stands for this step when the next choice is compared with it.
        edit->Commit();
        if (FForm.History())
            FFilterStepMark = FForm.History()->StepMark();
    }
}

void TLayerOptionsPanel::SharpnessBoxChange(TObject *Sender)
{
    FilterBoxChange(SharpnessBox, Sender, true);
}

void TLayerOptionsPanel::NoiseBoxChange(TObject *Sender)
{
    FilterBoxChange(NoiseBox, Sender, false);
}

void TLayerOptionsPanel::SharpnessBarChangePosBegin(TObject *)
{
    // The focused control loses the focus: the keyboard cannot change it during the drag.
    for (TWinControl *c :
         std::initializer_list<TWinControl *>{SharpnessBox, SharpnessLevelEdit, NoiseBox, NoiseLevelEdit,
                                              AutoContrastAndSaturBox, AutoLevelsBox, VideoStabFilterBox})
        if (c->Focused()) {
            c->SetEnabled(false);
            c->SetEnabled(true);
        }
    // Marks a drag of either bar, not just this one: ApplyLayerFilters now copies the levels into
    // the edits, and FilterLevelEditChange ignores the changes this causes.
    SharpnessBar->SetTag(1);
    // Comes after the loop above, because an edit that loses the focus closes its own typed step
    // on exit, and that has to happen before the drag's step opens.
    FFilterDrag = std::make_unique<TEditTransaction>(FForm.History(), hssrtOnlyLayers);
    ApplyLayerFilters();
}

void TLayerOptionsPanel::SharpnessBarChangePosEnd(TObject *)
{
    // The tag is still 1 here, so the edits also receive the final level. Clearing it earlier
    // would leave them at the level of the last move.
    ApplyLayerFilters();
    const std::unique_ptr<TEditTransaction> drag = std::move(FFilterDrag);
    TLayerTrack *track = ActivePictureTrack();
    // Without filters on the track the drag changed nothing.
    if (drag != nullptr)
        drag->Commit(track != nullptr && track->LayerImproveData.Filters != nullptr);
    SharpnessBar->SetTag(0);
}

// A typed level reaches the track by way of the bar: it is clamped, the bar takes it, and
// ApplyLayerFilters reads the bar.
void TLayerOptionsPanel::FilterLevelEditChange(TsWzDecimalSpinEdit *Edit, TPosbar *Bar)
{
    if (SharpnessBar->Tag() == 1)
        return;
    if (Edit->Tag() == 2) {
        // The first change since the edit got the focus opens the step it closes on leaving.
        FFilterEdit = std::make_unique<TEditTransaction>(FForm.History(), hssrtOnlyLayers);
        Edit->SetTag(0);
    }
    // Tag 1 is a level the program is writing into the edit; it came from the bar and need not go
    // back.
    if (Edit->Tag() != 0)
        return;
    Bar->SetPosition(ClampFilterLevel(Edit->Value()));
    ApplyLayerFilters();
}

void TLayerOptionsPanel::SharpnessLevelEditChange(TObject *)
{
    FilterLevelEditChange(SharpnessLevelEdit, SharpnessBar);
}

void TLayerOptionsPanel::NoiseLevelEditChange(TObject *)
{
    FilterLevelEditChange(NoiseLevelEdit, NoiseBar);
}

void TLayerOptionsPanel::FiltersReset()
{
    // The program's own correction, no step of the user's.
    FFiltersResetting = true;
    const auto done = qScopeGuard([this] { FFiltersResetting = false; });
    // Sharpness item 1 is kept and noise item 1 is not: these are the same limits by which
    // FilterBoxChange asks for the graphics card check.
    if (SharpnessBox->ItemIndex() > 1) {
        SharpnessBox->SetItemIndex(0);
        // The box has to be passed as the Sender, since FilterBoxChange returns without writing
        // for any other object.
        SharpnessBoxChange(SharpnessBox);
    }
    if (NoiseBox->ItemIndex() > 0) {
        NoiseBox->SetItemIndex(0);
        NoiseBoxChange(NoiseBox);
    }
}

void TLayerOptionsPanel::MoreClearButtonClick(TObject *)
{
    // Opened before the first bar moves, so a single undo brings back all the values reset here.
    TEditTransaction edit(FForm.History(), thssrtStandard);
    for (TPosbar *bar : {BrightnessBarMain, SaturationBarMain, ContrastBarMain, HueBarMain})
        bar->SetPosition(0);
    AutoContrastAndSaturBox->SetChecked(false);
    AutoLevelsBox->SetChecked(false);
    BrightnessBarMain->SetTag(1);
    // Clears the tag even when something below throws. Being declared after the transaction it is
    // destroyed first, so the tag is 0 again before the transaction goes.
    struct TTagBack {
        TPosbar *Bar;
        ~TTagBack() { Bar->SetTag(0); }
    } back{BrightnessBarMain};
    ApplyClipartQualityChange();
    edit.Commit();
}
