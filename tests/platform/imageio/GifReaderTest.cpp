/*
 * Feeds small GIFs built in memory, and one made by ffmpeg, to the reader and checks what comes
 * out: parameters, composed pictures, timing and playback. Each picture builds on the frames
 * before it, so the tests render forwards, backwards and with jumps to see that the composition
 * kept between calls stays right. The same data also goes through TImageEnIO, which takes the
 * wanted frame index before loading and returns that frame composed. Playback runs on the event
 * loop, so those tests must keep processing events while they wait.
 */
#include "platform/imageio/GifReader.h"
#include "Fixtures.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/imageio/ImageEnIO.h"
#include "tests/common/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImageReader>
#include <QThread>

#include <gtest/gtest.h>

using testsupport::TempDir;

namespace
{

using fixtures::MakeGif;
using fixtures::TGifFrameSpec;

// ARGB values of the fixture palette: indices 0, 1, 2 and 3 in a frame give K, R, G and B. T is a
// pixel with no colour and no alpha, as left where nothing was drawn.
constexpr TColor32 R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, K = 0xFF000000, T = 0;

// Frame 0 fills the 4 x 4 screen red and stays; frame 1 puts blue at (1,0) (its second pixel
// is transparent) and asks for the previous picture back; frame 2 puts green at (0,1) and asks
// for the background; frame 3 is an interlaced column at x = 3.
std::vector<TGifFrameSpec> DisposalFrames()
{
    // The interlaced column is stored in pass order, rows 0, 2, 1, 3, so {1, 3, 2, 0} reads from
    // top to bottom as red, green, blue, black. That frame has no control block, so its delay and
    // disposal are not written to the file.
    return {
        {0, 0, 4, 4, std::vector<uint8_t>(16, 1), true, 10, 1, -1, false},
        {1, 0, 2, 1, {3, 0}, true, 20, 3, 0, false},
        {0, 1, 1, 1, {2}, true, 30, 2, -1, false},
        {3, 0, 1, 4, {1, 3, 2, 0}, false, 0, 0, -1, true},
    };
}

// Copies the pixels row by row as one block, which lets a whole picture be compared with a plain
// list.
std::vector<TColor32> Pixels(const TBitmap32 &b)
{
    return std::vector<TColor32>(b.Bits(), b.Bits() + size_t(b.Width()) * size_t(b.Height()));
}

} // namespace

TEST(GifReader, ComposesFramesWithDisposalTransparencyAndInterlace)
{
    TGifReader gif;
    ASSERT_TRUE(gif.LoadFromData(MakeGif(4, 4, DisposalFrames())));
    ASSERT_EQ(gif.ImageCount(), 4);
    EXPECT_EQ(gif.Width(), 4);
    EXPECT_EQ(gif.Height(), 4);
    // The background is palette entry 2, reported without alpha.
    EXPECT_EQ(gif.Background(), G & 0x00FFFFFF);
    // A loop count of 0 stands for endless repetition, as the fixture writes it.
    EXPECT_EQ(gif.LoopCount(), 0);
    // Delays are reported in hundredths of a second, so 20 is 200 ms.
    EXPECT_EQ(gif.Frame(1).DelayTime, 20);
    EXPECT_EQ(gif.Frame(1).Disposal, gdPrevious);
    EXPECT_TRUE(gif.Frame(1).Transparent);
    EXPECT_EQ(gif.Frame(1).TranspColor, 0u);
    // Without a control block the raw delay reads 0, although the timing functions count such a
    // frame as 100 ms.
    EXPECT_EQ(gif.Frame(3).DelayTime, 0);
    EXPECT_TRUE(gif.Frame(3).Interlaced);

    // Each list is the screen after that frame is drawn and before its own disposal, which only
    // takes effect in the next one: frame 1's blue is gone in picture 2, and frame 2's green has
    // become a clear pixel at (0, 1) in picture 3.
    const std::vector<std::vector<TColor32>> want = {
        {R, R, R, R, R, R, R, R, R, R, R, R, R, R, R, R},
        {R, B, R, R, R, R, R, R, R, R, R, R, R, R, R, R},
        {R, R, R, R, G, R, R, R, R, R, R, R, R, R, R, R},
        {R, R, R, R, T, R, R, G, R, R, R, B, R, R, R, K},
    };
    TBitmap32 frame;
    for (int i = 0; i < 4; ++i) {
        gif.RenderFrame(i, frame);
        ASSERT_EQ(frame.Width(), 4);
        EXPECT_EQ(Pixels(frame), want[size_t(i)]) << "frame " << i;
    }
    // Going back starts the composition over; jumping ahead composes the frames between.
    gif.RenderFrame(1, frame);
    EXPECT_EQ(Pixels(frame), want[1]);
    gif.RenderFrame(3, frame);
    EXPECT_EQ(Pixels(frame), want[3]);
    // An index past the last frame leaves the last frame's picture in the bitmap.
    gif.RenderFrame(99, frame);
    EXPECT_EQ(Pixels(frame), want[3]);
}

TEST(GifReader, DamagedFilesKeepWhatCanBeRead)
{
    const QByteArray good = MakeGif(4, 4, DisposalFrames());
    TGifReader gif;
    // None of these holds an image: no data, a header cut after 10 of its 13 bytes, a header with
    // a 0 x 0 screen, and a valid screen followed by an unknown block.
    EXPECT_FALSE(gif.LoadFromData(QByteArray()));
    EXPECT_FALSE(gif.LoadFromData(good.left(10)));
    EXPECT_FALSE(gif.LoadFromData(QByteArray("GIF89a") + QByteArray(7, '\0')));
    EXPECT_FALSE(gif.LoadFromData(QByteArray("GIF89a\x04\0\x04\0\0\0\0\x99garbage", 20)));

    // Cut inside the first frame's data: the frame is there, its missing pixels stay clear.
    const int firstImage = int(good.indexOf(char(0x2C)));
    // The 14 bytes are the image descriptor (10), the code size, the block length and two data
    // bytes. Those 16 bits hold five whole 3-bit codes: clear, 1, 1, clear, 1. That makes three
    // red pixels, so (0, 0) is drawn and (3, 3) is not.
    ASSERT_TRUE(gif.LoadFromData(good.left(firstImage + 14)));
    EXPECT_EQ(gif.ImageCount(), 1);
    TBitmap32 frame;
    gif.RenderFrame(0, frame);
    EXPECT_EQ(frame.Pixel(0, 0), R);
    EXPECT_EQ(frame.Pixel(3, 3), T);

    // A frame claiming 65535 x 65535 pixels is damage, not an allocation of gigabytes.
    EXPECT_FALSE(gif.LoadFromData(MakeGif(4, 4, {{0, 0, 65535, 65535, {1}, false, 0, 0, -1, false}})));

    // A frame reaching outside the screen is clipped.
    ASSERT_TRUE(gif.LoadFromData(MakeGif(2, 2, {{1, 1, 2, 2, {3, 3, 3, 3}, false, 0, 0, -1, false}})));
    // Of the 2 x 2 frame placed at (1, 1), only its first pixel lies on the 2 x 2 screen.
    gif.RenderFrame(0, frame);
    EXPECT_EQ(Pixels(frame), (std::vector<TColor32>{T, T, T, B}));
}

TEST(GifReader, ImageEnIOReportsTheGifParameters)
{
    TempDir dir;
    const QString file = dir.file(QStringLiteral("anim.gif"));
    ASSERT_TRUE(fixtures::WriteBytes(file, MakeGif(4, 4, DisposalFrames())));
    TImageEnIO header;
    ASSERT_TRUE(header.ParamsFromFile(file));
    EXPECT_EQ(header.Params().GIF_ImageCount, 4);
    EXPECT_EQ(header.Params().Width, 4);
    // Reading the parameters alone must not decode a picture into the bitmap.
    EXPECT_TRUE(header.IEBitmap()->IsEmpty());

    TImageEnIO io;
    // The index is an input here and has to be set before the load, which then fills in the
    // parameters of that frame.
    io.Params().GIF_ImageIndex = 1;
    ASSERT_TRUE(io.LoadFromFile(file));
    const TIOParams &p = io.Params();
    EXPECT_EQ(p.FileType, ioGIF);
    EXPECT_EQ(p.GIF_ImageCount, 4);
    EXPECT_EQ(p.GIF_ImageIndex, 1);
    EXPECT_EQ(p.GIF_DelayTime, 20);
    EXPECT_EQ(p.GIF_WinWidth, 4);
    EXPECT_EQ(p.GIF_WinHeight, 4);
    EXPECT_EQ(p.GIF_Background, CreateRGB(0, 255, 0));
    EXPECT_TRUE(p.GIF_FlagTranspColor);
    EXPECT_EQ(p.GIF_TranspColor, CreateRGB(0, 0, 0));
    EXPECT_EQ(io.IEBitmap()->Pixels(1, 0), CreateRGB(0, 0, 255));
    // The transparent pixel of frame 1 lies over the red of frame 0. A frame can therefore have a
    // transparent colour while its composed picture needs no alpha channel.
    EXPECT_FALSE(io.IEBitmap()->HasAlphaChannel()); // every pixel covered

    // The same object loads again, so what frame 1 left behind, such as the transparent colour
    // flag, must be replaced.
    io.Params().GIF_ImageIndex = 3;
    ASSERT_TRUE(io.LoadFromFile(file));
    ASSERT_TRUE(io.IEBitmap()->HasAlphaChannel());
    // This is the hole left by frame 2's background disposal, the one clear pixel in picture 3.
    EXPECT_EQ(io.IEBitmap()->Alpha(0, 1), 0);
    EXPECT_EQ(io.IEBitmap()->Alpha(0, 0), 255);
    EXPECT_FALSE(io.Params().GIF_FlagTranspColor);
}

TEST(GifReader, ThreeFrameGifFromFfmpegReadsWithItsDelays)
{
    TempDir dir;
    const QString file = dir.file(QStringLiteral("ffmpeg.gif"));
    ASSERT_TRUE(testsupport::RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("testsrc=size=48x32:rate=5"),
                                        QStringLiteral("-frames:v"), QStringLiteral("3")},
                                       file));
    for (int i = 0; i < 3; ++i) {
        TImageEnIO io;
        io.Params().GIF_ImageIndex = i;
        ASSERT_TRUE(io.LoadFromFile(file));
        EXPECT_EQ(io.Params().GIF_ImageCount, 3);
        // Five frames a second are 200 ms each, or 20 hundredths.
        EXPECT_EQ(io.Params().GIF_DelayTime, 20) << "frame " << i;
        EXPECT_EQ(io.Params().GIF_WinWidth, 48);
        EXPECT_EQ(io.Params().GIF_WinHeight, 32);
    }

    // Every composed frame matches Qt's own GIF decoder pixel for pixel.
    TGifReader gif;
    ASSERT_TRUE(gif.LoadFromFile(file));
    QImageReader qt(file, "gif");
    TBitmap32 frame;
    for (int i = 0; i < 3; ++i) {
        // Each read returns the next frame, so this loop has to go through the indices in order.
        // The conversion gives 32-bit ARGB, the layout that the pixel comparison needs.
        const QImage ref = qt.read().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(ref.isNull());
        gif.RenderFrame(i, frame);
        // Counting gives one message per frame instead of up to 48 * 32 = 1536.
        int differ = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 48; ++x)
                differ += frame.Pixel(x, y) != ref.pixel(x, y);
        EXPECT_EQ(differ, 0) << "frame " << i;
    }
}

TEST(GifReader, TimingDurationAndTheFrameAtATime)
{
    // Delays in hundredths; a frame without a control block waits the default 100 ms.
    auto make = [](std::vector<std::pair<bool, int>> Delays) {
        std::vector<TGifFrameSpec> frames;
        for (auto [gce, delay] : Delays)
            frames.push_back({0, 0, 1, 1, {1}, gce, delay, 0, -1, false});
        return MakeGif(1, 1, frames);
    };
    // Duration adds up the delays in milliseconds: 10, 30 and 5 hundredths give 450. A missing
    // control block counts as 100, but a delay written as 0 stays 0.
    struct TCase {
        const char *Name;
        std::vector<std::pair<bool, int>> Delays;
        int64_t Duration;
        bool Constant;
        // With equal delays the time is divided by the delay: 100 is already frame 1, and 300
        // gives 3, the number of frames. With mixed delays a frame keeps its end time, so 100
        // gives 0 and 101 gives 1, and a time past the total gives 0.
        std::vector<std::pair<int64_t, int32_t>> At; // time in ms, frame
    } Cases[] = {
        {"equal delays",
         {{true, 10}, {true, 10}, {true, 10}},
         300,
         true,
         {{0, 0}, {99, 0}, {100, 1}, {250, 2}, {300, 3}}},
        {"different delays",
         {{true, 10}, {true, 30}, {true, 5}},
         450,
         false,
         {{0, 0}, {100, 0}, {101, 1}, {400, 1}, {401, 2}, {999, 0}}},
        {"no control block", {{true, 10}, {false, 0}}, 200, true, {{150, 1}}},
        {"zero delays", {{true, 0}, {true, 0}, {true, 0}}, 0, true, {{0, 0}, {50, 0}}},
        {"one zero delay", {{true, 10}, {true, 0}}, 100, false, {{0, 0}, {100, 0}, {101, 0}}},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        TGifReader gif;
        ASSERT_TRUE(gif.LoadFromData(make(C.Delays)));
        EXPECT_EQ(gif.DurationMs(), C.Duration);
        EXPECT_EQ(gif.ConstantDelays(), C.Constant);
        for (auto [ms, frame] : C.At)
            EXPECT_EQ(gif.FrameAtTime(ms), frame) << ms;
    }
    // The data has a 1 x 1 screen and an end mark but no image. After the failed load the queries
    // answer 0, and animation cannot be switched on.
    TGifReader empty;
    EXPECT_FALSE(empty.LoadFromData(QByteArray("GIF89a\x01\0\x01\0\0\0\0\x3B", 14)));
    EXPECT_EQ(empty.ImageCount(), 0);
    EXPECT_EQ(empty.DurationMs(), 0);
    EXPECT_EQ(empty.FrameAtTime(500), 0);
    empty.SetAnimate(true);
    EXPECT_FALSE(empty.Animate());
}

TEST(GifReader, TheRestoreColourFillsTheScreenAndEveryBackgroundDisposal)
{
    // Frame 0 paints the left column and asks for the background; frame 1 the right column.
    const QByteArray data = MakeGif(2, 1,
                                    {{0, 0, 1, 1, {1}, true, 10, 2, -1, false},
                                     {1, 0, 1, 1, {3}, true, 10, 2, -1, false},
                                     {0, 0, 1, 1, {2}, true, 10, 1, -1, false}});
    TGifReader gif;
    ASSERT_TRUE(gif.LoadFromData(data));
    TBitmap32 frame;
    gif.RenderFrame(1, frame);
    // Without a restore colour the disposed left pixel becomes clear.
    EXPECT_EQ(Pixels(frame), (std::vector<TColor32>{T, B}));
    gif.SetRestoreColor(K);
    // With black set, the screen starts black, so frame 0 shows it on the right, where nothing is
    // drawn yet. The final step back to frame 1 checks that a restarted composition uses the
    // colour too.
    for (auto [index, want] : std::vector<std::pair<int, std::vector<TColor32>>>{
             {0, {R, K}}, {1, {K, B}}, {2, {G, K}}, {1, {K, B}}}) {
        gif.RenderFrame(index, frame);
        EXPECT_EQ(Pixels(frame), want) << "frame " << index;
    }
}

TEST(GifReader, PlaybackRaisesChangeAndLoopEventsOnTheMainThread)
{
    std::vector<TGifFrameSpec> frames(3, TGifFrameSpec{0, 0, 1, 1, {1}, true, 2, 0, -1, false});
    frames[1].Transparent = 1;
    TGifReader gif;
    ASSERT_TRUE(gif.LoadFromData(MakeGif(1, 1, frames)));
    std::vector<int32_t> changes;
    int loops = 0;
    bool offThread = false;
    // The handler keeps a thread mismatch once seen, so a single call from another thread is
    // enough to fail the check later.
    gif.OnChange = [&] {
        changes.push_back(gif.CurrentIndex());
        offThread = offThread || QThread::currentThread() != QCoreApplication::instance()->thread();
    };
    gif.OnLoop = [&] { ++loops; };
    // Runs the event loop until the condition holds or five seconds pass. A timeout is not
    // reported here; the checks after each call catch it.
    auto pump = [](auto Done) {
        QElapsedTimer t;
        t.start();
        while (!Done() && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };

    // Without looping the GIF plays once and stops on its last frame.
    gif.SetAnimate(true);
    EXPECT_TRUE(gif.Animate());
    pump([&] { return loops > 0; });
    // Starting raises no change for frame 0, which is already current, so only the moves to 1 and
    // 2 are seen.
    EXPECT_EQ(changes, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(loops, 1);
    EXPECT_FALSE(gif.Animate());
    EXPECT_EQ(gif.CurrentIndex(), 2);
    EXPECT_FALSE(offThread);

    // Frame 1 carries its transparent colour (palette entry 1, red, alpha 0).
    TColor32 colour = 1;
    // Playback stopped on frame 2, which has no transparent colour, so the call answers false.
    EXPECT_FALSE(gif.CurrentTransparentColor(colour));
    gif.SetCurrentIndex(1);
    ASSERT_TRUE(gif.CurrentTransparentColor(colour));
    EXPECT_EQ(colour, R & 0x00FFFFFF);

    // Looping goes on from frame 0; moving by hand raises one change.
    changes.clear();
    loops = 0;
    gif.SetCurrentIndex(0);
    // Checked without running the event loop, so the change must be raised within the call itself.
    EXPECT_EQ(changes, (std::vector<int32_t>{0}));
    gif.Loop = true;
    gif.SetAnimate(true);
    pump([&] { return loops >= 2; });
    gif.SetAnimate(false);
    EXPECT_GE(loops, 2);
    ASSERT_GE(changes.size(), 7u);
    // Only the first seven are compared, because playback may move further before it is stopped.
    // The leading 0 comes from the move by hand; the rest is two full rounds.
    EXPECT_EQ(std::vector<int32_t>(changes.begin(), changes.begin() + 7),
              (std::vector<int32_t>{0, 1, 2, 0, 1, 2, 0}));
}

TEST(GifReader, ThousandsOfZeroDelayFramesPlayAndSeekQuickly)
{
    std::vector<TGifFrameSpec> frames;
    for (int i = 0; i < 3000; ++i)
        frames.push_back({i % 16, 0, 1, 1, {uint8_t(1 + i % 3)}, true, 0, 1, -1, false});
    TGifReader gif;
    ASSERT_TRUE(gif.LoadFromData(MakeGif(16, 1, frames)));
    ASSERT_EQ(gif.ImageCount(), 3000);
    EXPECT_EQ(gif.DurationMs(), 0);
    QElapsedTimer t;
    t.start();
    TBitmap32 frame;
    // Going forwards, each picture has to build on the one before. Composing from frame 0 every
    // time would take 3000 * 3001 / 2, about 4.5 million frame draws, and risk the time limit.
    for (int i = 0; i < 3000; ++i)
        gif.RenderFrame(i, frame);
    gif.RenderFrame(2999, frame);
    // A step back starts over and composes frames 0 to 1500 again, which must also fit in the
    // limit.
    gif.RenderFrame(1500, frame);
    EXPECT_LT(t.elapsed(), 5000);
    // Frame 1500 draws at x = 1500 % 16 = 12 with palette index 1 + 1500 % 3 = 1, which is red.
    EXPECT_EQ(frame.Pixel(1500 % 16, 0), (std::vector<TColor32>{R, G, B})[1500 % 3]);
    // Zero delays still move on, one frame per minimum wait.
    int changes = 0;
    gif.OnChange = [&] { ++changes; };
    gif.SetAnimate(true);
    QElapsedTimer w;
    w.start();
    // Waits for three changes or five seconds, so a player stuck on a zero delay fails the check
    // instead of hanging the test.
    while (changes < 3 && w.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_GE(changes, 3);
}
