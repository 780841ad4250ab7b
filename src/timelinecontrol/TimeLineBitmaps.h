#pragma once
// The skin of the time-scale view: for every picture its rows draw, an index into one shared
// picture list, and the waveform colours. Change hands them to the rows.
#include "platform/gr32/GR32.h"
#include "platform/rtl/Types.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class TBitmap32;
class TBitmap32List;
class TTimeLineBlock;
class TTimeLineEx;

class TTimeLineBitmaps
{
public:
    explicit TTimeLineBitmaps(TTimeLineBlock *TimeLineBlock);
    TTimeLineBitmaps(const TTimeLineBitmaps &) = delete;
    TTimeLineBitmaps &operator=(const TTimeLineBitmaps &) = delete;

    // Copies every index and colour but the row icons and the list, then applies them.
    void Assign(const TTimeLineBitmaps &Src);
    // The list's picture at Index; nothing without a list or outside it.
    TBitmap32 *GetBitmapByIndex(int32_t Index) const;
    // Gives the pictures and colours to the view's rows and sizes the drawers to them.
    void Change();

    TBitmap32List *Bitmap32List = nullptr;
    int32_t BitmapIdxFrameL = -1, BitmapIdxFrameC = -1, BitmapIdxFrameR = -1;
    int32_t BitmapIdxFrameMoveL = -1, BitmapIdxFrameMoveC = -1, BitmapIdxFrameMoveR = -1;
    int32_t BitmapIdxFrameDownL = -1, BitmapIdxFrameDownC = -1, BitmapIdxFrameDownR = -1;
    int32_t BitmapIdxTimeIcon = -1, BitmapIdxLayersIcon = -1, BitmapIdxSlidesIcon = -1,
            BitmapIdxMusicIcon = -1, BitmapIdxRecIcon = -1, BitmapIdxVideoLayersIcon = -1,
            BitmapIdxTimePhone = -1;
    int32_t BitmapIdxArrowL = -1, BitmapIdxArrowR = -1, BitmapIdxArrowMoveL = -1, BitmapIdxArrowMoveR = -1,
            BitmapIdxArrowDownL = -1, BitmapIdxArrowDownR = -1;
    int32_t BitmapIdxTransitionNormal = -1, BitmapIdxTransitionMove = -1, BitmapIdxTransitionDown = -1;
    int32_t BitmapSeparator = -1, BitmapSeparatorMove = -1, BitmapIdxSoundLineMarker = -1;
    int32_t BitmapMaskForMovingPreview = -1, BitmapMultiForMovingPreview = -1;
    int32_t BitmapLayerIdxArrowL = -1, BitmapLayerIdxArrowR = -1, BitmapLayerIdxArrowMoveL = -1,
            BitmapLayerIdxArrowMoveR = -1, BitmapLayerIdxArrowDownL = -1, BitmapLayerIdxArrowDownR = -1;
    // Three looks (plain, hover, pressed) of left, centre and right pieces.
    std::array<int32_t, 9> BitmapIdxSlideTrack{-1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::array<int32_t, 9> BitmapIdxTrack{-1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::array<int32_t, 9> BitmapIdxLayerTrack{-1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::array<int32_t, 9> BitmapIdxVideoLayer{-1, -1, -1, -1, -1, -1, -1, -1, -1};
    int32_t BitmapIdxTrackSeparatorMove = -1, BitmapIdxArrowLeft = -1, BitmapIdxArrowRight = -1;
    int32_t BitmapIdxThumbNormal = -1, BitmapIdxThumbMove = -1, BitmapIdxThumbDown = -1;
    int32_t BitmapIdxBitmapText = -1;
    // Normal, move and down are window colours (0x00BBGGRR); mute is ARGB.
    TColor ColorSlideWaveNormal = TColor(15261868), ColorSlideWaveMove = TColor(1315860),
           ColorSlideWaveDown = TColor(3571619);
    TColor32 ColorSlideWaveMute = 0x00E3E3E3;
    TColor ColorTrackWaveNormal = TColor(15261868), ColorTrackWaveMove = TColor(1315860),
           ColorTrackWaveDown = TColor(3571619);
    TColor32 ColorTrackWaveMute = 0x00E3E3E3;
    TColor ColorLayerWaveNormal = TColor(15261868), ColorLayerWaveMove = TColor(1315860),
           ColorLayerWaveDown = TColor(3571619);
    TColor32 ColorLayerWaveMute = 0x00E3E3E3;

private:
    TTimeLineBlock *FTimeLineBlock;
};

// The main window's skin: 82 flat pictures in the light theme's palette, drawn in code into one
// list, the index map and colours that go with them, and the eleven clip button icons.
class TTimeLineSkinPreset
{
public:
    TTimeLineSkinPreset();
    ~TTimeLineSkinPreset();
    TTimeLineSkinPreset(const TTimeLineSkinPreset &) = delete;
    TTimeLineSkinPreset &operator=(const TTimeLineSkinPreset &) = delete;

    TBitmap32List &List() const { return *FList; }
    // Sets the list, the index map and the colours.
    void ApplyTo(TTimeLineBitmaps &Bitmaps) const;
    // The above on the control's skin, and the button icons into its FIcons.
    void ApplyTo(TTimeLineEx &Control) const;

private:
    // The storyboard's pictures, in the order of its picture list.
    void DrawStoryBoard();

    std::unique_ptr<TBitmap32List> FList;
    std::vector<std::unique_ptr<TBitmap32>> FStoryBoard;
    std::array<std::unique_ptr<TBitmap32>, 11> FIcons;
};

class TImageScrollBar;
// Scroll bars without pictures of their own: a light track and a thumb that darkens under the
// pointer and while dragged, so that the bar shows wherever the content goes past the view.
void GiveFlatScrollBarPictures(TImageScrollBar &Bar, bool Vertical);
