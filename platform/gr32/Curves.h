#pragma once
// Tone curves on 32-bit bitmaps: the curves record, its lookup-table mapping and the tool that
// recomputes the tables from control points.
#include "platform/gr32/Levels.h"

#include <cstdint>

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
// Colour channel c: out = curve[0][curve[c][in]]; alpha: curve[4][in]. Dest may be Source.
void gimp_curves_tool_map(const TCurves &Curves, const TBitmap32 &Source, TBitmap32 &Dest);

class TGimpCurvesTool32
{
public:
    explicit TGimpCurvesTool32(TBitmap32 *Source, TBitmap32 *Dest = nullptr);

    void Curves_Current_Channel_Reset();
    void Curves_All_Channel_Reset();
    // A smooth channel gets its table from its control points (a cubic through them, flat
    // beyond the outer points); a free channel keeps the table drawn by hand.
    void curves_calculate_curve(int32_t Channel);
    // Recomputes every smooth channel's table.
    void curves_update();
    // Writes the mapped source into the destination.
    void gimp_curves_tool_map();

    int32_t prty_Channel() const { return f_channel; }
    void set_prty_Channel(int32_t Value);
    int32_t prty_CurveType() const { return f_CurveType; }
    // Switching a channel to smooth places the control points on its current table.
    void set_prty_CurveType(int32_t Value);

    TCurves f_curves{};
    int32_t f_channel = GIMP_HISTOGRAM_VALUE;
    int32_t f_CurveType = GIMP_CURVE_SMOOTH;
    int32_t f_grab_point = -1;
    int32_t f_last = 0;
    int32_t f_leftmost = 0;
    int32_t f_rightmost = 0;

private:
    TBitmap32 *FSource;
    TBitmap32 *FDest;
};
