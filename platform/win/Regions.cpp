/*
 * Builds regions as heap-allocated TRegionObject handles around QRegion, combines them and hands
 * them to windows. SetWindowRgn and AnimateWindow hold no window state: they check the handle,
 * send a message through SendMessage and turn the control's answer into their result.
 */
#include "platform/win/Regions.h"

#include <QPolygon>
#include <algorithm>

namespace
{

int32_t Complexity(const QRegion &R)
{
    // Tested first, because an empty region has zero rectangles and would otherwise be reported as
    // complex.
    if (R.isEmpty())
        return NULLREGION;
    return R.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

} // namespace

HRGN CreateRectRgn(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
{
    // Corners (10, 5) and (2, 9) give l 2, r 10, t 5, b 9: a region 8 wide and 4 high at (2, 5).
    const int32_t l = std::min(X1, X2), r = std::max(X1, X2);
    const int32_t t = std::min(Y1, Y2), b = std::max(Y1, Y2);
    return new TRegionObject{QRegion(l, t, r - l, b - t)};
}

HRGN CreatePolygonRgn(const TPoint *Points, int32_t Count, int32_t FillMode)
{
    if (!Points || Count < 3 || (FillMode != ALTERNATE && FillMode != WINDING))
        return nullptr;
    QPolygon p;
    p.reserve(Count);
    for (int32_t i = 0; i < Count; ++i)
        p << QPoint(Points[i].X, Points[i].Y);
    return new TRegionObject{QRegion(p, FillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill)};
}

int32_t CombineRgn(HRGN Dest, HRGN Src1, HRGN Src2, int32_t Mode)
{
    if (!Dest || !Src1 || (Mode != RGN_COPY && !Src2))
        return RGN_ERROR;
    // The result is built apart from Dest, so an unknown mode leaves Dest as it was.
    QRegion r;
    switch (Mode) {
    case RGN_AND:
        r = Src1->Region.intersected(Src2->Region);
        break;
    case RGN_OR:
        r = Src1->Region.united(Src2->Region);
        break;
    case RGN_XOR:
        r = Src1->Region.xored(Src2->Region);
        break;
    case RGN_DIFF:
        r = Src1->Region.subtracted(Src2->Region);
        break;
    case RGN_COPY:
        r = Src1->Region;
        break;
    default:
        return RGN_ERROR;
    }
    Dest->Region = r;
    return Complexity(r);
}

bool DeleteObject(HRGN Region)
{
    if (!Region)
        return false;
    delete Region;
    return true;
}

int32_t SetWindowRgn(HWND Wnd, HRGN Region, bool Redraw)
{
    if (!IsWindow(Wnd))
        return 0;
    if (SendMessage(Wnd, QV_WM_SETWINDOWRGN, Redraw ? 1 : 0, reinterpret_cast<LPARAM>(Region)) == 0)
        return 0;
    // The control has answered by now, so it must have copied the QRegion: a kept handle would
    // point at freed memory.
    delete Region;
    return 1;
}

bool AnimateWindow(HWND Wnd, uint32_t Time, uint32_t Flags)
{
    if (!IsWindow(Wnd))
        return false;
    return SendMessage(Wnd, QV_WM_ANIMATEWINDOW, Time, LPARAM(Flags)) != 0;
}
