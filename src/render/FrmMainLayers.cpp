// The project's layer document in the render form's own view, and its state at each output frame.
#include "platform/gl/WGL.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/SysUtils.h"
#include "src/compose/LayerState.h"
#include "src/effects/Censors.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/BitmapOps.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqView.h"
#include "src/media/VideoLayerConverter.h"
#include "src/project/BlurredBackground.h"
#include "src/project/PreviewDocHelpers.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/TemplateText.h"
#include "src/project/layers/LayerFilters.h"
#include "src/render/ExportJob.h"
#include "src/render/ExportLayers.h"
#include "src/render/FrmMainShared.h"
#include "src/render/RenderHost.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace
{

// The mode number counts only while the wizard is open. LoadVyqTemplateFromString sizes the page
// by this answer and DrawLayerBitmap places it by the same one, so the answer should not change
// between a load and the drawing.
bool IsDvdExport(TExportSink &Host)
{
    return Host.VideoWizardOpen() && Host.VideoWizardMode() == 4;
}

bool IsVideoPicture(TVyqLayer *Layer)
{
    auto *picture = dynamic_cast<TVyqLayerPicture *>(Layer);
    return picture != nullptr && picture->Image() != nullptr && picture->Image()->IsVideo();
}

// Video is tested before the GIF flag, so an image that reports both counts as video. A null
// layer, a layer of another class and a picture without an image all count as Still.
compose::TLayerPicture PictureKind(TVyqLayer *Layer)
{
    auto *picture = dynamic_cast<TVyqLayerPicture *>(Layer);
    TVyqImage *image = picture != nullptr ? picture->Image() : nullptr;
    if (image == nullptr)
        return compose::TLayerPicture::Still;
    if (image->IsVideo())
        return compose::TLayerPicture::Video;
    return image->AnimatedGIF() ? compose::TLayerPicture::Gif : compose::TLayerPicture::Still;
}

// The view, its page collection and the index must be valid, which the loops here check first. An
// entry that is not a TVyqPage gives null.
TVyqPage *PageAt(TVyqView *View, int32_t Index)
{
    return dynamic_cast<TVyqPage *>(View->Pages()->Items(Index));
}

int32_t RoundPx(double Value)
{
    return int32_t(Round(Value));
}

// Longest wait for the GPU filter thread on one picture.
using frmmain::FilterTimeoutMs;

} // namespace

// Counts over all pages and looks only at the image, so layers marked deleted and layers without a
// track are counted too. A missing document or page collection gives 0.
int32_t CountAnimatedGifLayers(const TVyqView *Document)
{
    if (Document == nullptr || Document->Pages() == nullptr)
        return 0;
    int32_t count = 0;
    TVyqPageCollection *pages = Document->Pages();
    for (int32_t p = 0; p < pages->Count(); ++p) {
        auto *page = dynamic_cast<TVyqPage *>(pages->Items(p));
        if (page == nullptr || page->Layers() == nullptr)
            continue;
        for (int32_t l = 0; l < page->Layers()->Count(); ++l) {
            auto *picture = dynamic_cast<TVyqLayerPicture *>(page->Layers()->Items(l));
            if (picture != nullptr && picture->Image() != nullptr && picture->Image()->AnimatedGIF())
                ++count;
        }
    }
    return count;
}

// Loads the editor's layer text into the document, pairs each live layer that has a track with a
// timing entry, sizes the page and bitmap for the output frame, then paints the state at time 0.
// VyqUpdateVisibleLayer later relies on the lists built here, so a changed document needs a new
// load.
void TExportJob::LoadVyqTemplateFromString()
{
    try {
        TProjectVideoEditor *editor = FExportSource.Editor();
        if (editor == nullptr || !VyqConv)
            return;
        // The entries go with the document they point into; a document that does not load leaves none.
        TTimeLineModel *timeLine = FExportSource.TimeLine();
        ArrDynLayer.clear();
        // The track count is only a first guess at the size: a track can hold several layers, and
        // layers without a track add nothing.
        if (timeLine != nullptr && timeLine->LayersList() != nullptr)
            ArrDynLayer.reserve(size_t(timeLine->LayersList()->Count()));
        ArrDynVyqLayer.clear();
        ArrDynVideoPictures.clear();
        // Set before the load, so that pictures read while the document loads already pass through
        // the filters.
        VyqConv->OnLoadVyqImageFile = [this](TVyqImage *Image) { OnLoadVyqImageFile(Image); };
        if (!LoadTemplateIntoDocument(VyqConv.get(), UnescapeTemplateText(editor->LayersData()), QString())) {
            // No layers over the frames, nor those of a former load.
            FVyqVis = false;
            FVyqContentKnown = false;
            BmpVyqConv->SetSize(0, 0);
            return;
        }

        // One timing entry per document layer that has a track, in document order.
        TVyqView *view = VyqConv.get();
        for (int32_t p = 0; view->Pages() != nullptr && p < view->Pages()->Count(); ++p) {
            TVyqPage *page = PageAt(view, p);
            if (page == nullptr || page->Layers() == nullptr)
                continue;
            for (int32_t l = 0; l < page->Layers()->Count(); ++l) {
                auto *layer = dynamic_cast<TVyqLayer *>(page->Layers()->Items(l));
                if (layer == nullptr || layer->Delete())
                    continue;
                TLayerTrack *track = FindTimeLineLayerTrackByID(timeLine, layer->ID());
                if (track == nullptr)
                    continue;
                TLayerRec rec;
                rec.FID = track->ID();
                rec.CutBegin = track->CutBegin;
                rec.CutEnd = track->CutEnd;
                auto *video = dynamic_cast<TVideoLayerTrack *>(track);
                // A changed speed changes how long the layer stays on. With CutBegin 1000, a cut
                // duration of 10000000 and speed 2, the end becomes 1000 + 10000000 / 2 / 1000 =
                // 6000. At speed 1 the track's own CutEnd stands.
                if (video != nullptr && video->Speed() != 1.0f)
                    rec.CutEnd =
                        rec.CutBegin +
                        int64_t(std::trunc(double(video->GetCutDuration()) / double(video->Speed()) / 1000));
                rec.LayerTrack = track;
                // A negative index means the track holds no record for this layer; the entry then
                // keeps its default animation fields and the cut set above.
                const int64_t index = track->GetVyqLayerIndexFromID(layer->ID());
                if (const PVyqRec vyq = index >= 0 ? track->GetVyqRecFromIndex(index) : nullptr) {
                    rec.AnimationIn = vyq->AnimationIn;
                    rec.AnimationOut = vyq->AnimationOut;
                    rec.AnimTimeIn = vyq->AnimTimeIn;
                    rec.AnimTimeOut = vyq->AnimTimeOut;
                    rec.RunLineHorizDirection = vyq->RunLineHorizDirection;
                    rec.RunLineVertDirection = vyq->RunLineVertDirection;
                    rec.TypeAnimationIn = vyq->TypeAnimationIn;
                    rec.TypeAnimationOut = vyq->TypeAnimationOut;
                    rec.TypeDirectionIn = vyq->TypeDirectionIn;
                    rec.TypeDirectionOut = vyq->TypeDirectionOut;
                    rec.CornerDirectionIn = vyq->CornerDirectionIn;
                    rec.CornerDirectionOut = vyq->CornerDirectionOut;
                    rec.Transparent = vyq->Transparent;
                    rec.LayerCutBegin = vyq->LayerCutBegin;
                    rec.LayerCutEnd = vyq->LayerCutEnd;
                    rec.TotalDuration = track->TotalTitleDuration;
                    // Called once the record's fields are in the entry. It is given the track's
                    // own cut, not the end worked out from the speed above.
                    compose::FitTitleLayerSpan(rec, track->CutBegin, track->CutEnd);
                }
                if (IsVideoPicture(layer)) {
                    // Each wrapper is held by its own pointer, so the address kept in rec.Layer
                    // stays good when the vector grows. The static cast is sound because
                    // IsVideoPicture has just checked the class.
                    ArrDynVideoPictures.push_back(std::make_unique<render::TVyqVideoLayerPicture>(
                        *static_cast<TVyqLayerPicture *>(layer)));
                    rec.Layer = ArrDynVideoPictures.back().get();
                }
                // The two lists grow together: entry i of ArrDynLayer times the layer at i of
                // ArrDynVyqLayer. Adding to one alone would shift the timings of the layers after
                // it.
                ArrDynLayer.push_back(rec);
                ArrDynVyqLayer.push_back(layer);
            }
        }

        // The page and the layer bitmap for the output frame.
        TVyqFormatPrint *format = view->Format();
        format->SetUnits(u_Px);
        format->SetDpi(96);
        const bool dvd = IsDvdExport(FExportSink);
        const TPoint frame{FFrameWidth, FFrameHeight};
        // Starts as the frame height and goes to LayerPageSize, then to LayerBitmapSize. Keep that
        // order, as the second call takes the value as the first leaves it.
        int32_t height0 = FFrameHeight;
        const TFloatPoint page = compose::LayerPageSize(frame, editor->Ratio(), FExportSource.PageSize(), dvd,
                                                        FExportSink.DvdFormat16x9(), height0);
        if (FFrameWidth > 0 && FFrameHeight > 0)
            SetDocumentFormatSize(VyqConv.get(), page.X, page.Y, false, false);
        VyqConv->SetViewScale(TFloatPoint{1, 1});
        // The size is read back from the format after it was set, so the bitmap follows the page
        // the document really has.
        const TPoint size = compose::LayerBitmapSize(frame, format->Size(), editor->Ratio(), dvd, height0);
        // Only a layer with a track is ever shown over the frames: without one the bitmap stays empty
        // rather than holding a picture of the output size that is never drawn.
        if (ArrDynLayer.empty())
            BmpVyqConv->SetSize(0, 0);
        else
            BmpVyqConv->SetSize(std::max(size.X, 0), std::max(size.Y, 0));
        BmpVyqConv->Clear(0);
        FVyqContentKnown = false;

        FVyqPrevTime = -1;
        FVyqNextTime = -1;
        // The first update fills the visible flag and the time window, and paints the bitmap,
        // before any output frame asks for them.
        VyqUpdateVisibleLayer(VyqConv.get(), 0, FVyqPrevTime, FVyqNextTime, BmpVyqConv.get(), FVyqVis);
    } catch (const std::exception &) {
        TraceException(QStringLiteral("TfrmMain.LoadVyqTemplateFromString"));
    }
}

// Sets the tracked layers to their state at ATime, paints the pages and returns the window through
// PrevTime and NextTime. Without a bitmap the layer states and the window are still updated, and
// nothing is painted.
void TExportJob::VyqUpdateVisibleLayer(TVyqView *View, int64_t ATime, int64_t &PrevTime, int64_t &NextTime,
                                       TBitmap32 *Bitmap, bool &Visible)
{
    Visible = false;
    compose::TLayerWindow window{ATime, ATime};
    try {
        if (Bitmap != nullptr) {
            Bitmap->SetDrawMode(dmBlend);
            Bitmap->SetCombineMode(cmBlend);
            // Cleared once, ahead of the page loop: all pages paint into the same bitmap, later
            // ones over earlier ones.
            Bitmap->Clear(0);
            // Until this update's parts are found, the whole page is blended: a paint that fails
            // midway leaves drawn parts the last update's do not name.
            if (Bitmap == BmpVyqConv.get())
                FVyqContentKnown = false;
        }
        TVyqView *view = View;
        // Runs on across the pages and is not reset for each, since the entries form one list for
        // the whole document.
        size_t i = 0;
        for (int32_t p = 0; view != nullptr && view->Pages() != nullptr && p < view->Pages()->Count(); ++p) {
            TVyqPage *page = PageAt(view, p);
            if (page == nullptr || page->Layers() == nullptr)
                continue;
            if (page->Bitmap() != nullptr)
                page->Bitmap()->ResetAlpha(255);
            // The entries follow the document's layers that have a track, in order.
            for (int32_t l = 0; l < page->Layers()->Count(); ++l) {
                auto *layer = dynamic_cast<TVyqLayer *>(page->Layers()->Items(l));
                // A layer without an entry is passed over and the index waits. With layers A, B, C
                // and entries for A and C, B does not match entry 1, so C still finds it. If the
                // layer order changed after the load, the entries from the first mismatch on could
                // be missed.
                if (layer == nullptr || i >= ArrDynLayer.size() || ArrDynVyqLayer[i] != layer)
                    continue;
                const TLayerRec &rec = ArrDynLayer[i++];
                compose::TLayerMoment at;
                at.T = ATime;
                at.Clock = compose::TLayerClock::Film;
                at.Picture = PictureKind(layer);
                at.SwitchOn = at.Picture == compose::TLayerPicture::Video ? FExportSource.VideoLayersOn()
                                                                          : FExportSource.LayersOn();
                const compose::TLayerStep step =
                    compose::LayerStateAt(compose::FilmLayerTiming(rec), compose::LookOf(*layer), at, window);
                // The cast is unchecked, so a time of 0 or more must come only for a picture layer
                // that has an image.
                if (step.GifTime >= 0)
                    static_cast<TVyqLayerPicture *>(layer)->Image()->SetGifFrameTime(step.GifTime);
                // A layer that fails here is logged and the others go on. It still counts below
                // for the visible flag and the window.
                try {
                    compose::ApplyLayerStep(*layer, step);
                } catch (const std::exception &) {
                    LogSwallowedException("TExportJob.VyqUpdateVisibleLayer");
                }
                if (step.Shows)
                    Visible = true;
                // Written after each layer, so a later failure leaves the caller the window as far
                // as it was worked out.
                PrevTime = window.PrevTime;
                NextTime = window.NextTime;
            }
            // Painted only after all layers of the page have their new state. The bitmap is empty
            // when the load found no layer with a track.
            if (Bitmap != nullptr && Bitmap->Width() > 0 && Bitmap->Height() > 0)
                page->Layers()->Paint(Bitmap, TVyqPaintFlag{pf_Bitmap});
        }
        // The parts describe the job's own bitmap, so painting into another one leaves them as
        // they were.
        if (Bitmap != nullptr && Bitmap == BmpVyqConv.get()) {
            FVyqContent = compose::VisibleParts(*Bitmap);
            FVyqContentKnown = true;
        }
        TProjectVideoEditor *editor = FExportSource.Editor();
        // Closed after the last layer, with the project's end as a bound; without an editor the
        // duration given is 0.
        compose::CloseLayerWindow(window, ATime, editor != nullptr ? editor->ProjectDuration() : 0);
        PrevTime = window.PrevTime;
        NextTime = window.NextTime;
    } catch (const std::exception &) {
        TraceException(QStringLiteral("TfrmMain.VyqUpdateVisibleLayer"));
    }
}

// Draws what VyqUpdateVisibleLayer painted last, so that must have run for this frame's time.
// FVyqVis is not looked at here: whether the layers show is for the caller to test.
void TExportJob::DrawLayerBitmap(TBitmap32 *Bitmap)
{
    if (Bitmap == nullptr || !BmpVyqConv || !VyqConv)
        return;
    compose::TLayerPlacement place;
    place.Frame = TPoint{FFrameWidth, FFrameHeight};
    place.Page = VyqConv->Format()->Size();
    place.Dvd = IsDvdExport(FExportSink);
    if (place.Dvd) {
        place.Dvd16x9 = FExportSink.DvdFormat16x9();
        TProjectVideoEditor *editor = FExportSource.Editor();
        place.Ratio = editor != nullptr ? editor->Ratio() : TPoint{0, 0};
        // A ratio with a zero side cannot shape the picture, so the main page's size takes its
        // place: a page of 1280 by 720 gives 1280:720.
        if (place.Ratio.X == 0 || place.Ratio.Y == 0) {
            const TFloatPoint mainPage = FExportSource.PageSize();
            place.Ratio = TPoint{RoundPx(mainPage.X), RoundPx(mainPage.Y)};
        }
    }
    // Video layers draw their frames on the page between the updates of its parts.
    bool videoLayers = false;
    // One level with a track in it is enough. The known parts were found before the video frames
    // were drawn, so using them could leave those frames out; the whole page is blended instead.
    if (fDecoderVideoLayers)
        for (const TDecLevelLayerTrack &level : fDecoderVideoLayers->LevelsLayers())
            videoLayers = videoLayers || !level.empty();
    place.ContentKnown = FVyqContentKnown && !videoLayers;
    place.Content = FVyqContent;
    compose::DrawLayers(*Bitmap, *BmpVyqConv, place);
}

// Filters a layer's picture in place as it is loaded, so later paints use the filtered pixels. An
// empty picture, or one whose owner is not a live layer with a track, stays as it was read.
void TExportJob::OnLoadVyqImageFile(TVyqImage *VyqImage)
{
    TBitmap32 *picture = VyqImage != nullptr ? VyqImage->Bitmap() : nullptr;
    if (picture == nullptr || picture->Width() <= 0 || picture->Height() <= 0)
        return;
    auto *layer = dynamic_cast<TVyqLayer *>(VyqImage->Owner());
    if (layer == nullptr || layer->Delete())
        return;
    TLayerTrack *track = FindTimeLineLayerTrackByID(FExportSource.TimeLine(), layer->ID());
    if (track == nullptr)
        return;
    // One picture at a time on the filter thread, which the still clips share.
    struct THold {
        TCriticalSection &C;
        explicit THold(TCriticalSection &A) : C(A) { C.Enter(); }
        // Leaving in the destructor frees the lock on an exception too; otherwise the still clips
        // would wait for it.
        ~THold() { C.Leave(); }
    } hold(fCSFilters);
    compose::TLayerPictureFilters filters;
    filters.Thread = &FThreadRGBFilters;
    filters.TimeoutMs = FilterTimeoutMs;
    filters.Work = &fRGBWork;
    filters.CensorFrameDuration = RoundPx(FFrameDuration);
    // A filter that fails does not stop the load: the layer is reported by its track title and
    // file name.
    if (!compose::FilterLayerPicture(*picture, *track, filters))
        FilterLeftOut(frmmain::LayerMessageName(track->Title, VyqImage->FileName()));
}
