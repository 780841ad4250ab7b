#pragma once
// The clip row of the time-scale view: clips laid out on the time axis with their transitions,
// thumbnails, buttons and volume band; selection, trimming, reordering and volume points.
#include "src/timelinecontrol/TimeLineRows.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class TFrame;
class TFrameList;
class TMusicTrack;

enum TBtnEffect : uint8_t {
    btnNone,
    btnEffect,
    btnSound,
    btnText,
    btnCut,
    btnImprove,
    btnSpeed,
    btnCrop,
    btnRotate,
    btnMute,
    btnPanZoom
};

struct TSlideDrawInfo {
    int32_t Index = -1;
    TRect Rect;
    TRect TransitionRect;
    int32_t LeftSpace = 0;
    int32_t RightSpace = 0;
    int64_t EffDurBgn = 0;
    int64_t EffDurEnd = 0;
    TArraySoundMarkerInfo SoundMarkers;
    std::vector<TPoint> VolumeLinePoints;
};

struct THitTestInfoSlide {
    bool IsSlide = false;
    bool IsTransition = false;
    bool IsSeparatorLeft = false;
    bool IsSeparatorRight = false;
    int32_t SlideIndex = -1;
    int32_t TransitionSlideIndex = -1;
    int32_t VisibleIndex = -1;
    TPoint DxDy;
    TCursor Cursor = crNone;
    bool IsSoundMarker = false;
    bool IsSoundLine = false;
    bool IsSoundBlock = false;
    int32_t SoundMarkerIndex = -1;
    int32_t SMLeftIndex = -1;
    int32_t SMRightIndex = -1;
    TBtnEffect IsBtnEffect = btnNone;
};

class TTimeLineLayerSlides : public TTimeLineLayer
{
public:
    TTimeLineLayerSlides(TTimeLineBlock *Parent, int32_t Top);
    ~TTimeLineLayerSlides() override;

    TFrameList *Slides() const;
    void UpdateVisibleSlides();
    void CalcSoundMarkers(int32_t Index, const TRect &R, TArraySoundMarkerInfo &Markers) const;
    int32_t GetWidth() override;
    TSlideDrawInfo GetSlideRect(int32_t Index) const;
    // Screen coordinates.
    THitTestInfoSlide HitTestSlide(int32_t X, int32_t Y, int32_t VisibleIndex) const;
    THitTestInfoSlide HitTestInfoAtPos(int32_t X, int32_t Y) const;
    void GetSlideFromPos(int32_t ClientPos, int32_t &IndexSlide, int64_t &TimeSlide) const;
    int64_t GetDurationToFrame(int32_t FrameIndex) const;
    const TSlideDrawInfo *GetFirstVisibleSlides() const;
    int32_t GetIndexSlideForMovingPos() const;
    int32_t GetIndexSlideForVisibleIndex(int32_t VisibleIndex) const;
    int32_t FindNearBorderPosition(int32_t CurPosition, int32_t CurIndexLayer, int64_t &BorderTime) const;
    void ShowEditor(int32_t Index);
    void ResetLastHitTestInfo() { FLastHitTestInfo = THitTestInfoSlide(); }
    // Renders the pressed clip into the drag overlay's picture and sets the grab point.
    void PrepareMovingPreview(TBitmap32 &Picture);

    void Paint(TBitmap32 &Buffer) override;
    void PaintSlide(const TSlideDrawInfo &v, TBitmap32 &Buffer, const TRect &Rect, bool &SeparatorFlag,
                    bool InRow, int32_t OffsetX, int32_t OffsetY);
    void PaintTransition(const TSlideDrawInfo &v, TBitmap32 &Buffer, const TRect &Rect, bool MultiSelect);
    void PaintInsertMarker(TBitmap32 &Buffer);
    // The marker of a drop of video clips on the video layer rows, where no clip position applies.
    void PaintVideoLayerDropMarker(TBitmap32 &Buffer);
    // A 16 x 16 button over the picture's background; under the mouse on a warm red ground.
    void PaintButton(TBitmap32 &Buffer, const TBitmap32 &Icon, int32_t X, int32_t Y, bool Hovered) const;

    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;

    TColor32 ColorTextTransitionNormal = 0xFF8C8C8C;
    TColor32 ColorTextTransitionDown = 0xFF282828;
    TColor32 ColorBorderFrame = 0xFF161616;
    TStretchDrawerEx FFrameDrawer;
    TStretchDrawerEx FTransitionDrawer;
    TStretchDrawerEx FArrowFrameDrawer;
    TBitmap32 *FSeparatorBitmap = nullptr;
    TBitmap32 *FSeparatorMoveBitmap = nullptr;
    TBitmap32 *FMaskForMovingPreview = nullptr;
    TBitmap32 *FMultiForMovingPreview = nullptr;
    bool FSingleImagePreview = true;
    TStretchDrawerEx FTrackDrawer;
    TColor32 FColorTrackWaveNormal = 0xFF141414;
    TColor32 FColorTrackWaveMove = 0xFF141414;
    TColor32 FColorTrackWaveDown = 0xFF367FA3;
    TColor32 FColorTrackWaveMute = 0xFFE3E3E3;
    TColor32 FColorBorderTextNormal = 0;
    TColor32 FColorBorderTextMove = 0;
    TColor32 FColorBorderTextDown = 0;
    int32_t FLastHScrollPosition = 0;
    bool FMDown = false;
    int32_t FSlideIndexMouseMoved = -1;
    // The items tied to the clip being trimmed.
    std::vector<TLayerTrack *> FArrLinkLayers, FArrLinkVideoLayers;
    std::vector<TMusicTrack *> FArrLinkMusicTracks, FArrLinkRecordTracks;
    TColor32 FColorSoundLineNormal = 0xFF4B5371;
    TColor32 FColorSoundLineMove = 0xFF5F6785;
    TColor32 FColorSoundLineDown = 0xFF373F5D;
    std::vector<TSlideDrawInfo> VisibleSlides;
    TBitmap32 *FSoundMarkerBitmap = nullptr;
    bool FIsMoving = false;
    bool FMovingSlidesFound = false;
    int32_t FLastShiftIndex = -1;
    TPoint FLastMouseDown;
    TPoint FLastMouseMove;
    THitTestInfoSlide FLastHitTestInfo;
    int32_t FBeginDurationSlide = 0;
    int32_t FBeginCutLeftSlide = 0;
    int32_t FBeginCutRightSlide = 0;
    int32_t FBeginCutWidthSlide = 0;
    TRect FCutRect;
    int32_t FMinDurationSlide = 0;
    bool FFirstMouseMove = false;
    int64_t FSoundMarkerVolumeBegin = 0;
    int64_t FSoundMarkerLeftVolumeBegin = 0;
    int64_t FSoundMarkerRightVolumeBegin = 0;
    int64_t FSoundMarkerTimeBegin = 0;
    int64_t FSoundMarkerTimeLeft = 0;
    int64_t FSoundMarkerTimeRight = 0;
    int32_t FLastSoundMarkerIndex = -1;
    int32_t FLastSoundMarkerSlide = -1;
    bool HintPointVolumeShow = true;
    int32_t EditorIndexSlide = 0;
    // The pointer as the current paint saw it (screen and client).
    TPoint FPaintMouse, FPaintMouseClient;

private:
    // A clip's thumbnail at the size the row draws it, made again when the thumbnail or the size
    // changes: scaling every visible thumbnail at each paint was the row's largest cost. The
    // thumbnail can be redrawn in place, so a copy of it tells when it changed.
    // Only the part in view is scaled: a narrow clip shows a slice of its thumbnail.
    struct TScaledThumb {
        std::vector<TColor32> Source;
        int32_t SourceWidth = 0;
        TRect Place;
        std::unique_ptr<TBitmap32> Picture;
    };
    // Thumb scaled to Place, the part of it inside Visible (relative to Place's corner, not empty).
    const TBitmap32 &ScaledThumb(const TFrame *F, const TBitmap32 &Thumb, const TRect &Place,
                                 const TRect &Visible);
    std::unordered_map<const TFrame *, TScaledThumb> FScaledThumbs;
    // Entries of clips scrolled out of view, kept for their memory.
    std::vector<TScaledThumb> FSpareThumbs;
    static constexpr size_t SpareThumbs = 64;
    TTextPictureCache FTexts;
    // The insertion picture stretched to the video layer rows' height; redone when that changes.
    std::unique_ptr<TBitmap32> FMarkerTmp;

    void EntryTest(const TSlideDrawInfo &v, int32_t VisIndex, const TPoint &P, THitTestInfoSlide &R) const;
    const TSlideDrawInfo *EntryOf(int32_t Clip) const;
    bool NearPaintMouse(const TSlideDrawInfo &v) const;
    // Whether clip Clip's transition shows as a box: it has a length and a clip after it.
    bool HasTransitionBox(int32_t Clip) const;
    int32_t VisibleIndexOf(int32_t Clip) const;
    int32_t VisibleIndexOf(const TSlideDrawInfo &v) const;
    double PxPerMs() const;
    int64_t ClipStartT0(int32_t Index) const;
    void SetTimeAndNotify(int64_t T);
    void CollectTiedItems(int32_t Clip);
    // The clip's drag picture with the items of the linked rows tied to it; false when none are.
    bool PrepareTiedPreview(const TSlideDrawInfo &v, TBitmap32 &Picture);
    // Fades a strip of the drag picture at the ends where the picture cuts the clip.
    void FadeCutEdges(TBitmap32 &Picture, const TRect &Strip, bool Left, bool Right) const;
    void UpdateTiedItems(int32_t Clip, bool Left);
    void ReleaseTiedItems();
    void ShowLength(const TSlideDrawInfo &v, int32_t Length, int32_t Offset, bool Right);
    void ShowVolumeHint(int32_t Volume, int32_t Down);
    // The segment's volume under client x; false when it cannot be had.
    bool SegmentVolumeAt(int32_t X, int32_t &Volume) const;
    QString LengthText(int64_t Ms) const;
};
