// The film's length and rate, exported by the program as a user runs it from the command line and
// measured with ffprobe: the film lasts as long as the timeline (within one frame) at the project's
// rate and after a change of rate; device presets keep the film's rate (25 fps clips give 25 fps, a
// frame for each source frame), fixed-rate ones theirs. Clips without a sound stream export too, with
// a sound track of the timeline's length.
#include "src/export/CommandLineExport.h"
#include "src/foundation/TempManager.h"
#include "src/presets/QorvVideoPresets.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/TestSupport.h"

#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

using testsupport::TempDir;

namespace
{

struct TOutput {
    int Status = -1;
    QString Text;
};

TOutput Capture(const QString &Program, const QStringList &Args)
{
    TOutput out;
    QProcess p;
    p.start(Program, Args);
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished(5000);
        return out;
    }
    out.Status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    out.Text = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
    return out;
}

// What ffprobe finds of the first video stream and of the file.
struct TFilm {
    double Rate = 0;     // frames per second of the stream
    int64_t Frames = -1; // frames decoded
    double Seconds = -1; // the file's length
};

double RateOf(const QString &Fraction)
{
    const double num = Fraction.section(QLatin1Char('/'), 0, 0).toDouble();
    const double den = Fraction.section(QLatin1Char('/'), 1, 1).toDouble();
    return den > 0 ? num / den : 0;
}

TFilm Measure(const QString &File)
{
    TFilm film;
    const TOutput stream =
        Capture(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                 QStringLiteral("-select_streams"), QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                 QStringLiteral("stream=r_frame_rate,nb_read_frames:format=duration"), QStringLiteral("-of"),
                 QStringLiteral("default=noprint_wrappers=1"), File});
    for (const QString &line : stream.Text.split(QLatin1Char('\n'))) {
        const QString value = line.section(QLatin1Char('='), 1).trimmed();
        if (line.startsWith(QLatin1String("r_frame_rate=")))
            film.Rate = RateOf(value);
        else if (line.startsWith(QLatin1String("nb_read_frames=")))
            film.Frames = value.toLongLong();
        else if (line.startsWith(QLatin1String("duration=")))
            film.Seconds = value.toDouble();
    }
    return film;
}

// The streams of a file as ffprobe sees them, and the loudest sample of its sound.
struct TStreams {
    bool Video = false;
    double VideoSeconds = -1;
    QString AudioCodec;
    double AudioSeconds = -1;
    double Seconds = -1;
    double MaxVolume = 0; // dB; about -91 for digital silence
};

TStreams Streams(const QString &File)
{
    TStreams streams;
    const TOutput probe =
        Capture(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("stream=codec_type,codec_name,duration:format=duration"),
                 QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1"), File});
    // Each stream's lines come in the order asked for; the format's duration comes last.
    QString codec, type;
    for (const QString &line : probe.Text.split(QLatin1Char('\n'))) {
        const QString value = line.section(QLatin1Char('='), 1).trimmed();
        if (line.startsWith(QLatin1String("codec_name="))) {
            codec = value;
        } else if (line.startsWith(QLatin1String("codec_type="))) {
            type = value;
        } else if (line.startsWith(QLatin1String("duration="))) {
            if (type == QLatin1String("video")) {
                streams.Video = true;
                streams.VideoSeconds = value.toDouble();
            } else if (type == QLatin1String("audio")) {
                streams.AudioCodec = codec;
                streams.AudioSeconds = value.toDouble();
            } else {
                streams.Seconds = value.toDouble();
            }
            type.clear();
        }
    }
    const TOutput volume =
        Capture(QStringLiteral("ffmpeg"),
                {QStringLiteral("-hide_banner"), QStringLiteral("-i"), File, QStringLiteral("-vn"),
                 QStringLiteral("-af"), QStringLiteral("volumedetect"), QStringLiteral("-f"),
                 QStringLiteral("null"), QStringLiteral("-")});
    const int at = volume.Text.indexOf(QLatin1String("max_volume:"));
    if (at >= 0)
        streams.MaxVolume = volume.Text.mid(at + 11).section(QLatin1String("dB"), 0, 0).trimmed().toDouble();
    return streams;
}

// How many frames of a film's picture are black (nearly every pixel dark).
int64_t BlackFrames(const QString &File)
{
    const TOutput run =
        Capture(QStringLiteral("ffmpeg"),
                {QStringLiteral("-hide_banner"), QStringLiteral("-i"), File, QStringLiteral("-an"),
                 QStringLiteral("-vf"), QStringLiteral("blackframe=amount=98:threshold=32"),
                 QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
    if (run.Status != 0)
        return -1;
    return run.Text.count(QLatin1String(" pblack:"));
}

class ExportLengthTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        TempManagerInitialization();
        InstallVideoItemServices([] { return 16.0 / 9.0; });
    }

    void SetUp() override
    {
        if (!QFileInfo(testsupport::BinDir() + QStringLiteral("/quorvel")).isExecutable())
            GTEST_SKIP() << "the program is not built beside the tests";
    }

    // A clip of the test picture with a tone, Seconds long at Rate frames a second.
    QString Clip(const QString &Name, double Seconds, const QString &Rate)
    {
        const QString path = Dir.file(Name);
        const bool ok = testsupport::RunFfmpeg(
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("testsrc=s=160x90:r=%1:d=%2").arg(Rate).arg(Seconds), QStringLiteral("-f"),
             QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=d=%1").arg(Seconds),
             QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
             QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
             QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest")},
            path);
        return ok ? path : QString();
    }

    // A project of Count clips of Seconds each at Rate, with Dissolve milliseconds after each (the
    // last one too when LastToo, as the editor gives every clip its transition); its timeline length
    // in milliseconds goes to Length.
    QString Project(int Count, double Seconds, const QString &Rate, int64_t Dissolve, int64_t &Length,
                    bool LastToo = false, float Speed = 1.0f)
    {
        const QString clip = Clip(QStringLiteral("clip-%1-%2.mp4").arg(Rate).arg(Seconds), Seconds, Rate);
        if (clip.isEmpty())
            return QString();
        TTimeLineModel timeline;
        TProjectVideoEditor doc;
        doc.StoryBoard = &timeline;
        for (int i = 0; i < Count; ++i) {
            auto *video = new TVideoItemFile;
            if (!video->LoadFromFileVideo(clip)) {
                delete video;
                return QString();
            }
            video->CutBegin = 0;
            video->CutEnd = int64_t(Seconds * 1000);
            video->Transition.Index = Dissolve > 0 ? 1 : 0;
            video->Transition.Duration = i + 1 < Count || LastToo ? Dissolve : 0;
            video->UpdateVideo.SpeedVideo = Speed;
            doc.AddItem(video, true);
        }
        Length = doc.GetProjectDuration();
        const QString project = Dir.file(QStringLiteral("film-%1.zerazo").arg(++FProjects));
        doc.SaveProject(project, false, false);
        return project;
    }

    // A 160x90 25 fps clip Seconds long with no sound stream.
    QString SilentClip(const QString &Name, double Seconds)
    {
        const QString path = Dir.file(Name);
        const bool ok = testsupport::RunFfmpeg(
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("color=c=red:s=160x90:r=25:d=%1").arg(Seconds), QStringLiteral("-c:v"),
             QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
             QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
            path);
        return ok ? path : QString();
    }

    // A project of the clips one after another, with the music files from the start of the
    // timeline, one a row; its timeline length in milliseconds goes to Length.
    QString ProjectOf(const QStringList &Clips, const QStringList &Musics, int64_t &Length)
    {
        TTimeLineModel timeline;
        TProjectVideoEditor doc;
        doc.StoryBoard = &timeline;
        for (const QString &file : Clips) {
            auto *video = new TVideoItemFile;
            if (!video->LoadFromFileVideo(file)) {
                delete video;
                return QString();
            }
            doc.AddItem(video, true);
        }
        for (const QString &file : Musics) {
            auto music = std::make_unique<TMusicTrack>(timeline.TrackList());
            music->FileName = file;
            music->Duration = 2000;
            music->CutEnd = 2000;
            music->SetLevel(int32_t(timeline.TrackList()->Count()));
            timeline.TrackList()->AddTrack(music.release(), true);
        }
        Length = doc.GetProjectDuration();
        const QString project = Dir.file(QStringLiteral("film-%1.zerazo").arg(++FProjects));
        doc.SaveProject(project, false, false);
        return project;
    }

    // A small, fast H.264 preset at Rate (empty: the film's own rate).
    QString Preset(const QString &Rate)
    {
        Qorv::TPreset preset(nullptr);
        preset.OO.FileExt = QStringLiteral("mp4");
        preset.OO.VideoCodec = QStringLiteral("h264");
        preset.OO.VideoPreset = QStringLiteral("h264_fast");
        preset.OO.VideoFrameW = 160;
        preset.OO.VideoFrameH = 90;
        preset.OO.VideoFrameRate = Rate;
        preset.OO.VideoBitrate = 500000;
        preset.OO.AudioCodec = QStringLiteral("aac");
        preset.OO.AudioChannels = 2;
        preset.OO.AudioSampleRate = 44100;
        preset.OO.AudioBitrate = 96000;
        const QString file =
            Dir.file(QStringLiteral("rate-%1.preset").arg(Rate.isEmpty() ? QStringLiteral("film") : Rate));
        SavePresetFile(file, preset);
        return file;
    }

    // Runs the program's export; the film's file, or empty when the run failed.
    QString ExportFile(const QString &Project, const QString &Preset,
                       const QString &Extension = QStringLiteral("mp4"))
    {
        const QString out = Dir.file(QStringLiteral("out-%1.%2").arg(++FOutputs).arg(Extension));
        const TOutput run = Capture(testsupport::BinDir() + QStringLiteral("/quorvel"),
                                    {QStringLiteral("--export"), Project, QStringLiteral("--preset"), Preset,
                                     QStringLiteral("--out"), out});
        EXPECT_EQ(run.Status, 0) << run.Text.toStdString();
        return run.Status == 0 ? out : QString();
    }

    TFilm Export(const QString &Project, const QString &Preset,
                 const QString &Extension = QStringLiteral("mp4"))
    {
        const QString out = ExportFile(Project, Preset, Extension);
        return out.isEmpty() ? TFilm() : Measure(out);
    }

    TempDir Dir;

private:
    int FProjects = 0;
    int FOutputs = 0;
};

} // namespace

TEST_F(ExportLengthTest, TheFilmLastsAsLongAsItsTimelineAtItsOwnRateAndAfterAChange)
{
    struct TCase {
        const char *Name;
        int Clips;
        double Seconds;
        const char *SourceRate;
        int64_t Dissolve;
        bool LastToo;
        const char *PresetRate;
        double Rate;
    };
    const TCase cases[] = {
        {"five clips at their own rate", 5, 7.2, "25", 0, false, "25", 25},
        {"five clips with dissolves", 5, 7.45, "25", 250, false, "25", 25},
        {"five clips, the last with a dissolve too", 5, 7.45, "25", 250, true, "25", 25},
        {"25 fps clips exported at 30", 3, 10, "25", 0, false, "30", 30},
        {"25 fps clips with dissolves at 30", 3, 10.5, "25", 750, true, "30", 30},
        {"30 fps clips exported at 25", 3, 10, "30", 0, false, "25", 25},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        int64_t length = 0;
        const QString project =
            Project(c.Clips, c.Seconds, QLatin1String(c.SourceRate), c.Dissolve, length, c.LastToo);
        ASSERT_FALSE(project.isEmpty());
        const TFilm film = Export(project, Preset(QLatin1String(c.PresetRate)));
        const double expected = double(length) / 1000;
        EXPECT_DOUBLE_EQ(film.Rate, c.Rate);
        // The timeline's length within one frame, counted in frames and as the file's length.
        EXPECT_NEAR(double(film.Frames), expected * c.Rate, 1.0) << expected << " s";
        EXPECT_NEAR(film.Seconds, expected, 1.0 / c.Rate) << expected << " s";
    }
}

TEST_F(ExportLengthTest, AnOpenRateTakesTheFirstClipsAndFixedRatesStay)
{
    int64_t length = 0;
    const QString project = Project(2, 2, QStringLiteral("25"), 0, length);
    ASSERT_FALSE(project.isEmpty());
    ASSERT_EQ(length, 4000);

    // A preset that leaves the rate open: each of the 100 source frames once, none repeated.
    const TFilm open = Export(project, Preset(QString()));
    EXPECT_DOUBLE_EQ(open.Rate, 25);
    EXPECT_EQ(open.Frames, 100);

    // Devices of the shipped catalogue: one that plays any rate and the two disc norms.
    struct TDevice {
        const char *Name;
        const char *Extension;
        double Rate;
    };
    const TDevice devices[] = {
        {"Smartphone", "mp4", 25},
        {"DVD (PAL)", "mpg", 25},
        {"DVD (NTSC)", "mpg", 30000.0 / 1001},
    };
    for (const TDevice &d : devices) {
        SCOPED_TRACE(d.Name);
        const TFilm film = Export(project, QLatin1String(d.Name), QLatin1String(d.Extension));
        EXPECT_NEAR(film.Rate, d.Rate, 0.001);
        EXPECT_NEAR(double(film.Frames), 4 * d.Rate, 1.0);
    }
}

TEST_F(ExportLengthTest, ClipsWithoutSoundExportWithASoundTrackOfTheTimelinesLength)
{
    const QString silentA = SilentClip(QStringLiteral("silent-a.mp4"), 3);
    const QString silentB = SilentClip(QStringLiteral("silent-b.mp4"), 2);
    const QString voiced = Clip(QStringLiteral("voiced.mp4"), 2, QStringLiteral("25"));
    const QString music = Dir.file(QStringLiteral("music.wav"));
    ASSERT_FALSE(silentA.isEmpty());
    ASSERT_FALSE(silentB.isEmpty());
    ASSERT_FALSE(voiced.isEmpty());
    ASSERT_TRUE(testsupport::RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("sine=f=440:d=2")},
                                       music));
    struct TCase {
        const char *Name;
        QStringList Clips;
        QStringList Musics;
        bool Audible;
    };
    const TCase cases[] = {
        {"one silent clip", {silentA}, {}, false},
        {"two silent clips", {silentA, silentB}, {}, false},
        {"a silent clip, then one with sound", {silentA, voiced}, {}, true},
        {"music over silent clips", {silentA, silentB}, {music}, true},
    };
    const QString preset = Preset(QStringLiteral("25"));
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        int64_t length = 0;
        const QString project = ProjectOf(c.Clips, c.Musics, length);
        ASSERT_FALSE(project.isEmpty());
        const QString out = ExportFile(project, preset);
        if (out.isEmpty())
            continue;
        const double expected = double(length) / 1000;
        const double frame = 1.0 / 25;
        const TStreams streams = Streams(out);
        EXPECT_TRUE(streams.Video);
        EXPECT_NEAR(streams.VideoSeconds, expected, frame) << expected << " s";
        EXPECT_EQ(streams.AudioCodec, QStringLiteral("aac"));
        EXPECT_NEAR(streams.AudioSeconds, expected, frame) << expected << " s";
        EXPECT_NEAR(streams.Seconds, expected, frame) << expected << " s";
        // The sound there is stays; the silent clips add none.
        if (c.Audible)
            EXPECT_GT(streams.MaxVolume, -30) << streams.MaxVolume << " dB";
        else
            EXPECT_LT(streams.MaxVolume, -80) << streams.MaxVolume << " dB";
    }
}

// A clip faster or slower than normal plays its whole cut: the film lasts the cut's length over the
// speed (within a frame) and none of its frames is black; long clips at high speeds read to their end.
TEST_F(ExportLengthTest, AClipAtAnotherSpeedPlaysItsWholeCut)
{
    struct TCase {
        double Seconds;
        float Speed;
    };
    const TCase cases[] = {
        {2, 0.25f}, {2, 0.5f}, {2, 1.0f},   {2, 1.5f},   {2, 2.0f},
        {2, 3.0f},  {2, 4.0f}, {7.5, 2.0f}, {7.5, 3.0f},
    };
    const QString preset = Preset(QStringLiteral("25"));
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Seconds << " s at " << c.Speed << "x");
        int64_t length = 0;
        const QString project = Project(1, c.Seconds, QStringLiteral("25"), 0, length, false, c.Speed);
        ASSERT_FALSE(project.isEmpty());
        const double expected = c.Seconds / c.Speed;
        EXPECT_NEAR(double(length) / 1000, expected, 0.001);
        const QString out = ExportFile(project, preset);
        if (out.isEmpty())
            continue;
        const TFilm film = Measure(out);
        EXPECT_NEAR(double(film.Frames), expected * 25, 1.0);
        EXPECT_NEAR(film.Seconds, expected, 1.0 / 25);
        EXPECT_EQ(BlackFrames(out), 0);
    }
}
