// The preview's visible-layer thread and the edits of the window: while an edit or an undo step
// changes the layer rows, the thread keeps off them.
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"

#include "platform/vcl/Buttons.h"
#include "platform/vcl/Timer.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/preview/PlayerVideoLayers.h"
#include "src/timeline/LayerTrack.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using testsupport::AddFilesAndWait;
using testsupport::DeselectEverything;
using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::Model;
using testsupport::WaitFor;

namespace
{

using namespace std::chrono_literals;

// A window holding one video clip.
class LayerPassHoldTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Media = mediatest::MediaFiles();
        if (Media == nullptr)
            GTEST_SKIP() << "ffmpeg could not make the media files";
        TMainForm &f = Make();
        f.FormShow(nullptr);
        ASSERT_TRUE(AddFilesAndWait(f, {Media->Clip}, 1));
        f.ClearHistory();
        DeselectEverything(f);
    }
    TMainForm &F() { return *Form; }

    // The thread has passed Ms; asked again on each look, as the players' position reports ask for
    // times of their own.
    bool Passes(int64_t Ms)
    {
        return WaitFor([&] {
            F().Preview().RequestLayerTime(Ms);
            return F().Preview().LayerTimeDone() == Ms;
        });
    }

    const mediatest::TMediaFiles *Media = nullptr;
};

// Asks the thread for a new time every moment, from a thread of its own, until it goes.
class TTimeAsker
{
public:
    explicit TTimeAsker(TPreviewPart &Preview)
        : FThread([this, &Preview] {
              for (int64_t t = 0; !FStop; t = (t + 37) % 4000) {
                  Preview.RequestLayerTime(t);
                  std::this_thread::sleep_for(100us);
              }
          })
    {
    }
    ~TTimeAsker()
    {
        FStop = true;
        FThread.join();
    }

private:
    std::atomic<bool> FStop{false};
    std::thread FThread;
};

// Whether a context of the video layers' players still shows Layer (compared, never read).
bool LayerPlayersShow(const TPlayerVideoLayers &Players, const TVyqLayer *Layer)
{
    for (int32_t level = 0; level < Players.LevelCount(); ++level)
        for (int32_t k = 0; k < 2; ++k)
            if (Players.Level(level)->Context(k)->VyqLayer() == Layer)
                return true;
    return false;
}

} // namespace

// While edits are open (one, or one inside another) the thread keeps off the layers and the passes
// asked for are made on the main thread between its events; once the outermost edit ends the
// thread makes them again.
TEST_F(LayerPassHoldTest, WhileEditsAreOpenThePassesAreMadeOnTheMainThreadOnly)
{
    TMainForm &f = F();
    ASSERT_TRUE(Passes(100));
    int64_t asked = 200;
    // No events are served meanwhile: only the thread can pass, and nothing else asks for a time.
    // Held, it must not pass in a while; free, it passes before the deadline.
    const auto threadPassesWithin = [&](std::chrono::milliseconds Within) {
        f.Preview().RequestLayerTime(++asked);
        const auto until = std::chrono::steady_clock::now() + Within;
        while (f.Preview().LayerTimeDone() != asked && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(5ms);
        return f.Preview().LayerTimeDone() == asked;
    };
    for (const size_t depth : {size_t(1), size_t(2)}) {
        SCOPED_TRACE(depth);
        std::vector<std::unique_ptr<TEditTransaction>> edits;
        while (edits.size() < depth)
            edits.push_back(std::make_unique<TEditTransaction>(f.History(), thssrtStandard));
        while (!edits.empty()) {
            EXPECT_FALSE(threadPassesWithin(300ms)) << edits.size() << " edits open";
            EXPECT_TRUE(Passes(asked)) << edits.size() << " edits open";
            edits.back()->Commit(false);
            edits.pop_back();
        }
        EXPECT_TRUE(threadPassesWithin(10s));
    }
    EXPECT_EQ(f.History()->Count(), 0);
}

// A video layer at twice its speed goes onto the slide row and comes back by Undo, again and again,
// while the thread is asked for new times all along and the layer's own player seeks on it: the
// player stops before the layer is freed.
TEST_F(LayerPassHoldTest, AVideoLayerDraggedOntoTheSlideRowAndBackWhileTheLayerThreadRuns)
{
    TMainForm &f = F();
    TTimeLineModel &m = Model(f);
    f.AddFilesToVideoLayers({Media->Clip}, 500);
    ASSERT_EQ(m.VideoLayersList()->Count(), 1);
    m.VideoLayersList()->GetVideoLayer(0)->SetSpeed(2.0f);
    f.ClearHistory();
    DeselectEverything(f);
    auto *undo = FindNamed<TSpeedButton>(f, "SpeedButtonUndo");
    auto *redo = FindNamed<TSpeedButton>(f, "SpeedButtonRedo");
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);
    const auto serve = [] {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    {
        const TTimeAsker asker(f.Preview());
        TPlayerVideoLayers &players = *f.Preview().VideoLayers();
        for (int round = 0; round < 8; ++round) {
            SCOPED_TRACE(round);
            const TVyqLayer *layer = m.VideoLayersList()->GetLayer(0)->GetVyqLayerFromIndex(0);
            // Opened, or sought again: a picture is on its way to the layer as it goes.
            players.UpdateCurrentLevels(700 + round * 20, true);
            ASSERT_TRUE(LayerPlayersShow(players, layer));
            m.VideoLayersList()->SetLastSelectIndex(0);
            f.TimeLineMoveLayerToLayerSlides(f.TimeLineControl()->TimeLineBlock()->LayerVideoLayers.get(), 0);
            EXPECT_FALSE(LayerPlayersShow(players, layer));
            ASSERT_EQ(m.VideoLayersList()->Count(), 0);
            ASSERT_EQ(m.FrameList()->Count(), 2);
            EXPECT_FLOAT_EQ(m.FrameList()->GetFrame(0)->Speed(), 2.0f);
            serve();
            ASSERT_TRUE(undo->Enabled());
            undo->Click();
            ASSERT_EQ(m.VideoLayersList()->Count(), 1);
            ASSERT_EQ(m.FrameList()->Count(), 1);
            serve();
            ASSERT_TRUE(redo->Enabled());
            redo->Click();
            ASSERT_EQ(m.VideoLayersList()->Count(), 0);
            serve();
            undo->Click();
            ASSERT_EQ(m.VideoLayersList()->Count(), 1);
            EXPECT_FLOAT_EQ(m.VideoLayersList()->GetVideoLayer(0)->Speed(), 2.0f);
            f.ClearHistory();
            DeselectEverything(f);
        }
    }
    // The thread still follows the time asked for.
    EXPECT_TRUE(Passes(1234));
}
