#include "platform/gr32/Curves.h"

#include "platform/gr32/Bitmap32.h"

#include <algorithm>
#include <cmath>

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

namespace
{

using TCRMatrix = double[4][4];

void CRCompose(const TCRMatrix &A, const TCRMatrix &B, TCRMatrix &AB)
{
    for (int32_t i = 0; i < 4; ++i)
        for (int32_t j = 0; j < 4; ++j)
            AB[i][j] = A[i][0] * B[0][j] + A[i][1] * B[1][j] + A[i][2] * B[2][j] + A[i][3] * B[3][j];
}

int32_t Clamp255(double Value)
{
    return int32_t(std::clamp(std::floor(Value + 0.5), 0.0, 255.0));
}

// One Catmull-Rom segment from P2 to P3, with P1 and P4 as the neighbours giving the tangents,
// plotted by forward differences in 1000 steps.
void PlotSegment(uint8_t *Table, const int32_t (&P)[4][2])
{
    static constexpr TCRMatrix Basis = {
        {-0.5, 1.5, -1.5, 0.5}, {1.0, -2.5, 2.0, -0.5}, {-0.5, 0.0, 0.5, 0.0}, {0.0, 1.0, 0.0, 0.0}};
    constexpr double d = 1.0 / 1000, d2 = d * d, d3 = d2 * d;
    static constexpr TCRMatrix Steps = {
        {0, 0, 0, 1}, {d3, d2, d, 0}, {6 * d3, 2 * d2, 0, 0}, {6 * d3, 0, 0, 0}};
    TCRMatrix geometry{};
    for (int32_t i = 0; i < 4; ++i) {
        geometry[i][0] = P[i][0];
        geometry[i][1] = P[i][1];
    }
    TCRMatrix coeff, deltas;
    CRCompose(Basis, geometry, coeff);
    CRCompose(Steps, coeff, deltas);
    double x = deltas[0][0], dx = deltas[1][0], dx2 = deltas[2][0];
    const double dx3 = deltas[3][0];
    double y = deltas[0][1], dy = deltas[1][1], dy2 = deltas[2][1];
    const double dy3 = deltas[3][1];
    int32_t lastx = int32_t(std::clamp(x, 0.0, 255.0));
    int32_t lasty = int32_t(std::clamp(y, 0.0, 255.0));
    Table[lastx] = uint8_t(lasty);
    for (int32_t i = 0; i < 1000; ++i) {
        x += dx;
        dx += dx2;
        dx2 += dx3;
        y += dy;
        dy += dy2;
        dy2 += dy3;
        const int32_t newx = Clamp255(x), newy = Clamp255(y);
        if (newx != lastx || newy != lasty)
            Table[newx] = uint8_t(newy);
        lastx = newx;
        lasty = newy;
    }
}

} // namespace

void CurvesCalculateChannel(TCurves &Curves, int32_t Channel)
{
    if (Channel < 0 || Channel >= GimpChannelCount || Curves.curve_type[Channel] != GIMP_CURVE_SMOOTH)
        return;
    // Stored points are outside input: clamp them before they index the table.
    int32_t pts[CurvePointCount][2];
    int32_t n = 0;
    for (int32_t p = 0; p < CurvePointCount; ++p) {
        if (Curves.points[Channel][p][0] == -1)
            continue;
        pts[n][0] = std::clamp(Curves.points[Channel][p][0], 0, 255);
        pts[n][1] = std::clamp(Curves.points[Channel][p][1], 0, 255);
        ++n;
    }
    if (n == 0)
        return;
    uint8_t *t = Curves.curve[Channel];
    for (int32_t i = 0; i < pts[0][0]; ++i)
        t[i] = uint8_t(pts[0][1]);
    for (int32_t i = pts[n - 1][0]; i < 256; ++i)
        t[i] = uint8_t(pts[n - 1][1]);
    for (int32_t i = 0; i + 1 < n; ++i) {
        const int32_t(&p1)[2] = pts[i == 0 ? 0 : i - 1];
        const int32_t(&p4)[2] = pts[i == n - 2 ? n - 1 : i + 2];
        const int32_t seg[4][2] = {
            {p1[0], p1[1]}, {pts[i][0], pts[i][1]}, {pts[i + 1][0], pts[i + 1][1]}, {p4[0], p4[1]}};
        PlotSegment(t, seg);
    }
    for (int32_t i = 0; i < n; ++i)
        t[pts[i][0]] = uint8_t(pts[i][1]);
}

void CurvesSetChannelType(TCurves &Curves, int32_t Channel, int32_t CurveType)
{
    if (Channel < 0 || Channel >= GimpChannelCount)
        return;
    const int32_t type = CurveType == GIMP_CURVE_FREE ? GIMP_CURVE_FREE : GIMP_CURVE_SMOOTH;
    if (Curves.curve_type[Channel] == type)
        return;
    Curves.curve_type[Channel] = type;
    if (type != GIMP_CURVE_SMOOTH)
        return;
    for (int32_t i = 0; i <= 8; ++i) {
        const int32_t x = std::min(32 * i, 255);
        Curves.points[Channel][2 * i][0] = x;
        Curves.points[Channel][2 * i][1] = Curves.curve[Channel][x];
    }
    CurvesCalculateChannel(Curves, Channel);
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
    CurvesSetChannelType(f_curves, f_channel, f_CurveType);
}

void TGimpCurvesTool32::set_prty_CurveType(int32_t Value)
{
    f_CurveType = Value == GIMP_CURVE_FREE ? GIMP_CURVE_FREE : GIMP_CURVE_SMOOTH;
    CurvesSetChannelType(f_curves, f_channel, f_CurveType);
}

void TGimpCurvesTool32::Curves_Current_Channel_Reset()
{
    CurvesChannelReset(f_curves, f_channel);
    f_grab_point = -1;
}

void TGimpCurvesTool32::Curves_All_Channel_Reset()
{
    CurvesReset(f_curves, false);
    f_grab_point = -1;
}

void TGimpCurvesTool32::curves_calculate_curve(int32_t Channel)
{
    CurvesCalculateChannel(f_curves, Channel);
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
