// The wizard's timeline under its preview and the progress bar above it: built, wired to their
// handlers, and the preview answering what the handlers ask.
#include "src/postcard/WizardTimeLine.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ControlScaling.h"
#include "src/foundation/Posbar.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFirstPage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/postcard/PostcardHost.h"
#include "src/postcard/TemplateFilling.h"
#include "src/postcard/WizardEditor.h"
#include "src/postcard/WizardPostcardForm.h"
#include "src/preview/Players.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBitmaps.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineSlides.h"

#include <algorithm>
#include <exception>
#include <mutex>

namespace postcard
{

namespace
{

// The form hands out its editor by dereferencing a pointer, so every engine call here needs the
// editor to exist. Its Players and Worker may still be null, which is why the methods below test
// them before use and fall back to a neutral answer.
TWizardEditor &Parts(TFormWizardPostcard &Form)
{
    return Form.EditorParts();
}

// Focus is a courtesy: a view that cannot take it is left as it is.
void TryFocus(TVyqProjectView &View)
{
    // A standard exception from the focus change is logged and goes no further, so a selection
    // change that calls this still runs to its end.
    try {
        if (View.CanFocus())
            View.SetFocus();
    } catch (const std::exception &E) {
        LogSwallowedException("TFormWizardPostcard.VyqProjectView.SetFocus", QString::fromUtf8(E.what()));
    }
}

} // namespace

bool TWizardTimeLineEngine::Playing() const
{
    return FForm.GetPreviewPlaying();
}

// The running start timer is itself the mark of a pressed play that has not begun yet.
// PlayAfterSeek sets it, so no separate flag has to be kept in step.
bool TWizardTimeLineEngine::PlayPressed() const
{
    return FForm.TimerStartPlay->Enabled();
}

void TWizardTimeLineEngine::PlayClick()
{
    FForm.ButtonPlayClick();
}

bool TWizardTimeLineEngine::SeekPending() const
{
    // A seek counts as pending in two phases: while the seek timer still waits to fire, and while
    // the players carry the seek out. Testing just one of them would leave a gap in which playing
    // could start from the old place.
    const TPlayers *players = Parts(FForm).Players.get();
    return players && (players->SeekTimerEnabled() || players->Seeking(false));
}

void TWizardTimeLineEngine::PlayAfterSeek()
{
    // The start timer plays once the engine is free again.
    FForm.PanelWaitPlay->SetVisible(true);
    FForm.TimerStartPlay->SetEnabled(true);
}

void TWizardTimeLineEngine::PauseWorker()
{
    if (Parts(FForm).Worker)
        Parts(FForm).Worker->Pause_();
}

void TWizardTimeLineEngine::ResumeWorker()
{
    if (Parts(FForm).Worker)
        Parts(FForm).Worker->Resume_();
}

bool TWizardTimeLineEngine::ShiftDown() const
{
    return IsShiftKeyDown();
}

bool TWizardTimeLineEngine::DraggingSlideEdge() const
{
    // The answer comes from the slides row's last hit test, not from the pointer's present place,
    // so it is only as fresh as that test.
    const THitTestInfoSlide &hit = FForm.TimeLineControl->TimeLineBlock()->LayerSlides->FLastHitTestInfo;
    return hit.IsSeparatorLeft || hit.IsSeparatorRight;
}

int64_t TWizardTimeLineEngine::ProjectDurationMs() const
{
    // Milliseconds, and 0 as long as the form has no project editor.
    return FForm.FEditor ? FForm.FEditor->GetProjectDuration() : 0;
}

int64_t TWizardTimeLineEngine::CursorMs() const
{
    return FForm.TimeLineControl->TimeLineBlock()->TimePosition();
}

void TWizardTimeLineEngine::SetCursorMs(int64_t Ms)
{
    FForm.TimeLineControl->TimeLineBlock()->SetTimePosition(Ms);
    FForm.TimeLineControl->InvalidateComponent(false);
}

int64_t TWizardTimeLineEngine::BarMs() const
{
    return FForm.ProgressBar->Position();
}

// The label is fed from the bar's position after the change and not from Ms, so the two agree even
// if the bar did not take the value as given.
void TWizardTimeLineEngine::SetBarMs(int64_t Ms)
{
    FForm.ProgressBar->SetPosition(Ms);
    FForm.ProgressBar->Invalidate();
    FForm.ShowTimeLabel(FForm.ProgressBar->Position());
}

void TWizardTimeLineEngine::ResetFrameCut()
{
    if (Parts(FForm).Players)
        Parts(FForm).Players->FrameCutIndex = -1;
}

int64_t TWizardTimeLineEngine::PendingSeekUs() const
{
    // Microseconds, unlike the bar and the cursor, which count milliseconds; -1 when there are no
    // players.
    return Parts(FForm).Players ? Parts(FForm).Players->SeekPosition() : -1;
}

// Sends the preview to wherever the bar stands, so a caller moves the bar first. Does nothing
// without players or with an empty slides row.
void TWizardTimeLineEngine::SetVideoPosition(bool Wait, bool PrepareNext)
{
    TWizardEditor &e = Parts(FForm);
    if (!e.Players || FForm.FTimeLine->FrameList()->Count() == 0)
        return;
    const int64_t ms = FForm.ProgressBar->Position();
    e.PositionMs = ms;
    // The players count in microseconds and the bar in milliseconds: a bar at 2500 asks for
    // 2500000.
    e.Players->Seek(ms * 1000, Wait, PrepareNext);
    // The mark makes the presenter draw again on its next tick, and the timer is switched on
    // because it may be standing still. Without both, a paused preview could keep showing the
    // frame from before the seek.
    FForm.FSourceUpdate = true;
    FForm.TimerView->SetEnabled(true);
}

TLayerTrack *TWizardTimeLineEngine::ActiveLayerTrack() const
{
    // The cast also covers the case of no active layer: a null pointer stays null and the method
    // gives no track.
    const auto *active = dynamic_cast<const TVyqLayer *>(FForm.VyqProjectView->View()->GetActiveLayer());
    return active ? FForm.TimeLineControl->TimeLineBlock()->FindLayerTrack(active) : nullptr;
}

bool TWizardTimeLineEngine::HasActiveLayer() const
{
    return FForm.VyqProjectView->View()->GetActiveLayerCount() > 0;
}

void TWizardTimeLineEngine::DeselectLayers(bool Signal)
{
    FForm.VyqProjectView->View()->UnSelectLayer(Signal);
    TWizardEditor &e = Parts(FForm);
    // When the selection change started in the list of text frames, the list keeps its item and
    // the focus. Clearing them here would undo the pick the user has just made there.
    if (e.TextFrames && !e.TextFrames->SelectingFromList()) {
        e.TextFrames->SetItemIndex(-1);
        TryFocus(*FForm.VyqProjectView);
    }
}

void TWizardTimeLineEngine::UpdateVisibleLayers(int64_t Ms)
{
    Parts(FForm).Layers.VyqUpdateVisibleLayer(Ms);
}

int32_t TWizardTimeLineEngine::CurrentSlide() const
{
    return FForm.FTimeLine->FrameIndex();
}

bool TWizardTimeLineEngine::TransitionSelected() const
{
    // The model answers with a number, and only a value above 0 counts as a selected transition.
    return FForm.FTimeLine->IsTransitionSelect() > 0;
}

int32_t TWizardTimeLineEngine::PlayIndex() const
{
    return Parts(FForm).Players ? Parts(FForm).Players->FilePlayIndex() : -1;
}

std::vector<TSlideTiming> TWizardTimeLineEngine::Slides() const
{
    return Parts(FForm).Players ? SlideTimings(*Parts(FForm).Players) : std::vector<TSlideTiming>{};
}

void TWizardTimeLineEngine::EnablePlayerControls(bool Enable)
{
    FForm.EnablePlayerControls(Enable);
}

// Loads the slide at Us in one go: the presenter is stopped, the seek is made with its wait flag
// set, then bar, cursor, label and layers are brought to the same time and the presenter starts
// again. For Us = 3250000 the bar and the layers get 3250 ms.
void TWizardTimeLineEngine::LoadSlideAt(int64_t Us)
{
    TWizardEditor &e = Parts(FForm);
    if (!e.Players)
        return;
    TPlayers &players = *e.Players;
    // The presenter paints no half-loaded slide meanwhile.
    std::lock_guard section(players.CS_TimerView());
    // A seek still waiting on the timer belongs to an earlier place; left enabled, it could fire
    // later and move the preview away from the slide loaded here.
    players.TimerSeekDisable();
    FForm.TimerView->SetEnabled(false);
    FForm.ProgressBar->SetPosition(Us / 1000);
    players.Seek(Us, true, true);
    FForm.ShowPreviewPosition(Us / 1000);
    // The pick may come while the timeline is still pressed: the cursor shows the loaded place.
    SetCursorMs(FForm.ProgressBar->Position());
    e.Layers.RequestTime(Us / 1000);
    // Set before the timer is enabled, so the first tick already finds the request to draw the new
    // frame.
    FForm.FSourceUpdate = true;
    FForm.TimerView->SetEnabled(true);
}

bool TWizardTimeLineEngine::PositionEventsHeld() const
{
    // Position events are held back while the seek timer is tagged 1 or enabled, or a seek is
    // running, since a time reported then may still belong to the old place. Without players the
    // answer is also true, as there is no position to follow.
    const TPlayers *players = Parts(FForm).Players.get();
    return !players || players->SeekTimerTag() == 1 || players->SeekTimerEnabled() || players->Seeking(false);
}

bool TWizardTimeLineEngine::FrameStepBusy() const
{
    // A step counts as busy while either step button carries Tag 1 or the editor still works on
    // one.
    return FForm.ButtonBackStep->Tag() == 1 || FForm.ButtonNextStep->Tag() == 1 || Parts(FForm).StepBusy();
}

void TWizardTimeLineEngine::ShowTimeLabel(int64_t Ms)
{
    FForm.ShowTimeLabel(Ms);
}

void TWizardTimeLineEngine::RequestLayersAt(int64_t Ms)
{
    Parts(FForm).Layers.RequestTime(Ms);
}

// Only true has an effect. False leaves a redraw that something else has already asked for in
// place.
void TWizardTimeLineEngine::SetUpdatePosition(bool Value)
{
    if (Value)
        FForm.FSourceUpdate = true;
}

} // namespace postcard

using postcard::TWizardEditor;

void TFormWizardPostcard::BuildTimeLine(TPanel *Editor)
{
    ProgressBar = new TPosbarEx(this);
    ProgressBar->SetName(QStringLiteral("ProgressBar"));
    ProgressBar->SetParent(Editor);
    // The range stays empty, 0 to 0, until slides give the postcard a length. The position
    // handlers are attached after these calls, so setting the start values cannot reach a preview
    // that is not made yet.
    ProgressBar->SetMin(0);
    ProgressBar->SetMax(0);
    ProgressBar->SetPosition(0);
    // The main window's flat bar; the band above it takes the page's colour.
    ProgressBar->SetBackColor(TColor(0xE7E7E7));
    ProgressBar->SetForeColor(TColor(0x3CB7F5));
    ProgressBar->SetBorderColor(TColor(0xACACAC));
    ProgressBar->SetTopColor(Editor->Color());
    ProgressBar->SetSize(6);
    ProgressBar->OnChangePosBegin = [this](TObject *, TMovingState, int64_t) { ProgressBarChangePosBegin(); };
    ProgressBar->OnChangePosMoving = [this](TObject *, TMovingState, int64_t NewPosition) {
        ProgressBarChangePosMoving(NewPosition);
    };
    ProgressBar->OnChangePosEnd = [this](TObject *, TMovingState, int64_t) { ProgressBarChangePosEnd(); };

    TimeLineControl = new TTimeLineEx(this);
    TimeLineControl->SetName(QStringLiteral("TimeLine"));
    TimeLineControl->SetParent(Editor);
    FTimeLineSkin = std::make_unique<TTimeLineSkinPreset>();
    FTimeLineSkin->ApplyTo(*TimeLineControl);
    TimeLineControl->SetMode(tlmTimeLine);
    // The model belongs to the control; the form keeps a plain pointer to it. It must be fetched
    // before the rows are wired below, because they are reached through it.
    FTimeLine = TimeLineControl->Model();
    TimeLineControl->OnMouseDown = [this](TObject *, TMouseButton Button, TShiftState Shift, int32_t X,
                                          int32_t Y) { TimeLineMouseDown(Button, Shift, X, Y); };
    TimeLineControl->OnMouseUp = [this](TObject *, TMouseButton, TShiftState, int32_t, int32_t) {
        TimeLineMouseUp();
    };
    TimeLineControl->OnMoveChangeTime = [this](TObject *) { TimeLineMoveChangeTime(); };
    TimeLineControl->OnClick = [this](TObject *) {
        // Only a slide or a transition picked on the slides row loads one.
        const THitTestInfoSlide &hit = TimeLineControl->TimeLineBlock()->LayerSlides->FLastHitTestInfo;
        if (hit.IsSlide || hit.IsTransition)
            TimeLineClick();
    };
    TimeLineControl->OnGetTransitionBitmap32 = [this](TObject *, int32_t Group, int32_t Index) {
        return TimeLineGetTransitionBitmap32(Group, Index);
    };
    // Both layer rows share the same two handlers; TimeLineSelectLayer finds out for itself which
    // row the sender is in.
    for (TlayersList *row : {FTimeLine->LayersList(), FTimeLine->VideoLayersList()}) {
        row->OnSelect = [this](TObject *Sender) { TimeLineSelectLayer(Sender); };
        row->OnUnSelect = [this](TObject *) { TimeLineUnSelectLayer(); };
    }
    // The control edits the rows itself: the preview follows each finished edit.
    TimeLineControl->OnEndChangeFrame = [this](TObject *, int32_t) { TimeLineChanged(); };
    // The control reports a move of slides also while it is under way. Only the completed one is
    // followed, as TimeLineChanged saves the template and seeks, too much for every step of a
    // drag.
    TimeLineControl->OnMoveFrames = [this](TObject *, int32_t, bool Complete) {
        if (Complete)
            TimeLineChanged();
    };
    for (TNotifyEvent *event : {&TimeLineControl->OnChangeLayers, &TimeLineControl->OnChangeTracks,
                                &TimeLineControl->OnChangeSlideTrack})
        *event = [this](TObject *) { TimeLineChanged(); };
    // The engine comes first because the preview is built on a reference to it. The members are
    // declared in the same order, so on destruction the preview goes before the engine it uses.
    FTimeLineEngine = std::make_unique<postcard::TWizardTimeLineEngine>(*this);
    FTimeLinePreview = std::make_unique<postcard::TTimeLinePreview>(*FTimeLineEngine);
}

// Brings everything that depends on the slides up to date after an edit. The order matters: the
// slides' time offsets come first, the project and the bar's range are then updated from the
// timeline, and older player items and the layers' window are dropped before the seek at the end,
// so that the seek works on the new places.
void TFormWizardPostcard::TimeLineChanged()
{
    if (!FEditor || !FEditorParts || !FEditorParts->Players || FTimeLine->FrameList()->Count() == 0)
        return;
    TWizardEditor &e = *FEditorParts;
    // The slides' places and the postcard's length follow the edit, and the preview shows it anew.
    postcard::UpdateItemTimeOffsets(*FTimeLine);
    FEditor->UpdateFromTimeLine();
    UpdatePreviewRange();
    e.Players->DropOlderItems();
    e.Layers.ResetWindow();
    e.SaveTemplate();
    ProgressBarChange();
    TimeLineControl->InvalidateComponent(false);
}

void TFormWizardPostcard::TimeLineMouseDown(TMouseButton, TShiftState, int32_t X, int32_t)
{
    FTimeLinePreview->TimeLineMouseDown(X);
}

void TFormWizardPostcard::TimeLineMouseUp()
{
    FTimeLinePreview->TimeLineMouseUp();
}

void TFormWizardPostcard::TimeLineMoveChangeTime()
{
    // Without players or slides there is nothing to seek in, so the move is ignored. The bar's
    // handlers below keep the same condition.
    if (FEditorParts && FEditorParts->Players && FTimeLine->FrameList()->Count() > 0)
        FTimeLinePreview->TimeLineMoveChangeTime();
}

void TFormWizardPostcard::ProgressBarChangePosBegin()
{
    if (FEditorParts && FEditorParts->Players && FTimeLine->FrameList()->Count() > 0)
        FTimeLinePreview->ProgressBarChangePosBegin();
}

void TFormWizardPostcard::ProgressBarChangePosMoving(int64_t NewPosition)
{
    if (FEditorParts && FEditorParts->Players && FTimeLine->FrameList()->Count() > 0) {
        // During the drag the label shows the position the event brings; once the drag ends, the
        // bar's own position is read instead.
        ShowTimeLabel(NewPosition);
        FTimeLinePreview->ProgressBarChangePosMoving(NewPosition);
    }
}

void TFormWizardPostcard::ProgressBarChangePosEnd()
{
    if (FEditorParts && FEditorParts->Players && FTimeLine->FrameList()->Count() > 0) {
        ShowTimeLabel(ProgressBar->Position());
        FTimeLinePreview->ProgressBarChangePosEnd();
    }
}

void TFormWizardPostcard::TimeLineClick()
{
    if (FEditorParts && FEditorParts->Players)
        FTimeLinePreview->TimeLineClick();
}

void TFormWizardPostcard::TimerLoadVideoTimer()
{
    if (FEditorParts && FEditorParts->Players)
        FTimeLinePreview->TimerLoadVideoTimer();
}

void TFormWizardPostcard::OnPlayerPosition(TObject *Player, int64_t PosUs)
{
    TWizardEditor &e = *FEditorParts;
    if (!e.Players)
        return;
    // The engine passes on its main slot's events only; a slot it does not know is taken as that.
    const TPlayerContext *slot = e.Players->ContextOfSender(Player);
    // An unknown sender gives a null slot and counts as the main player, so its event is not lost;
    // a known slot counts only if it is the main one.
    const bool mainPlayer = !slot || slot == e.Players->MainContext();
    FTimeLinePreview->OnPlayerPosition(mainPlayer, PosUs);
}

void TFormWizardPostcard::TimerPositionTimer()
{
    TPlayers *players = FEditorParts ? FEditorParts->Players.get() : nullptr;
    // Pressed on the timeline, the user has the cursor and the bar.
    if (!players || FTimeLinePreview->MouseDown())
        return;
    // A preview paused at its end keeps the bar there, not at the last frame's time.
    const int64_t ms = players->Playing() || ProgressBar->Position() < ProgressBar->Max()
                           ? players->Position() / 1000
                           : ProgressBar->Max();
    ShowPreviewPosition(ms);
    FEditorParts->Layers.RequestTime(ms);
}

// Carries a selection made on the timeline over to the preview: the track's row is found, the
// other selections are cleared, and the matching layer on the first page is shown and, if it is a
// text or a picture, selected.
void TFormWizardPostcard::TimeLineSelectLayer(TObject *Sender)
{
    // The wizard's own selection changes, and the view's answer to this one, come back here.
    if (FSelectLayerFlag || !FEditorParts)
        return;
    auto *track = dynamic_cast<TLayerTrack *>(Sender);
    TlayersList *list = nullptr;
    int32_t index = -1;
    // The search stops at the first row that holds the track. For a track at place 2 of the video
    // layers, the first row gives -1 and the second gives 2, so list is the second row. A sender
    // that is no layer track leaves list null and the method returns.
    for (TlayersList *row : {FTimeLine->LayersList(), FTimeLine->VideoLayersList()})
        if (index < 0 && track && (index = row->IndexOf(track)) >= 0)
            list = row;
    if (!list)
        return;
    TWizardEditor &e = *FEditorParts;
    FSelectLayerFlag = true;
    // The destructor drops the flag on every way out, exceptions included. If it stayed set, the
    // timeline's selection handlers would ignore the user from then on.
    struct TClear {
        bool &Flag;
        ~TClear() { Flag = false; }
    } clear{FSelectLayerFlag};
    try {
        FTimeLine->DeselectAll(-1);
        FTimeLine->DeselectTracks();
        TVyqView *view = VyqProjectView->View();
        if (TVyqPage *page = ::FirstPage(view)) {
            for (int32_t i = 0; i < page->Layers()->Count(); ++i) {
                auto *layer = dynamic_cast<TVyqLayer *>(page->Layers()->Items(i));
                // A layer belongs to the track if it has the track's ID or the track lists it.
                // Only the first match is handled; the loop ends there.
                if (!layer || (layer->ID() != track->ID() && track->VyqLayerFind(layer) < 0))
                    continue;
                layer->SetVisible(true);
                if (dynamic_cast<TVyqLayerText *>(layer) || dynamic_cast<TVyqLayerPicture *>(layer))
                    view->SelectLayer(layer, false);
                break;
            }
        }
        // If the view ended up with no active layer, the track does not stay selected either, so
        // the timeline shows no selection the preview lacks.
        if (!view->GetActiveLayer())
            track->SetSelect(false);
        FTimeLinePreview->ClearResumeMark();
        e.Layers.VyqUpdateVisibleLayer(ProgressBar->Position());
    } catch (const std::exception &) {
        if (AppLog)
            AppLog->LogI(
                QStringLiteral(" TFormWizardPostcard.TimeLineSelectLayer except: FIndex= %1").arg(index));
    }
}

void TFormWizardPostcard::TimeLineUnSelectLayer()
{
    if (FSelectLayerFlag || !FEditorParts)
        return;
    TVyqView *view = VyqProjectView->View();
    if (view->GetActiveLayerCount() > 0) {
        // The view's change handler would select on the timeline again.
        auto handler = std::exchange(view->OnChangeActiveLayer, nullptr);
        // Puts the handler back when the block ends, even if the deselection throws; otherwise the
        // view would stop reporting its active layer for good.
        struct TPutBack {
            TVyqView &View;
            decltype(handler) &Handler;
            ~TPutBack() { View.OnChangeActiveLayer = std::move(Handler); }
        } putBack{*view, handler};
        view->UnSelectLayer(true);
    }
    TWizardEditor &e = *FEditorParts;
    if (e.TextFrames && !e.TextFrames->SelectingFromList()) {
        e.TextFrames->SetItemIndex(-1);
        postcard::TryFocus(*VyqProjectView);
    }
}

TBitmap32 *TFormWizardPostcard::TimeLineGetTransitionBitmap32(int32_t Group, int32_t Index)
{
    // Icons exist here for group 1 only; any other group gets null, as does an icon the host fails
    // to deliver with an exception.
    if (Group != 1)
        return nullptr;
    try {
        // The timeline only draws the icon; the host keeps it.
        return const_cast<TBitmap32 *>(FHost.TransitionIcon(Index));
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("TFormWizardPostcard.TimeLineGetTransitionBitmap32 exception: ") +
                         QString::fromUtf8(E.what()));
        return nullptr;
    }
}

void TFormWizardPostcard::EnablePlayerControls(bool Enable)
{
    // The wish to enable is weighed against the number of slides in one place, and its single
    // result drives the buttons, the bar and the label's colour, so they cannot disagree.
    const postcard::TPlayerControlsState controls =
        postcard::PlayerControlsState(Enable, FTimeLine->FrameList()->Count());
    ButtonPlay->SetEnabled(controls.Enabled);
    ButtonBackStep->SetEnabled(controls.Enabled);
    ButtonNextStep->SetEnabled(controls.Enabled);
    ProgressBar->SetEnabled(controls.Enabled);
    // The font is taken as a copy, changed and set again, so that the label learns of the new
    // colour through SetFont.
    TFont font = LabelTime->Font();
    font.Color = TColor(controls.LabelColor);
    LabelTime->SetFont(font);
}

void TFormWizardPostcard::ShowTimeLabel(int64_t Ms)
{
    LabelTime->SetCaption(postcard::TimeLabelText(Ms));
}
