#pragma once
// Pixel blend primitives. Every place that mixes two TColor32 values goes through these, so the
// library has one set of formulas.
//
// Pixels hold straight (not premultiplied) alpha. Div255(x) is x / 255 rounded to nearest.
// With a = Fa (or Div255(Fa * M) when a master alpha M is given):
//   Blend (cmBlend), F drawn onto B, B keeps its alpha:
//       Rc = Div255(Fc * a + Bc * (255 - a))        Ra = Ba
//   Merge (cmMerge), F over B with alpha composition:
//       W  = a * 255 + Ba * (255 - a)               Ra = Div255(W)
//       Rc = (Fc * a * 255 + Bc * Ba * (255 - a)) / W, rounded; W = 0 gives 0
//   Combine (linear interpolation of all four channels by a weight W):
//       R  = Div255(X * W + Y * (255 - W))
// a = 0 leaves B unchanged, a = 255 gives F's colour (and, for merge, alpha 255).
#include "platform/gr32/GR32.h"

#include <cstdint>

constexpr uint32_t Div255(uint32_t x)
{
    return (x + 128 + ((x + 128) >> 8)) >> 8;
}

constexpr TColor32 BlendRegEx(TColor32 F, TColor32 B, uint32_t M)
{
    const uint32_t a = Div255((F >> 24) * (M > 255 ? 255 : M));
    if (a == 0)
        return B;
    const uint32_t na = 255 - a;
    const uint32_t r = Div255(((F >> 16) & 0xFF) * a + ((B >> 16) & 0xFF) * na);
    const uint32_t g = Div255(((F >> 8) & 0xFF) * a + ((B >> 8) & 0xFF) * na);
    const uint32_t b = Div255((F & 0xFF) * a + (B & 0xFF) * na);
    return (B & 0xFF000000) | (r << 16) | (g << 8) | b;
}
constexpr TColor32 BlendReg(TColor32 F, TColor32 B)
{
    return BlendRegEx(F, B, 255);
}
inline void BlendMem(TColor32 F, TColor32 &B)
{
    B = BlendReg(F, B);
}
inline void BlendMemEx(TColor32 F, TColor32 &B, uint32_t M)
{
    B = BlendRegEx(F, B, M);
}

constexpr TColor32 MergeRegEx(TColor32 F, TColor32 B, uint32_t M)
{
    const uint32_t a = Div255((F >> 24) * (M > 255 ? 255 : M));
    if (a == 0)
        return B;
    if (a == 255)
        return F | 0xFF000000;
    const uint32_t ba = B >> 24;
    const uint32_t fw = a * 255;        // weight of F's colour
    const uint32_t bw = ba * (255 - a); // weight of B's colour
    const uint32_t w = fw + bw;
    auto ch = [&](int shift) {
        return (((F >> shift) & 0xFF) * fw + ((B >> shift) & 0xFF) * bw + w / 2) / w;
    };
    return (Div255(w) << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}
constexpr TColor32 MergeReg(TColor32 F, TColor32 B)
{
    return MergeRegEx(F, B, 255);
}
inline void MergeMem(TColor32 F, TColor32 &B)
{
    B = MergeReg(F, B);
}
inline void MergeMemEx(TColor32 F, TColor32 &B, uint32_t M)
{
    B = MergeRegEx(F, B, M);
}

constexpr TColor32 CombineReg(TColor32 X, TColor32 Y, uint32_t W)
{
    if (W >= 255)
        return X;
    if (W == 0)
        return Y;
    const uint32_t nw = 255 - W;
    const uint32_t a = Div255((X >> 24) * W + (Y >> 24) * nw);
    const uint32_t r = Div255(((X >> 16) & 0xFF) * W + ((Y >> 16) & 0xFF) * nw);
    const uint32_t g = Div255(((X >> 8) & 0xFF) * W + ((Y >> 8) & 0xFF) * nw);
    const uint32_t b = Div255((X & 0xFF) * W + (Y & 0xFF) * nw);
    return (a << 24) | (r << 16) | (g << 8) | b;
}
inline void CombineMem(TColor32 F, TColor32 &B, uint32_t W)
{
    B = CombineReg(F, B, W);
}

// Whole runs of pixels (Src and Dst may not overlap); these loops are written for vectorising.
void BlendLine(const TColor32 *Src, TColor32 *Dst, int32_t Count);
void BlendLineEx(const TColor32 *Src, TColor32 *Dst, int32_t Count, uint32_t M);
void MergeLine(const TColor32 *Src, TColor32 *Dst, int32_t Count);
void MergeLineEx(const TColor32 *Src, TColor32 *Dst, int32_t Count, uint32_t M);
// One colour over a run.
void BlendLineColor(TColor32 Color, TColor32 *Dst, int32_t Count, uint32_t M = 255);
void MergeLineColor(TColor32 Color, TColor32 *Dst, int32_t Count, uint32_t M = 255);
