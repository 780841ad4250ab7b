/*
 * Carries level values to and from the levels tool, sharpens pictures in place and finds the next
 * pixel that is not black. Each sharpening entry point checks its arguments and then hands a row
 * accessor to SharpenRows, which picks the 3 or 4 byte kernel, so bitmaps and raw frames share the
 * same arithmetic. The search functions are built alike: each gives SearchPixels a test for its
 * own pixel layout, while SearchPixels keeps the scan order and the resume position. Level values
 * reach pixels through ApplyToBitmap, which loads them into a temporary tool and runs it.
 */
#include "src/effects/ImageFilters.h"

#include "platform/ffmedia/FFTypes.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Levels.h"
#include "platform/vcl/Graphics.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// --- levels settings ---

void TGimpLevels::Clear()
{
    // These are the neutral settings, for which IsActive answers false. Change the two together,
    // or a freshly cleared object would count as active.
    ActiveChannel = 0;
    InputMinValues.fill(0);
    InputMaxValues.fill(255);
    OutputMinValues.fill(0);
    OutputMaxValues.fill(255);
    InputGammaValues.fill(1.0);
}

void TGimpLevels::Assign(const TGimpLevels &Levels)
{
    InputMinValues = Levels.InputMinValues;
    InputMaxValues = Levels.InputMaxValues;
    OutputMinValues = Levels.OutputMinValues;
    OutputMaxValues = Levels.OutputMaxValues;
    InputGammaValues = Levels.InputGammaValues;
}

void TGimpLevels::Assign(const TGimpLevelsTool32 &Levels)
{
    // Unlike the copy from another TGimpLevels, this one also takes the selected channel, which
    // PasteTo hands back to the tool.
    ActiveChannel = Levels.f_channel;
    for (int32_t c = 0; c < 4; ++c) {
        InputMinValues[c] = Levels.f_Levels.low_input[c];
        InputMaxValues[c] = Levels.f_Levels.high_input[c];
        OutputMinValues[c] = Levels.f_Levels.low_output[c];
        OutputMaxValues[c] = Levels.f_Levels.high_output[c];
        InputGammaValues[c] = Levels.f_Levels.gamma[c];
    }
}

void TGimpLevels::PasteTo(TGimpLevelsTool32 &Levels) const
{
    Levels.f_channel = ActiveChannel;
    for (int32_t c = 0; c < 4; ++c) {
        Levels.f_Levels.low_input[c] = InputMinValues[c];
        Levels.f_Levels.high_input[c] = InputMaxValues[c];
        Levels.f_Levels.low_output[c] = OutputMinValues[c];
        Levels.f_Levels.high_output[c] = OutputMaxValues[c];
        Levels.f_Levels.gamma[c] = InputGammaValues[c];
    }
}

bool TGimpLevels::IsActive() const
{
    // One value off neutral in one channel is enough. Gamma is compared exactly, which works
    // because Clear stores exactly 1.0. ActiveChannel is only a selection and does not count.
    for (int32_t c = 0; c < 4; ++c)
        if (InputMinValues[c] != 0 || InputMaxValues[c] != 255 || OutputMinValues[c] != 0 ||
            OutputMaxValues[c] != 255 || InputGammaValues[c] != 1.0)
            return true;
    return false;
}

void TGimpLevels::ApplyToBitmap(TBitmap32 *Bitmap32) const
{
    // Neutral settings return before a tool is built, so the bitmap is not touched at all.
    if (!Bitmap32 || !IsActive())
        return;
    TGimpLevelsTool32 tool(Bitmap32);
    PasteTo(tool);
    tool.Map();
}

void CopyCurves(const TCurves &Source, TCurves &Dest)
{
    // A raw byte copy, so TCurves has to stay trivially copyable: a member that owns memory would
    // need a real assignment here.
    std::memcpy(&Dest, &Source, sizeof(TCurves));
}

// --- sharpening ---

namespace
{

// One row's inner bytes: every byte of the inner pixels in one flat run (the fourth byte is put back
// by the caller), in blocks of a fixed length so that the compiler works on a block at once.
template <int32_t Bpp>
void SharpenRun(const uint8_t *__restrict Up, const uint8_t *__restrict Mid, const uint8_t *__restrict Down,
                uint8_t *__restrict Out, size_t RowBytes, int32_t A, int32_t B)
{
    // The kernel is a cross of five: the byte, the same colour one pixel to the left and right
    // (Bpp bytes away), and the bytes above and below. Mid must be a saved copy of the row, not
    // Out itself, or a byte already sharpened would feed into its right neighbour.
    const auto one = [&](size_t i) {
        const int32_t c = Mid[i];
        const int32_t sum = Up[i] + Mid[i - Bpp] + c + Mid[i + Bpp] + Down[i];
        // Both products are 16.16 fixed point, rounded by adding 32767. With Alpha 2, a byte of
        // 100 among four neighbours of 90 gives 200 - 92 = 108, while among neighbours of 100 it
        // gives 200 - 100 = 100, so flat areas keep their value.
        const int32_t v = ((B * c + 32767) >> 16) - ((A * sum + 32767) >> 16);
        Out[i] = uint8_t(std::clamp(v, 0, 255));
    };
    constexpr size_t Block = 16;
    // The run starts one pixel in and ends one pixel early, so Mid[i - Bpp] and Mid[i + Bpp] stay
    // inside the row. The outermost columns are therefore never written.
    size_t i = Bpp;
    const size_t end = RowBytes - Bpp;
    for (; i + Block <= end; i += Block)
        for (size_t j = 0; j < Block; ++j)
            one(i + j);
    // The tail that does not fill a block of 16.
    for (; i < end; ++i)
        one(i);
}

// Rows of B, G, R bytes (and a kept fourth byte) addressed through Row(y).
template <int32_t Bpp, class RowFn> void SharpenRowsOf(int32_t W, int32_t H, float Alpha, RowFn Row)
{
    if (W < 3 || H < 3)
        return;
    // B is five times A plus one, apart from rounding, which keeps the overall brightness. At
    // Alpha 6, A is 65536 and B is 393216; times 5 * 255 and 255 they still fit in 32 bits.
    const int32_t A = int32_t(std::nearbyint(double(float((Alpha - 1) / 5)) * 65536.0));
    const int32_t B = int32_t(std::nearbyint(double(Alpha) * 65536.0));
    const size_t rowBytes = size_t(W) * size_t(Bpp);
    // Only the row above and the row being written are changed before they are read: two saved rows
    // do, and they stay in the cache where a copy of the whole picture would not.
    std::vector<uint8_t> saved(2 * rowBytes);
    uint8_t *up = saved.data();
    uint8_t *mid = up + rowBytes;
    std::memcpy(up, Row(0), rowBytes);
    for (int32_t y = 1; y < H - 1; ++y) {
        uint8_t *out = Row(y);
        // The row has to be saved before SharpenRun overwrites it. The row below can be read
        // directly because it has not been reached yet.
        std::memcpy(mid, out, rowBytes);
        SharpenRun<Bpp>(up, mid, Row(y + 1), out, rowBytes, A, B);
        // The run treats the fourth byte like a colour, so the inner pixels get theirs back from
        // the saved row.
        if constexpr (Bpp == 4)
            for (size_t i = 4 + 3; i < rowBytes - 4; i += 4)
                out[i] = mid[i];
        // The unsharpened copy of this row becomes the upper neighbour of the next one, and the
        // other buffer is free for reuse.
        std::swap(up, mid);
    }
}

template <class RowFn> void SharpenRows(int32_t W, int32_t H, int32_t Bpp, float Alpha, RowFn Row)
{
    if (Bpp == 4)
        SharpenRowsOf<4>(W, H, Alpha, Row);
    else if (Bpp == 3)
        SharpenRowsOf<3>(W, H, Alpha, Row);
}

bool StrengthInRange(float Alpha)
{
    // Both ends are included here, unlike in SharpenBitmap24: 6 passes here and raises there. NaN
    // fails the comparison.
    return Alpha >= 2 && Alpha <= 6;
}

} // namespace

void SharpenBitmap24(TBitmap &Bitmap, float Alpha)
{
    if (Bitmap.Width() < 3 || Bitmap.Height() < 3)
        throw EAssertionFailed(QStringLiteral("Bitmap must be at least 3x3"));
    // The negated form also catches NaN. Both checks come before the format change, so a refused
    // bitmap keeps its pixel format.
    if (!(Alpha > 1 && Alpha < 6))
        throw EAssertionFailed(QStringLiteral("Alpha must be >1 and <6"));
    Bitmap.SetPixelFormat(pf24bit);
    SharpenRows(Bitmap.Width(), Bitmap.Height(), 3, Alpha, [&](int32_t y) { return Bitmap.ScanLine(y); });
}

void SharpenBitmap(TBitmap &Bitmap, float Alpha)
{
    if (!StrengthInRange(Alpha))
        return;
    // 0 marks a format the kernel cannot handle; such a bitmap is left as it is, not converted.
    const int32_t bpp = Bitmap.PixelFormat() == pf32bit ? 4 : Bitmap.PixelFormat() == pf24bit ? 3 : 0;
    if (bpp == 0)
        return;
    SharpenRows(Bitmap.Width(), Bitmap.Height(), bpp, Alpha, [&](int32_t y) { return Bitmap.ScanLine(y); });
}

void SharpenBitmap32(TBitmap32 &Bitmap32, float Alpha)
{
    if (!StrengthInRange(Alpha))
        return;
    // The pixels are already B, G, R, A bytes: no round trip through another bitmap is needed.
    SharpenRows(Bitmap32.Width(), Bitmap32.Height(), 4, Alpha,
                [&](int32_t y) { return reinterpret_cast<uint8_t *>(Bitmap32.ScanLine(y)); });
}

void SharpenFrameBuffer(const TBitmapDesc &Frame, float Alpha)
{
    if (!StrengthInRange(Alpha) || !Frame.bmBits || (Frame.bmBitsPixel != 24 && Frame.bmBitsPixel != 32))
        return;
    const int32_t bpp = Frame.bmBitsPixel / 8;
    // A row pitch shorter than the pixels it must hold would run past the buffer.
    if (Frame.bmWidthBytes < Frame.bmWidth * bpp)
        return;
    auto *bits = static_cast<uint8_t *>(Frame.bmBits);
    SharpenRows(Frame.bmWidth, Frame.bmHeight, bpp, Alpha,
                [&](int32_t y) { return bits + size_t(y) * size_t(Frame.bmWidthBytes); });
}

// --- search for a visible pixel ---

namespace
{

// Counts(x, y, startRow) tells whether the pixel counts.
template <class Fn> bool SearchPixels(TPoint &Position, int32_t W, int32_t H, Fn Counts)
{
    // The scan resumes just after Position. In a picture 10 wide, (4, 2) continues at (5, 2), and
    // (9, 2) at (0, 3) because column 10 does not exist.
    int32_t row = 0, col = 0;
    if (!(Position.X < 0 && Position.Y < 0)) {
        col = std::max(Position.X + 1, 0);
        if (col > W - 1) {
            row = std::max(Position.Y + 1, 0);
            col = 0;
        } else {
            row = std::max(Position.Y, 0);
        }
    }
    // The column offset holds for the first scanned row only; later rows start at column 0.
    const int32_t startRow = row;
    for (int32_t y = row; y < H; ++y)
        for (int32_t x = y == startRow ? col : 0; x < W; ++x)
            if (Counts(x, y, y == startRow)) {
                Position = TPoint{x, y};
                return false;
            }
    // Nothing was found, and Position keeps the value it came in with.
    return true;
}

} // namespace

bool FindNonBlackPixel(TPoint &Position, const TBitmap &Bitmap)
{
    const int32_t W = Bitmap.Width(), H = Bitmap.Height();
    if (Bitmap.PixelFormat() == pf24bit)
        return SearchPixels(Position, W, H, [&](int32_t x, int32_t y, bool) {
            const uint8_t *p = Bitmap.ScanLine(y) + size_t(x) * 3;
            return p[0] != 0 || p[1] != 0 || p[2] != 0;
        });
    if (Bitmap.PixelFormat() == pf32bit)
        return SearchPixels(Position, W, H, [&](int32_t x, int32_t y, bool startRow) {
            const uint8_t *p = Bitmap.ScanLine(y) + size_t(x) * 4;
            const uint32_t colour = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
            return p[3] != 0 && colour != 0 && (startRow || colour > 1);
        });
    Position = TPoint{-1, -1};
    return false;
}

bool FindNonBlackPixel32(TPoint &Position, const TBitmap32 &Bitmap32)
{
    return SearchPixels(Position, Bitmap32.Width(), Bitmap32.Height(), [&](int32_t x, int32_t y, bool) {
        const TColor32 c = Bitmap32.Pixel(x, y);
        return AlphaComponent(c) != 0 && (c & 0x00FFFFFF) != 0;
    });
}

bool FindNonBlackPixelRaw(TPoint &Position, const TBitmapDesc &Frame)
{
    // A pitch too short for its pixels is refused in the same way as an unsupported depth, before
    // a row address is formed from it.
    if (Frame.bmBitsPixel != 32 || !Frame.bmBits || Frame.bmWidthBytes < Frame.bmWidth * 4) {
        Position = TPoint{-1, -1};
        return false;
    }
    const auto *bits = static_cast<const uint8_t *>(Frame.bmBits);
    return SearchPixels(Position, Frame.bmWidth, Frame.bmHeight, [&](int32_t x, int32_t y, bool) {
        const uint8_t *p = bits + size_t(y) * size_t(Frame.bmWidthBytes) + size_t(x) * 4;
        return p[3] != 0 && (p[0] != 0 || p[1] != 0 || p[2] != 0);
    });
}
