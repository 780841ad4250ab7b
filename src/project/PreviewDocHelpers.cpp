/*
 * Serves the layered preview document in three ways: changing its page size, finding layers or
 * tracks by ID, and grabbing one frame of a video file. Both page size functions lead to
 * SetFormatSize, which records the layer sizes, resizes the page and then walks the same layers
 * again to correct their heights. FindLayer does these walks as well as the ID lookup, depending
 * on whether its callback ever answers true. The frame grab runs in a fixed order: load, read
 * stream data, seek, decode, correct the pixel aspect, crop, then apply effects to the finished
 * bitmap.
 */
#include "src/project/PreviewDocHelpers.h"

#include "platform/ffmedia/FFDecoder.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Resamplers.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/BitmapOps.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/media/DecoderFactory.h"
#include "src/media/FFmpegOptions.h"
#include "src/project/BlurredBackground.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

namespace
{

// Calls Fn for every layer of every page, in page and then layer order, until it answers true.
template <typename F> TVyqLayer *FindLayer(TVyqView *View, F Fn)
{
    if (!View || !View->Pages())
        return nullptr;
    // The counts are read again on each step, so a layer added behind the current position during
    // the walk is still visited. Entries that fail the cast are skipped, not treated as the end.
    for (int32_t p = 0; p < View->Pages()->Count(); ++p) {
        auto *page = dynamic_cast<TVyqPage *>(View->Pages()->Items(p));
        if (!page || !page->Layers())
            continue;
        for (int32_t l = 0; l < page->Layers()->Count(); ++l)
            if (auto *layer = dynamic_cast<TVyqLayer *>(page->Layers()->Items(l)); layer && Fn(layer))
                return layer;
    }
    return nullptr;
}

// Height for width W in the shape SW x SH; H itself when the shape has no width.
float HeightOfShape(float W, float H, float SW, float SH)
{
    // For W = 200 and a 1920 x 1080 shape this gives 200 / 1920 * 1080 = 112.5.
    return SW != 0 ? W / SW * SH : H;
}

// The new height of a layer whose width is now Size.X, Old being its size before the page change.
float CorrectedHeight(TVyqLayer *Layer, TFloatPoint Size, TFloatPoint Old, bool PageChanged, bool FreeShape)
{
    auto *imageLayer = dynamic_cast<TVyqLayerImage *>(Layer);
    TVyqImage *image = imageLayer ? imageLayer->Image() : nullptr;
    const float W = Size.X, H = Size.Y;
    if (image && FreeShape && image->IsVideo()) {
        const TBitmap32 *bmp = image->Bitmap();
        if (bmp && !bmp->Empty())
            return HeightOfShape(W, H, float(bmp->Width()), float(bmp->Height()));
        // Without a decoded picture the video's own shape is unknown, so the layer's former shape
        // stands in, and only after a real page change.
        return PageChanged ? HeightOfShape(W, H, Old.X, Old.Y) : H;
    }
    if (image && FreeShape && image->AnimatedGIF()) {
        const TBitmap32 *bmp = image->Bitmap();
        if (bmp && !bmp->Empty())
            return HeightOfShape(W, H, float(bmp->Width()), float(bmp->Height()));
        // With no current bitmap the first GIF frame supplies the shape. The crop edges act as
        // fractions of that frame: 400 x 200 cropped from 0.25 to 0.75 across and 0 to 1 down
        // counts as 200 x 200, so the height equals the width.
        TBitmap32 frame;
        if (!image->GetFirstGifBitmap(frame) || frame.Empty())
            return H;
        const TFloatRect crop = image->Crop();
        return HeightOfShape(W, H, frame.Width() * (crop.Right - crop.Left),
                             frame.Height() * (crop.Bottom - crop.Top));
    }
    return PageChanged ? HeightOfShape(W, H, Old.X, Old.Y) : H;
}

// Rows Rect of a 32-bit picture (Stride bytes apart) into Target, sized to Rect.
void CopyRows(const uint8_t *Bits, int32_t Stride, const TRect &Rect, TBitmap32 &Target)
{
    const int32_t w = Rect.Width(), h = Rect.Height();
    // Target needs its size before ScanLine is used. Rows are copied one by one because Stride may
    // be larger than the copied width, and the offsets are widened first so that large pictures do
    // not overflow 32 bits. Rect must lie inside the source; CropRect sees to that.
    Target.SetSize(w, h);
    for (int32_t y = 0; y < h; ++y)
        std::memcpy(Target.ScanLine(y), Bits + ptrdiff_t(Rect.Top + y) * Stride + ptrdiff_t(Rect.Left) * 4,
                    size_t(w) * 4);
}

// The part of a W x H picture the crop keeps; the whole picture when the crop is off, covers the
// source, has no source size to scale from or lies outside the picture.
TRect CropRect(const TVLCropInfo &Crop, int32_t W, int32_t H)
{
    const TRect whole = Rect(0, 0, W, H);
    if (!Crop.FApply || (Crop.W == Crop.SrcSize.X && Crop.H == Crop.SrcSize.Y))
        return whole;
    if (Crop.SrcSize.X <= 0 || Crop.SrcSize.Y <= 0)
        return whole;
    double x = Crop.X, y = Crop.Y, cw = Crop.W, ch = Crop.H;
    // The crop is stored in SrcSize units. With SrcSize 1920 x 1080 and a 960 x 540 picture, X =
    // 100 becomes 50 and a width of 400 becomes 200.
    if (Crop.SrcSize.X != W || Crop.SrcSize.Y != H) {
        const double sx = double(W) / Crop.SrcSize.X, sy = double(H) / Crop.SrcSize.Y;
        x *= sx;
        cw *= sx;
        y *= sy;
        ch *= sy;
    }
    const int32_t l = int32_t(Round(x)), t = int32_t(Round(y));
    TRect r = Rect(l, t, l + int32_t(Round(cw)), t + int32_t(Round(ch)));
    // Clamping cuts off what sticks out: in a picture 960 wide, a crop from 900 to 1000 ends at
    // 960 and keeps 60 columns. If nothing is left, the whole picture is returned, so callers
    // always get a usable rectangle for a non-empty picture.
    r.Left = std::max(r.Left, 0);
    r.Top = std::max(r.Top, 0);
    r.Right = std::min(r.Right, W);
    r.Bottom = std::min(r.Bottom, H);
    return r.Width() > 0 && r.Height() > 0 ? r : whole;
}

// The display aspect of the first video stream, reduced; false when the stream gives none.
bool DisplayAspect(const TVideoStreamInfo &Info, int64_t &N, int64_t &D)
{
    int64_t sn = Info.SAR.num, sd = Info.SAR.den;
    // A missing or invalid pixel aspect counts as square pixels.
    if (sn <= 0 || sd <= 0)
        sn = sd = 1;
    N = sn * Info.Width;
    D = sd * Info.Height;
    if (N <= 0 || D <= 0)
        return false;
    // For 720 x 576 with pixel aspect 16:15, N:D is 11520:8640; the divisor 2880 reduces it to
    // 4:3. Both are above zero here, so the divisor is too.
    const int64_t g = std::gcd(N, D);
    N /= g;
    D /= g;
    return true;
}

void ApplyLayerEffects(const QString &EffectsData, const TLayerImproveData *Improve, int64_t Time,
                       TBitmap32 &Target)
{
    if (EffectsData.isEmpty() && !(Improve && IsLayerImproveActive(*Improve, true)))
        return;
    try {
        TVideoEffectsManager manager;
        manager.LoadFromString(EffectsData, true, false);
        if (Improve) {
            manager.SetLayerImprovement(*Improve);
            manager.SysBCSHEffect()->Enabled = true;
        }
        // This check comes after the improvement is set, because the effect enabled above can be
        // the only active one.
        if (manager.IsActive().none())
            return;
        manager.IgnoreRotate = true;
        manager.IgnoreFlip = true;
        if (Time != NoTime)
            manager.SetCurrentPTS(Time);
        // Target is already cropped and aspect-corrected at this point, so the effects work on the
        // visible part and not on the full source frame.
        manager.SetEffectRect(Rect(0, 0, Target.Width(), Target.Height()));
        manager.OnOutputPaint(Target, false);
    } catch (...) {
        // A failing effect is only logged; the caller still gets Target and no exception.
        LogSwallowedException("DecodeVideoLayerFrame");
    }
}

} // namespace

namespace
{
// The page size change; Control is the size of the control showing the document (none: 0 x 0).
void SetFormatSize(TVyqView *Document, TPoint Control, float NewWidth, float NewHeight, bool ProjectLoading,
                   bool CropMode)
{
    TVyqView *view = Document;
    if (!view || !view->Format())
        return;
    TVyqFormatPrint *format = view->Format();
    const TFloatPoint oldPage = format->Size();
    // The sizes must be taken before SetSize, since the page change can alter the layers and the
    // former shapes would be lost.
    std::vector<TFloatPoint> sizes;
    FindLayer(view, [&](TVyqLayer *L) {
        sizes.push_back(L->LocationSize());
        return false;
    });

    TVyqUpdateBracket bracket(*view);
    format->SetSize(TFloatPoint{NewWidth, NewHeight});
    // The size is read back from the format, so the scale and the comparison below use what it
    // really holds. A zero side would divide by zero and leaves the scale alone. A 960 x 540
    // control on a 1920 x 1080 page gives 0.5 on both axes.
    const TFloatPoint page = format->Size();
    if (page.X != 0 && page.Y != 0) {
        if (Control.X > 0 && Control.Y > 0)
            view->SetViewScale(TFloatPoint{float(Control.X) / page.X, float(Control.Y) / page.Y});
        else
            view->SetViewScale(TFloatPoint{1, 1});
    }
    const bool pageChanged = page != oldPage;
    const bool freeShape = !ProjectLoading && !CropMode;
    // Sizes are matched to layers by visiting order alone, which works because both walks go
    // through pages and layers the same way.
    size_t i = 0;
    FindLayer(view, [&](TVyqLayer *L) {
        // A layer added by a change notification has no size from before: it keeps its own.
        const TFloatPoint old = i < sizes.size() ? sizes[i++] : L->LocationSize();
        auto *lockable = dynamic_cast<TVyqLayerBitmap *>(L);
        const bool text = dynamic_cast<TVyqLayerText *>(L) != nullptr;
        const bool image = dynamic_cast<TVyqLayerImage *>(L) != nullptr;
        const bool keepsLock = lockable && (text || image);
        const bool prop = keepsLock && lockable->Prop();
        // Prop stays false while the size is read and set, then gets its former value back, so the
        // layer leaves with the setting it came with.
        if (keepsLock)
            lockable->SetProp(false);
        const TFloatPoint now = L->LocationSize();
        L->SetLocationSize(TFloatPoint{now.X, CorrectedHeight(L, now, old, pageChanged, freeShape)});
        if (keepsLock)
            lockable->SetProp(prop);
        return false;
    });
}

} // namespace

void SetProjectViewFormatSize(TVyqProjectView *View, float NewWidth, float NewHeight, bool ProjectLoading,
                              bool CropMode)
{
    if (View != nullptr)
        SetFormatSize(View->View(), TPoint{View->Width(), View->Height()}, NewWidth, NewHeight,
                      ProjectLoading, CropMode);
}

void SetDocumentFormatSize(TVyqView *Document, float NewWidth, float NewHeight, bool ProjectLoading,
                           bool CropMode)
{
    // A 0 x 0 control selects the branch that sets the scale to 1.
    SetFormatSize(Document, TPoint{0, 0}, NewWidth, NewHeight, ProjectLoading, CropMode);
}

TVyqLayer *FindProjectViewLayerByID(TVyqProjectView *View, int64_t ID)
{
    return FindLayer(View ? View->View() : nullptr, [ID](TVyqLayer *L) { return L->ID() == ID; });
}

TLayerTrack *FindTimeLineLayerTrackByID(const TTimeLineModel *Model, int64_t ID)
{
    if (!Model)
        return nullptr;
    // The list order decides which track wins if an ID occurs in both. Within a track its own ID
    // is compared before those of its objects.
    for (const TlayersList *list : {Model->LayersList(), Model->VideoLayersList()}) {
        if (!list)
            continue;
        for (int32_t t = 0; t < list->Count(); ++t) {
            TLayerTrack *track = list->GetLayer(t);
            if (!track)
                continue;
            if (track->ID() == ID)
                return track;
            for (int64_t v = 0; v < track->VyqCount(); ++v)
                if (track->GetVyqIDFromIndex(v) == ID)
                    return track;
        }
    }
    return nullptr;
}

void DecodeVideoLayerFrame(TVyqImage *Image, const QString &FileName, int64_t Time,
                           const TVLCropInfo &CropInfo, const QString &EffectsData,
                           const TLayerImproveData *Improve, TBitmap32 &Target, int32_t &AudioStreamCount,
                           int32_t &Rotate)
{
    // Set before the first return, so the caller never reads a rotation left from an earlier file.
    Rotate = 0;
    if (FileName.isEmpty() || !FileExists(FileName) || (Image && !Image->IsVideo()))
        return;
    TFFDecoder decoder;
    // CopyRows moves four bytes per pixel, so 32-bit output is requested before loading and
    // checked again on the decoded frame.
    decoder.SetBitmapBitsPixel(32);
    if (!decoder.LoadFile(FileName)) {
        AudioStreamCount = -1;
        return;
    }
    AudioStreamCount = decoder.AudioStreamCount();
    Rotate = ParseRotateFromInfoText(decoder.FileInfoText());

    TVideoStreamInfo info;
    const bool hasVideo = decoder.GetFirstVideoStreamInfo(info);
    if (Image && hasVideo) {
        // Zero means not set yet. The stream's duration is preferred, with the file's as the
        // fallback, and a cut end that is already set is kept.
        if (Image->VideoDuration() == 0) {
            int64_t duration = info.DurationScaled;
            if (duration < 1)
                duration = decoder.GetFileStreamInfo().Duration;
            // An unknown duration stays unset rather than becoming negative.
            if (duration > 0) {
                Image->SetVideoDuration(duration);
                if (Image->VideoCutEnd() == 0)
                    Image->SetVideoCutEnd(duration);
            }
        }
        Image->VideoSize = TPoint{info.Width, info.Height};
    }

    // The backward seek aims at a point not after Time, leaving the loop below to decode forward
    // to it; a plain seek is the second try.
    if (Time > 0 && !decoder.Seek(Time, {sfBackward}))
        decoder.Seek(Time, {});
    // Decode runs first, so one frame is decoded even when Time is 0 or less. For Time = 1000000,
    // a frame at 960000 is passed over and one at 1000000 ends the loop. It also ends when Decode
    // answers false.
    while (decoder.Decode(-1) && Time > 0 && decoder.FrameInfo().PTS < Time) {
    }
    const TBitmapDesc *frame = decoder.GetBitmapPtr();
    if (!frame || frame->bmBitsPixel != 32)
        return;

    const int32_t w = frame->bmWidth, h = frame->bmHeight;
    int64_t n = 1, d = 1;
    int32_t shownH = h;
    // The width stays and only the height changes: 720 x 576 shown at 4:3 becomes 720 / 4 * 3 =
    // 540 rows. Without a usable aspect the decoded height is kept.
    if (DisplayAspect(info, n, d))
        shownH = std::max<int32_t>(1, int32_t(Round(double(w) / double(n) * double(d))));
    if (shownH == h) {
        CopyRows(static_cast<const uint8_t *>(frame->bmBits), frame->bmWidthBytes, CropRect(CropInfo, w, h),
                 Target);
    } else {
        TBitmap32 decoded;
        decoder.CopyToBitmap(decoded);
        decoded.SetResampler(std::make_unique<TLinearResampler>());
        // The crop is measured against the corrected height, so it must be cut after resizing:
        // with SrcSize 720 x 576 and 540 shown rows, Y = 288 becomes 270.
        const TRect crop = CropRect(CropInfo, w, shownH);
        // An uncropped picture is resized straight into Target, which saves the intermediate
        // bitmap.
        if (crop == Rect(0, 0, w, shownH)) {
            ResizeBitmap32To(&decoded, &Target, w, shownH, false);
        } else {
            TBitmap32 shown;
            ResizeBitmap32To(&decoded, &shown, w, shownH, false);
            CopyRows(reinterpret_cast<const uint8_t *>(shown.Bits()), w * 4, crop, Target);
        }
    }
    ApplyLayerEffects(EffectsData, Improve, Time, Target);
}
