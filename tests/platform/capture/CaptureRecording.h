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
#include <QString>
#include <chrono>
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

// Records Device to File for RecordMs of wall-clock time; with PauseMs, paused that long in the middle.
inline QString Record(TFFEncoder &E, const TCaptureDevice &Device, const QString &File,
                      const QByteArray &Options, int RecordMs, int PauseMs = 0)
{
    const int32_t T = E.AddTask(CaptureInputName(Device), CaptureInputOptions(Device));
    if (T < 0)
        return E.LastErrMsg();
    TOutputOptions O;
    O.Options = Options;
    if (E.SetOutput(T, File, O) < 0)
        return E.LastErrMsg();
    if (!E.Start(1))
        return E.LastErrMsg();
    using std::chrono::milliseconds;
    std::this_thread::sleep_for(milliseconds(RecordMs / 2));
    if (PauseMs > 0) {
        E.Pause();
        std::this_thread::sleep_for(milliseconds(PauseMs));
        E.Resume();
    }
    std::this_thread::sleep_for(milliseconds(RecordMs - RecordMs / 2));
    E.Stop(true);
    const auto End = E.TakeRunEnd();
    if (End && End->Exception)
        return End->ExceptionMsg;
    return QString();
}

} // namespace capturetest
