// The clip sound pass: tempo stage lengths, saturating mixing, and the wave input mixer playing two
// prepared clip sounds with a crossfade, read block by block and through a whole encode.
#include "RenderJobSupport.h"
#include "platform/ffmedia/FFAdapters.h"
#include "platform/ffmedia/FFDecoder.h"
#include "platform/ffmedia/FFEncoder.h"
#include "platform/vcl/SkinControls.h"
#include "src/foundation/TempManager.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/render/ExportQueries.h"
#include "src/render/FrmMain.h"
#include "src/render/HeadlessRenderHost.h"
#include "src/render/Video.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/ProgramFolderScope.h"
#include "tests/common/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>
#include <tuple>

using testsupport::TempDir;

namespace
{

// A low mono rate keeps the arithmetic short: one second is 8000 samples or 16000 bytes.
constexpr int32_t Rate = 8000;

// Makes sounds of constant level and forms set up for the audio job, then reads the result back as
// 16-bit samples. With a constant level, one sample at a chosen second tells which clip sounds
// there and how loud.
class AudioMixTest : public renderjob::ProjectTest
{
protected:
    AudioMixTest() : ProjectTest(QStringLiteral("project.tmp")) {}

    // Seconds of a constant level (a share of full scale) in every channel.
    QString Piece(const QString &Name, double Level, double Seconds, int Channels = 1, int SampleRate = Rate)
    {
        const QString path = Dir.file(Name);
        // aevalsrc takes one expression per channel, separated by a bar. Any count other than 1
        // gives two channels. In 16 bits a level of 0.25 becomes 8192 and 0.5 becomes 16384.
        const QString levels = Channels == 1 ? QString::number(Level) : QStringLiteral("%1|%1").arg(Level);
        const bool ok = testsupport::RunFfmpeg(
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("aevalsrc=%1:s=%2:d=%3").arg(levels).arg(SampleRate).arg(Seconds),
             QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")},
            path);
        // An empty path means ffmpeg failed; callers assert on it before going on.
        return ok ? path : QString();
    }

    // Two clips of 3 s crossing in a 1 s transition, with the windows and slots the audio job makes.
    std::unique_ptr<TfrmMain> TwoClips(const QString &A, const QString &B)
    {
        auto form = std::make_unique<TfrmMain>(nullptr, &Host);
        form->ConvertOO.AudioChannels = 1;
        form->ConvertOO.AudioSampleRate = Rate;
        for (const QString &file : {A, B}) {
            form->VideoList.push_back(std::make_unique<TVideo>(form.get()));
            TVideo &v = *form->VideoList.back();
            v.TimeLength = 3000000;
            // Only the first clip has a transition. The clips are told apart by path, so A and B
            // must differ or both would get one.
            v.Transition.Duration = file == A ? 1000000 : 0;
            // The sound counts as already prepared, so the mixer can open it without a conversion
            // first.
            v.Audio->EndFile = file;
            v.Audio->Mode = render::tmMixing;
        }
        // The first window is the last second of clip one, 2 s to 3 s. The second is empty and
        // lies past the end of the track, so the last clip never fades.
        form->FFadePositions = {{2000000, 3000000}, {7000000, 7000000}};
        form->FReadSizeDecoder = {3000000, 3000000};
        // Each clip counts 10 ms short and the overlap is taken off once: 2990000 * 2 - 1000000 =
        // 4980000 µs, the 4.98 s the tests expect.
        form->FFadeCount = (3000000 - 10000) * 2 - 1000000;
        form->Numb = 0;
        form->FCount = 3000000;
        return form;
    }

    // Every sample the mixer gives until it ends the stream.
    static std::vector<int16_t> Drain(TfrmMain &Form)
    {
        std::vector<int16_t> out;
        std::vector<int16_t> block(1024);
        TInputWaveInfo info;
        info.SampleRate = Rate;
        info.Channels = 1;
        info.FrameSize = int32_t(block.size() * 2);
        // The bound stops a mixer that never ends its stream; 10000 blocks of 1024 samples are
        // 1280 s, far more than any track here.
        for (int calls = 0; calls < 10000; ++calls) {
            // TotalSize is the number of bytes already delivered, two per mono sample, and must be
            // renewed before each call together with the time derived from it.
            info.TotalSize = int64_t(out.size()) * 2;
            // Bytes to microseconds: 16000 bytes give 500000 * 16000 / 8000 = 1000000. TotalSize
            // makes the product 64-bit, which it needs: 5 s already reach 40000000000 before the
            // division.
            info.TimeStamp = 1000000 / 2 * info.TotalSize / (Rate * 1);
            const int32_t got =
                Form.WIAReadWaveData(Form.WIA.get(), reinterpret_cast<uint8_t *>(block.data()), info);
            // Only a negative result ends the stream. A result of zero appends nothing and the
            // loop asks again.
            if (got < 0)
                break;
            // The result is in bytes, so half of it is the number of samples; the rest of the
            // block holds old data.
            out.insert(out.end(), block.begin(), block.begin() + got / 2);
        }
        return out;
    }

    // Gives the sample at a time, the index rounded down: 0.5 s is sample 4000. Past the end it
    // gives -1 and not 0, so a track that is too short is not mistaken for silence.
    static int16_t At(const std::vector<int16_t> &Samples, double Seconds)
    {
        const size_t i = size_t(Seconds * Rate);
        return i < Samples.size() ? Samples[i] : int16_t(-1);
    }

    // A small video clip of Seconds with no sound; empty when ffmpeg cannot make it.
    QString MuteClip(const QString &Name, int Seconds)
    {
        const QString clip = Dir.file(Name);
        const bool made =
            testsupport::RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                    QStringLiteral("testsrc=s=32x24:r=5:d=%1").arg(Seconds),
                                    QStringLiteral("-c:v"), QStringLiteral("ffv1")},
                                   clip);
        return made ? clip : QString();
    }
    // A stereo 44.1 kHz job of one whole clip of Length µs with no transition.
    std::unique_ptr<TfrmMain> OneClipForm(const QString &Clip, int64_t Length)
    {
        auto form = std::make_unique<TfrmMain>(nullptr, &Host);
        form->ConvertOO.AudioChannels = 2;
        form->ConvertOO.AudioSampleRate = 44100;
        form->VideoList.push_back(std::make_unique<TVideo>(form.get()));
        TVideo &v = *form->VideoList.back();
        v.FileName = Clip;
        v.OrigTimeStart = 0;
        v.OrigTimeLength = Length;
        v.TimeLength = Length;
        v.Transition.Duration = 0;
        return form;
    }
};

} // namespace

TEST(AudioMix, TempoSequenceLengthsAndSaturatingMix)
{
    // The faster the clip, the shorter the sequence. Normal speed and slower share the longest
    // one, 40 ms.
    const struct {
        float Speed;
        int32_t Ms;
    } speeds[] = {{3.0f, 10}, {2.0f, 20}, {1.5f, 30}, {0.5f, 40}, {1.0f, 40}};
    for (const auto &row : speeds)
        EXPECT_EQ(SoundTouchSequenceMs(row.Speed), row.Ms) << row.Speed;

    // The rule is block + source * volume / 128, held to the 16-bit range, with 128 as full
    // volume. So 100 + 1000 * 32 / 128 = 350, while 30000 + 30000 would be 60000 and stops at
    // 32767.
    const struct {
        int16_t Block, Source;
        int32_t Volume;
        int16_t Expect;
    } mixes[] = {{30000, 30000, 128, 32767}, {-20000, -20000, 64, -30000}, {-30000, -30000, 128, -32768},
                 {1234, 30000, 0, 1234},     {100, 1000, 32, 350},         {0, -1000, 96, -750}};
    for (const auto &row : mixes) {
        // The mix is written into the block itself, so a copy is used and the row keeps its input
        // for the message.
        int16_t block = row.Block;
        MixWaveSamples(&block, &row.Source, 1, row.Volume);
        EXPECT_EQ(block, row.Expect) << row.Block << " + " << row.Source << " @" << row.Volume;
    }
}

TEST_F(AudioMixTest, ClipsFollowEachOtherWithACrossfadeAndTheStreamEndsOnTime)
{
    // The first clip's sound lasts 1 s of its 3 s slot: silence follows until its window.
    const QString a = Piece(QStringLiteral("a.wav"), 0.25, 1.0);
    const QString b = Piece(QStringLiteral("b.wav"), 0.5, 3.0);
    ASSERT_FALSE(a.isEmpty() || b.isEmpty());
    auto form = TwoClips(a, b);
    form->InitAudioList();
    ASSERT_EQ(form->FFDecoders.size(), 2u);
    // At normal speed a clip gets no tempo stage; its entry stays null.
    EXPECT_EQ(form->ArrSoundTouch[0], nullptr);

    const std::vector<int16_t> out = Drain(*form);
    EXPECT_NEAR(double(out.size()) / Rate, double(form->FFadeCount) / 1e6, 0.15);
    // 0.25 of full scale is 8192; the tolerance of 2 leaves room for rounding only.
    EXPECT_NEAR(At(out, 0.5), 8192, 2);
    // The sound ended at 1 s and the window opens at 2 s, so between them the samples are exactly
    // zero.
    EXPECT_EQ(At(out, 1.5), 0);
    // Only the incoming clip sounds in the window, rising linearly; each block takes the volume of
    // its first sample (a block is at most 1024 samples, 16 steps of 128).
    EXPECT_NEAR(At(out, 2.75), 16384 * 96 / 128, 16384 * 17 / 128);
    EXPECT_LT(At(out, 2.1), At(out, 2.5));
    EXPECT_LT(At(out, 2.5), At(out, 2.9));
    EXPECT_NEAR(At(out, 4.0), 16384, 2);
    // Numb started at 0; draining the stream moved it on to the second clip.
    EXPECT_EQ(form->Numb, 1);
}

TEST_F(AudioMixTest, AClipAtDoubleSpeedGoesThroughTheTempoStage)
{
    // Twice the slot's length, so that at double speed the sound fills the 3 s exactly.
    const QString a = Piece(QStringLiteral("a.wav"), 0.25, 6.0);
    const QString b = Piece(QStringLiteral("b.wav"), 0.5, 3.0);
    ASSERT_FALSE(a.isEmpty() || b.isEmpty());
    auto form = TwoClips(a, b);
    // Must be set before InitAudioList, which decides there whether the clip gets a tempo stage.
    form->VideoList[0]->FSpeedVideo = 2.0f;
    form->InitAudioList();
    ASSERT_NE(form->ArrSoundTouch[0], nullptr);
    const std::vector<int16_t> out = Drain(*form);
    // Six seconds of sound fill the three-second slot; the level stays.
    EXPECT_NEAR(double(out.size()) / Rate, double(form->FFadeCount) / 1e6, 0.15);
    // The margin is wider than for the second clip, because this sound is reshaped by the tempo
    // stage and that one is played unchanged.
    EXPECT_NEAR(At(out, 1.0), 8192, 200);
    EXPECT_NEAR(At(out, 4.0), 16384, 2);
}

TEST_F(AudioMixTest, TheClipSoundPassWritesOneFileOfTheTrackLength)
{
    const QString a = Piece(QStringLiteral("a.wav"), 0.25, 3.0, 2, 44100);
    const QString b = Piece(QStringLiteral("b.wav"), 0.5, 3.0, 2, 44100);
    ASSERT_FALSE(a.isEmpty() || b.isEmpty());
    auto form = TwoClips(a, b);
    // Replaces the mono 8000 Hz set by TwoClips, so that the job matches the stereo 44.1 kHz
    // pieces.
    form->ConvertOO.AudioChannels = 2;
    form->ConvertOO.AudioSampleRate = 44100;
    form->CheckBoxAudio->SetChecked(false);
    form->JoinAudioFile();
    // The output name is known as soon as the join has started, before the file is complete.
    ASSERT_EQ(form->JoinedAudioFile, Dir.file(QStringLiteral("Out.mp3")));
    QDeadlineTimer deadline(60000);
    // Pumps events instead of sleeping, so that notifications queued for this thread are
    // delivered. The deadline of 60 s turns a stalled encode into a failed assertion.
    while (!form->FConverterFinished && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(form->FConverterFinished);

    // The left channel at the mixer's rate.
    TFFDecoder decoder;
    // The wanted format is set before LoadFile. Decoding at Rate lets At be used on a 44.1 kHz
    // file.
    decoder.DesireAudioChannels = 2;
    decoder.DesireAudioSampleRate = Rate;
    ASSERT_TRUE(decoder.LoadFile(form->JoinedAudioFile));
    std::vector<int16_t> samples(2048);
    std::vector<int16_t> all;
    int32_t got = 0;
    while ((got = decoder.ReadAudio(reinterpret_cast<uint8_t *>(samples.data()), 4096)) > 0)
        for (int32_t k = 0; k < got / 2; k += 2)
            all.push_back(samples[size_t(k)]);
    EXPECT_NEAR(double(all.size()) / Rate, 4.98, 0.1);
    // MP3 is lossy, so the levels get a far wider margin than samples taken straight from the
    // mixer.
    EXPECT_NEAR(At(all, 1.0), 8192, 400);
    EXPECT_NEAR(At(all, 4.0), 16384, 800);
}

TEST_F(AudioMixTest, QueriesAboutTheProjectMusicAndTheClipsOwnSound)
{
    auto form = std::make_unique<TfrmMain>(nullptr, &Host);
    EXPECT_FALSE(GetAudioReplaceMixing(*form));
    // Adds a clip with one attached sound for each end file; an empty end file stands for a sound
    // that has no prepared piece yet.
    auto clip = [&form](render::TMode Mode, const std::vector<QString> &EndFiles) {
        form->VideoList.push_back(std::make_unique<TVideo>(form.get()));
        form->VideoList.back()->Audio->Mode = Mode;
        for (const QString &end : EndFiles)
            form->VideoList.back()->Audio->AudioFiles.push_back({QStringLiteral("a.wav"), end, 0, 0});
    };
    // A clip with a prepared piece is passed over; the next one still counts.
    clip(render::tmReplaceMixing, {QString(), QStringLiteral("piece.flac")});
    // This clip has no prepared piece either, but its mode is plain replacing, so the answer stays
    // false.
    clip(render::tmReplace, {QString()});
    EXPECT_FALSE(GetAudioReplaceMixing(*form));
    // The right mode and no prepared piece at all: this is the clip that turns the answer to true.
    clip(render::tmReplaceMixing, {QString(), QString()});
    EXPECT_TRUE(GetAudioReplaceMixing(*form));
    EXPECT_EQ(GetCreateVideoMusicVolume(), 128);

    // Mixing on without any music is no mixing.
    Doc.SetMixMusic(true);
    Doc.AudioList->AudioFiles.clear();
    EXPECT_FALSE(IsProjectMusicMixing(Host));
    TAudioFile music;
    music.FileName = QStringLiteral("song.mp3");
    Doc.AudioList->AudioFiles.push_back(music);
    EXPECT_TRUE(IsProjectMusicMixing(Host));
    // Both conditions are needed: with the music still in the list, clearing the flag alone ends
    // the mixing.
    Doc.SetMixMusic(false);
    EXPECT_FALSE(IsProjectMusicMixing(Host));
}

TEST_F(AudioMixTest, ClipByClipPiecesAreCutPaddedAndJoinedIntoTheTrack)
{
    // Clips of 2 s and 3 s with their own tones; the first is cut to 0.5..2 s and crosses into the
    // second in a transition of 2 s, capped to half of the first clip.
    const QString a = Dir.file(QStringLiteral("a.mkv"));
    const QString b = Dir.file(QStringLiteral("b.mkv"));
    // The levels differ, 8192 against 16384 in 16 bits, so the joined track shows which clip is
    // heard at a given time.
    for (const auto &[file, seconds, level] : {std::tuple{a, 2, 0.25}, std::tuple{b, 3, 0.5}})
        ASSERT_TRUE(testsupport::RunFfmpeg(
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("testsrc=s=32x24:r=5:d=%1").arg(seconds), QStringLiteral("-f"),
             QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("aevalsrc=%1|%1:s=44100:d=%2").arg(level).arg(seconds), QStringLiteral("-c:v"),
             QStringLiteral("ffv1"), QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")},
            file));
    auto form = std::make_unique<TfrmMain>(nullptr, &Host);
    form->ConvertOO.AudioChannels = 2;
    form->ConvertOO.AudioSampleRate = 44100;
    form->CheckBoxAudio->SetChecked(false);
    struct TClip {
        QString File;
        int64_t Start, Length;
        int32_t Transition;
    };
    for (const TClip &c : {TClip{a, 500000, 1500000, 2000000}, TClip{b, 0, 3000000, 0}}) {
        form->VideoList.push_back(std::make_unique<TVideo>(form.get()));
        TVideo &v = *form->VideoList.back();
        v.FileName = c.File;
        v.OrigTimeStart = c.Start;
        v.OrigTimeLength = c.Length;
        v.TimeLength = c.Length;
        v.Transition.Duration = c.Transition;
    }
    form->StartAudioCreate();
    ASSERT_EQ(form->FFadePositions.size(), 2u);
    // The first clip is 1.5 s long after its cut, so the 2 s asked for shrink to 1500000 / 2 =
    // 750000, and the cap is written back into the clip.
    EXPECT_EQ(form->VideoList[0]->Transition.Duration, 750000);
    // The window closes with the clip at 1.5 s and opens one capped transition earlier: 1500000 -
    // 750000 = 750000.
    EXPECT_EQ(form->FFadePositions[0].StartTime, 750000);
    EXPECT_EQ(form->FFadePositions[0].EndTime, 1500000);
    // Progress is counted in steps of 10 ms: 1500000 µs are 150 and 3000000 µs are 300.
    EXPECT_EQ(form->ConvertDurration, 150 + 300);
    // The piece is named by the clip's index and its file name, with the new extension added after
    // the old one.
    EXPECT_EQ(form->VideoList[0]->Audio->EndFile, form->EditPath->Text() + QStringLiteral("0a.mkv.mp3"));

    QDeadlineTimer deadline(60000);
    // Two stages have to end: the conversion of the pieces and then the join. The converter's flag
    // alone could be seen before the join has begun, so the track must also be named and the
    // encoder idle.
    while (!(form->FConverterFinished && !form->JoinedAudioFile.isEmpty() && !form->FFEncoder->Working()) &&
           !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_FALSE(form->JoinedAudioFile.isEmpty());
    ASSERT_FALSE(form->FFEncoder->Working());

    TFFDecoder decoder;
    decoder.DesireAudioChannels = 2;
    decoder.DesireAudioSampleRate = Rate;
    ASSERT_TRUE(decoder.LoadFile(form->JoinedAudioFile));
    std::vector<int16_t> samples(2048);
    std::vector<int16_t> left;
    int32_t got = 0;
    while ((got = decoder.ReadAudio(reinterpret_cast<uint8_t *>(samples.data()), 4096)) > 0)
        for (int32_t k = 0; k < got / 2; k += 2)
            left.push_back(samples[size_t(k)]);
    EXPECT_NEAR(double(left.size()) / Rate, double(form->FFadeCount) / 1e6, 0.1);
    // 0.3 s lies before the window opens at 0.75 s and 3.0 s well after it closes at 1.5 s, so
    // each check hears one clip at its full level.
    EXPECT_NEAR(At(left, 0.3), 8192, 400);
    EXPECT_NEAR(At(left, 3.0), 16384, 800);
}

TEST(AudioMix, TrimmedPieceNamesAreShortenedAndNeverGivenTwice)
{
    // The same list goes through all three calls; names given earlier are remembered in it, and
    // the last case depends on that.
    QStringList taken;
    const QString longName = QString(120, QLatin1Char('n')) + QStringLiteral(".wav");
    // The 120 letters are cut to 99 and a tilde marks the cut, while the extension is kept. The
    // two numbers are written in front without a separator.
    EXPECT_EQ(TrimmedPieceName(QStringLiteral("/w/"), 0, 2, QStringLiteral("/m/") + longName, taken),
              QStringLiteral("/w/02") + QString(99, QLatin1Char('n')) + QStringLiteral("~.wav.flac"));
    EXPECT_EQ(TrimmedPieceName(QStringLiteral("/w/"), 1, 11, QStringLiteral("/m/a.wav"), taken),
              QStringLiteral("/w/111a.wav.flac"));
    // Numbers 11 and 1 run together to the same 111 as 1 and 11 before, so the plain name is
    // already taken and a counter is put before the last extension.
    EXPECT_EQ(TrimmedPieceName(QStringLiteral("/w/"), 11, 1, QStringLiteral("/m/a.wav"), taken),
              QStringLiteral("/w/111a.wav 1.flac"));
}

TEST_F(AudioMixTest, StartTrimsAttachedSoundsAndRunsTheChainToOneTrack)
{
    const QString clip = MuteClip(QStringLiteral("clip.mkv"), 3);
    ASSERT_FALSE(clip.isEmpty());
    const QString voice = Piece(QStringLiteral("voice.wav"), 0.5, 4.0, 2, 44100);
    ASSERT_FALSE(voice.isEmpty());
    auto form = OneClipForm(clip, 3000000);
    form->CheckBoxAudio->SetChecked(false);
    TVideo &v = *form->VideoList.back();
    v.Audio->Mode = render::tmReplace;
    // The last two values are start and length: this sound gives seconds 1 to 3 of the voice and
    // the next one its first second, together the 3 s of the clip.
    v.Audio->AudioFiles.push_back({voice, QString(), 1000000, 2000000});
    v.Audio->AudioFiles.push_back({voice, QString(), 0, 1000000});
    // "Random Effects" gives every clip a transition style of the table.
    form->CheckBoxRandom->SetChecked(true);
    form->ButtonAudioItemsClick(form.get());
    EXPECT_GE(v.Transition.Index, 1);
    EXPECT_LE(v.Transition.Index, 239);
    // The first digit is the sound's place within the clip and the second the clip's index, so the
    // second sound of clip 0 starts with 10.
    EXPECT_EQ(v.Audio->AudioFiles[0].EndFile, form->EditPath->Text() + QStringLiteral("00voice.wav.flac"));
    EXPECT_EQ(v.Audio->AudioFiles[1].EndFile, form->EditPath->Text() + QStringLiteral("10voice.wav.flac"));

    QDeadlineTimer deadline(90000);
    // Trimming, converting and joining all have to finish before the file can be read, hence the
    // longer deadline of 90 s.
    while (!(!form->JoinedAudioFile.isEmpty() && !form->FFEncoder->Working() && form->FConverterFinished) &&
           !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_FALSE(form->JoinedAudioFile.isEmpty());
    TFFDecoder decoder;
    decoder.DesireAudioChannels = 2;
    decoder.DesireAudioSampleRate = Rate;
    ASSERT_TRUE(decoder.LoadFile(form->JoinedAudioFile));
    std::vector<int16_t> samples(2048);
    std::vector<int16_t> left;
    int32_t got = 0;
    while ((got = decoder.ReadAudio(reinterpret_cast<uint8_t *>(samples.data()), 4096)) > 0)
        for (int32_t k = 0; k < got / 2; k += 2)
            left.push_back(samples[size_t(k)]);
    // The two trimmed pieces (2 s and 1 s) fill the clip's 3 s slot.
    EXPECT_NEAR(double(left.size()) / Rate, double(form->FFadeCount) / 1e6, 0.1);
    // 1.0 s falls into the first piece, which covers 0 to 2 s, and 2.5 s into the second. Both
    // come from the same voice, so the level is the same.
    EXPECT_NEAR(At(left, 1.0), 16384, 800);
    EXPECT_NEAR(At(left, 2.5), 16384, 800);
}

TEST_F(AudioMixTest, ABlockOnAZeroLengthTransitionTakesTheIncomingClipWhole)
{
    const QString a = Piece(QStringLiteral("a.wav"), 0.25, 3.0);
    const QString b = Piece(QStringLiteral("b.wav"), 0.5, 3.0);
    ASSERT_FALSE(a.isEmpty() || b.isEmpty());
    auto form = TwoClips(a, b);
    form->VideoList[0]->Transition.Duration = 0;
    // Start and end coincide at the end of the first clip, so there is no span over which a volume
    // could rise.
    form->FFadePositions[0] = {3000000, 3000000};
    form->InitAudioList();
    std::vector<int16_t> block(512);
    TInputWaveInfo info;
    info.SampleRate = Rate;
    info.Channels = 1;
    info.FrameSize = int32_t(block.size() * 2);
    // The time and the byte count must agree, as they do in Drain: 3 s are 48000 bytes, and 500000
    // * 48000 / 8000 = 3000000. That puts the block right on the empty window.
    info.TimeStamp = 3000000;
    info.TotalSize = int64_t(3) * Rate * 2;
    const int32_t got =
        form->WIAReadWaveData(form->WIA.get(), reinterpret_cast<uint8_t *>(block.data()), info);
    ASSERT_GT(got, 0);
    // The outgoing clip is silent and the incoming one at full volume from the first sample on,
    // with no step in between.
    EXPECT_EQ(form->FVolumes[0], 0);
    EXPECT_EQ(form->FVolumes[1], 128);
    EXPECT_NEAR(block[0], 16384, 2);
}

TEST_F(AudioMixTest, AMissingSilenceFileStopsTheJobInsteadOfLeavingItWaiting)
{
    // A clip without sound is padded with the shipped silence, which this program folder lacks.
    const QString clip = MuteClip(QStringLiteral("mute.mkv"), 1);
    ASSERT_FALSE(clip.isEmpty());
    TempDir bare;
    // Has to stay alive until StartAudioCreate has run, because the silence file is looked up
    // during that call.
    const testsupport::ProgramFolderScope program(bare.path() + QLatin1Char('/'));

    auto form = OneClipForm(clip, 1000000);
    form->StartAudioCreate();
    // No events are pumped before this check: the failure is reported before StartAudioCreate
    // returns.
    EXPECT_TRUE(Host.Finished);
    EXPECT_FALSE(Host.FinishedSuccess);
    EXPECT_TRUE(Host.Messages.join(QLatin1Char('\n')).contains(QStringLiteral("Silent.flac")))
        << Host.Messages.join(QLatin1Char('\n')).toStdString();
    // Nothing may stay queued, or the converter would go on working for a job already reported as
    // ended.
    EXPECT_EQ(form->FConverter->TasksCount(), 0);
}

TEST_F(AudioMixTest, WithProjectMusicTheTrackIsTheMusicMixAndItsLengthGoesToTheVideo)
{
    const QString clip = MuteClip(QStringLiteral("clip.mkv"), 3);
    ASSERT_FALSE(clip.isEmpty());
    const QString song = Piece(QStringLiteral("song.wav"), 0.5, 1.5, 2, 44100);
    ASSERT_FALSE(song.isEmpty());
    TAudioFile music;
    music.FileName = song;
    // Source and prepared file are the same, so the song is used as it is.
    music.EndFile = song;
    Doc.AudioList->AudioFiles.push_back(music);
    Doc.SetMixMusic(false);

    auto form = OneClipForm(clip, 3000000);
    form->StartAudioCreate();
    // One clip of 3 s less the 10 ms taken off each clip; the gauge counts the same length in
    // steps of 10 ms, which gives 299.
    EXPECT_EQ(form->FFadeCount, 2990000);
    EXPECT_EQ(form->AudioGauge.Max, 299);
    ASSERT_EQ(form->JoinedAudioFile, Dir.file(QStringLiteral("Out.mp3")));

    // The end of the mix would start the video; here it is taken where the encoder ends.
    bool ended = false;
    // Takes the place of the job's own handler, so the video pass does not begin. Only a TaskIndex
    // of -1 is taken as the end of the whole run.
    form->FFEncoder->OnTerminate = [&ended](TFFEncoder *, const TTerminateInfo &Info) {
        if (Info.TaskIndex == -1)
            ended = true;
    };
    QDeadlineTimer deadline(60000);
    while (!ended && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(ended);
    TFFDecoder decoder;
    decoder.DesireAudioChannels = 2;
    decoder.DesireAudioSampleRate = Rate;
    ASSERT_TRUE(decoder.LoadFile(form->JoinedAudioFile));
    std::vector<int16_t> samples(2048);
    std::vector<int16_t> left;
    int32_t got = 0;
    while ((got = decoder.ReadAudio(reinterpret_cast<uint8_t *>(samples.data()), 4096)) > 0)
        for (int32_t k = 0; k < got / 2; k += 2)
            left.push_back(samples[size_t(k)]);
    // The 1.5 s song, then silence to the end of the track.
    EXPECT_NEAR(double(left.size()) / Rate, 2.99, 0.1);
    EXPECT_NEAR(At(left, 1.0), 16384, 800);
    // Exactly 0 is expected, and since At gives -1 past the end, this also shows that the silence
    // was really written.
    EXPECT_EQ(At(left, 2.5), 0);

    // A track of 40 minutes hands 2400000000 microseconds to the video job.
    form->AudioGauge.SetMax(240000);
    form->CheckBoxAudio->SetChecked(false);
    TTerminateInfo end;
    end.TaskIndex = -1;
    end.Finished = true;
    // Called directly with a made-up end notice, because the handler set above keeps the encoder's
    // own notice from reaching it.
    form->MainMusicStartVideo(form->FFEncoder.get(), end);
    EXPECT_EQ(form->FinishConvert.load(), int64_t(2400000000));
}
