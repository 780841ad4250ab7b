/*
 * Keys a frame in two passes under one lock: the first converts the pixels to shared luma and
 * chroma planes, the second derives each alpha from those planes. The planes outlive the call and
 * are reallocated when the frame size changes.
 */
#include "src/foundation/ChromaKey.h"

#include "platform/gr32/Bitmap32.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace
{

// Luma and chroma planes of the last frame size, reused from frame to frame.
struct TChromaPlanes {
    std::mutex Lock; // the render engine and the preview may key frames at the same time
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint8_t> Y, Cb, Cr;
};

TChromaPlanes &Planes()
{
    static TChromaPlanes planes;
    return planes;
}

uint8_t RoundedByte(int32_t numerator)
{
    return uint8_t(std::clamp(int32_t(std::nearbyint(numerator / 1000.0)), 0, 255));
}

} // namespace

void RGBToYCbCr(TColor32 Pixel, uint8_t &Y, uint8_t &Cb, uint8_t &Cr)
{
    // The weights are in thousandths, so integers suffice until the final division. White gives
    // 859 * 255 + 16000 = 235045, hence Y 235, while its chroma weights cancel out to 128.
    const int32_t R = RedComponent(Pixel), G = GreenComponent(Pixel), B = BlueComponent(Pixel);
    Y = RoundedByte(257 * R + 504 * G + 98 * B + 16000);
    Cb = RoundedByte(-148 * R - 291 * G + 439 * B + 128000);
    Cr = RoundedByte(439 * R - 368 * G - 71 * B + 128000);
}

uint8_t ChromaKeyNeighbourAlpha(const TChromaKeySettings &Settings, const uint8_t Cb[9], const uint8_t Cr[9])
{
    float sum = 0;
    for (int i = 0; i < 9; ++i) {
        const double db = double(Cb[i]) - Settings.KeyCb;
        const double dr = double(Cr[i]) - Settings.KeyCr;
        sum += float(std::sqrt(db * db + dr * dr));
    }
    const float d = sum / 2295; // nine times the largest channel distance
    // The alpha ramps from 0 at Tolerance to 255 at Tolerance + Softness. With all nine samples 51
    // away from the key, d is 0.2; Tolerance 0.1 and Softness 0.4 then give 0.25, so alpha 64. The
    // hard-edge branch avoids dividing by a softness near zero.
    if (Settings.Softness > 0.0001f) {
        const double a = std::clamp((double(d) - Settings.Tolerance) / double(Settings.Softness), 0.0, 1.0);
        return uint8_t(std::nearbyint(a * 255));
    }
    return double(d) > Settings.Tolerance ? 255 : 0;
}

void ApplyChromaKey(TBitmap32 &Bitmap, const TChromaKeySettings &Settings)
{
    TChromaKeySettings s = Settings;
    if (s.Softness > 1)
        s.Softness = 1;

    TChromaPlanes &pl = Planes();
    // Held until the function returns, since both passes use the shared planes; a second caller
    // waits for the whole frame.
    const std::lock_guard<std::mutex> guard(pl.Lock);
    const int32_t w = Bitmap.Width(), h = Bitmap.Height();
    // Runs before the empty check, so an empty bitmap of another size also releases the old
    // planes.
    if (w != pl.Width || h != pl.Height) {
        const size_t n = size_t(std::max(0, w)) * size_t(std::max(0, h));
        // Fresh vectors: a frame of another size gives the old memory back.
        pl.Y = std::vector<uint8_t>(n);
        pl.Cb = std::vector<uint8_t>(n);
        pl.Cr = std::vector<uint8_t>(n);
        pl.Width = w;
        pl.Height = h;
    }
    if (Bitmap.Empty())
        return;

    const TColor32 *px = Bitmap.Bits();
    const size_t count = size_t(w) * size_t(h);
    // The planes must be complete before keying starts, because a pixel also reads neighbours to
    // its right and in the row below.
    for (size_t i = 0; i < count; ++i)
        RGBToYCbCr(px[i], pl.Y[i], pl.Cb[i], pl.Cr[i]);

    uint8_t cb[9], cr[9];
    for (int32_t y = 0; y < h; ++y) {
        TColor32 *line = Bitmap.ScanLine(y);
        for (int32_t x = 0; x < w; ++x) {
            const size_t at = size_t(y) * size_t(w) + size_t(x);
            uint8_t alpha = 255;
            // If LumaLow is above LumaHigh, no pixel passes and the whole frame becomes opaque.
            if (pl.Y[at] >= s.LumaLow && pl.Y[at] <= s.LumaHigh) {
                // Neighbours outside the frame count as the key, so edges key like their inside.
                int k = 0;
                for (int32_t ny = y - 1; ny <= y + 1; ++ny)
                    for (int32_t nx = x - 1; nx <= x + 1; ++nx, ++k) {
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) {
                            cb[k] = s.KeyCb;
                            cr[k] = s.KeyCr;
                        } else {
                            const size_t n = size_t(ny) * size_t(w) + size_t(nx);
                            cb[k] = pl.Cb[n];
                            cr[k] = pl.Cr[n];
                        }
                    }
                alpha = ChromaKeyNeighbourAlpha(s, cb, cr);
            }
            // Replaces whatever alpha the pixel had. Writing in place cannot disturb later pixels,
            // as their neighbourhoods come from the planes.
            line[x] = SetAlpha(line[x], alpha);
        }
    }
    Bitmap.Changed();
}
