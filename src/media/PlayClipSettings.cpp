#include "src/media/PlayClipSettings.h"

#include "src/project/layers/EditorUtils.h"

#include <cmath>

float EaseMotion(TMotionType M, float t)
{
    switch (M) {
    case mtSineInOut:
        return EaseSineInOut(t);
    case mtBounceOut:
        return EaseBounceOut(t, 1.3f);
    case mtBounceInOut:
        return EaseBounceInOut(t, 1.3f);
    case mtCubicIn:
        return EaseCubicIn(t);
    case mtCubicOut:
        return EaseCubicOut(t);
    case mtLinear:
        break;
    }
    return t;
}

void MirrorPanZoomRects(int32_t Angle, bool FlipH, bool FlipV, TFloatRect &R1, TFloatRect &R2)
{
    const bool straight = Angle == 0 || Angle == 180 || Angle == -180;
    const bool turned = Angle == 90 || Angle == 270 || Angle == -90;
    auto horz = [](TFloatRect &R) {
        const TFloat w = R.Width();
        R.Left = 1 - (R.Left + w);
        R.Right = R.Left + w;
    };
    auto vert = [](TFloatRect &R) {
        const TFloat h = R.Height();
        R.Top = 1 - (R.Top + h);
        R.Bottom = R.Top + h;
    };
    if ((FlipH && straight) || (FlipV && turned)) {
        horz(R1);
        horz(R2);
    }
    if ((FlipV && straight) || (FlipH && turned)) {
        vert(R1);
        vert(R2);
    }
}

TFloatRect LerpPanZoomRect(const TFloatRect &R1, const TFloatRect &R2, double p)
{
    auto l = [p](double a, double b) { return TFloat(a + (b - a) * p); };
    return {l(R1.Left, R2.Left), l(R1.Top, R2.Top), l(R1.Right, R2.Right), l(R1.Bottom, R2.Bottom)};
}
