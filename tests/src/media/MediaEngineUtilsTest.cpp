/*
 * Covers the helpers around the media engine: running calls that worker threads have queued for
 * the main thread, copying GIF settings out of an image reader, and converting colours and
 * bitmaps. The queue tests fill the queue from a short-lived worker and then pump it on the main
 * thread, which is the only one allowed to run the calls. The colour and bitmap tests use unequal
 * channel values, so that a swapped byte order shows up.
 */
#include "src/media/MediaEngineUtils.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/imageio/ImageEnIO.h"
#include "platform/vcl/Thread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

// Queues Calls for the main thread from a worker thread and waits until they are queued.
void QueueFromWorker(std::vector<TThreadMethod> Calls)
{
    std::thread W([&] {
        for (auto &C : Calls)
            TThread::Queue(nullptr, C);
    });
    // Joining makes sure that everything is queued before the caller starts pumping.
    W.join();
}

TEST(ProcessSynchronizeQueue, RunsQueuedCallsOnMainThread)
{
    int Ran = 0;
    QueueFromWorker({[&] { ++Ran; }, [&] { ++Ran; }});
    ProcessSynchronizeQueue();
    EXPECT_EQ(Ran, 2);
}

TEST(ProcessSynchronizeQueue, WorkerCallRunsNothing)
{
    // Atomic because the call would count on the worker thread if the rule under test were broken.
    std::atomic<int> Ran{0};
    std::thread W([&] {
        TThread::Queue(nullptr, [&] { ++Ran; });
        ProcessSynchronizeQueue();
    });
    W.join();
    EXPECT_EQ(Ran.load(), 0);
    // The worker's attempt must not lose the call: it is still queued and runs here.
    ProcessSynchronizeQueue();
    EXPECT_EQ(Ran.load(), 1);
}

TEST(ProcessSynchronizeQueue, NestedCallReturnsAtOnce)
{
    bool SecondRan = false;
    // Starts as true, so the test also fails if the first call never runs.
    bool SecondRanInside = true;
    QueueFromWorker({[&] {
                         // The second call is already waiting at this point, so a nested run that
                         // did work would set SecondRan.
                         ProcessSynchronizeQueue();
                         SecondRanInside = SecondRan;
                     },
                     [&] { SecondRan = true; }});
    ProcessSynchronizeQueue();
    EXPECT_FALSE(SecondRanInside);
    EXPECT_TRUE(SecondRan);
}

TEST(ProcessSynchronizeQueue, QuitDuringWaitEndsTheLoopAfterIt)
{
    QEventLoop Loop;
    bool WaitFinished = false;
    QTimer::singleShot(0, [&] {
        // Posted as an event rather than called, so that it is delivered while the pumping below
        // handles events. The quit must still end the loop once the wait is over.
        QMetaObject::invokeMethod(&Loop, "quit", Qt::QueuedConnection);
        // A wait loop pumping the queue: the quit arrives inside it.
        for (int I = 0; I < 3; ++I)
            ProcessSynchronizeQueue();
        WaitFinished = true;
    });
    QTimer Guard;
    Guard.setSingleShot(true);
    // Leaves with 1, which tells a lost quit from the 0 of a real one.
    QObject::connect(&Guard, &QTimer::timeout, &Loop, [&] { Loop.exit(1); });
    Guard.start(5000);
    EXPECT_EQ(Loop.exec(), 0);
    EXPECT_TRUE(WaitFinished);
}

TEST(GifInfo, ReadAndClear)
{
    TImageEnIO IO;
    TIOParams &P = IO.Params();
    P.GIF_ImageCount = 12;
    // GIF counts delays in hundredths of a second, so 7 becomes 70 milliseconds.
    P.GIF_DelayTime = 7;
    P.GIF_WinWidth = 320;
    P.GIF_WinHeight = 200;
    P.GIF_ImageIndex = 3;
    P.GIF_Background = CreateRGB(255, 0, 0);
    P.GIF_FlagTranspColor = true;
    P.GIF_TranspColor = CreateRGB(255, 0, 0);

    TGifParams G;
    // Duration and frame rate mode don't come from the GIF settings, so reading has to leave them
    // alone.
    G.Duration = 1234;
    G.FrameRatMode = frmVar;
    ReadGifInfo(G, IO);
    EXPECT_EQ(G.ImageCount, 12);
    EXPECT_EQ(G.DelayTime, 70);
    EXPECT_EQ(G.Width, 320);
    EXPECT_EQ(G.Height, 200);
    EXPECT_EQ(G.ImageIndex, 3);
    // Both colours are the same red in two byte orders: 16711680 is 0xFF0000 with red in the high
    // byte, and 255 is 0x0000FF with red in the low byte.
    EXPECT_EQ(G.Background32, 16711680u);
    EXPECT_EQ(G.TranspColor32, 255u);
    EXPECT_TRUE(G.FlagTranspColor);
    EXPECT_EQ(G.Duration, 1234);
    EXPECT_EQ(G.FrameRatMode, frmVar);

    P.GIF_DelayTime = 0;
    ReadGifInfo(G, IO);
    // A delay of zero is replaced by 40 milliseconds.
    EXPECT_EQ(G.DelayTime, 40);

    ClearGifInfo(G);
    // Clearing keeps the duration but, unlike reading, sets the frame rate mode back to constant.
    EXPECT_EQ(G.Duration, 1234);
    EXPECT_EQ(G.ImageCount, 0);
    EXPECT_EQ(G.Background32, 0u);
    EXPECT_FALSE(G.FlagTranspColor);
    EXPECT_EQ(G.FrameRatMode, frmConst);
}

TEST(ColourHelpers, ColorToColor32Alpha)
{
    // 2147483903 is 0x800000FF: alpha 128 in the top byte and blue in the lowest.
    EXPECT_EQ(ColorToColor32Alpha(TColor(0xFF0000), 128), 2147483903u); // blue in the Windows order
    EXPECT_EQ(ColorToColor32Alpha(TColor(0x0000FF), 255), 0xFFFF0000u);
}

TEST(ColourHelpers, ReplaceIgnoresAlphaAndSetsOpaque)
{
    TBitmap32 B(3, 1);
    B.Bits()[0] = 0x00112233;
    B.Bits()[1] = 0x80112233;
    B.Bits()[2] = 0xFF112234;
    // Only the lower 24 bits are compared, so the first two pixels match despite their alpha. The
    // new colour is given with alpha 0 and is still written as opaque.
    ReplaceBitmap32Color(B, 0xFF112233, 0x00ABCDEF);
    EXPECT_EQ(B.Bits()[0], 0xFFABCDEFu);
    EXPECT_EQ(B.Bits()[1], 0xFFABCDEFu);
    EXPECT_EQ(B.Bits()[2], 0xFF112234u);
}

TEST(BitmapCopies, FromPlainPictures)
{
    QImage Rgb(4, 2, QImage::Format_RGB888);
    Rgb.fill(QColor(10, 20, 30));
    Rgb.setPixelColor(3, 1, QColor(200, 100, 50));
    TBitmap32 B;
    CopyBitmapToBitmap32(Rgb, B);
    ASSERT_EQ(B.Width(), 4);
    ASSERT_EQ(B.Height(), 2);
    EXPECT_EQ(B.Bits()[0], 0xFF0A141Eu);
    // Pixel (3, 1) of a picture four wide has index 1 * 4 + 3 = 7. The source has no alpha, so FF
    // is filled in.
    EXPECT_EQ(B.Bits()[7], 0xFFC86432u);

    QImage Argb(2, 2, QImage::Format_ARGB32);
    Argb.fill(0x80FF0000);
    Argb.setPixel(1, 1, 0xFF00FF00);
    CopyBitmapToBitmap32(Argb, B);
    ASSERT_EQ(B.Width(), 2);
    // A source with alpha keeps it: the 0x80 is not raised to opaque.
    EXPECT_EQ(B.Bits()[0], 0x80FF0000u);
    EXPECT_EQ(B.Bits()[3], 0xFF00FF00u);

    QImage Back(1, 1, QImage::Format_ARGB32);
    CopyBitmap32ToBitmap(Back, B);
    ASSERT_EQ(Back.size(), QSize(2, 2));
    EXPECT_EQ(Back.pixel(1, 1), 0xFF00FF00u);
    // A grey target could not hold the green pixel, so the copy has to change the picture's format
    // as well as its size.
    QImage Gray(1, 1, QImage::Format_Grayscale8);
    CopyBitmap32ToBitmap(Gray, B);
    EXPECT_EQ(Gray.size(), QSize(2, 2));
    EXPECT_EQ(Gray.pixel(1, 1), 0xFF00FF00u);
}

} // namespace
