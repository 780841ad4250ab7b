// The save-video driver: output size, tool clip lists, refusals before a start, the project's audio
// pass and a stop in the middle of a job.
#include "src/export/SaveVideoDriver.h"
#include "platform/ffmedia/FFDecoder.h"
#include "platform/ffmedia/FFEncoder.h"
#include "platform/vcl/StdCtrls.h"
#include "src/audio/AudioConverter.h"
#include "src/export/VideoCardQueries.h"
#include "src/foundation/TempManager.h"
#include "src/presets/QorvVideoPresets.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/render/ExportJob.h"
#include "src/render/HeadlessRenderHost.h"
#include "src/render/Video.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/EventLoopWait.h"
#include "tests/common/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <unistd.h>

using testsupport::TempDir;

namespace
{

using testsupport::WaitFor;

// Length in seconds and peak level (0..1) of the first audio stream of a file.
struct TAudioMeasure {
    double Seconds = 0;
    double Peak = 0;
};
// Decodes the whole stream as 16-bit stereo at 8000 Hz, whatever the file holds, so results of
// different files can be compared. A file that cannot be opened gives zero for both values, which
// makes a peak of 0 proof of silence only together with a length.
TAudioMeasure MeasureAudio(const QString &File)
{
    TAudioMeasure m;
    TFFDecoder decoder;
    decoder.DesireAudioChannels = 2;
    decoder.DesireAudioSampleRate = 8000;
    if (!decoder.LoadFile(File))
        return m;
    // 4096 samples are 8192 bytes, or 2048 stereo pairs: about a quarter of a second per read.
    std::vector<int16_t> block(4096);
    int64_t samples = 0;
    int32_t read = 0;
    while ((read = decoder.ReadAudio(reinterpret_cast<uint8_t *>(block.data()), int32_t(block.size() * 2))) >
           0) {
        // ReadAudio counts bytes, so half of that is the number of samples over both channels. The
        // absolute value is taken as an int, so -32768 gives exactly 1.0 and does not overflow.
        for (int32_t i = 0; i < read / 2; ++i)
            m.Peak = std::max(m.Peak, std::abs(block[size_t(i)]) / 32768.0);
        samples += read / 2;
    }
    // Divided by the two channels and then by the rate: 40000 samples make 2.5 s.
    m.Seconds = double(samples) / 2 / 8000.0;
    return m;
}

// Holds a job's pictures' pass at the frame of From (µs) until the job is stopped or the hold let
// go: the pass is then surely under way, whatever the machine's speed, and cannot end by itself.
class TFrameHold
{
public:
    // Installs the hook that the job calls before a frame. It has to be in place before the pass
    // reaches From, or frames at that time may already have gone through.
    TFrameHold(TExportJob &Job, int64_t From)
    {
        // The state is the hook's too: a job that outlives the hold finds it let go.
        Job.BeforeFrame = [state = FState, &Job, From](int64_t TimeStamp) {
            // Earlier frames go through without touching the lock, so the output is really being
            // written by the time the pass is held.
            if (TimeStamp < From)
                return;
            // The wait below gives this lock up while it sleeps; that is what lets Held and
            // Release get in from the test's thread.
            std::unique_lock<std::mutex> lock(state->Lock);
            state->Held = true;
            // The stop's joins wait for this thread: the flag lets it go. The guard only ends a
            // test that never lets go.
            const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            // Setting StopConvert notifies nobody, so the wait wakes every 10 ms to look at it. A
            // Release is noticed at once through the condition variable.
            while (!state->Released && !Job.StopConvert && std::chrono::steady_clock::now() < guard)
                state->Changed.wait_for(lock, std::chrono::milliseconds(10));
        };
    }
    // Lets a waiting frame go but leaves the hook on the job; later frames still run through it
    // without being held.
    ~TFrameHold() { Release(); }
    TFrameHold(const TFrameHold &) = delete;
    TFrameHold &operator=(const TFrameHold &) = delete;

    // Stays true once the pass has reached From, also after the hold was let go: it tells that the
    // frame was met, not that it is still waiting.
    bool Held()
    {
        std::lock_guard<std::mutex> lock(FState->Lock);
        return FState->Held;
    }
    // The flag is changed under the lock, so the waiting thread cannot check it and fall asleep
    // between the change and the notification. Calling it again, as the destructor may, does no
    // harm.
    void Release()
    {
        std::lock_guard<std::mutex> lock(FState->Lock);
        FState->Released = true;
        FState->Changed.notify_all();
    }

private:
    // Lock guards both flags, and each goes from false to true once and never back. A new hold
    // therefore needs a new object.
    struct TState {
        std::mutex Lock;
        std::condition_variable Changed;
        bool Held = false;
        bool Released = false;
    };
    std::shared_ptr<TState> FState = std::make_shared<TState>();
};

// Parts of outputs being written in Folder.
QStringList Parts(const QString &Folder)
{
    // The names of the parts begin with a dot, which makes them hidden files: without QDir::Hidden
    // the list would be empty and the checks for leftovers would prove nothing.
    return QDir(Folder).entryList({QStringLiteral(".*.part-*")}, QDir::Files | QDir::Hidden);
}

// Answers the questions with the answers given, in turn; Yes once they are used up.
class TAnsweringHost : public THeadlessRenderHost
{
public:
    using THeadlessRenderHost::THeadlessRenderHost;
    // The base class is called even when its answer is then replaced, so that each question still
    // lands in Messages, where the tests count and read them.
    int32_t MessageBox(const QString &Text, uint32_t Flags, const QString &Caption) override
    {
        const int32_t answer = THeadlessRenderHost::MessageBox(Text, Flags, Caption);
        if (Answers.empty())
            return answer;
        const int32_t given = Answers.front();
        Answers.pop_front();
        return given;
    }
    // Button codes for the coming questions, taken from the front. A test that wants No once puts
    // in a single 7; the next question gets the base class's answer again.
    std::deque<int32_t> Answers;
};

class SaveVideoDriverTest : public ::testing::Test
{
protected:
    // These services are set up once for all tests of the fixture, not per test. The aspect ratio
    // given here, 16:9, is also that of the 320x180 frame in the preset.
    static void SetUpTestSuite()
    {
        TempManagerInitialization();
        InstallVideoItemServices([] { return 16.0 / 9.0; });
    }

    SaveVideoDriverTest() : Host(&Doc, &TimeLine), Driver(Host), Preset(nullptr)
    {
        Doc.StoryBoard = &TimeLine;
        // The driver answers the wizard's events.
        Host.FWizardOpen = true;
        // What counts for the tests is the folder of this path: the mixed project sound is written
        // there, as temp/Holiday.mkv for an output named Holiday.mp4. Tests that look for
        // leftovers list this folder.
        Host.FProgramTemp = Dir.file(QStringLiteral("temp/project.tmp"));
        QDir().mkpath(Dir.file(QStringLiteral("temp")));
        // A small frame and a low rate keep the encodes short. The codec is given by the preset's
        // name for it; the job turns h264 into the encoder libx264.
        Preset.OO.VideoCodec = QStringLiteral("h264");
        Preset.OO.AudioCodec = QStringLiteral("aac");
        Preset.OO.VideoFrameW = 320;
        Preset.OO.VideoFrameH = 180;
        Preset.OO.VideoFrameRate = QStringLiteral("25");
        Preset.OO.AudioChannels = 2;
        Preset.OO.AudioSampleRate = 44100;
        Preset.OO.AudioBitrate = 128000;
    }

    // Seconds of a test picture with a stereo tone.
    QString Clip(const QString &Name, int Seconds)
    {
        // FFV1 and PCM are lossless, so the picture and the level of the tone reach the export as
        // they were generated. On failure the result is an empty string, which the callers assert
        // against before they use the clip.
        const QString path = Dir.file(Name);
        const bool ok = testsupport::RunFfmpeg(
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("testsrc=s=64x48:r=10:d=%1").arg(Seconds), QStringLiteral("-f"),
             QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=f=440:d=%1").arg(Seconds),
             QStringLiteral("-c:v"), QStringLiteral("ffv1"), QStringLiteral("-c:a"),
             QStringLiteral("pcm_s16le")},
            path);
        return ok ? path : QString();
    }

    // Nothing here looks into the file: length and stream count are taken on trust, so DurationMs
    // must fit the clip. CutEnd equal to the duration uses the clip to its end. The item is
    // returned so that a test can change it afterwards, as the one with the silent clip does.
    TVideoItemFile *AddClip(const QString &File, int64_t DurationMs, int32_t TransitionMs = 0)
    {
        auto *video = new TVideoItemFile;
        video->Transition.Duration = TransitionMs;
        video->VideoFile = File;
        video->Duration = DurationMs;
        video->CutEnd = DurationMs;
        video->SetAudioStreamCount(1);
        Doc.AddItem(video, true);
        return video;
    }

    // The order matters. Host is given the addresses of Doc and TimeLine, and Driver is given
    // Host, so each must be built before its user. Destruction runs the other way: the driver goes
    // before the host, the host before the project, and the folder with the files last.
    TempDir Dir;
    TTimeLineModel TimeLine;
    TProjectVideoEditor Doc;
    TAnsweringHost Host;
    TSaveVideoDriver Driver;
    Qorv::TPreset Preset;
};

} // namespace

TEST(SaveVideoDriverRules, OutputSizeFollowsTheEncoder)
{
    struct TRow {
        const char *Size, *Codec;
        int32_t W, H;
    };
    // In the rows with plain numbers both sides go down to a multiple of 4: 854x481 gives 852x480,
    // and 1366x767 gives 1364x764 for mpeg2video. With libx264 that last size goes up to 1368x768
    // instead. A width that is no number becomes 640, such a height 480.
    const TRow rows[] = {
        {"854x481", "libx264", 852, 480},   {"854x481", "mpeg2video", 852, 480},
        {"1366x767", "libx264", 1368, 768}, {"1366x767", "mpeg2video", 1364, 764},
        {"1280x720", "mpeg4", 1280, 720},   {"wx480", "mpeg2video", 640, 480},
        {"720xh", "mpeg2video", 720, 480},
    };
    for (const TRow &row : rows) {
        const TPoint size = ExportFrameSize(QLatin1String(row.Size), QLatin1String(row.Codec));
        EXPECT_EQ(size.X, row.W) << row.Size << " " << row.Codec;
        EXPECT_EQ(size.Y, row.H) << row.Size << " " << row.Codec;
    }
}

TEST(SaveVideoDriverRules, FragmentNamesAndStretchesBetweenPauses)
{
    // The index counts from 0 and the number in the name from 1, with two digits: 0 gives 01 and
    // 11 gives 12. Without the #XX mark the number goes before the extension, and an earlier .mp4
    // inside the name is dropped as well.
    EXPECT_EQ(CuttingFragmentFileName(QStringLiteral("/v/Holiday #XX.mp4"), 0),
              QStringLiteral("/v/Holiday 01.mp4"));
    EXPECT_EQ(CuttingFragmentFileName(QStringLiteral("/v/Holiday #XX.mp4"), 11),
              QStringLiteral("/v/Holiday 12.mp4"));
    EXPECT_EQ(CuttingFragmentFileName(QStringLiteral("/v/a.mp4.b.mp4"), 0), QStringLiteral("/v/a.b 01.mp4"));

    struct TRow {
        const char *Name;
        std::vector<TCutRec> Pauses;
        int64_t Duration;
        std::vector<TSourceStretch> Expect;
    };
    // Pauses and duration are in milliseconds, the stretches in microseconds. Pauses at 1-2 s and
    // 3-4 s of a 10 s source leave 0-1 s, 2-3 s and 4-10 s. The tag is the number of pauses before
    // a stretch, not its place in the list: back-to-back pauses leave no stretch with tag 1, and a
    // pause at the very start makes the first tag 1.
    const TRow rows[] = {
        {"between and after",
         {{1000, 2000}, {3000, 4000}},
         10000,
         {{0, 1000000, 0}, {2000000, 1000000, 1}, {4000000, 6000000, 2}}},
        {"back to back", {{1000, 2000}, {2000, 3000}}, 5000, {{0, 1000000, 0}, {3000000, 2000000, 2}}},
        {"at the end", {{1000, 2000}, {3000, 5000}}, 5000, {{0, 1000000, 0}, {2000000, 1000000, 1}}},
        {"at the start", {{0, 1000}}, 3000, {{1000000, 2000000, 1}}},
        {"none", {}, 4000, {{0, 4000000, 0}}},
    };
    for (const TRow &row : rows) {
        const std::vector<TSourceStretch> got = StretchesBetweenPauses(row.Pauses, row.Duration);
        // An assert, because the loop below uses the index of one list in the other.
        ASSERT_EQ(got.size(), row.Expect.size()) << row.Name;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].TimeStart, row.Expect[i].TimeStart) << row.Name << " " << i;
            EXPECT_EQ(got[i].TimeLength, row.Expect[i].TimeLength) << row.Name << " " << i;
            EXPECT_EQ(got[i].Tag, row.Expect[i].Tag) << row.Name << " " << i;
        }
    }
    // No driver is created in this test, so the wizard's queries give their defaults.
    EXPECT_FALSE(IsWizardFormOpen());
    EXPECT_FALSE(IsWizardMixMusic());
    EXPECT_EQ(GetWizardMusicVolume(), 128);
}

TEST(SaveVideoDriverRules, PresetsThatCannotMakeAFileAreNamed)
{
    struct TRow {
        const char *Name;
        std::function<void(Qorv::TPreset &)> Change;
        const char *Problem;
    };
    // Each row spoils one setting of a good preset and names a part of the expected message. The
    // rate may be a fraction: 30000/1001 is about 29.97 and passes, while 1000 is refused.
    const TRow rows[] = {
        {"good", [](Qorv::TPreset &) {}, ""},
        {"tiny", [](Qorv::TPreset &P) { P.OO.VideoFrameW = 8; }, "frame size"},
        {"huge", [](Qorv::TPreset &P) { P.OO.VideoFrameH = 10000; }, "frame size"},
        {"rate", [](Qorv::TPreset &P) { P.OO.VideoFrameRate = QStringLiteral("1000"); }, "frame rate"},
        {"ntsc", [](Qorv::TPreset &P) { P.OO.VideoFrameRate = QStringLiteral("30000/1001"); }, ""},
        {"hz", [](Qorv::TPreset &P) { P.OO.AudioSampleRate = 1000; }, "sample rate"},
        {"channels", [](Qorv::TPreset &P) { P.OO.AudioChannels = 0; }, "channel count"},
        {"video codec", [](Qorv::TPreset &P) { P.OO.VideoCodec = QStringLiteral("nope"); }, "video encoder"},
        {"audio codec", [](Qorv::TPreset &P) { P.OO.AudioCodec = QStringLiteral("nope"); }, "audio encoder"},
        {"no sound",
         [](Qorv::TPreset &P) {
             // With the sound switched off, the audio codec is not checked, so even an unknown
             // name is no problem.
             P.OO.DisableAudio = true;
             P.OO.AudioCodec = QStringLiteral("nope");
         },
         ""},
    };
    for (const TRow &row : rows) {
        // A fresh preset for each row, so that one row's change cannot carry over into the next.
        Qorv::TPreset preset(nullptr);
        preset.OO.VideoCodec = QStringLiteral("h264");
        preset.OO.AudioCodec = QStringLiteral("aac");
        preset.OO.VideoFrameW = 640;
        preset.OO.VideoFrameH = 360;
        preset.OO.VideoFrameRate = QStringLiteral("25");
        preset.OO.AudioChannels = 2;
        preset.OO.AudioSampleRate = 44100;
        row.Change(preset);
        const QString problem = PresetProblem(preset);
        if (*row.Problem == 0)
            EXPECT_TRUE(problem.isEmpty()) << row.Name << ": " << problem.toStdString();
        else
            EXPECT_TRUE(problem.contains(QLatin1String(row.Problem)))
                << row.Name << ": " << problem.toStdString();
    }
}

TEST(SaveVideoDriverRules, UsageReportOfAFinishedExport)
{
    // Seconds are sorted by minutes: 125 s is a little over 2 minutes and falls under 1-5, 700 s
    // is over 11 and falls under 11-20. The slide rows sit near the limits, with 10 still in 5-10
    // and 51 already above 50. An HD export is renamed after its file, to AVI in either letter
    // case or to Other for mkv, and stays HD for mp4; Device stays as it is.
    const struct {
        int64_t Seconds;
        const char *ConvBtn, *File;
        int32_t Slides;
        const char *Duration, *Kind, *Count;
    } rows[] = {
        {125, "HD", "film.mkv", 12, "1-5", "Other", "11-20"},
        {30, "HD", "film.AVI", 4, "<1", "AVI", "Менее 5"},
        {700, "HD", "film.mp4", 51, "11-20", "HD", "Более 50"},
        {400, "Device", "film.mkv", 10, "6-10", "Device", "5-10"},
    };
    for (const auto &row : rows) {
        QString kind = QString::fromUtf8(row.ConvBtn);
        const QStringList values =
            SaveVideoEventValues(row.Seconds, kind, QLatin1String(row.File), row.Slides);
        EXPECT_EQ(values, QStringList({QString::fromUtf8(row.Duration), QString::fromUtf8(row.Kind),
                                       QString::fromUtf8(row.Count)}))
            << row.File;
        // The kind is also an in-out argument: the caller's string is changed to the value
        // reported.
        EXPECT_EQ(kind, QString::fromUtf8(row.Kind));
    }
}

TEST(SaveVideoDriverRules, APresetThatForcesItsContainerTakesOnlyNamesOfIt)
{
    testsupport::TempDir dir;
    Qorv::TPreset dvd(nullptr);
    dvd.OO.FileExt = QStringLiteral("mpg");
    dvd.OO.VideoCodec = QStringLiteral("mpeg2ntsc");
    dvd.OO.TargetType = QStringLiteral("dvd");
    dvd.OO.AudioCodec = QStringLiteral("ac3");
    // Two kinds of refusal are told apart: mp4 and mkv are known containers but not this preset's,
    // while txt, an unknown ending or none at all names no format. The letter case of the
    // extension makes no difference.
    const struct {
        const char *Name;
        const char *Why; // empty: accepted
    } rows[] = {
        {"film.vob", ""},
        {"FILM.VOB", ""},
        {"film.mpg", ""},
        {"film.mpeg", ""},
        {"film.mp4", "is not one of the preset's format"},
        {"film.mkv", "is not one of the preset's format"},
        {"notes.txt", "No video or sound format"},
        {"film.zerazo", "No video or sound format"},
        {"film", "No video or sound format"},
    };
    for (const auto &row : rows) {
        const QString out = dir.file(QLatin1String(row.Name));
        const QString problem = OutputFileProblem(out, &dvd);
        EXPECT_EQ(problem.isEmpty(), *row.Why == 0) << row.Name << ": " << problem.toStdString();
        EXPECT_TRUE(problem.contains(QLatin1String(row.Why))) << row.Name << ": " << problem.toStdString();
        // A refusal ends with the full path, so the user can see which file was meant.
        if (!problem.isEmpty()) {
            EXPECT_TRUE(problem.endsWith(out)) << problem.toStdString();
        }
    }
}

TEST_F(SaveVideoDriverTest, RefusesAnOutputThatIsOneOfTheInputsOrCannotBeWritten)
{
    const QString clip = Clip(QStringLiteral("clip.mkv"), 1);
    ASSERT_FALSE(clip.isEmpty());
    AddClip(clip, 1000);
    auto *music = new TMusicTrack(TimeLine.TrackList());
    music->FileName = Dir.file(QStringLiteral("music.mp3"));
    testsupport::WriteFileBytes(music->FileName, "x");
    // The track list takes ownership here. The bare pointer stays usable for the file name in the
    // rows below because the list keeps the track alive.
    TimeLine.TrackList()->AppendDirect(std::unique_ptr<TMusicTrack>(music));
    QDir().mkpath(Dir.file(QStringLiteral("sub")));
    testsupport::WriteFileBytes(Dir.file(QStringLiteral("notes.txt")), "notes");
    testsupport::WriteFileBytes(Dir.file(QStringLiteral("locked.mp4")), "film");
    QFile::setPermissions(Dir.file(QStringLiteral("locked.mp4")), QFileDevice::ReadOwner);
    // An existing file that can be written is accepted without a question from the driver; it
    // shows that the refusal of locked.mp4 is about its permissions and not about its being there.
    testsupport::WriteFileBytes(Dir.file(QStringLiteral("kept.mp4")), "film");
    // Another name of the clip, known as the same file only to the file system.
    ASSERT_EQ(::link(QFile::encodeName(clip).constData(),
                     QFile::encodeName(Dir.file(QStringLiteral("clip-link.mkv"))).constData()),
              0);

    const struct {
        QString Output;
        bool Accepted;
    } rows[] = {
        {Dir.file(QStringLiteral("sub/../clip.mkv")), false},
        {music->FileName, false},
        {Dir.file(QStringLiteral("clip-link.mkv")), false},
        {Dir.file(QStringLiteral("missing-folder/out.mp4")), false},
        // No container has the extension; a read-only file, also for the administrator; a folder.
        {Dir.file(QStringLiteral("notes.txt")), false},
        {Dir.file(QStringLiteral("film.zerazo")), false},
        {Dir.file(QStringLiteral("locked.mp4")), false},
        {Dir.file(QStringLiteral("sub")), false},
        {Dir.file(QStringLiteral("out.mp4")), true},
        {Dir.file(QStringLiteral("kept.mp4")), true},
    };
    for (const auto &row : rows) {
        // Cleared for each row, so that the count below is that row's own: one message for a
        // refusal, none otherwise.
        Host.Messages.clear();
        EXPECT_EQ(Driver.CanStartSaveVideo(nullptr, row.Output, &Preset, 0, false), row.Accepted)
            << row.Output.toStdString();
        EXPECT_EQ(Host.Messages.size(), row.Accepted ? 0 : 1);
        // The output name is stored even when it was refused, so a filled DstFileName does not
        // mean that a start was allowed.
        EXPECT_EQ(Driver.ParamConvert.DstFileName, row.Output);
    }
    // The checks must leave the files alone: the clip, offered as output under two names, still
    // has its contents, and no job has been created.
    EXPECT_EQ(QFileInfo(clip).size() > 0, true);
    EXPECT_EQ(Driver.Job(), nullptr);
}

TEST_F(SaveVideoDriverTest, SixMissingPhotosNameFiveAndStartNothing)
{
    for (int i = 1; i <= 6; ++i) {
        auto *photo = new TVideoItemPhoto;
        photo->PhotoFile = Dir.file(QStringLiteral("gone%1.png").arg(i));
        photo->Duration = 1000;
        Doc.AddItem(photo, true);
    }
    // Missing inputs do not stop this first check, which passes. They are found by StartSaveVideo,
    // which then refuses.
    ASSERT_TRUE(Driver.CanStartSaveVideo(nullptr, Dir.file(QStringLiteral("out.mp4")), &Preset, 0, false));
    EXPECT_FALSE(Driver.StartSaveVideo(nullptr));
    // One message for all photos together, not one for each; it lists the first five and leaves
    // the sixth out.
    ASSERT_EQ(Host.Messages.size(), 1);
    EXPECT_TRUE(Host.Messages[0].contains(QStringLiteral("gone5.png")));
    EXPECT_FALSE(Host.Messages[0].contains(QStringLiteral("gone6.png")));
    EXPECT_FALSE(QFileInfo::exists(Dir.file(QStringLiteral("out.mp4"))));
    // The refused run's form goes with the stop.
    EXPECT_TRUE(Driver.StopSaveVideo(nullptr));
    EXPECT_EQ(Driver.Job(), nullptr);
}

TEST_F(SaveVideoDriverTest, TheProjectSoundIsMixedIntoOneFileOfTheProjectLength)
{
    const QString a = Clip(QStringLiteral("a.mkv"), 2);
    const QString b = Clip(QStringLiteral("b.mkv"), 1);
    ASSERT_FALSE(a.isEmpty() || b.isEmpty());
    // Two clips crossing over for half a second.
    AddClip(a, 2000, 500);
    AddClip(b, 1000);
    const QString out = Dir.file(QStringLiteral("Holiday.mp4"));
    ASSERT_TRUE(Driver.CanStartSaveVideo(nullptr, out, &Preset, 0, false));
    ASSERT_TRUE(Driver.StartSaveVideo(nullptr));
    TExportJob *form = Driver.Job();
    ASSERT_NE(form, nullptr);
    // The job has taken over the preset's frame and resolved its codec, and the sound file bears
    // the output's base name with the extension mkv in the temp folder.
    EXPECT_EQ(form->FFrameWidth, 320);
    EXPECT_EQ(form->ConvertOO.VideoCodec, QStringLiteral("libx264"));
    EXPECT_EQ(form->ProjectAudioFileName(), Dir.file(QStringLiteral("temp/Holiday.mkv")));

    // The sound is taken where the converter hands it over; the pictures' pass, which runs
    // meanwhile, takes it from there.
    bool finished = false;
    TAudioMeasure measure;
    TAudioStreamInfo format;
    // The job's own handler is kept and called last. Measuring has to come before it: from the
    // hand-over on the file belongs to the export, which deletes it when it is done.
    const auto handOver = form->FAudioConverter->FOnFinishConvert;
    form->FAudioConverter->FOnFinishConvert = [&](TObject *Sender) {
        measure = MeasureAudio(form->FAudioConverter->OutputAudioFile);
        TFFDecoder sound;
        // If the file cannot be opened, format stays as it was created and the check for flac
        // below fails.
        if (sound.LoadFile(form->FAudioConverter->OutputAudioFile))
            sound.GetFirstAudioStreamInfo(format);
        finished = true;
        handOver(Sender);
    };
    ASSERT_TRUE(WaitFor([&] { return finished; }, 60000));
    // The sound being ready is not the end of the export. The host's Finished flag comes after the
    // pictures' pass, which takes longer and has its own time limit.
    ASSERT_TRUE(WaitFor([&] { return Host.Finished; }, 120000));
    EXPECT_TRUE(Host.FinishedSuccess) << Host.Messages.join(QLatin1Char('\n')).toStdString();
    // The crossing counts once: 2000 + 1000 - 500 ms makes 2.5 s.
    EXPECT_NEAR(measure.Seconds, 2.5, 0.1);
    // The export's AAC encoder runs once, in the final encode: the sound handed over is lossless.
    EXPECT_EQ(format.CodecName, QStringLiteral("flac"));
    // The level as fed.
    EXPECT_NEAR(measure.Peak, MeasureAudio(a).Peak, 0.015);
    Driver.FinishSaveVideo(nullptr);
}

TEST_F(SaveVideoDriverTest, AFinishedExportDeletesItsTemporarySound)
{
    const QString a = Clip(QStringLiteral("a.mkv"), 1);
    ASSERT_FALSE(a.isEmpty());
    AddClip(a, 1000);
    const QString out = Dir.file(QStringLiteral("done.mp4"));
    ASSERT_TRUE(Driver.CanStartSaveVideo(nullptr, out, &Preset, 0, false));
    ASSERT_TRUE(Driver.StartSaveVideo(nullptr));
    ASSERT_TRUE(WaitFor([&] { return Host.Finished; }, 120000));
    EXPECT_TRUE(Host.FinishedSuccess) << Host.Messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFileInfo(out).size() > 0);
    // The form is still there; the sound it mixed for the output is not.
    ASSERT_NE(Driver.Job(), nullptr);
    // The name is still set although the file is gone. This shows that a sound was really mixed,
    // so the empty folder below means it was deleted and not that it was never written.
    EXPECT_FALSE(Driver.Job()->FAudioConverter->OutputAudioFile.isEmpty());
    EXPECT_EQ(QDir(Dir.file(QStringLiteral("temp"))).entryList(QDir::Files), QStringList());
    Driver.FinishSaveVideo(nullptr);
    // Releasing the form must not take the finished film with it.
    EXPECT_TRUE(QFileInfo(out).size() > 0);
}

TEST_F(SaveVideoDriverTest, AFilmOfClipsWithoutSoundIsWrittenWithASilentTrack)
{
    const QString silent = Dir.file(QStringLiteral("silent.mkv"));
    ASSERT_TRUE(testsupport::RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("color=c=red:s=64x48:r=10:d=2"),
                                        QStringLiteral("-c:v"), QStringLiteral("ffv1")},
                                       silent));
    // AddClip declares one audio stream for every clip; this file was made without any, so the
    // count has to be put right.
    AddClip(silent, 2000)->SetAudioStreamCount(0);
    const QString out = Dir.file(QStringLiteral("silent.mp4"));
    ASSERT_TRUE(Driver.CanStartSaveVideo(nullptr, out, &Preset, 0, false));
    ASSERT_TRUE(Driver.StartSaveVideo(nullptr));
    ASSERT_TRUE(WaitFor([&] { return Host.Finished; }, 120000));
    EXPECT_TRUE(Host.FinishedSuccess) << Host.Messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(Host.Messages.isEmpty()) << Host.Messages.join(QLatin1Char('\n')).toStdString();

    TFFDecoder film;
    ASSERT_TRUE(film.LoadFile(out));
    TVideoStreamInfo video;
    TAudioStreamInfo audio;
    ASSERT_TRUE(film.GetFirstVideoStreamInfo(video));
    ASSERT_TRUE(film.GetFirstAudioStreamInfo(audio));
    EXPECT_EQ(audio.CodecName, QStringLiteral("aac"));
    // The duration is in microseconds. The tolerance of 0.04 s is one frame at the preset's 25
    // frames per second.
    EXPECT_NEAR(double(video.DurationScaled) / 1e6, 2.0, 0.04);
    const TAudioMeasure sound = MeasureAudio(out);
    // This check has to go with the next one: MeasureAudio also gives a peak of 0 for a file it
    // could not open, but then the length would be 0 as well.
    EXPECT_NEAR(sound.Seconds, 2.0, 0.04);
    EXPECT_EQ(sound.Peak, 0.0);
    EXPECT_EQ(QDir(Dir.file(QStringLiteral("temp"))).entryList(QDir::Files), QStringList());
    Driver.FinishSaveVideo(nullptr);
}

TEST_F(SaveVideoDriverTest, StopInTheMiddleLeavesNoOutputAndNoForm)
{
    const QString a = Clip(QStringLiteral("a.mkv"), 3);
    ASSERT_FALSE(a.isEmpty());
    AddClip(a, 3000);
    const QString out = Dir.file(QStringLiteral("stopped.mp4"));
    ASSERT_TRUE(Driver.CanStartSaveVideo(nullptr, out, &Preset, 0, false));
    ASSERT_TRUE(Driver.StartSaveVideo(nullptr));
    // Right after the start the sound is still being converted, so this stop meets the job in its
    // audio pass; the next test covers the video pass.
    ASSERT_TRUE(Driver.Job()->FAudioConverter->Working());
    // The question is answered Yes by the headless host.
    EXPECT_TRUE(Driver.StopSaveVideo(nullptr));
    EXPECT_EQ(Driver.Job(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(out));
}

TEST_F(SaveVideoDriverTest, StopInTheVideoPassAsksFirstAndThenLeavesNothingBehind)
{
    const QString a = Clip(QStringLiteral("a.mkv"), 3);
    ASSERT_FALSE(a.isEmpty());
    AddClip(a, 3000);
    const QString out = Dir.file(QStringLiteral("stopped.mp4"));
    // Counted before the job exists, as the level to which the number of threads must come back
    // after the stop.
    const int threads = testsupport::ThreadCount();
    ASSERT_TRUE(Driver.CanStartSaveVideo(nullptr, out, &Preset, 0, false));
    ASSERT_TRUE(Driver.StartSaveVideo(nullptr));
    TExportJob *form = Driver.Job();
    // Copied now, because the form is gone by the time the file is looked for.
    const QString sound = form->ProjectAudioFileName();
    // The pass starts from the event loop: held at its second second, it is running when asked.
    ASSERT_FALSE(form->FFEncoderMain->Working());
    // 1000000 µs is one second into a film of three, so frames are already written and more are to
    // come. The assert above makes sure that the hook is in place before the encoder runs.
    TFrameHold hold(*form, 1000000);
    ASSERT_TRUE(WaitFor([&] { return hold.Held(); }, 60000))
        << Host.Messages.join(QLatin1Char('\n')).toStdString();
    // The film is written beside its name until it is complete.
    ASSERT_FALSE(QFileInfo::exists(out));
    ASSERT_EQ(Parts(Dir.path()).size(), 1);

    // No: the job goes on untouched.
    Host.Answers = {7};
    EXPECT_FALSE(Driver.StopSaveVideo(nullptr));
    ASSERT_EQ(Host.Messages.size(), 1);
    EXPECT_EQ(Host.Messages[0], QStringLiteral("Прервать сохранение видео?"));
    // The same form with StopConvert still false: the question is asked before anything about the
    // job is changed.
    EXPECT_EQ(Driver.Job(), form);
    EXPECT_FALSE(form->StopConvert);
    EXPECT_TRUE(form->FFEncoderMain->Working());

    // Yes: no output, no sound file, no form and no worker left.
    EXPECT_TRUE(Driver.StopSaveVideo(nullptr));
    EXPECT_EQ(Host.Messages.size(), 2);
    EXPECT_EQ(Driver.Job(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_TRUE(Parts(Dir.path()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(sound));
    // Threads may take a moment to disappear from the count, so it is polled. Fewer than before is
    // fine too, as a thread from earlier work may have ended meanwhile.
    EXPECT_TRUE(WaitFor([&] { return testsupport::ThreadCount() <= threads; }, 10000))
        << testsupport::ThreadCount() << " threads, " << threads << " before";
    // A stopped export is not reported to the host as finished, neither as a success nor as a
    // failure.
    EXPECT_FALSE(Host.Finished);
}

TEST_F(SaveVideoDriverTest, AStoppedOrFailedExportKeepsTheFileThatWasThere)
{
    const QString a = Clip(QStringLiteral("a.mkv"), 3);
    ASSERT_FALSE(a.isEmpty());
    AddClip(a, 3000);
    const QString out = Dir.file(QStringLiteral("film.mp4"));
    // The three ways for an export to end without a film: stopped during the sound, stopped during
    // the pictures, or failed during the pictures.
    enum TEnd { StopInSound, StopInFilm, FailInFilm };
    for (const TEnd end : {StopInSound, StopInFilm, FailInFilm}) {
        // Written anew in each round, so that every ending is tested against an intact old file.
        testsupport::WriteFileBytes(out, "the film of last year");
        // The flag stays set after a failure, so it is cleared before each run in case the order
        // of the endings changes.
        Host.Finished = false;
        ASSERT_TRUE(Driver.CanStartSaveVideo(nullptr, out, &Preset, 0, false));
        ASSERT_TRUE(Driver.StartSaveVideo(nullptr));
        TExportJob *form = Driver.Job();
        // The film's end is met while its pass is held at its second second.
        TFrameHold hold(*form, 1000000);
        // For the stop in the sound nothing is waited for: the stop follows the start directly.
        // The other two endings need the pass to be under way.
        if (end != StopInSound) {
            ASSERT_TRUE(WaitFor([&] { return hold.Held(); }, 60000)) << end;
        }
        if (end == FailInFilm) {
            // The film's encoder fails as it would on a write error.
            form->FFEncoderMainTerminate(form->FFEncoderMain.get(),
                                         TTerminateInfo{-1, false, true, QStringLiteral("Write error")});
            EXPECT_TRUE(Host.Finished);
            EXPECT_FALSE(Host.FinishedSuccess);
            // The run has already ended with a failure, so there is nothing to ask about: the form
            // is released directly instead of through StopSaveVideo.
            Driver.ReleaseRenderForm();
        } else {
            EXPECT_TRUE(Driver.StopSaveVideo(nullptr));
        }
        // Comparing the bytes shows more than that the file exists: it was neither emptied at the
        // start nor replaced by an unfinished film.
        EXPECT_EQ(testsupport::ReadFileBytes(out), QByteArray("the film of last year")) << end;
        EXPECT_TRUE(Parts(Dir.path()).isEmpty()) << end;
    }
}
