/*
 * Sends known frames through the OpenGL renderer and compares what is read back with the source,
 * pixel by pixel at chosen points. Ramp makes each position recognisable by its colour, and Render
 * uploads, sizes, draws and reads back in the order the renderer needs. Tests that draw are
 * skipped where no context can be made. The rest check the size rounding, calls from a foreign
 * thread and the flipping of the read-back buffer.
 */
#include "src/effects/RenderOpenGL.h"
#include "platform/gl/WGL.h"
#include "platform/gr32/Bitmap32.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <thread>

namespace
{
// Red rises left to right, green top to bottom: any misplaced or flipped pixel shows.
std::unique_ptr<TBitmap32> Ramp(int32_t W, int32_t H)
{
    // Both sides must be at least 2, because the slopes divide by W - 1 and H - 1. Divisions cut
    // off: at width 320, x = 160 gives 127.
    auto p = std::make_unique<TBitmap32>();
    TBitmap32 &b = *p;
    b.SetSize(W, H);
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x)
            b.ScanLine(y)[x] = Color32(uint8_t(x * 255 / (W - 1)), uint8_t(y * 255 / (H - 1)), 128, 255);
    return p;
}

int Channel(TColor32 C, int Shift)
{
    return int((C >> Shift) & 0xFF);
}

// The renderer's calling order for one frame.
void Render(TRenderOpenGL &R, const TBitmap32 &Frame, TMipmapMode Mode, const TFloatRect &PanZoom,
            TBitmap32 &Out)
{
    R.mX = 0;
    R.mY = 0;
    R.mWidth = Frame.Width();
    R.mHeight = Frame.Height();
    // A failed ASSERT leaves only this helper; the calling test goes on to its own checks of the
    // output.
    ASSERT_TRUE(R.SetSrcFrameTexture(Frame, Mode));
    R.ResizeGL(Rect(0, 0, Frame.Width(), Frame.Height()));
    R.DrawFrame(PanZoom);
    R.DrawCurrentBitmap(Out);
}
} // namespace

TEST(RenderOpenGL, NextPowerOfTwo)
{
    const std::pair<int32_t, int32_t> cases[] = {{1, 1},       {3, 4},       {512, 512},
                                                 {1024, 1024}, {1080, 2048}, {1920, 2048}};
    for (const auto &[in, out] : cases)
        EXPECT_EQ(TRenderOpenGL::NextPowerOfTwo(in), out) << in;
}

TEST(RenderOpenGL, WholeFrameComesBackUprightInEveryUploadMode)
{
    if (!GLAvailable())
        GTEST_SKIP() << "no OpenGL context can be made on this machine";
    TRenderOpenGL r;
    r.CreateRenderContext(nullptr, true);
    ASSERT_TRUE(r.HasContext());
    const auto framePtr = Ramp(320, 180);
    const TBitmap32 &frame = *framePtr;
    // One renderer takes all three modes in turn, so state left over from one upload would show in
    // the next.
    for (TMipmapMode mode : {tmmOffMipmap, tmmOnMipmap, tmmGluMipmap}) {
        TBitmap32 out;
        Render(r, frame, mode, TFloatRect{0, 0, 1, 1}, out);
        ASSERT_EQ(out.Width(), 320);
        ASSERT_EQ(out.Height(), 180);
        // The points lie near the corners and in the centre. At (10, 170) green is 242; upside
        // down it would be about 12.
        for (auto [x, y] : {std::pair{5, 5}, {300, 10}, {10, 170}, {160, 90}}) {
            const TColor32 want = frame.ScanLine(y)[x], got = out.ScanLine(y)[x];
            EXPECT_NEAR(Channel(got, 16), Channel(want, 16), 1)
                << "mode " << int(mode) << " at " << x << "," << y;
            EXPECT_NEAR(Channel(got, 8), Channel(want, 8), 1)
                << "mode " << int(mode) << " at " << x << "," << y;
        }
    }
    EXPECT_TRUE(r.GPUInfo().startsWith(QStringLiteral("OpenGL version = ")));
}

TEST(RenderOpenGL, PanZoomOfTheCentreHalfScalesTheCentreCrop)
{
    if (!GLAvailable())
        GTEST_SKIP() << "no OpenGL context can be made on this machine";
    TRenderOpenGL r;
    r.CreateRenderContext(nullptr, false);
    ASSERT_TRUE(r.HasContext());
    const auto framePtr = Ramp(1920, 1080);
    const TBitmap32 &frame = *framePtr;
    TBitmap32 out;
    // The rectangle is in fractions of the frame: it picks 480..1440 by 270..810, which is drawn
    // at twice the size.
    Render(r, frame, tmmOffMipmap, TFloatRect{0.25f, 0.25f, 0.75f, 0.75f}, out);
    ASSERT_EQ(out.Width(), 1920);
    for (auto [x, y] : {std::pair{0, 0}, {960, 540}, {1900, 1000}, {100, 900}}) {
        // Output pixel centres map to source x = 480 + (x + 0.5) / 2 - 0.5 (likewise y).
        const double sx = 480 + (x + 0.5) / 2 - 0.5, sy = 270 + (y + 0.5) / 2 - 0.5;
        // For x = 960 the source position is 959.75, so red should be about 127.5. The 1919 is
        // Ramp's W - 1, and the tolerance of 2 leaves room for its cut-off and for the filtering.
        EXPECT_NEAR(Channel(out.ScanLine(y)[x], 16), sx * 255 / 1919, 2) << x << "," << y;
        EXPECT_NEAR(Channel(out.ScanLine(y)[x], 8), sy * 255 / 1079, 2) << x << "," << y;
    }
}

TEST(RenderOpenGL, OtherThreadsChangeNothing)
{
    if (!GLAvailable())
        GTEST_SKIP() << "no OpenGL context can be made on this machine";
    TRenderOpenGL r;
    r.CreateRenderContext(nullptr, false);
    ASSERT_TRUE(r.HasContext());
    const auto framePtr = Ramp(64, 32);
    const TBitmap32 &frame = *framePtr;
    // The results start with the opposite of what is expected, so the calls must really set them.
    // The 3 x 3 target differs from the 64 x 32 frame, so a read-back that went through would show
    // in its width.
    bool uploaded = true;
    TBitmap32 *current = framePtr.get();
    TBitmap32 target;
    target.SetSize(3, 3);
    std::thread other([&] {
        uploaded = r.SetSrcFrameTexture(frame, tmmOffMipmap);
        r.DrawFrame(TFloatRect{0, 0, 1, 1});
        r.DrawCurrentBitmap(target);
        current = r.GetCurrentBitmap32();
        r.ReleaseRenderContext(false);
    });
    // The thread works on these locals by reference, so they may be read only after the join.
    other.join();
    EXPECT_FALSE(uploaded);
    EXPECT_EQ(current, nullptr);
    EXPECT_EQ(target.Width(), 3);
    // The release called on the other thread must not have taken the context away from its owner.
    EXPECT_TRUE(r.HasContext());
    EXPECT_NE(r.ThreadID(), 0u);
}

TEST(RenderOpenGL, ImageOutTurnsBottomUpRowsUpright)
{
    // The buffer is 4 pixels wide but the picture only 3, so rows must be stepped by mWidth and
    // not by bmpWidth. With 4 bytes per pixel, row 1 starts at byte 16.
    TImageOut out;
    out.mWidth = 4;
    out.mHeight = 2;
    out.bmpWidth = 3;
    out.bmpHeight = 2;
    out.mColorNum = 4;
    out.mBytes.assign(4 * 2 * 4, 0);
    out.mBytes[0] = 0x11; // buffer row 0 = bottom row of the picture
    out.mBytes[4 * 4] = 0x22;
    TBitmap32 *b = out.GetBitmap32();
    ASSERT_EQ(b->Width(), 3);
    EXPECT_EQ(b->ScanLine(1)[0] & 0xFF, 0x11u);
    EXPECT_EQ(b->ScanLine(0)[0] & 0xFF, 0x22u);

    out.mWidth = 8;
    out.mHeight = 4;
    out.mColorNum = 3;
    out.allocateMemory();
    // Each level halves both sides, and the chain ends once one side is 1: 42 pixels of 3 bytes
    // make 126.
    EXPECT_EQ(out.mBytes.size(), size_t((32 + 8 + 2) * 3)); // 8x4, 4x2, 2x1
}
