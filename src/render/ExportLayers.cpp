/*
 * Adapts one document picture layer to the interface the video decoders use, forwarding size and
 * ID queries to the layer and the rest to its image, so nothing is cached here.
 */
#include "src/render/ExportLayers.h"

#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"

namespace render
{

float TVyqVideoLayerPicture::LocationWidth() const
{
    return FLayer.LocationWidth();
}

float TVyqVideoLayerPicture::LocationHeight() const
{
    return FLayer.LocationHeight();
}

// The numeric layer ID becomes decimal text, so 42 gives "42".
QString TVyqVideoLayerPicture::mID() const
{
    return QString::number(FLayer.ID());
}

// Must be true before any Image... method below is called, since those dereference the image
// pointer without checking it.
bool TVyqVideoLayerPicture::HasImage() const
{
    return FLayer.Image() != nullptr;
}

QString TVyqVideoLayerPicture::ImageFileName() const
{
    return FLayer.Image()->FileName();
}

bool TVyqVideoLayerPicture::ImageIsVideo() const
{
    return FLayer.Image()->IsVideo();
}

int64_t TVyqVideoLayerPicture::ImageVideoDuration() const
{
    return FLayer.Image()->VideoDuration();
}

int64_t TVyqVideoLayerPicture::ImageVideoCutBgn() const
{
    return FLayer.Image()->VideoCutBgn();
}

int64_t TVyqVideoLayerPicture::ImageVideoCutEnd() const
{
    return FLayer.Image()->VideoCutEnd();
}

int32_t TVyqVideoLayerPicture::ImageAudioStreamCount() const
{
    return FLayer.Image()->AudioStreamCount;
}

void TVyqVideoLayerPicture::SetImageVideoCurrentTime(int64_t Value)
{
    FLayer.Image()->SetVideoCurrentTime(Value);
}

// Writes through to the document's own image; no copy of the frame is kept here.
void TVyqVideoLayerPicture::ImageVideoFrameChange(const TBitmap32 &Frame)
{
    FLayer.Image()->VideoFrameChange(Frame);
}

} // namespace render
