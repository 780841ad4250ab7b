#pragma once
// The arithmetic of the crop dialog, apart from its window: stored crops are in the picture's
// source orientation, the dialog edits them as the picture is shown (turned by quarter turns, then
// mirrored). A quarter turn is Turn 1 or 3; it exchanges the shown width and height.
#include "platform/gr32/GR32.h"
#include "platform/views/Layers.h"
#include "src/project/CropBounds.h"
#include "src/project/VideoItem.h"

#include <cstdint>

class TBitmap32;
class TVideoEffectsManager;

// Rounding of the dialog's rectangle arithmetic: halves to the even neighbour.
int32_t RoundEven(double Value);

// Quarter turns 0..3 of an angle in degrees, rounded to the nearest quarter (450 is 1, -90 is 3).
int32_t QuarterTurnsFromAngle(int32_t Angle);
// The sum of the enabled rotation effects of the stack, in degrees (not reduced).
int32_t RotationAngleOfEffects(const TVideoEffectsManager &Manager);
inline bool IsQuarterTurn(int32_t Turn)
{
    return Turn == 1 || Turn == 3;
}
// The source picture as the windows show it: Turn quarter turns clockwise (0..3), then mirrored.
void TurnPictureForDisplay(TBitmap32 &Picture, int32_t Turn, bool HFlip, bool VFlip);

// Crop's rectangle := Stored's rectangle (source orientation, picture size S) turned for display.
void TurnCropToDisplay(TCropInfo &Crop, const TCropInfo &Stored, const TPoint &S, int32_t Turn);
// Mirrors the rectangle inside Crop.SrcSize (exchanged for a quarter turn); its own inverse.
void MirrorCrop(TCropInfo &Crop, int32_t Turn, bool HFlip, bool VFlip);
// Stored's rectangle := Display's rectangle turned back to source orientation (picture size S).
void TurnCropToSource(TCropInfo &Stored, const TCropInfo &Display, const TPoint &S, int32_t Turn);
// Fits a clip's placement to the saved crop's proportions (Display shown, Stored kept).
void FitPlacementToCrop(TPositionInfo &Placement, const TCropInfo &Display, const TCropInfo &Stored,
                        int32_t Turn);
// Narrows an applied crop to the project's proportions, centred (the clip fills the frame).
void FitCropToProject(TCropInfo &Crop, const TPoint &ProjectRatio);
// The proportions-list entry for a project: 2 for 16:9, 3 for 4:3, else 4 (its own entry).
int32_t ProjectProportionsIndex(const TPoint &ProjectRatio);
bool ProjectHasOwnProportions(const TPoint &ProjectRatio);

// Makes R A:B by keeping its width (ByWidth) or its height, cut at the picture's far edge
// (Limit); A + B below 3 ("any") leaves it.
void FitCropToProportions(int32_t A, int32_t B, TRect &R, bool ByWidth, const TPoint &Limit);
// The frame's location for a mouse step from Old to New: kept inside a picture of BW x BH; a
// proportional frame keeps Old's proportions while an edge or corner is dragged. Rounded edges.
TRect CropLayerResizing(const TFloatRect &Old, TFloatRect New, TDragState DragState, bool Proportional,
                        int32_t BW, int32_t BH);
