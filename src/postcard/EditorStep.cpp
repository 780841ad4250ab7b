/*
 * Works out rectangles for the layered view and switches the editor's timers off and on around a
 * rebuild. The three geometry functions keep no state: they work from their arguments and hand the
 * result back by value or through a reference. TEditorTimers does hold state between calls, so a
 * suspend has to come before the resume that undoes it.
 */
#include "src/postcard/EditorStep.h"

#include "platform/vcl/Timer.h"

#include <cmath>
#include <numbers>

namespace postcard
{

TFloatRect CarryDrag(int32_t Handle, const TFloatRect &Ref, float RefAngle, const TFloatRect &Now,
                     float NowAngle, const TFloatRect &Q, float &AngleDelta)
{
    AngleDelta = 0;
    TFloatRect p = Q;
    if (Handle == DragHandleBody) {
        const TFloat dx = Now.Left - Ref.Left, dy = Now.Top - Ref.Top;
        p = {Q.Left + dx, Q.Top + dy, Q.Right + dx, Q.Bottom + dy};
    } else if (Handle == DragHandleRotate) {
        // The mate circles the centre of Ref by the angle gained, in degrees, and keeps its own
        // size. With Y growing downward, a mate 10 to the right of that centre ends 10 above it
        // after +90.
        const float da = NowAngle - RefAngle;
        const double rad = double(da) / 180.0 * std::numbers::pi;
        const double c = std::cos(rad), s = std::sin(rad);
        const double c0x = (Ref.Left + Ref.Right) / 2.0, c0y = (Ref.Top + Ref.Bottom) / 2.0;
        const double cqx = (Q.Left + Q.Right) / 2.0, cqy = (Q.Top + Q.Bottom) / 2.0;
        const double x = c0x + (cqx - c0x) * c + (cqy - c0y) * s;
        const double y = c0y - (cqx - c0x) * s + (cqy - c0y) * c;
        const double w = Q.Right - Q.Left, h = Q.Bottom - Q.Top;
        p = {TFloat(x - w / 2), TFloat(y - h / 2), TFloat(x + w / 2), TFloat(y + h / 2)};
        AngleDelta = da;
    } else {
        // Offsets from Ref and the mate's size grow by the same factors: Ref 0..100 dragged to
        // 0..200 gives sx = 2, so a mate at 50..70 lands at 100..140.
        const TFloat rw = Ref.Right - Ref.Left, rh = Ref.Bottom - Ref.Top;
        // A reference without extent gives no factor to scale by.
        const TFloat sx = rw != 0 ? (Now.Right - Now.Left) / rw : 1;
        const TFloat sy = rh != 0 ? (Now.Bottom - Now.Top) / rh : 1;
        p.Left = Now.Left + sx * (Q.Left - Ref.Left);
        p.Top = Now.Top + sy * (Q.Top - Ref.Top);
        p.Right = p.Left + sx * (Q.Right - Q.Left);
        p.Bottom = p.Top + sy * (Q.Bottom - Q.Top);
    }
    return p;
}

bool KeepOnPage(TFloatRect &Location, const TFloatPoint &ViewScale, const TFloatPoint &FormatSize)
{
    TFloat l = Location.Left, t = Location.Top, r = Location.Right, b = Location.Bottom;
    const TFloat w = r - l, h = b - t;
    const TFloat sx = 5 * ViewScale.X, sy = 5 * ViewScale.Y;
    if (!(b < sy || r < sx || t > FormatSize.Y - sy || l > FormatSize.X - sx))
        return false;
    // Only the position changes, never the size. With a margin of 10, a layer at -50..-10 moves to
    // -30..10. The far-edge test comes second and so wins on a page too small for both margins.
    if (b < sy)
        t = sy - h;
    if (t > FormatSize.Y - sy)
        t = FormatSize.Y - sy;
    if (r < sx)
        l = sx - w;
    if (l > FormatSize.X - sx)
        l = FormatSize.X - sx;
    Location = {l, t, l + w, t + h};
    return true;
}

TRect FitProjectView(int32_t ClientW, int32_t ClientH, int32_t RatioX, int32_t RatioY, int32_t VideoW,
                     int32_t VideoH)
{
    int32_t w, h = ClientH, left, top = 0;
    if (RatioX > 0 && RatioY > 0) {
        w = int32_t(std::lround(double(h) * RatioX / RatioY));
        if (w > ClientW)
            w = ClientW;
        // The unclamped width is worked out again so that either a clamp or the rounding to 4
        // triggers a new height. Client 1000x451 at 16:9 gives 802, cut to 800, hence height 450.
        const int32_t before = int32_t(std::lround(double(h) * RatioX / RatioY));
        w -= w % 4;
        if (w != before)
            h = int32_t(std::lround(double(w) * RatioY / RatioX));
        top = (ClientH - h) / 2;
        left = (ClientW - w) / 2;
    } else {
        const double ratio = VideoW > 0 && VideoH > 0 ? double(VideoW) / VideoH : 16.0 / 9.0;
        w = int32_t(std::lround(h * ratio));
        left = (ClientW - w) / 2;
        if (ClientW < w) {
            left = 0;
            w = ClientW;
            h = int32_t(std::lround(w / ratio));
            top = (ClientH - h) / 2;
        }
    }
    return TRect{left, top, left + w, top + h};
}

void TEditorTimers::SuspendEditorTimers()
{
    // A second suspend would record the timers as already off, and the resume would then leave
    // them off.
    if (fVyqUpdating)
        return;
    fVyqUpdating = true;
    FTmrVYQUpdate = FVYQUpdate && FVYQUpdate->Enabled();
    FTmrLoadVideo = FLoadVideo && FLoadVideo->Enabled();
    FTmrResize = FResize && FResize->Enabled();
    for (TTimer *t : {FVYQUpdate, FLoadVideo, FResize, FView})
        if (t)
            t->SetEnabled(false);
}

void TEditorTimers::ResumeEditorTimers()
{
    if (!fVyqUpdating)
        return;
    if (FView)
        FView->SetEnabled(true);
    if (FVYQUpdate)
        FVYQUpdate->SetEnabled(FTmrVYQUpdate);
    if (FLoadVideo)
        FLoadVideo->SetEnabled(FTmrLoadVideo);
    if (FResize)
        FResize->SetEnabled(FTmrResize);
    fVyqUpdating = false;
}

} // namespace postcard
