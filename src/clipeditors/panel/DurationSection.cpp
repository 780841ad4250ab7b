/*
 * Builds the length and trim rows, shows the one for the selected clip's kind and applies typed
 * lengths. A change in the edit restarts a timer; its tick, or FlushPending when the edit is left
 * or the button is pressed, converts the value to milliseconds, may ask about lost layers and
 * sounds, and runs ApplyLength inside one undo step. Step marks kept between calls decide whether
 * the next change joins that step. Laying out the photo row can change the section's height, which
 * moves the sections below it.
 */
#include "src/clipeditors/panel/DurationSection.h"

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/clipeditors/panel/FormOptions.h"
#include "src/clipeditors/panel/PanelControls.h"
#include "src/foundation/Languages.h"
#include "src/foundation/SpinEdits.h"
#include "src/project/ClipRipples.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

using PanelControls::Make;

namespace
{

// Top is set before the alignment so that a new row stacks below the rows already aligned to the
// top.
TPanel *MakeRow(TComponent *Owner, TWinControl *Parent, const char *Name, int32_t Height)
{
    auto *p = Make<TPanel>(Owner, Parent, Name);
    p->SetBevelOuter(bvNone);
    p->SetShowCaption(false);
    p->SetHeight(Height);
    p->SetTop(100);
    p->SetAlign(alTop);
    return p;
}

// Refresh and PanelDurPhotoResize both count this into the section's height, and the two sums must
// stay alike.
constexpr int32_t HeadingHeight = 25;

} // namespace

QString LinkedItemsLossQuestion()
{
    return ReadLangString(QStringLiteral("FormOptions"), QStringLiteral("MSG_SHORTER_CLIP_DELETES_ITEMS"),
                          QString::fromUtf16(u"В части, которую отдаёт укороченный клип, начинаются слои или "
                                             u"звуки. Они будут удалены. Всё равно изменить длительность?"));
}

int64_t LengthEditMs(double Value, double Minimum)
{
    const double v = std::isfinite(Value) ? std::max(Value, Minimum) : Minimum;
    return int64_t(std::trunc(std::min(v, 1e9) * 1000));
}

TDurationSection::TDurationSection(TFormOptions &AForm) : TPanelSection(AForm)
{
    TPanel *section = Form.PanelDuration;
    PanelCut = MakeRow(&Form, section, "PanelCut", 45);
    PanelBtnCut = MakeRow(&Form, PanelCut, "PanelBtnCut", 45);
    ButtonCut = Make<TButton>(&Form, PanelBtnCut, "ButtonCut");
    ButtonCut->SetCaption(QString::fromUtf16(u"Задать обрезку и длительность"));
    ButtonCut->SetBounds(24, 4, 300, 37);
    ButtonCut->OnClick = [this](TObject *) { ButtonCutClick(); };
    // The left gap is repeated on the right: a row 300 wide leaves the button 252. The floor of 0
    // covers rows narrower than both gaps.
    PanelBtnCut->OnResize = [this](TObject *) {
        ButtonCut->SetWidth(std::max(PanelBtnCut->Width() - 2 * ButtonCut->Left(), 0));
    };

    PanelDurPhoto = MakeRow(&Form, section, "PanelDurPhoto", 32);
    PanelDurPhoto->SetAlignWithMargins(true);
    PanelDurPhoto->Margins().SetBounds(24, 4, 24, 4);
    LabelDurrationCut1 = Make<TLabel>(&Form, PanelDurPhoto, "LabelDurrationCut1");
    LabelDurrationCut1->SetCaption(QString::fromUtf16(u"Длительность:"));
    LabelDurrationCut1->SetBounds(0, 7, 100, 17);
    DecimalSpinEditLength = Make<TsWzDecimalSpinEdit>(&Form, PanelDurPhoto, "DecimalSpinEditLength");
    DecimalSpinEditLength->SetDecimalPlaces(2);
    DecimalSpinEditLength->SetIncrement(1.0);
    DecimalSpinEditLength->SetMinValue(0.5);
    DecimalSpinEditLength->SetMaxValue(10800.0);
    DecimalSpinEditLength->SetAllowNegative(false);
    // The start value goes in before OnChange is attached, because that handler uses a timer which
    // is created only further down.
    DecimalSpinEditLength->SetTag(1);
    DecimalSpinEditLength->SetValue(600);
    DecimalSpinEditLength->SetTag(0);
    DecimalSpinEditLength->SetBounds(106, 3, 90, 26);
    DecimalSpinEditLength->OnEnter = [this](TObject *) { DecimalSpinEditLengthEnter(); };
    DecimalSpinEditLength->OnChange = [this](TObject *) { DecimalSpinEditLengthChange(); };
    DecimalSpinEditLength->OnExit = [this](TObject *) { DecimalSpinEditLengthExit(); };
    DecimalSpinEditLength->OnUpClick = [this](TObject *) { DecimalSpinEditLengthUpClick(); };
    DecimalSpinEditLength->OnDownClick = [this](TObject *) { DecimalSpinEditLengthDownClick(); };
    LabelDurrationCut2 = Make<TLabel>(&Form, PanelDurPhoto, "LabelDurrationCut2");
    LabelDurrationCut2->SetCaption(QString::fromUtf16(u"сек."));
    LabelDurrationCut2->SetBounds(202, 7, 40, 17);
    ButtonApplyAllPhotos = Make<TButton>(&Form, PanelDurPhoto, "ButtonApplyAllPhotos");
    ButtonApplyAllPhotos->SetCaption(QString::fromUtf16(u"Применить ко всем фото"));
    ButtonApplyAllPhotos->SetBounds(256, 2, 200, 28);
    ButtonApplyAllPhotos->OnClick = [this](TObject *) { ButtonApplyAllPhotosClick(); };
    {
        // The button's natural width is its caption in its own font plus the width of two letters
        // as padding. PanelDurPhotoResize uses it to decide whether the button fits beside the
        // edit.
        const QFontMetrics metrics(ButtonApplyAllPhotos->Font().ToQFont());
        fButtonApplyAllPhotosWidth = metrics.horizontalAdvance(ButtonApplyAllPhotos->Caption()) +
                                     metrics.horizontalAdvance(QStringLiteral("SS"));
        ButtonApplyAllPhotos->SetWidth(fButtonApplyAllPhotosWidth);
    }

    TimerDecimalSpinEditLengthChange = new TTimer(&Form);
    TimerDecimalSpinEditLengthChange->SetName(QStringLiteral("TimerDecimalSpinEditLengthChange"));
    TimerDecimalSpinEditLengthChange->SetEnabled(false);
    TimerDecimalSpinEditLengthChange->SetInterval(200);
    TimerDecimalSpinEditLengthChange->SetOnTimer(
        [this](TObject *) { TimerDecimalSpinEditLengthChangeTimer(); });
    // Attached last, since the layout they run touches every control of the photo row.
    section->OnResize = [this](TObject *) { PanelDurationResize(); };
    PanelDurPhoto->OnResize = [this](TObject *) { PanelDurPhotoResize(); };
}

// Called when the selection or the clip may have changed. The order matters: the row's height
// gives the section's height, and the flip panel's place is computed from the section's bottom
// edge.
void TDurationSection::Refresh()
{
    const TVideoItem *item = Services().SelectedItem();
    if (!item) {
        // No clip, nothing to cut or time: the section keeps its heading only.
        PanelCut->SetVisible(false);
        PanelDurPhoto->SetVisible(false);
        Form.PanelDuration->SetHeight(HeadingHeight + 8);
        return;
    }
    const bool video = item->TypeItem == 1;
    PanelCut->SetVisible(video);
    PanelDurPhoto->SetVisible(!video);
    TPanel *row = video ? PanelCut : PanelDurPhoto;
    // For the photo row on one line this is 25 + 32 + 4 + 4 + 8 = 73.
    Form.PanelDuration->SetHeight(HeadingHeight + row->Height() + row->Margins().Top() +
                                  row->Margins().Bottom() + (row->AlignWithMargins() ? 0 : 0) + 8);
    if (!video) {
        // Marks the value as set by code, so DecimalSpinEditLengthChange does not take the refresh
        // for typing. The limits are widened before the value is set: a clip of 300 ms lowers the
        // minimum to 0.3, and later typed lengths are then held to that minimum as well.
        TCodeSet code(*DecimalSpinEditLength);
        const double seconds = double(item->Duration) / 1000;
        // Widened only: a short title keeps the edit able to show it for the panel's life.
        if (seconds < DecimalSpinEditLength->MinValue())
            DecimalSpinEditLength->SetMinValue(seconds);
        if (seconds > DecimalSpinEditLength->MaxValue())
            DecimalSpinEditLength->SetMaxValue(seconds);
        DecimalSpinEditLength->SetValue(seconds);
    }
    const bool flips = item->TypeItem == 1 || item->TypeItem == 2;
    Form.PanelEditFlip->SetVisible(flips);
    if (flips)
        Form.PanelEditFlip->SetTop(Form.PanelDuration->Top() + Form.PanelDuration->Height() +
                                   Form.PanelEditFlip->Margins().Top());
    Form.PlaceBackgroundSection(*item);
    Form.UpdatePanelBlgrBlurOptionHeight();
}

void TDurationSection::FlushPending()
{
    // Runs the tick at once if one is due. The tick switches the timer off first, so the same
    // change is not applied a second time.
    if (TimerDecimalSpinEditLengthChange->Enabled())
        TimerDecimalSpinEditLengthChangeTimer();
}

void TDurationSection::ButtonCutClick()
{
    if (Services().SelectedItem())
        Host()->TrimClip();
}

void TDurationSection::DecimalSpinEditLengthEnter()
{
    // Paired with HisStateExit in DecimalSpinEditLengthExit. Clearing the mark makes the first
    // length of this visit take a step of its own.
    Services().HisStateEnter();
    FSpellStepMark = 0;
}

void TDurationSection::DecimalSpinEditLengthChange()
{
    // An emptied edit is a pause in typing, not a length, so it applies nothing; a timer already
    // running keeps running.
    if (SetByCode(*DecimalSpinEditLength) || Services().FRefrData ||
        DecimalSpinEditLength->Text().isEmpty() || !PanelDurPhoto->Visible())
        return;
    // A value below the minimum does not wait for the timer: with a minimum of 0.5, typing 0.2
    // applies 500 ms immediately.
    if (DecimalSpinEditLength->Value() < DecimalSpinEditLength->MinValue()) {
        TimerDecimalSpinEditLengthChangeTimer();
        return;
    }
    // Switching off and on restarts the interval, so digits typed less than 200 ms apart are
    // applied together as one length.
    TimerDecimalSpinEditLengthChange->SetEnabled(false);
    TimerDecimalSpinEditLengthChange->SetEnabled(true);
}

// The arrows set the value; its change applies it, in the apply's step.
void TDurationSection::DecimalSpinEditLengthUpClick()
{
    TsWzDecimalSpinEdit &edit = *DecimalSpinEditLength;
    const double value = edit.Value();
    // From below the minimum the arrow goes to the minimum itself: with 0.5 and an increment of 1,
    // 0.2 becomes 0.5 while 3 becomes 4.
    edit.SetValue(value < edit.MinValue() ? edit.MinValue() : value + edit.Increment());
}

void TDurationSection::DecimalSpinEditLengthDownClick()
{
    TsWzDecimalSpinEdit &edit = *DecimalSpinEditLength;
    // Stops at the minimum: 1.2 less 1 would be 0.2, so the edit shows 0.5.
    edit.SetValue(std::max(edit.Value() - edit.Increment(), edit.MinValue()));
}

void TDurationSection::DecimalSpinEditLengthExit()
{
    // The waiting length is applied first, while FSpellStepMark still lets it join the step of
    // this visit. FTypedStepMark is left alone, because pressing the button for all photos takes
    // the focus from the edit.
    FlushPending();
    Services().HisStateExit();
    FSpellStepMark = 0;
}

std::vector<int32_t> TDurationSection::TargetClips() const
{
    std::vector<int32_t> clips;
    const int32_t selected = Services().SelectedIndex();
    TTimeLineModel *model = Host()->TimeLineModel();
    // With several clips selected the indexes come out in ascending order, videos included;
    // ApplyLength skips those. ApplyLength relies on the order when it places the cursor. With
    // nothing selected the list is empty.
    if (model && model->IsSelect() > 1) {
        for (int32_t i = 0; i < model->FrameList()->Count(); ++i)
            if (model->FrameList()->GetFrame(i)->Select())
                clips.push_back(i);
    } else if (selected >= 0) {
        clips.push_back(selected);
    }
    return clips;
}

// Applies the edit's length now. Also called directly by FlushPending and for values below the
// minimum, so it must not assume that the timer has fired.
void TDurationSection::TimerDecimalSpinEditLengthChangeTimer()
{
    TimerDecimalSpinEditLengthChange->SetEnabled(false);
    TProjectVideoEditor *editor = Host() ? Host()->ProjectEditor() : nullptr;
    if (!editor || Services().SelectedIndex() < 0)
        return;
    Services().PausePreviewPlayback();
    const std::vector<int32_t> clips = TargetClips();
    TTimeLineModel *model = Host()->TimeLineModel();
    // Only a multiple selection has an anchor; -1 makes ApplyLength use the rule for a single
    // clip.
    const int32_t anchor = clips.size() > 1 && model ? model->FrameList()->LastSelectIndex() : -1;
    const auto startMs = [&](int32_t Index) { return Host()->ItemAt(Index)->time_offset_us / 1000; };
    // The cursor's offset in the anchor clip, taken before any length changes because the clips'
    // starts move with them. A start of 10000 ms and a cursor at 12500 give 2500.
    const int64_t rel = anchor >= 0 && Host()->ItemAt(anchor) ? Host()->TimePosition() - startMs(anchor) : 0;
    const int64_t newMs = LengthEditMs(DecimalSpinEditLength->Value(), DecimalSpinEditLength->MinValue());
    // The losses of all target clips are added up first, so the user is asked once and a refusal
    // leaves every clip untouched.
    int32_t lost = 0;
    for (const int32_t index : clips)
        lost += ClipRipples::LinkedItemsLostByLength(*editor, index, newMs);
    if (lost > 0 && !Host()->ConfirmQuestion(LinkedItemsLossQuestion())) {
        // Refused: the clips keep their lengths, and the edit shows the selected one's again.
        if (const TVideoItem *item = Services().SelectedItem()) {
            TCodeSet code(*DecimalSpinEditLength);
            DecimalSpinEditLength->SetValue(double(item->Duration) / 1000);
        }
        return;
    }
    // One step for the clips and the layers and sounds the new length deletes or moves, taken
    // before any of them changes; a later length of the same spell of typing joins it while it is
    // the newest step.
    const bool joinSpell = FSpellStepMark != 0 && Host()->StepMark() == FSpellStepMark;
    bool changed = false;
    Services().RunClick(joinSpell, [&] {
        changed = ApplyLength(clips, newMs, anchor, rel);
        return changed;
    });
    if (!changed)
        return;
    // Both marks are read after the step is finished. FSpellStepMark is forgotten when the edit is
    // left; FTypedStepMark lasts longer, so that the button for all photos can still join this
    // step.
    FSpellStepMark = FTypedStepMark = Host()->StepMark();
    FTypedClip = Services().SelectedIndex();
    ButtonApplyAllPhotosRefrEnabled();
}

bool TDurationSection::ApplyLength(const std::vector<int32_t> &Clips, int64_t NewMs, int32_t Anchor,
                                   int64_t Rel)
{
    TProjectVideoEditor &editor = *Host()->ProjectEditor();
    const auto startMs = [&](int32_t Index) { return Host()->ItemAt(Index)->time_offset_us / 1000; };
    bool changed = false;
    bool rows = false;
    // Ascending order matters: the clips before the anchor already have their new lengths when its
    // start is read. Videos and clips that already have this length are passed over.
    for (const int32_t index : Clips) {
        const TVideoItem *item = Host()->ItemAt(index);
        if (!item || item->TypeItem == 1 || item->Duration == NewMs)
            continue;
        const TRippleResult ripple = ClipRipples::SetStillClipLength(editor, index, NewMs);
        changed |= ripple.ClipsChanged;
        rows |= ripple.RowsChanged;
        // The cursor stays with the clip whose length it was in.
        const int64_t start = startMs(index);
        const int32_t count = Host()->TimeLineModel() ? Host()->TimeLineModel()->FrameList()->Count() : 0;
        if (Clips.size() == 1) {
            // The cursor is only pulled back, to the clip's end less its transition. With a start
            // of 10000, a length of 3000 and a transition of 500 that end is 12500: a cursor at
            // 14000 goes there, one at 11000 stays.
            const int64_t end = start + NewMs - item->Transition.Duration;
            if (end < Host()->TimePosition())
                Host()->SetTimePosition(end);
        } else if (index == Anchor) {
            if (Anchor < count - 1) {
                const int64_t next = startMs(Anchor + 1);
                // True when the old offset now lies beyond the start of the next clip. The cursor
                // then goes to the anchor's start plus the preceding clip's transition, or its own
                // when it is first: with a start of 10000, Rel 4000, the next clip at 13000 and a
                // transition of 500, to 10500. Otherwise the offset is kept.
                if (next < start + Rel) {
                    const TVideoItem *before = Anchor > 0 ? Host()->ItemAt(Anchor - 1) : item;
                    Host()->SetTimePosition(start + before->Transition.Duration);
                } else {
                    Host()->SetTimePosition(start + Rel);
                }
            } else {
                // The last clip has no successor to compare with, so its new length decides: an
                // offset beyond it sends the cursor to the clip's start.
                Host()->SetTimePosition(start + (NewMs < Rel ? 0 : Rel));
            }
        }
    }
    // What follows runs once for the whole batch, after the last clip has changed, and the layer
    // document is stored only when linked rows changed.
    if (!changed)
        return false;
    if (rows)
        Host()->StoreLayerDocument();
    Host()->TimelineLengthsChanged();
    Host()->SetVideoPositionThread(true, true);
    Host()->UpdateVolumeMapMaxDuration();
    Host()->MarkModified();
    return true;
}

void TDurationSection::ButtonApplyAllPhotosRefrEnabled()
{
    TProjectVideoEditor *editor = Host() ? Host()->ProjectEditor() : nullptr;
    const int32_t selected = Services().SelectedIndex();
    const TVideoItem *item = Services().SelectedItem();
    // Only kinds 2 and 4 can give their length to others. Called after each length change, because
    // that decides whether the button has anything to do.
    ButtonApplyAllPhotos->SetEnabled(editor && item && (item->TypeItem == 2 || item->TypeItem == 4) &&
                                     ClipRipples::CanApplyLengthToAllPhotos(*editor, selected));
}

void TDurationSection::ButtonApplyAllPhotosClick()
{
    // A length still being typed is the one given to all.
    FlushPending();
    // Read after the flush, which may have changed the clip's length and so the answers of the
    // checks below.
    TProjectVideoEditor *editor = Host() ? Host()->ProjectEditor() : nullptr;
    const int32_t selected = Services().SelectedIndex();
    const TVideoItem *item = Services().SelectedItem();
    if (!editor || !item || (item->TypeItem != 2 && item->TypeItem != 4) ||
        !ClipRipples::CanApplyLengthToAllPhotos(*editor, selected))
        return;
    if (ClipRipples::LinkedItemsLostByApplyToAllPhotos(*editor, selected) > 0 &&
        !Host()->ConfirmQuestion(LinkedItemsLossQuestion()))
        return;
    // A length typed for this photo just before, with no step since, and its giving to all photos
    // are one change.
    const bool typedJustBefore =
        FTypedStepMark != 0 && FTypedClip == selected && Host()->StepMark() == FTypedStepMark;
    // Cleared once the comparison is done, so a second press does not join the typed length's step
    // again.
    FTypedStepMark = 0;
    Services().RunClick(typedJustBefore, [&] {
        const TRippleResult ripple = ClipRipples::ApplyLengthToAllPhotos(*editor, selected);
        if (!ripple.ClipsChanged)
            return false;
        if (ripple.RowsChanged)
            Host()->StoreLayerDocument();
        Host()->TimelineLengthsChanged();
        // A cursor beyond the selected photo's new end is brought back to it: a start of 5000 and
        // a length of 4000 put it at 9000 at most.
        const int64_t end = item->time_offset_us / 1000 + item->Duration;
        if (Host()->TimePosition() > end)
            Host()->SetTimePosition(end);
        Host()->SetVideoPositionThread(false, true);
        Host()->UpdateVolumeMapMaxDuration();
        Host()->MarkModified();
        return true;
    });
    ButtonApplyAllPhotosRefrEnabled();
}

void TDurationSection::PanelDurationResize()
{
    TPanel *section = Form.PanelDuration;
    const int32_t left = PanelCut->Margins().Left();
    // Limits the rows to roughly 600 on a wide section by giving the rest to the right margin:
    // width 1000 and left margin 3 give 397. On a narrow section the right margin equals the left.
    const int32_t right = std::max(left, section->Width() - left - 600);
    PanelCut->Margins().SetRight(right);
    PanelDurPhoto->Margins().SetRight(std::max(PanelDurPhoto->Margins().Left(), right));
    // Called directly because new margins must lead to a fresh layout whether or not the row
    // reports a resize.
    PanelDurPhotoResize();
}

void TDurationSection::PanelDurPhotoResize()
{
    // The height of one line, taken on the first call only. Later heights may be two or three
    // lines, and measuring them again would make the row grow each time.
    if (FPanelDurPhotoHeight == 0)
        FPanelDurPhotoHeight = PanelDurPhoto->Height();
    // Design places: caption, edit and unit on one line.
    const int32_t width = PanelDurPhoto->Width();
    // An earlier narrow layout may have moved these controls, and the tests below read their
    // places, so the one-line places are restored first.
    LabelDurrationCut1->SetBounds(0, 7, 100, 17);
    DecimalSpinEditLength->SetBounds(106, 3, 90, 26);
    LabelDurrationCut2->SetBounds(202, 7, 40, 17);
    // The unit ends at 202 + 40 = 242; a narrower row takes three lines. With a line of 32 the row
    // becomes 3 * 32 + 5 = 101 high, and the edit leaves 46 for its gap and unit.
    if (width < LabelDurrationCut2->Left() + LabelDurrationCut2->Width()) {
        // Too narrow even for that line: caption, edit with unit and button each take a line.
        const int32_t line = FPanelDurPhotoHeight;
        LabelDurrationCut1->SetWidth(std::min(100, width));
        DecimalSpinEditLength->SetBounds(0, line + 3, std::clamp(width - 46, 0, 90), 26);
        LabelDurrationCut2->SetBounds(DecimalSpinEditLength->Width() + 6, line + 7, 40, 17);
        PanelDurPhoto->SetHeight(3 * line + 5);
        ButtonApplyAllPhotos->SetBounds(0, 2 * line + 5, width, line);
    } else if (const int32_t free = width - (LabelDurrationCut2->Left() + LabelDurrationCut2->Width()) - 10;
               free < fButtonApplyAllPhotosWidth + 5) {
        // Too narrow for one line: the button goes under the edit.
        PanelDurPhoto->SetHeight(2 * FPanelDurPhotoHeight + 5);
        ButtonApplyAllPhotos->SetBounds(LabelDurrationCut1->Left(), FPanelDurPhotoHeight + 5,
                                        LabelDurrationCut2->Left() + LabelDurrationCut2->Width() -
                                            LabelDurrationCut1->Left(),
                                        FPanelDurPhotoHeight);
    } else {
        PanelDurPhoto->SetHeight(FPanelDurPhotoHeight);
        ButtonApplyAllPhotos->SetBounds(LabelDurrationCut2->Left() + LabelDurrationCut2->Width() + 10, 2,
                                        fButtonApplyAllPhotosWidth, FPanelDurPhotoHeight - 4);
    }
    if (PanelDurPhoto->Visible()) {
        const int32_t height = HeadingHeight + PanelDurPhoto->Height() + PanelDurPhoto->Margins().Top() +
                               PanelDurPhoto->Margins().Bottom() + 8;
        // Setting the height can bring the layout back here through OnResize; doing it only for a
        // different height ends that cycle. A row of two lines gives 25 + 69 + 8 + 8 = 110.
        if (height != Form.PanelDuration->Height()) {
            Form.PanelDuration->SetHeight(height);
            Form.UpdatePanelBlgrBlurOptionHeight();
        }
    }
}
