/*
 * Drives the timeline model through selecting, deleting, moving and refitting slides, layers,
 * music and records. A fixture joins the model's callbacks to one log, so a test can check the
 * events and also their order across lists. Slides are named by number, which lets a short string
 * show their order after a move. The time-based tests place items by begin and end, call one model
 * operation and compare the new times and levels. Music and layers that collide are lifted to
 * another level, while records stay on one level and make room instead.
 */
#include "src/timeline/TimeLineModel.h"
#include "EventLog.h"

#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

namespace
{
// Both ends are timeline times. A layer takes them directly as its cut, while a track turns them
// into a start and a length.
struct TModelSpan {
    int64_t begin, end;
    int32_t level = 0;
};

class TimeLineModel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The slide's index is worked out when the event fires, so the log shows positions as they
        // are then, not as they were at the start.
        FrameList()->OnSelect = log.Handler(QStringLiteral("select"), [this](TObject *s) {
            return QString::number(FrameList()->IndexOf(static_cast<TFrame *>(s)));
        });
        FrameList()->OnUnSelect = log.Handler(QStringLiteral("unselect"), [this](TObject *s) {
            return QString::number(FrameList()->IndexOf(static_cast<TFrame *>(s)));
        });
        // The flag is kept visible in the log: "repaint" stands for true and "repaint now" for
        // false, so a test notices when one replaces the other.
        model.OnInvalidate = [this](bool checkTime) {
            log.Entries << (checkTime ? QStringLiteral("repaint") : QStringLiteral("repaint now"));
        };
        model.OnUpdateHorizScrollBar = log.Handler(QStringLiteral("hbar"));
        model.OnUpdateVertScrollBar = log.Handler(QStringLiteral("vbar"));
        model.OnCloseEditor = log.Handler(QStringLiteral("close editor"));
        model.OnScrollToItem = [this](TObject *list, int32_t index) {
            log.Entries << QStringLiteral("scroll %1 %2").arg(ListName(list)).arg(index);
        };
        model.OnBeforeMoveFrame = [this](TObject *, int32_t from, int32_t to) {
            log.Entries << QStringLiteral("move %1>%2").arg(from).arg(to);
        };
        // Runs before the deletion, so the layer's title can still be read.
        model.OnBeforeDelLayer = [this](TObject *, TLayerTrack *layer) {
            log.Entries << QStringLiteral("delete layer ") + layer->Title;
        };
    }

    // Tells the lists apart by address, as the callback passes a plain TObject. A list not named
    // here, such as the video layers, shows as "?".
    QString ListName(TObject *list) const
    {
        if (list == model.FrameList())
            return QStringLiteral("slides");
        if (list == model.LayersList())
            return QStringLiteral("layers");
        if (list == model.TrackList())
            return QStringLiteral("music");
        if (list == model.RecordsTrackList())
            return QStringLiteral("records");
        return QStringLiteral("?");
    }

    TFrameList *FrameList() const { return model.FrameList(); }

    // Names start at 0 on each call, so the order string is clear only after a single call with at
    // most ten slides.
    void AddSlides(int n)
    {
        for (int i = 0; i < n; ++i)
            model.AddEmptyFrame()->SetName(QString::number(i));
    }

    QString SlideOrder() const
    {
        QString s;
        for (int i = 0; i < FrameList()->Count(); ++i)
            s += FrameList()->GetFrame(i)->Name();
        return s;
    }

    TLayerTrack *AddLayer(TlayersList *list, TModelSpan s, const QString &title = QString())
    {
        auto *l = new TLayerTrack(list);
        l->CutBegin = s.begin;
        l->CutEnd = s.end;
        l->SetLevel(s.level);
        l->Title = title;
        // The level is set before the layer is added, since the list keeps the level it is given.
        list->AddLayer(l, true);
        return l;
    }

    TMusicTrack *AddTrack(TTrackList *list, TModelSpan s)
    {
        auto *t = new TMusicTrack(list);
        t->SetTimeStart(s.begin);
        // CutBegin stays at 0, so at speed 1 the cut's end is the length.
        t->CutEnd = s.end - s.begin;
        t->Duration = 100000;
        t->SetLevel(s.level);
        list->AddTrack(t, true);
        return t;
    }

    TTimeLineModel model;
    TEventLog log;
};
} // namespace

// Compares the whole log, so an extra, missing or swapped event fails the test. The model starts
// in storyboard mode; switching to the time scale changes the sequence for the same call.
TEST_F(TimeLineModel, SelectFrameEventsInOrder)
{
    AddSlides(3);
    FrameList()->GetFrame(0)->SetSelect(true);
    AddTrack(model.TrackList(), {0, 1000});
    log.Clear();
    model.SelectFrame(2, true, true);
    EXPECT_EQ(log.Text(), "unselect 0, repaint, select 2, scroll slides 2, repaint");

    model.SetMode(tlmTimeLine);
    FrameList()->GetFrame(0)->SetSelect(true);
    log.Clear();
    model.SelectFrame(2, true, true);
    EXPECT_EQ(log.Text(), "repaint, unselect 2, select 2, repaint now, scroll slides 2, repaint");
    // The log shows an unselect for slide 2 only, so the release of slide 0 has to be checked by
    // its state.
    EXPECT_FALSE(FrameList()->GetFrame(0)->Select());
    EXPECT_EQ(model.IsTracksSelect(), 0);

    log.Clear();
    // An index below 0 is taken as 0. With both flags false the slide is still selected and made
    // current, but no select or scroll event is sent.
    model.SelectFrame(-7, false, false);
    EXPECT_EQ(log.Text(), "repaint, repaint");
    EXPECT_TRUE(FrameList()->GetFrame(0)->Select());
    EXPECT_EQ(model.IsSelect(), 1);
    EXPECT_EQ(model.FrameIndex(), 0);

    log.Clear();
    // Index 9 is past the end and is taken as the last slide, 2.
    model.SelectEffect(9, true);
    EXPECT_EQ(log.Text(), "repaint, select 2, repaint now, scroll slides 2, repaint");
    EXPECT_EQ(model.IsTransitionSelect(), 0);
}

// Without slides SelectLayer changes nothing. With slides, an index past the end selects the last
// layer and the selected slide is let go, which the log shows first.
TEST_F(TimeLineModel, SelectingItemsNeedsSlides)
{
    AddLayer(model.LayersList(), {0, 1000});
    AddLayer(model.LayersList(), {2000, 3000});
    // Adding a layer leaves it selected, so it is let go by hand to start from an empty selection.
    model.LayersList()->GetLayer(1)->SetSelect(false);
    model.SelectLayer(0);
    EXPECT_EQ(model.IsLayersSelect(), 0);
    EXPECT_EQ(model.FirstSelectLayer(), nullptr);

    AddSlides(2);
    FrameList()->GetFrame(1)->SetSelect(true);
    log.Clear();
    model.SelectLayer(5);
    EXPECT_EQ(model.IsLayersSelect(), 1);
    EXPECT_EQ(model.FirstSelectLayer(), model.LayersList()->GetLayer(1));
    EXPECT_EQ(model.IsSelect(), 0);
    EXPECT_EQ(log.Text(), "unselect 1, repaint, repaint, scroll layers 1, repaint");
}

// Music and records exclude each other: selecting in one row empties the other's selection. This
// holds in storyboard mode too, which the assertion pins down before the calls.
TEST_F(TimeLineModel, RecordsSelectThroughTheTimeScaleViewInAnyMode)
{
    AddSlides(1);
    AddTrack(model.TrackList(), {0, 1000});
    AddTrack(model.RecordsTrackList(), {0, 500});
    AddTrack(model.RecordsTrackList(), {600, 900});
    model.RecordsTrackList()->GetTrack(1)->SetSelect(false);
    ASSERT_EQ(model.Mode(), tlmStoryBoard);
    log.Clear();
    model.SelectRecord(0);
    EXPECT_EQ(model.IsRecordsSelect(), 1);
    EXPECT_EQ(model.IsTracksSelect(), 0);
    // Only this entry matters here; the rest of the sequence is left open.
    EXPECT_TRUE(log.Entries.contains("scroll records 0"));

    model.SelectMusic(0);
    EXPECT_EQ(model.IsTracksSelect(), 1);
    EXPECT_EQ(model.IsRecordsSelect(), 0);
    // No list counts as nothing selected.
    EXPECT_EQ(model.IsTrackListSelect(nullptr), 0);
}

TEST_F(TimeLineModel, SelectAllAndDeselect)
{
    EXPECT_FALSE(model.SelectAll());
    AddSlides(3);
    log.Clear();
    EXPECT_TRUE(model.SelectAll());
    EXPECT_EQ(log.Text(), "select 0, select 1, select 2, repaint");
    EXPECT_EQ(model.FirstSelectFrame(), FrameList()->GetFrame(0));
    log.Clear();
    // The argument is the index to keep: slides 0 and 2 are let go, 1 stays without an event of
    // its own. With -1 none is kept and there is no current slide.
    EXPECT_TRUE(model.DeselectAll(1));
    EXPECT_EQ(log.Text(), "unselect 0, unselect 2, repaint");
    // The clip kept selected is the current one, not the last selected before.
    EXPECT_EQ(model.FrameIndex(), 1);
    model.DeselectAll(-1);
    EXPECT_EQ(model.FrameIndex(), -1);
    EXPECT_EQ(model.IsSelect(), 0);

    auto *video = new TVideoLayerTrack(model.VideoLayersList());
    model.VideoLayersList()->AddLayer(video, true);
    AddLayer(model.LayersList(), {0, 10});
    EXPECT_EQ(model.FirstSelectVideoLayer(), video);
    // The index applies to the layers and the video layers alike. Each list keeps its item 0,
    // hence 1 + 1 = 2.
    model.DeselectLayers(0);
    EXPECT_EQ(model.IsLayersSelect() + model.IsVideoLayersSelect(), 2);
    model.DeselectLayers(-1);
    EXPECT_EQ(model.IsLayersSelect() + model.IsVideoLayersSelect(), 0);
    EXPECT_EQ(model.LayersList()->LastSelectIndex(), -1);
}

// Commands act on the current clip: while any clip is drawn selected it is one of those, whatever
// else names a clip current (the preview's report of the clip under the cursor, a Ctrl+click that
// lets the current clip go, a deselection that keeps another clip).
TEST_F(TimeLineModel, TheCurrentClipIsOneDrawnSelectedWhileAnyIs)
{
    struct Case {
        const char *name;
        std::function<void(TTimeLineModel &)> change;
        int32_t current;
    };
    const Case cases[] = {
        {"another clip reported current",
         [](TTimeLineModel &m) {
             m.SelectFrame(2, false, false);
             m.SetFrameIndex(1);
         },
         2},
        {"the current clip let go of with others kept",
         [](TTimeLineModel &m) {
             m.FrameList()->GetFrame(0)->SetSelect(true);
             m.FrameList()->GetFrame(3)->SetSelect(true);
             m.FrameList()->GetFrame(3)->SetSelect(false);
         },
         0},
        {"its transition let go of with others kept",
         [](TTimeLineModel &m) {
             m.FrameList()->GetFrame(1)->SetSelect(true);
             m.FrameList()->GetFrame(2)->SetSelectEffect(true);
             m.FrameList()->GetFrame(2)->SetSelectEffect(false);
         },
         1},
        {"all but one deselected",
         [](TTimeLineModel &m) {
             m.SelectAll();
             m.DeselectAll(1);
         },
         1},
        {"nothing selected: the clip reported", [](TTimeLineModel &m) { m.SetFrameIndex(2); }, 2},
    };
    for (const Case &c : cases) {
        // A fresh model for each case, so that no selection carries over from the one before.
        TTimeLineModel m;
        for (int i = 0; i < 4; ++i)
            m.AddEmptyFrame();
        c.change(m);
        EXPECT_EQ(m.FrameIndex(), c.current) << c.name;
        // The model and its slide list must agree on the current slide, since either may be asked.
        EXPECT_EQ(m.FrameList()->LastSelectIndex(), c.current) << c.name;
    }
}

TEST_F(TimeLineModel, DelFrameKeepsTheLastSelectedIndexOnItsSlide)
{
    struct Case {
        int32_t index, lastBefore, lastAfter;
        bool result;
    };
    // Deleting slide 2 moves a later index down (5 becomes 4), clears the index of the deleted
    // slide itself (-1) and leaves an earlier one alone. Index 7 of six slides is refused and
    // changes nothing.
    const Case cases[] = {{2, 5, 4, true}, {2, 2, -1, true}, {2, 1, 1, true}, {7, 5, 5, false}};
    for (const Case &c : cases) {
        TTimeLineModel m;
        for (int i = 0; i < 6; ++i)
            m.AddEmptyFrame();
        m.SetFrameIndex(c.lastBefore);
        EXPECT_EQ(m.DelFrame(c.index), c.result) << c.index << " " << c.lastBefore;
        EXPECT_EQ(m.FrameIndex(), c.lastAfter) << c.index << " " << c.lastBefore;
    }

    AddSlides(4);
    FrameList()->SetLastSelectIndex(3);
    log.Clear();
    EXPECT_TRUE(model.DelFrame(FrameList()->GetFrame(1)));
    EXPECT_EQ(model.FrameIndex(), 3);
    EXPECT_EQ(log.Text(), "close editor, hbar, repaint");
}

// The selected slides are first gathered next to the one being dragged and then moved as a block,
// keeping their order among themselves.
TEST_F(TimeLineModel, MoveSelectionGathersThenMoves)
{
    AddSlides(6);
    FrameList()->GetFrame(1)->SetSelect(true);
    FrameList()->GetFrame(3)->SetSelect(true);
    log.Clear();
    EXPECT_FALSE(model.MoveSelection(3, 5));
    EXPECT_EQ(SlideOrder(), "024513");
    // From 012345, 1>2 puts slide 1 next to slide 3 (021345). Then 3>5 gives 021453, and 2>4
    // brings slide 1 behind it: 024513. Each move's indexes refer to the order left by the move
    // before.
    EXPECT_EQ(log.Text(), "move 1>2, move 3>5, move 2>4, repaint, hbar");

    struct Case {
        std::initializer_list<int> selected;
        int32_t from, to;
        const char *order;
    };
    // Going left, the block starts at the target: 4 and 5 dropped at 0 give 450123. Going right,
    // it ends there: 0 and 2 dropped at 5 give 134502. With all slides selected no order can
    // change.
    const Case cases[] = {
        {{4}, 4, 0, "401235"},
        {{0, 1, 2, 3, 4, 5}, 0, 5, "012345"},
        {{4, 5}, 4, 0, "450123"},
        {{0, 2}, 2, 5, "134502"},
    };
    for (const Case &c : cases) {
        TTimeLineModel m;
        for (int i = 0; i < 6; ++i)
            m.AddEmptyFrame()->SetName(QString::number(i));
        for (int i : c.selected)
            m.FrameList()->GetFrame(i)->SetSelect(true);
        m.MoveSelection(c.from, c.to);
        QString order;
        for (int i = 0; i < 6; ++i)
            order += m.FrameList()->GetFrame(i)->Name();
        EXPECT_EQ(order, c.order) << c.from << "->" << c.to;
    }
}

TEST_F(TimeLineModel, ClearAndClearSelection)
{
    // Returns false when nothing is selected, here because there are no slides at all.
    EXPECT_FALSE(model.ClearSelection());
    AddSlides(4);
    FrameList()->GetFrame(1)->SetSelect(true);
    FrameList()->GetFrame(2)->SetSelect(true);
    EXPECT_TRUE(model.ClearSelection());
    EXPECT_EQ(SlideOrder(), "03");
    EXPECT_EQ(model.FrameIndex(), -1);

    AddLayer(model.LayersList(), {0, 10});
    AddTrack(model.TrackList(), {0, 10});
    model.RecordsTrackList()->SetFadersEnabled(true);
    model.TrackList()->SetVolume(30);
    log.Clear();
    EXPECT_TRUE(model.Clear());
    EXPECT_EQ(log.Text(), "close editor, hbar, vbar, repaint");
    EXPECT_EQ(FrameList()->Count() + model.LayersList()->Count() + model.TrackList()->Count(), 0);
    EXPECT_EQ(model.TrackList()->Volume(), 100);
    // The two rows end with different settings: fades are on for music and off for records, even
    // though they had been switched on for the records just before.
    EXPECT_TRUE(model.TrackList()->FadersEnabled());
    EXPECT_FALSE(model.RecordsTrackList()->FadersEnabled());
    // A second call finds nothing left to clear and reports it with false.
    EXPECT_FALSE(model.Clear());
}

// Slides last 4000 and transitions 2000 here, and neighbours share a transition, so each side
// loses half of it. Slide 1 starts at 4000 - 1000 = 3000 and slide 2 at 3000 + 4000 - 1000 - 1000
// = 5000.
TEST_F(TimeLineModel, PreviousDurationSubtractsHalfTransitions)
{
    AddSlides(3);
    EXPECT_DOUBLE_EQ(model.GetPreviusDuration(FrameList()->GetFrame(0)), 0);
    EXPECT_DOUBLE_EQ(model.GetPreviusDuration(FrameList()->GetFrame(1)), 3000);
    EXPECT_DOUBLE_EQ(model.GetPreviusDuration(FrameList()->GetFrame(2)), 5000);
    // An odd length shows that the half is not rounded: 4000 - 500.5 = 3499.5. It also shows that
    // slide 0's own transition is the one that shifts slide 1.
    FrameList()->GetFrame(0)->SetEffectDuration(1001);
    EXPECT_DOUBLE_EQ(model.GetPreviusDuration(FrameList()->GetFrame(1)), 3499.5);
}

TEST_F(TimeLineModel, DelLayersToTimeInterval)
{
    TlayersList *layers = model.LayersList();
    AddLayer(layers, {500, 4000, 0}, "over");
    AddLayer(layers, {3500, 4500, 1}, "after");
    AddLayer(layers, {1200, 1800, 2}, "inside");
    AddLayer(layers, {0, 100, 3}, "before");
    log.Clear();
    // The interval is 2000 long. "over" spans it and ends 2000 earlier, at 2000. "after" moves by
    // 2000 plus half of 501, cut to 250, so 3500 becomes 1250. "before" keeps its times.
    model.DelLayersToTimeInterval(layers, 1000, 3000, true, 501);
    ASSERT_EQ(layers->Count(), 3);
    EXPECT_EQ(log.Text(), "delete layer inside");
    EXPECT_EQ(layers->GetLayer(0)->CutEnd, 2000);
    EXPECT_EQ(layers->GetLayer(1)->CutBegin, 1250);
    EXPECT_EQ(layers->GetLayer(1)->CutEnd, 2250);
    // The emptied level 2 closes: the level above comes down.
    EXPECT_EQ(layers->GetLayer(2)->Level(), 2);
    EXPECT_EQ(layers->GetLayer(2)->CutEnd, 100);

    auto *video = new TVideoLayerTrack(model.VideoLayersList());
    video->CutBegin = 0;
    video->CutEnd = 5000;
    // The cut in the video counts in units a thousand times finer than the timeline: 2000000 +
    // 3000 * 1000 = 5000000. Shortening the layer has to bring this end along, or the layer would
    // show a stretch of another length.
    video->VideoCutBgn = 2000000;
    model.VideoLayersList()->AddLayer(video, true);
    model.DelLayersToTimeInterval(model.VideoLayersList(), 1000, 3000, false, 0);
    EXPECT_EQ(video->CutEnd, 3000);
    EXPECT_EQ(video->VideoCutEnd, 5000000);
}

TEST_F(TimeLineModel, DelTracksToTimeInterval)
{
    TTrackList *music = model.TrackList();
    TMusicTrack *over = AddTrack(music, {0, 2000});
    // The cut is moved to 100 .. 2100 with the length unchanged, so a result that mixes file
    // positions with timeline times would show.
    over->CutBegin = 100;
    over->CutEnd = 2100;
    TMusicTrack *longer = AddTrack(music, {500, 9000, 1});
    AddTrack(music, {1500, 1800, 3});
    TMusicTrack *after = AddTrack(music, {4000, 5000, 2});
    // "over" loses what lies past 1000 and ends its cut at 100 + 1000 = 1100. "longer" reaches
    // past both ends and stays one track, shorter by 2000: 8500 becomes 6500. "after" moves by
    // 2000 plus half of 1000, from 4000 to 1500.
    model.DelTracksToTimeInterval(music, 1000, 3000, true, 1000);
    ASSERT_EQ(music->Count(), 3);
    EXPECT_EQ(over->CutEnd, 1100);
    EXPECT_EQ(longer->CutEnd, 6500);
    EXPECT_EQ(after->TimeStart(), 1500);
    // The emptied level 3 was above this track, so its level does not change.
    EXPECT_EQ(after->Level(), 2);
}

TEST_F(TimeLineModel, MoveLayersByTime)
{
    TlayersList *layers = model.LayersList();
    AddLayer(layers, {5000, 6000}, "b");
    AddLayer(layers, {0, 3000}, "a");
    // A shift of 0 leaves the list untouched, even its unsorted order.
    model.MoveLayers(layers, 0, 0);
    EXPECT_FALSE(layers->Sorted());
    EXPECT_EQ(layers->GetLayer(0)->Title, "b");

    // Moving "b" back onto "a" lifts it to a new level.
    model.MoveLayers(layers, 4000, -3000);
    EXPECT_TRUE(layers->Sorted());
    EXPECT_EQ(layers->GetLayer(1)->Title, "b");
    EXPECT_EQ(layers->GetLayer(1)->CutBegin, 2000);
    EXPECT_EQ(layers->GetLayer(1)->Level(), 1);

    // With four arguments the call takes a begin, an end and a shift. Only items starting within 0
    // .. 1000 move, so "a" goes to 500 and "b" at 2000 stays.
    model.MoveLayers(layers, 0, 1000, 500);
    EXPECT_EQ(layers->GetLayer(0)->CutBegin, 500);
    EXPECT_EQ(layers->GetLayer(1)->CutBegin, 2000);
}

// Doubling the speed squeezes the slide from 0 .. 2000 into 0 .. 1000. A time inside it is scaled,
// 1000 to 500; a time after it moves by the 1000 saved, 3000 to 2000.
TEST_F(TimeLineModel, RescaleOverASlideWhoseSpeedChanged)
{
    TlayersList *layers = model.LayersList();
    TLayerTrack *layer = AddLayer(layers, {1000, 3000});
    model.MoveLayers(layers, 0, 2000, 1.0, 2.0);
    EXPECT_EQ(layer->CutBegin, 500);
    EXPECT_EQ(layer->CutEnd, 2000);
    // A new speed of 0 cannot be divided by, so the call leaves the layer as it is.
    model.MoveLayers(layers, 0, 2000, 1.0, 0.0);
    EXPECT_EQ(layer->CutBegin, 500);

    TMusicTrack *track = AddTrack(model.TrackList(), {1000, 3000});
    model.MoveTracks(model.TrackList(), 0, 2000, 1.0, 2.0);
    EXPECT_EQ(track->TimeStart(), 500);
    // The track now covers 500 .. 2000, so its cut is 1500 long.
    EXPECT_EQ(track->CutEnd, 1500);
}

// The same shift puts an item at 1000 .. 2000 over one at 0 .. 2000 in both rows. Music is lifted
// to level 1; a record keeps level 0 and stays on top of the other.
TEST_F(TimeLineModel, MoveTracksFitsMusicButNotRecords)
{
    AddTrack(model.TrackList(), {0, 2000});
    TMusicTrack *music = AddTrack(model.TrackList(), {3000, 4000});
    model.MoveTracks(model.TrackList(), 2500, -2000);
    EXPECT_EQ(music->TimeStart(), 1000);
    EXPECT_EQ(music->Level(), 1);

    AddTrack(model.RecordsTrackList(), {0, 2000});
    TMusicTrack *record = AddTrack(model.RecordsTrackList(), {3000, 4000});
    model.MoveTracks(model.RecordsTrackList(), 2500, -2000);
    EXPECT_EQ(record->TimeStart(), 1000);
    EXPECT_EQ(record->Level(), 0);

    // The end is exclusive: the record starting at exactly 1000 is not moved.
    model.MoveTracks(model.RecordsTrackList(), 0, 1000, 50);
    EXPECT_EQ(model.RecordsTrackList()->GetTrack(0)->TimeStart(), 50);
    EXPECT_EQ(record->TimeStart(), 1000);
}

TEST_F(TimeLineModel, ExtractAndPutBack)
{
    TTrackList *music = model.TrackList();
    AddTrack(music, {0, 1000});
    TMusicTrack *detached = AddTrack(music, {8000, 9000});
    detached->IsUnplugged = true;
    detached->FrameID = 7;
    AddTrack(music, {2000, 3000});
    TMusicTrackList taken;
    // Two tracks match for different reasons: the one at 2000 lies in the interval, and the
    // unplugged one at 8000 lies outside but belongs to slide 7.
    model.ExtractTracksToInterval(music, 7, &taken, 1500, 4000);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(music->Count(), 1);
    // Without a list to put tracks into, nothing is taken out; the count of 3 further down relies
    // on it.
    model.ExtractTracksToInterval(music, nullptr, 0, 99999);

    // Shifted back over the remaining track: fitted onto a new level.
    for (auto &t : taken)
        t->SetTimeStart(t->TimeStart() - 2000);
    bool changed = false;
    model.BackMoveTracks(music, &taken, changed);
    EXPECT_TRUE(changed);
    // The tracks have moved into the row, so the waiting list must be left empty.
    EXPECT_TRUE(taken.empty());
    ASSERT_EQ(music->Count(), 3);
    EXPECT_EQ(music->GetTrack(0)->TimeStart(), 0);
    EXPECT_EQ(music->GetTrack(1)->TimeStart(), 0);
    EXPECT_EQ(music->GetTrack(1)->Level(), 1);

    TlayersList *layers = model.LayersList();
    AddLayer(layers, {0, 1000}, "stays");
    AddLayer(layers, {1000, 2000, 0}, "moves");
    AddLayer(layers, {1500, 2500, 1}, "above");
    TLayerTrackList moved;
    // The first layer ends exactly at 1000 and is not taken.
    model.ExtractLayersToInterval(layers, &moved, 1000, 2000);
    ASSERT_EQ(moved.size(), 2u);
    for (auto &l : moved) {
        l->CutBegin -= 500;
        l->CutEnd -= 500;
    }
    model.BackMoveLayers(layers, &moved, changed);
    EXPECT_TRUE(changed);
    ASSERT_EQ(layers->Count(), 3);
    // "moves" lands on a new level 1; "above" waits above it and keeps its place over it.
    EXPECT_EQ(layers->GetLayer(1)->Title, "moves");
    EXPECT_EQ(layers->GetLayer(1)->Level(), 1);
    EXPECT_EQ(layers->GetLayer(2)->Level(), 2);
}

// The record waiting at 2500 .. 3500 overlaps the one at 3000. It keeps its time, and the later
// record is pushed to its end, 3500.
TEST_F(TimeLineModel, BackMoveRecordsMakesRoomInsteadOfANewLevel)
{
    TTrackList *records = model.RecordsTrackList();
    AddTrack(records, {0, 1000});
    AddTrack(records, {3000, 4000});
    TMusicTrackList waiting;
    // Built without a parent, so the check of Parent() below proves that the row adopts it.
    auto track = std::make_unique<TMusicTrack>(nullptr);
    track->SetTimeStart(2500);
    track->CutEnd = 1000;
    waiting.push_back(std::move(track));
    // Starts as true so that the test sees the call write false into it.
    bool changed = true;
    model.BackMoveTracks(records, &waiting, changed);
    EXPECT_FALSE(changed);
    ASSERT_EQ(records->Count(), 3);
    EXPECT_EQ(records->GetTrack(1)->TimeStart(), 2500);
    EXPECT_EQ(records->GetTrack(2)->TimeStart(), 3500);
    EXPECT_EQ(records->GetTrack(1)->Parent(), records);
    for (const auto &t : records->List())
        EXPECT_EQ(t->Level(), 0);
}

// Removing the middle slide shortens the show by 4000 less the two halves, 2000. "tail", "over"
// and "later" give up that much, while "head", which ends inside the slide, is cut back to 3000 +
// 1000 = 4000.
TEST_F(TimeLineModel, DelLayersToFrameAdjustsTheLayersOverTheSlide)
{
    AddSlides(3);
    TlayersList *layers = model.LayersList();
    // The middle slide starts at 3000, lasts 4000; the transitions around it are 1000 ms halves.
    AddLayer(layers, {3500, 5500, 0}, "inside");
    TLayerTrack *tail = AddLayer(layers, {4000, 8000, 1}, "tail");
    TLayerTrack *head = AddLayer(layers, {1000, 5000, 2}, "head");
    TLayerTrack *over = AddLayer(layers, {0, 9000, 3}, "over");
    TLayerTrack *later = AddLayer(layers, {7500, 8000, 4}, "later");
    log.Clear();
    model.DelLayersToFrame(layers, 1);
    EXPECT_EQ(log.Text(), "delete layer inside");
    EXPECT_EQ(tail->CutBegin, 2000);
    EXPECT_EQ(tail->CutEnd, 6000);
    EXPECT_EQ(head->CutEnd, 4000);
    EXPECT_EQ(over->CutEnd, 7000);
    EXPECT_EQ(later->CutBegin, 5500);
    EXPECT_EQ(later->CutEnd, 6000);

    // There is no slide 9, so the layers stay as they are.
    model.DelLayersToFrame(layers, 9);
    EXPECT_EQ(layers->Count(), 4);
    model.DelFrame(2);
    model.DelFrame(1);
    // With a single slide left, its removal takes all layers along, even "later", which starts at
    // 5500 and so after the slide's end.
    model.DelLayersToFrame(layers, FrameList()->GetFrame(0));
    EXPECT_EQ(layers->Count(), 0);
}
