#pragma once
// Per-pixel passes of the effect stack in the form a full-HD frame needs: tables built once per
// parameter change (or once per frame where the frame decides them) and plain row loops. Each
// pass gives, bit for bit, the result of its filter in src/graphics/VyqFilters.
#include "src/graphics/VyqFilters.h"

#include <array>
#include <cstdint>
#include <vector>

class TBitmap32;

// The brightness, contrast and saturation table (see BuildBCSHTable) in a form read without
// clamping: the out-of-range part of the contrast table is spread over every sum it can take.
class TBCSHPixelTable
{
public:
    void Build(const TBCSCorrectLut &Lut);
    // False when the table's sums span too wide a range to spread out (only from settings far
    // outside the editor's sliders): Pixel must not be used then.
    bool Spread() const { return !FOutRed.empty(); }
    const TBCSCorrectLut &Lut() const { return FLut; }
    // Spread only.
    TColor32 Pixel(TColor32 P) const
    {
        const uint32_t r = P >> 16 & 0xFF, g = P >> 8 & 0xFF, b = P & 0xFF;
        return Mixed(P & 0xFF000000u, r + g + b, Chroma(r), Chroma(g), Chroma(b));
    }
    // The parts of Pixel, for a caller that holds a pixel's channel sum and chroma terms; Alpha
    // is kept as it is. Spread only.
    uint32_t Chroma(uint32_t Channel) const { return uint32_t(FChroma[Channel]); }
    TColor32 Mixed(TColor32 Alpha, uint32_t Sum, uint32_t ChromaR, uint32_t ChromaG, uint32_t ChromaB) const
    {
        const uint32_t grey = uint32_t(FGrey[Sum]);
        return Alpha | FOutRed[grey + ChromaR] | FOutGreen[grey + ChromaG] | FOutBlue[grey + ChromaB];
    }

private:
    std::array<int32_t, 766> FGrey{};
    std::array<int32_t, 256> FChroma{};
    // Pre-shifted to their channel; index: grey + chroma, with FGrey lowered so that it starts at 0.
    std::vector<uint32_t> FOutRed, FOutGreen, FOutBlue;
    TBCSCorrectLut FLut{};
};

// The per-channel stretch of automatic levels, read from the histogram of a clip rectangle.
class TAutoLevelsPixelTable
{
public:
    // As the first half of FilterAutoLevels on the bitmap's clip rectangle.
    void Build(const TBitmap32 &Bitmap, float Percent);
    TColor32 Pixel(TColor32 P) const
    {
        const uint32_t a = P >> 24;
        const TColor32 c = (P & 0xFF000000u) | FRed[P >> 16 & 0xFF] | FGreen[P >> 8 & 0xFF] | FBlue[P & 0xFF];
        if (a == 255)
            return c;
        if (a == 0)
            return P;
        return Mix(P, c, a);
    }
    // The stretched value of one channel (0 red, 1 green, 2 blue).
    const std::array<uint32_t, 256> &Level(int32_t Channel) const { return FLevel[size_t(Channel)]; }

private:
    static TColor32 Mix(TColor32 P, TColor32 C, uint32_t W);
    // Pre-shifted to their channel.
    std::array<uint32_t, 256> FRed{}, FGreen{}, FBlue{};
    std::array<std::array<uint32_t, 256>, 3> FLevel{};
};

// FilterAutoLevels, with BCSH (when given) applied in the same pass over the clip rectangle.
void AutoLevelsPass(TBitmap32 &Bitmap, float Percent, const TBCSHPixelTable *BCSH);
void BCSHPass(TBitmap32 &Bitmap, const TBCSHPixelTable &Table);
// FilterSepia with no amount.
void SepiaPass(TBitmap32 &Bitmap);
