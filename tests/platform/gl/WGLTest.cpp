/*
 * Draws through OpenGL contexts that have no window behind them, reads the pixels back and checks
 * the WGL and GLU calls around that. A test that draws builds a scoped context, which becomes
 * current on the calling thread, so the gl calls that follow in that scope act on it. Where no
 * context can be made, those tests skip instead of failing. The driver-name test compares strings
 * only and runs on any machine.
 */
#include "platform/gl/WGL.h"
#include "platform/gl/GLU.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
// A context on a fresh device context, released at the end of the scope.
struct TScopedGL {
    HDC Dc = GetDC(nullptr);
    HGLRC Rc = nullptr;
    bool Ok = false;

    TScopedGL()
    {
        PIXELFORMATDESCRIPTOR pfd;
        pfd.nSize = sizeof(pfd);
        pfd.nVersion = 1;
        pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
        pfd.cColorBits = 32;
        pfd.cDepthBits = 24;
        // The chain stops at the first step that fails, so Rc stays null when the pixel format is
        // refused, and Ok is true only once the context is also current.
        Ok = SetPixelFormat(Dc, ChoosePixelFormat(Dc, &pfd), &pfd) &&
             (Rc = wglCreateContext(Dc)) != nullptr && wglMakeCurrent(Dc, Rc);
    }
    ~TScopedGL()
    {
        // Unbinding comes before deletion, and the device context goes last because the rendering
        // context was made on it.
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(Rc);
        ReleaseDC(nullptr, Dc);
    }
};

// Top-left quarter red on a blue drawable, through the same projection the renderer sets up.
void DrawQuarter(int32_t W, int32_t H)
{
    glViewport(0, 0, W, H);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Maps x and y from -1..1 onto the whole viewport, so the quad from (-1, 0) to (0, 1) covers
    // the left half of the columns and the upper half of the rows. At 2048 x 1024 that is columns
    // 0 to 1023 and rows 512 to 1023, counted from the bottom.
    gluOrtho2D(-1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, 1, 0, 0, 0, 0, 1, 0);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 0, 0);
    glBegin(GL_QUADS);
    glVertex3f(-1, 0, 0);
    glVertex3f(0, 0, 0);
    glVertex3f(0, 1, 0);
    glVertex3f(-1, 1, 0);
    glEnd();
    glFinish();
}

uint32_t PixelAt(const std::vector<uint32_t> &Pixels, int32_t W, int32_t X, int32_t YFromBottom)
{
    // The row is widened before the multiplication, and the mask drops alpha so that callers
    // compare plain 0xRRGGBB. For X 10 and YFromBottom 1000 at width 2048 the index is 2048010.
    return Pixels[size_t(YFromBottom) * W + X] & 0xFFFFFF;
}
} // namespace

TEST(WGL, ContextDrawsAndReadsBackALargeAreaWithoutAWindow)
{
    if (!GLAvailable())
        GTEST_SKIP() << "no OpenGL context can be made on this machine";
    TScopedGL gl;
    ASSERT_TRUE(gl.Ok);
    EXPECT_EQ(wglGetCurrentContext(), gl.Rc);
    EXPECT_EQ(wglGetCurrentDC(), gl.Dc);
    // With no window to give the drawable its size, it has to be requested before drawing. The
    // checks below ask for at least that size, so a larger drawable passes.
    ASSERT_TRUE(GLEnsureDrawableSize(gl.Dc, 2048, 1024));
    int32_t w = 0, h = 0;
    GLDrawableSize(gl.Dc, w, h);
    EXPECT_GE(w, 2048);
    EXPECT_GE(h, 1024);

    DrawQuarter(2048, 1024);
    std::vector<uint32_t> px(size_t(2048) * 1024);
    glReadPixels(0, 0, 2048, 1024, 0x80E1 /*GL_BGRA*/, GL_UNSIGNED_BYTE, px.data());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // Read-back rows start at the bottom: the red quarter is top left.
    EXPECT_EQ(PixelAt(px, 2048, 10, 1000), 0xFF0000u);
    EXPECT_EQ(PixelAt(px, 2048, 1500, 1000), 0x0000FFu);
    EXPECT_EQ(PixelAt(px, 2048, 10, 10), 0x0000FFu);
    EXPECT_TRUE(SwapBuffers(gl.Dc));
}

TEST(WGL, EntryPointsAndThreadOwnership)
{
    if (!GLAvailable())
        GTEST_SKIP() << "no OpenGL context can be made on this machine";
    TScopedGL gl;
    ASSERT_TRUE(gl.Ok);
    EXPECT_NE(wglGetProcAddress("glCreateProgramObjectARB"), nullptr);
    EXPECT_NE(wglGetProcAddress("glGenFramebuffersEXT"), nullptr);
    // Another window system's extensions are not offered, so callers take their plain path.
    EXPECT_EQ(wglGetProcAddress("wglSwapIntervalEXT"), nullptr);
    EXPECT_EQ(wglGetProcAddress("wglChoosePixelFormatARB"), nullptr);

    // A context is current on its own thread only; a second thread makes its own.
    HGLRC other = nullptr;
    bool otherDrew = false;
    std::thread worker([&] {
        EXPECT_EQ(wglGetCurrentContext(), nullptr);
        TScopedGL mine;
        other = mine.Rc;
        if (mine.Ok) {
            GLEnsureDrawableSize(mine.Dc, 64, 64);
            DrawQuarter(64, 64);
            std::vector<uint32_t> px(64 * 64);
            glReadPixels(0, 0, 64, 64, 0x80E1, GL_UNSIGNED_BYTE, px.data());
            // In a 64 x 64 picture the red quarter is columns 0 to 31 and rows 32 to 63 from the
            // bottom, so (5, 60) lies inside it.
            otherDrew = PixelAt(px, 64, 5, 60) == 0xFF0000u;
        }
    });
    // Both other and otherDrew are written by the worker without a lock; they may be read only
    // after the join.
    worker.join();
    EXPECT_TRUE(otherDrew);
    EXPECT_NE(other, gl.Rc);
    EXPECT_EQ(wglGetCurrentContext(), gl.Rc);
}

TEST(WGL, MipmapsBuildEveryLevel)
{
    if (!GLAvailable())
        GTEST_SKIP() << "no OpenGL context can be made on this machine";
    TScopedGL gl;
    ASSERT_TRUE(gl.Ok);
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // 8 x 4 of two colours, left half black, right half white: level 2 (2 x 1) keeps the halves,
    // level 3 (1 x 1) is their average.
    std::vector<uint8_t> rgb(8 * 4 * 3, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 4; x < 8; ++x)
            for (int c = 0; c < 3; ++c)
                rgb[(size_t(y) * 8 + x) * 3 + c] = 255;
    EXPECT_EQ(gluBuild2DMipmaps(GL_TEXTURE_2D, 3, 8, 4, GL_RGB, GL_UNSIGNED_BYTE, rgb.data()), 0);
    GLint w = 0, h = 0;
    // Sizes halve with a floor of 1: 8 x 4, 4 x 2, 2 x 1, 1 x 1. Level 3 is therefore the last
    // one, and finding it at 1 x 1 shows the chain is complete.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 3, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 3, GL_TEXTURE_HEIGHT, &h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    uint8_t level2[2 * 1 * 3] = {};
    // A level 2 row is 6 bytes and a level 3 row is 3, neither a multiple of the default alignment
    // of 4, so packing is set to 1 to match the arrays.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 2, GL_RGB, GL_UNSIGNED_BYTE, level2);
    EXPECT_EQ(level2[0], 0);
    EXPECT_EQ(level2[3], 255);
    uint8_t level3[3] = {};
    glGetTexImage(GL_TEXTURE_2D, 3, GL_RGB, GL_UNSIGNED_BYTE, level3);
    // The mean of 0 and 255 is 127.5, so either rounding is accepted.
    EXPECT_NEAR(level3[0], 128, 1);
    glDeleteTextures(1, &tex);

    EXPECT_EQ(gluBuild2DMipmaps(GL_TEXTURE_2D, 3, 0, 4, GL_RGB, GL_UNSIGNED_BYTE, rgb.data()),
              GLU_INVALID_VALUE);
    // The vector holds 96 bytes, while floats of this size would take 384, so the type has to be
    // refused before any pixel is read.
    EXPECT_EQ(gluBuild2DMipmaps(GL_TEXTURE_2D, 3, 8, 4, GL_RGB, GL_FLOAT, rgb.data()), GLU_INVALID_ENUM);
}

TEST(WGL, SoftwareDriversAreKnownByTheirNames)
{
    // Names must match as a whole: "swrast2" is not software although it begins with "swrast". An
    // empty or null name counts as not software.
    const struct {
        const char *Name;
        bool Software;
    } cases[] = {{"swrast", true},    {"kms_swrast", true}, {"llvmpipe", true},    {"softpipe", true},
                 {"radeonsi", false}, {"iris", false},      {"virtio_gpu", false}, {"swrast2", false},
                 {"", false},         {nullptr, false}};
    for (const auto &c : cases)
        EXPECT_EQ(GLSoftwareDriver(c.Name), c.Software) << (c.Name ? c.Name : "(none)");
}

// A context whose renderer is the processor's must be known as software before any is made.
TEST(WGL, AContextDrawnByTheProcessorIsKnownAsSoftware)
{
    TScopedGL gl;
    if (!gl.Ok)
        GTEST_SKIP() << "no OpenGL context can be made on this machine";
    const auto *renderer = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
    ASSERT_NE(renderer, nullptr);
    const std::string name(renderer);
    // The check runs one way only. Any other renderer name asserts nothing about GLSoftware.
    if (name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos) {
        EXPECT_TRUE(GLSoftware()) << name;
    }
}
