// The control's waveform threads: they fill the waveforms of its clips and tracks, and go with the
// control whatever they are doing.
#include "platform/vcl/Thread.h"
#include "src/timeline/Frame.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/WavePaintData.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "tests/platform/ffmedia/MediaFixtures.h"
#include "tests/src/timelinecontrol/TimeLineControlFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <functional>

namespace
{

using mediafixtures::Make;

QStringList Lavfi(const QString &Source)
{
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), Source};
}

// 3 s of picture with a half-scale tone, as a camera clip would carry it.
QString ClipWithSound()
{
    return Make(QStringLiteral("wave-clip3.mp4"),
                Lavfi(QStringLiteral("testsrc=s=160x120:r=25:d=3"))
                    << Lavfi(QStringLiteral("aevalsrc=0.5*sin(2*PI*440*t)|0.5*sin(2*PI*440*t):s=44100:d=3"))
                    << QStringLiteral("-shortest") << QStringLiteral("-c:v") << QStringLiteral("mpeg4")
                    << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-f")
                    << QStringLiteral("mp4"));
}

// A low-bitrate AAC tone of Seconds at 44.1 kHz; long enough to be handed back in steps.
QString LowRateTone(int Seconds)
{
    return Make(QStringLiteral("wave-tone%1.m4a").arg(Seconds),
                Lavfi(QStringLiteral("sine=f=440:r=44100:d=%1").arg(Seconds))
                    << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-b:a")
                    << QStringLiteral("24k") << QStringLiteral("-f") << QStringLiteral("mp4"));
}

using testsupport::ThreadCount;

// Serves the main thread's queue until Done; the limit only guards against a hang.
bool WaitUntil(const std::function<bool()> &Done, int Ms = 30000)
{
    QElapsedTimer Clock;
    Clock.start();
    while (!Done()) {
        if (Clock.elapsed() > Ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        CheckSynchronize(5);
    }
    return true;
}

struct TimeLineWaves : TControlFixture {
    TFrame *AddClip(const QString &File, int32_t Duration)
    {
        TFrame *F = C->Model()->AddEmptyFrame();
        F->SetFileName(File);
        F->WavePaintData()->FileName = File;
        F->SetDuration(Duration);
        F->SetCutRight(Duration);
        return F;
    }
    TMusicTrack *AddTrack(const QString &File, int64_t CutEnd)
    {
        auto *T = new TMusicTrack(C->Model()->TrackList());
        T->FileName = File;
        T->CutEnd = CutEnd;
        T->LoadFull = true;
        C->Model()->TrackList()->AddTrack(T, true);
        return T;
    }
    // Counts the control's repaints: each one asks the tick source once.
    void CountRepaints()
    {
        C->SetTickSource([this] {
            ++Repaints;
            if (OnRepaint)
                OnRepaint();
            return uint32_t(Repaints * 1000);
        });
    }
    int Repaints = 0;
    std::function<void()> OnRepaint;
};

TEST_F(TimeLineWaves, AClipAndAMusicTrackGetTheirWaveformsAndTheControlRepaints)
{
    const QString Clip = ClipWithSound();
    const QString Tone = LowRateTone(35);
    ASSERT_FALSE(Clip.isEmpty());
    ASSERT_FALSE(Tone.isEmpty());
    const TWavePaintData *ClipWave = AddClip(Clip, 3000)->WavePaintData();
    const TWavePaintData *TrackWave = AddTrack(Tone, 35000)->WavePaintData();
    CountRepaints();
    ASSERT_TRUE(WaitUntil([&] { return ClipWave->EndTimeIsEndDecode && TrackWave->EndTimeIsEndDecode; }));
    EXPECT_GT(Repaints, 0);
    for (const TWavePaintData *W : {ClipWave, TrackWave}) {
        EXPECT_FALSE(W->IsErrorOpen);
        EXPECT_GE(W->WaveDataPos, W->WaveData.size() - 1);
        EXPECT_GT(W->WaveDataPos, 0);
    }
    EXPECT_EQ(ClipWave->FileName, Clip);
    EXPECT_NEAR(ClipWave->EndTime, 3000, 100);
    EXPECT_EQ(TrackWave->FileName, Tone);
    EXPECT_NEAR(TrackWave->EndTime, 35000, 100);
}

TEST_F(TimeLineWaves, DestroyingTheControlWhileDecodingLeavesNoThread)
{
    const QString Tone = LowRateTone(35);
    ASSERT_FALSE(Tone.isEmpty());
    struct TCase {
        const char *Name;
        bool Pause;
    };
    for (const TCase &Case : {TCase{"decoding", false}, TCase{"paused while decoding", true}}) {
        SCOPED_TRACE(Case.Name);
        C.reset();
        const int Before = testsupport::ThreadCountBeforeStarting();
        SetUp();
        Repaints = 0;
        const TWavePaintData *Wave = AddTrack(Tone, 35000)->WavePaintData();
        AddClip(Tone, 35000);
        bool HandedBack = false;
        OnRepaint = [&] {
            // The first ten seconds are in; the rest is still to come.
            if (Wave->WaveDataPos > 0 && !Wave->EndTimeIsEndDecode) {
                HandedBack = true;
                if (Case.Pause)
                    C->WavesPauseExtract();
            }
        };
        CountRepaints();
        ASSERT_TRUE(WaitUntil([&] { return HandedBack; }));
        OnRepaint = nullptr;
        C.reset();
        // A joined thread leaves the process's list a moment after the join returns.
        EXPECT_TRUE(WaitUntil([&] { return ThreadCount() <= Before; }, 5000))
            << ThreadCount() << " " << Before;
    }
}

TEST_F(TimeLineWaves, APressPausesExtractionUntilTheRelease)
{
    EXPECT_FALSE(C->WavesPaused());
    Send(QEvent::MouseButtonPress, 300, 100);
    EXPECT_TRUE(C->WavesPaused());
    Send(QEvent::MouseButtonRelease, 300, 100);
    EXPECT_FALSE(C->WavesPaused());
}

} // namespace
