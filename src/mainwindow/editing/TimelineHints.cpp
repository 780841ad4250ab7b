// The timeline's first-use hint timers and the layer rows' thumbnails.
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Resamplers.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Timer.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/TimelineHintRules.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/shell/StartScreen.h"
#include "src/project/VideoItem.h"
#include "src/sharedforms/FormHintHistory.h"
#include "src/sharedforms/HintOverlays.h"
#include "src/start/HintBalloons.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineSlides.h"

#include <mutex>

namespace
{

// The timer belongs to Form, which frees it, and starts switched off, so nothing ticks until a
// hint is armed.
TTimer *MakeHintTimer(TMainForm *Form, const char *Name, uint32_t Interval, TNotifyEvent OnTimer)
{
    auto *t = new TTimer(Form);
    t->SetName(QString::fromLatin1(Name));
    t->SetEnabled(false);
    t->SetInterval(Interval);
    t->SetOnTimer(std::move(OnTimer));
    return t;
}

// Switching a running timer off and on begins its interval anew; setting Enabled to true alone
// would leave the current countdown going.
void Restart(TTimer *Timer)
{
    Timer->SetEnabled(false);
    Timer->SetEnabled(true);
}

} // namespace

// Must run before any method that arms a hint or reads a timer's Tag, since those use the pointers
// without a test. The handlers capture this, which holds because the form owns the timers.
void TMainForm::CreateTimelineHintTimers()
{
    TimerCuttingHint = MakeHintTimer(this, "TimerCuttingHint", 1000,
                                     [this](TObject *Sender) { TimerCuttingHintTimer(Sender); });
    TimerHintImprove = MakeHintTimer(this, "TimerHintImprove", 800,
                                     [this](TObject *Sender) { TimerHintImproveTimer(Sender); });
    TimerHintPanZoom = MakeHintTimer(this, "TimerHintPanZoom", 100,
                                     [this](TObject *Sender) { TimerHintPanZoomTimer(Sender); });
    TimerHintStretchInFrame = MakeHintTimer(this, "TimerHintStretchInFrame", 2000, [this](TObject *Sender) {
        TimerHintStretchInFrameTimer(Sender);
    });
    TimerHintVideoLayers = MakeHintTimer(this, "TimerHintVideoLayers", 5000,
                                         [this](TObject *Sender) { TimerHintVideoLayersTimer(Sender); });
    TimerShowOptions = MakeHintTimer(this, "TimerShowOptions", 200,
                                     [this](TObject *Sender) { TimerShowOptionsTimer(Sender); });
}

// Redraws the thumbnails of the layer rows through one shared work bitmap; the video layers' row
// is included only when VideoLayerUpdate is set. Without a timeline model nothing happens.
void TMainForm::InitTimeLineLayersPreview(bool VideoLayerUpdate)
{
    TTimeLineModel *model = TimeLineModel();
    if (model == nullptr)
        return;
    TBitmap32 work;
    work.SetResampler(std::make_unique<TDraftResampler>());
    {
        // The visible-layer pass draws the same layers on its worker.
        const std::lock_guard lock(Preview().LayerLock());
        MakeLayerThumbnails(*model->LayersList(), work);
        if (VideoLayerUpdate)
            MakeLayerThumbnails(*model->VideoLayersList(), work);
    }
    // The repaint is asked for after the lock's block has ended, so the worker isn't held up by
    // it.
    TimeLine->InvalidateComponent(false);
}

// Makes one attempt at the cutting hint and records it in the timer's Tag: 0 is not tried yet, 1
// tried, 2 shown and waiting for SelectAfterBatch to act on it. Only an inactive main window leads
// to another tick.
void TMainForm::TimerCuttingHintTimer(TObject *)
{
    if (Screen->ActiveForm() != this) {
        // Another window is in front: the next try a full interval later.
        Restart(TimerCuttingHint);
        return;
    }
    // Switched off before the hint opens, so no further tick can start a second one. An empty
    // timeline leaves the Tag as it was, and StartCuttingHintNow can still try later.
    TimerCuttingHint->SetEnabled(false);
    if (TimeLineModel()->FrameList()->Count() == 0)
        return;
    TimerCuttingHint->SetTag(1);
    const TSlideDrawInfo *slide = TimeLine->TimeLineBlock()->LayerSlides->GetFirstVisibleSlides();
    // A row that laid out no slide yet has nothing to point at.
    if (slide == nullptr)
        return;
    const TRect target = CuttingHintTarget(slide->Rect, slide->TransitionRect);
    THintOverlayRequest request;
    const TVideoItem *first = TimeLineModel()->FrameList()->GetFrame(0)->DataPointer();
    request.FirstClipKind = first != nullptr ? first->TypeItem : 0;
    // The hint points at the first clip: a later one selected gives way to it.
    request.Prepare = [this](std::vector<THintOverlay::TTarget> &Targets) {
        if (TimeLine->FrameIndex() <= 0)
            return;
        TimeLineModel()->SelectFrame(0, false, true);
        TimeLine->Repaint();
        if (const TSlideDrawInfo *s = TimeLine->TimeLineBlock()->LayerSlides->GetFirstVisibleSlides())
            Targets[0].Rect = CuttingHintTarget(s->Rect, s->TransitionRect);
    };
    // Anything but "nothing shown or closed by a key" has the batch select the first clip.
    if (ShowCuttingHint(this, TimeLine, target, request) != mrCancel)
        TimerCuttingHint->SetTag(2);
}

void TMainForm::TimerHintImproveTimer(TObject *)
{
    TimerHintImprove->SetEnabled(false);
    TControl *button = dynamic_cast<TControl *>(FindComponent(QStringLiteral("ButtonCtgImprovement")));
    if (button == nullptr || !button->Visible())
        return;
    TimerHintImprove->SetTag(1);
    // The improvements balloon (ShowHintImprove) is the clip panel's and is not built yet.
    TimerHintImprove->SetTag(0);
}

// One tick shared by the three balloon timers; true tells the caller to show its balloon now.
// While the anchor button is disabled the timer goes on; once the gates are open and Wanted is
// false, it stops and the result is false.
bool TMainForm::BalloonTimerTick(TTimer *Timer, const char *Anchor, bool Wanted)
{
    auto *button = dynamic_cast<TControl *>(FindComponent(QString::fromLatin1(Anchor)));
    // A tool button the window does not have can never be enabled: no point in polling for it.
    if (button == nullptr) {
        Timer->SetEnabled(false);
        return false;
    }
    THintGates gates;
    gates.AnchorEnabled = button->Enabled();
    // The list holds the caller's own balloon too, so a timer armed again while its balloon is up
    // waits instead of showing it twice.
    gates.OtherHintVisible = IsFormHintHistoryVisible() || IsHintStretchInFrameVisible() ||
                             IsHintPanZoomVisible() || IsHintVideoLayersVisible();
    gates.MainWindowActive = Screen->ActiveForm() == this;
    gates.Wanted = Wanted;
    // Both Stop and Show end the polling, so the timer is already off when the caller opens its
    // balloon.
    const THintTick tick = BalloonTick(gates);
    if (tick != THintTick::Wait)
        Timer->SetEnabled(false);
    return tick == THintTick::Show;
}

// The balloons point at their button's client point (-3, 5), on the screen.
namespace
{
// The callers come here only after BalloonTimerTick has found the same anchor, so the (0, 0) for a
// missing button is just a fallback.
TPoint BalloonPoint(TMainForm &Form, const char *Anchor)
{
    auto *button = dynamic_cast<TControl *>(Form.FindComponent(QString::fromLatin1(Anchor)));
    return button ? button->ClientToScreen(TPoint{-3, 5}) : TPoint{0, 0};
}
} // namespace

void TMainForm::TimerHintPanZoomTimer(TObject *)
{
    if (BalloonTimerTick(TimerHintPanZoom, "SpeedButtonToolsPanZoom", ProgramOptions.HintPanZoomFlag)) {
        const TPoint p = BalloonPoint(*this, "SpeedButtonToolsPanZoom");
        ShowHintPanZoom(BalloonHintHost(*this), p.X, p.Y);
    }
}

void TMainForm::TimerHintStretchInFrameTimer(TObject *)
{
    if (BalloonTimerTick(TimerHintStretchInFrame, "SpeedButtonToolsStretchInFrame",
                         ProgramOptions.HintStretchInFrame)) {
        const TPoint p = BalloonPoint(*this, "SpeedButtonToolsStretchInFrame");
        ShowHintStretchInFrame(BalloonHintHost(*this), p.X, p.Y);
    }
}

// The project conditions are read afresh on each tick. They count only once the gates are open: a
// project that then has no clip, or already has a video layer, stops the timer without a balloon.
void TMainForm::TimerHintVideoLayersTimer(TObject *)
{
    const TTimeLineModel &m = *TimeLineModel();
    if (BalloonTimerTick(TimerHintVideoLayers, "SpeedButtonAddVideoLayer",
                         ProgramOptions.FormHintVideoLayers && m.FrameList()->Count() > 0 &&
                             m.VideoLayersList()->Count() == 0)) {
        const TPoint p = BalloonPoint(*this, "SpeedButtonAddVideoLayer");
        ShowHintVideoLayers(BalloonHintHost(*this), p.X, p.Y);
    }
}

// Tries at once instead of waiting for the interval, but only while no attempt has been recorded.
// If another window is active, the handler starts the timer and the attempt follows a second
// later.
void TMainForm::StartCuttingHintNow()
{
    if (TimerCuttingHint->Tag() == 0)
        TimerCuttingHintTimer(this);
}

// Carries the hint's state from the Tag through BatchSelection and back. With Tag 2, FirstAdded -1
// and 5 clips it returns 0 and leaves Tag 1; the same call again returns 4. A Tag of 1 set here
// also keeps StartCuttingHintNow from trying.
int32_t TMainForm::SelectAfterBatch(int32_t FirstAdded, int32_t ClipCount)
{
    int32_t state = int32_t(TimerCuttingHint->Tag());
    const int32_t index = BatchSelection(FirstAdded, ClipCount, state);
    TimerCuttingHint->SetTag(state);
    return index;
}

// At most one of the two is armed per call: the pan and zoom hint gets its turn only when the
// stretch hint's flag is off, so the two don't compete.
void TMainForm::ArmBatchHints()
{
    if (ProgramOptions.HintStretchInFrame)
        TimerHintStretchInFrame->SetEnabled(true);
    else if (ProgramOptions.HintPanZoomFlag)
        TimerHintPanZoom->SetEnabled(true);
}

// Arming only starts the polling; whether the balloon appears is decided by the tick. False ends a
// wait that is under way.
void TMainForm::ArmVideoLayersHint(bool Value)
{
    TimerHintVideoLayers->SetEnabled(Value);
}
