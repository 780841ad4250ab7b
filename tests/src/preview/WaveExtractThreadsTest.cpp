// The waveform threads against small sound files made with the ffmpeg program: what they extract,
// the hand-backs, the cuts, bad input, pausing and stopping, and items that change under them.
#include "src/preview/WaveExtractThreads.h"

#include "src/media/DvdSources.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/WavePaintData.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/ffmedia/MediaFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{

using mediafixtures::Make;

// The arguments for one generated ffmpeg input. Appending a second call's result adds a second
// input, which TwoStreams uses.
QStringList Lavfi(const QString &Source)
{
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), Source};
}

QString HalfScale(int Channels, int Rate, int Seconds)
{
    QString One = QStringLiteral("0.5*sin(2*PI*440*t)");
    QStringList All;
    // One expression per channel, joined with a bar as aevalsrc wants it. Two channels at 44100
    // for 10 seconds give "aevalsrc=E|E:s=44100:d=10", where E is the sine above.
    for (int I = 0; I < Channels; ++I)
        All << One;
    return QStringLiteral("aevalsrc=%1:s=%2:d=%3").arg(All.join(QLatin1Char('|'))).arg(Rate).arg(Seconds);
}

// 10 s of a half-scale 440 Hz tone, 44.1 kHz stereo, 16-bit PCM.
QString Tone10()
{
    return Make(QStringLiteral("wave-tone10.wav"),
                Lavfi(HalfScale(2, 44100, 10)) << QStringLiteral("-c:a") << QStringLiteral("pcm_s16le")
                                               << QStringLiteral("-f") << QStringLiteral("wav"));
}

// A low-bitrate AAC tone of Seconds at 44.1 kHz.
QString LowRateTone(int Seconds)
{
    // The length is part of the name, so tones of different lengths do not share a file.
    return Make(QStringLiteral("wave-tone%1.m4a").arg(Seconds),
                Lavfi(QStringLiteral("sine=f=440:r=44100:d=%1").arg(Seconds))
                    << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-b:a")
                    << QStringLiteral("24k") << QStringLiteral("-f") << QStringLiteral("mp4"));
}

// Two audio streams: the first at half scale, the second at full scale.
QString TwoStreams()
{
    // Both inputs are mapped by hand, because ffmpeg by itself would keep just one audio stream.
    return Make(QStringLiteral("wave-twostreams.mka"),
                Lavfi(HalfScale(2, 44100, 2))
                    << Lavfi(QStringLiteral("aevalsrc=0.99*sin(2*PI*440*t)|0.99*sin(2*PI*440*t):s=44100:d=2"))
                    << QStringLiteral("-map") << QStringLiteral("0") << QStringLiteral("-map")
                    << QStringLiteral("1") << QStringLiteral("-c:a") << QStringLiteral("pcm_s16le")
                    << QStringLiteral("-f") << QStringLiteral("matroska"));
}

QString PcmTone(const QString &Name, int Channels, int Rate)
{
    return Make(Name, Lavfi(HalfScale(Channels, Rate, 2))
                          << QStringLiteral("-c:a") << QStringLiteral("pcm_s16le") << QStringLiteral("-f")
                          << QStringLiteral("wav"));
}

// Serves the main thread's queue until Done; the limit only guards against a hang.
bool WaitForWaves(const std::function<bool()> &Done, int Ms = 30000)
{
    QElapsedTimer Clock;
    Clock.start();
    while (!Done()) {
        if (Clock.elapsed() > Ms)
            return false;
        // Qt's events and the queue of calls from other threads are separate, so both are served
        // in turn.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        CheckSynchronize(5);
    }
    return true;
}

// Serves the queue for Ms milliseconds, to see that nothing happens meanwhile.
void ServeFor(int Ms)
{
    // The queue is served rather than slept through: a call waiting in it would otherwise go
    // unseen, and the check that nothing happened would prove nothing.
    QElapsedTimer Clock;
    Clock.start();
    while (Clock.elapsed() < Ms)
        CheckSynchronize(5);
}

bool NearHalfScale(const TWavePaintData &D)
{
    // Both limits are needed, since WaveDataPos is a count of its own and need not match the size
    // of the array.
    for (int32_t I = 0; I < D.WaveDataPos && I < D.WaveData.size(); ++I) {
        // Read as 0 to 255, where half scale is about 127. As a signed char, 128 would come out as
        // -128 and fail the range.
        const int V = uint8_t(D.WaveData[I]);
        if (V < 125 || V > 130)
            return false;
    }
    // An outline without values fails, so a decode that gave nothing cannot pass for a good one.
    return D.WaveDataPos > 0;
}

// The model lists of a timeline and its three threads; OnRepaint runs at each hand-back.
struct TTimeline {
    TTrackList Music;
    TTrackList Voice;
    TFrameList Frames;
    TlayersList Layers;
    int Repaints = 0;
    std::function<void()> OnRepaint;
    // Declared last and so destroyed first: the threads work on the lists above and have to end
    // before the lists go.
    std::unique_ptr<TTimeLineWaves> Waves;

    void Start()
    {
        // OnRepaint is looked up at each hand-back, not when the threads start, so a test may
        // replace it later.
        Waves = std::make_unique<TTimeLineWaves>(
            [this] {
                ++Repaints;
                if (OnRepaint)
                    OnRepaint();
            },
            &Music, &Voice, &Frames, &Layers);
    }

    TMusicTrack *AddTrack(TTrackList &List, const QString &File, int64_t CutBegin, int64_t CutEnd,
                          bool LoadFull)
    {
        auto *T = new TMusicTrack(&List);
        T->FileName = File;
        T->CutBegin = CutBegin;
        T->CutEnd = CutEnd;
        // With false the decode stops shortly past CutEnd and may start shortly before CutBegin,
        // so EndTimeIsEndDecode can stay false for good.
        T->LoadFull = LoadFull;
        List.AddTrack(T, true);
        return T;
    }
    TFrame *AddClip(const QString &File, int32_t CutRight)
    {
        TFrame *F = Frames.GetFrame(Frames.AddEmptyFrame());
        F->SetFileName(File);
        // The name is held by the item and by its wave data, and both have to be set. The rename
        // test below changes both as well.
        F->WavePaintData()->FileName = File;
        F->SetCutRight(CutRight);
        return F;
    }
    TVideoLayerTrack *AddLayer(const QString &File, int64_t CutEndMs)
    {
        auto *L = new TVideoLayerTrack(&Layers);
        L->VideoFileName = File;
        L->WavePaintData()->FileName = File;
        // The layer keeps its cut in microseconds, unlike tracks and clips: 2000 ms is stored as
        // 2000000.
        L->VideoCutEnd = CutEndMs * 1000;
        Layers.AddLayer(L, true);
        return L;
    }
};

enum class TKind { Track, Voice, Clip, Layer };

// Adds the same file as any of the four kinds of item. The pointer returned belongs to the item
// and ends with it.
TWavePaintData *AddItem(TTimeline &T, TKind Kind, const QString &File, int64_t CutEnd)
{
    switch (Kind) {
    case TKind::Track:
        return T.AddTrack(T.Music, File, 0, CutEnd, true)->WavePaintData();
    case TKind::Voice:
        return T.AddTrack(T.Voice, File, 0, CutEnd, true)->WavePaintData();
    case TKind::Clip:
        return T.AddClip(File, int32_t(CutEnd))->WavePaintData();
    case TKind::Layer:
        return T.AddLayer(File, CutEnd)->WavePaintData();
    }
    return nullptr;
}

} // namespace

TEST(WaveExtractThreads, AToneGivesItsOutlineThroughEachThread)
{
    const QString File = Tone10();
    ASSERT_FALSE(File.isEmpty());
    for (TKind Kind : {TKind::Track, TKind::Voice, TKind::Clip, TKind::Layer}) {
        SCOPED_TRACE(int(Kind));
        TTimeline T;
        TWavePaintData *D = AddItem(T, Kind, File, 10000);
        T.Start();
        // EndTimeIsEndDecode says that the decode reached the end of the file, so the outline will
        // not grow any more.
        ASSERT_TRUE(WaitForWaves([&] { return D->EndTimeIsEndDecode; }));
        EXPECT_EQ(D->FileName, File);
        EXPECT_FALSE(D->IsErrorOpen);
        EXPECT_EQ(D->StartTime, 0);
        EXPECT_EQ(D->EndTime, 10000);
        EXPECT_EQ(D->PixelsPerSecond, 441);
        // 10 seconds at 441 values a second. The filled count may be one short of that, which the
        // next check allows.
        EXPECT_EQ(D->WaveData.size(), 4410);
        EXPECT_GE(D->WaveDataPos, 4409);
        EXPECT_TRUE(NearHalfScale(*D));
    }
}

TEST(WaveExtractThreads, OutputFormatFollowsTheFirstAudioStream)
{
    struct TCase {
        QString File;
        int32_t Channels, Rate, PixelsPerSecond, SamplesPerPixels;
    };
    // Stereo is brought to 44100 Hz, while six channels keep their own rate. SamplesPerPixels
    // counts the samples of all channels: 44100 * 2 / 441 = 200, 48000 * 6 / 480 = 600 and 22050 *
    // 6 / 441 = 300.
    const TCase Cases[] = {
        // The second, full-scale stream stays out of the outline.
        {TwoStreams(), 2, 44100, 441, 200},
        {PcmTone(QStringLiteral("wave-stereo48.wav"), 2, 48000), 2, 44100, 441, 200},
        {PcmTone(QStringLiteral("wave-six48.wav"), 6, 48000), 6, 48000, 480, 600},
        {PcmTone(QStringLiteral("wave-six22.wav"), 6, 22050), 6, 22050, 441, 300},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.File.toStdString());
        ASSERT_FALSE(C.File.isEmpty());
        TTimeline T;
        TWavePaintData *D = T.AddTrack(T.Music, C.File, 0, 2000, true)->WavePaintData();
        T.Start();
        // An open error also ends the wait, so a bad case fails at the next line and not after 30
        // seconds.
        ASSERT_TRUE(WaitForWaves([&] { return D->EndTimeIsEndDecode || D->IsErrorOpen; }));
        EXPECT_FALSE(D->IsErrorOpen);
        EXPECT_EQ(D->Channels, C.Channels);
        EXPECT_EQ(D->SamplaRate, C.Rate);
        EXPECT_EQ(D->PixelsPerSecond, C.PixelsPerSecond);
        EXPECT_EQ(D->SamplesPerPixels, C.SamplesPerPixels);
        // The full-scale stream would give values near 252, far outside the accepted 125 to 130.
        EXPECT_TRUE(NearHalfScale(*D));
    }
}

TEST(WaveExtractThreads, ALongFileGrowsInTenSecondHandBacks)
{
    const QString File = LowRateTone(35);
    ASSERT_FALSE(File.isEmpty());
    TTimeline T;
    TWavePaintData *D = T.AddClip(File, 35000)->WavePaintData();
    std::vector<std::pair<int32_t, bool>> Seen;
    // Notes the state at each hand-back. Looking at the end alone would not show that the outline
    // grew in steps.
    T.OnRepaint = [&] { Seen.emplace_back(D->WaveDataPos, D->EndTimeIsEndDecode); };
    T.Start();
    ASSERT_TRUE(WaitForWaves([&] { return D->EndTimeIsEndDecode; }));
    // 35 seconds give hand-backs at 10, 20 and 30 seconds and a last one at the end of the file.
    ASSERT_EQ(Seen.size(), 4u);
    for (size_t I = 0; I < 3; ++I) {
        // The steps fall on the decoder's frame bounds and not exactly on 10 seconds; 100 values
        // are a little under a quarter of a second.
        EXPECT_NEAR(Seen[I].first, int32_t(I + 1) * 4410, 100) << I;
        EXPECT_FALSE(Seen[I].second);
    }
    EXPECT_NEAR(Seen[3].first, 35 * 441, 100);
    EXPECT_TRUE(Seen[3].second);
}

TEST(WaveExtractThreads, TwoClipsOfOneFileDecodeItOnce)
{
    const QString File = Tone10();
    TTimeline T;
    TWavePaintData *First = T.AddClip(File, 10000)->WavePaintData();
    // The shorter cut makes no difference: a clip gets the outline of the whole file. The
    // addresses of the two arrays are compared below, because a second decode would give equal
    // values in another buffer.
    TWavePaintData *Second = T.AddClip(File, 4000)->WavePaintData();
    T.Start();
    ASSERT_TRUE(WaitForWaves([&] { return First->EndTimeIsEndDecode && Second->EndTimeIsEndDecode; }));
    // The second holds a copy of the first one's values, not a decode of its own.
    EXPECT_EQ(Second->WaveData.constData(), First->WaveData.constData());
    EXPECT_EQ(Second->WaveDataPos, First->WaveDataPos);
}

TEST(WaveExtractThreads, ATrackCutLateStartsJustBeforeItsCutAndStopsJustPastIt)
{
    const QString File = LowRateTone(95);
    ASSERT_FALSE(File.isEmpty());
    TTimeline T;
    TMusicTrack *Track = T.AddTrack(T.Music, File, 90000, 92000, false);
    TWavePaintData *D = Track->WavePaintData();
    T.Start();
    // The wait asks whether the outline covers the track's cut, since this decode stops long
    // before the end of the file.
    ASSERT_TRUE(WaitForWaves([&] { return D->EqualsTrack(Track); }));
    // The decode starts 100 ms ahead of the cut, so 90000 becomes 89900. The tolerance leaves room
    // for the start of a compressed frame.
    EXPECT_NEAR(D->StartTime, 89900, 30);
    EXPECT_GT(D->EndTime, 92000);
    EXPECT_LT(D->EndTime, 92100);
    EXPECT_FALSE(D->EndTimeIsEndDecode);
    // The values count from StartTime and not from the start of the file. About 2.2 seconds give
    // some 970 values, where counting from 0 would give over 40000.
    EXPECT_NEAR(D->WaveDataPos, (D->EndTime - D->StartTime) * 441 / 1000, 5);
}

TEST(WaveExtractThreads, AShortLoadStopsPastTheCutAndAWiderCutAsksAgain)
{
    const QString File = LowRateTone(35);
    TTimeline T;
    TMusicTrack *Track = T.AddTrack(T.Voice, File, 0, 3000, false);
    TWavePaintData *D = Track->WavePaintData();
    T.Start();
    ASSERT_TRUE(WaitForWaves([&] { return D->EqualsTrack(Track); }));
    EXPECT_GT(D->EndTime, 3000);
    EXPECT_LT(D->EndTime, 3100);
    EXPECT_FALSE(D->EndTimeIsEndDecode);
    // Nothing is told to the threads: the voice thread has to notice by itself that the outline no
    // longer covers the cut. It ends before 3100, so EqualsTrack is false until a new decode has
    // passed 6000.
    Track->CutEnd = 6000;
    ASSERT_TRUE(WaitForWaves([&] { return D->EqualsTrack(Track); }));
    EXPECT_GT(D->EndTime, 6000);
    EXPECT_LT(D->EndTime, 6100);
}

TEST(WaveExtractThreads, BadSourcesAreMarkedAndLaterClipsStillCome)
{
    TDVDParam Dvd;
    // An empty name, a missing file, a damaged one, one that is no media file, one without sound
    // and a disc that is not there. Each must end as a marked item.
    const QString Bad[] = {
        QString(),
        mediafixtures::Folder() + QStringLiteral("/no-such-file.wav"),
        mediafixtures::TruncatedClip(),
        mediafixtures::TextFileNamedMp4(),
        mediafixtures::CounterClip(), // no sound
        MakeDvdSource(mediafixtures::Folder() + QStringLiteral("/no-such-disc"), 1, 1, 1, Dvd),
    };
    TTimeline T;
    std::vector<TWavePaintData *> Marked;
    for (const QString &File : Bad)
        Marked.push_back(T.AddClip(File, 2000)->WavePaintData());
    // Stands behind the bad clips, so its outline shows that a failed open does not end the
    // thread.
    TWavePaintData *Good = T.AddClip(Tone10(), 2000)->WavePaintData();
    TWavePaintData *Layer = T.AddLayer(mediafixtures::CounterClip(), 2000)->WavePaintData();
    TWavePaintData *Track =
        T.AddTrack(T.Music, mediafixtures::TruncatedClip(), 0, 2000, true)->WavePaintData();
    T.Start();
    // The bad clips are not waited for. The check below relies on the clips being taken in order,
    // so that the good one comes after them.
    ASSERT_TRUE(
        WaitForWaves([&] { return Good->EndTimeIsEndDecode && Layer->IsErrorOpen && Track->IsErrorOpen; }));
    for (size_t I = 0; I < Marked.size(); ++I)
        EXPECT_TRUE(Marked[I]->IsErrorOpen) << I;
    EXPECT_FALSE(Good->IsErrorOpen);
    EXPECT_TRUE(NearHalfScale(*Good));
}

TEST(WaveExtractThreads, PausingHoldsADecodeUntilResumed)
{
    const QString File = LowRateTone(35);
    TTimeline T;
    TWavePaintData *D = T.AddClip(File, 35000)->WavePaintData();
    // Pausing from inside the first hand-back stops the decode at about 10 of 35 seconds, a point
    // that does not depend on the machine's speed.
    T.OnRepaint = [&] {
        if (T.Repaints == 1)
            T.Waves->WavesPauseExtract();
    };
    T.Start();
    ASSERT_TRUE(WaitForWaves([&] { return T.Repaints == 1; }));
    const int32_t Held = D->WaveDataPos;
    // Long enough for a decode that ignored the pause to show itself through another hand-back.
    ServeFor(300);
    EXPECT_EQ(T.Repaints, 1);
    EXPECT_EQ(D->WaveDataPos, Held);
    EXPECT_FALSE(D->EndTimeIsEndDecode);
    T.Waves->WavesResumeExtract();
    ASSERT_TRUE(WaitForWaves([&] { return D->EndTimeIsEndDecode; }));
}

TEST(WaveExtractThreads, StoppingEndsEveryThreadWhetherIdlePausedOrDecoding)
{
    const QString File = LowRateTone(35);
    struct TCase {
        const char *Name;
        bool WithItems, Pause;
    };
    const TCase Cases[] = {{"idle", false, false},
                           {"idle and paused", false, true},
                           {"decoding", true, false},
                           {"paused while decoding", true, true}};
    // Counted before the first case, as the level to which the process has to return after every
    // case.
    const int Before = testsupport::ThreadCountBeforeStarting();
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        TTimeline T;
        if (C.WithItems) {
            T.AddClip(File, 35000);
            T.AddLayer(File, 35000);
            T.AddTrack(T.Music, File, 0, 35000, true);
        }
        // Hand-backs come on the item threads: one delivered while Waves is being reset finds it gone.
        T.OnRepaint = [&] {
            if (C.Pause && T.Waves)
                T.Waves->WavesPauseExtract();
        };
        T.Start();
        // After one hand-back a decode is surely under way, as the 35 seconds of the file take
        // several.
        if (C.WithItems)
            ASSERT_TRUE(WaitForWaves([&] { return T.Repaints > 0; }));
        else if (C.Pause)
            T.Waves->WavesPauseExtract();
        // Destroying the object has to wake paused threads and break off running decodes before it
        // can return.
        T.Waves.reset();
        // A joined thread leaves the process's list a moment after the join returns.
        EXPECT_TRUE(WaitForWaves([&] { return testsupport::ThreadCount() <= Before; }, 5000))
            << testsupport::ThreadCount() << " " << Before;
    }
}

TEST(WaveExtractThreads, AnItemDeletedOrRenamedDuringItsDecodeChangesNothing)
{
    const QString Long = LowRateTone(35);
    const QString Other = Tone10();
    for (bool Delete : {true, false}) {
        SCOPED_TRACE(Delete ? "deleted" : "renamed");
        TTimeline T;
        // The long file stands first, so the decode that gets held is the one for this clip.
        TFrame *Clip = T.AddClip(Long, 35000);
        TFrame *Next = T.AddClip(Other, 2000);
        bool Changed = false;
        T.OnRepaint = [&] {
            if (T.Repaints == 1)
                T.Waves->WavesPauseExtract();
        };
        T.Start();
        ASSERT_TRUE(WaitForWaves([&] { return T.Repaints == 1; }));
        // The decode of Long is held; the item goes or changes under it.
        if (Delete) {
            T.Frames.DelFrame(Clip);
            // The frame is gone, and the null pointer tells the later checks to leave it out.
            Clip = nullptr;
        } else {
            Clip->SetFileName(Other);
            Clip->WavePaintData()->FileName = Other;
            // With the end back at 0 the part already loaded no longer counts, and the clip needs
            // an outline of its new file.
            Clip->WavePaintData()->EndTime = 0;
        }
        // Put in place while the decode is held. From here on no frame may carry the old name,
        // which a late hand-back of the old decode would bring back.
        T.OnRepaint = [&] {
            for (int32_t I = 0; I < T.Frames.Count(); ++I)
                Changed |= T.Frames.GetFrame(I)->WavePaintData()->FileName == Long;
        };
        T.Waves->WavesResumeExtract();
        ASSERT_TRUE(WaitForWaves([&] {
            return Next->WavePaintData()->EndTimeIsEndDecode &&
                   (!Clip || Clip->WavePaintData()->EndTimeIsEndDecode);
        }));
        EXPECT_FALSE(Changed);
        if (Clip) {
            EXPECT_EQ(Clip->WavePaintData()->FileName, Other);
            // The 10 seconds of the new file, so nothing of the 35-second one was kept.
            EXPECT_EQ(Clip->WavePaintData()->EndTime, 10000);
            EXPECT_TRUE(NearHalfScale(*Clip->WavePaintData()));
        }
    }
}

TEST(WaveExtractThreads, TheOneFileThreadHandsBackEveryTenSeconds)
{
    const QString File = LowRateTone(35);
    struct TCase {
        int64_t Start, End;
        size_t HandBacks;
        int64_t FirstStart;
    };
    // The whole file comes back in four parts. The 5-second piece from 20000 is shorter than one
    // step and comes back once, starting 100 ms early at 19900.
    const TCase Cases[] = {{0, 35000, 4, 0}, {20000, 25000, 1, 19900}};
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Start);
        int Repaints = 0;
        TThreadExtractWaveForTrack Thread([&] { ++Repaints; });
        // The thread has wave data of its own, which serve both as the order and as the result.
        // The file and the range must be in place before Start, and the decode then writes the
        // real range over them.
        TWavePaintData *D = Thread.WavePaintData();
        D->FileName = File;
        D->StartTime = C.Start;
        D->EndTime = C.End;
        std::vector<int32_t> Seen;
        Thread.OnFinishExtract = [&](TThreadExtractWaveForTrack *Sender) {
            EXPECT_EQ(Sender, &Thread);
            // Set at every hand-back and not just at the last, so it does not mean that the file
            // is finished.
            EXPECT_TRUE(Sender->IsComplete);
            Seen.push_back(D->WaveDataPos);
        };
        Thread.Start();
        ASSERT_TRUE(WaitForWaves([&] { return Thread.Finished(); }));
        // Serves once more for a call that was queued just before the thread ended.
        CheckSynchronize(0);
        ASSERT_EQ(Seen.size(), C.HandBacks);
        EXPECT_EQ(Repaints, int(C.HandBacks));
        // The count must grow with each hand-back, so the same part is not delivered twice.
        for (size_t I = 1; I < Seen.size(); ++I)
            EXPECT_GT(Seen[I], Seen[I - 1]);
        EXPECT_NEAR(D->StartTime, C.FirstStart, 30);
        // At the end of the file the count may run a few values past the expected length.
        EXPECT_NEAR(Seen.back(), (D->EndTime - D->StartTime) * 441 / 1000, 10);
        // The end is a real position in the sound, so it may lie up to 100 ms away from the one
        // asked for.
        EXPECT_NEAR(D->EndTime, C.End, 100);
    }
}
