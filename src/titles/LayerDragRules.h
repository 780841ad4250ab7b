#pragma once
// The geometry of editing layers with the mouse on the preview, free of the window: when a press
// becomes a drag, how the other layers of a title follow the dragged one, and how a released layer
// is kept on the page.
#include "platform/gr32/GR32.h"

#include <cstdint>

// The handle a drag holds: 5 moves, 10 turns, the others (1 to 4, 6 to 9) size the layer.
enum class TLayerDragKind : uint8_t { None, Move, Rotate, Resize };
TLayerDragKind LayerDragKind(int32_t Corner);

// What one movement of the dragged layer did, measured against its reference position and angle.
struct TLayerDragStep {
    TLayerDragKind Kind = TLayerDragKind::None;
    TFloatRect Reference{};
    TFloatRect Now{};
    float Dx = 0, Dy = 0;
    // Degrees.
    float Da = 0;
    // Size ratios; 1 where the reference has no extent to divide by.
    float Kx = 1, Ky = 1;
};
TLayerDragStep LayerDragStep(int32_t Corner, const TFloatRect &Reference, float ReferenceAngle,
                             const TFloatRect &Now, float NowAngle);

// Where a follower at Position goes for the step (its angle grows by the step's Da on a turn).
TFloatRect FollowLayerPosition(const TLayerDragStep &Step, const TFloatRect &Position);

// Location moved so that at least 5 × ViewScale of it stays on a page of PageSize on every side;
// the size is kept. Unchanged when it is on the page enough already.
TFloatRect KeepLayerOnPage(const TFloatRect &Location, const TFloatPoint &PageSize,
                           const TFloatPoint &ViewScale);
