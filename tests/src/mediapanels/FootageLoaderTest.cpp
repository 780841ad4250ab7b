// The footage preview's loader opens each requested clip once on the main thread, leaves a clip
// that already plays alone, tries a broken clip three times and then waits; and the display size
// of a clip with non-square samples.
#include "src/mediapanels/FootageLoader.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <thread>

namespace
{

struct TStubPlayer : TFootageOpener {
    QString Current;
    QStringList Broken;
    std::map<QString, int> Opens;
    std::thread::id MainThread = std::this_thread::get_id();
    bool OffMainThread = false;

    bool IsCurrentFootage(const QString &File) const override { return File == Current; }
    bool OpenFootage(const QString &File) override
    {
        OffMainThread |= std::this_thread::get_id() != MainThread;
        ++Opens[File];
        if (Broken.contains(File))
            return false;
        Current = File;
        return true;
    }
};

// Serves the main-thread queue for Ms milliseconds, or until Done holds.
void Pump(int Ms, const std::function<bool()> &Done = {})
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents();
        CheckSynchronize(10);
        if (Done && Done())
            return;
    }
}

TEST(FootageLoader, OpensOnceAndRetriesBrokenClipsThreeTimes)
{
    TStubPlayer player;
    player.Broken << "broken.plvcvdt";
    TThreadLoaderFootageFile loader(player);
    loader.Start();

    loader.SetLoadFileName("sea.plvcvdt");
    Pump(3000, [&] { return player.Opens["sea.plvcvdt"] == 1; });
    Pump(3000, [&] { return loader.LoadFileName().isEmpty(); });
    EXPECT_EQ(player.Opens["sea.plvcvdt"], 1);
    EXPECT_TRUE(loader.LoadFileName().isEmpty());

    // The clip that plays already is not opened again: its request is served and dropped.
    loader.SetLoadFileName("sea.plvcvdt");
    Pump(3000, [&] { return loader.LoadFileName().isEmpty(); });
    EXPECT_TRUE(loader.LoadFileName().isEmpty());
    EXPECT_EQ(player.Opens["sea.plvcvdt"], 1);

    // A broken clip: three tries, then the loader waits for another request.
    loader.SetLoadFileName("broken.plvcvdt");
    Pump(3000, [&] { return player.Opens["broken.plvcvdt"] == 3; });
    Pump(500);
    EXPECT_EQ(player.Opens["broken.plvcvdt"], 3);

    // A new request still comes through, and asking again for the broken one tries it again.
    loader.SetLoadFileName("city.plvcvdt");
    Pump(3000, [&] { return player.Current == "city.plvcvdt"; });
    EXPECT_EQ(player.Current, "city.plvcvdt");
    loader.SetLoadFileName("broken.plvcvdt");
    Pump(3000, [&] { return player.Opens["broken.plvcvdt"] == 6; });
    EXPECT_EQ(player.Opens["broken.plvcvdt"], 6);
    EXPECT_FALSE(player.OffMainThread);
}

TEST(FootageLoader, StopsWhileWaitingAndIgnoresLaterRequests)
{
    TStubPlayer player;
    auto loader = std::make_unique<TThreadLoaderFootageFile>(player);
    loader->Start();
    Pump(50);
    loader->Stop();
    loader->SetLoadFileName("sea.plvcvdt");
    EXPECT_TRUE(loader->LoadFileName().isEmpty());
    loader.reset();
    EXPECT_TRUE(player.Opens.empty());
}

TEST(FootageLoader, DisplaySizeFollowsSampleAspect)
{
    const struct {
        int32_t W, H, SarNum, SarDen, ShownW, ShownH;
    } cases[] = {
        {1440, 1080, 4, 3, 1920, 1080},                             // anamorphic HD
        {1920, 1080, 1, 1, 1920, 1080}, {720, 576, 0, 1, 720, 576}, // unknown aspect: square
        {720, 576, 64, 45, 1024, 576},                              // 16:9 PAL
        {101, 100, 1, 1, 100, 100},                                 // odd widths are made even
        {0, 100, 1, 1, 0, 0},
    };
    for (const auto &c : cases) {
        const TPoint size = FootageDisplaySize(c.W, c.H, c.SarNum, c.SarDen);
        EXPECT_EQ(size.X, c.ShownW) << c.W << "x" << c.H;
        EXPECT_EQ(size.Y, c.ShownH) << c.W << "x" << c.H;
    }
}

} // namespace
