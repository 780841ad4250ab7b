#include "src/effects/TransitionStep.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/transitions/PSEffects.h"
#include "platform/transitions/StyleSets.h"
#include "platform/vcl/Graphics.h"
#include "src/effects/MaskTransition.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace
{
// The pack's procedures carry no style number; every mask style draws the same blend and the mask
// picture makes them differ.
void MaskStyleStep(TBitmap &Display, TBitmap &Image, int32_t W, int32_t H, int32_t X, int32_t Y,
                   int32_t Progress, TBitmap *Mask)
{
    MaskStyleProcs[0](PSFirstMaskStyle, Display, Image, W, H, X, Y, Progress, Mask);
}

// Copies W x H pixels of Source into Target, converting between 24 and 32 bits where they differ.
void CopyArea(const TBitmap &Source, TBitmap &Target, int32_t W, int32_t H)
{
    if (&Source == &Target)
        return;
    const bool from32 = Source.PixelFormat() == pf32bit, to32 = Target.PixelFormat() == pf32bit;
    for (int32_t y = 0; y < H; ++y) {
        const uint8_t *in = Source.ScanLine(y);
        uint8_t *out = Target.ScanLine(y);
        if (from32 == to32) {
            std::memcpy(out, in, size_t(W) * (from32 ? 4 : 3));
            continue;
        }
        for (int32_t x = 0; x < W; ++x) {
            const uint8_t *p = in + x * (from32 ? 4 : 3);
            uint8_t *q = out + x * (to32 ? 4 : 3);
            q[0] = p[0];
            q[1] = p[1];
            q[2] = p[2];
            if (to32)
                q[3] = 0xFF;
        }
    }
}

// The step's extent: the longer side scaled by Step / Scale, the other side in proportion.
std::pair<int32_t, int32_t> StepExtent(int32_t W, int32_t H, int32_t Step, int32_t Scale)
{
    if (W >= H) {
        const int32_t x = MulDiv(W, Step, Scale);
        return {x, MulDiv(x, H, W)};
    }
    const int32_t y = MulDiv(H, Step, Scale);
    return {MulDiv(y, W, H), y};
}
} // namespace

void InstallMaskTransitions()
{
    InstallPSMaskProcs(&MaskStyleStep);
}

namespace
{
int32_t EffectOf(int32_t Effect)
{
    // The table ends at 240: anything else draws the default cross-fade.
    return Effect >= 1 && Effect <= PSEffectCount ? Effect : PSDefaultStyle;
}
} // namespace

int32_t CrossFadeWeight(double Progress, int32_t Effect)
{
    // Until the mask steps are installed their rows still name the cross-fade.
    InstallMaskTransitions();
    if (PSEffects[size_t(EffectOf(Effect))].Proc != &pstrans::CrossFade)
        return -1;
    const double progress = std::isnan(Progress) ? 0.0 : std::clamp(Progress, 0.0, 1.0);
    const double percent = progress * 100.0;
    const auto rounded = int32_t(Round(percent));
    if (rounded >= 100)
        return 256;
    if (percent <= 0.0)
        return 0;
    return std::clamp(rounded, 0, 100) * 256 / 100;
}

void DrawTransitionStep(double Progress, TBitmap &Target, TBitmap &Source, int32_t Width, int32_t Height,
                        int32_t Effect, TBitmap *Mask)
{
    try {
        InstallMaskTransitions();
        const int32_t effect = EffectOf(Effect);
        const int32_t w = std::min({Width, Target.Width(), Source.Width()});
        const int32_t h = std::min({Height, Target.Height(), Source.Height()});
        if (w <= 0 || h <= 0)
            return;
        constexpr int32_t Reversed = 177;
        const bool reversed = effect == Reversed;
        const double progress = std::isnan(Progress) ? 0.0 : std::clamp(Progress, 0.0, 1.0);
        const double percent = reversed ? 100.0 - progress * 100.0 : progress * 100.0;
        const auto rounded = int32_t(Round(percent));
        if (reversed ? rounded <= 0 : rounded >= 100) {
            CopyArea(Source, Target, w, h);
            return;
        }
        if (percent <= 0.0)
            return;
        // The dual fades through black and white count their steps to 200.
        const bool dual = effect == 179 || effect == 180;
        const int32_t scale = dual ? 200 : 100;
        const int32_t step = dual ? std::min(int32_t(Round(percent * 2.0)), 200) : std::min(rounded, 100);
        const auto [x, y] = StepExtent(w, h, step, scale);
        TBitmap *mask = effect >= PSFirstMaskStyle ? Mask : nullptr;
        const TPSEffectProc proc = PSEffects[size_t(effect)].Proc;
        try {
            if (reversed) {
                proc(Source, Target, w, h, x, y, step, mask);
                CopyArea(Source, Target, w, h);
            } else {
                proc(Target, Source, w, h, x, y, step, mask);
            }
        } catch (...) {
            LogSwallowedException("PSEffects[NumberEffect].Proc exception (1)");
        }
    } catch (...) {
        LogSwallowedException("PSEffects[NumberEffect].Proc exception (2)");
    }
}
