// The clip sound pass of the developer panel's audio chain: one decoder per clip's prepared sound,
// a tempo stage for clips not at normal speed, and the wave input mixer that plays the clips one
// after another on the output time line, crossfading them during their transitions.
#include "platform/ffmedia/FFAdapters.h"
#include "platform/ffmedia/FFDecoder.h"
#include "platform/ffmedia/FFEncoder.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SwallowedException.h"
#include "src/audio/BassPlaylistsConverter.h"
#include "src/foundation/AppLog.h"
#include "src/presets/wz_Codecs.h"
#include "src/render/ExportJob.h"
#include "src/render/ExportQueries.h"
#include "src/render/FrmMainShared.h"
#include "src/render/RenderHost.h"
#include "src/render/Video.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <soundtouch/SoundTouch.h>

namespace
{

using frmmain::RoundEven;

// Joins the clips' sounds into one audio file by feeding an encoder from a read callback.
// JoinAudioFile computes the total length, has InitAudioList open one decoder per clip and a
// stretcher where the speed differs from normal, hooks WIAReadWaveData to the wave input and
// starts the encoder. Each read then copies one source, or mixes two inside a transition window,
// and answers with a byte count, 0 on the switch to the next clip, or -1 at the end. Numb, FCount
// and the per-clip lists carry the position between reads, so they must be set before the start.
void LogInfo(const QString &Line)
{
    if (AppLog != nullptr)
        AppLog->LogI(Line);
}

} // namespace

// Shortens the stretcher's sequence as the tempo rises: speed 1.5 gives 40 - 10 = 30 and speed 3
// gives 20 - 10 = 10. The two slopes meet at 20 for speed 2, and speeds of 1 or below keep 40.
int32_t SoundTouchSequenceMs(float Speed)
{
    if (Speed > 2.0f)
        return int32_t(20 - RoundEven((double(Speed) - 2.0) * 10.0));
    if (Speed > 1.0f)
        return int32_t(40 - RoundEven((double(Speed) - 1.0) * 20.0));
    return 40;
}

// Adds Source onto what Block already holds. Count is in 16-bit samples over all channels, not in
// frames or bytes, and Volume 128 is unity gain.
void MixWaveSamples(int16_t *Block, const int16_t *Source, int32_t Count, int32_t Volume)
{
    if (Volume == 0)
        return;
    for (int32_t k = 0; k < Count; ++k) {
        const int32_t s = Volume == 128 ? Source[k] : Source[k] * Volume / 128;
        // The sum is saturated, since wrapping would turn a loud peak into a click. A source of
        // 1000 at volume 64 adds 500, so a block value of 32500 becomes 32767 and not 33000.
        Block[k] = int16_t(std::clamp(s + Block[k], -32768, 32767));
    }
}

// Rebuilds the lists that run parallel to VideoList; WIAReadWaveData uses one index for all of
// them, so every clip must add exactly one entry to each.
void TExportJob::InitAudioList()
{
    try {
        FreeAudioDecoders();
        FVolumes.clear();
        FReadSizes.clear();
        FReachEOFs.clear();
        FNeedToReads.clear();
        const int32_t channels = ConvertOO.AudioChannels;
        const int32_t rate = ConvertOO.AudioSampleRate;
        for (const auto &video : VideoList) {
            FReachEOFs.push_back(false);
            FNeedToReads.push_back(true);
            FReadSizes.push_back(0);
            FVolumes.push_back(128);
            auto decoder = std::make_unique<TFFDecoder>();
            // All decoders deliver the export's channels and rate, so samples of different clips
            // can be added without further conversion.
            decoder->DesireAudioChannels = channels;
            decoder->DesireAudioSampleRate = rate;
            decoder->DesireAudioSampleFormat = 1;
            const QString file = video->Audio ? video->Audio->EndFile : QString();
            if (decoder->LoadFile(file))
                LogMemo(decoder->FileInfoText());
            else
                LogMemo(QStringLiteral("failed to load ") + file);
            // The decoder is kept even when its file failed to load, because leaving it out would
            // shift the index of every later clip.
            FFDecoders.push_back(std::move(decoder));
            if (video->FSpeedVideo != 1.0f) {
                auto stretcher = std::make_unique<soundtouch::SoundTouch>();
                stretcher->setChannels(uint32_t(std::max(1, channels)));
                stretcher->setSampleRate(uint32_t(std::max(1, rate)));
                stretcher->setTempo(double(video->FSpeedVideo));
                stretcher->setSetting(SETTING_SEQUENCE_MS, SoundTouchSequenceMs(video->FSpeedVideo));
                stretcher->setSetting(SETTING_USE_QUICKSEEK, 0);
                ArrSoundTouch.push_back(std::move(stretcher));
            } else {
                // The null entry keeps the index aligned and tells the mixer that this clip has no
                // tempo stage.
                ArrSoundTouch.push_back(nullptr);
            }
        }
    } catch (const Exception &) {
        TraceException(QStringLiteral("TfrmMain.InitAudioList"));
    }
}

namespace
{

// What the mixer reads of one clip's sound.
struct TMixSource {
    // Both pointers are borrowed from the job's lists and hold only until InitAudioList rebuilds
    // them.
    TFFDecoder *Decoder = nullptr;
    soundtouch::SoundTouch *Stretcher = nullptr;
    bool Tempo = false;
    bool Silent = false; // no audio stream: silence of any length asked
};

} // namespace

// Fills AData with up to FrameSize bytes for the asked time stamp. A positive result is the byte
// count, 0 means no data while the next clip takes over, and -1 ends the stream.
int32_t TExportJob::WIAReadWaveData(TWaveInputAdapter *, uint8_t *AData, const TInputWaveInfo &Info)
{
    const int32_t count = int32_t(VideoList.size());
    // Also catches an InitAudioList that broke off early and left fewer decoders than clips; the
    // indexing below relies on equal counts.
    if (count == 0 || int32_t(FFDecoders.size()) != count || Info.Channels <= 0 || Info.FrameSize <= 0)
        return -1;
    try {
        const int32_t ch = Info.Channels;
        const int32_t frameBytes = 2 * ch;
        // Turns bytes into sample frames: 4096 bytes of stereo are 2048 samples, or 1024 frames.
        auto frames = [ch](int64_t Bytes) { return int32_t(double(Bytes) / 2.0 / ch); };
        auto source = [this](int32_t i) {
            TMixSource s;
            s.Decoder = FFDecoders[size_t(i)].get();
            s.Stretcher = ArrSoundTouch[size_t(i)].get();
            // A stretcher alone is not enough: the clip's sound must also be in mixing mode,
            // otherwise the decoder is read directly at its own speed.
            s.Tempo = s.Stretcher != nullptr && VideoList[size_t(i)]->FSpeedVideo != 1.0f &&
                      VideoList[size_t(i)]->Audio->Mode == render::tmMixing;
            s.Silent = s.Decoder == nullptr || s.Decoder->AudioStreamCount() == 0;
            return s;
        };
        auto ready = [](const TMixSource &S, int32_t Max) {
            // With a null buffer ReadAudio is used as a query for how many bytes are ready;
            // nothing is copied.
            return S.Silent ? Max : S.Decoder->ReadAudio(nullptr, Max);
        };
        auto read = [](const TMixSource &S, uint8_t *Buffer, int32_t Count) {
            if (S.Silent) {
                std::memset(Buffer, 0, size_t(Count));
                return Count;
            }
            return S.Decoder->ReadAudio(Buffer, Count);
        };

        FinishConvert = Info.TimeStamp;
        const int32_t numb = Numb;
        // Ready counts of the current and the next source.
        for (int32_t i = numb; i <= std::min(numb + 1, count - 1); ++i) {
            // The end of a source is latched: once a query yields nothing or throws, the flag
            // stays false and the ready size stays 0 for all later reads.
            if (FNeedToReads[size_t(i)]) {
                int32_t got = 0;
                try {
                    got = ready(source(i), Info.FrameSize);
                } catch (const std::exception &) {
                    LogSwallowedException("TfrmMain.WIAReadWaveData", FFDecoders[size_t(i)]->FileName());
                    got = 0;
                }
                FReadSizes[size_t(i)] = got;
                if (got < 1) {
                    LogMemo(QStringLiteral("file reach EOF: ") + FFDecoders[size_t(i)]->FileName());
                    FNeedToReads[size_t(i)] = false;
                    FReachEOFs[size_t(i)] = true;
                }
            }
            if (!FNeedToReads[size_t(i)])
                FReadSizes[size_t(i)] = 0;
        }
        const bool last = numb >= count - 1;
        if (Info.TimeStamp > FFadeCount && last)
            return -1;

        // The buffers only grow and are reused between reads. FTempoSamples gets one float per
        // byte of FrameSize, twice what 16-bit samples need.
        if (FBufSize < Info.FrameSize) {
            FBuffer = std::make_unique<uint8_t[]>(size_t(Info.FrameSize));
            FBufSize = Info.FrameSize;
        }
        if (int32_t(FTempoSamples.size()) < Info.FrameSize)
            FTempoSamples.resize(size_t(Info.FrameSize));
        // L is the length both sources can deliver, the smallest positive ready size. With
        // FrameSize 4096, ready sizes 4096 and 1502 and stereo, L becomes 1502 / 4 * 4 = 1500; it
        // never drops below one frame.
        int32_t L = Info.FrameSize;
        for (int32_t i = numb; i <= std::min(numb + 1, count - 1); ++i)
            if (FReadSizes[size_t(i)] > 0 && FReadSizes[size_t(i)] < L)
                L = int32_t(FReadSizes[size_t(i)]);
        // Whole sample frames only.
        L = std::max(frameBytes, L / frameBytes * frameBytes);

        uint8_t *buffer = FBuffer.get();
        float *temp = FTempoSamples.data();
        // Frames out of a stretcher into the buffer as 16-bit samples.
        auto receive = [&](soundtouch::SoundTouch &Stretcher, int32_t Frames) {
            const int32_t got = int32_t(Stretcher.receiveSamples(temp, uint32_t(Frames)));
            auto *out = reinterpret_cast<int16_t *>(buffer);
            // Full scale 1.0 would become 32768, one above the 16-bit range, so it is clamped to
            // 32767; 0.5 gives 16384.
            for (int32_t k = 0; k < got * ch; ++k)
                out[k] = int16_t(std::clamp(std::nearbyint(temp[k] * 32768.0f), -32768.0f, 32767.0f));
            return got;
        };
        // Decoded sound through the stretcher until it gives frames or the decoder runs dry.
        auto fill = [&](const TMixSource &S, bool Crossfade) {
            soundtouch::SoundTouch &st = *S.Stretcher;
            auto take = [&]() {
                const int32_t held = int32_t(st.numSamples());
                // In a crossfade the stretcher must give exactly L's worth of frames or nothing,
                // so that both sources cover the same stretch of time. Outside one, whatever it
                // holds is taken, up to FrameSize.
                if (Crossfade)
                    return held >= frames(L) ? receive(st, frames(L)) : 0;
                return held > 0 ? receive(st, std::min(held, frames(Info.FrameSize))) : 0;
            };
            for (;;) {
                int32_t p = 0;
                try {
                    p = ready(S, Info.FrameSize);
                } catch (const std::exception &) {
                    LogInfo(Crossfade ? QStringLiteral("WIAReadWaveData Exception ReadAudio(nil) [2]")
                                      : QStringLiteral("WIAReadWaveData Exception ReadAudio(nil)"));
                    p = 0;
                }
                if (p < 1) {
                    // The stretcher keeps back sound it has not yet processed; flushing pushes
                    // that tail out once the decoder has no more.
                    st.flush();
                    return take();
                }
                p = std::min(p, Info.FrameSize) / frameBytes * frameBytes;
                std::memset(buffer, 0, size_t(p));
                int32_t got = 0;
                // A read may return less than asked, so it is repeated until the block is full or
                // the decoder gives nothing.
                while (got < p) {
                    int32_t n = 0;
                    try {
                        n = read(S, buffer + got, p - got);
                    } catch (const std::exception &) {
                        LogInfo(QStringLiteral("WIAReadWaveData Exception ReadAudio"));
                        n = 0;
                    }
                    if (n <= 0)
                        break;
                    got += n;
                }
                if (got > 0) {
                    const auto *in = reinterpret_cast<const int16_t *>(buffer);
                    const int32_t n = frames(got);
                    for (int32_t k = 0; k < n * ch; ++k)
                        temp[k] = float(in[k]) / 32768.0f;
                    // putSamples counts frames, not single samples. buffer and temp served as
                    // input up to here and are overwritten by the take that follows.
                    st.putSamples(temp, uint32_t(n));
                }
                const int32_t received = take();
                // The stretcher can swallow a block without yielding output, so decoding goes on
                // until frames arrive. Stopping when nothing was read keeps the loop from
                // spinning.
                if (received > 0 || got <= 0)
                    return received;
            }
        };

        const render::TFade window =
            size_t(numb) < FFadePositions.size() ? FFadePositions[size_t(numb)] : render::TFade{};
        // Both ends of the window belong to the crossfade. The last clip has no successor to fade
        // into, which also makes index numb + 1 valid further down.
        const bool crossfade =
            !last && window.StartTime <= Info.TimeStamp && Info.TimeStamp <= window.EndTime;
        if (!last && !crossfade && Info.TimeStamp >= window.StartTime) {
            // Past the window: the next source takes over at the same time stamp.
            if (Info.TimeStamp > FCount - window.EndTime) {
                Numb = numb + 1;
                // FCount is the running sum of the prepared sizes up to the current clip, so Numb
                // has to advance first. Sizes 100 and 80 take it from 100 to 180.
                FCount += FReadSizeDecoder[size_t(Numb)];
                return 0;
            }
            return -1;
        }

        if (!crossfade) {
            const TMixSource s = source(numb);
            const bool held = s.Tempo && int32_t(s.Stretcher->numSamples()) >= frames(L);
            int32_t p = held ? L : ready(s, L);
            if (p < 1)
                p = Info.FrameSize;
            // Cleared up front because a dry source returns L below without copying anything, and
            // those bytes must be silence.
            std::memset(AData, 0, size_t(last ? Info.FrameSize : std::min(p, Info.FrameSize)));
            int32_t bytes = 0;
            try {
                if (s.Tempo) {
                    // Frames left in the stretcher go out before new sound is decoded, which keeps
                    // the order of the samples.
                    const int32_t heldFrames = int32_t(s.Stretcher->numSamples());
                    bytes =
                        (heldFrames > 0 ? receive(*s.Stretcher, std::min(heldFrames, frames(Info.FrameSize)))
                                        : fill(s, false)) *
                        frameBytes;
                } else {
                    p = L;
                    bytes = read(s, buffer, L);
                }
            } catch (const std::exception &) {
                // A failing last source counts as dry and yields silence; for an earlier clip the
                // exception reaches the outer handler and ends the stream.
                if (!last)
                    throw;
                bytes = 0;
            }
            if (bytes >= 1) {
                std::memcpy(AData, buffer, size_t(bytes));
                return bytes;
            }
            // A source that has run dry is followed by silence until its window, so the time goes
            // on; only the last source ends the stream once its time is over.
            if (last && s.Tempo && FReachEOFs[size_t(numb)] && s.Stretcher->numSamples() == 0)
                return Info.TimeStamp > FFadeCount ? -1 : L;
            return L;
        }

        // Crossfade: the outgoing source falls from 128 to 0 over the window, the incoming one rises.
        std::memset(AData, 0, size_t(L));
        const int64_t duration = VideoList[size_t(numb)]->Transition.Duration;
        int32_t volume = 0;
        if (duration > 0) {
            // The gain follows the time left: with 250 of a duration of 1000 remaining, the
            // outgoing clip gets 32 and the incoming one 96. The clamp covers a window longer than
            // the duration, and a zero duration gives the incoming clip full volume.
            const int64_t v = RoundEven(double(window.EndTime - Info.TimeStamp) / double(duration) * 128.0);
            volume = int32_t(std::clamp<int64_t>(v, 0, 128));
        }
        FVolumes[size_t(numb)] = volume;
        FVolumes[size_t(numb) + 1] = 128 - volume;
        int32_t lastBytes = 0;
        for (int32_t i = numb; i <= numb + 1; ++i) {
            // A source that reached its end adds nothing; the cleared block stands in for it.
            if (FReadSizes[size_t(i)] <= 0)
                continue;
            const TMixSource s = source(i);
            int32_t bytes = 0;
            if (s.Tempo)
                bytes = (int32_t(s.Stretcher->numSamples()) >= frames(L) ? receive(*s.Stretcher, frames(L))
                                                                         : fill(s, true)) *
                        frameBytes;
            else
                bytes = read(s, buffer, L);
            if (bytes >= 1)
                MixWaveSamples(reinterpret_cast<int16_t *>(AData), reinterpret_cast<const int16_t *>(buffer),
                               std::min(bytes, L) / 2, FVolumes[size_t(i)]);
            // The length returned is that of the source read last, normally the incoming clip; if
            // it gave nothing, the full L is reported so the time goes on.
            lastBytes = bytes;
        }
        return lastBytes >= 1 ? std::min(lastBytes, L) : L;
    } catch (const std::exception &E) {
        LogInfo(QStringLiteral("WIAReadWaveData Exception: ") + QString::fromUtf8(E.what()));
        // The stream ends here; the encoder's wave input would take -11 as a request to ask again.
        return -1;
    }
}

void TExportJob::WIAReadClose(TWaveInputAdapter *)
{
    LogMemo(QStringLiteral("WaveInput read close"));
}

// Sets up and starts the pass, then returns; the sound is produced later through the read
// callback. Setup errors reach the job through FailJob.
void TExportJob::JoinAudioFile()
{
    try {
        if (FReadSizeDecoder.empty() || FReadSizeDecoder.size() != VideoList.size()) {
            FailJob(QStringLiteral("TfrmMain.JoinAudioFile"),
                    QStringLiteral("The clips' sound was not prepared."));
            return;
        }
        FFadeCount = 0;
        for (size_t i = 0; i < VideoList.size(); ++i) {
            // Each clip counts 10000 less than its length, and each transition is subtracted once
            // because two clips overlap there. Lengths 5000000 and 3000000 with a transition of
            // 1000000 give 4990000 + 2990000 - 1000000 = 6980000, so bar is 698.
            FFadeCount += VideoList[i]->TimeLength - 10000;
            if (i + 1 < VideoList.size())
                FFadeCount -= VideoList[i]->Transition.Duration;
        }
        const bool music = IsProjectMusicMixing(FExportSource);
        const int32_t bar = int32_t(RoundEven(double(FFadeCount) / 10000.0));
        AudioGauge.SetMax(music ? bar * 3 : bar);
        FFEncoder->OnProgress = [this](TFFEncoder *, const TProgressInfo &I) {
            ProgressAudio = RoundEven(double(I.CurrentDuration) / 10000.0);
            // The callback only stores the value and arms the timer if it is not already running,
            // so frequent reports do not keep restarting it.
            if (!Armed(TJobTimer::UpdateProgress))
                Arm(TJobTimer::UpdateProgress, true);
        };
        if (StopConvert)
            return;
        // The encoder is stopped before InitAudioList replaces the decoders its read callback
        // works on.
        FFEncoder->Stop(false);
        InitAudioList();
        FFEncoder->ClearTasks();
        WIA->OnReadWaveData = [this](TWaveInputAdapter *S, uint8_t *D, const TInputWaveInfo &I) {
            return WIAReadWaveData(S, D, I);
        };
        WIA->OnReadClose = [this](TWaveInputAdapter *S) { WIAReadClose(S); };

        TInputOptions input;
        // The input is raw, so rate, channels and 16-bit format must match what the decoders were
        // asked for and what the mixer writes.
        input.Options = QStringLiteral("-f waveinput -ar %1 -ac %2 -sample_fmt s16")
                            .arg(ConvertOO.AudioSampleRate)
                            .arg(ConvertOO.AudioChannels)
                            .toLatin1();
        const int32_t task = FFEncoder->AddTask(WIA->Name(), input);
        if (task < 0) {
            LogMemo(QString());
            LogMemo(QStringLiteral("***File open error: ") + FFEncoder->LastErrMsg());
            LogMemo(QString());
            FailJob(QStringLiteral("TfrmMain.JoinAudioFile"), FFEncoder->LastErrMsg());
            return;
        }
        TOutputOptions options;
        const QString ext = SoundOnlyOutputOptions(options);
        const QString file = QFileInfo(FExportSource.ProgramTemp()).path() + QLatin1Char('/') +
                             (music ? QStringLiteral("Out_O") : QStringLiteral("Out")) + ext;
        // Listed for deletion before the output is opened, so a file left by a failed attempt is
        // covered too.
        AddFileToDelete(file);
        if (FFEncoder->SetOutput(task, file, options) < 0) {
            FFEncoder->RemoveTask(task);
            LogMemo(QString());
            LogMemo(QStringLiteral("***Cannot do convert, error: ") + FFEncoder->LastErrMsg());
            LogMemo(QString());
            FailJob(QStringLiteral("TfrmMain.JoinAudioFile"), FFEncoder->LastErrMsg());
            return;
        }
        JoinedAudioFile = file;
        LogMemo(QString());
        LogMemo(QStringLiteral("***Can do convert."));
        LogMemo(QString());
        // The read position must be back at the first clip before Start, since the callback may
        // run from then on. front() is valid because an empty list was rejected at the top.
        Numb = 0;
        FCount = FReadSizeDecoder.front();
        FConverterFinishedOld = true;
        // Asked again because a stop may have been requested while the decoders were being opened.
        if (!StopConvert)
            FFEncoder->Start(1);
    } catch (const Exception &) {
        TraceException(QStringLiteral("TfrmMain.JoinAudioFile"));
    }
}

// Fills Options for a file without video and returns its extension including the dot. Without a
// TimeLength the record's initial value stays.
QString TExportJob::SoundOnlyOutputOptions(TOutputOptions &Options, std::optional<int64_t> TimeLength) const
{
    TOldOutputOptions record;
    InitOldOutputOptions(record);
    QString ext;
    // MP3 carries at most two channels, so mono and stereo use it at a fixed bitrate, while larger
    // layouts take the export's own codec, bitrate and matching extension.
    if (ConvertOO.AudioChannels < 3) {
        record.AudioCodec = QStringLiteral("libmp3lame");
        record.AudioBitrate = 320000;
        ext = QStringLiteral(".mp3");
    } else {
        record.AudioCodec = ConvertOO.AudioCodec;
        record.AudioBitrate = ConvertOO.AudioBitrate;
        ext = wz::GetAudioCodecFileExt(ConvertOO.AudioCodec);
    }
    record.AudioSampleRate = ConvertOO.AudioSampleRate;
    record.DisableVideo = true;
    if (TimeLength)
        record.TimeLength = *TimeLength;
    OldOutputOptionsToAudioParams(record, Options);
    return ext;
}
