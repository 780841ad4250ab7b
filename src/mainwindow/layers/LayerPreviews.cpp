// The preview's layer pictures after they are read, and the layer tracks' thumbnails.
#include "src/mainwindow/layers/LayerPreviews.h"
#include "platform/rtl/MainThread.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Resamplers.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Thread.h"
#include "platform/win/Windows.h"
#include "src/compose/LayerPictureFilters.h"
#include "src/effects/Censors.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/ThreadRGBFilters.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/BitmapOps.h"
#include "src/foundation/StringTable.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/ScopedLocks.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/preview/Players.h"
#include "src/project/BlurredBackground.h"
#include "src/project/PreviewDocHelpers.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/WavePaintData.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>

namespace
{

// Longest wait for the GPU filter thread on one picture.
constexpr uint32_t FilterTimeoutMs = 5000;

using rtl::OnMainThread;

// With no players this is false, so the callers below decode frames themselves instead of leaving
// that to playback.
bool PreviewPlaying(TMainForm &Form)
{
    return Form.Preview().Players() != nullptr && Form.Preview().Players()->Playing();
}

// The track's colour settings painted into Bitmap.
void Improve(TBitmap32 &Bitmap, const TLayerImproveData &Data)
{
    TVideoEffectsManager colour;
    colour.SetLayerImprovement(Data);
    colour.SetEffectRect(TRect{0, 0, Bitmap.Width() - 1, Bitmap.Height() - 1});
    colour.OnOutputPaint(Bitmap, false);
}

// The layer as drawn, or an animated GIF's preview picture.
void TakeLayerPicture(TVyqLayerPicture &Layer, TBitmap32 &Preview)
{
    // When the GIF picture can't be had, the layer's own bitmap is used. With neither, Preview
    // stays as passed in, so callers test it for Empty() before going on.
    TVyqImage *image = Layer.Image();
    if (image != nullptr && image->AnimatedGIF() && Layer.GetPreviewGifBitmap(Preview))
        return;
    if (Layer.Bitmap() != nullptr)
        Preview.Assign(*Layer.Bitmap());
}

// Preview at the layer's on-screen proportions (not fitted).
void ToLayerProportions(TBitmap32 &Preview, const TVyqLayerPicture &Layer)
{
    const TFloatPoint box = Layer.LocationSize();
    // The guard also keeps the division below from a zero box width.
    if (Preview.Width() <= 0 || box.X <= 0 || box.Y <= 0)
        return;
    // The width stays and only the height follows the box: a 200 wide preview of a 100 x 50 box
    // becomes 200 x 100. Very flat boxes still get one row.
    const int32_t h = std::max(1, int32_t(Round(double(Preview.Width()) / box.X * box.Y)));
    ResizeBitmap32(&Preview, Preview.Width(), h, false);
}

} // namespace

// Scales by the tighter of the two limits, so the proportions hold: 100 x 200 gives a factor of
// 0.14 and 14 x 28, while 200 x 100 gives 28 x 14.
TPoint PictureLayerThumbnailSize(TPoint Size)
{
    // Leaves before the divisions by Size; the caller gets an empty size rather than a one pixel
    // thumbnail.
    if (Size.X <= 0 || Size.Y <= 0)
        return TPoint{0, 0};
    const auto fit = [&](int32_t W, int32_t H) {
        const double k = std::min(double(W) / Size.X, double(H) / Size.Y);
        // The lower bound matters for long thin pictures: 1000 x 5 scales to 28 x 0.14, which
        // becomes 28 x 1.
        return TPoint{std::max(1, int32_t(Round(Size.X * k))), std::max(1, int32_t(Round(Size.Y * k)))};
    };
    if (Size.X < Size.Y) {
        // The cast truncates, so 10 x 400 gives 0.85, hence 0, and takes the 1 x 34 strip.
        if (int32_t(34.0 / Size.Y * Size.X) == 0)
            return TPoint{1, 34};
        return fit(32, 28);
    }
    return fit(28, 28);
}

TLayerPreviews::TLayerPreviews(TMainForm &Form) : FForm(Form)
{
    if (FForm.LayerView() != nullptr && FForm.LayerView()->View() != nullptr)
        FForm.LayerView()->View()->OnLoadVyqImageFile = [this](TVyqImage *Image) {
            OnLoadVyqImageFile(Image);
        };
}

// The hook captures this object, so it has to be taken off the view before the members are
// destroyed; otherwise a later image load would call into a dead object.
TLayerPreviews::~TLayerPreviews()
{
    if (FForm.LayerView() != nullptr && FForm.LayerView()->View() != nullptr)
        FForm.LayerView()->View()->OnLoadVyqImageFile = nullptr;
}

// Filters the loaded picture in place with the settings of the track that has the layer's ID.
// Images without pixels, layers marked deleted and layers without a track pass unchanged.
void TLayerPreviews::OnLoadVyqImageFile(TVyqImage *VyqImage)
{
    TBitmap32 *picture = VyqImage != nullptr ? VyqImage->Bitmap() : nullptr;
    if (picture == nullptr || picture->Width() < 1 || picture->Height() < 1)
        return;
    auto *layer = dynamic_cast<TVyqLayer *>(VyqImage->Owner());
    if (layer == nullptr || layer->Delete())
        return;
    TLayerTrack *track = FindTimeLineLayerTrackByID(FForm.TimeLineModel(), layer->ID());
    if (track == nullptr)
        return;
    const bool main = OnMainThread();
    bool failed = false;
    QString version;
    try {
        // Held for the whole filter run, since the threads that load pictures share the one filter
        // thread object.
        std::lock_guard lock(FFilterLock);
        compose::TLayerPictureFilters filters;
        filters.Thread = &FThreadRGBFilters;
        filters.TimeoutMs = FilterTimeoutMs;
        if (main) {
            // Calls that other threads have queued for the main thread keep running during the
            // wait; without this they would stand still until the filter finishes or times out.
            filters.WhileWaiting = [] { CheckSynchronize(); };
            filters.AcceptGpuOutput = [&](const TBitmap32 &Before, const TBitmap32 &After) {
                // The exchange takes the pending flag and clears it in one step, so one choice of
                // a filter leads to one check, and later pictures are accepted without comparison.
                if (!FGpuFilterCheckPending.exchange(false))
                    return true;
                failed = compose::GpuFilterOutputFailed(Before, After);
                // The version is copied while the lock is still held, because the message is shown
                // after it is released.
                if (failed && FThreadRGBFilters)
                    version = FThreadRGBFilters->GLVersion();
                return !failed;
            };
        }
        compose::FilterLayerPicture(*picture, *track, filters);
    } catch (...) {
        // A filter error ends here, so loading the picture goes on. A failure already noted by the
        // check is still reported below.
        LogSwallowedException("TMainForm.OnLoadVyqImageFile");
    }
    // Told once the filter thread is free: the box's loop may load pictures of its own.
    if (failed)
        TellGpuFilterFailure(version);
}

void TLayerPreviews::TellGpuFilterFailure(const QString &GLVersion)
{
    FForm.ShowMessage(compose::GLMajorVersion(GLVersion) < 3 ? MSG_GL_VERSION_FILTERS : MSG_ERROR_GPU_FILTERS,
                      MB_ICONINFORMATION);
}

// Copies file, duration and cut data from the image to its track, then decodes and shows the frame
// for ACurrentTime. During playback only the data and the image's current time are updated.
void TLayerPreviews::UpdateVideoLayers(TlayersList *Layers, int64_t ACurrentTime, bool AUpdareMimiPreview)
{
    if (Layers == nullptr)
        return;
    const bool playing = PreviewPlaying(FForm);
    for (int32_t t = 0; t < Layers->Count(); ++t) {
        auto *track = dynamic_cast<TVideoLayerTrack *>(Layers->GetLayer(t));
        if (track == nullptr)
            continue;
        for (int64_t k = 0; k < track->VyqCount(); ++k) {
            auto *layer = dynamic_cast<TVyqLayerPicture *>(track->GetVyqLayerFromIndex(k));
            TVyqImage *image = layer != nullptr ? layer->Image() : nullptr;
            if (image == nullptr || !image->IsVideo())
                continue;
            // If a track holds several video pictures, the values of the last one remain.
            track->VideoFileName = image->FileName();
            track->VideoMaxDuration = image->VideoDuration();
            track->VideoCutBgn = image->VideoCutBgn();
            track->VideoCutEnd = image->VideoCutEnd();
            if (track->WavePaintData() != nullptr)
                track->WavePaintData()->FileName = image->FileName();
            // Video times are 1000 times finer than timeline times: with CutBegin 2000,
            // ACurrentTime 5000 and VideoCutBgn 1000000 the result is 4000000. Before the track
            // begins, the first frame of the cut is used.
            const int64_t at =
                image->VideoCutBgn() + std::max<int64_t>(0, ACurrentTime - track->CutBegin) * 1000;
            // Declared ahead of the lock below, so the bracket closes only after the lock has been
            // released.
            std::unique_ptr<TVyqUpdateBracket> bracket;
            if (!AUpdareMimiPreview)
                bracket = std::make_unique<TVyqUpdateBracket>(*image);
            TBitmap32 frame;
            int32_t audio = image->AudioStreamCount, rotate = image->MetaAngle;
            // Decoding runs outside the layer lock so that painting isn't held up by it.
            if (!playing)
                DecodeVideoLayerFrame(image, image->FileName(), at, track->CropInfo, track->EffectsData,
                                      &track->LayerImproveData, frame, audio, rotate);
            // The decoded frame goes in under the lock the layer view paints with.
            std::lock_guard lock(FForm.Preview().LayerLock());
            image->SetVideoCurrentTime(at);
            if (!frame.Empty())
                image->VideoFrameChange(frame);
            // Without a decode these locals are just the earlier values, so nothing is written
            // back.
            if (!playing) {
                image->AudioStreamCount = audio;
                image->MetaAngle = rotate;
                track->AudioStreamCount = audio;
            }
        }
    }
}

// Builds the thumbnail from a copy at full size, improves the colours first and scales last, then
// puts the image's saved bitmap back, even when no thumbnail came out.
void TLayerPreviews::UppadePreviewLayer(TVyqLayerPicture *VyqLayer, TLayerTrack *LayerTrack)
{
    if (VyqLayer == nullptr || LayerTrack == nullptr || VyqLayer->Image() == nullptr ||
        LayerTrack->BitmapPreview() == nullptr)
        return;
    TUpdateLock paint(FForm.Handle());
    TVyqImage *image = VyqLayer->Image();
    TBitmap32 kept;
    if (image->Bitmap() != nullptr)
        kept.Assign(*image->Bitmap());
    TBitmap32 preview;
    preview.SetResampler(std::make_unique<TDraftResampler>());
    TakeLayerPicture(*VyqLayer, preview);
    if (!preview.Empty()) {
        if (IsLayerImproveActive(LayerTrack->LayerImproveData, false))
            Improve(preview, LayerTrack->LayerImproveData);
        ToLayerProportions(preview, *VyqLayer);
        // A 400 x 300 picture in a square box has become 400 x 400 here and ends as 28 x 28.
        const TPoint size = PictureLayerThumbnailSize(TPoint{preview.Width(), preview.Height()});
        ResizeBitmap32(&preview, size.X, size.Y, false);
        preview.SetMasterAlpha(180);
        LayerTrack->BitmapPreview()->Assign(preview);
        FForm.TimeLineControl()->InvalidateComponent(false);
    }
    image->VideoFrameChange(kept);
}

// Shows the first frame of the cut in the image for a moment, takes the thumbnail from it and
// restores the former bitmap. While the preview plays, the thumbnail comes from the current
// picture instead.
void TLayerPreviews::UppadePreviewVideoLayer(TVyqLayer *VyqLayer, TLayerTrack *LayerTrack)
{
    auto *layer = dynamic_cast<TVyqLayerPicture *>(VyqLayer);
    if (layer == nullptr || LayerTrack == nullptr || layer->Image() == nullptr ||
        LayerTrack->BitmapPreview() == nullptr)
        return;
    const bool main = OnMainThread();
    // Painting is held off on the main thread only.
    std::unique_ptr<TUpdateLock> paint;
    if (main)
        paint = std::make_unique<TUpdateLock>(FForm.Handle());
    TVyqImage *image = layer->Image();
    std::mutex &layerLock = FForm.Preview().LayerLock();
    TBitmap32 kept;
    {
        // The lock is taken in short scopes around each use of the image's bitmap. The mutex isn't
        // recursive, so each scope must end before the next one locks again.
        std::lock_guard lock(layerLock);
        if (image->Bitmap() != nullptr)
            kept.Assign(*image->Bitmap());
    }
    auto *video = dynamic_cast<TVideoLayerTrack *>(LayerTrack);
    TBitmap32 preview;
    if (!PreviewPlaying(FForm)) {
        TBitmap32 frame;
        // The audio count is only a required output here and is dropped; the rotation is stored in
        // the image and used for turning the thumbnail.
        int32_t audio = 0, rotate = image->MetaAngle;
        DecodeVideoLayerFrame(image, image->FileName(), image->VideoCutBgn(),
                              video != nullptr ? video->CropInfo : TVLCropInfo{},
                              video != nullptr ? video->EffectsData : QString(),
                              video != nullptr ? &video->LayerImproveData : nullptr, frame, audio, rotate);
        std::lock_guard lock(layerLock);
        if (!frame.Empty())
            image->VideoFrameChange(frame);
        image->MetaAngle = rotate;
    }
    {
        std::lock_guard lock(layerLock);
        preview.SetResampler(std::make_unique<TDraftResampler>());
        TakeLayerPicture(*layer, preview);
    }
    if (!preview.Empty()) {
        // Drawn for the same time as the decoded frame, and before scaling and rotation, so the
        // censored areas move with the picture.
        if (video != nullptr && video->Censors && video->Censors->Active())
            video->Censors->DrawCensure(preview, image->VideoCutBgn(), 20, 0, false, false);
        ToLayerProportions(preview, *layer);
        RotateByMetaAngle(preview, image->MetaAngle);
        // Comes after the rotation, which can swap the sides: 640 x 360 gives 60 x 34, and 360 x
        // 640 gives 19 x 34.
        if (preview.Height() > 0)
            ResizeBitmap32(&preview, std::max(1, int32_t(34.0 / preview.Height() * preview.Width())), 34,
                           true);
        LayerTrack->BitmapPreview()->Assign(preview);
    }
    std::lock_guard lock(layerLock);
    image->VideoFrameChange(kept);
}
