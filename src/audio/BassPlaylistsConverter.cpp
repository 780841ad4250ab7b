/*
 * Turns the playlists into one audio file in stages driven by a timer. Each playlist that has
 * tracks is first written to a stage file of its own, then a final stage adds the stage files
 * together. In every stage the encoder pulls 16-bit samples through the wave input's read handler,
 * which is swapped to suit the stage and runs on the encoder's thread. The end of a stage starts
 * the timer, and its tick picks the next step. The encoder must be stopped before anything its
 * read handler uses is freed or replaced.
 */
#include "src/audio/BassPlaylistsConverter.h"

#include "platform/ffmedia/FFAdapters.h"
#include "platform/ffmedia/FFDecoder.h"
#include "platform/ffmedia/FFEncoder.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Timer.h"
#include "src/audio/BassPlaylist.h"
#include "src/foundation/AppLog.h"
#include "src/media/DecoderFactory.h"
#include "src/timeline/VolumeMapControl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Answered by the final mix's read handler when there is no more input, as opposed to the -1 that
// both read handlers give once FEncodeStop is set.
constexpr int32_t FinalEnd = -32;

// The sample of a stream at Rate that a time in microseconds falls on, to the nearest.
int64_t SampleAt(int64_t Us, int32_t Rate)
{
    // Integer division cuts towards zero, so adding the half would round a negative time wrongly;
    // mirroring it keeps the rounding symmetric. At 48000, 20 us is 0.96 of a sample and gives 1,
    // and -20 us gives -1.
    if (Us < 0)
        return -SampleAt(-Us, Rate);
    // Half of the divisor is added before the division to round to the nearest: 1000 us at 44100
    // is 44.1 samples, (44100000 + 500000) / 1000000 = 44.
    return (Us * Rate + 500000) / 1000000;
}
} // namespace

// The volume map has to exist before the body runs, because Clear calls into it.
TEncodeTrackParams::TEncodeTrackParams() : VolumeControlMap(std::make_unique<TVolumeMapControl>())
{
    Clear();
}

TEncodeTrackParams::~TEncodeTrackParams() = default;

// Back to a track without fades at full volume; the volume map is emptied but kept, so
// VolumeControlMap stays valid for the object's whole life.
void TEncodeTrackParams::Clear()
{
    BeginTime = 0;
    EndTime = 0;
    FaderIn = 0;
    FaderOut = 0;
    Volume = 100;
    VolumeControlMap->Clear();
}

// The audio encoder decides first and the video encoder counts only when the audio name is not
// recognised: "ac3" with "h263" gives .ac3, while "aac" gives .mp3 with "h263" and .mkv with
// anything else. Names are compared case-sensitively.
QString AudioEncoderToFileExt(const QString &AudioEncoder, const QString &VideoEncoder)
{
    const QString &A = AudioEncoder;
    if (A == QLatin1String("libfaac"))
        return QStringLiteral(".mp4");
    if (A == QLatin1String("libmp3lame"))
        return QStringLiteral(".mp3");
    if (A == QLatin1String("libopencore_amrnb"))
        return QStringLiteral(".amr");
    if (A == QLatin1String("mp2"))
        return QStringLiteral(".mp2");
    if (A == QLatin1String("ac3"))
        return QStringLiteral(".ac3");
    if (A == QLatin1String("libvorbis"))
        return QStringLiteral(".ogg");
    if (A == QLatin1String("wmav1") || A == QLatin1String("wmav2"))
        return QStringLiteral(".wma");
    if (A == QLatin1String("flac"))
        return QStringLiteral(".flac");
    if (A == QLatin1String("pcm_s16le") || A.contains(QLatin1String("pcm_")))
        return QStringLiteral(".wav");
    if (VideoEncoder == QLatin1String("h263"))
        return QStringLiteral(".mp3");
    return QStringLiteral(".mkv");
}

// Tries the plain name first, then Name_0, Name_1 and so on until no such file exists. It creates
// nothing, so two calls made before the first file is written answer the same name. An empty
// folder leaves the name relative.
QString UniqueFileName(const QString &Folder, const QString &Name, const QString &Ext)
{
    QString F = Folder;
    if (!F.isEmpty() && !F.endsWith(QLatin1Char('/')))
        F += QLatin1Char('/');
    QString Result = F + Name + Ext;
    for (int n = 0; QFileInfo::exists(Result); ++n)
        Result = F + Name + QLatin1Char('_') + QString::number(n) + Ext;
    return Result;
}

// Length of the pieces the tempo change works with; it shrinks as the tempo grows. A tempo up to 1
// gives 40, 1.5 gives 40 - 10 = 30, 2 gives 20 and 3 gives 20 - 10 = 10. Both formulas meet at 20
// for a tempo of 2, so there is no jump between them.
int32_t TempoSequenceMs(double Tempo)
{
    if (Tempo > 2)
        return 20 - static_cast<int32_t>(std::nearbyint((Tempo - 2) * 10));
    if (Tempo > 1)
        return 40 - static_cast<int32_t>(std::nearbyint((Tempo - 1) * 20));
    return 40;
}

// Count is in single samples over all channels, not in bytes or frames.
void ApplyGainS16(int16_t *Samples, int32_t Count, float Gain)
{
    for (int32_t i = 0; i < Count; ++i) {
        float V = std::nearbyint(static_cast<float>(Samples[i]) * Gain);
        // The clamp comes before the cast, since casting a float outside the range of int16_t is
        // undefined. A sample of 20000 with a gain of 2 becomes 32767, not a wrapped negative
        // value.
        Samples[i] = static_cast<int16_t>(std::clamp(V, -32768.0f, 32767.0f));
    }
}

// ---------------------------------------------------------------------------------------------------

TBassPlaylistsConverter::TBassPlaylistsConverter(TComponent *)
{
    try {
        FFEncoder = std::make_unique<TFFEncoder>();
        FFEncoder->DisableFPUExceptions();
        // The terminate handler starts the timer, frees decoders and may call the finish handler,
        // which is work for the main thread and not for the encoder's.
        FFEncoder->TriggerEventInMainThread = true;
        FFWaveInput = std::make_unique<TWaveInputAdapter>();
        // The final mix's handler is the default one; CreateMergeAudio puts its own in place for
        // each playlist and CreateFinalAudio sets this one again.
        FFWaveInput->OnReadWaveData = [this](TWaveInputAdapter *, uint8_t *Data, const TInputWaveInfo &Info) {
            return FFWaveInputReadWaveData(Data, Info);
        };
        // The timer is the converter's own: it must not outlive the handler it calls.
        FTimerStages = std::make_unique<TTimer>(nullptr);
        FTimerStages->SetEnabled(false);
        // Each stage (an empty playlist too) goes on to the next once the main loop is free again: a
        // pause between them only lengthened the export.
        FTimerStages->SetInterval(1);
        FTimerStages->SetOnTimer([this](TObject *Sender) { OnTimerStages(Sender); });
    } catch (...) {
        TraceException(QStringLiteral("TBassPlaylistsConverter.Create"));
    }
}

TBassPlaylistsConverter::~TBassPlaylistsConverter()
{
    if (FTimerStages)
        FTimerStages->SetEnabled(false);
    // The encoder's thread calls the wave handlers: it ends before they are detached.
    FEncodeStop = true;
    StopEncoder();
    FFWaveInput->OnReadWaveData = nullptr;
    FFWaveInput->OnReadClose = nullptr;
    ClearTracksParams();
    FreeDecoders();
    CloseMergeDecoder();
}

void TBassPlaylistsConverter::AddLog(const QString &)
{
    // Kept as a hook: the stage messages are not stored.
}

// Tasks are cleared even when the encoder is idle: a finished stage leaves its task behind, and
// the next stage must start with its own task only.
void TBassPlaylistsConverter::StopEncoder()
{
    if (FFEncoder->Working())
        FFEncoder->Stop(true);
    FFEncoder->ClearTasks();
}

// Answers OutputName only if such a file already existed before the start, otherwise an empty
// string. The file really made is named by FOutputFile after the final stage has begun, because
// that stage picks a unique name in the same folder.
QString TBassPlaylistsConverter::StartConvert(const QString &OutputName, TAllBassPlaylists *Playlists,
                                              const TOldOutputOptions &Options, int64_t ProjectLengthMs,
                                              bool Forced)
{
    try {
        Log.clear();
        FWorking = false;
        FPaused = false;
        FStop = false;
        FErrorMessage.clear();
        FTaskError.clear();
        // A run that makes no file leaves no name of an earlier run to be taken for it.
        FOutputFile.clear();
        FFinalOpenFailures = 0;
        QString Result = QFileInfo::exists(OutputName) ? OutputName : QString();
        // Without a track the stages still make the length in silence (a film of silent clips keeps
        // the sound track its format expects); only with no length either is there nothing to make.
        if (ProjectLengthMs <= 0 && (!Playlists || Playlists->GetCountTracks() == 0)) {
            if (FFinishConverter)
                FFinishConverter(this);
            return Result;
        }
        FWorking = true;
        FVideoOptions = Options;
        FOutputFile = OutputName;
        // Milliseconds to microseconds, the unit of all track times and stage lengths from here
        // on.
        FOutputDuration = ProjectLengthMs * 1000;
        FAllPlaylists = Playlists;
        FConvertedAudioMerge.clear();
        FEncodeStop = false;
        FEncodeProgress = 0;
        FFEncoder->ProgressInterval = 100;
        FFEncoder->OnProgress = [this](TFFEncoder *, const TProgressInfo &Info) { FFEncoderProgress(Info); };
        FFEncoder->OnTerminate = [this](TFFEncoder *, const TTerminateInfo &Info) {
            FFEncoderTerminate(Info);
        };
        IndexAudio = 0;
        FinalAudioStarting = false;
        FActivePlaylistIndex = 0;
        // Forced runs the first step inside this call instead of waiting for a tick. Tag 1 also
        // makes CreateMergeFiles pass over empty playlists by a direct call, so the first encoder
        // run is under way on return if nothing fails.
        if (Forced) {
            FTimerStages->SetTag(1);
            FTimerStages->SetEnabled(false);
            OnTimerStages(FTimerStages.get());
        } else {
            StartTimer();
        }
        return Result;
    } catch (...) {
        TraceException(QStringLiteral("TBassPlaylistsConverter.StartConvert"));
    }
}

// Switching off first makes a timer that is already running begin a fresh interval. After Stop it
// stays off, so no further stage can begin.
void TBassPlaylistsConverter::StartTimer()
{
    FTimerStages->SetEnabled(false);
    if (!FStop)
        FTimerStages->SetEnabled(true);
}

// One step of the job for each tick: the next playlist, then the final mix, then the finish. Two
// playlists with tracks take four steps: merge, merge, final, finish. Once FEncodeStop is set the
// step goes straight to the finish.
void TBassPlaylistsConverter::OnTimerStages(TObject *)
{
    try {
        FTimerStages->SetEnabled(false);
        if (FStop)
            return;
        // A merge decoder that still exists means the stage that just ended was a playlist's, so
        // its objects are released before the next step is chosen.
        if (FFDecoderMerge)
            CreateMergeAudioFinally();
        const int32_t Count = FAllPlaylists ? FAllPlaylists->Count() : 0;
        if (FActivePlaylistIndex >= 0 && FActivePlaylistIndex < Count && !FEncodeStop) {
            CreateMergeFiles();
        } else if (!FinalAudioStarting && !FEncodeStop) {
            // FinalAudioStarting turns true only after the stage files have opened, so a tick
            // after a failed opening comes here again and tries once more.
            CreateFinalAudio();
        } else {
            CreateFinalAudioFinally();
            try {
                StopEncoder();
            } catch (...) {
                LogSwallowedException("TBassPlaylistsConverter.OnTimerStages");
            }
            if (FFinishConverter)
                FFinishConverter(this);
        }
    } catch (...) {
        // A failed stage must not leave the export waiting for a finish that never comes.
        try {
            TraceException(QStringLiteral("TBassPlaylistsConverter.OnTimerStages"));
        } catch (const Exception &E) {
            FailConversion(E.Message());
        } catch (const std::exception &E) {
            FailConversion(QString::fromLocal8Bit(E.what()));
        } catch (...) {
            FailConversion(QStringLiteral("TBassPlaylistsConverter.OnTimerStages"));
        }
    }
}

// Ends the job with an error: cleans up, then stores the message, and calls the finish handler
// last so that it sees the final state. An empty FOutputFile together with a non-empty
// FErrorMessage marks the failure. FEncodeStop stays set until the next StartConvert.
void TBassPlaylistsConverter::FailConversion(const QString &Message)
{
    FTimerStages->SetEnabled(false);
    FEncodeStop = true;
    try {
        CreateFinalAudioFinally();
    } catch (...) {
        // The failure being reported is the one that matters; clean-up errors would only hide it.
        LogSwallowedException("TBassPlaylistsConverter.FailConversion CreateFinalAudioFinally");
    }
    FErrorMessage = Message.isEmpty() ? QStringLiteral("Audio conversion failed") : Message;
    FOutputFile.clear();
    if (FFinishConverter)
        FFinishConverter(this);
}

// Lays the tracks out on the playlist's time line in microseconds. A first track with 500 ms of
// silence and a cut of 3000 ms at speed 1.5 lasts 2000000, so it runs from 500000 to 2500000, and
// the next track's silence counts from there. FAudioFiles and FTracksParams share one index, which
// the merge handler walks.
void TBassPlaylistsConverter::BuildTracksParams(const TBassPlaylist &Playlist)
{
    ClearTracksParams();
    const int32_t N = Playlist.Count();
    FAudioFiles.assign(size_t(N), TSoundParams());
    FTracksParams.clear();
    FTracksParams.resize(size_t(N));
    int64_t a = 0;
    for (int32_t i = 0; i < N; ++i) {
        const TBassTrack *T = Playlist.GetItem(i);
        TSoundParams &S = FAudioFiles[size_t(i)];
        S.FileName = T->FileName;
        S.Duration =
            static_cast<int64_t>(std::trunc(static_cast<double>(T->CutEnd - T->CutBegin) / T->Speed * 1000));
        S.CutBegin = T->CutBegin * 1000;
        S.CutEnd = T->CutEnd * 1000;
        S.Tag = i;
        S.Speed = T->Speed;
        S.GainVolume = T->GainVolume;

        auto P = std::make_unique<TEncodeTrackParams>();
        P->FaderIn = int64_t(T->FaderIn) * 1000;
        P->FaderOut = int64_t(T->FaderOut) * 1000;
        const int64_t Cut = S.CutEnd - S.CutBegin;
        // Fades that would overlap get half of the cut each: fades of 800 and 400 ms on a cut of
        // 1000 ms both become 500 ms.
        if (P->FaderIn + P->FaderOut > Cut) {
            P->FaderIn = Cut / 2;
            P->FaderOut = Cut / 2;
        }
        P->Volume = T->VolumeTrack;
        P->BeginTime = a + T->BeforeSilent * 1000;
        P->EndTime = P->BeginTime + S.Duration;
        if (T->VolumeMapControlTrack)
            P->VolumeControlMap->Assign(T->VolumeMapControlTrack);
        a = P->EndTime;
        // The track that crosses the project's end is shortened to it, and the tracks after it are
        // not laid out. Their entries in FTracksParams stay null, which MergeInputWaveData skips.
        const bool Beyond = P->EndTime > FOutputDuration;
        if (Beyond)
            P->EndTime = FOutputDuration;
        FTracksParams[size_t(i)] = std::move(P);
        if (Beyond)
            break;
    }
}

// Starts the stage of the next playlist, or passes over it if it has no tracks. An empty playlist
// therefore adds no stage file.
void TBassPlaylistsConverter::CreateMergeFiles()
{
    try {
        FActivePlaylist = FAllPlaylists->Items(FActivePlaylistIndex);
        // Moved on before the checks, so an empty playlist is not met again; FFEncoderProgress
        // takes one off to get the playlist in work.
        ++FActivePlaylistIndex;
        if (!FActivePlaylist || FActivePlaylist->Count() == 0) {
            if (FTimerStages->Tag() == 1) {
                // OnTimerStages switches the timer off again at once and goes on to the next
                // playlist within this same call.
                FTimerStages->SetEnabled(true);
                OnTimerStages(FTimerStages.get());
            } else {
                StartTimer();
            }
            return;
        }
        BuildTracksParams(*FActivePlaylist);
        CreateMergeAudio();
    } catch (...) {
        TraceException(QStringLiteral("TBassPlaylistsConverter.CreateMergeFiles"));
    }
}

// Chooses codec, rate and file name of a stage, the final one included. The file lands in the
// folder of FOutputFile, under BaseName with a number added if that is taken.
void TBassPlaylistsConverter::StageOutput(const QString &BaseName, TOldOutputOptions &O) const
{
    InitOldOutputOptions(O);
    O.AudioCodec = FVideoOptions.AudioCodec;
    O.AudioChannels = FVideoOptions.AudioChannels;
    O.AudioSampleRate = FVideoOptions.AudioSampleRate;
    O.AudioBitrate = FVideoOptions.AudioBitrate;
    // The merge handler goes on delivering silence after the last track, so this length is what
    // ends a playlist's stage.
    O.TimeLength = FOutputDuration;
    if (LosslessStages) {
        // FLAC costs little more than raw samples and keeps long silences small on disk.
        O.AudioCodec = QStringLiteral("flac");
        O.AudioBitrate = 0;
        O.FileExt = QStringLiteral(".flac");
        O.FileName = UniqueFileName(QFileInfo(FOutputFile).absolutePath(), BaseName, O.FileExt);
        return;
    }
    QString Ext = AudioEncoderToFileExt(O.AudioCodec, QString());
    // This comes before the libfaac test because it replaces the codec, and the AC-3 branch then
    // no longer applies.
    if (FVideoOptions.VideoCodec == QLatin1String("h263")) {
        O.AudioCodec = QStringLiteral("libmp3lame");
        Ext = QStringLiteral(".mp3");
    }
    // AC-3 goes no higher than 48000 Hz, hence the limit. With libfaac at 96000 the stage becomes
    // ac3 at 48000, and its .mp4 extension is turned into .mkv below.
    if (O.AudioCodec == QLatin1String("libfaac")) {
        O.AudioCodec = QStringLiteral("ac3");
        if (O.AudioSampleRate > 48000)
            O.AudioSampleRate = 48000;
    }
    if (Ext == QLatin1String(".mp4"))
        Ext = QStringLiteral(".mkv");
    O.FileExt = Ext;
    O.FileName = UniqueFileName(QFileInfo(FOutputFile).absolutePath(), BaseName, Ext);
}

// Sets up one encoder task that reads from the wave input and writes the stage file. On false
// FailConversion has already cleaned up and called the finish handler, so the caller must simply
// return. OutputFile is set only on success.
bool TBassPlaylistsConverter::StartTask(const QString &BaseName, const char *Routine, QString &OutputFile)
{
    TOldOutputOptions O;
    StageOutput(BaseName, O);
    TInputOptions In;
    // The wave input carries bare samples, so rate, channels and format are spelled out here; they
    // must match what the read handlers write, interleaved 16-bit samples.
    In.Options = QStringLiteral("-f waveinput -ar %1 -ac %2 -sample_fmt s16")
                     .arg(O.AudioSampleRate)
                     .arg(O.AudioChannels)
                     .toLatin1();
    const int32_t Task = FFEncoder->AddTask(FFWaveInput->Name(), In);
    const QString Prefix = QStringLiteral("[TBassPlaylistsConverter.") + QLatin1String(Routine) +
                           QStringLiteral("] Cannot do convert, error: ");
    if (Task < 0) {
        FailConversion(Prefix + FFEncoder->LastErrMsg());
        return false;
    }
    TOutputOptions Out;
    OldOutputOptionsToAudioParams(O, Out);
    // For FLAC the level changes only speed and size, not the sound, and the stage files are
    // removed at the end of the job.
    if (LosslessStages)
        AppendOutputOption(QStringLiteral("-compression_level 0"), Out);
    if (FFEncoder->SetOutput(Task, O.FileName, Out) < 0) {
        const QString Msg = Prefix + FFEncoder->LastErrMsg();
        FFEncoder->RemoveTask(Task);
        AddLog(Msg);
        FailConversion(Msg);
        return false;
    }
    OutputFile = O.FileName;
    return true;
}

// Prepares the decoder and the read handler for the playlist laid out by BuildTracksParams, then
// starts the encoder. All of this must be in place before Start, since the encoder's thread reads
// it from then on.
void TBassPlaylistsConverter::CreateMergeAudio()
{
    try {
        StopEncoder();
        if (!FAudioFiles.empty()) {
            FFDecoderMerge = std::make_unique<TFFDecoder>();
            // The clips' pictures are neither decoded nor read.
            FFDecoderMerge->AudioOnly = true;
            FFDecoderMerge->DesireAudioChannels = FVideoOptions.AudioChannels;
            FFDecoderMerge->DesireAudioSampleRate = FVideoOptions.AudioSampleRate;
            // MergeInputWaveData treats the decoded bytes as int16_t, so the decoder has to
            // deliver that format.
            FFDecoderMerge->DesireAudioSampleFormat = 1;
            FFWaveInput->OnReadWaveData = [this](TWaveInputAdapter *, uint8_t *Data,
                                                 const TInputWaveInfo &Info) {
                return MergeInputWaveData(Data, Info);
            };
            IndexAudio = 0;
        }
        QString File;
        if (!StartTask(QStringLiteral("MergeAudio"), "CreateMergeAudio", File))
            return;
        // Noted before the encoder starts, so that a stage stopped or failed halfway still has its
        // file removed.
        FConvertedAudioMerge.append(File);
        FFEncoder->Start(1);
        // A pause asked for between two stages found no running encoder; it takes effect here, as
        // soon as the new stage exists.
        if (FWorking && FPaused)
            FFEncoder->Pause();
    } catch (...) {
        TraceException(QStringLiteral("TBassPlaylistsConverter.CreateMergeAudio"));
    }
}

// Closes the file but keeps the decoder for the next track. MergeInputWaveData takes an empty file
// name as the sign to open the current track's file, and the new file needs its own cut start
// found, hence the reset of FMergeCutDone.
void TBassPlaylistsConverter::CloseMergeDecoder()
{
    if (FFDecoderMerge)
        FFDecoderMerge->CloseFile();
    FMergeCutDone = false;
}

// The encoder is stopped first because its thread uses both objects inside MergeInputWaveData.
void TBassPlaylistsConverter::CreateMergeAudioFinally()
{
    try {
        StopEncoder();
        FFDecoderMerge.reset();
        FSoundTouchMerge.reset();
    } catch (...) {
        TraceException(QStringLiteral("TBassPlaylistsConverter.CreateMergeAudioFinally"));
    }
}

void TBassPlaylistsConverter::ClearTracksParams()
{
    try {
        FTracksParams.clear();
        FAudioFiles.clear();
    } catch (...) {
        LogSwallowedException("TBassPlaylistsConverter.ClearTracksParams");
    }
}

// Prepares the tempo change for the track just opened. The merge handler drops the object at the
// end of each track, so no samples of one track run into the next.
void TBassPlaylistsConverter::SetUpTempo(float Speed)
{
    if (!FSoundTouchMerge)
        FSoundTouchMerge = std::make_unique<soundtouch::SoundTouch>();
    FSoundTouchMerge->setChannels(uint32_t(FVideoOptions.AudioChannels));
    FSoundTouchMerge->setSampleRate(uint32_t(FVideoOptions.AudioSampleRate));
    FSoundTouchMerge->setTempo(Speed);
    FSoundTouchMerge->setSetting(SETTING_SEQUENCE_MS, TempoSequenceMs(Speed));
    FSoundTouchMerge->setSetting(SETTING_USE_QUICKSEEK, 0);
}

// Opens a track's file and moves to its cut start. On false the merge handler goes on to the next
// track, and the failed one's span stays silent.
bool TBassPlaylistsConverter::OpenMergeSlot(int32_t Index, const TSoundParams &Sound)
{
    if (!FFDecoderMerge->LoadFile(Sound.FileName))
        return false;
    AddLog(QStringLiteral("[TBassPlaylistsConverter.MergeInputWaveData] File loaded [%1]: %2")
               .arg(Index)
               .arg(Sound.FileName));
    // The seek may land before the cut start. While this is false the merge handler drops what
    // lies ahead of CutBegin; a cut from the very beginning has nothing to drop.
    FMergeCutDone = Sound.CutBegin <= 0;
    if (Sound.CutBegin > 0) {
        TSeekFlags Flags =
            FFDecoderMerge->VideoStreamCount() == 0 ? TSeekFlags{sfAny} : TSeekFlags{sfBackward, sfAny};
        FFDecoderMerge->Seek(Sound.CutBegin, Flags);
        FFDecoderMerge->DecodeAudio(-1);
    }
    if (Sound.Speed != 1.0f)
        SetUpTempo(Sound.Speed);
    return true;
}

// Delivers the next block of the active playlist and answers its size in bytes, which may be less
// than asked for; -1 stops the encoder. IndexAudio keeps the current track between calls, and each
// continue of the outer loop moves to the next track. A track that cannot be read leaves silence,
// because the next one still waits for its own BeginTime.
int32_t TBassPlaylistsConverter::MergeInputWaveData(uint8_t *Data, const TInputWaveInfo &Info)
{
    try {
        if (FEncodeStop)
            return -1;
        const int32_t N = Info.FrameSize;
        const int64_t T = Info.TimeStamp;
        const int32_t Channels = std::max(1, FVideoOptions.AudioChannels);
        const int32_t FrameBytes = 2 * Channels;
        const int32_t Rate = Info.SampleRate > 0 ? Info.SampleRate : FVideoOptions.AudioSampleRate;
        // A track starts and ends on its own sample, not on a block of the encoder's: the samples
        // delivered so far say where this block begins.
        const int64_t At = Info.TotalSize / FrameBytes;
        // The block starts out silent, so the returns below that decode nothing can hand it over
        // as it is.
        std::memset(Data, 0, size_t(N));
        for (;; ++IndexAudio) {
            // After the last track the blocks stay silent until the stage's length is reached.
            if (IndexAudio < 0 || IndexAudio >= static_cast<int32_t>(FTracksParams.size()))
                return N;
            TEncodeTrackParams *P = FTracksParams[size_t(IndexAudio)].get();
            const int64_t End = P ? SampleAt(P->EndTime, Rate) : 0;
            if (!P || At >= End) {
                AddLog(
                    QStringLiteral(
                        "[TBassPlaylistsConverter.MergeInputWaveData] (TimeStamp > EndTime) File close: ") +
                    (FFDecoderMerge ? FFDecoderMerge->FileName() : QString()));
                CloseMergeDecoder();
                FSoundTouchMerge.reset();
                continue;
            }
            // Silence up to the track's first sample.
            const int64_t Begin = SampleAt(P->BeginTime, Rate);
            // The block is cut short so that the next one begins exactly on the track's first
            // sample. With Begin at 24000, At at 23552 and 4 bytes a frame, 448 * 4 = 1792 bytes
            // of silence are delivered, or N if that is less.
            if (At < Begin)
                return int32_t(std::min<int64_t>(N, (Begin - At) * FrameBytes));
            // Nothing past the track's last sample: the block ends there.
            const int32_t Room = int32_t(std::min<int64_t>(N, (End - At) * FrameBytes));
            const TSoundParams &S = FAudioFiles[size_t(IndexAudio)];

            // Percent from the playlist's own volume map at this time in milliseconds; 100 leaves
            // the sound as it is.
            double p = 100;
            const TVolumeMapControl *Main = FActivePlaylist ? FActivePlaylist->VolumeMapControl() : nullptr;
            if (Main && Main->Count() > 0)
                p = Main->GetVolume(T / 1000);

            if (FFDecoderMerge->FileName().isEmpty()) {
                // A DVD source is not looked up as a plain file on disk, so only other names are
                // checked for existence.
                if (!IsOpenDvdSource(S.FileName) && !QFileInfo::exists(S.FileName)) {
                    AddLog(QStringLiteral("[TBassPlaylistsConverter.MergeInputWaveData] File not found: ") +
                           S.FileName);
                    continue;
                }
                if (!OpenMergeSlot(IndexAudio, S))
                    continue;
            }

            int32_t Answer = 0;
            // With a changed speed the samples pass through the tempo change, which takes in and
            // gives out different amounts. The loop hands over what is ready, and otherwise feeds
            // it another decoded block until something comes out or the file has ended.
            if (S.Speed != 1.0f) {
                bool Exhausted = false;
                for (;;) {
                    if (FSoundTouchMerge->numSamples() > 0) {
                        const uint32_t Want = uint32_t(Room / FrameBytes);
                        FTempoBuffer.resize(size_t(Want) * size_t(Channels));
                        const uint32_t n = FSoundTouchMerge->receiveSamples(FTempoBuffer.data(), Want);
                        std::memset(Data, 0, size_t(N));
                        auto *Out = reinterpret_cast<int16_t *>(Data);
                        for (size_t k = 0; k < size_t(n) * size_t(Channels); ++k)
                            Out[k] = static_cast<int16_t>(
                                std::clamp(std::nearbyint(FTempoBuffer[k] * 32768.0f), -32768.0f, 32767.0f));
                        // Only the frames received count, so a short answer is normal and the
                        // encoder's next call takes up the rest.
                        Answer = int32_t(n) * FrameBytes;
                        break;
                    }
                    // With a null buffer ReadAudio is asked how much is ready, and the call after
                    // it fetches the data.
                    if (FFDecoderMerge->ReadAudio(nullptr, N) <= 0) {
                        // At the end of the file the tempo change still holds samples it has not
                        // worked through; without the flush the track's tail would be lost. The
                        // track counts as exhausted only when nothing comes out after that.
                        if (FSoundTouchMerge->numUnprocessedSamples() > 0)
                            FSoundTouchMerge->flush();
                        if (FSoundTouchMerge->numSamples() == 0) {
                            Exhausted = true;
                            break;
                        }
                        continue;
                    }
                    int32_t Got = FFDecoderMerge->ReadAudio(Data, N);
                    // Reads are dropped while their time stamp lies before CutBegin; the first one
                    // that reaches it is kept and fed in.
                    while (Got > 0 && !FMergeCutDone && FFDecoderMerge->WaveInfo().PTS < S.CutBegin)
                        Got = FFDecoderMerge->ReadAudio(Data, N);
                    FMergeCutDone = true;
                    if (Got <= 0)
                        continue;
                    const int32_t Frames = Got / FrameBytes;
                    FTempoBuffer.resize(size_t(Frames) * size_t(Channels));
                    const auto *In = reinterpret_cast<const int16_t *>(Data);
                    // The tempo change works on floats from -1 to 1; the scale of 32768 is undone
                    // with the same factor on the way out.
                    for (size_t k = 0; k < FTempoBuffer.size(); ++k)
                        FTempoBuffer[k] = In[k] / 32768.0f;
                    FSoundTouchMerge->putSamples(FTempoBuffer.data(), uint32_t(Frames));
                }
                if (Exhausted) {
                    // The rest of the track's span is silence until the next track's own start.
                    std::memset(Data, 0, size_t(N));
                    CloseMergeDecoder();
                    FSoundTouchMerge.reset();
                    continue;
                }
            } else {
                const int32_t Peek = FFDecoderMerge->ReadAudio(nullptr, N);
                // The file is shorter than its cut: close it and let the time up to the next track
                // be silent.
                if (Peek <= 0) {
                    AddLog(QStringLiteral(
                               "[TBassPlaylistsConverter.MergeInputWaveData] Result = %1 File close: %2")
                               .arg(Peek)
                               .arg(FFDecoderMerge->FileName()));
                    CloseMergeDecoder();
                    continue;
                }
                if (!FMergeCutDone) {
                    // Drop what lies before the cut start: whole chunks, then the head of the one that
                    // straddles it.
                    std::vector<uint8_t> Scratch(size_t(std::max(N, 1)));
                    for (;;) {
                        const TWaveInfo &W = FFDecoderMerge->WaveInfo();
                        if (W.PTS + W.Duration < S.CutBegin) {
                            // The huge size asks for all that is pending, so the whole chunk can
                            // be read away; the read with a null buffer after it brings up the
                            // next chunk's time stamp.
                            const int32_t Pending =
                                FFDecoderMerge->ReadAudio(nullptr, std::numeric_limits<int32_t>::max() / 2);
                            if (Pending <= 0)
                                break;
                            Scratch.resize(std::max(Scratch.size(), size_t(Pending)));
                            if (FFDecoderMerge->ReadAudio(Scratch.data(), Pending) <= 0 ||
                                FFDecoderMerge->ReadAudio(nullptr, N) <= 0)
                                break;
                            continue;
                        }
                        if (W.PTS < S.CutBegin && W.SampleRate > 0) {
                            // Time is turned into whole frames first and then into bytes, so the
                            // channels stay in step. A chunk at 980000 us with the cut at 1000000
                            // and 48000 Hz loses 960 frames, 3840 bytes in stereo.
                            int64_t Drop = (S.CutBegin - W.PTS) * W.SampleRate / 1000000 * FrameBytes;
                            while (Drop > 0) {
                                int32_t R = FFDecoderMerge->ReadAudio(
                                    Scratch.data(),
                                    int32_t(std::min<int64_t>(Drop, int64_t(Scratch.size()))));
                                if (R <= 0)
                                    break;
                                Drop -= R;
                            }
                        }
                        break;
                    }
                    // Set also when the loop gave up early, so the trimming is done once for each
                    // opened file.
                    FMergeCutDone = true;
                }
                const int32_t Got = FFDecoderMerge->ReadAudio(Data, Room);
                if (Got <= 0) {
                    CloseMergeDecoder();
                    continue;
                }
                Answer = Got;
            }

            // Gain of the track at this time.
            float g = static_cast<float>(P->Volume) / 100.0f;
            // The track's own map is asked in milliseconds of the file, not of the playlist: with
            // CutBegin at 10 s and 2 s since BeginTime it is asked for 12000.
            g *= static_cast<float>(P->VolumeControlMap->GetVolume((S.CutBegin + T - P->BeginTime) / 1000)) /
                 100.0f;
            // Falls to 0 at EndTime: with a fade of 1000000 and 250000 left the factor is 0.25.
            // EndTime may have been shortened to the project's end, and the fade then ends there.
            if (P->FaderOut > 0 && P->EndTime - T < P->FaderOut)
                g *= static_cast<float>(P->EndTime - T) / static_cast<float>(P->FaderOut);
            if (P->FaderIn > 0 && T - P->BeginTime < P->FaderIn)
                g *= static_cast<float>(T - P->BeginTime) / static_cast<float>(P->FaderIn);
            if (p != 100)
                g *= static_cast<float>(p / 100);
            const bool Boost = S.GainVolume > 1;
            if (g < 1 || Boost) {
                if (Boost)
                    g *= static_cast<float>(S.GainVolume);
                // Answer is in bytes and ApplyGainS16 counts 16-bit samples.
                ApplyGainS16(reinterpret_cast<int16_t *>(Data), Answer / 2, g);
            }
            return Answer;
        }
    } catch (...) {
        // An input call that fails delivers silence for its share.
        LogSwallowedException("TBassPlaylistsConverter.MergeInputWaveData");
        return Info.FrameSize;
    }
}

// The five lists share one index for each stage file, so they are emptied together.
void TBassPlaylistsConverter::FreeDecoders()
{
    FFDecoders.clear();
    FFVolumes.clear();
    FFReadSizes.clear();
    FFReachEOFs.clear();
    FFNeedToReads.clear();
}

// Opens every stage file for the final mix. If one fails, those already open are released too, so
// a later try starts from nothing. An empty list also answers false, which is why CreateFinalAudio
// tests for it first.
bool TBassPlaylistsConverter::InitDecoders()
{
    try {
        FreeDecoders();
        for (const QString &File : FConvertedAudioMerge) {
            auto D = std::make_unique<TFFDecoder>();
            D->DesireAudioChannels = FVideoOptions.AudioChannels;
            D->DesireAudioSampleRate = FVideoOptions.AudioSampleRate;
            D->DesireAudioSampleFormat = 1;
            if (!D->LoadFile(File)) {
                Log.append(QStringLiteral("cannot open: ") + File + QStringLiteral(" ") + D->LastErrMsg());
                FreeDecoders();
                return false;
            }
            FFDecoders.push_back(std::move(D));
            // Full volume: the mix divides by 128 and leaves samples with this value unscaled.
            FFVolumes.push_back(128);
            FFReadSizes.push_back(0);
            FFReachEOFs.push_back(false);
            FFNeedToReads.push_back(true);
        }
        return !FFDecoders.empty();
    } catch (...) {
        TraceException(QStringLiteral("TBassPlaylistsConverter.InitDecoders"));
    }
}

// Starts the stage that adds the stage files together. If they cannot be opened it returns with
// the timer running, and the next tick tries again until MaxFinalOpenRetries failures have been
// counted.
void TBassPlaylistsConverter::CreateFinalAudio()
{
    try {
        StopEncoder();
        // No stage file when no playlist had a track: the final stage then reads silence.
        if (!FConvertedAudioMerge.isEmpty() && !InitDecoders()) {
            // A file still being closed may open a moment later, but not for ever.
            if (++FFinalOpenFailures >= MaxFinalOpenRetries) {
                FailConversion(
                    QStringLiteral(
                        "[TBassPlaylistsConverter.CreateFinalAudio] Cannot open the intermediate files: ") +
                    Log.join(QStringLiteral("; ")));
                return;
            }
            StartTimer();
            return;
        }
        // From here on the next tick finishes the job, progress counts in the upper half, and Stop
        // removes the output file.
        FinalAudioStarting = true;
        FFWaveInput->OnReadWaveData = [this](TWaveInputAdapter *, uint8_t *Data, const TInputWaveInfo &Info) {
            return FFWaveInputReadWaveData(Data, Info);
        };
        QString File;
        if (!StartTask(QStringLiteral("FinalMerge"), "CreateFinalAudio", File))
            return;
        // The unique name actually written replaces the requested one. StageOutput needed the
        // requested name for its folder until now.
        FOutputFile = File;
        FFEncoder->Start(1);
        if (FWorking && FPaused)
            FFEncoder->Pause();
    } catch (...) {
        TraceException(QStringLiteral("TBassPlaylistsConverter.CreateFinalAudio"));
    }
}

// Mixes the stage files block by block. It asks each decoder how much is ready, takes the smallest
// amount and reads that from all of them, so they stay in step. A file that has ended drops out
// and the others play on; FinalEnd follows when none is left.
int32_t TBassPlaylistsConverter::FFWaveInputReadWaveData(uint8_t *Data, const TInputWaveInfo &Info)
{
    if (FEncodeStop)
        return -1;
    const int32_t N = Info.FrameSize;
    if (FFDecoders.empty()) {
        // Silence until the encoder's length ends the input.
        if (FOutputDuration <= 0)
            return FinalEnd;
        std::memset(Data, 0, size_t(std::max(N, 0)));
        return N;
    }
    for (size_t i = 0; i < FFDecoders.size(); ++i) {
        // Cleared for ended files as well, so an old size cannot take part in the search for the
        // smallest.
        FFReadSizes[i] = 0;
        if (!FFNeedToReads[i])
            continue;
        const int32_t R = FFDecoders[i]->ReadAudio(nullptr, N);
        if (R <= 0) {
            Log.append(QStringLiteral("file reach EOF: ") + FFDecoders[i]->FileName());
            FFReachEOFs[i] = true;
            FFNeedToReads[i] = false;
        } else {
            FFReadSizes[i] = R;
        }
    }
    // With 4096, 1024 and 0 bytes ready, m becomes 1024: the zero is passed over, and what remains
    // of the 4096 waits for the next call.
    int32_t m = 0;
    for (int32_t R : FFReadSizes)
        if (R > 0 && (m == 0 || R < m))
            m = R;
    if (m == 0) {
        Log.append(QStringLiteral("all error or EOF"));
        return FinalEnd;
    }
    // Whole 16-bit samples only.
    m -= m % 2;
    std::memset(Data, 0, size_t(m));
    FFBuffer.resize(size_t(m));
    auto *Out = reinterpret_cast<int16_t *>(Data);
    const auto *In = reinterpret_cast<const int16_t *>(FFBuffer.data());
    for (size_t i = 0; i < FFDecoders.size(); ++i) {
        if (FFReadSizes[i] <= 0)
            continue;
        if (FFDecoders[i]->ReadAudio(FFBuffer.data(), m) != m)
            continue;
        for (int32_t k = 0; k < m / 2; ++k) {
            // Summed in 32 bits and limited after each file, so the sum cannot wrap: 30000 + 10000
            // gives 32767. A third sample of -5000 is then taken from that limit and gives 27767.
            int32_t V = Out[k] + (FFVolumes[i] == 128 ? In[k] : In[k] * FFVolumes[i] / 128);
            Out[k] = static_cast<int16_t>(std::clamp(V, -32768, 32767));
        }
    }
    return m;
}

// Clean-up shared by success and failure; the final output file is left alone. The order matters:
// the encoder's thread reads from the decoders, and the decoders hold the stage files open, so
// encoder, decoders and files go in that sequence.
void TBassPlaylistsConverter::CreateFinalAudioFinally()
{
    try {
        StopEncoder();
        FreeDecoders();
        for (const QString &File : FConvertedAudioMerge)
            QFile::remove(File);
        FConvertedAudioMerge.clear();
        ClearTracksParams();
        FWorking = false;
        FPaused = false;
    } catch (...) {
        // Repeated here because TraceException may not return, and a job whose clean-up failed
        // must not go on counting as working.
        FWorking = false;
        FPaused = false;
        TraceException(QStringLiteral("TBassPlaylistsConverter.CreateFinalAudioFinally"));
    }
}

// Playlist stages share the first 50 percent equally, empty playlists included, and the final mix
// takes the rest. With two playlists, the second one half done gives 25 * 1 + 0.5 * 25 = 37.5; the
// final mix half done gives 75.
void TBassPlaylistsConverter::FFEncoderProgress(const TProgressInfo &Info)
{
    const int32_t k = FAllPlaylists ? FAllPlaylists->Count() : 0;
    if (k < 1 || Info.TotalDuration < 1) {
        FEncodeProgress = 100;
    } else {
        const float Part = std::clamp(
            static_cast<float>(Info.CurrentDuration) / static_cast<float>(Info.TotalDuration), 0.0f, 1.0f);
        if (FinalAudioStarting) {
            FEncodeProgress = Part * 50 + 50;
        } else {
            const float x = 50.0f / static_cast<float>(k);
            FEncodeProgress = x * static_cast<float>(FActivePlaylistIndex - 1) + Part * x;
        }
    }
    // Makes a pause take hold if the encoder is running although one was asked for; Pause itself
    // does nothing more to an encoder already paused.
    if (FPaused)
        Pause();
}

// Called with an index of 0 or more for a single task and with a negative one for the whole run. A
// task's error is only remembered; the job goes on or fails when the whole run reports its end.
// Errors that follow a set FEncodeStop are not taken as failures.
void TBassPlaylistsConverter::FFEncoderTerminate(const TTerminateInfo &Info)
{
    try {
        if (Info.TaskIndex >= 0) {
            if (Info.Exception && !FEncodeStop)
                FTaskError = Info.ExceptionMsg;
            return;
        }
        // A stopped job neither starts another stage nor calls the finish handler.
        if (FStop)
            return;
        if (Info.Exception && FTaskError.isEmpty() && !FEncodeStop)
            FTaskError = Info.ExceptionMsg;
        if (!FTaskError.isEmpty()) {
            // A stage that failed makes no usable file: the job ends with its error.
            FFDecoderMerge.reset();
            FSoundTouchMerge.reset();
            FailConversion(QStringLiteral("[TBassPlaylistsConverter.FFEncoderTerminate] ") + FTaskError);
            return;
        }
        StartTimer();
    } catch (...) {
        TraceException(QStringLiteral("TBassPlaylistsConverter.FFEncoderTerminate"));
    }
}

// Remembers the wish in FPaused even when no encoder is running, as between two stages; the next
// stage is then paused right after its start. The timer is not switched off, so steps without an
// encoder still go on.
void TBassPlaylistsConverter::Pause()
{
    FTimerStages->SetTag(1);
    FPaused = true;
    if (FFEncoder->Working() && !FFEncoder->Paused())
        FFEncoder->Pause();
}

void TBassPlaylistsConverter::Resume()
{
    FTimerStages->SetTag(0);
    FPaused = false;
    if (FFEncoder->Working() && FFEncoder->Paused())
        FFEncoder->Resume();
}

// Abandons the job without calling the finish handler. FStop holds back the timer and the
// terminate handler, FEncodeStop makes the read handlers answer -1. The encoder is stopped before
// the files it writes or reads are removed.
void TBassPlaylistsConverter::Stop()
{
    FStop = true;
    FEncodeStop = true;
    FTimerStages->SetEnabled(false);
    if (FFEncoder->Working())
        FFEncoder->Stop(true);
    // A stopped job's stage files would stay in the temporary folder until the program ends.
    for (const QString &File : std::as_const(FConvertedAudioMerge))
        QFile::remove(File);
    FConvertedAudioMerge.clear();
    // Before the final stage FOutputFile is still the caller's requested name, which may belong to
    // a file that was there already, so it is removed only once this job has begun to write its
    // own.
    if (FinalAudioStarting && !FOutputFile.isEmpty())
        QFile::remove(FOutputFile);
}

// Tells about the encoder, not the job: between two stages it is false although the job is still
// going on.
bool TBassPlaylistsConverter::Working() const
{
    return FFEncoder->Working();
}

bool TBassPlaylistsConverter::Paused() const
{
    return FFEncoder->Paused();
}
