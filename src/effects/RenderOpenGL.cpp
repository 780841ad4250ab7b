/*
 * Uploads a picture as an OpenGL texture, draws it into an off-screen drawable and reads the
 * result back into bitmaps. CreateRenderContext ties the renderer to the calling thread;
 * uploading, drawing and reading back do nothing on another one. The order is CreateRenderContext,
 * SetSrcFrameTexture, ResizeGL, DrawFrame, then DrawCurrentBitmap or one of the GetCurrentBitmap
 * methods, which read an area of mWidth x mHeight. OpenGL counts rows from the bottom and the
 * bitmaps from the top, so rows are turned over on upload and again on the way out. TImageOut
 * keeps the bytes read back, bottom row first.
 */
#include "src/effects/RenderOpenGL.h"

#include "platform/gl/GLU.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Windows.h"
#include "src/effects/GLExtensions.h"
#include "src/foundation/AppLog.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Levels of a chain that halves width and height while both stay above 0.
template <class TFn> void ForEachLevel(int32_t W, int32_t H, TFn Fn)
{
    // The chain ends as soon as one side would become 0: 8 x 3 gives 8 x 3 and 4 x 1, with no 2 x
    // 1 or 1 x 1 after them. Buffer sizes, offsets and texture levels all rely on this same
    // sequence.
    for (int32_t level = 0; W > 0 && H > 0; ++level, W /= 2, H /= 2)
        Fn(level, W, H);
}

// Bytes of all levels stored one after another: 4 x 4 with 4 bytes per pixel takes 64 + 16 + 4 =
// 84. Multiplied as size_t so that large pictures do not overflow 32 bits.
size_t ChainBytes(int32_t W, int32_t H, int32_t Bpp)
{
    size_t total = 0;
    ForEachLevel(W, H, [&](int32_t, int32_t w, int32_t h) { total += size_t(w) * size_t(h) * size_t(Bpp); });
    return total;
}

// One level down: the picture area (PW x PH at rows Row0.., columns 0..) of Src, 2x2-averaged into
// Dst's picture area (at least 1 x 1) at rows DstRow0.. . Strides in pixels.
void BoxHalve(const uint8_t *Src, int32_t SrcStride, int32_t SrcRow0, int32_t PW, int32_t PH, uint8_t *Dst,
              int32_t DstStride, int32_t DstRow0, int32_t Bpp)
{
    // An odd last column or row is dropped: a width of 5 gives 2 pixels, made from columns 0 to 3.
    // A side of 1 stays 1, and the min() calls below then use its single row or column twice.
    const int32_t nw = std::max(1, PW / 2), nh = std::max(1, PH / 2);
    for (int32_t y = 0; y < nh; ++y) {
        const uint8_t *r0 = Src + (size_t(SrcRow0) + std::min(2 * y, PH - 1)) * SrcStride * Bpp;
        const uint8_t *r1 = Src + (size_t(SrcRow0) + std::min(2 * y + 1, PH - 1)) * SrcStride * Bpp;
        uint8_t *out = Dst + (size_t(DstRow0) + y) * DstStride * Bpp;
        for (int32_t x = 0; x < nw; ++x) {
            const int32_t x0 = std::min(2 * x, PW - 1) * Bpp, x1 = std::min(2 * x + 1, PW - 1) * Bpp;
            // The four samples are summed as int and the average is cut off, not rounded: 1 + 2 +
            // 2 + 2 gives 7 >> 2 = 1.
            for (int32_t c = 0; c < Bpp; ++c)
                out[x * Bpp + c] = uint8_t((r0[x0 + c] + r0[x1 + c] + r1[x0 + c] + r1[x1 + c]) >> 2);
        }
    }
}

constexpr uint32_t kBGR = 0x80E0;
constexpr uint32_t kBGRA = 0x80E1;
constexpr uint32_t kMaxAnisotropy = 0x84FF;
constexpr uint32_t kTextureMaxAnisotropy = 0x84FE;
constexpr uint32_t kClampToEdge = 0x812F;
constexpr uint32_t kTextureMaxLevel = 0x813D;
constexpr uint32_t kMaxElementsVertices = 0x80E8;
constexpr uint32_t kMaxElementsIndices = 0x80E9;
} // namespace

// ---- TImageOut

TImageOut::TImageOut() = default;

TImageOut::~TImageOut()
{
    mBytes.clear();
}

// Cuts W x H pixels out of the buffer, with Y counted from its first row, which is the bottom of
// the picture. The length test covers the end of the buffer alone, so X + W must stay within
// mWidth; otherwise pixels of the next row would be taken.
void TImageOut::FillBitmap(TBitmap &Target, int32_t X, int32_t Y, int32_t W, int32_t H) const
{
    const int32_t n = int32_t(mColorNum);
    Target.SetPixelFormat(n == 4 ? pf32bit : (n == 1 ? pf8bit : pf24bit));
    Target.SetSize(W, H);
    const int32_t outBpp = Target.PixelFormat() == pf32bit ? 4 : 3;
    const size_t stride = size_t(mWidth) * size_t(n);
    for (int32_t i = 0; i < H; ++i) {
        const size_t at = (size_t(Y) + size_t(i)) * stride + size_t(X) * size_t(n);
        // Stops at the first row that would run past the buffer; the rows after it are not
        // written.
        if (n <= 0 || at + size_t(W) * size_t(n) > mBytes.size())
            break;
        const uint8_t *src = mBytes.data() + at;
        // Buffer row 0 is the bottom line, so it goes to the last scan line.
        uint8_t *dst = Target.ScanLine(H - 1 - i);
        if (n == outBpp) {
            std::memcpy(dst, src, size_t(W) * size_t(n));
        } else {
            // A one-channel buffer is shown as grey.
            for (int32_t x = 0; x < W; ++x)
                for (int32_t c = 0; c < outBpp; ++c)
                    dst[x * outBpp + c] = src[x * n + std::min(c, n - 1)];
        }
    }
}

// The bitmap belongs to this object and is filled anew by each call, so a caller that wants to
// keep the picture has to copy it.
TBitmap *TImageOut::GetBitmap()
{
    if (!FBitmap)
        FBitmap = std::make_unique<TBitmap>();
    FillBitmap(*FBitmap, 0, 0, int32_t(bmpWidth), int32_t(bmpHeight));
    return FBitmap.get();
}

TBitmap32 *TImageOut::GetBitmap32()
{
    if (!FBitmap32)
        FBitmap32 = std::make_unique<TBitmap32>();
    const int32_t w = int32_t(bmpWidth), h = int32_t(bmpHeight);
    FBitmap32->SetSize(w, h);
    // Counts four bytes per pixel whatever mColorNum says, so it fits buffers filled by ReadBack,
    // which sets four channels.
    const size_t stride = size_t(mWidth) * 4;
    for (int32_t i = 0; i < h; ++i) {
        if ((size_t(i) + 1) * stride > mBytes.size() || size_t(w) * 4 > stride)
            break;
        std::memcpy(FBitmap32->ScanLine(h - 1 - i), mBytes.data() + size_t(i) * stride, size_t(w) * 4);
    }
    return FBitmap32.get();
}

void TImageOut::Copy(const TImageOut &Source)
{
    mWidth = Source.mWidth;
    mHeight = Source.mHeight;
    mColorNum = Source.mColorNum;
    mBytes = Source.mBytes;
}

void TImageOut::saveAsBMP(const QString &FileName, int32_t W, int32_t H)
{
    saveAsBMP(FileName, 0, 0, W, H);
}

void TImageOut::saveAsBMP(const QString &FileName, int32_t X, int32_t Y, int32_t W, int32_t H)
{
    TBitmap bmp;
    FillBitmap(bmp, X, Y, W, H);
    bmp.SaveToFile(FileName);
}

void TImageOut::allocateMemory()
{
    // Makes room for the picture and all its smaller levels, and sets the whole buffer to zero,
    // earlier pixels included.
    mBytes.assign(ChainBytes(int32_t(mWidth), int32_t(mHeight), int32_t(mColorNum)), 0);
}

int64_t TImageOut::fastCalcLods(int32_t aWidth, int32_t aHeight)
{
    allocateMemory();
    int64_t written = 0;
    size_t offset = 0;
    int32_t pw = std::clamp(aWidth, 1, std::max<int32_t>(1, int32_t(mWidth)));
    int32_t ph = std::clamp(aHeight, 1, std::max<int32_t>(1, int32_t(mHeight)));
    const int32_t n = int32_t(mColorNum);
    ForEachLevel(int32_t(mWidth), int32_t(mHeight), [&](int32_t, int32_t w, int32_t h) {
        const size_t next = offset + size_t(w) * size_t(h) * size_t(n);
        if (w / 2 > 0 && h / 2 > 0) {
            BoxHalve(mBytes.data() + offset, w, 0, std::min(pw, w), std::min(ph, h), mBytes.data() + next,
                     w / 2, 0, n);
            pw = std::max(1, pw / 2);
            ph = std::max(1, ph / 2);
            // Counts the picture's bytes in the smaller levels, without padding: 4 x 4 filled
            // completely, with four channels, gives 16 + 4 = 20.
            written += int64_t(pw) * ph * n;
        }
        offset = next;
    });
    return written;
}

int32_t TImageOut::fastVideoCalcLods(int32_t aWidth, int32_t aHeight)
{
    allocateMemory();
    const int32_t n = int32_t(mColorNum);
    // One row of sums is enough, because an output row is finished before the next one starts.
    // Four bytes can add up to 1020, so the sums need more than a byte.
    mLodValues.assign(size_t(std::max<uint32_t>(1, mWidth)) * size_t(std::max(1, n)), 0);
    size_t offset = 0;
    int32_t pw = std::clamp(aWidth, 1, std::max<int32_t>(1, int32_t(mWidth)));
    int32_t ph = std::clamp(aHeight, 1, std::max<int32_t>(1, int32_t(mHeight)));
    ForEachLevel(int32_t(mWidth), int32_t(mHeight), [&](int32_t, int32_t w, int32_t h) {
        const size_t next = offset + size_t(w) * size_t(h) * size_t(n);
        if (w / 2 > 0 && h / 2 > 0) {
            const int32_t sw = std::min(pw, w), sh = std::min(ph, h);
            const int32_t nw = std::max(1, sw / 2), nh = std::max(1, sh / 2);
            for (int32_t y = 0; y < nh; ++y) {
                // Pair sums of the first row, then the second row's added; the total shifted by 2.
                for (int32_t row = 0; row < 2; ++row) {
                    const uint8_t *src =
                        mBytes.data() + offset + size_t(std::min(2 * y + row, sh - 1)) * w * n;
                    for (int32_t x = 0; x < nw; ++x) {
                        const int32_t x0 = std::min(2 * x, sw - 1) * n, x1 = std::min(2 * x + 1, sw - 1) * n;
                        for (int32_t c = 0; c < n; ++c) {
                            const int32_t pair = src[x0 + c] + src[x1 + c];
                            int32_t &acc = mLodValues[size_t(x) * n + c];
                            // The first source row overwrites the sum and the second adds to it,
                            // so nothing has to be cleared between output rows.
                            acc = row == 0 ? pair : acc + pair;
                        }
                    }
                }
                uint8_t *out = mBytes.data() + next + size_t(y) * (w / 2) * n;
                for (int32_t i = 0; i < nw * n; ++i)
                    out[i] = uint8_t(mLodValues[size_t(i)] >> 2);
            }
            pw = nw;
            ph = nh;
        }
        offset = next;
    });
    return 0;
}

// ---- TRenderOpenGL

TRenderOpenGL::TRenderOpenGL() : fOutImage(std::make_unique<TImageOut>()) {}

TRenderOpenGL::~TRenderOpenGL()
{
    // The texture goes first, while its context still exists.
    if (fSrcFrameTex != 0 || fSrcFrameWidth != 0)
        DelFrameTexture();
    fOutImage.reset();
    // Owners free the renderer on the thread that made its context; from any other thread the
    // context is still given back, so nothing of it outlives the renderer.
    ReleaseRenderContext(!OnOwnerThread());
    fTexBuf.clear();
}

bool TRenderOpenGL::OnOwnerThread() const
{
    // An ID of 0 means that there is no context; the test then fails on every thread, which turns
    // the guarded methods into no-ops.
    return fThreadID != 0 && fThreadID == GetCurrentThreadId();
}

void TRenderOpenGL::SetThreadID(uint32_t Value)
{
    if (fThreadID != Value)
        fThreadID = Value;
}

// Rounds up to a power of two: 5 has a logarithm of about 2.32 and becomes 1 << 3 = 8, while 8
// stays 8. Zero and negative values come back unchanged.
int32_t TRenderOpenGL::NextPowerOfTwo(int32_t A)
{
    if (A <= 0)
        return A;
    const float l = std::log2(float(A));
    return l != std::trunc(l) ? int32_t(1) << (int32_t(std::trunc(l)) + 1) : A;
}

bool TRenderOpenGL::HasExtension(const char *Name) const
{
    // Needs a current context; without one OpenGL returns null and the answer is false.
    const auto *list = reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS));
    return list != nullptr && std::strstr(list, Name) != nullptr;
}

// The calling thread becomes the owner, and a context it already held is given back first. Failure
// is not reported to the caller; it shows in the thread ID staying 0.
void TRenderOpenGL::CreateRenderContext(HWND Wnd, bool Antialiasing)
{
    ReleaseRenderContext(false);
    SetThreadID(GetCurrentThreadId());
    fHwnd = Wnd;
    fHdc = GetDC(Wnd);

    fPfd = PIXELFORMATDESCRIPTOR();
    fPfd.nSize = 40;
    fPfd.nVersion = 1;
    fPfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | (DoubleBuffered ? PFD_DOUBLEBUFFER : 0);
    fPfd.iPixelType = PFD_TYPE_RGBA;
    fPfd.cColorBits = 32;
    fPfd.cDepthBits = 24;
    fPfd.cAccumAlphaBits = 8;
    fPfd.iLayerType = PFD_MAIN_PLANE;

    // Off-screen drawables have no multisampled formats, so antialiasing takes the plain format.
    fIsAntialiasing = Antialiasing;
    // The system picks the nearest format it has. A failure to set it is only logged here; if no
    // context results, the branch below undoes the set-up.
    const int format = ChoosePixelFormat(fHdc, &fPfd);
    if (!SetPixelFormat(fHdc, format, &fPfd) && AppLog)
        AppLog->LogE(QStringLiteral("TRenderOpenGL.CreateRenderContext:  SetPixelFormat failed"));

    fHrc = wglCreateContext(fHdc);
    if (fHrc == nullptr || !wglMakeCurrent(fHdc, fHrc)) {
        // No OpenGL here: the renderer stays without a thread, so every call does nothing and the
        // callers' CPU paths take over.
        if (fHrc != nullptr)
            wglDeleteContext(fHrc);
        fHrc = nullptr;
        ReleaseDC(fHwnd, fHdc);
        fHdc = nullptr;
        SetThreadID(0);
        return;
    }
    // The function can be looked up only now that a context is current. An interval of 1 makes a
    // buffer swap wait for one screen refresh.
    if (HasExtension("WGL_EXT_swap_control")) {
        using TSwapInterval = int (*)(int);
        if (auto swap = reinterpret_cast<TSwapInterval>(wglGetProcAddress("wglSwapIntervalEXT")))
            swap(1);
    }
    // Comes after wglMakeCurrent, since its OpenGL calls and the loading of extensions act on the
    // current context.
    Init();
}

void TRenderOpenGL::Init()
{
    glShadeModel(GL_SMOOTH);
    glClearColor(0, 0, 0, 0.5f);
    LoadGLExtensions();
}

// RowOf(r) gives the pixels of row r counted from the top of the picture. On a wrong thread or for
// an empty picture the result is false and the previous texture stays; otherwise that texture is
// freed first, so that two are not held at once.
template <class TRowOf>
bool TRenderOpenGL::Upload(int32_t W, int32_t H, int32_t Bpp, TMipmapMode Mode, TRowOf RowOf)
{
    if (!OnOwnerThread() || W <= 0 || H <= 0)
        return false;
    DelFrameTexture();
    // A texture of the picture's own size where the driver takes one: padding to powers of two
    // can nearly quadruple what the texture, its mipmaps and the staging copy hold.
    const bool anySize = HasExtension("GL_ARB_texture_non_power_of_two");
    const auto side = [anySize](int32_t A) { return anySize ? A : NextPowerOfTwo(A); };
    fTexWidth = side(W);
    FTexHeight = side(H);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // Fits the texture to the driver's limit, width first and then height. With a limit of 4096, a
    // 5000 x 3000 picture gets 4096 x 3000 where any size is allowed. With powers of two the
    // height is scaled to 2458 and rounded up to 4096.
    if (maxSize > 0 && maxSize < fTexWidth) {
        fTexWidth = maxSize;
        FTexHeight = anySize ? std::min(H, maxSize) : side(int32_t(std::lround(double(maxSize) / W * H)));
    }
    if (maxSize > 0 && maxSize < FTexHeight) {
        FTexHeight = maxSize;
        fTexWidth = anySize ? std::min(W, maxSize) : side(int32_t(std::lround(double(maxSize) / H * W)));
    }
    const uint32_t format = Bpp == 4 ? kBGRA : kBGR;
    // Without padding or cutting, the picture can go up in bands, and the full-size staging copy
    // below is not needed.
    if (Mode == tmmOnMipmap && fTexWidth == W && FTexHeight == H) {
        UploadMipmappedRows(W, H, Bpp, format, RowOf);
        fSrcFrameWidth = W;
        FSrcFrameHeight = H;
        return true;
    }
    // Room for the mipmap chain at once: growing into it would hold both copies.
    fTexBuf.reserve(Mode == tmmOnMipmap ? ChainBytes(fTexWidth, FTexHeight, Bpp)
                                        : size_t(fTexWidth) * size_t(FTexHeight) * size_t(Bpp));
    // The zeros are the padding beside and below the picture.
    fTexBuf.assign(size_t(fTexWidth) * size_t(FTexHeight) * size_t(Bpp), 0);
    // The picture stands upright in the texture's top-left corner (texture row 0 is the bottom).
    // A frame larger than the driver's largest texture keeps its part that fits.
    const int32_t copyW = std::min(W, fTexWidth), rows = std::min(H, FTexHeight);
    // Three rows in a texture four high: texture rows 1, 2 and 3 take picture rows 2, 1 and 0, and
    // row 0 stays empty. When rows are cut off, the bottom part of the picture is kept.
    for (int32_t k = 0; k < rows; ++k)
        std::memcpy(fTexBuf.data() + size_t(FTexHeight - rows + k) * size_t(fTexWidth) * size_t(Bpp),
                    RowOf(H - 1 - k), size_t(copyW) * size_t(Bpp));
    switch (Mode) {
    case tmmOffMipmap:
        fSrcFrameTex =
            CreateTexture(fTexWidth, FTexHeight, format, GL_LINEAR, GL_LINEAR, Mode, fTexBuf.data());
        break;
    case tmmOnMipmap:
        // Makes the empty levels only. The chain is then built in the staging buffer and copied
        // into them, so these three calls must keep their order.
        fSrcFrameTex = CreateTexture(fTexWidth, FTexHeight, format, MinFilter, GL_LINEAR, Mode, nullptr);
        BuildMipmapChain(std::min(W, fTexWidth), rows, Bpp);
        UploadMipmapLevels(format, Bpp);
        break;
    case tmmGluMipmap:
        fSrcFrameTex =
            CreateTexture(fTexWidth, FTexHeight, format, MinFilter, GL_LINEAR, Mode, fTexBuf.data());
        break;
    }
    // The staging copy is as large as the texture and its mipmap chain: it goes once uploaded.
    std::vector<uint8_t>().swap(fTexBuf);
    // The picture's own size, not the texture's; DrawFrame needs both to leave the padding out.
    fSrcFrameWidth = W;
    FSrcFrameHeight = H;
    return true;
}

// For a texture of exactly the picture's size. The full-size level passes through a small band
// buffer, and fTexBuf holds the chain from level 1 on.
template <class TRowOf>
void TRenderOpenGL::UploadMipmappedRows(int32_t W, int32_t H, int32_t Bpp, uint32_t Format, TRowOf RowOf)
{
    fSrcFrameTex = CreateTexture(W, H, Format, MinFilter, GL_LINEAR, tmmOnMipmap, nullptr);
    glBindTexture(GL_TEXTURE_2D, fSrcFrameTex);
    // Empties the error queue, so that the tests below report on this upload and not on an earlier
    // call.
    while (glGetError() != GL_NO_ERROR) {
    }
    // Level 0 goes up in bands of upright rows (texture row 0 is the picture's bottom), each band
    // halved into level 1 on the way: only the smaller levels are ever held whole. An even band
    // height keeps the pairs of rows the whole-level halving takes.
    constexpr int32_t Band = 64;
    const int32_t w1 = W / 2, h1 = H / 2;
    const bool smaller = w1 > 0 && h1 > 0;
    const size_t rowBytes = size_t(W) * size_t(Bpp);
    std::vector<uint8_t> band(rowBytes * size_t(std::min(Band, H)));
    // For 1920 x 1080 with 4 bytes, level 1 takes about 2 MB where level 0 would take about 8 MB.
    fTexBuf.assign(smaller ? ChainBytes(w1, h1, Bpp) : 0, 0);
    bool ok = true;
    // A height of 150 goes up in bands of 64, 64 and 22 rows, whose halves start at rows 0, 32 and
    // 64 of level 1. After a failed band the rest is skipped.
    for (int32_t top = 0; top < H && ok; top += Band) {
        const int32_t rows = std::min(Band, H - top);
        for (int32_t k = 0; k < rows; ++k)
            std::memcpy(band.data() + size_t(k) * rowBytes, RowOf(H - 1 - (top + k)), rowBytes);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, W, rows, Format, GL_UNSIGNED_BYTE, band.data());
        ok = glGetError() == GL_NO_ERROR;
        // A last band of one row has no partner and no place in level 1. With a height of 129,
        // level 1 has 64 rows, and that band would be written at row 64, past its end.
        if (smaller && rows >= 2)
            BoxHalve(band.data(), W, 0, W, rows, fTexBuf.data() + size_t(top / 2) * size_t(w1) * size_t(Bpp),
                     w1, 0, Bpp);
    }
    std::vector<uint8_t>().swap(band);
    // The rest of the chain from level 1, as the whole-level halving makes it.
    size_t offset = 0;
    ForEachLevel(w1, h1, [&](int32_t, int32_t w, int32_t h) {
        const size_t next = offset + size_t(w) * size_t(h) * size_t(Bpp);
        if (w / 2 > 0 && h / 2 > 0)
            BoxHalve(fTexBuf.data() + offset, w, 0, w, h, fTexBuf.data() + next, w / 2, 0, Bpp);
        offset = next;
    });
    offset = 0;
    // Starts at level 1, because level 0 is already in place. The offsets follow the order in
    // which the chain was stored.
    for (int32_t level = 1, w = w1, h = h1; ok && w > 0 && h > 0; ++level, w /= 2, h /= 2) {
        glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, w, h, Format, GL_UNSIGNED_BYTE, fTexBuf.data() + offset);
        ok = glGetError() == GL_NO_ERROR;
        offset += size_t(w) * size_t(h) * size_t(Bpp);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    std::vector<uint8_t>().swap(fTexBuf);
}

bool TRenderOpenGL::SetSrcFrameTexture(const TBitmap32 &Frame, TMipmapMode Mode)
{
    return Upload(Frame.Width(), Frame.Height(), 4, Mode,
                  [&](int32_t Row) { return reinterpret_cast<const uint8_t *>(Frame.ScanLine(Row)); });
}

bool TRenderOpenGL::SetSrcFrameTexture(const TBitmap &Frame, TMipmapMode Mode)
{
    // Anything but a 32-bit bitmap is read as three bytes per pixel.
    const int32_t bpp = Frame.PixelFormat() == pf32bit ? 4 : 3;
    return Upload(Frame.Width(), Frame.Height(), bpp, Mode, [&](int32_t Row) { return Frame.ScanLine(Row); });
}

// Returns the name of a new texture that is no longer bound. For tmmOnMipmap it reserves the
// levels and ignores Data; the caller fills them later.
uint32_t TRenderOpenGL::CreateTexture(int32_t W, int32_t H, uint32_t Format, uint32_t MinF, uint32_t MagF,
                                      TMipmapMode Mode, const void *Data)
{
    glEnable(GL_TEXTURE_2D);
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    if (HasExtension("GL_EXT_texture_filter_anisotropic")) {
        GLfloat maxAniso = 1;
        glGetFloatv(kMaxAnisotropy, &maxAniso);
        glTexParameterf(GL_TEXTURE_2D, kTextureMaxAnisotropy, maxAniso);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(MinF));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(MagF));
    // Keeps linear filtering at an edge from mixing in pixels of the opposite edge.
    if (Mode == tmmOnMipmap) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, kClampToEdge);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, kClampToEdge);
    }
    // Rows are packed without gaps. Five pixels of 3 bytes take 15 bytes, and with the default
    // alignment of 4 OpenGL would step 16 and slant the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int32_t components = (Format == GL_RGBA || Format == kBGRA) ? 4 : 3;
    const GLint internal = components == 4 ? GL_RGBA8 : GL_RGB8;
    switch (Mode) {
    case tmmOnMipmap: {
        int32_t levels = 0;
        ForEachLevel(W, H, [&](int32_t, int32_t, int32_t) { ++levels; });
        if (levels > 1) {
            // The chain can stop before 1 x 1, as 8 x 2 does after two levels. OpenGL must be told
            // the last level, or it would treat the texture as incomplete and not sample it.
            glTexParameteri(GL_TEXTURE_2D, kTextureMaxLevel, levels - 1);
            while (glGetError() != GL_NO_ERROR) {
            }
            for (int32_t j = 0; j < levels; ++j) {
                // The shift gives the same sizes as the repeated halving in ForEachLevel, so the
                // levels match the staging buffer.
                glTexImage2D(GL_TEXTURE_2D, j, internal, W >> j, H >> j, 0, Format, GL_UNSIGNED_BYTE,
                             nullptr);
                if (glGetError() != GL_NO_ERROR)
                    break;
            }
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, internal, W, H, 0, Format, GL_UNSIGNED_BYTE, nullptr);
        }
        break;
    }
    case tmmGluMipmap:
        if (Format == GL_RGB || Format == GL_RGBA || Format == kBGR || Format == kBGRA)
            gluBuild2DMipmaps(GL_TEXTURE_2D, components, W, H, Format, GL_UNSIGNED_BYTE, Data);
        break;
    case tmmOffMipmap:
        if (Format == GL_RGB || Format == GL_RGBA || Format == kBGR || Format == kBGRA)
            glTexImage2D(GL_TEXTURE_2D, 0, internal, W, H, 0, Format, GL_UNSIGNED_BYTE, Data);
        break;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return tex;
}

// Expects level 0 at the start of fTexBuf, with the W x H picture in its highest rows. Only the
// picture area is averaged, so the padding does not bleed into its edges.
void TRenderOpenGL::BuildMipmapChain(int32_t W, int32_t H, int32_t Bpp)
{
    // Level 0 is kept and the new part is zeroed. Upload has reserved this size, so the buffer
    // does not move.
    fTexBuf.resize(ChainBytes(fTexWidth, FTexHeight, Bpp), 0);
    size_t offset = 0;
    int32_t pw = W, ph = H;
    ForEachLevel(fTexWidth, FTexHeight, [&](int32_t, int32_t w, int32_t h) {
        const size_t next = offset + size_t(w) * size_t(h) * size_t(Bpp);
        if (w / 2 > 0 && h / 2 > 0) {
            // A 6 x 5 picture in an 8 x 8 texture fills rows 3 to 7. Level 1 holds 3 x 2 pixels in
            // rows 2 and 3, level 2 holds 1 x 1 in row 1.
            const int32_t nh = std::max(1, ph / 2);
            // Picture areas sit in the top rows of each level, as in level 0.
            BoxHalve(fTexBuf.data() + offset, w, h - ph, pw, ph, fTexBuf.data() + next, w / 2, h / 2 - nh,
                     Bpp);
            pw = std::max(1, pw / 2);
            ph = nh;
        }
        offset = next;
    });
}

// Fills levels that CreateTexture has already reserved; glTexSubImage2D cannot create them. The
// first error ends the loop, and the texture is unbound in either case.
bool TRenderOpenGL::UploadMipmapLevels(uint32_t Format, int32_t Bpp)
{
    glBindTexture(GL_TEXTURE_2D, fSrcFrameTex);
    while (glGetError() != GL_NO_ERROR) {
    }
    size_t offset = 0;
    bool ok = true;
    int32_t w = fTexWidth, h = FTexHeight;
    for (int32_t level = 0; w > 0 && h > 0; ++level, w /= 2, h /= 2) {
        const size_t bytes = size_t(w) * size_t(h) * size_t(Bpp);
        if (offset + bytes > fTexBuf.size())
            break;
        glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, w, h, Format, GL_UNSIGNED_BYTE, fTexBuf.data() + offset);
        if (glGetError() != GL_NO_ERROR) {
            ok = false;
            break;
        }
        offset += bytes;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return ok;
}

// Maps -1..1 in both directions to the viewport, seen from z = 1, so the quad that DrawFrame draws
// with corners at -1 and 1 fills it. The modelview matrix stays selected.
void TRenderOpenGL::SetProjection()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(-1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, 1, 0, 0, 0, 0, 1, 0);
}

void TRenderOpenGL::ResizeGL(const TRect &R)
{
    if (!OnOwnerThread())
        return;
    // The rectangle need not start at 0: from 10 to 110 the viewport is 100 wide, but the drawable
    // has to reach 110. That is why the larger of the edge and the size is asked for below.
    const int32_t w = R.Right - R.Left, h = R.Bottom - R.Top;
    // The drawable is off screen: it must hold the viewport and the area that the read-back takes,
    // before anything is drawn into it.
    GLEnsureDrawableSize(fHdc, std::max(R.Right, w), std::max(R.Bottom, h));
    // Red is in the lowest byte: 0xFF8000 means blue 255, green 128 and red 0.
    const uint32_t c = uint32_t(fBackColor);
    glClearColor((c & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, ((c >> 16) & 0xFF) / 255.0f, 0.5f);
    glViewport(R.Left, R.Top, w, h);
    SetProjection();
}

// R selects the part of the picture to show, in fractions of its size with Top 0 at the upper
// edge; 0..1 in both directions shows it whole.
void TRenderOpenGL::DrawFrame(const TFloatRect &R)
{
    if (!OnOwnerThread())
        return;
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    // The texture's colours replace the vertex colour, so the picture is not tinted.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBindTexture(GL_TEXTURE_2D, fSrcFrameTex);
    // Both sizes are divisors below. Before the first upload only the cleared background is drawn.
    if (fTexWidth > 0 && FTexHeight > 0) {
        const double sW = fSrcFrameWidth, sH = FSrcFrameHeight, tW = fTexWidth, tH = FTexHeight;
        // Scales from picture to texture. A whole 600 x 300 picture in a 1024 x 512 texture gives
        // u from 0 to about 0.586 and v from about 0.414 at the bottom to 1 at the top, which
        // leaves the padding out.
        const double u1 = R.Left * sW / tW, u2 = R.Right * sW / tW;
        const double vBottom = (tH - R.Bottom * sH) / tH, vTop = (tH - R.Top * sH) / tH;
        glColor4f(1, 1, 1, 1);
        glBegin(GL_QUADS);
        glTexCoord2d(u1, vBottom);
        glVertex3f(-1, -1, 0);
        glTexCoord2d(u2, vBottom);
        glVertex3f(1, -1, 0);
        glTexCoord2d(u2, vTop);
        glVertex3f(1, 1, 0);
        glTexCoord2d(u1, vTop);
        glVertex3f(-1, 1, 0);
        glEnd();
    }
    glFlush();
    if (DoubleBuffered)
        SwapBuffers(fHdc);
}

// Sets up the read-back; false means that the area is empty and nothing should be read.
bool TRenderOpenGL::PrepareReadBack()
{
    if (mWidth <= 0 || mHeight <= 0)
        return false;
    GLEnsureDrawableSize(fHdc, mWidth, mHeight);
    glViewport(mX, mY, mWidth, mHeight);
    SetProjection();
    // Rows of four-byte pixels are multiples of 4 anyway, so OpenGL adds no padding and a buffer
    // of width x height x 4 is exactly enough.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return true;
}

void TRenderOpenGL::ReadBack()
{
    // The bytes stay bottom row first here; TImageOut turns them over when it makes a bitmap.
    // Negative sizes count as 0 and leave an empty buffer.
    TImageOut &out = *fOutImage;
    // Just the frame's area: a power-of-two one would double what the drawable and the copy hold.
    out.bmpWidth = out.mWidth = uint32_t(std::max(0, mWidth));
    out.bmpHeight = out.mHeight = uint32_t(std::max(0, mHeight));
    out.mColorNum = 4;
    out.mBytes.resize(size_t(out.mWidth) * size_t(out.mHeight) * 4);
    if (PrepareReadBack())
        glReadPixels(0, 0, mWidth, mHeight, kBGRA, GL_UNSIGNED_BYTE, out.mBytes.data());
}

void TRenderOpenGL::DrawCurrentBitmap(TBitmap32 &Target)
{
    if (!OnOwnerThread())
        return;
    Target.SetSize(mWidth, mHeight);
    if (Target.Empty() || !PrepareReadBack())
        return;
    // Read into the target and turned upright there: no frame-sized copy between.
    glReadPixels(0, 0, mWidth, mHeight, kBGRA, GL_UNSIGNED_BYTE, Target.Bits());
    // Exchanges rows from the outside in: of five rows, 0 and 4 then 1 and 3 change places, and
    // row 2 stays.
    for (int32_t top = 0, bottom = mHeight - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(Target.ScanLine(top), Target.ScanLine(top) + mWidth, Target.ScanLine(bottom));
}

// Null on a thread other than the owner's. The bitmap belongs to the renderer and is overwritten
// by the next call, so it must be neither freed nor kept.
TBitmap *TRenderOpenGL::GetCurrentBitmap()
{
    if (!OnOwnerThread())
        return nullptr;
    ReadBack();
    return fOutImage->GetBitmap();
}

TBitmap32 *TRenderOpenGL::GetCurrentBitmap32()
{
    if (!OnOwnerThread())
        return nullptr;
    ReadBack();
    return fOutImage->GetBitmap32();
}

void TRenderOpenGL::DelFrameTexture()
{
    // The name is set to 0 after deletion, so repeated calls do nothing.
    if (fSrcFrameTex == 0)
        return;
    // Harmless on a thread without the context: OpenGL ignores the calls there.
    glBindTexture(GL_TEXTURE_2D, 0);
    GLuint tex = fSrcFrameTex;
    glDeleteTextures(1, &tex);
    fSrcFrameTex = 0;
}

// Without Forced a call from another thread does nothing. With it, the handles are given back from
// any thread, but the OpenGL calls are skipped there.
void TRenderOpenGL::ReleaseRenderContext(bool Forced)
{
    if (!Forced && !OnOwnerThread())
        return;
    // The texture has to go while the context is still current, and the context is detached from
    // the thread before it is deleted.
    if (OnOwnerThread()) {
        DelFrameTexture();
        wglMakeCurrent(nullptr, nullptr);
    }
    // On a forced release no texture call was made; the texture goes with its context, and its
    // name must not be used again.
    fSrcFrameTex = 0;
    // The handle is cleared only on success, so a later forced call can try again.
    if (fHrc != nullptr && wglDeleteContext(fHrc))
        fHrc = nullptr;
    if (fHdc != nullptr && ReleaseDC(fHwnd, fHdc))
        fHdc = nullptr;
    // From here on the guarded methods do nothing until CreateRenderContext runs again.
    SetThreadID(0);
}

// Describes the context current on the calling thread; the owner is not checked here. Strings that
// OpenGL does not supply appear as empty text.
QString TRenderOpenGL::GPUInfo()
{
    auto text = [](GLenum Name) {
        const auto *s = reinterpret_cast<const char *>(glGetString(Name));
        return s ? QString::fromLatin1(s) : QString();
    };
    auto integer = [](GLenum Name) {
        GLint v = 0;
        glGetIntegerv(Name, &v);
        return QString::number(v);
    };
    const QString crlf = QStringLiteral("\r\n");
    // Stays at Qt's invalid size of -1 x -1 if there is no primary screen.
    QSize screen;
    if (auto *s = QGuiApplication::primaryScreen())
        screen = s->size();
    QString result = QStringLiteral("OpenGL version = ") + text(GL_VERSION) + crlf;
    result += QStringLiteral("Vendor = ") + text(GL_VENDOR) + crlf;
    result += QStringLiteral("Renderer = ") + text(GL_RENDERER) + crlf;
    result += QStringLiteral("Max Texture Size = ") + integer(GL_MAX_TEXTURE_SIZE) + crlf;
    result += QStringLiteral("Max Elements Indices = ") + integer(kMaxElementsIndices) + crlf;
    result += QStringLiteral("Max Elements Vertices = ") + integer(kMaxElementsVertices) + crlf;
    result += QStringLiteral("Max Clip Planes = ") + integer(GL_MAX_CLIP_PLANES) + crlf;
    result += QStringLiteral("Screen Size = ") + QString::number(screen.width()) + QStringLiteral(" x ") +
              QString::number(screen.height()) + crlf;
    result += QStringLiteral("Extentions =") + text(GL_EXTENSIONS) + crlf;
    GLint dims[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    // The error flag may also come from one of the queries above, since none of them is checked;
    // the line is then left out.
    if (glGetError() == GL_NO_ERROR)
        result += QStringLiteral("Max Viewport Dims = ") + QString::number(dims[1]) + QStringLiteral(" x ") +
                  QString::number(dims[0]) + crlf;
    return result;
}
