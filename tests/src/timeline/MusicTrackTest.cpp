/*
 * Checks single music tracks and the list that holds them: cut length at a playing speed, fades,
 * silence before a track, placement on levels, interval cuts, selection events and the reuse of a
 * deleted track's waveform outline. The list tests build tracks through small helpers, hand them
 * to a list and compare the result with worked-out numbers. Timeline times and positions inside
 * the sound file are two scales that differ by the track's speed. The two-argument AddTrack
 * appends and keeps the level, while the three-argument one picks a place and level itself, so
 * expected indexes depend on which is called.
 */
#include "src/timeline/MusicTrack.h"
#include "EventLog.h"
#include "src/timeline/WavePaintData.h"

#include "platform/rtl/Exceptions.h"
#include "tests/common/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

#include <initializer_list>

namespace
{
// Where a track goes: start is on the timeline, cutBegin and cutEnd are positions in its sound
// file. At speed 1 the track therefore covers start .. start + cutEnd - cutBegin.
struct TPlace {
    int64_t start, cutBegin, cutEnd;
    int32_t level = 0;
    float speed = 1.0f;
};

// The track knows its list as parent but is not in it yet; the caller still has to pass it to
// AddTrack or InsertTrack.
TMusicTrack *NewTrack(TTrackList &list, const TPlace &p)
{
    auto *t = new TMusicTrack(&list);
    t->SetTimeStart(p.start);
    t->CutBegin = p.cutBegin;
    t->CutEnd = p.cutEnd;
    // Far longer than the cuts used here, so the file's length never limits them.
    t->Duration = 1000000;
    t->SetLevel(p.level);
    t->SetSpeed(p.speed);
    return t;
}

// Appends the tracks in the given order, keeping their levels.
void Load(TTrackList &list, std::initializer_list<TPlace> places)
{
    for (const TPlace &p : places)
        list.AddTrack(NewTrack(list, p), true);
}

// Start times in list order, which is the order of adding and not always the order of time.
QString Starts(const TTrackList &list)
{
    QStringList s;
    for (const auto &t : list.List())
        s << QString::number(t->TimeStart());
    return s.join(QLatin1Char(' '));
}
} // namespace

TEST(MusicTrack, Defaults)
{
    // Declared before the track, so the list outlives the track that points to it as parent.
    TTrackList list;
    TMusicTrack track(&list);
    EXPECT_EQ(track.ID(), -1);
    EXPECT_EQ(track.FrameID, -1);
    EXPECT_EQ(track.LayerID, -1);
    EXPECT_EQ(track.VolumeTrack, 100);
    EXPECT_DOUBLE_EQ(track.GainVolume, 1.0);
    EXPECT_FLOAT_EQ(track.Speed(), 1.0f);
    EXPECT_FALSE(track.FadersEnabled);
    EXPECT_EQ(track.Level(), 0);
    // Merely naming a list as parent hands out no ID; that happens when the track is added.
    EXPECT_EQ(list.TrackIdCounter(), 0);
    EXPECT_EQ(list.Volume(), 100);
    EXPECT_TRUE(list.FadersEnabled());
    EXPECT_EQ(list.FadersStart(), 3000);
    EXPECT_EQ(list.FadersEnd(), 3000);
}

TEST(MusicTrack, CutLengthAtSpeedRoundsHalvesToEven)
{
    struct Case {
        int64_t cutBegin, cutEnd;
        float speed;
        int64_t length;
    };
    const Case cases[] = {{1000, 4000, 2.0f, 1500},
                          {0, 5, 2.0f, 2},
                          {0, 7, 2.0f, 4},
                          {0, 3000, 0.5f, 6000},
                          {0, 1000, 0.0f, 1000}};
    for (const Case &c : cases) {
        TMusicTrack track(nullptr);
        track.CutBegin = c.cutBegin;
        track.CutEnd = c.cutEnd;
        track.SetSpeed(c.speed);
        EXPECT_EQ(track.GetCutDuration(), c.length) << c.cutBegin << ".." << c.cutEnd << " @" << c.speed;
    }
    TMusicTrack track(nullptr);
    track.CutBegin = 1000;
    track.CutEnd = 4000;
    track.SetSpeed(2.0f);
    track.SetTimeStart(10000);
    // 10000 + (4000 - 1000) / 2 = 11500: the end follows the sped-up length, not the raw cut.
    EXPECT_EQ(track.TimeEnd(), 11500);
    EXPECT_TRUE(track.SpeedIconVisible());
}

// Fades that together exceed the track are scaled by length / sum: 3000 + 1000 over a track of
// 2000 halves both. Stored values stay as set; only the actual ones shrink.
TEST(MusicTrack, FadesShrinkInProportion)
{
    TMusicTrack track(nullptr);
    track.CutEnd = 2000;
    track.FaderIn = 3000;
    track.FaderOut = 1000;
    // While fades are switched off the actual fade is 0, whatever FaderIn holds.
    EXPECT_EQ(track.GetActualFaderIn(), 0);
    track.FadersEnabled = true;
    EXPECT_EQ(track.GetActualFaderIn(), 1500);
    EXPECT_EQ(track.GetActualFaderOut(), 500);
    // 700 + 1000 fits into 2000, so no scaling takes place.
    track.FaderIn = 700;
    EXPECT_EQ(track.GetActualFaderIn(), 700);
}

TEST(MusicTrack, IsEmptyNeedsAnExistingFileAndFourMilliseconds)
{
    testsupport::TempDir dir;
    const QString name = dir.file(QStringLiteral("a.wav"));
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One byte that is no real sound: only the file's existence counts here, not its content.
    f.write("x");
    f.close();
    TMusicTrack track(nullptr);
    track.FileName = name;
    track.CutEnd = 3;
    EXPECT_TRUE(track.IsEmpty());
    track.CutEnd = 4;
    EXPECT_FALSE(track.IsEmpty());
    track.FileName = dir.file(QStringLiteral("missing.wav"));
    EXPECT_TRUE(track.IsEmpty());
}

// Silence is measured from the end of the track before it on the same level, or from 0 when there
// is none.
TEST(MusicTrack, SilenceBeforeATrack)
{
    TTrackList list;
    Load(list, {{0, 0, 1000}, {3000, 0, 1000}, {500, 0, 100, 1}});
    TMusicTrack *second = list.GetTrack(1);
    EXPECT_EQ(second->GetSilenceDuration(false), 2000);
    // The argument true skips muted tracks. With track 0 muted the result is the full 3000, which
    // also shows that the track on level 1, ending at 600, is not counted.
    list.GetTrack(0)->Mute = true;
    EXPECT_EQ(second->GetSilenceDuration(true), 3000);
    TMusicTrack orphan(nullptr);
    orphan.SetTimeStart(700);
    // Without a list there are no neighbours to measure from, so the result is 0 and not the start
    // time 700.
    EXPECT_EQ(orphan.GetSilenceDuration(false), 0);
    TTrackList single;
    Load(single, {{700, 0, 100}});
    EXPECT_EQ(single.GetTrack(0)->GetSilenceDuration(false), 700);
}

// The three-argument AddTrack sorts by start and puts a track after those with an equal start.
// Level 0 is taken at 5000 .. 5500, so the new track goes to index 2 on level 1.
TEST(TrackList, AddTrackKeepsStartOrderAndFindsALevel)
{
    TTrackList list;
    Load(list, {{1000, 0, 500}, {5000, 0, 500}, {9000, 0, 500}});
    // Passed in as 7 and overwritten with the level found, so the value given does not bind the
    // list.
    int32_t overlay = 7;
    TMusicTrack *track = NewTrack(list, {5000, 0, 100});
    EXPECT_EQ(list.AddTrack(track, true, overlay), 2);
    EXPECT_EQ(track->Level(), 1);
    EXPECT_EQ(overlay, 1);
    EXPECT_TRUE(track->Select());
    EXPECT_EQ(list.TrackIdCounter(), 4);
    EXPECT_EQ(list.AddTrack(nullptr, true, overlay), -1);

    TMusicTrack *loaded = NewTrack(list, {0, 0, 10});
    loaded->SetID(20);
    list.AddTrack(loaded, false);
    // With false the track keeps its own ID, and the counter moves past it (20 makes it 21), so
    // that later IDs cannot repeat a loaded one.
    EXPECT_EQ(list.TrackIdCounter(), 21);
    EXPECT_EQ(list.IndexOf(loaded), list.Count() - 1);
    EXPECT_EQ(list.FindTrack(20), loaded);
    EXPECT_EQ(list.FindTrack(99), nullptr);
}

TEST(TrackList, InsertTrack)
{
    TTrackList list;
    Load(list, {{0, 0, 1000}, {2000, 0, 1000}});
    int32_t overlay = -1;
    TMusicTrack *past = NewTrack(list, {4000, 0, 100});
    // Index 10 lies past the two tracks, so the insert falls back to adding the track, which still
    // succeeds.
    ASSERT_TRUE(list.InsertTrack(10, past, true, overlay));
    EXPECT_EQ(past->ID(), 4); // the insert and its fall-back add each take one
    EXPECT_EQ(list.TrackIdCounter(), 4);

    // Ending exactly where the track at 4000 starts counts as a conflict: a new row opens above.
    TMusicTrack *touching = NewTrack(list, {3500, 0, 500});
    ASSERT_TRUE(list.InsertTrack(2, touching, false, overlay));
    EXPECT_EQ(overlay, 2);
    EXPECT_EQ(touching->Level(), 1);
    EXPECT_EQ(list.IndexOf(touching), 2);
    // The flag false gives no new ID, so the counter stays where the first insert left it.
    EXPECT_EQ(list.TrackIdCounter(), 4);
}

// Intervals are half open and level -1 stands for all levels. A track ending at 1000 does not meet
// 1000 .. 1200, and 2000 .. 3000 touches its neighbours on both sides without meeting either; one
// more, 3001, finds the track at 3000.
TEST(TrackList, IntervalQueries)
{
    TTrackList list;
    Load(list, {{0, 0, 1000}, {1000, 0, 1000, 1}, {3000, 0, 1000}, {3000, 0, 500, 1}});
    struct Case {
        int64_t bgn, end;
        int32_t level, index;
    };
    const Case intervals[] = {{500, 600, -1, 0},
                              {1000, 1200, -1, 1},
                              {1000, 1200, 0, -1},
                              {2000, 3000, -1, -1},
                              {2000, 3001, 0, 2}};
    for (const Case &c : intervals)
        EXPECT_EQ(list.GetTrackIndexToInterval(c.bgn, c.end, c.level), c.index) << c.bgn << ".." << c.end;
    // The end field is unused in this table. Of the two tracks starting at 3000 the lower index,
    // 2, is returned; a time before the first start gives -1.
    const Case last[] = {{3000, 0, -1, 2}, {2999, 0, -1, 1}, {3000, 0, 0, 2}, {-1, 0, -1, -1}};
    for (const Case &c : last)
        EXPECT_EQ(list.GetLastIndex(c.bgn, c.level), c.index) << c.bgn;
    EXPECT_EQ(list.GetOffsetTimeTrack(2), 3000);
    // An index past the end gives 0 instead of failing.
    EXPECT_EQ(list.GetOffsetTimeTrack(4), 0);
    // True gives the latest end, 4000; false gives 2000, which equals the two level 0 tracks
    // without the gap between them, 1000 + 1000.
    EXPECT_EQ(list.GetAllTimeLength(true), 4000);
    EXPECT_EQ(list.GetAllTimeLength(false), 2000);
    EXPECT_EQ(list.GetMaxLevel(), 1);
    TTrackList empty;
    EXPECT_EQ(empty.GetLastIndex(0, -1), -1);
    EXPECT_EQ(empty.GetAllTimeLength(false), 0);
}

// Tracks starting at the given time or later move, so the one at exactly 1000 goes too. The second
// call names level 0: 1500 becomes 2000 while the track on level 1 stays at 2500.
TEST(TrackList, MoveTracksForTimeByLevel)
{
    TTrackList all;
    Load(all, {{0, 0, 10}, {1000, 0, 10}, {2000, 0, 10, 1}});
    all.MoveTracksForTime(1000, 500, -1);
    EXPECT_EQ(Starts(all), "0 1500 2500");
    all.MoveTracksForTime(1000, 500, 0);
    EXPECT_EQ(Starts(all), "0 2000 2500");
}

// Walks the tracks from .. to and moves each back against the end of the one before, paying for
// the move from the budget. In the first case the second track uses 1000 of 1500, and the third
// moves by the 500 left, from 4000 to 3500; later tracks are not carried along with an earlier
// one.
TEST(TrackList, ShortenSilenceInterval)
{
    struct Case {
        const char *name;
        // An initializer_list only refers to its elements. They live as long as the cases array
        // they initialize, so copying a case somewhere longer-lived would leave it dangling.
        std::initializer_list<TPlace> tracks;
        int32_t from, to;
        int64_t budget;
        const char *starts;
    };
    const Case cases[] = {
        {"gaps close while the budget lasts",
         {{0, 0, 1000}, {2000, 0, 1000}, {4000, 0, 1000}},
         0,
         2,
         1500,
         "0 1000 3500"},
        {"first track moves to 0 at most", {{700, 0, 100}, {2000, 0, 100}}, 0, 1, 500, "200 2000"},
        {"indexes are clamped", {{0, 0, 1000}, {3000, 0, 1000}}, -4, 9, 5000, "0 1000"},
        {"nothing for a reversed range", {{0, 0, 1000}, {3000, 0, 1000}}, 1, 0, 5000, "0 3000"},
        {"an overlap snaps to the end before it",
         {{0, 0, 1000}, {800, 0, 1000}, {5000, 0, 1000}},
         1,
         2,
         1000,
         "0 1000 4200"},
    };
    for (const Case &c : cases) {
        TTrackList list;
        Load(list, c.tracks);
        list.ShortenSilenceInterval(c.from, c.to, c.budget);
        EXPECT_EQ(Starts(list), c.starts) << c.name;
    }
}

// Cuts the interval out and leaves a hole: what lies after it keeps its time. The first track is
// shortened to end at 500, the second is removed, and the third starts at 2500 with 300 more cut
// from its beginning.
TEST(TrackList, DeleteTracksToInterval)
{
    TTrackList list;
    Load(list, {{0, 0, 1000}, {1500, 0, 500}, {2200, 0, 1000}});
    list.DeleteTracksToInterval(500, 2500);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetTrack(0)->TimeEnd(), 500);
    EXPECT_EQ(list.GetTrack(1)->TimeStart(), 2500);
    EXPECT_EQ(list.GetTrack(1)->CutBegin, 300);

    TTrackList toEnd;
    Load(toEnd, {{0, 0, 100}, {1000, 0, 100}, {2000, 0, 100}, {3000, 0, 100}});
    toEnd.DeleteTracksToInterval(900, 99999);
    EXPECT_EQ(Starts(toEnd), "0");

    // A track over the whole interval keeps its head and its tail; only the interval goes.
    TTrackList spanning;
    // At speed 2 the cut of 4000 lasts 2000, so the track covers 1000 .. 3000. The head of 500 on
    // the timeline takes 1000 of the file, and the tail from 2000 resumes at 2000 in the file. The
    // tail is a track of its own and needs its own ID.
    Load(spanning, {{1000, 0, 4000, 0, 2.0f}});
    spanning.DeleteTracksToInterval(1500, 2000);
    ASSERT_EQ(spanning.Count(), 2);
    EXPECT_EQ(spanning.GetTrack(0)->TimeStart(), 1000);
    EXPECT_EQ(spanning.GetTrack(0)->CutEnd, 1000);
    EXPECT_EQ(spanning.GetTrack(1)->TimeStart(), 2000);
    EXPECT_EQ(spanning.GetTrack(1)->CutBegin, 2000);
    EXPECT_EQ(spanning.GetTrack(1)->CutEnd, 4000);
    EXPECT_NE(spanning.GetTrack(1)->ID(), spanning.GetTrack(0)->ID());
}

TEST(TrackList, SelectionEventsAndDeletion)
{
    TTrackList list;
    Load(list, {{0, 0, 100}, {500, 0, 100}});
    TEventLog log;
    // The index is looked up when the event fires, so it tells the position at that moment.
    const auto name = [&](TObject *s) {
        return QString::number(list.IndexOf(static_cast<TMusicTrack *>(s)));
    };
    list.OnSelect = log.Handler(QStringLiteral("select"), name);
    list.OnUnSelect = log.Handler(QStringLiteral("unselect"), name);
    list.OnInvalidateComponent = log.Handler(QStringLiteral("invalidate"));
    list.GetTrack(0)->SetSelect(true);
    EXPECT_TRUE(list.DelTrack(1, true));
    EXPECT_FALSE(list.DelTrack(3, true));
    // The track added last was selected, so selecting track 0 first lets track 1 go. The failed
    // DelTrack(3) adds no entry.
    EXPECT_EQ(log.Text(), "unselect 1, select 0, invalidate");
    EXPECT_EQ(list.LastSelectIndex(), -1);
    // One track is left, so index 1 is out of range and the move throws.
    EXPECT_THROW(list.MoveTrack(0, 1), EListError);

    TTrackList copy;
    copy.SetVolume(40);
    list.SetFadersStart(100);
    // Assign takes over the settings as well as the tracks, replacing the volume of 40, and the
    // copied track keeps its ID.
    copy.Assign(&list, false);
    EXPECT_EQ(copy.Count(), 1);
    EXPECT_EQ(copy.Volume(), 100);
    EXPECT_EQ(copy.FadersStart(), 100);
    EXPECT_EQ(copy.GetTrack(0)->ID(), list.GetTrack(0)->ID());

    list.SetFadersEnabled(true);
    // Clearing with settings turns the fades off, although a new list starts with them on.
    list.Clear(true, true);
    EXPECT_FALSE(list.FadersEnabled());
    EXPECT_EQ(list.Count(), 0);
}

namespace
{

// A 10 s track of File cut at CutBegin .. CutEnd, its outline not decoded yet.
TMusicTrack *UndecodedTrack(TTrackList &List, const QString &File, int64_t CutBegin, int64_t CutEnd)
{
    auto *t = new TMusicTrack(&List);
    t->FileName = File;
    t->Duration = 10000;
    t->CutBegin = CutBegin;
    t->CutEnd = CutEnd;
    t->LoadFull = true;
    return t;
}

// A track of File cut at CutBegin .. CutEnd whose outline, decoded from From to the file's end
// (or, unless Whole, only partly), is in place, as the waveform thread leaves it.
TMusicTrack *DecodedTrack(TTrackList &List, const QString &File, int64_t CutBegin, int64_t CutEnd,
                          int64_t From = 0, bool Whole = true)
{
    TMusicTrack *t = UndecodedTrack(List, File, CutBegin, CutEnd);
    TWavePaintData &w = *t->WavePaintData();
    w.FileName = File;
    w.StartTime = From;
    w.EndTime = 10000;
    // The time range is set before Init, and the size is read after it, since the loop fills
    // whatever Init has laid out.
    w.Init();
    for (qsizetype i = 0; i < w.WaveData.size(); ++i)
        w.WaveData[i] = char(i % 251);
    w.WaveDataPos = Whole ? int32_t(w.WaveData.size()) : int32_t(w.WaveData.size() / 2);
    w.EndTimeIsEndDecode = Whole;
    return t;
}

} // namespace

// A track taken off its row and brought back (an Undo of its Delete makes it anew from the
// snapshot) is drawn with its outline at once instead of waiting for its file to be decoded again.
TEST(TrackList, ATrackBroughtBackTakesTheOutlineItHadWhenItWent)
{
    struct TCase {
        const char *Name;
        QString File;
        int64_t CutBegin;
        bool Whole;
        bool Lent;
    };
    const TCase cases[] = {
        {"the same file and cut", QStringLiteral("/music/a.mp3"), 2000, true, true},
        {"the name in other letter case", QStringLiteral("/MUSIC/A.mp3"), 2000, true, true},
        {"a cut the outline covers", QStringLiteral("/music/a.mp3"), 3000, true, true},
        {"a cut starting before the outline", QStringLiteral("/music/a.mp3"), 500, true, false},
        {"another file", QStringLiteral("/music/b.mp3"), 2000, true, false},
        {"an outline still being decoded", QStringLiteral("/music/a.mp3"), 2000, false, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TTrackList list;
        // The outline starts at 1900, slightly before the cut at 2000. A returning cut at 3000 is
        // therefore covered, while one at 500 would lack its beginning and gets nothing.
        TMusicTrack *gone = DecodedTrack(list, QStringLiteral("/music/a.mp3"), 2000, 6000, 1900, c.Whole);
        list.AddTrack(gone, true);
        // Taken before the deletion, after which gone must not be used any more.
        const QByteArray bytes = gone->WavePaintData()->WaveData;
        ASSERT_TRUE(list.DelTrack(gone, true));
        TMusicTrack *back = UndecodedTrack(list, c.File, c.CutBegin, 6000);
        list.AddTrack(back, false);
        const TWavePaintData &w = *back->WavePaintData();
        EXPECT_EQ(!w.IsEmpty() && w.EqualsTrack(back), c.Lent);
        if (c.Lent) {
            EXPECT_EQ(w.WaveData, bytes);
        }
    }
}

// A project loaded anew (the row cleared with its settings) keeps no outline of the one before.
TEST(TrackList, AClearedRowLendsNoOutline)
{
    for (const bool settings : {false, true}) {
        SCOPED_TRACE(settings ? "cleared with its settings" : "emptied by an Undo");
        TTrackList list;
        list.AddTrack(DecodedTrack(list, QStringLiteral("/music/a.mp3"), 0, 6000), true);
        list.Clear(settings, false);
        TMusicTrack *back = UndecodedTrack(list, QStringLiteral("/music/a.mp3"), 0, 6000);
        list.AddTrack(back, false);
        // Only clearing with settings drops the kept outline; without them the row is just
        // emptied, and an Undo may still bring the track back.
        EXPECT_EQ(back->WavePaintData()->IsEmpty(), settings);
    }
}
