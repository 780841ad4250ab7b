#pragma once
// The scroll bar of the custom-drawn views, drawn from pictures: a track of two end pieces and a
// stretched middle, and a thumb of two ends, a stretched middle and a centre grip in three looks
// (normal, pointer over it, dragged). Holding the mouse beside the thumb scrolls in timed steps.
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"

#include <cstdint>
#include <memory>

class TTimer;

enum TScrollBarKind { sbHorizontal, sbVertical };
enum TScrollBarDragMode { sbdmNone, sbdmThumb, sbdmLeft, sbdmRight, sbdmTop, sbdmBottom };

class TImageScrollBar : public TPaintBox
{
public:
    explicit TImageScrollBar(TComponent *AOwner);
    ~TImageScrollBar() override;

    TScrollBarKind Kind() const { return FKind; }
    // Swaps the control's width and height when it changes.
    void SetKind(TScrollBarKind Value);
    int32_t Max() const { return FMax; }
    void SetMax(int32_t Value);
    // The first visible unit, 0 .. Max - PageSize; a change fires OnChange.
    int32_t Position() const { return FPosition; }
    void SetPosition(int32_t Value);
    int32_t PageSize() const { return FPageSize; }
    void SetPageSize(int32_t Value);
    int32_t LargeChange() const { return FLargeChange; }
    void SetLargeChange(int32_t Value);
    int32_t SmallChange() const { return FSmallChange; }
    void SetSmallChange(int32_t Value);

    // Thumb place and length from the last paint (horizontal and vertical).
    int32_t ThumbX = 0, ThumbW = 0;
    int32_t ThumbY = 0, ThumbH = 0;
    TScrollBarDragMode DragMode() const { return FDragMode; }

#define QV_SCROLL_PICTURE(Name)                                                                              \
    TPicture &Name()                                                                                         \
    {                                                                                                        \
        return F##Name;                                                                                      \
    }                                                                                                        \
    void Set##Name(const TPicture &Value)                                                                    \
    {                                                                                                        \
        F##Name.Assign(Value);                                                                               \
    }
    QV_SCROLL_PICTURE(BackgroundL)
    QV_SCROLL_PICTURE(BackgroundT)
    QV_SCROLL_PICTURE(BackgroundC)
    QV_SCROLL_PICTURE(BackgroundR)
    QV_SCROLL_PICTURE(BackgroundB)
    QV_SCROLL_PICTURE(ThumbL)
    QV_SCROLL_PICTURE(ThumbMoveL)
    QV_SCROLL_PICTURE(ThumbDownL)
    QV_SCROLL_PICTURE(ThumbT)
    QV_SCROLL_PICTURE(ThumbMoveT)
    QV_SCROLL_PICTURE(ThumbDownT)
    QV_SCROLL_PICTURE(ThumbC)
    QV_SCROLL_PICTURE(ThumbMoveC)
    QV_SCROLL_PICTURE(ThumbDownC)
    QV_SCROLL_PICTURE(ThumbR)
    QV_SCROLL_PICTURE(ThumbMoveR)
    QV_SCROLL_PICTURE(ThumbDownR)
    QV_SCROLL_PICTURE(ThumbB)
    QV_SCROLL_PICTURE(ThumbMoveB)
    QV_SCROLL_PICTURE(ThumbDownB)
    QV_SCROLL_PICTURE(ThumbCenter)
    QV_SCROLL_PICTURE(ThumbMoveCenter)
    QV_SCROLL_PICTURE(ThumbDownCenter)
#undef QV_SCROLL_PICTURE

    TNotifyEvent OnChange;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    // One step of a held track.
    void TimerTick();

private:
    struct TLook {
        const TPicture *Start, *Middle, *End, *Grip;
    };
    TLook CurrentLook(bool Horizontal) const;
    void PaintHorizontal(TCanvas &C);
    void PaintVertical(TCanvas &C);
    TScrollBarDragMode HitTest(int32_t X, int32_t Y) const;
    // False while the bar has nothing to scroll (no content or content no longer than the page).
    bool HasRange() const
    {
        return FMax > 0 && FMax - FPageSize > 0;
    }

    TScrollBarKind FKind = sbHorizontal;
    int32_t FPos = 0;
    TScrollBarDragMode FDragMode = sbdmNone;
    TPoint FDragPoint{0, 0};
    std::unique_ptr<TTimer> FTimerHelper;
    TPicture FBackgroundL, FBackgroundT, FBackgroundC, FBackgroundR, FBackgroundB;
    TPicture FThumbL, FThumbMoveL, FThumbDownL;
    TPicture FThumbT, FThumbMoveT, FThumbDownT;
    TPicture FThumbC, FThumbMoveC, FThumbDownC;
    TPicture FThumbR, FThumbMoveR, FThumbDownR;
    TPicture FThumbB, FThumbMoveB, FThumbDownB;
    TPicture FThumbCenter, FThumbMoveCenter, FThumbDownCenter;
    int32_t FMax = 100;
    int32_t FPosition = 0;
    int32_t FPageSize = 10;
    int32_t FLargeChange = 10;
    int32_t FSmallChange = 4;
};
