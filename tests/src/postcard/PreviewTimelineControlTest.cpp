// The postcard preview's timeline and progress bar as the user works them: the handlers over a
// scripted preview, then the wizard's own timeline under its preview with a real postcard.
#include "src/postcard/PreviewTimelineControl.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/MessageBox.h"
#include "src/graphics/VyqFirstPage.h"
#include "src/graphics/VyqLayer.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/postcard/PostcardHost.h"
#include "src/postcard/WizardEditor.h"
#include "src/postcard/WizardPostcardForm.h"
#include "src/preview/Players.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineMoving.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/timelinecontrol/TimeLineSlides.h"
#include "tests/common/MainThreadWait.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"
#include "tests/src/postcard/WizardTestSupport.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using postcard::TSlideTiming;
using postcard::TTimeLinePreview;

// A preview whose state the test sets and whose calls it reads back.
class TScriptedPreview final : public postcard::TTimeLinePreviewEngine
{
public:
    // The state queries hand back plain fields that the test sets, so a handler under test sees
    // exactly the situation a case describes and no clock, thread or decoder takes part.
    bool Playing() const override { return IsPlaying; }
    bool PlayPressed() const override { return false; }
    bool PositionEventsHeld() const override { return Held; }
    bool FrameStepBusy() const override { return Stepping; }
    void ShowTimeLabel(int64_t Ms) override { Label = Ms; }
    void RequestLayersAt(int64_t Ms) override { LayersAt = Ms; }
    void SetUpdatePosition(bool Value) override { Redraw = Value; }
    // The entry is written before the flag flips, so it names the action asked for. A start also
    // records the bar, which lets a test prove that the bar had reached its new place before
    // playback resumed.
    void PlayClick() override
    {
        Calls.push_back(IsPlaying ? "pause" : "play at " + std::to_string(Bar));
        IsPlaying = !IsPlaying;
    }
    bool SeekPending() const override { return Seeking; }
    // This records the request and leaves IsPlaying as it was, so a delayed start can be told
    // apart from a direct one through PlayClick.
    void PlayAfterSeek() override { Calls.push_back("play after seek"); }
    // Pausing and resuming the worker shows in this flag alone and adds nothing to Calls, so the
    // expected call lists leave it out.
    void PauseWorker() override { WorkerPaused = true; }
    void ResumeWorker() override { WorkerPaused = false; }
    bool ShiftDown() const override { return Shift; }
    bool DraggingSlideEdge() const override { return EdgeDrag; }
    int64_t ProjectDurationMs() const override { return Duration; }
    int64_t CursorMs() const override { return Cursor; }
    void SetCursorMs(int64_t Ms) override { Cursor = Ms; }
    int64_t BarMs() const override { return Bar; }
    void SetBarMs(int64_t Ms) override { Bar = Ms; }
    void ResetFrameCut() override {}
    int64_t PendingSeekUs() const override { return PendingSeek; }
    // The target is the bar, not an argument, so a handler has to move the bar before it seeks.
    // The bar counts milliseconds and the pending seek microseconds: a bar at 2500 gives 2500000.
    // The seek stays pending until a test changes it, as nothing here completes it.
    void SetVideoPosition(bool Wait, bool) override
    {
        Calls.push_back(std::string(Wait ? "seek wait " : "seek ") + std::to_string(Bar));
        PendingSeek = Bar * 1000;
    }
    TLayerTrack *ActiveLayerTrack() const override { return ActiveTrack; }
    bool HasActiveLayer() const override { return ActiveTrack != nullptr; }
    // Clearing the track makes HasActiveLayer false from here on, so a later call of the handler
    // finds no layer to let go of.
    void DeselectLayers(bool) override
    {
        Calls.push_back("deselect");
        ActiveTrack = nullptr;
    }
    // Shares its field with RequestLayersAt, so the tests check which time the layers were asked
    // for, not by which of the two calls.
    void UpdateVisibleLayers(int64_t Ms) override { LayersAt = Ms; }
    int32_t CurrentSlide() const override { return Current; }
    bool TransitionSelected() const override { return Transition; }
    int32_t PlayIndex() const override { return Shown; }
    std::vector<TSlideTiming> Slides() const override { return SlideList; }
    void EnablePlayerControls(bool Enable) override { ControlsOn = Enable; }
    // The failure is thrown before the call is recorded, so a failed load leaves no entry in
    // Calls.
    void LoadSlideAt(int64_t Us) override
    {
        if (FailLoad)
            throw std::runtime_error("decoder gone");
        Calls.push_back("load " + std::to_string(Us));
    }

    bool IsPlaying = false;
    bool Seeking = false;
    bool WorkerPaused = false;
    bool Shift = false;
    bool EdgeDrag = false;
    bool Transition = false;
    bool FailLoad = false;
    bool Held = false;
    bool Stepping = false;
    bool Redraw = false;
    // A value of -1 means the label was never written, which a written 0 could not show.
    // PendingSeek and LayersAt start at -1 for the same reason.
    int64_t Label = -1;
    bool ControlsOn = true;
    // In milliseconds, and the limit that a cursor move beyond the end is clamped to.
    int64_t Duration = 9000;
    int64_t Cursor = 0;
    int64_t Bar = 0;
    int64_t PendingSeek = -1;
    int64_t LayersAt = -1;
    int32_t Current = 0;
    int32_t Shown = 0;
    // Not owned: it points at a track that lives on the stack of the test.
    TLayerTrack *ActiveTrack = nullptr;
    std::vector<TSlideTiming> SlideList;
    std::vector<std::string> Calls;
};

using TCalls = std::vector<std::string>;

// The boundary lies between x = 89, which is still on the headers, and x = 90, which counts as a
// press on the timeline.
TEST(PreviewTimelineControl, PressOnTheRowHeadersIsNoInteraction)
{
    TScriptedPreview p;
    TTimeLinePreview t(p);
    p.IsPlaying = true;
    t.TimeLineMouseDown(89);
    EXPECT_TRUE(p.IsPlaying);
    EXPECT_FALSE(p.WorkerPaused);
    EXPECT_FALSE(t.MouseDown());
    // The release has to be harmless without a counted press before it: with no resume mark set,
    // it neither starts nor stops anything.
    t.TimeLineMouseUp();
    EXPECT_TRUE(p.Calls.empty());

    // At the headers' edge it counts: paused for the press, played on at the release.
    t.TimeLineMouseDown(90);
    EXPECT_FALSE(p.IsPlaying);
    EXPECT_TRUE(p.WorkerPaused);
    EXPECT_TRUE(t.MouseDown());
    // The bar moves while the button is down, so the resume entry shows that playback goes on from
    // the new place and not from where it was paused.
    p.Bar = 4000;
    t.TimeLineMouseUp();
    EXPECT_TRUE(p.IsPlaying);
    EXPECT_FALSE(p.WorkerPaused);
    EXPECT_FALSE(t.MouseDown());
    EXPECT_EQ(p.Calls, (TCalls{"pause", "play at 4000"}));
}

// While a seek is pending, the release hands the start over to PlayAfterSeek instead of pressing
// play. The resume mark is used up by that, so a second release could not start playback again,
// and the worker is let go in this case too.
TEST(PreviewTimelineControl, ReleaseDuringASeekPlaysOnceTheSeekIsOver)
{
    TScriptedPreview p;
    TTimeLinePreview t(p);
    p.IsPlaying = true;
    t.TimeLineMouseDown(300);
    p.Seeking = true;
    t.TimeLineMouseUp();
    EXPECT_EQ(p.Calls, (TCalls{"pause", "play after seek"}));
    EXPECT_FALSE(t.ResumeMark());
    EXPECT_FALSE(p.WorkerPaused);

    // Paused before the press: the release leaves it paused.
    TScriptedPreview paused;
    TTimeLinePreview u(paused);
    u.TimeLineMouseDown(300);
    u.TimeLineMouseUp();
    EXPECT_TRUE(paused.Calls.empty());
}

// The handlers read the position from the bar, so the test sets Bar before each of these events,
// as a real bar would have moved by then.
TEST(PreviewTimelineControl, BarDragWhilePlayingPausesAndPlaysOnAtTheDrop)
{
    TScriptedPreview p;
    TTimeLinePreview t(p);
    p.IsPlaying = true;
    p.Bar = 1000;
    t.ProgressBarChangePosBegin();
    EXPECT_FALSE(p.IsPlaying);
    EXPECT_TRUE(t.BarDragging());
    p.Bar = 2500;
    t.ProgressBarChangePosMoving(2500);
    EXPECT_EQ(p.Cursor, 2500);
    EXPECT_EQ(p.LayersAt, 2500);
    p.Bar = 6000;
    t.ProgressBarChangePosEnd();
    EXPECT_TRUE(p.IsPlaying);
    EXPECT_FALSE(t.BarDragging());
    EXPECT_EQ(p.Cursor, 6000);
    // The order matters: playback is paused before the first seek, and the seek to the drop at
    // 6000 comes before the play, so the preview starts from the dropped position. None of these
    // seeks waits for its frame.
    EXPECT_EQ(p.Calls, (TCalls{"pause", "seek 1000", "seek 2500", "seek 6000", "play at 6000"}));

    // Paused, the drop waits for its frame and nothing plays.
    TScriptedPreview q;
    TTimeLinePreview u(q);
    q.Bar = 3000;
    u.ProgressBarChangePosBegin();
    u.ProgressBarChangePosEnd();
    // The drop seeks again although the seek from the start of the drag already aims at 3000 ms.
    // The second one waits, so the picture is there when the drag ends.
    EXPECT_EQ(q.Calls, (TCalls{"seek 3000", "seek wait 3000"}));
    EXPECT_FALSE(q.IsPlaying);
}

TEST(PreviewTimelineControl, BarDragDeselectsTheActiveLayer)
{
    TScriptedPreview p;
    TTimeLinePreview t(p);
    TLayerTrack track(nullptr);
    p.ActiveTrack = &track;
    t.ProgressBarChangePosBegin();
    // The layer is let go before the first seek of the drag, hence the check on the front of the
    // list.
    EXPECT_EQ(p.Calls.front(), "deselect");
}

// The bar starts at 1500 in each case. With Shift down the cursor returns there and nothing is
// sought. Otherwise the bar follows the cursor, which is held to the 9000 ms duration unless a
// slide's edge is being dragged, since that drag may go past the present end.
TEST(PreviewTimelineControl, CursorMoves)
{
    struct TCase {
        const char *What;
        bool Shift, EdgeDrag;
        int64_t Cursor;
        int64_t WantCursor, WantBar;
        bool Seeks;
    };
    const TCase cases[] = {
        {"inside", false, false, 4200, 4200, 4200, true},
        {"beyond the end clamps", false, false, 12000, 9000, 9000, true},
        {"beyond the end while an edge is dragged", false, true, 12000, 12000, 12000, true},
        {"shift snaps back to the bar", true, false, 4200, 1500, 1500, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        TScriptedPreview p;
        TTimeLinePreview t(p);
        p.Bar = 1500;
        p.Shift = c.Shift;
        p.EdgeDrag = c.EdgeDrag;
        p.Cursor = c.Cursor;
        t.TimeLineMoveChangeTime();
        EXPECT_EQ(p.Cursor, c.WantCursor);
        EXPECT_EQ(p.Bar, c.WantBar);
        EXPECT_EQ(!p.Calls.empty(), c.Seeks);
        // The layers are asked for at the final bar position, after clamping: 9000 for a cursor at
        // 12000. Without a seek the field keeps its initial -1.
        EXPECT_EQ(p.LayersAt, c.Seeks ? c.WantBar : -1);
    }
}

TEST(PreviewTimelineControl, CursorMoveSeeksOnlyAnewAndLetsGoOfALayerOutsideItsTrack)
{
    TScriptedPreview p;
    TTimeLinePreview t(p);
    p.Cursor = 2000;
    // The same place as the cursor, since 2000 ms are 2000000 us. A pending seek to that time
    // makes another one needless.
    p.PendingSeek = 2000000;
    TLayerTrack track(nullptr);
    track.CutBegin = 1000;
    track.CutEnd = 2000;
    p.ActiveTrack = &track;
    t.TimeLineMoveChangeTime();
    // Both ends belong to the track; the seek already aims there.
    EXPECT_TRUE(p.Calls.empty());

    // One millisecond past the inclusive end of the track, 1000 to 2000, is enough both for a new
    // seek and for letting go of the layer.
    p.Cursor = 2001;
    t.TimeLineMoveChangeTime();
    EXPECT_EQ(p.Calls, (TCalls{"seek 2001", "deselect"}));

    // Playing, the move pauses and marks the preview to play on at the release.
    TScriptedPreview q;
    TTimeLinePreview u(q);
    q.IsPlaying = true;
    q.Cursor = 500;
    u.TimeLineMoveChangeTime();
    EXPECT_FALSE(q.IsPlaying);
    EXPECT_TRUE(u.ResumeMark());
}

// Neighbouring slides overlap by the transition between them, so each offset is the previous
// offset plus its duration less its transition: 0 + 3000 - 500 = 2500 ms, then 2500 + 4000 - 1000
// = 5500 ms. TransitionMs belongs to the slide that the transition leads out of.
std::vector<TSlideTiming> ThreeSlides()
{
    // A photo, a clip with a 1000 ms transition, a 25 fps clip.
    std::vector<TSlideTiming> s(3);
    s[0].DurationMs = 3000;
    s[0].TransitionMs = 500;
    s[1].Video = true;
    s[1].DurationMs = 4000;
    s[1].TransitionMs = 1000;
    s[1].TimeOffsetUs = 2500000;
    s[2].Video = true;
    s[2].DurationMs = 5000;
    s[2].TransitionMs = 700;
    s[2].TimeOffsetUs = 5500000;
    s[2].RateNum = 25;
    s[2].RateDen = 1;
    return s;
}

// Slide 3 starts at 5500000 us. The 1000 ms transition out of slide 2 still covers its beginning,
// and one frame at 25 fps lasts 40000 us, so with the extra microsecond the load goes to 6540001.
// A picked transition begins at its slide's duration less the overlap: 2500000 + 3000000 =
// 5500000.
TEST(PreviewTimelineControl, PickingASlideLoadsItWhereItShows)
{
    struct TCase {
        const char *What;
        int32_t Current;
        bool Transition;
        int64_t WantUs;
    };
    const TCase cases[] = {
        {"the first slide at its start", 0, false, 0},
        {"slide 3 one frame past the incoming transition", 2, false, 5500000 + 1000000 + 40000 + 1},
        {"a transition at its start", 1, true, 2500000 + 3000000},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        TScriptedPreview p;
        TTimeLinePreview t(p);
        p.SlideList = ThreeSlides();
        // In the last case the picked slide is also the one shown. It is loaded all the same,
        // because a selected transition lies at another time than the slide's own start.
        p.Shown = 1;
        p.Current = c.Current;
        p.Transition = c.Transition;
        t.TimeLineClick();
        EXPECT_EQ(p.Calls, TCalls{"load " + std::to_string(c.WantUs)});
        EXPECT_TRUE(p.ControlsOn);
    }
}

TEST(PreviewTimelineControl, PickingTheLoadedSlideDoesNothing)
{
    TScriptedPreview p;
    TTimeLinePreview t(p);
    p.SlideList = ThreeSlides();
    p.IsPlaying = true;
    // With the picked slide already shown, a click must not disturb playback: no pause and no
    // load.
    p.Shown = p.Current = 1;
    t.TimeLineClick();
    EXPECT_TRUE(p.Calls.empty());
    EXPECT_TRUE(p.IsPlaying);

    // A slide just added is loaded all the same, after pausing.
    t.FFirstAddFrameIndex = 1;
    t.TimeLineClick();
    // The slide starts at 2500000 and the incoming transition takes 500000, plus one microsecond.
    // This clip sets no frame rate, so no frame length is added.
    EXPECT_EQ(p.Calls, (TCalls{"pause", "load 3000001"}));
    EXPECT_EQ(t.FFirstAddFrameIndex, -1);
}

// The exception from the load must not escape the click handler, and the controls must be usable
// afterwards, or the user could not go on after one bad clip.
TEST(PreviewTimelineControl, AFailedLoadLeavesThePlayerControlsOn)
{
    TScriptedPreview p;
    TTimeLinePreview t(p);
    p.SlideList = ThreeSlides();
    p.Shown = 0;
    p.Current = 2;
    p.FailLoad = true;
    t.TimeLineClick();
    EXPECT_TRUE(p.ControlsOn);

    // Without a slide picked nothing is loaded.
    p.Current = -1;
    p.FailLoad = false;
    // The timer handler is called directly, so the check for a missing selection is met without a
    // click before it.
    t.TimerLoadVideoTimer();
    EXPECT_TRUE(p.Calls.empty());
}

// The player reports time within the clip, and the bar needs project time. For slide 2 at 3000 ms:
// less the cut's begin at 1000 leaves 2000, at double speed 1000, plus the offset 2500 gives 3500.
// A position of 99 s is first held to the cut's end at 7000, which gives 6000 / 2 + 2500 = 5500.
TEST(PreviewTimelineControl, PlayerPositionsFollowOnTheBarCursorAndLabel)
{
    struct TCase {
        const char *What;
        bool Playing, Held, Stepping, Dragging, Main;
        int32_t Shown;
        int64_t PosUs;
        int64_t WantBar, WantCursor, WantLabel;
        bool WantRedraw;
    };
    // Slide 2 is a clip cut from 1 s at double speed starting at 2.5 s on the project.
    const TCase cases[] = {
        {"paused: bar, cursor and label", false, false, false, false, true, 1, 3000000, 3500, 3500, 3500,
         true},
        {"paused past the cut's end", false, false, false, false, true, 1, 99000000, 5500, 5500, 5500, true},
        {"playing: the bar only", true, false, false, false, true, 1, 3000000, 3500, 0, -1, true},
        {"playing through a frame step", true, false, true, false, true, 1, 3000000, 0, 0, -1, true},
        {"paused while the bar is dragged: the label only", false, false, false, true, true, 1, 3000000, 0, 0,
         3500, true},
        {"a seek under way", false, true, false, false, true, 1, 3000000, 0, 0, -1, false},
        {"no slide playing", false, false, false, false, true, -1, 3000000, 0, 0, -1, false},
        {"another player: drawn again only", false, false, false, false, false, 1, 3000000, 0, 0, -1, true},
        {"a photo with pan-zoom is not redrawn", false, false, false, false, true, 0, 1000000, 1000, 1000,
         1000, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        TScriptedPreview p;
        TTimeLinePreview t(p);
        p.SlideList = ThreeSlides();
        p.SlideList[0].PanZoom = true;
        p.SlideList[1].CutBeginMs = 1000;
        p.SlideList[1].CutEndMs = 7000;
        p.SlideList[1].Speed = 2;
        p.IsPlaying = c.Playing;
        p.Held = c.Held;
        p.Stepping = c.Stepping;
        p.Shown = c.Shown;
        if (c.Dragging)
            t.ProgressBarChangePosBegin();
        // Starting a bar drag may already have placed the cursor, so it is set to 0 here and any
        // other value afterwards comes from the player position.
        p.Cursor = 0;
        t.OnPlayerPosition(c.Main, c.PosUs);
        EXPECT_EQ(p.Bar, c.WantBar);
        EXPECT_EQ(p.Cursor, c.WantCursor);
        EXPECT_EQ(p.Label, c.WantLabel);
        EXPECT_EQ(p.Redraw, c.WantRedraw);
    }

    // Pressed on the timeline, positions wait for the release.
    TScriptedPreview p;
    TTimeLinePreview t(p);
    p.SlideList = ThreeSlides();
    // The press lies beyond the headers, so it counts, and the position that arrives next must
    // leave the bar and the label alone.
    t.TimeLineMouseDown(200);
    t.OnPlayerPosition(true, 2000000);
    EXPECT_EQ(p.Bar, 0);
    EXPECT_EQ(p.Label, -1);
}

// ---- The wizard's own timeline ----

using namespace wizardtest;

// Supplies one icon, at index 3, so a test can recognise it by address. The pointer refers to a
// member and is valid as long as the host lives.
class THost final : public wizardtest::TWizardHost
{
public:
    explicit THost(const QString &UserFolder) : TWizardHost(UserFolder) { Icon.SetSize(8, 8); }
    const TBitmap32 *TransitionIcon(int32_t Index) const override { return Index == 3 ? &Icon : nullptr; }
    TBitmap32 Icon;
};

TEST(PreviewTimelineControl, WizardWithoutSlidesHasItsPlayerControlsOffAndTheLabelGrey)
{
    testsupport::TempDir dir;
    THost host(dir.file(QStringLiteral("user/")));
    TFormWizardPostcard form(nullptr, host, Shipped());
    ASSERT_NE(form.TimeLineControl, nullptr);
    EXPECT_EQ(form.TimeLineControl->Name(), QStringLiteral("TimeLine"));
    EXPECT_EQ(form.TimeLineControl->Model(), form.TimeLine());
    // Enabling is asked for outright, yet the controls stay off: having no slides outweighs the
    // request.
    form.EnablePlayerControls(true);
    for (TControl *c : std::initializer_list<TControl *>{form.ButtonPlay, form.ButtonBackStep,
                                                         form.ButtonNextStep, form.ProgressBar})
        EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
    EXPECT_EQ(form.LabelTime->Font().Color, TColor(postcard::TimeLabelNoSlides));

    // Only group 1 asks the host for a transition icon.
    EXPECT_EQ(form.TimeLineGetTransitionBitmap32(1, 3), &host.Icon);
    // The same index 3 that gave the icon above, so the null can only come from the group.
    EXPECT_EQ(form.TimeLineGetTransitionBitmap32(2, 3), nullptr);
}

// A shipped template filled with two clips and a photo: the timeline under the preview holds the
// slides, a picked slide is loaded into the preview, and a press on the headers leaves playback be.
TEST(PreviewTimelineControl, WizardTimelineShowsThePostcardAndLoadsAPickedSlide)
{
    // The services are installed before any clip is made or added to the form.
    InstallVideoItemServices();
    testsupport::TempDir dir;
    const QString clip1 = MakeClip(dir, "one.mp4", 6);
    const QString clip2 = MakeClip(dir, "two.mp4", 6);
    const QString photo = RedPhoto(dir);
    ASSERT_FALSE(photo.isEmpty());

    THost host(dir.file(QStringLiteral("user/")));
    TFormWizardPostcard form(nullptr, host, Shipped());
    testsupport::TFormAnswer<TMessageForm> answer([&](TMessageForm &M) { M.SetModalResult(mrOk); });
    ASSERT_GE(SelectTemplate(form, "holiday"), 0);
    form.ButtonNextClick(nullptr);
    ASSERT_EQ(form.AddFiles({clip1, clip2, photo}), 3);
    form.ButtonNextClick(nullptr);
    form.ButtonNextClick(nullptr);
    ASSERT_EQ(form.Step(), int32_t(TFormWizardPostcard::PageEditor));

    // The timeline lies under the preview and the bar, on the editor page, with the slides.
    TTimeLineEx &timeLine = *form.TimeLineControl;
    EXPECT_EQ(timeLine.Parent(), form.Pages[TFormWizardPostcard::PageEditor]);
    // Screen coordinates let controls be compared whatever their parents are, while Top is
    // relative to the parent.
    const auto top = [](const TControl &C) { return C.ClientToScreen({0, 0}).Y; };
    EXPECT_GE(top(timeLine), top(*form.PanelVYQ) + form.PanelVYQ->Height());
    EXPECT_GT(top(*form.ProgressBar), top(*form.PanelVYQ));
    EXPECT_LT(top(*form.ProgressBar), top(timeLine));
    EXPECT_EQ(timeLine.Model()->FrameList()->Count(), 3);
    EXPECT_TRUE(form.ProgressBar->Enabled());
    EXPECT_EQ(form.LabelTime->Font().Color, TColor(postcard::TimeLabelColor));
    postcard::TWizardEditor &parts = form.EditorParts();
    // The player's index is not relied on at once: the test waits until the first slide is the one
    // shown, so the later change to slide 3 is a real change.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return parts.Players->FilePlayIndex() == 0; }, 10000));

    // Slide 3 picked: the preview shows it just past its incoming transition.
    const std::vector<TSlideTiming> slides = postcard::SlideTimings(*parts.Players);
    ASSERT_EQ(slides.size(), 3u);
    timeLine.Model()->SelectFrame(2, false, false);
    form.TimeLineClick();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return parts.Players->FilePlayIndex() == 2; }, 10000));
    const int64_t want = slides[2].TimeOffsetUs + postcard::SlideLoadOffsetUs(slides, 2, false);
    EXPECT_EQ(form.ProgressBar->Position(), want / 1000);
    EXPECT_EQ(timeLine.TimeLineBlock()->TimePosition(), want / 1000);
    EXPECT_TRUE(form.ButtonPlay->Enabled());

    // Picked again, it stays where it is.
    form.ProgressBar->SetPosition(want / 1000 + 300);
    form.TimeLineClick();
    EXPECT_EQ(form.ProgressBar->Position(), want / 1000 + 300);

    // A greeting's track picked on the timeline selects its text in the preview, and back.
    TlayersList &texts = *timeLine.Model()->LayersList();
    ASSERT_GT(texts.Count(), 0);
    TVyqView &view = *form.VyqProjectView->View();
    timeLine.Model()->SelectLayer(0);
    auto *active = dynamic_cast<TVyqLayer *>(view.GetActiveLayer());
    ASSERT_NE(active, nullptr);
    // The found index is not negative when the layer belongs to this track, which ties the active
    // text in the preview to the track that was selected.
    EXPECT_GE(texts.GetLayer(0)->VyqLayerFind(active), 0);
    EXPECT_EQ(timeLine.Model()->FirstSelectLayer(), texts.GetLayer(0));
    timeLine.Model()->DeselectLayers(-1);
    EXPECT_EQ(view.GetActiveLayerCount(), 0);

    // Picked while playing, the track keeps the preview paused after the press.
    form.ButtonPlayClick();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return form.GetPreviewPlaying(); }, 10000));
    // At x = 400 the press is past the headers and pauses playback. The selection happens between
    // press and release, and that is what keeps the release from resuming.
    form.TimeLineMouseDown(mbLeft, {}, 400, 20);
    timeLine.Model()->SelectLayer(0);
    form.TimeLineMouseUp();
    EXPECT_FALSE(form.GetPreviewPlaying());
    // A start could also be waiting on this timer, so a paused preview alone would not show that
    // playback stays off.
    EXPECT_FALSE(form.TimerStartPlay->Enabled());
    timeLine.Model()->DeselectLayers(-1);

    // A slide moved on the timeline takes its new place on the postcard.
    const TVideoItem *moved = timeLine.Model()->FrameList()->GetFrame(0)->DataPointer();
    const TVideoItem *last = timeLine.Model()->FrameList()->GetFrame(2)->DataPointer();
    timeLine.Model()->SelectFrame(0, false, false);
    timeLine.Model()->MoveSelection(0, 2);
    // The model has the new order already. The form's handler is called for the change, and the
    // time offsets are checked after it: the moved slide no longer starts at 0, and the former
    // last one starts earlier than before.
    form.TimeLineChanged();
    EXPECT_EQ(timeLine.Model()->FrameList()->GetFrame(2)->DataPointer(), moved);
    EXPECT_GT(moved->time_offset_us, 0);
    EXPECT_LT(last->time_offset_us, slides[2].TimeOffsetUs);
    EXPECT_EQ(timeLine.Model()->FrameList()->GetFrame(0)->DataPointer()->time_offset_us, 0);

    // Playing, a press on the row headers pauses nothing.
    form.ProgressBar->SetPosition(0);
    form.ProgressBarChange();
    form.ButtonPlayClick();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return form.GetPreviewPlaying(); }, 10000));
    form.TimeLineMouseDown(mbLeft, {}, 40, 20);
    form.TimeLineMouseUp();
    EXPECT_TRUE(form.GetPreviewPlaying());
    // A press on the rows pauses it and the release plays on.
    form.TimeLineMouseDown(mbLeft, {}, 400, 20);
    EXPECT_FALSE(form.GetPreviewPlaying());
    form.TimeLineMouseUp();
    // Resuming may have to wait for a pending seek, so the playing state is waited for and not
    // read straight after the release.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return form.GetPreviewPlaying(); }, 10000));
    form.ButtonPlayClick();
}

// The wizard takes no slides onto its layer rows: a slide dragged there and let go stays where it
// was and makes no layer; let go on the slides row it moves there and the postcard follows.
TEST(PreviewTimelineControl, ASlideDroppedOnALayerRowStaysASlide)
{
    testsupport::TempDir dir;
    THost host(dir.file(QStringLiteral("user/")));
    TFormWizardPostcard form(nullptr, host, Shipped());
    testsupport::TFormAnswer<TMessageForm> answer([&](TMessageForm &M) { M.SetModalResult(mrOk); });
    ASSERT_TRUE(OpenWedding(dir, form, [](int i) { return QColor(20 + 30 * i, 30, 90); }));
    TTimeLineEx &control = *form.TimeLineControl;
    TTimeLineModel &timeLine = *control.Model();
    TTimeLineBlock &block = *control.TimeLineBlock();
    ASSERT_EQ(timeLine.FrameList()->Count(), 4);
    // Counted before the drags, so that a slide turned into a text or video layer would show as a
    // difference.
    const int32_t texts = timeLine.LayersList()->Count(), videos = timeLine.VideoLayersList()->Count();
    const TVideoItem *first = timeLine.FrameList()->GetFrame(0)->DataPointer();
    ASSERT_GE(block.LayerSlides->VisibleSlides.size(), 3u);
    // Taken once by value and used as the drop place for all three cases, unaffected by later
    // changes to the list of visible slides.
    const TRect to = block.LayerSlides->VisibleSlides[2].Rect;

    // Sends a real mouse event through the widget and keeps the application's cursor at the same
    // point, so code reading either one sees the same position. As Qt has it, a move names no
    // button but reports the left one as held, and a release reports none held.
    const auto send = [&](QEvent::Type Type, int X, int Y) {
        const QPointF local(X, Y);
        const QPointF global = control.Widget()->mapToGlobal(local);
        Mouse->SetCursorPos(TPoint{int32_t(global.x()), int32_t(global.y())});
        QMouseEvent e(Type, local, global, Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      Type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(control.Widget(), &e);
    };
    // Let go over slide 3 on each layer row, then on the slides row itself, which moves it there.
    struct Case {
        const char *Name;
        const TTimeLineLayer *Row;
        bool First; // whether it is the first slide afterwards
    };
    // The slides row has to come last: it moves the slide away from index 0, while the two layer
    // rows expect it to be first still.
    for (const Case &c : {Case{"text and picture row", block.LayerLayers.get(), true},
                          Case{"video row", block.LayerVideoLayers.get(), true},
                          Case{"slides row", block.LayerSlides.get(), false}}) {
        SCOPED_TRACE(c.Name);
        // The slide is looked up by its item, so the press lands on it wherever it stands in the
        // list at that time.
        int32_t at = 0;
        while (timeLine.FrameList()->GetFrame(at)->DataPointer() != first)
            ++at;
        const TRect start = block.LayerSlides->VisibleSlides[size_t(at)].Rect;
        const int x = (start.Left + start.Right) / 2, y = (start.Top + start.Bottom) / 2;
        const int rowY = (c.Row->Top() + c.Row->Bottom()) / 2;
        send(QEvent::MouseButtonPress, x, y);
        // The drag opens with a short move along the slides row and then goes to the target row.
        // The mode is checked before the release, or a press that never became a drag would pass
        // the layer row cases unnoticed.
        send(QEvent::MouseMove, x + 10, y);
        send(QEvent::MouseMove, (to.Left + to.Right) / 2, rowY);
        ASSERT_EQ(block.MovingMode, mmFrameFromComponent);
        send(QEvent::MouseButtonRelease, (to.Left + to.Right) / 2, rowY);
        EXPECT_EQ(timeLine.FrameList()->Count(), 4);
        EXPECT_EQ(timeLine.LayersList()->Count(), texts);
        EXPECT_EQ(timeLine.VideoLayersList()->Count(), videos);
        EXPECT_EQ(block.MovingMode, mmNone);
        // The form shown while dragging may not exist at all, hence the null check before its
        // visibility is asked.
        EXPECT_FALSE(control.MovingForm() && control.MovingForm()->Visible());
        EXPECT_EQ(timeLine.FrameList()->GetFrame(0)->DataPointer() == first, c.First);
        // The postcard takes the new order.
        EXPECT_EQ(first->time_offset_us == 0, c.First);
    }
}

} // namespace
