/*
 * Decodes sound on background threads into the outlines drawn for music tracks, slides and video
 * layers. The three item threads share one loop: FindStep picks an item on the main thread,
 * Extract decodes into the thread's own data, and HandBack copies that to the item, again on the
 * main thread, once it is known to be still there. The project's lists are therefore read only in
 * main-thread steps and need no lock. A fourth thread class makes one outline in a single run, and
 * TTimeLineWaves starts, pauses and stops the three item threads together.
 */
#include "src/preview/WaveExtractThreads.h"

#include "platform/ffmedia/FFDecoder.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "src/media/DecoderFactory.h"
#include "src/media/DvdSources.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/WavePaintData.h"

#include <QFileInfo>
#include <algorithm>
#include <chrono>

namespace
{

using TClock = std::chrono::steady_clock;

// Opening a file is serialised across every waveform thread of the process.
std::mutex &OpenLock()
{
    // Built at the first call, which C++ guards against concurrent callers, so no thread depends
    // on the order in which globals are initialised.
    static std::mutex Lock;
    return Lock;
}

// How many threads of each family decode at the moment; the other family throttles meanwhile.
std::atomic<int32_t> TrackBusy{0};
// Slides and video layers are counted together here, so those two do not throttle each other.
std::atomic<int32_t> ItemBusy{0};

// Counts one extraction for as long as it is in scope. Leaving by an exception lowers the count
// too; otherwise the other family would stay throttled for the rest of the process.
class TBusy
{
public:
    explicit TBusy(std::atomic<int32_t> &Flag) : FFlag(Flag) { ++FFlag; }
    ~TBusy() { --FFlag; }
    TBusy(const TBusy &) = delete;
    TBusy &operator=(const TBusy &) = delete;

private:
    std::atomic<int32_t> &FFlag;
};

constexpr int64_t LongFileUs = 9000LL * 1000000;
// Ten seconds of sound, measured by the chunks' PTS and not by elapsed time.
constexpr int64_t HandBackStepUs = 10000000;
// A stop wakes the waits; the slices only bound how late a bare Terminate is seen.
constexpr auto CheckInterval = std::chrono::milliseconds(500);

// Opens the source under the shared lock; false when it is missing or does not open. Long: more
// than 9000 s.
bool OpenSource(TFFDecoder &Dec, const QString &FileName, bool &Long)
{
    Dec.CloseFile();
    Long = false;
    // Only names that are not DVD sources are checked on disk. The DVD opener has to be registered
    // before LoadFile is called.
    if (IsOpenDvdSource(FileName))
        RegisterDvdSourceOpener();
    else if (FileName.isEmpty() || !QFileInfo::exists(FileName))
        return false;
    {
        // The lock covers LoadFile alone, so files that are already open are decoded in parallel.
        std::lock_guard Lock(OpenLock());
        if (!Dec.LoadFile(FileName))
            return false;
    }
    Long = Dec.GetFileStreamInfo().Duration > LongFileUs;
    return true;
}

// 16-bit stereo at 44100 Hz, or the first audio stream's own layout when it has more channels.
void SetOutputFormat(TFFDecoder &Dec, TWavePaintData &D)
{
    // The decoder and D are given the same layout. A mono stream at 22050 Hz is asked for as 2
    // channels at 44100; one with 6 channels at 48000 Hz keeps 6 and 48000.
    Dec.DesireAudioChannels = 2;
    Dec.DesireAudioSampleRate = 44100;
    Dec.DesireAudioSampleFormat = 1;
    D.Channels = 2;
    D.SamplaRate = 44100;
    TAudioStreamInfo A;
    if (Dec.AudioStreamCount() > 0 && Dec.GetFirstAudioStreamInfo(A) && A.Channels > 2 && A.SampleRate > 0) {
        Dec.DesireAudioChannels = A.Channels;
        Dec.DesireAudioSampleRate = A.SampleRate;
        D.Channels = A.Channels;
        D.SamplaRate = A.SampleRate;
    }
}

// The file's length in milliseconds, the first audio stream's when it has one.
int64_t SourceEndMs(TFFDecoder &Dec)
{
    // Durations are in microseconds: 2500400 becomes 2500 ms. An unknown or negative length gives
    // 0.
    int64_t Us = Dec.GetFileStreamInfo().Duration;
    TAudioStreamInfo A;
    if (Dec.AudioStreamCount() > 0 && Dec.GetFirstAudioStreamInfo(A) && A.DurationScaled > 0)
        Us = A.DurationScaled;
    return Us > 0 ? Round(double(Us) / 1000.0) : 0;
}

// Positions 100 ms before Ms; after a landing the first chunk is decoded and its time becomes
// D's StartTime. True when a chunk is waiting to be folded.
bool SeekNear(TFFDecoder &Dec, int64_t Ms, TSeekFlags Flags, TWavePaintData &D)
{
    // For Ms = 30000 the target is 29900000 microseconds. When the seek with the caller's flags
    // fails, a second try accepts any position.
    const int64_t Us = (Ms - 100) * 1000;
    if (!Dec.Seek(Us, Flags) && !Dec.Seek(Us, {sfAny}))
        return false;
    if (!Dec.DecodeAudio(-1))
        return false;
    // The landing point can differ from the one asked for, so the outline's start is taken from
    // the decoded chunk.
    D.StartTime = Dec.WaveInfo().PTS / 1000;
    return true;
}

} // namespace

// ---- TWaveThreadBase

TWaveThreadBase::TWaveThreadBase() : TThread(true), FFDecoder(std::make_unique<TFFDecoder>()) {}

TWaveThreadBase::~TWaveThreadBase()
{
    ShutdownNoThrow();
}

void TWaveThreadBase::Stop()
{
    // The flag is set before the wake, so that a woken thread finds it when it tests Ending again.
    FStop = true;
    Wake();
}

void TWaveThreadBase::Shutdown()
{
    // The order matters: the thread is told to stop, then joined, and only then are its queued
    // calls removed. After the join it can queue no more, and a call left behind would run with a
    // pointer to a destroyed object. A thread that was never started is not waited for.
    Stop();
    Terminate();
    if (Started())
        WaitFor();
    RemoveQueuedEvents(this);
}

// For use in destructors, where an escaping exception would end the program.
void TWaveThreadBase::ShutdownNoThrow() noexcept
{
    try {
        Shutdown();
    } catch (...) {
        LogSwallowedException("TWaveThreadBase.Shutdown");
    }
}

void TWaveThreadBase::Wake()
{
    // Nothing is changed under the mutex, but taking it keeps the notification from falling
    // between a waiter's test and its sleep, where it would be lost.
    std::lock_guard Lock(FWaitMutex);
    FWaitCond.notify_all();
}

bool TWaveThreadBase::OpenShared(const QString &FileName, bool &Long)
{
    return OpenSource(*FFDecoder, FileName, Long);
}

int64_t TWaveThreadBase::FileEndMs() const
{
    return SourceEndMs(*FFDecoder);
}

bool TWaveThreadBase::Rest(int32_t Ms)
{
    // The deadline is fixed once, so an early wake, such as one from ResumeExtract, only leads to
    // another test and does not lengthen the rest. Rest(1000) sleeps in slices of at most 500 ms.
    // False tells the caller to end.
    const auto End = TClock::now() + std::chrono::milliseconds(Ms);
    std::unique_lock Lock(FWaitMutex);
    // In slices, so that a bare Terminate is seen too.
    while (!Ending() && TClock::now() < End)
        FWaitCond.wait_until(Lock, std::min(End, TClock::now() + CheckInterval));
    return !Ending();
}

// ---- TWaveItemThread

TWaveItemThread::TWaveItemThread(TWaveRepaint Repaint, bool Track)
    : FRepaint(std::move(Repaint)), FTrack(Track)
{
    SetPriority(tpLowest);
}

void TWaveItemThread::PauseExtract()
{
    // Returns at once. The thread holds at its next WaitWhilePaused, so a chunk being decoded or a
    // hand-back under way is still finished.
    FPause = true;
}

void TWaveItemThread::ResumeExtract()
{
    FPause = false;
    Wake();
}

void TWaveItemThread::Repaint() const
{
    if (FRepaint)
        FRepaint();
}

bool TWaveItemThread::WaitWhilePaused()
{
    // A stop ends the wait even while the pause is on, so a paused thread can be joined without
    // being resumed.
    std::unique_lock Lock(FWaitMutex);
    while (FPause && !Ending())
        FWaitCond.wait_for(Lock, CheckInterval);
    return !Ending();
}

void TWaveItemThread::Execute()
{
    TWavePaintData Data;
    while (!Ending()) {
        try {
            if (!WaitWhilePaused())
                break;
            bool Found = false;
            // The search runs on the main thread, where the lists can be read while no edit is in
            // progress. Synchronize returns only when it is done, so Found and FWork are set by
            // then.
            Synchronize([&] { FindStep(Found); });
            if (!Found) {
                // Nothing left to extract: an idle editor looks again only now and then.
                Rest(1000);
                continue;
            }
            Extract(Data);
            if (!Ending() && !FAbandon)
                Synchronize([&] { HandBack(Data, true); });
            Rest(1);
        } catch (...) {
            // A failure costs only the current step. The rest keeps a failure that repeats from
            // turning the loop into a busy one.
            LogSwallowedException("TWaveItemThread.Execute");
            Rest(400);
        }
    }
}

void TWaveItemThread::FindStep(bool &Found)
{
    ForgetItem();
    FWork = TWaveWork();
    FAbandon = false;
    // The new number voids a CheckItem call still queued for the previous item; without it that
    // call could abandon the new one.
    ++FJob;
    Found = false;
    try {
        // A pause set after the loop's own test is caught here and reported as nothing found.
        if (!FPause)
            Found = FindItem(FWork);
    } catch (...) {
        LogSwallowedException("TWaveItemThread.FindStep");
        ForgetItem();
    }
}

// Runs on the main thread and has three outcomes. Data that covers the item, or that failed to
// open, is stored. A final result that does not even cover the range asked for is stored with the
// error mark, because FindItem would otherwise pick the same item again without end. Anything else
// is dropped: a partial result that does not cover the item yet, or a final one whose item was
// given another cut meanwhile, which the next search finds again.
void TWaveItemThread::HandBack(const TWavePaintData &Data, bool Final)
{
    try {
        TWavePaintData *Target = FoundWaveData(FWork.FileName);
        if (!Target) {
            FAbandon = true;
            return;
        }
        if (Covers(Data) || Data.IsErrorOpen) {
            Target->Assign(&Data);
            Repaint();
        } else if (Final && !Data.EqualsTrack(FWork.FileName, FWork.CutBegin, FWork.CutEnd)) {
            Target->Assign(&Data);
            Target->IsErrorOpen = true;
            Repaint();
        }
    } catch (...) {
        LogSwallowedException("TWaveItemThread.HandBack");
    }
}

void TWaveItemThread::CheckItem()
{
    // At most one check is queued at a time, so a busy main thread does not collect a backlog of
    // them.
    if (FCheckPending.exchange(true))
        return;
    // The name and job number are copied, since FWork may describe another item by the time the
    // call runs. Unlike Synchronize, Queue does not hold up decoding.
    Queue([this, Name = FWork.FileName, Job = FJob.load()] {
        FCheckPending = false;
        if (Job == FJob && !FoundWaveData(Name))
            FAbandon = true;
    });
}

void TWaveItemThread::Extract(TWavePaintData &D)
{
    TFFDecoder &Dec = *FFDecoder;
    D.Clear();
    // Set before the open, so that the early return hands back a failure and the item is not
    // searched out again.
    D.IsErrorOpen = true;
    bool Long = false;
    if (!OpenSource(Dec, FWork.FileName, Long))
        return;
    D.IsErrorOpen = false;
    SetOutputFormat(Dec, D);
    D.StartTime = 0;
    D.EndTime = SourceEndMs(Dec);
    D.EndTimeIsEndDecode = false;
    // Pending means that SeekNear has already decoded a chunk, which the loop must fold before
    // asking for the next. A cut that begins within the first second is decoded from the start of
    // the file.
    bool Pending = FWork.SeekToCut && FWork.CutBegin > 1000 && SeekNear(Dec, FWork.CutBegin, {sfBackward}, D);
    D.Init();
    D.FileName = FWork.FileName;

    TBusy Busy(FTrack ? TrackBusy : ItemBusy);
    const std::atomic<int32_t> &Other = FTrack ? ItemBusy : TrackBusy;
    int32_t Value = 0, CountSamples = 0, Buffers = 0, SinceRest = 0;
    // StartTime is in milliseconds and PTS in microseconds. After a landing at 29900 ms the first
    // partial hand-back comes once PTS passes 39900000.
    int64_t LastHandBack = D.StartTime * 1000;
    auto NextCheck = TClock::now() + CheckInterval;
    for (;;) {
        if (!WaitWhilePaused())
            break;
        // Looking for the item needs the main thread, so it is asked for about twice a second and
        // not for every chunk.
        if (TClock::now() >= NextCheck) {
            CheckItem();
            NextCheck = TClock::now() + CheckInterval;
        }
        if (FAbandon)
            break;
        if (!Pending && !Dec.DecodeAudio(-1)) {
            D.EndTimeIsEndDecode = true;
            break;
        }
        Pending = false;
        const TWaveInfo &W = Dec.WaveInfo();
        // Tested before the second chunk is folded, so it judges what the first one left behind:
        // no stored data and no samples carried over.
        if (++Buffers == 2 && D.WaveDataPos == 0 && CountSamples == 0)
            D.IsErrorOpen = true;
        D.ReadWaveData(W.Buffer, W.Size, Value, CountSamples);
        if (W.PTS - LastHandBack > HandBackStepUs) {
            LastHandBack = W.PTS;
            // The thread waits here while D is copied, so the copy is never taken from data that
            // is being written. HandBack may find the item gone, hence the test that follows.
            Synchronize([&] { HandBack(D, false); });
            if (FAbandon)
                break;
            Rest(1);
        }
        // Decoding stops at the first chunk past the cut, and EndTime moves to it: with CutEnd
        // 60000 a chunk at 60020000 microseconds makes it 60020.
        if (!FWork.LoadFull && W.PTS / 1000 > FWork.CutEnd) {
            D.EndTime = W.PTS / 1000;
            D.UpdateLenWaveData();
            break;
        }
        const bool OtherBusy = Other.load() > 0;
        if (Long || OtherBusy) {
            // Rests after every third chunk while the other family decodes, or after every tenth
            // for a long file on its own.
            if (++SinceRest > (OtherBusy ? 2 : 9)) {
                Rest(1);
                SinceRest = 0;
            }
        }
        if (Ending())
            break;
    }
    // A source that gave no sound at all.
    if (Buffers == 0)
        D.IsErrorOpen = true;
    Dec.CloseFile();
}

// ---- TThreadExtractWaves

TThreadExtractWaves::TThreadExtractWaves(TWaveRepaint Repaint, TTrackList *TrackListMusic,
                                         TTrackList *TrackListRecords)
    : TWaveItemThread(std::move(Repaint), true), FTrackListMusic(TrackListMusic),
      FTrackListRecords(TrackListRecords)
{
}

TThreadExtractWaves::~TThreadExtractWaves()
{
    // Joined here and not only in the base class: the thread calls this class's overrides and
    // reads its fields, which are gone once this destructor has finished.
    ShutdownNoThrow();
}

bool TThreadExtractWaves::FindItem(TWaveWork &Work)
{
    if (!FTrackListMusic || !FTrackListRecords)
        return false;
    for (const TTrackList *List : {FTrackListMusic, FTrackListRecords}) {
        for (const auto &Track : List->List()) {
            const TWavePaintData *W = Track->WavePaintData();
            // Skips tracks without wave data, those marked as failed and those already covered. A
            // failed track is thus left alone for as long as its mark stands.
            if (!W || W->IsErrorOpen || W->EqualsTrack(Track.get()))
                continue;
            FFindTrack = Track.get();
            Work.FileName = Track->FileName;
            Work.CutBegin = Track->CutBegin;
            Work.CutEnd = Track->CutEnd;
            Work.LoadFull = Track->LoadFull;
            Work.SeekToCut = true;
            return true;
        }
    }
    return false;
}

TWavePaintData *TThreadExtractWaves::FoundWaveData(const QString &FileName) const
{
    if (!FFindTrack || !FTrackListMusic || !FTrackListRecords)
        return nullptr;
    // The track may have been deleted since the search, so its pointer is looked up in the lists
    // before it is dereferenced. The name test below then catches a track that was given another
    // file.
    if (FTrackListMusic->IndexOf(FFindTrack) < 0 && FTrackListRecords->IndexOf(FFindTrack) < 0)
        return nullptr;
    return FFindTrack->FileName == FileName ? FFindTrack->WavePaintData() : nullptr;
}

bool TThreadExtractWaves::Covers(const TWavePaintData &Data) const
{
    return FFindTrack && Data.EqualsTrack(FFindTrack);
}

// ---- TThreadExtractFrameWaves

TThreadExtractFrameWaves::TThreadExtractFrameWaves(TWaveRepaint Repaint, TFrameList *FrameList)
    : TWaveItemThread(std::move(Repaint), false), FFrameList(FrameList)
{
}

TThreadExtractFrameWaves::~TThreadExtractFrameWaves()
{
    ShutdownNoThrow();
}

bool TThreadExtractFrameWaves::FindItem(TWaveWork &Work)
{
    if (!FFrameList)
        return false;
    bool Copied = false;
    for (int32_t I = 0; I < FFrameList->Count(); ++I) {
        TFrame *Frame = FFrameList->GetFrame(I);
        TWavePaintData *W = Frame ? Frame->WavePaintData() : nullptr;
        if (!W || W->IsErrorOpen || W->EqualsTrack(Frame))
            continue;
        // An earlier clip of the same file that already covers this cut lends its outline.
        const TWavePaintData *Source = nullptr;
        // Only earlier slides are asked. When two slides show the same file, the first is decoded
        // and a later search copies its outline to the second, provided it covers that cut too.
        for (int32_t J = 0; J < I && !Source; ++J) {
            const TFrame *Before = FFrameList->GetFrame(J);
            const TWavePaintData *B = Before->WavePaintData();
            if (Before->FileName() == Frame->FileName() && B && !B->IsErrorOpen && B->EndTime > 0 &&
                B->EqualsTrack(W->FileName, Frame->CutLeft(), Frame->CutRight()))
                Source = B;
        }
        if (Source) {
            W->Assign(Source);
            Copied = true;
            continue;
        }
        // Borrowed outlines are shown with one repaint for the whole search, either here or after
        // the loop.
        if (Copied)
            Repaint();
        FFindFrame = Frame;
        // The name comes from the wave data, the same field that FoundWaveData compares later.
        Work.FileName = W->FileName;
        Work.CutBegin = Frame->CutLeft();
        Work.CutEnd = Frame->CutRight();
        return true;
    }
    if (Copied)
        Repaint();
    return false;
}

TWavePaintData *TThreadExtractFrameWaves::FoundWaveData(const QString &FileName) const
{
    if (!FFindFrame || !FFrameList || FFrameList->IndexOf(FFindFrame) < 0)
        return nullptr;
    TWavePaintData *W = FFindFrame->WavePaintData();
    return W && W->FileName == FileName ? W : nullptr;
}

bool TThreadExtractFrameWaves::Covers(const TWavePaintData &Data) const
{
    return FFindFrame && Data.EqualsTrack(FFindFrame);
}

// ---- TThreadExtractVideoLayerWaves

TThreadExtractVideoLayerWaves::TThreadExtractVideoLayerWaves(TWaveRepaint Repaint, TlayersList *LayerList)
    : TWaveItemThread(std::move(Repaint), false), FLayerList(LayerList)
{
}

TThreadExtractVideoLayerWaves::~TThreadExtractVideoLayerWaves()
{
    ShutdownNoThrow();
}

bool TThreadExtractVideoLayerWaves::FindItem(TWaveWork &Work)
{
    if (!FLayerList)
        return false;
    for (int32_t I = 0; I < FLayerList->Count(); ++I) {
        TVideoLayerTrack *Layer = FLayerList->GetVideoLayer(I);
        const TWavePaintData *W = Layer ? Layer->WavePaintData() : nullptr;
        if (!W || W->IsErrorOpen || W->EqualsTrack(Layer))
            continue;
        FFindLayer = Layer;
        Work.FileName = Layer->VideoFileName;
        // The layer's cuts are in microseconds and the work's in milliseconds: 2500000 becomes
        // 2500.
        Work.CutBegin = Layer->VideoCutBgn / 1000;
        Work.CutEnd = Layer->VideoCutEnd / 1000;
        return true;
    }
    return false;
}

TWavePaintData *TThreadExtractVideoLayerWaves::FoundWaveData(const QString &FileName) const
{
    if (!FFindLayer || !FLayerList || FLayerList->IndexOf(FFindLayer) < 0)
        return nullptr;
    return FFindLayer->VideoFileName == FileName ? FFindLayer->WavePaintData() : nullptr;
}

bool TThreadExtractVideoLayerWaves::Covers(const TWavePaintData &Data) const
{
    return FFindLayer && Data.EqualsTrack(FFindLayer);
}

// ---- TThreadExtractWaveForTrack

TThreadExtractWaveForTrack::TThreadExtractWaveForTrack(TWaveRepaint Repaint)
    : FRepaint(std::move(Repaint)), FWavePaintData(std::make_unique<TWavePaintData>()),
      FTempWavePaintData(std::make_unique<TWavePaintData>())
{
}

TThreadExtractWaveForTrack::~TThreadExtractWaveForTrack()
{
    ShutdownNoThrow();
}

void TThreadExtractWaveForTrack::Execute()
{
    try {
        // The request is copied on the main thread, so that decoding works on its own data while
        // the window goes on using FWavePaintData.
        Synchronize([this] {
            IsComplete = false;
            FWavePaintData->Init();
            FTempWavePaintData->Assign(FWavePaintData.get());
        });
        const QString &Name = FTempWavePaintData->FileName;
        if (!Name.isEmpty() && (IsOpenDvdSource(Name) || QFileInfo::exists(Name)) && !Ending()) {
            Extract();
            // Also reached when the source did not open, so OnFinishExtract is still called then,
            // unless the thread is ending.
            if (!Ending())
                Synchronize([this] { HandBack(); });
            FTempWavePaintData->Init();
        }
    } catch (...) {
        LogSwallowedException("TThreadExtractWaveForTrack.Execute");
    }
}

void TThreadExtractWaveForTrack::HandBack()
{
    // Partial results come through here as well, so OnFinishExtract can be called several times in
    // one run.
    IsComplete = true;
    FWavePaintData->Assign(FTempWavePaintData.get());
    if (OnFinishExtract)
        OnFinishExtract(this);
    if (FRepaint)
        FRepaint();
}

void TThreadExtractWaveForTrack::Extract()
{
    TFFDecoder &Dec = *FFDecoder;
    TWavePaintData &D = *FTempWavePaintData;
    bool Long = false;
    if (!OpenSource(Dec, D.FileName, Long))
        return;
    SetOutputFormat(Dec, D);
    bool Pending = D.StartTime > 1000 && SeekNear(Dec, D.StartTime, {}, D);
    D.Init();
    int32_t Value = 0, CountSamples = 0, SinceRest = 0;
    int64_t LastHandBack = D.StartTime * 1000;
    while (!Ending()) {
        if (!Pending && !Dec.DecodeAudio(-1))
            break;
        Pending = false;
        const TWaveInfo &W = Dec.WaveInfo();
        D.ReadWaveData(W.Buffer, W.Size, Value, CountSamples);
        if (W.PTS - LastHandBack > HandBackStepUs) {
            LastHandBack = W.PTS;
            Synchronize([this] { HandBack(); });
            Rest(1);
        }
        // EndTime holds the wanted end until a chunk passes it, and from then on the end actually
        // reached.
        if (W.PTS / 1000 > D.EndTime) {
            D.EndTime = W.PTS / 1000;
            D.UpdateLenWaveData();
            break;
        }
        // Rests after every 31st chunk; this thread neither raises nor reads the busy counts.
        if (++SinceRest > 30) {
            Rest(1);
            SinceRest = 0;
        }
    }
    Dec.CloseFile();
}

// ---- TTimeLineWaves

TTimeLineWaves::TTimeLineWaves(TWaveRepaint Repaint, TTrackList *TrackListMusic, TTrackList *TrackListRecords,
                               TFrameList *FrameList, TlayersList *LayerList)
    : FTracks(std::make_unique<TThreadExtractWaves>(Repaint, TrackListMusic, TrackListRecords)),
      FFrames(std::make_unique<TThreadExtractFrameWaves>(Repaint, FrameList)),
      FLayers(std::make_unique<TThreadExtractVideoLayerWaves>(Repaint, LayerList))
{
    // The threads are created suspended and started only when all three exist, so none runs on a
    // half-built object.
    FTracks->Start();
    FFrames->Start();
    FLayers->Start();
}

TTimeLineWaves::~TTimeLineWaves()
{
    // All three are told first, so that they wind down together; then each is joined, paused or
    // not, whatever the others do.
    for (TWaveThreadBase *T : Threads())
        T->Stop();
    for (TWaveThreadBase *T : Threads())
        T->ShutdownNoThrow();
}

std::array<TWaveThreadBase *, 3> TTimeLineWaves::Threads() const
{
    return {FTracks.get(), FFrames.get(), FLayers.get()};
}

bool TTimeLineWaves::Running() const
{
    // A paused thread still counts as running; only one whose run has ended does not.
    const auto Threads = this->Threads();
    return std::any_of(Threads.begin(), Threads.end(),
                       [](const TWaveThreadBase *T) { return !T->Finished(); });
}

void TTimeLineWaves::WavesPauseExtract()
{
    // Does not wait: when this returns, each thread may still be finishing the step it is in.
    FTracks->PauseExtract();
    FFrames->PauseExtract();
    FLayers->PauseExtract();
}

void TTimeLineWaves::WavesResumeExtract()
{
    FTracks->ResumeExtract();
    FFrames->ResumeExtract();
    FLayers->ResumeExtract();
}
