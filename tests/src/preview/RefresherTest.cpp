// The slide picture refresher: its queue, the store rules, the thread's passes with pauses, resets
// and slides changed while a picture is made, and the icon rules.
#include "src/preview/Refresher.h"
#include "common/TestSupport.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Thread.h"
#include "src/effects/ImageEffect.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/TempManager.h"
#include "src/graphics/VyqRegistry.h"
#include "src/preview/RefresherHost.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"

#include <QImage>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Serves the main-thread queue until Done holds; false after TimeoutMs.
bool WaitUntil(const std::function<bool()> &Done, int TimeoutMs = 10000)
{
    // The deadline is checked between servings, so a wait can run past it by one serving. Done is
    // asked first: a condition that already holds returns true without serving anything.
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    while (!Done()) {
        if (std::chrono::steady_clock::now() > Deadline)
            return false;
        // Waits at most 10 ms for a call queued by another thread and runs it. A plain sleep would
        // leave such calls unserved, and Done might then stay false until the timeout.
        CheckSynchronize(10);
    }
    return true;
}

// Answers the refresher with fixed sizes and counts the calls a test wants to check. The two
// one-shot hooks let a test change the slides at a known point inside a pass instead of racing
// with it. Nothing here is locked, so the host calls must not overlap the test's own reads.
class TTestHost : public TRefresherHost
{
public:
    TTimeLineModel *TimeLine() override
    {
        if (OnTimeLine) {
            // The hook is moved out and cleared before it runs, so it fires once even if the call
            // leads back here. The explicit nullptr matters because a moved-from std::function has
            // no defined content.
            auto Call = std::move(OnTimeLine);
            OnTimeLine = nullptr;
            Call();
        }
        return HasTimeLine ? &Model : nullptr;
    }
    TPoint ProjectRatio() override
    {
        // Counts the items whose settings were copied. The tests use it to tell a slide that was
        // really worked on from one that was dropped beforehand.
        ++Copies;
        if (OnCopy) {
            auto Call = std::move(OnCopy);
            OnCopy = nullptr;
            Call();
        }
        return {16, 9};
    }
    TPoint VideoFrameSize() override { return {1280, 720}; }
    TFloatPoint LayerViewFormatSize() override { return {1280, 720}; }
    TPoint ThumbnailSize() override { return {160, 90}; }
    TPoint StoryBoardRatio() override { return {16, 9}; }
    void LockCanvas() override { ++Locks; }
    void UnlockCanvas() override { ++Unlocks; }
    void Repaint() override { ++Repaints; }

    bool HasTimeLine = true;
    TTimeLineModel Model;
    // One-shot calls: at the next timeline read, and while the next item's settings are copied.
    std::function<void()> OnTimeLine;
    std::function<void()> OnCopy;
    int Copies = 0;
    int Locks = 0;
    int Unlocks = 0;
    int Repaints = 0;
};

class RefresherTest : public ::testing::Test
{
public:
    // Runs once, before the first fixture object exists, so the refresher and the items find both
    // registrations done.
    static void SetUpTestSuite()
    {
        TempManagerInitialization();
        RegisterVyqLibraryClasses();
    }
    void SetUp() override
    {
        // 64 by 36 has the same 16:9 shape as the host's ratios and thumbnail.
        QImage Img(64, 36, QImage::Format_ARGB32);
        Img.fill(QColor(200, 40, 30));
        Picture = Dir.file(QStringLiteral("red.png"));
        ASSERT_TRUE(Img.save(Picture));
    }
    // A photo slide whose item has the identity ID.
    TVideoItemPhoto *AddPhoto(int32_t ID)
    {
        auto Item = std::make_unique<TVideoItemPhoto>();
        Item->SetID(ID);
        Item->PhotoFile = Picture;
        Item->PhotoSize = {64, 36};
        Item->Size = {64, 36};
        Item->Mute = true;
        auto *Frame = new TFrame(Host.Model.FrameList());
        // The frame gets a bare pointer while Items keeps the ownership. Moving the unique_ptr
        // into Items afterwards leaves the object at the same address, so the pointer stays good.
        Frame->SetDataPointer(Item.get());
        Host.Model.FrameList()->AddFrame(Frame);
        Items.push_back(std::move(Item));
        return static_cast<TVideoItemPhoto *>(Items.back().get());
    }
    TFrame *Slide(int32_t Index) { return Host.Model.FrameList()->GetFrame(Index); }
    // The slide is checked first, so an index without a slide counts as having no picture.
    bool HasPicture(int32_t Index) { return Slide(Index) && !Slide(Index)->Bitmap32()->Empty(); }
    // Every queued slide was taken and the pass that took the last one ended.
    bool Idle() { return Refresher.Queue().Items().empty() && !Refresher.IsProcessing(); }

    testsupport::TempDir Dir;
    QString Picture;
    // The order of these members matters. They are destroyed from the bottom up: the refresher
    // goes first, then the host with its frames, then the items those frames point to.
    std::vector<std::unique_ptr<TVideoItem>> Items;
    TTestHost Host;
    TItemPreviewRefresher Refresher{Host};
};

TRefreshedSlide Refreshed(int32_t Index, int32_t FID)
{
    // Builds what a finished pass hands to the store: the slide index it worked for, the identity
    // of the item it read, the icons and the painted picture.
    TRefreshedSlide S;
    S.ItemIndex = Index;
    S.FID = FID;
    S.Icons.Mute = true;
    S.Icons.Text = true;
    // Twice the thumbnail in both directions, so a stored bitmap of 160 by 90 proves that the
    // store scaled it.
    S.Paint = std::make_unique<TBitmap32>(320, 180);
    S.Paint->Clear(0xFF336699);
    return S;
}

} // namespace

TEST(PreviewQueueTest, Routines)
{
    TPreviewQueue Q;
    // Removing from an empty queue does nothing, and Head then answers -1, which is no valid slide
    // index.
    Q.PopHead();
    Q.Clear();
    EXPECT_TRUE(Q.Items().empty());
    EXPECT_EQ(Q.Head(), -1);
    Q.Add(3);
    Q.Add(5);
    // Add skips an index that is already waiting, so the queue stays {3, 5}. Append below puts it
    // in a second time.
    Q.Add(3);
    EXPECT_EQ(Q.Items(), (std::vector<int32_t>{3, 5}));
    Q.Append(3);
    EXPECT_EQ(Q.Items(), (std::vector<int32_t>{3, 5, 3}));
    EXPECT_EQ(Q.IndexOf(5), 1);
    EXPECT_EQ(Q.IndexOf(7), -1);
    // Takes off the first entry alone: {3, 5, 3} becomes {5, 3}, and the later 3 keeps its place.
    Q.PopHead();
    EXPECT_EQ(Q.Items(), (std::vector<int32_t>{5, 3}));
    // Returns the entry and removes it in one call. On an empty queue it gives -1, as Head does.
    EXPECT_EQ(Q.TakeHead(), 5);
    Q.Clear();
    EXPECT_EQ(Q.TakeHead(), -1);
}

TEST(PreviewQueueTest, EveryNewEntryWakesTheSleepingThread)
{
    TPreviewQueue Q;
    int Wakes = 0;
    Q.SetOnQueued([&] {
        // Called outside the lock: the woken thread may read the queue at once.
        EXPECT_FALSE(Q.Items().empty());
        ++Wakes;
    });
    Q.Add(1);
    Q.Add(1); // queued already: nothing new
    // A repeated index still counts as a new entry when it is appended, so this wakes the thread a
    // second time.
    Q.Append(1);
    Q.PopHead();
    Q.Clear();
    // One wake for the first Add and one for the Append. The refused Add, PopHead and Clear give
    // none.
    EXPECT_EQ(Wakes, 2);
}

TEST_F(RefresherTest, RoutinesBeforeTheThreadExists)
{
    // None of these calls may depend on a running thread. With no pass in hand the wait succeeds
    // at once, even with a limit of 0.
    Refresher.Pause();
    Refresher.Resume();
    Refresher.ResetItemIndex();
    EXPECT_FALSE(Refresher.IsProcessing());
    EXPECT_TRUE(Refresher.WaitWhileProcessing(0));
    // The queue takes entries before Start and keeps them until a thread comes for them.
    Refresher.Queue().Add(2);
    EXPECT_EQ(Refresher.Queue().Items(), std::vector<int32_t>{2});
    Refresher.Shutdown();
}

TEST_F(RefresherTest, StoreRules)
{
    AddPhoto(10);
    AddPhoto(11);
    AddPhoto(12);
    TPreviewQueue &Q = Refresher.Queue();

    // In place: icons in their order and the picture brought down to the thumbnail.
    TRefreshedSlide S = Refreshed(1, 11);
    // Item 11 still stands at slide 1, the index the picture was made for, so it is stored there
    // and nothing is queued.
    StoreItemPreview(Host, Q, S);
    EXPECT_TRUE(Slide(1)->MuteIconVisible());
    EXPECT_TRUE(Slide(1)->TextIconVisible());
    EXPECT_FALSE(Slide(1)->EffectIconVisible());
    EXPECT_EQ(Slide(1)->Bitmap32()->Width(), 160);
    EXPECT_EQ(Slide(1)->Bitmap32()->Height(), 90);
    // One store takes the canvas lock once, gives it back once and asks for one repaint.
    EXPECT_EQ(Host.Locks, 1);
    EXPECT_EQ(Host.Unlocks, 1);
    EXPECT_EQ(Host.Repaints, 1);
    EXPECT_TRUE(Q.Items().empty());

    // Reordered: the item's new slide takes it, its old place is queued again.
    Host.Model.FrameList()->MoveFrame(0, 2); // 11, 12, 10
    // The result names slide 2, but item 11 now stands at slide 0. The picture follows the item's
    // identity, and slide 2, which now holds item 10, is queued for a picture of its own.
    S = Refreshed(2, 11);
    StoreItemPreview(Host, Q, S);
    EXPECT_FALSE(HasPicture(2));
    EXPECT_TRUE(HasPicture(0));
    EXPECT_EQ(Q.Items(), std::vector<int32_t>{2});

    // Deleted, and an index past the slides: nothing at all.
    Q.Clear();
    // No item has the identity 99, so there is no slide to give the picture to.
    S = Refreshed(1, 99);
    StoreItemPreview(Host, Q, S);
    // Item 10 does exist, but index 3 is past the three slides, and that alone is enough to drop
    // the result.
    S = Refreshed(3, 10);
    StoreItemPreview(Host, Q, S);
    // The two earlier stores made one lock each. The two dropped results did not touch the canvas.
    EXPECT_EQ(Host.Locks, 2);
    EXPECT_TRUE(Q.Items().empty());
}

TEST_F(RefresherTest, QueuedSlidesGetTheirPictures)
{
    AddPhoto(1);
    AddPhoto(2);
    Refresher.Start();
    Refresher.Queue().Add(1);
    Refresher.Queue().Add(0);
    Refresher.Queue().Add(5); // past the slides: dropped
    ASSERT_TRUE(WaitUntil([&] { return HasPicture(0) && HasPicture(1) && Idle(); }));
    EXPECT_TRUE(Slide(0)->MuteIconVisible());
    EXPECT_EQ(Slide(0)->Bitmap32()->Height(), 90);
    // Two copies for three entries: index 5 was dropped before any settings were read.
    EXPECT_EQ(Host.Copies, 2);
    Refresher.Shutdown();
    EXPECT_FALSE(Refresher.Started());
}

TEST_F(RefresherTest, ASlideQueuedWhileTheThreadSleepsGetsItsPicture)
{
    AddPhoto(1);
    AddPhoto(2);
    Refresher.Start();
    Refresher.Queue().Add(0);
    ASSERT_TRUE(WaitUntil([&] { return HasPicture(0) && Idle(); }));
    // Idle now, asleep on the queue.
    CheckSynchronize(300);
    // With the thread asleep, this entry has to wake it. A lost wake would show as the wait below
    // failing after its 10 seconds.
    Refresher.Queue().Add(1);
    ASSERT_TRUE(WaitUntil([&] { return HasPicture(1) && Idle(); }));
    Refresher.Shutdown();
}

TEST_F(RefresherTest, NoSlidesEmptyTheQueue)
{
    Refresher.Start();
    Refresher.Queue().Add(0);
    Refresher.Queue().Add(1);
    // The timeline exists but has no slides, so both entries are thrown away without copying any
    // settings. Without a timeline the entry stays queued, as the shutdown test shows.
    ASSERT_TRUE(WaitUntil([&] { return Idle(); }));
    EXPECT_EQ(Host.Copies, 0);
}

TEST_F(RefresherTest, ChangesWhileAPictureIsMade)
{
    // Change runs from OnCopy, after the pass has begun on slide 0 and before its picture can be
    // stored.
    struct TCase {
        const char *Name;
        std::function<void(RefresherTest &)> Change;
        // The slide that ends with a picture (-1: none) and how many stores happened.
        int32_t Pictured;
        int Stores;
    };
    const TCase Cases[] = {
        {"slide queued again: stored by the second pass only",
         [](RefresherTest &T) { T.Refresher.Queue().Append(0); }, 0, 1},
        {"reset index: nothing stored", [](RefresherTest &T) { T.Refresher.ResetItemIndex(); }, -1, 0},
        {"item deleted: nothing stored", [](RefresherTest &T) { T.Host.Model.FrameList()->DelFrame(0); }, -1,
         0},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        TTestHost &H = Host;
        // The frames go before the items, because they hold bare pointers to them.
        H.Model.FrameList()->Clear();
        Items.clear();
        H.Copies = H.Repaints = 0;
        AddPhoto(7);
        // The hook fires once per case. If it also fired in the second pass, the first case would
        // queue slide 0 again without end.
        H.OnCopy = [&] { C.Change(*this); };
        // The same refresher is started again after the Shutdown of the case before, so this also
        // covers a restart.
        Refresher.Start();
        Refresher.Queue().Add(0);
        ASSERT_TRUE(WaitUntil([&] { return H.Copies >= 1 && Idle(); }));
        // The refresher can look idle before the second pass has stored its picture, so a case
        // that expects a store waits for the repaint as well.
        if (C.Stores > 0) {
            ASSERT_TRUE(WaitUntil([&] { return H.Repaints >= C.Stores && Idle(); }));
        }
        // The thread is ended before the stores are counted, so a late one cannot slip in after
        // the check.
        Refresher.Shutdown();
        EXPECT_EQ(H.Repaints, C.Stores);
        if (C.Pictured >= 0) {
            EXPECT_TRUE(HasPicture(C.Pictured));
        } else {
            // After the deletion there is no slide left. After the reset the slide is still there,
            // but without a picture.
            EXPECT_TRUE(H.Model.FrameList()->Count() == 0 || !HasPicture(0));
        }
    }
}

TEST_F(RefresherTest, ReorderedWhileAPictureIsMade)
{
    AddPhoto(1);
    AddPhoto(2);
    // Runs while the settings of slide 0 are being copied and turns the order 1, 2 into 2, 1.
    Host.OnCopy = [&] { Host.Model.FrameList()->MoveFrame(0, 1); };
    Refresher.Start();
    Refresher.Queue().Add(0);
    // Item 1 moved to slide 1, which takes its picture; slide 0 (now item 2) is queued and redone.
    ASSERT_TRUE(WaitUntil([&] { return HasPicture(0) && HasPicture(1) && Idle(); }));
    // One copy for item 1 and one for item 2. Slide 1 is not made again, because it received the
    // finished picture of item 1.
    EXPECT_EQ(Host.Copies, 2);
    EXPECT_EQ(Host.Repaints, 2);
}

TEST_F(RefresherTest, PauseDuringAPassReleasesTheWait)
{
    AddPhoto(1);
    Refresher.Start();
    // The pause comes after the pass began, before it took the queue head.
    Host.OnTimeLine = [&] { Refresher.Pause(); };
    Refresher.Queue().Add(0);
    // The held pass still takes its entry, so an empty queue does not mean that the slide is done.
    ASSERT_TRUE(WaitUntil([&] { return Refresher.Queue().Items().empty(); }));
    // A pass held by the pause must not count as processing. Otherwise code that pauses and then
    // waits would sit out the whole limit.
    EXPECT_TRUE(Refresher.WaitWhileProcessing(5000));
    EXPECT_EQ(Host.Copies, 0);
    EXPECT_FALSE(HasPicture(0));
    Refresher.Resume();
    ASSERT_TRUE(WaitUntil([&] { return HasPicture(0) && Idle(); }));
    // The entry taken before the pause is neither lost nor made twice.
    EXPECT_EQ(Host.Copies, 1);
}

TEST_F(RefresherTest, ShutdownWhilePausedOrWithoutTimeLine)
{
    Host.HasTimeLine = false;
    Refresher.Start();
    Refresher.Queue().Add(0);
    Refresher.Pause();
    // Has to wake the paused thread so that it can end; a thread left asleep would make this call
    // hang.
    Refresher.Shutdown();
    EXPECT_FALSE(Refresher.Started());
    // The entry was not used up, since there was no timeline to look it up in.
    EXPECT_EQ(Refresher.Queue().Items(), std::vector<int32_t>{0});
}

TEST_F(RefresherTest, PictureWorkRunsOnTheThreadInOrderAndHoldsWhilePaused)
{
    // Before Start there is no thread to run the work, so it is refused rather than kept.
    EXPECT_FALSE(Refresher.PostPictureWork([](const TPictureWorkGoOn &) {}));
    Refresher.Start();
    const std::thread::id Main = std::this_thread::get_id();
    // Guards Steps and PausedNow, which the refresher's thread and the test both use.
    std::mutex Lock;
    std::condition_variable Changed;
    std::vector<std::string> Steps;
    bool PausedNow = false;
    const auto Step = [&](const std::string &Name) {
        std::lock_guard L(Lock);
        Steps.push_back(Name);
        Changed.notify_all();
    };
    const auto Count = [&] {
        std::lock_guard L(Lock);
        return Steps.size();
    };
    ASSERT_TRUE(Refresher.PostPictureWork([&](const TPictureWorkGoOn &GoOn) {
        // A wrong thread changes the step's text, so the comparison at the end fails without an
        // assertion inside the work.
        Step(std::this_thread::get_id() == Main ? "first on main" : "first");
        {
            // The pause comes while the work is in hand.
            std::unique_lock L(Lock);
            // The wait gives Lock up, so the test can set PausedNow. The predicate ignores the
            // notifications that come from Step, and the limit keeps a failing test from hanging.
            Changed.wait_for(L, std::chrono::seconds(10), [&] { return PausedNow; });
        }
        // GoOn holds the work here while the refresher is paused. It gives true after Resume and
        // false when the refresher shuts down, as the next test shows.
        Step(GoOn() ? "first goes on" : "first stopped");
    }));
    ASSERT_TRUE(Refresher.PostPictureWork([&](const TPictureWorkGoOn &) { Step("second"); }));
    // The first work must have begun before Pause is called. Otherwise the pause could hold it
    // back before its first step.
    ASSERT_TRUE(WaitUntil([&] { return Count() == 1; }));
    Refresher.Pause();
    {
        std::lock_guard L(Lock);
        // Set after Pause has returned, so the work asks GoOn while the pause is in force.
        PausedNow = true;
        Changed.notify_all();
    }
    // Nothing happens while paused; a little serving shows it.
    EXPECT_FALSE(WaitUntil([&] { return Count() > 1; }, 300));
    Refresher.Resume();
    ASSERT_TRUE(WaitUntil([&] { return Count() == 3; }));
    // Steps can be read without Lock here: all three steps are in and neither work adds another.
    EXPECT_EQ(Steps, (std::vector<std::string>{"first", "first goes on", "second"}));
}

TEST_F(RefresherTest, PictureWorkStillWaitingAtShutdownEndsAndNoMoreIsTaken)
{
    Refresher.Start();
    // Paused before the work is posted, so it is still waiting when Shutdown comes.
    Refresher.Pause();
    int Runs = 0;
    bool WentOn = true;
    ASSERT_TRUE(Refresher.PostPictureWork([&](const TPictureWorkGoOn &GoOn) {
        ++Runs;
        WentOn = GoOn();
    }));
    // Waiting work is run rather than dropped, so it can finish its own business, but GoOn tells
    // it to stop. Runs and WentOn are read after this call without a lock.
    Refresher.Shutdown();
    EXPECT_EQ(Runs, 1);
    EXPECT_FALSE(WentOn);
    EXPECT_FALSE(Refresher.PostPictureWork([&](const TPictureWorkGoOn &) { ++Runs; }));
    EXPECT_EQ(Runs, 1);
}

namespace
{

// Gives the effects as the saved text that an item's settings carry: a rotation angle and, if
// asked, an enabled grey scale effect.
QString WithEffects(int32_t Angle, bool Grey)
{
    TVideoEffectsManager M;
    M.VideoOverlayEffectPlayerFlag = false;
    M.SetAngleRotate(Angle);
    if (Grey) {
        TImageEffect *E = M.CreateEffByType(eftGrayScaleEffect);
        E->Enabled = true;
        M.AddImageEffect(E);
    }
    return M.SaveToString();
}

} // namespace

TEST(ItemPreviewIconsTest, RulesOfTheSettings)
{
    struct TCase {
        const char *Name;
        std::function<void(TItemPreviewSettings &)> Set;
        TItemPreviewIcons Expected;
    };
    // Makes the expected icons from a blank set, so an icon that a case does not name is expected
    // to be off.
    const auto Icons = [](auto F) {
        TItemPreviewIcons I;
        F(I);
        return I;
    };
    const TCase Cases[] = {
        {"nothing", [](TItemPreviewSettings &) {}, {}},
        {"image effect", [](TItemPreviewSettings &S) { S.EffectsData = WithEffects(0, true); },
         Icons([](TItemPreviewIcons &I) { I.Effect = true; })},
        {"photo turned", [](TItemPreviewSettings &S) { S.EffectsData = WithEffects(90, false); },
         Icons([](TItemPreviewIcons &I) { I.Rotate = true; })},
        {"clip turned as its file is",
         [](TItemPreviewSettings &S) {
             // The angle of a clip is measured against the one in its file: 90 against 90 is no
             // turn, while 180 against 90 in the next case shows the icon.
             S.TypeItem = 1;
             S.EffectsData = WithEffects(90, false);
             S.MetaAngleRotate = 90;
         },
         {}},
        {"clip turned further",
         [](TItemPreviewSettings &S) {
             S.TypeItem = 1;
             S.EffectsData = WithEffects(180, false);
             S.MetaAngleRotate = 90;
         },
         Icons([](TItemPreviewIcons &I) { I.Rotate = true; })},
        {"sound and mute",
         [](TItemPreviewSettings &S) {
             S.HasAudioFiles = true;
             S.Mute = true;
         },
         Icons([](TItemPreviewIcons &I) { I.Sound = I.Mute = true; })},
        {"brightness", [](TItemPreviewSettings &S) { S.UpdateVideo.Brightness = 5; },
         Icons([](TItemPreviewIcons &I) { I.Improve = true; })},
        {"contrast cancelled by auto contrast",
         [](TItemPreviewSettings &S) {
             // Auto improvement adds 20 to both values, which makes them 0 in effect. The icon
             // still shows, so it goes by the settings and not by their sum.
             S.UpdateVideo.Contrast = -20;
             S.UpdateVideo.Saturation = -20;
             S.UpdateVideo.AutoContrastAndSatur = true;
         },
         Icons([](TItemPreviewIcons &I) { I.Improve = true; })},
        {"colour correction", [](TItemPreviewSettings &S) { S.EffectsQtData = QStringLiteral("x"); },
         Icons([](TItemPreviewIcons &I) { I.Improve = true; })},
        {"sharpness without radius",
         [](TItemPreviewSettings &S) {
             // A filter type alone is not enough for sharpness; with radius 0 the icon stays off.
             // Noise reduction below shows its icon from the type alone.
             S.UpdateVideo.SharpnessFilter.FilterType = TSharpnessFilterType(1);
             S.UpdateVideo.SharpnessFilter.Radius = 0;
         },
         {}},
        {"noise reduction",
         [](TItemPreviewSettings &S) {
             S.UpdateVideo.NoiseReductionFilter.FilterType = TNoiseReductionFilterType(1);
         },
         Icons([](TItemPreviewIcons &I) { I.Improve = true; })},
        {"pan-zoom", [](TItemPreviewSettings &S) { S.PanZoomInfo.Apply = true; },
         Icons([](TItemPreviewIcons &I) { I.PanZoom = true; })},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        TItemPreviewSettings S;
        // Photo is the starting type. It is set before Set runs, so the clip cases can replace it
        // with 1.
        S.TypeItem = 2;
        C.Set(S);
        TVideoEffectsManager M;
        M.VideoOverlayEffectPlayerFlag = false;
        // Without saved effects the manager stays as it was created, with no effects and no turn.
        if (!S.EffectsData.isEmpty())
            M.LoadFromString(S.EffectsData, true, false);
        EXPECT_EQ(ItemPreviewSettingsIcons(S, M), C.Expected);
    }
}
