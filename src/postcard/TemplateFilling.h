#pragma once
// Putting the user's files into the numbered placeholders of a loaded postcard template: slides,
// picture and video layers, the slides' start times and the music row. Window-free; runs on the
// main thread while the preview players are stopped.
#include "platform/gr32/GR32.h"
#include "platform/rtl/Types.h"
#include "src/project/WizardFileItems.h"
#include "src/timeline/LayerTrack.h"

#include <QString>
#include <cstdint>
#include <mutex>

class TTimeLineModel;
class TlayersList;
class TTrackList;
class TVideoItemFile;
class TVideoItemPhoto;
class TVyqLayerPicture;
struct TPanZoomInfo;
struct TVideoProbe;

namespace postcard
{

// The index in Items of the Number-th item (from 1) of Kind; -1 when there are fewer or Number < 1.
int32_t FindFileItemByNumber(const TWizardFileItems &Items, TWizardTypeFile Kind, int32_t Number);

// A file item's percent volume as a storyboard volume (0..128).
int32_t ItemVolumeFromPercent(int32_t Percent);
// The rotation a video slide takes: the file's own (270 as -90) plus the user's.
int32_t VideoSlideRotation(const TWizardFileItem &F);

// Where a video slide's cut lands when the user's file replaces a template clip cut B0..E0 (ms);
// D is the user's file length.
struct TSlideCut {
    int64_t CutBegin = 0;
    int64_t CutEnd = 0;
    // The clip is shorter than the template's: transitions longer than half of it are cut.
    bool CapTransitions = false;
};
TSlideCut PlaceVideoSlideCut(int64_t B0, int64_t E0, int64_t D, const TWizardFileItem &F);
// The same for a video layer, in microseconds: T the template's cut length, VideoDuration the file's.
struct TLayerCut {
    int64_t Bgn = 0;
    int64_t End = 0;
};
TLayerCut PlaceVideoLayerCut(int64_t T, int64_t VideoDuration, const TWizardFileItem &F);

// The largest box of the picture's shape inside Box, about its centre; a box of that shape is kept.
TFloatRect FitBoxContain(const TFloatRect &Box, double PW, double PH);
// Width and height exchanged about the centre (a quarter turn).
TFloatRect SwapBoxAboutCentre(const TFloatRect &Box);

// Reshapes a photo's pan-zoom motion for a project of RW:RH, keeping the template's zoom amount;
// UserCrop applies when switched on.
void AdaptPhotoPanZoom(TPanZoomInfo &PanZoom, const TCropInfo &UserCrop, TPoint PhotoSize, int32_t RW,
                       int32_t RH);

// An auto-cropped video layer's crop: the user's crop reshaped to the box (W x H) about its own
// centre, or the largest centred part of the video (VW x VH) of the box's shape. False leaves the
// track's crop as it is (the video already has the box's shape).
bool AutoCropVideoLayer(const TWizardFileItem &F, int32_t VW, int32_t VH, double W, double H,
                        TVLCropInfo &Crop);

// The preview view inside a panel of ClientW x ClientH for a project of RW:RH: as high as the panel,
// or as wide when that is too wide, the width a multiple of 4. False for a ratio not above 0.
struct TViewFit {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};
bool FitPreviewView(int32_t ClientW, int32_t ClientH, int32_t RW, int32_t RH, TViewFit &Fit);

// Recomputes each slide item's start (time_offset_abs, time_offset_us; microseconds).
void UpdateItemTimeOffsets(TTimeLineModel &TimeLine);

// What the fill passes read besides the timeline.
struct TFillSource {
    const TWizardFileItems *FileItems = nullptr;
    // The project's ratio, used when not automatic and both parts are positive.
    TPoint Ratio{0, 0};
    bool AutoRatio = true;
    // The storyboard's frame size: a photo's size until its file says otherwise.
    TPoint FrameSize{0, 0};
    // The template's path; its "Audio/" folder holds fixed music moved with it.
    QString TemplateFile;
    // The music step's list (its volume and fades); null keeps the row's own.
    const TTrackList *MusicList = nullptr;

    bool FixedRatio() const { return !AutoRatio && Ratio.X > 0 && Ratio.Y > 0; }
};

// One video slide at Index. A file that does not open leaves the slide as the template has it.
bool FillVideoSlide(TTimeLineModel &TimeLine, int32_t Index, TVideoItemFile &Item, const TWizardFileItem &F,
                    const TFillSource &Source);
// As above with the file already probed (null: it did not open).
bool FillVideoSlide(TTimeLineModel &TimeLine, int32_t Index, TVideoItemFile &Item, const TWizardFileItem &F,
                    const TFillSource &Source, const TVideoProbe *Probe);
void FillPhotoSlide(TVideoItemPhoto &Item, const TWizardFileItem &F, const TFillSource &Source);
// One picture layer of a placeholder track.
void FillPictureLayer(TVyqLayerPicture &Layer, const TLayerTrack &Track, const TWizardFileItem &F);
// One video layer track; Probe is the file's (null: it did not open, and only Mute changes).
void FillVideoLayerTrack(TVideoLayerTrack &Track, const TWizardFileItem &F, const TVideoProbe *Probe);

// Video layer tracks whose cut is empty go, with their layers and their level row. Returns how
// many went.
int32_t RemoveEmptyVideoLayers(TTimeLineModel &TimeLine);

// The video layers of Layers at Time (ms): each video layer track takes its picture's file and
// cut, and, unless the preview plays, the picture gets its frame, decoded under LayerLock.
void UpdateVideoLayerFrames(TlayersList &Layers, int64_t Time, std::mutex &LayerLock, bool Playing);

// The small pictures the timeline draws on picture and video layer tracks (the video row's too with
// BothRows): a video's turned and masked frame 34 pixels high, a picture within 32 x 28 (upright)
// or 28 x 28, drawn half see-through. A video without a frame keeps its old one.
void UpdateLayerTrackPreviews(TTimeLineModel &TimeLine, bool BothRows);

// The passes in order: slides, picture layers, video layers, then the music row's settings, moved
// fixed tracks and volumes. True on completion. The wizard then stores the layer parameters
// (GetVYQParamsLayers), rebuilds the item list from the storyboard and selects slide 0.
bool FillTemplatePlaceholders(TTimeLineModel &TimeLine, const TFillSource &Source);

} // namespace postcard
