#pragma once
// TGifReader: the structure of a GIF file (logical screen, palettes, frames with their delays,
// disposal and transparency) and each frame composed onto the full logical screen.
#include "platform/gr32/GR32.h"

#include <QByteArray>
#include <QString>

#include <vector>

class TBitmap32;

// What happens to a frame's area before the next frame is drawn.
enum TGifDisposal : uint8_t { gdNone, gdKeep, gdBackground, gdPrevious };

struct TGifFrameInfo {
    TRect Bounds;          // on the logical screen (may reach outside it; drawing clips)
    int32_t DelayTime = 0; // hundredths of a second, as stored
    TGifDisposal Disposal = gdNone;
    bool Transparent = false;
    uint8_t TranspIndex = 0;
    TColor32 TranspColor = 0; // palette colour of TranspIndex, alpha 0
    bool Interlaced = false;
};

class TGifReader
{
public:
    // Reads the structure without decoding pixels; false when the data is not a GIF or no
    // frame can be found. Damage after the first frame ends the frame list there.
    bool LoadFromFile(const QString &fileName);
    bool LoadFromData(const QByteArray &data);

    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    int32_t ImageCount() const { return int32_t(FFrames.size()); }
    const TGifFrameInfo &Frame(int32_t index) const { return FFrames[size_t(index)].Info; }
    // The global palette's background entry (alpha 0); black when there is no global palette.
    TColor32 Background() const { return FBackground; }
    // Netscape loop count: 0 loops for ever, -1 when the file has no loop block.
    int32_t LoopCount() const { return FLoopCount; }

    // Composes frames 0..index (disposal and transparency honoured) and copies the screen into
    // target at the logical screen size. Pixels no frame has covered are transparent (alpha 0).
    // Stepping to the next index reuses the previous composition.
    void RenderFrame(int32_t index, TBitmap32 &target);

private:
    struct TFrame {
        TGifFrameInfo Info;
        std::vector<TColor32> Palette;                   // local palette, or a copy of the global one
        std::vector<std::pair<int32_t, int32_t>> Blocks; // data sub-blocks: offset, length
        uint8_t MinCodeSize = 2;
    };
    bool Parse();
    // LZW-decodes a frame into palette indices (w x h, rows in display order); missing data
    // leaves the rest of the frame as index -1 (not drawn).
    void DecodeIndices(const TFrame &f, std::vector<int16_t> &out) const;
    void DrawFrame(int32_t index);

    QByteArray FData;
    int32_t FWidth = 0;
    int32_t FHeight = 0;
    TColor32 FBackground = 0;
    int32_t FLoopCount = -1;
    std::vector<TFrame> FFrames;
    // Composition state for stepping through the frames.
    std::vector<TColor32> FScreen;
    std::vector<TColor32> FSaved;
    int32_t FComposed = -1;
};
