#include "src/titles/LayerTracks.h"

#include "platform/gr32/Bitmap32.h"
#include "src/foundation/BitmapOps.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqText.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timeline/WavePaintData.h"

#include <cmath>
#include <iterator>
#include <memory>
#include <utility>

namespace
{

TVyqImage *VideoImageOf(const TVyqLayer *Layer)
{
    auto *picture = dynamic_cast<const TVyqLayerPicture *>(Layer);
    TVyqImage *image = picture != nullptr ? picture->Image() : nullptr;
    return image != nullptr && image->IsVideo() ? image : nullptr;
}

void AppendTitleLine(TLayerTrack &Track, const TVyqLayer *Layer)
{
    auto *text = dynamic_cast<const TVyqLayerText *>(Layer);
    if (text == nullptr)
        return;
    const QString line = LayerTrackTitleLine(text->Text()->Text());
    if (line.isEmpty())
        return;
    if (!Track.Title.isEmpty())
        Track.Title += QStringLiteral(" \r");
    Track.Title += line;
}

} // namespace

QString LayerTrackTitleLine(const QString &Text)
{
    QString line = Text;
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line.trimmed();
}

void MakeLayerTrackThumbnail(TLayerTrack &Track, TVyqLayerImage &Layer)
{
    TBitmap32 *preview = Track.BitmapPreview();
    if (preview == nullptr)
        return;
    TVyqImage *image = Layer.Image();
    const bool video = image != nullptr && image->IsVideo();
    TBitmap32 bmp;
    const bool gif = image != nullptr && image->AnimatedGIF() && Layer.GetPreviewGifBitmap(bmp);
    if (!gif && Layer.Bitmap() != nullptr)
        bmp.Assign(*Layer.Bitmap());
    if (video) {
        switch (image->MetaAngle) {
        case -90:
        case 270:
            bmp.Rotate270();
            break;
        case 90:
            bmp.Rotate90();
            break;
        case 180:
            bmp.Rotate180();
            break;
        default:
            break;
        }
    }
    const int32_t w = bmp.Width();
    const int32_t h = bmp.Height();
    if (w <= 0 || h <= 0)
        return;
    if (video)
        ResizeBitmap32(&bmp, int32_t(int64_t(34) * w / h), 34, true);
    else if (w >= h)
        ResizeBitmap32(&bmp, 28, 28, true);
    else if (int64_t(34) * w / h == 0)
        ResizeBitmap32(&bmp, 1, 34, false);
    else
        ResizeBitmap32(&bmp, 32, 28, true);
    if (!video)
        bmp.SetMasterAlpha(180);
    preview->Assign(bmp);
}

int64_t NewLayerTrackSpan(const TVyqLayer &Layer, int64_t Duration)
{
    if (const TVyqImage *image = VideoImageOf(&Layer))
        return (image->VideoCutEnd() - image->VideoCutBgn()) / 1000;
    return Duration;
}

TNewLayerTrack CreateLayerTrack(TTimeLineModel &TimeLine, TVyqLayer *Layer, int64_t CutBegin, int64_t CutEnd)
{
    TNewLayerTrack made;
    if (Layer == nullptr)
        return made;
    TVyqImage *video = VideoImageOf(Layer);
    made.Video = video != nullptr;
    TlayersList *list = made.Video ? TimeLine.VideoLayersList() : TimeLine.LayersList();
    if (list == nullptr)
        return made;
    std::unique_ptr<TLayerTrack> owned(made.Video ? new TVideoLayerTrack(list) : new TLayerTrack(list));
    TLayerTrack *track = owned.get();
    if (made.Video) {
        auto *v = static_cast<TVideoLayerTrack *>(track);
        v->VideoFileName = video->FileName();
        v->VideoMaxDuration = video->VideoDuration();
        v->VideoCutBgn = video->VideoCutBgn();
        v->VideoCutEnd = video->VideoCutEnd();
        v->AudioStreamCount = video->AudioStreamCount;
        if (v->WavePaintData() != nullptr)
            v->WavePaintData()->FileName = video->FileName();
        if (v->VolumeMapControl()->Count() == 0 && v->AudioStreamCount > 0) {
            v->VolumeMapControl()->AddDefPoint(v->VideoCutBgn / 1000);
            v->VolumeMapControl()->AddDefPoint(v->VideoCutEnd / 1000);
        }
    }
    track->Title.clear();
    if (auto *text = dynamic_cast<TVyqLayerText *>(Layer))
        track->Title = LayerTrackTitleLine(text->Text()->Text());
    else if (auto *picture = dynamic_cast<TVyqLayerImage *>(Layer))
        MakeLayerTrackThumbnail(*track, *picture);
    track->CutBegin = CutBegin;
    track->CutEnd = CutEnd;
    int32_t overlay = -1;
    if (list->AddLayer(owned.release(), true, overlay) < 0)
        return made;
    made.Track = track;
    made.NewLevel = overlay >= 0;
    Layer->SetID(track->ID());
    const int64_t entry = track->AddVyqLayer(track->ID(), Layer);
    if (TVyqRec *rec = track->GetVyqRecFromIndex(entry))
        rec->Transparent = Layer->Transparent();
    return made;
}

void AddLayerToTrack(TLayerTrack &Track, TVyqLayer &Layer)
{
    // Both lists draw from the one counter.
    const int64_t id = TlayersList::GetNextID();
    Layer.SetID(id);
    const int64_t entry = Track.AddVyqLayer(id, &Layer);
    if (TVyqRec *rec = Track.GetVyqRecFromIndex(entry)) {
        rec->AnimTimeIn = 1000;
        rec->AnimTimeOut = 1000;
    }
    AppendTitleLine(Track, &Layer);
}

void UpdateTrackTitle(TLayerTrack &Track)
{
    Track.Title.clear();
    for (int64_t i = 0; i < Track.VyqCount(); ++i)
        AppendTitleLine(Track, Track.GetVyqLayerFromIndex(i));
}

int32_t AnimationInItem(const TLayerAnimation &Set, bool Text)
{
    static const std::pair<TLayerAnimationType, int32_t> Items[] = {
        {atArrival, 1},         {atRollInRight, 2},         {atRollInLeft, 3},      {atRollInTop, 4},
        {atRollInBottom, 5},    {atRunLineHoriz, 6},        {atRunLineVert, 7},     {atZoomIn, 8},
        {atDrawByDirection, 9}, {atStretchByDirection, 10}, {atUnwrappingRoll, 11}, {atRunLineDiag, 12},
        {atMoveFromCorner, 13},
    };
    if (Set.Empty())
        return 0;
    for (const auto &[type, item] : Items)
        if (Set == TLayerAnimation{type})
            return item;
    if (Text && Set == TLayerAnimation{atCharByCharIn})
        return 14;
    return -1;
}

TLayerAnimation AnimationInSet(int32_t Item, bool Text)
{
    static constexpr TLayerAnimationType Types[] = {
        atArrival,     atArrival,         atRollInRight,        atRollInLeft,
        atRollInTop,   atRollInBottom,    atRunLineHoriz,       atRunLineVert,
        atZoomIn,      atDrawByDirection, atStretchByDirection, atUnwrappingRoll,
        atRunLineDiag, atMoveFromCorner,  atCharByCharIn};
    const int32_t count = Text ? int32_t(std::size(Types)) : int32_t(std::size(Types)) - 1;
    if (Item <= 0 || Item >= count)
        return {};
    return {Types[Item]};
}

TLayerAnimation AnimationOutSet(int32_t Item)
{
    static constexpr TLayerAnimationType Types[] = {
        atDeparture, atDeparture,        atRollOutRight,        atRollOutLeft, atRollOutTop,  atRollOutBottom,
        atZoomOut,   atEraseByDirection, atCompressByDirection, atFoldingRoll, atMoveToCorner};
    if (Item <= 0 || Item >= int32_t(std::size(Types)))
        return {};
    return {Types[Item]};
}

int32_t AnimationOutItem(const TLayerAnimation &Set)
{
    static const std::pair<TLayerAnimationType, int32_t> Items[] = {
        {atDeparture, 1},     {atRollOutRight, 2},  {atRollOutLeft, 3},      {atRollOutTop, 4},
        {atRollOutBottom, 5}, {atZoomOut, 6},       {atEraseByDirection, 7}, {atCompressByDirection, 8},
        {atFoldingRoll, 9},   {atMoveToCorner, 10},
    };
    if (Set.Empty())
        return 0;
    for (const auto &[type, item] : Items)
        if (Set == TLayerAnimation{type})
            return item;
    return -1;
}

int32_t TextFontSizeBoxValue(double TextHeight, double FormatHeight, double ScaleY)
{
    if (FormatHeight == 0)
        return 0;
    return int32_t(std::nearbyint(TextHeight / FormatHeight * ScaleY * 430.0));
}

int32_t ScrollPositionForTrack(const TTrackScrollGeometry &G, int32_t Position)
{
    const int32_t y = G.Level * G.LevelHeight;
    if (G.RowTop + y < G.RulerHeight)
        Position -= G.RulerHeight - (G.RowTop + y);
    if (G.RowTop + y + G.LevelHeight > G.ControlHeight - 12) {
        if (G.VideoRow)
            Position = G.RulerHeight + G.LayersRowHeight + y - G.ControlHeight + 88;
        else
            Position = G.RulerHeight + y - G.ControlHeight + 48;
    }
    return Position;
}
