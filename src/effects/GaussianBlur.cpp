/*
 * Blurs a bitmap in place by running one symmetric kernel along the rows and then along the
 * columns. The kernel is built once per call and then only read, so the bands of lines can share
 * it. Each band owns its scratch memory and writes only its own lines, but the column pass reads
 * what the row pass wrote, so the two cannot overlap.
 */
#include "src/effects/GaussianBlur.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Bands.h"
#include "platform/rtl/Cores.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Radius must not be zero, as it divides. Offsets stop at 100, so a very large Radius tends
// towards a plain average of the window.
void MakeGaussianKernel(TGaussKernel &Kernel, double Radius, double MaxData, double Granularity)
{
    auto &w = Kernel.Weights;
    double sum = 0;
    for (int32_t j = -100; j <= 100; ++j) {
        const double x = j / Radius;
        w[size_t(j + 100)] = float(std::exp(-x * x / 2));
        sum += w[size_t(j + 100)];
    }
    for (float &v : w)
        v = float(v / sum);
    // Drop the tails that cannot change an 8-bit value.
    int32_t s = 100;
    // Weights are dropped from the outside in, in pairs, including the pair that reaches the
    // threshold. With Radius 1, MaxData 255 and Granularity 1 the threshold is 1/510, about
    // 0.00196; offset 4 adds 0.00027, offset 3 adds 0.0089, and Size ends as 2.
    double t = 0;
    const double threshold = Granularity / (2 * MaxData);
    while (t < threshold && s > 1) {
        t += 2.0 * w[size_t(s + 100)];
        --s;
    }
    Kernel.Size = uint8_t(s);
    sum = 0;
    for (int32_t j = -s; j <= s; ++j)
        sum += w[size_t(j + 100)];
    // Scaled again so that the kept weights sum to 1; otherwise the trimming would darken the
    // picture.
    for (int32_t j = -s; j <= s; ++j)
        w[size_t(j + 100)] = float(w[size_t(j + 100)] / sum);
}

// Results go to Scratch first because later pixels still need the unblurred neighbours. Past
// either end the edge pixel is repeated. Fractions are cut off, and each pixel keeps its own
// alpha.
void BlurRow(TColor32 *Row, int32_t Count, const TGaussKernel &Kernel, TColor32 *Scratch)
{
    const int32_t n = Kernel.Size, last = Count - 1;
    auto toByte = [](double v) -> uint32_t { return v < 0 ? 0u : (v >= 255 ? 255u : uint32_t(v)); };
    for (int32_t i = 0; i < Count; ++i) {
        double r = 0, g = 0, b = 0;
        for (int32_t j = -n; j <= n; ++j) {
            const TColor32 c = Row[std::clamp(i - j, 0, last)];
            const double wj = Kernel.W(j);
            r += wj * RedComponent(c);
            g += wj * GreenComponent(c);
            b += wj * BlueComponent(c);
        }
        Scratch[i] = (Row[i] & 0xFF000000u) | (toByte(r) << 16) | (toByte(g) << 8) | toByte(b);
    }
    std::copy(Scratch, Scratch + Count, Row);
}

namespace
{
// A pass over this many rows or columns or more runs in bands, each at least this many.
constexpr int32_t GaussianBandLines = 48;
constexpr int32_t GaussianMaxBands = 8;

// Lines 0 .. Count - 1, each blurred on its own, in bands side by side.
template <typename F> void GaussianBlurLines(int32_t Count, const F &Lines)
{
    // With 8 usable cores, 200 lines give 200 / 48 = 4 bands; fewer than 96 lines give one.
    const int32_t bands =
        std::clamp(std::min(rtl::UsableCores(), Count / GaussianBandLines), 1, GaussianMaxBands);
    rtl::RunBands(bands, [&](int32_t i) {
        Lines(int32_t(int64_t(Count) * i / bands), int32_t(int64_t(Count) * (i + 1) / bands));
    });
}
} // namespace

void GaussianBlurBitmap32(TBitmap32 &Bitmap, double Radius)
{
    const int32_t w = Bitmap.Width(), h = Bitmap.Height();
    // Written as a negation so that a NaN Radius returns here too.
    if (w <= 0 || h <= 0 || !(Radius > 0))
        return;
    TGaussKernel k;
    MakeGaussianKernel(k, Radius, 255, 1);
    // The rows first, then the columns: each line reads and writes only itself.
    GaussianBlurLines(h, [&](int32_t First, int32_t Last) {
        std::vector<TColor32> scratch(static_cast<size_t>(w));
        for (int32_t y = First; y < Last; ++y)
            BlurRow(Bitmap.ScanLine(y), w, k, scratch.data());
    });
    GaussianBlurLines(w, [&](int32_t First, int32_t Last) {
        // BlurRow needs adjacent pixels, so each column is copied out, blurred and copied back.
        std::vector<TColor32> scratch(static_cast<size_t>(h)), column(static_cast<size_t>(h));
        for (int32_t x = First; x < Last; ++x) {
            for (int32_t y = 0; y < h; ++y)
                column[size_t(y)] = Bitmap.Pixel(x, y);
            BlurRow(column.data(), h, k, scratch.data());
            for (int32_t y = 0; y < h; ++y)
                Bitmap.SetPixel(x, y, column[size_t(y)]);
        }
    });
}
