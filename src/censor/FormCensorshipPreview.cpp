// The censorship editor's preview: the tick that shows the source with the working copy's areas
// drawn on it, the picture's fit in its control and the rubber band over the selected key point.
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "src/censor/CensorBrowser.h"
#include "src/censor/CensorEditMaths.h"
#include "src/censor/DrawCensorAreas.h"
#include "src/censor/FormCensorship.h"
#include "src/censor/FormCensorshipParts.h"
#include "src/cutting/ClipPlayer.h"
#include "src/cutting/CropMaths.h"
#include "src/cutting/WzRubberbandLayer.h"
#include "src/effects/Censors.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/AspectFit.h"
#include "src/foundation/BitmapOps.h"

#include <algorithm>

// Draws one preview picture if one is due and spends one repaint credit for it. The credit counts
// the repaints still owed, so a paused source is redrawn after an edit but not on each tick. A
// video without a file or in the middle of a seek returns before the timer is touched, so the
// timer goes on ticking.
void TFormCensorship::PreviewTimerTimer(TObject *)
{
    const bool video = IsVideoSource();
    if (video) {
        if (!Player || Player->FileName().isEmpty())
            return;
        if (Player->Seeking())
            return;
    }
    // Off while the picture is built, so that a slow tick is not followed by another before it
    // ends; every path below reaches the line that turns it on again.
    PreviewTimer->SetEnabled(false);
    bool gotFrame = false;
    try {
        const bool paint = RepaintCredit() > 0 || (video ? Player->Playing() : PlayState == psPlay);
        if (paint) {
            TBitmap32 picture;
            if (!video) {
                picture.Assign(*BitMapPhoto);
                gotFrame = !picture.Empty();
            } else if (const TBitmap32 *current = Player->CurrentFrame(); current && current->Width() > 0) {
                // The back end's picture on show: the player has no surface and hands none over.
                picture.Assign(*current);
                gotFrame = true;
                // WidthMaxValue and HeightMaxValue describe the picture after its turn, while the
                // frame is still unturned here. With 1080 x 1920 and a quarter turn the frame is
                // therefore brought to 1920 x 1080 first.
                const bool quarter = IsQuarterTurn(RotateItemIndex);
                const int32_t sw = quarter ? HeightMaxValue : WidthMaxValue;
                const int32_t sh = quarter ? WidthMaxValue : HeightMaxValue;
                if (sw > 0 && sh > 0 && (picture.Width() != sw || picture.Height() != sh))
                    ResizeBitmap32(&picture, sw, sh, false);
            } else if (RepaintCredit() < 3) {
                // No frame has arrived yet, so the credit grows to at most 3 and later ticks keep
                // trying, even when the player is paused.
                SetRepaintCredit(RepaintCredit() + 1);
            }
            if (!picture.Empty()) {
                // Turned before the areas are drawn, because their rectangles are fractions of the
                // picture as it is shown.
                TurnPictureForDisplay(picture, RotateItemIndex, HFlip, VFlip);
                // Still sources draw their areas at the strip's time, as the video does.
                const int64_t ms = video ? Player->Time() / 1000 : int64_t(StripCursor());
                DrawCensorAreas(picture, ms, *FCensors, FFrameDuration);
                if (video && Player->Effects())
                    Player->Effects()->OnOutputPaint(picture, false);
                TBitmap32 &shown = PreviewImage->Bitmap();
                const bool wasEmpty = shown.Empty();
                if (shown.Width() != picture.Width() || shown.Height() != picture.Height())
                    shown.SetSize(picture.Width(), picture.Height());
                shown.Draw(0, 0, picture);
                PreviewImage->SetBitmapAlign(baCenter);
                PreviewImage->Changed();
                // PlaceCensorLayer gives up while the bitmap is empty, so the scale and the rubber
                // band are settled once the first picture is in.
                if (wasEmpty) {
                    PreviewImageResize(PreviewImage);
                    if (SelectedArea() && ListCensorPoints->ItemIndex() >= 0)
                        PlaceCensorLayer(ListCensorPoints->ItemIndex());
                }
            }
        }
    } catch (...) {
        LogSwallowedException("TFormCensorship.PreviewTimerTimer", QString());
        // Makes up for the credit that may be spent below, so a failed repaint is still owed.
        SetRepaintCredit(RepaintCredit() + 1);
    }
    PreviewTimer->SetEnabled(true);
    // A video spends its credit when a frame was really drawn, or while a key point is being
    // dragged on the strip with the rubber band visible; a still spends one on each tick.
    if (RepaintCredit() > 0 && ((CensorLayer->Visible() && CensorBrowser->CensorBrowserBlock().MovingMode() ==
                                                               TCensorMovingMode::FrameFromComponent) ||
                                !video || gotFrame))
        SetRepaintCredit(RepaintCredit() - 1);
}

// Leaves a margin of 4 pixels on each side and scales the picture to fit the rest. A 1920 x 1080
// source in a 968 x 548 viewport has 960 x 540 left and gets the scale 0.5. A viewport too small
// for the margin keeps the old scale.
void TFormCensorship::PreviewImageResize(TObject *)
{
    if (HeightMaxValue <= 0 || WidthMaxValue <= 0) {
        PreviewImage->SetScale(1.0f);
        return;
    }
    const TRect client = PreviewImage->GetViewportRect();
    const TRect inner{client.Left + 4, client.Top + 4, client.Right - 4, client.Bottom - 4};
    if (inner.IsEmpty())
        return;
    const TRect fitted = FitAspectInRectAligned(inner, WidthMaxValue, HeightMaxValue, 2, 2);
    // The fitted sides are aligned, so the two ratios can differ slightly; the smaller one keeps
    // the picture inside in both directions.
    const double scale =
        std::min(double(fitted.Width()) / WidthMaxValue, double(fitted.Height()) / HeightMaxValue);
    if (scale > 0)
        PreviewImage->SetScale(float(scale));
}

void TFormCensorship::PreviewImageMouseMove(TObject *, TShiftState Shift, int32_t, int32_t,
                                            TCustomLayer *Layer)
{
    // Dragging a layer with the left button holds the timer off, leaving the refreshes to the
    // thread CensorLayerResizing starts; any other move turns it on again.
    PreviewTimer->SetEnabled(!(Shift.Contains(ssLeft) && Layer));
}

void TFormCensorship::PreviewImageMouseUp(TObject *, TMouseButton, TShiftState, int32_t, int32_t,
                                          TCustomLayer *)
{
    PreviewTimer->SetEnabled(true);
}

void TFormCensorship::PlaceCensorLayer(int32_t KeyPoint)
{
    TCensorArea *a = SelectedArea();
    const TBitmap32 &shown = PreviewImage->Bitmap();
    if (!a || KeyPoint < 0 || KeyPoint >= a->Count() || shown.Empty())
        return;
    // Key point rectangles are fractions of the picture. On a 1280 x 720 bitmap, 0.25, 0.5, 0.75,
    // 1.0 becomes 320, 360, 960, 720.
    const TFloatRect r = a->GetCensorKeyPoint(KeyPoint)->Rect;
    const float w = float(shown.Width()), h = float(shown.Height());
    CensorLayer->SetLocation(FloatRect(w * r.Left, h * r.Top, w * r.Right, h * r.Bottom));
    CensorLayer->SetVisible(true);
}

void TFormCensorship::CensorLayerResizing(TObject *, const TFloatRect &OldLocation, TFloatRect &NewLocation,
                                          TDragState DragState, TShiftState)
{
    const TBitmap32 &shown = PreviewImage->Bitmap();
    const int32_t w = shown.Width(), h = shown.Height();
    if (w <= 0 || h <= 0)
        return;
    // NewLocation is a reference, so the held rectangle goes back to the caller and is also the
    // one stored in the key point below.
    NewLocation = HoldRubberBand(NewLocation, OldLocation.Right - OldLocation.Left, DragState == dsMove,
                                 CensorLayer->Options().Contains(roProportional), w, h);
    TCensorArea *a = SelectedArea();
    const int32_t k = ListCensorPoints->ItemIndex();
    if (!a || k < 0 || k >= a->Count())
        return;
    // The reverse of PlaceCensorLayer: a left edge of 320 on a bitmap 1280 wide is stored as 0.25,
    // so the value does not depend on the preview's size.
    a->GetCensorKeyPoint(k)->Rect = TFloatRect{NewLocation.Left / float(w), NewLocation.Top / float(h),
                                               NewLocation.Right / float(w), NewLocation.Bottom / float(h)};
    FTrackingNoChange = false;
    SetRepaintCredit(2);
    if (!FThreadRBResizing)
        FThreadRBResizing = std::make_unique<TThreadRBResizing>([this] {
            // Runs on the main thread through Synchronize. The credit of 1 makes the tick paint
            // even when paused, and the 0 afterwards leaves no repaint for the timer, which the
            // tick has turned on again.
            SetRepaintCredit(1);
            PreviewTimerTimer(this);
            SetRepaintCredit(0);
        });
    FThreadRBResizing->Update();
}
