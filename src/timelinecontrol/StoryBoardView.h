#pragma once
// The storyboard, the control's first view: one row of equal cells, one per clip, each a thumbnail
// with a panel and the clip's transition, faded placeholders after the last clip, and the music
// strip under the row laid along the cells.
#include "platform/gr32/GR32.h"
#include "platform/rtl/Types.h"
#include "src/timelinecontrol/TimeLineBlock.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>

class TBitmap32;

// The view's margins and the thumbnail ratio; the main window's values by default.
struct TStoryBoardMetrics {
    int32_t LeftRight = 14;   // LR: cell margin left and right of the thumbnail
    int32_t Top = 24;         // TM
    int32_t Bottom = 38;      // BM
    int32_t OutBorder = 5;    // OB: the frame's reach around the thumbnail
    int32_t MusicSize = 32;   // MS: height of the music strip
    int32_t MusicBorder = 14; // MB: gap above the music strip
    int32_t RatioX = 16;
    int32_t RatioY = 9;
    int32_t ArrowWidth = 14;      // AW: where the row starts; one cell margin, so the first frame shows whole
    int32_t ArrowsWidth = 0;      // the two scroll arrows at the row's ends, together
    int32_t ArrowButtonWidth = 0; // no hover within this reach of either end
    int32_t ScrollMarginLeft = 90;
    bool MusicBarVisible = true;
    // Each clip's time spans its whole cell, less the transition it shares with the clip before.
    bool GlimmoraMode = true;
    float EffectSize = 0.22f;
};

// What a press on the storyboard hit.
enum TStoryBoardMouseMode : uint8_t {
    sbmNone,
    sbmImage,
    sbmEffect,
    sbmHintFrame,
    sbmMusic,
    sbmMusicAdd,
    sbmLayer
};

// The skin pictures of the storyboard, in the order the skin lists them.
enum class TStoryBoardPicture : uint8_t {
    Background,
    HintBitmap,
    HintMiniBitmap,
    FrameL,
    FrameC,
    FrameR,
    FrameSelL,
    FrameSelC,
    FrameSelR,
    FramePanL,
    FramePanC,
    FramePanR,
    FrameMoveL,
    FrameMoveC,
    FrameMoveR,
    EffectL,
    EffectC,
    EffectR,
    EffectSelL,
    EffectSelC,
    EffectSelR,
    EffectPanL,
    EffectPanC,
    EffectPanR,
    EffectMoveL,
    EffectMoveC,
    EffectMoveR,
    StarNormal,
    TextNormal,
    StarNormalMove,
    TextNormalMove,
    StarNormalDown,
    TextNormalDown,
    StarOn,
    TextOn,
    StarOnMove,
    TextOnMove,
    StarOnDown,
    TextOnDown,
    IconOnEffects,
    TrackLeft,
    TrackCenter,
    TrackRight,
    TrackSplit,
    TrackLeftDown,
    TrackCenterDown,
    TrackRightDown,
    TrackSplitDown,
    TrackLeftMove,
    TrackCenterMove,
    TrackRightMove,
    TrackSplitMove,
    TrackEnd1,
    TrackEnd2,
    TracksIcon,
    TrackAdd,
    TrackAddMove,
    TrackAddDown,
    Count
};

// Pictures composed from the skin pieces at every resize.
enum class TStoryBoardComposed : uint8_t {
    FrameNormal,
    FrameSelect,
    FramePanel,
    FrameMove,
    EffectNormal,
    EffectSelect,
    EffectPanel,
    EffectMove,
    Count
};

class TStoryBoardBlock : public TCustomBlock
{
public:
    explicit TStoryBoardBlock(TTimeLineEx *Parent);
    ~TStoryBoardBlock() override;

    TStoryBoardMetrics Metrics;

    const TBitmap32 &Picture(TStoryBoardPicture Which) const { return *FPictures[size_t(Which)]; }
    // Keeps a copy of Value.
    void SetPicture(TStoryBoardPicture Which, const TBitmap32 &Value);
    const TBitmap32 &Composed(TStoryBoardComposed Which) const { return *FComposed[size_t(Which)]; }
    // A track's name on one line within Room pixels: a name too wide loses characters from its end
    // before a "...", down to one.
    static QString FitTrackName(TBitmap32 &Buffer, QString Text, int32_t Room);
    // The panel under the thumbnail is as high as its left piece.
    int32_t PanelHeight() const;
    int32_t ContentHeight() const;
    int32_t EffectWidth() const;
    int32_t ThumbWidth() const;
    // The cell width W.
    int32_t GetFrameWidth() const;
    // The thumbnail size a clip's picture is made for: the cell less its transition and margins.
    TPoint GetPreviewFrameSize() const;
    int32_t GetEmptyCellCount() const;
    // Left edge of cell Index at scroll position Pos.
    int32_t CellLeft(int32_t Index, int32_t Pos) const;
    TRect ThumbRect(int32_t CellX) const;
    // Sets PaintX, PaintW and IsFullShow of every music track.
    void LayoutMusicTracks();

    void Paint(TBitmap32 &Buffer) override;
    // Composes the frame, panel and glow pictures for the current size.
    void Resize() override;
    // One clip's cell as the drag picture; nothing for an index outside the list.
    void PaintFrameCell(int32_t Index, TBitmap32 &Target);
    TRect TrackAddButtonRect() const { return FTrackAddButtonRect; }
    int32_t GetHeigth() override;
    int32_t GetWidth() override;
    bool HitTest(int32_t, int32_t) override { return true; }
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    // What lies under a point: the mode, a clip or track index, and the grab point in the thumbnail.
    TStoryBoardMouseMode GetHitInfo(int32_t X, int32_t Y, int32_t &Index, TPoint &Grab);
    // Where a dragged clip would go for the drag position; -1 outside the cells.
    int32_t GetMovingFrameIndex() const;
    void SetIsMoving(TMovingMode Mode);
    // Scroll the row so that a clip, or a music track's strip, shows.
    void MoveToFrame(int32_t Index);
    void MoveToTrack(int32_t Index);
    TStoryBoardMouseMode MouseMode() const { return FMouseMode; }
    TMovingMode MovingMode() const { return FMovingMode; }
    void SetMovingPos(const TPoint &Pos) { FMovingPos = Pos; }
    int32_t MouseFrameLast = -1;

    TColor32 BgColor = 0xFF3C3C3C;
    TColor32 FrameColor = 0xFF1B1B1B;

private:
    int32_t ScrollPos() const;
    TPoint HoverPoint() const;
    void PaintBackground(TBitmap32 &Buffer);
    void PaintMusicBar(int32_t Y, TBitmap32 &Buffer, const TPoint &Hover);
    void TracksMouseDown(TMouseButton Button, TShiftState Shift);
    void TracksMouseUp(TShiftState Shift, int32_t X, int32_t Y);

    std::array<std::unique_ptr<TBitmap32>, size_t(TStoryBoardPicture::Count)> FPictures;
    std::array<std::unique_ptr<TBitmap32>, size_t(TStoryBoardComposed::Count)> FComposed;
    std::unique_ptr<TBitmap32> FIconScratch;
    std::unique_ptr<TBitmap32> FBackgroundTile;
    TRect FTrackAddButtonRect{};
    TPoint FMouseDown;
    int32_t FMouseIndex = -1;
    TStoryBoardMouseMode FMouseMode = sbmNone;
    TMovingMode FMovingMode = mmNone;
    TPoint FMovingPos;
    TPoint FMovingPoint;
};
