#pragma once
// TBitmap32: a 32-bit straight-alpha ARGB bitmap (0xAARRGGBB, blue byte first in memory) in one
// contiguous top-down buffer with stride Width * 4, plus its drawing members.
#include "platform/gr32/GR32.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QImage;
class TStream;
class TCustomResampler;
class TCanvas;
class TFont;
class TBitmap32;

enum TDrawMode { dmOpaque, dmBlend, dmCustom, dmTransparent };
enum TCombineMode { cmBlend, cmMerge };
// How pixels outside a bitmap read when its resampler samples them: pamUnsafe does not check, pamSafe gives
// OuterColor, pamWrap tiles the bitmap, pamTransparentEdge fades the edge pixels to transparent.
enum TPixelAccessMode { pamUnsafe, pamSafe, pamWrap, pamTransparentEdge };

// Used when a bitmap is drawn onto another: dmOpaque copies (alpha and master alpha ignored),
// dmBlend blends with CombineMode and MasterAlpha, dmTransparent copies every pixel except those
// equal to the source's OuterColor, dmCustom calls OnPixelCombine for each pixel.
// dmCustom: F is the source pixel, B the destination pixel to change, M the master alpha.
using TPixelCombineEvent = std::function<void(TColor32 F, TColor32 &B, uint32_t M)>;
using TBitmap32NotifyEvent = std::function<void(TBitmap32 *Sender)>;

class TBitmap32
{
public:
    TBitmap32();
    TBitmap32(int32_t w, int32_t h);
    virtual ~TBitmap32();
    TBitmap32(const TBitmap32 &) = delete;
    TBitmap32 &operator=(const TBitmap32 &) = delete;

    // Size and memory. New pixels are transparent black; a size of 0 (or less) in either
    // direction gives an empty bitmap. Resetting the size resets the clip rectangle.
    void SetSize(int32_t w, int32_t h);
    void SetWidth(int32_t w) { SetSize(w, FHeight); }
    void SetHeight(int32_t h) { SetSize(FWidth, h); }
    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    bool Empty() const { return FWidth <= 0 || FHeight <= 0; }
    TColor32 *Bits() { return FBits.data(); }
    const TColor32 *Bits() const { return FBits.data(); }
    TColor32 *ScanLine(int32_t y) { return FBits.data() + size_t(y) * size_t(FWidth); }
    const TColor32 *ScanLine(int32_t y) const { return FBits.data() + size_t(y) * size_t(FWidth); }
    TColor32 *PixelPtr(int32_t x, int32_t y) { return ScanLine(y) + x; }
    const TColor32 *PixelPtr(int32_t x, int32_t y) const { return ScanLine(y) + x; }
    // A QImage (Format_ARGB32, which is straight alpha) over the same pixels, valid until the
    // next SetSize, rotation or stream load. Empty bitmaps give a null image.
    QImage Image();
    QImage Image() const;

    // Copies size, pixels, draw and combine modes, master alpha, outer colour, pixel access
    // mode, stipple, resampler (by class and settings), font and the custom combine handler.
    void Assign(const TBitmap32 &src);
    // Trades pixels and size with Other, copying nothing: a picture is handed on rather than copied.
    // The clip rectangles are reset; the other settings stay each bitmap's own.
    void ExchangeStorage(TBitmap32 &Other);
    void Clear(TColor32 fillColor = clBlack32);
    void ResetAlpha(uint8_t alpha = 0xFF);

    TRect BoundsRect() const { return {0, 0, FWidth, FHeight}; }
    TRect ClipRect() const { return FClipRect; }
    void SetClipRect(const TRect &r); // intersected with BoundsRect
    void ResetClipRect() { FClipRect = BoundsRect(); }

    TColor32 OuterColor() const { return FOuterColor; }
    void SetOuterColor(TColor32 c) { FOuterColor = c; }
    // The pixel access mode of the resampler (see TCustomResampler).
    TPixelAccessMode PixelAccessMode() const;
    void SetPixelAccessMode(TPixelAccessMode m);
    uint32_t MasterAlpha() const { return FMasterAlpha; }
    void SetMasterAlpha(uint32_t a) { FMasterAlpha = a > 255 ? 255 : a; }
    TDrawMode DrawMode() const { return FDrawMode; }
    void SetDrawMode(TDrawMode m) { FDrawMode = m; }
    TCombineMode CombineMode() const { return FCombineMode; }
    void SetCombineMode(TCombineMode m) { FCombineMode = m; }
    TPixelCombineEvent OnPixelCombine;

    // The resampler used when this bitmap is the source of a stretched draw or a transform;
    // TNearestResampler until set. The bitmap owns it.
    TCustomResampler &Resampler() const { return *FResampler; }
    void SetResampler(std::unique_ptr<TCustomResampler> r);

    // Pixel access. Pixel/SetPixel do not check; the S forms check the bitmap (reads outside give
    // OuterColor) and clip writes to ClipRect; the T forms (here and in the drawing members below)
    // blend the colour by its own alpha with CombineMode. MasterAlpha is not used by them: it
    // applies when this bitmap is drawn onto another.
    TColor32 Pixel(int32_t x, int32_t y) const { return *PixelPtr(x, y); }
    void SetPixel(int32_t x, int32_t y, TColor32 c) { *PixelPtr(x, y) = c; }
    TColor32 PixelS(int32_t x, int32_t y) const;
    void SetPixelS(int32_t x, int32_t y, TColor32 c);
    void SetPixelT(int32_t x, int32_t y, TColor32 c);
    void SetPixelTS(int32_t x, int32_t y, TColor32 c);
    // Read through the resampler's PixelAccessMode (used by the resamplers).
    TColor32 PixelAccess(int32_t x, int32_t y) const;
    // One pixel blended into dst with this bitmap's combine mode.
    void BlendPixel(TColor32 c, TColor32 &dst) const;

    // Rectangles: (x1, y1) inclusive, (x2, y2) exclusive.
    void FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor32 c);
    void FillRectS(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor32 c);
    void FillRectS(const TRect &r, TColor32 c) { FillRectS(r.Left, r.Top, r.Right, r.Bottom, c); }
    void FillRectT(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor32 c);
    void FillRectTS(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor32 c);
    void FillRectTS(const TRect &r, TColor32 c) { FillRectTS(r.Left, r.Top, r.Right, r.Bottom, c); }
    void FrameRectS(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor32 c);
    void FrameRectS(const TRect &r, TColor32 c) { FrameRectS(r.Left, r.Top, r.Right, r.Bottom, c); }
    void FrameRectTS(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor32 c);
    void FrameRectTS(const TRect &r, TColor32 c) { FrameRectTS(r.Left, r.Top, r.Right, r.Bottom, c); }
    void FrameRectTSP(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

    // Straight lines; both end points are drawn.
    void HorzLine(int32_t x1, int32_t y, int32_t x2, TColor32 c);
    void HorzLineS(int32_t x1, int32_t y, int32_t x2, TColor32 c);
    void HorzLineT(int32_t x1, int32_t y, int32_t x2, TColor32 c);
    void HorzLineTS(int32_t x1, int32_t y, int32_t x2, TColor32 c);
    void HorzLineTSP(int32_t x1, int32_t y, int32_t x2);
    void VertLine(int32_t x, int32_t y1, int32_t y2, TColor32 c);
    void VertLineS(int32_t x, int32_t y1, int32_t y2, TColor32 c);
    void VertLineT(int32_t x, int32_t y1, int32_t y2, TColor32 c);
    void VertLineTS(int32_t x, int32_t y1, int32_t y2, TColor32 c);
    void VertLineTSP(int32_t x, int32_t y1, int32_t y2);

    // Lines from (x1, y1) to (x2, y2); the last pixel is drawn only when L is true.
    void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor32 c, bool L = false);
    void LineS(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor32 c, bool L = false);
    void LineT(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor32 c, bool L = false);
    void LineTS(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor32 c, bool L = false);
    // Anti-aliased lines: integer end points (LineA) or float end points (LineF).
    void LineA(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor32 c, bool L = false);
    void LineAS(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor32 c, bool L = false);
    void LineF(float x1, float y1, float x2, float y2, TColor32 c, bool L = false);
    void LineFS(float x1, float y1, float x2, float y2, TColor32 c, bool L = false);
    void LineFSP(float x1, float y1, float x2, float y2, bool L = false);

    // Stipple pattern for the ...P drawing members: the colour at the counter (interpolated
    // between neighbouring entries), the counter advancing by StippleStep per pixel.
    void SetStipple(const TArrayOfColor32 &pattern);
    const TArrayOfColor32 &Stipple() const { return FStipple; }
    float StippleStep() const { return FStippleStep; }
    void SetStippleStep(float s) { FStippleStep = s; }
    float StippleCounter() const { return FStippleCounter; }
    void SetStippleCounter(float c) { FStippleCounter = c; }
    void ResetStippleCounter() { FStippleCounter = 0; }
    TColor32 GetStippleColor();
    void AdvanceStippleCounter(float lengthPixels);

    // Copies src onto this bitmap with src's draw mode, combine mode and master alpha; a
    // destination rectangle of another size than srcRect stretches through src's resampler.
    void Draw(int32_t dstX, int32_t dstY, const TBitmap32 &src);
    void Draw(int32_t dstX, int32_t dstY, const TRect &srcRect, const TBitmap32 &src);
    void Draw(const TRect &dstRect, const TRect &srcRect, const TBitmap32 &src);
    void DrawTo(TBitmap32 &dst) const { dst.Draw(0, 0, *this); }
    void DrawTo(TBitmap32 &dst, int32_t dstX, int32_t dstY) const { dst.Draw(dstX, dstY, *this); }
    void DrawTo(TBitmap32 &dst, int32_t dstX, int32_t dstY, const TRect &srcRect) const
    {
        dst.Draw(dstX, dstY, srcRect, *this);
    }
    void DrawTo(TBitmap32 &dst, const TRect &dstRect) const { dst.Draw(dstRect, BoundsRect(), *this); }
    void DrawTo(TBitmap32 &dst, const TRect &dstRect, const TRect &srcRect) const
    {
        dst.Draw(dstRect, srcRect, *this);
    }

    // In place when dst is null, otherwise into dst (resized). Rotations turn clockwise.
    void FlipHorz(TBitmap32 *dst = nullptr);
    void FlipVert(TBitmap32 *dst = nullptr);
    void Rotate90(TBitmap32 *dst = nullptr);
    void Rotate180(TBitmap32 *dst = nullptr);
    void Rotate270(TBitmap32 *dst = nullptr);

    // Change notification: Changed fires OnChange unless inside BeginUpdate/EndUpdate; the
    // outermost EndUpdate fires it once when something changed inside the bracket.
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    void Changed();
    int32_t UpdateCount() const { return FUpdateCount; }
    TBitmap32NotifyEvent OnChange;

    // Text drawn with Font. AALevel: 0 draws without anti-aliasing, 1 and above anti-aliased;
    // a negative level is treated as 0. The colour's alpha is honoured.
    TFont &Font();
    void SetFont(const TFont &f);
    void RenderText(int32_t x, int32_t y, const QString &text, int32_t AALevel, TColor32 color);
    int32_t TextWidth(const QString &text);
    int32_t TextHeight(const QString &text);
    TSize TextExtent(const QString &text);

    // A canvas drawing on the same pixels.
    TCanvas &Canvas();

    // 32-bit BMP with a 54-byte header. SaveTopDown writes a negative height and the rows in
    // memory order; otherwise rows are bottom-up. LoadFromStream reads both (and 24-bit BMPs,
    // with alpha 255) and raises EReadError on a malformed stream.
    void SaveToStream(TStream *stream, bool SaveTopDown = false) const;
    void LoadFromStream(TStream *stream);
    // Picture files; defined by the picture-file library.
    void LoadFromFile(const QString &fileName);
    void SaveToFile(const QString &fileName);

private:
    // Takes a buffer of Width * Height pixels as the new content.
    void AdoptPixels(std::vector<TColor32> &&pixels);
    template <class Op>
    void LineImpl(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool L, bool clip, Op op);
    void LineFImpl(float x1, float y1, float x2, float y2, TColor32 c, bool L, bool clip, bool stipple);

    int32_t FWidth = 0;
    int32_t FHeight = 0;
    std::vector<TColor32> FBits;
    TRect FClipRect;
    TColor32 FOuterColor = 0;
    uint32_t FMasterAlpha = 255;
    TDrawMode FDrawMode = dmOpaque;
    TCombineMode FCombineMode = cmBlend;
    std::unique_ptr<TCustomResampler> FResampler;
    TArrayOfColor32 FStipple;
    float FStippleStep = 1;
    float FStippleCounter = 0;
    int32_t FUpdateCount = 0;
    bool FChangedInUpdate = false;
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TCanvas> FCanvas;
};
