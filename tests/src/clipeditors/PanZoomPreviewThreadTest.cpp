/*
 * Exercises the still decoding behind the pan/zoom preview, first as a direct call and then
 * through the worker thread that takes a start and an end target. The clips carry a readable frame
 * number, so a still itself proves which frame was decoded. Results come back as calls served on
 * the main thread, so a test sets a target and then pumps with ServeUntil. A decoder factory lets
 * a test make seeks fail, cut decoding short or hold the worker in the middle of a render.
 */
#include "src/clipeditors/panzoom/PanZoomPreviewThread.h"

#include "platform/gr32/Bitmap32.h"
#include "src/media/DecoderFactory.h"
#include "src/media/DecoderNew.h"
#include "tests/platform/ffmedia/MediaFixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTransform>

#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace
{

// The frame number of a still turned by Angle (clockwise), read after turning it back.
int Counter(const TBitmap32 &B, int32_t Angle = 0)
{
    // -1 is never a valid frame number, so an empty still fails the comparison instead of passing
    // as frame 0.
    if (B.Empty())
        return -1;
    // QImage only wraps the bitmap's memory here, with rows of Width * 4 bytes, so B has to stay
    // alive and unchanged until the turn below has made its own copy.
    const QImage turned(reinterpret_cast<const uchar *>(B.Bits()), B.Width(), B.Height(), B.Width() * 4,
                        QImage::Format_ARGB32);
    // QTransform turns clockwise on an image whose y axis points down, so -Angle undoes the
    // still's turn. The conversion fixes the pixel layout the counter is read from.
    const QImage upright =
        turned.transformed(QTransform().rotate(-Angle)).convertToFormat(QImage::Format_ARGB32);
    return mediafixtures::ReadCounter(upright.constBits(), int(upright.bytesPerLine()), upright.width(),
                                      upright.height());
}

// The real decoder with a seek that fails and, when asked, decoding that stops after a few frames
// or a hold at the start of each seek.
class TScriptedDecoder : public TDecoderNew
{
public:
    // While set, Seek answers false and the real decoder's position is left as it was; OnSeek
    // still runs first.
    bool FailSeek = false;
    // Counts Decode calls, not pictures: with 5, five calls go through and the sixth answers
    // false. A negative value means no limit.
    int DecodeLimit = -1;
    // Runs on the thread at the start of each seek.
    std::function<void()> OnSeek;

    using TDecoderNew::Decode;
    bool Seek(int64_t APTS, TSeekFlags ASeekFlags) override
    {
        if (OnSeek)
            OnSeek();
        return !FailSeek && TDecoderNew::Seek(APTS, ASeekFlags);
    }
    bool Decode(int32_t AStreamIndex) override
    {
        if (DecodeLimit >= 0 && FDecoded >= DecodeLimit)
            return false;
        ++FDecoded;
        return TDecoderNew::Decode(AStreamIndex);
    }
    bool LoadFile(const QString &FileName) override
    {
        // Each loaded file starts with the full DecodeLimit again.
        FDecoded = 0;
        return TDecoderNew::LoadFile(FileName);
    }

private:
    int FDecoded = 0;
};

// The factory keeps its own copy of Setup and runs it on each decoder it creates. Variables that
// Setup captures by reference must therefore outlive the factory and the thread using it.
TPanZoomDecoderFactory Scripted(std::function<void(TScriptedDecoder &)> Setup)
{
    return [Setup](const QString &) -> std::unique_ptr<TDecoderCustom> {
        auto d = std::make_unique<TScriptedDecoder>();
        if (!d->AVLibLoaded() && !d->LoadAVLib(QString(), true))
            return nullptr;
        // Setup runs before the decoder is handed out, so its flags are in place by the time a
        // file is loaded.
        Setup(*d);
        return d;
    };
}

// Serves the main-thread calls until Done answers true or the time is up.
bool ServeUntil(const std::function<bool()> &Done, int Ms = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!Done() && t.elapsed() < Ms) {
        CheckSynchronize(10);
        QCoreApplication::processEvents();
    }
    // Asks once more after the time is up, so a result that arrived in the last round still
    // counts.
    return Done();
}

// What a still callback received, reduced to plain values so that no test refers to the bitmap
// after the callback has returned.
struct THandedOver {
    bool Start;
    int Frame;
    int Width;
    int Height;
};

} // namespace

TEST(PanZoomPreviewThread, DecodesTheExactFrameAndTheLastOnePastTheEnd)
{
    // The program stream's times start a frame before its first picture, so there the frame shown at
    // a time is the media layer's, one below the MP4's.
    struct TCase {
        const char *Name;
        QString File;
        // Added to the expected frame at times inside the clip; time 0 and times past the end are
        // not shifted.
        int Shift;
    };
    const TCase files[] = {{"mp4", mediafixtures::CounterClip(), 0},
                           {"mpeg-ps", mediafixtures::CounterPs(), -1}};
    struct TTime {
        int64_t Time;
        int Frame;
    };
    // 25 fps, 125 frames; past the end the last one.
    const TTime times[] = {{0, 0}, {40000, 1}, {1000000, 25}, {2040000, 51}, {4960000, 124}, {99000000, 124}};
    for (const TCase &f : files) {
        ASSERT_FALSE(f.File.isEmpty()) << f.Name;
        for (const TTime &t : times) {
            SCOPED_TRACE(std::string(f.Name) + " " + std::to_string(t.Time));
            std::unique_ptr<TBitmap32> frame;
            ASSERT_TRUE(DecodePanZoomFrameAt({}, f.File, t.Time, frame));
            // For the program stream, 1000000 gives 25 - 1 = 24, while 0 stays at frame 0 and
            // 99000000 at frame 124. 5000000 is the clip's length, 125 * 40000.
            const int expected = t.Time == 0 || t.Time > 5000000 ? t.Frame : t.Frame + f.Shift;
            EXPECT_EQ(Counter(*frame), expected);
            EXPECT_EQ(frame->Width(), 640);
            std::unique_ptr<TBitmap32> media;
            // The preview must agree with the general frame decoder as well as with the table, so
            // both show the same picture for a time.
            ASSERT_TRUE(DecodeFrameToBitmap(f.File, t.Time, media, QString()));
            EXPECT_EQ(Counter(*frame), Counter(*media));
        }
    }
    std::unique_ptr<TBitmap32> none;
    EXPECT_FALSE(DecodePanZoomFrameAt({}, mediafixtures::Folder() + QStringLiteral("/no-such.mp4"), 0, none));
    // A failed decode leaves an empty pointer empty, so a caller can't take a blank bitmap for a
    // result.
    EXPECT_FALSE(none);
}

TEST(PanZoomPreviewThread, AFailedSeekDecodesFromTheStartOrFailsWithoutTouchingTheFrame)
{
    const QString file = mediafixtures::CounterClip();
    std::unique_ptr<TBitmap32> frame;
    ASSERT_TRUE(
        DecodePanZoomFrameAt(Scripted([](TScriptedDecoder &d) { d.FailSeek = true; }), file, 2040000, frame));
    EXPECT_EQ(Counter(*frame), 51);
    // Decoding ends long before the wanted frame: no frame 0 passed off as it.
    TBitmap32 *kept = frame.get();
    // The limit of 5 is far below the 52 pictures needed to reach frame 51 from the start.
    EXPECT_FALSE(DecodePanZoomFrameAt(Scripted([](TScriptedDecoder &d) {
                                          d.FailSeek = true;
                                          d.DecodeLimit = 5;
                                      }),
                                      file, 2040000, frame));
    // The pointer shows that the old still was not replaced, the counter below that its pixels
    // were not overwritten.
    EXPECT_EQ(frame.get(), kept);
    EXPECT_EQ(Counter(*frame), 51);
}

TEST(PanZoomPreviewThread, HandsTurnedStillsToTheMainThreadForNewTargetsOnly)
{
    const QString file = mediafixtures::CounterClip();
    struct TCase {
        int32_t Angle;
        int Width;
    };
    // A quarter turn swaps the sides of the 640 x 480 picture, hence a width of 480 for 90 and
    // -90.
    const TCase cases[] = {{0, 640}, {90, 480}, {-90, 480}, {180, 640}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Angle);
        // Both lists are declared before the thread, so they are destroyed after it; its callbacks
        // write to them by reference.
        std::vector<THandedOver> got;
        std::vector<std::pair<bool, int64_t>> failed;
        TUpdatePreviewTherad thread(
            {file, c.Angle, {0, 0}},
            [&](bool Start, const TBitmap32 &B) {
                got.push_back({Start, Counter(B, c.Angle == -90 ? 270 : c.Angle), B.Width(), B.Height()});
            },
            [&](bool Start, int64_t PTS) { failed.emplace_back(Start, PTS); });
        // The last rendered time starts at 0: a start target of 0 renders nothing.
        thread.SetSeekPTSStart(0);
        thread.SetSeekPTSEnd(1000000);
        ASSERT_TRUE(ServeUntil([&] { return !got.empty(); }));
        // The condition never holds, so this just serves calls for 200 ms, giving an unwanted
        // second still time to arrive before the count is checked.
        ServeUntil([] { return false; }, 200);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_FALSE(got[0].Start);
        EXPECT_EQ(got[0].Frame, 25);
        EXPECT_EQ(got[0].Width, c.Width);
        EXPECT_EQ(thread.CurPTSEnd(), 1000000);
        // Start first, then end; 0 after another target gives the first frame.
        thread.SetSeekPTSStart(2000000);
        thread.SetSeekPTSEnd(0);
        // One still came from the first round, so three in total means that both new targets were
        // answered.
        ASSERT_TRUE(ServeUntil([&] { return got.size() >= 3; }));
        EXPECT_TRUE(got[1].Start);
        EXPECT_EQ(got[1].Frame, 50);
        EXPECT_FALSE(got[2].Start);
        EXPECT_EQ(got[2].Frame, 0);
        EXPECT_TRUE(failed.empty());
    }
}

TEST(PanZoomPreviewThread, AFrameThatCannotBeDecodedIsReportedAndAStoppedRenderIsNotHandedOver)
{
    // Shared by both halves of the test: the first leaves one entry in failed, which is why the
    // count at the end is 1 and not 0.
    std::vector<THandedOver> got;
    std::vector<std::pair<bool, int64_t>> failed;
    {
        TUpdatePreviewTherad thread(
            {mediafixtures::Folder() + QStringLiteral("/no-such.mp4"), 0, {0, 0}},
            [&](bool Start, const TBitmap32 &) {
                got.push_back({Start, 0, 0, 0});
            },
            [&](bool Start, int64_t PTS) { failed.emplace_back(Start, PTS); });
        thread.SetSeekPTSStart(1000000);
        ASSERT_TRUE(ServeUntil([&] { return !failed.empty(); }));
        EXPECT_TRUE(failed[0].first);
        // The report carries the requested time, so the receiver can tell which target failed.
        EXPECT_EQ(failed[0].second, 1000000);
        EXPECT_TRUE(got.empty());
    }
    // Set in the worker's seek hook and read by the test, hence atomic; closing goes the other
    // way.
    std::atomic<bool> seeking{false};
    std::atomic<TUpdatePreviewTherad *> closing{nullptr};
    {
        TUpdatePreviewTherad thread(
            {mediafixtures::CounterClip(), 0, {0, 0}},
            [&](bool Start, const TBitmap32 &) {
                got.push_back({Start, 0, 0, 0});
            },
            [&](bool Start, int64_t PTS) { failed.emplace_back(Start, PTS); },
            Scripted([&](TScriptedDecoder &d) {
                d.OnSeek = [&] {
                    seeking = true;
                    // Held until the editor closes, so that the render cannot end before it.
                    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                    while (!(closing.load() && closing.load()->Terminated()) &&
                           std::chrono::steady_clock::now() < end)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                };
            }));
        closing = &thread;
        thread.SetSeekPTSStart(1000000);
        // Waiting for the seek makes sure a render is under way when the block ends and destroys
        // the thread.
        ASSERT_TRUE(ServeUntil([&] { return seeking.load(); }));
        // Closing the editor now: the render ends, and its still is dropped.
    }
    EXPECT_TRUE(got.empty());
    // A render stopped by closing counts neither as a still nor as a failure.
    EXPECT_EQ(failed.size(), 1u);
}

TEST(PanZoomPreviewThread, DisplayAspectStretchesTheStill)
{
    std::vector<THandedOver> got;
    TUpdatePreviewTherad thread({mediafixtures::CounterClip(), 0, {16, 9}},
                                [&](bool Start, const TBitmap32 &B) {
                                    got.push_back({Start, Counter(B), B.Width(), B.Height()});
                                },
                                {});
    thread.SetSeekPTSStart(400000);
    ASSERT_TRUE(ServeUntil([&] { return !got.empty(); }));
    EXPECT_EQ(got[0].Width, 640);
    // The width stays and the height follows the display aspect: 640 * 9 / 16 = 360. The frame
    // number must remain readable after the stretch; 400000 / 40000 is frame 10.
    EXPECT_EQ(got[0].Height, 360);
    EXPECT_EQ(got[0].Frame, 10);
}
