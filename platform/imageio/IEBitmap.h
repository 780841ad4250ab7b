#pragma once
// TIEBitmap: the picture library's bitmap, 24-bit colour rows plus an optional separate 8-bit
// alpha channel, and its conversions to and from TBitmap32.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

class QImage;
class TBitmap32;

// Three bytes in memory order blue, green, red.
struct TRGB {
    uint8_t b = 0;
    uint8_t g = 0;
    uint8_t r = 0;
    constexpr bool operator==(const TRGB &) const = default;
};

constexpr TRGB CreateRGB(uint8_t r, uint8_t g, uint8_t b)
{
    return TRGB{b, g, r};
}

enum TIEPixelFormat { ieNull, ie24RGB };

// Bitmaps above this many pixels are refused rather than risking an overflow or a huge heap; the
// reader brings larger pictures down below it.
constexpr int64_t IEMaxPixels = int64_t(1) << 28;

class TIEBitmap
{
public:
    TIEBitmap() = default;
    TIEBitmap(int32_t w, int32_t h, TIEPixelFormat pf = ie24RGB) { Allocate(w, h, pf); }
    TIEBitmap(const TIEBitmap &) = delete;
    TIEBitmap &operator=(const TIEBitmap &) = delete;

    // New pixels are black; the alpha channel is dropped. A size of 0 or less, or ieNull, gives
    // an empty bitmap. Raises EOutOfMemory when the pixels cannot be had.
    void Allocate(int32_t w, int32_t h, TIEPixelFormat pf = ie24RGB);
    void FreeImage() { Allocate(0, 0, ieNull); }
    void Assign(const TIEBitmap &src);

    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    bool IsEmpty() const { return FWidth <= 0 || FHeight <= 0; }
    TIEPixelFormat PixelFormat() const { return FPixelFormat; }
    // Bytes of one colour row (3 x Width, no padding).
    int32_t RowLen() const { return FWidth * 3; }

    // Unchecked access: callers keep x and y inside the bitmap.
    TRGB *Scanline(int32_t y) { return reinterpret_cast<TRGB *>(FBits.get()) + size_t(y) * size_t(FWidth); }
    const TRGB *Scanline(int32_t y) const
    {
        return reinterpret_cast<const TRGB *>(FBits.get()) + size_t(y) * size_t(FWidth);
    }
    TRGB &Pixels(int32_t x, int32_t y) { return Scanline(y)[x]; }
    TRGB Pixels(int32_t x, int32_t y) const { return Scanline(y)[x]; }
    void Fill(TRGB c);

    // The alpha channel: 255 everywhere when it is created. Reading Alpha without a channel
    // gives 255; writing creates it.
    bool HasAlphaChannel() const { return !FAlpha.empty(); }
    void EnsureAlphaChannel();
    void RemoveAlphaChannel() { std::vector<uint8_t>().swap(FAlpha); }
    uint8_t *AlphaScanline(int32_t y);
    uint8_t Alpha(int32_t x, int32_t y) const
    {
        return FAlpha.empty() ? 255 : FAlpha[size_t(y) * size_t(FWidth) + size_t(x)];
    }
    void SetAlpha(int32_t x, int32_t y, uint8_t a) { AlphaScanline(y)[x] = a; }

    // Changes the size keeping the pixels at the top left; new pixels get Background and, when
    // there is an alpha channel, FillAlpha.
    void Resize(int32_t NewWidth, int32_t NewHeight, TRGB Background, uint8_t FillAlpha);

    // TBitmap32 holds straight alpha: colour goes to the rows, the alpha byte to the channel.
    void AssignBitmap32(const TBitmap32 &src);
    // The target takes the size and colour; alpha from the channel, 255 without one.
    void CopyToBitmap32(TBitmap32 &dst) const;
    // Any QImage; an alpha channel is made when the image has one.
    void AssignImage(const QImage &img);
    // Format_ARGB32 copy (alpha 255 without a channel).
    QImage ToImage() const;

private:
    struct TFree {
        void operator()(uint8_t *p) const { std::free(p); }
    };
    int32_t FWidth = 0;
    int32_t FHeight = 0;
    TIEPixelFormat FPixelFormat = ieNull;
    std::unique_ptr<uint8_t[], TFree> FBits;
    std::vector<uint8_t> FAlpha;
};

// Turns the bitmap (and its alpha) as the EXIF orientation tag says: 2 mirror left-right,
// 3 turn 180, 4 mirror top-bottom, 5 transpose, 6 turn 90 clockwise, 7 transverse, 8 turn 90
// counter-clockwise; 5 to 8 exchange width and height. Other values change nothing.
void IEAdjustOrientation(TIEBitmap &bmp, int32_t orientation);
