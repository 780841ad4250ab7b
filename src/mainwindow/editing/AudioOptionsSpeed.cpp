// The tracks' options dialog, speed page: a list of speeds, a bar, marks with labels and a reset.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/audio/BassPlayer.h"
#include "src/clipeditors/panel/PanelControls.h"
#include "src/foundation/AppLog.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/AudioOptionsForm.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/SpeedScale.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"

#include <algorithm>
#include <cmath>

using PanelControls::Make;
using PanelControls::MakeRow;

namespace
{

constexpr int32_t PageMargin = 16;
constexpr int32_t BarThumb = 24;

} // namespace

// Builds the page's three rows (list, manual block with bar and marks, reset) and wires the
// handlers. The bar's range and position are set before its OnChange is assigned, so the handler
// does not run while the marks and the reset button are still missing.
void TFormAudioOptions::BuildSpeedPage()
{
    PanelSpeed->OnResize = [this](TObject *Sender) { PanelSpeedResize(Sender); };
    TPanel *list = MakeRow(this, PanelSpeed, "PanelSpeedBox", 40);
    SpeedBox = Make<TsComboBox>(this, list, QStringLiteral("SpeedBox"));
    SpeedBox->SetStyle(csOwnerDrawFixed);
    SpeedBox->SetDropDownCount(15);
    SpeedBox->SetItemHeight(22);
    SpeedBox->SetBounds(PageMargin, 8, 400, 26);
    for (const char16_t *item : SpeedScale::ListCaptions())
        SpeedBox->Items().Add(QString::fromUtf16(item));
    SpeedBox->SetItemIndex(SpeedScale::NormalIndex);
    SpeedBox->OnChange = [this](TObject *Sender) { SpeedBoxChange(Sender); };
    SpeedBox->OnEnter = [this](TObject *Sender) { SpeedBoxEnter(Sender); };
    SpeedBox->OnExit = [this](TObject *Sender) { SpeedBoxExit(Sender); };

    SpeedManualPanel = MakeRow(this, PanelSpeed, "SpeedManualPanel", 96);
    SpeedManualPanel->OnResize = [this](TObject *Sender) { SpeedManualPanelResize(Sender); };
    ImageSpeed = Make<TImage>(this, SpeedManualPanel, QStringLiteral("ImageSpeed"));
    ImageSpeed->SetBounds(PageMargin, 0, 56, 24);
    SpeedValueLabel = Make<TsLabel>(this, SpeedManualPanel, QStringLiteral("SpeedValueLabel"));
    SpeedValueLabel->SetAutoSize(false);
    SpeedValueLabel->SetAlignment(taCenter);
    SpeedValueLabel->SetBounds(PageMargin, 4, 48, 18);
    SpeedBar = Make<TsTrackBar>(this, SpeedManualPanel, QStringLiteral("SpeedBar"));
    SpeedBar->SetBounds(PageMargin, 28, 400, 30);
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
    SpeedBar->OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int32_t X, int32_t) {
        SpeedBarMouseDown(X);
    };
    SpeedBar->OnMouseUp = [this](TObject *, TMouseButton, TShiftState, int32_t, int32_t) {
        SpeedBarMouseUp();
    };
    PanelMarker = Make<TPanel>(this, SpeedManualPanel, QStringLiteral("PanelMarker"));
    PanelMarker->SetBevelOuter(bvNone);
    PanelMarker->SetBounds(PageMargin, 58, 400, 36);
    PanelMarker->OnResize = [this](TObject *Sender) { PanelMarkerResize(Sender); };
    // A mark is a tick under the bar's place for its speed, drawn in code as the bar is.
    QImage tick(3, 8, QImage::Format_ARGB32_Premultiplied);
    tick.fill(Qt::transparent);
    for (int32_t y = 0; y < tick.height(); ++y)
        tick.setPixel(1, y, 0xFF707070);
    for (int32_t i = 0; i < SpeedScale::MarkCount; ++i) {
        TImage *mark = Make<TImage>(this, PanelMarker, QStringLiteral("Image_MarkerBand%1").arg(i));
        // With a thumb of 24 the first mark starts at 24 / 2 - 1 = 11. Its drawn column is the
        // middle one of three, so the line stands at 12, half a thumb in from the left edge.
        mark->SetBounds(BarThumb / 2 - 1, 0, 3, 8);
        mark->SetPicture(tick);
        // The tag is the mark's index. The caption below carries the same one, so SpeedMarkClick
        // treats a click on either alike.
        mark->SetTag(i);
        mark->OnClick = [this](TObject *Sender) { SpeedMarkClick(Sender); };
        Image_MarkerBand[size_t(i)] = mark;
        TsLabel *label = Make<TsLabel>(this, PanelMarker, QStringLiteral("SpeedLabel%1").arg(i));
        label->SetBounds(0, 12, 28, 18);
        // Set after the bounds, so the label is as wide as its text.
        label->SetCaption(QString::fromLatin1(SpeedScale::MarkCaptions()[i]));
        label->SetTag(i);
        label->OnClick = [this](TObject *Sender) { SpeedMarkClick(Sender); };
        SpeedLabel[size_t(i)] = label;
    }

    PanelSpeedReset = MakeRow(this, PanelSpeed, "PanelSpeedReset", 40);
    SpeedResetButton = Make<TSpeedButton>(this, PanelSpeedReset, QStringLiteral("SpeedResetButton"));
    SpeedResetButton->SetCaption(QString::fromUtf16(u"Сброс"));
    SpeedResetButton->SetBounds(PageMargin, 6, 120, 26);
    SpeedResetButton->SetEnabled(false);
    SpeedResetButton->OnClick = [this](TObject *Sender) { SpeedResetButtonClick(Sender); };

    // The page opens on "no change", the bar at 0 and its label "1x".
    FRefrData = true;
    SpeedBoxChange(SpeedBox);
    SpeedBarChange(SpeedBar);
    FRefrData = false;
    PanelMarkerResize(PanelMarker);
}

void TFormAudioOptions::EndSpeedGesture()
{
    if (!FSpeedGesture)
        return;
    // The member is emptied before the commit, so anything that runs during the commit and asks
    // for the gesture finds none, and it cannot be committed twice.
    std::unique_ptr<TEditTransaction> gesture = std::move(FSpeedGesture);
    gesture->Commit(true);
}

void TFormAudioOptions::RefrSpeedOptions()
{
    // FRefrOptionsFlag is set by the refresh; the speed is shown, not stored.
    const TMusicTrack *track = GetSelectedTrack();
    // Without a track SetPlaybackSpeed returns at once, so the list and bar keep their last values
    // and the page is only greyed.
    SetPlaybackSpeed(track ? track->Speed() : 1.0f);
    SetSpeedPageEnabled(track != nullptr);
}

void TFormAudioOptions::SetSpeedPageEnabled(bool Enabled)
{
    // The panel's own state stands for the whole page, so the list and the label colours must be
    // changed only together with it.
    if (PanelSpeed->Enabled() == Enabled)
        return;
    PanelSpeed->SetEnabled(Enabled);
    SpeedBox->SetEnabled(Enabled);
    for (TsLabel *label : SpeedLabel)
        label->Font().Color = Enabled ? TColor(0x212121) : TColor(0xC0C0C0);
}

// Shows a speed on the list, bar, label and reset button without storing it in a track. The call
// does nothing during another refresh, without a selected track, or when X is exactly the speed
// already shown.
void TFormAudioOptions::SetPlaybackSpeed(float X)
{
    TMusicTrack *track = GetSelectedTrack();
    if (FRefrData || !track || X == FPlaybackSpeed)
        return;
    FPlaybackSpeed = X;
    // Tag 1 on the bar means the mouse button is down on it, and the list then shows its "other"
    // entry instead of looking for a matching speed.
    SpeedBox->SetItemIndex(SpeedBar->Tag() == 1 ? SpeedScale::OtherIndex : SpeedScale::ListIndexOfSpeed(X));
    // A speed read from a project may be anything: the track keeps it until the user picks another.
    FRefrData = true;
    try {
        const int32_t p = SpeedScale::PositionOfSpeed(X);
        // Moving the bar runs SpeedBarChange through OnChange. When the position is already right
        // there is no move to trigger it, so it is called directly to place the label. The label's
        // text is worked out from the bar's position, not from X.
        if (SpeedBar->Position() != p)
            SpeedBar->SetPosition(p);
        else
            SpeedBarChange(this);
    } catch (...) {
        FRefrData = false;
        throw;
    }
    FRefrData = false;
    SpeedResetButton->SetEnabled(X != 1.0f);
}

void TFormAudioOptions::SpeedBoxChange(TObject *Sender)
{
    // Any sender but the list is ignored. Without a selected track the method runs only under
    // FRefrData, which is how the page is first filled.
    if (Sender != SpeedBox || (!GetSelectedTrack() && !FRefrData))
        return;
    std::unique_ptr<TEditTransaction> edit;
    // The first choice of a spell takes the step; the later ones join it while it is the newest.
    const bool stepTaken = FHisState == 2 && FMain.History() && FMain.History()->StepMark() == FSpeedStepMark;
    if ((FHisState == 1 || FHisState == 2) && !stepTaken && !FRefrData) {
        edit = std::make_unique<TEditTransaction>(FMain.History(), hssrtOnlyTracks);
        // State 2 has to be set before the bar is moved below. SpeedBarChange opens a gesture of
        // its own in state 1, and that would nest a second record inside this edit.
        FHisState = 2;
    }
    if (SpeedBox->ItemIndex() < 0)
        SpeedBox->SetItemIndex(SpeedScale::NormalIndex);
    const float s = SpeedScale::SpeedOfListIndex(SpeedBox->ItemIndex(), FPlaybackSpeed);
    // Moving the bar makes SpeedBarChange rewrite the list's item from the speed. The user's
    // choice is kept here and put back afterwards.
    const int32_t index = SpeedBox->ItemIndex();
    const int32_t p = SpeedScale::PositionOfSpeed(s);
    // The speed reaches the tracks once by either path: through SpeedBarChange when the bar moves,
    // or directly when the bar already stands at p and raises no change.
    if (SpeedBar->Position() != p)
        SpeedBar->SetPosition(p);
    else if (!FRefrData)
        ApplySpeedToTracks(s);
    SpeedBox->SetItemIndex(index);
    SpeedManualPanel->SetVisible(true);
    SpeedResetButton->SetEnabled(s != 1.0f);
    if (edit) {
        edit->Commit();
        // The mark is read after the commit, so that it names the step just recorded and the next
        // choice in the list can join it.
        if (FMain.History())
            FSpeedStepMark = FMain.History()->StepMark();
    }
    FMain.UndoRedoTestEnable();
}

void TFormAudioOptions::SpeedBoxEnter(TObject *)
{
    // Arms the history: the next change made by the user opens a step.
    FHisState = 1;
}

void TFormAudioOptions::SpeedBoxExit(TObject *)
{
    FHisState = 0;
}

void TFormAudioOptions::SpeedBarEnter(TObject *)
{
    FHisState = 1;
}

void TFormAudioOptions::SpeedBarExit(TObject *)
{
    // A drag or a run of key presses still open is recorded when the bar loses the focus. This
    // covers keyboard changes, which have no mouse-up to close them.
    EndSpeedGesture();
    FHisState = 0;
}

// Runs for drags and keys, for positions set by other methods, and as a direct call that only lays
// the label out again. A gesture is opened only when the bar itself is the sender, in state 1 and
// outside a refresh.
void TFormAudioOptions::SpeedBarChange(TObject *Sender)
{
    if (!GetSelectedTrack() && !FRefrData)
        return;
    if (FHisState == 1 && Sender == SpeedBar && !FRefrData) {
        // One record for the whole drag, closed at mouse-up or when the bar loses the focus.
        if (!FSpeedGesture)
            FSpeedGesture = std::make_unique<TEditTransaction>(FMain.History(), hssrtOnlyTracks);
        FHisState = 2;
    }
    const int32_t p = SpeedBar->Position();
    const float s = SpeedScale::SpeedOfPosition(p);
    SpeedValueLabel->SetCaption(SpeedScale::SpeedLabelText(s));
    // The last argument is the screen scale: 96 pixels per inch gives 1.0, 144 gives 1.5. Without
    // a Screen object 1.0 is used.
    const SpeedScale::TLabelPlace place = SpeedScale::PlaceValueLabel(
        p, SpeedBar->Left(), SpeedBar->Width(), SpeedBar->ThumbLength(), SpeedValueLabel->Width(),
        ImageSpeed->Width(), Screen ? Screen->PixelsPerInch() / 96.0 : 1.0);
    SpeedValueLabel->SetLeft(place.LabelLeft);
    ImageSpeed->SetLeft(place.PictureLeft);
    // During a refresh only the label and its picture move. The list and the tracks stay as they
    // are, so showing a stored speed cannot overwrite it.
    if (!FRefrData) {
        if (SpeedBar->Tag() == 1)
            SpeedBox->SetItemIndex(SpeedScale::OtherIndex);
        else
            SpeedBox->SetItemIndex(SpeedScale::ListIndexOfSpeed(s));
        ApplySpeedToTracks(s);
    }
    // The paused preview's time and bar follow the new length at once.
    if (GetSelectedTrack())
        FMain.Preview().ShowPlayerPosition();
}

// Sets S on every selected track of the list that holds the current track, or on the current track
// alone if none is selected there. It opens no undo step itself; the callers that change tracks
// see to that.
void TFormAudioOptions::ApplySpeedToTracks(float S)
{
    TMusicTrack *current = GetSelectedTrack();
    if (!current || !current->Parent())
        return;
    TTrackList *list = current->Parent();
    TTimeLineModel *model = FMain.TimeLineModel();
    const bool voice = list == model->RecordsTrackList();
    std::vector<int32_t> targets;
    for (int32_t i = 0; i < list->Count(); ++i)
        if (list->GetTrack(i)->Select())
            targets.push_back(i);
    if (targets.empty())
        targets.push_back(list->IndexOf(current));
    bool changed = false;
    for (int32_t i : targets) {
        // The index is checked because IndexOf can yield a negative value for a track that is not
        // in its list.
        TMusicTrack *track = i >= 0 && i < list->Count() ? list->GetTrack(i) : nullptr;
        // Tracks already at S are skipped, and if all are, neither Changed nor the new layout of
        // the timeline runs.
        if (!track || track->Speed() == S)
            continue;
        changed = true;
        if (!FSpeedEventSent) {
            FSpeedEventSent = true;
            if (SendUsageEvent)
                SendUsageEvent(QStringLiteral("EdAudioSpeed"));
        }
        // The old length must be read before SetSpeed, since the cut duration depends on the speed
        // and the push below needs the difference.
        const int64_t oldDuration = track->GetCutDuration();
        track->SetSpeed(S);
        // A player that is already running gets the speed too, so the change is heard without
        // reopening the track.
        if (TBassPlayer *player = LivePlayer(track))
            player->SetSpeed(S);
        // Tracks outside the records list have their level recalculated instead and push nothing
        // aside.
        if (!voice) {
            if (TTimeLineBlock *block = FMain.TimeLineControl()->TimeLineBlock())
                block->LayerMusic->CalcTrackLevel(track);
            continue;
        }
        const int64_t newDuration = track->GetCutDuration();
        if (newDuration <= oldDuration)
            continue;
        // A longer record pushes the later ones only as far as the gap before its successor is short.
        int64_t gap = 0;
        // Example: a record starts at 1000 and grows from 4000 to 6000, and the next starts at
        // 5500. The gap is 5500 - 1000 - 4000 = 500, so the move is 6000 - 4000 - 500 = 1500,
        // applied from 5000 on. Had the next started at 7500, the gap of 2500 would absorb the
        // growth and nothing would move. Overlapping records count as a gap of 0.
        if (i + 1 < list->Count())
            gap = std::max<int64_t>(0, list->GetTrack(i + 1)->TimeStart() - track->TimeStart() - oldDuration);
        const int64_t move = newDuration - oldDuration - gap;
        if (move > 0)
            model->MoveTracks(list, track->TimeStart() + oldDuration, move);
    }
    FPlaybackSpeed = S;
    SpeedResetButton->SetEnabled(S != 1.0f);
    if (changed) {
        Changed();
        // The rows lay their boxes out again: a track's length on the timeline follows its speed.
        FMain.TimeLineControl()->Resize();
        FMain.TimeLineControl()->Invalidate();
    }
}

void TFormAudioOptions::SpeedBarMouseDown(int32_t X)
{
    // Set before the position changes, so that SpeedBarChange already sees the button as down.
    SpeedBar->SetTag(1);
    const int32_t range = SpeedBar->Max() - SpeedBar->Min();
    // The thumb's centre travels a little less than the bar's width, hence the 23. The floor of 1
    // prevents a division by zero on a very narrow bar.
    const int32_t w = std::max(1, SpeedBar->Width() - 23);
    // The click is measured from the middle of the bar. With a range of 100 and a width of 423, w
    // is 400, and a click at 311 gives 50 + 0.25 * (311 - 211.5) = 74.875, so the bar goes to Min
    // + 75.
    SpeedBar->SetPosition(
        SpeedBar->Min() +
        int32_t(std::lround(range / 2.0 + double(range) / w * (X - SpeedBar->Width() / 2.0))));
}

void TFormAudioOptions::SpeedBarMouseUp()
{
    TTimeLineModel *model = FMain.TimeLineModel();
    // Cleared before the early return, so the bar never stays marked as held after a release.
    SpeedBar->SetTag(0);
    if (!model || (model->IsTracksSelect() <= 0 && model->IsRecordsSelect() <= 0 && !GetSelectedTrack()))
        return;
    // The list leaves its "other" entry and shows the entry for the speed last applied.
    SpeedBox->SetItemIndex(SpeedScale::ListIndexOfSpeed(FPlaybackSpeed));
    EndSpeedGesture();
    // The focus is still on the bar, so no new enter event will come. Going back to 1 makes the
    // next drag a step of its own.
    if (FHisState == 2)
        FHisState = 1;
    FMain.TimeLineControl()->Invalidate();
    FMain.UndoRedoTestEnable();
}

// Handles the ticks, their captions and the reset button alike. A mark's index is used directly as
// the list's index, so the list must begin with the marks' speeds in the same order.
void TFormAudioOptions::SpeedMarkClick(TObject *Sender)
{
    int32_t index = -1;
    if (auto *mark = dynamic_cast<TImage *>(Sender))
        index = int32_t(mark->Tag());
    else if (auto *label = dynamic_cast<TsLabel *>(Sender))
        index = int32_t(label->Tag());
    else if (Sender == SpeedResetButton)
        index = SpeedScale::NormalIndex;
    if (index < 0 || index >= SpeedScale::MarkCount || !GetSelectedTrack())
        return;
    // A gesture still open is closed first, so it becomes a step of its own, apart from this
    // click.
    EndSpeedGesture();
    TEditTransaction edit(FMain.History(), hssrtOnlyTracks);
    // State 0 keeps SpeedBoxChange and SpeedBarChange from opening records of their own. The whole
    // click belongs to the edit opened above.
    FHisState = 0;
    SpeedBox->SetItemIndex(index);
    SpeedBoxChange(SpeedBox);
    edit.Commit();
    FMain.UndoRedoTestEnable();
}

void TFormAudioOptions::SpeedResetButtonClick(TObject *)
{
    SpeedMarkClick(SpeedResetButton);
}

void TFormAudioOptions::PanelSpeedResize(TObject *)
{
    // The width leaves a margin on both sides and stays within 0 to 560: a panel of 500 gives 468,
    // one of 700 gives 560, and one under 32 gives 0.
    const int32_t w = std::clamp(PanelSpeed->Width() - 2 * PageMargin, 0, 560);
    SpeedBox->SetWidth(w);
    SpeedBar->SetWidth(w);
    PanelMarker->SetWidth(w);
}

void TFormAudioOptions::SpeedManualPanelResize(TObject *)
{
    // The label's place depends on the bar's size, so a resize runs the bar's handler under the
    // refresh flag and no speed is stored. The flag is lowered on both ways out, since leaving it
    // up would block later edits.
    FRefrData = true;
    try {
        SpeedBarChange(this);
    } catch (...) {
        FRefrData = false;
        LogSwallowedException("TFormAudioOptions.SpeedManualPanelResize");
        return;
    }
    FRefrData = false;
}

// Spreads the ticks and captions over the panel's width, then decides which captions have room.
// Real widths are measured each time because the captions size themselves to their text.
void TFormAudioOptions::PanelMarkerResize(TObject *)
{
    std::array<int32_t, SpeedScale::MarkCount> marks{};
    std::array<int32_t, SpeedScale::MarkCount> labels{};
    for (size_t i = 0; i < marks.size(); ++i) {
        marks[i] = Image_MarkerBand[i]->Width();
        labels[i] = SpeedLabel[i]->Width();
    }
    const std::vector<SpeedScale::TMarkPlace> places =
        SpeedScale::SpreadMarks(PanelMarker->Width(), Image_MarkerBand[0]->Left(), marks, labels);
    for (size_t i = 0; i < places.size() && i < marks.size(); ++i) {
        Image_MarkerBand[i]->SetLeft(places[i].MarkLeft);
        SpeedLabel[i]->SetLeft(places[i].LabelLeft);
    }
    // Where the marks stand too close for their captions, only captions that keep clear of each
    // other are shown, the ends and the round speeds first ("1.0", "2.0", "5.0") so that a narrow
    // page still reads as a scale.
    constexpr int32_t Gap = 4;
    // Each index from 0 to 13 must appear exactly once, or a caption would never be considered.
    // Index 3 is tested while nothing else is shown, so it is always visible.
    constexpr std::array<size_t, SpeedScale::MarkCount> Priority = {3,  0, 13, 5, 8, 1,  6,
                                                                    10, 2, 4,  7, 9, 11, 12};
    std::array<bool, SpeedScale::MarkCount> shown{};
    for (size_t i : Priority) {
        const int32_t left = SpeedLabel[i]->Left(), right = left + SpeedLabel[i]->Width();
        bool clear = true;
        // A caption passes if it ends at least Gap before a shown one or starts at least Gap after
        // it. Beside one that spans 100 to 128, a caption starting at 132 is shown and one
        // starting at 131 is not.
        for (size_t k = 0; k < shown.size() && clear; ++k)
            clear = !shown[k] || right + Gap <= SpeedLabel[k]->Left() ||
                    SpeedLabel[k]->Left() + SpeedLabel[k]->Width() + Gap <= left;
        shown[i] = clear;
    }
    for (size_t i = 0; i < shown.size(); ++i)
        SpeedLabel[i]->SetVisible(shown[i]);
}
