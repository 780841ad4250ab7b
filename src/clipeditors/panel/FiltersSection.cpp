/*
 * Runs the two filter rows of the improvements panel, each a choice with a strength that can be
 * set by bar or by edit. User input from the boxes, bars and edits meets in FiltersBarChange,
 * which writes both rows into the selected clip's records and arranges the redraw.
 * TimerFilterTimer does that redraw, delayed so that a quick run of changes costs one. Refresh
 * goes the other way, from clip to controls, and relies on the shared FRefrData flag to keep the
 * handlers from writing back. The tag of SharpnessBar marks a drag on either bar and decides
 * whether edits follow bars or bars follow edits.
 */
#include "src/clipeditors/panel/FiltersSection.h"

#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "src/clipeditors/panel/FormOptions.h"
#include "src/clipeditors/panel/PanelControls.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/SpinEdits.h"
#include "src/media/PlayerImage.h"
#include "src/media/PlayerNewFrameHook.h"
#include "src/preview/PlayerContext.h"
#include "src/preview/Players.h"
#include "src/project/VideoItem.h"

#include <QScopeGuard>
#include <algorithm>
#include <tuple>

using PanelControls::ContextOf;
using PanelControls::HasMainContext;
using PanelControls::Make;

namespace ClipFilters
{

// Both records are written whole on each call, also for a row without a filter, so its strength
// survives the choice of none. Sharpness position 3 gives alpha 4, core 2 and radius 3; position 0
// gives 1, -1 and 0. Noise position 3 gives radius 3 and window 7.
void WriteRecords(TUpdateVideo &Values, int32_t SharpnessIndex, int64_t SharpnessPosition, int32_t NoiseIndex,
                  int64_t NoisePosition)
{
    const int32_t sharp = int32_t(std::clamp<int64_t>(SharpnessPosition, 0, 5));
    const int32_t noise = int32_t(std::clamp<int64_t>(NoisePosition, 0, 5));
    TSharpnessFilter &s = Values.SharpnessFilter;
    // The box index is the filter type itself; an index of -1 from an empty box becomes 0.
    s.FilterType = TSharpnessFilterType(std::clamp(SharpnessIndex, 0, int32_t(sftMasking)));
    s.alpha = float(sharp + 1);
    s.TypeCoreConvolution = sharp - 1;
    // Radius holds the bar's position unchanged, which is why Refresh can read the strength back
    // from it.
    s.Radius = sharp;
    TNoiseReductionFilter &n = Values.NoiseReductionFilter;
    n.FilterType = TNoiseReductionFilterType(std::clamp(NoiseIndex, 0, int32_t(nftGaussian)));
    n.Radius = noise;
    // The window spans the radius on both sides of a centre pixel, so its size is odd: 1 at
    // position 0, 11 at position 5.
    n.MaxWindowSize = 2 * noise + 1;
}

bool RunsOnGpu(bool Sharpness, int32_t Index)
{
    // The processor sharpens with the first kind; every other choice runs on the GPU.
    return Sharpness ? Index > 1 : Index > 0;
}

} // namespace ClipFilters

namespace
{

void LogLine(const QString &Text)
{
    if (AppLog)
        AppLog->LogI(Text);
}

// Takes the focus from a control so that its exit handler closes its own step first.
void Unfocus(TWinControl &Control)
{
    if (!Control.Focused())
        return;
    Control.SetEnabled(false);
    Control.SetEnabled(true);
    // The handler is called directly, so its step is closed by the time the caller opens the next
    // one.
    if (Control.OnExit)
        Control.OnExit(&Control);
}

} // namespace

// Both rows come from one table and one loop. The handlers are attached only afterwards, when
// every member they use is set, so the starting values given in the loop cannot run them.
TFiltersSection::TFiltersSection(TFormOptions &AForm) : TPanelSection(AForm)
{
    PanelFilters = Make<TPanel>(&Form, Form.PanelImprovement, "PanelFilters");
    PanelFilters->SetBevelOuter(bvNone);
    PanelFilters->SetShowCaption(false);
    PanelFilters->SetHeight(142);
    PanelFilters->SetAlign(alBottom);
    struct TRow {
        const char *Label, *Box, *Bar, *Edit, *LevelLabel;
        const char16_t *Caption;
        std::initializer_list<const char16_t *> Items;
    };
    // The order of the items matters: an item's index is stored as the filter type and a stored
    // type is shown as an index, so a new item must stand where its enum value does.
    const TRow rows[] = {
        {"LabelSharpnessCaption",
         "SharpnessBox",
         "SharpnessBar",
         "SharpnessLevelEdit",
         "LabelSharpnessLevelCaption",
         u"Повышение резкости",
         {u"Не выбрано", u"Четкий фокус", u"Энергичный контур", u"Мягкий фокус"}},
        {"LabelNoiseCaption",
         "NoiseBox",
         "NoiseBar",
         "NoiseLevelEdit",
         "LabelNoiseLevelCaption",
         u"Удаление шума",
         {u"Не выбрано", u"Медианный фильтр", u"Билатеральный фильтр", u"Гауссовский фильтр"}},
    };
    int32_t top = 6;
    for (const TRow &row : rows) {
        auto *label = Make<TLabel>(&Form, PanelFilters, row.Label);
        label->SetCaption(QString::fromUtf16(row.Caption));
        label->SetBounds(24, top, 200, 18);
        auto *box = Make<TsComboBox>(&Form, PanelFilters, row.Box);
        box->SetStyle(csDropDownList);
        box->SetItemHeight(22);
        box->SetDropDownCount(15);
        for (const char16_t *item : row.Items)
            box->Items().Add(QString::fromUtf16(item));
        box->SetItemIndex(0);
        box->SetBounds(24, top + 20, 250, 24);
        auto *bar = Make<TPosbar>(&Form, PanelFilters, row.Bar);
        bar->SetMin(0);
        bar->SetMax(5);
        bar->SetStyle(pbsGauge);
        bar->SetBounds(290, top + 24, 200, 20);
        // Bar and edit start locked because no filter is chosen yet; EnableLevels unlocks them.
        bar->SetEnabled(false);
        // The strength's caption stands over its bar.
        auto *level = Make<TLabel>(&Form, PanelFilters, row.LevelLabel);
        level->SetCaption(QString::fromUtf16(u"Сила эффекта"));
        level->SetBounds(290, top, 200, 18);
        auto *edit = Make<TsWzDecimalSpinEdit>(&Form, PanelFilters, row.Edit);
        edit->SetMinValue(0);
        edit->SetMaxValue(5);
        edit->SetIncrement(1);
        edit->SetDecimalPlaces(0);
        edit->SetMaxLength(1);
        edit->SetAllowNegative(false);
        {
            TCodeSet code(*edit);
            edit->SetValue(0);
        }
        edit->SetBounds(500, top + 20, 50, 24);
        edit->SetEnabled(false);
        // The first letter of the box's name picks the members this row fills, so the names in the
        // table cannot be changed freely.
        const bool sharp = row.Box[0] == 'S';
        (sharp ? LabelSharpnessCaption : LabelNoiseCaption) = label;
        (sharp ? SharpnessBox : NoiseBox) = box;
        (sharp ? SharpnessBar : NoiseBar) = bar;
        (sharp ? SharpnessLevelEdit : NoiseLevelEdit) = edit;
        (sharp ? LabelSharpnessLevelCaption : LabelNoiseLevelCaption) = level;
        // The rows start at 6 and 71; the second one's combo and edit end at 71 + 20 + 24 = 115,
        // inside the panel's 142.
        top += 65;
    }
    PanelFilters->OnResize = [this](TObject *) { PanelFiltersResize(); };
    SharpnessBox->OnChange = [this](TObject *Sender) { SharpnessBoxChange(Sender); };
    NoiseBox->OnChange = [this](TObject *Sender) { NoiseBoxChange(Sender); };
    for (TsComboBox *box : {SharpnessBox, NoiseBox}) {
        // All choices while the box keeps the focus are one undo step.
        box->OnEnter = [this](TObject *) { Services().HisStateEnter(); };
        box->OnExit = [this](TObject *) { Services().HisStateExit(); };
    }
    // Both bars share the same handlers. Begin and end are told which bar it is, since they need
    // its position; a move needs no bar because both rows are written anyway.
    for (TPosbar *bar : {SharpnessBar, NoiseBar}) {
        bar->OnChangePosBegin = [this, bar](TObject *, TMovingState, int64_t) {
            SharpnessBarChangePosBegin(*bar);
        };
        bar->OnChangePosMoving = [this](TObject *, TMovingState, int64_t) { FiltersBarChange(); };
        bar->OnChangePosEnd = [this, bar](TObject *, TMovingState, int64_t) {
            SharpnessBarChangePosEnd(*bar);
        };
    }
    SharpnessLevelEdit->OnChange = [this](TObject *) { SharpnessLevelEditChange(); };
    NoiseLevelEdit->OnChange = [this](TObject *) { NoiseLevelEditChange(); };
    for (TsWzDecimalSpinEdit *edit : {SharpnessLevelEdit, NoiseLevelEdit}) {
        edit->OnEnter = [this, edit](TObject *) { LevelEditEnter(*edit); };
        edit->OnExit = [this, edit](TObject *) { LevelEditExit(*edit); };
        edit->OnKeyDown = [this, edit](TObject *, uint16_t &Key, TShiftState) {
            if (Key == VK_RETURN)
                LevelEditEnterKey(*edit);
        };
    }
    TimerFilter = new TTimer(&Form);
    TimerFilter->SetName(QStringLiteral("TimerFilter"));
    TimerFilter->SetEnabled(false);
    // The redraw waits until 200 ms have passed since the last change, because FiltersBarChange
    // starts the count anew each time.
    TimerFilter->SetInterval(200);
    TimerFilter->SetOnTimer([this](TObject *) { TimerFilterTimer(); });
}

void TFiltersSection::InitLangResource() {}

// A panel 300 wide gives end 292, editLeft 242, a combo raised from 93 to 100, barLeft 140 and a
// bar of 92, with the edit at 242. At 200 wide the bar would get -8, so it is hidden and the edit
// stands at 142. The bar goes below a panel width of 238.
void TFiltersSection::PanelFiltersResize()
{
    // Design: combo 250, bar 200 and edit 50 from the left margin to 550. A narrower row shares
    // what there is between combo and bar; a bar with no room left goes.
    constexpr int32_t Left = 24, Gap = 16, EditWidth = 50, BoxMin = 100, BoxMax = 250, BarMin = 30;
    const int32_t end = std::min(PanelFilters->Width() - 8, 550);
    const int32_t editLeft = std::max(end - EditWidth, Left);
    const int32_t box = std::clamp((editLeft - Left - 2 * Gap) / 2, BoxMin, BoxMax);
    const int32_t barLeft = Left + box + Gap;
    const int32_t bar = std::min(editLeft - 10 - barLeft, 200);
    for (const auto &[label, combo, posbar, edit, level] :
         {std::tuple{LabelSharpnessCaption, SharpnessBox, SharpnessBar, SharpnessLevelEdit,
                     LabelSharpnessLevelCaption},
          std::tuple{LabelNoiseCaption, NoiseBox, NoiseBar, NoiseLevelEdit, LabelNoiseLevelCaption}}) {
        // The combo stops 10 short of the edit and never gets a negative width, however narrow the
        // panel is.
        combo->SetWidth(std::min(box, std::max(editLeft - 10 - Left, 0)));
        posbar->SetVisible(bar >= BarMin);
        posbar->SetBounds(barLeft, posbar->Top(), std::max(bar, 0), posbar->Height());
        edit->SetLeft(bar >= BarMin ? barLeft + bar + 10 : editLeft);
        // The strength's caption over the bar, or over the edit once the bar went; the row's
        // caption ends before it.
        const int32_t levelLeft = bar >= BarMin ? barLeft : edit->Left();
        level->SetBounds(levelLeft, level->Top(), std::max(end - levelLeft, 0), level->Height());
        label->SetWidth(std::clamp(levelLeft - 8 - Left, 0, 200));
    }
}

// An enabled timer means a redraw is still owed, and it is made now. If a seek is under way,
// TimerFilterTimer returns early and the timer stays enabled for another try.
void TFiltersSection::FlushPending()
{
    if (TimerFilter->Enabled())
        TimerFilterTimer();
}

void TFiltersSection::EnableLevels()
{
    SharpnessBar->SetEnabled(SharpnessBox->ItemIndex() > 0);
    SharpnessLevelEdit->SetEnabled(SharpnessBar->Enabled());
    NoiseBar->SetEnabled(NoiseBox->ItemIndex() > 0);
    NoiseLevelEdit->SetEnabled(NoiseBar->Enabled());
}

// Loads the clip's records into the controls; without a clip they keep what they showed.
// RefrOptions calls this with FRefrData raised, so change handlers set off by these assignments
// leave the clip alone.
void TFiltersSection::Refresh()
{
    TVideoItem *item = Services().SelectedItem();
    if (!item)
        return;
    PanelFilters->SetVisible(item->TypeItem != 4);
    // A title card has no filters: its section ends under the main options.
    const int32_t height =
        Form.PanelImprovementMainHeight - (PanelFilters->Visible() ? 0 : PanelFilters->Height());
    // The height is derived from the stored full height, not the current one, so repeated
    // refreshes do not shrink the panel further. PanelScroll is touched only while this category
    // is shown, because it is sized for the category in view.
    if (Form.PanelImprovement->Height() != height) {
        Form.PanelImprovement->SetHeight(height);
        if (Form.CurrentCategory() == TOptionsCategory::Improvement)
            Form.PanelScroll->SetHeight(height + 10);
    }
    const TUpdateVideo &u = item->UpdateVideo;
    // A stored type outside the box's items is shown as the nearest valid one.
    SharpnessBox->SetItemIndex(std::clamp(int32_t(u.SharpnessFilter.FilterType), 0, int32_t(sftMasking)));
    NoiseBox->SetItemIndex(std::clamp(int32_t(u.NoiseReductionFilter.FilterType), 0, int32_t(nftGaussian)));
    const int64_t sharp = std::clamp<int64_t>(u.SharpnessFilter.Radius, 0, 5);
    const int64_t noise = std::clamp<int64_t>(u.NoiseReductionFilter.Radius, 0, 5);
    SharpnessBar->SetPosition(sharp);
    NoiseBar->SetPosition(noise);
    {
        // Marks both values as set by code, so that LevelEditChange does not take them for typing.
        TCodeSet a(*SharpnessLevelEdit), b(*NoiseLevelEdit);
        SharpnessLevelEdit->SetValue(double(sharp));
        NoiseLevelEdit->SetValue(double(noise));
    }
    EnableLevels();
}

void TFiltersSection::SharpnessBoxChange(TObject *Sender)
{
    FilterBoxChange(*SharpnessBox, Sender, true);
}

void TFiltersSection::NoiseBoxChange(TObject *Sender)
{
    FilterBoxChange(*NoiseBox, Sender, false);
}

void TFiltersSection::FilterBoxChange(TsComboBox &Box, TObject *Sender, bool Sharpness)
{
    // Runs on every way out, so the strength controls match the choice even when the change itself
    // is ignored.
    struct TFinally {
        TFiltersSection &S;
        ~TFinally() { S.EnableLevels(); }
    } done{*this};
    if (Sender != &Box || (Sharpness && Services().FRefrData))
        return;
    // A box without a selection reports -1, which counts as no filter.
    const int32_t index = std::max(0, Box.ItemIndex());
    TVideoItem *item = Services().SelectedItem();
    if (item && !Services().FRefrData && !FResetting) {
        // Choosing the filter that is already stored must not open an undo step, so the index is
        // compared with the clip's record before FiltersBarChange overwrites it.
        const int32_t stored = Sharpness ? int32_t(item->UpdateVideo.SharpnessFilter.FilterType)
                                         : int32_t(item->UpdateVideo.NoiseReductionFilter.FilterType);
        // The snapshot before the change; later choices while the box keeps the focus join it,
        // unless another step came between.
        if (index != stored && Services().HisStateChanged(&Box)) {
            // The event is sent only for switching a filter on, not for going back to none; an
            // item that is not of type 1 is reported as a photo.
            if (index > 0 && Host()) {
                const bool video = item->TypeItem == 1;
                Host()->SendEvent(
                    Sharpness ? QStringLiteral(" EdSharp") : QStringLiteral("EdNoise"),
                    Sharpness ? (video ? QStringLiteral("SharpVideo") : QStringLiteral("SharpPhoto"))
                              : (video ? QStringLiteral("NoiseVideo") : QStringLiteral("NoisePhoto")));
            }
        }
    }
    // Set before FiltersBarChange, which may redraw a playing photo at once.
    GPUFilterCheckPending = ClipFilters::RunsOnGpu(Sharpness, index);
    FiltersBarChange();
}

// Takes the state of both rows from the controls into the clip, whichever control changed. Does
// nothing without a clip or a main context, or while a refresh is loading the controls.
void TFiltersSection::FiltersBarChange()
{
    TVideoItem *item = Services().SelectedItem();
    if (!item || !HasMainContext(Host()) || Services().FRefrData)
        return;
    LogLine(QStringLiteral("TFormOptions.FiltersBarChange bgn"));
    // During a drag the bars lead and the edits copy them. Otherwise the edit has already set its
    // bar, and copying back would disturb what is being typed.
    if (SharpnessBar->Tag() == 1) {
        TCodeSet a(*SharpnessLevelEdit), b(*NoiseLevelEdit);
        SharpnessLevelEdit->SetValue(double(SharpnessBar->Position()));
        NoiseLevelEdit->SetValue(double(NoiseBar->Position()));
    }
    ClipFilters::WriteRecords(item->UpdateVideo, SharpnessBox->ItemIndex(), SharpnessBar->Position(),
                              NoiseBox->ItemIndex(), NoiseBar->Position());
    Host()->MarkModified();
    TPlayers *players = Host()->Players();
    if (TPlayerContext *context = ContextOf(players, Services().SelectedIndex()))
        context->RefreshItem(*item);
    if (players && players->Playing()) {
        TimerFilter->SetEnabled(false);
        if (item->TypeItem == 2) {
            // A playing photo is redrawn at once: the players stand still meanwhile.
            players->Pause();
            // Resuming in a destructor lets the players go on even if the redraw throws.
            struct TResume {
                TPlayers *P;
                ~TResume() { P->Resume(); }
            } resume{players};
            TimerFilterTimer();
        }
    } else {
        // Switching off and on restarts the interval, so only the last of several quick changes
        // leads to a redraw.
        TimerFilter->SetEnabled(false);
        TimerFilter->SetEnabled(true);
    }
    Services().RestartSynchr();
    LogLine(QStringLiteral("TFormOptions.FiltersBarChange end"));
}

// Redraws the preview with the records as they now stand. It is called by the timer, by
// FlushPending and directly for a playing photo.
void TFiltersSection::TimerFilterTimer()
{
    TVideoItem *item = Services().SelectedItem();
    TPlayers *players = Host() ? Host()->Players() : nullptr;
    // Leaving before the timer is switched off keeps an enabled timer running, so a redraw held up
    // by a seek is tried again every 200 ms.
    if ((players && (players->SeekTimerEnabled() || players->Seeking(false))) || !item ||
        !HasMainContext(Host()) || Services().FRefrData)
        return;
    TimerFilter->SetEnabled(false);
    if (players && players->Playing() && item->TypeItem != 2)
        return;
    LogLine(QStringLiteral("TFormOptions.TimerFilterTimer bgn"));
    TPlayerContext *context = ContextOf(players, Services().SelectedIndex());
    if (!context) {
        // The clip has no player context yet: try again later, but only if there are players that
        // could provide one.
        if (players)
            TimerFilter->SetEnabled(true);
        LogLine(QStringLiteral("TFormOptions.TimerFilterTimer end"));
        return;
    }
    if (item->TypeItem == 1) {
        // The shown picture decoded and filtered again with the new choices.
        Host()->FFPlayersSeek(Host()->PreviewPositionMs() * 1000, true, false);
    } else {
        // Other items are not sought: their frames are cleared first, then the current one is
        // refreshed.
        context->ClearFrames(players->VyqViewColor());
        context->PlayerImage()->RefrCurrentFrame();
        context->ResetProcessedFrames();
    }
    Host()->UpdatePreviewFrame();
    LogLine(QStringLiteral("TFormOptions.TimerFilterTimer end"));
}

void TFiltersSection::SharpnessLevelEditChange()
{
    LevelEditChange(*SharpnessLevelEdit, *SharpnessBar);
}

void TFiltersSection::NoiseLevelEditChange()
{
    LevelEditChange(*NoiseLevelEdit, *NoiseBar);
}

void TFiltersSection::LevelEditChange(TsWzDecimalSpinEdit &Edit, TPosbar &Bar)
{
    // Changes that come from a bar drag, from code or from a refresh are not the user's typing;
    // following them would send the value round in a circle.
    if (SharpnessBar->Tag() == 1 || SetByCode(Edit) || Services().FRefrData)
        return;
    // Tag 2 marks typing, which is reported to the undo bracket before anything is written to the
    // clip.
    if (Edit.Tag() == 2)
        FTyping.Changed(Services(), Edit);
    // Only a tag of 0 lets the value through; with another tag the bar and the clip stay as they
    // are.
    if (Edit.Tag() != 0)
        return;
    // The edit takes one digit, so 7 can be typed; the bar then gets 5.
    Bar.SetPosition(Round(std::clamp(Edit.Value(), 0.0, 5.0)));
    FiltersBarChange();
}

// One bracket serves both edits, since only one can have the focus. Values are rounded on entry
// and exit alike, so the two are comparable.
void TFiltersSection::LevelEditEnter(TsWzDecimalSpinEdit &Edit)
{
    FTyping.Enter(Edit, double(Round(Edit.Value())));
}

void TFiltersSection::LevelEditExit(TsWzDecimalSpinEdit &Edit)
{
    FTyping.Exit(double(Round(Edit.Value())));
    if (Edit.Tag() == 2)
        Edit.SetTag(0);
}

// Return brings a typed 7 back to 5. The value is not marked as set by code, so LevelEditChange
// treats it like typing.
void TFiltersSection::LevelEditEnterKey(TsWzDecimalSpinEdit &Edit)
{
    Edit.SetValue(std::clamp(Edit.Value(), Edit.MinValue(), Edit.MaxValue()));
}

// The order matters: open steps of the focused control are closed first, then the drag flag is
// raised, then the drag's step begins, and only then is the clip written.
void TFiltersSection::SharpnessBarChangePosBegin(TPosbar &Bar)
{
    for (TWinControl *c :
         {static_cast<TWinControl *>(SharpnessBox), static_cast<TWinControl *>(SharpnessLevelEdit),
          static_cast<TWinControl *>(NoiseBox), static_cast<TWinControl *>(NoiseLevelEdit)})
        Unfocus(*c);
    // The flag sits on SharpnessBar even when the noise bar is dragged; it is what
    // FiltersBarChange and LevelEditChange look at.
    SharpnessBar->SetTag(1);
    FDrag.Begin(Services(), Bar.Position());
    FiltersBarChange();
}

void TFiltersSection::SharpnessBarChangePosEnd(TPosbar &Bar)
{
    // The last write happens while the drag flag is still up, otherwise the edits would miss the
    // final position.
    FiltersBarChange();
    Services().FlushSynchr();
    // A drag that ends where it began leaves no step.
    FDrag.End(Bar.Position());
    SharpnessBar->SetTag(0);
}

// FResetting keeps FilterBoxChange from opening an undo step or sending an event, while the
// records are still written and the preview redrawn.
void TFiltersSection::ResetChoices()
{
    if (!Form.Visible())
        return;
    // The program's own correction, no step of the user's.
    FResetting = true;
    const auto done = qScopeGuard([this] { FResetting = false; });
    // Index 1 is the sharpening done by the processor and stays; from 2 on the choice goes back to
    // none. Every noise filter goes, as all of them run on the GPU.
    if (SharpnessBox->ItemIndex() > 1) {
        SharpnessBox->SetItemIndex(0);
        // The handler is called with the box as sender because it ignores any other.
        SharpnessBoxChange(SharpnessBox);
    }
    if (NoiseBox->ItemIndex() > 0) {
        NoiseBox->SetItemIndex(0);
        NoiseBoxChange(NoiseBox);
    }
}

void ResetOptionsSharpnessAndNoise(TFormOptions *Form)
{
    if (!Form || !Form->Filters)
        return;
    if (auto *filters = dynamic_cast<TFiltersSection *>(Form->Filters.get()))
        filters->ResetChoices();
}

// Lets the frame create the section knowing only the base class.
std::unique_ptr<TPanelSection> MakeFiltersSection(TFormOptions &Form)
{
    return std::make_unique<TFiltersSection>(Form);
}
