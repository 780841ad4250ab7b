/*
 * Checks how timeline layers get their identifiers, levels and selection, and how lists of them
 * are queried, edited and copied. A layer is built with its times and level, then handed to a list
 * by an add or insert call, which may renumber it, move it to another level and select it.
 * Identifiers come from one counter shared by all lists, so the test that checks exact numbers
 * resets it first. Levels are rows: layers overlapping in time must sit on different ones.
 */
#include "src/timeline/LayerTrack.h"
#include "EventLog.h"
#include "src/timeline/VolumeMapControl.h"

#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace
{
// Graphics-library layers are only compared by address here.
TVyqLayer *FakeLayer(uintptr_t n)
{
    // Multiplying by 16 gives distinct, non-null addresses for n from 1 up. Nothing lives there,
    // so these pointers must never be dereferenced.
    return reinterpret_cast<TVyqLayer *>(n * 16);
}

struct TSpan {
    int64_t begin, end;
    int32_t level;
};

// The layer only names the list as its parent here; the caller still has to add it, which passes
// ownership on.
TLayerTrack *NewLayer(TlayersList &list, TSpan s)
{
    auto *l = new TLayerTrack(&list);
    l->CutBegin = s.begin;
    l->CutEnd = s.end;
    l->SetLevel(s.level);
    return l;
}

// A list with the given layers, loaded as stored (levels kept).
void LoadLayerTrack(TlayersList &list, std::initializer_list<TSpan> spans)
{
    // This two-argument add leaves the level as given. The overload with an overlay result is the
    // one that looks for a free level.
    for (const TSpan &s : spans)
        list.AddLayer(NewLayer(list, s), true);
}
} // namespace

TEST(LayerTrack, NewLayerDefaults)
{
    TlayersList list;
    // Lives on the stack, so it must not be added to the list, which deletes its layers.
    TLayerTrack layer(&list);
    EXPECT_EQ(layer.ID(), -1);
    EXPECT_EQ(layer.Level(), 0);
    EXPECT_EQ(layer.CutBegin, 0);
    EXPECT_EQ(layer.CutEnd, 0);
    EXPECT_EQ(layer.VyqCount(), 0);
    EXPECT_FALSE(layer.Select());
    TVideoLayerTrack video(&list);
    EXPECT_EQ(video.AudioVolume, 128);
    EXPECT_DOUBLE_EQ(video.GainVolume, 1.0);
    EXPECT_FLOAT_EQ(video.Speed(), 1.0f);
    EXPECT_EQ(video.AudioStreamCount, -1);
}

TEST(LayerTrack, GraphicsLayerEntries)
{
    TLayerTrack layer(nullptr);
    EXPECT_EQ(layer.FirtsVyqRec(), nullptr);
    EXPECT_EQ(layer.AddVyqLayer(5, FakeLayer(1)), 0);
    // The reference is read before further entries are added, since growing the storage could move
    // the record.
    const TVyqRec &rec = *layer.FirtsVyqRec();
    EXPECT_EQ(rec.RunLineHorizDirection, hRightToLeft);
    EXPECT_EQ(rec.RunLineVertDirection, vBottomToTop);
    EXPECT_EQ(rec.TypeAnimationIn, tadLinear);
    EXPECT_TRUE(rec.AnimationIn.Empty());
    EXPECT_EQ(rec.LayerCutEnd, 0);
    layer.AddVyqLayer(6, FakeLayer(2));
    layer.AddVyqLayer(7, FakeLayer(3));
    EXPECT_TRUE(layer.IsComplex());

    // Entries are deleted by address; the result is the index removed, or -1 when the address is
    // not there.
    EXPECT_EQ(layer.DelVyqLayer(FakeLayer(9)), -1);
    EXPECT_EQ(layer.VyqCount(), 3);
    // Removing the middle entry closes the gap, so identifier 7 moves from index 2 to 1 and index
    // 2 becomes invalid.
    EXPECT_EQ(layer.DelVyqLayer(FakeLayer(2)), 1);
    EXPECT_EQ(layer.GetVyqIDFromIndex(0), 5);
    EXPECT_EQ(layer.GetVyqIDFromIndex(1), 7);
    EXPECT_EQ(layer.GetVyqIDFromIndex(2), -1);
    EXPECT_EQ(layer.GetVyqLayerFromID(7), FakeLayer(3));
    EXPECT_EQ(layer.GetVyqLayerIndexFromID(6), -1);
    layer.SetVyqLayerToIndex(1, FakeLayer(4));
    // An index past the end is ignored rather than growing the entries.
    layer.SetVyqLayerToIndex(9, FakeLayer(5));
    EXPECT_EQ(layer.GetVyqLayerFromIndex(1), FakeLayer(4));
    EXPECT_EQ(layer.GetVyqRecFromIndex(-1), nullptr);
}

TEST(LayerTrack, IdentifierCounter)
{
    // The counter outlives any list, so without this reset the exact numbers below would depend on
    // the tests run before.
    ResetLayerIDCounter();
    TlayersList list;
    for (int i = 0; i < 10; ++i)
        TlayersList::GetNextID();
    ASSERT_EQ(LayerIDCounter(), 10);

    TLayerTrack *loaded = NewLayer(list, {0, 100, 0});
    // A stored identifier at or above the counter pushes it one past: 25 gives 26. GetNextID
    // raises the counter before returning it, so the next one is 27 and 26 is never handed out.
    loaded->SetID(25);
    list.AddLayer(loaded, false);
    EXPECT_EQ(LayerIDCounter(), 26);
    EXPECT_EQ(TlayersList::GetNextID(), 27);

    TLayerTrack *complex = NewLayer(list, {200, 300, 0});
    // The layer's own 3 is below the counter, but its entries count too: the largest, 40, moves
    // the counter to 41.
    complex->SetID(3);
    complex->AddVyqLayer(40, FakeLayer(1));
    complex->AddVyqLayer(12, FakeLayer(2));
    list.AddLayer(complex, false);
    EXPECT_EQ(LayerIDCounter(), 41);

    TLayerTrack *fresh = NewLayer(list, {400, 500, 0});
    // Added as new, the layer gets the next identifier, 42, and loses its entries. The 99 is
    // therefore not taken into account, or the numbers would jump past it.
    fresh->AddVyqLayer(99, FakeLayer(3));
    list.AddLayer(fresh, true);
    EXPECT_EQ(fresh->ID(), 42);
    EXPECT_EQ(fresh->VyqCount(), 0);

    int32_t overlay = 0;
    TLayerTrack *inserted = NewLayer(list, {600, 700, 0});
    // Inserting at the end falls back to an add, so 43 is used up on the way and the layer ends
    // with 44.
    ASSERT_TRUE(list.InsertLayer(list.Count(), inserted, true, overlay));
    EXPECT_EQ(inserted->ID(), 44); // the insert and the add it falls back to each take one
    ResetLayerIDCounter();
    EXPECT_EQ(TlayersList::GetNextID(), 1);
}

TEST(LayerTrack, AddLayerFindsAFreeLevel)
{
    struct Case {
        const char *name;
        std::initializer_list<TSpan> existing;
        int32_t level;
        int32_t overlay;
    };
    // The new layer spans 1000 to 3000 and asks for level 0. It takes the lowest level free in
    // that span. The overlay result is 0 when all existing levels are busy and a new one is
    // opened, and -1 when an existing level serves. Spans that merely touch, such as one starting
    // at 3000, do not overlap.
    const Case cases[] = {
        {"free level above", {{0, 2000, 0}, {5000, 6000, 1}}, 1, -1},
        {"level above busy too", {{0, 2000, 0}, {2500, 6000, 1}}, 2, 0},
        {"only level 0", {{0, 2000, 0}}, 1, 0},
        {"no conflict", {{3000, 4000, 0}}, 0, -1},
        {"touching ends do not conflict", {{3000, 5000, 0}}, 0, -1},
    };
    for (const Case &c : cases) {
        TlayersList list;
        LoadLayerTrack(list, c.existing);
        // Starts at a value no case expects, which proves that the add writes the result even when
        // nothing overlaps.
        int32_t overlay = 99;
        TLayerTrack *layer = NewLayer(list, {1000, 3000, 0});
        const int32_t index = list.AddLayer(layer, true, overlay);
        EXPECT_EQ(index, list.Count() - 1) << c.name;
        EXPECT_EQ(layer->Level(), c.level) << c.name;
        EXPECT_EQ(overlay, c.overlay) << c.name;
        EXPECT_TRUE(layer->Select()) << c.name;
    }
}

TEST(LayerTrack, AddLayerOpensARowAndLiftsTheOnesAbove)
{
    TlayersList list;
    LoadLayerTrack(list, {{0, 2000, 0}, {0, 9000, 1}, {0, 500, 2}});
    int32_t overlay = -1;
    TLayerTrack *layer = NewLayer(list, {1000, 3000, 0});
    list.AddLayer(layer, true, overlay);
    // Levels 0 and 1 are busy at 1000..3000; level 2 holds only 0..500.
    EXPECT_EQ(layer->Level(), 2);
    EXPECT_EQ(overlay, -1);

    // Spans 0 to 9000 and so meets a layer on each of levels 0, 1 and 2; a new level 3 is opened,
    // which the overlay result of 0 reports.
    TLayerTrack *wide = NewLayer(list, {0, 9000, 0});
    list.AddLayer(wide, true, overlay);
    EXPECT_EQ(wide->Level(), 3);
    EXPECT_EQ(overlay, 0);
}

TEST(LayerTrack, InsertCountsTouchingEndsAsConflict)
{
    TlayersList list;
    LoadLayerTrack(list, {{5000, 9000, 0}, {0, 100, 1}});
    // Not a conflict for the overlap test used by AddLayer ...
    TLayerTrack probe(nullptr);
    probe.CutBegin = 0;
    probe.CutEnd = 5000;
    EXPECT_EQ(list.GetOverlayLayerLevelFirstIndex(&probe, -1), -1);
    // ... but InsertLayer opens a row for it, lifting the level above.
    int32_t overlay = -1;
    // Ends at 5000, exactly where the level 0 layer begins. The insert puts it on level 1 at index
    // 1, and the layer that was there moves to index 2 and level 2.
    TLayerTrack *layer = NewLayer(list, {0, 5000, 0});
    ASSERT_TRUE(list.InsertLayer(1, layer, false, overlay));
    EXPECT_EQ(overlay, 0);
    EXPECT_EQ(list.IndexOf(layer), 1);
    EXPECT_EQ(layer->Level(), 1);
    EXPECT_EQ(list.GetLayer(2)->Level(), 2);
    EXPECT_FALSE(layer->Select());
}

TEST(LayerTrack, VideoLayerEndsAtItsSpeed)
{
    TlayersList list;
    TVideoLayerTrack video(&list);
    video.CutBegin = 1000;
    // Plays no part in the result: the end is worked out from the start, the video cut and the
    // speed.
    video.CutEnd = 9999;
    video.VideoCutBgn = 0;
    // The video cut is counted in units a thousand times finer than the timeline. 4000000 is 4000
    // on the timeline, halved by speed 2 to 2000, and with the start of 1000 the end is 3000.
    video.VideoCutEnd = 4000000;
    video.SetSpeed(2.0f);
    EXPECT_EQ(video.SpeedCutEnd(), 3000);
    EXPECT_TRUE(video.SpeedIconVisible());
    // A speed of zero counts as normal speed instead of dividing by it: 1000 plus 4000 gives 5000.
    video.SetSpeed(0.0f);
    EXPECT_EQ(video.SpeedCutEnd(), 5000);
}

TEST(LayerTrack, LevelCorrectionAndListQueries)
{
    TlayersList empty;
    // An empty list reports level 0, the same as one whose layers all sit on level 0, so the count
    // is needed to tell them apart.
    EXPECT_EQ(empty.GetMaxLevel(), 0);
    EXPECT_EQ(empty.GetAllTimeLength(), 0);

    TlayersList list;
    LoadLayerTrack(list, {{0, 2000, 0}, {1500, 2500, 1}, {3000, 7000, 0}});
    TLayerTrack *moved = list.GetLayer(2);
    // Writing the time does not adjust the level; the correction has to be called afterwards. From
    // 1000 on the layer meets 0 to 2000 on level 0 and 1500 to 2500 on level 1, so it goes to 2.
    moved->CutBegin = 1000;
    list.LayerLevelAutoCorrect(moved);
    EXPECT_EQ(moved->Level(), 2);
    EXPECT_EQ(list.GetAllTimeLength(), 7000);
    EXPECT_EQ(list.GetMaxLevel(), 2);

    list.SortLayersAscTime();
    EXPECT_TRUE(list.Sorted());
    EXPECT_EQ(list.GetLayer(0)->CutBegin, 0);
    EXPECT_EQ(list.GetLayer(1)->CutBegin, 1000);
    // Any sorted order is no longer assumed after an add, so callers relying on it must sort
    // again.
    list.AddLayer(NewLayer(list, {0, 1, 5}), false);
    EXPECT_FALSE(list.Sorted());

    // The two bad indexes are treated differently: a target outside the list throws, while a
    // source outside it returns false.
    EXPECT_THROW(list.MoveLayer(0, 9), EListError);
    EXPECT_FALSE(list.MoveLayer(9, 0));
    list.GetLayer(0)->SetSelect(true);
    EXPECT_TRUE(list.MoveLayer(0, 2));
    // The last selected index follows the moved layer to its new place.
    EXPECT_EQ(list.LastSelectIndex(), 2);
}

TEST(LayerTrack, SelectingOneLayerUnselectsTheOther)
{
    TlayersList list;
    LoadLayerTrack(list, {{0, 1000, 0}, {2000, 3000, 0}});
    TEventLog log;
    const auto name = [&](TObject *s) {
        return QString::number(list.IndexOf(static_cast<TLayerTrack *>(s)));
    };
    // Set after loading, which had already selected the last layer added, so the log holds just
    // what the steps below cause.
    list.OnSelect = log.Handler(QStringLiteral("select"), name);
    list.OnUnSelect = log.Handler(QStringLiteral("unselect"), name);
    list.OnInvalidateComponent = log.Handler(QStringLiteral("invalidate"));

    ASSERT_TRUE(list.GetLayer(1)->Select());
    list.GetLayer(0)->SetSelect(true);
    // The old layer is unselected before the new one is selected, so handlers do not see two
    // selected layers in between.
    EXPECT_EQ(log.Text(), "unselect 1, select 0");
    EXPECT_EQ(list.LastSelectIndex(), 0);
    log.Clear();
    EXPECT_TRUE(list.DelLayer(1));
    // Deleting clears the last selected index even though the selected layer 0 remains. The failed
    // delete after it logs nothing, which leaves a single invalidate entry.
    EXPECT_EQ(list.LastSelectIndex(), -1);
    EXPECT_FALSE(list.DelLayer(5));
    EXPECT_EQ(log.Text(), "invalidate");
}

TEST(LayerTrack, AssignCopiesWhatTheListShares)
{
    TlayersList source;
    auto *video = new TVideoLayerTrack(&source);
    video->Title = QStringLiteral("clip");
    video->CutBegin = 100;
    video->CutEnd = 900;
    video->SetLevel(3);
    video->AddVyqLayer(8, FakeLayer(1));
    video->AudioVolume = 60;
    video->VideoFileName = QStringLiteral("a.mp4");
    video->VolumeMapControl()->AddPoint({10, 20}, false);
    int32_t overlay = -1;
    source.AddLayer(video, false, overlay);

    TVideoLayerTrack copy(nullptr);
    // Copies the title, the entries, the volume and the volume points, but not the level or the
    // video file name, so those keep their defaults.
    copy.Assign(video);
    EXPECT_EQ(copy.Title, "clip");
    EXPECT_EQ(copy.VyqCount(), 1);
    EXPECT_EQ(copy.AudioVolume, 60);
    EXPECT_EQ(copy.VolumeMapControl()->Count(), 1);
    EXPECT_EQ(copy.Level(), 0);
    EXPECT_TRUE(copy.VideoFileName.isEmpty());
    // Assigning null puts the volume back to 128 and removes the volume points.
    copy.Assign(nullptr);
    EXPECT_EQ(copy.AudioVolume, 128);
    EXPECT_EQ(copy.VolumeMapControl()->Count(), 0);

    TlayersList target;
    // The copied list holds a plain layer in place of the video layer, so the video lookup gives
    // null while the shared fields such as the title survive. The copy has the target as its
    // parent.
    target.Assign(&source, false);
    ASSERT_EQ(target.Count(), 1);
    EXPECT_EQ(target.GetVideoLayer(0), nullptr);
    EXPECT_EQ(target.GetLayer(0)->Title, "clip");
    EXPECT_EQ(target.GetLayer(0)->Parent(), &target);
}
