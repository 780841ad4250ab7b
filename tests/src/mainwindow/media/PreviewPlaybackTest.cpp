// The main window's preview plays the storyboard: two clips with a transition between them play
// through, the transition mixes both pictures on the layer view's page, the end pauses with the bar
// at its maximum and the next play starts again from the beginning.
#include "tests/src/mainwindow/media/PreviewFixture.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/StringTable.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/media/PlayerCustom.h"
#include "src/preview/Players.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <QElapsedTimer>

#include <thread>

using previewtest::WaitUntil;
using testsupport::FindNamed;

namespace
{

TSpeedButton *PlayButton(TMainForm &F)
{
    return FindNamed<TSpeedButton>(F, "ButtonPlay");
}

TSpeedButton *MuteButton(TMainForm &F)
{
    return FindNamed<TSpeedButton>(F, "ButtonMute");
}

struct TMix {
    bool Red = false, Blue = false, Both = false;
};

// What the first page's background shows: pure red, pure blue, or pixels of both at once.
TMix PageColours(TMainForm &F)
{
    TMix m;
    TVyqView *v = F.LayerView()->View();
    auto *page = dynamic_cast<TVyqPage *>(v->Pages()->Items(0));
    std::lock_guard lock(F.Preview().LayerLock());
    const TBitmap32 &b = *page->Bitmap();
    for (int32_t y = 0; y < b.Height(); y += 7)
        for (int32_t x = 0; x < b.Width(); x += 7) {
            const TColor32 c = b.ScanLine(y)[x];
            const int r = (c >> 16) & 0xFF, bl = c & 0xFF;
            if (r > 60 && bl > 60)
                m.Both = true;
            else if (r > 150)
                m.Red = true;
            else if (bl > 150)
                m.Blue = true;
        }
    return m;
}

class PreviewPlaybackTest : public previewtest::PreviewTest
{
protected:
    void SetUp() override
    {
        PreviewTest::SetUp();
        Red = previewtest::ColourClip("red", 2);
        Blue = previewtest::ColourClip("blue", 2);
        if (Red.isEmpty() || Blue.isEmpty())
            GTEST_SKIP() << "no ffmpeg program for the fixtures";
    }

    // Two 2 s clips, the first ending in a 1 s transition: 3 s of project, loaded at its start.
    TMainForm &Project()
    {
        TMainForm &f = Make();
        int64_t start = 0;
        for (const QString &file : {Red, Blue}) {
            auto *item = new TVideoItemFile;
            EXPECT_TRUE(item->LoadFromFileVideo(file));
            item->CutBegin = 0;
            item->CutEnd = 2000;
            item->Transition.Duration = file == Red ? 1000 : 0;
            item->time_offset_us = start;
            start += (2000 - item->Transition.Duration) * 1000;
            f.ProjectEditor()->AddItem(item, true);
        }
        f.ProjectEditor()->GetProjectDuration();
        f.UpdateProgressBar();
        f.AfterProjectLoaded();
        EXPECT_TRUE(WaitUntil([&] {
            return f.Preview().Players()->FilePlayIndex() == 0 && !f.Preview().Players()->Seeking(true) &&
                   !f.Preview().Players()->SeekTimerEnabled() && f.Preview().Players()->SeekTimerTag() == 0;
        }));
        return f;
    }

    QString Red, Blue;
};

} // namespace

TEST_F(PreviewPlaybackTest, TwoClipsPlayThroughTheTransitionAndPauseAtTheEnd)
{
    TMainForm &f = Project();
    EXPECT_EQ(f.Preview().PositionMax(), 3000);
    ASSERT_TRUE(WaitUntil([&] { return PageColours(f).Red; }));

    f.ButtonPlayClick(PlayButton(f));
    ASSERT_TRUE(WaitUntil([&] { return f.Preview().Players()->Playing(); }));
    EXPECT_TRUE(f.Preview().PlayDown());

    // Mid-transition the page holds both clips.
    bool mixed = false;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const float g = f.Preview().Players()->ProgressTransition();
            if (g > 0.2f && g < 0.8f) {
                const TMix m = PageColours(f);
                mixed = mixed || m.Both || (m.Red && m.Blue);
            }
            return !f.Preview().Players()->Playing();
        },
        30000));
    EXPECT_TRUE(mixed);
    EXPECT_EQ(f.Preview().Players()->FilePlayIndex(), 1);
    EXPECT_EQ(f.TimeLineControl()->Model()->FrameIndex(), 1);
    EXPECT_EQ(f.Preview().Position(), f.Preview().PositionMax());
    EXPECT_FALSE(f.Preview().PlayDown());
    EXPECT_TRUE(WaitUntil([&] { return PageColours(f).Blue; }));

    // Played to the end: the next play starts from the beginning.
    f.ButtonPlayClick(PlayButton(f));
    EXPECT_EQ(f.Preview().Position(), 0);
    ASSERT_TRUE(WaitUntil([&] { return f.Preview().Players()->Playing(); }));
    EXPECT_EQ(f.Preview().Players()->FilePlayIndex(), 0);
    f.ButtonPlayClick(PlayButton(f));
    EXPECT_FALSE(f.Preview().Players()->Playing());
    EXPECT_LT(f.Preview().Position(), 2000);
}

// On a slow machine the next clip may still be opening when the transition begins: the outgoing
// clip holds still, the preview stays playing and goes on once the next one is ready; a pause the
// user makes during the hold is kept when the next clip gets ready.
TEST_F(PreviewPlaybackTest, ANextClipNotReadyAtTheTransitionHoldsThePlayUntilItIs)
{
    for (const bool userPauses : {false, true}) {
        SCOPED_TRACE(userPauses ? "paused during the hold" : "held");
        TMainForm &f = Project();
        TPlayers &players = *f.Preview().Players();
        // The play opens the next clip before it starts; it counts as still opening from there, before
        // any event of the play is served, so how far the play gets meanwhile decides nothing.
        f.ButtonPlayClick(PlayButton(f));
        TPlayerContext *next = players.GetNextPlayerContext();
        ASSERT_TRUE(next && next->isReady() && next->IndexVideo() == 1);
        next->SetReady(false);
        ASSERT_LT(f.Preview().Position(), 900);
        ASSERT_TRUE(WaitUntil([&] { return players.Playing(); }));
        ASSERT_TRUE(
            WaitUntil([&] { return players.MainPlayer()->Paused() && f.Preview().Position() >= 900; }));
        QElapsedTimer t;
        t.start();
        WaitUntil([&] { return t.elapsed() >= 300; });
        EXPECT_TRUE(players.Playing());
        EXPECT_TRUE(f.Preview().PlayDown());
        const int32_t held = f.Preview().Position();
        EXPECT_LT(held, 2000);

        if (userPauses) {
            f.ButtonPlayClick(PlayButton(f));
            next->SetReady(true);
            t.restart();
            WaitUntil([&] { return t.elapsed() >= 500; });
            EXPECT_FALSE(players.Playing());
            EXPECT_TRUE(players.MainPlayer()->Paused());
            EXPECT_EQ(f.Preview().Position(), held);
        } else {
            next->SetReady(true);
            ASSERT_TRUE(WaitUntil([&] { return !players.Playing(); }, 30000));
            EXPECT_EQ(players.FilePlayIndex(), 1);
            EXPECT_EQ(f.Preview().Position(), f.Preview().PositionMax());
        }
        Form.reset();
    }
}

TEST_F(PreviewPlaybackTest, PlayingASecondMovesThePositionAndPausingHoldsIt)
{
    TMainForm &f = Project();
    EXPECT_EQ(f.Preview().Position(), 0);
    f.ButtonPlayClick(PlayButton(f));
    ASSERT_TRUE(WaitUntil([&] { return f.Preview().Players()->Playing(); }));
    // Waited for, not timed: a loaded machine may take longer to get there.
    EXPECT_TRUE(WaitUntil([&] {
        return f.Preview().Position() > 300 && f.TimeLineControl()->TimeLineBlock()->TimePosition() > 300;
    })) << f.Preview().Position()
        << " " << f.TimeLineControl()->TimeLineBlock()->TimePosition();
    // A reset of the audio output leaves the preview playing.
    f.TimerBassPlayerReinitTimer(nullptr);
    EXPECT_TRUE(f.Preview().Players()->Playing());
    EXPECT_EQ(f.Preview().PlayersTag(), 0);
    f.ButtonPlayClick(PlayButton(f));
    EXPECT_FALSE(f.Preview().Players()->Playing());
    EXPECT_FALSE(f.Preview().PlayDown());
    const int32_t held = f.Preview().Position();
    EXPECT_GT(held, 300);
    EXPECT_NE(FindNamed<TLabel>(f, "LabelTime")->Caption(), QStringLiteral("00:00:00.000"));
}

TEST_F(PreviewPlaybackTest, AViewResizeStillWaitingIsTakenBeforePlayStartsNotByPausingItAfter)
{
    TMainForm &f = Project();
    TTimer *realign = FindNamed<TTimer>(f, "TimerVyqProjectViewRealign");
    ASSERT_NE(realign, nullptr);
    // The view panel was resized a moment ago: its realign waits on the timer.
    f.PanelVYQResize(f.LayerViewPanel());
    ASSERT_TRUE(realign->Enabled());
    f.ButtonPlayClick(PlayButton(f));
    ASSERT_TRUE(WaitUntil([&] { return f.Preview().Players()->Playing(); }));
    EXPECT_FALSE(realign->Enabled());
    EXPECT_EQ(f.Preview().PlayersTag(), 0);
    f.ButtonPlayClick(PlayButton(f));
    EXPECT_FALSE(f.Preview().Players()->Playing());
}

TEST_F(PreviewPlaybackTest, DraggingTheBarPausesAPlayingPreviewAndTheReleaseResumesIt)
{
    TMainForm &f = Project();
    f.ButtonPlayClick(PlayButton(f));
    ASSERT_TRUE(WaitUntil([&] { return f.Preview().Players()->Playing(); }));
    f.ProgressBarChangePosBegin();
    EXPECT_FALSE(f.Preview().Players()->Playing());
    EXPECT_EQ(f.Preview().PlayersTag(), 1);
    f.Preview().SetPosition(2500);
    f.ProgressBarChangePosEnd();
    ASSERT_TRUE(WaitUntil([&] { return f.Preview().Players()->Playing(); }));
    EXPECT_EQ(f.Preview().PlayersTag(), 0);
    EXPECT_EQ(f.Preview().Players()->FilePlayIndex(), 1);
    // Playing goes on from the picture on show at the release point (it starts up to a frame
    // earlier) and moves past it.
    EXPECT_GE(f.Preview().Position(), 2500 - 40);
    ASSERT_TRUE(WaitUntil([&] { return f.Preview().Position() > 2500; }));
    f.ButtonPlayClick(PlayButton(f));

    // A paused preview stays paused.
    f.ProgressBarChangePosBegin();
    f.Preview().SetPosition(500);
    f.ProgressBarChangePosEnd();
    ASSERT_TRUE(WaitUntil([&] {
        return !f.Preview().Players()->Seeking(true) && !f.Preview().Players()->SeekTimerEnabled() &&
               f.Preview().Players()->SeekTimerTag() == 0;
    }));
    EXPECT_FALSE(f.Preview().Players()->Playing());
    EXPECT_EQ(f.Preview().Players()->FilePlayIndex(), 0);
}

TEST_F(PreviewPlaybackTest, ASelectedLaterClipShowsItsFirstFrameAfterTheIncomingTransition)
{
    TMainForm &f = Project();
    f.TimeLineControl()->Model()->SelectFrame(1, false, false);
    f.LoadVideo();
    // The second clip starts at 1 s under the transition: 1 s of it, one 40 ms frame and 1 us later.
    EXPECT_EQ(f.Preview().Position(), 2040);
    ASSERT_TRUE(WaitUntil([&] {
        return f.Preview().Players()->FilePlayIndex() == 1 && !f.Preview().Players()->Seeking(true);
    }));
    EXPECT_TRUE(WaitUntil([&] { return PageColours(f).Blue; }));
    // Loading the clip that is loaded already does nothing.
    f.Preview().SetPosition(100);
    f.LoadVideo();
    EXPECT_EQ(f.Preview().Position(), 100);
}

TEST_F(PreviewPlaybackTest, MuteSilencesThePreviewAndItsHintOffersTheOpposite)
{
    TMainForm &f = Project();
    EXPECT_EQ(MuteButton(f)->Hint(), CAPTION_SOUND_OFF);
    f.ButtonMuteClick(MuteButton(f));
    EXPECT_TRUE(f.Preview().Players()->Mute());
    EXPECT_TRUE(f.GetMuteCallback());
    EXPECT_EQ(MuteButton(f)->Hint(), CAPTION_SOUND_ON);
    f.ButtonMuteClick(MuteButton(f));
    EXPECT_FALSE(f.Preview().Players()->Mute());
    EXPECT_EQ(MuteButton(f)->Hint(), CAPTION_SOUND_OFF);
}

TEST_F(PreviewPlaybackTest, BarsBesideANarrowerPictureAreOutlinedWhenAsked)
{
    const QString narrow =
        mediafixtures::Make(QStringLiteral("preview-narrow.mp4"),
                            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                             QStringLiteral("color=c=blue:s=240x180:r=25:d=1"), QStringLiteral("-pix_fmt"),
                             QStringLiteral("yuv420p"), QStringLiteral("-f"), QStringLiteral("mp4")});
    ASSERT_FALSE(narrow.isEmpty());
    TMainForm &f = Make();
    auto *item = new TVideoItemFile;
    ASSERT_TRUE(item->LoadFromFileVideo(narrow));
    item->CutBegin = 0;
    item->CutEnd = 1000;
    item->Transition.Duration = 0;
    f.ProjectEditor()->AddItem(item, true);
    f.ProjectEditor()->GetProjectDuration();
    f.UpdateProgressBar();
    f.AfterProjectLoaded();
    ProgramOptions.MarkPlayerBlackArea = true;
    auto edge = [&](int32_t X, int32_t Y) {
        auto *page = dynamic_cast<TVyqPage *>(f.LayerView()->View()->Pages()->Items(0));
        std::lock_guard lock(f.Preview().LayerLock());
        const TBitmap32 &b = *page->Bitmap();
        if (b.Empty())
            return false;
        const TColor32 c = b.ScanLine(Y < 0 ? b.Height() + Y : Y)[X < 0 ? b.Width() + X : X];
        return ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) > 150 && (c & 0xFF) < 80;
    };
    const bool marked = WaitUntil([&] { return edge(1, 1) && edge(-2, -2); });
    ProgramOptions.MarkPlayerBlackArea = false;
    EXPECT_TRUE(marked);
    // The picture itself stays as it is.
    EXPECT_FALSE(edge(f.Preview().FrameWidth() / 2, f.Preview().FrameHeight() / 2));
}

TEST_F(PreviewPlaybackTest, PlayWithAnEmptyTimelineStartsNothing)
{
    TMainForm &f = Make();
    EXPECT_FALSE(PlayButton(f)->Enabled());
    f.ButtonPlayClick(PlayButton(f));
    EXPECT_FALSE(f.Preview().Players()->Playing());
}

TEST_F(PreviewPlaybackTest, ANewClipReportedOnAPlayerThreadIsSelectedByTheMainThread)
{
    TMainForm &f = Project();
    ASSERT_EQ(f.TimeLineControl()->Model()->FrameIndex(), 0);
    std::thread player([&] { f.OnChangeFilePlayIndex(1); });
    player.join();
    // Nothing was touched from the player's thread; the main thread selects the clip when it runs the call.
    EXPECT_EQ(f.TimeLineControl()->Model()->FrameIndex(), 0);
    EXPECT_TRUE(WaitUntil([&] { return f.TimeLineControl()->Model()->FrameIndex() == 1; }));
}

TEST_F(PreviewPlaybackTest, TheLayerThreadFollowsTheRequestedTimeUntilItIsStopped)
{
    TMainForm &f = Project();
    // Asked again on each look: the players' position reports ask for times of their own.
    ASSERT_TRUE(WaitUntil([&] {
        f.Preview().RequestLayerTime(1234);
        return f.Preview().LayerTimeDone() == 1234;
    }));
    // No layers: the state holds for the whole project.
    EXPECT_EQ(f.Preview().LayerQuietFrom(), 0);
    EXPECT_EQ(f.Preview().LayerQuietTo(), f.ProjectEditor()->ProjectDuration());
    f.StopWorkerThreads();
    // Joined: nothing follows the requests any more.
    f.Preview().RequestLayerTime(2345);
    EXPECT_EQ(f.Preview().LayerTimeDone(), 1234);
}

TEST_F(PreviewPlaybackTest, AFileOpenedByTheMainSlotWakesTheTickAndOthersDoNot)
{
    TMainForm &f = Project();
    const TItemList items = f.Preview().Players()->Items();
    ASSERT_EQ(items.size(), 2u);
    struct TCase {
        bool Main;
        int32_t Index;
        bool Wakes;
    };
    for (const TCase k : {TCase{false, 1, false}, TCase{true, 0, true}}) {
        SCOPED_TRACE(k.Main);
        const int32_t slot = (f.Preview().Players()->MainPlayerIndex() + (k.Main ? 0 : 1)) % 3;
        TPlayerContext *c = f.Preview().Players()->GetPlayerContext(slot);
        f.Preview().SetViewTimerEnabled(false);
        f.Preview().SetPositionUpdatePending(false);
        // The open's event runs at once on the main thread.
        ASSERT_TRUE(c->OpenFile(*items[size_t(k.Index)], k.Index, 800, 450));
        EXPECT_EQ(f.Preview().ViewTimerEnabled(), k.Wakes);
        EXPECT_EQ(f.Preview().PositionUpdatePending(), k.Wakes);
    }
}

TEST_F(PreviewPlaybackTest, EverySlotOfTheMainWindowsEngineFiltersOnAGpuThread)
{
    TMainForm &f = Make();
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_NE(f.Preview().Players()->GetPlayerContext(i)->ThreadRGBFilters(), nullptr) << i;
}
