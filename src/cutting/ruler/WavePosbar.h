#pragma once
// The waveform ruler control: the time ruler's panel, scroll bar, zoom and skin, hosting the
// waveform block, with a worker that extracts the block's track's peaks for as long as the control
// lives. A single press pauses the worker until its release.
#include "src/cutting/ruler/TimePosbar.h"
#include "src/cutting/ruler/WavePosbarBlock.h"

#include <memory>

namespace audiowave
{
class TThreadExtractWaves;
}

// The time ruler's picture indexes and the waveform's colour.
class TAudioWavePosbarBitmaps : public TTimePosbarBitmaps
{
public:
    explicit TAudioWavePosbarBitmaps(TAudioWavePosbarBlock *Block);

    // Copies the indexes and the colour (not the list) and applies them.
    void Assign(const TAudioWavePosbarBitmaps &Src);
    // Also gives the block the colour, fully opaque.
    void Change() override;

    TColor ColorTrackWave = TColor(0x00E8E0AC);

private:
    TAudioWavePosbarBlock *FBlock;
};

class TAudioWavePosbar : public TTimePosbar
{
public:
    explicit TAudioWavePosbar(TComponent *AOwner);
    ~TAudioWavePosbar() override;

    TAudioWavePosbarBlock *AudioWavePosbarBlock() const;
    audiowave::TThreadExtractWaves *GetThreadExtractWaves() const { return FThreadExtractWaves.get(); }
    int32_t IntervalIndex() const;
    void SetIntervalIndex(int32_t Value);
    TAudioWavePosbarBitmaps &AudioWavePosbarBitmaps() { return *FAudioWavePosbarBitmaps; }
    void SetAudioWavePosbarBitmaps(const TAudioWavePosbarBitmaps &Value)
    {
        FAudioWavePosbarBitmaps->Assign(Value);
    }
    void ChangeAudioWavePosbarBitmaps() { ChangeTimePosbarBitmaps(); }
    // $00E8E0AC by default; drawn fully opaque.
    TColor ColorTrackWave() const { return FAudioWavePosbarBitmaps->ColorTrackWave; }
    void SetColorTrackWave(TColor Value);

    void WavesPauseExtract();
    void WavesResumeExtract();
    // Peaks still reach the track, but the control is not invalidated for them.
    void WavesPauseExtractLockInvalidate();
    void WavesPauseExtractUnLockInvalidate();

    TNotifyEvent OnSelectInterval;

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;

private:
    TAudioWavePosbarBitmaps *FAudioWavePosbarBitmaps;
    std::unique_ptr<audiowave::TThreadExtractWaves> FThreadExtractWaves;
};
