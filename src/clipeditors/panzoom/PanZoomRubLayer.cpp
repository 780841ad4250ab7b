#include "src/clipeditors/panzoom/PanZoomRubLayer.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Transforms.h"
#include "platform/views/Image32.h"
#include "src/foundation/GeometryColour.h"
#include "src/foundation/PictureLoading.h"
#include "src/foundation/ProgramConsts.h"

#include <cmath>
#include <cstdlib>

namespace
{

constexpr TColor32 OutsideShade = 0x77000000;

TPoint Centre(const TFloatRect &F)
{
    const TRect r = RoundFloatRect(F);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

} // namespace

TPanZoomRubLayer::TPanZoomRubLayer(TLayerCollection *ALayerCollection)
    : TWzRubberbandLayer(ALayerCollection),
      FTransform(std::make_unique<TAffineTransformation>()), FLineStipplePattern{0xFF5EE030, 0xFF5EE030,
                                                                                 0xFF307218, 0xFF307218},
      FMarkerBitmap1(std::make_unique<TBitmap32>()), FMarkerBitmap2(std::make_unique<TBitmap32>())
{
    // The pan-zoom handles have a picture of their own; without it the base one stays.
    TBitmap32 own;
    LoadPictureToBitmap32(&own, ProgramFolder + QStringLiteral("Resources/Marker3.png"), -1, -1);
    if (!own.Empty()) {
        MarkerPicture().Assign(own);
        MarkerPicture().SetDrawMode(dmBlend);
    }
}

TPanZoomRubLayer::~TPanZoomRubLayer() = default;

void TPanZoomRubLayer::SetMarkerBitmap1(const TBitmap32 &Value)
{
    FMarkerBitmap1->Assign(Value);
    FMarkerBitmap1->SetDrawMode(dmBlend);
}

void TPanZoomRubLayer::SetMarkerBitmap2(const TBitmap32 &Value)
{
    FMarkerBitmap2->Assign(Value);
    FMarkerBitmap2->SetDrawMode(dmBlend);
}

bool TPanZoomRubLayer::DrawsArrow() const
{
    if (!FStartLayer || FMarkerBitmap1->Empty() || FMarkerBitmap2->Empty())
        return false;
    const TPoint s = Centre(FStartLayer->GetAdjustedLocation());
    const TPoint e = Centre(GetAdjustedLocation());
    return std::abs(s.X - e.X) > 2 || std::abs(s.Y - e.Y) > 2;
}

void TPanZoomRubLayer::Paint(TBitmap32 &Buffer)
{
    const TRect r = RoundFloatRect(GetAdjustedLocation());
    TRect b = Buffer.BoundsRect();
    if (LayerCollection() && LayerCollection()->Owner())
        b = LayerCollection()->Owner()->GetBitmapRect();
    Buffer.FillRectTS(b.Left, b.Top, b.Right, r.Top, OutsideShade);
    Buffer.FillRectTS(b.Left, r.Bottom, b.Right, b.Bottom, OutsideShade);
    Buffer.FillRectTS(b.Left, r.Top, r.Left, r.Bottom, OutsideShade);
    Buffer.FillRectTS(r.Right, r.Top, b.Right, r.Bottom, OutsideShade);
    TWzRubberbandLayer::Paint(Buffer);
    if (!DrawsArrow())
        return;
    const TPoint s = Centre(FStartLayer->GetAdjustedLocation());
    const TPoint e = Centre(GetAdjustedLocation());
    const float angle = AngleBetweenPoints(s, e);
    Buffer.SetStipple(TArrayOfColor32(FLineStipplePattern.begin(), FLineStipplePattern.end()));
    Buffer.ResetStippleCounter();
    Buffer.SetStippleStep(FrameStippleStep());
    Buffer.SetStippleCounter(FrameStippleCounter());
    Buffer.LineFSP(float(s.X), float(s.Y), float(e.X), float(e.Y));
    Buffer.Draw(s.X - FMarkerBitmap1->Width() / 2, s.Y - FMarkerBitmap1->Height() / 2, *FMarkerBitmap1);
    const int32_t w = FMarkerBitmap2->Width(), h = FMarkerBitmap2->Height();
    FTransform->Clear();
    FTransform->SetSrcRect(TFloatRect{0, 0, float(w), float(h)});
    FTransform->Rotate(w / 2.0, h / 2.0, 90.0 - angle);
    FTransform->Translate(e.X - w / 2.0, e.Y - h / 2.0);
    Transform(Buffer, *FMarkerBitmap2, *FTransform);
}

void ConstrainPanZoomRect(const TFloatRect &Old, TFloatRect &New, TDragState DragState, bool Proportional,
                          int32_t W, int32_t H)
{
    const float fw = float(W), fh = float(H);
    const float oW = Old.Right - Old.Left, oH = Old.Bottom - Old.Top;
    TFloatRect &n = New;
    if (DragState == dsMove || !Proportional || oW <= 0 || oH <= 0) {
        const bool moving = DragState == dsMove;
        const float pw = n.Right - n.Left, ph = n.Bottom - n.Top;
        if (n.Left <= 0) {
            n.Left = 0;
            if (moving)
                n.Right = pw;
        }
        if (n.Top <= 0) {
            n.Top = 0;
            if (moving)
                n.Bottom = ph;
        }
        if (n.Right >= fw) {
            n.Right = fw;
            if (moving)
                n.Left = fw - pw;
        }
        if (n.Bottom > fh) {
            n.Bottom = fh;
            if (moving)
                n.Top = fh - ph;
        }
    } else {
        switch (DragState) {
        case dsSizeL:
        case dsSizeTR:
            if (n.Top <= 0) {
                n.Top = 0;
                if (DragState == dsSizeL)
                    n.Left = Old.Right - oW * n.Bottom / oH;
                else
                    n.Right = Old.Left + oW * n.Bottom / oH;
            }
            if (n.Left <= 0) {
                n.Left = 0;
                n.Top = Old.Bottom - oH * n.Right / oW;
            }
            if (n.Right >= fw) {
                n.Right = fw;
                n.Top = Old.Bottom - oH * (fw - n.Left) / oW;
            }
            break;
        case dsSizeT:
        case dsSizeTL:
            if (n.Left <= 0) {
                n.Left = 0;
                n.Top = Old.Bottom - oH * n.Right / oW;
            }
            if (n.Top <= 0) {
                n.Top = 0;
                n.Left = Old.Right - oW * n.Bottom / oH;
            }
            break;
        case dsSizeR:
        case dsSizeBL:
            if (n.Bottom >= fh) {
                n.Bottom = fh;
                if (DragState == dsSizeBL)
                    n.Left = Old.Right - oW * (fh - n.Top) / oH;
                else
                    n.Right = Old.Left + oW * (fh - n.Top) / oH;
            }
            if (n.Right >= fw) {
                n.Right = fw;
                n.Bottom = Old.Top + oH * (fw - n.Left) / oW;
            }
            if (n.Left <= 0) {
                n.Left = 0;
                n.Bottom = Old.Top + oH * n.Right / oW;
            }
            break;
        case dsSizeB:
        case dsSizeBR:
            if (n.Right >= fw) {
                n.Right = fw;
                n.Bottom = Old.Top + oH * (fw - n.Left) / oW;
            }
            if (n.Bottom >= fh) {
                n.Bottom = fh;
                n.Right = Old.Left + oW * (fh - n.Top) / oH;
            }
            break;
        default:
            break;
        }
    }
    n.Left = std::nearbyint(n.Left);
    n.Top = std::nearbyint(n.Top);
    n.Right = std::nearbyint(n.Right);
    n.Bottom = std::nearbyint(n.Bottom);
}

bool PanZoomRubResizing(TObject *Sender, const TFloatRect &Old, TFloatRect &New, TDragState DragState,
                        TPoint BitmapSize)
{
    auto *layer = dynamic_cast<TPanZoomRubLayer *>(Sender);
    if (!layer)
        return false;
    ConstrainPanZoomRect(Old, New, DragState, layer->Options().Contains(roProportional), BitmapSize.X,
                         BitmapSize.Y);
    return true;
}
