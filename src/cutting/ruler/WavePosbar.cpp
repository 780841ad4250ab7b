/*
 * Ties the waveform ruler control to its block, its colour setting and the worker that extracts
 * peaks. The constructor hands the base a factory for the block, then installs the bitmaps object
 * and starts the worker on the block's track, so the block has to exist before either. The colour
 * is held twice, in the bitmaps object and in the block that paints with it, and a change has to
 * reach both. Mouse presses pause the worker, and a release that ends a press resumes it.
 */
#include "src/cutting/ruler/WavePosbar.h"

#include "src/cutting/ruler/WaveExtractThread.h"
#include "src/cutting/ruler/WavePeaks.h"

namespace
{
// TColor keeps red in its lowest byte, so 0x00E8E0AC becomes red 0xAC, green 0xE0 and blue 0xE8;
// the top byte is dropped.
TColor32 Opaque(TColor Value)
{
    const auto C = uint32_t(Value);
    return Color32(uint8_t(C & 0xFF), uint8_t((C >> 8) & 0xFF), uint8_t((C >> 16) & 0xFF));
}
} // namespace

TAudioWavePosbarBitmaps::TAudioWavePosbarBitmaps(TAudioWavePosbarBlock *Block)
    : TTimePosbarBitmaps(Block), FBlock(Block)
{
}

void TAudioWavePosbarBitmaps::Assign(const TAudioWavePosbarBitmaps &Src)
{
    // Set before the base call, so that an apply reached from there already sees the new colour.
    ColorTrackWave = Src.ColorTrackWave;
    TTimePosbarBitmaps::Assign(Src);
}

void TAudioWavePosbarBitmaps::Change()
{
    // The block repaints with the colour at the resize the pictures end with.
    if (FBlock)
        FBlock->SetColorTrackWave(Opaque(ColorTrackWave));
    TTimePosbarBitmaps::Change();
}

TAudioWavePosbar::TAudioWavePosbar(TComponent *AOwner)
    : TTimePosbar(AOwner, [](TTimePosbar *Host) {
          return std::make_unique<TAudioWavePosbarBlock>(static_cast<TAudioWavePosbar *>(Host));
      })
{
    auto Bitmaps = std::make_unique<TAudioWavePosbarBitmaps>(AudioWavePosbarBlock());
    // The plain pointer is taken before ownership moves away, and ColorTrackWave() below reads
    // through it.
    FAudioWavePosbarBitmaps = Bitmaps.get();
    UseBitmaps(std::move(Bitmaps));
    AudioWavePosbarBlock()->SetColorTrackWave(Opaque(ColorTrackWave()));
    FThreadExtractWaves = std::make_unique<audiowave::TThreadExtractWaves>(
        [this] { Invalidate(); }, AudioWavePosbarBlock()->AudioTrack());
    FThreadExtractWaves->Start();
}

TAudioWavePosbar::~TAudioWavePosbar()
{
    // The worker reads the block's track: it ends, paused or not, before the block goes.
    FThreadExtractWaves->Stop();
    FThreadExtractWaves.reset();
}

TAudioWavePosbarBlock *TAudioWavePosbar::AudioWavePosbarBlock() const
{
    return static_cast<TAudioWavePosbarBlock *>(TimePosbarBlock());
}

int32_t TAudioWavePosbar::IntervalIndex() const
{
    return AudioWavePosbarBlock()->WaveLayerTime().SelectInterval();
}

void TAudioWavePosbar::SetIntervalIndex(int32_t Value)
{
    AudioWavePosbarBlock()->WaveLayerTime().SetSelectInterval(Value);
}

void TAudioWavePosbar::SetColorTrackWave(TColor Value)
{
    FAudioWavePosbarBitmaps->ColorTrackWave = Value;
    AudioWavePosbarBlock()->SetColorTrackWave(Opaque(Value));
}

void TAudioWavePosbar::WavesPauseExtract()
{
    FThreadExtractWaves->PauseExtract();
}

void TAudioWavePosbar::WavesResumeExtract()
{
    FThreadExtractWaves->ResumeExtract();
}

void TAudioWavePosbar::WavesPauseExtractLockInvalidate()
{
    FThreadExtractWaves->LockInvalidate = true;
}

void TAudioWavePosbar::WavesPauseExtractUnLockInvalidate()
{
    FThreadExtractWaves->LockInvalidate = false;
}

void TAudioWavePosbar::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    // A press holds extraction until its release; the second press of a double click does not.
    if (!Shift.Contains(ssDouble))
        FThreadExtractWaves->PauseExtract();
    TTimePosbar::MouseDown(Button, Shift, X, Y);
}

void TAudioWavePosbar::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    // Read before the base handler, which may clear the pressed state; a release without a press
    // must not resume the worker.
    const bool Held = IsMouseDown();
    TTimePosbar::MouseUp(Button, Shift, X, Y);
    if (Held)
        FThreadExtractWaves->ResumeExtract();
}
