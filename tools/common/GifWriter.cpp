/*
 * Encodes palette-index frames as one GIF in memory. The header, palette and optional loop block
 * are written once; each frame then gets its control block, image descriptor and pixel codes, from
 * either the compressing or the plain coder. Both coders hand their codes to a bit packer, whose
 * bytes are cut into length-prefixed blocks. The compressing coder needs at least one pixel in a
 * frame, and frame sizes are not checked against the stated width and height.
 */
#include "GifWriter.h"

#include <algorithm>
#include <unordered_map>

namespace datamakers
{
namespace
{

// Codes packed from the lowest bit, each Width bits wide at the time it is put.
class CodeWriter
{
public:
    void Put(uint32_t Code, int32_t Width)
    {
        // At most 7 bits wait here from the call before, so a code of up to 12 bits fits in the
        // 32.
        mBits |= Code << mCount;
        mCount += Width;
        while (mCount >= 8) {
            mOut += char(mBits & 0xFF);
            mBits >>= 8;
            mCount -= 8;
        }
    }
    QByteArray Finish()
    {
        if (mCount > 0)
            mOut += char(mBits & 0xFF);
        return mOut;
    }

private:
    QByteArray mOut;
    uint32_t mBits = 0;
    int32_t mCount = 0;
};

// Variable-width LZW of the GIF format.
QByteArray Lzw(const GifFrame &Pixels, int32_t MinCodeSize)
{
    CodeWriter out;
    int32_t size = MinCodeSize + 1;
    const int32_t clear = 1 << MinCodeSize, eoi = clear + 1;
    std::unordered_map<uint32_t, int32_t> table;
    int32_t last = eoi; // the highest code in use
    out.Put(uint32_t(clear), size);
    int32_t prefix = Pixels.front();
    for (size_t i = 1; i < Pixels.size(); ++i) {
        const uint32_t key = uint32_t(prefix) << 8 | Pixels[i];
        if (const auto found = table.find(key); found != table.end()) {
            prefix = found->second;
            continue;
        }
        out.Put(uint32_t(prefix), size);
        table.emplace(key, ++last);
        // The reader enters each code one step later, so the width grows only once the newest code
        // no longer fits: with MinCodeSize 2, adding 7 keeps three bits and adding 8 moves to
        // four.
        if (last >= (1 << size) && size < 12)
            ++size;
        if (last == 4095) {
            out.Put(uint32_t(clear), size);
            table.clear();
            last = eoi;
            size = MinCodeSize + 1;
        }
        prefix = Pixels[i];
    }
    out.Put(uint32_t(prefix), size);
    // The reader has one more code in its table by now, which may widen the end code.
    if (last + 1 >= (1 << size) && size < 12)
        ++size;
    out.Put(uint32_t(eoi), size);
    return out.Finish();
}

QByteArray Plain(const GifFrame &Pixels, int32_t MinCodeSize)
{
    CodeWriter out;
    const int32_t width = MinCodeSize + 1;
    const uint32_t clear = 1u << MinCodeSize;
    for (size_t n = 0; n < Pixels.size(); ++n) {
        // With MinCodeSize 3 the reader adds codes 10, 11 and 12 over four pixels, and the clear
        // code comes before 16 would need a fifth bit.
        if (n % 4 == 0)
            out.Put(clear, width);
        out.Put(Pixels[n] & (clear - 1), width);
    }
    out.Put(clear + 1, width);
    return out.Finish();
}

void Le16(QByteArray &B, int32_t V)
{
    B += char(V & 0xFF);
    B += char((V >> 8) & 0xFF);
}

} // namespace

QByteArray EncodeGif(const std::vector<GifFrame> &Frames, const QList<QRgb> &Palette,
                     const GifOptions &Options)
{
    // GIF has no code size below 2, even for a palette of two colours.
    const int32_t minCodeSize = std::max(2, Options.PaletteBits);
    QByteArray g("GIF89a");
    Le16(g, Options.Width);
    Le16(g, Options.Height);
    g += char(0xF0 | (Options.PaletteBits - 1)); // a global palette, eight bits a channel
    g += char(0);
    g += char(0);
    for (int32_t i = 0; i < 1 << Options.PaletteBits; ++i) {
        const QRgb c = i < Palette.size() ? Palette[i] : 0;
        g += char(qRed(c));
        g += char(qGreen(c));
        g += char(qBlue(c));
    }
    // The length is given because the block holds zero bytes, which would end the literal early.
    if (Options.Loop)
        g += QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\0\0\0", 19);
    for (const GifFrame &frame : Frames) {
        g += QByteArray("\x21\xF9\x04", 3);
        g += char(Options.Transparent ? 0x09 : 0x08); // restore to background
        Le16(g, Options.Delay);
        g += char(0);
        g += char(0);
        g += char(0x2C);
        Le16(g, 0);
        Le16(g, 0);
        Le16(g, Options.Width);
        Le16(g, Options.Height);
        g += char(0);
        g += char(minCodeSize);
        const QByteArray codes = Options.Compress ? Lzw(frame, minCodeSize) : Plain(frame, minCodeSize);
        // 600 bytes become blocks of 255, 255 and 90; the block of length zero after them ends the
        // frame.
        for (qsizetype i = 0; i < codes.size(); i += 255) {
            const QByteArray part = codes.mid(i, 255);
            g += char(part.size());
            g += part;
        }
        g += char(0);
    }
    g += char(0x3B);
    return g;
}

} // namespace datamakers
