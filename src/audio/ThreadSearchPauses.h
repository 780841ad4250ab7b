#pragma once
// The silence finder of the remove-pauses tool. It decodes a file's sound once into a coarse volume
// envelope (one point per 10 sample frames, the mean absolute sample of all channels) and scans it
// for quiet runs whenever the owner asks, so that another threshold costs a scan and no decode.
//
// The owner's interval list is read and written only on the main thread: the worker keeps its own
// copy and hands every new or extended interval over through Synchronize. Every event runs on the
// main thread; every search ends with exactly one OnWorkFinished or OnWorkError.
#include "platform/vcl/Thread.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TFFDecoder;

// Milliseconds: TimeStart..TimeEnd is the part to remove, PrecisionTimeEnd the raw end of the quiet
// run before the softening buffer was taken off.
struct TPauseInterval {
    int64_t TimeStart = 0;
    int64_t TimeEnd = 0;
    int64_t PrecisionTimeEnd = 0;
};
using TPauseIntervals = std::vector<TPauseInterval>;

// The owner's interval array, reached only on the main thread.
class TPauseIntervalList
{
public:
    virtual ~TPauseIntervalList() = default;
    virtual TPauseIntervals PauseIntervals() const = 0;
    // An Index equal to the count appends.
    virtual void StorePauseInterval(int32_t Index, const TPauseInterval &Interval) = 0;
};

enum TSearchPausesState {
    spsNone,
    spsExtractWaveData,
    spsWaveDataPrepared,
    spsSearchPauses,
    spsFinish,
    spsError
};
enum TProgressMode { tpmOnePasses, tpmTwoPasses };

using TFindIntervalEvent = std::function<void(TObject *Sender, int32_t IntervalIndex)>;
using TInitBitmapProc = std::function<void(int32_t IntervalIndex)>;
using TWorkFinishedEvent = std::function<void(TObject *Sender)>;
using TWorkErrorEvent = std::function<void(TObject *Sender, const QString &Message)>;
using TProgressEvent = std::function<void(TObject *Sender, int32_t Progress)>;

class TThreadSearchPauses final : public TThread
{
public:
    // AIntervalsPtr is not owned and must outlive the thread. The thread runs from here on.
    explicit TThreadSearchPauses(TPauseIntervalList *AIntervalsPtr);
    // Stops, joins and drops the calls still queued for the owner.
    ~TThreadSearchPauses() override;

    static constexpr int32_t MaxProgress = 100;

    // The setters and requests below are for the main thread.
    QString FileName() const;
    // An unchanged name does nothing; another one drops the envelope and opens the file anew.
    void SetFileName(const QString &Value);
    TSearchPausesState SearchPausesState() const { return FSearchPausesState.load(); }
    TProgressMode ProgressMode() const { return FProgressMode.load(); }
    // A changed parameter ends a running search; the next StartSearchPauses scans again.
    void SetVolumeThreshold(double Value);
    void SetMinDurationPause(int32_t Value);
    void SetSofteningBufferDuration(int32_t Value);
    void StartSearchPauses();
    void BreakExtractData();
    void BreakSearchPauses();
    // Asks the loop to end; the destructor then joins.
    void Stop();

    // InitBitmap and OnFindIntervalEvent run while the worker waits; InitBitmap comes first.
    TFindIntervalEvent OnFindIntervalEvent;
    TInitBitmapProc InitBitmap;
    TWorkFinishedEvent OnWorkFinished;
    // A file that cannot be opened or yields no sound; the message is for the user.
    TWorkErrorEvent OnWorkError;
    TProgressEvent OnProgress;

protected:
    void Execute() override;

private:
    struct TParams {
        QString FileName;
        uint32_t Generation = 0;
        double VolumeThreshold = 0.25;
        int32_t MinDurationPause = 1000;
        int32_t SofteningBufferDuration = 200;
    };

    TParams Snapshot() const;
    // Main thread, under FLock.
    void ResetStateLocked();
    void BreakLocked();
    void SetParamLocked();
    // Moves From -> To only while the state is From and the file is still the one of Generation.
    bool Move(TSearchPausesState From, TSearchPausesState To, uint32_t Generation);
    // The work of Generation is still wanted: same file, no break, no stop.
    bool Wanted(uint32_t Generation) const;
    bool Rest(int32_t Ms);
    void Wake();

    // Without a file name: the decoder's file and the envelope are let go.
    void ReleaseSource();
    void OpenSourceFile(const TParams &P);
    void ExtractWaveData(const TParams &P);
    void AddSamples(const int16_t *Samples, int32_t Count);
    void SearchPauses(const TParams &P);
    void ClosePause(const TParams &P, int64_t F, int64_t G, bool Trailing);
    // Hands FFound[Index] to the owner's list; a new interval raises InitBitmap and OnFindIntervalEvent.
    void Publish(uint32_t Generation, int32_t Index, bool Announce);
    void RaiseProgress(uint32_t Generation, int32_t Value);
    void RaiseFinished(uint32_t Generation);
    void RaiseError(uint32_t Generation, const QString &Message);

    TPauseIntervalList *FIntervalsPtr;

    // Shared with the main thread.
    mutable std::mutex FLock;
    QString FFileName;
    std::atomic<uint32_t> FGeneration{0};
    double FVolumeThreshold = 0.25;
    int32_t FMinDurationPause = 1000;
    int32_t FSofteningBufferDuration = 200;
    std::atomic<TSearchPausesState> FSearchPausesState{spsNone};
    std::atomic<TProgressMode> FProgressMode{tpmTwoPasses};
    std::atomic<bool> FBreakWork{false};
    std::atomic<bool> FStartSearchPauses{false};
    std::atomic<bool> fStop{false};
    std::mutex FWaitMutex;
    std::condition_variable FWaitCond;
    bool FWoken = false;

    // The worker's own.
    std::unique_ptr<TFFDecoder> FFDecoder;
    std::vector<int16_t> WaveData;
    TPauseIntervals FFound;
    int64_t FAudioDuration = 0;   // microseconds
    int64_t FExtractDuration = 0; // microseconds
    int64_t FStartPTS = 0;        // microseconds, the time of point 0
    int32_t Channels = 1;
    int32_t SamplaRate = 44100;
    int32_t SamplesPerPoint = 10;
    int32_t MaxVolume = 0;
    bool IsErrorOpen = false;
    bool FHoldsSource = false;
    int64_t FSum = 0;
    int32_t FCount = 0;
    int32_t FLastProgress = -1;
};
