#pragma once
// The drawing and mouse model of the waveform ruler: the time ruler's bands restacked, a time band
// whose box shows one audio file's waveform with pause intervals shaded over it, and markers that
// may be held inside a time window.
#include "src/cutting/ruler/TimePosbarBlock.h"

#include <memory>
#include <vector>

class TAudioWavePosbar;

namespace audiowave
{
class TAudioTrack;
}

struct TIntervalData {
    int64_t TimeStart = 0;
    int64_t TimeEnd = 0;
    int64_t PrecisionTimeEnd = 0;
    // Owned by the list; the pause search draws it, the ruler only keeps it.
    TBitmap32 *Bitmap = nullptr;
};
using TIntervals = std::vector<TIntervalData>;

struct TIntervalDrawInfo {
    int32_t Index = -1;
    TRect Rect;
    int64_t TimeStart = 0;
    int64_t TimeEnd = 0;
    bool Visible = false;
};
using TIntervalDrawInfoArray = std::vector<TIntervalDrawInfo>;

struct THitTestInfoInterval {
    bool IsInterval = false;
    bool IsLeftCut = false;
    bool IsRigthCut = false;
    int32_t IntervalIndex = -1;
    int32_t VisibleIndex = -1;
    TPoint DxDy{0, 0};
    TCursor Cursor = -1;
};

class TAudioWavePosbarBlock;

class TAudioWavePosbarLayerTime : public TTimePosbarLayerTime
{
public:
    TAudioWavePosbarLayerTime(TAudioWavePosbarBlock *Parent, int32_t Top);
    ~TAudioWavePosbarLayerTime() override;

    void Paint(TBitmap32 &Buffer) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    bool HitTest(int32_t X, int32_t Y) override;
    // X, Y on the screen; VisibleIndex -1 tries every interval on screen.
    virtual THitTestInfoInterval HitTestInterval(int32_t X, int32_t Y, int32_t VisibleIndex);

    void UpdateTrackRect();
    void UpdateVisibleIntervals();
    void ClearIntervals();
    void DeleteInterval(int32_t Index);
    int32_t CountIntervals() const { return int32_t(FIntervals.size()); }
    void SetCountIntervals(int32_t Value);
    int32_t SelectInterval() const { return FSelectInterval; }
    void SetSelectInterval(int32_t Value);
    const TIntervals &Intervals() const { return FIntervals; }
    // For the pause search, which fills the list in place.
    TIntervals *IntervalsPtr() { return &FIntervals; }
    int32_t TextHeight() const { return fTextHeight; }

    TColor32 ColorIntervals = 0x10585858;
    TColor32 ColorSelectInterval = 0x20585858;
    TIntervalDrawInfoArray VisibleIntervals;

protected:
    void PaintWave(TBitmap32 &Buffer);
    void PaintIntervals(TBitmap32 &Buffer);

    TAudioWavePosbarBlock *FWaveParent;
    int32_t fTextHeight = 0;
    int32_t FSelectInterval = -1;
    TIntervals FIntervals;
    int32_t FMovingIntervalIndex = -1;
    int32_t FLastHScrollPosition = 0;
    bool FMDown = false;
    TPoint FLastMouseDown{0, 0};
    TPoint FLastMouseMove{0, 0};
    THitTestInfoInterval FLastHitTestInfo;
};

class TAudioWavePosbarLayerMarkers : public TTimePosbarLayerMarkers
{
public:
    TAudioWavePosbarLayerMarkers(TTimePosbarBlock *Parent, int32_t Top);

    // Milliseconds; a marker drag stays inside them unless both are equal (-1 by default).
    int64_t TimeMin = -1;
    int64_t TimeMax = -1;

protected:
    void LimitDrag(int64_t &Lo, int64_t &Hi) const override;
    int32_t PaintClipTop() const override;
};

class TAudioWavePosbarBlock : public TTimePosbarBlock
{
public:
    explicit TAudioWavePosbarBlock(TAudioWavePosbar *Parent);
    ~TAudioWavePosbarBlock() override;

    void Resize() override;

    TAudioWavePosbarLayerTime &WaveLayerTime() const;
    TAudioWavePosbarLayerMarkers &WaveLayerMarkers() const;
    TAudioWavePosbar *WaveHost() const { return FWaveHost; }

    // The audio track's file name; setting one only stores it (the control's worker notices).
    QString FileName() const;
    void SetFileName(const QString &Value);
    audiowave::TAudioTrack *AudioTrack() const { return FAudioTrack.get(); }
    TColor32 ColorTrackWave() const { return FColorTrackWave; }
    void SetColorTrackWave(TColor32 Value) { FColorTrackWave = Value; }

protected:
    void ResizeLayers() override;

private:
    TAudioWavePosbar *FWaveHost;
    TColor32 FColorTrackWave = 0xFF141414;
    std::unique_ptr<audiowave::TAudioTrack> FAudioTrack;
};
