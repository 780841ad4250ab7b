#pragma once
// Sound fixtures made with the ffmpeg program, and a recorder of what the no-sound device plays.
#include "platform/audio/Bass.h"
#include "tests/platform/ffmedia/MediaFixtures.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace audiofixtures
{

// A WAV file made from a lavfi source, e.g. "sine=f=440:r=44100:d=2", with Channels channels.
inline QString Tone(const QString &Name, const QString &Source, int Channels = 2)
{
    return mediafixtures::Make(Name, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                      Source, QStringLiteral("-ac"), QString::number(Channels),
                                      QStringLiteral("-f"), QStringLiteral("wav")});
}

// 440 Hz at 44100 Hz stereo, Seconds long.
inline QString Sine(int Seconds = 2)
{
    return Tone(QStringLiteral("sine440_%1s.wav").arg(Seconds),
                QStringLiteral("sine=f=440:r=44100:d=%1").arg(Seconds));
}

// Every sample 0.25 (8192 in 16 bits), stereo, one second.
inline QString Level()
{
    return Tone(QStringLiteral("level025.wav"), QStringLiteral("aevalsrc=0.25|0.25:s=44100:d=1"));
}

// Every sample 0.25, mono, one second.
inline QString MonoLevel()
{
    return Tone(QStringLiteral("level025-mono.wav"), QStringLiteral("aevalsrc=0.25:s=44100:d=1"), 1);
}

// Records every frame the no-sound device plays; Wait blocks until a condition holds, checked
// whenever frames arrive or Notify is called, and gives up after a generous guard.
class TOutputRecorder
{
public:
    TOutputRecorder()
    {
        BassSetOutputSink([this](const float *F, DWORD N) {
            {
                std::lock_guard<std::mutex> L(Lock);
                Frames.insert(Frames.end(), F, F + size_t(N) * 2);
                SinkThread = std::this_thread::get_id();
            }
            Cond.notify_all();
        });
    }
    ~TOutputRecorder() { BassSetOutputSink({}); }

    // Runs F under the recorder's lock and wakes the waiters.
    template <typename F> void Notify(F Change)
    {
        {
            std::lock_guard<std::mutex> L(Lock);
            Change();
        }
        Cond.notify_all();
    }
    bool Wait(const std::function<bool()> &Done)
    {
        std::unique_lock<std::mutex> L(Lock);
        return Cond.wait_for(L, std::chrono::seconds(20), Done);
    }
    // Frames heard so far; inside a Wait condition, which holds the lock already.
    size_t Heard() const { return Frames.size() / 2; }
    std::thread::id Sink()
    {
        std::lock_guard<std::mutex> L(Lock);
        return SinkThread;
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> L(Lock);
        return Frames.size() / 2;
    }
    // Frames From.. of the left channel.
    std::vector<float> Left(size_t From = 0)
    {
        std::lock_guard<std::mutex> L(Lock);
        std::vector<float> R;
        for (size_t i = From * 2; i < Frames.size(); i += 2)
            R.push_back(Frames[i]);
        return R;
    }
    // Frames From.. of the right channel.
    std::vector<float> Right(size_t From = 0)
    {
        std::lock_guard<std::mutex> L(Lock);
        std::vector<float> R;
        for (size_t i = From * 2 + 1; i < Frames.size(); i += 2)
            R.push_back(Frames[i]);
        return R;
    }

    std::mutex Lock;
    std::condition_variable Cond;
    std::vector<float> Frames;  // interleaved stereo
    std::thread::id SinkThread; // the device's clock thread
};

} // namespace audiofixtures
