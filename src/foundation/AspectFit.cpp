/*
 * Places a rectangle of a given aspect against a target, either inside it or covering it. Both
 * entry points compare the two aspects to decide which side matches the target, and share one
 * helper that derives the other side and centres it; the aligned variant then moves the result to
 * an edge.
 */
#include "src/foundation/AspectFit.h"

#include "platform/rtl/SysUtils.h"

namespace
{

int32_t RoundInt(double v)
{
    return int32_t(Round(v));
}

// The two shapes differ only in which dimension matches the target; `matchWidth` picks it.
TRect PlaceAspect(const TRect &target, int32_t aw, int32_t ah, bool matchWidth)
{
    const double w = target.Width();
    const double h = target.Height();
    TRect r;
    if (matchWidth) {
        const double extent = w * ah / aw;
        // For a 2:1 picture in a 100x100 target the extent is 50, giving Top 25 and Bottom 75.
        r.Left = target.Left;
        r.Top = RoundInt(target.Top + (h - extent) / 2);
        r.Right = r.Left + target.Width();
        r.Bottom = r.Top + RoundInt(extent);
    } else {
        const double extent = h * aw / ah;
        r.Left = RoundInt(target.Left + (w - extent) / 2);
        r.Top = target.Top;
        r.Right = r.Left + RoundInt(extent);
        r.Bottom = r.Top + target.Height();
    }
    return r;
}

} // namespace

TRect FitAspectInRectAligned(const TRect &target, int32_t aw, int32_t ah, int32_t hAlign, int32_t vAlign)
{
    // A zero height makes the target's ratio meaningless: nothing sensible to fit into.
    if (aw < 1 || ah < 1 || target.Height() == 0)
        return target;
    const double aspect = double(aw) / ah;
    const double targetAspect = double(target.Width()) / target.Height();
    TRect r = PlaceAspect(target, aw, ah, aspect > targetAspect);

    // Taken before any edge moves, because Width() and Height() follow the edges.
    const int32_t width = r.Width();
    const int32_t height = r.Height();
    if (hAlign == 0) {
        r.Left = target.Left;
        r.Right = r.Left + width;
    } else if (hAlign == 1) {
        r.Right = target.Right;
        r.Left = r.Right - width;
    }
    if (vAlign == 0) {
        r.Top = target.Top;
        r.Bottom = r.Top + height;
    } else if (vAlign == 1) {
        r.Bottom = target.Bottom;
        r.Top = r.Bottom - height;
    }
    return r;
}

TRect FitAspectInRect(const TRect &target, int32_t aw, int32_t ah)
{
    if (aw < 1 || ah < 1 || target.Height() == 0)
        return target;
    const double aspect = double(aw) / ah;
    const double targetAspect = double(target.Width()) / target.Height();
    // The comparison is reversed here, so the derived side overflows: 2:1 over 100x100 matches the
    // height and spans -50 to 150.
    return PlaceAspect(target, aw, ah, targetAspect > aspect);
}
