#include "platform/gr32/Curves.h"

#include "platform/gr32/Bitmap32.h"

#include <algorithm>
#include <cmath>
#include <vector>

void CurvesChannelReset(TCurves &Curves, int32_t Channel)
{
    if (Channel < 0 || Channel >= GimpChannelCount)
        return;
    for (int32_t i = 0; i < 256; ++i)
        Curves.curve[Channel][i] = uint8_t(i);
    for (int32_t p = 0; p < CurvePointCount; ++p) {
        Curves.points[Channel][p][0] = -1;
        Curves.points[Channel][p][1] = -1;
    }
    Curves.points[Channel][0][0] = 0;
    Curves.points[Channel][0][1] = 0;
    Curves.points[Channel][CurvePointCount - 1][0] = 255;
    Curves.points[Channel][CurvePointCount - 1][1] = 255;
}

void CurvesReset(TCurves &Curves, bool ResetTypes)
{
    for (int32_t c = 0; c < GimpChannelCount; ++c) {
        if (ResetTypes)
            Curves.curve_type[c] = GIMP_CURVE_SMOOTH;
        CurvesChannelReset(Curves, c);
    }
}

void gimp_curves_tool_map(const TCurves &Curves, const TBitmap32 &Source, TBitmap32 &Dest)
{
    // One combined table per colour channel keeps the loop at three look-ups a pixel.
    uint8_t rgb[3][256];
    for (int32_t c = 0; c < 3; ++c)
        for (int32_t i = 0; i < 256; ++i)
            rgb[c][i] = Curves.curve[GIMP_HISTOGRAM_VALUE][Curves.curve[GIMP_HISTOGRAM_RED + c][i]];
    const uint8_t *alpha = Curves.curve[GIMP_HISTOGRAM_ALPHA];
    if (&Dest != &Source && (Dest.Width() != Source.Width() || Dest.Height() != Source.Height()))
        Dest.SetSize(Source.Width(), Source.Height());
    const size_t n = size_t(std::max(Source.Width(), 0)) * size_t(std::max(Source.Height(), 0));
    const TColor32 *s = Source.Bits();
    TColor32 *d = Dest.Bits();
    for (size_t i = 0; i < n; ++i) {
        const TColor32 p = s[i];
        d[i] = (TColor32(alpha[p >> 24]) << 24) | (TColor32(rgb[0][(p >> 16) & 0xFF]) << 16) |
               (TColor32(rgb[1][(p >> 8) & 0xFF]) << 8) | TColor32(rgb[2][p & 0xFF]);
    }
}

TGimpCurvesTool32::TGimpCurvesTool32(TBitmap32 *Source, TBitmap32 *Dest)
    : FSource(Source), FDest(Dest ? Dest : Source)
{
    CurvesReset(f_curves, true);
}

void TGimpCurvesTool32::set_prty_Channel(int32_t Value)
{
    f_channel = std::clamp(Value, 0, GimpChannelCount - 1);
    f_CurveType = f_curves.curve_type[f_channel];
}

void TGimpCurvesTool32::set_prty_CurveType(int32_t Value)
{
    f_CurveType = Value == GIMP_CURVE_FREE ? GIMP_CURVE_FREE : GIMP_CURVE_SMOOTH;
    if (f_curves.curve_type[f_channel] == f_CurveType)
        return;
    f_curves.curve_type[f_channel] = f_CurveType;
    if (f_CurveType == GIMP_CURVE_SMOOTH) {
        // Evenly spaced points on the hand-drawn table.
        for (int32_t p = 0; p < CurvePointCount; ++p) {
            const int32_t x = p * 255 / (CurvePointCount - 1);
            f_curves.points[f_channel][p][0] = x;
            f_curves.points[f_channel][p][1] = f_curves.curve[f_channel][x];
        }
        curves_calculate_curve(f_channel);
    }
}

void TGimpCurvesTool32::Curves_Current_Channel_Reset()
{
    CurvesChannelReset(f_curves, f_channel);
}

void TGimpCurvesTool32::Curves_All_Channel_Reset()
{
    CurvesReset(f_curves, false);
}

void TGimpCurvesTool32::curves_calculate_curve(int32_t Channel)
{
    if (Channel < 0 || Channel >= GimpChannelCount || f_curves.curve_type[Channel] != GIMP_CURVE_SMOOTH)
        return;
    struct P {
        double x, y;
    };
    std::vector<P> pts;
    for (int32_t p = 0; p < CurvePointCount; ++p) {
        const int32_t x = f_curves.points[Channel][p][0];
        if (x < 0)
            continue;
        pts.push_back({double(std::min(x, 255)), double(std::clamp(f_curves.points[Channel][p][1], 0, 255))});
    }
    std::stable_sort(pts.begin(), pts.end(), [](const P &a, const P &b) { return a.x < b.x; });
    // Points on the same level: the later one wins.
    std::vector<P> u;
    for (const P &p : pts) {
        if (!u.empty() && u.back().x == p.x)
            u.back() = p;
        else
            u.push_back(p);
    }
    uint8_t *t = f_curves.curve[Channel];
    if (u.empty())
        return;
    f_leftmost = int32_t(u.front().x);
    f_rightmost = int32_t(u.back().x);
    for (int32_t i = 0; i <= f_leftmost; ++i)
        t[i] = uint8_t(u.front().y);
    for (int32_t i = f_rightmost; i < 256; ++i)
        t[i] = uint8_t(u.back().y);
    // Catmull-Rom segments; the outer tangents use the segment itself.
    const size_t n = u.size();
    for (size_t k = 0; k + 1 < n; ++k) {
        const P &p1 = u[k], &p2 = u[k + 1];
        const P &p0 = k > 0 ? u[k - 1] : p1;
        const P &p3 = k + 2 < n ? u[k + 2] : p2;
        const double dx = p2.x - p1.x;
        const double m1 = (p2.y - p0.y) / (p2.x - p0.x) * dx;
        const double m2 = (p3.y - p1.y) / (p3.x - p1.x) * dx;
        for (int32_t x = int32_t(p1.x); x <= int32_t(p2.x); ++x) {
            const double s = (x - p1.x) / dx, s2 = s * s, s3 = s2 * s;
            const double y = (2 * s3 - 3 * s2 + 1) * p1.y + (s3 - 2 * s2 + s) * m1 +
                             (-2 * s3 + 3 * s2) * p2.y + (s3 - s2) * m2;
            t[x] = uint8_t(std::clamp(std::lround(y), 0L, 255L));
        }
    }
}

void TGimpCurvesTool32::curves_update()
{
    for (int32_t c = 0; c < GimpChannelCount; ++c)
        curves_calculate_curve(c);
}

void TGimpCurvesTool32::gimp_curves_tool_map()
{
    if (FSource && FDest)
        ::gimp_curves_tool_map(f_curves, *FSource, *FDest);
}
