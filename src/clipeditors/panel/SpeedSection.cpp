/*
 * Keeps the speed list, the bar with its value label, the selected clips and the preview player on
 * one speed. A list choice becomes a speed and moves the bar, a bar position becomes a speed and
 * goes to the selected clips, and both paths end in SetPlaybackSpeed. That method calls both
 * handlers again, and the round stops once the speed equals the stored one. FRefrData, shared with
 * the panel, means that the controls are being filled from a clip, so no clip is changed. The
 * bar's Tag is 1 while it is held, and FStep holds the undo step that is open.
 */
#include "src/clipeditors/panel/SpeedSection.h"

#include "platform/rtl/StringList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/clipeditors/panel/FormOptions.h"
#include "src/clipeditors/panel/PanelControls.h"
#include "src/media/PlayerCustom.h"
#include "src/preview/Players.h"
#include "src/project/ClipRipples.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/SpeedScale.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using PanelControls::Make;
using PanelControls::MakeRow;

namespace
{

constexpr int32_t BoxMargin = 24;
constexpr int32_t BarMargin = 13;
constexpr int32_t BarThumb = 24;
// Rows stop growing here: PanelSpeedResize gives a section 700 wide rows of 560, not 652, while
// one 500 wide gets 452.
constexpr int32_t MaxRowWidth = 560;
constexpr TColor MarkTextEnabled = TColor(2171169);
constexpr TColor MarkTextDisabled = TColor(0xC0C0C0);
// Clip kind of a video file.
constexpr int32_t VideoKind = 1;

// A null item counts as no video, so callers can hand over SelectedItem() without a test of their
// own.
bool IsVideo(const TVideoItem *Item)
{
    return Item && Item->TypeItem == VideoKind;
}

// The speeds of every clip, to tell whether a click changed one.
std::vector<float> ClipSpeeds(const TOptionsPanelHost &Host)
{
    // Takes in all clips, not just the selected ones, in index order up to the first null item, so
    // two results can be compared entry by entry.
    std::vector<float> speeds;
    for (int32_t i = 0; const TVideoItem *item = Host.ItemAt(i); ++i)
        speeds.push_back(item->UpdateVideo.SpeedVideo);
    return speeds;
}

} // namespace

TSpeedSection::TSpeedSection(TFormOptions &AForm) : TPanelSection(AForm)
{
    BuildControls();
    // The section opens on "no change", the bar at 0 and its label "1x".
    TPanelServices &s = Services();
    // The flag is shared and may already be set, so its old value is put back instead of false.
    // While it is set, the two calls below fill the controls without opening a step or writing to
    // a clip.
    const bool refr = s.FRefrData;
    s.FRefrData = true;
    SpeedBoxChange(SpeedBox);
    SpeedBarChange(SpeedBar);
    s.FRefrData = refr;
}

TSpeedSection::~TSpeedSection() = default;

void TSpeedSection::BuildControls()
{
    TPanel *section = Form.PanelSpeed;
    section->OnResize = [this](TObject *Sender) { PanelSpeedResize(Sender); };
    PanelSpeedCaption = Form.MakeSectionHeading(section, "PanelSpeedCaption", u"Скорость видео");

    TPanel *list = MakeRow(&Form, section, "PanelSpeedBox", 40);
    SpeedBox = Make<TsComboBox>(&Form, list, QStringLiteral("SpeedBox"));
    SpeedBox->SetStyle(csOwnerDrawFixed);
    SpeedBox->SetDropDownCount(15);
    SpeedBox->SetItemHeight(22);
    SpeedBox->SetBounds(BoxMargin, 8, 400, 26);
    for (const char16_t *item : SpeedScale::ListCaptions())
        SpeedBox->Items().Add(QString::fromUtf16(item));
    // Chosen before OnChange is attached, so building the list opens no undo step.
    SpeedBox->SetItemIndex(SpeedScale::NormalIndex);
    // The list tells only the user's choices.
    SpeedBox->OnChange = [this](TObject *Sender) { RunAsStep([&] { SpeedBoxChange(Sender); }); };
    SpeedBox->OnEnter = [this](TObject *Sender) { SpeedBoxEnter(Sender); };
    SpeedBox->OnExit = [this](TObject *Sender) { SpeedBoxExit(Sender); };

    // The height of 97 ends where PanelMarker ends: its top at 65 plus its height of 32.
    SpeedManualPanel = MakeRow(&Form, section, "SpeedManualPanel", 97);
    SpeedManualPanel->OnResize = [this](TObject *Sender) { SpeedManualPanelResize(Sender); };
    ImageSpeed = Make<TImage>(&Form, SpeedManualPanel, QStringLiteral("ImageSpeed"));
    ImageSpeed->SetBounds(BoxMargin, 4, 61, 32);
    ImageSpeed->SetStretch(true);
    SpeedValueLabel = Make<TsLabel>(&Form, SpeedManualPanel, QStringLiteral("SpeedValueLabel"));
    SpeedValueLabel->SetAutoSize(false);
    SpeedValueLabel->SetAlignment(taCenter);
    SpeedValueLabel->Font().Name = QStringLiteral("Tahoma");
    SpeedValueLabel->Font().Height = -11;
    SpeedValueLabel->FontChanged();
    SpeedValueLabel->SetBounds(BoxMargin, 10, 48, 18);
    SpeedValueLabel->SetCaption(QStringLiteral("x1.00"));
    SpeedBar = Make<TsTrackBar>(&Form, SpeedManualPanel, QStringLiteral("SpeedBar"));
    SpeedBar->SetBounds(BarMargin + BoxMargin, 39, 400, 26);
    // The range and the start position are set before OnChange is attached further down, so none
    // of these calls reaches SpeedBarChange.
    SpeedBar->SetMin(SpeedScale::BarMin);
    SpeedBar->SetMax(SpeedScale::BarMax);
    SpeedBar->SetPageSize(1);
    SpeedBar->SetFrequency(10);
    SpeedBar->SetThumbLength(BarThumb);
    SpeedBar->SetTickStyle(tsNone);
    SpeedBar->SetPosition(0);
    SpeedBar->OnChange = [this](TObject *Sender) { SpeedBarChange(Sender); };
    SpeedBar->OnEnter = [this](TObject *Sender) { SpeedBarEnter(Sender); };
    SpeedBar->OnExit = [this](TObject *Sender) { SpeedBarExit(Sender); };
    SpeedBar->OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int32_t, int32_t) {
        SpeedBarMouseDown();
    };
    SpeedBar->OnMouseUp = [this](TObject *, TMouseButton, TShiftState, int32_t, int32_t) {
        SpeedBarMouseUp();
    };
    // SpeedBarMouseDown takes 0 as the pointer's place when this function is empty.
    PointerInBar = [this] { return SpeedBar->ScreenToClient(Mouse->CursorPos()).X; };

    PanelMarker = Make<TPanel>(&Form, SpeedManualPanel, QStringLiteral("PanelMarker"));
    PanelMarker->SetBevelOuter(bvNone);
    PanelMarker->SetBounds(BoxMargin, 65, 400, 32);
    PanelMarker->OnResize = [this](TObject *Sender) { PanelMarkerResize(Sender); };
    // A mark is a tick under the bar's place for its speed.
    QImage tick(5, 11, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels, so it is cleared before the tick is drawn.
    tick.fill(Qt::transparent);
    // Column 2 is the middle of the five. The colour is opaque, so its premultiplied value is the
    // same as the plain one.
    for (int32_t y = 0; y < tick.height(); ++y)
        tick.setPixel(2, y, 0xFF707070);
    for (int32_t i = 0; i < SpeedScale::MarkCount; ++i) {
        TImage *mark = Make<TImage>(&Form, PanelMarker, QStringLiteral("Image_MarkerBand%1").arg(i));
        // Puts the tick's middle column under the thumb's centre at the bar's left end: 13 + 24 /
        // 2 = 25, less 2 for the middle column, gives 23. PanelMarkerResize takes the first mark's
        // place as its start and spreads the others from there.
        mark->SetBounds(BarMargin + BarThumb / 2 - 2, 0, 5, 11);
        mark->SetPicture(tick);
        mark->SetCursor(crHandPoint);
        // The tag is the list index that a click chooses, so the marks must stand in the same
        // order as the first entries of the list.
        mark->SetTag(i);
        mark->OnClick = [this](TObject *Sender) { Image_MarkerBand0Click(Sender); };
        Image_MarkerBand[size_t(i)] = mark;
        TsLabel *label = Make<TsLabel>(&Form, PanelMarker, QStringLiteral("SpeedLabel%1").arg(i));
        label->SetBounds(0, 13, 28, 16);
        // Set after the bounds, so that the label is as wide as its text.
        label->SetCaption(QString::fromLatin1(SpeedScale::MarkCaptions()[i]));
        label->SetCursor(crHandPoint);
        label->SetTag(i);
        label->OnClick = [this](TObject *Sender) { SpeedLabel0Click(Sender); };
        SpeedLabel[size_t(i)] = label;
    }

    PanelSpeedReset = MakeRow(&Form, section, "PanelSpeedReset", 40);
    SpeedResetButton = Make<TsButton>(&Form, PanelSpeedReset, QStringLiteral("SpeedResetButton"));
    SpeedResetButton->SetCaption(QString::fromUtf16(u"Сброс"));
    SpeedResetButton->SetBounds(BoxMargin, 6, 103, 27);
    // The section opens at normal speed, where there is nothing to reset; the two change handlers
    // switch the button from then on.
    SpeedResetButton->SetEnabled(false);
    SpeedResetButton->OnClick = [this](TObject *Sender) { SpeedResetButtonClick(Sender); };
}

float TSpeedSection::PlaybackSpeed() const
{
    return Form.FPlaybackSpeed;
}

void TSpeedSection::Refresh()
{
    // With nothing selected the controls keep what they show. The caller is expected to have set
    // FRefrData: with the flag clear, SetPlaybackSpeed would write the shown speed into the clip.
    TVideoItem *item = Services().SelectedItem();
    if (!item)
        return;
    if (IsVideo(item)) {
        SetPlaybackSpeed(ClipRipples::ClampSpeed(item->UpdateVideo.SpeedVideo));
        SetSpeedControlsEnabled(true);
    } else {
        Form.PanelSpeed->SetVisible(false);
        SetPlaybackSpeed(1.0f);
        SetSpeedControlsEnabled(false);
    }
}

void TSpeedSection::FlushPending()
{
    // EndStep does nothing without an open step, so this may be called at any time.
    EndStep();
}

bool TSpeedSection::BeginStep()
{
    TOptionsPanelHost *host = Host();
    // Returns true just to the call that opened the step. A nested change gets false, joins the
    // step that is open and leaves the closing to the outer one.
    if (FStep || !host || Services().FRefrData)
        return false;
    // Remembers the speeds before anything changes; EndStep compares against them.
    FStepSpeeds = ClipSpeeds(*host);
    FStep = host->BeginEdit();
    return true;
}

void TSpeedSection::EndStep()
{
    if (!FStep)
        return;
    // FStep is emptied before Commit runs, so the section already counts as having no open step
    // and a nested EndStep returns at once.
    auto step = std::move(FStep);
    // The comparison covers all clips and is exact, so a gesture that ends on the speeds it began
    // with is committed as unchanged.
    step->Commit(ClipSpeeds(*Host()) != FStepSpeeds);
}

void TSpeedSection::RunAsStep(const std::function<void()> &Change)
{
    const bool opened = BeginStep();
    try {
        Change();
    } catch (...) {
        // The step is closed before the exception goes on. Left open, it would make each later
        // BeginStep return false, and later changes would run into this step.
        if (opened)
            EndStep();
        throw;
    }
    if (opened)
        EndStep();
}

void TSpeedSection::SetSpeedControlsEnabled(bool Enabled)
{
    // The panel's own Enabled state remembers the last call, so the labels are recoloured just
    // when it changes.
    if (Form.PanelSpeed->Enabled() == Enabled)
        return;
    Form.PanelSpeed->SetEnabled(Enabled);
    SpeedBox->SetEnabled(Enabled);
    for (TsLabel *label : SpeedLabel) {
        label->Font().Color = Enabled ? MarkTextEnabled : MarkTextDisabled;
        label->FontChanged();
    }
}

void TSpeedSection::SetPlaybackSpeed(float Value)
{
    // The routines that call each other stop on an equal speed: never hand them one that differs
    // from itself.
    Value = std::isfinite(Value) ? std::clamp(Value, SpeedScale::SpeedOfPosition(SpeedScale::BarMin),
                                              SpeedScale::SpeedOfPosition(SpeedScale::BarMax))
                                 : 1.0f;
    // Ends the round between this method and the two handlers, which call back here with the speed
    // they work out.
    if (Value == Form.FPlaybackSpeed)
        return;
    // Stored before the handlers run below: they must find the new value here, or they would start
    // the same round again.
    Form.FPlaybackSpeed = Value;
    PlayerTakesSpeed(Value);
    // While the bar is held the list shows the "other" entry, for which SpeedBoxChange keeps the
    // current speed; SpeedBarMouseUp picks the matching entry afterwards.
    const int32_t index = SpeedBar->Tag() == 1 ? SpeedScale::OtherIndex : SpeedScale::ListIndexOfSpeed(Value);
    SpeedBox->SetItemIndex(index);
    // A refresh only shows the clip's speed; a user's change has already given it to the clips.
    if (TVideoItem *item = Services().SelectedItem(); IsVideo(item) && !Services().FRefrData) {
        item->UpdateVideo.SpeedVideo = Value;
        item->UpdateVideo.SpeedItemIndex = index;
    }
    // Setting the list index raises no OnChange, so both handlers are called by hand to bring the
    // bar, the value label and the reset button along.
    SpeedBoxChange(SpeedBox);
    SpeedBarChange(SpeedBar);
}

void TSpeedSection::PlayerTakesSpeed(float Speed)
{
    TOptionsPanelHost *host = Host();
    TPlayers *players = host ? host->Players() : nullptr;
    const int32_t index = Services().SelectedIndex();
    if (!players || players->MainPlayerIndex() < 0 || index < 0)
        return;
    // The first context that shows the selected clip ends the search, even when it has no player
    // yet.
    for (int32_t i = 0; i < 3; ++i) {
        TPlayerContext *context = players->GetPlayerContext(i);
        if (!context || context->IndexVideo() != index)
            continue;
        if (TPlayerCustom *player = context->FPlayer())
            player->SetPlaybackSpeed(Speed);
        return;
    }
}

void TSpeedSection::SpeedBoxChange(TObject *Sender)
{
    if (Sender != SpeedBox)
        return;
    TPanelServices &s = Services();
    // No chosen entry (-1) counts as normal speed.
    int32_t index = SpeedBox->ItemIndex();
    if (index == -1)
        index = SpeedScale::NormalIndex;
    // The "other" entry has no speed of its own, so the current one is handed over and choosing it
    // leaves the speed as it is.
    const float speed =
        SpeedScale::SpeedOfListIndex(index, index == SpeedScale::OtherIndex ? Form.FPlaybackSpeed : 1.0f);
    // Moving the bar to a new place raises its OnChange, so outside a refresh SpeedBarChange has
    // already given the speed to the selected videos when the lines below run.
    SpeedBar->SetPosition(SpeedScale::PositionOfSpeed(speed));
    TVideoItem *item = s.SelectedItem();
    if (!item)
        return;
    SpeedManualPanel->SetVisible(true);
    // A speed on the bar's present place (a list entry the bar already shows) reaches the clip here.
    if (IsVideo(item) && item->UpdateVideo.SpeedVideo != speed && !s.FRefrData) {
        if (TProjectVideoEditor *editor = Host()->ProjectEditor())
            ClipRipples::ApplySpeedToClip(*editor, s.SelectedIndex(), speed, index, &FFitted);
        Host()->MarkModified();
    }
    SetPlaybackSpeed(speed);
    SpeedResetButton->SetEnabled(speed != 1.0f);
    // SpeedBarChanged sets the frame's icon for a user's change but skips it on a refresh, so the
    // refresh is served here.
    if (s.FRefrData && Form.CurrentCategory() == TOptionsCategory::Speed)
        if (TFrame *frame = s.SelectedFrame(); frame && IsVideo(item)) {
            frame->SetSpeedIconVisible(speed != 1.0f);
            Host()->TimelineSpeedIconsChanged();
        }
}

void TSpeedSection::SpeedBarChange(TObject *Sender)
{
    TPanelServices &s = Services();
    if (!IsVideo(s.SelectedItem()))
        return;
    // A change the user made on the bar: held, the press takes the step its release ends; by a key,
    // the change is a step of its own. A change from the list or a mark belongs to their step.
    if (Sender == SpeedBar && !s.FRefrData && !FStep) {
        // The first move of a drag opens the step and the following ones find FStep set, so a drag
        // across 30 positions is a single undo step.
        if (SpeedBar->Tag() == 1)
            BeginStep();
        else {
            RunAsStep([this] { SpeedBarChanged(); });
            return;
        }
    }
    SpeedBarChanged();
}

void TSpeedSection::SpeedBarChanged()
{
    TPanelServices &s = Services();
    const float speed = SpeedScale::SpeedOfPosition(SpeedBar->Position());
    SpeedValueLabel->SetCaption(SpeedScale::SpeedLabelText(speed));
    PlaceValueLabel();
    // Runs before SetPlaybackSpeed, which writes the speed straight into the selected clip; in
    // this order ApplySpeedToClip still meets the clip with its old speed.
    ApplySpeedToSelection(speed);
    // Comes back into this method through SpeedBarChange; the second pass finds the speed already
    // stored and goes no deeper.
    SetPlaybackSpeed(speed);
    SpeedResetButton->SetEnabled(speed != 1.0f);
    // A new speed changes how long the clips last, so the timeline and the volume map are told;
    // filling the controls changes no length.
    if (!s.FRefrData) {
        if (TFrame *frame = s.SelectedFrame())
            frame->SetSpeedIconVisible(speed != 1.0f);
        Host()->TimelineLengthsChanged();
        Host()->UpdateVolumeMapMaxDuration();
    }
    Host()->ShowPlayerPosition();
}

void TSpeedSection::ApplySpeedToSelection(float Speed)
{
    TPanelServices &s = Services();
    TOptionsPanelHost *host = Host();
    // Filling the controls from the shown clip must not hand its speed to the other selected clips.
    if (s.FRefrData || !host)
        return;
    TProjectVideoEditor *editor = host->ProjectEditor();
    if (!editor)
        return;
    // The indexes are collected first and the clips changed afterwards. Without a selected frame
    // the current clip is taken alone.
    std::vector<int32_t> selected;
    for (int32_t i = 0; const TFrame *frame = host->FrameAt(i); ++i)
        if (frame->Select())
            selected.push_back(i);
    if (selected.empty())
        selected.push_back(s.SelectedIndex());
    const int32_t listIndex = SpeedBox->ItemIndex();
    // The |= below calls ApplySpeedToClip for each index even after one has reported a change; a
    // short-circuiting || would skip the remaining clips.
    bool changed = false;
    // Each clip is rippled from the start times its predecessors' changes left.
    for (int32_t index : selected)
        changed |= ClipRipples::ApplySpeedToClip(*editor, index, Speed, listIndex, &FFitted).ClipsChanged;
    if (changed) {
        host->MarkModified();
        s.UsageOnce(TPanelUsage::Speed, QStringLiteral("EdSpeed"));
    }
}

void TSpeedSection::PlaceValueLabel()
{
    // 96 pixels per inch is scale 1, so 120 gives 1.25 and 144 gives 1.5; without a screen the
    // scale is 1.
    const double scale = Screen ? Screen->PixelsPerInch() / 96.0 : 1.0;
    // The label and the picture behind it are placed from the same bar geometry and moved
    // together, so this must run again after each change of position or width.
    const SpeedScale::TLabelPlace place = SpeedScale::PlaceValueLabel(
        SpeedBar->Position(), SpeedBar->Left(), SpeedBar->Width(), SpeedBar->ThumbLength(),
        SpeedValueLabel->Width(), ImageSpeed->Width(), scale);
    SpeedValueLabel->SetLeft(place.LabelLeft);
    ImageSpeed->SetLeft(place.PictureLeft);
}

// The focus records nothing: each choice and each bar gesture takes its own step.
void TSpeedSection::SpeedBoxEnter(TObject *) {}

void TSpeedSection::SpeedBoxExit(TObject *) {}

void TSpeedSection::SpeedBarEnter(TObject *) {}

void TSpeedSection::SpeedBarExit(TObject *)
{
    // A press whose release the bar never saw ends when the bar loses the focus.
    if (SpeedBar->Tag() != 1)
        EndStep();
}

void TSpeedSection::SpeedBarMouseDown()
{
    // Set before the position changes: SpeedBarChange must find the tag at 1 to open a step that
    // lasts until the release, instead of a closed step for this one change.
    SpeedBar->SetTag(1);
    SpeedBar->SetPosition(SpeedScale::PositionOfPress(SpeedBar->Min(), SpeedBar->Max(), SpeedBar->Width(),
                                                      PointerInBar ? PointerInBar() : 0,
                                                      SpeedBar->Position()));
}

void TSpeedSection::SpeedBarMouseUp()
{
    TPanelServices &s = Services();
    // The selection can be gone by the time of the release; the tag and the step must still be
    // cleared, or the bar would go on counting as held.
    if (!s.SelectedItem()) {
        SpeedBar->SetTag(0);
        EndStep();
        return;
    }
    // Replaces the "other" entry shown during the drag when the final speed is one of the list's
    // own.
    SpeedBox->SetItemIndex(SpeedScale::ListIndexOfSpeed(Form.FPlaybackSpeed));
    SpeedBar->SetTag(0);
    if (TFrame *frame = s.SelectedFrame(); frame && IsVideo(s.SelectedItem()))
        frame->SetSpeed(Form.FPlaybackSpeed);
    EndStep();
}

void TSpeedSection::ChooseListIndex(int32_t Index)
{
    // SpeedBoxChange uses the host without a test once a clip is selected, so without a host
    // nothing is started.
    if (!Host())
        return;
    RunAsStep([&] {
        // Marks, captions and the reset all come through here. The index raises no OnChange, so
        // the handler is called directly, inside the step.
        SpeedBox->SetItemIndex(Index);
        SpeedBoxChange(SpeedBox);
    });
}

void TSpeedSection::Image_MarkerBand0Click(TObject *Sender)
{
    auto *mark = dynamic_cast<TImage *>(Sender);
    if (!mark)
        return;
    ChooseListIndex(int32_t(mark->Tag()));
}

void TSpeedSection::SpeedLabel0Click(TObject *Sender)
{
    auto *label = dynamic_cast<TLabel *>(Sender);
    if (!label)
        return;
    ChooseListIndex(int32_t(label->Tag()));
}

void TSpeedSection::SpeedResetButtonClick(TObject *)
{
    ChooseListIndex(SpeedScale::NormalIndex);
}

void TSpeedSection::PanelSpeedResize(TObject *)
{
    const int32_t w = std::min(Form.PanelSpeed->Width() - 2 * BoxMargin, MaxRowWidth);
    SpeedBox->SetWidth(w);
    SpeedManualPanel->SetWidth(w);
    PanelSpeedReset->SetWidth(w);
    // Narrow sections would give a negative width: 60 leaves rows of 12, and 12 - 26 is -14, so
    // the bar gets 0.
    SpeedBar->SetWidth(std::max(0, w - 2 * BarMargin));
    PanelMarker->SetWidth(w);
}

void TSpeedSection::SpeedManualPanelResize(TObject *)
{
    TPanelServices &s = Services();
    const bool refr = s.FRefrData;
    // A resize must only place the value label anew. The flag keeps the clips untouched, and its
    // old value is restored because a resize can come in the middle of a refresh.
    s.FRefrData = true;
    SpeedBarChange(SpeedManualPanel);
    s.FRefrData = refr;
}

void TSpeedSection::PanelMarkerResize(TObject *)
{
    std::vector<int32_t> marks, labels;
    for (int32_t i = 0; i < SpeedScale::MarkCount; ++i) {
        marks.push_back(Image_MarkerBand[size_t(i)]->Width());
        labels.push_back(SpeedLabel[size_t(i)]->Width());
    }
    // The first mark's present place goes in as the start of the row, and the measured widths let
    // each caption be placed by its own mark.
    const std::vector<SpeedScale::TMarkPlace> places =
        SpeedScale::SpreadMarks(PanelMarker->Width(), Image_MarkerBand[0]->Left(), marks, labels);
    // Where the marks stand too close for their captions, a caption that would touch the one
    // before it is left out; its mark still picks the speed.
    int32_t shownRight = std::numeric_limits<int32_t>::min();
    for (size_t i = 0; i < places.size(); ++i) {
        Image_MarkerBand[i]->SetLeft(places[i].MarkLeft);
        TsLabel *label = SpeedLabel[i];
        label->SetLeft(places[i].LabelLeft);
        // With the last shown caption ending at 60, the next one must start at 62 or later and lie
        // wholly inside the panel. The lowest int as the start value lets the first caption pass
        // this test, and adding 2 to it cannot overflow.
        const bool fits = label->Left() >= shownRight + 2 && label->Left() >= 0 &&
                          label->Left() + label->Width() <= PanelMarker->Width();
        label->SetVisible(fits);
        // A hidden caption does not move the limit, so the next one is measured against the last
        // caption that is shown.
        if (fits)
            shownRight = label->Left() + label->Width();
    }
}

std::unique_ptr<TPanelSection> MakeSpeedSection(TFormOptions &Form)
{
    return std::make_unique<TSpeedSection>(Form);
}
