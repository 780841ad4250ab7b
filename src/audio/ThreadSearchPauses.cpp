/*
 * Finds the quiet stretches of an audio file on a worker thread in two passes: decoding to an
 * envelope of mean levels, then scanning the envelope against a threshold. FSearchPausesState
 * drives the worker's loop; callers change it under FLock, and the worker changes it through Move,
 * which refuses when the state or the generation is no longer the expected one. A new file name or
 * Stop raises FGeneration, which ends the old pass and voids its queued events. The envelope
 * outlives a search, so new search settings need only the second pass. Results reach the caller's
 * list on the main thread.
 */
#include "src/audio/ThreadSearchPauses.h"

#include "platform/ffmedia/FFDecoder.h"
#include "platform/rtl/Exceptions.h"
#include "src/foundation/Languages.h"

#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

namespace
{

// Sample frames averaged into one envelope point. At 44100 Hz a point covers about 0.227 ms, and
// an hour makes 15876000 points of two bytes, about 32 MB.
constexpr int32_t PointFrames = 10;
// Room reserved up front for at most this much sound; a longer file grows the envelope as it goes.
constexpr int64_t ReserveLimitUs = int64_t(4) * 3600 * 1000000;

QString OpenErrorText(const QString &FileName)
{
    return ReadLangString(QStringLiteral("SearchPauses"), QStringLiteral("ErrorOpenFile"),
                          QStringLiteral("Не удалось открыть файл")) +
           QStringLiteral("\r\n") + FileName;
}

QString NoSoundText(const QString &FileName)
{
    return ReadLangString(QStringLiteral("SearchPauses"), QStringLiteral("ErrorNoSound"),
                          QStringLiteral("Не удалось прочитать звук файла")) +
           QStringLiteral("\r\n") + FileName;
}

// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int64_t RoundEven(double Value)
{
    return int64_t(std::nearbyint(Value));
}

} // namespace

TThreadSearchPauses::TThreadSearchPauses(TPauseIntervalList *AIntervalsPtr)
    : TThread(true), FIntervalsPtr(AIntervalsPtr), FFDecoder(std::make_unique<TFFDecoder>())
{
    FFDecoder->AudioOnly = true;
    // From here on the decoder belongs to the worker, which only rests until a file name is set.
    Start();
}

TThreadSearchPauses::~TThreadSearchPauses()
{
    try {
        // Stop comes first so that callbacks still served during the wait find their generation
        // outdated. Queued events are removed after the join, when the worker can add no more.
        Stop();
        Terminate();
        if (Started())
            WaitFor();
        RemoveQueuedEvents(this);
    } catch (...) {
        LogSwallowedException("TThreadSearchPauses.Destroy");
    }
}

QString TThreadSearchPauses::FileName() const
{
    std::lock_guard L(FLock);
    return FFileName;
}

// Gives a pass one consistent set of settings. Later changes do not alter the copy; they show up
// as a changed state or generation.
TThreadSearchPauses::TParams TThreadSearchPauses::Snapshot() const
{
    std::lock_guard L(FLock);
    return {FFileName, FGeneration, FVolumeThreshold, FMinDurationPause, FSofteningBufferDuration};
}

// The worker drops its envelope itself when it sees the new generation.
void TThreadSearchPauses::ResetStateLocked()
{
    FSearchPausesState = spsNone;
    FStartSearchPauses = false;
}

void TThreadSearchPauses::BreakLocked()
{
    const TSearchPausesState S = FSearchPausesState;
    if (S == spsExtractWaveData || S == spsSearchPauses)
        FBreakWork = true;
}

void TThreadSearchPauses::SetFileName(const QString &Value)
{
    {
        std::lock_guard L(FLock);
        if (Value == FFileName)
            return;
        FFileName.clear();
        BreakLocked();
        ResetStateLocked();
        // The new generation is enough to end the old pass; a break flag left set would also end
        // the new file's first pass.
        FBreakWork = false;
        FFileName = Value;
        ++FGeneration;
    }
    Wake();
}

// Takes a running or finished search back to the ready envelope and cancels a pending start, so
// the new setting takes effect with the next StartSearchPauses. An extraction under way goes on,
// as it does not depend on these settings.
void TThreadSearchPauses::SetParamLocked()
{
    FStartSearchPauses = false;
    const TSearchPausesState S = FSearchPausesState;
    if (S == spsSearchPauses || S == spsFinish)
        FSearchPausesState = spsWaveDataPrepared;
}

void TThreadSearchPauses::SetVolumeThreshold(double Value)
{
    std::lock_guard L(FLock);
    if (Value != FVolumeThreshold) {
        SetParamLocked();
        FVolumeThreshold = Value;
    }
}

void TThreadSearchPauses::SetMinDurationPause(int32_t Value)
{
    std::lock_guard L(FLock);
    if (Value != FMinDurationPause) {
        SetParamLocked();
        FMinDurationPause = Value;
    }
}

void TThreadSearchPauses::SetSofteningBufferDuration(int32_t Value)
{
    std::lock_guard L(FLock);
    if (Value != FSofteningBufferDuration) {
        SetParamLocked();
        FSofteningBufferDuration = Value;
    }
}

void TThreadSearchPauses::StartSearchPauses()
{
    {
        std::lock_guard L(FLock);
        TSearchPausesState S = FSearchPausesState;
        // A finished search is repeated on the envelope already there, while a failed file is
        // opened again from the beginning.
        if (S == spsFinish)
            S = spsWaveDataPrepared;
        else if (S == spsError)
            S = spsNone;
        FSearchPausesState = S;
        // With two passes the extraction fills the first half of the progress range and the search
        // the second; a search alone uses the whole range.
        FProgressMode = S == spsNone || S == spsExtractWaveData ? tpmTwoPasses : tpmOnePasses;
        // A request made during the extraction is kept until the envelope is ready. During a
        // search it is ignored, since a flag left set would start the search again right after a
        // break.
        if (S != spsSearchPauses)
            FStartSearchPauses = true;
    }
    Wake();
}

void TThreadSearchPauses::BreakExtractData()
{
    // Set only during the pass it is meant for, because that pass also clears it; otherwise it
    // would linger and end a later one.
    if (FSearchPausesState == spsExtractWaveData)
        FBreakWork = true;
}

void TThreadSearchPauses::BreakSearchPauses()
{
    if (FSearchPausesState == spsSearchPauses)
        FBreakWork = true;
}

void TThreadSearchPauses::Stop()
{
    {
        std::lock_guard L(FLock);
        FFileName.clear();
        ++FGeneration;
        BreakLocked();
        ResetStateLocked();
        // Ends the worker for good: Execute returns when it sees fStop, and no method here clears
        // it.
        fStop = true;
    }
    Wake();
}

// Compares and sets under one lock, so a pass that ends just as the caller changes the file or a
// setting cannot overwrite the new state. False tells the worker that its pass no longer counts.
bool TThreadSearchPauses::Move(TSearchPausesState From, TSearchPausesState To, uint32_t Generation)
{
    std::lock_guard L(FLock);
    if (FGeneration != Generation || FSearchPausesState != From)
        return false;
    FSearchPausesState = To;
    return true;
}

// Lock-free, for the scan's every point: an empty name always comes with a new generation.
bool TThreadSearchPauses::Wanted(uint32_t Generation) const
{
    return FGeneration == Generation && !FBreakWork && !fStop;
}

bool TThreadSearchPauses::Rest(int32_t Ms)
{
    std::unique_lock L(FWaitMutex);
    // FWoken remembers a Wake that came before the wait began, so the request is handled at once
    // and not after the full time.
    FWaitCond.wait_for(L, std::chrono::milliseconds(Ms), [this] { return FWoken || fStop || Terminated(); });
    FWoken = false;
    return !fStop && !Terminated();
}

void TThreadSearchPauses::Wake()
{
    std::lock_guard L(FWaitMutex);
    FWoken = true;
    FWaitCond.notify_all();
}

void TThreadSearchPauses::Execute()
{
    while (!Terminated() && !fStop) {
        try {
            // The settings and the state are read one after the other and may not belong together;
            // Move catches that by checking both again.
            const TParams P = Snapshot();
            const TSearchPausesState S = FSearchPausesState;
            if (P.FileName.isEmpty() || S == spsFinish || S == spsError) {
                // The envelope is released only when no file is set. After spsFinish it stays for
                // another search with other settings.
                if (P.FileName.isEmpty())
                    ReleaseSource();
                Rest(400);
                continue;
            }
            switch (S) {
            case spsNone:
                OpenSourceFile(P);
                break;
            case spsExtractWaveData:
                ExtractWaveData(P);
                break;
            case spsWaveDataPrepared:
                // The exchange uses up the request, so one start gives one search.
                if (FStartSearchPauses.exchange(false))
                    Move(spsWaveDataPrepared, spsSearchPauses, P.Generation);
                else
                    Rest(400);
                break;
            case spsSearchPauses:
                SearchPauses(P);
                break;
            default:
                break;
            }
        } catch (...) {
            LogSwallowedException("TThreadSearchPauses.Execute");
            // A step that fails without changing the state is tried again on the next round; the
            // rest keeps a repeated failure from spinning.
            Rest(400);
        }
    }
}

void TThreadSearchPauses::ReleaseSource()
{
    if (!FHoldsSource)
        return;
    FHoldsSource = false;
    // The envelope of a long file is tens of megabytes: clear() alone would keep them.
    std::vector<int16_t>().swap(WaveData);
    TPauseIntervals().swap(FFound);
    FFDecoder->CloseFile();
}

void TThreadSearchPauses::OpenSourceFile(const TParams &P)
{
    // Set before the load, so that a file which fails to open is released as well.
    FHoldsSource = true;
    WaveData.clear();
    FFound.clear();
    MaxVolume = 0;
    FStartPTS = 0;
    FExtractDuration = 0;
    IsErrorOpen = P.FileName.isEmpty() || !QFileInfo(P.FileName).isFile();
    TFFDecoder &Dec = *FFDecoder;
    if (!IsErrorOpen) {
        Dec.CloseFile();
        // A file the decoder refuses is an error for the user, not an empty search.
        IsErrorOpen = !Dec.LoadFile(P.FileName);
    }
    if (!IsErrorOpen) {
        TAudioStreamInfo A;
        const bool HasAudio = Dec.AudioStreamCount() > 0 && Dec.GetFirstAudioStreamInfo(A);
        FAudioDuration = std::max<int64_t>(Dec.GetFileStreamInfo().Duration, HasAudio ? A.DurationScaled : 0);
        const int32_t Rate = HasAudio ? A.SampleRate : 0;
        Dec.DesireAudioChannels = 2;
        // Below 48000 Hz the sound is asked for at 44100, from 48000 to 95999 at 48000, and above
        // that at 96000: 22050 becomes 44100, 88200 becomes 48000. Sound with more than two
        // channels keeps its own rate and channels below.
        Dec.DesireAudioSampleRate = Rate < 48000 ? 44100 : Rate < 96000 ? 48000 : 96000;
        Dec.DesireAudioSampleFormat = 1;
        Channels = 2;
        SamplaRate = Dec.DesireAudioSampleRate;
        if (HasAudio && A.Channels > 2 && A.SampleRate > 0) {
            Dec.DesireAudioChannels = A.Channels;
            Dec.DesireAudioSampleRate = A.SampleRate;
            Channels = A.Channels;
            SamplaRate = A.SampleRate;
        }
    }
    if (!IsErrorOpen) {
        Move(spsNone, spsExtractWaveData, P.Generation);
    } else if (Move(spsNone, spsError, P.Generation)) {
        RaiseError(P.Generation, OpenErrorText(P.FileName));
    }
}

void TThreadSearchPauses::ExtractWaveData(const TParams &P)
{
    TFFDecoder &Dec = *FFDecoder;
    FExtractDuration = 0;
    MaxVolume = 0;
    FSum = 0;
    FCount = 0;
    FLastProgress = -1;
    WaveData.clear();
    bool First = true;
    bool Frames = false;
    while (!fStop && !IsErrorOpen) {
        if (FSearchPausesState != spsExtractWaveData || FBreakWork || !Wanted(P.Generation))
            break;
        if (!Dec.DecodeAudio())
            break;
        const TWaveInfo &W = Dec.WaveInfo();
        // Sound that ends before the file's time 0 is not played.
        if (W.PTS + W.Duration <= 0)
            continue;
        // An earlier frame was added and yet left neither a point nor a partial sum, so the
        // decoder delivers frames without samples.
        if (Frames && WaveData.empty() && FCount == 0)
            IsErrorOpen = true;
        Frames = true;
        if (First) {
            First = false;
            // The format of the first decoded frame replaces the requested one. The lower limit of
            // 1 keeps the divisions by SamplaRate and the point size valid.
            Channels = std::max(1, W.Channels);
            SamplaRate = std::max(1, W.SampleRate);
            SamplesPerPoint = Channels * PointFrames;
            // Point 0 is this frame's first sample: late sound keeps its place in the file.
            FStartPTS = W.PTS;
            // For 180 s at 44100 Hz this reserves 793800 points, which avoids repeated regrowing
            // of a large vector.
            const int64_t Us = std::min(FAudioDuration - std::max<int64_t>(0, W.PTS), ReserveLimitUs);
            if (Us > 0)
                WaveData.reserve(size_t(RoundEven(double(Us) / 1e6 * SamplaRate / PointFrames)));
        }
        AddSamples(reinterpret_cast<const int16_t *>(W.Buffer), W.Size / 2);
        FExtractDuration = W.PTS + W.Duration;
        if (FAudioDuration > 0)
            RaiseProgress(P.Generation,
                          int32_t(double(FExtractDuration) / double(FAudioDuration) * (MaxProgress / 2)));
    }
    if (IsErrorOpen) {
        if (Move(spsExtractWaveData, spsError, P.Generation))
            RaiseError(P.Generation, NoSoundText(P.FileName));
    } else if (fStop || FBreakWork || !Wanted(P.Generation)) {
        // Decode again from the start when the same file is still set.
        if (Move(spsExtractWaveData, spsNone, P.Generation))
            FBreakWork = false;
    } else if (Move(spsExtractWaveData, spsWaveDataPrepared, P.Generation)) {
        RaiseProgress(P.Generation, MaxProgress / 2);
    }
}

// Averages absolute values over all channels. FSum and FCount carry over between calls, so points
// do not depend on where decoder frames end: with 20 samples per point, a block of 50 gives two
// points and leaves 10 for the next call. A last point that never fills up is not stored.
void TThreadSearchPauses::AddSamples(const int16_t *Samples, int32_t Count)
{
    int32_t k = 0;
    while (k < Count) {
        const int32_t Take = std::min(Count - k, SamplesPerPoint - FCount);
        int64_t Acc = 0;
        for (int32_t j = 0; j < Take; ++j)
            Acc += std::abs(int32_t(Samples[k + j]));
        FSum += Acc;
        FCount += Take;
        k += Take;
        if (FCount == SamplesPerPoint) {
            // A point of all -32768 has the mean 32768, which a 16-bit point cannot hold.
            const int32_t V = int32_t(std::clamp<int64_t>(RoundEven(double(FSum) / FCount), 0, 32767));
            WaveData.push_back(int16_t(V));
            MaxVolume = std::max(MaxVolume, V);
            FSum = 0;
            FCount = 0;
        }
    }
}

void TThreadSearchPauses::SearchPauses(const TParams &P)
{
    // Without a list or an envelope there is nothing to scan, yet the owner still gets its finish
    // event.
    if (!FIntervalsPtr || WaveData.empty()) {
        if (Move(spsSearchPauses, spsFinish, P.Generation))
            RaiseFinished(P.Generation);
        return;
    }
    bool Current = false;
    // The list is read on the main thread. FFound starts as a copy of it, so an index into FFound
    // is also the index Publish stores under.
    Synchronize([&] {
        Current = Wanted(P.Generation);
        if (Current)
            FFound = FIntervalsPtr->PauseIntervals();
    });
    FLastProgress = -1;
    const TProgressMode Mode = FProgressMode;
    // The threshold is a share of the loudest point: a MaxVolume of 20000 and 0.05 make every
    // point up to 1000 quiet. In a fully silent file both sides are 0, so all of it is one pause.
    const double T = MaxVolume * P.VolumeThreshold;
    // D is the length of a point in microseconds, 226.76 at 44100 Hz. R is the number of points in
    // about 10 ms, 44 at that rate.
    const double D = 1e6 / SamplaRate * PointFrames;
    const int64_t R = SamplaRate / 1000;
    const int64_t Last = int64_t(WaveData.size()) - 1;
    const double Length = double(WaveData.size());
    // File time of a point in whole milliseconds: at 44100 Hz, point 1000 lies at 226 ms, or at
    // 726 ms when the sound starts at 500000 microseconds.
    auto TimeOf = [&](int64_t i) { return int64_t(std::trunc((double(FStartPTS) + double(i) * D) / 1000)); };
    bool InPause = false;
    // F and G are the first and the latest quiet moment of the open pause in milliseconds; M is
    // the point that G belongs to.
    int64_t F = 0, G = 0, M = 0;
    int64_t i = 0;
    while (Current && i <= Last) {
        // Another thread has already moved the state on, so there is nothing to put back and no
        // finish to report. A break with the state unchanged goes on to the code after the loop.
        if (FSearchPausesState != spsSearchPauses)
            return;
        if (FBreakWork || fStop || !Wanted(P.Generation))
            break;
        const bool Quiet = WaveData[size_t(i)] <= T;
        if (Quiet) {
            if (!InPause) {
                F = int64_t(std::trunc((double(std::max<int64_t>(0, FStartPTS)) + double(i) * D) / 1000));
                G = F;
                InPause = true;
            } else {
                G = TimeOf(i);
            }
            M = i;
        } else if (InPause) {
            // Bridges a short click inside a pause. With R = 44 and the last quiet point at 1000,
            // points 1044 to 1131 must all be quiet; the pause then goes on at 1132, whatever
            // points 1001 to 1043 hold.
            const int64_t Hi = std::min(M + 3 * R, Last);
            bool Loud = false;
            for (int64_t j = M + R; j < Hi && !Loud; ++j)
                Loud = WaveData[size_t(j)] > T;
            // A bridge must move on and must not land on a loud last point, where it would stay.
            if (!Loud && Hi > i && !(Hi == Last && WaveData[size_t(Hi)] > T)) {
                i = M = Hi;
                G = TimeOf(i);
                continue;
            }
            ClosePause(P, F, G, false);
            InPause = false;
        }
        if (i % 100 == 0) {
            const double Share = double(i) / Length;
            // Halfway through the envelope this reports half of MaxProgress for a search alone and
            // three quarters after an extraction.
            RaiseProgress(P.Generation, Mode == tpmOnePasses
                                            ? int32_t(Share * MaxProgress)
                                            : int32_t(MaxProgress / 2 + Share * (MaxProgress / 2)));
        }
        ++i;
    }
    if (!Current || FBreakWork || !Wanted(P.Generation)) {
        // The envelope is kept, so the search can be started again without decoding. The finish
        // event is raised for a broken search too.
        if (Move(spsSearchPauses, spsWaveDataPrepared, P.Generation)) {
            FBreakWork = false;
            RaiseFinished(P.Generation);
        }
        return;
    }
    const int64_t B = P.SofteningBufferDuration;
    const int64_t MinPause = P.MinDurationPause;
    if (InPause) {
        ClosePause(P, F, G, true);
    } else if (FExtractDuration < FAudioDuration &&
               (FAudioDuration - FExtractDuration) / 1000 > MinPause + B) {
        // The file goes on past its sound: the rest is silence.
        const int64_t E = RoundEven(double(FExtractDuration) / 1000);
        if (FFound.empty() || FFound.back().TimeEnd <= E) {
            if (FFound.empty() || FFound.back().TimeEnd < E)
                FFound.push_back({E, E, E});
            const int64_t End = RoundEven(double(FAudioDuration) / 1000);
            FFound.back().TimeEnd = End;
            FFound.back().PrecisionTimeEnd = End;
            Publish(P.Generation, int32_t(FFound.size()) - 1, true);
        }
    }
    if (Move(spsSearchPauses, spsFinish, P.Generation)) {
        RaiseProgress(P.Generation, MaxProgress);
        RaiseFinished(P.Generation);
    }
}

void TThreadSearchPauses::ClosePause(const TParams &P, int64_t F, int64_t G, bool Trailing)
{
    const int64_t B = P.SofteningBufferDuration;
    // One softening margin is cut off at each end, except at the start of the file, where no sound
    // comes before. With F 1000, G 1800, a margin of 100 and a minimum of 500, the length 800
    // passes the needed 700, and the pause is stored as 1100 to 1700 with the precise end 1800.
    const int64_t H = F > 0 ? 2 : 1;
    const bool LongEnough = G - F >= P.MinDurationPause + B * H;
    if (!Trailing && !FFound.empty()) {
        TPauseInterval &Prev = FFound.back();
        // Measured from the uncut end of the previous pause. If that is 1800 and this pause runs
        // from 1850 to 2000, the gap of 50 and the length of 150 join the two: with a margin of
        // 100 the end becomes 1900 and the precise end 2000.
        const int64_t Gap = F - Prev.PrecisionTimeEnd;
        if ((G - F > 100 && Gap <= 60) || (LongEnough && Gap <= 120)) {
            Prev.TimeEnd = G - B;
            Prev.PrecisionTimeEnd = G;
            Publish(P.Generation, int32_t(FFound.size()) - 1, false);
            return;
        }
    }
    if (LongEnough) {
        FFound.push_back({F == 0 ? 0 : F + B, G - B, G});
        Publish(P.Generation, int32_t(FFound.size()) - 1, true);
    }
}

void TThreadSearchPauses::Publish(uint32_t Generation, int32_t Index, bool Announce)
{
    const TPauseInterval Interval = FFound[size_t(Index)];
    Synchronize([&] {
        if (!Wanted(Generation))
            return;
        FIntervalsPtr->StorePauseInterval(Index, Interval);
        if (!Announce)
            return;
        if (InitBitmap)
            InitBitmap(Index);
        // Tested again because InitBitmap may have set another file or stopped the search.
        if (OnFindIntervalEvent && Wanted(Generation))
            OnFindIntervalEvent(this, Index);
    });
}

void TThreadSearchPauses::RaiseProgress(uint32_t Generation, int32_t Value)
{
    // Only changes travel: a long file has hundreds of thousands of frames.
    if (Value == FLastProgress)
        return;
    FLastProgress = Value;
    // Queued without waiting, so the pass is not slowed down; the generation is checked on
    // delivery, when the file may have changed.
    Queue([this, Generation, Value] {
        if (OnProgress && Wanted(Generation))
            OnProgress(this, Value);
    });
}

void TThreadSearchPauses::RaiseFinished(uint32_t Generation)
{
    Queue([this, Generation] {
        // Wanted is not used here: it is false while a break is pending, and a finish must be
        // reported after a break as well.
        if (FGeneration == Generation && !fStop && OnWorkFinished)
            OnWorkFinished(this);
    });
}

void TThreadSearchPauses::RaiseError(uint32_t Generation, const QString &Message)
{
    Queue([this, Generation, Message] {
        if (OnWorkError && Wanted(Generation))
            OnWorkError(this, Message);
    });
}
