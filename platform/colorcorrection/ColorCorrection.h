#pragma once
// Colour correction of 32-bit ARGB frames (0xAARRGGBB, rows top-down, width x height), in place.
// Every value of 0 is neutral and leaves the picture bit for bit; alpha is never changed.
// Manual values are meant to run from -100 to 100 (percent of the strongest change).
#include <QString>
#include <cstdint>
#include <vector>

// Automatic improvement: AutoColor (0..100) pulls each channel's mean towards the common grey
// (grey-world white balance); AutoLight (0..100) stretches the luminance range between its
// 0.5th and 99.5th percentile to 0..255. Both at 0 change nothing.
void CCAutoImprove(int32_t Width, int32_t Height, uint32_t *Pixels, int32_t AutoLight, int32_t AutoColor);

// The manual corrections, in this order: exposure, temperature, tint, contrast (about
// AvrBright, 128 when AvrBright is below 0), saturation, vibrance, clarity (local contrast
// against Blurred, which has the frame's size), then grey and negative modes.
void CCColorCorrection(int32_t Width, int32_t Height, uint32_t *Pixels, const uint32_t *Blurred,
                       int32_t Saturation, int32_t Vibrance, int32_t Clarity, int32_t Temperature,
                       int32_t Tint, int32_t Exposition, int32_t Contrast, int32_t AvrBright,
                       int32_t GrayMode, int32_t NegativeMode);

// Two passes of a separable box blur of radius max(1, smaller side / 100).
void CCBlur(int32_t Width, int32_t Height, uint32_t *Pixels);

// Mean luminance (0..255) of the frame; 0 for an empty one.
void CCAvrBright(int32_t Width, int32_t Height, const uint32_t *Pixels, int32_t *Result);

// A 3-D colour table in the ".cube" text format: "LUT_3D_SIZE N" (2..256), optional
// "DOMAIN_MIN"/"DOMAIN_MAX" and "TITLE", '#' comments, then N^3 lines "r g b" with red
// varying fastest.
class TCubeLut
{
public:
    // False with Error set when the file cannot be read or is not a valid table; the table is
    // then empty.
    bool LoadFromFile(const QString &FileName, QString &Error);
    bool LoadFromText(const QByteArray &Text, QString &Error);
    bool Empty() const { return FSize == 0; }
    int32_t Size() const { return FSize; }
    // Trilinear lookup of every pixel, mixed with the original by Opacity percent (0..100).
    void Apply(int32_t Width, int32_t Height, uint32_t *Pixels, int32_t Opacity) const;

private:
    int32_t FSize = 0;
    float FMin[3] = {0, 0, 0};
    float FMax[3] = {1, 1, 1};
    std::vector<float> FTable; // r fastest, then g, then b; three floats per entry
};

// Loads the ".cube" file at Utf8Path and applies it; a file that does not load changes nothing.
void CCLut3D(int32_t Width, int32_t Height, uint32_t *Pixels, const char *Utf8Path, int32_t Opacity);
