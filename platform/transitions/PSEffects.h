#pragma once
// The transition pack: numbered styles 1..240, each drawing one step of a transition in place.
#include <QString>

#include <array>
#include <cstdint>

class TBitmap;

// Draws one step of a transition into Display, which holds the outgoing frame on entry, from
// Image, the incoming frame. Both are 32-bit bitmaps; only the area common to W x H and both
// bitmaps is touched. X and Y are the extent the caller derived from Progress (width and height
// scaled alike); Progress runs 0..100, or 0..200 for the dual fades 179 and 180. Mask is the grey
// mask picture for styles 181..240 and null for the others. A step depends only on its arguments:
// callers draw each step from a fresh outgoing frame and call from several threads at once.
using TPSEffectProc = void (*)(TBitmap &Display, TBitmap &Image, int32_t W, int32_t H, int32_t X, int32_t Y,
                               int32_t Progress, TBitmap *Mask);

struct TPSEffect {
    QString Name;
    TPSEffectProc Proc = nullptr;
};

constexpr int32_t PSEffectCount = 240;
constexpr int32_t PSFirstMaskStyle = 181;
constexpr int32_t PSMaskStyleCount = 60;
constexpr int32_t PSDefaultStyle = 119;

// Entry n is style n; entry 0 is unused. Every entry has a procedure: styles without a drawing of
// their own cross-fade. The mask slots are filled by InstallPSMaskProcs before first use.
using TPSEffectTable = std::array<TPSEffect, PSEffectCount + 1>;
extern TPSEffectTable PSEffects;

// Puts the mask blend into the 60 mask slots, once per process; later calls do nothing.
void InstallPSMaskProcs(TPSEffectProc Proc);

// The transition preview control as the render form uses it: only its default style.
class TPicShow
{
public:
    uint8_t Style() const { return FStyle; }
    void SetStyle(uint8_t Value) { FStyle = Value; }

private:
    uint8_t FStyle = PSDefaultStyle;
};
