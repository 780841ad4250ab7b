/*
 * Turns mouse positions on a tone-curve graph into edits of the tool's selected channel. A pointer
 * is first scaled to levels, then either written into a free curve or used to take and drag a
 * point slot. Press starts the gesture and stores the grab and neighbour limits in the tool, Move
 * relies on them, and Release ends it. The curve arrays are indexed by channel, so the channel is
 * checked first.
 */
#include "src/clipeditors/curves/CurvesGraph.h"

#include "platform/gr32/Curves.h"
#include "platform/rtl/SysUtils.h"
#include "platform/views/Image32.h"

#include <algorithm>
#include <cstdlib>

namespace
{

// Leaves a 3 pixel margin at both ends: with Size 256, P 3 gives 0, P 53 gives 50 / 250 * 255 = 51
// and P 253 gives 255. Positions in the margin or outside are clamped.
int32_t ToLevel(int32_t P, int32_t Size)
{
    // Without room between the margins the divisor would be zero or negative.
    if (Size <= 6)
        return 0;
    return int32_t(std::clamp<int64_t>(Round(double(P - 3) / double(Size - 6) * 255.0), 0, 255));
}

bool ValidChannel(int32_t Channel)
{
    return Channel >= 0 && Channel < GimpChannelCount;
}

} // namespace

TCurvesGraphPos CurvesGraphPos(int32_t X, int32_t Y, int32_t Width, int32_t Height)
{
    return {ToLevel(X, Width), ToLevel(Y, Height)};
}

int32_t CurvesClosestPoint(const TCurves &Curves, int32_t Channel, int32_t x)
{
    int32_t closest = -1;
    int32_t distance = 0;
    if (ValidChannel(Channel))
        for (int32_t p = 0; p < CurvePointCount; ++p) {
            const int32_t px = Curves.points[Channel][p][0];
            if (px == -1)
                continue;
            const int32_t d = std::abs(x - px);
            // The strict comparison keeps the lower slot when two points are equally near.
            if (closest < 0 || d < distance) {
                closest = p;
                distance = d;
            }
        }
    // With points at 0 and 255, a press at 100 is too far from both and takes slot 108 / 16 = 6.
    if (closest < 0 || distance > 8)
        closest = (x + 8) / 16;
    return closest;
}

void TCurvesGraph::SetSize(int32_t Width, int32_t Height)
{
    FWidth = Width;
    FHeight = Height;
}

TCurvesGraphCursor TCurvesGraph::Press(TGimpCurvesTool32 &Tool, int32_t X, int32_t Y)
{
    const int32_t ch = Tool.f_channel;
    if (!ValidChannel(ch))
        return TCurvesGraphCursor::Cross;
    const TCurvesGraphPos pos = CurvesGraphPos(X, Y, FWidth, FHeight);
    TCurves &c = Tool.f_curves;
    TCurvesGraphCursor cursor = TCurvesGraphCursor::Cross;
    if (c.curve_type[ch] == GIMP_CURVE_FREE) {
        c.curve[ch][pos.x] = uint8_t(255 - pos.y);
        // In a free channel the grab is a level and f_last a y from the top; in a smooth channel
        // the grab is a slot number.
        Tool.f_grab_point = pos.x;
        Tool.f_last = pos.y;
    } else {
        const int32_t slot = CurvesClosestPoint(c, ch, pos.x);
        // The limits are exclusive, so -1 and 256 let a point without neighbours reach levels 0
        // and 255.
        Tool.f_leftmost = -1;
        for (int32_t p = slot - 1; p >= 0; --p)
            if (c.points[ch][p][0] != -1) {
                Tool.f_leftmost = c.points[ch][p][0];
                break;
            }
        Tool.f_rightmost = 256;
        for (int32_t p = slot + 1; p < CurvePointCount; ++p)
            if (c.points[ch][p][0] != -1) {
                Tool.f_rightmost = c.points[ch][p][0];
                break;
            }
        Tool.f_grab_point = slot;
        c.points[ch][slot][0] = pos.x;
        c.points[ch][slot][1] = 255 - pos.y;
        cursor = TCurvesGraphCursor::Move;
    }
    CurvesCalculateChannel(c, ch);
    FDrawing = true;
    return cursor;
}

TCurvesGraphCursor TCurvesGraph::Move(TGimpCurvesTool32 &Tool, int32_t X, int32_t Y)
{
    const int32_t ch = Tool.f_channel;
    if (!ValidChannel(ch))
        return TCurvesGraphCursor::Cross;
    const TCurvesGraphPos pos = CurvesGraphPos(X, Y, FWidth, FHeight);
    TCurves &c = Tool.f_curves;
    if (c.curve_type[ch] == GIMP_CURVE_FREE) {
        if (FDrawing && Tool.f_grab_point >= 0 && Tool.f_grab_point <= 255) {
            // One straight line from the last position, so a fast stroke leaves no gaps.
            int32_t x1 = Tool.f_grab_point, y1 = Tool.f_last, x2 = pos.x, y2 = pos.y;
            // Both ends are swapped together, which keeps the line the same while the loop runs
            // upwards.
            if (x2 < x1) {
                std::swap(x1, x2);
                std::swap(y1, y2);
            }
            // A vertical move would divide by zero below, so just the newest value is stored.
            if (x1 == x2) {
                c.curve[ch][pos.x] = uint8_t(255 - pos.y);
            } else {
                for (int32_t i = x1; i <= x2; ++i) {
                    // From (10, 100) to (14, 120), level 12 gets y 110 and stores 145.
                    const double y = y1 + double(y2 - y1) * (i - x1) / double(x2 - x1);
                    c.curve[ch][i] = uint8_t(std::clamp<int64_t>(Round(255.0 - y), 0, 255));
                }
            }
            Tool.f_grab_point = pos.x;
            Tool.f_last = pos.y;
        }
        return TCurvesGraphCursor::Cross;
    }
    // Without a drag this is hovering: the cursor tells whether a press here would take an
    // existing point.
    if (!FDrawing || Tool.f_grab_point < 0 || Tool.f_grab_point >= CurvePointCount) {
        const int32_t slot = CurvesClosestPoint(c, ch, pos.x);
        return c.points[ch][slot][0] != -1 ? TCurvesGraphCursor::Move : TCurvesGraphCursor::Cross;
    }
    // The point leaves the curve while it is outside its neighbours and comes back inside them.
    c.points[ch][Tool.f_grab_point][0] = -1;
    if (pos.x > Tool.f_leftmost && pos.x < Tool.f_rightmost) {
        // The point changes slot with its level, as Press finds neighbours by slot number. Dragged
        // from 96 to 120 it goes from slot 6 to 8; if another point holds that slot, it keeps its
        // own.
        const int32_t slot = (pos.x + 8) / 16;
        if (c.points[ch][slot][0] == -1)
            Tool.f_grab_point = slot;
        c.points[ch][Tool.f_grab_point][0] = pos.x;
        c.points[ch][Tool.f_grab_point][1] = 255 - pos.y;
    }
    // Also needed when the point was just taken out, so the curve is recalculated without it.
    CurvesCalculateChannel(c, ch);
    return TCurvesGraphCursor::Move;
}

void TCurvesGraph::Release(TGimpCurvesTool32 &Tool)
{
    FDrawing = false;
    // No slot or level is -1, so Move cannot continue an old grab.
    Tool.f_grab_point = -1;
}

void DrawCurvesTool(TGimpCurvesTool32 &Tool, int32_t Flags, TImage32 &Graph, TImage32 &XRange,
                    TImage32 &YRange)
{
    Tool.curves_update(Flags, &Graph.Bitmap(), &XRange.Bitmap(), &YRange.Bitmap());
    if (Flags & CURVES_UPDATE_GRAPH)
        Graph.Changed();
    if (Flags & CURVES_UPDATE_XRANGE)
        XRange.Changed();
    if (Flags & CURVES_UPDATE_YRANGE)
        YRange.Changed();
}
