#pragma once
// The clip settings the players read while they prepare and draw frames. The project model's
// storyboard items fill this record (or derive from it); a player handed any other object, or none,
// treats the clip as absent.
#include "platform/gr32/GR32.h"
#include "platform/rtl/Types.h"
#include "platform/vcl/Object.h"
#include "src/project/layers/ItemMotion.h"
#include "src/project/layers/LayerFilters.h"

#include <QString>
#include <cstdint>
#include <functional>

enum TPlayClipKind { pckOther, pckPhoto, pckVideoFile };

// The player's view of an item's pan-zoom: rectangles and timing only.
struct TPlayPanZoomInfo {
    bool Apply = false;
    TMotionType TpMotion = mtLinear;
    TFloatRect RectBgn{0, 0, 1, 1}; // fractions of the picture
    TFloatRect RectEnd{0, 0, 1, 1};
    int64_t TimeBgn = -1;  // ms; negative = the whole clip
    int64_t Duration = -1; // ms; negative = the whole clip
    TFilterMode FilterMode = fmThreeLine;
};

struct TPlayBlurInfo {
    bool UseBackgroundBlur = false;
    int32_t BlurRadius = 0;
    double BlurScale = 1.0;
    bool BlurFlip = false;
    uint8_t BlurTransparent = 255;
    TPoint OutRatio{16, 9};
};

struct TPlayCropInfo {
    bool FApply = false;
    TPoint SrcSize{0, 0};
    int32_t X = 0, Y = 0, W = 0, H = 0;
};

class TBitmap32;
class TCensors;

class TPlayClip : public TObject
{
public:
    // The clip's censor areas; not owned, may be null.
    TCensors *FCensors = nullptr;
    TPlayClipKind Kind = pckOther;
    TPlayPanZoomInfo PanZoomInfo;
    TPlayBlurInfo BlurInfo;
    TPlayCropInfo CropInfo;
    TSharpnessFilter SharpnessFilter;
    TNoiseReductionFilter NoiseReductionFilter;
    TPoint DARInfo{0, 0};
    TPoint DARUserInfo{0, 0};
    int32_t PositionTp = 0;
    // Rotation in degrees (0, 90, 180, 270 or -90) and the flips.
    int32_t Angle = 0;
    bool FlipH = false;
    bool FlipV = false;
    int64_t Duration = 0;    // ms, photo clips
    int64_t CutBegin = 0;    // ms
    int64_t CutDuration = 0; // ms
    TPoint VideoSize{0, 0};
    double FFrameDuration = 0; // ms
    TColor FBackgroundColor = 0;
    bool FUseBackgroundColor = false;
    // Colour-correction settings text; empty = no correction.
    QString EffectsQtData;

    void GetAngleRotate(int32_t &AAngle, bool &AFlipH, bool &AFlipV) const
    {
        AAngle = Angle;
        AFlipH = FlipH;
        AFlipV = FlipV;
    }
    bool IsPhotoPanZoom() const { return Kind == pckPhoto && PanZoomInfo.Apply; }
    bool SharpenFilterOn() const
    {
        return SharpnessFilter.FilterType == sftSharpen && SharpnessFilter.Radius > 0;
    }
};

inline TPlayClip *AsPlayClip(TObject *Item)
{
    return dynamic_cast<TPlayClip *>(Item);
}

// The pan-zoom motion's easing curve applied to t (the project's easing routines).
float EaseMotion(TMotionType M, float t);

// What the players ask of the layer that makes them about a clip's pan-zoom motion, so that the
// preview moves as the film does. Unset, a player shows the whole picture.
struct TPanZoomPainter {
    // The window at APTS (the player's microseconds) in fractions of the picture before the clip's
    // turn and flips.
    std::function<TFloatRect(const TPlayClip &Clip, int64_t APTS)> WindowAt;
    // Draws window R of Source into Target sized Width x Height, when there is no GPU to do it.
    std::function<void(const TBitmap32 &Source, const TFloatRect &R, int32_t Width, int32_t Height,
                       TBitmap32 &Target)>
        Draw;
};
