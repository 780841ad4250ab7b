/*
 * Turns a decoded picture into a frame of the size given in Env. ComposeFrame takes a full path
 * when the picture needs turning, aspect correction, cropping or colour correction, and a shorter
 * one otherwise. Both place the picture by its position mode, run the effects, fit the result and
 * centre it on the background or on blurred margins. The working bitmap W is changed in place from
 * step to step, so each step measures what the one before it left. Failures in colour correction
 * and effects are logged and the frame is still delivered. ComposePlain is a separate route
 * without either.
 */
#include "src/compose/FrameCompose.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/SysUtils.h"
#include "src/compose/FramePlacement.h"
#include "src/effects/QorvQtEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/BitmapOps.h"
#include "src/project/VideoItemFile.h"

#include <algorithm>

namespace
{

bool IsSet(TPoint P)
{
    // One zero component is enough to count as unset, which keeps the aspect divisions below from
    // dividing by zero.
    return P.X != 0 && P.Y != 0;
}

void Background(TBitmap32 &E, const TComposeItem &Item)
{
    // The item's own colour counts for kinds 1 and 2; other kinds get black.
    E.Clear(compose::BackgroundColour((Item.Kind == 1 || Item.Kind == 2) && Item.UseBackgroundColor,
                                      Item.BackgroundColor));
}

// W := the block (X, Y, W, H) of W, clipped to the picture.
void CutBlock(TBitmap32 &W, int32_t X, int32_t Y, int32_t Cw, int32_t Ch)
{
    compose::CutArea(W, Bounds(X, Y, std::max(Cw, 0), std::max(Ch, 0)), true);
}

void Stretch(TBitmap32 &W, int32_t Tw, int32_t Th)
{
    if (Tw > 0 && Th > 0 && (Tw != W.Width() || Th != W.Height()))
        ResizeBitmap32(&W, Tw, Th, false);
}

// Covers the frame; what overflows is cut.
void Fill(const TBitmap32 &S, TBitmap32 &W, int32_t Fw, int32_t Fh)
{
    if (S.Empty())
        return;
    TBitmap32 T;
    T.Assign(S);
    const TPoint C = compose::CoverSize(T.Width(), T.Height(), Fw, Fh);
    ResizeBitmap32(&T, C.X, C.Y, true);
    W.SetSize(Fw, Fh);
    W.Clear(0);
    // The offsets are negative where the picture overflows: 1000x1000 for an 800x450 frame becomes
    // 800x800 and is drawn at y = -175, losing 175 rows above and below.
    W.Draw(int32_t(Round((Fw - T.Width()) / 2.0)), int32_t(Round((Fh - T.Height()) / 2.0)), T);
}

void Custom(const TBitmap32 &S, TBitmap32 &W, const TPositionInfo &P, int32_t Fw, int32_t Fh)
{
    TBitmap32 T;
    T.Assign(S);
    // Without a positive width and height the picture keeps its own size and just the offset
    // applies.
    if (P.Width > 0 && P.Height > 0)
        ResizeBitmap32(&T, P.Width, P.Height, true);
    W.SetSize(Fw, Fh);
    W.Clear(0);
    W.Draw(P.X, P.Y, T);
}

void ApplyEffectStack(TBitmap32 &W, const TComposeEnv &Env)
{
    TVideoEffectsManager *M = Env.Effects;
    if (!M || M->IsActive().none())
        return;
    try {
        // The manager is shared, so its time, rectangle and painting are set and used under one
        // lock; otherwise another thread could change them in between.
        std::lock_guard L(M->CS());
        M->IgnoreRotate = true;
        // FirstFramePosition is a marker and not a time, so the manager keeps the time it has.
        if (Env.PTS != FirstFramePosition)
            M->SetCurrentPTS(Env.PTS);
        M->SetEffectRect(TRect{0, 0, W.Width(), W.Height()});
        M->OnOutputPaint(W, false);
    } catch (...) {
        LogSwallowedException("ApplyEffectStack");
    }
}

void FitInto(TBitmap32 &W, int32_t Fw, int32_t Fh)
{
    if (!W.Empty())
        ResizeBitmap32(&W, Fw, Fh, true);
}

void ColourCorrection(TBitmap32 &W, TQorvQtEffects &Qt)
{
    try {
        compose::ColourCorrect(Qt, W);
    } catch (...) {
        LogSwallowedException("ComposeFrame.ColourCorrection");
    }
}

} // namespace

TComposeItem ComposeItemOf(const TVideoItem &Item)
{
    TComposeItem C;
    C.Kind = Item.TypeItem;
    C.CropInfo = Item.CropInfo;
    C.PositionInfo = Item.PositionInfo;
    C.PanZoom = Item.PanZoomInfo.Apply;
    C.BlurInfo = Item.BlurInfo;
    C.OrigSize = Item.OrigSize;
    C.UseBackgroundColor = Item.UseBackgroundColor();
    C.BackgroundColor = Item.BackgroundColor();
    // Items that are not video files keep (0, 0) for both aspects, which IsSet reads as unset, and
    // never ask for colour correction.
    if (const auto *F = dynamic_cast<const TVideoItemFile *>(&Item)) {
        C.HasQtData = !Item.EffectsQtData.isEmpty();
        C.DARInfo = F->DARInfo;
        C.DARUserInfo = F->DARUserInfo;
    }
    return C;
}

int32_t AspectDelta(const TBitmap32 &O, const TComposeItem &Item, const TComposeEnv &Env)
{
    if (Env.IsImage || !IsSet(Env.DARInfo) || Item.PanZoom)
        return 0;
    // A 720x576 picture shown at 16:9 should be 720 / 16 * 9 = 405 high, so the result is 171. It
    // is negative when the picture has to grow taller.
    return O.Height() - int32_t(Round(double(O.Width()) / Env.DARInfo.X * Env.DARInfo.Y));
}

bool ComposeFrame(const TBitmap32 &O, TBitmap32 &E, TComposeItem &Item, const TComposeEnv &Env)
{
    if (O.Empty())
        return false;
    const int32_t Fw = Env.FrameWidth, Fh = Env.FrameHeight;
    const int32_t A = Env.Effects ? Env.Effects->AngleRotate() : 0;
    const int32_t D = AspectDelta(O, Item, Env);
    const bool Video = Item.Kind == 1;
    const bool Blur = Item.BlurInfo.UseBackgroundBlur;
    TBitmap32 W;
    if (A != 0 || D != 0 || Item.CropInfo.FApply || (Video && Item.HasQtData)) {
        W.Assign(O);
        if (Video && Item.HasQtData && Env.Qt)
            ColourCorrection(W, *Env.Qt);
        TCropInfo C = Item.CropInfo;
        if (Item.CropInfo.FApply) {
            // Ref is the caller's item: a source size filled in here stays there and is reused for
            // later frames, which is why Item is not const. The scaling further down touches the
            // copy C alone.
            TCropInfo &Ref = Item.CropInfo;
            if (Ref.SrcSize.X == 0 && Ref.SrcSize.Y == 0) {
                Ref.SrcSize = Item.OrigSize;
                if (Video && IsSet(Item.DARUserInfo))
                    Ref.SrcSize = TPoint{
                        Item.OrigSize.X,
                        int32_t(Round(double(Item.OrigSize.X) / Item.DARUserInfo.X * Item.DARUserInfo.Y))};
            }
            C = Ref;
            const double SX = Ref.SrcSize.X, SY = Ref.SrcSize.Y;
            // Source size and crop shrink together, so the block stays the same part of the
            // picture: 1920x1080 becomes 1280x720 and a crop at X = 960 moves to 640. A wide
            // 2560x1080 first gives 1707x720 and then, being over 1280, 1280x540. Both steps start
            // from SX and SY, so rounding does not add up.
            if ((C.SrcSize.X > 1280 || C.SrcSize.Y > 720) && !Blur && SX > 0 && SY > 0) {
                if (C.SrcSize.Y > 720) {
                    C.SrcSize.Y = 720;
                    C.SrcSize.X = int32_t(Round(720.0 / SY * SX));
                }
                if (C.SrcSize.X > 1280) {
                    C.SrcSize.X = 1280;
                    C.SrcSize.Y = int32_t(Round(1280.0 / SX * SY));
                }
                C.X = int32_t(Round(C.X / SX * C.SrcSize.X));
                C.Y = int32_t(Round(C.Y / SY * C.SrcSize.Y));
                C.W = int32_t(Round(C.W / SX * C.SrcSize.X));
                C.H = int32_t(Round(C.H / SY * C.SrcSize.Y));
            }
        }
        // An uncropped video is widened to its display aspect at unchanged height, the user's
        // choice going before the file's own: 720x576 at 16:9 becomes 1024x576.
        if (!Item.CropInfo.FApply && !Item.PanZoom && !Blur && Video) {
            const TPoint R = IsSet(Item.DARUserInfo) ? Item.DARUserInfo : Item.DARInfo;
            if (IsSet(R))
                Stretch(W, int32_t(Round(double(W.Height()) / R.Y * R.X)), W.Height());
        }
        // The whole picture takes the aspect of the crop's source size, at the largest size that
        // fits the frame, before the block is cut. For a source of 1000x500 and a frame of
        // 800x450, H is 400 and the picture becomes 800x400.
        if (D != 0 && Item.CropInfo.FApply && !Blur && C.SrcSize.X > 0 && C.SrcSize.Y > 0) {
            const int32_t H = int32_t(Round(double(Fw) / C.SrcSize.X * C.SrcSize.Y));
            if (H < Fh)
                Stretch(W, Fw, H);
            else
                Stretch(W, int32_t(Round(double(Fh) / C.SrcSize.Y * C.SrcSize.X)), Fh);
        }
        if (Item.CropInfo.FApply && (!Blur || Video)) {
            if (C.SrcSize.X == 0)
                C.SrcSize.X = C.W;
            if (C.SrcSize.Y == 0)
                C.SrcSize.Y = C.H;
            if (C.SrcSize.X > 0 && C.SrcSize.Y > 0) {
                // The crop is given in units of SrcSize while W may have been stretched, so it is
                // scaled to W's present pixels. With W 800 wide and a source width of 1280, Kx is
                // 0.625 and X = 640 lands on 400.
                const double Kx = double(W.Width()) / C.SrcSize.X, Ky = double(W.Height()) / C.SrcSize.Y;
                CutBlock(W, int32_t(Round(C.X * Kx)), int32_t(Round(C.Y * Ky)), int32_t(Trunc(C.W * Kx)),
                         int32_t(Trunc(C.H * Ky)));
            }
        }
        // The crop refers to the unturned picture, so turning comes after it; the position mode
        // needs the final width and height, so it follows.
        compose::TurnQuarter(W, A);
        if (Item.PositionInfo.Tp == 0) {
            TBitmap32 S;
            S.Assign(W);
            Fill(S, W, Fw, Fh);
        } else if (Item.PositionInfo.Tp == 2) {
            TBitmap32 S;
            S.Assign(W);
            Custom(S, W, Item.PositionInfo, Fw, Fh);
        }
        // The effects run on whichever height is smaller: a low picture is painted before it is
        // enlarged, a taller one after it is reduced.
        if (W.Height() < Fh) {
            ApplyEffectStack(W, Env);
            FitInto(W, Fw, Fh);
        } else {
            FitInto(W, Fw, Fh);
            ApplyEffectStack(W, Env);
        }
        if (E.Width() != Fw || E.Height() != Fh)
            E.SetSize(Fw, Fh);
        // A picture that covers the frame exactly needs no background and is copied whole.
        if (E.Width() == W.Width() && E.Height() == W.Height() && !Blur) {
            E.Assign(W);
            return true;
        }
        Background(E, Item);
        const int32_t Dx = (Fw - W.Width()) / 2, Dy = (Fh - W.Height()) / 2;
        // Blurred margins as the film has them; they draw the picture too.
        if (!Video || !compose::DrawBlurredMargins(Item.BlurInfo, Item.PositionInfo.Tp, W, E))
            E.Draw(Dx, Dy, W);
        return true;
    }

    if (Item.PanZoom || (Item.PositionInfo.Tp != 0 && Item.PositionInfo.Tp != 2))
        W.Assign(O);
    else if (Item.PositionInfo.Tp == 0)
        Fill(O, W, Fw, Fh);
    else
        Custom(O, W, Item.PositionInfo, Fw, Fh);
    if (Video && IsSet(Item.DARUserInfo))
        Stretch(W, int32_t(Round(double(W.Height()) / Item.DARUserInfo.Y * Item.DARUserInfo.X)), W.Height());
    // On this path the effects run before the fitting, at the size W has now.
    ApplyEffectStack(W, Env);
    FitInto(W, Fw, Fh);
    const int32_t Dx = (Fw - W.Width()) / 2, Dy = (Fh - W.Height()) / 2;
    if (E.Width() != Fw || E.Height() != Fh)
        E.SetSize(Fw, Fh);
    Background(E, Item);
    // While playing, the light composition leaves the margins plain.
    if (!Env.Paused || !Video || !compose::DrawBlurredMargins(Item.BlurInfo, Item.PositionInfo.Tp, W, E))
        E.Draw(Dx, Dy, W);
    return true;
}

void ComposePlain(const TBitmap32 &O, TBitmap32 &E, const TComposeItem &Item, const TComposeEnv &Env)
{
    const int32_t Fw = Env.FrameWidth, Fh = Env.FrameHeight;
    // When O is empty, this fill is all that E shows.
    Background(E, Item);
    TBitmap32 T;
    T.Assign(O);
    if (!Env.IsImage && IsSet(Env.DARInfo) && !O.Empty()) {
        const int32_t D = O.Height() - int32_t(Round(double(O.Width()) / Env.DARInfo.X * Env.DARInfo.Y));
        if (D != 0)
            Stretch(T, O.Width(), O.Height() - D);
    }
    if (Item.CropInfo.FApply && !T.Empty()) {
        // The fallback to the original size is used for this call alone; unlike ComposeFrame,
        // nothing is written back to the item.
        const TPoint Src = IsSet(Item.CropInfo.SrcSize) ? Item.CropInfo.SrcSize : Item.OrigSize;
        if (IsSet(Src)) {
            const double Kx = double(T.Width()) / Src.X, Ky = double(T.Height()) / Src.Y;
            CutBlock(T, int32_t(Round(Item.CropInfo.X * Kx)), int32_t(Round(Item.CropInfo.Y * Ky)),
                     int32_t(Item.CropInfo.W * Kx), int32_t(Item.CropInfo.H * Ky));
        }
    }
    FitInto(T, Fw, Fh);
    if (E.Width() != Fw || E.Height() != Fh) {
        E.SetSize(Fw, Fh);
        // The first fill went to the old size, so it is repeated after the change.
        Background(E, Item);
    }
    if (!T.Empty())
        E.Draw((Fw - T.Width()) / 2, (Fh - T.Height()) / 2, T);
}
