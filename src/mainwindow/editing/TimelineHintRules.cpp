// The timeline hints' targets and gates, and the layer tracks' thumbnails.
#include "src/mainwindow/editing/TimelineHintRules.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Resamplers.h"
#include "src/foundation/BitmapOps.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/timeline/LayerTrack.h"

#include <algorithm>

namespace
{

constexpr int32_t HintSide = 67;
constexpr int32_t HintAbove = 23;
constexpr int32_t ThumbnailHeight = 34;
// Pictures are drawn translucent on their tracks.
constexpr uint32_t PictureAlpha = 180;

int32_t Blue(TColor32 C)
{
    return int32_t(C & 0xFF);
}

} // namespace

// With a transition 20 wide at Left 100, the offset is (67 - 20) / 2 = 23, so the square runs from
// 77 to 144. One 80 wide gives -13 / 2 = -6 and starts at 106, inside the transition.
TRect CuttingHintTarget(const TRect &SlideRect, const TRect &TransitionRect)
{
    // C++ division truncates toward zero, as the centring wants for a wider transition too.
    const int32_t left = TransitionRect.Left - (HintSide - TransitionRect.Width()) / 2;
    return TRect{left, SlideRect.Top - HintAbove, left + HintSide, SlideRect.Top - HintAbove + HintSide};
}

THintTick BalloonTick(const THintGates &Gates)
{
    // The gates come before Wanted, so a hint nobody wants still keeps its timer polling until all
    // three are open.
    if (!Gates.AnchorEnabled || Gates.OtherHintVisible || !Gates.MainWindowActive)
        return THintTick::Wait;
    return Gates.Wanted ? THintTick::Show : THintTick::Stop;
}

int32_t BatchSelection(int32_t FirstAdded, int32_t ClipCount, int32_t &CuttingHintState)
{
    // A negative FirstAdded means the batch has no first clip to offer. State 2 is used up by one
    // such batch, so the next one selects the last clip; with ClipCount 0 that index is -1.
    if (FirstAdded >= 0) {
        CuttingHintState = 1;
        return FirstAdded;
    }
    if (CuttingHintState == 2) {
        CuttingHintState = 1;
        return 0;
    }
    return ClipCount - 1;
}

TThumbnailSize LayerThumbnailSize(int32_t W, int32_t H, bool Video)
{
    if (W <= 0 || H <= 0)
        return {};
    // The width is truncated: a 1920 x 1080 video gives 60 x 34, while a 20 x 1000 picture gives
    // 0.68, hence 0, and takes the 1 x 34 branch below. A video that narrow comes back with W 0,
    // which MakeLayerTrackThumbnail rejects.
    const int32_t wide = int32_t(double(ThumbnailHeight) / H * W);
    if (Video)
        return {wide, ThumbnailHeight, true};
    if (W < H)
        return wide == 0 ? TThumbnailSize{1, ThumbnailHeight, false} : TThumbnailSize{32, 28, true};
    return {28, 28, true};
}

void ApplyMaskAlpha(TBitmap32 &Bitmap, const TBitmap32 &Mask)
{
    if (Bitmap.Empty() || Mask.Empty())
        return;
    TBitmap32 mask;
    mask.SetResampler(std::make_unique<TDraftResampler>());
    // The stretching is done on a copy, so the caller's mask keeps its own size.
    mask.Assign(Mask);
    ResizeBitmap32(&mask, Bitmap.Width(), Bitmap.Height(), false);
    // The loop reads the mask at Bitmap's coordinates, so unequal sizes would run past its rows.
    if (mask.Width() != Bitmap.Width() || mask.Height() != Bitmap.Height())
        return;
    for (int32_t y = 0; y < Bitmap.Height(); ++y) {
        TColor32 *p = Bitmap.PixelPtr(0, y);
        const TColor32 *m = mask.PixelPtr(0, y);
        for (int32_t x = 0; x < Bitmap.Width(); ++x) {
            const int32_t alpha = int32_t(p[x] >> 24);
            const int32_t limit = Blue(m[x]);
            // The lower value wins: alpha 200 under a mask of 80 becomes 80, under 255 it stays
            // 200. A transparent pixel is never made visible again.
            if (limit < alpha)
                p[x] = (p[x] & 0x00FFFFFFu) | (TColor32(limit) << 24);
        }
    }
}

void RotateByMetaAngle(TBitmap32 &Bitmap, int32_t Angle)
{
    switch (Angle) {
    case 90:
        Bitmap.Rotate90();
        break;
    case 180:
        Bitmap.Rotate180();
        break;
    case 270:
    case -90:
        Bitmap.Rotate270();
        break;
    default:
        break;
    }
}

bool MakeLayerTrackThumbnail(TLayerTrack &Track, TBitmap32 &Work)
{
    if (Track.VyqCount() == 0 || Track.BitmapPreview() == nullptr)
        return false;
    auto *layer = dynamic_cast<TVyqLayerPicture *>(Track.GetVyqLayerFromIndex(0));
    if (layer == nullptr)
        return false;
    TVyqImage *image = layer->Image();
    const bool video = image != nullptr && image->IsVideo();
    // A video without a decoded frame leaves before Work is touched.
    if (video && (image->Bitmap() == nullptr || image->Bitmap()->Empty()))
        return false;

    bool gif = false;
    if (image != nullptr && image->AnimatedGIF()) {
        Work.SetMasterAlpha(255);
        gif = layer->GetPreviewGifBitmap(Work);
    }
    // An animated GIF whose preview can't be had falls back to the layer's rendered bitmap, like
    // any other picture.
    if (!gif) {
        const TBitmap32 *rendered = layer->Bitmap();
        if (rendered == nullptr)
            return false;
        Work.Assign(*rendered);
    }
    // Rotation comes first because both the mask and the size go by the turned frame: 1920 x 1080
    // at 90 degrees becomes 1080 x 1920, so its thumbnail is 19 x 34.
    if (video) {
        RotateByMetaAngle(Work, image->MetaAngle);
        if (image->MaskApply() && !image->MaskFileName().isEmpty() && image->MaskBitmap() != nullptr)
            ApplyMaskAlpha(Work, *image->MaskBitmap());
    }
    const TThumbnailSize size = LayerThumbnailSize(Work.Width(), Work.Height(), video);
    // A layer drawn at no size gives no thumbnail; the track keeps the one it has.
    if (size.W <= 0 || size.H <= 0)
        return false;
    ResizeBitmap32(&Work, size.W, size.H, size.Fit);
    if (!video)
        Work.SetMasterAlpha(PictureAlpha);
    Track.BitmapPreview()->Assign(Work);
    return true;
}

void MakeLayerThumbnails(TlayersList &Row, TBitmap32 &Work)
{
    // The result is ignored on purpose of the loop: a track that yields no thumbnail doesn't keep
    // the later ones from theirs.
    for (int32_t i = 0; i < Row.Count(); ++i)
        if (TLayerTrack *track = Row.GetLayer(i))
            MakeLayerTrackThumbnail(*track, Work);
}
