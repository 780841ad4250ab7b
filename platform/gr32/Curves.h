#pragma once
// Tone curves on 32-bit bitmaps: the curves record, its lookup-table mapping and the tool that
// recomputes the tables from control points.
#include "platform/gr32/Levels.h"

#include <cstdint>
#include <memory>

class TBitmap32;

constexpr int32_t CurvePointCount = 17;

// Channels as in Levels.h: 0 value, 1 red, 2 green, 3 blue, 4 alpha.
struct TCurves {
    int32_t curve_type[GimpChannelCount];
    int32_t points[GimpChannelCount][CurvePointCount][2];
    uint8_t curve[GimpChannelCount][256];
};
static_assert(sizeof(TCurves) == 1980, "the record is stored and copied as a whole");

enum TGimpCurveType : int32_t { GIMP_CURVE_SMOOTH = 0, GIMP_CURVE_FREE = 1 };

// Points and table of one channel to identity: points 0 = (0, 0) and 16 = (255, 255), the
// others empty (-1, -1); the curve type stays.
void CurvesChannelReset(TCurves &Curves, int32_t Channel);
// Every channel to identity; with ResetTypes the curve types become smooth as well.
void CurvesReset(TCurves &Curves, bool ResetTypes);
// The table of a smooth channel from its defined points, taken in slot order: flat before the
// first and after the last, Catmull-Rom segments between them in 1000 steps, and each point's own
// entry exactly its y. Free channels and out-of-range channels are left alone.
void CurvesCalculateChannel(TCurves &Curves, int32_t Channel);
// Gives a channel a curve type. A free channel that becomes smooth gets points 0, 32 ... 224, 255
// on its table in the even slots (the odd slots are kept), then its table is recalculated.
void CurvesSetChannelType(TCurves &Curves, int32_t Channel, int32_t CurveType);
// Colour channel c: out = curve[0][curve[c][in]]; alpha: curve[4][in]. Dest may be Source.
void gimp_curves_tool_map(const TCurves &Curves, const TBitmap32 &Source, TBitmap32 &Dest);

// Parts that curves_update redraws.
enum TCurvesUpdate : int32_t { CURVES_UPDATE_XRANGE = 1, CURVES_UPDATE_YRANGE = 2, CURVES_UPDATE_GRAPH = 4 };

class TGimpCurvesTool32
{
public:
    // The histogram of the source is counted here, once.
    explicit TGimpCurvesTool32(TBitmap32 *Source, TBitmap32 *Dest = nullptr);
    ~TGimpCurvesTool32();
    TGimpCurvesTool32(const TGimpCurvesTool32 &) = delete;
    TGimpCurvesTool32 &operator=(const TGimpCurvesTool32 &) = delete;

    void Curves_Current_Channel_Reset();
    void Curves_All_Channel_Reset();
    // A smooth channel gets its table from its control points (CurvesCalculateChannel); a free
    // channel keeps the table drawn by hand.
    void curves_calculate_curve(int32_t Channel);
    // Recomputes every smooth channel's table.
    void curves_update();
    // Draws the parts named by UpdateFlags (TCurvesUpdate bits) of the shown channel: the graph
    // (histogram, grid, table and the points of a smooth channel, inset by 3 pixels), the
    // horizontal bar (top half the gradient through the tables, bottom half the plain one) and the
    // vertical bar (the channel's gradient). A null bitmap is skipped.
    void curves_update(int32_t UpdateFlags, TBitmap32 *Graph, TBitmap32 *XRange, TBitmap32 *YRange);
    // Writes the mapped source into the destination.
    void gimp_curves_tool_map();

    int32_t prty_Channel() const { return f_channel; }
    // The newly shown channel takes the current type setting (converted as by CurvesSetChannelType).
    void set_prty_Channel(int32_t Value);
    int32_t prty_CurveType() const { return f_CurveType; }
    // The type setting, applied to the shown channel.
    void set_prty_CurveType(int32_t Value);
    int32_t prty_Scale() const { return f_Scale; }
    void set_prty_Scale(int32_t Value);

    TCurves f_curves{};
    int32_t f_channel = GIMP_HISTOGRAM_VALUE;
    int32_t f_CurveType = GIMP_CURVE_SMOOTH;
    int32_t f_grab_point = -1;
    int32_t f_last = 0;
    int32_t f_leftmost = 0;
    int32_t f_rightmost = 0;
    int32_t f_Scale = GIMP_HISTOGRAM_SCALE_LINEAR;
    TGimpHistogram32 f_Histogram;

private:
    TBitmap32 *FSource;
    TBitmap32 *FDest;
    // The histogram picture, drawn again when the channel, the scale or the size changes.
    std::unique_ptr<TBitmap32> FHistogramMap;
    int32_t FMapChannel = -1;
    int32_t FMapScale = -1;
};
