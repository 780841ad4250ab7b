/*
 * Turns the bytes of a GIF into full-screen pictures and plays them on a timer. Parse walks the
 * data once and records, for the frames it finds, their settings, a palette and the offsets of
 * their compressed blocks; no pixel is decoded until RenderFrame needs it. RenderFrame steps
 * FScreen forward from FComposed, with DrawFrame and DecodeIndices painting one frame over the
 * last. FData has to stay as it was parsed, since the recorded offsets point into it. Playback
 * only moves FCurrent and raises events; the picture comes from a separate render call.
 */
#include "platform/imageio/GifReader.h"

#include "platform/gr32/Bitmap32.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace
{

// Larger screens or frames are treated as damage rather than allocated.
constexpr int64_t MaxScreenPixels = int64_t(1) << 26;

// Low byte first, whatever the byte order of the machine: 2C 01 gives 0x012C, which is 300.
uint16_t Le16(const uint8_t *p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

// Reads palette entries (3 bytes each) as opaque colours; false when the data is too short.
bool ReadPalette(const uint8_t *p, int64_t n, int64_t &pos, int32_t count, std::vector<TColor32> &pal)
{
    if (pos + int64_t(count) * 3 > n)
        return false;
    // Filled up to 256 entries whatever count is, so a one-byte index from the file (background,
    // transparent colour, decoded pixel) cannot fall outside the table.
    pal.assign(256, clBlack32);
    for (int32_t i = 0; i < count; ++i, pos += 3)
        pal[size_t(i)] = Color32(p[pos], p[pos + 1], p[pos + 2]);
    return true;
}

} // namespace

TGifReader::TGifReader() = default;

TGifReader::~TGifReader() = default;

bool TGifReader::LoadFromFile(const QString &fileName)
{
    QFile f(fileName);
    // A file that cannot be opened leaves the reader as it was; a failure in LoadFromData empties
    // it.
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return LoadFromData(f.readAll());
}

bool TGifReader::LoadFromData(const QByteArray &data)
{
    // A timer left running would go on to step FCurrent through the new frames.
    SetAnimate(false);
    FCurrent = 0;
    FData = data;
    if (!Parse()) {
        // Parse can fail with frames already listed, for instance on an oversized screen. Dropping
        // them keeps the rule RenderFrame relies on: a non-empty list comes with a usable width
        // and height.
        FFrames.clear();
        FWidth = FHeight = 0;
        return false;
    }
    return true;
}

bool TGifReader::Parse()
{
    FFrames.clear();
    FScreen.clear();
    FSaved.clear();
    FComposed = -1;
    FLoopCount = -1;
    FBackground = 0;
    const auto *p = reinterpret_cast<const uint8_t *>(FData.constData());
    const int64_t n = FData.size();
    if (n < 13 || (std::memcmp(p, "GIF87a", 6) != 0 && std::memcmp(p, "GIF89a", 6) != 0))
        return false;
    FWidth = Le16(p + 6);
    FHeight = Le16(p + 8);
    const uint8_t packed = p[10];
    const uint8_t bgIndex = p[11];
    int64_t pos = 13;
    std::vector<TColor32> global;
    if (packed & 0x80) {
        if (!ReadPalette(p, n, pos, 2 << (packed & 7), global))
            return false;
        FBackground = global[bgIndex] & 0x00FFFFFF;
    } else {
        global.assign(256, clBlack32);
    }

    // Graphic control extension waiting for the next image.
    TGifFrameInfo pending;
    bool truncated = false;
    // Skips data sub-blocks; false when the data ends before the terminator.
    auto skipBlocks = [&](std::vector<std::pair<int32_t, int32_t>> *keep) {
        while (pos < n) {
            const int32_t sz = p[pos++];
            if (sz == 0)
                return true;
            // The last block runs past the end: the bytes that are there are kept, so a cut-off
            // frame still decodes as far as they go.
            if (pos + sz > n) {
                if (keep)
                    keep->emplace_back(int32_t(pos), int32_t(n - pos));
                pos = n;
                return false;
            }
            if (keep)
                keep->emplace_back(int32_t(pos), sz);
            pos += sz;
        }
        return false;
    };

    while (pos < n && !truncated) {
        const uint8_t b = p[pos++];
        if (b == 0x3B)
            break;
        if (b == 0x21) {
            if (pos >= n)
                break;
            const uint8_t label = p[pos++];
            // The fields are only peeked at; pos stays on the size byte so that skipBlocks below
            // steps over this block as over an unknown extension.
            if (label == 0xF9 && pos + 5 <= n && p[pos] >= 4) {
                const uint8_t gp = p[pos + 1];
                // Disposal is in bits 2 to 4, transparency in bit 0: 0x09 gives gdBackground with
                // a transparent index. Values 4 to 7 fold onto gdPrevious.
                pending.Disposal = TGifDisposal(std::min((gp >> 2) & 7, 3));
                pending.DelayTime = Le16(p + pos + 2);
                pending.Transparent = (gp & 1) != 0;
                pending.TranspIndex = p[pos + 4];
                pending.HasControl = true;
            } else if (label == 0xFF && pos + 12 <= n && p[pos] == 11 &&
                       std::memcmp(p + pos + 1, "NETSCAPE2.0", 11) == 0) {
                const int64_t q = pos + 12;
                if (q + 4 <= n && p[q] >= 3 && p[q + 1] == 1)
                    FLoopCount = Le16(p + q + 2);
            }
            truncated = !skipBlocks(nullptr);
        } else if (b == 0x2C) {
            if (pos + 9 > n)
                break;
            // f joins the list only after its header, palette and code size have been read; a
            // break before that drops it and keeps the earlier frames.
            TFrame f;
            f.Info = pending;
            const int32_t left = Le16(p + pos), top = Le16(p + pos + 2);
            f.Info.Bounds = Bounds(left, top, Le16(p + pos + 4), Le16(p + pos + 6));
            if (int64_t(f.Info.Bounds.Width()) * f.Info.Bounds.Height() > MaxScreenPixels)
                break;
            const uint8_t ip = p[pos + 8];
            f.Info.Interlaced = (ip & 0x40) != 0;
            pos += 9;
            if (ip & 0x80) {
                if (!ReadPalette(p, n, pos, 2 << (ip & 7), f.Palette))
                    break;
            } else {
                f.Palette = global;
            }
            if (pos >= n)
                break;
            f.MinCodeSize = p[pos++];
            if (f.MinCodeSize < 1 || f.MinCodeSize > 8)
                break;
            truncated = !skipBlocks(&f.Blocks);
            if (f.Info.Transparent)
                f.Info.TranspColor = f.Palette[f.Info.TranspIndex] & 0x00FFFFFF;
            FFrames.push_back(std::move(f));
            // A control block counts for one image; without the reset the next frame would inherit
            // this delay and transparency.
            pending = TGifFrameInfo();
        } else {
            break; // not a block we know: the rest is damaged
        }
    }
    if (FFrames.empty())
        return false;
    // A zero size is taken from the first frame: 0 x 0 with a frame reaching to 110 across and 50
    // down becomes 110 x 50.
    if (FWidth == 0 || FHeight == 0) {
        FWidth = std::max(FWidth, FFrames[0].Info.Bounds.Right);
        FHeight = std::max(FHeight, FFrames[0].Info.Bounds.Bottom);
    }
    return FWidth > 0 && FHeight > 0 && int64_t(FWidth) * FHeight <= MaxScreenPixels;
}

// Indices are 16 bits wide so that -1 fits beside the full range 0 to 255.
void TGifReader::DecodeIndices(const TFrame &f, std::vector<int16_t> &out) const
{
    const int32_t w = f.Info.Bounds.Width();
    const int32_t h = f.Info.Bounds.Height();
    const int64_t total = int64_t(w) * h;
    out.assign(size_t(total), -1);
    if (total == 0)
        return;

    // Display row of every decoded row (interlaced frames come in four passes).
    std::vector<int32_t> rowMap(static_cast<size_t>(h));
    // Decoded row r is shown at rowMap[r]. For a height of 10 the passes give 0, 8, then 4, then
    // 2, 6, then 1, 3, 5, 7, 9.
    if (f.Info.Interlaced) {
        static constexpr int32_t start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        int32_t r = 0;
        for (int pass = 0; pass < 4; ++pass)
            for (int32_t y = start[pass]; y < h; y += step[pass])
                rowMap[size_t(r++)] = y;
    } else {
        for (int32_t y = 0; y < h; ++y)
            rowMap[size_t(y)] = y;
    }

    const auto *data = reinterpret_cast<const uint8_t *>(FData.constData());
    size_t block = 0;
    int32_t inBlock = 0;
    uint32_t bits = 0;
    int32_t bitCount = 0;
    auto readCode = [&](int32_t size, int32_t &code) {
        // Codes are packed from the low bit up and may straddle bytes and sub-blocks. At most 11
        // bits are waiting when a byte is added, so bits holds no more than 19.
        while (bitCount < size) {
            while (block < f.Blocks.size() && inBlock >= f.Blocks[block].second) {
                ++block;
                inBlock = 0;
            }
            if (block >= f.Blocks.size())
                return false;
            bits |= uint32_t(data[f.Blocks[block].first + inBlock++]) << bitCount;
            bitCount += 8;
        }
        code = int32_t(bits & ((1u << size) - 1));
        bits >>= size;
        bitCount -= size;
        return true;
    };

    // Codes below clear are literal indices, clear restarts the table and eoi ends the data. With
    // MinCodeSize 2 these two are 4 and 5, the first table entry is 6 and codes start at 3 bits.
    const int32_t clear = 1 << f.MinCodeSize;
    const int32_t eoi = clear + 1;
    int32_t codeSize = f.MinCodeSize + 1;
    int32_t next = eoi + 1;
    int32_t old = -1;
    uint8_t first = 0;
    static thread_local int16_t prefix[4096];
    static thread_local uint8_t suffix[4096];
    static thread_local uint8_t stack[4097];
    int64_t pi = 0;
    auto put = [&](uint8_t v) {
        if (pi < total) {
            out[size_t(rowMap[size_t(pi / w)]) * size_t(w) + size_t(pi % w)] = v;
            ++pi;
        }
    };

    int32_t code = 0;
    while (pi < total && readCode(codeSize, code)) {
        if (code == clear) {
            codeSize = f.MinCodeSize + 1;
            next = eoi + 1;
            old = -1;
            continue;
        }
        if (code == eoi)
            break;
        if (old < 0) {
            if (code >= clear)
                break; // a table code before any literal: damaged
            first = uint8_t(code);
            put(first);
            old = code;
            continue;
        }
        if (code > next)
            break;
        const int32_t in = code;
        int32_t sp = 0;
        // The code may name the entry about to be made: the previous string followed by its own
        // first byte. That byte is pushed before the walk because the stack empties from the top,
        // so it comes out last.
        if (code == next) {
            stack[sp++] = first;
            code = old;
        }
        // Follows the prefixes back to a literal, which yields the string in reverse. A prefix is
        // always a lower code than its entry, so the walk ends; the bound on sp leaves the last of
        // the 4097 places for the literal.
        while (code >= clear && sp < 4096) {
            stack[sp++] = suffix[code];
            code = prefix[code];
        }
        first = uint8_t(code);
        stack[sp++] = first;
        while (sp > 0)
            put(stack[--sp]);
        // At 4096 entries the table freezes until a clear code. Before that the width grows with
        // next: from 3 to 4 bits when next becomes 8.
        if (next < 4096) {
            prefix[next] = int16_t(old);
            suffix[next] = first;
            ++next;
            if (next == (1 << codeSize) && codeSize < 12)
                ++codeSize;
        }
        old = in;
    }
}

void TGifReader::DrawFrame(int32_t index)
{
    const TFrame &f = FFrames[size_t(index)];
    // Saved before painting, since gdPrevious brings back the screen as it was without this frame.
    if (f.Info.Disposal == gdPrevious)
        FSaved = FScreen;
    std::vector<int16_t> idx;
    DecodeIndices(f, idx);
    const TRect &r = f.Info.Bounds;
    const int32_t w = r.Width();
    for (int32_t y = 0; y < r.Height(); ++y) {
        const int32_t sy = r.Top + y;
        // Only the right and bottom edges need a test: left and top come from unsigned 16-bit
        // values and cannot be negative.
        if (sy >= FHeight)
            break;
        for (int32_t x = 0; x < w; ++x) {
            const int32_t sx = r.Left + x;
            if (sx >= FWidth)
                break;
            const int16_t v = idx[size_t(y) * size_t(w) + size_t(x)];
            if (v < 0 || (f.Info.Transparent && v == f.Info.TranspIndex))
                continue;
            FScreen[size_t(sy) * size_t(FWidth) + size_t(sx)] = f.Palette[size_t(v)];
        }
    }
}

void TGifReader::RenderFrame(int32_t index, TBitmap32 &target)
{
    if (FFrames.empty()) {
        target.SetSize(0, 0);
        return;
    }
    index = std::clamp(index, 0, ImageCount() - 1);
    // Frames can only be added on top, so going back starts over. With frame 4 composed, index 6
    // draws 5 and 6, index 2 draws 0, 1 and 2, and index 4 only copies the screen again.
    if (FComposed < 0 || index < FComposed) {
        FScreen.assign(size_t(FWidth) * size_t(FHeight), FRestoreColor);
        FComposed = -1;
    }
    for (int32_t k = FComposed + 1; k <= index; ++k) {
        // A frame's disposal waits until its successor is due; done right after drawing, it would
        // remove the frame from its own picture.
        if (k > 0) {
            const TGifFrameInfo &prev = FFrames[size_t(k - 1)].Info;
            if (prev.Disposal == gdBackground) {
                // Restored to transparent unless told otherwise, so that what lies behind shows.
                const int32_t x1 = std::max(prev.Bounds.Left, 0), x2 = std::min(prev.Bounds.Right, FWidth);
                for (int32_t y = std::max(prev.Bounds.Top, 0); y < std::min(prev.Bounds.Bottom, FHeight); ++y)
                    for (int32_t x = x1; x < x2; ++x)
                        FScreen[size_t(y) * size_t(FWidth) + size_t(x)] = FRestoreColor;
            } else if (prev.Disposal == gdPrevious && FSaved.size() == FScreen.size()) {
                FScreen = FSaved;
            }
        }
        DrawFrame(k);
    }
    FComposed = index;
    target.SetSize(FWidth, FHeight);
    std::memcpy(target.Bits(), FScreen.data(), FScreen.size() * sizeof(TColor32));
}

void TGifReader::SetRestoreColor(TColor32 Value)
{
    if (Value == FRestoreColor)
        return;
    FRestoreColor = Value;
    FComposed = -1; // the composition so far started from the old colour
}

int32_t TGifReader::FrameDelayMs(int32_t index) const
{
    if (index < 0 || index >= ImageCount())
        return 0;
    const TGifFrameInfo &f = FFrames[size_t(index)].Info;
    // A control block with delay 0 gives 0, not the default; a stored 7 gives 70.
    return f.HasControl ? f.DelayTime * 10 : DefaultDelayMs;
}

int64_t TGifReader::DurationMs() const
{
    int64_t sum = 0;
    for (int32_t i = 0; i < ImageCount(); ++i)
        sum += FrameDelayMs(i);
    return sum;
}

bool TGifReader::ConstantDelays() const
{
    for (int32_t i = 1; i < ImageCount(); ++i)
        if (FrameDelayMs(i) != FrameDelayMs(0))
            return false;
    return true;
}

int32_t TGifReader::FrameAtTime(int64_t Ms) const
{
    if (FFrames.empty())
        return 0;
    const int32_t first = FrameDelayMs(0);
    // The quotient is not limited to the frame list: with three frames of 100 ms, 750 gives 7,
    // which RenderFrame clamps to 2. A delay of 0 cannot divide and goes to the loop below.
    if (ConstantDelays() && first > 0)
        return int32_t(std::min<int64_t>(std::max<int64_t>(Ms, 0) / first, INT32_MAX));
    int64_t run = 0;
    for (int32_t i = 0; i < ImageCount(); ++i) {
        run += FrameDelayMs(i);
        // The exact end of a delay still belongs to its frame: with delays of 50 and 100 ms, 50
        // gives frame 0 and 51 gives frame 1.
        if (run >= Ms)
            return i;
    }
    return 0;
}

bool TGifReader::CurrentTransparentColor(TColor32 &Color) const
{
    if (FCurrent < 0 || FCurrent >= ImageCount() || !FFrames[size_t(FCurrent)].Info.Transparent)
        return false;
    Color = FFrames[size_t(FCurrent)].Info.TranspColor;
    return true;
}

void TGifReader::SetCurrentIndex(int32_t index)
{
    index = FFrames.empty() ? 0 : std::clamp(index, 0, ImageCount() - 1);
    if (index == FCurrent)
        return;
    FCurrent = index;
    // The timer restarts before OnChange runs, so a handler that stops the animation has the last
    // word.
    if (FAnimate)
        ScheduleNext(); // the new frame waits its own delay
    if (OnChange)
        OnChange();
}

void TGifReader::SetAnimate(bool Value)
{
    if (Value && (FFrames.size() < 2 || !QCoreApplication::instance() ||
                  QThread::currentThread() != QCoreApplication::instance()->thread()))
        Value = false; // one frame has nothing to play; playback lives on the main thread
    if (Value == FAnimate)
        return;
    FAnimate = Value;
    if (Value)
        ScheduleNext();
    else if (FTimer)
        FTimer->stop();
}

void TGifReader::ScheduleNext()
{
    // Made on first use. The lambda may hold this because FTimer belongs to the reader and is
    // destroyed with it. It is single-shot since the delay can differ from frame to frame.
    if (!FTimer) {
        FTimer = std::make_unique<QTimer>();
        FTimer->setSingleShot(true);
        QObject::connect(FTimer.get(), &QTimer::timeout, FTimer.get(), [this] { Advance(); });
    }
    FTimer->start(std::max(FrameDelayMs(FCurrent), MinimumPlayDelayMs));
}

void TGifReader::Advance()
{
    if (!FAnimate)
        return;
    if (FCurrent + 1 < ImageCount()) {
        ++FCurrent;
        ScheduleNext();
        if (OnChange)
            OnChange();
        return;
    }
    // The last frame has had its time.
    if (!Loop)
        FAnimate = false;
    if (OnLoop)
        OnLoop();
    // FAnimate is tested after the handler, which may have stopped the animation or loaded other
    // data.
    if (Loop && FAnimate) {
        FCurrent = 0;
        ScheduleNext();
        if (OnChange)
            OnChange();
    }
}
