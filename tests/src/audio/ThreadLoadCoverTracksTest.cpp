// The cover cache of the music library's cards, on pictures the test writes.
#include "src/audio/ThreadLoadCoverTracks.h"

#include "platform/gr32/Canvas.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>

namespace
{

// Checks a cover cache that loads pictures on a background thread and draws them on request. Draw
// returns false for a name that is not ready, and that same call queues its load. Finished loads
// reach the counter only while CheckSynchronize is served, so a test has to wait between the first
// request and the draw it expects to succeed. The fixture gives each test its own folder with one
// good and one broken picture.
class CoverCache : public ::testing::Test
{
protected:
    testsupport::TempDir Dir;
    QString Folder;
    QImage Target{40, 40, QImage::Format_ARGB32};
    int Loaded = 0;
    std::unique_ptr<TThreadLoadCoverTracks> Thread;

    void SetUp() override
    {
        // The trailing slash is needed because the names below are appended directly.
        Folder = Dir.path() + u'/';
        QImage Red(8, 8, QImage::Format_RGB32);
        Red.fill(Qt::red);
        ASSERT_TRUE(QDir().mkpath(Folder + QStringLiteral("Cover")));
        ASSERT_TRUE(Red.save(Folder + QStringLiteral("Cover/cover1.png")));
        testsupport::WriteFileBytes(Folder + QStringLiteral("Cover/broken.png"), "\x89PNG not really");
        Thread = std::make_unique<TThreadLoadCoverTracks>(false, Folder);
        Thread->OnLoadCover = [this](TObject *) { ++Loaded; };
    }

    bool Draw(const QString &Name)
    {
        // Wipes what an earlier call drew, so the pixels tested come from this call.
        Target.fill(Qt::white);
        QPainter P(&Target);
        TCanvas Canvas(&P);
        return Thread->DrawCoverPngImage(Name, Canvas, 10, 10);
    }

    // Serves the loader until Count loads were reported.
    bool WaitLoads(int Count)
    {
        QElapsedTimer Guard;
        Guard.start();
        while (Loaded < Count && Guard.elapsed() < 10000)
            CheckSynchronize(5);
        return Loaded >= Count;
    }
};

TEST_F(CoverCache, LoadsInTheBackgroundThenDrawsInItsOwnSize)
{
    // The first request only queues the load, hence false.
    EXPECT_FALSE(Draw(QStringLiteral("Cover1.PNG")));
    ASSERT_TRUE(WaitLoads(1));
    // Names differing in letter case share one entry.
    ASSERT_TRUE(Draw(QStringLiteral("cover1.png")));
    EXPECT_EQ(Target.pixel(10, 10), QColor(Qt::red).rgb());
    // An 8 x 8 picture drawn at 10 covers pixels 10 to 17, so 18 must still be white.
    EXPECT_EQ(Target.pixel(17, 17), QColor(Qt::red).rgb());
    EXPECT_EQ(Target.pixel(18, 18), QColor(Qt::white).rgb());
    EXPECT_FALSE(Draw(QString()));
}

TEST_F(CoverCache, MissingAndBrokenFilesAreTriedOnce)
{
    EXPECT_FALSE(Draw(QStringLiteral("broken.png")));
    EXPECT_FALSE(Draw(QStringLiteral("missing.png")));
    // Failed loads are reported as well, so both names count.
    ASSERT_TRUE(WaitLoads(2));
    EXPECT_FALSE(Draw(QStringLiteral("broken.png")));
    EXPECT_FALSE(Draw(QStringLiteral("missing.png")));
    QElapsedTimer T;
    T.start();
    // Leaves time for a second attempt, which would raise the count above 2.
    while (T.elapsed() < 300)
        CheckSynchronize(5);
    EXPECT_EQ(Loaded, 2);
}

TEST_F(CoverCache, TheOldestCoverLeavesFirst)
{
    Draw(QStringLiteral("cover1.png"));
    ASSERT_TRUE(WaitLoads(1));
    ASSERT_TRUE(Draw(QStringLiteral("cover1.png")));
    // With cover1 these names fill the cache exactly to MaxCovers.
    for (int k = 0; k < TThreadLoadCoverTracks::MaxCovers - 1; ++k)
        Draw(QStringLiteral("other%1.png").arg(k));
    // This draw does not make cover1 any younger: the next new name still drops it, so age runs
    // from the request that added the entry, not from its last use.
    EXPECT_TRUE(Draw(QStringLiteral("cover1.png")));
    // The 51st distinct name drops the first.
    Draw(QStringLiteral("one-more.png"));
    EXPECT_FALSE(Draw(QStringLiteral("cover1.png")));
    // Queued again: it comes back once loaded.
    QElapsedTimer Guard;
    Guard.start();
    bool Back = false;
    while (!Back && Guard.elapsed() < 10000) {
        CheckSynchronize(5);
        // Repeated calls are harmless here: they return false until the load is done.
        Back = Draw(QStringLiteral("cover1.png"));
    }
    EXPECT_TRUE(Back);
}

TEST_F(CoverCache, EndsWhileLoadsAreWaiting)
{
    for (int k = 0; k < 20; ++k)
        Draw(QStringLiteral("other%1.png").arg(k));
    QElapsedTimer T;
    T.start();
    // The destructor has to end the thread with requests still queued, none of them served by this
    // test.
    Thread.reset();
    EXPECT_LT(T.elapsed(), 10000); // only a hang; a loaded machine is slow to stop
}

} // namespace
