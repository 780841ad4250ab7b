#include "src/media/PlayClipSettings.h"

#include <cmath>

float EaseSineInOut(float t)
{
    return float((std::cos(M_PI * double(t)) - 1.0) * -0.5);
}

float EaseBounceOut(float t, float a)
{
    if (t == 1.0f)
        return 1.0f;
    if (t < 1.0 / 2.75)
        return 7.5625f * t * t;
    if (t < 2.0 / 2.75) {
        const float u = float(t - 1.5 / 2.75);
        return 1.0f - a * (0.25f - 7.5625f * u * u);
    }
    if (t < 2.5 / 2.75) {
        const float u = float(t - 2.25 / 2.75);
        return 1.0f - a * (0.0625f - 7.5625f * u * u);
    }
    const float u = float(t - 2.625 / 2.75);
    return 1.0f - a * (0.015625f - 7.5625f * u * u);
}

float EaseBounceInOut(float t, float a)
{
    if (t == 1.0f)
        return 1.0f;
    if (t < 0.5f)
        return (1.0f - EaseBounceOut(1.0f - 2.0f * t, a)) / 2.0f;
    return EaseBounceOut(2.0f * t - 1.0f, a) / 2.0f + 0.5f;
}

float EaseCubicIn(float t)
{
    return t * t * t;
}

float EaseCubicOut(float t)
{
    const float u = t - 1.0f;
    return u * u * u + 1.0f;
}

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
