// Recording a stand-in camera and microphone: the task's option texts, file names, stored camera
// settings and what lands in the file.
#include "src/mediapanels/WebcamRecording.h"
#include "tests/common/MainThreadWait.h"
#include "tests/common/TestSupport.h"

#include "platform/ffmedia/FFCore.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QElapsedTimer>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>

namespace
{

struct TStandIns {
    std::shared_ptr<TStandInCamera> Cam = TStandInCamera::Make(QStringLiteral("Cam"));
    TCaptureDeviceTable Table;
    TStandIns()
    {
        Table.AddStandIn(Cam);
        Table.Add(ckAudio, SineCaptureStandIn(QStringLiteral("Mic"), 44100, 1));
        // The lambda holds this object's address and returns a copy of the table on each call. The
        // object must therefore stay where it was built until the source is taken away again.
        TCaptureGraph::Instance().SetDeviceSource([this] { return Table; });
    }
    ~TStandIns()
    {
        // The graph is asked for no device first, while the source can still answer. Only then is
        // the source removed, before the table it reads is destroyed.
        TCaptureGraph::Instance().CreateGraph(QString(), nullptr, false);
        TCaptureGraph::Instance().SetDeviceSource(nullptr);
    }
};

// What Probe reads back from a recorded file. The default values also stand for a file that could
// not be opened.
struct TStreams {
    double Seconds = 0;
    std::vector<AVCodecID> Codecs;
    double VideoRate = 0;
    QSize Size;
};

// Opens the finished file and collects its length, its codecs in stream order, and the rate and
// size of its video. Open returns an error text, empty on success. On failure the codec list stays
// empty, so a caller has to check its size before indexing.
TStreams Probe(const QString &File)
{
    TStreams S;
    ffcore::TDemuxer D;
    if (!D.Open(File, QString()).isEmpty())
        return S;
    const AVFormatContext *C = D.Context();
    // The container's duration is a whole number of AV_TIME_BASE units, a million to the second.
    // It is made a double before the division to keep the fraction: 3250000 gives 3.25, not 3.
    S.Seconds = double(C->duration) / AV_TIME_BASE;
    for (unsigned I = 0; I < C->nb_streams; ++I) {
        const AVStream *St = C->streams[I];
        S.Codecs.push_back(St->codecpar->codec_id);
        if (St->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            S.VideoRate = av_q2d(St->avg_frame_rate);
            S.Size = {St->codecpar->width, St->codecpar->height};
        }
    }
    return S;
}

} // namespace

TEST(WebcamRecordingTest, OptionTexts)
{
    struct TCase {
        bool Video;
        int32_t FPS;
        bool Audio;
        const char *Expected;
    };
    // The texts are compared whole, so the leading space and the order of the options count. A
    // rate of 0 or -1 becomes 30. The rate is written only with video, the sound codec only with
    // audio, and the two sync options close all four.
    const TCase Cases[] = {
        {true, 25, true,
         " -c:v mpeg4 -b:v 9000k -r 25 -c:a libmp3lame -b:a 256k -ar 44100 -async 1 -vsync 1"},
        {true, 0, true, " -c:v mpeg4 -b:v 9000k -r 30 -c:a libmp3lame -b:a 256k -ar 44100 -async 1 -vsync 1"},
        {true, -1, false, " -c:v mpeg4 -b:v 9000k -r 30 -async 1 -vsync 1"},
        {false, 30, true, " -c:a libmp3lame -b:a 256k -ar 44100 -async 1 -vsync 1"},
    };
    for (const TCase &C : Cases)
        EXPECT_EQ(WebcamOutputOptions(C.Video, C.FPS, C.Audio), QByteArray(C.Expected)) << C.Expected;

    // The inputs: each device read by its own libavdevice format.
    TRecordOptions O;
    // A rate other than the fallback of 30, so that "-r 15" below can only have come from these
    // options.
    O.FPS = 15;
    const TCaptureDevice Cam{QStringLiteral("Cam"), QStringLiteral("v4l2"), QStringLiteral("/dev/video0")};
    const TCaptureDevice Mic{QStringLiteral("Mic"), QStringLiteral("pulse"), QStringLiteral("alsa_input.x")};
    TWebcamTask T = WebcamRecordingTask(O, &Cam, &Mic);
    EXPECT_EQ(T.VideoInput, QStringLiteral("/dev/video0"));
    EXPECT_EQ(T.VideoOptions.Options, QByteArray("-f v4l2"));
    EXPECT_EQ(T.AudioInput, QStringLiteral("alsa_input.x"));
    EXPECT_EQ(T.AudioOptions.Options, QByteArray("-f pulse"));
    EXPECT_TRUE(T.OutputOptions.startsWith(" -c:v mpeg4 -b:v 9000k -r 15 -c:a"));
    // A null microphone means recording without sound: the audio input is empty and no audio codec
    // is named.
    T = WebcamRecordingTask(O, &Cam, nullptr);
    EXPECT_TRUE(T.AudioInput.isEmpty());
    EXPECT_FALSE(T.OutputOptions.contains("-c:a"));
}

TEST(WebcamRecordingTest, FileNamesAndFolder)
{
    testsupport::TempDir Dir;
    // A fixed moment makes the name predictable: 4 March 2026, 07:08:09 gives 20260304_070809.
    const QDateTime Now(QDate(2026, 3, 4), QTime(7, 8, 9));
    const QString First = MakeRecordFileName(Dir.path(), Now);
    EXPECT_EQ(First, Dir.path() + QStringLiteral("/20260304_070809.mkv"));
    // The file has to exist on disk, because a taken name is what makes the next call add a
    // number. The same moment then gives " 1", and " 2" once that file exists too.
    testsupport::WriteFileBytes(First, "x");
    // The folder is given with a closing slash this time, which must not be doubled in the result.
    const QString Second = MakeRecordFileName(Dir.path() + QLatin1Char('/'), Now);
    EXPECT_EQ(Second, Dir.path() + QStringLiteral("/20260304_070809 1.mkv"));
    testsupport::WriteFileBytes(Second, "x");
    EXPECT_TRUE(MakeRecordFileName(Dir.path(), Now).endsWith(QLatin1String(" 2.mkv")));
    EXPECT_TRUE(MakeRecordFileName(QString(), Now).isEmpty()); // never at the root

    EXPECT_EQ(WebcamRecordsFolder(Dir.path()), Dir.path() + QLatin1Char('/'));
    // No stored folder, or one that is gone: the private temporary folder.
    for (const QString &Stored : {QString(), Dir.file(QStringLiteral("gone"))}) {
        const QString F = WebcamRecordsFolder(Stored);
        EXPECT_TRUE(F.endsWith(QLatin1String("/WebCamRecords/"))) << F.toStdString();
        // The folder must already exist when its name is returned, as a recording is written
        // straight into it.
        EXPECT_TRUE(QFileInfo(F).isDir());
    }
}

TEST(WebcamRecordingTest, ControlBarsSizesAndRates)
{
    struct TCase {
        TCameraRange Range;
        bool Ok;
        int32_t Min, Max, Frequency;
    };
    // The bar counts in steps, not in camera values: -10..10 with step 2 becomes -5..5. The
    // expected tick frequencies fit a tenth of the bar's span but at least 1: 255 gives 25, 10
    // gives 1, and 5 gives 1 rather than 0.
    const TCase Cases[] = {
        {{-10, 10, 2, 0, cfManual}, true, -5, 5, 1},
        {{0, 255, 1, 128, cfManual}, true, 0, 255, 25},
        {{0, 255, 0, 128, cfManual}, false, 0, 0, 1}, // a step of 0 is left out, not divided by
        {{0, 5, 1, 0, cfManual}, true, 0, 5, 1},
    };
    for (const TCase &C : Cases) {
        TControlBar B;
        ASSERT_EQ(ControlBarFor(C.Range, B), C.Ok);
        // For a refused range only the refusal is checked; the other numbers in its row are not
        // compared.
        if (C.Ok) {
            EXPECT_EQ(B.Min, C.Min);
            EXPECT_EQ(B.Max, C.Max);
            EXPECT_EQ(B.Frequency, C.Frequency);
        }
    }
    // Position 3 of the −10..10 step 2 bar writes 6.
    EXPECT_EQ(3 * Cases[0].Range.Step, 6);

    const std::vector<TCameraFormat> L =
        ListedFrameSizes(TStandInCamera::Make(QStringLiteral("C"))->Formats, FourCC('Y', 'U', 'Y', 'V'));
    // Stops the test here if the count is wrong, since the lines below index both entries.
    ASSERT_EQ(L.size(), 2u);
    EXPECT_EQ(FrameSizeText(L[0].Width, L[0].Height), QStringLiteral("640x480"));
    EXPECT_EQ(FrameSizeText(L[1].Width, L[1].Height), QStringLiteral("1280x720"));
    EXPECT_EQ(L[0].Intervals.size(), 2u); // the first capability of a repeated size
    // Truncated: 14.99 is 14.
    EXPECT_EQ(FrameRateTexts({0, 1, 1, {333333, 333334, 0, 666667}}),
              (QStringList{QStringLiteral("30"), QStringLiteral("29"), QStringLiteral("14")}));
}

TEST(WebcamRecordingTest, CameraSettingsStoredPerDevice)
{
    TStandIns S;
    TRecordOptions O;
    // Relies on no earlier save for a camera called "Cam". FieldsReset reports that the values are
    // defaults rather than stored ones.
    LoadWebcamDeviceOptions(QStringLiteral("Cam"), O); // nothing stored: the camera's current size
    EXPECT_TRUE(O.FieldsReset);
    EXPECT_EQ(O.FPS, 30);
    EXPECT_EQ(O.FrameSize, QPoint(640, 480));

    O.FrameSizeName = QStringLiteral("1280x720");
    O.FrameSize = {1280, 720};
    O.FPS = 0;
    // Each control gets its own value and neighbouring ones differ in their flag, so a control
    // stored under another's name would show up. The values come back as stored, without being
    // fitted to the camera's ranges: brightness here goes no higher than 10.
    for (int32_t C = 0; C < ccControlCount; ++C) {
        O.Flag(C) = C % 2 ? cfAuto : cfManual;
        O.Value(C) = 100 + C;
    }
    O.FFlipMode = fmVertical;
    SaveWebcamDeviceOptions(O);

    TRecordOptions R;
    LoadWebcamDeviceOptions(QStringLiteral("Cam"), R);
    EXPECT_FALSE(R.FieldsReset);
    EXPECT_EQ(R.FrameSizeName, QStringLiteral("1280x720"));
    EXPECT_EQ(R.FrameSize, QPoint(1280, 720));
    EXPECT_EQ(R.FPS, 30); // a stored 0 reads as 30
    for (int32_t C = 0; C < ccControlCount; ++C) {
        EXPECT_EQ(R.Flag(C), O.Flag(C)) << CameraControlName(C);
        EXPECT_EQ(R.Value(C), 100 + C) << CameraControlName(C);
    }
    EXPECT_EQ(R.FFlipMode, fmVertical);

    // The folder does not exist and the sound device's name is not Latin text; both must come back
    // exactly as given.
    SaveWebcamToolSettings({QStringLiteral("/rec"), QStringLiteral("Cam"), QStringLiteral("Без звука")});
    const TWebcamToolSettings T = LoadWebcamToolSettings();
    EXPECT_EQ(T.RecordPath, QStringLiteral("/rec"));
    EXPECT_EQ(T.DeviceName, QStringLiteral("Cam"));
    EXPECT_EQ(T.ADeviceName, QStringLiteral("Без звука"));
}

// Runs R until it reports more than Us recorded, however late its first picture comes.
void RecordFor(TWebcamRecorder &R, int64_t Us)
{
    // Atomic because the progress handler may run on another thread than the loop that waits for
    // the value.
    std::atomic<int64_t> Recorded{0};
    R.Encoder().OnProgress = [&Recorded](TFFEncoder *, const TProgressInfo &I) {
        Recorded = I.CurrentDuration;
    };
    // The comparison is strict, so an Us of 0 waits for the first report above zero. If the wait
    // times out the check fails, but the recorder is still stopped below.
    EXPECT_TRUE(testsupport::WaitUntil([&] { return Recorded > Us; }, 30000));
    R.Stop(true);
    // The handler refers to a local variable of this function, so it must be gone before the
    // function returns. It is cleared after the stop, when the run has ended.
    R.Encoder().OnProgress = nullptr;
}

TEST(WebcamRecordingTest, RecordsCameraAndMicrophoneIntoMkv)
{
    TStandIns S;
    testsupport::TempDir Dir;
    struct TCase {
        const char *Name;
        QString Audio;
        size_t Streams;
    };
    for (const TCase &C :
         {TCase{"with sound", QStringLiteral("Mic"), 2}, TCase{"without sound", QString(), 1}}) {
        SCOPED_TRACE(C.Name);
        TRecordOptions O;
        O.FrameSize = {320, 240}; // not offered: the camera keeps its mode
        O.FPS = 30;
        TWebcamRecorder R;
        const QString File = Dir.file(QString::fromLatin1(C.Name) + QStringLiteral(".mkv"));
        QElapsedTimer Wall;
        // Started before the recorder, so that the measured time includes the start-up and is a
        // true upper bound for the length of the file.
        Wall.start();
        // Start returns an error text; an empty one means that recording has begun.
        ASSERT_EQ(R.Start(O, QStringLiteral("Cam"), C.Audio, File), QString());
        RecordFor(R, 3'000'000);
        const double Ran = Wall.elapsed() / 1000.0;
        // Read after RecordFor has stopped the run. A missing end and an end with an exception are
        // both failures, and the message tells them apart.
        const auto End = R.Encoder().TakeRunEnd();
        ASSERT_TRUE(End && !End->Exception) << (End ? End->ExceptionMsg.toStdString() : "no end");
        const TStreams P = Probe(File);
        ASSERT_EQ(P.Codecs.size(), C.Streams);
        EXPECT_EQ(P.Codecs[0], AV_CODEC_ID_MPEG4);
        if (C.Streams == 2) {
            EXPECT_EQ(P.Codecs[1], AV_CODEC_ID_MP3);
        }
        // What was reported (give or take the last pictures), at most the time it ran.
        EXPECT_GE(P.Seconds, 3.0 - 0.1);
        EXPECT_LE(P.Seconds, Ran + 0.5);
        EXPECT_NEAR(P.VideoRate, 30.0, 0.5);
        // The size of the camera's own mode, not the 320x240 that was asked for.
        EXPECT_EQ(P.Size, QSize(640, 480));
    }

    // At the stored size, when the camera offers it.
    TRecordOptions O;
    O.FrameSize = {1280, 720};
    O.FPS = 30;
    TWebcamRecorder R;
    const QString File = Dir.file(QStringLiteral("hd.mkv"));
    ASSERT_EQ(R.Start(O, QStringLiteral("Cam"), QString(), File), QString());
    // Only the picture size matters here, so the first reported progress is enough.
    RecordFor(R, 0);
    EXPECT_EQ(Probe(File).Size, QSize(1280, 720));

    // Refused: nothing to record, or a device that is not there.
    EXPECT_FALSE(R.Start(O, QString(), QString(), File).isEmpty());
    EXPECT_FALSE(R.Start(O, QStringLiteral("Gone"), QString(), File).isEmpty());
    // The camera is there, but a named microphone that is missing still refuses the whole start.
    // It is not replaced by a recording without sound.
    EXPECT_FALSE(R.Start(O, QStringLiteral("Cam"), QStringLiteral("Gone"), File).isEmpty());
}
