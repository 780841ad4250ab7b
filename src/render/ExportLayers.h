#pragma once
// Timing and geometry of the project's layers over the frames of an export: a title layer's span fitted
// to its track, the layer page and bitmap sizes for the output, and one layer's state at an output
// time. All times are milliseconds on the project timeline.
#include "platform/gr32/GR32.h"
#include "platform/rtl/Types.h"
#include "src/media/VideoLayerConverter.h"

#include <cstdint>

class TVyqLayer;
class TVyqLayerPicture;

namespace render
{

// Fits a layer that came from a title template (TotalDuration > 0) into its track's cut
// TrackCutBegin..TrackCutEnd: the layer's span inside the template is stretched or squeezed, and the
// phases shortened with it when the track is shorter than both. A layer whose own span is 0 keeps
// its phase times.
void FitTitleLayerSpan(TLayerRec &Rec, int64_t TrackCutBegin, int64_t TrackCutEnd);

// The layer page for an output frame of Frame from the project ratio; a ratio with a zero part
// takes the shape of MainPage, the page of the main window's layer document. Dvd: an export for DVD, whose
// frame shape is 16:9 or 4:3. Height0 receives the height the page is fitted to.
TFloatPoint ExportLayerPageSize(TPoint Frame, TPoint Ratio, TFloatPoint MainPage, bool Dvd, bool Dvd16x9,
                                int32_t &Height0);
// The size of the bitmap the layers are rendered into. A ratio with a zero part takes the page's
// own shape; an empty page or frame gives the frame size.
TPoint ExportLayerBitmapSize(TPoint Frame, TFloatPoint Page, TPoint Ratio, bool Dvd, int32_t Height0);

// What the layers ask of the next frames.
struct TLayerWindow {
    int64_t PrevTime = 0; // nothing changes while PrevTime < t < NextTime
    int64_t NextTime = 0;
    bool Changed = false;   // a fade, GIF or video picture runs: the next frame renders again
    bool Animating = false; // a motion runs
};

// Brings Layer to its state at time T by its timing Rec: visibility (On: inside its cut with its
// switch on), transparency of the fades, animation kind and progress; narrows Window around T.
// An in-motion of time 0 shows its end. Returns whether the layer shows anything.
bool UpdateExportLayer(TVyqLayer &Layer, const TLayerRec &Rec, bool On, int64_t T, TLayerWindow &Window);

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
