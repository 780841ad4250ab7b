/*
 * Works out from the timeline's model which tool buttons apply, and changes nothing while doing
 * so. The caller first gets a slide index from ToolFrameIndex and hands it to ToolButtonsState,
 * which joins it with the selection counts and the kind of the active layer. TrackHintText stands
 * apart and only formats text. TrimVideoLayersToInterval is the one function that writes: it
 * shortens video layers when a part of the timeline is removed.
 */
#include "src/mainwindow/editing/ToolButtons.h"

#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/mainwindow/editing/TimelineEvents.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/layers/EditorUtils.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"

#include <QFileInfo>
#include <utility>

namespace
{

bool IsVideoOrPhoto(const TVideoItem *Item)
{
    // A null item gives false, so callers may pass the result of a failed lookup.
    return Item && (Item->TypeItem == 1 || Item->TypeItem == 2);
}

// The picture size the frame shows: the crop when applied, else the source, turned with the clip.
TPoint ShownSize(const TVideoItem &Item)
{
    // Stays 0 by 0 for an item that is neither cropped nor a file or photo.
    TPoint size{0, 0};
    if (Item.CropInfo.FApply)
        size = {Item.CropInfo.W, Item.CropInfo.H};
    else if (const auto *file = dynamic_cast<const TVideoItemFile *>(&Item))
        size = file->VideoSize;
    else if (const auto *photo = dynamic_cast<const TVideoItemPhoto *>(&Item))
        size = photo->PhotoSize;
    const int32_t angle = Item.GetAngleRotate();
    // Every angle but 0, 180 and -180 swaps the sides: 1920 by 1080 turned by 90 becomes 1080 by
    // 1920.
    if (angle != 0 && angle != 180 && angle != -180)
        std::swap(size.X, size.Y);
    return size;
}

} // namespace

int32_t ToolFrameIndex(const TTimeLineModel &Model)
{
    const int32_t count = Model.FrameList()->Count();
    if (count == 0)
        return -1;
    const int32_t index = Model.FrameIndex();
    // With 5 slides an index of 7 gives 4, while a negative index passes through unchanged.
    return index >= count ? count - 1 : index;
}

TToolButtonsState ToolButtonsState(const TTimeLineModel &Model, int32_t FrameIndex, TPoint ProjectRatio,
                                   const TActiveLayerKind &Active)
{
    const TFrameList &frames = *Model.FrameList();
    const TFrame *slide = FrameIndex >= 0 ? frames.GetFrame(FrameIndex) : nullptr;
    const TVideoItem *item = slide ? slide->DataPointer() : nullptr;
    const bool slides = Model.IsSelect() > 0;
    const bool musics = Model.IsTracksSelect() > 0;
    const bool records = Model.IsRecordsSelect() > 0;
    const bool layers = Model.IsLayersSelect() > 0;
    const bool videoLayers = Model.IsVideoLayersSelect() > 0;

    // Whether every selected video or photo of one fit mode is already shown in the project's ratio.
    int32_t tp = item ? item->PositionInfo.Tp : -1;
    // Stays true when no video or photo is selected, which keeps StretchInFrame off.
    bool fitted = true;
    const TVideoItem *last = item;
    for (int32_t i = 0; i < frames.Count(); ++i) {
        const TFrame *f = frames.GetFrame(i);
        const TVideoItem *v = f->Select() ? f->DataPointer() : nullptr;
        if (!IsVideoOrPhoto(v))
            continue;
        last = v;
        if (v->PositionInfo.Tp == tp) {
            fitted = v->PanZoomInfo.Apply || (fitted && SameAspectRatio(ShownSize(*v), ProjectRatio, 0));
        } else {
            // A selected item of another fit mode ends the comparison: tp becomes -1, which later
            // items match only if their own mode is -1. Modes 0, 0, 1 with a current mode of 0
            // therefore end as fitted.
            fitted = true;
            tp = -1;
        }
    }

    // True only with an item present, so Speed below may read item without a test of its own.
    const bool current = FrameIndex != -1 && slides && item;
    const bool visual = current && IsVideoOrPhoto(item);
    const bool activeVideo = Active.Picture && Active.Video;
    TToolButtonsState s;
    s.Cut = (slides && FrameIndex != -1) || musics || records || (activeVideo && videoLayers);
    s.Del = slides || musics || records || layers || videoLayers;
    s.Rotate = visual || (videoLayers && Model.VideoLayersList()->LastSelectIndex() >= 0);
    s.PanZoom = visual;
    s.Crop = visual || (activeVideo && videoLayers) || (Active.Picture && layers);
    s.Speed = current && item->TypeItem == 1;
    s.Quality = current;
    s.AddVideoLayer = frames.Count() > 0;
    // Unlike Crop, a picture layer with an animated GIF is left out here.
    s.Censorship =
        visual || (activeVideo && videoLayers) || (Active.Picture && !Active.AnimatedGIF && layers);
    s.StretchInFrame = FrameIndex != -1 && !fitted;
    s.Options = (FrameIndex != -1 && slides) || (layers && Active.Any) || (videoLayers && Active.Any) ||
                musics || records;
    s.CutHintAudio = musics || records;
    s.LastTp = last ? last->PositionInfo.Tp : -1;
    return s;
}

QString TrackHintText(const TTrackList &Tracks, int32_t Index)
{
    const TMusicTrack *track = Index >= 0 ? Tracks.GetTrack(Index) : nullptr;
    if (!track)
        return QString();
    const QString pad = QStringLiteral("  ");
    const QString name = track->Title.isEmpty() ? QFileInfo(track->FileName).fileName() : track->Title;
    // The cut is in milliseconds and the formatter takes microseconds: a cut from 500 to 3000
    // passes 2500000.
    return pad + name + pad + QStringLiteral("\r\n") + pad +
           FormatMicrosecondsTime((track->CutEnd - track->CutBegin) * 1000) + pad;
}

void TrimVideoLayersToInterval(TlayersList &Layers, int64_t Start, int64_t End,
                               const std::function<void(TVideoLayerTrack &)> &StopPlayer)
{
    for (int32_t i = 0; i < Layers.Count(); ++i) {
        auto *track = dynamic_cast<TVideoLayerTrack *>(Layers.GetLayer(i));
        auto *picture = track ? dynamic_cast<TVyqLayerPicture *>(track->GetVyqLayerFromIndex(0)) : nullptr;
        TVyqImage *image = picture ? picture->Image() : nullptr;
        if (!image)
            continue;
        // A layer starting exactly at End is left alone, as is one that ends at or before Start.
        if (track->CutBegin >= Start && track->CutBegin < End) {
            if (StopPlayer)
                StopPlayer(*track);
        } else if (track->CutBegin < Start && Start < track->CutEnd) {
            // The change is negative and in microseconds. For a layer from 0 to 10000, removing
            // 4000 to 6000 gives -2000000; removing 4000 to 12000 reaches past its end, so only
            // the 6000 ms after Start count and the result is -6000000.
            const int64_t d = End < track->CutEnd ? -(End - Start) * 1000 : (Start - track->CutEnd) * 1000;
            image->SetVideoCutEnd(track->VideoCutEnd + d);
            // Read back from the image, so that the track holds whatever value the image settled
            // on.
            track->VideoCutEnd = image->VideoCutEnd();
        }
    }
}
