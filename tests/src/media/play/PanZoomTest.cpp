/*
 * Checks the pan and zoom picture at three levels: the easing curve by itself, the render thread
 * that draws part of a frame through OpenGL, and a photo player that hands its drawn frames to a
 * hook. For the render thread, the source goes into FBmp32 and the sizes and rectangle are set
 * before RequestPaint; after WaitPainted the result is read from the same bitmap. Both picture
 * comparisons use the same centre rectangle and look up the expected pixels in the source. Without
 * an OpenGL context they are skipped.
 */
#include "common/TestSupport.h"
#include "platform/gl/WGL.h"
#include "platform/gr32/Bitmap32.h"
#include "src/effects/RenderOpenGL.h"
#include "src/media/PlayClipSettings.h"
#include "src/media/PlayerImage.h"
#include "src/media/ThreadPlayerNewRender.h"

#include <QImage>
#include <mutex>

#include <QThread>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

namespace
{
// A smooth picture, so that the crop and its scaled copy can be compared pixel by pixel.
void FillGradient(TBitmap32 &B)
{
    // Red grows to the right and green downwards, so a sample taken from the wrong place shows as
    // a colour difference. The divisor is the full size, so the last of 1920 columns gets 1919 *
    // 255 / 1920 = 254.
    for (int32_t y = 0; y < B.Height(); ++y)
        for (int32_t x = 0; x < B.Width(); ++x)
            B.SetPixel(x, y, Color32(uint8_t(x * 255 / B.Width()), uint8_t(y * 255 / B.Height()), 128));
}

// Largest difference over red, green and blue; alpha is left out and has to be checked separately.
int MaxChannelDiff(TColor32 A, TColor32 B)
{
    return std::max({std::abs(RedComponent(A) - RedComponent(B)),
                     std::abs(GreenComponent(A) - GreenComponent(B)),
                     std::abs(BlueComponent(A) - BlueComponent(B))});
}
} // namespace

TEST(PanZoomEasing, Curves)
{
    const float u = float(0.5 - 6.0 / 11.0);
    // Here u is -1/22 and 7.5625 * u * u is 0.015625, so the expected value is 1 - 1.3 * 0.234375,
    // about 0.6953.
    EXPECT_FLOAT_EQ(EaseMotion(mtBounceOut, 0.5f), 1.0f - 1.3f * (0.25f - 7.5625f * u * u));
    EXPECT_FLOAT_EQ(EaseMotion(mtLinear, 0.3f), 0.3f);
    EXPECT_FLOAT_EQ(EaseMotion(mtSineInOut, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(EaseMotion(mtBounceInOut, 1.0f), 1.0f);
}

TEST(ThreadPlayerNewRender, PanZoomOfCentreEqualsCentreCropScaled)
{
    if (!GLAvailable())
        GTEST_SKIP() << "no OpenGL context can be made on this machine";
    // Declared before the render thread, which is given its address, so that it is destroyed after
    // it.
    TMessageReceiver window;
    TThreadPlayerNewRender render(nullptr, nullptr, &window);
    // The context is made on the thread's first round; the bound only guards against a hang.
    for (int i = 0; i < 5000 && !render.FRenderOpenGL->HasContext(); ++i)
        QThread::msleep(2);
    if (!render.FRenderOpenGL->HasContext())
        GTEST_SKIP() << "the render thread could not make an OpenGL context";

    TBitmap32 frame(1920, 1080);
    FillGradient(frame);
    for (int pass = 0; pass < 2; ++pass) {
        // Assigned again in the second pass because painting leaves the 640 x 360 result in this
        // bitmap.
        render.FBmp32->Assign(frame);
        render.FRenderOpenGL->mX = 0;
        render.FRenderOpenGL->mY = 0;
        render.FRenderOpenGL->mWidth = 640;
        render.FRenderOpenGL->mHeight = 360;
        render.fCurRectPanZoom = {0.25f, 0.25f, 0.75f, 0.75f};
        render.RequestPaint();
        ASSERT_TRUE(render.WaitPainted(10000));
    }
    // The same output size twice resizes the window once.
    EXPECT_EQ(render.WindowResizeCount.load(), 1);

    const TBitmap32 &out = *render.FBmp32;
    ASSERT_EQ(out.Width(), 640);
    ASSERT_EQ(out.Height(), 360);
    // Centre crop (480, 270)-(1440, 810) scaled by 2/3.
    int worst = 0;
    for (int32_t y = 4; y < 356; y += 7)
        for (int32_t x = 4; x < 636; x += 7) {
            // Maps pixel centres rather than corners, hence the half added and taken off. For x =
            // 4, 4.5 * 1.5 - 0.5 = 6.25 rounds to 6, which is source column 486.
            const int32_t sx = 480 + int32_t(std::lround((x + 0.5) * 1.5 - 0.5));
            const int32_t sy = 270 + int32_t(std::lround((y + 0.5) * 1.5 - 0.5));
            worst = std::max(worst, MaxChannelDiff(out.Pixel(x, y), frame.Pixel(sx, sy)));
            ASSERT_EQ(out.Pixel(x, y) >> 24, 0xFFu);
        }
    // One colour level spans about 7.5 source columns or 4.2 rows, so two levels allow for
    // rounding and filtering but not for a clearly shifted crop.
    EXPECT_LE(worst, 2);
}

TEST(ThreadPlayerNewRender, StopsPromptlyAndWaitTimesOut)
{
    TMessageReceiver window;
    auto render = std::make_unique<TThreadPlayerNewRender>(nullptr, nullptr, &window);
    // An empty frame is never painted: the wait ends by its time-out.
    render->RequestPaint();
    EXPECT_FALSE(render->WaitPainted(30));
    // The stop wakes the render's idle wait (10 ms at most): the bound only catches a hang.
    const auto t0 = std::chrono::steady_clock::now();
    // Destroying the object has to end its thread even though the request above was never painted.
    render.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(30));
}

TEST(PlayerImagePanZoom, PhotoClipFramesShowTheEasedRectangle)
{
    if (!GLAvailable())
        GTEST_SKIP() << "no OpenGL context can be made on this machine";
    testsupport::TempDir dir;
    TBitmap32 frame(1920, 1080);
    FillGradient(frame);
    const QString path = dir.file(QStringLiteral("photo.png"));
    ASSERT_TRUE(frame.Image().save(path));

    TPlayClip clip;
    clip.Kind = pckPhoto;
    clip.Duration = 2000;
    clip.PanZoomInfo.Apply = true;
    // Start and end are equal and the painter below ignores its time argument, so the window
    // stands still and the comparison does not depend on which frame arrives.
    clip.PanZoomInfo.RectBgn = {0.25f, 0.25f, 0.75f, 0.75f};
    clip.PanZoomInfo.RectEnd = {0.25f, 0.25f, 0.75f, 0.75f};
    TMessageReceiver window;

    // The lock and the copy are declared before the player, so they outlive it and a hook call
    // during its destruction still finds them.
    std::mutex lock;
    std::unique_ptr<TBitmap32> got;
    TPlayerImage player;
    // The player draws the window its owner's painter names.
    player.PanZoomPainter.WindowAt = [](const TPlayClip &C, int64_t) { return C.PanZoomInfo.RectBgn; };
    player.SetTriggerEventInMainThread(false);
    player.SetVideoHook(true);
    player.SetOnVideoHook([&](TObject *, TBitmap32 *B, int64_t, bool &) {
        std::lock_guard<std::mutex> g(lock);
        got = std::make_unique<TBitmap32>();
        got->Assign(*B);
    });
    player.SetFilterHeight(360);
    ASSERT_TRUE(player.Open(path, &clip, nullptr, &window, true, 0, 0)) << player.LastErrMsg().toStdString();

    bool ready = false;
    for (int i = 0; i < 10000 && !ready; ++i) {
        QThread::msleep(2);
        std::lock_guard<std::mutex> g(lock);
        ready = got && got->Width() == 640;
    }
    // Only a missing context is a reason to skip; if there is one and no 640-wide frame came in
    // time, the test fails.
    if (!ready && !player.ThreadPlayerImage()->Hook()->FRenderOpenGL->HasContext())
        GTEST_SKIP() << "the hook thread could not make an OpenGL context";
    ASSERT_TRUE(ready);
    // Declared after the player, so it is released before the player is destroyed and a hook call
    // waiting for the lock can finish.
    std::lock_guard<std::mutex> g(lock);
    ASSERT_EQ(got->Height(), 360);
    int worst = 0;
    for (int32_t y = 4; y < 356; y += 7)
        for (int32_t x = 4; x < 636; x += 7) {
            const int32_t sx = 480 + int32_t(std::lround((x + 0.5) * 1.5 - 0.5));
            const int32_t sy = 270 + int32_t(std::lround((y + 0.5) * 1.5 - 0.5));
            worst = std::max(worst, MaxChannelDiff(got->Pixel(x, y), frame.Pixel(sx, sy)));
        }
    EXPECT_LE(worst, 2);
}
