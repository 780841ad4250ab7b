#pragma once
// What the recorders' tests share: a stand-in microphone and a main loop that runs for a while.
#include "platform/capture/CaptureDevices.h"
#include "platform/vcl/Application.h"
#include "platform/win/Registry.h"
#include "src/foundation/SettingsKey.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>

namespace recordertest
{

// One sine stand-in named "Test microphone" at 44100 Hz.
inline TCaptureDeviceTable StandIn(int32_t Channels)
{
    TCaptureDeviceTable T;
    T.Add(ckAudio, SineCaptureStandIn(QStringLiteral("Test microphone"), 44100, Channels));
    return T;
}

// Runs the main thread's events until Done or for Ms of wall-clock time; whether Done.
template <class F> bool SpinUntil(F Done, int Ms)
{
    QElapsedTimer T;
    T.start();
    while (!Done() && T.elapsed() < Ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return Done();
}

// Runs the main thread's events for Ms of wall-clock time.
inline void Spin(int Ms)
{
    SpinUntil([] { return false; }, Ms);
}

// What a test saw of one recording, on one clock: the record lasts at least from the moment it was
// seen running to the stop call, and at most from the last moment it was seen not running to the
// stop being done, so its length is checked against the time really recorded however slow the
// machine is.
struct TRecordSpan {
    QElapsedTimer Clock;
    int64_t NotRunning = 0, Asking = 0, Running = 0, StopCall = 0, Stopped = 0;
    TRecordSpan() { Clock.start(); }
    void Mark(int64_t &At) { At = Clock.elapsed(); }
    int64_t Since(int64_t At) const { return Clock.elapsed() - At; }
    // Runs events until IsRunning, up to Ms; marks the last look before it ran and the first it did.
    // Mark(Asking) before the start, unless the span was made then.
    template <class F> bool WaitRunning(F IsRunning, int Ms)
    {
        const bool Ran = SpinUntil(
            [&] {
                NotRunning = Asking;
                Mark(Asking);
                return IsRunning();
            },
            Ms);
        Mark(Running);
        return Ran;
    }
    // Runs events until the record has run for Ms.
    void RecordFor(int64_t Ms) const
    {
        SpinUntil([&] { return Since(Running) >= Ms; }, int(Ms) + 1000);
    }
    int64_t Least() const { return StopCall - Running; }
    int64_t Most() const { return Stopped - NotRunning; }
};

// Expects a record of Seconds to last Least to Most ms of what was seen, give or take a frame of
// sound at either end and the encoder's last block.
inline void ExpectRecordLength(double Seconds, int64_t Least, int64_t Most)
{
    constexpr int64_t Slack = 250;
    const auto Ms = int64_t(Seconds * 1000);
    EXPECT_GE(Ms, Least - Slack) << "seen recording for " << Least << " ms";
    EXPECT_LE(Ms, Most + Slack) << "at most " << Most << " ms could be recorded";
}
inline void ExpectRecordLength(double Seconds, const TRecordSpan &Span)
{
    ExpectRecordLength(Seconds, Span.Least(), Span.Most());
}

// The application, a fresh folder and none of the recorders' stored settings, before and after.
class TRecorderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!Application)
            FApp = std::make_unique<TApplication>();
        ASSERT_TRUE(FDir.isValid());
        Forget();
    }
    void TearDown() override { Forget(); }
    static void Forget()
    {
        TRegistry Reg;
        if (!OpenSettingsKey(&Reg))
            return;
        for (const char *Name :
             {"FrameAudioParams", "FrameAudioProjectPlay", "FormAudioParams", "AudioRecordDevice"})
            Reg.DeleteValue(QString::fromLatin1(Name));
    }
    std::unique_ptr<TApplication> FApp;
    QTemporaryDir FDir;
};

} // namespace recordertest
