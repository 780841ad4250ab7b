#pragma once
// The background threads that fill the waveforms of the timeline's items: one for the music and
// voice tracks, one for the clips, one for the video layers, and a one-shot thread for one file.
// The model is read and written only on the main thread (find and hand-back run through
// Synchronize); the workers decode into private data. The control's repaint is a callback.
#include "platform/vcl/Thread.h"

#include <QString>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class TFFDecoder;
class TFrame;
class TFrameList;
class TMusicTrack;
class TTrackList;
class TVideoLayerTrack;
class TWavePaintData;
class TlayersList;

// Repaints the timeline after a hand-back; runs on the main thread.
using TWaveRepaint = std::function<void()>;

// The base of the four threads: a decoder of its own, a stop flag, and rests that Stop, Terminate
// and (for the item threads) ResumeExtract cut short.
class TWaveThreadBase : public TThread
{
public:
    ~TWaveThreadBase() override;

    // Asks the work loop to end; it wakes a thread that rests or is paused.
    void Stop();
    // Stop, then wait for the thread to end; on the main thread the wait serves queued calls.
    void Shutdown();
    // Shutdown for destructors: a failure is logged, never raised.
    void ShutdownNoThrow() noexcept;
    bool Stopped() const { return FStop.load(); }

protected:
    TWaveThreadBase();
    // Waits up to Ms milliseconds; false when the thread is to end.
    bool Rest(int32_t Ms);
    bool Ending() const { return FStop.load() || Terminated(); }
    void Wake();
    // Opens FileName in the decoder under the lock every waveform thread shares; false when it is
    // missing or does not open. Long: it lasts more than 9000 s.
    bool OpenShared(const QString &FileName, bool &Long);
    // The open file's length in milliseconds, the first audio stream's when it has one.
    int64_t FileEndMs() const;

    std::unique_ptr<TFFDecoder> FFDecoder;
    std::mutex FWaitMutex;
    std::condition_variable FWaitCond;

private:
    std::atomic<bool> FStop{false};
};

// What a thread decodes for one item, taken from the item on the main thread.
struct TWaveWork {
    QString FileName;
    int64_t CutBegin = 0; // source milliseconds
    int64_t CutEnd = 0;
    // Decode to the end of the file, else stop just past CutEnd.
    bool LoadFull = true;
    // Start near CutBegin instead of at the start of the file (the music thread).
    bool SeekToCut = false;
};

// The common loop of the three item threads: find an item on the main thread, decode its sound,
// hand the result back on the main thread.
class TWaveItemThread : public TWaveThreadBase
{
public:
    void PauseExtract();
    void ResumeExtract();
    bool IsPauseExtract() const { return FPause.load(); }

protected:
    // Track: the music and voice thread; it throttles while the clip or layer thread decodes, and
    // they while it does.
    TWaveItemThread(TWaveRepaint Repaint, bool Track);
    void Execute() override;

    // Main thread: picks the first item whose waveform is wanted and fills Work; false when none.
    virtual bool FindItem(TWaveWork &Work) = 0;
    // Main thread: the wave data of the found item when it is still in its list and still names
    // the file being decoded; null otherwise.
    virtual TWavePaintData *FoundWaveData(const QString &FileName) const = 0;
    // Main thread: whether Data covers the found item.
    virtual bool Covers(const TWavePaintData &Data) const = 0;
    virtual void ForgetItem() = 0;
    void Repaint() const;

private:
    bool WaitWhilePaused();
    void FindStep(bool &Found);
    // Final: the extraction ended; a result that cannot cover the item's cut is then stored marked
    // as failed, so that the item is not decoded again and again.
    void HandBack(const TWavePaintData &Data, bool Final);
    void Extract(TWavePaintData &Data);
    // At most every 100 ms: asks the main thread whether the item is still there under its name.
    void CheckItem();

    TWaveRepaint FRepaint;
    bool FTrack;
    std::atomic<bool> FPause{false};
    std::atomic<bool> FAbandon{false};
    std::atomic<bool> FCheckPending{false};
    // Counts find steps, so that a late check of an earlier item is ignored.
    std::atomic<uint32_t> FJob{0};
    TWaveWork FWork;
};

// Music and voice tracks: the music list first, then the voice list.
class TThreadExtractWaves : public TWaveItemThread
{
public:
    TThreadExtractWaves(TWaveRepaint Repaint, TTrackList *TrackListMusic, TTrackList *TrackListRecords);
    ~TThreadExtractWaves() override;

protected:
    bool FindItem(TWaveWork &Work) override;
    TWavePaintData *FoundWaveData(const QString &FileName) const override;
    bool Covers(const TWavePaintData &Data) const override;
    void ForgetItem() override { FFindTrack = nullptr; }

private:
    TTrackList *FTrackListMusic;
    TTrackList *FTrackListRecords;
    TMusicTrack *FFindTrack = nullptr; // main thread only
};

// Storyboard clips; a clip of a file an earlier clip has already decoded takes a copy.
class TThreadExtractFrameWaves : public TWaveItemThread
{
public:
    TThreadExtractFrameWaves(TWaveRepaint Repaint, TFrameList *FrameList);
    ~TThreadExtractFrameWaves() override;

protected:
    bool FindItem(TWaveWork &Work) override;
    TWavePaintData *FoundWaveData(const QString &FileName) const override;
    bool Covers(const TWavePaintData &Data) const override;
    void ForgetItem() override { FFindFrame = nullptr; }

private:
    TFrameList *FFrameList;
    TFrame *FFindFrame = nullptr; // main thread only
};

// Video layer tracks of the layer list.
class TThreadExtractVideoLayerWaves : public TWaveItemThread
{
public:
    TThreadExtractVideoLayerWaves(TWaveRepaint Repaint, TlayersList *LayerList);
    ~TThreadExtractVideoLayerWaves() override;

protected:
    bool FindItem(TWaveWork &Work) override;
    TWavePaintData *FoundWaveData(const QString &FileName) const override;
    bool Covers(const TWavePaintData &Data) const override;
    void ForgetItem() override { FFindLayer = nullptr; }

private:
    TlayersList *FLayerList;
    TVideoLayerTrack *FFindLayer = nullptr; // main thread only
};

// The waveform of one file's range for the cutting tool. The caller sets WavePaintData's FileName,
// StartTime and EndTime and OnFinishExtract, then starts it; each hand-back (every 10 s of decoded
// sound and at the end) copies the result into WavePaintData on the main thread and calls
// OnFinishExtract.
class TThreadExtractWaveForTrack : public TWaveThreadBase
{
public:
    explicit TThreadExtractWaveForTrack(TWaveRepaint Repaint);
    ~TThreadExtractWaveForTrack() override;

    TWavePaintData *WavePaintData() const { return FWavePaintData.get(); }
    // A result has been handed back (main thread).
    bool IsComplete = false;
    std::function<void(TThreadExtractWaveForTrack *Sender)> OnFinishExtract;

protected:
    void Execute() override;

private:
    void Extract();
    void HandBack();

    TWaveRepaint FRepaint;
    std::unique_ptr<TWavePaintData> FWavePaintData;
    std::unique_ptr<TWavePaintData> FTempWavePaintData;
};

// The three item threads of a timeline, started at once, paused and resumed together, and stopped
// together when this goes.
class TTimeLineWaves
{
public:
    TTimeLineWaves(TWaveRepaint Repaint, TTrackList *TrackListMusic, TTrackList *TrackListRecords,
                   TFrameList *FrameList, TlayersList *LayerList);
    ~TTimeLineWaves();
    TTimeLineWaves(const TTimeLineWaves &) = delete;
    TTimeLineWaves &operator=(const TTimeLineWaves &) = delete;

    void WavesPauseExtract();
    void WavesResumeExtract();
    bool Paused() const { return FTracks->IsPauseExtract(); }
    // Whether any of the three has not ended yet.
    bool Running() const;

    TThreadExtractWaves *TrackThread() const { return FTracks.get(); }
    TThreadExtractFrameWaves *FrameThread() const { return FFrames.get(); }
    TThreadExtractVideoLayerWaves *LayerThread() const { return FLayers.get(); }

private:
    std::array<TWaveThreadBase *, 3> Threads() const;

    std::unique_ptr<TThreadExtractWaves> FTracks;
    std::unique_ptr<TThreadExtractFrameWaves> FFrames;
    std::unique_ptr<TThreadExtractVideoLayerWaves> FLayers;
};
