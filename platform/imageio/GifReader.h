#pragma once
// TGifReader: the structure of a GIF file (logical screen, palettes, frames with their delays,
// disposal and transparency), each frame composed onto the full logical screen, the timing of the
// frames, and playback on the main thread's timer with change and loop events.
#include "platform/gr32/GR32.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QTimer;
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
    bool HasControl = false; // a graphic control block came before the frame
};

class TGifReader
{
public:
    // The delay of a frame without a control block, in milliseconds.
    static constexpr int32_t DefaultDelayMs = 100;
    // Playback waits at least this long on a frame, so that zero delays still show every frame.
    static constexpr int32_t MinimumPlayDelayMs = 20;

    TGifReader();
    ~TGifReader();
    TGifReader(const TGifReader &) = delete;
    TGifReader &operator=(const TGifReader &) = delete;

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
    // What the screen starts as and what background disposal restores: transparent (0) unless set,
    // e.g. to opaque black where the picture is shown with nothing behind it.
    TColor32 RestoreColor() const { return FRestoreColor; }
    void SetRestoreColor(TColor32 Value);

    // Timing, in milliseconds: a frame's delay (DelayTime x 10, or DefaultDelayMs without a control
    // block), their sum, and whether every frame waits as long as the first.
    int32_t FrameDelayMs(int32_t index) const;
    int64_t DurationMs() const;
    bool ConstantDelays() const;
    // The frame on show at Ms from the start: with constant delays Ms div the delay, otherwise the
    // first frame whose running sum of delays reaches Ms; 0 when none does or there is no frame.
    int32_t FrameAtTime(int64_t Ms) const;

    // Playback, from the main thread only: the current frame moves on after its delay and OnChange
    // follows every move; at the last frame's end OnLoop comes, then the animation goes on from
    // frame 0 when Loop is set, else it stops on the last frame. Both events come on the main thread.
    int32_t CurrentIndex() const { return FCurrent; }
    // Moves to index (limited to the frames); OnChange when it moved.
    void SetCurrentIndex(int32_t index);
    bool Animate() const { return FAnimate; }
    void SetAnimate(bool Value);
    bool Loop = false;
    std::function<void()> OnChange;
    std::function<void()> OnLoop;
    // The current frame composed as RenderFrame does.
    void RenderCurrent(TBitmap32 &target) { RenderFrame(FCurrent, target); }
    // The current frame's transparent colour (alpha 0); false when it has none.
    bool CurrentTransparentColor(TColor32 &Color) const;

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
    TColor32 FRestoreColor = 0;
    // Playback.
    void ScheduleNext();
    void Advance();
    int32_t FCurrent = 0;
    bool FAnimate = false;
    std::unique_ptr<QTimer> FTimer;
};
