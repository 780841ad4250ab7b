#pragma once
// The rows of the time-scale view: the row base, the skin drawers, the ruler, the playhead thumb,
// the balloons, the scroll strip, the guide line, and the layer and track rows' shared geometry.
#include "platform/gr32/GR32.h"
#include "platform/rtl/Types.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Object.h"
#include "src/timelinecontrol/TimeLineBlock.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class TBitmap32;
class TTimeLineBlock;
class TTimeLineEx;
class TlayersList;
class TTrackList;
class TLayerTrack;
class TVyqLayer;
class TVideoLayerTrack;
class TVolumeMapControl;
class TMusicTrack;

// Pixels per second of project time at scale 1.
constexpr double TimeLinePixelsPerSecond = 2.0;
// Width of every row's left panel; the time axis starts here.
constexpr int32_t TimeLineLeftPanel = 90;

// Round to the nearest integer (halves to even), held within 32 bits.
int32_t RoundPx(double Value);
// A 64-bit value held within 32 bits.
int32_t ClampPx(int64_t Value);

struct TSoundMarkerInfo {
    int32_t IndexTrack = -1;
    int32_t IndexMarker = -1;
    TPoint P;
};
using TArraySoundMarkerInfo = std::vector<TSoundMarkerInfo>;

struct TTrackMovingInfo {
    int32_t Index = -1;
    int32_t NearIndex = -1;
    bool FromRigth = false;
    TRect Rect;
};

// y of the segment A-B at column X; 0 outside it.
double SegmentYAt(int32_t X, const TPoint &A, const TPoint &B);
bool PointNearSegment(const TPoint &P, const TPoint &A, const TPoint &B, int32_t Delta);

// Blended fills and frames that skip the blend for opaque colours and draw nothing for clear ones.
void BlendFill(TBitmap32 &Bitmap, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Color);
void BlendFill(TBitmap32 &Bitmap, const TRect &R, TColor32 Color);
void BlendFrame(TBitmap32 &Bitmap, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Color);
void BlendFrame(TBitmap32 &Bitmap, const TRect &R, TColor32 Color);

// Stretches Src to NewHeight keeping TopBorder and BottomBorder rows unscaled.
void StretchBorderBitmap(const TBitmap32 *Src, TBitmap32 *Dst, int32_t NewHeight, int32_t TopBorder,
                         int32_t BottomBorder);
// Subtracts Amount from the channels of the mask: 1 blue, 2 green, 4 red, 8 alpha.
void DarkenChannels(TBitmap32 &Bitmap, uint32_t Channels, int32_t Amount);
// Outline of a text, to be covered by the text itself.
void RenderTextOutline(TBitmap32 &Bitmap, int32_t X, int32_t Y, const QString &Text, int32_t AALevel,
                       TColor32 Color);

// Item names drawn once and kept: measuring and rasterising a text costs far more than blending
// its picture, and names change rarely. Bounded in two generations: when the current one is full it
// becomes the old one, and what is drawn again moves back, so a screenful larger than half the
// bound is not drawn again at every paint.
class TTextPictureCache
{
public:
    struct TEntry {
        std::unique_ptr<TBitmap32> Picture;
        int32_t Width = 0;
        int32_t Height = 0;
    };
    TTextPictureCache();
    ~TTextPictureCache();
    TTextPictureCache(const TTextPictureCache &) = delete;
    TTextPictureCache &operator=(const TTextPictureCache &) = delete;
    // Text in Buffer's font and Color, with an outline unless Outline is clear, drawn at the
    // outline's anti-aliasing level OutlineAA.
    const TEntry &Get(TBitmap32 &Buffer, const QString &Text, TColor32 Color, TColor32 Outline,
                      int32_t OutlineAA = 1);
    // The width of Text in Buffer's font, measured once.
    int32_t Width(TBitmap32 &Buffer, const QString &Text);
    // The line height of Buffer's font (what Get gives as Height), without drawing a text.
    int32_t Height(TBitmap32 &Buffer);
    void Draw(TBitmap32 &Buffer, int32_t X, int32_t Y, const QString &Text, TColor32 Color, TColor32 Outline,
              int32_t OutlineAA = 1);

private:
    QString Key(const TBitmap32 &Buffer, const QString &Text, TColor32 Color, TColor32 Outline,
                int32_t OutlineAA) const;
    std::unordered_map<QString, TEntry> FEntries, FOldEntries;
    std::unordered_map<QString, int32_t> FWidths, FOldWidths;
    std::unordered_map<QString, int32_t> FHeights;
    size_t FBytes = 0;
};

// Shortens Text at its end, keeping at least four characters and ending in "...", until it fits Room.
QString ShortenTextToFit(TTextPictureCache &Cache, TBitmap32 &Buffer, const QString &Text, int32_t Room);

// Text whole when it fits Room, else its longest start that fits with "…" after it; empty when not
// even one character with "…" fits.
QString ElideTextToRoom(TTextPictureCache &Cache, TBitmap32 &Buffer, const QString &Text, int32_t Room);

// A skin picture in three pieces: a left cap, a stretched centre and a right cap.
class TStretchDrawer
{
public:
    TStretchDrawer() = default;
    ~TStretchDrawer();
    TStretchDrawer(const TStretchDrawer &) = delete;
    TStretchDrawer &operator=(const TStretchDrawer &) = delete;

    // Sets the pieces (not owned); a change of skin starts again from these.
    void SetPieces(TBitmap32 *Left, TBitmap32 *Center, TBitmap32 *Right);
    void ResizeBitmaps(int32_t NewHeight, int32_t TopBorder, int32_t BottomBorder);
    void Draw(const TRect &Rect, TBitmap32 &Bitmap) const;

    TBitmap32 *BitmapLeft = nullptr;
    TBitmap32 *BitmapCenter = nullptr;
    TBitmap32 *BitmapRight = nullptr;

private:
    void ResizeOne(TBitmap32 *&Drawn, TBitmap32 *&Original, std::unique_ptr<TBitmap32> &Own,
                   int32_t NewHeight, int32_t TopBorder, int32_t BottomBorder);

    TBitmap32 *OriginalBitmapLeft = nullptr;
    TBitmap32 *OriginalBitmapCenter = nullptr;
    TBitmap32 *OriginalBitmapRight = nullptr;
    std::unique_ptr<TBitmap32> FOwnLeft, FOwnCenter, FOwnRight;
};

// Three looks of an item: 0 normal, 1 under the mouse, 2 pressed (any other value: normal).
class TStretchDrawerEx
{
public:
    void ResizeBitmaps(int32_t NewHeight, int32_t TopBorder, int32_t BottomBorder);
    const TStretchDrawer &Drawer(int32_t Mode) const;
    void Draw(const TRect &Rect, TBitmap32 &Bitmap, int32_t Mode) const;
    // The whole left piece stretched over Rect.
    void StretchDraw(const TRect &Rect, TBitmap32 &Bitmap, int32_t Mode) const;

    TStretchDrawer NormalDrawer;
    TStretchDrawer MoveDrawer;
    TStretchDrawer DownDrawer;
};

class TTimeLineLayer : public TObject
{
public:
    TTimeLineLayer(TTimeLineBlock *Parent, int32_t Top);
    ~TTimeLineLayer() override = default;

    int32_t Top() const { return FTop; }
    void SetTop(int32_t v) { FTop = v; }
    int32_t Height() const { return FHeight; }
    virtual void SetHeight(int32_t Value);
    virtual int32_t GetWidth() { return 0; }
    int32_t Bottom() const { return FTop + FHeight; }
    TTimeLineBlock *Parent() const { return FParent; }
    bool Link() const { return FLink; }
    void SetLink(bool Value);
    bool Selected() const { return FSelected; }
    void SetSelect(bool Value);

    virtual void Paint(TBitmap32 &Buffer);
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    virtual void MouseMove(TShiftState Shift, int32_t X, int32_t Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    virtual bool HitTest(int32_t X, int32_t Y);
    void PaintIcon(TBitmap32 &Buffer) const;

    TBitmap32 *FIcon = nullptr;
    bool FLineTop = true;
    bool FLineButtom = false;
    int32_t FLineLinkWidth = 2;
    TColor32 FLineLinkColor = 0xFFD6C59F;
    int32_t FLineLinkOffset = 4;
    TColor32 FSelectColor = 0xFF33B2CD;
    int32_t FSelectLineWidth = 2;
    int32_t FSelectOffset = 6;
    TColor32 ColorBg = 0xFF686868;
    TColor32 ColorBgSel = 0xFF7C7C7C;
    TColor32 ColorBorder = 0xFF282828;
    TColor32 ColorLeftPanel = 0xFFFBFBFB;

protected:
    TTimeLineEx *Control() const;
    // Right end (exclusive) of the rows' hit area: the vertical bar's left - 1, or the width.
    int32_t HitRight() const;

    int32_t FTop;
    int32_t FHeight = 0;
    TTimeLineBlock *FParent;
    bool FLink = false;
    bool FSelected = false;
};

class TTimeLineLayerTime : public TTimeLineLayer
{
public:
    TTimeLineLayerTime(TTimeLineBlock *Parent, int32_t Top);
    // Chooses the tick spacing and the zoom step for the view's scale.
    void UpdateRange();
    void Paint(TBitmap32 &Buffer) override;
    int32_t CurrentIndexScale() const { return FIndexScale; }

    TColor32 ColorLines = 0xFFB0B0B0;
    TColor32 ColorText = 0xFF3D3D3D;
    TColor32 ColorMiniLines = 0xFFB0B0B0;
    TBitmap32 *FGradientPhone = nullptr;
    int32_t FIndexScale = -1;
    int32_t RangeInMs = 1000;
    int32_t RangeCountMaxDiv = 0;
    int32_t RangeCountMinDiv = 0;

private:
    // Tick labels repeat as the view scrolls.
    TTextPictureCache FTexts;
};

class TTimeLineLayerThumb : public TTimeLineLayer
{
public:
    TTimeLineLayerThumb(TTimeLineBlock *Parent, int32_t Top);
    TRect GetThumbRect() const;
    bool HitTest(int32_t X, int32_t Y) override;
    bool HitTestTumb(const TPoint &APoint) const;
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void Paint(TBitmap32 &Buffer) override;
    TStretchDrawerEx &ThumbDrawer() { return FThumbDrawer; }
    bool IsMoving() const { return FIsMoving; }

    TStretchDrawerEx FThumbDrawer;
    bool FIsMoving = false;
    int32_t FMovingDx = 0;

private:
    int32_t PictureWidth() const;
    int32_t FdX = 0;
};

class TTimeLineLayerMessages : public TTimeLineLayer
{
public:
    TTimeLineLayerMessages(TTimeLineBlock *Parent, int32_t Top);
    void ShowHint(int32_t X, int32_t Y);
    void HideHint();
    bool HitTest(int32_t, int32_t) override { return false; }
    void Paint(TBitmap32 &Buffer) override;
    bool Showing() const { return FShowing; }
    // The rectangle of the last paint (empty when nothing was drawn).
    TRect LastRect() const { return FLastRect; }

    QString FText;
    TAlignment FAlign = taRightJustify;
    TColor32 FBgColor = 0xFFFFFFF0;
    TColor32 FBorderColor = 0xFF000000;
    TColor32 FTextColor = 0xFF000000;

private:
    bool FShowing = false;
    TPoint FStartPos{-1, -1};
    TRect FLastRect;
};

class TTimeLineLayerScroll : public TTimeLineLayer
{
public:
    TTimeLineLayerScroll(TTimeLineBlock *Parent, int32_t Top);
    void Paint(TBitmap32 &Buffer) override;
    TColor32 ColorBgLeft = 0xFFFBFBFB;
};

class TTimeLineLayerVertLine : public TTimeLineLayer
{
public:
    TTimeLineLayerVertLine(TTimeLineBlock *Parent, int32_t Top);
    void ShowHint(int32_t X, int32_t Y);
    void HideHint();
    bool HitTest(int32_t, int32_t) override { return false; }
    void Paint(TBitmap32 &Buffer) override;
    bool Showing() const { return FShowing; }

    TColor32 FColor = 0xFFFF0000;
    int32_t FLength = -1;

private:
    bool FShowing = false;
    TPoint FStartPos{-1, -1};
};

struct TLayerDrawInfo {
    int32_t Index = -1;
    TRect Rect;
    int64_t TrackTimeBegin = 0;
    bool FromRigth = false;
    TArraySoundMarkerInfo SoundMarkers;
    std::vector<TPoint> VolumeLinePoints;
};

struct THitTestInfoLayer {
    bool IsLayer = false;
    bool IsLeftCut = false;
    bool IsRigthCut = false;
    int32_t LayerIndex = -1;
    int32_t VisibleIndex = -1;
    TPoint DxDy;
    TCursor Cursor = -1;
    bool IsSoundMarker = false;
    bool IsSoundLine = false;
    bool IsSoundBlock = false;
    int32_t SoundMarkerIndex = -1;
    int32_t SMLeftIndex = -1;
    int32_t SMRightIndex = -1;
    uint8_t IsBtnEffect = 0; // a TBtnEffect
    int32_t Level = -1;
    int32_t MaxLevel = -1;
};

// The highest level a layer row makes room for.
constexpr int32_t MaxShownLayerLevel = 999;

// Text and picture layers on stacked levels; the base of the video layer rows.
class TTimeLineLayerLayers : public TTimeLineLayer
{
public:
    TTimeLineLayerLayers(TTimeLineBlock *Parent, int32_t Top, int32_t LevelHeight);
    ~TTimeLineLayerLayers() override;
    int32_t GetWidth() override;
    int32_t GetMaxLevel() const;
    int32_t GetLayerCountToLevel(int32_t Level) const;
    int32_t LevelHeight() const { return FLevelHeight; }
    // Where the last press on the row was, in screen coordinates.
    TPoint LastMouseDown() const { return FLastMouseDown; }
    // Content rectangle of layer Index from the start of the time axis; Left -1 when absent.
    TRect GetLayerRect(int32_t Index) const;
    virtual void UpdateVisibleLayers();
    // Nearest layer border within 14 pixels of client x, skipping CurIndexLayer; -1 when none.
    int32_t FindNearBorderPosition(int32_t CurPosition, int32_t CurIndexLayer, int64_t &BorderTime) const;
    bool HitTest(int32_t X, int32_t Y) override;
    // Client coordinates; Index -1 tests every entry.
    virtual THitTestInfoLayer HitTestLayerAtPos(int32_t X, int32_t Y, int32_t Index) const;
    // The entry whose right end is at the drop point.
    virtual TTrackMovingInfo GetHitTestInfo() const;
    // The entry (a VisibleLayers index) and time under a client point.
    void GetLayerFromPos(const TPoint &ClientPos, int32_t &IndexLayer, int64_t &Timelayer) const;
    // The first track among whose graphics layers Layer is.
    TLayerTrack *FindLayerTrack(const TVyqLayer *Layer) const;
    TLayerTrack *FindLayerTrack(int64_t ID) const;
    int32_t FindLayerTrackIndex(const TVyqLayer *Layer) const;
    void ResetLastHitTestInfo() { FLastHitTestInfo = THitTestInfoLayer(); }
    const THitTestInfoLayer &LastHitTestInfo() const { return FLastHitTestInfo; }
    virtual void LayersIncLevel(int32_t StartLevel, bool OnlyStartLevel, int64_t TimeMore);
    virtual void LayersDelLevel(int32_t DelLevel, bool BreakExistLayersToLevel);
    bool IsMoving() const { return FIsMoving; }

    void Paint(TBitmap32 &Buffer) override;
    virtual void PaintLinks(TBitmap32 &Buffer);
    virtual void PaintLayers(int32_t VisibleIndex, TBitmap32 &Buffer, TRect Rect, bool &Flag, bool Normal,
                             int32_t DX, int32_t DY);
    virtual void PaintLinkLine(int32_t VisibleIndex, TBitmap32 &Buffer, TRect Rect, bool ClipLeft);
    virtual void PaintMoving(TBitmap32 &Buffer);
    virtual void PaintEmptyHint(TBitmap32 &Buffer);
    void PaintCutArrows(TBitmap32 &Buffer);
    void RenderMovingPicture();

    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    // Places the dragged layer by the drop position; false when it failed and the layer went back.
    virtual bool DropMovingLayer();

    TlayersList *FLayers = nullptr;
    std::vector<TLayerDrawInfo> VisibleLayers;
    TStretchDrawerEx FTrackDrawer;
    TStretchDrawerEx FSeparatorDrawer;
    TStretchDrawerEx FSeparatorMoveDrawer;
    TBitmap32 *FSoundMarkerBitmap = nullptr;
    TBitmap32 *FArrowLeft = nullptr;
    TBitmap32 *FArrowRight = nullptr;
    TBitmap32 *FBitmapText = nullptr;
    TColor32 FColorBorderTextNormal = 0;
    TColor32 FColorBorderTextMove = 0;
    TColor32 FColorBorderTextDown = 0;
    int32_t FLastHScrollPosition = 0;
    int32_t FCutIndex = -1;
    TRect FCutRect{0, 0, 0, 0};

protected:
    void HeightCheck();
    int32_t TrimZone(int32_t Width) const;
    // Whether the point is where the row draws entry E out of its bar: the skin's two ends keep
    // their width on a bar narrower than they are.
    bool InOverhang(const TLayerDrawInfo &E, int32_t X, int32_t Y) const;
    int64_t PxTime(double Px) const;
    // Border search of these rows (skipping Skip), then the video rows, then the clip row.
    int32_t SearchBorder(int32_t X, int32_t Skip, int64_t &BorderTime) const;
    void RepairLevelAfterTrim(TLayerTrack *T);

    int32_t FLevelHeight;
    TTextPictureCache FTexts;
    bool FIsMoving = false;
    std::unique_ptr<TBitmap32> BitmapCenterTmp;
    TPoint FLastMouseDown{-1, 0};
    TPoint FLastMouseMove;
    THitTestInfoLayer FLastHitTestInfo;
    int64_t FCutBegin = 0;
    int64_t FMinCut = 0;
    int64_t FMaxCut = 0;
    int64_t FTimeBegin = 0;
    int64_t FTimeEnd = 0;
    bool FFirstMouseMove = false;
    int32_t FVertScrollBarOldPosition = 0;

    // What the video rows add to the gestures: the envelope, and trims bound by the source file.
    virtual bool PressEnvelope(int32_t, int32_t) { return false; }
    virtual bool MoveEnvelope(int32_t, int32_t, int32_t) { return false; }
    virtual bool ReleaseEnvelope() { return false; }
    virtual bool DoubleClickEnvelope(int32_t, int32_t) { return false; }
    virtual void StartTrim(TLayerTrack *L);
    virtual void ApplyTrim(TLayerTrack *L, bool Snapped, int32_t Dx);
    virtual void EndTrim(TLayerTrack *) {}
    virtual TMovingMode DragMode() const { return mmLayer; }
};

// Video layers: 74-pixel levels, items bound by their source cut, with a sound strip and envelope.
class TTimeLineLayerVideoLayers : public TTimeLineLayerLayers
{
public:
    TTimeLineLayerVideoLayers(TTimeLineBlock *Parent, int32_t Top);
    void UpdateVisibleLayers() override;
    THitTestInfoLayer HitTestLayerAtPos(int32_t X, int32_t Y, int32_t Index) const override;
    // The first item hit, its sound strip included.
    THitTestInfoLayer HitTestInfoAtPos(int32_t X, int32_t Y) const;
    TTrackMovingInfo GetHitTestInfo() const override;
    // The layer (a list index) under a client point and the source time under it.
    void GetVideoLayerFromPos(const TPoint &ClientPos, int32_t &IndexLayer, int64_t &Timelayer) const;
    void CalcSoundMarkers(int32_t Index, const TRect &Rect, TArraySoundMarkerInfo &Markers) const;
    // Moves the layer or what it meets so that no two items overlap on one level.
    void CalcLayerLevel(TVideoLayerTrack *Layer);
    void PaintLayers(int32_t VisibleIndex, TBitmap32 &Buffer, TRect Rect, bool &Flag, bool Normal, int32_t DX,
                     int32_t DY) override;

    TStretchDrawerEx FArrowLayerDrawer;
    TColor32 FColorTrackWaveNormal = 0xFF141414;
    TColor32 FColorTrackWaveMove = 0xFF141414;
    TColor32 FColorTrackWaveDown = 0xFF367FA3;
    TColor32 FColorTrackWaveMute = 0xFFE3E3E3;
    TColor32 FColorSoundLineNormal = 0xFF4B5371;
    TColor32 FColorSoundLineMove = 0xFF5F6785;
    TColor32 FColorSoundLineDown = 0xFF373F5D;
    TVolumeMapControl *FVolumeControlMain = nullptr;
    bool HintPointVolumeShow = true;
    int32_t FLastSoundMarkerIndex = -1;
    int32_t FLastSoundMarkerLayer = -1;

protected:
    bool PressEnvelope(int32_t X, int32_t Y) override;
    bool MoveEnvelope(int32_t X, int32_t Dx, int32_t Dy) override;
    bool ReleaseEnvelope() override;
    bool DoubleClickEnvelope(int32_t X, int32_t Y) override;
    void StartTrim(TLayerTrack *L) override;
    void ApplyTrim(TLayerTrack *L, bool Snapped, int32_t Dx) override;
    void EndTrim(TLayerTrack *L) override;
    TMovingMode DragMode() const override { return mmVideoLayer; }

private:
    int32_t EdgeWidth(int32_t Width) const;
    QString SegmentVolumeText(int32_t X, int64_t Vl, int64_t Vr) const;
    void ShowVolumeHint(const QString &Text, int32_t Down) const;
    int32_t FBeginCutWidthLayer = 0;
    int32_t FBeginCutLeftLayer = 0;
    int32_t FBeginCutRightLayer = 0;
    int64_t FOldVideoLayerCutBgn = 0;
    int64_t FOldVideoLayerCutEnd = 0;
    int64_t FSoundMarkerVolumeBegin = 0;
    int64_t FSoundMarkerLeftVolumeBegin = 0;
    int64_t FSoundMarkerRightVolumeBegin = 0;
    int64_t FSoundMarkerTimeBegin = 0;
    int64_t FSoundMarkerTimeLeft = 0;
    int64_t FSoundMarkerTimeRight = 0;
};

// Moves the one marker next to each edge of a bar onto it, along the envelope's polyline.
void CutSoundMarkersAtEdges(TArraySoundMarkerInfo &Markers, int32_t Left, int32_t Right);

// One track of a track row as laid out on the time axis (client pixels).
struct TTrackDrawInfo {
    int32_t Index = -1;
    int64_t TrackTimeBegin = 0;
    bool FromRigth = false;
    TArraySoundMarkerInfo SoundMarkers;
    std::vector<TPoint> VolumeLinePoints;
    TRect Rect;
};

struct THitTestInfoTrack {
    bool IsTrack = false;
    bool IsLeftCut = false;
    bool IsRigthCut = false;
    bool IsSoundMarker = false;
    bool IsSoundLine = false;
    int32_t TrackIndex = -1;
    int32_t VisibleIndex = -1;
    int32_t SoundMarkerIndex = -1;
    int32_t SMLeftIndex = -1;
    int32_t SMRightIndex = -1;
    TPoint DxDy;
    TCursor Cursor = -1;
    uint8_t IsBtnEffect = 0; // a TBtnEffect: btnNone, btnMute or btnSpeed
    int32_t Level = -1;
    int32_t MaxLevel = -1;
};

// The shown interval of a selection or of a running recording.
struct TSelectInterval {
    bool isSelect = false;
    bool isRecWorking = false;
    int64_t TimeBgn = 0;
    int64_t TimeEnd = 0;
    TColor32 PenColor = 0;
    TColor32 BrushColor = 0;
    bool operator==(const TSelectInterval &) const = default;
};

class TVolumeMapControl;

// The highest level a track row makes room for.
constexpr int32_t MaxShownTrackLevel = 999;

// Music tracks on stacked 40-pixel levels, or voice tracks on one band.
class TTimeLineLayerTracks : public TTimeLineLayer
{
public:
    TTimeLineLayerTracks(TTimeLineBlock *Parent, int32_t Top);
    ~TTimeLineLayerTracks() override;
    // Where the last press on the row was, in screen coordinates.
    TPoint LastMouseDown() const { return FLastMouseDown; }
    int32_t GetWidth() override;
    int32_t GetMaxLevel() const;
    TRect GetTrackRect(int32_t Index) const;
    int64_t GetDurationToTrack(int32_t Index) const;
    int32_t GetTrackIndex(const TMusicTrack *Track) const;
    // The first track covering Time (on Level when it is 0 or more); -1 when none.
    int32_t GetTrackIndex(int64_t Time, int32_t Level) const;
    void UpdateVisibleTracks();
    // The entry under the drag position (Index) or right of it (NearIndex); indexes of VisibleTracks.
    TTrackMovingInfo GetIndexTrackForMovingPos(bool IgnoreVisibleIndex = false) const;
    TTrackMovingInfo GetIndexTrackForPointPos(const TPoint &PointPos, bool IgnoreVisibleIndex) const;
    // The track under a client point and the file time under it.
    void GetTrackFromPos(const TPoint &ClientPos, int32_t &IndexTrack, int64_t &TimeTrack) const;
    // Nearest border of either track row within 14 pixels of client x; -1 when none.
    int32_t FindNearBorderPosition(int32_t CurPosition, int32_t CurIndexTrack, int64_t &BorderTime) const;
    // Client coordinates; VisibleIndex -1 searches every entry.
    THitTestInfoTrack HitTestInfoAtPos(int32_t X, int32_t Y, int32_t VisibleIndex = -1) const;
    void CalcSoundMarkers(int32_t Index, const TRect &Rect, TArraySoundMarkerInfo &Markers) const;
    void TracksIncLevel(int32_t StartLevel, bool OnlyStartLevel, int64_t TimeMore);
    void TracksDelLevel(int32_t DelLevel, bool BreakExistTracksToLevel);
    // Tidies the levels after Track's cut length changed.
    void CalcTrackLevel(TMusicTrack *Track);
    void ClearLastSoundMarkerInfo()
    {
        FLastSoundMarkerIndex = -1;
        FLastSoundMarkerTrack = -1;
    }
    void ResetLastHitTestInfo() { FLastHitTestInfo = THitTestInfoTrack(); }
    const THitTestInfoTrack &LastHitTestInfo() const { return FLastHitTestInfo; }
    bool TracksMute() const { return FTracksMute; }
    void SetTracksMute(bool Value);
    const TSelectInterval &SelectInterval() const { return fSelectInterval; }
    void SetSelectInterval(const TSelectInterval &Value);
    bool IsMoving() const { return FIsMoving; }
    bool IsMusicRow() const;
    TTimeLineLayerTracks *OtherRow() const;

    void Paint(TBitmap32 &Buffer) override;
    void PaintLinks(TBitmap32 &Buffer);
    void PaintMoving(TBitmap32 &Buffer);
    void PaintTrack(int32_t Index, TBitmap32 &Buffer, const TRect &Rect, bool ClipLeft, int32_t Dx,
                    int32_t Dy);
    void PaintLinkLine(int32_t Index, TBitmap32 &Buffer, const TRect &Rect, bool ClipLeft);
    void RenderMovingPicture();

    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void DropTrack();

    TTrackList *FTracks = nullptr;
    std::vector<TTrackDrawInfo> VisibleTracks;
    int32_t FTrackIndexMouseMoved = -1;
    TStretchDrawerEx FTrackDrawer;
    TStretchDrawerEx FSeparatorDrawer;
    TStretchDrawerEx FSeparatorMoveDrawer;
    TBitmap32 *FSoundMarkerBitmap = nullptr;
    TBitmap32 *FArrowLeft = nullptr;
    TBitmap32 *FArrowRight = nullptr;
    TVolumeMapControl *FVolumeControlMain = nullptr;
    TColor32 FColorTrackWaveNormal = 0xFF141414;
    TColor32 FColorTrackWaveMove = 0xFF141414;
    TColor32 FColorTrackWaveDown = 0xFF367FA3;
    TColor32 FColorTrackWaveMute = 0xFFE3E3E3;
    TColor32 FColorBorderTextNormal = 0;
    TColor32 FColorBorderTextMove = 0;
    TColor32 FColorBorderTextDown = 0;
    TColor32 FColorSoundLineNormal = 0xFF4B5371;
    TColor32 FColorSoundLineMove = 0xFF5F6785;
    TColor32 FColorSoundLineDown = 0xFF373F5D;
    int32_t FLastSoundMarkerIndex = -1;
    int32_t FLastSoundMarkerTrack = -1;
    bool HintPointVolumeShow = true;
    bool DisablePaintSeparator = false;
    // The trimmed track and its bar at the press; -1 outside a trim.
    int32_t FCutIndex = -1;
    TRect FCutRect{0, 0, 0, 0};

private:
    TTimeLineEx *Ctl() const { return Control(); }
    TTextPictureCache FTexts;
    void EntryTest(const TTrackDrawInfo &E, int32_t x, int32_t y, THitTestInfoTrack &R) const;
    // A press where the entry is drawn beyond its bar: the skin's ends and the volume points of a
    // short track stand out of it.
    void OverhangTest(const TTrackDrawInfo &E, int32_t x, int32_t y, THitTestInfoTrack &R) const;
    void HeightCheck();
    void PaintCutArrows(TBitmap32 &Buffer);
    void PaintEmptyHint(TBitmap32 &Buffer);
    void ShowVolumeHint(const QString &Text, int32_t Down) const;
    QString SegmentVolumeText(int32_t X, int64_t Vl, int64_t Vr) const;
    void StartSnapSearch();
    void TrimMove(int32_t X, int32_t Y, int32_t &Dx);
    void MoveStep(int32_t X, int32_t Y, int32_t Dx, int32_t Dy);
    void ChangeRow(TTimeLineLayerTracks &Dst);
    int64_t TimeAt(int32_t X) const;
    // The track's 32-bit start and end at the press.
    int32_t FBeginCutWidthTrack = 0;
    int32_t FBeginCutLeftTrack = 0;
    int32_t FBeginCutRightTrack = 0;
    int32_t FLastHScrollPosition = 0;
    bool FIsMoving = false;
    bool FTracksMute = false;
    std::unique_ptr<TBitmap32> BitmapCenterTmp;
    TSelectInterval fSelectInterval;
    TPoint FLastMouseDown{-1, -1};
    TPoint FLastMouseMove;
    THitTestInfoTrack FLastHitTestInfo;
    int64_t FCutBegin = 0;
    int64_t FMinCut = 0;
    int64_t FMaxCut = 0;
    int64_t FSilenceBegin = 0;
    bool FFirstMouseMove = false;
    // A drop fired its before event, so the release reports the change.
    bool FDropChanged = false;
    void FireBeforeDrop();
    int64_t FSoundMarkerVolumeBegin = 0;
    int64_t FSoundMarkerLeftVolumeBegin = 0;
    int64_t FSoundMarkerRightVolumeBegin = 0;
    int64_t FSoundMarkerTimeBegin = 0;
    int64_t FSoundMarkerTimeLeft = 0;
    int64_t FSoundMarkerTimeRight = 0;
};
