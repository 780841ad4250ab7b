// Painting of a layer onto its page: the buffer with the layer's transparency, plain or with one
// of the in/out animations at the current phase.
#include "src/graphics/VyqLayer.h"
#include "src/graphics/VyqRound.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "src/graphics/VyqUtils.h"
#include "src/graphics/VyqView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
// a * b / c rounded half away from zero; 0 for a zero divisor.
int32_t MulDiv(int32_t a, int32_t b, int32_t c)
{
    // PaintRoll gets here with a zero divisor when the layer's rounded width and height are both
    // zero.
    if (c == 0)
        return 0;
    // The product is taken in 64 bits, since two large 32-bit factors would overflow before the
    // division.
    const int64_t num = int64_t(a) * b;
    // Works on magnitudes and puts the sign back afterwards: 7 * 50 / 100 gives (700 + 100) / 200
    // = 4, and -7 gives -4.
    const int64_t q = (std::llabs(num) * 2 + std::llabs(c)) / (2 * std::llabs(int64_t(c)));
    return int32_t(((num < 0) != (c < 0)) ? -q : q);
}

TRect RoundRect(const TFloatRect &R)
{
    // Edges are rounded one by one, not the size, so two rectangles that share an edge still share
    // it afterwards.
    return TRect{RoundEven(R.Left), RoundEven(R.Top), RoundEven(R.Right), RoundEven(R.Bottom)};
}

bool EmptyRect(const TRect &R)
{
    // Reversed rectangles count as empty too, not just those of zero size.
    return R.Right <= R.Left || R.Bottom <= R.Top;
}

void AddToRgb(TColor32 &c, int32_t Offset)
{
    auto ch = [&](int shift) {
        // Clamping each channel by itself stops a borrow from running into its neighbour: 20 with
        // an offset of -32 becomes 0. Alpha is masked out and kept.
        const int32_t v = std::clamp(int32_t((c >> shift) & 0xFF) + Offset, 0, 255);
        return uint32_t(v) << shift;
    };
    c = (c & 0xFF000000) | ch(16) | ch(8) | ch(0);
}
} // namespace

// Darkens rows as if the band were a cylinder: strongest at both ends, weakest around the middle.
// Ten rows with Amount 32 get -32, -32, -26, -20, -14, -8, -14, -20, -26, -32.
void ShadeBandRows(TBitmap32 *Bitmap, int32_t Amount, int32_t Count)
{
    Amount &= 0xFF;
    // Count of at least 2 makes half at least 1, and with a nonzero Amount neither division below
    // can be by zero.
    if (!Bitmap || Count <= 1 || Amount == 0)
        return;
    const int32_t half = Count / 2;
    int32_t step, every;
    if (half < Amount) {
        step = Amount / half;
        every = 1;
    } else {
        step = 1;
        // With fewer shades than rows the offset moves by one every few rows: Count 100 and Amount
        // 10 change it every fifth row.
        every = half / Amount;
    }
    int32_t offset = -Amount, next = every;
    for (int32_t i = 0; i < Count; ++i) {
        if (i < Bitmap->Height()) {
            TColor32 *row = Bitmap->ScanLine(i);
            for (int32_t x = 0; x < Bitmap->Width(); ++x)
                AddToRgb(row[x], offset);
        }
        if (i == next) {
            offset += i < half ? step : -step;
            next += every;
        }
    }
}

// The column counterpart of ShadeBandRows, with a slightly different profile because the offset
// already moves after the first column: ten columns with Amount 32 run from -32 up to -2 at column
// 5 and back down to -26.
void ShadeBandColumns(TBitmap32 *Bitmap, int32_t Amount, int32_t First, int32_t Count)
{
    Amount &= 0xFF;
    if (!Bitmap || Count <= 1 || Amount == 0)
        return;
    const int32_t half = Count / 2;
    // The profile is worked out once and reused for each scan line, so the pixels can be walked
    // row by row.
    std::vector<int32_t> offsets(static_cast<size_t>(Count));
    int32_t offset = -Amount;
    for (int32_t j = 0; j < Count; ++j) {
        offsets[size_t(j)] = offset;
        const int32_t n = j + 1;
        if (half < Amount)
            offset += n <= half ? Amount / half : -(Amount / half);
        else if (n % (half / Amount) == 0)
            offset += n < half ? 1 : -1;
    }
    for (int32_t y = 0; y < Bitmap->Height(); ++y) {
        TColor32 *row = Bitmap->ScanLine(y);
        for (int32_t j = 0; j < Count; ++j) {
            const int32_t x = First + j;
            // First may be negative or the band may reach past the right edge; such columns are
            // skipped while the others keep their place in the profile.
            if (x >= 0 && x < Bitmap->Width())
                AddToRgb(row[x], offsets[size_t(j)]);
        }
    }
}

void TVyqLayer::Paint(TBitmap32 *Buffer, TVyqPaintFlag Flag)
{
    // A fully transparent layer leaves here, so it gets neither pending rendering nor a frame with
    // handles.
    if (!Buffer || mTransparent == 1.0f)
        return;
    const bool print = Flag.Contains(pf_Print);
    // A target with no pixels shows nothing: what is owed waits for one that does.
    if (!print && Flag.Contains(pf_Bitmap) && !Buffer->Empty())
        RenderPending();
    CopyResampler(mBuffer.get(), Buffer);
    if (print) {
        mTempBuffer->Assign(*mBuffer);
        CopyResampler(mBuffer.get(), Buffer);
        // The raised level and mDrawNow must both be in place before DoUpdate, which does the
        // print rendering at once instead of leaving it for later.
        SetUpdateLevel(2);
        mDrawNow = true;
        // Clears the flag at the end of the print block, even when DoUpdate throws, so later
        // updates do not inherit it.
        struct TDrawNow {
            bool &Flag;
            ~TDrawNow() { Flag = false; }
        } const drawNow{mDrawNow};
        DoUpdate();
    }
    if (Flag.Contains(pf_Bitmap) || print) {
        const TFloatRect s = ViewToScreen(BoundPosition(), false);
        // Transparency is turned into opacity: 0 gives 255, and 0.25 gives 255 - 64 = 191.
        mBuffer->SetMasterAlpha(uint32_t(255 - RoundEven(double(mTransparent) * 255)));
        try {
            const float p = mProgressAnimation;
            // The active layer of the view is drawn plainly at its own position, whatever its
            // animation; so is a layer whose phase lies outside 0 to 1.
            const bool active = mView && mView->GetActiveLayer() == this;
            if (mLayerAnimation == laNone || active || p < 0 || p > 1) {
                const TRect d = RoundRect(s);
                if (!EmptyRect(d) && !mBuffer->Empty())
                    Buffer->Draw(d, mBuffer->BoundsRect(), *mBuffer);
            } else
                PaintAnimated(Buffer, s);
        } catch (...) {
            LogSwallowedException("TVyqLayer.Paint");
        }
    }
    if (print) {
        mBuffer->Assign(*mTempBuffer);
        mTempBuffer->SetSize(0, 0);
    }
    if (Flag.Contains(pf_Corner) && mDragMode == ldm_MultyTransform && mView) {
        PaintFrame(Buffer);
        // Handles at the four outer corners only: several layers move together, none resizes.
        const int32_t points[4] = {0, 2, 8, 6};
        // GetCorner counts from one and GetCornerPosition from zero, so position 8 goes with
        // GetCorner(9).
        for (const int32_t i : points)
            mView->GetCorner(i + 1)->Paint(Buffer, ViewToScreen(GetCornerPosition(i), false), Angle());
    }
}

// Turns the phase into a target rectangle A, starting from the layer's own place S, and then draws
// the buffer in the way kind asks for. The rolls leave early, as PaintRoll does its own drawing.
void TVyqLayer::PaintAnimated(TBitmap32 *Target, const TFloatRect &S)
{
    const float L = S.Left, T = S.Top, R = S.Right, B = S.Bottom;
    const float w = R - L, h = B - T;
    const TRect D = RoundRect(S);
    // Without a page all page edges are zero, so slides are measured from the origin.
    const TFloatRect P = mPage ? mPage->Location() : TFloatRect{0, 0, 0, 0};
    const float PL = P.Left, PT = P.Top, PR = P.Right, PB = P.Bottom, PW = PR - PL, PH = PB - PT;
    const float p = mProgressAnimation;
    const int32_t WB = mBuffer->Width(), HB = mBuffer->Height();
    TFloatRect A = S;

    // kPlain scales the whole buffer into A, kWipe shows only the part of the picture lying under
    // A at its normal scale, and kStretch squeezes the picture into A.
    enum { kPlain, kWipe, kStretch } kind = kPlain;
    // These four slide the layer between a page edge and its own place, and the exits call them
    // with 1 - p. With the page's left at 0 and a layer from 100 to 300, t = 0.5 puts it at -50 to
    // 150. Each sets one axis only, so a horizontal and a vertical one combine into a corner move.
    auto rollInLeft = [&](float t) { A.Right = (R - PL) * t, A.Left = A.Right - w; };
    auto rollInRight = [&](float t) { A.Left = PR - (PR - L) * t, A.Right = A.Left + w; };
    auto rollInTop = [&](float t) { A.Bottom = (B - PT) * t, A.Top = A.Bottom - h; };
    auto rollInBottom = [&](float t) { A.Top = PB - (PB - T) * t, A.Bottom = A.Top + h; };
    // Grows A from one side, or from the middle for the last variant. For a layer from 100 to 300
    // at t = 0.25, variant 0 covers 100 to 150 and the middle one 175 to 225.
    auto drawRect = [&](int32_t v, float t) {
        switch (v) {
        case 0:
            A.Right = L + w * t;
            break;
        case 1:
            A.Left = R - w * t;
            break;
        case 2:
            A.Bottom = T + h * t;
            break;
        case 3:
            A.Top = B - h * t;
            break;
        default:
            A.Left = L + (w / 2) * (1 - t), A.Right = R - (w / 2) * (1 - t);
            break;
        }
    };
    // Gives what is still visible at t, so the size falls to zero at 1. Variant 0 moves the left
    // edge: a layer from 100 to 300 shows 150 to 300 at t = 0.25.
    auto eraseRect = [&](int32_t v, float t) {
        switch (v) {
        case 0:
            A.Left = R - w * (1 - t);
            break;
        case 1:
            A.Right = L + w * (1 - t);
            break;
        case 2:
            A.Top = B - h * (1 - t);
            break;
        case 3:
            A.Bottom = T + h * (1 - t);
            break;
        default:
            A.Left = L + (w / 2) * t, A.Right = R - (w / 2) * t;
            break;
        }
    };
    // Runs the layer through its own centre, parallel to a page diagonal: the one falling to the
    // right for First, otherwise the one falling to the left. e and f are the width and height of
    // the path inside the page. On an 800 by 600 page at the origin, a centre of (400, 150) with
    // First gives e = 600 and f = 450: in at (200, 0), out at (800, 450). The layer's size is
    // added so that it starts and ends just outside.
    auto diagonal = [&](bool First, float t) {
        const float cx = L + w / 2, cy = T + h / 2;
        // A page without width or height has no diagonal; A then still equals S and the layer is
        // drawn in place.
        if (PW == 0 || PH == 0)
            return;
        if (First) {
            if (cx * PH / PW - cy >= 0) {
                const float e = cy * PW / PH + PW - cx, f = e * PH / PW;
                A.Left = PW - e - w + (e + w) * t;
                A.Top = (f + h) * t - h;
            } else {
                const float e = (PB - cy) * PW / PH + cx, f = e * PH / PW;
                A.Left = (e + w) * t - w;
                A.Top = PB - f - h + (f + h) * t;
            }
        } else {
            if ((PW - cx) * PH / PW - cy >= 0) {
                const float e = cx + cy * PW / PH, f = e * PH / PW;
                A.Left = e - (e + w) * t;
                A.Top = (f + h) * t - h;
            } else {
                const float e = (PB - cy) * PW / PH + PW - cx, f = e * PH / PW;
                A.Left = PR - (e + w) * t;
                A.Top = PB - f - h + (f + h) * t;
            }
        }
        A.Right = A.Left + w;
        A.Bottom = A.Top + h;
    };

    const int32_t a = mLayerAnimation;
    switch (a) {
    case laRollInLeft:
        rollInLeft(p);
        break;
    case laRollInRight:
        rollInRight(p);
        break;
    case laRollOutLeft:
        rollInLeft(1 - p);
        break;
    case laRollOutRight:
        rollInRight(1 - p);
        break;
    case laRollInTop:
        rollInTop(p);
        break;
    case laRollInBottom:
        rollInBottom(p);
        break;
    case laRollOutTop:
        rollInTop(1 - p);
        break;
    case laRollOutBottom:
        rollInBottom(1 - p);
        break;
    case laRunLineLeftToRight:
        // The distance is the page's size plus the layer's, so the layer is just out of sight at
        // both ends: with 800 and 200, p = 0.5 gives 300 to 500.
        A.Right = (PW + w) * p, A.Left = A.Right - w;
        break;
    case laRunLineRightToLeft:
        A.Left = PR - (PW + w) * p, A.Right = A.Left + w;
        break;
    case laRunLineTopToBottom:
        A.Top = PB - (PH + h) * (1 - p), A.Bottom = A.Top + h;
        break;
    case laRunLineBottomToTop:
        A.Bottom = (PH + h) * (1 - p), A.Top = A.Bottom - h;
        break;
    case laZoomIn:
        // Half of the missing size is taken off each side, which keeps the centre fixed; at p = 0
        // nothing is left and the empty target is not drawn.
        A = TFloatRect{L + w * (1 - p) / 2, T + h * (1 - p) / 2, R - w * (1 - p) / 2, B - h * (1 - p) / 2};
        break;
    case laZoomOut:
        A = TFloatRect{L + w * p / 2, T + h * p / 2, R - w * p / 2, B - h * p / 2};
        break;
    case laCharByCharIn:
        // Has to run before the drawing below, which then puts the buffer at the layer's unchanged
        // place.
        RenderCharByChar(p);
        break;
    case laMoveFromCornerLT:
        rollInLeft(p), rollInTop(p);
        break;
    case laMoveFromCornerRT:
        rollInRight(p), rollInTop(p);
        break;
    case laMoveFromCornerLB:
        rollInLeft(p), rollInBottom(p);
        break;
    case laMoveFromCornerRB:
        rollInRight(p), rollInBottom(p);
        break;
    case laRunLineFromCornerLT:
        diagonal(true, p);
        break;
    case laRunLineFromCornerLB:
        diagonal(false, 1 - p);
        break;
    case laRunLineFromCornerRT:
        diagonal(false, p);
        break;
    case laRunLineFromCornerRB:
        diagonal(true, 1 - p);
        break;
    case laMoveToCornerLT:
        rollInLeft(1 - p), rollInTop(1 - p);
        break;
    case laMoveToCornerRT:
        rollInRight(1 - p), rollInTop(1 - p);
        break;
    case laMoveToCornerLB:
        rollInLeft(1 - p), rollInBottom(1 - p);
        break;
    case laMoveToCornerRB:
        rollInRight(1 - p), rollInBottom(1 - p);
        break;
    default:
        // The difference from the first value of a range picks the variant in drawRect or
        // eraseRect, so each range must stay contiguous and in the order of those cases.
        if (a >= laDrawLeftToRight && a <= laDrawFromCenter) {
            drawRect(a - laDrawLeftToRight, p);
            kind = kWipe;
        } else if (a >= laEraseLeftToRight && a <= laEraseToCenter) {
            eraseRect(a - laEraseLeftToRight, p);
            kind = kWipe;
        } else if (a >= laStretchLeftToRight && a <= laStretchFromCenter) {
            drawRect(a - laStretchLeftToRight, p);
            kind = kStretch;
        } else if (a >= laCompressLeftToRight && a <= laCompressToCenter) {
            eraseRect(a - laCompressLeftToRight, p);
            kind = kStretch;
        } else if (a >= laRollFromLeft && a <= laRollVertFromCenter) {
            PaintRoll(Target, D, w, h, p);
            return;
        } else if (a >= laRollUpFromLeft && a <= laRollUpVertToCenter) {
            // A roll-up is the mirrored roll-down played backwards, hence the reversed share.
            PaintRoll(Target, D, w, h, 1 - p);
            return;
        }
        break;
    }

    const TRect dst = RoundRect(A);
    if (kind == kPlain) {
        if (!EmptyRect(dst) && !mBuffer->Empty())
            Target->Draw(dst, mBuffer->BoundsRect(), *mBuffer);
        return;
    }
    if (kind == kWipe) {
        const int32_t ox = RoundEven(L), oy = RoundEven(T);
        // The target seen from the layer's origin is the source: a layer at 100 with a target of
        // 175 to 225 reads columns 75 to 125.
        TRect src{dst.Left - ox, dst.Top - oy, dst.Right - ox, dst.Bottom - oy};
        // Where the source would start before the buffer, the target moves on by the same amount,
        // so the remaining pixels stay in place.
        const int32_t shiftX = std::max(0, -src.Left), shiftY = std::max(0, -src.Top);
        src.Left = std::max(src.Left, 0);
        src.Top = std::max(src.Top, 0);
        src.Right = std::min(src.Right, WB);
        src.Bottom = std::min(src.Bottom, HB);
        if (!EmptyRect(src))
            Target->Draw(dst.Left + shiftX, dst.Top + shiftY, src, *mBuffer);
        return;
    }
    // The source is the layer's whole picture, capped by the buffer; only the target shrinks or
    // grows with the phase.
    TRect src{0, 0, std::min(D.Right - D.Left, WB), std::min(D.Bottom - D.Top, HB)};
    if (!EmptyRect(src) && !EmptyRect(dst))
        Target->Draw(dst, src, *mBuffer);
}

// Draws a sheet being unrolled: a flat part at its normal place and, along its open edge, a narrow
// band standing for the roll. The band is composed turn by turn in mTempBuffer from the picture
// not yet unrolled.
void TVyqLayer::PaintRoll(TBitmap32 *Target, const TRect &D, float W, float H, float Share)
{
    const int32_t a = mLayerAnimation;
    // The roll-up values mirror the roll-downs: 50 is 22, 51 is 21, 52 is 23, 53 is 24, ...
    int32_t kind = a;
    switch (a) {
    case laRollUpFromLeft:
        kind = laRollFromRight;
        break;
    case laRollUpFromRight:
        kind = laRollFromLeft;
        break;
    case laRollUpHorizToCenter:
        kind = laRollHorizFromCenter;
        break;
    case laRollUpFromTop:
        kind = laRollFromBottom;
        break;
    case laRollUpFromBottom:
        kind = laRollFromTop;
        break;
    case laRollUpVertToCenter:
        kind = laRollVertFromCenter;
        break;
    default:
        break;
    }
    const bool centre = kind == laRollHorizFromCenter || kind == laRollVertFromCenter;
    // Relies on the order of the enumeration: the vertical rolls must start at laRollFromBottom,
    // with the horizontal ones below it.
    const bool vertical = kind >= laRollFromBottom;
    const int32_t pc = RoundEven(100.0 * Share);
    const int32_t wt = int32_t(W), ht = int32_t(H), wr = RoundEven(W), hr = RoundEven(H);
    int32_t c, r;
    // The longer side sets the progress in whole percent and the other follows in proportion: 400
    // by 200 at half share gives c = 200 and r = 100. Rolls from the centre count from the middle,
    // so they use half the side and get 100 and 50.
    if (W >= H) {
        c = MulDiv(centre ? RoundEven(W / 2.0) : wt, pc, 100);
        r = MulDiv(c, ht, wr);
    } else {
        r = MulDiv(centre ? RoundEven(H / 2.0) : ht, pc, 100);
        c = MulDiv(r, wt, hr);
    }
    const int32_t WB = mBuffer->Width(), HB = mBuffer->Height();
    const int32_t x0 = D.Left, y0 = D.Top;
    // Along the roll: the length, its half and the unrolled part; across it: the band's extent.
    const int32_t len = vertical ? HB : std::min(WB, D.Right - D.Left);
    const int32_t across = vertical ? D.Right - D.Left : HB;
    const int32_t len2 = RoundEven(len / 2.0);
    const int32_t u = vertical ? r : c;
    // The roll is a tenth of the length wide. Near the end it narrows to half of what is left:
    // with length 400 and 350 unrolled, 50 remain and q drops from 40 to 25. Once everything is
    // unrolled it is zero and no band is drawn.
    int32_t q = len / 10;
    const int32_t K = centre ? len2 : len;
    if (u >= q && K - u < 2 * q)
        q = (K - u) / 2;

    TBitmap32 &band = *mTempBuffer;
    // The band merges what it takes: blending would keep its cleared alpha.
    const TDrawMode ownMode = band.DrawMode();
    const TCombineMode ownCombine = band.CombineMode();
    band.SetDrawMode(mBuffer->DrawMode());
    band.SetCombineMode(mBuffer->CombineMode());
    if (vertical)
        band.SetSize(std::max(0, across), std::max(0, q));
    else
        band.SetSize(std::max(0, q), std::max(0, across));

    // Source range [s0, s1) along the roll into the band; flip and shade; draw at Place.
    auto take = [&](int32_t s0, int32_t s1) {
        // Clears what the previous turn left behind, so an empty range gives a transparent band. A
        // range cut short at the picture's edge is stretched to the full band.
        band.ResetAlpha(0);
        if (s1 <= s0 || band.Empty())
            return;
        const TRect src = vertical ? TRect{0, s0, across, s1} : TRect{s0, 0, s1, across};
        band.Draw(band.BoundsRect(), src, *mBuffer);
    };
    auto flip = [&] {
        if (vertical)
            band.FlipVert();
        else
            band.FlipHorz();
    };
    auto shade = [&](int32_t Amount) {
        if (vertical)
            ShadeBandRows(&band, Amount, q);
        else
            ShadeBandColumns(&band, Amount, 0, q);
    };
    auto put = [&](int32_t Place) {
        if (band.Empty())
            return;
        if (vertical)
            Target->Draw(x0, y0 + Place, band);
        else
            Target->Draw(x0 + Place, y0, band);
    };
    // The same offset serves source and target, so the unrolled picture lies exactly where the
    // finished layer has it.
    auto flat = [&](int32_t f0, int32_t f1) {
        if (f1 <= f0)
            return;
        const TRect src = vertical ? TRect{0, f0, across, f1} : TRect{f0, 0, f1, across};
        if (vertical)
            Target->Draw(x0, y0 + f0, src, *mBuffer);
        else
            Target->Draw(x0 + f0, y0, src, *mBuffer);
    };
    // One band side: Before the flat part (towards 0) or after it.
    struct TSide {
        bool before;
        int32_t edge; // where the flat part ends on this side
    };
    std::vector<TSide> sides;
    int32_t f0 = 0, f1 = 0;
    const bool flatAtEnd = kind == laRollFromRight || kind == laRollFromBottom;
    if (centre) {
        // With length 400 and u = 50 the flat part covers 150 to 250, and 40 wide bands stand at
        // 110 and 250.
        sides = {{true, len2 - u}, {false, len2 + u}};
        f0 = std::max(0, len2 - u);
        f1 = len2 + u;
    } else if (flatAtEnd) {
        sides = {{true, len - u}};
        f0 = len - u;
        f1 = len;
    } else {
        sides = {{false, u}};
        f0 = 0;
        f1 = u;
    }
    if (q > 0) {
        // Counts the whole band widths still rolled up beyond the first: with length 400, u = 100
        // and q = 40 it is 6.
        const int32_t turns = (K - u - q) / q;
        // Goes from the innermost turn outwards, all drawn at the same place, so outer turns cover
        // inner ones and the inner ones show only through transparent parts.
        for (int32_t i = turns - 1; i >= 0; --i)
            for (const TSide &side : sides) {
                if (side.before)
                    take(std::max(0, side.edge - (i + 1) * q - 1), side.edge - i * q - 1);
                else
                    take(std::max(0, side.edge + i * q - 1), side.edge + (i + 1) * q - 1);
                // Every second turn shows the sheet from behind, so it is mirrored.
                if (i % 2 == 1)
                    flip();
                // Inner turns are darker: of 6 turns, number 5 gets 27 + 32 = 59 and number 1 gets
                // 5 + 32 = 37, while number 0 stays unshaded.
                if (i > 0)
                    shade(RoundEven(32.0 / turns * i) + 32);
                put(side.before ? side.edge - q : side.edge);
            }
        // The visible outside of the roll comes last and covers the turns: the second band width
        // past the edge, mirrored as the back of the sheet.
        for (const TSide &side : sides) {
            if (side.before)
                take(std::max(0, side.edge - 2 * q - 1), side.edge - q - 1);
            else
                take(side.edge + q - 1, side.edge + 2 * q - 1);
            flip();
            shade(64);
            put(side.before ? side.edge - q : side.edge);
        }
    }
    flat(f0, f1);
    // The band is the shared mTempBuffer, so its modes go back to what they were on entry.
    band.SetDrawMode(ownMode);
    band.SetCombineMode(ownCombine);
}
