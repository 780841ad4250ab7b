// Mixing audio playlists into one file for an export.
#include "src/audio/BassPlaylistsConverter.h"
#include "platform/ffmedia/FFDecoder.h"
#include "platform/vcl/Timer.h"
#include "src/audio/BassPlaylist.h"
#include "src/timeline/VolumeMapControl.h"
#include "tests/platform/ffmedia/MediaFixtures.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <cmath>
#include <functional>

namespace
{

// A 2 s stereo sine at 44100 Hz with the lavfi source's amplitude of 1/8.
QString Tone(int Hz)
{
    // The pitch is part of the file name, so that two tones never share a file. The sine source is
    // mono, and "-ac 2" puts the same signal on both channels.
    return mediafixtures::Make(QStringLiteral("sine%1.wav").arg(Hz),
                               {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                QStringLiteral("sine=f=%1:r=44100:d=2").arg(Hz), QStringLiteral("-ac"),
                                QStringLiteral("2"), QStringLiteral("-f"), QStringLiteral("wav")});
}

// Times are in milliseconds. Speed, volume and fades keep the track's defaults; tests that need
// others set them on the returned object.
TBassTrack *NewTrack(const QString &File, int64_t CutBegin, int64_t CutEnd, int64_t BeforeSilent)
{
    auto *T = new TBassTrack();
    T->FileName = File;
    T->CutBegin = CutBegin;
    T->CutEnd = CutEnd;
    T->BeforeSilent = BeforeSilent;
    return T;
}

TOldOutputOptions WavOptions()
{
    // The defaults are filled in first and then overridden. Rate and channels equal those of the
    // tones and of DecodeAll, so levels can be compared without a resampling step in between.
    TOldOutputOptions O;
    InitOldOutputOptions(O);
    O.AudioCodec = QStringLiteral("pcm_s16le");
    O.AudioChannels = 2;
    O.AudioSampleRate = 44100;
    return O;
}

// Serves the main loop until Done or the time is up; Each runs at every pass.
bool ServeUntil(const std::function<bool()> &Done, int Ms, const std::function<void()> &Each = nullptr)
{
    QElapsedTimer T;
    T.start();
    while (!Done()) {
        // Checked after Done, so a condition that already holds counts as success even when the
        // time is up.
        if (T.elapsed() > Ms)
            return false;
        // The converter's stages are moved on by a timer, which fires only while events are
        // processed.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (Each)
            Each();
        // A short sleep keeps this loop from taking a whole processor core while the encoder
        // works.
        QThread::msleep(2);
    }
    return true;
}

// Gives interleaved 16-bit stereo at 44100 Hz whatever the file's own format, so size / 2 / 44100
// is the length in seconds. A file that cannot be opened gives an empty result.
std::vector<int16_t> DecodeAll(const QString &File)
{
    TFFDecoder D;
    D.DesireAudioChannels = 2;
    D.DesireAudioSampleRate = 44100;
    std::vector<int16_t> All;
    if (!D.LoadFile(File))
        return All;
    std::vector<uint8_t> Buf(65536);
    // ReadAudio returns a byte count, hence R / 2 samples. Zero or a negative result ends the
    // loop.
    for (int R; (R = D.ReadAudio(Buf.data(), int32_t(Buf.size()))) > 0;) {
        auto *S = reinterpret_cast<const int16_t *>(Buf.data());
        All.insert(All.end(), S, S + R / 2);
    }
    return All;
}

// Level of the samples between two times in seconds, both channels together. Since an empty
// stretch also gives 0, a check for silence needs a check of the length beside it.
double Rms(const std::vector<int16_t> &S, double From, double To)
{
    // Whole frames are counted first and then doubled, so the range begins on a left sample: 0.5 s
    // is frame 22050, index 44100. The end is held to the samples there are.
    size_t A = size_t(From * 44100) * 2, B = std::min(S.size(), size_t(To * 44100) * 2);
    double Sum = 0;
    for (size_t i = A; i < B; ++i)
        Sum += double(S[i]) * S[i];
    return B > A ? std::sqrt(Sum / double(B - A)) : 0;
}

// Matches the names of both the intermediate and the final stage, so a leftover from either shows
// up in the list.
QStringList StageFiles(const QString &Folder)
{
    return QDir(Folder).entryList({QStringLiteral("MergeAudio*"), QStringLiteral("FinalMerge*")},
                                  QDir::Files);
}

// Two tones on two rows with an empty row between them, the second starting 1 s later.
void TwoToneRows(TAllBassPlaylists &All, const QString &A, const QString &B)
{
    auto *P1 = new TBassPlaylist();
    P1->Add(NewTrack(A, 0, 2000, 0));
    All.Add(P1);
    All.Add(new TBassPlaylist()); // an empty row is skipped
    auto *P2 = new TBassPlaylist();
    P2->Add(NewTrack(B, 0, 2000, 1000));
    All.Add(P2);
}

} // namespace

// Checks the naming and format rules on their own, without starting a conversion.
TEST(BassPlaylistsConverter, NamesAndTempoSettings)
{
    struct {
        // For aac the video codec decides the extension: with h263 it is .mp3, with libx264 .mkv.
        // The other rows follow the audio codec alone.
        const char *Audio, *Video, *Ext;
    } Exts[] = {{"libfaac", "", ".mp4"}, {"libmp3lame", "", ".mp3"}, {"libopencore_amrnb", "", ".amr"},
                {"mp2", "", ".mp2"},     {"ac3", "", ".ac3"},        {"libvorbis", "", ".ogg"},
                {"wmav2", "", ".wma"},   {"flac", "", ".flac"},      {"pcm_u8", "", ".wav"},
                {"aac", "h263", ".mp3"}, {"aac", "libx264", ".mkv"}};
    for (const auto &C : Exts)
        EXPECT_EQ(AudioEncoderToFileExt(QLatin1String(C.Audio), QLatin1String(C.Video)), QLatin1String(C.Ext))
            << C.Audio << " " << C.Video;

    struct {
        // The sequence gets shorter as the tempo rises, and stays at 40 ms for normal and slower
        // playback.
        double Tempo;
        int32_t Ms;
    } Seq[] = {{1.5, 30}, {2.5, 15}, {0.5, 40}, {1.0, 40}};
    for (const auto &C : Seq)
        EXPECT_EQ(TempoSequenceMs(C.Tempo), C.Ms) << C.Tempo;

    testsupport::TempDir Dir;
    EXPECT_EQ(UniqueFileName(Dir.path(), QStringLiteral("MergeAudio"), QStringLiteral(".mkv")),
              Dir.path() + QStringLiteral("/MergeAudio.mkv"));
    // The temporary QFile closes at the end of this statement and leaves an empty file, which is
    // enough to make the plain name taken.
    QFile(Dir.file(QStringLiteral("MergeAudio.mkv"))).open(QIODevice::WriteOnly);
    EXPECT_EQ(UniqueFileName(Dir.path(), QStringLiteral("MergeAudio"), QStringLiteral(".mkv")),
              Dir.path() + QStringLiteral("/MergeAudio_0.mkv"));

    TBassPlaylistsConverter C;
    // Only the folder of this name is used for a stage's file; the name comes from the stage and
    // the extension from its encoder.
    C.FOutputFile = Dir.file(QStringLiteral("out.mkv"));
    struct {
        const char *Codec, *VideoCodec;
        // AC-3 goes no higher than 48000 Hz, so a request for 96000 is brought down to that, while
        // 44100 passes through for the other encoders.
        int32_t Rate;
        const char *OutCodec;
        int32_t OutRate;
        const char *Ext;
    } Stages[] = {{"libfaac", "", 48000, "ac3", 48000, ".mkv"},
                  {"libfaac", "", 96000, "ac3", 48000, ".mkv"},
                  {"aac", "h263", 44100, "libmp3lame", 44100, ".mp3"},
                  {"pcm_s16le", "", 44100, "pcm_s16le", 44100, ".wav"}};
    for (const auto &S : Stages) {
        C.FVideoOptions.AudioCodec = QLatin1String(S.Codec);
        C.FVideoOptions.VideoCodec = QLatin1String(S.VideoCodec);
        C.FVideoOptions.AudioSampleRate = S.Rate;
        TOldOutputOptions O;
        C.StageOutput(QStringLiteral("FinalMerge"), O);
        EXPECT_EQ(O.AudioCodec, QLatin1String(S.OutCodec)) << S.Codec;
        EXPECT_EQ(O.AudioSampleRate, S.OutRate) << S.Codec;
        EXPECT_EQ(O.FileName, Dir.path() + QStringLiteral("/FinalMerge") + QLatin1String(S.Ext)) << S.Codec;
    }
}

// BuildTracksParams places a playlist's tracks on the output's time line, turning milliseconds
// into microseconds.
TEST(BassPlaylistsConverter, PlacementAndFades)
{
    TVolumeMapControl Envelope;
    Envelope.AddPoint({0, 50}, false);
    TBassPlaylist P;
    // A silence of 500 ms and then 2000 ms of sound put it at 0.5 to 2.5 s. Two fades of 1500 do
    // not fit into 2000, so each becomes 1000.
    TBassTrack *Faded = NewTrack(QStringLiteral("a.wav"), 1000, 3000, 500);
    Faded->FaderIn = 1500;
    Faded->FaderOut = 1500;
    Faded->VolumeTrack = 80;
    Faded->VolumeMapControlTrack = &Envelope;
    P.Add(Faded);
    TBassTrack *Fast = NewTrack(QStringLiteral("b.wav"), 0, 4000, 0);
    // 4000 ms of file at double speed fill 2.5 to 4.5 s. The fades are not divided by the speed:
    // 300 ms stays 300000 microseconds.
    Fast->Speed = 2.0f;
    Fast->FaderIn = 300;
    Fast->FaderOut = 200;
    P.Add(Fast);
    P.Add(NewTrack(QStringLiteral("c.wav"), 0, 2000, 5000)); // crosses the project's end
    P.Add(NewTrack(QStringLiteral("d.wav"), 0, 2000, 0));    // after it

    TBassPlaylistsConverter C;
    // Ten seconds. The third track would run from 9.5 to 11.5 s and is cut here, and the fourth
    // would start only after that.
    C.FOutputDuration = 10000000;
    C.BuildTracksParams(P);
    const auto &T = C.TracksParams();
    // There is an entry for each track, placed or not, so an index here is also the track's index
    // in the playlist.
    ASSERT_EQ(T.size(), 4u);
    struct {
        int64_t Begin, End, FaderIn, FaderOut;
    } Want[] = {{500000, 2500000, 1000000, 1000000}, // fades longer than the cut: half each
                {2500000, 4500000, 300000, 200000},  // 4 s at speed 2 take 2 s
                {9500000, 10000000, 0, 0}};          // cut at the project's length
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(T[i]) << i;
        EXPECT_EQ(T[i]->BeginTime, Want[i].Begin) << i;
        EXPECT_EQ(T[i]->EndTime, Want[i].End) << i;
        EXPECT_EQ(T[i]->FaderIn, Want[i].FaderIn) << i;
        EXPECT_EQ(T[i]->FaderOut, Want[i].FaderOut) << i;
    }
    EXPECT_FALSE(T[3]) << "tracks after the project's end are not placed";
    EXPECT_EQ(T[0]->Volume, 80);
    EXPECT_EQ(T[0]->VolumeControlMap->GetVolume(0), 50) << "the envelope is copied";
    // The duration is the time heard at the track's speed, while the cut begin is a place in the
    // source file.
    EXPECT_EQ(C.AudioFiles()[1].Duration, 2000000);
    EXPECT_EQ(C.AudioFiles()[0].CutBegin, 1000000);

    // Halves round to the even neighbour: 1.5 and 2.5 both give 2. Results beyond 16 bits are held
    // at the limits, so 60000 becomes 32767.
    struct {
        int16_t In;
        float Gain;
        int16_t Out;
    } Gains[] = {{1000, 0.5f, 500}, {3, 0.5f, 2}, {5, 0.5f, 2}, {30000, 2.0f, 32767}, {-30000, 2.0f, -32768}};
    for (const auto &G : Gains) {
        int16_t S = G.In;
        ApplyGainS16(&S, 1, G.Gain);
        EXPECT_EQ(S, G.Out) << G.In << " x " << G.Gain;
    }
}

// Two tones on two rows, the second starting 1 s later, mixed into a 3 s file.
TEST(BassPlaylistsConverter, MixesTwoTonesIntoOneFile)
{
    const QString A = Tone(440), B = Tone(1000);
    ASSERT_FALSE(A.isEmpty());
    ASSERT_FALSE(B.isEmpty());
    testsupport::TempDir Dir;
    TAllBassPlaylists All;
    TwoToneRows(All, A, B);

    TBassPlaylistsConverter C;
    int Finished = 0;
    C.FFinishConverter = [&](TObject *) { ++Finished; };
    // The given name supplies the folder. The finished file is FinalMerge.wav beside it, and
    // FOutputFile is changed to that name.
    C.StartConvert(Dir.file(QStringLiteral("audio.wav")), &All, WavOptions(), 3000, true);
    // The stages run from the event loop, so the finish event comes during this wait.
    ASSERT_TRUE(ServeUntil([&] { return Finished > 0; }, 60000));
    EXPECT_EQ(Finished, 1);
    EXPECT_TRUE(C.ErrorMessage().isEmpty()) << C.ErrorMessage().toStdString();
    EXPECT_FLOAT_EQ(C.EncodeProgress(), 100.0f);
    EXPECT_EQ(C.FOutputFile, Dir.path() + QStringLiteral("/FinalMerge.wav"));
    EXPECT_EQ(StageFiles(Dir.path()), QStringList{QStringLiteral("FinalMerge.wav")})
        << "intermediate files are removed";

    const std::vector<int16_t> S = DecodeAll(C.FOutputFile);
    EXPECT_NEAR(double(S.size()) / 2 / 44100, 3.0, 0.05);
    // The level of a single tone is the yardstick for the mix. The windows keep 0.2 s away from
    // the places where a tone starts or stops.
    const double One = Rms(DecodeAll(A), 0.2, 0.8);
    // A source that decoded to silence would let the comparisons below pass with nothing in the
    // mix. A sine with a peak near 4096 has a level of about 2900.
    ASSERT_GT(One, 1000);
    EXPECT_NEAR(Rms(DecodeAll(B), 0.2, 0.8), One, One * 0.01);
    EXPECT_NEAR(Rms(S, 0.2, 0.8), One, One * 0.05) << "the first tone alone, unchanged";
    // Two tones of different pitch add in power, not in amplitude, so equal levels give the square
    // root of 2 times one of them.
    EXPECT_NEAR(Rms(S, 1.2, 1.8), One * std::sqrt(2.0), One * 0.05) << "both tones summed";
    EXPECT_NEAR(Rms(S, 2.2, 2.8), One, One * 0.05) << "the second tone alone";
}

// Stages that only feed another encode are lossless whatever the export's encoder: the mix is the
// one a wave export gets, sample for sample.
TEST(BassPlaylistsConverter, LosslessStagesKeepTheMixExact)
{
    // This converter is only asked for stage settings and is not started, so the path need not
    // exist.
    TBassPlaylistsConverter Names;
    Names.LosslessStages = true;
    Names.FOutputFile = QStringLiteral("/tmp/q/out.mkv");
    for (const char *Codec : {"aac", "libfaac", "libmp3lame"}) {
        Names.FVideoOptions.AudioCodec = QLatin1String(Codec);
        // With this video codec a normal aac stage would be turned into MP3. Lossless stages pass
        // over that rule, and the 96000 Hz rate is kept too.
        Names.FVideoOptions.VideoCodec = QStringLiteral("h263");
        Names.FVideoOptions.AudioSampleRate = 96000;
        TOldOutputOptions O;
        Names.StageOutput(QStringLiteral("MergeAudio"), O);
        EXPECT_EQ(O.AudioCodec, QLatin1String("flac")) << Codec;
        EXPECT_EQ(O.AudioSampleRate, 96000) << Codec;
        EXPECT_EQ(O.FileName, QStringLiteral("/tmp/q/MergeAudio.flac")) << Codec;
    }

    const QString A = Tone(440), B = Tone(1000);
    ASSERT_FALSE(A.isEmpty());
    ASSERT_FALSE(B.isEmpty());
    // Each run builds its own rows and converter, so nothing carries over between the two.
    // Failures are recorded with EXPECT, because the lambda returns the samples.
    auto mix = [&](const TOldOutputOptions &Options, bool Lossless, const QString &Folder) {
        TAllBassPlaylists All;
        TwoToneRows(All, A, B);
        TBassPlaylistsConverter C;
        C.LosslessStages = Lossless;
        int Finished = 0;
        C.FFinishConverter = [&](TObject *) { ++Finished; };
        C.StartConvert(Folder + QStringLiteral("/audio.mkv"), &All, Options, 3000, true);
        EXPECT_TRUE(ServeUntil([&] { return Finished > 0; }, 60000));
        EXPECT_TRUE(C.ErrorMessage().isEmpty()) << C.ErrorMessage().toStdString();
        EXPECT_EQ(StageFiles(Folder), QStringList{QFileInfo(C.FOutputFile).fileName()});
        return DecodeAll(C.FOutputFile);
    };
    testsupport::TempDir WavDir, LosslessDir;
    TOldOutputOptions Aac = WavOptions();
    Aac.AudioCodec = QStringLiteral("aac");
    Aac.AudioBitrate = 192000;
    const std::vector<int16_t> Wave = mix(WavOptions(), false, WavDir.path());
    const std::vector<int16_t> Lossless = mix(Aac, true, LosslessDir.path());
    // More than two seconds of stereo must be there, since two empty results would also be equal.
    ASSERT_GT(Wave.size(), size_t(2 * 44100 * 2));
    // Compared as one bool so that a failure prints the two sizes and not every sample.
    EXPECT_TRUE(Lossless == Wave) << Lossless.size() << " samples against " << Wave.size();
}

TEST(BassPlaylistsConverter, FaultsEndTheJobWithAnError)
{
    const QString A = Tone(440);
    ASSERT_FALSE(A.isEmpty());
    // No track and no length: finished at once, no file.
    {
        TAllBassPlaylists All;
        All.Add(new TBassPlaylist());
        TBassPlaylistsConverter C;
        int Finished = 0;
        C.FFinishConverter = [&](TObject *) { ++Finished; };
        // With no length there is nothing to make, and the finish event comes from inside
        // StartConvert, before any event is served.
        C.StartConvert(QStringLiteral("/tmp/x.wav"), &All, WavOptions(), 0, false);
        EXPECT_EQ(Finished, 1);
        EXPECT_TRUE(C.FOutputFile.isEmpty());
    }
    // An encoder the libraries do not have: the refused stage ends the job.
    {
        testsupport::TempDir Dir;
        TAllBassPlaylists All;
        auto *P = new TBassPlaylist();
        P->Add(NewTrack(A, 0, 2000, 0));
        All.Add(P);
        TBassPlaylistsConverter C;
        int Finished = 0;
        C.FFinishConverter = [&](TObject *) { ++Finished; };
        TOldOutputOptions O = WavOptions();
        O.AudioCodec = QStringLiteral("nosuchencoder");
        C.StartConvert(Dir.file(QStringLiteral("audio.mkv")), &All, O, 2000, false);
        ASSERT_TRUE(ServeUntil([&] { return Finished > 0; }, 30000)) << "the export is not left waiting";
        EXPECT_FALSE(C.ErrorMessage().isEmpty());
        // An empty output name together with the message tells the owner that there is no file to
        // use.
        EXPECT_TRUE(C.FOutputFile.isEmpty());
        EXPECT_TRUE(StageFiles(Dir.path()).isEmpty());
    }
    // The intermediate file vanishes before the final stage: no endless retry.
    {
        // A good first stage is needed here, so that the fault can only come from the missing
        // input of the second.
        testsupport::TempDir Dir;
        TAllBassPlaylists All;
        auto *P = new TBassPlaylist();
        P->Add(NewTrack(A, 0, 1000, 0));
        All.Add(P);
        TBassPlaylistsConverter C;
        int Finished = 0;
        C.FFinishConverter = [&](TObject *) { ++Finished; };
        C.StartConvert(Dir.file(QStringLiteral("audio.wav")), &All, WavOptions(), 1000, true);
        // Removed at the tick that starts the final stage, the first stage's encoder idle: taken at
        // that tick, so that the final stage cannot open the file before it goes.
        bool Removed = false;
        // The converter's own handler is kept and called at the end of the replacement, so the
        // stages go on as usual after the file is removed.
        const TNotifyEvent Tick = C.TimerStages()->OnTimer();
        C.TimerStages()->SetOnTimer([&, Tick](TObject *Sender) {
            // True once the first stage has listed its file, its encoder has stopped and the final
            // stage has not begun. Removed keeps it to one time.
            if (!Removed && !C.FConvertedAudioMerge.isEmpty() && !C.Working() && !C.FinalAudioStarting)
                Removed = QFile::remove(C.FConvertedAudioMerge.front());
            Tick(Sender);
        });
        ASSERT_TRUE(ServeUntil([&] { return Finished > 0; }, 30000));
        // Makes sure the fault really took place, so that the error below is not there for another
        // reason.
        EXPECT_TRUE(Removed);
        EXPECT_FALSE(C.ErrorMessage().isEmpty());
        EXPECT_TRUE(C.FOutputFile.isEmpty());
    }
}

// Without a single track (a film of silent clips) the stages make silence of the whole length, in
// the format the export asked for, and leave only that file.
TEST(BassPlaylistsConverter, NoTrackMakesSilenceOfTheLength)
{
    const struct {
        const char *Name;
        const char *Codec;
        bool Lossless;
        bool Forced;
        bool Playlists; // empty playlists given, or none at all
        const char *File;
    } Cases[] = {
        {"wave, empty rows", "pcm_s16le", false, false, true, "FinalMerge.wav"},
        {"aac through lossless stages, forced", "aac", true, true, true, "FinalMerge.flac"},
        {"no playlists", "pcm_s16le", false, true, false, "FinalMerge.wav"},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        testsupport::TempDir Dir;
        TAllBassPlaylists All;
        All.Add(new TBassPlaylist());
        All.Add(new TBassPlaylist());
        // A new converter for each case, so that file names and errors of an earlier one cannot
        // show up in the next.
        TBassPlaylistsConverter C;
        C.LosslessStages = Case.Lossless;
        int Finished = 0;
        C.FFinishConverter = [&](TObject *) { ++Finished; };
        TOldOutputOptions O = WavOptions();
        O.AudioCodec = QLatin1String(Case.Codec);
        // Without playlists the length alone decides what is made; the two empty rows above are
        // then left unused.
        C.StartConvert(Dir.file(QStringLiteral("audio.mkv")), Case.Playlists ? &All : nullptr, O, 2500,
                       Case.Forced);
        ASSERT_TRUE(ServeUntil([&] { return Finished > 0; }, 30000));
        EXPECT_EQ(Finished, 1);
        EXPECT_TRUE(C.ErrorMessage().isEmpty()) << C.ErrorMessage().toStdString();
        EXPECT_EQ(C.FOutputFile, Dir.file(QLatin1String(Case.File)));
        EXPECT_EQ(StageFiles(Dir.path()), QStringList{QLatin1String(Case.File)});
        const std::vector<int16_t> S = DecodeAll(C.FOutputFile);
        // Checked before the level, because an empty file would measure as silence too.
        EXPECT_NEAR(double(S.size()) / 2 / 44100, 2.5, 0.01);
        // Exactly zero can be asked for because both the wave and the FLAC results are lossless.
        EXPECT_EQ(Rms(S, 0, 2.5), 0.0);
    }
}

// A track at double speed, then a track cut inside its file that fades in.
TEST(BassPlaylistsConverter, TempoCutAndFadeIn)
{
    // The fast track fills 0 to 1 s. After a silence of 0.5 s the second sounds from 1.5 to 2.5 s,
    // fading in until 2.3, and the rest of the 3 s is silent.
    const QString A = Tone(440);
    ASSERT_FALSE(A.isEmpty());
    testsupport::TempDir Dir;
    TAllBassPlaylists All;
    auto *P = new TBassPlaylist();
    TBassTrack *Fast = NewTrack(A, 0, 2000, 0);
    Fast->Speed = 2.0f;
    P->Add(Fast);
    TBassTrack *Faded = NewTrack(A, 500, 1500, 500);
    Faded->FaderIn = 800;
    P->Add(Faded);
    All.Add(P);

    TBassPlaylistsConverter C;
    int Finished = 0;
    C.FFinishConverter = [&](TObject *) { ++Finished; };
    C.StartConvert(Dir.file(QStringLiteral("audio.wav")), &All, WavOptions(), 3000, true);
    ASSERT_TRUE(ServeUntil([&] { return Finished > 0; }, 60000));
    ASSERT_TRUE(C.ErrorMessage().isEmpty()) << C.ErrorMessage().toStdString();
    const std::vector<int16_t> S = DecodeAll(C.FOutputFile);
    const double One = Rms(DecodeAll(A), 0.2, 0.8);
    EXPECT_NEAR(double(S.size()) / 2 / 44100, 3.0, 0.05);
    // Time stretching joins overlapping pieces of the tone, so the level gets a wider margin than
    // in the plain mix.
    EXPECT_NEAR(Rms(S, 0.2, 0.8), One, One * 0.1) << "2 s of tone played in 1 s";
    EXPECT_LT(Rms(S, 1.05, 1.45), One * 0.02) << "the silence between the tracks";
    // In the first 100 ms of an 800 ms fade an even rise gets no further than an eighth of full
    // volume, well under this bound.
    EXPECT_LT(Rms(S, 1.5, 1.6), One * 0.2) << "the start of the fade-in";
    // The window fits between the end of the fade at 2.3 s and the end of the cut at 2.5 s.
    EXPECT_NEAR(Rms(S, 2.35, 2.45), One, One * 0.05) << "after the fade-in";
    EXPECT_LT(Rms(S, 2.55, 2.95), One * 0.02) << "the cut ends after 1 s";
}
