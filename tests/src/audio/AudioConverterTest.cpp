// Laying the project's sound out as playlists and converting it for an export.
#include "src/audio/AudioConverter.h"
#include "platform/ffmedia/FFDecoder.h"
#include "platform/vcl/Thread.h"
#include "platform/vcl/Timer.h"
#include "src/audio/ActionsMusic.h"
#include "src/audio/BassPlaylist.h"
#include "src/audio/BassPlaylistsConverter.h"
#include "src/media/VideoLayerConverter.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/platform/ffmedia/MediaFixtures.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <cmath>
#include <cstdlib>
#include <map>

namespace
{

// A storyboard of slides whose items the test describes.
struct TStoryboard {
    TActionsMusic M;
    TTimeLineModel TL;
    std::map<const TFrame *, TSlideSound> Items;

    TStoryboard() { M.FTimeLine = &TL; }

    void Add(const TSlideSound &Item, int32_t Transition)
    {
        TFrameList *L = TL.FrameList();
        TFrame *F = L->GetFrame(L->AddEmptyFrame());
        F->SetEffectDuration(Transition);
        Items[F] = Item;
    }

    void Attach(TAudioConverter &C)
    {
        C.OnReadSlideSound = [this](const TFrame &F, TSlideSound &Item) {
            auto It = Items.find(&F);
            if (It == Items.end())
                return false;
            Item = It->second;
            return true;
        };
    }
};

TSlideSound Clip(const QString &File, int64_t Length)
{
    TSlideSound S;
    S.TypeItem = 1;
    S.AudioStreamCount = 1;
    S.VideoFile = File;
    S.CutEnd = Length;
    return S;
}

TSlideSound Photo(int64_t Duration)
{
    TSlideSound S;
    S.TypeItem = 2;
    S.Duration = Duration;
    return S;
}

struct TEntry {
    const char *File;
    int64_t BeforeSilent, CutBegin, FaderIn, FaderOut;
};

void ExpectEntries(const TBassPlaylist *P, std::initializer_list<TEntry> Want, const char *Name)
{
    ASSERT_EQ(P->Count(), int32_t(Want.size())) << Name;
    int32_t i = 0;
    for (const TEntry &W : Want) {
        const TBassTrack *T = P->GetItem(i++);
        EXPECT_EQ(T->FileName, QLatin1String(W.File)) << Name << " " << i;
        EXPECT_EQ(T->BeforeSilent, W.BeforeSilent) << Name << " " << W.File;
        EXPECT_EQ(T->CutBegin, W.CutBegin) << Name << " " << W.File;
        EXPECT_EQ(T->FaderIn, W.FaderIn) << Name << " " << W.File;
        EXPECT_EQ(T->FaderOut, W.FaderOut) << Name << " " << W.File;
    }
}

} // namespace

TEST(AudioConverter, ClipsAlternateAndOverlapByTheirTransitions)
{
    TStoryboard SB;
    SB.Add(Clip(QStringLiteral("1.mp4"), 5000), 1000);
    SB.Add(Clip(QStringLiteral("2.mp4"), 5000), 1000);
    SB.Add(Clip(QStringLiteral("3.mp4"), 5000), 1000);
    TAudioConverter C(nullptr, &SB.M);
    SB.Attach(C);
    C.FillPlayLists(&SB.M);
    ASSERT_EQ(C.PlayerForMusic.size(), 1u) << "a project without music has one empty music row";
    EXPECT_EQ(C.PlayerForMusic[0]->Count(), 0);
    EXPECT_EQ(C.AllPlayLists->Count(), 5);
    ExpectEntries(C.PlayerForSlides1, {{"1.mp4", 0, 0, 0, 1000}, {"3.mp4", 3000, 0, 1000, 1000}}, "clips 1");
    ExpectEntries(C.PlayerForSlides2, {{"2.mp4", 4000, 0, 1000, 1000}}, "clips 2");
    EXPECT_EQ(C.PlayerForSlides1->GetItem(0)->VolumeTrack, 100) << "volume 128 is full";
}

TEST(AudioConverter, SilentSlidesWidenBothGapsAndDelaysShiftSound)
{
    TStoryboard SB;
    TSlideSound Late = Clip(QStringLiteral("late.mp4"), 5000);
    Late.AudioDelayRelativeToVideo = 300;
    Late.Volume = 64;
    SB.Add(Late, 1000);
    SB.Add(Photo(3000), 1000);
    TSlideSound Muted = Clip(QStringLiteral("muted.mp4"), 4000);
    Muted.Mute = true;
    SB.Add(Muted, 500);
    TSlideSound Early = Clip(QStringLiteral("early.mp4"), 5000);
    Early.AudioDelayRelativeToVideo = -300;
    SB.Add(Early, 1000);
    TAudioConverter C(nullptr, &SB.M);
    SB.Attach(C);
    C.FillPlayLists(&SB.M);
    // late: placed at 0 plus its delay; photo and muted clip widen both gaps by 2000 and 3500.
    ExpectEntries(C.PlayerForSlides1, {{"late.mp4", 300, 0, 0, 1000}}, "clips 1");
    ExpectEntries(C.PlayerForSlides2, {{"early.mp4", 4000 + 2000 + 3500, 300, 500, 1000}}, "clips 2");
    EXPECT_EQ(C.PlayerForSlides1->GetItem(0)->VolumeTrack, 50);
}

namespace
{
class TLayerPicture : public TVideoLayerPicture
{
public:
    float LocationWidth() const override { return 320; }
    float LocationHeight() const override { return 240; }
    QString mID() const override { return QStringLiteral("1"); }
    bool HasImage() const override { return true; }
    QString ImageFileName() const override { return QStringLiteral("layer.mp4"); }
    bool ImageIsVideo() const override { return true; }
    int64_t ImageVideoDuration() const override { return 9000000; }
    int64_t ImageVideoCutBgn() const override { return 2000000; }
    int64_t ImageVideoCutEnd() const override { return 6000000; }
    int32_t ImageAudioStreamCount() const override { return 1; }
    void SetImageVideoCurrentTime(int64_t) override {}
    void ImageVideoFrameChange(const TBitmap32 &) override {}
};
} // namespace

TEST(AudioConverter, VideoLayerRows)
{
    TlayersList List;
    TLayerPicture Pic;
    TArrDynLayer Layers;
    for (int64_t Begin : {1000, 8000}) {
        auto *T = new TVideoLayerTrack(&List);
        T->CutBegin = Begin;
        T->CutEnd = Begin + 4000;
        T->AudioVolume = 64;
        T->AddVyqLayer(1, nullptr);
        List.AppendDirect(std::unique_ptr<TLayerTrack>(T));
        TLayerRec R;
        R.CutBegin = T->CutBegin;
        R.CutEnd = T->CutEnd;
        R.Layer = &Pic;
        R.LayerTrack = T;
        Layers.push_back(R);
    }
    TDecoderVideoLayers Set(&Layers, &List, nullptr);
    Set.PrepareLevels(0, false, false);
    dynamic_cast<TVideoLayerTrack *>(List.GetLayer(1))->AudioDelayRelativeToVideo = 200;

    TStoryboard SB;
    TAudioConverter C(nullptr, &SB.M, &Set);
    C.FillPlayLists(&SB.M);
    ASSERT_EQ(C.PlayersForLayers.size(), 1u);
    EXPECT_EQ(C.AllPlayLists->Count(), 6);
    // The second layer starts 3000 after the first ends, plus its sound's delay.
    ExpectEntries(C.PlayersForLayers[0], {{"layer.mp4", 1000, 2000, 0, 0}, {"layer.mp4", 3200, 2000, 0, 0}},
                  "layers");
    EXPECT_EQ(C.PlayersForLayers[0]->GetItem(0)->VolumeTrack, 50);
    EXPECT_EQ(C.PlayersForLayers[0]->GetItem(0)->CutEnd, 6000);
}

// Stop while the mixer waits for the tick of its next stage ends the conversion.
TEST(AudioConverter, StopBetweenStagesEndsTheConversion)
{
    const QString Tone = mediafixtures::Make(
        QStringLiteral("sine440.wav"), {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("sine=f=440:r=44100:d=2"), QStringLiteral("-ac"),
                                        QStringLiteral("2"), QStringLiteral("-f"), QStringLiteral("wav")});
    ASSERT_FALSE(Tone.isEmpty());
    testsupport::TempDir Dir;
    TStoryboard SB;
    TAudioConverter C(nullptr, &SB.M);
    auto *T = new TBassTrack();
    T->FileName = Tone;
    T->CutEnd = 1000;
    C.PlayerForRecords->Add(T);
    int Finished = 0;
    C.FOnFinishConvert = [&](TObject *) { ++Finished; };
    TOldOutputOptions O;
    InitOldOutputOptions(O);
    O.AudioCodec = QStringLiteral("pcm_s16le");
    O.AudioChannels = 2;
    O.AudioSampleRate = 44100;
    C.StartConvert(Dir.file(QStringLiteral("audio.wav")), O, 1000, true);
    TBassPlaylistsConverter *M = C.Converter();

    // The stop comes at the tick that would start the final stage, the playlist stage's encoder
    // idle: taken at that tick, so that the final stage cannot start before it.
    bool Stopped = false, StillWorking = false, StoppedWorking = true;
    const TNotifyEvent Tick = M->TimerStages()->OnTimer();
    M->TimerStages()->SetOnTimer([&, Tick](TObject *Sender) {
        if (!Stopped && M->FConvertedAudioMerge.size() == 1 && !M->Working() && !M->FinalAudioStarting) {
            Stopped = true;
            StillWorking = C.Working();
            C.Stop();
            StoppedWorking = C.Working();
            return;
        }
        Tick(Sender);
    });
    QElapsedTimer Clock;
    Clock.start();
    while (!Stopped && Finished == 0 && Clock.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        QThread::msleep(1);
    }
    ASSERT_TRUE(Stopped) << "the playlist stage never ended";
    ASSERT_TRUE(StillWorking);
    EXPECT_FALSE(StoppedWorking);
    EXPECT_FALSE(C.Working());
    // The stop turned the stage timer off and ended the encoder: only what they had handed to the
    // main loop before can still come, and it is delivered here.
    ASSERT_FALSE(M->TimerStages()->Enabled());
    CheckSynchronize(0);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(Finished, 0) << "a stopped conversion raises no finish event";
    EXPECT_FALSE(M->Working());
    EXPECT_FALSE(M->FinalAudioStarting) << "no further stage ran";
    EXPECT_FALSE(QFileInfo::exists(Dir.file(QStringLiteral("FinalMerge.wav"))));
    EXPECT_EQ(QDir(Dir.path()).entryList({QStringLiteral("MergeAudio*")}, QDir::Files), QStringList())
        << "the stage files go with the stop";
}

namespace
{

// A clip of Ms milliseconds as a phone makes it: MPEG-4 picture and AAC sound at 44100 Hz. Its sound
// is a 1 kHz tone, loud for its first 5 ms and soft after, so that its start can be found to the
// sample wherever it lands.
QString MarkedClip(int64_t Ms)
{
    const QString Seconds = QString::number(double(Ms) / 1000, 'f', 3);
    return mediafixtures::Make(
        QStringLiteral("marked-%1ms.mp4").arg(Ms),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=c=gray:s=64x36:r=25:d=%1").arg(Seconds), QStringLiteral("-f"),
         QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("aevalsrc=if(lt(t\\,0.005)\\,0.9\\,0.25)*sin(2*PI*1000*t):s=44100:d=%1").arg(Seconds),
         QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-c:a"), QStringLiteral("aac"),
         QStringLiteral("-b:a"), QStringLiteral("128k"), QStringLiteral("-f"), QStringLiteral("mp4")});
}

// The left channel of a sound file, as signed 16-bit samples at Rate.
std::vector<int16_t> LeftChannel(const QString &File, int32_t Rate)
{
    TFFDecoder D;
    D.DesireAudioChannels = 2;
    D.DesireAudioSampleRate = Rate;
    std::vector<int16_t> Left;
    if (!D.LoadFile(File))
        return Left;
    std::vector<uint8_t> Buf(65536);
    for (int R; (R = D.ReadAudio(Buf.data(), int32_t(Buf.size()))) > 0;) {
        const auto *S = reinterpret_cast<const int16_t *>(Buf.data());
        for (int i = 0; i + 1 < R / 2; i += 2)
            Left.push_back(S[i]);
    }
    return Left;
}

} // namespace

// Clips with their own sound, one after another without transitions, of lengths that fall anywhere
// within the mixer's blocks: each clip's sound starts on the sample of its place on the timeline,
// with no gap after the clip before it, however its file was encoded and resampled.
TEST(AudioConverter, EachClipsSoundStartsOnTheSampleOfItsJoin)
{
    const int64_t Lengths[] = {1013, 1237, 990, 1171, 1100};
    TStoryboard SB;
    int64_t Total = 0;
    std::vector<int64_t> Starts;
    for (int64_t Ms : Lengths) {
        const QString File = MarkedClip(Ms);
        ASSERT_FALSE(File.isEmpty());
        SB.Add(Clip(File, Ms), 0);
        Starts.push_back(Total);
        Total += Ms;
    }
    TAudioConverter C(nullptr, &SB.M);
    SB.Attach(C);
    C.FillPlayLists(&SB.M);
    testsupport::TempDir Dir;
    constexpr int32_t Rate = 48000;
    TOldOutputOptions O;
    InitOldOutputOptions(O);
    O.AudioCodec = QStringLiteral("pcm_s16le");
    O.AudioChannels = 2;
    O.AudioSampleRate = Rate;
    int Finished = 0;
    C.FOnFinishConvert = [&](TObject *) { ++Finished; };
    C.StartConvert(Dir.file(QStringLiteral("audio.wav")), O, Total, true);
    QElapsedTimer Clock;
    Clock.start();
    while (Finished == 0 && Clock.elapsed() < 120000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    ASSERT_EQ(Finished, 1);
    ASSERT_TRUE(C.ErrorMessage().isEmpty()) << C.ErrorMessage().toStdString();
    const std::vector<int16_t> S = LeftChannel(C.OutputAudioFile, Rate);
    ASSERT_GE(int64_t(S.size()), Total * Rate / 1000 - Rate / 100);

    const int64_t Ms = Rate / 1000;
    const int Loud = int(0.6 * 32767), Quiet = int(0.05 * 32767);
    for (size_t k = 0; k < Starts.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "clip " << k << " at " << Starts[k] << " ms");
        const int64_t Expected = Starts[k] * Ms;
        // The loud head of the clip's tone: the first loud sample from 40 ms before its place on.
        int64_t Onset = -1;
        for (int64_t i = std::max<int64_t>(0, Expected - 40 * Ms); i < int64_t(S.size()); ++i)
            if (std::abs(int(S[size_t(i)])) > Loud) {
                Onset = i;
                break;
            }
        ASSERT_GE(Onset, 0);
        EXPECT_NEAR(double(Onset - Expected) / double(Ms), 0.0, 1.0) << "ms after its place on the timeline";
        // No stretch of near silence around the join longer than the tone's own zero crossings.
        int64_t Run = 0, Longest = 0;
        for (int64_t i = std::max<int64_t>(0, Expected - 30 * Ms); i < Expected + 30 * Ms; ++i) {
            Run = std::abs(int(S[size_t(i)])) < Quiet ? Run + 1 : 0;
            Longest = std::max(Longest, Run);
        }
        EXPECT_LE(Longest, Ms) << "samples of near silence at the join";
    }
}
