#include "src/titles/LayerDragRules.h"

#include <cmath>
#include <numbers>

TLayerDragKind LayerDragKind(int32_t Corner)
{
    if (Corner == 5)
        return TLayerDragKind::Move;
    if (Corner == 10)
        return TLayerDragKind::Rotate;
    return Corner >= 1 && Corner <= 9 ? TLayerDragKind::Resize : TLayerDragKind::None;
}

TLayerDragStep LayerDragStep(int32_t Corner, const TFloatRect &Reference, float ReferenceAngle,
                             const TFloatRect &Now, float NowAngle)
{
    TLayerDragStep s;
    s.Kind = LayerDragKind(Corner);
    s.Reference = Reference;
    s.Now = Now;
    if (s.Kind == TLayerDragKind::Rotate) {
        s.Da = NowAngle - ReferenceAngle;
        return s;
    }
    s.Dx = Now.Left - Reference.Left;
    s.Dy = Now.Top - Reference.Top;
    if (s.Kind == TLayerDragKind::Resize) {
        // A reference of no width or height cannot give a ratio: the followers keep their size.
        if (Reference.Width() != 0)
            s.Kx = Now.Width() / Reference.Width();
        if (Reference.Height() != 0)
            s.Ky = Now.Height() / Reference.Height();
    }
    return s;
}

TFloatRect FollowLayerPosition(const TLayerDragStep &Step, const TFloatRect &Position)
{
    const TFloatRect &q = Position;
    const TFloatRect &r = Step.Reference;
    switch (Step.Kind) {
    case TLayerDragKind::Move:
        return {q.Left + Step.Dx, q.Top + Step.Dy, q.Right + Step.Dx, q.Bottom + Step.Dy};
    case TLayerDragKind::Rotate: {
        // The follower's centre turns about the reference's centre; its size stays.
        const double a = double(Step.Da) / 180.0 * std::numbers::pi;
        const double cx = (double(r.Left) + r.Right) / 2, cy = (double(r.Top) + r.Bottom) / 2;
        const double ox = (double(q.Left) + q.Right) / 2 - cx, oy = (double(q.Top) + q.Bottom) / 2 - cy;
        const double x = cx + ox * std::cos(a) + oy * std::sin(a);
        const double y = cy - ox * std::sin(a) + oy * std::cos(a);
        const double w = q.Width(), h = q.Height();
        return {float(x - w / 2), float(y - h / 2), float(x + w / 2), float(y + h / 2)};
    }
    case TLayerDragKind::Resize: {
        const float left = Step.Now.Left + Step.Kx * (q.Left - r.Left);
        const float top = Step.Now.Top + Step.Ky * (q.Top - r.Top);
        return {left, top, left + q.Width() * Step.Kx, top + q.Height() * Step.Ky};
    }
    case TLayerDragKind::None:
        break;
    }
    return q;
}

TFloatRect KeepLayerOnPage(const TFloatRect &Location, const TFloatPoint &PageSize,
                           const TFloatPoint &ViewScale)
{
    TFloatRect l = Location;
    const float w = l.Width(), h = l.Height();
    const float mx = 5 * ViewScale.X, my = 5 * ViewScale.Y;
    // Each edge in turn; the opposite one follows so that the size stays.
    if (l.Top + h < my)
        l.Top = my - h;
    if (PageSize.Y - my < l.Top)
        l.Top = PageSize.Y - my;
    if (l.Left + w < mx)
        l.Left = mx - w;
    if (PageSize.X - mx < l.Left)
        l.Left = PageSize.X - mx;
    l.Right = l.Left + w;
    l.Bottom = l.Top + h;
    return l;
}
