/*
 * Takes a decoded picture through the clip's effects and hands the result to the player's
 * OnVideoHook. Run filters and sharpens in place, draws the censors, then leaves by one of three
 * ways: the picture widened onto blurred margins, the pan-zoom window, or the picture as it is.
 * Pan-zoom is painted by the render thread or by PanZoomPainter, from a source copy prepared under
 * the player's lock. The work bitmaps are members reused from picture to picture, so their
 * contents last only until the next one.
 */
#include "src/media/PlayerNewFrameHook.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Resamplers.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/Windows.h"
#include "src/effects/Censors.h"
#include "src/effects/GaussianBlur.h"
#include "src/effects/ImageFilters.h"
#include "src/effects/RGBFilters.h"
#include "src/effects/RenderOpenGL.h"
#include "src/effects/ThreadRGBFilters.h"
#include "src/foundation/BitmapOps.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/StringTable.h"
#include "src/media/PlayClipSettings.h"
#include "src/media/PlayerNew.h"
#include "src/media/ThreadPlayerNewRender.h"
#include "src/timeline/TimeLineTexts.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <mutex>

namespace
{
int32_t RoundNear(double V)
{
    // nearbyint follows the current rounding mode, by default halves to even: 607.5 becomes 608,
    // but 2.5 becomes 2.
    return int32_t(std::nearbyint(V));
}

// A strip of the frame blurred and toned for one margin; Side: the strip is a column band.
std::unique_ptr<TBitmap32> MarginStrip(const TPlayClip &Clip, const TBitmap32 &F, const TRect &Src, bool Side)
{
    auto strip = std::make_unique<TBitmap32>();
    strip->SetResampler(std::make_unique<TDraftResampler>());
    const int32_t sw = std::max(1, Src.Right - Src.Left), sh = std::max(1, Src.Bottom - Src.Top);
    strip->SetSize(sw, sh);
    strip->Draw(strip->BoundsRect(), Src, F);
    // The side that runs along the frame's edge is brought to 300 pixels before the blur, so one
    // BlurRadius looks alike on small and large frames. A side strip of 240 x 1080 becomes 66 x
    // 300 (66.67 cut to 66).
    if (Side)
        ResizeBitmap32(strip.get(), std::max(1, int32_t(300.0 / sh * sw)), 300, true);
    else
        ResizeBitmap32(strip.get(), 300, std::max(1, int32_t(300.0 / sw * sh)), true);
    GaussianBlurBitmap32(*strip, Clip.BlurInfo.BlurRadius);
    // This alpha takes effect when BlurBackgroundFrame blends the strip over black, so a lower
    // value gives a darker margin.
    strip->ResetAlpha(Clip.BlurInfo.BlurTransparent);
    if (Clip.BlurInfo.BlurFlip) {
        if (Side)
            strip->FlipHorz();
        else
            strip->FlipVert();
    }
    strip->SetDrawMode(dmBlend);
    return strip;
}
} // namespace

// The player is kept by reference and must outlive the hook.
TPlayerNewFrameHook::TPlayerNewFrameHook(TPlayerNew &Player) : FPlayer(Player) {}

// Defaulted here, not in the header, because the unique_ptr members need the complete bitmap and
// thread types to delete them.
TPlayerNewFrameHook::~TPlayerNewFrameHook() = default;

TThreadPlayerNewRender *TPlayerNewFrameHook::RenderThread()
{
    if (!FThreadPlayerNewRender && FPlayer.FScreenHandlePZ)
        FThreadPlayerNewRender = std::make_unique<TThreadPlayerNewRender>(&FPlayer, FPlayer.FScreenHandle,
                                                                          FPlayer.FScreenHandlePZ);
    return FThreadPlayerNewRender.get();
}

// The target grows around the unscaled frame in one direction: 1440 x 1080 at 16:9 gives 1920 x
// 1080 with dx 240, while 1920 x 1080 at 9:16 gives 1920 x 3413 with dy 1166. Each margin is cut
// from the frame's own edge on that side, and the frame is drawn last.
void TPlayerNewFrameHook::BlurBackgroundFrame(const TPlayClip &Clip, const TBitmap32 &F, TBitmap32 &T)
{
    const TPoint ratio = Clip.BlurInfo.OutRatio;
    if (ratio.X < 1 || ratio.Y < 1 || F.Empty())
        return;
    const int32_t fw = F.Width(), fh = F.Height();
    int32_t H = fh;
    int32_t W = RoundNear(double(H) / ratio.Y * ratio.X);
    // Keeping the height would make the target narrower than the frame and crop it, so the width
    // is kept and the height grows instead.
    if (W < fw) {
        W = fw;
        H = RoundNear(double(W) / ratio.X * ratio.Y);
    }
    T.SetSize(W, H);
    T.Clear(clBlack32);
    const int32_t dx = (W - fw) / 2, dy = (H - fh) / 2;
    const double s = Clip.BlurInfo.BlurScale > 0 ? Clip.BlurInfo.BlurScale : 1.0;
    if (Clip.BlurInfo.UseBackgroundBlur && (dx > 0 || dy > 0) && Clip.PositionTp == 1) {
        const bool side = dx >= 1;
        // Lengths along the margin's thickness (m) and along the edge (len) of frame and target.
        const int32_t m = side ? dx : dy, fLen = side ? fw : fh, fAcross = side ? fh : fw,
                      tAcross = side ? H : W;
        TRect src1, src2;
        int32_t stripM, stripLen;
        // The strips come from opposite halves of the frame, so a margin thicker than half of it
        // cannot be cut one to one. For 1080 x 1920 at 16:9 with s of 1, m is 1166 against 540:
        // stripM becomes 540 and stripLen 889, the proportions of the 1166 x 1920 margin, so
        // enlarging does not distort.
        if (fLen / 2.0 < m) {
            if (int32_t(fLen * s / 2) < m) {
                stripM = RoundNear(fLen / 2.0 / s);
                stripLen = RoundNear(tAcross / s * fLen / 2.0 / m);
            } else {
                // Here m / s is at most half of fLen, so the strip still stays within its half.
                stripM = RoundNear(m / s);
                stripLen = RoundNear(tAcross / s);
            }
        } else {
            stripM = m;
            stripLen = fAcross;
        }
        // Rounding or a small s can push the lengths past the frame; the clamp keeps both source
        // rectangles inside it.
        stripM = std::clamp(stripM, 1, fLen);
        stripLen = std::clamp(stripLen, 1, fAcross);
        const int32_t off = (fAcross - stripLen) / 2;
        if (side) {
            src1 = Rect(0, off, stripM, off + stripLen);
            src2 = Rect(fw - stripM, off, fw, off + stripLen);
        } else {
            src1 = Rect(off, 0, off + stripLen, stripM);
            src2 = Rect(off, fh - stripM, off + stripLen, fh);
        }
        for (int k = 0; k < 2; ++k) {
            auto strip = MarginStrip(Clip, F, k == 0 ? src1 : src2, side);
            const int32_t pw = side ? RoundNear(m * s) : RoundNear(tAcross * s);
            const int32_t ph = side ? RoundNear(tAcross * s) : RoundNear(m * s);
            ResizeBitmap32(strip.get(), std::max(1, pw), std::max(1, ph), false);
            // The part of the scaled strip next to the frame fills the margin.
            TRect dst = side ? Rect(k == 0 ? 0 : dx + fw, 0, (k == 0 ? 0 : dx + fw) + dx, H)
                             : Rect(0, k == 0 ? 0 : dy + fh, W, (k == 0 ? 0 : dy + fh) + dy);
            const int32_t cw = dst.Right - dst.Left, ch = dst.Bottom - dst.Top;
            // The first strip is read from its left or top end, the second up to its right or
            // bottom end, and surplus length is cut equally at both ends. With m of 240 and s of
            // 1.5 the strip is 360 thick, so sx is 0 for the first and 120 for the second.
            const int32_t sx = side ? (k == 0 ? 0 : strip->Width() - cw) : (strip->Width() - cw) / 2;
            const int32_t sy = side ? (strip->Height() - ch) / 2 : (k == 0 ? 0 : strip->Height() - ch);
            T.Draw(dst, Rect(sx, sy, sx + cw, sy + ch), *strip);
        }
        T.ResetAlpha();
    }
    T.Draw(dx, dy, F);
}

void TPlayerNewFrameHook::RedrawTurnedPanZoom(const TPlayClip &Clip, TBitmap32 &P, TBitmap32 &ABitmap,
                                              int32_t OldW, int32_t OldH, uint32_t Back)
{
    int32_t angle = 0;
    bool fh = false, fv = false;
    Clip.GetAngleRotate(angle, fh, fv);
    // -90 and 270 are the same quarter turn. Turning has to precede mirroring, since a flip made
    // before a quarter turn would end up on the other axis.
    if (angle == -90 || angle == 270)
        P.Rotate270();
    else if (angle == 90)
        P.Rotate90();
    else if (angle == 180)
        P.Rotate180();
    if (fh)
        P.FlipHorz();
    if (fv)
        P.FlipVert();
    if (OldW <= 0 || OldH <= 0 || P.Empty())
        return;
    const bool straight = angle == 0 || angle == 180;
    auto letterbox = [&] {
        // ABitmap's width must be read before SetSize changes it.
        if (straight || OldW < ABitmap.Width())
            ResizeBitmap32(&P, OldW, OldH, true);
        ABitmap.SetSize(OldW, OldH);
        ABitmap.Clear(Back);
        const TRect r = FitRectToAspect(Rect(0, 0, OldW, OldH), P.Width(), P.Height(), 2, 2);
        P.SetDrawMode(dmOpaque);
        ABitmap.Draw(r, P.BoundsRect(), P);
    };
    if (ABitmap.Width() != OldW || angle != 0 || fh || fv)
        letterbox();
    // letterbox sets the height to OldH, so this can hold only when the first test did not; the
    // two never both run.
    if (OldH < ABitmap.Height())
        letterbox();
}

std::atomic<bool> GPUFilterCheckPending{false};

bool CheckGpuFilterResult(const TBitmap32 &Orig, TBitmap32 &Filtered, const QString &GLVersion,
                          const TGpuFilterCheck &Check)
{
    const QCoreApplication *app = QCoreApplication::instance();
    // Off the main thread the flag stays set, which leaves the check to a later picture.
    if (!GPUFilterCheckPending || !app || QThread::currentThread() != app->thread())
        return false;
    // Cleared before any pixel is compared, so a wholly black original also uses up the check: it
    // offers nothing to judge by.
    GPUFilterCheckPending = false;
    TPoint p{-1, -1}, q{-1, -1};
    // FindNonBlackPixel32 answers false when it found a pixel.
    if (FindNonBlackPixel32(p, Orig))
        return false;
    // Testing the one spot known to be visible in Orig avoids scanning Filtered when that spot
    // survived. The mask ignores alpha, and a spot outside Filtered counts as not black.
    const bool blackThere =
        p.X < Filtered.Width() && p.Y < Filtered.Height() && (Filtered.Pixel(p.X, p.Y) & 0x00FFFFFF) == 0;
    if (!blackThere || !FindNonBlackPixel32(q, Filtered))
        return false;
    const int32_t dot = GLVersion.indexOf(u'.');
    // "4.6.0" gives 4. Text without a dot counts as 1 and a part that is no number as 0, so both
    // choose the version message.
    const int32_t major = dot < 0 ? 1 : GLVersion.left(dot).trimmed().toInt();
    const QString &text = major <= 2 ? MSG_GL_VERSION_FILTERS : MSG_ERROR_GPU_FILTERS;
    if (Check.ShowMessage)
        Check.ShowMessage(text, MB_ICONINFORMATION);
    else
        ShowMessageBox(text, MB_ICONINFORMATION);
    Filtered.Assign(Orig);
    if (Check.ResetFilterChoices)
        Check.ResetFilterChoices();
    return true;
}

bool ClipWantsGpuFilters(const TPlayClip &Clip)
{
    return RGBFiltersWanted(Clip.SharpnessFilter, Clip.NoiseReductionFilter);
}

bool RunGpuFilters(TThreadRGBFilters *f, const TPlayClip &Clip, TBitmap32 &ABitmap, uint32_t WaitTimeoutMs,
                   const TGpuFilterCheck &Check, TRGBWork *Work)
{
    // A player without a filter thread shows its pictures unfiltered.
    if (!f || !ClipWantsGpuFilters(Clip))
        return false;
    TRGBFilterRun run;
    run.TimeoutMs = WaitTimeoutMs;
    run.Work = Work;
    if (RGBFiltersOnGpu()) {
        // A thread made without a window draws surfaceless. Until its context is there the
        // processor filters the pictures.
        if (!f->FRenderOpenGL || f->FRenderOpenGL->ThreadID() == 0)
            f->FReCreateOpenGLContext = true;
        else
            run.Thread = f;
    }
    // CheckGpuFilterResult may overwrite the bitmap it is given, hence the copy; what rejects the
    // output is the false returned here. The early return spares ordinary pictures that copy.
    run.AcceptGpuOutput = [&](const TBitmap32 &Before, const TBitmap32 &After) {
        if (!GPUFilterCheckPending)
            return true;
        TBitmap32 after;
        after.Assign(After);
        return !CheckGpuFilterResult(Before, after, f->GLVersion(), Check);
    };
    const TRGBFiltersDone done = RunRGBFilters(ABitmap, Clip.SharpnessFilter, Clip.NoiseReductionFilter, run);
    return done == TRGBFiltersDone::Gpu || done == TRGBFiltersDone::Cpu;
}

// True means the picture is dealt with, even if nothing was delivered because the player stopped
// or the wait ran out. False is returned only before OnVideoHook is called, so Run can pass the
// picture on without a second call.
bool TPlayerNewFrameHook::PanZoom(TPlayClip &Clip, TObject *Sender, TBitmap32 &ABitmap, int64_t APTS,
                                  bool &AUpdate)
{
    TThreadPlayerNewRender *r = RenderThread();
    if (!r && !PanZoomPainter.Draw)
        return false;
    bool gpu = r != nullptr;
    // A missing context is requested and given a millisecond to appear. Without it the GPU path is
    // kept only when there is no CPU painter to turn to.
    if (r && r->FRenderOpenGL->ThreadID() == 0) {
        r->FReCreateOpenGLContext = true;
        QThread::msleep(1);
        // Until the context is there, the CPU draws the same window.
        gpu = r->FRenderOpenGL->ThreadID() != 0 || !PanZoomPainter.Draw;
    }
    const TFloatRect &r1 = Clip.PanZoomInfo.RectBgn, &r2 = Clip.PanZoomInfo.RectEnd;
    // An empty begin window would make the width computed below divide by zero; with either window
    // empty the picture is shown unmoved.
    if (r1.Width() <= 0 || r1.Height() <= 0 || r2.Width() <= 0 || r2.Height() <= 0) {
        AUpdate = false;
        FPlayer.OnVideoHook()(Sender, &ABitmap, APTS, AUpdate);
        return true;
    }
    if (!fBmpPanZoom)
        fBmpPanZoom = std::make_unique<TBitmap32>();
    TBitmap32 &work = gpu ? *r->FBmp32 : *fBmpPanZoom;
    TFloatRect window{0, 0, 1, 1};
    int32_t w = 0;
    const int32_t h = ABitmap.Height();
    {
        std::lock_guard<std::mutex> g(FPlayer.CS());
        const double vx = Clip.VideoSize.X > 0 ? Clip.VideoSize.X : ABitmap.Width();
        const double vy = Clip.VideoSize.Y > 0 ? Clip.VideoSize.Y : ABitmap.Height();
        // Mirroring keeps the window's size: the output has the begin window's aspect.
        w = RoundNear(h / (vy * r1.Height()) * (vx * r1.Width()));
        if (PanZoomPainter.WindowAt)
            window = PanZoomPainter.WindowAt(Clip, APTS);
        work.Assign(ABitmap);
        // Drawn before the window is cut, so the censors move and zoom with the picture; Run skips
        // them for such a clip.
        if (Clip.FCensors && Clip.FCensors->Active())
            Clip.FCensors->DrawCensure(work, std::max<int64_t>(APTS / 1000, 0), int32_t(Clip.FFrameDuration),
                                       0, false, false);
        // VideoSize describes the unturned video: 1920 x 1080 turned by 90 with h of 1920 needs a
        // source 1080 wide.
        const bool turned = Clip.Angle == 90 || Clip.Angle == 270 || Clip.Angle == -90;
        const int32_t sw = turned ? RoundNear(h / vx * vy) : RoundNear(h / vy * vx);
        if (work.Width() != sw)
            ResizeBitmap32(&work, sw, h, false);
        if (gpu) {
            r->FRenderOpenGL->mX = 0;
            r->FRenderOpenGL->mY = 0;
            r->FRenderOpenGL->mWidth = w;
            r->FRenderOpenGL->mHeight = h;
            r->fCurRectPanZoom = window;
        }
    }
    // On the GPU path FBmp32 is both source and result; the CPU path paints into a second bitmap.
    TBitmap32 *panned = &work;
    if (gpu) {
        r->RequestPaint();
        // Bounded wait; a stopped player or a render thread that does not answer delivers nothing.
        bool painted = false;
        // Waiting in steps of 20 ms lets a stop be noticed early; the default 2000 ms allows 100
        // steps.
        for (uint32_t waited = 0; waited < WaitTimeoutMs && !painted; waited += 20) {
            if (FPlayer.PlayState() == psStop)
                return true;
            painted = r->WaitPainted(20);
        }
        if (!painted)
            return true;
    } else {
        if (!fBmpPanned)
            fBmpPanned = std::make_unique<TBitmap32>();
        PanZoomPainter.Draw(work, window, std::max(w, 1), std::max(h, 1), *fBmpPanned);
        panned = fBmpPanned.get();
    }
    const int32_t oldW = ABitmap.Width(), oldH = ABitmap.Height();
    ABitmap.Assign(*panned);
    // Cleared first, so a redraw happens only if this handler asks for it.
    AUpdate = false;
    FPlayer.OnVideoHook()(Sender, &ABitmap, APTS, AUpdate);
    if (AUpdate)
        RedrawTurnedPanZoom(Clip, *panned, ABitmap, oldW, oldH, Color32(FPlayer.BackColor()));
    // The caller gets its bitmap back in the size it passed in.
    if (ABitmap.Width() != oldW || ABitmap.Height() != oldH)
        ABitmap.SetSize(oldW, oldH);
    return true;
}

void TPlayerNewFrameHook::Run(TObject *Sender, TBitmap32 *ABitmap, int64_t APTS, bool &AUpdate)
{
    try {
        if (!ABitmap || ABitmap->Width() <= 0 || ABitmap->Height() <= 0 || !FPlayer.OnVideoHook())
            return;
        TPlayClip *clip = AsPlayClip(FPlayer.VideoItem());
        if (clip) {
            TThreadRGBFilters *filters = FPlayer.FThreadRGBFilters;
            // Held to the end of this block; a thread that does not get the lock goes on at once
            // instead of waiting.
            std::unique_lock<std::mutex> work(fRGBWorkLock, std::try_to_lock);
            RunGpuFilters(filters, *clip, *ABitmap, WaitTimeoutMs, FilterCheck,
                          work.owns_lock() ? &fRGBWork : nullptr);
            const TSharpnessFilter &sh = clip->SharpnessFilter;
            if (filters && sh.FilterType == sftSharpen && sh.Radius > 0 && sh.alpha > 1.0f)
                SharpenBitmap32(*ABitmap, sh.alpha);
        }
        const bool censors = clip && clip->Kind == pckVideoFile && clip->FCensors && clip->FCensors->Active();
        if (censors && !clip->PanZoomInfo.Apply)
            clip->FCensors->DrawCensure(*ABitmap, std::max<int64_t>(APTS / 1000, 0),
                                        int32_t(clip->FFrameDuration), 0, false, false);
        if (clip && clip->Kind == pckVideoFile && !clip->CropInfo.FApply &&
            clip->BlurInfo.UseBackgroundBlur) {
            TBitmap32 work;
            work.SetResampler(std::make_unique<TDraftResampler>());
            work.Assign(*ABitmap);
            // The user's aspect counts only when both parts are set. 720 x 576 at 16:9 is
            // stretched to 1024 x 576 before the margins are measured.
            const TPoint dar = clip->DARUserInfo.X && clip->DARUserInfo.Y ? clip->DARUserInfo : clip->DARInfo;
            if (dar.X && dar.Y)
                ResizeBitmap32(&work, RoundNear(double(work.Height()) / dar.Y * dar.X), work.Height(), false);
            // OutRatio applies to the turned picture; the opposite turn afterwards restores the
            // orientation.
            const int32_t angle = std::abs(clip->Angle);
            if (angle == 90)
                work.Rotate90();
            else if (angle == 270)
                work.Rotate270();
            TBitmap32 blur;
            BlurBackgroundFrame(*clip, work, blur);
            if (angle == 90)
                blur.Rotate270();
            else if (angle == 270)
                blur.Rotate90();
            if (!fBmpTmp)
                fBmpTmp = std::make_unique<TBitmap32>();
            // An output ratio with a zero part builds no background: the picture goes on as it is.
            fBmpTmp->Assign(blur.Empty() ? *ABitmap : blur);
            FPlayer.OnVideoHook()(Sender, fBmpTmp.get(), APTS, AUpdate);
            return;
        }
        if (!clip || clip->Kind != pckVideoFile || !clip->PanZoomInfo.Apply) {
            if (clip && clip->Kind == pckVideoFile) {
                // APTS is a thousand times finer than CutBegin and FFrameDuration. With CutBegin
                // 2000 and frames of 40, pictures before 1960000 are dropped.
                const int64_t frame =
                    clip->FFrameDuration > 0 ? int64_t(clip->FFrameDuration * 1000) : FPlayer.FrameDuration();
                // More than one frame before the cut start: not part of the clip.
                if (APTS < clip->CutBegin * 1000 - frame)
                    return;
            }
            FPlayer.OnVideoHook()(Sender, ABitmap, APTS, AUpdate);
            return;
        }
        // Nothing to draw the motion with: the picture goes on as it is rather than not at all.
        if (!PanZoom(*clip, Sender, *ABitmap, APTS, AUpdate))
            FPlayer.OnVideoHook()(Sender, ABitmap, APTS, AUpdate);
    } catch (...) {
        LogSwallowedException("TPlayerNewFrameHook.Run");
    }
}
