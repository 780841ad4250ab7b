#pragma once
// What the recorders' tests share: a stand-in microphone and a main loop that runs for a while.
#include "platform/capture/CaptureDevices.h"
#include "platform/vcl/Application.h"
#include "platform/win/Registry.h"
#include "src/foundation/SettingsKey.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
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
