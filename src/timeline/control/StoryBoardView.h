#pragma once
// The storyboard, the control's first view: one row of equal cells, one per clip, each a thumbnail
// with a panel and the clip's transition, faded placeholders after the last clip, and the music
// strip under the row laid along the cells.
#include "platform/gr32/GR32.h"
#include "platform/rtl/Types.h"
#include "src/timeline/control/TimeLineBlock.h"

#include <cstdint>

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
    int32_t PanelHeight = 21; // height of the panel under the thumbnail
    int32_t ArrowWidth = 0;   // AW: where the row starts
    bool MusicBarVisible = true;
    // Each clip's time spans its whole cell, less the transition it shares with the clip before.
    bool GlimmoraMode = true;
    float EffectSize = 0.22f;
};

class TStoryBoardBlock : public TCustomBlock
{
public:
    explicit TStoryBoardBlock(TTimeLineEx *Parent);
    ~TStoryBoardBlock() override;

    TStoryBoardMetrics Metrics;

    int32_t ContentHeight() const;
    int32_t EffectWidth() const;
    int32_t ThumbWidth() const;
    // The cell width W.
    int32_t GetFrameWidth() const;
    int32_t GetEmptyCellCount() const;
    // Left edge of cell Index at scroll position Pos.
    int32_t CellLeft(int32_t Index, int32_t Pos) const;
    TRect ThumbRect(int32_t CellX) const;
    // Sets PaintX, PaintW and IsFullShow of every music track.
    void LayoutMusicTracks();

    void Paint(TBitmap32 &Buffer) override;
    void Resize() override {}
    int32_t GetHeigth() override;
    int32_t GetWidth() override;
    bool HitTest(int32_t, int32_t) override { return true; }
    void MouseDown(TMouseButton, TShiftState, int32_t, int32_t) override {}
    void MouseMove(TShiftState, int32_t, int32_t) override {}
    void MouseUp(TMouseButton, TShiftState, int32_t, int32_t) override {}

    TColor32 BgColor = 0xFF3C3C3C;
    TColor32 FrameColor = 0xFF1B1B1B;
    TColor32 SelectColor = 0xFF33B2CD;

private:
    int32_t ScrollPos() const;
};
