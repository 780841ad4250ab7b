#pragma once
// A drag from a catalogue browser onto the timeline: armed by a press on a thumbnail, started once
// the pointer left the 4-pixel square around the press, shown by the drag window and the
// timeline's moving feedback, ended by the release with the clip under the drop.
#include "platform/rtl/Types.h"
#include "src/timelinecontrol/TimeLineBlock.h"

#include <cstdint>
#include <memory>
#include <optional>

class TFormDrag;
class TImageEnMView;
class TMainForm;

// More than 4 pixels away from the press, across or down.
bool CatalogueDragStarts(const TPoint &Press, int32_t X, int32_t Y);

class TCatalogueDrag
{
public:
    TCatalogueDrag(TMainForm &Form, TImageEnMView &Browser, TMovingMode Mode);
    ~TCatalogueDrag();

    // Browser coordinates; only the left button arms a drag.
    void MouseDown(bool LeftButton, int32_t X, int32_t Y);
    void MouseMove(bool LeftHeld, int32_t X, int32_t Y);
    // Ends the drag: the clip index under the drop, none for a release without a drag or off the
    // timeline. The caller applies the dragged thumbnail to it.
    std::optional<int32_t> MouseUp();

    bool Dragging() const { return FDragging; }
    int32_t DraggedIndex() const { return FIndex; }
    TFormDrag *DragForm() const { return FFormDrag.get(); }

private:
    // Where the pointer is, in screen coordinates: the drag window's place plus the grab offset.
    TPoint Cursor() const;

    TMainForm &FForm;
    TImageEnMView &FBrowser;
    TMovingMode FMode;
    std::unique_ptr<TFormDrag> FFormDrag;
    TPoint OldPosition{0, 0};
    TPoint FGrab{0, 0};
    int32_t FIndex = -1;
    bool FNewPos = false;
    bool FDragging = false;
};
