// The export from the command line, run as the program itself: argument errors, presets, an output
// that is an input, and a small project exported to a file that is decoded to check it. Also the
// program's help, and the editor ending on SIGTERM.
#include "src/export/CommandLineExport.h"
#include "platform/ffmedia/FFDecoder.h"
#include "platform/win/PrivateTemp.h"
#include "src/foundation/TempManager.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqRegistry.h"
#include "src/graphics/VyqView.h"
#include "src/presets/QorvVideoPresets.h"
#include "src/project/ProjectHost.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/TemplateText.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <cmath>
#include <csignal>
#include <cstring>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

using testsupport::TempDir;

namespace
{

// What one run left behind. Status stays -1 when the run did not finish in time or was ended by a
// signal. No test expects that value, so both cases fail the status checks; after a timeout Out
// and Err are empty too.
struct TRun {
    int Status = -1;
    QString Out;
    QString Err;
};

// Runs the program found beside the tests and blocks until it ends. Prepare gets the process after
// the environment and the folder are set but before the start, since a child modifier set later
// would have no effect on this run.
TRun RunQuorvel(const QStringList &Args, const QString &WorkingDirectory = QString(),
                const QProcessEnvironment &Env = QProcessEnvironment::systemEnvironment(),
                const std::function<void(QProcess &)> &Prepare = {})
{
    TRun run;
    QProcess p;
    p.setProcessEnvironment(Env);
    // An empty folder leaves the child in the test's own working directory.
    if (!WorkingDirectory.isEmpty())
        p.setWorkingDirectory(WorkingDirectory);
    if (Prepare)
        Prepare(p);
    p.start(testsupport::BinDir() + QStringLiteral("/quorvel"), Args);
    // False means the program did not start or was still running after five minutes. The kill and
    // the second wait make sure no child outlives the local QProcess.
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished(5000);
        return run;
    }
    // QProcess gives no valid exit code after a crash, so a run ended by a signal is reported as
    // -1 rather than by a number that could match an expected status.
    run.Status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // Both streams are read only after the end. QProcess drains the pipes into its buffers while
    // it waits, so a talkative run does not block on a full pipe.
    run.Out = QString::fromLocal8Bit(p.readAllStandardOutput());
    run.Err = QString::fromLocal8Bit(p.readAllStandardError());
    return run;
}

// The loudest sample of the film's first second of sound, as a fraction of full scale.
double FirstSecondPeak(TFFDecoder &Decoder)
{
    // One second of mono sound at 8000 Hz is 8000 samples of two bytes each, which are the 16000
    // bytes the loop below collects.
    Decoder.DesireAudioChannels = 1;
    Decoder.DesireAudioSampleRate = 8000;
    // The samples start as zeros, so a film with less than a second of sound leaves a silent tail
    // that cannot raise the peak.
    std::vector<int16_t> second(8000);
    int32_t got = 0;
    // A read may bring less than was asked for. got counts bytes, not samples: after a first read
    // of 4096 bytes the next one writes from byte 4096 on and asks for 11904.
    while (got < 16000) {
        const int32_t n = Decoder.ReadAudio(reinterpret_cast<uint8_t *>(second.data()) + got, 16000 - got);
        if (n <= 0)
            break;
        got += n;
    }
    int16_t peak = 0;
    for (int16_t s : second)
        peak = std::max<int16_t>(peak, int16_t(std::abs(s)));
    // A peak sample of 4096, for example, gives 4096 / 32768 = 0.125.
    return peak / 32768.0;
}

// Gives each test a fresh folder, as gtest makes a new fixture object per test, and helpers that
// fill it. The helpers use fixed names (a.mp4, b.mp4, photo.png, film.zerazo, fast.preset) and
// several tests spell these out themselves, so a name changed here must be changed there too.
class CommandLineExportTest : public ::testing::Test
{
protected:
    // Runs once, before the first test. The tests build timelines and items in their own process
    // and only then start the program on the saved file, so this process needs the set-up as well.
    static void SetUpTestSuite()
    {
        TempManagerInitialization();
        InstallVideoItemServices([] { return 16.0 / 9.0; });
    }

    // A skip in SetUp keeps the test's body from running, so a build of the tests alone reports
    // skipped tests and not failed ones.
    void SetUp() override
    {
        if (!QFileInfo(testsupport::BinDir() + QStringLiteral("/quorvel")).isExecutable())
            GTEST_SKIP() << "the program is not built beside the tests";
    }

    // Encodes a 16:9 test pattern of 160x90 at 25 frames a second with a sine tone of Frequency
    // Hz. An empty result means that ffmpeg failed; callers check for it before they use the path.
    QString Clip(const QString &Name, int Seconds, int Frequency)
    {
        const QString path = Dir.file(Name);
        const bool ok = testsupport::RunFfmpeg(
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("testsrc=s=160x90:r=25:d=%1").arg(Seconds), QStringLiteral("-f"),
             QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("sine=f=%1:d=%2").arg(Frequency).arg(Seconds), QStringLiteral("-c:v"),
             QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
             QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest")},
            path);
        return ok ? path : QString();
    }

    // Two 3 s clips with tones crossing in a 1 s dissolve, then a 2 s photo: 7 s. Longer clips
    // (Seconds each) make a run that lasts.
    QString Project(int Seconds = 3)
    {
        // The film's length is 2 * Seconds - 1 + 2: 3 gives 7 s, 1 gives 3 s, and 40 gives 81 s.
        const QString a = Clip(QStringLiteral("a.mp4"), Seconds, 440);
        const QString b = Clip(QStringLiteral("b.mp4"), Seconds, 660);
        if (a.isEmpty() || b.isEmpty())
            return QString();
        QImage image(160, 90, QImage::Format_ARGB32);
        image.fill(0xFF2080C0);
        const QString photoFile = Dir.file(QStringLiteral("photo.png"));
        image.save(photoFile);

        // Declared before doc and so destroyed after it, because doc holds a pointer to it.
        TTimeLineModel timeline;
        TProjectVideoEditor doc;
        doc.StoryBoard = &timeline;
        for (const QString &file : {a, b}) {
            auto *video = new TVideoItemFile;
            video->VideoFile = file;
            // The clip is not opened here, so its length, its cut and its count of sound streams
            // are written by hand. They have to agree with what Clip encoded.
            video->Duration = Seconds * 1000;
            video->CutEnd = Seconds * 1000;
            video->SetAudioStreamCount(1);
            // The dissolve between the two clips belongs to the first of them. The second gets a
            // transition of no length, so the photo follows with a hard cut.
            video->Transition.Index = file == a ? 1 : 0;
            video->Transition.Duration = file == a ? 1000 : 0;
            doc.AddItem(video, true);
        }
        auto *photo = new TVideoItemPhoto;
        photo->PhotoFile = photoFile;
        photo->Duration = 2000;
        photo->Transition.Duration = 0;
        doc.AddItem(photo, true);
        const QString project = Dir.file(QStringLiteral("film.zerazo"));
        doc.SaveProject(project, false, false);
        return project;
    }

    // Small frames by default; the stop tests take full HD, so the run lasts well past the line
    // they stop it at.
    QString PresetFile(int Width = 320, int Height = 180)
    {
        Qorv::TPreset preset(nullptr);
        preset.OO.FileExt = QStringLiteral("mp4");
        preset.OO.VideoCodec = QStringLiteral("h264");
        preset.OO.VideoPreset = QStringLiteral("h264_fast");
        preset.OO.VideoFrameW = Width;
        preset.OO.VideoFrameH = Height;
        preset.OO.VideoFrameRate = QStringLiteral("25");
        preset.OO.VideoBitrate = 1000000;
        preset.OO.AudioCodec = QStringLiteral("aac");
        preset.OO.AudioChannels = 2;
        preset.OO.AudioSampleRate = 44100;
        preset.OO.AudioBitrate = 128000;
        const QString file = Dir.file(QStringLiteral("fast.preset"));
        SavePresetFile(file, preset);
        return file;
    }

    TempDir Dir;
};

} // namespace

TEST_F(CommandLineExportTest, HelpPrintsTheUsageAndStatusesWithOrWithoutADisplay)
{
    // Without a display the status shows that the help is printed before a window system is
    // needed; with the offscreen platform it shows that the help still wins over opening the
    // editor.
    for (const bool display : {false, true}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // All three go in both passes, so the display of the desktop the tests run on cannot leak
        // in and make the first pass meaningless.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        if (display)
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const TRun run = RunQuorvel({QStringLiteral("--help")}, QString(), env);
        EXPECT_EQ(run.Status, 0) << display << run.Err.toStdString();
        // The usage has to be the very start of the output, so even a blank line before it fails
        // the test.
        EXPECT_TRUE(run.Out.startsWith(QStringLiteral("usage: quorvel [PROJECT | MEDIA...]\n")))
            << run.Out.toStdString();
        EXPECT_TRUE(run.Out.contains(QStringLiteral("quorvel --export PROJECT --preset NAME --out FILE")));
        EXPECT_TRUE(run.Out.contains(QStringLiteral("Status: 0 done; 1 the export failed")));
        // Nothing at all may come on standard error, warnings from the libraries included.
        EXPECT_TRUE(run.Err.isEmpty()) << run.Err.toStdString();
    }
}

TEST_F(CommandLineExportTest, TheEditorEndsOnSigterm)
{
    // A home and a runtime folder of its own keep the editor away from the user's settings and
    // from the hand-over socket of an editor that is already running.
    const QString home = Dir.file(QStringLiteral("home"));
    const QString runtime = Dir.file(QStringLiteral("run"));
    ASSERT_TRUE(QDir().mkpath(home));
    ASSERT_TRUE(QDir().mkpath(runtime));
    // The runtime folder must be open to its owner only (mode 0700); Qt checks this for
    // XDG_RUNTIME_DIR.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // SDL's dummy driver lets the editor start on a machine without a sound device.
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    env.insert(QStringLiteral("HOME"), home);
    // HOME alone is not enough, because these variables take precedence when the environment
    // already has them. The variable's name serves as the folder's name too: XDG_DATA_HOME becomes
    // home/XDG_DATA_HOME.
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        env.insert(QString::fromLatin1(name), home + QLatin1Char('/') + QString::fromLatin1(name));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(testsupport::BinDir() + QStringLiteral("/quorvel"), {});
    ASSERT_TRUE(p.waitForStarted(10000));
    // The window is up once its hand-over socket is there (named after the display).
    const auto socketMade = [&runtime] {
        // QDir::System is what makes the listing show sockets; with the other filters alone they
        // would be left out.
        return !QDir(runtime)
                    .entryList({QStringLiteral("quorvel-instance*")}, QDir::System | QDir::AllEntries)
                    .isEmpty();
    };
    QElapsedTimer t;
    t.start();
    // Ends when the socket appears, after 90 s, or when the program has gone. Waiting for the
    // finish in steps of 100 ms serves as the pause and also keeps p.state() up to date.
    while (!socketMade() && t.elapsed() < 90000 && p.state() == QProcess::Running)
        p.waitForFinished(100);
    // The loop may have ended for another reason than the socket, so it is looked for again before
    // the signal is sent.
    ASSERT_TRUE(socketMade()) << p.readAllStandardError().toStdString();
    ::kill(pid_t(p.processId()), SIGTERM);
    const bool ended = p.waitForFinished(30000);
    // An editor that ignored the signal is killed so that it does not outlive the test. The result
    // was taken before that, so the kill cannot pass for an answer to SIGTERM.
    if (!ended) {
        p.kill();
        p.waitForFinished(5000);
    }
    EXPECT_TRUE(ended);
    // A process that dies of the signal itself is reported as CrashExit. A normal exit with 0
    // therefore means that the editor caught SIGTERM and closed by its own path, whereas a stopped
    // export answers with 143.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

TEST_F(CommandLineExportTest, MalformedArgumentsAndUnknownPresetsAreStatus2)
{
    const QString out = Dir.file(QStringLiteral("out.mp4"));
    // In turn: --export with no value, no --preset, an option that does not exist, and --export
    // given twice.
    const QStringList bad[] = {
        {QStringLiteral("--export")},
        {QStringLiteral("--export"), QStringLiteral("p.zerazo"), QStringLiteral("--out"), out},
        {QStringLiteral("--export"), QStringLiteral("p.zerazo"), QStringLiteral("--preset"),
         QStringLiteral("MP4"), QStringLiteral("--out"), out, QStringLiteral("--fast")},
        {QStringLiteral("--export"), QStringLiteral("p.zerazo"), QStringLiteral("--export"),
         QStringLiteral("q"), QStringLiteral("--preset"), QStringLiteral("MP4"), QStringLiteral("--out"),
         out},
    };
    // The test makes no p.zerazo, and a project that cannot be read is status 1. Status 2 here
    // means that the arguments are judged before the project is opened.
    for (const QStringList &args : bad) {
        const TRun run = RunQuorvel(args);
        EXPECT_EQ(run.Status, 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.Err.contains(QStringLiteral("usage: quorvel --export"))) << run.Err.toStdString();
    }
    // These arguments are well formed, so only the preset's name is at fault and the answer is a
    // list of names.
    const TRun unknown =
        RunQuorvel({QStringLiteral("--export"), QStringLiteral("p.zerazo"), QStringLiteral("--preset"),
                    QStringLiteral("No Such Device"), QStringLiteral("--out"), out});
    EXPECT_EQ(unknown.Status, 2);
    EXPECT_TRUE(unknown.Err.contains(QStringLiteral("No Such Device")));
    // The catalogue is listed one name to a line after two spaces. The line break in the pattern
    // keeps a longer name that merely begins with MP4 from matching.
    EXPECT_TRUE(unknown.Err.contains(QStringLiteral("  MP4\n"))) << unknown.Err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out));
}

TEST_F(CommandLineExportTest, AnUnreadableProjectOrAnOutputThatIsAnInputFails)
{
    const QString project = Project();
    ASSERT_FALSE(project.isEmpty());
    const QString preset = PresetFile();
    const QString input = Dir.file(QStringLiteral("a.mp4"));
    // The first clip is both an input of the project and the output asked for below. Its bytes are
    // kept because a program that opened it for writing before the check would already have
    // emptied it.
    const QByteArray before = testsupport::ReadFileBytes(input);

    // The preset and the file's extension are both fine here, so the refusal can only come from
    // the clash with an input. It counts as a wrong argument, status 2.
    const TRun same = RunQuorvel({QStringLiteral("--export"), project, QStringLiteral("--preset"), preset,
                                  QStringLiteral("--out"), input});
    EXPECT_EQ(same.Status, 2) << same.Err.toStdString();
    EXPECT_EQ(testsupport::ReadFileBytes(input), before);

    testsupport::WriteFileBytes(Dir.file(QStringLiteral("junk.zerazo")), "not a project");
    const TRun junk = RunQuorvel({QStringLiteral("--export"), Dir.file(QStringLiteral("junk.zerazo")),
                                  QStringLiteral("--preset"), preset, QStringLiteral("--out"),
                                  Dir.file(QStringLiteral("out.mp4"))});
    // The arguments are in order and the fault shows only when the project is read, so this is a
    // failed export (1) and not a wrong command line (2).
    EXPECT_EQ(junk.Status, 1);
    EXPECT_FALSE(QFileInfo::exists(Dir.file(QStringLiteral("out.mp4"))));
}

TEST_F(CommandLineExportTest, ASmallProjectBecomesAFileWithPictureAndSound)
{
    const QString project = Project();
    ASSERT_FALSE(project.isEmpty());
    const QString out = Dir.file(QStringLiteral("film.mp4"));
    const TRun run = RunQuorvel({QStringLiteral("--export"), project, QStringLiteral("--preset"),
                                 PresetFile(), QStringLiteral("--out"), out});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    // The progress lines give the whole length, here 3 + 3 - 1 + 2 = 7 seconds, so the dissolve is
    // counted as an overlap.
    EXPECT_TRUE(run.Out.contains(QStringLiteral(" s of 7.0 s "))) << run.Out.toStdString();

    TFFDecoder decoder;
    ASSERT_TRUE(decoder.LoadFile(out));
    // The film is judged by its streams and not by the exit status alone. DurationScaled is in
    // microseconds, hence the division by 1e6 below, and 0.04 s is one frame at the preset's 25
    // frames a second.
    TVideoStreamInfo video;
    TAudioStreamInfo audio;
    ASSERT_TRUE(decoder.GetFirstVideoStreamInfo(video));
    ASSERT_TRUE(decoder.GetFirstAudioStreamInfo(audio));
    // Both names are the ones PresetFile asked for. The sound check that follows looks at the
    // first second because the second clip comes in with the dissolve at 2 s, so until then the
    // 440 Hz tone is alone.
    EXPECT_EQ(video.CodecName, QStringLiteral("h264"));
    EXPECT_EQ(audio.CodecName, QStringLiteral("aac"));
    // Seven seconds within a frame.
    EXPECT_NEAR(double(video.DurationScaled) / 1e6, 7.0, 0.04);

    // The first second's sound is the first clip's tone at its level: its mono tone (peak 1/8) on
    // both output channels.
    EXPECT_NEAR(FirstSecondPeak(decoder), 0.125, 0.02);
}

// A project of no ratio of its own takes the shape its first clip gives it, as in the main window:
// a photo after a 16:9 clip fills the frame's height, not squeezed from a page of another shape.
TEST_F(CommandLineExportTest, AProjectWithoutARatioTakesTheShapeOfItsFirstClip)
{
    const QString clip = Clip(QStringLiteral("a.mp4"), 1, 440);
    ASSERT_FALSE(clip.isEmpty());
    // The photo's shape (3:2) differs from the clip's (16:9), so the bars beside it show what
    // shape of page the film was composed on.
    QImage image(300, 200, QImage::Format_ARGB32);
    image.fill(0xFFFFFFFF);
    const QString photoFile = Dir.file(QStringLiteral("white.png"));
    ASSERT_TRUE(image.save(photoFile));
    TTimeLineModel timeline;
    TProjectVideoEditor doc;
    doc.StoryBoard = &timeline;
    auto *video = new TVideoItemFile;
    // Here the item is read from the file itself, unlike in Project, which sets the values by
    // hand; the clip's own 160x90 is what the test is about. The cut and the length are then set
    // to exactly 1000 ms.
    ASSERT_TRUE(video->LoadFromFileVideo(clip));
    video->CutBegin = 0;
    video->Duration = 1000;
    video->CutEnd = 1000;
    video->Transition.Duration = 0;
    doc.AddItem(video, true);
    auto *photo = new TVideoItemPhoto;
    photo->PhotoFile = photoFile;
    photo->PhotoSize = photo->OrigSize = TPoint{300, 200};
    photo->Duration = 1000;
    photo->Transition.Duration = 0;
    photo->PanZoomInfo.Apply = true;
    photo->PanZoomInfo.RectBgn = TFloatRect{0, 0, 1, 1};
    photo->PanZoomInfo.RectEnd = TFloatRect{0.2f, 0.2f, 0.8f, 0.8f};
    doc.AddItem(photo, true);
    const QString project = Dir.file(QStringLiteral("shape.zerazo"));
    doc.SaveProject(project, false, false);

    // Pictures kept as they were composed.
    Qorv::TPreset preset(nullptr);
    // png is lossless, so the checks below can ask for exactly white and exactly black. An h264
    // picture would only come close to them.
    preset.OO.FileExt = QStringLiteral("mkv");
    preset.OO.VideoCodec = QStringLiteral("png");
    preset.OO.VideoFrameW = 640;
    preset.OO.VideoFrameH = 360;
    preset.OO.VideoFrameRate = QStringLiteral("25");
    preset.OO.AudioCodec = QStringLiteral("pcm_s16le");
    preset.OO.AudioChannels = 2;
    preset.OO.AudioSampleRate = 44100;
    const QString presetFile = Dir.file(QStringLiteral("lossless.preset"));
    SavePresetFile(presetFile, preset);
    const QString out = Dir.file(QStringLiteral("shape.mkv"));
    const TRun run = RunQuorvel({QStringLiteral("--export"), project, QStringLiteral("--preset"), presetFile,
                                 QStringLiteral("--out"), out});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    const QString png = Dir.file(QStringLiteral("photo-frame.png"));
    // The clip fills the first second and no transition follows, so the photo runs from 1 s to 2 s
    // and 1.5 s is its middle, away from the cut.
    ASSERT_TRUE(testsupport::RunFfmpeg({QStringLiteral("-ss"), QStringLiteral("1.5"), QStringLiteral("-i"),
                                        out, QStringLiteral("-frames:v"), QStringLiteral("1")},
                                       png));
    const QImage frame(png);
    // Checked before any pixel is read. An image that failed to load has the size 0x0, and pixel()
    // needs a position inside the picture.
    ASSERT_EQ(frame.size(), QSize(640, 360));
    // The 3:2 photo is 540 x 360 in the middle: white from the top row to the bottom one, black
    // beside it.
    for (const int y : {0, 1, 180, 358, 359})
        EXPECT_EQ(frame.pixel(320, y) & 0xFFFFFF, 0xFFFFFFu) << "row " << y;
    // 300x200 grown by 360 / 200 = 1.8 gives 540x360, and (640 - 540) / 2 = 50, so the photo
    // covers the columns 50 to 589. 52 and 587 are just inside; a few columns at each edge are
    // left untested, as scaling may soften them.
    for (const int x : {52, 587})
        EXPECT_EQ(frame.pixel(x, 180) & 0xFFFFFF, 0xFFFFFFu) << "column " << x;
    // 47 and 593 are just outside the photo, 0 and 639 are the frame's own edges. The mask drops
    // the alpha byte that pixel() returns on top of the colour.
    for (const int x : {0, 47, 593, 639})
        EXPECT_EQ(frame.pixel(x, 180) & 0xFFFFFF, 0u) << "column " << x;
}

// The main window as a project keeps it: the rows' "On" switches.
class TRowsHost final : public TProjectHost
{
public:
    // The switches are kept in a public member, which the test sets before it saves the project
    // through a document made with this host.
    TRowsOn RowsOn() const override { return On; }
    void SetRowsOn(const TRowsOn &Value) override { On = Value; }
    TRowsOn On;
};

// A project's layers and music switched off in the main window stay out of the film made from the
// command line, as they stay out of the one the window makes.
TEST_F(CommandLineExportTest, RowsSwitchedOffInTheProjectStayOutOfTheFilm)
{
    // Encoded without a sound stream, so any sound in the finished film must come from the music
    // row.
    const QString clip = Dir.file(QStringLiteral("blue.mp4"));
    ASSERT_TRUE(testsupport::RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("color=c=0x2040C0:s=160x90:r=25:d=1"),
                                        QStringLiteral("-c:v"), QStringLiteral("libx264"),
                                        QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
                                       clip));
    // The tone is longer than the film; the track made below cuts it to the film's one second.
    const QString tone = Dir.file(QStringLiteral("tone.wav"));
    ASSERT_TRUE(testsupport::RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("sine=f=500:d=2")},
                                       tone));
    QImage red(64, 48, QImage::Format_ARGB32);
    red.fill(0xFFFF0000);
    const QString redFile = Dir.file(QStringLiteral("red.png"));
    ASSERT_TRUE(red.save(redFile));
    // The red picture on the page's top left quarter.
    RegisterVyqLibraryClasses();
    // Ties the picture in the layers' document to its track on the timeline. Both use this number,
    // and a track that named another one would not find the picture.
    constexpr int64_t PictureID = 41;
    TVyqPtr<TVyqView> view(VyqCreate<TVyqView>(nullptr));
    // The page is 1920x1080 and the film 640x360, so a place on the page is three times the place
    // in the frame.
    view->Format()->SetSize({1920.0f, 1080.0f});
    view->Empty();
    // Null when the first item is no TVyqPage; the assertion ends the test before the pointer is
    // used.
    auto *page = dynamic_cast<TVyqPage *>(view->Pages()->Items(0));
    ASSERT_NE(page, nullptr);
    auto *picture = VyqCreate<TVyqLayerPicture>(page->Layers());
    picture->SetID(PictureID);
    picture->Image()->LoadImageEn(redFile, false);
    picture->SetLocation(TFloatRect{0.0f, 0.0f, 960.0f, 540.0f});
    QString document;
    ASSERT_TRUE(view->SaveToString(document));

    // Lossless again: in the pass with the rows on, the red is compared exactly.
    Qorv::TPreset preset(nullptr);
    preset.OO.FileExt = QStringLiteral("mkv");
    preset.OO.VideoCodec = QStringLiteral("png");
    preset.OO.VideoFrameW = 640;
    preset.OO.VideoFrameH = 360;
    preset.OO.VideoFrameRate = QStringLiteral("25");
    preset.OO.AudioCodec = QStringLiteral("pcm_s16le");
    preset.OO.AudioChannels = 2;
    preset.OO.AudioSampleRate = 44100;
    const QString presetFile = Dir.file(QStringLiteral("lossless.preset"));
    SavePresetFile(presetFile, preset);

    // The pass with the rows on proves that the layer and the music do reach the film. Without it
    // the other pass would also succeed on a project whose rows were simply broken.
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "rows on" : "rows off");
        TRowsHost host;
        // Set before SaveProject, so that the project file is written with these switches.
        host.On.Layers = on;
        host.On.Music = on;
        TTimeLineModel timeline;
        // doc gets pointers to host and timeline, so both are declared before it and outlive it.
        TProjectVideoEditor doc(&host);
        doc.StoryBoard = &timeline;
        auto *video = new TVideoItemFile;
        ASSERT_TRUE(video->LoadFromFileVideo(clip));
        video->CutBegin = 0;
        video->Duration = 1000;
        video->CutEnd = 1000;
        video->Transition.Duration = 0;
        doc.AddItem(video, true);
        // The layers' document is itself markup and travels inside the project's text, so it is
        // escaped first.
        doc.SetLayersData(EscapeTemplateText(document));
        auto *track = new TLayerTrack(timeline.LayersList());
        track->CutBegin = 0;
        track->CutEnd = 1000;
        // The track's own number, 141, is kept apart from the picture's, 41; the next line makes
        // the link between them.
        track->SetID(PictureID + 100);
        track->AddVyqLayer(PictureID, nullptr);
        timeline.LayersList()->AddLayer(track, false);
        auto *music = new TMusicTrack(timeline.TrackList());
        music->FileName = tone;
        music->Duration = 2000;
        // Only the first 1000 ms of the 2000 ms tone are used, which is exactly the film's length.
        music->CutEnd = 1000;
        music->SetTimeStart(0);
        timeline.TrackList()->AddTrack(music, true);
        // The second pass overwrites the project of the first, while the films and frames get
        // names of their own, so a file left by the first pass cannot stand for one the second
        // failed to make.
        const QString project = Dir.file(QStringLiteral("rows.zerazo"));
        doc.SaveProject(project, false, false);

        const QString out = Dir.file(on ? QStringLiteral("on.mkv") : QStringLiteral("off.mkv"));
        const TRun run = RunQuorvel({QStringLiteral("--export"), project, QStringLiteral("--preset"),
                                     presetFile, QStringLiteral("--out"), out});
        ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
        const QString png = Dir.file(on ? QStringLiteral("on.png") : QStringLiteral("off.png"));
        ASSERT_TRUE(
            testsupport::RunFfmpeg({QStringLiteral("-ss"), QStringLiteral("0.5"), QStringLiteral("-i"), out,
                                    QStringLiteral("-frames:v"), QStringLiteral("1")},
                                   png));
        const QImage frame(png);
        ASSERT_EQ(frame.size(), QSize(640, 360));
        // Column 160, row 90 of the frame is 480, 270 on the page: the centre of the red picture,
        // which covers 960x540 from the top left corner.
        const QRgb c = frame.pixel(160, 90);
        if (on) {
            EXPECT_EQ(c & 0xFFFFFF, 0xFF0000u);
        } else {
            // With the picture gone the clip shows through: 0x2040C0 has red 32 and blue 192. The
            // wide limits leave room for the loss in the clip's h264 encoding.
            EXPECT_LT(qRed(c), 100);
            EXPECT_GT(qBlue(c), 150);
        }
        // The clip's own colour beside the picture either way.
        EXPECT_GT(qBlue(frame.pixel(480, 270)), 150);
        // The clip is silent: the sound is the music's or none.
        TFFDecoder decoder;
        // Opened anew in each pass. The two limits lie far apart: 0.05 is well under the peak of a
        // plain ffmpeg tone (1/8), while 0.002 is about 65 steps of a 16-bit sample, close to
        // silence.
        ASSERT_TRUE(decoder.LoadFile(out));
        if (on)
            EXPECT_GT(FirstSecondPeak(decoder), 0.05);
        else
            EXPECT_LT(FirstSecondPeak(decoder), 0.002);
    }
}

TEST_F(CommandLineExportTest, RelativePathsAreReadAgainstTheWorkingDirectoryAndTheDataAgainstTheProgram)
{
    const QString project = Project();
    ASSERT_FALSE(project.isEmpty());
    // Called for the file it writes; the rows below name that file as ../fast.preset.
    PresetFile();
    // Makes run and run/out in one go. The run starts in the first and writes into the second.
    ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("run/out")));
    const QString cwd = Dir.file(QStringLiteral("run"));
    // Made is the film's path from the test's folder, while the paths in Args count from run. A
    // null Made marks a row that ends without a film.
    const struct {
        QStringList Args;
        int Status;
        const char *Made;
    } rows[] = {
        // Project, preset file and output all named from a sibling folder.
        {{QStringLiteral("--export"), QStringLiteral("../film.zerazo"), QStringLiteral("--preset"),
          QStringLiteral("../fast.preset"), QStringLiteral("--out"), QStringLiteral("out/film.mp4")},
         0,
         "run/out/film.mp4"},
        // The catalogue comes from the program folder: its names are listed from anywhere.
        {{QStringLiteral("--export"), QStringLiteral("../film.zerazo"), QStringLiteral("--preset"),
          QStringLiteral("No Such Device"), QStringLiteral("--out"), QStringLiteral("none.mp4")},
         2,
         nullptr},
    };
    for (const auto &row : rows) {
        const TRun run = RunQuorvel(row.Args, cwd);
        EXPECT_EQ(run.Status, row.Status) << row.Args.join(QLatin1Char(' ')).toStdString() << "\n"
                                          << run.Err.toStdString();
        // The film is looked for under run/out, so a path taken from any folder but the working
        // directory fails here even when the run itself reported success.
        if (row.Made != nullptr) {
            TFFDecoder decoder;
            ASSERT_TRUE(decoder.LoadFile(Dir.file(QLatin1String(row.Made))));
            TVideoStreamInfo video;
            ASSERT_TRUE(decoder.GetFirstVideoStreamInfo(video));
            EXPECT_NEAR(double(video.DurationScaled) / 1e6, 7.0, 0.04);
        } else {
            // A list with MP4 in it shows that the catalogue was found, although the working
            // directory holds none.
            EXPECT_TRUE(run.Err.contains(QStringLiteral("  MP4\n"))) << run.Err.toStdString();
        }
    }
}

namespace
{

// Parts of outputs left in Folder.
QStringList Parts(const QString &Folder)
{
    // The names begin with a dot, so QDir::Hidden is needed; without it the list would be empty
    // whatever was left.
    return QDir(Folder).entryList({QStringLiteral(".*.part-*")}, QDir::Files | QDir::Hidden);
}

// Tells whether a message came out in Russian or another language in this script instead of
// English. It looks for one character from U+0400 to U+04FF.
bool HasCyrillic(const QString &Text)
{
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    return Text.contains(cyrillic);
}

} // namespace

TEST_F(CommandLineExportTest, AnOutputThatCannotBeOneIsRefusedBeforeAnythingAndStaysAsItWas)
{
    const QString project = Project();
    ASSERT_FALSE(project.isEmpty());
    const QString preset = PresetFile();
    testsupport::WriteFileBytes(Dir.file(QStringLiteral("notes.txt")), "my notes");
    // This file and the folder below have an extension the preset accepts, so it is the file's
    // mode and the folder itself that get them refused.
    testsupport::WriteFileBytes(Dir.file(QStringLiteral("locked.mp4")), "a film of mine");
    ASSERT_TRUE(QFile::setPermissions(Dir.file(QStringLiteral("locked.mp4")), QFileDevice::ReadOwner));
    ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("folder.mp4")));
    // Other names of the project and of a clip: the file system's, not the text, tells them.
    const QString projectLink = Dir.file(QStringLiteral("project-link.mp4"));
    const QString clipLink = Dir.file(QStringLiteral("clip-link.vob"));
    // A hard link is a second name for the same file, and resolving its path leads nowhere else;
    // only the file system's identity of the file shows that the two are one. The links end in
    // .mp4 and .vob to get past the format check, which would otherwise answer first.
    ASSERT_EQ(::link(QFile::encodeName(project).constData(), QFile::encodeName(projectLink).constData()), 0);
    ASSERT_EQ(::link(QFile::encodeName(Dir.file(QStringLiteral("a.mp4"))).constData(),
                     QFile::encodeName(clipLink).constData()),
              0);
    const QString ntsc = QStringLiteral("DVD (NTSC)");
    const QString pal = QStringLiteral("DVD (PAL)");
    // One output, the preset and the reason expected. The format check comes before the check for
    // inputs: the project under its own name fails for its format, and under the name
    // project-link.mp4 as a file the export reads.
    const struct {
        QString Out;
        QString Preset;
        const char *Why;
    } rows[] = {
        {project, preset, "No video or sound format"},
        {preset, preset, "No video or sound format"},
        {Dir.file(QStringLiteral("notes.txt")), preset, "No video or sound format"},
        {Dir.file(QStringLiteral("locked.mp4")), preset, "read-only"},
        {Dir.file(QStringLiteral("folder.mp4")), preset, "is a folder"},
        {Dir.file(QStringLiteral("a.mp4")), preset, "is a file the export reads"},
        {Dir.file(QStringLiteral("photo.png")), preset, "is a file the export reads"},
        {projectLink, preset, "is a file the export reads"},
        // A preset that forces its container checks the same, and the extension against it.
        {project, ntsc, "No video or sound format"},
        {project, pal, "No video or sound format"},
        {preset, pal, "No video or sound format"},
        {Dir.file(QStringLiteral("notes.txt")), ntsc, "No video or sound format"},
        {clipLink, ntsc, "is a file the export reads"},
        {Dir.file(QStringLiteral("film.mp4")), pal, "is not one of the preset's format"},
    };
    for (const auto &row : rows) {
        // Most of the outputs exist already and have to stay; film.mp4 does not and must not
        // appear.
        const bool existed = QFileInfo::exists(row.Out);
        const QByteArray before = testsupport::ReadFileBytes(row.Out);
        const TRun run = RunQuorvel({QStringLiteral("--export"), project, QStringLiteral("--preset"),
                                     row.Preset, QStringLiteral("--out"), row.Out});
        SCOPED_TRACE(row.Out.toStdString() + " / " + row.Preset.toStdString());
        EXPECT_EQ(run.Status, 2) << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains(QLatin1String(row.Why))) << run.Err.toStdString();
        // The message repeats the output as it was given, so the user can see which path was
        // refused.
        EXPECT_TRUE(run.Err.contains(row.Out)) << run.Err.toStdString();
        EXPECT_EQ(QFileInfo::exists(row.Out), existed);
        EXPECT_EQ(testsupport::ReadFileBytes(row.Out), before);
    }
    // Checked once, after all the rows, so a part file left by any of them is found.
    EXPECT_TRUE(Parts(Dir.path()).isEmpty()) << Parts(Dir.path()).join(QLatin1Char(' ')).toStdString();
}

namespace
{

// Rewrites the directory text at the end of the project container File with Edit.
void EditDirectory(const QString &File, const std::function<void(QString &)> &Edit)
{
    // The container ends with eight bytes that hold the directory's offset. At that offset stand a
    // 32-bit count and then the text, as that many UTF-16 units.
    const QByteArray bytes = testsupport::ReadFileBytes(File);
    // Twelve bytes are the offset and the count alone. A failed assertion leaves only this
    // function, so the test that called it goes on with the file as it was.
    ASSERT_GT(bytes.size(), 12);
    int64_t at = 0;
    // Copied byte by byte because the number may lie at any address in the buffer, aligned or not.
    std::memcpy(&at, bytes.constData() + bytes.size() - 8, sizeof(at));
    // The count's four bytes have to fit in front of the trailing offset, or the next copy would
    // read outside the directory.
    ASSERT_TRUE(at >= 0 && at + 4 <= bytes.size() - 8);
    int32_t count = 0;
    std::memcpy(&count, bytes.constData() + at, sizeof(count));
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + at + 4), count);
    Edit(text);
    // All that stands before the directory is kept as it is, so the offset stays right and is
    // written back unchanged. With at = 1000, a text grown from 50 to 60 units makes the file 1132
    // bytes long instead of 1112, and the directory still begins at 1000.
    QByteArray out = bytes.left(qsizetype(at));
    // The count is in UTF-16 units, the length appended below in bytes, hence the factor of two
    // there.
    count = int32_t(text.size());
    out.append(reinterpret_cast<const char *>(&count), sizeof(count));
    out.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    out.append(reinterpret_cast<const char *>(&at), sizeof(at));
    testsupport::WriteFileBytes(File, out);
}

} // namespace

TEST_F(CommandLineExportTest, ADamagedProjectEndsTheRunWithStatus1AndTheReason)
{
    const QString project = Project();
    ASSERT_FALSE(project.isEmpty());
    const QString preset = PresetFile();
    const QString photo = Dir.file(QStringLiteral("photo.png"));
    // The undamaged project. Each row starts again from it, so a row's fault is the only one in
    // the file and the reason reported belongs to it.
    const QByteArray good = testsupport::ReadFileBytes(project);
    // From must occur in the directory text, and only its first occurrence is changed. The photo
    // alone lasts 2000 ms, the clips 3000, so the rows that look for that duration hit the photo,
    // which is the third item.
    const struct {
        QString From, To;
        QString Reason;
        // From is an element's start tag, and To takes the place of the element's text.
        bool Text = false;
    } rows[] = {
        // A stored stream of the first item points past the end of the file.
        {QStringLiteral("<Item>"),
         QStringLiteral("<Item><VideoItemStream>10<BeginPos>2147483648</BeginPos></VideoItemStream>"),
         QStringLiteral("\"VideoItemStream\" points outside it")},
        // The photo would last 24 days.
        {QStringLiteral("<Duration>2000</Duration>"), QStringLiteral("<Duration>2147483647</Duration>"),
         QStringLiteral("the item \"%1\" lasts longer than a day").arg(photo)},
        // The text is not well formed: a close tag misspelt, one dropped. The photo's file name comes
        // after the fault, so the item is named by its place.
        {QStringLiteral("<Duration>2000</Duration>"), QStringLiteral("<Duration>2000</Duraton>"),
         QStringLiteral("The project file is damaged.\nThe item \"No. 3\" cannot be read.")},
        {QStringLiteral("<Duration>2000</Duration>"), QStringLiteral("<Duration>2000"),
         QStringLiteral("The project file is damaged.\nThe item \"No. 3\" cannot be read.")},
        // The photo's kind is no number, or it names no file: it is not dropped without a word.
        {QStringLiteral("<TypeItem>2</TypeItem>"), QStringLiteral("<TypeItem>abc</TypeItem>"),
         QStringLiteral("The project file is damaged.\nThe item \"%1\" cannot be read.").arg(photo)},
        {QStringLiteral("<FileName>") + photo + QStringLiteral("</FileName>"),
         QStringLiteral("<FileName></FileName>"),
         QStringLiteral("The project file is damaged.\nThe item \"No. 3\" cannot be read.")},
        // The first clip would play at no speed, so the film would never end.
        {QStringLiteral("<SpeedVideo>1</SpeedVideo>"), QStringLiteral("<SpeedVideo>0</SpeedVideo>"),
         QStringLiteral("the item \"%1\" has a speed outside 0.25x to 10x")
             .arg(Dir.file(QStringLiteral("a.mp4")))},
        // The music row's section is no section: loaded on, the music would be gone without a word.
        {QStringLiteral("<MusicsData>"), QStringLiteral("abc"),
         QStringLiteral("The project is damaged: its music tracks cannot be read."), true},
    };
    for (const auto &row : rows) {
        testsupport::WriteFileBytes(project, good);
        EditDirectory(project, [&row](QString &Text) {
            // Stops a row whose From is no longer written by the program. The assertion leaves
            // only this lambda, so the project is then saved unchanged and the checks on the run
            // fail as well.
            ASSERT_TRUE(Text.contains(row.From)) << Text.toStdString();
            const qsizetype at = Text.indexOf(row.From);
            if (row.Text) {
                // Turns the start tag into the close tag: <MusicsData> becomes </MusicsData>.
                const QString close = QString(row.From).insert(1, QLatin1Char('/'));
                const qsizetype begin = at + row.From.size();
                // Both tags stay and just the text between them goes, so the project itself
                // remains well formed and the damage shows only when the music section is read.
                Text.replace(begin, Text.indexOf(close, begin) - begin, row.To);
            } else {
                Text.replace(at, row.From.size(), row.To);
            }
        });
        const QString out = Dir.file(QStringLiteral("film.mp4"));
        const TRun run = RunQuorvel({QStringLiteral("--export"), project, QStringLiteral("--preset"), preset,
                                     QStringLiteral("--out"), out});
        SCOPED_TRACE(row.Reason.toStdString());
        EXPECT_EQ(run.Status, 1) << run.Err.toStdString();
        // The first part of the message names the project; the reason checked after it tells what
        // is wrong inside.
        EXPECT_TRUE(run.Err.contains(QStringLiteral("The project cannot be read: ") + project))
            << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains(row.Reason)) << run.Err.toStdString();
        // No film and no part of one: a project that cannot be read leaves nothing in the output's
        // folder.
        EXPECT_FALSE(QFileInfo::exists(out));
        EXPECT_TRUE(Parts(Dir.path()).isEmpty());
    }
}

TEST_F(CommandLineExportTest, WhatTheLoadLeavesOutIsSaidOnStandardErrorAndTheRestIsExported)
{
    // One-second clips are enough, since this test looks at the messages and not at the pictures.
    const QString project = Project(1);
    ASSERT_FALSE(project.isEmpty());
    const QString photo = Dir.file(QStringLiteral("photo.png"));
    // The photo's effect stack holds an effect of a class this version does not know.
    EditDirectory(project, [](QString &Text) {
        // The photo's duration marks a place inside the photo's item. The new element is put in
        // front of it and so becomes the photo's own.
        const QString at = QStringLiteral("<Duration>2000</Duration>");
        ASSERT_TRUE(Text.contains(at)) << Text.toStdString();
        // The effects are markup kept as the text of an element, so their angle brackets are
        // written as &#60; and &#62;. Plain ones would become elements of the project itself.
        Text.insert(Text.indexOf(at),
                    QStringLiteral("<Effects>&#60;Settings&#62;&#60;Effects&#62;&#60;TSparkleEffect"
                                   "&#62;&#60;E&#62;True&#60;/E&#62;&#60;/TSparkleEffect&#62;&#60;"
                                   "/Effects&#62;&#60;/Settings&#62;</Effects>"));
    });
    const QString out = Dir.file(QStringLiteral("film.mp4"));
    const TRun run = RunQuorvel({QStringLiteral("--export"), project, QStringLiteral("--preset"),
                                 PresetFile(), QStringLiteral("--out"), out});
    // An effect that is left out is a warning, not a failure. The message gives the item's file
    // and then the effect's class, so the user can find the place in the film.
    EXPECT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(
        QStringLiteral("These effects cannot be shown and are left out:\n%1: TSparkleEffect\n").arg(photo)))
        << run.Err.toStdString();
    EXPECT_TRUE(QFileInfo(out).size() > 0);
}

TEST_F(CommandLineExportTest, AFailedRunKeepsTheFileThatWasThereSpeaksEnglishAndAsksNothing)
{
    const QString project = Project();
    ASSERT_FALSE(project.isEmpty());
    const QString preset = PresetFile();
    const QString out = Dir.file(QStringLiteral("film.mp4"));
    // Something to lose: the run that fails later has to leave these very bytes in place.
    testsupport::WriteFileBytes(out, "the film of last year");

    // An output that is an input of the project.
    const TRun same = RunQuorvel({QStringLiteral("--export"), project, QStringLiteral("--preset"), preset,
                                  QStringLiteral("--out"), Dir.file(QStringLiteral("a.mp4"))});
    EXPECT_EQ(same.Status, 2);
    EXPECT_TRUE(same.Err.contains(QLatin1String("is a file the export reads"))) << same.Err.toStdString();
    // The run inherits the environment of the tests, so its messages have to be English whatever
    // language is set there.
    EXPECT_FALSE(HasCyrillic(same.Err)) << same.Err.toStdString();

    // A clip of the project is gone: the run names it and stops, with no question.
    ASSERT_TRUE(QFile::remove(Dir.file(QStringLiteral("b.mp4"))));
    const TRun missing = RunQuorvel({QStringLiteral("--export"), project, QStringLiteral("--preset"), preset,
                                     QStringLiteral("--out"), out});
    // The arguments are right and the project can be read; the missing clip makes it a failed
    // export, status 1.
    EXPECT_EQ(missing.Status, 1);
    EXPECT_TRUE(missing.Err.contains(QLatin1String("Files not found"))) << missing.Err.toStdString();
    EXPECT_TRUE(missing.Err.contains(Dir.file(QStringLiteral("b.mp4")))) << missing.Err.toStdString();
    // Nobody is there to answer a question from the command line, so its wording must not turn up
    // either.
    EXPECT_FALSE(missing.Err.contains(QLatin1String("Stop saving"))) << missing.Err.toStdString();
    EXPECT_FALSE(HasCyrillic(missing.Err)) << missing.Err.toStdString();
    // The older film survives because a new one does not take its place until it is complete.
    EXPECT_EQ(testsupport::ReadFileBytes(out), QByteArray("the film of last year"));
    EXPECT_TRUE(Parts(Dir.path()).isEmpty());
}

TEST_F(CommandLineExportTest, AWriteErrorFailsTheRunNamingTheFileAndTheCause)
{
    const QString project = Project();
    ASSERT_FALSE(project.isEmpty());
    const QString preset = PresetFile();
    const QString out = Dir.file(QStringLiteral("film.mp4"));
    // The file-size limit makes writes fail as a full disk would: in the sound pass, or later in
    // the film itself.
    for (const rlim_t limit : {rlim_t(8 * 1024), rlim_t(400 * 1024)}) {
        // The limit holds for each file on its own. At 8 KiB the first sizeable file already
        // fails; at 400 KiB, which is 409600 bytes, smaller ones pass and the film is stopped part
        // way.
        const TRun run =
            RunQuorvel({QStringLiteral("--export"), project, QStringLiteral("--preset"), preset,
                        QStringLiteral("--out"), out},
                       QString(), QProcessEnvironment::systemEnvironment(), [limit](QProcess &p) {
                           // Runs in the child between fork and exec, so the limit binds the
                           // program and not the tests. Only calls that are allowed after a fork
                           // belong in here.
                           p.setChildProcessModifier([limit] {
                               // By default SIGXFSZ would kill the program. Ignored, which an exec
                               // preserves, it makes the write fail with EFBIG, and the program
                               // gets to report the error and clean up.
                               std::signal(SIGXFSZ, SIG_IGN);
                               struct rlimit r {
                               };
                               // The present limits are read first so that the hard limit is set
                               // again unchanged and only the soft one drops.
                               getrlimit(RLIMIT_FSIZE, &r);
                               r.rlim_cur = limit;
                               setrlimit(RLIMIT_FSIZE, &r);
                           });
                       });
        EXPECT_EQ(run.Status, 1) << limit << "\n" << run.Err.toStdString();
        EXPECT_FALSE(run.Out.contains(QLatin1String("done"))) << run.Out.toStdString();
        // The system's own text for EFBIG has to reach the user, not just a general remark that
        // the export failed.
        EXPECT_TRUE(run.Err.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << run.Err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(out)) << limit;
        // The part file is the one that hit the limit, and it has to be removed although the run
        // failed.
        EXPECT_TRUE(Parts(Dir.path()).isEmpty()) << limit;
    }
}

namespace
{

// The per-user data folder's template folders.
QStringList TemplateFolders(const QString &DataHome)
{
    // Gives an empty list when the folder does not exist, so it serves both for a run that cleaned
    // up and for one that never began.
    return QDir(DataHome + QStringLiteral("/QORV Software/Quorvel/Temp"))
        .entryList({QStringLiteral("template_*")}, QDir::Dirs | QDir::NoDotAndDotDot);
}

// Starts an export of its own data and temporary folders and waits until it writes the film: a
// line of the pictures' pass past its start, which the encoder's own progress gives. The line that
// opens the pass comes before the film's file is made.
bool StartExport(QProcess &P, const QStringList &Args, const QString &DataHome, const QString &Temp)
{
    // MultilineOption lets ^ match at each line's start, as the whole output so far is searched at
    // once. "video 0.0 s of" matches but its number is not above zero; "video 0.4 s of" ends the
    // wait.
    static const QRegularExpression writing(QStringLiteral("^video ([0-9]+\\.[0-9]) s of"),
                                            QRegularExpression::MultilineOption);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With folders of its own, whatever is found in them later was left by this run and not by
    // another one on the same machine.
    env.insert(QStringLiteral("XDG_DATA_HOME"), DataHome);
    env.insert(QStringLiteral("TMPDIR"), Temp);
    P.setProcessEnvironment(env);
    P.start(testsupport::BinDir() + QStringLiteral("/quorvel"), Args);
    if (!P.waitForStarted(10000))
        return false;
    // Output is gathered and searched from the start each time, because one read may end in the
    // middle of a line.
    QByteArray out;
    QElapsedTimer waited;
    waited.start();
    // Gives up after two minutes, or as soon as the program ends by itself, which means there is
    // no running export left to stop. On success the program is still at work and the caller has
    // to end it.
    while (waited.elapsed() < 120000 && P.state() == QProcess::Running) {
        P.waitForReadyRead(200);
        out += P.readAllStandardOutput();
        for (auto m = writing.globalMatch(QString::fromLatin1(out)); m.hasNext();)
            if (m.next().captured(1).toDouble() > 0)
                return true;
    }
    return false;
}

} // namespace

TEST_F(CommandLineExportTest, AStopSignalEndsTheRunWithNothingLeft)
{
    // The film is 81 s long in full HD, so the signal arrives while pictures are still being
    // written.
    const QString project = Project(40);
    ASSERT_FALSE(project.isEmpty());
    const QString preset = PresetFile(1920, 1080);
    // The status follows the shell's custom of 128 plus the signal's number: 128 + 15 = 143 and
    // 128 + 2 = 130. Existing says whether an older film stands at the output's place.
    const struct {
        int Signal;
        int Status;
        bool Existing;
    } rows[] = {{SIGTERM, 143, true}, {SIGINT, 130, false}};
    for (const auto &row : rows) {
        // New for each row, so nothing from the row before can be taken for something this run
        // left.
        TempDir data, temp;
        const QString out = Dir.file(QStringLiteral("film.mp4"));
        // Clears the older film of the first row; the second row checks that no file appears where
        // there was none.
        QFile::remove(out);
        if (row.Existing)
            testsupport::WriteFileBytes(out, "the film of last year");
        QProcess p;
        ASSERT_TRUE(StartExport(p,
                                {QStringLiteral("--export"), project, QStringLiteral("--preset"), preset,
                                 QStringLiteral("--out"), out},
                                data.path(), temp.path()));
        // The folders have to be there while the run works. Otherwise finding none after the stop
        // would prove nothing.
        EXPECT_FALSE(TemplateFolders(data.path()).isEmpty());
        ASSERT_EQ(::kill(pid_t(p.processId()), row.Signal), 0);
        ASSERT_TRUE(p.waitForFinished(60000));
        // The program returns the status itself after cleaning up. Had the signal ended it
        // directly, QProcess would report a crash.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << row.Signal;
        EXPECT_EQ(p.exitCode(), row.Status) << QString::fromLocal8Bit(p.readAllStandardError()).toStdString();
        EXPECT_EQ(QFileInfo::exists(out), row.Existing) << row.Signal;
        if (row.Existing) {
            EXPECT_EQ(testsupport::ReadFileBytes(out), QByteArray("the film of last year"));
        }
        EXPECT_TRUE(Parts(Dir.path()).isEmpty()) << row.Signal;
        EXPECT_TRUE(TemplateFolders(data.path()).isEmpty()) << row.Signal;
        // The run's own folder is gone; the per-user folder that holds such folders may stay.
        const QStringList left = QDir(PrivateTempParent(temp.path()))
                                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
    }
}

TEST_F(CommandLineExportTest, WhatAKilledRunLeftGoesAtTheNextStart)
{
    const QString project = Project(40);
    ASSERT_FALSE(project.isEmpty());
    const QString preset = PresetFile(1920, 1080);
    const QString out = Dir.file(QStringLiteral("film.mp4"));
    // Declared outside the block below because the second start has to be given the same two
    // folders as the killed run.
    TempDir data, temp;
    {
        QProcess p;
        ASSERT_TRUE(StartExport(p,
                                {QStringLiteral("--export"), project, QStringLiteral("--preset"), preset,
                                 QStringLiteral("--out"), out},
                                data.path(), temp.path()));
        // SIGKILL cannot be caught, so the program has no chance to clean up and everything it
        // made stays behind.
        ASSERT_EQ(::kill(pid_t(p.processId()), SIGKILL), 0);
        ASSERT_TRUE(p.waitForFinished(30000));
    }
    // The leftovers are confirmed before the next start, so that their absence afterwards is that
    // start's doing. The film itself is missing because it was still only a part.
    EXPECT_FALSE(TemplateFolders(data.path()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_EQ(Parts(Dir.path()).size(), 1);

    // Any next start clears it, even one that exports nothing.
    QProcess next;
    // Without the same data and temporary folders the next start would look for leftovers in the
    // user's own.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    env.insert(QStringLiteral("TMPDIR"), temp.path());
    next.setProcessEnvironment(env);
    // This command line is incomplete and names neither a project nor an output. The sweep
    // therefore comes before the arguments are refused, and it finds the part file in a folder it
    // was not told about.
    next.start(testsupport::BinDir() + QStringLiteral("/quorvel"), {QStringLiteral("--export")});
    ASSERT_TRUE(next.waitForFinished(60000));
    EXPECT_EQ(next.exitCode(), 2);
    EXPECT_TRUE(TemplateFolders(data.path()).isEmpty())
        << TemplateFolders(data.path()).join(' ').toStdString();
    EXPECT_TRUE(Parts(Dir.path()).isEmpty()) << Parts(Dir.path()).join(' ').toStdString();
    const QString privateParent = PrivateTempParent(temp.path());
    EXPECT_TRUE(QDir(privateParent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(CommandLineExportTest, AnItemWhosePictureCannotBeWrittenFailsTheRunNamingIt)
{
    const QString project = Project();
    ASSERT_FALSE(project.isEmpty());
    const QString out = Dir.file(QStringLiteral("film.mp4"));
    // The items' template folders cannot be made: a plain file stands where their folder goes.
    const QString dataHome = Dir.file(QStringLiteral("home"));
    // This is the path TemplateFolders lists. With a plain file there, no folder can be made below
    // it, and that holds whatever rights the user has.
    testsupport::WriteFileBytes(dataHome + QStringLiteral("/QORV Software/Quorvel/Temp"), "x");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    const TRun run = RunQuorvel({QStringLiteral("--export"), project, QStringLiteral("--preset"),
                                 PresetFile(), QStringLiteral("--out"), out},
                                QString(), env);
    EXPECT_EQ(run.Status, 1) << run.Err.toStdString();
    // Items are counted from 1 in the message, and the file's name follows in brackets, so the
    // first clip appears as item 1.
    EXPECT_TRUE(
        run.Err.contains(QLatin1String("item 1 (") + Dir.file(QStringLiteral("a.mp4")) + QLatin1Char(')')))
        << run.Err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_TRUE(Parts(Dir.path()).isEmpty());
}
