/*
 * Decodes the sound of one watched track on a low-priority worker thread and turns it into peaks.
 * Each pass of Execute chooses the track on the main thread, copies it into FWorkTrack, decodes
 * into that copy and publishes the result back on the main thread. FFindTrack links the two sides
 * and is touched only in the steps that run there. FAbandon ends a pass whose track has changed
 * its file, and FPause holds the worker between packets.
 */
#include "src/cutting/ruler/WaveExtractThread.h"

#include "platform/ffmedia/FFDecoder.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/rtl/SysUtils.h"
#include "src/cutting/ruler/WavePeaks.h"

#include <QFileInfo>
#include <chrono>

namespace audiowave
{

namespace
{

using TClock = std::chrono::steady_clock;

// Measured in decoded media time, whereas CheckInterval below is wall-clock time.
constexpr int64_t PublishStepUs = 10000000;
constexpr auto CheckInterval = std::chrono::milliseconds(100);
// Pause waits are woken by Resume and Stop; the slice only bounds how late a bare Terminate is seen.
constexpr auto PauseSlice = std::chrono::milliseconds(200);

// 16-bit stereo at 44.1, 48 or 96 kHz, or the first audio stream's own layout when it has more
// than two channels.
void SetOutputFormat(TFFDecoder &Dec, TWavePaintData &D)
{
    TAudioStreamInfo A;
    const bool HasAudio = Dec.AudioStreamCount() > 0 && Dec.GetFirstAudioStreamInfo(A);
    const int32_t Rate = HasAudio ? A.SampleRate : 0;
    Dec.DesireAudioChannels = 2;
    // Rates snap to three values: 32000 gives 44100, 88200 gives 48000, 192000 gives 96000, and
    // without audio the rate 0 gives 44100.
    Dec.DesireAudioSampleRate = Rate < 48000 ? 44100 : Rate >= 96000 ? 96000 : 48000;
    Dec.DesireAudioSampleFormat = 1;
    D.Channels = 2;
    D.SamplaRate = Dec.DesireAudioSampleRate;
    // Decoder and outline must change together, since ExtractWaves turns a packet's time into a
    // peak position with the rate and channel count kept in D.
    if (HasAudio && A.Channels > 2 && A.SampleRate > 0) {
        Dec.DesireAudioChannels = A.Channels;
        Dec.DesireAudioSampleRate = A.SampleRate;
        D.Channels = A.Channels;
        D.SamplaRate = A.SampleRate;
    }
}

} // namespace

TThreadExtractWaves::TThreadExtractWaves(TWaveRepaint Invalidate, TAudioTrack *AudioTrack)
    : FInvalidate(std::move(Invalidate)), FAudioTrack(AudioTrack), FWorkTrack(std::make_unique<TAudioTrack>())
{
    SetPriority(tpLowest);
}

TThreadExtractWaves::~TThreadExtractWaves()
{
    // The worker has to end here, while FWorkTrack and the atomics it uses still exist; members
    // are destroyed right after this body.
    ShutdownNoThrow();
}

void TThreadExtractWaves::PauseExtract()
{
    FPause = true;
}

void TThreadExtractWaves::ResumeExtract()
{
    FPause = false;
    Wake();
}

// A stop ends a pause too, so that an owner destroyed while a press holds extraction can join.
bool TThreadExtractWaves::WaitWhilePaused()
{
    std::unique_lock Lock(FWaitMutex);
    while (FPause && !Ending())
        FWaitCond.wait_for(Lock, PauseSlice);
    // False means the thread is ending, so the result serves directly as a loop condition.
    return !Ending();
}

void TThreadExtractWaves::Execute()
{
    if (!FAudioTrack)
        return;
    while (!Ending()) {
        try {
            if (!WaitWhilePaused())
                break;
            bool Found = false;
            Synchronize([&] { Found = FindTrackToExtract(); });
            if (Found) {
                ExtractWaves();
                // An abandoned pass skips its final publish, and the next round chooses afresh.
                if (!Ending() && !FAbandon)
                    Synchronize([this] { PublishWaves(); });
                Rest(1);
            } else {
                Rest(400);
            }
        } catch (...) {
            LogSwallowedException("TThreadExtractWaves.Execute");
            Rest(400);
        }
    }
}

bool TThreadExtractWaves::FindTrackToExtract()
{
    FFindTrack = nullptr;
    FWorkTrack->Assign(nullptr);
    FAbandon = false;
    // A new pass number makes checks still queued from an earlier pass harmless, as CheckFileName
    // compares it before setting FAbandon.
    ++FPass;
    if (FPause)
        return false;
    TAudioTrack *T = FAudioTrack;
    const TWavePaintData *W = T->WavePaintData();
    try {
        if (T->FileName.isEmpty() || !W || W->IsErrorOpen || W->EqualsTrack(T))
            return false;
    } catch (...) {
        LogSwallowedException("TThreadExtractWaves.FindTrackToExtract");
        return false;
    }
    FFindTrack = T;
    FWorkTrack->Assign(T);
    return true;
}

void TThreadExtractWaves::CheckFileName()
{
    // At most one check waits in the main thread's queue, however long that thread is busy.
    if (FCheckPending.exchange(true))
        return;
    // Name and pass are captured by value because the worker may already be on another file when
    // this runs.
    Queue([this, Name = FWorkTrack->FileName, Pass = FPass.load()] {
        FCheckPending = false;
        if (Pass == FPass && (!FFindTrack || FFindTrack->FileName != Name))
            FAbandon = true;
    });
}

void TThreadExtractWaves::ExtractWaves()
{
    TFFDecoder &Dec = *FFDecoder;
    TWavePaintData &D = *FWorkTrack->WavePaintData();
    const QString Name = FWorkTrack->FileName;
    const int64_t CutBegin = FWorkTrack->CutBegin;
    const int64_t CutEnd = FWorkTrack->CutEnd;
    const bool LoadFull = FWorkTrack->LoadFull;
    // Set before opening, so the early return leaves the failure marked in the copy, which
    // PublishWaves then passes on.
    D.IsErrorOpen = true;
    bool Long = false;
    if (!OpenShared(Name, Long))
        return;
    D.IsErrorOpen = false;
    FExtracting = true;
    try {
        SetOutputFormat(Dec, D);
        D.StartTime = 0;
        D.EndTime = FileEndMs();
        D.EndTimeIsEndDecode = false;
        bool Seeked = false;
        // Starts 100 ms ahead of the cut, so a cut at 5000 ms seeks to 4900000 us. If no backward
        // seek succeeds, any position is accepted; the skip loop below drops packets that end
        // before the cut.
        if (CutBegin > 1000) {
            const int64_t Us = (CutBegin - 100) * 1000;
            Seeked = Dec.Seek(Us, {sfBackward}) || Dec.Seek(Us, {sfAny});
        }
        D.Init();
        D.FileName = Name;
        double Value = 0;
        int32_t CountSamples = 0, Packets = 0;
        int64_t LastPublish = CutBegin * 1000;
        auto NextCheck = TClock::now() + CheckInterval;
        while (WaitWhilePaused()) {
            if (TClock::now() >= NextCheck) {
                CheckFileName();
                NextCheck = TClock::now() + CheckInterval;
            }
            if (FAbandon)
                break;
            if (!Dec.DecodeAudio(-1)) {
                D.EndTimeIsEndDecode = true;
                break;
            }
            const TWaveInfo *W = &Dec.WaveInfo();
            if (++Packets >= 2 && D.WaveDataPos == 0 && CountSamples == 0)
                D.IsErrorOpen = true;
            // Runs on the first packet after a seek, and on packets with a negative time, to find
            // the true position from the packet's own time instead of the requested one.
            if (Seeked || W->PTS < 0) {
                Seeked = false;
                bool More = true;
                while (More && W->PTS + W->Duration < CutBegin * 1000 && !Ending()) {
                    More = Dec.DecodeAudio(-1);
                    W = &Dec.WaveInfo();
                }
                if (!More) {
                    D.EndTimeIsEndDecode = true;
                    break;
                }
                // The peaks keep their place on the grid of the whole file.
                const int64_t At = Trunc(double(W->PTS) / 1e6 * D.SamplaRate * D.Channels);
                // At counts samples of all channels. One second of 44100 Hz stereo is 88200; with
                // 64 samples per peak that is peak 1378 with 8 samples already counted.
                D.WaveDataPos = static_cast<int32_t>(std::max<int64_t>(At / D.SamplesPerPixels, 0));
                CountSamples = static_cast<int32_t>(std::max<int64_t>(At % D.SamplesPerPixels, 0));
                Value = 0;
            }
            D.ReadWaveData(W->Buffer, W->Size, Value, CountSamples);
            if (W->PTS - LastPublish > PublishStepUs) {
                LastPublish = W->PTS;
                // Synchronize blocks the worker until the copy is done, so D is not written while
                // the main thread reads it.
                Synchronize([this] { PublishWaves(); });
                Rest(1);
            }
            // Unless the whole file is wanted, decoding stops past the cut's end, and the outline
            // is shortened to the time actually reached.
            if (W->PTS / 1000 > CutEnd && !LoadFull) {
                D.EndTime = W->PTS / 1000;
                D.UpdateLenWaveData();
                break;
            }
            if (Long && Packets % 10 == 0)
                Rest(1);
            if (Ending())
                break;
        }
    } catch (...) {
        LogSwallowedException("TThreadExtractWaves.ExtractWaves", Name);
    }
    // Reached after an exception too, since the handler above swallows it, so the file is closed
    // and FExtracting falls back to false.
    Dec.CloseFile();
    FWorkTrack->LoadFull = false;
    FExtracting = false;
}

void TThreadExtractWaves::PublishWaves()
{
    try {
        if (FAbandon || !FFindTrack)
            return;
        const TWavePaintData *Work = FWorkTrack->WavePaintData();
        // The worker's name is the file it decodes; a track renamed since gets nothing of it.
        if (FFindTrack->FileName != FWorkTrack->FileName)
            return;
        // The cut may have moved during decoding, so peaks are copied only if they cover the
        // track's present cut; a failed open is passed on regardless.
        if (Work->EqualsTrack(FFindTrack) || Work->IsErrorOpen)
            FFindTrack->WavePaintData()->Assign(Work);
        if (FInvalidate && !LockInvalidate)
            FInvalidate();
    } catch (...) {
        LogSwallowedException("TThreadExtractWaves.PublishWaves");
    }
}

} // namespace audiowave
