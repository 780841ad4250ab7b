/*
 * Builds 256-entry tone tables from control points, maps bitmaps through them and draws the views
 * of a curve editor. The free functions work on a TCurves record; TGimpCurvesTool32 joins one such
 * record with two bitmaps, a histogram and the current settings. Changed points take effect only
 * after the channel's table is recalculated, because the mapping and the drawn curve read the
 * table. An x of -1 marks an empty point slot.
 */
#include "platform/gr32/Curves.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/ColorBar.h"
#include "platform/rtl/SysUtils.h"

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

// AB becomes A * B. It must be a separate matrix, since it is written while A and B are still
// being read.
void CRCompose(const TCRMatrix &A, const TCRMatrix &B, TCRMatrix &AB)
{
    for (int32_t i = 0; i < 4; ++i)
        for (int32_t j = 0; j < 4; ++j)
            AB[i][j] = A[i][0] * B[0][j] + A[i][1] * B[1][j] + A[i][2] * B[2][j] + A[i][3] * B[3][j];
}

// Rounds halves up and then clamps, so the result can index a 256-entry table: 99.5 gives 100 and
// -3 gives 0.
int32_t Clamp255(double Value)
{
    return int32_t(std::clamp(std::floor(Value + 0.5), 0.0, 255.0));
}

// One Catmull-Rom segment from P2 to P3, with P1 and P4 as the neighbours giving the tangents,
// plotted by forward differences in 1000 steps.
void PlotSegment(uint8_t *Table, const int32_t (&P)[4][2])
{
    // The rows belong to t cubed, t squared, t and 1, the columns to P1 to P4. The last row picks
    // P2 alone, so the segment starts exactly there.
    static constexpr TCRMatrix Basis = {
        {-0.5, 1.5, -1.5, 0.5}, {1.0, -2.5, 2.0, -0.5}, {-0.5, 0.0, 0.5, 0.0}, {0.0, 1.0, 0.0, 0.0}};
    constexpr double d = 1.0 / 1000, d2 = d * d, d3 = d2 * d;
    // Turns the coefficients of the cubic into its value at t = 0 and its first, second and third
    // differences for a step of 1/1000. Each step then costs three additions per coordinate.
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
        // Each value must advance by the old difference before that difference is updated; another
        // order plots another curve.
        x += dx;
        dx += dx2;
        dx2 += dx3;
        y += dy;
        dy += dy2;
        dy2 += dy3;
        const int32_t newx = Clamp255(x), newy = Clamp255(y);
        // Several y values can fall on one x, and the last one written stays. With coordinates
        // from 0 to 255, x moves by less than one entry a step, so no entry on the way is skipped.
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
        // Only x decides whether a slot is empty. Used points are packed in slot order and not
        // sorted by x.
        if (Curves.points[Channel][p][0] == -1)
            continue;
        pts[n][0] = std::clamp(Curves.points[Channel][p][0], 0, 255);
        pts[n][1] = std::clamp(Curves.points[Channel][p][1], 0, 255);
        ++n;
    }
    if (n == 0)
        return;
    uint8_t *t = Curves.curve[Channel];
    // Points (64, 10) and (192, 200) give entries 0 to 63 the value 10 and entries 192 to 255 the
    // value 200. A single point makes the whole table flat.
    for (int32_t i = 0; i < pts[0][0]; ++i)
        t[i] = uint8_t(pts[0][1]);
    for (int32_t i = pts[n - 1][0]; i < 256; ++i)
        t[i] = uint8_t(pts[n - 1][1]);
    for (int32_t i = 0; i + 1 < n; ++i) {
        // An end segment lacks an outer neighbour, so its end point is used twice. With only (0,
        // 0) and (255, 255), x and y then follow the same cubic and the table is the identity.
        const int32_t(&p1)[2] = pts[i == 0 ? 0 : i - 1];
        const int32_t(&p4)[2] = pts[i == n - 2 ? n - 1 : i + 2];
        const int32_t seg[4][2] = {
            {p1[0], p1[1]}, {pts[i][0], pts[i][1]}, {pts[i + 1][0], pts[i + 1][1]}, {p4[0], p4[1]}};
        PlotSegment(t, seg);
    }
    // Segments can overwrite the entry of a point, so the points are written last. If two share an
    // x, the later slot wins.
    for (int32_t i = 0; i < n; ++i)
        t[pts[i][0]] = uint8_t(pts[i][1]);
}

void CurvesSetChannelType(TCurves &Curves, int32_t Channel, int32_t CurveType)
{
    if (Channel < 0 || Channel >= GimpChannelCount)
        return;
    const int32_t type = CurveType == GIMP_CURVE_FREE ? GIMP_CURVE_FREE : GIMP_CURVE_SMOOTH;
    // Leaves early so that a channel that is already smooth keeps its points instead of having
    // them resampled.
    if (Curves.curve_type[Channel] == type)
        return;
    Curves.curve_type[Channel] = type;
    if (type != GIMP_CURVE_SMOOTH)
        return;
    for (int32_t i = 0; i <= 8; ++i) {
        // 32 * 8 is 256, one past the table, so the last point moves to 255.
        const int32_t x = std::min(32 * i, 255);
        Curves.points[Channel][2 * i][0] = x;
        Curves.points[Channel][2 * i][1] = Curves.curve[Channel][x];
    }
    CurvesCalculateChannel(Curves, Channel);
}

void gimp_curves_tool_map(const TCurves &Curves, const TBitmap32 &Source, TBitmap32 &Dest)
{
    // One combined table per colour channel keeps the loop at one look-up a channel.
    TChannelTables32 tables;
    // The index 2 - c turns red, green, blue into the plane order blue, green, red. The channel's
    // own curve applies before the value curve: if red maps 100 to 120 and value maps 120 to 130,
    // tables[2][100] is 130.
    for (int32_t c = 0; c < 3; ++c)
        for (int32_t i = 0; i < 256; ++i)
            tables[size_t(2 - c)][size_t(i)] =
                Curves.curve[GIMP_HISTOGRAM_VALUE][Curves.curve[GIMP_HISTOGRAM_RED + c][i]];
    std::copy(std::begin(Curves.curve[GIMP_HISTOGRAM_ALPHA]), std::end(Curves.curve[GIMP_HISTOGRAM_ALPHA]),
              tables[3].begin());
    MapChannelTables32(Source, Dest, tables);
}

// The tool does not own the bitmaps, so they must outlive its use of them. Without Dest the source
// is mapped in place.
TGimpCurvesTool32::TGimpCurvesTool32(TBitmap32 *Source, TBitmap32 *Dest)
    : FSource(Source), FDest(Dest ? Dest : Source), FHistogramMap(std::make_unique<TBitmap32>())
{
    CurvesReset(f_curves, true);
    if (FSource)
        f_Histogram.gimp_histogram_calculate(*FSource);
}

// Defined here because unique_ptr needs the complete TBitmap32 to delete it, and the header only
// declares that class.
TGimpCurvesTool32::~TGimpCurvesTool32() = default;

void TGimpCurvesTool32::set_prty_Scale(int32_t Value)
{
    f_Scale = Value == GIMP_HISTOGRAM_SCALE_LOGARITHMIC ? GIMP_HISTOGRAM_SCALE_LOGARITHMIC
                                                        : GIMP_HISTOGRAM_SCALE_LINEAR;
}

namespace
{

constexpr TColor32 GridColor = 0xFF7F7F7F;
constexpr TColor32 HistogramColor = 0xFFBFBFBF;
constexpr int32_t Inset = 3;

// Maps 0 to 256 onto 0 to Size: 128 in 200 pixels gives 100.
int32_t Scaled(int32_t Value, int32_t Size)
{
    return int32_t(Round(double(Value) * Size / 256.0));
}

void FillCircle(TBitmap32 &B, int32_t Left, int32_t Top, int32_t Diameter, TColor32 C)
{
    const double r = Diameter / 2.0;
    for (int32_t j = 0; j < Diameter; ++j)
        for (int32_t i = 0; i < Diameter; ++i) {
            // Tests the centre of the pixel. With diameter 6 a corner pixel lies 2.5 off on both
            // axes, and 12.5 exceeds 9, so it stays unpainted.
            const double dx = i + 0.5 - r, dy = j + 0.5 - r;
            if (dx * dx + dy * dy <= r * r)
                B.SetPixelS(Left + i, Top + j, C);
        }
}

} // namespace

void TGimpCurvesTool32::curves_update(int32_t UpdateFlags, TBitmap32 *Graph, TBitmap32 *XRange,
                                      TBitmap32 *YRange)
{
    // f_channel is a public field, so it may hold a value that did not pass through the setter's
    // clamp.
    const int32_t ch = std::clamp(f_channel, 0, GimpChannelCount - 1);
    const uint8_t *table = f_curves.curve[ch];
    TGimpColorBar32 bar;
    if ((UpdateFlags & CURVES_UPDATE_XRANGE) && XRange && !XRange->Empty()) {
        const int32_t w = XRange->Width(), h = XRange->Height(), top = h / 2;
        // A colour channel shows the three colour tables together; value and alpha show their own
        // table as grey.
        if (ch >= GIMP_HISTOGRAM_RED && ch <= GIMP_HISTOGRAM_BLUE)
            bar.set_buffers(f_curves.curve[GIMP_HISTOGRAM_RED], f_curves.curve[GIMP_HISTOGRAM_GREEN],
                            f_curves.curve[GIMP_HISTOGRAM_BLUE]);
        else
            bar.set_buffers(table, table, table);
        bar.Paint(*XRange, 0, 0, w, top);
        // This replaces the colours of the bar, so the upper half has to be painted before it. An
        // odd height gives the extra row to the lower half.
        bar.set_channel(GIMP_HISTOGRAM_VALUE);
        bar.Paint(*XRange, 0, top, w, h - top);
    }
    if ((UpdateFlags & CURVES_UPDATE_YRANGE) && YRange && !YRange->Empty()) {
        bar.set_channel(ch);
        bar.Paint(*YRange, 0, 0, YRange->Width(), YRange->Height(), true);
    }
    if (!(UpdateFlags & CURVES_UPDATE_GRAPH) || !Graph || Graph->Width() <= 2 * Inset ||
        Graph->Height() <= 2 * Inset)
        return;
    const int32_t w = Graph->Width(), h = Graph->Height();
    // FMapChannel starts at -1, which a clamped channel never equals, so the first graph always
    // gets its histogram drawn.
    if (FMapChannel != ch || FMapScale != f_Scale || FHistogramMap->Width() != w ||
        FHistogramMap->Height() != h) {
        FHistogramMap->SetSize(w, h);
        f_Histogram.gimp_histogram_view_expose(ch, f_Scale, HistogramColor, clWhite32, *FHistogramMap);
        FMapChannel = ch;
        FMapScale = f_Scale;
    }
    // Grid, curve and points go onto a copy, which keeps the cached picture free of them.
    Graph->Assign(*FHistogramMap);
    const int32_t a = w - 2 * Inset, b = h - 2 * Inset;
    Graph->FrameRectS(Inset, Inset, Inset + a, Inset + b, GridColor);
    for (int32_t i = 1; i <= 3; ++i) {
        Graph->HorzLineS(Inset, Inset + i * (b / 4), Inset + a - 1, GridColor);
        Graph->VertLineS(Inset + i * (a / 4), Inset, Inset + b - 1, GridColor);
    }
    // Rows count downwards, so 255 - table puts high output values at the top.
    int32_t px = Scaled(0, a) + Inset, py = Scaled(255 - table[0], b) + Inset;
    for (int32_t k = 1; k < 256; ++k) {
        const int32_t x = Scaled(k, a) + Inset, y = Scaled(255 - table[k], b) + Inset;
        Graph->LineS(px, py, x, y, clBlack32, true);
        px = x;
        py = y;
    }
    if (f_curves.curve_type[ch] != GIMP_CURVE_SMOOTH)
        return;
    for (int32_t p = 0; p < CurvePointCount; ++p) {
        const int32_t x = f_curves.points[ch][p][0];
        if (x == -1)
            continue;
        const int32_t y = std::clamp(f_curves.points[ch][p][1], 0, 255);
        // No Inset is added because it equals the circle's radius of 3, which puts the centre on
        // the curve: a point at x = 0 covers columns 0 to 5, around 3.
        FillCircle(*Graph, Scaled(std::clamp(x, 0, 255), a), Scaled(255 - y, b), 6, clBlack32);
    }
}

void TGimpCurvesTool32::set_prty_Channel(int32_t Value)
{
    f_channel = std::clamp(Value, 0, GimpChannelCount - 1);
    // Showing a free channel while the setting is smooth resamples its table at nine points.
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
    // The index may refer to a point that the reset has just emptied.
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
    // The leading :: is needed because the member of the same name hides the free function here.
    // When both pointers name one bitmap, a second call maps the already mapped pixels again.
    if (FSource && FDest)
        ::gimp_curves_tool_map(f_curves, *FSource, *FDest);
}
