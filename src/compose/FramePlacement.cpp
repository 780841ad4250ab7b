/*
 * Holds the geometry and drawing steps shared by frame composition and clip playback. One group
 * computes sizes and rectangles for fitting or covering an area; another cuts, turns and places
 * bitmaps or runs the colour correction. For pan and zoom, a window in fractions of the source is
 * eased between two rectangles, mirrored to match the clip's flips, and drawn enlarged to the
 * output; PlayerPanZoomPainter hands these steps over as a pair. Times inside a clip are in
 * microseconds, while the motion and cut settings are in milliseconds and are multiplied by 1000
 * on the way in.
 */
#include "src/compose/FramePlacement.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Resamplers.h"
#include "platform/gr32/Transforms.h"
#include "platform/rtl/SysUtils.h"
#include "src/effects/QorvQtEffects.h"
#include "src/media/PlayClipSettings.h"
#include "src/project/BlurredBackground.h"
#include "src/project/VideoItem.h"

#include <algorithm>
#include <cfenv>
#include <mutex>

namespace
{

int32_t RoundPlace(double Value)
{
    return int32_t(Round(Value));
}

} // namespace

namespace compose
{

TRect FitRect(int32_t W, int32_t H, const TRect &Box)
{
    const int32_t bw = Box.Width(), bh = Box.Height();
    if (W <= 0 || H <= 0 || bw <= 0 || bh <= 0)
        return Box;
    const double aspect = double(W) / H;
    // A picture wider than the box takes its full width: 1920x1080 in an 800x600 box becomes
    // 800x450, placed 75 below the top. Otherwise it takes the full height and is centred
    // sideways.
    if (aspect > double(bw) / bh) {
        const int32_t height = RoundPlace(bw / aspect);
        return Bounds(Box.Left, RoundPlace(Box.Top + (bh - bw / aspect) / 2), bw, height);
    }
    const double inverse = double(H) / W;
    return Bounds(RoundPlace(Box.Left + (bw - bh / inverse) / 2), Box.Top, RoundPlace(bh / inverse), bh);
}

TPoint CoverSize(int32_t W, int32_t H, int32_t CanvasW, int32_t CanvasH)
{
    if (W <= 0 || H <= 0)
        return TPoint{CanvasW, CanvasH};
    TPoint s{CanvasW, RoundPlace(double(CanvasW) / W * H)};
    // Matching the width may leave the height short: 1920x800 over 800x450 gives 800x333, so the
    // height is matched instead and the result is 1080x450.
    if (s.Y < CanvasH)
        s = TPoint{RoundPlace(double(CanvasH) * W / H), CanvasH};
    return s;
}

void TurnQuarter(TBitmap32 &Picture, int32_t Angle)
{
    // -90 counts as 270, and angles not listed leave the picture as it is. Quarter turns swap
    // width and height, so sizes taken before the call no longer hold.
    if (Angle == 90)
        Picture.Rotate90();
    else if (Angle == 180)
        Picture.Rotate180();
    else if (Angle == 270 || Angle == -90)
        Picture.Rotate270();
}

void CutArea(TBitmap32 &Picture, const TRect &Area, bool Clip)
{
    if (Clip) {
        const int32_t w = Picture.Width(), h = Picture.Height();
        // An inverted area collapses to nothing, and an area wholly outside the picture leaves it
        // empty. An area from -10 to 50 across gives a part 50 wide, not 60.
        const TRect r{std::clamp(Area.Left, 0, w), std::clamp(Area.Top, 0, h),
                      std::clamp(std::max(Area.Right, Area.Left), 0, w),
                      std::clamp(std::max(Area.Bottom, Area.Top), 0, h)};
        TBitmap32 part(r.Right - r.Left, r.Bottom - r.Top);
        if (!part.Empty())
            part.Draw(0, 0, r, Picture);
        Picture.Assign(part);
        return;
    }
    if (Area.Width() <= 0 || Area.Height() <= 0 || Picture.Empty())
        return;
    TBitmap32 part(Area.Width(), Area.Height());
    // Without clipping the result has the full size of Area, and what lies outside the picture is
    // opaque black. An area from -10 to 50 across gives 60 columns, the first 10 of them black.
    part.Clear(0xFF000000u);
    TRect inside;
    if (IntersectRect(inside, Area, Picture.BoundsRect()))
        part.Draw(inside.Left - Area.Left, inside.Top - Area.Top, inside, Picture);
    // The part starts with the default draw mode, so the picture's own is handed on before the
    // part takes its place.
    part.SetDrawMode(Picture.DrawMode());
    Picture.Assign(part);
}

TColor32 BackgroundColour(bool UseColour, TColor Colour)
{
    return UseColour ? SetAlpha(Color32(Colour), 0xFF) : clBlack32;
}

void PlaceOnBackground(TBitmap32 &Target, const TRect &Inner, TBitmap32 &Picture, TColor32 Back,
                       bool Exchange)
{
    if (Exchange && Inner == Target.BoundsRect() && Picture.Width() == Target.Width() &&
        Picture.Height() == Target.Height()) {
        // The storage is swapped instead of copied, so Picture holds the target's former pixels
        // afterwards and callers that pass Exchange must not read it as the picture.
        Target.ExchangeStorage(Picture);
        return;
    }
    const int32_t w = Target.Width(), h = Target.Height();
    const TRect in{std::clamp(Inner.Left, 0, w), std::clamp(Inner.Top, 0, h), std::clamp(Inner.Right, 0, w),
                   std::clamp(Inner.Bottom, 0, h)};
    if (in.Left >= in.Right || in.Top >= in.Bottom) {
        Target.FillRectS(0, 0, w, h, Back);
        return;
    }
    // Four bands fill just what lies around the inner rectangle, so pixels under the picture are
    // not painted twice. With a target of 800x450 and an inner rectangle from 100 to 700 at full
    // height, the upper and lower bands are empty and the side bands are 100 wide each.
    Target.FillRectS(0, 0, w, in.Top, Back);
    Target.FillRectS(0, in.Bottom, w, h, Back);
    Target.FillRectS(0, in.Top, in.Left, in.Bottom, Back);
    Target.FillRectS(in.Right, in.Top, w, in.Bottom, Back);
    if (Picture.Empty())
        return;
    Picture.SetDrawMode(dmOpaque);
    // The unclamped rectangle is used here, so a picture that reaches past the target keeps its
    // scale and position.
    if (Inner.Right - Inner.Left == Picture.Width() && Inner.Bottom - Inner.Top == Picture.Height())
        Target.Draw(Inner.Left, Inner.Top, Picture);
    else
        Target.Draw(Inner, Picture.BoundsRect(), Picture);
}

bool DrawBlurredMargins(const TBlurInfo &Blur, int32_t Tp, const TBitmap32 &Picture, TBitmap32 &Target)
{
    const int32_t a = (Target.Width() - Picture.Width()) / 2, b = (Target.Height() - Picture.Height()) / 2;
    // The margins are halved as integers, so a difference of one pixel counts as none. On false
    // nothing has been drawn and the caller must draw the picture itself.
    if (!Blur.UseBackgroundBlur || Tp != 1 || (a <= 0 && b <= 0))
        return false;
    DrawOnBlurredBackground(Blur, Picture, Target);
    return true;
}

void ColourCorrect(TQorvQtEffects &Qt, TBitmap32 &Picture)
{
    std::lock_guard<std::recursive_mutex> lock(Qt.CS());
    // The correction's arithmetic may overflow on odd pictures; that must not trap.
    std::fenv_t env;
    std::feholdexcept(&env);
    // The destructor brings the floating-point state back even when the correction throws. It is
    // declared after the lock and so runs before the lock is released.
    struct TRestore {
        std::fenv_t &E;
        ~TRestore() { std::fesetenv(&E); }
    } restore{env};
    Qt.AvrBrightClear();
    Qt.BlurBitmapDelete();
    Qt.Prepare(Picture);
    Qt.OnPaint(Picture);
}

void DrawPanZoomFrame(const TBitmap32 &Source, const TFloatRect &RoundPlace, int32_t Width, int32_t Height,
                      TBitmap32 &Target)
{
    // RoundPlace is the window here, in fractions of the source, and hides the rounding function
    // of that name. An empty window or source leaves the target black.
    Target.SetSize(Width, Height);
    Target.Clear(clBlack32);
    const double l = double(RoundPlace.Left) * Source.Width(), t = double(RoundPlace.Top) * Source.Height();
    const double w = double(RoundPlace.Right - RoundPlace.Left) * Source.Width(),
                 h = double(RoundPlace.Bottom - RoundPlace.Top) * Source.Height();
    if (Target.Empty() || Source.Empty() || w <= 0 || h <= 0)
        return;
    // Output pixel centres fall evenly over the rectangle, as in the GPU's drawing.
    TAffineTransformation map;
    map.SetSrcRect(TFloatRect{TFloat(l), TFloat(t), TFloat(l + w), TFloat(t + h)});
    // The shift comes before the scaling because it is in source pixels. For a source 1600 wide, a
    // window from 0.25 to 0.75 and an output of 800, l is 400, w is 800 and the scale is 1.
    map.Translate(-l, -t);
    map.Scale(Width / w, Height / h);
    // Sampled as the GPU samples its clamped texture, linearly with the edge pixels repeated,
    // whatever the source's own sampling: a decoded frame's is the nearest pixel, which leaves a
    // zoomed picture blocky where no graphics card draws it.
    TLinearResampler linear;
    linear.SetPixelAccessMode(pamUnsafe);
    Transform(Target, Source, map, linear, TPixelCombineInfo{});
}

namespace
{

// The eased window of a motion from B to E at T (microseconds from the clip's start), the clip
// starting TimeStart into its source and lasting Length.
TFloatRect EasedWindow(TMotionType Motion, const TFloatRect &B, const TFloatRect &E, int64_t TimeBgn,
                       int64_t Duration, int64_t T, int64_t TimeStart, int64_t Length)
{
    double p;
    // A negative begin or duration spreads the motion over the whole clip, and a zero duration
    // shows its end at once. Otherwise, with T = 1500000, TimeStart = 0, TimeBgn = 1000 and
    // Duration = 2000, p is 500000 / 2000000 = 0.25.
    if (TimeBgn < 0 || Duration < 0)
        p = Length > 0 ? double(T) / double(Length) : 1.0;
    else if (Duration == 0)
        p = 1.0;
    else
        p = double(T + TimeStart - TimeBgn * 1000) / double(Duration * 1000);
    // A frame just before the clip's start shows the motion's start, not beyond it.
    const double e = EaseMotion(Motion, float(std::clamp(p, 0.0, 1.0)));
    const auto lerp = [e](double a, double b) { return float(a + (b - a) * e); };
    return TFloatRect{lerp(B.Left, E.Left), lerp(B.Top, E.Top), lerp(B.Right, E.Right),
                      lerp(B.Bottom, E.Bottom)};
}

} // namespace

TFloatRect PanZoomWindowAt(const TPanZoomInfo &Info, int64_t T, int64_t TimeStart, int64_t Length)
{
    return EasedWindow(Info.TpMotion, Info.RectBgn, Info.RectEnd, Info.TimeBgn, Info.Duration, T, TimeStart,
                       Length);
}

TFloatRect MirrorPanZoomWindow(TFloatRect RoundPlace, int32_t Angle, bool FlipH, bool FlipV)
{
    const bool straight = Angle == 0 || Angle == 180 || Angle == -180;
    const bool quarter = Angle == 90 || Angle == 270 || Angle == -90;
    const TFloat w = RoundPlace.Right - RoundPlace.Left, h = RoundPlace.Bottom - RoundPlace.Top;
    // After a quarter turn the picture's axes are exchanged, so a vertical flip mirrors the window
    // sideways and a horizontal one mirrors it up and down. A window from 0.1 to 0.4 moves to 0.6
    // to 0.9 with its width unchanged. Angles outside both groups leave the window alone.
    if ((FlipH && straight) || (FlipV && quarter)) {
        RoundPlace.Left = 1 - (RoundPlace.Left + w);
        RoundPlace.Right = RoundPlace.Left + w;
    }
    if ((FlipV && straight) || (FlipH && quarter)) {
        RoundPlace.Top = 1 - (RoundPlace.Top + h);
        RoundPlace.Bottom = RoundPlace.Top + h;
    }
    return RoundPlace;
}

TFloatRect PlayClipPanZoomWindow(const TPlayClip &Clip, int64_t APTS)
{
    const TPlayPanZoomInfo &pz = Clip.PanZoomInfo;
    TFloatRect b = pz.RectBgn, e = pz.RectEnd;
    if (Clip.Kind == pckVideoFile) {
        // A file's player counts in the file's own time; the motion's begin does too.
        const int64_t start = Clip.CutBegin * 1000;
        // The start is subtracted for motions that span the clip and added back inside EasedWindow
        // for timed ones. With CutBegin = 5000, APTS = 6000000, TimeBgn = 5500 and Duration =
        // 1000, p is 0.5.
        b = EasedWindow(pz.TpMotion, b, e, pz.TimeBgn, pz.Duration, APTS - start, start,
                        Clip.CutDuration * 1000);
    } else {
        // Clips of other kinds count from zero, and without a cut length their full duration is
        // used.
        const int64_t length = (Clip.CutDuration > 0 ? Clip.CutDuration : Clip.Duration) * 1000;
        b = EasedWindow(pz.TpMotion, b, e, pz.TimeBgn, pz.Duration, APTS, 0, length);
    }
    return MirrorPanZoomWindow(b, Clip.Angle, Clip.FlipH, Clip.FlipV);
}

TPanZoomPainter PlayerPanZoomPainter()
{
    return TPanZoomPainter{PlayClipPanZoomWindow, DrawPanZoomFrame};
}

TPoint PanZoomOutputSize(int32_t RectW, int32_t RectH, int32_t FrameW, int32_t FrameH)
{
    TPoint o{FrameW, RectW > 0 ? RoundPlace(double(FrameW) / RectW * RectH) : FrameH};
    // The width is matched first; if that is too tall, the height is. A 1000x1000 rectangle in an
    // 800x450 frame gives 800x800 and then 450x450. A side that is not positive falls back to the
    // frame's.
    if (o.Y > FrameH)
        o = TPoint{RectH > 0 ? RoundPlace(double(FrameH) / RectH * RectW) : FrameW, FrameH};
    return o;
}

bool PlainClipFrame(const TPlainFrameFacts &Facts)
{
    const TPoint &o = Facts.Output;
    const TRect whole{0, 0, o.X, o.Y};
    // True means the decoded frame already equals the output, with the same size, the same place
    // and nothing to apply. One failing condition is enough for false, and the size test keeps an
    // empty frame from matching an empty output.
    return Facts.FileClip && !Facts.PanZoom && !Facts.Filters && !Facts.ColourCorrection &&
           !Facts.BackgroundBlur && !Facts.Effects && Facts.StandardYuv && o.X > 0 && o.Y > 0 &&
           Facts.Frame.X == o.X && Facts.Frame.Y == o.Y && Facts.Place == whole;
}

} // namespace compose
