/*
 * Converts crop rectangles between source and shown orientation, fits them to proportions and
 * limits mouse drags to the picture. Going to the display, TurnCropToDisplay comes first and
 * MirrorCrop second; going back, the mirror is undone before TurnCropToSource.
 * TurnPictureForDisplay applies the same order to the pixels, so picture and rectangle agree. The
 * functions keep no state and work on the caller's records.
 */
#include "src/cutting/CropMaths.h"

#include "platform/gr32/Bitmap32.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/project/layers/EditorUtils.h"

#include <algorithm>
#include <cmath>

int32_t RoundEven(double Value)
{
    // nearbyint follows the current floating-point rounding mode; under the default one 2.5 gives
    // 2 and 3.5 gives 4.
    return int32_t(std::nearbyint(Value));
}

int32_t QuarterTurnsFromAngle(int32_t Angle)
{
    const int32_t turns = RoundEven(double(Angle) / 90.0);
    // The remainder keeps the sign in C++, so -90 degrees gives -1, and adding 4 before the second
    // remainder makes it 3.
    return ((turns % 4) + 4) % 4;
}

int32_t RotationAngleOfEffects(const TVideoEffectsManager &Manager)
{
    int32_t angle = 0;
    for (int32_t i = 0; i < Manager.SysEffectsCount(); ++i) {
        const TImageEffect *effect = Manager.GetSysEffect(i);
        if (!effect || !effect->Enabled)
            continue;
        // A left turn counts as 270, which keeps the sum from going negative; a left and a right
        // turn add up to 360, which QuarterTurnsFromAngle reduces to 0.
        if (dynamic_cast<const TRotate90RightEffect *>(effect))
            angle += 90;
        else if (dynamic_cast<const TRotate90LeftEffect *>(effect))
            angle += 270;
        else if (dynamic_cast<const TRotate180Effect *>(effect))
            angle += 180;
    }
    return angle;
}

void TurnCropToDisplay(TCropInfo &Crop, const TCropInfo &Stored, const TPoint &S, int32_t Turn)
{
    // Crop and Stored must be separate records, because the sizes are written before the positions
    // read them. With S 1920x1080 and a stored 400x300 at (100, 50), Turn 1 gives 300x400 at (1080
    // - 300 - 50, 100) = (730, 100), and Turn 3 gives the same size at (50, 1420).
    if (IsQuarterTurn(Turn)) {
        Crop.W = Stored.H;
        Crop.H = Stored.W;
        if (Turn == 3) {
            Crop.X = Stored.Y;
            Crop.Y = S.X - Stored.W - Stored.X;
        } else {
            Crop.X = S.Y - Stored.H - Stored.Y;
            Crop.Y = Stored.X;
        }
    } else if (Turn == 2) {
        Crop.X = S.X - Stored.W - Stored.X;
        Crop.Y = S.Y - Stored.H - Stored.Y;
        Crop.W = Stored.W;
        Crop.H = Stored.H;
    } else {
        Crop.X = Stored.X;
        Crop.Y = Stored.Y;
        Crop.W = Stored.W;
        Crop.H = Stored.H;
    }
}

void MirrorCrop(TCropInfo &Crop, int32_t Turn, bool HFlip, bool VFlip)
{
    // SrcSize stays in source orientation while the rectangle is already turned, so the extents
    // are exchanged here. At a shown width of 1080, a 300 wide crop at X 730 moves to 50, and a
    // second call returns it to 730.
    const bool quarter = IsQuarterTurn(Turn);
    const int32_t shownW = quarter ? Crop.SrcSize.Y : Crop.SrcSize.X;
    const int32_t shownH = quarter ? Crop.SrcSize.X : Crop.SrcSize.Y;
    if (HFlip)
        Crop.X = shownW - Crop.W - Crop.X;
    if (VFlip)
        Crop.Y = shownH - Crop.H - Crop.Y;
}

void TurnCropToSource(TCropInfo &Stored, const TCropInfo &Display, const TPoint &S, int32_t Turn)
{
    // Solves the equations of TurnCropToDisplay for the stored values: 300x400 at (730, 100) with
    // Turn 1 returns to 400x300 at (100, 1080 - 300 - 730) = (100, 50). Separate records are
    // needed here too.
    if (IsQuarterTurn(Turn)) {
        Stored.H = Display.W;
        Stored.W = Display.H;
        if (Turn == 3) {
            Stored.Y = Display.X;
            Stored.X = S.X - Display.H - Display.Y;
        } else {
            Stored.X = Display.Y;
            Stored.Y = S.Y - Display.W - Display.X;
        }
    } else if (Turn == 2) {
        Stored.W = Display.W;
        Stored.H = Display.H;
        Stored.X = S.X - Display.W - Display.X;
        Stored.Y = S.Y - Display.H - Display.Y;
    } else {
        Stored.W = Display.W;
        Stored.H = Display.H;
        Stored.X = Display.X;
        Stored.Y = Display.Y;
    }
}

void FitPlacementToCrop(TPositionInfo &Placement, const TCropInfo &Display, const TCropInfo &Stored,
                        int32_t Turn)
{
    if (IsQuarterTurn(Turn)) {
        if (Display.H <= 0 || Display.W <= 0)
            return;
        // Shrinks whichever side is too long, so the turned clip stays within its old placement.
        // For a shown crop of 300x400, a 400x300 placement becomes 225x300, while a 200x300 one
        // keeps its width and gets height 267.
        const int32_t w = RoundEven(double(Placement.Height) / Display.H * Display.W);
        if (w < Placement.Width)
            Placement.Width = w;
        else
            Placement.Height = RoundEven(double(Placement.Width) / Display.W * Display.H);
    } else if (Stored.W > 0) {
        // Without a quarter turn the width is kept and the height may grow as well as shrink.
        Placement.Height = RoundEven(double(Placement.Width) / Stored.W * Stored.H);
    }
}

void FitCropToProject(TCropInfo &Crop, const TPoint &ProjectRatio)
{
    if (ProjectRatio.X <= 0 || ProjectRatio.Y <= 0)
        return;
    // Only one side is ever cut, so the result lies inside the old crop. At 16:9, 1000x1000
    // becomes 1000x562 moved down by 219, and 2000x900 becomes 1600x900 moved right by 200.
    const int32_t h = RoundEven(double(Crop.W) / ProjectRatio.X * ProjectRatio.Y);
    if (h < Crop.H) {
        Crop.Y += RoundEven((Crop.H - h) / 2.0);
        Crop.H = h;
        return;
    }
    const int32_t w = RoundEven(double(Crop.H) / ProjectRatio.Y * ProjectRatio.X);
    if (w < Crop.W) {
        Crop.X += RoundEven((Crop.W - w) / 2.0);
        Crop.W = w;
    }
}

int32_t ProjectProportionsIndex(const TPoint &ProjectRatio)
{
    if (SameAspectRatio(ProjectRatio, TPoint{16, 9}, 0))
        return 2;
    if (SameAspectRatio(ProjectRatio, TPoint{4, 3}, 0))
        return 3;
    return 4;
}

bool ProjectHasOwnProportions(const TPoint &ProjectRatio)
{
    return ProjectProportionsIndex(ProjectRatio) == 4;
}

void FitCropToProportions(int32_t A, int32_t B, TRect &R, bool ByWidth, const TPoint &Limit)
{
    // Past this test A and B must both be non-zero, as each serves as a divisor below.
    if (A + B < 3)
        return;
    if (ByWidth) {
        const int32_t h = int32_t(RoundHalfAwayFromZero(double(R.Width() * B) / A));
        R.Bottom = R.Top + h;
        // Top and Left never move, so an overflow is cut at the far edge and the other side
        // recomputed. At 16:9, a 1600 wide frame with Top 600 and Limit.Y 1080 is cut to height
        // 480 and width 853.
        if (R.Bottom > Limit.Y) {
            R.Bottom = Limit.Y;
            R.Right = RoundEven(R.Left + double(A * (R.Bottom - R.Top)) / B);
        }
    } else {
        const int32_t w = RoundEven(double(R.Height() * A) / B);
        R.Right = R.Left + w;
        if (R.Right > Limit.X) {
            R.Right = Limit.X;
            R.Bottom = RoundEven(R.Top + double(B * (R.Right - R.Left)) / A);
        }
    }
}

TRect CropLayerResizing(const TFloatRect &Old, TFloatRect New, TDragState DragState, bool Proportional,
                        int32_t BW, int32_t BH)
{
    TFloatRect &n = New;
    const float bw = float(BW), bh = float(BH);
    if (DragState == dsMove || !Proportional) {
        const bool moving = DragState == dsMove;
        // A move slides the frame back inside with its size; a resize cuts it at the edge.
        if (n.Left <= 0) {
            // The opposite edge must shift before Left is zeroed, since the overshoot is read from
            // Left: -10..90 becomes 0..100.
            if (moving)
                n.Right -= n.Left;
            n.Left = 0;
        }
        if (n.Top <= 0) {
            if (moving)
                n.Bottom -= n.Top;
            n.Top = 0;
        }
        if (n.Right >= bw) {
            if (moving)
                n.Left = bw - (n.Right - n.Left);
            n.Right = bw;
        }
        if (n.Bottom > bh) {
            if (moving)
                n.Top = bh - (n.Bottom - n.Top);
            n.Bottom = bh;
        }
    } else {
        const float ow = Old.Width(), oh = Old.Height();
        // An Old without area has no proportions to keep, so New is then only rounded.
        if (ow > 0 && oh > 0) {
            // Each helper derives one edge from the other dimension of New, anchored at Old's
            // opposite edge, so the clamped edge must be set before the call.
            const auto topFromWidth = [&] { n.Top = Old.Bottom - oh * (n.Right - n.Left) / ow; };
            const auto bottomFromWidth = [&] { n.Bottom = Old.Top + oh * (n.Right - n.Left) / ow; };
            const auto leftFromHeight = [&] { n.Left = Old.Right - ow * (n.Bottom - n.Top) / oh; };
            const auto rightFromHeight = [&] { n.Right = Old.Left + ow * (n.Bottom - n.Top) / oh; };
            switch (DragState) {
            case dsSizeT:
            case dsSizeTL:
                // The second clamp may undo the first only inwards. With Old at 300..500 by
                // 100..200, Left clamped to 0 puts Top at -50; Top clamped to 0 then gives height
                // 200, width 400 and Left 100.
                if (n.Left <= 0) {
                    n.Left = 0;
                    topFromWidth();
                }
                if (n.Top <= 0) {
                    n.Top = 0;
                    leftFromHeight();
                }
                break;
            case dsSizeL:
            case dsSizeTR:
                if (n.Top <= 0) {
                    n.Top = 0;
                    // Dragging the left edge holds Old's right edge, while the top right corner
                    // holds Old's left edge, so a different side has to follow the height.
                    if (DragState == dsSizeL)
                        leftFromHeight();
                    else
                        rightFromHeight();
                }
                if (n.Left <= 0) {
                    n.Left = 0;
                    topFromWidth();
                }
                if (n.Right >= bw) {
                    n.Right = bw;
                    topFromWidth();
                }
                break;
            case dsSizeR:
            case dsSizeBL:
                if (n.Bottom >= bh) {
                    n.Bottom = bh;
                    // The bottom left corner holds Old's right edge; the right edge drag holds the
                    // left one.
                    if (DragState == dsSizeBL)
                        leftFromHeight();
                    else
                        rightFromHeight();
                }
                if (n.Right >= bw) {
                    n.Right = bw;
                    bottomFromWidth();
                }
                if (n.Left <= 0) {
                    n.Left = 0;
                    bottomFromWidth();
                }
                break;
            case dsSizeB:
            case dsSizeBR:
                if (n.Right >= bw) {
                    n.Right = bw;
                    bottomFromWidth();
                }
                if (n.Bottom >= bh) {
                    n.Bottom = bh;
                    rightFromHeight();
                }
                break;
            default:
                break;
            }
        }
    }
    // Clamped edges are whole numbers already, so rounding cannot push them outside, but rounding
    // each edge separately can put the proportions off by a fraction of a pixel.
    return {RoundEven(n.Left), RoundEven(n.Top), RoundEven(n.Right), RoundEven(n.Bottom)};
}

void TurnPictureForDisplay(TBitmap32 &Picture, int32_t Turn, bool HFlip, bool VFlip)
{
    switch (Turn) {
    case 1:
        Picture.Rotate90();
        break;
    case 2:
        Picture.Rotate180();
        break;
    case 3:
        Picture.Rotate270();
        break;
    default:
        break;
    }
    // Mirroring follows the turn because the flips refer to the shown axes; after a quarter turn,
    // the shown horizontal is the source's vertical.
    if (HFlip)
        Picture.FlipHorz();
    if (VFlip)
        Picture.FlipVert();
}
