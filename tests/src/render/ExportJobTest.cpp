// The export job on its own, without its form: a film made from its input alone and read back with
// ffprobe, the sink hearing the stages in order, no window made on the way, and a stop in any
// stage leaving no file and no thread behind.
#include "src/render/ExportJob.h"
#include "platform/ffmedia/FFDecoder.h"
#include "platform/ffmedia/FFEncoder.h"
#include "platform/gr32/Bitmap32.h"
#include "src/audio/AudioConverter.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/TempManager.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqRegistry.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/TemplateText.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/render/HeadlessRenderHost.h"
#include "src/render/RenderClipList.h"
#include "src/render/Video.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/VolumeMapControl.h"
#include "tests/common/LargePng.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTimer>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

using testsupport::TempDir;

namespace
{

// These names go into the recorded calls and into output file names, so the expected lists in the
// tests depend on their spelling. The switch has no default, which lets a compiler warn when a new
// stage is not handled; a value outside the enum gives "?".
const char *StageName(TExportStage Stage)
{
    switch (Stage) {
    case TExportStage::Idle:
        return "idle";
    case TExportStage::Prepare:
        return "prepare";
    case TExportStage::Audio:
        return "audio";
    case TExportStage::Video:
        return "video";
    case TExportStage::Finish:
        return "finish";
    case TExportStage::Done:
        return "done";
    case TExportStage::Failed:
        return "failed";
    case TExportStage::Stopped:
        return "stopped";
    }
    return "?";
}

// Keeps what the job told, in order; a run of progress calls of one stage is one entry.
class TRecordingHost : public THeadlessRenderHost
{
public:
    using THeadlessRenderHost::THeadlessRenderHost;

    // The stage is recorded before the hook runs. A hook may stop the job from inside this call,
    // and whatever the job then reports lands in the list after the stage that caused it.
    void ExportStage(TExportStage Stage) override
    {
        CountWidgets();
        Calls << QStringLiteral("stage %1").arg(QLatin1String(StageName(Stage)));
        if (OnStage)
            OnStage(Stage);
    }
    void ExportProgress(TExportStage Stage, double Share) override
    {
        CountWidgets();
        // A call that repeats the last entry is dropped, so a hundred progress calls in a row for
        // the video stage leave one "progress video". The share is still checked on each of them,
        // and values outside 0 to 1 are kept for the test to see.
        const QString call = QStringLiteral("progress %1").arg(QLatin1String(StageName(Stage)));
        if (Calls.isEmpty() || Calls.last() != call)
            Calls << call;
        if (Share < 0 || Share > 1)
            BadShares << Share;
    }
    void ExportError(const QString &Text) override { Calls << QStringLiteral("error ") + Text; }
    // Writes down the outcome first and then lets the base class handle the call, so the usual
    // bookkeeping of the headless host still takes place.
    void ExportFinished(const QString &FileName, bool Success) override
    {
        Calls << (Success ? QStringLiteral("finished") : QStringLiteral("finished, no success"));
        THeadlessRenderHost::ExportFinished(FileName, Success);
    }

    int32_t MessageBox(const QString &Text, uint32_t Flags, const QString &Caption) override
    {
        // The base class gives the answer; the hook runs after it and can look at the state of the
        // job at that moment but cannot change the answer.
        const int32_t answer = THeadlessRenderHost::MessageBox(Text, Flags, Caption);
        if (OnMessage)
            OnMessage(Text);
        return answer;
    }

    // The most widgets alive at any call of the job.
    void CountWidgets() { MostWidgets = std::max(MostWidgets, qsizetype(QApplication::allWidgets().size())); }

    // Entries read "stage x", "progress x", "error text", "finished" or "finished, no success".
    // Tests compare them as whole strings or by their prefixes.
    QStringList Calls;
    QList<double> BadShares;
    // Both hooks may be empty. A test that captures locals by reference has to clear its hook
    // before those locals go, since the host outlives them.
    std::function<void(TExportStage)> OnStage;
    std::function<void(const QString &)> OnMessage;
    // A high-water mark over the life of the host; a second job in the same test adds to it and
    // does not start it afresh.
    qsizetype MostWidgets = 0;
};

using testsupport::ThreadCount;

// What ffprobe finds of a film: its first video stream and whether it has sound.
struct TFilm {
    // The -1 and 0 values stay when ffprobe gives nothing, so the checks on size, length and frame
    // count fail instead of passing by chance.
    int64_t Frames = -1;
    int32_t Width = 0;
    int32_t Height = 0;
    double Seconds = -1;
    bool Sound = false;
};

TFilm Probe(const QString &File)
{
    TFilm film;
    QProcess p;
    // With -count_frames ffprobe decodes the stream and reports the frames it really read, not a
    // number taken from the header. The output is one key=value pair to a line, without section
    // marks.
    p.start(QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
             QStringLiteral("-show_entries"),
             QStringLiteral("stream=codec_type,width,height,nb_read_frames:format=duration"),
             QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1"), File});
    if (!p.waitForFinished(60000))
        return film;
    // A codec_type line opens the values of one stream, so this flag tells whose lines follow.
    // Without it the frame count of the sound stream would overwrite that of the picture.
    bool video = false;
    for (const QString &line : QString::fromLocal8Bit(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QString key = line.section(QLatin1Char('='), 0, 0);
        const QString value = line.section(QLatin1Char('='), 1).trimmed();
        if (key == QLatin1String("codec_type")) {
            video = value == QLatin1String("video");
            film.Sound = film.Sound || value == QLatin1String("audio");
        } else if (video && key == QLatin1String("width")) {
            film.Width = value.toInt();
        } else if (video && key == QLatin1String("height")) {
            film.Height = value.toInt();
        } else if (video && key == QLatin1String("nb_read_frames")) {
            film.Frames = value.toLongLong();
        } else if (key == QLatin1String("duration")) {
            // The length belongs to the container and not to a stream, so it is taken whatever the
            // flag says.
            film.Seconds = value.toDouble();
        }
    }
    return film;
}

// Fixture for running a job with no form. Helpers put clips, photos and layers into Doc and
// TimeLine, NewJob turns them into a job's input, and WaitForEnd serves the main loop until the
// job ends. Host records what the job reports and also stands in for its surroundings.
class ExportJobTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        TempManagerInitialization();
        InstallVideoItemServices([] { return 16.0 / 9.0; });
    }

    ExportJobTest() : Host(&Doc, &TimeLine)
    {
        // The document has to be tied to the timeline before a helper adds items, because the
        // job's clip list is later filled from both.
        Doc.StoryBoard = &TimeLine;
        Host.FProgramTemp = Dir.file(QStringLiteral("temp/project.tmp"));
        QDir().mkpath(Dir.file(QStringLiteral("temp")));
    }

    // Two clips of the test picture with a tone, Seconds each at 25 frames a second, the first
    // dissolving into the second for DissolveMs.
    bool TwoClipsWithADissolve(double Seconds, int64_t DissolveMs)
    {
        const QString clip = Dir.file(QStringLiteral("clip.mkv"));
        // Both clips read one file, which is made on the first call and used again if it exists. A
        // later call in the same test with another length would get the old file.
        if (!QFileInfo::exists(clip) &&
            !testsupport::RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                     QStringLiteral("testsrc=s=160x90:r=25:d=%1").arg(Seconds),
                                     QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                     QStringLiteral("sine=f=440:d=%1").arg(Seconds), QStringLiteral("-c:v"),
                                     QStringLiteral("ffv1"), QStringLiteral("-c:a"),
                                     QStringLiteral("pcm_s16le")},
                                    clip))
            return false;
        for (int i = 0; i < 2; ++i) {
            auto *video = new TVideoItemFile;
            if (!video->LoadFromFileVideo(clip)) {
                // The item is still ours until AddItem, so a file that fails to load has to be
                // freed here.
                delete video;
                return false;
            }
            video->CutBegin = 0;
            video->CutEnd = int64_t(Seconds * 1000);
            // Just the first clip has a transition. The overlap shortens the film: two clips of 2
            // s with a dissolve of 1000 ms last 2 + 2 - 1 = 3 s. The second has none, so the film
            // ends without a fade.
            video->Transition.Index = i == 0 ? 1 : 0;
            video->Transition.Duration = i == 0 ? DissolveMs : 0;
            Doc.AddItem(video, true);
        }
        return true;
    }

    // Clips of a plain colour each, Frames[i] frames at 25 a second, one after another without
    // transitions, with AAC sound at 44100 Hz: a 1 kHz tone, loud for its first 5 ms and soft after,
    // so that where each clip's sound starts can be found to the sample. Their starts in ms go to Starts.
    bool MarkedClips(const std::vector<int> &Frames, const QStringList &Colours, std::vector<int64_t> &Starts)
    {
        int64_t start = 0;
        for (size_t i = 0; i < Frames.size(); ++i) {
            // A frame is 0.04 s, so two decimals are exact: 26 frames give 1.04. Picture and sound
            // are made with the same length.
            const QString seconds = QString::number(Frames[i] / 25.0, 'f', 2);
            const QString clip = Dir.file(QStringLiteral("marked%1.mp4").arg(i));
            // The commas inside the sound expression are escaped because a bare comma would end
            // the filter in ffmpeg's graph syntax. The amplitude is 0.9 up to 5 ms and 0.25 after,
            // which leaves room for a threshold between the two.
            if (!testsupport::RunFfmpeg(
                    {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("color=c=%1:s=160x90:r=25:d=%2").arg(Colours[int(i)], seconds),
                     QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("aevalsrc=if(lt(t\\,0.005)\\,0.9\\,0.25)*sin(2*PI*1000*t):s=44100:d=%1")
                         .arg(seconds),
                     QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-q:v"),
                     QStringLiteral("2"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                     QStringLiteral("-b:a"), QStringLiteral("128k")},
                    clip))
                return false;
            auto *video = new TVideoItemFile;
            if (!video->LoadFromFileVideo(clip)) {
                delete video;
                return false;
            }
            video->CutBegin = 0;
            // A frame lasts 40 ms at 25 a second, so the cut falls exactly on a frame border and
            // the starts add up without rounding.
            video->CutEnd = int64_t(Frames[i]) * 40;
            video->Transition.Duration = 0;
            Doc.AddItem(video, true);
            Starts.push_back(start);
            start += video->CutEnd;
        }
        return true;
    }

    // A photo of Seconds after the clips: its top-left quarter red, the rest blue, zoomed on that
    // quarter for its whole span.
    bool PanZoomPhoto(int64_t Ms)
    {
        QImage image(160, 90, QImage::Format_RGB32);
        image.fill(Qt::blue);
        // 80 x 45 pixels are half of each side, the same part that the zoom below selects.
        for (int y = 0; y < 45; ++y)
            for (int x = 0; x < 80; ++x)
                image.setPixel(x, y, qRgb(255, 0, 0));
        const QString file = Dir.file(QStringLiteral("photo.png"));
        if (!image.save(file))
            return false;
        auto *photo = new TVideoItemPhoto;
        photo->PhotoFile = file;
        photo->PhotoSize = {160, 90};
        photo->OrigSize = {160, 90};
        photo->Duration = Ms;
        // No fade into the black tail.
        photo->Transition.Duration = 0;
        // The rectangles are fractions of the picture, here its left and top halves. Begin and end
        // are equal, so the view stands still and any moment of the photo can be sampled.
        photo->PanZoomInfo.Apply = true;
        photo->PanZoomInfo.RectBgn = {0, 0, 0.5f, 0.5f};
        photo->PanZoomInfo.RectEnd = {0, 0, 0.5f, 0.5f};
        Doc.AddItem(photo, true);
        return true;
    }

    // A white text layer over the bottom half of the 640 x 360 page from Begin to End (ms).
    void TextLayer(int64_t Begin, int64_t End)
    {
        // The layer classes are registered once in the process, on the first call; the static
        // keeps later calls from doing it again.
        static const bool registered = (RegisterVyqLibraryClasses(), true);
        (void)registered;
        // This number ties the two halves together: the text layer in the saved document bears it,
        // and the track on the timeline refers to it through AddVyqLayer. The track's own ID is
        // another number, 131.
        constexpr int64_t id = 31;
        TVyqPtr<TVyqView> view(VyqCreate<TVyqView>(nullptr));
        view->Format()->SetSize({640, 360});
        view->Empty();
        auto *page = dynamic_cast<TVyqPage *>(view->Pages()->Items(0));
        auto *text = VyqCreate<TVyqLayerText>(page->Layers());
        text->SetID(id);
        text->Text()->SetText(QStringLiteral("WWWWWWWW"));
        text->Text()->SetHeight(120);
        text->Fill()->SetMode(fm_Solid);
        text->Fill()->SetSolid(0xFFFFFFFF);
        text->SetLocation({0, 180, 640, 360});
        QString document;
        // The assertion leaves just this helper when it fails, since it returns nothing; the test
        // that called it goes on with the failure noted.
        ASSERT_TRUE(view->SaveToString(document));
        // The document's ratio and the host's page size have to agree with the 640 x 360 the layer
        // was drawn for; the lower half then lands in the lower half of the film.
        Doc.SetRatio(16, 9);
        Host.FPageSize = {640, 360};
        Doc.SetLayersData(EscapeTemplateText(document));
        auto *track = new TLayerTrack(TimeLine.LayersList());
        // The track's span decides when the text is seen; the layer itself carries no times.
        track->CutBegin = Begin;
        track->CutEnd = End;
        track->SetID(id + 100);
        track->AddVyqLayer(id, nullptr);
        TimeLine.LayersList()->AddLayer(track, false);
    }

    // The job's input as the export driver fills it: MPEG-4 and AAC, 160 x 90 at 25 frames a second.
    std::unique_ptr<TExportJob> NewJob(const QString &Out)
    {
        // The recording host is passed twice: once as the host that the job works with and once as
        // the sink that hears its stages.
        auto job = std::make_unique<TExportJob>(Host, Host);
        TExportInput &input = job->Input;
        // The defaults are written first, so the settings below must follow them or they would be
        // overwritten.
        InitOldOutputOptions(input.Options);
        input.Options.VideoCodec = QStringLiteral("mpeg4");
        input.Options.VideoBitrate = 800000;
        input.Options.FrameSize = QStringLiteral("160x90");
        input.Options.FrameRate = QStringLiteral("25");
        input.Options.AudioCodec = QStringLiteral("aac");
        input.Options.AudioChannels = 2;
        input.Options.AudioSampleRate = 44100;
        input.Options.AudioBitrate = 96000;
        // Rate, Width and Height repeat in numbers what the options hold as text. A change of size
        // or rate has to be made in both places.
        input.Rate = render::FrameRateOf(QStringLiteral("25"));
        input.Width = 160;
        input.Height = 90;
        input.OutputFile = Out;
        // A list that cannot be filled gives a null job; callers have to check for that before
        // using it.
        if (!FillProjectClipList(*job, Doc, TimeLine, TransitionStyleOfIndex))
            return nullptr;
        // Progress is told often enough for a short film.
        job->SetInterval(TJobTimer::UpdateProgress, 50);
        return job;
    }

    // Serves the main thread until the job has ended or the time is up; true when it ended.
    static bool WaitForEnd(TExportJob &Job, int TimeoutMs)
    {
        QEventLoop loop;
        QTimer poll;
        // The job is asked every 20 ms whether it has ended, while the running loop delivers the
        // events it depends on. The loop is the context of the connection, so the poll cannot call
        // into it after it is gone.
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (Job.Ended())
                loop.quit();
        });
        // The loop is the receiver of the timeout. When the job ends first and this function
        // returns, the pending shot does nothing.
        QTimer::singleShot(TimeoutMs, &loop, &QEventLoop::quit);
        poll.start(20);
        // A job can end inside Start, as when it is refused or stopped while preparing. Then the
        // loop is not entered at all.
        if (!Job.Ended())
            loop.exec();
        return Job.Ended();
    }

    // Host is last because it is built from the addresses of Doc and TimeLine and has to be
    // destroyed before them.
    TempDir Dir;
    TTimeLineModel TimeLine;
    TProjectVideoEditor Doc;
    TRecordingHost Host;
};

} // namespace

TEST_F(ExportJobTest, TwoClipsWithADissolveBecomeAFilmAndTheSinkHearsEachStageInOrder)
{
    ASSERT_TRUE(TwoClipsWithADissolve(2, 1000));
    // The expected length comes from the project itself: 3 s, and so about 75 frames at 25 a
    // second.
    const double seconds = double(Doc.GetProjectDuration()) / 1000.0;
    const QString out = Dir.file(QStringLiteral("film.mp4"));
    auto job = NewJob(out);
    ASSERT_NE(job, nullptr);
    ASSERT_TRUE(job->Start());
    ASSERT_TRUE(WaitForEnd(*job, 120000));
    ASSERT_EQ(job->Stage(), TExportStage::Done) << Host.Calls.join(QLatin1Char('\n')).toStdString();

    const TFilm film = Probe(out);
    EXPECT_EQ(film.Width, 160);
    EXPECT_EQ(film.Height, 90);
    EXPECT_TRUE(film.Sound);
    EXPECT_NEAR(film.Seconds, seconds, 0.1);
    EXPECT_NEAR(double(film.Frames), seconds * 25, 2);

    // Stages in order, each stage's progress inside it, the end last and once.
    QStringList stages;
    // Progress entries are left out here, so the comparison shows that no stage is skipped,
    // repeated or out of order.
    for (const QString &call : std::as_const(Host.Calls))
        if (call.startsWith(QLatin1String("stage ")))
            stages << call;
    EXPECT_EQ(stages,
              QStringList({"stage prepare", "stage audio", "stage video", "stage finish", "stage done"}));
    // Walks the calls with the latest stage in hand. mid(6) cuts off "stage " and mid(9) cuts off
    // "progress ", so progress told for a stage that has not begun, or has already passed, is
    // caught.
    QString stage;
    for (const QString &call : std::as_const(Host.Calls)) {
        if (call.startsWith(QLatin1String("stage "))) {
            stage = call.mid(6);
        } else if (call.startsWith(QLatin1String("progress "))) {
            EXPECT_EQ(call.mid(9), stage);
        }
    }
    EXPECT_TRUE(Host.Calls.contains(QStringLiteral("progress video")));
    EXPECT_EQ(Host.Calls.last(), QStringLiteral("finished"));
    EXPECT_EQ(Host.Calls.count(QStringLiteral("finished")), 1);
    EXPECT_TRUE(Host.BadShares.isEmpty());
    // The job's working files are gone with its end.
    EXPECT_FALSE(QDir(job->WorkFolder).exists());
}

// The sound the film encodes is mixed while its pictures are encoded, and the film has all of it,
// also when the pictures were all taken before the sound was mixed.
TEST_F(ExportJobTest, TheSoundIsMixedBesideThePicturesAndTheFilmHasAllOfIt)
{
    ASSERT_TRUE(TwoClipsWithADissolve(2, 1000));
    const double seconds = double(Doc.GetProjectDuration()) / 1000.0;
    // The first round leaves the timing to the job. The second holds the mixed sound back until
    // the pictures have run out, an order that otherwise depends on the speed of the machine.
    for (const bool late : {false, true}) {
        SCOPED_TRACE(late ? "the sound after the pictures" : "the sound as it comes");
        const QString out = Dir.file(QStringLiteral("film%1.mp4").arg(late));
        auto job = NewJob(out);
        ASSERT_NE(job, nullptr);
        // Set at the moment the video stage begins: it is true just when the sound converter
        // exists and is still working then, which shows that the two overlap.
        bool mixing = false;
        Host.OnStage = [&](TExportStage Stage) {
            if (Stage == TExportStage::Video)
                mixing = job->FAudioConverter && job->FAudioConverter->Working();
        };
        ASSERT_TRUE(job->Start());
        if (late) {
            // The mixed sound is handed over only once the last clip's decoder has ended with its
            // frames taken, which stops the clips' decoders (StopConvert) as the job's own end does.
            const auto handOver = job->FAudioConverter->FOnFinishConvert;
            bool mixed = false;
            // The converter's callback is replaced by one that merely notes the end; the job's own
            // callback was kept and is called later by hand. This has to follow Start, because the
            // converter is reached through the running job.
            job->FAudioConverter->FOnFinishConvert = [&](TObject *) { mixed = true; };
            // Not working is not enough: the last frame may still wait to be taken. A missing
            // decoder counts as not ended, since the clip may not have been opened yet.
            const auto lastEnded = [&] {
                const TVideo &last = *job->VideoList.back();
                return last.EncoderNew && !last.EncoderNew->Working() && !last.FrameInHand();
            };
            QElapsedTimer waited;
            waited.start();
            // The main thread has to go on serving events, as the job moves forward through them.
            // The limit of 60 s turns a stuck job into a failed check instead of a hang.
            while (!(mixed && lastEnded()) && waited.elapsed() < 60000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            ASSERT_TRUE(mixed && lastEnded());
            job->StopConvert = true;
            handOver(nullptr);
        }
        ASSERT_TRUE(WaitForEnd(*job, 120000));
        // The hook refers to variables of this round, so it is cleared before they go out of
        // scope.
        Host.OnStage = nullptr;
        ASSERT_EQ(job->Stage(), TExportStage::Done) << Host.Calls.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(mixing);

        TFFDecoder sound;
        ASSERT_TRUE(sound.LoadFile(out));
        sound.DesireAudioChannels = 2;
        sound.DesireAudioSampleRate = 44100;
        int64_t samples = 0;
        double sum = 0;
        while (sound.DecodeAudio(-1)) {
            // WaveInfo gives the size in bytes. Divided by 2 it counts single samples, and divided
            // by 4 it counts stereo pairs, the unit that the film's length is compared in.
            const auto *s = reinterpret_cast<const int16_t *>(sound.WaveInfo().Buffer);
            for (int i = 0; i < sound.WaveInfo().Size / 2; ++i)
                sum += double(s[i]) * s[i];
            samples += sound.WaveInfo().Size / 4;
        }
        // For 3 s the film should hold 3 * 44100 = 132300 pairs. The tolerance of 2048 is two AAC
        // frames of 1024, enough for padding but too little to hide a missing stretch of sound.
        EXPECT_NEAR(double(samples), seconds * 44100, 2048);
        // The length alone would also fit silence, so the mean level is checked as well. The sum
        // runs over both channels, hence twice the pairs, and the lower bound of 1 avoids a
        // division by zero.
        EXPECT_GT(std::sqrt(sum / std::max<double>(1, 2.0 * double(samples))), 1000.0);
    }
}

// Clips with their own sound meet without transitions: at every join the next clip's sound starts
// with its picture, to the millisecond, with no gap after the clip before it, up to the film's end.
TEST_F(ExportJobTest, EachClipsSoundStartsWithItsPictureAtEveryJoin)
{
    const QStringList colours = {QStringLiteral("red"), QStringLiteral("lime"), QStringLiteral("blue"),
                                 QStringLiteral("white"), QStringLiteral("yellow")};
    // Same order as the colour names, because the index into this table is the number of the clip.
    // "lime" is the full green; ffmpeg's "green" would be darker.
    const TColor32 palette[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFFFFFF00};
    std::vector<int64_t> starts;
    // Uneven lengths put the joins at irregular times: 0, 1040, 2280, 3240 and 4400 ms, with the
    // film ending at 5480 ms. An error that adds up from clip to clip then shows at the later
    // joins.
    ASSERT_TRUE(MarkedClips({26, 31, 24, 29, 27}, colours, starts));
    const QString out = Dir.file(QStringLiteral("joins.mp4"));
    auto job = NewJob(out);
    ASSERT_NE(job, nullptr);
    ASSERT_TRUE(job->Start());
    ASSERT_TRUE(WaitForEnd(*job, 180000));
    ASSERT_EQ(job->Stage(), TExportStage::Done) << Host.Calls.join(QLatin1Char('\n')).toStdString();

    // The picture: the time of the first frame of each clip's colour.
    std::vector<int64_t> shown(starts.size(), -1);
    {
        TFFDecoder picture;
        ASSERT_TRUE(picture.LoadFile(out));
        TBitmap32 frame;
        while (picture.Decode(-1) && picture.CopyToBitmap(frame)) {
            const TColor32 c = frame.Pixel(frame.Width() / 2, frame.Height() / 2);
            size_t best = 0;
            // Encoding shifts the colours a little, so each frame goes to the palette entry with
            // the smallest sum of squared differences over the three channels, not to an exact
            // match.
            int bestDistance = INT32_MAX;
            for (size_t k = 0; k < starts.size(); ++k) {
                int d = 0;
                for (int shift : {0, 8, 16}) {
                    const int delta = int((c >> shift) & 0xFF) - int((palette[k] >> shift) & 0xFF);
                    d += delta * delta;
                }
                if (d < bestDistance) {
                    bestDistance = d;
                    best = k;
                }
            }
            // The -1 marks a colour not seen yet, so later frames of the same clip leave the time
            // alone. PTS is in microseconds and is compared in ms.
            if (shown[best] < 0)
                shown[best] = picture.FrameInfo().PTS / 1000;
        }
    }
    // The sound, left channel.
    std::vector<int16_t> left;
    {
        TFFDecoder sound;
        sound.DesireAudioChannels = 2;
        sound.DesireAudioSampleRate = 44100;
        ASSERT_TRUE(sound.LoadFile(out));
        std::vector<uint8_t> buffer(65536);
        for (int r; (r = sound.ReadAudio(buffer.data(), int32_t(buffer.size()))) > 0;) {
            const auto *s = reinterpret_cast<const int16_t *>(buffer.data());
            // Samples alternate left and right; taking every second one leaves a list in which an
            // index is a time at 44100 a second.
            for (int i = 0; i + 1 < r / 2; i += 2)
                left.push_back(s[i]);
        }
    }
    const double samplesPerMs = 44.1;
    const int64_t length = Doc.GetProjectDuration();
    // The sound may fall short of the film by no more than 1 ms. This also makes sure that the
    // last join lies within the samples.
    ASSERT_GE(double(left.size()), (double(length) - 1) * samplesPerMs);
    for (size_t k = 0; k < starts.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "clip " << k << " at " << starts[k] << " ms");
        EXPECT_EQ(shown[k], starts[k]) << "its picture";
        // The search begins 30 ms before the join, so sound that comes too early is found too. For
        // the first clip this is held at 0.
        const auto from = int64_t(double(std::max<int64_t>(0, starts[k] - 30)) * samplesPerMs);
        int64_t onset = -1;
        for (int64_t i = from; i < int64_t(left.size()); ++i)
            if (std::abs(int(left[size_t(i)])) > int(0.6 * 32767)) {
                // The threshold of 0.6 lies between the soft 0.25 and the loud 0.9, so the end of
                // the clip before cannot trigger it. The tone reaches 0.6 about 0.12 ms after its
                // start, well inside the 1 ms allowed below.
                onset = i;
                break;
            }
        ASSERT_GE(onset, 0);
        EXPECT_NEAR(double(onset) / samplesPerMs, double(starts[k]), 1.0) << "its sound, ms";
        // No near silence around the join longer than the tone's own zero crossings.
        int64_t run = 0, longest = 0;
        for (int64_t i = from; i < std::min<int64_t>(int64_t(left.size()), from + int64_t(60 * samplesPerMs));
             ++i) {
            // Counts samples in a row below 5 % of full scale, over 30 ms on either side of the
            // join. The soft tone itself passes through that band in about 3 samples, so a run of
            // more than 44, or 1 ms, means a real gap.
            run = std::abs(int(left[size_t(i)])) < int(0.05 * 32767) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        EXPECT_LE(double(longest), samplesPerMs) << "samples of near silence";
    }
}

// Music at 100 % over a photo plays at the level of its file, whatever the file's format, away from
// its fades.
TEST_F(ExportJobTest, MusicAtFullVolumePlaysAtTheLevelOfItsFile)
{
    QImage image(160, 90, QImage::Format_RGB32);
    image.fill(Qt::gray);
    const QString picture = Dir.file(QStringLiteral("grey.png"));
    ASSERT_TRUE(image.save(picture));
    auto *photo = new TVideoItemPhoto;
    photo->PhotoFile = picture;
    photo->PhotoSize = {160, 90};
    photo->OrigSize = {160, 90};
    photo->Duration = 10000;
    // The photo has no sound, so the music is all that the film's track holds, and without a
    // transition nothing at the end is faded by the clip.
    photo->Transition.Duration = 0;
    Doc.AddItem(photo, true);

    struct TCase {
        const char *Name;
        const char *File;
        QStringList Format;
    };
    const TCase cases[] = {
        {"stereo wave at 44100 Hz", "music.wav", {QStringLiteral("-ac"), QStringLiteral("2")}},
        {"mono mp3 at 44100 Hz",
         "music.mp3",
         {QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-c:a"), QStringLiteral("libmp3lame"),
          QStringLiteral("-b:a"), QStringLiteral("192k")}},
        {"stereo aac at 48000 Hz",
         "music.m4a",
         {QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-ar"), QStringLiteral("48000"),
          QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("192k")}},
    };
    // Root mean square of both channels between two times in seconds. It gives -1 when the file
    // does not open or has no samples in that span, which no real level can be.
    const auto rms = [](const QString &File, double From, double To) {
        TFFDecoder sound;
        sound.DesireAudioChannels = 2;
        sound.DesireAudioSampleRate = 44100;
        if (!sound.LoadFile(File))
            return -1.0;
        std::vector<uint8_t> buffer(65536);
        double sum = 0;
        int64_t at = 0, counted = 0;
        for (int r; (r = sound.ReadAudio(buffer.data(), int32_t(buffer.size()))) > 0;) {
            const auto *s = reinterpret_cast<const int16_t *>(buffer.data());
            for (int i = 0; i + 1 < r / 2; i += 2, ++at)
                if (double(at) >= From * 44100 && double(at) < To * 44100) {
                    sum += double(s[i]) * s[i];
                    ++counted;
                }
        }
        return counted > 0 ? std::sqrt(sum / double(counted)) : -1.0;
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString music = Dir.file(QLatin1String(c.File));
        // The same 1 kHz tone at half of full scale goes into each format. Its level is near 0.5 /
        // 1.414 * 32767, or about 11600, but each film is compared with its own decoded file and
        // not with that number.
        ASSERT_TRUE(testsupport::RunFfmpeg(
            QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                        QStringLiteral("aevalsrc=0.5*sin(2*PI*1000*t):s=44100:d=10")} +
                c.Format,
            music));
        // The timeline is shared by the rounds; without this the track of the round before would
        // be mixed in as well.
        TimeLine.TrackList()->Clear();
        auto track = std::make_unique<TMusicTrack>(TimeLine.TrackList());
        track->FileName = music;
        track->Duration = 10000;
        track->CutEnd = 10000;
        // Two points at 100 keep the volume curve flat over the whole track, so any change of
        // level comes from the fades or the mixing.
        track->VolumeMapControl()->AddPoint(TVolumePoint{0, 100}, false);
        track->VolumeMapControl()->AddPoint(TVolumePoint{10000, 100}, false);
        track->FadersEnabled = true;
        // The fades cover the first and last 3 s of 10, which leaves 3 s to 7 s at full level. The
        // measurement from 4 s to 6 s stays 1 s away from both.
        track->FaderIn = 3000;
        track->FaderOut = 3000;
        // The track list takes the track over here; until then the unique pointer would free it.
        TimeLine.TrackList()->AddTrack(track.release(), true);
        const QString out = Dir.file(QStringLiteral("music-%1.mp4").arg(QLatin1String(c.File)));
        auto job = NewJob(out);
        ASSERT_NE(job, nullptr);
        ASSERT_TRUE(job->Start());
        ASSERT_TRUE(WaitForEnd(*job, 120000));
        ASSERT_EQ(job->Stage(), TExportStage::Done) << Host.Calls.join(QLatin1Char('\n')).toStdString();
        const double file = rms(music, 4, 6), film = rms(out, 4, 6);
        // Must hold before the ratio is taken: a file that could not be read gives -1 and silence
        // gives 0, and neither can stand below the fraction line.
        ASSERT_GT(file, 1000);
        // Half a decibel is a ratio of about 1.06, so a level that differs by more than some 6 %
        // fails.
        EXPECT_NEAR(20 * std::log10(film / file), 0.0, 0.5) << "dB against the file";
    }
}

// A film ends in black and silence only through its last clip's own transition: without one, its
// last frame shows the clip and its sound plays at full level to the end; with the 2 s transition
// the editor gives every clip, the last 2 s fade to black and to silence.
TEST_F(ExportJobTest, TheLastClipFadesOutOnlyThroughItsOwnTransition)
{
    std::vector<int64_t> starts;
    // Two white clips of 75 frames, 3 s each. Both have the same colour and tone, so the end can
    // be measured against an earlier part of the film.
    ASSERT_TRUE(MarkedClips({75, 75}, {QStringLiteral("white"), QStringLiteral("white")}, starts));
    // The last clip is held twice, as an item of the document and as a frame of the timeline. The
    // transition is set in both, or the two would describe different films.
    TVideoItem *last = Doc.Item(Doc.GetCount() - 1);
    TFrame *lastSlide = TimeLine.FrameList()->GetFrame(TimeLine.FrameList()->Count() - 1);
    for (const int32_t transition : {0, 2000}) {
        SCOPED_TRACE(testing::Message() << "last transition " << transition << " ms");
        last->Transition.Duration = transition;
        lastSlide->SetEffectDuration(transition);
        const QString out = Dir.file(QStringLiteral("end-%1.mp4").arg(transition));
        auto job = NewJob(out);
        ASSERT_NE(job, nullptr);
        ASSERT_TRUE(job->Start());
        ASSERT_TRUE(WaitForEnd(*job, 120000));
        ASSERT_EQ(job->Stage(), TExportStage::Done) << Host.Calls.join(QLatin1Char('\n')).toStdString();

        TFFDecoder picture;
        ASSERT_TRUE(picture.LoadFile(out));
        TBitmap32 frame;
        int brightness = -1;
        // Overwritten by each frame, so the value left is that of the last one; -1 remains if
        // nothing was decoded. One colour channel is enough, since the clip is white and fades to
        // black.
        while (picture.Decode(-1) && picture.CopyToBitmap(frame))
            brightness = int(frame.Pixel(frame.Width() / 2, frame.Height() / 2) & 0xFF);
        TFFDecoder sound;
        sound.DesireAudioChannels = 2;
        sound.DesireAudioSampleRate = 44100;
        ASSERT_TRUE(sound.LoadFile(out));
        std::vector<int16_t> left;
        std::vector<uint8_t> buffer(65536);
        for (int r; (r = sound.ReadAudio(buffer.data(), int32_t(buffer.size()))) > 0;) {
            const auto *s = reinterpret_cast<const int16_t *>(buffer.data());
            for (int i = 0; i + 1 < r / 2; i += 2)
                left.push_back(s[i]);
        }
        // More than 2 s of sound keeps the two windows below inside the list and apart; with less,
        // the subtraction from the size could wrap around.
        ASSERT_GT(left.size(), size_t(44100 * 2));
        const auto rms = [&](size_t From, size_t To) {
            double sum = 0;
            for (size_t i = From; i < To; ++i)
                sum += double(left[i]) * left[i];
            return std::sqrt(sum / double(To - From));
        };
        // Both windows hold 4410 samples, 100 ms or 100 periods of the tone. The middle one begins
        // at 1 s, clear of the loud bursts at 0 s and 3 s that would raise the reference.
        const double middle = rms(44100, 44100 + 4410), end = rms(left.size() - 4410, left.size());
        if (transition == 0) {
            EXPECT_GT(brightness, 200) << "the last frame shows the clip";
            EXPECT_NEAR(end / middle, 1.0, 0.1) << "the sound's last 100 ms against its middle";
        } else {
            EXPECT_LT(brightness, 30) << "the last frame has faded to black";
            EXPECT_LT(end / middle, 0.1) << "the sound's last 100 ms against its middle";
        }
    }
}

TEST_F(ExportJobTest, APhotoWithPanZoomAndATextLayerAreMadeWithoutAnyWindow)
{
    ASSERT_TRUE(TwoClipsWithADissolve(2, 1000));
    ASSERT_TRUE(PanZoomPhoto(2000));
    const double seconds = double(Doc.GetProjectDuration()) / 1000.0;
    TextLayer(0, Doc.GetProjectDuration());
    // The count of widgets means something only if there are none to begin with, so a leftover
    // from an earlier test stops this one here.
    ASSERT_TRUE(QApplication::allWidgets().isEmpty());
    const QString out = Dir.file(QStringLiteral("layers.mp4"));
    auto job = NewJob(out);
    ASSERT_NE(job, nullptr);
    // Guards the index 2 below, where the photo stands after the two clips.
    ASSERT_GE(job->VideoList.size(), 3u);
    EXPECT_EQ(job->VideoList[2]->FileName, Dir.file(QStringLiteral("photo.png")));
    // The text track has to arrive in the job as a single layer; otherwise the white pixels looked
    // for later could not appear.
    ASSERT_EQ(job->ArrDynLayer.size(), 1u);
    EXPECT_TRUE(QApplication::allWidgets().isEmpty());
    ASSERT_TRUE(job->Start());
    ASSERT_TRUE(WaitForEnd(*job, 120000));
    ASSERT_EQ(job->Stage(), TExportStage::Done) << Host.Calls.join(QLatin1Char('\n')).toStdString();
    // This holds the highest count seen at any call to the host, so a window made and closed again
    // between the checks before and after can still be noticed.
    EXPECT_EQ(Host.MostWidgets, 0);
    EXPECT_TRUE(QApplication::allWidgets().isEmpty());

    const TFilm film = Probe(out);
    EXPECT_EQ(film.Width, 160);
    EXPECT_EQ(film.Height, 90);
    EXPECT_TRUE(film.Sound);
    EXPECT_NEAR(film.Seconds, seconds, 0.1);
    EXPECT_NEAR(double(film.Frames), seconds * 25, 2);

    // Within the photo's span (3 s to 5 s): its red quarter fills the top of the frame, the text the
    // bottom.
    const QString shot = Dir.file(QStringLiteral("photo-frame.png"));
    // At 4 s, the middle of the photo's span, neither a clip nor a dissolve is in view.
    ASSERT_TRUE(testsupport::RunFfmpeg({QStringLiteral("-ss"), QStringLiteral("4"), QStringLiteral("-i"), out,
                                        QStringLiteral("-frames:v"), QStringLiteral("1")},
                                       shot));
    const QImage frame(shot);
    ASSERT_EQ(frame.size(), QSize(160, 90));
    // The point at x = 140 is the telling one: in the photo without zoom that side is blue, so red
    // there shows that the quarter was enlarged to the full width.
    for (const QPoint at : {QPoint(20, 10), QPoint(140, 10), QPoint(80, 30)}) {
        const QColor c = frame.pixelColor(at);
        EXPECT_TRUE(c.red() > 180 && c.blue() < 80)
            << at.x() << "," << at.y() << ": " << c.name().toStdString();
    }
    int white = 0;
    // The text box runs from 180 to 360 on a page four times as large as the film, so it covers
    // rows 45 to 90. Only the glyphs are white, hence a modest count instead of a full area.
    for (int y = 46; y < 90; ++y)
        for (int x = 0; x < 160; ++x)
            if (QColor c = frame.pixelColor(x, y); c.red() > 200 && c.green() > 200 && c.blue() > 200)
                ++white;
    EXPECT_GT(white, 100);
}

TEST_F(ExportJobTest, AFilmLongerThanTheTimelineAllowsIsRefusedAtOnce)
{
    // Twenty-five photos of a day each: longer than the timeline's 32-bit milliseconds hold.
    for (int i = 0; i < 25; ++i)
        ASSERT_TRUE(PanZoomPhoto(MaxItemDurationMs));
    // 25 days are 2160000000 ms, just above the 32-bit limit of 2147483647; 24 days would be
    // 2073600000 and still fit.
    ASSERT_GT(Doc.GetProjectDuration(), int64_t(INT32_MAX));
    const QString out = Dir.file(QStringLiteral("film.mp4"));
    QElapsedTimer took;
    took.start();
    auto job = NewJob(out);
    ASSERT_NE(job, nullptr);
    // The refusal comes from Start itself, and the job counts as ended at once, so there is
    // nothing to wait for.
    EXPECT_FALSE(job->Start());
    EXPECT_TRUE(job->Ended());
    EXPECT_LT(took.elapsed(), 10000); // refused, not rendered: days of film would take hours
    EXPECT_TRUE(Host.Calls.contains(QStringLiteral("error The film is longer than the timeline allows.")))
        << Host.Calls.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(QFileInfo::exists(out));
}

TEST_F(ExportJobTest, AHugePhotoShowsAndAnUnreadableOneFailsTheFilmNamingIt)
{
    const QString huge = Dir.file(QStringLiteral("huge.png"));
    // 20000 x 20000 pixels would take 1.6 GB at four bytes each if held in full. One plain green
    // makes the expected result easy to tell.
    ASSERT_TRUE(testsupport::WriteUniformPng(huge, 20000, 20000, 0, 200, 0));
    const QString broken = Dir.file(QStringLiteral("broken.png"));
    testsupport::WriteFileBytes(broken, QByteArray("no picture"));
    struct Case {
        QString File;
        bool Made;
    } cases[] = {{huge, true}, {broken, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.File.toStdString());
        // Document and record are shared by both cases; the photo and the calls of the first must
        // not count in the second.
        Doc.Clear();
        Host.Calls.clear();
        auto *photo = new TVideoItemPhoto;
        photo->PhotoFile = c.File;
        // The item states the same size for both files, so the broken one is not turned away for
        // its measurements and the job finds out when it reads the picture.
        photo->PhotoSize = {20000, 20000};
        photo->OrigSize = {20000, 20000};
        photo->Duration = 1000;
        photo->Transition.Duration = 0;
        Doc.AddItem(photo, true);
        const QString out = Dir.file(QFileInfo(c.File).baseName() + QStringLiteral(".mp4"));
        auto job = NewJob(out);
        ASSERT_NE(job, nullptr);
        // Starting succeeds for the broken file too; the failure arrives while the job runs, so it
        // is looked for after the wait.
        ASSERT_TRUE(job->Start());
        ASSERT_TRUE(WaitForEnd(*job, 120000));
        const QString calls = Host.Calls.join(QLatin1Char('\n'));
        if (!c.Made) {
            EXPECT_EQ(job->Stage(), TExportStage::Failed) << calls.toStdString();
            EXPECT_TRUE(job->Failure().contains(QStringLiteral("broken.png")))
                << job->Failure().toStdString();
            // One error in all: the failure must not be told again by each step that meets it.
            EXPECT_EQ(Host.Calls.filter(QStringLiteral("error ")).size(), 1) << calls.toStdString();
            EXPECT_FALSE(QFileInfo::exists(out));
            continue;
        }
        ASSERT_EQ(job->Stage(), TExportStage::Done) << calls.toStdString();
        const QString shot = Dir.file(QStringLiteral("huge-frame.png"));
        ASSERT_TRUE(
            testsupport::RunFfmpeg({QStringLiteral("-ss"), QStringLiteral("0.5"), QStringLiteral("-i"), out,
                                    QStringLiteral("-frames:v"), QStringLiteral("1")},
                                   shot));
        const QImage frame(shot);
        ASSERT_EQ(frame.size(), QSize(160, 90));
        // The square picture fitted in the middle, black beside it.
        const QColor middle = frame.pixelColor(80, 45), side = frame.pixelColor(5, 45);
        // A square fitted into 160 x 90 is 90 pixels wide and stands from x = 35 to x = 125. The
        // point at 80 is therefore in the picture and the one at 5 in the black beside it.
        EXPECT_TRUE(middle.green() > 150 && middle.red() < 60 && middle.blue() < 60)
            << middle.name().toStdString();
        EXPECT_TRUE(side.green() < 40) << side.name().toStdString();
    }
}

TEST_F(ExportJobTest, AStopInAnyStageLeavesNoFileAndNoThread)
{
    // Clips of 6 s make the passes long enough that the stop arrives while they are still at work.
    ASSERT_TRUE(TwoClipsWithADissolve(6, 500));
    // Taken before the first job, so threads that exist anyway are not counted against it.
    const int threadsBefore = testsupport::ThreadCountBeforeStarting();
    for (TExportStage at :
         {TExportStage::Prepare, TExportStage::Audio, TExportStage::Video, TExportStage::Finish}) {
        SCOPED_TRACE(StageName(at));
        // Each stage gets its own file name, so a film left behind by one round cannot be mistaken
        // for another's.
        const QString out = Dir.file(QStringLiteral("stopped-%1.mp4").arg(QLatin1String(StageName(at))));
        Host.Calls.clear();
        Host.Finished = false;
        auto job = NewJob(out);
        ASSERT_NE(job, nullptr);
        // The hook keeps a plain pointer, which is good only as long as the job lives; the hook is
        // cleared before the job is destroyed.
        TExportJob *running = job.get();
        // Prepare and finish run through in one call: the stop comes from the sink inside them. The
        // passes run on threads: the stop comes once the main loop runs again.
        Host.OnStage = [running, at](TExportStage Stage) {
            if (Stage != at)
                return;
            if (at == TExportStage::Prepare || at == TExportStage::Finish)
                running->Stop();
            else
                QTimer::singleShot(0, [running] { running->Stop(); });
        };
        // The result is not checked, because a stop during preparation falls inside this call and
        // may well make it fail.
        job->Start();
        ASSERT_TRUE(WaitForEnd(*job, 120000));
        Host.OnStage = nullptr;
        EXPECT_EQ(job->Stage(), TExportStage::Stopped) << Host.Calls.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(Host.Calls.last(), QStringLiteral("finished, no success"));
        EXPECT_FALSE(QFileInfo::exists(out));
        // Nor a part of it.
        EXPECT_EQ(QDir(Dir.path()).entryList({QStringLiteral(".*.part-*")}, QDir::Files | QDir::Hidden),
                  QStringList());
        // The job is destroyed first, as the threads it owns belong to it; the count that follows
        // is about what remains after it.
        job.reset();
        QElapsedTimer settle;
        settle.start();
        // Threads may need a moment, and some events served, to wind down, so the count is given
        // up to 5 s to fall back before it is judged.
        while (ThreadCount() > threadsBefore && settle.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_LE(ThreadCount(), threadsBefore);
    }
    // Nor did any stage make a window.
    EXPECT_EQ(Host.MostWidgets, 0);
}

// A failure of the film's encoder stops the job before it is told: the one box stands over a job
// whose encoders have let go, so nothing of the job comes in under it.
TEST_F(ExportJobTest, AFailureOfTheFilmsEncoderIsShownOnceTheJobHasStopped)
{
    ASSERT_TRUE(TwoClipsWithADissolve(6, 500));
    const QString out = Dir.file(QStringLiteral("failed.mp4"));
    auto job = NewJob(out);
    ASSERT_NE(job, nullptr);
    TExportJob *running = job.get();
    // The film's encoder ends with an error while the clips are still read.
    Host.OnStage = [running](TExportStage Stage) {
        if (Stage != TExportStage::Video)
            return;
        // Put off to the next turn of the main loop, so the error arrives after the stage call has
        // returned, as a message from a running encoder would, and not from within the job's own
        // call.
        QTimer::singleShot(0, [running] {
            // The encoder does not really fail: the report is made up and passed to the job's
            // handler by hand. The encoder is thus still running when the handler is called, the
            // state in which stopping first matters.
            TTerminateInfo end;
            end.TaskIndex = -1;
            end.Exception = true;
            end.ExceptionMsg = QStringLiteral("No space left on device");
            running->FFEncoderMainTerminate(running->FFEncoderMain.get(), end);
        });
    };
    QStringList boxes;
    bool encoderHeld = false;
    Host.OnMessage = [&](const QString &Text) {
        boxes << Text;
        // Looked at while the box is up: the encoder must have stopped and its OnTerminate must be
        // detached, so no second report can come in under the box. The flag stays set if any box
        // finds it otherwise.
        encoderHeld = encoderHeld || running->FFEncoderMain->Working() || running->FFEncoderMain->OnTerminate;
    };
    job->Start();
    ASSERT_TRUE(WaitForEnd(*job, 120000));
    Host.OnStage = nullptr;
    Host.OnMessage = nullptr;
    // Exactly one box; the stop that follows the failure must not bring up another.
    ASSERT_EQ(boxes.size(), 1) << boxes.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(boxes[0].contains(QLatin1String("No space left on device")));
    EXPECT_FALSE(encoderHeld) << "the box was shown while the film's encoder still ran";
    EXPECT_EQ(job->Stage(), TExportStage::Failed);
    EXPECT_FALSE(QFileInfo::exists(out));
    // The unfinished film is looked for under its hidden working name too, since the final name
    // alone would not show what the encoder left.
    EXPECT_EQ(QDir(Dir.path()).entryList({QStringLiteral(".*.part-*")}, QDir::Files | QDir::Hidden),
              QStringList());
}
