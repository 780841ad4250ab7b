#pragma once
// Records from a capture device through the encoder for a wall-clock time, and reads back what was
// written.
#include "platform/capture/CaptureDevices.h"
#include "platform/ffmedia/FFCore.h"
#include "platform/ffmedia/FFEncoder.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace capturetest
{

struct TWritten {
    double Seconds = 0;
    int SampleRate = 0;
    int Channels = 0;
    QString Error;
};

inline TWritten Probe(const QString &File)
{
    TWritten W;
    ffcore::TDemuxer D;
    W.Error = D.Open(File, QString());
    if (!W.Error.isEmpty())
        return W;
    const AVFormatContext *C = D.Context();
    const int S =
        av_find_best_stream(const_cast<AVFormatContext *>(C), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (S < 0) {
        W.Error = QStringLiteral("no sound stream");
        return W;
    }
    W.SampleRate = C->streams[S]->codecpar->sample_rate;
    W.Channels = C->streams[S]->codecpar->ch_layout.nb_channels;
    W.Seconds = double(C->duration) / AV_TIME_BASE;
    return W;
}

// What a recording can hold, in ms, by what was seen on one clock: at least from the first sound
// the encoder took to the stop call (less the pause), at most from the start call to the stop being
// done (less the pause).
struct TRecordTimes {
    int64_t Least = 0, Most = 0;
};

// Records Device to File for RecordMs of wall-clock time from its first sound; with PauseMs, paused
// that long in the middle. Times, when given, gets what the record can hold.
inline QString Record(TFFEncoder &E, const TCaptureDevice &Device, const QString &File,
                      const QByteArray &Options, int RecordMs, int PauseMs = 0, TRecordTimes *Times = nullptr)
{
    const int32_t T = E.AddTask(CaptureInputName(Device), CaptureInputOptions(Device));
    if (T < 0)
        return E.LastErrMsg();
    TOutputOptions O;
    O.Options = Options;
    if (E.SetOutput(T, File, O) < 0)
        return E.LastErrMsg();
    QElapsedTimer Clock;
    Clock.start();
    std::atomic<int64_t> FirstSound{-1};
    const auto Chained = E.OnAudioInputHook;
    E.OnAudioInputHook = [&Clock, &FirstSound, Chained](TFFEncoder *Sender, const TAudioHookInfo &Info) {
        int64_t None = -1;
        if (Info.Frame && Info.Frame->nb_samples > 0)
            FirstSound.compare_exchange_strong(None, Clock.elapsed());
        if (Chained)
            Chained(Sender, Info);
    };
    if (!E.Start(1)) {
        E.OnAudioInputHook = Chained;
        return E.LastErrMsg();
    }
    using std::chrono::milliseconds;
    while (FirstSound < 0 && Clock.elapsed() < 10000 && E.Working())
        std::this_thread::sleep_for(milliseconds(2));
    std::this_thread::sleep_for(milliseconds(RecordMs / 2));
    int64_t PauseCall = Clock.elapsed(), Paused = PauseCall, ResumeCall = PauseCall, Resumed = PauseCall;
    if (PauseMs > 0) {
        E.Pause();
        Paused = Clock.elapsed();
        std::this_thread::sleep_for(milliseconds(PauseMs));
        ResumeCall = Clock.elapsed();
        E.Resume();
        Resumed = Clock.elapsed();
    }
    std::this_thread::sleep_for(milliseconds(RecordMs - RecordMs / 2));
    const int64_t StopCall = Clock.elapsed();
    E.Stop(true);
    const int64_t Stopped = Clock.elapsed();
    E.OnAudioInputHook = Chained;
    if (Times) {
        const int64_t First = FirstSound < 0 ? StopCall : FirstSound.load();
        Times->Least = std::max<int64_t>(0, PauseCall - First) + (StopCall - Resumed);
        Times->Most = Paused + (Stopped - ResumeCall);
    }
    const auto End = E.TakeRunEnd();
    if (End && End->Exception)
        return End->ExceptionMsg;
    return QString();
}

} // namespace capturetest
