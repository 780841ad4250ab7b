// The GIF89a writer of the data makers: indexed frames over one global palette.
#pragma once

#include <QByteArray>
#include <QList>
#include <QRgb>

#include <cstdint>
#include <vector>

namespace datamakers
{

// A palette index per pixel, row by row.
using GifFrame = std::vector<uint8_t>;

struct GifOptions {
    int32_t Width = 0;
    int32_t Height = 0;
    // The palette written has 2^PaletteBits entries, padded with black.
    int32_t PaletteBits = 8;
    int32_t Delay = 10; // hundredths of a second per frame
    bool Loop = false;  // plays forever; without it, once
    // Index 0 is see-through; each frame is cleared to the background before the next either way.
    bool Transparent = false;
    // Without LZW every code is one pixel, with a clear code every four pixels so that the codes stay
    // one bit wider than the palette (palettes of eight or more).
    bool Compress = true;
};

QByteArray EncodeGif(const std::vector<GifFrame> &Frames, const QList<QRgb> &Palette,
                     const GifOptions &Options);

} // namespace datamakers
