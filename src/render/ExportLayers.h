#pragma once
// A picture layer of the export's document as the video layer decoders see it.
#include "src/media/VideoLayerConverter.h"

class TVyqLayerPicture;

namespace render
{

// A picture layer of the document as the video layer decoders read and feed it. The layer must
// outlive it.
class TVyqVideoLayerPicture : public TVideoLayerPicture
{
public:
    explicit TVyqVideoLayerPicture(TVyqLayerPicture &Layer) : FLayer(Layer) {}

    float LocationWidth() const override;
    float LocationHeight() const override;
    QString mID() const override;
    bool HasImage() const override;
    QString ImageFileName() const override;
    bool ImageIsVideo() const override;
    int64_t ImageVideoDuration() const override;
    int64_t ImageVideoCutBgn() const override;
    int64_t ImageVideoCutEnd() const override;
    int32_t ImageAudioStreamCount() const override;
    void SetImageVideoCurrentTime(int64_t Value) override;
    void ImageVideoFrameChange(const TBitmap32 &Frame) override;

private:
    TVyqLayerPicture &FLayer;
};

} // namespace render
