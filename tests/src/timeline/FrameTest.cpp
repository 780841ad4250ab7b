/*
 * Pins down the rules slides and their list keep: defaults, trim and length clamps, fades,
 * selection events, reordering and outline reuse. A slide is built with its list as parent but
 * joins it through an add or insert call, and the list then deletes it or hands it out by index.
 * Setters clamp against what the slide holds at that moment, so the order of calls shapes the
 * result. Selection state is shared: a slide's setter also updates the list's last selected index
 * and fires the list's handlers, which the fixture records as text.
 */
#include "src/timeline/Frame.h"
#include "EventLog.h"
#include "src/timeline/WavePaintData.h"

#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <initializer_list>

TEST(Frame, NewSlideDefaults)
{
    TFrameList list;
    // AddEmptyFrame returns the new index and GetFrame turns it into a pointer; the slide stays
    // with the list, so the test frees nothing.
    TFrame *f = list.GetFrame(list.AddEmptyFrame());
    EXPECT_EQ(f->Duration(), 4000);
    EXPECT_EQ(f->CutLeft(), 0);
    EXPECT_EQ(f->CutRight(), 4000);
    EXPECT_EQ(f->CutMode(), (TCuttingMode{ctRight}));
    // With -1 there is no limit: a later case sets a length of 6000 while the maximum is still -1,
    // and it is accepted.
    EXPECT_EQ(f->MinDuration(), -1);
    EXPECT_EQ(f->MaxDuration(), -1);
    EXPECT_EQ(f->EffectDuration(), 2000);
    EXPECT_EQ(f->EffectGroup(), -1);
    EXPECT_EQ(f->EffectIndex(), -1);
    EXPECT_FLOAT_EQ(f->Speed(), 1.0f);
    EXPECT_EQ(f->AudioVolume, 100);
    EXPECT_DOUBLE_EQ(f->GainVolume, 1.0);
    EXPECT_EQ(f->IconsVisible(), TIconsVisible{});
    EXPECT_FALSE(f->Select());
    EXPECT_EQ(f->Parent(), &list);
    EXPECT_NE(f->WavePaintData(), nullptr);
    EXPECT_NE(f->VolumeMapControl(), nullptr);
}

// Each step sets one property; the clamps use the values the earlier steps left.
TEST(Frame, TrimAndLengthClampsDependOnOrder)
{
    enum Prop { Dur, MinD, MaxD, Left, Right };
    // One setter call. Steps run in the listed order on the same slide, so a case can show that
    // swapping two calls changes the outcome.
    struct Step {
        Prop prop;
        int32_t value;
    };
    struct Case {
        const char *name;
        std::initializer_list<Step> steps;
        int32_t duration, cutLeft, cutRight;
    };
    // The start trim is held between the minimum and the end less the minimum: with end 5000 and
    // minimum 40, 4990 becomes 4960 and 0 becomes 40. The end trim is held between the start and
    // the maximum. The length has its own clamp and does not follow the trims. Setting a limit
    // alone changes nothing already stored, so a minimum of 5000 leaves the length at 4000.
    const Case cases[] = {
        {"start trim kept one frame from the end",
         {{Right, 5000}, {MinD, 40}, {Left, 4990}},
         4000,
         4960,
         5000},
        {"start 0 becomes the minimum", {{Right, 5000}, {MinD, 40}, {Left, 100}, {Left, 0}}, 4000, 40, 5000},
        {"end trim never before the start", {{Left, 1000}, {Right, 500}}, 4000, 1000, 1000},
        {"end trim capped at the maximum", {{MaxD, 3000}, {Right, 9000}}, 4000, 0, 3000},
        {"length raised to the minimum", {{MinD, 500}, {Dur, 100}}, 500, 0, 4000},
        {"length capped at the maximum", {{MaxD, 3000}, {Dur, 9000}}, 3000, 0, 4000},
        {"min and max do not re-clamp", {{MinD, 5000}, {MaxD, 100}}, 4000, 0, 4000},
        // A video slide filled as the project document does it.
        {"video fill order",
         {{Dur, 6000}, {MaxD, 10000}, {MinD, 40}, {Left, 0}, {Right, 8000}, {Left, 2000}},
         6000,
         2000,
         8000},
        // Filled with the start first, the start trim is capped by the old end.
        {"start before end", {{MinD, 40}, {Left, 6000}, {Right, 9000}}, 4000, 3960, 9000},
    };
    for (const Case &c : cases) {
        // A fresh slide for each case, so the clamps start from length 4000 and trims 0 to 4000.
        TFrameList list;
        TFrame *f = list.GetFrame(list.AddEmptyFrame());
        for (const Step &s : c.steps) {
            switch (s.prop) {
            case Dur:
                f->SetDuration(s.value);
                break;
            case MinD:
                f->SetMinDuration(s.value);
                break;
            case MaxD:
                f->SetMaxDuration(s.value);
                break;
            case Left:
                f->SetCutLeft(s.value);
                break;
            case Right:
                f->SetCutRight(s.value);
                break;
            }
        }
        EXPECT_EQ(f->Duration(), c.duration) << c.name;
        EXPECT_EQ(f->CutLeft(), c.cutLeft) << c.name;
        EXPECT_EQ(f->CutRight(), c.cutRight) << c.name;
    }
}

TEST(Frame, TransitionLengthAndSpeedIcon)
{
    TFrameList list;
    TFrame *f = list.GetFrame(list.AddEmptyFrame());
    // Unlike the minimum slide length, this minimum acts at once and lifts the default 2000 to
    // 2500. It also holds afterwards, so asking for 1000 still gives 2500.
    f->SetMinEffectDuration(2500);
    EXPECT_EQ(f->EffectDuration(), 2500);
    f->SetEffectDuration(1000);
    EXPECT_EQ(f->EffectDuration(), 2500);
    // Ending on 1.0 checks that the icon goes away again after a changed speed had shown it.
    for (float speed : {0.5f, 2.0f, 1.0f}) {
        f->SetSpeed(speed);
        EXPECT_EQ(f->SpeedIconVisible(), speed != 1.0f) << speed;
    }
}

TEST(Frame, ActualFadesHalveWhenTheyOverfillTheCut)
{
    struct Case {
        int32_t in, out, actualIn, actualOut;
    };
    // The cut runs from 1000 to 5000, so 4000 is available. Fades of 3000 and 2000 need 5000 and
    // each falls to half the cut, 2000. A sum of exactly 4000 still fits, so a single fade may
    // fill the whole cut.
    const Case cases[] = {{3000, 2000, 2000, 2000}, {1000, 1000, 1000, 1000}, {4000, 0, 4000, 0}};
    for (const Case &c : cases) {
        TFrameList list;
        TFrame *f = list.GetFrame(list.AddEmptyFrame());
        f->SetCutRight(5000);
        f->SetCutLeft(1000);
        // The requested fades are stored as given; the fit to the cut is worked out when the
        // actual values are read.
        f->AudioFaderIn = c.in;
        f->AudioFaderOut = c.out;
        EXPECT_EQ(f->GetActualAudioFaderIn(), c.actualIn) << c.in << "/" << c.out;
        EXPECT_EQ(f->GetActualAudioFaderOut(), c.actualOut) << c.in << "/" << c.out;
    }
}

// Three slides with a log of their events. An entry such as "select 1" carries the index the
// sender has in the list when the event fires.
class FrameSelection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i)
            list.AddEmptyFrame();
        const auto name = [this](TObject *s) {
            return QString::number(list.IndexOf(static_cast<TFrame *>(s)));
        };
        // Attached after the slides were added, so the log starts empty for each test.
        list.OnSelect = log.Handler(QStringLiteral("select"), name);
        list.OnUnSelect = log.Handler(QStringLiteral("unselect"), name);
        list.OnChangeEffectIndex = log.Handler(QStringLiteral("effect"), name);
    }
    TFrameList list;
    TEventLog log;
};

TEST_F(FrameSelection, SelectRaisesOnChangeOnly)
{
    TFrame *f = list.GetFrame(1);
    f->SetSelect(true);
    f->SetSelect(true);
    EXPECT_EQ(log.Text(), "select 1");
    // Selecting an already selected slide raises no event but still records it as the last
    // selected, so the index returns from -1 to 1. Unselecting leaves that index alone.
    list.SetLastSelectIndex(-1);
    f->SetSelect(true);
    EXPECT_EQ(list.LastSelectIndex(), 1);
    f->SetSelect(false);
    EXPECT_EQ(log.Text(), "select 1, unselect 1");
    EXPECT_EQ(list.LastSelectIndex(), 1);
}

TEST_F(FrameSelection, TransitionSelectionSelectsTheSlide)
{
    TFrame *f = list.GetFrame(2);
    f->SetSelectEffect(true);
    EXPECT_TRUE(f->Select());
    EXPECT_EQ(list.LastSelectIndex(), 2);
    // Dropping the transition selection also unselects the slide, but without an unselect event:
    // the log still holds just the first entry.
    f->SetSelectEffect(false);
    EXPECT_FALSE(f->Select());
    EXPECT_EQ(log.Text(), "select 2");

    f->SetEffectIndex(7);
    // Setting the same effect index again is silent, so one entry is expected for two calls.
    f->SetEffectIndex(7);
    EXPECT_EQ(log.Text(), "select 2, effect 2");
}

TEST(FrameList, MoveInsertAndDelete)
{
    struct Case {
        int32_t from, to;
        bool result;
        const char *order;
    };
    // A target outside the list is clamped to the nearest end: moving 2 to 99 takes it out of
    // 01234 and appends it, giving 01342. A bad source or an equal target returns false. The
    // comparison uses the target before clamping, so 4 to 99 returns true although the order
    // stays.
    const Case cases[] = {
        {2, 99, true, "01342"},  {4, 99, true, "01234"}, {3, 3, false, "01234"},
        {-1, 2, false, "01234"}, {1, -5, true, "10234"}, {5, 0, false, "01234"},
    };
    for (const Case &c : cases) {
        TFrameList list;
        for (int i = 0; i < 5; ++i)
            list.GetFrame(list.AddEmptyFrame())->SetName(QString::number(i));
        EXPECT_EQ(list.MoveFrame(c.from, c.to), c.result) << c.from << "->" << c.to;
        QString order;
        for (int i = 0; i < list.Count(); ++i)
            order += list.GetFrame(i)->Name();
        EXPECT_EQ(order, c.order) << c.from << "->" << c.to;
    }

    TFrameList list;
    list.AddEmptyFrame();
    list.SetLastSelectIndex(0);
    // An insert position past the end appends: index 4 in a list of one slide gives 1.
    EXPECT_EQ(list.InsertFrame(list.Count() + 3, new TFrame(&list)), 1);
    EXPECT_EQ(list.InsertEmptyFrame(0), 0);
    EXPECT_EQ(list.AddFrame(nullptr), -1);
    EXPECT_EQ(list.InsertFrame(0, nullptr), -1);
    // Has the list as parent but never joins it. The throwing insert does not take ownership, so
    // the unique_ptr must still free it.
    auto orphan = std::make_unique<TFrame>(&list);
    EXPECT_THROW(list.InsertFrame(-1, orphan.get()), EListError);
    EXPECT_EQ(list.Count(), 3);

    TFrame *second = list.GetFrame(1);
    EXPECT_TRUE(list.DelFrame(second));
    // Membership counts, not the parent: a slide that names this list but was not added cannot be
    // deleted through it.
    EXPECT_FALSE(list.DelFrame(orphan.get()));
    EXPECT_FALSE(list.DelFrame(7));
    EXPECT_EQ(list.LastSelectIndex(), 0);
    EXPECT_EQ(list.GetFrame(-1), nullptr);
    EXPECT_EQ(list.GetFrame(2), nullptr);

    // Ownership moves to the vector. It is declared after the list, so the slides are destroyed
    // while their parent still exists.
    std::vector<std::unique_ptr<TFrame>> taken = list.ClearWithoutFree();
    EXPECT_EQ(taken.size(), 2u);
    EXPECT_EQ(list.Count(), 0);
}

// A deleted clip's slide made again (as an Undo does) takes the outline the deleted one had, when it
// was decoded whole and covers the new slide's cut; a cleared storyboard keeps none.
TEST(FrameList, ASlideMadeAgainTakesTheOutlineOfTheDeletedOne)
{
    // Whole says the deleted slide's outline was fully decoded, Cleared that the list was emptied
    // in between, and Lent whether the new slide should get the outline.
    struct TCase {
        const char *Name;
        QString File;
        int32_t CutLeft;
        bool Whole;
        bool Cleared;
        bool Lent;
    };
    const TCase cases[] = {
        {"the same file and cut", QStringLiteral("/clips/a.mp4"), 1000, true, false, true},
        {"a cut starting before the outline", QStringLiteral("/clips/a.mp4"), 0, true, false, false},
        {"another file", QStringLiteral("/clips/b.mp4"), 1000, true, false, false},
        {"an outline still being decoded", QStringLiteral("/clips/a.mp4"), 1000, false, false, false},
        {"a storyboard cleared since", QStringLiteral("/clips/a.mp4"), 1000, true, true, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TFrameList list;
        // The end is set before the start because the start trim is capped by the current end.
        const auto slide = [&](const QString &File, int32_t CutLeft) {
            auto *f = new TFrame(&list);
            f->SetCutRight(5000);
            f->SetCutLeft(CutLeft);
            f->WavePaintData()->FileName = File;
            return f;
        };
        TFrame *gone = slide(QStringLiteral("/clips/a.mp4"), 1000);
        TWavePaintData &w = *gone->WavePaintData();
        // The outline spans 900 to 6000, which covers a cut of 1000 to 5000 but not one starting
        // at 0.
        w.StartTime = 900;
        w.EndTime = 6000;
        // Must come before the fill, which overwrites the bytes already there without changing
        // their number.
        w.Init();
        w.WaveData.fill('\x40');
        // A whole outline has its write position at the end of the data and its end marked as
        // decoded; the unfinished one stops at 1 with the mark off.
        w.WaveDataPos = c.Whole ? int32_t(w.WaveData.size()) : 1;
        w.EndTimeIsEndDecode = c.Whole;
        list.AddFrame(gone);
        // Neither the deleted slide nor the reference to its wave data may be used from here on.
        ASSERT_TRUE(list.DelFrame(0));
        if (c.Cleared)
            list.Clear();
        TFrame *back = slide(c.File, c.CutLeft);
        list.AddFrame(back);
        // Adding the slide is followed by an explicit request for the outline. The new slide has
        // only a file name in its wave data, so any bytes found afterwards were lent.
        list.LendKeptOutline(*back);
        EXPECT_EQ(!back->WavePaintData()->WaveData.isEmpty(), c.Lent);
    }
}
