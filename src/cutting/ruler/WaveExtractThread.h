#pragma once
// The worker that fills a waveform ruler's track with its peaks. The track is read and written only
// on the main thread (choosing and publishing run through Synchronize); the worker decodes into a
// private copy and publishes every 10 s of decoded sound and at the end.
#include "src/preview/WaveExtractThreads.h"

#include <atomic>
#include <memory>

namespace audiowave
{

class TAudioTrack;

class TThreadExtractWaves : public TWaveThreadBase
{
public:
    // Invalidate repaints the ruler after a publish (main thread); AudioTrack is watched, not owned.
    // Built suspended at the lowest priority; the owner starts it.
    TThreadExtractWaves(TWaveRepaint Invalidate, TAudioTrack *AudioTrack);
    ~TThreadExtractWaves() override;

    void PauseExtract();
    void ResumeExtract();
    bool IsPauseExtract() const { return FPause.load(); }
    // A file is being decoded; windows repaint while it is.
    bool IsExtracting() const { return FExtracting.load(); }
    // Peaks still reach the track, but the ruler is not invalidated.
    std::atomic<bool> LockInvalidate{false};

protected:
    void Execute() override;

private:
    bool WaitWhilePaused();
    bool FindTrackToExtract();
    void ExtractWaves();
    void PublishWaves();
    // At most every 100 ms: asks the main thread whether the chosen track still names the file.
    void CheckFileName();

    TWaveRepaint FInvalidate;
    TAudioTrack *FAudioTrack;
    TAudioTrack *FFindTrack = nullptr; // main thread only
    // The chosen track's file, cut and LoadFull, copied on the main thread.
    std::unique_ptr<TAudioTrack> FWorkTrack;
    std::atomic<bool> FPause{false};
    std::atomic<bool> FExtracting{false};
    std::atomic<bool> FAbandon{false};
    std::atomic<bool> FCheckPending{false};
    std::atomic<uint32_t> FPass{0};
};

} // namespace audiowave
