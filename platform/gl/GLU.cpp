/*
 * Sets up projection and view matrices and uploads textures with their full chain of smaller
 * levels, using plain OpenGL 1.x calls. The matrix routines multiply onto whichever matrix is
 * current, so the caller selects and resets it first. The texture routine brings the picture to
 * power-of-two sides, then alternates between uploading a level and halving it until one pixel is
 * left. All of it needs a current OpenGL context on the calling thread.
 */
#include "platform/gl/GLU.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#ifndef GL_BGR
#define GL_BGR 0x80E0
#endif
#ifndef GL_BGRA
#define GL_BGRA 0x80E1
#endif

void gluOrtho2D(double Left, double Right, double Bottom, double Top)
{
    // The depth range of -1 to 1 keeps flat drawing at z = 0 in the middle of the visible volume.
    glOrtho(Left, Right, Bottom, Top, -1.0, 1.0);
}

void gluLookAt(double EyeX, double EyeY, double EyeZ, double CenterX, double CenterY, double CenterZ,
               double UpX, double UpY, double UpZ)
{
    double f[3] = {CenterX - EyeX, CenterY - EyeY, CenterZ - EyeZ};
    const double fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    // With the eye on the centre there is no direction to look in; the matrix stays as it was, and
    // the division by zero is avoided.
    if (fl == 0)
        return;
    for (double &v : f)
        v /= fl;
    // s = f x up, u = s x f
    double s[3] = {f[1] * UpZ - f[2] * UpY, f[2] * UpX - f[0] * UpZ, f[0] * UpY - f[1] * UpX};
    const double sl = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    // A zero length means that Up is zero or runs along the line of sight, so no sideways axis
    // exists. Here too nothing is changed.
    if (sl == 0)
        return;
    for (double &v : s)
        v /= sl;
    // Needs no scaling: s and f are unit vectors at right angles, so their product has length 1.
    const double u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
    // Column-major, as OpenGL reads matrices.
    const double m[16] = {s[0], u[0], -f[0], 0, s[1], u[1], -f[1], 0, s[2], u[2], -f[2], 0, 0, 0, 0, 1};
    glMultMatrixd(m);
    // Issued after the rotation, so it acts on a vertex before it. With the eye at (0, 0, 5)
    // looking at the origin and Up (0, 1, 0), the rotation is the identity and the origin lands at
    // z = -5.
    glTranslated(-EyeX, -EyeY, -EyeZ);
}

namespace
{
int32_t ChannelsOf(uint32_t Format)
{
    switch (Format) {
    case GL_RGB:
    case GL_BGR:
        return 3;
    case GL_RGBA:
    case GL_BGRA:
        return 4;
    case GL_LUMINANCE:
    case GL_ALPHA:
        return 1;
    default:
        return 0;
    }
}

// Rounds down for v of 1 or more: 511 gives 256, and 256 stays 256.
int32_t FloorPowerOfTwo(int32_t v)
{
    int32_t p = 1;
    while (p * 2 <= v)
        p *= 2;
    return p;
}

// Bilinear resampling of 8-bit channels, centre-aligned.
std::vector<uint8_t> Resample(const uint8_t *Src, int32_t W, int32_t H, int32_t N, int32_t NW, int32_t NH)
{
    std::vector<uint8_t> out(size_t(NW) * NH * N);
    const double sx = double(W) / NW, sy = double(H) / NH;
    for (int32_t y = 0; y < NH; ++y) {
        // Pixel centres are matched, not corners. Shrinking 6 rows to 4 gives a step of 1.5, so y
        // = 3 reads at 3.5 * 1.5 - 0.5 = 4.75: a quarter of row 4 and three quarters of row 5. The
        // clamp keeps both rows inside the picture.
        const double fy = std::clamp((y + 0.5) * sy - 0.5, 0.0, double(H - 1));
        const int32_t y0 = int32_t(fy), y1 = std::min(y0 + 1, H - 1);
        const double ty = fy - y0;
        for (int32_t x = 0; x < NW; ++x) {
            const double fx = std::clamp((x + 0.5) * sx - 0.5, 0.0, double(W - 1));
            const int32_t x0 = int32_t(fx), x1 = std::min(x0 + 1, W - 1);
            const double tx = fx - x0;
            for (int32_t c = 0; c < N; ++c) {
                const double a = Src[(size_t(y0) * W + x0) * N + c], b = Src[(size_t(y0) * W + x1) * N + c];
                const double d = Src[(size_t(y1) * W + x0) * N + c], e = Src[(size_t(y1) * W + x1) * N + c];
                const double v = (a * (1 - tx) + b * tx) * (1 - ty) + (d * (1 - tx) + e * tx) * ty;
                out[(size_t(y) * NW + x) * N + c] = uint8_t(std::lround(v));
            }
        }
    }
    return out;
}

// The next level: 2x2 box average, with a side of 1 kept (its pixel pairs averaged along the other).
std::vector<uint8_t> HalfLevel(const std::vector<uint8_t> &Src, int32_t W, int32_t H, int32_t N, int32_t &NW,
                               int32_t &NH)
{
    NW = std::max(1, W / 2);
    NH = std::max(1, H / 2);
    std::vector<uint8_t> out(size_t(NW) * NH * N);
    for (int32_t y = 0; y < NH; ++y) {
        const int32_t y0 = std::min(2 * y, H - 1), y1 = std::min(2 * y + 1, H - 1);
        for (int32_t x = 0; x < NW; ++x) {
            const int32_t x0 = std::min(2 * x, W - 1), x1 = std::min(2 * x + 1, W - 1);
            for (int32_t c = 0; c < N; ++c) {
                const int32_t sum = Src[(size_t(y0) * W + x0) * N + c] + Src[(size_t(y0) * W + x1) * N + c] +
                                    Src[(size_t(y1) * W + x0) * N + c] + Src[(size_t(y1) * W + x1) * N + c];
                // Adding 2 rounds to nearest: 1, 2, 2, 2 sum to 7 and give 2, where plain division
                // would give 1.
                out[(size_t(y) * NW + x) * N + c] = uint8_t((sum + 2) / 4);
            }
        }
    }
    return out;
}
} // namespace

int32_t gluBuild2DMipmaps(uint32_t Target, int32_t Components, int32_t Width, int32_t Height, uint32_t Format,
                          uint32_t Type, const void *Data)
{
    if (Width < 1 || Height < 1 || Data == nullptr)
        return GLU_INVALID_VALUE;
    const int32_t n = ChannelsOf(Format);
    if (n == 0 || Type != GL_UNSIGNED_BYTE)
        return GLU_INVALID_ENUM;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // The variable keeps its 0 when the driver gives no answer.
    if (maxSize < 1)
        maxSize = 2048;
    int32_t w = std::min(FloorPowerOfTwo(Width), int32_t(maxSize));
    int32_t h = std::min(FloorPowerOfTwo(Height), int32_t(maxSize));
    const auto *src = static_cast<const uint8_t *>(Data);
    // Data is read as rows without padding, exactly Width * Height * n bytes when copied.
    std::vector<uint8_t> level = (w == Width && h == Height)
                                     ? std::vector<uint8_t>(src, src + size_t(Width) * Height * n)
                                     : Resample(src, Width, Height, n, w, h);
    GLint oldAlign = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &oldAlign);
    // The rows built here are packed, while the default alignment of 4 would make OpenGL read a
    // 2-pixel RGB row as 8 bytes instead of 6. The caller's setting is put back after the loop.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int32_t lv = 0;; ++lv) {
        glTexImage2D(Target, lv, Components, w, h, 0, Format, GL_UNSIGNED_BYTE, level.data());
        // Tested after the upload, so the 1 x 1 level is sent too. A 256 x 64 picture gets 9
        // levels, the last two with the height held at 1.
        if (w == 1 && h == 1)
            break;
        int32_t nw = 0, nh = 0;
        level = HalfLevel(level, w, h, n, nw, nh);
        w = nw;
        h = nh;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, oldAlign);
    return 0;
}
