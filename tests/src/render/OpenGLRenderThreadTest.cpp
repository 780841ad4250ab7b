// The photo clips' render thread: a pan-zoom motion drawn with its own OpenGL context and without
// one, a requester that stops while it waits, and a thread that never answers.
#include "platform/gl/WGL.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Thread.h"
#include "src/compose/FramePlacement.h"
#include "src/foundation/TempManager.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/render/FrmMain.h"
#include "src/render/HeadlessRenderHost.h"
#include "src/render/ThreadOpenGLRender.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <memory>
#include <thread>

namespace
{

constexpr int32_t kPhotoW = 320, kPhotoH = 180;

// Red rises left to right, green top to bottom: a misplaced, flipped or wrongly scaled frame shows.
std::unique_ptr<TBitmap32> Ramp()
{
    auto b = std::make_unique<TBitmap32>(kPhotoW, kPhotoH);
    for (int32_t y = 0; y < kPhotoH; ++y)
        for (int32_t x = 0; x < kPhotoW; ++x)
            b->ScanLine(y)[x] =
                Color32(uint8_t(x * 255 / (kPhotoW - 1)), uint8_t(y * 255 / (kPhotoH - 1)), 64);
    return b;
}

int Channel(TColor32 C, int Shift)
{
    return int((C >> Shift) & 0xFF);
}

// The frame shows rectangle R of the ramp: output pixel centres spread evenly over R.
void ExpectRampPart(const TBitmap32 &Frame, const TFloatRect &R, int32_t W, int32_t H, const char *What)
{
    ASSERT_EQ(Frame.Width(), W) << What;
    ASSERT_EQ(Frame.Height(), H) << What;
    const double cw = (R.Right - R.Left) * kPhotoW, ch = (R.Bottom - R.Top) * kPhotoH;
    for (auto [x, y] : {std::pair{3, 3}, {W / 2, H / 2}, {W - 4, 5}, {6, H - 4}, {W - 4, H - 4}}) {
        const double sx = std::clamp(R.Left * kPhotoW + (x + 0.5) * cw / W - 0.5, 0.0, kPhotoW - 1.0);
        const double sy = std::clamp(R.Top * kPhotoH + (y + 0.5) * ch / H - 0.5, 0.0, kPhotoH - 1.0);
        const TColor32 got = Frame.ScanLine(y)[x];
        EXPECT_NEAR(Channel(got, 16), sx * 255 / (kPhotoW - 1), 3) << What << " at " << x << "," << y;
        EXPECT_NEAR(Channel(got, 8), sy * 255 / (kPhotoH - 1), 3) << What << " at " << x << "," << y;
        EXPECT_EQ(Channel(got, 24), 255) << What << " at " << x << "," << y;
    }
}

// Waits for Condition without sleeping; false when it did not come true within Seconds.
template <class TCondition> bool WaitFor(TCondition Condition, int Seconds = 10)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
    while (!Condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

class OpenGLRenderThreadTest : public ::testing::TestWithParam<bool>
{
protected:
    // With a panel the thread makes its context on it; without one it has none, as on a machine
    // without OpenGL.
    std::unique_ptr<TThreadOpenGLRender> NewThread(bool WithPanel)
    {
        auto thread = std::make_unique<TThreadOpenGLRender>(WithPanel ? &Panel : nullptr);
        thread->Start();
        return thread;
    }

    TPanel Panel{nullptr};
    std::atomic<bool> StopConvert{false};
};

} // namespace

// A photo clip zooming from the whole picture into its centre half, eased, drawn frame by frame at the
// output size; a new picture (as each frame of an animated GIF brings) replaces the last.
TEST_P(OpenGLRenderThreadTest, PanZoomMotionOfAPhotoGivesEachFrameItsRectangle)
{
    const bool withGL = GetParam();
    if (withGL && !GLAvailable())
        GTEST_SKIP() << "no OpenGL context can be made on this machine";
    auto thread = NewThread(withGL);
    const auto photo = Ramp();
    TPanZoomInfo pz;
    pz.Apply = true;
    pz.TpMotion = mtSineInOut;
    pz.RectBgn = TFloatRect{0, 0, 1, 1};
    pz.RectEnd = TFloatRect{0.25f, 0.25f, 0.75f, 0.75f};
    pz.FilterMode = fmThreeLine;

    for (double p : {0.0, 0.3, 0.5, 1.0}) {
        TPanZoomRequest request;
        request.CurRectPanZoom = compose::PanZoomWindowAt(pz, std::llround(p * 1000000), 0, 1000000);
        request.Width = 192;
        request.Height = 108;
        request.FilterMode = pz.FilterMode;
        // Only the first frame hands the picture over; the others move the rectangle.
        ASSERT_TRUE(thread->Paint(request, p == 0.0 ? photo.get() : nullptr, StopConvert)) << p;
        EXPECT_FALSE(thread->Pending());
        ExpectRampPart(thread->Frame(), request.CurRectPanZoom, 192, 108, withGL ? "context" : "processor");
    }
    EXPECT_EQ(thread->HasOpenGL(), withGL);

    TBitmap32 next(64, 64);
    next.Clear(Color32(0, 0, 255));
    TPanZoomRequest whole;
    whole.Width = 100;
    whole.Height = 50;
    whole.FilterMode = fmOff;
    ASSERT_TRUE(thread->Paint(whole, &next, StopConvert));
    ASSERT_EQ(thread->Frame().Width(), 100);
    for (auto [x, y] : {std::pair{0, 0}, {50, 25}, {99, 49}})
        EXPECT_EQ(thread->Frame().ScanLine(y)[x] & 0xFFFFFF, 0x0000FFu) << x << "," << y;
}

// A still's picture handed over shared is held by the thread, not copied, until a new one replaces it.
TEST_P(OpenGLRenderThreadTest, ASharedPictureIsHeldNotCopiedUntilReplaced)
{
    const bool withGL = GetParam();
    if (withGL && !GLAvailable())
        GTEST_SKIP() << "no OpenGL context can be made on this machine";
    auto thread = NewThread(withGL);
    const std::shared_ptr<const TBitmap32> photo = TThreadOpenGLRender::SharedPicture(*Ramp());
    TPanZoomRequest request;
    request.CurRectPanZoom = TFloatRect{0.25f, 0.25f, 0.75f, 0.75f};
    request.Width = 192;
    request.Height = 108;
    ASSERT_TRUE(thread->PaintShared(request, photo, StopConvert));
    EXPECT_EQ(photo.use_count(), 2);
    ExpectRampPart(thread->Frame(), request.CurRectPanZoom, 192, 108, "shared");
    request.CurRectPanZoom = TFloatRect{0, 0, 1, 1};
    ASSERT_TRUE(thread->PaintShared(request, nullptr, StopConvert));
    ExpectRampPart(thread->Frame(), request.CurRectPanZoom, 192, 108, "shared, moved");

    ASSERT_TRUE(thread->PaintShared(request, TThreadOpenGLRender::SharedPicture(*Ramp()), StopConvert));
    EXPECT_EQ(photo.use_count(), 1);
    // An empty picture is no picture.
    EXPECT_FALSE(thread->PaintShared(request, std::make_shared<const TBitmap32>(), StopConvert));
}

INSTANTIATE_TEST_SUITE_P(Contexts, OpenGLRenderThreadTest, ::testing::Values(true, false),
                         [](const auto &Info) { return Info.param ? "OpenGL" : "NoOpenGL"; });

// The thread has not started (its start waits for the main loop): a request is drawn by the requester
// after its bounded wait, and the picture it brought is still uploaded once the thread runs.
TEST(OpenGLRenderThread, AThreadThatDoesNotAnswerCostsOneBoundedWait)
{
    TPanel panel(nullptr);
    TThreadOpenGLRender thread(&panel);
    thread.WaitTimeoutMs = 20;
    std::atomic<bool> stop{false};
    const auto photo = Ramp();
    TPanZoomRequest request;
    request.CurRectPanZoom = TFloatRect{0.5f, 0, 1, 0.5f};
    request.Width = 80;
    request.Height = 45;

    auto waiting = std::async(std::launch::async, [&] { return thread.Paint(request, photo.get(), stop); });
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    ASSERT_TRUE(waiting.get());
    EXPECT_FALSE(thread.Pending());
    EXPECT_FALSE(thread.Started());
    ExpectRampPart(thread.Frame(), request.CurRectPanZoom, 80, 45, "requester");

    thread.WaitTimeoutMs = 60000;
    CheckSynchronize();
    ASSERT_TRUE(thread.Started());
    request.CurRectPanZoom = TFloatRect{0, 0.5f, 0.5f, 1};
    ASSERT_TRUE(thread.Paint(request, nullptr, stop));
    ExpectRampPart(thread.Frame(), request.CurRectPanZoom, 80, 45, "thread");
}

// A requester waiting for a thread that does not serve it gives up on its own stop flag and on the
// thread's, withdrawing its request; a stopped thread refuses later requests at once.
TEST(OpenGLRenderThread, StopEndsARequestersWait)
{
    for (const bool byThread : {false, true}) {
        TPanel panel(nullptr);
        TThreadOpenGLRender thread(&panel);
        thread.WaitTimeoutMs = 600000;
        std::atomic<bool> stop{false};
        const auto photo = Ramp();
        TPanZoomRequest request;
        request.Width = 32;
        request.Height = 18;

        auto waiting =
            std::async(std::launch::async, [&] { return thread.Paint(request, photo.get(), stop); });
        ASSERT_TRUE(WaitFor([&] { return thread.Pending(); })) << byThread;
        if (byThread)
            thread.Stop();
        else
            stop = true;
        ASSERT_EQ(waiting.wait_for(std::chrono::seconds(10)), std::future_status::ready) << byThread;
        EXPECT_FALSE(waiting.get()) << byThread;
        EXPECT_FALSE(thread.Pending()) << byThread;
        EXPECT_FALSE(thread.Paint(request, nullptr, stop)) << byThread;
    }
}

// The form's stop and its tear-down join render threads that are running.
TEST(OpenGLRenderThread, TheFormsStopAndTearDownJoinItsRenderThreads)
{
    TempManagerInitialization();
    InstallVideoItemServices([] { return 16.0 / 9.0; });
    testsupport::TempDir dir;
    TTimeLineModel timeLine;
    TProjectVideoEditor doc;
    doc.StoryBoard = &timeLine;
    THeadlessRenderHost host(&doc, &timeLine);
    host.FProgramTemp = dir.file(QStringLiteral("temp/project.tmp"));
    const auto photo = Ramp();
    TPanZoomRequest request;
    request.Width = 32;
    request.Height = 18;

    auto form = std::make_unique<TfrmMain>(nullptr, &host);
    auto startBoth = [&] {
        form->FThreadOpenGLRender1 = std::make_unique<TThreadOpenGLRender>(form->PanelOpenGL1);
        form->FThreadOpenGLRender2 = std::make_unique<TThreadOpenGLRender>(form->PanelOpenGL2);
        CheckSynchronize();
        for (TThreadOpenGLRender *thread :
             {form->FThreadOpenGLRender1.get(), form->FThreadOpenGLRender2.get()})
            ASSERT_TRUE(thread->Paint(request, photo.get(), form->StopConvert));
    };
    startBoth();
    form->ButtonStopClick(nullptr);
    EXPECT_FALSE(form->FThreadOpenGLRender1);
    EXPECT_FALSE(form->FThreadOpenGLRender2);

    form->StopConvert = false;
    startBoth();
    form.reset();
}
