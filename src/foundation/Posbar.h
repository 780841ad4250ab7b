#pragma once
// The editor's slider: a flat bar in three colours or a background picture, an optional thumb
// picture, and in cut mode two markers bounding a cut range. Values are 64-bit; a drag reports its
// start, steps and end; an optional magnet snaps the thumb to one value while it is dragged near.
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"

#include <cstdint>
#include <functional>

enum TMovingState { msNone, msProgress, msLeftCut, msRightCut };
enum TMovingElement { meNone, meThumb, meCutLeft, meCutRight };
enum TPosBarStyle { pbsGauge, pbsTrackBar };

// NewPosition is always the current Position, also while a marker is dragged.
// Scoped by the control's name: the players' position event has the same name and other arguments.
namespace PosBar
{
using TPositionEvent = std::function<void(TObject *Sender, TMovingState State, int64_t NewPosition)>;
}

struct TPoint64 {
    int64_t X = 0;
    int64_t Y = 0;
};

class TPosbar : public TPaintBox
{
public:
    explicit TPosbar(TComponent *AOwner);
    ~TPosbar() override;

    bool VerticalOrientation() const { return FVertical; }
    void SetVerticalOrientation(bool Value) { FVertical = Value; }
    bool BarVisible() const { return FBarVisible; }
    void SetBarVisible(bool Value) { FBarVisible = Value; }
    int64_t Min() const { return FMin; }
    void SetMin(int64_t Value);
    int64_t Max() const { return FMax; }
    void SetMax(int64_t Value);
    int64_t Position() const { return FPosition; }
    // Fires no event.
    void SetPosition(int64_t Value);
    bool CutMode() const { return FCutMode; }
    void SetCutMode(bool Value);
    int64_t CutBegin() const { return FCutBegin; }
    void SetCutBegin(int64_t Value);
    int64_t CutEnd() const { return FCutEnd; }
    void SetCutEnd(int64_t Value);
    int64_t MinCutSize() const { return FMinCutSize; }
    void SetMinCutSize(int64_t Value);
    int64_t MagneticValue() const { return FMagneticValue; }
    void SetMagneticValue(int64_t Value) { FMagneticValue = Value; }
    bool UseMagnetization() const { return FUseMagnetization; }
    void SetUseMagnetization(bool Value) { FUseMagnetization = Value; }
    TPosBarStyle Style() const { return FStyle; }
    void SetStyle(TPosBarStyle Value) { FStyle = Value; }
    TColor BackColor() const { return FBackColor; }
    void SetBackColor(TColor Value);
    TColor ForeColor() const { return FForeColor; }
    void SetForeColor(TColor Value);
    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor Value);
    int32_t Size() const { return FSize; }
    // What the user drags now.
    TMovingState Moving() const { return FMoving; }
    void SetSize(int32_t Value);

    TPicture &CutLeftImage() { return FCutLeftImage; }
    void SetCutLeftImage(const TPicture &Value) { SetPicture(FCutLeftImage, Value); }
    TPicture &CutRightImage() { return FCutRightImage; }
    void SetCutRightImage(const TPicture &Value) { SetPicture(FCutRightImage, Value); }
    TPicture &CutLeftMoveImage() { return FCutLeftMoveImage; }
    void SetCutLeftMoveImage(const TPicture &Value) { SetPicture(FCutLeftMoveImage, Value); }
    TPicture &CutRightMoveImage() { return FCutRightMoveImage; }
    void SetCutRightMoveImage(const TPicture &Value) { SetPicture(FCutRightMoveImage, Value); }
    TPicture &ThumbImage() { return FThumbImage; }
    // The control takes the thumb's height.
    void SetThumbImage(const TPicture &Value);
    TPicture &ThumbMoveImage() { return FThumbMoveImage; }
    void SetThumbMoveImage(const TPicture &Value) { SetPicture(FThumbMoveImage, Value); }
    TPicture &BgImage() { return FBgImage; }
    void SetBgImage(const TPicture &Value);

    // The track length in pixels.
    int32_t BarWidth() const;
    // The value at a track pixel, limited to Min .. Max.
    int64_t PixelToPosition(int64_t Pixel) const;

    PosBar::TPositionEvent OnChangePosBegin;
    PosBar::TPositionEvent OnChangePosMoving;
    PosBar::TPositionEvent OnChangePosEnd;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;

    // The bar itself; Ex draws the variant with a top band and optional border.
    void PaintBar(bool Ex, TColor TopColor, bool SingleBorder);
    // Offset of the track from the control's start edge.
    int32_t TrackOffset() const;
    // Track pixel of a value; 0 for an empty range or track.
    int64_t ValueToPixel(int64_t Value) const;

private:
    void SetPicture(TPicture &Target, const TPicture &Value);
    bool HitCutLeft(int32_t X, int32_t Y);
    bool HitCutRight(int32_t X, int32_t Y);
    bool HitMarker(const TPoint64 &Corner, const TPicture &Marker, int32_t X, int32_t Y);
    bool HitThumb(int32_t X, int32_t Y) const;
    // The pointer's position along the track.
    int64_t TrackPoint(int32_t X, int32_t Y) const;
    // Applies a pointer position to the value the drag moves.
    void DragTo(int64_t P);
    void MagnetStep();

    bool FVertical = false;
    bool FBarVisible = true;
    int64_t FCurrentPos = 0;
    int64_t FMin = 0;
    int64_t FMax = 100;
    int64_t FPosition = 50;
    TMovingElement FMovingElement = meNone;
    TPoint FCutDxDy{0, 0};
    bool FCutMode = false;
    int64_t FCutBegin = 0;
    int64_t FCutEnd = 100;
    int64_t FMinCutSize = 0;
    TPicture FCutLeftImage, FCutRightImage, FCutLeftMoveImage, FCutRightMoveImage;
    TPoint64 FLastCutLeft, FLastCutRight;
    int64_t FMagneticValue = 50;
    bool FUseMagnetization = false;
    int32_t FMagneticState = 0;
    TPicture FBgImage;
    TPosBarStyle FStyle = pbsGauge;
    TColor FBackColor = 0xFFFFFF;
    TColor FForeColor = 0x808080;
    TColor FBorderColor = 0;
    int32_t FSize = 10;
    TPicture FThumbImage, FThumbMoveImage;
    TPoint OldMousePos{0, 0};
    TMovingState FMoving = msNone;
    int64_t FMovingPosition = 0;
};

// The same bar with a band of a second colour above it and an optional border.
class TPosbarEx : public TPosbar
{
public:
    explicit TPosbarEx(TComponent *AOwner);
    ~TPosbarEx() override;
    TColor TopColor() const { return FTopColor; }
    void SetTopColor(TColor Value);
    // bsNone or bsSingle.
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle Value);

protected:
    void Paint() override;

private:
    TColor FTopColor = 0;
    TFormBorderStyle FBorderStyle = bsSingle;
};

// Gives a bar a round handle Size pixels across, so that its place shows at either end.
void SetRoundThumb(TPosbar &Bar, int32_t Size);
