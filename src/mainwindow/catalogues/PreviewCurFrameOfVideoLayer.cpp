/*
 * Fills a preview record with the picture of one layer and keeps it until another index or
 * position is asked for. A video layer with active image effects gets its frame from the layer's
 * player, or decoded from its file when the player has none to give; other layers get the mini
 * preview. While the player does not hold the layer yet, a retry is requested and the record stays
 * without a picture.
 */
#include "src/mainwindow/catalogues/PreviewCurFrameOfVideoLayer.h"

#include "platform/ffmedia/FFPlayer.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/win/Windows.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/preview/PlayerVideoLayers.h"
#include "src/project/ItemPreviews.h"
#include "src/project/ItemPreviewsBinding.h"
#include "src/project/PreviewDocHelpers.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"

namespace
{

std::unique_ptr<TBitmap32> LayerMiniPreview(TTimeLineModel &TimeLine, int32_t Index, int64_t Position)
{
    const TItemPreviews previews(
        TimeLine, [] { return TStoryBoardSizes{}; }, NewPreviewEffectStack);
    return previews.GetMiniPreviewLayer(Index, Position, false);
}

} // namespace

void UpdatePreviewCurFrameOfVideoLayer(const TVideoLayerFrameSources &Sources, TPreviewCurFrameRec &Rec,
                                       int32_t Index, int64_t Position)
{
    // Any thread but the main one is turned away before the record is touched.
    if (GetCurrentThreadId() != MainThreadID || Sources.TimeLine == nullptr)
        return;
    if (!Rec.IsSlide && Rec.FPreview && Rec.FIndex == Index && Rec.FPTS == Position)
        return;
    // Dropped before the checks below, so each early return leaves no picture; the test above then
    // fails on the next call and the work is tried again.
    Rec.FPreview.reset();
    const TlayersList *layers = Sources.TimeLine->VideoLayersList();
    TLayerTrack *track = layers != nullptr ? layers->GetLayer(Index) : nullptr;
    TVyqLayer *object = track != nullptr ? track->GetVyqLayerFromIndex(0) : nullptr;
    auto *picture = dynamic_cast<TVyqLayerPicture *>(object);
    TVyqImage *image = picture != nullptr ? picture->Image() : nullptr;
    // Applies to picture layers only; a layer of another class has no image here and goes on to
    // the mini preview.
    if (picture != nullptr && (image == nullptr || image->Bitmap() == nullptr || image->Bitmap()->Empty()))
        return;

    auto *videoTrack = dynamic_cast<TVideoLayerTrack *>(track);
    if (videoTrack != nullptr && picture != nullptr) {
        TVideoLayerContext *context =
            Sources.Players != nullptr ? Sources.Players->GetContextForLayer(object) : nullptr;
        // The layer may still be loading in the player of the track before it.
        if (context == nullptr && Index > 0 && Sources.Players != nullptr)
            if (TLayerTrack *before = layers->GetLayer(Index - 1))
                context = Sources.Players->GetContextForLayer(before->GetVyqLayerFromIndex(0));
        const std::shared_ptr<const TVideoLayerCopy> shown = context != nullptr ? context->Layer() : nullptr;
        // The context may be the one found through the track before, so the layer it holds is
        // compared by ID before its effects and frame are used.
        if (shown == nullptr || shown->FID != track->ID()) {
            if (Sources.RetryLater)
                Sources.RetryLater();
            return;
        }
        TVideoEffectsManager stack;
        stack.LoadFromString(shown->EffectsData, true, false);
        if (stack.IsImageEffectsActive().any()) {
            Rec.FPreview = std::make_unique<TBitmap32>();
            TFFPlayer *player = context->Player();
            // The frame is copied only when no opening is flagged and the player is not stopped.
            // Otherwise the bitmap stays empty and the frame at the beginning of the cut is
            // decoded below.
            if (player != nullptr && !context->OpenVideoFlag() && player->PlayState() != psStop) {
                int64_t pts = 0;
                player->CopyCurrentFrame(*Rec.FPreview, pts);
            }
            if (Rec.FPreview->Empty()) {
                int32_t audioStreams = 0, rotate = 0;
                DecodeVideoLayerFrame(image, image->FileName(), image->VideoCutBgn(), videoTrack->CropInfo,
                                      QString(), nullptr, *Rec.FPreview, audioStreams, rotate);
            }
            TurnByMetaAngle(*Rec.FPreview, image->MetaAngle);
        } else {
            Rec.FPreview = LayerMiniPreview(*Sources.TimeLine, Index, Position);
            // The mini preview is turned by the file's angle only when the stack has no rotation
            // of its own, while the frame in the branch above is turned in either case.
            if (Rec.FPreview && stack.GetAngleRotate() == 0)
                TurnByMetaAngle(*Rec.FPreview, image->MetaAngle);
        }
    } else
        Rec.FPreview = LayerMiniPreview(*Sources.TimeLine, Index, Position);
    // The key is written last, once the picture has been made. If the mini preview gave none, the
    // null picture still makes the next call start again.
    Rec.IsSlide = false;
    Rec.FIndex = Index;
    Rec.FPTS = Position;
}
